// Value encoding for the control table: the compiler builds every value that the table
// refers to (DEFAULT values, values of value references, constraint values, named items,
// information objects) in its own heap, laid out exactly as the run-time holds a value of
// its type. The layout of each kind follows the generated model's C layout figures: the
// C size, the width of a length, count or selector field (`int_size`, the type entry's
// aux_word), the offset of the data behind it (`data_offset`, optional_count) and the
// element stride of a list (`count`).
#include "compiler/outputs/ctable_values_internal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/directive_bits.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/real_value.h"
#include "compiler/ast/string_pieces.h"
#include "compiler/ast/target_sizes.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_queries.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/generated_model_allocators.h"
#include "compiler/check/range_lists.h"
#include "compiler/codegen/generated_values.h"
#include "compiler/codegen/object_set_checks.h"

namespace {

// Values nest (a SEQUENCE holding a SEQUENCE ...); deeper nesting than this is cut, so that
// a value that reaches itself cannot exhaust the stack.
constexpr int MAX_NESTING = 2000;
int nesting = 0;

struct nesting_guard {
    bool ok;
    nesting_guard() : ok(nesting < MAX_NESTING) { ++nesting; }
    ~nesting_guard() { --nesting; }
};

constexpr uint32_t POINTER = uint32_t(sizeof(void*));

uint32_t length_of(const gen_value* value) {
    return uint32_t(reinterpret_cast<uintptr_t>(value->datum));
}

// The outer blocks of a value of this type: one cell for a pointer-held type, one for a
// linked form, two for both; none for the DeferDecoding and OBJHANDLE open types, whose
// record is the value itself.
int cells_of(const gen_type* type) {
    if (type->kind == GK_OPEN_TYPE_DEFER || type->kind == GK_OPEN_TYPE_OBJHANDLE) return 0;
    return (value_pointer_held(type) ? 1 : 0) + (value_kind_linked(type->kind) ? 1 : 0);
}

// The text of a character-string or time value (UTF-8), "" when none.
const char* text_of(const gen_value* value) {
    const char* text = static_cast<const char*>(value->datum);
    return text != nullptr ? text : "";
}

// The hexadecimal digits of a bit or octet string value (the value builder's buffer:
// a 32-bit digit count, then the digits).
struct hex_text {
    int32_t digits;
    char text[1];
};
int hex_digit(char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : 0;
}
// The octets of the value's hexadecimal text, at most `limit` of them.
std::vector<uint8_t> octets_of(const gen_value* value, uint32_t limit) {
    std::vector<uint8_t> octets;
    const hex_text* hex = static_cast<const hex_text*>(value->data);
    if (hex == nullptr || hex->digits <= 0) return octets;
    uint32_t count = std::min<uint32_t>(uint32_t(hex->digits + 1) / 2, limit);
    octets.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        int high = hex_digit(hex->text[2 * i]);
        int low = int32_t(2 * i + 1) < hex->digits ? hex_digit(hex->text[2 * i + 1]) : 0;
        octets[i] = uint8_t(high << 4 | low);
    }
    return octets;
}

uint8_t* new_block(uint32_t size) {
    return static_cast<uint8_t*>(getmem(size == 0 ? 1 : size));
}

// A new block holding the bytes, null for none.
uint8_t* block_of(const void* bytes, uint32_t size) {
    if (size == 0) return nullptr;
    uint8_t* block = new_block(size);
    std::memcpy(block, bytes, size);
    return block;
}

// The list elements of a SET OF or SEQUENCE OF value, cut to the type's bound.
uint32_t element_count(const gen_value* value, const gen_type* type) {
    uint32_t n = length_of(value);
    if (value->data == nullptr) return 0;
    if ((type->kind == GK_SET_OF_ARRAY || type->kind == GK_SEQUENCE_OF_ARRAY) && type->bound >= 0)
        n = std::min<uint32_t>(n, uint32_t(type->bound));
    return n;
}

// The number of arcs kept of an OBJECT IDENTIFIER value: at most the type's arc limit.
uint32_t arc_count(const gen_value* value, const gen_type* type) {
    uint32_t n = value->data != nullptr ? length_of(value) : 0;
    if (type->kind == GK_OID_ARRAY && type->bound > 0) n = std::min<uint32_t>(n, uint32_t(type->bound));
    return std::min<uint32_t>(n, 0xFFFF);
}

// The octets behind the length of a form that holds its data in line in its C size (the
// value, once inside its owner, has no more room than that).
uint32_t in_line_room(const gen_type* type) {
    return type->c_size > int32_t(type->data_offset) ? uint32_t(type->c_size) - type->data_offset : 0;
}

// The bits of a bit string value kept by a VARYING form: at most the bound's, and for the
// in-line form at most what its C size holds.
uint32_t kept_bits(const gen_value* value, const gen_type* type) {
    uint32_t n = length_of(value);
    if (type->bound > 0) n = std::min<uint32_t>(n, uint32_t(type->bound));
    if (type->kind == GK_BIT_STRING_VARYING) n = std::min<uint32_t>(n, 8 * in_line_room(type));
    return n;
}

