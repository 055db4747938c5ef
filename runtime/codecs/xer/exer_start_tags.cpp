// What the E-XER encoder writes between "<" and the ">" or "/>" of a start tag: the namespace
// declarations of the root element, the attributes of ATTRIBUTE components (also those of
// UNTAGGED components, which rise into the enclosing start tag), the items of ANY-ATTRIBUTES
// components, the type attribute of USE-TYPE and USE-UNION choices and the nil attribute of
// USE-NIL; the choice of an empty-element tag; the collection of the namespaces a PDU uses
// (made before anything is written); the attribute-name check; the EMBED-VALUES texts.
//
// The attribute-name list of a start tag grows as entries arrive (untagged components and
// kept unknown attributes add entries beyond any count known up front).
#include <cstring>

#include "runtime/codecs/common/structure_readings.h"
#include "runtime/codecs/xer/exer_encoder.h"
#include "runtime/codecs/xer/exer_names.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_layout.h"
#include "runtime/core/values_match.h"
#include "runtime/values/value_representation.h"

namespace {

bool structure_kind(uint32_t kind) {
    return kind == K_SET || kind == K_SEQUENCE || kind == K_EMBEDDED_PDV || kind == K_CHARACTER_STRING;
}
bool list_kind(uint32_t kind) {
    return (kind >= K_SET_OF_INLINE && kind <= K_SEQUENCE_OF_POINTER) || kind == K_SET_OF_DLINKED ||
           kind == K_SEQUENCE_OF_DLINKED || kind == K_SET_OF_DLINKED_HEAD || kind == K_SEQUENCE_OF_DLINKED_HEAD;
}

// The XML Schema instance namespace of the type and nil attributes.
const char XSI_URI[] = "http://www.w3.org/2001/XMLSchema-instance";

// Marks namespace entry n as in use.
void mark(exer_writer* writer, uint16_t n) {
    if (writer->inUse && n < writer->namespaceCount)
        writer->inUse[n / 8] |= uint8_t(0x80u >> (n % 8));
}
bool marked(const exer_writer* writer, uint16_t n) {
    return writer->inUse && n < writer->namespaceCount && (writer->inUse[n / 8] & (0x80u >> (n % 8)));
}

uint16_t instance_namespace(const exer_writer* writer) {
    return writer->set ? writer->set->designated[0] : EXER_NO_NAMESPACE;
}

// Whether alternative `number` (from 1) of a USE-UNION choice is one whose text another
// alternative could take too: the compiler lists such alternatives in the record's USE-UNION
// table; without a table every alternative is one, unless no two alternatives can share a
// text (EXER_SAFE_UNION).
bool component_in_list(const exer_enc_record* r, uint32_t number) {
    const exer_enc_extras* e = exer_extras(r);
    const auto* table = e && (r->instructions & EXER_USE_UNION) ? static_cast<const exer_flat_use_union*>(e->variant)
                                                                 : nullptr;
    if (!table)
        return !(r->properties & EXER_SAFE_UNION);
    const auto* positions = static_cast<const exer_flat_position*>(table->entries);
    for (uint32_t i = 0; positions && i < table->count; ++i)
        if (uint32_t(positions[i].position) + 1 == number)
            return true;
    return false;
}

// Whether a USE-UNION choice names its alternative `number` by a type attribute: only an
// alternative that could be mistaken for another, and never in a choice that carries ATTRIBUTE
// or UNTAGGED (it has no start tag of its own to carry the attribute).
bool union_names_alternative(const exer_enc_record* r, uint32_t number) {
    if (r->instructions & (EXER_ATTRIBUTE | EXER_UNTAGGED))
        return false;
    return component_in_list(r, number);
}

// Walks a value as the encoder does and marks the namespaces it uses.
void collect(exer_enc_frame* frame, bool attribute, int depth) {
    exer_writer* writer = frame->writer;
    VyrGlobal* world = frame->x.world;
    const exer_enc_record* r = frame->record;
    const ct_type_entry* t = frame->x.type;
    if (depth > 64)
        return;
    if (r->namespace_index != EXER_NO_NAMESPACE && r->namespace_index < writer->namespaceCount) {
        const exer_ns_entry& e = writer->namespaces[r->namespace_index];
        if (attribute || (r->instructions & EXER_ATTRIBUTE) || !writer->defaultUri || !e.uri ||
            std::strcmp(e.uri, writer->defaultUri) != 0)
            mark(writer, r->namespace_index);
    }
    const xer_value_location saved = frame_save_value(&frame->x);
    if (t->type_flags & TF_POINTER) {
        if (!exer_follow_pointer(frame, t->c_size))
            return;
    }
    unsigned char* v = exer_value(frame);
    if (structure_kind(t->kind)) {
        const exer_enc_extras* e = exer_extras(r);
        for (uint32_t i = 0; i < t->count; ++i) {
            const ct_field_entry* f = table_component(world, t, i + 1);
            if (field_removed(f))
                continue;
            if (!component_present(t, f, v)) {
                if ((r->instructions & EXER_USE_NIL) && e && i == e->nil_position) {
                    mark(writer, instance_namespace(writer));
                    writer->instanceUsed = true;
                }
                continue;
            }
            const ct_type_entry* ft = table_field_type(world, f);
            exer_enc_frame child;
            exer_child_frame(frame, &child, ft, f->offset, exer_record_of(writer, f->type_index));
            collect(&child, false, depth + 1);
        }
    } else if (t->kind == K_CHOICE) {
        uint64_t selector = get_uint_sized(v, t->aux_word);
        if (selector >= 1 && selector <= t->count) {
            const bool typed = (r->instructions & EXER_USE_TYPE) ||
                               ((r->instructions & EXER_USE_UNION) && union_names_alternative(r, uint32_t(selector)));
            if (typed && selector != exer_default_alternative(r) + 1) {
                mark(writer, instance_namespace(writer));
                writer->instanceUsed = true;
            }
            const ct_field_entry* f = table_component(world, t, uint32_t(selector));
            const ct_type_entry* ft = table_field_type(world, f);
            exer_enc_frame child;
            exer_child_frame(frame, &child, ft, t->optional_count, exer_record_of(writer, f->type_index));
            collect(&child, false, depth + 1);
        }
    } else if (list_kind(t->kind)) {
        const ct_type_entry* element = &world->controlTable->type_table[t->first_index];
        exer_enc_frame list = *frame;
        list.number = 0;
        exer_enc_frame item;
        exer_child_frame(&list, &item, element, 0, exer_record_of(writer, t->first_index));
        while (exer_next_list_item(&list, &item))
            collect(&item, false, depth + 1);
    }
    frame_restore_value(&frame->x, saved);
}

// Writes one attribute value: ` name="value"` with the value as simple content.
void write_attribute_component(exer_enc_frame* frame, exer_enc_frame* child, const char* identifier) {
    exer_writer* writer = frame->writer;
    const exer_enc_record* cr = child->record;
    const char* name = exer_component_xml_name(cr, identifier);
    const char* prefix = exer_namespace_prefix(writer, cr, true);
    const char* uri = "";
    if (cr->namespace_index != EXER_NO_NAMESPACE && cr->namespace_index < writer->namespaceCount &&
        writer->namespaces[cr->namespace_index].uri)
        uri = writer->namespaces[cr->namespace_index].uri;
    exer_record_attribute_name(frame, uri, 0, name ? name : "", 0);
    // A qualified-name value binds its URI to a prefix on this start tag (before the attribute
    // that uses it); the value is then written with that prefix.
    if (structure_kind(child->x.type->kind) && (cr->instructions & EXER_USE_QNAME)) {
        child->flags |= EXF_ATTRIBUTE | EXF_NO_LAYOUT;
        exer_qname_start_tag(child);
    }
    exer_put(frame, " ", 1);
    exer_column(frame) += exer_write_qname(writer, prefix, name);
    exer_put(frame, "=\"", 2);
    child->flags |= EXF_ATTRIBUTE | EXF_NO_LAYOUT;
    child->elementName = name;
    child->prefix = prefix;
    exer_write_simple_content(child);
    exer_put(frame, "\"", 1);
}

// Writes the attributes of component i (a SET or SEQUENCE that has no element of its own:
// an UNTAGGED component, or the present component of a USE-NIL type) into the start tag of
// `frame`, the attribute names checked together with this tag's own.
void write_inner_attributes(exer_enc_frame* frame, uint32_t i, const ct_type_entry* ft, const ct_field_entry* f,
                            const exer_enc_record* cr) {
    exer_enc_frame child;
    exer_child_frame(frame, &child, ft, f->offset, cr);
    child.attributes = frame->attributes;
    frame->number = i + 1;
    const xer_value_location saved = frame_save_value(&child.x);
    bool followed = false;
    if (ft->type_flags & TF_POINTER) {
        if (!exer_follow_pointer(&child, ft->c_size))
            xer_raise_plain(frame->x.world, XER_ROW_NULL_POINTER);
        followed = true;
    }
    exer_write_attributes(&child);
    if (followed)
        frame_restore_value(&child.x, saved);
    frame->number = 0;
}

// Writes the type attribute of component i, a USE-UNION CHOICE that has no element of its own
// (the present component of a USE-NIL type, whose value is this element's content), into the
// start tag of `frame`: it names the selected alternative when another alternative could take
// its text and it is not the first one, as a USE-UNION CHOICE's own start tag would.
void write_inner_union_type(exer_enc_frame* frame, const ct_type_entry* ft, const ct_field_entry* f,
                            const exer_enc_record* cr) {
    VyrGlobal* world = frame->x.world;
    exer_writer* writer = frame->writer;
    exer_enc_frame child;
    exer_child_frame(frame, &child, ft, f->offset, cr);
    const xer_value_location saved = frame_save_value(&child.x);
    bool followed = false;
    if (ft->type_flags & TF_POINTER) {
        if (!exer_follow_pointer(&child, ft->c_size))
            xer_raise_plain(world, XER_ROW_NULL_POINTER);
        followed = true;
    }
    const uint64_t selector = get_uint_sized(exer_value(&child), ft->aux_word);
    if (followed)
        frame_restore_value(&child.x, saved);
    if (selector < 1 || selector > ft->count || selector == exer_default_alternative(cr) + 1 ||
        !union_names_alternative(cr, uint32_t(selector)))
        return;
    const ct_field_entry* af = table_component(world, ft, uint32_t(selector));
    if (field_removed(af))
        return;
    const exer_enc_record* ar = exer_record_of(writer, af->type_index);
    if (!(ar->properties & EXER_TYPE_ALLOWED))
        return;
    const char* name = exer_component_xml_name(ar, exer_field_name(world, af));
    // As the alternative of a USE-TYPE CHOICE this element's type attribute is the CHOICE's: it
    // names the union's alternative only when the CHOICE names none (its default alternative
    // is selected, else the attribute is repeated), and that name must be none of the CHOICE's
    // alternatives.
    const exer_enc_frame* typed = frame->parent;
    if (typed && typed->mode != EXM_ROOT && typed->x.type && typed->record && typed->x.type->kind == K_CHOICE && (typed->record->instructions & EXER_USE_TYPE) && name &&
        !(typed->record->properties & EXER_SAFETYPE_UNION)) {
        const ct_type_entry* tt = typed->x.type;
        for (uint32_t k = 1; k <= tt->count; ++k) {
            const ct_field_entry* of = table_component(world, tt, k);
            if (field_removed(of))
                continue;
            const char* outer = exer_component_xml_name(exer_record_of(writer, of->type_index), exer_field_name(world, of));
            if (outer && std::strcmp(outer, name) == 0)
                exer_raise_text(world, EXER_ROW_NAME_CONFLICT, name);
        }
    }
    exer_record_attribute_name(frame, XSI_URI, 0, "type", 0);
    exer_put(frame, " ", 1);
    exer_column(frame) += exer_write_qname(writer, exer_instance_prefix(writer), "type");
    exer_put(frame, "=\"", 2);
    exer_column(frame) += exer_write_qname(writer, exer_namespace_prefix(writer, ar, false), name);
    exer_put(frame, "\"", 1);
}

// A SET or SEQUENCE with a DEFAULT-FOR-EMPTY value whose element holds character data (its
// one present non-attribute component is an UNTAGGED value of a simple kind, a USE-UNION
// CHOICE or a LIST list): an empty element stands for the DEFAULT-FOR-EMPTY value, so an empty
// value that is not that value is written as one blank where its kind reads a blank as empty,
// and is refused (0236S) otherwise.
void check_content_default(exer_enc_frame* frame) {
    VyrGlobal* world = frame->x.world;
    exer_writer* writer = frame->writer;
    const ct_type_entry* t = frame->x.type;
    const exer_enc_extras* e = exer_extras(frame->record);
    if (!e || !e->default_value)
        return;
    unsigned char* v = exer_value(frame);
    const ct_field_entry* content = nullptr;
    for (uint32_t i = 0; i < t->count; ++i) {
        const ct_field_entry* f = table_component(world, t, i + 1);
        if (field_removed(f))
            continue;
        const exer_enc_record* cr = exer_record_of(writer, f->type_index);
        if (cr->instructions & (EXER_ATTRIBUTE | EXER_ANY_ATTRIBUTES))
            continue;
        if (content || !(cr->instructions & EXER_UNTAGGED))
            return;
        content = f;
    }
    if (!content || !component_present(t, content, v))
        return;
    const ct_type_entry* ft = table_field_type(world, content);
    const exer_enc_record* cr = exer_record_of(writer, content->type_index);
    if (structure_kind(ft->kind) || (ft->kind == K_CHOICE && !(cr->instructions & EXER_USE_UNION)) ||
        (list_kind(ft->kind) && !(cr->instructions & EXER_LIST)))
        return;
    exer_enc_frame child;
    exer_child_frame(frame, &child, ft, content->offset, cr);
    const xer_value_location saved = frame_save_value(&child.x);
    if ((ft->type_flags & TF_POINTER) && !exer_follow_pointer(&child, ft->c_size))
        xer_raise_plain(world, XER_ROW_NULL_POINTER);
    const void* dv = e->default_value;
    if (ft->type_flags & TF_POINTER)
        dv = load_pointer(dv);
    const bool is_default = values_match(exer_value(&child), dv, ft, world, false);
    // A USE-UNION CHOICE's text is its selected alternative's.
    exer_enc_frame inner = child;
    for (int depth = 0; inner.x.type->kind == K_CHOICE && depth < 8; ++depth) {
        const ct_type_entry* ct = inner.x.type;
        const uint64_t selector = get_uint_sized(exer_value(&inner), ct->aux_word);
        if (selector < 1 || selector > ct->count)
            xer_raise(world, XER_ROW_CHOICE_SELECTOR, int64_t(selector));
        const ct_field_entry* af = table_component(world, ct, uint32_t(selector));
        const ct_type_entry* at = table_field_type(world, af);
        exer_enc_frame next;
        exer_child_frame(&inner, &next, at, ct->optional_count, exer_record_of(writer, af->type_index));
        if ((at->type_flags & TF_POINTER) && !exer_follow_pointer(&next, at->c_size))
            xer_raise_plain(world, XER_ROW_NULL_POINTER);
        inner = next;
    }
    const bool empty = inner.x.type->kind != K_CHOICE && exer_value_is_empty(&inner);
    const bool blank = empty && exer_kind_may_be_empty(&inner);
    frame_restore_value(&child.x, saved);
    if (is_default || !empty)
        return;
    if (!blank)
        xer_raise_plain(world, EXER_ROW_EMPTY_DEFAULT_FOR_EMPTY);
    frame->flags |= EXF_BLANK_CONTENT;
}

} // namespace

