// The value-notation parsers of the segment-list kinds (strings, octets, bits and ANY kept as
// chains of pieces), which the compiler does not lay out for these modules: type entries are
// written by hand as the layout rules give them, over the run-time's built-in table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/table_access.h"
#include "runtime/core/value_layout.h"
#include "runtime/notation/simple_value_parsers.h"
#include "runtime/notation/tests/failing_memory.h"
#include "runtime/values/tests/api_world.h"
#include "runtime/values/value_representation.h"

namespace {

// A segment-list type: links of 8 octets each, a 4-octet length after them, data at `offset`.
ct_type_entry segment_type(uint32_t kind, uint16_t data_offset, uint32_t datum = 22) {
    ct_type_entry t{};
    t.kind = kind;
    t.c_size = 8;
    t.aux_word = 4;
    t.optional_count = data_offset;
    t.kind_datum = datum;
    t.upper_bound = 0xFFFFFFFFu;
    return t;
}

// One piece as the layout reads it: its length and its octets.
struct Piece {
    uint64_t length;
    std::string data;
    bool operator==(const Piece& o) const { return length == o.length && data == o.data; }
};
std::ostream& operator<<(std::ostream& out, const Piece& p) { return out << p.length << ":" << p.data; }

// The pieces of a chain; `octets_of` gives a piece's octet count from its length.
std::vector<Piece> pieces(const ct_type_entry& type, void* cell, bool bits = false) {
    std::vector<Piece> out;
    void* previous = nullptr;
    for (void* node = load_pointer(cell); node; node = list_node_next(node)) {
        if (segment_kind(type.kind)->doubly_linked) {
            EXPECT_EQ(list_node_previous(node), previous);
        }
        uint64_t length = segment_piece_length(&type, node);
        const unsigned char* data = segment_piece_data(&type, node);
        uint64_t octets = bits ? (length + 7) / 8 : length;
        if (length == 0) {
            if (segment_kind(type.kind)->data_by_pointer) {
                EXPECT_EQ(data, nullptr);
            }
        }
        out.push_back({length, data && octets ? std::string(reinterpret_cast<const char*>(data), octets) : ""});
        previous = node;
    }
    return out;
}

class SegmentParsers : public ::testing::Test {
protected:
    // Parses through the dispatch; the chain is kept for the checks and freed at the end.
    int32_t parse(const ct_type_entry& type, const char* text, int32_t segment_size) {
        w->values.segmentSize = segment_size;
        void* value = reinterpret_cast<void*>(1);
        int32_t rc = vn_text_to_value(w.get(), &type, text, &value);
        if (rc == 0) {
            EXPECT_NE(value, nullptr);
            kept.push_back({type, value});
            last = value;
        } else {
            EXPECT_EQ(value, nullptr);
        }
        return rc;
    }
    void TearDown() override {
        for (auto& [type, value] : kept)
            vn_release_value(w.get(), &type, value);
    }

