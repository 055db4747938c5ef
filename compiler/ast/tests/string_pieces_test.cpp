// Tests of character-string values in pieces.
#include <cstring>
#include <string>
#include <vector>

#include "compiler/basic/heap.h"
#include "compiler/ast/string_pieces.h"
#include "records_fixture.h"

namespace {

using StringPiecesTest = RecordsTest;

struct Piece {
    std::string bytes;
    bool utf8;
};

// A chain of piece cells holding the pieces in order; the first cell's single-character
// flag as given.
string_pieces* chain(const std::vector<Piece>& pieces, bool single_char = false) {
    string_pieces* first = nullptr;
    string_pieces** link = &first;
    for (const Piece& p : pieces) {
        auto* cell = new_record<string_pieces>();
        cell->piece = new_string_piece(p.bytes.data(), p.bytes.size());
        cell->utf8 = p.utf8;
        *link = cell;
        link = &cell->next;
    }
    if (first) first->single_char = single_char;
    return first;
}

TEST_F(StringPiecesTest, CstringValueHoldsOnePieceWithItsTerminator) {
    string_value* v = make_cstring_value("hello");
    EXPECT_EQ(v->kind, STRING_VALUE_PIECES);
    string_pieces* cell = v->first.pieces;
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->next, nullptr);
    EXPECT_EQ(cell->single_char, 0);
    EXPECT_EQ(cell->utf8, 0);
    EXPECT_EQ(cell->piece->length, 6);
    EXPECT_EQ(std::memcmp(piece_bytes(cell->piece), "hello", 6), 0);
}

TEST_F(StringPiecesTest, LengthInBytesAndInCharacters) {
    struct Case {
        const char* label;
        std::vector<Piece> pieces;
        bool single_char;
        size_t bytes, characters;
    } cases[] = {
        {"plain", {{"abc", false}}, false, 3, 3},
        {"two-byte character in UTF-8", {{"\xC3\xA9", true}}, false, 2, 1},
        {"the same bytes not marked UTF-8", {{"\xC3\xA9", false}}, false, 2, 2},
        {"four-byte character in UTF-8", {{"\xF0\x9F\x98\x80", true}}, false, 4, 1},
        {"plain and UTF-8 pieces", {{"ab", false}, {"\xE2\x82\xACx", true}}, false, 6, 4},
        {"a cell standing for one character", {{"abc", false}, {"de", false}}, true, 5, 1},
        {"empty piece", {{"", false}}, false, 0, 0},
        {"no piece", {}, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        string_pieces* first = chain(c.pieces, c.single_char);
        EXPECT_EQ(string_pieces_length(first, false), c.bytes);
        EXPECT_EQ(string_pieces_bytes(first), c.bytes);
        EXPECT_EQ(string_pieces_length(first, true), c.characters);
    }
}

TEST_F(StringPiecesTest, PieceWithoutAValidLengthCountsNothing) {
    string_pieces* first = chain({{"abc", false}, {"def", false}});
    first->next->piece->length = 0;
    EXPECT_EQ(string_pieces_bytes(first), 3u);
    first->next->piece->length = -5;
    EXPECT_EQ(string_pieces_bytes(first), 3u);
    int allocated = -1;
    EXPECT_STREQ(join_string_pieces(first, &allocated), "abc");
    EXPECT_EQ(allocated, 1);
}

TEST_F(StringPiecesTest, JoiningOnePieceReturnsItWithoutCopying) {
    string_pieces* first = chain({{"single", false}});
    int allocated = -1;
    char* text = join_string_pieces(first, &allocated);
    EXPECT_EQ(text, piece_bytes(first->piece));
    EXPECT_EQ(allocated, 0);
}

TEST_F(StringPiecesTest, JoiningSeveralPiecesMakesANewText) {
    string_pieces* first = chain({{"Hello, ", false}, {"", false}, {"world", true}});
    int allocated = -1;
    char* text = join_string_pieces(first, &allocated);
    EXPECT_STREQ(text, "Hello, world");
    EXPECT_EQ(allocated, 1);
    EXPECT_NE(text, piece_bytes(first->piece));

    allocated = -1;
    EXPECT_STREQ(join_string_pieces(nullptr, &allocated), "");
    EXPECT_EQ(allocated, 1);
}

} // namespace
