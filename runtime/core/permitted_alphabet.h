// Lookups in a packed permitted alphabet: the range tree that the control-table builder writes
// for an alphabet whose characters span more than one 256-character row (constraint kind 25,
// and the aux table's alphabet of a PER string type). The PER codecs ask it for a character's
// index and for the character at an index; the constraint checks ask whether a character is
// in the alphabet; the value interface lists it for display.
//
// Format (an array of 32-bit words; the builder writes exactly this):
//
//   word 0     table header: bits 0-23 hold N, the number of tree words that follow;
//              bit 31 is set when the node records carry no index word (an alphabet written
//              without PER indexes); bits 24-30 are 0. An empty alphabet is N = 0.
//   words 1-N  the tree's nodes in pre-order: a node, then its left subtree (the characters
//              below the node's), then its right subtree (the characters above them).
//
//   A node record is, in order:
//     index    only when bit 31 of the table header is clear: the position in the alphabet
//              (from 0, in ascending character order) of the node's first character
//     header   bits 0-15: the distance in words from the start of this record (its index
//                word, or its header word when there is none) to the start of the record of
//                its right subtree; 0 when there is no right subtree
//              bit 25: a left subtree follows right after this record's data
//              bit 31 set: a list of n single characters, n from 2 to 15 in bits 27-30, with
//                n data words, the characters in ascending order
//              bit 31 clear, bit 30 set: a range, two data words, its first and its last
//                character (first < last)
//              bits 31 and 30 clear: one character, bits 27-29 hold 1, one data word
//              bits 16-24 and 26 are 0
//     data     the characters, as above
//
//   So a single character takes 3 words (2 without index words), a range 4 (3), a list of n
//   characters n + 2 (n + 1). Header values: one character 0x08000000, a range 0x40000000,
//   a list 0x80000000 | n << 27, each with bit 25 and the right distance added. The builder
//   groups characters that are not part of a range into lists of at most 9; the reader takes
//   lists of 2 to 15.
//
// Every reader checks each word it reads against N and follows only offsets that move
// forward, so a damaged table gives "not found" answers and never a read outside it.
#pragma once

#include <cstdint>

// The character that palpha_char_at gives for an index outside the alphabet.
constexpr uint32_t PALPHA_NO_CHARACTER = 0x10FFFD;
// The slot that the display list writes between the two ends of a range.
constexpr uint32_t PALPHA_RANGE_DOT = '.';

// Header word bits.
constexpr uint32_t PALPHA_NO_INDEXES = 0x80000000u;
constexpr uint32_t PALPHA_WORD_COUNT_MASK = 0x00FFFFFFu;
constexpr uint32_t PALPHA_LIST = 0x80000000u;
constexpr uint32_t PALPHA_RANGE = 0x40000000u;
constexpr uint32_t PALPHA_SINGLE = 0x08000000u;
constexpr uint32_t PALPHA_LEFT_FOLLOWS = 0x02000000u;
constexpr uint32_t PALPHA_RIGHT_MASK = 0x0000FFFFu;
constexpr int PALPHA_COUNT_SHIFT = 27;

// True when `character` is in the alphabet.
bool palpha_contains(const uint32_t* table, uint32_t character);
// The character's position in the alphabet, or -1 (also for a table without indexes).
int32_t palpha_index_of(const uint32_t* table, uint32_t character);
// The character at position `index`, or PALPHA_NO_CHARACTER.
uint32_t palpha_char_at(const uint32_t* table, uint32_t index);
// Stores the alphabet's largest character in *character; false for an empty or damaged table.
bool palpha_last_char(uint32_t* character, const uint32_t* table);
// The number of characters of the alphabet (0 for a damaged table).
uint32_t palpha_char_count(const uint32_t* table);

// The display list, in ascending order: a single character as one slot, a range as four
// slots (first, PALPHA_RANGE_DOT, PALPHA_RANGE_DOT, last), a list as one slot per character.
// palpha_list_size counts the slots; palpha_list writes at most `capacity` of them and
// returns the number written.
uint32_t palpha_list_size(const uint32_t* table);
uint32_t palpha_list(const uint32_t* table, uint32_t* slots, uint32_t capacity);
