// Unknown extensions kept for relaying, and the fixed identification of EMBEDDED PDV and
// CHARACTER STRING. A relay-safe table gives every extensible SEQUENCE and
// SET a placeholder component {bits, list of encodings}: its BIT STRING holds the bits of the
// extension-addition bitmap from the first addition the type does not know on, its SEQUENCE
// OF (an array or a chain of nodes) one octet string per 1 bit among them, the contents of
// that addition's open type. An extensible CHOICE gets a last alternative {tag, octet string}
// for an alternative it does not know: the tag octets as read, and the open type's contents.
// The decoder fills them from what a later version encoded; the encoder writes them back, so
// that a value passes through unchanged.
#include <cstring>
#include <vector>

#include "runtime/codecs/common/byte_window.h"
#include "runtime/codecs/oer/oer_codec.h"
#include "runtime/codecs/oer/oer_positions.h"
#include "runtime/codecs/oer/oer_forms.h"
#include "runtime/codecs/oer/oer_structure.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_layout.h"
#include "runtime/core/values_match.h"

namespace {

const ct_type_entry* type_at(VyrGlobal* world, uint32_t index) {
    const control_table* table = world->controlTable;
    if (index >= table->type_count)
        table_fault(world);
    return &table->type_table[index];
}

bool array_list(const ct_type_entry* list) {
    return list->kind == K_SET_OF_POINTER || list->kind == K_SEQUENCE_OF_POINTER;
}
bool linked_list(const ct_type_entry* list) {
    return list->kind == K_SET_OF_LINKED || list->kind == K_SEQUENCE_OF_LINKED;
}

// Whether the placeholder type has the shape the relay reads: {BIT STRING by pointer, an
// array or chain of {length, octets by pointer}} with room for the fields it names.
bool placeholder_shaped(VyrGlobal* world, const ct_type_entry* holder) {
    if ((holder->kind != K_SEQUENCE && holder->kind != K_SET) || holder->count != 2)
        return false;
    const ct_type_entry* mask = table_field_type(world, oer_field(world, holder, 0));
    const ct_type_entry* list = table_field_type(world, oer_field(world, holder, 1));
    if (mask->kind != K_BIT_STRING_POINTER || mask->optional_count < mask->aux_word)
        return false;
    if (!array_list(list) && !linked_list(list))
        return false;
    const ct_type_entry* element = type_at(world, list->first_index);
    uint32_t size = list->count ? list->count : element->c_size;
    return (element->kind == K_OCTET_STRING_POINTER || element->kind == K_ANY_POINTER) &&
           element->optional_count >= element->aux_word && size >= element->optional_count + sizeof(void*) &&
           (!linked_list(list) || list->optional_count >= sizeof(void*));
}

struct kept_layout {
    const ct_type_entry* mask;
    uint32_t mask_offset;
    const ct_type_entry* list;
    uint32_t list_offset;
    const ct_type_entry* element;
    uint32_t element_size;
};

kept_layout layout_of(VyrGlobal* world, const ct_type_entry* holder) {
    const ct_field_entry* mask_field = oer_field(world, holder, 0);
    const ct_field_entry* list_field = oer_field(world, holder, 1);
    kept_layout l{table_field_type(world, mask_field), mask_field->offset, table_field_type(world, list_field),
                  list_field->offset, nullptr, 0};
    l.element = type_at(world, l.list->first_index);
    l.element_size = l.list->count ? l.list->count : l.element->c_size;
    return l;
}

// The value of a component whose slot is `slot`: the slot, or what it points to.
const unsigned char* held(const ct_type_entry* type, const unsigned char* slot) {
    if (type->type_flags & TF_POINTER)
        return static_cast<const unsigned char*>(load_pointer(slot));
    return slot;
}

} // namespace

uint32_t oer_relay_component(VyrGlobal* world, const ct_type_entry* type) {
    if (!structure_extensible(type) || !relay_safe_table(world))
        return UINT32_MAX;
    if (type->kind != K_SEQUENCE && type->kind != K_SET)
        return UINT32_MAX;
    uint32_t m = unknown_extension_container(world, type);
    if (m == 0)
        return UINT32_MAX;
    const ct_field_entry* f = oer_field(world, type, m - 1);
    // The placeholder is an OPTIONAL root component; an addition is never one.
    if (oer_is_addition(f) || !(f->field_flags & FF_OPTIONAL))
        return UINT32_MAX;
    return placeholder_shaped(world, table_field_type(world, f)) ? m - 1 : UINT32_MAX;
}

