// The PER codec's value layer: the per-kind function tables that the two value dispatchers
// (per_enc_value, per_dec_value) call, the decoder's value memory (the address of the value
// being filled, value blocks, the scratch mode of the list decoders, the size of a PDU's top
// block), the entries (per_encode, per_decode, per_decode_open_type) with their call set-up
// and clean-up, and the signature of every per-kind codec.
//
// One encode runs as: per_encode sets up the call and the output (per_io_begin), points the
// value cursor at the PDU's value (per_value_begin) and calls per_enc_value, which pushes the
// value's error-context frame, follows a value held by pointer and calls the kind's encoder
// from per_encoder_table; constructed kinds call per_enc_value again for each component. A
// decode takes the same road through per_decode and per_dec_value, which also obtains the
// blocks of values held by pointer and counts the nesting depth. Every error leaves through
// raise_error (a VyrError exception) that the entry catches.
//
// The value cursor: the value being encoded or decoded lies at world->perValue.base +
// world->perValue.offset; structured kinds move the offset to a component and back.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/codecs/per/per_codec.h"
#include "runtime/core/control_table.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/nesting.h"
#include "runtime/core/value_layout.h"
#include "runtime/core/world.h"

struct VyrPositionRecord;
struct frag_reader;

// --- Function types and the per-kind tables ---------------------------------------------------

// A per-kind encoder or decoder: works on the value at the cursor; errors leave through
// raise_error.
using per_kind_fn = void (*)(VyrGlobal* world, const ct_type_entry* type);

// How a dispatcher row is served.
enum per_row_kind : uint8_t {
    PER_ROW_CODEC = 0,               // call the row's function
    PER_ROW_NULL = 1,                // NULL: nothing is written or read
    PER_ROW_REAL = 2,                // the REAL coder linked into the run-time (row 61 without one)
    PER_ROW_HUGE = 3,                // huge INTEGER: the INTEGER codec with a PER-visible range or
                                     // extension bit, else the OCTET STRING codec
    PER_ROW_NOT_IMPLEMENTED = 4,     // row 2 ("Data type has not been implemented yet")
    PER_ROW_CORRUPT = 5,             // row 39 ("The control table appears to have been corrupted")
};

// One row of a dispatch table.
struct per_dispatch_row {
    per_row_kind how;
    per_kind_fn function;            // PER_ROW_CODEC (and the huge INTEGER's integer codec)
};

// The dispatch tables, one row per type kind 0-84 (CT_KIND_COUNT rows).
extern const per_dispatch_row per_encoder_table[CT_KIND_COUNT];
extern const per_dispatch_row per_decoder_table[CT_KIND_COUNT];
// The encoder's rows as functions (CT_KIND_COUNT of them): a codec row's function, for any
// other row one that serves it as the dispatcher does.
extern const per_kind_fn* const per_encoder_direct;

// --- Value memory ----------------------------------------------------------------------------

// The decoder's value-memory words are the inner record's `perMemory` (VyrPerValueMemory of
// world.h); the PDU's value block is world->perValue.top.

// `VyrPerValueMemory::codecState` bits.
enum : uint32_t {
    PER_CS_PLAIN_BLOCKS = 0x01,      // value blocks come from the plain allocation (the tracer)
    PER_CS_POINTER_VALUE = 0x100,    // a value held by pointer is being decoded
    PER_CS_POINTER_BLOCK = 0x200,
    PER_CS_POINTER_KEY = 0x400,
    PER_CS_KEY_IN_PLACE = 0x800,
};

// The address of the value at the cursor (null when the base is null).
inline unsigned char* per_value_address(const VyrGlobal* world) {
    auto* base = static_cast<unsigned char*>(world->perValue.base);
    return base ? base + world->perValue.offset : nullptr;
}

// True for the kinds whose values are reported to the trace through their parts (9 to 19,
// 47, 48, 51, 56, 57, 76, 77).
bool per_kind_is_container(const ct_type_entry* type);

// The size of the block that holds a value of the type at top level.
uint32_t per_value_size(const ct_type_entry* type);

