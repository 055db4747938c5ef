// The type-target resolution pass: the targets it gives the nodes of parsed modules
// (without touching what check_type reads as done), the circular references and missing
// alternatives it reports, the bound on nesting, the inner-subtype constraints it applies
// once check_type has left them waiting, the temporary scope and the pass state's reset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/type_info.h"
#include "compiler/basic/recovery.h"
#include "compiler/check/constraint_state.h"
#include "compiler/check/tests/type_targets_fixture.h"

namespace {

using targets_testing::assignments;
using targets_testing::module;
using targets_testing::resolve_module_text;
using targets_testing::resolved_module;

// --- Targets of parsed modules -----------------------------------------------------------

TEST(TypeTargets, EveryPartOfATypeGetsTheBuiltinNodeItDenotes) {
    bool looked = false;
    resolved_module result = resolve_module_text(
        module("B ::= BOOLEAN\n"
               "T ::= SEQUENCE { a [0] INTEGER, b B, c SEQUENCE OF B (SIZE (1..4)), d CHOICE { e B } }"),
        {}, [&](assignments& all) {
            looked = true;
            type_node* t = all.right("T");
            type_node* boolean = all.right("B");
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->target, t);
            component_record* a = t->payload[0].component;
            component_record* b = a->next;
            component_record* c = b->next;
            component_record* d = c->next;
            ASSERT_NE(a->type->target, nullptr);
            EXPECT_EQ(a->type->target->form, FORM_INTEGER);
            EXPECT_EQ(b->type->target, boolean);
            // SEQUENCE OF (SIZE ...) is a constrained type over the list.
            ASSERT_NE(c->type->target, nullptr);
            EXPECT_EQ(c->type->target->form, FORM_SEQUENCE_OF);
            EXPECT_EQ(c->type->target->payload[0].type->target, boolean);
            ASSERT_NE(d->type->target, nullptr);
            EXPECT_EQ(d->type->target->payload[0].component->type->target, boolean);
            // Nothing that check_type reads as done is set: no resolved type, no record,
            // and every visit byte is idle again.
            EXPECT_EQ(t->resolved, nullptr);
            EXPECT_EQ(t->info, nullptr);
            EXPECT_EQ(a->type->resolved, nullptr);
            EXPECT_EQ(t->visit, 0);
            EXPECT_EQ(a->type->visit, 0);
            EXPECT_EQ(t->flags2 & TYPE_FLAG2_TARGET_WALK, 0u);
            EXPECT_EQ(type_stack_top(), nullptr);
            EXPECT_EQ(type_target_counts.unresolved, 0);
            EXPECT_GE(type_target_counts.resolved, 5);
        });
    EXPECT_TRUE(looked);
    EXPECT_TRUE(result.ids.empty()) << result.messages;
}

TEST(TypeTargets, SelectionsAndFieldTypesTakeTheirTargets) {
    resolve_module_text(module("C ::= CHOICE { a INTEGER, b BOOLEAN }\n"
                               "S ::= b < C\n"
                               "CL ::= CLASS { &id INTEGER, &Type }\n"
                               "F ::= CL.&id\n"
                               "O ::= CL.&Type"),
                        {}, [](assignments& all) {
                            ASSERT_NE(all.right("S")->target, nullptr);
                            EXPECT_EQ(all.right("S")->target->form, FORM_BOOLEAN);
                            ASSERT_NE(all.right("F")->target, nullptr);
                            EXPECT_EQ(all.right("F")->target->form, FORM_INTEGER);
                            ASSERT_NE(all.right("O")->target, nullptr);
                            EXPECT_EQ(all.right("O")->target->form, FORM_OPEN_TYPE);
                        });
}

TEST(TypeTargets, LongChainsOfAliasesAndTagsEndAtTheirBuiltinType) {
    // Assignments that each name the next one: the chains are followed without recursion,
    // and each link takes the target on the way.
    std::string body;
    const int length = 3000;
    for (int i = 0; i < length; ++i)
        body += "A" + std::to_string(i) + " ::= A" + std::to_string(i + 1) + "\n";
    body += "A" + std::to_string(length) + " ::= INTEGER\n";
    for (int i = 0; i < length; ++i)
        body += "T" + std::to_string(i) + " ::= [" + std::to_string(i % 30) + "] T" + std::to_string(i + 1) + "\n";
    body += "T" + std::to_string(length) + " ::= BOOLEAN";
    resolved_module result = resolve_module_text(module(body), {}, [](assignments& all) {
        for (int i = 0; i <= length; i += 250) {
            type_node* a = all.right("A" + std::to_string(i));
            ASSERT_NE(a->target, nullptr) << i;
            EXPECT_EQ(a->target->form, FORM_INTEGER) << i;
            type_node* t = all.right("T" + std::to_string(i));
            ASSERT_NE(t->target, nullptr) << i;
            EXPECT_EQ(t->target->form, FORM_BOOLEAN) << i;
        }
    });
    EXPECT_TRUE(result.ids.empty()) << result.messages.substr(0, 2000);
}

