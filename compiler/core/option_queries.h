// Questions about options that the core records ask but that the option table of this
// build cannot answer yet: the modes of the other programs of the compiler family
// (-helpernames, -lean, -codefile), three compatibility flags of -compat and one word
// of -allow.
#pragma once

// Compatibility flags read by the core records.
enum compat_flag : int {
    COMPAT_V4_1_TYPESHARING,            // v4.1typesharing
    COMPAT_V5_2_SHARING,                // v5.2sharing
    COMPAT_IGNORE_POINTER_DIR_FOR_LEAN, // ignorePointerDirForLean
    COMPAT_FLAG_COUNT
};

// PENDING: option table and -compat words: these switches stand in for the flags that
// the option state will hold. -helpernames, -lean and -codefile are options of other
// programs of the family and stay off in this one; the compatibility flags stay off
// until the -compat words are resolved into the option state.
struct pending_option_switches {
    bool helper_names;
    bool lean;
    bool codefile;
    bool compat[COMPAT_FLAG_COUNT];
    bool allow_underscores; // -allow underscoresInAsn1Names
};
extern pending_option_switches option_switches;

// Helper-names mode (-helpernames) is in force.
inline bool helper_names_in_force() {
    return option_switches.helper_names;
}
// Lean mode (-lean) is in force.
inline bool lean_in_force() {
    return option_switches.lean;
}
// A code file (-codefile) is being written.
inline bool codefile_in_force() {
    return option_switches.codefile;
}
// The compatibility flag is set.
inline bool compat_flag_set(compat_flag flag) {
    return flag >= 0 && flag < COMPAT_FLAG_COUNT && option_switches.compat[flag];
}
// -allow underscoresInAsn1Names was given.
inline bool allow_underscores_in_names() {
    return option_switches.allow_underscores;
}