// Releases `old_block` (a handle of the memory manager; null: none) and, when `get_new` is
// set, obtains a block of `size` octets: the scratch block in scratch mode, a plain
// allocation with PER_CS_PLAIN_BLOCKS, else a decoded-value block of the memory manager. The
// new block is stored at *out (when out is not null) and, unless `no_store`, its address (null
// in scratch mode) is written into the pointer slot at the cursor. Returns the address through
// which the block is filled (null when no new block was asked for).
unsigned char* per_dec_get_block_general(VyrGlobal* world, void* old_block, void** out, uint32_t size, bool get_new,
                                         bool no_store);
// per_dec_get_block's common case inline: a new decoded-value piece from the run-time's own
// manager (which keeps every block addressable at its handle, so the block is its own
// address), outside scratch mode and the plain allocation; anything else goes the general way.
inline __attribute__((always_inline)) unsigned char* per_dec_get_block(VyrGlobal* world, void* old_block, void** out, uint32_t size, bool get_new,
                                        bool no_store) {
    const VyrPerValueMemory& memory = world->inner->perMemory;
    if (old_block || !get_new || !mm_is_own(world) || memory.scratchMode || (memory.codecState & PER_CS_PLAIN_BLOCKS))
        return per_dec_get_block_general(world, old_block, out, size, get_new, no_store);
    void* block = mm_own_alloc_value(world, size ? size : 1);
    if (out)
        *out = block;
    if (!no_store) {
        if (unsigned char* slot = per_value_address(world))
            store_pointer(slot, block);
    }
    return static_cast<unsigned char*>(block);
}

// The scratch block, grown to at least `size` octets and cleared. A superseded block is kept
// until scratch mode ends (per_dec_scratch_end), since a value decoded in scratch mode may
// still lie in it.
void* get_scratch_buffer(VyrGlobal* world, uint32_t size);
// Scratch mode on (empty scratch block) and off (the scratch block is freed).
void per_dec_scratch_begin(VyrGlobal* world);
void per_dec_scratch_end(VyrGlobal* world);

// A new zeroed position record of the PER kind, made the current record of the position
// context; null when positions are not being recorded. Allocation failure raises row 48.
VyrPositionRecord* per_pos_new_item(VyrGlobal* world);

// Under trace: puts `text` as the current field's value text (cut to the record's room) and
// `bits` as its length in bits.
void per_trace_value(VyrGlobal* world, const char* text, uint32_t bits);

// Under trace: prints the current item as the line of a constructed value or an open type,
// with item kind `kind` (TI_FIELD_COUNT, TI_COUNT, TI_INDEX or TI_LENGTH of trace.h), `value`,
// whether that count, index or length is in the encoding, and its fragment number
// (TRACE_NO_FRAGMENT for none). The line shows the item's own identifier or number and the
// value text that the record holds when `keep_text` is set, none otherwise.
// The test is inline; the printing is out of line.
void per_trace_item_line_traced(VyrGlobal* world, int32_t kind, int32_t value, bool encoded, int32_t fragment,
                                bool keep_text);
inline void per_trace_item_line(VyrGlobal* world, int32_t kind, int32_t value, bool encoded, int32_t fragment,
                                bool keep_text = false) {
    if (world->internalFlags & IF_TRACING)
        per_trace_item_line_traced(world, kind, value, encoded, fragment, keep_text);
}

// Under trace: prints the current item as the line of open-type contents, their `length`
// octets in hexadecimal with their length in bits (nothing when the call does not trace).
void per_trace_octets_line(VyrGlobal* world, const unsigned char* octets, uint64_t length);

// While it lives, the trace lines of the parts of a constructed value are one level deeper
// than the value's own line (nothing when the call does not trace).
class per_trace_deeper {
public:
    explicit per_trace_deeper(VyrGlobal* world)
        : world_(world), on_((world->internalFlags & IF_TRACING) != 0 && world->inner) {
        if (on_)
            deeper(1);
    }
    ~per_trace_deeper() {
        if (on_)
            deeper(-1);
    }
    per_trace_deeper(const per_trace_deeper&) = delete;
    per_trace_deeper& operator=(const per_trace_deeper&) = delete;

private:
    void deeper(int step);

    VyrGlobal* world_;
    bool on_;
};

