// The family test of parameterized instances: code generation may share the
// representations of instances of one parameterized type assignment when their actual
// parameters are the same types or are themselves instances of one parameterized type.
#include "compiler/ast/type_node.h"
#include "compiler/basic/compat_flags.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/type_equality.h"
#include "compiler/parse/parameter_substitution.h"
#include "compiler/parse/parameterized_assignments.h"

namespace {

// The parameterized reference (form 29) reached from the type through constrained
// wrappers, or none.
type_node* parameterized_reference(type_node* type) {
    for (int guard = 0; type != nullptr && type->form == FORM_CONSTRAINED && guard < 10000; ++guard)
        type = type->payload[1].type;
    return type != nullptr && type->form == FORM_PARAMETERIZED ? type : nullptr;
}

// Whether two actual parameters belong to one family: they match as the shared
// instances compare parameters (equal types, equal values), or both are types that
// are instances of one parameterized type assignment.
bool same_family_parameter(actual_parameter* a, actual_parameter* b) {
    if (actual_parameters_match(a, b)) return true;
    if (a == nullptr || b == nullptr || a->kind != ACTUAL_TYPE || b->kind != ACTUAL_TYPE) return false;
    type_node* x = parameterized_reference(a->type);
    type_node* y = parameterized_reference(b->type);
    return x != nullptr && y != nullptr && x->payload[1].assignment != nullptr &&
           x->payload[1].assignment == y->payload[1].assignment;
}

} // namespace

bool instance_of_one_family(type_node* instance) {
    // Without recorded instances there is nothing to share with.
    if (compat_flag_on(compat::v5_2noextraparamref)) return false;
    type_node* reference = parameterized_reference(instance);
    if (reference == nullptr) return false;
    parameterized_assignment* assignment = reference->payload[1].assignment;
    if (assignment == nullptr || assignment->instances == nullptr || assignment->instances->uses == nullptr)
        return false;
    actual_parameter* own = static_cast<actual_parameter*>(reference->payload[2].word);
    actual_parameter* first = assignment->instances->uses->actuals;
    for (; own != nullptr && first != nullptr; own = own->next, first = first->next)
        if (!same_family_parameter(own, first)) return false;
    return own == nullptr && first == nullptr;
}
