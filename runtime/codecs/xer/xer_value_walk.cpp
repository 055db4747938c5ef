// The value walk of the XER and CXER encoder: how each value's element is named (X.693 8.3 and
// 9: the PDU by its type, a component by its identifier, a list element by the list's element
// identifier or its type, no element around the BOOLEAN, ENUMERATED and CHOICE values of a
// list), when its start tag stands on a line of its own, when it is an empty element and which
// empty values are errors, and the user encoding functions that a type's name prefix names.
#include <cstring>

#include "runtime/codecs/common/structure_readings.h"
#include "runtime/codecs/common/value_forms.h"
#include "runtime/codecs/xer/xer_encoder.h"
#include "runtime/codecs/xer/xml_text.h"
#include "runtime/core/codec_words.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/nesting.h"
#include "runtime/core/oid_iri.h"
#include "runtime/core/table_access.h"
#include "runtime/core/trace.h"
#include "runtime/core/value_copy.h"
#include "runtime/core/value_layout.h"
#include "runtime/values/value_representation.h"

namespace {

// Name-prefix tests of the first prefix octet: a user encoding function (prefix value 0), one
// that also takes a context (value 1 names the slot it reads), a type whose value is stored in
// a context slot (value 2 names it), and, with the second octet, an XML name (value 6).
bool prefix_user_function(const char* name) {
    return name && (static_cast<unsigned char>(name[0]) & 0xE8) == 0x08;
}
bool prefix_user_context(const char* name) {
    return name && (static_cast<unsigned char>(name[0]) & 0xE4) == 0x04;
}
bool prefix_context_slot(const char* name) {
    return name && (static_cast<unsigned char>(name[0]) & 0xE2) == 0x02;
}
bool prefix_xml_name(const char* name) {
    return name && (static_cast<unsigned char>(name[0]) & 0xF0) == 0x10 &&
           (static_cast<unsigned char>(name[1]) & 0x10) != 0;
}

using user_result = xer_user_result;
// The allocator handed to user encoding functions: a block of the record's length, whose
// address goes into the record.
void user_alloc(VyrGlobal* world, user_result* result) {
    result->text = static_cast<char*>(world->memoryManager->mm_alloc_tracked(world, result->length ? result->length : 1));
}
using user_function = xer_user_function;
using user_context_function = xer_user_context_function;

// The list kinds (those of list_form_of other than none).
constexpr bool list_kind(uint32_t kind) {
    switch (kind) {
    case K_SET_OF_INLINE: case K_SEQUENCE_OF_INLINE: case K_SET_OF_POINTER: case K_SEQUENCE_OF_POINTER:
    case K_SET_OF_LINKED: case K_SEQUENCE_OF_LINKED: case K_SET_OF_DLINKED: case K_SEQUENCE_OF_DLINKED:
    case K_SET_OF_DLINKED_HEAD: case K_SEQUENCE_OF_DLINKED_HEAD:
        return true;
    default:
        return false;
    }
}

// What the parent value makes of a value's element: the top level (the PDU), a parent that
// names the element by the value's type when no component name is given (ANY, CHOICE, open
// type), a list, a contents constraint, or another parent (SET, SEQUENCE).
enum parent_class : uint8_t { PARENT_TOP, PARENT_NAMING, PARENT_LIST, PARENT_CONTENTS, PARENT_OTHER };

constexpr parent_class class_of_parent_kind(uint32_t kind) {
    if (kind == K_ANY_INLINE || kind == K_ANY_POINTER || kind == K_CHOICE || kind == K_OPEN_TYPE)
        return PARENT_NAMING;
    if (list_kind(kind))
        return PARENT_LIST;
    if (kind == K_CONTENTS_CONSTRAINED)
        return PARENT_CONTENTS;
    return PARENT_OTHER;
}

parent_class class_of_parent(const xer_enc_frame* frame) {
    const xer_enc_frame* parent = frame->parent;
    if (!parent || parent->marker == XER_MARK_TOP || !parent->type)
        return PARENT_TOP;
    return class_of_parent_kind(parent->type->kind);
}

// The kinds that xer_value_is_empty may find empty (every other value is written with content).
constexpr bool kind_may_be_empty(uint32_t kind) {
    switch (kind) {
    case K_BIT_STRING_WORD: case K_BIT_STRING_ARRAY: case K_BIT_STRING_POINTER: case K_BIT_STRING_INLINE:
    case K_NULL: case K_ANY_POINTER: case K_SET: case K_SEQUENCE: case K_EMBEDDED_PDV: case K_CHARACTER_STRING:
    case K_SET_OF_LINKED: case K_SEQUENCE_OF_LINKED: case K_OID_LINKED: case K_SET_OF_DLINKED:
    case K_SEQUENCE_OF_DLINKED: case K_SET_OF_DLINKED_HEAD: case K_SEQUENCE_OF_DLINKED_HEAD:
    case K_SET_OF_INLINE: case K_SEQUENCE_OF_INLINE: case K_OCTET_STRING_INLINE: case K_CHAR_STRING_INLINE:
    case K_OID_ARCS: case K_SET_OF_POINTER: case K_SEQUENCE_OF_POINTER: case K_OCTET_STRING_POINTER:
    case K_CHAR_STRING_POINTER: case K_OID_ARCS_POINTER: case K_BMP_STRING: case K_UNIVERSAL_STRING:
    case K_HUGE_INTEGER: case K_CHAR_STRING_PADDED: case K_CHAR_STRING_NULLTERM: case K_OPEN_TYPE:
    case K_OID_ENCODED: case K_RELATIVE_OID_ENCODED: case K_OPEN_TYPE_DEFERRED: case K_OPEN_TYPE_HANDLE:
    case K_OCTET_STRING_ARRAY: case K_CONTENTS_CONSTRAINED:
        return true;
    default:
        return false;
    }
}

// Calls the type's user encoding function; returns its text (null when it returned none).
user_result call_user_encoder(xer_enc_frame* frame) {
    VyrGlobal* world = frame->world;
    const char* name = frame->type->name;
    user_result result{0, nullptr, 0};
    VyrCodecFn word = reinterpret_cast<VyrCodecFn>(name_prefix_value(world, name, 0));
    if (!word)
        xer_raise(world, XER_ROW_NOT_IMPLEMENTED, frame->type->kind);
    void* value = xer_value(frame);
    if (prefix_user_context(name)) {
        void* context = nullptr;
        xer_writer* writer = frame->writer;
        uintptr_t slot = name_prefix_value(world, name, 1);
        if (writer->userSlots && slot < writer->userSlotCount && writer->userSlots[slot].handle) {
            const xer_user_slot& s = writer->userSlots[slot];
            auto* base = static_cast<unsigned char*>(
                world->memoryManager->mm_map_address(world, 0, s.handle, s.offset + 1));
            context = (base ? base : static_cast<unsigned char*>(s.handle)) + s.offset;
        }
        codec_function<user_context_function>(word)(world, value, context, &result, user_alloc);
    } else {
        codec_function<user_function>(word)(world, value, &result, user_alloc);
    }
    if (result.code > 0)
        xer_raise(world, XER_ROW_USER_FUNCTION, result.code);
    if (!result.text)
        result.length = 0;
    return result;
}

// Stores the value's location in the context slot that the type's prefix names.
void store_context_slot(xer_enc_frame* frame) {
    xer_writer* writer = frame->writer;
    uintptr_t slot = name_prefix_value(frame->world, frame->type->name, 2);
    if (writer->userSlots && slot < writer->userSlotCount)
        writer->userSlots[slot] = xer_user_slot{frame->handle, frame->offset};
}

// Under trace: the item of the value (its component name and number in the parent's frame).
void trace_begin(xer_enc_frame* frame) {
    VyrGlobal* world = frame->world;
    if (!xer_tracing(world))
        return;
    const xer_enc_frame* parent = frame->parent;
    const char* name = parent ? parent->node.name : nullptr;
    int32_t number = parent ? int32_t(parent->node.number) : 0;
    trace_set_item(world, name, number, parent && parent->marker == XER_MARK_TOP ? 1 : 0);
    world->inner->traceRecords.traceItemType = frame->type;
    world->inner->traceRecords.traceItemKind = TI_NOT_ENCODED;
}

} // namespace

