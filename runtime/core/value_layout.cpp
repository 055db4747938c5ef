// Small readers of the value layout that the comparison, copy and printers share.
#include "runtime/core/value_layout.h"

uint32_t list_link_size(const VyrGlobal*, const ct_type_entry* type) {
    switch (type->kind) {
    case K_SET_OF_LINKED:
    case K_SEQUENCE_OF_LINKED:
    case K_OID_LINKED:
    case K_OCTET_STRING_LINKED_POINTER:
    case K_OCTET_STRING_LINKED_INLINE:
    case K_BIT_STRING_LINKED_POINTER:
    case K_BIT_STRING_LINKED_INLINE:
    case K_CHAR_STRING_LINKED_INLINE:
    case K_CHAR_STRING_LINKED_NULLTERM:
    case K_CHAR_STRING_LINKED_POINTER:
    case K_ANY_LINKED:
        return type->c_size;
    case K_OCTET_STRING_DLINKED_POINTER:
    case K_OCTET_STRING_DLINKED_INLINE:
    case K_BIT_STRING_DLINKED_POINTER:
    case K_BIT_STRING_DLINKED_INLINE:
    case K_CHAR_STRING_DLINKED_INLINE:
    case K_CHAR_STRING_DLINKED_NULLTERM:
    case K_CHAR_STRING_DLINKED_POINTER:
    case K_ANY_DLINKED:
    case K_SET_OF_DLINKED:
    case K_SEQUENCE_OF_DLINKED:
        return 2 * type->c_size;
    case K_SET_OF_DLINKED_HEAD: case K_SEQUENCE_OF_DLINKED_HEAD:
        return 2 * uint32_t(sizeof(void*));
    default:
        return 0;
    }
}
