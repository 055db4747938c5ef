// Constraints read where the type parser meets them, in type and value set assignments
// of a small module: the parse-tree dump of each assignment compared with the tree that
// the ASN.1 denotes (written by hand); the types inside constraints (contained subtypes,
// exception types, CONSTRAINED BY parameters, contained types of contents constraints).
#include <string>
#include <vector>

#include "compiler/parse/constraint_parser.h"
#include "compiler/ast/constraint_node.h"
#include "compiler/parse/tests/type_parser_fixture.h"

namespace {

struct dump_case {
    const char* text;
    const char* name; // the assignment whose tree is compared
    const char* tree;
};

class ConstraintAssignmentsTest : public TypeParserTest {
protected:
    void SetUp() override {
        TypeParserTest::SetUp();
        constraint_parser_reset();
    }
    void TearDown() override {
        constraint_parser_reset();
        TypeParserTest::TearDown();
    }

    // The constraint element of the constrained type that the assignment defines.
    static constraint_node* constraint_of(const char* name) {
        type_node* type = defined_type(name);
        if (type == nullptr || type->form != FORM_CONSTRAINED) return nullptr;
        return type->payload[0].constraint;
    }
};

const dump_case dump_cases[] = {
    // A union of a range and a value, extensible, with 30 an addition.
    {"T ::= INTEGER (1..10 | 20, ..., 30)", "T",
     "T ::= INTEGER\n"
     "  constraint\n"
     "    extensible\n"
     "      root\n"
     "        union\n"
     "          range 1..10\n"
     "          value 20\n"
     "      additions\n"
     "        value 30\n"},
    // A type as a constraint: written with and without INCLUDES.
    {"S ::= INTEGER (1..5)\n"
     "T ::= INTEGER (S | INCLUDES S | 9)",
     "T",
     "T ::= INTEGER\n"
     "  constraint\n"
     "    union\n"
     "      includes S\n"
     "      includes S\n"
     "      value 9\n"},
    // Two constraints one after the other wrap the type twice.
    {"T ::= INTEGER (0..MAX) (1<..<10 EXCEPT 5)", "T",
     "T ::= INTEGER\n"
     "  constraint\n"
     "    range 0..MAX\n"
     "  constraint\n"
     "    range 1<..<10\n"
     "    EXCEPT\n"
     "      value 5\n"},
    // An exception identification written as Type : Value.
    {"T ::= INTEGER (1..5, ... ! BOOLEAN : TRUE)", "T",
     "T ::= INTEGER\n"
     "  constraint\n"
     "    extensible\n"
     "      root\n"
     "        range 1..5\n"
     "    exception\n"
     "      type BOOLEAN\n"
     "      value TRUE\n"},
    // SIZE inside and outside a SEQUENCE OF.
    {"T ::= SEQUENCE (SIZE (1..4)) OF INTEGER (0..7)", "T",
     "T ::= SEQUENCE OF\n"
     "  element: INTEGER\n"
     "    constraint\n"
     "      range 0..7\n"
     "  constraint\n"
     "    SIZE\n"
     "      range 1..4\n"},
    // WITH COMPONENTS whose value constraints read the components' types.
    {"S ::= SEQUENCE { a INTEGER, b BOOLEAN OPTIONAL, c SEQUENCE OF INTEGER }\n"
     "T ::= S (WITH COMPONENTS { a (1..3), b (TRUE) PRESENT, c (WITH COMPONENT (0..1)) })",
     "T",
     "T ::= S\n"
     "  constraint\n"
     "    WITH COMPONENTS full\n"
     "      a\n"
     "        range 1..3\n"
     "      b PRESENT\n"
     "        value TRUE\n"
     "      c\n"
     "        WITH COMPONENT\n"
     "          range 0..1\n"},
    // A contents constraint: the contained type inside its directive wrapper.
    {"T ::= OCTET STRING (CONTAINING INTEGER (0..9))", "T",
     "T ::= OCTET STRING\n"
     "  constraint\n"
     "    CONTAINING INTEGER\n"},
};

TEST_F(ConstraintAssignmentsTest, ConstraintsAfterTypesBuildTheirTrees) {
    for (const dump_case& c : dump_cases) {
        SCOPED_TRACE(c.text);
        TearDown();
        SetUp();
        parse_module_text(c.text);
        EXPECT_EQ(dump_of(c.name), c.tree);
        EXPECT_TRUE(message_ids().empty()) << messages();
    }
}

TEST_F(ConstraintAssignmentsTest, AValueSetAssignmentReadsItsMembers) {
    parse_module_text("V INTEGER ::= { 1 | 2..4 | 5, ..., 9 }");
    EXPECT_TRUE(message_ids().empty()) << messages();
    type_node* set = defined_type("V");
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->form, FORM_VALUE_SET);
    EXPECT_EQ(constraint_tree_text(set->payload[0].constraint), "extensible\n"
                                                                "  root\n"
                                                                "    union\n"
                                                                "      value 1\n"
                                                                "      range 2..4\n"
                                                                "      value 5\n"
                                                                "  additions\n"
                                                                "    value 9\n");
}

