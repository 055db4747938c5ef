// The XER decoders of the constructed kinds: SET and SEQUENCE (X.693 XMLSequenceValue and
// XMLSetValue: each component's element found by its identifier, presence bits set, unknown
// extension elements skipped or kept in the holder of a relay-safe table, missing components
// refused, DEFAULT values filled in), CHOICE (the alternative's element names the alternative)
// and SET OF and SEQUENCE OF in every storage form (X.693's delimited lists, each element in an
// element of its own, and value lists of the kinds that are written as empty elements or as
// the chosen alternative's element).
//
// SEQUENCE, and every kind under CXER, match components in definition order; SET, EMBEDDED PDV
// and CHARACTER STRING under XER in any order. The second root component list of a SEQUENCE
// (the root components after the extension additions) is known by the field flags: a root
// field that follows an extension addition.
//
// A list whose count the input decides is gathered in a working block that grows with the
// elements decoded and is moved once into a block of its final size; elements that go in
// place are never written past the room of the value's storage.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "runtime/codecs/common/structure_readings.h"
#include "runtime/codecs/common/value_frames.h"
#include "runtime/codecs/xer/xer_decoder.h"
#include "runtime/codecs/xer/xml_text.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/positions.h"
#include "runtime/core/relations.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_layout.h"

namespace {

bool same(const char* a, const char* b) {
    // Most names that differ differ in their first character.
    return a && b && a[0] == b[0] && std::strcmp(a, b) == 0;
}

bool is_addition(const ct_field_entry* f) {
    return (f->field_flags & FF_AFTER_EXTENSION_MARKER) != 0;
}

const char* field_name(VyrGlobal* world, const ct_field_entry* f) {
    return table_field_name(world, f);
}

// Raises `row` naming component i (0-based) of the frame's type in the error path.
[[noreturn]] void raise_for_component(xer_dec_frame* frame, uint32_t i, int32_t row) {
    VyrGlobal* world = frame->world;
    const ct_field_entry* f = table_component(world, frame->type, i + 1);
    frame->context.name = field_name(world, f);
    frame->context.number = intptr_t(i + 1);
    world->contextChain = &frame->context;
    int32_t number = int32_t(i + 1);
    raise_error(world, row, &number);
    throw VyrError{runtime_message_table[row].code};
}

// Component-matching state of one SET or SEQUENCE value.
struct component_cursor {
    uint32_t index = 0;             // where the ordered search starts
    uint32_t holder = 0;            // 0-based index of the holder of unknown extensions, or UINT32_MAX
    int32_t phase = 0;              // 0 first root list, 1 extension additions, 2 second root list
    uint32_t secondRoot = 0;        // index of the first component of the second root list, or UINT32_MAX
    bool canonical = false;
    bool extensible = false;
    bool matched = false;
    uint32_t lastMatched = 0;
    const char* savedUnknown = nullptr; // an unknown element met among the root components, or null
    std::vector<bool> seen;         // SET under XER: the components given
    char saved[XER_NAME_LIMIT + 1]; // the text savedUnknown points to (written before it is set)
};

// The ordered search for component `name` (SEQUENCE, and every kind under CXER): 1 with the
// cursor on the component, 0 for an element that is taken as an unknown extension.
int seq_find_component(xer_dec_frame* frame, component_cursor& c, const char* name) {
    VyrGlobal* world = frame->world;
    const ct_type_entry* type = frame->type;
    int32_t phase = c.phase;
    uint32_t i = c.index;
    bool stop_unknown = false;
    // Whether the components before the search's start were looked at for a repeat of `name`:
    // the components passed in the search itself do not match it, so that look-up, made at the
    // first component passed, holds for every later one.
    bool earlier_looked_at = false;
    for (; i < type->count; ++i) {
        if (i == c.holder)
            continue;
        const ct_field_entry* f = table_component(world, type, i + 1);
        bool addition = is_addition(f);
        if (phase == 0 && addition)
            phase = 1;
        else if (phase == 1 && !addition)
            phase = 2;
        else if (phase == 0 && !addition && i >= c.secondRoot)
            phase = 2; // a second root list with no extension addition before it
        if (same(field_name(world, f), name)) {
            if (c.savedUnknown && phase != 2)
                xer_dec_raise_text(world, XER_ROW_UNKNOWN_COMPONENT, c.savedUnknown);
            c.savedUnknown = nullptr;
            c.index = i;
            c.phase = phase;
            return 1;
        }
        if (c.extensible && !earlier_looked_at) {
            earlier_looked_at = true;
            for (uint32_t j = 0; j < c.index; ++j) {
                if (j != c.holder && same(field_name(world, table_component(world, type, j + 1)), name))
                    raise_for_component(frame, j, XER_ROW_FIELD_REPEATED);
            }
        }
        if (addition)
            continue;
        if (field_mandatory(f)) {
            for (uint32_t j = i + 1; j < type->count; ++j)
                if (j != c.holder && same(field_name(world, table_component(world, type, j + 1)), name))
                    raise_for_component(frame, i, XER_ROW_FIELD_OMITTED);
            if (c.phase < 2 && phase != 0) {
                stop_unknown = true;
                break;
            }
            xer_dec_raise_text(world, XER_ROW_UNKNOWN_COMPONENT, name);
        }
        if (c.canonical && (f->field_flags & FF_DEFAULT) && !field_removed(f)) {
            frame->context.name = field_name(world, f);
            frame->context.number = intptr_t(i + 1);
            world->contextChain = &frame->context;
            xer_cxer_violation(world, cxer_reason::default_present);
        }
    }
    if ((!stop_unknown && phase == 0 && !c.extensible) || c.phase == 2 || !c.extensible)
        xer_dec_raise_text(world, XER_ROW_UNKNOWN_COMPONENT, name);
    // Past the last component an element named like an earlier one repeats it: it is no
    // unknown extension.
    if (!stop_unknown) {
        for (uint32_t j = 0; j < type->count; ++j)
            if (j != c.holder && same(field_name(world, table_component(world, type, j + 1)), name))
                raise_for_component(frame, j, XER_ROW_FIELD_REPEATED);
    }
    // An unknown element among the root components: no root component may follow it.
    if (!c.savedUnknown && c.index < type->count && c.index != c.holder &&
        !is_addition(table_component(world, type, c.index + 1))) {
        std::snprintf(c.saved, sizeof c.saved, "%s", name);
        c.savedUnknown = c.saved;
    }
    return 0;
}

// The unordered search (SET under XER).
int set_find_component(xer_dec_frame* frame, component_cursor& c, const char* name) {
    VyrGlobal* world = frame->world;
    const ct_type_entry* type = frame->type;
    for (uint32_t k = 0; k < type->count; ++k) {
        uint32_t i = (c.index + k) % type->count;
        if (i == c.holder)
            continue;
        if (same(field_name(world, table_component(world, type, i + 1)), name)) {
            c.index = i;
            return 1;
        }
    }
    if (!c.extensible)
        xer_dec_raise_text(world, XER_ROW_UNKNOWN_COMPONENT, name);
    return 0;
}

// After the last element: every root component that was not given must be OPTIONAL or DEFAULT
// (under CXER a DEFAULT one must have been given).
void check_absent(xer_dec_frame* frame, component_cursor& c, bool ordered) {
    VyrGlobal* world = frame->world;
    const ct_type_entry* type = frame->type;
    uint32_t from = ordered ? (c.matched ? c.lastMatched + 1 : 0) : 0;
    for (uint32_t i = from; i < type->count; ++i) {
        if (i == c.holder)
            continue;
        const ct_field_entry* f = table_component(world, type, i + 1);
        if (is_addition(f) || field_removed(f))
            continue;
        if (!ordered && c.seen[i])
            continue;
        if (field_mandatory(f))
            raise_for_component(frame, i, XER_ROW_FIELD_OMITTED);
        if (ordered && c.canonical && (f->field_flags & FF_DEFAULT)) {
            frame->context.name = field_name(world, f);
            frame->context.number = intptr_t(i + 1);
            world->contextChain = &frame->context;
            xer_cxer_violation(world, cxer_reason::default_present);
        }
    }
}

// The texts of unknown extension elements kept for the holder.
struct kept_text {
    uint64_t length;
    unsigned char* text;
};

// Stores the kept texts into the holder component h (0-based) of the structure at `slot`: its
// mask of all 1 bits and its list of {length, text}.
void store_unknown_extensions(xer_dec_frame* frame, unsigned char* slot, uint32_t h,
                              const std::vector<kept_text>& kept) {
    VyrGlobal* world = frame->world;
    const ct_type_entry* type = frame->type;
    const ct_field_entry* hf = table_component(world, type, h + 1);
    const ct_type_entry* holder = table_field_type(world, hf);
    if (hf->presence_bit >= 0)
        set_bit_sized(slot, uint32_t(hf->presence_bit), type->aux_word);
    unsigned char* hv = slot + hf->offset;
    if (holder->type_flags & TF_POINTER) {
        unsigned char* block = xer_new_value_block(frame, holder->c_size);
        store_pointer(hv, block);
        hv = block;
    }
    const ct_field_entry* mask_field = table_component(world, holder, 1);
    const ct_field_entry* list_field = table_component(world, holder, 2);
    const ct_type_entry* mask = table_field_type(world, mask_field);
    const ct_type_entry* list = table_field_type(world, list_field);
    const control_table* table = world->controlTable;
    if (list->first_index >= table->type_count)
        table_fault(world);
    const ct_type_entry* element = &table->type_table[list->first_index];
    uint64_t n = kept.size();
    store_uint_sized(world, hv + mask_field->offset, mask->aux_word, n, XER_ROW_SIZE_TOO_LONG);
    unsigned char* bits = xer_new_value_block(frame, (n + 7) / 8);
    std::memset(bits, 0xFF, size_t((n + 7) / 8));
    store_pointer(hv + mask_field->offset + mask->optional_count, bits);
    uint32_t size = list->count ? list->count : element->c_size;
    unsigned char* list_at = hv + list_field->offset;
    auto fill = [&](unsigned char* item, const kept_text& k) {
        store_uint_sized(world, item, element->aux_word, k.length, XER_ROW_SIZE_TOO_LONG);
        store_pointer(item + element->optional_count, k.text);
    };
    switch (list->kind) {
    case K_SET_OF_POINTER:
    case K_SEQUENCE_OF_POINTER: {
        store_uint_sized(world, list_at, list->aux_word, n, XER_ROW_SIZE_TOO_LONG);
        unsigned char* array = xer_new_value_block(frame, n * size);
        for (uint64_t i = 0; i < n; ++i)
            fill(array + i * size, kept[i]);
        store_pointer(list_at + list->optional_count, array);
        return;
    }
    case K_SET_OF_LINKED:
    case K_SEQUENCE_OF_LINKED: {
        unsigned char* link = list_at;
        for (uint64_t i = 0; i < n; ++i) {
            unsigned char* node = xer_new_value_block(frame, uint64_t(list->optional_count) + size);
            store_pointer(link, node);
            fill(node + list->optional_count, kept[i]);
            link = node;
        }
        return;
    }
    default:
        table_fault(world);
    }
}

} // namespace

