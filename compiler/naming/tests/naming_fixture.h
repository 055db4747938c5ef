// A fresh naming state over hand-made generated models: generated types with their
// type information, structures, named-item tables, values and the model itself.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/tests/types_fixture.h"
#include "compiler/ast/type_info.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/string_arena.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/generated_model_allocators.h"
#include "compiler/check/representation_directives.h"
#include "compiler/lex/input_stack.h"
#include "compiler/lex/source_lines.h"
#include "compiler/naming/name_registry.h"
#include "compiler/naming/naming.h"
#include "compiler/naming/naming_model.h"
#include "compiler/naming/representation_names.h"

class NamingTest : public TypesTest {
protected:
    void SetUp() override {
        TypesTest::SetUp();
        // An earlier whole compilation of the process left its input list and stack.
        source_lines_reset();
        set_input_file_list(nullptr);
        input_stack_reset();
        string_arena_init(); // the arena's chunks went with the heap of the previous test
        naming_file_reset();
        representation_names_init();
        user_function_list = nullptr;
    }
    void TearDown() override {
        if (registry_exists()) free_registry();
        user_function_list = nullptr;
        naming_file_reset();
        TypesTest::TearDown();
    }

    struct field_spec {
        const char* name;
        gen_type* type;
        bool optional;
    };

    static module_record* module(const char* name) {
        module_record* m = new_record<module_record>();
        m->name = intern_name(name);
        m->name_text = m->name->text;
        return m;
    }
    // A generated type of the kind named by the reference name (none: unnamed).
    static gen_type* type(int32_t kind, const char* name, module_record* m) {
        type_info* info = type_info_new(0, 0);
        if (name != nullptr) info->assigned_name = dupstr(name);
        gen_type* t = gen_type_new(info);
        info->generated = t;
        t->kind = kind;
        t->module = m;
        return t;
    }
    // Gives the type a structure of the fields (optional ones get presence bits).
    static gen_type* with_fields(gen_type* t, std::initializer_list<field_spec> specs) {
        structure_info* s = new_record<structure_info>();
        s->owner = t;
        s->field_count = int32_t(specs.size());
        s->fields = gen_field_array_new(s->field_count);
        s->share_count = 1;
        uint16_t bit = 0;
        int32_t i = 0;
        for (const field_spec& spec : specs) {
            gen_field& f = s->fields[i];
            f.name = spec.name;
            f.type = spec.type;
            f.number = i;
            f.slot = spec.optional ? bit++ : GEN_FIELD_NO_SLOT;
            if (spec.optional) f.flags |= GEN_FIELD_OPTIONAL;
            ++i;
        }
        t->detail = s;
        return t;
    }
    // Gives the type a named-item table of the names with values 0, 1 ...
    static gen_type* with_items(gen_type* t, std::initializer_list<const char*> names) {
        named_item_table* table = named_item_table_new(int32_t(names.size()));
        int32_t i = 0;
        for (const char* name : names) {
            table->items[i].name = name;
            table->items[i].value = *num_from_int64(i);
            ++i;
        }
        t->detail = table;
        return t;
    }
    static gen_field& field(gen_type* t, int32_t i) { return static_cast<structure_info*>(t->detail)->fields[i]; }
    static named_item& item(gen_type* t, int32_t i) { return static_cast<named_item_table*>(t->detail)->items[i]; }
    static std::string c_name(const gen_type* t) {
        return t->info->c_name != nullptr ? t->info->c_name : "(none)";
    }

    // A model of the types, in list order.
    static codegen_model* model_of(std::initializer_list<gen_type*> types) {
        slot_vector* v = slot_vector_new(int32_t(types.size()));
        int32_t i = 0;
        for (gen_type* t : types)
            v->slots[i++] = t;
        return codegen_model_new(v, slot_list_new(0), 0);
    }

    // Whether an active registered name has the text (registry still open).
    static bool registered(const char* text) {
        name_node* node = registry_bucket(int32_t(name_hash(text) % NAME_BUCKETS));
        for (; node != nullptr; node = node->bucket_next)
            if ((node->flags & NAME_ACTIVE) != 0 && std::string(node->text) == text) return true;
        return false;
    }
};
