// The XER encoders of the simple types (X.693 clauses 11-13 and 21-28 with the canonical
// rules of clause 9): INTEGER in decimal, ENUMERATED and BOOLEAN as empty elements, REAL in the
// normalised decimal form with its special values, huge INTEGER, OBJECT IDENTIFIER and
// RELATIVE-OID as dotted arcs, UTCTime and GeneralizedTime records, and the default entry of
// the kinds the encoder does not know.
#include <charconv>
#include <cmath>
#include <cstring>

#include "runtime/codecs/common/structure_readings.h"
#include "runtime/codecs/common/value_forms.h"
#include "runtime/codecs/xer/xer_encoder.h"
#include "runtime/codecs/xer/xml_text.h"
#include "runtime/core/codec_words.h"
#include "runtime/core/oid_text.h"
#include "runtime/core/real_decimal.h"
#include "runtime/core/table_access.h"
#include "runtime/core/trace.h"
#include "runtime/core/value_layout.h"
#include "runtime/values/value_representation.h"

namespace {

// The huge INTEGERs the encoder writes: at most this many significant octets.
constexpr uint64_t HUGE_INTEGER_LIMIT = 4096;

void trace_text(VyrGlobal* world, const char* text, size_t length) {
    if (xer_tracing(world))
        trace_fmt_string(world, reinterpret_cast<const unsigned char*>(text), uint32_t(length));
}
// trace_text of a NUL-terminated name, measured only while tracing.
void trace_name(VyrGlobal* world, const char* name) {
    if (xer_tracing(world))
        trace_fmt_string(world, reinterpret_cast<const unsigned char*>(name), uint32_t(std::strlen(name)));
}

// Writes a content text (a REAL text, "0", "-0") at the column and traces it.
void put_content(xer_enc_frame* frame, const char* text, size_t length) {
    frame->writer->column += xer_put_text(frame->writer, text, length);
    trace_text(frame->world, text, length);
}

// Writes a REAL special value as its empty element.
void put_special(xer_enc_frame* frame, const char* name) {
    frame->writer->column += xer_write_tag(frame->writer, name, XER_EMPTY_TAG);
    trace_name(frame->world, name);
}

// A double (or a float widened to one) as XER text: its special values or its digits.
void write_binary_real(xer_enc_frame* frame, double value, bool is_float) {
    if (std::isnan(value)) {
        put_special(frame, "NOT-A-NUMBER");
    } else if (std::isinf(value)) {
        put_special(frame, value > 0 ? "PLUS-INFINITY" : "MINUS-INFINITY");
    } else if (value == 0) {
        put_content(frame, std::signbit(value) ? "-0" : "0", std::signbit(value) ? 2 : 1);
    } else {
        char text[48];
        size_t n = xer_real_text(value, is_float, text);
        put_content(frame, text, n);
    }
}

// The output state that the decimal REAL rewriter hands back to put_rewritten: its first word
// is the world.
struct rewrite_state {
    VyrGlobal* world;
    xer_enc_frame* frame;
};
void put_rewritten(void* state, const char* text, int32_t) {
    auto* s = static_cast<rewrite_state*>(state);
    put_content(s->frame, text, std::strlen(text));
}

// A decimal REAL text (K_REAL_DECIMAL): under XER a plain decimal number as it stands; the special
// words as their empty elements; any other number in the normalised form.
void write_decimal_real(xer_enc_frame* frame, const char* text) {
    VyrGlobal* world = frame->world;
    if (!text)
        xer_raise_plain(world, XER_ROW_NULL_POINTER);
    if (!frame->writer->canonical) {
        const char* p = text + (*text == '-' ? 1 : 0);
        bool plain = *p >= '0' && *p <= '9';
        while (*p >= '0' && *p <= '9')
            ++p;
        if (plain && *p == '.') {
            ++p;
            plain = *p >= '0' && *p <= '9';
            while (*p >= '0' && *p <= '9')
                ++p;
        }
        if (plain && *p == '\0') {
            put_content(frame, text, std::strlen(text));
            return;
        }
    }
    static const struct {
        const char* word;
        const char* element;
    } specials[] = {{"PLUS_INFINITY", "PLUS-INFINITY"}, {"MINUS_INFINITY", "MINUS-INFINITY"},
                    {"NOT_A_NUMBER", "NOT-A-NUMBER"}};
    for (const auto& s : specials) {
        if (std::strcmp(text, s.word) == 0) {
            put_special(frame, s.element);
            return;
        }
    }
    if (*text == 'P' || *text == 'M' || *text == 'N')
        xer_raise_plain(world, XER_ROW_INVALID_DECIMAL);
    rewrite_state state{world, frame};
    real_decimal_reformat(&state, text, put_rewritten);
}

// Whether `text` reads back as `value` (as a float when `is_float`).
bool reads_back(const char* text, size_t length, double value, bool is_float) {
    if (is_float) {
        float f = 0;
        auto r = std::from_chars(text, text + length, f, std::chars_format::scientific);
        return r.ec == std::errc() && f == float(value);
    }
    double d = 0;
    auto r = std::from_chars(text, text + length, d, std::chars_format::scientific);
    return r.ec == std::errc() && d == value;
}

// The ENUMERATED item block of a type: {root count; root values; root names; [extension
// count; extension values; extension names]} with names only when the table holds them.
struct enum_items {
    const ct_aux_word* block;
    uint32_t roots;
    bool extensible;
};

// The name of the enumerator of `value`, or null when the type has none of that value or the
// table keeps no names (enumerator_name raises for those).
const char* enumerator_name_found(const VyrGlobal* world, const ct_type_entry* type, int64_t value) {
    const control_table* table = world->controlTable;
    if (!table || !table->aux_table || type->first_index == 0 || !(table->flags & CT_NAMES_PRESENT))
        return nullptr;
    const ct_aux_word* block = &table->aux_table[type->first_index];
    const bool is_unsigned = type->kind == K_ENUMERATED_UNSIGNED;
    auto word_value = [&](const unsigned char* values, uint32_t i) {
        uint32_t word;
        std::memcpy(&word, values + size_t(i) * 4, 4);
        return is_unsigned ? int64_t(word) : int64_t(int32_t(word));
    };
    const uint32_t roots = uint32_t(block[0]);
    const auto* root_values = reinterpret_cast<const unsigned char*>(block[1]);
    // Enumerations numbered from 0 in order hold each value at its own place; the numbers of
    // an enumeration are distinct, so a value found there is the one the search would find.
    if (root_values && value >= 0 && value < int64_t(roots) && word_value(root_values, uint32_t(value)) == value)
        return reinterpret_cast<const char*>(block[2 + value]);
    for (uint32_t i = 0; i < roots && root_values; ++i)
        if (word_value(root_values, i) == value)
            return reinterpret_cast<const char*>(block[2 + i]);
    if (type->type_flags & TF_EXTENSIBLE) {
        // The extension list ends with the entry that stands for values the type does not
        // know; it is written only for its own value, like every other entry.
        const uint32_t extensions = uint32_t(block[2 + roots]);
        const auto* values = reinterpret_cast<const unsigned char*>(block[3 + roots]);
        for (uint32_t i = 0; i < extensions && values; ++i)
            if (word_value(values, i) == value)
                return reinterpret_cast<const char*>(block[4 + roots + i]);
    }
    return nullptr;
}

// The name of the enumerator of `value`: row 124 when the table keeps no names, row 36 when
// the type has no enumerator of that value.
const char* enumerator_name(VyrGlobal* world, const ct_type_entry* type, int64_t value) {
    if (const char* name = enumerator_name_found(world, type, value))
        return name;
    const control_table* table = world->controlTable;
    if (!table || !table->aux_table || type->first_index == 0 || !(table->flags & CT_NAMES_PRESENT))
        table_fault(world);
    xer_raise(world, XER_ROW_ENUMERATED, value);
}

// Checks the first three arcs and writes the dotted arcs of `count` arcs that `arc_at` gives.
template <typename ArcAt>
void write_arcs(xer_enc_frame* frame, uint64_t count, ArcAt arc_at) {
    VyrGlobal* world = frame->world;
    const ct_type_entry* type = frame->type;
    if (count < 2)
        xer_raise(world, XER_ROW_BAD_OID, int64_t(count));
    if ((type->type_flags & TF_UPPER_BOUND) && count > type->upper_bound)
        xer_raise(world, XER_ROW_SIZE_EXCEEDED, int64_t(count));
    uint64_t first_arcs = 0;
    for (uint64_t i = 0; i < 3 && i < count; ++i)
        oid_arc_check(world, int32_t(i), arc_at(i), &first_arcs);
    xer_writer* writer = frame->writer;
    uint32_t written = 0;
    for (uint64_t i = 0; i < count; ++i) {
        char digits[24];
        char* end = digits;
        if (i > 0)
            *end++ = '.';
        end = std::to_chars(end, digits + sizeof digits, arc_at(i)).ptr;
        written += xer_put_text(writer, digits, size_t(end - digits));
    }
    writer->column += written;
}

// The position of the first octet of encoded OBJECT IDENTIFIER or RELATIVE-OID contents that
// the conversion to text cannot take: a subidentifier beyond 64 bits, or contents that end
// inside one.
int64_t failing_position(const unsigned char* octets, uint64_t length) {
    uint64_t start = 0;
    for (uint64_t i = 0; i < length; ++i) {
        if (i - start >= 10)
            return int64_t(start);
        if (!(octets[i] & 0x80))
            start = i + 1;
    }
    return int64_t(start);
}

} // namespace

