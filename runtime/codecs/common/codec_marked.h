// The data word of a value whose type has marked-object storage (the OBJHANDLE directive), as
// the encoders that read data straight from memory (PER, OER, JSON, E-XER) take it. Only the
// BER decoder keeps data by handle; a value it decoded may then be encoded under other rules,
// whose encoders must not read a handle as an address.
#pragma once

#include "runtime/core/control_table.h"
#include "runtime/core/world.h"

// `data` itself when the type has no marked-object storage, when it is null or when it is an
// address; the data of a memory-block marked object; any other marked object (a file, a
// temporary file, a buffer chain), and a word too small to be an address that names no live
// marked object, raise row 306 ("Unknown marked object") instead of being read as memory.
const unsigned char* codec_memory_data(VyrGlobal* world, const ct_type_entry* type, const void* data);
