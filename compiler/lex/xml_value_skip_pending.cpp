// PENDING: XML value notation: the XML lexer and value parser replace this file. Nothing
// calls it in this build; a call stops the compilation rather than skip nothing.
#include "compiler/lex/xml_value_skip.h"

#include "compiler/basic/pending_service.h"

void skip_xml_value() {
    fail_pending_service("skipping an XML value");
}

int next_xml_char() {
    fail_pending_service("reading XML value text");
}