TEST_F(ConstraintAssignmentsTest, UserDefinedConstraintParameters) {
    parse_module_text("T ::= OCTET STRING (CONSTRAINED BY { INTEGER : 5, BOOLEAN, S })\n"
                      "S ::= INTEGER");
    EXPECT_TRUE(message_ids().empty()) << messages();
    constraint_node* element = constraint_of("T");
    ASSERT_NE(element, nullptr);
    ASSERT_EQ(element->kind, CONSTRAINT_USER_DEFINED);
    const user_constraint_parameter* p = element->operand[2].parameters;
    // INTEGER : 5 - a governor and its value.
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->governor, predefined_integer);
    EXPECT_EQ(p->flag, 0);
    ASSERT_NE(p->item, nullptr);
    EXPECT_EQ(num_to_int64(static_cast<value_node*>(p->item)->payload[0].number, 0, 0), 5);
    // BOOLEAN and S - single types.
    p = p->next;
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->governor, nullptr);
    EXPECT_EQ(p->flag, 1);
    EXPECT_EQ(p->item, predefined_boolean);
    p = p->next;
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->flag, 1);
    ASSERT_NE(p->item, nullptr);
    EXPECT_EQ(static_cast<type_node*>(p->item)->payload[0].name, intern_name("S"));
    EXPECT_EQ(p->next, nullptr);
}

TEST_F(ConstraintAssignmentsTest, ContentsConstraintsKeepTheirParts) {
    parse_module_text("T ::= BIT STRING (CONTAINING INTEGER ENCODED BY ber)\n"
                      "U ::= OCTET STRING (ENCODED BY per)");
    constraint_node* element = constraint_of("T");
    ASSERT_NE(element, nullptr);
    ASSERT_EQ(element->kind, CONSTRAINT_CONTENTS);
    // The contained type sits in a constraint wrapper whose element carries directives.
    const type_node* wrapper = element->operand[0].type;
    ASSERT_NE(wrapper, nullptr);
    ASSERT_EQ(wrapper->form, FORM_CONSTRAINED);
    EXPECT_EQ(wrapper->payload[1].type, predefined_integer);
    ASSERT_NE(wrapper->payload[0].constraint, nullptr);
    EXPECT_EQ(wrapper->payload[0].constraint->kind, CONSTRAINT_DIRECTIVES);
    ASSERT_NE(element->operand[1].value, nullptr);
    EXPECT_EQ(element->operand[1].value->name, intern_name("ber"));
    // The reference named "encoded" points at the constrained type.
    const type_node* encoded = element->operand[2].type;
    ASSERT_NE(encoded, nullptr);
    EXPECT_EQ(encoded->form, FORM_REFERENCE);
    EXPECT_EQ(encoded->payload[0].name, intern_name("encoded"));
    EXPECT_EQ(encoded->payload[1].type, predefined_bit_string);
    EXPECT_EQ(contents_constraint_mark, 1);

    element = constraint_of("U");
    ASSERT_NE(element, nullptr);
    ASSERT_EQ(element->kind, CONSTRAINT_CONTENTS);
    EXPECT_EQ(element->operand[0].type, nullptr);
    ASSERT_NE(element->operand[1].value, nullptr);
    EXPECT_EQ(element->operand[1].value->name, intern_name("per"));
}

TEST_F(ConstraintAssignmentsTest, ValuesBeforeOfAreReadOnceTheElementTypeIsKnown) {
    parse_module_text("T ::= SEQUENCE ({1, 2} | {}) OF INTEGER");
    EXPECT_TRUE(message_ids().empty()) << messages();
    type_node* list = defined_type("T");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->form, FORM_CONSTRAINED);
    constraint_node* union_element = list->payload[0].constraint;
    ASSERT_NE(union_element, nullptr);
    ASSERT_EQ(union_element->kind, CONSTRAINT_UNION);
    const constraint_node* first = union_element->operand[0].element;
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->kind, CONSTRAINT_SINGLE_VALUE);
    const value_node* value = first->operand[0].value;
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->flags & VALUE_FLAG_DEFERRED, 0u) << "read again for SEQUENCE OF INTEGER";
    // {1, 2}: two elements, 1 and 2.
    const list_cell* element = value->payload[0].elements;
    std::vector<int64_t> numbers;
    for (; element != nullptr; element = element->next)
        numbers.push_back(num_to_int64(static_cast<value_node*>(element->item)->payload[0].number, 0, 0));
    EXPECT_EQ(numbers, (std::vector<int64_t>{1, 2}));
    const constraint_node* second = first->next;
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second->operand[0].value, nullptr);
    EXPECT_EQ(second->operand[0].value->flags & VALUE_FLAG_DEFERRED, 0u);
    EXPECT_EQ(second->operand[0].value->payload[0].elements, nullptr);
}

TEST_F(ConstraintAssignmentsTest, AContainedSubtypeOfATypeNotYetDefinedIsMarked) {
    parse_module_text("T ::= Later (S)\n"
                      "U ::= INTEGER (INCLUDES S)\n"
                      "S ::= INTEGER (1..3)\n"
                      "Later ::= INTEGER");
    constraint_node* t = constraint_of("T");
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->kind, CONSTRAINT_CONTAINED_SUBTYPE);
    EXPECT_TRUE(t->flags & CONSTRAINT_FLAG_PARENT_UNRESOLVED);
    constraint_node* u = constraint_of("U");
    ASSERT_NE(u, nullptr);
    ASSERT_EQ(u->kind, CONSTRAINT_CONTAINED_SUBTYPE);
    EXPECT_FALSE(u->flags & CONSTRAINT_FLAG_PARENT_UNRESOLVED);
}

} // namespace
