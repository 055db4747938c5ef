// The value walk of the E-XER encoder: how each value's element is named (the identifier of
// its component, the NAME text of its record, the type name of a PDU; no element for UNTAGGED
// and ANY-ELEMENT values and for the alternatives of USE-TYPE and USE-UNION choices), when it
// starts on a line of its own, which values are empty and which empty values are errors, the
// DEFAULT-FOR-EMPTY comparison, and the simple-content path of attribute values and LIST
// items.
#include <cstring>

#include "runtime/codecs/common/structure_readings.h"
#include "runtime/codecs/xer/exer_encoder.h"
#include "runtime/codecs/xer/xml_text.h"
#include "runtime/core/nesting.h"
#include "runtime/core/oid_iri.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_copy.h"
#include "runtime/core/value_layout.h"
#include "runtime/core/values_match.h"

namespace {

uint32_t kind_of(const exer_enc_frame* frame) {
    return frame && frame->x.type ? frame->x.type->kind : CT_KIND_COUNT;
}

bool is_list_kind(uint32_t kind) {
    return (kind >= K_SET_OF_INLINE && kind <= K_SEQUENCE_OF_POINTER) || kind == K_SET_OF_DLINKED ||
           kind == K_SEQUENCE_OF_DLINKED || kind == K_SET_OF_DLINKED_HEAD || kind == K_SEQUENCE_OF_DLINKED_HEAD;
}

bool bit_string_named(const exer_enc_frame* frame) {
    const exer_enc_record* r = frame->record;
    return r && r->content != nullptr;
}

// True when a value is an attribute: its own record has ATTRIBUTE or the frame is in
// attribute mode.
bool is_attribute(const exer_enc_frame* frame) {
    return (frame->flags & EXF_ATTRIBUTE) || (frame->record->instructions & EXER_ATTRIBUTE);
}

// True for an item of a list (not a LIST) whose values are delimited by their own markup: a
// BOOLEAN or ENUMERATED value is its identifier's empty element, a CHOICE value the element of
// its alternative, so the item has no element of its own (the compiler marks such element
// types, leaving out those under MODIFIED-ENCODINGS, TEXT and USE-NUMBER). The alternatives of
// a USE-TYPE or USE-UNION CHOICE have no element, so such a CHOICE keeps its own.
bool value_list_item(const exer_enc_frame* frame) {
    const exer_enc_frame* p = frame->parent;
    if (!p || p->mode == EXM_ROOT || !is_list_kind(kind_of(p)) || (p->record->instructions & EXER_LIST))
        return false;
    const exer_enc_record* r = frame->record;
    if (!(r->properties & EXER_VALUELIST_ITEM))
        return false;
    switch (kind_of(frame)) {
    case K_BOOLEAN:
    case K_ENUMERATED:
    case K_ENUMERATED_UNSIGNED:
        return !(r->instructions & (EXER_MODIFIED_ENCODING | EXER_USE_NUMBER)) && !(r->properties & EXER_TEXT_ENCODING);
    case K_CHOICE:
        return !(r->instructions & (EXER_USE_TYPE | EXER_USE_UNION));
    default:
        return false;
    }
}

// Whether the frame's value starts on a line of its own: components of SET and SEQUENCE,
// alternatives of a CHOICE and items of a list that is not a LIST, never inside mixed content
// (no-layout frames) and never the PDU itself.
bool wants_new_line(const exer_enc_frame* frame) {
    const exer_enc_frame* p = frame->parent;
    if ((frame->flags & EXF_NO_LAYOUT) || !p || p->mode == EXM_ROOT)
        return false;
    uint32_t pk = kind_of(p);
    if (pk == K_CONTENTS_CONSTRAINED)
        return (frame->flags & EXF_CONTENTS) != 0;
    if (is_list_kind(pk))
        return !(p->record->instructions & EXER_LIST);
    return true;
}

// Chooses the element name and prefix of a value (or none).
void choose_element_name(exer_enc_frame* frame) {
    VyrGlobal* world = frame->x.world;
    exer_writer* writer = frame->writer;
    const exer_enc_record* r = frame->record;
    exer_enc_frame* p = frame->parent;
    frame->typeName = exer_type_name(world, frame->x.type);
    frame->x.node.typeName = frame->typeName;
    frame->elementName = nullptr;
    frame->prefix = nullptr;
    uint32_t pk = kind_of(p);
    bool untagged = false;
    if (p->mode == EXM_ROOT || pk == K_ANY_INLINE || pk == K_ANY_POINTER || pk == K_OPEN_TYPE) {
        // named normally
    } else if (pk == K_SET || pk == K_SEQUENCE || pk == K_EMBEDDED_PDV || pk == K_CHARACTER_STRING) {
        const exer_enc_extras* e = exer_extras(p->record);
        if ((p->record->instructions & EXER_USE_NIL) && e && p->number == uint32_t(e->nil_position) + 1)
            return;
    } else if (pk == K_CHOICE) {
        if (p->record->instructions & (EXER_USE_TYPE | EXER_USE_UNION))
            return;
    } else if (pk == K_CONTENTS_CONSTRAINED) {
        if (!(frame->flags & EXF_CONTENTS))
            return;
        // The contained value is named by its record: the contained type's XML name, or for a
        // built-in contained type (an empty record name) the built-in type's name.
        frame->elementName = r->name && *r->name ? r->name : frame->typeName;
        frame->prefix = exer_namespace_prefix(writer, r, false);
        return;
    } else if (is_list_kind(pk)) {
        if (p->record->instructions & EXER_LIST)
            return;
        // The list's item identifier names the element, else the type.
        const ct_type_entry* list = p->x.type;
        const control_table* table = world->controlTable;
        const char* identifier = nullptr;
        if (list->kind_datum != 0 && table->field_table)
            identifier = table_field_name(world, &table->field_table[list->kind_datum - 1]);
        p->componentName = identifier;
        p->x.node.name = identifier;
        if (value_list_item(frame))
            return;
        if (!identifier)
            frame->flags |= EXF_TYPE_NAMED;
    } else {
        untagged = true;
    }
    if (untagged && kind_of(frame) != K_NULL)
        return;
    // A value named by its type takes the record's XML name (the type reference, after a final
    // NAME instruction); a type without a name of its own (an empty record name) takes the
    // name of its built-in type ("INTEGER", "SEQUENCE").
    if (p->componentName)
        frame->elementName = exer_component_xml_name(r, p->componentName);
    else
        frame->elementName = r->name && *r->name ? r->name : frame->typeName;
    frame->prefix = exer_namespace_prefix(writer, r, is_attribute(frame));
}

} // namespace

