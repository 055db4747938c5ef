// jalvern runs the library's E-XER analysis unchanged: over every corpus module and the
// fixtures with encoding instructions, the E-XER records of the model that jalvern builds
// (with and without -toed) equal those of the library's own compilation with -exer.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/ast/type_info.h"
#include "compiler/check/generated_model.h"
#include "compiler/driver/compile_through_imports.h"
#include "compiler/encoding/exer_records.h"
#include "compiler/parse/tests/test_input_files.h"
#include "javagen/driver/tests/jalvern_runner.h"

namespace {

std::string record_line(const exer_type_record* r) {
    std::ostringstream text;
    text << " instructions=0x" << std::hex << r->instruction_flags << " properties=0x" << r->property_flags
         << std::dec << " content=" << r->content_kind << " table=" << (r->content_table != nullptr)
         << " first=" << r->first_component << " union=" << r->use_union_result
         << " name=" << (r->name != nullptr ? r->name : "-")
         << " ns=" << (r->ns != nullptr && r->ns->uri != nullptr ? r->ns->uri : "-");
    if (r->value_texts != nullptr) {
        text << " texts=" << r->value_texts->variant << "/" << r->value_texts->nil_position << "/"
             << r->value_texts->any_attributes_position;
        for (const char* pi : r->value_texts->pi_texts)
            text << "/" << (pi != nullptr ? pi : "-");
    }
    return text.str();
}

// One line per type assignment and per component of a SET, SEQUENCE or CHOICE with an
// E-XER record, in model order.
std::string exer_records(const codegen_model* model) {
    std::ostringstream text;
    for (const slot_vector* types : {model->types, model->alt_types})
        for (int32_t i = 0; types != nullptr && i < types->count; ++i) {
            const auto* type = static_cast<const gen_type*>(types->slots[i]);
            if (type == nullptr || type->info == nullptr || type->info->assigned_name == nullptr) continue;
            std::string name = type->info->assigned_name;
            if (type->exer_record != nullptr)
                text << name << record_line(static_cast<const exer_type_record*>(type->exer_record)) << "\n";
            bool structured = type->kind == GK_SET || type->kind == GK_SEQUENCE || type->kind == GK_CHOICE;
            const auto* structure = structured ? static_cast<const structure_info*>(type->detail) : nullptr;
            for (int32_t f = 0; structure != nullptr && structure->fields != nullptr && f < structure->field_count;
                 ++f) {
                const gen_type* field = structure->fields[f].type;
                if (field != nullptr && field->exer_record != nullptr && structure->fields[f].name != nullptr)
                    text << name << "." << structure->fields[f].name
                         << record_line(static_cast<const exer_type_record*>(field->exer_record)) << "\n";
            }
        }
    return text.str();
}

std::string& library_records() {
    static std::string text;
    return text;
}

class ExerAnalysisInJalvern : public JalvernTest {};

// The lines of a dump that the other lacks.
std::string missing_lines(const std::string& wanted, const std::string& present) {
    std::set<std::string> lines;
    std::istringstream in(present);
    for (std::string line; std::getline(in, line);)
        lines.insert(line);
    std::string missing;
    std::istringstream want(wanted);
    for (std::string line; std::getline(want, line);)
        if (lines.count(line) == 0) missing += line + "\n";
    return missing;
}

// Every record of the library's model is in jalvern's, the same (jalvern's model also
// keeps the information object classes, which the library's leaves out). Under -toed,
// which clears -exer, only modules with encoding instructions have records: the two
// fixtures.
TEST_F(ExerAnalysisInJalvern, TheRecordsEqualTheLibrarys) {
    std::vector<std::pair<std::string, bool>> modules;
    for (const std::string& module : corpus_module_files())
        modules.push_back({module, false});
    modules.push_back({java_fixture("exer-under-toed.asn"), true});
    modules.push_back({java_fixture("exer-descriptors.asn"), true});
    int compared = 0;
    for (const auto& [module, instructions] : modules) {
        library_records() = "";
        imports_check_result library = compile_through_all_phases(
            {"-exer", module}, [](codegen_model* model, module_record*) { library_records() = exer_records(model); });
        if (library.status != 0) continue; // refused by the compiler whatever the program
        std::string expected = library_records();
        if (instructions) {
            EXPECT_NE(expected.find("instructions="), std::string::npos) << module << ": no record";
        }
        for (bool toed : {false, true}) {
            if (toed && !instructions) continue;
            std::vector<std::string> words = {"-exer", "-output", "proj", "-path", "."};
            if (toed) words.push_back("-toed");
            words.push_back(module);
            std::string records = "not run";
            jalvern_result result = run_jalvern_with_model(words, [&](codegen_model* model) {
                records = exer_records(model);
            });
            EXPECT_EQ(missing_lines(expected, records), "")
                << module << (toed ? " with -toed" : "") << "\n" << records << result.messages;
        }
        ++compared;
    }
    // the two fixtures at least; the corpus when present
    EXPECT_GE(compared, 2);
}

} // namespace
