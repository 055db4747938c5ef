// Value copy by type kind, and VyrCpyValue, which runs it as one guarded call with its own
// allocation scope.
//
// cpy_alloc_value's modes: CPY_TOP (a whole copy) puts into *destination the copy's slot: the
// data block itself, or for a pointer-held type and for a linked kind a pointer cell holding the
// data block (the first node), with a second cell between them for a pointer-held linked kind;
// CPY_NESTED puts into *destination what a part's slot in the copy receives: the data block, or
// a cell holding the first node for a pointer-held linked kind.
#include "runtime/core/value_copy.h"

#include <cstring>

#include "runtime/core/diagnostics.h"
#include "runtime/core/fault_trap.h"
#include "runtime/core/free_value.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_layout.h"

namespace {

constexpr int32_t ROW_OPEN_TYPE_COPY = 32;   // "0067S: Error in copying an open type"

unsigned char* value_of(const value_cursor& c) {
    return c.block ? c.block + c.offset : nullptr;
}
const ct_type_entry* type_at(const control_table* table, uint32_t index) {
    return &table->type_table[index];
}

// A new zero-filled block of a value (the memory manager's value allocation).
unsigned char* new_block(VyrGlobal* world, size_t size) {
    const VyrMemoryManager* mm = world->memoryManager;
    void* block = mm->mm_alloc_value(world, size ? size : 1, 0);
    return static_cast<unsigned char*>(mm->mm_block_address(world, block));
}

// The address a stored pointer designates, mapped.
unsigned char* follow(const value_cursor& c, const unsigned char* slot) {
    auto* address = static_cast<unsigned char*>(load_pointer(slot));
    if (!address)
        return nullptr;
    return static_cast<unsigned char*>(c.world->memoryManager->mm_map_address(c.world, 0, address, c.size));
}

bool is_bit_kind(uint32_t kind) {
    return kind == K_BIT_STRING_INLINE || kind == K_BIT_STRING_LINKED_POINTER ||
           kind == K_BIT_STRING_LINKED_INLINE || kind == K_BIT_STRING_DLINKED_POINTER ||
           kind == K_BIT_STRING_DLINKED_INLINE;
}
bool doubly_linked(uint32_t kind) {
    return kind >= K_OCTET_STRING_DLINKED_POINTER && kind <= K_SEQUENCE_OF_DLINKED;
}
bool data_pointer_chain(uint32_t kind) {
    return kind == K_OCTET_STRING_LINKED_POINTER || kind == K_BIT_STRING_LINKED_POINTER ||
           kind == K_CHAR_STRING_LINKED_POINTER || kind == K_OCTET_STRING_DLINKED_POINTER ||
           kind == K_BIT_STRING_DLINKED_POINTER || kind == K_CHAR_STRING_DLINKED_POINTER ||
           kind == K_ANY_LINKED || kind == K_ANY_DLINKED;
}

// The cursor of the value itself: the slot followed once, and once more for the first node of
// a pointer-held linked kind.
value_cursor value_cursor_of(const ct_type_entry* type, const value_cursor& slot) {
    value_cursor c = cpy_child_cursor(type, slot);
    if ((type->type_flags & TF_POINTER) && cpy_kind_is_linked(type->kind) && c.block) {
        c.block = follow(c, value_of(c));
        c.offset = 0;
    }
    return c;
}

// The octets of one segment node or length-prefixed value (see the size table of the copy).
uint64_t node_length(const ct_type_entry* type, const unsigned char* node) {
    uint64_t n = get_uint_sized(node + list_link_size(nullptr, type), type->aux_word);
    return is_bit_kind(type->kind) ? (n + 7) / 8 : n;
}

// Copies a component, alternative or element at `slot` (the parent's cursor at the part) into
// the copy's slot `destination`: an owned part gets its own block, any other part is copied in
// place.
void copy_part(const control_table* table, const ct_type_entry* type, const value_cursor& slot,
               unsigned char* destination) {
    if ((type->type_flags & TF_POINTER) || cpy_kind_is_linked(type->kind)) {
        void* made = nullptr;
        uint32_t size = 0;
        unsigned char* data = cpy_alloc_value(type, slot, &made, &size, CPY_NESTED);
        store_pointer(destination, made);
        if (data)
            cpy_value_by_kind(table, type, value_cursor_of(type, slot), data, size);
        return;
    }
    cpy_value_by_kind(table, type, cpy_child_cursor(type, slot), destination, type->c_size);
}

value_cursor at_offset(const value_cursor& c, size_t offset, size_t size) {
    value_cursor p = c;
    p.offset = c.offset + offset;
    p.size = size;
    return p;
}

bool copy_skips(const VyrGlobal* world, uint32_t flag) {
    return world->operation == OP_COPY && ((world->encodingFlags | world->decodingFlags) & flag);
}

// The data behind the pointer at `source_slot` (of the value `source` maps) into a new block,
// or through the marked-object copy, stored at `slot`; no data gives a null pointer.
void copy_pointed_data(VyrGlobal* world, const ct_type_entry* type, const value_cursor& source,
                       const unsigned char* source_slot, unsigned char* slot, size_t length) {
    const unsigned char* data = follow(source, source_slot);
    if (length == 0 || !data) {
        store_pointer(slot, nullptr);
        return;
    }
    if (marked_object_mode(world, type)) {
        store_pointer(slot, cpy_marked_value(world, load_pointer(source_slot), length));
        return;
    }
    unsigned char* copy = new_block(world, length);
    std::memcpy(copy, data, length);
    store_pointer(slot, copy);
}

void copy_components(const control_table* table, const ct_type_entry* type, const value_cursor& source,
                     unsigned char* destination) {
    const unsigned char* s = value_of(source);
    for (uint32_t i = 0; i < type->count; ++i) {
        const ct_field_entry& field = table->field_table[type->first_index + i];
        const ct_type_entry* component = type_at(table, field.type_index);
        uint16_t flags = field.field_flags;
        if ((flags & FF_DEFAULT) && !(flags & FF_OPTIONAL))
            continue;
        if (flags & (FF_OPTIONAL | FF_EXTENSION | FF_GROUP_MEMBER)) {
            bool present = field.presence_bit >= 0
                               ? test_bit_sized(s, uint32_t(field.presence_bit), type->aux_word) != 0
                               : load_pointer(s + field.offset) != nullptr;
            if (!present)
                continue;
        }
        value_cursor slot = at_offset(source, field.offset, component->c_size);
        if (!cpy_child_cursor(component, slot).block)
            continue;
        copy_part(table, component, slot, destination + field.offset);
    }
}

void copy_choice(const control_table* table, const ct_type_entry* type, const value_cursor& source,
                 unsigned char* destination) {
    int64_t selector = get_int_sized(value_of(source), type->aux_word);
    if (selector <= 0 || uint64_t(selector) > type->count)
        return;
    const ct_field_entry& field = table->field_table[type->first_index + uint32_t(selector) - 1];
    if ((field.field_flags & FF_DEFAULT) && !(field.field_flags & FF_OPTIONAL))
        return;
    const ct_type_entry* alternative = type_at(table, field.type_index);
    unsigned char* slot = destination + type->optional_count;
    if (cpy_kind_is_linked(alternative->kind) && !load_pointer(slot))
        return;
    size_t size = source.size > type->optional_count ? source.size - type->optional_count : alternative->c_size;
    copy_part(table, alternative, at_offset(source, type->optional_count, size), slot);
}

bool element_needs_walk(const control_table* table, const ct_type_entry* element) {
    uint32_t kind = element->kind;
    uint8_t inline_parts = 0;
    return kind == K_SET || kind == K_SEQUENCE || kind == K_CHOICE || kind == K_EMBEDDED_PDV ||
           kind == K_CHARACTER_STRING || kind_has_owned_parts(table, element, &inline_parts);
}

// Lists and arc chains: `first` is the copy's first node, already allocated.
void copy_list_nodes(const control_table* table, const ct_type_entry* type, const value_cursor& source,
                     unsigned char* first, unsigned char** last) {
    VyrGlobal* world = source.world;
    uint32_t node_size = type->optional_count + type->count;
    uint32_t half_link = list_link_size(world, type) / 2;
    bool doubly = doubly_linked(type->kind) || type->kind == K_SET_OF_DLINKED_HEAD ||
                  type->kind == K_SEQUENCE_OF_DLINKED_HEAD;
    const ct_type_entry* element = type->kind == K_OID_LINKED ? nullptr : type_at(table, type->first_index);
    unsigned char* node = value_of(source);
    unsigned char* copy = first;
    unsigned char* previous = nullptr;
    while (node) {
        std::memcpy(copy, node, node_size);
        store_pointer(copy, nullptr);
        if (doubly)
            store_pointer(copy + half_link, previous);
        if (element) {
            value_cursor slot{world, node, reinterpret_cast<uintptr_t>(node), type->optional_count, type->count};
            copy_part(table, element, slot, copy + type->optional_count);
        }
        unsigned char* next = follow(source, node);
        if (next) {
            unsigned char* next_copy = new_block(world, node_size);
            store_pointer(copy, next_copy);
            previous = copy;
            copy = next_copy;
        }
        node = next;
    }
    if (last)
        *last = copy;
}

// Segment chains: `first` is the copy's first node, already allocated with its own size.
void copy_segment_nodes(const ct_type_entry* type, const value_cursor& source, unsigned char* first) {
    VyrGlobal* world = source.world;
    uint32_t kind = type->kind;
    uint32_t half_link = list_link_size(world, type) / 2;
    bool doubly = doubly_linked(kind);
    bool pointers = data_pointer_chain(kind);
    unsigned char* node = value_of(source);
    unsigned char* copy = first;
    unsigned char* previous = nullptr;
    while (node) {
        uint32_t size = value_size(type, node);
        std::memcpy(copy, node, size);
        store_pointer(copy, nullptr);
        if (doubly)
            store_pointer(copy + half_link, previous);
        if (pointers)
            copy_pointed_data(world, type, source, node + type->optional_count, copy + type->optional_count,
                              size_t(node_length(type, node)));
        unsigned char* next = follow(source, node);
        if (next) {
            unsigned char* next_copy = new_block(world, value_size(type, next));
            store_pointer(copy, next_copy);
            previous = copy;
            copy = next_copy;
        }
        node = next;
    }
}

void copy_open_type(const ct_type_entry* type, const value_cursor& source, unsigned char* destination) {
    VyrGlobal* world = source.world;
    const unsigned char* s = value_of(source);
    size_t pdu_width = 4, encoding_at = offsetof(VyrOpenType, encoded), decoded_at = offsetof(VyrOpenType, decoded);
    bool packed = type->count != 0;
    if (packed) {
        pdu_width = type->count & 0xFF;
        encoding_at = (type->count >> 8) & 0xFF;
        decoded_at = (type->count >> 16) & 0xFF;
    }
    uint32_t length;
    std::memcpy(&length, s + encoding_at, sizeof length);
    unsigned char* encoded_slot = destination + encoding_at + offsetof(VyrBuf, value);
    if (length == 0 || copy_skips(world, DONT_DO_ENCODED)) {
        store_pointer(encoded_slot, nullptr);
        if (packed)
            std::memset(destination + encoding_at, 0, sizeof length);
    } else {
        copy_pointed_data(world, type, source, s + encoding_at + offsetof(VyrBuf, value), encoded_slot, length);
    }
    unsigned char* decoded_slot = destination + decoded_at;
    void* decoded = load_pointer(s + decoded_at);
    store_pointer(decoded_slot, nullptr);
    if (!decoded || copy_skips(world, DONT_DO_DECODED))
        return;
    int64_t pdu = get_int_sized(s, uint32_t(pdu_width));
    if (pdu <= 0 || pdu > 0x7FFFFFFF) {
        raise_through_and_leave(world, ROW_OPEN_TYPE_COPY, nullptr);
    }
    void* copy = nullptr;
    world->extendedFlags |= XF_NEGATIVE_PDU;
    int32_t rc = VyrCpyValue(world, -int32_t(pdu), decoded, &copy);
    world->extendedFlags &= ~XF_NEGATIVE_PDU;
    if (rc != 0) {
        raise_through_and_leave(world, ROW_OPEN_TYPE_COPY, nullptr);
    }
    store_pointer(decoded_slot, copy);
}

void copy_contained(const control_table* table, const ct_type_entry* type, const value_cursor& source,
                    unsigned char* destination) {
    VyrGlobal* world = source.world;
    const ct_field_entry& encoded_field = table->field_table[type->first_index];
    const ct_type_entry* encoded_type = type_at(table, encoded_field.type_index);
    if (copy_skips(world, DONT_DO_ENCODED))
        std::memset(destination + encoded_field.offset, 0, encoded_type->c_size);
    else
        copy_part(table, encoded_type, at_offset(source, encoded_field.offset, encoded_type->c_size),
                  destination + encoded_field.offset);
    if (type->count <= 1)
        return;
    const ct_field_entry& decoded_field = table->field_table[type->first_index + 1];
    const ct_type_entry* contained = type_at(table, decoded_field.type_index);
    unsigned char* slot = destination + decoded_field.offset;
    auto* decoded = static_cast<unsigned char*>(load_pointer(value_of(source) + decoded_field.offset));
    store_pointer(slot, nullptr);
    if (!decoded || copy_skips(world, DONT_DO_DECODED))
        return;
    int32_t rules = world->encodingRules;
    uint32_t bits = world->inner ? world->inner->containedValueBits : 0;
    if (type->upper_bound != 0xFFFFFFFFu)
        world->encodingRules = int32_t(type->upper_bound);
    if (world->inner)
        world->inner->containedValueBits |= CV_CONTAINED;
    try {
        size_t size = (contained->type_flags & TF_POINTER) ? sizeof(void*) : contained->c_size;
        unsigned char* mapped =
            static_cast<unsigned char*>(world->memoryManager->mm_map_address(world, 0, decoded, size));
        value_cursor contained_slot{world, mapped, reinterpret_cast<uintptr_t>(decoded), 0, size};
        void* made = nullptr;
        uint32_t made_size = 0;
        unsigned char* data = cpy_alloc_value(contained, contained_slot, &made, &made_size, CPY_TOP);
        store_pointer(slot, made);
        if (data)
            cpy_value_by_kind(table, contained, value_cursor_of(contained, contained_slot), data, made_size);
    } catch (...) {
        world->encodingRules = rules;
        if (world->inner)
            world->inner->containedValueBits = bits;
        throw;
    }
    world->encodingRules = rules;
    if (world->inner)
        world->inner->containedValueBits = bits;
}

} // namespace

