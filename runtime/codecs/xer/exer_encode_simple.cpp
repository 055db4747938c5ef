// The E-XER per-kind encoders of the simple types: INTEGER, ENUMERATED, BOOLEAN, NULL, REAL
// (binary and decimal text), BIT STRING in its four storage forms, OCTET STRING, the
// character strings, BMPString and UniversalString, OBJECT IDENTIFIER and RELATIVE-OID,
// UTCTime and GeneralizedTime records and ANY. Each reads the value in its storage form,
// checks its length against the type's bound, chooses the content form from the type's E-XER
// instructions and hands the value to the simple-content writer of that form.
#include <cstring>
#include <string>
#include <vector>

#include "runtime/codecs/common/codec_marked.h"
#include "runtime/codecs/common/value_forms.h"
#include "runtime/codecs/xer/exer_encoder.h"
#include "runtime/codecs/xer/xml_text.h"
#include "runtime/core/oid_text.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_layout.h"
#include "runtime/values/value_representation.h"

namespace {

bool has_bound(const ct_type_entry* t) {
    return (t->type_flags & TF_UPPER_BOUND) && t->upper_bound != 0xFFFFFFFFu;
}

// Row 79 when a length passes the type's bound (not for an extensible size constraint, and
// only with the checks on unless the storage itself is bounded).
void check_bound(exer_enc_frame* frame, uint64_t length, bool storage_bounded) {
    const ct_type_entry* t = frame->x.type;
    if (!has_bound(t) || (t->type_flags & TF_EXTENSIBLE))
        return;
    if (length <= t->upper_bound)
        return;
    if ((!exer_no_checks(frame->writer) && (t->type_flags & TF_CONSTRAINT_RUN)) || storage_bounded)
        xer_raise(frame->x.world, XER_ROW_SIZE_EXCEEDED, int64_t(length));
}

// Writes bits as names or digits.
void write_bits(exer_enc_frame* frame, const unsigned char* bits, uint64_t count) {
    const exer_enc_record* r = frame->record;
    const bool named = r->content != nullptr;
    if (!(frame->flags & EXF_LIST_ITEM) &&
        ((r->instructions & EXER_MODIFIED_ENCODING) || (r->properties & EXER_TEXT_ENCODING)) &&
        exer_named_bits_known(frame, bits, count)) {
        exer_write_named_bits(frame, bits, count);
        return;
    }
    exer_write_bit_digits(frame, bits, count, named);
}

// Hands a character text to the writer of its form.
void write_string(exer_enc_frame* frame, const unsigned char* text, uint64_t length, bool pointer_form) {
    const exer_enc_record* r = frame->record;
    frame->text = text;
    frame->textLength = length;
    if (frame->flags & EXF_ANY_ATTRIBUTES) {
        exer_run_form(frame, EXER_FORM_ANY_ATTRIBUTES);
        return;
    }
    if (r->instructions & EXER_ANY_ELEMENT) {
        exer_run_form(frame, EXER_FORM_ANY_ELEMENT);
        return;
    }
    if (r->instructions & EXER_BASE64) {
        exer_run_form(frame, pointer_form ? EXER_FORM_STRING_PTR_BASE64 : EXER_FORM_STRING_BASE64);
        return;
    }
    if ((frame->flags & EXF_LIST_ITEM) ||
        ((r->instructions & (EXER_WS_REPLACE | EXER_WS_COLLAPSE)) && !(frame->flags & EXF_EMBED_TEXT)) ||
        (r->properties & EXER_TEXT_ENCODING)) {
        uint32_t blanks = 1;
        exer_check_string_chars(frame, text, length, &blanks, true);
    }
    exer_run_form(frame, pointer_form ? EXER_FORM_STRING_PTR_TEXT : EXER_FORM_STRING_TEXT);
}

} // namespace

void exer_enc_integer(exer_enc_frame* frame) {
    const exer_enc_record* r = frame->record;
    if ((r->content && (r->instructions & EXER_MODIFIED_ENCODING)) || (r->properties & EXER_TEXT_ENCODING))
        exer_run_form(frame, EXER_FORM_IDENTIFIER);
    else
        exer_run_form(frame, EXER_FORM_NUMBER);
}

