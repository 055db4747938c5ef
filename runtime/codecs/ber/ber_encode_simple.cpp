// The BER encoder's framing of a value (ber_enc_value: error-context frame, identifier and
// length octets in either direction, end-of-contents octets, trace record), its dispatch by
// type kind, and the contents of the simple kinds: INTEGER and ENUMERATED (X.690 8.3, 8.4),
// BOOLEAN (8.2, 11.1), NULL (8.8), REAL through the REAL encoder, OBJECT IDENTIFIER
// held as arcs (8.19), UTCTime and GeneralizedTime held as time records (X.680 46, 47 with
// the DER and CER forms of X.690 11.7, 11.8) and the ISO 8601 TIME types (8.26).
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "runtime/codecs/ber/ber_encoder.h"
#include "runtime/codecs/common/value_forms.h"
#include "runtime/core/iso_time.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/nesting.h"
#include "runtime/core/rule_linking.h"
#include "runtime/core/table_access.h"
#include "runtime/core/trace.h"
#include "runtime/core/value_layout.h"

namespace {

// --- Dispatch --------------------------------------------------------------------------------

// The contents encoder of each type kind, one row per kind code; null rows are kinds that
// have no encoder (row 2).
const ber_enc_kind_fn kind_encoders[CT_KIND_COUNT] = {
    /*  0 INTEGER            */ ber_enc_integer,
    /*  1 BIT STRING int     */ ber_enc_string_kind,
    /*  2 BIT STRING array   */ ber_enc_string_kind,
    /*  3 BIT STRING ptr     */ ber_enc_string_kind,
    /*  4 BIT STRING inline  */ ber_enc_string_kind,
    /*  5 NULL               */ ber_enc_null,
    /*  6 ENUMERATED         */ ber_enc_integer,
    /*  7 REAL               */ ber_enc_real,
    /*  8 BOOLEAN            */ ber_enc_boolean,
    /*  9 ANY inline         */ ber_enc_constructed_kind,
    /* 10 ANY ptr            */ ber_enc_constructed_kind,
    /* 11 SET                */ ber_enc_constructed_kind,
    /* 12 SEQUENCE           */ ber_enc_constructed_kind,
    /* 13 CHOICE             */ ber_enc_constructed_kind,
    /* 14 SET OF inline      */ ber_enc_constructed_kind,
    /* 15 SET OF linked      */ ber_enc_constructed_kind,
    /* 16 SET OF array       */ ber_enc_constructed_kind,
    /* 17 SEQUENCE OF inline */ ber_enc_constructed_kind,
    /* 18 SEQUENCE OF linked */ ber_enc_constructed_kind,
    /* 19 SEQUENCE OF array  */ ber_enc_constructed_kind,
    /* 20 OCTET STRING ptr   */ ber_enc_string_kind,
    /* 21 OCTET STRING inline*/ ber_enc_string_kind,
    /* 22 char array         */ ber_enc_string_kind,
    /* 23 char inline        */ ber_enc_string_kind,
    /* 24 char NUL-ended     */ ber_enc_string_kind,
    /* 25 char ptr           */ ber_enc_string_kind,
    /* 26 OID arcs inline    */ ber_enc_oid_arcs,
    /* 27 OID arcs linked    */ ber_enc_oid_arcs,
    /* 28 OID arcs ptr       */ ber_enc_oid_arcs,
    /* 29 UTCTime record     */ ber_enc_time_record,
    /* 30 GeneralizedTime    */ ber_enc_time_record,
    /* 31-37 segment lists   */ ber_enc_string_kind, ber_enc_string_kind, ber_enc_string_kind, ber_enc_string_kind,
                                ber_enc_string_kind, ber_enc_string_kind, ber_enc_string_kind,
    /* 38-44 segment lists   */ ber_enc_string_kind, ber_enc_string_kind, ber_enc_string_kind, ber_enc_string_kind,
                                ber_enc_string_kind, ber_enc_string_kind, ber_enc_string_kind,
    /* 45 ANY list           */ ber_enc_constructed_kind,
    /* 46 ANY list           */ ber_enc_constructed_kind,
    /* 47 SET OF dlinked     */ ber_enc_constructed_kind,
    /* 48 SEQUENCE OF dlinked*/ ber_enc_constructed_kind,
    /* 49 CLASS              */ nullptr,
    /* 50 type field setting */ nullptr,
    /* 51 open type          */ ber_enc_constructed_kind,
    /* 52 class field        */ nullptr,
    /* 53 BMPString          */ ber_enc_string_kind,
    /* 54 UniversalString    */ ber_enc_string_kind,
    /* 55 INTEGER unsigned   */ ber_enc_integer,
    /* 56 EMBEDDED PDV       */ ber_enc_constructed_kind,
    /* 57 CHARACTER STRING   */ ber_enc_constructed_kind,
    /* 58 ENUMERATED unsigned*/ ber_enc_integer,
    /* 59 REAL decimal       */ ber_enc_real,
    /* 60 REAL mixed         */ ber_enc_real,
    /* 61                    */ nullptr,
    /* 62 huge INTEGER       */ ber_enc_string_kind,
    /* 63 OID encoded        */ ber_enc_string_kind,
    /* 64 open type deferred */ ber_enc_constructed_kind,
    /* 65 open type handle   */ ber_enc_constructed_kind,
    /* 66, 67                */ nullptr, nullptr,
    /* 68 OCTET STRING fixed */ ber_enc_string_kind,
    /* 69-73                 */ nullptr, nullptr, nullptr, nullptr, nullptr,
    /* 74 RELATIVE-OID       */ ber_enc_string_kind,
    /* 75 contents constr.   */ ber_enc_constructed_kind,
    /* 76 SET OF list head   */ ber_enc_constructed_kind,
    /* 77 SEQUENCE OF head   */ ber_enc_constructed_kind,
    /* 78 TIME               */ ber_enc_time_text,
    /* 79-84                 */ nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};
static_assert(sizeof(kind_encoders) / sizeof(kind_encoders[0]) == CT_KIND_COUNT);

// The encoder of a kind: row 39 for a code outside the table, row 2 for a kind without one.
ber_enc_kind_fn kind_encoder(VyrGlobal* world, uint32_t kind) {
    if (kind >= CT_KIND_COUNT)
        raise_error(world, MSG_ENC_TABLE_CORRUPTED, nullptr);
    ber_enc_kind_fn fn = kind_encoders[kind];
    if (!fn)
        raise_error(world, MSG_ENC_NOT_IMPLEMENTED, nullptr);
    return fn;
}

// Deferred-decoding open types whose stored identifier is replaced by the type's innermost
// tag (bit 0 of `optional_count`).
bool rebuilds_outer_tag(const ct_type_entry* type) {
    return (type->kind == K_OPEN_TYPE_DEFERRED || type->kind == K_OPEN_TYPE_HANDLE) &&
           (type->optional_count & 1);
}

// --- Trace -----------------------------------------------------------------------------------

bool tracing_on(const VyrGlobal* world) {
    return (world->internalFlags & IF_TRACING) != 0;
}

// Sets the item of the record being finished: the value's type and the component it is.
void trace_item(VyrGlobal* world, const ct_type_entry* type, const error_context_node* outer) {
    VyrTraceRecordFields& t = world->inner->traceRecords;
    t.traceItemType = type;
    if (outer) {
        t.traceItemName = outer->name;
        // The PDU-level frame holds the PDU number, which is no component number.
        t.traceItemNumber = outer->kind != CTX_BOTTOM && outer->number > 0 ? int32_t(outer->number) : 0;
    }
}

// --- Numbers ---------------------------------------------------------------------------------

// The width of an INTEGER or ENUMERATED value.
uint32_t number_width(const ct_type_entry* type) {
    return type->aux_word ? type->aux_word : type->c_size;
}

// Writes text into the value text of the trace record (when tracing).
void trace_printf_number(VyrGlobal* world, bool is_signed, uint64_t value) {
    if (!tracing_on(world))
        return;
    char text[24];
    if (is_signed)
        std::snprintf(text, sizeof text, "%" PRId64, int64_t(value));
    else
        std::snprintf(text, sizeof text, "%" PRIu64, value);
    ber_enc_trace_text(world, text);
}

// --- Time texts ------------------------------------------------------------------------------


// --- OBJECT IDENTIFIER -----------------------------------------------------------------------

[[noreturn]] void bad_oid(VyrGlobal* world, int64_t code) {
    ber_enc_raise(world, MSG_ENC_BAD_OID, code);
}

} // namespace

