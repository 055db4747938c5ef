// Readers and writers of the in-memory value forms: every width and offset comes from the
// value's type entry, every pointer cell is a machine pointer.
#include "runtime/values/value_representation.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// The API code of a whole number that its integer field cannot hold.
constexpr int32_t FIELD_OUT_OF_RANGE = 50;

// Writes the low `width` bytes of `value` (machine order).
void store_width(void* destination, uint64_t value, uint32_t width) {
    switch (width) {
    case 1: { uint8_t v = uint8_t(value); std::memcpy(destination, &v, 1); break; }
    case 2: { uint16_t v = uint16_t(value); std::memcpy(destination, &v, 2); break; }
    case 4: { uint32_t v = uint32_t(value); std::memcpy(destination, &v, 4); break; }
    case 8: std::memcpy(destination, &value, 8); break;
    default: break;
    }
}

// The limits of a signed field of `width` bytes.
void signed_limits(uint32_t width, int64_t* low, int64_t* high) {
    if (width >= 8) {
        *low = std::numeric_limits<int64_t>::min();
        *high = std::numeric_limits<int64_t>::max();
    } else {
        *high = (int64_t(1) << (8 * width - 1)) - 1;
        *low = -*high - 1;
    }
}

// Clamps a signed value to the width; true when it had to.
bool clamp_signed(int64_t* value, uint32_t width) {
    int64_t low, high;
    signed_limits(width, &low, &high);
    if (*value < low) {
        *value = low;
        return true;
    }
    if (*value > high) {
        *value = high;
        return true;
    }
    return false;
}

// Clamps an unsigned value to the width; true when it had to.
bool clamp_unsigned(uint64_t* value, uint32_t width) {
    uint64_t high = width >= 8 ? std::numeric_limits<uint64_t>::max() : (uint64_t(1) << (8 * width)) - 1;
    if (*value > high) {
        *value = high;
        return true;
    }
    return false;
}

// The integer field widths the stores take.
bool valid_width(uint32_t width) {
    return width == 1 || width == 2 || width == 4 || width == 8;
}

// The octets at an address inside a value.
const unsigned char* bytes(const void* p) { return static_cast<const unsigned char*>(p); }

// The element type of a list kind, or the type of a field entry.
const ct_type_entry* type_at(const control_table* table, uint32_t index) {
    if (!table || !table->type_table || index >= table->type_count)
        return nullptr;
    return &table->type_table[index];
}

// The room for inline data after the data offset of a form of `c_size` bytes.
uint64_t inline_room(const ct_type_entry* type) {
    return type->c_size > type->optional_count ? uint64_t(type->c_size - type->optional_count) : 0;
}

// A NUL-terminated text of at most `room` octets (the whole text when room is 0).
uint64_t text_length(const unsigned char* text, uint64_t room) {
    const char* t = reinterpret_cast<const char*>(text);
    return room ? strnlen(t, size_t(room)) : std::strlen(t);
}

// The segment-list kinds: one row each, in kind order.
constexpr segment_kind_row SEGMENT_KINDS[] = {
    //  kind  doubly  pointer  NUL
    {27, false, false, false},  // OBJECT IDENTIFIER, one arc per node
    {31, false, true, false},   // OCTET STRING
    {32, false, false, false},  // OCTET STRING
    {33, false, true, false},   // BIT STRING
    {34, false, false, false},  // BIT STRING
    {35, false, false, false},  // character string
    {36, false, false, true},   // character string
    {37, false, true, false},   // character string
    {38, true, true, false},    // OCTET STRING
    {39, true, false, false},   // OCTET STRING
    {40, true, true, false},    // BIT STRING
    {41, true, false, false},   // BIT STRING
    {42, true, false, false},   // character string
    {43, true, false, true},    // character string
    {44, true, true, false},    // character string
    {45, false, true, false},   // ANY
    {46, true, true, false},    // ANY
};

} // namespace

// ---- Pointer flag and leading integer --------------------------------------------------------

const unsigned char* value_form(const ct_type_entry* type, const void* slot) {
    if (!slot)
        return nullptr;
    if (type->type_flags & TF_POINTER)
        return static_cast<const unsigned char*>(load_pointer(slot));
    return bytes(slot);
}

unsigned char* value_form(const ct_type_entry* type, void* slot) {
    return const_cast<unsigned char*>(value_form(type, static_cast<const void*>(slot)));
}

