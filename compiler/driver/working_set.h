// The working set: which modules are ROOT modules and which definitions the later phases
// see, gathered into the combined module. A node's working-set mark is its visit byte.
#pragma once

#include <cstdint>

struct module_list_cell;
struct module_record;
struct module_assignment;

// Marks the ROOT modules (every parsed module with `all_modules`, else those of the ROOT
// list, else the combined module) and everything they use, gathers the working set into
// `combined`'s assignment list (with the predefined types that are used), reports ROOT
// modules without assignments ("C0263E", or "C0263W" under -ignoreIncompleteItems) and,
// under -designerWarnings without -root, items left out ("C0943I"). The marks are
// cleared at the end by a walk that reports each reference without definition met
// ("A0052E").
void mark_root_modules(module_list_cell* modules, bool all_modules, module_record* combined);

// Walks every type and value assignment of the list, storing `mark` into what it reaches.
void mark_assignments(module_assignment* list, int8_t mark);
// Walks the type assignments of the list with mark 1.
void mark_reachable(module_assignment* list);
// Walks the value assignments of the list with mark 1.
void mark_value_assignments(module_assignment* list);
// Walks one type assignment with the current mark, its name as the item of messages;
// true when it was walked.
bool mark_type_assignment(module_assignment* cell, bool check_directive);

// -splitForSharing. Walks each type and value assignment of the list and records, for
// every type met that another module defines, that module as a dependency of the module
// that holds the assignment (its split_dependencies, without repeats).
void mark_split_dependencies(module_assignment* list);
// Follows the split dependencies from the module; when they lead back to it, the module
// whose dependency closes the cycle, else none.
module_record* find_import_cycle(module_record* module);
// Looks for an import cycle among the parsed modules: the first one found clears
// -splitForSharing and is reported ("C0593W", naming the two modules). Then fixes each
// module's header name and cuts each module's import list down to the groups from the
// modules it depends on.
void split_header_check();

struct type_node;

// Copies the current working-set flag into a parameterized instance (the instance word
// of a form-29 node); the directive phase's walk stamps every instance it meets.
void stamp_working_set_flag(type_node* instance);