const char* exer_type_name(const VyrGlobal* world, const ct_type_entry* type) {
    if (type->name && !(type->type_flags & TF_ANONYMOUS))
        return name_prefix_skip(type->name);
    return xer_element_name(world, type);
}

const char* exer_field_name(VyrGlobal* world, const ct_field_entry* field) {
    return xer_field_name(world, field);
}

const char* exer_component_xml_name(const exer_enc_record* record, const char* identifier) {
    if ((record->properties & EXER_USE_TYPENAME) && record->name)
        return record->name;
    return identifier;
}

const char* exer_namespace_prefix(const exer_writer* writer, const exer_enc_record* record, bool attribute) {
    uint16_t n = record->namespace_index;
    if (n == EXER_NO_NAMESPACE || n >= writer->namespaceCount)
        return nullptr;
    const exer_ns_entry& e = writer->namespaces[n];
    if (!attribute && writer->defaultUri && e.uri && std::strcmp(e.uri, writer->defaultUri) == 0)
        return nullptr;
    return e.prefix;
}

void exer_run_kind(exer_enc_frame* frame) {
    const auto* table = static_cast<const exer_enc_fn*>(frame->writer->kinds);
    uint32_t kind = frame->x.type->kind;
    exer_enc_fn fn = kind < CT_KIND_COUNT ? table[kind] : nullptr;
    if (!fn)
        exer_enc_unsupported(frame);
    else
        fn(frame);
}

void exer_run_form(exer_enc_frame* frame, uint32_t form) {
    const auto* table = static_cast<const exer_enc_fn*>(frame->writer->forms);
    exer_enc_fn fn = form < EXER_FORM_COUNT ? table[form] : nullptr;
    if (!fn)
        exer_enc_unsupported(frame);
    else
        fn(frame);
}