TEST(TypeTargets, RecursionThroughAConstructorIsNoCircle) {
    resolved_module result = resolve_module_text(
        module("L ::= SEQUENCE OF L\nR ::= SEQUENCE { next R OPTIONAL, v INTEGER }\nC ::= CHOICE { a C, b NULL }\n"
               "U ::= [0] SEQUENCE { x V OPTIONAL }\nV ::= U\n"
               "W ::= [1] SET (SIZE (1..3)) OF X\nX ::= [2] W"),
        {},
        [](assignments& all) {
            ASSERT_NE(all.right("L"), nullptr);
            ASSERT_NE(all.right("X"), nullptr);
            EXPECT_EQ(all.right("L")->target, all.right("L"));
            type_node* r = all.right("R");
            EXPECT_EQ(r->payload[0].component->type->target, r);
            // A chain that passes the tag the walk is inside reaches the SEQUENCE below it.
            type_node* u = all.right("U");
            ASSERT_NE(u->target, nullptr);
            EXPECT_EQ(u->target->form, FORM_SEQUENCE);
            EXPECT_EQ(all.right("V")->target, u->target);
            EXPECT_EQ(all.right("X")->target, all.right("W")->target);
        });
    EXPECT_TRUE(result.ids.empty()) << result.messages;
}

TEST(TypeTargets, MembersTheTypeCheckHasResolvedGetTheirRepresentationDefaults) {
    resolve_module_text(module("T ::= SEQUENCE { a INTEGER, b BOOLEAN }\nL ::= SET OF IA5String"), {},
                        [](assignments& all) {
                            type_node* t = all.right("T");
                            type_node* a = t->payload[0].component->type;
                            a->resolved = a;
                            a->info = type_info_new(0, 0);
                            type_node* element = all.right("L")->payload[0].type;
                            element->resolved = element;
                            element->info = type_info_new(0, 0);
                            resolve_type_targets(t, "T");
                            resolve_type_targets(all.right("L"), "L");
                            // b is not resolved by the type check yet: it gets them there.
                            EXPECT_EQ(type_check_testing::calls.representation_defaults,
                                      (std::vector<std::string>{"a", "L"}));
                            // A second pass finds the members resolved already.
                            resolve_type_targets(t, "T");
                            EXPECT_EQ(type_check_testing::calls.representation_defaults.size(), 2u);
                        },
                        false);
}

TEST(TypeTargets, AReferenceToNothingIsLeftForTheTypeCheck) {
    resolved_module result =
        resolve_module_text(module("T ::= SEQUENCE { a Missing, b INTEGER }"), {}, [](assignments& all) {
            type_node* t = all.right("T");
            EXPECT_EQ(t->payload[0].component->type->target, nullptr);
            EXPECT_EQ(type_target_counts.unresolved, 1);
        });
    for (const std::string& id : result.ids)
        EXPECT_NE(id, "A0070S") << result.messages;
}

struct circle_case {
    const char* title;
    std::string body;
    const char* named; // the reference the message names
    int line;          // within the module text (its first line is the header)
};

class CircularReferences : public ::testing::TestWithParam<circle_case> {};

TEST_P(CircularReferences, EndTheCompilationWithA0070S) {
    resolved_module result = resolve_module_text(module(GetParam().body));
    ASSERT_EQ(result.ids, std::vector<std::string>{"A0070S"}) << result.messages;
    EXPECT_NE(result.messages.find(std::string("Circular reference not allowed ") + GetParam().named + "."),
              std::string::npos)
        << result.messages;
    EXPECT_EQ(result.lines_of("A0070S"), std::vector<int>{GetParam().line}) << result.messages;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CircularReferences,
    ::testing::Values(circle_case{"TwoReferences", "A ::= B\nB ::= A", "B", 2},
                      circle_case{"ThroughTags", "A ::= [0] B\nB ::= [1] IMPLICIT A", "B", 2},
                      circle_case{"ThroughAConstraint", "A ::= B (SIZE (1))\nB ::= A", "B", 2},
                      circle_case{"ItselfInAComponent", "T ::= SEQUENCE { x A }\nA ::= A", "A", 2},
                      circle_case{"ThreeLong", "I ::= INTEGER\nA ::= B\nB ::= C\nC ::= A", "B", 3}),
    [](const ::testing::TestParamInfo<circle_case>& info) { return std::string(info.param.title); });

