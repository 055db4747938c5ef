// Information object set checks of the codegen phase: the sets whose class is extensible
// are moved to the front of the model's object-set list, each class learns its field
// indices and UNIQUE field, objects equal to an earlier object of the same set are taken
// out of the set, and equal values of the UNIQUE field within one set are reported.
#include "compiler/codegen/object_set_checks.h"

#include <string>
#include <unordered_set>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/directive_bits.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/value_equality.h"
#include "compiler/codegen/generated_values.h"
#include "compiler/lex/source_lines.h"

namespace {

// Included sets nest at most this deep; deeper ones are not searched.
constexpr int MAX_SET_DEPTH = 1000;

// The class record of an object set's generated type (its base), or none.
gen_type* class_of(const gen_type* set) {
    gen_type* base = set != nullptr ? static_cast<gen_type*>(set->detail) : nullptr;
    return base != nullptr && base->kind == GK_CLASS ? base : nullptr;
}

bool is_extensible(const gen_type* type) {
    if (type == nullptr) return false;
    if ((type->flags & GEN_TYPE_EXTENSIBLE) != 0) return true;
    return type->info != nullptr && (type->info->directives[0] & DIR1_EXTENSIBLE) != 0;
}

// The set node (form 26) that a type stands for, or none.
type_node* set_node_of(type_node* type) {
    type_node* resolved = type != nullptr ? resolve_type(type) : nullptr;
    return resolved != nullptr && resolved->form == FORM_VALUE_SET ? resolved : nullptr;
}

struct member_walk {
    std::vector<value_node*> members;
    std::unordered_set<const void*> seen;
    int depth = 0;
};

void collect(constraint_node* chain, member_walk& walk);

void collect_set(type_node* type, member_walk& walk) {
    type_node* set = set_node_of(type);
    if (set == nullptr || !walk.seen.insert(set).second || walk.depth >= MAX_SET_DEPTH) return;
    ++walk.depth;
    collect(set->payload[0].constraint, walk);
    --walk.depth;
}

void collect(constraint_node* chain, member_walk& walk) {
    for (constraint_node* e = chain; e != nullptr; e = e->next) {
        if (!walk.seen.insert(e).second) return;
        switch (e->kind) {
        case CONSTRAINT_SINGLE_VALUE:
            if (e->operand[0].value != nullptr) walk.members.push_back(e->operand[0].value);
            break;
        case CONSTRAINT_CONTAINED_SUBTYPE:
            collect_set(e->operand[0].type, walk);
            break;
        case CONSTRAINT_UNION:
        case CONSTRAINT_PARENTHESISED:
            collect(e->operand[0].element, walk);
            break;
        case CONSTRAINT_EXTENSIBLE:
            collect(e->operand[0].element, walk);
            collect(e->operand[1].element, walk);
            break;
        default:
            break;
        }
    }
}

// The object that a member stands for (value references followed).
value_node* object_of(value_node* member) {
    value_node* object = value_strip_refs(member);
    return object != nullptr ? object : member;
}

// Removes, from the element chains that the set itself holds, the SingleValue elements
// whose object equals an object met before in the set; objects of included sets are
// compared but left where they are.
void remove_duplicates(constraint_node** slot, std::vector<value_node*>& kept, std::unordered_set<const void*>& seen) {
    while (*slot != nullptr) {
        constraint_node* e = *slot;
        if (!seen.insert(e).second) return;
        if (e->kind == CONSTRAINT_SINGLE_VALUE && e->operand[0].value != nullptr) {
            value_node* object = object_of(e->operand[0].value);
            bool duplicate = false;
            for (value_node* k : kept)
                if (k == object || values_equal(k, object)) duplicate = true;
            if (duplicate) {
                *slot = e->next;
                continue;
            }
            kept.push_back(object);
        } else if (e->kind == CONSTRAINT_UNION || e->kind == CONSTRAINT_PARENTHESISED) {
            remove_duplicates(&e->operand[0].element, kept, seen);
        } else if (e->kind == CONSTRAINT_EXTENSIBLE) {
            remove_duplicates(&e->operand[0].element, kept, seen);
            remove_duplicates(&e->operand[1].element, kept, seen);
        } else if (e->kind == CONSTRAINT_CONTAINED_SUBTYPE) {
            for (value_node* m : object_set_members(e->operand[0].type))
                kept.push_back(object_of(m));
        }
        slot = &e->next;
    }
}

// The setting of the object's UNIQUE field, or none.
named_value* unique_setting(value_node* object) {
    if (object == nullptr) return nullptr;
    type_node* resolved = object->type != nullptr ? resolve_type(object->type) : nullptr;
    if (resolved == nullptr || resolved->form != FORM_CLASS) return nullptr;
    for (named_value* s = object->payload[0].components; s != nullptr; s = s->next)
        if (s->component != nullptr && (s->component->flags & COMPONENT_UNIQUE) != 0) return s;
    return nullptr;
}

// The name of a class field without its leading '&'.
std::string field_name_of(const component_record* field) {
    const char* text = field != nullptr && field->name != nullptr ? field->name->text : "";
    return text[0] == '&' ? text + 1 : text;
}

// The class record learns its field indices and its UNIQUE field.
void index_class_fields(gen_type* cls) {
    structure_info* s = cls != nullptr ? static_cast<structure_info*>(cls->detail) : nullptr;
    if (s == nullptr || s->fields == nullptr) return;
    for (int32_t i = 0; i < s->field_count; ++i) {
        s->fields[i].index = i;
        if ((s->fields[i].flags & GEN_FIELD_UNIQUE) != 0) cls->unique_field = &s->fields[i];
    }
}

// A1257W for each object whose UNIQUE value equals that of an object before it.
void compare_unique_values(const gen_type* set, const std::vector<value_node*>& objects) {
    const char* set_name = set->info != nullptr && set->info->assigned_name != nullptr ? set->info->assigned_name
                                                                                       : "unknown";
    int32_t set_line = set->line;
    std::string set_file = file_name_at_line(set_line);
    std::vector<std::pair<value_node*, named_value*>> seen;
    for (value_node* object : objects) {
        named_value* setting = unique_setting(object);
        if (setting == nullptr || setting->value == nullptr) continue;
        std::string name = field_name_of(setting->component);
        if (name == "_vyr_unique_index") continue;
        for (auto& [earlier, earlier_setting] : seen) {
            if (earlier_setting->component != setting->component) continue;
            if (!values_equal(earlier_setting->value, setting->value)) continue;
            std::string first_file = file_name_at_line(earlier->line);
            std::string second_file = file_name_at_line(object->line);
            bool both_local = first_file == set_file && second_file == set_file;
            report_warning(0, set_line, msg::A1257W, name.c_str(), local_line(earlier->line),
                           both_local ? "" : " in ", both_local ? "" : first_file.c_str(), local_line(object->line),
                           both_local ? "" : " in ", both_local ? "" : second_file.c_str(), set_name);
            break;
        }
        seen.emplace_back(object, setting);
    }
}

} // namespace

