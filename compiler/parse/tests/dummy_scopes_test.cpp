// Tests of the scopes of dummy parameters: ending a scope drops the dummies and keeps the
// other names bound meanwhile; saved text of a parameterized assignment rebinds its
// dummies while it is read again; error recovery ends an open scope; and the reading of
// ParameterLists and of actual parameter lists whose dummies are not known yet.
#include <gtest/gtest.h>

#include <string>

#include "compiler/ast/name_table.h"
#include "compiler/basic/num_value.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/heap.h"
#include "compiler/directives/definition_paths.h"
#include "compiler/lex/input_stack.h"
#include "compiler/parse/dummy_scopes.h"
#include "compiler/ast/module_record.h"
#include "compiler/parse/parameter_substitution.h"
#include "compiler/parse/parameter_text_reread.h"
#include "compiler/parse/parameterized_assignments.h"
#include "compiler/parse/type_parser.h"
#include "compiler/parse/value_parser.h"
#include "compiler/testing/parse_input_fixture.h"

namespace {

class DummyScopeTest : public ParseInputTest {
protected:
    void SetUp() override {
        ParseInputTest::SetUp();
        parameterization_reset();
    }
    void TearDown() override {
        parameterization_reset();
        ParseInputTest::TearDown();
    }

    static name_binding* bind(const char* name, binding_kind kind) {
        return bind_name(intern_name(name), kind);
    }
    static name_binding* current(const char* name) { return intern_name(name)->binding; }
    static dummy_parameter* make_dummy(const char* name) {
        dummy_parameter* d = new_record<dummy_parameter>();
        d->name = intern_name(name);
        return d;
    }
};

TEST_F(DummyScopeTest, EndingTheScopeDropsTheDummiesAndKeepsTheOtherNames) {
    name_binding* before = bind("Before", BIND_TYPEREFERENCE);
    name_binding* mark = current_scope_mark();
    EXPECT_EQ(mark, before);
    name_binding* outer_t = bind("T", BIND_TYPEREFERENCE);
    mark = current_scope_mark();
    name_binding* t = bind("T", BIND_DUMMY_PARAMETER);
    name_binding* forward = bind("Forward", BIND_TYPEREFERENCE);
    name_binding* n = bind("n", BIND_DUMMY_PARAMETER);
    EXPECT_TRUE(binding_made_since(forward, mark));
    EXPECT_FALSE(binding_made_since(outer_t, mark));

    end_dummy_scope(mark);

    EXPECT_EQ(current("T"), outer_t) << "the dummy no longer hides the earlier binding";
    EXPECT_EQ(current("n"), nullptr);
    EXPECT_EQ(current("Forward"), forward) << "a name bound while the right side was read stays";
    EXPECT_EQ(current("Before"), before);
    EXPECT_NE(t, n);
    // The scope is closed: ending it again changes nothing.
    end_dummy_scope(t);
    EXPECT_EQ(current("Forward"), forward);
}

TEST_F(DummyScopeTest, TheModuleBindingsAreListedOldestFirstAndStayBound) {
    name_binding* mark = current_scope_mark();
    name_binding* a = bind("A", BIND_TYPEREFERENCE);
    name_binding* b = bind("b", BIND_VALUEREFERENCE);
    name_binding* c = bind("C", BIND_PARAMETERIZED_TYPEREFERENCE);

    module_assignment* list = collect_module_bindings(mark);

    std::string names;
    for (module_assignment* pair = list; pair != nullptr; pair = pair->next)
        names += std::string(pair->name->text) + " ";
    EXPECT_EQ(names, "A b C ");
    EXPECT_EQ(list->binding, a);
    EXPECT_EQ(current("A"), a);
    EXPECT_EQ(current("b"), b);
    EXPECT_EQ(current("C"), c);
    EXPECT_EQ(current_scope_mark(), c);
}

TEST_F(DummyScopeTest, SavedTextOfAnAssignmentRebindsItsDummiesWhileItIsRead) {
    open_at_first_token("x T y\n");
    dummy_parameter* t = make_dummy("T");
    current_dummy_list = t;
    current_dummy_mark = current_scope_mark();
    next_token();
    source_position* position = save_position();
    current_dummy_list = nullptr;
    current_dummy_mark = nullptr;
    ASSERT_EQ(current("T"), nullptr);
    name_binding* outer = bind("T", BIND_TYPEREFERENCE);

    restore_position(position);
    ASSERT_NE(current("T"), nullptr);
    EXPECT_EQ(current("T")->kind, BIND_DUMMY_PARAMETER);
    EXPECT_EQ(current("T")->definition, t);
    EXPECT_EQ(current_dummy_list, t);
    EXPECT_EQ(current_token.atom, intern_name("T"));
    end_input();

    EXPECT_EQ(current("T"), outer) << "the re-read's dummies are unbound when it ends";
    EXPECT_EQ(current_dummy_list, nullptr);
    EXPECT_EQ(current_token.atom, intern_name("T")) << "the lexer is back at the token where it was";
}

TEST_F(DummyScopeTest, ErrorRecoveryEndsTheOpenScopeAndKeepsWhatWasSetAside) {
    name_binding* mark = current_scope_mark();
    current_dummy_mark = mark;
    name_binding* t = bind("T", BIND_DUMMY_PARAMETER);
    dummy_parameter* dummy = make_dummy("T");
    t->definition = dummy;
    current_dummy_list = dummy;
    name_binding* forward = bind("Forward", BIND_TYPEREFERENCE);
    set_aside_bindings_since(mark);
    EXPECT_EQ(current("T"), nullptr) << "the governing Type is read without the dummies";
    EXPECT_EQ(current("Forward"), nullptr);

    end_open_dummy_scope();

    EXPECT_EQ(current("T"), nullptr);
    EXPECT_EQ(current("Forward"), forward);
    EXPECT_EQ(current_dummy_list, nullptr);
    EXPECT_EQ(current_dummy_mark, nullptr);
}

TEST_F(DummyScopeTest, AParameterListBindsItsDummiesInOrder) {
    open_at_first_token("{ T, Other } ::=");
    parameterized_assignment* record =
        new_parameterized_assignment(BIND_PARAMETERIZED_TYPEREFERENCE, intern_name("P"), nullptr);
    name_binding* mark = current_scope_mark();

    dummy_parameter* list = parse_parameter_list(record);

    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->next, nullptr);
    EXPECT_EQ(list->next->next, nullptr);
    EXPECT_STREQ(list->name->text, "T");
    EXPECT_STREQ(list->next->name->text, "Other");
    EXPECT_EQ(list->governor, nullptr);
    EXPECT_EQ(list->assignment, record);
    ASSERT_NE(list->position, nullptr);
    EXPECT_EQ(list->position->line, 1);
    EXPECT_EQ(current("T")->kind, BIND_DUMMY_PARAMETER);
    EXPECT_EQ(current("T")->definition, list);
    EXPECT_EQ(current_dummy_list, list);
    EXPECT_EQ(current_dummy_mark, mark);
    EXPECT_EQ(current_token.code, TK_ASSIGNMENT);
    end_dummy_scope(mark);
    EXPECT_EQ(current("T"), nullptr);
}

