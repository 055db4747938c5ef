// The E-XER per-kind encoders of the values that hold other values: SET, SEQUENCE, EMBEDDED
// PDV and CHARACTER STRING; CHOICE; SET OF and SEQUENCE OF in their counted and linked forms.
// They carry out the instructions that reorganise content: ATTRIBUTE components (written in
// the start tag, skipped here), UNTAGGED, USE-NIL, EMBED-VALUES (texts between the
// components), USE-ORDER (components in the order a list gives), LIST (items in one element,
// separated by blanks), ANY-ATTRIBUTES (items in the start tag), and DEFAULT-FOR-EMPTY.
#include <cstring>

#include "runtime/codecs/common/codec_marked.h"
#include "runtime/codecs/common/structure_readings.h"
#include "runtime/codecs/xer/exer_encoder.h"
#include "runtime/core/contained_values.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_layout.h"
#include "runtime/values/value_representation.h"

namespace {

bool structure_kind(uint32_t kind) {
    return kind == K_SET || kind == K_SEQUENCE || kind == K_EMBEDDED_PDV || kind == K_CHARACTER_STRING;
}

unsigned char* mapped(VyrGlobal* world, void* pointer, uint64_t size) {
    if (!pointer)
        return nullptr;
    void* address = world->memoryManager->mm_map_address(world, 0, pointer, size_t(size));
    return static_cast<unsigned char*>(address ? address : pointer);
}

// The element type of a list.
const ct_type_entry* element_type(VyrGlobal* world, const ct_type_entry* list) {
    return &world->controlTable->type_table[list->first_index];
}

// Prepares a list frame and an item frame for the list at the frame's value.
void open_list(exer_enc_frame* frame, exer_enc_frame* list, exer_enc_frame* item) {
    *list = *frame;
    list->mode = EXM_LIST;
    list->number = 0;
    list->walk = {};
    const ct_type_entry* element = element_type(frame->x.world, frame->x.type);
    exer_child_frame(list, item, element, 0, exer_record_of(frame->writer, frame->x.type->first_index));
}

// The number of items a list value holds.
uint64_t list_count(const exer_enc_frame* frame) {
    return list_element_count(frame->x.type, exer_value(frame));
}

// Whether component `i` of a structure is written in its element content.
bool component_in_content(exer_enc_frame* frame, uint32_t i, const ct_field_entry* f, bool* present) {
    const exer_enc_record* cr = exer_record_of(frame->writer, f->type_index);
    *present = component_present(frame->x.type, f, exer_value(frame));
    if (field_removed(f) || (cr->instructions & (EXER_ATTRIBUTE | EXER_ANY_ATTRIBUTES)))
        return false;
    (void)i;
    if (!*present && (f->field_flags & (FF_OPTIONAL | FF_AFTER_EXTENSION_MARKER)))
        return false;
    return true;
}

// Writes component i of a structure as an element child.
void write_component(exer_enc_frame* frame, uint32_t i, const ct_field_entry* f, uint32_t child_flags,
                     exer_enc_frame* embed) {
    VyrGlobal* world = frame->x.world;
    const ct_type_entry* ft = table_field_type(world, f);
    const char* identifier = exer_field_name(world, f);
    frame->number = i + 1;
    frame->componentName = identifier;
    xer_name_component(&frame->x, i + 1, identifier);
    exer_enc_frame child;
    exer_child_frame(frame, &child, ft, f->offset, exer_record_of(frame->writer, f->type_index));
    child.x.field = f;
    child.flags |= child_flags;
    if (embed) {
        child.flags |= EXF_EMBED_PENDING;
        child.embed = embed;
    }
    exer_encode_value(&child);
    exer_column(frame) = exer_column(&child);
    frame->flags |= child.flags & EXF_CHILD_WRITTEN;
    frame->componentName = nullptr;
    world->contextChain = &frame->x.node;
}

// Writes the kept unknown extensions of a relay-safe SET or SEQUENCE (its holder component
// `f`): each kept element stands as it was received, on a line of its own in the layout.
// Texts that are no element (attributes) have no place in the content.
void write_kept_extensions(exer_enc_frame* frame, uint32_t i, const ct_field_entry* f) {
    VyrGlobal* world = frame->x.world;
    const ct_type_entry* holder = table_field_type(world, f);
    const unsigned char* at = exer_value(frame) + f->offset;
    if (holder->type_flags & TF_POINTER)
        at = static_cast<const unsigned char*>(load_pointer(at));
    if (!at)
        return;
    frame->number = i + 1;
    frame->componentName = exer_field_name(world, f);
    xer_name_component(&frame->x, i + 1, frame->componentName);
    visit_kept_extensions(
        world, holder, at,
        [](void* context, const unsigned char* data, uint64_t length) {
            auto* fr = static_cast<exer_enc_frame*>(context);
            if (length == 0 || !data || data[0] != '<')
                return;
            if (!exer_compact(fr->writer) && !(fr->flags & EXF_NO_LAYOUT)) {
                fr->x.indent += 2;
                exer_new_line(fr);
                fr->x.indent -= 2;
            }
            fr->text = data;
            fr->textLength = length;
            exer_put_any_element(fr);
            fr->flags |= EXF_CHILD_WRITTEN;
        },
        frame);
    frame->componentName = nullptr;
    world->contextChain = &frame->x.node;
}

// The number of the USE-ORDER item frame's value (its enumeration or integer).
int64_t order_item_value(exer_enc_frame* item) {
    const ct_type_entry* t = item->x.type;
    const unsigned char* v = exer_value(item);
    return (t->kind == K_INTEGER_UNSIGNED || t->kind == K_ENUMERATED_UNSIGNED) ? int64_t(get_uint_sized(v, t->c_size))
                                                                               : get_int_sized(v, t->c_size);
}

} // namespace

