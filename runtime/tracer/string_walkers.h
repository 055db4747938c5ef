// What the PER decoder takes from the encoding-details tracer's string and time walkers: the
// bits per character of a known-multiplier string under the running PER variant, and the
// longest text that the decoder of a PER TIME row writes. (The big-endian unit conversion
// that the octet-string walker shares is be_bytes_to_native, runtime/core/presence_mask.h.)
#pragma once

#include <cstdint>

#include "runtime/core/control_table.h"
#include "runtime/core/world.h"

// The bits per character of a known-multiplier string (X.691 30.5.3): the UNALIGNED count of
// the type's effective permitted alphabet, in the ALIGNED variant rounded up to 4, 8, 16 or 32
// from 3 on (0, 1 and 2 stay).
uint32_t per_char_bits(const VyrGlobal* world, const ct_type_entry* type);

// The rows of the PER TIME tables: 0 the generic encoding, 1-53 the property-specific ones.
constexpr uint32_t PER_TIME_ROW_COUNT = 54;
// The text that PER TIME row `row` decodes to, in characters without the NUL. *variable is
// set to 1 when that is only an upper limit (the text then goes through a work block of its
// own) and left alone otherwise. A row above 53 gives 0.
uint32_t per_time_text_size(VyrGlobal* world, const ct_type_entry* type, uint32_t row, int32_t* variable);
