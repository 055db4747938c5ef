// The table of neighbouring services that the type checks call, holding the real ones.
#include "compiler/check/type_check_services.h"

#include "compiler/check/codegen_constraint_values.h"
#include "compiler/check/component_constraints.h"
#include "compiler/check/constraint_element_checks.h"
#include "compiler/check/effective_constraints.h"
#include "compiler/check/information_object_fields.h"
#include "compiler/check/range_lists.h"
#include "compiler/check/representation_directives.h"
#include "compiler/check/tree_lookups.h"
#include "compiler/check/type_compatibility.h"
#include "compiler/check/type_targets.h"
#include "compiler/check/value_check.h"

type_check_services_table type_check_services = {
    apply_representation_defaults,
    derive_constrained_info,
    check_value,
    copy_component,
    class_field_lookup,
    object_field_path_lookup,
    int_ranges_bounds,
    check_value_assignment_types,
    value_needs_retyping,
    copy_value_for_type,
    check_parameter_governor,
    type_category_word,
    object_set_from_objects,
    check_object_set_not_empty,
    check_any_defined_by_identifier,
};
