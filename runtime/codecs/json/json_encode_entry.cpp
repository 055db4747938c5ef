// The JSON encoder's entry, its per-component dispatch and the writer through which all JSON
// text leaves it (characters, indentation, escaped string contents, hexadecimal octets,
// numbers, REAL objects and time texts); the family's registration.
#include <cstdio>
#include <cstring>

#include "runtime/codecs/common/codec_call.h"
#include "runtime/codecs/common/codec_family.h"
#include "runtime/codecs/common/kind_table.h"
#include "runtime/codecs/json/json_codec.h"
#include "runtime/codecs/json/json_proof.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/real_decimal.h"
#include "runtime/core/real_values.h"
#include "runtime/core/rule_linking.h"
#include "runtime/core/table_access.h"
#include "runtime/core/trace.h"
#include "runtime/values/value_representation.h"

namespace {

// The body of one encode under the call frame.
// Ends the trace of an encode: its temporary block goes, the trace is off.
void end_encode_trace(VyrGlobal* world) {
    if (!(world->internalFlags & IF_TRACING))
        return;
    release_temp_block(world);
    world->internalFlags &= ~IF_TRACING;
}

// Whether the encode may run before the check: an outermost call of the world's own memory
// manager that the check would check, traces nothing, prints no diagnostic, tells no handler,
// tracer or position context, and encodes no open type from its value.
bool proof_first(const VyrGlobal* world, const codec_call& call) {
    const VyrInnerGlobal* inner = world->inner;
    uint32_t bits = world->internalFlags;
    return !call.nested && !(call.flags & (CONSTRAIN | AUTOMATIC_ENCDEC | PRINT_DIAGNOSTICS_FLAG)) &&
           inner->checker.check && (world->controlTable->flags & CT_CONSTRAINTS) &&
           !(bits & (IF_TRACING | IF_PRINT_DIAGNOSTICS | IF_HANDLER_INSTALLED)) &&
           !(world->tracerHooks && world->tracerHooks->onError) && !world->mm.targetStream &&
           !inner->positionContext && mm_is_own(world);
}

// Before an encode of a value of the type of index `index`: whether the type is proved and the
// check may be left to the encoders' tests, the world left as that check passing leaves it.
bool check_later(VyrGlobal* world, codec_call& call, uint32_t index) {
    if (index >= world->controlTable->type_count || !json_proof_applies(world, index, call.flags))
        return false;
    world->contextChain = &call.frame;
    world->internalFlags |= IF_CHECKER_RUNNING;
    bool later = json_check_proved(world, index, call.value);
    world->internalFlags &= ~IF_CHECKER_RUNNING;
    if (later)
        codec_free_relation_state(world);
    return later;
}

// Starts the output window and the output state `out` of the encode.
void begin_output(VyrGlobal* world, codec_call& call, json_output& out) {
    out = json_output{};
    out.world = world;
    out.options = json_option_bits(world);
    out.step = json_indent_step(world);
    out.compact = out.step < 0 || (out.options & JSON_COMPACT);
    if (out.step < 0)
        out.step = 0;
    byte_output window(world);
    if (world->encodingFlags & DETERMINE_ENC_LENGTH) {
        window.start(nullptr, 0, WINDOW_COUNT);
        return;
    }
    bool provided = (call.flags & BUFFER_PROVIDED) != 0;
    unsigned char* start = provided ? call.buffer->value : nullptr;
    int32_t size = provided ? call.buffer->length : 0;
    unsigned char* block = world->memoryManager->mm_begin_encode_output(world, &start, &size, 1);
    call.outputBegun = true;
    window.start(block, block ? uint32_t(size) : 0, WINDOW_FORWARD);
}

// Writes the PDU value and, when indented, the line break after it.
void write_value(json_output* out, const ct_type_entry* type, const void* value) {
    json_encode_component(out, type, value, 0);
    if (!out->compact)
        json_put_char(out, '\n');
}

int32_t encode_body(VyrGlobal* world, codec_call& call) {
    codec_call_enter(world, call, call.number);
    const control_table* table = world->controlTable;
    world->pduNumber = call.number;
    if (table->format_version != CT_FORMAT_VERSION)
        json_raise(world, 5, CT_FORMAT_VERSION);
    const ct_type_entry* type = codec_pdu_type(world, call.number);
    if (!type)
        json_raise(world, 3, call.number);
    if (!(table->flags & (CT_AUTOENCDEC | CT_CONSTRAINTS)))
        call.flags &= ~AUTOMATIC_ENCDEC;
    world->operationFlags = call.flags;
    // JSON is written front to back: trace lines are printed as the values end, and the marks
    // of an encode with positions are queued in text order.
    world->internalFlags |= IF_FRONT_TO_BACK;
    if (call.flags & DEBUGPDU) {
        world->internalFlags |= IF_TRACING;
        trace_reset(world);
        trace_set_item(world, nullptr, call.number, 0);
    }
    // A value of a proved type is encoded first without the check, the encoders testing what
    // the check would test; a value outside those tests, or anything that attempt raises, gives
    // its output up, and the value is checked and encoded as usual, which reports the failure
    // with its full message.
    uint32_t index = uint32_t(type - table->type_table);
    json_output out{};
    bool encoded = proof_first(world, call) && check_later(world, call, index);
    if (encoded) {
        int32_t last_message = world->inner->lastMessageNumber;
        begin_output(world, call, out);
        out.proving = true;
        try {
            write_value(&out, type, call.value);
            encoded = out.proving;
        } catch (const VyrError&) {
            world->inner->lastMessageNumber = last_message;
            encoded = false;
        }
        if (!encoded) {
            world->contextChain = &call.frame;
            world->operationFlags = call.flags;
            if (call.outputBegun) {
                call.outputBegun = false;
                world->memoryManager->mm_release_encode_output(world);
            }
        }
    }
    if (!encoded) {
        codec_check_constraints(world, call, call.number, call.value);
        begin_output(world, call, out);
        write_value(&out, type, call.value);
    }

    byte_output window(world);
    bool counting = (world->encodingFlags & DETERMINE_ENC_LENGTH) != 0;

    if (counting) {
        call.buffer->length = int32_t(window.counted());
    } else {
        unsigned char* encoding = nullptr;
        int32_t length = 0;
        world->memoryManager->mm_end_encode_output(world, window.used(), &encoding, &length, 0);
        call.outputBegun = false;
        call.buffer->value = encoding;
        call.buffer->length = length;
    }
    if (world->internalFlags & IF_TRACING) {
        VyrTraceRecordFields& f = world->inner->traceRecords;
        f.traceItemType = type;
        f.traceItemKind = TI_TOTAL_LENGTH;
        f.traceItemValue = call.buffer->length;
        if (!call.nested)
            trace_field_done(world);
    }
    end_encode_trace(world);
    return 0;
}

// The family's part of a failed encode: a line still pending is printed (not after a failure
// of the run-time's own blocks or tables), the trace ends.
void encode_failed(VyrGlobal* world, codec_call&, int32_t code) {
    if ((world->internalFlags & IF_TRACING) && world->inner->traceRecords.traceItemType && code != 18 && code != 39 &&
        !(code >= 130 && code <= 150))
        trace_field_done(world);
    end_encode_trace(world);
}

const codec_call_steps encode_steps{encode_body, encode_failed};

// The run of 16 spaces from which indentation is cut.
const char spaces[] = "                ";

const char hex_digits[] = "0123456789ABCDEF";

} // namespace

