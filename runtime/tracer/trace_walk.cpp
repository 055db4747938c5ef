// The walk dispatcher of the encoding-details tracer: per_trace_value opens the record of one
// value, keeps its error context, nesting depth and value position (a block for a value held
// by pointer, as the PER decoder takes it), and hands the value to the walker of its type kind.
#include <cstring>

#include "runtime/codecs/per/per_codec.h"
#include "runtime/codecs/per/per_dispatch.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/nesting.h"
#include "runtime/core/table_access.h"
#include "runtime/tracer/trace_ops.h"
#include "runtime/tracer/trace_string_ops.h"
#include "runtime/tracer/trace_walkers.h"

namespace {

// The kinds whose walker obtains the block of a value held by pointer itself.
bool sizes_own_block(const ct_type_entry* type) {
    switch (type->kind) {
    case K_BIT_STRING_WORD: case K_BIT_STRING_ARRAY: case K_BIT_STRING_INLINE: case K_ANY_INLINE:
    case K_SET_OF_INLINE: case K_SEQUENCE_OF_INLINE: case K_OCTET_STRING_INLINE: case K_CHAR_STRING_PADDED:
    case K_CHAR_STRING_INLINE: case K_CHAR_STRING_NULLTERM: case K_OID_ARCS: case K_REAL_DECIMAL:
    case K_OCTET_STRING_ARRAY: case K_TIME:
        return true;
    case K_OID_ENCODED: case K_RELATIVE_OID_ENCODED:
        return (type->type_flags & TF_UPPER_BOUND) != 0;
    default:
        return false;
    }
}

// The error-context frame of one traced value.
struct walk_frame {
    error_context_node node{};
    walk_frame(VyrGlobal* world, const ct_type_entry* type) {
        node.outer = world->contextChain;
        node.typeName = type->name && !(type->type_flags & TF_ANONYMOUS) ? name_prefix_skip(type->name)
                                                                          : type_kind_name(type);
        node.kind = CTX_FIELDS;
        world->contextChain = &node;
    }
    void pop(VyrGlobal* world) { world->contextChain = node.outer; }
};

[[noreturn]] void refuse_segment_form(VyrGlobal* world) { raise_error(world, MSG_NOT_IMPLEMENTED, nullptr); }

void walk_kind(VyrGlobal* world, const ct_type_entry* type, TraceRecord* record) {
    switch (type->kind) {
    case K_INTEGER:
    case K_INTEGER_UNSIGNED:
        per_trace_integer(world, type);
        return;
    case K_NULL:
        if (!record->value_text) trace_set_value_text(world, record, TV_NULL, 8, nullptr, type);
        trace_print_record(world, record);
        return;
    case K_ENUMERATED:
    case K_ENUMERATED_UNSIGNED:
        per_trace_enumerated(world, type);
        return;
    case K_BOOLEAN:
        per_trace_boolean(world, type);
        return;
    case K_SET:
    case K_SEQUENCE:
    case K_EMBEDDED_PDV:
    case K_CHARACTER_STRING:
        per_trace_sequence(world, type);
        return;
    case K_CHOICE:
        per_trace_choice(world, type);
        return;
    case K_SET_OF_INLINE:
    case K_SET_OF_POINTER:
    case K_SEQUENCE_OF_INLINE:
    case K_SEQUENCE_OF_POINTER:
        per_trace_list_array(world, type);
        return;
    case K_SET_OF_LINKED:
    case K_SEQUENCE_OF_LINKED:
        per_trace_list_linked(world, type, false, false);
        return;
    case K_SET_OF_DLINKED:
    case K_SEQUENCE_OF_DLINKED:
        per_trace_list_linked(world, type, true, false);
        return;
    case K_SET_OF_DLINKED_HEAD:
    case K_SEQUENCE_OF_DLINKED_HEAD:
        per_trace_list_linked(world, type, true, true);
        return;
    case K_HUGE_INTEGER:
        if (type->type_flags & (TF_BOUND_ENTRY | TF_LOWER_LIMIT)) {
            per_trace_huge_integer(world, type);
            return;
        }
        per_trace_octet_string(world, type);
        return;
    case K_OCTET_STRING_POINTER: case K_OCTET_STRING_INLINE: case K_OCTET_STRING_ARRAY: case K_BMP_STRING:
    case K_UNIVERSAL_STRING: case K_OID_ENCODED: case K_RELATIVE_OID_ENCODED:
        per_trace_octet_string(world, type);
        return;
    case K_CHAR_STRING_PADDED: case K_CHAR_STRING_INLINE: case K_CHAR_STRING_NULLTERM: case K_CHAR_STRING_POINTER:
        per_trace_char_string(world, type);
        return;
    case K_BIT_STRING_WORD: case K_BIT_STRING_ARRAY: case K_BIT_STRING_POINTER: case K_BIT_STRING_INLINE:
        per_trace_bit_string(world, type);
        return;
    case K_CONTENTS_CONSTRAINED:
        per_trace_containing(world, type);
        return;
    case K_OID_ARCS: case K_OID_ARCS_POINTER:
        per_trace_oid_arcs(world, type);
        return;
    case K_OID_LINKED:
        per_trace_oid_linked(world, type);
        return;
    case K_ANY_INLINE: case K_ANY_POINTER:
        per_trace_any(world, type);
        return;
    case K_REAL:
    case K_REAL_DECIMAL:
    case K_REAL_MIXED:
        per_trace_real(world, type);
        return;
    case K_UTC_TIME:
    case K_GENERALIZED_TIME:
        per_trace_time_string(world, type);
        return;
    case K_OPEN_TYPE:
        per_trace_open_type(world, type);
        return;
    case K_TIME:
        per_trace_time(world, type);
        return;
    case K_CLASS: case K_TYPE_FIELD_SETTING: case K_CLASS_FIELD_SETTING: case K_CHAR_STRING_ONECHAR:
    case K_OPEN_TYPE_DEFERRED: case K_OPEN_TYPE_HANDLE:
        return;
    case K_OCTET_STRING_LINKED_POINTER: case K_OCTET_STRING_LINKED_INLINE: case K_BIT_STRING_LINKED_POINTER:
    case K_BIT_STRING_LINKED_INLINE: case K_CHAR_STRING_LINKED_INLINE: case K_CHAR_STRING_LINKED_NULLTERM:
    case K_CHAR_STRING_LINKED_POINTER: case K_OCTET_STRING_DLINKED_POINTER: case K_OCTET_STRING_DLINKED_INLINE:
    case K_BIT_STRING_DLINKED_POINTER: case K_BIT_STRING_DLINKED_INLINE: case K_CHAR_STRING_DLINKED_INLINE:
    case K_CHAR_STRING_DLINKED_NULLTERM: case K_CHAR_STRING_DLINKED_POINTER: case K_ANY_LINKED: case K_ANY_DLINKED:
        // Strings and ANY held as chains of segments: the PER codec neither encodes nor decodes
        // these forms, so the tracer refuses them with the same message as the decoder rather
        // than list an encoding that no PER decode of this run-time would accept.
        refuse_segment_form(world);
    default:
        // codes that name no kind
        return;
    }
}

} // namespace

