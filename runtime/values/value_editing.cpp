// Storing and removing components: vyrIaPutComponent and vyrIaRemoveComponent over structures,
// CHOICE values, inline and pointer arrays and the linked list forms.
#include <algorithm>
#include <cstring>

#include "runtime/core/memory_manager.h"
#include "runtime/core/value_layout.h"
#include "runtime/values/edit_call.h"
#include "runtime/values/list_nodes.h"
#include "runtime/values/type_queries.h"
#include "runtime/values/value_editing.h"
#include "runtime/values/value_representation.h"
#include "runtime/values/whole_values.h"

namespace {

constexpr uint32_t NO_BOUND = 0xFFFFFFFFu;
// Field flags of a component that may carry a presence bit.
constexpr uint16_t PRESENCE_FLAGS = FF_OPTIONAL | FF_DEFAULT | FF_EXTENSION | FF_GROUP_MEMBER;

const ct_type_entry* entry(const void* type) { return static_cast<const ct_type_entry*>(type); }

bool is_inline_array(uint32_t kind) { return kind == K_SET_OF_INLINE || kind == K_SEQUENCE_OF_INLINE; }
bool is_pointer_array(uint32_t kind) { return kind == K_SET_OF_POINTER || kind == K_SEQUENCE_OF_POINTER; }

// The type entry of a field, or null when the index is outside the table.
const ct_type_entry* field_type(VyrGlobal* world, const ct_field_entry& field) {
    const control_table* table = world->controlTable;
    return field.type_index < table->type_count ? &table->type_table[field.type_index] : nullptr;
}

// The index rule of the lists: below the SIZE upper bound u, and only index 0 when u is 0.
bool list_index_allowed(uint32_t u, uint32_t index) {
    return u == NO_BOUND || index < u || (u == 0 && index == 0);
}

// ---- Structures and CHOICE ------------------------------------------------------------------

// Sets the API flag bits that a CLASS field asks for while it is stored or removed (a field of
// CLASS type in a group: reset only; another extension field: a 16-bit slot) and puts the
// caller's word back when it goes.
class class_field_scope {
public:
    class_field_scope(VyrGlobal* world, const ct_type_entry* owner, const ct_field_entry& field,
                      const ct_type_entry* component)
        : world_(world), saved_(world->valueApi.optionBits) {
        if (owner->kind != K_CLASS)
            return;
        if (component && component->kind == K_CLASS && (field.field_flags & FF_GROUP_MEMBER))
            world->valueApi.optionBits |= IA_EDIT_CLASS_OF_CLASS;
        else if (field.field_flags & FF_EXTENSION)
            world->valueApi.optionBits |= IA_EDIT_CLASS_WORD;
    }
    ~class_field_scope() { world_->valueApi.optionBits = saved_; }
    class_field_scope(const class_field_scope&) = delete;
    class_field_scope& operator=(const class_field_scope&) = delete;

private:
    VyrGlobal* world_;
    uint32_t saved_;
};

// Stores component `index` of a structure (creating the structure); sets its presence bit.
int32_t put_structure(VyrGlobal* world, const ct_type_entry* type, void* value, uint32_t index, void** value_ptr) {
    const control_table* table = world->controlTable;
    const ct_field_entry* field = nullptr;
    const ct_type_entry* component = nullptr;
    if (type->count == 0) {
        if (index != 0)
            return edit_fail(world, 14, index);
    } else {
        if (index >= type->count)
            return edit_fail(world, 14, index);
        field = &table->field_table[type->first_index + index];
        if (value && field_is_removed(field->field_flags))
            return edit_fail(world, 14, index);
        component = field_type(world, *field);
        if (vyrIaGetAsn1Type(world, component) == IA_UNKNOWN_TYPE)
            return edit_fail(world, 12);
    }
    bool existed = *value_ptr != nullptr && value_form(type, *value_ptr) != nullptr;
    unsigned char* form = edit_value_form(world, type, value_ptr, type->c_size);
    if (!form)
        return edit_fail(world, 1);
    if (!existed)
        reset_slot(world, type, form);
    if (!value || !field)
        return 0;
    if (field->offset + edit_slot_size(component) > type->c_size)
        return edit_fail(world, 20);
    class_field_scope scope(world, type, *field, component);
    if (existed && vyrIaIsComponentPresent(world, type, index, *value_ptr))
        free_slot_in_place(world, component, form + field->offset);
    int32_t rc = store_value_in_slot(world, component, form + field->offset, value);
    if (rc != 0)
        return edit_fail(world, rc);
    if ((field->field_flags & PRESENCE_FLAGS) && field->presence_bit != -1)
        write_presence_bit(type, form, uint32_t(field->presence_bit), true);
    return 0;
}

// Makes alternative `index` the chosen one (freeing the old one) and stores the value there.
int32_t put_choice(VyrGlobal* world, const ct_type_entry* type, void* value, uint32_t index, void** value_ptr) {
    const control_table* table = world->controlTable;
    if (index >= type->count || field_is_removed(table->field_table[type->first_index + index].field_flags))
        return edit_fail(world, 14, index);
    const ct_type_entry* component = field_type(world, table->field_table[type->first_index + index]);
    if (vyrIaGetAsn1Type(world, component) == IA_UNKNOWN_TYPE)
        return edit_fail(world, 12);
    if (type->optional_count + edit_slot_size(component) > type->c_size)
        return edit_fail(world, 20);
    unsigned char* form = edit_value_form(world, type, value_ptr, type->c_size);
    if (!form)
        return edit_fail(world, 1);
    if (const ct_field_entry* current = choice_alternative(table, type, form)) {
        if (const ct_type_entry* current_type = field_type(world, *current))
            free_slot_in_place(world, current_type, form + type->optional_count);
    }
    std::memset(form, 0, type->c_size);
    if (!write_choice_selector(type, form, index + 1))
        return edit_fail(world, 20);
    if (!value)
        return 0;
    return edit_fail(world, store_value_in_slot(world, component, form + type->optional_count, value));
}

// ---- Arrays ---------------------------------------------------------------------------------

// Replaces or appends element `index` of an inline array, within the room of its record.
int32_t put_inline_array(VyrGlobal* world, const ct_type_entry* type, void* value, uint32_t index,
                         void** value_ptr) {
    uint32_t u = edit_size_upper_bound(world, type);
    if (!list_index_allowed(u, index))
        return edit_fail(world, 14, index);
    const ct_type_entry* element = edit_element_type(world, type);
    if (!element || type->count == 0)
        return edit_fail(world, 12);
    const size_t data_at = type->optional_count;
    const size_t element_size = type->count;
    // The record is `c_size` bytes wherever a value is read, copied or freed: it holds as many
    // elements as fit there, and an index beyond them is refused rather than written past it.
    const size_t room = type->c_size > data_at ? (type->c_size - data_at) / element_size : 0;
    unsigned char* form = edit_value_form(world, type, value_ptr, type->c_size);
    if (!form)
        return edit_fail(world, 1);
    if (!value)
        return 0;
    uint32_t count = read_length_field(type, form);
    if (count > room)
        return edit_fail(world, 5);
    if (index < count) {
        unsigned char* slot = form + data_at + size_t(index) * element_size;
        free_slot_in_place(world, element, slot);
        return edit_fail(world, store_value_in_slot(world, element, slot, value));
    }
    if (count >= room)
        return edit_fail(world, 14, index);
    if (!write_length_field(type, form, count + 1))
        return edit_fail(world, 5);
    int32_t rc = store_value_in_slot(world, element, form + data_at + size_t(count) * element_size, value);
    if (rc != 0)
        write_length_field(type, form, count);
    return edit_fail(world, rc);
}

// Replaces element `index` of a pointer array, or appends it to a new array one larger.
int32_t put_pointer_array(VyrGlobal* world, const ct_type_entry* type, void* value, uint32_t index,
                          void** value_ptr) {
    uint32_t u = edit_size_upper_bound(world, type);
    if (!list_index_allowed(u, index))
        return edit_fail(world, 14, index);
    const ct_type_entry* element = edit_element_type(world, type);
    if (!element)
        return edit_fail(world, 12);
    if (type->optional_count + sizeof(void*) > type->c_size)
        return edit_fail(world, 20);
    unsigned char* form = edit_value_form(world, type, value_ptr, type->c_size);
    if (!form)
        return edit_fail(world, 1);
    if (!value)
        return 0;
    const size_t element_size = type->count;
    uint32_t count = read_length_field(type, form);
    auto* array = static_cast<unsigned char*>(load_pointer(form + type->optional_count));
    if (index < count && array) {
        unsigned char* slot = array + size_t(index) * element_size;
        if (!is_shared_block(world, array))
            free_slot_in_place(world, element, slot);
        else
            reset_slot(world, element, slot);
        return edit_fail(world, store_value_in_slot(world, element, slot, value));
    }
    size_t size = (size_t(count) + 1) * element_size;
    auto* grown = static_cast<unsigned char*>(vyrGetMemory(world, size ? size : 1));
    if (!grown)
        return edit_fail(world, 1);
    std::memset(grown, 0, size);
    if (array && count)
        std::memcpy(grown, array, size_t(count) * element_size);
    int32_t rc = store_value_in_slot(world, element, grown + size_t(count) * element_size, value);
    if (rc == 0 && !write_length_field(type, form, count + 1))
        rc = 5;
    if (rc != 0) {
        vyrFreeMemory(world, grown);
        return edit_fail(world, rc);
    }
    if (array) {
        if (is_shared_block(world, array)) {
            for (uint32_t i = 0; i < count; ++i)
                share_value_blocks(world, element, array + size_t(i) * element_size);
        } else {
            vyrFreeMemory(world, array);
        }
    }
    store_pointer(form + type->optional_count, grown);
    return 0;
}

// ---- Linked lists ---------------------------------------------------------------------------

// Replaces the node at `index` of a linked list, or appends a node; a null value makes the
// empty list when there is none.
int32_t put_linked(VyrGlobal* world, const ct_type_entry* type, void* value, uint32_t index, void** value_ptr) {
    uint32_t u = edit_size_upper_bound(world, type);
    if (!list_index_allowed(u, index))
        return edit_fail(world, 14, index);
    const ct_type_entry* element = edit_element_type(world, type);
    if (!element)
        return edit_fail(world, 12);
    if (!value && *value_ptr)
        return edit_fail(world, 15);
    size_t head_size = list_has_header(type->kind) ? sizeof(VyrListHeader) : sizeof(void*);
    unsigned char* form = edit_value_form(world, type, value_ptr, head_size);
    if (!form)
        return edit_fail(world, 1);
    if (!value)
        return 0;
    linked_list list{world, type, form};
    unsigned char* node = chain_new_node(list);
    if (!node)
        return edit_fail(world, 1);
    int32_t rc = store_value_in_slot(world, element, node + type->optional_count, value);
    if (rc != 0) {
        vyrFreeMemory(world, node);
        return edit_fail(world, rc);
    }
    unsigned char* before = nullptr;
    unsigned char* old = chain_node(list, index, &before);
    if (old) {
        chain_unlink(list, before, old, old, 1);
        chain_link(list, before, node, node, 1);
        chain_free(list, old);
    } else {
        // At or beyond the end: appended.
        unsigned char* last = nullptr;
        for (unsigned char* p = chain_first(list); p; p = static_cast<unsigned char*>(list_node_next(p)))
            last = p;
        chain_link(list, last, node, node, 1);
    }
    return 0;
}

// ---- Appending in constant time --------------------------------------------------------------

// Appends a node after the hint's last one (the hint keeps the new last node).
int32_t append_linked(VyrGlobal* world, const ct_type_entry* type, void* value, void** value_ptr,
                      list_append_hint* hint) {
    const ct_type_entry* element = edit_element_type(world, type);
    if (!element)
        return edit_fail(world, 12);
    size_t head_size = list_has_header(type->kind) ? sizeof(VyrListHeader) : sizeof(void*);
    unsigned char* form = edit_value_form(world, type, value_ptr, head_size);
    if (!form)
        return edit_fail(world, 1);
    linked_list list{world, type, form};
    unsigned char* node = chain_new_node(list);
    if (!node)
        return edit_fail(world, 1);
    int32_t rc = store_value_in_slot(world, element, node + type->optional_count, value);
    if (rc != 0) {
        vyrFreeMemory(world, node);
        return edit_fail(world, rc);
    }
    chain_link(list, hint->last, node, node, 1);
    hint->last = node;
    return 0;
}

// Appends to a pointer array whose block has room for hint->room elements, doubling it when
// it is full.
int32_t append_pointer_array(VyrGlobal* world, const ct_type_entry* type, void* value, void** value_ptr,
                             list_append_hint* hint) {
    const ct_type_entry* element = edit_element_type(world, type);
    if (!element || type->count == 0)
        return edit_fail(world, 12);
    if (type->optional_count + sizeof(void*) > type->c_size)
        return edit_fail(world, 20);
    unsigned char* form = edit_value_form(world, type, value_ptr, type->c_size);
    if (!form)
        return edit_fail(world, 1);
    const size_t element_size = type->count;
    uint32_t count = read_length_field(type, form);
    auto* array = static_cast<unsigned char*>(load_pointer(form + type->optional_count));
    if (count != hint->count || (array == nullptr) != (hint->room == 0) || (array && is_shared_block(world, array)))
        return put_pointer_array(world, type, value, count, value_ptr);   // not the hint's own list
    if (count == hint->room) {
        uint32_t room = hint->room ? (hint->room > 0x7FFFFFFFu ? 0xFFFFFFFFu : hint->room * 2) : 4;
        if (room == count)
            return edit_fail(world, 1);
        size_t size = size_t(room) * element_size;
        auto* grown = static_cast<unsigned char*>(vyrGetMemory(world, size));
        if (!grown)
            return edit_fail(world, 1);
        std::memset(grown, 0, size);
        if (array && count)
            std::memcpy(grown, array, size_t(count) * element_size);
        vyrFreeMemory(world, array);
        store_pointer(form + type->optional_count, grown);
        array = grown;
        hint->room = room;
    }
    if (!write_length_field(type, form, count + 1))
        return edit_fail(world, 5);
    int32_t rc = store_value_in_slot(world, element, array + size_t(count) * element_size, value);
    if (rc != 0)
        write_length_field(type, form, count);
    return edit_fail(world, rc);
}

// ---- Removing (the form exists: vyrIaRemoveComponent checks it) --------------------------------

// Frees component `index` in place and clears its presence bit (a removed component: nothing).
int32_t remove_structure(VyrGlobal* world, const ct_type_entry* type, uint32_t index, void** value_ptr) {
    if (index >= type->count)
        return edit_fail(world, 14, index);
    const ct_field_entry& field = world->controlTable->field_table[type->first_index + index];
    if (field_is_removed(field.field_flags))
        return 0;
    const ct_type_entry* component = field_type(world, field);
    unsigned char* form = value_form(type, *value_ptr);
    if (!component)
        return edit_fail(world, 15);
    if (field.offset + edit_slot_size(component) > type->c_size)
        return edit_fail(world, 20);
    class_field_scope scope(world, type, field, component);
    if (vyrIaIsComponentPresent(world, type, index, *value_ptr))
        free_slot_in_place(world, component, form + field.offset);
    else
        reset_slot(world, component, form + field.offset);
    if ((field.field_flags & PRESENCE_FLAGS) && field.presence_bit != -1)
        write_presence_bit(type, form, uint32_t(field.presence_bit), false);
    return 0;
}

// Frees the chosen alternative when it is `index` (code 14 otherwise); no alternative: nothing.
int32_t remove_choice(VyrGlobal* world, const ct_type_entry* type, uint32_t index, void** value_ptr) {
    unsigned char* form = value_form(type, *value_ptr);
    int64_t selector = choice_selector(type, form);
    if (selector <= 0 || selector > int64_t(type->count))
        return 0;
    if (int64_t(index) != selector - 1)
        return edit_fail(world, 14, index);
    const ct_type_entry* alternative =
        field_type(world, world->controlTable->field_table[type->first_index + index]);
    if (alternative)
        free_slot_in_place(world, alternative, form + type->optional_count);
    write_choice_selector(type, form, 0);
    return 0;
}

// Frees element `index` of an inline array and moves the following ones down.
int32_t remove_inline_element(VyrGlobal* world, const ct_type_entry* type, uint32_t index, void** value_ptr) {
    unsigned char* form = value_form(type, *value_ptr);
    uint32_t count = read_length_field(type, form);
    if (index >= count)
        return edit_fail(world, 14, index);
    const ct_type_entry* element = edit_element_type(world, type);
    if (!element)
        return edit_fail(world, 12);
    const size_t element_size = type->count;
    unsigned char* slot = form + type->optional_count + size_t(index) * element_size;
    free_slot_in_place(world, element, slot);
    std::memmove(slot, slot + element_size, size_t(count - index - 1) * element_size);
    std::memset(slot + size_t(count - index - 1) * element_size, 0, element_size);
    write_length_field(type, form, count - 1);
    return 0;
}

// Frees element `index` of a pointer array and keeps the others in an array one smaller.
int32_t remove_pointer_element(VyrGlobal* world, const ct_type_entry* type, uint32_t index, void** value_ptr) {
    unsigned char* form = value_form(type, *value_ptr);
    uint32_t count = read_length_field(type, form);
    auto* array = static_cast<unsigned char*>(load_pointer(form + type->optional_count));
    if (index >= count || !array)
        return edit_fail(world, 14, index);
    const ct_type_entry* element = edit_element_type(world, type);
    if (!element)
        return edit_fail(world, 12);
    const size_t element_size = type->count;
    bool shared = is_shared_block(world, array);
    unsigned char* slot = array + size_t(index) * element_size;
    if (shared)
        reset_slot(world, element, slot);
    else
        free_slot_in_place(world, element, slot);
    unsigned char* smaller = nullptr;
    if (count > 1) {
        smaller = static_cast<unsigned char*>(vyrGetMemory(world, size_t(count - 1) * element_size));
        if (!smaller)
            return edit_fail(world, 1);
        std::memcpy(smaller, array, size_t(index) * element_size);
        std::memcpy(smaller + size_t(index) * element_size, slot + element_size,
                    size_t(count - index - 1) * element_size);
    }
    if (!shared)
        vyrFreeMemory(world, array);
    store_pointer(form + type->optional_count, smaller);
    write_length_field(type, form, count - 1);
    return 0;
}

// Unlinks the node at `index` of a linked list and frees it with its element.
int32_t remove_linked_element(VyrGlobal* world, const ct_type_entry* type, uint32_t index, void** value_ptr) {
    unsigned char* form = value_form(type, *value_ptr);
    linked_list list{world, type, form};
    if (list_has_header(type->kind) && list_element_count(type, form) == 0)
        return edit_fail(world, 14, index);
    unsigned char* before = nullptr;
    unsigned char* node = chain_node(list, index, &before);
    if (!node)
        return edit_fail(world, 14, index);
    chain_unlink(list, before, node, node, 1);
    chain_free(list, node);
    return 0;
}

// The editors of one value form: storing and removing component or element i.
struct form_editors {
    int32_t (*put)(VyrGlobal* world, const ct_type_entry* type, void* value, uint32_t index, void** value_ptr);
    int32_t (*remove)(VyrGlobal* world, const ct_type_entry* type, uint32_t index, void** value_ptr);
};

// The editors of a kind, or null for a kind without components or elements.
const form_editors* editors_of(uint32_t kind) {
    static constexpr form_editors structure{put_structure, remove_structure};
    static constexpr form_editors choice{put_choice, remove_choice};
    static constexpr form_editors inline_array{put_inline_array, remove_inline_element};
    static constexpr form_editors pointer_array{put_pointer_array, remove_pointer_element};
    static constexpr form_editors linked{put_linked, remove_linked_element};
    if (kind_is_structure(kind))
        return &structure;
    if (kind == K_CHOICE)
        return &choice;
    if (is_inline_array(kind))
        return &inline_array;
    if (is_pointer_array(kind))
        return &pointer_array;
    return kind_is_linked_list(kind) ? &linked : nullptr;
}

} // namespace

