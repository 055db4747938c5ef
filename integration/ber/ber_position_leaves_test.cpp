// The leaves of a value decoded with positions (vyrPositionLeaves) over
// testdata/values/nested_lists.asn: lists inside lists in every storage form, a recursive CHOICE
// and a SET OF SEQUENCE. Each leaf comes with its path, the type and value it stands for and its
// extent; the expected rows are worked out by hand from the octets (X.690 8.9, 8.10, 8.12, 8.13).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "integration/ber/ber_structures_fixture.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/positions.h"
#include "runtime/notation/display_text.h"
#include "runtime/values/position_index.h"
#include "runtime/values/type_queries.h"

namespace {

// One leaf as the test sees it: its path after the PDU number, the API type code of its type,
// its display text and the octets it occupies (first and one past the last).
struct leaf_row {
    std::string path;
    uint32_t code;
    std::string text;
    uint32_t start, end;
    bool operator==(const leaf_row& o) const {
        return path == o.path && code == o.code && text == o.text && start == o.start && end == o.end;
    }
};

std::ostream& operator<<(std::ostream& out, const leaf_row& r) {
    return out << "{" << r.path << ", " << r.code << ", " << r.text << ", " << r.start << ".." << r.end << "}";
}

struct leaf_case {
    const char* type;
    const char* hex;
    std::vector<leaf_row> leaves;
};

class BerPositionLeaves : public ::testing::Test {
protected:
    ber_structures module{read_values_module("nested_lists.asn"), "-ber -debug -norelaySafe -root"};

    // Decodes `hex` as `type` with positions and collects its leaves.
    std::vector<leaf_row> leaves(const char* type, const char* hex) {
        std::vector<leaf_row> rows;
        VyrGlobal* world = module.world();
        int32_t pdu = module.pdu(type);
        EXPECT_NE(pdu, 0) << type;
        std::vector<unsigned char> octets = hex_octets(hex);
        VyrBuf input{int32_t(octets.size()), octets.data()};
        void* value = nullptr;
        VyrPositionRecord* root = nullptr;
        EXPECT_EQ(vyrDecodeWithPositions(world, &pdu, &input, &value, &root), 0) << vyrGetErrorMsg(world);
        if (!root)
            return rows;
        struct sink {
            std::vector<leaf_row>* rows;
            std::string prefix;
        } s{&rows, std::to_string(pdu)};
        auto visit = [](VyrGlobal* w, const VyrPositionLeaf* leaf, void* user) {
            auto* out = static_cast<sink*>(user);
            leaf_row row{};
            char* path = nullptr;
            vyrPositionPathText(w, leaf->record, &path);
            row.path = path ? path : "?";
            if (row.path.compare(0, out->prefix.size(), out->prefix) == 0)
                row.path.erase(0, out->prefix.size());
            if (path)
                vyrFreeMemory(w, path);
            row.code = leaf->type ? vyrIaGetAsn1Type(w, leaf->type) : 0;
            if (leaf->type && leaf->value) {
                if (char* text = vyrIaValueToDisplay(w, leaf->type, leaf->value)) {
                    row.text = text;
                    vyrIaFreeText(w, text);
                }
            }
            vyrPositionExtent(w, leaf->record, &row.start, nullptr, &row.end, nullptr);
            out->rows->push_back(row);
        };
        EXPECT_EQ(vyrPositionLeaves(world, root, module.type_named(type), value, visit, &s), 0);
        vyrFreePDUWithPositions(world, pdu, value, root);
        return rows;
    }
};

TEST_F(BerPositionLeaves, EveryLeafHoldsItsOwnTypeAndValue) {
    ASSERT_TRUE(module.ready()) << module.messages();
    constexpr uint32_t I = IA_INTEGER;
    // Grid { {1, 2}, {3} }: 30 0D | 30 06 02 01 01 02 01 02 | 30 03 02 01 03. The elements of
    // the inner lists are leaves below their own list, not below the outer one.
    const char* grid = "30 0D 30 06 02 01 01 02 01 02 30 03 02 01 03";
    const std::vector<leaf_row> grid_leaves = {
        {".1.1", I, "1", 4, 7}, {".1.2", I, "2", 7, 10}, {".2.1", I, "3", 12, 15}};
    const leaf_case cases[] = {
        {"Grid", grid, grid_leaves},
        // The same octets in a pointer array of doubly linked lists.
        {"Arrays", grid, grid_leaves},
        // Grid { {7} }: the leaf is 1.1, value 7 (not a read of the list's own storage).
        {"Grid", "30 05 30 03 02 01 07", {{".1.1", I, "7", 4, 7}}},
        // Tree node : { leaf : 4, node : { leaf : 5 } }: A1 0A | 80 01 04 | A1 05 | 80 01 05 ...
        // node is [1], leaf [0]; the element CHOICE is untagged inside the SEQUENCE OF.
        {"Tree", "A1 08 80 01 04 A1 03 80 01 05", {{".2.1.1", I, "4", 2, 5}, {".2.2.2.1.1", I, "5", 7, 10}}},
        // Nest inner : inner : leaf : 1.
        {"Nest", "A1 05 A1 03 80 01 01", {{".2.2.1", I, "1", 4, 7}}},
        // Name { { { type {1 2 3 4}, value "abc" } } }: 30 0E 31 0C 30 0A 80 03 2A 03 04 81 03 61 62 63.
        {"Name", "30 0E 31 0C 30 0A 80 03 2A 03 04 81 03 61 62 63",
         {{".1.1.1", IA_OBJECT_IDENTIFIER, "{ 1 2 3 4 }", 6, 11}, {".1.1.2", IA_UTF8_STRING, "\"abc\"", 11, 16}}},
    };
    for (const leaf_case& c : cases)
        EXPECT_EQ(leaves(c.type, c.hex), c.leaves) << c.type << " " << c.hex;
}

} // namespace

namespace {

// A length that claims 2^31-1 octets where 3 follow is refused with the decoder's own message
// while positions are recorded; the record's length is worked out without a signed overflow
// (which the sanitizer build reports).
TEST(BerPositionsForgedLength, ClaimedLengthBeyondTheDataIsRefused) {
    ber_structures module("Forged DEFINITIONS ::= BEGIN Blob ::= OCTET STRING Rec ::= SEQUENCE { b Blob } END",
                          "-ber -debug -root");
    ASSERT_TRUE(module.ready()) << module.messages();
    const struct {
        const char* type;
        const char* hex;
    } cases[] = {
        {"Blob", "04 84 7F FF FF FF 61 62 63"},
        {"Blob", "04 84 FF FF FF FF 61 62 63"},
        {"Rec", "30 84 7F FF FF FF 04 01 61"},
        {"Rec", "30 05 04 84 7F FF FF FF"},
    };
    for (const auto& c : cases) {
        VyrGlobal* world = module.world();
        int32_t pdu = module.pdu(c.type);
        std::vector<unsigned char> octets = hex_octets(c.hex);
        VyrBuf input{int32_t(octets.size()), octets.data()};
        void* value = nullptr;
        VyrPositionRecord* root = nullptr;
        EXPECT_NE(vyrDecodeWithPositions(world, &pdu, &input, &value, &root), 0) << c.hex;
        const char* message = vyrGetErrorMsg(world);
        EXPECT_NE(message, nullptr) << c.hex;
        if (message) {
            EXPECT_NE(std::string(message), "") << c.hex;
        }
        if (value || root)
            vyrFreePDUWithPositions(world, pdu, value, root);
    }
}

} // namespace
