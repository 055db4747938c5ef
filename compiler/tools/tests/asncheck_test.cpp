// The asncheck program run as a process: its usage, the compiler's messages on its
// standard output, its exit status, and the temporary error file it leaves behind (none).
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <set>
#include <sstream>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "compiler/driver/option_table.h"
#include "compiler/tools/tests/asncheck_process.h"

namespace {

// Without words asncheck prints its usage and ends with the status of a bad command line;
// "--help" prints the same usage and ends with 0, "--version" names the versions.
TEST_F(AsncheckTest, WithoutArgumentsPrintsTheUsage) {
    run_outcome out = run({});
    EXPECT_EQ(out.status, 2);
    EXPECT_TRUE(contains(out, "usage: asncheck")) << out.output;
    EXPECT_TRUE(contains(out, "exit status")) << out.output;
    run_outcome help = run({"--help"});
    EXPECT_EQ(help.status, 0) << help.output;
    EXPECT_EQ(help.output, out.output);
    out = run({"--version"});
    EXPECT_EQ(out.status, 0) << out.output;
    EXPECT_TRUE(contains(out, "Vyr Sornal Library ASN.1 Compiler, Version 1.0.0\n")) << out.output;
    EXPECT_TRUE(contains(out, "Control table format version 15.\n")) << out.output;
}

// The compiler's options that the usage names are written as the option table writes them
// (the names that "asncheck -help" lists), not as abbreviations of them.
TEST_F(AsncheckTest, TheUsageNamesTheCompilersOptionsAsTheTableDoes) {
    run_outcome out = run({"--help"});
    size_t start = out.output.find("\n", out.output.find("The compiler's options used most"));
    size_t end = out.output.find("\nexit status:");
    ASSERT_NE(start, std::string::npos) << out.output;
    ASSERT_NE(end, std::string::npos) << out.output;
    std::set<std::string> names;
    const option_program& library = compiler_library_options;
    for (int i = 0; i < library.row_count; ++i)
        if (library.rows[i].program_mask & library.program_bit) names.insert(library.rows[i].name);
    std::istringstream section(out.output.substr(start, end - start));
    std::string word;
    int options = 0;
    while (section >> word) {
        // An option word: a minus, then a letter or digit; the punctuation around it goes.
        while (!word.empty() && std::strchr("(\"", word.front())) word.erase(0, 1);
        while (!word.empty() && std::strchr(",.)\"", word.back())) word.pop_back();
        if (word.size() < 2 || word[0] != '-' || !std::isalnum(static_cast<unsigned char>(word[1]))) continue;
        ++options;
        EXPECT_EQ(names.count(word.substr(1)), 1u) << word << " is no option of the compiler's table";
    }
    EXPECT_GE(options, 20) << out.output;
}

// Each outcome ends with its own status: the library's for a specification with errors, 2 for
// a bad command line (an option that the compiler or asncheck does not know, no input file), 1
// for a job that cannot be done, 3 for an encoding that does not decode, 4 for a value that
// breaks a constraint, 5 for octets left after the PDU; among several jobs the gravest counts.
// rec-range.ber is Rec { a 200 } (30 04 80 02 00 C8, X.690 8.3: 200 needs a leading 00), a
// outside 0..100; rec-left.ber is Rec { a 5, b TRUE } (30 06 80 01 05 81 01 FF) followed by
// INTEGER 6 (02 01 06); rec-left.uper holds the UNALIGNED PER encoding of the same value
// (X.691: the presence bits 100, a in 7 bits 0000101, b 1, padded: 81 60) and one octet FF;
// rec-left.json the JSON object and a second object after it (not one JSON text).
TEST_F(AsncheckTest, EachOutcomeEndsWithItsOwnStatus) {
    std::ofstream(directory_ + "/bad.asn") << "B DEFINITIONS ::= BEGIN T ::= SEQUENCE { u Undefined } END\n";
    const std::string spec = TESTDATA_DIR "/asncheck/record.asn";
    const std::string dir = TESTDATA_DIR "/asncheck/";
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::vector<std::string> texts;
    } cases[] = {
        {{"-norelaxedMode", "bad.asn"}, 105, {"C0043I: 1 error message"}},
        {{"-nosuch", spec}, 2, {"L0236S: Unrecognized keyword, -nosuch."}},
        {{"-verbose"}, 2, {"C1096E: No input files specified."}},
        {{"--nosuch", spec}, 2, {"asncheck: unknown option --nosuch"}},
        {{"--decode", dir + "missing.ber", spec}, 1, {"cannot read"}},
        {{"--decode", dir + "rec-range.ber", "--pdu", "Nothing", spec}, 1, {"no PDU is named Nothing"}},
        {{"--decode", dir + "record.asn", spec}, 3, {"D0054S: PDU tag not recognized: [UNIVERSAL 13]"}},
        {{"--pdu", "Rec", "--decode", dir + "serial.ber", spec}, 3, {"Decoding ", " failed (return code "}},
        {{"--decode", dir + "rec.ber", spec}, 0, {"  1.2 = TRUE  [octets 5..7]\n"}},
        {{"--check", dir + "rec-range.ber", spec}, 4, {"0062S: Value range constraint violated, value = 200"}},
        {{"--decode", dir + "rec-left.ber", spec},
         5,
         {"  1.2 = TRUE  [octets 5..7]\nasncheck: warning: 3 octets of " + dir +
          "rec-left.ber left after the end of the PDU's encoding (octets 8..10 not decoded)\n"}},
        {{"--check", dir + "rec-left.ber", spec}, 5, {"constraints satisfied\nasncheck: warning: 3 octets of "}},
        {{"--csv", dir + "rec-left.ber", spec}, 5, {"it gives the same CSV\nasncheck: warning: 3 octets of "}},
        {{"--rules", "uper", "--pdu", "Rec", "--decode", dir + "rec.uper", spec}, 0, {"  1.2 = TRUE"}},
        {{"--rules", "uper", "--pdu", "Rec", "--decode", dir + "rec-left.uper", spec},
         5,
         {"warning: 1 octet of " + dir + "rec-left.uper left after the end of the PDU's encoding (octets 2..2 "}},
        // A JSON text may end with white space; anything else after its value makes it no JSON
        // text, so the decode fails instead of leaving octets.
        {{"--rules", "json", "--pdu", "Rec", "--decode", dir + "rec.json", spec}, 0, {"  1.1 = 5"}},
        {{"--rules", "json", "--pdu", "Rec", "--decode", dir + "rec-left.json", spec},
         3,
         {"D0361S: Unexpected token: expecting 'End', having '{'"}},
        // The gravest outcome of several jobs: a broken constraint over octets left, a decode
        // that fails over both.
        {{"--check", dir + "rec-left.ber", "--check", dir + "rec-range.ber", spec}, 4, {"value = 200"}},
        {{"--check", dir + "rec-range.ber", "--check", dir + "serial.ber", "--pdu", "Rec", spec}, 3, {"value = 200"}},
    };
    for (const Case& c : cases) {
        run_outcome out = run(c.arguments);
        std::string words;
        for (const std::string& word : c.arguments)
            words += word + " ";
        EXPECT_EQ(out.status, c.status) << words << "\n" << out.output;
        for (const std::string& text : c.texts)
            EXPECT_TRUE(contains(out, text)) << text << "\n" << out.output;
        if (c.status == 0) {
            EXPECT_FALSE(contains(out, "left after the end")) << out.output;
        }
    }
}

// Printed values are whole unless -truncatePrintedStrings asks for a cut. rec-long.ber is Rec
// { a 5, label '000102...27'H (40 octets), bits of 42 bits } (X.690: 30 36 80 01 05, 82 28
// and the 40 octets, 83 07 06 and the 6 octets 13 20 49 6E 74 40, whose last 6 bits are unused).
TEST_F(AsncheckTest, ValuesArePrintedWholeUnlessACutIsAsked) {
    std::string label;
    for (int i = 0; i < 40; ++i) {
        char octet[3];
        std::snprintf(octet, sizeof octet, "%02X", i);
        label += octet;
    }
    const std::string bits = "000100110010000001001001011011100111010001";   // 13 20 49 6E 74, 01
    const std::string spaced_bits = "00010011 00100000 01001001 01101110 01110100 01";
    const std::vector<std::string> decode = {"--decode", TESTDATA_DIR "/asncheck/rec-long.ber",
                                             TESTDATA_DIR "/asncheck/record.asn"};
    run_outcome out = run(decode);
    EXPECT_EQ(out.status, 0) << out.output;
    EXPECT_TRUE(contains(out, "  label '" + label + "'H,\n  bits '" + spaced_bits + "'B\n}\n")) << out.output;
    EXPECT_TRUE(contains(out, "  1.3 = " + label + "  [octets 5..46]\n  1.4 = " + bits + "  [octets 47..55]\n"))
        << out.output;
    EXPECT_FALSE(contains(out, "...")) << out.output;

    std::vector<std::string> cut = {"-truncatePrintedStrings", "20"};
    cut.insert(cut.end(), decode.begin(), decode.end());
    out = run(cut);
    EXPECT_EQ(out.status, 0) << out.output;
    EXPECT_TRUE(contains(out, "  label '" + label.substr(0, 20) + " ...'H,\n")) << out.output;
    EXPECT_TRUE(contains(out, "  1.3 = " + label.substr(0, 20) + "... (80 characters)  [octets 5..46]\n"))
        << out.output;
    EXPECT_TRUE(contains(out, "  1.4 = " + bits.substr(0, 20) + "... (42 characters)  [octets 47..55]\n"))
        << out.output;
}

