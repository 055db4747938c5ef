// The XER coders under -limitmethodsize (ber-big.asn): the value encoder of a SEQUENCE or
// CHOICE whose weight reaches the limit continues in private methods encodeValue1, ...; the
// value decoder
// of a SEQUENCE whose weight reaches the limit continues in private methods decodeValue1,
// decodeValue2, ... that take the tag in hand, and the first method reads the element's end
// tag after them; that of a large SET calls a private method with the switch over its
// components for each element; that of a large CHOICE continues its switch in private
// methods called from the default case. A type whose weight stays below the limit is not split. With a real JVM
// (tests/java/XerSplitDecodersTest.java) the split and the whole tree read the same
// documents to the same values and refuse the same bad ones.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "compiler/parse/tests/test_input_files.h"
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

class XerSplitDecoders : public JalvernTest {
protected:
    static jalvern_result generate(const char* package, const std::vector<std::string>& options) {
        std::vector<std::string> words = {"-toed", "-xer", "-cxer", "-output", package, "-path", "."};
        words.insert(words.end(), options.begin(), options.end());
        words.push_back(java_fixture("ber-big.asn"));
        return run_jalvern(words);
    }
};

TEST_F(XerSplitDecoders, LargeTypesContinueInPrivateMethods) {
    jalvern_result result = generate("demo.split", {"-limitmethodsize", "100"});
    ASSERT_EQ(result.status, 0) << result.messages;
    std::string big = temp_directory::read_file("demo/split/berbig/Big.java");
    EXPECT_EQ(first_out_of_order(big, {"public Big decodeValue(XerCoder coder, XerReader source, String tag)",
                                       "String tag0 = coder.decodeStartTag2(source);", "// Decode field 'a0'",
                                       "decodeValue1(coder, source, tag0);", "coder.decodeEndTag(source, tag);",
                                       "return this;", "}\n",
                                       "private Big decodeValue1(XerCoder coder, XerReader source, String tag0)",
                                       "throws DecoderException, Exception", "{", "decodeValue2(coder, source, tag0);",
                                       "return this;",
                                       "private Big decodeValue2(XerCoder coder, XerReader source, String tag0)",
                                       "// Decode field 'a15'", "return this;"}),
              "")
        << big;
    // The end tag is read once, in the first method.
    size_t first = big.find("coder.decodeEndTag(source, tag);");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(big.find("coder.decodeEndTag(source, tag);", first + 1), std::string::npos) << big;
    // A large SET: the loop calls the switch over its components, which stands in a
    // private method after the first; the check of the mandatory ones and the end tag stay.
    std::string set = temp_directory::read_file("demo/split/berbig/BigSet.java");
    EXPECT_EQ(first_out_of_order(set, {"public BigSet decodeValue(XerCoder coder, XerReader source, String tag)",
                                       "for (;;) {", "BigSet.__Tag t_tag0 = BigSet.__Tag.getTagSub(tag0);",
                                       "decodeValue1(coder, source, t_tag0, tag0, mandatoryFields0);",
                                       "tag0 = coder.decodeTag(source);", "if (coder.isEndTag()) {",
                                       "if ((mandatoryFields0.mValue[idf] | optFields0[idf]) != -1)",
                                       "coder.decodeEndTag(source, tag);", "return this;",
                                       "private BigSet decodeValue1(XerCoder coder, XerReader source, BigSet.__Tag "
                                       "t_tag0, String tag0, com.vyr.util.BitSet mandatoryFields0)",
                                       "switch (t_tag0) {", "case __a0:", "mandatoryFields0.set(0);", "default:",
                                       "coder.skipContents(source);", "return this;"}),
              "")
        << set;
    // A large CHOICE: the default case calls the next part of the switch; the end tag is
    // read once, in the first method.
    std::string many = temp_directory::read_file("demo/split/berbig/Many.java");
    EXPECT_EQ(first_out_of_order(many, {"public Many decodeValue(XerCoder coder, XerReader source, String tag)",
                                        "switch (t_tag0) {", "case __c0:", "default:",
                                        "decodeValue1(coder, source, t_tag0, tag0);", "if (tag != null && tagKind0 == 1)",
                                        "coder.decodeEndTag(source, tag);", "return this;",
                                        "private Many decodeValue1(XerCoder coder, XerReader source, Many.__Tag t_tag0, "
                                        "String tag0)",
                                        "switch (t_tag0) {", "default:", "decodeValue2(coder, source, t_tag0, tag0);",
                                        "private Many decodeValue2(", "case __c15:", "default:",
                                        "throw new DecoderException(ExceptionDescriptor._xml_unknown_field, null, tag0);",
                                        "return this;"}),
              "")
        << many;
    size_t read = many.find("coder.decodeEndTag(source, tag);");
    ASSERT_NE(read, std::string::npos);
    EXPECT_EQ(many.find("coder.decodeEndTag(source, tag);", read + 1), std::string::npos) << many;
    // The encoders: a SEQUENCE continues in encodeValue<n> with the value as parameter, a
    // CHOICE's switch in encodeValue<n> called from the default case, the undent and the
    // last newline written once.
    EXPECT_EQ(first_out_of_order(big, {"public void encodeValue(XerCoder coder, XerWriter sink)", "Big temp1 = this;",
                                       "coder.indent();", "encodeValue1(coder, sink, temp1);",
                                       "private void encodeValue1(XerCoder coder, XerWriter sink, Big temp1)",
                                       "throws EncoderException, Exception", "encodeValue2(coder, sink, temp1);",
                                       "private void encodeValue2(XerCoder coder, XerWriter sink, Big temp1)",
                                       "sink.startTag(\"a15\");", "coder.undent();"}),
              "")
        << big;
    EXPECT_EQ(first_out_of_order(many, {"public void encodeValue(XerCoder coder, XerWriter sink)", "coder.indent();",
                                        "switch (this.mChosenFlag) {", "case c0_chosen:", "default:",
                                        "encodeValue1(coder, sink);", "coder.undent();", "coder.newline(sink);",
                                        "private void encodeValue1(XerCoder coder, XerWriter sink)",
                                        "switch (this.mChosenFlag) {", "_bad_choice"}),
              "")
        << many;
    size_t undent = big.find("coder.undent();");
    EXPECT_EQ(big.find("coder.undent();", undent + 1), std::string::npos) << big;
    // The PDU decoder calls the value decoder; a small type has no split-off method.
    EXPECT_NE(big.find("this.decodeValue(coder, source, startTag);"), std::string::npos) << big;
    EXPECT_EQ(temp_directory::read_file("demo/split/berbig/Holder.java").find("decodeValue1"), std::string::npos);
    // Without the limit nothing is split.
    result = generate("demo.whole", {});
    ASSERT_EQ(result.status, 0) << result.messages;
    EXPECT_EQ(temp_directory::read_file("demo/whole/berbig/Big.java").find("decodeValue1"), std::string::npos);
}

