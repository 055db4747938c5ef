// Reading saved text of parameterized definitions again (actual parameter lists saved
// before their assignment was defined, values and value sets whose type depended on
// dummies) under the construct recovery point: a syntax error in the re-read abandons
// only the re-read, the inputs opened for it are ended, and the caller goes on.
#pragma once

#include <functional>

struct source_position;
struct value_node;

// The saved position of a deferred value (payload 1 of a value whose text was kept).
source_position* saved_text_of(const value_node* value);

// Resumes lexing at the position, runs `parse` and ends the re-read input. False when a
// syntax error abandoned the parse (the lexer is then back where it was).
bool reread_parameter_text(const source_position* position, const std::function<void()>& parse);
