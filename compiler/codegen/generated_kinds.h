// Kind predicates of the generated model that the value builder and the tag checks
// share, and the record flags they set that the model's header does not name.
#pragma once

#include <cstdint>

#include "compiler/check/generated_model.h"
#include "compiler/check/generated_model_allocators.h"

// Bits of gen_type::flags set by the value builder.
enum : uint32_t {
    GEN_TYPE_RESIZED = 0x10000000, // an INTEGER whose C size or C type name a value changed
};

// SET, SEQUENCE, CHOICE, EMBEDDED PDV and CHARACTER STRING.
inline bool kind_is_structure(int32_t kind) {
    return kind == GK_SET || kind == GK_SEQUENCE || kind == GK_CHOICE || kind == GK_EMBEDDED_PDV ||
           kind == GK_CHARACTER_STRING;
}
// The open-type kinds.
inline bool kind_is_open_type(int32_t kind) {
    return kind == GK_OPEN_TYPE || kind == GK_OPEN_TYPE_DEFER || kind == GK_OPEN_TYPE_OBJHANDLE ||
           kind == GK_OPEN_TYPE_DEFER_FLAGGED;
}
// The ANY kinds.
inline bool kind_is_any(int32_t kind) {
    return kind == GK_ANY_INLINE || kind == GK_ANY || kind == GK_ANY_LINKED || kind == GK_ANY_DLINKED;
}
// The list kinds that the tag checks treat as lists: SET OF and SEQUENCE OF, and the
// kinds kept in outside storage.
inline bool kind_is_tag_list(int32_t kind) {
    return kind_is_list(kind) || kind == GK_STORED_SET_OF || kind == GK_STORED_SEQUENCE_OF;
}
