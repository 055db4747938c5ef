// Definition paths: the module name and the steps (assignment, component, element,
// named number) that lead to the item being parsed or walked. The parsers push a step
// when they enter an item and pop it when they leave; directives find their targets by
// comparing the current path with their absolute references.
#pragma once

#include <cstdint>

struct name_atom;
struct def_path; // {first item (the module name), first step}

// The path of the item being parsed or walked; one for the whole compilation.
extern def_path* current_path;

// Step kinds.
enum : uint32_t {
    PATH_STEP_NAME = 0,
    PATH_STEP_NUMBER = 1,
    PATH_STEP_NAMED_POSITION = 2, // a component name that also carries its position
    PATH_STEP_STAR = 3,           // the element of a SET OF or SEQUENCE OF, or a contained type
    PATH_STEP_NONE = 4,           // a placeholder that contributes nothing
};

// Appends a step; at level 1 sets the module name when it is still empty.
void path_push(def_path* path, uint32_t kind, uint32_t level, name_atom* name, int32_t number);

// Removes the last step; with no step, clears the module name.
void path_pop(def_path* path);

// A new heap text of the path in the given mode (0-4: with or without the module name,
// "." or "-" between steps, stopping at a removable step or after the first step);
// "unknown" (none in mode 3) for a path without a module name and a step.
char* path_to_text(def_path* path, int mode);
