// Tests of the tree look-ups of the semantic checks: the defining value of a chain of
// value references (circular and undefined references reported once), the effective
// elements of a constraint, components by name and by type, directive elements down the
// constrained types, and the wrapper and form questions.
#include "compiler/check/tree_lookups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/check/checker_state.h"
#include "compiler/ast/constraint_node.h"
#include "compiler/basic/heap.h"
#include "compiler/ast/keyword_atoms.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/compat_flags.h"
#include "compiler/basic/option_state.h"
#include "compiler/testing/message_capture.h"

namespace {

class TreeLookups : public ::testing::Test {
protected:
    void SetUp() override {
        options = option_state{};
        capture_ = std::make_unique<message_capture>();
        name_table_init();
        scope_init();
        keyword_atoms_init();
        type_resolution_reset();
        predefined_types_reset();
        predefined_types_init();
        checker_state_reset();
    }
    void TearDown() override {
        checker_state_reset();
        type_resolution_reset();
        predefined_types_reset();
        capture_.reset();
        options = option_state{};
        free_all_memory();
    }

    std::vector<std::string> message_ids() const {
        std::vector<std::string> ids;
        std::string text = capture_->text();
        for (size_t i = 0; i + 6 < text.size(); ++i)
            if ((text[i] == 'A' || text[i] == 'C') && text[i + 6] == ':' && isdigit(text[i + 1]) &&
                isdigit(text[i + 4]))
                ids.push_back(text.substr(i, 6));
        return ids;
    }
    bool said(const std::string& text) const { return capture_->text().find(text) != std::string::npos; }

    // A value assignment's value: named, leading to the value it was assigned.
    static value_node* named(const char* name, value_node* target) {
        value_node* v = new_value(predefined_integer, intern_name(name));
        v->payload[0].value = target;
        return v;
    }
    static value_node* literal() { return new_value(predefined_integer, nullptr); }

