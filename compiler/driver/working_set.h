// The working set: which modules are ROOT modules and which definitions the later phases
// see, gathered into the combined module.
#pragma once

struct module_list_cell;
struct module_record;

// Marks the ROOT modules (every parsed module with `all_modules`, else those of the ROOT
// list) and gathers the working set into `combined`.
void mark_root_modules(module_list_cell* modules, bool all_modules, module_record* combined);

// -splitForSharing: marks the dependencies of the modules, and checks the split headers.
void mark_module_dependencies();
void check_split_headers();

struct type_node;

// Copies the current working-set flag into a parameterized instance (the instance word
// of a form-29 node); the directive phase's walk stamps every instance it meets.
void stamp_working_set_flag(type_node* instance);