bool exer_next_list_item(exer_enc_frame* list, exer_enc_frame* item) {
    VyrGlobal* world = list->x.world;
    const ct_type_entry* t = list->x.type;
    const ct_type_entry* element = element_type(world, t);
    const uint32_t size = t->count ? t->count : element->c_size;
    const list_form form = list_form_of(t->kind);
    unsigned char* v = exer_value(list);
    if (list->number == 0) {
        list->walk = {};
        list->walk.elementSize = size;
        if (form == list_form::inline_array || form == list_form::pointer_array) {
            list->walk.count = get_uint_sized(v, t->aux_word);
            if (form == list_form::inline_array) {
                list->walk.array = v + t->optional_count;
                list->walk.handle = list->x.handle;
            } else {
                void* handle = load_pointer(v + t->optional_count);
                if (list->walk.count && !handle)
                    xer_raise_plain(world, XER_ROW_NULL_POINTER);
                list->walk.handle = handle;
                list->walk.array = mapped(world, handle, list->walk.count * size);
            }
        } else {
            list->walk.node = list_first_node(t, v);
            list->walk.count = UINT64_MAX;
        }
    }
    if (list->number >= list->walk.count)
        return false;
    if (list->walk.array) {
        item->x.base = list->walk.array;
        item->x.handle = list->walk.handle;
        item->x.offset = uint32_t(list->number * size);
    } else {
        void* node = list->walk.node;
        if (!node)
            return false;
        item->x.base = mapped(world, node, t->optional_count + size);
        item->x.handle = node;
        item->x.offset = t->optional_count;
        list->walk.node = list_node_next(node);
    }
    item->x.size = (element->type_flags & TF_POINTER) ? uint32_t(sizeof(void*)) : element->c_size;
    ++list->number;
    xer_name_component(&list->x, list->number, list->componentName);
    return true;
}