const char* exer_instance_prefix(const exer_writer* writer) {
    uint16_t n = instance_namespace(writer);
    if (n != EXER_NO_NAMESPACE && n < writer->namespaceCount && writer->namespaces[n].prefix)
        return writer->namespaces[n].prefix;
    return "xsi";
}

uint32_t exer_default_alternative(const exer_enc_record* record) {
    const exer_enc_extras* e = exer_extras(record);
    if ((record->properties & 0x400000u) && e && e->type_identification)
        return static_cast<const exer_flat_position*>(e->type_identification)->position;
    return 0;
}

void exer_collect_namespaces(exer_enc_frame* frame) {
    collect(frame, false, 0);
}

void exer_record_attribute_name(exer_enc_frame* frame, const char* uri, size_t uri_length, const char* name,
                                size_t name_length) {
    if (!frame->attributes)
        return;
    std::string u = uri_length ? std::string(uri, uri_length) : std::string(uri ? uri : "");
    std::string n = name_length ? std::string(name, name_length) : std::string(name ? name : "");
    for (const exer_attribute_name& a : *frame->attributes)
        if (n == a.name && u == a.uri) {
            exer_raise_text(frame->x.world, EXER_ROW_ATTRIBUTE_REPEATED, n);
        }
    frame->attributes->push_back({u, n});
}

