// PENDING: input stack and module list: `current_module` walks the module list by the
// current line. No module can be parsed in this build, so there is no module list and
// the answer is none, which is what the walk gives for an empty list.
#include "compiler/lex/input_stack.h"

module_record* current_module() {
    return nullptr;
}
