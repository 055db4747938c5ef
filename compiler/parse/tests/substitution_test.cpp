// Tests of the parameter substitution phase on whole modules: each module text is
// compiled through pass 1, the imports check and the substitution, and the instances are
// compared, as parse-tree dumps, with trees written by hand from the ASN.1.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/basic/heap.h"
#include "compiler/ast/name_table.h"
#include "compiler/basic/num_value.h"
#include "compiler/ast/string_pieces.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/ast/module_record.h"
#include "compiler/parse/parameter_substitution.h"
#include "compiler/parse/parameterized_assignments.h"
#include "compiler/parse/parse_tree_dump.h"
#include "compiler/parse/tests/captured_compilation.h"
#include "compiler/testing/temp_directory.h"

namespace {

// What the inspection of a compiled text gathers, by assignment name.
struct inspection {
    std::map<std::string, std::string> trees;   // type assignments: the tree of the defined type
    std::map<std::string, std::string> values;  // value assignments: the assigned value as text
    std::map<std::string, bool> shared;         // parameterized type assignments: their uses agree
    std::map<std::string, bool> published;      // ... and their instance was published
    std::map<std::string, std::string> details; // type assignments: class fields, value-set members
};
inspection* gathering = nullptr;

std::string name_of(const module_assignment* a) {
    return a->name != nullptr ? a->name->text : "";
}

// A value as text: numbers, and lists of values in braces; references by their payload.
std::string value_text_of(const value_node* value, int depth = 0) {
    if (value == nullptr) return "(none)";
    if (depth > 32) return "...";
    if (value->name != nullptr && value->payload[0].value != nullptr)
        return value_text_of(value->payload[0].value, depth + 1);
    if (value->name != nullptr) return value->name->text;
    type_node* type = value->type;
    while (type != nullptr && type->form == FORM_REFERENCE && type->payload[1].type != nullptr)
        type = type->payload[1].type;
    while (type != nullptr && type->form == FORM_CONSTRAINED && type->payload[1].type != nullptr)
        type = type->payload[1].type;
    if (type != nullptr && (type->form == FORM_SEQUENCE_OF || type->form == FORM_SET_OF)) {
        std::string text = "{";
        for (list_cell* cell = value->payload[0].elements; cell != nullptr; cell = cell->next)
            text += (text.size() > 1 ? ", " : "") +
                    value_text_of(static_cast<value_node*>(cell->item), depth + 1);
        return text + "}";
    }
    if (type != nullptr && type->form == FORM_STRING && value->payload[0].string != nullptr) {
        const string_value* text = value->payload[0].string;
        auto pieces = [](const string_pieces* first) {
            int allocated = 0;
            char* joined = join_string_pieces(first, &allocated);
            std::string quoted = "\"" + std::string(joined != nullptr ? joined : "") + "\"";
            if (allocated) freemem(joined);
            return quoted;
        };
        if (text->kind == STRING_VALUE_PIECES) return pieces(text->first.pieces);
        if (text->kind != STRING_VALUE_LIST) return "string";
        std::string list = "{";
        for (const string_list_cell* cell = text->first.items; cell != nullptr; cell = cell->next) {
            list += list.size() > 1 ? ", " : "";
            list += cell->kind == STRING_ITEM_TEXT
                        ? pieces(static_cast<const string_pieces*>(cell->item))
                        : value_text_of(static_cast<const value_node*>(cell->item), depth + 1);
        }
        return list + "}";
    }
    if (type != nullptr && type->form == FORM_CLASS) {
        std::string text = "{";
        for (named_value* setting = value->payload[0].components; setting != nullptr;
             setting = setting->next) {
            text += text.size() > 1 ? ", " : "";
            text += setting->component != nullptr && setting->component->name != nullptr
                        ? setting->component->name->text
                        : "?";
            text += " " + value_text_of(setting->value, depth + 1);
        }
        return text + "}";
    }
    if (type != nullptr && (type->form == FORM_INTEGER || type->form == FORM_ENUMERATED) &&
        value->payload[0].number != nullptr) {
        char digits[32];
        std::snprintf(digits, sizeof digits, "%lld",
                      static_cast<long long>(num_to_int64(value->payload[0].number, 0, 0)));
        return digits;
    }
    return "value";
}

// What the dump does not show of a type (through an instance): the fields of a class,
// one a line with its DEFAULT, or the members of a value set that is a union.
std::string details_of(const type_node* type) {
    if (type != nullptr && type->form == FORM_PARAMETERIZED) type = type->payload[0].type;
    if (type == nullptr) return "";
    std::string text;
    if (type->form == FORM_CLASS) {
        for (const component_record* field = type->payload[0].component; field != nullptr;
             field = field->next) {
            std::string tree = type_tree_text(field->type);
            text += std::string(field->name != nullptr ? field->name->text : "?") + ": " + tree;
            const value_node* given = field->default_value;
            if (given == nullptr) continue;
            type_node* kind = resolve_type(given->type);
            if (kind != nullptr && kind->form == FORM_TYPE_FIELD) {
                // A value set or a type as the DEFAULT: its tree, indented below.
                std::string lines = type_tree_text(given->payload[0].type, 4);
                text += "  DEFAULT\n" + lines;
            } else {
                text += "  DEFAULT " + value_text_of(given) + "\n";
            }
        }
    } else if (type->form == FORM_VALUE_SET && type->payload[0].constraint != nullptr &&
               type->payload[0].constraint->kind == CONSTRAINT_UNION) {
        for (const constraint_node* e = type->payload[0].constraint->operand[0].element; e != nullptr;
             e = e->next)
            text += value_text_of(e->operand[0].value) + "\n";
    }
    return text;
}

// The inspection hook: dumps every assignment of every module.
void gather(module_list_cell* modules) {
    for (module_list_cell* cell = modules; cell != nullptr; cell = cell->next) {
        if (cell->module == nullptr) continue;
        for (module_assignment* a = cell->module->assignments; a != nullptr; a = a->next) {
            name_binding* binding = a->binding;
            if (binding == nullptr) continue;
            if (binding->kind == BIND_TYPEREFERENCE) {
                auto* reference = static_cast<type_node*>(binding->definition);
                gathering->trees[name_of(a)] = type_tree_text(reference->payload[1].type);
                gathering->details[name_of(a)] = details_of(reference->payload[1].type);
            } else if (binding->kind == BIND_VALUEREFERENCE) {
                auto* node = static_cast<value_node*>(binding->definition);
                gathering->values[name_of(a)] =
                    value_text_of(node != nullptr ? node->payload[0].value : nullptr);
            } else if (binding->kind == BIND_PARAMETERIZED_TYPEREFERENCE) {
                auto* record = static_cast<parameterized_assignment*>(binding->definition);
                gathering->shared[name_of(a)] = instances_share_parameters(record, false);
            }
        }
    }
    // The working-set step publishes what the uses agree on; it finds them marked.
    for (module_list_cell* cell = modules; cell != nullptr; cell = cell->next) {
        if (cell->module == nullptr) continue;
        for (module_assignment* a = cell->module->assignments; a != nullptr; a = a->next) {
            if (a->binding == nullptr || a->binding->kind != BIND_PARAMETERIZED_TYPEREFERENCE) continue;
            auto* record = static_cast<parameterized_assignment*>(a->binding->definition);
            if (record->instances != nullptr)
                for (instance_use* use = record->instances->uses; use != nullptr; use = use->next)
                    (*use->slot)->visit = 1;
            gathering->published[name_of(a)] = publish_shared_instance(a);
        }
    }
    // After publishing, the trees of the type assignments show the shared reference.
    for (module_list_cell* cell = modules; cell != nullptr; cell = cell->next)
        for (module_assignment* a = cell->module != nullptr ? cell->module->assignments : nullptr;
             a != nullptr; a = a->next)
            if (a->binding != nullptr && a->binding->kind == BIND_TYPEREFERENCE)
                gathering->trees["after publishing " + name_of(a)] =
                    type_tree_text(static_cast<type_node*>(a->binding->definition)->payload[1].type);
}

class SubstitutionTest : public ::testing::Test {
protected:
    // Compiles the module text through the substitution; the messages.
    std::string compile(const std::string& text) {
        temp_directory directory;
        std::string path = directory.path() + "/m.asn";
        std::ofstream(path, std::ios::binary) << text;
        result = inspection{};
        gathering = &result;
        captured_run run =
            run_with_stderr_captured({"-messageFormat", "emacs", "-norelaxedMode", path}, true, gather);
        gathering = nullptr;
        return run.result.messages + run.error_text;
    }