void exer_free_attribute_names(exer_enc_frame* frame) {
    if (frame->attributes)
        frame->attributes->clear();
}

uint32_t exer_write_namespace_decl(exer_writer* writer, const char* prefix, const char* uri) {
    uint32_t n = exer_write(writer, " xmlns", 6);
    if (prefix && *prefix) {
        n += exer_write(writer, ":", 1);
        n += exer_write(writer, prefix, 0);
    }
    n += exer_write(writer, "=\"", 2);
    n += exer_write_amp_escaped(writer, uri ? uri : "", 0);
    n += exer_write(writer, "\"", 1);
    return n;
}

bool exer_write_attributes(exer_enc_frame* frame) {
    VyrGlobal* world = frame->x.world;
    exer_writer* writer = frame->writer;
    const ct_type_entry* t = frame->x.type;
    const exer_enc_record* r = frame->record;
    const exer_enc_extras* e = exer_extras(r);
    unsigned char* v = exer_value(frame);
    const bool use_nil = (r->instructions & EXER_USE_NIL) && e;
    bool content = false;
    for (uint32_t i = 0; i < t->count; ++i) {
        const ct_field_entry* f = table_component(world, t, i + 1);
        if (field_removed(f))
            continue;
        const ct_type_entry* ft = table_field_type(world, f);
        const exer_enc_record* cr = exer_record_of(writer, f->type_index);
        const bool present = component_present(t, f, v);
        if (use_nil && i == e->nil_position) {
            if (!present) {
                exer_put(frame, " ", 1);
                exer_column(frame) += exer_write_qname(writer, exer_instance_prefix(writer), "nil");
                exer_put(frame, "=\"true\"", 7);
            } else {
                content = true;
                // A present nil SET or SEQUENCE is this element's content: its own attributes
                // stand on this start tag, and so does the type attribute of a USE-UNION CHOICE.
                if (structure_kind(ft->kind))
                    write_inner_attributes(frame, i, ft, f, cr);
                else if (ft->kind == K_CHOICE && (cr->instructions & EXER_USE_UNION))
                    write_inner_union_type(frame, ft, f, cr);
            }
            continue;
        }
        if ((cr->instructions & EXER_ANY_ATTRIBUTES) && !(cr->instructions & EXER_ATTRIBUTE)) {
            // The items of an ANY-ATTRIBUTES component are attributes of this start tag.
            if (!present)
                continue;
            exer_enc_frame child;
            exer_child_frame(frame, &child, ft, f->offset, cr);
            child.x.field = f;
            child.attributes = frame->attributes;
            child.flags |= EXF_ATTRIBUTE | EXF_NO_LAYOUT;
            frame->number = i + 1;
            xer_name_component(&frame->x, i + 1, exer_field_name(world, f));
            world->contextChain = &frame->x.node;
            const xer_value_location saved = frame_save_value(&child.x);
            bool followed = false;
            if (ft->type_flags & TF_POINTER) {
                if (!exer_follow_pointer(&child, ft->c_size))
                    xer_raise_plain(world, XER_ROW_NULL_POINTER);
                followed = true;
            }
            child.elementName = nullptr;
            exer_enc_frame list = child;
            list.number = 0;
            list.walk = {};
            const ct_type_entry* element = &world->controlTable->type_table[ft->first_index];
            exer_enc_frame item;
            exer_child_frame(&list, &item, element, 0, exer_record_of(writer, ft->first_index));
            item.attributes = frame->attributes;
            item.flags |= EXF_ATTRIBUTE | EXF_NO_LAYOUT | EXF_ANY_ATTRIBUTES;
            while (exer_next_list_item(&list, &item))
                exer_write_simple_content(&item);
            if (followed)
                frame_restore_value(&child.x, saved);
            frame->number = 0;
            continue;
        }
        if (!(cr->instructions & EXER_ATTRIBUTE)) {
            if (present || field_mandatory(f))
                content = true;
            // The attributes of an untagged component rise into this start tag.
            if ((cr->instructions & EXER_UNTAGGED) && present && structure_kind(ft->kind))
                write_inner_attributes(frame, i, ft, f, cr);
            continue;
        }
        if (!present)
            continue;
        const char* identifier = exer_field_name(world, f);
        exer_enc_frame child;
        exer_child_frame(frame, &child, ft, f->offset, cr);
        child.x.field = f;
        frame->number = i + 1;
        frame->componentName = identifier;
        xer_name_component(&frame->x, i + 1, identifier);
        world->contextChain = &frame->x.node;
        write_attribute_component(frame, &child, identifier);
        frame->number = 0;
        frame->componentName = nullptr;
    }
    return !content;
}

