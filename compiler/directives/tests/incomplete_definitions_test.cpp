// Ignoring incomplete definitions: which assignments depend on something undefined, the
// Remove directives filed for them and the C1215W message that names each.
#include <algorithm>

#include "compiler/directives/incomplete_definitions.h"
#include "compiler/directives/tests/directive_compilation.h"

namespace {

class IncompleteDefinitions : public DirectiveCompilation {
protected:
    // Compiles module M with -ignoreIncompleteItems (and -verbose) to the end of the
    // applying-directives phase; `dropped` gets the targets of the Remove directives filed.
    directive_run drop(const std::string& body, std::vector<std::string>* dropped, bool verbose = true) {
        std::vector<std::string> options = {"-ignoreIncompleteItems"};
        if (verbose) options.push_back("-verbose");
        return compile("M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n" + body + "\nEND\n", options,
                       [&](module_list_cell*) {
                           std::vector<record_view> removals;
                           collect_records(removal_tree, removals);
                           for (const record_view& r : removals)
                               dropped->push_back(r.target);
                           std::sort(dropped->begin(), dropped->end());
                       });
    }
};

struct incomplete_case {
    const char* name;
    const char* body;
    std::vector<std::string> dropped; // sorted
};

TEST_F(IncompleteDefinitions, AssignmentsThatDependOnUndefinedItems) {
    const incomplete_case cases[] = {
        {"a component of an undefined type", "A ::= SEQUENCE { b B }", {"M.A"}},
        {"through another assignment (second pass)", "C ::= SEQUENCE { a A }\nA ::= SEQUENCE { b B }",
         {"M.A", "M.C"}},
        {"through a chain of references", "X ::= Y\nY ::= Undefined\nZ ::= INTEGER", {"M.X", "M.Y"}},
        {"a parameterized type whose dummy stands for its type", "P {T} ::= SEQUENCE { x T }\nQ ::= P {INTEGER}",
         {}},
        {"a parameterized type with an undefined component", "P {T} ::= SEQUENCE { x T, y Nowhere }", {"M.P"}},
        {"a value of an undefined value", "v INTEGER ::= undefinedValue\nw INTEGER ::= 5", {"M.v"}},
        {"a value of an undefined type", "v Undefined ::= 5", {"M.v"}},
        {"a constraint with an undefined bound", "T ::= INTEGER (0..maxSize)", {"M.T"}},
        {"a DEFAULT of an undefined value", "T ::= SEQUENCE { a INTEGER DEFAULT nothing }", {"M.T"}},
        {"a recursive type that is complete", "T ::= SEQUENCE { next T OPTIONAL, v INTEGER }", {}},
        // The recursion of an instance ends the test's walk there, and does not hide an
        // undefined component (the instance's own assignment goes too).
        {"a recursive parameterized type that is complete",
         "P {T} ::= SEQUENCE { x T, y T, next P {T} OPTIONAL }\nQ ::= P {INTEGER}", {}},
        {"a recursive parameterized type with an undefined component",
         "P {T} ::= SEQUENCE { x T, y T, next P {T} OPTIONAL, z Nowhere }\nQ ::= P {INTEGER}",
         {"M.P", "M.P-Q", "M.Q"}},
        {"INSTANCE OF an undefined class", "I ::= INSTANCE OF UNDEFINED-CLASS\nJ ::= INSTANCE OF TYPE-IDENTIFIER",
         {"M.I"}},
        {"a field type of an undefined class", "F ::= UNDEFINED-CLASS.&id", {"M.F"}},
    };
    for (const incomplete_case& c : cases) {
        std::vector<std::string> dropped;
        directive_run run = drop(c.body, &dropped);
        EXPECT_EQ(dropped, c.dropped) << c.name << "\n" << run.messages;
        size_t reported = size_t(std::count(run.ids.begin(), run.ids.end(), "C1215W"));
        EXPECT_EQ(reported, c.dropped.size()) << c.name << "\n" << run.messages;
    }
}

TEST_F(IncompleteDefinitions, VerboseNamesTheKindModuleAndAssignment) {
    std::vector<std::string> dropped;
    directive_run run = drop("A ::= SEQUENCE { b B }\nv INTEGER ::= undefinedValue\n"
                             "P {T} ::= SEQUENCE { x T, y Nowhere }",
                             &dropped);
    EXPECT_NE(run.messages.find("line 2 (M): C1215W: The definition of the type identified by the absolute "
                                "reference 'M.A' is incomplete and will be ignored."),
              std::string::npos)
        << run.messages;
    EXPECT_NE(run.messages.find("line 3 (M): C1215W: The definition of the value identified by the absolute "
                                "reference 'M.v' is incomplete and will be ignored."),
              std::string::npos)
        << run.messages;
    EXPECT_NE(run.messages.find("line 4 (M): C1215W: The definition of the parameterized type identified by the "
                                "absolute reference 'M.P' is incomplete and will be ignored."),
              std::string::npos)
        << run.messages;
}

// Without -verbose a dropped definition is named all the same: nothing goes without a word.
TEST_F(IncompleteDefinitions, NamedWithoutVerboseToo) {
    std::vector<std::string> dropped;
    directive_run run = drop("A ::= SEQUENCE { b B }", &dropped, false);
    EXPECT_EQ(dropped, (std::vector<std::string>{"M.A"}));
    EXPECT_EQ(std::count(run.ids.begin(), run.ids.end(), "C1215W"), 1) << run.messages;
}

// The references inside a dropped type are flagged, and the Remove directive reaches it.
TEST_F(IncompleteDefinitions, ReferencesInsideAreFlagged) {
    std::vector<std::string> dropped;
    bool seen = false;
    directive_run run = compile("M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\nI ::= INTEGER\n"
                                "A ::= SEQUENCE { i I, b B }\nEND\n",
                                {"-ignoreIncompleteItems"}, [&](module_list_cell* modules) {
                                    type_node* a = assigned_type(module_of(modules, "M"), "A");
                                    ASSERT_NE(a, nullptr);
                                    // The wrapper of the Remove directive stands above the SEQUENCE.
                                    while (a->form == FORM_CONSTRAINED)
                                        a = a->payload[1].type;
                                    ASSERT_EQ(a->form, FORM_SEQUENCE);
                                    component_record* i = a->payload[0].component;
                                    component_record* b = i->next;
                                    EXPECT_NE(i->type->flags & TYPE_FLAG_INSIDE_INCOMPLETE, 0u);
                                    EXPECT_NE(b->type->flags & TYPE_FLAG_INSIDE_INCOMPLETE, 0u);
                                    seen = true;
                                });
    EXPECT_TRUE(seen) << run.messages;
}

// A specification without incomplete definitions keeps every assignment and flags none of
// its references: the flagging walk is left out when nothing was dropped.
TEST_F(IncompleteDefinitions, CompleteSpecificationFlagsNothing) {
    std::vector<std::string> dropped;
    bool seen = false;
    directive_run run = compile("M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\nI ::= INTEGER\n"
                                "A ::= SEQUENCE { i I, j SEQUENCE OF I }\nEND\n",
                                {"-ignoreIncompleteItems", "-verbose"}, [&](module_list_cell* modules) {
                                    std::vector<record_view> removals;
                                    collect_records(removal_tree, removals);
                                    EXPECT_TRUE(removals.empty());
                                    type_node* a = assigned_type(module_of(modules, "M"), "A");
                                    ASSERT_NE(a, nullptr);
                                    ASSERT_EQ(a->form, FORM_SEQUENCE);
                                    component_record* i = a->payload[0].component;
                                    type_node* j = i->next->type;
                                    ASSERT_EQ(j->form, FORM_SEQUENCE_OF);
                                    EXPECT_EQ(i->type->flags & TYPE_FLAG_INSIDE_INCOMPLETE, 0u);
                                    EXPECT_EQ(j->payload[0].type->flags & TYPE_FLAG_INSIDE_INCOMPLETE, 0u);
                                    seen = true;
                                });
    EXPECT_TRUE(seen) << run.messages;
    EXPECT_EQ(std::count(run.ids.begin(), run.ids.end(), "C1215W"), 0) << run.messages;
}

} // namespace
