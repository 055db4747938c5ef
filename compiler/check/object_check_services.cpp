// The table of neighbouring services that the information object and component
// constraint checks call, holding the real ones.
#include "compiler/check/object_check_services.h"

#include "compiler/check/codegen_constraint_values.h"
#include "compiler/check/representation_directives.h"
#include "compiler/check/type_compatibility.h"
#include "compiler/check/type_targets.h"
#include "compiler/check/value_check.h"

object_check_services_table object_check_services = {
    bind_temporary_type_name, type_category_word, apply_representation_defaults,
    check_value,              check_encoded_by,   types_compatible,
};