TEST_F(DummyScopeTest, ActualParametersOfAnUnknownAssignmentAreSavedAsText) {
    open_at_first_token("{ INTEGER, { 1, { 2 } }, x } next");
    actual_parameter* list = parse_actual_parameter_list(nullptr, nullptr);
    int count = 0;
    for (actual_parameter* cell = list; cell != nullptr; cell = cell->next) {
        ++count;
        EXPECT_EQ(cell->kind, ACTUAL_NOT_READ);
        ASSERT_NE(cell->position, nullptr);
    }
    EXPECT_EQ(count, 3);
    EXPECT_EQ(current_token.atom, intern_name("next"));
    EXPECT_EQ(messages(), "");
    // The saved text of the second parameter starts at its brace.
    restore_position(list->next->position);
    EXPECT_EQ(current_token.code, TK_LBRACE);
    end_input();
}

TEST_F(DummyScopeTest, AParameterTextRunningIntoTheNextAssignmentIsA0270E) {
    open_at_first_token("{ INTEGER ::= x");
    EXPECT_THROW(parse_actual_parameter_list(nullptr, nullptr), fatal_exit_jump);
    EXPECT_NE(messages().find("A0270E"), std::string::npos) << messages();
}

TEST_F(DummyScopeTest, ACellReadAlreadyIsTheFatalC0414S) {
    open_at_first_token("{ x }");
    actual_parameter* cell = new_record<actual_parameter>();
    cell->kind = ACTUAL_TYPE;
    EXPECT_THROW(parse_actual_parameter_list(cell, nullptr), fatal_exit_jump);
    EXPECT_NE(messages().find("C0414S"), std::string::npos) << messages();
}

