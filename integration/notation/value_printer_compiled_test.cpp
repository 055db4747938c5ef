// The value printer over control tables that the real compiler writes: values are laid out by
// hand as the type entries say and printed through VyrPrintPDU into a captured text, which is
// compared character for character with the ASN.1 value notation expected. The types are those
// of testdata/values/printer.asn.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "compiler/testing/compiled_world.h"
#include "runtime/core/api_frame.h"
#include "runtime/core/fault_trap.h"
#include "runtime/core/value_layout.h"
#include "runtime/core/world_lifecycle.h"
#include "runtime/core/world_options.h"
#include "runtime/notation/value_printer.h"
#include "runtime/values/value_representation.h"

namespace {

// A zeroed, pointer-aligned block of n octets that lives as long as the test.
struct blocks {
    unsigned char* make(size_t n) {
        owned.push_back(std::make_unique<uint64_t[]>(n / 8 + 2));
        return reinterpret_cast<unsigned char*>(owned.back().get());
    }
    std::vector<std::unique_ptr<uint64_t[]>> owned;
};

// The printer's module, with names and value references.
struct printer_module {
    static constexpr const char* file = "values/printer.asn";
    static constexpr const char* options = "-ber -debug";
};

// A world over the printer's module whose print output is captured.
class PrintedValues : public CompiledWorld<printer_module> {
protected:
    void SetUp() override {
        CompiledWorld::SetUp();
        if (HasFatalFailure())
            return;
        world.encodingFlags |= TRAPPING;   // the tests run with trapping off
        world.inner->userPrintFunction = [](VyrGlobal*, const char* text) { output += text; };
        output.clear();
    }

    // The PDU number of a type.
    int pdu(const char* name) { return pdu_number(name); }
    const ct_type_entry* type(const char* name) { return named(name); }
    const ct_field_entry& field(const ct_type_entry* owner, uint32_t i) {
        return compilation->table->field_table[owner->first_index + i];
    }
    const ct_type_entry* field_type(const ct_type_entry* owner, uint32_t i) {
        return &compilation->table->type_table[field(owner, i).type_index];
    }
    // Prints the value of PDU `name` and returns the text.
    std::string print(const char* name, void* value, int32_t expected_rc = 0) {
        output.clear();
        EXPECT_EQ(VyrPrintPDU(&world, pdu(name), value), expected_rc) << name;
        return output;
    }