void exer_enc_enumerated(exer_enc_frame* frame) {
    if (frame->record->instructions & EXER_USE_NUMBER)
        exer_run_form(frame, EXER_FORM_NUMBER);
    else
        exer_run_form(frame, EXER_FORM_IDENTIFIER);
}

void exer_enc_boolean(exer_enc_frame* frame) {
    exer_put_identifier(frame);
}

void exer_enc_null(exer_enc_frame*) {}

void exer_enc_bits_fixed(exer_enc_frame* frame) {
    const ct_type_entry* t = frame->x.type;
    const unsigned char* v = exer_value(frame);
    if (t->kind == K_BIT_STRING_WORD) {
        // The bits of an integer, most significant octet first.
        unsigned char bits[8] = {};
        int64_t n = get_int_sized(v, t->c_size);
        for (uint32_t i = 0; i < t->c_size && i < 8; ++i)
            bits[i] = uint8_t(uint64_t(n) >> (8 * (t->c_size - 1 - i)));
        write_bits(frame, bits, t->upper_bound == 0xFFFFFFFFu ? 8 * t->c_size : t->upper_bound);
        return;
    }
    write_bits(frame, v, t->upper_bound);
}

void exer_enc_bits_counted(exer_enc_frame* frame) {
    const ct_type_entry* t = frame->x.type;
    const unsigned char* v = exer_value(frame);
    uint64_t n = get_uint_sized(v, t->aux_word);
    check_bound(frame, n, t->kind == K_BIT_STRING_INLINE && !(t->type_flags & TF_POINTER));
    const unsigned char* bits = v + t->optional_count;
    if (t->kind == K_BIT_STRING_POINTER) {
        bits = n ? codec_memory_data(frame->x.world, t, load_pointer(bits)) : nullptr;
        if (n && !bits)
            xer_raise_plain(frame->x.world, XER_ROW_NULL_POINTER);
    }
    write_bits(frame, bits, n);
}

void exer_enc_real(exer_enc_frame* frame) {
    exer_run_form(frame, (frame->record->instructions & EXER_MODIFIED_ENCODING) ? EXER_FORM_REAL_MODIFIED
                                                                               : EXER_FORM_REAL);
}

void exer_enc_real_text(exer_enc_frame* frame) {
    const uint32_t i = frame->record->instructions;
    exer_run_form(frame, (i & EXER_DECIMAL)                ? EXER_FORM_DECIMAL_REAL_DECIMAL
                         : (i & EXER_MODIFIED_ENCODING)    ? EXER_FORM_DECIMAL_REAL_MODIFIED
                                                           : EXER_FORM_DECIMAL_REAL);
}

void exer_enc_octets(exer_enc_frame* frame) {
    const ct_type_entry* t = frame->x.type;
    const unsigned char* v = exer_value(frame);
    uint64_t n;
    const unsigned char* data;
    if (t->kind == K_OCTET_STRING_ARRAY) {
        n = t->upper_bound;
        data = v;
    } else {
        n = get_uint_sized(v, t->aux_word);
        check_bound(frame, n, t->kind == K_OCTET_STRING_INLINE && !(t->type_flags & TF_POINTER));
        data = v + t->optional_count;
        if (t->kind == K_OCTET_STRING_POINTER) {
            data = n ? codec_memory_data(frame->x.world, t, load_pointer(data)) : nullptr;
            if (n && !data)
                xer_raise_plain(frame->x.world, XER_ROW_NULL_POINTER);
        }
    }
    frame->text = data;
    frame->textLength = n;
    exer_run_form(frame, (frame->record->instructions & EXER_BASE64) ? EXER_FORM_OCTETS_BASE64 : EXER_FORM_OCTETS_HEX);
}

void exer_enc_fixed_string(exer_enc_frame* frame) {
    const ct_type_entry* t = frame->x.type;
    const unsigned char* v = exer_value(frame);
    uint64_t n = t->upper_bound;
    while (n > 0 && (v[n - 1] == 0 || v[n - 1] == ' '))
        --n;
    const exer_enc_record* r = frame->record;
    frame->text = v;
    frame->textLength = n;
    if (r->instructions & EXER_BASE64) {
        exer_run_form(frame, EXER_FORM_STRING_FIXED_BASE64);
        return;
    }
    if ((frame->flags & EXF_LIST_ITEM) || (r->instructions & (EXER_WS_REPLACE | EXER_WS_COLLAPSE))) {
        uint32_t blanks = 1;
        exer_check_string_chars(frame, v, n, &blanks, true);
    }
    exer_run_form(frame, EXER_FORM_STRING_FIXED_TEXT);
}

