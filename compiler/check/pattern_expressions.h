// PATTERN constraints: the regular expression of a PATTERN compiled into an automaton,
// and values matched against it.
#pragma once

#include <cstdint>

struct pattern_state; // a state of the compiled automaton
struct range_list;
struct constraint_node;

// Compiles the expression given as code points into an automaton whose start state goes
// to `start`; `negated` is set when the automaton kept is the complement of the written
// expression. 0 on success, else an error code 1-8 (reported unless `quiet`); on failure
// every state built is freed.
int compile_pattern(const uint32_t* code_points, int32_t length, pattern_state** start, bool quiet,
                    int32_t line, const char* type_name, bool* negated);

// 0 when the characters match the automaton, 1 otherwise.
int match_pattern(pattern_state* start, const uint32_t* code_points, int32_t length);

// The shared range list 0 to 0xFFFFFFFF; never freed.
range_list* full_alphabet();

// Matches the characters against the expression of a checked PATTERN element: 0 on a
// match (the complement taken into account), 1 otherwise, -1 when the element's
// expression is not a valid one.
int pattern_element_match(constraint_node* element, const uint32_t* code_points, int32_t length);
