// The members of SET, SEQUENCE and information-object-class classes: where the components
// are kept (the run-time's component array, or with -toed public fields named by each
// component's identifier), the DEFAULT values, and per component its get, set, has,
// delete and DEFAULT methods and the nested class of its type.
#pragma once

#include <cstdio>

struct gen_type;
struct gen_field;

// Without -toed: the fields of the components that a USERFIELD directive keeps out of
// the component array.
void java_write_userfield_primitives(FILE* file, const gen_type* type);
// With -toed: one public field per component.
void java_write_public_fields(FILE* file, const gen_type* type);
// The storage set-up (initComponents, the instance initializer, createInstance or the
// unique field index) and the DEFAULT values.
void java_write_component_setup(FILE* file, const gen_type* type);
// The methods of each component and the nested classes of inner component types.
void java_write_component_accessors(FILE* file, const gen_type* type);
// The DEFAULT methods and the presence methods of one component.
void java_write_default_accessors(FILE* file, const gen_field* component);
void java_write_presence_accessors(FILE* file, const gen_field* component, int index);

// Whether a component is kept out of the component array by a USERFIELD directive, and
// whether its type is deferred (decoded on request).
bool java_userfield_component(const gen_field* component);
bool java_deferred_component(const gen_field* component);
// The component's Java identifier as the naming pass fixed it (its field name under -toed).
const char* java_component_identifier(const gen_field* component);
