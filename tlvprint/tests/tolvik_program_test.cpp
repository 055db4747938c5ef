// The tolvik program run as a process over the small encodings of testdata/tlvprint: one table
// of {arguments, standard input, expected standard output, exit status}. The banner's title
// line is checked on every run; the rights notice carries the year and is not compared.
//
// The encodings, worked out by hand from X.690:
//   sequence.ber  30 06 | 02 01 05 | 01 01 FF   SEQUENCE { INTEGER 5, BOOLEAN TRUE } (DER TRUE
//                                               is FF, 11.1)
//   integer.ber   02 01 05                      INTEGER 5, three octets
//   padded.ber    02 01 05 FF FF FF 02 01 06    two INTEGER records with three FF pad octets
//   empty.ber     no octets
//   one-octet.ber 30: a tag and nothing more
//   short-length.ber   30 06 02 01 05: a length of 6 with 3 octets after it
//   open-indefinite.ber 30 80 02 01 05: an indefinite length without end-of-contents
//   open-header.ber     30 80: an indefinite-length header and nothing after it
//   open-nested.ber     30 80 30 80: two indefinite-length headers, neither ended
//   framing-probe-35.ber 04 83 00 01 00 | A5 A5 00*254: a valid OCTET STRING of 256 octets
//                       (the long form of its length need not be minimal in BER, 8.1.3.5)
//   framing-probe-36.ber 04 83 00 01 30 | 80 11*303: a valid OCTET STRING of 304 octets
//                       Both start with octets that a CDR record header could hold (a record
//                       length of 1), so the probe for CDR framing looks for a TLV after them
//                       and meets a length past the data (A5) or an unended indefinite
//                       length (30 80); a probe that fails only means there is no framing.
//   bad-hex.txt   "30 06 02 01" / "05 01 zz 01 FF": six octets converted before "zz"
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "tolvik_run.h"

namespace {

const char* const TITLE = "Vyr Harvelt TLV Print Utility  Version 10.3";
// What every run prints last: the run's two line breaks, then the program's one.
const std::string END = "\n\n\n";

const std::string SEQUENCE_HEX = "\n30 06\n  02 01 05\n  01 01 FF";
const std::string PADDED_WITH_FF =
    "\n02 01 05\n\nPadding byte '0xFF' detected, skipping 3 bytes ...\n\nFFFFFF\n\n"
    "Concatenated record #2 detected, printing ...\n\n02 01 06";

const std::string NO_EOC = "Value misencoded, expected EOC not found for indefinite length encoding.";

std::string usage_error(const std::string& text) {
    return text + "\n\n" + tolvik_usage() + END;
}

std::string help_text() {
    return "Options: (.D. indicates default)\n"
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
}

struct ProgramCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string input;
    std::string expected;
    int status;
};

