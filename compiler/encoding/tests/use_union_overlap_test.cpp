// The USE-UNION value-overlap check on pairs of compiled types: each case is a CHOICE of
// two alternatives compiled through the global check and built by the representation
// builder; the comparison of its alternatives must give the expected result (and the
// overlapping text where one is known). The USE-UNION tables and EXER_SAFE_UNION are
// checked on types analysed by the pass.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/type_node.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/generated_model.h"
#include "compiler/codegen/representation_builder.h"
#include "compiler/encoding/exer_analysis.h"
#include "compiler/encoding/exer_records.h"
#include "compiler/encoding/use_union_overlap.h"
#include "compiler/encoding/tests/exer_model_fixture.h"
#include "compiler/parse/tests/captured_compilation.h"

namespace {

struct overlap_case {
    const char* a;       // type of the first alternative
    const char* b;       // type of the second alternative
    int32_t expected;    // exer_union_compare(a, b)
    int32_t lean;        // the same under -lean
    const char* text;    // the overlapping text, or none
};

const std::vector<overlap_case> cases = {
    // Same type: always 3.
    {"INTEGER", "INTEGER", 3, 3, nullptr},
    // Value ranges.
    {"INTEGER (0..9)", "INTEGER (10..20)", 0, 1, nullptr},
    {"INTEGER (0..10)", "INTEGER (10..20)", 3, 3, nullptr},
    {"INTEGER (0..9)", "INTEGER { ten(10) } (0..20)", 3, 3, nullptr},
    // Integers against strings.
    {"INTEGER", "IA5String", 3, 3, nullptr},
    {"INTEGER", "UTF8String", 3, 3, nullptr},
    {"INTEGER (0..999)", "IA5String (SIZE(1..3)) (FROM(\"0\"..\"9\"))", 2, 2, nullptr},
    {"INTEGER (0..999)", "IA5String (FROM(\"a\"..\"z\"))", 0, 1, nullptr},
    // A string of digits and blanks without a size constraint holds the texts "5", " 5 " ...
    {"INTEGER (0..999)", "IA5String (FROM(\"0\"..\"9\" | \" \"))", 2, 2, nullptr},
    {"INTEGER (1000..9999)", "IA5String (FROM(\"0\"..\"9\" | \" \")) (SIZE(1..3))", 0, 1, nullptr},
    {"BIT STRING (SIZE(8))", "IA5String (FROM(\"0\" | \"1\" | \" \"))", 2, 2, nullptr},
    {"INTEGER (0..9)", "PrintableString (FROM(\"0\"..\"9\")) (SIZE(5..8))", 0, 1, nullptr},
    // BOOLEAN and NULL never share a text.
    {"BOOLEAN", "NULL", 0, 0, nullptr},
    {"BOOLEAN", "IA5String (FROM(\"a\"..\"z\"))", 2, 2, "false"},
    {"BOOLEAN", "IA5String (FROM(\"0\"..\"9\"))", 0, 1, nullptr},
    {"BOOLEAN", "IA5String (PATTERN \"t.*\")", 2, 2, "true"},
    {"BOOLEAN", "IA5String (PATTERN \"x.*\")", 0, 1, nullptr},
    // Shared enumeration names.
    {"ENUMERATED { red, green }", "ENUMERATED { green, blue }", 3, 3, "green"},
    {"ENUMERATED { red, green }", "ENUMERATED { yellow, blue }", 0, 0, nullptr},
    // NULL against strings and bits: only an empty text coincides.
    {"NULL", "IA5String", 3, 3, nullptr},
    {"NULL", "IA5String (SIZE(1..4))", 0, 1, nullptr},
    {"NULL", "BIT STRING", 3, 3, nullptr},
    // REAL against INTEGER.
    {"INTEGER", "REAL", 3, 3, nullptr},
    // Strings against strings.
    {"IA5String (SIZE(1..3))", "IA5String (SIZE(4..6))", 0, 1, nullptr},
    {"IA5String (SIZE(1..3))", "IA5String (SIZE(3..6))", 3, 3, nullptr},
    // The pair test is called with the type of the earlier row first, in either order.
    {"IA5String (FROM(\"a\"..\"z\"))", "INTEGER (0..999)", 0, 1, nullptr},
    {"IA5String", "INTEGER", 3, 3, nullptr},
    // Other categories.
    {"BIT STRING", "OCTET STRING", 3, 3, nullptr},
    {"NULL", "OCTET STRING (SIZE(1..4))", 0, 1, nullptr},
    {"OBJECT IDENTIFIER", "RELATIVE-OID", 3, 3, nullptr},
    {"REAL", "UTF8String", 3, 3, nullptr},
    {"REAL", "IA5String (FROM(\"a\"..\"z\"))", 0, 1, nullptr},
    {"GeneralizedTime", "IA5String (FROM(\"a\"..\"z\"))", 0, 1, nullptr},
    {"ENUMERATED { e, b }", "REAL", 2, 2, nullptr},
    // Numbers against the single arcs of a RELATIVE-OID.
    {"INTEGER (0..9)", "RELATIVE-OID ({ 5 } | { 7 8 })", 3, 3, nullptr},
    {"INTEGER (0..4)", "RELATIVE-OID ({ 5 } | { 7 8 })", 0, 1, nullptr},
    {"INTEGER", "RELATIVE-OID", 3, 3, nullptr},
    // A restricted INTEGER against a RELATIVE-OID without single arcs: no arc test holds.
    {"INTEGER (0..9)", "RELATIVE-OID", 0, 1, nullptr},
    {"OCTET STRING (SIZE(2))", "RELATIVE-OID ({ 5 })", 2, 2, nullptr},
    // Values of the same category: a bound of the first that the second accepts.
    {"OBJECT IDENTIFIER ({ 1 2 3 })", "OBJECT IDENTIFIER ({ 1 2 4 })", 0, 1, nullptr},
    {"OBJECT IDENTIFIER ({ 1 2 3 })", "OBJECT IDENTIFIER ({ 1 2 3 } | { 1 2 4 })", 3, 3, nullptr},
    {"REAL (0..1)", "REAL (2..3)", 0, 1, nullptr},
    {"REAL (0..2)", "REAL (2..3)", 3, 3, nullptr},
    {"IA5String (\"abc\")", "IA5String (\"xyz\")", 0, 1, nullptr},
    {"IA5String (\"abc\" | \"xyz\")", "IA5String (\"xyz\")", 3, 3, nullptr},
    // A list against a simple type: only the one-sided list test serves.
    {"SEQUENCE OF INTEGER", "INTEGER", 2, 2, nullptr},
};

struct measured {
    int32_t plain = -9;
    int32_t lean = -9;
    std::string text;
    bool text_known = false;
};
std::vector<measured> measurements;

// The generated type of every type assignment, in order, built by the representation
// builder (which registers each with the E-XER analysis).
std::vector<std::pair<std::string, gen_type*>> build_assignments(module_list_cell* modules) {
    std::vector<std::pair<std::string, gen_type*>> built;
    for (module_list_cell* m = modules; m; m = m->next)
        for (module_assignment* a = m->module->assignments; a; a = a->next) {
            if (!a->name || !a->binding || a->binding->kind != BIND_TYPEREFERENCE) continue;
            built.emplace_back(a->name->text,
                               gen_type_for(static_cast<type_node*>(a->binding->definition), a->name->text, false));
        }
    return built;
}

// Builds each case's CHOICE and compares its two alternatives, with and without -lean.
void compare_all(module_list_cell* modules) {
    for (auto& [name, g] : build_assignments(modules)) {
        auto* s = g ? static_cast<structure_info*>(g->detail) : nullptr;
        measured r;
        if (s && s->field_count == 2) {
            r.plain = exer_union_compare(&s->fields[0], &s->fields[1]);
            r.text_known = exer_union.overlap_text != nullptr;
            if (r.text_known) r.text = exer_union.overlap_text;
            bool was = flag_on(flag::lean);
            set_flag(flag::lean, true);
            r.lean = exer_union_compare(&s->fields[0], &s->fields[1]);
            set_flag(flag::lean, was);
        }
        measurements.push_back(r);
    }
}

TEST(UseUnionOverlap, PairsOfCompiledTypesGiveTheirOverlapResults) {
    std::string text = "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n";
    for (size_t i = 0; i < cases.size(); ++i)
        text += "P" + std::to_string(i) + " ::= CHOICE { a " + cases[i].a + ", b " + cases[i].b + " }\n";
    text += "END\n";
    measurements.clear();
    temp_directory directory("use_union_overlap");
    temp_directory::write_file("input.asn", text);
    captured_run run = run_with_stderr_captured({"-messageFormat", "emacs", "-norelaxedMode", "-exer",
                                                 directory.path() + "/input.asn"},
                                                false, compare_all, compile_stop_point::global_check);
    EXPECT_TRUE(warning_and_error_ids(run.result.messages).empty()) << run.result.messages;
    ASSERT_EQ(measurements.size(), cases.size()) << run.result.messages;
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(std::string(cases[i].a) + " / " + cases[i].b);
        EXPECT_EQ(measurements[i].plain, cases[i].expected);
        EXPECT_EQ(measurements[i].lean, cases[i].lean);
        if (cases[i].text) {
            EXPECT_EQ(measurements[i].text, cases[i].text);
        }
    }
}