void json_raise(VyrGlobal* world, int32_t row, int64_t number) {
    raise_error(world, row, &number);
    throw VyrError{runtime_message_table[row].code};
}

void json_raise_text(VyrGlobal* world, int32_t row, const char* text) {
    raise_error(world, row, text);
    throw VyrError{runtime_message_table[row].code};
}

int32_t json_encode(VyrGlobal* world, int32_t pdu, void* value, VyrBuf* output, uint32_t flags) {
    if (!world || !world->inner || !world->controlTable || !world->memoryManager)
        return 6;
    if (!output)
        return format_diagnostic(world, world->message, VYR_MESSAGE_SIZE, 4, 'E', nullptr);
    codec_call call;
    codec_call_open(world, call, &encode_steps, false, flags);
    call.number = pdu;
    call.value = value;
    call.buffer = output;
    return codec_call_run(world, call);
}

void json_encode_component(json_output* out, const ct_type_entry* type, const void* slot, int32_t indent) {
    VyrGlobal* world = out->world;
    const unsigned char* form = value_form(type, slot);
    if (!form)
        json_raise(world, 71, 0);
    if (out->proving)
        json_enc_prove_value(out, type, form);
    json_enc_frame frame{type, form, indent, out};
    const VyrCodecFn* table = static_cast<const VyrCodecFn*>(world->inner->linkTables.jsonTables[0]);
    uint32_t kind = type->kind < LINK_HIGHEST_KIND ? type->kind : LINK_HIGHEST_KIND;
    json_enc_fn encoder = codec_slot<json_enc_fn>(table, kind);
    if (!encoder)
        encoder = json_enc_unsupported;
    bool tracing = json_tracing(world);
    uint64_t start = out->written;
    if (tracing) {
        VyrTraceRecordFields& f = world->inner->traceRecords;
        f.traceItemValue = TRACE_FAILED;
        f.traceItemType = type;
        f.traceItemKind = TI_LENGTH;
    }
    if (!tracing) {
        encoder(frame);
        return;
    }
    try {
        encoder(frame);
    } catch (const VyrError& error) {
        // The line of the value that failed is printed at its own depth, before the levels
        // above it are left (not after a failure of the run-time's own blocks or tables).
        int32_t code = error.code;
        if (world->inner->traceRecords.traceItemType && code != 18 && code != 39 && !(code >= 130 && code <= 150))
            trace_field_done(world);
        world->inner->traceRecords.traceItemType = nullptr;
        throw;
    }
    // A constructed value printed its own line before its parts; any other value's line tells
    // the octets of its text.
    if (world->inner->traceRecords.traceItemType) {
        VyrTraceRecordFields& f = world->inner->traceRecords;
        uint64_t length = out->written - start;
        f.traceItemKind = TI_LENGTH;
        f.traceItemValue = int32_t(length > INT32_MAX ? INT32_MAX : length);
        trace_field_done(world);
    }
}

