// Type compatibility of values: which types a value of another type may stand for (the
// structural comparison over small modules after the type checks), the messages of the
// assignment check, and the values that are converted on the way (INTEGER to REAL, BIT
// STRING to OCTET STRING), the TIME codes and the contained types of contents constraints.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/real_value.h"
#include "compiler/ast/string_pieces.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/tests/type_check_fixture.h"
#include "compiler/check/tests/value_check_fixture.h"
#include "compiler/check/type_compatibility.h"

namespace {

struct compatibility_case {
    const char* body; // defines A and B
    std::vector<std::string> options;
    bool structural;
    bool compatible;
};

class TypesCompatible : public ::testing::TestWithParam<compatibility_case> {};

TEST_P(TypesCompatible, AsTheRulesSay) {
    const compatibility_case& c = GetParam();
    int answer = -1;
    type_check_testing::checked_module result = type_check_testing::check_module_text(
        type_check_testing::module(c.body), c.options, [&](std::map<std::string, type_node*>& types) {
            answer = types_compatible(types["A"], types["B"], c.structural) ? 1 : 0;
        });
    EXPECT_EQ(answer, c.compatible ? 1 : 0) << c.body << "\n" << result.messages;
}

const compatibility_case compatibility_cases[] = {
    {"A ::= SEQUENCE {a INTEGER}\nB ::= SEQUENCE {a INTEGER}", {}, false, true},
    {"A ::= SEQUENCE {a INTEGER}\nB ::= SEQUENCE {b INTEGER}", {}, false, false},
    {"A ::= SEQUENCE {a INTEGER}\nB ::= SEQUENCE {a INTEGER OPTIONAL}", {}, false, false},
    {"A ::= SEQUENCE {a INTEGER}\nB ::= SEQUENCE {a BOOLEAN}", {}, false, false},
    {"A ::= SEQUENCE {a INTEGER, ...}\nB ::= SEQUENCE {a INTEGER}", {}, false, false},
    {"A ::= SEQUENCE {a INTEGER, ...}\nB ::= SEQUENCE {a INTEGER}", {"-allowbadvalues"}, false, true},
    {"A ::= SEQUENCE {a INTEGER, ..., b BOOLEAN}\nB ::= SEQUENCE {a INTEGER, ..., b BOOLEAN}", {}, false, true},
    {"A ::= SEQUENCE {a INTEGER, ..., b BOOLEAN}\nB ::= SEQUENCE {a INTEGER, ..., c BOOLEAN}", {}, false, false},
    {"A ::= SET {a INTEGER, b BOOLEAN}\nB ::= SET {b BOOLEAN, a INTEGER}", {}, false, true},
    {"A ::= SEQUENCE {a INTEGER, b BOOLEAN}\nB ::= SEQUENCE {b BOOLEAN, a INTEGER}", {}, false, false},
    {"A ::= SEQUENCE {a [0] INTEGER}\nB ::= SEQUENCE {a [1] INTEGER}", {}, false, false},
    {"A ::= SEQUENCE {a [0] INTEGER}\nB ::= SEQUENCE {a [1] INTEGER}", {"-allowbadvalues"}, false, true},
    {"A ::= SEQUENCE {a INTEGER DEFAULT 1}\nB ::= SEQUENCE {a INTEGER DEFAULT 2}", {}, false, false},
    {"A ::= SEQUENCE {a INTEGER DEFAULT 1}\nB ::= SEQUENCE {a INTEGER DEFAULT 1}", {}, false, true},
    {"A ::= CHOICE {a INTEGER, b BOOLEAN}\nB ::= CHOICE {b BOOLEAN, a INTEGER}", {}, false, true},
    {"A ::= CHOICE {a INTEGER}\nB ::= CHOICE {a INTEGER, b BOOLEAN}", {}, false, false},
    {"A ::= SEQUENCE OF INTEGER\nB ::= SET OF INTEGER", {}, false, false},
    {"A ::= SEQUENCE OF INTEGER\nB ::= SEQUENCE SIZE (1..5) OF INTEGER (1..9)", {}, false, true},
    {"A ::= ENUMERATED {a, b}\nB ::= ENUMERATED {b(1), a(0)}", {}, false, true},
    {"A ::= ENUMERATED {a, b}\nB ::= ENUMERATED {a, c}", {}, false, false},
    {"A ::= ENUMERATED {a, b}\nB ::= ENUMERATED {a, b, c}", {}, false, false},
    {"A ::= INTEGER\nB ::= ENUMERATED {a}", {}, false, true},
    {"A ::= ENUMERATED {a}\nB ::= INTEGER", {}, false, false},
    {"A ::= IA5String\nB ::= VisibleString", {}, false, true},
    {"A ::= UTF8String\nB ::= BMPString", {}, false, true},
    {"A ::= TeletexString\nB ::= VisibleString", {}, false, false},
    {"A ::= INTEGER (1..5)\nB ::= INTEGER", {}, false, true},
    {"A ::= INTEGER\nB ::= INTEGER (1..5)", {}, false, true},
    {"A ::= BOOLEAN\nB ::= NULL", {}, false, false},
    {"A ::= [5] OBJECT IDENTIFIER\nB ::= OBJECT IDENTIFIER", {}, false, true},
    {"A ::= SEQUENCE {a INTEGER, next A OPTIONAL}\nB ::= SEQUENCE {a INTEGER, next B OPTIONAL}", {}, false, true},
    {"A ::= SEQUENCE {a INTEGER, next A OPTIONAL}\nB ::= SEQUENCE {a INTEGER, next C OPTIONAL}\n"
     "C ::= SEQUENCE {a INTEGER, next B OPTIONAL}",
     {},
     false,
     true},
    {"A ::= SEQUENCE {a INTEGER, next A OPTIONAL}\nB ::= SEQUENCE {a INTEGER, next C OPTIONAL}\n"
     "C ::= SEQUENCE {a BOOLEAN, next B OPTIONAL}",
     {},
     false,
     false},
    {"A ::= TIME\nB ::= DATE", {}, false, true},
    {"A ::= REAL\nB ::= INTEGER", {}, false, false},
};

INSTANTIATE_TEST_SUITE_P(Types, TypesCompatible, ::testing::ValuesIn(compatibility_cases));

class ValueAssignmentTypes : public ValueCheckNodesTest {
protected:
    static value_node* integer(int64_t n) { return ValueCheckNodesTest::integer(predefined_integer, n); }
    // A constrained type over the type whose constraint is a contents constraint naming
    // the contained type (and the ENCODED BY value, when given).
    static type_node* containing(type_node* type, type_node* contained, value_node* encoded = nullptr) {
        constraint_node* element = new_constraint(CONSTRAINT_CONTENTS);
        element->operand[0].type = contained;
        element->operand[1].value = encoded;
        type_node* constrained = new_type(FORM_CONSTRAINED);
        constrained->payload[0].constraint = element;
        constrained->payload[1].type = type;
        constrained->info = type_info_new(0, 0);
        type_node* reference = make_bound_reference("Holder", constrained);
        reference->info = type_info_new(0, 0);
        return reference;
    }
    static type_node* time_type(uint16_t code) {
        for (int row = 0; row < STRING_TYPE_ROWS; ++row)
            if (string_type_rows[row].code == code) return string_type_row_reference(row);
        return nullptr;
    }
};

TEST_F(ValueAssignmentTypes, IntegerValuesBecomeReal) {
    value_node* five = integer(5);
    value_node* slot = five;
    EXPECT_TRUE(check_value_assignment_types(predefined_real, predefined_integer, nullptr, "REAL", &slot));
    ASSERT_NE(five->payload[0].real, nullptr);
    EXPECT_EQ(five->payload[0].real->form, REAL_BASE_10);
    EXPECT_EQ(num_low32(five->payload[0].real->mantissa->payload[0].number), 5);
    EXPECT_EQ(five->type, predefined_real);

    value_node* zero = integer(0);
    slot = zero;
    EXPECT_TRUE(check_value_assignment_types(predefined_real, predefined_integer, nullptr, "REAL", &slot));
    EXPECT_EQ(zero->payload[0].real->form, REAL_ZERO);

    // A named value is not converted: an INTEGER value reference is no REAL value.
    value_node* named = new_value(predefined_integer, intern_name("i"));
    named->payload[0].value = integer(3);
    slot = named;
    EXPECT_FALSE(check_value_assignment_types(predefined_real, predefined_integer, "i", "REAL", &slot));
    EXPECT_EQ(ids_text(), "A1006E");
}

TEST_F(ValueAssignmentTypes, BitStringValuesBecomeOctetStrings) {
    value_node* bits = new_value(predefined_bit_string, nullptr);
    bits->payload[0].number32 = BIT_STRING_BSTRING;
    bits->payload[1].text = new_string_piece("1010", 4);
    value_node* slot = bits;
    EXPECT_TRUE(check_value_assignment_types(predefined_octet_string, predefined_bit_string, nullptr, "OCTET STRING",
                                             &slot));
    EXPECT_STREQ(piece_bytes(bits->payload[0].text), "1010");
    EXPECT_EQ(bits->payload[1].number32, 1) << "the bstring notation is kept";
    EXPECT_EQ(bits->type, predefined_octet_string);

    value_node* named_bits = new_value(predefined_bit_string, nullptr);
    named_bits->payload[0].number32 = BIT_STRING_NAMED_BITS;
    slot = named_bits;
    EXPECT_FALSE(check_value_assignment_types(predefined_octet_string, predefined_bit_string, nullptr,
                                              "OCTET STRING", &slot));
    EXPECT_EQ(ids_text(), "A0036E");
}

TEST_F(ValueAssignmentTypes, TimeCodes) {
    type_node* date = time_type(31);
    type_node* time = time_type(14);
    type_node* time_of_day = time_type(32);
    ASSERT_NE(date, nullptr);
    value_node* value = new_value(date, nullptr);
    value->payload[0].string = make_cstring_value("2024-06-15");
    value_node* slot = value;
    EXPECT_TRUE(check_value_assignment_types(time, date, nullptr, "TIME", &slot));
    EXPECT_FALSE(check_value_assignment_types(time_of_day, date, nullptr, "TIME-OF-DAY", &slot));
    EXPECT_TRUE(check_value_assignment_types(date, date, nullptr, "DATE", &slot));
    EXPECT_EQ(ids_text(), "A0036E");
    EXPECT_NE(messages().find("not suitable for type 'TIME-OF-DAY'"), std::string::npos) << messages();
}

TEST_F(ValueAssignmentTypes, TargetsThatTakeEveryValue) {
    value_node* slot = integer(1);
    EXPECT_TRUE(check_value_assignment_types(predefined_any, predefined_integer, "x", "ANY", &slot));
    ASSERT_NE(predefined_open_type, nullptr);
    EXPECT_TRUE(check_value_assignment_types(predefined_open_type, predefined_boolean, "x", "", &slot));
    EXPECT_EQ(ids_text(), "");
}

// A value reference of a plain OCTET STRING type assigned to an OCTET STRING with
// CONTAINING and without ENCODED BY: a mismatch, unless the value assignment was written
// in XML value notation; a value written for that very type passes.
TEST_F(ValueAssignmentTypes, ContainedTypes) {
    type_node* holder = containing(predefined_octet_string, predefined_integer);
    value_node* plain = new_value(predefined_octet_string, nullptr);
    plain->payload[0].text = new_string_piece("01", 2);
    value_node* reference = new_value(predefined_octet_string, intern_name("p"));
    reference->payload[0].value = plain;
    value_node* slot = reference;
    EXPECT_FALSE(check_value_assignment_types(holder, predefined_octet_string, "p", "", &slot));
    EXPECT_NE(messages().find("A0056E: Type-value mismatch: the value of 'p' is not a suitable value for type "
                              "'Holder CONTAINING INTEGER'."),
              std::string::npos)
        << messages();

    value_compatibility.xml_notation = true;
    EXPECT_TRUE(check_value_assignment_types(holder, predefined_octet_string, "p", "", &slot));
    value_compatibility.xml_notation = false;

    value_node* own = new_value(holder, nullptr);
    slot = own;
    EXPECT_TRUE(check_value_assignment_types(holder, holder, nullptr, "Holder", &slot));

    // A CONTAINING value where no contents constraint is: a mismatch.
    value_node* contained = new_value(predefined_octet_string, nullptr);
    contained->payload[2].value = integer(3);
    contained->payload[3].type = predefined_integer;
    type_node* other = make_bound_reference("Other", predefined_octet_string);
    slot = contained;
    EXPECT_FALSE(check_value_assignment_types(other, holder, nullptr, "Other", &slot));
    EXPECT_EQ(ids_text(), "A0056E A0036E");
    EXPECT_STREQ(contents_type_text(holder), "Holder CONTAINING INTEGER");
    EXPECT_EQ(contents_type_text(predefined_octet_string), nullptr);
}

TEST_F(ValueAssignmentTypes, RelaxedMismatchesWarnOnce) {
    type_node* plain = structure(FORM_SEQUENCE, {member("a", predefined_integer)});
    type_node* extensible = structure(FORM_SEQUENCE, {member("a", predefined_integer)});
    extensible->payload[2].number = EXTENSIBILITY_MARKER;
    EXPECT_FALSE(check_assignment_compatible(extensible, plain, false, "v"));
    give_flag(flag::allowbadvalues, true);
    EXPECT_TRUE(check_assignment_compatible(extensible, plain, false, "v"));
    EXPECT_TRUE(value_compatibility.warned);
    value_compatibility.warnings_allowed = false;
    EXPECT_TRUE(check_assignment_compatible(extensible, plain, false, "w"));
    EXPECT_EQ(ids_text(), "A1006E A1007W");
}

TEST_F(ValueAssignmentTypes, ConstrainedTypesAreRecordedAsGovernors) {
    type_node* constrained = new_type(FORM_CONSTRAINED);
    constrained->payload[0].constraint = new_constraint(CONSTRAINT_SINGLE_VALUE);
    constrained->payload[1].type = predefined_integer;
    value_compatibility.governor = nullptr;
    EXPECT_TRUE(types_compatible(predefined_integer, constrained, false));
    EXPECT_EQ(value_compatibility.governor, constrained);
    value_compatibility.governor = nullptr;
    EXPECT_TRUE(types_compatible(predefined_integer, constrained, true));
    EXPECT_EQ(value_compatibility.governor, nullptr) << "a structural comparison records none";
    type_node* set = new_type(FORM_VALUE_SET);
    set->payload[1].type = predefined_integer;
    EXPECT_FALSE(types_compatible(predefined_integer, set, true)) << "no value set in a structural comparison";
    EXPECT_TRUE(types_compatible(predefined_integer, set, false));
}

TEST_F(ValueAssignmentTypes, RangeBoundsStandForTheirValues) {
    value_node* number = integer(4);
    value_node* bound = new_value(predefined_integer, intern_name("four"));
    bound->payload[0].value = number;
    bound->flags |= VALUE_FLAG_ASSIGNED;
    EXPECT_EQ(check_range_bound_value(bound, predefined_integer, "R"), number);
    EXPECT_EQ(check_range_bound_value(nullptr, predefined_integer, "R"), nullptr);
}

} // namespace
