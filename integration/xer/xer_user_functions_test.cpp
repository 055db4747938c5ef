// User encoding functions of the XER encoder: a type whose name prefix names a function is
// written by that function (its text unchanged inside the element's tags, an empty element for
// no text, row 256 for a failure it reports), and a function with a context receives the value
// that another type stored in the context slot they share. The compiler writes no such
// prefixes, so the test gives the compiled types their prefixes and the world its prefix list.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "integration/common/codec_rows.h"
#include "runtime/codecs/xer/xer_encoder.h"
#include "runtime/core/table_access.h"

namespace {

const char* const MODULE =
    "UserFunctions DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
    "Rec ::= SEQUENCE { unit Unit OPTIONAL, amount Amount, note Note OPTIONAL }\n"
    "Pair ::= SEQUENCE { first SEQUENCE { unit Unit, amount Amount }, second SEQUENCE { unit Unit, amount Amount } }\n"
    "Lone ::= SEQUENCE { amount Amount }\n"
    "Unit ::= INTEGER (0..255)\n"
    "Amount ::= INTEGER\n"
    "Note ::= IA5String\n"
    "Failing ::= INTEGER\n"
    "END\n";

// The integer at `value` in the C size of `type`.
int64_t integer_at(const ct_type_entry* type, const void* value) {
    return get_int_sized(value, type->c_size);
}

const ct_type_entry* unit_type = nullptr;
const ct_type_entry* amount_type = nullptr;

// Writes `text` as the function's result.
void give(VyrGlobal* world, const std::string& text, xer_user_result* result, xer_user_alloc_fn alloc) {
    result->length = uint32_t(text.size());
    if (text.empty())
        return;
    alloc(world, result);
    std::memcpy(result->text, text.data(), text.size());
}

// Amount with the unit of its context: "5/7", or "5/none" when no unit was stored.
void amount_in_unit(VyrGlobal* world, void* value, void* context, xer_user_result* result, xer_user_alloc_fn alloc) {
    std::string text = std::to_string(integer_at(amount_type, value)) + "/" +
                       (context ? std::to_string(integer_at(unit_type, context)) : std::string("none"));
    give(world, text, result, alloc);
}
// A note that gives no text.
void silent(VyrGlobal* world, void*, xer_user_result* result, xer_user_alloc_fn alloc) {
    give(world, "", result, alloc);
}
// A function that reports its failure with code 42.
void failing(VyrGlobal*, void*, xer_user_result* result, xer_user_alloc_fn) {
    result->code = 42;
}

// Prefixes: Unit stores its value in slot list[3]; Amount's function (list[1], with a context)
// reads slot list[2]; Note's and Failing's functions are list[4] and list[5].
const char UNIT_NAME[] = "\x02\x03Unit";
const char AMOUNT_NAME[] = "\x0C\x01\x02" "Amount";
const char NOTE_NAME[] = "\x08\x04Note";
const char FAILING_NAME[] = "\x08\x05" "Failing";

class XerUserFunctions : public ::testing::Test {
protected:
    void SetUp() override {
        xer_codec_register();
        m = &codec_module_for(MODULE, "-xer -cxer -debug");
        ASSERT_TRUE(m->alive) << m->compilation.messages;
        world = &m->world;
        const ct_type_entry* rec = m->compilation.type_named("Rec");
        ASSERT_NE(rec, nullptr);
        unit_type = table_field_type(world, table_component(world, rec, 1));
        amount_type = table_field_type(world, table_component(world, rec, 2));
        // Each component its own entry, so that each can carry its own prefix.
        ASSERT_NE(unit_type, amount_type);
        rename("unit", UNIT_NAME);
        rename("amount", AMOUNT_NAME);
        rename("note", NOTE_NAME);
        const_cast<ct_type_entry*>(m->compilation.type_named("Failing"))->name = FAILING_NAME;
        prefixes[0] = 0;
        prefixes[1] = reinterpret_cast<uintptr_t>(&amount_in_unit);
        prefixes[2] = 6;    // the slot that Amount reads
        prefixes[3] = 6;    // the slot that Unit fills
        prefixes[4] = reinterpret_cast<uintptr_t>(&silent);
        prefixes[5] = reinterpret_cast<uintptr_t>(&failing);
        world->inner->namePrefixes = prefixes;
    }
    void TearDown() override { world->inner->namePrefixes = nullptr; }

