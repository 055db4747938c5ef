// The constraint table builder through the real compiler: the runs of each type as the
// run-time reads them (entry kinds, links, nested runs and packed operands), the
// value-range bound entries, the component-constraint table, the TIME property-settings
// list and the implementation limit on run indexes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/outputs/ctable_builder.h"
#include "compiler/testing/ctable_fixture.h"

namespace {

std::string module_of(const std::string& assignments) {
    return "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n" + assignments + "\nEND\n";
}

uint32_t low_half(uintptr_t value) {
    return uint32_t(value & 0xFFFF);
}
uint32_t high_half(uintptr_t value) {
    return uint32_t((value >> 16) & 0xFFFF);
}

// The run that starts at `index` as text: "ckind/link" per entry, blank-separated, up to
// the first entry with link 0; the nested run of a SIZE, WITH COMPONENT or nested-set
// entry follows it in brackets, and an extensible entry shows its root and extension runs
// as "[root|extension]" (a part of index 0 is missing). `depth` bounds the nesting.
std::string run_text(const control_table* table, uint32_t index, int depth = 0) {
    if (depth > 8) return "...";
    std::string text;
    for (uint32_t i = index; i < index + 64; ++i) {
        const ct_constraint_entry& e = table->constraint_table[i];
        if (!text.empty()) text += ' ';
        text += std::to_string(e.ckind) + "/" + std::to_string(e.link);
        if (e.ckind == CK_SIZE || e.ckind == CK_WITH_COMPONENT || e.ckind == CK_NESTED_SET)
            text += "[" + run_text(table, uint32_t(e.value), depth + 1) + "]";
        if (e.ckind == CK_EXTENSIBLE) {
            uint32_t root = low_half(e.value), extension = high_half(e.value);
            text += "[" + (root != 0 ? run_text(table, root, depth + 1) : "") + "|" +
                    (extension != 0 ? run_text(table, extension, depth + 1) : "") + "]";
        }
        if (e.link == CL_LAST) break;
    }
    return text;
}

// The runs of a type as run_text shows them, from its constraint index; a bound entry
// without a constraint run is shown alone.
std::string type_runs(const ctable_compilation& c, const char* name) {
    const ct_type_entry* type = c.type_named(name);
    if (type == nullptr) return "no type";
    if ((type->type_flags & (TF_CONSTRAINT_RUN | TF_BOUND_ENTRY)) == 0) return "none";
    const ct_constraint_entry& first = c.table->constraint_table[type->constraint_index];
    if ((type->type_flags & TF_CONSTRAINT_RUN) == 0)
        return std::to_string(first.ckind) + "/" + std::to_string(first.link);
    return run_text(c.table, type->constraint_index);
}

// The index of the (last) type entry of the kind whose flags have all of `flags`, or -1.
int type_of_kind(const ctable_compilation& c, uint32_t kind, uint16_t flags = 0) {
    int found = -1;
    for (int i = 0; i < c.table->type_count; ++i)
        if (c.table->type_table[i].kind == kind && (c.table->type_table[i].type_flags & flags) == flags)
            found = i;
    return found;
}

// A class with a key and a type field, and an object set of it.
const std::string class_and_objects = "C ::= CLASS { &id INTEGER UNIQUE, &Type }\n"
                                      "Objs C ::= { {&id 1, &Type INTEGER} | {&id 2, &Type BOOLEAN} }\n";

struct run_case {
    const char* assignments;
    const char* options;
    const char* type;
    const char* runs;
};

class CtableConstraintRuns : public ::testing::TestWithParam<run_case> {};

// Each type's runs, worked out from the constraint and the options: a PER-visible bound
// gives the leading bound entry (14 with both ends, 15 with the lower end only, link 5);
// the checked constraints follow in a nested run behind a kind 11 entry; unions and
// intersections take no entry of their own.
TEST_P(CtableConstraintRuns, TypeRunsAreLaidOutAsTheRunTimeReadsThem) {
    const run_case& c = GetParam();
    ctable_compilation compilation(module_of(c.assignments), c.options);
    ASSERT_NE(compilation.table, nullptr) << compilation.messages;
    if (std::string(c.runs) == "none") {
        // Nothing to check: the type has no run, and here no type has one.
        EXPECT_EQ(type_runs(compilation, c.type), "none");
        EXPECT_EQ(compilation.table->constraint_table, nullptr);
        return;
    }
    ASSERT_NE(compilation.table->constraint_table, nullptr);
    EXPECT_EQ(type_runs(compilation, c.type), c.runs) << c.assignments << " " << c.options;
}

const run_case run_cases[] = {
    // PER alone: the bound entry, no constraint run.
    {"T ::= INTEGER (1..10)", "-per -noconstraints", "T", "14/5"},
    {"T ::= INTEGER (1..10)", "-per -constraints", "T", "14/5 11/0[3/0]"},
    {"T ::= INTEGER (0..MAX)", "-per -constraints", "T", "15/5 11/0[3/0]"},
    {"T ::= IA5String (SIZE (1..8))", "-constraints", "T", "14/5 11/0[6/0[3/0]]"},
    // The union's members with links 2 and 0; no entry, no run of its own.
    {"T ::= INTEGER (1 | 3..5)", "-constraints", "T", "14/5 11/0[1/2 3/0]"},
    // An intersection inside a union is a nested run of its own.
    {"T ::= INTEGER (1 | 3..5 ^ 2..4 | 7)", "-constraints", "T", "14/5 11/0[1/2 11/2[3/1 3/0] 1/0]"},
    // Serial constraints: each a nested set, intersected.
    {"T ::= INTEGER (1 | 3..5) (2..4)", "-constraints", "T", "14/5 11/0[11/1[1/2 3/0] 3/0]"},
    {"T ::= INTEGER (1..10, ...)", "-constraints", "T", "14/5 11/0[20/0[3/0|]]"},
    {"T ::= INTEGER (1..10, ..., 20)", "-constraints", "T", "14/5 11/0[20/0[3/0|1/0]]"},
    {"T ::= INTEGER (ALL EXCEPT 5)", "-constraints", "T", "0/4 1/0"},
    {"T ::= INTEGER ((1..10) EXCEPT 5)", "-constraints", "T", "14/5 11/0[3/3 1/0]"},
    {"T ::= SEQUENCE (SIZE (1..4)) OF INTEGER", "-constraints", "T", "14/5 11/0[6/0[3/0]]"},
    {"L ::= SEQUENCE OF INTEGER\nT ::= L (WITH COMPONENT (1..3))", "-constraints", "T", "8/0[3/0]"},
    {"T ::= IA5String (PATTERN \"a*\")", "-constraints", "T", "23/0"},
    {"T ::= OCTET STRING (SIZE (4))", "-constraints", "T", "14/5 11/0[6/0[1/0]]"},
    // A TIME range: the settings element that the checks put in front leads (link 5), the
    // range is a plain value range.
    {"T ::= DATE (\"2000-01-01\"..\"2010-12-31\")", "-constraints", "T", "26/5 11/1[26/0] 3/0"},
    // WITH COMPONENTS on REAL is pruned: nothing is left to check.
    {"T ::= REAL (WITH COMPONENTS { ..., base (10) })", "-constraints", "T", "none"},
    // CONSTRAINED BY: no user function checks it (the library has no -userconstraints).
    {"T ::= INTEGER (CONSTRAINED BY {})", "-constraints", "T", "0/0"},
};
INSTANTIATE_TEST_SUITE_P(Cases, CtableConstraintRuns, ::testing::ValuesIn(run_cases));

// A little-endian integer of `width` octets at the address.
int64_t integer_at(uintptr_t address, size_t offset, uint32_t width) {
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(address) + offset;
    uint64_t value = 0;
    for (uint32_t i = 0; i < width; ++i)
        value |= uint64_t(bytes[i]) << (8 * i);
    if (width < 8 && (value >> (8 * width - 1)) != 0) value |= ~uint64_t(0) << (8 * width); // sign
    return int64_t(value);
}

// The values behind the entries: the bound pair of the type's values (integers of the
// type's value width), the pair of a value range, a single value in its own encoding, and
// sizes as integers of the target's long width (4 octets).
TEST(CtableConstraints, EntriesPointAtTheirValues) {
    ctable_compilation c(module_of("T ::= INTEGER (-3 | 3..5)\nS ::= IA5String (SIZE (1..8))\n"
                                   "F ::= OCTET STRING (SIZE (4))"),
                         "-per -constraints");
    ASSERT_NE(c.table, nullptr) << c.messages;
    const ct_constraint_entry* e = c.table->constraint_table;

    const ct_type_entry* t = c.type_named("T");
    ASSERT_NE(t, nullptr);
    uint32_t width = t->aux_word != 0 ? t->aux_word : 4;
    uintptr_t bound = e[t->constraint_index].value;
    ASSERT_NE(bound, 0u);
    EXPECT_EQ(integer_at(bound, 0, width), -3);
    EXPECT_EQ(integer_at(bound, width, width), 5);
    uintptr_t nested = e[t->constraint_index + 1].value;
    ASSERT_NE(e[nested].value, 0u);
    EXPECT_EQ(integer_at(e[nested].value, 0, width), -3); // the single value
    ASSERT_NE(e[nested + 1].value, 0u);
    EXPECT_EQ(integer_at(e[nested + 1].value, 0, width), 3); // the range
    EXPECT_EQ(integer_at(e[nested + 1].value, width, width), 5);

    const ct_type_entry* s = c.type_named("S");
    ASSERT_NE(s, nullptr);
    uintptr_t sizes = e[s->constraint_index].value;
    ASSERT_NE(sizes, 0u);
    EXPECT_EQ(integer_at(sizes, 0, 4), 1);
    EXPECT_EQ(integer_at(sizes, 4, 4), 8);
    uintptr_t size_run = e[e[s->constraint_index + 1].value].value;
    ASSERT_NE(e[size_run].value, 0u);
    EXPECT_EQ(integer_at(e[size_run].value, 0, 4), 1);
    EXPECT_EQ(integer_at(e[size_run].value, 4, 4), 8);

    const ct_type_entry* f = c.type_named("F");
    ASSERT_NE(f, nullptr);
    uintptr_t fixed_run = e[e[f->constraint_index + 1].value].value;
    EXPECT_EQ(e[fixed_run].ckind, CK_SINGLE_VALUE);
    ASSERT_NE(e[fixed_run].value, 0u);
    EXPECT_EQ(integer_at(e[fixed_run].value, 0, 4), 4);
}

// INCLUDES gives the included type's index.
TEST(CtableConstraints, ContainedSubtypeNamesTheIncludedTypeByIndex) {
    ctable_compilation c(module_of("U ::= INTEGER (1..3)\nT ::= INTEGER (INCLUDES U | 7)"), "-constraints");
    ASSERT_NE(c.table, nullptr) << c.messages;
    EXPECT_EQ(type_runs(c, "T"), "14/5 11/0[2/2 1/0]");
    const ct_type_entry* t = c.type_named("T");
    const ct_constraint_entry& wrapper = c.table->constraint_table[t->constraint_index + 1];
    const ct_constraint_entry& includes = c.table->constraint_table[wrapper.value];
    EXPECT_EQ(includes.value, uintptr_t(c.type_index_named("U")));
}

// The bound entry leads and the type's constraint run is the nested-set entry after it;
// the type entry points at the bound entry.
TEST(CtableConstraints, TheBoundEntryLeadsTheTypesRun) {
    ctable_compilation c(module_of("A ::= BOOLEAN\nT ::= INTEGER (1..10)"), "-per -constraints");
    ASSERT_NE(c.table, nullptr) << c.messages;
    const ct_type_entry* t = c.type_named("T");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->type_flags & (TF_BOUND_ENTRY | TF_CONSTRAINT_RUN), TF_BOUND_ENTRY | TF_CONSTRAINT_RUN);
    const ct_constraint_entry& bound = c.table->constraint_table[t->constraint_index];
    EXPECT_EQ(bound.ckind, CK_BOUNDS_LOWER_UPPER);
    EXPECT_EQ(bound.link, CL_LEADING);
    EXPECT_EQ(bound.sub_index, 0);
    const ct_constraint_entry& wrapper = c.table->constraint_table[t->constraint_index + 1];
    EXPECT_EQ(wrapper.ckind, CK_NESTED_SET);
    EXPECT_EQ(wrapper.value, uintptr_t(t->constraint_index + 2)); // the nested run follows directly
}