oer_sequence_layout oer_sequence_layout_worked_out(VyrGlobal* world, const ct_type_entry* type) {
    oer_sequence_layout layout{0, oer_relay_component(world, type), false};
    bool extensible = structure_extensible(type);
    layout.preambleBits = extensible ? 1 : 0;
    for (uint32_t i = oer_fixed_identification(type) ? 1 : 0; i < type->count; ++i) {
        const ct_field_entry* fe = oer_field(world, type, i);
        if (!oer_is_addition(fe) && i != layout.relay && oer_has_presence_bit(fe))
            ++layout.preambleBits;
    }
    for (uint32_t i = 0; i < type->count && !layout.defaults; ++i)
        layout.defaults = (oer_field(world, type, i)->field_flags & (FF_OPTIONAL | FF_DEFAULT)) == (FF_OPTIONAL | FF_DEFAULT);
    if (type_facts* facts = type_facts_of(world, type)) {
        facts->oerPreambleBits = layout.preambleBits;
        facts->oerRelay = layout.relay;
        facts->known |= TYF_OER_LAYOUT | (layout.defaults ? uint32_t(TYF_OER_DEFAULTS) : 0u);
    }
    return layout;
}

bool oer_read_kept_additions(VyrGlobal* world, const ct_type_entry* type, uint32_t relay, const unsigned char* value,
                             oer_kept_additions* out) {
    const ct_field_entry* f = oer_field(world, type, relay);
    bool present = f->presence_bit < 0 ? load_pointer(value + f->offset) != nullptr
                                       : test_bit_sized(value, uint32_t(f->presence_bit), type->aux_word) != 0;
    if (!present)
        return false;
    const ct_type_entry* holder = table_field_type(world, f);
    const unsigned char* at = held(holder, value + f->offset);
    if (!at)
        return false;
    kept_layout l = layout_of(world, holder);
    const unsigned char* mask_at = at + l.mask_offset;
    uint64_t n = get_uint_sized(mask_at, l.mask->aux_word);
    auto* bits = static_cast<const unsigned char*>(load_pointer(mask_at + l.mask->optional_count));
    if (n > 0 && !bits)
        oer_raise(world, OER_MSG_NULL_POINTER);
    // The bitmap's bits are counted in 32 bits, with the known additions before them.
    if (n > UINT32_MAX / 2)
        oer_raise_unsigned(world, OER_MSG_SIZE_TOO_LONG, n);
    out->count = n;
    out->bits.assign(bits, bits + (n + 7) / 8);
    uint64_t ones = 0;
    for (uint64_t i = 0; i < n; ++i)
        ones += (bits[i / 8] & (0x80 >> (i % 8))) ? 1 : 0;
    std::vector<const unsigned char*> elements;
    const unsigned char* list_at = at + l.list_offset;
    if (array_list(l.list)) {
        uint64_t count = get_uint_sized(list_at, l.list->aux_word);
        auto* array = static_cast<const unsigned char*>(load_pointer(list_at + l.list->optional_count));
        if (count > 0 && !array)
            oer_raise(world, OER_MSG_NULL_POINTER);
        // One encoding per 1 bit: otherwise the bitmap and the open types would disagree.
        if (count != ones)
            oer_raise(world, OER_MSG_MISENCODED);
        for (uint64_t i = 0; i < count; ++i)
            elements.push_back(array + i * l.element_size);
    } else {
        // The walk stops one node past the 1 bits, so that a chain that loops ends too.
        for (auto* node = static_cast<const unsigned char*>(load_pointer(list_at)); node && elements.size() <= ones;
             node = static_cast<const unsigned char*>(load_pointer(node)))
            elements.push_back(node + l.list->optional_count);
        if (elements.size() != ones)
            oer_raise(world, OER_MSG_MISENCODED);
    }
    for (const unsigned char* e : elements) {
        uint64_t length = get_uint_sized(e, l.element->aux_word);
        auto* octets = static_cast<const unsigned char*>(load_pointer(e + l.element->optional_count));
        if (length > 0 && !octets)
            oer_raise(world, OER_MSG_NULL_POINTER);
        if (length > UINT32_MAX)
            oer_raise_unsigned(world, OER_MSG_SIZE_TOO_LONG, length);
        out->encodings.push_back({octets, length});
    }
    return n > 0;
}