const std::vector<ProgramCase>& program_cases() {
    static const std::vector<ProgramCase> cases = {
        // Forms and options.
        {"binary file prints its hexadecimal listing", {"sequence.ber"}, "", SEQUENCE_HEX + END, 0},
        {"upper-case option", {"-HEX", "sequence.ber"}, "", SEQUENCE_HEX + END, 0},
        {"first form wins", {"-dec", "-syn", "sequence.ber"}, "",
         "Ignored extra TLV-format option: -syn.\n"
         "\nType         Length  Contents\nSEQUENCE     6       \n"
         "  Type         Length  Contents\n  INTEGER      1       5 (0x05)\n  BOOLEAN      1       TRUE" + END,
         0},
        {"offset alone", {"+5", "sequence.ber"}, "", "\n01 01 FF" + END, 0},
        {"input name from stdin", {"-binary", "-"}, "sequence.ber\n", SEQUENCE_HEX + END, 0},
        {"no arguments print the usage", {}, "", tolvik_usage() + END, 0},
        {"help text", {"-help"}, "", help_text() + END, 0},
        // Pad bytes: hexadecimal, decimal and octal forms of 255.
        {"pad 0xFF", {"-pad", "0xFF", "padded.ber"}, "", PADDED_WITH_FF + END, 0},
        {"pad 255", {"-pad", "255", "padded.ber"}, "", PADDED_WITH_FF + END, 0},
        {"pad 0377", {"-pad", "0377", "padded.ber"}, "", PADDED_WITH_FF + END, 0},
        {"pad 256", {"-pad", "256", "padded.ber"}, "", "Invalid pad byte, 256." + END, 15},
        {"pad 12a", {"-pad", "12a", "padded.ber"}, "", "Invalid pad byte, 12a." + END, 15},
        {"pad without byte", {"padded.ber", "-pad"}, "",
         "The -pad option requires a mandatory parameter <byte>." + END, 14},
        // Command-line errors with the usage text.
        {"-hel is no option", {"-hel", "sequence.ber"}, "", usage_error("Unidentified input parameter, -hel."), 7},
        {"-n is no option", {"-n", "sequence.ber"}, "", usage_error("Unidentified input parameter, -n."), 7},
        {"-z alone is no option", {"-z", "sequence.ber"}, "", usage_error("Unidentified input parameter, -z."), 7},
        {"no input name", {"-syn"}, "", usage_error("Missing mandatory input file name."), 4},
        {"-binary followed by an option", {"-binary", "-x"}, "", usage_error("Input file name is missing."), 5},
        {"-binary at the end", {"-binary"}, "", usage_error("Input file name is missing."), 5},
        {"two input names", {"sequence.ber", "integer.ber"}, "", usage_error("Too many input file names."), 8},
        {"-binary after a name", {"sequence.ber", "-b", "integer.ber"}, "", usage_error("Too many input file names."),
         8},
        // Command-line errors without the usage text.
        {"stdin gives no name", {"-"}, "", "Error reading, stdin." + END, 9},
        {"-output without a name", {"sequence.ber", "-output"}, "", usage_error("Output file name is missing."), 6},
        {"-output followed by an option", {"sequence.ber", "-output", "-syn"}, "",
         usage_error("Output file name is missing."), 6},
        {"two output names", {"sequence.ber", "-out", "a", "-out", "b"}, "", "Too many output file names." + END, 10},
        {"comma right after the plus", {"+,5", "sequence.ber"}, "", "Invalid offset into input file, ,5." + END, 12},
        {"comma without a count", {"+10,", "sequence.ber"}, "",
         "Invalid number of bytes to be read from input file, +10,." + END, 13},
        {"letter in the offset", {"+1x,5", "sequence.ber"}, "", "Invalid offset into input file, 1x,5." + END, 12},
        {"plus alone", {"+", "sequence.ber"}, "", "Invalid offset into input file, +." + END, 12},
        {"letter in the count", {"+1,5y", "sequence.ber"}, "",
         "Invalid number of bytes to be read from input file, 5y." + END, 13},
        // Numbers beyond 32 bits are refused instead of wrapping.
        {"offset above 32 bits", {"+5000000000", "sequence.ber"}, "",
         "Invalid offset into input file, 5000000000." + END, 12},
        {"count above 32 bits", {"+1,4294967296", "sequence.ber"}, "",
         "Invalid number of bytes to be read from input file, 4294967296." + END, 13},
        // Input failures: the value/type API's messages (without their id under API flag 0x80).
        {"missing input file", {"no-such-file.ber"}, "", "Input file cannot be open, no-such-file.ber.\n" + END, 45},
        {"empty input file", {"empty.ber"}, "", "Error reading from input file, empty.ber.\n" + END, 46},
        {"offset equal to the file size", {"+3", "integer.ber"}, "", "Invalid offset into input file, 3.\n" + END, 47},
        {"text shorter than the count", {"-t", "sequence.txt", "+0,40"}, "",
         "Invalid number of bytes to be read from input file, 40.\n" + END, 48},
        {"non-hexadecimal text lists what was converted", {"-t", "bad-hex.txt"}, "",
         "Input text file, bad-hex.txt, with encoding contains non-hexadecimal characters.\n"
         "\nValue misencoded, length, 6 (0x6), longer than remaining data length, 4 (0x4); continuing as if "
         "length were 4:\n30 ?06 02010501" + END,
         49},
        // Faults of the encoding: the listing goes on as far as it can and the status is the
        // fault's code, never 0. A file that ends inside its first TLV (one octet, 30) is listed
        // without leaking the tag's text (the sanitizer build sees it).
        {"a file that ends inside its first TLV", {"one-octet.ber"}, "",
         "\n30\nValue misencoded, premature end of encoding encountered.\n" + END, 17},
        {"syntax form of a file that ends inside its first TLV", {"-syn", "one-octet.ber"}, "",
         "\nValue misencoded, premature end of encoding encountered.\n" + END, 17},
        {"decomposed form of a file that ends inside its first TLV", {"-dec", "one-octet.ber"}, "",
         "\nType         Length  Contents\nValue misencoded, premature end of encoding encountered.\n" + END, 17},
        {"a length longer than the data is listed as far as the data goes", {"short-length.ber"}, "",
         "\nValue misencoded, length, 6 (0x6), longer than remaining data length, 3 (0x3); continuing as if "
         "length were 3:\n30 ?06 020105" + END,
         35},
        // A missing end-of-contents is code 36 at every depth: the TLVs inside are listed,
        // each unended indefinite length reported.
        {"an indefinite length without end-of-contents", {"-dec", "open-indefinite.ber"}, "",
         "\nType         Length  Contents\nSEQUENCE     indef   \n  Type         Length  Contents\n"
         "  INTEGER      1       5 (0x05)\n" + NO_EOC + END,
         36},
        {"hexadecimal form of an indefinite length without end-of-contents", {"open-indefinite.ber"}, "",
         "\n30 80\n  02 01 05\n" + NO_EOC + END, 36},
        {"syntax form of an indefinite length without end-of-contents", {"-syn", "open-indefinite.ber"}, "",
         "\n  0:d= 1 hl=2 l=-128 cons: SEQUENCE         \n  2:d= 2 hl=2 l=   1 prim: INTEGER          :5 (0x05)\n" +
             NO_EOC + END,
         36},
        {"an indefinite-length header that ends the data", {"open-header.ber"}, "", "\n30 80\n" + NO_EOC + END, 36},
        {"two unended indefinite lengths", {"-syn", "open-nested.ber"}, "",
         "\n  0:d= 1 hl=2 l=-128 cons: SEQUENCE         \n  2:d= 2 hl=2 l=-128 cons: SEQUENCE         \n" + NO_EOC +
             "\n" + NO_EOC + END,
         36},
        // Valid encodings whose first octets fail the quiet probe for CDR framing end with 0.
        {"framing probe with a length past the data", {"framing-probe-35.ber"}, "",
         "\n04 83000100(256) A5A500000000000000000000000000000000000000000000000000000000..." + END, 0},
        {"decomposed framing probe with a length past the data", {"-dec", "framing-probe-35.ber"}, "",
         "\nType         Length  Contents\nOCTET STRING 256     A5A5" + std::string(51, '0') + "..." + END, 0},
        {"framing probe with an unended indefinite length", {"-dec", "framing-probe-36.ber"}, "",
         "\nType         Length  Contents\nOCTET STRING 304     80" + std::string(53, '1') + "..." + END, 0},
        {"text input", {"-text", "sequence.txt"}, "", SEQUENCE_HEX + END, 0},
        {"text input with offset and count", {"-text", "sequence.txt", "+4,6"}, "", "\n02 01 05" + END, 0},
        // Fix mode refuses text input.
        {"fix mode refuses text", {"-t", "sequence.txt", "-zfix", "never-written.ber"}, "",
         "The '-text' is not supported with '-zfixencoding'." + END, 0},
    };
    return cases;
}