const ct_type_entry* xer_type_at(VyrGlobal* world, uint32_t index) {
    const control_table* table = world->controlTable;
    if (!table || index >= table->type_count)
        table_fault(world);
    return &table->type_table[index];
}

const char* xer_field_name(VyrGlobal* world, const ct_field_entry* field) {
    return table_field_name(world, field);
}

void xer_name_component(xer_enc_frame* frame, uint32_t number, const char* name) {
    frame->node.number = int32_t(number);
    frame->node.name = name;
}

const ct_type_entry* xer_deferred_type(VyrGlobal* world, const ct_type_entry* type) {
    return xer_open_type_target(world, type->first_index);
}

const ct_type_entry* xer_open_type_target(VyrGlobal* world, int64_t n) {
    const control_table* table = world->controlTable;
    if (world->valueApi.optionBits & XER_API_TYPE_INDEXES) {
        if (n < 0 || n >= table->type_count)
            xer_raise(world, XER_ROW_OPEN_TYPE_PDU, n);
        return &table->type_table[n];
    }
    if (n < 1 || n > table->pdu_count || !table->pdu_table || table->pdu_table[n - 1] == CT_NO_TYPE)
        xer_raise(world, XER_ROW_OPEN_TYPE_PDU, n);
    return xer_type_at(world, table->pdu_table[n - 1]);
}