void exer_enc_sequence(exer_enc_frame* frame) {
    VyrGlobal* world = frame->x.world;
    exer_writer* writer = frame->writer;
    const ct_type_entry* t = frame->x.type;
    const exer_enc_record* r = frame->record;
    const exer_enc_extras* extras = exer_extras(r);

    if (r->instructions & EXER_USE_QNAME) {
        exer_run_form(frame, EXER_FORM_QNAME);
        return;
    }
    uint32_t child_flags = frame->flags & EXF_NO_LAYOUT;
    uint32_t start = 0;
    uint32_t written = 0;

    // EMBED-VALUES: the first component is the list of texts between the others.
    exer_enc_frame embed_list, embed_item;
    exer_enc_frame* embed = nullptr;
    uint64_t embed_count = 0;
    if (r->instructions & EXER_EMBED_VALUES) {
        const ct_field_entry* f = table_component(world, t, 1);
        const ct_type_entry* lt = table_field_type(world, f);
        exer_enc_frame holder;
        exer_child_frame(frame, &holder, lt, f->offset, exer_record_of(writer, f->type_index));
        const xer_value_location saved = frame_save_value(&holder.x);
        if ((lt->type_flags & TF_POINTER) && !exer_follow_pointer(&holder, lt->c_size))
            xer_raise(world, EXER_ROW_EMBED_VALUES, 0);
        open_list(&holder, &embed_list, &embed_item);
        embed_list.parent = frame;
        embed_item.parent = &embed_list;
        embed_item.flags |= EXF_NO_CONTROL | EXF_EMBED_TEXT | EXF_NO_LAYOUT;
        embed_count = list_count(&holder);
        (void)saved;
        if (embed_count == 0)
            xer_raise(world, EXER_ROW_EMBED_VALUES, 0);
        exer_next_list_item(&embed_list, &embed_item);
        exer_write_simple_content(&embed_item);
        embed = &embed_item;
        frame->flags |= EXF_EMBED_PENDING;
        child_flags |= EXF_NO_LAYOUT;
        start = 1;
    }

    // USE-ORDER: a list of component numbers gives the order of the components after it.
    if (r->instructions & EXER_USE_ORDER) {
        const ct_field_entry* f = table_component(world, t, start + 1);
        const ct_type_entry* lt = table_field_type(world, f);
        exer_enc_frame holder, order_list, order_item;
        exer_child_frame(frame, &holder, lt, f->offset, exer_record_of(writer, f->type_index));
        if ((lt->type_flags & TF_POINTER) && !exer_follow_pointer(&holder, lt->c_size))
            xer_raise_plain(world, XER_ROW_NULL_POINTER);
        open_list(&holder, &order_list, &order_item);
        const uint64_t order_count = list_count(&holder);
        const uint32_t first = start + 1;   // the first ordered component
        std::vector<uint8_t> seen(t->count, 0);
        while (exer_next_list_item(&order_list, &order_item)) {
            int64_t number = order_item_value(&order_item);
            int64_t index = int64_t(first) + number;
            if (number < 0 || index >= int64_t(t->count))
                xer_raise_plain(world, EXER_ROW_USE_ORDER_FIELD);
            const ct_field_entry* cf = table_component(world, t, uint32_t(index + 1));
            bool present = false;
            if (!component_in_content(frame, uint32_t(index), cf, &present) || !present)
                xer_raise_plain(world, EXER_ROW_USE_ORDER_FIELD);
            if (seen[size_t(index)])
                exer_raise_text(world, EXER_ROW_USE_ORDER_DUPLICATE, exer_field_name(world, cf) ? exer_field_name(world, cf) : "");
            seen[size_t(index)] = 1;
            write_component(frame, uint32_t(index), cf, child_flags, embed);
            ++written;
        }
        // Every component after the order list that is written must have been named.
        for (uint32_t i = first; i < t->count; ++i) {
            const ct_field_entry* cf = table_component(world, t, i + 1);
            bool present = false;
            if (component_in_content(frame, i, cf, &present) && present && !seen[i])
                xer_raise(world, EXER_ROW_USE_ORDER_SIZE, int64_t(order_count));
        }
    } else {
        // The holder of unknown extensions of a relay-safe table (0: none).
        const uint32_t holder = relay_extension_container(world, t);
        for (uint32_t i = start; i < t->count; ++i) {
            const ct_field_entry* f = table_component(world, t, i + 1);
            bool present = false;
            if (!component_in_content(frame, i, f, &present))
                continue;
            if (!present) {
                // An absent USE-NIL component is the nil attribute of the start tag.
                if ((r->instructions & EXER_USE_NIL) && extras && i == extras->nil_position)
                    continue;
                continue;
            }
            if (i + 1 == holder) {
                write_kept_extensions(frame, i, f);
                continue;
            }
            uint32_t flags = child_flags;
            if ((r->instructions & EXER_USE_NIL) && extras && i == extras->nil_position)
                flags |= EXF_NO_CONTROL;
            write_component(frame, i, f, flags, embed);
            ++written;
        }
    }

    if (written == 0 && exer_has_default_for_empty(r) && !embed)
        exer_put(frame, " ", 1);

    if (embed) {
        // The texts must number one more than the components written.
        if (embed_list.number < embed_count || embed_list.number != written + 1) {
            xer_raise(world, EXER_ROW_EMBED_VALUES, int64_t(embed_count));
        }
        frame->flags &= ~EXF_EMBED_PENDING;
        return;
    }
    if (frame->elementName && (frame->flags & EXF_CHILD_WRITTEN) && !(frame->flags & EXF_NO_LAYOUT))
        exer_new_line(frame);
}

