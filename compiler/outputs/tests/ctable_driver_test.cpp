// The control-table driver, header and type table, compiled with the real compiler
// through the library: header flags per option set, the informatory stops without a table,
// a second build from a cleared state, the PDU and type tables of a small specification
// against hand-worked values, and the name-prefix bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "compiler/basic/option_state.h"
#include "compiler/outputs/ctable_builder.h"
#include "compiler/testing/ctable_fixture.h"
#include "compiler/testing/message_capture.h"

namespace {

// Two PDUs: S (SEQUENCE) and C (CHOICE); no constraint that -constraints would check.
const char SMALL_SPEC[] = "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                          "S ::= SEQUENCE { a INTEGER, b BOOLEAN OPTIONAL, c IA5String }\n"
                          "C ::= CHOICE { p NULL, q BOOLEAN }\n"
                          "END\n";

// The same with a SIZE constraint, which makes the model ask for constraint checking.
const char SIZED_SPEC[] = "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                          "S ::= SEQUENCE { a INTEGER, b BOOLEAN OPTIONAL, c IA5String (SIZE (1..10)) }\n"
                          "C ::= CHOICE { p NULL, q BOOLEAN }\n"
                          "END\n";

struct flags_case {
    const char* options;
    uint16_t flags;
};

// The header flags from the options alone: 0x0002 and 0x0100 always; 0x0001 names
// (-debug is on by default); 0x0004 without PER and UPER; 0x0008 without BER and DER;
// 0x0040 DER without BER and PER; 0x0080 UPER without BER, PER and DER; 0x4000
// -autoencdec.
const flags_case flag_cases[] = {
    {"-per", 0x0002 | 0x0100 | 0x0001 | 0x0008},
    {"-der", 0x0002 | 0x0100 | 0x0001 | 0x0004 | 0x0040},
    {"-uper", 0x0002 | 0x0100 | 0x0001 | 0x0008 | 0x0080},
    {"-ber -per", 0x0002 | 0x0100 | 0x0001},
    {"-ber", 0x0002 | 0x0100 | 0x0001 | 0x0004},
    {"-der -per", 0x0002 | 0x0100 | 0x0001},
    {"-uper -der", 0x0002 | 0x0100 | 0x0001 | 0x0040},
    {"-nodebug -ber", 0x0002 | 0x0100 | 0x0004},
    {"-ber -autoencdec", 0x0002 | 0x0100 | 0x0001 | 0x0004 | 0x4000},
};

TEST(CtableHeader, FlagsFollowTheSelectedRules) {
    for (const flags_case& c : flag_cases) {
        SCOPED_TRACE(c.options);
        ctable_compilation compilation(SMALL_SPEC, c.options);
        ASSERT_EQ(compilation.status, 0) << compilation.messages;
        ASSERT_NE(compilation.table, nullptr) << compilation.messages;
        EXPECT_EQ(compilation.table->flags, c.flags);
    }
}

// -constraints (on by default) adds 0x0010 when the model has constraints to check;
// -noconstraints leaves it out.
TEST(CtableHeader, ConstraintCheckingNeedsAConstraintToCheck) {
    ctable_compilation sized(SIZED_SPEC, "-ber");
    ASSERT_NE(sized.table, nullptr) << sized.messages;
    EXPECT_EQ(sized.table->flags, 0x0002 | 0x0100 | 0x0001 | 0x0004 | 0x0010);
    ctable_compilation unchecked(SIZED_SPEC, "-ber -noconstraints");
    ASSERT_NE(unchecked.table, nullptr) << unchecked.messages;
    EXPECT_EQ(unchecked.table->flags, 0x0002 | 0x0100 | 0x0001 | 0x0004);
}

// The fixed header words: format version 15, the init routine, the counts; under PER alone
// no tag table and pdu_tag_list_start 0.
TEST(CtableHeader, PerAloneHasNoTagTable) {
    ctable_compilation compilation(SMALL_SPEC, "-per");
    ASSERT_NE(compilation.table, nullptr) << compilation.messages;
    const control_table* table = compilation.table;
    EXPECT_EQ(table->format_version, 15);
    EXPECT_EQ(table->init_routine, &ctable_init_routine);
    EXPECT_EQ(table->tag_table, nullptr);
    EXPECT_EQ(table->pdu_tag_list_start, 0);
    EXPECT_EQ(table->pdu_count, 2);
    EXPECT_NE(table->pdu_table, nullptr);
    EXPECT_NE(table->type_table, nullptr);
    EXPECT_EQ(table->value_ref_count, 0);
    EXPECT_EQ(table->value_ref_table, nullptr);
    EXPECT_EQ(table->object_set_count, 0);
    EXPECT_EQ(table->object_set_table, nullptr);
}

// The init data behind the header holds the options the init routine needs, so that it
// does not read the option state of a later compilation.
TEST(CtableHeader, TheInitDataCapturesTheOptions) {
    struct row {
        const char* options;
        uint32_t bits;
    } rows[] = {
        {"-per", CTI_PER},
        {"-ber -der", CTI_BER | CTI_DER},
        {"-uper -oer -json", CTI_UPER | CTI_OER | CTI_JSON},
        {"-xer -cxer -ber", CTI_XER | CTI_CXER | CTI_BER},
        {"-cer -exer -coer", CTI_CER | CTI_EXER | CTI_COER},
    };
    const uint32_t rule_bits = CTI_BER | CTI_PER | CTI_UPER | CTI_DER | CTI_XER | CTI_CXER | CTI_CER | CTI_EXER |
                               CTI_OER | CTI_COER | CTI_JSON | CTI_ENCODE_ONLY | CTI_DECODE_ONLY;
    for (const row& r : rows) {
        SCOPED_TRACE(r.options);
        ctable_compilation compilation(SMALL_SPEC, r.options);
        ASSERT_NE(compilation.table, nullptr) << compilation.messages;
        const ctable_block* block = reinterpret_cast<const ctable_block*>(compilation.table);
        EXPECT_EQ(block->init.options & rule_bits, r.bits);
    }
}

// The table-needs bits that steer the init routine: REAL support for a REAL; the
// constraint checker with -constraints (the default) when the model has constraints to
// check; the PATTERN matcher for a PATTERN constraint; the value comparator when DER
// compares components with their DEFAULT values.
TEST(CtableHeader, TableNeedsFollowTheModelAndTheOptions) {
    struct row {
        const char* spec_body;
        const char* options;
        uint32_t needs;
    } rows[] = {
        {"S ::= SEQUENCE { r REAL }", "-ber -noconstraints", TABLE_NEEDS_REAL},
        {"S ::= SEQUENCE { a INTEGER (1..5) }", "-ber", TABLE_NEEDS_CONSTRAINTS},
        {"S ::= SEQUENCE { a INTEGER (1..5) }", "-ber -noconstraints", 0},
        {"P ::= IA5String (PATTERN \"a*\")", "-ber -noconstraints", TABLE_NEEDS_PATTERN},
        {"D ::= SEQUENCE { a INTEGER DEFAULT 1 }", "-der -noconstraints", TABLE_NEEDS_COMPARATOR},
        {"D ::= SEQUENCE { a INTEGER DEFAULT 1 }", "-ber -noconstraints", 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.spec_body) + " " + r.options);
        ctable_compilation compilation(std::string("M DEFINITIONS ::= BEGIN\n") + r.spec_body + "\nEND\n", r.options);
        ASSERT_NE(compilation.table, nullptr) << compilation.messages;
        const ctable_block* block = reinterpret_cast<const ctable_block*>(compilation.table);
        EXPECT_EQ(block->init.table_needs, r.needs);
    }
    ctable_compilation environment(ctable_compilation::ide_mode_tag{}, SMALL_SPEC, "-ber -noconstraints");
    ASSERT_NE(environment.table, nullptr) << environment.messages;
    EXPECT_EQ(reinterpret_cast<const ctable_block*>(environment.table)->init.table_needs, TABLE_NEEDS_IN_ENVIRONMENT);
}

