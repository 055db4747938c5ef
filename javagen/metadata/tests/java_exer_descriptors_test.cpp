// The E-XER parts of the descriptors under -exer: the XTags of a type (flag word, namespace
// constant, E-XER name, properties), the PI-OR-COMMENT texts through the literal writer,
// and the XML tag decoders of the components of a SEQUENCE.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "compiler/check/generated_model.h"
#include "compiler/encoding/exer_content_model.h"
#include "compiler/encoding/exer_records.h"
#include "compiler/encoding/xml_names.h"
#include "javagen/classes/java_writer.h"
#include "javagen/driver/tests/jalvern_runner.h"
#include "javagen/metadata/java_exer_descriptors.h"

namespace {

std::string file_text(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class ExerDescriptors : public JalvernTest {
protected:
    void SetUp() override {
        result_ = run_jalvern({"-exer", "-output", "proj", "-path", ".", java_fixture("exer-descriptors.asn")});
        ASSERT_EQ(result_.status, 0) << result_.messages;
    }
    std::string class_text(const char* name) { return file_text(std::string("proj/exerdescriptors/") + name + ".java"); }
    jalvern_result result_;
};

TEST_F(ExerDescriptors, XTagsOfTypesAndComponents) {
    struct Case {
        const char* file;
        const char* text;
        const char* why;
    };
    const Case cases[] = {
        // MODIFIED-ENCODINGS (0x80) only: the flag word and three nulls
        {"Rec", "(short)0x8001\n\t\t\t\t},\n\t\t\t\tnew XTags (\n\t\t\t\t    128,\n\t\t\t\t    null,\n\t\t\t\t    null,\n"
                "\t\t\t\t    null\n\t\t\t\t)",
         "a component without name, namespace or properties"},
        // ATTRIBUTE (0x4) on the component id
        {"Rec", "(short)0x8000\n\t\t\t\t},\n\t\t\t\tnew XTags (\n\t\t\t\t    132,\n", "the ATTRIBUTE component"},
        // NAME and NAMESPACE: the name as a literal, the namespace by its project constant
        {"Rec", "\t    new XTags (\n\t\t128,\n\t\tproj.Proj.c_ns0,\n\t\t\"record\",\n\t\tnull\n\t    )", "NAME and NAMESPACE"},
        // USE-UNION (0x4000) with MODIFIED-ENCODINGS
        {"Pick", "\t    new XTags (\n\t\t16512,\n\t\tnull,\n\t\t\"Pick\",\n\t\tnull\n", "USE-UNION"},
        // the comment before the tag, with its quote and backslash escaped; the three
        // other positions null
        {"Note",
         "\t\tnew XTagsProperties (\n\t\t    new XPiORComment (\n\t\t\t\"<!-- say \\\"hi\\\" \\\\ -->\",\n"
         "\t\t\tnull,\n\t\t\tnull,\n\t\t\tnull\n\t\t    ),\n\t\t    null,\n\t\t    null,\n\t\t    null,\n"
         "\t\t    null,\n\t\t    null,\n\t\t    null,\n\t\t    null\n\t\t)",
         "PI-OR-COMMENT"},
        // a TEXT name that differs from its enumerator: 0x400000 joins the flag word and
        // the properties list every TEXT name with its value
        {"Color",
         "\t    new XTags (\n\t\t4194432,\n\t\tnull,\n\t\t\"Color\",\n\t\tnew XTagsProperties (\n\t\t    null,\n"
         "\t\t    null,\n\t\t    null,\n\t\t    null,\n\t\t    null,\n\t\t    new MemberList (\n"
         "\t\t\tnew MemberListElement[] {\n\t\t\t    new MemberListElement (\n\t\t\t\t\"Rouge\",\n\t\t\t\t0L\n"
         "\t\t\t    ),\n\t\t\t    new MemberListElement (\n\t\t\t\t\"green\",\n\t\t\t\t1L\n\t\t\t    )\n"
         "\t\t\t}\n\t\t    ),\n\t\t    null,\n\t\t    null\n\t\t)\n\t    )",
         "TEXT"},
        // USE-ORDER: the order component at 0; the ATTRIBUTE a is not ordered (null), b and
        // c are the enumerators of the order list
        {"Ordered",
         "\t\t    new XUseOrder (\n\t\t\t0,\n\t\t\tnew Enumerated[] {\n\t\t\t    null, "
         "proj.exerdescriptors.Ordered.Order.Enumerated_.b, proj.exerdescriptors.Ordered.Order.Enumerated_.c\n"
         "\t\t\t}\n\t\t    ),\n",
         "USE-ORDER"},
        // the namespace constant the XTags refer to
        {"../Proj", "public static final XNamespace c_ns0 = new XNamespace(\n\t\"urn:example:rec\", \n\t\"ex\");",
         "the namespace table"},
    };
    for (const Case& c : cases) {
        std::string text = class_text(c.file);
        EXPECT_NE(text.find(c.text), std::string::npos) << c.why << "\n" << text;
    }
}

TEST_F(ExerDescriptors, ComponentDecodersOfASequence) {
    std::string text = class_text("Rec");
    // after the tag decoders: no root component after extensions, no USE-ORDER decoder,
    // then one decoder per component: none for the ATTRIBUTE id, names a to f for the next
    const char* expected = "\n\t0,\n\tnull,\n\tnew XTagDecoders(\n\t    new XTagDecoder [] {\n\t\tnull,\n"
                           "\t\tnew XSegmentedTagDecoder(\n\t\t    new XTagDecoder[] {\n\t\t\tnew XTagDecoderSegment(\n"
                           "\t\t\t    null,\n\t\t\t    new XTagDecoderElement[] {\n\t\t\t\tnew XTagDecoderElement(\n"
                           "\t\t\t\t    \"a\",\n\t\t\t\t    1\n\t\t\t\t),\n";
    EXPECT_NE(text.find(expected), std::string::npos) << text;
}

// DEFAULT-FOR-EMPTY: the value an empty element stands for is the second argument of the
// properties, written by the value writers in its run-time class (the quote and backslash
// of the text escaped; an enumerator as its class's constant), also in the descriptor of a component whose type carries it. A
// USE-NIL type asks for the default namespace, but none is declared, so it has no
// properties. With a JDK the tree compiles against javart.jar.
class ExerDefaultForEmpty : public JalvernTest {};

TEST_F(ExerDefaultForEmpty, ValuesInTheProperties) {
    jalvern_result result =
        run_jalvern({"-exer", "-output", "proj", "-path", ".", java_fixture("exer-default-for-empty.asn")});
    ASSERT_EQ(result.status, 0) << result.messages;
    auto properties = [](const char* value) {
        return std::string("new XTagsProperties (\n\t\t    null,\n\t\t    ") + value +
               ",\n\t\t    null,\n\t\t    null,\n\t\t    null,\n\t\t    null,\n\t\t    null,\n\t\t    null\n\t\t)";
    };
    struct Case {
        const char* file;
        std::string text;
    };
    const Case cases[] = {
        {"Level", "new XTags (\n\t\t128,\n\t\tnull,\n\t\t\"Level\",\n\t\t" +
                      properties("new com.vyr.asn1.INTEGER(5)")},
        {"Label", properties("new com.vyr.asn1.UTF8String(\"none \\\\ at \\\"all\\\"\")")},
        {"Switch", properties("new com.vyr.asn1.BOOLEAN(true)")},
        // an enumerator: the constant of the type's own class
        {"Shade", properties("Shade.dark")},
        // the component's descriptor, four levels deeper
        {"Reading", "new XTagsProperties (\n\t\t\t\t\tnull,\n\t\t\t\t\tnew com.vyr.asn1.INTEGER(5),\n"},
        // USE-NIL (0x200) with MODIFIED-ENCODINGS: no properties
        {"Measure", "new XTags (\n\t\t640,\n\t\tnull,\n\t\t\"Measure\",\n\t\tnull\n\t    )"},
    };
    for (const Case& c : cases) {
        std::string text = file_text(std::string("proj/exerdefaults/") + c.file + ".java");
        EXPECT_NE(text.find(c.text), std::string::npos) << c.file << "\nexpected:\n" << c.text << "\n" << text;
    }
    if (std::string(JAVAC_PATH).empty() || !std::filesystem::exists(JAVART_JAR))
        GTEST_SKIP() << "no javac 17 or no javart.jar in this build: the tree was not compiled";
    std::string sources;
    for (const auto& entry : std::filesystem::recursive_directory_iterator("proj"))
        if (entry.path().extension() == ".java") sources += " " + entry.path().string();
    std::string command =
        std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR + sources + " > javac.log 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << file_text("javac.log");
}

// The decoder of a content part written from hand-made records: a part without names
// takes every name to its "other" position, 0xFFFF written -1; a qualified part splits
// "uri local" keys into the local names and their namespace constants.
class ExerDecoderRecords : public JalvernTest {};

TEST_F(ExerDecoderRecords, SegmentedAndQualifiedDecoders) {
    temp_directory::write_file("m.asn", "M DEFINITIONS ::= BEGIN T ::= BOOLEAN END\n");
    std::string none, qualified;
    jalvern_result result =
        run_jalvern_with_model({"-exer", "-output", "proj", "-path", ".", "m.asn"}, [&](codegen_model*) {
            exer_pools_reset();
            exer_namespace_entry_for("a", "a", "urn:a", 0, 1);
            exer_content_names names{};
            names.form = EXER_NAMES_NONE;
            names.other_position = 0xFFFF;
            exer_content_part part{};
            part.names = &names;
            java_level = 0;
            none = written_text([&](FILE* file) { java_write_xtag_decoder(&part, file); });
            exer_lookup_entry entries[2] = {{0, "urn:a x", 0}, {0, "## x", 1}};
            exer_lookup_list list{0, entries, 2};
            exer_name_lookup lookup{0, EXER_LOOKUP_LINEAR, &list};
            names.form = EXER_NAMES_QUALIFIED;
            names.lookup = &lookup;
            qualified = written_text([&](FILE* file) { java_write_xtag_decoder(&part, file); });
        });
    EXPECT_EQ(none, "\nnew XSegmentedTagDecoder(\n    null,\n    -1\n)") << result.messages;
    EXPECT_EQ(qualified, "\nnew XQualifiedTagDecoder(\n    new XTagDecoderElement[] {\n\tnew XTagDecoderElement(\n"
                         "\t    \"x\",\n\t    0\n\t),\n\tnew XTagDecoderElement(\n\t    \"x\",\n\t    1\n\t)\n    },\n"
                         "    new XQualifiedTagDecoderElement[] {\n\tnew XQualifiedTagDecoderElement(\n"
                         "\t    proj.Proj.c_ns0,\n\t    0\n\t),\n\tnew XQualifiedTagDecoderElement(\n\t    null,\n"
                         "\t    1\n\t)\n    }\n)");
    // no names at all: no decoder
    EXPECT_EQ(written_text([](FILE* file) { java_write_xtag_decoder(nullptr, file); }), "\nnull");
}

} // namespace
