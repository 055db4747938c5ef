// The naming checks of directives: user functions that no type uses, a formatter used
// with and without a parameter, NOCOPY under a function's owner, and HelperMacro on a
// component of a type without helper macros.
#include <gtest/gtest.h>

#include "compiler/ast/directive_bits.h"
#include "compiler/naming/member_names.h"
#include "compiler/naming/user_functions.h"
#include "naming_fixture.h"

namespace {

class NamingChecksTest : public NamingTest {
protected:
    // A declared function of the kind, appended to the shared list.
    static user_function_entry* declare(int32_t kind, const char* name) {
        user_function_entry* entry = new_record<user_function_entry>();
        entry->kind = kind;
        entry->function_name = name;
        user_function_entry** link = &user_function_list;
        while (*link != nullptr)
            link = &(*link)->next;
        *link = entry;
        return entry;
    }
    // Gives the type a user-function record using the entries, by kind.
    static void use(gen_type* t, std::initializer_list<user_function_entry*> entries) {
        user_function_record* record = new_record<user_function_record>();
        for (user_function_entry* e : entries)
            record->entries[e->kind] = e;
        t->info->user_functions = record;
    }
    static int list_length() {
        int n = 0;
        for (user_function_entry* e = user_function_list; e != nullptr; e = e->next)
            ++n;
        return n;
    }
};

TEST_F(NamingChecksTest, AFunctionNoTypeUsesIsReportedAndDropped) {
    module_record* m = module("M");
    gen_type* t = type(GK_INTEGER, "T", m);
    user_function_entry* used = declare(4, "printT");
    declare(4, "printOld");
    use(t, {used});
    check_user_functions(model_of({t}));
    EXPECT_NE(messages().find("C1132W: There is a user-defined print function, 'printOld', that is not used by any "
                              "type in the resulting WorkingSet.  Check whether it has been overridden by another "
                              "user-defined print function applied to the same type."),
              std::string::npos)
        << messages();
    EXPECT_EQ(messages().find("printT"), std::string::npos);
    EXPECT_EQ(list_length(), 1);
    EXPECT_EQ(user_function_list, used);
}

TEST_F(NamingChecksTest, AFormatterUsedWithAndWithoutAParameterIsReportedOnce) {
    module_record* m = module("M");
    user_function_entry* formatter = declare(0, "fmt");
    user_function_entry* parameter = declare(1, "param");
    gen_type* with = type(GK_INTEGER, "A", m);
    gen_type* without = type(GK_INTEGER, "B", m);
    gen_type* again = type(GK_INTEGER, "C", m);
    use(with, {formatter, parameter});
    use(without, {formatter});
    use(again, {formatter});
    check_user_functions(model_of({with, without, again}));
    std::string text = messages();
    std::string expected =
        "C1135E: The same user-defined XER encoding formatter, 'fmt', cannot be used both with and without a parameter.";
    size_t at = text.find(expected);
    EXPECT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.find(expected, at + 1), std::string::npos) << text;
}

TEST_F(NamingChecksTest, OneFunctionForTypesOfDifferentRepresentations) {
    module_record* m = module("M");
    user_function_entry* print = declare(4, "printIt");
    user_function_entry* callback = declare(7, "onData");
    gen_type* number = type(GK_INTEGER, "Number", m);
    number->line = 9;
    gen_type* record = with_fields(type(GK_SEQUENCE, "Record", m), {{"x", type(GK_INTEGER, nullptr, m), false}});
    record->line = 3;
    gen_type* other = type(GK_INTEGER, "Other", m);
    other->line = 12;
    use(number, {print, callback});
    use(record, {print});
    use(other, {print, callback});
    check_user_function_use(model_of({number, record, other}));
    std::string text = messages();
    std::string expected = "C1131E: The same user-defined print function, 'printIt', cannot be used for the ASN.1 "
                           "types, defined on lines 3 and 9, having different C representations.";
    EXPECT_NE(text.find(expected), std::string::npos) << text;
    EXPECT_EQ(text.find("defined on lines 9 and 12"), std::string::npos) << "Other agrees with Number, the first user\n"
                                                                           << text;
    EXPECT_EQ(text.find("C1131E", text.find("C1131E") + 1), std::string::npos) << "one clash, one message\n" << text;
    EXPECT_EQ(text.find("data callback"), std::string::npos) << "two INTEGER types agree\n" << text;
}

TEST_F(NamingChecksTest, AFormatterParameterOutsideTheWorkingSet) {
    module_record* m = module("M");
    user_function_entry* formatter = declare(0, "fmt");
    user_function_entry* named = declare(1, "param");
    gen_type* a = type(GK_INTEGER, "A", m);
    use(a, {formatter, named});
    // No parameter function of that name.
    check_user_function_use(model_of({a}));
    std::string expected = "C1133E: The parameter of the user-defined XER encoding formatter, 'fmt', is either "
                           "unknown or not present in the current WorkingSet.";
    EXPECT_NE(messages().find(expected), std::string::npos) << messages();
    // A parameter function of that name that no type of the working set uses.
    user_function_entry* parameter = declare(2, "param");
    a->line = 5; // a message of its own line
    size_t before = messages().size();
    check_user_function_use(model_of({a}));
    EXPECT_NE(messages().find(expected, before), std::string::npos) << messages();
    // Used by a type: nothing to say.
    gen_type* p = type(GK_INTEGER, "P", m);
    use(p, {parameter});
    a->line = 6;
    before = messages().size();
    check_user_function_use(model_of({a, p}));
    EXPECT_EQ(messages().find("C1133E", before), std::string::npos) << messages();
}