void json_trace_text(VyrGlobal* world, const char* text, size_t length) {
    if (!json_tracing(world) || !text)
        return;
    real_trace_text_n(world, text, length ? length : std::strlen(text), false);
}

// ---- Writer -------------------------------------------------------------------------------------

void json_put_text_across(json_output* out, const char* text, size_t length) {
    byte_output(out->world).put(reinterpret_cast<const unsigned char*>(text), length);
    out->written += length;
}

void json_put_char_across(json_output* out, char octet) {
    byte_output(out->world).put(uint8_t(octet));
    ++out->written;
}

void json_newline_indent(json_output* out, int32_t indent) {
    if (out->compact)
        return;
    json_put_char(out, '\n');
    while (indent > 0) {
        int32_t piece = indent < 16 ? indent : 16;
        json_put_text(out, spaces, size_t(piece));
        indent -= piece;
    }
}

void json_put_hex(json_output* out, const unsigned char* octets, uint64_t count) {
    byte_output window(out->world);
    for (uint64_t i = 0; i < count; ++i) {
        window.put(uint8_t(hex_digits[octets[i] >> 4]));
        window.put(uint8_t(hex_digits[octets[i] & 0xF]));
    }
    out->written += 2 * count;
}

void json_put_unicode_escape(json_output* out, uint32_t unit) {
    char text[6] = {'\\', 'u', hex_digits[(unit >> 12) & 0xF], hex_digits[(unit >> 8) & 0xF],
                    hex_digits[(unit >> 4) & 0xF], hex_digits[unit & 0xF]};
    json_put_text(out, text, 6);
}