TEST_F(DummyScopeTest, ADeferredValueIsReadWhenItsTypeNoLongerDependsOnParameters) {
    predefined_types_init();
    values_reset();
    open_at_first_token("x 42 y");
    next_token();
    value_node* deferred = new_value(predefined_integer, nullptr);
    deferred->flags |= VALUE_FLAG_DEFERRED;
    deferred->payload[0].position = save_position();
    next_token();

    value_node* read = copy_value(deferred, nullptr, nullptr, nullptr);

    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->flags & VALUE_FLAG_DEFERRED, 0u);
    ASSERT_NE(read->payload[0].number, nullptr);
    EXPECT_EQ(num_to_int64(read->payload[0].number, 0, 0), 42);
    EXPECT_EQ(current_token.atom, intern_name("y")) << "the lexer is back where it was";
    EXPECT_EQ(messages(), "");

    parameterized_assignment* undefined =
        new_parameterized_assignment(BIND_PARAMETERIZED_TYPEREFERENCE, intern_name("Undefined"), nullptr);
    type_node* waiting = new_type(FORM_PARAMETERIZED);
    waiting->payload[1].assignment = undefined;
    deferred->type = waiting;
    value_node* kept = copy_value(deferred, nullptr, nullptr, nullptr);
    ASSERT_NE(kept, deferred);
    EXPECT_NE(kept->flags & VALUE_FLAG_DEFERRED, 0u)
        << "a type that still depends on parameters keeps the text";
    ASSERT_NE(kept->payload[0].position, nullptr);
    EXPECT_NE(kept->payload[0].position, deferred->payload[0].position)
        << "the copy has a position of its own";
    EXPECT_EQ(kept->payload[0].position->line, deferred->payload[0].position->line);
}

// The text of the current definition path.
std::string current_path_text() {
    char* text = path_to_text(current_path, PATH_TEXT_FULL);
    std::string result = text != nullptr ? text : "";
    freemem(text);
    return result;
}

TEST_F(DummyScopeTest, SavedTextIsReadAgainUnderTheDefinitionPathSavedWithIt) {
    open_at_first_token("x 42 y");
    next_token();
    path_push(current_path, PATH_STEP_NAME, PATH_LEVEL_MODULE, intern_name("M"), 0);
    path_push(current_path, PATH_STEP_NAME, PATH_LEVEL_ASSIGNMENT, intern_name("T"), 0);
    path_push(current_path, PATH_STEP_NAME, PATH_LEVEL_COMPONENT, intern_name("a"), 0);
    source_position* position = save_position();
    path_pop(current_path);
    path_pop(current_path);
    path_push(current_path, PATH_STEP_NAME, PATH_LEVEL_ASSIGNMENT, intern_name("Other"), 0);
    next_token();

    std::string during;
    std::string nested;
    bool read = reread_parameter_text(position, [&] {
        during = current_path_text();
        path_push(current_path, PATH_STEP_NAME, PATH_LEVEL_COMPONENT, intern_name("b"), 0);
        nested = current_path_text();
        path_pop(current_path);
        next_token();
    });

    EXPECT_TRUE(read);
    EXPECT_EQ(during, "M.T.a") << "the path of the saved text is current while it is read";
    EXPECT_EQ(nested, "M.T.a.b");
    EXPECT_EQ(current_path_text(), "M.Other") << "the path of the moment comes back afterwards";
    EXPECT_EQ(current_token.atom, intern_name("y"));
    while (current_path->first != nullptr || current_path->module != nullptr)
        path_pop(current_path);
}

