// The copy of one component of a fixed identification (EMBEDDED PDV, CHARACTER STRING) from
// the value that the control table keeps into a decoded value: the PER decoder and the
// tracer's SET and SEQUENCE walker fill an identification that the encoding leaves out.
#pragma once

#include "runtime/core/control_table.h"
#include "runtime/core/world.h"

// Copies the component that `field` describes from the SEQUENCE value `source` into the
// SEQUENCE value `destination`. A component held by pointer gets a new block of its type's
// c_size in the destination; encoded OBJECT IDENTIFIER and RELATIVE-OID components (kinds 63
// and 74) are copied with their contents (into a block of their own when the type holds them
// through a pointer); components of other kinds are not copied. A length that does not fit
// the destination raises row 99.
void per_copy_fixed_component(VyrGlobal* world, const ct_field_entry* field, const void* source, void* destination);
