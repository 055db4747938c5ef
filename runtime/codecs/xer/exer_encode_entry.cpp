// The entry of the E-XER encoder: exer_encode, which vyrEncode reaches through the world's
// E-XER slot for rule id 8; exer_encode_pdu, which writes a PDU value in a frame of its own
// (the outermost one and those inside open types); the per-kind and content-form master
// tables; and the family's registration with the run-time.
//
// A call passes through: the codec call frame (trap, error path); the table's format and the
// PDU; the constraint check; the output (the caller's buffer, the memory manager's blocks, or
// only counting); the prolog; the PDU's element; the finished output. Every way out, the
// failed ones included, puts back NO_XML_DECLARATION when this call set it, so that a failed
// encode does not take the declaration from the next one.
#include <cstring>

#include "runtime/codecs/common/byte_window.h"
#include "runtime/codecs/common/codec_call.h"
#include "runtime/codecs/common/codec_family.h"
#include "runtime/codecs/xer/exer_decoder.h"
#include "runtime/codecs/xer/exer_encoder.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/nesting.h"
#include "runtime/core/relations.h"
#include "runtime/core/trace.h"
#include "runtime/core/value_copy.h"
#include "runtime/core/value_layout.h"

namespace {

// What one call keeps beside the codec call frame (on the entry's stack).
struct exer_call {
    exer_writer writer;
    exer_enc_frame root;            // the root pseudo-frame above the PDU's frame
    bool declarationSet;            // this call set NO_XML_DECLARATION in the world
    bool consultedSet;              // this call set the memory manager's consulted bit
    void* mapped;                   // the PDU value as the memory manager mapped it
};

void restore_world_words(VyrGlobal* world, exer_call& x) {
    if (x.declarationSet) {
        world->encodingFlags &= ~NO_XML_DECLARATION;
        x.declarationSet = false;
    }
    if (x.consultedSet) {
        world->decodingFlags &= ~XER_MM_CONSULTED;
        x.consultedSet = false;
    }
}

void prolog_line(exer_writer* writer, std::initializer_list<const char*> pieces) {
    for (const char* piece : pieces)
        exer_write(writer, piece, 0);
    if (!exer_compact(writer))
        exer_write(writer, "\n", 1);
}

void write_prolog(VyrGlobal* world, exer_call& x) {
    exer_writer* writer = &x.writer;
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

// The type index of PDU `number` (the records are indexed by type index, so a PDU's record is
// found through the PDU table); row 3 when the number names no type.
uint32_t pdu_type_index(VyrGlobal* world, int32_t number) {
    const ct_type_entry* type = codec_pdu_type(world, number);
    if (!type)
        xer_raise(world, XER_ROW_PDU_NOT_IN_RANGE, number);
    return uint32_t(type - world->controlTable->type_table);
}

int32_t encode_body(VyrGlobal* world, codec_call& call) {
    exer_call& x = *static_cast<exer_call*>(call.family);
    VyrInnerGlobal* inner = world->inner;
    const control_table* table = world->controlTable;
    const VyrMemoryManager* mm = world->memoryManager;
    VyrBuf* output = call.buffer;
    uint32_t flags = call.flags;

    world->internalFlags &= ~(IF_TRACING | IF_CHECKER_RUNNING | IF_FRONT_TO_BACK);
    world->internalFlags |= IF_FRONT_TO_BACK;
    nesting_reset(world);
    world->errorHandler = raise_error;
    world->typeTable = table;
    codec_call_enter(world, call, call.number);

    if (table->format_version != CT_FORMAT_VERSION)
        xer_raise(world, XER_ROW_TABLE_VERSION, CT_FORMAT_VERSION);
    world->pduNumber = call.nested && inner->relations.outerPduNumber ? *inner->relations.outerPduNumber
                                                                      : call.number;
    uint32_t index = pdu_type_index(world, call.number);
    const ct_type_entry* type = &table->type_table[index];

    exer_writer* writer = &x.writer;
    writer->out.world = world;
    writer->out.flags = world->encodingFlags | flags;
    writer->out.counting = (world->encodingFlags & DETERMINE_ENC_LENGTH) != 0;
    writer->out.lineWidth = world->chopLength > 80 ? world->chopLength : 80;
    writer->set = static_cast<const exer_instruction_record*>(inner->exerTables);
    writer->kinds = inner->linkTables.exerTables[0];
    writer->forms = inner->linkTables.exerSimpleTables[0];
    if (!writer->kinds || !writer->forms || !writer->set)
        xer_raise(world, XER_ROW_NOT_IMPLEMENTED, type->kind);
    // A world's own prefix table (same entries as the instructions' table) replaces the latter.
    writer->namespaces = inner->namespacePrefixes ? reinterpret_cast<const exer_ns_entry*>(inner->namespacePrefixes)
                                                  : static_cast<const exer_ns_entry*>(writer->set->namespaces);
    writer->namespaceCount = writer->set->namespace_count;
    mm->mm_init_blocks(world);

    if (!(table->flags & (CT_AUTOENCDEC | CT_CONSTRAINTS)))
        flags &= ~AUTOMATIC_ENCDEC;
    call.flags = flags;
    writer->out.flags = (writer->out.flags & ~AUTOMATIC_ENCDEC) | (flags & AUTOMATIC_ENCDEC);
    world->operationFlags = flags;

    codec_check_constraints(world, call, call.number, call.value);

    byte_output out(world);
    if (writer->out.counting) {
        out.start(nullptr, 0, WINDOW_COUNT);
    } else {
        const bool provided = (flags & BUFFER_PROVIDED) && output->value;
        unsigned char* start = provided ? output->value : nullptr;
        int32_t size = provided ? output->length : 0;
        if (provided && size < 0)
            xer_raise(world, XER_ROW_OUTPUT_TOO_SMALL, size);
        writer->out.callerBuffer = provided ? output->value : nullptr;
        writer->out.callerLength = provided ? uint32_t(size) : 0;
        if (!call.nested && !(world->decodingFlags & XER_MM_CONSULTED)) {
            world->decodingFlags |= XER_MM_CONSULTED;
            x.consultedSet = true;
        }
        call.outputBegun = true;
        unsigned char* block = mm->mm_begin_encode_output(world, &start, &size, 1);
        if (x.consultedSet) {
            world->decodingFlags &= ~XER_MM_CONSULTED;
            x.consultedSet = false;
        }
        out.start(block, block ? uint32_t(size) : 0, WINDOW_FORWARD);
    }

    uint32_t size = (type->type_flags & TF_POINTER) ? uint32_t(sizeof(void*)) : type->c_size;
    x.mapped = mm->mm_map_value(world, call.value, size);
    exer_enc_frame& root = x.root;
    root = exer_enc_frame{};
    root.x.marker = XER_MARK_TOP;
    root.x.world = world;
    root.x.writer = &writer->out;
    root.x.base = static_cast<unsigned char*>(x.mapped ? x.mapped : call.value);
    root.x.handle = call.value;
    root.x.size = size;
    root.writer = writer;
    root.mode = EXM_ROOT;
    root.textLength = uint64_t(call.number);

    if (!call.nested)
        write_prolog(world, x);
    exer_encode_pdu(&root, call.number, type, exer_record_of(writer, index));
    if ((world->extendedFlags & XF_XML_FINAL_NEWLINE) && !exer_compact(writer))
        exer_write(writer, "\n", 1);

    if (x.mapped)
        mm->mm_release_mapping(world, x.mapped);
    x.mapped = nullptr;

    if (writer->out.counting) {
        output->length = int32_t(writer->out.total);
    } else {
        unsigned char* buffer = nullptr;
        int32_t length = 0;
        if (!call.nested && !(world->decodingFlags & XER_MM_CONSULTED)) {
            world->decodingFlags |= XER_MM_CONSULTED;
            x.consultedSet = true;
        }
        mm->mm_end_encode_output(world, out.used(), &buffer, &length, 0);
        if (x.consultedSet) {
            world->decodingFlags &= ~XER_MM_CONSULTED;
            x.consultedSet = false;
        }
        call.outputBegun = false;
        if (writer->out.callerBuffer && (flags & BACK_ALIGN) && buffer == writer->out.callerBuffer &&
            uint32_t(length) < writer->out.callerLength) {
            unsigned char* end = writer->out.callerBuffer + writer->out.callerLength - length;
            std::memmove(end, buffer, size_t(length));
            buffer = end;
        }
        output->value = buffer;
        output->length = length;
    }
    writer->generated.clear();
    mm->mm_free_all_blocks(world);
    restore_world_words(world, x);
    return 0;
}

void encode_failed(VyrGlobal* world, codec_call& call, int32_t) {
    exer_call& x = *static_cast<exer_call*>(call.family);
    restore_world_words(world, x);
    if (x.mapped) {
        world->memoryManager->mm_release_mapping(world, x.mapped);
        x.mapped = nullptr;
    }
    if (x.writer.out.world) {
        // The relation records (open types waiting for their keys) live in the blocks: they go
        // first, while they can still be read.
        free_relation_state(world);
        world->memoryManager->mm_free_all_blocks(world);
    }
    x.writer.generated.clear();
}

const codec_call_steps encode_steps{encode_body, encode_failed};

void exer_enc_outside(exer_enc_frame* frame) {
    xer_raise(frame->x.world, XER_ROW_NOT_IMPLEMENTED, frame->x.type->kind);
}

} // namespace

void exer_enc_unsupported(exer_enc_frame* frame) {
    xer_raise(frame->x.world, XER_ROW_NOT_IMPLEMENTED, frame->x.type->kind);
}

void exer_encode_pdu(exer_enc_frame* caller, int32_t pdu, const ct_type_entry* type, const exer_enc_record* record) {
    VyrGlobal* world = caller->x.world;
    exer_writer* writer = caller->writer;
    exer_enc_frame frame{};
    frame.x.parent = &caller->x;
    frame.x.world = world;
    frame.x.writer = &writer->out;
    frame.x.type = type;
    frame.x.base = caller->x.base;
    frame.x.handle = caller->x.handle;
    frame.x.offset = caller->x.offset;
    frame.x.size = (type->type_flags & TF_POINTER) ? uint32_t(sizeof(void*)) : type->c_size;
    frame.x.indent = caller->x.indent;
    frame.parent = caller;
    frame.writer = writer;
    frame.record = record;
    frame.mode = caller->mode == EXM_ROOT ? EXM_VALUE : EXM_NESTED_PDU;
    frame.flags = caller->flags & (EXF_CONTENTS | EXF_NO_LAYOUT);
    (void)pdu;

    uint8_t* saved_in_use = writer->inUse;
    const char* saved_default = writer->defaultUri;
    if (caller->mode == EXM_ROOT) {
        // The PDU's namespace becomes the default one when the compiler's summary allows it:
        // of its bits 0x17 only 0x1 is set (every element below a root has a namespace, and no
        // ANY-ELEMENT content, USE-QNAME value or attribute in a namespace could be misread
        // under a default namespace).
        const exer_instruction_record* set = writer->set;
        if (set && (set->flags & 0x17) == 0x1 && record->namespace_index != EXER_NO_NAMESPACE &&
            record->namespace_index < writer->namespaceCount) {
            const exer_ns_entry& e = writer->namespaces[record->namespace_index];
            if (!(e.flags & (0x1 | 0x4)) && e.uri)
                writer->defaultUri = e.uri;
        }
        writer->instanceUsed = false;
        if (!(writer->out.flags & 0x80000000u)) {
            std::vector<uint8_t> bits((writer->namespaceCount + 7) / 8 + 1, 0);
            writer->inUse = bits.data();
            exer_collect_namespaces(&frame);
            std::vector<uint8_t> kept = bits;
            writer->inUse = kept.data();
            exer_encode_value(&frame);
            writer->inUse = saved_in_use;
            writer->defaultUri = saved_default;
            return;
        }
        exer_encode_value(&frame);
        writer->defaultUri = saved_default;
        return;
    }
    // Inside another value: the value is reached through the pointer in the caller's locator.
    if (!exer_follow_pointer(&frame, type->c_size))
        xer_raise_plain(world, XER_ROW_NULL_POINTER);
    exer_encode_value(&frame);
}

// clang-format off
const kind_table<exer_enc_fn> exer_enc_table = {{
    /*  0 */ exer_enc_integer,      exer_enc_bits_fixed,    exer_enc_bits_fixed,    exer_enc_bits_counted,
    /*  4 */ exer_enc_bits_counted, exer_enc_null,          exer_enc_enumerated,    exer_enc_real,
    /*  8 */ exer_enc_boolean,      exer_enc_unsupported,   exer_enc_any,           exer_enc_sequence,
    /* 12 */ exer_enc_sequence,     exer_enc_choice,        exer_enc_counted_list,  exer_enc_linked_list,
    /* 16 */ exer_enc_counted_list, exer_enc_counted_list,  exer_enc_linked_list,   exer_enc_counted_list,
    /* 20 */ exer_enc_octets,       exer_enc_octets,        exer_enc_fixed_string,  exer_enc_string,
    /* 24 */ exer_enc_string,       exer_enc_string,        exer_enc_oid_array,     exer_enc_oid_array,
    /* 28 */ exer_enc_oid_array,    exer_enc_time,          exer_enc_time,          exer_enc_unsupported,
    /* 32 */ exer_enc_unsupported,  exer_enc_unsupported,   exer_enc_unsupported,   exer_enc_unsupported,
    /* 36 */ exer_enc_unsupported,  exer_enc_unsupported,   exer_enc_unsupported,   exer_enc_unsupported,
    /* 40 */ exer_enc_unsupported,  exer_enc_unsupported,   exer_enc_unsupported,   exer_enc_unsupported,
    /* 44 */ exer_enc_unsupported,  exer_enc_unsupported,   exer_enc_unsupported,   exer_enc_linked_list,
    /* 48 */ exer_enc_linked_list,  exer_enc_unsupported,   exer_enc_unsupported,   exer_enc_open_type,
    /* 52 */ exer_enc_unsupported,  exer_enc_wide_string,   exer_enc_wide_string,   exer_enc_integer,
    /* 56 */ exer_enc_sequence,     exer_enc_sequence,      exer_enc_enumerated,    exer_enc_real_text,
    /* 60 */ exer_enc_mixed_real,   exer_enc_unsupported,   exer_enc_huge_integer,  exer_enc_encoded_oid,
    /* 64 */ exer_enc_deferred,     exer_enc_deferred,      exer_enc_unsupported,   exer_enc_unsupported,
    /* 68 */ exer_enc_octets,       exer_enc_unsupported,   exer_enc_unsupported,   exer_enc_unsupported,
    /* 72 */ exer_enc_unsupported,  exer_enc_unsupported,   exer_enc_encoded_oid,   exer_enc_contents,
    /* 76 */ exer_enc_linked_list,  exer_enc_linked_list,   exer_enc_string,        exer_enc_unsupported,
    /* 80 */ exer_enc_unsupported,  exer_enc_unsupported,   exer_enc_unsupported,   exer_enc_unsupported,
    /* 84 */ exer_enc_unsupported,
}, exer_enc_outside};

const exer_enc_fn exer_simple_enc_table[EXER_FORM_COUNT] = {
    /*  0 */ exer_put_number,            exer_put_identifier,             exer_put_string_base64,
    /*  3 */ exer_put_string_text,       exer_put_octets_base64,          exer_put_octets_hex,
    /*  6 */ exer_put_string_base64,     exer_put_string_text,            exer_put_string_base64,
    /*  9 */ exer_put_string_text,       exer_put_any_element,            exer_put_wide_base64,
    /* 12 */ exer_put_wide_text,         exer_enc_unsupported,            exer_put_qname,
    /* 15 */ exer_enc_unsupported,       exer_put_any_attribute,          exer_enc_unsupported,
    /* 18 */ exer_put_octets_base64,     exer_put_octets_hex,             exer_put_real,
    /* 21 */ exer_put_real_modified,     exer_put_decimal_real,           exer_put_decimal_real_modified,
    /* 24 */ exer_put_decimal_real_decimal,
};
// clang-format on
static_assert(CT_KIND_COUNT == 85, "the table lists 85 kinds");

namespace {

const codec_family_table exer_master_tables[] = {
    master_kind_table(MASTER_EXER_ENC, exer_enc_table),
    master_function_table(MASTER_EXER_PRIM_ENC, exer_simple_enc_table),
};
const codec_family exer_family{CODEC_EXER,
                               {exer_encode, exer_decode, codec_word(exer_enc_unsupported), nullptr, nullptr},
                               exer_master_tables, 2, nullptr};

struct Registration {
    Registration() { exer_codec_register(); }
} registration;

} // namespace

int32_t exer_encode(VyrGlobal* world, int32_t pdu, void* value, VyrBuf* output, uint32_t flags) {
    if (!world || !world->inner || !world->controlTable || !world->memoryManager)
        return 6;
    if (!output)
        return 4;
    exer_call x{};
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

void exer_codec_register() {
    register_codec_family(exer_family);
}
