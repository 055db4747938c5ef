// Re-reading saved text of parameterized definitions under the construct recovery point.
#include "compiler/parse/parameter_text_reread.h"

#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/recovery.h"
#include "compiler/lex/input_stack.h"
#include "compiler/parse/parameter_substitution.h"

bool reread_parameter_text(const source_position* position, const std::function<void()>& parse) {
    int depth = input_depth();
    try {
        scoped_recovery_flag in_construct(recovery_state.in_construct, true);
        scoped_recovery_flag armed(recovery_state.construct_armed, true);
        restore_position(position);
        parse();
        end_input();
        return true;
    } catch (const construct_jump&) {
        while (input_depth() > depth)
            end_input();
        return false;
    }
}

source_position* saved_text_of(const value_node* value) {
    return static_cast<source_position*>(value->payload[0].word);
}

bool is_saved_value(const value_node* value) {
    return value != nullptr && (value->flags & VALUE_FLAG_DEFERRED) != 0 &&
           (value->flags & VALUE_FLAG_IN_OBJECT) == 0 && value->payload[0].position != nullptr;
}

bool saved_value_readable(type_node* type) {
    return type_is_parameter_free(type, true) && resolve_type(type) != nullptr;
}