// Octets kept by an octet string form with in-line data: at most the bound's, and for the
// in-line form at most what its C size holds.
uint32_t kept_octets(const gen_value* value, const gen_type* type) {
    uint32_t n = length_of(value);
    if (type->bound >= 0 && (type->kind == GK_OCTET_STRING_VARYING || type->kind == GK_OCTET_STRING_VARYING_LINKED ||
                             type->kind == GK_OCTET_STRING_VARYING_DLINKED))
        n = std::min<uint32_t>(n, uint32_t(type->bound));
    if (type->kind == GK_OCTET_STRING_VARYING) n = std::min<uint32_t>(n, in_line_room(type));
    return n;
}

// Characters of a VARYING character string kept: at most the bound's, and for the in-line
// form at most what its C size holds.
uint32_t kept_characters(const char* text, const gen_type* type) {
    uint32_t n = uint32_t(std::strlen(text));
    if (type->bound >= 0 && (type->kind == GK_CHAR_STRING_VARYING || type->kind == GK_CHAR_STRING_VARYING_LINKED ||
                             type->kind == GK_CHAR_STRING_VARYING_DLINKED))
        n = std::min<uint32_t>(n, uint32_t(type->bound));
    if (type->kind == GK_CHAR_STRING_VARYING) n = std::min<uint32_t>(n, in_line_room(type));
    return n;
}

// The number of link words at the head of a node of a linked form.
uint32_t links_of(int32_t kind) {
    if (kind == GK_SET_OF_LINKED || kind == GK_SEQUENCE_OF_LINKED || kind == GK_OID_LINKED || kind == GK_ANY_LINKED ||
        (kind >= GK_OCTET_STRING_UNBOUNDED_LINKED && kind <= GK_CHAR_STRING_UNBOUNDED_LINKED))
        return 1;
    return 2;
}

void write_value(gen_value* value, uint8_t* at);

// Writes a part (component, alternative, element) of a value at its slot inside the
// parent: a part held through a pointer or of a linked form gets its own block(s) and the
// slot the pointer; any other part is written in place, within its type's C size.
void write_part(gen_value* value, gen_type* type, uint8_t* slot) {
    if (value == nullptr || type == nullptr) return;
    if (value->type == nullptr) value->type = type;
    if (value_pointer_held(type) || value_kind_linked(type->kind)) {
        uint32_t size = value_block_size(value);
        if (size == 0) return;
        uint8_t* data = new_block(size);
        write_value(value, data);
        if (value_pointer_held(type) && value_kind_linked(type->kind)) {
            uint8_t* cell = new_block(POINTER);
            store_address(cell, data);
            data = cell;
        }
        store_address(slot, data);
        return;
    }
    // In place: the value is built in its own block first, so that a value larger than
    // the slot (a text longer than a fixed-size form) cannot spill into its neighbours.
    uint32_t size = value_block_size(value);
    uint32_t room = uint32_t(std::max(type->c_size, 0));
    if (size <= room) {
        write_value(value, slot);
        return;
    }
    uint8_t* scratch = new_block(size);
    write_value(value, scratch);
    std::memcpy(slot, scratch, room);
    // A text cut to the slot still ends in its zero.
    if (type->kind == GK_CHAR_STRING_NULLTERM && room > 0) slot[room - 1] = 0;
    freemem(scratch);
}

// INTEGER kinds: the number in width octets.
void write_number(const num_value* number, uint8_t* at, uint32_t width) {
    if (number != nullptr) store_integer(at, num_as_int64(number), width);
}

// BIT STRING held in an integer (kind 1): the bits read as a hexadecimal number, left
// aligned to the width.
void write_bits_integer(const gen_value* value, uint8_t* at, uint32_t width) {
    const hex_text* hex = static_cast<const hex_text*>(value->data);
    uint64_t bits = 0;
    uint32_t digits = std::min<uint32_t>(width, 8) * 2;
    for (uint32_t i = 0; i < digits; ++i) {
        int d = hex != nullptr && int32_t(i) < hex->digits ? hex_digit(hex->text[i]) : 0;
        bits = bits << 4 | uint64_t(d);
    }
    store_integer(at, int64_t(bits), width);
}

// The position in the field array that the field built at `index` has now: the table
// builder may have put the fields of a structure into canonical order after the value
// builder matched values to positions; a field keeps its number, its position at build.
int32_t position_of_field_built_at(const structure_info* s, int32_t index) {
    if ((s->flags & STRUCTURE_REORDERED) == 0) return index;
    for (int32_t i = 0; i < s->field_count; ++i)
        if (s->fields[i].number == index) return i;
    return -1;
}

// True when a part of the type at `offset` lies within `room` octets of its owner: its
// pointer for a part held through one, else its C size.
bool part_fits(const gen_type* type, int32_t offset, uint32_t room) {
    if (type == nullptr || offset < 0) return false;
    uint32_t size = value_pointer_held(type) || value_kind_linked(type->kind) ? POINTER : uint32_t(std::max(type->c_size, 0));
    return uint64_t(uint32_t(offset)) + size <= room && uint32_t(offset) < room;
}