// Leaves whose display texts pass a million characters are printed whole (the leaf listing
// and the CSV record stream them), the same text as a short leaf's. long.ber is Rec with a 5,
// a label of 600,000 octets and bits of 150,000 octets (X.690 8.1.3.5, 8.6, 8.7: 30 83
// 0B71BE; 80 01 05; 82 83 0927C0 and the octets; 83 83 0249F1, 00 unused bits, the octets).
TEST_F(AsncheckTest, LongLeavesArePrintedWholeInPieces) {
    std::string ber = {'\x30', '\x83', '\x0B', '\x71', '\xBE', '\x80', '\x01', '\x05',
                       '\x82', '\x83', '\x09', '\x27', '\xC0'};
    std::string label, bits;
    for (int i = 0; i < 600000; ++i) {
        ber += char(i % 251);
        char octet[3];
        std::snprintf(octet, sizeof octet, "%02X", i % 251);
        label += octet;
    }
    ber += std::string{'\x83', '\x83', '\x02', '\x49', '\xF1', '\x00'};
    for (int i = 0; i < 150000; ++i) {
        ber += char(0xA5 ^ (i & 1));
        bits += (i & 1) ? "10100100" : "10100101";
    }
    {
        std::FILE* file = std::fopen((directory_ + "/long.ber").c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(ber.data(), 1, ber.size(), file);
        std::fclose(file);
    }
    run_outcome out = run({"--decode", "long.ber", TESTDATA_DIR "/asncheck/record.asn"});
    EXPECT_EQ(out.status, 0) << out.output.substr(0, 2000);
    EXPECT_TRUE(contains(out, "  1.3 = " + label + "  [octets ")) << out.output.substr(0, 2000);
    EXPECT_TRUE(contains(out, "  1.4 = " + bits + "  [octets ")) << out.output.substr(0, 2000);
    out = run({"--csv", "long.ber", TESTDATA_DIR "/asncheck/record.asn"});
    EXPECT_EQ(out.status, 0) << out.output.substr(0, 2000);
    EXPECT_TRUE(contains(out, "\n5,," + label + "," + bits + "\n")) << out.output.substr(0, 2000);
    EXPECT_TRUE(contains(out, "it gives the same CSV")) << out.output.substr(0, 2000);
}

// An INTEGER value too long for its representation gets a hint that names the directive which
// holds the type as a huge integer; given as the hint says, the value decodes. serial.ber is
// Serial 00F102030405060708'H (02 09 and nine contents octets, X.690 8.3).
TEST_F(AsncheckTest, ATooLongIntegerGetsTheHugeDirectiveHint) {
    const std::string serial = TESTDATA_DIR "/asncheck/serial.ber";
    run_outcome out = run({"--decode", serial, TESTDATA_DIR "/asncheck/record.asn"});
    EXPECT_EQ(out.status, 3) << out.output;
    EXPECT_TRUE(contains(out, "D0023E: Integer or enumerated value too long: 9")) << out.output;
    EXPECT_TRUE(contains(out, "asncheck: hint: Serial holds a value too large for its integer representation; it "
                              "is decoded as a huge integer when a directive file given before the specification "
                              "holds --<VYR.HUGE Module.Serial>--, Module being the module that defines Serial"))
        << out.output;
    // The directive file of the hint, Module being Record.
    out = run({"--decode", serial, TESTDATA_DIR "/asncheck/huge-serial.asn", TESTDATA_DIR "/asncheck/record.asn"});
    EXPECT_EQ(out.status, 0) << out.output;
    EXPECT_TRUE(contains(out, "value Serial ::= '00F102030405060708'H\n")) << out.output;

    // A component of a built-in type is named by its path from the type around it.
    std::ofstream(directory_ + "/wide.ber", std::ios::binary)
        << std::string("\x30\x0B\x80\x09\x00\xF1\x02\x03\x04\x05\x06\x07\x08", 13);
    out = run({"--decode", "wide.ber", TESTDATA_DIR "/asncheck/record.asn"});
    EXPECT_EQ(out.status, 3) << out.output;
    EXPECT_TRUE(contains(out, "holds --<VYR.HUGE Module.Rec.a>--, Module being the module that defines Rec"))
        << out.output;
}

TEST_F(AsncheckTest, PrintsTheMessagesAndEndsWithTheirStatus) {
    std::ofstream(directory_ + "/empty spec.asn").close();
    struct row {
        std::vector<std::string> arguments;
        int status;
        std::string message;
    } rows[] = {
        {{"-verbose"}, 2, "C1096E: No input files specified."},
        {{"/verbose", "-VERBOSE"}, 2, "C1096E: No input files specified."},
        {{"-nosuch"}, 2, "L0236S: Unrecognized keyword, -nosuch."},
        {{"nofile.asn"}, 132, "L0271S: Error opening input file, nofile.asn."},
        {{"-help"}, 0, "Compiler parameters: (.D. indicates default)"},
        {{"no such.asn"}, 132, "L0271S: Error opening input file, no such.asn."},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.arguments.front());
        run_outcome out = run(r.arguments);
        EXPECT_EQ(out.status, r.status);
        EXPECT_TRUE(contains(out, r.message)) << out.output;
    }
}

TEST_F(AsncheckTest, TooManyArgumentsAre106) {
    std::vector<std::string> arguments(509, "-verbose");
    EXPECT_EQ(run(arguments).status, 106);
    // 508 words are taken: without an input file they are a bad command line.
    arguments.pop_back();
    EXPECT_EQ(run(arguments).status, 2);
}

// The sample that `make run` checks is a correct specification: it compiles through every
// phase without a message and ends with a control table. With "--table-summary" asncheck
// prints the table's summary line: format version 15; under -ber alone the header flags
// are names present (-debug is on by default, 0x0001), 0x0002, PER unavailable (0x0004),
// constraint checking (the INTEGER ranges of the sample are checked by default, 0x0010),
// 0x0100, and 0x1000: Message is extensible, so under the default -relaySafe it ends with
// the placeholder that keeps unknown extensions.
TEST_F(AsncheckTest, TheBundledSampleCompilesToAControlTable) {
    run_outcome out = run(
        {"-norelaxedMode", "-warningMessages", "-informatoryMessages", TESTDATA_DIR "/samples/sample.asn"});
    EXPECT_EQ(out.status, 0) << out.output;
    EXPECT_TRUE(
        contains(out, "C0043I: 0 error messages, 0 warning messages and 0 informatory messages issued."))
        << out.output;
    EXPECT_FALSE(contains(out, "Control table:")) << out.output;

    out = run({"--table-summary", "-ber", TESTDATA_DIR "/samples/sample.asn"});
    EXPECT_EQ(out.status, 0) << out.output;
    EXPECT_TRUE(contains(out, "Control table: format version 15, flags 0x1117, ")) << out.output;
}

// "--list-pdus" sets up the run-time over the compiled table and lists each PDU with its
// components as the value/type API reports them: name, type (its name, or its ASN.1 type when
// the entry has no name) and OPTIONAL or DEFAULT. The listing follows the compiler's messages
// and the summary line, and the status stays the compilation's.
// The value reference that jalvern's part of the bundled sample encodes (sample-values.asn)
// holds the same value as the value file the other steps encode (sample-value.asn1): the
// value notation after "message Message ::=" is the same text, blanks and comments aside, and
// the module compiles beside the sample.
TEST_F(AsncheckTest, TheSampleValueModuleHoldsTheSampleValue) {
    auto value_text = [](const std::string& path) {
        std::ifstream in(path);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        size_t at = text.find("message Message ::=");
        if (at == std::string::npos) return std::string();
        std::string squeezed;
        int depth = 0;
        for (size_t i = text.find('{', at); i != std::string::npos && i < text.size(); ++i) {
            char c = text[i];
            if (c == '-' && i + 1 < text.size() && text[i + 1] == '-') {
                i = text.find('\n', i);
                if (i == std::string::npos) break;
                continue;
            }
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
            squeezed += c;
            if (c == '{') ++depth;
            if (c == '}' && --depth == 0) break;
        }
        return squeezed;
    };
    std::string from_value_file = value_text(TESTDATA_DIR "/samples/sample-value.asn1");
    ASSERT_FALSE(from_value_file.empty());
    EXPECT_EQ(value_text(TESTDATA_DIR "/samples/sample-values.asn"), from_value_file);
    run_outcome out = run({"-root", TESTDATA_DIR "/samples/sample-values.asn", TESTDATA_DIR "/samples/sample.asn"});
    EXPECT_EQ(out.status, 0) << out.output;
}

TEST_F(AsncheckTest, ListPdusShowsEachPduWithItsComponents) {
    std::ofstream(directory_ + "/pdus.asn") << "P DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                                               "Rec ::= SEQUENCE { a INTEGER, b BOOLEAN OPTIONAL, c INTEGER DEFAULT 3 }\n"
                                               "Alt ::= CHOICE { n NULL, s IA5String }\n"
                                               "Num ::= INTEGER\n"
                                               "END\n";
    run_outcome out = run({"--table-summary", "--list-pdus", "-ber", "pdus.asn"});
    EXPECT_EQ(out.status, 0) << out.output;
    EXPECT_TRUE(contains(out, "Control table: format version 15, flags 0x0107, 3 PDUs, 8 types.")) << out.output;
    EXPECT_TRUE(contains(out, "PDUs: 3\n"
                              "PDU 1 Rec (SEQUENCE)\n"
                              "    a INTEGER\n"
                              "    b BOOLEAN OPTIONAL\n"
                              "    c INTEGER DEFAULT\n"
                              "PDU 2 Alt (CHOICE)\n"
                              "    n NULL\n"
                              "    s IA5String\n"
                              "PDU 3 Num (INTEGER)\n"))
        << out.output;
    EXPECT_LT(out.output.find("Control table:"), out.output.find("PDUs: 3"));

    // The bundled sample of `make run`: the placeholder that keeps Message's unknown
    // extensions is not one of its components.
    out = run({"--table-summary", "--list-pdus", TESTDATA_DIR "/samples/sample.asn"});
    EXPECT_EQ(out.status, 0) << out.output;
    EXPECT_TRUE(contains(out, "PDU 1 Message (SEQUENCE)\n    header SEQUENCE\n    body CHOICE\nPDU 2 ")) << out.output;
    EXPECT_FALSE(contains(out, "vyrUnknown")) << out.output;

    // Without a table (a compilation with errors) nothing is listed.
    std::ofstream(directory_ + "/bad.asn") << "B DEFINITIONS ::= BEGIN T ::= SEQUENCE { u Undefined } END\n";
    out = run({"--list-pdus", "-norelaxedMode", "bad.asn"});
    EXPECT_EQ(out.status, 105) << out.output;
    EXPECT_FALSE(contains(out, "PDUs:")) << out.output;
}

