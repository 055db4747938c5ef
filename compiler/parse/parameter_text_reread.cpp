// Re-reading saved text of parameterized definitions under the construct recovery point.
#include "compiler/parse/parameter_text_reread.h"

#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/recovery.h"
#include "compiler/directives/definition_paths.h"
#include "compiler/lex/input_stack.h"
#include "compiler/parse/parameter_substitution.h"

namespace {

// Makes a copy of the definition path saved with a position current for the life of
// the scope (the parse pushes and pops on it), then puts the previous path back. A
// position saved without a path leaves the current one as it is.
class saved_path_scope {
public:
    explicit saved_path_scope(const source_position* position) : previous_(current_path) {
        const def_path* saved = position != nullptr ? static_cast<const def_path*>(position->definition_path) : nullptr;
        if (saved == nullptr) return;
        reading_ = path_copy(saved);
        current_path = reading_;
    }
    ~saved_path_scope() {
        if (reading_ == nullptr) return;
        current_path = previous_;
        path_free(reading_);
    }
    saved_path_scope(const saved_path_scope&) = delete;
    saved_path_scope& operator=(const saved_path_scope&) = delete;

private:
    def_path* previous_;
    def_path* reading_ = nullptr;
};

} // namespace

bool reread_parameter_text(const source_position* position, const std::function<void()>& parse) {
    int depth = input_depth();
    saved_path_scope path(position);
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