// --- Small services ----------------------------------------------------------------------------

void ber_enc_raise(VyrGlobal* world, int32_t row, int64_t number) {
    raise_error(world, row, &number);
}

void ber_enc_deref(ber_enc_context* context, uint32_t size) {
    VyrGlobal* world = context->world;
    void* pointer = load_pointer(ber_enc_address(context));
    if (!pointer)
        raise_error(world, MSG_ENC_NULL_POINTER, nullptr);
    context->raw = pointer;
    context->base = static_cast<unsigned char*>(world->memoryManager->mm_map_address(
        world, reinterpret_cast<uintptr_t>(context->base), pointer, size));
    context->offset = 0;
    context->size = size;
}

void ber_enc_set_component(VyrGlobal* world, int32_t number, const char* identifier) {
    if (error_context_node* frame = world->contextChain) {
        frame->number = number;
        frame->name = identifier;
    }
}

void ber_enc_trace_text(VyrGlobal* world, const char* text) {
    if (!tracing_on(world) || !text)
        return;
    size_t length = std::strlen(text);
    trace_text_room(world, length + 1);
    VyrTraceRecordFields& f = world->inner->traceRecords;
    if (!f.traceText || f.traceTextCapacity == 0)
        return;
    size_t n = length < f.traceTextCapacity - 1 ? length : f.traceTextCapacity - 1;
    std::memcpy(f.traceText, text, n);
    f.traceText[n] = '\0';
}