// "--decode FILE" decodes the file as the BER encoding of a PDU found by its tag and prints
// the value in value notation; a cut encoding gives the decoder's message and status 3, a file
// that cannot be read status 1. Rec { a 5, b TRUE } is 30 06 80 01 05 81 01 FF under automatic
// tags (X.690: [0] IMPLICIT INTEGER 5, [1] IMPLICIT BOOLEAN TRUE).
TEST_F(AsncheckTest, DecodePrintsTheValueOfABerFile) {
    std::ofstream(directory_ + "/pdus.asn") << "P DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                                               "Rec ::= SEQUENCE { a INTEGER, b BOOLEAN OPTIONAL, c INTEGER DEFAULT 3 }\n"
                                               "Num ::= INTEGER\n"
                                               "END\n";
    std::ofstream(directory_ + "/rec.ber", std::ios::binary) << std::string("\x30\x06\x80\x01\x05\x81\x01\xFF", 8);
    std::ofstream(directory_ + "/cut.ber", std::ios::binary) << std::string("\x30\x06\x80\x01\x05\x81", 6);
    run_outcome out = run({"--decode", "rec.ber", "-ber", "pdus.asn"});
    EXPECT_EQ(out.status, 0) << out.output;
    EXPECT_TRUE(contains(out, "Decoded rec.ber (8 octets, ber) as PDU 1:\n"
                              "value Rec ::= \n"
                              "{\n"
                              "  a 5,\n"
                              "  b TRUE\n"
                              "}\n"))
        << out.output;
    // Then each leaf: its path, display text and octets (a: 80 01 05 at 2..4, b: 81 01 FF at 5..7).
    EXPECT_TRUE(contains(out, "Leaves (path = display text  [octets first..last]):\n"
                              "  1.1 = 5  [octets 2..4]\n"
                              "  1.2 = TRUE  [octets 5..7]\n"))
        << out.output;

    out = run({"--decode", "cut.ber", "-ber", "pdus.asn"});
    EXPECT_EQ(out.status, 3) << out.output;
    EXPECT_TRUE(contains(out, "Decoding cut.ber failed (return code 4): D0081S: End of input reached")) << out.output;

    out = run({"--decode", "missing.ber", "-ber", "pdus.asn"});
    EXPECT_EQ(out.status, 1) << out.output;

    // The bundled sample, compiled with the default options (relay-safe containers included):
    // the container is neither printed nor a fault when the value is freed.
    out = run({"--decode", TESTDATA_DIR "/samples/sample-message.ber", TESTDATA_DIR "/samples/sample.asn"});
    EXPECT_EQ(out.status, 0) << out.output;
    EXPECT_TRUE(contains(out, "(46 octets, ber) as PDU 1:\n"
                              "value Message ::= \n")) << out.output;
    // header.sequence (component 2 of Header) is 81 01 2A at octets 4..6; the flags of the
    // reading (body alternative 2) 82 02 00 C0 at 42..45.
    EXPECT_TRUE(contains(out, "  1.1.2 = 42  [octets 4..6]\n")) << out.output;
    EXPECT_TRUE(contains(out, "  1.2.2.3 = 11000000  [octets 42..45]\n")) << out.output;
    EXPECT_TRUE(contains(out, "  body reading : \n"
                              "    {\n"
                              "      sensor \"T-01\",\n"
                              "      value { mantissa 43, base 2, exponent -1 },\n"
                              "      flags { valid, calibrated }\n"
                              "    }\n"
                              "}\n"))
        << out.output;
    EXPECT_FALSE(contains(out, "vyrUnknownExt")) << out.output;
}

// "--encode FILE" reads the value assignment of the file, encodes the value in BER (definite
// lengths) and in DER, lists and decodes each encoding. X.690: { a 5, b TRUE } is 30 06 02 01 05
// 01 01 FF in BER; DER leaves out b, equal to its DEFAULT: 30 03 02 01 05.
TEST_F(AsncheckTest, EncodeShowsTheBerAndDerEncodingsOfAValueFile) {
    std::ofstream(directory_ + "/rec.asn") << "M DEFINITIONS ::= BEGIN\n"
                                              "Rec ::= SEQUENCE { a INTEGER, b BOOLEAN DEFAULT TRUE }\n"
                                              "END\n";
    std::ofstream(directory_ + "/rec.val") << "-- a record\nv Rec ::= { a 5, b TRUE }\n";
    std::ofstream(directory_ + "/none.val") << "{ a 5 }\n";
    run_outcome out = run({"--encode", "none.val", "-ber", "-der", "rec.asn"});
    EXPECT_EQ(out.status, 1) << out.output;
    EXPECT_TRUE(contains(out, "none.val holds no value assignment (\"name Type ::= value\") and no PDU was "
                              "chosen with --pdu NAME"))
        << out.output;
    // With --pdu the bare value is a value of that PDU.
    out = run({"--pdu", "Rec", "--encode", "none.val", "-ber", "-der", "rec.asn"});
    EXPECT_EQ(out.status, 0) << out.output;
    EXPECT_TRUE(contains(out, "DER encoding (5 octets):\n  30 03 02 01 05\n")) << out.output;
    out = run({"--encode", "missing.val", "-ber", "-der", "rec.asn"});
    EXPECT_EQ(out.status, 1) << out.output;
    EXPECT_TRUE(contains(out, "cannot read missing.val")) << out.output;
    out = run({"-ber", "rec.asn", "--encode"});
    EXPECT_EQ(out.status, 2) << out.output;

    out = run({"--encode", "rec.val", "-ber", "-der", "rec.asn"});
    EXPECT_TRUE(contains(out, "Value of Rec read from rec.val:\n")) << out.output;
    if (contains(out, "0102S")) GTEST_SKIP() << "no BER encoder is built";
    EXPECT_EQ(out.status, 0) << out.output;
    EXPECT_TRUE(contains(
        out, "BER encoding, definite lengths (8 octets):\n  30 06 02 01 05 01 01 FF\nTLV listing:\n"))
        << out.output;
    EXPECT_TRUE(contains(out, "DER encoding (5 octets):\n  30 03 02 01 05\nTLV listing:\n")) << out.output;
    // The listing: the sequence, then its two components one level in.
    EXPECT_TRUE(contains(out, "30 03\n  02 01 05\nDecoded back: equal to the value read:\n")) << out.output;
    EXPECT_TRUE(contains(out, "30 06\n  02 01 05\n  01 01 FF\nDecoded back: equal to the value read:\n"))
        << out.output;
    EXPECT_FALSE(contains(out, "DIFFERENT")) << out.output;
}

// OBJECT IDENTIFIER arcs above 32 bits, in a value file, in a DEFAULT and in a constraint of
// the compiled module. X.690 8.19: the arc 2^32 is the subidentifier 90 80 80 80 00, so
// { 1 2 4294967296 } is 06 06 2A 90 80 80 80 00, and { 2 4294967296 } joins its arcs into
// 2^32 + 80, 06 05 90 80 80 80 50. PER (X.691) and OER (X.696) put a length octet before the
// same contents; XER (X.693) and JSON (X.697) write the dotted arcs. DER and canonical OER
// leave out the component equal to the DEFAULT; the single-value constraint lets only its
// own values through.
TEST_F(AsncheckTest, EncodeKeepsObjectIdentifierArcsAbove32Bits) {
    std::ofstream(directory_ + "/oid.asn")
        << "M DEFINITIONS ::= BEGIN\n"
           "Big ::= OBJECT IDENTIFIER ({ 1 2 4294967296 } | { 2 4294967296 })\n"
           "Rec ::= SEQUENCE { id OBJECT IDENTIFIER DEFAULT { 1 2 4294967296 }, n INTEGER }\n"
           "END\n";
    std::ofstream(directory_ + "/big.val") << "v Big ::= { 1 2 4294967296 }\n";
    std::ofstream(directory_ + "/joined.val") << "v Big ::= { 2 4294967296 }\n";
    std::ofstream(directory_ + "/other.val") << "v Big ::= { 1 2 0 }\n";
    std::ofstream(directory_ + "/rec.val") << "v Rec ::= { id { 1 2 4294967296 }, n 5 }\n";
    const std::vector<std::string> rules = {"-ber", "-der", "-oer", "-coer", "-json", "-xer", "-cxer", "oid.asn"};
    auto encode = [&](const char* file) {
        std::vector<std::string> arguments = {"--encode", file};
        arguments.insert(arguments.end(), rules.begin(), rules.end());
        return run(arguments);
    };

    run_outcome out = encode("big.val");
    if (contains(out, "0102S")) GTEST_SKIP() << "no BER encoder is built";
    EXPECT_EQ(out.status, 0) << out.output;
    for (const char* text : {"BER encoding, definite lengths (8 octets):\n  06 06 2A 90 80 80 80 00\n",
                             "DER encoding (8 octets):\n  06 06 2A 90 80 80 80 00\n",
                             "OER encoding (7 octets):\n  06 2A 90 80 80 80 00\n",
                             "JSON encoding, compact (16 octets):\n\"1.2.4294967296\"\n",
                             "CXER encoding (25 octets):\n<Big>1.2.4294967296</Big>\n"})
        EXPECT_TRUE(contains(out, text)) << text << "\n" << out.output;
    EXPECT_FALSE(contains(out, "DIFFERENT")) << out.output;
    out = run({"--rules", "per", "--encode", "big.val", "oid.asn"});
    EXPECT_EQ(out.status, 0) << out.output;
    EXPECT_TRUE(contains(out, "PER ALIGNED encoding (7 octets):\n  06 2A 90 80 80 80 00\n")) << out.output;

    out = encode("joined.val");
    EXPECT_EQ(out.status, 0) << out.output;
    EXPECT_TRUE(contains(out, "DER encoding (7 octets):\n  06 05 90 80 80 80 50\n")) << out.output;
    EXPECT_TRUE(contains(out, "<Big>2.4294967296</Big>")) << out.output;

    out = encode("other.val");
    EXPECT_EQ(out.status, 1) << out.output;
    EXPECT_TRUE(contains(out, "Single value constraint violated, value = '1.2.0'")) << out.output;

    out = encode("rec.val");
    EXPECT_EQ(out.status, 0) << out.output;
    EXPECT_TRUE(contains(out, "BER encoding, definite lengths (13 octets):\n  30 0B 06 06 2A 90 80 80 80 00 02 01 05\n"))
        << out.output;
    EXPECT_TRUE(contains(out, "DER encoding (5 octets):\n  30 03 02 01 05\n")) << out.output;
    EXPECT_TRUE(contains(out, "OER encoding (10 octets):\n  80 06 2A 90 80 80 80 00 01 05\n")) << out.output;
    EXPECT_TRUE(contains(out, "Canonical OER encoding (3 octets):\n  00 01 05\n")) << out.output;
    EXPECT_FALSE(contains(out, "DIFFERENT")) << out.output;
}

