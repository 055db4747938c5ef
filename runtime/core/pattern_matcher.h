// The PATTERN matcher over the flat form of a compiled regular expression: the one matcher
// of the tool set. The compiler checks values of its specifications with it, the run-time's
// constraint check checks the values that arrive from peers with it. It includes nothing but
// standard headers.
//
// Flat form: an array of 32-bit words, position-independent (states are numbered, never
// addressed), written by the compiler (flatten_pattern) and stored unchanged in the
// control table:
//
//   word 0          the number of states N (0: the empty expression, which matches only
//                   the empty value)
//   then, for each state 0 .. N-1 in order (state 0 is the start state):
//                   its transitions in order, then a 0 word
//
//   transition      words after the kind word
//   1 character     target, character
//   2 range         target, lowest character, highest character
//   3 any character target
//   4 word boundary target (consumes nothing; a boundary lies between a word character
//                   0-9, A-Z, a-z and a non-word character or either end of the value)
//   5 repeat head   body, exit, minimum, maximum (PATTERN_UNBOUNDED: no maximum); the
//                   body is the first state of the repeated piece, the exit the state
//                   after the repetition
//   6 repeat tail   head: the state whose first transition is the kind-5 head of the
//                   repetition that one more pass of the body completes
//   7 empty         target (consumes nothing)
//
// A target (or exit) of PATTERN_ACCEPT means the end of the expression: the value
// matches when the whole value has been read on reaching it.
//
// The matcher simulates the automaton one position of the value at a time over the set
// of live (state, repetition counters) pairs, so its stack does not grow with the value
// and no pair is explored twice at one position. The work is counted in steps (one per
// pair taken up); past the step limit the match gives up and says so instead of running
// on. Without counted repetitions the pairs are at most N per position, so the default
// limit is never reached there; counted repetitions multiply the pairs by the counter
// values live at once, which a pathological expression can make enormous. The pairs live
// at one position are bounded as well (PATTERN_MAX_LIVE_WORDS), so that a long value, whose
// step limit is large, cannot make one position hold more pairs than memory allows.
#pragma once

#include <cstddef>
#include <cstdint>

// Transition kinds of the flat form.
enum : uint32_t {
    PATTERN_CHARACTER = 1,
    PATTERN_RANGE = 2,
    PATTERN_ANY = 3,
    PATTERN_WORD_BOUNDARY = 4,
    PATTERN_REPEAT_HEAD = 5,
    PATTERN_REPEAT_TAIL = 6,
    PATTERN_EMPTY = 7,
};

constexpr uint32_t PATTERN_ACCEPT = 0xFFFFFFFFu;    // a target that ends the expression
constexpr uint32_t PATTERN_UNBOUNDED = 0xFFFFFFFFu; // a repetition without maximum

// Results of pattern_match_flat.
enum : int {
    PATTERN_MATCHES = 0,
    PATTERN_DOES_NOT_MATCH = 1,
    PATTERN_STEP_LIMIT = 2, // the step limit, or the limit of live pairs, was reached before an answer
    PATTERN_MALFORMED = 3,  // the words are not a valid flat form
};

// The smallest default step limit, and how many steps per state and character of the
// value the default allows beyond it.
constexpr uint64_t PATTERN_MIN_STEP_LIMIT = uint64_t(1) << 20;
constexpr uint64_t PATTERN_STEPS_PER_STATE_AND_CHARACTER = 32;
// The most words that the live pairs of one position and of the next may hold together
// (a pair is one word for its state and one per counted repetition).
constexpr uint64_t PATTERN_MAX_LIVE_WORDS = uint64_t(1) << 20;

// True when the words are a valid flat form: every state and transition complete, every
// target a state or PATTERN_ACCEPT, every kind-6 target a state that starts with a kind-5
// transition, every minimum at most its maximum, and no word left over. No words at all
// count as the empty expression.
bool pattern_flat_valid(const uint32_t* words, size_t word_count);

// Reads a flat form whose length is not known (as the control table holds it) from its
// first word to the closing word of its last state and puts the number of its words into
// *word_count. No words (null) are the empty expression (0 words). False when a kind word
// that does not exist is met before the end: the words are then no flat form. The words
// must be a complete flat form or end with an unknown kind; nothing else stops the reading.
bool pattern_flat_extent(const uint32_t* words, size_t* word_count);

// The step limit used when the caller gives none: the larger of PATTERN_MIN_STEP_LIMIT and
// PATTERN_STEPS_PER_STATE_AND_CHARACTER * states * (length + 1), saturated.
uint64_t pattern_default_step_limit(uint32_t states, size_t length);

// Whether the `length` code points match the flat-form automaton: PATTERN_MATCHES,
// PATTERN_DOES_NOT_MATCH, PATTERN_STEP_LIMIT or PATTERN_MALFORMED (checked first). A
// `step_limit` of 0 means the default limit. `codes` may be null when `length` is 0. The
// working sets come from the C++ heap; std::bad_alloc leaves the function when it fails.
int pattern_match_flat(const uint32_t* words, size_t word_count, const uint32_t* codes, size_t length,
                       uint64_t step_limit);

// True for the word characters of the boundary escape: 0-9, A-Z, a-z.
bool is_word_character(uint32_t c);
