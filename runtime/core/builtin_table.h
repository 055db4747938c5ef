// The control table that the run-time carries without a compiled specification: PDU numbers
// 1-30 are the universal types, each in a fixed value form, for the TLV printer and the value
// interface's shared world. Only BER is available over it.
#pragma once

#include <cstdint>

#include "runtime/core/control_table.h"

struct VyrGlobal;

// PDU numbers of the built-in table.
enum : int32_t {
    BUILTIN_BOOLEAN = 1, BUILTIN_INTEGER = 2, BUILTIN_BIT_STRING = 3, BUILTIN_OCTET_STRING = 4,
    BUILTIN_NULL = 5, BUILTIN_OBJECT_IDENTIFIER = 6, BUILTIN_RELATIVE_OID = 7, BUILTIN_REAL = 8,
    BUILTIN_NUMERIC_STRING = 9, BUILTIN_PRINTABLE_STRING = 10, BUILTIN_TELETEX_STRING = 11,
    BUILTIN_VIDEOTEX_STRING = 12, BUILTIN_IA5_STRING = 13, BUILTIN_GRAPHIC_STRING = 14,
    BUILTIN_VISIBLE_STRING = 15, BUILTIN_GENERAL_STRING = 16, BUILTIN_UNIVERSAL_STRING = 17,
    BUILTIN_BMP_STRING = 18, BUILTIN_UTF8_STRING = 19, BUILTIN_OBJECT_DESCRIPTOR = 20, BUILTIN_UTC_TIME = 21,
    BUILTIN_GENERALIZED_TIME = 22, BUILTIN_HUGE_INTEGER = 23, BUILTIN_TIME = 24, BUILTIN_DATE = 25,
    BUILTIN_TIME_OF_DAY = 26, BUILTIN_DATE_TIME = 27, BUILTIN_DURATION = 28, BUILTIN_OID_IRI = 29,
    BUILTIN_RELATIVE_OID_IRI = 30,
};
constexpr uint16_t BUILTIN_PDU_COUNT = 30;
constexpr uint16_t BUILTIN_TYPE_COUNT = 32;

// The built-in table (format 15; flags: names present, no PER, constraint checking, 0x100).
const control_table* builtin_control_table();
// Its init routine: links the mask 0x0001 (BER only) with 15 bits, BER, the constraint checker,
// the BER REAL support, the TIME property settings and the extension record.
void builtin_ctl_init(VyrGlobal* world);
