// The value checks by type, run over small modules as the per-module check runs them
// (value_check_fixture.h): references and circular values, enumerations, structured
// values, information objects and the values of TIME types, each case with the messages
// it must give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/check/tests/value_check_fixture.h"

namespace {

using value_check_testing::check_values_text;
using value_check_testing::message_case;

std::string joined(const std::vector<std::string>& ids) {
    std::string text;
    for (const std::string& id : ids)
        text += (text.empty() ? "" : " ") + id;
    return text;
}

class ValueCheckMessages : public ::testing::TestWithParam<message_case> {};

TEST_P(ValueCheckMessages, AreGiven) {
    const message_case& c = GetParam();
    type_check_testing::checked_module result = check_values_text(type_check_testing::module(c.body), c.options);
    EXPECT_EQ(joined(result.ids), joined(c.expected)) << c.title << "\n" << result.messages;
    EXPECT_EQ(result.messages.find("not available in this build"), std::string::npos) << c.title;
}

const message_case message_cases[] = {
    {"two values defined by each other are circular, reported once",
     "a INTEGER ::= b\nb INTEGER ::= a",
     {},
     {"A0003E"}},
    {"an ENUMERATED value given by an INTEGER value",
     "E ::= ENUMERATED {red, green}\ni INTEGER ::= 1\ne E ::= i",
     {},
     {"A0250W"}},
    {"an ENUMERATED value given by another value of the type",
     "E ::= ENUMERATED {red, green}\nx E ::= green\ne E ::= x",
     {},
     {}},
    {"a value that failed its constraints fails again for its reference",
     "Small ::= INTEGER (1..10)\nbig Small ::= 11\nalias Small ::= big",
     {},
     {"A0327W", "A0327W"}},
    {"a component value with an invalid character",
     "S ::= SEQUENCE {a PrintableString, b INTEGER}\ns S ::= {a \"x*\", b 1}",
     {},
     {"A0319E"}},
    {"an element value with an invalid character",
     "L ::= SEQUENCE OF NumericString\nl L ::= {\"1\", \"2x\"}",
     {},
     {"A0319E"}},
    {"an alternative value outside its constraint",
     "C ::= CHOICE {a INTEGER (1..5), b BOOLEAN}\nc C ::= a : 7",
     {},
     {"A0327W"}},
    {"a SET value assigned to a SET with its components in another order",
     "S ::= SET {a INTEGER, b BOOLEAN}\nT ::= SET {b BOOLEAN, a INTEGER}\ns S ::= {a 1, b TRUE}\nt T ::= s",
     {},
     {}},
    {"an extensible SEQUENCE takes no value of a plain one",
     "S ::= SEQUENCE {a INTEGER}\nT ::= SEQUENCE {a INTEGER, ...}\ns S ::= {a 1}\nt T ::= s",
     {},
     {"A1006E"}},
    {"IA5String and VisibleString values are interchangeable",
     "i IA5String ::= \"abc\"\nv VisibleString ::= i",
     {},
     {}},
    {"TeletexString values are not",
     "t TeletexString ::= \"abc\"\nv VisibleString ::= t",
     {},
     {"A1006E"}},
    {"an object set given for a type field",
     "C ::= CLASS {&T, &id INTEGER}\nS C ::= {{&T INTEGER, &id 1}}\no C ::= {&T S, &id 2}",
     {},
     {"A0973E"}},
    {"OBJECT IDENTIFIER values that are single values of their constraint",
     "a OBJECT IDENTIFIER ::= {1 3 6 1 5 5 7 2 1}\nb OBJECT IDENTIFIER ::= {1 3 6 1 5 5 7 2 2}\n"
     "P ::= OBJECT IDENTIFIER (a | b)\nx P ::= a\ny P ::= {1 3 6 1 5 5 7 2 2}\n"
     "Q ::= OBJECT IDENTIFIER ({1 3 6 1})\nq Q ::= {1 3 6 1}\n"
     "R ::= RELATIVE-OID ({5 6})\nr R ::= {5 6}",
     {},
     {}},
    {"OBJECT IDENTIFIER and RELATIVE-OID values outside their single values",
     "a OBJECT IDENTIFIER ::= {1 3 6 1}\nP ::= OBJECT IDENTIFIER (a)\nx P ::= {1 3 6 2}\n"
     "R ::= RELATIVE-OID ({5 6})\nr R ::= {5 7}",
     {},
     {"A0327W", "A0327W"}},
    {"BIT STRING values written as hstrings meet single values written as hstrings",
     "H ::= BIT STRING ('A0'H)\nh H ::= 'A0'H\nB ::= BIT STRING ('1010'B)\nb B ::= '1010'B\ng H ::= 'B0'H",
     {},
     {"A0327W"}},
    {"the value of an object's value field outside its constraint",
     "C ::= CLASS {&id INTEGER (1..3)}\no C ::= {&id 9}",
     {},
     {"A0327W"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ValueCheckMessages, ::testing::ValuesIn(message_cases));

} // namespace

namespace {

const char* name_text(const name_atom* atom) {
    return atom != nullptr ? atom->text : "";
}

// A type written as the setting of a type field gets a name of its own, registered as a
// type assignment: the object's name and the words of the class's phrase for the field,
// or the type's category word. A plain reference is used as it is. Every object of a
// class without a UNIQUE field gets the next number of the class's index field.
TEST(ValueChecksOfObjects, TypeFieldValuesAreNamedAndObjectsNumbered) {
    std::vector<std::string> type_names;
    std::vector<int64_t> indexes;
    bool reference_marked = false;
    type_check_testing::checked_module result = check_values_text(
        type_check_testing::module("C ::= CLASS {&T}\n"
                                   "D ::= CLASS {&Type} WITH SYNTAX {ARGUMENT TYPE &Type}\n"
                                   "S ::= SEQUENCE {a INTEGER}\n"
                                   "o C ::= {&T SEQUENCE {b BOOLEAN}}\n"
                                   "p C ::= {&T S}\n"
                                   "q C ::= {&T INTEGER}\n"
                                   "r D ::= {ARGUMENT TYPE SEQUENCE {c INTEGER}}"),
        {}, [&](std::map<std::string, value_node*>& values) {
            for (const char* object : {"o", "p", "q", "r"}) {
                value_node* value = values[object]->payload[0].value;
                named_value* setting = value != nullptr ? value->payload[0].components : nullptr;
                type_node* given = setting != nullptr ? setting->value->payload[0].type : nullptr;
                type_names.push_back(given != nullptr && given->form == FORM_REFERENCE
                                         ? name_text(given->payload[0].name)
                                         : "(not a reference)");
                if (std::string(object) == "p") reference_marked = (given->flags & TYPE_FLAG_VALUE_TYPE) != 0;
                named_value* last = setting;
                while (last != nullptr && last->next != nullptr)
                    last = last->next;
                bool index = last != nullptr && std::string(name_text(last->component->name)) == "_vyr_unique_index";
                indexes.push_back(index ? num_low32(last->value->payload[0].number) : -1);
            }
        });
    EXPECT_EQ(type_names, (std::vector<std::string>{"O-sequence", "S", "Q-integer", "R-ARGUMENT-TYPE"}))
        << result.messages;
    EXPECT_EQ(value_check_testing::calls.bound_names,
              (std::vector<std::string>{"O-sequence", "Q-integer", "R-ARGUMENT-TYPE"}));
    EXPECT_TRUE(reference_marked) << "a plain reference is marked as used by values";
    EXPECT_EQ(indexes, (std::vector<int64_t>{1, 2, 3, 4}));
    EXPECT_EQ(joined(result.ids), "");
}

} // namespace