void PrintTo(const ProgramCase& c, std::ostream* os) {
    *os << c.name;
}

class TolvikProgram : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(TolvikProgram, PrintsAndExits) {
    const ProgramCase& c = GetParam();
    tolvik_result r = run_tolvik(c.arguments, c.input);
    EXPECT_EQ(r.banner, TITLE);
    EXPECT_EQ(r.output, c.expected);
    EXPECT_EQ(r.status, c.status);
}

std::string case_name(const ::testing::TestParamInfo<ProgramCase>& info) {
    return test_case_name(info.param.name);
}

INSTANTIATE_TEST_SUITE_P(Table, TolvikProgram, ::testing::ValuesIn(program_cases()), case_name);

// With -output the listing goes into the file and the console keeps the banner only.
TEST(TolvikOutputFile, ListingGoesIntoTheFile) {
    temp_directory dir("tolvik_output");
    const std::string listing = dir.path() + "/listing.txt";
    tolvik_result r = run_tolvik({"sequence.ber", "-output", listing});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "\n");
    EXPECT_EQ(temp_directory::read_file(listing), SEQUENCE_HEX + "\n\n");
}

// The report of a non-hexadecimal character goes into the output file when octets were
// converted; a fatal input error closes the file first, so its report reaches the console.
TEST(TolvikOutputFile, InputReportsGoWhereTheyCanBeSeen) {
    temp_directory dir("tolvik_output");
    const std::string listing = dir.path() + "/listing.txt";
    tolvik_result partial = run_tolvik({"-t", "bad-hex.txt", "-output", listing});
    EXPECT_EQ(partial.status, 49);
    EXPECT_EQ(partial.output, "\n");
    EXPECT_EQ(temp_directory::read_file(listing)
                  .rfind("Input text file, bad-hex.txt, with encoding contains non-hexadecimal characters.\n", 0),
              0u);
    tolvik_result fatal = run_tolvik({"empty.ber", "-output", listing});
    EXPECT_EQ(fatal.status, 46);
    EXPECT_EQ(fatal.output, "Error reading from input file, empty.ber.\n" + END);
    EXPECT_EQ(temp_directory::read_file(listing), "");
}

// An output file that cannot be created is error 11, and one that is the input file itself
// (here under another spelling) is refused before anything is opened, so the input stays
// whole. Nothing is written in either case.
TEST(TolvikOutputFile, RefusedOutputIsError11) {
    temp_directory dir("tolvik_output");
    const std::string missing = dir.path() + "/missing-folder/listing.txt";
    tolvik_result uncreatable = run_tolvik({"sequence.ber", "-output", missing});
    EXPECT_EQ(uncreatable.status, 11);
    EXPECT_EQ(uncreatable.output, "Error opening output file, " + missing + "." + END);
    EXPECT_FALSE(std::filesystem::exists(missing));

    const std::string sequence = temp_directory::read_file(TESTDATA_DIR "/tlvprint/sequence.ber");
    ASSERT_EQ(sequence.size(), 8u);
    temp_directory::write_file(dir.path() + "/copy.ber", sequence);
    tolvik_result same = run_tolvik({"copy.ber", "-output", "./copy.ber"}, "", dir.path());
    EXPECT_EQ(same.status, 11);
    EXPECT_EQ(same.output, "Error opening output file, ./copy.ber." + END);
    EXPECT_EQ(temp_directory::read_file(dir.path() + "/copy.ber"), sequence);
}

} // namespace