void oer_keep_unknown_additions(decode_frame* f, uint32_t relay, const std::vector<unsigned char>& bits, uint64_t first,
                                uint64_t end) {
    VyrGlobal* world = f->world;
    const VyrMemoryManager* mm = world->memoryManager;
    uint64_t n = end - first;
    if (n == 0)
        return;
    auto bit_at = [&](uint64_t i) { return (bits[size_t(i / 8)] & (0x80 >> (i % 8))) != 0; };
    struct kept {
        unsigned char* octets;
        uint32_t length;
    };
    // While positions are recorded each kept addition gets a record under the value's.
    VyrPositionRecord* record = oer_pos_current(world);
    uint32_t read = 0;
    // Reads the open type of the next addition into a block of its own.
    auto read_addition = [&]() -> kept {
        // Past the position context's element-record limit an addition is counted on the
        // value's record, as the elements of a list are.
        VyrPositionRecord* item = nullptr;
        ++read;
        if (!record || position_element_recorded(world->inner->positionContext, read))
            item = oer_pos_child(world, record, OER_POS_UNKNOWN_KEPT, read, nullptr);
        else
            ++record->omitted;
        uint32_t length = oer_get_length(f);
        if (item) {
            item->sizes[1] = uint8_t(oer_pos_offset(world) - item->start);
            uint64_t whole = uint64_t(item->sizes[1]) + length;
            item->length = whole > UINT32_MAX ? UINT32_MAX : uint32_t(whole);
            oer_pos_detail(world, item, OER_DETAIL_CONTENTS, length);
            oer_pos_set_current(world, record);
        }
        void* block = length > 0 ? oer_get_octets_block(f, length, 0, 0, false) : nullptr;
        return {block ? static_cast<unsigned char*>(mm->mm_block_address(world, block)) : nullptr, length};
    };

    // The placeholder's presence and its bitmap of the additions from the first unknown one on.
    const ct_type_entry* type = f->type;
    const ct_field_entry* fe = oer_field(world, type, relay);
    if (fe->presence_bit >= 0)
        set_bit_sized(oer_slot(f), uint32_t(fe->presence_bit), type->aux_word);
    const ct_type_entry* holder = table_field_type(world, fe);
    decode_frame d = *f;
    d.offset = f->offset + fe->offset;
    d.type = holder;
    unsigned char* at = oer_fixed_storage(&d);
    kept_layout l = layout_of(world, holder);
    uint32_t mask_cell = d.offset + l.mask_offset + l.mask->optional_count;
    auto* mask = static_cast<unsigned char*>(alloc_pointed_value(world, d.block, mask_cell, uint32_t((n + 7) / 8)));
    for (uint64_t i = 0; i < n; ++i)
        if (bit_at(first + i))
            mask[i / 8] |= uint8_t(0x80 >> (i % 8));
    store_uint_sized(world, at + l.mask_offset, l.mask->aux_word, n, OER_MSG_SIZE_TOO_LONG);

    auto fill = [&](unsigned char* element, const kept& k) {
        store_uint_sized(world, element, l.element->aux_word, k.length, OER_MSG_SIZE_TOO_LONG);
        store_pointer(element + l.element->optional_count, k.octets);
    };
    uint32_t list_at = d.offset + l.list_offset;
    if (array_list(l.list)) {
        // The open types first, each into a block of its own: the array's size is then
        // bounded by the input read, never by the bitmap alone.
        std::vector<kept> encodings;
        for (uint64_t i = first; i < end; ++i)
            if (bit_at(i))
                encodings.push_back(read_addition());
        uint64_t size = uint64_t(encodings.size()) * l.element_size;
        if (size > 0x7FFFFFFF)
            oer_raise_unsigned(world, OER_MSG_SIZE_TOO_LONG, encodings.size());
        at = oer_fixed_storage(&d);
        store_uint_sized(world, at + l.list_offset, l.list->aux_word, encodings.size(), OER_MSG_SIZE_TOO_LONG);
        auto* array = static_cast<unsigned char*>(
            alloc_pointed_value(world, d.block, list_at + l.list->optional_count, uint32_t(size)));
        for (size_t i = 0; i < encodings.size(); ++i)
            fill(array + i * l.element_size, encodings[i]);
        return;
    }
    // A chain gets each node as its addition is read: one node per open type of the input, and
    // nothing held beside the value.
    void* link_block = d.block;
    uint32_t link_offset = list_at;
    for (uint64_t i = first; i < end; ++i) {
        if (!bit_at(i))
            continue;
        kept k = read_addition();
        auto* node = static_cast<unsigned char*>(
            alloc_pointed_value(world, link_block, link_offset, l.list->optional_count + l.element_size));
        fill(node + l.list->optional_count, k);
        link_block = node;
        link_offset = 0;
    }
}

