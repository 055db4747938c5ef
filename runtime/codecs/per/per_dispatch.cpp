// The PER value dispatchers and the decoder's value memory: per_enc_value and per_dec_value
// keep the per-value bookkeeping (error-context frame, trace item, values held by pointer,
// nesting depth, the end-of-input check of strict decoding) and call the codec of the type's
// kind from the two dispatch tables below; the block operations give the decoder the memory
// of the values it fills.
#include <algorithm>
#include <cstring>

#include "runtime/codecs/per/per_codec.h"
#include "runtime/codecs/per/per_dispatch.h"
#include "runtime/codecs/per/per_positions.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/nesting.h"
#include "runtime/core/rule_linking.h"
#include "runtime/core/table_access.h"
#include "runtime/core/trace.h"
#include "runtime/core/value_layout.h"

namespace {

// Message rows raised here.
constexpr int32_t MSG_CORRUPT_TABLE = 39;
constexpr int32_t MSG_REAL_NOT_LINKED = 61;
constexpr int32_t MSG_ALLOCATION_FAILED = 48;

// The list decoder with the switches of its kinds.
void dec_list_plain(VyrGlobal* world, const ct_type_entry* type) { per_dec_list(world, type, false, false); }
void dec_list_linked_back(VyrGlobal* world, const ct_type_entry* type) { per_dec_list(world, type, true, false); }
void dec_list_headed(VyrGlobal* world, const ct_type_entry* type) { per_dec_list(world, type, true, true); }

constexpr per_dispatch_row codec(per_kind_fn f) { return {PER_ROW_CODEC, f}; }
constexpr per_dispatch_row NULL_ROW{PER_ROW_NULL, nullptr};
constexpr per_dispatch_row REAL_ROW{PER_ROW_REAL, nullptr};
constexpr per_dispatch_row NOT_IMPLEMENTED{PER_ROW_NOT_IMPLEMENTED, nullptr};
constexpr per_dispatch_row CORRUPT{PER_ROW_CORRUPT, nullptr};

} // namespace