const void* stored_value_slot(const ct_type_entry* type, const void* stored, const void** cell) {
    if (!stored || !type)
        return stored;
    list_form list = list_form_of(type->kind);
    bool linked = list == list_form::linked || list == list_form::doubly_linked || segment_kind(type->kind);
    bool held = (type->type_flags & TF_POINTER) && type->kind != K_OPEN_TYPE_DEFERRED &&
                type->kind != K_OPEN_TYPE_HANDLE;
    if (!held && !linked)
        return stored;
    *cell = stored;
    return cell;
}

uint32_t read_length_field(const ct_type_entry* type, const void* form) {
    return uint32_t(get_uint_sized(form, type->aux_word == 2 ? 2 : 4));
}

bool write_length_field(const ct_type_entry* type, void* form, uint32_t length) {
    if (type->aux_word == 2) {
        if (length > 0xFFFF)
            return false;
        uint16_t v = uint16_t(length);
        std::memcpy(form, &v, sizeof v);
        return true;
    }
    if (type->aux_word == 4) {
        std::memcpy(form, &length, sizeof length);
        return true;
    }
    return false;
}

// ---- Structures --------------------------------------------------------------------------------

bool kind_is_structure(uint32_t kind) {
    return kind == K_SET || kind == K_SEQUENCE || kind == K_CLASS || kind == K_EMBEDDED_PDV ||
           kind == K_CHARACTER_STRING;
}

bool presence_bit_is_set(const ct_type_entry* type, const void* record, uint32_t bit) {
    uint32_t width = type->aux_word;
    if (width == 0 || bit >= 8 * width)
        return false;
    return test_bit_sized(record, bit, width) != 0;
}

void write_presence_bit(const ct_type_entry* type, void* record, uint32_t bit, bool present) {
    uint32_t width = type->aux_word;
    if (width == 0 || bit >= 8 * width)
        return;
    if (present)
        set_bit_sized(record, bit, width);
    else
        clear_bit_sized(record, bit, width);
}

component_presence structure_component_presence(const control_table* table, const ct_type_entry* type,
                                                const void* record, uint32_t i) {
    const ct_field_entry& field = table->field_table[type->first_index + i];
    if (field_is_removed(field.field_flags))
        return component_presence::removed;
    if (!record)
        return component_presence::absent;
    if (!field_presence_varies(field.field_flags))
        return component_presence::present;
    if (field.presence_bit != -1)
        return presence_bit_is_set(type, record, uint32_t(field.presence_bit)) ? component_presence::present
                                                                               : component_presence::absent;
    const ct_type_entry* ftype = type_at(table, field.type_index);
    if (ftype && (ftype->type_flags & TF_POINTER) && !load_pointer(bytes(record) + field.offset))
        return component_presence::absent;
    return component_presence::unless_unset;
}

bool relay_placeholder(const control_table* table, const ct_type_entry* type, uint32_t i) {
    if (!table || !(table->flags & CT_FIELD_PRINT_DATA) || !(type->type_flags & (TF_LOWER_LIMIT | TF_EXTENSIBLE)) ||
        type->count == 0 || i + 1 != type->count)
        return false;
    const ct_field_entry& field = table->field_table[type->first_index + i];
    if ((field.field_flags & FF_NAME_FIRST) && table->aux_table) {
        const char* name = reinterpret_cast<const char*>(table->aux_table[field.aux_index]);
        return name && (std::strcmp(name, "vyrUnknownExt") == 0 || std::strcmp(name, "vyrUnknownAlt") == 0);
    }
    if (type->kind == K_CHOICE || !(field.field_flags & FF_OPTIONAL) || field.type_index >= table->type_count)
        return false;
    const ct_type_entry& holder = table->type_table[field.type_index];
    if (holder.kind != K_SEQUENCE || holder.count != 2)
        return false;
    const ct_field_entry& mask = table->field_table[holder.first_index];
    return mask.type_index < table->type_count &&
           table->type_table[mask.type_index].kind == K_BIT_STRING_POINTER;
}

// ---- CHOICE ------------------------------------------------------------------------------------

int64_t choice_selector(const ct_type_entry* type, const void* form) {
    return get_int_sized(form, type->aux_word);
}

const ct_field_entry* choice_alternative(const control_table* table, const ct_type_entry* type, const void* form) {
    if (!form)
        return nullptr;
    int64_t selector = choice_selector(type, form);
    if (selector < 1 || uint64_t(selector) > type->count)
        return nullptr;
    return &table->field_table[type->first_index + uint32_t(selector) - 1];
}

