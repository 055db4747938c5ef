// The JSON encoders of the constructed kinds: SET, SEQUENCE, EMBEDDED PDV and CHARACTER
// STRING as objects, CHOICE as an object of one member, SET OF and SEQUENCE OF as arrays, and
// open types as the contained value's own JSON (or its stored text). Absent members are left
// out unless a JSON option asks for null or the DEFAULT value.
#include <cstring>

#include "runtime/codecs/common/codec_marked.h"
#include "runtime/codecs/common/structure_readings.h"
#include "runtime/codecs/json/json_codec.h"
#include "runtime/codecs/json/json_proof.h"
#include "runtime/core/contained_values.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/table_access.h"
#include "runtime/core/trace.h"
#include "runtime/values/constraint_readers.h"
#include "runtime/values/value_representation.h"

namespace {

// A member's identifier, or null when the table keeps none.
const char* member_name(const VyrGlobal* world, const ct_field_entry* field) {
    const control_table* table = world->controlTable;
    if (!(field->field_flags & FF_NAME_FIRST) || !table->aux_table)
        return nullptr;
    return reinterpret_cast<const char*>(table->aux_table[field->aux_index]);
}

// Makes `node` the innermost level of the error path: component `number` named `name` of a
// value of `type`.
void enter_level(VyrGlobal* world, error_context_node& node, const ct_type_entry* type, intptr_t kind) {
    node = error_context_node{};
    node.outer = world->contextChain;
    // The kind name of an anonymous type is looked up only for a message.
    if (type->name && !(type->type_flags & TF_ANONYMOUS))
        node.typeName = name_prefix_skip(type->name);
    else
        set_kind_name_later(&node, type);
    node.kind = kind;
    world->contextChain = &node;
}
void name_level(error_context_node& node, intptr_t number, const char* name) {
    node.number = number;
    node.name = name;
}
void leave_level(VyrGlobal* world, error_context_node& node) { world->contextChain = node.outer; }

// Writes `"name":` after a line break.
void put_member_name(json_output* out, int32_t indent, const char* name) {
    json_newline_indent(out, indent);
    const char* text = name ? name : "";
    size_t length = std::strlen(text);
    // The quotes, the name and the colon in one piece when they fit the output block.
    VyrCodecWindow& w = out->world->codecs.output;
    if (w.mode == WINDOW_FORWARD && length + 3 <= size_t(w.length - w.pos)) {
        unsigned char* at = w.block + w.pos;
        at[0] = '"';
        std::memcpy(at + 1, text, length);
        at[length + 1] = '"';
        at[length + 2] = ':';
        w.pos += uint32_t(length + 3);
        out->written += length + 3;
        return;
    }
    json_put_char(out, '"');
    if (length)
        json_put_text(out, text, length);
    json_put_text(out, "\":", 2);
}

// The DEFAULT value of a member as the control table keeps it: the aux word after the name
// (or the name's own word without a name), read as a value slot of the member's type.
const void* default_slot(VyrGlobal* world, const ct_field_entry* field, const ct_type_entry* type, const void** cell) {
    const control_table* table = world->controlTable;
    if (!table->aux_table || field->aux_index == 0)
        return nullptr;
    uint32_t at = field->aux_index + ((field->field_flags & FF_NAME_FIRST) ? 1 : 0);
    const void* stored = reinterpret_cast<const void*>(table->aux_table[at]);
    return stored ? stored_value_slot(type, stored, cell) : nullptr;
}

// Writes the kept texts of unknown extension members (a list of {length, text}): each a
// complete member, after a line break, joined by commas. Returns the number written.
uint32_t put_unknown_members(json_output* out, const ct_type_entry* holder, const unsigned char* holder_form,
                             int32_t indent, bool comma_first) {
    VyrGlobal* world = out->world;
    if (holder->count < 2)
        return 0;
    const ct_field_entry* list_field = table_component(world, holder, 2);
    const ct_type_entry* list_type = table_field_type(world, list_field);
    const unsigned char* list = value_form(list_type, holder_form + list_field->offset);
    uint64_t n = list ? list_element_count(list_type, list) : 0;
    const ct_type_entry* element_type = list_type->first_index < world->controlTable->type_count
                                            ? &world->controlTable->type_table[list_type->first_index]
                                            : nullptr;
    uint32_t written = 0;
    for (uint64_t i = 0; i < n && element_type; ++i) {
        const unsigned char* element = static_cast<const unsigned char*>(list_element(list_type, list, i));
        value_contents c{};
        if (!element || !read_value_contents(element_type, value_form(element_type, element), &c) || c.length == 0)
            continue;
        if (comma_first || written > 0)
            json_put_char(out, ',');
        json_newline_indent(out, indent);
        json_put_text(out, reinterpret_cast<const char*>(c.data), size_t(c.length));
        ++written;
    }
    return written;
}

// Under trace: the line of an absent member written as null.
void trace_null_member(VyrGlobal* world, const ct_type_entry* type) {
    if (!json_tracing(world))
        return;
    VyrTraceRecordFields& f = world->inner->traceRecords;
    f.traceItemType = type;
    f.traceItemKind = TI_LENGTH;
    f.traceItemValue = 4;
    json_trace_text(world, "NULL", 4);
    trace_field_done(world);
}

} // namespace

