// The E-XER decoder of CHOICE values. The alternative is chosen by the name of the child
// element (or, for an UNTAGGED CHOICE, of the current element among the enclosing value's
// elements); under USE-TYPE by the xsi:type attribute of the CHOICE's own element, the
// default alternative without one, and the alternative's value is the element's content;
// under USE-UNION by xsi:type when given, else by trying the alternatives in order on the
// element's content (tentative decoding; the last one's errors are reported). An unknown
// alternative of an extensible CHOICE is skipped with selector 0.
#include <cstring>
#include <string>

#include "runtime/codecs/common/structure_readings.h"
#include "runtime/codecs/xer/exer_decoder.h"
#include "runtime/codecs/xer/exer_encoder.h"
#include "runtime/core/relations.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_copy.h"
#include "runtime/core/value_layout.h"
#include "runtime/core/world.h"

namespace {

// The name under which alternative i (0-based) is written.
const char* alternative_name(exer_frame* frame, uint32_t i, const exer_enc_record** record) {
    VyrGlobal* world = frame->world;
    const ct_field_entry* f = table_component(world, frame->type, i + 1);
    *record = exer_dec_record(frame, f->type_index);
    return exer_component_xml_name(*record, exer_field_name(world, f));
}

void store_selector(exer_frame* frame, unsigned char* value, uint32_t selector) {
    store_uint_sized(frame->world, value, frame->type->aux_word, selector, 11);
}

// Decodes alternative i (0-based) into the CHOICE at `value`.
void decode_alternative(exer_frame* frame, unsigned char* value, uint32_t i, bool shared) {
    VyrGlobal* world = frame->world;
    exer_reader* r = frame->reader;
    const ct_field_entry* f = table_component(world, frame->type, i + 1);
    if (field_removed(f))
        exer_error(r, EXER_ROW_REMOVED_FIELD);
    store_selector(frame, value, i + 1);
    exer_frame child;
    exer_child_frame(frame, &child, f->type_index, value + frame->type->optional_count);
    child.number = i + 1;
    // The alternative is recorded for the component relations once it is decoded.
    struct key_saver {
        exer_frame* frame;
        const ct_field_entry* f;
        unsigned char* value;
        uint32_t i;
        void save() const {
            VyrGlobal* world = frame->world;
            if ((world->operationFlags & AUTOMATIC_ENCDEC) && !frame->attempt && (f->field_flags & FF_RELATION_KEY))
                relation_save_key(world, frame->type->first_index + i, table_field_type(world, f), value,
                                  frame->type->optional_count);
        }
    } saver{frame, f, value, i};
    if (shared) {
        // The alternative's value is the content of the CHOICE's element; a SET or SEQUENCE
        // takes the element's attributes, any other value none.
        if (child.type->kind != K_SET && child.type->kind != K_SEQUENCE)
            exer_check_attributes(frame);
        child.shared = true;
        child.empty = frame->empty;
        exer_decode_value(&child);
        saver.save();
        return;
    }
    const bool untagged = (child.record->instructions & EXER_UNTAGGED) != 0;
    if (untagged) {
        child.untagged = true;
        exer_decode_value(&child);
        saver.save();
        return;
    }
    child.empty = r->tag.kind == EXER_TAG_EMPTY;
    std::string name = r->tag.name.text;
    exer_decode_value(&child);
    saver.save();
    if (!child.empty) {
        while (exer_at_space(r))
            exer_next_token(r);
        if (r->token.kind != EXER_TOKEN_TAG || r->tag.kind != EXER_TAG_END)
            exer_error(r, EXER_ROW_END_TAG);
        if (r->tag.name.text != name)
            exer_error(r, EXER_ROW_END_TAG_NAME, r->tag.name.text.c_str(), r->tag.name.line, r->tag.name.column);
    }
    exer_next_token(r);
}

// The namespace that `prefix` is bound to in the reader's scope; false when it is bound to
// none (an empty prefix is the default namespace, which may be none).
bool prefix_namespace(const exer_reader* r, const std::string& prefix, bool* has_ns, std::string* ns) {
    for (size_t k = r->bindings.size(); k-- > 0;) {
        const exer_binding& b = r->bindings[k];
        if (b.prefix == prefix) {
            *has_ns = b.has_ns;
            *ns = b.ns;
            return true;
        }
    }
    *has_ns = false;
    ns->clear();
    return prefix.empty();
}

// The alternative that an xsi:type value names (0-based), or UINT32_MAX. The value is a
// qualified name with whitespace around it; anything else in it gives 0225S.
uint32_t alternative_of_type(exer_frame* frame, const exer_attr& a) {
    exer_reader* r = frame->reader;
    const std::string& v = a.value;
    size_t first = v.find_first_not_of(" \t\r\n");
    size_t last = v.find_last_not_of(" \t\r\n");
    std::string text = first == std::string::npos ? std::string() : v.substr(first, last - first + 1);
    if (text.empty() || text.find_first_of(" \t\r\n") != std::string::npos)
        exer_error(r, EXER_ROW_ATTRIBUTE_CHARACTER, nullptr, a.name.line, a.name.column);
    exer_qname q;
    q.text = text;
    size_t colon = text.find(':');
    q.prefix_length = colon == std::string::npos ? -1 : int32_t(colon);
    std::string prefix = colon == std::string::npos ? std::string() : text.substr(0, colon);
    if (!prefix_namespace(r, prefix, &q.has_ns, &q.ns))
        exer_error(r, EXER_ROW_PREFIX_UNDEFINED, prefix.c_str(), a.name.line, a.name.column);
    for (uint32_t i = 0; i < frame->type->count; ++i) {
        const exer_enc_record* record = nullptr;
        const char* name = alternative_name(frame, i, &record);
        if (exer_name_matches(frame, q, name, record))
            return i;
    }
    return UINT32_MAX;
}

struct union_attempt {
    exer_frame* frame;
    unsigned char* value;
    uint32_t i;
};

// Tries alternative i (0-based) of the CHOICE at `value`; after a failure the CHOICE's octets
// are as before and what the attempt allocated is freed.
bool try_alternative(exer_frame* frame, exer_frame* tentative, unsigned char* value, uint32_t i, void (*attempt)(void*)) {
    union_attempt a{tentative, value, i};
    const ct_type_entry* at = table_field_type(frame->world, table_component(frame->world, frame->type, i + 1));
    return exer_try_decode(frame, value, frame->type->c_size, attempt, &a, at, value + frame->type->optional_count);
}

void attempt_union(void* user) {
    auto* a = static_cast<union_attempt*>(user);
    decode_alternative(a->frame, a->value, a->i, true);
}

void attempt_tagged(void* user) {
    auto* a = static_cast<union_attempt*>(user);
    decode_alternative(a->frame, a->value, a->i, false);
}

// USE-TYPE and USE-UNION: the alternative's value is the element's own content.
void decode_typed(exer_frame* frame, unsigned char* value) {
    exer_reader* r = frame->reader;
    const exer_enc_record* record = frame->record;
    // The element carries one type attribute for the typed CHOICEs whose value is its content:
    // an attribute that an enclosing one took is not read again.
    exer_attr* type_attr = nullptr;
    for (exer_attr& a : r->tag.attrs)
        if (a.name.has_ns && a.name.ns == EXER_XSI_NAMESPACE && a.name.local() == "type" &&
            !(a.flags & EXER_ATTR_CONSUMED))
            type_attr = &a;
    if (type_attr) {
        exer_attr a = *type_attr;
        uint32_t i = alternative_of_type(frame, a);
        if (i != UINT32_MAX) {
            type_attr->flags |= EXER_ATTR_CONSUMED;
            decode_alternative(frame, value, i, true);
            return;
        }
        // A name of none of the alternatives names one of a USE-UNION alternative's own
        // alternatives, or of the USE-UNION content of a USE-NIL alternative (the encoder
        // writes the one attribute so): the first that takes it.
        const uint32_t n = frame->type->count;
        for (uint32_t k = 0; k < n; ++k) {
            const exer_enc_record* alternative = nullptr;
            alternative_name(frame, k, &alternative);
            if (!(alternative->instructions & (EXER_USE_UNION | EXER_USE_NIL)) ||
                field_removed(table_component(frame->world, frame->type, k + 1)))
                continue;
            exer_frame tentative = *frame;
            tentative.attempt = true;
            if (try_alternative(frame, &tentative, value, k, attempt_union))
                return;
        }
        exer_error(r, EXER_ROW_TYPE_ATTRIBUTE, a.value.c_str(), a.name.line, a.name.column);
    }
    if (record->instructions & EXER_USE_TYPE) {
        decode_alternative(frame, value, exer_default_alternative(record), true);
        return;
    }
    // USE-UNION: the first alternative that takes the content.
    const uint32_t n = frame->type->count;
    for (uint32_t i = 0; i + 1 < n; ++i) {
        if (field_removed(table_component(frame->world, frame->type, i + 1)))
            continue;
        exer_frame tentative = *frame;
        tentative.attempt = true;
        if (try_alternative(frame, &tentative, value, i, attempt_union))
            return;
    }
    decode_alternative(frame, value, n - 1, true);
}

} // namespace

