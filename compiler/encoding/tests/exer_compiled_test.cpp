// The E-XER analysis over modules compiled through the global check: every type
// assignment is built by the representation builder (which registers it), then the pass
// and the summary run as the code-generation phase runs them. What the tests look at is
// copied out of the compiler heap before the compilation ends.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/type_node.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/generated_model_allocators.h"
#include "compiler/codegen/representation_builder.h"
#include "compiler/encoding/exer_analysis.h"
#include "compiler/encoding/exer_records.h"
#include "compiler/parse/tests/captured_compilation.h"

namespace {

// A copy of one type assignment's record.
struct analysed {
    std::string assignment;
    bool has_record = false;
    int32_t index = -2;
    std::string name;
    uint32_t instruction_flags = 0;
    uint32_t property_flags = 0;
    uint32_t content_kind = 0;
    std::string ns_uri;
    std::string ns_prefix;
    int32_t kind = -1;
};

std::vector<analysed> results;

// Builds every type assignment in order, runs the pass and the summary, copies the records.
void analyse(module_list_cell* modules) {
    std::vector<std::pair<std::string, gen_type*>> built;
    for (module_list_cell* m = modules; m; m = m->next)
        for (module_assignment* a = m->module->assignments; a; a = a->next) {
            if (!a->name || !a->binding || a->binding->kind != BIND_TYPEREFERENCE) continue;
            auto* node = static_cast<type_node*>(a->binding->definition);
            gen_type* g = gen_type_for(node, a->name->text, false);
            if (g) built.emplace_back(a->name->text, g);
        }
    exer_analysis_phase();
    slot_vector* types = slot_vector_new(static_cast<int32_t>(built.size()));
    for (size_t i = 0; i < built.size(); ++i) types->slots[i] = built[i].second;
    exer_global_summary(codegen_model_new(types, slot_list_new(0), 0));
    for (auto& [name, g] : built) {
        analysed a;
        a.assignment = name;
        a.kind = g->kind;
        auto* r = static_cast<exer_type_record*>(g->exer_record);
        if (r) {
            a.has_record = true;
            a.index = r->index;
            a.name = r->name ? r->name : "";
            a.instruction_flags = r->instruction_flags;
            a.property_flags = r->property_flags;
            a.content_kind = r->content_kind;
            if (r->ns) {
                a.ns_uri = r->ns->uri ? r->ns->uri : "";
                a.ns_prefix = r->ns->prefix ? r->ns->prefix : "";
            }
        }
        results.push_back(a);
    }
}

struct outcome {
    std::vector<analysed> types;
    std::vector<std::string> ids;
    std::string messages;
};

outcome compile_and_analyse(const std::string& text) {
    results.clear();
    temp_directory directory("exer_compiled");
    temp_directory::write_file("input.asn", text);
    captured_run run = run_with_stderr_captured({"-messageFormat", "emacs", "-norelaxedMode", "-noconstraints", "-zemulatecompiler",
                                                 "-exer", directory.path() + "/input.asn"},
                                                false, analyse, compile_stop_point::global_check);
    return {results, warning_and_error_ids(run.result.messages), run.result.messages};
}

const analysed* find(const outcome& o, const std::string& name) {
    for (const analysed& a : o.types)
        if (a.assignment == name) return &a;
    return nullptr;
}

TEST(ExerCompiled, AModuleWithoutInstructionsGetsARecordForEveryTypeInModelOrderAndNoMessage) {
    outcome o = compile_and_analyse(
        "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
        "Flag ::= BOOLEAN\n"
        "Colour ::= ENUMERATED { red, green, blue }\n"
        "Record ::= SEQUENCE { flag Flag, name UTF8String, list SEQUENCE OF INTEGER }\n"
        "Choice ::= CHOICE { a INTEGER, b Record }\n"
        "END\n");
    EXPECT_TRUE(o.ids.empty()) << o.messages;
    ASSERT_EQ(o.types.size(), 4u) << o.messages;
    for (size_t i = 0; i < o.types.size(); ++i) {
        EXPECT_TRUE(o.types[i].has_record) << o.types[i].assignment;
        EXPECT_EQ(o.types[i].index, static_cast<int32_t>(i)) << o.types[i].assignment;
        EXPECT_EQ(o.types[i].instruction_flags, 0u) << o.types[i].assignment;
        EXPECT_EQ(o.types[i].name, o.types[i].assignment);
    }
    EXPECT_EQ(find(o, "Flag")->content_kind, EXER_CONTENT_NAMED_VALUES);
    EXPECT_EQ(find(o, "Colour")->content_kind, EXER_CONTENT_NAMED_VALUES);
    EXPECT_EQ(find(o, "Record")->content_kind, EXER_CONTENT_NONE);
}

TEST(ExerCompiled, NameAsUppercasedConvertsTheTypeName) {
    outcome o = compile_and_analyse(
        "M DEFINITIONS XER INSTRUCTIONS AUTOMATIC TAGS ::= BEGIN\n"
        "MyType ::= [NAME AS UPPERCASED] INTEGER\n"
        "Plain ::= INTEGER\n"
        "END\n");
    EXPECT_TRUE(o.ids.empty()) << o.messages;
    const analysed* t = find(o, "MyType");
    ASSERT_NE(t, nullptr) << o.messages;
    EXPECT_EQ(t->name, "MYTYPE") << o.messages;
    EXPECT_EQ(t->property_flags & EXER_USE_TYPENAME, EXER_USE_TYPENAME);
    EXPECT_EQ(find(o, "Plain")->name, "Plain");
}

TEST(ExerCompiled, TheXmlNamespaceGetsThePrefixXmlWithC1090W) {
    outcome o = compile_and_analyse(
        "M DEFINITIONS XER INSTRUCTIONS AUTOMATIC TAGS ::= BEGIN\n"
        "Lang ::= [NAMESPACE AS \"http://www.w3.org/XML/1998/namespace\" PREFIX \"x\"] [ATTRIBUTE] UTF8String\n"
        "ENCODING-CONTROL XER\n"
        "    GLOBAL-DEFAULTS MODIFIED-ENCODINGS\n"
        "END\n");
    const analysed* t = find(o, "Lang");
    ASSERT_NE(t, nullptr) << o.messages;
    EXPECT_EQ(t->ns_uri, "http://www.w3.org/XML/1998/namespace") << o.messages;
    EXPECT_EQ(t->ns_prefix, "xml");
    EXPECT_EQ(t->instruction_flags & EXER_ATTRIBUTE, EXER_ATTRIBUTE);
    EXPECT_EQ(std::count(o.ids.begin(), o.ids.end(), "C1090W"), 1) << o.messages;
    EXPECT_NE(o.messages.find("The recommended prefix 'x' for the XML namespace has been replaced by 'xml'."),
              std::string::npos)
        << o.messages;
}

} // namespace

