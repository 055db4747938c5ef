// Tests of the codegen phase that look at what it leaves behind: EXTERNAL values
// converted to the shape X.690 encodes (identification to direct-reference and
// indirect-reference, data-value to the octet-aligned alternative of encoding), the
// constraints of EXTERNAL types, and the REAL analysis of WITH COMPONENTS constraints.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"
#include "compiler/check/generated_model.h"
#include "compiler/codegen/generated_values.h"
#include "compiler/driver/compile_through_imports.h"
#include "compiler/testing/temp_directory.h"

namespace {

// What a compilation left for the test to look at, taken while the records exist.
struct phase_view {
    std::string messages;
    std::vector<std::string> value_components; // of the value assignment named "ext"
    std::string encoding_alternative;          // the alternative of its encoding component
    std::string direct_reference_arcs;         // the first arc numbers of direct-reference
    bool integer_indirect_reference = false;   // indirect-reference holds an INTEGER value
    int constraint_elements = -1;              // elements over the type assignment T
    std::string assignments;                   // the names of the working set's assignments
    std::vector<std::string> constraint_items; // the components its WITH COMPONENTS names
};
phase_view view;

const char* component_name(const component_record* c) {
    return c != nullptr ? atom_text(c->name) : "";
}

// Looks at the value assignment "ext" and the type assignment "T" of the working set.
void inspect(codegen_model*, module_record* combined) {
    for (module_assignment* cell = combined->assignments; cell != nullptr; cell = cell->next) {
        if (cell->binding == nullptr || cell->binding->definition == nullptr) continue;
        std::string name = atom_text(cell->name);
        view.assignments += name + " ";
        if (cell->binding->kind == BIND_VALUEREFERENCE && name == "ext") {
            value_node* value = value_strip_refs(static_cast<value_node*>(cell->binding->definition));
            if (value == nullptr) continue;
            for (named_value* nv = value->payload[0].components; nv != nullptr; nv = nv->next) {
                std::string component = component_name(nv->component);
                view.value_components.push_back(component);
                if (component == "encoding" && nv->value != nullptr)
                    view.encoding_alternative = component_name(nv->value->payload[1].component);
                if (component == "indirect-reference" && nv->value != nullptr)
                    view.integer_indirect_reference = nv->value->payload[0].number != nullptr;
            }
        }
        if (cell->binding->kind == BIND_TYPEREFERENCE && name == "T") {
            type_node* type = static_cast<type_node*>(cell->binding->definition);
            type_node* wrapper = type->form == FORM_REFERENCE ? type->payload[1].type : type;
            view.constraint_elements = 0;
            if (wrapper != nullptr && wrapper->form == FORM_CONSTRAINED)
                for (constraint_node* e = wrapper->payload[0].constraint; e != nullptr; e = e->next)
                    if (e->kind == CONSTRAINT_WITH_COMPONENTS) {
                        ++view.constraint_elements;
                        for (named_constraint* item = e->operand[0].named; item != nullptr; item = item->next)
                            view.constraint_items.push_back(atom_text(item->name));
                    }
        }
    }
}

// Compiles the module text through every phase with the extra options.
phase_view compile(const std::string& body, std::vector<std::string> options = {}) {
    view = phase_view{};
    temp_directory directory("codegen_phase");
    std::string text = "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n" + body + "\nEND\n";
    temp_directory::write_file("m.asn", text);
    std::vector<std::string> words = {"-messageFormat", "emacs", "-norelaxedMode"};
    words.insert(words.end(), options.begin(), options.end());
    words.push_back(directory.path() + "/m.asn");
    view.messages = compile_through_all_phases(words, inspect).messages;
    return view;
}

TEST(ExternalSubstitution, SyntaxAndDataValueBecomeDirectReferenceAndOctetAligned) {
    phase_view v = compile("Pdu ::= SEQUENCE { e EXTERNAL }\n"
                           "ext EXTERNAL ::= { identification syntax : { 1 2 3 }, data-value '0102'H }");
    EXPECT_EQ(v.value_components, (std::vector<std::string>{"direct-reference", "encoding"})) << v.messages;
    EXPECT_EQ(v.encoding_alternative, "octet-aligned") << v.messages;
}

TEST(ExternalSubstitution, ContextNegotiationGivesBothReferences) {
    phase_view v = compile(
        "Pdu ::= SEQUENCE { e EXTERNAL }\n"
        "ext EXTERNAL ::= { identification context-negotiation : { presentation-context-id 3, transfer-syntax "
        "{ 2 1 1 } }, data-value-descriptor \"d\", data-value '01'H }");
    EXPECT_EQ(v.value_components, (std::vector<std::string>{"direct-reference", "indirect-reference",
                                                             "data-value-descriptor", "encoding"}))
        << v.messages;
    EXPECT_TRUE(v.integer_indirect_reference);
    EXPECT_EQ(v.encoding_alternative, "octet-aligned");
}

TEST(ExternalSubstitution, PresentationContextIdBecomesIndirectReference) {
    phase_view v = compile("Pdu ::= SEQUENCE { e EXTERNAL }\n"
                           "ext EXTERNAL ::= { identification presentation-context-id : 7, data-value '01'H }");
    EXPECT_EQ(v.value_components, (std::vector<std::string>{"indirect-reference", "encoding"})) << v.messages;
}

// An EXTERNAL that an OBJHANDLE directive gives the object-handle structure is converted
// as the plain one, in its values and in its constraints.
TEST(ExternalSubstitution, TheObjectHandleStructureIsConvertedToo) {
    phase_view v = compile("T ::= EXTERNAL --<OBJHANDLE>-- (WITH COMPONENTS { ..., data-value-descriptor ABSENT })\n"
                           "Pdu ::= SEQUENCE { t T }\n"
                           "ext T ::= { identification syntax : { 1 2 3 }, data-value '0102'H }");
    EXPECT_EQ(v.value_components, (std::vector<std::string>{"direct-reference", "encoding"})) << v.messages;
    EXPECT_EQ(v.encoding_alternative, "octet-aligned") << v.messages;
    EXPECT_EQ(v.constraint_items, (std::vector<std::string>{"data-value-descriptor"})) << v.assignments << v.messages;
}

// A WITH COMPONENTS constraint on an EXTERNAL of the associated shape is translated for
// the encoding shape, or dropped under -zcompat ignore1994ExternalConstr.
TEST(ExternalSubstitution, ConstraintsAreTranslatedOrDropped) {
    const char* body =
        "T ::= EXTERNAL (WITH COMPONENTS { ..., data-value-descriptor ABSENT, data-value (SIZE (1..4)) })\n"
        "Pdu ::= SEQUENCE { t T }";
    phase_view kept = compile(body);
    EXPECT_EQ(kept.constraint_elements, 1) << kept.assignments << kept.messages;
    EXPECT_EQ(kept.constraint_items, (std::vector<std::string>{"data-value-descriptor", "encoding"}));
    phase_view dropped = compile(body, {"-zcompat", "ignore1994ExternalConstr"});
    EXPECT_EQ(dropped.constraint_elements, 0) << dropped.messages;
}

// The kind-75 records of a compilation's model, taken while they exist: for each type
// assignment whose record is one, its name and whether it has the structure of its parts.
std::vector<std::string> wrapper_rows;

void inspect_wrappers(codegen_model*, module_record* combined) {
    for (module_assignment* cell = combined->assignments; cell != nullptr; cell = cell->next) {
        if (cell->binding == nullptr || cell->binding->kind != BIND_TYPEREFERENCE) continue;
        const type_node* type = static_cast<const type_node*>(cell->binding->definition);
        const gen_type* record = type != nullptr ? type->generated : nullptr;
        if (record == nullptr && type != nullptr && type->info != nullptr) record = type->info->generated;
        if (record == nullptr || record->kind != GK_CONTENTS_WRAPPER) continue;
        const structure_info* structure = static_cast<const structure_info*>(record->detail);
        wrapper_rows.push_back(std::string(atom_text(cell->name)) + (structure != nullptr ? " parts " : " none ") +
                               std::to_string(record->count));
    }
}

std::vector<std::string> compile_wrappers(const std::string& body) {
    wrapper_rows.clear();
    temp_directory directory("codegen_phase");
    temp_directory::write_file("m.asn", "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n" + body + "\nEND\n");
    std::string messages =
        compile_through_all_phases({"-messageFormat", "emacs", directory.path() + "/m.asn"}, inspect_wrappers).messages;
    if (messages.find(" 0 error messages, 0 warning messages") == std::string::npos) wrapper_rows.push_back(messages);
    return wrapper_rows;
}

// A type assignment that refers to a contents-constrained type assignment gets a kind-75
// record of its own that shares the wrapper's parts.
TEST(ContentsWrappers, ReferenceToAWrappedStringSharesTheWrappersParts) {
    EXPECT_EQ(compile_wrappers("T ::= OCTET STRING (CONTAINING INTEGER)\nT2 ::= T"),
              (std::vector<std::string>{"T parts 2", "T2 parts 2"}));
}

} // namespace
