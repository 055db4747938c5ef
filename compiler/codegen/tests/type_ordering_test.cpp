// The sort and nosort phases on hand-built generated types reached from type
// assignments: dependency order, types that contain themselves by value (A0130E) and the
// POINTER directive that mends them, self-referencing UNBOUNDED lists, definition order
// under -nosort, the held-by flags, the pointer answers by kind, a type vector that grows
// and the internal errors C0131S and C0132S.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/directive_bits.h"
#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/type_node.h"
#include "compiler/basic/recovery.h"
#include "compiler/codegen/tests/model_builders.h"
#include "compiler/codegen/type_ordering.h"
#include "compiler/codegen/tests/model_test_fixture.h"

using namespace model_testing;

namespace {

class TypeOrderingTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        type_ordering_reset();
    }
    void TearDown() override {
        type_ordering_reset();
        ModelTest::TearDown();
    }
    // Appends a type assignment of the named record (its assigned name) to the list.
    void assign(gen_type* g) {
        type_node* node = new_record<type_node>();
        node->info = g->info;
        name_binding* binding = new_record<name_binding>();
        binding->kind = BIND_TYPEREFERENCE;
        binding->definition = node;
        module_assignment* a = new_record<module_assignment>();
        a->name = intern_name(g->info->assigned_name);
        a->binding = binding;
        if (last == nullptr)
            first = a;
        else
            last->next = a;
        last = a;
    }
    // The vector made by the sort (or nosort) phase, with `slots` slots to start with.
    slot_vector* order(bool sorted, int32_t slots) {
        slot_vector* v = slot_vector_new(slots);
        if (sorted)
            sort_phase(first, v);
        else
            nosort_phase(first, v);
        return v;
    }
    // The names of the vector's records ("-" for an unnamed one), blank separated.
    static std::string names(const slot_vector* v) {
        std::string out;
        for (int32_t i = 0; i < v->count; ++i) {
            const gen_type* g = static_cast<const gen_type*>(v->slots[i]);
            const char* name = g->info->assigned_name;
            out += (out.empty() ? "" : " ") + std::string(name != nullptr ? name : "-");
        }
        return out;
    }
    module_assignment* first = nullptr;
    module_assignment* last = nullptr;
};

// A ::= SEQUENCE { b B }, B ::= SEQUENCE { i INTEGER }
struct a_and_b {
    gen_type* integer = gen(GK_INTEGER);
    gen_type* b = structure(GK_SEQUENCE, {{"i", integer, 0, 2}}, "B");
    gen_type* a = structure(GK_SEQUENCE, {{"b", b, 0, 1}}, "A");
};

TEST_F(TypeOrderingTest, ContainedTypeIsPlacedBeforeItsContainer) {
    a_and_b t;
    assign(t.a);
    assign(t.b);
    slot_vector* v = order(true, 3);
    EXPECT_EQ(names(v), "- B A");
    EXPECT_EQ(t.integer->order, 0);
    EXPECT_EQ(t.b->order, 1);
    EXPECT_EQ(t.a->order, 2);
    EXPECT_EQ(t.b->info->order_index, 1);
    EXPECT_EQ(t.b->info->held_by_value, 1);
    EXPECT_EQ(t.b->info->held_by_pointer, 0);
    EXPECT_EQ(ids(), "");
}

TEST_F(TypeOrderingTest, NosortKeepsDefinitionOrderWithInnerTypesFirst) {
    a_and_b t;
    assign(t.a);
    assign(t.b);
    slot_vector* v = order(false, 3);
    EXPECT_EQ(names(v), "A - B");
    EXPECT_EQ(ids(), "");
}

TEST_F(TypeOrderingTest, TypeContainingItselfByValueIsA0130E) {
    gen_type* a = structure(GK_SEQUENCE, {{"x", gen(GK_INTEGER), 0, 1}, {"self", nullptr, 0, 1}}, "Loop");
    static_cast<structure_info*>(a->detail)->fields[1].type = a;
    a->line = 7;
    assign(a);
    order(true, 2);
    EXPECT_EQ(ids(), "A0130E");
    EXPECT_NE(messages().find("Type 'Loop' is impossible to represent in C"), std::string::npos);
}