// SET, SEQUENCE and the other component lists: the presence mask, then the components.
void write_components(gen_value* value, uint8_t* at) {
    gen_type* type = value->type;
    const structure_info* s = static_cast<const structure_info*>(type->detail);
    gen_value* const* values = static_cast<gen_value* const*>(value->datum);
    if (s == nullptr || s->fields == nullptr || values == nullptr) return;
    uint32_t mask_width = type->int_size;
    bool reordered = (s->flags & STRUCTURE_REORDERED) != 0;
    for (int32_t i = 0; i < s->field_count; ++i) {
        const gen_field& field = s->fields[i];
        int32_t built_at = reordered ? field.number : i;
        if (built_at < 0 || built_at >= s->field_count) continue;
        gen_value* part = values[built_at];
        if (part == nullptr || field.type == nullptr || field.offset < 0) continue;
        if (value_type_removed(field.type)) continue;
        if (field.slot != GEN_FIELD_NO_SLOT) set_presence_bit(at, field.slot, mask_width);
        if (!part_fits(field.type, field.offset, uint32_t(std::max(type->c_size, 0)))) continue;
        write_part(part, field.type, at + field.offset);
    }
}

// CHOICE: the selector, then the chosen alternative at its offset.
void write_choice(gen_value* value, uint8_t* at) {
    gen_type* type = value->type;
    const structure_info* s = static_cast<const structure_info*>(type->detail);
    const gen_field* built = static_cast<const gen_field*>(value->data);
    gen_value* chosen = static_cast<gen_value*>(value->datum);
    bool known = s != nullptr && built != nullptr && built >= s->fields && built < s->fields + s->field_count;
    int32_t position = known ? position_of_field_built_at(s, int32_t(built - s->fields)) : -1;
    if (!known && s != nullptr && s->fields != nullptr && built != nullptr && built->name != nullptr) {
        // A value built over another model of the same type (the DEFAULT-FOR-EMPTY value of a
        // USE-UNION CHOICE, whose governing type has a model of its own) names its
        // alternative by the field of that model: the field of this model with its name.
        for (int32_t k = 0; k < s->field_count && position < 0; ++k)
            if (s->fields[k].name != nullptr && std::strcmp(s->fields[k].name, built->name) == 0) position = k;
    }
    if (position < 0) {
        report_error(ERROR_PLAIN, 0, value->src_line, msg::C0013E);
        return;
    }
    const gen_field* field = &s->fields[position];
    store_integer(at, int64_t(value->extra) + 1, type->int_size);
    if (chosen == nullptr || field->offset < 0 || value_type_removed(field->type)) return;
    if (!part_fits(field->type, field->offset, value_block_size(value))) return;
    if (value->datum == nullptr) return;
    write_part(chosen, field->type, at + field->offset);
}

// SET OF and SEQUENCE OF.
void write_list(gen_value* value, uint8_t* at) {
    gen_type* type = value->type;
    gen_type* element = static_cast<gen_type*>(type->detail);
    gen_value* items = static_cast<gen_value*>(value->data);
    uint32_t n = element_count(value, type);
    uint32_t stride = uint32_t(std::max(type->count, 0));
    uint32_t data = type->data_offset;
    switch (type->kind) {
    case GK_SET_OF_ARRAY:
    case GK_SEQUENCE_OF_ARRAY:
        store_integer(at, n, type->int_size);
        for (uint32_t i = 0; i < n; ++i)
            write_part(&items[i], items[i].type != nullptr ? items[i].type : element, at + data + i * stride);
        return;
    case GK_SET_OF_UNBOUNDED:
    case GK_SEQUENCE_OF_UNBOUNDED: {
        store_integer(at, n, type->int_size);
        if (n == 0 || stride == 0) return;
        uint8_t* array = new_block(n * stride);
        for (uint32_t i = 0; i < n; ++i)
            write_part(&items[i], items[i].type != nullptr ? items[i].type : element, array + i * stride);
        store_address(at + data, array);
        return;
    }
    default:
        break;
    }
    // Linked forms: `at` is the first node; every further node is a block of its own.
    bool doubly = links_of(type->kind) == 2;
    bool plus = type->kind == GK_SET_OF_DLINKED_PLUS || type->kind == GK_SEQUENCE_OF_DLINKED_PLUS;
    uint8_t* node = plus ? nullptr : at;
    uint8_t* previous = nullptr;
    uint8_t* first = nullptr;
    for (uint32_t i = 0; i < n; ++i) {
        if (node == nullptr) node = new_block(data + stride);
        if (first == nullptr) first = node;
        if (previous != nullptr) store_address(previous, node);
        if (doubly && previous != nullptr) store_address(node + POINTER, previous);
        write_part(&items[i], items[i].type != nullptr ? items[i].type : element, node + data);
        previous = node;
        node = nullptr;
    }
    if (plus) {
        // The header {first, last, count}.
        store_address(at, first);
        store_address(at + POINTER, previous);
        uint32_t count_at = value_dlinked_plus_count_offset();
        if (count_at + type->int_size <= uint32_t(std::max(type->c_size, 0))) store_integer(at + count_at, n, type->int_size);
    }
}