// A TIME type with DATE properties: one kind 26 entry whose value holds the number of
// settings (low) and the index of the element's first word in the property-settings list
// (high); the list holds the settings word of DATE (Basic=Date Date=YMD Year=Basic).
TEST(CtableConstraints, DatePropertiesGiveOneSettingsEntryAndTheirWords) {
    ctable_compilation c(module_of("T ::= DATE"), "-per");
    ASSERT_NE(c.table, nullptr) << c.messages;
    EXPECT_EQ(type_runs(c, "T"), "26/0");
    const ct_type_entry* t = c.type_named("T");
    const ct_constraint_entry& settings = c.table->constraint_table[t->constraint_index];
    EXPECT_EQ(low_half(settings.value), 1u);
    EXPECT_EQ(high_half(settings.value), 0u);
    const ctable_block* block = reinterpret_cast<const ctable_block*>(c.table);
    ASSERT_NE(block->init.property_settings, nullptr);
    EXPECT_EQ(block->init.property_settings[0], 0x2u | 0x380u | 0x1000u);
}

// Two TIME types: the second element's first word follows the first element's words.
TEST(CtableConstraints, SettingsWordIndexesFollowEachOther) {
    ctable_compilation c(module_of("D ::= DATE\nT ::= TIME-OF-DAY"), "-per");
    ASSERT_NE(c.table, nullptr) << c.messages;
    const ct_type_entry* d = c.type_named("D");
    const ct_type_entry* t = c.type_named("T");
    ASSERT_NE(d, nullptr);
    ASSERT_NE(t, nullptr);
    const ct_constraint_entry& first = c.table->constraint_table[d->constraint_index];
    const ct_constraint_entry& second = c.table->constraint_table[t->constraint_index];
    EXPECT_EQ(first.ckind, CK_PROPERTY_SETTINGS);
    EXPECT_EQ(second.ckind, CK_PROPERTY_SETTINGS);
    EXPECT_EQ(high_half(first.value), 0u);
    EXPECT_EQ(high_half(second.value), 1u);
    const ctable_block* block = reinterpret_cast<const ctable_block*>(c.table);
    ASSERT_NE(block->init.property_settings, nullptr);
    EXPECT_EQ(block->init.property_settings[0], 4994u);
    EXPECT_EQ(block->init.property_settings[1], 1924u);
}

