// The services of neighbouring checks that the information object, table, relation,
// WITH COMPONENTS and contents constraint checks call: the temporary scope of the types
// they make, category words, representation defaults, value checks, the encoding rule of
// ENCODED BY and the type compatibility of value sets.
//
// These checks call them only through this table. It starts out holding the real
// services (each declared by its owner's header); unit tests put stand-ins in for the
// duration of a test and put the real ones back afterwards.
#pragma once

#include <cstdint>

struct constraint_node;
struct encoding_oid;
struct type_node;
struct value_node;

struct object_check_services_table {
    // Registers a type the checks made as a new type assignment (its own name bound).
    void (*bind_temporary_type_name)(type_node* type, bool mark);
    // The category word of a type ("integer", "seqOf", a reference's name ...).
    const char* (*type_category_word)(type_node* type);
    // The representation defaults of a type checked against its constraints.
    void (*apply_representation_defaults)(type_node* type, const char* name, bool is_component);
    // The value check of a value against its type.
    value_node* (*check_value)(value_node** slot, type_node* type, bool quiet, const char* name);
    // The encoding rule that the ENCODED BY value of a contents constraint names.
    encoding_oid* (*check_encoded_by)(constraint_node* element, const char* name, bool report);
    // Whether the two types are compatible.
    bool (*types_compatible)(type_node* a, type_node* b, bool structural);
};

extern object_check_services_table object_check_services;