bool exer_value_is_empty(exer_enc_frame* frame) {
    const ct_type_entry* t = frame->x.type;
    const unsigned char* v = exer_value(frame);
    const bool dfe = exer_has_default_for_empty(frame->record);
    switch (t->kind) {
    case K_BIT_STRING_WORD:
        return bit_string_named(frame) && get_int_sized(v, t->c_size) == 0 && !dfe;
    case K_BIT_STRING_ARRAY:
        return bit_string_named(frame) && bits_used_length(v, t->upper_bound) == 0 && !dfe;
    case K_BIT_STRING_POINTER: {
        uint64_t n = get_uint_sized(v, t->aux_word);
        const unsigned char* bits = static_cast<const unsigned char*>(load_pointer(v + t->optional_count));
        if (!bits || n == 0)
            return true;
        return false;
    }
    case K_BIT_STRING_INLINE:
        return get_uint_sized(v, t->aux_word) == 0;
    case K_NULL:
        return true;
    case K_ANY_POINTER:
        return load_pointer(v + t->optional_count) == nullptr;
    case K_SET:
    case K_SEQUENCE:
    case K_EMBEDDED_PDV:
    case K_CHARACTER_STRING:
        for (uint32_t i = 0; i < t->count; ++i) {
            const ct_field_entry* f = table_component(frame->x.world, t, i + 1);
            if (field_removed(f))
                continue;
            if (!(f->field_flags & (FF_OPTIONAL | FF_AFTER_EXTENSION_MARKER)))
                return false;
            if (component_present(t, f, v))
                return false;
        }
        return true;
    case K_SET_OF_LINKED:
    case K_SEQUENCE_OF_LINKED:
    case K_OID_LINKED:
    case K_SET_OF_DLINKED:
    case K_SEQUENCE_OF_DLINKED:
    case K_SET_OF_DLINKED_HEAD:
    case K_SEQUENCE_OF_DLINKED_HEAD:
        return load_pointer(v) == nullptr;
    case K_SET_OF_POINTER:
    case K_SEQUENCE_OF_POINTER:
    case K_OCTET_STRING_POINTER:
    case K_CHAR_STRING_POINTER:
    case K_OID_ARCS_POINTER:
    case K_BMP_STRING:
    case K_UNIVERSAL_STRING:
    case K_HUGE_INTEGER:
        return get_uint_sized(v, t->aux_word) == 0 || load_pointer(v + t->optional_count) == nullptr;
    case K_SET_OF_INLINE:
    case K_SEQUENCE_OF_INLINE:
    case K_OCTET_STRING_INLINE:
    case K_CHAR_STRING_INLINE:
        return get_uint_sized(v, t->aux_word) == 0;
    case K_OID_ARCS:
        return get_uint_sized(v, 2) == 0;
    case K_CHAR_STRING_PADDED:
        for (uint32_t i = 0; i < t->upper_bound; ++i)
            if (v[i] != 0 && v[i] != ' ')
                return false;
        return true;
    case K_CHAR_STRING_NULLTERM:
    case K_TIME:
        return v[0] == 0;
    case K_OID_ENCODED:
    case K_RELATIVE_OID_ENCODED:
        return get_uint_sized(v, t->aux_word) == 0 ||
               (t->upper_bound == 0xFFFFFFFFu && load_pointer(v + t->optional_count) == nullptr);
    case K_OCTET_STRING_ARRAY:
        return t->upper_bound == 0;
    default:
        return false;
    }
}

void exer_check_empty_value(exer_enc_frame* frame) {
    VyrGlobal* world = frame->x.world;
    const ct_type_entry* t = frame->x.type;
    switch (t->kind) {
    case K_HUGE_INTEGER:
        xer_raise_plain(world, XER_ROW_MISENCODED);
    case K_ANY_INLINE:
    case K_ANY_POINTER:
        xer_raise_plain(world, XER_ROW_EMPTY_ANY);
    case K_OPEN_TYPE:
        xer_raise_plain(world, XER_ROW_EMPTY_OPEN_TYPE);
    case K_OID_ARCS:
    case K_OID_LINKED:
    case K_OID_ARCS_POINTER:
    case K_OID_ENCODED:
    case K_RELATIVE_OID_ENCODED:
        xer_raise(world, XER_ROW_BAD_OID, 0);
    default:
        break;
    }
}