size_t xer_real_text(double value, bool is_float, char* out) {
    // The Part's precision first ("%.15E", "%.7E"); more digits only when it does not read back.
    const int first = is_float ? 7 : 15;
    const int last = is_float ? 8 : 16;
    char digits[48];
    size_t length = 0;
    for (int precision = first; precision <= last; ++precision) {
        auto r = std::to_chars(digits, digits + sizeof digits - 1, value, std::chars_format::scientific, precision);
        length = size_t(r.ptr - digits);
        if (reads_back(digits, length, value, is_float))
            break;
    }
    digits[length] = '\0';
    real_decimal_record record{};
    real_parse_decimal(digits, &record);
    real_format_decimal_bounded(&record, out, 48);
    return std::strlen(out);
}

void xer_enc_integer(xer_enc_frame* frame) {
    const ct_type_entry* type = frame->type;
    const unsigned char* v = xer_value(frame);
    char digits[24];
    char* end;
    if (type->kind == K_INTEGER_UNSIGNED)
        end = std::to_chars(digits, digits + sizeof digits, get_uint_sized(v, type->c_size)).ptr;
    else
        end = std::to_chars(digits, digits + sizeof digits, get_int_sized(v, type->c_size)).ptr;
    size_t n = size_t(end - digits);
    xer_write_content_text(frame, digits, n);
    trace_text(frame->world, digits, n);
}