const ct_type_entry* ber_enc_type(const VyrGlobal* world, uint32_t index) {
    const control_table* table = world->controlTable;
    if (!table || index >= table->type_count)
        return nullptr;
    return &table->type_table[index];
}

void ber_enc_name_type(error_context_node* frame, const ct_type_entry* type) {
    const char* name = type->name;
    if (!name || (type->type_flags & TF_ANONYMOUS)) {
        set_kind_name_later(frame, type);
        return;
    }
    // A name that begins with a character of its own has no prefix to skip.
    auto first = static_cast<unsigned char>(name[0]);
    frame->typeName = first >= 32 && first < 0x80 ? name : name_prefix_skip(name);
}

int32_t ber_form_of_kind(const VyrGlobal* world, const ct_type_entry* type) {
    const bool cer = world->encodingRules == VYR_CER;
    uint32_t kind = type->kind;
    switch (kind) {
    case K_INTEGER: case K_BIT_STRING_WORD: case K_NULL: case K_ENUMERATED: case K_REAL: case K_BOOLEAN:
    case K_OID_ARCS: case K_OID_LINKED: case K_OID_ARCS_POINTER: case K_UTC_TIME: case K_GENERALIZED_TIME:
    case K_INTEGER_UNSIGNED:
    case K_ENUMERATED_UNSIGNED:
    case K_REAL_DECIMAL:
    case K_REAL_MIXED:
    case K_HUGE_INTEGER:
    case K_OID_ENCODED: case K_RELATIVE_OID_ENCODED: case K_TIME:
        return BER_FORM_PRIMITIVE;
    case K_BIT_STRING_ARRAY:
    case K_BIT_STRING_POINTER:
    case K_BIT_STRING_INLINE:
    case K_OCTET_STRING_POINTER:
    case K_OCTET_STRING_INLINE:
    case K_CHAR_STRING_PADDED:
    case K_CHAR_STRING_INLINE:
    case K_CHAR_STRING_NULLTERM:
    case K_CHAR_STRING_POINTER:
    case K_BMP_STRING:
    case K_UNIVERSAL_STRING: case K_OCTET_STRING_ARRAY: case K_CONTENTS_CONSTRAINED:
        return cer ? BER_FORM_PER_VALUE : BER_FORM_PRIMITIVE;
    case K_EMBEDDED_PDV:
    case K_CHARACTER_STRING:
    case K_OPEN_TYPE:
    case K_OPEN_TYPE_DEFERRED:
    case K_OPEN_TYPE_HANDLE:
    case K_SET_OF_DLINKED:
    case K_SEQUENCE_OF_DLINKED:
    case K_ANY_LINKED:
    case K_ANY_DLINKED:
    case K_SET_OF_DLINKED_HEAD:
    case K_SEQUENCE_OF_DLINKED_HEAD:
        return BER_FORM_CONSTRUCTED;
    default:
        if (kind >= K_ANY_INLINE && kind <= K_SEQUENCE_OF_POINTER)
            return BER_FORM_CONSTRUCTED;
        if (kind >= K_OCTET_STRING_LINKED_POINTER && kind <= K_CHAR_STRING_DLINKED_POINTER)
            return cer ? BER_FORM_PER_VALUE : BER_FORM_CONSTRUCTED;
        return 0;
    }
}

