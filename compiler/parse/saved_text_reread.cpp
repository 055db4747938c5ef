// Re-reading saved source text under the construct recovery point, with the inputs that
// the re-read suspended ended on every way out.
#include "compiler/parse/saved_text_reread.h"

#include "compiler/basic/recovery.h"
#include "compiler/lex/input_stack.h"

void end_inputs_above(int depth) {
    while (input_depth() > depth) {
        int before = input_depth();
        end_input();
        // In the phases that re-read text in place, end_input closes the file and keeps
        // the suspended input: resume that one.
        if (input_depth() >= before) pop_input();
    }
}

bool reread_saved_text(const source_position* position, const std::function<void()>& parse) {
    scoped_recovery_flag in_construct(recovery_state.in_construct, true);
    scoped_recovery_flag construct_armed(recovery_state.construct_armed, true);
    bool restored = false;
    int depth = input_depth();
    try {
        restore_position(position);
        restored = true;
        depth = input_depth();
        parse();
        end_inputs_above(depth);
        end_input();
        return true;
    } catch (const construct_jump&) {
        if (restored) {
            end_inputs_above(depth);
            end_input();
        }
        return false;
    } catch (...) {
        if (restored) {
            try {
                end_inputs_above(depth);
                end_input();
            } catch (...) {
                // A failure to go back while another exit is on its way is not reported twice.
            }
        }
        throw;
    }
}