void xer_enc_enumerated(xer_enc_frame* frame) {
    const ct_type_entry* type = frame->type;
    const unsigned char* v = xer_value(frame);
    int64_t value = type->kind == K_ENUMERATED_UNSIGNED ? int64_t(get_uint_sized(v, type->c_size))
                                                        : get_int_sized(v, type->c_size);
    const char* name = enumerator_name(frame->world, type, value);
    xer_write_empty_value(frame, name);
    trace_name(frame->world, name);
}

void xer_enc_boolean(xer_enc_frame* frame) {
    bool value = read_boolean(xer_value(frame));
    xer_write_empty_value(frame, value ? "true" : "false");
    trace_text(frame->world, value ? "TRUE" : "FALSE", value ? 4 : 5);
}

namespace {

// Writing "<" element ">" content "</" element ">", or with `empty` "<" element "><" content
// "/></" element ">"; each returns the characters written.
// The leaf's element through the window piece by piece (it does not fit the current block, or
// the call only counts).
uint32_t write_leaf_across(xer_writer* writer, const char* element, size_t n, const char* content, size_t length,
                           bool empty) {
    uint32_t written = xer_write_tag_n(writer, element, n, XER_START_TAG);
    written += empty ? xer_write_tag_n(writer, content, length, XER_EMPTY_TAG)
                     : xer_put_octets(writer, reinterpret_cast<const unsigned char*>(content), length);
    return written + xer_write_tag_n(writer, element, n, XER_END_TAG);
}

// The leaf's `total` characters in the window's current block, which has room for them.
inline uint32_t write_leaf_in_place(xer_writer* writer, const char* element, size_t n, const char* content,
                                    size_t length, bool empty, size_t total) {
    VyrCodecWindow& w = writer->world->codecs.output;
    unsigned char* at = w.block + w.pos;
    *at++ = '<';
    xer_copy_name(at, element, n);
    at += n;
    *at++ = '>';
    if (empty)
        *at++ = '<';
    xer_copy_name(at, content, length);
    at += length;
    if (empty) {
        *at++ = '/';
        *at++ = '>';
    }
    *at++ = '<';
    *at++ = '/';
    xer_copy_name(at, element, n);
    at += n;
    *at = '>';
    w.pos += uint32_t(total);
    writer->total += total;
    return uint32_t(total);
}

// The value's level of the error path, as the walk makes it (its outer level the current one).
// The leaves set it up only where something may fail: the rest of their work cannot.
error_context_node leaf_level(VyrGlobal* world, const ct_type_entry* type) {
    error_context_node node{};
    node.outer = world->contextChain;
    node.kind = CTX_FIELDS;
    node.typeName = xer_type_element_name_of(world, type);
    return node;
}

} // namespace

