// The text rules shared by the XML encoders and decoders: element names by type kind, the
// value-list class of a kind, control-character names, UTF-8 lead lengths and the
// well-formedness check of XML content held in ANY and open-type values.
#include "runtime/codecs/xer/xml_text.h"

#include <array>

#include "runtime/codecs/common/value_forms.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/table_access.h"

namespace {

// The value/type API option under which PDU numbers are type indexes.
constexpr uint32_t API_TYPE_INDEXES = 0x2;

// The builtin element names by type kind. The character-string kinds share the "UTF8String"
// entry, which xer_element_name replaces by the string type's own name.
constexpr const char* KIND_ELEMENT_NAMES[CT_KIND_COUNT] = {
    /*  0 */ "INTEGER", "BIT_STRING", "BIT_STRING", "BIT_STRING", "BIT_STRING",
    /*  5 */ "NULL", "ENUMERATED", "REAL", "BOOLEAN", nullptr,
    /* 10 */ "ANY", "SET", "SEQUENCE", "CHOICE", "SET_OF",
    /* 15 */ "SET_OF", "SET_OF", "SEQUENCE_OF", "SEQUENCE_OF", "SEQUENCE_OF",
    /* 20 */ "OCTET_STRING", "OCTET_STRING", "UTF8String", "UTF8String", "UTF8String",
    /* 25 */ "UTF8String", "OBJECT_IDENTIFIER", "OBJECT_IDENTIFIER", "OBJECT_IDENTIFIER", "UTCTime",
    /* 30 */ "GeneralizedTime", nullptr, nullptr, nullptr, nullptr,
    /* 35 */ nullptr, nullptr, nullptr, nullptr, nullptr,
    /* 40 */ nullptr, nullptr, nullptr, nullptr, nullptr,
    /* 45 */ nullptr, nullptr, "SET_OF", "SEQUENCE_OF", nullptr,
    /* 50 */ nullptr, "OPEN_TYPE", nullptr, "UTF8String", "UTF8String",
    /* 55 */ "INTEGER", "SEQUENCE", "SEQUENCE", "ENUMERATED", "REAL",
    /* 60 */ "REAL", nullptr, "INTEGER", "OBJECT_IDENTIFIER", nullptr,
    /* 65 */ nullptr, nullptr, nullptr, "OCTET_STRING", nullptr,
    /* 70 */ nullptr, nullptr, nullptr, nullptr, "RELATIVE_OID",
    /* 75 */ nullptr, "SET_OF", "SEQUENCE_OF", "TIME", nullptr,
    /* 80 */ nullptr, nullptr, nullptr, nullptr, nullptr,
};

// The element names of the TIME subtypes by the TIME type's datum.
const char* time_element_name(uint32_t datum) {
    switch (datum) {
    case 14: return "TIME";
    case 31: return "DATE";
    case 32: return "TIME_OF_DAY";
    case 33: return "DATE_TIME";
    case 34: return "DURATION";
    default: return nullptr;
    }
}

// The names of the control characters 0-31 (TAB, LF and CR have none).
const char* const CONTROL_NAMES[32] = {
    "nul", "soh", "stx", "etx", "eot", "enq", "ack", "bel", "bs",  nullptr, nullptr, "vt",  "ff",  nullptr, "so",  "si",
    "dle", "dc1", "dc2", "dc3", "dc4", "nak", "syn", "etb", "can", "em",    "sub",   "esc", "is4", "is3",   "is2", "is1",
};

// The type entry of an open type's value type: its first-field word as a PDU number (a type
// index under the value API's option); null when it names none.
const ct_type_entry* deferred_value_type(const VyrGlobal* world, const ct_type_entry* type) {
    const control_table* table = world->controlTable;
    if (!table)
        return nullptr;
    uint32_t n = type->first_index;
    if (world->valueApi.optionBits & API_TYPE_INDEXES)
        return n < table->type_count ? &table->type_table[n] : nullptr;
    if (n < 1 || n > table->pdu_count || !table->pdu_table || table->pdu_table[n - 1] == CT_NO_TYPE ||
        table->pdu_table[n - 1] >= table->type_count)
        return nullptr;
    return &table->type_table[table->pdu_table[n - 1]];
}

// XML character classes of xml_fragment_is_well_formed.
enum : uint8_t {
    XC_INVALID = 0, XC_ORDINARY, XC_SPACE, XC_DASH, XC_SLASH, XC_LT, XC_GT, XC_BRACKET, XC_QUESTION, XC_BANG,
    XC_CONTINUATION,
};
uint8_t xml_class(unsigned char c) {
    if (c >= 0x80)
        return c < 0xC0 ? XC_CONTINUATION : (c >= 0xFE ? XC_INVALID : XC_ORDINARY);
    switch (c) {
    case '\t': case '\n': case '\r': case ' ': return XC_SPACE;
    case '-': return XC_DASH;
    case '/': return XC_SLASH;
    case '<': return XC_LT;
    case '>': return XC_GT;
    case ']': return XC_BRACKET;
    case '?': return XC_QUESTION;
    case '!': return XC_BANG;
    default: return c < 0x20 ? XC_INVALID : XC_ORDINARY;
    }
}

bool starts_with(const unsigned char* p, const unsigned char* end, const char* text) {
    for (; *text; ++text, ++p)
        if (p >= end || *p != static_cast<unsigned char>(*text))
            return false;
    return true;
}

} // namespace

