// The walkers of the encoding-details tracer for the strings and string-like kinds: octet and
// character strings (trace_strings.cpp), BIT STRING, contents constraints, OBJECT IDENTIFIER
// arcs and ANY (trace_bits_oid.cpp), and their value and type-information texts
// (trace_string_texts.cpp). Each walker decodes its value exactly as the PER decoder stores it
// and lists the extension bit, every length determinant and every contents read as runs of
// the current record.
#pragma once

#include <cstdint>
#include <functional>

#include "runtime/codecs/per/per_strings.h"
#include "runtime/tracer/trace_ops.h"

// Runs `read` (a read through the PER decoder's own readers that takes no alignment of its
// own) and lists the bits it consumed as one run of `run_kind` of the current record.
void per_trace_measured(VyrGlobal* world, uint8_t run_kind, const std::function<void()>& read);

// Reads one value by the size cases of X.691 (nothing for an upper bound of 0; the units
// alone for lb = ub below 64K; otherwise length determinants, in 16K fragments), the length
// determinants listed as "length" runs. `check` sees the running total before each read and
// `get` reads the units. Under STRICT_ENCODING_DECODING_RULES a fragment after one of fewer
// than 64K units raises row 255, and with `single_fragment` any fragment raises row 259.
uint64_t per_trace_sized(VyrGlobal* world, const per_size_plan& plan, const per_total_check& check,
                         const per_unit_reader& get, bool single_fragment = false);

// The character reader: `count` octets of characters (2 or 4 per character for BMPString and
// UniversalString) into `destination`, by value or by alphabet index as the type's effective
// permitted alphabet says; the first read aligned when `align` is set. `full_width`: a value
// outside the root read without the alphabet.
void per_trace_string_chars(VyrGlobal* world, const ct_type_entry* type, unsigned char* destination,
                            uint64_t count, int align, bool full_width);

void per_trace_octet_string(VyrGlobal* world, const ct_type_entry* type);
void per_trace_char_string(VyrGlobal* world, const ct_type_entry* type);
void per_trace_bit_string(VyrGlobal* world, const ct_type_entry* type);
void per_trace_containing(VyrGlobal* world, const ct_type_entry* type);
void per_trace_oid_arcs(VyrGlobal* world, const ct_type_entry* type);
void per_trace_oid_linked(VyrGlobal* world, const ct_type_entry* type);
void per_trace_any(VyrGlobal* world, const ct_type_entry* type);

// Value-text kinds of the string walkers (beside those of trace_ops.h).
enum : uint8_t {
    TV_TEXT = 0,         // {length, characters}
    TV_BITS = 7,         // {bit count, bits}
    TV_OCTETS = 8,       // {length, octets}
    TV_ARCS = 15,        // {arc count, arcs as uint32_t}
    TV_LINKED_ARCS = 16, // the same, of a linked OBJECT IDENTIFIER
    TV_ANY_OCTETS = 18,  // {length, octets}
};

// The value text of the string, BIT STRING, OBJECT IDENTIFIER and ANY kinds (null when the
// kind has none); sets the record's value_text_owned as it makes the text.
const char* trace_string_value_text(VyrGlobal* world, TraceRecord* record, const void* value,
                                    const ct_type_entry* type);
// The type-information part of those kinds (size, permitted alphabet, contents constraint)
// and, with a field, the DEFAULT part. `container` is the contents-constraint entry through
// which the string type was reached, or null.
void trace_string_type_info(VyrGlobal* world, TraceText* text, const ct_type_entry* type,
                            const ct_type_entry* container, const ct_field_entry* default_field);
// True for the kinds whose texts trace_string_value_text and trace_string_type_info make.
bool trace_string_kind(uint32_t kind);
