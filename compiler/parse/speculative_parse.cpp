// Speculative parsing of a value. The attempt reads the value in a nested input: the
// lexer state at the start is suspended on the input stack and the same text is read
// again from the saved position, with the speculative recovery point armed. A failure
// drops the nested input, which puts the lexer back exactly where it began. A success
// also drops it and then reads forward in the suspended input, with reporting off, up to
// the token where the value ended, so that the parse goes on in its own input.
#include "compiler/parse/speculative_parse.h"

#include "compiler/directives/definition_paths.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/recovery.h"
#include "compiler/lex/input_stack.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/token_codes.h"
#include "compiler/parse/saved_text_reread.h"
#include "compiler/parse/token_progress.h"
#include "compiler/parse/value_parser.h"

bool speculative_parse_running = false;

namespace {

// Reads tokens in the current input up to the token at the place (or the end of the
// input), with reporting off: the text was read once already, its messages and
// directive comments taken; comments are still collected.
void read_forward_to(const token_place& place) {
    scoped_recovery_flag reporting(lexer_mode.reporting, false);
    scoped_recovery_flag skipping(lexer_mode.deferred_skip, true);
    while (!place.is_current() && current_token.code != TK_EOF)
        next_token();
}

// Pops the definition-path steps pushed after `last` (none: after the module name).
void pop_path_to(const path_step* last) {
    for (path_step* step = path_last_step(current_path); step != nullptr && step != last;
         step = path_last_step(current_path))
        path_pop(current_path);
}

// Drops the nested input whose re-read runs at `depth`: the inputs a failed parse left
// above it, the re-read itself (or, in the phases that re-read in place, the file it
// opened) and the suspended state, which becomes current again.
void leave_nested_input(int depth) {
    end_inputs_above(depth);
    end_input();
    pop_input();
}

} // namespace

bool speculative_parse_value(type_node* type, value_node** slot) {
    *slot = nullptr;
    message_counters saved_counters = counters;
    const path_step* saved_step = path_last_step(current_path);
    source_position* start = save_position();

    // The nested input: the lexer state suspended, the value's text read again.
    push_input(nullptr);
    int depth = input_depth();
    bool succeeded = false;
    bool restored = false;
    token_place end{};
    try {
        restore_position(start);
        restored = true;
        depth = input_depth();
        scoped_recovery_flag running(speculative_parse_running, true);
        scoped_recovery_flag speculative(recovery_state.speculative_active, true);
        try {
            value_node* value = parse_value(type);
            end_inputs_above(depth);
            end = token_place::current();
            *slot = value;
            succeeded = true;
        } catch (const speculative_jump&) {
            end_inputs_above(depth);
        }
    } catch (...) {
        try {
            if (restored)
                leave_nested_input(depth);
            else
                pop_input();
        } catch (...) {
            // A failure to go back while another exit is on its way is not reported twice.
        }
        freemem(start);
        throw;
    }
    leave_nested_input(depth);

    if (succeeded) {
        read_forward_to(end);
    } else {
        counters = saved_counters;
        pop_path_to(saved_step);
    }
    // Held message lines are those waiting for the banner: they belong to no speculative
    // parse, so they are neither written nor discarded here.
    freemem(start);
    return succeeded;
}
