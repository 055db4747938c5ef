// Ignoring incomplete definitions (-ignoreIncompleteItems): the pass that marks every
// assignment that depends on something undefined and files a Remove directive for it,
// run at the start of the applying-directives phase.
#pragma once

struct module_list_cell;

// Marks the incomplete assignments of the modules and files their Remove directives.
void incomplete_definitions_pass(module_list_cell* modules);
