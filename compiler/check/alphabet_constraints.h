// Permitted alphabets of FROM and PATTERN constraints: the characters that the operand of
// a FROM element permits, and the check of a PATTERN element, whose expression is
// expanded (named character references) and compiled into an automaton kept in the
// element.
#pragma once

#include <cstdint>

struct type_node;
struct type_info;
struct value_node;
struct constraint_node;
struct range_list;
struct pattern_state;
struct permitted_alphabet;

// The permitted alphabet that a FROM operand gives the type: 0 with a new list in
// `ranges`, 1 when the element is not a usable alphabet (a message was given, or an
// earlier message stands).
int permitted_alphabet_of(type_node* type, constraint_node* element, range_list** ranges, const char* name);

// Checks a PATTERN element once (compiling its expression) and sets its check state.
void check_pattern_constraint(type_node* type, constraint_node* element, const char* name);

// Check states of a PATTERN element.
enum : int32_t {
    PATTERN_NOT_CHECKED = 0,
    PATTERN_VALID = 1,
    PATTERN_INVALID = 2,
};

// The fields of a PATTERN element (kind 19) after its check: operand 0 the value,
// operand 1 the automaton, operand 2 the check state, operand 3 1 when the automaton is
// the complement of the written expression.
inline pattern_state* pattern_automaton(const constraint_node* element);
inline int32_t pattern_check_state(const constraint_node* element);
inline bool pattern_negated(const constraint_node* element);

// Whether the characters satisfy a checked PATTERN element: 1 when they do, 0 when they
// do not, -1 when the match stopped at the matcher's step limit ("C1348W" names the
// value; the value is then taken as not checked). An element that is not valid is
// satisfied by every value.
int pattern_element_admits(const constraint_node* element, const uint32_t* codes, int32_t count,
                           const char* name, int32_t line);

// Set when an INCLUDES inside FROM named a type of the wrong kind ("A0027E").
extern bool wrong_includes_seen;

// The type and value checks that the alphabet computations call. They are the real
// services; tests may stand others in while those are not part of the build.
struct alphabet_check_services {
    type_info* (*check_type)(type_node* type, const char* name, bool top_level);
    value_node* (*check_value)(value_node** slot, type_node* type, bool quiet, const char* name);
};
extern alphabet_check_services alphabet_services;

#include "compiler/ast/constraint_node.h"

inline pattern_state* pattern_automaton(const constraint_node* element) {
    return static_cast<pattern_state*>(element->operand[1].word);
}
inline int32_t pattern_check_state(const constraint_node* element) {
    return element->operand[2].number;
}
inline bool pattern_negated(const constraint_node* element) {
    return element->operand[3].number != 0;
}
// A new permitted-alphabet record of a type whose root and full alphabets are the list.
permitted_alphabet* alphabet_record_for(range_list* ranges);