// --- CHOICE -------------------------------------------------------------------------------------

namespace {

uint32_t relay_alternative_worked_out(VyrGlobal* world, const ct_type_entry* type) {
    if (!relay_safe_table(world) || type->count == 0)
        return UINT32_MAX;
    uint32_t last = type->count - 1;
    const ct_field_entry* f = oer_field(world, type, last);
    const char* name = oer_field_name(world, f);
    if (name && std::strcmp(name, "vyrUnknownAlt") != 0)
        return UINT32_MAX;
    const ct_type_entry* holder = table_field_type(world, f);
    if ((holder->kind != K_SEQUENCE && holder->kind != K_SET) || holder->count < 2)
        return UINT32_MAX;
    const ct_type_entry* data = table_field_type(world, oer_field(world, holder, 1));
    if ((data->kind != K_OCTET_STRING_POINTER && data->kind != K_ANY_POINTER) || data->optional_count < data->aux_word)
        return UINT32_MAX;
    return last;
}

} // namespace

uint32_t oer_relay_alternative(VyrGlobal* world, const ct_type_entry* type) {
    if (!structure_extensible(type))
        return UINT32_MAX;
    // Worked out once per type into the world's record.
    type_facts* facts = type_facts_of(world, type);
    if (facts && (facts->known & TYF_OER_CHOICE_RELAY))
        return facts->oerChoiceRelay;
    uint32_t relay = relay_alternative_worked_out(world, type);
    if (facts) {
        facts->oerChoiceRelay = relay;
        facts->known |= TYF_OER_CHOICE_RELAY;
    }
    return relay;
}

namespace {

struct alternative_layout {
    uint32_t tag_offset, tag_width;
    uint32_t data_offset, data_width, data_pointer;
};

alternative_layout alternative_layout_of(VyrGlobal* world, const ct_type_entry* holder) {
    const ct_field_entry* tag_field = oer_field(world, holder, 0);
    const ct_field_entry* data_field = oer_field(world, holder, 1);
    const ct_type_entry* data = table_field_type(world, data_field);
    uint32_t width = table_field_type(world, tag_field)->aux_word;
    if (width == 0)
        width = table_field_type(world, tag_field)->c_size;
    return {tag_field->offset, width, data_field->offset, data->aux_word, data_field->offset + data->optional_count};
}

} // namespace

void oer_enc_unknown_alternative(encode_frame* f, const ct_type_entry* holder, const unsigned char* slot) {
    VyrGlobal* world = f->value.world;
    const unsigned char* at = held(holder, slot);
    if (!at)
        oer_raise(world, OER_MSG_NULL_POINTER);
    alternative_layout l = alternative_layout_of(world, holder);
    uint64_t tag = get_uint_sized(at + l.tag_offset, l.tag_width) & 0xFFFFFFFFu;
    // The tag octets as they were read, from the most significant one that is not 0.
    int first = 3;
    while (first > 0 && ((tag >> (8 * first)) & 0xFF) == 0)
        --first;
    if (tag != 0)
        for (int i = first; i >= 0; --i)
            oer_put_byte(f, uint8_t(tag >> (8 * i)));
    uint64_t length = get_uint_sized(at + l.data_offset, l.data_width);
    auto* octets = static_cast<const unsigned char*>(load_pointer(at + l.data_pointer));
    if (length > 0 && !octets)
        oer_raise(world, OER_MSG_NULL_POINTER);
    if (length > UINT32_MAX)
        oer_raise_unsigned(world, OER_MSG_SIZE_TOO_LONG, length);
    oer_put_length(f, uint32_t(length));
    oer_put_octets(f, octets, length);
}

void oer_dec_unknown_alternative(decode_frame* f, uint32_t holder_index, uint32_t raw_tag) {
    VyrGlobal* world = f->world;
    const ct_type_entry* type = f->type;
    const ct_field_entry* fe = oer_field(world, type, holder_index);
    const ct_type_entry* holder = table_field_type(world, fe);
    store_uint_sized(world, oer_slot(f), type->aux_word, holder_index + 1, OER_MSG_SIZE_TOO_LONG);
    decode_frame d = *f;
    d.offset = f->offset + type->optional_count;
    d.type = holder;
    unsigned char* at = oer_fixed_storage(&d);
    alternative_layout l = alternative_layout_of(world, holder);
    store_uint_sized(world, at + l.tag_offset, l.tag_width, raw_tag, OER_MSG_SIZE_TOO_LONG);
    uint32_t length = oer_get_length(f);
    store_uint_sized(world, at + l.data_offset, l.data_width, length, OER_MSG_SIZE_TOO_LONG);
    if (length > 0) {
        void* block = oer_get_octets_block(f, length, 0, 0, false);
        store_pointer(at + l.data_pointer, world->memoryManager->mm_block_address(world, block));
    }
}

