// The text of character-string values: a string-value record whose text is a chain of
// pieces (as the lexer reads a cstring, one piece per line or per 1024 characters), the
// same text decoded from UTF-8 into four-byte characters, a character list written with
// braces, a Quadruple or a Tuple; and the operations on piece chains.
#pragma once

#include <cstddef>
#include <cstdint>

// A counted text: a 32-bit length (the bytes including a terminating 0), then the bytes.
// The lexer makes bit and hex strings the same way.
struct string_piece {
    int32_t length;
};
static_assert(sizeof(string_piece) == 4, "string_piece layout");

// The bytes of a piece (they follow its length word).
inline char* piece_bytes(string_piece* piece) {
    return reinterpret_cast<char*>(piece + 1);
}
inline const char* piece_bytes(const string_piece* piece) {
    return reinterpret_cast<const char*>(piece + 1);
}

// A new piece holding a copy of `count` bytes and a terminating 0.
string_piece* new_string_piece(const char* bytes, size_t count);

// A cell of a piece chain.
struct string_pieces {
    string_pieces* next;
    string_piece* piece;
    uint8_t single_char; // the cell stands for one character given as a reference,
                         // Quadruple or Tuple
    uint8_t utf8;        // the piece holds UTF-8 text
};
static_assert(sizeof(string_pieces) == 24, "string_pieces layout");

// Kinds of the items of a character list written with braces.
enum : uint8_t {
    STRING_ITEM_VALUE = 0, // a value node: a defined value, a decoded cstring, a Quadruple or a Tuple
    STRING_ITEM_TEXT = 1,  // the pieces (string_pieces) of a plain ASCII cstring
};

// A cell of a character list written with braces.
struct string_list_cell {
    string_list_cell* next;
    uint8_t kind; // STRING_ITEM_*
    void* item;
};
static_assert(sizeof(string_list_cell) == 24, "string_list_cell layout");

// One character of a decoded text or a Quadruple: the four bytes of its 32-bit code,
// most significant first (code = group * 2^24 + plane * 2^16 + row * 2^8 + cell).
struct string_char {
    uint8_t group;
    uint8_t plane;
    uint8_t row;
    uint8_t cell;
};
static_assert(sizeof(string_char) == 4, "string_char layout");

// A decoded text: a 32-bit count, then `count` characters.
struct string_chars {
    int32_t count;
};
static_assert(sizeof(string_chars) == 4, "string_chars layout");

// The characters of a decoded text (they follow its count).
inline string_char* string_chars_begin(string_chars* chars) {
    return reinterpret_cast<string_char*>(chars + 1);
}
inline const string_char* string_chars_begin(const string_chars* chars) {
    return reinterpret_cast<const string_char*>(chars + 1);
}

// Most characters a decoded text can hold: its block (count and characters) must stay
// within the 32-bit size of a pooled block.
constexpr uint32_t STRING_CHARS_MAX = (UINT32_MAX - sizeof(string_chars)) / sizeof(string_char);

// A decoded text of `count` zero characters (count at most STRING_CHARS_MAX and at most
// INT32_MAX; a larger count is the caller's fault and gives none).
string_chars* new_string_chars(uint32_t count);

// Kinds of string-value records.
enum : int32_t {
    STRING_VALUE_PIECES = 0, // plain text in pieces
    STRING_VALUE_CHARS = 1,  // decoded into four-byte characters
    STRING_VALUE_LIST = 2,   // a character list written with braces
    STRING_VALUE_QUADRUPLE = 3,
    STRING_VALUE_TUPLE = 4,
};

// Payload 1 of a character-string value.
struct string_value {
    int32_t kind;
    union {
        string_pieces* pieces;   // kind 0
        string_chars* chars;     // kind 1
        string_list_cell* items; // kind 2
        string_char quadruple;   // kind 3: group, plane, row, cell
        uint8_t tuple[2];        // kind 4: table column, table row
        void* word;
    } first;
};
static_assert(sizeof(string_value) == 16, "string_value layout");

// A string value of kind 0 with one piece holding the text and its terminator.
string_value* make_cstring_value(const char* text);

// The length of the text of a piece chain, without the terminators. In bytes: the sum
// of the pieces' bytes. In characters: 1 when the first cell stands for one character;
// otherwise the bytes of plain pieces plus, for UTF-8 pieces, the bytes that are not
// continuation bytes (below 0x80, or with bit 6 set).
size_t string_pieces_length(const string_pieces* first, bool in_characters);

// string_pieces_length in bytes.
size_t string_pieces_bytes(const string_pieces* first);

// The whole text of a piece chain. With one piece, the piece's own bytes, and
// *allocated is 0. Otherwise (also for no piece) a new pooled block holding all pieces
// in order and a terminating 0, and *allocated is 1: the caller frees it.
char* join_string_pieces(const string_pieces* first, int* allocated);
