// The relation keys of open types in the field descriptors: a component that an
// at-notation of an open type's component relation names carries 0x10 in its descriptor's
// flag word; other components, also table-constrained ones that no relation names, do not.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "javagen/driver/tests/jalvern_runner.h"
#include "javagen/metadata/java_relation_keys.h"

namespace {

std::string file_text(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

const char MODULE[] =
    "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
    "CLS ::= CLASS { &id INTEGER UNIQUE, &Type } WITH SYNTAX { ID &id TYPE &Type }\n"
    "Objs CLS ::= { {ID 1 TYPE INTEGER} | {ID 2 TYPE BOOLEAN} }\n"
    // the key before the open type, a plain component between them
    "Msg ::= SEQUENCE { id CLS.&id ({Objs}), note INTEGER, value CLS.&Type ({Objs}{@id}) }\n"
    // the open type inside the element of a SEQUENCE OF, its key in the outermost type
    "Outer ::= SEQUENCE { kind CLS.&id ({Objs}), items SEQUENCE OF SEQUENCE { v CLS.&Type ({Objs}{@kind}) } }\n"
    // a table-constrained component that no relation names
    "Plain ::= SEQUENCE { id CLS.&id ({Objs}), other INTEGER }\n"
    // the open type after its key, OPTIONAL
    "Late ::= SEQUENCE { value CLS.&Type ({Objs}{@code}) OPTIONAL, code CLS.&id ({Objs}) }\n"
    "END\n";

class RelationKeys : public JalvernTest {};

TEST_F(RelationKeys, KeysOfComponentRelationsAreFlaggedInTheFieldDescriptors) {
    temp_directory::write_file("m.asn", MODULE);
    struct row {
        const char* type;
        const char* component;
        bool key;
    } rows[] = {
        {"Msg", "id", true},     {"Msg", "note", false},   {"Msg", "value", false}, {"Outer", "kind", true},
        {"Outer", "items", false}, {"Plain", "id", false}, {"Plain", "other", false}, {"Late", "code", true},
        {"Late", "value", false},
    };
    std::vector<std::string> missing;
    jalvern_result result = run_jalvern_with_model({"-output", "proj", "-path", ".", "m.asn"}, [&](codegen_model* model) {
        for (const row& r : rows) {
            gen_field* field = model_field_named(model_type_named(model, r.type), r.component);
            if (field == nullptr) {
                missing.push_back(std::string(r.type) + "." + r.component);
                continue;
            }
            EXPECT_EQ((field->flags & JAVA_FIELD_RELATION_KEY) != 0, r.key) << r.type << "." << r.component;
        }
    });
    ASSERT_EQ(result.status, 0) << result.messages;
    EXPECT_TRUE(missing.empty()) << missing.front();
    // Name, index and flag word of the descriptors: 2 a named component, 3 also OPTIONAL,
    // 0x10 a relation key.
    struct text_row {
        const char* file;
        const char* piece;
    } texts[] = {
        {"Msg", "\"id\",\n\t\t    0,\n\t\t    18,\n\t\t    null\n"},
        {"Msg", "\"note\",\n\t\t    1,\n\t\t    2,\n\t\t    null\n"},
        {"Msg", "\"value\",\n\t\t    2,\n\t\t    2,\n\t\t    null\n"},
        {"Outer", "\"kind\",\n\t\t    0,\n\t\t    18,\n"},
        {"Outer", "\"v\",\n\t\t\t    0,\n\t\t\t    2,\n"},
        {"Plain", "\"id\",\n\t\t    0,\n\t\t    2,\n"},
        {"Late", "\"value\",\n\t\t    0,\n\t\t    3,\n"},
        {"Late", "\"code\",\n\t\t    1,\n\t\t    18,\n"},
    };
    for (const text_row& t : texts) {
        std::string text = file_text(std::string("proj/m/") + t.file + ".java");
        EXPECT_NE(text.find(t.piece), std::string::npos) << t.file << "\nexpected:\n" << t.piece << "\n" << text;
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

TEST_F(RelationKeys, WithoutDebugInformationTheKeyFlagStandsAlone) {
    temp_directory::write_file("m.asn", MODULE);
    jalvern_result result = run_jalvern({"-nodebug", "-output", "proj", "-path", ".", "m.asn"});
    ASSERT_EQ(result.status, 0) << result.messages;
    std::string text = file_text("proj/m/Msg.java");
    EXPECT_NE(text.find("null,\n\t\t    0,\n\t\t    16,\n\t\t    null\n"), std::string::npos) << text;
    EXPECT_NE(text.find("null,\n\t\t    1,\n\t\t    0,\n\t\t    null\n"), std::string::npos) << text;
}

} // namespace
