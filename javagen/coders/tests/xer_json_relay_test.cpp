// Relay-safe values under the XER and JSON coder methods of time-optimized classes: with
// -relaySafe an extensible SET, SEQUENCE or CHOICE keeps the unknown extension elements
// that the XER decoder passes over (their text and the coder as relay id) and the encoder
// writes them back where they stood; an unknown enumerator keeps its name under XER and
// JSON and is written back by the rule that read it, refused by another one. With a real
// JVM, a newer version's document decodes with the older classes and encodes back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "javagen/driver/tests/jalvern_runner.h"

namespace {

std::string first_out_of_order(const std::string& text, const std::vector<std::string>& pieces) {
    size_t at = 0;
    for (const std::string& piece : pieces) {
        size_t found = text.find(piece, at);
        if (found == std::string::npos) return piece;
        at = found + piece.size();
    }
    return "";
}

std::string method(const std::string& text, const std::string& start) {
    size_t from = text.find(start);
    if (from == std::string::npos) return "";
    size_t to = text.find("\n    }\n", from + start.size());
    return text.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

class RelayTextCode : public JalvernTest {
protected:
    std::string generate(const std::vector<std::string>& options, const char* file) {
        std::filesystem::remove_all("t");
        std::vector<std::string> words = {"-toed"};
        words.insert(words.end(), options.begin(), options.end());
        for (const char* word : {"-output", "t", "-path", "."}) words.push_back(word);
        words.push_back(java_fixture("relay-text.asn"));
        jalvern_result result = run_jalvern(words);
        EXPECT_EQ(result.status, 0) << result.messages;
        return temp_directory::read_file(std::string("t/relay_text/") + file);
    }
};

TEST_F(RelayTextCode, RelayedValuesKeepAndWriteWhatTheyDoNotKnow) {
    struct row {
        const char* what;
        std::vector<std::string> options;
        const char* file;
        const char* signature; // the method's first line, or the class's
        std::vector<std::string> pieces; // in this order
    } rows[] = {
        {"XER encoder",
         {"-xer", "-relaySafe"},
         "Box.java",
         "public void encode(XerCoder coder, XerWriter sink)",
         {"if (temp1.hue.isUnknownEnumerator()) {", "if (temp1.hue.getRelayID() != coder.toString())",
          "throw new EncoderException(ExceptionDescriptor._relay_error, null,",
          "sink.emptyElement(temp1.hue.getXValue());", "} else",
          "sink.emptyElement(temp1.hue.cConstantNameList[temp1.hue.indexOf()]);", "default:",
          "if (temp1.p.getUnknownExtension() != null) {", "if (temp1.p.getRelayID() != coder.toString())",
          "sink.write(temp1.p.getUnknownExtension());", "int len2 = temp2.numberOfUnknownExtensions();",
          "for (int i = 0; i < len2; i++) {", "byte[] kept = temp2.getUnknownExtension(i);", "sink.write(kept);",
          "ee.appendExtensionContext(\"SET\", i);", "sink.startTag(\"gloss\");",
          "int len1 = temp1.numberOfUnknownExtensions();",
          "\"extensions were decoded by the \" + temp1.getRelayID() + \" but are relayed by the \"",
          "sink.write(kept);", "coder.undent();"}},
        {"XER decoder",
         {"-xer", "-relaySafe", "-debug"},
         "Box.java",
         "public AbstractData decode(XerCoder coder, XerReader source, String startTag)",
         {"com.vyr.coders.xer.OpenTypeDecoderStream ostream0 = new com.vyr.coders.xer.OpenTypeDecoderStream(source);",
          "String tag0 = coder.decodeStartTag2(ostream0);", "Hue.unknownEnumerator(content1, coder.XER_CODER)",
          "com.vyr.coders.xer.OpenTypeDecoderStream ostream1 = new com.vyr.coders.xer.OpenTypeDecoderStream(ostream0);",
          "coder.skipContents(ostream1, true);",
          "this.p.addUnknownExtension(ostream1.getSavedBytes(), coder.toString());",
          "coder.skipContents(ostream1, true);", "this.k.addUnknownExtension(ostream1.getSavedBytes());",
          "this.k.setRelayID(coder.toString());", "ee.appendExtensionContext(\"SET\", this.k.numberOfUnknownExtensions());",
          "coder.skipContents(ostream0, true);", "this.addUnknownExtension(ostream0.getSavedBytes());",
          "this.setRelayID(coder.toString());", "ee.appendExtensionContext(\"Box\", this.numberOfUnknownExtensions());",
          "coder.decodeEndTag(source, startTag);"}},
        {"JSON encoder",
         {"-json", "-relaySafe"},
         "Box.java",
         "sink.encodeKey(\"hue\");",
         {".isUnknownEnumerator()) {", "String relayID1;", ".getRelayID();", "if (relayID1 != JsonCoder.JSON_CODER)",
          "\"the extension was decoded by the \" + relayID1 + \" but is relayed by the \" + coder.toString());",
          ".getXValue());", "} else ", ".name());"}},
        // JSON as the only text rule: the class keeps an unknown enumerator's name too.
        {"JSON-only class",
         {"-json", "-relaySafe"},
         "Hue.java",
         "public final class Hue",
         {"extends XRelaySafeEnumerated"}},
        {"JSON-only name constructor",
         {"-json", "-relaySafe"},
         "Hue.java",
         "public static Hue unknownEnumerator(String value, String transferSyntaxID)",
         {"return new Hue(value, transferSyntaxID);"}},
    };
    for (const row& r : rows) {
        std::string text = generate(r.options, r.file);
        std::string body = method(text, r.signature);
        ASSERT_NE(body, "") << r.what << "\n" << text;
        EXPECT_EQ(first_out_of_order(body, r.pieces), "") << r.what << "\n" << body;
    }
    // Without -relaySafe nothing is kept: the unknown elements are passed over.
    std::string plain = generate({"-xer"}, "Box.java");
    EXPECT_EQ(plain.find("OpenTypeDecoderStream"), std::string::npos);
    EXPECT_EQ(plain.find("getUnknownExtension"), std::string::npos);
    EXPECT_NE(plain.find("coder.skipContents(source);"), std::string::npos);
    // A root component after the extension additions ends the run of unknown elements and
    // is read after it.
    EXPECT_EQ(first_out_of_order(plain, {"if (tag1.equals(\"z\"))", "break;", "coder.skipContents(source);",
                                         "// Decode field 'z'", "if (!(tag1.equals(\"z\")) || coder.isEndTag())"}),
              "")
        << plain;
}

class RelayTextJvm : public JalvernTest {
protected:
    void SetUp() override {
        if (std::string(JAVAC_PATH).empty() || std::string(JAVA_PATH).empty() || !std::filesystem::exists(JAVART_JAR))
            GTEST_SKIP() << "no JDK 17 (javac, java) or no javart.jar in this build";
    }
};

// tests/java/RelayTextTest.java: the newer version's XER document and JSON text decode
// with the older classes and encode back, and each rule refuses to relay the other's.
TEST_F(RelayTextJvm, NewerDocumentsDecodeAndEncodeBack) {
    struct tree {
        const char* package;
        std::vector<std::string> options;
    } trees[] = {{"demo.rt", {"-relaySafe", "-xer", "-cxer", "-json", "-ber"}}, {"demo.rj", {"-relaySafe", "-json"}}};
    for (const tree& t : trees) {
        std::vector<std::string> words = {"-toed"};
        words.insert(words.end(), t.options.begin(), t.options.end());
        for (const char* word : {"-output", t.package, "-path", "."}) words.push_back(word);
        words.push_back(java_fixture("relay-text.asn"));
        jalvern_result result = run_jalvern(words);
        ASSERT_EQ(result.status, 0) << t.package << "\n" << result.messages;
    }
    std::ofstream sources("sources.txt");
    for (const std::string& file : files_below("demo"))
        if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0) sources << "demo/" << file << "\n";
    sources << JAVA_TESTS_DIR << "/RelayTextTest.java\n";
    sources.close();
    std::string javac = std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR +
                        " @sources.txt > javac.log 2>&1";
    ASSERT_EQ(std::system(javac.c_str()), 0) << temp_directory::read_file("javac.log");
    std::string java = std::string(JAVA_PATH) + " -cp " + JAVART_JAR + ":classes RelayTextTest > java.log 2>&1";
    EXPECT_EQ(std::system(java.c_str()), 0) << temp_directory::read_file("java.log");
}

} // namespace