// The encoder's rows, by type kind.
constexpr per_dispatch_row per_encoder_table[CT_KIND_COUNT] = {
    /*  0 INTEGER              */ codec(per_enc_integer),
    /*  1 BIT STRING int       */ codec(per_enc_bit_string),
    /*  2 BIT STRING padded    */ codec(per_enc_bit_string),
    /*  3 BIT STRING pointer   */ codec(per_enc_bit_string),
    /*  4 BIT STRING varying   */ codec(per_enc_bit_string),
    /*  5 NULL                 */ NULL_ROW,
    /*  6 ENUMERATED           */ codec(per_enc_enumerated),
    /*  7 REAL                 */ REAL_ROW,
    /*  8 BOOLEAN              */ codec(per_enc_boolean),
    /*  9 ANY inline           */ codec(per_enc_any),
    /* 10 ANY pointer          */ codec(per_enc_any),
    /* 11 SET                  */ codec(per_enc_sequence),
    /* 12 SEQUENCE             */ codec(per_enc_sequence),
    /* 13 CHOICE               */ codec(per_enc_choice),
    /* 14 SET OF inline        */ codec(per_enc_array),
    /* 15 SET OF linked        */ codec(per_enc_list),
    /* 16 SET OF array         */ codec(per_enc_array),
    /* 17 SEQUENCE OF inline   */ codec(per_enc_array),
    /* 18 SEQUENCE OF linked   */ codec(per_enc_list),
    /* 19 SEQUENCE OF array    */ codec(per_enc_array),
    /* 20 OCTET STRING pointer */ codec(per_enc_octet_string),
    /* 21 OCTET STRING varying */ codec(per_enc_octet_string),
    /* 22 char padded          */ codec(per_enc_char_string),
    /* 23 char varying         */ codec(per_enc_char_string),
    /* 24 char NUL-terminated  */ codec(per_enc_char_string),
    /* 25 char pointer         */ codec(per_enc_char_string),
    /* 26 OID arc array        */ codec(per_enc_oid_arcs),
    /* 27 OID arc list         */ codec(per_enc_oid_list),
    /* 28 OID arc pointer      */ codec(per_enc_oid_arcs),
    /* 29 UTCTime              */ codec(per_enc_time),
    /* 30 GeneralizedTime      */ codec(per_enc_time),
    /* 31-46 segment lists     */ NOT_IMPLEMENTED, NOT_IMPLEMENTED, NOT_IMPLEMENTED, NOT_IMPLEMENTED,
    NOT_IMPLEMENTED, NOT_IMPLEMENTED, NOT_IMPLEMENTED, NOT_IMPLEMENTED, NOT_IMPLEMENTED, NOT_IMPLEMENTED,
    NOT_IMPLEMENTED, NOT_IMPLEMENTED, NOT_IMPLEMENTED, NOT_IMPLEMENTED, NOT_IMPLEMENTED, NOT_IMPLEMENTED,
    /* 47 SET OF dlinked       */ codec(per_enc_list),
    /* 48 SEQUENCE OF dlinked  */ codec(per_enc_list),
    /* 49 CLASS                */ NOT_IMPLEMENTED,
    /* 50 type field setting   */ NOT_IMPLEMENTED,
    /* 51 open type            */ codec(per_enc_open_type),
    /* 52 class field setting  */ NOT_IMPLEMENTED,
    /* 53 BMPString            */ codec(per_enc_octet_string),
    /* 54 UniversalString      */ codec(per_enc_octet_string),
    /* 55 INTEGER unsigned     */ codec(per_enc_integer),
    /* 56 EMBEDDED PDV         */ codec(per_enc_sequence),
    /* 57 CHARACTER STRING     */ codec(per_enc_sequence),
    /* 58 ENUMERATED unsigned  */ codec(per_enc_enumerated),
    /* 59 REAL decimal text    */ REAL_ROW,
    /* 60 REAL mixed           */ REAL_ROW,
    /* 61                      */ NOT_IMPLEMENTED,
    /* 62 huge INTEGER         */ {PER_ROW_HUGE, per_enc_huge_integer},
    /* 63 OID encoded          */ codec(per_enc_octet_string),
    /* 64-67                   */ NOT_IMPLEMENTED, NOT_IMPLEMENTED, NOT_IMPLEMENTED, NOT_IMPLEMENTED,
    /* 68 OCTET STRING fixed   */ codec(per_enc_octet_string),
    /* 69-73                   */ NOT_IMPLEMENTED, NOT_IMPLEMENTED, NOT_IMPLEMENTED, NOT_IMPLEMENTED, NOT_IMPLEMENTED,
    /* 74 RELATIVE-OID encoded */ codec(per_enc_octet_string),
    /* 75 contents constraint  */ codec(per_enc_containing),
    /* 76 SET OF headed        */ codec(per_enc_list),
    /* 77 SEQUENCE OF headed   */ codec(per_enc_list),
    /* 78 TIME                 */ codec(per_enc_time_type),
    /* 79-84                   */ NOT_IMPLEMENTED, NOT_IMPLEMENTED, NOT_IMPLEMENTED, NOT_IMPLEMENTED, NOT_IMPLEMENTED,
    NOT_IMPLEMENTED,
};

