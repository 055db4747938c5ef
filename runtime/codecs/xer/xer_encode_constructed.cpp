// The XER encoders of the values with components or elements (X.693 clauses 14, 15, 19, 22,
// 23 and 24 with the canonical rules of clause 9): SET and SEQUENCE (absent DEFAULT
// components written under CXER), CHOICE, SET OF and SEQUENCE OF in every storage form (value
// lists for BOOLEAN, ENUMERATED and NULL elements, the canonical order of SET OF elements under
// CXER), open types, and contents-constrained values. Each walks its parts through
// xer_encode_value with a child frame of its own.
#include <cstring>

#include "runtime/codecs/common/structure_readings.h"
#include "runtime/codecs/xer/xer_encoder.h"
#include "runtime/codecs/xer/xml_text.h"
#include "runtime/core/contained_values.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_layout.h"
#include "runtime/core/values_match.h"
#include "runtime/core/typed_contents.h"
#include "runtime/values/value_representation.h"

namespace {

// Writes a kept text (an unknown extension or alternative) on a line of its own `depth` spaces
// deeper than the frame (no line when compact).
void write_kept_text(xer_enc_frame* frame, const unsigned char* text, uint64_t length, uint32_t depth) {
    xer_writer* writer = frame->writer;
    frame->indent += depth;
    xer_newline(frame);
    frame->indent -= depth;
    if (!text && length)
        xer_raise_plain(frame->world, XER_ROW_NULL_POINTER);
    writer->column += xer_put_octets(writer, text, size_t(length));
}

struct kept_writer {
    xer_enc_frame* frame;
};
void write_one_kept(void* context, const unsigned char* data, uint64_t length) {
    write_kept_text(static_cast<kept_writer*>(context)->frame, data, length, 2);
}

// The element type of a list.
const ct_type_entry* element_type(xer_enc_frame* frame) {
    return xer_type_at(frame->world, frame->type->first_index);
}

bool set_of_kind(uint32_t kind) {
    return kind == K_SET_OF_INLINE || kind == K_SET_OF_LINKED || kind == K_SET_OF_POINTER || kind == K_SET_OF_DLINKED ||
           kind == K_SET_OF_DLINKED_HEAD;
}

// Writes one element of a list at the element's address (`node` + `at` of a linked node, or an
// array item): a child frame marked as a list element, its number in the list's frame.
void write_element(xer_enc_frame* frame, const ct_type_entry* element, unsigned char* base, void* handle,
                   uint32_t offset, uint32_t number) {
    xer_enc_frame child;
    xer_child_frame(frame, &child, element, 0);
    child.base = base;
    child.handle = handle;
    child.offset = offset;
    child.flags = uint8_t(child.flags | XER_FRAME_LIST_ELEMENT);
    frame->node.number = int32_t(number);
    xer_encode_value(&child);
}

// Whether the first component of a SEQUENCE of two has the holder's mask form (a BIT STRING
// behind a pointer), read without raising: only such a component can hold unknown additions.
bool mask_first(VyrGlobal* world, const ct_type_entry* sequence) {
    const control_table* table = world->controlTable;
    if (!table->field_table)
        return false;
    const uint16_t index = table->field_table[sequence->first_index].type_index;
    return index < table->type_count && table->type_table[index].kind == K_BIT_STRING_POINTER;
}

// The address that a pointer read from the value designates, mapped unless the frame
// addresses its value directly.
unsigned char* mapped(xer_enc_frame* frame, void* pointer, uint64_t size) {
    if (!pointer || (frame->flags & XER_FRAME_DIRECT))
        return static_cast<unsigned char*>(pointer);
    VyrGlobal* world = frame->world;
    void* address = world->memoryManager->mm_map_address(world, 0, pointer, size_t(size));
    return static_cast<unsigned char*>(address ? address : pointer);
}

} // namespace

