// What the CSV writer and reader share: the path stack entry, the option values they test, the
// failure they throw inside a conversion, and the component and type tests both walks apply.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/core/control_table.h"
#include "runtime/core/world.h"

// One level of the walk, from the PDU down to the current value.
struct csv_path_entry {
    const ct_type_entry* type;
    const char* name;               // the component name, possibly empty
    const char* annotation_name;    // the PDU type name of a decoded open-type value, or null
    int32_t annotation_number;      // that PDU's number
    int32_t depth;                  // 0 for the PDU; one more than the previous for a named entry
    uint32_t flags;                 // CSV_ENTRY_MARKED
};

enum : uint32_t {
    CSV_RECORD_ROW = 1,
    CSV_RECORD_COLUMN = 2,
    CSV_HEADER_FULL = 0x10,
    CSV_HEADER_COMPACT = 0x8,
    CSV_HEADER_ABSENT = 0x4,
    CSV_STATE_NO_NAMES = 0x1,
    CSV_STATE_ANNOTATED = 0x4,
    CSV_STATE_CIRCULAR = 0x10,      // a recursive type was met: it is not kept as the last type
    CSV_ENTRY_MARKED = 0x1,         // a cell of this entry's subtree held a value
    CSV_MAX_EXTRA_RECORDS = 50,
};

constexpr const char* CSV_OBJHANDLE_FILE = "VYR-OBJHANDLE-file=";
constexpr const char* CSV_OBJHANDLE_SOCKET = "VYR-OBJHANDLE-socket-id=";

// A failure inside a conversion: the API code and the text its message shows. `raised` when
// the code went through the API's error exit already.
struct csv_failure {
    int32_t code;
    std::string text;
    bool raised = false;
};

// True for the components that the CSV columns leave out: removed components and the
// placeholders of unknown extensions and alternatives.
bool csv_component_passed_over(VyrGlobal* world, const ct_type_entry* type, uint32_t i);
// True when the type (VyrIaTypeCode `code`) is structured: SET, SEQUENCE, CHOICE, CLASS,
// EMBEDDED PDV or CHARACTER STRING, also behind SET OF, SEQUENCE OF and contents constraints.
bool csv_structured_code(VyrGlobal* world, const ct_type_entry* type, uint32_t code);