void json_enc_sequence(json_enc_frame& frame) {
    json_output* out = frame.out;
    VyrGlobal* world = out->world;
    const ct_type_entry* type = frame.type;
    const unsigned char* record = frame.form;
    int32_t inner = frame.indent + out->step;
    uint32_t container = structure_extensible(type) && relay_safe_table(world) ? unknown_extension_container(world, type)
                                                                               : 0;
    error_context_node level;
    enter_level(world, level, type, CTX_FIELDS);
    // The extension additions of an extensible type keep their presence rules (rows 68, 86).
    if (structure_extensible(type))
        extension_presence_check(world, type, record, &level);
    json_trace_header(world, TI_FIELD_COUNT, type->count);
    json_trace_deeper deeper(world);
    json_put_char(out, '{');
    uint32_t written = 0;
    for (uint32_t m = 1; m <= type->count; ++m) {
        const ct_field_entry* field = table_component(world, type, m);
        if (field_is_removed(field->field_flags))
            continue;
        const ct_type_entry* field_type = table_field_type(world, field);
        const char* name = member_name(world, field);
        name_level(level, m, name);
        component_presence presence = structure_component_presence(world->controlTable, type, record, m - 1);
        if (m == container) {
            // A container held in place without a presence bit is there unless it is unset; an
            // empty one writes nothing.
            if (presence == component_presence::present || presence == component_presence::unless_unset) {
                const unsigned char* holder = value_form(field_type, record + field->offset);
                uint32_t kept = holder ? put_unknown_members(out, field_type, holder, inner, written > 0) : 0;
                // The kept members are not tested as they are written: the check then tests the value.
                if (kept)
                    out->proving = false;
                written += kept;
            }
            continue;
        }
        if (presence == component_presence::removed)
            continue;
        if (presence != component_presence::absent) {
            // The proof covers no extension addition: the check looks at them.
            if (field->field_flags & FF_AFTER_EXTENSION_MARKER)
                out->proving = false;
            if (written++ > 0)
                json_put_char(out, ',');
            put_member_name(out, inner, name);
            json_trace_name(world, name, m);
            json_encode_component(out, field_type, record + field->offset, inner);
            continue;
        }
        // An absent member: left out unless an option asks for it.
        bool has_default = (field->field_flags & FF_DEFAULT) != 0;
        bool as_default = has_default && (out->options & JSON_ABSENT_DEFAULTS);
        if (!(out->options & JSON_ABSENT_AS_NULL) && !as_default)
            continue;
        if (written++ > 0)
            json_put_char(out, ',');
        put_member_name(out, inner, name);
        const void* cell = nullptr;
        const void* slot = as_default ? default_slot(world, field, field_type, &cell) : nullptr;
        json_trace_name(world, name, m);
        if (slot) {
            json_encode_component(out, field_type, slot, inner);
        } else {
            json_put_text(out, "null", 4);
            trace_null_member(world, field_type);
        }
    }
    leave_level(world, level);
    if (written > 0)
        json_newline_indent(out, frame.indent);
    json_put_char(out, '}');
}