void xer_enc_structure(xer_enc_frame* frame) {
    VyrGlobal* world = frame->world;
    xer_writer* writer = frame->writer;
    const ct_type_entry* type = frame->type;
    unsigned char* value = xer_value(frame);
    uint32_t cut = type->count;
    if ((type->type_flags & TF_LOWER_LIMIT) && (type->type_flags & TF_EXTENSIBLE))
        cut = extension_presence_check(world, type, value, &frame->node);
    // The holder of unknown additions is a SEQUENCE of two components: the holder's number is
    // worked out at the first component of that shape (UINT32_MAX until then).
    uint32_t container = UINT32_MAX;
    const uint32_t count = type->count;
    const bool leaves = xer_compact(writer);
    // The components' field entries and names (the table is checked once for the whole run).
    const ct_field_entry* fields = count ? table_component(world, type, 1) : nullptr;
    const ct_aux_word* names = world->controlTable->aux_table;
    for (uint32_t i = 0; i < count; ++i) {
        const ct_field_entry* f = fields + i;
        if (field_removed(f))
            continue;
        const ct_type_entry* field_type = table_field_type(world, f);
        bool holder = false;
        if (field_type->kind == K_SEQUENCE && field_type->count == 2 && mask_first(world, field_type)) {
            if (container == UINT32_MAX)
                container = relay_extension_container(world, type);
            holder = i + 1 == container;
        }
        // A root component neither OPTIONAL nor DEFAULT is always there.
        const bool present =
            !(f->field_flags & (FF_OPTIONAL | FF_AFTER_EXTENSION_MARKER)) || component_present(type, f, value);
        const void* default_value = nullptr;
        if (!present) {
            const bool root = !(f->field_flags & FF_AFTER_EXTENSION_MARKER);
            default_value = (f->field_flags & FF_DEFAULT) ? field_default_value(world, f) : nullptr;
            // A type whose value names a user-encoder context slot: the slot gets the default.
            const char* name = field_type->name;
            if (name && (static_cast<unsigned char>(name[0]) & 0xE2) == 0x02 && writer->userSlots) {
                uintptr_t slot = name_prefix_value(world, name, 2);
                if (slot < writer->userSlotCount)
                    writer->userSlots[slot] = xer_user_slot{const_cast<void*>(default_value), 0};
            }
            if (!writer->canonical || !default_value || !(root || i < cut))
                continue;
        }
        const char* name = (f->field_flags & FF_NAME_FIRST) && names ? reinterpret_cast<const char*>(names[f->aux_index])
                                                                      : nullptr;
        if (leaves && present && !holder && xer_leaf_kind(field_type->kind)) {
            // A number, enumeration or truth value of compact output is written without a frame.
            xer_name_component(frame, i + 1, name);
            if (xer_encode_leaf(frame, field_type, f->offset))
                continue;
        }
        // The child's frame only for a component that is written.
        xer_enc_frame child;
        xer_child_frame(frame, &child, field_type, f->offset);
        child.field = f;
        if (!present) {
            // CXER writes an absent DEFAULT component with its default value, which the table
            // holds in the component's own slot form and is read as it stands.
            child.base = static_cast<unsigned char*>(const_cast<void*>(default_value));
            child.handle = child.base;
            child.offset = 0;
            child.flags = uint8_t(child.flags | XER_FRAME_DIRECT);
        }
        xer_name_component(frame, i + 1, name);
        if (holder) {
            const xer_value_location saved = frame_save_value(&child);
            if (field_type->type_flags & TF_POINTER) {
                if (!frame_follow_pointer(&child, field_type->c_size))
                    xer_raise_plain(world, XER_ROW_NULL_POINTER);
            }
            kept_writer k{frame};
            visit_kept_extensions(world, field_type, xer_value(&child), write_one_kept, &k);
            frame_restore_value(&child, saved);
            continue;
        }
        xer_encode_value(&child);
    }
    xer_newline(frame);
}