uint32_t value_size(const ct_type_entry* type, const unsigned char* v) {
    uint32_t kind = type->kind;
    uint32_t data = type->optional_count;
    switch (kind) {
    case K_SET_OF_LINKED:
    case K_SEQUENCE_OF_LINKED:
    case K_OID_LINKED:
    case K_SET_OF_DLINKED:
    case K_SEQUENCE_OF_DLINKED:
        return data + type->count;
    case K_OCTET_STRING_LINKED_POINTER:
    case K_BIT_STRING_LINKED_POINTER:
    case K_CHAR_STRING_LINKED_POINTER:
    case K_OCTET_STRING_DLINKED_POINTER:
    case K_BIT_STRING_DLINKED_POINTER:
    case K_CHAR_STRING_DLINKED_POINTER:
    case K_ANY_LINKED:
    case K_ANY_DLINKED:
        return data + uint32_t(sizeof(void*));
    case K_BIT_STRING_INLINE:
    case K_OCTET_STRING_INLINE:
    case K_CHAR_STRING_INLINE:
    case K_OCTET_STRING_LINKED_INLINE:
    case K_BIT_STRING_LINKED_INLINE:
    case K_CHAR_STRING_LINKED_INLINE:
    case K_OCTET_STRING_DLINKED_INLINE:
    case K_BIT_STRING_DLINKED_INLINE:
    case K_CHAR_STRING_DLINKED_INLINE:
        return data + uint32_t(node_length(type, v));
    case K_OCTET_STRING_ARRAY:
        return type->upper_bound != 0xFFFFFFFFu ? data + type->upper_bound : type->c_size;
    case K_OID_ENCODED: case K_RELATIVE_OID_ENCODED:
        return type->upper_bound != 0xFFFFFFFFu ? data + uint32_t(get_uint_sized(v, type->aux_word)) : type->c_size;
    case K_CHAR_STRING_LINKED_NULLTERM: case K_CHAR_STRING_DLINKED_NULLTERM:
        return data + uint32_t(std::strlen(reinterpret_cast<const char*>(v + data))) + 1;
    case K_CHAR_STRING_NULLTERM: case K_REAL_DECIMAL: case K_TIME:
        return uint32_t(std::strlen(reinterpret_cast<const char*>(v))) + 1;
    case K_OID_ARCS: {
        uint64_t arcs;
        if ((type->type_flags & TF_UPPER_BOUND) && int32_t(type->upper_bound) > 0) {
            arcs = type->upper_bound;
        } else {
            uint16_t count;
            std::memcpy(&count, v, 2);
            arcs = count;
        }
        return data + uint32_t(type->count * arcs);
    }
    case K_SET_OF_INLINE: case K_SEQUENCE_OF_INLINE:
        return data + uint32_t(type->count * get_uint_sized(v, type->aux_word));
    default:
        return type->c_size;
    }
}