    // Gives the type entry of every component named `component` (of the PDUs and their inner
    // SEQUENCEs) the prefixed name.
    void rename(const char* component, const char* prefixed) {
        int renamed = 0;
        for (const char* pdu : {"Rec", "Pair", "Lone"}) {
            const ct_type_entry* outer = m->compilation.type_named(pdu);
            ASSERT_NE(outer, nullptr) << pdu;
            rename_in(outer, component, prefixed, &renamed);
        }
        ASSERT_GT(renamed, 0) << component;
    }
    void rename_in(const ct_type_entry* type, const char* component, const char* prefixed, int* renamed) {
        for (uint32_t i = 1; i <= type->count; ++i) {
            const ct_field_entry* field = table_component(world, type, i);
            auto* entry = const_cast<ct_type_entry*>(table_field_type(world, field));
            if (std::strcmp(table_field_name(world, field), component) == 0) {
                entry->name = prefixed;
                ++*renamed;
            } else if (entry->kind == K_SEQUENCE) {
                rename_in(entry, component, prefixed, renamed);
            }
        }
    }

    // The XER or CXER text of the value (no declaration), or "error <row text>".
    std::string encode(const char* type, const char* notation, int32_t rules) {
        void* value = codec_load_value(*m, m->compilation.type_named(type), notation, type, "value");
        if (!value)
            return "value not read";
        vyrSetEncodingRules(world, rules);
        vyrSetEncodingFlags(world, NO_XML_DECLARATION);
        VyrBuf out{0, nullptr};
        int32_t pdu = m->pdu_of(type);
        EXPECT_NE(pdu, 0) << type;
        int32_t rc = vyrEncode(world, pdu, value, &out);
        std::string text;
        if (rc == 0) {
            text.assign(reinterpret_cast<char*>(out.value), size_t(out.length));
            vyrFreeBuf(world, out.value);
        } else {
            const char* message = vyrGetErrorMsg(world);
            text = std::string("error ") + (message ? message : "");
        }
        vyrSetEncodingFlags(world, 0);
        vyrIaFreeValue(world, m->compilation.type_named(type), value);
        return text;
    }

    codec_rows_module* m = nullptr;
    VyrGlobal* world = nullptr;
    uintptr_t prefixes[6] = {};
};

TEST_F(XerUserFunctions, TextsAndContexts) {
    struct {
        const char* type;
        const char* value;
        int32_t rules;
        const char* expected;
    } cases[] = {
        // The unit component fills the slot before the amount's function reads it.
        {"Rec", "{ unit 7, amount 5 }", VYR_CXER, "<Rec><unit>7</unit><amount>5/7</amount></Rec>"},
        {"Rec", "{ unit 7, amount 5 }", VYR_XER, "<Rec>\n  <unit>7</unit>\n  <amount>5/7</amount>\n</Rec>"},
        // No unit written in this call: the slot was never filled, the context is null.
        {"Rec", "{ amount 5 }", VYR_CXER, "<Rec><amount>5/none</amount></Rec>"},
        {"Lone", "{ amount 5 }", VYR_CXER, "<Lone><amount>5/none</amount></Lone>"},
        // The slot holds the unit written last.
        {"Pair", "{ first { unit 1, amount 2 }, second { unit 3, amount 4 } }", VYR_CXER,
         "<Pair><first><unit>1</unit><amount>2/1</amount></first><second><unit>3</unit><amount>4/3</amount></second>"
         "</Pair>"},
        // A function that gives no text makes the value an empty element.
        {"Rec", "{ unit 7, amount 5, note \"x\" }", VYR_CXER,
         "<Rec><unit>7</unit><amount>5/7</amount><note/></Rec>"},
        {"Failing", "1", VYR_CXER, "error 0259S: User application reported an error, error code: 42"},
    };
    for (const auto& c : cases) {
        std::string got = encode(c.type, c.value, c.rules);
        if (std::strncmp(c.expected, "error ", 6) == 0) {
            EXPECT_NE(got.find(c.expected + 6), std::string::npos) << c.type << " " << c.value << ": " << got;
            continue;
        }
        EXPECT_EQ(got, c.expected) << c.type << " " << c.value;
    }
}

// Every call starts with an empty table: a slot filled by one encode is no context of the next.
TEST_F(XerUserFunctions, SlotsDoNotOutliveTheirCall) {
    EXPECT_EQ(encode("Rec", "{ unit 9, amount 1 }", VYR_CXER), "<Rec><unit>9</unit><amount>1/9</amount></Rec>");
    EXPECT_EQ(encode("Lone", "{ amount 3 }", VYR_CXER), "<Lone><amount>3/none</amount></Lone>");
}

} // namespace
