// The entry of the E-XER decoder: exer_decode, which vyrDecode reaches through the world's
// E-XER slot for rule id 8. A call passes through: the codec call frame (trap, error path,
// output null and length 0 after a failure); the table's format and the PDU number; the
// storage of the decoded value; the reader over the call's input window; the prolog up to the
// root element; the PDU, given or found by the root element's qualified name; the value; the
// root's end tag; the input consumed.
#include <cstring>
#include <optional>

#include "runtime/codecs/common/byte_window.h"
#include "runtime/codecs/common/codec_call.h"
#include "runtime/codecs/xer/exer_decoder.h"
#include "runtime/codecs/xer/exer_encoder.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/nesting.h"
#include "runtime/core/positions.h"
#include "runtime/core/rule_linking.h"
#include "runtime/core/table_access.h"

namespace {

// The reader's input provider over the call's byte window: each block of the window is
// handed over whole and passed at once (a failed call has consumed what the reader was given);
// at the end the window steps back over what the reader did not use of the last block.
struct window_source {
    byte_input* window;
    uint32_t given = 0; // octets of the current block handed to the reader
    bool started = false;
};

const char* window_next(void* user, size_t* length) {
    auto* s = static_cast<window_source*>(user);
    // The reader asks for more only when it needs more: the end of the input raises row 45.
    if (s->started || s->window->available() == 0)
        s->window->next_block();
    s->started = true;
    s->given = s->window->available();
    *length = s->given;
    const char* block = reinterpret_cast<const char*>(s->window->here());
    s->window->advance(s->given);
    return block;
}

struct exer_decode_call {
    exer_reader reader;
};

const exer_instruction_record* instruction_set(VyrGlobal* world) {
    return static_cast<const exer_instruction_record*>(world->inner->exerTables);
}

const exer_enc_record* record_of(VyrGlobal* world, const ct_type_entry* type) {
    static const exer_enc_record none{0, 0, nullptr, EXER_NO_NAMESPACE, 0, nullptr, nullptr, {0, 0}};
    const control_table* table = world->controlTable;
    const exer_instruction_record* set = instruction_set(world);
    uint32_t index = uint32_t(type - table->type_table);
    if (!set || !set->types || index >= set->type_count)
        return &none;
    return static_cast<const exer_enc_record*>(set->types) + index;
}

// The namespace name of a type's element, or null.
const char* record_namespace(VyrGlobal* world, const exer_enc_record* r) {
    const exer_instruction_record* set = instruction_set(world);
    if (!set || r->namespace_index == EXER_NO_NAMESPACE || r->namespace_index >= set->namespace_count)
        return nullptr;
    const char* uri = static_cast<const exer_ns_entry*>(set->namespaces)[r->namespace_index].uri;
    return uri && *uri ? uri : nullptr;
}

const char* element_name(VyrGlobal* world, const ct_type_entry* type, const exer_enc_record* r) {
    return r->name ? r->name : exer_type_name(world, type);
}

bool root_matches(VyrGlobal* world, const exer_qname& name, const ct_type_entry* type) {
    const exer_enc_record* r = record_of(world, type);
    const char* ns = record_namespace(world, r);
    // A type that the table keeps as a nameless copy (a built-in type that an information object
    // names, decoded as an open type's PDU) is also named by its built-in type's name.
    const bool builtin_name = (type->type_flags & TF_ANONYMOUS) && name.local() == exer_type_name(world, type);
    if (!builtin_name && name.local() != element_name(world, type, r))
        return false;
    if (!ns)
        return !name.has_ns;
    return name.has_ns && name.ns == ns;
}

// The PDU whose root element has the tag's qualified name: exactly one must match.
int32_t find_pdu_by_qname(VyrGlobal* world, exer_reader* r) {
    const control_table* table = world->controlTable;
    int32_t found = 0;
    for (int32_t n = 1; n <= table->pdu_count; ++n) {
        const ct_type_entry* type = codec_pdu_type(world, n);
        if (!type || !root_matches(world, r->tag.name, type))
            continue;
        if (found != 0)
            exer_error(r, EXER_ROW_PDU_UNKNOWN, r->tag.name.text.c_str(), r->tag.name.line, r->tag.name.column);
        found = n;
    }
    if (found == 0)
        exer_error(r, EXER_ROW_PDU_UNKNOWN, r->tag.name.text.c_str(), r->tag.name.line, r->tag.name.column);
    return found;
}

uint32_t top_block_size(const ct_type_entry* type) {
    return (type->type_flags & TF_POINTER) ? uint32_t(sizeof(void*)) : type->c_size;
}

int32_t decode_body(VyrGlobal* world, codec_call& call) {
    exer_decode_call& own = *static_cast<exer_decode_call*>(call.family);
    codec_call_enter(world, call, *call.pdu);
    const control_table* table = world->controlTable;
    bool type_indexes = (world->extendedFlags & XF_TYPE_INDEX) != 0;
    if (table->format_version != CT_FORMAT_VERSION)
        xer_raise(world, EXER_ROW_TABLE_VERSION, CT_FORMAT_VERSION);
    if (!type_indexes ? table->pdu_count == 1 : table->type_count == 2)
        *call.pdu = 1;
    if (*call.pdu != 0 && !codec_pdu_type(world, *call.pdu))
        xer_raise(world, EXER_ROW_PDU_NOT_IN_RANGE, *call.pdu);
    world->pduNumber = *call.pdu;
    call.frame.number = *call.pdu;
    if (!(table->flags & (CT_AUTOENCDEC | CT_CONSTRAINTS)))
        call.flags &= ~AUTOMATIC_ENCDEC;
    world->operationFlags = call.flags & ~STRICT_CONSTRAINT_CHECKING;
    if (!call.nested) {
        nesting_reset(world);
        codec_storage_begin(world, call);
    }
    codec_input_begin(world, call);

    byte_input window(world);
    window_source source{&window};
    exer_reader& r = own.reader;
    exer_reader_init(&r, world, exer_input_ops{&source, window_next});
    r.nested_document = call.nested;
    exer_read_prolog(&r);

    if (*call.pdu == 0)
        *call.pdu = find_pdu_by_qname(world, &r);
    const ct_type_entry* type = codec_pdu_type(world, *call.pdu);
    if (!type)
        xer_raise(world, EXER_ROW_PDU_NOT_IN_RANGE, *call.pdu);
    if (!root_matches(world, r.tag.name, type))
        exer_error(&r, EXER_ROW_PDU_NAME_MISMATCH, r.tag.name.text.c_str(), r.tag.name.line, r.tag.name.column);
    world->pduNumber = *call.pdu;
    call.frame.number = *call.pdu;
    // A nested decode records positions only when the caller made a root for its tree (the record
    // of a contained value or of an open type decoded apart); the outer tree's root is left alone.
    std::optional<position_context_aside> aside;
    if (call.nested && world->inner->positionContext && !position_nested_root(world->inner->positionContext))
        aside.emplace(world);
    exer_pos_decode_begin(&r, *call.pdu);

    const VyrMemoryManager* mm = world->memoryManager;
    void* block = nullptr;
    unsigned char* slot = nullptr;
    uint32_t size = top_block_size(type);
    if (size != 0) {
        block = mm->mm_alloc_value(world, size, 0);
        slot = static_cast<unsigned char*>(mm->mm_block_address(world, block));
    }
    if (!(call.flags & BUFFER_PROVIDED) || !*call.output)
        *call.output = block;

    exer_frame frame;
    frame.world = world;
    frame.reader = &r;
    frame.type = type;
    frame.record = record_of(world, type);
    frame.set = instruction_set(world);
    frame.place = slot;
    frame.empty = r.tag.kind == EXER_TAG_EMPTY;
    std::string start_name = r.tag.name.text;
    exer_decode_value(&frame);
    if (!frame.empty) {
        if (r.token.kind == EXER_TOKEN_CHAR)
            exer_skip_content_space(&frame);
        if (r.token.kind != EXER_TOKEN_TAG || r.tag.kind != EXER_TAG_END)
            exer_error(&r, EXER_ROW_END_TAG);
        if (r.tag.name.text != start_name)
            exer_error(&r, EXER_ROW_END_TAG_NAME, r.tag.name.text.c_str(), r.tag.name.line, r.tag.name.column);
    }

    // A nested decode under the strict rules must hold nothing but white space after the root.
    if (call.nested && (call.flags & STRICT_ENCODING_DECODING_RULES)) {
        uint32_t kind;
        while ((kind = exer_next_token(&r)) != EXER_TOKEN_END) {
            if (kind == EXER_TOKEN_TAG || !(r.token.length == 1 && std::strchr(" \t\r\n", r.token.bytes[0])))
                exer_error(&r, 307);
        }
    }
    size_t consumed = exer_reader_finish(&r);
    size_t unread = r.main.size() - consumed;
    window.retreat(uint32_t(unread < source.given ? unread : source.given));
    codec_input_end(world, call);
    // Open types whose keys came after them are decoded from their kept texts before the value
    // is checked as a whole.
    codec_decode_pending(world, call);
    codec_value_complete(world, call, 0, *call.pdu, *call.output);
    codec_storage_end(world, call, 0);
    return 0;
}

// After a failure: the message has its position; the next call starts without one.
void decode_failed(VyrGlobal* world, codec_call&, int32_t) {
    world->inner->errorLine = 0;
    world->inner->errorPosition = 0;
}

const codec_call_steps decode_steps{decode_body, decode_failed};

} // namespace

