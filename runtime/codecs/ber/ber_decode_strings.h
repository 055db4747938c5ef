// What the BER decoder's list, string, object identifier and time decoders share.
//
// Chunk chains: contents whose final size is unknown while they are read (string contents,
// list elements, object identifier arcs) are gathered in chunks taken from the decode call's
// temporary-block chain and moved once into an exactly sized block at the end. The temporary
// chain works as a stack: a chain remembers the chain's cursor when it begins and gives
// everything back to that cursor when it ends, so chains of nested values (a string element
// inside a list being gathered) come and go in LIFO order.
//
// Also the string contents reader, the walker of constructed string segments, the block
// helper of values made to measure, the test of extensible SIZE constraints and the reader of
// UTCTime and GeneralizedTime texts.
#pragma once

#include <cstdint>

#include "runtime/codecs/ber/ber_decoder.h"
#include "runtime/core/value_layout.h"

// One chunk: the links, the octets used, then `size` octets of data.
struct ber_chunk {
    ber_chunk* previous;
    ber_chunk* next;
    uint32_t fill;
    uint32_t size;
};
static_assert(sizeof(ber_chunk) == 24);

// A chain of chunks of `chunk_size` data octets each.
struct ber_chunk_chain {
    ber_chunk* first = nullptr;
    ber_chunk* last = nullptr;
    uint32_t chunk_size = 1024;
    uint64_t total = 0;     // data octets held by all chunks
    void* cursor = nullptr; // the temporary chain's cursor before the first chunk
};

// Starts an empty chain whose chunks hold `chunk_size` octets (at least 1).
void ber_chunks_begin(VyrGlobal* world, ber_chunk_chain* chain, uint32_t chunk_size);
// Appends n input octets (read from the decoder input) to the chain.
void ber_chunks_read(VyrGlobal* world, ber_chunk_chain* chain, uint32_t n);
// Room for one more record of `size` octets (zeroed) that does not straddle two chunks; the
// chain's chunk size must be a multiple of `size`.
unsigned char* ber_chunks_slot(VyrGlobal* world, ber_chunk_chain* chain, uint32_t size);
// Copies the chain's octets in order to `destination` (room for `total` octets).
void ber_chunks_copy(const ber_chunk_chain* chain, unsigned char* destination);
// Gives the chain's chunks back to the temporary chain; the chain is empty afterwards.
void ber_chunks_end(VyrGlobal* world, ber_chunk_chain* chain);
// After the chain's octets were copied in order to `destination`: every component-relation
// record of the call (key values, pending open-type blocks and their references) that points
// into the chain is made to point at the same octet of `destination`.
void ber_dec_relocate_relations(VyrGlobal* world, const ber_chunk_chain* chain, unsigned char* destination);

// --- The string contents reader -----------------------------------------------------------------

// Units of string contents (decode_context::unit_kind).
enum : uint8_t { UNIT_BITS = 0, UNIT_OCTETS = 1, UNIT_CHARACTERS = 2 };

// Where the contents go and what the reader found.
struct string_reader {
    decode_context* context;
    uint8_t unit;           // UNIT_*
    uint16_t segment_tag;   // universal 3 for bits, 4 for everything else
    bool collect;           // into `chain`; else in place at `place`
    bool named_bits;        // a BIT STRING with named bits (capacity counted in bits)
    bool keep_whole_excess; // named-bit excess: read and test for 1 bits
    bool drop_excess;       // excess skipped silently (an extensible size)
    bool iri;               // an OID-IRI or RELATIVE-OID-IRI text, checked while read
    bool iri_absolute;
    bool primitive_only;              // TIME and IRI texts: a constructed encoding is refused
    unsigned char* place;             // in place: the destination
    ber_chunk_chain chain;            // collecting
    uint64_t capacity;                // octets that may still be stored
    uint32_t pad_bits;                // named bits: octets x 8 minus the bound in bits
    uint64_t stored;                  // octets stored
    uint8_t unused;                   // unused bits of the last primitive piece read
    bool any_segment_octets;          // a constructed BIT STRING carried at least one contents octet
    uint64_t excess;                  // octets beyond the capacity (counted, not stored)
    uint64_t excess_bits_to_last_one; // named bits: length in bits up to the last 1 bit of the excess
    bool excess_to_chain;             // a UTF8String keeps its excess octets to count its characters
    bool excess_chain_begun;
    ber_chunk_chain excess_chain;
};

// No capacity limit.
constexpr uint64_t STRING_UNBOUNDED = 2147483647u;

// Reads the contents of a string value (primitive, or constructed with segments) whose header
// was read: `length` octets or -1, `eoc` open end-of-contents pairs. Stores the octets (at most
// `capacity`), adds the units to the context's `unit_count` and returns the octets consumed
// (end-of-contents octets included). Excess beyond the capacity is refused (row 27), dropped
// or tested as the reader's flags say.
int32_t ber_dec_string_contents(string_reader* reader, int32_t length, int32_t eoc, uint8_t constructed);

// Walks the segments of a constructed string encoding (`length` octets or -1, `eoc` open
// end-of-contents pairs): reads each segment's header, requires `segment_tag` (row 103) and a
// length inside a definite limit (row 102), points the context's remaining length at the
// segment and hands it to `each`, which returns the octets it consumed. Ends at the
// end-of-contents pairs or the definite length; pairs still open raise row 118. *limit_out
// receives the limit (the length, the enclosing remaining length, or 2147483647). Returns the
// octets consumed, end-of-contents octets included.
int32_t ber_dec_walk_segments(decode_context* context, int32_t length, int32_t eoc, uint16_t segment_tag,
                              int32_t (*each)(void* state, int32_t length, int32_t eoc, uint8_t constructed),
                              void* state, int64_t* limit_out);

// Moves the context to a new block of `size` zeroed octets whose address goes into the value's
// slot (a type held by pointer, or storage made to measure), or that becomes the value itself
// when it has no storage yet (the PDU).
void ber_dec_own_block(decode_context* context, uint32_t size);

// Whether the type's SIZE constraint has an extension marker: contents or elements beyond
// the size bound are then taken (or dropped where the storage cannot hold them) instead of
// refused. The type flag 0x04 that the control table sets for every type with a size or value
// range only says that a constraint run is there to look at.
bool ber_dec_size_extensible(const VyrGlobal* world, const ct_type_entry* type);

// Raises row 27 for the contents that a string reader counted beyond its capacity, with the
// value's full length in the type's units (for named bits: up to the last 1 bit); nothing when
// the reader counted none.
void ber_dec_string_excess(string_reader* reader);

