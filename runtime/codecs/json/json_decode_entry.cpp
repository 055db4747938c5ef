// The JSON decoder's entry, its per-component dispatch, the character reader with line and
// column counting, the tokenizer, the unexpected-token failure and the skipping of values the
// decoder does not need.
#include <cstdio>
#include <cstring>

#include "runtime/codecs/common/codec_call.h"
#include "runtime/codecs/json/json_codec.h"
#include "runtime/codecs/json/json_proof.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/nesting.h"
#include "runtime/core/positions.h"
#include "runtime/core/real_values.h"
#include "runtime/core/rule_linking.h"
#include "runtime/core/table_access.h"
#include "runtime/core/trace.h"

namespace {

// The decode's own record: the input state.
struct json_decode_call {
    json_input input;
};

// The size of the top-level block of a type: a pointer for a pointer-held type, else its C size.
uint32_t top_block_size(const ct_type_entry* type) {
    return (type->type_flags & TF_POINTER) ? uint32_t(sizeof(void*)) : type->c_size;
}

// Ends the trace of a decode: its temporary block goes, the trace is off.
void end_trace(VyrGlobal* world) {
    if (!(world->internalFlags & IF_TRACING))
        return;
    release_temp_block(world);
    world->internalFlags &= ~IF_TRACING;
}

// The end-of-decode check of a proved decode: true when it is left out, the world as a passing
// check leaves it; false (nothing changed) for the check to run.
bool proved_check(VyrGlobal* world, codec_call& call, uint32_t index, void* value) {
    error_context_node* chain = world->contextChain;
    world->contextChain = &call.frame;
    world->internalFlags |= IF_CHECKER_RUNNING;
    bool passed = json_check_proved(world, index, value);
    world->internalFlags &= ~IF_CHECKER_RUNNING;
    if (passed)
        codec_free_relation_state(world);
    else
        world->contextChain = chain;
    return passed;
}

int32_t decode_body(VyrGlobal* world, codec_call& call) {
    json_decode_call& own = *static_cast<json_decode_call*>(call.family);
    codec_call_enter(world, call, *call.pdu);
    const control_table* table = world->controlTable;
    bool type_indexes = (world->extendedFlags & XF_TYPE_INDEX) != 0;
    if (table->format_version != CT_FORMAT_VERSION)
        json_raise(world, 5, CT_FORMAT_VERSION);
    if (!type_indexes ? table->pdu_count == 1 : table->type_count == 2)
        *call.pdu = 1;
    const ct_type_entry* type = codec_pdu_type(world, *call.pdu);
    if (!type)
        json_raise(world, 3, *call.pdu);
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
    // JSON is read front to back: trace lines are printed as the values end.
    world->internalFlags |= IF_FRONT_TO_BACK;
    if ((call.flags & DEBUGPDU) && !call.nested) {
        world->internalFlags |= IF_TRACING;
        trace_reset(world);
        trace_set_item(world, nullptr, *call.pdu, 0);
    }

    json_input& in = own.input;
    in = json_input{};
    in.world = world;
    in.inner = world->inner;
    // Lines count from 1; a nested decode goes on with the outer counters.
    if (in.inner->errorLine == 0) {
        in.inner->errorLine = 1;
        in.inner->errorPosition = 0;
    }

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

    // The value's constraints proved as it is read, for the end-of-decode check to leave out
    // the walk (json_proof.h).
    const control_table* types = world->controlTable;
    uint32_t index = uint32_t(type - types->type_table);
    bool checked = !call.nested && !(call.flags & CONSTRAIN) && world->inner->checker.check &&
                   (types->flags & CT_CONSTRAINTS) && index < types->type_count;
    in.proving = checked && json_proof_applies(world, index, call.flags);

    json_next_token(&in);
    // A nested decode records positions when the caller made a root for its tree (the record
    // of a contained value or of an open type decoded apart).
    if (!call.nested || position_nested_root(world->inner->positionContext))
        json_pos_decode_begin(&in, *call.pdu, type);
    // A decode that records positions is checked as it stands.
    if (in.pos.record)
        in.proving = false;
    // A top-level number may end with the input.
    bool saved = in.endIsEof;
    if (in.token == JT_NUMBER)
        in.endIsEof = true;
    json_dec_frame frame{type, slot, &in};
    json_dec_component(frame);
    in.endIsEof = saved;
    // An outermost value is the whole input: only white space may follow it, unless the caller
    // decodes several values from one input (the input-advance option keeps the rest for the
    // next call). The octets consumed still end with the value's last token.
    bool whole_input = !call.nested && !world->codecs.berDecoder.legacyBuffer;
    uint64_t value_end = byte_input(world).position();
    if (whole_input) {
        in.endIsEof = true;
        if (json_next_token(&in) != JT_END)
            json_token_error(&in, JT_END);
        in.endIsEof = saved;
    }

    // A nested decode under the strict rules must hold nothing but white space after the value.
    if (call.nested && (call.flags & STRICT_ENCODING_DECODING_RULES)) {
        byte_input window(world);
        while (window.available() > 0) {
            uint8_t c = window.take();
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
                json_raise(world, 307, 0);
        }
    }
    if (!call.nested) {
        world->inner->errorLine = 0;
        world->inner->errorPosition = 0;
    }
    uint64_t consumed = whole_input ? value_end : byte_input(world).position();
    codec_input_end(world, call);
    if (whole_input && world->decodedByteCount != -1)
        world->decodedByteCount = int32_t(consumed);
    // The open types whose key came after them, then the constraints of the whole value.
    codec_decode_pending(world, call);
    if (json_tracing(world) && !call.nested) {
        VyrTraceRecordFields& f = world->inner->traceRecords;
        f.traceItemType = type;
        f.traceItemKind = TI_TOTAL_LENGTH;
        f.traceItemValue = int32_t(consumed > INT32_MAX ? INT32_MAX : consumed);
        trace_field_done(world);
    }
    if (in.proving && proved_check(world, call, index, *call.output))
        call.finished = true;
    else
        codec_value_complete(world, call, 0, *call.pdu, *call.output);
    if (!call.nested)
        end_trace(world);
    codec_storage_end(world, call, 0);
    return 0;
}

// After a failure: the trace ends; the line and column counters of an outermost call start
// again at 0.
void decode_failed(VyrGlobal* world, codec_call& call, int32_t) {
    if (!call.nested) {
        end_trace(world);
        world->inner->errorLine = 0;
        world->inner->errorPosition = 0;
    }
}

const codec_call_steps decode_steps{decode_body, decode_failed};

// The names of the token kinds in messages, and the width by which a message moves the column
// back.
const char* const token_names[] = {"None", "?", "{", "}", "[", "]", ",", ":", "\"", "?", "true", "false", "null",
                                   "End", "true/false", "0-9"};
const int32_t token_widths[] = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 4, 5, 4, 0, 0, 0};

} // namespace

