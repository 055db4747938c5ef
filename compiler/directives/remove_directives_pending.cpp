// PENDING: the Remove directive checks replace this file. A specification with Remove
// directives stops the compilation here with C1330S, naming the missing checks, instead of going on
// as if every removal were sound.
#include "compiler/directives/remove_directives.h"

#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"

void remove_directive_checks(module_list_cell*) {
    report_error(ERROR_FATAL, PRINT_NO_LOCATION | PRINT_NO_COLUMN, 0, msg::C1330S, "Remove directive checks");
}
