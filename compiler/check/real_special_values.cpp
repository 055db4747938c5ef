// Whether a REAL type admits the special values PLUS-INFINITY, MINUS-INFINITY and
// NOT-A-NUMBER: the representation of a REAL needs room for them only when one of them
// can occur.
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/real_value.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"
#include "compiler/check/string_values.h"
#include "compiler/check/value_constraints.h"

namespace {

// A REAL value of the special form, governed by the predefined REAL type.
value_node* special_value(int32_t form) {
    value_node* value = new_value(predefined_real, nullptr);
    value->payload[0].real = new_real_value(form, nullptr, nullptr);
    return value;
}

} // namespace

bool real_type_allows_special(type_info* info) {
    if (info == nullptr) return true;
    if (info->user_constraints != nullptr) return true;
    if (info->constraints == nullptr) return true;
    // A REAL type that carries the record's constraints, to evaluate the values under.
    type_node* real = new_type(FORM_REAL);
    *real = *predefined_real;
    real->info = info;
    for (int32_t form : {REAL_PLUS_INFINITY, REAL_MINUS_INFINITY, REAL_NOT_A_NUMBER}) {
        if (value_satisfies_constraints(special_value(form), real, "(internal)")) return true;
    }
    return false;
}
