// PATTERN constraints: the regular expression of a PATTERN compiled into an automaton of
// states and transitions, its flat form (the position-independent words that the
// control table carries and the matcher of pattern_matcher.h reads), and values matched
// against it.
#pragma once

#include <cstdint>

#include "runtime/core/pattern_matcher.h"

struct pattern_state;
struct range_list;
struct constraint_node;

// A transition of the automaton (kinds PATTERN_CHARACTER .. PATTERN_EMPTY of
// pattern_matcher.h). Transitions of a state form a list in insertion order.
struct pattern_transition {
    pattern_transition* next;
    uint32_t kind;
    pattern_state* target; // none: accept (the end of the expression); kind 5: the body;
                           // kind 6: the state holding the kind-5 head
    pattern_state* exit;   // kind 5: the state after the repetition (none: accept)
    uint32_t low;          // kind 1 the character; kind 2 the lowest character; kind 5 the minimum
    uint32_t high;         // kind 2 the highest character; kind 5 the maximum (PATTERN_UNBOUNDED: none)
};

// A state of the automaton. The states of one automaton form a chain in the order they
// were made; a compiled automaton's chain is closed into a ring.
struct pattern_state {
    pattern_transition* transitions;
    uint32_t mark;       // the state's number while the automaton is flattened
    pattern_state* next; // next state of the chain
    uint32_t* flat;      // start state only: the flat form, made once when first matched
    uint32_t flat_words;
};

// Error codes of compile_pattern.
enum : int {
    PATTERN_OK = 0,
    PATTERN_UNEXPECTED_END = 1,   // A0911E
    PATTERN_PAREN_EXPECTED = 2,   // A0120E: ')' expected
    PATTERN_COUNTER_EXPECTED = 3, // A0120E: a counter expected after '#'
    PATTERN_ILLEGAL_CHARACTER = 4, // A0912E
    PATTERN_QUADRUPLE_RANGE = 5,  // A0430E
    PATTERN_COUNTER_TOO_LARGE = 6, // A0913E
    PATTERN_COUNTERS_REVERSED = 7, // A0914E
    PATTERN_CLASS_ESCAPE_IN_RANGE = 8, // A0912E naming the escape
    PATTERN_TOO_DEEP = 9,         // C1347E: groups nested deeper than PATTERN_MAX_GROUP_DEPTH
};

// Deepest nesting of parenthesised groups that an expression may have.
constexpr int32_t PATTERN_MAX_GROUP_DEPTH = 256;

// Compiles the expression given as code points into an automaton whose start state goes
// to `start` (none for the empty expression); `negated` is set when the automaton kept is
// the complement of the written expression (the one such expression is
// "([^ ]([^ ]| [^ ])*)?", kept as "begins or ends with a space or holds two spaces in a
// row"). 0 on success, else an error code 1-9 whose message is reported at `line` naming
// `type_name` unless `quiet`; on failure every state built is freed.
int compile_pattern(const uint32_t* code_points, int32_t length, pattern_state** start, bool quiet,
                    int32_t line, const char* type_name, bool* negated);

// The flat form of the automaton that starts at `start` (states numbered around the ring
// from the start state), in a new pooled block, with its number of words in `word_count`;
// none (and 0 words) for the empty automaton.
uint32_t* flatten_pattern(pattern_state* start, uint32_t* word_count);

// PATTERN_MATCHES (0) when the characters match the automaton, PATTERN_DOES_NOT_MATCH (1)
// when not, PATTERN_STEP_LIMIT (2) when the default step limit of the matcher was reached
// first. The empty automaton (none) matches only the empty value.
int match_pattern(pattern_state* start, const uint32_t* code_points, int32_t length);

// The shared range list 0 to 0xFFFFFFFF; never freed.
range_list* full_alphabet();

