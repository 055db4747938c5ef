// PENDING: parameter substitution (type_is_parameter_free). No parameterized assignment can
// be read in this build, so no type can hold a parameterized reference or a
// DummyReference: every type is free of parameters.
#include "compiler/parse/parameter_substitution.h"

bool type_is_parameter_free(type_node*, bool) {
    return true;
}
