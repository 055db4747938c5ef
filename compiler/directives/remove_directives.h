// The Remove directive: the checks that nothing that stays depends on what a Remove
// directive takes away, run by the applying-directives phase over the modules.
#pragma once

struct module_list_cell;

// The Remove checks of every module (marks removed components optional, reports the
// references to removed items, writes the suggested Remove directives).
void remove_directive_checks(module_list_cell* modules);