void xer_dec_sequence(xer_dec_frame* frame) {
    VyrGlobal* world = frame->world;
    xer_reader* r = frame->reader;
    const ct_type_entry* type = frame->type;
    unsigned char* slot = xer_fixed_storage(frame);
    const bool ordered = r->canonical || type->kind == K_SEQUENCE;
    component_cursor c;
    c.canonical = r->canonical != 0;
    c.extensible = structure_extensible(type);
    uint32_t holder = relay_extension_container(world, type);
    c.holder = holder ? holder - 1 : UINT32_MAX;
    // The compiler names the start of a second root list in the type's name prefix (flag 5).
    const bool flag_prefix = type->name && uint8_t(type->name[0]) != 0 && uint8_t(type->name[0]) < 32;
    c.secondRoot = flag_prefix && name_prefix_bit(type->name, 5) ? uint32_t(name_prefix_value(world, type->name, 5))
                                                                 : UINT32_MAX;
    if (!ordered)
        c.seen.assign(type->count, false);
    std::vector<kept_text> kept;
    // Under AUTOMATIC_ENCDEC the components that component relations name are recorded, so
    // that the open types that depend on them can be decoded.
    const bool automatic = (r->flags & AUTOMATIC_ENCDEC) != 0;
    if (automatic)
        relation_push_frame(world, type);

    if (r->tagKind == XER_TAG_START) {
        xer_read_tag(r, XER_READ_SKIP);
        if (r->tagKind == XER_TAG_END && r->canonical)
            xer_cxer_violation(world, cxer_reason::empty_element);
        while (r->tagKind != XER_TAG_END) {
            if (r->tagKind != XER_TAG_START && r->tagKind != XER_TAG_EMPTY)
                xer_dec_raise_plain(world, XER_ROW_START_TAG);
            int found = ordered ? seq_find_component(frame, c, r->name) : set_find_component(frame, c, r->name);
            if (found) {
                uint32_t i = c.index;
                const ct_field_entry* f = table_component(world, type, i + 1);
                const char* name = field_name(world, f);
                frame->context.name = name;
                frame->context.number = intptr_t(i + 1);
                if (field_removed(f))
                    xer_dec_raise_plain(world, XER_ROW_REMOVED_FIELD);
                if (!ordered) {
                    if (c.seen[i])
                        raise_for_component(frame, i, XER_ROW_FIELD_REPEATED);
                    c.seen[i] = true;
                }
                if (f->presence_bit >= 0)
                    set_bit_sized(slot, uint32_t(f->presence_bit), type->aux_word);
                bool start = r->tagKind == XER_TAG_START;
                // The start tag's name is the component's name: its length serves the end tag.
                const uint32_t name_length = r->nameLength;
                xer_dec_frame child;
                xer_child_frame(frame, &child, table_field_type(world, f), frame->block, frame->offset + f->offset);
                xer_decode_value(&child);
                slot = xer_slot(frame);
                if (automatic && (f->field_flags & FF_RELATION_KEY))
                    relation_save_key(world, type->first_index + i, table_field_type(world, f), slot, f->offset);
                if (start) {
                    if (r->tagKind != XER_TAG_END)
                        xer_dec_raise_plain(world, XER_ROW_END_TAG);
                    if (r->nameLength != name_length || std::memcmp(r->name, name, name_length) != 0)
                        xer_dec_raise_text(world, XER_ROW_END_TAG_NAME, r->name);
                }
                c.matched = true;
                c.lastMatched = i;
                if (ordered)
                    c.index = i + 1;
            } else if (holder) {
                unsigned char* text = nullptr;
                uint32_t length = xer_capture_element(r, &text);
                kept.push_back({length, text});
            } else {
                xer_skip_element(r);
            }
            xer_read_tag(r, XER_READ_SKIP);
        }
    }
    frame->context.name = nullptr;
    frame->context.number = 0;
    check_absent(frame, c, ordered);
    if (!kept.empty())
        store_unknown_extensions(frame, slot, c.holder, kept);
    extension_presence_check(world, type, slot, &frame->context);
    if (automatic)
        relation_pop_frame(world, type);
    frame->context.name = nullptr;
    frame->context.number = 0;
    world->contextChain = &frame->context;
    fill_default_values(world, type, slot, 0);
}

