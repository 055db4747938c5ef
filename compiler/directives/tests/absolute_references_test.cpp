// Resolving absolute references to the items they name, numbering user-defined
// constraints for their parameter steps, and the targets of UseThis directives.
#include <gtest/gtest.h>

#include <sstream>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/directive_bits.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/heap.h"
#include "compiler/directives/absolute_references.h"
#include "compiler/directives/tests/directive_compilation.h"

namespace {

// A path from its written form, steps separated by '.': "*" a star step, "#n" a number
// step, any other word a name step (level 2 for the first step, 3 after it).
def_path* written_path(const std::string& text) {
    def_path* path = path_new();
    std::istringstream in(text);
    std::string word;
    bool first = true;
    while (std::getline(in, word, '.')) {
        if (first) {
            path->module = intern_name(word.c_str());
            first = false;
            continue;
        }
        uint32_t level = path->first == nullptr ? PATH_LEVEL_ASSIGNMENT : PATH_LEVEL_COMPONENT;
        if (word == "*")
            path_push(path, PATH_STEP_STAR, PATH_LEVEL_ASSIGNMENT, nullptr, 0);
        else if (word[0] == '#')
            path_push(path, PATH_STEP_NUMBER, level, nullptr, std::stoi(word.substr(1)));
        else
            path_push(path, PATH_STEP_NAME, level, intern_name(word.c_str()), 0);
    }
    return path;
}

class ReferenceResolution : public DirectiveCompilation {
protected:
    // Compiles the module body through the applying-directives phase and runs the check
    // on its records.
    void with_module(const std::string& body, std::function<void(module_record*)> check,
                     std::vector<std::string> options = {}) {
        directive_run run = compile("M DEFINITIONS ::= BEGIN\n" + body + "\nEND\n", std::move(options),
                                    [&](module_list_cell* modules) { check(module_of(modules, "M")); });
        EXPECT_TRUE(run.inspected) << run.messages;
        EXPECT_EQ(run.ids, ids{}) << run.messages;
    }
};

TEST_F(ReferenceResolution, ListElementsByStar) {
    with_module("T ::= SEQUENCE OF INTEGER", [](module_record*) {
        resolved_item item{};
        EXPECT_TRUE(path_resolve(written_path("M.T.*"), &item, RESOLVE_ITEM));
        ASSERT_NE(item.type, nullptr);
        EXPECT_EQ(item.type->form, FORM_INTEGER);
        EXPECT_FALSE(path_resolvable(written_path("M.T.x"), 0));
        EXPECT_FALSE(path_resolvable(written_path("M.Nothing"), 0));
        EXPECT_FALSE(path_resolvable(written_path("Other.T"), 0));
    });
}

TEST_F(ReferenceResolution, WithoutTheItemFlagsTheAssignmentsTypeIsTheResult) {
    with_module("T ::= SEQUENCE { a BOOLEAN, b INTEGER }", [](module_record* m) {
        resolved_item item{};
        EXPECT_TRUE(path_resolve(written_path("M.T.b"), &item, 0));
        EXPECT_EQ(item.type, assigned_type(m, "T"));
        EXPECT_TRUE(path_resolve(written_path("M.T.b"), &item, RESOLVE_ITEM));
        EXPECT_EQ(item.type->form, FORM_INTEGER);
        // Components by position.
        EXPECT_TRUE(path_resolve(written_path("M.T.#1"), &item, RESOLVE_ITEM));
        EXPECT_EQ(item.type->form, FORM_BOOLEAN);
        EXPECT_FALSE(path_resolvable(written_path("M.T.#3"), RESOLVE_ITEM));
    });
}

TEST_F(ReferenceResolution, ClassFieldsAreFoundWithoutTheirAmpersand) {
    with_module("C ::= CLASS { &id INTEGER UNIQUE, &Type }", [](module_record*) {
        def_path* path = written_path("M.C.id");
        resolved_item item{};
        EXPECT_TRUE(path_resolve(path, &item, RESOLVE_ITEM));
        ASSERT_NE(item.type, nullptr);
        // The step takes the field's full name.
        EXPECT_STREQ(path->first->next->name->text, "&id");
    });
}

TEST_F(ReferenceResolution, ReferencesArePassedOnlyWhenAsked) {
    with_module("U ::= SEQUENCE { x INTEGER }\nT ::= SEQUENCE { u U }", [](module_record*) {
        EXPECT_FALSE(path_resolvable(written_path("M.T.u.x"), RESOLVE_ITEM));
        resolved_item item{};
        EXPECT_TRUE(path_resolve(written_path("M.T.u.x"), &item, RESOLVE_ITEM | RESOLVE_THROUGH_REFERENCES));
        EXPECT_EQ(item.type->form, FORM_INTEGER);
    });
}

TEST_F(ReferenceResolution, NamedNumbersAreItems) {
    with_module("E ::= ENUMERATED { red(1), green(2) }", [](module_record*) {
        resolved_item item{};
        EXPECT_TRUE(path_resolve(written_path("M.E.green"), &item, RESOLVE_ITEM));
        ASSERT_NE(item.value, nullptr);
        EXPECT_STREQ(item.value->name->text, "green");
        EXPECT_FALSE(path_resolvable(written_path("M.E.green"), RESOLVE_ANY_ITEM));
        EXPECT_FALSE(path_resolvable(written_path("M.E.blue"), RESOLVE_ITEM));
    });
}

TEST_F(ReferenceResolution, UserConstraintParametersByNumberedSteps) {
    with_module("T ::= INTEGER (CONSTRAINED BY { BOOLEAN, OCTET STRING })", [](module_record* m) {
        resolved_item item{};
        EXPECT_TRUE(path_resolve(written_path("M.T.$1:2"), &item, RESOLVE_ITEM));
        ASSERT_NE(item.type, nullptr);
        EXPECT_EQ(item.type->form, FORM_OCTET_STRING);
        EXPECT_FALSE(path_resolvable(written_path("M.T.$2:1"), RESOLVE_ITEM));
        EXPECT_FALSE(path_resolvable(written_path("M.T.$1:3"), RESOLVE_ITEM));
        EXPECT_EQ(assigned_type(m, "T")->payload[0].constraint->operand[3].number, 1);
    });
}

// The innermost user-defined constraint of a chain is 1; the numbering of a type built
// from another goes on from the number there.
TEST_F(ReferenceResolution, UserConstraintsAreNumberedFromTheInnermost) {
    with_module("A ::= INTEGER (CONSTRAINED BY {})\nB ::= A (CONSTRAINED BY {}) (CONSTRAINED BY {})",
                [](module_record* m) {
                    type_node* b = assigned_type(m, "B");
                    number_user_constraints(b);
                    ASSERT_EQ(b->form, FORM_CONSTRAINED);
                    type_node* inner = b->payload[1].type;
                    EXPECT_EQ(b->payload[0].constraint->operand[3].number, 3);
                    EXPECT_EQ(inner->payload[0].constraint->operand[3].number, 2);
                    EXPECT_EQ(assigned_type(m, "A")->payload[0].constraint->operand[3].number, 1);
                });
}

TEST_F(ReferenceResolution, ComponentsOfEntriesAreSearchedAndTheirPositionNoted) {
    with_module("A ::= SEQUENCE { x INTEGER, y BOOLEAN }\nT ::= SEQUENCE { a INTEGER, COMPONENTS OF A }",
                [](module_record*) {
                    def_path* path = written_path("M.T.y");
                    resolved_item item{};
                    EXPECT_TRUE(path_resolve(path, &item, RESOLVE_ITEM));
                    ASSERT_NE(item.type, nullptr);
                    EXPECT_EQ(item.type->form, FORM_BOOLEAN);
                    // A number step with the entry's position went in front of the step.
                    EXPECT_EQ(path_to_text(path, 0), std::string("M.T.2.y"));
                    // Named by the entry's position, the entry is entered directly.
                    EXPECT_TRUE(path_resolve(written_path("M.T.#2.x"), &item, RESOLVE_ITEM));
                    EXPECT_EQ(item.type->form, FORM_INTEGER);
                });
}

TEST_F(ReferenceResolution, ContentsConstraintsByStarAndEncoded) {
    with_module("T ::= OCTET STRING (CONTAINING BOOLEAN)", [](module_record*) {
        resolved_item item{};
        EXPECT_TRUE(path_resolve(written_path("M.T.*"), &item, RESOLVE_ITEM));
        ASSERT_NE(item.type, nullptr);
        EXPECT_TRUE(path_resolve(written_path("M.T.encoded"), &item, RESOLVE_ITEM));
        ASSERT_NE(item.type, nullptr);
        EXPECT_EQ(item.type->form, FORM_REFERENCE);
    });
}

TEST_F(ReferenceResolution, ValuesAndParameterizedAssignments) {
    with_module("v INTEGER ::= 5\nP {X} ::= SEQUENCE { x X }", [](module_record*) {
        resolved_item item{};
        EXPECT_TRUE(path_resolve(written_path("M.v"), &item, RESOLVE_ITEM));
        EXPECT_NE(item.value, nullptr);
        EXPECT_TRUE(path_resolvable(written_path("M.P"), 0));
        EXPECT_FALSE(path_resolvable(written_path("M.P.x"), 0));
        EXPECT_TRUE(path_resolve(written_path("M.P.x"), &item, RESOLVE_ANY_ITEM));
        EXPECT_EQ(item.type->form, FORM_DUMMY_REFERENCE);
    });
}

TEST_F(ReferenceResolution, TypeFieldsOfObjects) {
    with_module("C ::= CLASS { &id INTEGER UNIQUE, &Type }\nobj C ::= { &id 1, &Type BOOLEAN }", [](module_record*) {
        resolved_item item{};
        EXPECT_TRUE(path_resolve(written_path("M.obj.Type"), &item, RESOLVE_ITEM));
        ASSERT_NE(item.type, nullptr);
        EXPECT_EQ(item.type->form, FORM_BOOLEAN);
        EXPECT_FALSE(path_resolvable(written_path("M.obj.id"), RESOLVE_ITEM));
    });
}

TEST_F(ReferenceResolution, UseThisTargetsAndFollowingThem) {
    with_module("A ::= SEQUENCE { x INTEGER, y BOOLEAN }\nB ::= SEQUENCE { x INTEGER, y BOOLEAN }\n"
                "C ::= SEQUENCE { z BOOLEAN }\n--<VYR.UseThis M.B M.A>--\n--<VYR.UseThis M.C M.A.y>--",
                [](module_record* m) {
                    type_node** target = nullptr;
                    type_node* b = assigned_type(m, "B");
                    resolve_use_this_target(m->assignments, b, &target);
                    ASSERT_NE(target, nullptr);
                    EXPECT_EQ(*target, assigned_type(m, "A"));
                    EXPECT_EQ(follow_use_this(b), assigned_type(m, "A"));
                    resolved_item item{};
                    EXPECT_TRUE(path_resolve(written_path("M.B"), &item, RESOLVE_FOLLOW_USE_THIS));
                    EXPECT_EQ(item.type, assigned_type(m, "A"));

                    type_node* c = assigned_type(m, "C");
                    resolve_use_this_target(m->assignments, c, &target);
                    ASSERT_NE(target, nullptr);
                    EXPECT_EQ((*target)->form, FORM_BOOLEAN);
                    // A type without UseThis is its own.
                    type_node* a = assigned_type(m, "A");
                    resolve_use_this_target(m->assignments, a, &target);
                    EXPECT_EQ(target, nullptr);
                    EXPECT_EQ(follow_use_this(a), a);
                },
                {"-zemulatecompiler"});
}

// UseThis naming a parameterized type applies only to an instance of it.
TEST_F(ReferenceResolution, UseThisOfAParameterizedTypeNeedsAnInstance) {
    directive_run run = compile("M DEFINITIONS ::= BEGIN\nP {X} ::= SEQUENCE { x X }\nT ::= SEQUENCE { y INTEGER }\n"
                                "--<VYR.UseThis M.T M.P>--\nEND\n",
                                {"-zemulatecompiler"}, [](module_list_cell* modules) {
                                    module_record* m = module_of(modules, "M");
                                    type_node** target = nullptr;
                                    resolve_use_this_target(m->assignments, assigned_type(m, "T"), &target);
                                    EXPECT_EQ(target, nullptr);
                                });
    EXPECT_TRUE(run.inspected);
    EXPECT_EQ(run.ids, ids{"C0592W"});
    EXPECT_NE(run.messages.find("The VYR.UseThis directive was not applied to the type with the absolute reference "
                                "'M.T' because this type is not an instance of the parameterized type 'P'"),
              std::string::npos)
        << run.messages;
}

TEST_F(ReferenceResolution, ValueSetMembersInOrder) {
    with_module("S INTEGER ::= { 1 | 2, ..., 3 }", [](module_record* m) {
        type_node* set = assigned_type(m, "S");
        ASSERT_EQ(set->form, FORM_VALUE_SET);
        int32_t counter = 0;
        value_node* third = value_set_member(set->payload[0].constraint, 3, &counter);
        ASSERT_NE(third, nullptr);
        counter = 0;
        EXPECT_EQ(value_set_member(set->payload[0].constraint, 4, &counter), nullptr);
        EXPECT_EQ(counter, 3);
    });
}

} // namespace