// A component relation: the kind 17 entry with the run's link (low: its first reference
// entry, right after it; high: the run of its table constraint, which is a kind 16 entry),
// then one entry per AtNotation (an AtNotation to a sibling component is relative: kind 19).
TEST(CtableConstraints, ComponentRelationEntriesAndItsTableRun) {
    ctable_compilation c(
        module_of(class_and_objects + "T ::= SEQUENCE { id C.&id ({Objs}), val C.&Type ({Objs}{@id}) }"),
        "-per -constraints");
    ASSERT_NE(c.table, nullptr) << c.messages;
    int open_type = type_of_kind(c, K_OPEN_TYPE);
    int key = type_of_kind(c, K_INTEGER, TF_CONSTRAINT_RUN);
    ASSERT_GE(open_type, 0);
    ASSERT_GE(key, 0);
    const ct_type_entry& open = c.table->type_table[open_type];
    ASSERT_NE(open.type_flags & TF_CONSTRAINT_RUN, 0);
    uint32_t r = open.constraint_index;
    EXPECT_EQ(run_text(c.table, r), "17/0");
    const ct_constraint_entry& relation = c.table->constraint_table[r];
    EXPECT_EQ(low_half(relation.value), r + 1);
    EXPECT_EQ(run_text(c.table, r + 1), "19/0");
    EXPECT_EQ(run_text(c.table, high_half(relation.value)), "16/0");
    // The key component's own table constraint.
    EXPECT_EQ(run_text(c.table, c.table->type_table[key].constraint_index), "16/0");
}

