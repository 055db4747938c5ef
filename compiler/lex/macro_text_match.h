// Matching MACRO notation text at the current token, for the MACRO instance parser,
// which reads the literal strings (astrings) of a macro's notation directly from the
// line: an astring may be a word the lexer reads as one token ("read-only"), a reserved
// word ("SYNTAX"), or text that spans several tokens ("::= {").
//
// The literals of one macro are kept in a token recognizer: a trie of 4-byte nodes
// {character, last-in-group flag, 16-bit value}. Each group first holds an end node
// (character 0) whose value is the literal that ends there (0 for none), then one node
// per following character in ascending order (1 to 126), whose value is the index of its
// child group. The node count is bounded so that every index fits the 16-bit value.
#pragma once

#include <cstdint>
#include <vector>

// Most nodes a recognizer may have; one more is the fatal "C0111S".
constexpr int32_t MACRO_RECOGNIZER_NODE_LIMIT = 32700;

struct macro_trie_node {
    uint8_t character; // 0 for the end node of a group
    uint8_t last;      // 1 on the last node of its group
    uint16_t value;    // end node: the literal's value; other nodes: the child group's index
};
static_assert(sizeof(macro_trie_node) == 4, "macro_trie_node layout");

struct macro_literal_table {
    std::vector<macro_trie_node> nodes; // group 0 starts at index 0
};

// A new recognizer (the caller owns it) for the texts, text i giving values[i] (1 to
// 65535). A text with a
// character outside 1-126 is left out: no input can spell it. More than
// MACRO_RECOGNIZER_NODE_LIMIT nodes is the fatal "C0111S: Tokens in macro too
// complicated.".
macro_literal_table* build_token_recognizer(const std::vector<const char*>& texts,
                                            const std::vector<uint16_t>& values);

// The value of the longest text of the table that starts at *cursor (reading no byte at
// or beyond `end`), *cursor moved past it; 0 with the cursor unchanged when none starts
// there.
int recognize_token(const macro_literal_table* table, const char** cursor, const char* end);

// What stands at the current token for the instance parser.
struct macro_text_match {
    int literal;         // the value of the longest literal that covers the token, 0 for none
    int token_class;     // the current token's MACRO token class (macro_token_class)
    int32_t literal_end; // the line offset just past the literal
    bool beyond_token;   // the literal reaches past the current token's end
};

// At the current token start (not at the end of the file, not inside a directive): the
// longest literal of the table that starts there and ends at or past the token's end (a
// literal that ends inside the token, such as "DEF" before "DEFVAL", does not count),
// and the token's class.
macro_text_match macro_match_text(const macro_literal_table* table);

// Reads the next token after a literal that was matched: when the literal reached past
// the current token, the text up to its end is consumed first.
void macro_consume_literal(const macro_text_match& match);

// Classes of the fixed astring entries that a token may stand for: 1 typereference,
// 2 identifier, 3 bstring or hstring, 4 cstring, 5 number, 6 a type keyword, 7 "[",
// 8 "<", 9 "-", 10 "{", 11 NULL, 12 a value keyword (TRUE, FALSE, the infinities, a real
// number); 0 for any other token.
int macro_token_class(int32_t code);
