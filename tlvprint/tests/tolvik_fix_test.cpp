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
//   fix-unsaved.ber   as fix-trailing, but followed by 30 80 02 01 05, whose missing
//                     end-of-contents octets are a fatal error in every walk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tolvik_run.h"

namespace {

const std::string END = "\n\n\n";

std::vector<unsigned char> ff_run(std::vector<unsigned char> head, size_t count) {
    head.insert(head.end(), count, 0xFF);
    return head;
}

std::string fixed_sentence(const std::string& file, int count) {
    return "\nRecords were fixed and saved in file: '" + file + "'.\nThe total number of fixups was: '" +
           std::to_string(count) + "'.";
}

TEST(TolvikFix, ValidEncodingWritesNothing) {
    scratch_directory dir;
    std::string out = dir.file("fixed.ber");
    tolvik_result r = run_tolvik({"-zfixencoding", out, "sequence.ber"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "\nFIXING THE INPUT ENCODING\n\n30 06\n  02 01 05\n  01 01 FF"
                        "\nEncoding is valid, no fixups were made, no output file was created." + END);
    EXPECT_FALSE(file_exists(out));
}

TEST(TolvikFix, LongFormZeroBecomes81) {
    scratch_directory dir;
    std::string out = dir.file("fixed.ber");
    tolvik_result r = run_tolvik({"-znotrace", "-zfix", out, "long-zero.ber"});
    EXPECT_EQ(r.status, 0);
    // Without the trace only the outcome sentence is printed.
    EXPECT_EQ(r.output, fixed_sentence(out, 1) + END);
    EXPECT_EQ(file_octets(out), ff_run({0x04, 0x81, 0x85}, 133));
}

TEST(TolvikFix, TracedWalksAnnounceTheRepair) {
    scratch_directory dir;
    std::string out = dir.file("fixed.ber");
    tolvik_result r = run_tolvik({"-zfix", out, "long-zero.ber"});
    EXPECT_EQ(r.status, 0);
    const std::string note =
        "\nPossible invalid length in the long form; continuing as if '81' were used instead of '00':";
    ASSERT_NE(r.output.find(note), std::string::npos) << r.output;
    // Two walks: the one that repaired and the clean one after it.
    size_t first = r.output.find("\nFIXING THE INPUT ENCODING\n");
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(r.output.find("\nFIXING THE INPUT ENCODING\n", first + 1), std::string::npos);
    EXPECT_EQ(r.output.substr(r.output.size() - fixed_sentence(out, 1).size() - END.size()),
              fixed_sentence(out, 1) + END);
}

TEST(TolvikFix, OffsetAndFormHaveNoEffect) {
    scratch_directory dir;
    std::string out = dir.file("fixed.ber");
    tolvik_result r = run_tolvik({"-znotrace", "+5,3", "-syn", "-zfix", out, "long-zero.ber"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(file_octets(out), ff_run({0x04, 0x81, 0x85}, 133));
}

TEST(TolvikFix, MissingEndOfContentsIsCompleted) {
    scratch_directory dir;
    std::string out = dir.file("fixed.ber");
    tolvik_result r = run_tolvik({"-znotrace", "-zfix", out, "eoc-missing.ber"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, fixed_sentence(out, 1) + END);
    EXPECT_EQ(file_octets(out), (std::vector<unsigned char>{0x30, 0x80, 0x02, 0x01, 0x05, 0x00, 0x00}));
}

TEST(TolvikFix, TrailingOctetsAreCut) {
    scratch_directory dir;
    std::string out = dir.file("fixed.ber");
    tolvik_result r = run_tolvik({"-znotrace", "-zfix", out, "fix-trailing.ber"});
    // The last walk still finds the NULL too long (API code 35): partially fixed.
    EXPECT_EQ(r.status, 35);
    EXPECT_EQ(r.output, "\nEncoding is partially fixed and saved in file: '" + out +
                            "'.\nThe total number of fixups was: '1'." + END);
    EXPECT_EQ(file_octets(out), ff_run({0x30, 0x81, 0x88, 0x04, 0x81, 0x85}, 133));
}

// A fatal error that strikes again when the walks are repeated leaves nothing written; the
// sentence then says so instead of naming a file that was never created.
TEST(TolvikFix, UnsavedRepairIsNotReportedAsSaved) {
    scratch_directory dir;
    std::string out = dir.file("fixed.ber");
    tolvik_result r = run_tolvik({"-znotrace", "-zfix", out, "fix-unsaved.ber"});
    EXPECT_EQ(r.status, 17);
    EXPECT_EQ(r.output, "\nEncoding is invalid, no fixups were made, no output file was created." + END);
    EXPECT_FALSE(file_exists(out));
}

TEST(TolvikFix, UncreatableOutputIsAWriteError) {
    scratch_directory dir;
    std::string out = dir.file("missing-folder/fixed.ber");
    tolvik_result r = run_tolvik({"-znotrace", "-zfix", out, "long-zero.ber"});
    EXPECT_EQ(r.status, 72);
    EXPECT_EQ(r.output, "\nError writing to the output file: '" + out + "'." + END);
    EXPECT_FALSE(file_exists(out));
}

TEST(TolvikFix, MissingInputIsAReadError) {
    scratch_directory dir;
    std::string out = dir.file("fixed.ber");
    tolvik_result r = run_tolvik({"-znotrace", "-zfix", out, "no-such-file.ber"});
    EXPECT_EQ(r.status, 45);
    EXPECT_EQ(r.output, "\nError reading from input file: 'no-such-file.ber'." + END);
    EXPECT_FALSE(file_exists(out));
}

TEST(TolvikFix, CommandLineErrors) {
    tolvik_result twice = run_tolvik({"-zfix", "a.ber", "-zfix", "b.ber", "long-zero.ber"});
    EXPECT_EQ(twice.status, 10);
    EXPECT_EQ(twice.output, "Too many output file names." + END);
    tolvik_result unnamed = run_tolvik({"long-zero.ber", "-zfix"});
    EXPECT_EQ(unnamed.status, 6);
    EXPECT_EQ(unnamed.output, "Output file name is missing.\n\n" + tolvik_usage() + END);
}

} // namespace
