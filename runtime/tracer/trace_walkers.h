// The walkers of the encoding-details tracer for REAL, the time types and open types, which
// the walk dispatcher (trace_walk.cpp) calls on the state's current record. Each reads its
// value with the tracer's readers, stores it as the PER decoder does and prints the record;
// failures leave through raise_error.
#pragma once

#include "runtime/core/control_table.h"
#include "runtime/core/world.h"
#include "runtime/tracer/trace_state.h"

// REAL (kinds 7, 59 and 60): the length determinant and the X.690 contents octets.
void per_trace_real(VyrGlobal* world, const ct_type_entry* type);
// UTCTime and GeneralizedTime held as time records (kinds 29 and 30).
void per_trace_time_string(VyrGlobal* world, const ct_type_entry* type);
// TIME and its subtypes (kind 78): the value's record, the description of its encoding as the
// value of X.691's encoding type of its row, and the ISO 8601 text of the value.
void per_trace_time(VyrGlobal* world, const ct_type_entry* type);
// Open types (kind 51): identified through a component relation, or undecoded octets.
void per_trace_open_type(VyrGlobal* world, const ct_type_entry* type);
// The contents of an open type decoded after the PDU (its key came later): walked as a value
// of `type` from the decoder input, under the record kept when its octets were listed.
void trace_open_type_contents(VyrGlobal* world, const unsigned char* encoding, const ct_type_entry* type);
// The tracer's engine: the PER decoder's entry with the value walked by the tracer; a call
// made while a trace runs (a contained value) traces the nested value into the same listing.
int32_t per_trace_engine(VyrGlobal* world, int32_t* pdunum, VyrBuf* input, void** output, uint32_t decoding_flags,
                         uint32_t print_flags, VyrTraceHook hook, TracePrinter printer, int32_t xml);
// The hook record's operations for the nested decodes of the run-time core (the comment
// brackets around another rules' own trace, the traced decode of a contained value in the
// traced rules and the release after a failed one); called when the state is made and whenever the
// options change whether other rules' traces are printed.
void trace_install_nested_hooks(TracerState* state);
