// Error recovery by skipping tokens: after a syntax error the parse resumes at the
// next token, the next assignment or the end of the module; inside a directive
// comment, after its end.
#pragma once

// Reads the next token; outside a directive comment an "end of directives" is read
// past, and any "start of directives" is read past too.
void skip_token_and_directives();

// Skips to the end of the module: closes an open MACRO definition scope, reads tokens up
// to END or the end of the file and, at END, one token more unless the file ends there.
// Under -zdebug "C0246I: Skipping to line %d." follows. Then leaves through the
// next-assignment recovery point when it is armed.
void skip_to_module_end();

// Skips to the first token that looks like the start of an assignment (or to END,
// ENCODING-CONTROL or the end of the file), tested with up to three tokens of
// lookahead row by row of the table in token_recovery.cpp. Then marks that a recovery
// happened, ends an open dummy-parameter scope, clears the lexer's directive-skipping
// mode, reports C0246I under -zdebug and leaves through the next-assignment recovery
// point when it is armed.
void skip_to_next_assignment();

// Skips to the end of the clause being read (IMPORTS): past its ";", or to the first
// token that plainly starts an assignment (a name followed by "::="), or to END,
// ENCODING-CONTROL or the end of the file when the clause has no ";". Then does what
// skip_to_next_assignment does after its skip. The import list holds module references
// with their identifiers, which the general skip would take for assignments.
void skip_to_clause_end();

// Reads tokens in the lexer's directive-skipping mode up to "end of directives" or the
// end of the file (the current token included: nothing is read when it is one of them),
// then restores the lexer's mode.
void skip_rest_of_directive();

// Reads tokens up to END or the end of the file (the current token included); past END
// one token more.
void skip_tokens_past_end();

// True when `token` can begin a type: '{', '[', typereference, BOOLEAN, INTEGER, BIT,
// OCTET, NULL, SEQUENCE, SET, CHOICE, ANY, EXTERNAL, OBJECT, ENUMERATED, REAL and
// RELATIVE-OID.
bool can_begin_type(int token);

// Set by skip_to_next_assignment: a syntax error skipped to the next assignment in this
// compilation. Cleared by token_recovery_reset.
extern bool recovery_happened;

struct outline_item;

// After a syntax error has been printed and counted: resumes at the place that the
// recovery state chooses (the end of the module, of the clause, the next assignment,
// the next token, the end of the directive comment), or leaves through a recovery
// point. `item` is the error's outline item, closed with the message text.
void recover_from_syntax_error(outline_item* item, const char* text);


// Clears recovery_happened; run by compiler_init with messages_reset.
void token_recovery_reset();
