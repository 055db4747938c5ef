// The local directive checks: a directive element applied to the record of the
// constrained type that holds it, directive by directive against the form of the type
// below (a table of hand-built cases), and the same elements put around the types of a
// compiled module and applied by the real type checks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/directive_bits.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/recovery.h"
#include "compiler/check/checker_state.h"
#include "compiler/check/global_check.h"
#include "compiler/check/representation_directives.h"
#include "compiler/check/tests/representation_fixture.h"
#include "compiler/check/type_check.h"
#include "compiler/lex/input_stack.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/source_lines.h"
#include "compiler/parse/tests/parse_fixture.h"

namespace {

using representation_testing::directive_element;
using representation_testing::directives;

constexpr uint32_t STRINGS = DIR1_STRING_REPRESENTATION;
constexpr uint16_t IA5 = 22;
constexpr uint16_t BMP = 30;
constexpr uint16_t UTF8 = 12;
constexpr uint16_t OID_IRI = 35;

class LocalDirectiveTest : public RepresentationNodesTest {
public:
    // A built-in node of the form (a character string of the code for form 17) with a
    // record of the default flags.
    static type_node* builtin(type_form form, uint16_t code = 0) {
        type_node* b = make_builtin_type(form);
        if (code != 0) b->payload[0].code = code;
        b->info = type_info_new(DEFAULT_REPRESENTATION_FLAGS, 0);
        return b;
    }
    // The type below a contents constraint: a constrained OCTET STRING or BIT STRING.
    static type_node* contents_constrained(type_form form) {
        constraint_node* contents = new_constraint(CONSTRAINT_CONTENTS);
        contents->operand[0].type = make_builtin_type(FORM_INTEGER);
        type_node* c = representation_testing::wrap(builtin(form), contents);
        c->info = type_info_new(DEFAULT_REPRESENTATION_FLAGS, 0);
        return c;
    }
    static void set_compat(int value) { TypesTest::set_compat(value); }

protected:
};

// One case: the type below the directives, the element, the name, the options; the
// result, the record's flag word and the messages it must give.
struct element_case {
    const char* title;
    std::function<type_node*()> below;
    std::function<void(constraint_node*)> element; // fills the element
    const char* name;
    std::function<void()> options;
    bool result;
    uint32_t set;   // bits on in the first flag word
    uint32_t clear; // bits off in it
    std::vector<std::string> expected;
    const char* text; // part of the messages, or none
    std::function<void(type_info*)> more; // further checks of the record
};

std::function<void(constraint_node*)> give(uint32_t w1, uint32_t w2 = 0, uint32_t w3 = 0) {
    return [=](constraint_node* e) {
        e->directive.given[0] |= w1;
        e->operand[0].directive_word |= w1;
        e->directive.given[1] |= w2;
        e->operand[1].directive_word |= w2;
        e->directive.given[2] |= w3;
        e->operand[2].directive_word |= w3;
    };
}

std::vector<element_case> element_cases() {
    using T = LocalDirectiveTest;
    auto helper = [] { set_flag(flag::helperNames, true); };
    return {
        {"VARYING on an INTEGER type", [] { return T::builtin(FORM_INTEGER); }, give(DIR1_VARYING), "T", nullptr,
         false, 0, 0, {"C0042E"}, "C0042E: 'T' is the wrong type for the VARYING directive.", nullptr},
        {"VARYING on an INTEGER component", [] { return T::builtin(FORM_INTEGER); }, give(DIR1_VARYING), "count",
         nullptr, false, 0, 0, {"C0042E"}, "C0042E: 'count' has the wrong type for the VARYING directive.", nullptr},
        {"VARYING on a phrase about a type", [] { return T::builtin(FORM_BOOLEAN); }, give(DIR1_VARYING),
         "the Type specified in the ContentsConstraint", nullptr, false, 0, 0, {"C0042E"},
         "'the Type specified in the ContentsConstraint' is the wrong type", nullptr},
        {"VARYING on an OCTET STRING", [] { return T::builtin(FORM_OCTET_STRING); }, give(DIR1_VARYING), "T",
         nullptr, true, DIR1_VARYING, DIR1_UNBOUNDED, {}, nullptr, nullptr},
        {"VARYING on a contents-constrained OCTET STRING",
         [] { return T::contents_constrained(FORM_OCTET_STRING); }, give(DIR1_VARYING), "T", nullptr, true,
         DIR1_UNBOUNDED, DIR1_VARYING, {"C0696W"},
         "C0696W: The directive 'VARYING' is not permitted for BIT STRING or OCTET STRING type with "
         "ContentsConstraint, it will be ignored.",
         nullptr},
        {"PADDED on a contents-constrained OCTET STRING does not count",
         [] { return T::contents_constrained(FORM_OCTET_STRING); }, give(DIR1_PADDED), "T", nullptr, false,
         DIR1_UNBOUNDED, DIR1_PADDED, {"C0696W"}, nullptr, nullptr},
        {"PADDED on a contents-constrained BIT STRING counts",
         [] { return T::contents_constrained(FORM_BIT_STRING); }, give(DIR1_PADDED), "T", nullptr, true,
         DIR1_UNBOUNDED, DIR1_PADDED, {"C0696W"}, nullptr, nullptr},
        {"LINKED on a contents-constrained OCTET STRING",
         [] { return T::contents_constrained(FORM_OCTET_STRING); }, give(DIR1_LINKED), "T", nullptr, false, 0,
         DIR1_LINKED, {"C0696W"}, "The directive 'LINKED' is not permitted", nullptr},
        {"PADDED on a BIT STRING under -lean", [] { return T::builtin(FORM_BIT_STRING); }, give(DIR1_PADDED), "T",
         [] { set_flag(flag::lean, true); }, true, DIR1_UNBOUNDED, DIR1_PADDED, {"C1309W"},
         "The PADDED directive is not supported for BIT STRING types with the -lean option", nullptr},
        {"PADDED on a character string under -lean", [] { return T::builtin(FORM_STRING, IA5); }, give(DIR1_PADDED),
         "T", [] { set_flag(flag::lean, true); }, true, DIR1_UNBOUNDED, DIR1_PADDED, {"C1309W"},
         "for CharacterString types", nullptr},
        {"PADDED on a SEQUENCE", [] { return T::builtin(FORM_SEQUENCE); }, give(DIR1_PADDED), "S", nullptr, false, 0,
         0, {"C0042E"}, "'S' is the wrong type for the PADDED directive", nullptr},
        {"NULLTERM on TIME", [] { return T::builtin(FORM_TIME, 38); }, give(DIR1_NULLTERM), "T", nullptr, true,
         DIR1_NULLTERM, 0, {}, nullptr, nullptr},
        {"ONECHAR on an OID-IRI", [] { return T::builtin(FORM_STRING, OID_IRI); }, give(DIR1_ONECHAR), "T", nullptr,
         false, 0, DIR1_ONECHAR, {"C0042E"}, "the ONECHAR directive", nullptr},
        {"UNBOUNDED on a SEQUENCE OF clears the list group", [] { return T::builtin(FORM_SEQUENCE_OF); },
         give(DIR1_UNBOUNDED), "L", nullptr, true, DIR1_UNBOUNDED, DIR1_LIST_REPRESENTATION, {}, nullptr, nullptr},
        {"UNBOUNDED on an OBJECT IDENTIFIER in helper mode", [] { return T::builtin(FORM_OBJECT_IDENTIFIER); },
         give(DIR1_UNBOUNDED), "T", helper, false, DIR1_ENCODED, DIR1_UNBOUNDED | DIR1_LIST_REPRESENTATION,
         {"C1153W"}, "The UNBOUNDED directive is not supported for the type 'T' in the helper mode", nullptr},
        {"NOCOPY on a BMPString is put back", [] { return T::builtin(FORM_STRING, BMP); }, give(DIR1_OBJHANDLE), "T",
         nullptr, false, 0, DIR1_OBJHANDLE, {"C0499W"},
         "The NOCOPY/OBJHANDLE directive is not supported on 'T' and is being ignored.",
         [](type_info* info) {
             EXPECT_EQ(info->directives[0] & STRINGS, DEFAULT_REPRESENTATION_FLAGS & STRINGS);
             EXPECT_EQ(info->explicit_directives[0] & (STRINGS | DIR1_OBJHANDLE), 0u);
         }},
        {"NOCOPY after VARYING on an OCTET STRING", [] { return T::builtin(FORM_OCTET_STRING); },
         give(DIR1_VARYING | DIR1_OBJHANDLE), "T", nullptr, true, DIR1_UNBOUNDED | DIR1_OBJHANDLE, DIR1_VARYING,
         {"A0332W"}, nullptr, nullptr},
        {"NOCOPY with LINKED on an OCTET STRING", [] { return T::builtin(FORM_OCTET_STRING); },
         give(DIR1_OBJHANDLE | DIR1_LINKED), "T", [] { T::set_compat(compat::allowLinkedDirectivesForStringTypes); },
         true, DIR1_LINKED, 0, {"C0042E"}, "the OBJHANDLE or ASN1.ValueInFile directive", nullptr},
        {"OBJHANDLE on an INTEGER implied by DeferDecoding", [] { return T::builtin(FORM_INTEGER); },
         [](constraint_node* e) {
             give(DIR1_OBJHANDLE)(e);
             e->directive.flag_byte |= DIRECTIVE_OBJHANDLE_IMPLIED;
         },
         "T", nullptr, false, 0, 0, {}, nullptr, nullptr},
        {"OBJHANDLE on ANY", [] { return T::builtin(FORM_ANY); }, give(DIR1_OBJHANDLE), "T", nullptr, true,
         DIR1_OBJHANDLE, 0, {}, nullptr, nullptr},
        {"ARRAY on a SET OF", [] { return T::builtin(FORM_SET_OF); }, give(DIR1_ARRAY), "T", nullptr, true,
         DIR1_ARRAY, DIR1_LIST_REPRESENTATION, {}, nullptr, nullptr},
        {"ARRAY on a BOOLEAN", [] { return T::builtin(FORM_BOOLEAN); }, give(DIR1_ARRAY), "T", nullptr, false, 0, 0,
         {"C0042E"}, "the ARRAY directive", nullptr},
        {"ENCODED on an OBJECT IDENTIFIER ends the element", [] { return T::builtin(FORM_OBJECT_IDENTIFIER); },
         [](constraint_node* e) {
             give(DIR1_ENCODED, DIR2_PRINT_FUNCTION_NAME)(e);
             e->directive.objectid_arcs = 7;
             e->directive.user_functions[4] = "printOid";
         },
         "T", nullptr, true, DIR1_ENCODED, DIR1_LIST_REPRESENTATION, {}, nullptr,
         [](type_info* info) {
             EXPECT_EQ(info->directives[1] & DIR2_PRINT_FUNCTION_NAME, 0u);
             EXPECT_EQ(info->user_functions, nullptr);
             EXPECT_EQ(info->objectid_arcs, 7);
         }},
        {"ENCODED on a REAL", [] { return T::builtin(FORM_REAL); }, give(DIR1_ENCODED), "T", nullptr, false, 0, 0,
         {"C0042E"}, "the ENCODED directive", nullptr},
        {"OBJECTID with a size for the arcs", [] { return T::builtin(FORM_OBJECT_IDENTIFIER); },
         [](constraint_node* e) {
             e->directive.given[1] = DIR2_OBJECTID_SIZE;
             e->operand[0].directive_word = DIR1_INT | DIR1_LONG;
         },
         "T", nullptr, true, DIR1_INT, DIR1_LONG | DIR1_SHORT, {}, nullptr, nullptr},
        {"OBJECTID without a size for the arcs resets the result", [] { return T::builtin(FORM_OBJECT_IDENTIFIER); },
         [](constraint_node* e) {
             give(DIR1_EXTENSIBLE)(e);
             e->directive.given[1] = DIR2_OBJECTID_SIZE;
         },
         "T", nullptr, false, 0, 0, {"C0042E"}, nullptr, nullptr},
        {"LINKED on an IA5String is a warning", [] { return T::builtin(FORM_STRING, IA5); }, give(DIR1_LINKED), "T",
         nullptr, true, 0, DIR1_LINKED, {"C0042W"}, "'T' is the wrong type for the LINKED directive.", nullptr},
        {"LINKED on an IA5String allowed by the compatibility flag", [] { return T::builtin(FORM_STRING, IA5); },
         give(DIR1_LINKED), "T", [] { T::set_compat(compat::allowLinkedDirectivesForStringTypes); }, true,
         DIR1_LINKED, 0, {}, nullptr, nullptr},
        {"DLINKED on a BMPString even with the compatibility flag", [] { return T::builtin(FORM_STRING, BMP); },
         give(DIR1_DLINKED), "T", [] { T::set_compat(compat::allowLinkedDirectivesForStringTypes); }, false, 0, 0,
         {"C0042E"}, "the DLINKED directive", nullptr},
        {"LINKED on an OBJECT IDENTIFIER clears the string group", [] { return T::builtin(FORM_OBJECT_IDENTIFIER); },
         give(DIR1_LINKED), "T", nullptr, true, DIR1_LINKED, STRINGS, {}, nullptr, nullptr},
        {"DLINKED on an INTEGER", [] { return T::builtin(FORM_INTEGER); }, give(DIR1_DLINKED), "T", nullptr, false,
         0, 0, {"C0042E"}, "the DLINKED directive", nullptr},
        {"DLINKED-PLUS on a SEQUENCE OF", [] { return T::builtin(FORM_SEQUENCE_OF); }, give(DIR1_DLINKED_PLUS), "T",
         nullptr, true, DIR1_DLINKED_PLUS, STRINGS | DIR1_LINKED, {}, nullptr, nullptr},
        {"DLINKED-PLUS on an OCTET STRING", [] { return T::builtin(FORM_OCTET_STRING); }, give(DIR1_DLINKED_PLUS),
         "T", nullptr, false, 0, 0, {"C0042E"}, "the DLINKED-PLUS directive", nullptr},
        {"EXTENSIBLE on an INTEGER", [] { return T::builtin(FORM_INTEGER); }, give(DIR1_EXTENSIBLE), "T", nullptr,
         false, DIR1_EXTENSIBLE, 0, {"C0042E"}, "the EXTENSIBLE directive", nullptr},
        {"NOPOINTER is recorded without taking effect", [] { return T::builtin(FORM_INTEGER); },
         [](constraint_node* e) { e->directive.given[0] = DIR1_POINTER; }, "T", nullptr, false, 0, DIR1_POINTER, {},
         nullptr, [](type_info* info) { EXPECT_NE(info->explicit_directives[0] & DIR1_POINTER, 0u); }},
        {"POINTER on a SEQUENCE in helper mode", [] { return T::builtin(FORM_SEQUENCE); }, give(DIR1_POINTER), "S",
         helper, false, 0, DIR1_POINTER, {"C1153W"}, "The POINTER directive is not supported for the type 'S'",
         nullptr},
        {"POINTER on a component of type SEQUENCE in helper mode", [] { return T::builtin(FORM_SEQUENCE); },
         give(DIR1_POINTER), "inner", helper, false, 0, DIR1_POINTER, {"C1147W"},
         "The POINTER directive is not supported for the field 'inner'", nullptr},
        {"SHORT on a REAL in helper mode becomes INT", [] { return T::builtin(FORM_REAL); }, give(DIR1_SHORT), "R",
         helper, false, DIR1_INT, DIR1_SHORT, {"C1153W"}, "The SHORT directive", nullptr},
        {"SHORT on a BOOLEAN ends the compilation", [] { return T::builtin(FORM_BOOLEAN); }, give(DIR1_SHORT), "B",
         nullptr, false, 0, 0, {"C0175S"}, "'B' is the wrong type for the SHORT, INT, LONG", nullptr},
        {"LONGLONG on an OBJECT IDENTIFIER", [] { return T::builtin(FORM_OBJECT_IDENTIFIER); }, give(DIR1_LONGLONG),
         "O", nullptr, false, 0, DIR1_LONGLONG, {"C0045E"},
         "The LONGLONG and HUGE directives are not permitted on the OBJECT IDENTIFIER type 'O'.", nullptr},
        {"DECIMAL on a REAL", [] { return T::builtin(FORM_REAL); }, give(DIR1_DECIMAL), "R", nullptr, true,
         DIR1_DECIMAL, DIR1_DOUBLE, {}, nullptr, nullptr},
        {"ENCODABLE on an open type", [] { return T::builtin(FORM_OPEN_TYPE); }, give(DIR1_ENCODABLE), "T",
         nullptr, false, 0, 0, {"C0505E"},
         "The ENCODABLE directive is not permitted on 'T' since it is an OpenType or ANY", nullptr},
        {"DeferDecoding on ANY still counts", [] { return T::builtin(FORM_ANY); }, give(0, DIR2_DEFER_DECODING),
         "T", nullptr, true, DIR1_ENCODABLE, 0, {"C0505E"}, "The DeferDecoding directive", nullptr},
        {"ExtractType clears InlineType", [] { return T::builtin(FORM_INTEGER); },
         give(DIR1_INLINE_TYPE | DIR1_EXTRACT_TYPE), "T", nullptr, true, DIR1_INLINE_TYPE, DIR1_EXTRACT_TYPE, {},
         nullptr, nullptr},
        {"the name texts and callbacks are copied", [] { return T::builtin(FORM_INTEGER); },
         [](constraint_node* e) {
             e->operand[3].text = "MyInt";
             e->directive.valname = "myValue";
             e->directive.data_callback = "onData";
             e->directive.codeseg = 0xFFFF;
             e->directive.numeric_value = 12;
         },
         "T", nullptr, true, 0, 0, {}, nullptr,
         [](type_info* info) {
             EXPECT_STREQ(info->typename_text, "MyInt");
             EXPECT_STREQ(info->valname, "myValue");
             EXPECT_STREQ(info->data_callback, "onData");
             EXPECT_NE(info->attributes & 0x200u, 0u);
             EXPECT_EQ(info->codeseg, -1);
             EXPECT_EQ(info->numeric_value, 12);
         }},
        {"a print function is registered", [] { return T::builtin(FORM_INTEGER); },
         [](constraint_node* e) {
             give(0, DIR2_PRINT_FUNCTION_NAME)(e);
             e->directive.user_functions[4] = "printIt";
         },
         "T", nullptr, true, 0, 0, {}, nullptr,
         [](type_info* info) {
             ASSERT_NE(info->user_functions, nullptr);
             ASSERT_NE(info->user_functions->entries[4], nullptr);
             EXPECT_STREQ(info->user_functions->entries[4]->function_name, "printIt");
             EXPECT_STREQ(info->user_functions->entries[4]->type_names, "T");
             EXPECT_NE(info->directives[1] & DIR2_PRINT_FUNCTION_NAME, 0u);
         }},
        {"PrintFunctionName on a SEQUENCE", [] { return T::builtin(FORM_SEQUENCE); },
         give(0, DIR2_PRINT_FUNCTION_NAME), "S", nullptr, true, 0, 0, {"C0042E"}, "the PrintFunctionName directive",
         nullptr},
        {"OBJECTID arc count on an INTEGER", [] { return T::builtin(FORM_INTEGER); },
         [](constraint_node* e) { e->directive.objectid_arcs = 4; }, "T", nullptr, false, 0, 0, {"C0042E"},
         "the OBJECTID directive", [](type_info* info) { EXPECT_EQ(info->objectid_arcs, 4); }},
        {"Truncate on an INTEGER", [] { return T::builtin(FORM_INTEGER); }, give(0, DIR2_TRUNCATE), "T", nullptr,
         true, 0, 0, {"C0042E"}, "the Truncate directive", nullptr},
        {"Truncate on a SEQUENCE OF", [] { return T::builtin(FORM_SEQUENCE_OF); },
         [](constraint_node* e) {
             give(0, DIR2_TRUNCATE)(e);
             e->directive.numeric_value = 10;
         },
         "T", nullptr, true, 0, 0, {}, nullptr,
         [](type_info* info) {
             ASSERT_NE(info->user_functions, nullptr);
             EXPECT_NE(info->user_functions->entries[3], nullptr);
         }},
        {"BMPSTRING on a UTF8String with OBJHANDLE",
         [] {
             type_node* b = T::builtin(FORM_STRING, UTF8);
             b->info->directives[0] |= DIR1_OBJHANDLE;
             return b;
         },
         [](constraint_node* e) {
             give(0, DIR2_BMPSTRING)(e);
         },
         "T", nullptr, true, 0, DIR1_OBJHANDLE, {"C0499W"}, nullptr, nullptr},
        {"UNIVERSALSTRING on an IA5String", [] { return T::builtin(FORM_STRING, IA5); },
         give(0, DIR2_UNIVERSALSTRING), "T", nullptr, false, 0, 0, {"C0042E"}, "the UNIVERSALSTRING directive",
         nullptr},
        {"TIMESTRUCT on an INTEGER", [] { return T::builtin(FORM_INTEGER); }, give(0, DIR2_TIMESTRUCT), "T",
         nullptr, false, 0, 0, {"C0042E"}, "the TIMESTRUCT directive", nullptr},
        {"HelperMacro on a BOOLEAN without POINTER", [] { return T::builtin(FORM_BOOLEAN); },
         give(0, DIR2_HELPER_MACRO), "T", nullptr, false, 0, 0, {"C0042E"}, "the HelperMacro directive", nullptr},
        {"HelperMacro on a BOOLEAN with POINTER", [] { return T::builtin(FORM_BOOLEAN); },
         give(DIR1_POINTER, DIR2_HELPER_MACRO), "T", nullptr, true, DIR1_POINTER, 0, {}, nullptr, nullptr},
        {"HelperMacro after an accepted directive resets the result", [] { return T::builtin(FORM_INTEGER); },
         give(DIR1_SHORT, DIR2_HELPER_MACRO), "T", nullptr, false, DIR1_SHORT, 0, {"C0042E"}, nullptr, nullptr},
        {"HelperListAPI on a SEQUENCE OF", [] { return T::builtin(FORM_SEQUENCE_OF); },
         give(0, DIR2_HELPER_LIST_API), "T", nullptr, true, DIR1_DLINKED_PLUS, STRINGS, {}, nullptr,
         [](type_info* info) { EXPECT_NE(info->explicit_directives[0] & DIR1_DLINKED_PLUS, 0u); }},
        {"HelperListAPI on an UNBOUNDED SEQUENCE OF", [] { return T::builtin(FORM_SEQUENCE_OF); },
         give(DIR1_UNBOUNDED, DIR2_HELPER_LIST_API), "T", nullptr, true, DIR1_UNBOUNDED, 0, {"C0042E"},
         "the HelperListApi directive", nullptr},
        {"ExtensibleUseType without XER instructions", [] { return T::builtin(FORM_CHOICE); },
         give(0, DIR2_EXTENSIBLE_USE_TYPE), "C", nullptr, false, 0, 0, {"C1240W"},
         "The VYR.ExtensibleUseType directive is ignored for 'C'.",
         [](type_info* info) { EXPECT_EQ(info->directives[1] & DIR2_EXTENSIBLE_USE_TYPE, 0u); }},
        {"SampleCode selection outside a CHOICE", [] { return T::builtin(FORM_INTEGER); },
         [](constraint_node* e) {
             give(0, 0, DIR3_SAMPLE_CODE)(e);
             e->directive.sample_code_kind = 5;
         },
         "a", nullptr, false, 0, 0, {"C1287W"},
         "The 'VYR.SampleCode selection' directive is permitted only for a CHOICE alternative and will be ignored "
         "for 'a'.",
         [](type_info* info) {
             EXPECT_EQ(info->directives[2] & DIR3_SAMPLE_CODE, 0u);
             EXPECT_EQ(info->sample_code_flags, 0);
         }},
        {"SampleCode count on a SEQUENCE OF", [] { return T::builtin(FORM_SEQUENCE_OF); },
         [](constraint_node* e) {
             give(0, 0, DIR3_SAMPLE_CODE)(e);
             e->directive.sample_code_kind = 4;
             e->directive.sample_code_count = 3;
         },
         "L", nullptr, true, 0, 0, {}, nullptr,
         [](type_info* info) {
             EXPECT_EQ(info->sample_code_flags, 2);
             EXPECT_EQ(info->sample_code_count, 3);
         }},
        {"SampleCode count on an INTEGER", [] { return T::builtin(FORM_INTEGER); },
         [](constraint_node* e) {
             give(0, 0, DIR3_SAMPLE_CODE)(e);
             e->directive.sample_code_kind = 4;
         },
         "T", nullptr, false, 0, 0, {"C1287W"}, "'VYR.SampleCode count' directive is permitted only for SEQUENCE OF",
         nullptr},
        {"NonUnionOpenType on a component of type INTEGER", [] { return T::builtin(FORM_INTEGER); },
         give(0, 0, DIR3_NON_UNION_OPEN_TYPE), "count", nullptr, false, 0, 0, {"C0042E"},
         "'count' is the wrong type for the NonUnionOpenType directive.",
         [](type_info* info) { EXPECT_EQ(info->explicit_directives[2] & DIR3_NON_UNION_OPEN_TYPE, 0u); }},
        {"NonUnionOpenType on an open type", [] { return T::builtin(FORM_OPEN_TYPE); },
         give(0, 0, DIR3_NON_UNION_OPEN_TYPE), "T", nullptr, true, 0, 0, {}, nullptr, nullptr},
    };
}

class ElementTable : public LocalDirectiveTest, public ::testing::WithParamInterface<element_case> {};

TEST_P(ElementTable, AppliesItsDirectives) {
    const element_case& c = GetParam();
    if (c.options) c.options();
    type_node* below = c.below();
    constraint_node* element = directive_element({});
    c.element(element);
    type_node* wrapper = representation_testing::wrap(below, element);
    wrapper->info = derive_type_attributes(below->info, nullptr, wrapper);
    bool result = false;
    try {
        result = apply_directive_element(wrapper, element, c.name, below);
    } catch (const fatal_exit_jump&) {
        result = false;
    }
    EXPECT_EQ(result, c.result);
    uint32_t f = wrapper->info->directives[0];
    EXPECT_EQ(f & c.set, c.set) << std::hex << f;
    EXPECT_EQ(f & c.clear, 0u) << std::hex << f;
    EXPECT_EQ(ids(), c.expected) << messages();
    if (c.text != nullptr) {
        EXPECT_NE(messages().find(c.text), std::string::npos) << messages();
    }
    if (c.more) c.more(wrapper->info);
}

INSTANTIATE_TEST_SUITE_P(Rows, ElementTable, ::testing::ValuesIn(element_cases()),
                         [](const ::testing::TestParamInfo<element_case>& info) {
                             std::string name = info.param.title;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

TEST_F(LocalDirectiveTest, UseThisNamesOneTarget) {
    type_node* below = builtin(FORM_INTEGER);
    int first = 0;
    int second = 0;
    for (void* target : {static_cast<void*>(&first), static_cast<void*>(&first), static_cast<void*>(&second)}) {
        constraint_node* element = directive_element({});
        element->directive.use_this_present = 1;
        element->directive.use_this_target = target;
        type_node* wrapper = representation_testing::wrap(below, element);
        wrapper->info = below->info;
        apply_directive_element(wrapper, element, "T", below);
    }
    EXPECT_EQ(below->info->use_this, &first);
    EXPECT_EQ(ids(), std::vector<std::string>{"C0570W"}) << messages();
    EXPECT_NE(messages().find("C0570W: The VYR.UseThis directive can not be applied to type 'T' more than once."),
              std::string::npos);
}

// The compiler's own OBJECT IDENTIFIER of the built-in classes' &id field is made with the
// floating word DOUBLE: it is recorded, while the same directive written by the user on an
// OBJECT IDENTIFIER is the fatal wrong-type report.
TEST_F(LocalDirectiveTest, TheCompilersOwnWordsAreRecordedAsTheyAre) {
    // Made by the compiler first, then written by the user.
    for (bool compiler_made : {true, false}) {
        type_node* below = builtin(FORM_OBJECT_IDENTIFIER);
        constraint_node* element = directive_element({{DIR1_DOUBLE, 0, 0}});
        type_node* wrapper = representation_testing::wrap(below, element);
        if (compiler_made) wrapper->flags2 |= TYPE_FLAG2_BUILTIN;
        wrapper->info = derive_type_attributes(below->info, nullptr, wrapper);
        try {
            apply_directive_element(wrapper, element, "&id", below);
        } catch (const fatal_exit_jump&) {
        }
        if (compiler_made) {
            EXPECT_NE(wrapper->info->directives[0] & DIR1_DOUBLE, 0u);
            EXPECT_TRUE(ids().empty()) << messages();
        }
    }
    EXPECT_EQ(ids(), std::vector<std::string>{"C0176S"}) << messages();
}

TEST_F(LocalDirectiveTest, NotADirectiveElementOrNoRecord) {
    type_node* below = builtin(FORM_INTEGER);
    constraint_node* element = directive_element({{DIR1_POINTER, 0, 0}});
    type_node* wrapper = representation_testing::wrap(below, element);
    EXPECT_FALSE(apply_directive_element(wrapper, element, "T", below)) << "no record";
    wrapper->info = type_info_new(0, 0);
    constraint_node* single = new_constraint(CONSTRAINT_SINGLE_VALUE);
    EXPECT_FALSE(apply_directive_element(wrapper, single, "T", below));
    EXPECT_TRUE(apply_directive_element(wrapper, element, "T", below));
    EXPECT_TRUE(ids().empty()) << messages();
}

// --- Through the type checks ------------------------------------------------------------

using representation_testing::assignments_by_name;
using representation_testing::check_with_directives;
using representation_testing::wrap_assignment;

TEST(LocalDirectivesInModules, WrongTypeNamesTheTypeOrTheComponent) {
    std::string text = type_check_testing::module("T ::= INTEGER\nS ::= SEQUENCE { count INTEGER, flag BOOLEAN }");
    auto result = check_with_directives(
        text, {},
        [](assignments_by_name& by_name) {
            wrap_assignment(by_name, "T", directive_element({{DIR1_VARYING, 0, 0}}));
            component_record* count = representation_testing::component_of(by_name.at("S"), "count");
            ASSERT_NE(count, nullptr);
            count->type = representation_testing::wrap(count->type, directive_element({{DIR1_VARYING, 0, 0}}));
        },
        nullptr);
    EXPECT_EQ(result.ids, (std::vector<std::string>{"C0042E", "C0042E"})) << result.messages;
    EXPECT_NE(result.messages.find("line 2 (M): C0042E: 'T' is the wrong type for the VARYING directive."),
              std::string::npos)
        << result.messages;
    EXPECT_NE(result.messages.find("C0042E: 'count' has the wrong type for the VARYING directive."),
              std::string::npos)
        << result.messages;
}

// Under -zemulatecompiler a SIZE constraint keeps the representation written below it
// (without it the SIZE constraint chooses the representation afresh).
TEST(LocalDirectivesInModules, RepresentationOfTheAssignmentsTypes) {
    std::string text = type_check_testing::module(
        "N ::= IA5String\nP ::= OCTET STRING (SIZE (4))\nQ ::= OCTET STRING (SIZE (1..4))\nO ::= OBJECT IDENTIFIER\n"
        "L ::= SEQUENCE OF INTEGER\nB ::= BMPString");
    std::map<std::string, uint32_t> words;
    auto result = check_with_directives(
        text, {"-zemulatecompiler"},
        [](assignments_by_name& by_name) {
            wrap_assignment(by_name, "N", directive_element({{DIR1_NULLTERM, 0, 0}}));
            wrap_assignment(by_name, "P", directive_element({{DIR1_PADDED, 0, 0}}));
            wrap_assignment(by_name, "Q", directive_element({{DIR1_PADDED, 0, 0}}));
            wrap_assignment(by_name, "B", directive_element({{DIR1_VARYING, 0, 0}}));
        },
        [&](assignments_by_name& by_name) {
            for (auto& [name, node] : by_name)
                words[name] = node->info != nullptr ? node->info->directives[0] : 0;
        });
    EXPECT_EQ(result.ids, (std::vector<std::string>{"C0455E", "A1188W"})) << result.messages;
    EXPECT_NE(result.messages.find("PADDED directive for Q requires a single size constraint."), std::string::npos)
        << result.messages;
    EXPECT_EQ(words["N"] & (DIR1_NULLTERM | DIR1_POINTER), DIR1_NULLTERM | DIR1_POINTER) << std::hex << words["N"];
    EXPECT_NE(words["P"] & DIR1_PADDED, 0u) << std::hex << words["P"];
    EXPECT_EQ(words["Q"] & (DIR1_PADDED | DIR1_VARYING), DIR1_VARYING) << std::hex << words["Q"];
    EXPECT_EQ(words["O"] & (DIR1_ENCODED | DIR1_SHORT), DIR1_ENCODED | DIR1_SHORT) << std::hex << words["O"];
    EXPECT_NE(words["L"] & DIR1_LINKED, 0u) << std::hex << words["L"];
    EXPECT_EQ(words["B"] & STRINGS, DIR1_UNBOUNDED) << std::hex << words["B"];
}

} // namespace
