// The encoding-details tracer's entry points: vyrPrintPER explains a PER ALIGNED or UNALIGNED
// encoding field by field as a text listing (ASN.1 value notation with comment lines: level
// numbers, offsets and lengths, named bit runs, type information), streamed record by record
// through the world's print function; a hook may see every record. vyrPrintXPER is the XML
// listing. The print options and the record layout are in trace_state.h.
#pragma once

#include <cstdint>

#include "runtime/core/world.h"
#include "runtime/tracer/trace_state.h"

// Traces the encoding `input` of PDU *pdunum under the world's PER rules. `output`: null (the
// value is freed after the trace) or where the decoded value goes (a non-null pointer there is
// the caller's buffer of the world's decoding length). Returns the run-time return code: 6
// for a null world or input, 22 for rules other than PER, 1 for a caller's buffer too small,
// else the code of the decode.
int32_t vyrPrintPER(VyrGlobal* world, int32_t* pdunum, VyrBuf* input, void** output, uint32_t printFlags,
                    VyrTraceHook hook);
int32_t vyrPrintXPER(VyrGlobal* world, int32_t* pdunum, VyrBuf* input, void** output, uint32_t printFlags,
                     VyrTraceHook hook);

// Installs the tracer's listings into the run-time test driver (done once at start-up;
// callable again).
void tracer_register();