bool xer_deferred_value_frame(xer_enc_frame* frame, xer_enc_frame* inner, ct_type_entry* copy) {
    const ct_type_entry* named = xer_deferred_type(frame->world, frame->type);
    *copy = *named;
    xer_child_frame(frame, inner, copy, open_type_layout_of(frame->type).decoded_at);
    if (!(named->type_flags & TF_POINTER)) {
        // The decoded pointer addresses the value: the walk follows it as for a type held by
        // pointer.
        copy->type_flags |= TF_POINTER;
        inner->size = uint32_t(sizeof(void*));
        return true;
    }
    // The decoded pointer addresses the value's pointer cell, as a PDU of that type is held.
    return frame_follow_pointer(inner, uint32_t(sizeof(void*)));
}

// The type whose XER form the frame's value takes: a deferred-decoding open type is written as a
// value of the type it names.
static const ct_type_entry* written_type(const xer_enc_frame* frame) {
    const ct_type_entry* type = frame->type;
    if (type->kind == K_OPEN_TYPE_DEFERRED || type->kind == K_OPEN_TYPE_HANDLE)
        return xer_deferred_type(frame->world, type);
    return type;
}

namespace {

// xer_choose_element_name with the parent's class and the written type known.
void choose_element_name(xer_enc_frame* frame, parent_class parent_is, const ct_type_entry* type) {
    xer_enc_frame* parent = frame->parent;
    const char* type_name = xer_type_element_name_of(frame->world, type);
    frame->node.typeName = type_name;

    bool wanted;
    switch (parent_is) {
    case PARENT_TOP:
    case PARENT_NAMING:
        wanted = true;
        break;
    case PARENT_LIST:
        wanted = xer_kind_class(type->kind) == 3;
        if (wanted) {
            // The list's element identifier (its datum is a 1-based field index), or none.
            const ct_type_entry* list = parent->type;
            const char* identifier = nullptr;
            const control_table* table = frame->world->controlTable;
            if (list->kind_datum != 0 && table && table->field_table)
                identifier = table_field_name(frame->world, &table->field_table[list->kind_datum - 1]);
            parent->node.name = identifier;
        }
        break;
    case PARENT_CONTENTS:
        wanted = (frame->flags & XER_FRAME_CONTENTS) != 0;
        break;
    default:
        wanted = false;
        break;
    }

    const char* component = parent && parent->marker != XER_MARK_TOP ? parent->node.name : nullptr;
    if (component) {
        frame->elementName = component;
    } else if (!wanted && type->kind != K_NULL) {
        frame->elementName = nullptr;
    } else {
        frame->elementName = type_name;
        if ((frame->flags & (XER_FRAME_LIST_ELEMENT | XER_FRAME_CONTENTS)) && prefix_xml_name(type->name)) {
            auto text = reinterpret_cast<const char*>(name_prefix_value(frame->world, type->name, 6));
            if (text)
                frame->elementName = text;
        }
    }
}

// xer_needs_own_line with the parent's class known.
bool needs_own_line(const xer_enc_frame* frame, parent_class parent_is) {
    if (frame->field)
        return true;
    switch (parent_is) {
    case PARENT_TOP:
        return false;
    case PARENT_NAMING:
        return frame->parent->elementName != nullptr;
    case PARENT_LIST: {
        const uint32_t kind = written_type(frame)->kind;
        return xer_kind_class(kind) == 3 || kind == K_CHOICE;
    }
    case PARENT_CONTENTS:
        return (frame->flags & XER_FRAME_CONTENTS) != 0;
    default:
        return false;
    }
}

} // namespace