// The open type's relation in a nested SEQUENCE refers to the outer component absolutely
// (kind 18); two AtNotations give two reference entries, the first with link 1.
TEST(CtableConstraints, AbsoluteAndRepeatedReferences) {
    const struct {
        const char* type;
        const char* references;
    } cases[] = {
        {"T ::= SEQUENCE { id C.&id ({Objs}), inner SEQUENCE { val C.&Type ({Objs}{@id}) } }", "18/0"},
        {"T ::= SEQUENCE { id C.&id ({Objs}), val C.&Type ({Objs}{@id, @id}) }", "19/1 19/0"},
    };
    for (const auto& one : cases) {
        ctable_compilation c(module_of(class_and_objects + one.type), "-constraints");
        ASSERT_NE(c.table, nullptr) << c.messages;
        int open_type = type_of_kind(c, K_OPEN_TYPE);
        ASSERT_GE(open_type, 0) << one.type;
        uint32_t r = c.table->type_table[open_type].constraint_index;
        EXPECT_EQ(c.table->constraint_table[r].ckind, CK_COMPONENT_RELATION) << one.type;
        EXPECT_EQ(run_text(c.table, r + 1), one.references) << one.type << "\n" << c.messages;
    }
}

// -autoencdec without -constraints or PER: only trees with table or relation constraints are
// kept, for the open-type resolution; a value range is not checked.
TEST(CtableConstraints, AutomaticOpenTypesKeepOnlyRelationTrees) {
    ctable_compilation c(module_of(class_and_objects +
                                   "T ::= SEQUENCE { id C.&id ({Objs}), val C.&Type ({Objs}{@id}) }\n"
                                   "U ::= INTEGER (1..10)"),
                         "-ber -noconstraints -autoencdec");
    ASSERT_NE(c.table, nullptr) << c.messages;
    int open_type = type_of_kind(c, K_OPEN_TYPE);
    ASSERT_GE(open_type, 0);
    const ct_type_entry& open = c.table->type_table[open_type];
    ASSERT_NE(open.type_flags & TF_CONSTRAINT_RUN, 0);
    EXPECT_EQ(c.table->constraint_table[open.constraint_index].ckind, CK_COMPONENT_RELATION);
    EXPECT_EQ(type_runs(c, "U"), "none");
}