bool exer_no_element_content(exer_enc_frame* frame) {
    const ct_type_entry* t = frame->x.type;
    if (!structure_kind(t->kind))
        return exer_value_is_empty(frame);
    VyrGlobal* world = frame->x.world;
    unsigned char* v = exer_value(frame);
    for (uint32_t i = 0; i < t->count; ++i) {
        const ct_field_entry* f = table_component(world, t, i + 1);
        if (field_removed(f))
            continue;
        const exer_enc_record* cr = exer_record_of(frame->writer, f->type_index);
        if (cr->instructions & EXER_ATTRIBUTE)
            continue;
        if (component_present(t, f, v) || field_mandatory(f))
            return false;
    }
    return true;
}

bool exer_write_start_tag(exer_enc_frame* frame) {
    VyrGlobal* world = frame->x.world;
    exer_writer* writer = frame->writer;
    const ct_type_entry* t = frame->x.type;
    const exer_enc_record* r = frame->record;
    std::vector<exer_attribute_name> names;
    std::vector<exer_attribute_name>* outer = frame->attributes;
    frame->attributes = &names;
    struct names_guard {
        exer_enc_frame* f;
        std::vector<exer_attribute_name>* outer;
        ~names_guard() {
            exer_free_attribute_names(f);
            f->attributes = outer;
        }
    } guard{frame, outer};

    exer_put(frame, "<", 1);
    exer_column(frame) += exer_write_qname(writer, frame->prefix, frame->elementName);
    if (frame->parent && frame->parent->mode == EXM_ROOT) {
        if (writer->defaultUri)
            exer_column(frame) += exer_write_namespace_decl(writer, nullptr, writer->defaultUri);
        for (uint32_t i = 0; i < writer->namespaceCount; ++i) {
            const exer_ns_entry& e = writer->namespaces[i];
            if (!e.uri || (writer->defaultUri && std::strcmp(e.uri, writer->defaultUri) == 0))
                continue;
            bool declare = (writer->out.flags & 0x80000000u) ? !(e.flags & (0x4 | 0x8)) : marked(writer, uint16_t(i)) &&
                                                                                              !(e.flags & 0x4);
            if (declare)
                exer_column(frame) += exer_write_namespace_decl(writer, e.prefix, e.uri);
        }
        // Without an entry of its own in the table the instance namespace is declared here.
        uint16_t xsi = instance_namespace(writer);
        if (writer->instanceUsed && (xsi == EXER_NO_NAMESPACE || xsi >= writer->namespaceCount))
            exer_column(frame) += exer_write_namespace_decl(writer, "xsi", XSI_URI);
    }
    bool empty = false;
    bool alternative_blank = false; // a typed CHOICE's empty alternative may be written as one blank
    // The URIs of the USE-QNAME items of a LIST are declared here, where the items' prefixes
    // come into scope.
    if (r->instructions & EXER_LIST)
        exer_declare_list_qnames(frame);
    if (structure_kind(t->kind) && (r->instructions & EXER_USE_QNAME)) {
        exer_qname_start_tag(frame);
    } else if (structure_kind(t->kind)) {
        empty = exer_write_attributes(frame);
        if (empty && exer_has_default_for_empty(r) && !exer_equals_default_for_empty(frame))
            xer_raise_plain(world, EXER_ROW_EMPTY_DEFAULT_FOR_EMPTY);
        if (!empty && exer_has_default_for_empty(r) && !(r->instructions & (EXER_USE_NIL | EXER_EMBED_VALUES)))
            check_content_default(frame);
    } else if (t->kind == K_CHOICE) {
        unsigned char* v = exer_value(frame);
        uint64_t selector = get_uint_sized(v, t->aux_word);
        if (selector < 1 || selector > t->count)
            xer_raise(world, XER_ROW_CHOICE_SELECTOR, int64_t(selector));
        const ct_field_entry* f = table_component(world, t, uint32_t(selector));
        if (field_removed(f))
            xer_raise(world, XER_ROW_CHOICE_SELECTOR, int64_t(selector));
        const exer_enc_record* ar = exer_record_of(writer, f->type_index);
        const ct_type_entry* at = table_field_type(world, f);
        // The type attribute names the alternative of a USE-TYPE choice, and of a USE-UNION
        // choice (not itself the alternative of a USE-TYPE one) an alternative that could be
        // mistaken for another.
        const exer_enc_record* parent_record = frame->parent ? frame->parent->record : nullptr;
        const bool typed = (r->instructions & EXER_USE_TYPE) ||
                           ((r->instructions & EXER_USE_UNION) &&
                            !(parent_record && (parent_record->instructions & EXER_USE_TYPE)) &&
                            union_names_alternative(r, uint32_t(selector)));
        if (r->instructions & (EXER_USE_TYPE | EXER_USE_UNION)) {
            bool needed = typed && ((r->instructions & EXER_USE_TYPE) || (ar->properties & EXER_TYPE_ALLOWED));
            // A USE-UNION choice as the alternative: the one type attribute names its alternative
            // (unless that is its first, or one that no other could be mistaken for), which no
            // alternative of this choice may share.
            const ct_field_entry* named = f;
            const exer_enc_record* named_record = ar;
            bool nested = false;
            if (typed && (r->instructions & EXER_USE_TYPE) && at->kind == K_CHOICE && (ar->instructions & EXER_USE_UNION)) {
                exer_enc_frame child;
                exer_child_frame(frame, &child, at, t->optional_count, ar);
                const xer_value_location saved = frame_save_value(&child.x);
                bool followed = false;
                if (at->type_flags & TF_POINTER) {
                    if (!exer_follow_pointer(&child, at->c_size))
                        xer_raise_plain(world, XER_ROW_NULL_POINTER);
                    followed = true;
                }
                const uint64_t inner = get_uint_sized(exer_value(&child), at->aux_word);
                if (followed)
                    frame_restore_value(&child.x, saved);
                const ct_field_entry* nf =
                    inner >= 1 && inner <= at->count ? table_component(world, at, uint32_t(inner)) : nullptr;
                if (nf && !field_removed(nf) && inner != exer_default_alternative(ar) + 1 &&
                    union_names_alternative(ar, uint32_t(inner))) {
                    const exer_enc_record* nr = exer_record_of(writer, nf->type_index);
                    const char* inner_name = exer_component_xml_name(nr, exer_field_name(world, nf));
                    if (!(r->properties & EXER_SAFETYPE_UNION) && inner_name) {
                        for (uint32_t k = 1; k <= t->count; ++k) {
                            const ct_field_entry* of = table_component(world, t, k);
                            if (field_removed(of))
                                continue;
                            const char* outer_name =
                                exer_component_xml_name(exer_record_of(writer, of->type_index), exer_field_name(world, of));
                            if (outer_name && std::strcmp(outer_name, inner_name) == 0)
                                exer_raise_text(world, EXER_ROW_NAME_CONFLICT, inner_name);
                        }
                    }
                    if (nr->properties & EXER_TYPE_ALLOWED) {
                        named = nf;
                        named_record = nr;
                        nested = true;
                    }
                }
            }
            if (needed && (selector != exer_default_alternative(r) + 1 || nested)) {
                const char* identifier = exer_field_name(world, named);
                const char* value = exer_component_xml_name(named_record, identifier);
                const char* type_prefix = exer_namespace_prefix(writer, named_record, false);
                exer_record_attribute_name(frame, XSI_URI, 0, "type", 0);
                exer_put(frame, " ", 1);
                exer_column(frame) += exer_write_qname(writer, exer_instance_prefix(writer), "type");
                exer_put(frame, "=\"", 2);
                exer_column(frame) += exer_write_qname(writer, type_prefix, value);
                exer_put(frame, "\"", 1);
            }
            if (structure_kind(at->kind)) {
                exer_enc_frame child;
                exer_child_frame(frame, &child, at, t->optional_count, ar);
                child.attributes = frame->attributes;
                const xer_value_location saved = frame_save_value(&child.x);
                bool followed = false;
                if (at->type_flags & TF_POINTER) {
                    if (!exer_follow_pointer(&child, at->c_size))
                        xer_raise_plain(world, XER_ROW_NULL_POINTER);
                    followed = true;
                }
                empty = exer_write_attributes(&child);
                if (followed)
                    frame_restore_value(&child.x, saved);
            } else {
                exer_enc_frame child;
                exer_child_frame(frame, &child, at, t->optional_count, ar);
                const xer_value_location saved = frame_save_value(&child.x);
                bool followed = false;
                if (at->type_flags & TF_POINTER) {
                    if (!exer_follow_pointer(&child, at->c_size))
                        xer_raise_plain(world, XER_ROW_NULL_POINTER);
                    followed = true;
                }
                empty = exer_value_is_empty(&child) && at->kind != K_CHOICE;
                alternative_blank = empty && exer_kind_may_be_empty(&child);
                if (followed)
                    frame_restore_value(&child.x, saved);
            }
        }
        if (exer_has_default_for_empty(r)) {
            // An empty alternative that is not the DEFAULT-FOR-EMPTY value: one blank where its
            // kind reads a blank as empty, else refused (the empty element is that value).
            const bool alternative_empty = empty;
            empty = exer_equals_default_for_empty(frame);
            if (!empty && alternative_empty && (r->instructions & (EXER_USE_TYPE | EXER_USE_UNION))) {
                if (!alternative_blank)
                    xer_raise_plain(world, EXER_ROW_EMPTY_DEFAULT_FOR_EMPTY);
                frame->flags |= EXF_BLANK_CONTENT;
            }
        }
    } else {
        empty = exer_value_is_empty(frame);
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
    const exer_enc_extras* extras = exer_extras(r);
    const bool pi_inside = extras && ((extras->pi_texts[1] && *extras->pi_texts[1]) ||
                                      (extras->pi_texts[2] && *extras->pi_texts[2]));
    if (empty && !(frame->flags & EXF_BLANK_CONTENT) && !pi_inside)
        exer_put(frame, "/>", 2);
    else
        exer_put(frame, ">", 1);
    return empty && !(frame->flags & EXF_BLANK_CONTENT);
}

bool exer_qname_parts(exer_enc_frame* frame, std::string* uri, bool* has_uri, std::string* name) {
    VyrGlobal* world = frame->x.world;
    const ct_type_entry* t = frame->x.type;
    unsigned char* v = exer_value(frame);
    *has_uri = false;
    if (t->count < 2)
        return false;
    for (uint32_t i = 0; i < 2; ++i) {
        const ct_field_entry* f = table_component(world, t, i + 1);
        if (!component_present(t, f, v))
            continue;
        const ct_type_entry* ft = table_field_type(world, f);
        unsigned char* slot = v + f->offset;
        if (ft->type_flags & TF_POINTER)
            slot = static_cast<unsigned char*>(load_pointer(slot));
        value_contents contents{};
        if (!slot || !read_value_contents(ft, slot, &contents))
            xer_raise_plain(world, XER_ROW_NULL_POINTER);
        std::string text(reinterpret_cast<const char*>(contents.data), size_t(contents.length));
        if (i == 0) {
            *uri = text;
            *has_uri = true;
        } else {
            *name = text;
            return true;
        }
    }
    return false;
}

void exer_qname_start_tag(exer_enc_frame* frame) {
    VyrGlobal* world = frame->x.world;
    exer_writer* writer = frame->writer;
    std::string uri, name;
    bool has_uri = false;
    if (!exer_qname_parts(frame, &uri, &has_uri, &name))
        xer_raise_plain(world, XER_ROW_NULL_POINTER);
    if (int32_t row = xml_name_check(name.data(), name.size(), XML_NAME_NO_COLON))
        exer_raise_text(world, row, name);
    frame->qnamePrefix.clear();
    if (!has_uri || uri.empty())
        return;
    if (!uri_check(uri.data(), uri.size()))
        exer_raise_text(world, EXER_ROW_URI, uri);
    uint16_t entry = exer_find_namespace(writer, uri.data(), uri.size());
    if (entry != EXER_NO_NAMESPACE && writer->namespaces[entry].prefix && marked(writer, entry)) {
        frame->qnamePrefix = writer->namespaces[entry].prefix;
        return;
    }
    bool declared = false;
    uint32_t number = exer_ns_register(frame, uri.data(), uri.size(), &declared);
    frame->qnamePrefix = exer_generated_prefix_text(writer, number);
    if (!declared)
        exer_column(frame) += exer_write_namespace_decl(writer, frame->qnamePrefix.c_str(), uri.c_str());
}

std::string exer_qname_prefix_in_scope(exer_enc_frame* frame, const std::string& uri) {
    exer_writer* writer = frame->writer;
    uint16_t entry = exer_find_namespace(writer, uri.data(), uri.size());
    if (entry != EXER_NO_NAMESPACE && writer->namespaces[entry].prefix && marked(writer, entry))
        return writer->namespaces[entry].prefix;
    for (size_t i = writer->generated.size(); i-- > 0;)
        if (writer->generated[i] == uri)
            return exer_generated_prefix_text(writer, uint32_t(i));
    return "";
}

void exer_write_embedded_text(exer_enc_frame* frame) {
    exer_enc_frame* item = frame->embed;
    if (!item)
        return;
    exer_enc_frame* list = item->parent;
    if (!exer_next_list_item(list, item)) {
        // The list ran short: the texts are counted at the end of the SEQUENCE.
        list->flags |= EXF_CHILD_WRITTEN;
        return;
    }
    exer_write_simple_content(item);
}