void xer_enc_choice(xer_enc_frame* frame) {
    VyrGlobal* world = frame->world;
    xer_writer* writer = frame->writer;
    const ct_type_entry* type = frame->type;
    unsigned char* value = xer_value(frame);
    uint64_t selector = get_uint_sized(value, type->aux_word);
    if (selector == 0 || selector > type->count)
        xer_raise(world, XER_ROW_CHOICE_SELECTOR, int64_t(selector));
    const ct_field_entry* f = table_component(world, type, uint32_t(selector));
    if (field_removed(f))
        xer_raise(world, XER_ROW_CHOICE_SELECTOR, int64_t(selector));
    const ct_type_entry* field_type = table_field_type(world, f);
    xer_name_component(frame, uint32_t(selector), xer_field_name(world, f));
    if (xer_compact(writer) && xer_leaf_kind(field_type->kind) && xer_encode_leaf(frame, field_type, type->optional_count))
        return;
    xer_enc_frame child;
    xer_child_frame(frame, &child, field_type, type->optional_count);
    const bool relay = structure_extensible(type) && relay_safe_table(world) && selector == type->count &&
                       field_type->kind == K_SEQUENCE && field_type->count >= 2;
    if (!relay) {
        xer_encode_value(&child);
        return;
    }
    // The unknown alternative kept as it was received: {tag word, {length, text}}.
    if ((field_type->type_flags & TF_POINTER) && !frame_follow_pointer(&child, field_type->c_size))
        xer_raise_plain(world, XER_ROW_NULL_POINTER);
    const ct_field_entry* data_field = table_component(world, field_type, 2);
    const ct_type_entry* data_type = table_field_type(world, data_field);
    const unsigned char* data_at = xer_value(&child) + data_field->offset;
    uint64_t length = get_uint_sized(data_at, data_type->aux_word);
    const auto* text = static_cast<const unsigned char*>(load_pointer(data_at + data_type->optional_count));
    if (!xer_compact(writer) && frame->elementName) {
        write_kept_text(frame, text, length, 2);
        xer_newline(frame);
    } else {
        if (!text && length)
            xer_raise_plain(world, XER_ROW_NULL_POINTER);
        writer->column += xer_put_octets(writer, text, size_t(length));
    }
}

void xer_enc_list(xer_enc_frame* frame) {
    VyrGlobal* world = frame->world;
    xer_writer* writer = frame->writer;
    const ct_type_entry* type = frame->type;
    const ct_type_entry* element = element_type(frame);
    const uint32_t element_size = type->count ? type->count : element->c_size;
    unsigned char* value = xer_value(frame);
    const list_form form = list_form_of(type->kind);
    const bool checked = (type->type_flags & TF_UPPER_BOUND) && !xer_no_checks(writer) &&
                         (type->type_flags & TF_CONSTRAINT_RUN);

    // The elements: an array (its base and count) or a chain of nodes.
    uint64_t count = 0;
    unsigned char* array = nullptr;
    void* array_handle = nullptr;
    void* first_node = nullptr;
    if (form == list_form::inline_array || form == list_form::pointer_array) {
        count = get_uint_sized(value, type->aux_word);
        const bool fixed = form == list_form::inline_array && !(type->type_flags & TF_POINTER);
        if ((type->type_flags & TF_UPPER_BOUND) && count > type->upper_bound &&
            ((checked && !size_constraint_extensible(world, type)) || fixed))
            xer_raise(world, XER_ROW_SIZE_EXCEEDED, int64_t(count));
        if (form == list_form::inline_array) {
            uint64_t room = type->c_size > type->optional_count ? type->c_size - type->optional_count : 0;
            if (!(type->type_flags & TF_POINTER) && count * element_size > room)
                xer_raise(world, XER_ROW_SIZE_EXCEEDED, int64_t(count));
            array = frame->base;
            array_handle = frame->handle;
        } else {
            array_handle = load_pointer(value + type->optional_count);
            if (count > 0 && !array_handle)
                xer_raise_plain(world, XER_ROW_NULL_POINTER);
            array = mapped(frame, array_handle, count * element_size);
        }
    } else {
        first_node = list_first_node(type, value);
        for (void* node = first_node; node; node = list_node_next(node))
            ++count;
    }
    const uint64_t limit = checked && form != list_form::inline_array && form != list_form::pointer_array &&
                                   !size_constraint_extensible(world, type)
                               ? uint64_t(type->upper_bound)
                               : UINT64_MAX;

    // Elements with lines of their own, or a value list that follows the line.
    xer_enc_frame probe;
    xer_child_frame(frame, &probe, element, 0);
    probe.flags = uint8_t(probe.flags | XER_FRAME_LIST_ELEMENT);
    const bool own_lines = xer_needs_own_line(&probe);
    const bool value_list = !own_lines && !xer_compact(writer);
    if (value_list) {
        frame->indent += 2;
        xer_newline(frame);
    }
    const bool ordered = writer->canonical && !writer->counting && set_of_kind(type->kind) &&
                         (form == list_form::inline_array || form == list_form::pointer_array || count >= 2);
    if (ordered && count > 0)
        xer_segments_begin(writer);

    const uint8_t marker = frame->marker;
    frame->marker = XER_MARK_LIST;
    void* node = first_node;
    for (uint64_t i = 0; i < count; ++i) {
        if (i >= limit)
            xer_raise(world, XER_ROW_SIZE_EXCEEDED, int64_t(i + 1));
        if (ordered && i > 0)
            xer_segments_next(writer);
        if (value_list && i > 0) {
            uint64_t room = writer->lineWidth > frame->indent + 40 ? writer->lineWidth - frame->indent : 40;
            if (writer->column - frame->indent >= room)
                xer_newline(frame);
        }
        frame->node.name = nullptr;
        if (array) {
            uint32_t at = uint32_t(i * element_size) + (form == list_form::inline_array ? frame->offset + type->optional_count : 0);
            write_element(frame, element, array, array_handle, at, uint32_t(i + 1));
        } else {
            unsigned char* address = mapped(frame, node, type->optional_count + element_size);
            write_element(frame, element, address, node, type->optional_count, uint32_t(i + 1));
            node = list_node_next(node);
        }
    }
    frame->marker = marker;
    if (ordered && count > 0)
        xer_segments_finish(writer);
    if (value_list)
        frame->indent -= 2;
    xer_newline(frame);
}