    inline static std::string output;
    blocks memory;
};

// Stores a 32-bit integer.
void put32(void* at, int32_t v) { std::memcpy(at, &v, 4); }

// The SEQUENCE example: components on their own lines, nested braces two blanks deeper, and
// the lines that hold only a component name (and the header) end with a blank.
TEST_F(PrintedValues, SequenceExampleLayout) {
    const ct_type_entry* rec = type("Rec");
    ASSERT_EQ(rec->kind, uint32_t(K_SEQUENCE));
    unsigned char* v = memory.make(rec->c_size);
    put32(v + field(rec, 0).offset, 5);
    const ct_type_entry* b = field_type(rec, 1);
    ASSERT_EQ(b->type_flags & TF_POINTER, 0);
    v[field(rec, 1).offset + field(b, 0).offset] = 1;
    const ct_type_entry* c = field_type(rec, 2);
    ASSERT_EQ(c->kind, uint32_t(K_SEQUENCE_OF_LINKED));
    unsigned char* first = memory.make(list_node_size(c));
    unsigned char* second = memory.make(list_node_size(c));
    put32(first + c->optional_count, 1);
    put32(second + c->optional_count, 2);
    store_pointer(first, second);
    store_pointer(v + field(rec, 2).offset, first);
    EXPECT_EQ(print("Rec", v), "value Rec ::= \n"
                               "{\n"
                               "  a 5,\n"
                               "  b \n"
                               "  {\n"
                               "    x TRUE\n"
                               "  },\n"
                               "  c \n"
                               "  {\n"
                               "    1,\n"
                               "    2\n"
                               "  }\n"
                               "}\n");
    EXPECT_EQ(world.values.printDepth, 0);
}

TEST_F(PrintedValues, AbsentOptionalsLeaveTheBracesAlone) {
    const ct_type_entry* opt = type("Opt");
    unsigned char* v = memory.make(opt->c_size);
    EXPECT_EQ(print("Opt", v), "value Opt ::= \n{\n}\n");
}

struct choice_case {
    uint64_t selector;
    const char* expected;
};

// The selector is read as a signed integer of the selector's width.
TEST_F(PrintedValues, ChoiceSelectors) {
    const ct_type_entry* ch = type("Ch");
    ASSERT_EQ(ch->aux_word, 2);
    const choice_case cases[] = {
        {0, "value Ch ::= <unknown>\n"},
        {1, "value Ch ::= x : 0\n"},
        {3, "value Ch ::= z : NULL\n"},
        {4, "value Ch ::= <bad choice>\n"},
        {0xFFFF, "value Ch ::= <bad choice>\n"},
    };
    for (const choice_case& c : cases) {
        unsigned char* v = memory.make(ch->c_size);
        std::memcpy(v, &c.selector, 2);
        EXPECT_EQ(print("Ch", v), c.expected) << c.selector;
    }
}

TEST_F(PrintedValues, EnumeratorsAndUnknownValues) {
    int32_t one = 1, seven = 7;
    EXPECT_EQ(print("En", &one), "value En ::= one\n");
    EXPECT_EQ(print("En", &seven), "value En ::= 7 -- unknown enumerator --\n");
}

TEST_F(PrintedValues, NullPointerComponent) {
    const ct_type_entry* ptr = type("Ptr");
    ASSERT_NE(field_type(ptr, 0)->type_flags & TF_POINTER, 0);
    unsigned char* v = memory.make(ptr->c_size);
    EXPECT_EQ(print("Ptr", v), "value Ptr ::= \n{\n  v <<<<<<NULL>>>>>>\n}\n");
}

// An open type whose decoded value is PDU Small (an INTEGER); a number beyond the PDUs fails
// the nested print.
TEST_F(PrintedValues, OpenTypeDecodedValue) {
    int32_t five = 5;
    VyrOpenType record{pdu("Small"), {0, nullptr}, &five};
    EXPECT_EQ(print("Op", &record), "value Op ::= Small : 5\n");
    record.pduNum = compilation->table->pdu_count + 1;
    EXPECT_EQ(print("Op", &record), "value Op ::= <error>\n");
    static unsigned char encoding[] = {0x02, 0x01, 0x05};
    VyrOpenType encoded{0, {3, encoding}, nullptr};
    EXPECT_EQ(print("Op", &encoded), "value Op ::= '020105'H\n");
    VyrOpenType empty{0, {0, nullptr}, nullptr};
    EXPECT_EQ(print("Op", &empty), "value Op ::= <unknown>\n");
}

// The setting of COMMAND.&Argument in object `count` is an INTEGER without a name: the compiler
// makes it a PDU of its own, and a nested print names it by its kind.
TEST_F(PrintedValues, OpenTypeHoldingAnUnnamedInteger) {
    int unnamed = 0;
    for (int n = 1; n <= compilation->table->pdu_count; ++n) {
        const ct_type_entry& t = compilation->table->type_table[compilation->pdu_type(n)];
        if (t.kind == K_INTEGER && (t.type_flags & TF_ANONYMOUS)) {
            unnamed = n;
            break;
        }
    }
    ASSERT_NE(unnamed, 0) << "no unnamed INTEGER among the PDUs";
    int32_t five = 5;
    VyrOpenType record{unnamed, {0, nullptr}, &five};
    EXPECT_EQ(print("Op", &record), "value Op ::= INTEGER : 5\n");
    // The same open type as a component of Command: on the component's line.
    const ct_type_entry* command = type("Command");
    // Room for the whole record after the component's offset, whatever size the entry gives.
    unsigned char* v = memory.make(std::max<size_t>(command->c_size, field(command, 1).offset + sizeof record));
    put32(v + field(command, 0).offset, 1);
    std::memcpy(v + field(command, 1).offset, &record, sizeof record);
    EXPECT_EQ(print("Command", v), "value Command ::= \n{\n  code 1,\n  argument INTEGER : 5\n}\n");
}

TEST_F(PrintedValues, GeneralizedTimeRecord) {
    ASSERT_EQ(type("Gt")->kind, uint32_t(K_GENERALIZED_TIME));
    VyrTimeRecord t{2024, 1, 2, 3, 4, 5, 6, 0, 1};
    EXPECT_EQ(print("Gt", &t), "value Gt ::= \"20240102030405.006Z\"\n");
    t.utc = 0;
    t.offset = -90;
    EXPECT_EQ(print("Gt", &t), "value Gt ::= \"20240102030405.006-0130\"\n");
}

// A UTCTime without a difference is UTC; the two-digit year is written as stored.
TEST_F(PrintedValues, UtcTimeRecord) {
    ASSERT_EQ(type("Ut")->kind, uint32_t(K_UTC_TIME));
    VyrTimeRecord t{24, 1, 2, 3, 4, 5, 0, 0, 0};
    EXPECT_EQ(print("Ut", &t), "value Ut ::= \"240102030405Z\"\n");
    t.offset = 90;
    EXPECT_EQ(print("Ut", &t), "value Ut ::= \"240102030405+0130\"\n");
}

TEST_F(PrintedValues, BadPduNumbers) {
    int32_t five = 5;
    output.clear();
    EXPECT_EQ(VyrPrintPDU(&world, 0, &five), 3);
    EXPECT_EQ(VyrPrintPDU(&world, compilation->table->pdu_count + 1, &five), 3);
    EXPECT_EQ(VyrPrintPDU(&world, -1, &five), 3);
    EXPECT_EQ(VyrPrintPDU(&world, pdu("Small"), nullptr), 6);
    EXPECT_EQ(output, "");
}

// Twenty octets under the limit 35: 17 octets and " ..."; without a limit all twenty.
TEST_F(PrintedValues, OctetsCutAtTheLimit) {
    ASSERT_EQ(world.chopLength, 35u);
    unsigned char octets[20];
    for (int i = 0; i < 20; ++i)
        octets[i] = uint8_t(0xA0 + i);
    const ct_type_entry* os = type("Os");
    unsigned char* v = memory.make(os->c_size);
    ASSERT_TRUE(write_length_field(os, v, 20));
    store_pointer(v + os->optional_count, octets);
    EXPECT_EQ(print("Os", v), "value Os ::= 'A0A1A2A3A4A5A6A7A8A9AAABACADAEAFB0 ...'H\n");

    world.chopLength = 0;
    EXPECT_EQ(print("Os", v), "value Os ::= 'A0A1A2A3A4A5A6A7A8A9AAABACADAEAFB0B1B2B3'H\n");
}

struct bits_case {
    uint32_t limit;
    const char* expected;
};

TEST_F(PrintedValues, TenBits) {
    const ct_type_entry* bs = type("Bs");
    static unsigned char bits[] = {0xA5, 0xC0};
    unsigned char* v = memory.make(bs->c_size);
    ASSERT_TRUE(write_length_field(bs, v, 10));
    store_pointer(v + bs->optional_count, bits);
    const bits_case cases[] = {
        {0, "value Bs ::= '10100101 11'B\n"},
        {4, "value Bs ::= '1010 ...'B\n"},
    };
    for (const bits_case& c : cases) {
        world.chopLength = c.limit;
        EXPECT_EQ(print("Bs", v), c.expected) << c.limit;
    }
}

TEST_F(PrintedValues, NamedBits) {
    const ct_type_entry* nb = type("Nb");
    static unsigned char named[] = {0xA0};
    static unsigned char unnamed[] = {0xB0};
    unsigned char* v = memory.make(nb->c_size);
    ASSERT_TRUE(write_length_field(nb, v, 4));
    store_pointer(v + nb->optional_count, named);
    EXPECT_EQ(print("Nb", v), "value Nb ::= { a, c }\n");
    store_pointer(v + nb->optional_count, unnamed);
    EXPECT_EQ(print("Nb", v), "value Nb ::= '1011'B\n");
}

struct text_case {
    const char* type;
    std::string octets;
    const char* expected;
};

TEST_F(PrintedValues, CharacterStrings) {
    const text_case cases[] = {
        {"Ia", "AB", "value Ia ::= \"AB\"\n"},
        {"Ia", "\x07", "value Ia ::= {0, 7}\n"},
        {"Ia", "\x07\x08", "value Ia ::= {{0, 7}, {0, 8}}\n"},
        {"Ia", "A\rB", "value Ia ::= {\"A\", {0, 13}, \"B\"}\n"},
        {"Ia", "", "value Ia ::= \"\"\n"},
        {"U8", "\xC3\x28", "value U8 ::= 'C328'H\n"},
        {"U8", "\xC3\xA9", "value U8 ::= {0, 0, 0, 233}\n"},
    };
    for (const text_case& c : cases) {
        const ct_type_entry* t = type(c.type);
        unsigned char* v = memory.make(t->c_size);
        ASSERT_TRUE(write_length_field(t, v, uint32_t(c.octets.size())));
        store_pointer(v + t->optional_count, c.octets.data());
        EXPECT_EQ(print(c.type, v), c.expected) << c.type;
    }
}

// {1 2 840} is 2A 86 48 (X.690 8.19); the value reference rsa has the same value.
TEST_F(PrintedValues, ObjectIdentifierWithItsReference) {
    const ct_type_entry* oid = type("Oid");
    ASSERT_EQ(oid->kind, uint32_t(K_OID_ENCODED));
    static unsigned char contents[] = {0x2A, 0x86, 0x48};
    unsigned char* v = memory.make(oid->c_size);
    ASSERT_TRUE(write_length_field(oid, v, 3));
    store_pointer(v + oid->optional_count, contents);
    EXPECT_EQ(print("Oid", v), "value Oid ::= { 1 2 840 }  -- rsa --\n");
    static unsigned char other[] = {0x2A, 0x03};
    ASSERT_TRUE(write_length_field(oid, v, 2));
    store_pointer(v + oid->optional_count, other);
    EXPECT_EQ(print("Oid", v), "value Oid ::= { 1 2 3 }\n");
}

// A print ended by a memory fault returns 14, and the next print starts at depth 0 again.
TEST_F(PrintedValues, PrintAfterTheTrapIsIndentedAsUsual) {
    // Trapping on: neither flag word holds TRAPPING.
    world.encodingFlags = (world.encodingFlags & ~uint32_t(TRAPPING)) | ARM_TRAP;
    world.decodingFlags = (world.decodingFlags & ~uint32_t(TRAPPING)) | ARM_TRAP;
    static void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(page, MAP_FAILED);
    const ct_type_entry* rec = type("Rec");
    // A Rec whose list node lies on a page without access.
    unsigned char* v = memory.make(rec->c_size);
    store_pointer(v + field(rec, 2).offset, page);
    output.clear();
    EXPECT_EQ(VyrPrintPDU(&world, pdu("Rec"), v), 14);
    EXPECT_EQ(world.values.printDepth, 0);
    unsigned char* opt = memory.make(type("Opt")->c_size);
    EXPECT_EQ(print("Opt", opt), "value Opt ::= \n{\n}\n");
}

} // namespace
