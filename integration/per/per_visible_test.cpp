// PER-visible constraints over control tables that the compiler builds: the summary bounds
// that the INTEGER and string codecs read, and the root test that chooses the extension bit,
// for the types of testdata/per/visible.asn.
#include <gtest/gtest.h>

#include <cstdint>

#include "compiler/testing/ctable_fixture.h"
#include "compiler/testing/testdata_text.h"
#include "runtime/codecs/common/structure_readings.h"
#include "runtime/codecs/per/per_codec.h"

namespace {

class CompiledVisible : public ::testing::Test {
protected:
    static void SetUpTestSuite() { compilation = new ctable_compilation(testdata_text("per/visible.asn"), "-per"); }
    static void TearDownTestSuite() {
        delete compilation;
        compilation = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(compilation->table, nullptr) << compilation->messages;
        world.controlTable = compilation->table;
    }
    const ct_type_entry* type(const char* name) {
        const ct_type_entry* t = compilation->type_named(name);
        EXPECT_NE(t, nullptr) << name;
        return t;
    }
    int root(const char* name, int64_t value) { return per_visible_constraint(&world, type(name), uint64_t(value)); }

    static inline ctable_compilation* compilation = nullptr;
    VyrGlobal world{};
};

TEST_F(CompiledVisible, ExtensibleRangeDecidesTheExtensionBit) {
    // INTEGER (0..10, ...): 5 is in the root, 11 is not (the encoder sets the extension bit).
    EXPECT_EQ(root("Small", 5), 1);
    EXPECT_EQ(root("Small", 0), 1);
    EXPECT_EQ(root("Small", 10), 1);
    EXPECT_EQ(root("Small", 11), 0);
    EXPECT_EQ(root("Small", -1), 0);
    // INTEGER (0..10, ..., 20): the addition 20 does not widen the root.
    EXPECT_EQ(root("Extra", 20), 0);
    EXPECT_EQ(root("Extra", 7), 1);
}

TEST_F(CompiledVisible, UnionsAndContainedSubtypes) {
    // INTEGER (0..10 | 20..30)
    EXPECT_EQ(root("Split", 25), 1);
    EXPECT_EQ(root("Split", 15), 0);
    EXPECT_EQ(root("Split", 10), 1);
    // INTEGER (Small): the root of the contained type applies.
    EXPECT_EQ(root("Within", 3), 1);
    EXPECT_EQ(root("Within", 12), 0);
    // INTEGER (-5..5) compares signed.
    EXPECT_EQ(root("Signed", -5), 1);
    EXPECT_EQ(root("Signed", -6), 0);
}

TEST_F(CompiledVisible, ExceptCountsOnlyWithTheCompatibilitySwitch) {
    // INTEGER (0..100 EXCEPT 50)
    EXPECT_EQ(root("Holed", 50), 1);
    world.codecs.berDecoder.compatFlags |= 0x800;
    EXPECT_EQ(root("Holed", 50), 0);
    EXPECT_EQ(root("Holed", 49), 1);
    EXPECT_EQ(root("Holed", 101), 0);
}

TEST_F(CompiledVisible, SizesOfStrings) {
    // IA5String (SIZE (1..8, ...)): the size 9 lies outside the root.
    EXPECT_EQ(root("Name", 8), 1);
    EXPECT_EQ(root("Name", 9), 0);
    EXPECT_EQ(root("Name", 0), 0);
    // PrintableString (SIZE (3))
    EXPECT_EQ(root("Code", 3), 1);
    EXPECT_EQ(root("Code", 4), 0);
    // An unconstrained type has no PER-visible entry.
    EXPECT_EQ(root("Plain", 4), -1);
}

TEST_F(CompiledVisible, SummaryBounds) {
    int64_t lower = 0;
    int64_t upper = 0;
    const ct_type_entry* t = type("Signed");
    EXPECT_EQ(per_constraint_bounds_signed(&world, t->constraint_index, &lower, &upper, t->aux_word), PER_BOUNDS_BOTH);
    EXPECT_EQ(lower, -5);
    EXPECT_EQ(upper, 5);
    uint64_t ulower = 1;
    uint64_t uupper = 0;
    t = type("Open");
    EXPECT_EQ(per_constraint_bounds(&world, t->constraint_index, &ulower, &uupper, t->aux_word), PER_BOUNDS_LOWER);
    EXPECT_EQ(ulower, 7u);
    EXPECT_EQ(uupper, UINT64_MAX);
    // The size bounds of a string type are 32-bit numbers.
    t = type("Name");
    EXPECT_EQ(per_constraint_bounds(&world, t->constraint_index, &ulower, &uupper, 4), PER_BOUNDS_BOTH);
    EXPECT_EQ(ulower, 1u);
    EXPECT_EQ(uupper, 8u);
}

TEST_F(CompiledVisible, NamedBitsAndKnownMultipliers) {
    EXPECT_TRUE(bit_string_has_named_bits(&world, type("Flags")->first_index));
    EXPECT_FALSE(bit_string_has_named_bits(&world, type("Plain")->first_index));
    EXPECT_TRUE(is_known_multiplier_string(type("Name")->kind_datum));      // IA5String
    EXPECT_TRUE(is_known_multiplier_string(type("Digits")->kind_datum));    // NumericString
}

} // namespace
