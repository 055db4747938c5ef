// The placeholder components that keep unknown extensions under -relaySafe (the library's
// default) and the header flag 0x1000 that announces them: an extensible SEQUENCE or SET ends
// with "vyrUnknownExt", an extensible CHOICE with "vyrUnknownAlt", and the flag is set exactly
// when such a placeholder was written.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "compiler/testing/ctable_fixture.h"

namespace {

constexpr const char* extensible_module = "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                                          "S ::= SEQUENCE { a INTEGER, ..., b BOOLEAN }\n"
                                          "C ::= CHOICE { x INTEGER, ... }\n"
                                          "P ::= SEQUENCE { a INTEGER }\n"
                                          "END\n";
constexpr const char* closed_module = "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                                      "P ::= SEQUENCE { a INTEGER }\n"
                                      "Q ::= CHOICE { x INTEGER, y BOOLEAN }\n"
                                      "END\n";

// The name of the last component of the named type, or "" when it has none.
std::string last_component(const ctable_compilation& c, const char* type_name) {
    const ct_type_entry* t = c.type_named(type_name);
    if (t == nullptr || t->count == 0) return "";
    const ct_field_entry& f = c.table->field_table[t->first_index + t->count - 1];
    if (!(f.field_flags & FF_NAME_FIRST) || f.aux_index == 0) return "";
    const char* name = reinterpret_cast<const char*>(c.table->aux_table[f.aux_index]);
    return name != nullptr ? name : "";
}

TEST(UnknownExtensions, PlaceholdersAndTheirHeaderFlagGoTogether) {
    struct {
        const char* module;
        const char* options;
        bool placeholders;
    } const cases[] = {
        {extensible_module, "-ber", true},                 // -relaySafe by default
        {extensible_module, "-ber -relaySafe", true},
        {extensible_module, "-ber -norelaySafe", false},
        {closed_module, "-ber", false},                    // nothing extensible
    };
    for (const auto& want : cases) {
        SCOPED_TRACE(std::string(want.options) + (want.module == closed_module ? " closed" : " extensible"));
        ctable_compilation c(want.module, want.options);
        ASSERT_NE(c.table, nullptr) << c.messages;
        EXPECT_EQ((c.table->flags & CT_FIELD_PRINT_DATA) != 0, want.placeholders);
        if (want.module == extensible_module) {
            EXPECT_EQ(last_component(c, "S") == "vyrUnknownExt", want.placeholders);
            EXPECT_EQ(last_component(c, "C") == "vyrUnknownAlt", want.placeholders);
            // Extensible structures carry type flag 0x0004, which readers test with the header
            // flag before they leave the placeholder out.
            EXPECT_TRUE(c.type_named("S")->type_flags & TF_LOWER_LIMIT);
            EXPECT_TRUE(c.type_named("C")->type_flags & TF_LOWER_LIMIT);
        }
        EXPECT_EQ(last_component(c, "P"), "a");
        EXPECT_FALSE(c.type_named("P")->type_flags & TF_LOWER_LIMIT);
    }
}

} // namespace