// With -oer and -coer "--encode FILE" also shows the OER and canonical OER encodings (X.696:
// the preamble bit of b, a's length and octet, b's octet; canonical OER leaves out b, equal to
// its DEFAULT), decoded back, without a TLV listing.
TEST_F(AsncheckTest, EncodeShowsTheOerEncodingsWhenSelected) {
    std::ofstream(directory_ + "/rec.asn") << "M DEFINITIONS ::= BEGIN\n"
                                              "Rec ::= SEQUENCE { a INTEGER, b BOOLEAN DEFAULT TRUE }\n"
                                              "END\n";
    std::ofstream(directory_ + "/rec.val") << "v Rec ::= { a 5, b TRUE }\n";
    run_outcome out = run({"--encode", "rec.val", "-ber", "-der", "-oer", "-coer", "rec.asn"});
    if (contains(out, "0102S")) GTEST_SKIP() << "no BER encoder is built";
    EXPECT_EQ(out.status, 0) << out.output;
    EXPECT_TRUE(contains(out, "OER encoding (4 octets):\n  80 01 05 FF\nDecoded back: equal to the value read:\n"))
        << out.output;
    EXPECT_TRUE(contains(out, "Canonical OER encoding (3 octets):\n  00 01 05\nDecoded back: equal to the value read:\n"))
        << out.output;
    EXPECT_FALSE(contains(out, "DIFFERENT")) << out.output;

    // "--rules oer" alone: the compilation is given -oer, and only the OER encoding is shown.
    out = run({"--rules", "oer", "--encode", "rec.val", "rec.asn"});
    EXPECT_EQ(out.status, 0) << out.output;
    EXPECT_TRUE(contains(out, "OER encoding (4 octets):\n  80 01 05 FF\n")) << out.output;
    EXPECT_FALSE(contains(out, "BER encoding")) << out.output;
    EXPECT_FALSE(contains(out, "Canonical OER encoding")) << out.output;

    // "--rules coer" decodes the canonical form; a BOOLEAN octet other than 00 and FF is refused.
    std::ofstream(directory_ + "/rec.coer", std::ios::binary) << std::string("\x00\x01\x05", 3);
    std::ofstream(directory_ + "/bad.coer", std::ios::binary) << std::string("\x80\x01\x05\x01", 4);
    out = run({"--rules", "coer", "--decode", "rec.coer", "rec.asn"});
    EXPECT_EQ(out.status, 0) << out.output;
    EXPECT_TRUE(contains(out, "Decoded rec.coer (3 octets, coer)")) << out.output;
    // After the preamble 00, a is its length octet 01 and its value 05.
    EXPECT_TRUE(contains(out, "Leaves (path = display text  [octets first..last]):\n"
                              "  1.1 = 5  [octets 1..2]\n"))
        << out.output;
    out = run({"--rules", "coer", "--decode", "bad.coer", "rec.asn"});
    EXPECT_EQ(out.status, 3) << out.output;
    EXPECT_TRUE(contains(out, "Decoding bad.coer failed")) << out.output;
}

// "--encode FILE" shows the value under every rule the compilation selected. { a 5, b FALSE }
// (b differs from its DEFAULT, so every rule writes it): CER 30 80 02 01 05 01 01 00 00 00
// (X.690 9.1: indefinite length, end-of-contents); PER ALIGNED 80 01 05 00 (X.691: the
// presence bit 1, padding, a's length 01 and octet 05, b's bit 0 in an octet of its own after
// the octet-aligned integer); PER UNALIGNED 80 82 80 (1, 00000001, 00000101, 0, padding).
TEST_F(AsncheckTest, EncodeShowsEveryRuleTheCompilationSelected) {
    std::ofstream(directory_ + "/rec.asn") << "M DEFINITIONS ::= BEGIN\n"
                                              "Rec ::= SEQUENCE { a INTEGER, b BOOLEAN DEFAULT TRUE }\n"
                                              "END\n";
    std::ofstream(directory_ + "/rec.val") << "v Rec ::= { a 5, b FALSE }\n";
    run_outcome out = run({"--encode", "rec.val", "-ber", "-der", "-cer", "-per", "-uper", "rec.asn"});
    EXPECT_EQ(out.status, 0) << out.output;
    for (const char* text : {"BER encoding, definite lengths (8 octets):\n  30 06 02 01 05 01 01 00\n",
                             "DER encoding (8 octets):\n  30 06 02 01 05 01 01 00\n",
                             "CER encoding (10 octets):\n  30 80 02 01 05 01 01 00 00 00\n",
                             "PER ALIGNED encoding (4 octets):\n  80 01 05 00\nDecoded back: equal to the value read:\n",
                             "PER UNALIGNED encoding (3 octets):\n  80 82 80\nDecoded back: equal to the value read:\n"})
        EXPECT_TRUE(contains(out, text)) << text << "\n" << out.output;
    EXPECT_FALSE(contains(out, "DIFFERENT")) << out.output;
}

// "--encode FILE" writes exactly the rules that the command line names, and every rule when it
// names none; a rule not asked for is never a failure. point.val is the value { x 12, y -5,
// name "hut" } of Point (automatic tags, x in -180..180, y in -90..90):
//   BER 30 0B 80 01 0C 81 01 FB 82 03 68 75 74 (X.690 8.3, 8.23);
//   PER ALIGNED 80 00 C0 55 03 68 75 74 (X.691: the presence bit and padding, x - (-180) = 192
//   in two aligned octets since the range 361 passes 256, y + 90 = 85 in an 8-bit field, the
//   length 3 and the octets);
//   PER UNALIGNED B0 15 40 DA 1D 5D 00 (1, 192 in 9 bits, 85 in 8 bits, 3 in 8 bits, "hut");
//   OER 80 00 0C FB 03 68 75 74 (X.696: the preamble, x in two signed octets, y in one, the
//   length and the octets); JSON {"x":12,"y":-5,"name":"hut"} (X.697).
TEST_F(AsncheckTest, EncodeWritesTheRulesAskedForAndEveryRuleWithoutOne) {
    const std::string spec = TESTDATA_DIR "/asncheck/point.asn";
    const std::string value = TESTDATA_DIR "/asncheck/point.val";
    const char* titles[] = {"\nBER encoding, definite lengths (", "\nDER encoding (", "\nCER encoding (",
                            "\nPER ALIGNED encoding (", "\nPER UNALIGNED encoding (", "\nOER encoding (",
                            "\nCanonical OER encoding (", "\nJSON encoding, compact (", "\nJSON encoding, indented (",
                            "\nXER encoding (", "\nCXER encoding (", "\nE-XER encoding ("};
    const char* bytes[] = {"BER encoding, definite lengths (13 octets):\n  30 0B 80 01 0C 81 01 FB 82 03 68 75 74\n",
                           "DER encoding (13 octets):\n  30 0B 80 01 0C 81 01 FB 82 03 68 75 74\n",
                           "CER encoding (15 octets):\n  30 80 80 01 0C 81 01 FB 82 03 68 75 74 00 00\n",
                           "PER ALIGNED encoding (8 octets):\n  80 00 C0 55 03 68 75 74\n",
                           "PER UNALIGNED encoding (7 octets):\n  B0 15 40 DA 1D 5D 00\n",
                           "\nOER encoding (8 octets):\n  80 00 0C FB 03 68 75 74\n",
                           "Canonical OER encoding (8 octets):\n  80 00 0C FB 03 68 75 74\n",
                           "JSON encoding, compact (28 octets):\n{\"x\":12,\"y\":-5,\"name\":\"hut\"}\n",
                           "JSON encoding, indented (",
                           "\nXER encoding (",
                           "CXER encoding (49 octets):\n<Point><x>12</x><y>-5</y><name>hut</name></Point>\n",
                           "E-XER encoding ("};
    struct Case {
        std::vector<std::string> options;
        const char* written;   // one letter per title: x written, . not
    } cases[] = {
        {{}, "xxxxxxxxxxxx"},
        {{"-ber"}, "x..........."},
        {{"-per"}, "...x........"},
        {{"-json"}, ".......xx..."},
        {{"-xer", "-json"}, ".......xxx.."},
        {{"-der", "-uper", "-coer", "-exer"}, ".x..x.x....x"},
        {{"--rules", "cxer"}, "..........x."},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.options;
        arguments.insert(arguments.end(), {"--encode", value, spec});
        run_outcome out = run(arguments);
        std::string words;
        for (const std::string& word : c.options)
            words += word + " ";
        EXPECT_EQ(out.status, 0) << words << "\n" << out.output;
        EXPECT_FALSE(contains(out, "did not select")) << words << "\n" << out.output;
        EXPECT_FALSE(contains(out, "DIFFERENT")) << words << "\n" << out.output;
        for (size_t i = 0; i < std::size(titles); ++i) {
            bool written = c.written[i] == 'x';
            EXPECT_EQ(contains(out, titles[i]), written) << words << titles[i] << "\n" << out.output;
            if (written) {
                EXPECT_TRUE(contains(out, bytes[i])) << words << bytes[i] << "\n" << out.output;
            }
        }
    }
}