namespace {

TEST(ExerCompiled, AnyElementOnAPaddedStringRepresentationIsReported) {
    outcome o = compile_and_analyse(
        "M DEFINITIONS XER INSTRUCTIONS AUTOMATIC TAGS ::= BEGIN\n"
        "Wild ::= [ANY-ELEMENT] UTF8String (CONSTRAINED BY {})\n"
        "Fixed ::= [ANY-ELEMENT] UTF8String (CONSTRAINED BY {}) (SIZE(8)) --<PADDED>--\n"
        "ENCODING-CONTROL XER\n"
        "    GLOBAL-DEFAULTS MODIFIED-ENCODINGS\n"
        "END\n");
    EXPECT_EQ(o.ids, std::vector<std::string>{"C1070E"}) << o.messages;
    EXPECT_NE(o.messages.find("input.asn:M:3: C1070E: A type 'Fixed' with the 'ANY-ELEMENT' encoding instruction applied "
                              "must not have any directives that change its representation in the target language other "
                              "than VYR.UNBOUNDED directive."),
              std::string::npos)
        << o.messages;
    const analysed* wild = find(o, "Wild");
    ASSERT_NE(wild, nullptr);
    EXPECT_EQ(wild->instruction_flags, EXER_ANY_ELEMENT | EXER_MODIFIED_ENCODING);
}

} // namespace
