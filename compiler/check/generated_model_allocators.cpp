// Allocators of the generated model and the initial state each sets up, the look-up from
// a component to its generated field, the control table's order of a type's fields, the
// pointer-keyed search tree of the value builder, type-kind predicates and the C integer
// type names of the target. Every block comes zeroed from the heap; what is set here is
// what differs from zero.
#include "compiler/check/generated_model_allocators.h"

#include "compiler/ast/directive_bits.h"
#include "compiler/ast/target_sizes.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/checker_state.h"
#include "compiler/check/generated_model.h"

namespace {

// The largest count whose array of 8-byte elements the heap's 32-bit sizes can hold.
constexpr int32_t MAX_ELEMENTS = 0x1FFFFFFF / 8;

// A zeroed block of n elements of T, none for n = 0; a count that cannot be allocated
// ends the compilation as an internal error.
template <typename T>
T* zeroed_array(int32_t n) {
    if (n <= 0) return nullptr;
    if (n > MAX_ELEMENTS || uint64_t(n) * sizeof(T) > 0xFFFFFFFFull)
        report_error(ERROR_FATAL, 0, checker.line, "%s", msg::C0113S);
    return static_cast<T*>(getmem(static_cast<uint32_t>(uint64_t(n) * sizeof(T))));
}

// The target's C sizes (the LLP64 defaults without a target).
struct c_sizes {
    int32_t short_size, int_size, long_size, long_long_size;
};
c_sizes target_c_sizes() {
    if (current_target == nullptr) return {2, 4, 4, 8};
    return {current_target->short_size, current_target->int_size, current_target->long_size,
            current_target->long_long_size};
}

// The lowest bit position at which the two keys differ: four bits at a time while the
// low four bits agree, then one by one. The keys differ.
int lowest_difference(uintptr_t a, uintptr_t b) {
    uintptr_t d = a ^ b;
    int position = 0;
    while ((d & 0xF) == 0) {
        d >>= 4;
        position += 4;
    }
    while ((d & 1) == 0) {
        d >>= 1;
        ++position;
    }
    return position;
}

// The structure information of a structured generated type.
structure_info* structure_of(gen_type* type) {
    return type != nullptr ? static_cast<structure_info*>(type->detail) : nullptr;
}

// The USERFIELD directive on the field's type.
bool is_user_field(const gen_field* field) {
    return field->type != nullptr && field->type->info != nullptr &&
           (field->type->info->directives[0] & DIR1_USERFIELD) != 0;
}

bool per_like_order() {
    return flag_on(flag::per) || flag_on(flag::uper) || flag_on(flag::cxer);
}

} // namespace

gen_type* gen_type_new(type_info* info) {
    gen_type* type = new_record<gen_type>();
    type->info = info;
    type->bound = -1;
    type->order = -1;
    if (info != nullptr) {
        type->node_word = info->type_word;
        if ((info->directives[0] & DIR1_EXTENSIBLE) != 0) type->flags |= GEN_TYPE_EXTENSIBLE;
        type->by_pointer = (info->directives[0] & DIR1_POINTER) != 0 ? 1 : 0;
    }
    return type;
}

gen_field* gen_field_array_new(int32_t n) {
    gen_field* fields = zeroed_array<gen_field>(n);
    for (int32_t i = 0; i < n; ++i)
        fields[i].slot = GEN_FIELD_NO_SLOT;
    return fields;
}

codegen_model* codegen_model_new(slot_vector* types, slot_list* list, int32_t extra) {
    codegen_model* model = new_record<codegen_model>();
    model->types = types;
    model->pdus = list;
    model->extra = extra;
    model->flags &= ~(0x1u | 0x4u | 0x8u | 0x10u | 0x20u | 0x40u);
    return model;
}

slot_list* slot_list_new(int32_t n) {
    if (n < 0) return nullptr;
    slot_list* list = new_record<slot_list>();
    list->count = n;
    list->slots = zeroed_array<void*>(n + 1);
    return list;
}

