// The CSV cell readers: the spellings that spreadsheets and the CSV writer give some kinds in a
// CSV cell, read before (or instead of) value notation while a CSV conversion runs. BOOLEAN as
// 0/1 or words, GeneralizedTime as calendar dates, OBJECT IDENTIFIER in dotted form and OCTET
// STRING in the print formats (ASCII, BCD, TBCD, IP address, time stamp). Each reader records
// in the world's CSV context which spelling it met, so that the writer gives values back the
// same way.
//
// The readers follow the parser convention: the address of a cursor into NUL-terminated text,
// an API code, and *value a new value (null on failure). csv_parse_date and csv_parse_octets
// return 0 with no value when the cell is not in their form.
#pragma once

#include <cstdint>

#include "runtime/core/control_table.h"
#include "runtime/core/world.h"

// Whether a cell ends at `p`: the end of the text or a line feed; with the spaces option the
// blanks in front of it are passed over first; in the column format nothing else ends it; else
// the configured column separator, or without one ',' ';' '=' and ':' (unless `colon_in_value`).
bool csv_field_end(VyrGlobal* world, const char* p, bool colon_in_value);

int32_t csv_parse_boolean(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value);
int32_t csv_parse_date(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value);
int32_t csv_parse_oid_arcs(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value);
int32_t csv_parse_oid_list(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value);
int32_t csv_parse_octets(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value);

// The length of the cell at `text` in print format *format (0: not in that format, and *format
// becomes 0); *stamp_form receives the time-stamp text form, *end the position after the cell.
uint32_t csv_octet_cell_scan(VyrGlobal* world, const char* text, uint32_t* format, uint32_t* stamp_form,
                             const char** end);
// A time-stamp cell: YYYY-MM-DD or MM/DD/YY with an optional " hh:mm:ss" (*format 0x10000 or
// 0x20000), or fourteen digits, a sign and digits (*format unchanged); 0 and *format 0 else.
uint32_t csv_time_stamp_scan(VyrGlobal* world, const char* text, uint32_t* format, const char** end);

// Records whether an INTEGER or ENUMERATED cell held a number or a name (only for types with
// named numbers or enumerators, and only while the world has a CSV context).
void csv_note_integer_notation(VyrGlobal* world, const ct_type_entry* type, bool as_number);
// True when an OCTET STRING column of `type` is read as ASCII text (its colons are data).
bool csv_octets_as_ascii(VyrGlobal* world, const ct_type_entry* type);
// The time-stamp style of the world's extended flags: for the reader 0x2000, 0x4000 or 0x1000;
// for the writer 0x10000, 0x20000 or 0.
uint32_t csv_time_stamp_style(VyrGlobal* world, bool for_writer);