bool cpy_kind_is_linked(uint32_t kind) {
    return kind == K_SET_OF_LINKED || kind == K_SEQUENCE_OF_LINKED || kind == K_OID_LINKED ||
           (kind >= K_OCTET_STRING_LINKED_POINTER && kind <= K_SEQUENCE_OF_DLINKED);
}

value_cursor cpy_child_cursor(const ct_type_entry* type, const value_cursor& parent) {
    value_cursor child{parent.world, nullptr, 0, 0, parent.size};
    unsigned char* address = value_of(parent);
    if (address && ((type->type_flags & TF_POINTER) || cpy_kind_is_linked(type->kind)))
        address = static_cast<unsigned char*>(load_pointer(address));
    if (!address)
        return child;
    child.block = static_cast<unsigned char*>(
        parent.world->memoryManager->mm_map_address(parent.world, 0, address, parent.size));
    child.source = reinterpret_cast<uintptr_t>(address);
    return child;
}

unsigned char* cpy_alloc_value(const ct_type_entry* type, const value_cursor& slot, void** destination,
                               uint32_t* size, int32_t mode) {
    VyrGlobal* world = slot.world;
    bool held = (type->type_flags & TF_POINTER) != 0;
    bool linked = cpy_kind_is_linked(type->kind);
    value_cursor value = value_cursor_of(type, slot);
    unsigned char* v = value_of(value);
    if (!v) {
        *size = 0;
        if (mode == CPY_TOP)
            *destination = new_block(world, sizeof(void*));
        return nullptr;
    }
    *size = value_size(type, v);
    if (mode == CPY_SIZE_ONLY)
        return nullptr;
    unsigned char* data = new_block(world, *size);
    if (mode == CPY_TOP && (held || linked)) {
        unsigned char* cell = new_block(world, sizeof(void*));
        if (held && linked) {
            unsigned char* inner = new_block(world, sizeof(void*));
            store_pointer(inner, data);
            store_pointer(cell, inner);
        } else {
            store_pointer(cell, data);
        }
        *destination = cell;
    } else if (mode == CPY_NESTED && held && linked) {
        unsigned char* cell = new_block(world, sizeof(void*));
        store_pointer(cell, data);
        *destination = cell;
    } else {
        *destination = data;
    }
    return data;
}