bool write_choice_selector(const ct_type_entry* type, void* form, uint32_t selector) {
    switch (type->aux_word) {
    case 1:
        if (selector > 0x7F)
            return false;
        *static_cast<uint8_t*>(form) = uint8_t(selector);
        return true;
    case 2: {
        if (selector > 0x7FFF)
            return false;
        uint16_t v = uint16_t(selector);
        std::memcpy(form, &v, sizeof v);
        return true;
    }
    case 4:
        if (selector > 0x7FFFFFFF)
            return false;
        std::memcpy(form, &selector, sizeof selector);
        return true;
    case 8: {
        uint64_t v = selector;
        std::memcpy(form, &v, sizeof v);
        return true;
    }
    default:
        return false;
    }
}

// ---- Lists ---------------------------------------------------------------------------------------

list_form list_form_of(uint32_t kind) {
    switch (kind) {
    case K_SET_OF_INLINE: case K_SEQUENCE_OF_INLINE:
        return list_form::inline_array;
    case K_SET_OF_POINTER: case K_SEQUENCE_OF_POINTER:
        return list_form::pointer_array;
    case K_SET_OF_LINKED: case K_SEQUENCE_OF_LINKED:
        return list_form::linked;
    case K_SET_OF_DLINKED: case K_SEQUENCE_OF_DLINKED:
        return list_form::doubly_linked;
    case K_SET_OF_DLINKED_HEAD: case K_SEQUENCE_OF_DLINKED_HEAD:
        return list_form::linked_with_header;
    default:
        return list_form::none;
    }
}

void* list_first_node(const ct_type_entry* type, const void* form) {
    if (!form)
        return nullptr;
    list_form f = list_form_of(type->kind);
    if (f != list_form::linked && f != list_form::doubly_linked && f != list_form::linked_with_header)
        return nullptr;
    // The header's first member and the plain forms' slot are both the first-node pointer.
    return load_pointer(form);
}

void* list_node_next(const void* node) {
    return load_pointer(node);
}

void* list_node_previous(const void* node) {
    return load_pointer(bytes(node) + offsetof(VyrDListNode, prev));
}

size_t list_node_size(const ct_type_entry* type) {
    return size_t(type->optional_count) + type->count;
}

uint64_t list_element_count(const ct_type_entry* type, const void* form) {
    if (!form)
        return 0;
    switch (list_form_of(type->kind)) {
    case list_form::inline_array:
    case list_form::pointer_array:
        return get_uint_sized(form, type->aux_word);
    case list_form::linked_with_header: {
        int32_t count;
        std::memcpy(&count, bytes(form) + offsetof(VyrListHeader, count), sizeof count);
        return count > 0 ? uint64_t(count) : 0;
    }
    case list_form::linked:
    case list_form::doubly_linked: {
        uint64_t n = 0;
        for (void* node = load_pointer(form); node; node = list_node_next(node))
            ++n;
        return n;
    }
    case list_form::none:
        break;
    }
    return 0;
}

void* list_element(const ct_type_entry* type, const void* form, uint64_t i) {
    if (!form)
        return nullptr;
    list_form f = list_form_of(type->kind);
    if (f == list_form::inline_array || f == list_form::pointer_array) {
        if (i >= get_uint_sized(form, type->aux_word))
            return nullptr;
        if (f == list_form::inline_array) {
            // The inline array never reaches past the record (whatever its count field says).
            if (type->count == 0 || i >= inline_room(type) / type->count)
                return nullptr;
            return const_cast<unsigned char*>(bytes(form)) + type->optional_count + i * type->count;
        }
        auto* array = static_cast<unsigned char*>(load_pointer(bytes(form) + type->optional_count));
        return array ? array + i * type->count : nullptr;
    }
    if (f == list_form::linked_with_header && i >= list_element_count(type, form))
        return nullptr;
    auto* node = static_cast<unsigned char*>(list_first_node(type, form));
    for (; node && i > 0; --i)
        node = static_cast<unsigned char*>(list_node_next(node));
    return node ? node + type->optional_count : nullptr;
}

// ---- Segment lists -------------------------------------------------------------------------------

const segment_kind_row* segment_kind(uint32_t kind) {
    for (const segment_kind_row& row : SEGMENT_KINDS)
        if (row.kind == kind)
            return &row;
    return nullptr;
}

