// PATTERN constraints at run time. The compiler stores the regular expression of a PATTERN
// in the control table as the flat form of its automaton (a constraint entry of kind 23
// holds its address); the constraint check hands that form and the value's characters to
// the PATTERN matcher that rule linking installed in the world (pattern_match, over the one
// matcher of pattern_matcher.h). The match runs in bounded stack and within a limit of
// work, so that a pathological pattern against a long value ends with a diagnostic.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/core/world.h"

// Results of pattern_match.
enum : int32_t {
    PATTERN_MATCH_OK = 0,           // the value matches
    PATTERN_MATCH_FAILS = 1,        // it does not
    PATTERN_MATCH_LIMIT = 2,        // the matcher's limit of work was reached before an answer
    PATTERN_MATCH_MALFORMED = 3,    // the words are no flat form
    PATTERN_MATCH_NO_MEMORY = 4,    // the matcher's working sets could not be had
};

// Message rows of the PATTERN check.
enum : int32_t {
    MSG_PATTERN_VIOLATED = 151,     // "0162S: Pattern constraint violated"
    MSG_PATTERN_NOT_LINKED = 152,   // "0163S: Pattern constraint checker not linked or initialized"
    MSG_CANNOT_HAPPEN = 124,        // "0056S: This error cannot happen; ..., code = "
    MSG_UTF8_SEQUENCE = 135,        // "0120S: Incorrect sequence of octets in UTF8String"
    MSG_RESTRICTION_EXCEEDED = 315, // "0364S: Implementation restriction exceeded by "
};

// The PATTERN matcher that link_pattern_matcher installs: whether the `length` characters
// (code points) match the flat pattern at `flat`, whose length is found by reading it (a
// null pattern is the empty expression, which matches only the empty value). Returns a
// PATTERN_MATCH_* code. Nothing is raised and the world is not changed.
int32_t pattern_match(VyrGlobal* world, const uint32_t* flat, const uint32_t* characters, size_t length);

// Checks `length` characters against the PATTERN constraint entry `entry` (kind 23) with the
// world's PATTERN matcher. Returns 0 when they match. Otherwise raises, through the world's
// error function, row 151 (no match), row 152 (no matcher linked), row 315 (the matcher's
// limit of work was reached), row 6 (no memory for the match) or row 124 (an entry that is
// no PATTERN entry, or a pattern that is no flat form); returns the row only when the error
// function returns.
int32_t pattern_constraint_check(VyrGlobal* world, const ct_constraint_entry* entry, const uint32_t* characters,
                                 size_t length);

// The same for the characters of a character-string value: `count` units of `unit_size`
// octets (1, 2 or 4, in the host's order) or, with `utf8`, `count` octets of UTF-8 (a
// malformed sequence raises row 135, a null value with characters row 71, another unit size
// row 101).
int32_t pattern_constraint_check_text(VyrGlobal* world, const ct_constraint_entry* entry, const void* data,
                                      size_t count, uint32_t unit_size, bool utf8);
