// Error recovery by skipping tokens: after a syntax error the parse resumes at the
// next token, the next assignment or the end of the module; inside a directive
// comment, after its end.
#pragma once

// Reads the next token; outside a directive comment an "end of directives" is read
// past, and any "start of directives" is read past too.
void skip_token_and_directives();

// Skips to the end of the module (past END unless the file ends there), then leaves
// through the next-assignment recovery point when it is armed.
void skip_to_module_end();

// Skips to the first token that can start an assignment, then leaves through the
// next-assignment recovery point when it is armed.
void skip_to_next_assignment();

// Reads tokens in the lexer's directive-skipping mode up to "end of directives" or the
// end of the file, then restores the lexer's mode.
void skip_rest_of_directive();

// Reads tokens up to END or the end of the file; past END one token more.
void skip_tokens_past_end();

// True when `token` can begin a type: '{', '[', typereference, BOOLEAN, INTEGER, BIT,
// OCTET, NULL, SEQUENCE, SET, CHOICE, ANY, EXTERNAL, OBJECT, ENUMERATED, REAL and
// RELATIVE-OID.
bool can_begin_type(int token);
