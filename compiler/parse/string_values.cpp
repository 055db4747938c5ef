// The readers of character-string values: cstrings, and under the 2008 syntax the
// CharacterStringList, Quadruple and Tuple notations in braces.
#include "compiler/parse/string_values.h"

#include "compiler/basic/heap.h"
#include "compiler/basic/num_value.h"
#include "compiler/basic/option_queries.h"
#include "compiler/ast/string_pieces.h"
#include "compiler/parse/token_expectation.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/nested_read.h"
#include "compiler/lex/syntax_version.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"
#include "compiler/parse/value_parser.h"

namespace {

// UNIVERSAL tag numbers (the codes of the string types) that the braced notations ask
// about.
enum : int32_t {
    TAG_UTF8_STRING = 12,
    TAG_IA5_STRING = 22,
    TAG_UNIVERSAL_STRING = 28,
    TAG_BMP_STRING = 30,
    TAG_OID_IRI = 35,
    TAG_RELATIVE_OID_IRI = 36,
};

const char BRACED_CONSTRUCT[] = "CharacterStringList, Quadruple, or Tuple";

// The limits and names of the numbers of a Quadruple and a Tuple, in the order written.
struct char_number {
    const char* name;
    uint8_t largest;
    const char* largest_text;
};
const char_number quadruple_numbers[4] = {
    /* 0 */ {"Group", 127, "127"},
    /* 1 */ {"Plane", 255, "255"},
    /* 2 */ {"Row", 255, "255"},
    /* 3 */ {"Cell", 255, "255"},
};
const char_number tuple_numbers[2] = {
    /* 0 */ {"TableColumn", 7, "7"},
    /* 1 */ {"TableRow", 15, "15"},
};

// The code (UNIVERSAL tag number) of the string type the type resolves to, or -1.
int32_t string_type_code(type_node* type) {
    type_node* resolved = resolve_type(type);
    if (resolved == nullptr || resolved->form != FORM_STRING) return -1;
    return resolved->payload[0].code;
}

bool is_iri_code(int32_t code) {
    return code == TAG_OID_IRI || code == TAG_RELATIVE_OID_IRI;
}

// A value of kind 0 with the current CSTRING token's pieces, decoded from UTF-8 when it
// holds other bytes than ASCII. The token is not read.
string_value* cstring_payload() {
    auto* payload = new_record<string_value>();
    payload->kind = STRING_VALUE_PIECES;
    payload->first.pieces = current_token.cstring;
    decode_cstring_utf8(payload);
    return payload;
}

// A character beyond one byte was written: under -helpernames the helper wrappers of
// UniversalString and BMPString are then needed.
void note_wide_characters() {
    if (!helper_names_in_force()) return;
    // The use byte of a predefined type is its walk mark: the working set appends the
    // types whose mark is 1.
    for (type_node* helper : {predefined_helper_universal_string, predefined_helper_bmp_string})
        if (helper != nullptr) helper->visit = 1;
}

value_node* string_node(type_node* type, string_value* payload) {
    value_node* value = new_value(type, nullptr);
    value->payload[0].string = payload;
    return value;
}

// The Quadruple or Tuple that the numbers in braces would form, reported for a string
// type that allows neither (A0694E naming the notation that fits, else A0695E). The
// tokens are read ahead and the lexer left where it was.
void check_tuple_quadruple_form() {
    const char* form = nullptr;
    const char* types = nullptr;
    {
        nested_read ahead;
        int32_t codes[8];
        for (int i = 0; i < 8; ++i) {
            codes[i] = current_token.code;
            if (i < 7) next_token();
        }
        ahead.finish();
        bool pair = codes[0] == TK_NUMBER && codes[1] == TK_COMMA && codes[2] == TK_NUMBER;
        if (pair && codes[3] == TK_RBRACE) {
            form = "Tuple";
            types = "IA5String";
        } else if (pair && codes[3] == TK_COMMA && codes[4] == TK_NUMBER && codes[5] == TK_COMMA &&
                   codes[6] == TK_NUMBER && codes[7] == TK_RBRACE) {
            form = "Quadruple";
            types = "UniversalString, BMPString or UTF8String";
        }
    }
    if (form != nullptr)
        report_error(ERROR_SYNTAX, 0, current_token.line, msg::A0694E, form, types);
    else
        report_error(ERROR_SYNTAX, 0, current_token.line, "%s", msg::A0695E);
}

// Reads the NUMBERs of a Quadruple or Tuple into `bytes`, separated by ',' (assumed with
// A0226E when missing); a number beyond its limit is an error and keeps its low 8 bits.
// False after the syntax error for a missing number.
bool read_char_numbers(const char_number* numbers, int count, const char* notation, uint8_t* bytes) {
    for (int i = 0; i < count; ++i) {
        if (i > 0) expect_token_assume(TK_COMMA);
        if (current_token.code != TK_NUMBER) {
            syntax_error_expecting(TK_NUMBER);
            return false;
        }
        num_value limit{};
        limit.limbs[0] = numbers[i].largest;
        if (num_compare(&current_token.number, &limit) > 0)
            report_error(ERROR_PLAIN, 0, current_token.line, msg::A0430E, numbers[i].name, notation,
                         numbers[i].largest_text);
        bytes[i] = uint8_t(current_token.number.limbs[0]);
        next_token();
    }
    return true;
}

// One item of a CharacterStringList.
string_list_cell* parse_string_list_item(type_node* type) {
    auto* item = new_record<string_list_cell>();
    if (current_token.code == TK_CSTRING) {
        string_value* payload = cstring_payload();
        next_token();
        if (payload->kind == STRING_VALUE_PIECES) {
            item->kind = STRING_ITEM_TEXT;
            item->item = payload->first.pieces;
        } else {
            note_wide_characters();
            item->kind = STRING_ITEM_VALUE;
            item->item = string_node(type, payload);
        }
        return item;
    }
    item->kind = STRING_ITEM_VALUE;
    if (current_token.code == TK_LBRACE && using_2008_syntax()) {
        check_syntax_version(SYNTAX_LATER, BRACED_CONSTRUCT);
        next_token();
        if (current_token.code != TK_NUMBER) {
            syntax_error_expecting_text("a character string value", EXPECTING_SYNTAX);
            return nullptr;
        }
        value_node* value = parse_quadruple_or_tuple(type);
        if (value == nullptr) return nullptr;
        match_token(TK_RBRACE);
        item->item = value;
        return item;
    }
    value_node* defined = parse_defined_value(type);
    if (defined == nullptr) return nullptr;
    item->item = defined;
    return item;
}

} // namespace

