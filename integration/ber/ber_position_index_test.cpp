// The position index read over the tree that a BER decode with positions builds: every octet
// of an encoding maps to its innermost record and to the right piece (tag, length, contents,
// end-of-contents), and path texts lead back to the records.
#include <gtest/gtest.h>

#include "integration/ber/ber_structures_fixture.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/positions.h"
#include "runtime/values/position_index.h"

namespace {

// Rec { a 5, b '4142'H in two segments, c {1, 2}, d y: TRUE }, outer and a indefinite.
const char* const rec_hex =
    "30 80"                          // 0-1   Rec, indefinite
    " A0 80 02 01 05 00 00"          // 2-8   a: [0] indefinite, INTEGER 5, end-of-contents 7-8
    " 24 80 04 01 41 04 01 42 00 00" // 9-18  b: constructed, segments 11-13 and 14-16
    " 30 06 02 01 01 02 01 02"       // 19-26 c: elements 21-23 and 24-26
    " 01 01 FF"                      // 27-29 d: y TRUE
    " 00 00";                        // 30-31

enum : uint32_t { TAG = 17, LENGTH = 18, CONTENTS = 19, EOC = 20 };

// For each octet (no piece is irregular): the path of its innermost record (after the PDU number) and its piece kind
// in that record; the untagged choice d has the record of its alternative y (2) inside. Worked out by hand from the octets above.
struct octet_row {
    uint32_t from, to;
    const char* path;
    uint32_t kind;
};
const octet_row rows[] = {
    {0, 0, "", TAG}, {1, 1, "", LENGTH},
    {2, 2, ".1", TAG}, {3, 3, ".1", LENGTH}, {4, 4, ".1", TAG}, {5, 5, ".1", LENGTH}, {6, 6, ".1", CONTENTS},
    {7, 8, ".1", EOC},
    {9, 9, ".2", TAG}, {10, 10, ".2", LENGTH}, {11, 11, ".2", TAG}, {12, 12, ".2", LENGTH}, {13, 13, ".2", CONTENTS},
    {14, 14, ".2", TAG}, {15, 15, ".2", LENGTH}, {16, 16, ".2", CONTENTS}, {17, 18, ".2", EOC},
    {19, 19, ".3", TAG}, {20, 20, ".3", LENGTH},
    {21, 21, ".3.1", TAG}, {22, 22, ".3.1", LENGTH}, {23, 23, ".3.1", CONTENTS},
    {24, 24, ".3.2", TAG}, {25, 25, ".3.2", LENGTH}, {26, 26, ".3.2", CONTENTS},
    {27, 27, ".4.2", TAG}, {28, 28, ".4.2", LENGTH}, {29, 29, ".4.2", CONTENTS},
    {30, 31, "", EOC},
};

class BerPositionIndex : public ::testing::Test {
protected:
    ber_structures module{read_values_module("ber_positions.asn"), "-ber -debug -norelaySafe"};
    std::vector<unsigned char> octets = hex_octets(rec_hex);
    void* value = nullptr;
    VyrPositionRecord* root = nullptr;
    int32_t pdu = 0;

    void SetUp() override {
        ASSERT_TRUE(module.ready()) << module.messages();
        pdu = module.pdu("Rec");
        VyrBuf input{int32_t(octets.size()), octets.data()};
        ASSERT_EQ(vyrDecodeWithPositions(module.world(), &pdu, &input, &value, &root), 0)
            << vyrGetErrorMsg(module.world());
        ASSERT_NE(root, nullptr);
    }
    void TearDown() override {
        if (root)
            vyrFreePDUWithPositions(module.world(), pdu, value, root);
    }
    std::string full(const char* tail) const { return std::to_string(pdu) + tail; }
};

TEST_F(BerPositionIndex, EveryOctetFindsItsInnermostRecordAndPiece) {
    VyrGlobal* world = module.world();
    EXPECT_EQ(root->length, 32u);
    for (const octet_row& row : rows) {
        for (uint32_t at = row.from; at <= row.to; ++at) {
            uint32_t byte = at, bit = 0, end_byte = 0, end_bit = 0;
            VyrPositionRecord* found = nullptr;
            char* path = nullptr;
            ASSERT_EQ(vyrPositionFindAtOffset(world, root, &found, &byte, &bit, &end_byte, &end_bit, &path), 0);
            ASSERT_NE(found, nullptr) << "octet " << at;
            ASSERT_NE(path, nullptr);
            EXPECT_EQ(std::string(path), full(row.path)) << "octet " << at;
            vyrFreeMemory(world, path);
            uint32_t piece_byte = at, piece_bit = 0;
            EXPECT_EQ(vyrPositionPartKind(world, found, &piece_byte, &piece_bit, nullptr, nullptr), row.kind)
                << "octet " << at;
        }
    }
}

TEST_F(BerPositionIndex, PathsLeadToRecordsWithTheirExtents) {
    VyrGlobal* world = module.world();
    struct { const char* path; uint32_t start, end; } cases[] = {
        {"", 0, 32}, {".1", 2, 9}, {".2", 9, 19}, {".3", 19, 27}, {".3.2", 24, 27}, {".4", 27, 30}, {".4.2", 27, 30},
    };
    for (const auto& c : cases) {
        VyrPositionRecord* found = nullptr;
        uint32_t start = 99, bit = 99;
        ASSERT_EQ(vyrPositionFindByPath(world, full(c.path).c_str(), root, &found, &start, &bit), 0) << c.path;
        EXPECT_EQ(start, c.start) << c.path;
        uint32_t end = 0;
        EXPECT_EQ(vyrPositionExtent(world, found, nullptr, nullptr, &end, nullptr), 0);
        EXPECT_EQ(end, c.end) << c.path;
        char* text = nullptr;
        ASSERT_EQ(vyrPositionPathText(world, found, &text), 0);
        EXPECT_EQ(std::string(text), full(c.path));
        vyrFreeMemory(world, text);
    }
}

} // namespace