slot_vector* slot_vector_new(int32_t n) {
    if (n < 0) return nullptr;
    slot_vector* vector = new_record<slot_vector>();
    vector->count = n;
    vector->slots = zeroed_array<void*>(n);
    return vector;
}

named_item_table* named_item_table_new(int32_t n) {
    if (n <= 0) return nullptr;
    if (n > 0xFFFF) report_error(ERROR_FATAL, 0, checker.line, "%s", msg::C0113S);
    named_item_table* table = new_record<named_item_table>();
    table->marker = -1;
    table->count = static_cast<uint16_t>(n);
    table->items = zeroed_array<named_item>(n);
    return table;
}

gen_value_array* gen_value_array_new(int32_t n) {
    if (n < 0) return nullptr;
    gen_value_array* array = new_record<gen_value_array>();
    array->count = n;
    array->values = zeroed_array<gen_value>(n);
    return array;
}

gen_field* gen_field_of(component_record* component) {
    if (component == nullptr || component->index == -1) return nullptr;
    structure_info* owner = component->generated_owner;
    if (owner == nullptr || owner->fields == nullptr) return nullptr;
    if ((owner->flags & STRUCTURE_SPARSE) != 0) {
        for (int32_t i = 0; i < owner->field_count; ++i)
            if (owner->fields[i].number == component->index) return &owner->fields[i];
        return nullptr;
    }
    if (component->index < 0 || component->index >= owner->field_count) return nullptr;
    return &owner->fields[component->index];
}

gen_field* gen_field_index_by_number(gen_type* type, int32_t number) {
    structure_info* structure = structure_of(type);
    if (structure != nullptr)
        for (int32_t i = 0; i < structure->field_count; ++i) {
            gen_field* field = &structure->fields[i];
            if (field->offset != -1 && field->number == number) return field;
        }
    report_error(ERROR_FATAL, 0, checker.line, "%s", msg::C0546S);
    return nullptr;
}

gen_field* control_field_order(gen_type* type) {
    if (type == nullptr || type->tag_order == nullptr) return nullptr;
    const tag_order_list* order = type->tag_order;
    int32_t entries = static_cast<int32_t>(order->count_word & 0xFFFFFF);
    if (entries == 0 || order->entries == nullptr) return nullptr;
    structure_info* structure = structure_of(type);
    int32_t fields = structure != nullptr ? structure->field_count : 0;
    if (fields <= 0) return nullptr;

    // A relay-safe type repeats its last field at the end: the array has room for it.
    bool relay = flag_on(flag::relaySafe) && (structure->fields[fields - 1].flags & GEN_FIELD_RELAY_LAST) != 0;
    int32_t capacity = fields + (relay ? 1 : 0);
    gen_field* result = gen_field_array_new(capacity);
    int32_t placed_count = 0;
    // One mark per field number (a sparse array may number beyond its count).
    int32_t numbers = fields;
    for (int32_t i = 0; i < fields; ++i)
        if (structure->fields[i].number >= numbers) numbers = structure->fields[i].number + 1;
    uint8_t* placed = zeroed_array<uint8_t>(numbers);
    auto place = [&](gen_field* field) {
        if (field == nullptr || field->number < 0 || field->number >= numbers || placed[field->number] != 0 ||
            placed_count >= capacity)
            return;
        result[placed_count++] = *field;
        placed[field->number] = 1;
    };

    // 2. The fields that go after the others under PER-like orders.
    bool reorder = per_like_order();
    int32_t first_late = -1;
    int32_t late_count = 0;
    if (reorder)
        for (int32_t i = 0; i < fields; ++i) {
            const gen_field* field = &structure->fields[i];
            if ((field->flags & GEN_FIELD_AFTER_OTHERS) != 0 && !is_user_field(field)) {
                if (first_late < 0) first_late = i;
                ++late_count;
            }
        }
    // 3. The tag order, late fields left out for now.
    bool skipped = false;
    for (int32_t e = 0; e < entries; ++e) {
        const tag_order_item& entry = order->entries[e];
        if (entry.tag == 0) continue;
        gen_field* field = gen_field_index_by_number(type, entry.component);
        if (reorder && (field->flags & GEN_FIELD_AFTER_OTHERS) != 0 && !is_user_field(field)) {
            skipped = true;
            continue;
        }
        place(field);
    }
    // 4. The late fields, from the first one onward.
    if (skipped) {
        for (int32_t i = first_late, seen = 0; i < fields && seen < late_count; ++i) {
            const gen_field* late = &structure->fields[i];
            if ((late->flags & GEN_FIELD_AFTER_OTHERS) == 0 || is_user_field(late)) continue;
            ++seen;
            for (int32_t e = 0; e < entries; ++e)
                if (order->entries[e].tag != 0 && order->entries[e].component == late->number)
                    place(gen_field_index_by_number(type, late->number));
        }
    }
    // 5. Relay-safe types repeat their last field.
    if (relay && placed_count < capacity) result[placed_count++] = structure->fields[fields - 1];
    // 6. USERFIELD fields, in field order.
    for (int32_t i = 0; i < fields; ++i)
        if (is_user_field(&structure->fields[i])) place(&structure->fields[i]);
    freemem(placed);
    return result;
}

