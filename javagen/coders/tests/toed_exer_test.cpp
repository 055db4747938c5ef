// E-XER under -toed: the E-XER analysis asks only whether a code file is generated, which
// jalvern never does, so -toed changes neither its messages nor its records.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/ast/type_info.h"
#include "compiler/encoding/exer_records.h"
#include "javagen/driver/tests/jalvern_runner.h"

namespace {

// One line per type of the model that has an E-XER record: its name (the assignment, or
// the owner and component), the instruction and property bits, the content kind, whether
// a content table was built, the first component and the USE-UNION result.
std::string exer_records(codegen_model* model) {
    std::ostringstream text;
    auto line = [&text](const std::string& name, const gen_type* type) {
        const auto* r = static_cast<const exer_type_record*>(type->exer_record);
        if (r == nullptr) return;
        text << name << " instructions=0x" << std::hex << r->instruction_flags << " properties=0x"
             << r->property_flags << std::dec << " content=" << r->content_kind
             << " table=" << (r->content_table != nullptr) << " first=" << r->first_component
             << " union=" << r->use_union_result << " name=" << (r->name != nullptr ? r->name : "-") << "\n";
    };
    for (const slot_vector* types : {model->types, model->alt_types})
        for (int32_t i = 0; types != nullptr && i < types->count; ++i) {
            const auto* type = static_cast<const gen_type*>(types->slots[i]);
            if (type == nullptr || type->info == nullptr || type->info->assigned_name == nullptr) continue;
            std::string name = type->info->assigned_name;
            line(name, type);
            bool structured = type->kind == GK_SET || type->kind == GK_SEQUENCE || type->kind == GK_CHOICE;
            const auto* structure = structured ? static_cast<const structure_info*>(type->detail) : nullptr;
            for (int32_t f = 0;
                 structure != nullptr && structure->fields != nullptr && f < structure->field_count; ++f)
                if (structure->fields[f].type != nullptr && structure->fields[f].name != nullptr)
                    line(name + "." + structure->fields[f].name, structure->fields[f].type);
        }
    return text.str();
}

// The A and C messages of the compilation but the closing counts (the option checks of
// the command line differ by design).
std::vector<std::string> notation_messages(const std::string& messages) {
    std::vector<std::string> lines;
    std::istringstream in(messages);
    std::string line;
    // A message id stands at the start of the line or after the "file(line): " place.
    static const std::regex notation_id("(^|: )(A[0-9]{4}|C12[0-9]{2})[EWIS]:");
    while (std::getline(in, line))
        if (std::regex_search(line, notation_id))
            lines.push_back(line);
    return lines;
}

class ExerUnderToed : public JalvernTest {};

TEST_F(ExerUnderToed, TheSameMessagesAndRecordsWithAndWithoutToed) {
    std::string records[2];
    std::vector<std::string> messages[2];
    int run = 0;
    for (bool toed : {false, true}) {
        std::vector<std::string> words = {"-exer", "-warningMessages"};
        if (toed) words.push_back("-toed");
        words.push_back(java_fixture("exer-under-toed.asn"));
        jalvern_result result =
            run_jalvern_with_model(words, [&](codegen_model* model) { records[run] = exer_records(model); });
        messages[run] = notation_messages(result.messages);
        ++run;
    }
    EXPECT_NE(records[0].find("Color instructions="), std::string::npos)
        << "the USE-NUMBER type has its record\n"
        << records[0];
    EXPECT_NE(records[0].find("Record.id instructions="), std::string::npos) << records[0];
    EXPECT_EQ(records[1], records[0]) << "with -toed:\n" << records[1] << "without:\n" << records[0];
    EXPECT_EQ(messages[1], messages[0]);
}

} // namespace