void xer_choose_element_name(xer_enc_frame* frame) {
    choose_element_name(frame, class_of_parent(frame), written_type(frame));
}

bool xer_needs_own_line(const xer_enc_frame* frame) {
    return needs_own_line(frame, class_of_parent(frame));
}

bool xer_value_is_empty(xer_enc_frame* frame) {
    VyrGlobal* world = frame->world;
    const ct_type_entry* type = frame->type;
    const unsigned char* v = xer_value(frame);
    const control_table* table = world->controlTable;
    if (!v)
        return false;
    switch (type->kind) {
    case K_BIT_STRING_WORD:
    case K_BIT_STRING_ARRAY:
    case K_BIT_STRING_POINTER:
    case K_BIT_STRING_INLINE: {
        value_contents c{};
        if (!read_value_contents(type, v, &c))
            return false;
        if (type->kind == K_BIT_STRING_WORD) {
            return bit_string_has_named_bits(world, type->first_index) && get_uint_sized(v, type->c_size) == 0;
        }
        uint64_t bits = type->kind == K_BIT_STRING_ARRAY ? uint64_t(type->upper_bound) : c.length;
        if (type->kind == K_BIT_STRING_ARRAY && type->upper_bound == 0xFFFFFFFFu)
            bits = uint64_t(type->c_size) * 8;
        if (bits == 0 || (type->kind == K_BIT_STRING_POINTER && !c.data))
            return true;
        return bit_string_has_named_bits(world, type->first_index) && bits_used_length(c.data, bits) == 0;
    }
    case K_NULL:
        return true;
    case K_ANY_POINTER:
        return load_pointer(v + type->optional_count) == nullptr;
    case K_SET:
    case K_SEQUENCE:
    case K_EMBEDDED_PDV:
    case K_CHARACTER_STRING: {
        // The cut of the extension additions is only wanted for an absent DEFAULT addition
        // under CXER; a value with a present component is not empty, and its encoder checks
        // the additions itself (the check raises only for present ones).
        const bool additions = (type->type_flags & TF_LOWER_LIMIT) && (type->type_flags & TF_EXTENSIBLE);
        bool cut_known = !additions;
        const uint32_t count = type->count;
        uint32_t cut = count;
        // The components' field entries (the table is checked once for the whole run).
        const ct_field_entry* fields = count ? table_component(world, type, 1) : nullptr;
        for (uint32_t i = 0; i < count; ++i) {
            const ct_field_entry* f = fields + i;
            if (field_removed(f))
                continue;
            if (!(f->field_flags & (FF_OPTIONAL | FF_AFTER_EXTENSION_MARKER)))
                return false;
            // OPTIONAL or an addition: present by its bit of the mask, or its pointer.
            if (f->presence_bit < 0 ? load_pointer(v + f->offset) != nullptr
                                    : test_bit_sized(v, uint32_t(f->presence_bit), type->aux_word) != 0)
                return false;
            if (frame->writer->canonical && (f->field_flags & FF_DEFAULT)) {
                if (!(f->field_flags & FF_AFTER_EXTENSION_MARKER))
                    return false;
                if (!cut_known) {
                    cut = extension_presence_check(world, type, v, &frame->node);
                    cut_known = true;
                }
                if (i < cut)
                    return false;
            }
        }
        return true;
    }
    case K_SET_OF_LINKED: case K_SEQUENCE_OF_LINKED: case K_OID_LINKED:
    case K_SET_OF_DLINKED: case K_SEQUENCE_OF_DLINKED:
        return load_pointer(v) == nullptr;
    case K_SET_OF_DLINKED_HEAD: case K_SEQUENCE_OF_DLINKED_HEAD:
        return list_first_node(type, v) == nullptr;
    case K_SET_OF_INLINE: case K_SEQUENCE_OF_INLINE: case K_OCTET_STRING_INLINE: case K_CHAR_STRING_INLINE:
    case K_OID_ARCS:
        return get_uint_sized(v, type->kind == K_OID_ARCS ? 2 : type->aux_word) == 0;
    case K_SET_OF_POINTER: case K_SEQUENCE_OF_POINTER: case K_OCTET_STRING_POINTER: case K_CHAR_STRING_POINTER:
    case K_OID_ARCS_POINTER: case K_BMP_STRING: case K_UNIVERSAL_STRING: case K_HUGE_INTEGER:
        return load_pointer(v + type->optional_count) == nullptr ||
               get_uint_sized(v, type->kind == K_OID_ARCS_POINTER ? 2 : type->aux_word) == 0;
    case K_CHAR_STRING_PADDED: {
        uint32_t n = type->upper_bound != 0xFFFFFFFFu ? type->upper_bound : type->c_size;
        for (uint32_t i = 0; i < n; ++i)
            if (v[i] != 0 && v[i] != ' ')
                return false;
        return true;
    }
    case K_CHAR_STRING_NULLTERM:
        return v[0] == 0;
    case K_OPEN_TYPE: {
        open_type_parts parts{};
        if (!read_open_type(type, v, &parts))
            return false;
        return !parts.decoded && (!parts.encoding || parts.length == 0);
    }
    case K_OID_ENCODED:
    case K_RELATIVE_OID_ENCODED:
        return get_uint_sized(v, type->aux_word) == 0 ||
               (!encoded_oid_is_inline(type) && load_pointer(v + type->optional_count) == nullptr);
    case K_OPEN_TYPE_DEFERRED:
    case K_OPEN_TYPE_HANDLE: {
        // The value kept in place of an encoding (under IGNORE_DEFER_DECODING) may be empty by
        // its own type.
        open_type_parts parts{};
        if (!read_open_type(type, v, &parts) || (parts.encoding && parts.length != 0) ||
            !(frame->writer->flags & IGNORE_DEFER_DECODING))
            return false;
        xer_enc_frame inner;
        ct_type_entry copy;
        if (!xer_deferred_value_frame(frame, &inner, &copy) || !frame_follow_pointer(&inner, copy.c_size))
            return false;
        return xer_value_is_empty(&inner);
    }
    case K_OCTET_STRING_ARRAY:
        return type->upper_bound == 0 || type->upper_bound == 0xFFFFFFFFu;
    case K_CONTENTS_CONSTRAINED: {
        const ct_field_entry* encoded = contained_encoded_field(table, type);
        if (!encoded)
            return false;
        xer_enc_frame inner;
        xer_child_frame(frame, &inner, table_field_type(world, encoded), encoded->offset);
        inner.parent = frame->parent;
        if (!xer_value_is_empty(&inner))
            return false;
        return type->count < 2 || contained_decoded_value(table, type, v) == nullptr;
    }
    default:
        return false;
    }
}

