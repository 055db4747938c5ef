// The entry of the XER and canonical XER encoder: xer_encode, which vyrEncode reaches through
// the world's XER slot for rule ids 5 and 6; the per-kind master table; and the family's
// registration with the run-time.
//
// A call passes through: the codec call frame (trap, error path); the table's format and the
// PDU; the trace; the constraint check; the output (the caller's buffer, the memory manager's
// blocks, or only counting); the prolog (XER only); the PDU's element; the finished output.
// Every way out puts back NO_XML_DECLARATION and the memory manager's consulted bit when this
// call set them.
#include <algorithm>
#include <cstring>

#include "runtime/codecs/common/byte_window.h"
#include "runtime/codecs/common/codec_call.h"
#include "runtime/codecs/common/codec_family.h"
#include "runtime/codecs/xer/xer_decoder.h"
#include "runtime/codecs/xer/xer_encoder.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/nesting.h"
#include "runtime/core/relations.h"
#include "runtime/core/table_access.h"
#include "runtime/core/trace.h"
#include "runtime/core/value_copy.h"

namespace {

// Flag-word bit that also prints every message of the call.
constexpr uint32_t PRINT_MESSAGES = 0x4000;

// What one call keeps beside the codec call frame (on the entry's stack).
struct xer_call {
    xer_writer writer;
    xer_enc_frame top;              // the marker record above the PDU's frame
    xer_enc_frame pdu;
    bool declarationSet;            // this call set NO_XML_DECLARATION in the world
    bool consultedSet;              // this call set the memory manager's consulted bit
    void* mapped;                   // the PDU value as the memory manager mapped it
};

// Puts back the world words that the call changed for its duration.
void restore_world_words(VyrGlobal* world, xer_call& x) {
    if (x.declarationSet) {
        world->encodingFlags &= ~NO_XML_DECLARATION;
        x.declarationSet = false;
    }
    if (x.consultedSet) {
        world->decodingFlags &= ~XER_MM_CONSULTED;
        x.consultedSet = false;
    }
}

// The type entry of PDU `number`; row 3 when the number names no type.
const ct_type_entry* pdu_type(VyrGlobal* world, int32_t number) {
    const ct_type_entry* type = codec_pdu_type(world, number);
    if (!type)
        xer_raise(world, XER_ROW_PDU_NOT_IN_RANGE, number);
    return type;
}

// Writes a prolog line: the pieces, then "\n" unless compact.
void prolog_line(xer_writer* writer, std::initializer_list<const char*> pieces) {
    for (const char* piece : pieces)
        xer_put_text(writer, piece, 0);
    if (!xer_compact(writer))
        xer_put_text(writer, "\n", 1);
}

// The prolog of an outermost XER encoding: the declaration unless the world's flags leave it
// out, the DOCTYPE and the style-sheet instruction when they are set.
void write_prolog(VyrGlobal* world, xer_call& x) {
    xer_writer* writer = &x.writer;
    if (!(world->encodingFlags & NO_XML_DECLARATION)) {
        world->encodingFlags |= NO_XML_DECLARATION;
        x.declarationSet = true;
        prolog_line(writer, {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"});
    }
    const VyrXmlProlog& prolog = world->inner->xmlProlog;
    if (prolog.doctypeKind != 0)
        prolog_line(writer, {"<!DOCTYPE ", prolog.doctypeName, prolog.doctypeKind == 1 ? " SYSTEM \"" : " PUBLIC \"",
                             prolog.doctypeIdentifier, "\">"});
    if (prolog.styleSheet[0] != '\0')
        prolog_line(writer, {"<?xml-stylesheet type=\"text/xsl\" href=\"", prolog.styleSheet, "\"?>"});
}

// The number of user-encoder context slots that the control table names: one past the highest
// slot that a type's name prefix names, as the slot its value fills (prefix value 2) or as the
// slot its user encoding function reads (prefix value 1). Prefix values come from the world's
// name-prefix list, so without one no slot is named.
uint64_t named_context_slots(VyrGlobal* world) {
    const control_table* table = world->controlTable;
    if (!world->inner->namePrefixes || !table->type_table)
        return 0;
    uint64_t count = 0;
    for (uint32_t i = 0; i < table->type_count; ++i) {
        const char* name = table->type_table[i].name;
        if (!name)
            continue;
        const auto first = static_cast<unsigned char>(name[0]);
        if ((first & 0xE2) == 0x02)
            count = std::max<uint64_t>(count, uint64_t(name_prefix_value(world, name, 2)) + 1);
        if ((first & 0xE4) == 0x04)
            count = std::max<uint64_t>(count, uint64_t(name_prefix_value(world, name, 1)) + 1);
    }
    return count;
}

// named_context_slots, counted on the first encode over the world's table and name-prefix list
// and kept in the world for the calls after it; counted again when either is another one. A
// count that does not fit the kept word is counted on every call.
uint64_t context_slots(VyrGlobal* world) {
    VyrInnerGlobal* inner = world->inner;
    if (inner->xerContextSlots != 0 && inner->xerContextTable == world->controlTable &&
        inner->xerContextPrefixes == inner->namePrefixes)
        return inner->xerContextSlots - 1;
    uint64_t count = named_context_slots(world);
    if (count < UINT32_MAX) {
        inner->xerContextSlots = uint32_t(count + 1);
        inner->xerContextTable = world->controlTable;
        inner->xerContextPrefixes = inner->namePrefixes;
    }
    return count;
}

// The user-encoder context table of the call: a zeroed entry per named slot, in a block of the
// call (freed with the call's blocks on every way out); none when the table names no slot. A
// slot number too large for one block fails as the memory manager fails such a request.
void make_user_slots(VyrGlobal* world, xer_writer* writer) {
    writer->userSlots = nullptr;
    writer->userSlotCount = 0;
    uint64_t count = context_slots(world);
    if (count == 0)
        return;
    if (count > UINT32_MAX / sizeof(xer_user_slot)) {
        int64_t requested = count > uint64_t(INT64_MAX) / sizeof(xer_user_slot) ? INT64_MAX
                                                                              : int64_t(count * sizeof(xer_user_slot));
        xer_raise(world, XER_ROW_OUT_OF_MEMORY, requested);
    }
    const size_t size = size_t(count) * sizeof(xer_user_slot);
    auto* slots = static_cast<xer_user_slot*>(world->memoryManager->mm_alloc_tracked(world, size));
    std::memset(slots, 0, size);
    writer->userSlots = slots;
    writer->userSlotCount = uint32_t(count);
}

// The encode itself; returns 0.
int32_t encode_body(VyrGlobal* world, codec_call& call) {
    xer_call& x = *static_cast<xer_call*>(call.family);
    VyrInnerGlobal* inner = world->inner;
    const control_table* table = world->controlTable;
    const VyrMemoryManager* mm = world->memoryManager;
    VyrBuf* output = call.buffer;
    uint32_t flags = call.flags;

    world->internalFlags &= ~(IF_TRACING | IF_PRINT_DIAGNOSTICS | IF_CHECKER_RUNNING | IF_FRONT_TO_BACK);
    world->internalFlags |= IF_FRONT_TO_BACK;
    nesting_reset(world);
    world->errorHandler = raise_error;
    world->typeTable = table;
    if (flags & (DEBUGPDU | PRINT_MESSAGES))
        world->internalFlags |= IF_PRINT_DIAGNOSTICS;
    codec_call_enter(world, call, call.number);

    if (table->format_version != CT_FORMAT_VERSION)
        xer_raise(world, XER_ROW_TABLE_VERSION, CT_FORMAT_VERSION);
    world->pduNumber = call.nested && inner->relations.outerPduNumber ? *inner->relations.outerPduNumber
                                                                      : call.number;
    const ct_type_entry* type = pdu_type(world, call.number);

    xer_writer* writer = &x.writer;
    writer->world = world;
    writer->canonical = world->encodingRules == VYR_CXER;
    writer->flags = world->encodingFlags | flags | (writer->canonical ? COMPACT_XER_ENCODING : 0u);
    writer->counting = (world->encodingFlags & DETERMINE_ENC_LENGTH) != 0;
    writer->lineWidth = world->chopLength > 80 ? world->chopLength : 80;
    writer->kinds = inner->linkTables.xerTables[0];
    if (!writer->kinds)
        xer_raise(world, XER_ROW_NOT_IMPLEMENTED, type->kind);
    mm->mm_init_blocks(world);
    make_user_slots(world, writer);

    if (flags & DEBUGPDU) {
        world->internalFlags |= IF_TRACING;
        trace_reset(world);
        trace_set_item(world, nullptr, call.number, 0);
    }
    if (!(table->flags & (CT_AUTOENCDEC | CT_CONSTRAINTS)))
        flags &= ~AUTOMATIC_ENCDEC;
    call.flags = flags;
    writer->flags = (writer->flags & ~AUTOMATIC_ENCDEC) | (flags & AUTOMATIC_ENCDEC);
    world->operationFlags = flags;

    codec_check_constraints(world, call, call.number, call.value);

    // The output: the caller's buffer under BUFFER_PROVIDED, else the memory manager's blocks;
    // nothing is stored while only the length is wanted.
    byte_output out(world);
    if (writer->counting) {
        out.start(nullptr, 0, WINDOW_COUNT);
    } else {
        const bool provided = (flags & BUFFER_PROVIDED) && output->value;
        unsigned char* start = provided ? output->value : nullptr;
        int32_t size = provided ? output->length : 0;
        if (provided && size < 0)
            xer_raise(world, XER_ROW_OUTPUT_TOO_SMALL, size);
        writer->callerBuffer = provided ? output->value : nullptr;
        writer->callerLength = provided ? uint32_t(size) : 0;
        if (!call.nested && !(world->decodingFlags & XER_MM_CONSULTED)) {
            world->decodingFlags |= XER_MM_CONSULTED;
            x.consultedSet = true;
        }
        call.outputBegun = true;
        unsigned char* block = mm->mm_begin_encode_output(world, &start, &size, 1);
        restore_world_words(world, x);
        out.start(block, block ? uint32_t(size) : 0, WINDOW_FORWARD);
    }

    // The PDU's value.
    uint32_t size = (type->type_flags & TF_POINTER) ? uint32_t(sizeof(void*)) : type->c_size;
    x.mapped = mm->mm_map_value(world, call.value, size);
    x.top = xer_enc_frame{};
    x.top.marker = XER_MARK_TOP;
    x.top.world = world;
    x.top.writer = writer;
    xer_enc_frame& pdu = x.pdu;
    pdu = xer_enc_frame{};
    pdu.parent = &x.top;
    pdu.world = world;
    pdu.writer = writer;
    pdu.type = type;
    pdu.base = static_cast<unsigned char*>(x.mapped ? x.mapped : call.value);
    pdu.handle = call.value;
    pdu.size = (type->type_flags & TF_POINTER) ? size : value_size(type, pdu.base);

    if (world->encodingRules == VYR_XER && !call.nested)
        write_prolog(world, x);
    xer_encode_value(&pdu);
    if ((world->extendedFlags & XF_XML_FINAL_NEWLINE) && !xer_compact(writer))
        xer_put_text(writer, "\n", 1);

    if (x.mapped)
        mm->mm_release_mapping(world, x.mapped);
    x.mapped = nullptr;

    if (world->internalFlags & IF_TRACING) {
        release_temp_block(world);
        world->internalFlags &= ~IF_TRACING;
    }
    if (writer->counting) {
        output->length = int32_t(writer->total);
    } else {
        unsigned char* buffer = nullptr;
        int32_t length = 0;
        if (!call.nested && !(world->decodingFlags & XER_MM_CONSULTED)) {
            world->decodingFlags |= XER_MM_CONSULTED;
            x.consultedSet = true;
        }
        mm->mm_end_encode_output(world, out.used(), &buffer, &length, 0);
        restore_world_words(world, x);
        call.outputBegun = false;
        // BACK_ALIGN places the encoding at the end of the caller's buffer.
        if (writer->callerBuffer && (flags & BACK_ALIGN) && buffer == writer->callerBuffer &&
            uint32_t(length) < writer->callerLength) {
            unsigned char* end = writer->callerBuffer + writer->callerLength - length;
            std::memmove(end, buffer, size_t(length));
            buffer = end;
        }
        output->value = buffer;
        output->length = length;
    }
    mm->mm_free_all_blocks(world);
    restore_world_words(world, x);
    return 0;
}

// The family's part of a failed call: the trace and the mapping; the world words come back in
// the entry after every way out.
void encode_failed(VyrGlobal* world, codec_call& call, int32_t) {
    xer_call& x = *static_cast<xer_call*>(call.family);
    if (world->internalFlags & IF_TRACING) {
        release_temp_block(world);
        world->internalFlags &= ~IF_TRACING;
    }
    restore_world_words(world, x);
    if (x.mapped) {
        world->memoryManager->mm_release_mapping(world, x.mapped);
        x.mapped = nullptr;
    }
    // The relation frames that a failed constraint check left are blocks of the call: they are
    // released before the blocks go, so that nothing walks them afterwards.
    free_relation_state(world);
    if (x.writer.world)
        world->memoryManager->mm_free_all_blocks(world);
}

const codec_call_steps encode_steps{encode_body, encode_failed};

// The function of a kind that the encoder has no entry for.
void xer_enc_outside(xer_enc_frame* frame) {
    xer_raise(frame->world, XER_ROW_NOT_IMPLEMENTED, frame->type->kind);
}

} // namespace

int32_t xer_encode(VyrGlobal* world, int32_t pdu, void* value, VyrBuf* output, uint32_t flags) {
    if (!world || !world->inner || !world->controlTable || !world->memoryManager)
        return 6;
    if (!output)
        return 4;
    xer_call x{};
    codec_call call;
    codec_call_open(world, call, &encode_steps, false, flags);
    call.family = &x;
    call.number = pdu;
    call.value = value;
    call.buffer = output;
    int32_t code = codec_call_run(world, call);
    restore_world_words(world, x);
    if (code != 0)
        output->length = 0;
    return code;
}

// clang-format off
const kind_table<xer_enc_fn> xer_enc_table = {{
    /*  0 */ xer_enc_integer,       xer_enc_bit_string,     xer_enc_bit_string,     xer_enc_bit_string,
    /*  4 */ xer_enc_bit_string,    xer_enc_unsupported,    xer_enc_enumerated,     xer_enc_real,
    /*  8 */ xer_enc_boolean,       xer_enc_unsupported,    xer_enc_any,            xer_enc_structure,
    /* 12 */ xer_enc_structure,     xer_enc_choice,         xer_enc_list,           xer_enc_list,
    /* 16 */ xer_enc_list,          xer_enc_list,           xer_enc_list,           xer_enc_list,
    /* 20 */ xer_enc_octet_string,  xer_enc_octet_string,   xer_enc_char_string,    xer_enc_char_string,
    /* 24 */ xer_enc_char_string,   xer_enc_char_string,    xer_enc_oid_arcs,       xer_enc_oid_arcs,
    /* 28 */ xer_enc_oid_arcs,      xer_enc_time_record,    xer_enc_time_record,    xer_enc_unsupported,
    /* 32 */ xer_enc_unsupported,   xer_enc_unsupported,    xer_enc_unsupported,    xer_enc_unsupported,
    /* 36 */ xer_enc_unsupported,   xer_enc_unsupported,    xer_enc_unsupported,    xer_enc_unsupported,
    /* 40 */ xer_enc_unsupported,   xer_enc_unsupported,    xer_enc_unsupported,    xer_enc_unsupported,
    /* 44 */ xer_enc_unsupported,   xer_enc_unsupported,    xer_enc_unsupported,    xer_enc_list,
    /* 48 */ xer_enc_list,          xer_enc_unsupported,    xer_enc_unsupported,    xer_enc_open_type,
    /* 52 */ xer_enc_unsupported,   xer_enc_wide_string,    xer_enc_wide_string,    xer_enc_integer,
    /* 56 */ xer_enc_structure,     xer_enc_structure,      xer_enc_enumerated,     xer_enc_real_text,
    /* 60 */ xer_enc_real_mixed,    xer_enc_unsupported,    xer_enc_huge_integer,   xer_enc_oid_encoded,
    /* 64 */ xer_enc_deferred_open_type, xer_enc_deferred_open_type, xer_enc_unsupported, xer_enc_unsupported,
    /* 68 */ xer_enc_octet_string,  xer_enc_unsupported,    xer_enc_unsupported,    xer_enc_unsupported,
    /* 72 */ xer_enc_unsupported,   xer_enc_unsupported,    xer_enc_oid_encoded,    xer_enc_containing,
    /* 76 */ xer_enc_list,          xer_enc_list,           xer_enc_char_string,    xer_enc_unsupported,
    /* 80 */ xer_enc_unsupported,   xer_enc_unsupported,    xer_enc_unsupported,    xer_enc_unsupported,
    /* 84 */ xer_enc_unsupported,
}, xer_enc_outside};
// clang-format on
static_assert(CT_KIND_COUNT == 85, "the table lists 85 kinds");

namespace {

const codec_family_table xer_master_tables[] = {master_kind_table(MASTER_XER_ENC, xer_enc_table),
                                                 master_kind_table(MASTER_XER_DEC, xer_dec_table)};
const codec_family xer_family{CODEC_XER,
                              {xer_encode, xer_decode, codec_word(xer_enc_unsupported), codec_word(xer_dec_unsupported),
                               nullptr},
                              xer_master_tables, 2, nullptr};

// Process-wide registration at start-up of every program that links the encoder.
struct Registration {
    Registration() { xer_codec_register(); }
} registration;

} // namespace

void xer_codec_register() {
    register_codec_family(xer_family);
}
