// The JSON value decoders that jalvern -toed -json -limitmethodsize splits: a long SEQUENCE or
// SET continues its member switch in private methods decodeValue1, decodeValue2 and so on,
// each called from the default case of the one before, the presence checks and the return
// staying in the value method; a long CHOICE likewise with its end check. With a real JVM the
// split and the unsplit trees of testdata/java/json-split.asn decode the same texts to the
// same values and refuse the same faults (tests/java/JsonSplitTest.java), an open type
// decoded through its component relation in a split-off method among them. The value
// encoders are split likewise (encodeValue1, encodeValue2 and so on) and write the same
// values back to the same texts.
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

size_t count_of(const std::string& text, const std::string& piece) {
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++n;
    return n;
}

// The JSON value decoder and the methods split off it: from its signature to the next
// method that is none of them.
std::string json_decoders(const std::string& file, const char* type) {
    size_t start = file.find(std::string("public ") + type + " decodeValue(JsonCoder coder, JsonReader source)");
    if (start == std::string::npos) return "";
    size_t end = file.find("\n    /**", start);
    return file.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

class JsonSplitText : public JalvernTest {};

TEST_F(JsonSplitText, LongSwitchesContinueInPrivateMethods) {
    jalvern_result result =
        run_jalvern({"-toed", "-json", "-limitmethodsize", "100", "-path", ".", java_fixture("json-split.asn")});
    ASSERT_EQ(result.status, 0) << result.messages;
    struct row {
        const char* type;
        std::vector<std::string> pieces; // in this order
        const char* last_default;        // the end of the last split-off method's switch
        size_t members;
    } rows[] = {
        {"Long_",
         {"switch (t_tag0) {", "case __a1:", "default:", "decodeValue1(coder, source, present0, t_tag0, tag0);",
          "break;", "} while (coder.hasMoreProperties(source, false));", "if (!present0[0])",
          "throw new DecoderException(ExceptionDescriptor._field_omit, \": 'a1'\");", "if (!present0[23])",
          "return this;", "}\n\n",
          "private void decodeValue1(JsonCoder coder, JsonReader source, boolean[] present0, Long_.__Tag t_tag0, "
          "String tag0)",
          "throws IOException, DecoderException", "switch (t_tag0) {", "case __a",
          "decodeValue2(coder, source, present0, t_tag0, tag0);", "private void decodeValue2(", "case __a24:"},
         "throw new DecoderException(ExceptionDescriptor._unknown_field, \": '\" + tag0 + \"'\");", 24},
        // Extensible: the member name is not passed, the last default skips the value.
        {"LongExt",
         {"decodeValue1(coder, source, present0, t_tag0);", "} while (coder.hasMoreProperties(source, false));",
          "this.x1 = null;", "return this;",
          "private void decodeValue1(JsonCoder coder, JsonReader source, boolean[] present0, LongExt.__Tag t_tag0)",
          "case __x1:"},
         "coder.skipValue(source);", 21},
        {"Pick",
         {"switch (t_tag0) {", "case __c1:", "default:", "decodeValue1(coder, source, t_tag0, tag0);", "break;",
          "if (coder.hasMoreProperties(source, false))", "_json_unexpected_token", "return this;",
          "private void decodeValue1(JsonCoder coder, JsonReader source, Pick.__Tag t_tag0, String tag0)",
          "switch (t_tag0) {", "case __c16:"},
         "throw new DecoderException(com.vyr.util.ExceptionDescriptor._unknown_field, null, tag0);", 16},
        {"PickExt",
         {"decodeValue1(coder, source, t_tag0);", "return this;",
          "private void decodeValue1(JsonCoder coder, JsonReader source, PickExt.__Tag t_tag0)", "case __d16:"},
         "coder.skipValue(source);", 16},
    };
    for (const row& r : rows) {
        std::string file = temp_directory::read_file(std::string("json_split/jsonsplit/") + r.type + ".java");
        std::string text = json_decoders(file, r.type);
        ASSERT_FALSE(text.empty()) << r.type << "\n" << file;
        EXPECT_EQ(first_out_of_order(text, r.pieces), "") << r.type << "\n" << text;
        // The value method alone returns; each split-off method is called once, from the method
        // before it; the last one ends with the default.
        EXPECT_EQ(count_of(text, "return this;"), 1u) << r.type << "\n" << text;
        size_t methods = count_of(text, "private void decodeValue");
        EXPECT_GE(methods, 1u) << r.type;
        for (size_t k = 1; k <= methods + 1; ++k)
            EXPECT_EQ(count_of(text, "decodeValue" + std::to_string(k) + "(coder, source"), k <= methods ? 1u : 0u)
                << r.type << " " << k << "\n" << text;
        size_t last = text.rfind("private void decodeValue");
        ASSERT_NE(last, std::string::npos) << r.type;
        EXPECT_NE(text.find(r.last_default, last), std::string::npos) << r.type << "\n" << text.substr(last);
        // Each member is decoded once, in one of the methods.
        EXPECT_EQ(count_of(text, "case __"), r.members) << r.type << "\n" << text;
    }
    // A value that sets the coder's scope for its component relations puts it back where the
    // value method ends; the split-off methods run inside it.
    std::string related = json_decoders(temp_directory::read_file("json_split/jsonsplit/Related.java"), "Related");
    EXPECT_EQ(first_out_of_order(related, {"AbstractData _scope0 = coder.setScope(this);", "try {", "case __id:",
                                           "decodeValue1(coder, source, present0, t_tag0, tag0);",
                                           "} while (coder.hasMoreProperties(source, false));", "if (!present0[21])",
                                           "} finally {", "coder.setScope(_scope0);", "return this;",
                                           "private void decodeValue1(", "case __val:"}),
              "")
        << related;
    EXPECT_EQ(count_of(related, "_scope0"), 2u) << related;
    // Without the limit nothing is split.
    std::filesystem::remove_all("json_split");
    result = run_jalvern({"-toed", "-json", "-path", ".", java_fixture("json-split.asn")});
    ASSERT_EQ(result.status, 0) << result.messages;
    for (const char* type : {"Long_", "LongExt", "Pick", "PickExt", "Related"}) {
        std::string file = temp_directory::read_file(std::string("json_split/jsonsplit/") + type + ".java");
        EXPECT_EQ(file.find("private void decodeValue1(JsonCoder"), std::string::npos) << type;
    }
}

// The JSON value encoder of the outer class and the methods split off it (those of inner
// classes are indented further).
std::string json_encoders(const std::string& file) {
    size_t start = file.find("\n    public void encodeValue(JsonCoder coder, JsonWriter sink)");
    if (start == std::string::npos) return "";
    size_t end = file.find("\n    /**", start);
    return file.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The value encoders of long SEQUENCE and CHOICE types continue in private methods
// encodeValue1, encodeValue2 and so on, each called at the end of the method before it: a
// SEQUENCE passes its run-time separator on and its last method ends the object, a CHOICE
// passes its chosen flag from the default case and ends the object after the first call.
TEST_F(JsonSplitText, LongEncodersContinueInPrivateMethods) {
    jalvern_result result =
        run_jalvern({"-toed", "-json", "-limitmethodsize", "100", "-path", ".", java_fixture("json-split.asn")});
    ASSERT_EQ(result.status, 0) << result.messages;
    struct row {
        const char* type;
        const char* call;                // the call of the next method, with its arguments
        const char* parameters;          // the extra parameters of the split-off methods
        std::vector<std::string> pieces; // in this order
        bool object_ends_last;           // endObject in the last split-off method
        size_t members;
    } rows[] = {
        {"Long_", "(coder, sink);", "",
         {"sink.beginObject();", "// Encode field 'a1'", "encodeValue1(coder, sink);\n    }\n\n",
          "private void encodeValue1(JsonCoder coder, JsonWriter sink)\n\t    throws IOException, EncoderException\n"
          "    {\n\t// Encode field",
          "sink.writeSeparator();", "// Encode field 'a24'", "sink.endObject();\n    }"},
         true, 24},
        {"Sparse", "(coder, sink, separator0);", ", String separator0",
         {"String separator0 = null;", "sink.beginObject();", "// Encode field 's1'", "separator0 = \",\";",
          "encodeValue1(coder, sink, separator0);\n    }\n\n",
          "private void encodeValue1(JsonCoder coder, JsonWriter sink, String separator0)",
          "sink.writeSeparator(separator0);", "// Encode field 's10'", "sink.writeSeparator(separator0);",
          "// Encode field 's11'", "sink.writeSeparator();", "// Encode field 's12'", "sink.endObject();\n    }"},
         true, 12},
        {"Pick", "(coder, sink, idx0);", ", int idx0",
         {"int idx0 = this.mChosenFlag;", "sink.beginObject();", "switch (idx0)", "case c1_chosen:",
          "default:\n\t    encodeValue1(coder, sink, idx0);\n\t}\n\tsink.endObject();\n    }\n\n",
          "private void encodeValue1(JsonCoder coder, JsonWriter sink, int idx0)", "switch (idx0)\n\t{\n\tcase c",
          "case c16_chosen:", "default:", "_bad_choice, null, idx0);\n\t}\n    }"},
         false, 16},
    };
    for (const row& r : rows) {
        std::string file = temp_directory::read_file(std::string("json_split/jsonsplit/") + r.type + ".java");
        std::string text = json_encoders(file);
        ASSERT_FALSE(text.empty()) << r.type << "\n" << file;
        EXPECT_EQ(first_out_of_order(text, r.pieces), "") << r.type << "\n" << text;
        size_t methods = count_of(text, "private void encodeValue");
        EXPECT_GE(methods, 1u) << r.type;
        for (size_t k = 1; k <= methods; ++k) {
            std::string name = "encodeValue" + std::to_string(k);
            EXPECT_EQ(count_of(text, name + r.call), 1u) << r.type << " " << k << "\n" << text;
            EXPECT_EQ(count_of(text, "private void " + name + "(JsonCoder coder, JsonWriter sink" + r.parameters + ")"),
                      1u)
                << r.type << " " << k << "\n" << text;
        }
        EXPECT_EQ(count_of(text, "encodeValue" + std::to_string(methods + 1)), 0u) << r.type << "\n" << text;
        // The object is ended once: by the last split-off method, or by the value method
        // after the call of the first.
        EXPECT_EQ(count_of(text, "sink.endObject();"), 1u) << r.type << "\n" << text;
        size_t last = text.rfind("private void encodeValue");
        ASSERT_NE(last, std::string::npos) << r.type;
        EXPECT_EQ(text.find("sink.endObject();", last) != std::string::npos, r.object_ends_last)
            << r.type << "\n" << text.substr(last);
        // Each member is written once, in one of the methods.
        EXPECT_EQ(count_of(text, "sink.encodeKey(\""), r.members) << r.type << "\n" << text;
    }
    // Without the limit nothing is split.
    std::filesystem::remove_all("json_split");
    result = run_jalvern({"-toed", "-json", "-path", ".", java_fixture("json-split.asn")});
    ASSERT_EQ(result.status, 0) << result.messages;
    for (const char* type : {"Long_", "Sparse", "Pick"}) {
        std::string text = json_encoders(temp_directory::read_file(std::string("json_split/jsonsplit/") + type + ".java"));
        ASSERT_FALSE(text.empty()) << type;
        EXPECT_EQ(text.find("private void encodeValue1("), std::string::npos) << type;
    }
}

class JsonSplitJvm : public JalvernTest {
protected:
    void SetUp() override {
        if (std::string(JAVAC_PATH).empty() || std::string(JAVA_PATH).empty() || !std::filesystem::exists(JAVART_JAR))
            GTEST_SKIP() << "no JDK 17 (javac, java) or no javart.jar in this build";
    }
};

TEST_F(JsonSplitJvm, SplitAndUnsplitTreesGiveTheSameValues) {
    std::string outputs[2];
    for (int split = 0; split < 2; ++split) {
        std::filesystem::remove_all("json_split");
        std::vector<std::string> words = {"-toed", "-json", "-autoencdec", "-path", ".", java_fixture("json-split.asn")};
        if (split != 0) words.insert(words.begin() + 2, {"-limitmethodsize", "100"});
        jalvern_result result = run_jalvern(words);
        ASSERT_EQ(result.status, 0) << result.messages;
        std::string tree = temp_directory::read_file("json_split/jsonsplit/Long_.java");
        EXPECT_EQ(tree.find("private void decodeValue1(JsonCoder") != std::string::npos, split != 0);
        for (const char* type : {"Long_", "Sparse", "Pick"})
            EXPECT_EQ(temp_directory::read_file(std::string("json_split/jsonsplit/") + type + ".java")
                              .find("private void encodeValue1(JsonCoder") != std::string::npos,
                      split != 0)
                << type;
        std::ofstream sources("sources.txt");
        for (const std::string& file : files_below("json_split"))
            if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0)
                sources << "json_split/" << file << "\n";
        sources << JAVA_TESTS_DIR << "/JsonSplitTest.java\n";
        sources.close();
        std::string classes = split != 0 ? "classes_split" : "classes_plain";
        std::string javac = std::string(JAVAC_PATH) + " --release 17 -nowarn -d " + classes + " -cp " + JAVART_JAR +
                            " @sources.txt > javac.log 2>&1";
        ASSERT_EQ(std::system(javac.c_str()), 0) << temp_directory::read_file("javac.log");
        std::string java = std::string(JAVA_PATH) + " -cp " + JAVART_JAR + ":" + classes + " JsonSplitTest > java.log 2>&1";
        EXPECT_EQ(std::system(java.c_str()), 0) << temp_directory::read_file("java.log");
        outputs[split] = temp_directory::read_file("java.log");
    }
    EXPECT_NE(outputs[0].find("\nok\n"), std::string::npos) << outputs[0];
    EXPECT_EQ(outputs[0], outputs[1]);
}

} // namespace