TEST_F(XerSplitDecoders, SplitAndWholeTreesReadTheSameDocumentsWithAJvm) {
    if (std::string(JAVAC_PATH).empty() || std::string(JAVA_PATH).empty() || !std::filesystem::exists(JAVART_JAR))
        GTEST_SKIP() << "no JDK 17 (javac, java) or no javart.jar in this build";
    for (const std::vector<std::string>& options :
         std::vector<std::vector<std::string>>{{"-limitmethodsize", "100"}, {"-limitmethodsize", "100", "-nodebug"}}) {
        std::filesystem::remove_all("demo");
        std::filesystem::remove_all("classes");
        jalvern_result result = generate("demo.split", options);
        ASSERT_EQ(result.status, 0) << result.messages;
        result = generate("demo.whole", {});
        ASSERT_EQ(result.status, 0) << result.messages;
        std::ofstream sources("sources.txt");
        for (const std::string& file : files_below("demo"))
            if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0) sources << "demo/" << file << "\n";
        sources << JAVA_TESTS_DIR << "/XerSplitDecodersTest.java\n";
        sources.close();
        std::string javac = std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR +
                            " @sources.txt > javac.log 2>&1";
        ASSERT_EQ(std::system(javac.c_str()), 0) << temp_directory::read_file("javac.log");
        std::string java =
            std::string(JAVA_PATH) + " -cp " + JAVART_JAR + ":classes XerSplitDecodersTest > java.log 2>&1";
        EXPECT_EQ(std::system(java.c_str()), 0) << options.size() << temp_directory::read_file("java.log");
    }
}

// The "-toed -xer -cxer -limitmethodsize 100" trees of the corpus modules compile in one
// javac run with their split-off decoder methods; modules that the ASN.1 compiler refuses
// are left out and named.
TEST_F(XerSplitDecoders, TheCorpusTreesCompileUnderTheLimit) {
    if (std::string(JAVAC_PATH).empty() || !std::filesystem::exists(JAVART_JAR))
        GTEST_SKIP() << "no JDK 17 (javac) or no javart.jar in this build";
    std::vector<std::string> modules = corpus_module_files();
    if (modules.empty()) GTEST_SKIP() << "no corpus at " << corpus_directory().string();
    int compiled = 0;
    std::string skipped;
    for (size_t i = 0; i < modules.size(); ++i) {
        std::string package = "demo.c" + std::to_string(i);
        jalvern_result result =
            run_jalvern({"-toed", "-xer", "-cxer", "-limitmethodsize", "100", "-output", package, "-path", ".", modules[i]});
        if (result.status != 0) {
            // Only the ASN.1 compiler may refuse a module; no XER writer may be missing.
            EXPECT_EQ(result.messages.find("C1071S"), std::string::npos) << modules[i] << result.messages;
            EXPECT_EQ(result.messages.find("XER"), std::string::npos) << modules[i] << result.messages;
            skipped += "  " + std::filesystem::path(modules[i]).filename().string() + "\n";
            std::filesystem::remove_all("demo/c" + std::to_string(i));
            continue;
        }
        ++compiled;
    }
    ASSERT_GT(compiled, 0) << skipped;
    std::ofstream sources("sources.txt");
    for (const std::string& file : files_below("demo"))
        if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0) sources << "demo/" << file << "\n";
    sources.close();
    std::string javac = std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR +
                        " @sources.txt > javac.log 2>&1";
    EXPECT_EQ(std::system(javac.c_str()), 0) << temp_directory::read_file("javac.log") << "left out:\n" << skipped;
}

