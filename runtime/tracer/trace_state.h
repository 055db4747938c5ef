// The records of the encoding-details tracer: what a walker fills while it decodes one value
// (TraceRecord with its bit runs, texts and type note), the copy of the traced input that the
// runs point into (TraceInputWindow), the options and layout state that the printers share
// (TracePrintState), and the per-world state of a running trace (TracerState).
//
// A record is filled while its value is decoded and handed to the state's printer the moment
// its line is due; the printer works on a copy and takes over the copy's runs. Nothing of the
// listing is kept after a record is printed, except the deferred records of open types.
#pragma once

#include <cstdint>

#include "runtime/core/control_table.h"
#include "runtime/core/world.h"

struct TraceRecord;

// A growable text: `size` octets of room (a multiple of 50) holding a NUL-terminated text.
struct TraceText {
    char* text;
    uint32_t size;
    uint8_t owned;                  // the text is freed with the description
};

// One run of bits of a record: `bit_count` bits from bit `first_bit` (0 = most significant)
// of the window octet `first_octet`, of one run kind.
struct TraceBitRun {
    uint8_t run_kind;               // a row of the run-kind name table; RUN_UNCLASSIFIED before it is known
    uint32_t bit_count;
    const unsigned char* first_octet;
    uint8_t first_bit;
    TraceText* description;         // "(decoded as 5)" and the like, or null
};

// What a record knows of the type of its value.
struct TraceTypeNote {
    TraceText type_info;            // the "TYPE INFORMATION" text, freed after printing
    TraceRecord* parent;            // the record of the enclosing value, or null
    uint8_t optional;               // the component is OPTIONAL and present
    const ct_field_entry* field;    // the component's field entry, or null
    const ct_type_entry* type;      // the value's type entry
};

// One traced value (or one line of bits that belongs to no value).
struct TraceRecord {
    uint8_t kind;                   // TR_* below
    uint8_t is_last;                // the last value of its level: no "," after it
    const char* value_text;
    const char* type_name;
    const char* identifier;
    char* full_name;                // owned
    const char* parent_full_name;   // the parent's
    char* level_number;             // owned unless it is the static "1" of a top record
    const char* parent_level_number;
    int32_t depth;
    const unsigned char* first_octet;   // for the hook: the octet of the first bit
    uint8_t first_bit;
    uint32_t bit_length;            // bits of the value; octets for TR_TOTAL_LENGTH; elements for TR_SKIPPED
    uint32_t run_count;
    TraceBitRun* runs;              // grown two runs at a time
    uint8_t bits_per_group;
    uint32_t bit_offset;            // of the value's first bit from the start of the encoding
    uint8_t value_text_owned;
    TraceTypeNote* note;
    uint8_t line_kind;              // the line kind of a TIME description line
};

// Record kinds.
enum : uint8_t {
    TR_FIELD = 0x03,
    TR_CHOICE_BEGIN = 0x14,
    TR_CONSTRUCTED_BEGIN = 0x15,
    TR_CHOICE_END = 0x16,
    TR_CONSTRUCTED_END = 0x17,
    TR_BITS = 0x18,
    TR_GROUP_BEGIN = 0x19,
    TR_GROUP_END = 0x1A,
    TR_ADDITION_BEGIN = 0x20,
    TR_ADDITION_END = 0x21,
    TR_EXTENSIONS_BEGIN = 0x22,
    TR_EXTENSIONS_END = 0x23,
    TR_PDU_BEGIN = 0x24,
    TR_PDU_END = 0x25,
    TR_TOTAL_LENGTH = 0x26,
    TR_TIME_BEGIN = 0x27,
    TR_TIME_END = 0x28,
    TR_CONTAINED_BEGIN = 0x29,
    TR_CONTAINED_END = 0x2A,
    TR_TRUNCATED = 0x2B,
    TR_SKIPPED = 0x2C,
};

// Run kinds: rows of the run-kind name table (trace_run_kind_name).
enum : uint8_t {
    RUN_CONTENTS = 0,
    RUN_LENGTH = 1,
    RUN_PADDING = 2,
    RUN_EXTENSION_LENGTH = 4,
    RUN_EXTENSION_RANGE = 5,
    RUN_CHOICE_INDEX = 6,
    RUN_PDU_PADDING = 8,
    RUN_UNKNOWN_EXTENSION = 13,
    RUN_EXTENSION_FLAG = 15,
    RUN_EXTENSION_PREAMBLE_LENGTH = 16,
    RUN_EXTENSION_PREAMBLE = 17,
    RUN_PREAMBLE = 18,
    RUN_TRAILING_BITS = 19,
    RUN_PREAMBLE_SIZE_FLAG = 27,
    RUN_PREAMBLE_SIZE_LENGTH = 28,
    RUN_CHOICE_SIZE_FLAG = 29,
    RUN_CHOICE_SIZE_LENGTH = 30,
    RUN_OPEN_TYPE_LENGTH = 31,
    RUN_KIND_ROWS = 41,
    RUN_UNCLASSIFIED = 255,
};
// The name of a run kind ("" for the empty rows), or null above the table.
const char* trace_run_kind_name(uint32_t kind);