// The decoder's rows. The kinds that the encoder rejects are rejected here the same way.
constexpr per_dispatch_row per_decoder_table[CT_KIND_COUNT] = {
    /*  0 INTEGER              */ codec(per_dec_integer),
    /*  1 BIT STRING int       */ codec(per_dec_bit_string),
    /*  2 BIT STRING padded    */ codec(per_dec_bit_string),
    /*  3 BIT STRING pointer   */ codec(per_dec_bit_string),
    /*  4 BIT STRING varying   */ codec(per_dec_bit_string),
    /*  5 NULL                 */ NULL_ROW,
    /*  6 ENUMERATED           */ codec(per_dec_enumerated),
    /*  7 REAL                 */ REAL_ROW,
    /*  8 BOOLEAN              */ codec(per_dec_boolean),
    /*  9 ANY inline           */ codec(per_dec_any),
    /* 10 ANY pointer          */ codec(per_dec_any),
    /* 11 SET                  */ codec(per_dec_sequence),
    /* 12 SEQUENCE             */ codec(per_dec_sequence),
    /* 13 CHOICE               */ codec(per_dec_choice),
    /* 14 SET OF inline        */ codec(per_dec_array),
    /* 15 SET OF linked        */ codec(dec_list_plain),
    /* 16 SET OF array         */ codec(per_dec_array),
    /* 17 SEQUENCE OF inline   */ codec(per_dec_array),
    /* 18 SEQUENCE OF linked   */ codec(dec_list_plain),
    /* 19 SEQUENCE OF array    */ codec(per_dec_array),
    /* 20 OCTET STRING pointer */ codec(per_dec_octet_string),
    /* 21 OCTET STRING varying */ codec(per_dec_octet_string),
    /* 22 char padded          */ codec(per_dec_char_string),
    /* 23 char varying         */ codec(per_dec_char_string),
    /* 24 char NUL-terminated  */ codec(per_dec_char_string),
    /* 25 char pointer         */ codec(per_dec_char_string),
    /* 26 OID arc array        */ codec(per_dec_oid_arcs),
    /* 27 OID arc list         */ codec(per_dec_oid_list),
    /* 28 OID arc pointer      */ codec(per_dec_oid_arcs),
    /* 29 UTCTime              */ codec(per_dec_time),
    /* 30 GeneralizedTime      */ codec(per_dec_time),
    /* 31-46 segment lists     */ NOT_IMPLEMENTED, NOT_IMPLEMENTED, NOT_IMPLEMENTED, NOT_IMPLEMENTED,
    NOT_IMPLEMENTED, NOT_IMPLEMENTED, NOT_IMPLEMENTED, NOT_IMPLEMENTED, NOT_IMPLEMENTED, NOT_IMPLEMENTED,
    NOT_IMPLEMENTED, NOT_IMPLEMENTED, NOT_IMPLEMENTED, NOT_IMPLEMENTED, NOT_IMPLEMENTED, NOT_IMPLEMENTED,
    /* 47 SET OF dlinked       */ codec(dec_list_linked_back),
    /* 48 SEQUENCE OF dlinked  */ codec(dec_list_linked_back),
    /* 49 CLASS                */ NOT_IMPLEMENTED,
    /* 50 type field setting   */ NOT_IMPLEMENTED,
    /* 51 open type            */ codec(per_dec_open_type),
    /* 52 class field setting  */ NOT_IMPLEMENTED,
    /* 53 BMPString            */ codec(per_dec_octet_string),
    /* 54 UniversalString      */ codec(per_dec_octet_string),
    /* 55 INTEGER unsigned     */ codec(per_dec_integer),
    /* 56 EMBEDDED PDV         */ codec(per_dec_sequence),
    /* 57 CHARACTER STRING     */ codec(per_dec_sequence),
    /* 58 ENUMERATED unsigned  */ codec(per_dec_enumerated),
    /* 59 REAL decimal text    */ REAL_ROW,
    /* 60 REAL mixed           */ REAL_ROW,
    /* 61                      */ NOT_IMPLEMENTED,
    /* 62 huge INTEGER         */ {PER_ROW_HUGE, per_dec_huge_integer},
    /* 63 OID encoded          */ codec(per_dec_octet_string),
    /* 64-67                   */ NOT_IMPLEMENTED, NOT_IMPLEMENTED, NOT_IMPLEMENTED, NOT_IMPLEMENTED,
    /* 68 OCTET STRING fixed   */ codec(per_dec_octet_string),
    /* 69-73                   */ NOT_IMPLEMENTED, NOT_IMPLEMENTED, NOT_IMPLEMENTED, NOT_IMPLEMENTED, NOT_IMPLEMENTED,
    /* 74 RELATIVE-OID encoded */ codec(per_dec_octet_string),
    /* 75 contents constraint  */ codec(per_dec_containing),
    /* 76 SET OF headed        */ codec(dec_list_headed),
    /* 77 SEQUENCE OF headed   */ codec(dec_list_headed),
    /* 78 TIME                 */ codec(per_dec_time_type),
    /* 79-84                   */ NOT_IMPLEMENTED, NOT_IMPLEMENTED, NOT_IMPLEMENTED, NOT_IMPLEMENTED, NOT_IMPLEMENTED,
    NOT_IMPLEMENTED,
};