int32_t json_decode(VyrGlobal* world, int32_t* pdu, VyrBuf* input, void** output, uint32_t flags) {
    if (!world || !world->inner || !world->controlTable || !world->memoryManager)
        return 6;
    if (!pdu || !output)
        return format_diagnostic(world, world->message, VYR_MESSAGE_SIZE, 4, 'D', nullptr);
    json_decode_call own{};
    codec_call call;
    codec_call_open(world, call, &decode_steps, true, flags);
    call.family = &own;
    call.pdu = pdu;
    call.output = output;
    // With the input-advance option the caller's record itself moves past the decoded value,
    // so that several values in one buffer are decoded by repeated calls.
    codec_call_input(call, input, world->codecs.berDecoder.legacyBuffer != 0);
    world->decodedByteCount = 0;
    return codec_call_run(world, call);
}

unsigned char* json_dec_value_place(json_dec_frame& frame) {
    if (!(frame.type->type_flags & TF_POINTER))
        return frame.slot;
    VyrGlobal* world = frame.in->world;
    const VyrMemoryManager* mm = world->memoryManager;
    void* block = mm->mm_alloc_value(world, frame.type->c_size ? frame.type->c_size : 1, 0);
    unsigned char* place = static_cast<unsigned char*>(mm->mm_block_address(world, block));
    std::memcpy(frame.slot, &place, sizeof place);
    return place;
}

