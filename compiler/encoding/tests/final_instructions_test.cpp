// The closing steps and the string rules of the final instructions: prefixes for the
// namespaces registered without one, and the final character string of a value under
// a TEXT instruction.
#include <gtest/gtest.h>

#include <string>

#include "compiler/ast/name_table.h"
#include "compiler/basic/heap.h"
#include "compiler/encoding/encoding_prefixes.h"
#include "compiler/encoding/exer_keywords.h"
#include "compiler/encoding/final_instructions.h"
#include "compiler/encoding/instruction_model.h"
#include "compiler/parse/tests/parse_fixture.h"

namespace {

class FinalInstructionsTest : public ParseTest {
protected:
    void SetUp() override {
        ParseTest::SetUp();
        exer_keywords_init();
    }

    static namespace_spec* ns(const char* uri, const char* prefix) {
        auto* spec = new_record<namespace_spec>();
        spec->uri = xer_string_value(uri);
        spec->prefix = prefix != nullptr ? xer_string_value(prefix) : nullptr;
        return spec;
    }
    // A TEXT instruction: without AS (`as` false), with a keyword, or with a new name.
    static encoding_instruction* text(bool as, uint32_t keyword, const char* new_name) {
        auto* i = new_record<encoding_instruction>();
        i->kind = INSTRUCTION_TEXT;
        i->a.number = keyword;
        i->b.number = as ? 1 : 0;
        i->c.value = new_name != nullptr ? xer_string_value(new_name) : nullptr;
        return i;
    }
};

// Unprefixed namespaces get "ns1", "ns2" ... at the end of pass 2, skipping a prefix
// that a namespace of the specification already has; prefixed ones keep theirs.
TEST_F(FinalInstructionsTest, UnprefixedNamespacesGetNumberedPrefixes) {
    namespace_registry_start(ns("urn:oid:2.1.5.2.0.1", "asn1"));
    namespace_spec* first = register_namespace(ns("urn:a", nullptr));
    namespace_spec* given = register_namespace(ns("urn:b", "p"));
    finish_encoding_instructions();
    EXPECT_EQ(xer_string_text(first->prefix), "ns1");
    EXPECT_EQ(xer_string_text(given->prefix), "p");
}

TEST_F(FinalInstructionsTest, ATakenPrefixIsSkipped) {
    namespace_registry_start(ns("urn:oid:2.1.5.2.0.1", "asn1"));
    register_namespace(ns("urn:taken", "ns1"));
    namespace_spec* second = register_namespace(ns("urn:c", nullptr));
    namespace_spec* third = register_namespace(ns("urn:d", nullptr));
    finish_encoding_instructions();
    // The registry lists its entries newest first, and they are numbered in that order.
    EXPECT_EQ(xer_string_text(third->prefix), "ns2");
    EXPECT_EQ(xer_string_text(second->prefix), "ns3");
    EXPECT_EQ(message_ids(), "");
}

// The final string: the value's name without AS, the new name as written, or the
// keyword's change of the ASCII letters.
TEST_F(FinalInstructionsTest, FinalStringsFollowTheTextInstruction) {
    const struct {
        bool as;
        uint32_t keyword;
        const char* new_name;
        const char* value;
        const char* expected;
    } cases[] = {
        {false, 0, nullptr, "redWine", "redWine"},
        {true, 0, "Bordeaux", "redWine", "Bordeaux"},
        {true, 0, "", "redWine", ""},
        {true, NEW_NAME_CAPITALIZED, nullptr, "redWine", "RedWine"},
        {true, NEW_NAME_CAPITALIZED, nullptr, "9lives", "9lives"},
        {true, NEW_NAME_UNCAPITALIZED, nullptr, "RedWine", "redWine"},
        {true, NEW_NAME_UPPERCASED, nullptr, "red-wine2", "RED-WINE2"},
        {true, NEW_NAME_LOWERCASED, nullptr, "Red-WINE", "red-wine"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text_final_string(text(c.as, c.keyword, c.new_name), c.value), c.expected) << c.value;
}

} // namespace
