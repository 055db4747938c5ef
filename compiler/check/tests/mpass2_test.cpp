// The second-pass walks: MACRO scaffolding collapsed, circular local references reported
// (a self-reference and longer cycles alike, with the loop bounded), node cycles turned
// into ANY, value reference cycles fatal, and equal types shared with their sites.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/tests/walk_fixture.h"
#include "compiler/basic/heap.h"
#include "compiler/check/semantic_phases.h"
#include "compiler/check/semantic_resets.h"
#include "compiler/check/type_sharing.h"

namespace {

class Mpass2 : public WalkTest {
protected:
    void SetUp() override {
        WalkTest::SetUp();
        mpass2_reset();
        set_flag(flag::zprune, true);
    }
    void TearDown() override {
        mpass2_reset();
        WalkTest::TearDown();
    }
    // Appends a type assignment `name ::= right`, its node a reference on `line`.
    type_node* type_assignment(const char* name, type_node* right, int32_t line) {
        type_node* node = reference(name, right);
        node->line = line;
        name_binding* binding = new_record<name_binding>();
        binding->kind = BIND_TYPEREFERENCE;
        binding->definition = node;
        append(name, binding);
        return node;
    }
    value_node* value_assignment(const char* name, value_node* value) {
        name_binding* binding = new_record<name_binding>();
        binding->kind = BIND_VALUEREFERENCE;
        binding->definition = value;
        append(name, binding);
        return value;
    }
    void append(const char* name, name_binding* binding) {
        module_assignment* cell = new_record<module_assignment>();
        cell->name = intern_name(name);
        cell->binding = binding;
        *tail = cell;
        tail = &cell->next;
    }
    // A reference local to a MACRO instance.
    type_node* local(const char* name, type_node* target) {
        type_node* r = reference(name, target);
        r->flags |= TYPE_FLAG_MACRO_LOCAL;
        return r;
    }
    // The phase runs with the visitors of the tests' walker put aside.
    void run(bool whole) {
        walk_visitor saved = walk_visitors;
        try {
            mpass2_phase(&list, whole);
        } catch (const fatal_exit_jump&) {
            fatal = true;
        }
        walk_visitors = saved;
    }
    int count(const std::string& id) {
        std::string text = messages();
        int n = 0;
        for (size_t at = text.find(id); at != std::string::npos; at = text.find(id, at + 1))
            ++n;
        return n;
    }
    module_assignment* list = nullptr;
    module_assignment** tail = &list;
    bool fatal = false;
};

// Without MACRO notation nothing changes: every assignment stays, every node idle.
TEST_F(Mpass2, ASpecificationWithoutMacrosIsLeftAsItIs) {
    type_node* inner = T(FORM_SEQUENCE);
    inner->payload[0].component = components({{"a", T(FORM_BOOLEAN)}});
    type_node* node = type_assignment("T", inner, 3);
    value_node* v = value_assignment("v", V(T(FORM_BOOLEAN), "v"));
    run(false);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->binding->definition, node);
    EXPECT_EQ(list->next->binding->definition, v);
    EXPECT_EQ(node->payload[1].type, inner);
    EXPECT_EQ(inner->visit, 0);
    EXPECT_EQ(node->visit, 0);
    EXPECT_EQ(messages(), "");
}

// A local reference that refers to itself gives A0166E, once, and the loop ends.
TEST_F(Mpass2, ALocalSelfReferenceIsReportedOnce) {
    type_node* self = local("Loop", nullptr);
    self->payload[1].type = self;
    type_node* holder = T(FORM_SEQUENCE_OF);
    holder->payload[0].type = self;
    type_assignment("T", holder, 4);
    run(false);
    EXPECT_EQ(count("A0166E: Type 'Loop' is circularly defined."), 1) << messages();
}

// Local references that refer to each other in a cycle are reported like a
// self-reference, and the collapsing loop ends instead of replacing them for ever.
TEST_F(Mpass2, ACycleOfLocalReferencesIsReportedAndTheLoopEnds) {
    for (int length : {2, 3, 7}) {
        SCOPED_TRACE(length);
        list = nullptr;
        tail = &list;
        clear_messages();
        mpass2_reset();
        std::vector<type_node*> chain;
        for (int i = 0; i < length; ++i)
            chain.push_back(local(("L" + std::to_string(i)).c_str(), nullptr));
        for (int i = 0; i < length; ++i)
            chain[i]->payload[1].type = chain[(i + 1) % length];
        type_node* holder = T(FORM_SEQUENCE_OF);
        holder->payload[0].type = chain[0];
        type_assignment("T", holder, 4);
        run(false);
        EXPECT_GE(count("A0166E"), 1) << messages();
        EXPECT_EQ(count("A0309E"), 0) << messages();
        EXPECT_GT(counters.error_count, 0);
    }
}