// --- Fixed identification of EMBEDDED PDV and CHARACTER STRING ----------------------------------

namespace {

// Copies component `field` of the fixed syntaxes value at `from` into the decoded value at
// `offset` of block `to_block`: an OBJECT IDENTIFIER or RELATIVE-OID held as its contents,
// with a block of its own for contents by pointer; other kinds are not copied.
void oer_copy_fixed_syntax(VyrGlobal* world, const ct_field_entry* field, const unsigned char* from, void* to_block,
                           uint32_t offset) {
    const ct_type_entry* type = table_field_type(world, field);
    const VyrMemoryManager* mm = world->memoryManager;
    from += field->offset;
    offset += field->offset;
    if (type->type_flags & TF_POINTER) {
        from = static_cast<const unsigned char*>(load_pointer(from));
        to_block = alloc_pointed_value(world, to_block, offset, type->c_size ? type->c_size : 1);
        offset = 0;
        if (!from)
            return;
    }
    if (type->kind != K_OID_ENCODED && type->kind != K_RELATIVE_OID_ENCODED)
        return;
    unsigned char* to = static_cast<unsigned char*>(mm->mm_block_address(world, to_block)) + offset;
    uint32_t width = type->aux_word;
    uint64_t length = get_uint_sized(from, width) & 0xFFFF;
    store_uint_sized(world, to, width, length, OER_MSG_SIZE_TOO_LONG);
    if (int32_t(type->upper_bound) > 0) {
        // Contents in place: never more than the value has room for.
        if (length > type->upper_bound || type->optional_count + length > type->c_size)
            oer_raise_unsigned(world, OER_MSG_SIZE_TOO_LONG, length);
        std::memcpy(to + type->optional_count, from + type->optional_count, size_t(length));
        return;
    }
    auto* contents = static_cast<const unsigned char*>(load_pointer(from + type->optional_count));
    if (length == 0 || !contents)
        return;
    auto* copy = static_cast<unsigned char*>(
        alloc_pointed_value(world, to_block, offset + type->optional_count, uint32_t(length)));
    std::memcpy(copy, contents, size_t(length));
}

} // namespace

void oer_dec_fixed_identification(decode_frame* f) {
    VyrGlobal* world = f->world;
    const ct_type_entry* type = f->type;
    const ct_field_entry* fe = oer_field(world, type, 0);
    const ct_type_entry* choice = table_field_type(world, fe);
    auto* fixed = static_cast<const unsigned char*>(field_default_value(world, fe));
    if (fixed && (choice->type_flags & TF_POINTER))
        fixed = static_cast<const unsigned char*>(load_pointer(fixed));
    if (!fixed)
        return;
    constexpr uint64_t SYNTAXES = 1, FIXED = 6;
    uint64_t selector = get_uint_sized(fixed, choice->aux_word);
    if ((selector != SYNTAXES && selector != FIXED) || selector > choice->count)
        return;
    const ct_type_entry* alternative = table_field_type(world, oer_field(world, choice, uint32_t(selector - 1)));
    decode_frame d = *f;
    d.offset = f->offset + fe->offset;
    d.type = choice;
    unsigned char* at = oer_fixed_storage(&d);
    store_uint_sized(world, at, choice->aux_word, selector, OER_MSG_SIZE_TOO_LONG);
    const unsigned char* from = fixed + choice->optional_count;
    void* to_block = d.block;
    uint32_t to_offset = d.offset + choice->optional_count;
    if (alternative->type_flags & TF_POINTER) {
        from = static_cast<const unsigned char*>(load_pointer(from));
        to_block = alloc_pointed_value(world, d.block, to_offset, alternative->c_size ? alternative->c_size : 1);
        to_offset = 0;
        if (!from)
            return;
    }
    if (selector == FIXED) {
        auto* to = static_cast<unsigned char*>(world->memoryManager->mm_block_address(world, to_block)) + to_offset;
        std::memcpy(to, from, alternative->c_size);
        return;
    }
    for (uint32_t i = 0; i < alternative->count; ++i)
        oer_copy_fixed_syntax(world, oer_field(world, alternative, i), from, to_block, to_offset);
}
