// The type checks on hand-built nodes, for what the parsers of this build do not let
// through (directive elements) and for the small services of the checks: USERFIELD and
// SuspendDecoding on members, undefined member types, ENCODABLE over a failing type, the
// type-value mismatch message, value sizes, field paths, counts of named components and
// the lengths of PATTERN texts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/directive_bits.h"
#include "compiler/ast/string_pieces.h"
#include "compiler/basic/range_list.h"
#include "compiler/check/checker_state.h"
#include "compiler/check/member_checks.h"
#include "compiler/check/tags_and_identifiers.h"
#include "compiler/check/tests/type_check_fixture.h"
#include "compiler/lex/input_stack.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/source_lines.h"
#include "compiler/parse/tests/parse_fixture.h"

namespace {

using CheckNodes = TypeCheckNodesTest;

TEST_F(CheckNodes, UserfieldMemberBecomesOptional) {
    component_record* named = member("extra", with_directive(make_builtin_type(FORM_INTEGER), 0, DIR1_USERFIELD));
    component_record* unnamed = member(nullptr, with_directive(make_builtin_type(FORM_BOOLEAN), 0, DIR1_USERFIELD));
    component_record* optional =
        member("kept", with_directive(make_builtin_type(FORM_NULL), 0, DIR1_USERFIELD), COMPONENT_OPTIONAL);
    type_node* s = structure(FORM_SEQUENCE, {member("a", make_builtin_type(FORM_INTEGER)), named, unnamed, optional});
    ASSERT_NE(check_type(s, "S", true), nullptr);
    EXPECT_NE(named->flags & COMPONENT_OPTIONAL, 0u);
    EXPECT_NE(unnamed->flags & COMPONENT_OPTIONAL, 0u);
    EXPECT_EQ(ids(), (std::vector<std::string>{"C0300W", "C0301W"})) << messages();
    EXPECT_NE(messages().find("It is not valid on element 'extra'."), std::string::npos) << messages();
}

TEST_F(CheckNodes, SuspendDecodingOnASetMember) {
    type_node* suspended = with_directive(make_builtin_type(FORM_INTEGER), 1, DIR2_SUSPEND_DECODING);
    type_node* set = structure(FORM_SET, {member("a", suspended)});
    ASSERT_NE(check_type(set, "S", true), nullptr);
    EXPECT_EQ(ids(), std::vector<std::string>{"C0509E"}) << messages();
    EXPECT_NE(messages().find("on the field 'a' of the SET type 'S'."), std::string::npos) << messages();
    // The same member of a SEQUENCE is fine.
    type_node* sequence = structure(FORM_SEQUENCE, {member("a", with_directive(make_builtin_type(FORM_INTEGER), 1,
                                                                               DIR2_SUSPEND_DECODING))});
    ASSERT_NE(check_type(sequence, "Q", true), nullptr);
    EXPECT_EQ(ids().size(), 1u) << messages();
}

TEST_F(CheckNodes, MemberOfAnUndefinedTypeIsSkippedWithAWarning) {
    type_node* undefined = ref("Nowhere");
    undefined->flags |= TYPE_FLAG_UNDEFINED_REFERENCE;
    type_node* assignment = ref("S");
    type_node* s = structure(FORM_SEQUENCE, {member("a", undefined), member("b", make_builtin_type(FORM_INTEGER))});
    assignment->payload[1].type = s;
    assignment->flags &= ~TYPE_FLAG_UNBOUND;
    type_checks.enclosing = assignment;
    ASSERT_NE(check_type(s, "S", false), nullptr);
    EXPECT_EQ(ids(), std::vector<std::string>{"A0256W"}) << messages();
    EXPECT_NE(messages().find("'Nowhere' is referenced, but is not defined."), std::string::npos) << messages();
    EXPECT_NE(assignment->flags & TYPE_FLAG_UNDEFINED_REFERENCE, 0u);
    // The member was not checked; the other one was.
    EXPECT_EQ(undefined->resolved, nullptr);
    EXPECT_NE(s->payload[0].component->next->type->resolved, nullptr);
}

TEST_F(CheckNodes, EncodableOverAFailingTypeIsIgnoredWithAWarning) {
    // A dummy reference without its actual type: its check fails after its (empty) tag
    // list was made.
    checker.assignment_name = "Outer";
    type_node* unsubstituted = new_type(FORM_DUMMY_REFERENCE);
    type_node* constrained = with_directive(unsubstituted, 0, DIR1_ENCODABLE);
    EXPECT_EQ(check_type(constrained, "field", false), nullptr);
    EXPECT_EQ(unsubstituted->visit, 1); // left being checked, for the per-module check
    EXPECT_EQ(constrained->visit, 0);
    EXPECT_EQ(ids(), (std::vector<std::string>{"C1247W"})) << messages();
    // Named by the reference made for it: the assignment and the type's category word.
    EXPECT_NE(messages().find("with the reference 'Outer-badType' is not supported"), std::string::npos)
        << messages();
}

TEST_F(CheckNodes, EncodableInsideAListElementIsNamedByTheElement) {
    type_node* element = with_directive(make_builtin_type(FORM_INTEGER), 0, DIR1_ENCODABLE);
    type_node* list = make_builtin_type(FORM_SEQUENCE_OF);
    list->payload[0].type = element;
    list->payload[1].component = member("item", nullptr);
    ASSERT_NE(check_type(list, "L", true), nullptr);
    ASSERT_EQ(element->form, FORM_OPEN_TYPE);
    EXPECT_STREQ(element->payload[0].type->payload[0].name->text, "item-encodable");
}

TEST_F(CheckNodes, ValueTypeSkipsAliases) {
    type_node* target = make_builtin_type(FORM_INTEGER);
    type_node* real = ref("Count", target);
    real->flags &= ~TYPE_FLAG_UNBOUND;
    type_node* alias = ref("Alias", real);
    alias->flags = (alias->flags & ~TYPE_FLAG_UNBOUND) | TYPE_FLAG_ALIAS;
    type_node* checked = check_value_type(alias);
    EXPECT_EQ(checked, real);
    EXPECT_NE(real->flags & TYPE_FLAG_VALUE_TYPE, 0u);
    EXPECT_NE(real->flags & TYPE_FLAG_REFERENCE, 0u);
    EXPECT_EQ(real->resolved, target);
    EXPECT_EQ(alias->resolved, nullptr);
}

TEST_F(CheckNodes, TypeValueMismatchNamesTheValueOrNot) {
    type_node* oid = make_builtin_type(FORM_OBJECT_IDENTIFIER);
    report_type_value_mismatch(oid, nullptr, nullptr, false);
    report_type_value_mismatch(oid, "v", nullptr, false);
    report_type_value_mismatch(oid, "w", nullptr, true);
    report_type_value_mismatch(make_builtin_type(FORM_INTEGER), "x", "Small", false);
    EXPECT_EQ(ids(), (std::vector<std::string>{"A0036E", "A0056E", "A0056E"})) << messages();
    EXPECT_NE(messages().find("the value is not suitable for type 'OBJECT IDENTIFIER'."), std::string::npos);
    EXPECT_NE(messages().find("the value of 'v' is not a suitable value for type 'OBJECT IDENTIFIER'."),
              std::string::npos);
    EXPECT_NE(messages().find("the value of 'x' is not a suitable value for type 'Small'."), std::string::npos);
}

TEST_F(CheckNodes, FieldPathGrowsByIndexAndName) {
    append_path_text(7, "a");
    EXPECT_STREQ(checker.field_path, "a");
    append_path_text(0, "b");
    EXPECT_STREQ(checker.field_path, "a.b");
    append_path_text(3, "c");
    EXPECT_STREQ(checker.field_path, "a.b.3.c");
}

TEST_F(CheckNodes, PatternTextLengthCountsRangesAndEscapes) {
    range_list* letters = range_new('a', 'z');
    range_list* pair = range_new('0', '1');
    range_list* dot = range_single('.');
    dot->next = pair;
    pair->next = letters;
    int32_t plain = 0;
    EXPECT_EQ(pattern_text_length(dot, &plain), 7);
    EXPECT_EQ(plain, 6);
    EXPECT_TRUE(is_regex_special('['));
    EXPECT_TRUE(is_regex_special('#'));
    EXPECT_FALSE(is_regex_special('a'));
}

TEST_F(CheckNodes, ValueSizeOfStringsAndLists) {
    type_node* bits = make_builtin_type(FORM_BIT_STRING);
    value_node* bstring = new_value(bits, nullptr);
    bstring->payload[0].number32 = BIT_STRING_BSTRING;
    bstring->payload[1].text = new_string_piece("10110", 5);
    EXPECT_EQ(value_size(bstring), 5);
    value_node* hstring = new_value(bits, nullptr);
    hstring->payload[0].number32 = BIT_STRING_HSTRING;
    hstring->payload[1].text = new_string_piece("A5F", 3);
    EXPECT_EQ(value_size(hstring), 12);
    type_node* octets = make_builtin_type(FORM_OCTET_STRING);
    value_node* hex = new_value(octets, nullptr);
    hex->payload[0].text = new_string_piece("ABC", 3);
    EXPECT_EQ(value_size(hex), 2);
    value_node* binary = new_value(octets, nullptr);
    binary->payload[0].text = new_string_piece("101010101", 9);
    binary->payload[1].number32 = 1;
    EXPECT_EQ(value_size(binary), 2);
    type_node* list = make_builtin_type(FORM_SEQUENCE_OF);
    value_node* elements = new_value(list, nullptr);
    elements->payload[0].elements = new_list_cell(nullptr, 0, new_list_cell(nullptr, 0, nullptr));
    EXPECT_EQ(value_size(elements), 2);
    EXPECT_EQ(value_size(new_value(make_builtin_type(FORM_BOOLEAN), nullptr)), -1);
}

TEST_F(CheckNodes, NamedComponentsCountedThroughUntaggedChoices) {
    type_node* inner = structure(FORM_CHOICE, {member("a", make_builtin_type(FORM_NULL)),
                                               member("b", make_builtin_type(FORM_NULL))});
    type_node* tagged = new_tagged_type(TAG_CONTEXT, 1, 0);
    tagged->payload[1].type = structure(FORM_CHOICE, {member("a", make_builtin_type(FORM_NULL))});
    component_record* list = member("a", make_builtin_type(FORM_INTEGER));
    list->next = member(nullptr, inner);
    list->next->next = member(nullptr, tagged);
    EXPECT_EQ(count_named_components(list, intern_name("a")), 2);
    EXPECT_EQ(count_named_components(list, intern_name("b")), 1);
    EXPECT_EQ(count_named_components(list, intern_name("c")), 0);
}

TEST_F(CheckNodes, ReferenceLikeTypes) {
    type_node* reference = ref("T", make_builtin_type(FORM_INTEGER));
    type_node* tagged = new_tagged_type(TAG_CONTEXT, 1, 0);
    tagged->payload[1].type = reference;
    EXPECT_TRUE(is_reference_like(tagged));
    type_node* open = make_builtin_type(FORM_OPEN_TYPE);
    EXPECT_FALSE(is_reference_like(open));
    open->payload[0].type = reference;
    EXPECT_TRUE(is_reference_like(open));
    EXPECT_FALSE(is_reference_like(make_builtin_type(FORM_BOOLEAN)));
}

TEST_F(CheckNodes, PointerDirectiveIsDroppedEverywhere) {
    type_node* pointer = with_directive(make_builtin_type(FORM_INTEGER), 0, DIR1_POINTER);
    ASSERT_NE(check_type(pointer, "P", true), nullptr);
    ASSERT_NE(pointer->info->directives[0] & DIR1_POINTER, 0u);
    drop_pointer_directive(pointer);
    EXPECT_EQ(pointer->info->directives[0] & DIR1_POINTER, 0u);
    EXPECT_EQ(pointer->info->explicit_directives[0] & DIR1_POINTER, 0u);
    EXPECT_EQ(pointer->payload[0].constraint->directive.given[0] & DIR1_POINTER, 0u);
}

TEST_F(CheckNodes, ComponentsNamedByWithComponentsAreMarked) {
    type_node* inner = structure(FORM_SEQUENCE, {member("x", make_builtin_type(FORM_INTEGER)),
                                                 member("y", make_builtin_type(FORM_BOOLEAN))});
    type_node* outer = structure(FORM_SEQUENCE, {member("a", inner), member("b", make_builtin_type(FORM_NULL))});
    ASSERT_NE(check_type(outer, "O", true), nullptr);
    named_constraint* x = new_named_constraint();
    x->name = intern_name("x");
    constraint_node* nested = new_constraint(CONSTRAINT_WITH_COMPONENTS);
    nested->operand[0].named = x;
    named_constraint* a = new_named_constraint();
    a->name = intern_name("a");
    a->constraint = nested;
    mark_components_with_constraints(outer->payload[0].component, a);
    component_record* ca = outer->payload[0].component;
    EXPECT_NE(ca->type->info->check_flags & TYPE_CHECK_INNER_CONSTRAINT, 0u);
    EXPECT_EQ(ca->next->type->info->check_flags & TYPE_CHECK_INNER_CONSTRAINT, 0u);
    component_record* cx = inner->payload[0].component;
    EXPECT_NE(cx->type->info->check_flags & TYPE_CHECK_INNER_CONSTRAINT, 0u);
    EXPECT_EQ(cx->next->type->info->check_flags & TYPE_CHECK_INNER_CONSTRAINT, 0u);
}

TEST_F(CheckNodes, UnnamedAnyDefinedByWithoutItsIdentifier) {
    type_node* any = make_builtin_type(FORM_ANY_DEFINED_BY);
    any->payload[0].name = intern_name("kind");
    type_node* s = structure(FORM_SEQUENCE, {member("a", make_builtin_type(FORM_INTEGER)), member(nullptr, any)});
    ASSERT_NE(check_type(s, "S", true), nullptr);
    EXPECT_EQ(ids(), std::vector<std::string>{"A0009E"}) << messages();
    EXPECT_NE(messages().find("The ANY DEFINED BY identifier 'kind' is not defined."), std::string::npos);
}

// A type assignment node named by the text over the type.
type_node* assignment_of(const char* name, type_node* type) {
    type_node* a = new_type(FORM_REFERENCE);
    a->payload[0].name = intern_name(name);
    a->payload[1].type = type;
    a->flags &= ~TYPE_FLAG_UNBOUND;
    return a;
}

TEST_F(CheckNodes, EncodableOnATypeAssignmentIsRefused) {
    type_node* t = assignment_of("T", with_directive(make_builtin_type(FORM_INTEGER), 0, DIR1_ENCODABLE));
    checker.assignment_name = "T";
    ASSERT_NE(check_type(t, "T", true), nullptr);
    EXPECT_EQ(ids(), std::vector<std::string>{"C0506E"}) << messages();
    // Used as a component, the same type is no error.
    type_node* s = structure(FORM_SEQUENCE, {member("c", assignment_of("T", t->payload[1].type))});
    ASSERT_NE(check_type(s, "S", false), nullptr);
    EXPECT_EQ(ids().size(), 1u) << messages();
}

TEST_F(CheckNodes, SuspendDecodingOnATypeAssignmentIsRefused) {
    type_node* t = assignment_of("T", with_directive(make_builtin_type(FORM_INTEGER), 1, DIR2_SUSPEND_DECODING));
    ASSERT_NE(check_type(t, "T", true), nullptr);
    EXPECT_EQ(ids(), std::vector<std::string>{"C0508E"}) << messages();
}

TEST_F(CheckNodes, ValueSetGovernedByAnObjectSet) {
    type_node* class_type = structure(FORM_CLASS, {member("&id", make_builtin_type(FORM_INTEGER))});
    type_node* objects = make_builtin_type(FORM_VALUE_SET);
    objects->payload[1].type = assignment_of("C", class_type);
    type_node* values = make_builtin_type(FORM_VALUE_SET);
    values->payload[1].type = assignment_of("Objects", objects);
    check_type(values, "V", true);
    EXPECT_EQ(ids(), std::vector<std::string>{"A0402E"}) << messages();
    EXPECT_EQ(objects->resolved, objects);
}

TEST_F(CheckNodes, HelperMacroOnATypeThatCannotCarryIt) {
    type_node* flag = make_builtin_type(FORM_BOOLEAN);
    type_info_for(flag, 0xFFFFFFFF);
    flag->info->directives[1] |= DIR2_HELPER_MACRO;
    type_node* t = assignment_of("Flag", flag);
    check_type(t, "Flag", true);
    check_helper_macro_type(t);
    EXPECT_EQ(ids(), std::vector<std::string>{"C0042E"}) << messages();
    EXPECT_NE(messages().find("'Flag' is the wrong type for the HelperMacro directive."), std::string::npos);
    // With POINTER it may.
    type_node* pointed = make_builtin_type(FORM_BOOLEAN);
    type_info_for(pointed, 0xFFFFFFFF);
    pointed->info->directives[1] |= DIR2_HELPER_MACRO;
    pointed->info->directives[0] |= DIR1_POINTER;
    check_helper_macro_type(pointed);
    EXPECT_EQ(ids().size(), 1u) << messages();
}

TEST_F(CheckNodes, HelperModeReportsNameTheTypeOrTheField) {
    checker.assignment_name = "Outer";
    report_helper_directive_ignored("POINTER", true, "Thing");
    report_helper_directive_ignored("POINTER", true, "the type of x");
    report_helper_directive_ignored("SHORT", false, "count");
    EXPECT_EQ(ids(), (std::vector<std::string>{"C1153W", "C1153W", "C1147W"})) << messages();
    EXPECT_NE(messages().find("not supported for the type 'Thing' in the helper mode"), std::string::npos);
    EXPECT_NE(messages().find("not supported for 'the type of x' in the helper mode"), std::string::npos);
    EXPECT_NE(messages().find("for the field 'count' within the type 'Outer'"), std::string::npos);
}

TEST_F(CheckNodes, DirectiveTextsThatTheTypeDoesNotGiveAreDropped) {
    type_node* target = make_builtin_type(FORM_INTEGER);
    type_node* reference = ref("Count", target);
    type_node* own = with_directive(reference, 0, DIR1_POINTER);
    own->payload[0].constraint->directive.valname = "count_value";
    type_info* info = type_info_new(0, 0);
    info->valname = const_cast<char*>("count_value");
    info->fieldname = const_cast<char*>("inherited_field");
    info->typename_text = const_cast<char*>("inherited_type");
    EXPECT_EQ(drop_unset_directive_parameters(own, info), info);
    EXPECT_STREQ(info->valname, "count_value");
    EXPECT_EQ(info->fieldname, nullptr);
    EXPECT_EQ(info->typename_text, nullptr);
    // A chain that ends at a built-in type keeps everything.
    type_info* kept = type_info_new(0, 0);
    kept->fieldname = const_cast<char*>("f");
    drop_unset_directive_parameters(with_directive(target, 0, DIR1_POINTER), kept);
    EXPECT_STREQ(kept->fieldname, "f");
}

} // namespace
