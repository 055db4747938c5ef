// The short array of the generated-model containers: n 16-bit slots and a 24-bit count.
// Tag lists of types are short arrays (ast/tag_list.h).
#include "compiler/ast/tag_list.h"
#include "compiler/basic/heap.h"
#include "compiler/check/generated_model_allocators.h"

short_array* short_array_new(int32_t n) {
    // A count that the 24-bit word cannot hold gives no array at all rather than a
    // header whose count lies about its slots.
    if (n < 0 || static_cast<uint32_t>(n) > SHORT_ARRAY_MAX_COUNT) return nullptr;
    short_array* array = new_record<short_array>();
    if (n > 0) array->slots = static_cast<uint16_t*>(getmem(static_cast<uint32_t>(sizeof(uint16_t)) * static_cast<uint32_t>(n)));
    array->count_word = static_cast<uint32_t>(n);
    return array;
}