void xer_check_empty_allowed(xer_enc_frame* frame) {
    VyrGlobal* world = frame->world;
    const ct_type_entry* type = frame->type;
    switch (type->kind) {
    case K_HUGE_INTEGER:
        xer_raise_plain(world, XER_ROW_MISENCODED);
    case K_ANY_INLINE:
    case K_ANY_POINTER:
        xer_raise_plain(world, XER_ROW_EMPTY_ANY);
    case K_OPEN_TYPE:
        xer_raise_plain(world, XER_ROW_EMPTY_OPEN_TYPE);
    case K_OID_ARCS: case K_OID_LINKED: case K_OID_ARCS_POINTER: case K_OID_ENCODED: case K_RELATIVE_OID_ENCODED:
        xer_raise(world, XER_ROW_BAD_OID, 0);
    case K_CONTENTS_CONSTRAINED: {
        const control_table* table = world->controlTable;
        const ct_field_entry* encoded = contained_encoded_field(table, type);
        if (type->count > 1 && encoded && table_field_type(world, encoded)->kind == K_OCTET_STRING_POINTER)
            xer_raise_plain(world, XER_ROW_EMPTY_CONTAINED);
        return;
    }
    case K_CHAR_STRING_INLINE: case K_CHAR_STRING_NULLTERM: case K_CHAR_STRING_POINTER:
        if (type->kind_datum == DATUM_RELATIVE_OID_IRI ||
            (type->kind_datum == DATUM_OID_IRI && !xer_no_checks(frame->writer)))
            oid_iri_check(world, "", 0, false);
        return;
    default:
        return;
    }
}