namespace {

// Writes the escape of a control character, a quote or a backslash.
void put_escaped_ascii(json_output* out, unsigned char c) {
    char pair[2] = {'\\', 0};
    switch (c) {
    case 0x08: pair[1] = 'b'; break;
    case 0x09: pair[1] = 't'; break;
    case 0x0A: pair[1] = 'n'; break;
    case 0x0C: pair[1] = 'f'; break;
    case 0x0D: pair[1] = 'r'; break;
    case '"': pair[1] = '"'; break;
    case '\\': pair[1] = '\\'; break;
    default:
        json_put_unicode_escape(out, c);
        return;
    }
    json_put_text(out, pair, 2);
}

// Writes a code point above U+007F: as UTF-8, or with JSON_ESCAPE_NON_ASCII as one \u escape
// (a surrogate pair above U+FFFF).
void put_code_point(json_output* out, uint32_t code) {
    if (out->options & JSON_ESCAPE_NON_ASCII) {
        if (code <= 0xFFFF) {
            json_put_unicode_escape(out, code);
        } else {
            json_put_unicode_escape(out, 0xD800 + ((code - 0x10000) >> 10));
            json_put_unicode_escape(out, 0xDC00 + ((code - 0x10000) & 0x3FF));
        }
        return;
    }
    char utf8[4];
    size_t n;
    if (code < 0x800) {
        utf8[0] = char(0xC0 | (code >> 6));
        utf8[1] = char(0x80 | (code & 0x3F));
        n = 2;
    } else if (code < 0x10000) {
        utf8[0] = char(0xE0 | (code >> 12));
        utf8[1] = char(0x80 | ((code >> 6) & 0x3F));
        utf8[2] = char(0x80 | (code & 0x3F));
        n = 3;
    } else {
        utf8[0] = char(0xF0 | (code >> 18));
        utf8[1] = char(0x80 | ((code >> 12) & 0x3F));
        utf8[2] = char(0x80 | ((code >> 6) & 0x3F));
        utf8[3] = char(0x80 | (code & 0x3F));
        n = 4;
    }
    json_put_text(out, utf8, n);
}

// True for a code point that JSON text may carry.
bool code_point_allowed(uint64_t code) {
    return !(code >= 0xD800 && code <= 0xDFFF) && code != 0xFFFE && code != 0xFFFF && code <= 0x10FFFF;
}

} // namespace

void json_put_string_content(json_output* out, const unsigned char* text, uint64_t length, bool utf8) {
    VyrGlobal* world = out->world;
    uint64_t run = 0; // start of the run of octets written unchanged
    uint64_t i = 0;
    auto flush = [&](uint64_t end) {
        if (end > run) {
            byte_output(world).put(text + run, end - run);
            out->written += end - run;
        }
    };
    while (i < length) {
        unsigned char c = text[i];
        if (c < 0x20 || c == '"' || c == '\\') {
            flush(i);
            put_escaped_ascii(out, c);
            run = ++i;
            continue;
        }
        if (c < 0x80) {
            ++i;
            continue;
        }
        if (!utf8) {
            flush(i);
            if (out->options & JSON_ESCAPE_NON_ASCII)
                json_put_unicode_escape(out, c);
            else
                put_code_point(out, c);
            run = ++i;
            continue;
        }
        // A UTF-8 sequence: its length from the first octet, its code point checked.
        uint32_t n = c >= 0xFC && c <= 0xFD ? 6 : c >= 0xF8 && c <= 0xFB ? 5 : c >= 0xF0 && c <= 0xF7 ? 4
                   : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xC0 && c <= 0xDF ? 2 : 0;
        if (n == 0 || length - i < n)
            json_raise(world, 135, 0);
        uint64_t code = c & (0x7F >> n);
        for (uint32_t k = 1; k < n; ++k) {
            if ((text[i + k] & 0xC0) != 0x80)
                json_raise(world, 135, 0);
            code = (code << 6) | (text[i + k] & 0x3F);
        }
        if (!code_point_allowed(code))
            json_raise(world, 319, int64_t(code));
        if (out->options & JSON_ESCAPE_NON_ASCII) {
            flush(i);
            put_code_point(out, uint32_t(code));
            run = i + n;
        }
        i += n;
    }
    flush(length);
}

// Writes the units of a BMPString (2) or UniversalString (4) as escaped JSON string content.
void json_put_wide_content(json_output* out, const unsigned char* units, uint64_t count, uint32_t width) {
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t code = get_uint_sized(units + i * width, width);
        if (!code_point_allowed(code))
            json_raise(out->world, 319, int64_t(code));
        if (code < 0x20 || code == '"' || code == '\\')
            put_escaped_ascii(out, uint8_t(code));
        else if (code < 0x7F)
            json_put_char(out, char(code));
        else
            put_code_point(out, uint32_t(code));
    }
}

char* json_int_to_decimal(uint64_t value, char* end, bool is_signed) {
    bool negative = is_signed && int64_t(value) < 0;
    uint64_t magnitude = negative ? 0 - value : value;
    char* p = end;
    do {
        *--p = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative)
        *--p = '-';
    return p;
}