// A local reference with a definition is replaced by it.
TEST_F(Mpass2, ALocalReferenceIsReplacedByItsDefinition) {
    type_node* target = T(FORM_BOOLEAN);
    type_node* holder = T(FORM_SEQUENCE_OF);
    holder->payload[0].type = local("Local", target);
    type_assignment("T", holder, 4);
    run(false);
    EXPECT_EQ(holder->payload[0].type, target);
    EXPECT_EQ(messages(), "");
}

// A local reference without definition is left alone by the first iteration that changes
// nothing; the next one makes it ANY (A0186W), once.
TEST_F(Mpass2, ALocalReferenceWithoutDefinitionBecomesAnyInTheNextIteration) {
    type_node* saved_any = predefined_any;
    predefined_any = T(FORM_ANY);
    type_node* holder = T(FORM_SEQUENCE_OF);
    type_node* missing = local("Missing", nullptr);
    holder->payload[0].type = missing;
    type_assignment("T", holder, 4);
    run(false);
    EXPECT_EQ(missing->payload[1].type, predefined_any);
    EXPECT_EQ(holder->payload[0].type, predefined_any); // then replaced by its definition
    EXPECT_EQ(count("A0186W"), 1) << messages();
    EXPECT_NE(messages().find("'Missing'"), std::string::npos) << messages();
    predefined_any = saved_any;
}

// A node that an earlier walk left marked stops the first collapsing walk, which does
// not enter it, but is cleared by the resolving walk: the next iteration enters it and
// collapses the selection below it, however little the first one changed.
TEST_F(Mpass2, ANodeLeftMarkedIsEnteredByTheNextIteration) {
    type_node* operand = T(FORM_INTEGER);
    type_node* selection = T(FORM_SELECTION);
    selection->payload[0].name = intern_name("fld0");
    selection->payload[1].type = operand;
    type_node* holder = T(FORM_SEQUENCE_OF);
    holder->payload[0].type = selection;
    holder->visit = 1;
    type_node* node = type_assignment("T", holder, 4);
    run(false);
    EXPECT_EQ(holder->payload[0].type, operand);
    EXPECT_EQ(holder->visit, 0);
    EXPECT_EQ(node->visit, 0);
    EXPECT_EQ(messages(), "");
}

// Every node that the walks enter is idle when the phase ends and nothing is reported:
// a node that several parents share (met again by the same walk), and nodes that earlier
// walks left marked (a type below a fresh one with a marked node below it, a value left
// in a check state), which the resolving walk must clear before the cycle walk runs.
TEST_F(Mpass2, EveryNodeEnteredIsLeftIdle) {
    struct shape {
        const char* name;
        std::function<std::vector<type_node*>(std::vector<value_node*>&)> build;
    };
    const shape shapes[] = {
        {"shared node",
         [this](std::vector<value_node*>&) {
             type_node* shared = T(FORM_BOOLEAN);
             type_node* s = T(FORM_SEQUENCE);
             s->payload[0].component = components({{"a", shared}, {"b", shared}});
             type_node* list = T(FORM_SEQUENCE_OF);
             list->payload[0].type = shared;
             return std::vector<type_node*>{type_assignment("S", s, 3), s, shared,
                                            type_assignment("L", list, 4), list};
         }},
        {"marks left below a fresh node",
         [this](std::vector<value_node*>&) {
             type_node* deepest = T(FORM_BOOLEAN);
             deepest->visit = 1;
             type_node* marked = T(FORM_SEQUENCE_OF);
             marked->payload[0].type = deepest;
             marked->visit = 1;
             type_node* holder = T(FORM_SEQUENCE_OF);
             holder->payload[0].type = marked;
             return std::vector<type_node*>{type_assignment("T", holder, 4), holder, marked, deepest};
         }},
        {"value left checked",
         [this](std::vector<value_node*>& values) {
             value_node* v = V(T(FORM_BOOLEAN), "v");
             v->visit = 1;
             values.push_back(value_assignment("v", v));
             return std::vector<type_node*>{v->type};
         }},
    };
    for (bool whole : {false, true}) {
        for (const shape& s : shapes) {
            SCOPED_TRACE(std::string(s.name) + (whole ? ", whole" : ", per module"));
            list = nullptr;
            tail = &list;
            clear_messages();
            mpass2_reset();
            std::vector<value_node*> values;
            std::vector<type_node*> types = s.build(values);
            run(whole);
            for (size_t i = 0; i < types.size(); ++i)
                EXPECT_EQ(types[i]->visit, 0) << "type " << i;
            for (size_t i = 0; i < values.size(); ++i)
                EXPECT_EQ(values[i]->visit, 0) << "value " << i;
            EXPECT_EQ(messages(), "");
        }
    }
}

