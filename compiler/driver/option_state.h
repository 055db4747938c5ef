// The compiler's option state: seven flag groups of two words each (the value word and
// the explicit word), the values that option arguments set, and one internal flag word
// for state that is not an option. It is filled with zeros at the start of every
// compilation. Flags are named by their id n (0-222): bit n % 32 of group n / 32.
#pragma once

#include <cstdint>

constexpr int OPTION_FLAG_GROUPS = 7;
constexpr int OPTION_FLAG_ID_LIMIT = 223; // ids 0-222 name a flag
constexpr int OPTION_NO_FLAG = 32767;

struct option_flag_group {
    uint32_t value;         // bit set: the flag is on
    uint32_t explicit_bits; // bit set: an option for the flag was given explicitly
};

// Flag ids, named after the option that sets them.
namespace flag {
enum : int {
    syntaxonly = 0,
    zdebug = 11,
    nowarningmessages = 12,     // on: warnings are suppressed
    noinformatorymessages = 13, // on: informatory messages are suppressed
    ignoresuppress = 14,
    verbose = 18,
    pedantic = 21,
    syntax2008 = 25, // -2008, -2002, -1997, -1993, -1994 set it; -1990 clears it
    root = 39,
    errorfile = 42,
    ignoreError = 71,
    messageFormat = 76,
    relaxedMode = 113,
    commandLine = 152,
    zgui = 154,
    nosignalhandlers = 171,
    zcommandLine = 172,
    zoutlineOnly = 176,
};
} // namespace flag

// Bits of the internal flag word (state that no option sets directly).
namespace internal_flag {
enum : uint32_t {
    ide_mode = 1u << 0,          // compiling for the environment
    outline_requested = 1u << 1, // -zoutlinePrefix was given
    relaxed_prescan = 1u << 2,   // the relaxed-mode pre-scan of the command line is running
};
} // namespace internal_flag

// Message formats of -messageFormat.
enum message_format_kind : int { MESSAGE_FORMAT_VYR = 0, MESSAGE_FORMAT_EMACS = 1, MESSAGE_FORMAT_MSVC = 2 };

struct option_state {
    option_flag_group groups[OPTION_FLAG_GROUPS];
    uint32_t internal;
    int message_format;

    // Option values read by the compiler's files (files.cpp, file_paths.cpp).
    const char* output_value;    // -output: an output directory or a file-name prefix; null when not given
    const char* gdmo_input_name; // -gdmoin: the GDMO input, opened without a default extension
    const char* file_list_name;  // -zfilelist: the produced-files list; null when no list is kept
};

extern option_state options;

inline bool flag_on(int id) {
    return (options.groups[id / 32].value >> (id % 32)) & 1u;
}
inline bool flag_explicit(int id) {
    return (options.groups[id / 32].explicit_bits >> (id % 32)) & 1u;
}
inline void set_flag(int id, bool on) {
    uint32_t mask = 1u << (id % 32);
    if (on)
        options.groups[id / 32].value |= mask;
    else
        options.groups[id / 32].value &= ~mask;
}
inline bool ide_mode() {
    return (options.internal & internal_flag::ide_mode) != 0;
}