// Octet strings (20, 21, 31, 32, 38, 39) and the padded forms.
void write_octets(gen_value* value, uint8_t* at) {
    gen_type* type = value->type;
    int32_t kind = type->kind;
    uint32_t data = type->data_offset;
    if (kind == GK_BIT_STRING_PADDED || kind == GK_OCTET_STRING_PADDED) {
        std::vector<uint8_t> octets = octets_of(value, uint32_t(std::max(type->c_size, 0)));
        if (!octets.empty()) std::memcpy(at, octets.data(), octets.size());
        return;
    }
    uint32_t head = kind == GK_OCTET_STRING_UNBOUNDED || kind == GK_OCTET_STRING_VARYING ? 0 : links_of(kind) * POINTER;
    uint32_t n = kept_octets(value, type);
    std::vector<uint8_t> octets = octets_of(value, n);
    n = uint32_t(octets.size());
    store_integer(at + head, n, type->int_size);
    bool in_line = kind == GK_OCTET_STRING_VARYING || kind == GK_OCTET_STRING_VARYING_LINKED ||
                   kind == GK_OCTET_STRING_VARYING_DLINKED;
    if (in_line) {
        if (n != 0) std::memcpy(at + data, octets.data(), n);
    } else {
        store_address(at + data, block_of(octets.data(), n));
    }
}

// Bit strings with a length (3, 4, 33, 34, 40, 41): the length in bits, then the octets.
void write_bit_string(gen_value* value, uint8_t* at) {
    gen_type* type = value->type;
    int32_t kind = type->kind;
    uint32_t head = kind == GK_BIT_STRING_UNBOUNDED || kind == GK_BIT_STRING_VARYING ? 0 : links_of(kind) * POINTER;
    bool in_line = kind == GK_BIT_STRING_VARYING || kind == GK_BIT_STRING_VARYING_LINKED ||
                   kind == GK_BIT_STRING_VARYING_DLINKED;
    uint32_t bits = in_line ? kept_bits(value, type) : length_of(value);
    std::vector<uint8_t> octets = octets_of(value, (bits + 7) / 8);
    // Bits cut off by the bound do not stay behind in the last octet.
    if (bits % 8 != 0 && octets.size() == (bits + 7) / 8) octets.back() &= uint8_t(0xFF << (8 - bits % 8));
    store_integer(at + head, bits, type->int_size);
    if (in_line) {
        if (!octets.empty()) std::memcpy(at + type->data_offset, octets.data(), octets.size());
    } else {
        store_address(at + type->data_offset, block_of(octets.data(), uint32_t(octets.size())));
    }
}

// Character strings of one-octet characters (22-25, 35-37, 42-44).
void write_characters(gen_value* value, uint8_t* at) {
    gen_type* type = value->type;
    int32_t kind = type->kind;
    const char* text = text_of(value);
    uint32_t data = type->data_offset;
    switch (kind) {
    case GK_CHAR_STRING_PADDED: {
        uint32_t fixed = type->bound > 0 ? uint32_t(type->bound) : uint32_t(std::max(type->c_size, 0));
        uint32_t n = std::min<uint32_t>(uint32_t(std::strlen(text)), fixed);
        std::memcpy(at, text, n);
        std::memset(at + n, ' ', fixed - n);
        return;
    }
    case GK_CHAR_STRING_NULLTERM: {
        // At most the fixed length minus 1 characters; the text is UTF-8, so a character
        // ends before the next octet that is no continuation octet.
        uint32_t n = uint32_t(std::strlen(text));
        if (type->bound > 0) {
            uint32_t room = uint32_t(type->bound) - 1, end = 0;
            for (uint32_t chars = 0; end < n && chars < room; ++chars)
                do ++end; while (end < n && (uint8_t(text[end]) & 0xC0) == 0x80);
            n = end;
        }
        std::memcpy(at, text, n);
        return;
    }
    case GK_CHAR_STRING_NULLTERM_LINKED:
    case GK_CHAR_STRING_NULLTERM_DLINKED:
        std::memcpy(at + data, text, std::strlen(text));
        return;
    default:
        break;
    }
    uint32_t head = kind == GK_CHAR_STRING_VARYING || kind == GK_CHAR_STRING_UNBOUNDED ? 0 : links_of(kind) * POINTER;
    uint32_t n = kept_characters(text, type);
    store_integer(at + head, n, type->int_size);
    bool in_line = kind == GK_CHAR_STRING_VARYING || kind == GK_CHAR_STRING_VARYING_LINKED ||
                   kind == GK_CHAR_STRING_VARYING_DLINKED;
    if (in_line) {
        std::memcpy(at + data, text, n);
        return;
    }
    // A data block holds the text and its terminating zero; the empty text has none.
    uint8_t* block = n == 0 ? nullptr : new_block(n + 1);
    if (block != nullptr) std::memcpy(block, text, n);
    store_address(at + data, block);
}

// BMPString and UniversalString: {count, pointer to 2- or 4-octet characters}.
void write_wide_characters(gen_value* value, uint8_t* at) {
    gen_type* type = value->type;
    const string_chars* chars = static_cast<const string_chars*>(value->datum);
    uint32_t n = chars != nullptr && chars->count > 0 ? uint32_t(chars->count) : 0;
    uint32_t unit = type->kind == GK_BMP_STRING ? 2 : 4;
    store_integer(at, n, type->int_size);
    if (n == 0) return;
    uint8_t* block = new_block(n * unit);
    const string_char* c = string_chars_begin(chars);
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t code = uint32_t(c[i].group) << 24 | uint32_t(c[i].plane) << 16 | uint32_t(c[i].row) << 8 | c[i].cell;
        store_integer(block + i * unit, code, unit);
    }
    store_address(at + type->data_offset, block);
}