// Under -relaySafe the split-off methods read from the wrapper that keeps the unknown
// extensions (their input parameter has its class), the first method reads the element's
// end tag from the outer input; a value that holds the decoding scope of a component
// relation closes its try block before the method ends and sets the scope again in each
// split-off method. With a real JVM (tests/java/XerSplitRelayTest.java) the split and the
// whole tree read and write the same documents, unknown extensions included.
TEST_F(XerSplitDecoders, RelayedAndScopedValuesAreSplitToo) {
    const std::string fixture = java_fixture("xer-split-relay.asn");
    jalvern_result result = run_jalvern(
        {"-toed", "-xer", "-cxer", "-relaySafe", "-limitmethodsize", "100", "-output", "demo.split", "-path", ".", fixture});
    ASSERT_EQ(result.status, 0) << result.messages;
    const std::string dir = "demo/split/xersplitrelay/";
    const std::string stream = "com.vyr.coders.xer.OpenTypeDecoderStream";
    struct row {
        const char* file;
        std::vector<std::string> pieces;
    } rows[] = {
        {"Wide.java",
         {"public void encodeValue(XerCoder coder, XerWriter sink)", "encodeValue1(coder, sink, temp1);",
          "private void encodeValue1(XerCoder coder, XerWriter sink, Wide temp1)", "temp1.numberOfUnknownExtensions()",
          "sink.startTag(\"z\");", "public Wide decodeValue(XerCoder coder, XerReader source, String tag)",
          stream + " ostream0 = new " + stream + "(source);", "decodeValue1(coder, ostream0, tag0);",
          "coder.decodeEndTag(source, tag);", "return this;",
          "private Wide decodeValue1(XerCoder coder, " + stream + " ostream0, String tag0)",
          "this.addUnknownExtension(ostream0.getSavedBytes());"}},
        {"WideSet.java",
         {"decodeValue1(coder, ostream0, t_tag0, tag0, mandatoryFields0);", "coder.decodeEndTag(source, tag);",
          "private WideSet decodeValue1(XerCoder coder, " + stream +
              " ostream0, WideSet.__Tag t_tag0, String tag0, com.vyr.util.BitSet mandatoryFields0)",
          "coder.skipContents(ostream0, true);"}},
        {"WideChoice.java",
         {"encodeValue1(coder, sink);", "private void encodeValue1(XerCoder coder, XerWriter sink)",
          "getUnknownExtension() != null", "decodeValue1(coder, ostream0, t_tag0, tag0);",
          "coder.decodeEndTag(source, tag);",
          "private WideChoice decodeValue1(XerCoder coder, " + stream + " ostream0, WideChoice.__Tag t_tag0, String tag0)",
          "coder.skipContents(ostream0, true);"}},
        {"Keyed.java",
         {"public Keyed decodeValue(XerCoder coder, XerReader source, String tag)",
          "AbstractData _scope0 = coder.setScope(this);", "try {", "decodeValue1(coder, source, tag0);",
          "coder.decodeEndTag(source, tag);", "return this;", "} finally {", "coder.setScope(_scope0);", "}\n    }\n",
          "private Keyed decodeValue1(XerCoder coder, XerReader source, String tag0)",
          "AbstractData _scope0 = coder.setScope(this);", "try {", "} finally {", "coder.setScope(_scope0);",
          "private Keyed decodeValue2(XerCoder coder, XerReader source, String tag0)",
          "AbstractData _scope0 = coder.setScope(this);", "// Decode field '_inner'", "} finally {",
          "coder.setScope(_scope0);", "return this;"}},
    };
    for (const row& r : rows) {
        std::string text = temp_directory::read_file(dir + r.file);
        EXPECT_EQ(first_out_of_order(text, r.pieces), "") << r.file << "\n" << text;
    }
    if (std::string(JAVAC_PATH).empty() || std::string(JAVA_PATH).empty() || !std::filesystem::exists(JAVART_JAR))
        GTEST_SKIP() << "no JDK 17 (javac, java) or no javart.jar in this build";
    result = run_jalvern({"-toed", "-xer", "-cxer", "-relaySafe", "-output", "demo.whole", "-path", ".", fixture});
    ASSERT_EQ(result.status, 0) << result.messages;
    std::ofstream sources("sources.txt");
    for (const std::string& file : files_below("demo"))
        if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0) sources << "demo/" << file << "\n";
    sources << JAVA_TESTS_DIR << "/XerSplitRelayTest.java\n";
    sources.close();
    std::string javac = std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR +
                        " @sources.txt > javac.log 2>&1";
    ASSERT_EQ(std::system(javac.c_str()), 0) << temp_directory::read_file("javac.log");
    std::string java = std::string(JAVA_PATH) + " -cp " + JAVART_JAR + ":classes XerSplitRelayTest > java.log 2>&1";
    EXPECT_EQ(std::system(java.c_str()), 0) << temp_directory::read_file("java.log");
}

} // namespace