TEST_F(DummyScopeTest, ADefaultKeptAsTextIsReadAgainWhenTheInstanceTypeDiffers) {
    predefined_types_init();
    values_reset();
    struct row {
        const char* label;
        type_node* actual;
        bool read_again;
    };
    const row rows[] = {
        {"another type", predefined_boolean, true},
        {"the type it was read with", predefined_integer, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.label);
        open_at_first_token("x TRUE y");
        next_token();
        source_position* position = save_position();
        next_token();
        dummy_parameter* t = make_dummy("T");
        type_node* element = new_type(FORM_DUMMY_REFERENCE);
        element->payload[1].dummy = t;
        type_node* sequence = new_type(FORM_SEQUENCE);
        component_record* a = new_component();
        a->name = intern_name("a");
        a->type = element;
        sequence->payload[0].component = a;
        // The DEFAULT as an earlier instance read it from the text, with INTEGER.
        value_node* read_before = new_value(predefined_integer, nullptr);
        read_before->payload[0].number = num_from_int64(5);
        a->default_value = read_before;
        a->default_position = position;
        actual_parameter* actual = new_record<actual_parameter>();
        actual->kind = ACTUAL_TYPE;
        actual->type = r.actual;

        type_node* copy = copy_type(sequence, actual, t);

        ASSERT_NE(copy, nullptr);
        component_record* copied = copy->payload[0].component;
        ASSERT_NE(copied, nullptr);
        value_node* instance = copied->default_value;
        ASSERT_NE(instance, nullptr);
        EXPECT_EQ(instance->flags & VALUE_FLAG_DEFERRED, 0u);
        EXPECT_EQ(instance->type, copied->type);
        if (r.read_again) {
            EXPECT_EQ(instance->payload[0].boolean, 1) << "TRUE read again as a BOOLEAN";
            EXPECT_EQ(copied->default_position, position) << "the text stays kept for later instances";
        } else {
            ASSERT_NE(instance->payload[0].number, nullptr);
            EXPECT_EQ(num_to_int64(instance->payload[0].number, 0, 0), 5) << "the DEFAULT read before stays";
        }
        EXPECT_EQ(a->default_value, read_before) << "the template keeps its DEFAULT";
        EXPECT_EQ(current_token.atom, intern_name("y")) << "the lexer is back where it was";
        EXPECT_EQ(messages(), "");
    }
}

TEST_F(DummyScopeTest, TheComponentListKeepsTheTextOfADefaultDeferredForADummyType) {
    predefined_types_init();
    values_reset();
    open_at_first_token("{ T } ::= SEQUENCE { a T DEFAULT { 1 }, c INTEGER DEFAULT 3 } y");
    parameterized_assignment* record =
        new_parameterized_assignment(BIND_PARAMETERIZED_TYPEREFERENCE, intern_name("P"), nullptr);
    name_binding* mark = current_scope_mark();
    ASSERT_NE(parse_parameter_list(record), nullptr);
    next_token();

    type_node* type = parse_type();

    ASSERT_NE(type, nullptr);
    ASSERT_EQ(type->form, FORM_SEQUENCE);
    component_record* a = type->payload[0].component;
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->default_value, nullptr);
    ASSERT_NE(a->default_value->flags & VALUE_FLAG_DEFERRED, 0u);
    EXPECT_NE(a->default_position, nullptr);
    EXPECT_EQ(a->default_position, a->default_value->payload[0].position);
    component_record* c = a->next;
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->default_position, nullptr) << "a DEFAULT read at once keeps no text";
    EXPECT_EQ(current_token.atom, intern_name("y"));
    end_dummy_scope(mark);
}

} // namespace