namespace {

constexpr bool same_text(const char* a, const char* b) {
    for (; *a && *a == *b; ++a, ++b) {
    }
    return *a == *b;
}

// KIND_ELEMENT_NAMES without the kinds that xer_element_name names by more than the kind: the
// string kinds named by their string type, TIME by its subtype, the open types with deferred
// decoding and the contents constraints by another type.
constexpr std::array<const char*, CT_KIND_COUNT> plain_kind_names() {
    std::array<const char*, CT_KIND_COUNT> names{};
    for (uint32_t kind = 0; kind < CT_KIND_COUNT; ++kind) {
        const char* name = KIND_ELEMENT_NAMES[kind];
        if (!name || same_text(name, "UTF8String") || kind == K_UNIVERSAL_STRING || kind == K_TIME ||
            kind == K_OPEN_TYPE_DEFERRED || kind == K_OPEN_TYPE_HANDLE || kind == K_CONTENTS_CONSTRAINED)
            continue;
        names[kind] = name;
    }
    return names;
}

} // namespace

const std::array<const char*, CT_KIND_COUNT> XER_PLAIN_KIND_NAMES = plain_kind_names();

const char* xer_type_element_name_looked_up(const VyrGlobal* world, const ct_type_entry* type) {
    if (type->name && !(type->type_flags & TF_ANONYMOUS))
        return name_prefix_skip(type->name);
    const char* held = type->name ? name_prefix_skip(type->name) : nullptr;
    if (held && *held && *held != '_')
        return held;
    return xer_element_name(world, type);
}

const char* xer_element_name(const VyrGlobal* world, const ct_type_entry* type) {
    for (int hops = 0; type && hops < 16; ++hops) {
        uint32_t kind = type->kind;
        if (kind == K_OPEN_TYPE_DEFERRED || kind == K_OPEN_TYPE_HANDLE) {
            const ct_type_entry* named = deferred_value_type(world, type);
            if (!named)
                return nullptr;
            if (named->name && !(named->type_flags & TF_ANONYMOUS))
                return name_prefix_skip(named->name);
            type = named;
            continue;
        }
        if (kind == K_CONTENTS_CONSTRAINED) {
            const control_table* table = world->controlTable;
            if (!table || !table->field_table || type->count == 0)
                return nullptr;
            uint16_t index = table->field_table[type->first_index].type_index;
            if (index >= table->type_count)
                return nullptr;
            type = &table->type_table[index];
            continue;
        }
        if (kind == K_TIME)
            return time_element_name(type->kind_datum);
        if (kind >= CT_KIND_COUNT)
            return nullptr;
        const char* name = KIND_ELEMENT_NAMES[kind];
        // The string kinds (UniversalString too, which may hold a UTF8String in 32-bit
        // characters) are named by their own string type.
        if (name && (name == KIND_ELEMENT_NAMES[K_CHAR_STRING_PADDED] || kind == K_UNIVERSAL_STRING) &&
            type->kind_datum != DATUM_UTF8)
            return type_kind_name(type);
        return name;
    }
    return nullptr;
}

int32_t xer_kind_class(uint32_t kind) {
    switch (kind) {
    case K_NULL: case K_ENUMERATED: case K_ENUMERATED_UNSIGNED: case K_BOOLEAN: case K_CHOICE:
        return 1;
    case K_INTEGER: case K_INTEGER_UNSIGNED: case K_HUGE_INTEGER:
    case K_BIT_STRING_WORD: case K_BIT_STRING_ARRAY: case K_BIT_STRING_POINTER: case K_BIT_STRING_INLINE:
    case K_REAL: case K_REAL_DECIMAL: case K_REAL_MIXED:
    case K_ANY_POINTER: case K_SET: case K_SEQUENCE:
    case K_SET_OF_INLINE: case K_SET_OF_LINKED: case K_SET_OF_POINTER:
    case K_SEQUENCE_OF_INLINE: case K_SEQUENCE_OF_LINKED: case K_SEQUENCE_OF_POINTER:
    case K_SET_OF_DLINKED: case K_SEQUENCE_OF_DLINKED: case K_SET_OF_DLINKED_HEAD: case K_SEQUENCE_OF_DLINKED_HEAD:
    case K_OCTET_STRING_POINTER: case K_OCTET_STRING_INLINE: case K_OCTET_STRING_ARRAY:
    case K_CHAR_STRING_PADDED: case K_CHAR_STRING_INLINE: case K_CHAR_STRING_NULLTERM: case K_CHAR_STRING_POINTER:
    case K_BMP_STRING: case K_UNIVERSAL_STRING:
    case K_OID_ARCS: case K_OID_LINKED: case K_OID_ARCS_POINTER: case K_OID_ENCODED: case K_RELATIVE_OID_ENCODED:
    case K_UTC_TIME: case K_GENERALIZED_TIME:
    case K_OPEN_TYPE: case K_OPEN_TYPE_DEFERRED: case K_OPEN_TYPE_HANDLE:
    case K_EMBEDDED_PDV: case K_CHARACTER_STRING: case K_CONTENTS_CONSTRAINED: case K_TIME:
        return 3;
    default:
        return 0;
    }
}