// The unknown alternative that a relay-safe CHOICE keeps (its last alternative, a placeholder
// {tag word, {length, text}}): the alternative's element as it was received.
static void write_unknown_alternative(exer_enc_frame* frame, exer_enc_frame* child) {
    VyrGlobal* world = frame->x.world;
    const ct_type_entry* placeholder = child->x.type;
    if ((placeholder->type_flags & TF_POINTER) && !exer_follow_pointer(child, placeholder->c_size))
        xer_raise_plain(world, XER_ROW_NULL_POINTER);
    const ct_field_entry* data_field = table_component(world, placeholder, 2);
    const ct_type_entry* data_type = table_field_type(world, data_field);
    const unsigned char* data_at = exer_value(child) + data_field->offset;
    const uint64_t length = get_uint_sized(data_at, data_type->aux_word);
    const auto* text = static_cast<const unsigned char*>(load_pointer(data_at + data_type->optional_count));
    if (length && !text)
        xer_raise_plain(world, XER_ROW_NULL_POINTER);
    const bool layout = !exer_compact(frame->writer) && !(frame->flags & EXF_NO_LAYOUT) &&
                        !(frame->record->instructions & EXER_USE_TYPE) && frame->elementName;
    if (layout) {
        frame->x.indent += 2;
        exer_new_line(frame);
    }
    frame->text = text;
    frame->textLength = length;
    exer_put_any_element(frame);
    if (layout) {
        frame->x.indent -= 2;
        exer_new_line(frame);
    }
}

void exer_enc_choice(exer_enc_frame* frame) {
    VyrGlobal* world = frame->x.world;
    exer_writer* writer = frame->writer;
    const ct_type_entry* t = frame->x.type;
    const exer_enc_record* r = frame->record;
    unsigned char* v = exer_value(frame);
    uint64_t selector = get_uint_sized(v, t->aux_word);
    if (selector < 1 || selector > t->count)
        xer_raise(world, XER_ROW_CHOICE_SELECTOR, int64_t(selector));
    const ct_field_entry* f = table_component(world, t, uint32_t(selector));
    if (field_removed(f))
        xer_raise(world, XER_ROW_CHOICE_SELECTOR, int64_t(selector));
    const ct_type_entry* at = table_field_type(world, f);
    const char* identifier = exer_field_name(world, f);
    frame->number = uint32_t(selector);
    frame->componentName = identifier;
    xer_name_component(&frame->x, uint32_t(selector), identifier);
    exer_enc_frame child;
    exer_child_frame(frame, &child, at, t->optional_count, exer_record_of(writer, f->type_index));
    child.flags |= frame->flags & (EXF_ATTRIBUTE | EXF_LIST_ITEM | EXF_NO_LAYOUT);
    if (frame->flags & EXF_EMBED_PENDING) {
        child.flags |= EXF_EMBED_PENDING;
        child.embed = frame->embed;
    }
    // The alternative ends its line before the CHOICE's end tag; a CHOICE without an element
    // of its own (an item of a value list) leaves the line to what follows.
    if (!(r->instructions & (EXER_UNTAGGED | EXER_USE_TYPE | EXER_USE_UNION)) && frame->elementName)
        child.flags |= EXF_ENDS_LINE;
    if (r->instructions & EXER_USE_UNION)
        child.flags |= EXF_NO_CONTROL;
    if ((r->instructions & (EXER_USE_TYPE | EXER_USE_UNION)) && structure_kind(at->kind)) {
        // The alternative's attributes went into this start tag; its elements are the content.
        child.flags |= EXF_NAME_DECIDED;
    }
    if (frame->flags & (EXF_ATTRIBUTE | EXF_LIST_ITEM))
        exer_write_simple_content(&child);
    else if (selector == t->count && structure_extensible(t) && relay_safe_table(world))
        write_unknown_alternative(frame, &child);
    else
        exer_encode_value(&child);
    exer_column(frame) = exer_column(&child);
    frame->flags |= child.flags & EXF_CHILD_WRITTEN;
    frame->componentName = nullptr;
    world->contextChain = &frame->x.node;
}

