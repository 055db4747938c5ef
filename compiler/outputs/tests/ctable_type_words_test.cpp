// The per-kind words of type entries that the compiler library builds from ASN.1 texts:
// the subkinds and the TIME word of TIME types, the class-field word of open types, the
// contents-constraint word of contained-type wrappers, and the type-location rows of the
// environment's compile mode. Every expected word is worked out by hand from the ASN.1 text.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "compiler/testing/ctable_fixture.h"

namespace {

// The useful time types and a TIME with a fixed fraction, under PER. Subkinds follow the
// time-type numbering of X.691 (7 DATE, 21 TIME-OF-DAY, 30 TIME-OF-DAY-AND-FRACTION,
// 33 DATE-TIME); the date part's subkind stands in the high octet of `first_index`, the
// time-of-day part's in the low one.
constexpr const char* time_module = "M DEFINITIONS ::= BEGIN\n"
                                    "D ::= DATE\n"
                                    "TD ::= TIME-OF-DAY\n"
                                    "DT ::= DATE-TIME\n"
                                    "TF ::= TIME (SETTINGS \"Basic=Time Time=HMSF2 Local-or-UTC=L\")\n"
                                    "G ::= TIME\n"
                                    "END\n";

struct time_case {
    const char* name;
    uint32_t subkind;     // count
    uint16_t further;     // first_index
    uint32_t time_word;   // upper_bound
    uint32_t string_tag;  // kind_datum: the universal tag of the time type
};

// Checks the entries of the named TIME types against the cases.
template <size_t N>
void expect_time_entries(const ctable_compilation& c, const time_case (&cases)[N]) {
    for (const time_case& want : cases) {
        SCOPED_TRACE(want.name);
        const ct_type_entry* t = c.type_named(want.name);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->kind, uint32_t(K_TIME));
        EXPECT_EQ(t->count, want.subkind);
        EXPECT_EQ(t->first_index, want.further);
        EXPECT_EQ(t->upper_bound, want.time_word);
        EXPECT_EQ(t->kind_datum, want.string_tag);
    }
}

TEST(TimeTypeEntries, CarryTheirSubkindsAndTheTimeWordUnderPer) {
    ctable_compilation c(time_module, "-per");
    ASSERT_NE(c.table, nullptr) << c.messages;
    // The property-settings list holds, in type order, DATE's one setting (word 0),
    // TIME-OF-DAY's (1), DATE-TIME's date and time settings (2, 3) and TF's setting (4)
    // followed by its fraction digits (5): TF's TIME word is 5; no other type has a
    // number that fixes fraction digits.
    const time_case cases[] = {
        {"D", 7, 0x0700, 0xFFFFFFFFu, 31},
        {"TD", 21, 0x0015, 0xFFFFFFFFu, 32},
        {"DT", 33, 0x0715, 0xFFFFFFFFu, 33},
        {"TF", 30, 0x001E, 5, 14},
        {"G", 0, 0, 0xFFFFFFFFu, 14},
    };
    expect_time_entries(c, cases);
    const uint32_t* list = c.init().property_settings;
    ASSERT_NE(list, nullptr);
    // Time kind 0x4, HMSFn 0x3C0, local time 0x400; then n = 2.
    EXPECT_EQ(list[4], 0x7C4u);
    EXPECT_EQ(list[5], 2u);
}

TEST(TimeTypeEntries, KeepTheirSubkindsWithoutPerButHaveNoTimeWordUnchecked) {
    // Without PER or OER and without constraint checking no property settings are laid
    // out, so no word fixes the fraction digits; the subkinds come from the type's
    // settings all the same.
    ctable_compilation c(time_module, "-ber -noconstraints");
    ASSERT_NE(c.table, nullptr) << c.messages;
    const time_case cases[] = {
        {"D", 7, 0x0700, 0xFFFFFFFFu, 31},
        {"DT", 33, 0x0715, 0xFFFFFFFFu, 33},
        {"TF", 30, 0x001E, 0xFFFFFFFFu, 14},
        {"G", 0, 0, 0xFFFFFFFFu, 14},
    };
    expect_time_entries(c, cases);
}

// An open type whose actual type a type constraint fixes, and one that a table constraint
// governs. Foo is the first type of the module, so PDU 1, which sits at type index 1.
constexpr const char* open_type_module =
    "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
    "Foo ::= SEQUENCE { a INTEGER }\n"
    "Bar ::= BOOLEAN\n"
    "Fixed ::= TYPE-IDENTIFIER.&Type (Foo)\n"
    "OBJ ::= CLASS { &id INTEGER UNIQUE, &Type } WITH SYNTAX { ID &id TYPE &Type }\n"
    "Objs OBJ ::= { { ID 1 TYPE Foo } | { ID 2 TYPE Bar } }\n"
    "Msg ::= SEQUENCE { id OBJ.&id ({Objs}), val OBJ.&Type ({Objs}{@id}) }\n"
    "END\n";

