// Constraint values prepared for code generation: the codegen phase hands each
// constrained type it queued to this preparation, which queues the values of the type's
// constraints (single values, the bounds of HUGE ranges) for the generated-value
// builder, gives included types and table object sets their generated types, enters the
// fields of table constraints in the table of constrained fields, and makes sure that
// single values have the C representation of the type they constrain (C0018W). It also
// checks that a field referenced by a component relation has the representation of its
// class field (C0580E), and gives the category word that generated names use for a type.
#pragma once

#include <cstdint>

struct type_node;
struct constraint_node;
struct value_node;
struct range_endpoint;
struct gen_type;
struct gen_value;
struct gen_field;
struct slot_list;

// The services of the code-generation phase that the preparation calls. The phase is a
// tier above the checks: the driver installs its services here at start-up
// (install_layer_hooks); with a slot empty the preparation ends the compilation as for a
// service this build does not have.
struct codegen_preparation_hooks_table {
    // The generated type of a type node, built on first use (`name` names it in messages).
    gen_type* (*gen_type_for)(type_node* type, const char* name, bool only_build);
    // Queues a value for the generated-value builder, which stores its generated value
    // in the slot; `label` names it in messages, `owner` is the type it belongs to.
    void (*defer_value)(value_node* value, gen_value** slot, const char* label, type_node* owner, int32_t flag);
};
extern codegen_preparation_hooks_table codegen_preparation_hooks;

// The operand words of a simple table constraint (kind 13) that the table checks fill
// and the preparation reads: operand 2 the table type (the object set the constraint
// uses), operand 3 the class field (component_record) that the ObjectClassFieldType
// names.
enum : int {
    TABLE_TYPE_OPERAND = 1,
    TABLE_CLASS_FIELD_OPERAND = 2,
};

// Set while the values of one type are queued: the generated-value builder keeps the
// values of an extensible type for E-XER under PER (no code file, -per or -uper, -exer,
// the type EXTENSIBLE).
extern bool codegen_extensible_values;

// The table of constrained fields of the codegen phase: the generated fields of the
// class fields that simple table constraints refer to, in the order met.
struct constrained_field_cell {
    constrained_field_cell* next;
    gen_field* field;
};
extern constrained_field_cell* constrained_fields;

// Set by a program whose code names enumerators rather than their C values (the Java
// compiler sets it at start-up): the constraint list of an ENUMERATED type is kept whole
// even when one of its values has another C representation.
extern bool keep_enumerated_constraints;

// Prepares the constraint values of a queued constrained type (`owner` is the type that
// owns the constraint, `name` the type's name for messages): a constraint list holding a
// single value of another C representation is copied for INTEGER, SEQUENCE OF, SET OF,
// character-string, time and REAL types, kept as it is for ENUMERATED types under
// keep_enumerated_constraints, and dropped (with C0018W under -controlfile) for others;
// then every element is prepared.
void prepare_type_constraints(type_node* type, type_node* owner, const char* name);

// Prepares one constraint element of the type (`in_size` inside a SIZE constraint).
void prepare_constraint_values(type_node* type, constraint_node* element, bool in_size);

// True when a single value or range bound inside the element has a type whose C
// representation differs from the type's.
bool single_values_differ_in_representation(type_node* type, type_node* owner, constraint_node* element);

// True when the two types are held differently in C: their representation directives,
// C sizes, contained types, components or elements differ (`top` for the types
// themselves, where POINTER and aliases do not count).
bool representation_differs(type_node* a, type_node* b, bool top);

// A copy of an element list whose single values are copies owned by the type (value
// chains copied record by record); the operands of set operations are copied too.
constraint_node* copy_constraint_list_values(type_node* type, type_node* owner, constraint_node* list);

// Queues a range bound's value for the generated-value builder ("SValueRange bound"),
// unless the bound is MIN or MAX.
void defer_range_bound(type_node* type, range_endpoint* endpoint, gen_value** slot);

// The category word of a type: "integer", "seqOf", a reference's name ... ("badType"
// for no type, "unknown" for a form without one).
const char* type_category_word(type_node* type);

// C0580E when the generated field of a component relation is held differently from
// the class field it refers to; a field of a shared class-field representation takes
// the class field's sizes.
void check_relation_field_representation(gen_field* record);
// The check above for every field of the list (the codegen model's component-relation
// fields).
void check_relation_fields(slot_list* records);

// Forgets the table of constrained fields; run by alphabet_reset.
void codegen_constraint_values_reset();
