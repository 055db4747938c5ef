// The option table: one row per option of the compiler family, naming the option, the
// flag it sets or clears, the code that handles its arguments and the programs that
// accept it. Each program has its own copy of the table and accepts only the rows that
// carry its program bit; the compiler library uses `compiler_library_options`, the Java
// compiler `java_compiler_options`. Both copies are built from one list of rows
// (option_table.cpp). The row order is the order of the help listing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct option_row {
    const char* name;       // without the leading '-' or '/'; hidden options begin with z or noz
    int16_t flag_id;        // OPTION_NO_FLAG, or +n (sets) / -n (clears) flag n (0-222)
    int16_t reserved;       // 0 in every row
    uint32_t handling_code; // option_code: 1000 plain flag, 1001-1160 handled further
    uint32_t program_mask;  // the programs that accept the row
    const char* help;       // the row's lines of the help listing, or ""
};

// Program bits of option_row::program_mask.
constexpr uint32_t PROGRAM_COMPILER_LIBRARY = 0x800;
constexpr uint32_t PROGRAM_JAVA_COMPILER = 0x20;
// Bits of the other programs of the family (the C, C++ and C# code generators), which
// are not part of this system; their rows are kept so that both copies stay complete.
constexpr uint32_t PROGRAM_C_COMPILER = 0x1;
constexpr uint32_t PROGRAM_CPP_COMPILER = 0x2;
constexpr uint32_t PROGRAM_CSHARP_COMPILER = 0x40;

// Name of the rows that separate groups in the help listing.
constexpr char OPTION_DELIMITER_NAME[] = "z-DELIMITER-";

// Handling codes. 1000 is a plain flag; the others are carried out by parse_option
// after the flag has been set. Codes above 1156 belong to the Java compiler only.
namespace option_code {
enum : uint32_t {
    plain = 1000,
    unsupported = 1001,       // accepted and reported as not supported (L0862I)
    unsupported_other = 1002, // the same, for rows of other programs
    commandfile = 1004,
    compat = 1006, // -zcompat (-compat in the Java compiler)
    allow = 1007,
    constraints = 1008,
    der = 1012,
    errorfile = 1013,
    zfullnames = 1015,
    gdmoin = 1016,
    gdmoout = 1017,
    ignoreError = 1020,
    listingfile = 1021,
    modlistingfile = 1022,
    gendirectives = 1023,
    keepnames = 1024,
    reservedWords = 1025,
    zfilelist = 1026,
    noinformatorymessages = 1031,
    nowarningmessages = 1034,
    output = 1035,
    path = 1036,
    pedantic = 1037,
    prefix = 1038,
    zrelease = 1039,
    suppress = 1040,
    warningmessages = 1042,
    lean = 1045,
    autoencdec = 1046,
    noconstraints = 1047,
    relaySafe = 1048,
    ber = 1050,
    uper = 1051,
    per = 1052,
    messageFormat = 1062,
    relaxedMode = 1063,
    limitcons = 1064,
    splittypeinfo = 1065,
    zemulatecompiler = 1066,
    soed = 1067,
    cer = 1068,
    norelaxedMode = 1069,
    znorelaxedMode = 1070,
    xer = 1072,
    cxer = 1073,
    exer = 1074,
    zxsd = 1078,
    zexsd = 1079,
    debug_level = 1094, // the Java compiler's -debug [0..2]
    microedition = 1116,
    encodeonly = 1118,
    decodeonly = 1119,
    zuseExtensibility = 1125,
    sampleCode = 1126,
    truncatePrintedStrings = 1133,
    zoutlinePrefix = 1134,
    splitsamplecode = 1135,
    toed = 1136,
    oer = 1137,
    zoer = 1138,
    znoDefaultOER = 1139,
    limitmethodsize = 1145,
    coer = 1148,
    json = 1155,
    zjson = 1156,
    splitbigenums = 1159,
    limitbigenums = 1160,
};
} // namespace option_code

constexpr int COMPILER_LIBRARY_OPTION_ROWS = 370;
constexpr int JAVA_COMPILER_OPTION_ROWS = 375;

// One program's copy of the table and the bit that marks the rows it accepts.
struct option_program {
    const option_row* rows;
    int row_count;
    uint32_t program_bit;
};

extern const option_program compiler_library_options;
extern const option_program java_compiler_options;

// The table of the running program: matching, help and the options summary use it.
// It is the compiler library's; the Java compiler points it at its own copy at start-up.
extern const option_program* this_program;

// A copy of a program's table in which the rows with the given names are accepted as
// well (the rows keep their numbers and their handling). The rows live in `storage`,
// which must outlive the result. Used where a tool over the library also writes outputs
// that the library's own table leaves to the code-generating compilers.
option_program widened_option_program(const option_program& base, const std::vector<std::string>& names,
                                      std::vector<option_row>& storage);

// Whether the running program accepts the row.
inline bool row_for_this_program(const option_row& row) {
    return (row.program_mask & this_program->program_bit) != 0;
}
