// What the checks of table and component relation constraints leave in the elements for
// the later checks of values and open types: the object set that a table constraint
// stands for (its table type), the class field that the constrained ObjectClassFieldType
// names, and, for each AtNotation of a component relation constraint, the component it
// references. The checks themselves (check_table_constraint, check_component_relation,
// type_for_value) are declared with the constraint element checks.
#pragma once

#include <cstdint>

struct at_notation;
struct component_record;
struct constraint_node;
struct field_name_cell;
struct type_node;

// Bits of constraint_node::flags that the checks set on a component relation element.
enum : uint32_t {
    CONSTRAINT_FLAG_RELATION_UNCHECKED = 0x10, // its values are not checked at run time (C0589W, C0586W)
    CONSTRAINT_FLAG_RELATION_WARNED = 0x20,    // C0589W was given for it
};

// Bits of type_node::flags2 of the Assignment-field-Table references.
enum : uint32_t {
    TYPE_FLAG2_TABLE_FROM_DEFINED_SET = 0x200000, // stands for a defined object set
    TYPE_FLAG2_GENERATED_TABLE = 0x80000,        // made by a table constraint check
};

// Bits of type_info::attributes of a generated table type.
constexpr uint32_t TYPE_ATTR_GENERATED_TABLE = 0x20 | 0x40;

// Bit of component_record::flags: the component is referenced by an AtNotation.
constexpr uint32_t COMPONENT_RELATION_REFERENCED = 0x100000;

// The object set of a checked table constraint (kind 13): a reference to a defined object
// set or a generated Assignment-field-Table reference; none before the check.
type_node* table_type_of(const constraint_node* table);

// The class field that the ObjectClassFieldType constrained by the table names, and that
// ObjectClassFieldType itself (form 27), once the table is checked; none before.
component_record* table_class_field(const constraint_node* table);
type_node* table_field_type(const constraint_node* table);

// The field path of that ObjectClassFieldType, or none.
const field_name_cell* field_path_of_table(const constraint_node* table);

// What the check of a component relation constraint found for one of its AtNotations.
struct at_notation_target {
    component_record* component; // the referenced component
    type_node* field_type;       // its ObjectClassFieldType (form 27), or none
    type_node* outer_type;       // the SET, SEQUENCE or CHOICE the path starts in
};

// The target found for the AtNotation, or none when it was not resolved.
const at_notation_target* at_notation_target_of(const at_notation* notation);

// Clears the run-wide state of the table and relation checks (the AtNotation targets,
// the TypeForValue wrappers and their counter); run at the start of every compilation.
void table_constraints_reset();