// With -json "--encode FILE" also writes the value as JSON, compact and indented, and reads
// each text back; "--rules json" decodes a JSON file (X.697: the object of the members, b left
// out of neither form since JSON writes what the value holds).
TEST_F(AsncheckTest, EncodeWritesJsonAndReadsItBack) {
    std::ofstream(directory_ + "/rec.asn") << "M DEFINITIONS ::= BEGIN\n"
                                              "Rec ::= SEQUENCE { a INTEGER, b BOOLEAN DEFAULT TRUE }\n"
                                              "END\n";
    std::ofstream(directory_ + "/rec.val") << "v Rec ::= { a 5, b FALSE }\n";
    run_outcome out = run({"--encode", "rec.val", "-ber", "-der", "-json", "rec.asn"});
    if (contains(out, "0102S")) GTEST_SKIP() << "no BER encoder is built";
    EXPECT_EQ(out.status, 0) << out.output;
    EXPECT_TRUE(contains(out, "JSON encoding, compact (17 octets):\n{\"a\":5,\"b\":false}\n"
                              "Decoded back: equal to the value read:\n"))
        << out.output;
    EXPECT_TRUE(contains(out, "JSON encoding, indented (25 octets):\n{\n  \"a\":5,\n  \"b\":false\n}\n"
                              "Decoded back: equal to the value read:\n"))
        << out.output;
    EXPECT_FALSE(contains(out, "DIFFERENT")) << out.output;

    std::ofstream(directory_ + "/rec.json") << "{ \"b\" : false, \"a\" : 5 }";
    std::ofstream(directory_ + "/bad.json") << "{ \"a\" : 5, \"a\" : 6 }";
    out = run({"--rules", "json", "--decode", "rec.json", "rec.asn"});
    EXPECT_EQ(out.status, 0) << out.output;
    EXPECT_TRUE(contains(out, "Decoded rec.json")) << out.output;
    // A member's octets run from the white space after the brace or comma in front of it to
    // the end of its value: b from 1 to 12 ("false" ends at 12), a from 14 to 21.
    EXPECT_TRUE(contains(out, "Leaves (path = display text  [octets first..last]):\n"
                              "  1.2 = FALSE  [octets 1..12]\n"
                              "  1.1 = 5  [octets 14..21]\n"))
        << out.output;
    out = run({"--rules", "json", "--decode", "bad.json", "rec.asn"});
    EXPECT_EQ(out.status, 3) << out.output;
    EXPECT_TRUE(contains(out, "0048E")) << out.output;
}

// With JSON the only rule, a decoded REAL still prints: the table links the REAL printer for
// JSON as for the other rules. The special values come as X.697's strings.
TEST_F(AsncheckTest, JsonAloneDecodesAndPrintsReals) {
    std::ofstream(directory_ + "/reals.asn") << "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                                                "Reals ::= SEQUENCE { a REAL, b REAL, c REAL, d REAL, e REAL }\n"
                                                "END\n";
    std::ofstream(directory_ + "/reals.json") << "{\"a\":1.5,\"b\":\"INF\",\"c\":\"-INF\",\"d\":\"NaN\",\"e\":\"-0\"}";
    run_outcome out = run({"--rules", "json", "--decode", "reals.json", "reals.asn"});
    EXPECT_EQ(out.status, 0) << out.output;
    EXPECT_TRUE(contains(out, "value Reals ::= \n{\n  a { mantissa 3, base 2, exponent -1 },\n  b PLUS-INFINITY,\n"
                              "  c MINUS-INFINITY,\n  d NOT-A-NUMBER,\n  e -0\n}\n"))
        << out.output;
    EXPECT_FALSE(contains(out, "not linked")) << out.output;
}

// With -xer and -cxer "--encode FILE" also writes the XER and CXER texts (X.693: CXER writes
// the DEFAULT component b, basic XER may leave it out) and reads each back; "--rules xer" and
// "--rules cxer" decode such a text.
TEST_F(AsncheckTest, EncodeWritesTheXmlTextsAndReadsThemBack) {
    std::ofstream(directory_ + "/rec.asn") << "M DEFINITIONS ::= BEGIN\n"
                                              "Rec ::= SEQUENCE { a INTEGER, b BOOLEAN DEFAULT TRUE }\n"
                                              "END\n";
    std::ofstream(directory_ + "/rec.val") << "v Rec ::= { a 5, b TRUE }\n";
    run_outcome out = run({"--encode", "rec.val", "-ber", "-der", "-xer", "-cxer", "rec.asn"});
    if (contains(out, "0102S")) GTEST_SKIP() << "no BER encoder is built";
    EXPECT_EQ(out.status, 0) << out.output;
    EXPECT_TRUE(contains(out, "CXER encoding (33 octets):\n<Rec><a>5</a><b><true/></b></Rec>\n"
                              "Read back: equal to the value read:\n"))
        << out.output;
    EXPECT_TRUE(contains(out, "XER encoding (")) << out.output;
    EXPECT_FALSE(contains(out, "DIFFERENT")) << out.output;

    std::ofstream(directory_ + "/rec.xer", std::ios::binary) << "<Rec><a>7</a></Rec>";
    std::ofstream(directory_ + "/bad.cxer", std::ios::binary) << "<Rec><a>7</a></Rec>";
    out = run({"--rules", "xer", "--decode", "rec.xer", "rec.asn"});
    EXPECT_EQ(out.status, 0) << out.output;
    EXPECT_TRUE(contains(out, "a 7")) << out.output;
    // CXER writes the DEFAULT component: a text without it is refused.
    out = run({"--rules", "cxer", "--decode", "bad.cxer", "rec.asn"});
    EXPECT_EQ(out.status, 3) << out.output;
    EXPECT_TRUE(contains(out, "default value encoding should have been present")) << out.output;
}

// "--test-pdu FILE" runs the test driver over the file's value for every rule the compilation
// selected. X.690: { a 5, b TRUE } is 30 06 02 01 05 01 01 FF in BER; DER leaves out b, equal
// to its DEFAULT: 30 03 02 01 05.
TEST_F(AsncheckTest, TestPduRunsTheTestDriverForEachSelectedRule) {
    std::ofstream(directory_ + "/rec.asn") << "M DEFINITIONS ::= BEGIN\n"
                                              "Rec ::= SEQUENCE { a INTEGER, b BOOLEAN DEFAULT TRUE }\n"
                                              "END\n";
    std::ofstream(directory_ + "/rec.val") << "v Rec ::= { a 5, b TRUE }\n";
    run_outcome out = run({"-ber", "rec.asn", "--test-pdu"});
    EXPECT_EQ(out.status, 2) << out.output;
    out = run({"--test-pdu", "missing.val", "-ber", "rec.asn"});
    EXPECT_EQ(out.status, 1) << out.output;

    out = run({"--test-pdu", "rec.val", "-ber", "-der", "rec.asn"});
    if (contains(out, "0102S")) GTEST_SKIP() << "no BER encoder is built";
    EXPECT_EQ(out.status, 0) << out.output;
    EXPECT_TRUE(contains(out, "---------- Run 1 of the BER DEFINITE-Length Encoder ----------\n")) << out.output;
    EXPECT_TRUE(contains(out, "\nPDU successfully encoded, in 8 bytes:\n30060201 050101FF \n")) << out.output;
    EXPECT_TRUE(contains(out, "\n---------- Run 1 of the DER Encoder ----------\n")) << out.output;
    EXPECT_TRUE(contains(out, "\nPDU successfully encoded, in 5 bytes:\n30030201 05\n")) << out.output;
    EXPECT_TRUE(contains(out, "Value comparison succeeded\n")) << out.output;
    EXPECT_TRUE(contains(out, "Test of Rec ended with return code 0\n")) << out.output;
}

// A leaf's octets are those that hold any of its bits, and a leaf that takes no bits names no
// octet of its own (it may stand after the message's last octet). tail.uper is Msg { a 5, n
// NULL, b 200, c 2, tail {} } under UNALIGNED PER (X.691): a in 6 bits 000101, NULL and the
// empty SEQUENCE in no bits, b in 8 bits 11001000 from bit 6 (octets 0 and 1), c in 2 bits 10:
// 00010111 00100010, 17 22.
TEST_F(AsncheckTest, LeavesNameTheOctetsTheirBitsLieIn) {
    run_outcome out = run({"--rules", "uper", "--decode", TESTDATA_DIR "/asncheck/tail.uper",
                           TESTDATA_DIR "/asncheck/tail.asn"});
    EXPECT_EQ(out.status, 0) << out.output;
    EXPECT_TRUE(contains(out, "Leaves (path = display text  [octets first..last]):\n"
                              "  1.1 = 5  [octets 0..0]\n"
                              "  1.2 = NULL  [no bits, inside octet 0]\n"
                              "  1.3 = 200  [octets 0..1]\n"
                              "  1.4 = 2  [octets 1..1]\n"
                              "  1.5 = -  [no bits, after octet 1]\n"))
        << out.output;
}