uint64_t segment_piece_length(const ct_type_entry* type, const void* node) {
    const segment_kind_row* row = segment_kind(type->kind);
    if (!row || !node || type->kind == K_OID_LINKED)
        return 0;
    if (row->nul_terminated)
        return std::strlen(reinterpret_cast<const char*>(bytes(node) + type->optional_count));
    return read_length_field(type, bytes(node) + list_link_size(nullptr, type));
}

const unsigned char* segment_piece_data(const ct_type_entry* type, const void* node) {
    const segment_kind_row* row = segment_kind(type->kind);
    if (!row || !node)
        return nullptr;
    const unsigned char* at = bytes(node) + type->optional_count;
    return row->data_by_pointer ? static_cast<const unsigned char*>(load_pointer(at)) : at;
}

uint64_t segment_value_length(const ct_type_entry* type, const void* form) {
    if (!form || !segment_kind(type->kind))
        return 0;
    uint64_t total = 0;
    for (void* node = load_pointer(form); node; node = list_node_next(node))
        total += type->kind == K_OID_LINKED ? 1 : segment_piece_length(type, node);
    return total;
}

// ---- Strings and other octet forms -----------------------------------------------------------

bool read_value_contents(const ct_type_entry* type, const void* form, value_contents* out) {
    if (!form || !out)
        return false;
    const unsigned char* v = bytes(form);
    const unsigned char* at = v + type->optional_count;
    switch (type->kind) {
    case K_BIT_STRING_WORD: case K_BIT_STRING_ARRAY:
        *out = {8ull * type->c_size, v};
        return true;
    case K_BIT_STRING_POINTER:
    case K_ANY_POINTER:
    case K_OCTET_STRING_POINTER:
    case K_CHAR_STRING_POINTER:
    case K_BMP_STRING:
    case K_UNIVERSAL_STRING: case K_HUGE_INTEGER:
        *out = {read_length_field(type, v), static_cast<const unsigned char*>(load_pointer(at))};
        return true;
    case K_BIT_STRING_INLINE: {
        uint64_t bits = read_length_field(type, v);
        if ((bits + 7) / 8 > inline_room(type))
            return false;
        *out = {bits, at};
        return true;
    }
    case K_ANY_INLINE: case K_OCTET_STRING_INLINE: case K_CHAR_STRING_INLINE: {
        uint64_t n = read_length_field(type, v);
        if (n > inline_room(type))
            return false;
        *out = {n, at};
        return true;
    }
    case K_CHAR_STRING_PADDED: case K_OCTET_STRING_ARRAY:
        *out = {type->upper_bound, v};
        return true;
    case K_CHAR_STRING_NULLTERM: {
        // The text runs to its terminator within its storage: a pointer-held text's block is
        // exactly the text, whatever SIZE bound the type has (the bound counts characters, a
        // UTF8String stores up to four octets each); an inline text has the room of its slot,
        // which is at least the bound with its NUL.
        uint64_t room = 0;
        if (!(type->type_flags & TF_POINTER))
            room = type->upper_bound != 0xFFFFFFFFu ? std::max<uint64_t>(type->c_size, type->upper_bound)
                                                    : type->c_size;
        *out = {text_length(v, room), v};
        return true;
    }
    case K_REAL_DECIMAL: case K_TIME:
        // Held through a pointer the block is exactly the text; inline the record bounds it.
        *out = {text_length(v, (type->type_flags & TF_POINTER) ? 0 : type->c_size), v};
        return true;
    case K_OID_ENCODED: case K_RELATIVE_OID_ENCODED: {
        uint64_t n = read_length_field(type, v);
        if (encoded_oid_is_inline(type)) {
            if (n > type->upper_bound || n > inline_room(type))
                return false;
            *out = {n, at};
        } else {
            *out = {n, static_cast<const unsigned char*>(load_pointer(at))};
        }
        return true;
    }
    default:
        return false;
    }
}

// ---- OBJECT IDENTIFIER arc forms -------------------------------------------------------------

namespace {
// The distance between two arcs of kinds 26 and 28: the element size, else the arc width.
uint32_t arc_stride(const ct_type_entry* type) {
    return type->count ? type->count : type->aux_word;
}
} // namespace

uint64_t oid_arc_count(const ct_type_entry* type, const void* form) {
    if (!form)
        return 0;
    switch (type->kind) {
    case K_OID_ARCS: case K_OID_ARCS_POINTER:
        return get_uint_sized(form, 2);
    case K_OID_LINKED: {
        uint64_t n = 0;
        for (void* node = load_pointer(form); node; node = list_node_next(node))
            ++n;
        return n;
    }
    default:
        return 0;
    }
}

