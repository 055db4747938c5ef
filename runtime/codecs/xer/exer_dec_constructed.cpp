// The E-XER decoder of SET and SEQUENCE values: the attributes of the start tag (ATTRIBUTE
// components, xsi:nil under USE-NIL, unknown attributes), the component elements matched by
// their qualified names (SEQUENCE in definition order, SET in any order), UNTAGGED components
// whose content stands among the component elements (chosen by tentative decoding when more
// than one could take an element), the USE-NIL component or an UNTAGGED character component
// beside attributes that takes the element's own content, the DEFAULT-FOR-EMPTY value of a
// SEQUENCE that an element without content stands for (that component's value, or the one
// embedded string of EMBED-VALUES), unknown elements refused, skipped or kept in the holder of
// unknown extensions, and the finishing step: absent mandatory components refused, DEFAULT
// values filled in.
//
// Also the helpers that the constructed decoders share (exer_decoder.h): child frames, name
// matching, passing over an element and tentative decoding.
#include <cstring>
#include <vector>

#include "runtime/codecs/common/structure_readings.h"
#include "runtime/codecs/xer/exer_dec_content.h"
#include "runtime/codecs/xer/exer_decoder.h"
#include "runtime/codecs/xer/exer_encoder.h"
#include "runtime/codecs/xer/exer_names.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/free_value.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/relations.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_copy.h"
#include "runtime/core/value_layout.h"
#include "runtime/core/world.h"

const char EXER_XSI_NAMESPACE[] = "http://www.w3.org/2001/XMLSchema-instance";

// ---- Shared helpers ----------------------------------------------------------------------------

const exer_enc_record* exer_dec_record(const exer_frame* frame, uint32_t index) {
    static const exer_enc_record none{0, 0, nullptr, EXER_NO_NAMESPACE, 0, nullptr, nullptr, {0, 0}};
    const exer_instruction_record* set = frame->set;
    if (!set || !set->types || index >= set->type_count)
        return &none;
    return static_cast<const exer_enc_record*>(set->types) + index;
}

const char* exer_dec_namespace(const exer_frame* frame, const exer_enc_record* record) {
    const exer_instruction_record* set = frame->set;
    if (!set || record->namespace_index == EXER_NO_NAMESPACE || record->namespace_index >= set->namespace_count)
        return nullptr;
    const char* uri = static_cast<const exer_ns_entry*>(set->namespaces)[record->namespace_index].uri;
    return uri && *uri ? uri : nullptr;
}

bool exer_name_matches(const exer_frame* frame, const exer_qname& name, const char* local,
                       const exer_enc_record* record) {
    if (!local || name.local() != local)
        return false;
    const char* ns = exer_dec_namespace(frame, record);
    if (!ns)
        return !name.has_ns;
    return name.has_ns && name.ns == ns;
}

void exer_child_frame(const exer_frame* parent, exer_frame* child, uint32_t index, unsigned char* place) {
    const control_table* table = parent->world->controlTable;
    if (index >= table->type_count)
        table_fault(parent->world);
    *child = exer_frame{};
    child->parent = const_cast<exer_frame*>(parent);
    child->world = parent->world;
    child->reader = parent->reader;
    child->type = &table->type_table[index];
    child->record = exer_dec_record(parent, index);
    child->set = parent->set;
    child->place = place;
    child->attempt = parent->attempt;
}

void exer_error_number(exer_reader* r, int32_t row, int64_t number) {
    VyrGlobal* world = r->world;
    if (world->inner) {
        world->inner->errorLine = int32_t(r->token.line);
        world->inner->errorPosition = int32_t(r->token.column);
    }
    // A field number is a 32-bit argument, every other number a 64-bit one.
    if ((runtime_message_table[row].flags & DIAG_KIND_MASK) == ARG_FIELD) {
        int32_t field = int32_t(number);
        raise_error(world, row, &field);
    }
    raise_error(world, row, &number);
}

bool exer_at_space(const exer_reader* r) {
    return r->token.kind == EXER_TOKEN_CHAR && r->token.length == 1 && r->token.bytes[0] != '\0' &&
           std::strchr(" \t\r\n", r->token.bytes[0]);
}

void exer_pass_element(exer_frame* frame) {
    exer_reader* r = frame->reader;
    if (r->tag.kind != EXER_TAG_START)
        return;
    std::string name = r->tag.name.text;
    exer_skip_element(r);
    if (r->token.kind != EXER_TOKEN_TAG || r->tag.kind != EXER_TAG_END)
        exer_error(r, EXER_ROW_END_TAG);
    if (r->tag.name.text != name)
        exer_error(r, EXER_ROW_END_TAG_NAME, r->tag.name.text.c_str(), r->tag.name.line, r->tag.name.column);
}

void exer_check_attributes(exer_frame* frame) {
    exer_reader* r = frame->reader;
    if (frame->shared || frame->untagged || r->token.kind != EXER_TOKEN_TAG || r->tag.kind == EXER_TAG_END)
        return;
    if (r->levels.size() > 1 && r->levels.back().source == exer_level::PUSHED)
        return;
    const std::vector<exer_attr>& attrs = r->tag.attrs;
    for (size_t k = 0; k < attrs.size(); ++k) {
        const exer_attr& a = attrs[k];
        for (size_t j = 0; j < k; ++j)
            if (attrs[j].name.local() == a.name.local() && attrs[j].name.has_ns == a.name.has_ns &&
                attrs[j].name.ns == a.name.ns)
                exer_error(r, EXER_ROW_ATTRIBUTE_REPEATED, a.name.text.c_str(), a.name.line, a.name.column);
        if (a.name.has_ns && a.name.ns == EXER_XSI_NAMESPACE) {
            // xsi:nil belongs to USE-NIL types, which read it themselves; the other control
            // attributes pass.
            if (a.name.local() == "nil")
                exer_error(r, EXER_ROW_NIL_NOT_ALLOWED, r->tag.name.text.c_str(), a.name.line, a.name.column);
            continue;
        }
        if (!(frame->world->decodingFlags & EXER_SKIP_UNKNOWN))
            exer_error(r, EXER_ROW_UNKNOWN_ATTRIBUTE, a.name.text.c_str(), a.name.line, a.name.column);
    }
}

