// The BER and DER encoders that jalvern -toed writes for open types under -autoencdec
// (testdata/java/per-auto-open.asn): an open type governed by a type constraint or a
// component relation is written through the run-time's automatic form, which writes a
// decoded value without octets as the value's own encoding when the coder's automatic
// option is on; other open types, and every open type under -noautoencdec, write their
// stored encoding. The round trips with a JVM are rows of toed_ber_encoders_test.cpp
// (BerAutoOpenTest.java).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "javagen/driver/tests/jalvern_runner.h"

namespace {

class BerAutoOpen : public JalvernTest {
protected:
    static std::string class_text(const std::vector<std::string>& options, const char* type) {
        std::filesystem::remove_all("per_auto_open");
        std::vector<std::string> words = {"-toed", "-ber", "-der"};
        words.insert(words.end(), options.begin(), options.end());
        words.insert(words.end(), {"-path", ".", java_fixture("per-auto-open.asn")});
        jalvern_result result = run_jalvern(words);
        EXPECT_EQ(result.status, 0) << result.messages;
        return temp_directory::read_file("per_auto_open/perautoopen/" + std::string(type) + ".java");
    }
};

TEST_F(BerAutoOpen, GovernedOpenTypesTakeTheAutomaticForm) {
    struct row {
        std::vector<std::string> options;
        const char* type;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    const std::vector<row> rows = {
        {{}, "Fixed",
         {"len0 += sink.encodeLengthTag(com.vyr.coders.ber.BerOpenType.encodeAutomatic(coder, temp0.body, sink), 0xA1);",
          "len0 += sink.encodeLengthTag(com.vyr.coders.der.DerOpenType.encodeAutomatic(coder, temp0.body, sink), 0xA1);"},
         {"BerOpenType.encode(coder"}},
        {{}, "Report",
         {"len0 += sink.encodeLengthTag(com.vyr.coders.ber.BerOpenType.encodeAutomatic(coder, temp0.val, sink), 0xA1);"},
         {"BerOpenType.encode(coder"}},
        {{"-noautoencdec"}, "Fixed",
         {"len0 += sink.encodeLengthTag(com.vyr.coders.ber.BerOpenType.encode(coder, temp0.body, sink), 0xA1);"},
         {"encodeAutomatic"}},
        {{"-noautoencdec"}, "Report", {"com.vyr.coders.der.DerOpenType.encode(coder, temp0.val, sink)"}, {"encodeAutomatic"}},
    };
    for (const row& r : rows) {
        std::string text = class_text(r.options, r.type);
        for (const std::string& piece : r.present)
            EXPECT_NE(text.find(piece), std::string::npos) << r.type << " lacks: " << piece << "\n" << text;
        for (const std::string& piece : r.absent)
            EXPECT_EQ(text.find(piece), std::string::npos) << r.type << " has: " << piece << "\n" << text;
    }
    // An open type without a governing constraint keeps the plain form.
    temp_directory::write_file("plain.asn", "Plain DEFINITIONS ::= BEGIN\nP ::= SEQUENCE { o TYPE-IDENTIFIER.&Type }\nEND\n");
    jalvern_result result = run_jalvern({"-toed", "-ber", "-path", ".", "plain.asn"});
    ASSERT_EQ(result.status, 0) << result.messages;
    std::string plain = temp_directory::read_file("plain/plain/P.java");
    EXPECT_NE(plain.find("len0 += com.vyr.coders.ber.BerOpenType.encode(coder, this.o, sink);"), std::string::npos) << plain;
    EXPECT_EQ(plain.find("encodeAutomatic"), std::string::npos) << plain;
}

} // namespace
