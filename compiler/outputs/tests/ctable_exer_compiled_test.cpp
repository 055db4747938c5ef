// The E-XER instruction tables over modules compiled with -exer: every type assignment is
// built, the E-XER analysis and its summary run as the code-generation phase runs them, and
// the flattening converts what the analysis made. What the tests look at is copied out of
// the compiler heap before the compilation ends.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/generated_model_allocators.h"
#include "compiler/codegen/representation_builder.h"
#include "compiler/encoding/exer_analysis.h"
#include "compiler/encoding/exer_records.h"
#include "compiler/outputs/ctable_builder.h"
#include "compiler/outputs/ctable_exer.h"
#include "compiler/parse/tests/captured_compilation.h"

namespace {

// What one converted type record holds, copied.
struct flat_type {
    std::string name;
    uint32_t instructions = 0;
    bool has_content = false;
    std::string namespace_uri;
    std::vector<std::string> value_names; // of simple content in the small range form
    uint16_t content_count = 0;
};

struct flattened {
    bool built = false;
    uint32_t type_count = 0;
    uint32_t namespace_count = 0;
    std::map<std::string, flat_type> types;
    std::vector<std::string> ids;
    std::string messages;
};

flattened result;

// The generated type of every type assignment in order, with the model that holds them.
struct built_types {
    std::vector<std::pair<std::string, gen_type*>> types;
    codegen_model* model = nullptr;
};

built_types build_types(module_list_cell* modules) {
    built_types built;
    for (module_list_cell* m = modules; m; m = m->next)
        for (module_assignment* a = m->module->assignments; a; a = a->next) {
            if (!a->name || !a->binding || a->binding->kind != BIND_TYPEREFERENCE) continue;
            gen_type* g = gen_type_for(static_cast<type_node*>(a->binding->definition), a->name->text, false);
            if (g) built.types.emplace_back(a->name->text, g);
        }
    slot_vector* types = slot_vector_new(static_cast<int32_t>(built.types.size()));
    for (size_t i = 0; i < built.types.size(); ++i) types->slots[i] = built.types[i].second;
    built.model = codegen_model_new(types, slot_list_new(0), 0);
    return built;
}

// Compiles the text through the global check with the options and runs `inspect` on the
// modules; returns the messages.
std::string compile_with(const std::string& text, const std::vector<std::string>& options,
                         void (*inspect)(module_list_cell*)) {
    temp_directory directory("ctable_exer_compiled");
    temp_directory::write_file("input.asn", text);
    std::vector<std::string> words = {"-messageFormat", "emacs", "-norelaxedMode"};
    words.insert(words.end(), options.begin(), options.end());
    words.push_back(directory.path() + "/input.asn");
    return run_with_stderr_captured(words, false, inspect, compile_stop_point::global_check).result.messages;
}

// Builds every type assignment, runs the analysis, the summary and the flattening, and
// copies the converted type records.
void flatten(module_list_cell* modules) {
    built_types all = build_types(modules);
    exer_analysis_phase();
    auto& built = all.types;
    codegen_model* model = all.model;
    exer_global_summary(model);
    ctable_state_clear();
    auto* record = static_cast<const exer_instruction_record*>(ctable_build_exer_instructions(model));
    result.built = record != nullptr;
    if (!record) return;
    result.type_count = record->type_count;
    result.namespace_count = record->namespace_count;
    const auto* converted = static_cast<const exer_flat_type*>(record->types);
    const auto* namespaces = static_cast<const exer_flat_namespace*>(record->namespaces);
    for (size_t i = 0; i < built.size() && i < record->type_count; ++i) {
        const exer_flat_type& t = converted[i];
        flat_type out;
        out.name = t.name ? t.name : "";
        out.instructions = t.instructions;
        out.has_content = t.content != nullptr;
        if (t.namespace_index != 0xFFFF && t.namespace_index < record->namespace_count)
            out.namespace_uri = namespaces[t.namespace_index].uri ? namespaces[t.namespace_index].uri : "";
        auto* r = static_cast<const exer_type_record*>(built[i].second->exer_record);
        if (r && r->content_kind == EXER_CONTENT_NAMED_VALUES && t.content) {
            const auto* simple = static_cast<const exer_flat_simple*>(t.content);
            out.content_count = simple->count;
            if (simple->range_form == 0)
                for (uint16_t k = 0; k < simple->count; ++k)
                    out.value_names.push_back(static_cast<const exer_flat_named_small*>(simple->values)[k].name);
        }
        result.types[built[i].first] = out;
    }
}

flattened compile_and_flatten(const std::string& text) {
    result = flattened{};
    result.messages = compile_with(text, {"-noconstraints", "-zemulatecompiler", "-exer"}, flatten);
    result.ids = warning_and_error_ids(result.messages);
    return result;
}

TEST(ExerTablesCompiled, EveryTypeOfTheModelGetsItsConvertedRecordInModelOrder) {
    flattened f = compile_and_flatten(
        "M DEFINITIONS XER INSTRUCTIONS AUTOMATIC TAGS ::= BEGIN\n"
        "Colour ::= ENUMERATED { red, green, blue }\n"
        "Record ::= [NAMESPACE AS \"urn:example:a\" PREFIX \"a\"] SEQUENCE { colour Colour, name UTF8String,"
        " list SEQUENCE OF INTEGER }\n"
        "Other ::= [NAMESPACE AS \"urn:example:a\" PREFIX \"a\"] SEQUENCE { flag BOOLEAN }\n"
        "Choice ::= CHOICE { a INTEGER, b Record }\n"
        "Set ::= SET { x INTEGER, y BOOLEAN }\n"
        "Word ::= [ATTRIBUTE] UTF8String\n"
        "ENCODING-CONTROL XER\n"
        "    GLOBAL-DEFAULTS MODIFIED-ENCODINGS\n"
        "END\n");
    ASSERT_TRUE(f.built) << f.messages;
    EXPECT_EQ(f.messages.find("C1071S"), std::string::npos) << f.messages;
    EXPECT_EQ(f.type_count, 6u);
    ASSERT_EQ(f.types.size(), 6u);
    EXPECT_EQ(f.types["Colour"].name, "Colour");
    EXPECT_EQ(f.types["Colour"].value_names, (std::vector<std::string>{"red", "green", "blue"}));
    EXPECT_EQ(f.types["Record"].namespace_uri, "urn:example:a");
    EXPECT_EQ(f.types["Other"].namespace_uri, "urn:example:a");
    EXPECT_TRUE(f.types["Record"].has_content);
    EXPECT_TRUE(f.types["Choice"].has_content);
    EXPECT_TRUE(f.types["Set"].has_content);
    EXPECT_EQ(f.types["Word"].instructions & EXER_ATTRIBUTE, EXER_ATTRIBUTE);
    EXPECT_EQ(f.types["Word"].namespace_uri, "");
}

TEST(ExerTablesCompiled, UseOrderUseNilEmbedValuesAndWildcardsFlattenWithoutInternalError) {
    flattened f = compile_and_flatten(
        "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
        "Page ::= SEQUENCE { texts SEQUENCE OF UTF8String, order SEQUENCE OF ENUMERATED { title, body },"
        " title UTF8String, body UTF8String } (CONSTRAINED BY {})\n"
        "Opt ::= SEQUENCE { key INTEGER, value UTF8String OPTIONAL }\n"
        "Wrap ::= SEQUENCE { first BOOLEAN, inner SEQUENCE { p INTEGER, q BOOLEAN OPTIONAL }, extra Free }\n"
        "Free ::= UTF8String (CONSTRAINED BY {})\n"
        "ENCODING-CONTROL XER\n"
        "    GLOBAL-DEFAULTS MODIFIED-ENCODINGS\n"
        "    EMBED-VALUES Page\n    USE-ORDER Page\n    USE-NIL Opt\n    ATTRIBUTE Opt.key\n"
        "    UNTAGGED Wrap.inner\n    ANY-ELEMENT Wrap.extra FROM \"urn:elsewhere\"\n"
        "END\n");
    ASSERT_TRUE(f.built) << f.messages;
    EXPECT_EQ(f.messages.find("C1071S"), std::string::npos) << f.messages;
    EXPECT_TRUE(f.ids.empty()) << f.messages;
    EXPECT_EQ(f.types["Page"].instructions & (EXER_EMBED_VALUES | EXER_USE_ORDER), EXER_EMBED_VALUES | EXER_USE_ORDER);
    EXPECT_EQ(f.types["Opt"].instructions & EXER_USE_NIL, EXER_USE_NIL);
    EXPECT_TRUE(f.types["Wrap"].has_content);
}

} // namespace

