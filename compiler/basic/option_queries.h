// Questions about options that the syntax-tree records ask: the modes of the other
// programs of the compiler family (-helpernames, -lean, -codefile), which no option of
// the compiler library sets, so that they stay off in it, and three compatibility flags
// of -zcompat. All of them read the option state.
#pragma once

#include "compiler/basic/compat_flags.h"
#include "compiler/basic/model_rules.h"
#include "compiler/basic/option_state.h"

// Compatibility flags read by the syntax-tree records (values of the -zcompat keywords).
enum compat_flag : int {
    COMPAT_V4_1_TYPESHARING = compat::v4_1typesharing,
    COMPAT_V5_2_SHARING = compat::v5_2sharing,
    COMPAT_IGNORE_POINTER_DIR_FOR_LEAN = compat::ignorePointerDirForLean,
};

// Helper-names mode (-helpernames) is in force.
inline bool helper_names_in_force() {
    return flag_on(flag::helperNames);
}
// The C compiler's lean mode (-lean) is in force. The Java compiler's -lean sets the same
// flag but asks for its own lean coders only: its readers test the flag itself, and the
// C-only lean forms of the shared builders never occur in it.
inline bool lean_in_force() {
    return flag_on(flag::lean) && !model_rules.java_rules;
}
// A code file (-codefile) is being written.
inline bool codefile_in_force() {
    return flag_on(flag::codefile);
}
// The compatibility flag is in effect.
inline bool compat_flag_set(compat_flag value) {
    return compat_flag_on(value);
}
// -allowbadvalues or -allow BadValues was given: invalid values are reported as warnings.
inline bool bad_values_allowed() {
    return flag_on(flag::allowbadvalues) || ((options.allow_bits >> allow::BadValues) & 1u) != 0;
}
// -allow underscoresInAsn1Names was given.
inline bool allow_underscores_in_names() {
    return ((options.allow_bits >> allow::underscoresInAsn1Names) & 1u) != 0;
}
