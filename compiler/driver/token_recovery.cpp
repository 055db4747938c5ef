// PENDING: lexer (token reading, lookahead, token codes). Skipping tokens needs the
// lexer, which this build does not have yet: each of these stops the compilation
// with an internal error rather than pretend that it skipped.
#include "compiler/driver/token_recovery.h"

#include "compiler/driver/pending_service.h"

void skip_token_and_directives() {
    fail_pending_service("skipping a token after a syntax error");
}
void skip_to_module_end() {
    fail_pending_service("skipping to the end of the module after a syntax error");
}
void skip_to_next_assignment() {
    fail_pending_service("skipping to the next assignment after a syntax error");
}
void skip_rest_of_directive() {
    fail_pending_service("skipping the rest of a directive after a syntax error");
}
void skip_tokens_past_end() {
    fail_pending_service("skipping to the end of the module");
}
bool can_begin_type(int) {
    fail_pending_service("the token classes of types");
}
