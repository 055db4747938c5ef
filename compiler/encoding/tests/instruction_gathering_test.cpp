// The instructions that the gathering phase leaves on the types: overriding and
// negating assignments, qualified items split off, references that do not inherit the
// name of the type they name, and recursive types walked once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "compiler/ast/type_resolution.h"
#include "compiler/directives/tests/directive_compilation.h"
#include "compiler/encoding/instruction_gathering.h"
#include "compiler/encoding/instruction_model.h"

namespace {

// The items of a kind in force in the set: each item's new name (or "-") and its
// qualifier names, as "name{q1,q2}".
std::vector<std::string> items_of(const instruction_set* set, uint32_t kind) {
    std::vector<std::string> out;
    if (!set_has(set, kind)) return out;
    for (const instruction_item* item = set->items; item != nullptr; item = item->next) {
        if (item->instruction->kind != kind) continue;
        value_node* name = instruction_new_name(item->instruction);
        std::string text = name != nullptr ? xer_string_text(name) : "-";
        if (item->qualifiers != nullptr) {
            std::vector<std::string> names;
            for (const name_cell* q = item->qualifiers; q != nullptr; q = q->next)
                names.push_back(atom_text(q->name));
            std::sort(names.begin(), names.end());
            text += "{";
            for (size_t k = 0; k < names.size(); ++k)
                text += (k ? "," : "") + names[k];
            text += "}";
        }
        out.push_back(text);
    }
    std::sort(out.begin(), out.end());
    return out;
}

class InstructionGatheringTest : public DirectiveCompilation {
protected:
    // Compiles the module text through the applying-directives phase and hands the
    // module to `look`.
    directive_run gather(const std::string& text, std::function<void(module_record*)> look) {
        return compile_files({text}, {}, compile_stop_point::directive_phase,
                             [&](module_list_cell* modules) { look(modules->module); });
    }