TEST(TypeTargets, SelectionOfAMissingAlternativeEndsTheCompilation) {
    resolved_module result = resolve_module_text(module("C ::= CHOICE { a INTEGER }\nS ::= b < C"));
    ASSERT_EQ(result.ids, std::vector<std::string>{"A0126S"}) << result.messages;
    EXPECT_NE(result.messages.find("The SelectionType 'S' is incorrectly defined.  Element 'b' was not found."),
              std::string::npos)
        << result.messages;
    EXPECT_EQ(result.lines_of("A0126S"), std::vector<int>{3}) << result.messages;
}

TEST(TypeTargets, SelectionOfANonChoiceIsLeftForTheTypeCheck) {
    resolved_module result = resolve_module_text(module("Q ::= SEQUENCE { a INTEGER }\nS ::= z < Q"));
    EXPECT_TRUE(result.ids.empty()) << result.messages;
}

// --- Hand-built trees ----------------------------------------------------------------------

TEST_F(TypeTargetNodes, TooDeepANestingEndsTheCompilationWithC0299S) {
    type_node* inner = make_builtin_type(FORM_INTEGER);
    for (uint32_t i = 0; i < TYPE_CHECK_DEPTH_LIMIT + 10; ++i)
        inner = tagged(TAG_CONTEXT, 1, true, inner);
    bool left = false;
    try {
        resolve_type_targets(inner, "Deep");
    } catch (const fatal_exit_jump&) {
        left = true;
    }
    EXPECT_TRUE(left);
    EXPECT_EQ(ids(), std::vector<std::string>{"C0299S"}) << messages();
    // The walk left nothing on the stack.
    EXPECT_EQ(type_stack_top(), nullptr);
    EXPECT_EQ(inner->flags2 & TYPE_FLAG2_TARGET_WALK, 0u);
}

TEST_F(TypeTargetNodes, ANestingWithinTheBoundIsResolved) {
    type_node* integer = make_builtin_type(FORM_INTEGER);
    type_node* inner = integer;
    for (int i = 0; i < 1000; ++i)
        inner = tagged(TAG_CONTEXT, 1, true, inner);
    resolve_type_targets(inner, "Deep");
    EXPECT_EQ(inner->target, integer);
    EXPECT_TRUE(ids().empty()) << messages();
}

TEST_F(TypeTargetNodes, TheResolutionStackPushesAndPops) {
    type_node* a = make_builtin_type(FORM_INTEGER);
    type_node* b = make_builtin_type(FORM_BOOLEAN);
    type_stack_push(a);
    type_stack_push(b);
    EXPECT_EQ(type_stack_top(), b);
    EXPECT_NE(b->flags2 & TYPE_FLAG2_TARGET_WALK, 0u);
    type_stack_pop();
    EXPECT_EQ(type_stack_top(), a);
    EXPECT_EQ(b->flags2 & TYPE_FLAG2_TARGET_WALK, 0u);
    type_stack_clear();
    EXPECT_EQ(type_stack_top(), nullptr);
    EXPECT_EQ(a->flags2 & TYPE_FLAG2_TARGET_WALK, 0u);
    type_stack_pop(); // popping an empty stack does nothing
}

TEST_F(TypeTargetNodes, TheResetClearsThePassState) {
    type_target_counts = {3, 4, 5};
    type_stack_push(make_builtin_type(FORM_NULL));
    constraint_checks_reset();
    EXPECT_EQ(type_target_counts.resolved, 0);
    EXPECT_EQ(type_target_counts.unresolved, 0);
    EXPECT_EQ(type_target_counts.pending_inner, 0);
    EXPECT_EQ(type_stack_top(), nullptr);
}

// --- Inner-subtype constraints waiting for their components -------------------------------

// The WITH COMPONENTS entry of T ::= S (WITH COMPONENTS { a ... }).
named_constraint* first_entry(type_node* constrained) {
    constraint_node* element = constrained->payload[0].constraint;
    if (element == nullptr || element->kind != CONSTRAINT_WITH_COMPONENTS) return nullptr;
    return element->operand[0].named;
}

bool pending(const named_constraint* entry) {
    return (reinterpret_cast<uintptr_t>(entry->later_4) & NAMED_CONSTRAINT_PENDING) != 0;
}

