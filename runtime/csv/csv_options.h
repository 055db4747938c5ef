// The options of the CSV conversions and the per-world CSV context that keeps them: the
// 12-word option record that the caller passes in and gets back, the context record in the
// world's inner record, the options in force for a conversion (the context's, or the
// defaults when the world has none), and the print-as format that an OCTET STRING type names
// through its own print function.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/core/control_table.h"
#include "runtime/core/world.h"

// The 12 option words, in the order the caller passes them.
struct csv_options {
    uint32_t separators;            // octet 0 column separator, octet 1 header name separator
    uint32_t min_level;             // 0 no minimum
    uint32_t max_level;             // 0 no maximum
    uint32_t max_list_components;   // 1-50
    uint32_t csv_flags;             // CSV_FLAG_*
    uint32_t record_format;         // 1 row, 2 column, 0 detect
    uint32_t header_format;         // 0x10 full, 0x8 compact, 0x4 absent, 0 detect
    uint32_t boolean_form;          // CSV_BOOLEAN_*
    uint32_t enumerated_form;       // CSV_ENUMERATED_AS_NUMBER
    uint32_t octet_string_form;     // CSV_OCTETS_* (0 hexadecimal)
    uint32_t open_type_form;        // CSV_OPEN_TYPE_ENCODED
    uint32_t time_form;             // CSV_TIME_*
};
static_assert(sizeof(csv_options) == 48 && offsetof(csv_options, boolean_form) == 28 &&
              offsetof(csv_options, time_form) == 44);

// `csv_flags` bits.
enum : uint32_t {
    CSV_FLAG_SPACES = 0x40000,          // spaces around the column separator
    CSV_FLAG_PDU_NAME = 0x80000,        // the first header name is prefixed with the PDU name
    CSV_FLAG_TEXT_MODE = 0x100000,      // escape sequences stay in the text
    CSV_FLAG_CONTINUATION = 0x200000,   // no header row, no byte-order mark
    CSV_FLAG_SAME_TYPE = 0x400000,      // the conversion works on the type of the previous one
};
// `boolean_form`, `enumerated_form`, `open_type_form` and `time_form` values.
enum : uint32_t {
    CSV_BOOLEAN_DIGITS = 0x20,          // "1" / "0"
    CSV_BOOLEAN_LOWER = 0x40,           // "true" / "false"
    CSV_ENUMERATED_AS_NUMBER = 0x80,    // named numbers and enumerators as numbers
    CSV_OPEN_TYPE_ENCODED = 0x8000,
    CSV_TIME_DASHED = 0x10000,          // "YYYY-MM-DD hh:mm:ss"
    CSV_TIME_SLASHED = 0x20000,         // "MM/DD/YY hh:mm:ss"
};
// Print-as formats of OCTET STRING texts (`octet_string_form` values and the formats that
// octet_print_format finds).
enum : uint32_t {
    CSV_OCTETS_ASCII = 0x100,
    CSV_OCTETS_BCD = 0x200,
    CSV_OCTETS_TBCD = 0x400,
    CSV_OCTETS_IP_ADDRESS = 0x800,
    CSV_OCTETS_TIME_STAMP = 0x1000,
    CSV_OCTETS_TIME_STAMP_DASHED = 0x2000,
    CSV_OCTETS_TIME_STAMP_SLASHED = 0x4000,
};

struct csv_path_entry;
struct csv_list_node;
struct ia_text_record;

// The CSV context of a world (one per world, in the inner record's `csvContext`).
struct VyrCsvContext {
    VyrGlobal* world;
    uint32_t state;                 // bit 0 names not written, bit 2 open-type annotations,
                                    // bit 3 path stack kept, bit 4 circular type
    csv_options options;
    int32_t deferred_code;          // an API code found during the walk, raised at its end
    uint32_t deferred_position;
    uint32_t header_length;         // the header row last written or read, line end included
    const char* header_text;
    const ct_type_entry* last_type;
    ia_text_record* header_record;
    csv_list_node* root;
    uint32_t extra_records;         // at most 50
    uint32_t pending_separators;
    uint32_t path_count;
    uint32_t path_capacity;
    csv_path_entry* path;
    void* user_data;                // a C file stream, not closed by the writer
    uint32_t output_length;         // characters the last write produced (0 after a failure)
};
static_assert(offsetof(VyrCsvContext, options) == 12 && offsetof(VyrCsvContext, header_text) == 72);

// The options that a conversion without a context uses: separators ',' and '_', no level
// limits, 50 list components, row records, full header, every form 0.
csv_options csv_default_options();
// The options in force in the world: its context's, or the defaults when it has none.
csv_options csv_current_options(const VyrGlobal* world);

// True when the type's name names a print function (name-prefix item 4) that is one of the
// run-time's OCTET STRING print functions; *format then receives its CSV_OCTETS_* code. The
// functions are compared by name while the control table keeps them by name (header flag
// 0x0002), else by address. False for every other type (format untouched).
bool octet_print_format(VyrGlobal* world, const ct_type_entry* type, uint32_t* format);
