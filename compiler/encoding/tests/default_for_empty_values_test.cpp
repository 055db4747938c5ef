// DEFAULT-FOR-EMPTY values that name an enumerator or a named number, compiled through the
// global check: the value of the instruction in force must lead to the type's own entry.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/encoding/instruction_gathering.h"
#include "compiler/encoding/instruction_model.h"
#include "compiler/parse/tests/captured_compilation.h"

namespace {

// What the inspection of one compilation found.
struct found_value {
    bool looked = false;
    bool leads_to_entry = false;
    std::string entry_name;
};

// The case being compiled: the type assignment, its component (none: the type itself) and
// the name of the entry that the DEFAULT-FOR-EMPTY value names.
const char* inspected_type = nullptr;
const char* inspected_component = nullptr;
const char* inspected_entry = nullptr;
found_value found;

type_node* assigned_type(module_list_cell* modules, const char* name) {
    for (module_list_cell* m = modules; m != nullptr; m = m->next)
        for (module_assignment* a = m->module->assignments; a != nullptr; a = a->next)
            if (a->name != nullptr && std::strcmp(a->name->text, name) == 0 && a->binding != nullptr &&
                a->binding->kind == BIND_TYPEREFERENCE)
                return static_cast<type_node*>(a->binding->definition);
    return nullptr;
}

void inspect(module_list_cell* modules) {
    found.looked = true;
    type_node* type = assigned_type(modules, inspected_type);
    if (type == nullptr) return;
    if (inspected_component != nullptr) {
        type_node* structure = resolve_type(type);
        if (structure == nullptr) return;
        type = nullptr;
        for (component_record* c = structure->payload[0].component; c != nullptr; c = c->next)
            if (c->name != nullptr && std::strcmp(c->name->text, inspected_component) == 0) type = c->type;
        if (type == nullptr) return;
    }
    type_node* resolved = resolve_type(type);
    encoding_instruction* d = xer_instruction_value(final_instruction_set(type), INSTRUCTION_DEFAULT_FOR_EMPTY);
    if (resolved == nullptr || d == nullptr || d->a.value == nullptr) return;
    named_number_cell* cell = find_named_number(intern_name(inspected_entry), resolved->payload[0].named_numbers);
    if (cell == nullptr) return;
    // The value is the entry, or a reference (of the governing type) to it.
    value_node* v = d->a.value;
    if (v != cell->entry && v->name != nullptr) v = v->payload[0].value;
    found.leads_to_entry = v == cell->entry;
    found.entry_name = cell->entry->name != nullptr ? cell->entry->name->text : "";
}

struct dfe_case {
    const char* title;
    const char* definitions;
    const char* instruction;
    const char* type;
    const char* component;
    const char* entry;
};

class DefaultForEmptyNamedValues : public ::testing::TestWithParam<dfe_case> {};

// Under MODIFIED-ENCODINGS an ENUMERATED or an INTEGER with named numbers is
// character-encodable (X.693), so DEFAULT-FOR-EMPTY may name one of its identifiers.
TEST_P(DefaultForEmptyNamedValues, LeadToTheTypesOwnEntry) {
    const dfe_case& c = GetParam();
    inspected_type = c.type;
    inspected_component = c.component;
    inspected_entry = c.entry;
    found = found_value{};
    std::string text = std::string("M DEFINITIONS ::= BEGIN\n") + c.definitions +
                       "\nENCODING-CONTROL XER\n  GLOBAL-DEFAULTS MODIFIED-ENCODINGS\n  " + c.instruction + "\nEND\n";
    temp_directory directory("default_for_empty_values");
    temp_directory::write_file("input.asn", text);
    captured_run run = run_with_stderr_captured(
        {"-messageFormat", "emacs", "-norelaxedMode", "-ber", directory.path() + "/input.asn"}, false, inspect,
        compile_stop_point::global_check);
    EXPECT_TRUE(warning_and_error_ids(run.result.messages).empty()) << run.result.messages;
    ASSERT_TRUE(found.looked) << run.result.messages;
    EXPECT_TRUE(found.leads_to_entry) << run.result.messages;
    EXPECT_EQ(found.entry_name, c.entry);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultForEmptyNamedValues,
    ::testing::Values(
        dfe_case{"EnumeratedComponent", "E ::= ENUMERATED { red, green }\nT ::= SEQUENCE { e E }",
                 "DEFAULT-FOR-EMPTY T.e AS green", "T", "e", "green"},
        dfe_case{"InlineEnumeratedComponent", "T ::= SEQUENCE { e ENUMERATED { red, green } }",
                 "DEFAULT-FOR-EMPTY T.e AS red", "T", "e", "red"},
        dfe_case{"EnumeratedType", "E ::= ENUMERATED { red, green }", "DEFAULT-FOR-EMPTY E AS green", "E", nullptr,
                 "green"},
        dfe_case{"TaggedEnumeratedType", "E ::= [1] ENUMERATED { red, green }", "DEFAULT-FOR-EMPTY E AS red", "E",
                 nullptr, "red"},
        dfe_case{"NamedNumberOfAnInteger", "N ::= INTEGER { one(1), two(2) }", "DEFAULT-FOR-EMPTY N AS two", "N",
                 nullptr, "two"},
        dfe_case{"NamedNumberOfAnIntegerComponent", "T ::= SEQUENCE { n INTEGER { one(1), two(2) } }",
                 "DEFAULT-FOR-EMPTY T.n AS one", "T", "n", "one"}),
    [](const ::testing::TestParamInfo<dfe_case>& info) { return std::string(info.param.title); });

// Without MODIFIED-ENCODINGS an ENUMERATED type is not among the types that take
// DEFAULT-FOR-EMPTY. The message is reported once the text is read: it shows no source
// line, and so no caret line either (a caret under no line points at nothing).
TEST(DefaultForEmptyNotPermitted, MessageHasNoLoneCaretLine) {
    const struct {
        const char* title;
        const char* text;
        const char* message;
    } cases[] = {
        {"prefix", "M DEFINITIONS XER INSTRUCTIONS ::= BEGIN\n"
                   "Level ::= [DEFAULT-FOR-EMPTY AS low] ENUMERATED { low, high }\nEND\n",
         "A1043E: 'Level' is not among the permitted types for the 'DEFAULT-FOR-EMPTY' encoding instruction.\n"},
        {"section", "M DEFINITIONS XER INSTRUCTIONS ::= BEGIN\nLevel ::= ENUMERATED { low, high }\n"
                    "ENCODING-CONTROL XER\n  DEFAULT-FOR-EMPTY Level AS low\nEND\n",
         "A1043E: 'Level' is not among the permitted types for the 'DEFAULT-FOR-EMPTY' encoding instruction "
         "(line 4).\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        temp_directory directory("default_for_empty_not_permitted");
        temp_directory::write_file("input.asn", c.text);
        captured_run run = run_with_stderr_captured({"-norelaxedMode", "-xer", directory.path() + "/input.asn"},
                                                    false, nullptr, compile_stop_point::global_check);
        const std::string& out = run.result.messages;
        EXPECT_EQ(warning_and_error_ids(out), std::vector<std::string>{"A1043E"}) << out;
        size_t at = out.find(c.message);
        ASSERT_NE(at, std::string::npos) << out;
        // What follows the message up to the closing count: nothing but blank lines.
        std::string after = out.substr(at + std::strlen(c.message));
        after = after.substr(0, after.find("C0043I"));
        EXPECT_EQ(after.find_first_not_of('\n'), std::string::npos) << out;
    }
}

} // namespace
