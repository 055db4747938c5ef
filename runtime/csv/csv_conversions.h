// CSV conversions of the value/type API: the option and context functions of the per-world CSV
// context, the writer (a value to CSV text: a header row naming the columns by component paths
// and one data row per combination of list elements) and the reader (one CSV record back into a
// value, with the record format, header format and separators detected from the text when the
// options leave them 0).
//
// Every conversion takes the world first and returns a value/type API code; a failure is
// raised through the API's error exit once, with the text the code's message shows.
#pragma once

#include <cstdint>

#include "runtime/core/world.h"
#include "runtime/csv/csv_options.h"

// ---- Options and context -------------------------------------------------------------------------

// Creates the world's context when it has none and clears it; copies the 12 option words when
// `options` is given (a `max_list_components` of 0 or above 50 becomes 50). Null when the
// context cannot be allocated.
VyrCsvContext* vyrIaInitCsv(VyrGlobal* world, const csv_options* options);
// The world's context, or null.
VyrCsvContext* csv_context(VyrGlobal* world);
// Copies the 12 words out (nothing without a context or a null pointer).
void vyrIaGetCsvOptions(VyrGlobal* world, csv_options* options);
uint32_t vyrIaGetCsvFlags(VyrGlobal* world);
void vyrIaSetCsvFlags(VyrGlobal* world, uint32_t flags);
// The number of extra records (one per further combination of list elements) of the last write.
uint32_t vyrIaGetCsvExtraRecordCount(VyrGlobal* world);
// The header that following records of the same CSV text are read against, and forgetting it.
void vyrIaSetCsvInput(VyrGlobal* world, const char* header, uint32_t length);
void vyrIaResetCsvInput(VyrGlobal* world);
// The C stream a marked output file is written to (not closed by the writer); 0 clears it.
void vyrIaSetCsvUserData(VyrGlobal* world, void* stream);

// ---- Writer --------------------------------------------------------------------------------------

// The CSV text of `value` (a slot of `type`). out->value null: a new text block is returned in
// *out (freed with vyrIaFreeText); a caller buffer: out->length is its capacity (the text and a
// NUL must fit, else 92); a marked output file: written at position out->length when above 0.
int32_t vyrIaValueToCsv(VyrGlobal* world, const void* type, const void* value, VyrBuf* out);
int32_t vyrIaPduValueToCsv(VyrGlobal* world, int32_t pdu, const void* value, VyrBuf* out);
// The CSV text of the value printed through vyrPrint (operation 7 of vyrIaToText); creates the
// context with the default options when the world has none. Returns an API code.
int32_t csv_write_value_text(VyrGlobal* world, const ct_type_entry* type, const void* value);
// The same text handed to `sink` in pieces (NUL-terminated, with their lengths) as it is made:
// a leaf whose display text is long is made again in pieces wherever a record shows it, so
// that the write holds no more than a small part of it. Returns an API code.
int32_t csv_write_value_pieces(VyrGlobal* world, const ct_type_entry* type, const void* value,
                               void (*sink)(void* context, const char* characters, size_t length), void* context);

// ---- Reader --------------------------------------------------------------------------------------

// Reads one CSV record of `in` (in->length characters, or up to the NUL when 0) into a new
// value of PDU `pdu` (0 or below: chosen from the text) in *out (freed with vyrIaFreeValue).
// The decoded byte count receives the characters consumed.
int32_t vyrIaCsvToValue(VyrGlobal* world, int32_t pdu, const VyrBuf* in, void** out);