namespace {

void encode_list(exer_enc_frame* frame) {
    VyrGlobal* world = frame->x.world;
    const ct_type_entry* t = frame->x.type;
    const exer_enc_record* r = frame->record;
    const bool list_mode = (r->instructions & EXER_LIST) != 0;
    const bool any_attributes = (r->instructions & EXER_ANY_ATTRIBUTES) && frame->parent->mode != EXM_ROOT;
    const bool simple = list_mode || any_attributes || (frame->flags & EXF_ATTRIBUTE);
    uint64_t count = list_count(frame);
    if ((t->type_flags & TF_UPPER_BOUND) && count > t->upper_bound && !(t->type_flags & TF_EXTENSIBLE) &&
        !exer_no_checks(frame->writer))
        xer_raise(world, XER_ROW_SIZE_EXCEEDED, int64_t(count));
    exer_enc_frame list, item;
    open_list(frame, &list, &item);
    list.parent = frame->parent;
    item.parent = &list;
    const exer_enc_frame prototype = item;
    bool first = true;
    while (exer_next_list_item(&list, &item)) {
        if (simple) {
            if (list_mode && !first)
                exer_put(frame, " ", 1);
            item.flags = prototype.flags | EXF_NO_LAYOUT | (list_mode ? EXF_LIST_ITEM : 0u) |
                         (any_attributes ? EXF_ANY_ATTRIBUTES : 0u) | (frame->flags & EXF_ATTRIBUTE);
            item.attributes = frame->attributes;
            exer_write_simple_content(&item);
        } else {
            item.flags = prototype.flags;
            exer_encode_value(&item);
        }
        first = false;
        frame->flags |= item.flags & EXF_CHILD_WRITTEN;
        frame->flags |= list.flags & EXF_CHILD_WRITTEN;
    }
    if (!simple && frame->elementName && count > 0 && !(frame->flags & EXF_NO_LAYOUT))
        exer_new_line(frame);
}

} // namespace

void exer_enc_counted_list(exer_enc_frame* frame) {
    encode_list(frame);
}

void exer_enc_linked_list(exer_enc_frame* frame) {
    encode_list(frame);
}