    ApiWorld w;
    void* last = nullptr;
    std::vector<std::pair<ct_type_entry, void*>> kept;   // the type entries are copies
};

TEST_F(SegmentParsers, StringsAreCutIntoPiecesOfTheSegmentSize) {
    const ct_type_entry by_pointer = segment_type(K_CHAR_STRING_LINKED_POINTER, 16);
    ASSERT_EQ(parse(by_pointer, "abcdefghij", 4), 0);
    EXPECT_EQ(pieces(by_pointer, last), (std::vector<Piece>{{4, "abcd"}, {4, "efgh"}, {2, "ij"}}));
    const ct_type_entry doubly_inline = segment_type(K_CHAR_STRING_DLINKED_INLINE, 20);
    ASSERT_EQ(parse(doubly_inline, "\"ab\"\"cdef\"", 4), 0);
    EXPECT_EQ(pieces(doubly_inline, last), (std::vector<Piece>{{4, "ab\"c"}, {3, "def"}}));
    const ct_type_entry nul_terminated = segment_type(K_CHAR_STRING_LINKED_NULLTERM, 8);
    ASSERT_EQ(parse(nul_terminated, "abcdefg", 0), 0);
    EXPECT_EQ(pieces(nul_terminated, last), (std::vector<Piece>{{7, "abcdefg"}}));
    const ct_type_entry utf8 = segment_type(K_CHAR_STRING_LINKED_POINTER, 16, 12);
    // A character is never cut: "a", "é" (2 octets), "b" with pieces of 2 octets.
    ASSERT_EQ(parse(utf8, "a\xC3\xA9" "b", 2), 0);
    EXPECT_EQ(pieces(utf8, last), (std::vector<Piece>{{1, "a"}, {2, "\xC3\xA9"}, {1, "b"}}));
}

TEST_F(SegmentParsers, ListItemsAreOwnPieces) {
    const ct_type_entry by_pointer = segment_type(K_CHAR_STRING_DLINKED_POINTER, 24);
    ASSERT_EQ(parse(by_pointer, "{\"abcdef\", {4, 1}, \"\"}", 2), 0);
    EXPECT_EQ(pieces(by_pointer, last), (std::vector<Piece>{{6, "abcdef"}, {1, "A"}, {0, ""}}));
    // The whole list is validated before any piece is built.
    EXPECT_EQ(parse(by_pointer, "{\"ab\", {9, 9}}", 2), VN_INVALID_LIST);
    EXPECT_EQ(parse(by_pointer, "{\"ab\", nobody}", 2), VN_INVALID_LIST);
    EXPECT_EQ(parse(by_pointer, "{\"ab\"", 2), VN_INVALID_LIST);
    w->valueApi.optionBits |= VN_IN_STRUCTURE;
    EXPECT_EQ(parse(by_pointer, "abc", 2), VN_BAD_STRING);
}

TEST_F(SegmentParsers, IriTypesHeldAsSegmentsAreNotSupported) {
    const ct_type_entry iri = segment_type(K_CHAR_STRING_LINKED_POINTER, 16, 35);
    EXPECT_EQ(parse(iri, "\"/a\"", 2), VN_UNSUPPORTED);
}

TEST_F(SegmentParsers, OctetsBitsAndAnyPieces) {
    const ct_type_entry octets = segment_type(K_OCTET_STRING_LINKED_POINTER, 16);
    ASSERT_EQ(parse(octets, "'0102030405'H", 2), 0);
    EXPECT_EQ(pieces(octets, last), (std::vector<Piece>{{2, "\x01\x02"}, {2, "\x03\x04"}, {1, "\x05"}}));
    const ct_type_entry octets_doubly = segment_type(K_OCTET_STRING_DLINKED_INLINE, 20);
    ASSERT_EQ(parse(octets_doubly, "'0102'H", 0), 0);
    EXPECT_EQ(pieces(octets_doubly, last), (std::vector<Piece>{{2, "\x01\x02"}}));
    const ct_type_entry bits = segment_type(K_BIT_STRING_LINKED_INLINE, 12);
    ASSERT_EQ(parse(bits, "'1010101011'B", 1), 0);
    EXPECT_EQ(pieces(bits, last, true), (std::vector<Piece>{{8, "\xAA"}, {2, "\xC0"}}));
    ASSERT_EQ(parse(bits, "'ABC'H", 0), 0);
    EXPECT_EQ(pieces(bits, last, true), (std::vector<Piece>{{12, "\xAB\xC0"}}));
    EXPECT_EQ(parse(bits, "{a}", 1), VN_BAD_BITS);
    const ct_type_entry any = segment_type(K_ANY_LINKED, 16);
    ASSERT_EQ(parse(any, "'0A0B0C'H", 2), 0);
    EXPECT_EQ(pieces(any, last), (std::vector<Piece>{{2, "\x0A\x0B"}, {1, "\x0C"}}));
    EXPECT_EQ(parse(any, "'0101'B", 2), VN_BAD_ENCODED);
    EXPECT_EQ(parse(any, "'0A0B", 2), VN_BAD_ENCODED);
}

TEST_F(SegmentParsers, RunningOutOfMemoryGivesBackEveryPiece) {
    const ct_type_entry strings = segment_type(K_CHAR_STRING_DLINKED_POINTER, 24);
    const ct_type_entry octets = segment_type(K_OCTET_STRING_DLINKED_POINTER, 24);
    const ct_type_entry any = segment_type(K_ANY_DLINKED, 24);
    const std::pair<const ct_type_entry*, const char*> cases[] = {
        {&strings, "abcdefghij"}, {&strings, "{\"ab\", {4, 1}, \"cd\"}"}, {&octets, "'0102030405'H"},
        {&any, "'0102030405'H"},
    };
    w->values.segmentSize = 2;
    for (const auto& [type, text] : cases) {
        void* value = nullptr;
        int first_success = run_out_of_memory(w.get(), [&, type = type, text = text] {
            return vn_text_to_value(w.get(), type, text, &value);
        });
        EXPECT_GT(first_success, 3) << text;   // several pieces were built before the last failure
        if (first_success >= 0)
            vn_release_value(w.get(), type, value);
    }
}

} // namespace