void xer_dec_choice(xer_dec_frame* frame) {
    VyrGlobal* world = frame->world;
    xer_reader* r = frame->reader;
    const ct_type_entry* type = frame->type;
    unsigned char* slot = xer_fixed_storage(frame);
    if (!frame->listItem) {
        if (r->tagKind != XER_TAG_START)
            xer_dec_raise_plain(world, XER_ROW_START_TAG);
        xer_read_tag(r, XER_READ_SKIP);
    }
    if (r->tagKind != XER_TAG_START && r->tagKind != XER_TAG_EMPTY)
        xer_dec_raise_plain(world, XER_ROW_START_TAG);
    const bool automatic = (r->flags & AUTOMATIC_ENCDEC) != 0;
    if (automatic)
        relation_push_frame(world, type);
    // A relay-safe table gives an extensible CHOICE a last alternative that keeps unknown
    // alternatives as received: {tag word, {length, text}}; its own name is never matched.
    uint32_t holder = 0;
    if (structure_extensible(type) && relay_safe_table(world) && type->count > 0) {
        const ct_type_entry* last = table_field_type(world, table_component(world, type, type->count));
        if (last->kind == K_SEQUENCE && last->count >= 2)
            holder = type->count;
    }
    uint32_t chosen = 0;
    for (uint32_t i = 0; i < type->count && chosen == 0; ++i)
        if (i + 1 != holder && same(field_name(world, table_component(world, type, i + 1)), r->name))
            chosen = i + 1;
    if (chosen == 0 && holder != 0) {
        store_uint_sized(world, slot, type->aux_word, holder, XER_ROW_SIZE_TOO_LONG);
        const ct_type_entry* holder_type = table_field_type(world, table_component(world, type, holder));
        xer_dec_frame child;
        xer_child_frame(frame, &child, holder_type, frame->block, frame->offset + type->optional_count);
        unsigned char* at = xer_fixed_storage(&child);
        const ct_field_entry* data_field = table_component(world, holder_type, 2);
        const ct_type_entry* data_type = table_field_type(world, data_field);
        unsigned char* text = nullptr;
        uint32_t length = xer_capture_element(r, &text);
        at = xer_slot(&child);
        store_uint_sized(world, at + data_field->offset, data_type->aux_word, length, XER_ROW_SIZE_TOO_LONG);
        store_pointer(at + data_field->offset + data_type->optional_count, text);
    } else if (chosen == 0) {
        if (!structure_extensible(type))
            xer_dec_raise_text(world, XER_ROW_UNKNOWN_COMPONENT, r->name);
        // An alternative of a later version: no alternative chosen.
        store_uint_sized(world, slot, type->aux_word, 0, XER_ROW_SIZE_TOO_LONG);
        xer_skip_element(r);
    } else {
        const ct_field_entry* f = table_component(world, type, chosen);
        const char* name = field_name(world, f);
        frame->context.name = name;
        frame->context.number = intptr_t(chosen);
        if (field_removed(f))
            xer_dec_raise_plain(world, XER_ROW_REMOVED_FIELD);
        store_uint_sized(world, slot, type->aux_word, chosen, XER_ROW_SIZE_TOO_LONG);
        bool start = r->tagKind == XER_TAG_START;
        // The start tag's name is the alternative's name: its length serves the end tag.
        const uint32_t name_length = r->nameLength;
        xer_dec_frame child;
        xer_child_frame(frame, &child, table_field_type(world, f), frame->block, frame->offset + type->optional_count);
        xer_decode_value(&child);
        if (automatic && (f->field_flags & FF_RELATION_KEY))
            relation_save_key(world, type->first_index + chosen - 1, table_field_type(world, f), xer_slot(frame),
                              type->optional_count);
        if (start) {
            if (r->tagKind != XER_TAG_END)
                xer_dec_raise_plain(world, XER_ROW_END_TAG);
            if (r->nameLength != name_length || std::memcmp(r->name, name, name_length) != 0)
                xer_dec_raise_text(world, XER_ROW_END_TAG_NAME, r->name);
        }
    }
    if (automatic)
        relation_pop_frame(world, type);
    frame->context.name = nullptr;
    frame->context.number = 0;
    xer_read_tag(r, XER_READ_SKIP);
}