void exer_decode_value(exer_frame* frame) {
    VyrGlobal* world = frame->world;
    uint32_t kind = frame->type->kind < LINK_HIGHEST_KIND ? frame->type->kind : LINK_HIGHEST_KIND;
    frame->type_name = exer_type_name(world, frame->type);
    bool nested = nesting_enter(world, kind);
    exer_pos_value position;
    const bool positions = exer_positions_on(world) && !frame->attempt;
    if (positions)
        position = exer_pos_value_begin(frame);
    // A SET or SEQUENCE reads its own attributes; so does a SET or SEQUENCE alternative of a
    // USE-TYPE or USE-UNION CHOICE, whose element is the CHOICE's: that CHOICE checks them once
    // it has chosen the alternative.
    if (frame->type->kind != K_SET && frame->type->kind != K_SEQUENCE &&
        !(frame->type->kind == K_CHOICE && (frame->record->instructions & (EXER_USE_TYPE | EXER_USE_UNION))))
        exer_check_attributes(frame);
    exer_dec_for_kind(frame->type->kind)(frame);
    if (positions)
        exer_pos_value_end(frame, position);
    if (nested)
        nesting_leave(world);
}

int32_t exer_decode(VyrGlobal* world, int32_t* pdu, VyrBuf* input, void** output, uint32_t flags) {
    if (!world || !world->inner || !world->controlTable || !world->memoryManager)
        return 6;
    if (!pdu || !output)
        return format_diagnostic(world, world->message, VYR_MESSAGE_SIZE, 4, 'D', nullptr);
    exer_decode_call own{};
    codec_call call;
    codec_call_open(world, call, &decode_steps, true, flags);
    call.family = &own;
    call.pdu = pdu;
    call.output = output;
    codec_call_input(call, input, false);
    world->decodedByteCount = 0;
    return codec_call_run(world, call);
}
