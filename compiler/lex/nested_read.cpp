// The nested read of the current token's position with reporting off. The lexer state is
// suspended on the input stack first, so that going back does not depend on whether
// restore_position suspends an input itself (it does not in the phases that re-read
// text in place, where end_input closes the file it opened instead).
#include "compiler/lex/nested_read.h"

#include "compiler/basic/heap.h"
#include "compiler/lex/input_stack.h"
#include "compiler/lex/lexer.h"

nested_read::nested_read(bool active) : active_(active) {
    if (!active_) return;
    saved_reporting_ = lexer_mode.reporting;
    lexer_mode.reporting = false;
    try {
        source_position* position = save_position();
        push_input(nullptr);
        restore_position(position);
        if (position->definition_path != nullptr && reread_scope_hooks.free_definition_path != nullptr)
            reread_scope_hooks.free_definition_path(position->definition_path);
        freemem(position);
    } catch (...) {
        lexer_mode.reporting = saved_reporting_;
        throw;
    }
}

nested_read::~nested_read() {
    if (!active_) return;
    try {
        finish();
    } catch (...) {
        // Only a fatal exit can come from here, and one is already leaving.
    }
}

void nested_read::finish() {
    if (!active_) return;
    active_ = false;
    lexer_mode.reporting = saved_reporting_;
    end_input(); // the level of restore_position, or the file it opened
    pop_input(); // the state suspended here
}
