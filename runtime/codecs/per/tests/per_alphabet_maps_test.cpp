// Tests of the PER index maps of permitted alphabets: the maps that vyrinit completes, through
// the builder that the PER family installs at start-up, in a table that lacks them, and the
// map of a full row.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "runtime/codecs/per/per_alphabet_maps.h"
#include "runtime/codecs/per/per_dispatch.h"
#include "runtime/core/tests/codec_fixtures.h"
#include "runtime/core/tests/table_builder.h"

namespace {

// The PER family's start-up, which installs the map builder that vyrinit runs.
class PerAlphabetMaps : public ::testing::Test {
protected:
    void SetUp() override { per_codec_register(); }
};

// The type entry of a string with a single-row PER alphabet.
struct AlphabetTable {
    TableBuilder builder;
    std::vector<uint8_t> characters;
    std::vector<uint8_t> area;
    const control_table* table;
    AlphabetTable(uint32_t kind, uint32_t tag, std::vector<uint8_t> chars, uint16_t flags = CT_NAMES_PRESENT)
        : characters(std::move(chars)), area(264, 0) {
        ct_type_entry e = TableBuilder::entry(kind, 16, "Text");
        e.kind_datum = tag;
        e.first_index = builder.add_aux({characters.size(), reinterpret_cast<ct_aux_word>(characters.data()),
                                         reinterpret_cast<ct_aux_word>(area.data())});
        builder.add_pdu(builder.add_type(e));
        table = builder.build(flags);
    }
};

TEST_F(PerAlphabetMaps, ThreeCharactersMapToTheirPositions) {
    AlphabetTable fixture(K_CHAR_STRING_INLINE, 22, {'A', 'B', 'C'});
    LiveWorld world(fixture.table);
    ASSERT_EQ(world.initCode, 0);
    for (uint32_t c = 0; c < 128; ++c) {
        uint8_t expected = c >= 'A' && c <= 'C' ? uint8_t(c - 'A') : 0xFF;
        EXPECT_EQ(fixture.area[c], expected) << c;
    }
    EXPECT_EQ(fixture.area[128], 0xFF);
    EXPECT_EQ(fixture.area[129], 0x00);     // nothing beyond the terminator

    // A built map is not built again.
    fixture.area['A'] = 0x42;
    LiveWorld again(fixture.table);
    EXPECT_EQ(fixture.area['A'], 0x42);
}

TEST_F(PerAlphabetMaps, PositionsAlsoWhenTheCharactersNeedNoMoreBitsThanTheIndexes) {
    // "0"-"3" lie in 6 bits, the indexes in 2: positions either way.
    AlphabetTable fixture(K_CHAR_STRING_POINTER, 18, {0x00, 0x01, 0x02, 0x03});
    LiveWorld world(fixture.table);
    EXPECT_EQ(fixture.area[0], 0);
    EXPECT_EQ(fixture.area[3], 3);
    AlphabetTable spaced(K_CHAR_STRING_POINTER, 18, {0x01, 0x02, 0x03});
    LiveWorld world2(spaced.table);
    EXPECT_EQ(spaced.area[1], 0);
    EXPECT_EQ(spaced.area[3], 2);
    EXPECT_EQ(spaced.area[0], 0xFF);
}

TEST_F(PerAlphabetMaps, WideStringsMapAfterTheRowNumber) {
    AlphabetTable fixture(K_BMP_STRING, 30, {0x20, 0x41, 0xFF});
    fixture.area[0] = 0x12;                     // the row number stays
    LiveWorld world(fixture.table);
    EXPECT_EQ(fixture.area[0], 0x12);
    EXPECT_EQ(fixture.area[4 + 0x20], 0);
    EXPECT_EQ(fixture.area[4 + 0x41], 1);
    EXPECT_EQ(fixture.area[4 + 0xFF], 2);
    EXPECT_EQ(fixture.area[4 + 0x40], 0xFF);
    EXPECT_EQ(fixture.area[4 + 256], 0xFF);
}

TEST_F(PerAlphabetMaps, MapsThatAreNotBuilt) {
    struct Case {
        const char* what;
        uint32_t kind;
        uint32_t tag;
        std::vector<uint8_t> characters;
        uint16_t flags;
    };
    const Case cases[] = {
        {"the table has its maps", K_CHAR_STRING_INLINE, 22, {'A'}, CT_NAMES_PRESENT | CT_ALPHABET_MAPS},
        {"no PER", K_CHAR_STRING_INLINE, 22, {'A'}, CT_NAMES_PRESENT | CT_NO_PER},
        {"TeletexString", K_CHAR_STRING_INLINE, 20, {'A'}, CT_NAMES_PRESENT},
        {"GeneralString", K_CHAR_STRING_INLINE, 27, {'A'}, CT_NAMES_PRESENT},
        {"a character above 127 in an 8-bit map", K_CHAR_STRING_INLINE, 22, {'A', 200}, CT_NAMES_PRESENT},
        {"not a string", K_OCTET_STRING_POINTER, 0, {'A'}, CT_NAMES_PRESENT},
    };
    for (const Case& c : cases) {
        AlphabetTable fixture(c.kind, c.tag, c.characters, c.flags);
        LiveWorld world(fixture.table);
        ASSERT_EQ(world.initCode, 0) << c.what;
        EXPECT_EQ(fixture.area['A'], 0) << c.what;
        EXPECT_EQ(fixture.area[128], 0) << c.what;
    }
}

TEST_F(PerAlphabetMaps, AMultiRowAlphabetHasNoMap) {
    TableBuilder builder;
    const uint32_t tree[4] = {0, 0x08000000, 'A', 0};
    ct_type_entry e = TableBuilder::entry(K_UNIVERSAL_STRING, 16, "Wide");
    e.kind_datum = 28;
    e.first_index = builder.add_aux({0x1000, reinterpret_cast<ct_aux_word>(tree), 0});
    builder.add_pdu(builder.add_type(e));
    LiveWorld world(builder.build(CT_NAMES_PRESENT));
    EXPECT_EQ(world.initCode, 0);
}

TEST_F(PerAlphabetMaps, AFullRowIsTheIdentity) {
    std::vector<uint8_t> row(256);
    for (int i = 0; i < 256; ++i)
        row[size_t(i)] = uint8_t(i);
    std::vector<uint8_t> area(264, 0);
    ASSERT_TRUE(build_per_alphabet_map(area.data(), row.data(), 256, true));
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(area[size_t(4 + i)], uint8_t(i));
    EXPECT_EQ(area[260], 0xFF);
    EXPECT_FALSE(build_per_alphabet_map(area.data(), row.data(), 256, true));
    std::vector<uint8_t> too_many(257, 1);
    std::vector<uint8_t> fresh(264, 0);
    EXPECT_FALSE(build_per_alphabet_map(fresh.data(), too_many.data(), 257, true));
}

} // namespace
