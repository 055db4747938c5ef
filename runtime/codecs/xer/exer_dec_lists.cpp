// The E-XER decoder of SET OF and SEQUENCE OF values in every storage form: counted (inline,
// or an array held by pointer) and linked (singly, doubly, with a list head). The items are
// child elements named by the list's item identifier or the element type's name; under LIST
// they are the blank-separated texts of the element's content; an UNTAGGED list takes the
// item elements that stand among the enclosing value's elements and stops at the first other
// one (or at its bound), which it leaves to the enclosing value.
//
// Counted items are gathered in chunks of 64 in document order and moved once into a block
// of the final size; in-place storage is never written past its room. A hard size bound is
// checked as the items arrive (0077S with the count reached), unless constraints are off and
// the storage can hold any count; an extensible size constraint is left to the checker.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "runtime/codecs/common/structure_readings.h"
#include "runtime/codecs/xer/exer_decoder.h"
#include "runtime/core/positions.h"
#include "runtime/codecs/xer/exer_encoder.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/relations.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_copy.h"
#include "runtime/core/value_layout.h"
#include "runtime/core/world.h"
#include "runtime/values/type_queries.h"
#include "runtime/values/value_representation.h"

namespace {

constexpr uint64_t CHUNK_ITEMS = 64;

unsigned char* new_block(VyrGlobal* world, uint64_t size) {
    if (size > 0x7FFFFFFF)
        raise_error(world, 6, nullptr);
    const VyrMemoryManager* mm = world->memoryManager;
    void* block = mm->mm_alloc_value(world, size_t(size ? size : 1), 0);
    auto* at = static_cast<unsigned char*>(mm->mm_block_address(world, block));
    std::memset(at, 0, size_t(size ? size : 1));
    return at;
}

// What one list decoding knows.
struct list_state {
    exer_frame* frame;
    const ct_type_entry* element;
    uint32_t element_index;
    const exer_enc_record* element_record;
    const char* item_name;
    uint32_t size;           // the room of one element
    uint64_t bound;          // the most items accepted (UINT64_MAX: any number)
    bool bound_ends = false; // past the bound the items belong to the enclosing value (UNTAGGED)
    list_form form;
    // Counted forms: the chunks of decoded items.
    std::vector<std::unique_ptr<unsigned char[]>> chunks;
    // Linked forms: the cell that takes the next node, and the last node.
    unsigned char* link = nullptr;
    unsigned char* previous = nullptr;
    uint64_t count = 0;
};

// The place of the next item.
unsigned char* next_item(list_state& l) {
    VyrGlobal* world = l.frame->world;
    const ct_type_entry* t = l.frame->type;
    if (l.form == list_form::inline_array || l.form == list_form::pointer_array) {
        uint64_t at = l.count % CHUNK_ITEMS;
        if (at == 0) {
            size_t bytes = size_t(CHUNK_ITEMS * l.size);
            l.chunks.emplace_back(new unsigned char[bytes]);
            std::memset(l.chunks.back().get(), 0, bytes);
        }
        return l.chunks.back().get() + at * l.size;
    }
    unsigned char* node = new_block(world, uint64_t(t->optional_count) + l.size);
    store_pointer(l.link, node);
    if (l.form == list_form::doubly_linked)
        store_pointer(node + t->c_size, l.previous);
    else if (l.form == list_form::linked_with_header)
        store_pointer(node + offsetof(VyrDListNode, prev), l.previous);
    l.previous = node;
    l.link = node;
    return node + t->optional_count;
}

// Refuses an item past the bound; true when the item may be decoded, false when it ends the
// list (UNTAGGED).
bool within_bound(list_state& l) {
    if (l.count < l.bound)
        return true;
    if (l.bound_ends)
        return false;
    exer_error_number(l.frame->reader, EXER_ROW_LIST_SIZE_VIOLATED, int64_t(l.count + 1));
}

// How the items of a list that is no LIST stand: in an element of their own (named by the item
// identifier or the element type), or, for a value list, as their own markup alone: a BOOLEAN
// or ENUMERATED item as its empty element ("<true/>", "<red/>"), a CHOICE item as its
// alternative's element. Items under MODIFIED-ENCODINGS, TEXT or USE-NUMBER, CHOICE items under
// USE-TYPE or USE-UNION, and items of other kinds keep their element, as the encoder writes them.
enum class item_form { element, own_markup, alternative };

item_form item_form_of(const ct_type_entry* element, const exer_enc_record* r) {
    if (!(r->properties & EXER_VALUELIST_ITEM))
        return item_form::element;
    switch (element->kind) {
    case K_BOOLEAN:
    case K_ENUMERATED:
    case K_ENUMERATED_UNSIGNED:
        if ((r->instructions & (EXER_MODIFIED_ENCODING | EXER_USE_NUMBER)) || (r->properties & EXER_TEXT_ENCODING))
            return item_form::element;
        return item_form::own_markup;
    case K_CHOICE:
        return (r->instructions & (EXER_USE_TYPE | EXER_USE_UNION)) ? item_form::element : item_form::alternative;
    default:
        return item_form::element;
    }
}

// Whether an element named `name` can be an item of a value list written as its own markup:
// the empty element of a BOOLEAN value or of one of the ENUMERATED type's enumerators, or for a
// CHOICE the element of one of its alternatives (an UNTAGGED alternative may take any).
bool markup_names_item(const exer_frame* frame, const ct_type_entry* element, const exer_enc_record* record,
                       const exer_qname& name) {
    VyrGlobal* world = frame->world;
    switch (item_form_of(element, record)) {
    case item_form::own_markup:
        if (element->kind == K_BOOLEAN)
            return name.text == "true" || name.text == "false";
        for (uint32_t i = 0, n = iaapi_enumerator_count(world, element); i < n; ++i) {
            const char* enumerator = iaapi_named_item_name(world, element, i);
            if (enumerator && name.text == enumerator)
                return true;
        }
        return false;
    case item_form::alternative:
        for (uint32_t i = 0; i < element->count; ++i) {
            const ct_field_entry* f = table_component(world, element, i + 1);
            const exer_enc_record* ar = exer_dec_record(frame, f->type_index);
            if (ar->instructions & EXER_UNTAGGED)
                return true;
            if (exer_name_matches(frame, name, exer_component_xml_name(ar, exer_field_name(world, f)), ar))
                return true;
        }
        return false;
    case item_form::element:
        break;
    }
    return false;
}

// Decodes one item element whose tag is current.
void decode_item_element(list_state& l) {
    exer_frame* frame = l.frame;
    exer_reader* r = frame->reader;
    exer_frame child;
    unsigned char* place = next_item(l);
    exer_child_frame(frame, &child, l.element_index, place);
    const bool untagged_item = (l.element_record->instructions & EXER_UNTAGGED) != 0;
    ++l.count;
    child.number = uint32_t(l.count);
    // An item past the position context's element-record limit is decoded with recording off
    // and counted on the list's record (the current one).
    bool recorded = position_element_counted(position_context_of(frame->world), l.count);
    position_context_aside aside(recorded ? nullptr : frame->world);
    const item_form form = untagged_item ? item_form::element : item_form_of(l.element, l.element_record);
    if (untagged_item || form == item_form::alternative) {
        // The CHOICE reads its alternative's element and stands on the token after it.
        child.untagged = true;
        exer_decode_value(&child);
        return;
    }
    if (form == item_form::own_markup) {
        child.item = true;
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

// Whether the tag is an item element of the list.
bool is_item(list_state& l) {
    const exer_reader* r = l.frame->reader;
    if (l.element_record->instructions & EXER_UNTAGGED)
        return true;
    // Items standing as their own markup: every child element of the list's own element is one
    // (a name that no value has is refused by the item's decoder).
    const item_form form = item_form_of(l.element, l.element_record);
    if (form != item_form::element && !l.frame->untagged)
        return true;
    // UNTAGGED, the items stand among the enclosing value's elements: an item in its own markup
    // is told by its name.
    if (form != item_form::element)
        return markup_names_item(l.frame, l.element, l.element_record, r->tag.name);
    return exer_name_matches(l.frame, r->tag.name, l.item_name, l.element_record);
}

// The item elements up to the list's end tag (or, UNTAGGED, up to the first other token).
void read_item_elements(list_state& l) {
    exer_frame* frame = l.frame;
    exer_reader* r = frame->reader;
    for (;;) {
        while (exer_at_space(r))
            exer_next_token(r);
        if (r->token.kind == EXER_TOKEN_END)
            return;
        if (r->token.kind == EXER_TOKEN_CHAR) {
            if (frame->untagged)
                return;
            exer_error(r, EXER_ROW_TAG_EXPECTED);
        }
        if (r->tag.kind == EXER_TAG_END)
            return;
        if (!is_item(l)) {
            if (frame->untagged)
                return;
            exer_error(r, 175, r->tag.name.text.c_str(), r->tag.name.line, r->tag.name.column);
        }
        if (!within_bound(l))
            return;
        decode_item_element(l);
    }
}

// LIST: the items are the blank-separated texts of the element's content. With positions the
// items get records and the whitespace between them sub-parts of the list's record.
void read_list_items(list_state& l) {
    exer_frame* frame = l.frame;
    exer_reader* r = frame->reader;
    std::string content;
    std::vector<uint32_t> from, to; // per content byte: where its token lies in the document
    std::vector<uint8_t> entity;
    const bool positions = exer_positions_on(frame->world) && !frame->attempt;
    // The namespaces in scope in the element: its end tag closes them, but the items (a QName's
    // prefix) are read in them.
    std::vector<exer_binding> scope = r->bindings;
    if (!frame->empty) {
        exer_next_token(r);
        while (r->token.kind == EXER_TOKEN_CHAR) {
            const exer_token& t = r->token;
            content.append(t.bytes, t.length);
            if (positions) {
                uint32_t end = t.offset + (t.ref_length ? t.ref_length : t.length);
                for (uint8_t k = 0; k < t.length; ++k) {
                    from.push_back(t.offset);
                    to.push_back(end);
                    entity.push_back(t.from_entity ? 1 : 0);
                }
            }
            exer_next_token(r);
        }
        if (r->token.kind == EXER_TOKEN_TAG && r->tag.kind != EXER_TAG_END)
            exer_error(r, EXER_ROW_VALUE_EXPECTED, frame->type_name);
    }
    const exer_token token = r->token;
    const exer_tag tag = r->tag;
    std::vector<exer_binding> outside = std::move(r->bindings);
    r->bindings = std::move(scope);
    std::vector<exer_pos_span> items, spaces;
    auto span = [&](size_t a, size_t b) {
        exer_pos_span s;
        s.start = from[a];
        s.length = to[b - 1] > from[a] ? to[b - 1] - from[a] : 0;
        s.in_entity = entity[a] != 0;
        return s;
    };
    size_t i = 0;
    while (i < content.size()) {
        size_t start = content.find_first_not_of(" \t\r\n", i);
        if (positions && start != i && items.size() > 0 && start != std::string::npos)
            spaces.push_back(span(i, start));
        if (start == std::string::npos)
            break;
        size_t end = content.find_first_of(" \t\r\n", start);
        if (end == std::string::npos)
            end = content.size();
        within_bound(l);
        if (positions)
            items.push_back(span(start, end));
        // The content's references are resolved: a '<' or '&' it holds is a character of the item.
        std::string item = exer_pushable_text(content.substr(start, end - start));
        exer_frame child;
        unsigned char* place = next_item(l);
        exer_child_frame(frame, &child, l.element_index, place);
        child.shared = true;
        ++l.count;
        exer_push_input(r, &item);
        exer_decode_value(&child);
        while (exer_at_space(r))
            exer_next_token(r);
        if (r->token.kind != EXER_TOKEN_END)
            exer_error_code(r, EXER_ROW_ILLEGAL_IN_ENCODING, int64_t(r->token.code));
        exer_pop_input(r);
        i = end;
    }
    r->bindings = std::move(outside);
    r->token = token;
    r->tag = tag;
    if (positions)
        exer_pos_list_items(frame, items, spaces);
}

// The counted forms: the gathered items move into their storage.
void store_counted(list_state& l, unsigned char* value, bool in_place) {
    exer_frame* frame = l.frame;
    VyrGlobal* world = frame->world;
    const ct_type_entry* t = frame->type;
    unsigned char* elements = nullptr;
    if (l.form == list_form::inline_array) {
        uint64_t need = uint64_t(t->optional_count) + l.count * l.size;
        if (in_place) {
            if (need > t->c_size)
                exer_error_number(frame->reader, EXER_ROW_LIST_SIZE_VIOLATED, int64_t(l.count));
        } else {
            // A pointer-held inline list gets a block of the room its items need.
            unsigned char* block = new_block(world, need > t->c_size ? need : t->c_size);
            store_pointer(frame->place, block);
            value = block;
        }
        elements = value + t->optional_count;
    } else if (l.count > 0) {
        elements = new_block(world, l.count * l.size);
        store_pointer(value + t->optional_count, elements);
    }
    for (uint64_t k = 0; k < l.count; ++k)
        std::memcpy(elements + k * l.size, l.chunks[size_t(k / CHUNK_ITEMS)].get() + (k % CHUNK_ITEMS) * l.size, l.size);
    // Open types waiting for keys later in the input point into the gathering chunks.
    for (uint64_t first = 0; first < l.count; first += CHUNK_ITEMS) {
        uint64_t items = std::min<uint64_t>(CHUNK_ITEMS, l.count - first);
        relation_block_moved(world, l.chunks[size_t(first / CHUNK_ITEMS)].get(), size_t(items * l.size),
                             elements + first * l.size);
    }
    store_uint_sized(world, value, t->aux_word, l.count, 11);
}

} // namespace

namespace {

// Sets up the decoding of the list that the frame describes; returns the value's place.
unsigned char* open_list(exer_frame* frame, list_state& l, bool* in_place) {
    VyrGlobal* world = frame->world;
    const ct_type_entry* t = frame->type;
    const control_table* table = world->controlTable;
    if (t->first_index >= table->type_count)
        table_fault(world);
    l.frame = frame;
    l.element_index = t->first_index;
    l.element = &table->type_table[t->first_index];
    l.element_record = exer_dec_record(frame, t->first_index);
    l.form = list_form_of(t->kind);
    l.size = t->count ? t->count : (l.element->c_size ? l.element->c_size : 1);
    const char* identifier = nullptr;
    if (t->kind_datum != 0 && table->field_table)
        identifier = table_field_name(world, &table->field_table[t->kind_datum - 1]);
    // Items without an identifier are named as the encoder names them: by the element type's
    // record (the type reference, after a final NAME instruction), else its built-in name.
    const char* record_name = l.element_record->name && *l.element_record->name ? l.element_record->name : nullptr;
    l.item_name = identifier      ? exer_component_xml_name(l.element_record, identifier)
                  : record_name ? record_name
                                : exer_type_name(world, l.element);

    // The bound: a hard upper bound is checked unless constraints are off, and the room of an
    // inline list held in place bounds it always.
    *in_place = l.form == list_form::inline_array && !(t->type_flags & TF_POINTER);
    l.bound = UINT64_MAX;
    const bool extensible = size_constraint_extensible(world, t);
    const bool bounded = (t->type_flags & TF_UPPER_BOUND) && !extensible && t->upper_bound != 0xFFFFFFFFu;
    if (bounded && (!(world->operationFlags & CONSTRAIN) || *in_place))
        l.bound = t->upper_bound;
    l.bound_ends = frame->untagged;

    unsigned char* value = nullptr;
    if (*in_place || l.form != list_form::inline_array)
        value = exer_value_place(frame);
    if (l.form == list_form::linked || l.form == list_form::doubly_linked || l.form == list_form::linked_with_header) {
        store_pointer(value, nullptr);
        l.link = value;
    }
    return value;
}

// Stores the items read into the list's storage.
void close_list(list_state& l, unsigned char* value, bool in_place) {
    switch (l.form) {
    case list_form::inline_array:
    case list_form::pointer_array:
        store_counted(l, value, in_place);
        return;
    case list_form::linked_with_header: {
        auto* head = reinterpret_cast<VyrListHeader*>(value);
        store_pointer(&head->last, l.previous);
        int32_t count = int32_t(l.count > 0x7FFFFFFF ? 0x7FFFFFFF : l.count);
        std::memcpy(&head->count, &count, sizeof count);
        return;
    }
    default:
        return;
    }
}

} // namespace

void exer_dec_list(exer_frame* frame) {
    list_state l;
    bool in_place = false;
    unsigned char* value = open_list(frame, l, &in_place);
    if (frame->record->instructions & EXER_LIST) {
        read_list_items(l);
    } else if (frame->untagged) {
        read_item_elements(l);
    } else if (!frame->empty) {
        exer_reader* r = frame->reader;
        exer_next_token(r);
        read_item_elements(l);
        if (r->token.kind != EXER_TOKEN_TAG || r->tag.kind != EXER_TAG_END)
            exer_error(r, EXER_ROW_END_TAG);
    }
    close_list(l, value, in_place);
}

void exer_store_numbers(exer_frame* frame, const std::vector<int64_t>& numbers) {
    list_state l;
    bool in_place = false;
    unsigned char* value = open_list(frame, l, &in_place);
    for (int64_t n : numbers) {
        within_bound(l);
        unsigned char* place = next_item(l);
        ++l.count;
        if (l.element->type_flags & TF_POINTER) {
            exer_frame item;
            exer_child_frame(frame, &item, l.element_index, place);
            place = exer_value_place(&item);
        }
        store_int_sized(frame->world, place, l.element->aux_word, n, 10);
    }
    close_list(l, value, in_place);
}

void exer_store_texts(exer_frame* frame, const std::vector<std::string>& texts) {
    list_state l;
    bool in_place = false;
    unsigned char* value = open_list(frame, l, &in_place);
    exer_reader* r = frame->reader;
    const exer_token token = r->token;
    const exer_tag tag = r->tag;
    for (const std::string& text : texts) {
        within_bound(l);
        // The reader resolves references in pushed text: the text's own '&' and '<' are
        // written as references, so that the item receives them as they stand.
        std::string pushed;
        for (char c : text) {
            if (c == '&')
                pushed += "&amp;";
            else if (c == '<')
                pushed += "&lt;";
            else
                pushed.push_back(c);
        }
        exer_frame child;
        unsigned char* place = next_item(l);
        exer_child_frame(frame, &child, l.element_index, place);
        child.shared = true;
        ++l.count;
        exer_push_input(r, &pushed);
        exer_decode_value(&child);
        if (r->token.kind != EXER_TOKEN_END)
            exer_error(r, EXER_ROW_ATTRIBUTE_CHARACTER);
        exer_pop_input(r);
    }
    r->token = token;
    r->tag = tag;
    close_list(l, value, in_place);
}

void exer_store_copied_item(exer_frame* frame, const void* source) {
    list_state l;
    bool in_place = false;
    unsigned char* value = open_list(frame, l, &in_place);
    within_bound(l);
    void* block = next_item(l);
    ++l.count;
    uint32_t offset = 0;
    cpy_value_of_type(frame->world, l.element, &block, &offset, source);
    close_list(l, value, in_place);
}

bool exer_list_may_take(const exer_frame* frame, uint32_t list_index, const exer_qname& name) {
    VyrGlobal* world = frame->world;
    const control_table* table = world->controlTable;
    const ct_type_entry* t = &table->type_table[list_index];
    if (t->first_index >= table->type_count)
        return false;
    const ct_type_entry* element = &table->type_table[t->first_index];
    const exer_enc_record* er = exer_dec_record(frame, t->first_index);
    if (item_form_of(element, er) != item_form::element)
        return markup_names_item(frame, element, er, name);
    const char* item = nullptr;
    if (t->kind_datum != 0 && table->field_table)
        item = table_field_name(world, &table->field_table[t->kind_datum - 1]);
    item = item ? exer_component_xml_name(er, item) : exer_type_name(world, element);
    return exer_name_matches(frame, name, item, er);
}