value_node* parse_quadruple_or_tuple(type_node* type) {
    type_node* resolved = resolve_type(type);
    if (resolved == nullptr || resolved->form != FORM_STRING) {
        report_error(ERROR_SYNTAX, 0, current_token.line, "%s", msg::A0429E);
        return nullptr;
    }
    int32_t code = resolved->payload[0].code;
    auto* payload = new_record<string_value>();
    if (code == TAG_IA5_STRING) {
        payload->kind = STRING_VALUE_TUPLE;
        if (!read_char_numbers(tuple_numbers, 2, "Tuple", payload->first.tuple)) return nullptr;
        return string_node(type, payload);
    }
    if (code != TAG_UTF8_STRING && code != TAG_UNIVERSAL_STRING && code != TAG_BMP_STRING &&
        !is_iri_code(code)) {
        check_tuple_quadruple_form();
        return nullptr;
    }
    payload->kind = STRING_VALUE_QUADRUPLE;
    uint8_t bytes[4];
    int32_t line = current_token.line;
    if (!read_char_numbers(quadruple_numbers, 4, "Quadruple", bytes)) return nullptr;
    payload->first.quadruple = string_char{bytes[0], bytes[1], bytes[2], bytes[3]};
    if (code == TAG_UTF8_STRING) {
        uint32_t character =
            uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
        if ((character >= 0xD800 && character <= 0xDFFF) || character == 0xFFFE || character == 0xFFFF ||
            character >= 0x80000000u)
            report_error(ERROR_PLAIN, 0, line, "%s", msg::C0044E);
    }
    if (code == TAG_UTF8_STRING || is_iri_code(code)) note_wide_characters();
    return string_node(type, payload);
}

value_node* parse_char_string_value(type_node* type) {
    if (current_token.code == TK_CSTRING) {
        string_value* payload = cstring_payload();
        if (payload->kind == STRING_VALUE_CHARS) note_wide_characters();
        value_node* value = string_node(type, payload);
        next_token();
        return value;
    }
    if (current_token.code != TK_LBRACE || !using_2008_syntax()) {
        syntax_error_expecting_text("a character string value", EXPECTING_SYNTAX);
        return nullptr;
    }
    check_syntax_version(SYNTAX_LATER, BRACED_CONSTRUCT);
    next_token();
    bool iri = is_iri_code(string_type_code(type));
    value_node* value = nullptr;
    if (current_token.code != TK_NUMBER) {
        if (iri && flag_on(flag::designerWarnings)) report_warning(0, current_token.line, "%s", msg::A1296W);
        auto* payload = new_record<string_value>();
        payload->kind = STRING_VALUE_LIST;
        string_list_cell** link = &payload->first.items;
        for (;;) {
            string_list_cell* item = parse_string_list_item(type);
            if (item == nullptr) return nullptr;
            *link = item;
            link = &item->next;
            if (current_token.code != TK_COMMA) break;
            next_token();
        }
        value = string_node(type, payload);
    } else {
        if (iri) check_tuple_quadruple_form();
        value = parse_quadruple_or_tuple(type);
        if (value == nullptr) return nullptr;
    }
    expect_token_assume(TK_RBRACE);
    return value;
}

value_node* parse_untyped_cstring() {
    type_node* type = new_type(FORM_STRING);
    string_value* payload = cstring_payload();
    if (payload->kind == STRING_VALUE_CHARS) note_wide_characters();
    value_node* value = string_node(type, payload);
    next_token();
    return value;
}
