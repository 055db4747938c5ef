// The string-type code kept in a generated type's string slot (the code itself, or a
// character-set descriptor under the PER and OER options), and whether a record's
// alphabet keeps the control characters out for that code.
#include <gtest/gtest.h>

#include "compiler/ast/type_info.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/generated_model_allocators.h"
#include "compiler/check/permitted_alphabets.h"
#include "compiler/check/string_values.h"
#include "compiler/parse/tests/type_parser_fixture.h"

namespace {

class StringSlotServices : public TypeParserTest {
protected:
    // A character-string generated type built from the module's type T.
    gen_type* generated(const std::string& text) {
        parse_module_text(text);
        type_node* t = defined_type("T");
        if (t == nullptr) return nullptr;
        gen_type* g = gen_type_new(type_info_new(0, 0));
        g->kind = GK_CHAR_STRING_NULLTERM;
        g->node = t;
        return g;
    }
};

TEST_F(StringSlotServices, StringTagComesFromTheSlotOrTheDescriptor) {
    gen_type* g = generated("T ::= PrintableString");
    ASSERT_NE(g, nullptr) << messages();
    // Slot not filled yet: the node's own code.
    EXPECT_EQ(type_string_tag(g), STRING_CODE_PRINTABLE);
    // Without the PER and OER options the slot holds the code.
    g->detail = reinterpret_cast<void*>(static_cast<intptr_t>(STRING_CODE_IA5));
    EXPECT_EQ(type_string_tag(g), STRING_CODE_IA5);
    // Under them it holds a character-set descriptor.
    for (int option : {flag::per, flag::uper, flag::oer, flag::coer}) {
        SCOPED_TRACE(option);
        charset_descriptor descriptor{};
        descriptor.string_code = STRING_CODE_NUMERIC;
        g->detail = &descriptor;
        set_flag(option, true);
        EXPECT_EQ(type_string_tag(g), STRING_CODE_NUMERIC);
        g->detail = nullptr;
        EXPECT_EQ(type_string_tag(g), STRING_CODE_PRINTABLE);
        set_flag(option, false);
    }
    EXPECT_EQ(type_string_tag(nullptr), 0);
}

TEST_F(StringSlotServices, ControlCharactersFollowTheGeneratedTypesStringCode) {
    gen_type* g = generated("T ::= IA5String");
    ASSERT_NE(g, nullptr) << messages();
    type_info* info = type_info_new(0, 0);
    info->generated = g;
    // IA5String holds the control characters, PrintableString does not.
    g->detail = reinterpret_cast<void*>(static_cast<intptr_t>(STRING_CODE_IA5));
    EXPECT_FALSE(type_alphabet_excludes_controls(info));
    g->detail = reinterpret_cast<void*>(static_cast<intptr_t>(STRING_CODE_PRINTABLE));
    EXPECT_TRUE(type_alphabet_excludes_controls(info));
    EXPECT_FALSE(type_alphabet_excludes_controls(nullptr));
}

} // namespace