const char* const inner_module = "S ::= SEQUENCE { a BOOLEAN, b INTEGER }\n"
                                 "T ::= S (WITH COMPONENTS { a (SIZE (1..4)) })";

TEST(InnerConstraints, AreNotAppliedByThePassWhileNoneWaits) {
    resolved_module result = resolve_module_text(module(inner_module), {}, [](assignments& all) {
        named_constraint* entry = first_entry(all.right("T"));
        ASSERT_NE(entry, nullptr);
        EXPECT_FALSE(pending(entry));
        EXPECT_EQ(type_target_counts.pending_inner, 0);
    });
    EXPECT_TRUE(result.ids.empty()) << result.messages;
}

TEST(InnerConstraints, WaitForAnUnresolvedComponentTypeAndAreAppliedOnceItIsResolved) {
    resolved_module result = resolve_module_text(module(inner_module), {}, [](assignments& all) {
        type_node* t = all.right("T");
        named_constraint* entry = first_entry(t);
        ASSERT_NE(entry, nullptr);
        type_node* a = all.right("S")->payload[0].component->type;
        apply_inner_constraints(t, t->payload[0].constraint, "T");
        EXPECT_TRUE(pending(entry));
        EXPECT_EQ(type_target_counts.pending_inner, 1);
        // Met again while its component is still unresolved, it is counted once.
        apply_inner_constraints(t, t->payload[0].constraint, "T");
        EXPECT_EQ(type_target_counts.pending_inner, 1);
        // Once the component type is resolved the pass applies the constraint.
        a->resolved = a;
        int32_t resolved_before = type_target_counts.resolved;
        resolve_type_targets(t, "T");
        EXPECT_FALSE(pending(entry));
        EXPECT_EQ(type_target_counts.pending_inner, 0);
        EXPECT_EQ(type_target_counts.resolved, resolved_before + 1);
        EXPECT_NE(entry->constraint, nullptr);
    });
    // SIZE does not apply to BOOLEAN: the constraint was checked against the component.
    EXPECT_EQ(result.ids, std::vector<std::string>{"A0029E"}) << result.messages;
}

TEST(InnerConstraints, AnEncodableComponentDropsItsValueConstraintWithC0494W) {
    resolved_module result = resolve_module_text(module(inner_module), {}, [](assignments& all) {
        type_node* t = all.right("T");
        named_constraint* entry = first_entry(t);
        ASSERT_NE(entry, nullptr);
        type_node* a = all.right("S")->payload[0].component->type;
        apply_inner_constraints(t, t->payload[0].constraint, "T");
        a->resolved = a;
        a->info = type_info_new(0, 0);
        a->info->directives[0] |= DIRECTIVE1_ENCODABLE;
        resolve_type_targets(t, "T");
        EXPECT_EQ(entry->constraint, nullptr);
        EXPECT_EQ(type_target_counts.pending_inner, 0);
    });
    EXPECT_EQ(result.ids, std::vector<std::string>{"C0494W"}) << result.messages;
    EXPECT_NE(result.messages.find("'T' is defined using WITH COMPONENTS containing a ValueConstraint for the field "
                                   "'a'"),
              std::string::npos)
        << result.messages;
}

TEST(InnerConstraints, WithComponentWaitsForTheElementType) {
    resolved_module result = resolve_module_text(
        module("L ::= SEQUENCE OF BOOLEAN\nT ::= L (WITH COMPONENT (SIZE (2)))"), {}, [](assignments& all) {
            type_node* t = all.right("T");
            constraint_node* element = t->payload[0].constraint;
            ASSERT_NE(element, nullptr);
            ASSERT_EQ(element->kind, CONSTRAINT_WITH_COMPONENT);
            apply_inner_constraints(t, element, "T");
            EXPECT_NE(element->flags & CONSTRAINT_FLAG_INNER_PENDING, 0u);
            EXPECT_EQ(type_target_counts.pending_inner, 1);
            type_node* boolean = all.right("L")->payload[0].type;
            boolean->resolved = boolean;
            resolve_type_targets(t, "T");
            EXPECT_EQ(element->flags & CONSTRAINT_FLAG_INNER_PENDING, 0u);
            EXPECT_EQ(type_target_counts.pending_inner, 0);
        });
    EXPECT_EQ(result.ids, std::vector<std::string>{"A0029E"}) << result.messages;
}

