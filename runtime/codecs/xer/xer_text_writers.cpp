// The content writers of the XER encoder that lay text out on the frame's lines: character
// strings with the escapes of X.693 (entities for '&', '<' and '>', empty elements for control
// characters, character references or UTF-8 for octets above 0x7F), octets in hexadecimal in
// groups of four, and bits as '0' and '1' in groups of eight. Each keeps the writer's column.
#include <cstring>

#include "runtime/codecs/common/structure_readings.h"
#include "runtime/codecs/common/value_forms.h"
#include "runtime/codecs/xer/xer_encoder.h"
#include "runtime/codecs/xer/xml_text.h"

namespace {

const char HEX_DIGITS[] = "0123456789ABCDEF";

// The bits of the sixteen nibble values.
const char* const NIBBLE_BITS[16] = {
    "0000", "0001", "0010", "0011", "0100", "0101", "0110", "0111",
    "1000", "1001", "1010", "1011", "1100", "1101", "1110", "1111",
};

// The larger of indent + 40 and the line width.
uint64_t line_limit(const xer_enc_frame* frame) {
    uint64_t limit = uint64_t(frame->indent) + 40;
    return frame->writer->lineWidth > limit ? frame->writer->lineWidth : limit;
}

size_t element_length(const xer_enc_frame* frame) {
    return frame->elementName ? std::strlen(frame->elementName) : 0;
}

// Whether the string type's text is UTF-8 (UTF8String and the OID-IRI forms).
bool utf8_text(const ct_type_entry* type) {
    uint32_t datum = type->kind_datum;
    return datum == DATUM_UTF8 || datum == DATUM_OID_IRI || datum == DATUM_RELATIVE_OID_IRI;
}

// Checks the UTF-8 sequence that starts at text[i] (its lead at or above 0x80) and returns its
// length; raises row 174 or 135 for a malformed sequence or a character XML cannot hold.
uint32_t checked_sequence(VyrGlobal* world, const unsigned char* text, uint64_t i, uint64_t length) {
    unsigned char lead = text[i];
    if (lead < 0xC0)
        xer_raise(world, XER_ROW_ILLEGAL_CHARACTER, 0);
    uint32_t n = utf8_lead_length(lead);
    if (n == 0 || i + n > length)
        xer_raise(world, XER_ROW_ILLEGAL_CHARACTER, lead);
    uint64_t code = lead & (0x7Fu >> n);
    for (uint32_t k = 1; k < n; ++k) {
        unsigned char c = text[i + k];
        if ((c & 0xC0) != 0x80)
            xer_raise(world, XER_ROW_BAD_UTF8, c);
        code = (code << 6) | (c & 0x3F);
    }
    if ((code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF || code > 0x10FFFF)
        xer_raise(world, XER_ROW_ILLEGAL_CHARACTER, int64_t(code));
    return n;
}

} // namespace

uint32_t xer_write_escaped(xer_enc_frame* frame, uint64_t length) {
    xer_writer* writer = frame->writer;
    VyrGlobal* world = frame->world;
    const unsigned char* text = frame->textCursor;
    const bool utf8 = utf8_text(frame->type);
    uint32_t written = 0;
    uint64_t run = 0;           // start of the octets not written yet
    auto flush = [&](uint64_t upto) {
        if (upto > run)
            written += xer_put_octets(writer, text + run, size_t(upto - run));
    };
    for (uint64_t i = 0; i < length;) {
        unsigned char c = text[i];
        if (c < 0x20) {
            const char* name = xml_control_name(c);
            if (name) {
                flush(i);
                written += xer_write_tag(writer, name, XER_EMPTY_TAG);
                run = ++i;
                continue;
            }
            ++i;
            continue;
        }
        if (c == '&' || c == '<' || c == '>') {
            flush(i);
            written += xer_put_text(writer, c == '&' ? "&amp;" : c == '<' ? "&lt;" : "&gt;", 0);
            run = ++i;
            continue;
        }
        if (c < 0x80) {
            ++i;
            continue;
        }
        if (utf8) {
            i += checked_sequence(world, text, i, length);
            continue;
        }
        flush(i);
        if (!writer->canonical) {
            char reference[6] = {'&', '#', 'x', HEX_DIGITS[c >> 4], HEX_DIGITS[c & 0xF], ';'};
            written += xer_put_text(writer, reference, sizeof reference);
        } else {
            unsigned char pair[2] = {static_cast<unsigned char>(0xC0 | (c >> 6)),
                                     static_cast<unsigned char>(0x80 | (c & 0x3F))};
            written += xer_put_octets(writer, pair, 2);
        }
        run = ++i;
    }
    flush(length);
    writer->column += written;
    return written;
}

bool xer_write_stored_encoding(xer_enc_frame* frame, const unsigned char* octets, uint64_t length) {
    xer_writer* writer = frame->writer;
    if (!xml_fragment_is_well_formed(octets, size_t(length), 0)) {
        if (writer->canonical || !(writer->flags & XER_HEX_FOR_ILL_FORMED))
            xer_raise_plain(frame->world, XER_ROW_MISENCODED);
        xer_write_hex_octets(frame, octets, length);
        return false;
    }
    if (writer->canonical && length > 0) {
        // CXER has no white space between tags: the white space that a basic XER text keeps
        // around its element goes (what lies inside the element is its content and stays).
        auto space = [](unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
        while (length > 0 && space(octets[0])) {
            ++octets;
            --length;
        }
        while (length > 0 && space(octets[length - 1]))
            --length;
        // White space alone holds no element, and CXER has no other form for it.
        if (length == 0)
            xer_raise_plain(frame->world, XER_ROW_MISENCODED);
    }
    writer->column += xer_put_octets(writer, octets, size_t(length));
    return true;
}

void xer_write_hex(xer_enc_frame* frame) {
    xer_write_hex_octets(frame, xer_value(frame), frame->scratch);
}

void xer_write_hex_octets(xer_enc_frame* frame, const unsigned char* octets, uint64_t n) {
    xer_writer* writer = frame->writer;
    VyrGlobal* world = frame->world;
    const ct_type_entry* type = frame->type;
    if ((type->type_flags & TF_UPPER_BOUND) && type->upper_bound < n) {
        bool checked = !xer_no_checks(writer) && (type->type_flags & TF_CONSTRAINT_RUN);
        bool fixed = type->kind == K_OCTET_STRING_INLINE && !(type->type_flags & TF_POINTER);
        if ((!size_constraint_extensible(world, type) && checked) || fixed)
            xer_raise(world, XER_ROW_SIZE_EXCEEDED, int64_t(n));
    }
    char two[2];
    if (xer_compact(writer)) {
        for (uint64_t i = 0; i < n; ++i) {
            two[0] = HEX_DIGITS[octets[i] >> 4];
            two[1] = HEX_DIGITS[octets[i] & 0xF];
            xer_put_text(writer, two, 2);
        }
        writer->column += uint32_t(2 * n);
        return;
    }
    const uint64_t limit = line_limit(frame);
    const uint64_t spaces = n > 0 ? (n - 1) / 4 : 0;
    const bool broken = limit < writer->column + 2 * n + spaces + element_length(frame) + 3;
    if (broken) {
        frame->indent += 2;
        xer_newline(frame);
    }
    for (uint64_t i = 0; i < n; ++i) {
        if (i > 0 && i % 4 == 0) {
            uint64_t group = n - i < 4 ? n - i : 4;
            if (broken && writer->column + 1 + 2 * group > limit) {
                xer_newline(frame);
            } else {
                xer_put_text(writer, " ", 1);
                ++writer->column;
            }
        }
        two[0] = HEX_DIGITS[octets[i] >> 4];
        two[1] = HEX_DIGITS[octets[i] & 0xF];
        writer->column += xer_put_text(writer, two, 2);
    }
    if (broken) {
        frame->indent -= 2;
        xer_newline(frame);
    }
}

void xer_write_bits(xer_enc_frame* frame, const unsigned char* bits) {
    xer_writer* writer = frame->writer;
    const uint64_t b = frame->scratch;
    const uint64_t octets = b / 8;
    const uint32_t rest = uint32_t(b % 8);
    // The leading `count` bits of an octet.
    auto put_bits = [&](unsigned char octet, uint32_t count) {
        uint32_t n = 0;
        if (count >= 4) {
            n += xer_put_text(writer, NIBBLE_BITS[octet >> 4], 4);
            // (a length of 0 would write the whole text: xer_put_text reads it up to its NUL)
            if (count > 4)
                n += xer_put_text(writer, NIBBLE_BITS[octet & 0xF], count - 4);
            return n;
        }
        return xer_put_text(writer, NIBBLE_BITS[octet >> 4], count);
    };
    if (xer_compact(writer)) {
        uint32_t n = 0;
        for (uint64_t i = 0; i < octets; ++i)
            n += put_bits(bits[i], 8);
        if (rest)
            n += put_bits(bits[octets], rest);
        writer->column += n;
        return;
    }
    const uint64_t limit = line_limit(frame);
    const uint64_t groups = octets + (rest ? 1 : 0);
    const uint64_t separators = groups > 0 ? groups - 1 : 0;
    const bool broken = b > limit || limit < writer->column + element_length(frame) + 3 + separators + b;
    uint64_t capacity = 0;
    if (broken) {
        frame->indent += 2;
        xer_newline(frame);
        uint64_t room = limit > frame->indent ? limit - frame->indent + 1 : 1;
        capacity = (room / 9) * 9;
        capacity = capacity > 0 ? capacity - 1 : 8;
    }
    bool any = false;
    for (uint64_t g = 0; g < groups; ++g) {
        if (g > 0) {
            if (broken && writer->column - frame->indent >= capacity) {
                xer_newline(frame);
            } else {
                writer->column += xer_put_text(writer, " ", 1);
            }
        }
        writer->column += put_bits(bits[g], g < octets ? 8 : rest);
        any = true;
    }
    if (broken && any) {
        frame->indent -= 2;
        xer_newline(frame);
    }
}
