// The Remove directive: the checks that nothing that stays depends on what a Remove
// directive takes away, run by the applying-directives phase over the modules. Removed
// components become OPTIONAL with a minimal copy of their type; every reference to a
// removed item from an item that stays is reported with the absolute references
// involved; the Remove directives that would repair the errors are collected and, under
// -gendirectives or -keepnames, written to the Remove suggestion file.
#pragma once

#include <cstdint>

struct module_list_cell;
struct type_node;
struct component_record;
struct constraint_node;
struct value_node;
struct directive_node;
struct name_atom;

// Bits of type_node::flags2 that the Remove checks set.
enum : uint32_t {
    TYPE_FLAG2_REMOVAL_COPY = 1u << 24,         // the minimal copy that stands for a removed component's type
    TYPE_FLAG2_REMOVED_COMPONENTS = 1u << 25,   // a SEQUENCE, SET or CHOICE some of whose components were removed
};

// The services the Remove suggestion file needs from the driver: the compilation's time
// stamp and the compiler's version text. Filled by install_layer_hooks; with a slot
// empty the text is left empty.
struct remove_file_hooks_table {
    const char* (*time_stamp)();
    const char* (*version_text)();
};
extern remove_file_hooks_table remove_file_hooks;

// The Remove checks of every module: marks removed components optional, reports the
// references to removed items, and writes the suggested Remove directives at the end.
// Runs with the directive phase's flag raised; the current path is its own meanwhile.
void remove_directive_checks(module_list_cell* modules);

// Reports a Remove error against the item being checked (at the current path). Without
// `removed_item` it is a placement error (C0520E, C0521E, C0527E, C0533E, C1009E) naming
// the item; with it a reference error naming the item that must go and the removed item,
// whose repairing Remove directive is collected (under -gendirectives or -keepnames).
// Nothing is reported while reference errors are suppressed; before the error that would
// end the run, the suggestions are written.
void report_remove_error(const char* message, const char* removed_item);

// True when a Remove directive aims at `module.name`; when it does and `message` is
// given, reports it (a reference error) against the item being checked.
bool check_reference_removed(name_atom* module, name_atom* name, const char* message);

// The referenced assignments behind a type (through references, tags, encoding prefixes
// and constraint wrappers) go to check_reference_removed with `message`; a
// parameterized reference is checked with check_parameterized_reference.
void check_type_removed(type_node* type, const char* message);

// The parameterized assignment of an instance (with C0522E, when `with_self`) and every
// actual parameter that is a type.
void check_parameterized_reference(type_node* instance, bool with_self);

// The references that a constraint's elements make.
void check_constraint_references(constraint_node* elements);

// The references that a value's contents make (`in_default`: the DEFAULT of a component).
void check_value_references(value_node* value, bool in_default);

// Replaces the type in the slot by a minimal copy of its resolved type, marked as a
// removal copy; with `component` given, the Remove directive aimed at the current path is
// applied to the copy. False (with C0533E) when the type does not resolve.
bool make_removal_copy(type_node** slot, component_record* component);

// Writes the collected suggestions to the Remove suggestion file (C0525I), consuming
// them; without suggestions reports C0526I.
void write_remove_suggestions();

// Clears the applied state of every directive in a subtree of the directive tree.
void clear_applied_marks(directive_node* node);

// Clears the Remove checks' state; part of directives_reset.
void remove_directives_reset();