    static type_node* wrap(type_form form, int payload, type_node* inner) {
        type_node* t = new_type(form);
        t->payload[payload].type = inner;
        return t;
    }
    static type_node* reference(const char* name, type_node* target) {
        type_node* r = new_type(FORM_REFERENCE);
        r->payload[0].name = intern_name(name);
        r->payload[1].type = target;
        r->flags = 0;
        return r;
    }
    static constraint_node* element(constraint_kind kind, constraint_node* operand = nullptr) {
        constraint_node* e = new_constraint(kind);
        e->operand[0].element = operand;
        return e;
    }
    static constraint_node* chain(std::initializer_list<constraint_node*> elements) {
        constraint_node* first = nullptr;
        constraint_node** link = &first;
        for (constraint_node* e : elements) {
            *link = e;
            link = &e->next;
        }
        return first;
    }
    static type_node* constrained(type_node* parent, constraint_node* elements) {
        type_node* t = new_type(FORM_CONSTRAINED);
        t->payload[0].constraint = elements;
        t->payload[1].type = parent;
        return t;
    }
    static constraint_node* directive(uint32_t word1, uint32_t given1, uint32_t word2 = 0) {
        constraint_node* e = new_constraint(CONSTRAINT_DIRECTIVES);
        e->operand[0].directive_word = word1;
        e->operand[1].directive_word = word2;
        e->directive.given[0] = given1;
        return e;
    }

private:
    std::unique_ptr<message_capture> capture_;
};

TEST_F(TreeLookups, DefiningValueFollowsTheChainOfNames) {
    value_node* plain = literal();
    EXPECT_EQ(resolve_defining_value(plain), plain);
    value_node* y = named("y", plain);
    value_node* x = named("x", y);
    EXPECT_EQ(resolve_defining_value(x), plain);
    EXPECT_EQ(resolve_defining_value(y), plain);
    // The marks are back at their start state.
    EXPECT_EQ(x->visit, 0);
    EXPECT_EQ(y->visit, 0);
    EXPECT_TRUE(message_ids().empty());
    EXPECT_EQ(checker.undefined_references, nullptr);
}

TEST_F(TreeLookups, CircularValuesAreReportedOnce) {
    // a INTEGER ::= b, b INTEGER ::= a
    value_node* a = named("a", nullptr);
    value_node* b = named("b", a);
    a->payload[0].value = b;
    checker.assignment_name = "a";
    EXPECT_EQ(resolve_defining_value(a), nullptr);
    EXPECT_EQ(resolve_defining_value(b), nullptr);
    EXPECT_EQ(resolve_defining_value(a), nullptr);
    // A third value that names one of them resolves to none too, silently.
    value_node* c = named("c", b);
    EXPECT_EQ(resolve_defining_value(c), nullptr);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0003E"});
    EXPECT_TRUE(said("A0003E: 'a' contains a circular definition."));
    EXPECT_EQ(c->visit, 0);
}

TEST_F(TreeLookups, UndefinedReferenceIsReportedOnceAndRecorded) {
    value_node* undefined = named("nowhere", nullptr);
    undefined->line = 12;
    value_node* user = named("user", undefined);
    checker.assignment_name = "user";
    EXPECT_EQ(resolve_defining_value(user), nullptr);
    EXPECT_EQ(resolve_defining_value(user), nullptr);
    EXPECT_EQ(resolve_defining_value(undefined), nullptr);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0052E"});
    EXPECT_TRUE(said("A0052E: 'nowhere' is not defined."));
    ASSERT_NE(checker.undefined_references, nullptr);
    EXPECT_EQ(checker.undefined_references->name, intern_name("nowhere"));
    EXPECT_STREQ(checker.undefined_references->assignment, "user");
    EXPECT_EQ(checker.undefined_references->line, 12);
    EXPECT_EQ(checker.undefined_references->next, nullptr); // recorded once
}

TEST_F(TreeLookups, OutsideTheObjectContextNothingIsReported) {
    checker.object_context = false;
    value_node* a = named("a", nullptr);
    a->payload[0].value = a;
    EXPECT_EQ(resolve_defining_value(a), nullptr);
    EXPECT_EQ(resolve_defining_value(named("u", nullptr)), nullptr);
    EXPECT_TRUE(message_ids().empty());
    // The undefined name is still recorded.
    ASSERT_NE(checker.undefined_references, nullptr);
    EXPECT_EQ(checker.undefined_references->name, intern_name("u"));
}

TEST_F(TreeLookups, EffectiveElementsByKind) {
    type_node* integer = predefined_integer;
    type_node* string = string_type_by_name("IA5String");
    struct Case {
        constraint_kind kind;
        bool on_integer;
        bool on_string;
    } cases[] = {
        {CONSTRAINT_SINGLE_VALUE, true, false},
        {CONSTRAINT_VALUE_RANGE, true, true},
        {CONSTRAINT_SIZE, true, true},
        {CONSTRAINT_FROM, true, true},
        {CONSTRAINT_EXCEPT, true, true},
        {CONSTRAINT_PARENTHESISED, true, true},
        {CONSTRAINT_EXTENSIBLE, true, true},
        {CONSTRAINT_EXCEPTION, true, true},
        {CONSTRAINT_CONTENTS, true, true},
        {CONSTRAINT_WITH_COMPONENT, false, false},
        {CONSTRAINT_WITH_COMPONENTS, false, false},
        {CONSTRAINT_ALL_EXCEPT, false, false},
        {CONSTRAINT_USER_DEFINED, false, false},
        {CONSTRAINT_TABLE, false, false},
        {CONSTRAINT_TYPE, false, false},
        {CONSTRAINT_PATTERN, false, false},
        {CONSTRAINT_DIRECTIVES, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(element_is_effective(integer, element(c.kind)), c.on_integer);
        EXPECT_EQ(element_is_effective(string, element(c.kind)), c.on_string);
    }
    // Under the compatibility flag a single value counts on all but string and time types.
    options.compat_effective[compat::v8_4InvalidSizeForUnionConstraint / 32] |=
        1u << (compat::v8_4InvalidSizeForUnionConstraint % 32);
    EXPECT_TRUE(element_is_effective(predefined_boolean, element(CONSTRAINT_SINGLE_VALUE)));
    EXPECT_FALSE(element_is_effective(string, element(CONSTRAINT_SINGLE_VALUE)));
    EXPECT_FALSE(element_is_effective(predefined_generalized_time, element(CONSTRAINT_SINGLE_VALUE)));
}

TEST_F(TreeLookups, UnionsNeedEveryOperandAndIntersectionsOne) {
    type_node* string = string_type_by_name("IA5String");
    auto with = [&](constraint_kind kind, std::initializer_list<constraint_node*> operands) {
        return element(kind, chain(operands));
    };
    // On a string type a single value does not count, SIZE does.
    EXPECT_FALSE(element_is_effective(
        string, with(CONSTRAINT_UNION, {element(CONSTRAINT_SIZE), element(CONSTRAINT_SINGLE_VALUE)})));
    EXPECT_TRUE(element_is_effective(
        string, with(CONSTRAINT_UNION, {element(CONSTRAINT_SIZE), element(CONSTRAINT_FROM)})));
    EXPECT_TRUE(element_is_effective(
        string, with(CONSTRAINT_INTERSECTION, {element(CONSTRAINT_SINGLE_VALUE), element(CONSTRAINT_SIZE)})));
    EXPECT_FALSE(
        element_is_effective(string, with(CONSTRAINT_INTERSECTION, {element(CONSTRAINT_SINGLE_VALUE)})));
}

TEST_F(TreeLookups, ContainedSubtypes) {
    type_node* string = string_type_by_name("IA5String");
    // A contained type that is constrained answers by its first element.
    type_node* sized = reference("Sized", constrained(string, element(CONSTRAINT_SIZE)));
    constraint_node* includes = new_constraint(CONSTRAINT_CONTAINED_SUBTYPE);
    includes->operand[0].type = sized;
    EXPECT_TRUE(element_is_effective(string, includes));
    type_node* valued = reference("Valued", constrained(string, element(CONSTRAINT_SINGLE_VALUE)));
    includes->operand[0].type = valued;
    EXPECT_FALSE(element_is_effective(string, includes));
    includes->operand[0].type = string;
    EXPECT_FALSE(element_is_effective(string, includes));

    // A contained type still being resolved: circular, reported once.
    checker.assignment_name = "T";
    type_node* circular = reference("T", nullptr);
    circular->flags |= 0x20000;
    includes->operand[0].type = circular;
    EXPECT_FALSE(element_is_effective(string, includes));
    EXPECT_FALSE(element_is_effective(string, includes));
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0026E"});
    EXPECT_TRUE(
        said("A0026E: Circular definitions are not supported for ContainedSubtype (detected in 'T')."));
    // In a value set the same is a circular definition.
    type_node* in_set = reference("S", nullptr);
    in_set->flags |= 0x20000;
    includes->operand[0].type = in_set;
    checker.assignment_name = "S";
    EXPECT_FALSE(element_is_effective(new_type(FORM_VALUE_SET), includes));
    EXPECT_TRUE(said("A0003E: 'S' contains a circular definition."));
}

TEST_F(TreeLookups, ComponentsByNameAndByType) {
    type_node* integer_a = new_type(FORM_INTEGER);
    type_node* integer_b = new_type(FORM_INTEGER);
    component_record* a = new_component();
    a->name = intern_name("a");
    a->type = integer_a;
    component_record* unnamed1 = new_component();
    unnamed1->type = wrap(FORM_TAGGED, 1, integer_b);
    component_record* unnamed2 = new_component();
    unnamed2->type = integer_b;
    component_record* b = new_component();
    b->name = intern_name("b");
    b->type = integer_a;
    a->next = unnamed1;
    unnamed1->next = unnamed2;
    unnamed2->next = b;

    int32_t position = -1;
    component_record key{};
    key.name = intern_name("b");
    EXPECT_EQ(component_lookup(a, &key, &position), b);
    EXPECT_EQ(position, 4);
    key.name = intern_name("c");
    EXPECT_EQ(component_lookup(a, &key, &position), nullptr);
    EXPECT_EQ(position, 0);

    // Unnamed: the very type node first ...
    key.name = nullptr;
    key.type = integer_b;
    EXPECT_EQ(component_lookup(a, &key, &position), unnamed2);
    EXPECT_EQ(position, 3);
    // ... else equal after tags: two such are ambiguous.
    key.type = wrap(FORM_ENCODING_PREFIXED, 4, integer_b);
    EXPECT_EQ(component_lookup(a, &key, &position), nullptr);
    EXPECT_EQ(position, 0);
    // The walk ends at the key itself.
    EXPECT_EQ(component_lookup(a, unnamed1, &position), unnamed1);
    EXPECT_EQ(position, 2);
    key.type = new_type(FORM_INTEGER);
    EXPECT_EQ(component_lookup(a, &key, &position), nullptr);
}

TEST_F(TreeLookups, DirectiveElementsDownTheConstrainedTypes) {
    const uint32_t bit = 0x40;
    constraint_node* on = directive(bit, bit);
    constraint_node* off = directive(0, bit);
    constraint_node* unrelated = directive(0x1, 0x1);
    type_node* inner = constrained(predefined_integer, chain({unrelated, on}));
    type_node* outer = constrained(wrap(FORM_TAGGED, 1, inner), chain({element(CONSTRAINT_SIZE)}));

    EXPECT_EQ(find_directive_element(nullptr, outer, bit, false), on);
    EXPECT_EQ(find_directive_element(nullptr, outer, bit, true), nullptr);
    // The given chain comes first.
    EXPECT_EQ(find_directive_element(chain({off}), outer, bit, true), off);
    EXPECT_EQ(find_directive_element(off, outer, bit, false), on);
    // A bit set but not explicitly given does not count.
    EXPECT_EQ(find_directive_element(directive(bit, 0), nullptr, bit, false), nullptr);

    type_info* info = type_info_new(0, 0);
    EXPECT_TRUE(directive_bit_given(info, nullptr, outer, bit, false));
    EXPECT_FALSE(directive_bit_given(info, nullptr, predefined_integer, bit, false));
    info->explicit_directives[0] = bit;
    EXPECT_TRUE(directive_bit_given(info, nullptr, predefined_integer, bit, true));
    info->directives[0] = bit;
    EXPECT_TRUE(directive_bit_given(info, nullptr, predefined_integer, bit, false));

    constraint_node* second_word = directive(0, 0, 0x8);
    type_node* flagged = constrained(wrap(FORM_ENCODING_PREFIXED, 4, inner), second_word);
    EXPECT_EQ(find_directive_flag(flagged, 0x8, 1), second_word);
    EXPECT_EQ(find_directive_flag(flagged, bit, 0), on);
    EXPECT_EQ(find_directive_flag(flagged, 0x8, 0), nullptr);
    EXPECT_EQ(find_directive_flag(flagged, 0x8, 3), nullptr);

    EXPECT_FALSE(has_name_directive(outer));
    EXPECT_EQ(name_directive_text(outer), nullptr);
    on->operand[3].text = "Name";
    EXPECT_TRUE(has_name_directive(outer));
    EXPECT_STREQ(name_directive_text(outer), "Name");
}

TEST_F(TreeLookups, WrappersAndForms) {
    type_node* integer = predefined_integer;
    type_node* tagged = wrap(FORM_TAGGED, 1, integer);
    type_node* prefixed = wrap(FORM_ENCODING_PREFIXED, 4, tagged);
    type_node* cons = constrained(prefixed, nullptr);
    type_node* ref = reference("R", cons);
    EXPECT_EQ(skip_tags_and_prefixes(prefixed), integer);
    EXPECT_EQ(skip_tags_and_prefixes(cons), cons);
    EXPECT_EQ(skip_tags_and_prefixes(nullptr), nullptr);
    EXPECT_EQ(last_wrapper(ref), tagged);
    EXPECT_EQ(last_wrapper(integer), nullptr);
    EXPECT_EQ(last_wrapper(prefixed), tagged);

    // A circular chain of references ends the walks.
    type_node* loop_a = reference("A", nullptr);
    type_node* loop_b = reference("B", loop_a);
    loop_a->payload[1].type = loop_b;
    EXPECT_EQ(last_wrapper(loop_a), loop_b);
    EXPECT_FALSE(leads_to_form30(loop_a));
    EXPECT_TRUE(type_is_not_class_or_value_set(loop_a));

    EXPECT_TRUE(type_is_not_class_or_value_set(ref));
    EXPECT_FALSE(type_is_not_class_or_value_set(reference("C", constrained(new_type(FORM_CLASS), nullptr))));
    EXPECT_FALSE(type_is_not_class_or_value_set(reference("V", new_type(FORM_VALUE_SET))));
    checker.in_class = true;
    EXPECT_FALSE(type_is_not_class_or_value_set(ref));
    checker.in_class = false;

    type_node* dummy = new_type(FORM_DUMMY_REFERENCE);
    EXPECT_TRUE(leads_to_form30(reference("D", wrap(FORM_ENCODING_PREFIXED, 4, dummy))));
    EXPECT_TRUE(leads_to_form30(wrap(FORM_TYPE_FROM_OBJECT, 3, dummy)));
    EXPECT_FALSE(leads_to_form30(wrap(FORM_TAGGED, 1, dummy))); // tags are not followed
    EXPECT_FALSE(leads_to_form30(ref));

    checker.top_type = integer;
    EXPECT_TRUE(refers_to_current_top(ref));
    EXPECT_FALSE(refers_to_current_top(predefined_boolean));
    checker.top_type = nullptr;
    EXPECT_FALSE(refers_to_current_top(ref));
}

TEST_F(TreeLookups, CharacterClassesAndStructuredForms) {
    struct Case {
        int32_t code;
        int expected;
    } cases[] = {
        {0, 1}, {30, 1}, {31, 2}, {127, 2}, {128, 4}, {16383, 4}, {(2 << 14) | 5, 1}, {(3 << 14) | 200, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(character_class(c.code), c.expected) << c.code;
    std::vector<int32_t> structured;
    for (int32_t form = 0; form < TYPE_FORM_COUNT; ++form)
        if (is_string_or_structured_form(form)) structured.push_back(form);
    EXPECT_EQ(structured, (std::vector<int32_t>{6, 7, 9, 10, 11, 12, 13}));
}

} // namespace
