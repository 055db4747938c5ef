// The value check on values and types built by hand: the check states (circular values,
// values met again in quiet mode, undefined values), the repeat of a referenced value's
// constraint failure, the checks of restricted strings that need directives (ONECHAR,
// BMPSTRING), UTF8String Quadruples, ENUMERATED values, and the TIME values handed on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/ast/directive_bits.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/string_pieces.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/value_node.h"
#include "compiler/check/tests/type_check_fixture.h"
#include "compiler/check/tests/value_check_fixture.h"
#include "compiler/check/value_check.h"
#include "compiler/basic/recovery.h"
#include "compiler/check/value_constraints.h"

namespace {

class ValueCheckNodes : public ValueCheckNodesTest {
protected:
    // The reference bound to the name of a string or time type.
    static type_node* string_type(const char* name) {
        for (int row = 0; row < STRING_TYPE_ROWS; ++row)
            if (std::string(string_type_rows[row].name) == name) return string_type_row_reference(row);
        return nullptr;
    }
    // A checked type whose record carries the directive bit (word 0-2).
    static type_node* with_bit(type_node* type, int word, uint32_t bit) {
        type_node* wrapped = with_directive(type, word, bit);
        check_type(wrapped, "T", false);
        return wrapped;
    }
    static value_node* text_value(type_node* type, const char* text) {
        value_node* v = new_value(type, nullptr);
        v->payload[0].string = make_cstring_value(text);
        return v;
    }
    // A checked INTEGER or ENUMERATED type with one named number, and that entry.
    static type_node* numbered_type(type_form form, const char* entry_name, value_node** entry) {
        type_node* type = make_builtin_type(form);
        *entry = integer(predefined_integer, form == FORM_ENUMERATED ? 0 : 1);
        (*entry)->name = intern_name(entry_name);
        named_number_cell* cell = new_record<named_number_cell>();
        cell->entry = *entry;
        type->payload[0].named_numbers = cell;
        check_type(type, "N", false);
        return type;
    }
};

TEST_F(ValueCheckNodes, OneCharacterValues) {
    type_node* onechar = with_bit(string_type("IA5String"), 0, DIR1_ONECHAR);
    value_node* one = text_value(onechar, "a");
    EXPECT_NE(check_value(&one, onechar, false, "c"), nullptr);
    value_node* two = text_value(onechar, "ab");
    EXPECT_EQ(check_value(&two, onechar, false, "c"), nullptr);
    EXPECT_EQ(ids_text(), "C0469E");
    EXPECT_NE(messages().find("The value 'c' must be one character long since the ONECHAR directive"),
              std::string::npos);
}

TEST_F(ValueCheckNodes, NoConstrainLeavesTheCharactersAlone) {
    type_node* free = with_bit(string_type("PrintableString"), 1, DIR2_NO_CONSTRAIN);
    value_node* v = text_value(free, "a*b");
    EXPECT_NE(check_value(&v, free, false, "p"), nullptr);
    EXPECT_EQ(ids_text(), "");
}

TEST_F(ValueCheckNodes, Utf8StringQuadruples) {
    type_node* utf8 = string_type("UTF8String");
    check_type(utf8, "UTF8String", false);
    for (uint32_t code : {0xD800u, 0xDFFFu, 0xFFFEu, 0xFFFFu, 0x80000000u}) {
        value_node* v = new_value(utf8, nullptr);
        string_value* text = new_record<string_value>();
        text->kind = STRING_VALUE_QUADRUPLE;
        text->first.quadruple = string_char{uint8_t(code >> 24), uint8_t(code >> 16), uint8_t(code >> 8), uint8_t(code)};
        v->payload[0].string = text;
        printed_messages_reset(); // the same message at the same line is printed once
        EXPECT_EQ(check_value(&v, utf8, true, "u"), nullptr) << code;
    }
    EXPECT_EQ(ids_text(), "C0044E C0044E C0044E C0044E C0044E");
    value_node* fine = text_value(utf8, "text");
    EXPECT_NE(check_value(&fine, utf8, true, "u"), nullptr);
    EXPECT_EQ(value_check_testing::calls.flattened, 1) << "UTF8String values are flattened for output";

    type_node* universal = with_bit(string_type("UTF8String"), 1, DIR2_UNIVERSALSTRING);
    value_node* held = text_value(universal, "text");
    EXPECT_NE(check_value(&held, universal, true, "u"), nullptr);
    EXPECT_EQ(value_check_testing::calls.flattened, 1) << "a value held as UNIVERSALSTRING is not";
}

TEST_F(ValueCheckNodes, BmpCharacters) {
    type_node* bmp = string_type("BMPString");
    check_type(bmp, "BMPString", false);
    value_node* v = new_value(bmp, nullptr);
    string_value* text = new_record<string_value>();
    text->kind = STRING_VALUE_QUADRUPLE;
    text->first.quadruple = string_char{0, 1, 0, 65};
    v->payload[0].string = text;
    EXPECT_NE(check_value(&v, bmp, true, "b"), nullptr);
    EXPECT_EQ(ids_text(), "A0467W");

    // A UTF8String held as BMPSTRING is checked as a BMPString.
    type_node* held = with_bit(string_type("UTF8String"), 1, DIR2_BMPSTRING);
    value_node* wide = text_value(held, "\xF0\x9D\x84\x9E"); // U+1D11E
    wide->payload[0].string->first.pieces->utf8 = 1;
    EXPECT_NE(check_value(&wide, held, true, "w"), nullptr);
    EXPECT_EQ(ids_text(), "A0467W A0467W");
}

TEST_F(ValueCheckNodes, EnumeratedValues) {
    value_node* red = nullptr;
    type_node* enumerated = numbered_type(FORM_ENUMERATED, "red", &red);

    value_node* slot = red;
    EXPECT_EQ(check_value(&slot, enumerated, false, "e"), red);

    value_node* truth = new_value(predefined_boolean, nullptr);
    slot = truth;
    EXPECT_EQ(check_value(&slot, enumerated, false, "e"), nullptr);
    EXPECT_EQ(ids_text(), "A0249E");

    // Given by an INTEGER value: A0250W, but not in quiet mode.
    value_node* i = named("i", predefined_integer, integer(predefined_integer, 1));
    slot = i;
    EXPECT_NE(check_value(&slot, enumerated, true, "e"), nullptr);
    EXPECT_EQ(ids_text(), "A0249E");
    value_node* j = named("j", predefined_integer, integer(predefined_integer, 1));
    slot = j;
    EXPECT_NE(check_value(&slot, enumerated, false, "e"), nullptr);
    EXPECT_EQ(ids_text(), "A0249E A0250W");
}

// A value met again while it is being checked: circular, except in quiet mode for a
// value governed by INTEGER.
TEST_F(ValueCheckNodes, ValuesMetWhileBeingChecked) {
    value_node* v = integer(predefined_integer, 5);
    v->visit = VALUE_STATE_CHECKING;
    value_node* slot = v;
    EXPECT_EQ(check_value(&slot, predefined_integer, true, "q"), v);
    EXPECT_EQ(ids_text(), "");
    EXPECT_EQ(check_value(&slot, predefined_integer, false, "q"), nullptr);
    EXPECT_EQ(ids_text(), "A0003E");
    EXPECT_TRUE(value_checks.failed) << "the callers see the failure";
}

TEST_F(ValueCheckNodes, UndefinedValues) {
    value_node* deferred = new_value(predefined_integer, intern_name("later"));
    deferred->flags |= VALUE_FLAG_DEFERRED;
    value_node* slot = deferred;
    EXPECT_EQ(check_value(&slot, predefined_integer, false, "x"), nullptr);
    value_node* none = nullptr;
    EXPECT_EQ(check_value(&none, predefined_integer, false, "x"), nullptr);
    EXPECT_EQ(ids_text(), "A0052E A0052E");
    EXPECT_NE(messages().find("'later' is not defined"), std::string::npos);
    EXPECT_NE(messages().find("'x' is not defined"), std::string::npos);

    // An identifier of the type: resolved by its named numbers.
    value_node* one = nullptr;
    type_node* numbered = numbered_type(FORM_INTEGER, "one", &one);
    value_node* identifier = new_value(numbered, intern_name("one"));
    identifier->flags |= VALUE_FLAG_IDENTIFIER;
    slot = identifier;
    EXPECT_EQ(check_value(&slot, numbered, false, "n"), one);
    value_node* unknown = new_value(numbered, intern_name("two"));
    unknown->flags |= VALUE_FLAG_IDENTIFIER;
    slot = unknown;
    EXPECT_EQ(check_value(&slot, numbered, false, "n"), nullptr);
    EXPECT_EQ(ids_text(), "A0052E A0052E A0052E");
}

// A reference to a value that failed its constraints repeats the failure for this use:
// A0755E when the value failed as a member of a constrained value set, else A0327W; a
// name in parentheses (a value the compiler made) gets no warning.
TEST_F(ValueCheckNodes, ReferencedFailuresAreRepeated) {
    type_node* t = make_bound_reference("T", predefined_integer);
    check_type(t, "T", false);
    auto failed_reference = [&](uint32_t flags) {
        value_node* v = integer(t, 11);
        v->check_flags |= flags;
        v->visit = VALUE_STATE_CHECKED;
        return named("x", t, v);
    };
    value_node* slot = failed_reference(VALUE_CHECKED);
    EXPECT_NE(check_value(&slot, t, false, "y"), nullptr);
    slot = failed_reference(VALUE_CHECKED | VALUE_FAILED_IN_VALUE_SET);
    EXPECT_NE(check_value(&slot, t, false, "z"), nullptr);
    slot = failed_reference(VALUE_CHECKED);
    EXPECT_NE(check_value(&slot, t, false, "(internal)"), nullptr);
    slot = failed_reference(0);
    EXPECT_NE(check_value(&slot, t, false, "w"), nullptr);
    EXPECT_EQ(ids_text(), "A0327W A0755E");
    EXPECT_NE(messages().find("The value 'z' is invalid, for it is not a member of the resulting value set associated "
                              "with the constrained type 'T'."),
              std::string::npos)
        << messages();
}

TEST_F(ValueCheckNodes, TimeValuesAreHandedOn) {
    type_node* date = string_type("DATE");
    check_type(date, "DATE", false);
    value_node* v = text_value(date, "2024-06-15");
    EXPECT_NE(check_value(&v, date, true, "d"), nullptr);
    ASSERT_EQ(value_check_testing::calls.time_values.size(), 1u);
    EXPECT_EQ(value_check_testing::calls.time_values[0], "31 date d");

    value_node* number = integer(predefined_integer, 5);
    EXPECT_EQ(check_value(&number, date, true, "d"), nullptr);
    EXPECT_EQ(ids_text(), "A0036E");
    EXPECT_NE(messages().find("not suitable for type 'DATE'"), std::string::npos) << messages();
}

// The structured values being checked are kept for the component relation constraints.
TEST_F(ValueCheckNodes, StructuredValuesAreStacked) {
    type_node* sequence = structure_of(FORM_SEQUENCE);
    check_type(sequence, "S", false);
    value_node* value = new_value(sequence, nullptr);
    value->payload[0].components =
        new_named_value(integer(predefined_integer, 1), 0, sequence->payload[0].component, nullptr);
    EXPECT_EQ(outermost_structured_value(), nullptr);
    EXPECT_NE(check_value(&value, sequence, false, "s"), nullptr);
    EXPECT_EQ(structured_value_depth(), 0) << "the stack is put back";
    EXPECT_EQ(outermost_structured_value(), nullptr);
}

// A type written as a type-field value: named after the assignment and the type's
// category word; a type that cannot be checked gives A0425E; with -compat oldobjectnames
// the names of such types are announced as possibly wrong in the directive listings.
TEST_F(ValueCheckNodes, TypeFieldValues) {
    ASSERT_NE(predefined_type_field, nullptr);
    checker.assignment_name = "obj";
    value_node* v = new_value(predefined_type_field, nullptr);
    v->payload[0].type = make_builtin_type(FORM_OCTET_STRING);
    EXPECT_NE(check_value(&v, predefined_type_field, false, "&T"), nullptr);
    EXPECT_EQ(value_check_testing::calls.bound_names, (std::vector<std::string>{"Obj-octetString"}));
    type_node* named = v->payload[0].type;
    ASSERT_EQ(named->form, FORM_REFERENCE);
    EXPECT_NE(named->flags & TYPE_FLAG_VALUE_TYPE, 0u) << "a PDU candidate";

    // Met again: the type bound to the name is used.
    value_node* again = new_value(predefined_type_field, nullptr);
    again->payload[0].type = make_builtin_type(FORM_OCTET_STRING);
    value_check_services.bind_temporary_type_name = [](type_node*, bool) {};
    EXPECT_NE(check_value(&again, predefined_type_field, false, "&T"), nullptr);

    type_node* nowhere = new_type(FORM_REFERENCE);
    nowhere->payload[0].name = intern_name("Nowhere");
    value_node* bad = new_value(predefined_type_field, nullptr);
    bad->payload[0].type = tagged(TAG_CONTEXT, 1, false, nowhere);
    EXPECT_EQ(check_value(&bad, predefined_type_field, false, "&T"), nullptr);
    EXPECT_EQ(ids_text(), "A0425E");

    set_compat(compat::oldobjectnames);
    give_flag(flag::gendirectives, true);
    value_node* listed = new_value(predefined_type_field, nullptr);
    listed->payload[0].type = make_builtin_type(FORM_INTEGER);
    check_value(&listed, predefined_type_field, false, "&T");
    give_flag(flag::zgui, true);
    value_node* shown = new_value(predefined_type_field, nullptr);
    shown->payload[0].type = make_builtin_type(FORM_SEQUENCE);
    check_value(&shown, predefined_type_field, false, "&T");
    EXPECT_EQ(ids_text(), "A0425E C0502W C0502W") << messages();
    EXPECT_NE(messages().find("Old Object Names"), std::string::npos);
}

// A ValueFromObject that names its own object's setting is circular.
TEST_F(ValueCheckNodes, ValueFromObjectThatRefersToItself) {
    static value_node* self = nullptr;
    self = new_value(predefined_integer, intern_name("(ValueFromObject)"));
    value_reference_record* reference = new_record<value_reference_record>();
    reference->kind = VALUE_REFERENCE_FROM_OBJECT;
    self->payload[3].reference = reference;
    value_check_services.object_field_path_lookup = [](const field_name_cell*, value_node*, bool) { return self; };
    value_node* slot = self;
    EXPECT_EQ(check_value(&slot, predefined_integer, false, "v"), nullptr);
    EXPECT_EQ(ids_text(), "A0545E");
    EXPECT_NE(messages().find("The value for 'v' is circularly defined."), std::string::npos);
}

// The setting of an OPTIONAL type field whose type cannot be named is dropped from its
// object, silently; a mandatory field's gives A0425E.
TEST_F(ValueCheckNodes, UnnamableOptionalSettingsAreDropped) {
    component_record* optional = member("&T", predefined_type_field, COMPONENT_OPTIONAL);
    optional->kind = FIELD_TYPE;
    component_record* mandatory = member("&U", predefined_type_field);
    mandatory->kind = FIELD_TYPE;
    optional->next = mandatory;
    type_node* class_type = make_builtin_type(FORM_CLASS);
    class_type->payload[0].component = optional;
    check_type(class_type, "C", false);
    auto setting = [](type_node* written) {
        value_node* v = new_value(predefined_type_field, nullptr);
        v->payload[0].type = written;
        return v;
    };
    value_node* object = new_value(class_type, nullptr);
    named_value* second = new_named_value(setting(make_builtin_type(FORM_ANY)), 0, mandatory, nullptr);
    object->payload[0].components = new_named_value(setting(make_builtin_type(FORM_ANY)), 0, optional, second);
    checker.assignment_name = "obj";
    check_value(&object, class_type, false, "obj");
    EXPECT_EQ(object->payload[0].components, second) << "the optional setting is unlinked";
    EXPECT_EQ(ids_text(), "A0425E");
    EXPECT_NE(messages().find("The type for '&U' is incorrectly defined."), std::string::npos) << messages();
}

// A chain of references deeper than the checks follow ends the compilation instead of
// overflowing the stack.
TEST_F(ValueCheckNodes, DeepNestingIsBounded) {
    value_node* value = integer(predefined_integer, 1);
    for (int i = 0; i < 5000; ++i)
        value = named("v", predefined_integer, value);
    EXPECT_THROW(check_value(&value, predefined_integer, true, "v"), fatal_exit_jump);
    EXPECT_EQ(ids_text(), "C0299S");
    EXPECT_NE(messages().find("Values are nested more than 1024 deep."), std::string::npos);
}

} // namespace
