// PDU and object-set numbers, and the re-indexing of the type vector and of the
// object-set list by them.
#include "compiler/codegen/numbering.h"

#include <algorithm>
#include <vector>

#include "compiler/ast/directive_bits.h"
#include "compiler/ast/type_info.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/generated_model_allocators.h"

namespace {

gen_type* slot_type(void** slots, int32_t i) {
    return static_cast<gen_type*>(slots[i]);
}

// The number of a record (0 or less: none).
int32_t number_of(const gen_type* t) {
    return t != nullptr && t->info != nullptr ? t->info->numeric_value : -1;
}

void set_order(gen_type* t, int32_t index) {
    t->order = index;
    if (t->info != nullptr) t->info->order_index = index;
}

// Marks the number in the used array and raises the highest number.
void mark_used(int32_t number, uint8_t* used, int32_t used_size, int32_t& highest) {
    if (number <= 0) return;
    if (number < used_size) used[number] = 1;
    highest = std::max(highest, number);
}

// Gives t the lowest unused number from 1 below used_size (none when all are taken).
void give_number(gen_type* t, uint8_t* used, int32_t used_size, int32_t& highest) {
    if (t == nullptr || t->info == nullptr || number_of(t) > 0) return;
    for (int32_t n = 1; n < used_size; ++n) {
        if (used[n] != 0) continue;
        used[n] = 1;
        t->info->numeric_value = n;
        highest = std::max(highest, n);
        return;
    }
}

// Whether a record of the type vector takes a slot of its own: not a USERFIELD field,
// not removed (noted in the model), not held only by pointer and not a value-set type. A
// PDU takes its slot also when every type that holds it holds it by pointer (a SEQUENCE OF
// that is the element of another): its PDU number is the index of its entry.
bool takes_part(codegen_model* model, const gen_type* t) {
    if (t == nullptr) return false;
    const type_info* info = t->info;
    if (info != nullptr && (info->directives[1] & DIR2_REMOVE) != 0) {
        model->removed_type = 1;
        return false;
    }
    if (t->kind == GK_VALUE_SET) return false;
    if (info == nullptr) return true;
    if ((info->directives[0] & DIR1_USERFIELD) != 0) return false;
    if (info->held_by_pointer != 0 && info->held_by_value == 0 && (t->flags & GEN_TYPE_PDU) == 0) return false;
    return true;
}

// A contents wrapper whose contained part is not decoded automatically stands in the
// vector as its encoded part.
gen_type* reduced(gen_type* t) {
    if (t->kind != GK_CONTENTS_WRAPPER || flag_on(flag::autoencdec)) return t;
    structure_info* s = static_cast<structure_info*>(t->detail);
    if (s == nullptr || s->fields == nullptr || s->field_count < 1 || s->fields[0].type == nullptr) return t;
    return s->fields[0].type;
}

// The shared record of the slots that no type fills: a cleared type record, bound -1,
// no tags.
gen_type* placeholder_type() {
    type_info* info = new_record<type_info>();
    info->numeric_value = -1;
    gen_type* t = gen_type_new(info);
    info->generated = t;
    return t;
}

} // namespace

int32_t assign_numbers(codegen_model* model, uint8_t* used, int32_t used_size, int which) {
    int32_t highest = 0;
    if (model == nullptr || used == nullptr || used_size <= 0) {
        if (used != nullptr) freemem(used);
        return highest;
    }
    if (which == NUMBER_PDUS) {
        slot_vector* v = model->types;
        for (int32_t i = 0; v != nullptr && i < v->count; ++i) {
            gen_type* t = slot_type(v->slots, i);
            if (t != nullptr && t->kind != GK_VALUE_SET) mark_used(number_of(t), used, used_size, highest);
        }
        slot_list* pdus = model->pdus;
        for (int32_t i = 0; pdus != nullptr && i < pdus->count; ++i) {
            gen_type* t = static_cast<gen_type*>(pdus->slots[i]);
            if (t != nullptr && (t->flags & GEN_TYPE_PDU) != 0) give_number(t, used, used_size, highest);
        }
        model->max_pdu_number = highest;
    } else {
        slot_list* sets = model->object_sets;
        for (int32_t i = 0; sets != nullptr && i < sets->count; ++i)
            mark_used(number_of(static_cast<gen_type*>(sets->slots[i])), used, used_size, highest);
        for (int32_t i = 0; sets != nullptr && i < sets->count; ++i)
            give_number(static_cast<gen_type*>(sets->slots[i]), used, used_size, highest);
    }
    freemem(used);
    return highest;
}

