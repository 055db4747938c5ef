// The compiler's option state: seven flag groups of two words each (the value word and
// the explicit word), the values that option arguments set, and one internal flag word
// for state that is not an option. It is filled with zeros at the start of every
// compilation, so it holds only plain data (texts point into the command words or the
// pooled heap). Flags are named by their id n (0-222): bit n % 32 of group n / 32.
#pragma once

#include <cstdint>

constexpr int OPTION_FLAG_GROUPS = 7;
constexpr int OPTION_FLAG_ID_LIMIT = 223; // ids 0-222 name a flag
constexpr int OPTION_NO_FLAG = 32767;

struct option_flag_group {
    uint32_t value;         // bit set: the flag is on
    uint32_t explicit_bits; // bit set: an option for the flag was given explicitly
};

// Flag ids, named after the option that sets them (the option that clears a flag has the
// negated id in its row). The ids are shared by every program of the compiler family, so
// flags of options that only other programs accept are listed too: the driver tests some
// of them, and their ids must never be given to another option.
namespace flag {
enum : int {
    // group 0
    syntaxonly = 0,
    controlfile = 1, // on by default; a control table is built
    headerfile = 2,  // on by default
    codefile = 3,
    sort = 4,  // on by default; no option of the compiler library turns it off
    debug = 5, // on by default; -nodebug clears it
    uniquepdu = 6,
    zprune = 7,
    ztimestamp = 8,
    ansi = 9,
    constraints = 10, // -noconstraints clears it
    zdebug = 11,
    nowarningmessages = 12,     // on: warnings are suppressed (-warningmessages clears it)
    noinformatorymessages = 13, // on: informatory messages are suppressed
    ignoresuppress = 14,
    listingfile = 15,
    modlistingfile = 16,
    ztest = 17,
    verbose = 18,
    test = 19,
    encodeonly = 20,
    pedantic = 21,
    decodeonly = 22,
    xer = 23,
    cxer = 24,
    syntax2008 = 25, // -2008, -2002, -1997, -1993, -1994 set it; -1990 clears it
    cer = 26,
    exer = 27,
    oer = 28,
    coer = 29,
    per = 30,
    ber = 31,
    // group 1
    wtest = 32,
    zfullnames = 33,
    zrelease = 34,
    valuerefs = 35,
    zloadable = 36,
    useXmlNames = 37,
    restrictedConstraintChecking = 38,
    root = 39,
    der = 40,
    uper = 41,
    errorfile = 42,
    spartan = 43,
    userconstraints = 44,
    gendirectives = 45,
    keepnames = 46,
    extendopentype = 47,
    charintegers = 48,
    microfocus = 49,
    pdusforopentypes = 50,
    shippable = 51,
    allowbadvalues = 52,
    json = 53,
    makeinpath = 54,
    relaySafe = 55,
    noDefines = 56, // -defines clears it
    designerWarnings = 57,
    dualheader = 58,
    maxClassesInFile = 59,
    paramtypesuperclass = 61,
    autoencdec = 62,
    decodepdu = 63,
    // group 2
    zreport = 64,
    splitvalues = 65,
    gdmoin = 66,
    gdmoout = 67,
    prefix = 68,
    output = 70,
    ignoreError = 71,
    jiaapi = 75,
    messageFormat = 76,
    lean = 77,
    limitcons = 78,
    splittypeinfo = 79,
    pdusforcontainingtypes = 81, // -nopdusforcontainingtypes clears it
    indexinfoobjectsets = 82,
    noconstraints_internal = 83, // the Java compiler's second -noconstraints flag
    nopdusforopentypes = 84,     // a flag of its own, cleared when it cannot apply
    xsl = 85,
    dtd = 86,
    zxsd = 87,
    zexsd = 88,
    zemulatecompiler = 89,
    assignments = 90,
    zreportCircularDefinitions = 91,
    ignoreIncompleteItems = 92,
    ignoreRedefinedAssignments = 93,
    truncatePrintedStrings = 94,
    zuseExtensibility = 95,
    // group 3
    znospellchk = 96,
    zfilelist = 97,
    splitForSharing = 98,
    helperNames = 99,
    shortenNames = 100,
    zuseCheckPoints = 101,
    csv = 102,
    useQualifiedNames = 103,
    helperAPI = 104,
    helperListAPI = 105,
    helperMacros = 106,
    helperDefineNames = 107,
    helperEnumNames = 108,
    CStyleComments = 109,
    relaxedMode = 113,
    syntax_companion_first = 115, // group 3 bits 19-21: companions of the 2008 syntax of
    syntax_companion_last = 117,  // other programs; clearing one clears its syntax mark
    // groups 4-6
    zedper = 140,
    saxEncode = 141,
    saxEncodeLean = 144,
    microedition = 148,
    commandLine = 152,
    zgui = 154,
    syntax_mark_first = 157, // the group 4 syntax marks matching the companions above
    syntax_mark_last = 159,
    sampleCode = 167,
    nosignalhandlers = 171,
    zcommandLine = 172,
    zoutlineOnly = 176,
    splitsamplecode = 177,
    limitmethodsize = 186,
    toed = 188, // -soed clears it
    splitbigenums = 195,
    limitbigenums = 196,
};
} // namespace flag

