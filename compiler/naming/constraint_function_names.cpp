// The names of the checking functions of user-defined constraints, given by the fix-name
// phase: "_cnstr_by<n>_fn" for a function of a type without a name, names derived from
// the type's name ("_fn", "_fn1" ...) for a named type.
#include "compiler/naming/constraint_function_names.h"

#include <cstring>
#include <string>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/type_info.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/constraint_element_checks.h"
#include "compiler/check/generated_model.h"
#include "compiler/naming/name_registry.h"
#include "compiler/naming/naming_model.h"

namespace {

// The phase-wide counter of "_cnstr_by" names.
int32_t constraint_function_counter = 1;

// Records the name node's text as the function name of the element and keeps the slot
// in the node, so that a later change of the name reaches the element too.
void bind_function_name(name_node* node, constraint_node* element) {
    node->slot = &element->operand[0].text;
    *node->slot = node->text;
    element->flags |= CONSTRAINT_FLAG_GENERATED_FUNCTION_NAME;
}

} // namespace

void constraint_function_names_reset() {
    constraint_function_counter = 1;
}

bool constraint_functions_need_option = false;

std::vector<constraint_node*> unnamed_constraint_functions(const gen_type* type) {
    std::vector<constraint_node*> out;
    if (type == nullptr || type->info == nullptr) return out;
    if (constraint_functions_need_option && !(flag_explicit(flag::userconstraints) && flag_on(flag::userconstraints)))
        return out;
    // The list holds the constraint applied last first.
    for (user_constraint_cell* c = type->info->user_constraints; c != nullptr; c = c->next) {
        constraint_node* e = c->element;
        if (e == nullptr || e->kind != CONSTRAINT_USER_DEFINED || e->operand[0].text != nullptr) continue;
        if (!user_function_in_effect(e)) continue;
        bool listed = false;
        for (constraint_node* seen : out)
            listed = listed || seen == e;
        if (!listed) out.insert(out.begin(), e);
    }
    return out;
}

void name_unnamed_type_functions(gen_type* type) {
    std::vector<constraint_node*> functions = unnamed_constraint_functions(type);
    if (functions.empty()) return;
    std::string group;
    const naming_info* n = naming_of(type);
    const gen_type* representative = n->representative;
    if (representative != nullptr && representative != type && representative->info != nullptr &&
        representative->info->c_name != nullptr && n->sharing_name != nullptr &&
        std::strncmp(n->sharing_name, "vyr", 3) == 0)
        group = std::string(representative->info->c_name) + (n->sharing_name + 3) + "_fn";
    for (constraint_node* e : functions) {
        std::string text = group;
        if (text.empty()) text = "_cnstr_by" + std::to_string(constraint_function_counter++) + "_fn";
        name_node* node = register_name(text.c_str(), &e->operand[0].text, NAME_TYPE, nullptr, true, true, 0);
        bind_function_name(node, e);
    }
}

void name_derived_type_functions(gen_type* type, name_node* base, naming_scope* scope) {
    if (base == nullptr) return;
    std::vector<constraint_node*> functions = unnamed_constraint_functions(type);
    for (size_t i = 0; i < functions.size(); ++i) {
        std::string suffix = i == 0 ? std::string("_fn") : "_fn" + std::to_string(i);
        bind_function_name(add_derived_name(suffix.c_str(), NAME_TYPE, scope, base), functions[i]);
    }
}
