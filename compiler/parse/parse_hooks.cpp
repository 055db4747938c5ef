// Installation of the parsers' services into the hook tables of the tiers below them.
#include "compiler/parse/parse_hooks.h"

#include "compiler/ast/tree_walkers.h"
#include "compiler/basic/message_hooks.h"
#include "compiler/lex/input_stack.h"
#include "compiler/parse/dummy_scopes.h"
#include "compiler/parse/imports_exports.h"
#include "compiler/parse/macro_notation.h"
#include "compiler/parse/parameterized_assignments.h"
#include "compiler/parse/token_recovery.h"
#include "compiler/parse/value_parser.h"

void install_parse_hooks() {
    message_hooks.recover_from_syntax_error = recover_from_syntax_error;
    message_hooks.skip_tokens_past_end = skip_tokens_past_end;

    reread_scope_hooks.bind_module_names = bind_module_names;
    reread_scope_hooks.current_scope_mark = current_scope_mark;
    reread_scope_hooks.rebind_dummy_parameters = rebind_dummy_parameters;
    reread_scope_hooks.end_dummy_scope = end_dummy_scope;

    walk_hooks.macro_instance_type_slot = macro_instance_type_slot;
    walk_hooks.parameterized_reference_name = parameterized_reference_name;
    walk_hooks.dummy_parameter_name = dummy_parameter_name;
    walk_hooks.value_reference_object_slot = value_reference_object_slot;
}