bool oid_arc(const ct_type_entry* type, const void* form, uint64_t i, uint64_t* arc) {
    if (!form || i >= oid_arc_count(type, form))
        return false;
    const unsigned char* at = nullptr;
    if (type->kind == K_OID_ARCS) {
        uint64_t offset = i * arc_stride(type);
        if (offset + type->aux_word > inline_room(type))
            return false;
        at = bytes(form) + type->optional_count + offset;
    } else if (type->kind == K_OID_ARCS_POINTER) {
        const unsigned char* array = static_cast<const unsigned char*>(load_pointer(bytes(form) + type->optional_count));
        if (!array)
            return false;
        at = array + i * arc_stride(type);
    } else {
        const unsigned char* node = static_cast<const unsigned char*>(load_pointer(form));
        for (; i > 0; --i)
            node = static_cast<const unsigned char*>(list_node_next(node));
        at = node + type->optional_count;
    }
    *arc = get_uint_sized(at, type->aux_word);
    return true;
}

// ---- Open types and contained values ---------------------------------------------------------

open_type_layout open_type_layout_of(const ct_type_entry* type) {
    if (type->kind == K_OPEN_TYPE && type->count != 0)
        return {type->count & 0xFF, (type->count >> 8) & 0xFF, (type->count >> 16) & 0xFF, 0, 0};
    // After the decoded-value pointer: the user field for kinds 51 and 64; the byte offset, a
    // short and then the user field for kind 65.
    bool handle = type->kind == K_OPEN_TYPE_HANDLE;
    uint32_t user = uint32_t(handle ? offsetof(VyrObjectHandleOpenType, user) : offsetof(VyrOpenTypeWithUser, user));
    uint32_t byte_offset = handle ? uint32_t(offsetof(VyrObjectHandleOpenType, byteOffset)) : 0;
    return {uint32_t(sizeof(int32_t)), uint32_t(offsetof(VyrOpenType, encoded)),
            uint32_t(offsetof(VyrOpenType, decoded)), user, byte_offset};
}

bool read_open_type(const ct_type_entry* type, const void* form, open_type_parts* out) {
    if (!form || !out)
        return false;
    if (type->kind != K_OPEN_TYPE && type->kind != K_OPEN_TYPE_DEFERRED && type->kind != K_OPEN_TYPE_HANDLE)
        return false;
    open_type_layout layout = open_type_layout_of(type);
    const unsigned char* v = bytes(form);
    out->pdu = layout.pdu_width ? get_int_sized(v, layout.pdu_width) : 0;
    std::memcpy(&out->length, v + layout.encoding_at + offsetof(VyrBuf, length), sizeof out->length);
    out->encoding = static_cast<const unsigned char*>(load_pointer(v + layout.encoding_at + offsetof(VyrBuf, value)));
    out->decoded = load_pointer(v + layout.decoded_at);
    return true;
}

const ct_field_entry* contained_encoded_field(const control_table* table, const ct_type_entry* type) {
    if (type->kind != K_CONTENTS_CONSTRAINED || !table->field_table)
        return nullptr;
    return &table->field_table[type->first_index];
}

const ct_field_entry* contained_decoded_field(const control_table* table, const ct_type_entry* type) {
    if (type->kind != K_CONTENTS_CONSTRAINED || type->count != 2 || !table->field_table)
        return nullptr;
    return &table->field_table[type->first_index + 1];
}

void* contained_decoded_value(const control_table* table, const ct_type_entry* type, const void* form) {
    const ct_field_entry* field = contained_decoded_field(table, type);
    if (!field || !form)
        return nullptr;
    return load_pointer(bytes(form) + field->offset);
}

// ---- REAL and time -------------------------------------------------------------------------------

