// Installation of the directive readers into the lexer's hook table.
#include "compiler/directives/directive_hooks.h"

#include "compiler/directives/directive_parser.h"
#include "compiler/lex/lexer.h"

void install_directive_hooks() {
    directive_reader_hooks.read_standard = parse_standard_directive;
    directive_reader_hooks.read_vendor = parse_vendor_directive;
}
