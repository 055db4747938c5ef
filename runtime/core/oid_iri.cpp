// OID-IRI and RELATIVE-OID-IRI texts: the leading arcs of the ITU-T and ISO arcs, the
// characters of an arc, and the excerpts that the two diagnostics show.
#include "runtime/core/oid_iri.h"

#include <cstring>
#include <string>
#include <string_view>

#include "runtime/core/diagnostics.h"

namespace {

constexpr int32_t ROW_INVALID_IRI = 287;
constexpr int32_t ROW_INVALID_ARC = 288;

// The longest excerpt: "..." + 121 + "..." or "..." + 124, and the terminator.
constexpr size_t EXCERPT_SIZE = 128;

// A fault found while checking: the row, and the piece and position that the excerpt shows.
struct Fault {
    int32_t row = 0;
    std::string_view piece;
    size_t position = 0;
};

bool is_ascii_letter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

// True for the code points of the ucschar production of RFC 3987.
bool is_ucschar(uint32_t c) {
    if ((c >= 0xA0 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFEF))
        return true;
    if (c >= 0xE1000 && c <= 0xEFFFD)
        return true;
    uint32_t plane = c >> 16;
    return plane >= 1 && plane <= 13 && (c & 0xFFFF) <= 0xFFFD;
}

// Decodes one UTF-8 character of s at i (a lead octet 0xC2-0xF4 and its continuation octets,
// no overlong form, nothing above 0x10FFFF). Returns its length, or 0 when malformed.
size_t utf8_char(std::string_view s, size_t i, uint32_t* code) {
    unsigned char lead = static_cast<unsigned char>(s[i]);
    size_t length;
    uint32_t c;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
    } else {
        return 0;
    }
    if (s.size() - i < length)
        return 0;
    for (size_t k = 1; k < length; ++k) {
        unsigned char next = static_cast<unsigned char>(s[i + k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (next & 0x3F);
    }
    static const uint32_t smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < smallest[length] || c > 0x10FFFF)
        return 0;
    *code = c;
    return length;
}

// Checks one non-empty arc; returns the position of the first fault in it, or npos.
size_t check_arc(std::string_view arc) {
    if (arc.size() > 1 && arc[0] == '0') {
        size_t k = 1;
        while (k < arc.size() && is_digit(static_cast<unsigned char>(arc[k])))
            ++k;
        if (k == arc.size())
            return 0;
    }
    for (size_t i = 0; i < arc.size();) {
        unsigned char c = static_cast<unsigned char>(arc[i]);
        if (c < 0x80) {
            if (!(is_ascii_letter(c) || is_digit(c) || c == '-' || c == '.' || c == '_' || c == '~'))
                return i;
            ++i;
            continue;
        }
        uint32_t code = 0;
        size_t length = utf8_char(arc, i, &code);
        if (length == 0 || !is_ucschar(code))
            return i;
        i += length;
    }
    return std::string_view::npos;
}

// Checks the arcs of `text` from `start` (the start of an arc) to the end. Returns false with
// the fault filled in when an arc is empty or invalid.
bool check_arcs(std::string_view text, size_t start, Fault* fault) {
    size_t i = start;
    for (;;) {
        size_t slash = text.find('/', i);
        size_t end = slash == std::string_view::npos ? text.size() : slash;
        if (end == i) {
            *fault = {ROW_INVALID_IRI, text, i};
            return false;
        }
        std::string_view arc = text.substr(i, end - i);
        size_t bad = check_arc(arc);
        if (bad != std::string_view::npos) {
            *fault = {ROW_INVALID_ARC, arc, bad};
            return false;
        }
        if (slash == std::string_view::npos)
            return true;
        i = slash + 1;
    }
}

// The arc of `text` that starts at `start` (up to the next "/").
std::string_view arc_at(std::string_view text, size_t start) {
    size_t slash = text.find('/', start);
    return text.substr(start, (slash == std::string_view::npos ? text.size() : slash) - start);
}

// True when the arc is one of the names.
bool one_of(std::string_view arc, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (arc == name)
            return true;
    return false;
}

// A second arc under the arcs 0 and 1: a number 10-39, one digit, or one of the names of
// its first arc.
bool valid_second_arc(std::string_view arc, int first) {
    if (arc.size() == 1 && is_digit(static_cast<unsigned char>(arc[0])))
        return true;
    if (arc.size() == 2 && arc[0] >= '1' && arc[0] <= '3' && is_digit(static_cast<unsigned char>(arc[1])))
        return true;
    if (first == 0)
        return one_of(arc, {"Recommendation", "Administration", "Network-Operator", "Identified-Organization",
                            "R-Recommendation"});
    return one_of(arc, {"Standard", "Registration-Authority", "Member-Body", "Identified-Organization"});
}

// The third arc under 0/0: a capital letter, or a number 1-26 without a leading zero.
bool valid_recommendation_letter(std::string_view arc) {
    if (arc.size() == 1 && arc[0] >= 'A' && arc[0] <= 'Z')
        return true;
    if (arc.size() == 1)
        return arc[0] >= '1' && arc[0] <= '9';
    if (arc.size() == 2 && arc[0] >= '1' && arc[0] <= '2' && is_digit(static_cast<unsigned char>(arc[1])))
        return arc[0] == '1' || arc[1] <= '6';
    return false;
}

// Checks an OID-IRI (which starts with "/").
bool check_absolute(std::string_view text, Fault* fault) {
    if (text[0] != '/' || text[1] == '/') {
        *fault = {ROW_INVALID_IRI, text, text[0] != '/' ? size_t(0) : size_t(1)};
        return false;
    }
    std::string_view first = arc_at(text, 1);
    int first_arc = -1;
    if (first == "0" || first == "ITU-T")
        first_arc = 0;
    else if (first == "1" || first == "ISO")
        first_arc = 1;
    else if (first == "2" || first == "Joint-ISO-ITU-T")
        first_arc = 2;
    if (first_arc < 0)
        return check_arcs(text, 1, fault);
    size_t next = 1 + first.size();             // the "/" after the first arc, or the end
    if (next == text.size())
        return true;
    if (first_arc == 2)
        return check_arcs(text, next + 1, fault);
    if (next + 1 == text.size() || text[next + 1] == '/') {
        *fault = {ROW_INVALID_IRI, text, next + 1};
        return false;
    }
    std::string_view second = arc_at(text, next + 1);
    if (!valid_second_arc(second, first_arc)) {
        *fault = {ROW_INVALID_ARC, second, 0};
        return false;
    }
    next += 1 + second.size();
    if (next == text.size())
        return true;
    if (first_arc == 0 && (second == "0" || second == "Recommendation")) {
        if (next + 1 == text.size() || text[next + 1] == '/') {
            *fault = {ROW_INVALID_IRI, text, next + 1};
            return false;
        }
        std::string_view third = arc_at(text, next + 1);
        if (!valid_recommendation_letter(third)) {
            *fault = {ROW_INVALID_ARC, third, 0};
            return false;
        }
        next += 1 + third.size();
        if (next == text.size())
            return true;
    }
    return check_arcs(text, next + 1, fault);
}

// The excerpt kept for IRI_KEEP_ERROR.
thread_local char kept_excerpt[EXCERPT_SIZE];

} // namespace