void json_enc_choice(json_enc_frame& frame) {
    json_output* out = frame.out;
    VyrGlobal* world = out->world;
    const ct_type_entry* type = frame.type;
    int64_t selector = choice_selector(type, frame.form);
    if (selector < 1 || selector > int64_t(type->count))
        json_raise(world, 7, selector);
    uint32_t m = uint32_t(selector);
    const ct_field_entry* field = table_component(world, type, m);
    if (field_is_removed(field->field_flags))
        json_raise(world, 7, selector);
    const ct_type_entry* field_type = table_field_type(world, field);
    const unsigned char* alternative = frame.form + type->optional_count;
    int32_t inner = frame.indent + out->step;
    error_context_node level;
    enter_level(world, level, type, CTX_FIELDS);
    name_level(level, m, member_name(world, field));
    json_trace_header(world, TI_INDEX, selector - 1);
    json_trace_deeper deeper(world);
    json_put_char(out, '{');
    bool relay = structure_extensible(type) && relay_safe_table(world) && m == type->count &&
                 field_type->count >= 2 && field_type->kind == K_SEQUENCE;
    // The proof covers root alternatives only.
    if (relay || (field->field_flags & FF_AFTER_EXTENSION_MARKER))
        out->proving = false;
    if (relay) {
        // The unknown alternative kept whole as its JSON member text: {tag word, {length, text}}.
        const unsigned char* kept = value_form(field_type, alternative);
        const ct_field_entry* data_field = table_component(world, field_type, 2);
        const ct_type_entry* data_type = table_field_type(world, data_field);
        value_contents c{};
        if (!kept || !read_value_contents(data_type, value_form(data_type, kept + data_field->offset), &c) ||
            !c.data)
            json_raise(world, 71, 0);
        json_newline_indent(out, inner);
        json_put_text(out, reinterpret_cast<const char*>(c.data), size_t(c.length));
    } else {
        put_member_name(out, inner, member_name(world, field));
        json_trace_name(world, member_name(world, field), m);
        json_encode_component(out, field_type, alternative, inner);
    }
    leave_level(world, level);
    json_newline_indent(out, frame.indent);
    json_put_char(out, '}');
}

void json_enc_list(json_enc_frame& frame) {
    json_output* out = frame.out;
    VyrGlobal* world = out->world;
    const ct_type_entry* type = frame.type;
    const control_table* table = world->controlTable;
    if (type->first_index >= table->type_count)
        table_fault(world);
    const ct_type_entry* element_type = &table->type_table[type->first_index];
    uint64_t count = list_element_count(type, frame.form);
    if (out->proving)
        json_enc_prove_count(out, type, count);
    uint32_t upper = type_size_bound(world, type, 1);
    bool enforce = upper != IA_NO_SIZE_BOUND && !type_size_is_extensible(world, type) &&
                   !(world->encodingFlags & CONSTRAIN);
    if (enforce && count > upper)
        json_raise(world, 79, int64_t(count));
    json_trace_header(world, TI_COUNT, int64_t(count));
    if (count == 0) {
        json_put_text(out, "[]", 2);
        return;
    }
    json_trace_deeper deeper(world);
    list_form form = list_form_of(type->kind);
    if ((form == list_form::pointer_array) && !load_pointer(frame.form + type->optional_count))
        json_raise(world, 71, 0);
    int32_t inner = frame.indent + out->step;
    error_context_node level;
    enter_level(world, level, type, CTX_LIST);
    json_put_char(out, '[');
    bool linked = form == list_form::linked || form == list_form::doubly_linked || form == list_form::linked_with_header;
    void* node = linked ? list_first_node(type, frame.form) : nullptr;
    for (uint64_t i = 0; i < count; ++i) {
        name_level(level, intptr_t(i + 1), nullptr);
        const void* element;
        if (linked) {
            element = static_cast<const unsigned char*>(node) + type->optional_count;
            node = list_node_next(node);
        } else {
            element = list_element(type, frame.form, i);
        }
        if (!element)
            json_raise(world, 71, 0);
        if (i > 0)
            json_put_char(out, ',');
        json_newline_indent(out, inner);
        json_trace_name(world, nullptr, uint32_t(i + 1));
        json_encode_component(out, element_type, element, inner);
    }
    leave_level(world, level);
    json_newline_indent(out, frame.indent);
    json_put_char(out, ']');
}

void json_refuse_stored_encoding(VyrGlobal* world, const ct_type_entry* type) {
    // The component's own level below its parent's, so that the path names the component.
    error_context_node level;
    enter_level(world, level, type, CTX_FIELDS);
    json_raise(world, 106, 0);
}

