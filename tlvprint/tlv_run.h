// The TLV print utility `tolvik`: prints the tag-length-value structure of a BER, CER or DER
// encoding held in a binary or hexadecimal text file in the hexadecimal, decomposed or syntax
// form of the TLV listing, or repairs the encoding (fix mode). The driver sets up one world
// over the run-time's built-in table with the in-memory memory manager, walks its command
// line, loads the input and hands the octets to the chosen listing; everything goes through
// vyrPrint, so an output file receives the listing and its diagnostics.
#pragma once

#include <cstdint>

#include "runtime/core/world.h"

// One row of the option table: the option's name, its id and the fewest characters that
// must be given.
struct tlv_option {
    char name[16];
    uint16_t id;
    uint16_t minimum;
};
static_assert(sizeof(tlv_option) == 20);

// Option ids (13 has no row).
enum : uint16_t {
    OPT_HEXADECIMAL = 1, OPT_DECOMPOSED = 2, OPT_SYNTAX = 3, OPT_BINARY = 4, OPT_TEXT = 5, OPT_STDIN_NAME = 6,
    OPT_OUTPUT = 7, OPT_OFFSET = 8, OPT_NOSHORT = 9, OPT_NOADDITION = 10, OPT_NOTITLES = 11, OPT_HELP = 12,
    OPT_FIX = 14, OPT_FIX_NOTRACE = 15, OPT_PAD = 16, OPT_NOCDRHEADERS = 17,
};

// The option table, in its order of search, and its row count.
constexpr int TLV_OPTION_COUNT = 16;
extern const tlv_option tlv_options[TLV_OPTION_COUNT];

// Command-line error codes; each is also the program's exit status.
enum : int32_t {
    TLV_ERR_INTERNAL_1 = 1, TLV_ERR_INTERNAL_2 = 2, TLV_ERR_INTERNAL_3 = 3, TLV_ERR_NO_INPUT = 4,
    TLV_ERR_INPUT_NAME_MISSING = 5, TLV_ERR_OUTPUT_NAME_MISSING = 6, TLV_ERR_UNIDENTIFIED = 7,
    TLV_ERR_TOO_MANY_INPUTS = 8, TLV_ERR_STDIN = 9, TLV_ERR_TOO_MANY_OUTPUTS = 10, TLV_ERR_OPEN_OUTPUT = 11,
    TLV_ERR_OFFSET = 12, TLV_ERR_COUNT = 13, TLV_ERR_PAD_MISSING = 14, TLV_ERR_PAD = 15,
};
// The texts of the command-line errors, indexed by code (0 is empty).
extern const char* const tlv_usage_errors[16];

// The id of the row that `argument` matches (see tlv_options), or 0.
uint16_t tlv_match_option(const char* argument);

// Prints the usage text (the program name filled in).
void tlv_print_usage(VyrGlobal* world);
// Prints the help text.
void tlv_print_help(VyrGlobal* world);

// Reports command-line error `code` (with `text` for its "%s", or none) and leaves the run
// with the code; codes 4 to 8 are followed by the usage text. Does not return.
[[noreturn]] void tlv_fatal_usage(VyrGlobal* world, int32_t code, const char* text);

// Reads the decimal number of exactly `length` characters at `text`. A character that is no
// digit, or a value above 4294967295, is command-line error `code` shown with `text` (to its
// end). An empty text gives 0.
uint32_t tlv_parse_number(VyrGlobal* world, const char* text, uint32_t length, int32_t code);

// The run: walks the arguments (argv[1] to argv[argc - 1]), loads the input and prints it, or
// runs the fix mode. Returns the exit status: 0, a command-line error code, a value/type API
// code of the input or the listing, or the fix mode's result.
int32_t tlv_run(VyrGlobal* world, int argc, char** argv);

// The program: sets up the world, prints the banner, runs tlv_run and releases the world.
int tlv_main(int argc, char** argv);
