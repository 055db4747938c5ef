// The XNamespace constants of the project class and the namespace restrictions of
// ANY-ELEMENT and ANY-ATTRIBUTES types, over namespaces entered in the analysis' table.
#include <gtest/gtest.h>

#include <string>

#include "compiler/check/generated_model.h"
#include "compiler/encoding/exer_records.h"
#include "compiler/encoding/use_union_overlap.h"
#include "compiler/encoding/xml_names.h"
#include "javagen/classes/java_writer.h"
#include "javagen/driver/tests/jalvern_runner.h"
#include "javagen/metadata/java_xer_namespaces.h"

namespace {

class XerNamespaces : public JalvernTest {
protected:
    // Runs jalvern over the module; with the model, enters the namespaces (URI, prefix or
    // none) and writes what `write` writes for the named type.
    std::string text_of(const std::string& module, const std::vector<std::pair<const char*, const char*>>& namespaces,
                        const char* name, const std::function<void(FILE*, gen_type*)>& write) {
        temp_directory::write_file("m.asn", module);
        std::string text = "not run";
        last_ = run_jalvern_with_model({"-output", "proj", "-path", ".", "m.asn"}, [&](codegen_model* model) {
            exer_pools_reset(); // a table of just these namespaces, in this order
            for (const auto& ns : namespaces)
                exer_namespace_entry_for(ns.second, ns.second, ns.first, 0, 1);
            gen_type* type = name != nullptr ? model_type_named(model, name) : nullptr;
            java_level = 0;
            text = written_text([&](FILE* file) { write(file, type); });
        });
        return text;
    }
    jalvern_result last_;
};

const char* const module = "M DEFINITIONS XER INSTRUCTIONS AUTOMATIC TAGS ::= BEGIN\n"
                           "W ::= UTF8String (CONSTRAINED BY {})\n"
                           "A ::= SEQUENCE (CONSTRAINED BY {}) OF UTF8String\n"
                           "P ::= UTF8String\n"
                           "ENCODING-CONTROL XER\n"
                           "  GLOBAL-DEFAULTS MODIFIED-ENCODINGS\n"
                           "  ANY-ELEMENT W FROM \"urn:a\" ABSENT\n"
                           "  ANY-ATTRIBUTES A EXCEPT \"urn:b\"\n"
                           "END\n";

TEST_F(XerNamespaces, ConstantsOfTheNamespaceTable) {
    std::string text = text_of(module, {{EXER_XML_NAMESPACE_URI, "xml"}, {"urn:a", "a"}, {"urn:b", nullptr}}, nullptr,
                               [](FILE* file, gen_type*) { java_write_xer_namespaces(file); });
    // the indexes are those of the table; the XML namespace is the run-time's constant
    EXPECT_NE(text.find("\npublic static final XNamespace c_ns0 = XNamespace.cXML;\n"), std::string::npos)
        << text << last_.messages;
    EXPECT_NE(text.find("\npublic static final XNamespace c_ns1 = new XNamespace(\n    \"urn:a\", \n    \"a\");\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\npublic static final XNamespace c_ns2 = new XNamespace(\n    \"urn:b\", null);\n"),
              std::string::npos)
        << text;
}

TEST_F(XerNamespaces, RestrictionsOfWildcards) {
    std::vector<std::pair<const char*, const char*>> table = {{"urn:b", "b"}, {"urn:a", "a"}};
    std::string from = text_of(module, table, "W", [](FILE* file, gen_type* type) {
        java_write_namespace_restriction(file, type);
    });
    // one item (urn:a's constant) and kind 1: a FROM list with ABSENT
    EXPECT_EQ(from, "\nnew XNamespaceRestriction (\n    new XNamespace[] {\n\tproj.Proj.c_ns1\n    },\n    1\n)")
        << last_.messages;
    std::string except = text_of(module, table, "A", [](FILE* file, gen_type* type) {
        java_write_namespace_restriction(file, type);
    });
    EXPECT_EQ(except, "\nnew XNamespaceRestriction (\n    new XNamespace[] {\n\tproj.Proj.c_ns0\n    },\n    2\n)")
        << last_.messages;
    std::string none = text_of(module, table, "P", [](FILE* file, gen_type* type) {
        java_write_namespace_restriction(file, type);
    });
    EXPECT_EQ(none, "");
}

TEST_F(XerNamespaces, NumberArrays) {
    exer_position_entry entries[3] = {{0, 2}, {0, 0}, {0, 1}};
    java_level = 0;
    std::string union_data = written_text([&](FILE* file) { java_write_union_data(file, entries, 3); });
    EXPECT_EQ(union_data, "\nnew XUnionData (\n    new int[] {\n\t 2,\n\t 0,\n\t 1\n    }\n),");
    std::string plain = written_text([&](FILE* file) { java_write_int_array(file, entries, 2); });
    EXPECT_EQ(plain, "\nnew int[] {\n     2,\n     0\n}");
}

} // namespace