uint32_t ber_enc_primitive_octets(VyrGlobal* world, const unsigned char* octets, uint32_t n) {
    uint32_t written = 0;
    if (ber_enc_forward(world))
        written += uint32_t(ber_put_length(world, n));
    return written + ber_put_bytes(world, n, octets);
}

// --- Framing -----------------------------------------------------------------------------------

uint32_t ber_enc_value(const ct_type_entry* type, ber_enc_context* context) {
    VyrGlobal* world = context->world;
    ber_enc_kind_fn encoder = kind_encoder(world, type->kind);

    error_context_node frame{};
    frame.outer = world->contextChain;
    ber_enc_name_type(&frame, type);
    frame.kind = CTX_FIELDS;
    world->contextChain = &frame;

    int32_t form = ber_form_of_kind(world, type);
    ber_enc_context value = *context;
    frame.codec[0] = reinterpret_cast<uintptr_t>(&value);
    if (type->type_flags & TF_POINTER)
        ber_enc_deref(&value, type->c_size);

    const uint16_t count = ber_enc_tag_count(world, type);
    const uint16_t* tags = ber_enc_tags(world, type);
    uint32_t brought = 0;
    if (type->kind == K_OPEN_TYPE_DEFERRED || type->kind == K_OPEN_TYPE_HANDLE)
        brought = ber_enc_stored_levels(type, &value, &form);
    const uint32_t levels = count > brought ? count - brought : 0;
    // The innermost written level of a rebuilt open-type header has the stored length.
    const bool rebuilt = rebuilds_outer_tag(type) && levels > 0;
    const bool forward = ber_enc_forward(world);
    const bool traced = tracing_on(world) && levels > 0;

    uint32_t total = 0;
    if (traced && forward)
        ber_trace_begin(world, int32_t(levels), 0);
    if (forward && form != BER_FORM_PER_VALUE)
        total += ber_put_leading_tags(world, type, levels, form, rebuilt);

    const bool structured = form == BER_FORM_CONSTRUCTED && kind_is_structured(type->kind);
    if (traced && forward && structured) {
        // The line of a structured value comes before the lines of its components.
        trace_item(world, type, frame.outer);
        ber_trace_end(world);
        world->inner->traceRecords.traceLevel++;
    } else if (traced && !forward && structured) {
        world->inner->traceRecords.traceLevel++;
    }

    // Structured values count against the world's nesting limit, as they do when decoded, so
    // that a value nested without bound cannot exhaust the stack.
    const bool entered = nesting_enter(world, type->kind);
    ber_enc_kind_call call{type, &value, &form, levels};
    total += encoder(call);
    if (entered)
        nesting_leave(world);

    if (traced && structured)
        world->inner->traceRecords.traceLevel--;

    if (forward) {
        if (traced && !structured) {
            trace_item(world, type, frame.outer);
            ber_trace_end(world);
        }
        // One pair of end-of-contents octets for every constructed level.
        uint32_t open_levels = form == BER_FORM_CONSTRUCTED && !rebuilt ? levels : (levels ? levels - 1 : 0);
        total += ber_put_eocs(world, open_levels);
    } else {
        if (traced)
            ber_trace_begin(world, int32_t(levels), 0);
        for (uint32_t i = levels; i-- > 0;) {
            bool constructed = i + 1 != count || form == BER_FORM_CONSTRUCTED;
            if (!(rebuilt && i + 1 == levels))
                total += uint32_t(ber_put_length(world, total));
            else if (tracing_on(world))
                world->inner->traceRecords.traceItemValue = -1;
            total += ber_put_tag(world, tags[i], constructed);
            if (traced) {
                trace_item(world, type, frame.outer);
                // The line shows the form of the innermost written level.
                if (i == 0)
                    world->inner->traceRecords.traceItemConstructed =
                        levels < count || form == BER_FORM_CONSTRUCTED ? 1 : 0;
                ber_trace_end(world);
            }
        }
    }
    world->contextChain = frame.outer;
    return total;
}

