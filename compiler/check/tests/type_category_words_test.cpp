// The category words of types, as the generated names of the checks use them.
#include <gtest/gtest.h>

#include <string>

#include "compiler/basic/option_state.h"
#include "compiler/check/codegen_constraint_values.h"
#include "compiler/check/tests/type_check_fixture.h"

namespace {

struct word_case {
    const char* type; // the right-hand side of T
    const char* word;
};

class CategoryWords : public ::testing::TestWithParam<word_case> {};

TEST_P(CategoryWords, NameTheKindOfType) {
    std::string word = "(not reached)";
    type_check_testing::check_module_text(
        type_check_testing::module(std::string("B ::= BOOLEAN\nT ::= ") + GetParam().type),
        {}, [&](std::map<std::string, type_node*>& types) { word = type_category_word(types["T"]->payload[1].type); });
    EXPECT_EQ(word, GetParam().word) << GetParam().type;
}

const word_case word_cases[] = {
    {"BOOLEAN", "boolean"},
    {"INTEGER", "integer"},
    {"BIT STRING", "bitString"},
    {"OCTET STRING", "octetString"},
    {"NULL", "null"},
    {"SEQUENCE {a INTEGER}", "sequence"},
    {"SEQUENCE OF INTEGER", "seqOf"},
    {"SET {a INTEGER}", "set"},
    {"SET OF INTEGER", "setOf"},
    {"CHOICE {a INTEGER}", "choice"},
    {"OBJECT IDENTIFIER", "objectID"},
    {"ENUMERATED {a}", "enumerated"},
    {"REAL", "real"},
    {"[3] INTEGER", "integer"},
    {"INTEGER (1..5)", "integer"},
    {"[APPLICATION 1] SEQUENCE OF INTEGER", "seqOf"},
    {"B", "B"},
    {"IA5String", "IA5String"},
    {"EXTERNAL", "external"},
    {"EMBEDDED PDV", "embeddedPDV"},
    {"CHARACTER STRING", "unrestrictedChar"},
};

INSTANTIATE_TEST_SUITE_P(Types, CategoryWords, ::testing::ValuesIn(word_cases));

TEST_F(TypeCheckNodesTest, CategoryWordsOfTheHelperNamingMode) {
    EXPECT_STREQ(type_category_word(nullptr), "badType");
    type_node* sequence = make_builtin_type(FORM_SEQUENCE);
    type_node* list = make_builtin_type(FORM_SET_OF);
    EXPECT_STREQ(type_category_word(sequence), "sequence");
    give_flag(flag::helperNames, true);
    EXPECT_STREQ(type_category_word(sequence), "seq");
    EXPECT_STREQ(type_category_word(list), "setof");
    EXPECT_STREQ(type_category_word(make_builtin_type(FORM_ENUMERATED)), "enum");
    EXPECT_STREQ(type_category_word(make_builtin_type(FORM_BOOLEAN)), "boolean");
}

} // namespace