void exer_enc_contents(exer_enc_frame* frame) {
    VyrGlobal* world = frame->x.world;
    exer_writer* writer = frame->writer;
    const ct_type_entry* type = frame->x.type;
    const control_table* table = world->controlTable;
    unsigned char* value = exer_value(frame);
    const ct_field_entry* string_field = contained_encoded_field(table, type);
    if (!string_field)
        table_fault(world);
    const ct_type_entry* string_type = table_field_type(world, string_field);
    const bool bits = string_type->kind == K_BIT_STRING_POINTER || string_type->kind == K_BIT_STRING_INLINE;
    unsigned char* string = value + string_field->offset;
    value_contents encoded{};
    read_value_contents(string_type, string, &encoded);
    const bool has_encoding = encoded.data && encoded.length != 0;
    const bool encoded_by = type->upper_bound != 0xFFFFFFFFu; // the ENCODED BY rules of the type
    void* contained = contained_decoded_value(table, type, value);
    frame->flags &= ~EXF_CONTENTS;

    if (!encoded_by && !has_encoding && contained) {
        // The contained value as an element of its own, inside the value's element; its length
        // (what it writes, less the layout around it) is bounded by the container's size.
        const ct_field_entry* value_field = contained_decoded_field(table, type);
        const ct_type_entry* contained_type = table_field_type(world, value_field);
        exer_enc_frame child;
        exer_child_frame(frame, &child, contained_type, value_field->offset, exer_record_of(writer, value_field->type_index));
        child.flags |= EXF_CONTENTS;
        if (!exer_follow_pointer(&child, contained_type->c_size))
            xer_raise_plain(world, XER_ROW_NULL_POINTER);
        child.x.size = contained_type->c_size;
        // A pointer-held contained type is reached once more by the walk, from this slot.
        if (contained_type->type_flags & TF_POINTER) {
            child.x.base = value + value_field->offset;
            child.x.offset = 0;
        }
        const uint64_t before = writer->out.total;
        exer_encode_value(&child);
        uint64_t written = writer->out.total - before;
        if (!exer_compact(writer)) {
            uint64_t layout = 1 + uint64_t(frame->x.indent) + 2;
            written = written > layout ? written - layout : 0;
            if (frame->number == 0) {
                uint64_t after = 1 + uint64_t(frame->x.indent);
                written = written > after ? written - after : 0;
            }
        }
        const uint64_t in_units = bits ? written * 8 : written;
        if ((string_type->type_flags & TF_UPPER_BOUND) && in_units > string_type->upper_bound)
            xer_raise(world, XER_ROW_SIZE_EXCEEDED, int64_t(in_units));
        return;
    }
    // The container's octets or bits as a value of its own type, without an element of its own
    // (its record chooses hexadecimal or BASE64). With ENCODED BY rules and only the contained
    // value, that value is encoded by a nested encoder first; the nested encoding lives only
    // while it is written.
    const bool nested = encoded_by && !has_encoding && type->count >= 2 && contained;
    VyrContainedEncoding& pending = world->inner->relations.lastContainedEncoding;
    if (nested) {
        VyrGlobal second{};
        encode_contained_value(world, &second, type, value);
        read_value_contents(string_type, string, &encoded);
    }
    if (encoded.length != 0) {
        // BASE64 given to the constrained type goes with the contained type's record (the
        // compiler hands it over there); the octets written here follow it too.
        const ct_field_entry* value_field = type->count >= 2 ? contained_decoded_field(table, type) : nullptr;
        const bool base64 =
            !bits && ((frame->record->instructions & EXER_BASE64) ||
                      (value_field && (exer_record_of(writer, value_field->type_index)->instructions & EXER_BASE64)));
        if (base64) {
            frame->text = encoded.data;
            frame->textLength = encoded.length;
            exer_put_octets_base64(frame);
        } else {
            exer_enc_frame child;
            exer_child_frame(frame, &child, string_type, string_field->offset,
                             exer_record_of(writer, string_field->type_index));
            child.flags |= EXF_NAME_DECIDED | EXF_NO_LAYOUT;
            exer_encode_value(&child);
            exer_column(frame) = exer_column(&child);
        }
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

bool exer_enc_deferred_value(exer_enc_frame* frame) {
    VyrGlobal* world = frame->x.world;
    exer_writer* writer = frame->writer;
    const ct_type_entry* type = frame->x.type;
    open_type_parts parts{};
    read_open_type(type, exer_value(frame), &parts);
    if (parts.encoding && parts.length > 0)
        return false;
    if (!(writer->out.flags & IGNORE_DEFER_DECODING))
        xer_raise_plain(world, XER_ROW_DEFERRED_NO_LENGTH);
    if (!parts.decoded)
        xer_raise_plain(world, XER_ROW_NULL_POINTER);
    const ct_type_entry* named = xer_deferred_type(world, type);
    // The value is held as a PDU of the named type is: the decoded pointer addresses the
    // value, or, for a type held by pointer, its pointer cell.
    ct_type_entry copy = *named;
    exer_enc_frame value = *frame;
    void* pointer = parts.decoded;
    value.x.type = &copy;
    value.record = exer_record_of(writer, uint32_t(named - world->controlTable->type_table));
    value.x.offset = 0;
    value.x.size = uint32_t(sizeof(void*));
    value.x.flags = uint8_t(value.x.flags | XER_FRAME_DIRECT);
    if (named->type_flags & TF_POINTER) {
        value.x.base = static_cast<unsigned char*>(parts.decoded);
        value.x.handle = parts.decoded;
    } else {
        copy.type_flags |= TF_POINTER;
        value.x.base = reinterpret_cast<unsigned char*>(&pointer);
        value.x.handle = &pointer;
    }
    exer_encode_value(&value);
    frame->flags = value.flags;
    return true;
}

void exer_enc_deferred(exer_enc_frame* frame) {
    VyrGlobal* world = frame->x.world;
    open_type_parts parts{};
    read_open_type(frame->x.type, exer_value(frame), &parts);
    parts.encoding = codec_memory_data(world, frame->x.type, parts.encoding);
    if (!parts.encoding || parts.length <= 0)
        xer_raise_plain(world, XER_ROW_DEFERRED_NO_LENGTH);
    // The kept text is the named type's element, after an optional declaration or other
    // processing instructions; its start tag's name gives way to the field's element name,
    // its attributes and namespace declarations stay.
    const unsigned char* text = parts.encoding;
    uint64_t length = uint64_t(parts.length);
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
        const uint64_t skipped = uint64_t(static_cast<const unsigned char*>(close) - text) + 1;
        text += skipped;
        length -= skipped;
    }
    while (length > 0 && space(text[length - 1]))
        --length;
    const auto* start_end = length > 1 && text[0] == '<'
                                ? static_cast<const unsigned char*>(std::memchr(text, '>', size_t(length)))
                                : nullptr;
    if (!start_end)
        xer_raise_plain(world, XER_ROW_MISENCODED);
    const uint64_t open_length = uint64_t(start_end - text) + 1;
    uint64_t name_end = 1;
    while (name_end < open_length - 1 && !space(text[name_end]) && text[name_end] != '/' && text[name_end] != '>')
        ++name_end;
    const bool empty_element = start_end[-1] == '/';
    uint64_t close_at = length;
    if (!empty_element) {
        // A whole element ends with its end tag, whose "<" is the last one.
        while (close_at > open_length && text[close_at - 1] != '<')
            --close_at;
        if (close_at <= open_length || close_at >= length || text[close_at] != '/' || text[length - 1] != '>')
            xer_raise_plain(world, XER_ROW_MISENCODED);
        --close_at;
    }
    const char* kept = reinterpret_cast<const char*>(text);
    if (!frame->elementName) {
        // No element of the field's own (a value-list item of BOOLEAN, ENUMERATED or CHOICE):
        // the element's content alone, as the named type's value is written there; an empty
        // element stands as it is.
        if (empty_element || close_at <= open_length)
            exer_put(frame, kept, size_t(length));
        else
            exer_put(frame, kept + open_length, size_t(close_at - open_length));
        return;
    }
    exer_writer* writer = frame->writer;
    exer_put(frame, "<", 1);
    exer_column(frame) += exer_write_qname(writer, frame->prefix, frame->elementName);
    exer_put(frame, kept + name_end, size_t(open_length - name_end));
    if (empty_element)
        return;
    if (close_at > open_length)
        exer_put(frame, kept + open_length, size_t(close_at - open_length));
    exer_write_end_tag(frame);
}

void exer_declare_list_qnames(exer_enc_frame* frame) {
    const ct_type_entry* t = frame->x.type;
    if (!(frame->record->instructions & EXER_LIST))
        return;
    const exer_enc_record* element = exer_record_of(frame->writer, t->first_index);
    if (!(element->instructions & EXER_USE_QNAME))
        return;
    exer_enc_frame list, item;
    open_list(frame, &list, &item);
    item.parent = &list;
    while (exer_next_list_item(&list, &item)) {
        exer_enc_frame at = item;
        if ((at.x.type->type_flags & TF_POINTER) && !exer_follow_pointer(&at, at.x.type->c_size))
            xer_raise_plain(frame->x.world, XER_ROW_NULL_POINTER);
        exer_qname_start_tag(&at);
    }
}