// XER names a PDU's element after its type: the init data notes whether the PDU type names
// are all distinct, under -xer and -cxer only.
TEST(CtableHeader, TheInitDataNotesDistinctPduNamesForXer) {
    struct row {
        const char* options;
        bool distinct;
    } rows[] = {{"-xer", true}, {"-cxer", true}, {"-ber", false}, {"-per -exer", false}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.options);
        ctable_compilation compilation(SMALL_SPEC, r.options);
        ASSERT_NE(compilation.table, nullptr) << compilation.messages;
        const ctable_block* block = reinterpret_cast<const ctable_block*>(compilation.table);
        EXPECT_EQ((block->init.options & CTI_PDU_NAMES_DISTINCT) != 0, r.distinct);
    }
}

// A specification without PDUs: C0213I, no table, and the compilation still succeeds.
TEST(CtableBuild, NoPduGivesNoTableAndSucceeds) {
    ctable_compilation compilation("M DEFINITIONS ::= BEGIN\nv INTEGER ::= 5\nEND\n",
                                   "-informatoryMessages -norelaxedMode");
    EXPECT_EQ(compilation.status, 0) << compilation.messages;
    EXPECT_EQ(compilation.table, nullptr);
    EXPECT_NE(compilation.messages.find("C0213I: No PDUs to print, so control table was not created."),
              std::string::npos)
        << compilation.messages;
}