void exer_enc_string(exer_enc_frame* frame) {
    VyrGlobal* world = frame->x.world;
    const ct_type_entry* t = frame->x.type;
    const unsigned char* v = exer_value(frame);
    const unsigned char* text;
    uint64_t n;
    if (t->kind == K_CHAR_STRING_NULLTERM || t->kind == K_TIME) {
        text = v;
        n = std::strlen(reinterpret_cast<const char*>(v));
        if (has_bound(t) && !(t->type_flags & TF_EXTENSIBLE) && n + 1 > t->upper_bound &&
            (!exer_no_checks(frame->writer) || !(t->type_flags & TF_POINTER)))
            xer_raise(world, XER_ROW_SIZE_EXCEEDED, int64_t(n));
    } else {
        n = get_uint_sized(v, t->aux_word);
        text = v + t->optional_count;
        if (t->kind == K_CHAR_STRING_POINTER) {
            text = codec_memory_data(world, t, load_pointer(text));
            if (n && !text)
                xer_raise_plain(world, XER_ROW_NULL_POINTER);
        }
        check_bound(frame, n, t->kind == K_CHAR_STRING_INLINE && !(t->type_flags & TF_POINTER));
    }
    write_string(frame, text, n, t->kind == K_CHAR_STRING_POINTER);
}

void exer_enc_wide_string(exer_enc_frame* frame) {
    VyrGlobal* world = frame->x.world;
    const ct_type_entry* t = frame->x.type;
    const unsigned char* v = exer_value(frame);
    uint64_t n = get_uint_sized(v, t->aux_word);
    check_bound(frame, n, false);
    const unsigned char* units = codec_memory_data(world, t, load_pointer(v + t->optional_count));
    if (n && !units)
        xer_raise_plain(world, XER_ROW_NULL_POINTER);
    frame->text = units;
    frame->textLength = n;
    frame->unitSize = t->kind == K_BMP_STRING ? 2 : 4;
    const exer_enc_record* r = frame->record;
    if (r->instructions & EXER_BASE64) {
        exer_run_form(frame, EXER_FORM_WIDE_BASE64);
        return;
    }
    if ((frame->flags & EXF_LIST_ITEM) || (r->instructions & (EXER_WS_REPLACE | EXER_WS_COLLAPSE))) {
        uint32_t blanks = 1;
        for (uint64_t i = 0; i < n; ++i) {
            uint64_t c = get_uint_sized(units + i * frame->unitSize, frame->unitSize);
            unsigned char b = c < 0x7F ? uint8_t(c) : 'x';
            exer_check_string_chars(frame, &b, 1, &blanks, false);
        }
        if ((r->instructions & EXER_WS_COLLAPSE) && n > 0 && blanks != 0)
            xer_raise_plain(world, EXER_ROW_COLLAPSE);
    }
    exer_run_form(frame, EXER_FORM_WIDE_TEXT);
}

void exer_enc_oid_array(exer_enc_frame* frame) {
    VyrGlobal* world = frame->x.world;
    const ct_type_entry* t = frame->x.type;
    const unsigned char* v = exer_value(frame);
    uint64_t count = oid_arc_count(t, v);
    if (t->kind != K_OID_LINKED && count < 2)
        xer_raise(world, XER_ROW_BAD_OID, int64_t(count));
    if (has_bound(t) && count > t->upper_bound)
        xer_raise(world, XER_ROW_SIZE_EXCEEDED, int64_t(count));
    if (count < 2)
        xer_raise(world, XER_ROW_BAD_OID, int64_t(count));
    std::string text;
    uint64_t first = 0;
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t arc = 0;
        if (t->kind == K_OID_LINKED) {
            const void* node = load_pointer(v);
            for (uint64_t k = 0; k < i && node; ++k)
                node = load_pointer(node);
            if (!node)
                xer_raise_plain(world, XER_ROW_NULL_POINTER);
            arc = get_uint_sized(static_cast<const unsigned char*>(node) + t->optional_count, t->aux_word);
        } else {
            oid_arc(t, v, i, &arc);
        }
        if (i < 3)
            exer_oid_arc_check(world, int(i), arc, &first);
        if (i)
            text += '.';
        text += std::to_string(arc);
    }
    exer_put(frame, text.data(), text.size());
}