namespace {

// True when the element of the frame has no content at all: an empty-element tag, or a start
// tag followed at once by its end tag. The reader stays where it is.
bool element_without_content(exer_frame* frame) {
    if (frame->empty)
        return true;
    exer_reader* r = frame->reader;
    exer_mark mark;
    exer_mark_save(r, &mark);
    exer_next_token(r);
    const bool none = r->token.kind == EXER_TOKEN_TAG && r->tag.kind == EXER_TAG_END;
    exer_mark_restore(r, mark);
    return none;
}

// USE-TYPE and USE-UNION: an element without content stands for the DEFAULT-FOR-EMPTY value,
// whatever alternative a type attribute names. The copy owns blocks of its own; the reader is
// left on the element's end tag. True when the value was taken.
bool take_default_for_empty(exer_frame* frame) {
    if (frame->untagged || !exer_has_default_for_empty(frame->record) || !element_without_content(frame))
        return false;
    // The element stands for the value: it carries no attribute but the control ones.
    exer_check_attributes(frame);
    VyrGlobal* world = frame->world;
    void* block = frame->place;
    uint32_t offset = 0;
    cpy_value_of_type(world, frame->type, &block, &offset, exer_extras(frame->record)->default_value);
    for (exer_attr& a : frame->reader->tag.attrs)
        if (a.name.has_ns && a.name.ns == EXER_XSI_NAMESPACE && a.name.local() == "type")
            a.flags |= EXER_ATTR_CONSUMED;
    if (!frame->empty)
        exer_next_token(frame->reader);
    return true;
}

void decode_choice(exer_frame* frame) {
    VyrGlobal* world = frame->world;
    exer_reader* r = frame->reader;
    const ct_type_entry* type = frame->type;
    if (type->count == 0)
        table_fault(world);
    if ((frame->record->instructions & (EXER_USE_TYPE | EXER_USE_UNION)) && take_default_for_empty(frame))
        return;
    unsigned char* value = exer_value_place(frame);
    if (frame->record->instructions & (EXER_USE_TYPE | EXER_USE_UNION)) {
        decode_typed(frame, value);
        return;
    }
    if (!frame->untagged) {
        if (!frame->empty)
            exer_next_token(r);
        while (!frame->empty && exer_at_space(r))
            exer_next_token(r);
    }
    const bool no_element = frame->empty || r->token.kind != EXER_TOKEN_TAG || r->tag.kind == EXER_TAG_END;
    if (no_element) {
        // Empty content: the first UNTAGGED alternative that takes it (one of optional
        // components, or a list), else a start tag was due.
        if (!frame->untagged) {
            for (uint32_t i = 0; i < type->count; ++i) {
                const exer_enc_record* record = nullptr;
                alternative_name(frame, i, &record);
                if (!(record->instructions & EXER_UNTAGGED) || r->token.kind == EXER_TOKEN_CHAR)
                    continue;
                exer_frame tentative = *frame;
                tentative.attempt = true;
                if (try_alternative(frame, &tentative, value, i, attempt_tagged))
                    return;
            }
        }
        exer_error(r, EXER_ROW_START_TAG);
    }
    uint32_t chosen = UINT32_MAX;
    for (uint32_t i = 0; i < type->count && chosen == UINT32_MAX; ++i) {
        const exer_enc_record* record = nullptr;
        const char* name = alternative_name(frame, i, &record);
        if (record->instructions & EXER_UNTAGGED)
            continue;
        if (exer_name_matches(frame, r->tag.name, name, record))
            chosen = i;
    }
    if (chosen == UINT32_MAX) {
        // An UNTAGGED alternative may take the element: tried in order.
        for (uint32_t i = 0; i < type->count && chosen == UINT32_MAX; ++i) {
            const exer_enc_record* record = nullptr;
            alternative_name(frame, i, &record);
            if (!(record->instructions & EXER_UNTAGGED))
                continue;
            exer_frame tentative = *frame;
            tentative.attempt = true;
            if (try_alternative(frame, &tentative, value, i, attempt_tagged))
                return;
        }
        if (!structure_extensible(type) && !(world->decodingFlags & EXER_SKIP_UNKNOWN))
            exer_error(r, EXER_ROW_UNKNOWN_COMPONENT, r->tag.name.text.c_str(), r->tag.name.line, r->tag.name.column);
        // An alternative of a later version: no alternative chosen.
        store_selector(frame, value, 0);
        exer_pass_element(frame);
        exer_next_token(r);
    } else {
        decode_alternative(frame, value, chosen, false);
    }
    if (!frame->untagged) {
        while (exer_at_space(r))
            exer_next_token(r);
    }
}

} // namespace

void exer_dec_choice(exer_frame* frame) {
    const bool relations = (frame->world->operationFlags & AUTOMATIC_ENCDEC) && !frame->attempt;
    if (relations)
        relation_push_frame(frame->world, frame->type);
    decode_choice(frame);
    if (relations)
        relation_pop_frame(frame->world, frame->type);
}