// No module (the driver's own guard; a library compilation without a module stops
// earlier): C0212I and no table; the builder state is cleared first.
TEST(CtableBuild, NoModuleGivesC0212IAndNoTable) {
    options = option_state{};
    message_capture capture;
    ct.value_ref_count = 7;
    EXPECT_EQ(ctable_build(nullptr, nullptr), nullptr);
    EXPECT_EQ(ct.value_ref_count, 0);
    EXPECT_EQ(message_ids_in(capture.text()), std::vector<std::string>{"C0212I"}) << capture.text();
    EXPECT_NE(capture.text().find("C0212I: No module to print, so control table was not created."),
              std::string::npos);
}

// A type entry as the tests compare it (the name is compared as text).
struct entry_view {
    uint32_t kind, upper_bound, kind_datum, c_size, count;
    uint16_t aux_word, optional_count, type_flags, first_index, constraint_index;
    std::string name;
    bool operator==(const entry_view& o) const {
        return kind == o.kind && upper_bound == o.upper_bound && kind_datum == o.kind_datum && c_size == o.c_size &&
               count == o.count && aux_word == o.aux_word && optional_count == o.optional_count &&
               type_flags == o.type_flags && first_index == o.first_index &&
               constraint_index == o.constraint_index && name == o.name;
    }
};
std::vector<entry_view> entries_of(const control_table* table) {
    std::vector<entry_view> entries;
    for (uint32_t i = 0; table != nullptr && i < table->type_count; ++i) {
        const ct_type_entry& e = table->type_table[i];
        entries.push_back({e.kind, e.upper_bound, e.kind_datum, e.c_size, e.count, e.aux_word, e.optional_count,
                           e.type_flags, e.first_index, e.constraint_index, e.name != nullptr ? e.name : "(none)"});
    }
    return entries;
}

// A second build in the same process starts from a cleared state: a table built after a
// bigger one equals the table built first.
TEST(CtableBuild, ASecondBuildStartsFromAClearedState) {
    std::vector<entry_view> first;
    uint16_t first_flags = 0;
    {
        ctable_compilation small(SMALL_SPEC, "-per");
        ASSERT_NE(small.table, nullptr) << small.messages;
        first = entries_of(small.table);
        first_flags = small.table->flags;
    }
    {
        ctable_compilation other("N DEFINITIONS ::= BEGIN\n"
                                 "X ::= SET { a [0] INTEGER (1..5), b [1] REAL, c [2] SEQUENCE OF BOOLEAN }\n"
                                 "Y ::= ENUMERATED { one, two, ... }\n"
                                 "END\n",
                                 "-ber -der");
        ASSERT_NE(other.table, nullptr) << other.messages;
        EXPECT_NE(entries_of(other.table).size(), first.size());
    }
    ctable_compilation again(SMALL_SPEC, "-per");
    ASSERT_NE(again.table, nullptr) << again.messages;
    EXPECT_TRUE(entries_of(again.table) == first);
    EXPECT_EQ(again.table->flags, first_flags);
    EXPECT_EQ(again.table->pdu_count, 2);
}

// Checks the words of a SET, SEQUENCE or CHOICE entry that the C layout decides, and that
// it is named and carries no type flag. (The CHOICE's optional_count is the offset of its
// union.)
void expect_structure(const ct_type_entry* entry, uint32_t kind, uint32_t c_size, uint32_t count,
                      uint16_t optional_count, uint16_t aux_word, const char* name) {
    ASSERT_NE(entry, nullptr) << name;
    SCOPED_TRACE(name);
    EXPECT_EQ(entry->kind, kind);
    EXPECT_EQ(entry->c_size, c_size);
    EXPECT_EQ(entry->count, count);
    EXPECT_EQ(entry->optional_count, optional_count);
    EXPECT_EQ(entry->aux_word, aux_word);
    EXPECT_EQ(entry->upper_bound, 0xFFFFFFFFu);
    EXPECT_EQ(entry->type_flags, 0);
    EXPECT_STREQ(entry->name, name);
}

