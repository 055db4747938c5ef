// The per-module check: reference resolution of every type assignment, and the check of
// every assignment of a module in source order, where circular definitions of types and
// values are reported.
#pragma once

struct type_node;
struct value_node;
struct module_record;
struct module_assignment;

// Resolves the references, selections and field types of every type assignment of the
// list and gives each assignment node its resolved type and attribute record.
void resolve_module_references(module_assignment* assignments);

// Checks every assignment of the module in source order.
void check_module(module_record* module);

// The check of one type assignment: its type checked as a whole assignment ("A0003E"
// when it stays being checked).
void check_type_assignment(type_node* type);

// The check of one value assignment: declared type, defining value's type, their
// compatibility, then the value itself.
void check_value_assignment(value_node* value);

// The check of an information object of a value assignment.
void check_object(value_node* object);

// The checks of every value of the working set that waited for the type checks.
void check_all_values(module_record* combined);
