// Installation of the directive readers into the lexer's hook table.
#include "compiler/directives/directive_hooks.h"

#include "compiler/directives/definition_paths.h"
#include "compiler/directives/directive_parser.h"
#include "compiler/lex/input_stack.h"
#include "compiler/lex/lexer.h"

namespace {

// A copy of the current definition path for a saved position; none while no module
// name or step is kept.
void* copy_current_path() {
    if (current_path == nullptr || (current_path->module == nullptr && current_path->first == nullptr))
        return nullptr;
    return path_copy(current_path);
}

// Frees a path copied for a saved position.
void free_saved_path(void* path) {
    path_free(static_cast<def_path*>(path));
}

} // namespace

void install_directive_hooks() {
    reread_scope_hooks.copy_definition_path = copy_current_path;
    reread_scope_hooks.free_definition_path = free_saved_path;
    directive_reader_hooks.read_standard = parse_standard_directive;
    directive_reader_hooks.read_vendor = parse_vendor_directive;
}
