// PENDING: MACRO notation: the MACRO instance parser, with its literal tables and the
// string matcher they use, replaces this file. Nothing calls it in this build; a call
// stops the compilation rather than answer "no match".
#include "compiler/lex/macro_text_match.h"

#include "compiler/basic/pending_service.h"

int macro_match_text(const macro_literal_table*) {
    fail_pending_service("matching MACRO notation text");
}