TEST(InnerConstraints, NestedEntriesOfResolvedComponentsAreWalked) {
    resolve_module_text(module("S ::= SEQUENCE { a SEQUENCE { x BOOLEAN } }\n"
                               "T ::= S (WITH COMPONENTS { a (WITH COMPONENTS { x (SIZE (1)) }) })"),
                        {}, [](assignments& all) {
                            type_node* t = all.right("T");
                            named_constraint* outer = first_entry(t);
                            ASSERT_NE(outer, nullptr);
                            type_node* a = all.right("S")->payload[0].component->type;
                            a->resolved = a; // a resolved, x not yet
                            apply_inner_constraints(t, t->payload[0].constraint, "T");
                            EXPECT_FALSE(pending(outer));
                            ASSERT_NE(outer->constraint, nullptr);
                            named_constraint* inner = outer->constraint->operand[0].named;
                            ASSERT_NE(inner, nullptr);
                            EXPECT_TRUE(pending(inner));
                            EXPECT_EQ(type_target_counts.pending_inner, 1);
                        });
}

// --- Temporary scope -------------------------------------------------------------------------

TEST_F(TypeTargetNodes, TemporaryNamesAreBoundUntilTheScopeIsCleanedUp) {
    // A binding made before the temporary ones stays.
    name_atom* existing = intern_name("Existing");
    name_binding* existing_binding = bind_name(existing, BIND_TYPEREFERENCE);
    name_atom* name = intern_name("TypeForValue1");
    type_node* kept = new_type(FORM_REFERENCE);
    kept->payload[0].name = name;
    kept->payload[1].type = make_builtin_type(FORM_INTEGER);
    kept->flags |= TYPE_FLAG_VALUE_TYPE;
    name_atom* other_name = intern_name("Scratch-1");
    type_node* dropped = new_type(FORM_REFERENCE);
    dropped->payload[0].name = other_name;
    dropped->payload[1].type = make_builtin_type(FORM_BOOLEAN);

    bind_temporary_type_name(kept, false);
    bind_temporary_type_name(dropped, false);
    ASSERT_NE(name->binding, nullptr);
    EXPECT_EQ(name->binding->definition, kept);
    EXPECT_EQ(name->binding->kind, BIND_TYPEREFERENCE);
    EXPECT_NE(kept->flags & TYPE_FLAG_TEMPORARY_KEPT, 0u);

    module_assignment* list = nullptr;
    scope_cleanup(&list);
    EXPECT_EQ(name->binding, nullptr);
    EXPECT_EQ(other_name->binding, nullptr);
    EXPECT_EQ(existing->binding, existing_binding);
    EXPECT_EQ(scope_head, existing);
    // Only the type flagged for later use (0x08 and 0x80) joins the list.
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->name, name);
    EXPECT_EQ(list->binding->definition, kept);
    EXPECT_EQ(list->next, nullptr);
    // A second clean-up has nothing left to do.
    scope_cleanup(&list);
    EXPECT_EQ(list->next, nullptr);
}

TEST_F(TypeTargetNodes, WithoutPdusForOpenTypesOnlyMarkedTypesAreKept) {
    set_flag(flag::nopdusforopentypes, true);
    type_node* a = new_type(FORM_REFERENCE);
    a->payload[0].name = intern_name("Kept-1");
    a->flags |= TYPE_FLAG_VALUE_TYPE;
    type_node* b = new_type(FORM_REFERENCE);
    b->payload[0].name = intern_name("Left-1");
    b->flags |= TYPE_FLAG_VALUE_TYPE;
    bind_temporary_type_name(a, true);
    bind_temporary_type_name(b, false);
    EXPECT_NE(a->flags & TYPE_FLAG_TEMPORARY_KEPT, 0u);
    EXPECT_EQ(b->flags & TYPE_FLAG_TEMPORARY_KEPT, 0u);
    module_assignment* list = nullptr;
    scope_cleanup(&list);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->binding->definition, a);
    EXPECT_EQ(list->next, nullptr);
    set_flag(flag::nopdusforopentypes, false);
}

TEST_F(TypeTargetNodes, AKeptValueSetLosesItsValueTypeFlag) {
    type_node* set = new_type(FORM_VALUE_SET);
    set->payload[1].type = make_builtin_type(FORM_CLASS);
    type_node* a = new_type(FORM_REFERENCE);
    a->payload[0].name = intern_name("Set-1");
    a->payload[1].type = set;
    a->flags |= TYPE_FLAG_VALUE_TYPE;
    bind_temporary_type_name(a, false);
    module_assignment* list = nullptr;
    scope_cleanup(&list);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(a->flags & TYPE_FLAG_VALUE_TYPE, 0u);
}

} // namespace