void exer_enc_encoded_oid(exer_enc_frame* frame) {
    VyrGlobal* world = frame->x.world;
    const ct_type_entry* t = frame->x.type;
    const unsigned char* v = exer_value(frame);
    uint64_t length = get_uint_sized(v, t->aux_word);
    const unsigned char* octets = encoded_oid_is_inline(t)
                                      ? v + t->optional_count
                                      : static_cast<const unsigned char*>(load_pointer(v + t->optional_count));
    if ((t->type_flags & TF_UPPER_BOUND) && length > t->upper_bound && !(t->type_flags & TF_EXTENSIBLE))
        xer_raise(world, XER_ROW_SIZE_EXCEEDED, int64_t(length));
    if (!octets || length > 0xFFFF)
        xer_raise(world, XER_ROW_SUBIDENTIFIER, int64_t(length));
    std::string text(size_t(length) * 4 + 32, '\0');
    VyrEncodedObjid contents{uint16_t(length), const_cast<unsigned char*>(octets)};
    VyrBuf out{int32_t(text.size()), reinterpret_cast<unsigned char*>(text.data())};
    int32_t rc = oid_contents_to_text(world, &contents, &out, t->kind == K_RELATIVE_OID_ENCODED ? RELOID_DOTTED : OID_DOTTED);
    if (rc != 0)
        xer_raise(world, XER_ROW_SUBIDENTIFIER, int64_t(length));
    text.resize(std::strlen(text.c_str()));
    exer_put(frame, text.data(), text.size());
}

void exer_enc_time(exer_enc_frame* frame) {
    const unsigned char* v = exer_value(frame);
    const ct_type_entry* t = frame->x.type;
    VyrTimeRecord record{};
    std::memcpy(&record, v, sizeof record < t->c_size ? sizeof record : t->c_size);
    if (!exer_no_checks(frame->writer))
        time_record_check(frame->x.world, record, t->kind == K_UTC_TIME);
    char text[TIME_TEXT_SIZE];
    uint32_t n = time_record_to_text(frame->x.world, record, frame->x.type->kind == K_UTC_TIME, TIME_TEXT_ALL, text);
    exer_put(frame, text, n);
}

// Writes the stored octets of an ANY or open type: as they stand when they form an XML
// element; otherwise in hexadecimal under flag 0x10000000, and without that flag the encode
// fails with row 106 (written as they stand they would make the document ill-formed).
void exer_write_stored_octets(exer_enc_frame* frame, const unsigned char* octets, uint64_t length) {
    if (xml_fragment_is_well_formed(octets, size_t(length), XML_FRAGMENT_MARKUP)) {
        exer_put(frame, reinterpret_cast<const char*>(octets), size_t(length));
        return;
    }
    if (!(frame->writer->out.flags & XER_HEX_FOR_ILL_FORMED))
        xer_raise_plain(frame->x.world, XER_ROW_MISENCODED);
    frame->text = octets;
    frame->textLength = length;
    exer_run_form(frame, EXER_FORM_OPEN_HEX);
}

void exer_enc_any(exer_enc_frame* frame) {
    const ct_type_entry* t = frame->x.type;
    const unsigned char* v = exer_value(frame);
    uint64_t n = get_uint_sized(v, t->aux_word);
    const unsigned char* data = codec_memory_data(frame->x.world, t, load_pointer(v + t->optional_count));
    if (n && !data)
        xer_raise_plain(frame->x.world, XER_ROW_NULL_POINTER);
    exer_write_stored_octets(frame, data, n);
}

void exer_enc_mixed_real(exer_enc_frame* frame) {
    const ct_type_entry* t = frame->x.type;
    const unsigned char* v = exer_value(frame);
    uint64_t selector = get_uint_sized(v, t->aux_word);
    // The REAL is handed to the binary or decimal encoder through a type entry of that form.
    ct_type_entry inner = *t;
    const xer_value_location saved = frame_save_value(&frame->x);
    frame->x.offset += t->optional_count;
    frame->x.type = &inner;
    if (selector == 0) {
        inner.c_size = 8;
        inner.kind = K_REAL_MIXED;
        exer_enc_real(frame);
    } else if (selector == 1) {
        inner.c_size = uint32_t(sizeof(void*));
        inner.kind = K_REAL_DECIMAL;
        if (!exer_follow_pointer(frame, 1))
            xer_raise_plain(frame->x.world, XER_ROW_NULL_POINTER);
        exer_enc_real_text(frame);
    } else {
        frame->x.type = t;
        frame_restore_value(&frame->x, saved);
        xer_raise(frame->x.world, XER_ROW_MIXED_REAL, int64_t(selector));
    }
    frame->x.type = t;
    frame_restore_value(&frame->x, saved);
}

