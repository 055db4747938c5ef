// The OER encode walk without frames: for a call that nothing watches (no trace, no printed or
// handed-on diagnostics, no position context, no relations followed, the run-time's own memory
// manager), the usual kinds are written straight from the value's memory, with no frame, no
// level of the error path and no dispatch through the linked table per component. What the
// walk does not write itself (kept unknown extensions, a canonical SET OF to sort, a canonical
// BIT STRING with named bits, open types encoded from their values, time and OID-IRI texts and
// the rarer kinds) it hands to the per-kind encoders, in a frame of its own under the call's
// bottom frame. A failure anywhere ends the walk: the entry then gives its output up and
// encodes the value again with frames, which reports the failure with its full path.
#pragma once

#include <cstdint>

#include "runtime/codecs/common/codec_call.h"
#include "runtime/codecs/oer/oer_codec.h"

// Whether call `call` (its flags settled) may take the walk without frames.
bool oer_enc_lean_possible(const VyrGlobal* world, const codec_call& call);

// Writes the PDU value at `value` of type `type` into the output window that the call began,
// `out` its output state (proving or not), `bottom` the call's bottom frame. Raises as the
// per-kind encoders do; the level of the error path it leaves in the world is meaningless.
void oer_enc_lean(VyrGlobal* world, oer_output* out, error_context_node* bottom, const ct_type_entry* type, int32_t pdu,
                  const void* value);