// OBJECT IDENTIFIER and RELATIVE-OID held as arcs (26, 27, 28).
void write_arcs(gen_value* value, uint8_t* at) {
    gen_type* type = value->type;
    const uint64_t* arcs = static_cast<const uint64_t*>(value->data);
    uint32_t n = arc_count(value, type);
    uint32_t width = type->int_size;
    uint32_t stride = uint32_t(std::max(type->count, 0));
    uint32_t data = type->data_offset;
    switch (type->kind) {
    case GK_OID_ARRAY:
        store_integer(at, n, 2);
        for (uint32_t i = 0; i < n; ++i)
            store_integer(at + data + i * stride, arcs[i], width);
        return;
    case GK_OID_UNBOUNDED: {
        store_integer(at, n, 2);
        if (n == 0 || stride == 0) return;
        uint8_t* block = new_block(n * stride);
        for (uint32_t i = 0; i < n; ++i)
            store_integer(block + i * stride, arcs[i], width);
        store_address(at + data, block);
        return;
    }
    default: { // linked arcs: `at` is the first node
        uint8_t* previous = nullptr;
        uint8_t* node = at;
        for (uint32_t i = 0; i < n; ++i) {
            if (node == nullptr) node = new_block(data + stride);
            if (previous != nullptr) store_address(previous, node);
            store_integer(node + data, arcs[i], width);
            previous = node;
            node = nullptr;
        }
        return;
    }
    }
}

// OBJECT IDENTIFIER and RELATIVE-OID held encoded (63, 74): {length, contents octets}.
void write_encoded_oid(gen_value* value, uint8_t* at) {
    gen_type* type = value->type;
    const uint64_t* arcs = static_cast<const uint64_t*>(value->data);
    uint32_t n = value->data != nullptr ? length_of(value) : 0;
    std::vector<uint8_t> octets = oid_contents_octets(arcs, n, type->kind == GK_RELATIVE_OID_ENCODED);
    uint32_t length = uint32_t(octets.size());
    if (type->bound >= 0) length = std::min<uint32_t>(length, uint32_t(type->bound));
    store_integer(at, length, type->int_size);
    if (type->bound >= 0) {
        if (length != 0) std::memcpy(at + type->data_offset, octets.data(), length);
    } else {
        store_address(at + type->data_offset, block_of(octets.data(), length));
    }
}

// HUGE INTEGER (62): {length, pointer to the two's-complement octets}.
void write_huge_integer(gen_value* value, uint8_t* at) {
    gen_type* type = value->type;
    const num_value* number = static_cast<const num_value*>(value->datum);
    if (number == nullptr) return;
    std::vector<uint8_t> octets = num_twos_complement(number);
    store_integer(at, octets.size(), type->int_size);
    store_address(at + type->data_offset, block_of(octets.data(), uint32_t(octets.size())));
}

// UTCTime and GeneralizedTime held as a time structure (29, 30).
void write_time_record(gen_value* value, uint8_t* at) {
    value_time_record record = parse_time_text(text_of(value), value->type->kind == GK_UTC_TIME);
    const int16_t fields[8] = {record.year, record.month,  record.day,         record.hour,
                               record.minute, record.second, record.millisecond, record.offset};
    uint32_t width = running_target().short_size;
    for (uint32_t i = 0; i < 8; ++i)
        store_integer(at + i * width, fields[i], width);
    at[8 * width] = record.utc;
}

// A type given as an information object's field setting (50): the PDU number of the type.
void write_type_setting(gen_value* value, uint8_t* at) {
    const gen_type* named = static_cast<const gen_type*>(value->datum);
    int32_t number = named != nullptr ? type_pdu_mark(named->node) : 0;
    if (number == 0) report_warning(0, value->src_line, msg::C0507W);
    store_integer(at, number, uint32_t(std::max(value->type->c_size, 0)));
}

// An open type's value (51, 64, 65): {PDU number, no encoding, decoded value}.
void write_open_type(gen_value* value, uint8_t* at) {
    gen_value* contained = static_cast<gen_value*>(value->data2);
    int32_t pdu = int32_t(reinterpret_cast<intptr_t>(value->datum));
    const target_sizes& t = running_target();
    store_integer(at, pdu, t.int_size);
    if (contained == nullptr) return;
    value_encode(contained);
    if (contained->encoded == nullptr) return;
    uint32_t decoded_at = value_open_type_decoded_offset();
    if (decoded_at + POINTER <= uint32_t(std::max(value->type->c_size, 0))) store_address(at + decoded_at, contained->encoded);
}

// A contents-constrained value (75): the contained value in its own block, its address in
// the wrapper's decoded-value field.
void write_contents(gen_value* value, uint8_t* at) {
    const structure_info* s = static_cast<const structure_info*>(value->type->detail);
    gen_value* contained = value->contained;
    if (s == nullptr || s->fields == nullptr || s->field_count < 2 || contained == nullptr) return;
    value_encode(contained);
    if (contained->encoded != nullptr && s->fields[1].offset >= 0) store_address(at + s->fields[1].offset, contained->encoded);
}