void index_types_by_number(int32_t n_pdu, codegen_model* model) {
    if (model == nullptr) return;
    slot_vector* v = model->alt_types != nullptr ? model->alt_types : model->types;
    if (v == nullptr) return;
    n_pdu = std::max(n_pdu, 0);
    int32_t size = std::max(v->count - n_pdu, 1) + n_pdu;
    std::vector<gen_type*> slots(size_t(size), nullptr);
    std::vector<gen_type*> unnumbered;
    // The encoded parts that stand in for numbered wrappers: the part's own record in the
    // vector takes no second slot, so that the PDU's entry is the one of its number.
    std::vector<gen_type*> numbered_parts;
    int32_t highest = -1;
    for (int32_t i = 0; i < v->count; ++i) {
        gen_type* t = slot_type(v->slots, i);
        if (!takes_part(model, t)) continue;
        // A wrapper that stands in as its encoded part keeps its own (PDU) number for it:
        // the part's record carries none of its own.
        int32_t n = number_of(t);
        gen_type* part = reduced(t);
        if (part != t && number_of(part) > 0) n = number_of(part);
        bool numbered_part = part != t && n > 0;
        t = part;
        if (n > 0 && n < size && slots[size_t(n)] == nullptr) {
            slots[size_t(n)] = t;
            highest = std::max(highest, n);
            if (numbered_part) numbered_parts.push_back(t);
            continue;
        }
        if (n > 0 && t->info != nullptr) t->info->numeric_value = 0; // a number already taken
        unnumbered.push_back(t);
    }
    int32_t next = 0;
    for (gen_type* t : unnumbered) {
        if (std::find(numbered_parts.begin(), numbered_parts.end(), t) != numbered_parts.end()) continue;
        while (next < size && slots[size_t(next)] != nullptr)
            ++next;
        if (next >= size) break; // cannot happen: the array has a slot for every record
        slots[size_t(next)] = t;
        highest = std::max(highest, next);
    }
    // The PDU view must not hold empty slots either.
    if (highest >= 0) highest = std::max(highest, std::min(n_pdu, size - 1));
    gen_type* placeholder = nullptr;
    void** array = highest >= 0 ? static_cast<void**>(getmem(uint32_t(sizeof(void*)) * uint32_t(size))) : nullptr;
    for (int32_t i = 0; array != nullptr && i < size; ++i) {
        if (i > highest) {
            array[i] = nullptr;
            continue;
        }
        gen_type* t = slots[size_t(i)];
        if (t == nullptr) {
            if (placeholder == nullptr) placeholder = placeholder_type();
            array[i] = placeholder;
            continue;
        }
        set_order(t, i);
        array[i] = t;
    }
    int32_t old_count = v->count;
    v->slots = array;
    v->count = highest + 1;
    v->capacity = std::max(v->count, old_count);
    if (model->pdus != nullptr) {
        model->pdus->slots = array != nullptr && n_pdu > 0 ? array + 1 : nullptr;
        model->pdus->count = array != nullptr ? std::min(n_pdu, v->count > 0 ? v->count - 1 : 0) : 0;
    }
}

void index_object_sets(int32_t max_object_set_number, codegen_model* model) {
    if (model == nullptr || model->object_sets == nullptr || max_object_set_number <= 0) return;
    slot_list* sets = model->object_sets;
    std::vector<gen_type*> slots(size_t(max_object_set_number), nullptr);
    for (int32_t i = 0; i < sets->count; ++i) {
        gen_type* t = static_cast<gen_type*>(sets->slots[i]);
        int32_t k = number_of(t);
        if (k > 0 && k <= max_object_set_number && slots[size_t(k - 1)] == nullptr) slots[size_t(k - 1)] = t;
    }
    int32_t position = 0;
    for (gen_type* t : slots) {
        if (t == nullptr) continue;
        sets->slots[position] = t;
        set_order(t, position);
        ++position;
    }
    for (int32_t i = position; i < sets->count; ++i)
        sets->slots[i] = nullptr;
    sets->count = position;
}