// Bits of the internal flag word (state that no option sets directly).
namespace internal_flag {
enum : uint32_t {
    ide_mode = 1u << 0,          // compiling for the environment
    outline_requested = 1u << 1, // -zoutlinePrefix was given
    relaxed_prescan = 1u << 2,   // the relaxed-mode pre-scan of the command line is running
    no_default_oer = 1u << 3,    // -znoDefaultOER was given
    cplusplus_names = 1u << 4,   // C++ output (-c++ of other programs): C++ keywords are reserved too
    outline_writing = 1u << 5,   // the syntax outline is being written: messages print nothing
};
} // namespace internal_flag

// Message formats of -messageFormat.
enum message_format_kind : int { MESSAGE_FORMAT_VYR = 0, MESSAGE_FORMAT_EMACS = 1, MESSAGE_FORMAT_MSVC = 2 };

// Modes of -zuseExtensibility.
enum extensibility_mode_kind : int {
    EXTENSIBILITY_NOT_SET = 0,
    EXTENSIBILITY_WILDCARD = 1,
    EXTENSIBILITY_VYR = 2,
};

constexpr int COMPAT_FLAG_WORDS = 4; // compatibility flags 0-127, one bit each
constexpr int32_t DEFAULT_TRUNCATE_LENGTH = 35;

// One word of the reserved-words list of the options summary.
struct reserved_word_cell {
    const char* word;
    reserved_word_cell* next;
};

struct option_state {
    option_flag_group groups[OPTION_FLAG_GROUPS];
    uint32_t internal;
    int message_format; // message_format_kind

    // Values that the handling codes of the options set.
    const char* error_file_name;                  // -errorfile
    const char* output_value;                     // -output: an output directory or a file-name prefix
    const char* gdmo_input_name;                  // -gdmoin
    const char* gdmo_output_name;                 // -gdmoout
    const char* xsd_file_name;                    // -zxsd
    const char* exer_xsd_file_name;               // -zexsd
    const char* outline_prefix;                   // -zoutlinePrefix
    const char* file_list_name;                   // -zfilelist of other programs
    int32_t truncate_length;                      // -truncatePrintedStrings (35 by default)
    int extensibility_mode;                       // -zuseExtensibility (extensibility_mode_kind)
    uint32_t allow_bits;                          // one bit per -allow keyword
    uint32_t compat_requested[COMPAT_FLAG_WORDS]; // compatibility flags as requested
    uint32_t compat_effective[COMPAT_FLAG_WORDS]; // compatibility flags in effect
    int32_t set_of_nesting_limit;                 // limits of other programs' options (64 and 10 by
    int32_t string_nesting_limit;                 // default)
    int32_t qualified_names_depth;                // -useQualifiedNames of other programs (-1 by default)
    reserved_word_cell* reserved_words;           // listed by the options summary, newest first
    const char* name_prefix;                      // -prefix of other programs: put before generated names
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
// Whether compatibility flag `value` (0-127) is in effect.
inline bool compat_flag_on(int value) {
    return value >= 0 && value < 32 * COMPAT_FLAG_WORDS &&
           ((options.compat_effective[value / 32] >> (value % 32)) & 1u) != 0;
}