// What the USE-UNION table of each type gave, copied out.
struct union_result {
    std::string name;
    uint32_t property_flags = 0;
    bool has_table = false;
    std::vector<int32_t> table;
    int32_t result = 0;
    std::string pair;
    std::string text;
};
std::vector<union_result> unions;

void analyse_unions(module_list_cell* modules) {
    for (auto& [name, g] : build_assignments(modules)) {
        if (!g) continue;
        union_result u;
        u.name = name;
        exer_use_union_table* t = exer_union_table(g);
        for (uint32_t i = 0; t && i < t->count; ++i) u.table.push_back(t->entries[i].number);
        u.has_table = t != nullptr;
        auto* r = static_cast<exer_type_record*>(g->exer_record);
        if (r) {
            u.property_flags = r->property_flags;
            u.result = r->use_union_result;
            if (r->use_union_pair[0] && r->use_union_pair[1])
                u.pair = std::string(r->use_union_pair[0]->name) + "/" + r->use_union_pair[1]->name;
            if (r->use_union_text) u.text = r->use_union_text;
        }
        unions.push_back(u);
    }
}

TEST(UseUnionOverlap, TheTableListsTheClashingAlternativesAndASafeUnionHasNone) {
    unions.clear();
    temp_directory directory("use_union_table");
    temp_directory::write_file("input.asn",
                               "M DEFINITIONS XER INSTRUCTIONS AUTOMATIC TAGS ::= BEGIN\n"
                               "Safe ::= [USE-UNION] CHOICE { a BOOLEAN, b NULL }\n"
                               "Some ::= [USE-UNION] CHOICE { a BOOLEAN, b INTEGER (0..9), c INTEGER (5..20) }\n"
                               "All ::= [USE-UNION] CHOICE { a INTEGER, b UTF8String }\n"
                               "Names ::= [USE-UNION] CHOICE { a ENUMERATED { red, green }, b INTEGER (0..9),\n"
                               "                               c ENUMERATED { green, blue } }\n"
                               "ENCODING-CONTROL XER\n"
                               "    GLOBAL-DEFAULTS MODIFIED-ENCODINGS\n"
                               "END\n");
    captured_run run = run_with_stderr_captured({"-messageFormat", "emacs", "-norelaxedMode", "-exer",
                                                 directory.path() + "/input.asn"},
                                                false, analyse_unions, compile_stop_point::global_check);
    ASSERT_EQ(unions.size(), 4u) << run.result.messages;
    // BOOLEAN and NULL: safe, no table, nothing recorded.
    EXPECT_EQ(unions[0].property_flags & EXER_SAFE_UNION, EXER_SAFE_UNION);
    EXPECT_FALSE(unions[0].has_table);
    EXPECT_EQ(unions[0].result, 0);
    // The two INTEGERs share 5..9; the BOOLEAN clashes with neither.
    EXPECT_EQ(unions[1].property_flags & EXER_SAFE_UNION, 0u);
    EXPECT_EQ(unions[1].table, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(unions[1].result, 3);
    EXPECT_EQ(unions[1].pair, "b/c");
    // Every alternative clashes: the list is emptied, no table, not safe.
    EXPECT_EQ(unions[2].property_flags & EXER_SAFE_UNION, 0u);
    EXPECT_FALSE(unions[2].has_table);
    EXPECT_EQ(unions[2].result, 3);
    EXPECT_EQ(unions[2].pair, "a/b");
    // The shared name "green" is kept as the overlapping text of the worst pair.
    EXPECT_EQ(unions[3].table, (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(unions[3].result, 3);
    EXPECT_EQ(unions[3].pair, "a/c");
    EXPECT_EQ(unions[3].text, "green");
}

} // namespace

namespace {

// Hand-built types for the broken invariants of the check.
// Over an E-XER compilation, whose types are registered.
class UseUnionInvariants : public exer_model_test {
protected:
    void SetUp() override {
        exer_model_test::SetUp();
        set_flag(flag::exer, true);
    }
};

TEST_F(UseUnionInvariants, TheTableOfATypeWithoutUseUnionIsAnInternalError) {
    gen_type* choice = make_type(GK_CHOICE, FORM_CHOICE, "C");
    give_fields(choice, {{"a", make_type(GK_INTEGER)}, {"b", make_type(GK_BOOLEAN, FORM_BOOLEAN)}});
    EXPECT_EXER_INTERNAL_ERROR(exer_union_table(choice));
}

TEST_F(UseUnionInvariants, AlternativesWithoutRecordsAreAnInternalError) {
    gen_type* choice = make_type(GK_CHOICE, FORM_CHOICE, "C");
    give_fields(choice, {{"a", make_type(GK_INTEGER)}, {"b", make_type(GK_BOOLEAN, FORM_BOOLEAN)}});
    EXPECT_EXER_INTERNAL_ERROR(exer_union_compare(field(choice, 0), field(choice, 1)));
}

TEST_F(UseUnionInvariants, AnExcludedAlternativeIsNotCompared) {
    gen_type* number = make_type(GK_INTEGER);
    gen_type* other = make_type(GK_INTEGER);
    gen_type* choice = make_type(GK_CHOICE, FORM_CHOICE, "C");
    give_fields(choice, {{"a", number}, {"b", other}});
    register_type(number, "a");
    register_type(other, "b");
    EXPECT_EQ(exer_union_compare(field(choice, 0), field(choice, 1)), 3);
    other->info->excluded_from_output = 1;
    EXPECT_EQ(exer_union_compare(field(choice, 0), field(choice, 1)), 0);
}

} // namespace