// The resolving walk acts on what MACRO instances made even when the collapsing walk
// before it changed nothing: a macro-made CHOICE with one resolvable alternative gives
// way to the alternative's type, and a value reference made by an instance to the value
// it refers to.
TEST_F(Mpass2, MacroMadeNodesAreResolvedWhenCollapsingChangesNothing) {
    for (bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "whole" : "per module");
        list = nullptr;
        tail = &list;
        clear_messages();
        mpass2_reset();
        type_node* alternative = T(FORM_INTEGER);
        type_node* choice = T(FORM_CHOICE);
        choice->flags |= TYPE_FLAG_MACRO_LOCAL;
        choice->payload[0].component = components({{"fld0", alternative}});
        type_node* holder = T(FORM_SEQUENCE_OF);
        holder->payload[0].type = choice;
        type_assignment("T", holder, 4);
        value_node* target = V(T(FORM_BOOLEAN));
        value_node* made = V(T(FORM_BOOLEAN), "made");
        made->flags |= VALUE_FLAG_REFERENCE;
        made->payload[0].value = target;
        value_node* named = value_assignment("named", V(T(FORM_BOOLEAN), "named"));
        named->payload[0].value = made;
        run(whole);
        EXPECT_EQ(holder->payload[0].type, alternative);
        EXPECT_EQ(named->payload[0].value, target);
        EXPECT_EQ(holder->visit, 0);
        EXPECT_EQ(alternative->visit, 0);
        EXPECT_EQ(messages(), "");
    }
}

// A cycle of nodes that passes through no reference is turned into ANY (A0309E).
TEST_F(Mpass2, ANodeCycleWithoutReferenceBecomesAny) {
    type_node* s = T(FORM_SEQUENCE);
    s->payload[0].component = components({{"self", s}});
    type_assignment("T", s, 5);
    run(false);
    EXPECT_EQ(count("A0309E: Type in macro instance is circularly defined."), 1) << messages();
    EXPECT_EQ(s->form, FORM_ANY);
}

// A value reference cycle made by a MACRO instance is fatal (A0167S).
TEST_F(Mpass2, AValueReferenceCycleIsFatal) {
    value_node* a = V(T(FORM_BOOLEAN), "a");
    value_node* b = V(T(FORM_BOOLEAN), "b");
    a->flags |= VALUE_FLAG_REFERENCE;
    b->flags |= VALUE_FLAG_REFERENCE;
    a->payload[0].value = b;
    b->payload[0].value = a;
    value_node* holder = V(T(FORM_BOOLEAN), "holder");
    holder->payload[0].value = a;
    value_assignment("holder", holder);
    run(false);
    EXPECT_TRUE(fatal);
    EXPECT_EQ(count("A0167S"), 1) << messages();
}

// Over the whole specification, a type equal to one met before is replaced by it, which
// lists the line and name of the place that used the other; the marks are cleared.
TEST_F(Mpass2, EqualTypesAreSharedWithTheirSites) {
    type_node* first = T(FORM_SEQUENCE);
    first->payload[0].component = components({{"a", T(FORM_BOOLEAN)}});
    type_node* second = T(FORM_SEQUENCE);
    second->payload[0].component = components({{"a", T(FORM_BOOLEAN)}});
    type_assignment("First", first, 3);
    type_node* node = type_assignment("Second", second, 7);
    run(true);
    EXPECT_EQ(node->payload[1].type, first);
    sharing_site* site = type_sharing_sites(first);
    ASSERT_NE(site, nullptr);
    EXPECT_EQ(site->line, 7);
    EXPECT_STREQ(site->item_name, "Second");
    EXPECT_EQ(first->visit, 0);
    EXPECT_EQ(messages(), "");
}

// Nothing is shared in the per-module run, or with -compat nosharedtypes.
TEST_F(Mpass2, NothingIsSharedPerModuleOrWithNoSharedTypes) {
    for (bool whole : {false, true}) {
        SCOPED_TRACE(whole);
        list = nullptr;
        tail = &list;
        mpass2_reset();
        if (whole) set_compat(compat::nosharedtypes);
        type_node* first = T(FORM_BOOLEAN);
        type_node* second = T(FORM_BOOLEAN);
        type_assignment("First", first, 3);
        type_node* node = type_assignment("Second", second, 7);
        run(whole);
        EXPECT_EQ(node->payload[1].type, second);
        EXPECT_EQ(type_sharing_sites(first), nullptr);
    }
}

// The alternatives whose types resolve are kept; the same list comes back when all do,
// none when none does.
TEST_F(Mpass2, FilteringKeepsTheResolvableComponents) {
    component_record* all = components({{"a", T(FORM_BOOLEAN)}, {"b", local("Gone", nullptr)}, {"c", T(FORM_NULL)}});
    component_record* kept = filter_resolvable_components(all);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(text_of(kept->name), "a");
    ASSERT_NE(kept->next, nullptr);
    EXPECT_EQ(text_of(kept->next->name), "c");
    EXPECT_EQ(kept->next, all->next->next); // the tail after the dropped one is shared
    component_record* whole = components({{"a", T(FORM_BOOLEAN)}});
    EXPECT_EQ(filter_resolvable_components(whole), whole);
    EXPECT_EQ(filter_resolvable_components(components({{"x", local("Gone", nullptr)}})), nullptr);
}

} // namespace