const char* json_real_decimal_text(json_output* out, const char* text) {
    VyrGlobal* world = out->world;
    if (std::strlen(text) > 256)
        json_raise(world, 83, 0);
    real_decimal_record record{};
    switch (real_parse_decimal(text, &record)) {
    case RDP_OK: break;
    case RDP_NO_MANTISSA: json_raise(world, 107, 0);
    case RDP_NO_EXPONENT_DIGITS: json_raise(world, 108, 0);
    case RDP_EXPONENT_TOO_LARGE: json_raise(world, 94, 0);
    default: json_raise(world, 83, 0);
    }
    if (record.flags & RD_MINUS_ZERO)
        return nullptr;
    char* work = reinterpret_cast<char*>(out->work);
    if (!record.first) {
        std::strcpy(work, "0");
        return work;
    }
    // The form: sign, first digit, ".", the other significant digits (or "0"), "E", exponent.
    size_t n = 0;
    if (record.negative)
        work[n++] = '-';
    const char* p = record.first;
    work[n++] = *p++;
    work[n++] = '.';
    size_t fraction = 0;
    for (; p <= record.last && n < 230; ++p) {
        if (*p >= '0' && *p <= '9') {
            work[n++] = *p;
            ++fraction;
        }
    }
    // Trailing zeros of the fraction go.
    while (fraction > 0 && work[n - 1] == '0') {
        --n;
        --fraction;
    }
    if (fraction == 0)
        work[n++] = '0';
    std::snprintf(work + n, 257 - n, "E%d", int(record.exponent));
    return work;
}

void json_put_real_object(json_output* out, int32_t indent, const char* text, int32_t base) {
    int32_t inner = indent + out->step;
    json_put_char(out, '{');
    json_newline_indent(out, inner);
    if (base != 0) {
        json_put_text(out, base == 2 ? "\"base\":2," : "\"base\":10,");
        json_newline_indent(out, inner);
    }
    json_put_text(out, "\"value\":");
    json_put_text(out, text);
    json_newline_indent(out, indent);
    json_put_char(out, '}');
}

void json_put_real_special(json_output* out, int32_t indent, int32_t code) {
    static const char* const members[] = {"\"specialValue\":\"INF\"", "\"specialValue\":\"-INF\"",
                                          "\"specialValue\":\"NaN\"", "\"specialValue\":\"-0\""};
    json_put_char(out, '{');
    json_newline_indent(out, indent + out->step);
    json_put_text(out, members[code - REAL_PLUS_INFINITY]);
    json_newline_indent(out, indent);
    json_put_char(out, '}');
}

namespace {

// Writes `count` decimal digits of `value`; row 72 when it does not fit.
char* put_time_digits(VyrGlobal* world, char* p, int32_t value, int count) {
    int32_t limit = 1;
    for (int i = 0; i < count; ++i)
        limit *= 10;
    if (value < 0 || value >= limit)
        json_raise(world, 72, 0);
    for (int i = count - 1; i >= 0; --i) {
        p[i] = char('0' + value % 10);
        value /= 10;
    }
    return p + count;
}

} // namespace

size_t json_format_time_text(VyrGlobal* world, const VyrTimeRecord& r, bool utc_time, char* buffer) {
    if (world->encodingRules == VYR_CXER && !r.utc)
        json_raise(world, 8, 0);
    if (!(world->encodingFlags & CONSTRAIN)) {
        if (r.month < 1 || r.month > 12) json_raise(world, 73, r.month);
        if (r.day < 1 || r.day > 31) json_raise(world, 74, r.day);
        if (r.hour < 0 || r.hour > 23) json_raise(world, 75, r.hour);
        if (r.minute < 0 || r.minute > 59) json_raise(world, 76, r.minute);
        if (r.second < 0 || r.second > 59) json_raise(world, 77, r.second);
        if (r.millisecond < 0 || r.millisecond > 999 || (utc_time && r.millisecond != 0))
            json_raise(world, 78, r.millisecond);
    }
    char* p = buffer;
    if (utc_time)
        p = put_time_digits(world, p, ((r.year % 100) + 100) % 100, 2);
    else
        p = put_time_digits(world, p, r.year, 4);
    p = put_time_digits(world, p, r.month, 2);
    p = put_time_digits(world, p, r.day, 2);
    p = put_time_digits(world, p, r.hour, 2);
    p = put_time_digits(world, p, r.minute, 2);
    p = put_time_digits(world, p, r.second, 2);
    if (!utc_time && r.millisecond != 0) {
        *p++ = '.';
        char* digits = p;
        p = put_time_digits(world, p, r.millisecond, 3);
        while (p > digits && p[-1] == '0')
            --p;
    }
    if (r.utc) {
        *p++ = 'Z';
    } else if (r.offset != 0) {
        int32_t magnitude = r.offset < 0 ? -r.offset : r.offset;
        *p++ = r.offset < 0 ? '-' : '+';
        p = put_time_digits(world, p, magnitude / 60, 2);
        p = put_time_digits(world, p, magnitude % 60, 2);
    } else if (utc_time) {
        *p++ = 'Z';
    }
    *p = '\0';
    return size_t(p - buffer);
}