real_contents read_real(const ct_type_entry* type, const void* form) {
    real_contents r{real_form::none, 0.0, nullptr};
    if (!form)
        return r;
    const unsigned char* v = bytes(form);
    switch (type->kind) {
    case K_REAL:
        if (type->c_size == sizeof(double)) {
            std::memcpy(&r.number, v, sizeof r.number);
            r.form = real_form::binary;
        } else if (type->c_size == sizeof(float)) {
            float f;
            std::memcpy(&f, v, sizeof f);
            r.number = f;
            r.form = real_form::binary;
        }
        return r;
    case K_REAL_DECIMAL:
        r.text = reinterpret_cast<const char*>(v);
        r.form = real_form::text;
        return r;
    case K_REAL_MIXED: {
        int64_t selector = get_int_sized(v, type->aux_word);
        const unsigned char* at = v + type->optional_count;
        if (selector == 0) {
            std::memcpy(&r.number, at, sizeof r.number);
            r.form = real_form::binary;
        } else if (selector == 1) {
            r.text = static_cast<const char*>(load_pointer(at));
            if (r.text)
                r.form = real_form::text;
        }
        return r;
    }
    default:
        return r;
    }
}

time_zone_form time_zone_of(const ct_type_entry* type, const VyrTimeRecord* record) {
    if (record->utc)
        return time_zone_form::utc;
    if (record->offset != 0)
        return time_zone_form::offset;
    return type->kind == K_UTC_TIME ? time_zone_form::utc : time_zone_form::local;
}

// ---- Components ---------------------------------------------------------------------------------

component_ref component_at(const control_table* table, const ct_type_entry* type, void* slot, uint64_t i) {
    component_ref r{COMPONENT_OK, nullptr, nullptr, false};
    uint32_t kind = type->kind;
    bool structure = kind_is_structure(kind);
    list_form list = list_form_of(kind);
    if (!structure && kind != K_CHOICE && list == list_form::none) {
        r.code = COMPONENT_NO_COMPONENTS;
        return r;
    }
    unsigned char* form = value_form(type, slot);
    if (!form) {
        r.code = COMPONENT_NULL_VALUE;
        return r;
    }
    if (structure) {
        if (i >= type->count) {
            r.code = COMPONENT_NOT_THERE;
            return r;
        }
        const ct_field_entry& field = table->field_table[type->first_index + i];
        r.type = type_at(table, field.type_index);
        switch (structure_component_presence(table, type, form, uint32_t(i))) {
        case component_presence::removed:
            r.code = COMPONENT_NOT_THERE;
            return r;
        case component_presence::absent:
            return r;
        case component_presence::unless_unset:
            r.unless_unset = true;
            break;
        case component_presence::present:
            // A mandatory component still reads as absent while it holds the unset-value marker.
            r.unless_unset = !field_presence_varies(field.field_flags);
            break;
        }
        r.address = form + field.offset;
        return r;
    }
    if (kind == K_CHOICE) {
        const ct_field_entry* field = choice_alternative(table, type, form);
        if (!field || uint64_t(field - &table->field_table[type->first_index]) != i ||
            field_is_removed(field->field_flags)) {
            r.code = COMPONENT_NOT_THERE;
            return r;
        }
        r.type = type_at(table, field->type_index);
        r.address = form + type->optional_count;
        return r;
    }
    r.type = type_at(table, type->first_index);
    r.address = list_element(type, form, i);
    if (!r.address)
        r.code = COMPONENT_NOT_THERE;
    return r;
}

// Stores a signed value, clamped to the width: 0, or 50 when it was clamped.
int32_t vn_store_signed(VyrGlobal*, void* destination, uint32_t width, int64_t value) {
    if (!valid_width(width) || !destination)
        return FIELD_OUT_OF_RANGE;
    bool clamped = clamp_signed(&value, width);
    store_width(destination, uint64_t(value), width);
    return clamped ? FIELD_OUT_OF_RANGE : 0;
}

// Stores an unsigned value, clamped to the width: 0, or 50 when it was clamped.
int32_t vn_store_unsigned_checked(VyrGlobal*, void* destination, uint32_t width, uint64_t value) {
    if (!valid_width(width) || !destination)
        return FIELD_OUT_OF_RANGE;
    bool clamped = clamp_unsigned(&value, width);
    store_width(destination, value, width);
    return clamped ? FIELD_OUT_OF_RANGE : 0;
}

// As vn_store_signed, without a result.
void vn_store_signed_clamped(void* destination, int64_t value, uint32_t width) {
    if (!valid_width(width) || !destination)
        return;
    clamp_signed(&value, width);
    store_width(destination, uint64_t(value), width);
}

// As vn_store_unsigned_checked, without a result.
void vn_store_unsigned_clamped(void* destination, uint64_t value, uint32_t width) {
    if (!valid_width(width) || !destination)
        return;
    clamp_unsigned(&value, width);
    store_width(destination, value, width);
}
