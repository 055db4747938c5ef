// The fill-character readers of the constraint readers: a character that an initial value
// repeats is moved into the permitted alphabet of its type (the alphabet block of the type's
// aux words, or the permitted-alphabet entries of the constraint lists that apply).
#include <cstdint>
#include <cstring>

#include "runtime/core/permitted_alphabet.h"
#include "runtime/values/constraint_readers.h"

namespace {

// The alphabet block's size word: bit 0x1000 means a packed table follows.
constexpr uintptr_t ALPHABET_PACKED = 0x1000;
// Universal tag numbers of the string types whose whole alphabet counts as none.
constexpr uint32_t TAG_UTF8 = 12;

// One permitted alphabet as the readers see it: characters `base` + octets[i], or a packed set.
struct alphabet_view {
    const uint8_t* octets = nullptr;
    uint32_t count = 0;
    uint32_t base = 0;
    const uint32_t* packed = nullptr;
};

// True when the alphabet holds `ch`.
bool view_holds(const alphabet_view& a, uint32_t ch) {
    if (a.packed != nullptr) return palpha_contains(a.packed, ch);
    if (ch < a.base || ch - a.base > 0xFF) return false;
    for (uint32_t i = 0; i < a.count; ++i)
        if (a.octets[i] == ch - a.base) return true;
    return false;
}

// The character at position i of the alphabet, or PALPHA_NO_CHARACTER.
uint32_t view_char(const alphabet_view& a, uint32_t i) {
    if (a.packed != nullptr) return palpha_char_at(a.packed, i);
    return i < a.count ? a.base + a.octets[i] : PALPHA_NO_CHARACTER;
}

// Moves *ch into the alphabet: the first character, or the second when the first is a space.
void move_into(const alphabet_view& a, uint32_t* ch) {
    if (view_holds(a, *ch)) return;
    uint32_t first = view_char(a, 0);
    if (first == PALPHA_NO_CHARACTER) return;
    uint32_t second = view_char(a, 1);
    *ch = first == ' ' && second != PALPHA_NO_CHARACTER ? second : first;
}

// The size of the whole alphabet of a known-multiplier string type (by universal tag), or 0.
uint32_t whole_alphabet_size(uint32_t tag) {
    switch (tag) {
    case 22: return 128; // IA5String
    case 18: return 11;  // NumericString
    case 19: return 74;  // PrintableString
    case 26: return 95;  // VisibleString
    default: return 0;
    }
}

// True for the kinds of character strings, whose `first` aux word starts an alphabet block.
bool character_string_kind(uint32_t kind) {
    switch (kind) {
    case K_CHAR_STRING_PADDED:
    case K_CHAR_STRING_INLINE:
    case K_CHAR_STRING_NULLTERM:
    case K_CHAR_STRING_POINTER:
    case K_CHAR_STRING_LINKED_INLINE: case K_CHAR_STRING_LINKED_NULLTERM: case K_CHAR_STRING_LINKED_POINTER:
    case K_CHAR_STRING_DLINKED_INLINE:
    case K_CHAR_STRING_DLINKED_NULLTERM:
    case K_CHAR_STRING_DLINKED_POINTER:
    case K_BMP_STRING: case K_UNIVERSAL_STRING:
        return true;
    default:
        return false;
    }
}

// Reads the alphabet block at the type's `first` aux word into *a; false when there is none
// (also for a type that is no character string, whose `first` means something else).
bool type_alphabet(VyrGlobal* world, const ct_type_entry* type, alphabet_view* a) {
    const control_table* table = world != nullptr ? world->controlTable : nullptr;
    if (table == nullptr || table->aux_table == nullptr || type->first_index == 0 || !character_string_kind(type->kind))
        return false;
    const ct_aux_word* words = &table->aux_table[type->first_index];
    if (words[0] & ALPHABET_PACKED) {
        a->packed = reinterpret_cast<const uint32_t*>(words[1]);
        return a->packed != nullptr;
    }
    a->count = uint32_t(words[0]);
    a->octets = reinterpret_cast<const uint8_t*>(words[1]);
    // The index table of the wide types starts with the row of the alphabet's characters.
    if ((type->kind == K_BMP_STRING || type->kind == K_UNIVERSAL_STRING) && words[2] != 0) {
        uint32_t row;
        std::memcpy(&row, reinterpret_cast<const void*>(words[2]), 4);
        a->base = row << 8;
    }
    return a->octets != nullptr || a->count == 0;
}

// The row record of a wide permitted-alphabet entry, as the table builder writes it.
struct alphabet_row_record {
    uint32_t row;
    uint32_t count;
    const uint8_t* characters;
};

} // namespace