TEST_F(TypeOrderingTest, PointerDirectiveOnTheComponentMendsTheCycle) {
    gen_type* a = structure(GK_SEQUENCE, {{"x", gen(GK_INTEGER), 0, 1}, {"next", nullptr, 0, 1}}, "Node");
    // The component's type: a reference to Node carrying POINTER, with Node's fields.
    gen_type* pointer = gen(GK_SEQUENCE);
    pointer->info->derived_from = a->info;
    pointer->detail = a->detail;
    pointer->by_pointer = 1;
    static_cast<structure_info*>(a->detail)->fields[1].type = pointer;
    assign(a);
    slot_vector* v = order(true, 3);
    EXPECT_EQ(ids(), "");
    EXPECT_EQ(v->count, 3);
    EXPECT_LT(a->order, pointer->order);
    EXPECT_EQ(pointer->info->held_by_pointer, 1);
}

TEST_F(TypeOrderingTest, UnboundedListOfItselfIsPlacedWithoutError) {
    gen_type* list = gen(GK_SEQUENCE_OF_UNBOUNDED, {}, "List");
    list->detail = list;
    assign(list);
    slot_vector* v = order(true, 1);
    EXPECT_EQ(ids(), "");
    EXPECT_EQ(names(v), "List");
}

TEST_F(TypeOrderingTest, VectorGrowsWhenMoreRecordsArePlacedThanItHasSlots) {
    a_and_b t;
    assign(t.a);
    assign(t.b);
    slot_vector* v = order(true, 1);
    ASSERT_EQ(v->count, 3);
    EXPECT_GE(v->capacity, 3);
    EXPECT_EQ(names(v), "- B A");
}

TEST_F(TypeOrderingTest, ArrayOfAStructureNeedsItFirstButAnUnboundedListDoesNot) {
    gen_type* elem = structure(GK_SEQUENCE, {{"i", gen(GK_INTEGER), 0, 1}}, "Elem");
    gen_type* array = gen(GK_SEQUENCE_OF_ARRAY, {}, "Arr");
    array->detail = elem;
    gen_type* unbounded = gen(GK_SEQUENCE_OF_UNBOUNDED, {}, "Unb");
    unbounded->detail = elem;
    assign(array);
    assign(unbounded);
    assign(elem);
    slot_vector* v = order(true, 4);
    EXPECT_EQ(names(v), "- Elem Arr Unb");
    EXPECT_EQ(elem->info->held_by_value, 1);
    EXPECT_EQ(elem->info->held_by_pointer, 1);
}

TEST_F(TypeOrderingTest, PointerAnswersByKind) {
    struct row {
        int32_t kind;
        int flags;
        uint8_t by_pointer;
        bool expected;
    };
    const row rows[] = {
        {GK_INTEGER, POINTER_REF_CONTAINER, 1, false},
        {GK_ENUMERATED, 0, 0, false},
        {GK_SEQUENCE_OF_LINKED, 0, 0, true},
        {GK_VALUE_SET, 0, 0, true},
        {GK_SEQUENCE, 0, 0, false},
        {GK_SEQUENCE, 0, 1, true},
        {GK_SEQUENCE, POINTER_REF_CONTAINER, 0, true},
        {GK_BOOLEAN, POINTER_REF_CONTAINER, 0, true},
        {GK_OPEN_TYPE, 0, 0, false},
        {GK_OPEN_TYPE, POINTER_REF_CONTAINER, 0, true},
        {GK_OPEN_TYPE, POINTER_REF_CONTAINER | POINTER_REF_OPEN_DETAIL, 0, false},
    };
    for (const row& r : rows) {
        gen_type* g = gen(r.kind);
        g->by_pointer = r.by_pointer;
        EXPECT_EQ(is_pointer_reference(g, r.flags), r.expected) << r.kind << " " << r.flags;
    }
    // A named reference is by value, also when its kind would be a pointer.
    gen_type* base = gen(GK_SEQUENCE, {}, "Base");
    gen_type* named = gen(GK_SEQUENCE, {}, "Named");
    named->info->derived_from = base->info;
    named->by_pointer = 1;
    EXPECT_FALSE(is_pointer_reference(named, 0));
    EXPECT_TRUE(is_pointer_reference(named, POINTER_REF_NO_SELF_TEST));
    // A kind held by value stays so with every flag, named, derived and by pointer.
    for (int32_t kind : {GK_INTEGER, GK_ENUMERATED, GK_REAL, GK_NULL}) {
        gen_type* value_named = gen(kind, {}, "Value");
        value_named->info->derived_from = base->info;
        value_named->by_pointer = 1;
        value_named->flags2 |= GEN_TYPE2_UNBOUNDED_ELEMENT;
        for (int flags : {0, POINTER_REF_CONTAINER | POINTER_REF_NO_SELF_TEST})
            EXPECT_FALSE(is_pointer_reference(value_named, flags)) << kind << " " << flags;
    }
}

