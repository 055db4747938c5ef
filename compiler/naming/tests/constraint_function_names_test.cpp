// The names of the checking functions of user-defined constraints, given by the fix-name
// phase over hand-made models: names derived from a named type, "_cnstr_by" names for
// unnamed types, which functions are in effect, and names that follow their type's name
// when qualification changes it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/check/constraint_element_checks.h"
#include "compiler/naming/constraint_function_names.h"
#include "naming_fixture.h"

namespace {

class ConstraintFunctionNamesTest : public NamingTest {
protected:
    // A CONSTRAINED BY element; `multiple` sets its multiple-functions mark, `name` gives
    // it a function name of the ASN.1 input.
    static constraint_node* function(bool multiple = false, const char* name = nullptr) {
        constraint_node* e = new_constraint(CONSTRAINT_USER_DEFINED);
        if (multiple) e->flags |= CONSTRAINT_FLAG_MULTIPLE_USER_FUNCTIONS;
        e->operand[0].text = name;
        return e;
    }
    // Gives the type the functions, first applied first (the list keeps the last applied
    // at its head, as the constraint checks build it).
    static gen_type* with_functions(gen_type* t, std::vector<constraint_node*> functions) {
        for (constraint_node* e : functions) {
            auto* cell = new_record<user_constraint_cell>();
            cell->element = e;
            cell->next = t->info->user_constraints;
            t->info->user_constraints = cell;
        }
        return t;
    }
    // The function name, "(none)" without one, with "*" after a name the phase gave.
    static std::string name_of(const constraint_node* e) {
        if (e->operand[0].text == nullptr) return "(none)";
        return std::string(e->operand[0].text) +
               ((e->flags & CONSTRAINT_FLAG_GENERATED_FUNCTION_NAME) != 0 ? "*" : "");
    }
};

// A named type's functions in effect take names derived from the type's name; one whose
// multiple-functions mark is set is left unnamed unless multipleuserfunctions is in force.
TEST_F(ConstraintFunctionNamesTest, NamedTypesDeriveTheirFunctionNames) {
    for (bool multiple_allowed : {false, true}) {
        SCOPED_TRACE(multiple_allowed);
        naming_file_reset();
        if (multiple_allowed) set_compat(compat::multipleuserfunctions);
        module_record* m = module("M");
        constraint_node* first = function();
        constraint_node* second = function(true);
        constraint_node* third = function();
        gen_type* t = with_functions(type(GK_INTEGER, "Temp", m), {first, second, third});
        fix_name_phase(model_of({t}));
        EXPECT_EQ(name_of(first), "Temp_fn*");
        EXPECT_EQ(name_of(second), multiple_allowed ? "Temp_fn1*" : "(none)");
        EXPECT_EQ(name_of(third), multiple_allowed ? "Temp_fn2*" : "Temp_fn1*");
    }
}

// Unnamed types take "_cnstr_by", a counter of the phase from 1, and "_fn", one number per
// function; a function the ASN.1 input named keeps its name, and a function that an
// earlier type of the list named already is not named again.
TEST_F(ConstraintFunctionNamesTest, UnnamedTypesCountTheirFunctions) {
    module_record* m = module("M");
    constraint_node* shared = function();
    constraint_node* given = function(false, "check_it");
    constraint_node* a = function();
    constraint_node* b = function();
    gen_type* named = with_functions(type(GK_INTEGER, "Temp", m), {shared});
    gen_type* first = with_functions(type(GK_INTEGER, nullptr, m), {a, given});
    gen_type* second = with_functions(type(GK_BOOLEAN, nullptr, m), {shared, b});
    codegen_model* model = model_of({named, first, second});
    fix_name_phase(model);
    EXPECT_EQ(name_of(shared), "Temp_fn*");
    EXPECT_EQ(name_of(a), "_cnstr_by1_fn*");
    EXPECT_EQ(name_of(given), "check_it");
    EXPECT_EQ(name_of(b), "_cnstr_by2_fn*");

    // The counter starts at 1 again in the next phase.
    naming_file_reset();
    constraint_node* c = function();
    fix_name_phase(model_of({with_functions(type(GK_INTEGER, nullptr, m), {c})}));
    EXPECT_EQ(name_of(c), "_cnstr_by1_fn*");
}

// The derived names belong to their type's name family: when qualification puts the
// module in front of two types of one name, their function names follow.
TEST_F(ConstraintFunctionNamesTest, FunctionNamesFollowTheirTypesQualifiedName) {
    constraint_node* in_a = function();
    constraint_node* in_b = function();
    gen_type* a = with_functions(type(GK_INTEGER, "Foo", module("A")), {in_a});
    gen_type* b = with_functions(type(GK_BOOLEAN, "Foo", module("B")), {in_b});
    fix_name_phase(model_of({a, b}));
    EXPECT_EQ(c_name(a), "A_Foo");
    EXPECT_EQ(c_name(b), "B_Foo");
    EXPECT_EQ(name_of(in_a), "A_Foo_fn*");
    EXPECT_EQ(name_of(in_b), "B_Foo_fn*");
}

// The names stay in the model after the phase: the heap blocks that later work takes
// are not the ones that hold them.
TEST_F(ConstraintFunctionNamesTest, NamesOutliveTheRegistry) {
    constraint_node* e = function();
    gen_type* t = with_functions(type(GK_INTEGER, "Foo", module("M")), {e});
    fix_name_phase(model_of({t}));
    for (int i = 0; i < 200; ++i) {
        dupstr("ZZZ");
        dupstr("ZZZZZZZZZZZZ");
    }
    EXPECT_EQ(c_name(t), "Foo");
    EXPECT_EQ(name_of(e), "Foo_fn*");
}

// A generated function name that clashes with a type name is settled like the other
// names: qualification puts the module in front of both, then numbering (oldest first)
// numbers the older family, whose function name keeps its suffix after the number.
TEST_F(ConstraintFunctionNamesTest, AClashWithATypeNameIsSettled) {
    module_record* m = module("M");
    constraint_node* e = function();
    gen_type* t = with_functions(type(GK_INTEGER, "T", m), {e});
    gen_type* clash = type(GK_BOOLEAN, "T_fn", m);
    fix_name_phase(model_of({t, clash}));
    ASSERT_NE(e->operand[0].text, nullptr);
    EXPECT_EQ(c_name(t), "M_T_1");
    EXPECT_STREQ(e->operand[0].text, "M_T_1_fn");
    EXPECT_EQ(c_name(clash), "M_T_fn_2");
}

// A member of a sharing group names its functions after the group: the group's typedef
// name, the member's sharing name without "vyr", and "_fn"; without a sharing name of
// that form it counts like any unnamed type.
TEST_F(ConstraintFunctionNamesTest, SharingGroupMembersNameTheirFunctionsAfterTheGroup) {
    module_record* m = module("M");
    gen_type* representative = type(GK_SEQUENCE, nullptr, m);
    representative->info->c_name = dupstr("Group");
    struct row {
        const char* sharing_name;
        const char* expected;
    } rows[] = {{"vyr_seq2", "Group_seq2_fn*"}, {"Group", "_cnstr_by1_fn*"}, {nullptr, "_cnstr_by2_fn*"}};
    naming_reset();
    constraint_function_names_reset();
    for (const row& r : rows) {
        constraint_node* e = function();
        gen_type* member = with_functions(type(GK_SEQUENCE, nullptr, m), {e});
        naming_of(member)->representative = representative;
        naming_of(member)->sharing_name = r.sharing_name;
        name_unnamed_type_functions(member);
        EXPECT_EQ(name_of(e), r.expected);
    }
}

// The type check leaves one function in effect: when every function of a record carries
// the multiple-functions mark, the first applied loses it; otherwise nothing changes.
TEST_F(ConstraintFunctionNamesTest, TheTypeCheckKeepsTheFirstFunctionInEffect) {
    struct row {
        std::vector<bool> marks; // first applied first
        std::vector<bool> after;
    } rows[] = {
        {{true}, {false}},
        {{true, true}, {false, true}},
        {{true, false}, {true, false}},
        {{false, true}, {false, true}},
        {{}, {}},
    };
    for (const row& r : rows) {
        std::vector<constraint_node*> functions;
        for (bool mark : r.marks)
            functions.push_back(function(mark));
        gen_type* t = with_functions(type(GK_INTEGER, "T", module("M")), functions);
        settle_first_user_function(t->info);
        std::vector<bool> after;
        for (constraint_node* e : functions)
            after.push_back((e->flags & CONSTRAINT_FLAG_MULTIPLE_USER_FUNCTIONS) != 0);
        EXPECT_EQ(after, r.after);
    }
    settle_first_user_function(nullptr); // no record: nothing to do
}

} // namespace