// --- INTEGER, ENUMERATED, BOOLEAN, NULL, REAL ------------------------------------------------

uint32_t ber_enc_integer(const ber_enc_kind_call& call) {
    VyrGlobal* world = call.context->world;
    const ct_type_entry* type = call.type;
    const unsigned char* address = ber_enc_address(call.context);
    const uint32_t width = number_width(type);
    const bool is_signed = type->kind == K_INTEGER || type->kind == K_ENUMERATED;
    unsigned char octets[9];
    uint32_t n = 1;
    uint64_t bits;
    if (is_signed) {
        int64_t v = get_int_sized(address, width);
        // The shortest two's complement form: significant bits of the value (of its
        // complement when negative) plus the sign bit.
        uint64_t magnitude = v < 0 ? ~uint64_t(v) : uint64_t(v);
        for (magnitude >>= 7; magnitude != 0; magnitude >>= 8)
            ++n;
        bits = uint64_t(v);
    } else {
        bits = get_uint_sized(address, width);
        // A top octet with bit 8 set takes a leading 0x00 (up to nine octets).
        uint64_t rest = bits;
        for (rest >>= 7; rest != 0; rest >>= 8)
            ++n;
    }
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t shift = 8 * (n - 1 - i);
        octets[i] = shift >= 64 ? 0 : uint8_t(bits >> shift);
    }
    trace_printf_number(world, is_signed, bits);
    return ber_enc_primitive_octets(world, octets, n);
}

uint32_t ber_enc_boolean(const ber_enc_kind_call& call) {
    VyrGlobal* world = call.context->world;
    const bool value = *ber_enc_address(call.context) != 0;
    const unsigned char octet = value ? 0xFF : 0x00;
    ber_enc_trace_text(world, value ? "TRUE" : "FALSE");
    return ber_enc_primitive_octets(world, &octet, 1);
}

uint32_t ber_enc_null(const ber_enc_kind_call& call) {
    VyrGlobal* world = call.context->world;
    ber_enc_trace_text(world, "NULL");
    return ber_enc_primitive_octets(world, nullptr, 0);
}

uint32_t ber_enc_real(const ber_enc_kind_call& call) {
    VyrGlobal* world = call.context->world;
    if (!ber_real_encoder_hook)
        raise_error(world, MSG_ENC_REAL_NOT_LINKED, nullptr);
    return ber_real_encoder_hook(world, call.type, ber_enc_address(call.context));
}

// --- OBJECT IDENTIFIER held as arcs --------------------------------------------------------