// ---- SET OF and SEQUENCE OF ---------------------------------------------------------------------

namespace {

const ct_type_entry* element_type_of(VyrGlobal* world, const ct_type_entry* list) {
    const control_table* table = world->controlTable;
    if (list->first_index >= table->type_count)
        table_fault(world);
    return &table->type_table[list->first_index];
}

// The name that each item's element carries: the list's element identifier, or the element
// type's own element name.
const char* item_tag_name(VyrGlobal* world, const ct_type_entry* list, const ct_type_entry* element) {
    const control_table* table = world->controlTable;
    if (list->kind_datum != 0 && element->kind != K_NULL && table->field_table) {
        const char* identifier = table_field_name(world, &table->field_table[list->kind_datum - 1]);
        if (identifier)
            return identifier;
    }
    return xer_type_element_name(world, element);
}

// The elements of one list as the loop reads them.
struct list_reading {
    const ct_type_entry* element;
    const ct_type_entry* written;   // the type whose XER form the elements take
    const char* itemName;
    bool valueList;                 // the items are the elements' own values (X.693 value list)
    uint64_t bound;                 // the most elements stored (UINT64_MAX: no bound)
    bool truncate;                  // past the bound items are skipped, not refused
};

list_reading list_reading_of(xer_dec_frame* frame, bool inline_room) {
    VyrGlobal* world = frame->world;
    const ct_type_entry* type = frame->type;
    list_reading l{};
    l.element = element_type_of(world, type);
    // An element whose decoding is deferred is written as a value of the type it names.
    const ct_type_entry* written = l.element;
    if (written->kind == K_OPEN_TYPE_DEFERRED || written->kind == K_OPEN_TYPE_HANDLE)
        written = xer_deferred_named_type(world, written);
    l.itemName = item_tag_name(world, type, written);
    l.valueList = xer_kind_class(written->kind) == 1;
    l.written = written;
    l.bound = UINT64_MAX;
    bool extensible = size_constraint_extensible(world, type);
    const uint16_t bounded = TF_UPPER_BOUND | TF_CONSTRAINT_RUN;
    if ((type->type_flags & bounded) == bounded && !extensible && !xer_dec_unchecked(frame) &&
        type->upper_bound != 0xFFFFFFFFu)
        l.bound = type->upper_bound;
    if (inline_room && (type->type_flags & TF_UPPER_BOUND) && !extensible && type->upper_bound != 0xFFFFFFFFu)
        l.bound = type->upper_bound;
    uint64_t truncation = truncation_count(world, type);
    if (truncation != NO_TRUNCATION) {
        l.bound = truncation;
        l.truncate = true;
    }
    return l;
}

// Reads the items of the list whose tag is current, calling `place(number)` for the frame of
// element `number` (from 0) before it is decoded. Returns the number of elements stored; the
// list's end tag (or its empty-element tag) is current afterwards.
template <typename Place>
uint64_t read_items(xer_dec_frame* frame, const list_reading& l, Place place) {
    VyrGlobal* world = frame->world;
    xer_reader* r = frame->reader;
    frame->marker = XER_DEC_LIST;
    if (r->tagKind == XER_TAG_EMPTY)
        return 0;
    xer_read_tag(r, XER_READ_SKIP);
    if (r->tagKind == XER_TAG_END && r->canonical)
        xer_cxer_violation(world, cxer_reason::empty_element);
    intptr_t kind = frame->context.kind;
    frame->context.kind = FRAME_ELEMENT;
    uint64_t n = 0;
    while (r->tagKind != XER_TAG_END) {
        frame->context.number = intptr_t(n + 1);
        if (n >= l.bound) {
            if (!l.truncate)
                xer_dec_raise_unsigned(world, XER_ROW_SIZE_VIOLATED, l.bound);
            if (r->tagKind == XER_TAG_NONE)
                xer_dec_raise_plain(world, XER_ROW_START_TAG);
            xer_skip_element(r);
            xer_read_tag(r, XER_READ_SKIP);
            continue;
        }
        if (!l.valueList) {
            if (r->tagKind != XER_TAG_START && r->tagKind != XER_TAG_EMPTY)
                xer_dec_raise_plain(world, XER_ROW_START_TAG);
            if (!same(r->name, l.itemName))
                xer_dec_raise_text(world, XER_ROW_LIST_ITEM_NAME, r->name);
        }
        bool start = r->tagKind == XER_TAG_START;
        xer_dec_frame child;
        place(frame, &child, n);
        child.listItem = 1;
        child.elementName = l.valueList ? xer_type_element_name(world, l.written) : l.itemName;
        {
            // An element past the position context's element-record limit is decoded with
            // recording off and counted on the list's record.
            bool recorded = position_element_counted(position_context_of(world), n + 1);
            position_context_aside aside(recorded ? nullptr : world);
            xer_decode_value(&child);
        }
        ++n;
        if (!l.valueList) {
            if (start) {
                if (r->tagKind != XER_TAG_END)
                    xer_dec_raise_plain(world, XER_ROW_END_TAG);
                if (!same(r->name, l.itemName))
                    xer_dec_raise_text(world, XER_ROW_END_TAG_NAME, r->name);
            }
            xer_read_tag(r, XER_READ_SKIP);
        }
    }
    frame->context.kind = kind;
    frame->context.number = 0;
    return n;
}

} // namespace