// The REAL kinds.
void write_real(gen_value* value, uint8_t* at) {
    gen_type* type = value->type;
    value_real real = real_of(value);
    switch (type->kind) {
    case GK_REAL: {
        bool as_double = type->int_size > running_target().float_size;
        store_real(at, real, as_double);
        return;
    }
    case GK_REAL_DECIMAL: {
        std::string text = real_text(real);
        std::memcpy(at, text.data(), text.size());
        return;
    }
    default: { // mixed: a form word, then a double or the address of the text
        bool binary = real.form == REAL_BASE_2;
        store_integer(at, binary ? 0 : 1, type->int_size);
        if (binary) {
            store_real(at + type->data_offset, real, true);
        } else {
            std::string text = real_text(real);
            store_address(at + type->data_offset, block_of(text.c_str(), uint32_t(text.size() + 1)));
        }
        return;
    }
    }
}

void write_value(gen_value* value, uint8_t* at) {
    value_encode_by_kind(value, at);
}

} // namespace

uint32_t value_block_size(const gen_value* value) {
    const gen_type* type = value->type;
    if (type == nullptr) return 0;
    uint32_t data = type->data_offset;
    uint32_t size = uint32_t(std::max(type->c_size, 0));
    uint32_t stride = uint32_t(std::max(type->count, 0));
    switch (type->kind) {
    case GK_BIT_STRING_VARYING:
    case GK_BIT_STRING_VARYING_LINKED:
    case GK_BIT_STRING_VARYING_DLINKED:
        return (kept_bits(value, type) + 7) / 8 + data + 1;
    case GK_SET:
    case GK_SEQUENCE:
    case GK_CLASS:
    case GK_EMBEDDED_PDV:
    case GK_CHARACTER_STRING:
    case GK_CONTENTS_WRAPPER:
        return size;
    case GK_CHOICE: {
        if (size != 0) return data + size;
        const gen_field* field = static_cast<const gen_field*>(value->data);
        return data + (field != nullptr && field->type != nullptr ? uint32_t(std::max(field->type->c_size, 0)) : 0);
    }
    case GK_SET_OF_ARRAY:
    case GK_SEQUENCE_OF_ARRAY:
        return std::max(stride * element_count(value, type) + data, size);
    case GK_SET_OF_LINKED:
    case GK_SEQUENCE_OF_LINKED:
    case GK_SET_OF_DLINKED:
    case GK_SEQUENCE_OF_DLINKED:
        // The first node; the others get blocks of their own.
        return data + stride;
    case GK_OCTET_STRING_VARYING:
    case GK_OCTET_STRING_VARYING_LINKED:
    case GK_OCTET_STRING_VARYING_DLINKED:
        return data + kept_octets(value, type);
    case GK_CHAR_STRING_VARYING:
    case GK_CHAR_STRING_NULLTERM:
    case GK_CHAR_STRING_VARYING_LINKED:
    case GK_CHAR_STRING_NULLTERM_LINKED:
    case GK_CHAR_STRING_VARYING_DLINKED:
    case GK_CHAR_STRING_NULLTERM_DLINKED:
        return std::max(data + uint32_t(std::strlen(text_of(value))) + 1, type->kind == GK_CHAR_STRING_NULLTERM ? size : 0);
    case GK_OID_ARRAY:
        return std::max(stride * arc_count(value, type) + data, size);
    case GK_OID_LINKED:
        return data + stride;
    case GK_REAL_DECIMAL:
        return std::max<uint32_t>(64, uint32_t(real_text(real_of(value)).size()) + 1);
    case GK_TIME:
        return uint32_t(std::strlen(text_of(value))) + 1;
    case GK_CHAR_STRING_PADDED:
        return std::max(size, type->bound > 0 ? uint32_t(type->bound) : 0);
    default:
        break;
    }
    if (value_kind_linked(type->kind)) return data + std::max(stride, POINTER);
    return size == 0 ? 0 : data + size;
}