uint64_t json_bits_used(const unsigned char* bits, uint64_t count) {
    for (uint64_t n = count; n > 0; --n) {
        if (bits[(n - 1) / 8] & (0x80 >> ((n - 1) % 8)))
            return n;
    }
    return 0;
}

bool json_set_options(VyrGlobal* world, int32_t indentation_step, uint32_t option_bits) {
    if (!world || !world->inner || !world->inner->linkTables.jsonTables[0])
        return false;
    if (indentation_step < -1)
        indentation_step = -1;
    if (indentation_step > 0x7FFF)
        indentation_step = 0x7FFF;
    world->inner->linkTables.jsonMode = (uint32_t(uint16_t(int16_t(indentation_step)))) | ((option_bits & 0xFFFF) << 16);
    return true;
}

// ---- The family ---------------------------------------------------------------------------------

namespace {

// A kind code outside the table.
void json_enc_outside(json_enc_frame& frame) { json_enc_unsupported(frame); }
void json_dec_outside(json_dec_frame& frame) { json_dec_unsupported(frame); }

// The encoders by kind.
constexpr kind_table<json_enc_fn> make_encoders() {
    kind_table<json_enc_fn> t{};
    for (uint32_t k = 0; k < CT_KIND_COUNT; ++k)
        t.rows[k] = json_enc_unsupported;
    t.outside = json_enc_outside;
    t.rows[K_INTEGER] = t.rows[K_INTEGER_UNSIGNED] = json_enc_integer;
    t.rows[K_HUGE_INTEGER] = json_enc_huge_integer;
    t.rows[K_NULL] = json_enc_null;
    t.rows[K_BOOLEAN] = json_enc_boolean;
    t.rows[K_ENUMERATED] = t.rows[K_ENUMERATED_UNSIGNED] = json_enc_enumerated;
    t.rows[K_REAL] = json_enc_real;
    t.rows[K_REAL_DECIMAL] = json_enc_real_text;
    t.rows[K_REAL_MIXED] = json_enc_mixed_real;
    t.rows[K_BIT_STRING_WORD] = t.rows[K_BIT_STRING_ARRAY] = t.rows[K_BIT_STRING_POINTER] = t.rows[K_BIT_STRING_INLINE] =
        json_enc_bits;
    t.rows[K_OCTET_STRING_POINTER] = t.rows[K_OCTET_STRING_INLINE] = t.rows[K_OCTET_STRING_ARRAY] = json_enc_octets;
    t.rows[K_ANY_POINTER] = json_enc_encoded_text;
    t.rows[K_CHAR_STRING_PADDED] = t.rows[K_CHAR_STRING_INLINE] = t.rows[K_CHAR_STRING_NULLTERM] = t.rows[K_CHAR_STRING_POINTER] =
        t.rows[K_TIME] = json_enc_chars;
    t.rows[K_BMP_STRING] = t.rows[K_UNIVERSAL_STRING] = json_enc_wide_chars;
    t.rows[K_OID_ARCS] = t.rows[K_OID_LINKED] = t.rows[K_OID_ARCS_POINTER] = json_enc_oid_arcs;
    t.rows[K_OID_ENCODED] = t.rows[K_RELATIVE_OID_ENCODED] = json_enc_encoded_oid;
    t.rows[K_UTC_TIME] = t.rows[K_GENERALIZED_TIME] = json_enc_time_record;
    t.rows[K_SET] = t.rows[K_SEQUENCE] = t.rows[K_EMBEDDED_PDV] = t.rows[K_CHARACTER_STRING] = json_enc_sequence;
    t.rows[K_CHOICE] = json_enc_choice;
    for (uint32_t k : {K_SET_OF_INLINE, K_SET_OF_LINKED, K_SET_OF_POINTER, K_SEQUENCE_OF_INLINE, K_SEQUENCE_OF_LINKED,
                       K_SEQUENCE_OF_POINTER, K_SET_OF_DLINKED, K_SEQUENCE_OF_DLINKED, K_SET_OF_DLINKED_HEAD, K_SEQUENCE_OF_DLINKED_HEAD})
        t.rows[k] = json_enc_list;
    t.rows[K_OPEN_TYPE] = json_enc_open_type;
    t.rows[K_CONTENTS_CONSTRAINED] = json_enc_containing;
    return t;
}

// The decoders by kind.
constexpr kind_table<json_dec_fn> make_decoders() {
    kind_table<json_dec_fn> t{};
    for (uint32_t k = 0; k < CT_KIND_COUNT; ++k)
        t.rows[k] = json_dec_unsupported;
    t.outside = json_dec_outside;
    t.rows[K_INTEGER] = t.rows[K_INTEGER_UNSIGNED] = json_dec_integer;
    t.rows[K_HUGE_INTEGER] = json_dec_huge_integer;
    t.rows[K_NULL] = json_dec_null;
    t.rows[K_BOOLEAN] = json_dec_boolean;
    t.rows[K_ENUMERATED] = t.rows[K_ENUMERATED_UNSIGNED] = json_dec_enumerated;
    t.rows[K_REAL] = json_dec_real;
    t.rows[K_REAL_DECIMAL] = json_dec_real_text;
    t.rows[K_REAL_MIXED] = json_dec_real_mixed;
    t.rows[K_BIT_STRING_WORD] = t.rows[K_BIT_STRING_ARRAY] = json_dec_bits_fixed;
    t.rows[K_BIT_STRING_POINTER] = t.rows[K_BIT_STRING_INLINE] = json_dec_bits;
    t.rows[K_OCTET_STRING_POINTER] = t.rows[K_OCTET_STRING_INLINE] = json_dec_octets;
    t.rows[K_OCTET_STRING_ARRAY] = json_dec_octets_fixed;
    t.rows[K_CHAR_STRING_PADDED] = json_dec_padded_string;
    t.rows[K_CHAR_STRING_INLINE] = t.rows[K_CHAR_STRING_NULLTERM] = t.rows[K_TIME] = json_dec_string;
    t.rows[K_CHAR_STRING_POINTER] = json_dec_string_pointer;
    t.rows[K_UTC_TIME] = t.rows[K_GENERALIZED_TIME] = json_dec_time;
    t.rows[K_BMP_STRING] = t.rows[K_UNIVERSAL_STRING] = json_dec_wide_string;
    t.rows[K_OID_ARCS] = t.rows[K_OID_LINKED] = t.rows[K_OID_ARCS_POINTER] = json_dec_oid_arcs;
    t.rows[K_OID_ENCODED] = t.rows[K_RELATIVE_OID_ENCODED] = json_dec_encoded_oid;
    t.rows[K_SET] = t.rows[K_SEQUENCE] = t.rows[K_EMBEDDED_PDV] = t.rows[K_CHARACTER_STRING] = json_dec_sequence;
    t.rows[K_CHOICE] = json_dec_choice;
    for (uint32_t k : {K_SET_OF_LINKED, K_SEQUENCE_OF_LINKED, K_SET_OF_DLINKED, K_SEQUENCE_OF_DLINKED, K_SET_OF_DLINKED_HEAD,
                       K_SEQUENCE_OF_DLINKED_HEAD})
        t.rows[k] = json_dec_list;
    for (uint32_t k : {K_SET_OF_INLINE, K_SET_OF_POINTER, K_SEQUENCE_OF_INLINE, K_SEQUENCE_OF_POINTER})
        t.rows[k] = json_dec_array;
    t.rows[K_ANY_POINTER] = t.rows[K_OPEN_TYPE] = json_dec_open_type;
    t.rows[K_CONTENTS_CONSTRAINED] = json_dec_containing;
    return t;
}

constexpr kind_table<json_enc_fn> json_encoders = make_encoders();
constexpr kind_table<json_dec_fn> json_decoders = make_decoders();
// Every row is set: the makers fill all rows with the refusal first.

const codec_family_table json_tables[] = {
    master_kind_table(MASTER_JSON_ENC, json_encoders),
    master_kind_table(MASTER_JSON_DEC, json_decoders),
};

const codec_family json_family{CODEC_JSON,
                               {json_encode, json_decode, codec_word(json_enc_unsupported),
                                codec_word(json_dec_unsupported), nullptr},
                               json_tables,
                               2,
                               nullptr};

} // namespace

void json_codec_register() { register_codec_family(json_family); }