bool xer_encode_leaf(xer_enc_frame* parent, const ct_type_entry* type, uint32_t offset) {
    VyrGlobal* world = parent->world;
    xer_writer* writer = parent->writer;
    const char* element = parent->node.name;
    const uint32_t kind = type->kind;
    const char* type_name = type->name;
    // Only where the general walk writes the component's element with nothing around it: a
    // named component, no lines, no trace, a value in place, no user function or context slot
    // (a name prefix), the run-time's own encoder of the kind.
    if (!element || !xer_compact(writer) || xer_tracing(world) || (type->type_flags & TF_POINTER) || !parent->base ||
        (type_name && static_cast<unsigned char>(type_name[0]) < 32 && type_name[0] != 0) || kind >= CT_KIND_COUNT)
        return false;
    const xer_enc_fn encoder = codec_slot<xer_enc_fn>(writer->kinds, kind);
    switch (kind) {
    case K_INTEGER:
    case K_INTEGER_UNSIGNED:
        if (encoder != xer_enc_integer)
            return false;
        break;
    case K_ENUMERATED:
    case K_ENUMERATED_UNSIGNED:
        if (encoder != xer_enc_enumerated)
            return false;
        break;
    case K_BOOLEAN:
        if (encoder != xer_enc_boolean)
            return false;
        break;
    default:
        return false;
    }
    const unsigned char* v = parent->base + parent->offset + offset;
    // The content: the number's digits, or the name of the empty element of a truth value or
    // an enumeration.
    char digits[24];
    const char* content = digits;
    size_t length;
    const bool empty = kind != K_INTEGER && kind != K_INTEGER_UNSIGNED;
    if (kind == K_BOOLEAN) {
        const bool value = read_boolean(v);
        content = value ? "true" : "false";
        length = value ? 4 : 5;
    } else if (kind == K_ENUMERATED || kind == K_ENUMERATED_UNSIGNED) {
        const int64_t value = kind == K_ENUMERATED_UNSIGNED ? int64_t(get_uint_sized(v, type->c_size))
                                                            : get_int_sized(v, type->c_size);
        content = enumerator_name_found(world, type, value);
        if (!content) {
            // enumerator_name raises, with the value's level on the error path.
            error_context_node node = leaf_level(world, type);
            world->contextChain = &node;
            content = enumerator_name(world, type, value);
        }
        length = std::strlen(content);
    } else {
        char* end = kind == K_INTEGER_UNSIGNED
                        ? std::to_chars(digits, digits + sizeof digits, get_uint_sized(v, type->c_size)).ptr
                        : std::to_chars(digits, digits + sizeof digits, get_int_sized(v, type->c_size)).ptr;
        length = size_t(end - digits);
    }
    const size_t n = std::strlen(element);
    const size_t total = 2 * n + 5 + length + (empty ? 3 : 0);
    const VyrCodecWindow& w = world->codecs.output;
    if (writer->counting || w.mode != WINDOW_FORWARD || total > size_t(w.length - w.pos)) {
        // Through the window, which may fail: the message names the element.
        error_context_node node = leaf_level(world, type);
        world->contextChain = &node;
        writer->column += write_leaf_across(writer, element, n, content, length, empty);
        world->contextChain = node.outer;
        return true;
    }
    writer->column += write_leaf_in_place(writer, element, n, content, length, empty, total);
    return true;
}