void value_encode_by_kind(gen_value* value, uint8_t* at) {
    if (value == nullptr || value->type == nullptr || at == nullptr) return;
    nesting_guard guard;
    if (!guard.ok) return;
    gen_type* type = value->type;
    uint32_t width = uint32_t(std::max(type->c_size, 0));
    if (kind_is_list(type->kind)) {
        write_list(value, at);
        return;
    }
    switch (type->kind) {
    case GK_INTEGER:
    case GK_INTEGER_UNSIGNED:
        write_number(static_cast<const num_value*>(value->datum), at, width);
        return;
    case GK_BIT_STRING_PADDED_INT:
        write_bits_integer(value, at, width);
        return;
    case GK_BIT_STRING_PADDED:
    case GK_OCTET_STRING_PADDED:
        write_octets(value, at);
        return;
    case GK_BIT_STRING_UNBOUNDED:
    case GK_BIT_STRING_VARYING:
    case GK_BIT_STRING_UNBOUNDED_LINKED:
    case GK_BIT_STRING_VARYING_LINKED:
    case GK_BIT_STRING_UNBOUNDED_DLINKED:
    case GK_BIT_STRING_VARYING_DLINKED:
        write_bit_string(value, at);
        return;
    case GK_NULL:
        return;
    case GK_ENUMERATED:
    case GK_ENUMERATED_UNSIGNED: {
        const named_item* item = static_cast<const named_item*>(value->datum);
        if (item != nullptr) write_number(&item->value, at, width);
        return;
    }
    case GK_REAL:
    case GK_REAL_DECIMAL:
    case GK_REAL_MIXED:
        write_real(value, at);
        return;
    case GK_BOOLEAN:
        store_integer(at, value->datum != nullptr ? 1 : 0, width);
        return;
    case GK_SET:
    case GK_SEQUENCE:
    case GK_CLASS:
    case GK_EMBEDDED_PDV:
    case GK_CHARACTER_STRING:
        write_components(value, at);
        return;
    case GK_CHOICE:
        write_choice(value, at);
        return;
    case GK_OCTET_STRING_UNBOUNDED:
    case GK_OCTET_STRING_VARYING:
    case GK_OCTET_STRING_UNBOUNDED_LINKED:
    case GK_OCTET_STRING_VARYING_LINKED:
    case GK_OCTET_STRING_UNBOUNDED_DLINKED:
    case GK_OCTET_STRING_VARYING_DLINKED:
        write_octets(value, at);
        return;
    case GK_CHAR_STRING_PADDED:
    case GK_CHAR_STRING_VARYING:
    case GK_CHAR_STRING_NULLTERM:
    case GK_CHAR_STRING_UNBOUNDED:
    case GK_CHAR_STRING_VARYING_LINKED:
    case GK_CHAR_STRING_NULLTERM_LINKED:
    case GK_CHAR_STRING_UNBOUNDED_LINKED:
    case GK_CHAR_STRING_VARYING_DLINKED:
    case GK_CHAR_STRING_NULLTERM_DLINKED:
    case GK_CHAR_STRING_UNBOUNDED_DLINKED:
        write_characters(value, at);
        return;
    case GK_OID_ARRAY:
    case GK_OID_LINKED:
    case GK_OID_UNBOUNDED:
        write_arcs(value, at);
        return;
    case GK_UTC_TIME:
    case GK_GENERALIZED_TIME:
        write_time_record(value, at);
        return;
    case GK_TYPE_FIELD_SETTING:
        write_type_setting(value, at);
        return;
    case GK_OPEN_TYPE:
    case GK_OPEN_TYPE_DEFER:
    case GK_OPEN_TYPE_OBJHANDLE:
        write_open_type(value, at);
        return;
    case GK_BMP_STRING:
    case GK_UNIVERSAL_STRING:
        write_wide_characters(value, at);
        return;
    case GK_CHAR_STRING_ONECHAR: {
        const string_chars* chars = static_cast<const string_chars*>(value->datum);
        if (chars != nullptr && chars->count > 0) {
            const string_char& c = string_chars_begin(chars)[0];
            store_integer(at, int64_t(uint32_t(c.group) << 24 | uint32_t(c.plane) << 16 | uint32_t(c.row) << 8 | c.cell),
                          width);
        }
        return;
    }
    case GK_HUGE_INTEGER:
        write_huge_integer(value, at);
        return;
    case GK_OID_ENCODED:
    case GK_RELATIVE_OID_ENCODED:
        write_encoded_oid(value, at);
        return;
    case GK_CONTENTS_WRAPPER:
        write_contents(value, at);
        return;
    case GK_TIME: {
        const char* text = text_of(value);
        std::memcpy(at, text, std::strlen(text));
        return;
    }
    default:
        // ANY values are not built (the value builder warned that they stay zero); value
        // sets and the other compiler-only kinds have no value representation.
        return;
    }
}

void value_encode_unlisted(gen_value* value) {
    if (value == nullptr || value->encoded != nullptr || value->type == nullptr) return;
    gen_type* type = value->type;
    if (value_type_removed(type)) return;
    nesting_guard guard;
    if (!guard.ok) return;
    uint32_t size = value_block_size(value);
    if (size == 0) return;
    uint8_t* block = new_block(size);
    value_encode_by_kind(value, block);
    for (int i = cells_of(type); i > 0; --i) {
        uint8_t* cell = new_block(POINTER);
        store_address(cell, block);
        block = cell;
    }
    value->encoded = block;
}

void value_encode(gen_value* value) {
    if (value == nullptr || value->type == nullptr) return;
    const gen_type* type = value->type;
    // Values of types without a type entry have no reader in the run-time.
    bool wanted = type->kind == GK_TIME || type->order >= 0 || type->kind == GK_TYPE_FIELD_SETTING ||
                  type->kind == GK_VALUE_SET;
    if (wanted) value_encode_unlisted(value);
}

const void* encoded_value_address(const gen_value* value) {
    if (value == nullptr || value->encoded == nullptr || value->type == nullptr) return nullptr;
    if (cells_of(value->type) == 0) return value->encoded;
    return load_address(value->encoded);
}

// True for the kinds whose detail is a structure_info with fields.
static bool kind_has_fields(int32_t kind) {
    return kind == GK_SET || kind == GK_SEQUENCE || kind == GK_CHOICE || kind == GK_CLASS ||
           kind == GK_EMBEDDED_PDV || kind == GK_CHARACTER_STRING || kind == GK_CONTENTS_WRAPPER;
}

