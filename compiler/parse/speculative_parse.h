// Speculative parsing: reading a value that may not be there (the first Setting of an
// OptionalGroup of a defined syntax). Errors during the attempt are neither printed nor
// counted; they only say that the attempt failed, and the lexer is then back at the
// token where it began.
#pragma once

struct type_node;
struct value_node;

// Set while a speculative parse runs (readers that must not fail loudly then give up
// quietly).
extern bool speculative_parse_running;

// Tries to read a value of the type at the current token into `*slot`. True when it
// could be read (the value follows); false when an error was met: the lexer, the
// message counters and the definition path are then as they were, and `*slot` is none.
bool speculative_parse_value(type_node* type, value_node** slot);
