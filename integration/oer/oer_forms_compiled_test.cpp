// The marks that a control table compiled for OER carries for the OER codec, over
// testdata/values/oer_simple.asn: the octet count of an INTEGER's fixed-size form (X.696 10.3
// and 10.4: 1, 2, 4 or 8 for an OER-visible range inside a field of that width, none for an
// extensible or half-open range), the IEEE 754 form of a REAL (X.696 12.2, 12.3) and the
// fixed-size mark of strings that OER writes without a length determinant (X.696 16.2, 17.1,
// 27.2: BIT STRING, OCTET STRING and the known-multiplier character strings).
#include <gtest/gtest.h>

#include "compiler/testing/ctable_fixture.h"
#include "compiler/testing/testdata_text.h"

namespace {

TEST(OerTableMarks, FixedOctetCountsOfIntegers) {
    ctable_compilation c(testdata_text("values/oer_simple.asn"), "-oer -coer -debug");
    ASSERT_NE(c.table, nullptr) << c.messages;
    struct row {
        const char* type;
        uint32_t kind;
        uint32_t octets;
    } rows[] = {
        {"Int", K_INTEGER, 0},          {"Natural", K_INTEGER_UNSIGNED, 0}, // no upper bound
        {"Short", K_INTEGER, 2},        {"Byte", K_INTEGER_UNSIGNED, 1},
        {"Word", K_INTEGER_UNSIGNED, 2}, {"Long", K_INTEGER, 4},
        {"Unsigned64", K_INTEGER_UNSIGNED, 8},
        {"ExtRange", K_INTEGER, 0},     // an extensible range is not OER-visible
        {"UpToMax", K_INTEGER_UNSIGNED, 0},
        {"Huge", K_HUGE_INTEGER, 0},    {"HugeByte", K_HUGE_INTEGER, 1},
    };
    for (const row& r : rows) {
        const ct_type_entry* t = c.type_named(r.type);
        ASSERT_NE(t, nullptr) << r.type;
        EXPECT_EQ(t->kind, r.kind) << r.type;
        EXPECT_EQ(t->count >> 16, r.octets) << r.type;
    }
    // The huge INTEGER keeps its PER width in the low half.
    EXPECT_EQ(c.type_named("HugeByte")->count & 0xFFFF, 0x100u);
}

TEST(OerTableMarks, IeeeFormsOfReal) {
    ctable_compilation c(testdata_text("values/oer_simple.asn"), "-oer -debug");
    ASSERT_NE(c.table, nullptr) << c.messages;
    struct row {
        const char* type;
        uint32_t form;
    } rows[] = {{"Real", 0}, {"Single", 4}, {"Double", 8}, {"Mixed", 0}};
    for (const row& r : rows) {
        const ct_type_entry* t = c.type_named(r.type);
        ASSERT_NE(t, nullptr) << r.type;
        EXPECT_EQ((t->count >> 16) & 0xFF, r.form) << r.type;
    }
}

TEST(OerTableMarks, FixedSizeStrings) {
    ctable_compilation c(testdata_text("values/oer_simple.asn"), "-coer -debug");
    ASSERT_NE(c.table, nullptr) << c.messages;
    struct row {
        const char* type;
        bool fixed;
        int32_t bound;
    } rows[] = {
        {"Bits", false, -1},      {"Bits12", true, 12},      {"Bits20", true, 20},
        {"Rights", false, 16},    {"Octets", false, -1},     {"Octets3", true, 3},
        {"Octets4", false, 4},    {"Visible5", true, 5},     {"Visible3Ext", false, 3},
        {"Utf8Three", false, -1}, // not a known-multiplier type
    };
    for (const row& r : rows) {
        const ct_type_entry* t = c.type_named(r.type);
        ASSERT_NE(t, nullptr) << r.type;
        EXPECT_EQ((t->type_flags & TF_FIXED_SIZE) != 0, r.fixed) << r.type;
        if (r.bound >= 0) {
            EXPECT_EQ(int32_t(t->upper_bound), r.bound) << r.type;
        }
    }
    // Without OER the mark is not given.
    ctable_compilation ber(testdata_text("values/oer_simple.asn"), "-ber -debug");
    ASSERT_NE(ber.table, nullptr) << ber.messages;
    EXPECT_EQ(ber.type_named("Octets3")->type_flags & TF_FIXED_SIZE, 0);
    EXPECT_EQ(ber.type_named("Short")->count >> 16, 4u) << "the smallest C size of the range";
}

} // namespace
