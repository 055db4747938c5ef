// Gathering encoding instructions per module: the walk that attaches the instructions of
// a module's XER section, of references and of encoding prefixes to the types they
// apply to, as instruction sets on encoding-prefixed nodes.
#pragma once

#include <cstdint>
#include <vector>

struct module_record;
struct type_node;
struct instruction_set;
struct namespace_spec;
struct name_atom;
struct value_node;
struct module_record;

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

// One step of the path of a type below its assignment: PATH_STEP_NAME with the
// component's identifier, PATH_STEP_STAR for an element, PATH_STEP_NUMBER with the
// position of an unnamed component.
struct instruction_path_step {
    uint32_t kind;
    name_atom* name;
    int32_t number;
};

// The set of a component that COMPONENTS OF brought into `parent`, collected again in
// that place: a copy of its type's final set, then the targets of the module's XER
// section for the path {module, steps}. None when it equals nothing new (no section).
instruction_set* component_set_in_context(module_record* module, const std::vector<instruction_path_step>& steps,
                                          type_node** slot, type_node* parent, const char* text);