void xer_enc_real(xer_enc_frame* frame) {
    const unsigned char* v = xer_value(frame);
    if (frame->type->c_size == sizeof(float)) {
        float f;
        std::memcpy(&f, v, sizeof f);
        write_binary_real(frame, f, true);
    } else {
        double d;
        std::memcpy(&d, v, sizeof d);
        write_binary_real(frame, d, false);
    }
}

void xer_enc_real_text(xer_enc_frame* frame) {
    write_decimal_real(frame, reinterpret_cast<const char*>(xer_value(frame)));
}

void xer_enc_real_mixed(xer_enc_frame* frame) {
    const ct_type_entry* type = frame->type;
    const unsigned char* v = xer_value(frame);
    uint64_t selector = get_uint_sized(v, type->aux_word);
    const unsigned char* data = v + type->optional_count;
    if (selector == 0) {
        double d;
        std::memcpy(&d, data, sizeof d);
        write_binary_real(frame, d, false);
    } else if (selector == 1) {
        write_decimal_real(frame, static_cast<const char*>(load_pointer(data)));
    } else {
        xer_raise(frame->world, XER_ROW_MIXED_REAL, int64_t(selector));
    }
}

void xer_enc_huge_integer(xer_enc_frame* frame) {
    VyrGlobal* world = frame->world;
    const ct_type_entry* type = frame->type;
    const unsigned char* v = xer_value(frame);
    uint64_t n = get_uint_sized(v, type->aux_word);
    const auto* d = static_cast<const unsigned char*>(load_pointer(v + type->optional_count));
    if (n == 0 || !d)
        xer_raise_plain(world, XER_ROW_MISENCODED);
    const bool is_signed = type->upper_bound != 0;
    const bool negative = is_signed && (d[0] & 0x80);
    while (n > 1 && ((d[0] == 0x00 && !(d[1] & 0x80)) || (is_signed && d[0] == 0xFF && (d[1] & 0x80)))) {
        ++d;
        --n;
    }
    if (!is_signed)
        while (n > 1 && d[0] == 0x00)
            ++d, --n;
    if (n > HUGE_INTEGER_LIMIT)
        xer_raise(world, XER_ROW_INTEGER_TOO_LONG, int64_t(n));
    // A copy of the magnitude, divided by 10^9 again and again; the remainders are the digits
    // from the last group of nine to the first.
    auto* work = static_cast<unsigned char*>(xer_temp(world, size_t(n)));
    std::memcpy(work, d, size_t(n));
    if (negative) {
        unsigned carry = 1;
        for (uint64_t i = n; i-- > 0;) {
            unsigned x = unsigned(uint8_t(~work[i])) + carry;
            work[i] = uint8_t(x);
            carry = x >> 8;
        }
    }
    const size_t room = size_t(n) * 3 + 12;    // 2.41 digits per octet, a sign and a NUL
    auto* text = static_cast<char*>(xer_temp(world, room));
    char* end = text + room;
    char* p = end;
    uint64_t first = 0;                         // the first octet that is not 0 yet
    while (first < n && work[first] == 0)
        ++first;
    while (first < n) {
        uint64_t remainder = 0;
        for (uint64_t i = first; i < n; ++i) {
            uint64_t x = (remainder << 8) | work[i];
            work[i] = uint8_t(x / 1000000000u);
            remainder = x % 1000000000u;
        }
        while (first < n && work[first] == 0)
            ++first;
        for (int k = 0; k < 9 && (first < n || remainder != 0); ++k) {
            *--p = char('0' + remainder % 10);
            remainder /= 10;
        }
    }
    if (p == end)
        *--p = '0';
    if (negative)
        *--p = '-';
    size_t length = size_t(end - p);
    xer_write_content_text(frame, p, length);
    trace_text(world, p, length);
    xer_free_temp(world, text);
    xer_free_temp(world, work);
}

