// The representation directives on hand-built types: the representation each type ends
// with (apply_representation_defaults) and its messages, the setters of the directive
// groups, the usable size test, and the shared list of user functions.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "compiler/ast/directive_bits.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/basic/num_value.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/recovery.h"
#include "compiler/check/checker_state.h"
#include "compiler/check/global_check.h"
#include "compiler/check/range_lists.h"
#include "compiler/check/representation_directives.h"
#include "compiler/check/tests/representation_fixture.h"
#include "compiler/check/type_check.h"
#include "compiler/lex/input_stack.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/source_lines.h"
#include "compiler/parse/tests/parse_fixture.h"

namespace {

constexpr uint32_t STRINGS = DIR1_STRING_REPRESENTATION;

class RepresentationTest : public RepresentationNodesTest {
protected:

public:
    // A reference T bound to a new built-in node of the form (a character string of
    // the code for form 17), with a record of its own holding the flag word and the
    // explicit word; the built-in node has a record of the default flags.
    static type_node* typed(type_form form, uint32_t f, uint32_t x = 0, uint16_t code = 0) {
        type_node* builtin = make_builtin_type(form);
        if (code != 0) builtin->payload[0].code = code;
        builtin->info = type_info_new(DEFAULT_REPRESENTATION_FLAGS, 0);
        type_node* t = ref("T", builtin);
        t->resolved = builtin;
        t->info = type_info_new(f, 0);
        t->info->explicit_directives[0] = x;
        return t;
    }
    static range_cell* sizes(int64_t low, int64_t high, uint16_t flags = 0) {
        return int_cell(num_from_int64(low), num_from_int64(high), flags);
    }
    static void set_compat(int value) { TypesTest::set_compat(value); }
    // Runs the defaults; true when the compilation ended there (a fatal message).
    static bool apply(type_node* t, const char* name = "T", bool component = false) {
        try {
            apply_representation_defaults(t, name, component);
        } catch (const fatal_exit_jump&) {
            return true;
        }
        return false;
    }
};

// One case: the type, the options, the flag words it ends with and the messages.
struct defaults_case {
    const char* title;
    std::function<type_node*()> make;
    std::function<void()> options; // none: no option
    uint32_t set;                  // bits that must be on in the flag word
    uint32_t clear;                // bits that must be off
    std::vector<std::string> expected;
    const char* text; // a part of the messages, or none
};

constexpr uint16_t IA5 = 22;
constexpr uint16_t BMP = 30;
constexpr uint16_t UTF8 = 12;

std::vector<defaults_case> defaults_cases() {
    auto emulate = [] { set_flag(flag::zemulatecompiler, true); };
    return {
        {"NULLTERM without a size gets POINTER",
         [] { return RepresentationTest::typed(FORM_STRING, DIR1_NULLTERM, DIR1_NULLTERM, IA5); }, nullptr,
         DIR1_NULLTERM | DIR1_POINTER, 0, {}, nullptr},
        {"NULLTERM and NOPOINTER without a size",
         [] { return RepresentationTest::typed(FORM_STRING, DIR1_NULLTERM, DIR1_NULLTERM | DIR1_POINTER, IA5); },
         nullptr, DIR1_NULLTERM, DIR1_POINTER, {"C0172E"},
         "'T' has a NULLTERM directive which requires a SIZE constraint or a POINTER directive."},
        {"the emulated default NULLTERM with only NOPOINTER written",
         [] { return RepresentationTest::typed(FORM_STRING, DIR1_UNBOUNDED, DIR1_POINTER, IA5); }, emulate,
         DIR1_NULLTERM, DIR1_POINTER, {"C0172E"},
         "'T' has a NOPOINTER directive which requires a SIZE constraint or an UNBOUNDED directive."},
        {"the emulated default NULLTERM takes POINTER without a size",
         [] { return RepresentationTest::typed(FORM_STRING, DIR1_UNBOUNDED, 0, IA5); }, emulate,
         DIR1_NULLTERM | DIR1_POINTER, DIR1_UNBOUNDED, {}, nullptr},
        {"a character string without directives is UNBOUNDED",
         [] { return RepresentationTest::typed(FORM_STRING, DIR1_NULLTERM | DIR1_POINTER, 0, IA5); }, nullptr,
         DIR1_UNBOUNDED, DIR1_NULLTERM, {}, nullptr},
        {"a small size keeps the emulated NULLTERM in place",
         [] {
             type_node* t = RepresentationTest::typed(FORM_STRING, DIR1_NULLTERM, 0, IA5);
             t->info->root_sizes = t->info->full_sizes = RepresentationTest::sizes(1, 10);
             return t;
         },
         emulate, DIR1_NULLTERM, DIR1_UNBOUNDED | DIR1_POINTER, {}, nullptr},
        {"a size above 256 is not held in place",
         [] {
             type_node* t = RepresentationTest::typed(FORM_STRING, DIR1_NULLTERM, 0, IA5);
             t->info->root_sizes = t->info->full_sizes = RepresentationTest::sizes(1, 300);
             return t;
         },
         emulate, DIR1_UNBOUNDED, DIR1_NULLTERM, {}, nullptr},
        {"an extensible string is UNBOUNDED rather than NULLTERM",
         [] {
             type_node* t = RepresentationTest::typed(FORM_STRING, DIR1_NULLTERM | DIR1_POINTER | DIR1_EXTENSIBLE, 0,
                                                      IA5);
             t->info->root_sizes = t->info->full_sizes = RepresentationTest::sizes(1, 10);
             return t;
         },
         nullptr, DIR1_UNBOUNDED, DIR1_NULLTERM | DIR1_POINTER, {}, nullptr},
        {"PADDED string without a size",
         [] { return RepresentationTest::typed(FORM_STRING, DIR1_PADDED, DIR1_PADDED, IA5); }, nullptr, DIR1_PADDED,
         0, {"C0172E"}, "'T' has a PADDED directive which requires a SIZE constraint."},
        {"PADDED string with a size range",
         [] {
             type_node* t = RepresentationTest::typed(FORM_STRING, DIR1_PADDED, DIR1_PADDED, IA5);
             t->info->root_sizes = t->info->full_sizes = RepresentationTest::sizes(1, 4);
             return t;
         },
         nullptr, DIR1_PADDED, 0, {"C0455E"}, "PADDED directive for T requires a single size constraint."},
        {"PADDED and LINKED on a string",
         [] {
             type_node* t = RepresentationTest::typed(FORM_STRING, DIR1_PADDED | DIR1_LINKED, DIR1_PADDED, IA5);
             t->info->root_sizes = t->info->full_sizes = RepresentationTest::sizes(4, 4);
             return t;
         },
         nullptr, DIR1_PADDED, 0, {"C0304E"},
         "'T' uses both the LINKED and PADDED directive which cannot be combined for character strings."},
        {"VARYING on a BMPString is UNBOUNDED",
         [] { return RepresentationTest::typed(FORM_STRING, DIR1_VARYING | DIR1_POINTER, DIR1_VARYING, BMP); },
         nullptr, DIR1_UNBOUNDED, DIR1_VARYING | DIR1_POINTER, {"A1188W"},
         "the UNBOUNDED representation is used for 'T'."},
        {"a UTF8String held as a BMPString has no string representation",
         [] {
             type_node* t = RepresentationTest::typed(FORM_STRING, DIR1_UNBOUNDED | DIR1_POINTER, 0, UTF8);
             t->info->explicit_directives[1] = DIR2_BMPSTRING;
             return t;
         },
         nullptr, 0, STRINGS | DIR1_POINTER, {}, nullptr},
        {"OCTET STRING PADDED with a size range becomes VARYING",
         [] {
             type_node* t = RepresentationTest::typed(FORM_OCTET_STRING, DIR1_PADDED, DIR1_PADDED);
             t->info->root_sizes = t->info->full_sizes = RepresentationTest::sizes(1, 4);
             return t;
         },
         nullptr, DIR1_VARYING, DIR1_PADDED, {"C0455E"}, nullptr},
        {"OCTET STRING PADDED with one size",
         [] {
             type_node* t = RepresentationTest::typed(FORM_OCTET_STRING, DIR1_PADDED, DIR1_PADDED);
             t->info->root_sizes = t->info->full_sizes = RepresentationTest::sizes(4, 4);
             return t;
         },
         nullptr, DIR1_PADDED, DIR1_VARYING, {}, nullptr},
        {"OCTET STRING without a size is UNBOUNDED",
         [] { return RepresentationTest::typed(FORM_OCTET_STRING, DIR1_VARYING, 0); }, nullptr, DIR1_UNBOUNDED,
         DIR1_VARYING, {}, nullptr},
        {"OCTET STRING VARYING with NOPOINTER and no size",
         [] { return RepresentationTest::typed(FORM_OCTET_STRING, DIR1_VARYING, DIR1_VARYING | DIR1_POINTER); },
         nullptr, DIR1_VARYING, DIR1_POINTER, {"C0172E"},
         "'T' has a VARYING directive which requires a SIZE constraint or a POINTER directive."},
        {"BIT STRING PADDED without a size or named bits",
         [] { return RepresentationTest::typed(FORM_BIT_STRING, DIR1_PADDED, DIR1_PADDED); }, nullptr, DIR1_PADDED,
         0, {"C0172E"}, "requires a SIZE constraint or a NamedBitList."},
        {"BIT STRING PADDED with LINKED",
         [] {
             type_node* t = RepresentationTest::typed(FORM_BIT_STRING, DIR1_PADDED | DIR1_LINKED, DIR1_PADDED);
             t->info->root_sizes = t->info->full_sizes = RepresentationTest::sizes(8, 8);
             return t;
         },
         nullptr, DIR1_PADDED, 0, {"C0304E"}, "cannot be combined for BIT STRINGS."},
        {"BIT STRING VARYING without a size gets POINTER",
         [] { return RepresentationTest::typed(FORM_BIT_STRING, DIR1_VARYING, DIR1_VARYING); }, nullptr,
         DIR1_VARYING | DIR1_POINTER, 0, {}, nullptr},
        {"SEQUENCE OF is LINKED",
         [] { return RepresentationTest::typed(FORM_SEQUENCE_OF, DIR1_UNBOUNDED, 0); }, nullptr, DIR1_LINKED,
         STRINGS, {}, nullptr},
        {"SEQUENCE OF ARRAY without a size and with NOPOINTER",
         [] { return RepresentationTest::typed(FORM_SEQUENCE_OF, DIR1_ARRAY, DIR1_ARRAY | DIR1_POINTER); }, nullptr,
         DIR1_ARRAY, DIR1_POINTER, {"C0172E"}, "'T' has a ARRAY directive"},
        {"OBJECT IDENTIFIER is ENCODED with SHORT arcs",
         [] { return RepresentationTest::typed(FORM_OBJECT_IDENTIFIER, DIR1_UNBOUNDED | DIR1_INT, 0); }, nullptr,
         DIR1_ENCODED | DIR1_SHORT, DIR1_UNBOUNDED | DIR1_INT | DIR1_LINKED, {}, nullptr},
        {"OBJECT IDENTIFIER under v4.2defaults is LINKED",
         [] { return RepresentationTest::typed(FORM_OBJECT_IDENTIFIER, DIR1_UNBOUNDED, 0); },
         [] { RepresentationTest::set_compat(compat::v4_2defaults); }, DIR1_LINKED, DIR1_ENCODED, {}, nullptr},
        {"OBJECT IDENTIFIER with an arc count under v4.2defaults is an ARRAY without POINTER",
         [] {
             type_node* t = RepresentationTest::typed(FORM_OBJECT_IDENTIFIER, DIR1_POINTER, 0);
             t->info->objectid_arcs = 5;
             return t;
         },
         [] { RepresentationTest::set_compat(compat::v4_2defaults); }, DIR1_ARRAY, DIR1_POINTER | DIR1_LINKED, {},
         nullptr},
        {"OBJECT IDENTIFIER keeps a size written for its arcs",
         [] { return RepresentationTest::typed(FORM_OBJECT_IDENTIFIER, DIR1_LONG, DIR1_LONG); }, nullptr,
         DIR1_LONG | DIR1_ENCODED, DIR1_SHORT, {}, nullptr},
        {"REAL DECIMAL with NOPOINTER",
         [] { return RepresentationTest::typed(FORM_REAL, DIR1_DECIMAL, DIR1_DECIMAL | DIR1_POINTER); }, nullptr,
         DIR1_DECIMAL | DIR1_POINTER, 0, {"C0463E"}, "'T' has a DECIMAL directive which requires a POINTER directive."},
        {"UTCTime NULLTERM gets POINTER",
         [] { return RepresentationTest::typed(FORM_USEFUL_TIME, DIR1_NULLTERM, DIR1_NULLTERM, 23); }, nullptr,
         DIR1_NULLTERM | DIR1_POINTER, 0, {}, nullptr},
        {"ANY is UNBOUNDED",
         [] { return RepresentationTest::typed(FORM_ANY, DIR1_LINKED, 0); }, nullptr, DIR1_UNBOUNDED, 0, {}, nullptr},
        {"USERFIELD on a type",
         [] { return RepresentationTest::typed(FORM_INTEGER, DIR1_USERFIELD, DIR1_USERFIELD); }, nullptr,
         DIR1_USERFIELD, 0, {"C0302E"}, "The USERFIELD directive is not valid on 'T'."},
    };
}

class DefaultsTable : public RepresentationTest, public ::testing::WithParamInterface<defaults_case> {};

TEST_P(DefaultsTable, EndsWithItsRepresentation) {
    const defaults_case& c = GetParam();
    if (c.options) c.options();
    type_node* t = c.make();
    ASSERT_FALSE(apply(t)) << messages();
    uint32_t f = t->info->directives[0];
    EXPECT_EQ(f & c.set, c.set) << std::hex << f;
    EXPECT_EQ(f & c.clear, 0u) << std::hex << f;
    EXPECT_EQ(ids(), c.expected) << messages();
    if (c.text != nullptr) {
        EXPECT_NE(messages().find(c.text), std::string::npos) << messages();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DefaultsTable, ::testing::ValuesIn(defaults_cases()),
                         [](const ::testing::TestParamInfo<defaults_case>& info) {
                             std::string name = info.param.title;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

TEST_F(RepresentationTest, ArrayOfArcsWithoutCountOrPointerEndsTheCompilation) {
    type_node* t = typed(FORM_OBJECT_IDENTIFIER, DIR1_ARRAY, DIR1_ARRAY | DIR1_POINTER);
    EXPECT_TRUE(apply(t));
    EXPECT_EQ(ids(), std::vector<std::string>{"C0173S"}) << messages();
}

TEST_F(RepresentationTest, UserfieldOnAPhraseAndOnAComponent) {
    EXPECT_FALSE(apply(typed(FORM_INTEGER, DIR1_USERFIELD, DIR1_USERFIELD), "the Type specified in the X"));
    EXPECT_NE(messages().find("C0303E: The USERFIELD directive is not valid on the Type specified in the X."),
              std::string::npos)
        << messages();
    EXPECT_FALSE(apply(typed(FORM_INTEGER, DIR1_USERFIELD, DIR1_USERFIELD), "extra", true));
    EXPECT_EQ(ids(), std::vector<std::string>{"C0303E"}) << messages();
}

TEST_F(RepresentationTest, RunsOncePerNode) {
    type_node* t = typed(FORM_STRING, DIR1_PADDED, DIR1_PADDED, IA5);
    apply(t);
    apply(t);
    EXPECT_EQ(ids(), std::vector<std::string>{"C0172E"}) << messages();
    EXPECT_NE(t->flags2 & TYPE_FLAG2_REPRESENTATION_DONE, 0u);
}

TEST_F(RepresentationTest, HelperModeListsOfSimpleElementsAreUnbounded) {
    give_flag(flag::helperNames, true);
    type_node* of_integers = typed(FORM_SEQUENCE_OF, DIR1_LINKED, 0);
    resolve_type(of_integers)->payload[0].type = make_builtin_type(FORM_INTEGER);
    apply(of_integers);
    EXPECT_NE(of_integers->info->directives[0] & DIR1_UNBOUNDED, 0u);
    EXPECT_EQ(of_integers->info->directives[0] & DIR1_LIST_REPRESENTATION, 0u);

    type_node* of_sequences = typed(FORM_SEQUENCE_OF, DIR1_LINKED, 0);
    resolve_type(of_sequences)->payload[0].type = make_builtin_type(FORM_SEQUENCE);
    apply(of_sequences);
    EXPECT_EQ(of_sequences->info->directives[0] & (DIR1_LIST_REPRESENTATION | STRINGS), DIR1_DLINKED_PLUS);
    EXPECT_TRUE(ids().empty()) << messages();
}

TEST_F(RepresentationTest, SizesUpToTheCLimitCannotServeTheRepresentation) {
    type_node* t = typed(FORM_OCTET_STRING, DIR1_UNBOUNDED, 0);
    range_cell* bounded = sizes(1, 10);
    t->info->root_sizes = t->info->full_sizes = bounded;
    EXPECT_FALSE(size_constraint_unusable(t->info, 0));
    t->info->full_sizes = sizes(1, 4294967295);
    EXPECT_FALSE(size_constraint_unusable(t->info, 0));
    EXPECT_TRUE(size_constraint_unusable(t->info, 1));
    // The lists that cannot serve are dropped; the saved slot keeps the root list.
    t->info->root_sizes = sizes(1, 4294967295);
    range_cell* root = t->info->root_sizes;
    apply(t);
    EXPECT_EQ(t->info->root_sizes, nullptr);
    EXPECT_EQ(t->info->full_sizes, nullptr);
    EXPECT_EQ(t->info->saved_root_sizes, root);
}

TEST_F(RepresentationTest, BitStringKeepsItsSizesUnlessTheCompatibilityFlagSaysOtherwise) {
    type_node* t = typed(FORM_BIT_STRING, DIR1_UNBOUNDED, 0);
    t->info->root_sizes = t->info->full_sizes = sizes(1, 4294967295);
    apply(t);
    EXPECT_NE(t->info->root_sizes, nullptr);
    set_compat(compat::badUnboundedBitStringsWithNamedBits);
    type_node* u = typed(FORM_BIT_STRING, DIR1_UNBOUNDED, 0);
    u->info->root_sizes = u->info->full_sizes = sizes(1, 4294967295);
    apply(u);
    EXPECT_EQ(u->info->root_sizes, nullptr);
}

TEST_F(RepresentationTest, ConstrainedInstanceOfAParameterizedReferenceSharesTheRecord) {
    for (bool keep_apart : {false, true}) {
        if (keep_apart) set_compat(compat::v5_2paramnicknames);
        type_node* builtin = make_builtin_type(FORM_INTEGER);
        builtin->info = type_info_new(DEFAULT_REPRESENTATION_FLAGS, 0);
        type_node* instance = new_type(FORM_CONSTRAINED);
        instance->payload[1].type = builtin;
        instance->info = type_info_new(DIR1_INT, 0);
        type_node* reference = new_type(FORM_PARAMETERIZED);
        reference->payload[0].type = instance;
        reference->resolved = builtin;
        reference->info = type_info_new(DIR1_LONG, 0);
        apply(reference, "P");
        EXPECT_EQ(instance->info == reference->info, !keep_apart);
    }
}

TEST_F(RepresentationTest, UserFunctionLinkAddsTheReferencesName) {
    const char* names[USER_FUNCTION_KINDS] = {};
    names[4] = "printIt";
    type_node* t = typed(FORM_INTEGER, 0, 0);
    apply_user_functions(t->info, names, DIR2_PRINT_FUNCTION_NAME, true, t, "T");
    check_user_function_link(t, true);
    EXPECT_STREQ(user_function_list->type_names, "T") << "the reference T is already listed";
    type_node* other = ref("Other", t);
    other->info = t->info;
    check_user_function_link(other, true);
    EXPECT_STREQ(user_function_list->type_names, "T, Other");
    EXPECT_EQ(user_function_list->next, nullptr);
    // A record without user functions, or without a name, links nothing.
    type_node* plain = typed(FORM_BOOLEAN, 0, 0);
    check_user_function_link(plain, false);
    EXPECT_STREQ(user_function_list->type_names, "T, Other");
}

// --- Setters ---------------------------------------------------------------------------

TEST_F(RepresentationTest, SettersReplaceTheirGroupInBothWords) {
    type_node* t = typed(FORM_INTEGER, DIR1_INT | DIR1_POINTER, DIR1_INT);
    EXPECT_TRUE(set_integer_size_directive(t->info, DIR1_LONG, DIR1_LONG, DIR1_LONG, t, "T"));
    EXPECT_EQ(t->info->directives[0] & DIR1_INTEGER_SIZES, DIR1_LONG);
    EXPECT_EQ(t->info->explicit_directives[0] & DIR1_INTEGER_SIZES, DIR1_LONG);
    // Not given, or given off: nothing.
    EXPECT_FALSE(set_integer_size_directive(t->info, 0, DIR1_SHORT, DIR1_SHORT, t, "T"));
    EXPECT_FALSE(set_integer_size_directive(t->info, DIR1_SHORT, 0, DIR1_SHORT, t, "T"));
    EXPECT_EQ(t->info->directives[0] & DIR1_INTEGER_SIZES, DIR1_LONG);

    type_node* list = typed(FORM_SEQUENCE_OF, DIR1_LINKED | DIR1_POINTER, 0);
    EXPECT_TRUE(set_list_directive(list->info, DIR1_DLINKED, DIR1_DLINKED, DIR1_DLINKED));
    EXPECT_EQ(list->info->directives[0] & (DIR1_LIST_REPRESENTATION | DIR1_POINTER), DIR1_DLINKED)
        << "a defaulted POINTER goes with the old list representation";
    type_node* pointered = typed(FORM_SEQUENCE_OF, DIR1_LINKED | DIR1_POINTER, DIR1_POINTER);
    EXPECT_TRUE(set_list_directive(pointered->info, DIR1_DLINKED, DIR1_DLINKED, DIR1_DLINKED));
    EXPECT_NE(pointered->info->directives[0] & DIR1_POINTER, 0u) << "a written POINTER stays";

    type_node* real = typed(FORM_REAL, DIR1_DOUBLE, 0);
    EXPECT_TRUE(set_float_directive(real->info, DIR1_MIXED, DIR1_MIXED, DIR1_MIXED, real, "R"));
    EXPECT_EQ(real->info->directives[0] & DIR1_FLOATING, DIR1_MIXED);
    EXPECT_TRUE(ids().empty()) << messages();
}

TEST_F(RepresentationTest, NocopyForcesUnbounded) {
    type_node* t = typed(FORM_OCTET_STRING, DIR1_VARYING, DIR1_VARYING);
    EXPECT_TRUE(set_string_directive(t->info, DIR1_OBJHANDLE, DIR1_OBJHANDLE, DIR1_OBJHANDLE, "T"));
    EXPECT_EQ(t->info->directives[0] & (STRINGS | DIR1_OBJHANDLE), DIR1_UNBOUNDED | DIR1_OBJHANDLE);
    EXPECT_EQ(ids(), std::vector<std::string>{"A0332W"}) << messages();
    // A later string representation other than UNBOUNDED is ignored with the warning.
    EXPECT_FALSE(set_string_directive(t->info, DIR1_PADDED, DIR1_PADDED, DIR1_PADDED, "U"));
    EXPECT_TRUE(set_string_directive(t->info, DIR1_UNBOUNDED, DIR1_UNBOUNDED, DIR1_UNBOUNDED, "T"));
    EXPECT_EQ(t->info->directives[0] & STRINGS, DIR1_UNBOUNDED);
    EXPECT_EQ(ids(), (std::vector<std::string>{"A0332W", "A0332W"})) << messages();
    EXPECT_NE(messages().find("forces 'U' to have"), std::string::npos) << messages();
}

TEST_F(RepresentationTest, WrongTypesForSizeAndFloatDirectives) {
    type_node* boolean = typed(FORM_BOOLEAN, 0, 0);
    EXPECT_THROW(set_integer_size_directive(boolean->info, DIR1_SHORT, DIR1_SHORT, DIR1_SHORT, boolean, "B"),
                 fatal_exit_jump);
    type_node* integer = typed(FORM_INTEGER, 0, 0);
    EXPECT_THROW(set_float_directive(integer->info, DIR1_FLOAT, DIR1_FLOAT, DIR1_FLOAT, integer, "I"),
                 fatal_exit_jump);
    type_node* oid = typed(FORM_OBJECT_IDENTIFIER, DIR1_SHORT, 0);
    EXPECT_FALSE(set_integer_size_directive(oid->info, DIR1_HUGE, DIR1_HUGE, DIR1_HUGE, oid, "O"));
    EXPECT_EQ(oid->info->directives[0] & DIR1_INTEGER_SIZES, DIR1_SHORT);
    EXPECT_EQ(ids(), (std::vector<std::string>{"C0175S", "C0176S", "C0045E"})) << messages();
}

// --- User functions --------------------------------------------------------------------

TEST_F(RepresentationTest, TypesNamingOnePrintFunctionShareItsEntry) {
    const char* names[USER_FUNCTION_KINDS] = {};
    names[4] = "printIt";
    type_node* a = typed(FORM_INTEGER, 0, 0);
    type_node* b = typed(FORM_BOOLEAN, 0, 0);
    apply_user_functions(a->info, names, DIR2_PRINT_FUNCTION_NAME, true, a, "A");
    std::string other = "printIt"; // an equal text at another address
    names[4] = other.c_str();
    apply_user_functions(b->info, names, DIR2_PRINT_FUNCTION_NAME, true, b, "B");
    ASSERT_NE(user_function_list, nullptr);
    EXPECT_EQ(user_function_list->next, nullptr);
    EXPECT_STREQ(user_function_list->type_names, "A, B");
    EXPECT_EQ(a->info->user_functions->entries[4], b->info->user_functions->entries[4]);
    EXPECT_EQ(a->info->user_functions->kinds, 1u << 4);
    EXPECT_EQ(a->info->user_functions->print_functions, 1);
    // Registering A again does not repeat its name.
    apply_user_functions(a->info, names, DIR2_PRINT_FUNCTION_NAME, true, a, "A");
    EXPECT_STREQ(user_function_list->type_names, "A, B");
}

TEST_F(RepresentationTest, UserFunctionRecordsOfDerivedTypesAreCopies) {
    const char* names[USER_FUNCTION_KINDS] = {};
    names[7] = "onData";
    type_node* parent = typed(FORM_INTEGER, 0, 0);
    apply_user_functions(parent->info, names, 0x2, true, parent, "P");
    type_info* derived = derive_type_attributes(parent->info, nullptr, nullptr);
    ASSERT_EQ(derived->user_functions, parent->info->user_functions);
    names[8] = "onInfo";
    apply_user_functions(derived, names, 0x200, true, parent, "D");
    EXPECT_NE(derived->user_functions, parent->info->user_functions);
    EXPECT_EQ(parent->info->user_functions->kinds, 1u << 7);
    EXPECT_EQ(derived->user_functions->kinds, (1u << 7) | (1u << 8));
    EXPECT_EQ(derived->user_functions->widest_group, 1);
    EXPECT_EQ(derived->user_functions->positions[8], 1);
}

TEST_F(RepresentationTest, UserFunctionOnAClassIsTheWrongType) {
    const char* names[USER_FUNCTION_KINDS] = {};
    names[4] = "printIt";
    type_node* c = typed(FORM_CLASS, 0, 0);
    apply_user_functions(c->info, names, DIR2_PRINT_FUNCTION_NAME, false, c, "C");
    EXPECT_NE(messages().find("C0042E: 'C' is the wrong type for the PrintFunctionName directive."),
              std::string::npos)
        << messages();
    EXPECT_EQ(user_function_list, nullptr);
}

TEST_F(RepresentationTest, VerbOfTheWrongTypeMessage) {
    EXPECT_STREQ(directive_message_verb("T"), "is");
    EXPECT_STREQ(directive_message_verb("the Type specified in the ContentsConstraint"), "is");
    EXPECT_STREQ(directive_message_verb("count"), "has");
    EXPECT_STREQ(directive_message_verb("the "), "has");
    EXPECT_STREQ(directive_message_verb(""), "has");
}

} // namespace
