// Gathering encoding instructions per module: the walk that attaches the instructions of
// a module's XER section to the types they target.
#pragma once

struct module_record;

// Gathers and checks the encoding instructions of one module (run again for every module
// after parameter substitution when instructions were read).
void gather_module_instructions(module_record* module);
