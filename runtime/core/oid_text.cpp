// OBJECT IDENTIFIER and RELATIVE-OID text conversions: arcs in text to base-128 contents
// octets and back, into a caller's area or into a block of the world's memory functions.
#include "runtime/core/oid_text.h"

#include <charconv>
#include <cstring>

#include "runtime/core/memory_manager.h"
#include "runtime/core/table_access.h"

namespace {

// Row 180: "Bad OBJECT IDENTIFIER: ".
constexpr int32_t ROW_BAD_OBJECT_IDENTIFIER = 180;

constexpr int32_t RC_OK = 0;
constexpr int32_t RC_TOO_SMALL = 1;
constexpr int32_t RC_INVALID_CONTENTS = 5;
constexpr int32_t RC_BAD_ARGUMENT = 6;
constexpr int32_t RC_NO_MEMORY = 8;
constexpr int32_t RC_NOT_AN_OID = 10;
constexpr int32_t RC_NO_OUTPUT_AREA = 11;
constexpr int32_t RC_OUT_OF_RANGE = 33;

// A subidentifier is at most 11 octets (77 bits) long.
constexpr size_t SUBID_MAX_OCTETS = 11;

bool is_oid_separator(char c) { return c == ' ' || c == '.' || c == '{' || c == '}'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_reloid(int16_t mode) { return mode == RELOID_DOTTED || mode == RELOID_BRACES; }
bool is_braces(int16_t mode) { return mode == OID_BRACES || mode == RELOID_BRACES; }

// A number of up to 65 bits: `high` holds bit 64.
struct Arc65 {
    uint64_t low = 0;
    uint32_t high = 0;
};

// Reads the decimal digit run at `p` into `*value`; returns the position after the run, or
// null when the value passes 2^64 - 1.
const char* arc_from_decimal(const char* p, uint64_t* value) {
    uint64_t v = 0;
    for (; is_digit(*p); ++p) {
        unsigned digit = unsigned(*p - '0');
        if (v > (UINT64_MAX - digit) / 10)
            return nullptr;
        v = v * 10 + digit;
    }
    *value = v;
    return p;
}

// Appends the subidentifier of `n` (most significant 7-bit group first, bit 8 on every
// octet but the last; 0 is the single octet 0). Returns false when it does not fit.
bool number_to_subid(Arc65 n, unsigned char* out, size_t room, size_t* written) {
    unsigned char groups[10];
    size_t count = 0;
    do {
        groups[count++] = uint8_t(n.low & 0x7F);
        n.low = (n.low >> 7) | (uint64_t(n.high) << 57);
        n.high = 0;
    } while (n.low != 0);
    if (count > room)
        return false;
    for (size_t i = 0; i < count; ++i)
        out[i] = uint8_t(groups[count - 1 - i] | (i + 1 < count ? 0x80 : 0));
    *written = count;
    return true;
}

// The first subidentifier of an OBJECT IDENTIFIER: first * 40 + second. Returns false when
// the pair is out of range (a first arc above 2, a second arc above 39 under 0 or 1).
bool oid_first_subid_join(unsigned first, uint64_t second, Arc65* joined) {
    if (first > 2 || (first < 2 && second > 39))
        return false;
    uint64_t base = first * 40u;
    joined->low = second + base;
    joined->high = joined->low < second ? 1 : 0;
    return true;
}

// Reads one subidentifier starting at contents[*at] (at most `limit` octets from there, and
// at most 11) into a value of up to `bits` bits (64 or 72). Returns RC_OK, RC_INVALID_CONTENTS
// when it does not end, or RC_OUT_OF_RANGE when it is too long or too large.
int32_t subid_to_number(const unsigned char* contents, size_t length, size_t* at, unsigned bits, uint64_t* low,
                        uint32_t* high) {
    uint64_t l = 0;
    uint32_t h = 0;                 // bits 64-71
    size_t start = *at;
    size_t i = start;
    for (;; ++i) {
        if (i >= length)
            return RC_INVALID_CONTENTS;
        if (i - start >= SUBID_MAX_OCTETS)
            return RC_OUT_OF_RANGE;
        unsigned char octet = contents[i];
        // Shifting by 7 must not push bits beyond the width.
        uint32_t carried = uint32_t(h << 7) | uint32_t(l >> 57);
        if ((bits == 64 && (l >> 57) != 0) || (bits == 72 && (carried >> 8) != 0))
            return RC_OUT_OF_RANGE;
        h = carried & 0xFF;
        l = (l << 7) | (octet & 0x7F);
        if (!(octet & 0x80))
            break;
    }
    *at = i + 1;
    *low = l;
    if (high)
        *high = h;
    return RC_OK;
}

// Appends `value` in decimal ("0" for zero).
void number_to_decimal(uint64_t value, std::string& text) {
    char digits[24];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    text.append(digits, result.ptr);
}

// Splits the first subidentifier of an OBJECT IDENTIFIER into its two arcs. False when the
// second arc does not fit 64 bits.
bool oid_first_subid_split(uint64_t low, uint32_t high, unsigned* first, uint64_t* second) {
    if (high == 0 && low < 40) {
        *first = 0;
        *second = low;
    } else if (high == 0 && low < 80) {
        *first = 1;
        *second = low - 40;
    } else {
        // value - 80 must fit 64 bits: high may be 1 with the borrow taking it away.
        uint64_t rest = low - 80;
        uint32_t borrow = low < 80 ? 1 : 0;
        if (high - borrow != 0)
            return false;
        *first = 2;
        *second = rest;
    }
    return true;
}

// Writes `text` (and a terminating zero) into the caller's area of `size` octets. Returns
// RC_TOO_SMALL when the text and its terminator do not fit (the area then holds as much of
// the text as fits before a terminator).
int32_t put_text(const std::string& text, char* area, size_t size) {
    std::memset(area, 0, size);
    if (text.size() + 1 > size) {
        std::memcpy(area, text.data(), size - 1);
        return RC_TOO_SMALL;
    }
    std::memcpy(area, text.data(), text.size());
    return RC_OK;
}

// Runs a text-to-contents conversion: into the caller's area when there is one, else through
// the work area into a new block.
int32_t text_to_contents_entry(VyrGlobal* world, const char* text, VyrEncodedObjid* out, int16_t mode) {
    if (!world || !text || !out)
        return RC_BAD_ARGUMENT;
    world->operation = OP_ENCODE;
    if (out->value && out->length > 0)
        return oid_text_to_contents(world, text, out, mode);
    unsigned char work[OID_WORK_AREA_SIZE];
    VyrEncodedObjid area{uint16_t(sizeof work), work};
    int32_t code = oid_text_to_contents(world, text, &area, mode);
    if (code == RC_OK) {
        auto* block = static_cast<unsigned char*>(vyrGetMemory(world, size_t(area.length) + 1));
        if (block) {
            std::memcpy(block, work, area.length);
            block[area.length] = 0;
            *out = {area.length, block};
            return RC_OK;
        }
        code = RC_NO_MEMORY;
    }
    *out = {0, nullptr};
    return code;
}

// Runs a contents-to-text conversion: into the caller's area when there is one, else
// through the work area into a new block of the text and its terminator.
int32_t contents_to_text_entry(VyrGlobal* world, const VyrEncodedObjid* contents, VyrBuf* out, int16_t mode) {
    if (!world || !contents || !out)
        return RC_BAD_ARGUMENT;
    if (out->value && out->length > 0)
        return oid_contents_to_text(world, contents, out, mode);
    unsigned char work[OID_WORK_AREA_SIZE];
    VyrBuf area{int32_t(sizeof work), work};
    int32_t code = oid_contents_to_text(world, contents, &area, mode);
    if (code == RC_OK) {
        auto* block = static_cast<unsigned char*>(vyrGetMemory(world, size_t(area.length)));
        if (block) {
            std::memcpy(block, work, size_t(area.length));
            *out = {area.length, block};
            return RC_OK;
        }
        code = RC_NO_MEMORY;
    }
    *out = {0, nullptr};
    return code;
}

} // namespace

int32_t oid_text_to_contents(VyrGlobal* world, const char* text, VyrEncodedObjid* out, int16_t mode) {
    if (!world || !text || !out)
        return RC_BAD_ARGUMENT;
    if (*text == '\0')
        return RC_NOT_AN_OID;
    if (!out->value || out->length == 0)
        return RC_NO_OUTPUT_AREA;
    const size_t size = out->length;
    std::memset(out->value, 0, size);

    const bool reloid = is_reloid(mode);
    int index = reloid ? 3 : 0;     // every RELATIVE-OID arc is an ordinary arc
    unsigned first_arc = 0;
    bool zero_zero = false;         // the OBJECT IDENTIFIER began with 0.0
    size_t used = 0;
    const char* p = text;
    for (;;) {
        while (is_oid_separator(*p))
            ++p;
        if (*p == '\0')
            break;
        if (!is_digit(*p))
            return RC_NOT_AN_OID;
        if (index == 0) {
            while (*p == '0')
                ++p;
            if (is_digit(*p) && is_digit(p[1]))
                return RC_OUT_OF_RANGE;
            if (is_digit(*p)) {
                if (*p > '2')
                    return RC_OUT_OF_RANGE;
                first_arc = unsigned(*p - '0');
                ++p;
            } else {
                first_arc = 0;
            }
            ++index;
            continue;
        }
        uint64_t arc = 0;
        const char* after = arc_from_decimal(p, &arc);
        if (!after)
            return RC_OUT_OF_RANGE;
        Arc65 subid;
        if (index == 1) {
            if (!oid_first_subid_join(first_arc, arc, &subid))
                return RC_OUT_OF_RANGE;
            zero_zero = first_arc == 0 && arc == 0;
        } else {
            if (index == 2 && zero_zero && (arc < 1 || arc > 26))
                return RC_OUT_OF_RANGE;
            subid.low = arc;
        }
        size_t written = 0;
        if (!number_to_subid(subid, out->value + used, size - used, &written))
            return RC_TOO_SMALL;
        used += written;
        p = after;
        ++index;
    }
    if (!reloid && index < 2)
        return RC_NOT_AN_OID;
    out->length = uint16_t(used);
    return RC_OK;
}

int32_t oid_contents_text(const unsigned char* contents, size_t length, int16_t mode, std::string& text) {
    if (!contents || length == 0 || (contents[length - 1] & 0x80))
        return RC_INVALID_CONTENTS;
    const bool braces = is_braces(mode);
    const char separator = braces ? ' ' : '.';
    if (braces)
        text += "{ ";
    size_t at = 0;
    bool first = true;
    if (!is_reloid(mode)) {
        uint64_t low = 0;
        uint32_t high = 0;
        int32_t code = subid_to_number(contents, length, &at, 72, &low, &high);
        if (code != RC_OK)
            return code;
        unsigned first_arc = 0;
        uint64_t second = 0;
        if (!oid_first_subid_split(low, high, &first_arc, &second))
            return RC_OUT_OF_RANGE;
        text += char('0' + first_arc);
        text += separator;
        number_to_decimal(second, text);
        first = false;
    }
    while (at < length) {
        uint64_t arc = 0;
        int32_t code = subid_to_number(contents, length, &at, 64, &arc, nullptr);
        if (code != RC_OK)
            return code;
        if (!first)
            text += separator;
        number_to_decimal(arc, text);
        first = false;
    }
    if (braces)
        text += " }";
    return RC_OK;
}

int32_t oid_contents_to_text(VyrGlobal* world, const VyrEncodedObjid* contents, VyrBuf* out, int16_t mode) {
    if (!world || !contents || !out)
        return RC_BAD_ARGUMENT;
    if (!out->value || out->length < 1)
        return RC_NO_OUTPUT_AREA;
    if (!contents->value || contents->length == 0 || (contents->value[contents->length - 1] & 0x80))
        return RC_INVALID_CONTENTS;
    char* area = reinterpret_cast<char*>(out->value);
    const size_t size = size_t(out->length);
    std::memset(area, 0, size);
    std::string text;
    int32_t code = oid_contents_text(contents->value, contents->length, mode, text);
    if (code != RC_OK)
        return code;
    code = put_text(text, area, size);
    if (code != RC_OK)
        return code;
    out->length = int32_t(text.size() + 1);
    return RC_OK;
}

int32_t vyrDottedToEncodedObjid(VyrGlobal* world, const char* text, VyrEncodedObjid* out) {
    return text_to_contents_entry(world, text, out, OID_DOTTED);
}
int32_t vyrBracesToEncodedObjid(VyrGlobal* world, const char* text, VyrEncodedObjid* out) {
    return text_to_contents_entry(world, text, out, OID_BRACES);
}
int32_t vyrDottedToEncodedRelOid(VyrGlobal* world, const char* text, VyrEncodedObjid* out) {
    return text_to_contents_entry(world, text, out, RELOID_DOTTED);
}
int32_t vyrBracesToEncodedRelOid(VyrGlobal* world, const char* text, VyrEncodedObjid* out) {
    return text_to_contents_entry(world, text, out, RELOID_BRACES);
}
int32_t vyrEncodedObjidToDotted(VyrGlobal* world, const VyrEncodedObjid* contents, VyrBuf* out) {
    return contents_to_text_entry(world, contents, out, OID_DOTTED);
}
int32_t vyrEncodedObjidToBraces(VyrGlobal* world, const VyrEncodedObjid* contents, VyrBuf* out) {
    return contents_to_text_entry(world, contents, out, OID_BRACES);
}
int32_t vyrEncodedRelOidToDotted(VyrGlobal* world, const VyrEncodedObjid* contents, VyrBuf* out) {
    return contents_to_text_entry(world, contents, out, RELOID_DOTTED);
}
int32_t vyrEncodedRelOidToBraces(VyrGlobal* world, const VyrEncodedObjid* contents, VyrBuf* out) {
    return contents_to_text_entry(world, contents, out, RELOID_BRACES);
}

void oid_arc_check(VyrGlobal* world, int32_t position, uint64_t arc, uint64_t* first_arcs) {
    int64_t which = position;
    switch (position) {
    case 0:
        if (arc > 2)
            raise_through(world, ROW_BAD_OBJECT_IDENTIFIER, &which);
        *first_arcs = arc;
        return;
    case 1:
        if (*first_arcs < 2 && arc >= 40)
            raise_through(world, ROW_BAD_OBJECT_IDENTIFIER, &which);
        *first_arcs += arc;
        return;
    case 2:
        if (*first_arcs == 0 && (arc < 1 || arc > 26))
            raise_through(world, ROW_BAD_OBJECT_IDENTIFIER, &which);
        return;
    default:
        return;
    }
}
