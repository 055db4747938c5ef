// The fix mode of tolvik run as a process: which octets the repaired file holds, the outcome
// sentence and the exit status.
//
// Fixtures (testdata/tlvprint), worked out from X.690 8.1.3:
//   long-zero.ber     04 00 85 FF*133: the length octets "00 85" do not parse (00 starts no
//                     long form and 85 FF is no TLV); read as "81 85" they are the long form of
//                     133, which fits. Mended: 04 81 85 FF*133.
//   eoc-missing.ber   30 80 02 01 05: an indefinite-length SEQUENCE without its end-of-contents
//                     octets. Mended: 30 80 02 01 05 00 00.
//   fix-trailing.ber  30 81 88 | 04 00 85 FF*133 | 05 07 00: the SEQUENCE (length 136) holds
//                     the bad OCTET STRING; the NULL after it claims 7 octets where 1 is left.
//                     Mended: 30 81 88 04 81 85 FF*133 (139 octets), the trailing 05 07 00 cut.
//   fix-open-tail.ber 30 81 88 | 04 00 85 FF*133, then 30 80 02 01 05, whose end-of-contents
//                     octets are missing. Mended: the long form as in long-zero.ber; the
//                     missing end-of-contents (code 36) is reported by every walk.
//   fix-unsaved.ber   30 81 88 | 04 00 85 FF*133, then 02: an identifier without its length,
//                     a fatal error (code 17) in every walk.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "tolvik_run.h"