value_tree_node* value_tree_find(const void* key, value_tree* holder) {
    if (holder == nullptr) return nullptr;
    value_tree_node** slot = &holder->root;
    value_tree_node* node = holder->root;
    while (node != nullptr) {
        if (node->key == key) return node;
        int position = lowest_difference(reinterpret_cast<uintptr_t>(node->key), reinterpret_cast<uintptr_t>(key));
        int bit = static_cast<int>((reinterpret_cast<uintptr_t>(node->key) >> position) & 1u);
        slot = &node->child[bit];
        node = *slot;
    }
    holder->insertion_slot = slot;
    return nullptr;
}

value_tree_node* value_tree_insert(value_tree* holder) {
    if (holder == nullptr || holder->insertion_slot == nullptr) return nullptr;
    value_tree_node* node = new_record<value_tree_node>();
    *holder->insertion_slot = node;
    holder->insertion_slot = nullptr;
    return node;
}

void value_tree_free(value_tree_node* node) {
    if (node == nullptr) return;
    value_tree_free(node->child[0]);
    value_tree_free(node->child[1]);
    freemem(node);
}

bool kind_is_list(int32_t kind) {
    return (kind >= GK_SET_OF_ARRAY && kind <= GK_SEQUENCE_OF_UNBOUNDED) || kind == GK_SET_OF_DLINKED ||
           kind == GK_SEQUENCE_OF_DLINKED || kind == GK_SET_OF_DLINKED_PLUS ||
           kind == GK_SEQUENCE_OF_DLINKED_PLUS;
}

bool kind_is_pointer_form(int32_t kind) {
    return (kind >= GK_OCTET_STRING_UNBOUNDED_LINKED && kind <= GK_ANY_DLINKED) || kind == GK_REAL_DECIMAL;
}

const char* ctype_signed_name(int32_t bytes, int32_t limit) {
    if (bytes > limit) return nullptr;
    c_sizes s = target_c_sizes();
    if (bytes <= s.short_size) return "short";
    if (bytes <= s.int_size) return "int";
    if (bytes <= s.long_size) return "long";
    if (bytes <= s.long_long_size) return "LONG_LONG";
    return nullptr;
}

const char* ctype_unsigned_name(int32_t bytes, int32_t limit) {
    if (bytes > limit) return "unsigned char";
    c_sizes s = target_c_sizes();
    if (bytes == s.short_size) return "unsigned short";
    if (bytes == s.int_size) return "unsigned int";
    if (bytes == s.long_size) return "unsigned long";
    if (bytes == s.long_long_size) return "ULONG_LONG";
    return "unsigned char";
}