void xer_enc_open_type(xer_enc_frame* frame) {
    VyrGlobal* world = frame->world;
    xer_writer* writer = frame->writer;
    const ct_type_entry* type = frame->type;
    open_type_parts parts{};
    read_open_type(type, xer_value(frame), &parts);
    if (parts.encoding && parts.length != 0) {
        uint64_t length = parts.length > 0 ? uint64_t(parts.length) : 0;
        // Octets of other rules beside the decoded value (read as `Type : value` under them):
        // the value's element under these.
        typed_contents_octets typed(world);
        if (type->type_flags & TF_MARKED_OBJECTS) {
            xer_copy_marked_data(frame, const_cast<unsigned char*>(parts.encoding), uint32_t(length));
        } else if (typed.take_open(parts.encoding, length, parts.pdu, parts.decoded)) {
            xer_write_stored_encoding(frame, typed.data(), typed.length());
        } else {
            xer_write_stored_encoding(frame, parts.encoding, length);
        }
        return;
    }
    const bool automatic = (writer->flags & AUTOMATIC_ENCDEC) != 0;
    if (parts.pdu == 0)
        xer_raise_plain(world, automatic ? XER_ROW_AUTO_WITHOUT_PDU : XER_ROW_EMPTY_OPEN_TYPE);
    if (!automatic)
        xer_raise_plain(world, XER_ROW_DECODED_WITHOUT_AUTO);
    const ct_type_entry* actual = xer_open_type_target(world, parts.pdu);
    // The decoded value's slot, as the entry maps a PDU's value.
    uint32_t size = (actual->type_flags & TF_POINTER) ? uint32_t(sizeof(void*)) : actual->c_size;
    xer_enc_frame child;
    xer_child_frame(frame, &child, actual, 0);
    child.handle = parts.decoded;
    child.offset = 0;
    child.size = size;
    child.base = static_cast<unsigned char*>(world->memoryManager->mm_map_value(world, parts.decoded, size));
    if (!child.base)
        child.base = static_cast<unsigned char*>(parts.decoded);
    frame->node.name = nullptr;
    frame->node.number = 0;
    const uint8_t marker = frame->marker;
    frame->marker = XER_MARK_OPEN_TYPE;
    xer_encode_value(&child);
    frame->marker = marker;
    world->memoryManager->mm_release_mapping(world, child.base);
}

