// OBJECT IDENTIFIER and RELATIVE-OID values between their contents octets (the base-128
// subidentifiers of X.690 8.19 and 8.20, without identifier and length) and text: the dotted
// form ("1.2.840") and the value-notation form with braces ("{ 1 2 840 }"). Arcs are unsigned
// 64-bit numbers; the first two arcs of an OBJECT IDENTIFIER share one subidentifier.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/core/world.h"

// The run-time's OBJECT IDENTIFIER value form: the contents octets and their count.
struct VyrEncodedObjid {
    uint16_t length;
    unsigned char* value;
};

// Conversion modes.
enum : int16_t { OID_DOTTED = 0, OID_BRACES = 1, RELOID_DOTTED = 2, RELOID_BRACES = 3 };

// The size of the work area of a conversion whose caller gives no output area; a result that
// does not fit it (text and terminating zero, or contents) fails with 1.
constexpr size_t OID_WORK_AREA_SIZE = 2048;

// Text to contents. When `out` holds a pointer and a length above 0 the contents are written
// there (the length is the area's size); otherwise into a block from vyrGetMemory with one
// zero octet after the contents, which the caller frees with vyrFreeMemory. Returns 0; 1
// output area too small; 6 a missing argument; 8 no memory; 10 not an OBJECT IDENTIFIER
// text; 33 an arc out of range. After a failure in the allocating mode `out` is {0, null}.
int32_t vyrDottedToEncodedObjid(VyrGlobal* world, const char* text, VyrEncodedObjid* out);
int32_t vyrBracesToEncodedObjid(VyrGlobal* world, const char* text, VyrEncodedObjid* out);
int32_t vyrDottedToEncodedRelOid(VyrGlobal* world, const char* text, VyrEncodedObjid* out);
int32_t vyrBracesToEncodedRelOid(VyrGlobal* world, const char* text, VyrEncodedObjid* out);

// Contents to text. The output area rule is the same; on success `out->length` counts the
// text and its terminating zero, which is always written. Returns 0; 1 output area too
// small; 5 contents structurally invalid; 6 a missing argument; 8 no memory; 33 an arc above
// 64 bits or a subidentifier longer than 11 octets.
int32_t vyrEncodedObjidToDotted(VyrGlobal* world, const VyrEncodedObjid* contents, VyrBuf* out);
int32_t vyrEncodedObjidToBraces(VyrGlobal* world, const VyrEncodedObjid* contents, VyrBuf* out);
int32_t vyrEncodedRelOidToDotted(VyrGlobal* world, const VyrEncodedObjid* contents, VyrBuf* out);
int32_t vyrEncodedRelOidToBraces(VyrGlobal* world, const VyrEncodedObjid* contents, VyrBuf* out);

// The two conversions into an output record that holds an area (pointer and size); the
// public functions above add the allocating mode.
int32_t oid_text_to_contents(VyrGlobal* world, const char* text, VyrEncodedObjid* out, int16_t mode);
int32_t oid_contents_to_text(VyrGlobal* world, const VyrEncodedObjid* contents, VyrBuf* out, int16_t mode);

// The arcs of `length` contents octets as text (same modes and codes as
// oid_contents_to_text), appended to `text`; used by the traces, whose room is their own.
int32_t oid_contents_text(const unsigned char* contents, size_t length, int16_t mode, std::string& text);

// The limits of the first three arcs of an OBJECT IDENTIFIER value (X.660): `position` 0 the
// first arc (at most 2), 1 the second (below 40 under the first arcs 0 and 1), 2 the third
// (1 to 26 under 0.0, the letters of the ITU-T recommendation series). `first_arcs` carries
// what the earlier positions saw (the caller starts it at 0). A broken limit raises row 180
// ("Bad OBJECT IDENTIFIER") with the position through the world's error function.
void oid_arc_check(VyrGlobal* world, int32_t position, uint64_t arc, uint64_t* first_arcs);