const char* xml_control_name(unsigned char octet) {
    return octet < 32 ? CONTROL_NAMES[octet] : nullptr;
}

uint32_t utf8_lead_length(unsigned char lead) {
    if (lead < 0xC0)
        return 0;
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    if (lead < 0xF8)
        return 4;
    if (lead < 0xFC)
        return 5;
    if (lead < 0xFE)
        return 6;
    return 0;
}

bool xml_fragment_is_well_formed(const unsigned char* text, size_t length, uint32_t mode) {
    const bool markup = (mode & XML_FRAGMENT_MARKUP) != 0;
    const bool exact = (mode & XML_FRAGMENT_EXACT) != 0;
    const unsigned char* p = text;
    const unsigned char* end = text + length;
    int64_t depth = 0;
    bool in_tag = false;
    bool completed = false;          // a top-level element has been closed
    // At most one of the three nested kinds of markup is open at a time; it counts as a level.
    enum { NONE, COMMENT, PI, CDATA } open = NONE;
    while (p < end) {
        unsigned char c = *p;
        uint8_t cls = xml_class(c);
        if (open == COMMENT) {
            if (starts_with(p, end, "-->")) {
                open = NONE;
                --depth;
                p += 3;
            } else if (starts_with(p, end, "--")) {
                return false;
            } else {
                ++p;
            }
            continue;
        }
        if (open == CDATA) {
            if (starts_with(p, end, "]]>")) {
                open = NONE;
                --depth;
                p += 3;
            } else {
                ++p;
            }
            continue;
        }
        if (open == PI) {
            if (starts_with(p, end, "?>")) {
                open = NONE;
                --depth;
                p += 2;
            } else {
                ++p;
            }
            continue;
        }
        switch (cls) {
        case XC_INVALID:
            return false;
        case XC_CONTINUATION:
            return false;
        case XC_SPACE:
            ++p;
            continue;
        default:
            break;
        }
        if (c >= 0xC0) {
            uint32_t n = utf8_lead_length(c);
            if (n == 0 || size_t(end - p) < n || (in_tag && !markup) || depth == 0)
                return false;
            for (uint32_t i = 1; i < n; ++i)
                if ((p[i] & 0xC0) != 0x80)
                    return false;
            p += n;
            continue;
        }
        if (c == '<') {
            if (in_tag || p + 1 >= end)
                return false;
            if (markup && starts_with(p, end, "<!--")) {
                open = COMMENT;
                ++depth;
                p += 4;
                continue;
            }
            if (markup && starts_with(p, end, "<?")) {
                open = PI;
                ++depth;
                p += 2;
                continue;
            }
            if (markup && starts_with(p, end, "<![CDATA[")) {
                open = CDATA;
                ++depth;
                p += 9;
                continue;
            }
            if (completed && depth == 0)
                return false;
            if (exact && depth == 0 && p != text)
                return false;
            if (p[1] == '/') {
                --depth;
                if (depth < 0)
                    return false;
                p += 2;
            } else {
                ++depth;
                ++p;
            }
            in_tag = true;
            continue;
        }
        if (c == '/' && in_tag && p + 1 < end && p[1] == '>') {
            // An empty element: its start tag also ends it.
            --depth;
            in_tag = false;
            p += 2;
            if (depth == 0) {
                completed = true;
                if (exact && p != end)
                    return false;
            }
            continue;
        }
        if (c == '>') {
            if (in_tag) {
                in_tag = false;
                ++p;
                if (depth == 0) {
                    completed = true;
                    if (exact && p != end)
                        return false;
                }
                continue;
            }
            if (markup && depth > 0) {
                ++p;
                continue;
            }
            return false;
        }
        // Ordinary text: inside a tag or an element it is content; outside every element it
        // makes the text no fragment.
        if (!in_tag && depth == 0)
            return false;
        ++p;
    }
    return !in_tag && depth == 0 && open == NONE;
}