TEST_F(TypeOrderingTest, ReferenceDependsOnTheTypeItsChainEndsAt) {
    gen_type* base = structure(GK_SEQUENCE, {{"i", gen(GK_INTEGER), 0, 1}}, "Base");
    gen_type* alias = gen(GK_SEQUENCE, {}, "Alias");
    alias->detail = base->detail;
    alias->info->derived_from = base->info;
    std::vector<gen_type*> seen;
    EXPECT_TRUE(visit_dependencies(alias, [&seen](gen_type* d, bool) {
        seen.push_back(d);
        return true;
    }));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], base);
    assign(alias);
    assign(base);
    EXPECT_EQ(names(order(true, 3)), "- Base Alias");
}

TEST_F(TypeOrderingTest, ReferenceChainThatNeverEndsIsC0131S) {
    gen_type* alias = gen(GK_SEQUENCE, {}, "Alias");
    type_info* loop = type_info_new(0, 0);
    loop->derived_from = loop;
    alias->info->derived_from = loop;
    EXPECT_THROW(visit_dependencies(alias, [](gen_type*, bool) { return true; }), fatal_exit_jump);
    EXPECT_EQ(ids(), "C0131S");
}

TEST_F(TypeOrderingTest, PlacingATypeTwiceIsC0132S) {
    a_and_b t;
    assign(t.a);
    assign(t.b);
    order(true, 3);
    EXPECT_THROW(place_type(t.a), fatal_exit_jump);
    EXPECT_EQ(ids(), "C0132S");
}

TEST_F(TypeOrderingTest, VisitorStopsAtTheFirstFalseAnswer) {
    gen_type* seq = structure(GK_SEQUENCE, {{"a", gen(GK_INTEGER), 0, 1}, {"b", gen(GK_BOOLEAN), 0, 1}});
    int calls = 0;
    EXPECT_FALSE(visit_dependencies(seq, [&calls](gen_type*, bool) {
        ++calls;
        return false;
    }));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(visit_dependencies(gen(GK_INTEGER), [](gen_type*, bool) { return false; }));
}

} // namespace

namespace {

// INTEGER (INCLUDES Small | 1..2 | (INCLUDES Other)): under -constraints the types named
// by the constraint come first; without it they are no dependencies.
TEST_F(TypeOrderingTest, TypesNamedInConstraintsAreDependenciesUnderConstraints) {
    gen_type* small = gen(GK_INTEGER, {}, "Small");
    gen_type* other = gen(GK_INTEGER, {}, "Other");
    auto contained = [](gen_type* g) {
        constraint_node* c = new_constraint(CONSTRAINT_CONTAINED_SUBTYPE);
        type_node* node = new_record<type_node>();
        node->info = g->info;
        c->operand[0].type = node;
        return c;
    };
    constraint_node* first = contained(small);
    constraint_node* range = new_constraint(CONSTRAINT_VALUE_RANGE);
    first->next = range;
    constraint_node* nested = new_constraint(CONSTRAINT_PARENTHESISED);
    nested->operand[0].element = contained(other);
    range->next = nested;
    gen_type* t = gen(GK_INTEGER, {}, "T");
    t->info->constraints = first;
    std::vector<gen_type*> seen;
    auto collect = [&seen](gen_type* d, bool) {
        seen.push_back(d);
        return true;
    };
    visit_dependencies(t, collect);
    EXPECT_TRUE(seen.empty());
    set_flag(flag::constraints, true);
    visit_dependencies(t, collect);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], small);
    EXPECT_EQ(seen[1], other);
    assign(t);
    assign(other);
    assign(small);
    EXPECT_EQ(names(order(true, 3)), "Small Other T");
}

} // namespace

