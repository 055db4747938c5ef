// One arc of an OBJECT IDENTIFIER or RELATIVE-OID in XER content: the three forms of an arc,
// the names that X.660 gives the top arcs, and the range of the first three arcs.
#include "runtime/constraints/xer_oid_arcs.h"

#include <cstring>
#include <string>

#include "runtime/core/table_access.h"

namespace {

constexpr int32_t ROW_TOO_LONG = 11;
constexpr int32_t ROW_EXPECTING = 160;
constexpr int32_t ROW_CXER = 173;
constexpr int32_t ROW_BAD_OID = 180;
constexpr size_t NAME_LIMIT = 255;
constexpr uint64_t TENTH_OF_MAX = 1844674407370955161u;

// A name that an arc may be written with, and its value.
struct arc_name {
    const char* name;
    uint32_t value;
};
// Names of the first arc (context 0), the second arc under 0 (context 1) and under 1 (2).
const arc_name first_arc_names[] = {
    {"itu-t", 0}, {"iso", 1}, {"joint-iso-itu-t", 2}, {"ccitt", 0}, {"joint-iso-ccitt", 2},
};
const arc_name itu_t_arc_names[] = {
    {"recommendation", 0}, {"question", 1}, {"administration", 2}, {"network-operator", 3},
    {"identified-organization", 4}, {"data", 9},
};
const arc_name iso_arc_names[] = {
    {"standard", 0}, {"registration-authority", 1}, {"member-body", 2}, {"identified-organization", 3},
};

// The ASCII classes that arcs are read by.
bool is_digit(uint8_t c) { return c >= '0' && c <= '9'; }
bool is_lower(uint8_t c) { return c >= 'a' && c <= 'z'; }
bool is_upper(uint8_t c) { return c >= 'A' && c <= 'Z'; }

// Moves the reader to the next character of the content.
void advance(xer_reader* reader) { reader->read_tag(reader, 1); }

// The XML element name of the type being decoded: its reference name, or the built-in name.
const char* element_name(const ct_type_entry* type) {
    if (type && type->name)
        return name_prefix_skip(type->name);
    return type && type->kind == K_RELATIVE_OID_ENCODED ? "RELATIVE_OID" : "OBJECT_IDENTIFIER";
}

// Row 160 with the element name of the type being decoded; row 180 with the arc that broke its limit.
void expecting(xer_decode_context* context) {
    raise_through(context->reader->world, ROW_EXPECTING, element_name(context->type));
}

void bad_oid(VyrGlobal* world, int64_t which) { raise_through(world, ROW_BAD_OID, &which); }

// Looks `name` up in a list; true with its value when it is there.
template <size_t N>
bool find_name(const arc_name (&names)[N], const std::string& name, uint64_t* value) {
    for (const arc_name& entry : names)
        if (name == entry.name) {
            *value = entry.value;
            return true;
        }
    return false;
}

// Reads "(number)" after a name; the reader stands on "(". False after a finding.
bool read_name_number(xer_decode_context* context, uint64_t* arc) {
    xer_reader* reader = context->reader;
    advance(reader);
    if (reader->ended || !is_digit(reader->current)) {
        expecting(context);
        return false;
    }
    *arc = xer_read_oid_arc(reader);
    if (reader->ended)
        return true;
    if (reader->current != ')') {
        expecting(context);
        return false;
    }
    advance(reader);
    return true;
}

// Reads an arc that starts with a lower-case letter. False when no arc came of it (after a
// finding).
bool read_named_arc(xer_decode_context* context, int32_t k, uint64_t* arc) {
    xer_reader* reader = context->reader;
    VyrGlobal* world = reader->world;
    if (world->encodingRules == VYR_CXER)
        raise_through(world, ROW_CXER, "number form of OBJECT IDENTIFIER should have been used");
    if (k >= OID_ARC_OTHER) {
        while (!reader->ended && (is_lower(reader->current) || is_upper(reader->current) ||
                                  is_digit(reader->current) || reader->current == '-'))
            advance(reader);
        if (reader->ended || reader->current != '(') {
            expecting(context);
            return false;
        }
        return read_name_number(context, arc);
    }
    std::string name;
    while (!reader->ended && (is_lower(reader->current) || reader->current == '-')) {
        if (name.size() < NAME_LIMIT)
            name.push_back(char(reader->current));
        advance(reader);
    }
    if (!reader->ended && reader->current == '(')
        return read_name_number(context, arc);
    bool found = false;
    switch (k) {
    case OID_ARC_FIRST:
        if (!find_name(first_arc_names, name, arc)) {
            bad_oid(world, 0);
            return false;
        }
        return true;
    case OID_ARC_UNDER_ITU_T:
        found = find_name(itu_t_arc_names, name, arc);
        break;
    case OID_ARC_UNDER_ISO:
        found = find_name(iso_arc_names, name, arc);
        break;
    default:
        found = name.size() == 1;
        if (found)
            *arc = uint64_t(name[0] - 'a' + 1);
        break;
    }
    if (!found)
        expecting(context);
    return found;
}

} // namespace

uint64_t xer_read_oid_arc(xer_reader* reader) {
    uint64_t v = 0;
    bool overflow = false;
    do {
        uint64_t d = uint64_t(reader->current - '0');
        if (!overflow && (v > TENTH_OF_MAX || (v == TENTH_OF_MAX && d > 5))) {
            uint64_t limit = TENTH_OF_MAX;
            raise_through(reader->world, ROW_TOO_LONG, &limit);
            overflow = true;
            v = UINT64_MAX;
        }
        if (!overflow)
            v = v * 10 + d;
        advance(reader);
    } while (!reader->ended && is_digit(reader->current));
    return v;
}

uint64_t xer_decode_oid(xer_decode_context* context, int32_t k) {
    xer_reader* reader = context->reader;
    VyrGlobal* world = reader->world;
    if (reader->ended) {
        expecting(context);
        return 0;
    }
    uint64_t arc = 0;
    if (is_digit(reader->current)) {
        arc = xer_read_oid_arc(reader);
    } else if (is_lower(reader->current)) {
        if (!read_named_arc(context, k, &arc))
            return 0;
    } else {
        expecting(context);
        return 0;
    }
    switch (k) {
    case OID_ARC_FIRST:
        if (arc > 2)
            bad_oid(world, 0);
        break;
    case OID_ARC_UNDER_ITU_T:
    case OID_ARC_UNDER_ISO:
        if (arc > 39)
            bad_oid(world, 1);
        break;
    case OID_ARC_RECOMMENDATION:
        if (arc < 1 || arc > 26)
            bad_oid(world, 2);
        break;
    default:
        break;
    }
    return arc;
}