// The leaf listing reads each element of a list inside a list through its own type: Name is
// SEQUENCE OF SEQUENCE OF OBJECT IDENTIFIER, 30 07 | 30 05 | 06 03 2A 03 04 (X.690 8.19: 2A is
// 1.2, then 3 and 4), and Grid with INTEGER elements holds 7 at 1.1.1 (30 05 30 03 02 01 07).
TEST_F(AsncheckTest, DecodeListsTheLeavesOfListsInsideLists) {
    std::ofstream(directory_ + "/lists.asn") << "L DEFINITIONS ::= BEGIN\n"
                                                "Name ::= SEQUENCE OF SEQUENCE OF OBJECT IDENTIFIER\n"
                                                "Grid ::= SET OF SEQUENCE OF INTEGER\n"
                                                "END\n";
    std::ofstream(directory_ + "/name.ber", std::ios::binary) << std::string("\x30\x07\x30\x05\x06\x03\x2A\x03\x04", 9);
    std::ofstream(directory_ + "/grid.ber", std::ios::binary) << std::string("\x31\x05\x30\x03\x02\x01\x07", 7);
    run_outcome out = run({"--decode", "name.ber", "lists.asn"});
    EXPECT_EQ(out.status, 0) << out.output;
    EXPECT_TRUE(contains(out, "  1.1.1 = { 1 2 3 4 }  [octets 4..8]\n")) << out.output;
    out = run({"--decode", "grid.ber", "lists.asn"});
    EXPECT_EQ(out.status, 0) << out.output;
    EXPECT_TRUE(contains(out, "  2.1.1 = 7  [octets 4..6]\n")) << out.output;
}

// The leaf listing keeps records for the first 1000 elements of a list and counts the others in
// one line; --list-elements sets the number, "all" lists every element. Long is 1002 INTEGERs 0,
// each 02 01 00 (X.690 8.3), behind 30 82 0B BE (3006 contents octets, X.690 8.1.3.5): element
// k lies at octets 4 + 3(k - 1) to 6 + 3(k - 1), so 1000 at 3001..3003 and 1002 at 3007..3009.
TEST_F(AsncheckTest, DecodeListsTheFirstElementsOfALongListAndCountsTheRest) {
    std::ofstream(directory_ + "/long.asn") << "L DEFINITIONS ::= BEGIN\nLong ::= SEQUENCE OF INTEGER\nEND\n";
    std::string octets("\x30\x82\x0B\xBE", 4);
    for (int k = 0; k < 1002; ++k) octets += std::string("\x02\x01\x00", 3);
    std::ofstream(directory_ + "/long.ber", std::ios::binary) << octets;
    std::ofstream(directory_ + "/three.ber", std::ios::binary) << std::string("\x30\x09\x02\x01\x05\x02\x01\x06\x02\x01\x07", 11);
    run_outcome out = run({"--decode", "long.ber", "long.asn"});
    EXPECT_EQ(out.status, 0) << out.output;
    EXPECT_TRUE(contains(out, "  1.1000 = 0  [octets 3001..3003]\n  1: 2 more elements, not listed (--list-elements)\n"))
        << out.output;
    EXPECT_FALSE(contains(out, "  1.1001 = ")) << out.output;
    out = run({"--list-elements", "all", "--decode", "long.ber", "long.asn"});
    EXPECT_EQ(out.status, 0) << out.output;
    EXPECT_TRUE(contains(out, "  1.1002 = 0  [octets 3007..3009]\n")) << out.output;
    EXPECT_FALSE(contains(out, "not listed")) << out.output;
    // The value keeps the elements that the listing leaves out.
    out = run({"--list-elements", "2", "--decode", "three.ber", "long.asn"});
    EXPECT_EQ(out.status, 0) << out.output;
    EXPECT_TRUE(contains(out, "value Long ::= \n{\n  5,\n  6,\n  7\n}\n")) << out.output;
    EXPECT_TRUE(contains(out, "  1.1 = 5  [octets 2..4]\n  1.2 = 6  [octets 5..7]\n"
                              "  1: 1 more element, not listed (--list-elements)\n"))
        << out.output;
    for (const char* bad : {"0", "x", "-3", "4294967296"}) {
        out = run({"--list-elements", bad, "--decode", "three.ber", "long.asn"});
        EXPECT_EQ(out.status, 2) << bad << out.output;
        EXPECT_TRUE(contains(out, "--list-elements needs a number from 1 to 4294967295 or \"all\"")) << out.output;
    }
}

// Unknown extension additions are leaves of no component: an addition numbered 1 does not
// show the first component's value. asncheck skips them rather than keeping them for
// relaying (it never encodes a decoded value again), and the element limit counts them as it
// counts a list's elements. ext.oer is Ext { a 5 } and two additions (X.696: the preamble
// 11000000 for the extension bit and a, a's length 01 and 05, the bitmap's length 02, its
// unused-bit count 06 and the bits 11000000, two empty open types 00 00).
TEST_F(AsncheckTest, UnknownExtensionAdditionsAreLeavesOfNoComponent) {
    const std::string spec = TESTDATA_DIR "/asncheck/ext.asn";
    const std::string file = TESTDATA_DIR "/asncheck/ext.oer";
    run_outcome out = run({"--rules", "oer", "--decode", file, spec});
    EXPECT_EQ(out.status, 0) << out.output;
    EXPECT_TRUE(contains(out, "value Ext ::= \n{\n  a 5\n}\nLeaves (path = display text  [octets first..last]):\n"
                              "  1.1 = 5  [octets 1..2]\n  1.-1 = -  [octets 6..6]\n  1.-2 = -  [octets 7..7]\n"))
        << out.output;
    out = run({"--rules", "oer", "--list-elements", "1", "--decode", file, spec});
    EXPECT_EQ(out.status, 0) << out.output;
    EXPECT_TRUE(contains(out, "  1.-1 = -  [octets 6..6]\n"
                              "  1: 1 more unknown extension addition, not listed (--list-elements)\n"))
        << out.output;
    out = run({"--rules", "oer", "--check", file, spec});
    EXPECT_EQ(out.status, 0) << out.output;
    EXPECT_TRUE(contains(out, "as PDU 1: constraints satisfied\n")) << out.output;
}

// --pdu chooses the PDU where several share the first tag (both SEQUENCEs start with 30), by its
// name or Module.Name; without it the ambiguity is reported with the PDUs that share the tag.
// --rules decodes under other rules: UPER { x 5 } of A is 01 05 (X.691 12.2.6: a length octet,
// then the value's octet).
TEST_F(AsncheckTest, PduAndRulesChooseWhatADecodeTakes) {
    std::ofstream(directory_ + "/two.asn") << "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                                              "A ::= SEQUENCE { x INTEGER }\n"
                                              "B ::= SEQUENCE { y INTEGER }\n"
                                              "END\n";
    std::ofstream(directory_ + "/ab.ber", std::ios::binary) << std::string("\x30\x03\x80\x01\x05", 5);
    std::ofstream(directory_ + "/a.uper", std::ios::binary) << std::string("\x01\x05", 2);
    run_outcome out = run({"--decode", "ab.ber", "two.asn"});
    EXPECT_EQ(out.status, 1) << out.output;
    EXPECT_TRUE(contains(out, "the first tag [UNIVERSAL 16] of ab.ber is shared by the PDUs M.A, M.B; choose one "
                              "with --pdu NAME"))
        << out.output;
    for (const char* name : {"B", "M.B"}) {
        out = run({"--pdu", name, "--decode", "ab.ber", "two.asn"});
        EXPECT_EQ(out.status, 0) << out.output;
        EXPECT_TRUE(contains(out, "value B ::= \n{\n  y 5\n}\n")) << name << out.output;
    }
    out = run({"--pdu", "C", "--decode", "ab.ber", "two.asn"});
    EXPECT_EQ(out.status, 1) << out.output;
    out = run({"--pdu", "A", "--rules", "uper", "--decode", "a.uper", "two.asn"});
    EXPECT_EQ(out.status, 0) << out.output;
    EXPECT_TRUE(contains(out, "value A ::= \n{\n  x 5\n}\n")) << out.output;
    out = run({"--rules", "fer", "--decode", "ab.ber", "two.asn"});
    EXPECT_EQ(out.status, 2) << out.output;
    EXPECT_TRUE(contains(out, "unknown rules \"fer\" for --rules (known: ber, der, cer, per, uper, oer, coer, json, xer, cxer, exer)"))
        << out.output;
}

