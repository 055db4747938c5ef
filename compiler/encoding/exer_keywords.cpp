// The atoms of the XER encoding-instruction words and their classification.
#include "compiler/encoding/exer_keywords.h"

#include "compiler/ast/name_table.h"
#include "compiler/encoding/encoding_prefixes.h"
#include "compiler/encoding/final_instructions.h"
#include "compiler/encoding/instruction_gathering.h"
#include "compiler/encoding/instruction_model.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"

#define EXER_WORD_DEFINITION(id, text) name_atom* xw_##id = nullptr;
EXER_WORDS(EXER_WORD_DEFINITION)
#undef EXER_WORD_DEFINITION
name_atom* xw_DECIMAL = nullptr;
name_atom* xw_FROM = nullptr;
name_atom* xw_ALL = nullptr;

uint8_t xer_instruction_mark = 0;

void exer_keywords_init() {
#define EXER_WORD_INTERN(id, text) xw_##id = intern_name(text);
    EXER_WORDS(EXER_WORD_INTERN)
#undef EXER_WORD_INTERN
    xw_DECIMAL = intern_name("DECIMAL");
    xw_FROM = intern_name("FROM");
    xw_ALL = intern_name("ALL");
    xer_instruction_mark = 0;
    instruction_model_reset();
    instruction_gathering_reset();
    final_instructions_reset();
    encoding_references_init();
}

int32_t instruction_kind_of_word(const name_atom* atom) {
    if (atom == nullptr) return -1;
    const struct {
        name_atom* word;
        uint32_t kind;
    } rows[] = {
        {xw_ANY_ATTRIBUTES, INSTRUCTION_ANY_ATTRIBUTES}, {xw_ANY_ELEMENT, INSTRUCTION_ANY_ELEMENT},
        {xw_ATTRIBUTE, INSTRUCTION_ATTRIBUTE},           {xw_BASE64, INSTRUCTION_BASE64},
        {xw_DECIMAL, INSTRUCTION_DECIMAL},               {xw_DEFAULT_FOR_EMPTY, INSTRUCTION_DEFAULT_FOR_EMPTY},
        {xw_EMBED_VALUES, INSTRUCTION_EMBED_VALUES},     {xw_GLOBAL_DEFAULTS, INSTRUCTION_GLOBAL_DEFAULTS},
        {xw_LIST, INSTRUCTION_LIST},                     {xw_NAME, INSTRUCTION_NAME},
        {xw_NAMESPACE, INSTRUCTION_NAMESPACE},           {xw_PI_OR_COMMENT, INSTRUCTION_PI_OR_COMMENT},
        {xw_TEXT, INSTRUCTION_TEXT},                     {xw_UNTAGGED, INSTRUCTION_UNTAGGED},
        {xw_ELEMENT, INSTRUCTION_UNTAGGED},              {xw_USE_NIL, INSTRUCTION_USE_NIL},
        {xw_USE_NUMBER, INSTRUCTION_USE_NUMBER},         {xw_USE_ORDER, INSTRUCTION_USE_ORDER},
        {xw_USE_QNAME, INSTRUCTION_USE_QNAME},           {xw_USE_TYPE, INSTRUCTION_USE_TYPE},
        {xw_USE_UNION, INSTRUCTION_USE_UNION},           {xw_WHITESPACE, INSTRUCTION_WHITESPACE},
    };
    for (const auto& row : rows)
        if (row.word == atom) return int32_t(row.kind);
    return -1;
}

bool is_instruction_keyword(const name_atom* atom) {
    return atom != nullptr && (instruction_kind_of_word(atom) >= 0 || atom == xw_NOT);
}

bool is_extended_xer_keyword(const name_atom* atom) {
    if (is_instruction_keyword(atom)) return true;
    const name_atom* words[] = {xw_AFTER_TAG,  xw_AFTER_VALUE, xw_AS,         xw_BEFORE_TAG,        xw_BEFORE_VALUE,
                                xw_CAPITALIZED, xw_CONTROL_NAMESPACE, xw_FROM, xw_IN,              xw_LOWERCASED,
                                xw_MODIFIED_ENCODINGS, xw_PREFIX, xw_REPLACE, xw_UNCAPITALIZED, xw_UPPERCASED};
    for (const name_atom* w : words)
        if (w == atom && atom != nullptr) return true;
    return false;
}

bool at_exer_word(const name_atom* word) {
    return (current_token.code == TK_TYPEREFERENCE || current_token.code == TK_VALUEREFERENCE) && word != nullptr &&
           current_token.atom == word;
}
