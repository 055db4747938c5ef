// The Remove directive checks: where a Remove directive may stand, the references that
// items which stay make to removed items, the removal copies of removed components and
// the suggestion file written under -gendirectives and -keepnames.
#include <algorithm>
#include <fstream>
#include <iterator>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/directives/remove_directives.h"
#include "compiler/directives/tests/directive_compilation.h"
#include "compiler/testing/code_generator_options.h"

namespace {

class RemoveDirectives : public DirectiveCompilation {
protected:
    // The module M with the directives and assignments.
    directive_run remove(const std::string& body, std::vector<std::string> options = {},
                         std::function<void(module_list_cell*)> inspect = {}) {
        options.push_back("-zemulatecompiler");
        return compile("M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n" + body + "\nEND\n", std::move(options),
                       std::move(inspect));
    }

    // The text of a file of the working directory ("" when there is none).
    static std::string file_text(const char* name) {
        std::ifstream in(name);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

TEST_F(RemoveDirectives, MandatoryComponentCannotBeRemoved) {
    directive_run run = remove("--<ASN1.Remove M.T.b>--\nT ::= SEQUENCE { b INTEGER, c BOOLEAN OPTIONAL }");
    EXPECT_EQ(run.ids, (ids{"C0520E"}));
    EXPECT_NE(run.messages.find("C0520E: The Remove directive cannot be applied to a mandatory component of a SET or "
                                "SEQUENCE type or to a component of a CLASS, an object, or an object set.  Check the "
                                "component with the absolute reference 'M.T.b'."),
              std::string::npos)
        << run.messages;
}

// One specification and the messages its Remove directives give.
struct remove_case {
    const char* name;
    const char* body;
    ids expected;
    const char* text; // a message text that must be among them ("" for none)
};

TEST_F(RemoveDirectives, PlacementAndReferenceErrors) {
    const remove_case cases[] = {
        {"every alternative of a CHOICE",
         "--<ASN1.Remove M.C.x>--\n--<ASN1.Remove M.C.y>--\nC ::= CHOICE { x INTEGER, y BOOLEAN }",
         {"C0521E"},
         "C0521E: All alternatives in a CHOICE type cannot be marked with the Remove directive, check the type with "
         "the absolute reference 'M.C'."},
        {"one alternative of a CHOICE", "--<ASN1.Remove M.C.x>--\nC ::= CHOICE { x INTEGER, y BOOLEAN }", {}, ""},
        {"the element of a SEQUENCE OF", "--<ASN1.Remove M.L.*>--\nL ::= SEQUENCE OF INTEGER",
         {"C0527E"},
         "C0527E: The Remove directive cannot be applied to a component of a SET OF or SEQUENCE OF type.  Check the "
         "component with the absolute reference 'M.L.*'."},
        {"a component of a CLASS", "--<ASN1.Remove M.CL.&id>--\nCL ::= CLASS { &id INTEGER UNIQUE, &Type }",
         {"C0520E"}, "absolute reference 'M.CL.&id'"},
        {"a type that a component references", "--<ASN1.Remove M.A>--\nA ::= INTEGER\nB ::= SEQUENCE { a A }",
         {"C0522E", "C0526I"},
         "C0522E: The component with the absolute reference 'M.B.a' must be marked with the Remove directive since "
         "it references the type with the absolute reference 'M.A' which is marked for removal."},
        {"a type that an optional component references",
         "--<ASN1.Remove M.A>--\nA ::= INTEGER\nB ::= SEQUENCE { a A OPTIONAL, b BOOLEAN }",
         {"C0522E", "C0526I"},
         "C0522E: The type with the absolute reference 'M.B' must be marked with the Remove directive since it "
         "references the type with the absolute reference 'M.A' which is marked for removal."},
        {"a type that another type is defined as", "--<ASN1.Remove M.A>--\nA ::= INTEGER\nB ::= A",
         {"C0522E", "C0526I"}, "The type with the absolute reference 'M.B'"},
        {"a removed type and its user, both removed",
         "--<ASN1.Remove M.A>--\n--<ASN1.Remove M.B>--\nA ::= INTEGER\nB ::= SEQUENCE { a A }", {}, ""},
        {"a component that a value gives",
         "--<ASN1.Remove M.T.c>--\nT ::= SEQUENCE { b INTEGER, c BOOLEAN OPTIONAL }\nv T ::= { b 1, c TRUE }",
         {"C0523E", "C0526I"},
         "C0523E: The value or information object with the absolute reference 'M.v' must be marked with the Remove "
         "directive or must not contain any values for the item with the absolute reference 'M.v.c' since it or its "
         "type is marked for removal."},
        {"a value that another value names",
         "--<ASN1.Remove M.one>--\none INTEGER ::= 1\ntwo INTEGER ::= one",
         {"C0524E", "C0526I"},
         "C0524E: The value or information object with the absolute reference 'M.two' must be marked with the Remove "
         "directive or must not reference the value with the absolute reference 'M.one' since it is marked for "
         "removal."},
        {"a value that a DEFAULT names",
         "--<ASN1.Remove M.one>--\none INTEGER ::= 1\nT ::= SEQUENCE { a INTEGER DEFAULT one }",
         {"C0524E", "C0526I"}, "must not reference the value with the absolute reference 'M.one'"},
        {"the type of a value", "--<ASN1.Remove M.A>--\nA ::= INTEGER\nv A ::= 5",
         {"C0528E", "C0526I"},
         "C0528E: The value with the absolute reference 'M.v' must be marked with the Remove directive or must not "
         "contain any values for the item with the absolute reference 'M.v' since it references the type 'M.A' that "
         "is marked for removal."},
        {"a component that WITH COMPONENTS names",
         "--<ASN1.Remove M.T.c>--\nT ::= SEQUENCE { b INTEGER, c BOOLEAN OPTIONAL }\n"
         "U ::= T (WITH COMPONENTS { ..., c ABSENT })",
         {"C0530E", "C0526I"},
         "C0530E: The type with the absolute reference 'M.U' must be marked with the Remove directive since "
         "constraints on this type include the defined item or the component with the absolute reference 'M.T.c' "
         "which is marked for removal."},
        {"a type that a constraint includes", "--<ASN1.Remove M.Small>--\nSmall ::= INTEGER (1..5)\n"
                                              "Big ::= INTEGER (Small | 10)",
         {"C0530E", "C0526I"}, "'M.Big' must be marked with the Remove directive since constraints on this type include"},
        {"a type that CONSTRAINED BY names", "--<ASN1.Remove M.A>--\nA ::= INTEGER\n"
                                             "T ::= OCTET STRING (CONSTRAINED BY { A })",
         {"C0530E", "C0526I"}, "'M.T' must be marked with the Remove directive since constraints on this type"},
        {"an object set that a table constraint names",
         "--<ASN1.Remove M.Set>--\nCL ::= CLASS { &id INTEGER UNIQUE, &Type }\n"
         "Set CL ::= { { &id 1, &Type INTEGER } }\n"
         "T ::= SEQUENCE { id CL.&id ({Set}), val CL.&Type ({Set}{@id}) }",
         {"C0530E", "C0526I"}, "include the defined item or the component with the absolute reference 'M.Set'"},
        {"a value set member",
         "--<ASN1.Remove M.one>--\none INTEGER ::= 1\nSet INTEGER ::= { one | 2 }",
         {"C0531E", "C0526I"}, "The information object set or value set with the absolute reference 'M.Set'"},
    };
    for (const remove_case& c : cases) {
        directive_run run = remove(c.body);
        EXPECT_EQ(run.ids, c.expected) << c.name << "\n" << run.messages;
        if (*c.text != '\0') {
            EXPECT_NE(run.messages.find(c.text), std::string::npos) << c.name << "\n" << run.messages;
        }
        EXPECT_EQ(run.status, c.expected.empty() ? 0 : 1) << c.name;
    }
}

TEST_F(RemoveDirectives, ContainedTypeOfContentsConstraint) {
    directive_run run = remove("--<ASN1.Remove M.O.*>--\nI ::= INTEGER\nO ::= OCTET STRING (CONTAINING I)");
    EXPECT_EQ(run.ids, (ids{"C1009E"})) << run.messages;
    EXPECT_NE(run.messages.find("C1009E: The Remove directive cannot be applied to a Contents Constraint contained "
                                "type. Check the contained type with the absolute reference 'M.O.*'."),
              std::string::npos)
        << run.messages;
}

// A removed OPTIONAL component stays OPTIONAL; its type becomes a removal copy that
// carries the Remove directive, and its SEQUENCE notes that it lost components.
TEST_F(RemoveDirectives, OptionalComponentGetsRemovalCopy) {
    bool seen = false;
    directive_run run = remove(
        "--<ASN1.Remove M.T.c>--\n--<ASN1.Remove M.T.d>--\nT ::= SEQUENCE { b INTEGER, c [5] SEQUENCE OF BOOLEAN "
        "OPTIONAL, d INTEGER DEFAULT 3 }",
        {}, [&](module_list_cell* modules) {
            type_node* t = assigned_type(module_of(modules, "M"), "T");
            ASSERT_NE(t, nullptr);
            type_node* sequence = resolve_type(t);
            ASSERT_NE(sequence, nullptr);
            EXPECT_NE(sequence->flags2 & TYPE_FLAG2_REMOVED_COMPONENTS, 0u);
            component_record* b = sequence->payload[0].component;
            component_record* c = b->next;
            component_record* d = c->next;
            EXPECT_EQ(b->type->flags2 & TYPE_FLAG2_REMOVAL_COPY, 0u);
            EXPECT_NE(c->flags & COMPONENT_OPTIONAL, 0u);
            EXPECT_NE(d->flags & COMPONENT_OPTIONAL, 0u);
            EXPECT_EQ(d->default_value, nullptr);
            // The copy carries the directive wrapper over the tag over a SEQUENCE (the
            // SEQUENCE OF's minimal copy).
            type_node* top = c->type;
            ASSERT_EQ(top->form, FORM_CONSTRAINED);
            ASSERT_EQ(top->payload[0].constraint->kind, CONSTRAINT_DIRECTIVES);
            type_node* tagged = top->payload[1].type;
            ASSERT_EQ(tagged->form, FORM_TAGGED);
            EXPECT_NE(tagged->flags2 & TYPE_FLAG2_REMOVAL_COPY, 0u);
            ASSERT_NE(tagged->payload[1].type, nullptr);
            EXPECT_EQ(tagged->payload[1].type->form, FORM_SEQUENCE);
            seen = true;
        });
    EXPECT_TRUE(run.ids.empty()) << run.messages;
    EXPECT_TRUE(seen);
}

// A component whose type is a circle of references has no type to copy.
TEST_F(RemoveDirectives, ComponentWhoseTypeIsNotIdentified) {
    directive_run run =
        remove("--<ASN1.Remove M.T.c>--\nT ::= SEQUENCE { c X OPTIONAL, d INTEGER }\nX ::= Y\nY ::= X");
    EXPECT_EQ(run.ids, (ids{"C0533E"})) << run.messages;
    EXPECT_NE(run.messages.find("C0533E: The component with the absolute reference M.T.c cannot be removed since its "
                                "type is not fully identified."),
              std::string::npos)
        << run.messages;
}

// Without -gendirectives or -keepnames the user is told how to get the suggestions.
TEST_F(RemoveDirectives, WithoutGenerationOptionsTheOptionIsNamed) {
    directive_run run = remove("--<ASN1.Remove M.A>--\nA ::= INTEGER\nB ::= SEQUENCE { a A }");
    EXPECT_EQ(run.ids, (ids{"C0522E", "C0526I"})) << run.messages;
    EXPECT_NE(run.messages.find("C0526I: Specify the -gendirectives or -keepnames command line option"),
              std::string::npos);
}

// With -gendirectives the repairing directives are written to the suggestion file named
// after the input (in the test's temporary directory), each once, newest first.
TEST_F(RemoveDirectives, SuggestionFileListsTheItemsToRemove) {
    code_generator_options program;
    std::string written;
    directive_run run = remove("--<ASN1.Remove M.A>--\nA ::= INTEGER\nB ::= SEQUENCE { a A }\n"
                               "C ::= SEQUENCE { x A OPTIONAL, y A OPTIONAL }",
                               {"-gendirectives", "-noztimestamp"},
                               [&](module_list_cell*) { written = file_text("t.rmv"); });
    // The two uses inside C give one message: the same text is not repeated.
    EXPECT_EQ(run.ids, (ids{"C0522E", "C0522E", "C0525I"})) << run.messages;
    EXPECT_EQ(written, "-- ASN.1 compiler version: 1.0.0 \n--\n\n"
                       "--<ASN1.Remove M.C>--\n"
                       "--<ASN1.Remove M.B.a>--\n");
    EXPECT_NE(run.messages.find("C0525I: The list of some directives that can be used to avoid errors related to "
                                "using the Remove directive can be found in the file 't.rmv'."),
              std::string::npos)
        << run.messages;
}

TEST_F(RemoveDirectives, SuggestionFileCarriesTheTimeStamp) {
    code_generator_options program;
    std::string written;
    directive_run run = remove("--<ASN1.Remove M.A>--\nA ::= INTEGER\nB ::= SEQUENCE { a A }", {"-keepnames"},
                               [&](module_list_cell*) { written = file_text("t.rmv"); });
    EXPECT_EQ(written.rfind("--\n-- Created: ", 0), 0u) << written;
    EXPECT_NE(written.find(" \n-- ASN.1 compiler version: 1.0.0 \n--\n\n--<ASN1.Remove M.B.a>--\n"),
              std::string::npos)
        << written;
}

// A suggestion file that cannot be opened is reported, and the run goes on.
TEST_F(RemoveDirectives, SuggestionFileThatCannotBeOpenedIsReported) {
    code_generator_options program;
    extra_files = {{"t.rmv/keep", ""}}; // a directory stands where the file would go
    directive_run run =
        remove("--<ASN1.Remove M.A>--\nA ::= INTEGER\nB ::= SEQUENCE { a A }", {"-gendirectives"});
    EXPECT_EQ(run.ids, (ids{"C0522E", "L0272W"})) << run.messages;
    EXPECT_NE(run.messages.find("L0272W: Error opening output file, t.rmv.  Is a directory"), std::string::npos)
        << run.messages;
}

// The directives aimed inside a removed component reach the removal copy that takes its
// place.
TEST_F(RemoveDirectives, DirectivesInsideARemovedComponentReachTheCopy) {
    bool seen = false;
    directive_run run = remove(
        "--<ASN1.Remove M.T.c>--\n--<VYR.FIELDNAME M.T.c.y \"why\">--\n"
        "T ::= SEQUENCE { b INTEGER, c SEQUENCE { x INTEGER, y BOOLEAN } OPTIONAL }",
        {}, [&](module_list_cell* modules) {
            type_node* t = resolve_type(assigned_type(module_of(modules, "M"), "T"));
            ASSERT_NE(t, nullptr);
            type_node* copy = t->payload[0].component->next->type;
            while (copy->form == FORM_CONSTRAINED)
                copy = copy->payload[1].type;
            ASSERT_EQ(copy->form, FORM_SEQUENCE);
            EXPECT_NE(copy->flags2 & TYPE_FLAG2_REMOVAL_COPY, 0u);
            type_node* y = copy->payload[0].component->next->type;
            ASSERT_EQ(y->form, FORM_CONSTRAINED);
            ASSERT_EQ(y->payload[0].constraint->kind, CONSTRAINT_DIRECTIVES);
            ASSERT_NE(y->payload[0].constraint->directive.fieldname, nullptr);
            EXPECT_STREQ(y->payload[0].constraint->directive.fieldname, "why");
            seen = true;
        });
    EXPECT_TRUE(run.ids.empty()) << run.messages;
    EXPECT_TRUE(seen);
}

// A COMPONENTS OF entry cannot be removed: it is addressed by its position.
TEST_F(RemoveDirectives, ComponentsOfEntryCannotBeRemoved) {
    directive_run run = remove("--<ASN1.Remove M.T.1>--\nU ::= SEQUENCE { u INTEGER OPTIONAL }\n"
                               "T ::= SEQUENCE { COMPONENTS OF U, c BOOLEAN }");
    EXPECT_EQ(run.ids, (ids{"C0520E"})) << run.messages;
    EXPECT_NE(run.messages.find("absolute reference 'M.T.1'"), std::string::npos) << run.messages;
}

// Before the error that ends the run, the suggestions collected so far are written.
TEST_F(RemoveDirectives, SuggestionsAreWrittenBeforeTheErrorLimit) {
    code_generator_options program;
    std::string body = "--<ASN1.Remove M.A>--\nA ::= INTEGER";
    for (int i = 0; i < 60; ++i)
        body += "\nB" + std::to_string(i) + " ::= SEQUENCE { a A }";
    directive_run run = remove(body, {"-gendirectives"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(std::count(run.ids.begin(), run.ids.end(), "C0522E"), ERROR_LIMIT + 1) << run.messages;
    ASSERT_EQ(std::count(run.ids.begin(), run.ids.end(), "C0525I"), 1) << run.messages;
    // The file is announced before the last error, and it lists the fifty items.
    EXPECT_LT(run.messages.find("C0525I"), run.messages.find("'M.B50.a'")) << run.messages;
}

// With -nouserconstraints the parameters of user-defined constraints are not checked.
TEST_F(RemoveDirectives, UserConstraintParametersNotCheckedWhenUserConstraintsAreOff) {
    code_generator_options program;
    const char* body = "--<ASN1.Remove M.A>--\nA ::= INTEGER\nT ::= OCTET STRING (CONSTRAINED BY { A })";
    EXPECT_EQ(remove(body, {"-userconstraints"}).ids, (ids{"C0530E", "C0526I"}));
    directive_run quiet = remove(body, {"-nouserconstraints"});
    EXPECT_TRUE(quiet.ids.empty()) << quiet.messages;
}

} // namespace