uint32_t ber_enc_oid_arcs(const ber_enc_kind_call& call) {
    ber_enc_context* context = call.context;
    VyrGlobal* world = context->world;
    const ct_type_entry* type = call.type;
    const uint32_t width = type->aux_word ? type->aux_word : 4;
    const uint32_t stride = std::max<uint32_t>(std::max<uint32_t>(type->count, width), 1);
    const bool bounded = (type->type_flags & TF_UPPER_BOUND) != 0;

    // Gather the arcs.
    std::vector<uint64_t> arcs;
    if (type->kind == K_OID_LINKED) {
        for (void* node = load_pointer(ber_enc_address(context)); node; node = load_pointer(node))
            arcs.push_back(get_uint_sized(static_cast<unsigned char*>(node) + type->optional_count, width));
    } else {
        ber_enc_context record = *context;
        // Without a size bound the arcs of kind 26 lie in a block of their own.
        if (type->kind == K_OID_ARCS && !bounded && !(type->type_flags & TF_POINTER))
            ber_enc_deref(&record, type->c_size);
        const unsigned char* value = ber_enc_address(&record);
        uint32_t count = uint32_t(get_uint_sized(value, 2));
        const unsigned char* first = value + type->optional_count;
        if (type->kind == K_OID_ARCS_POINTER) {
            first = static_cast<const unsigned char*>(load_pointer(value + type->optional_count));
            if (!first && count > 0)
                raise_error(world, MSG_ENC_NULL_POINTER, nullptr);
        }
        if (bounded && count > type->upper_bound)
            ber_enc_raise(world, MSG_ENC_SIZE_EXCEEDED, count);
        if (type->kind == K_OID_ARCS && bounded) {
            // Never read past the record that holds the arcs.
            uint32_t room = type->c_size > type->optional_count ? (type->c_size - type->optional_count) / stride : 0;
            if (count > room)
                ber_enc_raise(world, MSG_ENC_SIZE_EXCEEDED, count);
        }
        arcs.reserve(count);
        for (uint32_t i = 0; i < count; ++i)
            arcs.push_back(get_uint_sized(first + uint64_t(i) * stride, width));
    }

    // Checks (X.660: first arc 0 to 2; second below 40 under 0 and 1).
    const uint64_t n = arcs.size();
    if (n < 2)
        bad_oid(world, int64_t(n));
    if (type->kind == K_OID_LINKED && bounded && n > type->upper_bound)
        ber_enc_raise(world, MSG_ENC_SIZE_EXCEEDED, int64_t(n));
    if (arcs[0] > 2)
        bad_oid(world, 0);
    if (arcs[0] < 2 && arcs[1] > 39)
        bad_oid(world, 1);
    const uint64_t combined = arcs[0] * 40 + arcs[1];
    if (arcs[1] > 0xFFFFFFFFull || combined > 0xFFFFFFFFull)
        bad_oid(world, 3);
    if (arcs[0] == 0 && arcs[1] == 0 && n > 2 && (arcs[2] == 0 || arcs[2] > 26))
        bad_oid(world, 2);

    if (tracing_on(world)) {
        uint32_t shown[20];
        uint32_t k = n < 20 ? uint32_t(n) : 20;
        for (uint32_t i = 0; i < k; ++i)
            shown[i] = uint32_t(arcs[i]);
        ber_trace_fmt_arcs(world, shown, 4, 4, k);
    }

    uint32_t written = 0;
    if (ber_enc_forward(world)) {
        uint64_t length = base128_size(combined);
        for (uint64_t i = 2; i < n; ++i)
            length += base128_size(arcs[i]);
        if (length > 0xFFFFFFFFull)
            ber_enc_raise(world, MSG_ENC_LENGTH_TOO_LONG, int64_t(length));
        written += uint32_t(ber_put_length(world, uint32_t(length)));
        written += ber_put_base128(world, combined);
        for (uint64_t i = 2; i < n; ++i)
            written += ber_put_base128(world, arcs[i]);
    } else {
        for (uint64_t i = n; i-- > 2;)
            written += ber_put_base128(world, arcs[i]);
        written += ber_put_base128(world, combined);
    }
    return written;
}

// --- UTCTime and GeneralizedTime from a time record ----------------------------------------