namespace {

// Runs the row of `type` in `table`; `real` is the linked REAL coder of the direction.
void run_row(VyrGlobal* world, const ct_type_entry* type, const per_dispatch_row* table, VyrPerRealCoder real,
             per_kind_fn octet_string) {
    if (type->kind >= CT_KIND_COUNT)
        raise_error(world, MSG_CORRUPT_TABLE, nullptr);
    const per_dispatch_row& row = table[type->kind];
    switch (row.how) {
    case PER_ROW_CODEC:
        row.function(world, type);
        return;
    case PER_ROW_NULL:
        if (world->internalFlags & IF_TRACING)
            per_trace_value(world, "NULL", 0);
        return;
    case PER_ROW_REAL:
        if (!real)
            raise_error(world, MSG_REAL_NOT_LINKED, nullptr);
        real(world, type);
        return;
    case PER_ROW_HUGE:
        // Only a PER-visible range or an extension bit makes the INTEGER codec's forms
        // necessary; an unconstrained huge INTEGER is its length-prefixed octets.
        if (type->type_flags & (TF_BOUND_ENTRY | TF_LOWER_LIMIT))
            row.function(world, type);
        else
            octet_string(world, type);
        return;
    case PER_ROW_NOT_IMPLEMENTED:
        raise_error(world, MSG_NOT_IMPLEMENTED, nullptr);
        return;
    case PER_ROW_CORRUPT:
        raise_error(world, MSG_CORRUPT_TABLE, nullptr);
        return;
    }
}

// Serves a row of the encoder's table that is not a codec's, as the dispatcher does.
void enc_other_row(VyrGlobal* world, const ct_type_entry* type) {
    run_row(world, type, per_encoder_table, per_real_encoder_hook, per_enc_octet_string);
}

// The encoder's rows as functions, worked out from the table when the program is compiled.
struct direct_rows {
    per_kind_fn rows[CT_KIND_COUNT];
    constexpr direct_rows() : rows() {
        for (uint32_t k = 0; k < CT_KIND_COUNT; ++k)
            rows[k] = per_encoder_table[k].how == PER_ROW_CODEC ? per_encoder_table[k].function : enc_other_row;
    }
};
constexpr direct_rows encoder_direct_rows;

// Names a value's level for messages: the type's own name, or the name of its kind (looked up
// only when a message is written).
void name_level(error_context_node* node, const ct_type_entry* type) {
    const char* name = !type->name || (type->type_flags & TF_ANONYMOUS) ? "" : name_prefix_skip(type->name);
    if (*name)
        node->typeName = name;
    else
        set_kind_name_later(node, type);
}

// The error-context frame of one value, pushed for the time of the value. Raising leaves the
// frame behind; the entries reset the chain to their own frame.
struct value_frame {
    error_context_node node{};
    value_frame() = default;   // not pushed (until push)
    value_frame(VyrGlobal* world, const ct_type_entry* type) { push(world, type); }
    void push(VyrGlobal* world, const ct_type_entry* type) {
        node.outer = world->contextChain;
        name_level(&node, type);
        node.kind = CTX_FIELDS;
        world->contextChain = &node;
    }
    void pop(VyrGlobal* world) { world->contextChain = node.outer; }
};

// The trace item of a value that begins.
void trace_value_begins(VyrGlobal* world, const ct_type_entry* type) {
    VyrTraceRecordFields& t = world->inner->traceRecords;
    t.traceItemType = type;
    t.traceItemFragment = TRACE_NO_FRAGMENT;
    t.traceItemKind = TI_USER_FORMATTED;
    world->trace.encodedBits = uint32_t(-1);
}

// Kinds whose codecs report their own parts to the trace (the encoder's and the decoder's
// lists differ in kinds 20 and 22).
bool reports_own_parts(uint32_t kind, bool decoding) {
    switch (kind) {
    case K_BIT_STRING_WORD:
    case K_BIT_STRING_ARRAY:
    case K_BIT_STRING_POINTER:
    case K_BIT_STRING_INLINE:
    case K_OCTET_STRING_INLINE:
    case K_CHAR_STRING_INLINE:
    case K_CHAR_STRING_NULLTERM:
    case K_CHAR_STRING_POINTER:
    case K_OID_ENCODED:
    case K_OCTET_STRING_ARRAY:
    case K_RELATIVE_OID_ENCODED:
        return true;
    case K_OCTET_STRING_POINTER: case K_CHAR_STRING_PADDED:
        return decoding;
    default:
        return false;
    }
}

// Kinds whose decoders obtain the block of a value held by pointer once they know its size.
bool sizes_own_block(const ct_type_entry* type) {
    switch (type->kind) {
    case K_BIT_STRING_WORD:
    case K_BIT_STRING_ARRAY:
    case K_BIT_STRING_INLINE:
    case K_ANY_INLINE:
    case K_SET_OF_INLINE:
    case K_SEQUENCE_OF_INLINE:
    case K_OCTET_STRING_INLINE:
    case K_CHAR_STRING_PADDED:
    case K_CHAR_STRING_INLINE:
    case K_CHAR_STRING_NULLTERM:
    case K_OID_ARCS:
    case K_REAL_DECIMAL:
    case K_OCTET_STRING_ARRAY:
    case K_TIME:
        return true;
    case K_OID_ENCODED: case K_RELATIVE_OID_ENCODED:
        return (type->type_flags & TF_UPPER_BOUND) != 0;
    default:
        return false;
    }
}

} // namespace