bool permitted_fill_char(VyrGlobal* world, const ct_type_entry* type, uint32_t* character, const ia_list_set* set) {
    if (world == nullptr || type == nullptr || character == nullptr) return false;
    alphabet_view a;
    if (type_alphabet(world, type, &a)) {
        uint32_t whole = whole_alphabet_size(type->kind_datum);
        if (a.packed != nullptr || whole == 0 || a.count != whole) {
            if (a.packed == nullptr && type->kind_datum == TAG_UTF8) a.base = 0;
            move_into(a, character);
            return true;
        }
    }
    if (set == nullptr || set->count == 0) return false;
    uintptr_t value = 0;
    if (lists_find_constraint(world, type, CK_ALPHABET_ROW, &value, set)) {
        alphabet_view row;
        uint16_t count;
        std::memcpy(&count, reinterpret_cast<const void*>(value), 2);
        row.count = count;
        row.octets = reinterpret_cast<const uint8_t*>(value) + 2;
        move_into(row, character);
        return true;
    }
    if (lists_find_constraint(world, type, CK_ALPHABET_WIDE_ROW, &value, set)) {
        const auto* record = reinterpret_cast<const alphabet_row_record*>(value);
        alphabet_view row;
        row.count = record->count;
        row.octets = record->characters;
        row.base = record->row << 8;
        move_into(row, character);
        return true;
    }
    if (lists_find_constraint(world, type, CK_ALPHABET_RANGES, &value, set)) {
        alphabet_view packed;
        packed.packed = reinterpret_cast<const uint32_t*>(value);
        move_into(packed, character);
        return true;
    }
    return false;
}

void alphabet_fill_char_or_zero(VyrGlobal* world, const ct_type_entry* type, uint32_t* character) {
    if (world == nullptr || type == nullptr || character == nullptr || type->first_index == 0) return;
    alphabet_view a;
    if (!type_alphabet(world, type, &a)) return;
    if (a.packed == nullptr && type->kind_datum == TAG_UTF8) a.base = 0;
    if (!view_holds(a, *character)) *character = '0';
}

bool permitted_alphabet_codes(VyrGlobal* world, const ct_type_entry* type, std::vector<uint32_t>* codes) {
    if (world == nullptr || type == nullptr || codes == nullptr) return false;
    codes->clear();
    alphabet_view a;
    bool found = type_alphabet(world, type, &a);
    uintptr_t value = 0;
    if (!found && type_find_constraint(world, type, CK_ALPHABET_ROW, &value) && value != 0) {
        uint16_t count;
        std::memcpy(&count, reinterpret_cast<const void*>(value), 2);
        a.count = count;
        a.octets = reinterpret_cast<const uint8_t*>(value) + 2;
        found = true;
    } else if (!found && type_find_constraint(world, type, CK_ALPHABET_WIDE_ROW, &value) && value != 0) {
        const auto* record = reinterpret_cast<const alphabet_row_record*>(value);
        a.count = record->count;
        a.octets = record->characters;
        a.base = record->row << 8;
        found = true;
    } else if (!found && type_find_constraint(world, type, CK_ALPHABET_RANGES, &value) && value != 0) {
        a.packed = reinterpret_cast<const uint32_t*>(value);
        found = true;
    }
    if (!found) return false;
    if (a.packed != nullptr) {
        uint32_t size = palpha_list_size(a.packed);
        codes->resize(size);
        codes->resize(palpha_list(a.packed, codes->data(), size));
        return !codes->empty();
    }
    uint32_t whole = whole_alphabet_size(type->kind_datum);
    if (a.count == 0 || (whole != 0 && a.count == whole)) return false;
    if (type->kind_datum == TAG_UTF8) a.base = 0;
    codes->reserve(a.count);
    for (uint32_t i = 0; i < a.count; ++i) codes->push_back(a.base + a.octets[i]);
    return true;
}
