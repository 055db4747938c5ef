// The model preparations of the control-table driver, run by the real driver on the
// model of a real compilation: CHOICE alternatives in canonical tag order under the
// PER-like rules, SET components under the canonical rules, the relative AtNotation level
// counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/type_info.h"
#include "compiler/check/generated_model.h"
#include "compiler/driver/compile_through_imports.h"
#include "compiler/outputs/ctable_builder.h"
#include "compiler/testing/temp_directory.h"

namespace {

// What the inspection of the last compilation saw: the field names of each named SET,
// SEQUENCE or CHOICE after the driver ran ("T: a b c").
std::vector<std::string> field_orders;
bool table_built = false;

std::string field_order_of(const gen_type* type) {
    const structure_info* structure = static_cast<const structure_info*>(type->detail);
    std::string text = type->info->assigned_name;
    text += ":";
    for (int32_t i = 0; structure != nullptr && i < structure->field_count; ++i)
        text += std::string(" ") + (structure->fields[i].name != nullptr ? structure->fields[i].name : "?");
    return text;
}

// Runs the whole driver over the model and notes the field orders of the named structures.
void build_and_note(codegen_model* model, module_record* combined) {
    table_built = ctable_build(combined, model) != nullptr;
    for (int32_t i = 0; model->types != nullptr && i < model->types->count; ++i) {
        const gen_type* type = static_cast<const gen_type*>(model->types->slots[i]);
        if (type == nullptr || type->info == nullptr || type->info->assigned_name == nullptr) continue;
        if (type->info->assigned_name[0] == '_') continue; // made by the compiler
        if (type->kind == GK_SET || type->kind == GK_SEQUENCE || type->kind == GK_CHOICE)
            field_orders.push_back(field_order_of(type));
    }
}

// Compiles the text with the options and returns the noted field orders.
std::vector<std::string> orders_after_build(const std::string& text, const std::vector<std::string>& option_words,
                                            std::string* messages = nullptr) {
    temp_directory directory("ctable_order");
    temp_directory::write_file("input.asn", text);
    field_orders.clear();
    table_built = false;
    std::vector<std::string> words = option_words;
    words.push_back("input.asn");
    imports_check_result result = compile_through_all_phases(words, build_and_note);
    if (messages != nullptr) *messages = result.messages;
    EXPECT_TRUE(table_built) << result.messages;
    std::sort(field_orders.begin(), field_orders.end());
    return field_orders;
}

const char CHOICE_SPEC[] = "M DEFINITIONS ::= BEGIN\n"
                           "C ::= CHOICE { b [2] INTEGER, a [APPLICATION 1] BOOLEAN, c [0] NULL }\n"
                           "END\n";
const char SET_SPEC[] = "M DEFINITIONS ::= BEGIN\n"
                        "T ::= SET { x [3] INTEGER, y [PRIVATE 0] BOOLEAN, z [1] NULL, w INTEGER }\n"
                        "END\n";
// Extension additions (their tags must already ascend, A0137E and A0558E); the placeholder
// of unknown extensions has no tag and stays last.
const char EXTENSIBLE_CHOICE_SPEC[] = "M DEFINITIONS ::= BEGIN\n"
                                      "C ::= CHOICE { z [5] NULL, a [2] INTEGER, ..., e [6] BOOLEAN, d [7] NULL }\n"
                                      "END\n";
const char EXTENSIBLE_SET_SPEC[] = "M DEFINITIONS ::= BEGIN\n"
                                   "T ::= SET { b [3] INTEGER, a [1] BOOLEAN, ..., c [8] NULL, d [9] NULL }\n"
                                   "END\n";

// The canonical tag order: universal, application, context-specific, private, each by
// number (an untagged INTEGER has the universal tag 2). X.691 (and X.693 for CXER) number
// CHOICE alternatives in it; X.690 (DER, CER), X.691 and X.696 encode SET components in it.
// BER and XER keep the declaration order, and DER leaves CHOICE alternatives alone.
TEST(CanonicalOrder, ChoiceAlternativesAndSetComponentsFollowTheirTags) {
    struct row {
        const char* spec;
        const char* option;
        const char* order;
    } rows[] = {
        {CHOICE_SPEC, "-per", "C: a c b"},
        {CHOICE_SPEC, "-uper", "C: a c b"},
        {CHOICE_SPEC, "-cxer", "C: a c b"},
        {CHOICE_SPEC, "-ber", "C: b a c"},
        {CHOICE_SPEC, "-der", "C: b a c"},
        {SET_SPEC, "-der", "T: w z x y"},
        {SET_SPEC, "-cer", "T: w z x y"},
        {SET_SPEC, "-per", "T: w z x y"},
        {SET_SPEC, "-uper", "T: w z x y"},
        {SET_SPEC, "-oer", "T: w z x y"},
        {SET_SPEC, "-coer", "T: w z x y"},
        {SET_SPEC, "-cxer", "T: w z x y"},
        {SET_SPEC, "-ber", "T: x y z w"},
        {SET_SPEC, "-xer", "T: x y z w"},
        {EXTENSIBLE_CHOICE_SPEC, "-per", "C: a z e d vyrUnknownAlt"},
        {EXTENSIBLE_SET_SPEC, "-per", "T: a b c d vyrUnknownExt"},
        {EXTENSIBLE_SET_SPEC, "-der", "T: a b c d vyrUnknownExt"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.order) + " " + r.option);
        EXPECT_EQ(orders_after_build(r.spec, {r.option}), std::vector<std::string>{r.order});
    }
}