void cpy_value_by_kind(const control_table* table, const ct_type_entry* type, const value_cursor& source,
                       unsigned char* destination, uint32_t size) {
    const unsigned char* s = value_of(source);
    if (!s || !destination)
        return;
    VyrGlobal* world = source.world;
    uint32_t kind = type->kind;
    uint16_t data = type->optional_count;
    switch (kind) {
    case K_INTEGER:
    case K_BIT_STRING_WORD:
    case K_BIT_STRING_ARRAY:
    case K_NULL:
    case K_ENUMERATED:
    case K_REAL:
    case K_BOOLEAN:
    case K_CHAR_STRING_PADDED:
    case K_UTC_TIME:
    case K_GENERALIZED_TIME:
    case K_INTEGER_UNSIGNED:
    case K_ENUMERATED_UNSIGNED:
        std::memcpy(destination, s, type->c_size);
        return;
    case K_REAL_MIXED:
        std::memcpy(destination, s, type->c_size);
        if (get_uint_sized(s, type->aux_word) == 1) {
            auto* text = static_cast<const char*>(load_pointer(s + data));
            unsigned char* copy = nullptr;
            if (text) {
                size_t n = std::strlen(text) + 1;
                copy = new_block(world, n);
                std::memcpy(copy, text, n);
            }
            store_pointer(destination + data, copy);
        }
        return;
    case K_BIT_STRING_INLINE:
    case K_ANY_INLINE:
    case K_OCTET_STRING_INLINE:
    case K_CHAR_STRING_INLINE:
    case K_OCTET_STRING_ARRAY:
        std::memcpy(destination, s, size);
        return;
    case K_CHAR_STRING_NULLTERM: case K_REAL_DECIMAL: case K_TIME:
        std::memcpy(destination, s, std::strlen(reinterpret_cast<const char*>(s)) + 1);
        return;
    case K_BIT_STRING_POINTER:
    case K_ANY_POINTER:
    case K_OCTET_STRING_POINTER:
    case K_CHAR_STRING_POINTER:
    case K_BMP_STRING:
    case K_UNIVERSAL_STRING:
    case K_HUGE_INTEGER: {
        std::memcpy(destination, s, type->c_size);
        uint64_t n = get_uint_sized(s, type->aux_word);
        if (kind == K_BIT_STRING_POINTER)
            n = (n + 7) / 8;
        else if (kind == K_BMP_STRING)
            n *= 2;
        else if (kind == K_UNIVERSAL_STRING)
            n *= 4;
        copy_pointed_data(world, type, source, s + data, destination + data, size_t(n));
        return;
    }
    case K_OID_ARCS_POINTER: {
        std::memcpy(destination, s, type->c_size);
        uint16_t count;
        std::memcpy(&count, s, 2);
        ct_type_entry arcs = *type;
        arcs.type_flags &= uint16_t(~TF_MARKED_OBJECTS);
        copy_pointed_data(world, &arcs, source, s + data, destination + data, size_t(count) * type->count);
        return;
    }
    case K_OID_ENCODED: case K_RELATIVE_OID_ENCODED:
        std::memcpy(destination, s, size);
        if (type->upper_bound == 0xFFFFFFFFu) {
            ct_type_entry octets = *type;
            octets.type_flags &= uint16_t(~TF_MARKED_OBJECTS);
            copy_pointed_data(world, &octets, source, s + data, destination + data,
                              size_t(get_uint_sized(s, type->aux_word)));
        }
        return;
    case K_OID_ARCS: {
        uint16_t count;
        std::memcpy(&count, s, 2);
        if ((type->type_flags & TF_UPPER_BOUND) && count < type->upper_bound)
            std::memcpy(destination, s, data + size_t(count) * type->count);
        else
            std::memcpy(destination, s, size);
        return;
    }
    case K_OID_LINKED:
    case K_SET_OF_LINKED:
    case K_SEQUENCE_OF_LINKED:
    case K_SET_OF_DLINKED:
    case K_SEQUENCE_OF_DLINKED:
        copy_list_nodes(table, type, source, destination, nullptr);
        return;
    case K_SET_OF_DLINKED_HEAD: case K_SEQUENCE_OF_DLINKED_HEAD: {
        // A header {first node, last node, count}; the nodes are linked both ways.
        std::memcpy(destination, s, type->c_size);
        store_pointer(destination, nullptr);
        store_pointer(destination + sizeof(void*), nullptr);
        auto* node = static_cast<unsigned char*>(load_pointer(s));
        if (!node)
            return;
        value_cursor first{world, follow(source, s), reinterpret_cast<uintptr_t>(node), 0, size};
        unsigned char* copy = new_block(world, type->optional_count + type->count);
        unsigned char* last = nullptr;
        copy_list_nodes(table, type, first, copy, &last);
        store_pointer(destination, copy);
        store_pointer(destination + sizeof(void*), last);
        return;
    }
    case K_SET: case K_SEQUENCE: case K_EMBEDDED_PDV: case K_CHARACTER_STRING:
        std::memcpy(destination, s, size);
        copy_components(table, type, source, destination);
        return;
    case K_CHOICE:
        std::memcpy(destination, s, size);
        copy_choice(table, type, source, destination);
        return;
    case K_SET_OF_INLINE: case K_SEQUENCE_OF_INLINE: {
        std::memcpy(destination, s, size);
        const ct_type_entry* element = type_at(table, type->first_index);
        if (!element_needs_walk(table, element))
            return;
        uint64_t n = get_uint_sized(s, type->aux_word);
        for (uint64_t i = 0; i < n; ++i) {
            size_t at = data + size_t(i) * type->count;
            copy_part(table, element, at_offset(source, at, type->count), destination + at);
        }
        return;
    }
    case K_SET_OF_POINTER: case K_SEQUENCE_OF_POINTER: {
        std::memcpy(destination, s, type->c_size);
        uint64_t n = get_uint_sized(s, type->aux_word);
        unsigned char* array = follow(source, s + data);
        if (n == 0 || !array) {
            store_pointer(destination + data, nullptr);
            return;
        }
        const ct_type_entry* element = type_at(table, type->first_index);
        unsigned char* copy = new_block(world, size_t(n) * type->count);
        store_pointer(destination + data, copy);
        value_cursor holder{world, array, reinterpret_cast<uintptr_t>(load_pointer(s + data)), 0, type->count};
        for (uint64_t i = 0; i < n; ++i) {
            size_t at = size_t(i) * type->count;
            copy_part(table, element, at_offset(holder, at, type->count), copy + at);
        }
        return;
    }
    case K_OCTET_STRING_LINKED_POINTER:
    case K_OCTET_STRING_LINKED_INLINE:
    case K_BIT_STRING_LINKED_POINTER:
    case K_BIT_STRING_LINKED_INLINE:
    case K_CHAR_STRING_LINKED_INLINE:
    case K_CHAR_STRING_LINKED_NULLTERM:
    case K_CHAR_STRING_LINKED_POINTER:
    case K_OCTET_STRING_DLINKED_POINTER:
    case K_OCTET_STRING_DLINKED_INLINE:
    case K_BIT_STRING_DLINKED_POINTER:
    case K_BIT_STRING_DLINKED_INLINE:
    case K_CHAR_STRING_DLINKED_INLINE:
    case K_CHAR_STRING_DLINKED_NULLTERM:
    case K_CHAR_STRING_DLINKED_POINTER:
    case K_ANY_LINKED:
    case K_ANY_DLINKED:
        copy_segment_nodes(type, source, destination);
        return;
    case K_OPEN_TYPE: case K_OPEN_TYPE_DEFERRED: case K_OPEN_TYPE_HANDLE:
        std::memcpy(destination, s, size);
        copy_open_type(type, source, destination);
        return;
    case K_CONTENTS_CONSTRAINED:
        std::memcpy(destination, s, size);
        copy_contained(table, type, source, destination);
        return;
    default:
        return;
    }
}