    std::string tree(const std::string& name) {
        auto found = result.trees.find(name);
        return found != result.trees.end() ? found->second : "(no such type assignment)\n";
    }

    inspection result;
};

TEST_F(SubstitutionTest, InstancesBindEachDummyToItsActualParameter) {
    std::string messages = compile("M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                                   "Pair {A, B} ::= SEQUENCE { first A, second B OPTIONAL }\n"
                                   "P ::= Pair {BOOLEAN, INTEGER}\n"
                                   "Outer {X} ::= CHOICE { a X, b Pair {X, NULL} }\n"
                                   "O ::= Outer {OCTET STRING}\n"
                                   "END\n");
    EXPECT_EQ(messages.find("E:"), std::string::npos) << messages;
    EXPECT_EQ(tree("P"), "Pair {BOOLEAN, INTEGER}\n"
                         "  instance SEQUENCE automatic\n"
                         "    first: dummy A = BOOLEAN\n"
                         "    second: dummy B = INTEGER OPTIONAL\n");
    EXPECT_EQ(tree("O"), "Outer {OCTET STRING}\n"
                         "  instance CHOICE automatic\n"
                         "    a: dummy X = OCTET STRING\n"
                         "    b: Pair {dummy X = OCTET STRING, NULL}\n"
                         "      instance SEQUENCE automatic\n"
                         "        first: dummy A = dummy X = OCTET STRING\n"
                         "        second: dummy B = NULL OPTIONAL\n");
}

TEST_F(SubstitutionTest, ValueParametersReachConstraintsAndTypes) {
    std::string messages = compile("M DEFINITIONS ::= BEGIN\n"
                                   "Bounded {INTEGER : low, INTEGER : high} ::= INTEGER (low..high)\n"
                                   "B ::= Bounded {3, 9}\n"
                                   "Sized {INTEGER : n, T} ::= SEQUENCE (SIZE (0..n)) OF T\n"
                                   "limit INTEGER ::= 4\n"
                                   "S ::= Sized {limit, BOOLEAN}\n"
                                   "END\n");
    EXPECT_EQ(messages.find("E:"), std::string::npos) << messages;
    EXPECT_EQ(tree("B"), "Bounded {3, 9}\n"
                         "  instance INTEGER\n"
                         "    constraint\n"
                         "      range 3..9\n");
    EXPECT_EQ(tree("S"), "Sized {limit, BOOLEAN}\n"
                         "  instance SEQUENCE OF\n"
                         "    element: dummy T = BOOLEAN\n"
                         "    constraint\n"
                         "      SIZE\n"
                         "        range 0..limit\n");
}

TEST_F(SubstitutionTest, AParameterWhoseGovernorIsAnotherDummyIsReadOnceThatOneIsKnown) {
    std::string messages = compile("M DEFINITIONS ::= BEGIN\n"
                                   "Wrapper {T, T : v} ::= SEQUENCE { a T DEFAULT v }\n"
                                   "W ::= Wrapper {INTEGER, 5}\n"
                                   "END\n");
    EXPECT_EQ(messages.find("E:"), std::string::npos) << messages;
    EXPECT_EQ(tree("W"), "Wrapper {INTEGER, 5}\n"
                         "  instance SEQUENCE\n"
                         "    a: dummy T = INTEGER DEFAULT 5\n");
}

// Such a parameter written inside another parameterized definition, with that
// definition's dummy (n, Set), is read inside the outer instance: the dummy it names is
// the outer instance's parameter.
TEST_F(SubstitutionTest, AParameterReadInsideAnInstanceTakesThatInstancesParameters) {
    std::string messages = compile("M DEFINITIONS ::= BEGIN\n"
                                   "Wrapper {T, T : v} ::= SEQUENCE { a T DEFAULT v }\n"
                                   "Outer {INTEGER : n} ::= SEQUENCE { w Wrapper {INTEGER, n} }\n"
                                   "O ::= Outer {7}\n"
                                   "C ::= CLASS { &id INTEGER UNIQUE }\n"
                                   "Keyed {K, K : Set} ::= SEQUENCE { id K.&id ({Set}) }\n"
                                   "Info {C : Set} ::= SEQUENCE { key Keyed {C, {Set}} }\n"
                                   "Objects C ::= { { &id 1 } }\n"
                                   "I ::= Info {{Objects}}\n"
                                   "END\n");
    EXPECT_EQ(messages.find("E:"), std::string::npos) << messages;
    EXPECT_EQ(tree("O"), "Outer {7}\n"
                         "  instance SEQUENCE\n"
                         "    w: Wrapper {INTEGER, 7}\n"
                         "      instance SEQUENCE\n"
                         "        a: dummy T = INTEGER DEFAULT 7\n");
    EXPECT_EQ(tree("I"), "Info {value set of C}\n"
                         "  instance SEQUENCE\n"
                         "    key: Keyed {C, value set of dummy K = C}\n"
                         "      instance SEQUENCE\n"
                         "        id: dummy K = C.&id\n"
                         "          constraint\n"
                         "            table\n"
                         "              includes dummy Set = value set of dummy K = C\n"
                         "                set\n"
                         "                  includes dummy Set = value set of C\n"
                         "                    set\n"
                         "                      includes Objects\n");
}

TEST_F(SubstitutionTest, AReferenceBeforeTheDefinitionIsInstantiatedAsWell) {
    std::string messages = compile("M DEFINITIONS ::= BEGIN\n"
                                   "Early ::= Later {BOOLEAN}\n"
                                   "Later {Y} ::= SET OF Y\n"
                                   "END\n");
    EXPECT_EQ(messages.find("E:"), std::string::npos) << messages;
    EXPECT_EQ(tree("Early"), "Later {BOOLEAN}\n"
                             "  instance SET OF\n"
                             "    element: dummy Y = BOOLEAN\n");
}

TEST_F(SubstitutionTest, ARecursiveTypeGetsItsOwnTypeReference) {
    std::string messages = compile("M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                                   "List {T} ::= SEQUENCE { head T, tail List {T} OPTIONAL }\n"
                                   "Numbers ::= List {INTEGER}\n"
                                   "END\n");
    EXPECT_NE(messages.find("M:3:"), std::string::npos) << messages;
    EXPECT_NE(messages.find("C0436I: TypeReference 'List-Numbers' created because of recursive "
                            "ParameterizedAssignment."),
              std::string::npos)
        << messages;
    EXPECT_EQ(tree("Numbers"), "List-Numbers\n");
    EXPECT_EQ(tree("List-Numbers"), "SEQUENCE automatic\n"
                                    "  head: dummy T = INTEGER\n"
                                    "  tail: List-Numbers OPTIONAL\n");
}

TEST_F(SubstitutionTest, ATypeReferenceNameThatIsTakenGetsANumber) {
    std::string messages = compile("M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                                   "List-Numbers ::= BOOLEAN\n"
                                   "List {T} ::= SEQUENCE { head T, tail List {T} OPTIONAL }\n"
                                   "Numbers ::= List {INTEGER}\n"
                                   "END\n");
    EXPECT_NE(messages.find("C0436I: TypeReference 'List-Numbers-001' created"), std::string::npos)
        << messages;
    EXPECT_EQ(tree("Numbers"), "List-Numbers-001\n");
}

TEST_F(SubstitutionTest, ParameterizedValuesAreInstantiated) {
    std::string messages = compile("M DEFINITIONS ::= BEGIN\n"
                                   "pair {INTEGER : n} SEQUENCE OF INTEGER ::= {n, 2}\n"
                                   "seven SEQUENCE OF INTEGER ::= pair {7}\n"
                                   "same {INTEGER : n} INTEGER ::= n\n"
                                   "eight INTEGER ::= same {8}\n"
                                   "END\n");
    EXPECT_EQ(messages.find("E:"), std::string::npos) << messages;
    EXPECT_NE(messages.find("A0437W"), std::string::npos) << "the right side of 'same' is only its dummy";
    EXPECT_EQ(result.values["seven"], "{7, 2}");
    EXPECT_EQ(result.values["eight"], "8");
}

TEST_F(SubstitutionTest, ValueSetsObjectSetsObjectsAndClassesAreInstantiated) {
    std::string messages = compile(
        "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
        "MY-CLASS ::= CLASS { &id INTEGER UNIQUE, &Type OPTIONAL } WITH SYNTAX { ID &id [TYPE &Type] }\n"
        "obj1 MY-CLASS ::= { ID 1 TYPE BOOLEAN }\n"
        "obj2 MY-CLASS ::= { ID 2 }\n"
        "Objects {MY-CLASS : extra} MY-CLASS ::= { obj1 | extra }\n"
        "All MY-CLASS ::= { Objects {obj2} }\n"
        "object {INTEGER : n} MY-CLASS ::= { ID n }\n"
        "o3 MY-CLASS ::= object {3}\n"
        "Small {INTEGER : n} INTEGER ::= { 1 | n }\n"
        "S ::= Small {5}\n"
        "Restricted {INTEGER : Allowed} ::= SEQUENCE { a INTEGER (Allowed) }\n"
        "R ::= Restricted { {1 | 2} }\n"
        "CLS {T} ::= CLASS { &id INTEGER UNIQUE, &value T }\n"
        "C ::= CLS {BOOLEAN}\n"
        "END\n");
    EXPECT_EQ(messages.find("E:"), std::string::npos) << messages;
    EXPECT_EQ(tree("All"), "value set of MY-CLASS\n"
                           "  set\n"
                           "    includes Objects {obj2}\n"
                           "      instance value set of MY-CLASS\n"
                           "        set\n"
                           "          union\n"
                           "            value obj1\n"
                           "            value obj2\n");
    EXPECT_EQ(result.values["o3"], "{&id 3}");
    EXPECT_EQ(tree("S"), "Small {5}\n"
                         "  instance value set of INTEGER\n"
                         "    set\n"
                         "      union\n"
                         "        value 1\n"
                         "        value 5\n");
    EXPECT_EQ(tree("R"), "Restricted {value set of INTEGER}\n"
                         "  instance SEQUENCE automatic\n"
                         "    a: INTEGER\n"
                         "      constraint\n"
                         "        includes dummy Allowed = value set of INTEGER\n"
                         "          set\n"
                         "            union\n"
                         "              value 1\n"
                         "              value 2\n");
    EXPECT_EQ(result.details["C"], "&id: INTEGER\n"
                                   "&value: dummy T = BOOLEAN\n");
}

TEST_F(SubstitutionTest, TheExamplesOfTheParameterizationStandardAreInstantiated) {
    std::string messages = compile(
        "X DEFINITIONS ::= BEGIN\n"
        "PARAMETERIZED-OBJECT-CLASS { TypeParam, INTEGER : valueParam, INTEGER : ValueSetParam } ::= CLASS "
        "{\n"
        "    &valueField1    TypeParam,\n"
        "    &valueField2    INTEGER       DEFAULT valueParam,\n"
        "    &valueField3    INTEGER       (ValueSetParam),\n"
        "    &ValueSetField  INTEGER       DEFAULT { ValueSetParam } }\n"
        "MY-OBJECT-CLASS ::= PARAMETERIZED-OBJECT-CLASS { BIT STRING, 123, { 4 | 5 | 6 } }\n"
        "genericBirthdayGreeting { IA5String : name } IA5String ::= { \"Happy birthday, \", name, \"!!\" }\n"
        "greeting1 IA5String ::= genericBirthdayGreeting { \"John\" }\n"
        "QuestList1 {IA5String : extraQuest} IA5String ::= { \"Jack\" | \"John\" | extraQuest }\n"
        "Q1 ::= QuestList1 {\"Jill\"}\n"
        "END\n");
    EXPECT_EQ(messages.find("E:"), std::string::npos) << messages;
    EXPECT_EQ(result.values["greeting1"], "{\"Happy birthday, \", \"John\", \"!!\"}");
    EXPECT_EQ(result.details["Q1"], "\"Jack\"\n"
                                    "\"John\"\n"
                                    "\"Jill\"\n");
    EXPECT_EQ(result.details["MY-OBJECT-CLASS"],
              "&valueField1: dummy TypeParam = BIT STRING\n"
              "&valueField2: INTEGER\n"
              "  DEFAULT 123\n"
              "&valueField3: INTEGER\n"
              "  constraint\n"
              "    includes dummy ValueSetParam = value set of INTEGER\n"
              "      set\n"
              "        union\n"
              "          value 4\n"
              "          value 5\n"
              "          value 6\n"
              "&ValueSetField: INTEGER\n"
              "  DEFAULT\n"
              "    value set of INTEGER\n"
              "      set\n"
              "        includes dummy ValueSetParam = value set of INTEGER\n"
              "          set\n"
              "            union\n"
              "              value 4\n"
              "              value 5\n"
              "              value 6\n");
}

TEST_F(SubstitutionTest, UsesThatAgreeShareOnePublishedInstance) {
    std::string messages = compile("M DEFINITIONS ::= BEGIN\n"
                                   "T {X} ::= SEQUENCE { a X }\n"
                                   "A ::= T {INTEGER}\n"
                                   "B ::= SET OF T {INTEGER}\n"
                                   "U {X} ::= SEQUENCE { a X }\n"
                                   "C ::= U {INTEGER}\n"
                                   "D ::= U {BOOLEAN}\n"
                                   "END\n");
    EXPECT_EQ(messages.find("E:"), std::string::npos) << messages;
    EXPECT_TRUE(result.shared["T"]);
    EXPECT_FALSE(result.shared["U"]);
    EXPECT_TRUE(result.published["T"]);
    EXPECT_FALSE(result.published["U"]);
    EXPECT_EQ(tree("after publishing A"), "T\n");
    EXPECT_EQ(tree("after publishing B"), "SET OF\n"
                                          "  element: T\n");
    EXPECT_EQ(tree("after publishing C"), "U {INTEGER}\n"
                                          "  instance SEQUENCE\n"
                                          "    a: dummy X = INTEGER\n");
    EXPECT_EQ(tree("after publishing D"), "U {BOOLEAN}\n"
                                          "  instance SEQUENCE\n"
                                          "    a: dummy X = BOOLEAN\n");
    EXPECT_EQ(tree("after publishing T"), "SEQUENCE\n"
                                          "  a: dummy X = INTEGER\n")
        << "the published assignment holds the first use's instance";
}

} // namespace