// The compiler keeps a copy of each contents constraint's contained type as a PDU of its own,
// the PDU that a contained value decodes as. The copy of a named type is listed and chosen by
// that name, once however many constraints contain the type, and said to be a contained type:
// Plain, which Holder's components and the PDUs Bare and Coded contain, is PDU 5 (its other
// copies take no line); the copy of a built-in contained type is listed by its built-in name.
// A decode without --pdu chooses by tag among the PDUs of the user's own types only. Bare's
// BER encoding '0102'H is 04 02 01 02 (X.690 8.7); Plain { a 5, b TRUE } is 30 06 80 01 05
// 81 01 FF (automatic tags [0] and [1], X.690 8.3, 8.2).
TEST_F(AsncheckTest, ContainedTypesArePdusUnderTheirOwnNames) {
    std::ofstream(directory_ + "/contained.asn")
        << "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
           "Plain ::= SEQUENCE { a INTEGER, b BOOLEAN }\n"
           "Holder ::= SEQUENCE {\n"
           "  one OCTET STRING (CONTAINING Plain),\n"
           "  two OCTET STRING (CONTAINING Plain ENCODED BY {joint-iso-itu-t asn1(1) basic-encoding(1)})\n"
           "}\n"
           "Bare ::= OCTET STRING (CONTAINING Plain)\n"
           "Coded ::= OCTET STRING (CONTAINING Plain ENCODED BY {joint-iso-itu-t asn1(1) basic-encoding(1)})\n"
           "Other ::= OCTET STRING (CONTAINING INTEGER)\n"
           "END\n";
    std::ofstream(directory_ + "/bare.ber", std::ios::binary) << std::string("\x04\x02\x01\x02", 4);
    std::ofstream(directory_ + "/plain.ber", std::ios::binary) << std::string("\x30\x06\x80\x01\x05\x81\x01\xFF", 8);
    run_outcome out = run({"--list-pdus", "-ber", "contained.asn"});
    EXPECT_EQ(out.status, 0) << out.output;
    EXPECT_TRUE(contains(out, "PDUs: 6\n"
                              "PDU 1 Holder (SEQUENCE)\n"
                              "    one OCTET STRING\n"
                              "    two OCTET STRING\n"
                              "PDU 2 Bare (OCTET STRING)\n"
                              "PDU 3 Coded (OCTET STRING)\n"
                              "PDU 4 Other (OCTET STRING)\n"
                              "PDU 5 Plain (SEQUENCE), a contained type (the value of a CONTAINING constraint)\n"
                              "    a INTEGER\n"
                              "    b BOOLEAN\n"
                              "PDU 9 INTEGER (INTEGER)\n"))
        << out.output;

    out = run({"--pdu", "Plain", "--decode", "plain.ber", "-ber", "contained.asn"});
    EXPECT_EQ(out.status, 0) << out.output;
    EXPECT_TRUE(contains(out, "as PDU 5:\nvalue Plain ::= \n{\n  a 5,\n  b TRUE\n}\n")) << out.output;
    EXPECT_FALSE(contains(out, "several PDUs")) << out.output;

    out = run({"--decode", "bare.ber", "-ber", "contained.asn"});
    EXPECT_EQ(out.status, 1) << out.output;
    EXPECT_TRUE(contains(out, "the first tag [UNIVERSAL 4] of bare.ber is shared by the PDUs M.Bare, M.Coded, "
                              "M.Other; choose one with --pdu NAME"))
        << out.output;
    for (const char* name : {"Bare", "M.Coded"}) {
        out = run({"--pdu", name, "--decode", "bare.ber", "-ber", "contained.asn"});
        EXPECT_EQ(out.status, 0) << name << out.output;
        EXPECT_TRUE(contains(out, "'0102'H")) << name << out.output;
    }
}

// The RRC message that a handover command contains (OCTET STRING (CONTAINING
// DL-DCCH-Message)) is a PDU of its own under the contained type's name. Its UNALIGNED PER
// encoding 41 (X.691): message c1 (1 bit 0), counterCheck (alternative 8 of 16: 1000),
// rrc-TransactionIdentifier 0 (INTEGER (0..3): 00), criticalExtensionsFuture (1 bit 1).
TEST_F(AsncheckTest, AnRrcMessageInsideAHandoverCommandIsNamedByItsType) {
    std::filesystem::path rrc = std::filesystem::path(CORPUS_DIR).parent_path() / "bench" / "rrc_8_6_0.asn";
    if (!std::filesystem::exists(rrc)) GTEST_SKIP() << rrc.string() << " is not present";
    std::ofstream(directory_ + "/dl.uper", std::ios::binary) << std::string("\x41", 1);
    run_outcome out = run({"--list-pdus", "-root", "-per", "-uper", rrc.string()});
    EXPECT_EQ(out.status, 0) << out.output;
    EXPECT_TRUE(contains(out, "PDUs: 15\n")) << out.output;
    EXPECT_TRUE(contains(out, "PDU 14 DL-DCCH-Message (SEQUENCE), a contained type (the value of a CONTAINING "
                              "constraint)\n    message CHOICE\n"))
        << out.output;
    // By its name alone and qualified by the module that defines it.
    for (const char* name : {"DL-DCCH-Message", "EUTRA-RRC-Definitions.DL-DCCH-Message"}) {
        out = run({"--pdu", name, "--rules", "uper", "--decode", "dl.uper", "-root", "-per", "-uper", rrc.string()});
        EXPECT_EQ(out.status, 0) << name << out.output;
        EXPECT_TRUE(contains(out, "value DL-DCCH-Message ::= \n{\n  message c1 : counterCheck : \n")) << out.output;
        EXPECT_TRUE(contains(out, "rrc-TransactionIdentifier 0,\n        criticalExtensions criticalExtensionsFuture"))
            << out.output;
    }
}

// The copy of a contained type is qualified by the module that defines the type, not by the
// module whose CONTAINING constraint names it: Inner of Defs (defs.asn), imported by Outer
// (outer.asn). Inner { x 1 } under UNALIGNED PER is 20 (X.691: x (0..7) in 3 bits, 001,
// padded to the octet).
TEST_F(AsncheckTest, AContainedTypeIsQualifiedByItsDefiningModule) {
    std::ofstream(directory_ + "/defs.asn") << "Defs DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                                               "Inner ::= SEQUENCE { x INTEGER (0..7) }\n"
                                               "END\n";
    std::ofstream(directory_ + "/outer.asn") << "Outer DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                                                "IMPORTS Inner FROM Defs;\n"
                                                "Carrier ::= SEQUENCE { payload OCTET STRING (CONTAINING Inner) }\n"
                                                "END\n";
    std::ofstream(directory_ + "/inner.uper", std::ios::binary) << std::string("\x20", 1);
    run_outcome out = run({"--pdu", "Defs.Inner", "--rules", "uper", "--decode", "inner.uper", "-root", "-uper",
                           "defs.asn", "outer.asn"});
    EXPECT_EQ(out.status, 0) << out.output;
    EXPECT_TRUE(contains(out, "value Inner ::= \n{\n  x 1\n}\n")) << out.output;
    out = run({"--pdu", "Outer.Inner", "--rules", "uper", "--decode", "inner.uper", "-root", "-uper", "defs.asn",
               "outer.asn"});
    EXPECT_EQ(out.status, 1) << out.output;
    EXPECT_TRUE(contains(out, "no PDU is named Outer.Inner")) << out.output;
    EXPECT_TRUE(contains(out, "the PDUs are: Outer.Carrier, Defs.Inner\n")) << out.output;
}

// "--encode" under XER and CXER reads contained values back as they were written: a contained
// value without ENCODED BY as its element, one with ENCODED BY BER as the octets of its BER
// encoding in hexadecimal (X.693), here { a 6, b FALSE } as 30 80 80 01 06 81 01 00 00 00
// (X.690 8.9 and 8.1.3.6, automatic tags: [0] 80, [1] 81, FALSE 00).
TEST_F(AsncheckTest, EncodeReadsContainedValuesBackUnderXer) {
    std::ofstream(directory_ + "/held.asn")
        << "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
           "Plain ::= SEQUENCE { a INTEGER, b BOOLEAN }\n"
           "Holder ::= SEQUENCE {\n"
           "  one OCTET STRING (CONTAINING Plain),\n"
           "  two OCTET STRING (CONTAINING Plain ENCODED BY {joint-iso-itu-t asn1(1) basic-encoding(1)})\n"
           "}\n"
           "END\n";
    std::ofstream(directory_ + "/held.val")
        << "v Holder ::= { one CONTAINING { a 5, b TRUE }, two CONTAINING { a 6, b FALSE } }\n";
    run_outcome out = run({"--encode", "held.val", "-ber", "-der", "-xer", "-cxer", "held.asn"});
    EXPECT_EQ(out.status, 0) << out.output;
    EXPECT_TRUE(contains(out, "CXER encoding (96 octets):\n"
                              "<Holder><one><Plain><a>5</a><b><true/></b></Plain></one>"
                              "<two>30808001068101000000</two></Holder>\n"
                              "Read back: equal to the value read:\n"))
        << out.output;
    EXPECT_TRUE(contains(out, "  <two>30808001 06810100 0000</two>\n</Holder>\nRead back: equal to the value read:\n"))
        << out.output;
    EXPECT_FALSE(contains(out, "DIFFERENT")) << out.output;
}

// An open type of a class given as `Type : value` is written under each rule and decoded back
// equal to the value read, as is the same open type given as its octets.
TEST_F(AsncheckTest, TypedOpenTypeValuesDecodeBackEqual) {
    std::ofstream(directory_ + "/open.asn")
        << "M DEFINITIONS ::= BEGIN\n"
           "C ::= CLASS { &id INTEGER UNIQUE, &Type }\n"
           "S C ::= { { &id 1, &Type INTEGER } }\n"
           "T ::= SEQUENCE { id C.&id ({S}), v C.&Type ({S}{@id}) }\n"
           "END\n";
    std::ofstream(directory_ + "/typed.val") << "v M.T ::= { id 1, v INTEGER : 5 }\n";
    std::ofstream(directory_ + "/octets.val") << "v M.T ::= { id 1, v '020105'H }\n";
    run_outcome typed = run({"--encode", "typed.val", "-ber", "-per", "-oer", "-cxer", "open.asn"});
    EXPECT_EQ(typed.status, 0) << typed.output;
    // The open type holds the inner INTEGER's own encoding: 02 01 05 under BER, a length and
    // 01 05 under PER and OER.
    EXPECT_TRUE(contains(typed, "  30 06 02 01 01 02 01 05\n")) << typed.output;
    EXPECT_TRUE(contains(typed, "PER ALIGNED encoding (5 octets):\n  01 01 02 01 05\nDecoded back: equal")) << typed.output;
    EXPECT_TRUE(contains(typed, "OER encoding (5 octets):\n  01 01 02 01 05\nDecoded back: equal")) << typed.output;
    EXPECT_TRUE(contains(typed, "<T><id>1</id><v><INTEGER>5</INTEGER></v></T>\nRead back: equal")) << typed.output;
    EXPECT_FALSE(contains(typed, "DIFFERENT")) << typed.output;
    run_outcome octets = run({"--encode", "octets.val", "-ber", "open.asn"});
    EXPECT_EQ(octets.status, 0) << octets.output;
    EXPECT_TRUE(contains(octets, "  30 06 02 01 01 02 01 05\n")) << octets.output;
    EXPECT_FALSE(contains(octets, "DIFFERENT")) << octets.output;
}

