// The operations of the encoding-details tracer that its files share: records and texts
// (trace_records.cpp), the bit-field readers over the PER decoder's input
// (trace_reads.cpp), the whole-number readers and record operations (trace_numbers.cpp), the
// walk dispatcher and walkers (trace_walk.cpp, trace_simple.cpp, trace_sequence.cpp), the
// type information and value texts (trace_type_info.cpp, trace_value_text.cpp) and the text
// listing (trace_text_listing.cpp). Every failure leaves through raise_error.
#pragma once

#include <cstdint>

#include "runtime/tracer/trace_state.h"

// ---- Records and texts ---------------------------------------------------------------------

// A block of the world's memory manager; row 6 (out of memory) when none is given.
void* per_trace_alloc(VyrGlobal* world, uint32_t size);
void per_trace_free(VyrGlobal* world, void* block);

// Appends `s` to the growable text (nothing for a null text or s). The room is the smallest
// multiple of 50 octets that holds the text and its NUL.
void trace_text_append(VyrGlobal* world, TraceText* text, const char* s);
// Appends 2 x depth + 4 blanks.
void trace_text_indent(VyrGlobal* world, TraceText* text, const TraceRecord* record);
// Appends the decimal digits of v (signed: with "-" for a negative value).
void trace_text_number(VyrGlobal* world, TraceText* text, uint64_t v, bool is_signed);
// Frees the text of a growable text and clears it.
void trace_text_free(VyrGlobal* world, TraceText* text);

// Appends `count` bits of `run_kind` to the record (merged into its last run of the same
// kind); the bits shown are capped at the window's uncovered bits.
void trace_add_bits(VyrGlobal* world, TraceRecord* record, uint64_t count, uint8_t run_kind);
// Prints a standalone bits record of `count` bits of `run_kind`, reading nothing.
void trace_emit_bits(VyrGlobal* world, uint64_t count, uint8_t run_kind);
void trace_emit_pdu_begin(VyrGlobal* world, const ct_type_entry* type);
void trace_emit_pdu_end(VyrGlobal* world);
// Prints a zeroed record of `kind` (extensions begin and end, total length with `octets`).
void trace_emit_kind(VyrGlobal* world, uint8_t kind, uint32_t bit_length);

// Deferred open-type records.
void trace_defer_record(VyrGlobal* world, const unsigned char* key, const TraceRecord* record);
TraceRecord* trace_deferred_find(VyrGlobal* world, const unsigned char* key);
void trace_deferred_free(VyrGlobal* world);

// Hands a record to the state's printer.
void trace_print_record(VyrGlobal* world, TraceRecord* record);
// The printers' first steps: `copy` takes the record and its runs, is prepared, and the
// source takes over a changed value text; then the hook sees the copy. True when the hook
// handled it (the copy is then only freed).
bool trace_record_take(VyrGlobal* world, TraceRecord* record, TraceRecord* copy);
void trace_record_prepare(VyrGlobal* world, TraceRecord* copy);
void trace_record_free(VyrGlobal* world, TraceRecord* copy);
// Frees the runs of a record (and their owned descriptions); the record has none after.
void trace_record_free_runs(VyrGlobal* world, TraceRecord* record);
// What an error leaves to release: the record's owned value text, its names and those of its
// ancestors, its note's type information.
void trace_record_release_chain(VyrGlobal* world, TraceRecord* record);

// A list drops its further elements (VYR.Truncate): they go to the decoder's scratch storage
// and, unless the hook form or no truncation notes are asked for, the current record is
// printed as the note that the rest is not decoded. After the list the count of the elements
// read while dropped is printed and the scratch storage given up.
void trace_emit_truncated(VyrGlobal* world);
void trace_emit_skipped(VyrGlobal* world, uint64_t count);

// ---- Reading (over the PER decoder's readers) ----------------------------------------------

int per_trace_bit(VyrGlobal* world, int align, int do_align, uint8_t run_kind);
uint32_t per_trace_small_bits(VyrGlobal* world, uint32_t n, uint8_t run_kind);
void per_trace_bits(VyrGlobal* world, unsigned char* out, uint64_t nbits, int align, int do_align, uint8_t run_kind);
uint8_t per_trace_octet(VyrGlobal* world, int align, int do_align, uint8_t run_kind);
void per_trace_octets(VyrGlobal* world, unsigned char* out, uint64_t count, int align, int do_align,
                      uint8_t run_kind);
void per_trace_skip_bits(VyrGlobal* world, uint64_t nbits);
void per_trace_skip_octets(VyrGlobal* world, uint64_t n);
void per_trace_align(VyrGlobal* world, int align);
// Length-determinant flags: complete (no fragment follows).
constexpr uint16_t TRACE_LENGTH_COMPLETE = 0x0004;
void per_trace_length(VyrGlobal* world, uint32_t* length, uint64_t lower, uint64_t upper, uint16_t* flags);
int per_trace_constrained_whole(VyrGlobal* world, uint64_t* value, uint64_t range, uint64_t lower, int selector);
uint32_t per_trace_range_bits(uint64_t range);
// Length-wrapped contents of `length` octets (flags of its length determinant): while the
// frame is pushed the readers take the contents' bits, fragment after fragment. The end
// refuses 8 or more bits left (unless relaxed or lenient), lists the rest as trailing bits,
// passes the fragments that follow, and pops the frame.
struct frag_reader;
void per_trace_segment_begin(VyrGlobal* world, frag_reader* frame, uint32_t length, uint16_t flags);
void per_trace_segment_end(VyrGlobal* world, int lenient);
// Copies the input octets the reads have reached into the window.
void per_trace_input_append(VyrGlobal* world);
// The absolute bit position of the decoder input.
uint64_t per_trace_input_bit(const VyrGlobal* world);

