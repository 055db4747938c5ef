// The words of XER encoding instructions. Instruction keywords are not reserved words:
// the lexer gives them as typereferences or identifiers, and the instruction parser
// compares their name atoms with the atoms interned here at the start of a compilation.
#pragma once

#include <cstdint>

struct name_atom;

#define EXER_WORDS(X)                                                                                          \
    X(AFTER_TAG, "AFTER-TAG")                                                                                  \
    X(AFTER_VALUE, "AFTER-VALUE")                                                                              \
    X(ANY_ATTRIBUTES, "ANY-ATTRIBUTES")                                                                        \
    X(ANY_ELEMENT, "ANY-ELEMENT")                                                                              \
    X(AS, "AS")                                                                                                \
    X(ATTRIBUTE, "ATTRIBUTE")                                                                                  \
    X(BASE64, "BASE64")                                                                                        \
    X(BEFORE_TAG, "BEFORE-TAG")                                                                                \
    X(BEFORE_VALUE, "BEFORE-VALUE")                                                                            \
    X(CAPITALIZED, "CAPITALIZED")                                                                              \
    X(COLLAPSE, "COLLAPSE")                                                                                    \
    X(CONTROL_NAMESPACE, "CONTROL-NAMESPACE")                                                                  \
    X(DEFAULT_FOR_EMPTY, "DEFAULT-FOR-EMPTY")                                                                  \
    X(ELEMENT, "ELEMENT")                                                                                      \
    X(EMBED_VALUES, "EMBED-VALUES")                                                                            \
    X(false_word, "false")                                                                                     \
    X(GLOBAL_DEFAULTS, "GLOBAL-DEFAULTS")                                                                      \
    X(IN, "IN")                                                                                                \
    X(LIST, "LIST")                                                                                            \
    X(LOWERCASED, "LOWERCASED")                                                                                \
    X(MODIFIED_ENCODINGS, "MODIFIED-ENCODINGS")                                                                \
    X(NAME, "NAME")                                                                                            \
    X(NAMESPACE, "NAMESPACE")                                                                                  \
    X(NOT, "NOT")                                                                                              \
    X(PI_OR_COMMENT, "PI-OR-COMMENT")                                                                          \
    X(PREFIX, "PREFIX")                                                                                        \
    X(REPLACE, "REPLACE")                                                                                      \
    X(TAG, "TAG")                                                                                              \
    X(TEXT, "TEXT")                                                                                            \
    X(true_word, "true")                                                                                       \
    X(UNCAPITALIZED, "UNCAPITALIZED")                                                                          \
    X(UNTAGGED, "UNTAGGED")                                                                                    \
    X(UPPERCASED, "UPPERCASED")                                                                                \
    X(USE_NIL, "USE-NIL")                                                                                      \
    X(USE_NUMBER, "USE-NUMBER")                                                                                \
    X(USE_ORDER, "USE-ORDER")                                                                                  \
    X(USE_QNAME, "USE-QNAME")                                                                                  \
    X(USE_TYPE, "USE-TYPE")                                                                                    \
    X(USE_UNION, "USE-UNION")                                                                                  \
    X(WHITESPACE, "WHITESPACE")                                                                                \
    X(XER, "XER")

#define EXER_WORD_DECLARATION(id, text) extern name_atom* xw_##id;
EXER_WORDS(EXER_WORD_DECLARATION)
#undef EXER_WORD_DECLARATION
// DECIMAL and FROM: also words of the directives; interned here as well.
extern name_atom* xw_DECIMAL;
extern name_atom* xw_FROM;
// ALL, for the qualifying information ALL kept as an atom.
extern name_atom* xw_ALL;

// The instruction kind that an instruction keyword atom names (ELEMENT gives UNTAGGED,
// NOT gives none); -1 for any other atom.
int32_t instruction_kind_of_word(const name_atom* atom);

// True when the atom spells one of the EXTENDED-XER keywords (the instruction keywords
// and AFTER-TAG, AFTER-VALUE, AS, BEFORE-TAG, BEFORE-VALUE, CAPITALIZED,
// CONTROL-NAMESPACE, FROM, IN, LOWERCASED, MODIFIED-ENCODINGS, PREFIX, REPLACE,
// UNCAPITALIZED, UPPERCASED).
bool is_extended_xer_keyword(const name_atom* atom);

// True when the atom is an instruction keyword (the 21 kinds, ELEMENT or NOT).
bool is_instruction_keyword(const name_atom* atom);

// True when the current token is a name (typereference or identifier) whose atom is the
// word.
bool at_exer_word(const name_atom* word);