bool exer_kind_may_be_empty(const exer_enc_frame* frame) {
    uint32_t k = frame->x.type->kind;
    if (k == K_BIT_STRING_POINTER || k == K_BIT_STRING_INLINE || is_list_kind(k) || k == K_OCTET_STRING_POINTER ||
        k == K_OCTET_STRING_INLINE)
        return true;
    if ((k >= K_CHAR_STRING_PADDED && k <= K_CHAR_STRING_POINTER) || k == K_BMP_STRING || k == K_UNIVERSAL_STRING)
        return (frame->record->instructions & (EXER_BASE64 | EXER_WS_COLLAPSE)) != 0;
    return false;
}

bool exer_equals_default_for_empty(exer_enc_frame* frame) {
    const exer_enc_extras* e = exer_extras(frame->record);
    if (!e || !e->default_value)
        return exer_value_is_empty(frame);
    const ct_type_entry* t = frame->x.type;
    const void* dv = e->default_value;
    // A pointer-held type keeps its default behind a pointer of its own.
    if (t->type_flags & TF_POINTER)
        dv = load_pointer(dv);
    return values_match(exer_value(frame), dv, t, frame->x.world, false) != 0;
}

void exer_write_simple_content(exer_enc_frame* frame) {
    VyrGlobal* world = frame->x.world;
    frame->typeName = exer_type_name(world, frame->x.type);
    frame->x.node.typeName = frame->typeName;
    const xer_value_location saved = frame_save_value(&frame->x);
    const ct_type_entry* t = frame->x.type;
    bool followed = false;
    if ((t->type_flags & TF_POINTER) &&
        (!(frame->record->properties & EXER_CONTAINS_QNAME) || (frame->flags & EXF_FOLLOW_ANY_ATTR))) {
        if (!exer_follow_pointer(frame, t->c_size))
            xer_raise_plain(world, XER_ROW_NULL_POINTER);
        followed = true;
    }
    if (frame->record->instructions & EXER_USE_QNAME)
        exer_run_form(frame, EXER_FORM_QNAME);
    else
        exer_run_kind(frame);
    if (followed)
        frame_restore_value(&frame->x, saved);
}