// --- Dispatchers -----------------------------------------------------------------------------

// Encode or decode the value of `type` at the cursor.
void per_enc_value(VyrGlobal* world, const ct_type_entry* type);
void per_dec_value(VyrGlobal* world, const ct_type_entry* type);
// Whether the running decode is free of everything per_dec_value tests the world for (trace,
// recorded positions, strict rules, relations followed automatically); these stay as they are
// for the whole of a call, so a structure asks once for all its parts.
inline bool per_dec_lean_possible(const VyrGlobal* world) {
    return !(world->internalFlags & IF_TRACING) && !(world->decodingFlags & STRICT_ENCODING_DECODING_RULES) &&
           !(world->operationFlags & AUTOMATIC_ENCDEC) && world->inner && !world->inner->positionContext;
}
// per_dec_value for a caller that found per_dec_lean_possible (the loops over components and
// elements): only the type is tested.
void per_dec_value_lean(VyrGlobal* world, const ct_type_entry* type);

// per_dec_value_lean for a value of `type` whose record `facts` (the world's) the caller holds:
// a SET, SEQUENCE or CHOICE held in place whose record holds its layout goes to its decoder
// without the dispatcher and without looking its record up.
struct type_facts;
void per_dec_value_known_lean(VyrGlobal* world, const ct_type_entry* type, const type_facts* facts);
// per_dec_value_known_lean in a decode without frames (IF_PER_DEC_NO_FRAMES), which so is not
// asked again: the structure goes to its decoder without frames straight away.
void per_dec_value_known_bare(VyrGlobal* world, const ct_type_entry* type, const type_facts* facts);

// The kinds that count towards the nesting limit, by kind.
struct per_structured_rows {
    bool rows[CT_KIND_COUNT];
    constexpr per_structured_rows() : rows() {
        for (uint32_t k = 0; k < CT_KIND_COUNT; ++k)
            rows[k] = kind_is_structured(k);
    }
};
inline constexpr per_structured_rows PER_STRUCTURED_KIND{};

// per_dec_sequence (SET, SEQUENCE) and per_dec_choice for a caller on the lean road
// (per_dec_lean_possible), which so is not asked again.
void per_dec_sequence_lean(VyrGlobal* world, const ct_type_entry* type);
void per_dec_choice_lean(VyrGlobal* world, const ct_type_entry* type);
// The decoder's functions by kind for the parts of a structure on the lean road
// (CT_KIND_COUNT of them): a codec row's function, the lean entries for SET, SEQUENCE and
// CHOICE, null for a row that the dispatcher serves.
extern const per_kind_fn* const per_lean_decoder;

// per_dec_value_lean for the parts of one structure, taken one after the other by the
// structure's loop (which found per_dec_lean_possible): one error-context frame, made when the
// loop starts, serves each part held in place whose kind has a codec row, named for it afresh
// (as per_dec_value_lean names its own frame), so a part pays no frame of its own and no call
// of the dispatcher; any other part goes through per_dec_value_lean. In a decode without
// frames (IF_PER_DEC_NO_FRAMES) the frame is neither named nor pushed.
class per_dec_parts {
public:
    explicit per_dec_parts(const VyrGlobal* world) : framed_(!(world->internalFlags & IF_PER_DEC_NO_FRAMES)) {
        node_.outer = world->contextChain;
        node_.kind = CTX_FIELDS;
    }
    per_dec_parts(const per_dec_parts&) = delete;
    per_dec_parts& operator=(const per_dec_parts&) = delete;

    __attribute__((always_inline)) void decode(VyrGlobal* world, const ct_type_entry* type) {
        const uint32_t kind = type->kind;
        const per_kind_fn function = (type->type_flags & TF_POINTER) || kind >= CT_KIND_COUNT ? nullptr
                                                                                                  : per_lean_decoder[kind];
        if (!function) {
            per_dec_value_lean(world, type);
            return;
        }
        in_frame(world, type, PER_STRUCTURED_KIND.rows[kind], [&] { function(world, type); });
    }