std::vector<value_node*> object_set_members(type_node* set) {
    member_walk walk;
    collect_set(set, walk);
    return walk.members;
}

void check_object_sets(codegen_model* model) {
    if (model == nullptr || model->object_sets == nullptr) return;
    slot_list* sets = model->object_sets;
    // Sets of an extensible class first, each group in its order.
    std::vector<void*> front;
    std::vector<void*> back;
    for (int32_t i = 0; i < sets->count; ++i) {
        gen_type* set = static_cast<gen_type*>(sets->slots[i]);
        gen_type* cls = class_of(set);
        if (set != nullptr && is_extensible(cls)) {
            cls->flags |= GEN_TYPE_EXTENSIBLE_OBJECT_SET;
            front.push_back(set);
        } else {
            back.push_back(set);
        }
    }
    int32_t k = 0;
    for (void* s : front)
        sets->slots[k++] = s;
    for (void* s : back)
        sets->slots[k++] = s;
    model->extensible_object_sets = static_cast<int32_t>(front.size());

    for (int32_t i = 0; i < sets->count; ++i) {
        gen_type* set = static_cast<gen_type*>(sets->slots[i]);
        if (set == nullptr) continue;
        index_class_fields(class_of(set));
        type_node* node = set_node_of(set->node);
        if (node == nullptr) continue;
        std::vector<value_node*> kept;
        std::unordered_set<const void*> seen;
        remove_duplicates(&node->payload[0].constraint, kept, seen);
        std::vector<value_node*> objects;
        for (value_node* m : object_set_members(set->node))
            objects.push_back(object_of(m));
        compare_unique_values(set, objects);
    }
}