void json_dec_component(json_dec_frame& frame) {
    VyrGlobal* world = frame.in->world;
    uint32_t kind = frame.type->kind < LINK_HIGHEST_KIND ? frame.type->kind : LINK_HIGHEST_KIND;
    bool tracing = json_tracing(world);
    uint64_t start = 0;
    if (tracing) {
        VyrTraceRecordFields& f = world->inner->traceRecords;
        f.traceItemValue = -1;
        f.traceItemType = frame.type;
        f.traceItemKind = TI_LENGTH;
        start = byte_input(world).position();
    }
    bool nested = nesting_enter(world, kind);
    const VyrCodecFn* table = static_cast<const VyrCodecFn*>(world->inner->linkTables.jsonTables[1]);
    json_dec_fn decoder = codec_slot<json_dec_fn>(table, kind);
    if (!decoder)
        decoder = json_dec_unsupported;
    json_input* in = frame.in;
    uint64_t value_offset = in->tokenOffset;
    uint32_t parts = in->pos.parts;
    decoder(frame);
    if (in->proving)
        json_prove_value(in, frame.type, frame.slot);
    if (in->pos.record) {
        // A value that recorded no pieces of its own is value text: the rest of its record, or
        // a content entry behind the pieces (a member's name and colon) recorded before it.
        uint64_t end = byte_input(world).position();
        if (in->pos.parts == parts && (parts > 0 || in->pos.covered != value_offset))
            json_pos_content(in, value_offset, end);
        json_pos_close(in, end);
    }
    if (nested)
        nesting_leave(world);
    // A constructed value printed its own line before its parts; any other value's line tells
    // the octets of its text.
    if (tracing && world->inner->traceRecords.traceItemType) {
        VyrTraceRecordFields& f = world->inner->traceRecords;
        uint64_t length = byte_input(world).position() - start;
        f.traceItemKind = TI_LENGTH;
        f.traceItemValue = int32_t(length > INT32_MAX ? INT32_MAX : length);
        trace_field_done(world);
    }
}

bool json_tracing_on(const VyrGlobal* world) { return real_tracing(world); }

void json_trace_header_on(VyrGlobal* world, int32_t kind, int64_t value) {
    VyrTraceRecordFields& f = world->inner->traceRecords;
    f.traceItemKind = kind;
    f.traceItemValue = int32_t(value > INT32_MAX ? INT32_MAX : value);
    trace_field_done(world);
}

void json_trace_name_on(VyrGlobal* world, const char* name, uint32_t number) {
    trace_set_item(world, name, int32_t(number), 0);
    trace_current_record(world)->identifier = nullptr;
}


// ---- Character input ----------------------------------------------------------------------------

int32_t json_get_char_next_block(json_input* in) {
    byte_input window(in->world);
    if (window.available() == 0) {
        // A top-level number may end with the input: its end is then no error.
        if (in->endIsEof && !window.more_after_block())
            return -1;
        window.next_block();
    }
    ++in->inner->errorPosition;
    return window.take();
}

void json_unget_char(json_input* in) {
    VyrCodecWindow& w = in->world->codecs.input;
    if (w.pos > 0) {
        --w.pos;
        --in->inner->errorPosition;
    }
}

// ---- Tokenizer ----------------------------------------------------------------------------------

namespace {

constexpr std::array<int16_t, 256> octet_token_table() {
    std::array<int16_t, 256> tokens{};
    tokens['{'] = JT_BEGIN_OBJECT;
    tokens['}'] = JT_END_OBJECT;
    tokens['['] = JT_BEGIN_ARRAY;
    tokens[']'] = JT_END_ARRAY;
    tokens[','] = JT_COMMA;
    tokens[':'] = JT_COLON;
    tokens['"'] = JT_STRING;
    tokens['-'] = JT_NUMBER | JSON_TOKEN_KEEP;
    for (int c = '0'; c <= '9'; ++c)
        tokens[size_t(c)] = JT_NUMBER | JSON_TOKEN_KEEP;
    return tokens;
}

} // namespace

const std::array<int16_t, 256> json_octet_tokens = octet_token_table();

