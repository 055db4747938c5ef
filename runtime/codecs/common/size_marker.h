// Whether the size constraint in force on a type has an extension marker, as every codec that
// reads it asks (type_size_is_extensible), worked out once per type into the world's records.
#pragma once

#include "runtime/core/type_facts.h"
#include "runtime/values/constraint_readers.h"

// type_size_is_extensible of `type`, kept in its record (read afresh without records).
inline bool codec_size_extensible(VyrGlobal* world, const ct_type_entry* type) {
    type_facts* facts = type_facts_of(world, type);
    if (!facts)
        return type_size_is_extensible(world, type);
    if (!(facts->known & TYF_SIZE_MARKER)) {
        facts->sizeExtensible = type_size_is_extensible(world, type) ? 1 : 0;
        facts->known |= TYF_SIZE_MARKER;
    }
    return facts->sizeExtensible != 0;
}
