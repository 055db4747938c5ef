// The character-string walker's bits-per-character rule, which the PER decoder shares: the
// width of one character of a known-multiplier string under the running PER variant.
#include "runtime/codecs/per/per_codec.h"
#include "runtime/codecs/per/per_strings.h"
#include "runtime/tracer/string_walkers.h"

uint32_t per_char_bits(const VyrGlobal* world, const ct_type_entry* type) {
    uint32_t b = per_unaligned_char_bits(world, type);
    return per_is_aligned(world) ? per_aligned_char_bits(b) : b;
}
