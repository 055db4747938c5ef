// The built-in alphabets of NumericString, PrintableString, IA5String and VisibleString as sets
// of 256 bits (bit c % 64 of word c / 64: octet c permitted), made at compile time, for the
// walks that test a string's characters in place: the checker's frame-free walk and the codecs
// that test the characters as they read or write them.
#pragma once

#include <cstdint>

#include "runtime/core/control_table.h"

struct builtin_alphabet_bits {
    uint64_t word[4] = {0, 0, 0, 0};
    // An alphabet that is one run of codes, first to first + span (else span is 0xFF), which a
    // subtraction and a comparison test.
    uint8_t first = 0;
    uint8_t span = 0xFF;
    constexpr builtin_alphabet_bits(const char* characters, int run_first, int run_last) {
        for (const char* c = characters; c && *c; ++c)
            word[uint8_t(*c) >> 6] |= uint64_t(1) << (uint8_t(*c) & 63);
        for (int c = run_first; c <= run_last; ++c)
            word[c >> 6] |= uint64_t(1) << (c & 63);
        if (!characters) {
            first = uint8_t(run_first);
            span = uint8_t(run_last - run_first);
        }
    }
    // Whether octet `c` is a character of the alphabet.
    constexpr bool holds(uint8_t c) const { return (word[c >> 6] >> (c & 63)) & 1; }
    // Whether each of the `length` octets at `text` is a character of the alphabet.
    bool holds_all(const unsigned char* text, uint64_t length) const {
        if (span != 0xFF) {
            // Without a branch per octet, so that the loop may take several octets a step.
            unsigned outside = 0;
            for (uint64_t i = 0; i < length; ++i)
                outside |= unsigned(uint8_t(text[i] - first) > span);
            return outside == 0;
        }
        for (uint64_t i = 0; i < length; ++i)
            if (!holds(text[i]))
                return false;
        return true;
    }
};

inline constexpr builtin_alphabet_bits NUMERIC_ALPHABET_BITS{" 0123456789", 1, 0};
inline constexpr builtin_alphabet_bits PRINTABLE_ALPHABET_BITS{
    " '()+,-./0123456789:=?ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 1, 0};
inline constexpr builtin_alphabet_bits IA5_ALPHABET_BITS{nullptr, 0, 127};
inline constexpr builtin_alphabet_bits VISIBLE_ALPHABET_BITS{nullptr, 32, 126};

// The built-in alphabet of a type by its universal tag (18 NumericString, 19 PrintableString,
// 22 IA5String, 26 VisibleString); null for a type without one.
inline const builtin_alphabet_bits* builtin_alphabet_of(const ct_type_entry* type) {
    switch (type->kind_datum) {
    case 18: return &NUMERIC_ALPHABET_BITS;
    case 19: return &PRINTABLE_ALPHABET_BITS;
    case 22: return &IA5_ALPHABET_BITS;
    case 26: return &VISIBLE_ALPHABET_BITS;
    default: return nullptr;
    }
}

// Whether the whole check of a value of the character string `type` is the test of its
// characters against its built-in alphabet: a string kind held in place or through a pointer
// (not as marked objects) of a type with a built-in alphabet that the checker tests, without a
// constraint list or relation flags. The characters tested are the stored contents (a padded
// string's without its trailing spaces, which every such alphabet holds).
inline bool text_checked_by_alphabet_alone(const ct_type_entry* type) {
    constexpr uint16_t other_checks =
        TF_CONSTRAINT_RUN | TF_RELATION_SCOPE | TF_RELATION_LEVEL | TF_NO_BUILTIN_ALPHABET | TF_MARKED_OBJECTS;
    return type->kind >= K_CHAR_STRING_PADDED && type->kind <= K_CHAR_STRING_POINTER &&
           !(type->type_flags & other_checks) && builtin_alphabet_of(type) != nullptr;
}
