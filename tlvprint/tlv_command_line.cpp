// The command line of the TLV print utility: the option table and its matching, the error
// texts, the usage and help texts, and the number reader of "+offset,num".
#include <cctype>
#include <cstring>

#include "runtime/core/api_frame.h"
#include "runtime/core/world_options.h"
#include "tlvprint/tlv_run.h"

// Rows in their order of search: the first match wins, so "-h" and "-he" are "-hexadecimal"
// and "-help" must be written out. The two -z options are left out of the usage and help.
const tlv_option tlv_options[TLV_OPTION_COUNT] = {
    //  name              id                 minimum
    {"-hexadecimal",  OPT_HEXADECIMAL,   2},
    {"-decomposed",   OPT_DECOMPOSED,    2},
    {"-syntax",       OPT_SYNTAX,        2},
    {"-binary",       OPT_BINARY,        2},
    {"-text",         OPT_TEXT,          2},
    {"-",             OPT_STDIN_NAME,    1},
    {"-output",       OPT_OUTPUT,        2},
    {"+",             OPT_OFFSET,        1},
    {"-noshort",      OPT_NOSHORT,       4},
    {"-noaddition",   OPT_NOADDITION,    4},
    {"-notitles",     OPT_NOTITLES,      4},
    {"-help",         OPT_HELP,          5},
    {"-zfixencoding", OPT_FIX,           3},
    {"-znotrace",     OPT_FIX_NOTRACE,   3},
    {"-pad",          OPT_PAD,           2},
    {"-nocdrheaders", OPT_NOCDRHEADERS,  4},
};

const char* const tlv_usage_errors[16] = {
    /*  0 */ "",
    /*  1 */ "Internal error #1.",
    /*  2 */ "Internal error #2.",
    /*  3 */ "Internal error #3.",
    /*  4 */ "Missing mandatory input file name.",
    /*  5 */ "Input file name is missing.",
    /*  6 */ "Output file name is missing.",
    /*  7 */ "Unidentified input parameter, %s.",
    /*  8 */ "Too many input file names.",
    /*  9 */ "Error reading, stdin.",
    /* 10 */ "Too many output file names.",
    /* 11 */ "Error opening output file, %s.",
    /* 12 */ "Invalid offset into input file, %s.",
    /* 13 */ "Invalid number of bytes to be read from input file, %s.",
    /* 14 */ "The -pad option requires a mandatory parameter <byte>.",
    /* 15 */ "Invalid pad byte, %s.",
};

namespace {

const char* const usage_format =
    "Usage:  %s [-b|-t] <input>  [+off[,num]] [-dec|-hex|-syn]\n"
    "               [-out <output>]  [-notitles]  [-noaddition   ]\n"
    "               [-pad  <byte> ]  [-noshort ]  [-nocdrheaders ]\n"
    "               [-help ]%s";

const char* const help_text =
    "Options: (.D. indicates default)\n"
    "\n"
    "  -binary <infile>     .D.   print BER encoding from binary file\n"
    "  -text   <infile>     ...   print BER encoding from text file\n"
    "  +offset,num          ...   print \"num\" bytes starting at \"offset\" in\n"
    "                             input file\n"
    "  -decomposed          ...   print BER encoding in decomposed-TLV format\n"
    "  -hexadecimal         .D.   print BER encoding in hexadecimal-TLV format\n"
    "  -syntax              ...   print BER encoding in syntax-TLV format\n"
    "  -output <outfile>    ...   write output into file\n"
    "  -noaddition          ...   do not print additional clarifying value in hex\n"
    "                             for INTEGER and REAL types when printing in\n"
    "                             decomposed-TLV or syntax-TLV formats\n"
    "  -noshort             ...   do not truncate contents of BER encoding\n"
    "  -notitles            ...   do not print titles for type, length, contents\n"
    "                             fields when printing in syntax-TLV format\n"
    "  -pad <byte>          ...   skip padding areas between concatenated records\n"
    "                             filled with <byte>s, <byte> represents a hex\n"
    "                             number (e.g., 0x00 for hex 00, 0xFF for hex FF)\n"
    "                             or a non-negative decimal number from 0 to 255\n"
    "                             (e.g. 10 or 128)\n"
    "  -nocdrheaders        ...   do not automatically detect and skip CDR headers\n"
    "  -help                ...   print help information\n";

} // namespace

uint16_t tlv_match_option(const char* argument) {
    size_t length = std::strlen(argument);
    for (const tlv_option& row : tlv_options) {
        if (length > std::strlen(row.name) || length < row.minimum)
            continue;
        size_t i = 0;
        while (i < length && std::tolower(static_cast<unsigned char>(argument[i])) == row.name[i])
            ++i;
        if (i == length)
            return row.id;
    }
    return 0;
}

void tlv_print_usage(VyrGlobal* world) {
    vyrPrint(world, usage_format, "tolvik", "");
}

void tlv_print_help(VyrGlobal* world) {
    vyrPrint(world, "%s", help_text);
}

void tlv_fatal_usage(VyrGlobal* world, int32_t code, const char* text) {
    vyrPrint(world, tlv_usage_errors[code], text ? text : "");
    if (code >= TLV_ERR_NO_INPUT && code <= TLV_ERR_TOO_MANY_INPUTS) {
        vyrPrint(world, "\n\n");
        tlv_print_usage(world);
    }
    iaapi_longjmp(world, code);
}

uint32_t tlv_parse_number(VyrGlobal* world, const char* text, uint32_t length, int32_t code) {
    uint64_t value = 0;
    for (uint32_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < '0' || c > '9')
            tlv_fatal_usage(world, code, text);
        value = value * 10 + (c - '0');
        // A number above the 32-bit range would wrap; it is refused like a bad character.
        if (value > UINT32_MAX)
            tlv_fatal_usage(world, code, text);
    }
    return uint32_t(value);
}
