// The services of the neighbouring checks that the type checks (check_type, the
// component, element and named-number checks, the recursion walks and the tag checks)
// call: the representation defaults, the effective constraint of a constrained type, the
// value check, the copies for COMPONENTS OF, the information object field look-ups, the
// type compatibility of values and the other helpers listed below.
//
// The type checks call them only through this table. It starts out holding the real
// services (each declared by its owner's header); the unit tests of the type checks put
// recording stand-ins in for the duration of a test, so that the dispatch can be tested
// on its own, and put the real ones back afterwards.
#pragma once

#include <cstdint>

struct type_node;
struct type_info;
struct value_node;
struct component_record;
struct field_name_cell;
struct constraint_node;
struct range_cell;
struct num_value;
struct actual_parameter;
struct dummy_parameter;

struct type_check_services_table {
    // The representation defaults of a type checked against its constraints.
    void (*apply_representation_defaults)(type_node* type, const char* name, bool is_component);
    // The effective constraint of a constrained type (none when it yields nothing).
    type_info* (*derive_constrained_info)(type_node* type, const char* name, uint32_t flags);
    // The value check of a value against its type.
    value_node* (*check_value)(value_node** slot, type_node* type, bool quiet, const char* name);
    // The copy of a component for COMPONENTS OF.
    component_record* (*copy_component)(component_record* component);
    // The field of a class that a path names (reported with a class name).
    component_record* (*class_field_lookup)(const field_name_cell* path, component_record* fields,
                                            const char* class_name, bool accept_value_fields);
    // The setting of an object that a path names.
    value_node* (*object_field_path_lookup)(const field_name_cell* path, value_node* object, bool report);
    // The bounds of an INTEGER range list (8: lower side unbounded, 16: upper side).
    uint16_t (*int_ranges_bounds)(range_cell* list, num_value** lowest, num_value** highest);
    // Whether a value written with `value_type` may stand for `target` (may convert it).
    bool (*check_value_assignment_types)(type_node* target, type_node* value_type, const char* value_name,
                                         const char* target_name, value_node** slot);
    // Whether a value written for one type must be copied to stand for another, and the copy.
    bool (*value_needs_retyping)(type_node* target, type_node* value_type, value_node* value, bool nested,
                                 int32_t depth);
    value_node* (*copy_value_for_type)(value_node* value, type_node* type);
    // The check of an actual parameter against its dummy's governor.
    void (*check_parameter_governor)(actual_parameter* actual, dummy_parameter* dummy, const char* type_name,
                                     const char* instance_name);
    // The category word of a type ("integer", "seqOf", a reference's name ...).
    const char* (*type_category_word)(type_node* type);
    // The object set of the values or objects that the objects of a set hold in a field:
    // a union element, or none after its message.
    constraint_node* (*object_set_from_objects)(type_node* object_set, const field_name_cell* path,
                                                const char* name);
    // The check of an object set of a CLASS (its record; "A0372E" when it collects nothing).
    type_info* (*check_object_set)(type_node* set, const char* name);
    // The check of an ANY DEFINED BY identifier's type (links it to the ANY DEFINED BY).
    void (*check_any_defined_by_identifier)(type_node* identifier_type, type_node* any, component_record* component);
};

extern type_check_services_table type_check_services;
