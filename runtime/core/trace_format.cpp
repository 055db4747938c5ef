// The text formatters of the trace: each puts one value into the current record's text area,
// cut to the world's chopLength, and, when the area cannot grow (vyrblock limits blocks), to
// the area's capacity, marking every cut with " ..." (or "... }"). The BER twins also keep
// room for the suffix that the BER decoder announces in the inner flag word.
#include <cstring>
#include <string>

#include "runtime/core/oid_text.h"
#include "runtime/core/table_access.h"
#include "runtime/core/trace.h"

namespace {

const char lower_hex[] = "0123456789abcdef";

// The length of the suffix that the BER decoder announced.
uint32_t suffix_length(const VyrGlobal* world) {
    return (world->inner->containedValueBits & CV_TRACE_SUFFIX_MASK) >> 2;
}
void drop_suffix(VyrGlobal* world) { world->inner->containedValueBits &= ~CV_TRACE_SUFFIX_MASK; }

// Asks for room for `need` octets plus, for the BER twins, the announced suffix. Returns the
// capacity the text may use (terminator included) when the room cannot be had, else 0. A
// suffix that cannot be had is dropped.
uint32_t ask_room(VyrGlobal* world, uint64_t need, bool ber) {
    uint32_t suffix = ber ? suffix_length(world) : 0;
    if (!trace_text_room(world, need + suffix))
        return 0;
    if (suffix)
        drop_suffix(world);
    if (!trace_text_room(world, need))
        return 0;
    return world->inner->traceRecords.traceTextCapacity;
}

// How many of `count` items a formatter shows: each item takes `width` characters and
// `fixed` characters frame them. The items are cut (*cut set) to chopLength and, when the
// text area cannot grow, to what leaves room for " ..." and the terminator.
uint64_t fit_items(VyrGlobal* world, uint64_t count, uint32_t fixed, uint32_t width, bool ber, bool* cut) {
    const uint32_t chop = world->chopLength;
    uint64_t shown = count;
    *cut = false;
    if (chop && width * count > chop) {
        shown = chop / width;
        *cut = true;
    }
    if (uint32_t capacity = ask_room(world, fixed + width * shown + (*cut ? 4 : 0) + 1, ber)) {
        uint64_t fits = capacity > fixed + 6 ? (capacity - 6 - fixed) / width : 0;
        if (shown > fits) {
            shown = fits;
            *cut = true;
        }
    }
    return shown;
}

// Writes a finished text into the text area (never beyond it) and returns the area.
const char* put(VyrGlobal* world, const std::string& text) {
    VyrTraceRecordFields& f = world->inner->traceRecords;
    char* area = trace_text(trace_current_record(world));
    f.traceText = area;
    size_t n = text.size();
    if (n + 1 > f.traceTextCapacity)
        n = f.traceTextCapacity - 1;
    std::memcpy(area, text.data(), n);
    area[n] = '\0';
    return area;
}

// Appends an octet as two lower-case hexadecimal digits.
void append_hex_octet(std::string& out, unsigned char octet) {
    out += lower_hex[octet >> 4];
    out += lower_hex[octet & 0xF];
}

// The hexadecimal formatters; `leading` is shown first when there is one.
const char* format_hex(VyrGlobal* world, const unsigned char* data, uint32_t length, bool has_leading,
                       unsigned char leading, bool ber) {
    bool cut = false;
    const uint64_t shown = fit_items(world, uint64_t(length) + (has_leading ? 1 : 0), 2, 2, ber, &cut);
    if (shown == 0 && !cut)
        return put(world, "<no content>");
    std::string out = "0x";
    for (uint64_t i = 0; i < shown; ++i) {
        if (has_leading)
            append_hex_octet(out, i == 0 ? leading : data[i - 1]);
        else
            append_hex_octet(out, data[i]);
    }
    if (cut)
        out += " ...";
    return put(world, out);
}

// The quoted-text formatters.
const char* format_string(VyrGlobal* world, const unsigned char* data, uint32_t length, bool ber) {
    bool cut = false;
    const uint64_t shown = fit_items(world, length, 2, 1, ber, &cut);
    std::string out = "\"";
    for (uint64_t i = 0; i < shown; ++i) {
        unsigned char c = data[i];
        out += (c >= 0x20 && c <= 0x7E) ? char(c) : '?';
    }
    if (cut)
        out += " ...";
    out += '"';
    return put(world, out);
}

// The formatters of 16- and 32-bit characters.
const char* format_wide(VyrGlobal* world, const void* data, uint32_t count, uint32_t unit_size, bool ber) {
    if (unit_size != 2 && unit_size != 4)
        unit_size = 4;
    const uint32_t digits = 2 * unit_size;
    bool cut = false;
    const uint64_t shown = fit_items(world, count, 2, digits, ber, &cut);
    if (shown == 0 && !cut)
        return put(world, "<no content>");
    std::string out = "0x";
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (uint64_t i = 0; i < shown; ++i) {
        uint32_t unit = uint32_t(get_uint_sized(bytes + i * unit_size, unit_size));
        for (int shift = int(digits) * 4 - 4; shift >= 0; shift -= 4)
            out += lower_hex[(unit >> shift) & 0xF];
    }
    if (cut)
        out += " ...";
    return put(world, out);
}

// The formatters of integer lists; the list is cut after the last element that leaves room
// for " ... }" when an element does not fit or a 21st would follow.
const char* format_arcs(VyrGlobal* world, const void* data, uint32_t element_size, uint32_t stride, uint32_t count,
                        bool ber) {
    if (element_size == 0 || element_size > 8)
        element_size = 8;
    const uint64_t asked = (uint64_t(element_size) * 24 / 10 + 2) * count + 4;
    uint32_t limit = ask_room(world, asked, ber);
    if (limit)
        limit = limit > 3 ? limit - 3 : 0;
    else
        limit = world->inner->traceRecords.traceTextCapacity;
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::string out = "{";
    size_t safe = out.size();       // where " ... }" may still go
    bool cut = false;
    for (uint32_t i = 0; i < count; ++i) {
        if (i == 20) {
            cut = true;
            break;
        }
        std::string piece = " " + std::to_string(get_uint_sized(bytes + uint64_t(i) * stride, element_size));
        if (out.size() + piece.size() + 2 + 1 > limit) {
            cut = true;
            break;
        }
        out += piece;
        if (out.size() + 6 + 1 <= limit)
            safe = out.size();
    }
    if (cut) {
        out.resize(safe);
        out += " ... }";
    } else {
        out += " }";
    }
    return put(world, out);
}

// The OBJECT IDENTIFIER and RELATIVE-OID formatters.
const char* format_oid(VyrGlobal* world, const unsigned char* data, uint32_t length, int16_t mode) {
    std::string text;
    if (oid_contents_text(data, length, mode, text) != 0)
        return ber_trace_fmt_hex(world, data, length, 0);
    uint32_t capacity = ask_room(world, text.size() + 1, true);
    if (capacity && text.size() + 1 > capacity) {
        // Cut after the last whole arc that leaves room for "... }" and the terminator.
        size_t keep = capacity > 6 ? capacity - 6 : 0;
        size_t blank = text.rfind(' ', keep > 0 ? keep - 1 : 0);
        text.resize(blank == std::string::npos ? keep : blank + 1);
        text += "... }";
    }
    return put(world, text);
}

} // namespace

