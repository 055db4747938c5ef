// PENDING: directive parsers (the ASN.1-scope and VYR-scope directive parsers of the
// semantic analysis) replace this file. Until then a directive of either scope is
// reported as not available in this build, counted as an error so that the compilation
// fails instead of going on as if the directive had been applied, and its text is
// skipped up to "end of directives".
#include "compiler/directives/directive_parser.h"

#include <cstdio>

#include "compiler/basic/compile_state.h"
#include "compiler/basic/messages.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"

namespace {

// Reports the missing parser at the current line and skips the directive's tokens.
void directive_not_available(const char* scope) {
    const char* format = "\nInternal error: directives of the %s scope are not available in this build "
                         "(line %d).\n";
    if (message_stream != nullptr) std::fprintf(message_stream, format, scope, int(current_token.line));
    ++counters.error_count;
    ++counters.errors_issued;
    next_token();
    while (current_token.code != TK_DIRECTIVE_END && current_token.code != TK_EOF)
        next_token();
}

} // namespace

void parse_standard_directive() {
    directive_not_available("ASN1");
}

void parse_vendor_directive() {
    directive_not_available("VYR");
}

// PENDING: directive parsers (read_module_directive_comments). The module's directive
// comments are reported as not available, counted as an error, and skipped with their
// "end of directives".
void read_module_directive_comments(module_attributes*) {
    while (current_token.code == TK_DIRECTIVE_START) {
        const char* format =
            "\nInternal error: module directives are not available in this build (line %d).\n";
        if (message_stream != nullptr) std::fprintf(message_stream, format, int(current_token.line));
        ++counters.error_count;
        ++counters.errors_issued;
        while (current_token.code != TK_DIRECTIVE_END && current_token.code != TK_EOF)
            next_token();
        if (current_token.code == TK_DIRECTIVE_END) next_token();
    }
}