void xer_enc_deferred_open_type(xer_enc_frame* frame) {
    VyrGlobal* world = frame->world;
    xer_writer* writer = frame->writer;
    const ct_type_entry* type = frame->type;
    open_type_parts parts{};
    read_open_type(type, xer_value(frame), &parts);
    const char* name = frame->elementName;
    if (!parts.encoding || parts.length == 0) {
        // Without an encoding the value is the named type's, which the record's decoded
        // pointer addresses (a null one the walk refuses with row 71).
        if (!(writer->flags & IGNORE_DEFER_DECODING))
            xer_raise_plain(world, XER_ROW_DEFERRED_NO_LENGTH);
        xer_enc_frame inner;
        ct_type_entry copy;
        if (!xer_deferred_value_frame(frame, &inner, &copy))
            xer_raise_plain(world, XER_ROW_NULL_POINTER);
        if (name)
            writer->column += xer_write_tag(writer, name, XER_START_TAG);
        frame->node.name = nullptr;
        xer_encode_value(&inner);
        if (name)
            writer->column += xer_write_tag(writer, name, XER_END_TAG);
        return;
    }
    // The stored text is the named type's complete XER encoding (its own element, as the type
    // is written as a PDU). The field's element takes that element's content: what lies between
    // its start and end tags goes inside the tags of the field's name, as the named type's value
    // would be written there. A declaration or other processing instructions in front are passed
    // over; octets that hold no XML element (the encoding of another rule) are refused, as they
    // have no XER form.
    const unsigned char* text = parts.encoding;
    uint64_t length = parts.length > 0 ? uint64_t(parts.length) : 0;
    auto space = [](unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    for (;;) {
        while (length > 0 && space(*text)) {
            ++text;
            --length;
        }
        if (length < 2 || text[0] != '<' || text[1] != '?')
            break;
        const void* close = std::memchr(text, '>', size_t(length));
        if (!close)
            xer_raise_plain(world, XER_ROW_MISENCODED);
        uint64_t skipped = uint64_t(static_cast<const unsigned char*>(close) - text) + 1;
        text += skipped;
        length -= skipped;
    }
    while (length > 0 && space(text[length - 1]))
        --length;
    const uint32_t mode = XML_FRAGMENT_EXACT | (writer->canonical ? 0u : uint32_t(XML_FRAGMENT_MARKUP));
    if (length == 0 || text[0] != '<' || !xml_fragment_is_well_formed(text, size_t(length), mode))
        xer_raise_plain(world, XER_ROW_MISENCODED);
    const auto* start_end = static_cast<const unsigned char*>(std::memchr(text, '>', size_t(length)));
    const uint64_t open_length = uint64_t(start_end - text) + 1;
    const bool empty_element = start_end[-1] == '/';
    uint64_t content_at = open_length;
    uint64_t content_length = 0;
    if (!empty_element) {
        uint64_t close_at = length;
        while (close_at > open_length && text[close_at - 1] != '<')
            --close_at;
        // A well-formed element ends with its end tag, whose "<" is the last one.
        if (close_at <= open_length || text[close_at] != '/')
            xer_raise_plain(world, XER_ROW_MISENCODED);
        content_length = close_at - 1 - open_length;
    }
    if (!name) {
        // A value-list item (BOOLEAN, ENUMERATED, CHOICE) is its content alone; an empty
        // element stands as it is.
        if (content_length == 0)
            writer->column += xer_put_octets(writer, text, size_t(length));
        else
            writer->column += xer_put_octets(writer, text + content_at, size_t(content_length));
        return;
    }
    if (content_length == 0) {
        writer->column += xer_write_tag(writer, name, XER_EMPTY_TAG);
        return;
    }
    writer->column += xer_write_tag(writer, name, XER_START_TAG);
    writer->column += xer_put_octets(writer, text + content_at, size_t(content_length));
    writer->column += xer_write_tag(writer, name, XER_END_TAG);
}

void xer_enc_containing(xer_enc_frame* frame) {
    VyrGlobal* world = frame->world;
    xer_writer* writer = frame->writer;
    const ct_type_entry* type = frame->type;
    const control_table* table = world->controlTable;
    unsigned char* value = xer_value(frame);
    const ct_field_entry* string_field = contained_encoded_field(table, type);
    if (!string_field)
        table_fault(world);
    const ct_type_entry* string_type = table_field_type(world, string_field);
    const bool bits = string_type->kind == K_BIT_STRING_POINTER || string_type->kind == K_BIT_STRING_INLINE;
    unsigned char* string = value + string_field->offset;
    value_contents encoded{};
    read_value_contents(string_type, string, &encoded);
    const bool has_encoding = encoded.data && encoded.length != 0;
    const bool encoded_by = type->upper_bound != 0xFFFFFFFFu;   // the ENCODED BY rules of the type
    const char* name = frame->elementName;
    void* contained = contained_decoded_value(table, type, value);

    if (!encoded_by && !has_encoding && contained) {
        // The contained value as an element of its own, inside the value's element.
        if (name)
            writer->column += xer_write_tag(writer, name, XER_START_TAG);
        const ct_field_entry* value_field = contained_decoded_field(table, type);
        xer_enc_frame child;
        xer_child_frame(frame, &child, table_field_type(world, value_field), value_field->offset);
        child.flags = uint8_t(child.flags | XER_FRAME_CONTENTS);
        if (!frame_follow_pointer(&child, child.type->c_size))
            xer_raise_plain(world, XER_ROW_NULL_POINTER);
        child.size = child.type->c_size;
        // The contained value's own slot is the block just reached.
        if (child.type->type_flags & TF_POINTER) {
            child.base = static_cast<unsigned char*>(const_cast<void*>(static_cast<const void*>(value + value_field->offset)));
            child.offset = 0;
        }
        frame->node.name = nullptr;
        uint64_t before = writer->total;
        xer_encode_value(&child);
        uint64_t written = writer->total - before;
        if (!xer_compact(writer)) {
            uint64_t line = 1 + uint64_t(frame->indent) + 2;
            written = written > line ? written - line : 0;
        }
        uint64_t in_units = bits ? written * 8 : written;
        if ((string_type->type_flags & TF_UPPER_BOUND) && in_units > string_type->upper_bound)
            xer_raise(world, XER_ROW_SIZE_EXCEEDED, int64_t(in_units));
        if (name)
            writer->column += xer_write_tag(writer, name, XER_END_TAG);
        return;
    }
    if (!encoded_by && has_encoding && writer->canonical && type->count >= 2) {
        uint64_t octets = bits ? (encoded.length + 7) / 8 : encoded.length;
        if ((string_type->type_flags & TF_UPPER_BOUND) && encoded.length > string_type->upper_bound)
            xer_raise(world, XER_ROW_SIZE_EXCEEDED, int64_t(encoded.length));
        if (name)
            writer->column += xer_write_tag(writer, name, XER_START_TAG);
        writer->column += xer_put_octets(writer, encoded.data, size_t(octets));
        if (name)
            writer->column += xer_write_tag(writer, name, XER_END_TAG);
        return;
    }
    // The encoded form as a value of its own type (hexadecimal or bits). With ENCODED BY rules
    // and only the contained value, that value is encoded by a nested encoder first; the
    // nested encoding lives only while it is written.
    const bool nested = encoded_by && !has_encoding && type->count >= 2 && contained;
    VyrContainedEncoding& pending = world->inner->relations.lastContainedEncoding;
    if (nested) {
        VyrGlobal second{};
        encode_contained_value(world, &second, type, value);
        read_value_contents(string_type, string, &encoded);
    }
    if (encoded.length == 0) {
        if (name)
            writer->column += xer_write_tag(writer, name, XER_EMPTY_TAG);
    } else {
        if (name)
            writer->column += xer_write_tag(writer, name, XER_START_TAG);
        xer_enc_frame child;
        xer_child_frame(frame, &child, string_type, string_field->offset);
        frame->node.name = nullptr;
        xer_encode_value(&child);
        if (name)
            writer->column += xer_write_tag(writer, name, XER_END_TAG);
    }
    if (nested) {
        // The string forgets the nested encoding again.
        if (string_type->kind == K_BIT_STRING_POINTER || string_type->kind == K_OCTET_STRING_POINTER)
            store_pointer(string + string_type->optional_count, nullptr);
        store_uint_sized(world, string, string_type->aux_word, 0, XER_ROW_SIZE_EXCEEDED);
        if (pending.place) {
            world_free(world, pending.place);
            pending = VyrContainedEncoding{};
        }
    }
}