void* cpy_marked_value(VyrGlobal* world, void* data, size_t length) {
    const VyrMemoryManager* mm = world->memoryManager;
    uint32_t saved = world->decodingFlags;
    VyrHandle handle = reinterpret_cast<VyrHandle>(data);
    world->decodingFlags = (saved | SMART_POINTER) & ~OBJECT_HANDLE;
    int32_t marked = mm->mm_marked_kind(world, handle);
    world->decodingFlags = saved;
    if (marked == 0) {
        unsigned char* copy = new_block(world, length);
        std::memcpy(copy, data, length);
        return copy;
    }
    if (marked == MARK_MEMORY_BLOCK) {
        world->decodingFlags = saved | SMART_POINTER;
        void* source = mm->mm_marked_data(world, handle);
        world->decodingFlags = saved;
        unsigned char* copy = new_block(world, length);
        if (source)
            std::memcpy(copy, source, length);
        VyrHandle made = mm->mm_mark(world, MARK_MEMORY_BLOCK, copy);
        return made > 0 ? reinterpret_cast<void*>(made) : nullptr;
    }
    world->decodingFlags = saved | OBJECT_HANDLE | SMART_POINTER;
    void* answer = mm->mm_marked_data(world, handle);
    world->decodingFlags = saved;
    if (answer == reinterpret_cast<void*>(uintptr_t(1)))
        return data;                    // the manager counted one more use of the handle
    void* object = answer;
    if (marked == MARK_FILE && answer) {
        size_t n = std::strlen(static_cast<const char*>(answer)) + 1;
        unsigned char* name = new_block(world, n);
        std::memcpy(name, answer, n);
        object = name;
    }
    return reinterpret_cast<void*>(mm->mm_mark(world, marked, object));
}