// Marks the generated values that single-value constraints in the tree name.
static void mark_needed_values(constraint_node* element, int depth) {
    for (constraint_node* e = element; e != nullptr && depth < MAX_NESTING; e = e->next) {
        switch (e->kind) {
        case CONSTRAINT_SINGLE_VALUE: {
            gen_value* value = static_cast<gen_value*>(e->operand[1].word);
            if (value != nullptr) value->needed = 1;
            break;
        }
        case CONSTRAINT_SIZE:
        case CONSTRAINT_WITH_COMPONENT:
        case CONSTRAINT_ALL_EXCEPT:
        case CONSTRAINT_UNION:
        case CONSTRAINT_INTERSECTION:
        case CONSTRAINT_EXCEPT:
        case CONSTRAINT_PARENTHESISED:
            mark_needed_values(e->operand[0].element, depth + 1);
            break;
        case CONSTRAINT_EXTENSIBLE:
            mark_needed_values(e->operand[0].element, depth + 1);
            mark_needed_values(e->operand[1].element, depth + 1);
            break;
        default:
            break;
        }
    }
}

void target_ebcdic_flag(codegen_model* model, module_record*) {
    ct.ebcdic = target_is_ebcdic(running_target().target_name);
    if (model == nullptr) return;
    gen_value_array* values = model->values;
    for (int32_t i = 0; values != nullptr && i < values->count; ++i)
        values->values[i].needed = 0;
    slot_vector* types = model->types;
    bool code_file = codefile_in_force();
    const uint8_t* marks = types != nullptr ? ctable_type_marks(model, types->count) : nullptr;
    for (int32_t i = 0; types != nullptr && i < types->count; ++i) {
        gen_type* type = static_cast<gen_type*>(types->slots[i]);
        if (marks != nullptr) {
            // Not left out, of a kind with fields, with its structure.
            if ((marks[i] & CT_MARK_LISTS_COMPONENTS) == 0) continue;
        } else if (type == nullptr || (type->info != nullptr && type->info->excluded_from_output != 0) ||
                   !kind_has_fields(type->kind)) {
            continue;
        }
        const structure_info* s = static_cast<const structure_info*>(type->detail);
        if (s == nullptr || s->fields == nullptr) continue;
        for (int32_t f = 0; f < s->field_count; ++f) {
            const gen_field& field = s->fields[f];
            // The DEFAULT values (unnamed records of the list) are wanted by the aux table, in
            // the representation of the component's own type.
            gen_value* default_value = field.default_value;
            if (default_value != nullptr) {
                default_value->needed = 1;
                if (field.type != nullptr && (default_value->type == nullptr || default_value->type->kind == field.type->kind))
                    default_value->type = field.type;
            }
            if (code_file && (field.flags & GEN_FIELD_EXTENSION_MARKER) != 0) continue;
            if (field.type != nullptr && field.type->info != nullptr)
                mark_needed_values(field.type->info->constraints, 0);
        }
    }
    for (int32_t i = 0; values != nullptr && i < values->count; ++i) {
        gen_value& value = values->values[i];
        if (value.name == nullptr) {
            value.visited = 1;
            if (value.needed == 0) continue;
        }
        value_encode(&value);
    }
    if (model->object_sets != nullptr && model->object_sets->count > 0) encode_object_sets(model);
}

void encode_object_sets(codegen_model* model) {
    slot_list* sets = model != nullptr ? model->object_sets : nullptr;
    int32_t count = sets != nullptr ? sets->count : 0;
    ct.object_set_count = count;
    if (count <= 0) return;
    ct.object_set_slots = static_cast<int32_t*>(getmem(uint32_t(count) * uint32_t(sizeof(int32_t))));
    ct.object_set_flags = static_cast<uint16_t*>(getmem(uint32_t(count) * uint32_t(sizeof(uint16_t))));
    for (int32_t i = 0; i < count; ++i) {
        ct.object_set_slots[i] = -1;
        gen_type* set = static_cast<gen_type*>(sets->slots[i]);
        if (set == nullptr) continue;
        bool extensible = (set->flags & GEN_TYPE_EXTENSIBLE) != 0 ||
                          (set->info != nullptr && (set->info->directives[0] & DIR1_EXTENSIBLE) != 0);
        if (extensible) ct.object_set_flags[i] = 4;
        if (model->extra == 2 || set->node == nullptr) continue;
        std::vector<value_node*> members = object_set_members(set->node);
        members.erase(std::remove(members.begin(), members.end(), nullptr), members.end());
        // One array of nodes, linked in order.
        uint32_t n = uint32_t(members.size());
        ct_object_node* nodes =
            n == 0 ? nullptr : static_cast<ct_object_node*>(getmem(n * uint32_t(sizeof(ct_object_node))));
        for (uint32_t k = 0; k < n; ++k) {
            value_node* member = members[k];
            gen_value* object = static_cast<gen_value*>(getmem(uint32_t(sizeof(gen_value))));
            const char* name = member->name != nullptr ? member->name->text : nullptr;
            build_gen_value(member, nullptr, object, name != nullptr ? name : "", GEN_VALUE_NO_VARIABLE);
            value_encode(object);
            nodes[k].value = encoded_value_address(object);
            nodes[k].name = name != nullptr && name[0] != '(' ? dupstr(name) : nullptr;
            nodes[k].previous = k > 0 ? &nodes[k - 1] : nullptr;
            nodes[k].next = k + 1 < n ? &nodes[k + 1] : nullptr;
        }
        int32_t slot = pointer_slot_new();
        pointer_slot_set(slot, nodes);
        ct.object_set_slots[i] = slot;
    }
}

// The per-file reset: nothing of a previous compilation's values is kept.
void ctable_values_reset() {
    nesting = 0;
}
