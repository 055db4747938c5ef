// The reader of one arc of an OBJECT IDENTIFIER or RELATIVE-OID value in XER element content:
// number form ("2"), name form ("iso") and name-and-number form ("iso(1)"), with the limits
// of the first three arcs of an object identifier. The XER decoder calls it once per arc of
// the dotted list and builds the encoded value from the arcs.
#pragma once

#include <cstdint>

#include "runtime/core/control_table.h"
#include "runtime/core/world.h"

// The XER decoder's input reader (one per decoding, on the decoder entry's stack). The arc
// reader uses its first words: the world, the end mark (set when the element content has
// ended: the reader met the next tag) and the current character. `read_tag` is the decoder's
// xer_read_tag: with n = 1 it moves to the next character of the content (and sets the end
// mark at a tag). The rest is the decoder's own state (runtime/codecs/xer/xer_decoder.h).
struct xer_reader {
    VyrGlobal* world;
    uint8_t ended;
    uint8_t current;                // the lookahead: the content character read instead of a tag
    void (*read_tag)(xer_reader* reader, int n);

    uint8_t tagKind;                // the current tag: 0 none (a character), 1 start, 2 empty, 4 end
    uint8_t contentRead;            // the first content item was read already (contained values)
    uint8_t pushedBack;             // a whitespace character given back after a number, 0 for none
    uint8_t canonical;              // CXER
    uint32_t flags;                 // the call's decoding flags
    const void* table;              // the world's linked per-kind decoder table
    uint32_t nameLength;
    char name[257];                 // the current tag's name, NUL-terminated
};

// The XER decoder's context: its reader and the type entry being decoded.
struct xer_decode_context {
    xer_reader* reader;
    const ct_type_entry* type;
};

// Arc contexts: which arc is read, and so which names and values it admits.
enum : int32_t {
    OID_ARC_FIRST = 0,                // first arc: itu-t, iso, joint-iso-itu-t; 0-2
    OID_ARC_UNDER_ITU_T = 1,          // second arc under 0: recommendation ... data; 0-39
    OID_ARC_UNDER_ISO = 2,            // second arc under 1: standard ... identified-organization; 0-39
    OID_ARC_RECOMMENDATION = 3,       // third arc under 0.0: a letter a-z; 1-26
    OID_ARC_OTHER = 4,                // every other arc: a name needs its number; any value
};

// Reads the digit run at the reader's current character (which is a digit) into an unsigned
// 64-bit number. A value above 18446744073709551615 raises row 11; when the error function
// returns, the rest of the digits is passed over and the largest value is returned.
uint64_t xer_read_oid_arc(xer_reader* reader);

// Reads one arc in arc context `k` (OID_ARC_*) and returns it. Findings: row 160 (a malformed
// arc, with the element name of the type being decoded), row 173 (a name under canonical
// XER), row 180 (an arc out of its context's range, with 0, 1 or 2 for the arc). When the
// error function returns from a finding that leaves no arc, the arc is 0.
uint64_t xer_decode_oid(xer_decode_context* context, int32_t k);