// Input that cannot be worked on is named with what is wrong with it, and the run fails.
TEST_F(AsncheckTest, UnusableInputsAreNamedAndFail) {
    std::ofstream(directory_ + "/two.asn") << "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN A ::= SEQUENCE { x INTEGER } END\n";
    std::ofstream(directory_ + "/nopdu.asn") << "M DEFINITIONS ::= BEGIN x INTEGER ::= 5 END\n";
    std::ofstream(directory_ + "/empty.ber").close();
    std::ofstream(directory_ + "/empty.asn").close();
    std::ofstream(directory_ + "/a.ber", std::ios::binary) << std::string("\x30\x03\x80\x01\x05", 5);
    std::filesystem::create_directory(directory_ + "/folder");
    struct Case {
        std::vector<std::string> arguments;
        int status;
        const char* text;
    } cases[] = {
        {{"--decode", "empty.ber", "two.asn"}, 1, "asncheck: empty.ber is empty: it holds no encoding to decode"},
        {{"--csv", "folder", "two.asn"}, 1, "asncheck: folder is a directory, not a file with encoding to decode"},
        {{"--check", "missing.ber", "two.asn"}, 1, "asncheck: cannot read missing.ber: No such file or directory"},
        {{"empty.asn"}, 105, "\"empty.asn\" (): C0336I: No modules found in the input file."},
        {{"--decode", "a.ber", "nopdu.asn"}, 1, "asncheck: the compilation built no control table"},
    };
    for (const Case& c : cases) {
        run_outcome out = run(c.arguments);
        EXPECT_EQ(out.status, c.status) << c.arguments[0] << out.output;
        EXPECT_TRUE(contains(out, c.text)) << c.arguments[0] << out.output;
        EXPECT_FALSE(contains(out, "D0006S")) << out.output;
    }
}

// Without words asncheck lists its own options under the compiler's usage.
TEST_F(AsncheckTest, TheUsageListsAsnchecksOwnOptions) {
    run_outcome out = run({});
    EXPECT_EQ(out.status, 2);
    for (const char* option : {"--decode FILE", "--check FILE", "--csv FILE", "--encode FILE", "--test-pdu FILE",
                               "--pdu NAME", "--rules NAME", "ber, der, cer, per, uper, oer, coer"})
        EXPECT_TRUE(contains(out, option)) << option << out.output;
}

// asncheck's own option alone is no compiler command line: the usage is printed.
TEST_F(AsncheckTest, TheTableSummaryOptionAloneGetsTheUsage) {
    run_outcome out = run({"--table-summary"});
    EXPECT_EQ(out.status, 2);
    EXPECT_TRUE(contains(out, "usage: asncheck [asncheck option ...]")) << out.output;
}

// Every module of a file is read and the imports check runs before the first missing
// phase stops the compilation: a syntax error in a second module and an undefined name in
// the first are both reported.
TEST_F(AsncheckTest, EveryModuleIsReadAndImportsAreChecked) {
    std::ofstream(directory_ + "/two.asn") << "A DEFINITIONS ::= BEGIN\n"
                                              "T ::= SEQUENCE { u Undefined }\n"
                                              "END\n"
                                              "B DEFINITIONS ::= BEGIN\n"
                                              "U ::= INTEGER (1..\n"
                                              "END\n";
    run_outcome out = run({"-norelaxedMode", "-warningMessages", "two.asn"});
    EXPECT_EQ(out.status, 105) << out.output;
    EXPECT_TRUE(contains(out, "\"two.asn\", line 6 (B): A0120E: ")) << out.output;
    EXPECT_TRUE(
        contains(out, "\"two.asn\", line 2 (A): A0256W: 'Undefined' is referenced, but is not defined."))
        << out.output;
}

// "--check FILE" decodes the file with its open types resolved and checks the value. The
// bundled sample message satisfies its constraints; the bundled bad message carries the
// command setRate (code 2) whose argument, INTEGER (1..3600), holds 5000:
//   30 26  Message
//     A0 17 81 01 2A 82 0F "20261217120000Z" 83 01 02    header (as in the sample message)
//     A1 0B A3 09                                        body: [1] CHOICE, command [3]
//       80 01 02                                         code 2
//       A1 04 02 02 13 88                                argument: [1] EXPLICIT INTEGER 5000
// so the checker reports the value range (row 0062S, return code 76) at body (2), command (4),
// argument (2) of PDU 1; the broken constraint ends asncheck with status 4.
TEST_F(AsncheckTest, CheckJudgesTheDecodedValue) {
    run_outcome out = run({"--check", TESTDATA_DIR "/samples/sample-message.ber", "--check",
                           TESTDATA_DIR "/samples/sample-bad-message.ber", TESTDATA_DIR "/samples/sample.asn"});
    EXPECT_EQ(out.status, 4) << out.output;
    EXPECT_TRUE(contains(out, "sample-message.ber as PDU 1: constraints satisfied\n")) << out.output;
    EXPECT_TRUE(contains(out, "sample-bad-message.ber as PDU 1: return code 76, "
                              "0062S: Value range constraint violated, value = 5000 (at 1.2.4.2)\n"))
        << out.output;

    out = run({"--check", "missing.ber", TESTDATA_DIR "/samples/sample.asn"});
    EXPECT_EQ(out.status, 1) << out.output;
    out = run({"--check"});
    EXPECT_EQ(out.status, 2) << out.output;
}

TEST_F(AsncheckTest, OutlineOptionsReachTheOutlineWriter) {
    run_outcome out = run({"-zoutlinePrefix", "P", "-zoutlineOnly", TESTDATA_DIR "/outputs/outline_single_type.asn"});
    EXPECT_EQ(out.status, 0) << out.output;
    std::ifstream file(directory_ + "/P-1.outl", std::ios::binary);
    std::string outline((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(outline.find("\n\n1.1|13|1:2|0:41|1|M\n1.1.1|1:19|2|24:13||T"), std::string::npos) << outline;
    // Without a prefix the outline comes with the messages.
    out = run({"-zoutlineOnly", TESTDATA_DIR "/outputs/outline_single_type.asn", "-zoutlinePrefix"});
    EXPECT_TRUE(contains(out, "Prining ASN.1 syntax outline:\n")) << out.output;
    EXPECT_TRUE(contains(out, "\n1.1.1|1:19|2|24:13||T\n")) << out.output;
}

// The listing options of the code-generating compilers write the listings. The expected
// texts follow the listing layout: the module name, "DEFINITIONS", the tag default and
// "::=" on the next line, "BEGIN", a new line at indentation 1 (four blanks) that the
// module's absent EXPORTS leaves empty, each assignment on a new line, the components at
// indentation 2 (one tab) with "," after all but the last, "}" back at indentation 1, and
// "END" followed by two line feeds.
TEST_F(AsncheckTest, ListingOptionsWriteTheListings) {
    {
        std::ofstream module(directory_ + "/in.asn", std::ios::binary);
        module << "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                  "T ::= SEQUENCE { a INTEGER, b BOOLEAN OPTIONAL }\n"
                  "END\n";
    }
    const std::string listing = "M\n"
                                "DEFINITIONS AUTOMATIC TAGS ::=\n"
                                "BEGIN\n"
                                "    \n"
                                "    T ::= SEQUENCE {\n"
                                "\ta INTEGER,\n"
                                "\tb BOOLEAN OPTIONAL\n"
                                "    }\n"
                                "END\n\n";
    auto read = [this](const std::string& name) {
        std::ifstream file(directory_ + "/" + name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    };
    // The listing file is named after the input: "in" and the extension ".lst". Per
    // module and combined, a module without EXPORTS lists the same.
    for (const char* option : {"-modlistingfile", "-listingfile"}) {
        run_outcome out = run({option, "in.asn"});
        EXPECT_EQ(out.status, 0) << option << out.output;
        EXPECT_EQ(read("in.lst"), listing) << option;
        std::filesystem::remove(directory_ + "/in.lst");
    }
    // The directives file ("in.gen") starts with its header.
    run_outcome out = run({"-gendirectives", "in.asn"});
    EXPECT_EQ(out.status, 0) << out.output;
    EXPECT_EQ(read("in.gen").rfind("--\n-- ASN.1 compiler version: 10.2 \n--\n\n-- Directives captured from the ASN.1 input:\n", 0), 0u)
        << read("in.gen");
    // Without a listing option no listing is written.
    out = run({"in.asn"});
    EXPECT_EQ(out.status, 0) << out.output;
    EXPECT_FALSE(std::filesystem::exists(directory_ + "/in.lst"));
}

// "--csv FILE" prints the decoded value as CSV and reads its first record back. The bad
// message above gives: version absent, so its DEFAULT 1; sequence 42; priority 2 = high; the
// body's other alternatives empty; command code 2 and the argument kept encoded (its open
// type is not decoded), shown as its octets 02 02 13 88; ack empty.
TEST_F(AsncheckTest, CsvWritesAndReadsBack) {
    run_outcome out = run({"--csv", TESTDATA_DIR "/samples/sample-bad-message.ber", TESTDATA_DIR "/samples/sample.asn"});
    EXPECT_EQ(out.status, 0) << out.output;
    EXPECT_TRUE(contains(out, "header_version,header_sequence,header_sent,header_priority,body_text,"
                              "body_reading_sensor,body_reading_value,body_reading_flags,body_reading_raw,"
                              "body_readings_sensor,body_readings_value,body_readings_flags,body_readings_raw,"
                              "body_command_code,body_command_argument,body_ack\n1,42,"))
        << out.output;
    EXPECT_TRUE(contains(out, ",high,,,,,,,,,,2,02021388,\n")) << out.output;
    EXPECT_TRUE(contains(out, "it gives the same CSV\n")) << out.output;
    out = run({"--csv"});
    EXPECT_EQ(out.status, 2) << out.output;
}

} // namespace