    // decode for a SET, SEQUENCE or CHOICE held in place whose decoder the caller knows:
    // `run` decodes it in the part's frame, under the nesting limit.
    template <typename Run>
    __attribute__((always_inline)) void decode_structure(VyrGlobal* world, const ct_type_entry* type, Run&& run) {
        in_frame(world, type, true, run);
    }

private:
    // Runs `run` with the frame named for a part of `type`, counting a structured level
    // towards the nesting limit.
    template <typename Run>
    __attribute__((always_inline)) void in_frame(VyrGlobal* world, const ct_type_entry* type, bool structured,
                                                 Run&& run) {
        constexpr uint32_t POINTER_STATE =
            PER_CS_POINTER_VALUE | PER_CS_POINTER_BLOCK | PER_CS_POINTER_KEY | PER_CS_KEY_IN_PLACE;
        if (framed_) {
            node_.name = nullptr;
            node_.number = 0;
            set_type_name_later(&node_, type);
            world->contextChain = &node_;
        }
        VyrInnerGlobal* inner = world->inner;
        inner->perMemory.codecState &= ~POINTER_STATE;
        if (structured && inner->nestingLimitValues != 0) {
            if (++inner->call.valueNestingDepth > inner->nestingLimitValues)
                nesting_limit_passed(world);
            run();
            inner->call.valueNestingDepth--;
        } else {
            run();
        }
        if (framed_)
            world->contextChain = node_.outer;
    }

    const bool framed_;
    error_context_node node_;
};

// --- Entries ---------------------------------------------------------------------------------

// The PER encoder and decoder entries (rules id 1 ALIGNED, 2 UNALIGNED); the answer is the
// run-time return code of the call.
int32_t per_encode(VyrGlobal* world, int32_t pdu, void* value, VyrBuf* output, uint32_t flags);
int32_t per_decode(VyrGlobal* world, int32_t* pdu, VyrBuf* input, void** output, uint32_t flags);
// Decodes the `*length` octets at `*octets` as PDU *pdu inside a running decode (the open-type
// decoder slot's signature) and stores the new value's address at *output; *length receives
// the unread length. Returns 0.
int32_t per_decode_open_type(VyrGlobal* world, int32_t* pdu, unsigned char** octets, int32_t* length, void** output,
                             uint32_t flags);
// Starts the output (encoding) or the input (decoding) of a call: position 0, bit position 0,
// the caller's buffer with BUFFER_PROVIDED.
void per_io_begin(VyrGlobal* world, unsigned char* buffer, int32_t length, uint32_t flags);
// Points the cursor at the PDU's value: the caller's value when encoding; a new value block
// (or the caller's buffer with BUFFER_PROVIDED) when decoding, whose address goes to *value.
void per_value_begin(VyrGlobal* world, void** value, int32_t length, const ct_type_entry* type, uint32_t flags);
// Registers the PER codec module with the rule linking, its REAL pair, and the builder of the
// alphabet index maps that vyrinit runs (done once at start-up; callable again).
void per_codec_register();

// --- Per-kind codecs -------------------------------------------------------------------------

// INTEGER, ENUMERATED, BOOLEAN, ANY (per_simple.cpp).
void per_enc_integer(VyrGlobal* world, const ct_type_entry* type);
void per_dec_integer(VyrGlobal* world, const ct_type_entry* type);
void per_enc_huge_integer(VyrGlobal* world, const ct_type_entry* type);
void per_dec_huge_integer(VyrGlobal* world, const ct_type_entry* type);
void per_enc_enumerated(VyrGlobal* world, const ct_type_entry* type);
void per_dec_enumerated(VyrGlobal* world, const ct_type_entry* type);
void per_enc_boolean(VyrGlobal* world, const ct_type_entry* type);
void per_dec_boolean(VyrGlobal* world, const ct_type_entry* type);
void per_enc_any(VyrGlobal* world, const ct_type_entry* type);
void per_dec_any(VyrGlobal* world, const ct_type_entry* type);
// Looks `value` (its low 32 bits) up in the enumeration block at name-table index `block`:
// true with the root index for a root enumerator; otherwise false with the extension index
// (with TF_EXTENSIBLE: the position among the extension enumerators, or last extension value
// - value for a value that is no enumerator) or -1 (no extension lookup, or no extension
// enumerators to count from). *n_root receives the root count.
bool per_enum_index(VyrGlobal* world, uint32_t block, int64_t value, int64_t* index, uint32_t* n_root,
                    uint16_t type_flags);