namespace {

// xer_encode_value for a value whose element the walk names by the parent's component name and
// writes with nothing around it: compact output without trace, a type without name prefix
// (no user function or context slot) that is no deferred-decoding open type or contents
// constraint, in a SET, SEQUENCE, CHOICE, ANY or open type. The same steps in the same order,
// without the tests that such a value passes.
void encode_named_compact(xer_enc_frame* frame, const char* element) {
    VyrGlobal* world = frame->world;
    xer_writer* writer = frame->writer;
    const ct_type_entry* type = frame->type;
    const uint32_t kind = type->kind;
    frame->node.outer = world->contextChain;
    frame->node.kind = CTX_FIELDS;
    world->contextChain = &frame->node;
    const bool counted = nesting_enter(world, kind);
    frame->node.typeName = xer_type_element_name_of(world, type);
    frame->elementName = element;

    const xer_value_location saved = frame_save_value(frame);
    if (type->type_flags & TF_POINTER) {
        if (!frame_follow_pointer(frame, type->c_size))
            xer_raise_plain(world, XER_ROW_NULL_POINTER);
        frame->size = value_size(type, xer_value(frame));
    }
    if (kind_may_be_empty(kind) && xer_value_is_empty(frame)) {
        xer_check_empty_allowed(frame);
        writer->column += xer_write_tag(writer, element, XER_EMPTY_TAG);
    } else {
        const size_t name_length = std::strlen(element);
        writer->column += xer_write_tag_n(writer, element, name_length, XER_START_TAG);
        xer_enc_fn encoder = kind < CT_KIND_COUNT ? codec_slot<xer_enc_fn>(writer->kinds, kind)
                                                  : codec_slot<xer_enc_fn>(writer->kinds, CT_KIND_COUNT - 1);
        if (!encoder)
            xer_raise(world, XER_ROW_NOT_IMPLEMENTED, kind);
        encoder(frame);
        writer->column += xer_write_tag_n(writer, frame->elementName, name_length, XER_END_TAG);
    }
    frame_restore_value(frame, saved);
    if (counted)
        nesting_leave(world);
    world->contextChain = frame->node.outer;
}

} // namespace

