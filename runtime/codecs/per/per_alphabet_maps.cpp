// Completing the PER index maps of a control table (the rule is in per_alphabet_maps.h).
#include "runtime/codecs/per/per_alphabet_maps.h"

#include <cstring>

namespace {

// True for the universal tags of strings that have no PER-visible alphabet.
bool tag_without_alphabet(uint32_t tag) {
    switch (tag) {
    case 7: case 20: case 21: case 23: case 24: case 25: case 27:
        return true;
    default:
        return false;
    }
}

} // namespace

bool build_per_alphabet_map(uint8_t* area, const uint8_t* characters, uint32_t count, bool wide) {
    if (!area || (count && !characters))
        return false;
    uint8_t* map = wide ? area + PER_MAP_WIDE_OFFSET : area;
    uint32_t size = wide ? PER_MAP_WIDE_SIZE : PER_MAP_NARROW_SIZE;
    if (map[size] == PER_MAP_OUTSIDE || count > PER_MAP_WIDE_SIZE)
        return false;
    for (uint32_t i = 0; i < count; ++i)
        if (characters[i] >= size)
            return false;
    std::memset(map, PER_MAP_OUTSIDE, size);
    for (uint32_t i = 0; i < count; ++i)
        map[characters[i]] = uint8_t(i);
    map[size] = PER_MAP_OUTSIDE;
    return true;
}

void build_per_alphabet_maps(const control_table* table) {
    if (!table || !table->type_table || !table->aux_table)
        return;
    for (uint32_t t = 0; t < table->type_count; ++t) {
        const ct_type_entry& type = table->type_table[t];
        bool narrow = type.kind >= K_CHAR_STRING_PADDED && type.kind <= K_CHAR_STRING_POINTER;
        bool wide = type.kind == K_BMP_STRING || type.kind == K_UNIVERSAL_STRING;
        if ((!narrow && !wide) || tag_without_alphabet(type.kind_datum) || type.first_index == 0)
            continue;
        const ct_aux_word* words = table->aux_table + type.first_index;
        uint32_t count = uint32_t(words[0] & 0xFFFF);
        auto* characters = reinterpret_cast<const uint8_t*>(words[1]);
        auto* area = reinterpret_cast<uint8_t*>(words[2]);
        build_per_alphabet_map(area, characters, count, wide);
    }
}