void oid_iri_excerpt(const char* piece, size_t length, size_t fault, char* out, size_t out_size) {
    std::string text;
    if (length < 128) {
        text.assign(piece, length);
    } else if (fault < 124) {
        text.assign(piece, 124);
        text += "...";
    } else if (length - fault >= 124) {
        text = "...";
        text.append(piece + fault - 60, 121);
        text += "...";
    } else {
        text = "...";
        text.append(piece + length - 124, 124);
    }
    if (out_size == 0)
        return;
    size_t n = text.size() < out_size ? text.size() : out_size - 1;
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

int32_t oid_iri_check(VyrGlobal* world, const char* text, size_t length, uint32_t flags) {
    const bool absolute = (flags & IRI_ABSOLUTE) != 0;
    Fault fault;
    bool valid;
    std::string_view s = text ? std::string_view(text, length) : std::string_view();
    if (s.size() < (absolute ? 2u : 1u)) {
        fault = {ROW_INVALID_IRI, s, 0};
        valid = false;
    } else {
        valid = absolute ? check_absolute(s, &fault) : check_arcs(s, 0, &fault);
    }
    if (valid)
        return 0;
    if (!world)
        return -1;
    char excerpt[EXCERPT_SIZE] = "";
    const bool coding = world->operation == OP_ENCODE || world->operation == OP_DECODE;
    if (coding)
        oid_iri_excerpt(fault.piece.data(), fault.piece.size(), fault.position, excerpt, sizeof excerpt);
    if (flags & IRI_KEEP_ERROR) {
        std::memcpy(kept_excerpt, excerpt, sizeof excerpt);
        world->memoryErrorCode = fault.row;
        world->errorValuePointer = coding ? kept_excerpt : nullptr;
    } else if (world->internalFlags & IF_OID_IRI_NO_EXCERPT) {
        if (world->errorHandler)
            world->errorHandler(world, fault.row, nullptr);
    } else {
        raise_error(world, fault.row, coding ? excerpt : nullptr);
    }
    return -1;
}