void xer_dec_linked_list(xer_dec_frame* frame) {
    VyrGlobal* world = frame->world;
    const ct_type_entry* type = frame->type;
    xer_fixed_storage(frame);
    list_reading l = list_reading_of(frame, false);
    uint32_t node_size = uint32_t(type->optional_count) + type->count;
    store_pointer(xer_slot(frame), nullptr);
    void* link_block = frame->block;
    uint32_t link_offset = frame->offset;
    void* previous = nullptr;
    const bool doubly = type->kind == K_SET_OF_DLINKED || type->kind == K_SEQUENCE_OF_DLINKED;
    const bool header = type->kind == K_SET_OF_DLINKED_HEAD || type->kind == K_SEQUENCE_OF_DLINKED_HEAD;
    uint64_t n = read_items(frame, l, [&](xer_dec_frame* list, xer_dec_frame* child, uint64_t) {
        void* node = alloc_pointed_value(world, link_block, link_offset, node_size);
        auto* bytes = static_cast<unsigned char*>(node);
        if (doubly)
            store_pointer(bytes + type->c_size, previous);
        else if (header)
            store_pointer(bytes + offsetof(VyrDListNode, prev), previous);
        previous = node;
        link_block = node;
        link_offset = 0;
        xer_child_frame(list, child, l.element, node, type->optional_count);
    });
    if (header) {
        auto* head = reinterpret_cast<VyrListHeader*>(xer_slot(frame));
        store_pointer(&head->last, previous);
        if (n > 0x7FFFFFFF)
            xer_dec_raise_unsigned(world, XER_ROW_SIZE_TOO_LONG, n);
        int32_t count = int32_t(n);
        std::memcpy(&head->count, &count, sizeof count);
    }
}