void per_trace_value(VyrGlobal* world, const char* text, uint32_t bits) {
    size_t length = std::strlen(text);
    trace_text_room(world, length + 1);
    uint32_t room = world->inner->traceRecords.traceTextCapacity;
    if (room > 0) {
        size_t n = length < room - 1 ? length : room - 1;
        char* out = trace_text(trace_current_record(world));
        std::memcpy(out, text, n);
        out[n] = '\0';
        world->trace.valueTextPresent = 1;
    }
    world->trace.encodedBits = bits;
}

void per_trace_item_line_traced(VyrGlobal* world, int32_t kind, int32_t value, bool encoded, int32_t fragment,
                                bool keep_text) {
    VyrTraceRecordFields& f = world->inner->traceRecords;
    // The record keeps what the line before it showed: its identifier, its field-count mark
    // and its text are not this line's.
    trace_record* record = trace_current_record(world);
    record->identifier = nullptr;
    record->flags &= ~1u;
    if (!keep_text)
        trace_text(record)[0] = '\0';
    f.traceItemKind = kind;
    f.traceItemValue = value;
    f.traceItemEncoded = encoded ? 1 : 0;
    f.traceItemFragment = fragment;
    trace_field_done(world);
    f.traceItemKind = TI_USER_FORMATTED;
    f.traceItemValue = 0;
    f.traceItemEncoded = 0;
    f.traceItemFragment = TRACE_NO_FRAGMENT;
}

void per_trace_octets_line(VyrGlobal* world, const unsigned char* octets, uint64_t length) {
    if (!(world->internalFlags & IF_TRACING))
        return;
    trace_fmt_hex(world, octets, uint32_t(std::min<uint64_t>(length, UINT32_MAX)));
    per_trace_item_line(world, TI_LENGTH, int32_t(std::min<uint64_t>(8 * length, INT32_MAX)), true, TRACE_NO_FRAGMENT,
                        true);
}

void per_trace_deeper::deeper(int step) { world_->inner->traceRecords.traceLevel += step; }

bool per_kind_is_container(const ct_type_entry* type) {
    uint32_t k = type->kind;
    return (k >= 9 && k <= 19) || k == 47 || k == 48 || k == 51 || k == 56 || k == 57 || k == 76 || k == 77;
}

uint32_t per_value_size(const ct_type_entry* type) {
    if (type->type_flags & TF_POINTER)
        return sizeof(void*);
    if (!(type->type_flags & TF_UPPER_BOUND))
        return type->c_size;
    uint32_t bound = type->upper_bound;
    switch (type->kind) {
    case K_OCTET_STRING_INLINE:
    case K_CHAR_STRING_INLINE:
        return type->optional_count + bound;
    case K_BIT_STRING_WORD:
    case K_BIT_STRING_ARRAY:
        return type->c_size >= 2 && type->c_size <= 4 ? type->c_size : bound / 8 + 1;
    case K_BIT_STRING_INLINE:
        return type->optional_count + bound / 8 + (bound % 8 ? 1 : 0);
    case K_SET_OF_INLINE:
    case K_SEQUENCE_OF_INLINE:
    case K_OID_ARCS:
        return type->count * bound + type->optional_count;
    case K_CHAR_STRING_PADDED:
    case K_CHAR_STRING_NULLTERM:
        return bound + 1;
    default:
        return type->c_size;
    }
}