void json_enc_open_type(json_enc_frame& frame) {
    json_output* out = frame.out;
    VyrGlobal* world = out->world;
    open_type_parts parts{};
    if (!read_open_type(frame.type, frame.form, &parts))
        json_raise(world, 82, 0);
    parts.encoding = codec_memory_data(world, frame.type, parts.encoding);
    // A stored encoding is written as it stands only when it is JSON text (the encoding of
    // another rule has no JSON form); without a decoded value beside it the component is
    // refused.
    bool stored = parts.encoding && parts.length > 0;
    bool other_rules = false;
    if (stored && !json_text_is_one_value(parts.encoding, size_t(parts.length))) {
        if (!parts.decoded)
            json_refuse_stored_encoding(world, frame.type);
        stored = false;
        other_rules = true;
    }
    if (stored) {
        json_pos_queue(world, JSON_POS_OPEN_TYPE_LIST, 0);
        json_put_text(out, reinterpret_cast<const char*>(parts.encoding), size_t(parts.length));
        if (json_tracing(world))
            trace_fmt_string(world, parts.encoding, uint32_t(parts.length));
        return;
    }
    // Neither text nor value: no JSON for the member.
    if (!parts.decoded)
        json_raise(world, 82, 0);
    bool automatic = (world->operationFlags & AUTOMATIC_ENCDEC) != 0;
    if (parts.pdu == 0)
        json_raise(world, automatic ? 89 : 82, 0);
    // The value that stored octets of another rule stand for (a value read from value
    // notation under that rule keeps both) is written from its decoded form: it is the same
    // value, and its JSON is the open type's.
    if (!automatic && !other_rules)
        json_raise(world, 88, 0);
    const control_table* table = world->controlTable;
    const ct_type_entry* type = nullptr;
    if (parts.pdu >= 1 && parts.pdu <= table->pdu_count && table->pdu_table[parts.pdu - 1] != CT_NO_TYPE &&
        table->pdu_table[parts.pdu - 1] < table->type_count)
        type = &table->type_table[table->pdu_table[parts.pdu - 1]];
    if (!type)
        json_raise(world, 43, parts.pdu);
    json_pos_queue(world, JSON_POS_OPEN_TYPE_LIST, uintptr_t(parts.pdu));
    // The decoded value is the contained type's value itself (its pointer flag already taken).
    json_enc_frame inner{type, static_cast<const unsigned char*>(parts.decoded), frame.indent, out};
    const void* slot = parts.decoded;
    if (type->type_flags & TF_POINTER)
        slot = &parts.decoded;
    (void)inner;
    json_encode_component(out, type, slot, frame.indent);
}

void json_enc_containing(json_enc_frame& frame) {
    json_output* out = frame.out;
    VyrGlobal* world = out->world;
    const ct_type_entry* type = frame.type;
    const control_table* table = world->controlTable;
    const ct_field_entry* string_field = table ? contained_encoded_field(table, type) : nullptr;
    if (!string_field || string_field->type_index >= table->type_count)
        json_raise(world, 39, 0);
    const ct_type_entry* string_type = &table->type_table[string_field->type_index];
    unsigned char* value = const_cast<unsigned char*>(frame.form);
    unsigned char* string = value + string_field->offset;
    bool bits = string_type->kind == K_BIT_STRING_POINTER || string_type->kind == K_BIT_STRING_INLINE;
    bool pointed = string_type->kind == K_BIT_STRING_POINTER || string_type->kind == K_OCTET_STRING_POINTER;
    uint64_t length = get_uint_sized(string, string_type->aux_word);
    bool has_encoding = pointed ? load_pointer(string + string_type->optional_count) != nullptr && length != 0
                                : length != 0;
    void* decoded = type->count >= 2 ? contained_decoded_value(table, type, value) : nullptr;
    if (has_encoding || !decoded || !pointed) {
        // The stored octets, in the string's own form; a type that keeps the decoded value but
        // holds neither has nothing to write.
        if (type->count >= 2 && !bits && !has_encoding && !decoded)
            json_raise(world, 257, 0);
        if (type->count >= 2)
            json_pos_queue(world, JSON_POS_CONTAINED_LIST, 0);
        json_trace_header(world, TI_FIELD_COUNT, type->count);
        json_trace_deeper deeper(world);
        json_encode_component(out, string_type, string, frame.indent);
        return;
    }
    json_pos_queue(world, JSON_POS_CONTAINED_LIST, 1);
    json_trace_header(world, TI_FIELD_COUNT, type->count);
    json_trace_deeper deeper(world);
    // The contained value is encoded first (a second world, the running rules or those of
    // ENCODED BY), its octets written as the string, and the string put back as it was.
    ct_type_entry copy;
    const ct_type_entry* descriptor = contained_pdu_descriptor(world, type, &copy);
    struct held_encoding {
        VyrGlobal* world;
        unsigned char* string;
        const ct_type_entry* type;
        uint64_t length;
        ~held_encoding() {
            void* block = load_pointer(string + type->optional_count);
            if (block)
                world_free(world, block);
            store_pointer(string + type->optional_count, nullptr);
            std::memcpy(string, &length, type->aux_word < sizeof length ? type->aux_word : sizeof length);
            world->inner->relations.lastContainedEncoding = VyrContainedEncoding{};
        }
    } hold{world, string, string_type, length};
    VyrGlobal second{};
    encode_contained_value(world, &second, descriptor, value);
    json_encode_component(out, string_type, string, frame.indent);
}