// The traced input: a copy of the octets from the start of the encoding, `length` octets, of
// which the last `bits_uncovered` bits are not yet in any run.
struct TraceInputWindow {
    uint32_t length;
    uint32_t bits_uncovered;
    unsigned char* octets;
};

// Print options (the printFlags of vyrPrintPER and vyrPrintXPER).
enum : uint32_t {
    VYR_ASN_ONLY = 0x1,
    VYR_HEXBYTES = 0x2,
    VYR_SEPARATE_ASN = 0x4,
    VYR_NOBRACES = 0x8,
    VYR_PRINT_ABSREF = 0x10,
    VYR_PRINT_OFFSET = 0x20,
    VYR_PRINT_NUMBERS = 0x40,
    VYR_PRINT_NOTHING = 0x80,
    VYR_PRINT_TYPE_INFO = 0x200,
    VYR_PRINT_COMMENTS = 0x400,
    VYR_PRINT_USER_FUNCTIONS = 0x800,
    VYR_PRINT_FOR_HOOK = 0x1000,
    VYR_PRINT_XML_HEADER = 0x2000,
    VYR_PRINT_TIME_ENCODING = 0x4000,
    VYR_PRINT_NO_CONTAINED_ALT = 0x8000,
    VYR_NO_CONTAINED_TYPE_TRACE = 0x10000,
    VYR_NO_TRUNCATION_NOTES = 0x20000,
    VYR_STOP_AFTER_TRUNCATION = 0x40000,
};

// What the printers share. The option bytes are the print options as 0 or 1.
struct TracePrintState {
    int32_t depth;
    uint32_t bit_position;          // bits consumed so far over all runs: the next record's offset
    uint32_t top_offset;            // bit offset of the current depth-0 named value
    uint8_t values_only;
    uint8_t hex_bytes;
    uint8_t full_name;
    uint8_t offset;
    uint8_t separate_lines;
    uint8_t level_number;
    uint8_t no_braces;
    uint8_t print_nothing;
    uint8_t type_info;
    uint8_t comments;
    uint8_t user_functions;
    uint8_t hook_form;
    uint8_t xml_header;
    uint8_t time_encoding;
    uint8_t no_contained_alt;
    uint8_t no_contained_trace;
    uint8_t no_truncation_notes;
    uint8_t stop_after_truncation;
    uint32_t capture_size;
    uint8_t separator_due;
    uint8_t colon_due;
    uint8_t line_closed;
    uint8_t octet_shift;
    int32_t xml;
    uint8_t details_open;
    uint8_t open_type_open;
    TraceRecord* open_type_record;
    uint8_t extension_header_open;
    uint8_t preamble_open;          // XML: an ExtensionsPreamble element is open
    uint8_t truncated;              // a list dropped its further elements (VYR.Truncate); they are still listed
    uint8_t containing_due;
    uint32_t expected_bits;
};

// A record hook: sees every prepared record; non-zero means it handled the record, which is
// then not printed.
using VyrTraceHook = uint8_t (*)(VyrGlobal* world, TraceRecord* record);
using TracePrinter = void (*)(VyrGlobal* world, TraceRecord* record);

// One deferred open-type record.
struct TraceDeferred {
    const unsigned char* key;
    TraceRecord* record;
    TraceDeferred* next;
};

// The state of a running trace; the world's tracerHooks points at it (its first member).
struct TracerState {
    VyrTracerHooks hooks;           // onError: trace_on_error
    uint32_t fetch_count;
    TraceInputWindow* window;
    uint8_t window_owned;
    uint32_t window_base;           // octets of the input before the window's first octet
    TraceDeferred* deferred_head;
    TraceDeferred* deferred_tail;
    uint8_t trace_other_rules;
    uint8_t containing_mode;        // a contents constraint walks its string: the string walker does not print
    uint8_t containing_outer;       // a contents constraint encloses the running one
    TracePrintState* print;
    TraceRecord* current;
    VyrTraceHook hook;
    TracePrinter printer;
    TraceRecord* spare_record;
    TraceRecord* aggregate;
};

// The running trace of a world, or null.
inline TracerState* trace_state(const VyrGlobal* world) {
    return world ? reinterpret_cast<TracerState*>(world->tracerHooks) : nullptr;
}
