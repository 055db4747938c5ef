// The type check dispatch: references (undefined, circular, derived records), selection
// types, INSTANCE OF, the constrained form with its Truncate and ENCODABLE directives,
// tag lists and tag codes, and the bound on the nesting of checks. Module texts are
// parsed and checked (type_check_fixture.h); the UNIVERSAL tags and the directive
// elements, which the parsers of this build do not let through, are built by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/directive_bits.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/tag_list.h"
#include "compiler/basic/recovery.h"
#include "compiler/check/checker_state.h"
#include "compiler/check/tag_number.h"
#include "compiler/check/tags_and_identifiers.h"
#include "compiler/check/tests/type_check_fixture.h"
#include "compiler/lex/input_stack.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/source_lines.h"
#include "compiler/parse/tests/parse_fixture.h"

namespace {

using type_check_testing::check_module_text;
using type_check_testing::checked_module;

using type_check_testing::message_case;
using type_check_testing::module;

// --- On parsed modules ------------------------------------------------------------------

TEST(TypeCheck, ReferenceTakesADerivedRecordNamedByTheReference) {
    bool looked = false;
    checked_module result = check_module_text(
        module("A ::= INTEGER\nB ::= A\nC ::= SEQUENCE { x B }"), {}, [&](std::map<std::string, type_node*>& types) {
            looked = true;
            type_node* b = types["B"];
            ASSERT_NE(b->info, nullptr);
            EXPECT_STREQ(b->info->assigned_name, "B");
            ASSERT_NE(b->resolved, nullptr);
            EXPECT_EQ(b->resolved->form, FORM_INTEGER);
            EXPECT_EQ(b->visit, 0);
            // The record of A is not B's.
            EXPECT_NE(types["A"]->info, b->info);
            type_node* c = types["C"]->resolved;
            ASSERT_NE(c, nullptr);
            ASSERT_NE(c->info, nullptr);
            EXPECT_EQ(c->info->nesting_level, 1);
            // A reference inside another type is no PDU candidate; the assignments are.
            type_node* x = c->payload[0].component->type;
            EXPECT_EQ(x->flags & TYPE_FLAG_REFERENCE, 0u);
            EXPECT_NE(types["C"]->flags & TYPE_FLAG_REFERENCE, 0u);
        });
    EXPECT_TRUE(looked);
    EXPECT_TRUE(result.ids.empty()) << result.messages;
}

TEST(TypeCheck, NestedStructuresRecordTheirNestingLevel) {
    check_module_text(module("T ::= SEQUENCE { a SET { b CHOICE { c NULL } } }"), {},
                      [](std::map<std::string, type_node*>& types) {
                          type_node* t = types["T"]->resolved;
                          type_node* set = t->payload[0].component->type->resolved;
                          type_node* choice = set->payload[0].component->type->resolved;
                          EXPECT_EQ(t->info->nesting_level, 1);
                          EXPECT_EQ(set->info->nesting_level, 2);
                          EXPECT_EQ(choice->info->nesting_level, 3);
                      });
}

TEST(TypeCheck, CircularDefinitionIsReportedOncePerAssignment) {
    checked_module result = check_module_text(module("A ::= B\nB ::= A"));
    EXPECT_EQ(result.count("A0003E"), 2) << result.messages;
    EXPECT_NE(result.messages.find("'A' contains a circular definition."), std::string::npos) << result.messages;
    EXPECT_NE(result.messages.find("'B' contains a circular definition."), std::string::npos) << result.messages;
}

TEST(TypeCheck, SelectionTakesTheAlternative) {
    check_module_text(module("C ::= CHOICE { a INTEGER, b BOOLEAN }\nT ::= b < C"), {},
                      [](std::map<std::string, type_node*>& types) {
                          ASSERT_NE(types["T"]->resolved, nullptr);
                          EXPECT_EQ(types["T"]->resolved->form, FORM_BOOLEAN);
                      });
}

TEST(TypeCheck, InstanceOfAnotherClass) {
    std::string text = module("MY-CLASS ::= CLASS { &id OBJECT IDENTIFIER UNIQUE, &Type }\n"
                              "T ::= INSTANCE OF MY-CLASS\n"
                              "U ::= INSTANCE OF TYPE-IDENTIFIER");
    checked_module result = check_module_text(text, {}, [](std::map<std::string, type_node*>& types) {
        // INSTANCE OF carries the tag of EXTERNAL.
        short_array* tags = types["U"]->tags;
        ASSERT_NE(tags, nullptr);
        ASSERT_EQ(short_array_count(tags), 1u);
        EXPECT_EQ(tags->slots[0], 8);
        ASSERT_NE(types["U"]->resolved, nullptr);
        EXPECT_EQ(types["U"]->resolved->form, FORM_SEQUENCE);
    });
    EXPECT_EQ(result.ids, std::vector<std::string>{"A0924E"}) << result.messages;
    EXPECT_NE(result.messages.find("Using MY-CLASS in instance-of type is incorrect."), std::string::npos)
        << result.messages;
}

struct form_case {
    const char* title;
    std::string body;
    std::vector<std::string> expected;
};

class FormMessages : public ::testing::TestWithParam<form_case> {};

TEST_P(FormMessages, AreGivenExactly) {
    checked_module result = check_module_text(module(GetParam().body), {"-ber"});
    EXPECT_EQ(result.ids, GetParam().expected) << result.messages;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormMessages,
    ::testing::Values(
        form_case{"TypeAssignmentNamingAnObjectSet",
                  "MY-CLASS ::= CLASS { &id INTEGER UNIQUE }\nSet MY-CLASS ::= { {&id 1} }\nT ::= Set",
                  {"A1211E"}},
        form_case{"ObjectSetAssignment", "MY-CLASS ::= CLASS { &id INTEGER UNIQUE }\nSet MY-CLASS ::= { {&id 1} }",
                  {}},
        form_case{"FieldTypeOfAnObjectSetField", "C ::= CLASS { &id INTEGER, &Set D }\nD ::= CLASS { &a INTEGER }\n"
                                                 "T ::= C.&Set",
                  {"A0480E"}},
        form_case{"FieldTypeOfAMissingField", "C ::= CLASS { &id INTEGER, &Type }\nT ::= C.&missing", {"A0363S"}},
        form_case{"FieldTypesOfValueAndTypeFields", "C ::= CLASS { &id INTEGER, &Type }\nT ::= C.&id\nU ::= C.&Type",
                  {}}),
    [](const ::testing::TestParamInfo<form_case>& info) { return std::string(info.param.title); });

TEST(TypeCheck, FieldTypeTakesTheFieldsType) {
    check_module_text(module("C ::= CLASS { &id INTEGER, &Type }\nT ::= C.&id\nU ::= C.&Type"), {},
                      [](std::map<std::string, type_node*>& types) {
                          ASSERT_NE(types["T"]->resolved, nullptr);
                          EXPECT_EQ(types["T"]->resolved->form, FORM_INTEGER);
                          ASSERT_NE(types["U"]->resolved, nullptr);
                          EXPECT_EQ(types["U"]->resolved->form, FORM_OPEN_TYPE);
                      });
}

TEST(TypeCheck, TagListsOfTaggedTypes) {
    std::string text = module("A ::= [5] INTEGER\n"
                              "B ::= [16383] IMPLICIT BOOLEAN\n"
                              "C ::= [APPLICATION 3] EXPLICIT OCTET STRING\n"
                              "D ::= [PRIVATE 1] SEQUENCE { x INTEGER }\n"
                              "E ::= [2] C\n"
                              "F ::= [3] CHOICE { x INTEGER }",
                              "IMPLICIT TAGS");
    checked_module result = check_module_text(text, {}, [](std::map<std::string, type_node*>& types) {
        auto codes = [&](const char* name) {
            std::vector<int> out;
            short_array* tags = types[name]->tags;
            for (uint32_t i = 0; tags != nullptr && i < short_array_count(tags); ++i)
                out.push_back(tags->slots[i]);
            return out;
        };
        EXPECT_EQ(codes("A"), (std::vector<int>{0x8005}));
        EXPECT_EQ(codes("B"), (std::vector<int>{0xBFFF}));
        EXPECT_EQ(codes("C"), (std::vector<int>{0x4003, 4}));
        EXPECT_EQ(codes("D"), (std::vector<int>{0xC001}));
        EXPECT_EQ(codes("E"), (std::vector<int>{0x8002, 4}));
        // A CHOICE cannot take an implicit tag: the default gives way silently.
        EXPECT_EQ(codes("F"), (std::vector<int>{0x8003}));
        EXPECT_EQ(types["F"]->payload[1].type->payload[0].tag->implicit, 0);
        EXPECT_EQ(tag_list_form_code(types["A"]->tags), TAG_PRIMITIVE);
        EXPECT_EQ(tag_list_form_code(types["C"]->tags), TAG_CONSTRUCTED);
        EXPECT_EQ(tag_list_octets_class(types["B"]->tags), 4u);
    });
    EXPECT_TRUE(result.ids.empty()) << result.messages;
}

TEST(TypeCheck, ImplicitWrittenOnAChoiceIsExplicit) {
    checked_module result = check_module_text(module("F ::= [5] IMPLICIT CHOICE { x INTEGER }"));
    EXPECT_EQ(result.ids, std::vector<std::string>{"A0085W"}) << result.messages;
}

TEST(TypeCheck, TagNumbersOutOfRange) {
    std::string text = module("big INTEGER ::= 16384\nno BOOLEAN ::= TRUE\nminus INTEGER ::= -1\n"
                              "A ::= [big] INTEGER\nB ::= [no] INTEGER\nC ::= [minus] INTEGER\nD ::= [16383] NULL");
    checked_module result = check_module_text(text);
    EXPECT_EQ(result.count("A0047E"), 3) << result.messages;
    EXPECT_NE(result.messages.find("The tag of 'A' must be a non-negative integer"), std::string::npos)
        << result.messages;
}

TEST(TypeCheck, DeepChainsOfTypesEndWithTheNestingMessage) {
    std::string body;
    const int count = 1500;
    for (int i = 0; i < count; ++i)
        body += "T" + std::to_string(i) + " ::= SEQUENCE { a T" + std::to_string(i + 1) + " }\n";
    body += "T" + std::to_string(count) + " ::= INTEGER\n";
    checked_module result = check_module_text(module(body));
    EXPECT_TRUE(result.has("C0299S")) << result.messages.substr(0, 2000);
}

TEST(TypeCheck, DeepChainsOfReferencesAndComponentsOfEndWithTheNestingMessage) {
    const int count = 3000;
    std::string references;
    std::string components;
    for (int i = 0; i < count; ++i) {
        references += "R" + std::to_string(i) + " ::= R" + std::to_string(i + 1) + "\n";
        components += "S" + std::to_string(i) + " ::= SEQUENCE { COMPONENTS OF S" + std::to_string(i + 1) + " }\n";
    }
    references += "R" + std::to_string(count) + " ::= INTEGER\n";
    components += "S" + std::to_string(count) + " ::= SEQUENCE { a INTEGER }\n";
    checked_module chained = check_module_text(module(references));
    EXPECT_TRUE(chained.has("C0299S")) << chained.messages.substr(0, 2000);
    checked_module expanded = check_module_text(module(components));
    EXPECT_TRUE(expanded.has("C0299S")) << expanded.messages.substr(0, 2000);
}

TEST(TypeCheck, ModerateChainsAreChecked) {
    std::string body;
    const int count = 200;
    for (int i = 0; i < count; ++i)
        body += "T" + std::to_string(i) + " ::= SEQUENCE { a T" + std::to_string(i + 1) + " }\n";
    body += "T" + std::to_string(count) + " ::= INTEGER\n";
    checked_module result = check_module_text(module(body), {}, [](std::map<std::string, type_node*>& types) {
        EXPECT_NE(types["T0"]->resolved, nullptr);
        EXPECT_EQ(types["T0"]->resolved->form, FORM_SEQUENCE);
    });
    EXPECT_TRUE(result.ids.empty()) << result.messages.substr(0, 2000);
}

// --- On hand-built nodes --------------------------------------------------------------------

using TypeCheckNodes = TypeCheckNodesTest;

struct universal_case {
    const char* title;
    int32_t number;
    bool implicit;
    type_node* (*inner)();
    int32_t expected_code; // 0: none
    const char* expected_messages;
};

class UniversalTags : public TypeCheckNodes, public ::testing::WithParamInterface<universal_case> {};

type_node* integer_type() {
    return make_builtin_type(FORM_INTEGER);
}
type_node* ia5_type() {
    return string_type_by_name("IA5String");
}
type_node* sequence_type() {
    type_node* s = make_builtin_type(FORM_SEQUENCE);
    return s;
}
type_node* choice_type() {
    return make_builtin_type(FORM_CHOICE);
}
type_node* open_type() {
    return make_builtin_type(FORM_OPEN_TYPE);
}

TEST_P(UniversalTags, AreHeldToTheTypesOwnTag) {
    const universal_case& c = GetParam();
    type_node* t = tagged(TAG_UNIVERSAL, c.number, c.implicit, c.inner());
    bool not_computed = false;
    int32_t code = check_tag_number(t, "T", &not_computed);
    EXPECT_EQ(code, c.expected_code);
    EXPECT_EQ(not_computed, c.expected_code == 0);
    std::string ids;
    for (const std::string& id : message_ids_in(messages()))
        ids += (ids.empty() ? "" : " ") + id;
    EXPECT_EQ(ids, c.expected_messages) << messages();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UniversalTags,
    ::testing::Values(universal_case{"OwnTag", 2, true, integer_type, 2, ""},
                      universal_case{"OtherTag", 3, true, integer_type, 3, "A0049E"},
                      universal_case{"StringOwnTag", 22, true, ia5_type, 22, ""},
                      universal_case{"StringOtherTag", 19, true, ia5_type, 19, "A0049E"},
                      universal_case{"ExternalDefinition", 8, true, sequence_type, 8, "A0307W"},
                      universal_case{"EmbeddedPdvDefinition", 11, true, sequence_type, 11, "A0307W"},
                      universal_case{"CharacterStringDefinition", 29, true, sequence_type, 29, "A0307W"},
                      universal_case{"ExplicitOverSequence", 29, false, sequence_type, 29, "A0049E"},
                      universal_case{"OtherNumberOverSequence", 12, true, sequence_type, 12, "A0049E"},
                      universal_case{"ChoiceHasNone", 5, false, choice_type, 5, "A0048E"},
                      universal_case{"OpenTypeHasNone", 5, false, open_type, 0, "A0048E"}),
    [](const ::testing::TestParamInfo<universal_case>& info) { return std::string(info.param.title); });

TEST_F(TypeCheckNodes, WrongUniversalTagNamesTheExpectedNumber) {
    bool not_computed = false;
    check_tag_number(tagged(TAG_UNIVERSAL, 19, true, string_type_by_name("IA5String")), "T", &not_computed);
    EXPECT_NE(messages().find("'T' is incorrectly tagged.  The tag number should be 22."), std::string::npos)
        << messages();
}

TEST_F(TypeCheckNodes, WrongUniversalTagIsAWarningWithAllowBadValues) {
    give_flag(flag::allowbadvalues, true);
    bool not_computed = false;
    int32_t code = check_tag_number(tagged(TAG_UNIVERSAL, 3, true, integer_type()), "T", &not_computed);
    EXPECT_EQ(code, 3);
    EXPECT_EQ(message_ids_in(messages()), std::vector<std::string>{"A0049W"}) << messages();
}

TEST_F(TypeCheckNodes, ContextAndApplicationCodes) {
    bool not_computed = true;
    EXPECT_EQ(check_tag_number(tagged(TAG_CONTEXT, 5, false, integer_type()), "T", &not_computed), 0x8005);
    EXPECT_FALSE(not_computed);
    EXPECT_EQ(check_tag_number(tagged(TAG_CONTEXT, 16383, false, integer_type()), "T", &not_computed), 0xBFFF);
    EXPECT_EQ(check_tag_number(tagged(TAG_APPLICATION, 3, false, integer_type()), "T", &not_computed), 0x4003);
    EXPECT_EQ(check_tag_number(tagged(TAG_CONTEXT, 16384, false, integer_type()), "T", &not_computed), 0);
    EXPECT_TRUE(not_computed);
    EXPECT_EQ(message_ids_in(messages()), std::vector<std::string>{"A0047E"});
}

TEST_F(TypeCheckNodes, UndefinedReferenceIsReportedAndMarked) {
    type_node* missing = ref("Missing");
    EXPECT_EQ(check_type(missing, "T", false), nullptr);
    EXPECT_NE(missing->flags & TYPE_FLAG_UNDEFINED_REFERENCE, 0u);
    EXPECT_EQ(message_ids_in(messages()), std::vector<std::string>{"A0050E"});
    EXPECT_NE(messages().find("'Missing' is used as a type, but is not defined."), std::string::npos);
}

// A selection "wanted < Base" whose base is a reference named `base` to a type of the
// form with one member "a".
type_node* selection_of(const char* wanted, const char* base, type_form form) {
    type_node* structure = TypeCheckNodesTest::structure_of(form);
    type_node* selection = new_type(FORM_SELECTION);
    selection->payload[0].name = intern_name(wanted);
    type_node* reference = new_type(FORM_REFERENCE);
    reference->payload[0].name = intern_name(base);
    reference->payload[1].type = structure;
    selection->payload[1].type = reference;
    return selection;
}

TEST_F(TypeCheckNodes, SelectionOfASequenceIsFatal) {
    EXPECT_THROW(check_type(selection_of("a", "S", FORM_SEQUENCE), "T", true), fatal_exit_jump);
    EXPECT_EQ(ids(), std::vector<std::string>{"A0124S"}) << messages();
    EXPECT_NE(messages().find("Parsing error: S is being used in an invalid context."), std::string::npos);
}

TEST_F(TypeCheckNodes, SelectionOfAMissingAlternativeIsFatal) {
    EXPECT_THROW(check_type(selection_of("b", "C", FORM_CHOICE), "T", true), fatal_exit_jump);
    EXPECT_EQ(ids(), std::vector<std::string>{"A0126S"}) << messages();
}

TEST_F(TypeCheckNodes, TruncateBeyondTheLimitIsDropped) {
    type_node* over = with_directive(make_builtin_type(FORM_OCTET_STRING), 1, DIR2_TRUNCATE, 16385);
    type_info* info = check_type(over, "T", true);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->directives[1] & DIR2_TRUNCATE, 0u);
    EXPECT_EQ(message_ids_in(messages()), std::vector<std::string>{"C0590W"});
    EXPECT_NE(messages().find("the type 'T' because the number '16385' exceeds"), std::string::npos) << messages();
}

