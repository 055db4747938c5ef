// Gathering encoding instructions per module: the walk that attaches the instructions of
// a module's XER section, of references and of encoding prefixes to the types they
// apply to, as instruction sets on encoding-prefixed nodes.
#pragma once

struct module_record;
struct type_node;
struct instruction_set;
struct namespace_spec;
struct value_node;

// Gathers and checks the encoding instructions of one module (run again for every module
// after parameter substitution when instructions were read).
void gather_module_instructions(module_record* module);

// The walk for a type met after the gathering phase (by the value checker and the
// checks of pass 2): path {its module, its name}, its module's XER section, as in the
// gathering phase, as the definition of a typereference. The slot may receive an
// encoding-prefixed node in front of the type.
void apply_instructions_on_demand(type_node** slot);

// The final set in force for a type: the set of its first encoding-prefixed wrapper, or
// of the type that a reference, a class field type or a parameterized reference (its
// instance) stands for; none when there is none.
instruction_set* final_instruction_set(type_node* type);

// Makes the set the final set of the type in the slot: on its encoding-prefixed node, or
// on a new one put in the slot in front of it.
void attach_final_set(type_node** slot, instruction_set* set);

// The control namespace of the compilation (none before the gathering phase).
namespace_spec* compilation_control_namespace();

// The ASN.1 namespace name "urn:oid:2.1.5.2.0.1" as a value (none before gathering).
value_node* asn1_namespace_value();

// Forgets the run-wide state of the gathering phase; run at the start of every
// compilation.
void instruction_gathering_reset();
