// The option questions that the value readers ask: whether bad values are allowed
// (-allowbadvalues or -allow BadValues), and how the syntax version was chosen on the
// command line.
#pragma once

#include "compiler/basic/compat_flags.h"
#include "compiler/basic/option_state.h"

// -allowbadvalues or -allow BadValues is in force.
inline bool bad_values_allowed() {
    return flag_on(flag::allowbadvalues) || ((options.allow_bits >> allow::BadValues) & 1u) != 0;
}

// A syntax option (-1990, -2008 or one of its kin) was given.
inline bool syntax_fixed_by_option() {
    return flag_explicit(flag::syntax2008);
}

// The 2008 syntax was selected by an option (-2008, -2002, -1997, -1994, -1993).
inline bool syntax_2008_by_option() {
    return flag_explicit(flag::syntax2008) && flag_on(flag::syntax2008);
}
