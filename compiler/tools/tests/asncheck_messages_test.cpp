// What asncheck says when it cannot do what it was asked: the place of a value-notation error
// (file, line, column, component) beside the reader's own message, the hints after a decode
// that fails for a reason the user can mend, and the one stream that all of it goes to.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "compiler/tools/tests/asncheck_process.h"

namespace {

// Each value file of testdata/asncheck/values states on its first line the API code of the
// reader's message (0: the reader accepts the value) and the line that asncheck adds:
// "-- expect CODE: line L, column C: TEXT". --encode refuses every one of them with status 1.
TEST_F(AsncheckTest, ValueNotationErrorsNameTheirPlace) {
    const std::filesystem::path folder = TESTDATA_DIR "/asncheck/values";
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".val") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_GE(files.size(), 10u);
    for (const std::filesystem::path& file : files) {
        std::ifstream in(file);
        std::string first;
        std::getline(in, first);
        const std::string mark = "-- expect ";
        ASSERT_EQ(first.rfind(mark, 0), 0u) << file;
        size_t colon = first.find(':', mark.size());
        ASSERT_NE(colon, std::string::npos) << file;
        int code = std::stoi(first.substr(mark.size(), colon - mark.size()));
        std::string expected = "asncheck: " + file.filename().string() + ", " + first.substr(colon + 2) + "\n";
        std::filesystem::copy_file(file, directory_ + "/" + file.filename().string());
        run_outcome out = run({"-ber", "--encode", file.filename().string(), (folder / "values.asn").string()});
        EXPECT_EQ(out.status, 1) << file << "\n" << out.output;
        EXPECT_TRUE(contains(out, expected)) << expected << out.output;
        std::string reader = "Reading the value of " + file.filename().string() + " failed (value/type API code " +
                             std::to_string(code) + "): ";
        EXPECT_EQ(contains(out, reader), code != 0) << reader << "\n" << out.output;
        EXPECT_FALSE(contains(out, "BER encoding")) << file << "\n" << out.output;
    }
}

// Hints after a failure that the user can mend, each beside the run-time's or the compiler's
// own message: a BER encoding decoded under PER, a PEM file given for an encoding, an ANY held
// as BER octets that XER and JSON cannot write, and a PDU that relaxed mode dropped. signed.ber
// is Signed { id { 1 2 3 4 }, body '010203'H } (X.690: 30 0A, [0] 80 03 2A 03 04, [1] 81 03
// 01 02 03); signed.pem holds it in base64 between PEM markers.
TEST_F(AsncheckTest, HintsSayWhatTheInputIs) {
    for (const char* name : {"hints.asn", "signed.ber", "signed.pem", "holder.val", "order.asn"})
        std::filesystem::copy_file(std::string(TESTDATA_DIR "/asncheck/hints/") + name, directory_ + "/" + name);
    const std::string per_hint = "asncheck: hint: signed.ber looks like a BER or DER encoding (the tag [UNIVERSAL 16] "
                                 "and a length of 10 octets that ends with the file), not a PER ALIGNED encoding: "
                                 "decode it with --rules ber (or der, cer)\n";
    const std::string pem_hint = "asncheck: hint: signed.pem is base64 text (\"-----BEGIN SIGNED-----\"), not an "
                                 "encoding: decode the lines between the markers first, e.g. sed '/-----/d' "
                                 "signed.pem | base64 -d > signed.der\n";
    auto any_hint = [](const char* rules) {
        return std::string("asncheck: hint: 'data' (ANY) is an ANY or open type whose type the specification does "
                           "not give: its value is held as the BER octets it was read from, which ") +
               rules + " cannot write";
    };
    const std::string dropped = "asncheck: no PDU is named Order: the input defines it, but the compilation dropped "
                                "the definition as incomplete:\n  \"order.asn\", line 3 (Shop): C1215W: The definition "
                                "of the type identified by the absolute reference 'Shop.Order' is incomplete and will "
                                "be ignored.\nasncheck: compile with -norelaxedMode to see the error that makes it "
                                "incomplete\n";
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::vector<std::string> texts;
        size_t hints;   // the lines "asncheck: hint:" expected
    } cases[] = {
        {{"--pdu", "Signed", "--rules", "per", "--decode", "signed.ber", "hints.asn"},
         3, {"Decoding signed.ber failed (return code ", per_hint}, 1},
        {{"--pdu", "Signed", "--decode", "signed.pem", "hints.asn"},
         3, {"D0034E: PDU number and input tags do not match: [UNIVERSAL 13]", pem_hint}, 1},
        {{"--pdu", "Signed", "--rules", "json", "--decode", "signed.pem", "hints.asn"}, 3, {pem_hint}, 1},
        {{"--pdu", "Signed", "--decode", "signed.ber", "hints.asn"}, 0, {"  body '010203'H\n"}, 0},
        {{"-ber", "-xer", "-json", "--encode", "holder.val", "hints.asn"},
         1,
         {"BER encoding, definite lengths (10 octets):\n",
          "XER encoding: encoding failed (return code 5): E0037E: Value misencoded or length wrong for value; check "
          "field 'data' (type: ANY)",
          any_hint("XER"), any_hint("JSON")},
         2},
        {{"--pdu", "Order", "--decode", "signed.ber", "order.asn"}, 1, {dropped}, 0},
        {{"--pdu", "Order", "--decode", "signed.ber", "-norelaxedMode", "order.asn"},
         105, {"A0413E: 'SEQUENC' is an undefined ParameterizedReference."}, 0},
    };
    for (const Case& c : cases) {
        run_outcome out = run(c.arguments);
        std::string words;
        for (const std::string& word : c.arguments)
            words += word + " ";
        EXPECT_EQ(out.status, c.status) << words << "\n" << out.output;
        for (const std::string& text : c.texts)
            EXPECT_TRUE(contains(out, text)) << words << "\n" << text << "\n" << out.output;
        size_t hints = 0;
        for (size_t at = 0; (at = out.output.find("asncheck: hint:", at)) != std::string::npos; ++at)
            ++hints;
        EXPECT_EQ(hints, c.hints) << words << "\n" << out.output;
    }
}

// Everything asncheck writes goes to the standard output, its own error lines as the
// compiler's messages; the standard error stays empty.
TEST_F(AsncheckTest, AllOfItGoesToTheStandardOutput) {
    const std::string spec = TESTDATA_DIR "/asncheck/record.asn";
    struct Case {
        std::vector<std::string> arguments;
        int status;
        const char* text;
    } cases[] = {
        {{"--rules", "nosuch", spec}, 2, "asncheck: unknown rules \"nosuch\" for --rules"},
        {{"--nosuch", spec}, 2, "asncheck: unknown option --nosuch"},
        {{spec, "--encode"}, 2, "asncheck: --encode needs the name of a file"},
        {{"--list-elements", "none", spec}, 2, "asncheck: --list-elements needs a number"},
        {{"--decode", "missing.ber", spec}, 1, "asncheck: cannot read missing.ber: No such file or directory"},
        {{"--pdu", "Nothing", "--decode", TESTDATA_DIR "/asncheck/rec.ber", spec}, 1, "asncheck: no PDU is named Nothing"},
        {{"-nosuch", spec}, 2, "L0236S: Unrecognized keyword, -nosuch."},
    };
    for (const Case& c : cases) {
        run_outcome out = run_apart(c.arguments);
        EXPECT_EQ(out.status, c.status) << c.text << "\n" << out.output;
        EXPECT_TRUE(contains(out, c.text)) << c.text << "\n" << out.output;
        EXPECT_EQ(out.errors, "") << c.text;
    }
}

} // namespace
