// The project and XER descriptors of the project class, read from the text the writers
// give for the PDUs of small modules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/check/generated_model.h"
#include "javagen/classes/java_writer.h"
#include "javagen/driver/tests/jalvern_runner.h"
#include "javagen/metadata/java_project_descriptor.h"

namespace {

std::string spaced(const std::string& text) {
    std::string out;
    for (char c : text)
        out += c == '\t' ? std::string(8, ' ') : std::string(1, c);
    return out;
}

class ProjectDescriptors : public JalvernTest {
protected:
    // The text of java_write_project_info for the module's model under the options.
    std::string project_info(const std::string& module, const std::vector<std::string>& options, bool with_xer) {
        temp_directory::write_file("m.asn", "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n" + module + "\nEND\n");
        std::vector<std::string> words = options;
        for (const char* word : {"-output", "proj", "-path", ".", "m.asn"})
            words.push_back(word);
        std::string text = "not run";
        last_ = run_jalvern_with_model(words, [&](codegen_model* model) {
            java_level = 0;
            text = spaced(written_text([&](FILE* file) { java_write_project_info(file, model, with_xer); }));
        });
        return text;
    }
    jalvern_result last_;
};

TEST_F(ProjectDescriptors, ThePduDecoderListsContextTagsFirst) {
    std::string text = project_info("A ::= [APPLICATION 1] INTEGER\nB ::= [0] BOOLEAN\nC ::= SEQUENCE { a INTEGER }",
                                    {}, false);
    size_t b = text.find("(short)0x8000,\n                new QName (\n                    \"proj.m\",\n                    \"B\"");
    size_t a = text.find("(short)0x4001,\n                new QName (\n                    \"proj.m\",\n                    \"A\"");
    size_t c = text.find("(short)0x0010,\n                new QName (\n                    \"proj.m\",\n                    \"C\"");
    ASSERT_NE(b, std::string::npos) << text << last_.messages;
    ASSERT_NE(a, std::string::npos) << text;
    ASSERT_NE(c, std::string::npos) << text;
    EXPECT_LT(b, a);
    EXPECT_LT(b, c);
    EXPECT_EQ(text.find("\n/**\n * Initialize the pdu decoder.\n */\n"
                        "private static final ProjectInfo c_projectInfo = new ProjectInfo (\n"
                        "    new PDUDecoder (\n        new PDUDecoderElement[] {\n            new PDUDecoderElement (\n"
                        "                (short)0x8000,"),
              0u)
        << text;
    EXPECT_NE(text.find("\n);\n\n/**\n * Get the project descriptor of 'this' object.\n */\n"
                        "public ProjectInfo getProjectInfo()\n{\n    return c_projectInfo;\n}"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("c_XERInfo"), std::string::npos) << "not asked for";
}

TEST_F(ProjectDescriptors, WithoutPdusAndTheXerDescriptor) {
    // A module whose only type is used by another has one PDU; none at all without types.
    std::vector<java_pdu_tag> none;
    EXPECT_EQ(written_text([&](FILE* file) { java_write_pdu_decoder(file, none); }), "\nnull");
    struct row {
        std::vector<std::string> options;
        const char* piece;
        bool xer_info;
    } rows[] = {
        {{}, "private static final XERInfo c_XERInfo = new XERInfo (\n    null\n);", true},
        {{"-xer"}, "private static final XERInfo c_XERInfo = new XERInfo (\n    new XPDUDecoder(\n"
                   "        new XPDUDecoderElement[] {\n            new XPDUDecoderElement(\n                \"A\",\n"
                   "                new QName (\n                    \"proj.m\",\n                    \"A\"\n                )\n"
                   "            )\n        }\n    )\n);", true},
        {{"-xer", "-toed"}, "", false},
    };
    for (const row& r : rows) {
        std::string text = project_info("A ::= INTEGER", r.options, true);
        if (r.xer_info) {
            EXPECT_NE(text.find(r.piece), std::string::npos) << r.piece << "\n" << text << last_.messages;
            EXPECT_NE(text.find("public XERInfo getXERInfo()\n{\n    return c_XERInfo;\n}"), std::string::npos);
        } else {
            EXPECT_EQ(text.find("c_XERInfo"), std::string::npos) << "no XER descriptor with -toed\n" << text;
        }
    }
    std::string toed = project_info("A ::= INTEGER", {"-toed", "-ber"}, false);
    EXPECT_NE(toed.find("(short)0x0002,\n                proj.m.A._type\n"), std::string::npos) << toed;
}

TEST_F(ProjectDescriptors, EmbeddedPdvAndCharacterStringPdusAreDecodedAsTheirClasses) {
    // EMBEDDED PDV and CHARACTER STRING types have classes of their own, which extend the
    // run-time classes: their entries name them (the "_type" object under -toed, a QName
    // without), like the INTEGER beside them.
    const std::string module = "E ::= EMBEDDED PDV\nU ::= CHARACTER STRING\nA ::= INTEGER";
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"-toed", "-ber"}, std::vector<std::string>{"-toed", "-xer"}}) {
        std::string text = project_info(module, options, options[1] == "-xer");
        for (const char* own : {"proj.m.A._type", "proj.m.E._type", "proj.m.U._type"})
            EXPECT_NE(text.find(own), std::string::npos) << own << "\n" << text << last_.messages;
        EXPECT_EQ(text.find("\"com.vyr.asn1\""), std::string::npos) << text;
    }
    std::string plain = project_info(module, {"-ber"}, false);
    for (const char* name : {"\"E\"", "\"U\"", "\"A\""})
        EXPECT_NE(plain.find(name), std::string::npos) << name << "\n" << plain;
    for (const char* run_time : {"\"EmbeddedPDV\"", "\"UnrestrCharacterString\""})
        EXPECT_EQ(plain.find(run_time), std::string::npos) << run_time << "\n" << plain;
}

} // namespace