// ---- Numbers and record operations ---------------------------------------------------------

void per_trace_small_whole(VyrGlobal* world, uint64_t* value, int selector);
void per_trace_semi_constrained(VyrGlobal* world, uint64_t* value, uint64_t lower, int selector);
int64_t per_trace_unconstrained(VyrGlobal* world, int64_t* value);
void per_trace_window_start(VyrGlobal* world);
void per_trace_window_free(VyrGlobal* world);
void trace_record_init(VyrGlobal* world, TraceRecord* record, TraceRecord* parent, TraceTypeNote* note);
void trace_record_release_names(VyrGlobal* world, TraceRecord* record);
char* trace_name_join(VyrGlobal* world, const char* a, const char* b);
void per_trace_record_names(VyrGlobal* world, TraceRecord* record, TraceRecord* parent, uint32_t position,
                            uint32_t element);
char* per_trace_number_text(VyrGlobal* world, uint64_t n, bool bracketed);
TraceText* per_trace_run_text(VyrGlobal* world, TraceRecord* record);
void per_trace_describe_decoded(VyrGlobal* world, TraceRecord* record, uint64_t n);
void per_trace_describe_text(VyrGlobal* world, TraceRecord* record, const char* text);
void per_trace_describe_presence(VyrGlobal* world, TraceRecord* record, TraceText* text, uint64_t bit,
                                 const char* identifier, bool present);
// The decimal text of a big-endian integer of `length` octets into a memory-manager block.
char* per_trace_huge_decimal(VyrGlobal* world, uint32_t length, const unsigned char* octets, bool is_unsigned);

// ---- Walkers ---------------------------------------------------------------------------------

void per_trace_value(VyrGlobal* world, const ct_type_entry* type, TraceRecord* record);
void per_trace_boolean(VyrGlobal* world, const ct_type_entry* type);
void per_trace_integer(VyrGlobal* world, const ct_type_entry* type);
void per_trace_huge_integer(VyrGlobal* world, const ct_type_entry* type);
void per_trace_enumerated(VyrGlobal* world, const ct_type_entry* type);
void per_trace_sequence(VyrGlobal* world, const ct_type_entry* type);
void per_trace_choice(VyrGlobal* world, const ct_type_entry* type);
// The length of an extension bitmap, and one length-wrapped extension addition of a SET or
// SEQUENCE (a component, or the group of fields [first, end)) walked inside its contents;
// the number of fields it covered.
uint32_t per_trace_preamble_size(VyrGlobal* world);
uint32_t per_trace_extension_addition(VyrGlobal* world, const ct_type_entry* type, const ct_field_entry* field,
                                      uint32_t first, uint32_t end, uint32_t* counter);
void per_trace_list_array(VyrGlobal* world, const ct_type_entry* type);
void per_trace_list_linked(VyrGlobal* world, const ct_type_entry* type, bool back_links, bool list_head);
// Skips `count` extensions the type does not know, listing each as an unknown extension
// (numbered from *position, which advances) with its length and hexadecimal contents.
void per_trace_unknown_extensions(VyrGlobal* world, uint32_t count, uint32_t* position);
// Reads length-wrapped octets (all fragments) into a value block, listed as an unknown
// extension when asked (numbered from *position, which advances). *length preset 0 refuses
// an empty one; otherwise it is accepted (no block) unless STRICT or AUTOMATIC_ENCDEC.
unsigned char* per_trace_open_contents(VyrGlobal* world, uint64_t* length, bool listed, uint32_t* position);

// ---- Texts -----------------------------------------------------------------------------------

// Value kinds of trace_set_value_text.
enum : uint8_t {
    TV_RAW = 0,
    TV_BOOLEAN = 1,
    TV_SIGNED = 4,
    TV_UNSIGNED = 5,
    TV_NULL = 6,
    TV_HUGE = 8,
};
// The value text of the record when it has none: `value` points at the 64-bit number
// (TV_SIGNED, TV_UNSIGNED), the octet (TV_BOOLEAN), or a {uint32 length, data pointer} pair.
struct trace_octets_value {
    uint32_t length;
    const unsigned char* data;
};
void trace_set_value_text(VyrGlobal* world, TraceRecord* record, uint8_t value_kind, uint8_t group,
                          const void* value, const ct_type_entry* type);
// Cuts a text to the world's content limit (chopLength) with "...", quoting it when asked.
const char* trace_text_limit(VyrGlobal* world, TraceRecord* record, const char* text, bool quoted);
// The identifier of a named number or enumerator, or null.
const char* trace_number_name(VyrGlobal* world, const ct_type_entry* type, int64_t value);
// The hexadecimal text "'...'H" of octets, cut to the content limit.
char* trace_hex_text(VyrGlobal* world, const unsigned char* octets, uint32_t length);

void per_trace_type_info(VyrGlobal* world, const ct_type_entry* type);
void per_trace_size_text(VyrGlobal* world, TraceText* text, uint64_t lower, uint64_t upper, bool extensible,
                         bool alphabet);

// ---- Listing ---------------------------------------------------------------------------------

void per_trace_print_text(VyrGlobal* world, TraceRecord* record);
void per_trace_print_xml(VyrGlobal* world, TraceRecord* record);
