// The static CONTAINING methods of XER and the XER carriers of contents that PER encodes,
// over xer-containing-helpers.asn, whose contained types are no PDUs: the XER methods that
// the driver writes for a queued request of another rule (the record of X.693's example
// document, an ENUMERATED and a CHOICE), their text and, with a real JVM, their output under
// basic and canonical XER against X.693's document and the decoding back; and the XER
// carriers that call the PER methods of the carrier's class, round-tripping through them, and
// those of BER, DER and OER (xer-containing-other-rules.asn).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "compiler/check/generated_model.h"
#include "javagen/coders/toed_context.h"
#include "javagen/coders/toed_index.h"
#include "javagen/coders/toed_rules.h"
#include "javagen/driver/java_emit.h"
#include "javagen/driver/tests/jalvern_runner.h"

namespace {

// The first of the pieces that does not follow the one before it in the text, or "".
std::string first_out_of_order(const std::string& text, const std::vector<std::string>& pieces) {
    size_t at = 0;
    for (const std::string& piece : pieces) {
        size_t found = text.find(piece, at);
        if (found == std::string::npos) return piece;
        at = found + piece.size();
    }
    return "";
}

// The components of Holder whose contained types get the XER methods in these tests.
const char* const HELPED[] = {"record", "shade", "viaUper"};

// Runs jalvern on the fixture and, while the model exists, has the driver's writer of the
// XER queues write the encoder and the decoder method of each contained type of HELPED,
// as it does for a request that another rule's carrier queued. Returns the texts by
// component.
std::map<std::string, std::string> write_xer_helpers(const std::vector<std::string>& words, jalvern_result* result) {
    std::map<std::string, std::string> texts;
    *result = run_jalvern_with_model(words, [&](codegen_model* model) {
        gen_type* holder = model_type_named(model, "Holder");
        ASSERT_NE(holder, nullptr);
        for (const char* component : HELPED) {
            gen_field* field = model_field_named(holder, component);
            ASSERT_NE(field, nullptr) << component;
            const gen_type* wrapper = toed_named_base_type(field->type);
            const auto* structure = static_cast<const structure_info*>(wrapper->detail);
            ASSERT_TRUE(structure != nullptr && structure->field_count >= 2) << component;
            const gen_type* contained = structure->fields[1].type;
            std::string class_name = toed_class_name(contained);
            toed_request request{contained, class_name.data(), nullptr, nullptr};
            texts[component] = written_text([&](FILE* file) {
                java_emitter.file = file;
                java_emitter.level = 1;
                toed_containing_writers(TOED_QUEUE_XER_CONTAINING_ENCODERS, &request);
                toed_containing_writers(TOED_QUEUE_XER_CONTAINING_DECODERS, &request);
                java_emitter.file = nullptr;
            });
        }
    });
    return texts;
}

class XerContainingHelpers : public JalvernTest {
protected:
    std::vector<std::string> words(const char* package) {
        return {"-toed", "-xer", "-cxer", "-per", "-uper", "-output", package, "-path", ".",
                java_fixture("xer-containing-helpers.asn")};
    }
};

TEST_F(XerContainingHelpers, TheMethodsOfARequestHaveTheirSignaturesAndTheElementCheck) {
    jalvern_result result;
    std::map<std::string, std::string> texts = write_xer_helpers(words("demo.xh"), &result);
    ASSERT_EQ(result.status, 0) << result.messages;
    struct row {
        const char* component;
        std::vector<std::string> pieces; // in this order
    } rows[] = {
        // A SET: its components through the accessors of the parameter; the element name
        // is the record's, the class the one written for the constraint.
        {"record",
         {" * Encode the CONTAINING using XER",
          "public static void encode_containing_xer(XerCoder coder, XerWriter sink, PersonnelRecord content)",
          "throws EncoderException", "try {", "coder.indent();", "sink.startTag(\"name\");", "sink.endTag(\"name\");",
          "} catch (Exception e) {", "EncoderException ee = EncoderException.wrapException(e);",
          "ee.appendFieldContext(null, \"PersonnelRecord\");", "throw ee;",
          " * Decode the CONTAINING of given type using XER",
          "public static AbstractData decode_containing_xer(XerCoder coder, XerReader source, PersonnelRecord content, "
          "String tag)",
          "throws DecoderException", "content.children = null;", "try {",
          "if (!(tag.equals(\"PersonnelRecord\")))",
          "throw new DecoderException(ExceptionDescriptor._unknown_type, null);", "String tag0 = coder.decodeTag(source);",
          "com.vyr.util.BitSet mandatoryFields0", "content.name", "coder.decodeEndTag(source, tag);", "return content;",
          "DecoderException ee = DecoderException.wrapException(e);"}},
        // An ENUMERATED value comes back as a new object.
        {"shade",
         {"public static void encode_containing_xer(XerCoder coder, XerWriter sink, demo.xh.xercontaininghelpers.Shade content)",
          "if (content.isUnknownEnumerator())", "sink.emptyElement(content.cConstantNameList[content.indexOf()]);",
          "decode_containing_xer(XerCoder coder, XerReader source, demo.xh.xercontaininghelpers.Shade content, String tag)",
          "if (!(tag.equals(\"Shade\")))", "String content0 = coder.decodeEmptyElementTag(source);",
          "temp0 = demo.xh.xercontaininghelpers.Shade.cNamedNumbers[idx0];", "coder.decodeEndTag(source, tag);", "return temp0;"}},
        // A CHOICE: the chosen flag through its accessor and the constants of its class.
        {"viaUper",
         {"switch (content.getChosenFlag()) {", "case Pick.n_chosen:", "sink.startTag(\"n\");",
          "decode_containing_xer(XerCoder coder, XerReader source, Pick content, String tag)",
          "if (!(tag.equals(\"Pick\")))", "content.setChosenFlag(Pick.n_chosen);",
          "content.setChosenValue(new INTEGER(", "return content;"}},
    };
    for (const row& r : rows) {
        EXPECT_EQ(first_out_of_order(texts[r.component], r.pieces), "") << r.component << ":\n" << texts[r.component];
        // No method of the class's own: the value is a parameter.
        EXPECT_EQ(texts[r.component].find("this."), std::string::npos) << r.component;
    }
}

// XER carriers whose contents PER encodes, for contained types that are no PDUs: the PER
// CONTAINING methods of the carrier's class, one per carrier class.
TEST_F(XerContainingHelpers, XerCarriersOfPerContentsCallThePerMethodsOfTheirClass) {
    jalvern_result result = run_jalvern(words("demo.xp"));
    ASSERT_EQ(result.status, 0) << result.messages;
    std::string holder = temp_directory::read_file("demo/xp/xercontaininghelpers/Holder.java");
    const std::string per = "demo_xp_xercontaininghelpers_Holder_ViaPer";
    const std::string uper = "demo_xp_xercontaininghelpers_Holder_ViaUper";
    for (const std::vector<std::string>& pieces : std::vector<std::vector<std::string>>{
             {"com.vyr.coders.per.PerCoder coder2 = new com.vyr.coders.per.PerCoder();",
              "encode_containing_per_" + per + "(coder2, sink2, content2);", "coder2.completeOuterLevelEncoding(sink2);",
              "coder.encodeOctetString(sink2.saveAsByteArray(), sink);"},
             {"coder2.setAligned(false);", "encode_containing_per_" + uper + "(coder2, sink2, content2);",
              "int bits2 = sink2.bitsWritten();"},
             {"content2 = (Level)decode_containing_per_" + per + "(coder2, source2, content2);"},
             {"content2 = (Pick)decode_containing_per_" + uper + "(coder2, source2, content2);"},
             {"public static int encode_containing_per_" + per +
                  "(PerCoder coder, OutputBitStream sink, Level content)",
              "public static AbstractData decode_containing_per_" + per +
                  "(PerCoder coder, InputBitStream source, Level content)"}})
        EXPECT_EQ(first_out_of_order(holder, pieces), "") << holder;
}

// XER carriers whose contents BER, DER and OER encode, for a contained type that is no PDU
// (xer-containing-other-rules.asn): the calls of those rules' static CONTAINING methods are
// written and their requests queued; a rule whose writer of those methods this build does
// not have ends the run with the loud message that names them, never silently.
TEST_F(XerContainingHelpers, XerCarriersOfOtherRulesCallTheirMethodsOrEndLoudly) {
    jalvern_result result = run_jalvern({"-toed", "-xer", "-ber", "-der", "-oer", "-output", "demo.xo", "-path", ".",
                                         java_fixture("xer-containing-other-rules.asn")});
    std::string holder = temp_directory::read_file("demo/xo/xercontainingotherrules/Holder.java");
    EXPECT_EQ(first_out_of_order(holder, {"public void encode(XerCoder coder, XerWriter sink)",
                                          "encode_containing_ber(coder2, sink2, content2);",
                                          "encode_containing_der(coder2, sink2, content2);",
                                          "encode_containing_oer(coder2, sink2, content2);",
                                          "public AbstractData decode(XerCoder coder, XerReader source, String startTag)",
                                          "content2 = (Level)decode_containing_ber(coder2, source2, content2, tag2);",
                                          "content2 = (Level)decode_containing_ber(coder2, source2, content2, tag2);",
                                          "content2 = (Level)decode_containing_oer(coder2, source2, content2);",
                                          "public static int encode_containing_oer(OerCoder coder, OutputBitStream sink, "
                                          "Level content)"}),
              "")
        << holder;
    if (result.status != 0) {
        EXPECT_NE(result.messages.find("C1330S"), std::string::npos) << result.messages;
        EXPECT_NE(result.messages.find("CONTAINING helper methods"), std::string::npos) << result.messages;
    }
}

class XerContainingHelpersJvm : public XerContainingHelpers {
protected:
    void SetUp() override {
        if (std::string(JAVAC_PATH).empty() || std::string(JAVA_PATH).empty() || !std::filesystem::exists(JAVART_JAR))
            GTEST_SKIP() << "no JDK 17 (javac, java) or no javart.jar in this build";
    }
};

// tests/java/XerContainingHelpersTest.java: the XER methods, in Holder's class as the driver
// places them, write X.693's example document of the record byte for byte under
// canonical XER and with its layout under basic XER, and read both back; the PER carriers
// of Holder round-trip through the PER methods.
TEST_F(XerContainingHelpersJvm, TheMethodsWriteX693sDocumentAndReadItBack) {
    jalvern_result result;
    std::map<std::string, std::string> texts = write_xer_helpers(words("demo.xh"), &result);
    ASSERT_EQ(result.status, 0) << result.messages;
    const std::string path = "demo/xh/xercontaininghelpers/Holder.java";
    std::string holder = temp_directory::read_file(path);
    // Where the PER carriers of Holder have queued the XER request of a contained type, the
    // driver has put the same methods into the class already (once); the others are placed
    // as the driver places them.
    size_t end = holder.rfind("} // End class definition for Holder");
    ASSERT_NE(end, std::string::npos) << holder;
    std::string methods;
    for (const char* component : HELPED) {
        const std::string& text = texts[component];
        size_t head = text.find("public static void encode_containing_xer(");
        ASSERT_NE(head, std::string::npos) << component << "\n" << text;
        std::string signature = text.substr(head, text.find(')', head) - head);
        size_t first = holder.find(signature);
        if (first == std::string::npos)
            methods += text;
        else
            EXPECT_EQ(holder.find(signature, first + signature.size()), std::string::npos) << signature;
    }
    holder.insert(end, methods);
    {
        std::ofstream out(path);
        out << holder;
    }
    std::ofstream sources("sources.txt");
    for (const std::string& file : files_below("demo"))
        if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0) sources << "demo/" << file << "\n";
    sources << JAVA_TESTS_DIR << "/XerContainingHelpersTest.java\n";
    sources.close();
    std::string javac = std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR +
                        " @sources.txt > javac.log 2>&1";
    ASSERT_EQ(std::system(javac.c_str()), 0) << temp_directory::read_file("javac.log");
    std::string java =
        std::string(JAVA_PATH) + " -cp " + JAVART_JAR + ":classes XerContainingHelpersTest > java.log 2>&1";
    EXPECT_EQ(std::system(java.c_str()), 0) << temp_directory::read_file("java.log");
}

} // namespace