namespace {

const std::string END = "\n\n\n";
// Stands for the repaired file's path in the expected texts.
const std::string OUT = "<out>";

std::string ff_run(std::string head, size_t count) {
    return head + std::string(count, '\xFF');
}

std::string fixed_sentence(int count) {
    return "\nRecords were fixed and saved in file: '" + OUT + "'.\nThe total number of fixups was: '" +
           std::to_string(count) + "'.";
}

std::string with_path(std::string text, const std::string& path) {
    for (size_t at = text.find(OUT); at != std::string::npos; at = text.find(OUT, at + path.size()))
        text.replace(at, OUT.size(), path);
    return text;
}

struct FixCase {
    const char* name;
    std::vector<std::string> arguments;   // OUT names the repaired file
    const char* outputName;               // the repaired file inside the test's folder
    std::string expected;                 // standard output after the banner
    int status;
    bool written;
    std::string octets;                   // the repaired file's octets
};

const std::vector<FixCase>& fix_cases() {
    static const std::vector<FixCase> cases = {
        {"valid encoding writes nothing", {"-zfixencoding", OUT, "sequence.ber"}, "fixed.ber",
         "\nFIXING THE INPUT ENCODING\n\n30 06\n  02 01 05\n  01 01 FF"
         "\nEncoding is valid, no fixups were made, no output file was created." + END,
         0, false, ""},
        // Without the trace only the outcome sentence is printed.
        {"long form 00 becomes 81", {"-znotrace", "-zfix", OUT, "long-zero.ber"}, "fixed.ber",
         fixed_sentence(1) + END, 0, true, ff_run("\x04\x81\x85", 133)},
        {"offset and form have no effect", {"-znotrace", "+5,3", "-syn", "-zfix", OUT, "long-zero.ber"}, "fixed.ber",
         fixed_sentence(1) + END, 0, true, ff_run("\x04\x81\x85", 133)},
        {"missing end-of-contents is completed", {"-znotrace", "-zfix", OUT, "eoc-missing.ber"}, "fixed.ber",
         fixed_sentence(1) + END, 0, true, std::string("\x30\x80\x02\x01\x05\x00\x00", 7)},
        // The last walk still finds the NULL too long (API code 35): partially fixed.
        {"trailing octets are cut", {"-znotrace", "-zfix", OUT, "fix-trailing.ber"}, "fixed.ber",
         "\nEncoding is partially fixed and saved in file: '" + OUT + "'.\nThe total number of fixups was: '1'." +
             END,
         35, true, ff_run("\x30\x81\x88\x04\x81\x85", 133)},
        {"missing end-of-contents after a repair", {"-znotrace", "-zfix", OUT, "fix-open-tail.ber"}, "fixed.ber",
         "\nEncoding is partially fixed and saved in file: '" + OUT + "'.\nThe total number of fixups was: '1'." +
             END,
         36, true, ff_run("\x30\x81\x88\x04\x81\x85", 133) + std::string("\x30\x80\x02\x01\x05", 5)},
        // A fatal error that strikes again when the walks are repeated leaves nothing written;
        // the sentence then says so instead of naming a file that was never created.
        {"unsaved repair is not reported as saved", {"-znotrace", "-zfix", OUT, "fix-unsaved.ber"}, "fixed.ber",
         "\nEncoding is invalid, no fixups were made, no output file was created." + END, 17, false, ""},
        {"uncreatable output is a write error", {"-znotrace", "-zfix", OUT, "long-zero.ber"},
         "missing-folder/fixed.ber", "\nError writing to the output file: '" + OUT + "'." + END, 72, false, ""},
        {"missing input is a read error", {"-znotrace", "-zfix", OUT, "no-such-file.ber"}, "fixed.ber",
         "\nError reading from input file: 'no-such-file.ber'." + END, 45, false, ""},
        {"second -zfix", {"-zfix", OUT, "-zfix", "b.ber", "long-zero.ber"}, "fixed.ber",
         "Too many output file names." + END, 10, false, ""},
        {"-zfix without a name", {"long-zero.ber", "-zfix"}, "fixed.ber",
         "Output file name is missing.\n\n" + tolvik_usage() + END, 6, false, ""},
    };
    return cases;
}

void PrintTo(const FixCase& c, std::ostream* os) {
    *os << c.name;
}

class TolvikFix : public ::testing::TestWithParam<FixCase> {};

TEST_P(TolvikFix, MendsAndReports) {
    const FixCase& c = GetParam();
    temp_directory dir("tolvik_fix");
    const std::string out = dir.path() + "/" + c.outputName;
    std::vector<std::string> arguments;
    for (const std::string& argument : c.arguments)
        arguments.push_back(argument == OUT ? out : argument);
    tolvik_result r = run_tolvik(arguments);
    EXPECT_EQ(r.output, with_path(c.expected, out));
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(std::filesystem::exists(out), c.written);
    if (c.written) {
        EXPECT_EQ(temp_directory::read_file(out), c.octets);
    }
}

std::string case_name(const ::testing::TestParamInfo<FixCase>& info) {
    return test_case_name(info.param.name);
}

INSTANTIATE_TEST_SUITE_P(Table, TolvikFix, ::testing::ValuesIn(fix_cases()), case_name);

// With the trace each walk prints its listing: the repairing walk announces the repair, and a
// clean walk follows it.
TEST(TolvikFixTrace, WalksAnnounceTheRepair) {
    temp_directory dir("tolvik_fix");
    const std::string out = dir.path() + "/fixed.ber";
    tolvik_result r = run_tolvik({"-zfix", out, "long-zero.ber"});
    EXPECT_EQ(r.status, 0);
    const std::string walk = "\nFIXING THE INPUT ENCODING\n";
    const std::string note =
        "\nPossible invalid length in the long form; continuing as if '81' were used instead of '00':";
    size_t first = r.output.find(walk);
    size_t repaired = r.output.find(note);
    size_t second = first == std::string::npos ? first : r.output.find(walk, first + 1);
    ASSERT_NE(second, std::string::npos) << r.output;
    EXPECT_TRUE(first < repaired && repaired < second) << r.output;
    EXPECT_EQ(r.output.find(note, second), std::string::npos) << r.output;
    std::string tail = with_path(fixed_sentence(1), out) + END;
    ASSERT_GE(r.output.size(), tail.size());
    EXPECT_EQ(r.output.substr(r.output.size() - tail.size()), tail);
}

} // namespace
