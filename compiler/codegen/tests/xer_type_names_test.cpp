// The XER names that the codegen phase records and decides for type assignments: a type
// defined as a reference to another defined type gets that type's name as an XER name
// setting when XER code is generated for it; a type defined as a built-in type records
// the empty name and gets no setting.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/check/representation_directives.h"
#include "compiler/driver/compile_through_imports.h"
#include "compiler/testing/temp_directory.h"

namespace {

// What one type assignment's record holds after the phase.
struct xer_view {
    std::string recorded = "(none)"; // the recorded XER name, "(none)" when dropped
    int32_t code = -1;
    std::string setting = "(none)"; // the function name of the kind-6 setting
};
std::map<std::string, xer_view> views;

type_info* record_of(type_node* type) {
    type_node* definition = type->form == FORM_REFERENCE && type->payload[1].type != nullptr ? type->payload[1].type : type;
    return definition->info != nullptr ? definition->info : type->info;
}

void inspect(codegen_model*, module_record* combined) {
    for (module_assignment* cell = combined->assignments; cell != nullptr; cell = cell->next) {
        if (cell->binding == nullptr || cell->binding->kind != BIND_TYPEREFERENCE || cell->binding->definition == nullptr)
            continue;
        type_info* info = record_of(static_cast<type_node*>(cell->binding->definition));
        if (info == nullptr) continue;
        xer_view v;
        if (info->xer_name != nullptr) v.recorded = info->xer_name;
        v.code = info->xer_naming_code;
        if (info->user_functions != nullptr && info->user_functions->entries[6] != nullptr &&
            info->user_functions->entries[6]->function_name != nullptr)
            v.setting = info->user_functions->entries[6]->function_name;
        views[atom_text(cell->name)] = v;
    }
}

std::string compile(const std::string& body, std::vector<std::string> options) {
    views.clear();
    temp_directory directory("xer_type_names");
    temp_directory::write_file("m.asn", "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n" + body + "\nEND\n");
    std::vector<std::string> words = {"-messageFormat", "emacs", "-norelaxedMode"};
    words.insert(words.end(), options.begin(), options.end());
    words.push_back(directory.path() + "/m.asn");
    return compile_through_all_phases(words, inspect).messages;
}

const char* const body = "Pdu ::= SEQUENCE { a Alias, s Text }\n"
                         "Alias ::= Base\n"
                         "Base ::= SEQUENCE { n INTEGER }\n"
                         "Text ::= UTF8String\n";

TEST(XerTypeNames, AReferenceToADefinedTypeGetsItsNameUnderXer) {
    std::string messages = compile(body, {"-xer"});
    ASSERT_EQ(views.count("Alias"), 1u) << messages;
    EXPECT_EQ(views["Alias"].recorded, "Base") << messages;
    EXPECT_EQ(views["Alias"].code, XER_NAMING_REFERENCE);
    EXPECT_EQ(views["Alias"].setting, "Base");
    // The referenced type keeps its own settings: none.
    EXPECT_EQ(views["Base"].setting, "(none)");
}

TEST(XerTypeNames, BuiltInDefinitionsRecordTheEmptyNameAndGetNoSetting) {
    std::string messages = compile(body, {"-xer"});
    for (const char* name : {"Pdu", "Base", "Text"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(views.count(name), 1u) << messages;
        EXPECT_EQ(views[name].recorded, "");
        EXPECT_EQ(views[name].code, XER_NAMING_BUILTIN);
        EXPECT_EQ(views[name].setting, "(none)");
    }
}

TEST(XerTypeNames, WithoutXmlRulesTheNameIsRecordedButNoSettingAdded) {
    std::string messages = compile(body, {"-ber"});
    ASSERT_EQ(views.count("Alias"), 1u) << messages;
    EXPECT_EQ(views["Alias"].recorded, "Base");
    EXPECT_EQ(views["Alias"].setting, "(none)");
}

} // namespace