// The readings of the INTEGER and ENUMERATED codecs that the encoding-details tracer shares:
// whether an INTEGER's PER-visible range is extensible (an extension bit precedes the value);
// the value of ENUMERATED index `index` (a root index, ranked in ascending value order, or with
// `extension` an extension index; an index beyond the known extensions counts down from the
// last one; an index no enumerator has raises row 36); the root count of an enumeration.
bool per_integer_extensible(const VyrGlobal* world, const ct_type_entry* type);
int64_t per_enum_value(VyrGlobal* world, const ct_type_entry* type, uint64_t index, int extension);
uint32_t per_enum_root_count(const VyrGlobal* world, const ct_type_entry* type);
// The bits of a both-bounded huge INTEGER range's offsets (0 for a single value or a range
// without upper bound, 256 for a range of exactly 256 values).
uint32_t per_huge_range_bits(VyrGlobal* world, const ct_type_entry* type);

// The readings of the SET and SEQUENCE codec that the encoding-details tracer shares: the
// 0-based field index of the holder of kept unknown extensions (UINT32_MAX for none), of the
// data-value-descriptor that PER leaves out of an EMBEDDED PDV (UINT32_MAX for none); whether
// an EMBEDDED PDV or CHARACTER STRING has its identification fixed (the encoding is that of
// the data value alone), and the filling of that identification from the table.
uint32_t per_unknown_holder(VyrGlobal* world, const ct_type_entry* type);
uint32_t per_left_out_descriptor(VyrGlobal* world, const ct_type_entry* type);
bool per_fixed_identification(const ct_type_entry* type);
void per_fixed_identification_fill(VyrGlobal* world, const ct_type_entry* type, unsigned char* value);
// The root alternatives of a CHOICE; *known receives the alternatives the type knows (all of
// them, less the holder of an unknown alternative that a relay-safe table appends).
uint32_t per_choice_alternatives(VyrGlobal* world, const ct_type_entry* type, uint32_t* known);
// Keeps unknown extensions in the holder of a relay-safe table as the decoder does, the
// octets of each open type read by `read` (*length preset: 0 refuses an empty one, 1 accepts
// it): for a SET or SEQUENCE the set bits of the extension bitmap `map` (`count` bits) from
// `first` on, each into one element of the holder's list; for a CHOICE the alternative of
// extension index `e` into the holder alternative at `holder_index` (0-based).
using per_open_octets_reader = unsigned char* (*)(VyrGlobal* world, uint64_t* length, void* context);
void per_keep_unknown_extensions(VyrGlobal* world, const ct_type_entry* type, uint32_t holder, unsigned char* value,
                                 const unsigned char* map, uint32_t count, uint32_t first, per_open_octets_reader read,
                                 void* context);
void per_keep_unknown_alternative(VyrGlobal* world, const ct_type_entry* type, uint32_t holder_index, uint64_t e,
                                  unsigned char* value, per_open_octets_reader read, void* context);

// BIT STRING, OCTET STRING and character strings, OBJECT IDENTIFIER, UTCTime and
// GeneralizedTime (per_bit_octet.cpp, per_char_strings.cpp, per_oid_time.cpp).
void per_enc_bit_string(VyrGlobal* world, const ct_type_entry* type);
void per_dec_bit_string(VyrGlobal* world, const ct_type_entry* type);
void per_enc_octet_string(VyrGlobal* world, const ct_type_entry* type);
void per_dec_octet_string(VyrGlobal* world, const ct_type_entry* type);
void per_enc_char_string(VyrGlobal* world, const ct_type_entry* type);
void per_dec_char_string(VyrGlobal* world, const ct_type_entry* type);
void per_enc_oid_arcs(VyrGlobal* world, const ct_type_entry* type);
void per_dec_oid_arcs(VyrGlobal* world, const ct_type_entry* type);
void per_enc_oid_list(VyrGlobal* world, const ct_type_entry* type);
void per_dec_oid_list(VyrGlobal* world, const ct_type_entry* type);
void per_enc_time(VyrGlobal* world, const ct_type_entry* type);
void per_dec_time(VyrGlobal* world, const ct_type_entry* type);