void xer_encode_value(xer_enc_frame* frame) {
    VyrGlobal* world = frame->world;
    xer_writer* writer = frame->writer;
    const ct_type_entry* type = frame->type;
    const uint32_t kind = type->kind;
    const bool open = kind == K_OPEN_TYPE_DEFERRED || kind == K_OPEN_TYPE_HANDLE;
    // Only a name with a prefix (a first octet below 32) names user functions or context slots.
    const char* type_name = type->name;
    const bool prefixed = type_name && static_cast<unsigned char>(type_name[0]) < 32;
    const bool user = prefixed && prefix_user_function(type_name);
    const xer_enc_frame* parent = frame->parent;
    if (xer_compact(writer) && !prefixed && !open && kind != K_CONTENTS_CONSTRAINED && !xer_tracing(world) && parent &&
        parent->marker != XER_MARK_TOP && parent->type && parent->node.name) {
        const parent_class parent_is = class_of_parent_kind(parent->type->kind);
        if (parent_is == PARENT_OTHER || parent_is == PARENT_NAMING) {
            encode_named_compact(frame, parent->node.name);
            return;
        }
    }

    frame->node.outer = world->contextChain;
    frame->node.kind = CTX_FIELDS;
    world->contextChain = &frame->node;
    const bool counted = nesting_enter(world, kind);
    trace_begin(frame);
    const parent_class parent_is = class_of_parent(frame);
    choose_element_name(frame, parent_is, open ? written_type(frame) : type);

    const xer_value_location saved = frame_save_value(frame);
    if (type->type_flags & TF_POINTER) {
        if (!frame_follow_pointer(frame, type->c_size))
            xer_raise_plain(world, XER_ROW_NULL_POINTER);
        frame->size = value_size(type, xer_value(frame));
    }
    bool empty = !user && kind_may_be_empty(kind) && xer_value_is_empty(frame);
    if (empty)
        xer_check_empty_allowed(frame);
    if (prefixed && prefix_context_slot(type_name))
        store_context_slot(frame);

    // A deferred-decoding open type writes its element itself (the named type's content inside
    // the tags of its name), laid out as a value of the named type.
    const bool own_line = !xer_compact(writer) && needs_own_line(frame, parent_is);
    if (own_line) {
        frame->indent += 2;
        xer_newline(frame);
    }

    user_result text{0, nullptr, 0};
    if (user) {
        text = call_user_encoder(frame);
        empty = text.length == 0;
    }
    const bool constructed = kind_number_is_constructed(kind);
    if (!empty) {
        const char* element = frame->elementName;
        const bool tags = element && !open && (kind != K_CONTENTS_CONSTRAINED || user);
        // The name's length serves both tags (the encoders put back the element name they change).
        const size_t name_length = tags ? std::strlen(element) : 0;
        if (tags)
            writer->column += xer_write_tag_n(writer, element, name_length, XER_START_TAG);
        if (user) {
            writer->column += xer_put_text(writer, text.text, text.length);
            if (xer_tracing(world))
                trace_fmt_string(world, reinterpret_cast<const unsigned char*>(text.text), text.length);
            world->memoryManager->mm_free_tracked(world, text.text, 1);
        } else {
            if (constructed && xer_tracing(world)) {
                trace_field_done(world);
                ++world->inner->traceRecords.traceLevel;
            }
            xer_enc_fn encoder = kind < CT_KIND_COUNT ? codec_slot<xer_enc_fn>(writer->kinds, kind)
                                                      : codec_slot<xer_enc_fn>(writer->kinds, CT_KIND_COUNT - 1);
            if (!encoder)
                xer_raise(world, XER_ROW_NOT_IMPLEMENTED, kind);
            encoder(frame);
            if (constructed && xer_tracing(world))
                --world->inner->traceRecords.traceLevel;
        }
        if (tags)
            writer->column += xer_write_tag_n(writer, frame->elementName, name_length, XER_END_TAG);
    } else {
        if (user && text.text)
            world->memoryManager->mm_free_tracked(world, text.text, 1);
        if (kind == K_NULL && (frame->flags & XER_FRAME_LIST_ELEMENT) && frame->node.typeName &&
            xer_line_overflows(frame, std::strlen(frame->node.typeName) + 3))
            xer_newline(frame);
        if (frame->elementName)
            writer->column += xer_write_tag(writer, frame->elementName, XER_EMPTY_TAG);
        if (xer_tracing(world)) {
            if (kind == K_NULL)
                trace_fmt_string(world, reinterpret_cast<const unsigned char*>("NULL"), 4);
            else if (!constructed)
                trace_fmt_string(world, reinterpret_cast<const unsigned char*>(""), 0);
        }
    }
    if (xer_tracing(world) && (!constructed || empty || user))
        trace_field_done(world);

    if (own_line) {
        frame->indent -= 2;
        const xer_enc_frame* parent = frame->parent;
        if (parent && (parent->node.number == 0 || (parent->type && parent->type->kind == K_CHOICE)))
            xer_newline(frame);
    }
    frame_restore_value(frame, saved);
    if (counted)
        nesting_leave(world);
    world->contextChain = frame->node.outer;
}
