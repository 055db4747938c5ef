// The input stack's view of where the compiler is reading: which module holds the
// current line.
#pragma once

struct module_record;

// The module record that holds the current line; none while no module has been read.
module_record* current_module();