// A relative AtNotation that climbs a level ("@..id"): a kind 24 entry whose record of four
// u16 ends with the level count written in the reference.
TEST(CtableConstraints, RelativeReferenceWithALevelCountHasAPathRecord) {
    ctable_compilation c(
        module_of(class_and_objects +
                  "T ::= SEQUENCE { id C.&id ({Objs}), inner SEQUENCE { val C.&Type ({Objs}{@..id}) } }"),
        "-constraints");
    ASSERT_NE(c.table, nullptr) << c.messages;
    int open_type = type_of_kind(c, K_OPEN_TYPE);
    ASSERT_GE(open_type, 0);
    uint32_t r = c.table->type_table[open_type].constraint_index;
    EXPECT_EQ(run_text(c.table, r + 1), "24/0");
    const uint16_t* record = reinterpret_cast<const uint16_t*>(c.table->constraint_table[r + 1].value);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record[3], 1);
}

// A table constraint on a field reached through an object field ("C.&sub.&code"): the
// kind 16 entry with link 1, then the kind 32 entry with the resolved path {2 levels, the
// field index of &sub, that of &code}.
TEST(CtableConstraints, TableConstraintThroughAnObjectFieldHasAPath) {
    ctable_compilation c(module_of("C2 ::= CLASS { &code INTEGER UNIQUE }\n"
                                   "C ::= CLASS { &id INTEGER UNIQUE, &sub C2 }\n"
                                   "Objs C ::= { {&id 1, &sub {&code 5}} }\n"
                                   "T ::= SEQUENCE { code C.&sub.&code ({Objs}) }"),
                         "-constraints");
    ASSERT_NE(c.table, nullptr) << c.messages;
    int key = type_of_kind(c, K_INTEGER, TF_CONSTRAINT_RUN);
    ASSERT_GE(key, 0) << c.messages;
    uint32_t r = c.table->type_table[key].constraint_index;
    EXPECT_EQ(run_text(c.table, r), "16/1 32/0");
    const uint16_t* path = reinterpret_cast<const uint16_t*>(c.table->constraint_table[r + 1].value);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path[0], 2);
}

