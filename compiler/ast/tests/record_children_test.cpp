// The child slots of every type form, value form and constraint kind: which words of the
// record they are, what they hold and in which order; and the leaves of list children,
// replaced in place.
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/record_children.h"
#include "compiler/ast/string_pieces.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"

namespace {

// A child expected at a payload word (an operand word for constraint elements).
struct expected_child {
    child_kind kind;
    child_role role;
    int word;
};
using expected_children = std::vector<expected_child>;

// Compares the children with the expected ones, the slots given as word indexes of the
// array `words`.
template <typename Word>
void expect_children(const record_children& children, const Word* words, const expected_children& expected,
                     int code) {
    ASSERT_EQ(children.count, int(expected.size())) << "form or kind " << code;
    for (int i = 0; i < children.count; ++i) {
        const record_child& child = children.child[i];
        EXPECT_EQ(child.kind, expected[i].kind) << "form or kind " << code << ", child " << i;
        EXPECT_EQ(child.role, expected[i].role) << "form or kind " << code << ", child " << i;
        EXPECT_EQ(child.slot.word, static_cast<const void*>(&words[expected[i].word]))
            << "form or kind " << code << ", child " << i;
    }
}

TEST(RecordChildren, EveryTypeFormListsTheWordsOfItsChildren) {
    const std::map<int, expected_children> table = {
        {FORM_REFERENCE, {{CHILD_TYPE, ROLE_DEFINITION, 1}}},
        {FORM_SELECTION, {{CHILD_TYPE, ROLE_PART, 1}}},
        {FORM_TAGGED, {{CHILD_TYPE, ROLE_PART, 1}, {CHILD_TAG, ROLE_PART, 0}}},
        {FORM_CONSTRAINED, {{CHILD_TYPE, ROLE_PART, 1}, {CHILD_CONSTRAINTS, ROLE_PART, 0}}},
        {FORM_INTEGER, {{CHILD_NAMED_NUMBERS, ROLE_PART, 0}}},
        {FORM_BIT_STRING, {{CHILD_NAMED_NUMBERS, ROLE_PART, 0}}},
        {FORM_ENUMERATED, {{CHILD_NAMED_NUMBERS, ROLE_PART, 0}}},
        {FORM_SEQUENCE, {{CHILD_COMPONENTS, ROLE_PART, 0}, {CHILD_COMPONENTS, ROLE_EXPANDED_COMPONENTS, 3}}},
        {FORM_SET, {{CHILD_COMPONENTS, ROLE_PART, 0}, {CHILD_COMPONENTS, ROLE_EXPANDED_COMPONENTS, 3}}},
        {FORM_CHOICE, {{CHILD_COMPONENTS, ROLE_PART, 0}, {CHILD_COMPONENTS, ROLE_EXPANDED_COMPONENTS, 3}}},
        {FORM_CLASS, {{CHILD_COMPONENTS, ROLE_PART, 0}, {CHILD_COMPONENTS, ROLE_EXPANDED_COMPONENTS, 3}}},
        {FORM_SEQUENCE_OF, {{CHILD_TYPE, ROLE_PART, 0}, {CHILD_COMPONENTS, ROLE_ELEMENT_COMPONENT, 1}}},
        {FORM_SET_OF, {{CHILD_TYPE, ROLE_PART, 0}, {CHILD_COMPONENTS, ROLE_ELEMENT_COMPONENT, 1}}},
        {FORM_MACRO_INSTANCE, {{CHILD_MACRO_INSTANCE, ROLE_PART, 0}}},
        {FORM_OPEN_TYPE, {{CHILD_TYPE, ROLE_PART, 0}}},
        {FORM_VALUE_SET, {{CHILD_TYPE, ROLE_PART, 1}, {CHILD_CONSTRAINTS, ROLE_PART, 0}}},
        {FORM_CLASS_FIELD_TYPE, {{CHILD_TYPE, ROLE_PART, 0}, {CHILD_TYPE, ROLE_RESOLVED_FIELD_TYPE, 1}}},
        {FORM_TYPE_FROM_OBJECT, {{CHILD_VALUE, ROLE_PART, 0}}},
        {FORM_PARAMETERIZED, {{CHILD_TYPE, ROLE_INSTANCE, 0}, {CHILD_ACTUAL_PARAMETERS, ROLE_PART, 2}}},
        {FORM_DUMMY_REFERENCE, {{CHILD_TYPE, ROLE_INSTANCE, 0}}},
        {FORM_INSTANCE_OF, {{CHILD_TYPE, ROLE_PART, 0}, {CHILD_TYPE, ROLE_ASSOCIATED_TYPE, 1}}},
        {FORM_ENCODING_PREFIXED, {{CHILD_TYPE, ROLE_PART, 4}}},
    };
    for (int form = 0; form < TYPE_FORM_COUNT; ++form) {
        type_node node{};
        node.form = static_cast<type_form>(form);
        auto found = table.find(form);
        expect_children(children_of_type(&node), node.payload,
                        found != table.end() ? found->second : expected_children{}, form);
    }
}

TEST(RecordChildren, EveryValueFormListsTheWordsOfItsParts) {
    value_node inner{};
    string_value list{};
    list.kind = STRING_VALUE_LIST;
    const std::map<int, expected_children> table = {
        {FORM_BIT_STRING, {{CHILD_VALUE, ROLE_PART, 2}, {CHILD_TYPE, ROLE_CONTAINED_TYPE, 3}}},
        {FORM_OCTET_STRING, {{CHILD_VALUE, ROLE_PART, 2}, {CHILD_TYPE, ROLE_CONTAINED_TYPE, 3}}},
        {FORM_SEQUENCE, {{CHILD_NAMED_VALUES, ROLE_PART, 0}}},
        {FORM_SET, {{CHILD_NAMED_VALUES, ROLE_PART, 0}}},
        {FORM_CLASS, {{CHILD_NAMED_VALUES, ROLE_PART, 0}}},
        {FORM_SEQUENCE_OF, {{CHILD_VALUE_CELLS, ROLE_PART, 0}}},
        {FORM_SET_OF, {{CHILD_VALUE_CELLS, ROLE_PART, 0}}},
        {FORM_CHOICE, {{CHILD_VALUE, ROLE_PART, 0}}},
        {FORM_ANY, {{CHILD_VALUE, ROLE_PART, 0}}},
        {FORM_ANY_DEFINED_BY, {{CHILD_VALUE, ROLE_PART, 0}}},
        {FORM_OPEN_TYPE, {{CHILD_VALUE, ROLE_PART, 0}}},
        {FORM_OBJECT_IDENTIFIER, {{CHILD_VALUE, ROLE_PART, 4}, {CHILD_VALUE, ROLE_PART, 2}}},
        {FORM_STRING, {{CHILD_STRING_ITEMS, ROLE_PART, 0}}},
        {FORM_TYPE_FIELD, {{CHILD_TYPE, ROLE_PART, 0}}},
    };
    for (int form = 0; form < TYPE_FORM_COUNT; ++form) {
        // A CONTAINING value (payload 3 set), which is also a character list when read
        // as a string.
        value_node value{};
        value.payload[2].value = &inner;
        if (form == FORM_STRING) value.payload[0].string = &list;
        auto found = table.find(form);
        expect_children(children_of_value(&value, static_cast<type_form>(form)), value.payload,
                        found != table.end() ? found->second : expected_children{}, form);
    }
    // Without CONTAINING: a BIT STRING value's named bits, nothing in an OCTET STRING or
    // in a string that is not a list.
    value_node bits{};
    bits.payload[0].number32 = BIT_STRING_NAMED_BITS;
    expect_children(children_of_value(&bits, FORM_BIT_STRING), bits.payload,
                    {{CHILD_VALUE_CELLS, ROLE_PART, 1}}, FORM_BIT_STRING);
    value_node octets{};
    EXPECT_EQ(children_of_value(&octets, FORM_OCTET_STRING).count, 0);
    string_value text{};
    value_node plain{};
    plain.payload[0].string = &text;
    EXPECT_EQ(children_of_value(&plain, FORM_STRING).count, 0);
}

TEST(RecordChildren, EveryConstraintKindListsTheWordsOfItsOperands) {
    const expected_children nested = {{CHILD_CONSTRAINTS, ROLE_PART, 0}};
    const std::map<int, expected_children> table = {
        {CONSTRAINT_SINGLE_VALUE, {{CHILD_VALUE, ROLE_PART, 0}}},
        {CONSTRAINT_CONTAINED_SUBTYPE, {{CHILD_TYPE, ROLE_PART, 0}}},
        {CONSTRAINT_VALUE_RANGE, {{CHILD_ENDPOINT, ROLE_PART, 0}, {CHILD_ENDPOINT, ROLE_PART, 1}}},
        {CONSTRAINT_SIZE, nested},
        {CONSTRAINT_FROM, nested},
        {CONSTRAINT_WITH_COMPONENT, nested},
        {CONSTRAINT_WITH_COMPONENTS, {{CHILD_NAMED_CONSTRAINTS, ROLE_PART, 0}}},
        {CONSTRAINT_ALL_EXCEPT, nested},
        {CONSTRAINT_UNION, nested},
        {CONSTRAINT_INTERSECTION, nested},
        {CONSTRAINT_EXCEPT, nested},
        {CONSTRAINT_PARENTHESISED, nested},
        {CONSTRAINT_USER_DEFINED, {{CHILD_USER_PARAMETERS, ROLE_PART, 2}}},
        {CONSTRAINT_TABLE, nested},
        {CONSTRAINT_COMPONENT_RELATION, nested},
        {CONSTRAINT_EXTENSIBLE, {{CHILD_CONSTRAINTS, ROLE_PART, 0}, {CHILD_CONSTRAINTS, ROLE_PART, 1}}},
        {CONSTRAINT_EXCEPTION, {{CHILD_TYPE, ROLE_PART, 0}, {CHILD_VALUE, ROLE_PART, 1}}},
        {CONSTRAINT_TYPE, {{CHILD_TYPE, ROLE_PART, 0}}},
        {CONSTRAINT_CONTENTS,
         {{CHILD_TYPE, ROLE_ENCODED_REFERENCE, 2}, {CHILD_TYPE, ROLE_PART, 0}, {CHILD_VALUE, ROLE_PART, 1}}},
        {CONSTRAINT_PATTERN, {{CHILD_VALUE, ROLE_PART, 0}}},
    };
    for (int kind = 0; kind < CONSTRAINT_KIND_COUNT; ++kind) {
        constraint_node element{};
        element.kind = static_cast<constraint_kind>(kind);
        auto found = table.find(kind);
        expect_children(children_of_element(&element), element.operand,
                        found != table.end() ? found->second : expected_children{}, kind);
    }
}

// The leaves held in plain item words (list cells, CONSTRAINED BY parameters) are given
// slots of their own; what the visitor puts there goes back into the words.
TEST(RecordChildren, LeavesReplacedInItemWordsGoBackIntoTheirLists) {
    struct replacements {
        type_node* type;
        value_node* value;
    };
    static const child_leaf_visitor replace = {
        nullptr,
        [](void* context, type_node** slot) {
            if (*slot != nullptr) *slot = static_cast<replacements*>(context)->type;
        },
        [](void* context, value_node** slot) {
            if (*slot != nullptr) *slot = static_cast<replacements*>(context)->value;
        },
        [](void*, constraint_node**) {},
    };
    type_node old_type{}, new_type_node{}, governor{};
    value_node old_value{}, new_value_node{};
    replacements with{&new_type_node, &new_value_node};
    child_leaf_visitor visitor = replace;
    visitor.context = &with;

    list_cell second{nullptr, &old_value, nullptr, 0, nullptr, 0};
    list_cell first{&second, &old_value, nullptr, 0, nullptr, 0};
    value_node list_value{};
    list_value.payload[0].elements = &first;
    for (const record_child& child : children_of_value(&list_value, FORM_SEQUENCE_OF))
        visit_child_leaves(child, visitor);
    EXPECT_EQ(first.item, &new_value_node);
    EXPECT_EQ(second.item, &new_value_node);

    user_constraint_parameter as_value{nullptr, &governor, 0, &old_value};
    user_constraint_parameter as_type{&as_value, nullptr, 0, &old_type};
    constraint_node user{};
    user.kind = CONSTRAINT_USER_DEFINED;
    user.operand[2].parameters = &as_type;
    for (const record_child& child : children_of_element(&user))
        visit_child_leaves(child, visitor);
    EXPECT_EQ(as_type.item, &new_type_node);
    EXPECT_EQ(as_value.governor, &new_type_node);
    EXPECT_EQ(as_value.item, &new_value_node);
}

} // namespace
