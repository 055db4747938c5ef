// The control-table and XML-schema phases of jalvern and three small services of its
// Java generators. `printtbl` builds no control table: it runs the table's preparation of
// the model (type numbering, the canonical order of CHOICE alternatives and SET
// components, relative-reference levels), so that the Java writers find what they read.
// `printdtd`, `printxsl` and `printxsd` run the compiler's DTD, style-sheet and XML-schema
// writers with the Java compiler's product name in their headers.
#pragma once

#include <cstdio>

struct module_record;
struct codegen_model;
struct gen_type;
struct constraint_node;

// The phases.
void printtbl(module_record* combined, codegen_model* model);
void printdtd(module_record* combined);
void printxsl(module_record* combined);
void printxsd(module_record* combined);
void printxsd_write(module_record* combined);

// Puts the fields of one SET or CHOICE into the canonical tag order, keeping their Java
// names with them.
void java_order_fields_canonically(gen_type* type);

// Start-up reset of the table preparation's state.
void ctl_reset();

// The name of a generated type in Java code: its own class name, or the name of the type
// whose class it shares; `source` receives the first type of its chain of source types
// that has a name (the type itself when it has one).
const char* java_gen_type_name(const gen_type* type, const gen_type** source);

// What generated code checks of a constraint list: a value range only when both bounds
// are representable (a Java long holds an INTEGER bound); SIZE and FROM elements except
// on REAL types; contained subtypes whose type's constraints are checked (no NoConstrain);
// ALL EXCEPT, EXCEPT and component relations with their pruned inner lists; unions and
// intersections with their surviving members (one single value stands for its list);
// parenthesised sets with their pruned operands; every other element as it is. Elements
// that change are copies: the list given stays as it was. None when nothing is left.
constraint_node* prune_constraint(const gen_type* type, constraint_node* constraint);
// The reduced constraint tree of a top-level type (the same function).
constraint_node* constraint_reduce(const gen_type* type, constraint_node* constraint);

// Writes the format with the product name and the version of jalvern as its arguments.
void print_version_line(FILE* file, const char* format);