namespace {

// The TIME subkinds in use of a compiled module, as the collectors see them.
std::vector<int32_t> subkinds;

void collect_subkinds(module_list_cell* modules) {
    uint8_t map[CODEC_TIME_CODES];
    time_subkinds_in_use(build_types(modules).model, map);
    for (uint32_t i = 0; i < CODEC_TIME_CODES; ++i)
        if (map[i]) subkinds.push_back(int32_t(i));
}

std::vector<int32_t> compiled_subkinds(const std::string& body) {
    subkinds.clear();
    compile_with("M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n" + body + "END\n", {"-per"}, collect_subkinds);
    return subkinds;
}

// Subkinds by the TIME subkind list: 7 DATE, 21 TIME_OF_DAY, 33 DATE_TIME, 37 DURATION_INTERVAL;
// a TIME type without settings would be subkind 0.
TEST(TimeSubkindsCompiled, TheUsefulTimeTypesUseTheirSubkinds) {
    EXPECT_EQ(compiled_subkinds("D ::= DATE\n"), (std::vector<int32_t>{7}));
    EXPECT_EQ(compiled_subkinds("T ::= TIME-OF-DAY\n"), (std::vector<int32_t>{21}));
    EXPECT_EQ(compiled_subkinds("P ::= DURATION\n"), (std::vector<int32_t>{37}));
    // A date-time also needs the codecs of its date part and of its time part.
    EXPECT_EQ(compiled_subkinds("DT ::= DATE-TIME\n"), (std::vector<int32_t>{7, 21, 33}));
    EXPECT_EQ(compiled_subkinds("D ::= DATE\nDT ::= DATE-TIME\n"), (std::vector<int32_t>{7, 21, 33}));
    EXPECT_EQ(compiled_subkinds("T ::= TIME\n"), (std::vector<int32_t>{0}));
    EXPECT_EQ(compiled_subkinds("I ::= INTEGER\n"), (std::vector<int32_t>{}));
}

} // namespace