bool kind_has_owned_parts(const control_table* table, const ct_type_entry* type, uint8_t* held_inline) {
    *held_inline = 0;
    uint32_t kind = type->kind;
    if ((type->type_flags & TF_POINTER) || kind == K_SET_OF_LINKED || kind == K_SEQUENCE_OF_LINKED ||
        kind == K_OID_LINKED || (kind >= K_OCTET_STRING_LINKED_POINTER && kind <= K_SEQUENCE_OF_DLINKED))
        return true;
    switch (kind) {
    case K_BIT_STRING_POINTER:
    case K_ANY_POINTER:
    case K_SET_OF_POINTER:
    case K_SEQUENCE_OF_POINTER:
    case K_OCTET_STRING_POINTER:
    case K_CHAR_STRING_POINTER:
    case K_OID_ARCS_POINTER:
    case K_OPEN_TYPE:
    case K_BMP_STRING:
    case K_UNIVERSAL_STRING:
    case K_REAL_MIXED:
    case K_HUGE_INTEGER:
    case K_OID_ENCODED:
    case K_OPEN_TYPE_DEFERRED:
    case K_OPEN_TYPE_HANDLE:
    case K_RELATIVE_OID_ENCODED:
    case K_CONTENTS_CONSTRAINED:
    case K_SET_OF_DLINKED_HEAD:
    case K_SEQUENCE_OF_DLINKED_HEAD:
        *held_inline = 1;
        return true;
    case K_SET_OF_INLINE: case K_SEQUENCE_OF_INLINE: {
        *held_inline = 1;
        uint8_t ignored = 0;
        return kind_has_owned_parts(table, type_at(table, type->first_index), &ignored);
    }
    default:
        return false;
    }
}

namespace {

// What VyrCpyValue's clean-up needs, also after a raise.
struct CopyCall {
    const ct_type_entry* type;
    int32_t pdu;
    const void* source;
    void** destination;
    void* caller_buffer;
    bool top;
    bool pool;
    bool scope;
    void* mapped;
    bool done;
};

int32_t copy_body(VyrGlobal* world, void* argument) {
    auto* call = static_cast<CopyCall*>(argument);
    const ct_type_entry* type = call->type;
    const VyrMemoryManager* mm = world->memoryManager;
    size_t size = (type->type_flags & TF_POINTER) ? sizeof(void*) : type->c_size;
    if (call->top) {
        mm->mm_init_blocks(world);
        call->pool = true;
        call->mapped = mm->mm_map_value(world, const_cast<void*>(call->source), size);
        uint32_t length = call->caller_buffer ? uint32_t(world->decodingLength > 0 ? world->decodingLength : 0) : 0;
        mm->mm_begin_decode_output(world, static_cast<unsigned char*>(call->caller_buffer), length, 0);
        call->scope = true;
    } else {
        call->mapped = mm->mm_map_address(world, 0, const_cast<void*>(call->source), size);
    }
    value_cursor slot{world, static_cast<unsigned char*>(call->mapped), reinterpret_cast<uintptr_t>(call->source), 0,
                      size};
    void* made = nullptr;
    uint32_t value_bytes = 0;
    unsigned char* data = cpy_alloc_value(type, slot, &made, &value_bytes, CPY_TOP);
    if (data)
        cpy_value_by_kind(world->controlTable, type, value_cursor_of(type, slot), data, value_bytes);
    mm->mm_free_tracked(world, made, 0);
    if (call->top) {
        mm->mm_release_mapping(world, call->mapped);
        call->mapped = nullptr;
        mm->mm_end_decode_output(world, nullptr);
        call->scope = false;
        mm->mm_free_all_blocks(world);
        call->pool = false;
    }
    *call->destination = made;
    call->done = true;
    return 0;
}

// Undoes what a failed copy began; a failure during it gives 18.
int32_t undo_copy(VyrGlobal* world, CopyCall* call, int32_t code) {
    const VyrMemoryManager* mm = world->memoryManager;
    try {
        if (world->inner)
            world->inner->containedValueBits &= ~CV_CONTAINED;
        if (call->top && call->mapped)
            mm->mm_release_mapping(world, call->mapped);
        if (call->scope) {
            bool caller_buffer = call->caller_buffer && world->decodingLength != 0;
            if (!caller_buffer)
                mm->mm_free_value_lists(world, 0, 0, 0);
            mm->mm_end_decode_output(world, nullptr);
        }
        if (call->pool)
            mm->mm_free_all_blocks(world);
    } catch (...) {
        return 18;
    }
    return code;
}

} // namespace

