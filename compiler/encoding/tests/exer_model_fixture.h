// Test helpers that build small generated models by hand for the E-XER analysis:
// generated types of a kind over a type node of a form, final instruction sets attached
// through an encoding-prefixed node, structures with fields, list elements, INTEGER
// bounds and named items, and a model holding the types in order.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "compiler/ast/predefined_types.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/num_value.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/generated_model_allocators.h"
#include "compiler/check/range_lists.h"
#include "compiler/encoding/exer_analysis.h"
#include "compiler/encoding/instruction_model.h"
#include "compiler/encoding/tests/exer_fixture.h"
#include "compiler/encoding/tests/generated_model_helpers.h"

class exer_model_test : public exer_test {
protected:
    // A generated type of the kind over a fresh built-in node of the form; the node's
    // type information links back to it.
    gen_type* make_type(int32_t kind, int32_t form = FORM_INTEGER, const char* assigned_name = nullptr) {
        type_node* node = make_builtin_type(form);
        node->info = type_info_new(0, 0);
        node->info->assigned_name = assigned_name ? dupstr(assigned_name) : nullptr;
        gen_type* g = gen_type_new(node->info);
        node->info->generated = g;
        g->kind = kind;
        g->node = node;
        g->line = ++next_line_;
        return g;
    }

    // A string type of the string-type code (22 IA5String, 33 DATE-TIME ...).
    gen_type* make_string(int32_t kind, uint16_t code) {
        gen_type* g = make_type(kind, FORM_STRING);
        g->node->payload[0].code = code;
        return g;
    }

    // One instruction of the kind, unqualified.
    static encoding_instruction* instruction(uint32_t kind, int32_t line = 0) {
        auto* i = new_record<encoding_instruction>();
        i->kind = kind;
        i->line = line;
        return i;
    }

    // Attaches a final set with the instructions to the type: its node becomes an
    // encoding-prefixed node (with the final-set flag) over the old one.
    instruction_set* give_instructions(gen_type* g, std::initializer_list<encoding_instruction*> items,
                                       uint32_t set_flags = 0) {
        instruction_set* set = new_instruction_set();
        set->flags = set_flags;
        instruction_item** tail = &set->items;
        for (encoding_instruction* i : items) {
            auto* item = new_record<instruction_item>();
            item->instruction = i;
            *tail = item;
            tail = &item->next;
            set->kinds |= instruction_kind_bit(i->kind);
        }
        type_node* prefixed = make_builtin_type(FORM_ENCODING_PREFIXED);
        prefixed->flags |= TYPE_FLAG_FINAL_INSTRUCTIONS;
        prefixed->payload[2].word = set;
        prefixed->payload[4].type = g->node;
        prefixed->info = g->info;
        g->node = prefixed;
        return set;
    }
    // The same with instructions of the kinds.
    instruction_set* give_kinds(gen_type* g, std::initializer_list<uint32_t> kinds) {
        instruction_set* set = give_instructions(g, {});
        instruction_item** tail = &set->items;
        for (uint32_t k : kinds) {
            auto* item = new_record<instruction_item>();
            item->instruction = instruction(k, g->line);
            *tail = item;
            tail = &item->next;
            set->kinds |= instruction_kind_bit(k);
        }
        return set;
    }

    // Gives a structured type its fields (names and types in order).
    void give_fields(gen_type* g, std::vector<std::pair<const char*, gen_type*>> fields) {
        auto* s = new_record<structure_info>();
        s->owner = g;
        s->field_count = static_cast<int32_t>(fields.size());
        s->fields = gen_field_array_new(s->field_count);
        for (size_t i = 0; i < fields.size(); ++i) {
            s->fields[i].name = fields[i].first;
            s->fields[i].type = fields[i].second;
            s->fields[i].number = static_cast<int32_t>(i);
            s->fields[i].line = fields[i].second ? fields[i].second->line : 0;
        }
        s->state = 0xFFFF;
        g->detail = s;
        g->count = s->field_count;
    }
    gen_field* field(gen_type* g, int i) { return &static_cast<structure_info*>(g->detail)->fields[i]; }

    // A list type of the kind over the element.
    gen_type* make_list(int32_t kind, gen_type* element) {
        gen_type* g = make_type(kind, FORM_SEQUENCE_OF);
        g->detail = element;
        return g;
    }

    // An INTEGER with the root value constraint low..high.
    gen_type* make_bounded_integer(int64_t low, int64_t high, int32_t c_size = 4) {
        gen_type* g = make_type(GK_INTEGER, FORM_INTEGER);
        g->c_size = c_size;
        g->info->root_values = int_cell(num_from_int64(low), num_from_int64(high), RANGE_IS_RANGE);
        return g;
    }

    // Named items (ENUMERATED, INTEGER, BIT STRING) in the given order.
    void give_items(gen_type* g, std::vector<std::pair<const char*, int64_t>> items) { give_named_items(g, items); }

    // Registers the type under the identifier, as the representation builder does.
    void register_type(gen_type* g, const char* identifier) {
        exer_register_type(g->node, identifier);
    }

    // A model holding the types in order.
    codegen_model* model_of(std::vector<gen_type*> types) { return model_holding(types); }

    int32_t next_line_ = 100;
};