// The PDU and type tables of SIZED_SPEC under -per, worked out by hand from the C layout
// of the 64-bit data model:
//   S  SEQUENCE  { uint8 mask; int32 a @4; bool b @8; IA5String c @16 (16 bytes) } = 32
//      bytes, 3 components, 1 optional root component, a 1-byte presence mask;
//   C  CHOICE    { uint16 selector; union { NULL; BOOLEAN } @2 } = 4 bytes, 2 components;
//      (-noconstraints: no constraint run is read at run time, so no 0x0040 flag)
//   the components' types are unnamed (0x0020); the IA5String carries its universal tag 22,
//   its upper bound 10 and a lower limit (0x0004 | 0x0010), and its PER-visible size range
//   gives it a bound entry (0x0080).
// Numbering puts PDU n at index n.
TEST(CtableTypes, ASmallSpecificationAgainstHandWorkedEntries) {
    ctable_compilation compilation(SIZED_SPEC, "-per -noconstraints");
    ASSERT_NE(compilation.table, nullptr) << compilation.messages;
    const control_table* table = compilation.table;
    ASSERT_EQ(table->pdu_count, 2);
    EXPECT_EQ(compilation.pdu_type(1), 1);
    EXPECT_EQ(compilation.pdu_type(2), 2);
    EXPECT_EQ(compilation.type_index_named("S"), 1);
    EXPECT_EQ(compilation.type_index_named("C"), 2);

    // kind, C size, components, optional root components, mask or selector width, flags
    expect_structure(compilation.type(1), K_SEQUENCE, 32, 3, 1, 1, "S");
    expect_structure(compilation.type(2), K_CHOICE, 4, 2, 2, 2, "C");

    // The component types, each once: INTEGER, BOOLEAN, IA5String, NULL and a second BOOLEAN.
    int integers = 0, booleans = 0, strings = 0, nulls = 0;
    for (uint32_t i = 0; i < table->type_count; ++i) {
        const ct_type_entry& e = table->type_table[i];
        if (i == 1 || i == 2) continue;
        EXPECT_EQ(e.name, nullptr) << i;
        switch (e.kind) {
        case K_INTEGER:
            ++integers;
            EXPECT_EQ(e.c_size, 4u);
            EXPECT_EQ(e.aux_word, 4);
            EXPECT_EQ(e.type_flags, TF_ANONYMOUS);
            break;
        case K_BOOLEAN:
            ++booleans;
            EXPECT_EQ(e.c_size, 1u);
            EXPECT_EQ(e.type_flags, TF_ANONYMOUS);
            break;
        case K_CHAR_STRING_POINTER:
            ++strings;
            EXPECT_EQ(e.kind_datum, 22u);
            EXPECT_EQ(e.upper_bound, 10u);
            EXPECT_EQ(e.c_size, 16u);
            EXPECT_EQ(e.type_flags, TF_LOWER_LIMIT | TF_UPPER_BOUND | TF_ANONYMOUS | TF_BOUND_ENTRY);
            break;
        case K_NULL:
            ++nulls;
            EXPECT_EQ(e.c_size, 1u);
            break;
        default:
            ADD_FAILURE() << "unexpected kind " << e.kind << " at " << i;
        }
    }
    EXPECT_EQ(integers, 1);
    EXPECT_EQ(booleans, 2);
    EXPECT_EQ(strings, 1);
    EXPECT_EQ(nulls, 1);
}

// With -nodebug no type has a name, and every entry is anonymous.
TEST(CtableTypes, WithoutDebugNoTypeHasAName) {
    ctable_compilation compilation(SMALL_SPEC, "-per -nodebug");
    ASSERT_NE(compilation.table, nullptr) << compilation.messages;
    for (uint32_t i = 0; i < compilation.table->type_count; ++i) {
        EXPECT_EQ(compilation.table->type_table[i].name, nullptr) << i;
        EXPECT_NE(compilation.table->type_table[i].type_flags & TF_ANONYMOUS, 0) << i;
    }
}

