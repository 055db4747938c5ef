// Test helpers that build parts of a generated model by hand without the syntax-tree
// headers: a model that holds types in order, and named items of an INTEGER, ENUMERATED or
// BIT STRING type.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "compiler/basic/num_value.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/generated_model_allocators.h"

// A model whose type list holds the types in order (no PDUs).
// The PDUs are the given types that are flagged GEN_TYPE_PDU, numbered in list order.
inline codegen_model* model_holding(const std::vector<gen_type*>& types) {
    slot_vector* v = slot_vector_new(static_cast<int32_t>(types.size()));
    std::vector<gen_type*> pdus;
    for (size_t i = 0; i < types.size(); ++i) {
        v->slots[i] = types[i];
        if (types[i] && (types[i]->flags & GEN_TYPE_PDU)) pdus.push_back(types[i]);
    }
    slot_list* list = slot_list_new(static_cast<int32_t>(pdus.size()));
    for (size_t i = 0; i < pdus.size(); ++i) list->slots[i] = pdus[i];
    return codegen_model_new(v, list, 0);
}

// Gives the type named items in the given order.
inline void give_named_items(gen_type* g, const std::vector<std::pair<const char*, int64_t>>& items) {
    named_item_table* t = named_item_table_new(static_cast<int32_t>(items.size()));
    for (size_t i = 0; i < items.size(); ++i) {
        t->items[i].name = items[i].first;
        integer_copy(num_from_int64_tmp(items[i].second), &t->items[i].value);
    }
    g->detail = t;
}
