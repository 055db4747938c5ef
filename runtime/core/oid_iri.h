// The check of OID-IRI and RELATIVE-OID-IRI texts (X.680 clauses 34 and 35): arcs separated by
// "/", each an integer without leading zeros or a Unicode label (RFC 3987 iunreserved
// characters), with the fixed leading arcs of X.660 for the ITU-T and ISO arcs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/core/world.h"

// Flags of oid_iri_check.
enum : uint32_t {
    IRI_RELATIVE = 0,               // a RELATIVE-OID-IRI
    IRI_ABSOLUTE = 1,               // an OID-IRI
    IRI_KEEP_ERROR = 2,             // keep the row and excerpt in the world instead of raising
};

// Checks the `length` octets (UTF-8) of an OID-IRI or RELATIVE-OID-IRI text. Returns 0 when it
// is valid, -1 when not. A fault of the whole text is row 287, a fault of one arc row 288,
// each with an excerpt of the text or the arc (only while encoding or decoding). With
// IRI_KEEP_ERROR the row goes to `memoryErrorCode` and the excerpt to `errorValuePointer`
// (valid until the next check on this thread); otherwise, with internalFlags 0x200000, the
// row goes to the world's error function without an excerpt; else raise_error gets both.
int32_t oid_iri_check(VyrGlobal* world, const char* text, size_t length, uint32_t flags);

// The excerpt that a message shows of `piece` (length octets) for a fault at `fault`: the
// whole piece below 128 octets, otherwise 124 octets around the fault with "..." marks.
void oid_iri_excerpt(const char* piece, size_t length, size_t fault, char* out, size_t out_size);
