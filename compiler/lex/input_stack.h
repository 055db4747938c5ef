// The input stack and saved source positions.
//
// The compiler reads ASN.1 text forwards but often comes back: a value whose type is not
// known yet is skipped and parsed later, parameterized definitions are re-read when they
// are instantiated, later phases re-read module text, and the VYR INCLUDES directive
// reads another file in the middle of a module. A re-read is always bracketed:
// save_position (or defer_value) when the text is first met; later restore_position,
// the parse, end_input. Each restore outside pass2 and printasn, and each INCLUDES read,
// suspends the current input on the stack (push_input) until it ends (pop_input).
#pragma once

#include <cstdint>

// The module that holds the current line (current_module) and the other mappings of
// global lines are declared with the source-line services.
#include "compiler/lex/source_lines.h"

// The record of a saved position, which syntax-tree records hold too.
#include "compiler/ast/source_position.h"

struct module_record;

// The parameterization state that positions carry: the dummy-parameter list in force
// (a dummy_parameter list of parameterized_assignments.h) and the binding that its scope
// is closed down to, set by the parser of parameterized assignments and by re-reads.
extern void* current_dummy_list;
extern void* current_dummy_mark;

// A new position for the current token (for a cstring that continued over lines, the
// position of its opening quote); when the outline is built, a name bound to a type or
// a value there gets its reference item, since the text may be skipped. An input whose offset cannot be had (ftell fails, as
// on a pipe) cannot be re-read: that is the fatal A0273S.
source_position* save_position();

// Resumes lexing at a position: outside pass2 and printasn the current input is
// suspended first (push_input with the position's module); the input file is opened
// again when it is not the current one (and always in pass2 and printasn; C0104S when
// it cannot be), the line is read from its start and the token at the column is read.
// The position's dummy-parameter list becomes current and its dummies are bound in a
// scope of their own (saved text of a parameterized assignment sees its dummies). The
// caller parses and then calls end_input.
void restore_position(const source_position* position);

// Ends a re-read: unbinds the re-read's dummy-parameter scope, closes an input file
// opened for it and resumes the suspended input, whose dummies are bound again where the
// re-read unbound them (in pass2 and printasn: closes the file and leaves no current
// line).
void end_input();

// Most inputs that may be suspended at once; one more is the fatal C0103S.
constexpr int INPUT_DEPTH_LIMIT = 7;

// Suspends the whole lexer state and makes an empty input current (line 1, no line,
// token code 0, no directive, comment collection cleared); the current file stays open
// and current. With a module that is not the module being parsed, the names bound for
// the module being parsed are unbound, the module's own names bound, and it becomes the
// module being parsed.
void push_input(module_record* module);

// Resumes the most recently suspended input: every saved field, the module and its
// names, and the file's offset (a failed seek is the fatal A0273S).
void pop_input();

// Number of suspended inputs.
int input_depth();

// True while the innermost suspended input was suspended for something other than a
// restore_position (an INCLUDES read).
bool input_stack_in_include();

// Drops every suspended input (their memory belongs to the pooled heap); part of
// lexer_reset.
void input_stack_reset();

struct name_binding;
struct dummy_parameter;

// What the input stack asks of the parsers when it re-reads saved text: the names of the
// text's module bound again, and the dummy parameters of the parameterized definition
// the text belongs to bound in a scope of their own. The parsers own those scopes and
// install these functions at start-up (install_layer_hooks); with a slot empty the names
// stay bound as they are.
struct reread_scope_hooks_table {
    void (*bind_module_names)(module_record* module);
    name_binding* (*current_scope_mark)();
    void (*rebind_dummy_parameters)(dummy_parameter* dummies);
    void (*end_dummy_scope)(name_binding* mark);
    // A copy of the current definition path for a saved position, and its release.
    void* (*copy_definition_path)();
    void (*free_definition_path)(void* path);
};
extern reread_scope_hooks_table reread_scope_hooks;
