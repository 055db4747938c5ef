// The registry of the master codec tables: slot counts, the all-null tables that stand for
// codecs not installed, and the checks on what a codec family installs.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/core/codec_master_tables.h"

namespace {

void codec_a() {}
void codec_b() {}

class MasterTables : public ::testing::Test {
protected:
    void TearDown() override {
        for (int32_t id = 0; id < MASTER_TABLE_COUNT; ++id) register_codec_master_table(id, nullptr, 0);
    }
};

// The accessors in table-number order.
const VyrCodecFn* (*const accessors[MASTER_TABLE_COUNT])() = {
    codec_table_xer_enc,       codec_table_xer_dec,       codec_table_exer_enc,     codec_table_exer_dec,
    codec_table_exer_prim_enc, codec_table_exer_prim_dec, codec_table_oer_enc,      codec_table_oer_dec,
    codec_table_oer_time_enc,  codec_table_oer_time_dec,  codec_table_per_time_enc, codec_table_per_time_dec,
    codec_table_json_enc,      codec_table_json_dec,
};

TEST_F(MasterTables, EveryTableHasTheSlotCountOfItsCodes) {
    const uint32_t expected[MASTER_TABLE_COUNT] = {85, 85, 85, 85, 25, 25, 85, 85, 54, 54, 54, 54, 85, 85};
    for (int32_t id = 0; id < MASTER_TABLE_COUNT; ++id) EXPECT_EQ(codec_master_slots(id), expected[id]) << id;
    EXPECT_EQ(codec_master_slots(-1), 0u);
    EXPECT_EQ(codec_master_slots(MASTER_TABLE_COUNT), 0u);
    EXPECT_EQ(codec_master_table(MASTER_TABLE_COUNT), nullptr);
}

TEST_F(MasterTables, ATableNoCodecInstalledHoldsOnlyNullWordsAndItsNullEnd) {
    for (int32_t id = 0; id < MASTER_TABLE_COUNT; ++id) {
        const VyrCodecFn* table = accessors[id]();
        ASSERT_NE(table, nullptr) << id;
        for (uint32_t slot = 0; slot <= codec_master_slots(id); ++slot) EXPECT_EQ(table[slot], nullptr) << id;
    }
}

TEST_F(MasterTables, AnInstalledTableIsWhatItsAccessorAnswersUntilItIsRemoved) {
    std::vector<VyrCodecFn> table(MASTER_TIME_SLOTS + 1, nullptr);
    table[7] = codec_a;
    table[53] = codec_b;
    ASSERT_TRUE(register_codec_master_table(MASTER_PER_TIME_ENC, table.data(), MASTER_TIME_SLOTS));
    EXPECT_EQ(codec_table_per_time_enc(), table.data());
    EXPECT_EQ(codec_table_per_time_enc()[53], codec_b);
    EXPECT_EQ(codec_table_oer_time_enc()[7], nullptr); // the other TIME table is untouched
    ASSERT_TRUE(register_codec_master_table(MASTER_PER_TIME_ENC, nullptr, 0));
    EXPECT_EQ(codec_table_per_time_enc()[7], nullptr);
}

TEST_F(MasterTables, ATableOfTheWrongSizeOrWithoutItsNullEndIsRefused) {
    std::vector<VyrCodecFn> kinds(MASTER_KIND_SLOTS + 1, codec_a);
    EXPECT_FALSE(register_codec_master_table(MASTER_XER_ENC, kinds.data(), MASTER_KIND_SLOTS)); // no null end
    kinds[MASTER_KIND_SLOTS] = nullptr;
    EXPECT_FALSE(register_codec_master_table(MASTER_EXER_PRIM_ENC, kinds.data(), MASTER_KIND_SLOTS));
    EXPECT_FALSE(register_codec_master_table(MASTER_TABLE_COUNT, kinds.data(), MASTER_KIND_SLOTS));
    EXPECT_FALSE(register_codec_master_table(-1, kinds.data(), MASTER_KIND_SLOTS));
    EXPECT_EQ(codec_table_xer_enc()[0], nullptr);
    EXPECT_TRUE(register_codec_master_table(MASTER_XER_ENC, kinds.data(), MASTER_KIND_SLOTS));
    EXPECT_EQ(codec_table_xer_enc()[84], codec_a);
}

} // namespace
