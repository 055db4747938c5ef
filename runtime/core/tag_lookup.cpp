// Binary search of the control table's sorted (tag word, value) lookup lists.
#include "runtime/core/tag_lookup.h"

uint16_t tag_index_lookup(uint16_t tag, int32_t list_index, const uint16_t* tag_table) {
    if (list_index <= 0 || !tag_table)
        return 0;
    const uint16_t* list = tag_table + list_index;
    uint32_t count = list[0];
    const uint16_t* pairs = list + 1;
    uint32_t low = 0, high = count;
    uint16_t found = 0;
    while (low < high) {
        uint32_t middle = low + (high - low) / 2;
        uint16_t word = pairs[2 * middle];
        if (word == tag) {
            found = pairs[2 * middle + 1];
            break;
        }
        if (word < tag)
            low = middle + 1;
        else
            high = middle;
    }
    if (found == 0 && count > 0 && pairs[0] == 0)
        return pairs[1];
    return found;
}
