// The wrapper nodes of a type taken away, the deep search of a component by name and the
// canonical (tag order) position of the components of a SET or CHOICE.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/ast/tag_list.h"
#include "compiler/check/tests/type_targets_fixture.h"

namespace {

using targets_testing::assignments;
using targets_testing::module;
using targets_testing::resolve_module_text;

// --- Stripping ---------------------------------------------------------------------------------

type_node* reference_to(const char* name, type_node* target) {
    type_node* r = new_type(FORM_REFERENCE);
    r->payload[0].name = intern_name(name);
    r->payload[1].type = target;
    return r;
}

type_node* prefixed(type_node* inner) {
    type_node* p = new_type(FORM_ENCODING_PREFIXED);
    p->payload[4].type = inner;
    return p;
}

type_node* constrained(type_node* inner) {
    type_node* c = new_type(FORM_CONSTRAINED);
    c->payload[0].constraint = new_constraint(CONSTRAINT_SIZE);
    c->payload[1].type = inner;
    return c;
}

TEST_F(TypeTargetNodes, StrippingFollowsWhatEachVariantFollows) {
    type_node* integer = make_builtin_type(FORM_INTEGER);
    type_node* wrapped = tagged(TAG_CONTEXT, 0, false, constrained(prefixed(integer)));
    type_node* ref = reference_to("R", wrapped);
    EXPECT_EQ(type_strip_all(ref), integer);
    EXPECT_EQ(type_strip_wrappers(ref), ref);
    EXPECT_EQ(type_strip_wrappers(wrapped), integer);
    // References, tags and prefixes, but no constraint.
    EXPECT_EQ(type_strip_refs_and_selections(ref), wrapped->payload[1].type);
    EXPECT_EQ(type_strip_refs_and_selections(reference_to("S", prefixed(integer))), integer);
    // A reference to nothing is where the chain ends.
    type_node* dangling = reference_to("Missing", nullptr);
    EXPECT_EQ(type_strip_all(tagged(TAG_CONTEXT, 1, true, dangling)), dangling);
    EXPECT_EQ(type_strip_all(nullptr), nullptr);
}

TEST_F(TypeTargetNodes, AChainThatComesBackOnItselfStripsToNothing) {
    type_node* a = reference_to("A", nullptr);
    type_node* b = reference_to("B", tagged(TAG_CONTEXT, 0, false, a));
    a->payload[1].type = b;
    EXPECT_EQ(type_strip_all(a), nullptr);
    EXPECT_EQ(type_strip_refs_and_selections(b), nullptr);
}

TEST(Stripping, SelectionsLeadToTheAlternativeTheySelect) {
    resolve_module_text(module("C ::= CHOICE { a INTEGER, b BOOLEAN }\nS ::= b < C\nQ ::= z < C"), {},
                        [](assignments& all) {
                            type_node* s = all.right("S");
                            ASSERT_NE(type_strip_refs_and_selections(s), nullptr);
                            EXPECT_EQ(type_strip_refs_and_selections(s)->form, FORM_BOOLEAN);
                            EXPECT_EQ(type_strip_refs_and_selections(all.types["S"])->form, FORM_BOOLEAN);
                            // A selection of no alternative stays itself; type_strip_all keeps it.
                            EXPECT_EQ(type_strip_refs_and_selections(all.right("Q")), all.right("Q"));
                            EXPECT_EQ(type_strip_all(s), s);
                        },
                        false);
}

// --- Deep component search ---------------------------------------------------------------------

TEST(FindComponentDeep, SearchesTheFirstLevelThenTheComponentsTypes) {
    resolve_module_text(module("T ::= SEQUENCE { a INTEGER, b SEQUENCE { c BOOLEAN, d CHOICE { e NULL, a REAL } } }\n"
                               "R ::= SEQUENCE { self R OPTIONAL, x INTEGER }\n"
                               "U ::= [1] T\n"
                               "K ::= CLASS { &id INTEGER, &Type }"),
                        {}, [](assignments& all) {
                            type_node* t = all.right("T");
                            component_record* a = find_component_deep("a", all.types["T"]);
                            EXPECT_EQ(a, t->payload[0].component);
                            component_record* e = find_component_deep("e", t);
                            ASSERT_NE(e, nullptr);
                            EXPECT_EQ(e->type->form, FORM_NULL);
                            EXPECT_NE(find_component_deep("c", all.types["U"]), nullptr);
                            EXPECT_EQ(find_component_deep("zz", t), nullptr);
                            // A type that contains itself is searched once.
                            EXPECT_EQ(find_component_deep("zz", all.types["R"]), nullptr);
                            EXPECT_NE(find_component_deep("&Type", all.types["K"]), nullptr);
                            EXPECT_EQ(find_component_deep(nullptr, t), nullptr);
                        },
                        false);
}

// --- Canonical positions -----------------------------------------------------------------------

// Components whose numbers are listed are extension additions.
struct additions {
    std::vector<int32_t> numbers;
};
bool is_addition(const void* context, int32_t component) {
    for (int32_t n : static_cast<const additions*>(context)->numbers)
        if (n == component) return true;
    return false;
}

uint16_t context_tag(int32_t number) {
    return make_tag_code(TAG_CONTEXT, number);
}

// A type whose tag list holds the one tag.
type_node* with_tag(type_form form, uint16_t code) {
    type_node* t = make_builtin_type(form);
    short_array* tags = new_record<short_array>();
    tags->slots = new_record<uint16_t>();
    tags->slots[0] = code;
    tags->count_word = 1;
    t->tags = tags;
    return t;
}

TEST_F(TypeTargetNodes, CanonicalPositionsNumberTheRootThenTheAdditions) {
    // SET { a [2] INTEGER, b [0] INTEGER, ..., c [1] INTEGER }: tag order b, c, a.
    const tag_order_entry entries[] = {
        {nullptr, 2, context_tag(0)}, {nullptr, 3, context_tag(1)}, {nullptr, 1, context_tag(2)}, {nullptr, 4, 0}};
    additions extension{{3}};
    canonical_position_source source{entries, 4, is_addition, &extension};
    EXPECT_EQ(canonical_position_of(source, 2), 1);
    EXPECT_EQ(canonical_position_of(source, 1), 2);
    EXPECT_EQ(canonical_position_of(source, 3), 3);
    // An entry without a tag word, and a number that has no entry, keep their number.
    EXPECT_EQ(canonical_position_of(source, 4), 4);
    EXPECT_EQ(canonical_position_of(source, 9), 9);
}

TEST_F(TypeTargetNodes, AnUntaggedChoiceIsNumberedByItsRootAlternatives) {
    // SET { a [2] INTEGER, ch CHOICE { x [3] INTEGER, ..., y [1] INTEGER } }: the CHOICE
    // comes first by the tag of y, an extension addition of the CHOICE, and second by x.
    component_record* x = member("x", with_tag(FORM_INTEGER, context_tag(3)));
    component_record* y = member("y", with_tag(FORM_INTEGER, context_tag(1)), COMPONENT_EXTENSION_ADDITION);
    type_node* choice = structure(FORM_CHOICE, {x, y});
    EXPECT_TRUE(untagged_choice_holds_component(choice, context_tag(1)));
    EXPECT_FALSE(untagged_choice_holds_component(choice, context_tag(3)));
    EXPECT_FALSE(untagged_choice_holds_component(make_builtin_type(FORM_SEQUENCE), context_tag(1)));
    const tag_order_entry entries[] = {
        {choice, 2, context_tag(1)}, {nullptr, 1, context_tag(2)}, {choice, 2, context_tag(3)}};
    additions none{};
    canonical_position_source source{entries, 3, is_addition, &none};
    EXPECT_EQ(canonical_position_of(source, 1), 1);
    EXPECT_EQ(canonical_position_of(source, 2), 2);
}

TEST_F(TypeTargetNodes, NestedUntaggedChoicesAreSearchedForTheAddition) {
    component_record* deep = member("deep", with_tag(FORM_BOOLEAN, context_tag(7)), COMPONENT_EXTENSION_ADDITION);
    type_node* inner = structure(FORM_CHOICE, {deep});
    component_record* via = member("via", inner);
    type_node* outer = structure(FORM_CHOICE, {via});
    EXPECT_TRUE(untagged_choice_holds_component(outer, context_tag(7)));
    // A tag in front of the inner CHOICE makes it a tagged alternative.
    via->type = tagged(TAG_CONTEXT, 9, false, inner);
    EXPECT_FALSE(untagged_choice_holds_component(outer, context_tag(7)));
    // A CHOICE that holds itself is searched once.
    component_record* self = member("self", outer);
    via->next = self;
    EXPECT_FALSE(untagged_choice_holds_component(outer, context_tag(8)));
}

} // namespace