// Type flags from the model: an extensible ENUMERATED; a SET (canonical order); a SET OF
// with both size bounds (lower limit and upper bound, not semi-constrained); an INTEGER with
// only a lower bound; an extensible SEQUENCE with an extension addition (the model's bound
// word counts the additions).
TEST(CtableTypes, TypeFlagsFromTheModel) {
    ctable_compilation compilation("M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                                   "E ::= ENUMERATED { one, two, ... }\n"
                                   "T ::= SET { a INTEGER, b BOOLEAN }\n"
                                   "K ::= SET SIZE (2..8) OF INTEGER\n"
                                   "I ::= INTEGER (5..MAX)\n"
                                   "X ::= SEQUENCE { a INTEGER, ..., b BOOLEAN }\n"
                                   "END\n",
                                   "-per");
    ASSERT_NE(compilation.table, nullptr) << compilation.messages;
    const ct_type_entry* e = compilation.type_named("E");
    const ct_type_entry* t = compilation.type_named("T");
    const ct_type_entry* k = compilation.type_named("K");
    const ct_type_entry* i = compilation.type_named("I");
    const ct_type_entry* x = compilation.type_named("X");
    ASSERT_TRUE(e && t && k && i && x);
    EXPECT_NE(e->type_flags & TF_EXTENSIBLE, 0);
    EXPECT_EQ(t->kind, uint32_t(K_SET));
    EXPECT_EQ(t->type_flags & (TF_CANONICAL_ORDER | TF_EXTENSIBLE), TF_CANONICAL_ORDER);
    EXPECT_EQ(k->upper_bound, 8u);
    EXPECT_EQ(k->type_flags & (TF_LOWER_LIMIT | TF_UPPER_BOUND | TF_SEMI_CONSTRAINED), TF_LOWER_LIMIT | TF_UPPER_BOUND);
    EXPECT_EQ(i->type_flags & (TF_LOWER_LIMIT | TF_UPPER_BOUND), TF_LOWER_LIMIT);
    EXPECT_EQ(x->upper_bound, 1u);
    EXPECT_NE(x->type_flags & TF_EXTENSIBLE, 0);
    // A list's first index is its element type's index.
    ASSERT_LT(k->first_index, compilation.table->type_count);
    EXPECT_EQ(compilation.type(k->first_index)->kind, uint32_t(K_INTEGER));
}

// In the environment's compile mode the builder keeps the line of every type entry's
// definition, which become the type rows of the compile result: S is defined on line 2,
// C on line 3; the types of their components have no definition line of their own and get
// no row.
TEST(CtableTypes, TheEnvironmentGetsTheLineOfEveryTypeEntry) {
    ctable_compilation compilation(ctable_compilation::ide_mode_tag{}, SMALL_SPEC, "-per");
    ASSERT_NE(compilation.table, nullptr) << compilation.messages;
    const compiler_context* context = compilation.context;
    ASSERT_NE(context->type_rows, nullptr);
    std::vector<std::vector<int32_t>> rows;
    for (int32_t r = 0; r < context->type_row_count; ++r) {
        const compiler_type_row& row = context->type_rows[r];
        rows.push_back({row.type_index, row.line, row.kind});
    }
    EXPECT_EQ(rows, (std::vector<std::vector<int32_t>>{{1, 2, 0}, {2, 3, 0}}));
}

// Outside the environment's compile mode no type rows are made.
TEST(CtableTypes, OutsideTheEnvironmentThereAreNoTypeRows) {
    ctable_compilation compilation(SMALL_SPEC, "-per");
    ASSERT_NE(compilation.table, nullptr) << compilation.messages;
    EXPECT_EQ(compilation.context->type_row_count, 0);
    EXPECT_EQ(compilation.context->type_rows, nullptr);
}

// The name-prefix bytes: flags 0-3 in the first byte at 0x08 down to 0x01, 0x10 when
// further flag bytes follow; further bytes carry the next seven flags at 0x40 down to
// 0x01, 0x80 on every further byte but the last; then the value of every set flag in flag
// order, base 128, most significant group first, 0x80 on every byte but the last.
TEST(CtableNamePrefix, BytesFollowTheFlagAndValueFormat) {
    struct row {
        uint32_t attributes;
        std::vector<std::pair<int, uint32_t>> values; // flag, value
        std::string bytes;
    } rows[] = {
        {0, {}, ""},
        {1u << 3, {{3, 5}}, std::string("\x01\x05", 2)},
        {1u << 0, {{0, 0}}, std::string("\x08\x00", 2)},
        {(1u << 3) | (1u << 4), {{3, 1}, {4, 2}}, std::string("\x11\x40\x01\x02", 4)},
        {(1u << 4) | (1u << 6), {{4, 3}, {6, 300}}, std::string("\x10\x50\x03\x82\x2c", 5)},
        {1u << 11, {{11, 127}}, std::string("\x10\x80\x40\x7f", 4)},
        {1u << 3, {{3, 16384}}, std::string("\x01\x81\x80\x00", 4)},
    };
    for (const row& r : rows) {
        uint32_t values[CT_PREFIX_FLAG_COUNT] = {};
        for (const auto& v : r.values)
            values[v.first] = v.second;
        std::string prefix = ctable_name_prefix(r.attributes, values);
        EXPECT_EQ(prefix, r.bytes) << std::hex << r.attributes;
        // The test helper's reader skips exactly the prefix.
        std::string name = prefix + "Name";
        EXPECT_STREQ(ctable_compilation::skip_name_prefix(name.c_str()), "Name") << std::hex << r.attributes;
    }
}

} // namespace
