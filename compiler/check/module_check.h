// The per-module check: reference resolution of every type assignment, and the check of
// every assignment of a module in source order, where circular definitions of types and
// values are reported.
#pragma once

struct type_node;
struct value_node;
struct module_record;
struct module_assignment;

// Resolves the references, selections and field types of every type assignment of the
// list (generated ones left out) and gives each assignment node its resolved type and
// attribute record.
void resolve_module_references(module_assignment* assignments);

// Checks every assignment of the module in source order: the built-in REAL structure
// first, the type assignments and the types of the value assignments
// (check_assignments, with the second runs the checks asked for), then the values
// (check_all_values); the temporary scope is released and every node left idle.
void check_module(module_record* module);

// The three sweeps over a list: type assignments (check_type_assignment) and
// information objects (check_object); the types of the other value assignments
// (check_value_assignment); then the marks of the checks cleared.
void check_assignments(module_assignment* list);

// The check of one type assignment (its reference node): "A0256W" when it names only an
// undefined reference, "A0003E" when the check fails while the node is still being
// checked, "A0338E" for a class reference whose name is no objectclassreference.
void check_type_assignment(type_node* type);

// The types of one value assignment: declared type ("A0004E"), the defining value's type
// ("A0005E"), ENUMERATED compatibility ("A1006E", "A1007W") and assignment
// compatibility; a value that passes waits for check_all_values. "A0071S" without a name.
void check_value_assignment(value_node* value);

// The check of an information object of a value assignment (the object context cleared
// meanwhile).
void check_object(value_node* object);

// The checks of every value assignment whose types passed (the value against its type,
// "A0222W" and "A0081W" for a name that is also a named number or enumeration), once
// every type was checked.
void check_all_values(module_record* combined);

// The circular-reference rerun: the type assignments whose resolution was deferred
// (their node has no resolved type yet) are resolved and checked again.
void recheck_deferred_types(module_assignment* list);

// Appends the assignments that the checks created meanwhile (their temporary scope) to
// the list.
void append_pending_assignments(module_assignment** list);