// WITH COMPONENTS: the entry holds the index of its first component constraint; one
// component constraint per constrained component that is not removed, in component order:
// presence 2 (PRESENT) and 1 (ABSENT) for OPTIONAL components, the value mode (bit 1 a
// value constraint, bit 0 the last of the list), the field index and the value run.
TEST(CtableConstraints, WithComponentsWritesTheComponentConstraints) {
    ctable_compilation c(module_of("S ::= SEQUENCE { a INTEGER OPTIONAL, b BOOLEAN, c INTEGER OPTIONAL }\n"
                                   "T ::= S (WITH COMPONENTS { a (1..5) PRESENT, c ABSENT })"),
                         "-per -constraints");
    ASSERT_NE(c.table, nullptr) << c.messages;
    EXPECT_EQ(type_runs(c, "T"), "9/0");
    const ct_type_entry* t = c.type_named("T");
    const ct_constraint_entry& entry = c.table->constraint_table[t->constraint_index];
    EXPECT_EQ(entry.value, 0u);
    const ct_component_constraint* cc = c.table->component_constraint_table;
    ASSERT_NE(cc, nullptr);
    EXPECT_EQ(cc[0].presence, 2);
    EXPECT_EQ(cc[0].value_mode, 2); // a value constraint
    EXPECT_NE(cc[0].value_run, 0);
    EXPECT_EQ(run_text(c.table, cc[0].value_run), "3/0");
    EXPECT_EQ(cc[1].presence, 1);
    EXPECT_EQ(cc[1].value_mode, 1); // no value constraint, the last of the list
    EXPECT_EQ(cc[1].value_run, 0);
}

// A partial specification without a presence constraint leaves an OPTIONAL component
// free (3); a full one requires it (2).
TEST(CtableConstraints, WithComponentsPresenceWithoutAPresenceConstraint) {
    const char* base = "S ::= SEQUENCE { a INTEGER OPTIONAL, b BOOLEAN }\n";
    ctable_compilation partial(module_of(std::string(base) + "T ::= S (WITH COMPONENTS { ..., a (1..5) })"),
                               "-constraints");
    ASSERT_NE(partial.table, nullptr) << partial.messages;
    EXPECT_EQ(type_runs(partial, "T"), "10/0");
    EXPECT_EQ(partial.table->component_constraint_table[0].presence, 3);
    EXPECT_EQ(partial.table->component_constraint_table[0].value_mode, 3); // a value, the last
    ctable_compilation full(module_of(std::string(base) + "T ::= S (WITH COMPONENTS { a (1..5), b })"),
                            "-constraints");
    ASSERT_NE(full.table, nullptr) << full.messages;
    EXPECT_EQ(type_runs(full, "T"), "9/0");
    EXPECT_EQ(full.table->component_constraint_table[0].presence, 2);
    EXPECT_EQ(full.table->component_constraint_table[1].presence, 0); // mandatory
}

// A second WITH COMPONENTS starts where the first one's component constraints end.
TEST(CtableConstraints, ComponentConstraintIndexesFollowEachOther) {
    ctable_compilation c(module_of("S ::= SEQUENCE { a INTEGER OPTIONAL, b BOOLEAN OPTIONAL }\n"
                                   "T1 ::= S (WITH COMPONENTS { a PRESENT, b ABSENT })\n"
                                   "T2 ::= S (WITH COMPONENTS { ..., b PRESENT })"),
                         "-constraints");
    ASSERT_NE(c.table, nullptr) << c.messages;
    const ct_type_entry* t1 = c.type_named("T1");
    const ct_type_entry* t2 = c.type_named("T2");
    ASSERT_NE(t1, nullptr);
    ASSERT_NE(t2, nullptr);
    EXPECT_EQ(c.table->constraint_table[t1->constraint_index].value, 0u);
    EXPECT_EQ(c.table->constraint_table[t2->constraint_index].value, 2u);
    const ct_component_constraint* cc = c.table->component_constraint_table;
    EXPECT_EQ(cc[1].presence, 1); // T1's b ABSENT
    EXPECT_EQ(cc[2].presence, 2); // T2's b PRESENT
    EXPECT_EQ(cc[2].value_mode, 1);
}