    // The compilation reached the records and gave no message.
    static void expect_quiet(const directive_run& run) {
        EXPECT_TRUE(run.inspected) << run.messages;
        EXPECT_TRUE(run.ids.empty()) << run.messages;
    }
};

TEST_F(InstructionGatheringTest, ALaterNameReplacesAnEarlierOne) {
    directive_run run = gather("M DEFINITIONS ::= BEGIN\n"
                               "T ::= INTEGER\n"
                               "U ::= INTEGER\n"
                               "ENCODING-CONTROL XER\n"
                               "  NAME T AS \"a\"\n"
                               "  NAME T AS \"b\"\n"
                               "  NAME U AS UPPERCASED\n"
                               "END\n",
                               [](module_record* m) {
                                   instruction_set* t = final_instruction_set(assigned_type(m, "T"));
                                   EXPECT_EQ(items_of(t, INSTRUCTION_NAME), std::vector<std::string>{"b"});
                                   instruction_set* u = final_instruction_set(assigned_type(m, "U"));
                                   ASSERT_TRUE(set_has(u, INSTRUCTION_NAME));
                                   EXPECT_EQ(instruction_new_name_keyword(xer_instruction_value(u, INSTRUCTION_NAME)),
                                             uint32_t(NEW_NAME_UPPERCASED));
                               });
    expect_quiet(run);
}

TEST_F(InstructionGatheringTest, AQualifiedTextIsSplitOffTheItemForAll) {
    directive_run run = gather("M DEFINITIONS ::= BEGIN\n"
                               "E ::= ENUMERATED { red, green, blue }\n"
                               "ENCODING-CONTROL XER\n"
                               "  GLOBAL-DEFAULTS MODIFIED-ENCODINGS\n"
                               "  TEXT E:ALL AS UPPERCASED\n"
                               "  TEXT E:red AS \"Red\"\n"
                               "END\n",
                               [](module_record* m) {
                                   instruction_set* e = final_instruction_set(assigned_type(m, "E"));
                                   EXPECT_EQ(items_of(e, INSTRUCTION_TEXT),
                                             (std::vector<std::string>{"-{blue,green}", "Red{red}"}));
                                   EXPECT_TRUE(e->flags & SET_MODIFIED_ENCODINGS);
                               });
    EXPECT_TRUE(run.inspected) << run.messages;
}

TEST_F(InstructionGatheringTest, NegatingInstructionsRemoveAndElementIsNoted) {
    directive_run run = gather("M DEFINITIONS ::= BEGIN\n"
                               "T ::= SEQUENCE { c SEQUENCE OF INTEGER, d SEQUENCE OF INTEGER }\n"
                               "ENCODING-CONTROL XER\n"
                               "  GLOBAL-DEFAULTS MODIFIED-ENCODINGS\n"
                               "  UNTAGGED T.c\n"
                               "  NOT UNTAGGED T.c\n"
                               "  UNTAGGED T.d\n"
                               "  ELEMENT T.d\n"
                               "END\n",
                               [](module_record* m) {
                                   type_node* t = resolve_type(assigned_type(m, "T"));
                                   ASSERT_NE(t, nullptr);
                                   component_record* c = t->payload[0].component;
                                   instruction_set* cs = final_instruction_set(c->type);
                                   EXPECT_FALSE(set_has(cs, INSTRUCTION_UNTAGGED));
                                   instruction_set* ds = final_instruction_set(c->next->type);
                                   EXPECT_FALSE(set_has(ds, INSTRUCTION_UNTAGGED));
                                   ASSERT_NE(ds, nullptr);
                                   EXPECT_TRUE(ds->flags & SET_ELEMENT_NEGATION);
                               });
    EXPECT_TRUE(run.inspected) << run.messages;
}

TEST_F(InstructionGatheringTest, AReferenceDoesNotInheritTheNameOfTheTypeItNames) {
    directive_run run = gather("M DEFINITIONS XER INSTRUCTIONS ::= BEGIN\n"
                               "T ::= [NAME AS \"x\"] [ATTRIBUTE] INTEGER\n"
                               "U ::= T\n"
                               "S ::= SEQUENCE { u U }\n"
                               "END\n",
                               [](module_record* m) {
                                   instruction_set* t = final_instruction_set(assigned_type(m, "T"));
                                   EXPECT_EQ(items_of(t, INSTRUCTION_NAME), std::vector<std::string>{"x"});
                                   instruction_set* u = final_instruction_set(assigned_type(m, "U"));
                                   EXPECT_FALSE(set_has(u, INSTRUCTION_NAME));
                                   EXPECT_TRUE(set_has(u, INSTRUCTION_ATTRIBUTE));
                               });
    expect_quiet(run);
}

// A component written as a prefixed reference (`[ATTRIBUTE] QN`, `[NAME AS "Q"] QN`) keeps the
// instructions of the type it names besides its own prefix; the USE-QNAME type may then be an
// attribute, since its qualified name is character data.
TEST_F(InstructionGatheringTest, APrefixedReferenceInheritsTheSetOfTheTypeItNames) {
    directive_run run = gather("M DEFINITIONS XER INSTRUCTIONS AUTOMATIC TAGS ::= BEGIN\n"
                               "QN ::= [USE-QNAME] SEQUENCE { uri UTF8String (CONSTRAINED BY {}) OPTIONAL,"
                               " name UTF8String (CONSTRAINED BY {}) }\n"
                               "Color ::= [USE-NUMBER] ENUMERATED { red, green }\n"
                               "S ::= SEQUENCE { q [ATTRIBUTE] QN, n [NAME AS \"Q\"] QN, c [ATTRIBUTE] Color }\n"
                               "ENCODING-CONTROL XER\n"
                               "  GLOBAL-DEFAULTS MODIFIED-ENCODINGS\n"
                               "END\n",
                               [](module_record* m) {
                                   type_node* s = resolve_type(assigned_type(m, "S"));
                                   ASSERT_NE(s, nullptr);
                                   component_record* q = s->payload[0].component;
                                   ASSERT_NE(q, nullptr);
                                   ASSERT_NE(q->next, nullptr);
                                   ASSERT_NE(q->next->next, nullptr);
                                   instruction_set* qs = final_instruction_set(q->type);
                                   EXPECT_TRUE(set_has(qs, INSTRUCTION_ATTRIBUTE));
                                   EXPECT_TRUE(set_has(qs, INSTRUCTION_USE_QNAME));
                                   instruction_set* ns = final_instruction_set(q->next->type);
                                   EXPECT_EQ(items_of(ns, INSTRUCTION_NAME), std::vector<std::string>{"Q"});
                                   EXPECT_TRUE(set_has(ns, INSTRUCTION_USE_QNAME));
                                   instruction_set* cs = final_instruction_set(q->next->next->type);
                                   EXPECT_TRUE(set_has(cs, INSTRUCTION_ATTRIBUTE));
                                   EXPECT_TRUE(set_has(cs, INSTRUCTION_USE_NUMBER));
                               });
    expect_quiet(run);
}

TEST_F(InstructionGatheringTest, ARecursiveTypeIsWalkedOnce) {
    directive_run run = gather("M DEFINITIONS ::= BEGIN\n"
                               "Tree ::= SEQUENCE { value INTEGER, children SEQUENCE OF Tree }\n"
                               "ENCODING-CONTROL XER\n"
                               "  ATTRIBUTE Tree.value\n"
                               "END\n",
                               [](module_record* m) {
                                   type_node* t = resolve_type(assigned_type(m, "Tree"));
                                   ASSERT_NE(t, nullptr);
                                   EXPECT_TRUE(set_has(final_instruction_set(t->payload[0].component->type),
                                                       INSTRUCTION_ATTRIBUTE));
                               });
    expect_quiet(run);
}

TEST_F(InstructionGatheringTest, BracketedAndPlainFormsGiveTheSameInstructions) {
    directive_run run = gather("M DEFINITIONS ::= BEGIN\n"
                               "T ::= INTEGER\n"
                               "V ::= INTEGER\n"
                               "W ::= INTEGER\n"
                               "U ::= SEQUENCE { s UTF8String, d DATE }\n"
                               "ENCODING-CONTROL XER\n"
                               "  GLOBAL-DEFAULTS MODIFIED-ENCODINGS\n"
                               "  NAME T AS \"x\"\n"
                               "  [NAME AS \"x\"] V, W\n"
                               "  [NOT NAME] W\n"
                               "  NAMESPACE UTF8String:ALL AS \"urn:x\" PREFIX \"x\"\n"
                               "END\n",
                               [](module_record* m) {
                                   instruction_set* t = final_instruction_set(assigned_type(m, "T"));
                                   instruction_set* v = final_instruction_set(assigned_type(m, "V"));
                                   EXPECT_EQ(items_of(t, INSTRUCTION_NAME), std::vector<std::string>{"x"});
                                   EXPECT_EQ(items_of(v, INSTRUCTION_NAME), std::vector<std::string>{"x"});
                                   EXPECT_TRUE(instructions_equal(xer_instruction_value(t, INSTRUCTION_NAME),
                                                                  xer_instruction_value(v, INSTRUCTION_NAME)));
                                   EXPECT_FALSE(set_has(final_instruction_set(assigned_type(m, "W")),
                                                        INSTRUCTION_NAME));
                                   type_node* u = resolve_type(assigned_type(m, "U"));
                                   ASSERT_NE(u, nullptr);
                                   instruction_set* s = final_instruction_set(u->payload[0].component->type);
                                   ASSERT_TRUE(set_has(s, INSTRUCTION_NAMESPACE));
                                   ASSERT_NE(s->items->qualifiers, nullptr);
                                   EXPECT_STREQ(atom_text(s->items->qualifiers->name), "ALL");
                                   EXPECT_FALSE(set_has(final_instruction_set(u->payload[0].component->next->type),
                                                        INSTRUCTION_NAMESPACE));
                               });
    expect_quiet(run);
}

TEST_F(InstructionGatheringTest, TheComponentsOfAUseQNameSequenceGetTheirOwnMarkedSets) {
    directive_run run = gather("M DEFINITIONS ::= BEGIN\n"
                               "Uri ::= UTF8String (CONSTRAINED BY {})\n"
                               "QName ::= SEQUENCE { uri Uri OPTIONAL, name UTF8String (CONSTRAINED BY {}) }\n"
                               "ENCODING-CONTROL XER\n"
                               "  GLOBAL-DEFAULTS MODIFIED-ENCODINGS\n"
                               "  USE-QNAME QName\n"
                               "END\n",
                               [](module_record* m) {
                                   instruction_set* q = final_instruction_set(assigned_type(m, "QName"));
                                   EXPECT_TRUE(set_has(q, INSTRUCTION_USE_QNAME));
                                   type_node* t = resolve_type(assigned_type(m, "QName"));
                                   ASSERT_NE(t, nullptr);
                                   instruction_set* uri = final_instruction_set(t->payload[0].component->type);
                                   ASSERT_NE(uri, nullptr);
                                   EXPECT_TRUE(uri->flags & SET_USE_QNAME_COMPONENT);
                                   instruction_set* own = final_instruction_set(assigned_type(m, "Uri"));
                                   ASSERT_NE(own, nullptr);
                                   EXPECT_NE(own, uri);
                                   EXPECT_FALSE(own->flags & SET_USE_QNAME_COMPONENT); // the type's own set stays
                               });
    expect_quiet(run);
}

TEST_F(InstructionGatheringTest, TheControlNamespaceIsTheFirstModulesOrTheAsn1Namespace) {
    const struct {
        const char* section;
        const char* uri;
        const char* prefix;
    } rows[] = {
        {"  NAME T AS \"t\"\n", "urn:oid:2.1.5.2.0.1", "asn1"},
        {"  GLOBAL-DEFAULTS CONTROL-NAMESPACE \"urn:c\" PREFIX \"c\"\n", "urn:c", "c"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.uri);
        std::string uri, prefix;
        bool first_in_registry = false;
        directive_run run = gather(std::string("M DEFINITIONS ::= BEGIN\nT ::= INTEGER\nENCODING-CONTROL XER\n") +
                                       row.section + "END\n",
                                   [&](module_record*) {
                                       namespace_spec* control = compilation_control_namespace();
                                       ASSERT_NE(control, nullptr);
                                       uri = xer_string_text(control->uri);
                                       prefix = xer_string_text(control->prefix);
                                       first_in_registry = namespace_registry() == control->registered;
                                   });
        EXPECT_TRUE(run.inspected) << run.messages;
        EXPECT_EQ(uri, row.uri);
        EXPECT_EQ(prefix, row.prefix);
        EXPECT_TRUE(first_in_registry);
    }
}

} // namespace