// A SEQUENCE keeps its declaration order under every rule.
TEST(CanonicalOrder, SequencesKeepTheirOrder) {
    const char spec[] = "M DEFINITIONS ::= BEGIN\n"
                        "S ::= SEQUENCE { x [3] INTEGER, z [1] NULL }\n"
                        "END\n";
    EXPECT_EQ(orders_after_build(spec, {"-der", "-per"}), std::vector<std::string>{"S: x z"});
}

// The relative AtNotation references with a level count ("@..code") get the number of
// enclosing relation levels on their nesting path and kind 8; "@.x" without a level count
// keeps kind 6.
std::vector<std::pair<int32_t, int32_t>> reference_kinds; // kind, counted levels
int32_t relation_levels = 0; // of Outer and its inner SEQUENCE

void build_and_note_references(codegen_model* model, module_record* combined) {
    table_built = ctable_build(combined, model) != nullptr;
    relation_levels = 0;
    for (int32_t i = 0; model->types != nullptr && i < model->types->count; ++i) {
        const gen_type* type = static_cast<const gen_type*>(model->types->slots[i]);
        if (type == nullptr || type->info == nullptr || type->info->assigned_name == nullptr) continue;
        if (std::strcmp(type->info->assigned_name, "Outer") != 0) continue;
        const structure_info* outer = static_cast<const structure_info*>(type->detail);
        const gen_type* inner = outer != nullptr && outer->field_count == 2 ? outer->fields[1].type : nullptr;
        for (const gen_type* level : {type, inner})
            if (level != nullptr && level->info != nullptr && (level->info->relation_word & TYPE_RELATION_MARK) != 0)
                ++relation_levels;
    }
    for (int32_t i = 0; model->types != nullptr && i < model->types->count; ++i) {
        const gen_type* type = static_cast<const gen_type*>(model->types->slots[i]);
        if (type == nullptr || type->info == nullptr) continue;
        for (constraint_node* e = type->info->constraints; e != nullptr; e = e->next)
            if (e->kind == CONSTRAINT_COMPONENT_RELATION)
                for (const at_notation* at = e->operand[1].at_list; at != nullptr; at = at->next)
                    reference_kinds.push_back({at->kind, at->kind == AT_NOTATION_RELATIVE_COUNTED ? at->counted_levels : -1});
    }
}

// Compiles the module body (after a class C and its object set) under -per, runs the driver
// and notes the AtNotation references; the messages of the compilation.
std::string references_after_build(const std::string& body) {
    temp_directory directory("ctable_order");
    temp_directory::write_file("input.asn", "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                                            "C ::= CLASS { &id INTEGER UNIQUE, &Type }\n"
                                            "Set C ::= { { &id 1, &Type BOOLEAN } | { &id 2, &Type NULL } }\n" +
                                                body + "END\n");
    reference_kinds.clear();
    table_built = false;
    imports_check_result result = compile_through_all_phases({"-per", "input.asn"}, build_and_note_references);
    EXPECT_TRUE(table_built) << result.messages;
    std::sort(reference_kinds.begin(), reference_kinds.end());
    return result.messages;
}

TEST(RelativeReferences, LevelCountsAreCountedOnTheNestingPath) {
    std::string messages = references_after_build(
        "Outer ::= SEQUENCE { code C.&id ({Set}),\n"
        "                     inner SEQUENCE { value C.&Type ({Set}{@..code}) } }\n"
        "Flat ::= SEQUENCE { code C.&id ({Set}), value C.&Type ({Set}{@.code}) }\n");
    // "@.code" stays relative without a count; "@..code" gets the number of the structures
    // around "value" (Outer and its inner SEQUENCE) that the component relation reaches.
    EXPECT_GE(relation_levels, 1);
    EXPECT_EQ(reference_kinds, (std::vector<std::pair<int32_t, int32_t>>{{AT_NOTATION_RELATIVE, -1},
                                                                         {AT_NOTATION_RELATIVE_COUNTED, relation_levels}}))
        << messages;
}

// A recursive type with a counted reference: the walk ends (the type is not entered again
// while it is on the path) and the reference is counted.
TEST(RelativeReferences, ARecursiveTypeIsWalkedOnce) {
    std::string messages = references_after_build(
        "Rec ::= SEQUENCE { code C.&id ({Set}),\n"
        "                   inner SEQUENCE { value C.&Type ({Set}{@..code}), more Rec OPTIONAL } }\n"
        "Top ::= SEQUENCE { first Rec }\n");
    ASSERT_EQ(reference_kinds.size(), 1u) << messages;
    EXPECT_EQ(reference_kinds[0].first, AT_NOTATION_RELATIVE_COUNTED);
    EXPECT_GE(reference_kinds[0].second, 1);
}

} // namespace