// CHOICE alternatives: 1 for ABSENT, 3 for anything else.
TEST(CtableConstraints, WithComponentsPresenceOfChoiceAlternatives) {
    ctable_compilation c(module_of("C ::= CHOICE { x INTEGER, y BOOLEAN, z NULL }\n"
                                   "T ::= C (WITH COMPONENTS { ..., x ABSENT, y PRESENT })"),
                         "-constraints");
    ASSERT_NE(c.table, nullptr) << c.messages;
    EXPECT_EQ(type_runs(c, "T"), "10/0");
    const ct_component_constraint* cc = c.table->component_constraint_table;
    ASSERT_NE(cc, nullptr);
    EXPECT_EQ(cc[0].presence, 1);
    EXPECT_EQ(cc[0].value_mode, 0);
    EXPECT_EQ(cc[1].presence, 3);
    EXPECT_EQ(cc[1].value_mode, 1);
}

// An extensible permitted alphabet: entry r (kind 4) points at r+1, the kind 20 entry
// whose halves point at the root (r+2) and extension (r+3) alphabet entries.
TEST(CtableConstraints, ExtensibleAlphabetTakesFourEntries) {
    ctable_compilation c(module_of("T ::= IA5String (FROM (\"a\"..\"z\", ..., \"A\"..\"Z\"))"),
                         "-constraints");
    ASSERT_NE(c.table, nullptr) << c.messages;
    const ct_type_entry* t = c.type_named("T");
    ASSERT_NE(t->type_flags & TF_CONSTRAINT_RUN, 0);
    uint32_t r = t->constraint_index;
    const ct_constraint_entry* e = c.table->constraint_table;
    EXPECT_EQ(e[r].ckind, CK_ALPHABET_EXTENSIBLE);
    EXPECT_EQ(e[r].value, r + 1);
    EXPECT_EQ(e[r + 1].ckind, CK_EXTENSIBLE);
    EXPECT_EQ(low_half(e[r + 1].value), r + 2);
    EXPECT_EQ(high_half(e[r + 1].value), r + 3);
    // Both alphabets lie in row 0: a u16 count, then the characters.
    ASSERT_EQ(e[r + 2].ckind, CK_ALPHABET_ROW);
    ASSERT_EQ(e[r + 3].ckind, CK_ALPHABET_ROW);
    const uint8_t* root = reinterpret_cast<const uint8_t*>(e[r + 2].value);
    const uint8_t* extension = reinterpret_cast<const uint8_t*>(e[r + 3].value);
    ASSERT_NE(root, nullptr);
    ASSERT_NE(extension, nullptr);
    EXPECT_EQ(root[0] | (root[1] << 8), 26);
    EXPECT_EQ(root[2], 'a');
    EXPECT_EQ(root[27], 'z');
    EXPECT_EQ(extension[2], 'A');
}

// The kind of a permitted-alphabet entry: 5 for a narrow string in one row, 22 for
// BMPString, UniversalString and UTF8String in one row, 25 for characters in several rows.
TEST(CtableConstraints, PermittedAlphabetKindsByStringTypeAndRows) {
    const struct {
        const char* type;
        uint8_t ckind;
    } cases[] = {
        {"IA5String (FROM (\"a\"..\"c\"))", CK_ALPHABET_ROW},
        {"BMPString (FROM (\"a\"..\"c\"))", CK_ALPHABET_WIDE_ROW},
        {"UniversalString (FROM (\"a\"..\"c\"))", CK_ALPHABET_WIDE_ROW},
        {"UTF8String (FROM (\"a\"..\"c\"))", CK_ALPHABET_WIDE_ROW},
        {"BMPString (FROM ({0, 0, 0, 65} | {0, 0, 1, 65}))", CK_ALPHABET_RANGES},
    };
    for (const auto& one : cases) {
        ctable_compilation c(module_of(std::string("T ::= ") + one.type), "-constraints");
        ASSERT_NE(c.table, nullptr) << c.messages;
        const ct_type_entry* t = c.type_named("T");
        ASSERT_NE(t, nullptr);
        ASSERT_NE(t->type_flags & TF_CONSTRAINT_RUN, 0) << one.type;
        EXPECT_EQ(run_text(c.table, t->constraint_index), std::to_string(one.ckind) + "/0") << one.type;
        EXPECT_NE(c.table->constraint_table[t->constraint_index].value, 0u) << one.type;
    }
}