void per_trace_value(VyrGlobal* world, const ct_type_entry* type, TraceRecord* given) {
    TracerState* state = trace_state(world);
    TracePrintState* print = state->print;
    TraceRecord local{};
    TraceTypeNote local_note{};
    TraceRecord* record = given;
    if (!record) {
        record = &local;
        trace_record_init(world, record, nullptr, &local_note);
        print->top_offset = 0;
    } else {
        if (record->value_text_owned) per_trace_free(world, const_cast<char*>(record->value_text));
        record->value_text = nullptr;
        record->value_text_owned = 0;
        trace_record_free_runs(world, record);
    }
    record->bits_per_group = 8;
    if (record->note) record->note->type = type;
    bool named_top = record->depth == 0 && record->full_name;
    uint32_t top_from = 0;
    if (named_top) record->bit_offset = top_from = print->top_offset;

    state->current = record;
    if (print->type_info && type->kind != K_OPEN_TYPE_DEFERRED && type->kind != K_OPEN_TYPE_HANDLE) per_trace_type_info(world, type);

    walk_frame frame(world, type);
    const VyrCodecWindow& in = per_input(world);
    if ((world->decodingFlags & STRICT_ENCODING_DECODING_RULES) && !world->inner->nestedCall &&
        !(world->internalFlags & IF_PER_FRAG_READING) && in.pos >= in.length)
        raise_error(world, MSG_END_OF_INPUT, nullptr);

    record->type_name = type->name && !(type->type_flags & TF_ANONYMOUS) && *name_prefix_skip(type->name)
                            ? name_prefix_skip(type->name)
                            : type_kind_name(type);

    VyrPerValueFields saved = world->perValue;
    VyrPerValueMemory& memory = world->inner->perMemory;
    bool by_pointer = (type->type_flags & TF_POINTER) != 0;
    if (by_pointer) {
        memory.codecState = (memory.codecState & ~(PER_CS_POINTER_BLOCK | PER_CS_KEY_IN_PLACE)) |
                            PER_CS_POINTER_VALUE | PER_CS_POINTER_KEY;
        if (!sizes_own_block(type)) {
            unsigned char* block = per_dec_get_block(world, nullptr, nullptr, type->c_size, true, false);
            world->perValue.base = block;
            world->perValue.offset = 0;
        }
    } else {
        memory.codecState &= ~(PER_CS_POINTER_VALUE | PER_CS_POINTER_BLOCK | PER_CS_POINTER_KEY | PER_CS_KEY_IN_PLACE);
    }
    bool counted = nesting_enter(world, type->kind);

    walk_kind(world, type, record);

    if (by_pointer) {
        world->perValue.base = saved.base;
        world->perValue.offset = saved.offset;
    }
    if (named_top) {
        uint32_t bits = print->bit_position - top_from;
        if (bits % 8) trace_emit_bits(world, 8 - bits % 8, RUN_TRAILING_BITS);
        if (print->offset && !print->print_nothing) trace_emit_kind(world, TR_TOTAL_LENGTH, (bits + 7) / 8);
        state->current = nullptr;
    }
    if (counted) nesting_leave(world);
    frame.pop(world);
    if (record == &local) {
        trace_record_free_runs(world, record);
        if (record->value_text_owned) per_trace_free(world, const_cast<char*>(record->value_text));
        trace_text_free(world, &local_note.type_info);
        if (state->current == record) state->current = nullptr;
    }
}