void xer_enc_oid_arcs(xer_enc_frame* frame) {
    const ct_type_entry* type = frame->type;
    const unsigned char* v = xer_value(frame);
    uint64_t count = oid_arc_count(type, v);
    if (type->kind == K_OID_LINKED) {
        // Linked arc nodes: walked once, each arc written as it is met.
        const void* node = load_pointer(v);
        uint64_t cached_index = 0;
        auto arc_at = [&](uint64_t i) {
            if (i < cached_index) {
                node = load_pointer(v);
                cached_index = 0;
            }
            while (cached_index < i) {
                node = load_pointer(node);
                ++cached_index;
            }
            return get_uint_sized(static_cast<const unsigned char*>(node) + type->optional_count, type->aux_word);
        };
        write_arcs(frame, count, arc_at);
        return;
    }
    write_arcs(frame, count, [&](uint64_t i) {
        uint64_t arc = 0;
        oid_arc(type, v, i, &arc);
        return arc;
    });
}

void xer_enc_oid_encoded(xer_enc_frame* frame) {
    VyrGlobal* world = frame->world;
    const ct_type_entry* type = frame->type;
    const unsigned char* v = xer_value(frame);
    uint64_t length = get_uint_sized(v, type->aux_word);
    const unsigned char* octets = encoded_oid_is_inline(type)
                                      ? v + type->optional_count
                                      : static_cast<const unsigned char*>(load_pointer(v + type->optional_count));
    if ((type->type_flags & TF_UPPER_BOUND) && length > type->upper_bound && !size_constraint_extensible(world, type))
        xer_raise(world, XER_ROW_SIZE_EXCEEDED, int64_t(length));
    if (!octets || length > 0xFFFF)
        xer_raise(world, XER_ROW_SUBIDENTIFIER, 0);
    // Each octet gives at most three digits and a full stop; the first subidentifier a second arc.
    const size_t room = size_t(length) * 4 + 32;
    auto* text = static_cast<unsigned char*>(xer_temp(world, room));
    VyrEncodedObjid contents{uint16_t(length), const_cast<unsigned char*>(octets)};
    VyrBuf out{int32_t(room), text};
    int32_t rc = oid_contents_to_text(world, &contents, &out, type->kind == K_RELATIVE_OID_ENCODED ? RELOID_DOTTED : OID_DOTTED);
    if (rc != 0)
        xer_raise(world, XER_ROW_SUBIDENTIFIER, failing_position(octets, length));
    size_t n = std::strlen(reinterpret_cast<const char*>(text));
    frame->writer->column += xer_put_octets(frame->writer, text, n);
    trace_text(world, reinterpret_cast<const char*>(text), n);
    xer_free_temp(world, text);
}

void xer_enc_time_record(xer_enc_frame* frame) {
    VyrGlobal* world = frame->world;
    const ct_type_entry* type = frame->type;
    const bool utc_time = type->kind == K_UTC_TIME;
    VyrTimeRecord record{};
    std::memcpy(&record, xer_value(frame), sizeof record < type->c_size ? sizeof record : type->c_size);
    if (frame->writer->canonical && time_zone_of(type, &record) != time_zone_form::utc)
        xer_raise_plain(world, XER_ROW_TIME_NOT_UTC);
    if (!xer_no_checks(frame->writer))
        time_record_check(world, record, utc_time);
    char text[TIME_TEXT_SIZE];
    uint32_t n = time_record_to_text(world, record, utc_time, TIME_TEXT_ALL, text);
    put_content(frame, text, n);
}

void xer_enc_unsupported(xer_enc_frame* frame) {
    xer_raise(frame->world, XER_ROW_NOT_IMPLEMENTED, frame->type->kind);
}