const char* trace_fmt_hex(VyrGlobal* world, const unsigned char* data, uint32_t length) {
    return format_hex(world, data, length, false, 0, false);
}
const char* ber_trace_fmt_hex(VyrGlobal* world, const unsigned char* data, uint32_t length, uint32_t leading) {
    return format_hex(world, data, length, leading != 0, static_cast<unsigned char>(~leading), true);
}
const char* trace_fmt_string(VyrGlobal* world, const unsigned char* data, uint32_t length) {
    return format_string(world, data, length, false);
}
const char* ber_trace_fmt_string(VyrGlobal* world, const unsigned char* data, uint32_t length) {
    return format_string(world, data, length, true);
}
const char* trace_fmt_wide_string(VyrGlobal* world, const void* data, uint32_t count, uint32_t unit_size) {
    return format_wide(world, data, count, unit_size, false);
}
const char* ber_trace_fmt_wide_string(VyrGlobal* world, const void* data, uint32_t count, uint32_t unit_size) {
    return format_wide(world, data, count, unit_size, true);
}
const char* trace_fmt_arcs(VyrGlobal* world, const void* data, uint32_t element_size, uint32_t stride,
                           uint32_t count) {
    return format_arcs(world, data, element_size, stride, count, false);
}
const char* ber_trace_fmt_arcs(VyrGlobal* world, const void* data, uint32_t element_size, uint32_t stride,
                               uint32_t count) {
    return format_arcs(world, data, element_size, stride, count, true);
}
const char* trace_fmt_text(VyrGlobal* world, const char* text) {
    return put(world, text ? text : "");
}
const char* ber_trace_fmt_objid(VyrGlobal* world, const unsigned char* data, uint32_t length) {
    return format_oid(world, data, length, OID_BRACES);
}
const char* ber_trace_fmt_reloid(VyrGlobal* world, const unsigned char* data, uint32_t length) {
    return format_oid(world, data, length, RELOID_BRACES);
}