// SET and SEQUENCE, CHOICE, SET OF and SEQUENCE OF, open types, contents constraints and TIME
// (per_pending.cpp until they are built).
void per_enc_sequence(VyrGlobal* world, const ct_type_entry* type);
void per_dec_sequence(VyrGlobal* world, const ct_type_entry* type);
void per_enc_choice(VyrGlobal* world, const ct_type_entry* type);
void per_dec_choice(VyrGlobal* world, const ct_type_entry* type);
void per_enc_array(VyrGlobal* world, const ct_type_entry* type);
void per_dec_array(VyrGlobal* world, const ct_type_entry* type);
void per_enc_list(VyrGlobal* world, const ct_type_entry* type);
// The list decoder's switches: predecessor links (kinds 47, 48, 76, 77) and list-head
// bookkeeping (kinds 76, 77).
void per_dec_list(VyrGlobal* world, const ct_type_entry* type, bool predecessor_links, bool list_head);
void per_enc_open_type(VyrGlobal* world, const ct_type_entry* type);
void per_dec_open_type(VyrGlobal* world, const ct_type_entry* type);
// Reads the contents of one open type, all its fragments, into one new value block and
// returns it (null for an empty one). On entry *length is nonzero when an empty open type is
// acceptable (it is still refused under STRICT_ENCODING_DECODING_RULES or AUTOMATIC_ENCDEC,
// row 82); zero makes an empty one row 106. On return *length holds the octet count.
unsigned char* per_dec_open_type_octets(VyrGlobal* world, uint64_t* length);

// --- Open-type wrappers and component relations (per_open.cpp) -------------------------------

// What a wrapper encodes: called with the world and the caller's context, it writes the
// contents through the codecs as usual.
using per_wrapped_fn = void (*)(VyrGlobal* world, void* context);
// Writes what `encode` encodes as an open type (X.691 11.2): a measuring pass gives its length;
// below 16K octets the length determinant, the contents and zero bits to the octet follow in
// place; from 16K octets on the contents are gathered into a block of the measured size and
// written in fragments of 64K, 48K, 32K or 16K and a final length (0 after a whole last
// fragment, X.691 11.9.3.8). Contents without bits are the single octet 00, or the length 0
// alone when `type` (the wrapped value's type, null when it is not one type) is not NULL and
// the compatibility flags have bit 0x10. The wrapper's length fields are not traced.
void per_enc_wrapped(VyrGlobal* world, per_wrapped_fn encode, void* context, const ct_type_entry* type = nullptr);
// Ends the contents of an open type opened with `reader` and pops it: with 8 or more bits left
// (not relaxed, not `quiet`) the value was shorter than its wrapper (row 106); the rest is
// skipped, trailing fragments included (row 255 for a fragment after a short one under strict
// rules, row 106 for a non-empty trailing part unless relaxed). Callers ask for `quiet` when
// the contents are one octet long, which may be the 00 that stands for an empty encoding.
void per_dec_open_type_end(VyrGlobal* world, frag_reader* reader, bool quiet);
// Under AUTOMATIC_ENCDEC: opens the relation frame of a SET, SEQUENCE or CHOICE value (true
// when one was opened, to be closed with per_relation_frame_end once the value is decoded).
bool per_relation_frame_begin(VyrGlobal* world, const ct_type_entry* type);
void per_relation_frame_end(VyrGlobal* world, const ct_type_entry* type);
// Under AUTOMATIC_ENCDEC: records component `index` (0-based) of `type`, just decoded at the
// cursor, as a key when component relations refer to it.
void per_relation_key(VyrGlobal* world, const ct_type_entry* type, uint32_t index);
void per_enc_containing(VyrGlobal* world, const ct_type_entry* type);
void per_dec_containing(VyrGlobal* world, const ct_type_entry* type);
void per_enc_time_type(VyrGlobal* world, const ct_type_entry* type);
void per_dec_time_type(VyrGlobal* world, const ct_type_entry* type);