void xer_dec_array_list(xer_dec_frame* frame) {
    VyrGlobal* world = frame->world;
    const ct_type_entry* type = frame->type;
    const VyrMemoryManager* mm = world->memoryManager;
    const bool inline_form = type->kind == K_SET_OF_INLINE || type->kind == K_SEQUENCE_OF_INLINE;
    const bool in_place = inline_form && frame->block && !(type->type_flags & TF_POINTER);
    if (!inline_form)
        xer_fixed_storage(frame);
    list_reading l = list_reading_of(frame, inline_form && !(type->type_flags & TF_POINTER));
    const uint32_t size = type->count ? type->count : (l.element->c_size ? l.element->c_size : 1);

    // The elements go into a working block that grows with them.
    void* work = nullptr;
    uint64_t room = 0;
    uint64_t n = read_items(frame, l, [&](xer_dec_frame* list, xer_dec_frame* child, uint64_t i) {
        if (i == room) {
            uint64_t grown = room ? room * 2 : 16;
            if (grown * size > 0x7FFFFFFF)
                xer_dec_raise_unsigned(world, XER_ROW_SIZE_TOO_LONG, i + 1);
            void* bigger = mm->mm_alloc_tracked(world, size_t(grown * size));
            auto* to = static_cast<unsigned char*>(mm->mm_block_address(world, bigger));
            std::memset(to, 0, size_t(grown * size));
            if (work) {
                void* from = mm->mm_block_address(world, work);
                std::memcpy(to, from, size_t(room * size));
                // Open types waiting for keys later in the input point into the old block.
                relation_block_moved(world, from, size_t(room * size), to);
                mm->mm_free_tracked(world, work, 1);
            }
            work = bigger;
            room = grown;
        }
        xer_child_frame(list, child, l.element, work, uint32_t(i * size));
    });

    unsigned char* value;
    unsigned char* elements;
    if (inline_form) {
        uint64_t kept = n;
        // A bounded form has room for its bound unless exact sizes are asked for.
        if ((type->type_flags & TF_UPPER_BOUND) && type->upper_bound != 0xFFFFFFFFu &&
            !(world->valueApi.optionBits & API_EXACT_SIZE))
            kept = std::max<uint64_t>(n, type->upper_bound);
        uint64_t total = uint64_t(type->optional_count) + kept * size;
        if (in_place && total > type->c_size)
            total = std::max<uint64_t>(uint64_t(type->optional_count) + n * size, type->c_size);
        value = xer_sized_storage(frame, std::max<uint64_t>(total, in_place ? 0 : type->c_size), n);
        elements = value + type->optional_count;
    } else {
        value = xer_slot(frame);
        elements = nullptr;
        if (n > 0) {
            elements = xer_new_value_block(frame, n * size);
            store_pointer(value + type->optional_count, elements);
        }
    }
    if (work) {
        if (n > 0) {
            void* from = mm->mm_block_address(world, work);
            std::memcpy(elements, from, size_t(n * size));
            relation_block_moved(world, from, size_t(n * size), elements);
        }
        mm->mm_free_tracked(world, work, 1);
    }
    store_uint_sized(world, value, type->aux_word, n, XER_ROW_SIZE_TOO_LONG);
}