unsigned char* per_dec_get_block_general(VyrGlobal* world, void* old_block, void** out, uint32_t size, bool get_new,
                                         bool no_store) {
    const VyrMemoryManager* mm = world->memoryManager;
    // This manager keeps every block addressable: releasing a handle frees nothing.
    if (old_block)
        mm->mm_release_mapping(world, old_block);
    if (!get_new)
        return nullptr;
    VyrPerValueMemory& memory = world->inner->perMemory;
    void* block;
    if (memory.scratchMode) {
        block = get_scratch_buffer(world, size);
    } else if (memory.codecState & PER_CS_PLAIN_BLOCKS) {
        block = world_alloc_zeroed(world, size ? size : 1);
        if (!block) {
            int64_t requested = size;
            raise_error(world, MSG_ALLOCATION_FAILED, &requested);
        }
    } else {
        block = mm->mm_alloc_value(world, size ? size : 1, 0);
    }
    if (out)
        *out = block;
    if (!no_store) {
        unsigned char* slot = per_value_address(world);
        if (slot)
            store_pointer(slot, memory.scratchMode ? nullptr : block);
    }
    return static_cast<unsigned char*>(mm->mm_block_address(world, block));
}

namespace {

// Every scratch block starts with a header that links it to the block it superseded: a value
// decoded in scratch mode may still lie in an earlier block when one of its parts asks for a
// larger one, so superseded blocks stay until scratch mode ends.
struct scratch_header {
    void* previous;   // the superseded block's header, or null
    void* pad;        // keeps the block 16-octet aligned
};

scratch_header* header_of(void* block) {
    return block ? reinterpret_cast<scratch_header*>(static_cast<unsigned char*>(block) - sizeof(scratch_header))
                 : nullptr;
}

// Frees the scratch block and every block it superseded.
void free_scratch_chain(VyrGlobal* world) {
    VyrPerValueMemory& memory = world->inner->perMemory;
    for (scratch_header* h = header_of(memory.scratchBlock); h;) {
        auto* previous = static_cast<scratch_header*>(h->previous);
        world_free(world, h);
        h = previous;
    }
    memory.scratchBlock = nullptr;
    memory.scratchSize = 0;
}

} // namespace

void* get_scratch_buffer(VyrGlobal* world, uint32_t size) {
    VyrPerValueMemory& memory = world->inner->perMemory;
    if (!memory.scratchBlock || memory.scratchSize < size) {
        auto* h = static_cast<scratch_header*>(world_alloc_zeroed(world, sizeof(scratch_header) + (size ? size : 1)));
        if (!h) {
            int64_t requested = size;
            raise_error(world, MSG_ALLOCATION_FAILED, &requested);
        }
        h->previous = header_of(memory.scratchBlock);
        memory.scratchBlock = h + 1;
        memory.scratchSize = size;
    } else {
        std::memset(memory.scratchBlock, 0, size);
    }
    return memory.scratchBlock;
}

void per_dec_scratch_begin(VyrGlobal* world) {
    free_scratch_chain(world);
    world->inner->perMemory.scratchMode = 1;
}

void per_dec_scratch_end(VyrGlobal* world) {
    world->inner->perMemory.scratchMode = 0;
    free_scratch_chain(world);
}

const per_kind_fn* const per_encoder_direct = encoder_direct_rows.rows;

namespace {

// The decoder's rows for the parts of a structure on the lean road, worked out from the table
// when the program is compiled: a codec row's function, null for the other rows; SET, SEQUENCE
// and CHOICE by their entries for a caller on the lean road.
struct lean_rows {
    per_kind_fn rows[CT_KIND_COUNT];
    constexpr lean_rows() : rows() {
        for (uint32_t k = 0; k < CT_KIND_COUNT; ++k)
            rows[k] = per_decoder_table[k].how == PER_ROW_CODEC ? per_decoder_table[k].function : nullptr;
        rows[K_SET] = per_dec_sequence_lean;
        rows[K_SEQUENCE] = per_dec_sequence_lean;
        rows[K_CHOICE] = per_dec_choice_lean;
    }
};
constexpr lean_rows decoder_lean_rows;

} // namespace

