// Permitted alphabets in the control table: the range tree worked out by hand word for
// word (with and without index words) and read back with the run-time's readers, the
// records of permitted-alphabet constraint entries (ckind 5, 22, 25) and the aux form with
// its character and index tables.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "compiler/ast/tests/records_fixture.h"
#include "compiler/ast/type_info.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/range_list.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/generated_model_allocators.h"
#include "compiler/check/permitted_alphabets.h"
#include "compiler/outputs/ctable_values_internal.h"
#include "runtime/core/permitted_alphabet.h"

namespace {

using words_t = std::vector<uint32_t>;

// A list of ranges, each {low, high}.
range_list* ranges(std::initializer_list<std::pair<uint32_t, uint32_t>> cells) {
    range_list* head = nullptr;
    range_list** tail = &head;
    for (const auto& c : cells) {
        *tail = range_new(c.first, c.second);
        tail = &(*tail)->next;
    }
    return head;
}

class AlphabetTest : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        ctable_state_clear();
    }
    static gen_type* string_type(int32_t kind, range_list* alphabet) {
        gen_type* t = gen_type_new(type_info_new(0, 0));
        t->kind = kind;
        t->order = 0;
        if (alphabet != nullptr) {
            t->info->alphabet = new_record<permitted_alphabet>();
            t->info->alphabet->full = alphabet;
        }
        return t;
    }
    static words_t tree_words(const void* table) {
        const uint32_t* w = static_cast<const uint32_t*>(table);
        return words_t(w, w + (w[0] & PALPHA_WORD_COUNT_MASK) + 1);
    }
};

// FROM ("A".."Z" | "a" | "c" | "e"): a range node of 26 characters and a list node of three.
// The right side (3) is lighter than the left (0) plus the root (26) after a rotation would
// make it, so the range stays the root with the list as its right child.
TEST_F(AlphabetTest, RangeTreeOfALettersAlphabet) {
    range_list* letters = ranges({{'A', 'Z'}, {'a', 'a'}, {'c', 'c'}, {'e', 'e'}});
    EXPECT_EQ(alphabet_range_tree(letters, false),
              (words_t{0x80000007, 0x40000003, 'A', 'Z', 0x98000000, 'a', 'c', 'e'}));
    EXPECT_EQ(alphabet_range_tree(letters, true),
              (words_t{9, 0, 0x40000004, 'A', 'Z', 26, 0x98000000, 'a', 'c', 'e'}));
}

// "0".."9", eleven single letters a c e ... u (a list of nine and a list of two) and
// U+4E00..U+4E0F. Balancing by weight (10, 9, 2, 16): two left rotations at the root make
// the list {s, u} the root (19 against 16); in its left subtree {0-9 <- list of nine} a
// right rotation leaves the range on top with the list as its right child.
TEST_F(AlphabetTest, RangeTreeBalancedByWeight) {
    range_list* alphabet = ranges({{'0', '9'}, {'a', 'a'}, {'c', 'c'}, {'e', 'e'}, {'g', 'g'}, {'i', 'i'},
                                   {'k', 'k'}, {'m', 'm'}, {'o', 'o'}, {'q', 'q'}, {'s', 's'}, {'u', 'u'},
                                   {0x4E00, 0x4E0F}});
    EXPECT_EQ(alphabet_range_tree(alphabet, false),
              (words_t{0x80000013, 0x92000010, 's', 'u', 0x40000003, '0', '9', 0xC8000000, 'a', 'c', 'e', 'g', 'i',
                     'k', 'm', 'o', 'q', 0x40000000, 0x4E00, 0x4E0F}));
    words_t indexed = alphabet_range_tree(alphabet, true);
    EXPECT_EQ(indexed, (words_t{23, 19, 0x92000013, 's', 'u', 0, 0x40000004, '0', '9', 10, 0xC8000000, 'a', 'c', 'e',
                              'g', 'i', 'k', 'm', 'o', 'q', 21, 0x40000000, 0x4E00, 0x4E0F}));
    // The run-time's readers find every character at its position.
    EXPECT_EQ(palpha_char_count(indexed.data()), 37u);
    EXPECT_EQ(palpha_index_of(indexed.data(), 'e'), 12);
    EXPECT_EQ(palpha_index_of(indexed.data(), 'u'), 20);
    EXPECT_EQ(palpha_index_of(indexed.data(), 0x4E0F), 36);
    EXPECT_EQ(palpha_index_of(indexed.data(), 'b'), -1);
    EXPECT_EQ(palpha_char_at(indexed.data(), 21), 0x4E00u);
    words_t plain = alphabet_range_tree(alphabet, false);
    EXPECT_TRUE(palpha_contains(plain.data(), 'q'));
    EXPECT_FALSE(palpha_contains(plain.data(), 'r'));
    EXPECT_EQ(palpha_char_count(plain.data()), 37u);
}

TEST_F(AlphabetTest, RangeTreeEdges) {
    // No characters: an empty table.
    EXPECT_EQ(alphabet_range_tree(nullptr, false), (words_t{0x80000000}));
    EXPECT_EQ(alphabet_range_tree(nullptr, true), (words_t{0}));
    // One character.
    EXPECT_EQ(alphabet_range_tree(ranges({{'x', 'x'}}), true), (words_t{3, 0, 0x08000000, 'x'}));
    // Overlapping and touching ranges merge before the tree is cut: one range.
    EXPECT_EQ(alphabet_range_tree(ranges({{'d', 'f'}, {'a', 'c'}, {'e', 'h'}}), false),
              (words_t{0x80000003, 0x40000000, 'a', 'h'}));
}

