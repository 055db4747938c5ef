// The keyword tables of -zcompat (-compat in the Java compiler) and -allow. A -zcompat
// keyword names one compatibility flag (values 0-127) or a release (values 128-327) whose
// behaviour the generated output restores; an -allow keyword names one kind of invalid
// notation that the compiler accepts (a bit of option_state::allow_bits). Words are
// resolved against these tables with find_keyword, by unique case-insensitive prefix.
#pragma once

#include <cstdint>

#include "compiler/basic/compat_flags.h"

struct keyword_row {
    const char* keyword;
    int32_t value;
};

constexpr int COMPAT_KEYWORD_ROWS = 285;
constexpr int ALLOW_KEYWORD_ROWS = 7;
constexpr int32_t COMPAT_FIRST_RELEASE = 128; // values from here on name releases

extern const keyword_row compat_keyword_table[COMPAT_KEYWORD_ROWS];
extern const keyword_row allow_keyword_table[ALLOW_KEYWORD_ROWS];

