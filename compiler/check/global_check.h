// The run-wide state of the global semantic check (pass 2) that its driver and the
// per-type checks share: the circular-reference rerun, the second runs that the checks
// may ask for, what kind of assignment is being checked, and the working copies of the
// target's default directive word and C integer limits. Cleared by semantic_reset at the
// start of every compilation.
#pragma once

#include <cstdint>

#include "compiler/basic/num_value.h"

struct user_function_kind {
    const char* text; // none for the rows without a text
    uint32_t flag;
};
constexpr int USER_FUNCTION_KIND_COUNT = 9;
// The kinds of user functions of directives, read by the directive parser and the
// user-function checks; filled by semantic_reset.
extern user_function_kind user_function_kinds[USER_FUNCTION_KIND_COUNT];

// The twelve C integer limits of the target, in the order of the directives SHORTMAX,
// INTMAX, LONGMAX, LONGLONGMAX, SHORTMIN, INTMIN, LONGMIN, LONGLONGMIN, USHORTMAX,
// UINTMAX, ULONGMAX and ULONGLONGMAX.
constexpr int TARGET_LIMIT_COUNT = 12;

struct global_check_state {
    // A circular reference was deferred and needs another resolution pass (set by the
    // checks); the first rerun is allowed, a second request is fatal.
    bool circular_pending;
    bool circular_first_pass;
    // The two second runs that the checks may ask for, and the markers set while each runs.
    bool second_run_request[2];
    bool second_run_marker[2];
    bool second_run; // a second run is in progress
    bool type_assignment_checked;  // sweep 1 is at a type assignment
    bool value_assignment_checked; // at a value assignment
    bool extra_pointer;            // a check added an extra pointer (cleared per assignment)
    bool objects_visited;          // clear_object_marks met an object
    bool top_level;                // the definition of an assignment itself is checked
    int32_t max_tag_number;        // 16383
    uint32_t representation_flags; // working copy of the target's default directive word
    num_value limits[TARGET_LIMIT_COUNT];
};

extern global_check_state global_check;

// The start of a compilation: every flag clear, the tag limit 16383, the user-function
// kinds filled.
void global_check_reset();