TEST_F(TypeCheckNodes, TruncateAtTheLimitStays) {
    type_node* at = with_directive(make_builtin_type(FORM_OCTET_STRING), 1, DIR2_TRUNCATE, 16384);
    type_info* info = check_type(at, "T", true);
    ASSERT_NE(info, nullptr);
    EXPECT_NE(info->directives[1] & DIR2_TRUNCATE, 0u);
    EXPECT_TRUE(message_ids_in(messages()).empty()) << messages();
}

TEST_F(TypeCheckNodes, TruncateBeyondAClosedSizeBound) {
    type_check_testing::calls.size_upper_bound = 10;
    type_node* inner = make_builtin_type(FORM_OCTET_STRING);
    type_node* over = with_directive(inner, 1, DIR2_TRUNCATE, 11);
    type_info* info = check_type(over, "T", true);
    ASSERT_NE(info, nullptr);
    // Only a record with a size list is held to its bound.
    EXPECT_NE(info->directives[1] & DIR2_TRUNCATE, 0u);
    type_node* sized = with_directive(make_builtin_type(FORM_OCTET_STRING), 1, DIR2_TRUNCATE, 11);
    check_type(sized->payload[1].type, "", false);
    type_node* sized_inner = sized->payload[1].type;
    sized_inner->info->root_sizes = reinterpret_cast<range_cell*>(sized_inner); // any list: the stand-in answers 10
    info = check_type(sized, "U", true);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->directives[1] & DIR2_TRUNCATE, 0u);
    EXPECT_EQ(message_ids_in(messages()), std::vector<std::string>{"C0590W"}) << messages();
}