const per_kind_fn* const per_lean_decoder = decoder_lean_rows.rows;

namespace {

// per_enc_value for a value held by pointer or a call that traces. The frame is pushed unless
// the encode goes without frames (IF_PER_ENC_NO_FRAMES, never set while tracing).
__attribute__((noinline)) void enc_value_general(VyrGlobal* world, const ct_type_entry* type) {
    bool framed = !(world->internalFlags & IF_PER_ENC_NO_FRAMES);
    value_frame frame;
    if (framed)
        frame.push(world, type);
    bool tracing = (world->internalFlags & IF_TRACING) != 0;
    if (tracing)
        trace_value_begins(world, type);

    VyrPerValueFields saved = world->perValue;
    bool by_pointer = (type->type_flags & TF_POINTER) != 0;
    if (by_pointer) {
        const VyrMemoryManager* mm = world->memoryManager;
        unsigned char* slot = per_value_address(world);
        void* target = slot ? load_pointer(slot) : nullptr;
        world->perValue.base = target ? mm->mm_map_value(world, target, type->c_size) : nullptr;
        world->perValue.offset = 0;
    }

    run_row(world, type, per_encoder_table, per_real_encoder_hook, per_enc_octet_string);

    if (tracing && !per_kind_is_container(type) && !reports_own_parts(type->kind, false))
        trace_field_done(world);
    if (by_pointer) {
        if (world->perValue.base)
            world->memoryManager->mm_release_mapping(world, world->perValue.base);
        world->perValue.base = saved.base;
        world->perValue.offset = saved.offset;
    }
    if (framed)
        frame.pop(world);
}

} // namespace

void per_enc_value(VyrGlobal* world, const ct_type_entry* type) {
    uint32_t bits = world->internalFlags;
    if ((type->type_flags & TF_POINTER) || (bits & IF_TRACING)) {
        enc_value_general(world, type);
        return;
    }
    if (bits & IF_PER_ENC_NO_FRAMES) {
        // A value in place in an encode without frames: the kind's encoder alone.
        if (type->kind < CT_KIND_COUNT && per_encoder_table[type->kind].how == PER_ROW_CODEC)
            per_encoder_table[type->kind].function(world, type);
        else
            run_row(world, type, per_encoder_table, per_real_encoder_hook, per_enc_octet_string);
        return;
    }
    // A value in place, no trace: the frame and the kind's encoder.
    value_frame frame(world, type);
    if (type->kind < CT_KIND_COUNT && per_encoder_table[type->kind].how == PER_ROW_CODEC)
        per_encoder_table[type->kind].function(world, type);
    else
        run_row(world, type, per_encoder_table, per_real_encoder_hook, per_enc_octet_string);
    frame.pop(world);
}

