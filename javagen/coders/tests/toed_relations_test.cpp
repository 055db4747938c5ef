// Open types resolved through information object sets under jalvern -toed: the relation
// analysis over the model (records of the keys and the related open types, forward and
// backward references, the types whose decoders keep the scope), the predicates of the
// decoders, the lookup code that the PER decoders write (getObject with a UNIQUE key and
// further keys as conditions, the loop over the objects with a second match making the
// result null, the "for (;;)" wrapper of an optional key, the scope of the outermost value,
// the element being decoded of a SEQUENCE OF), and, with a real JVM, the generated decoders
// turning hand-worked PER (both variants), OER and BER octets, XER documents and JSON texts
// into the selected objects' types.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/check/generated_model.h"
#include "javagen/coders/toed_relations.h"
#include "javagen/driver/tests/jalvern_runner.h"

namespace {

class RelationModel : public JalvernTest {};

// The analysis numbers the related components of a starting type in walk order and marks
// the open type of a key that comes after it as a forward reference; only the types that
// a relation reaches keep the scope, and the unique index field is the UNIQUE one.
TEST_F(RelationModel, RecordsDirectionsScopeAndUniqueField) {
    // What the probe sees while the model exists (it runs while jalvern's output is
    // captured, so the checks come after the run).
    struct seen {
        bool probed = false;
        toed_relation_record id, val, late_val;
        bool id_found = false, val_found = false, late_found = false, head_record = true;
        uint32_t late_flags = 0;
        int relation_kind = -1;
        bool report_resolvable = false, late_resolvable = true, late_constraint = false;
        bool report_scope = false, flag_scope = true;
        std::string unique_name, set_reference;
        bool tag_unique = true, tag_set = false;
    } s;
    jalvern_result result = run_jalvern_with_model(
        {"-toed", "-per", "-decodeonly", "-path", ".", java_fixture("per-relations.asn")}, [&](codegen_model* model) {
            s.probed = true;
            gen_type* report = model_type_named(model, "Report");
            gen_type* late = model_type_named(model, "Late");
            gen_type* tagged = model_type_named(model, "Tagged");
            gen_type* nested = model_type_named(model, "Nested");
            if (report == nullptr || late == nullptr || tagged == nullptr || nested == nullptr) return;
            gen_field* report_val = model_field_named(report, "val");
            gen_field* late_val = model_field_named(late, "val");
            if (const toed_relation_record* r = toed_relation_record_of(model_field_named(report, "id")))
                s.id = *r, s.id_found = true;
            if (const toed_relation_record* r = toed_relation_record_of(report_val)) s.val = *r, s.val_found = true;
            if (const toed_relation_record* r = toed_relation_record_of(late_val)) s.late_val = *r, s.late_found = true;
            s.head_record = toed_relation_record_of(model_field_named(nested, "head")) != nullptr;
            s.late_flags = toed_relation_flags(late_val->type);
            const constraint_node* relation = toed_open_type_constraint(report_val->type);
            if (relation != nullptr) {
                s.relation_kind = relation->kind;
                s.report_resolvable = toed_relation_resolvable(report, report_val->type, relation);
                const gen_type* set = toed_constraint_object_set(relation);
                if (set != nullptr) {
                    const gen_field* unique = toed_unique_index_field(static_cast<const gen_type*>(set->detail));
                    if (unique != nullptr && unique->name != nullptr) s.unique_name = unique->name;
                    s.set_reference = toed_object_set_reference(set);
                }
            }
            const constraint_node* late_relation = toed_open_type_constraint(late_val->type);
            s.late_constraint = late_relation != nullptr;
            if (late_relation != nullptr) s.late_resolvable = toed_relation_resolvable(late, late_val->type, late_relation);
            s.report_scope = toed_needs_scope(report);
            s.flag_scope = toed_needs_scope(model_type_named(model, "Flag"));
            const constraint_node* tags = toed_open_type_constraint(model_field_named(tagged, "val")->type);
            const gen_type* tag_set = tags != nullptr ? toed_constraint_object_set(tags) : nullptr;
            s.tag_set = tag_set != nullptr;
            if (tag_set != nullptr)
                s.tag_unique = toed_unique_index_field(static_cast<const gen_type*>(tag_set->detail)) != nullptr;
        });
    ASSERT_EQ(result.status, 0) << result.messages;
    ASSERT_TRUE(s.probed);
    ASSERT_TRUE(s.id_found && s.val_found && s.late_found);
    // Report: id (the key) is 1, val 2 and refers back to it.
    EXPECT_EQ(s.id.number, 1);
    EXPECT_NE(s.id.flags & TOED_RECORD_KEY, 0);
    EXPECT_EQ(s.val.number, 2);
    EXPECT_EQ(s.val.reference_count, 1);
    EXPECT_NE(s.val.flags & TOED_RECORD_BACKWARD, 0);
    EXPECT_EQ(s.val.flags & TOED_RECORD_FORWARD, 0);
    // Late: val (1) depends on id (2), a forward reference that cannot be resolved.
    EXPECT_EQ(s.late_val.number, 1);
    EXPECT_EQ(s.late_val.highest, 2);
    EXPECT_NE(s.late_val.flags & TOED_RECORD_FORWARD, 0);
    EXPECT_NE(s.late_flags & TOED_RELATION_FORWARD, 0);
    EXPECT_TRUE(s.late_constraint);
    EXPECT_FALSE(s.late_resolvable);
    EXPECT_EQ(s.relation_kind, CONSTRAINT_COMPONENT_RELATION);
    EXPECT_TRUE(s.report_resolvable);
    // A component that is neither key nor related open type has no record.
    EXPECT_FALSE(s.head_record);
    EXPECT_TRUE(s.report_scope);
    EXPECT_FALSE(s.flag_scope);
    // ERROR's &id is UNIQUE; TAG has only the internal index field.
    EXPECT_EQ(s.unique_name, "id");
    EXPECT_EQ(s.set_reference, "PerRelations.errors");
    EXPECT_TRUE(s.tag_set);
    EXPECT_FALSE(s.tag_unique);
}

// The lookup code in the PER decoders of the fixture's types.
class RelationLookupText : public JalvernTest {
protected:
    void generate(std::vector<std::string> options) {
        for (const char* word : {"-toed", "-per", "-decodeonly", "-path", "."})
            options.push_back(word);
        options.push_back(java_fixture("per-relations.asn"));
        jalvern_result result = run_jalvern(options);
        ASSERT_EQ(result.status, 0) << result.messages;
    }
    static std::string type_file(const char* name) {
        return temp_directory::read_file(std::string("per_relations/perrelations/") + name + ".java");
    }
    // The text with each line's leading tabs and blanks dropped, so that rows name the
    // statements without their indentation.
    static std::string unindented(const std::string& text) {
        std::string out;
        bool start = true;
        for (char c : text) {
            if (start && (c == '\t' || c == ' ')) continue;
            start = c == '\n';
            out += c;
        }
        return out;
    }
    struct row {
        const char* type;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    static void check_rows(const std::vector<row>& rows) {
        for (const row& r : rows) {
            std::string text = unindented(type_file(r.type));
            ASSERT_FALSE(text.empty()) << r.type;
            for (const std::string& line : r.present)
                EXPECT_NE(text.find(line), std::string::npos) << r.type << " lacks:\n" << line << "\n" << text;
            for (const std::string& line : r.absent)
                EXPECT_EQ(text.find(line), std::string::npos) << r.type << " has:\n" << line << "\n" << text;
        }
    }
};

TEST_F(RelationLookupText, TheLookupsAsTheRelationsAsk) {
    generate({});
    const std::string decode_as =
        "if (otype_pdu1 != null) {\nAbstractData otype1 = otype_pdu1.newInstance();\n"
        "if (otype1 instanceof PERDecodable) {\ntry {\n"
        "this.val = new OpenType(com.vyr.coders.per.PerOpenType.decode(coder, source, (PERDecodable)otype1));\n"
        "processed1 = true;\n";
    check_rows({
        // A UNIQUE key: getObject; the octets only when nothing was decoded.
        {"Report",
         {"AbstractData _scope0 = coder.setScope(this);\ntry {",
          "boolean processed1 = false;",
          "if (coder.getOption(com.vyr.coders.Coder.cAUTOMATIC_ENCDEC)) {\nASN1Type otype_pdu1 = null;\n"
          "ERROR_OSET oset1 = PerRelations.errors;\nINTEGER _ref_1_1 = this.id;\nERROR infoobj1 = null;\n"
          "infoobj1 = oset1.getObject(_ref_1_1);\nif (infoobj1 != null)\notype_pdu1 = infoobj1.Type;\n",
          decode_as,
          "de.appendFieldContext(null, otype_pdu1.getTypeName());",
          "if (!processed1) {\nthis.val = new OpenType(com.vyr.coders.per.PerOpenType.decode(coder, source, -1));\n}",
          "} finally {\ncoder.setScope(_scope0);\n}"},
         {"objects()", "for (;;)", "outermost"}},
        // The key through the nested SEQUENCE.
        {"Nested", {"INTEGER _ref_1_1 = this.head.code;", "infoobj1 = oset1.getObject(_ref_1_1);"}, {"for (;;)"}},
        // An OPTIONAL key: the wrapper that an absent key leaves.
        {"Maybe",
         {"for (;;) {\nINTEGER _ref_1_1 = this.id;\nif (_ref_1_1 == null)\nbreak;\nERROR infoobj1 = null;\n"
          "infoobj1 = oset1.getObject(_ref_1_1);\nif (infoobj1 != null)\notype_pdu1 = infoobj1.Type;\nbreak;\n}"},
         {}},
        // Open types as SEQUENCE OF elements: the key of the outermost value, through the scope.
        {"Batch",
         {"Batch outermost2 = coder.getScope() instanceof Batch ? (Batch)coder.getScope() : null;",
          "for (;;) {\nif (outermost2 == null)\nbreak;\nINTEGER _ref_1_2 = outermost2.id;"},
         {}},
        // A key one level up from the open type's SEQUENCE.
        {"Outer", {"INTEGER _ref_1_2 = outermost2.id;", "infoobj2 = oset2.getObject(_ref_1_2);"}, {}},
        // A SEQUENCE OF SEQUENCE: the element being decoded, which is not in the list yet.
        {"Chain",
         {"AbstractData _scope0 = coder.setScope(this);", "_ref_1_1_2 = item1;\nINTEGER _ref_1_2 = _ref_1_1_2.id;"},
         {"elements.size() - 1"}},
        // The key after its open type: no lookup at all.
        {"Late", {"this.val = new OpenType(com.vyr.coders.per.PerOpenType.decode(coder, source, -1));"},
         {"cAUTOMATIC_ENCDEC", "getObject"}},
        // No UNIQUE field: the loop keeps the only matching object, a second one makes the
        // result null.
        {"Tagged",
         {"IA5String _ref_1_1 = this.name;\nfor (TAG infoobj1:oset1.objects()) {\n"
          "if (infoobj1.name.equalTo(_ref_1_1)) {\nif (otype_pdu1 == null)\notype_pdu1 = infoobj1.Type;\n"
          "else {\notype_pdu1 = null;\nbreak;\n}\n}\n}"},
         {"getObject", "_vyr_unique_index.equalTo"}},
        // The UNIQUE key moves first although the constraint names it second; the other
        // key is a condition.
        {"Paired",
         {"INTEGER _ref_1_1 = this.id;\nBOOLEAN _ref_2_1 = this.kind;\nPAIR infoobj1 = null;\n"
          "infoobj1 = oset1.getObject(_ref_1_1);\nif (infoobj1 != null &&\ninfoobj1.kind.equalTo(_ref_2_1))\n"
          "otype_pdu1 = infoobj1.Type;"},
         {}},
    });
    // The OER decoders share the lookup; the octets are decoded by the OER helper.
    std::filesystem::remove_all("per_relations");
    jalvern_result oer = run_jalvern({"-toed", "-oer", "-decodeonly", "-path", ".", java_fixture("per-relations.asn")});
    ASSERT_EQ(oer.status, 0) << oer.messages;
    check_rows({{"Report",
                 {"AbstractData _scope0 = coder.setScope(this);", "infoobj1 = oset1.getObject(_ref_1_1);",
                  "if (otype1 instanceof OERDecodable) {\n"
                  "this.val.setDecodedValue(com.vyr.coders.oer.OerOpenType.decode(coder, source, (OERDecodable)otype1));\n"
                  "this.val.setEncodedValue(null);\nprocessed1 = true;",
                  "if (!processed1) {\nthis.val.setEncodedValue(coder.decodeOctets(source, -1));"},
                 {"PERDecodable"}},
                {"Batch", {"INTEGER _ref_1_1 = outermost1.id;"}, {}}});
    // Without detailed messages the decoding is not wrapped.
    generate({"-nodebug"});
    check_rows({{"Report", {"processed1 = true;"}, {"appendFieldContext(null, otype_pdu1"}}});
    // "-noautoencdec": the octets only, no option test, no lookup.
    generate({"-noautoencdec"});
    check_rows({{"Report",
                 {"this.val = new OpenType(com.vyr.coders.per.PerOpenType.decode(coder, source, -1));"},
                 {"cAUTOMATIC_ENCDEC", "getObject", "processed1"}},
                {"Tagged", {}, {"objects()"}}});
}

// With a real JVM: the trees compiled with the test program, which decodes the octets.
class RelationJvm : public JalvernTest {
protected:
    void SetUp() override {
        if (std::string(JAVAC_PATH).empty() || std::string(JAVA_PATH).empty() || !std::filesystem::exists(JAVART_JAR))
            GTEST_SKIP() << "no JDK 17 (javac, java) or no javart.jar in this build";
    }
    static int run(const std::string& command, const char* log_name, std::string& log) {
        int status = std::system((command + " > " + log_name + " 2>&1").c_str());
        log = temp_directory::read_file(log_name);
        return status;
    }
    // javac over the trees (and the extra sources); true when it compiles.
    static bool compile(const std::vector<std::string>& trees, const std::vector<std::string>& extra,
                        std::string& log) {
        std::filesystem::remove_all("classes");
        std::ofstream sources("sources.txt");
        for (const std::string& tree : trees)
            for (const std::string& file : files_below(tree))
                if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0)
                    sources << tree << "/" << file << "\n";
        for (const std::string& file : extra)
            sources << file << "\n";
        sources.close();
        return run(std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR + " @sources.txt",
                   "javac.log", log) == 0;
    }
};

TEST_F(RelationJvm, OpenTypesDecodeAsTheSelectedObjectsTypes) {
    struct variant {
        const char* program_argument; // the rule the program decodes
        std::vector<std::string> options;
    } variants[] = {{"per", {"-per"}},
                    {"per", {"-uper"}},
                    {"per", {"-per", "-debug", "2"}},
                    {"per", {"-per", "-nodebug"}},
                    {"per", {"-per", "-limitmethodsize", "100"}},
                    {"oer", {"-oer"}},
                    {"oer", {"-coer"}},
                    {"ber", {"-ber"}},
                    {"ber", {"-der"}},
                    {"ber", {"-ber", "-nodebug"}},
                    {"xer", {"-xer"}},
                    {"json", {"-json"}}};
    for (const variant& v : variants) {
        std::string label;
        for (const std::string& word : v.options)
            label += word + " ";
        std::filesystem::remove_all("per_relations");
        std::vector<std::string> words = {"-toed"};
        words.insert(words.end(), v.options.begin(), v.options.end());
        words.insert(words.end(), {"-path", ".", java_fixture("per-relations.asn")});
        jalvern_result result = run_jalvern(words);
        ASSERT_EQ(result.status, 0) << label << result.messages;
        std::string log;
        ASSERT_TRUE(compile({"per_relations"}, {std::string(JAVA_TESTS_DIR) + "/RelationsTest.java"}, log))
            << label << "\n"
            << log;
        EXPECT_EQ(run(std::string(JAVA_PATH) + " -cp " + JAVART_JAR + ":classes RelationsTest " + v.program_argument,
                      "java.log", log),
                  0)
            << label << "\n"
            << log;
        EXPECT_NE(log.find("RelationsTest: ok"), std::string::npos) << label << "\n" << log;
    }
}

// The bundled sample and the corpus modules with component relations: the -toed trees of
// the rules whose decoders resolve open types compile.
TEST_F(RelationJvm, TreesWithComponentRelationsCompile) {
    std::vector<std::string> modules = {std::string(TESTDATA_DIR) + "/samples/sample.asn"};
    for (const char* name : {"information_object.asn", "rfc3447.asn", "x683.asn"}) {
        std::string path = std::string(CORPUS_DIR) + "/asn1/" + name;
        if (std::filesystem::exists(path)) modules.push_back(path);
    }
    for (const std::string& module : modules) {
        std::filesystem::remove_all("tree");
        std::filesystem::create_directories("tree");
        jalvern_result result =
            run_jalvern({"-toed", "-per", "-uper", "-ber", "-der", "-oer", "-xer", "-json", "-path", "tree", module});
        ASSERT_EQ(result.status, 0) << module << result.messages;
        std::string log;
        EXPECT_TRUE(compile({"tree"}, {}, log)) << module << "\n" << log;
    }
}

} // namespace