TEST_F(NamingChecksTest, OneFormatterWithParametersOfDifferentRepresentations) {
    module_record* m = module("M");
    user_function_entry* formatter = declare(0, "fmt");
    user_function_entry* first_name = declare(1, "p1");
    user_function_entry* second_name = declare(1, "p2");
    user_function_entry* first_parameter = declare(2, "p1");
    user_function_entry* second_parameter = declare(2, "p2");
    gen_type* number = type(GK_INTEGER, "Number", m);
    number->line = 8;
    gen_type* record = with_fields(type(GK_SEQUENCE, "Record", m), {{"x", type(GK_INTEGER, nullptr, m), false}});
    record->line = 4;
    gen_type* a = type(GK_INTEGER, "A", m);
    gen_type* b = type(GK_INTEGER, "B", m);
    use(number, {first_parameter});
    use(record, {second_parameter});
    use(a, {formatter, first_name});
    use(b, {formatter, second_name});
    check_user_function_use(model_of({number, record, a, b}));
    EXPECT_NE(messages().find("C1136E: The same user-defined XER encoding formatter', fmt', cannot be used with two "
                              "incompatible parameters defined on lines 4 and 8."),
              std::string::npos)
        << messages();
    // Two parameters of one representation are compatible.
    gen_type* other = type(GK_INTEGER, "Other", m);
    use(other, {second_parameter});
    size_t before = messages().size();
    check_user_function_use(model_of({number, other, a, b}));
    EXPECT_EQ(messages().find("C1136E", before), std::string::npos) << messages();
}

TEST_F(NamingChecksTest, ParameterNumbersAreCountedInTheModel) {
    module_record* m = module("M");
    user_function_entry* p1 = declare(2, "p1");
    user_function_entry* p2 = declare(2, "p2");
    gen_type* a = type(GK_INTEGER, "A", m);
    gen_type* b = type(GK_INTEGER, "B", m);
    gen_type* c = type(GK_INTEGER, "C", m);
    use(a, {p1});
    use(b, {p2});
    use(c, {p1});
    codegen_model* model = model_of({a, b, c});
    check_user_functions(model);
    EXPECT_EQ(model->user_function_parameters, 2);
}

TEST_F(NamingChecksTest, NoCopyUnderTheOwnerOfACallbackIsAnError) {
    module_record* m = module("M");
    gen_type* inner = type(GK_OCTET_STRING_UNBOUNDED, nullptr, m);
    inner->info->directives[0] |= DIR1_OBJHANDLE;
    gen_type* owner = with_fields(type(GK_SEQUENCE, "Owner", m), {{"data", inner, false}});
    owner->line = 7;
    gen_type* clean = with_fields(type(GK_SEQUENCE, "Clean", m), {{"x", type(GK_INTEGER, nullptr, m), false}});
    user_function_entry* callback = declare(7, "onData");
    user_function_entry* other = declare(8, "onInfo");
    use(owner, {callback});
    use(clean, {other});
    check_user_functions(model_of({owner, clean}));
    std::string text = messages();
    EXPECT_NE(text.find("C1134E: The VYR.NOCOPY directive cannot be applied to this type of user-defined data "
                        "callback function or to its components."),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("info callback function or to"), std::string::npos) << text;
}

TEST_F(NamingChecksTest, HelperMacroOnAComponentOfATypeWithoutHelperMacrosIsIgnored) {
    set_flag(flag::helperNames, true);
    module_record* m = module("M");
    gen_type* component = type(GK_SEQUENCE, nullptr, m);
    component->info->directives[1] |= DIR2_HELPER_MACRO;
    component->info->explicit_directives[1] |= DIR2_HELPER_MACRO;
    gen_type* parent = with_fields(type(GK_SEQUENCE, "Parent", m), {{"part", component, false}});
    check_helper_macro(field(parent, 0), parent, "Parent");
    EXPECT_NE(messages().find("C1154W: The VYR.HelperMacro directive applied to the field 'part' within the "
                              "typereference 'Parent' is ignored because no helper macros are generated for the "
                              "parent type."),
              std::string::npos)
        << messages();
    EXPECT_EQ(component->info->directives[1] & DIR2_HELPER_MACRO, 0u);
    EXPECT_EQ(component->info->explicit_directives[1] & DIR2_HELPER_MACRO, 0u);
    // With the directive on the parent too, nothing is said.
    gen_type* marked = type(GK_SEQUENCE, nullptr, m);
    marked->info->directives[1] |= DIR2_HELPER_MACRO;
    parent->info->directives[1] |= DIR2_HELPER_MACRO;
    gen_type* second = with_fields(type(GK_SEQUENCE, "P2", m), {{"q", marked, false}});
    second->info->directives[1] |= DIR2_HELPER_MACRO;
    check_helper_macro(field(second, 0), second, "P2");
    EXPECT_EQ(messages().find("'q'"), std::string::npos);
    EXPECT_NE(marked->info->directives[1] & DIR2_HELPER_MACRO, 0u);
    set_flag(flag::helperNames, false);
}

} // namespace