TEST(OpenTypeEntries, HoldThePduNumberOfTheActualTypeThatATypeConstraintFixes) {
    ctable_compilation c(open_type_module, "-per");
    ASSERT_NE(c.table, nullptr) << c.messages;
    ASSERT_EQ(c.type_index_named("Foo"), 1);
    ASSERT_EQ(c.pdu_type(1), 1);
    const ct_type_entry* fixed = c.type_named("Fixed");
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->kind, uint32_t(K_OPEN_TYPE));
    EXPECT_EQ(fixed->first_index, 1);

    // The open type of Msg's second component takes its actual type from the object set
    // at run time: nothing fixes it.
    const ct_type_entry* msg = c.type_named("Msg");
    ASSERT_NE(msg, nullptr);
    ASSERT_EQ(msg->count, 2u);
    const ct_field_entry& val = c.table->field_table[msg->first_index + 1];
    ASSERT_LT(val.type_index, c.table->type_count);
    const ct_type_entry& open = c.table->type_table[val.type_index];
    EXPECT_EQ(open.kind, uint32_t(K_OPEN_TYPE));
    EXPECT_EQ(open.first_index, 0);
}

// Contents-constrained strings become wrappers (kind 75) under -autoencdec; the first
// word of the wrapper's entry is the run-time id of the rules that ENCODED BY names:
// X.691's aligned PER {joint-iso-itu-t asn1(1) packed-encoding(3) basic(0) aligned(0)}
// is 1, X.690's BER {joint-iso-itu-t asn1(1) basic-encoding(1)} is 0; without ENCODED BY
// it is 0xFFFFFFFF.
TEST(ContentsWrapperEntries, HoldTheEncodedByRuleInTheirFirstWord) {
    ctable_compilation c("M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                         "Foo ::= SEQUENCE { a INTEGER }\n"
                         "W ::= OCTET STRING (CONTAINING Foo)\n"
                         "WP ::= OCTET STRING (CONTAINING Foo ENCODED BY\n"
                         "    {joint-iso-itu-t asn1(1) packed-encoding(3) basic(0) aligned(0)})\n"
                         "WB ::= BIT STRING (CONTAINING Foo ENCODED BY {joint-iso-itu-t asn1(1) basic-encoding(1)})\n"
                         "WO ::= OCTET STRING (ENCODED BY {joint-iso-itu-t asn1(1) basic-encoding(1)})\n"
                         "END\n",
                         "-ber -per -autoencdec");
    ASSERT_NE(c.table, nullptr) << c.messages;
    struct {
        const char* name;
        uint32_t rule;
        uint32_t components;
    } const cases[] = {{"W", 0xFFFFFFFFu, 2}, {"WP", 1, 2}, {"WB", 0, 2}, {"WO", 0, 1}};
    for (const auto& want : cases) {
        SCOPED_TRACE(want.name);
        const ct_type_entry* t = c.type_named(want.name);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->kind, uint32_t(K_CONTENTS_CONSTRAINED));
        EXPECT_EQ(t->upper_bound, want.rule);
        EXPECT_EQ(t->count, want.components);
    }
}

// In the environment's compile mode the type rows of the compile result map the type
// entries to their lines (kind 0, only lines above 1) and, after them, one row per
// information object of the object-set table (kind 2), indexed from the type count on.
// Both objects of Objs are governed by the class OBJ, defined on line 4; the class has a
// type entry of its own, which maps to that line as well.
TEST(TypeLocationRows, FollowTheTypeEntriesWithOneRowPerInformationObject) {
    ctable_compilation c(ctable_compilation::ide_mode_tag{},
                         "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"                                  // 1
                         "Foo ::= SEQUENCE { a INTEGER }\n"                                          // 2
                         "Bar ::= BOOLEAN\n"                                                         // 3
                         "OBJ ::= CLASS { &id INTEGER UNIQUE, &Type } WITH SYNTAX { ID &id TYPE &Type }\n" // 4
                         "obj1 OBJ ::= { ID 1 TYPE Foo }\n"                                          // 5
                         "Objs OBJ ::= { obj1 | { ID 2 TYPE Bar } }\n"                               // 6
                         "Msg ::= SEQUENCE { id OBJ.&id ({Objs}), val OBJ.&Type ({Objs}{@id}) }\n"   // 7
                         "END\n",
                         "-per");
    ASSERT_NE(c.table, nullptr) << c.messages;
    ASSERT_EQ(c.table->object_set_count, 1);
    ASSERT_EQ(c.type_index_named("Foo"), 1);
    ASSERT_EQ(c.type_index_named("Bar"), 2);
    ASSERT_EQ(c.type_index_named("Msg"), 3);
    const int32_t obj = c.type_index_named("OBJ");
    ASSERT_GT(obj, 3);
    const int32_t types = int32_t(c.table->type_count);
    struct row {
        int32_t type_index, line, kind;
    } const want[] = {{1, 2, 0}, {2, 3, 0}, {3, 7, 0}, {obj, 4, 0}, {types, 4, 2}, {types + 1, 4, 2}};
    ASSERT_EQ(c.context->type_row_count, 6);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const compiler_type_row& got = c.context->type_rows[i];
        EXPECT_EQ(got.type_index, want[i].type_index);
        EXPECT_EQ(got.module_index, 0);
        EXPECT_EQ(got.line, want[i].line);
        EXPECT_EQ(got.kind, want[i].kind);
    }
}

} // namespace