// Target OS400: index operands are the address of the type table plus the index; packed
// operands stay two halves.
TEST(CtableConstraints, Os400IndexOperandsAreTypeTableAddresses) {
    ctable_compilation c("--<TARGET OS400>--\n" + module_of("T ::= INTEGER (1..10, ..., 20)"),
                         "-zemulatecompiler -constraints");
    ASSERT_NE(c.table, nullptr) << c.messages;
    const ct_type_entry* t = c.type_named("T");
    ASSERT_NE(t, nullptr);
    const ct_constraint_entry* e = c.table->constraint_table;
    uintptr_t base = reinterpret_cast<uintptr_t>(c.table->type_table);
    uint32_t nested = t->constraint_index + 2;
    EXPECT_EQ(e[t->constraint_index + 1].ckind, CK_NESTED_SET);
    EXPECT_EQ(e[t->constraint_index + 1].value, base + nested);
    EXPECT_EQ(e[nested].ckind, CK_EXTENSIBLE);
    EXPECT_EQ(low_half(e[nested].value), nested + 1);
    EXPECT_EQ(high_half(e[nested].value), nested + 2);
}

// More than 65535 entries: C0924E names the module and no table is built.
TEST(CtableConstraints, ARunIndexBeyond65535IsAnImplementationLimit) {
    std::string text = "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n";
    for (int i = 0; i < 22000; ++i)
        text += "T" + std::to_string(i) + " ::= INTEGER (1..10)\n"; // three entries each
    text += "END\n";
    ctable_compilation c(text, "-per -constraints");
    EXPECT_EQ(c.table, nullptr);
    EXPECT_NE(c.messages.find("C0924E: Implementation limit exceeded; too many constraints in module 'M'."),
              std::string::npos)
        << c.messages;
    EXPECT_NE(c.status, 0);
}

// Just below the limit the table is built and the last type's run sits at its index.
TEST(CtableConstraints, RunsUpToTheLimitAreBuilt) {
    std::string text = "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n";
    for (int i = 0; i < 21845; ++i) // 65535 entries: the last index is 65534
        text += "T" + std::to_string(i) + " ::= INTEGER (1..10)\n";
    text += "END\n";
    ctable_compilation c(text, "-per -constraints");
    ASSERT_NE(c.table, nullptr) << c.messages.substr(0, 400);
    const ct_type_entry* last = c.type_named("T21844");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->constraint_index, 65532);
    EXPECT_EQ(run_text(c.table, last->constraint_index), "14/5 11/0[3/0]");
}

// A type constraint on an open type: kind 21 with the PDU number of the constraining type.
TEST(CtableConstraints, TypeConstraintGivesThePduNumberOfItsType) {
    ctable_compilation c(module_of(class_and_objects + "U ::= INTEGER\nT ::= SEQUENCE { v C.&Type (U) }"),
                         "-constraints");
    ASSERT_NE(c.table, nullptr) << c.messages;
    int open_type = type_of_kind(c, K_OPEN_TYPE);
    ASSERT_GE(open_type, 0);
    uint32_t r = c.table->type_table[open_type].constraint_index;
    EXPECT_EQ(run_text(c.table, r), "21/0");
    uintptr_t pdu = c.table->constraint_table[r].value;
    ASSERT_GE(pdu, 1u);
    ASSERT_LE(pdu, c.table->pdu_count);
    EXPECT_EQ(c.pdu_type(int(pdu)), c.type_index_named("U"));
}

} // namespace