TEST_F(TypeCheckNodes, EncodableDirectiveMakesAnOpenTypeHoldingANamedReference) {
    checker.assignment_name = "Outer";
    type_node* constrained = with_directive(make_builtin_type(FORM_INTEGER), 0, DIR1_ENCODABLE);
    type_info* info = check_type(constrained, "c", false);
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(constrained->form, FORM_OPEN_TYPE);
    type_node* held = constrained->payload[0].type;
    ASSERT_NE(held, nullptr);
    ASSERT_EQ(held->form, FORM_REFERENCE);
    EXPECT_STREQ(held->payload[0].name->text, "Outer-integer-encodable");
    EXPECT_NE(held->flags2 & TYPE_FLAG2_ENCODABLE_WRAPPER, 0u);
    ASSERT_NE(held->info, nullptr);
    EXPECT_EQ(held->info->check_flags & TYPE_CHECK_ENCODABLE_HOLDER, TYPE_CHECK_ENCODABLE_HOLDER);
    EXPECT_EQ(held->resolved->form, FORM_INTEGER);
    // Checking again reuses the result.
    EXPECT_EQ(check_type(constrained, "c", false), info);
    EXPECT_TRUE(message_ids_in(messages()).empty()) << messages();
}

TEST_F(TypeCheckNodes, EncodableDirectiveOnAPlainReferenceKeepsIt) {
    type_node* target = make_builtin_type(FORM_BOOLEAN);
    type_node* reference = ref("Flag", target);
    reference->flags &= ~TYPE_FLAG_UNBOUND;
    type_node* constrained = with_directive(reference, 1, DIR2_DEFER_DECODING);
    ASSERT_NE(check_type(constrained, "c", false), nullptr);
    ASSERT_EQ(constrained->form, FORM_OPEN_TYPE);
    EXPECT_EQ(constrained->payload[0].type, reference);
}

TEST_F(TypeCheckNodes, TypeInformationTakesTheMaskOfItsForm) {
    default_representation_flags = 0xFFFFFFFF;
    type_node* boolean = make_builtin_type(FORM_BOOLEAN);
    type_info* info = type_info_for(boolean, 0x06B80049);
    EXPECT_EQ(info->directives[0], 0x06B80049u);
    EXPECT_EQ(boolean->resolved, boolean);
    type_node* oid = make_builtin_type(FORM_OBJECT_IDENTIFIER);
    oid->info = type_info_new(0, 5);
    type_info_for(oid, 0xFFFFFFFF);
    EXPECT_EQ(oid->info->objectid_arcs, 5);
    type_node* integer = make_builtin_type(FORM_INTEGER);
    integer->info = type_info_new(0, 5);
    type_info_for(integer, 0xFFFFFFFF);
    EXPECT_EQ(integer->info->objectid_arcs, 0);
}

} // namespace