namespace {

// The UseThis target of a type is visited with it, so that a target that no assignment
// and no component reaches still gets its place (after the type, being unnamed).
TEST_F(TypeOrderingTest, UseThisTargetIsVisitedWithTheType) {
    gen_type* shared = structure(GK_SEQUENCE, {{"i", gen(GK_INTEGER), 0, 1}});
    gen_type* user = gen(GK_INTEGER, {}, "User");
    type_node* target = new_record<type_node>();
    target->info = shared->info;
    user->info->use_this = target;
    user->info->directives[1] |= DIR2_USE_THIS;
    assign(user);
    slot_vector* v = order(true, 3);
    EXPECT_EQ(names(v), "User - -");
    EXPECT_EQ(shared->order, 2);
    // Without the directive bit the link is not an explicit one: the target stays out.
    type_ordering_reset();
    user->info->directives[1] &= ~DIR2_USE_THIS;
    user->order = shared->order = -1;
    EXPECT_EQ(names(order(true, 3)), "User");
}

} // namespace

namespace {

// A ::= SEQUENCE { p SEQUENCE { back A } } with p held by pointer: the inner SEQUENCE
// reaches A by value while A is being visited, so it waits in the pending list and is
// placed once A is.
TEST_F(TypeOrderingTest, TypeReachedThroughAPointerWaitsUntilItsDependencyIsPlaced) {
    gen_type* a = structure(GK_SEQUENCE, {{"p", nullptr, GEN_FIELD_POINTER, 1}}, "A");
    gen_type* back = gen(GK_SEQUENCE);
    back->info->derived_from = a->info;
    back->detail = a->detail;
    gen_type* inner = structure(GK_SEQUENCE, {{"back", back, 0, 1}});
    static_cast<structure_info*>(a->detail)->fields[0].type = inner;
    assign(a);
    slot_vector* v = order(true, 3);
    EXPECT_EQ(ids(), "");
    EXPECT_EQ(a->order, 0) << back->order << " " << inner->order;
    ASSERT_EQ(v->count, 3);
    EXPECT_LT(back->order, inner->order);
    EXPECT_EQ(inner->info->held_by_pointer, 1);
}

} // namespace

namespace {

// A ::= SEQUENCE { l SEQUENCE OF B } (UNBOUNDED), B ::= SEQUENCE { i INTEGER }: the list
// holds B by pointer, so B, a named structure, is left to its own assignment and comes
// after A.
TEST_F(TypeOrderingTest, NamedStructureReachedThroughAPointerKeepsItsOwnPlace) {
    gen_type* b = structure(GK_SEQUENCE, {{"i", gen(GK_INTEGER), 0, 2}}, "B");
    gen_type* list = gen(GK_SEQUENCE_OF_UNBOUNDED);
    list->detail = b;
    gen_type* a = structure(GK_SEQUENCE, {{"l", list, 0, 1}}, "A");
    assign(a);
    assign(b);
    EXPECT_EQ(names(order(true, 4)), "- A - B");
    EXPECT_EQ(b->info->held_by_pointer, 1);
    EXPECT_EQ(b->info->held_by_value, 0);
    EXPECT_EQ(ids(), "");
}

} // namespace

namespace {

// Under -lean the length-and-pointer forms are held by value even in a pointer container.
TEST_F(TypeOrderingTest, LeanKeepsLengthAndPointerFormsByValue) {
    for (int32_t kind : {GK_BIT_STRING_UNBOUNDED, GK_ANY, GK_OCTET_STRING_UNBOUNDED, GK_CHAR_STRING_UNBOUNDED,
                         GK_BMP_STRING, GK_UNIVERSAL_STRING, GK_HUGE_INTEGER, GK_OID_ENCODED,
                         GK_RELATIVE_OID_ENCODED}) {
        gen_type* g = gen(kind);
        set_flag(flag::lean, false);
        EXPECT_TRUE(is_pointer_reference(g, POINTER_REF_CONTAINER)) << kind;
        set_flag(flag::lean, true);
        EXPECT_FALSE(is_pointer_reference(g, POINTER_REF_CONTAINER)) << kind;
    }
}

} // namespace

namespace {

// A length-and-pointer form that uses a named type through UseThis is held by value.
TEST_F(TypeOrderingTest, UseThisOfANamedTypeKeepsALengthAndPointerFormByValue) {
    gen_type* helper = gen(GK_OCTET_STRING_UNBOUNDED, {}, "Helper");
    gen_type* user = gen(GK_OCTET_STRING_UNBOUNDED);
    type_node* target = new_record<type_node>();
    target->info = helper->info;
    user->info->use_this = target;
    user->info->directives[1] |= DIR2_USE_THIS;
    EXPECT_FALSE(is_pointer_reference(user, POINTER_REF_CONTAINER));
    user->by_pointer = 1;
    EXPECT_TRUE(is_pointer_reference(user, 0));
}

} // namespace