int32_t json_next_token_scan(json_input* in) {
    int32_t c;
    in->tokenStart = byte_input(in->world).position();
    for (;;) {
        c = json_get_char(in);
        if (c == '\n') {
            ++in->inner->errorLine;
            in->inner->errorPosition = 0;
        } else if (c != ' ' && c != '\t' && c != '\r') {
            break;
        }
    }
    in->lastOctet = c;
    in->tokenOffset = byte_input(in->world).position() - (c >= 0 ? 1 : 0);
    int32_t token = JT_UNKNOWN;
    auto literal = [&](const char* rest, int32_t kind) -> int32_t {
        for (const char* p = rest; *p; ++p) {
            int32_t d = json_get_char(in);
            if (d != *p) {
                in->lastOctet = d;
                return JT_UNKNOWN;
            }
        }
        return kind;
    };
    switch (c) {
    case '{': token = JT_BEGIN_OBJECT; break;
    case '}': token = JT_END_OBJECT; break;
    case '[': token = JT_BEGIN_ARRAY; break;
    case ']': token = JT_END_ARRAY; break;
    case ',': token = JT_COMMA; break;
    case ':': token = JT_COLON; break;
    case '"': token = JT_STRING; break;
    case -1: token = JT_END; break;
    case 't': token = literal("rue", JT_TRUE); break;
    case 'f': token = literal("alse", JT_FALSE); break;
    case 'n': token = literal("ull", JT_NULL); break;
    default:
        if (c == '-' || (c >= '0' && c <= '9')) {
            json_unget_char(in);
            token = JT_NUMBER;
        }
        break;
    }
    in->token = token;
    return token;
}

void json_token_error(json_input* in, int32_t expected) {
    int32_t width = in->token >= 0 && in->token <= JT_DIGITS ? token_widths[in->token] : 0;
    in->inner->errorPosition = in->inner->errorPosition > width ? in->inner->errorPosition - width : 0;
    char having[8] = {0};
    if (in->token == JT_UNKNOWN) {
        having[0] = in->lastOctet >= 0 ? char(in->lastOctet) : '?';
    } else if (in->token == JT_NUMBER) {
        const VyrCodecWindow& w = in->world->codecs.input;
        having[0] = w.pos < w.length ? char(w.block[w.pos]) : '?';
    } else {
        std::snprintf(having, sizeof having, "%s", token_names[in->token]);
    }
    const char* wanted = expected >= 0 && expected <= JT_DIGITS ? token_names[expected] : "?";
    char text[64];
    std::snprintf(text, sizeof text, "'%s', having '%s'", wanted, having);
    json_raise_text(in->world, 312, text);
}

// ---- Skipping -----------------------------------------------------------------------------------

int32_t json_skip_string(json_input* in) {
    for (;;) {
        int32_t c = json_get_char(in);
        if (c == '\\') {
            json_get_char(in);
            continue;
        }
        if (c == '"' || c < 0)
            return c;
        json_string_octet_check(in, c);
    }
}

int32_t json_skip_nested(json_input* in, int32_t open, int32_t close) {
    int32_t depth = 1;
    int32_t c = 0;
    while (depth > 0) {
        c = json_get_char(in);
        if (c < 0)
            return c;
        if (c == close)
            --depth;
        else if (c == open)
            ++depth;
        else if (c == '"')
            json_skip_string(in);
        else if (c == '\n') {
            ++in->inner->errorLine;
            in->inner->errorPosition = 0;
        }
    }
    return c;
}

void json_skip_value(json_input* in) {
    switch (in->token) {
    case JT_UNKNOWN: json_raise_text(in->world, 318, "Unknown token");
    case JT_BEGIN_OBJECT: json_skip_nested(in, '{', '}'); return;
    case JT_BEGIN_ARRAY: json_skip_nested(in, '[', ']'); return;
    case JT_STRING: json_skip_string(in); return;
    case JT_NUMBER:
        for (;;) {
            int32_t c = json_get_char(in);
            if (c < 0)
                return;
            if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-')) {
                json_unget_char(in);
                return;
            }
        }
    default: return;
    }
}
