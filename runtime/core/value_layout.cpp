// Small readers of the value layout that the comparison, copy and printers share.
#include "runtime/core/value_layout.h"

uint32_t list_link_size(const VyrGlobal*, const ct_type_entry* type) {
    switch (type->kind) {
    case 15: case 18: case 27: case 31: case 32: case 33: case 34: case 35: case 36: case 37: case 45:
        return type->c_size;
    case 38: case 39: case 40: case 41: case 42: case 43: case 44: case 46: case 47: case 48:
        return 2 * type->c_size;
    case K_SET_OF_76: case K_SEQUENCE_OF_77:
        return 2 * uint32_t(sizeof(void*));
    default:
        return 0;
    }
}