int32_t VyrCpyValue(VyrGlobal* world, int32_t pdu, const void* source, void** destination) {
    if (!world)
        return 6;
    const control_table* table = world->controlTable;
    if (!table)
        return 20;
    if (!source || !destination)
        return 6;
    const ct_type_entry* type = nullptr;
    bool nested = pdu < 0;
    if ((world->extendedFlags & XF_TYPE_INDEX) && !nested) {
        if (pdu < table->type_count)
            type = &table->type_table[pdu];
    } else if (!nested || (world->extendedFlags & XF_NEGATIVE_PDU)) {
        int32_t m = nested ? -pdu : pdu;
        if (m >= 1 && m <= table->pdu_count && table->pdu_table[m - 1] != CT_NO_TYPE &&
            table->pdu_table[m - 1] < table->type_count)
            type = &table->type_table[table->pdu_table[m - 1]];
    }
    if (!type)
        return 3;
    int32_t saved_rules = world->encodingRules;
    int32_t saved_operation = world->operation;
    VyrErrorHandler saved_handler = world->errorHandler;
    void* saved_jump = world->errorJump;
    world->operation = OP_COPY;
    CopyCall call{type, pdu, source, destination, *destination, !nested, false, false, nullptr, false};
    int32_t result;
    if (world->internalFlags & IF_KEEPS_TRAP) {
        // An enclosing operation keeps its trap: failures go to it.
        try {
            result = copy_body(world, &call);
        } catch (...) {
            world->encodingRules = saved_rules;
            world->operation = saved_operation;
            throw;
        }
    } else {
        bool arm = !((world->encodingFlags | world->decodingFlags) & TRAPPING);
        result = run_trapped(world, arm ? uint32_t(ARM_TRAP) : 0u, copy_body, &call);
        if (!call.done)
            result = undo_copy(world, &call, result ? result : 18);
    }
    world->encodingRules = saved_rules;
    world->operation = saved_operation;
    world->errorHandler = saved_handler;
    world->errorJump = saved_jump;
    return result;
}

void cpy_value_of_type(VyrGlobal* world, const ct_type_entry* type, void** block, uint32_t* offset,
                       const void* source) {
    if (source)
        cpy_value_into(world, type, block, offset, source);
    else
        detach_value(world, type, *block, *offset);
}

namespace {

// Sets IF_KEEPS_TRAP for the duration of a hook operation and puts back its previous state.
template <class F>
void keeping_trap(VyrGlobal* world, F body) {
    uint32_t previous = world->internalFlags & IF_KEEPS_TRAP;
    world->internalFlags |= IF_KEEPS_TRAP;
    try {
        body(previous != 0);
    } catch (...) {
        world->internalFlags = (world->internalFlags & ~IF_KEEPS_TRAP) | previous;
        throw;
    }
    world->internalFlags = (world->internalFlags & ~IF_KEEPS_TRAP) | previous;
}

} // namespace

void cpy_value_into(VyrGlobal* world, const ct_type_entry* type, void** block, uint32_t* offset,
                    const void* source) {
    keeping_trap(world, [&](bool) {
        const VyrMemoryManager* mm = world->memoryManager;
        size_t size = (type->type_flags & TF_POINTER) ? sizeof(void*) : type->c_size;
        value_cursor slot{world, static_cast<unsigned char*>(const_cast<void*>(source)),
                          reinterpret_cast<uintptr_t>(source), 0, size};
        const control_table* table = world->controlTable;
        if (!*block) {
            void* made = nullptr;
            uint32_t bytes = 0;
            unsigned char* data = cpy_alloc_value(type, slot, &made, &bytes, CPY_TOP);
            if (data)
                cpy_value_by_kind(table, type, value_cursor_of(type, slot), data, bytes);
            mm->mm_free_tracked(world, data, 0);
            *block = made;
            *offset = 0;
            return;
        }
        auto* place = static_cast<unsigned char*>(mm->mm_block_address(world, *block)) + *offset;
        uint32_t bytes = 0;
        if ((type->type_flags & TF_POINTER) || cpy_kind_is_linked(type->kind)) {
            void* made = nullptr;
            unsigned char* data = cpy_alloc_value(type, slot, &made, &bytes, CPY_NESTED);
            store_pointer(place, made);
            if (data)
                cpy_value_by_kind(table, type, value_cursor_of(type, slot), data, bytes);
            mm->mm_free_tracked(world, made, 0);
        } else {
            void* ignored = nullptr;
            cpy_alloc_value(type, slot, &ignored, &bytes, CPY_SIZE_ONLY);
            cpy_value_by_kind(table, type, cpy_child_cursor(type, slot), place, bytes);
        }
        mm->mm_free_tracked(world, *block, 0);
    });
}