bool exer_try_decode(exer_frame* frame, unsigned char* place, size_t size, void (*attempt)(void*), void* user,
                     const ct_type_entry* owner, unsigned char* owner_place) {
    VyrGlobal* world = frame->world;
    exer_reader* r = frame->reader;
    exer_mark mark;
    exer_mark_save(r, &mark);
    std::vector<unsigned char> bytes(place, place + size);
    std::string message = world->currentMessage ? std::string(world->currentMessage) : std::string();
    const uint32_t internal = world->internalFlags;
    int32_t line = world->inner ? world->inner->errorLine : 0;
    int32_t column = world->inner ? world->inner->errorPosition : 0;
    error_context_node* chain = world->contextChain;
    VyrInnerGlobal* inner = world->inner;
    const int32_t value_depth = inner ? inner->call.valueNestingDepth : 0;
    const int32_t string_depth = inner ? inner->call.stringNestingDepth : 0;
    // Failed attempts print nothing.
    world->internalFlags &= ~IF_PRINT_DIAGNOSTICS;
    bool ok = true;
    try {
        attempt(user);
    } catch (const VyrError& e) {
        // Running out of memory or of nesting depth ends the decode, whatever the candidates.
        if (e.code == row_code(6) || e.code == row_code(MSG_VALUE_NESTING)) {
            world->internalFlags = internal;
            throw;
        }
        ok = false;
    }
    world->internalFlags = internal;
    if (ok)
        return true;
    exer_mark_restore(r, mark);
    // What the attempt allocated is released before its octets are put back; the nesting
    // depths that its failure left raised go back too.
    if (owner && owner_place) {
        const control_table* walked = world->typeTable;
        world->typeTable = world->controlTable;
        free_value_walk(world, owner, owner_place, 0);
        world->typeTable = walked;
    }
    std::memcpy(place, bytes.data(), size);
    if (inner) {
        inner->call.valueNestingDepth = value_depth;
        inner->call.stringNestingDepth = string_depth;
    }
    if (world->currentMessage) {
        std::memcpy(world->currentMessage, message.c_str(), message.size() + 1);
        world_release_long_message(world);
    }
    if (world->inner) {
        world->inner->errorLine = line;
        world->inner->errorPosition = column;
    }
    world->contextChain = chain;
    return false;
}

// ---- SET and SEQUENCE --------------------------------------------------------------------------