uint32_t ber_enc_time_record(const ber_enc_kind_call& call) {
    VyrGlobal* world = call.context->world;
    const ct_type_entry* type = call.type;
    const bool utc_time = type->kind == K_UTC_TIME;
    VyrTimeRecord t;
    std::memcpy(&t, ber_enc_address(call.context), sizeof t);

    // A DER length count that runs as BER counts the DER form of times.
    const int32_t saved_rules = world->encodingRules;
    if (world->internalFlags & IF_DER_THROUGH_BER)
        world->encodingRules = VYR_DER;
    struct Restore {
        VyrGlobal* world;
        int32_t rules;
        ~Restore() { world->encodingRules = rules; }
    } restore{world, saved_rules};
    const int32_t rules = world->encodingRules;
    const bool der = rules == VYR_DER, cer = rules == VYR_CER;

    if (!ber_enc_no_checks(world))
        time_record_check(world, t, utc_time);

    // BER writes the time as it was read (seconds, and minutes, only when the text it came
    // from had them); DER and CER always write the seconds (X.690 11.7, 11.8), DER leaves out
    // zero seconds only when the compatibility word asks for it.
    const uint32_t compat = world->codecs.berDecoder.compatFlags;
    time_text_mode mode = TIME_TEXT_ALL;
    if (!der && !cer)
        mode = TIME_TEXT_AS_HELD;
    else if (der && (compat & (utc_time ? 0x04u : 0x02u)) != 0)
        mode = TIME_TEXT_NO_ZERO_SECONDS;
    char text[TIME_TEXT_SIZE];
    const uint32_t n = time_record_to_text(world, t, utc_time, mode, text);
    // The canonical rules take UTC only (a UTCTime with an offset when the compatibility word
    // allows it).
    if (!t.utc && (der || cer) && (!utc_time || (t.offset != 0 && !(compat & 0x20u))))
        raise_error(world, MSG_ENC_TIME_NOT_UTC, nullptr);

    if (tracing_on(world)) {
        char quoted[44];
        std::snprintf(quoted, sizeof quoted, "\"%s\"", text);
        ber_enc_trace_text(world, quoted);
    }
    return ber_enc_primitive_octets(world, reinterpret_cast<const unsigned char*>(text), n);
}

// --- TIME types ------------------------------------------------------------------------------

uint32_t ber_enc_time_text(const ber_enc_kind_call& call) {
    VyrGlobal* world = call.context->world;
    const ct_type_entry* type = call.type;
    const char* text = reinterpret_cast<const char*>(ber_enc_address(call.context) + type->optional_count);
    size_t length;
    if (!(type->type_flags & TF_POINTER) && (type->type_flags & TF_UPPER_BOUND) && type->upper_bound > 0)
        length = strnlen(text, type->upper_bound);
    else
        length = std::strlen(text);

    // The standard form under the canonical rules (at most 255 characters).
    char normal[256];
    if (world->encodingRules == VYR_DER || world->encodingRules == VYR_CER) {
        std::string copy(text, length);
        if (iso8601_normalize(world, copy.c_str(), normal) != 0)
            raise_error(world, MSG_ENC_TIME_RANGE, nullptr);
        text = normal;
        length = strnlen(normal, sizeof normal - 1);
    }

    // The contents: DATE, TIME-OF-DAY and DATE-TIME without their separators, DURATION
    // without its "P", every other subtype as its whole text.
    unsigned char contents[20];
    const unsigned char* octets = reinterpret_cast<const unsigned char*>(text);
    size_t n = length;
    auto keep = [&](std::initializer_list<int> positions) {
        size_t k = 0;
        for (int i : positions)
            contents[k++] = static_cast<unsigned char>(text[i]);
        octets = contents;
        n = k;
    };
    bool bad = false;
    switch (type->kind_datum) {
    case 31:   // DATE: YYYY-MM-DD
        bad = length < 10 || text[4] != '-' || text[7] != '-';
        if (!bad)
            keep({0, 1, 2, 3, 5, 6, 8, 9});
        break;
    case 32:   // TIME-OF-DAY: HH:MM:SS
        bad = length < 8 || text[2] != ':' || text[5] != ':';
        if (!bad)
            keep({0, 1, 3, 4, 6, 7});
        break;
    case 33:   // DATE-TIME: YYYY-MM-DDTHH:MM:SS
        bad = length < 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
              text[16] != ':';
        if (!bad)
            keep({0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18});
        break;
    case 34:   // DURATION: P...
        bad = length < 1 || text[0] != 'P';
        if (!bad) {
            octets += 1;
            n -= 1;
        }
        break;
    default:
        break;
    }
    if (bad)
        raise_error(world, MSG_ENC_TIME_RANGE, nullptr);
    if (n > 0xFFFFFFFFu)
        ber_enc_raise(world, MSG_ENC_LENGTH_TOO_LONG, int64_t(n));
    if (tracing_on(world))
        ber_trace_fmt_string(world, octets, uint32_t(n));
    return ber_enc_primitive_octets(world, octets, uint32_t(n));
}