void exer_enc_open_type(exer_enc_frame* frame) {
    VyrGlobal* world = frame->x.world;
    exer_writer* writer = frame->writer;
    const ct_type_entry* t = frame->x.type;
    open_type_parts parts{};
    read_open_type(t, exer_value(frame), &parts);
    parts.encoding = codec_memory_data(frame->x.world, t, parts.encoding);
    if (parts.encoding && parts.length > 0) {
        // The encoding of the value: in BASE64 under that instruction, else as stored octets
        // (XML as it stands, hexadecimal under flag 0x10000000, else refused).
        frame->text = parts.encoding;
        frame->textLength = uint64_t(parts.length);
        if (frame->record->instructions & EXER_BASE64)
            exer_run_form(frame, EXER_FORM_OPEN_BASE64);
        else
            exer_write_stored_octets(frame, parts.encoding, uint64_t(parts.length));
        return;
    }
    if (!parts.decoded)
        return;
    const bool automatic = (writer->out.flags & AUTOMATIC_ENCDEC) != 0;
    if (parts.pdu == 0)
        xer_raise_plain(world, automatic ? XER_ROW_AUTO_WITHOUT_PDU : XER_ROW_EMPTY_OPEN_TYPE);
    if (!automatic)
        xer_raise_plain(world, XER_ROW_DECODED_WITHOUT_AUTO);
    const ct_type_entry* actual = xer_open_type_target(world, parts.pdu);
    const uint32_t index = uint32_t(actual - world->controlTable->type_table);
    // The decoded value is written as a PDU of its own below this frame, reached through the
    // decoded-value pointer.
    exer_enc_frame holder = *frame;
    void* pointer = parts.decoded;
    holder.x.base = reinterpret_cast<unsigned char*>(&pointer);
    holder.x.handle = &pointer;
    holder.x.offset = 0;
    holder.x.size = uint32_t(sizeof(void*));
    holder.x.flags = uint8_t(holder.x.flags | XER_FRAME_DIRECT);
    holder.componentName = nullptr;
    exer_encode_pdu(&holder, int32_t(parts.pdu), actual, exer_record_of(writer, index));
    exer_column(frame) = exer_column(&holder);
}

void exer_enc_huge_integer(exer_enc_frame* frame) {
    VyrGlobal* world = frame->x.world;
    const ct_type_entry* t = frame->x.type;
    const unsigned char* v = exer_value(frame);
    uint64_t n = get_uint_sized(v, t->aux_word);
    const auto* d = static_cast<const unsigned char*>(load_pointer(v + t->optional_count));
    if (n == 0 || !d)
        xer_raise_plain(world, XER_ROW_MISENCODED);
    // Big-endian two's complement (signed when the first word is not 0), without redundant
    // leading octets.
    const bool is_signed = t->upper_bound != 0;
    const bool negative = is_signed && (d[0] & 0x80);
    while (n > 1 && ((d[0] == 0x00 && (!is_signed || !(d[1] & 0x80))) || (is_signed && d[0] == 0xFF && (d[1] & 0x80)))) {
        ++d;
        --n;
    }
    std::vector<unsigned char> work(d, d + n);
    if (negative) {
        unsigned carry = 1;
        for (uint64_t i = n; i-- > 0;) {
            unsigned x = unsigned(uint8_t(~work[i])) + carry;
            work[i] = uint8_t(x);
            carry = x >> 8;
        }
    }
    // The magnitude divided by 10^9 again and again: the remainders are the groups of digits
    // from the last to the first.
    std::string digits;
    uint64_t first = 0;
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
            digits.insert(digits.begin(), char('0' + remainder % 10));
            remainder /= 10;
        }
    }
    if (digits.empty())
        digits = "0";
    if (negative)
        digits.insert(digits.begin(), '-');
    exer_put(frame, digits.data(), digits.size());
}