namespace {

bool is_addition(const ct_field_entry* f) {
    return (f->field_flags & FF_AFTER_EXTENSION_MARKER) != 0;
}

bool list_kind(uint32_t kind) {
    switch (kind) {
    case K_SET_OF_INLINE: case K_SET_OF_LINKED: case K_SET_OF_POINTER: case K_SEQUENCE_OF_INLINE:
    case K_SEQUENCE_OF_LINKED: case K_SEQUENCE_OF_POINTER: case K_SET_OF_DLINKED: case K_SEQUENCE_OF_DLINKED:
    case K_SET_OF_DLINKED_HEAD: case K_SEQUENCE_OF_DLINKED_HEAD:
        return true;
    default:
        return false;
    }
}

// What is known of one component.
struct component {
    const ct_field_entry* field;
    const exer_enc_record* record;
    const char* name; // its element or attribute name
    bool attribute;   // ATTRIBUTE or ANY-ATTRIBUTES
    bool untagged;    // its content stands among the component elements
};

// The state of one SET or SEQUENCE decoding.
struct structure_state {
    exer_frame* frame;
    unsigned char* value;
    std::vector<component> components;
    std::vector<uint8_t> seen;
    uint32_t cursor = 0;       // SEQUENCE: where the search for the next element starts
    uint32_t nil_component = UINT32_MAX; // the USE-NIL component
    uint32_t holder = UINT32_MAX;        // the holder of unknown extensions
    bool extensible = false;
    std::vector<std::string> kept;       // unknown elements kept for the holder
    uint32_t unknown = 0;                // attributes and elements taken as unknown extensions
    uint32_t any_attributes = UINT32_MAX;  // the ANY-ATTRIBUTES component
    uint32_t embed_component = UINT32_MAX; // EMBED-VALUES: the list of the texts between elements
    std::vector<std::string> embedded;     // the texts read so far
    std::string text_run;                  // the text since the last element
    uint32_t order_component = UINT32_MAX; // USE-ORDER: the list of the components' order
    std::vector<int64_t> order;            // the components decoded, counted from the first after it
    std::vector<exer_attr> moved;          // attributes of the start tag that UNTAGGED components take
};

bool is_xsi(const exer_qname& name, const char* local) {
    return name.has_ns && name.ns == EXER_XSI_NAMESPACE && name.local() == local;
}

// Under AUTOMATIC_ENCDEC the components that component relations name are recorded, so that
// the open types that depend on them can be decoded. Tentative attempts record nothing, so
// that a failed one leaves the relation frames as they were.
bool relations_on(const exer_frame* frame) {
    return (frame->world->operationFlags & AUTOMATIC_ENCDEC) && !frame->attempt;
}

void save_key(structure_state& s, uint32_t i) {
    const ct_field_entry* f = s.components[i].field;
    if (!relations_on(s.frame) || !(f->field_flags & FF_RELATION_KEY))
        return;
    VyrGlobal* world = s.frame->world;
    relation_save_key(world, s.frame->type->first_index + i, table_field_type(world, f), s.value, f->offset);
}

void set_presence(structure_state& s, uint32_t i) {
    const ct_field_entry* f = s.components[i].field;
    if (f->presence_bit >= 0)
        set_bit_sized(s.value, uint32_t(f->presence_bit), s.frame->type->aux_word);
}

// The place of component i's value.
unsigned char* component_place(structure_state& s, uint32_t i) {
    return s.value + s.components[i].field->offset;
}

// Decodes an attribute value as the value of component i: the value's text is read through
// the content readers as if it were the content of an element.
void decode_attribute(structure_state& s, uint32_t i, const exer_attr& a) {
    exer_frame* frame = s.frame;
    exer_reader* r = frame->reader;
    exer_frame child;
    exer_child_frame(frame, &child, s.components[i].field->type_index, component_place(s, i));
    child.shared = true;
    // The value's references are resolved: a '<' or '&' it holds is a character of the value.
    const std::string pushed = exer_pushable_text(a.value);
    exer_push_input(r, &pushed);
    exer_decode_value(&child);
    // The value must have taken the whole text.
    while (exer_at_space(r))
        exer_next_token(r);
    if (r->token.kind != EXER_TOKEN_END)
        exer_error(r, EXER_ROW_ATTRIBUTE_CHARACTER, nullptr, a.name.line, a.name.column);
    exer_pop_input(r);
}

// An attribute as XML text: its name as written, '=' and its value between quotation marks.
std::string attribute_text(const exer_attr& a) {
    std::string text = a.name.text + "=\"";
    for (char c : a.value) {
        if (c == '"')
            text += "&quot;";
        else if (c == '&')
            text += "&amp;";
        else if (c == '<')
            text += "&lt;";
        else
            text.push_back(c);
    }
    return text + '"';
}

// The nil attribute's value: 1 nil, 0 not nil.
int nil_value(exer_reader* r, const exer_attr& a) {
    size_t first = a.value.find_first_not_of(" \t\r\n");
    size_t last = a.value.find_last_not_of(" \t\r\n");
    std::string v = first == std::string::npos ? std::string() : a.value.substr(first, last - first + 1);
    if (v == "true" || v == "1")
        return 1;
    if (v == "false" || v == "0")
        return 0;
    exer_error(r, EXER_ROW_NIL_VALUE, nullptr, a.name.line, a.name.column);
}

// Whether an UNTAGGED SET or SEQUENCE of type `index` takes an attribute named `name` that the
// encoder moved into the enclosing element's start tag: one of its ATTRIBUTE components has
// the name, or one of its own UNTAGGED SET or SEQUENCE components takes it. The depth is
// bounded as the types' nesting is.
bool untagged_takes_attribute(const exer_frame* frame, uint32_t index, const exer_qname& name, int depth) {
    VyrGlobal* world = frame->world;
    const control_table* table = world->controlTable;
    if (index >= table->type_count || depth > 64)
        return false;
    const ct_type_entry* t = &table->type_table[index];
    if (t->kind != K_SEQUENCE && t->kind != K_SET)
        return false;
    const exer_enc_record* rec = exer_dec_record(frame, index);
    if (rec->instructions & (EXER_USE_QNAME | EXER_USE_NIL))
        return false;
    for (uint32_t i = 0; i < t->count; ++i) {
        const ct_field_entry* f = table_component(world, t, i + 1);
        const exer_enc_record* cr = exer_dec_record(frame, f->type_index);
        if ((cr->instructions & EXER_ATTRIBUTE) && !(cr->instructions & EXER_ANY_ATTRIBUTES)) {
            if (exer_name_matches(frame, name, exer_component_xml_name(cr, exer_field_name(world, f)), cr))
                return true;
            continue;
        }
        if ((cr->instructions & EXER_UNTAGGED) && untagged_takes_attribute(frame, f->type_index, name, depth + 1))
            return true;
    }
    return false;
}

// The UNTAGGED component that takes an attribute of the start tag, or UINT32_MAX.
uint32_t untagged_attribute_owner(const structure_state& s, const exer_qname& name) {
    for (uint32_t i = 0; i < s.components.size(); ++i)
        if (s.components[i].untagged &&
            untagged_takes_attribute(s.frame, s.components[i].field->type_index, name, 0))
            return i;
    return UINT32_MAX;
}

// The attributes of the start tag; returns true when xsi:nil made the USE-NIL component nil.
bool read_attributes(structure_state& s, const std::vector<exer_attr>& attrs) {
    exer_frame* frame = s.frame;
    exer_reader* r = frame->reader;
    VyrGlobal* world = frame->world;
    bool nil = false;
    std::vector<std::string> any_items;
    VyrPositionRecord* any_group = nullptr; // the position record of the ANY-ATTRIBUTES attributes
    for (size_t k = 0; k < attrs.size(); ++k) {
        const exer_attr& a = attrs[k];
        for (size_t j = 0; j < k; ++j)
            if (attrs[j].name.local() == a.name.local() && attrs[j].name.has_ns == a.name.has_ns &&
                attrs[j].name.ns == a.name.ns)
                exer_error(r, EXER_ROW_ATTRIBUTE_REPEATED, a.name.text.c_str(), a.name.line, a.name.column);
        if (is_xsi(a.name, "nil")) {
            // Only a USE-NIL type takes the nil attribute.
            if (s.nil_component == UINT32_MAX)
                exer_error(r, EXER_ROW_NIL_NOT_ALLOWED, r->tag.name.text.c_str(), a.name.line, a.name.column);
            nil = nil_value(r, a) == 1;
            continue;
        }
        if (is_xsi(a.name, "type") || is_xsi(a.name, "schemaLocation") || is_xsi(a.name, "noNamespaceSchemaLocation"))
            continue;
        uint32_t found = UINT32_MAX;
        for (uint32_t i = 0; i < s.components.size() && found == UINT32_MAX; ++i)
            if (s.components[i].attribute && i != s.any_attributes &&
                exer_name_matches(frame, a.name, s.components[i].name, s.components[i].record))
                found = i;
        if (found == UINT32_MAX && untagged_attribute_owner(s, a.name) != UINT32_MAX) {
            // An attribute of an UNTAGGED component: decoded with that component.
            s.moved.push_back(a);
            continue;
        }
        if (found == UINT32_MAX && s.nil_component != UINT32_MAX &&
            untagged_takes_attribute(frame, s.components[s.nil_component].field->type_index, a.name, 0)) {
            // An attribute of the USE-NIL component (a SET or SEQUENCE whose content is this
            // element's): decoded with that component.
            s.moved.push_back(a);
            continue;
        }
        if (found == UINT32_MAX && s.any_attributes != UINT32_MAX) {
            // ANY-ATTRIBUTES takes every other attribute as "URI name=quoted value", between
            // the quotes it was written in, as the encoder writes it back.
            exer_attr taken = a;
            any_items.push_back(exer_any_attribute_text(&taken));
            // Its position records: one group, one record per attribute numbered from 1.
            const ct_type_entry* list_type = table_field_type(world, s.components[s.any_attributes].field);
            if (!any_group)
                any_group = exer_pos_attribute(frame, a, EXER_POS_ANY_ATTRIBUTES, s.any_attributes + 1, list_type);
            if (any_group)
                exer_pos_attribute(frame, a, EXER_POS_ANY_ATTRIBUTE, uint32_t(any_items.size()), nullptr, any_group);
            continue;
        }
        if (found == UINT32_MAX) {
            if (world->decodingFlags & EXER_SKIP_UNKNOWN) {
                exer_pos_attribute(frame, a, EXER_POS_ATTRIBUTE_PASSED, 0, nullptr);
                continue;
            }
            if (!s.extensible)
                exer_error(r, EXER_ROW_UNKNOWN_ATTRIBUTE, a.name.text.c_str(), a.name.line, a.name.column);
            // An attribute of a later version: kept as written when the type keeps unknown
            // extensions, else passed over.
            ++s.unknown;
            if (s.holder != UINT32_MAX)
                s.kept.push_back(attribute_text(a));
            exer_pos_attribute(frame, a, s.holder != UINT32_MAX ? EXER_POS_ATTRIBUTE_KEPT : EXER_POS_ATTRIBUTE_PASSED, 0,
                               nullptr);
            continue;
        }
        if (field_removed(s.components[found].field))
            exer_error(r, EXER_ROW_REMOVED_FIELD, nullptr, a.name.line, a.name.column);
        decode_attribute(s, found, a);
        exer_pos_attribute(frame, a, EXER_POS_ATTRIBUTE, found + 1, table_field_type(world, s.components[found].field));
        s.seen[found] = 1;
        set_presence(s, found);
        save_key(s, found);
    }
    if (s.any_attributes != UINT32_MAX) {
        // Without other attributes the list is empty.
        uint32_t i = s.any_attributes;
        exer_frame list;
        exer_child_frame(frame, &list, s.components[i].field->type_index, component_place(s, i));
        exer_store_texts(&list, any_items);
        s.seen[i] = 1;
        set_presence(s, i);
    }
    return nil;
}

// Keeps the unknown element whose start tag is current as XML text for the holder.
void keep_unknown(structure_state& s) {
    exer_reader* r = s.frame->reader;
    std::string text;
    exer_copy_whole_element_xml(r, &text);
    s.kept.push_back(std::move(text));
}

// Stores the kept elements into the holder: its mask of all 1 bits and its list of
// {length, text}, as the XER decoder lays them out.
void store_kept(structure_state& s) {
    exer_frame* frame = s.frame;
    VyrGlobal* world = frame->world;
    const VyrMemoryManager* mm = world->memoryManager;
    auto block = [&](uint64_t size) {
        if (size > 0x7FFFFFFF)
            raise_error(world, 6, nullptr);
        void* b = mm->mm_alloc_value(world, size_t(size ? size : 1), 0);
        auto* at = static_cast<unsigned char*>(mm->mm_block_address(world, b));
        std::memset(at, 0, size_t(size ? size : 1));
        return at;
    };
    const ct_field_entry* hf = s.components[s.holder].field;
    const ct_type_entry* holder = table_field_type(world, hf);
    set_presence(s, s.holder);
    unsigned char* hv = s.value + hf->offset;
    if (holder->type_flags & TF_POINTER) {
        unsigned char* b = block(holder->c_size);
        store_pointer(hv, b);
        hv = b;
    }
    const ct_field_entry* mask_field = table_component(world, holder, 1);
    const ct_field_entry* list_field = table_component(world, holder, 2);
    const ct_type_entry* mask = table_field_type(world, mask_field);
    const ct_type_entry* list = table_field_type(world, list_field);
    const control_table* table = world->controlTable;
    if (list->first_index >= table->type_count)
        table_fault(world);
    const ct_type_entry* element = &table->type_table[list->first_index];
    uint64_t n = s.kept.size();
    store_uint_sized(world, hv + mask_field->offset, mask->aux_word, n, 11);
    unsigned char* bits = block((n + 7) / 8);
    std::memset(bits, 0xFF, size_t((n + 7) / 8));
    store_pointer(hv + mask_field->offset + mask->optional_count, bits);
    uint32_t size = list->count ? list->count : element->c_size;
    unsigned char* list_at = hv + list_field->offset;
    auto fill = [&](unsigned char* item, const std::string& k) {
        store_uint_sized(world, item, element->aux_word, k.size(), 11);
        unsigned char* text = block(k.size() + 1);
        std::memcpy(text, k.data(), k.size());
        store_pointer(item + element->optional_count, text);
    };
    switch (list->kind) {
    case K_SET_OF_POINTER:
    case K_SEQUENCE_OF_POINTER: {
        store_uint_sized(world, list_at, list->aux_word, n, 11);
        unsigned char* array = block(n * size);
        for (uint64_t i = 0; i < n; ++i)
            fill(array + i * size, s.kept[i]);
        store_pointer(list_at + list->optional_count, array);
        return;
    }
    case K_SET_OF_LINKED:
    case K_SEQUENCE_OF_LINKED: {
        unsigned char* link = list_at;
        for (uint64_t i = 0; i < n; ++i) {
            unsigned char* node = block(uint64_t(list->optional_count) + size);
            store_pointer(link, node);
            fill(node + list->optional_count, s.kept[i]);
            link = node;
        }
        return;
    }
    default:
        table_fault(world);
    }
}

// Whether an UNTAGGED component may take an element named `name`: a quick look at its type.
bool untagged_may_take(structure_state& s, uint32_t i, const exer_qname& name);

bool type_may_take(exer_frame* frame, uint32_t index, const exer_qname& name, int depth) {
    if (depth > 16)
        return true;
    const control_table* table = frame->world->controlTable;
    const ct_type_entry* t = &table->type_table[index];
    const exer_enc_record* rec = exer_dec_record(frame, index);
    VyrGlobal* world = frame->world;
    if (list_kind(t->kind)) {
        if (rec->instructions & EXER_LIST)
            return false;
        const exer_enc_record* er = exer_dec_record(frame, t->first_index);
        if (er->instructions & EXER_UNTAGGED)
            return type_may_take(frame, t->first_index, name, depth + 1);
        return exer_list_may_take(frame, index, name);
    }
    if (t->kind == K_CHOICE || t->kind == K_SEQUENCE || t->kind == K_SET) {
        for (uint32_t i = 0; i < t->count; ++i) {
            const ct_field_entry* f = table_component(world, t, i + 1);
            const exer_enc_record* cr = exer_dec_record(frame, f->type_index);
            if (cr->instructions & (EXER_ATTRIBUTE | EXER_ANY_ATTRIBUTES))
                continue;
            if (cr->instructions & EXER_UNTAGGED) {
                if (type_may_take(frame, f->type_index, name, depth + 1))
                    return true;
                continue;
            }
            if (exer_name_matches(frame, name, exer_component_xml_name(cr, exer_field_name(world, f)), cr))
                return true;
            if (t->kind == K_SEQUENCE && field_mandatory(f))
                return false;
        }
        return false;
    }
    return false;
}

bool untagged_may_take(structure_state& s, uint32_t i, const exer_qname& name) {
    return type_may_take(s.frame, s.components[i].field->type_index, name, 0);
}

// Decodes component i from the element whose tag is current (or, UNTAGGED, from the elements
// that follow).
void decode_component(structure_state& s, uint32_t i) {
    exer_frame* frame = s.frame;
    exer_reader* r = frame->reader;
    const component& c = s.components[i];
    if (field_removed(c.field))
        exer_error(r, EXER_ROW_REMOVED_FIELD);
    exer_frame child;
    exer_child_frame(frame, &child, c.field->type_index, component_place(s, i));
    child.number = i + 1;
    if (c.untagged) {
        child.untagged = true;
        if (!s.moved.empty())
            child.moved_attributes = &s.moved;
        exer_decode_value(&child);
        return;
    }
    child.empty = r->tag.kind == EXER_TAG_EMPTY;
    std::string name = r->tag.name.text;
    exer_decode_value(&child);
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

struct attempt_args {
    structure_state* s;
    uint32_t i;
};

void attempt_component(void* user) {
    auto* a = static_cast<attempt_args*>(user);
    decode_component(*a->s, a->i);
}

// The components that could take an element named `name`, in the order they are tried.
std::vector<uint32_t> candidates(structure_state& s, const exer_qname& name, bool ordered, bool* earlier) {
    std::vector<uint32_t> found;
    *earlier = false;
    const uint32_t n = uint32_t(s.components.size());
    for (uint32_t i = 0; i < n; ++i) {
        const component& c = s.components[i];
        if (c.attribute || i == s.nil_component || i == s.holder || i == s.order_component ||
            i == s.embed_component)
            continue;
        bool takes = c.untagged ? untagged_may_take(s, i, name) : exer_name_matches(s.frame, name, c.name, c.record);
        if (!takes)
            continue;
        if (ordered && i < s.cursor) {
            // An element that names a component already passed: repeated or out of order.
            if (!c.untagged)
                *earlier = true;
            if (s.seen[i] && !c.untagged)
                found.insert(found.begin(), i | 0x80000000u);
            continue;
        }
        if (s.seen[i] && c.untagged)
            continue;
        found.push_back(i);
        if (ordered && !c.untagged)
            break;
    }
    return found;
}

// The element whose tag is current matches no component: refused, skipped, kept, or left to
// the enclosing value. False when it ends this value's components.
bool unknown_element(structure_state& s) {
    exer_frame* frame = s.frame;
    exer_reader* r = frame->reader;
    VyrGlobal* world = frame->world;
    if (frame->untagged)
        return false;
    if (world->decodingFlags & EXER_SKIP_UNKNOWN) {
        exer_pass_element(frame);
        exer_next_token(r);
        return true;
    }
    if (!s.extensible)
        exer_error(r, EXER_ROW_UNKNOWN_COMPONENT, r->tag.name.text.c_str(), r->tag.name.line, r->tag.name.column);
    ++s.unknown;
    if (s.holder != UINT32_MAX) {
        keep_unknown(s);
    } else {
        exer_pass_element(frame);
    }
    exer_next_token(r);
    return true;
}

// The content of the element: the component elements up to the end tag (or, untagged, up to
// the first element no component takes).
void read_components(structure_state& s, bool ordered) {
    exer_frame* frame = s.frame;
    exer_reader* r = frame->reader;
    const bool embed = s.embed_component != UINT32_MAX && !frame->untagged;
    for (;;) {
        if (embed) {
            // The characters between the elements are the embedded texts.
            while (r->token.kind == EXER_TOKEN_CHAR) {
                s.text_run.append(r->token.bytes, r->token.length);
                exer_next_token(r);
            }
        }
        while (exer_at_space(r))
            exer_next_token(r);
        if (r->token.kind == EXER_TOKEN_END)
            break;
        if (r->token.kind == EXER_TOKEN_CHAR) {
            if (frame->untagged)
                return;
            exer_error(r, EXER_ROW_TAG_EXPECTED);
        }
        if (r->tag.kind == EXER_TAG_END)
            break;
        bool earlier = false;
        std::vector<uint32_t> list = candidates(s, r->tag.name, ordered, &earlier);
        if (!list.empty() && (list[0] & 0x80000000u)) {
            if (frame->untagged)
                return;
            exer_error_number(r, EXER_ROW_FIELD_REPEATED, int32_t((list[0] & 0x7FFFFFFFu) + 1));
        }
        if (list.empty()) {
            if (earlier && !s.extensible && !frame->untagged)
                exer_error(r, EXER_ROW_UNKNOWN_COMPONENT, r->tag.name.text.c_str(), r->tag.name.line,
                           r->tag.name.column);
            if (!unknown_element(s))
                return;
            continue;
        }
        if (embed) {
            s.embedded.push_back(std::move(s.text_run));
            s.text_run.clear();
        }
        uint32_t chosen = UINT32_MAX;
        for (size_t k = 0; k + 1 < list.size() && chosen == UINT32_MAX; ++k) {
            attempt_args a{&s, list[k]};
            const ct_type_entry* ft = table_field_type(frame->world, s.components[list[k]].field);
            size_t size = (ft->type_flags & TF_POINTER) ? sizeof(void*) : ft->c_size;
            exer_frame tentative = *frame;
            tentative.attempt = true;
            exer_frame* outer = s.frame;
            s.frame = &tentative;
            bool ok = exer_try_decode(frame, component_place(s, list[k]), size, attempt_component, &a, ft,
                                      component_place(s, list[k]));
            s.frame = outer;
            if (ok)
                chosen = list[k];
        }
        if (chosen == UINT32_MAX) {
            chosen = list.back();
            if (!s.components[chosen].untagged && s.seen[chosen])
                exer_error_number(r, EXER_ROW_FIELD_REPEATED, int32_t(chosen + 1));
            decode_component(s, chosen);
        }
        s.seen[chosen] = 1;
        set_presence(s, chosen);
        save_key(s, chosen);
        if (s.order_component != UINT32_MAX)
            s.order.push_back(int64_t(chosen) - int64_t(s.order_component + 1));
        if (ordered)
            s.cursor = s.components[chosen].untagged ? chosen : chosen + 1;
        if (ordered && s.components[chosen].untagged) {
            // An untagged component takes all it can at once: the search moves past it.
            s.cursor = chosen + 1;
        }
    }
    if (embed) {
        s.embedded.push_back(std::move(s.text_run));
        s.text_run.clear();
    }
}

// Absent components: a mandatory root component gives 0049E (an UNTAGGED one is decoded from
// empty content instead); a mandatory extension addition gives 0088E (0095E in a group) when a
// later addition of its run is present, or when an unknown extension was met (it stands after
// every known one); absent trailing additions are not reported. DEFAULT values are filled in.
void finish(structure_state& s) {
    exer_frame* frame = s.frame;
    exer_reader* r = frame->reader;
    if (s.embed_component != UINT32_MAX && !s.seen[s.embed_component]) {
        // One text more than the elements: an element without content still has its empty
        // text before and after (unless DEFAULT-FOR-EMPTY gave the one text).
        if (s.embedded.empty())
            s.embedded.emplace_back();
        uint32_t i = s.embed_component;
        exer_frame list;
        exer_child_frame(frame, &list, s.components[i].field->type_index, component_place(s, i));
        exer_store_texts(&list, s.embedded);
        s.seen[i] = 1;
        set_presence(s, i);
    }
    if (s.order_component != UINT32_MAX) {
        // The order list holds the components in the order they came.
        uint32_t i = s.order_component;
        exer_frame list;
        exer_child_frame(frame, &list, s.components[i].field->type_index, component_place(s, i));
        exer_store_numbers(&list, s.order);
        s.seen[i] = 1;
        set_presence(s, i);
    }
    // The number of the last extension addition up to which the additions must be present
    // (-1 not known yet, -2 none).
    const uint32_t count = uint32_t(s.components.size());
    int64_t last_required = s.unknown > 0 ? int64_t(count) : -1;
    for (uint32_t i = 0; i < count; ++i) {
        const component& c = s.components[i];
        const bool addition = is_addition(c.field);
        if (addition && last_required == -1) {
            // The run of additions that starts here: up to its last one present.
            last_required = -2;
            for (uint32_t j = i; j < count && is_addition(s.components[j].field); ++j)
                if (s.seen[j] && j != s.holder)
                    last_required = int64_t(j) + 1;
        }
        if (addition && int64_t(i) + 1 > last_required)
            continue;
        if (s.seen[i] || i == s.holder || field_removed(c.field) || !field_mandatory(c.field))
            continue;
        if (c.untagged && list_kind(table_field_type(frame->world, c.field)->kind)) {
            // An untagged list without items is an empty list.
            set_presence(s, i);
            continue;
        }
        int32_t row = !addition ? EXER_ROW_FIELD_OMITTED
                      : (c.field->field_flags & FF_GROUP_MEMBER) ? EXER_ROW_GROUP_FIELD_MISSING
                                                                   : EXER_ROW_ADDITION_MISSING;
        exer_error_number(r, row, int32_t(i + 1));
    }
    if (!s.kept.empty())
        store_kept(s);
    fill_default_values(frame->world, frame->type, s.value, 0);
}

} // namespace

namespace {

// Decodes text as the value of component i (a character string): the text is pushed to the
// reader, its '&' and '<' as references, so that the component receives it as it stands.
void decode_text_component(structure_state& s, uint32_t i, const std::string& text) {
    exer_frame* frame = s.frame;
    exer_reader* r = frame->reader;
    std::string pushed;
    for (char c : text) {
        if (c == '&')
            pushed += "&amp;";
        else if (c == '<')
            pushed += "&lt;";
        else
            pushed.push_back(c);
    }
    const exer_token token = r->token;
    const exer_tag tag = r->tag;
    exer_frame child;
    exer_child_frame(frame, &child, s.components[i].field->type_index, component_place(s, i));
    child.number = i + 1;
    child.shared = true;
    exer_push_input(r, &pushed);
    exer_decode_value(&child);
    if (r->token.kind != EXER_TOKEN_END)
        exer_error_code(r, EXER_ROW_ILLEGAL_IN_ENCODING, int64_t(r->token.code));
    exer_pop_input(r);
    r->token = token;
    r->tag = tag;
    s.seen[i] = 1;
    set_presence(s, i);
    save_key(s, i);
}

// USE-QNAME: the content is one qualified name, whitespace around it; the namespace its
// prefix (or, without one, the default namespace) is bound to goes into the first component,
// its local part into the second.
void decode_qname(structure_state& s) {
    exer_frame* frame = s.frame;
    exer_reader* r = frame->reader;
    if (s.components.size() < 2)
        table_fault(frame->world);
    // The prefix is resolved in the element's scope, which its end tag closes.
    const std::vector<exer_binding> scope = r->bindings;
    // The text, and for position records where each of its bytes stands in the document (a
    // byte of entity text at its reference) and where the text ends.
    std::string text;
    std::vector<exer_pos_span> at;
    const bool positions = exer_pos_recording(frame);
    uint32_t text_end = 0;
    if (!frame->empty) {
        exer_next_token(r);
        while (r->token.kind == EXER_TOKEN_CHAR) {
            text.append(r->token.bytes, r->token.length);
            if (positions)
                at.insert(at.end(), r->token.length,
                          exer_pos_span{r->token.offset, r->token.from_entity ? r->token.ref_length : 0u,
                                        r->token.from_entity});
            exer_next_token(r);
        }
        text_end = r->token.offset;
        if (r->token.kind == EXER_TOKEN_TAG && r->tag.kind != EXER_TAG_END)
            exer_error(r, EXER_ROW_VALUE_EXPECTED, frame->type_name);
    }
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        exer_error_number(r, EXER_ROW_FIELD_OMITTED, 2);
    size_t last = text.find_last_not_of(" \t\r\n");
    std::string name = text.substr(first, last - first + 1);
    size_t blank = name.find_first_of(" \t\r\n");
    if (blank != std::string::npos) {
        size_t next = name.find_first_not_of(" \t\r\n", blank);
        exer_error_code(r, EXER_ROW_ILLEGAL_IN_ENCODING, static_cast<unsigned char>(name[next]));
    }
    if (int32_t row = xml_name_check(name.data(), name.size(), 0))
        exer_error(r, row, name.c_str());
    size_t colon = name.find(':');
    std::string prefix = colon == std::string::npos ? std::string() : name.substr(0, colon);
    std::string local = colon == std::string::npos ? name : name.substr(colon + 1);
    if (positions && at.size() == text.size() && (colon == std::string::npos || colon + 1 < name.size())) {
        // The byte after a part: the next byte's place, or the end of the text.
        auto end_of = [&](size_t i) { return i < at.size() ? at[i].start : text_end; };
        auto part = [&](size_t from, size_t to) {
            exer_pos_span span{at[from].start, 0, at[from].in_entity || at[to - 1].in_entity};
            if (span.in_entity)
                span.length = at[from].in_entity ? at[from].length : at[to - 1].length;
            else
                span.length = end_of(to) - span.start;
            return span;
        };
        const size_t name_end = first + name.size();
        const ct_type_entry* uri_type = table_field_type(frame->world, s.components[0].field);
        const ct_type_entry* local_type = table_field_type(frame->world, s.components[1].field);
        if (colon != std::string::npos) {
            exer_pos_span p = part(first, first + colon + 1);
            exer_pos_qname_parts(frame, &p, part(first + colon + 1, name_end), uri_type, local_type);
        } else {
            exer_pos_qname_parts(frame, nullptr, part(first, name_end), uri_type, local_type);
        }
    }
    bool has_ns = false;
    std::string ns;
    bool bound = false;
    for (size_t k = scope.size(); k-- > 0 && !bound;) {
        if (scope[k].prefix == prefix) {
            has_ns = scope[k].has_ns;
            ns = scope[k].ns;
            bound = true;
        }
    }
    if (!bound && !prefix.empty())
        exer_error(r, EXER_ROW_PREFIX_UNDEFINED, prefix.c_str());
    decode_text_component(s, 1, local);
    if (has_ns)
        decode_text_component(s, 0, ns);
    finish(s);
}

// ---- DEFAULT-FOR-EMPTY of a SEQUENCE ----------------------------------------------------------

// The UNTAGGED component whose character data is the element's content: a component of a
// simple (character-encodable) kind, a USE-UNION CHOICE (whose alternatives all are) or a LIST
// list, beside components that are all attributes. UINT32_MAX when the type has none.
uint32_t untagged_text_component(const structure_state& s) {
    uint32_t found = UINT32_MAX;
    for (uint32_t i = 0; i < s.components.size(); ++i) {
        const component& c = s.components[i];
        if (c.attribute)
            continue;
        if (!c.untagged || found != UINT32_MAX)
            return UINT32_MAX;
        uint32_t kind = table_field_type(s.frame->world, c.field)->kind;
        if ((kind == K_CHOICE && (c.record->instructions & EXER_USE_UNION)) ||
            (list_kind(kind) && (c.record->instructions & EXER_LIST))) {
            found = i;
            continue;
        }
        if (kind == K_SET || kind == K_SEQUENCE || kind == K_CHOICE || kind == K_EMBEDDED_PDV ||
            kind == K_CHARACTER_STRING || list_kind(kind))
            return UINT32_MAX;
        found = i;
    }
    return found;
}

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

// The source that the value copy takes for the DEFAULT-FOR-EMPTY value `stored` of a value of
// `type`: the value itself, or for a type held by pointer the address of a word that points to
// it (the table keeps such a value through a pointer cell, a NUL-terminated text or a time
// text as the text itself, which `cell` then holds).
const void* default_copy_source(const ct_type_entry* type, const void* stored, const void** cell) {
    if ((type->type_flags & TF_POINTER) && (type->kind == K_CHAR_STRING_NULLTERM || type->kind == K_TIME)) {
        *cell = stored;
        return cell;
    }
    return stored;
}

// An element without content of a SEQUENCE with a DEFAULT-FOR-EMPTY value: the value goes to
// component `i` (the component that supports USE-NIL, or an UNTAGGED character component), or
// with EMBED-VALUES becomes the one embedded string. The copy owns blocks of its own, also when
// the component is held in place. The reader is left on the element's end tag. True when the
// value was taken.
bool take_default_for_empty(structure_state& s, uint32_t i) {
    exer_frame* frame = s.frame;
    if (!exer_has_default_for_empty(frame->record) || !element_without_content(frame))
        return false;
    const void* stored = exer_extras(frame->record)->default_value;
    VyrGlobal* world = frame->world;
    const void* cell = nullptr;
    if (s.embed_component != UINT32_MAX) {
        const uint32_t e = s.embed_component;
        exer_frame list;
        exer_child_frame(frame, &list, s.components[e].field->type_index, component_place(s, e));
        const control_table* table = world->controlTable;
        if (list.type->first_index >= table->type_count)
            table_fault(world);
        const ct_type_entry* element = &table->type_table[list.type->first_index];
        exer_store_copied_item(&list, default_copy_source(element, stored, &cell));
        s.seen[e] = 1;
        set_presence(s, e);
    } else {
        const ct_type_entry* type = table_field_type(world, s.components[i].field);
        void* block = component_place(s, i);
        uint32_t offset = 0;
        cpy_value_of_type(world, type, &block, &offset, default_copy_source(type, stored, &cell));
        s.seen[i] = 1;
        set_presence(s, i);
        save_key(s, i);
    }
    if (!frame->empty)
        exer_next_token(frame->reader);
    return true;
}

void decode_structure(exer_frame* frame) {
    VyrGlobal* world = frame->world;
    exer_reader* r = frame->reader;
    const ct_type_entry* type = frame->type;
    const exer_enc_record* record = frame->record;
    structure_state s;
    s.frame = frame;
    s.value = exer_value_place(frame);
    s.extensible = structure_extensible(type);
    uint32_t holder = relay_extension_container(world, type);
    s.holder = holder ? holder - 1 : UINT32_MAX;
    const exer_enc_extras* extras = exer_extras(record);
    if ((record->instructions & EXER_USE_NIL) && extras)
        s.nil_component = extras->nil_position;
    for (uint32_t i = 0; i < type->count; ++i) {
        const ct_field_entry* f = table_component(world, type, i + 1);
        component c{};
        c.field = f;
        c.record = exer_dec_record(frame, f->type_index);
        c.name = exer_component_xml_name(c.record, exer_field_name(world, f));
        c.attribute = (c.record->instructions & (EXER_ATTRIBUTE | EXER_ANY_ATTRIBUTES)) != 0;
        c.untagged = !c.attribute && (c.record->instructions & EXER_UNTAGGED) != 0;
        s.components.push_back(c);
    }
    s.seen.assign(type->count, 0);
    for (uint32_t i = 0; i < type->count && s.any_attributes == UINT32_MAX; ++i)
        if ((s.components[i].record->instructions & EXER_ANY_ATTRIBUTES) &&
            !(s.components[i].record->instructions & EXER_ATTRIBUTE))
            s.any_attributes = i;
    if (s.nil_component >= type->count)
        s.nil_component = UINT32_MAX;
    if (record->instructions & EXER_USE_QNAME) {
        decode_qname(s);
        return;
    }
    // EMBED-VALUES: the first component lists the texts between the elements; USE-ORDER: the
    // next one lists the order of the others, which come in any order.
    uint32_t first = 0;
    if ((record->instructions & EXER_EMBED_VALUES) && type->count > first)
        s.embed_component = first++;
    if ((record->instructions & EXER_USE_ORDER) && type->count > first)
        s.order_component = first;
    const bool ordered = type->kind != K_SET && s.order_component == UINT32_MAX;

    if (frame->untagged) {
        // The components stand among the enclosing value's elements; the attributes that the
        // encoder moved into the enclosing start tag are this value's own, or pass on to its
        // UNTAGGED components.
        if (frame->moved_attributes) {
            std::vector<exer_attr> own;
            for (const exer_attr& a : *frame->moved_attributes)
                if (untagged_takes_attribute(frame, uint32_t(type - world->controlTable->type_table), a.name, 0))
                    own.push_back(a);
            // The attribute values are read as pushed input: the current token (the first
            // component element) is put back after them.
            const exer_token token = r->token;
            const exer_tag tag = r->tag;
            read_attributes(s, own);
            r->token = token;
            r->tag = tag;
        }
        read_components(s, ordered);
        finish(s);
        return;
    }
    std::vector<exer_attr> attrs = r->tag.attrs;
    if (frame->shared && frame->moved_attributes) {
        // The present component of a USE-NIL value shares its element: of the start tag's
        // attributes it takes those that the enclosing value handed over.
        attrs.clear();
        for (const exer_attr& a : *frame->moved_attributes)
            if (untagged_takes_attribute(frame, uint32_t(type - world->controlTable->type_table), a.name, 0))
                attrs.push_back(a);
    }
    bool nil = read_attributes(s, attrs);
    // The component whose character data the element holds, beside attributes only.
    const uint32_t text_component =
        s.nil_component == UINT32_MAX && s.embed_component == UINT32_MAX ? untagged_text_component(s) : UINT32_MAX;
    if (!nil && (s.nil_component != UINT32_MAX || text_component != UINT32_MAX || s.embed_component != UINT32_MAX) &&
        take_default_for_empty(s, s.nil_component != UINT32_MAX ? s.nil_component : text_component)) {
        finish(s);
        return;
    }
    if (text_component != UINT32_MAX) {
        // The element's content is the UNTAGGED component's value.
        exer_frame child;
        exer_child_frame(frame, &child, s.components[text_component].field->type_index,
                         component_place(s, text_component));
        child.number = text_component + 1;
        child.empty = frame->empty;
        child.shared = true;
        exer_decode_value(&child);
        s.seen[text_component] = 1;
        set_presence(s, text_component);
        save_key(s, text_component);
        finish(s);
        return;
    }
    if (s.nil_component != UINT32_MAX) {
        uint32_t i = s.nil_component;
        if (nil) {
            // A nil element has no content at all.
            if (!frame->empty) {
                exer_next_token(r);
                if (r->token.kind != EXER_TOKEN_TAG || r->tag.kind != EXER_TAG_END)
                    exer_error(r, EXER_ROW_END_TAG);
            }
        } else {
            // The element's content is the USE-NIL component's value.
            exer_frame child;
            exer_child_frame(frame, &child, s.components[i].field->type_index, component_place(s, i));
            child.number = i + 1;
            child.empty = frame->empty;
            child.shared = true;
            child.moved_attributes = &s.moved;
            exer_decode_value(&child);
            s.seen[i] = 1;
            set_presence(s, i);
            save_key(s, i);
        }
        finish(s);
        return;
    }
    if (!frame->empty) {
        exer_next_token(r);
        read_components(s, ordered);
        if (r->token.kind != EXER_TOKEN_TAG || r->tag.kind != EXER_TAG_END)
            exer_error(r, EXER_ROW_END_TAG);
    }
    finish(s);
}

} // namespace

void exer_dec_sequence(exer_frame* frame) {
    const bool relations = relations_on(frame);
    if (relations)
        relation_push_frame(frame->world, frame->type);
    decode_structure(frame);
    if (relations)
        relation_pop_frame(frame->world, frame->type);
}