TEST_F(AlphabetTest, ConstraintEntryRecords) {
    // IA5String FROM ("a" | "c" | "e"): {u16 count; the characters' low octets}.
    uint8_t ckind = 0;
    const uint8_t* narrow = static_cast<const uint8_t*>(pointer_slot_get(
        encode_alphabet_record(string_type(GK_CHAR_STRING_UNBOUNDED, nullptr), ranges({{'a', 'a'}, {'c', 'c'}, {'e', 'e'}}),
                               &ckind)));
    EXPECT_EQ(ckind, CK_ALPHABET_ROW);
    EXPECT_EQ(std::vector<uint8_t>(narrow, narrow + 5), (std::vector<uint8_t>{3, 0, 'a', 'c', 'e'}));

    // BMPString FROM (U+4E00..U+4E02): {row 0x4E, count 3, the low octets 00 01 02}.
    const ct_alphabet_row* wide = static_cast<const ct_alphabet_row*>(pointer_slot_get(
        encode_alphabet_record(string_type(GK_BMP_STRING, nullptr), ranges({{0x4E00, 0x4E02}}), &ckind)));
    EXPECT_EQ(ckind, CK_ALPHABET_WIDE_ROW);
    EXPECT_EQ(wide->row, 0x4Eu);
    EXPECT_EQ(wide->count, 3u);
    EXPECT_EQ(std::vector<uint8_t>(wide->characters, wide->characters + 3), (std::vector<uint8_t>{0, 1, 2}));

    // Characters in two rows: the range tree (no index words without PER).
    const void* tree = pointer_slot_get(
        encode_alphabet_record(string_type(GK_UNIVERSAL_STRING, nullptr), ranges({{'a', 'a'}, {0x100, 0x100}}), &ckind));
    EXPECT_EQ(ckind, CK_ALPHABET_RANGES);
    EXPECT_EQ(tree_words(tree), (words_t{0x80000003, 0x90000000, 'a', 0x100}));
}

// The three aux words that the slot's block holds.
const ct_aux_word* aux_words(int32_t slot) {
    return static_cast<const ct_aux_word*>(pointer_slot_get(slot));
}

TEST_F(AlphabetTest, AuxFormInOneRow) {
    // IA5String FROM ("a" | "c" | "e"): 3, the characters, 129 index octets.
    int32_t slot = encode_alphabet_aux(string_type(GK_CHAR_STRING_UNBOUNDED, ranges({{'a', 'a'}, {'c', 'c'}, {'e', 'e'}})));
    ASSERT_GE(slot, 0);
    const ct_aux_word* words = aux_words(slot);
    EXPECT_EQ(words[0], 3u);
    const uint8_t* characters = reinterpret_cast<const uint8_t*>(words[1]);
    EXPECT_EQ(std::vector<uint8_t>(characters, characters + 3), (std::vector<uint8_t>{'a', 'c', 'e'}));
    const uint8_t* indexes = reinterpret_cast<const uint8_t*>(words[2]);
    std::vector<uint8_t> expected(129, 0xFF);
    expected['a'] = 0;
    expected['c'] = 1;
    expected['e'] = 2;
    EXPECT_EQ(std::vector<uint8_t>(indexes, indexes + 129), expected);

    // BMPString FROM (U+4E41 | U+4E43): the index block begins with the row number and
    // holds 257 index octets.
    const ct_aux_word* wide =
        aux_words(encode_alphabet_aux(string_type(GK_BMP_STRING, ranges({{0x4E41, 0x4E41}, {0x4E43, 0x4E43}}))));
    EXPECT_EQ(wide[0], 2u);
    const uint8_t* block = reinterpret_cast<const uint8_t*>(wide[2]);
    EXPECT_EQ(std::vector<uint8_t>(block, block + 4), (std::vector<uint8_t>{0x4E, 0, 0, 0}));
    std::vector<uint8_t> wide_indexes(257, 0xFF);
    wide_indexes[0x41] = 0;
    wide_indexes[0x43] = 1;
    EXPECT_EQ(std::vector<uint8_t>(block + 4, block + 4 + 257), wide_indexes);

    // No alphabet: no slot.
    EXPECT_EQ(encode_alphabet_aux(string_type(GK_CHAR_STRING_UNBOUNDED, nullptr)), -1);
}

TEST_F(AlphabetTest, AuxFormAcrossRowsIsTheIndexedRangeTree) {
    set_flag(flag::per, true);
    const ct_aux_word* words = aux_words(encode_alphabet_aux(string_type(GK_UNIVERSAL_STRING, ranges({{'a', 'a'}, {0x100, 0x100}}))));
    EXPECT_EQ(words[0], 0x1000u);
    EXPECT_EQ(tree_words(reinterpret_cast<const void*>(words[1])), (words_t{4, 0, 0x90000000, 'a', 0x100}));
    EXPECT_EQ(words[2], 0u);
}

} // namespace