void exer_encode_value(exer_enc_frame* frame) {
    VyrGlobal* world = frame->x.world;
    exer_writer* writer = frame->writer;
    const ct_type_entry* t = frame->x.type;
    const exer_enc_record* r = frame->record;
    const uint32_t kind = t->kind;
    // A deferred field (kinds 64, 65) has no element of its own: a kept encoding is the named
    // type's element, written as the field's; a decoded value is the named type's, in the
    // field's place.
    const bool deferred = kind == K_OPEN_TYPE_DEFERRED || kind == K_OPEN_TYPE_HANDLE;
    if (deferred && exer_enc_deferred_value(frame))
        return;

    frame->x.node.outer = world->contextChain;
    frame->x.node.kind = CTX_FIELDS;
    world->contextChain = &frame->x.node;
    const bool counted = nesting_enter(world, kind);

    // 1. The value, through its pointer.
    const xer_value_location saved = frame_save_value(&frame->x);
    bool followed = false;
    if (t->type_flags & TF_POINTER) {
        if (!exer_follow_pointer(frame, t->c_size))
            xer_raise_plain(world, XER_ROW_NULL_POINTER);
        frame->x.size = value_size(t, exer_value(frame));
        followed = true;
    }

    // 2. The element name.
    exer_enc_frame* p = frame->parent;
    bool own_name_case = (r->instructions & EXER_USE_TYPE) && (t->type_flags & TF_EXTENSIBLE) &&
                         (world->controlTable->flags & CT_FIELD_PRINT_DATA) && kind == K_CHOICE &&
                         get_uint_sized(exer_value(frame), t->aux_word) == t->count;
    if (own_name_case || (r->instructions & (EXER_ANY_ELEMENT | EXER_UNTAGGED)) ||
        (frame->flags & EXF_NAME_DECIDED)) {
        frame->typeName = exer_type_name(world, t);
        frame->x.node.typeName = frame->typeName;
        frame->elementName = nullptr;
        // A PDU keeps its element: UNTAGGED does not apply to the outermost value.
        if (p->mode == EXM_ROOT && !(r->instructions & EXER_ANY_ELEMENT) && !own_name_case)
            choose_element_name(frame);
    } else {
        choose_element_name(frame);
    }

    // 3. Own line.
    const bool w1 = !exer_compact(writer) && wants_new_line(frame);
    // An empty-element value of a value list takes the line its element would have taken (a
    // CHOICE item's alternative starts one itself).
    const bool w2 = frame->elementName || (r->instructions & EXER_ANY_ELEMENT) || own_name_case ||
                    (kind != K_CHOICE && value_list_item(frame));
    bool broke = false;
    if (w1 && w2 && deferred) {
        // The kept element keeps the layout it was written with, from the start of a line.
        const auto indent = frame->x.indent;
        frame->x.indent = 0;
        exer_new_line(frame);
        frame->x.indent = indent + 2;
        broke = true;
    } else if (w1 && w2) {
        frame->x.indent += 2;
        exer_new_line(frame);
        broke = true;
    }

    // 4. - 7.
    exer_write_pi_or_comment(frame, 0);
    bool empty;
    exer_enc_frame* pending = nullptr;
    // The generated prefixes that this element's start tag declares are in scope until its end.
    const size_t generated_before = writer->generated.size();
    if (deferred) {
        empty = false;
    } else if (frame->elementName) {
        if (frame->flags & EXF_EMBED_PENDING) {
            pending = frame->embed;
            frame->flags &= ~EXF_EMBED_PENDING;
        }
        empty = exer_write_start_tag(frame);
    } else {
        empty = !own_name_case && exer_value_is_empty(frame);
        if (empty)
            exer_check_empty_value(frame);
        if (exer_has_default_for_empty(r)) {
            bool d = exer_equals_default_for_empty(frame);
            if (!empty)
                empty = d;
            else if (!d) {
                if (exer_kind_may_be_empty(frame))
                    frame->flags |= EXF_BLANK_CONTENT;
                else
                    xer_raise_plain(world, EXER_ROW_EMPTY_DEFAULT_FOR_EMPTY);
            }
        }
    }
    exer_write_pi_or_comment(frame, 1);

    // 8. The content.
    // An empty value that differs from its DEFAULT-FOR-EMPTY value is one blank.
    if (frame->flags & EXF_BLANK_CONTENT)
        exer_put(frame, " ", 1);
    else if (!empty)
        exer_run_kind(frame);
    exer_write_pi_or_comment(frame, 3);

    // 10. The end tag.
    const exer_enc_extras* extras = exer_extras(r);
    const bool pi_inside = extras && ((extras->pi_texts[1] && *extras->pi_texts[1]) ||
                                      (extras->pi_texts[2] && *extras->pi_texts[2]));
    if (frame->elementName) {
        if (!deferred && (!empty || (frame->flags & EXF_BLANK_CONTENT) || pi_inside))
            exer_write_end_tag(frame);
        p->flags |= EXF_CHILD_WRITTEN;
        exer_pop_namespaces(writer, uint32_t(writer->generated.size() - generated_before));
    } else if (frame->flags & EXF_CHILD_WRITTEN) {
        p->flags |= EXF_CHILD_WRITTEN;
    }
    // 11. The next EMBED-VALUES text.
    if (pending) {
        frame->embed = pending;
        frame->flags |= EXF_EMBED_PENDING;
    }
    if (frame->flags & EXF_EMBED_PENDING)
        exer_write_embedded_text(frame);
    exer_write_pi_or_comment(frame, 2);

    // 13. Layout after the value.
    if (broke) {
        frame->x.indent -= 2;
        if (p->number == 0 || (kind_of(p) == K_CHOICE && (frame->flags & EXF_ENDS_LINE)))
            exer_new_line(frame);
    }
    if (followed)
        frame_restore_value(&frame->x, saved);
    if (counted)
        nesting_leave(world);
    world->contextChain = frame->x.node.outer;
}
