// Small builders of hand-made type trees for the tests of the walks over visit bytes.
#pragma once

#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/type_node.h"
#include "compiler/check/tests/type_check_fixture.h"

namespace tree_builders {

// A bound reference of the name to the target.
inline type_node* reference_to(const char* name, type_node* target) {
    type_node* r = new_type(FORM_REFERENCE);
    r->payload[0].name = intern_name(name);
    r->payload[1].type = target;
    return r;
}

// A node of the form whose payload slot holds the inner type.
inline type_node* over(type_form form, int payload, type_node* inner) {
    type_node* t = new_type(form);
    t->payload[payload].type = inner;
    return t;
}

// The components linked in the order given; the first of them, or none.
inline component_record* chain(std::vector<component_record*> members) {
    for (size_t i = 0; i + 1 < members.size(); ++i)
        members[i]->next = members[i + 1];
    return members.empty() ? nullptr : members.front();
}

// A tree through every link of the clearing walk (a cycle back to the top included; the
// object's field type of a TypeFromObject when asked for), with a node the clearing walk
// leaves alone (a type constraint's operand) and one outside.
struct link_tree {
    type_node* root = nullptr;
    std::vector<type_node*> walked; // every node clear_visit_marks(root) walks
    type_node* not_walked = nullptr;
    type_node* outside = nullptr;
};

inline link_tree build_link_tree(bool type_from_object) {
    link_tree tree;
    auto keep = [&](type_node* t) {
        tree.walked.push_back(t);
        return t;
    };
    auto leaf = [&](type_form form) { return keep(make_builtin_type(form)); };
    tree.root = keep(make_builtin_type(FORM_SEQUENCE));
    tree.not_walked = make_builtin_type(FORM_BOOLEAN);
    tree.outside = make_builtin_type(FORM_REAL);

    constraint_node* contents = new_constraint(CONSTRAINT_CONTENTS);
    contents->operand[0].type = leaf(FORM_INTEGER);
    constraint_node* type_constraint = new_constraint(CONSTRAINT_TYPE);
    type_constraint->operand[0].type = tree.not_walked;
    type_constraint->next = contents;
    type_node* constrained = keep(over(FORM_CONSTRAINED, 1, leaf(FORM_OCTET_STRING)));
    constrained->payload[0].constraint = type_constraint;

    type_node* expanded_set = keep(make_builtin_type(FORM_SET));
    expanded_set->payload[0].component = chain({TypeCheckNodesTest::member("written", leaf(FORM_NULL))});
    expanded_set->payload[3].component = chain({TypeCheckNodesTest::member("expanded", leaf(FORM_ENUMERATED))});
    type_node* choice = keep(make_builtin_type(FORM_CHOICE));
    choice->payload[0].component = chain(
        {TypeCheckNodesTest::member("x", leaf(FORM_BIT_STRING)), TypeCheckNodesTest::member("y", leaf(FORM_NULL))});
    type_node* class_type = keep(make_builtin_type(FORM_CLASS));
    class_type->payload[0].component = chain({TypeCheckNodesTest::member("field", leaf(FORM_INTEGER))});

    std::vector<type_node*> members = {
        keep(reference_to("Root", tree.root)),
        constrained,
        keep(over(FORM_TAGGED, 1, leaf(FORM_INTEGER))),
        keep(over(FORM_SELECTION, 1, leaf(FORM_BOOLEAN))),
        keep(over(FORM_VALUE_SET, 1, class_type)),
        keep(over(FORM_INSTANCE_OF, 1, expanded_set)),
        keep(over(FORM_CLASS_FIELD_TYPE, 1, leaf(FORM_INTEGER))),
        type_from_object ? keep(over(FORM_TYPE_FROM_OBJECT, 3, leaf(FORM_STRING))) : nullptr,
        keep(over(FORM_SEQUENCE_OF, 0, choice)),
        keep(over(FORM_SET_OF, 0, leaf(FORM_REAL))),
        keep(over(FORM_OPEN_TYPE, 0, leaf(FORM_ANY))),
        keep(over(FORM_PARAMETERIZED, 0, leaf(FORM_INTEGER))),
        keep(over(FORM_DUMMY_REFERENCE, 0, leaf(FORM_INTEGER))),
        keep(over(FORM_ENCODING_PREFIXED, 4, leaf(FORM_OBJECT_IDENTIFIER))),
    };
    std::vector<component_record*> components;
    for (type_node* m : members)
        if (m != nullptr) components.push_back(TypeCheckNodesTest::member("m", m));
    tree.root->payload[0].component = chain(components);
    return tree;
}

} // namespace tree_builders