int32_t edit_check_arguments(VyrGlobal* world, const ct_type_entry* type, void** value_ptr) {
    if (!value_ptr)
        return edit_fail(world, 15);
    if (!type || !world->controlTable)
        return edit_fail(world, 20);
    return 0;
}

int32_t vyrIaPutComponent(VyrGlobal* world, const void* handle, void* value, uint32_t index, void** value_ptr) {
    const ct_type_entry* type = entry(handle);
    auto body = [&]() -> int32_t {
        if (int32_t rc = edit_check_arguments(world, type, value_ptr))
            return rc;
        const form_editors* editors = editors_of(type->kind);
        return editors ? editors->put(world, type, value, index, value_ptr) : edit_fail(world, 12);
    };
    return run_edit(world, body);
}

int32_t vyrIaAppendElement(VyrGlobal* world, const void* handle, void* value, void** value_ptr,
                           list_append_hint* hint) {
    const ct_type_entry* type = entry(handle);
    auto body = [&]() -> int32_t {
        if (int32_t rc = edit_check_arguments(world, type, value_ptr))
            return rc;
        if (!hint || !value)
            return edit_fail(world, 15);
        if (!list_index_allowed(edit_size_upper_bound(world, type), hint->count))
            return edit_fail(world, 14, hint->count);
        int32_t rc;
        if (kind_is_linked_list(type->kind))
            rc = append_linked(world, type, value, value_ptr, hint);
        else if (is_pointer_array(type->kind))
            rc = append_pointer_array(world, type, value, value_ptr, hint);
        else if (is_inline_array(type->kind))
            rc = put_inline_array(world, type, value, hint->count, value_ptr);
        else
            rc = edit_fail(world, 12);
        if (rc == 0)
            ++hint->count;
        return rc;
    };
    return run_edit(world, body);
}

int32_t vyrIaRemoveComponent(VyrGlobal* world, const void* handle, uint32_t index, void** value_ptr) {
    const ct_type_entry* type = entry(handle);
    auto body = [&]() -> int32_t {
        if (int32_t rc = edit_check_arguments(world, type, value_ptr))
            return rc;
        // Every remover below works on an existing form.
        if (!value_form(type, *value_ptr))
            return edit_fail(world, 15);
        const form_editors* editors = editors_of(type->kind);
        return editors ? editors->remove(world, type, index, value_ptr) : edit_fail(world, 20);
    };
    return run_edit(world, body);
}
