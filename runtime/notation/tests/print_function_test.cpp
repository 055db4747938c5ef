// The value printer's print-function path: a type whose name prefix carries item 4 is printed
// by the function that the world's print-function table holds at the item's index, with the
// value's simple-value text, while the control table keeps the functions by address (header
// flag 0x0002 clear). The run-time's OCTET STRING print functions serve as real functions.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/core/octet_print.h"
#include "runtime/core/tests/print_capture.h"
#include "runtime/core/tests/table_builder.h"
#include "runtime/core/tests/test_world.h"
#include "runtime/core/value_layout.h"
#include "runtime/core/world_lifecycle.h"
#include "runtime/core/world_options.h"
#include "runtime/notation/value_printer.h"

namespace {

// The texts the test's own print function was given ("<none>" for a null text).
std::vector<std::string> received;

// A print function: keeps the text and prints it after a "#".
void keep_and_print(VyrGlobal* world, const char* text) {
    received.push_back(text ? text : "<none>");
    vyrPrint(world, "#%s", text ? text : "<none>");
}

// A {length, pointer} OCTET STRING value.
struct octets_value {
    uint32_t length;
    const unsigned char* data;
};

// Prefix bytes that set item 4 with the value index `index` (below 128): the first byte says
// a further flag byte follows (0x10), that byte sets the first further flag (0x40).
std::string print_function_prefix(char index) {
    return std::string("\x10\x40", 2) + index;
}

class PrintFunctions : public ::testing::Test {
protected:
    // PDU 1 Octets (OCTET STRING, function 0), PDU 2 Count (INTEGER, function 1), PDU 3 Rec
    // (SEQUENCE { a Octets, b Count }), PDU 4 Holder (SEQUENCE { p PtrCount }) where PtrCount
    // is an INTEGER held through a pointer with function 1.
    void build(uint16_t header_flags) {
        ct_type_entry octets = TableBuilder::entry(K_OCTET_STRING_POINTER, sizeof(octets_value),
                                                   b.name(print_function_prefix(0) + "Octets"));
        octets.aux_word = 4;
        octets.optional_count = 8;
        uint16_t o = b.add_type(octets);
        ct_type_entry count = TableBuilder::entry(K_INTEGER, 4, b.name(print_function_prefix(1) + "Count"));
        count.aux_word = 4;
        uint16_t c = b.add_type(count);
        ct_type_entry rec = TableBuilder::entry(K_SEQUENCE, 24, b.name("Rec"));
        rec.count = 2;
        rec.first_index = b.add_fields({TableBuilder::field(0, o, -1, FF_NAME_FIRST, name_word("a")),
                                        TableBuilder::field(16, c, -1, FF_NAME_FIRST, name_word("b"))});
        uint16_t r = b.add_type(rec);
        ct_type_entry pointer = TableBuilder::entry(K_INTEGER, 4, b.name(print_function_prefix(1) + "PtrCount"));
        pointer.aux_word = 4;
        pointer.type_flags |= TF_POINTER;
        uint16_t p = b.add_type(pointer);
        ct_type_entry holder = TableBuilder::entry(K_SEQUENCE, 8, b.name("Holder"));
        holder.count = 1;
        holder.first_index = b.add_fields({TableBuilder::field(0, p, -1, FF_NAME_FIRST, name_word("p"))});
        uint16_t h = b.add_type(holder);
        for (uint16_t t : {o, c, r, h})
            b.add_pdu(t);
        table = b.build(header_flags);
        world = std::make_unique<TestWorld>(table);
        (*world)->printHook = CapturedOutput::hook;
        CapturedOutput::clear();
        received.clear();
    }
    // An aux word holding a component name.
    uint16_t name_word(const char* name) { return b.add_aux({reinterpret_cast<ct_aux_word>(b.name(name))}); }
    std::string print(int32_t pdu, void* value) {
        CapturedOutput::clear();
        EXPECT_EQ(print_pdu_value(world->get(), pdu, value, table), 0);
        return CapturedOutput::text();
    }

    TableBuilder b;
    const control_table* table = nullptr;
    std::unique_ptr<TestWorld> world;
    const uintptr_t functions[2] = {reinterpret_cast<uintptr_t>(&vyrPrintOctetAsASCII),
                                    reinterpret_cast<uintptr_t>(&keep_and_print)};
};

TEST_F(PrintFunctions, TheTypesFunctionPrintsItsSimpleValueText) {
    build(CT_NAMES_PRESENT);
    world_set_name_prefixes(world->get(), functions);
    static const unsigned char ab[] = {'A', 'B'};
    octets_value octets{2, ab};
    int32_t seven = 7;
    EXPECT_EQ(print(1, &octets), "value Octets ::= \"AB\"\n");
    EXPECT_EQ(print(2, &seven), "value Count ::= #7\n");
    EXPECT_EQ(received, std::vector<std::string>{"7"});

    struct {
        octets_value a;
        int32_t b;
    } rec{{2, ab}, -3};
    EXPECT_EQ(print(3, &rec), "value Rec ::= \n{\n  a \"AB\",\n  b #-3\n}\n");
}

// A component held through a null pointer has no text: the function gets null.
TEST_F(PrintFunctions, ANullValueGivesTheFunctionNoText) {
    build(CT_NAMES_PRESENT);
    world_set_name_prefixes(world->get(), functions);
    int32_t* nothing = nullptr;
    EXPECT_EQ(print(4, &nothing), "value Holder ::= \n{\n  p #<none>\n}\n");
    EXPECT_EQ(received, std::vector<std::string>{"<none>"});
    EXPECT_EQ((*world)->values.printDepth, 0);
}

// A table that keeps the functions by name (every compiled table), or a world without a
// function table, prints the value in the printer's own form.
TEST_F(PrintFunctions, NamesOrNoTableLeaveThePrintersOwnForm) {
    build(CT_NAMES_PRESENT | CT_ALWAYS_SET);
    static const char* by_name[2] = {"vyrPrintOctetAsASCII", "keep_and_print"};
    world_set_name_prefixes(world->get(), reinterpret_cast<const uintptr_t*>(by_name));
    static const unsigned char ab[] = {'A', 'B'};
    octets_value octets{2, ab};
    EXPECT_EQ(print(1, &octets), "value Octets ::= '4142'H\n");
    world_set_name_prefixes(world->get(), nullptr);
    int32_t seven = 7;
    EXPECT_EQ(print(2, &seven), "value Count ::= 7\n");
    EXPECT_TRUE(received.empty());
}

// A type without the prefix item is never given to a function, whatever the table holds.
TEST_F(PrintFunctions, OnlyTypesWithTheItemUseAFunction) {
    build(CT_NAMES_PRESENT);
    world_set_name_prefixes(world->get(), functions);
    static const unsigned char ab[] = {'A', 'B'};
    struct {
        octets_value a;
        int32_t b;
    } rec{{2, ab}, 1};
    std::string text = print(3, &rec);
    EXPECT_EQ(text.rfind("value Rec ::= \n{", 0), 0u) << text;
    EXPECT_EQ(received, std::vector<std::string>{"1"});
}

} // namespace
