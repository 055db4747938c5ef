// PENDING: lexer (lexer.cpp, reserved_words.cpp) replaces this file. The reset does the
// part of the lexer reset that exists (the held message lines and the ring of printed
// messages); nothing can be read yet, so next_token stops the compilation with a
// numbered message. Registering reserved words, taking an input and ending a line have
// no effect when no token is ever read.
#include "compiler/lex/lexer.h"

#include "compiler/driver/message_catalogue.h"
#include "compiler/driver/messages.h"
#include "compiler/lex/printed_messages.h"

void lexer_reset() {
    printed_messages_reset();
}

void register_reserved_words(input_file_record*) {}

void lexer_open_input(FILE*, const char*) {}

void next_token() {
    report_error(ERROR_FATAL, PRINT_NO_LOCATION, 0, msg::C1330S, "next_token");
}

void skip_rest_of_line() {}
