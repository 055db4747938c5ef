// The ASN.1 lexer's side of XML value notation (see xml_value_skip.h).
#include "compiler/lex/xml_value_skip.h"

#include "compiler/lex/input_stack.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/lexer_state.h"
#include "compiler/lex/token_state.h"

int next_xml_char() {
    return next_char();
}

source_position* save_xml_position(size_t buffered_bytes) {
    if (lex.at_end || size_t(lex.read_pos) < buffered_bytes) return nullptr;
    int32_t saved_read = lex.read_pos;
    int32_t saved_start = lex.token_start;
    lex.token_start = lex.read_pos - int32_t(buffered_bytes);
    source_position* position = save_position();
    lex.read_pos = saved_read;
    lex.token_start = saved_start;
    return position;
}

void resume_asn1_tokens(size_t buffered_bytes) {
    if (!lex.at_end && size_t(lex.read_pos) >= buffered_bytes) lex.read_pos -= int32_t(buffered_bytes);
    current_token.current_char = next_char();
    next_token();
}