namespace {

// The decoder's error-context frame of one value: its naming is left to the message builder,
// which names the level exactly as value_frame does, so a value that raises nothing pays two
// stores for it. The codec words other than the marked type's are not used by this codec and
// stay unwritten. A decode without frames (IF_PER_DEC_NO_FRAMES) pushes none.
struct dec_value_frame {
    error_context_node node;
    const bool framed;
    dec_value_frame(VyrGlobal* world, const ct_type_entry* type)
        : framed(!(world->internalFlags & IF_PER_DEC_NO_FRAMES)) {
        if (!framed)
            return;
        node.outer = world->contextChain;
        node.name = nullptr;
        node.number = 0;
        set_type_name_later(&node, type);
        node.kind = CTX_FIELDS;
        world->contextChain = &node;
    }
    void pop(VyrGlobal* world) {
        if (framed)
            world->contextChain = node.outer;
    }
};

// per_dec_value for a value held by pointer, or a call that traces, records positions,
// follows relations automatically or decodes under strict rules.
__attribute__((noinline)) void dec_value_general(VyrGlobal* world, const ct_type_entry* type) {
    dec_value_frame frame(world, type);
    VyrInnerGlobal* inner = world->inner;
    const VyrCodecWindow& input = per_input(world);

    // Under strict rules a value may not start once the input is used up (outside a nested
    // call, whose input is the enclosing one's).
    if ((world->decodingFlags & STRICT_ENCODING_DECODING_RULES) && !inner->nestedCall &&
        !(world->internalFlags & IF_PER_FRAG_READING) && input.pos >= input.length)
        raise_error(world, MSG_END_OF_INPUT, nullptr);

    per_pos_value position = per_pos_possible(world) ? per_pos_value_begin(world, type) : per_pos_value{};
    bool tracing = (world->internalFlags & IF_TRACING) != 0;
    if (tracing)
        trace_value_begins(world, type);

    VyrPerValueFields saved = world->perValue;
    VyrPerValueMemory& memory = inner->perMemory;
    bool by_pointer = (type->type_flags & TF_POINTER) != 0;
    bool block_here = by_pointer && !sizes_own_block(type);
    if (by_pointer) {
        memory.codecState = (memory.codecState & ~(PER_CS_POINTER_BLOCK | PER_CS_KEY_IN_PLACE)) |
                            PER_CS_POINTER_VALUE | PER_CS_POINTER_KEY;
        if (block_here) {
            unsigned char* block = per_dec_get_block(world, nullptr, nullptr, type->c_size, true, false);
            world->perValue.base = block;
            world->perValue.offset = 0;
        }
    } else {
        memory.codecState &= ~(PER_CS_POINTER_VALUE | PER_CS_POINTER_BLOCK | PER_CS_POINTER_KEY | PER_CS_KEY_IN_PLACE);
    }

    // Only structured values count towards the nesting limit.
    bool counted = kind_is_structured(type->kind) && nesting_enter(world, type->kind);
    // Keys of component relations are recorded in the frame of their SET, SEQUENCE or CHOICE
    // (only while relations are followed automatically).
    bool framed = (world->operationFlags & AUTOMATIC_ENCDEC) && per_relation_frame_begin(world, type);
    run_row(world, type, per_decoder_table, per_real_decoder_hook, per_dec_octet_string);
    if (framed)
        per_relation_frame_end(world, type);

    if (tracing && !per_kind_is_container(type) && !reports_own_parts(type->kind, true))
        trace_field_done(world);
    if (by_pointer) {
        // The codecs that obtain their own block leave the cursor on it too.
        world->perValue.base = saved.base;
        world->perValue.offset = saved.offset;
    }
    if (position.item || position.inside)
        per_pos_value_end(world, position);
    if (counted)
        nesting_leave(world);
    frame.pop(world);
}

// A value in place, no trace, no positions, no relation keys, no end-of-input test (the
// world's side tested by the caller): the pointer-state bits, the frame, the nesting count and
// the kind's decoder; anything else goes the general way.
inline __attribute__((always_inline)) void dec_value_in_place(VyrGlobal* world, const ct_type_entry* type) {
    const uint32_t kind = type->kind;
    if ((type->type_flags & TF_POINTER) || kind >= CT_KIND_COUNT) {
        dec_value_general(world, type);
        return;
    }
    VyrInnerGlobal* inner = world->inner;
    const per_dispatch_row& row = per_decoder_table[kind];
    constexpr uint32_t POINTER_STATE = PER_CS_POINTER_VALUE | PER_CS_POINTER_BLOCK | PER_CS_POINTER_KEY | PER_CS_KEY_IN_PLACE;
    if (row.how == PER_ROW_NULL) {
        // Nothing to read and nothing that could raise.
        inner->perMemory.codecState &= ~POINTER_STATE;
        return;
    }
    if (row.how != PER_ROW_CODEC) {
        dec_value_general(world, type);
        return;
    }
    dec_value_frame frame(world, type);
    inner->perMemory.codecState &= ~POINTER_STATE;
    if (PER_STRUCTURED_KIND.rows[kind] && inner->nestingLimitValues != 0) {
        if (++inner->call.valueNestingDepth > inner->nestingLimitValues)
            nesting_limit_passed(world);
        row.function(world, type);
        inner->call.valueNestingDepth--;
    } else {
        row.function(world, type);
    }
    frame.pop(world);
}

} // namespace

void per_dec_value(VyrGlobal* world, const ct_type_entry* type) {
    if (!per_dec_lean_possible(world)) {
        dec_value_general(world, type);
        return;
    }
    dec_value_in_place(world, type);
}

void per_dec_value_lean(VyrGlobal* world, const ct_type_entry* type) { dec_value_in_place(world, type); }
