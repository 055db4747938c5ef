// Display texts of values: vyrIaValueToDisplay turns one value of a simple type into a short
// text for people (the environment's value cells, the CSV cells, the DEFAULT comparison of
// the type-compatibility check). It builds its texts with the text writers of the value layer
// (text_writers.h), which this header brings along.
//
// The texts follow value notation where they can but are simpler: octets are bare upper-case
// hexadecimal digits, bits bare "0"/"1" digits. In CSV mode (bit 0 of the second API flag
// word, set by the CSV converter) object identifiers are dotted, times lose their quotes or
// take the CSV time-stamp form, BOOLEAN, named numbers and OCTET STRING follow the CSV
// options, REAL values are decimal and non-printable characters become "\x" escapes.
#pragma once

#include "runtime/core/control_table.h"
#include "runtime/core/value_layout.h"
#include "runtime/core/world.h"
#include "runtime/values/text_writers.h"

// The display text of the value in slot `value` of type `type` (a type handle): a new
// NUL-terminated block of the world's memory that the caller frees with vyrIaFreeText. Null
// when it fails, with the API code raised through the API's error exit: 15 null value, 12 a
// kind without a display text, 1 no memory, 6 and 71 bad decimal REAL texts, 7 a time field
// out of range, 29 a huge INTEGER without octets, 30 and 57 object identifiers that do not
// convert, 87-91 CSV OCTET STRING conversions of a type's own print-as format, 20 no type.
// An open-type value without an encoding gives null and no code.
char* vyrIaValueToDisplay(VyrGlobal* world, const void* type, const void* value);
// The first `limit` characters (at least 1) of the display text of vyrIaValueToDisplay, as a
// new block of the world's memory (vyrIaFreeText), and in *length (optional) the length of
// the whole text: a caller that shows the start of a long value does not build the rest.
// Null and the same codes as vyrIaValueToDisplay when it fails.
char* vyrIaValueToDisplayPrefix(VyrGlobal* world, const void* type, const void* value, size_t limit,
                                uint64_t* length);
// The display text of vyrIaValueToDisplay handed to `sink` in pieces as it is made, so that no
// more than TEXT_SINK_PIECE characters of it are held at once, and in *length (optional) the
// length of the whole text. 0, or the codes of vyrIaValueToDisplay (the pieces handed before a
// failure stand); an open-type value without an encoding hands nothing and gives 0.
int32_t vyrIaValueToDisplayStream(VyrGlobal* world, const void* type, const void* value,
                                  void (*sink)(void* context, const char* characters, size_t length),
                                  void* context, uint64_t* length);
