// Character-string values made of pieces: making one, measuring a piece chain and
// joining it into one text; the block of a decoded text.
#include "compiler/ast/string_pieces.h"

#include <cstring>

#include "compiler/basic/heap.h"

string_piece* new_string_piece(const char* bytes, size_t count) {
    if (count > size_t(INT32_MAX) - sizeof(string_piece) - 1)
        count = size_t(INT32_MAX) - sizeof(string_piece) - 1;
    auto* piece = static_cast<string_piece*>(getmem(uint32_t(sizeof(string_piece) + count + 1)));
    piece->length = int32_t(count + 1);
    if (count) std::memcpy(piece_bytes(piece), bytes, count);
    piece_bytes(piece)[count] = '\0';
    return piece;
}

string_chars* new_string_chars(uint32_t count) {
    if (count > STRING_CHARS_MAX || count > uint32_t(INT32_MAX)) return nullptr;
    auto* chars =
        static_cast<string_chars*>(getmem(uint32_t(sizeof(string_chars) + count * sizeof(string_char))));
    chars->count = int32_t(count);
    return chars;
}

string_value* make_cstring_value(const char* text) {
    auto* cell = new_record<string_pieces>();
    cell->piece = new_string_piece(text, std::strlen(text));
    auto* value = new_record<string_value>();
    value->kind = STRING_VALUE_PIECES;
    value->first.pieces = cell;
    return value;
}

// The bytes of a piece without its terminator; a piece without a valid length has none.
static size_t piece_text_bytes(const string_piece* piece) {
    if (!piece || piece->length < 1) return 0;
    return size_t(piece->length) - 1;
}

size_t string_pieces_length(const string_pieces* first, bool in_characters) {
    if (in_characters && first && first->single_char) return 1;
    size_t total = 0;
    for (const string_pieces* cell = first; cell; cell = cell->next) {
        size_t bytes = piece_text_bytes(cell->piece);
        if (!in_characters || !cell->utf8) {
            total += bytes;
            continue;
        }
        const auto* p = reinterpret_cast<const unsigned char*>(piece_bytes(cell->piece));
        for (size_t i = 0; i < bytes; ++i)
            if (p[i] < 0x80 || (p[i] & 0x40)) ++total;
    }
    return total;
}

size_t string_pieces_bytes(const string_pieces* first) {
    return string_pieces_length(first, false);
}

char* join_string_pieces(const string_pieces* first, int* allocated) {
    if (first && !first->next && first->piece && first->piece->length >= 1) {
        if (allocated) *allocated = 0;
        return const_cast<char*>(piece_bytes(first->piece));
    }
    size_t total = string_pieces_bytes(first);
    if (total > UINT32_MAX - 1) total = UINT32_MAX - 1; // getmem refuses it with its own message
    char* text = static_cast<char*>(getmem(uint32_t(total + 1)));
    size_t at = 0;
    for (const string_pieces* cell = first; cell && at < total; cell = cell->next) {
        size_t bytes = piece_text_bytes(cell->piece);
        if (bytes > total - at) bytes = total - at;
        if (bytes) std::memcpy(text + at, piece_bytes(cell->piece), bytes);
        at += bytes;
    }
    text[at] = '\0';
    if (allocated) *allocated = 1;
    return text;
}