void detach_value(VyrGlobal* world, const ct_type_entry* type, void* block, uint32_t offset) {
    const control_table* table = world->controlTable;
    uint8_t held_inline = 0;
    if (kind_has_owned_parts(table, type, &held_inline)) {
        detach_owned_parts(world, type, block, offset, held_inline != 0);
        return;
    }
    const VyrMemoryManager* mm = world->memoryManager;
    auto* value = static_cast<unsigned char*>(mm->mm_block_address(world, block)) + offset;
    uint32_t kind = type->kind;
    if (kind == K_SET || kind == K_SEQUENCE || kind == K_EMBEDDED_PDV || kind == K_CHARACTER_STRING) {
        for (uint32_t i = 0; i < type->count; ++i) {
            const ct_field_entry& field = table->field_table[type->first_index + i];
            uint16_t flags = field.field_flags;
            if ((flags & FF_DEFAULT) && !(flags & FF_OPTIONAL))
                continue;
            if (flags & (FF_OPTIONAL | FF_EXTENSION | FF_GROUP_MEMBER)) {
                bool present = field.presence_bit >= 0
                                   ? test_bit_sized(value, uint32_t(field.presence_bit), type->aux_word) != 0
                                   : load_pointer(value + field.offset) != nullptr;
                if (!present)
                    continue;
            }
            const ct_type_entry* component = type_at(table, field.type_index);
            if ((flags & FF_RELATION_KEY) && (world->operationFlags & AUTOMATIC_ENCDEC))
                keeping_trap(world, [&](bool) { detach_value(world, component, block, offset + field.offset); });
            else
                detach_value(world, component, block, offset + field.offset);
        }
    } else if (kind == K_CHOICE) {
        uint64_t selector = get_uint_sized(value, type->aux_word);
        if (selector != 0 && selector <= type->count) {
            const ct_field_entry& field = table->field_table[type->first_index + uint32_t(selector) - 1];
            detach_value(world, type_at(table, field.type_index), block, offset + type->optional_count);
        }
    }
    mm->mm_free_tracked(world, block, 0);
}

void detach_owned_parts(VyrGlobal* world, const ct_type_entry* type, void* block, uint32_t offset, bool held_inline) {
    keeping_trap(world, [&](bool was_kept) {
        const VyrMemoryManager* mm = world->memoryManager;
        const control_table* table = world->controlTable;
        auto* place = static_cast<unsigned char*>(mm->mm_block_address(world, block)) + offset;
        if (held_inline) {
            // A deep copy in a temporary block, then its octets back over the value.
            auto* scratch = static_cast<unsigned char*>(mm->mm_alloc_tracked(world, type->c_size));
            scratch = static_cast<unsigned char*>(mm->mm_block_address(world, scratch));
            try {
                value_cursor here{world, place, reinterpret_cast<uintptr_t>(place), 0, type->c_size};
                cpy_value_by_kind(table, type, here, scratch, type->c_size);
                std::memcpy(place, scratch, type->c_size);
            } catch (...) {
                mm->mm_free_tracked(world, scratch, 1);
                throw;
            }
            mm->mm_free_tracked(world, scratch, 1);
        } else {
            void* old_address = load_pointer(place);
            size_t size = (type->type_flags & TF_POINTER) ? sizeof(void*) : type->c_size;
            value_cursor slot{world, place, reinterpret_cast<uintptr_t>(place), 0, size};
            void* made = nullptr;
            uint32_t bytes = 0;
            unsigned char* data = cpy_alloc_value(type, slot, &made, &bytes, CPY_NESTED);
            if (data)
                cpy_value_by_kind(table, type, value_cursor_of(type, slot), data, bytes);
            store_pointer(place, made);
            if (was_kept)
                relation_frames_retarget(world, old_address, made);
            if (type->kind == K_CONTENTS_CONSTRAINED)
                deferred_list_retarget(world, old_address, made);
        }
        mm->mm_free_tracked(world, block, 0);
    });
}

namespace {

// The deferred-values list of the inner record and the component-relation frames.
struct DeferredNode {
    DeferredNode* next;
    void* value;
};
struct RelationItem {
    RelationItem* next;
    uintptr_t word;
    void* value;
};
struct RelationFrame {
    RelationFrame* next;
    uintptr_t words[2];
    RelationItem* first;
};

} // namespace

void deferred_list_retarget(VyrGlobal* world, void* old_address, void* new_address) {
    if (!world->inner)
        return;
    const VyrMemoryManager* mm = world->memoryManager;
    for (auto* node = static_cast<DeferredNode*>(world->inner->deferredValues); node;) {
        auto* entry = static_cast<DeferredNode*>(mm->mm_block_address(world, node));
        DeferredNode* next = entry->next;
        bool found = entry->value == old_address;
        if (found)
            entry->value = new_address;
        mm->mm_free_tracked(world, entry, 0);
        if (found)
            return;
        node = next;
    }
}

void relation_frames_retarget(VyrGlobal* world, void* old_address, void* new_address) {
    const VyrMemoryManager* mm = world->memoryManager;
    for (auto* frame = static_cast<RelationFrame*>(world->relationFrames); frame;) {
        auto* f = static_cast<RelationFrame*>(mm->mm_block_address(world, frame));
        for (RelationItem* item = f->first; item;) {
            auto* i = static_cast<RelationItem*>(mm->mm_block_address(world, item));
            RelationItem* next = i->next;
            bool found = i->value == old_address;
            if (found)
                i->value = new_address;
            mm->mm_free_tracked(world, i, 0);
            if (found)
                return;
            item = next;
        }
        RelationFrame* next_frame = f->next;
        mm->mm_free_tracked(world, f, 0);
        frame = next_frame;
    }
}
