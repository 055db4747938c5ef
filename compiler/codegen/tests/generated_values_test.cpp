// The value builder on hand-built types and values: INTEGER sizing (C0291W, sizes raised
// and marked), list values cut to their size bound (C1307W, plain, nested and through an
// extensible constraint), CHOICE values and their canonical numbers, ENUMERATED and
// open-type values, the queue of deferred values, the range helpers and the forms whose
// values are generated.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/ast/directive_bits.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/real_value.h"
#include "compiler/ast/string_pieces.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/compat_flags.h"
#include "compiler/check/range_lists.h"
#include "compiler/lex/source_lines.h"
#include "compiler/codegen/generated_values.h"
#include "compiler/codegen/tag_distinctness.h"
#include "compiler/codegen/tests/model_builders.h"
#include "compiler/parse/tests/parse_fixture.h"

using namespace model_testing;

namespace {

class GeneratedValuesTest : public CodegenModelTest {
protected:
    // A built-in type node of the form whose attribute record holds a generated type of
    // the kind (named when `name` is given).
    static type_node* typed(type_form form, gen_type* record) {
        type_node* t = new_type(form);
        t->info = record->info;
        record->node = t;
        return t;
    }
    static value_node* integer_value(type_node* type, int64_t v) {
        value_node* value = new_value(type, nullptr);
        value->payload[0].number = num_from_int64(v);
        return value;
    }
    // A SEQUENCE OF value of the integers.
    static value_node* list_value(type_node* list, type_node* element, std::vector<int64_t> items) {
        value_node* value = new_value(list, nullptr);
        list_cell* chain = nullptr;
        for (auto it = items.rbegin(); it != items.rend(); ++it)
            chain = new_list_cell(integer_value(element, *it), 1, chain);
        value->payload[0].elements = chain;
        return value;
    }
    // A piece of text as the lexer makes it: its length counts the terminating 0.
    static string_piece* piece(const char* text) {
        int32_t n = static_cast<int32_t>(std::string(text).size()) + 1;
        string_piece* p = static_cast<string_piece*>(getmem(static_cast<uint32_t>(sizeof(string_piece) + n)));
        p->length = n;
        std::copy(text, text + n, piece_bytes(p));
        return p;
    }
    static int64_t integer_datum(const gen_value& v) {
        const num_value* n = static_cast<const num_value*>(v.datum);
        return n == nullptr ? -1 : static_cast<int64_t>(n->limbs[0]) | (static_cast<int64_t>(n->limbs[1]) << 16);
    }
};

// An INTEGER sized by a SHORT directive keeps its size for a larger value; one without a
// size directive or value constraint is raised to the smallest size that holds its value.
TEST_F(GeneratedValuesTest, IntegerSizing) {
    set_flag(flag::controlfile, true);
    struct row {
        const char* title;
        uint32_t directives;         // given for the type
        uint32_t default_directives; // from the representation defaults
        const char* name;
        uint16_t size_before;
        int64_t value;
        uint16_t size_after;
        const char* expected;
        bool resized;
    };
    const row rows[] = {
        {"SHORT keeps its size", DIR1_SHORT, 0, "Short", 2, 100000, 2, "C0291W", false},
        {"unnamed SHORT", DIR1_SHORT, 0, nullptr, 2, 100000, 2, "C0291W", false},
        {"SHORT value that fits", DIR1_SHORT, 0, "Short", 2, 1000, 2, "", false},
        {"no directive is raised to int", 0, 0, "Free", 0, 100000, 4, "", true},
        {"a default size is not a directive", 0, DIR1_INT, "Free", 4, int64_t(1) << 40, 8, "", true},
        {"no directive, small value", 0, 0, "Free", 0, 5, 2, "", true},
        {"no directive, 40 bits", 0, 0, "Free", 0, int64_t(1) << 40, 8, "", true},
        {"no directive, size already enough", 0, 0, "Free", 4, 7, 4, "", false},
    };
    for (const row& r : rows) {
        generated_values_reset();
        message_print_reset();
        printed_messages_reset();
        std::string before = messages();
        gen_type* g = gen(GK_INTEGER, {{TAG_UNIVERSAL, 2}}, r.name);
        g->info->directives[0] = r.directives | r.default_directives;
        g->info->explicit_directives[0] = r.directives;
        g->int_size = r.size_before;
        g->c_size = r.size_before;
        type_node* t = typed(FORM_INTEGER, g);
        gen_value out{};
        build_gen_value(integer_value(t, r.value), t, &out, "v", GEN_VALUE_ASSIGNMENT);
        std::string printed = messages().substr(before.size());
        std::string ids;
        for (const std::string& id : message_ids_in(printed))
            ids += id;
        EXPECT_EQ(ids, r.expected) << r.title;
        EXPECT_EQ(g->int_size, r.size_after) << r.title;
        EXPECT_EQ((g->flags & GEN_TYPE_RESIZED) != 0, r.resized) << r.title;
        EXPECT_EQ(integer_size_raised(), r.resized) << r.title;
        EXPECT_EQ(integer_datum(out), r.value & 0xFFFFFFFF) << r.title;
        EXPECT_EQ(out.type, g);
        if (r.resized) {
            EXPECT_GE(g->c_size, g->int_size) << r.title;
        }
        if (std::string(r.expected) == "C0291W") {
            std::string text = r.name != nullptr
                                   ? "C0291W: The integer value (100000) exceeds the directive or subtype constraints "
                                     "for type 'Short'."
                                   : "C0291W: The integer value (100000) exceeds the directive or subtype constraints "
                                     "for the element's type.";
            EXPECT_NE(printed.find(text), std::string::npos) << printed;
        }
    }
    // Kind 55 is sized unsigned, 40 bits need LONGLONG and get the flag.
    gen_type* wide = gen(GK_INTEGER, {}, "Wide");
    fit_integer_ctype(num_from_int64(int64_t(1) << 40), wide, false, false);
    EXPECT_EQ(wide->int_size, 8);
    EXPECT_NE(wide->info->directives[0] & DIR1_LONGLONG, 0u);
    EXPECT_STREQ(integer_ctype_name(wide), "LONG_LONG");
    gen_type* u = gen(GK_INTEGER_UNSIGNED, {}, "U");
    fit_integer_ctype(num_from_int64(65535), u, false, true);
    EXPECT_EQ(u->int_size, 2);
    EXPECT_STREQ(integer_ctype_name(u), "unsigned short");
}

// A value written as a named number, directly or through a value reference, is the
// number of that named number.
TEST_F(GeneratedValuesTest, NamedNumberValues) {
    gen_type* g = gen(GK_INTEGER, {}, "T");
    g->int_size = 4;
    named_item_table* table = new_record<named_item_table>();
    table->marker = -1;
    table->count = 1;
    table->items = static_cast<named_item*>(getmem(sizeof(named_item)));
    table->items[0].name = "two";
    integer_copy(num_from_int64(2), &table->items[0].value);
    g->detail = table;
    type_node* t = typed(FORM_INTEGER, g);
    // The named number's own node holds a number, not a further value.
    value_node* entry = new_value(t, intern_name("two"));
    entry->payload[0].number = num_from_int64(2);
    value_node* assigned = new_value(t, intern_name("x"));
    assigned->flags |= VALUE_FLAG_ASSIGNED;
    assigned->payload[0].value = entry;
    gen_value out{};
    build_gen_value(assigned, t, &out, "x", GEN_VALUE_ASSIGNMENT);
    EXPECT_EQ(integer_datum(out), 2);
    EXPECT_EQ(message_ids(), "");
}

// A SEQUENCE (SIZE(2)) OF INTEGER value with three elements keeps two.
TEST_F(GeneratedValuesTest, ListValueIsCutToItsBound) {
    gen_type* element = gen(GK_INTEGER, {{TAG_UNIVERSAL, 2}});
    element->int_size = 4;
    type_node* element_type = typed(FORM_INTEGER, element);
    gen_type* list = gen(GK_SEQUENCE_OF_UNBOUNDED, {{TAG_UNIVERSAL, 16}}, "Seq");
    list->bound = 2;
    list->detail = element;
    type_node* list_type = typed(FORM_SEQUENCE_OF, list);
    list_type->payload[0].type = element_type;
    gen_value out{};
    build_gen_value(list_value(list_type, element_type, {1, 2, 3}), list_type, &out, "v", GEN_VALUE_ASSIGNMENT);
    std::string text = messages();
    EXPECT_NE(text.find("C1307W: The value of the Seq type is truncated to 2 elements to satisfy the size constraints "
                        "applied to the type."),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("Consider using"), std::string::npos);
    ASSERT_EQ(reinterpret_cast<intptr_t>(out.datum), 2);
    const gen_value* items = static_cast<const gen_value*>(out.data);
    EXPECT_EQ(integer_datum(items[0]), 1);
    EXPECT_EQ(integer_datum(items[1]), 2);
    EXPECT_EQ(items[0].type, element);

    // Within the bound nothing is cut.
    gen_value fits{};
    build_gen_value(list_value(list_type, element_type, {7, 8}), list_type, &fits, "w", GEN_VALUE_ASSIGNMENT);
    EXPECT_EQ(reinterpret_cast<intptr_t>(fits.datum), 2);
    EXPECT_EQ(message_ids_in(messages()).size(), 1u);
}

// An extensible list type without a bound of its own is cut to the upper bound of its
// effective size constraint, with the hint; -allowbadvalues keeps every element.
TEST_F(GeneratedValuesTest, ExtensibleListValueUsesItsConstraint) {
    for (bool allow : {false, true}) {
        options.groups[flag::allowbadvalues / 32].value &= ~(1u << (flag::allowbadvalues % 32));
        if (allow) set_flag(flag::allowbadvalues, true);
        message_print_reset();
        printed_messages_reset();
        std::string before = messages();
        gen_type* element = gen(GK_INTEGER);
        type_node* element_type = typed(FORM_INTEGER, element);
        gen_type* list = gen(GK_SEQUENCE_OF_UNBOUNDED, {}, nullptr);
        list->flags |= GEN_TYPE_EXTENSIBLE;
        list->detail = element;
        range_cell* sizes = new_record<range_cell>();
        sizes->lower = integer_value(element_type, 0);
        sizes->upper = integer_value(element_type, 2);
        sizes->flags = RANGE_IS_RANGE;
        list->info->root_sizes = sizes;
        type_node* list_type = typed(FORM_SEQUENCE_OF, list);
        list_type->payload[0].type = element_type;
        gen_value out{};
        build_gen_value(list_value(list_type, element_type, {1, 2, 3}), list_type, &out, "v", GEN_VALUE_ASSIGNMENT);
        std::string printed = messages().substr(before.size());
        if (allow) {
            EXPECT_EQ(reinterpret_cast<intptr_t>(out.datum), 3);
            EXPECT_EQ(printed.find("C1307W"), std::string::npos);
        } else {
            EXPECT_EQ(reinterpret_cast<intptr_t>(out.datum), 2);
            EXPECT_NE(printed.find("C1307W: The value of the SEQUENCE OF type is truncated to 2 elements to satisfy the "
                                   "size constraints applied to the type. Consider using the -allow BadValues option "
                                   "to override such truncation."),
                      std::string::npos)
                << printed;
        }
    }
}

// A list value nested in a SEQUENCE value names the enclosing value.
TEST_F(GeneratedValuesTest, NestedListValueNamesItsEnclosingValue) {
    gen_type* element = gen(GK_INTEGER);
    type_node* element_type = typed(FORM_INTEGER, element);
    gen_type* list = gen(GK_SEQUENCE_OF_ARRAY, {}, nullptr);
    list->bound = 1;
    list->detail = element;
    type_node* list_type = typed(FORM_SEQUENCE_OF, list);
    list_type->payload[0].type = element_type;
    gen_type* seq = structure(GK_SEQUENCE, {{"items", list, 0, 2}}, "Holder");
    type_node* seq_type = typed(FORM_SEQUENCE, seq);
    component_record* component = new_component();
    component->name = intern_name("items");
    component->type = list_type;
    value_node* value = new_value(seq_type, nullptr);
    value->payload[0].components = new_named_value(list_value(list_type, element_type, {4, 5}), 3, component, nullptr);
    gen_value out{};
    build_gen_value(value, seq_type, &out, "holder", GEN_VALUE_ASSIGNMENT);
    std::string text = messages();
    EXPECT_NE(text.find("C1307W: The value of the SEQUENCE OF type nested in 'holder' is truncated to 1 elements"),
              std::string::npos)
        << text;
    gen_value** fields = static_cast<gen_value**>(out.datum);
    ASSERT_NE(fields, nullptr);
    ASSERT_NE(fields[0], nullptr);
    EXPECT_EQ(reinterpret_cast<intptr_t>(fields[0]->datum), 1);
    EXPECT_STREQ(fields[0]->component_name, "items");
}

// A CHOICE value: the alternative's field and number; under PER the canonical position
// and the CHOICE type recorded for the control table.
TEST_F(GeneratedValuesTest, ChoiceValues) {
    for (bool per : {false, true}) {
        generated_values_reset();
        tag_distinctness_reset();
        options.groups[flag::per / 32].value &= ~(1u << (flag::per % 32));
        if (per) set_flag(flag::per, true);
        gen_type* a = gen(GK_INTEGER, {{TAG_CONTEXT, 1}});
        gen_type* b = gen(GK_BOOLEAN, {{TAG_CONTEXT, 0}});
        type_node* b_type = typed(FORM_BOOLEAN, b);
        gen_type* choice = structure(GK_CHOICE, {{"a", a, 0, 2}, {"b", b, 0, 3}}, "Alt");
        type_node* choice_type = typed(FORM_CHOICE, choice);
        component_record* alternative = new_component();
        alternative->name = intern_name("b");
        alternative->type = b_type;
        value_node* chosen = new_value(b_type, nullptr);
        chosen->payload[0].boolean = 1;
        value_node* value = new_value(choice_type, nullptr);
        value->payload[0].value = chosen;
        value->payload[1].component = alternative;
        gen_value out{};
        build_gen_value(value, choice_type, &out, "c", GEN_VALUE_ASSIGNMENT);
        ASSERT_NE(out.datum, nullptr);
        EXPECT_EQ(out.extra, per ? 0 : 1);
        EXPECT_EQ(out.data, &static_cast<structure_info*>(choice->detail)->fields[1]);
        EXPECT_EQ(reinterpret_cast<intptr_t>(static_cast<gen_value*>(out.datum)->datum), 1);
        EXPECT_NE(tag_set_of(choice), nullptr);
        EXPECT_EQ(choice_list()->count, per ? 1 : 0);
        // A second value of the same CHOICE type does not list it again.
        gen_value again{};
        build_gen_value(value, choice_type, &again, "d", GEN_VALUE_ASSIGNMENT);
        EXPECT_EQ(choice_list()->count, per ? 1 : 0);
    }
}

TEST_F(GeneratedValuesTest, EnumeratedValueMustMatchAnEntry) {
    gen_type* e = gen(GK_ENUMERATED_UNSIGNED, {}, "Colour");
    named_item_table* table = new_record<named_item_table>();
    table->marker = -1;
    table->count = 2;
    table->items = static_cast<named_item*>(getmem(2 * sizeof(named_item)));
    table->items[0].name = "red";
    integer_copy(num_from_int64(0), &table->items[0].value);
    table->items[1].name = "blue";
    integer_copy(num_from_int64(4), &table->items[1].value);
    e->detail = table;
    type_node* t = typed(FORM_ENUMERATED, e);
    gen_value good{};
    build_gen_value(integer_value(t, 4), t, &good, "c", GEN_VALUE_ASSIGNMENT);
    EXPECT_EQ(good.datum, &table->items[1]);
    EXPECT_EQ(message_ids(), "");
    // An element written as an identifier names its entry.
    value_node* identifier = new_value(t, intern_name("blue"));
    identifier->flags |= VALUE_FLAG_IDENTIFIER;
    gen_value named{};
    build_gen_value(identifier, t, &named, "e", GEN_VALUE_ASSIGNMENT);
    EXPECT_EQ(named.datum, &table->items[1]);
    EXPECT_EQ(message_ids(), "");
    gen_value bad{};
    build_gen_value(integer_value(t, 3), t, &bad, "d", GEN_VALUE_ASSIGNMENT);
    EXPECT_EQ(bad.datum, nullptr);
    EXPECT_EQ(message_ids(), "C0383E");
}

// An open-type value of a built-in type gives C0456W and datum 0; an ANY value C0466W.
TEST_F(GeneratedValuesTest, OpenTypeAndAnyValues) {
    gen_type* open = gen(GK_OPEN_TYPE);
    type_node* open_type = typed(FORM_OPEN_TYPE, open);
    gen_type* inner = gen(GK_INTEGER);
    type_node* inner_type = typed(FORM_INTEGER, inner);
    value_node* value = new_value(open_type, nullptr);
    value->payload[0].value = integer_value(inner_type, 9);
    gen_value out{};
    build_gen_value(value, open_type, &out, "o", GEN_VALUE_ASSIGNMENT);
    EXPECT_EQ(out.datum, nullptr);
    EXPECT_EQ(out.data, inner_type->info);
    ASSERT_NE(out.data2, nullptr);
    EXPECT_EQ(static_cast<gen_value*>(out.data2)->type, inner);
    EXPECT_EQ(message_ids(), "C0456W");

    gen_type* any = gen(GK_ANY);
    type_node* any_type = typed(FORM_ANY, any);
    gen_value any_out{};
    build_gen_value(new_value(any_type, nullptr), any_type, &any_out, "a", GEN_VALUE_ASSIGNMENT);
    EXPECT_EQ(message_ids(), "C0456W C0466W");
}

// An open-type value of a defined type carries the PDU mark of the type assignment; a
// type that is no PDU gives C0351W (not under -nopdusforopentypes), an undefined one C0756E.
TEST_F(GeneratedValuesTest, OpenTypeValuesOfDefinedTypes) {
    gen_type* open = gen(GK_OPEN_TYPE);
    type_node* open_type = typed(FORM_OPEN_TYPE, open);
    gen_type* inner = gen(GK_INTEGER, {}, "T");
    type_node* defining = typed(FORM_INTEGER, inner);
    type_node* reference = ref("T", defining);
    reference->info = inner->info;
    auto open_value = [&](type_node* type) {
        value_node* value = new_value(open_type, nullptr);
        value->payload[0].value = integer_value(type, 4);
        return value;
    };
    gen_value not_pdu{};
    build_gen_value(open_value(reference), open_type, &not_pdu, "o", GEN_VALUE_ASSIGNMENT);
    EXPECT_EQ(not_pdu.datum, nullptr);
    EXPECT_EQ(message_ids(), "C0351W");
    set_flag(flag::nopdusforopentypes, true);
    gen_value quiet{};
    build_gen_value(open_value(reference), open_type, &quiet, "q", GEN_VALUE_ASSIGNMENT);
    EXPECT_EQ(message_ids(), "C0351W");
    defining->pdu_mark = 3;
    gen_value pdu{};
    build_gen_value(open_value(reference), open_type, &pdu, "p", GEN_VALUE_ASSIGNMENT);
    EXPECT_EQ(reinterpret_cast<intptr_t>(pdu.datum), 3);
    EXPECT_EQ(static_cast<gen_value*>(pdu.data2)->type, inner);
    // After the value check the value itself carries its actual type: it is the contents.
    gen_value direct{};
    build_gen_value(integer_value(reference, 8), open_type, &direct, "d", GEN_VALUE_ASSIGNMENT);
    EXPECT_EQ(reinterpret_cast<intptr_t>(direct.datum), 3);
    ASSERT_NE(direct.data2, nullptr);
    EXPECT_EQ(integer_datum(*static_cast<gen_value*>(direct.data2)), 8);
    gen_value undefined{};
    build_gen_value(open_value(ref("Missing")), open_type, &undefined, "u", GEN_VALUE_ASSIGNMENT);
    EXPECT_EQ(message_ids(), "C0351W C0756E");
    EXPECT_NE(messages().find("check 'u'"), std::string::npos) << messages();
}

// A CONTAINING value needs a contents constraint on its string type (kind 75).
TEST_F(GeneratedValuesTest, ContainingValueNeedsContentsConstraint) {
    gen_type* inner = gen(GK_INTEGER);
    type_node* inner_type = typed(FORM_INTEGER, inner);
    for (int32_t kind : {GK_OCTET_STRING_UNBOUNDED, GK_CONTENTS_WRAPPER}) {
        gen_type* octets = gen(kind, {}, "Holder");
        type_node* octets_type = typed(FORM_OCTET_STRING, octets);
        value_node* value = new_value(octets_type, nullptr);
        value->payload[2].value = integer_value(inner_type, 12);
        value->payload[3].type = inner_type;
        gen_value out{};
        build_gen_value(value, octets_type, &out, "wrapped", GEN_VALUE_ASSIGNMENT);
        if (kind == GK_CONTENTS_WRAPPER) {
            ASSERT_NE(out.contained, nullptr);
            EXPECT_EQ(out.contained->type, inner);
            EXPECT_EQ(integer_datum(*out.contained), 12);
        } else {
            EXPECT_EQ(out.contained, nullptr);
        }
    }
    EXPECT_EQ(message_ids(), "A1213E");
    EXPECT_NE(messages().find("on the octet string which includes CONTAINING, check the value 'wrapped'."),
              std::string::npos)
        << messages();
}

// A BIT STRING value given as a bstring and an OCTET STRING value given as an hstring:
// their lengths and hexadecimal texts, the last digit padded with zero bits.
TEST_F(GeneratedValuesTest, BitAndOctetStringValues) {
    gen_type* bits = gen(GK_BIT_STRING_UNBOUNDED);
    type_node* bits_type = typed(FORM_BIT_STRING, bits);
    value_node* b = new_value(bits_type, nullptr);
    b->payload[0].number32 = BIT_STRING_BSTRING;
    b->payload[1].text = piece("101101");
    gen_value bout{};
    build_gen_value(b, bits_type, &bout, "b", GEN_VALUE_ASSIGNMENT);
    EXPECT_EQ(reinterpret_cast<intptr_t>(bout.datum), 6);
    ASSERT_NE(bout.data, nullptr);
    EXPECT_EQ(*static_cast<int32_t*>(bout.data), 2);
    EXPECT_STREQ(static_cast<char*>(bout.data) + sizeof(int32_t), "B4");
    gen_type* octets = gen(GK_OCTET_STRING_UNBOUNDED);
    type_node* octets_type = typed(FORM_OCTET_STRING, octets);
    // hstrings: lower-case digits read as upper-case ones; an odd number of digits fills
    // the last octet with zero bits.
    struct row {
        const char* hstring;
        intptr_t octets;
        const char* hex;
    };
    for (const row& r : {row{"0AFf", 2, "0AFF"}, row{"ABC", 2, "ABC0"}, row{"", 0, ""}}) {
        value_node* o = new_value(octets_type, nullptr);
        o->payload[0].text = piece(r.hstring);
        gen_value oout{};
        build_gen_value(o, octets_type, &oout, "o", GEN_VALUE_ASSIGNMENT);
        EXPECT_EQ(reinterpret_cast<intptr_t>(oout.datum), r.octets) << r.hstring;
        EXPECT_STREQ(static_cast<char*>(oout.data) + sizeof(int32_t), r.hex) << r.hstring;
        EXPECT_EQ(oout.text, nullptr);
    }

    // Queued values keep a printable text: at most 35 characters of the string.
    value_node* long_octets = new_value(octets_type, nullptr);
    long_octets->payload[0].text = piece("0123456789ABCDEF0123456789ABCDEF0123456789");
    gen_value deferred{};
    build_gen_value(long_octets, octets_type, &deferred, "SingleValue constraint", GEN_VALUE_DEFERRED);
    EXPECT_STREQ(deferred.text, "'0123456789ABCDEF0123456789ABCDEF012...'H");
    gen_value short_bits{};
    build_gen_value(b, bits_type, &short_bits, "SingleValue constraint", GEN_VALUE_DEFERRED);
    EXPECT_STREQ(short_bits.text, "'101101'B");

    // Named bits: as many bits as the highest one needs, the named ones set.
    auto named_bit = [&](const char* name, int64_t bit) {
        value_node* entry = new_value(nullptr, intern_name(name));
        entry->payload[0].number = num_from_int64(bit);
        return entry;
    };
    value_node* named = new_value(bits_type, nullptr);
    named->payload[0].number32 = BIT_STRING_NAMED_BITS;
    named->payload[1].elements =
        new_list_cell(named_bit("read", 0), 1, new_list_cell(named_bit("execute", 5), 1, nullptr));
    gen_value nout{};
    build_gen_value(named, bits_type, &nout, "SingleValue constraint", GEN_VALUE_DEFERRED);
    EXPECT_EQ(reinterpret_cast<intptr_t>(nout.datum), 6);
    EXPECT_STREQ(static_cast<char*>(nout.data) + sizeof(int32_t), "84");
    EXPECT_STREQ(nout.text, "{ read, execute }");
}

// OBJECT IDENTIFIER values: their arcs, a defined value at their start expanded in place;
// under ENCODED with an OBJECTID directive, contents octets beyond its count give C0314W.
TEST_F(GeneratedValuesTest, ObjectIdentifierValues) {
    value_node* base = oid({{"iso", 1}, {nullptr, 2}, {nullptr, 840}});
    gen_type* record = gen(GK_OID_ENCODED, {}, "Id");
    record->info->directives[1] |= DIR2_OBJECTID_SIZE;
    record->info->objectid_arcs = 5;
    type_node* type = typed(FORM_OBJECT_IDENTIFIER, record);
    // A defined value "base" followed by one more arc.
    value_node* named = new_value(type, intern_name("base"));
    named->payload[0].value = base;
    value_node* longer = oid({{nullptr, 113549}}, named);
    gen_value out{};
    build_gen_value(longer, type, &out, "rsa", GEN_VALUE_ASSIGNMENT);
    ASSERT_EQ(reinterpret_cast<intptr_t>(out.datum), 4);
    const uint64_t* arcs = static_cast<const uint64_t*>(out.data);
    EXPECT_EQ(std::vector<uint64_t>(arcs, arcs + 4), (std::vector<uint64_t>{1, 2, 840, 113549}));
    // 42, 86 48, 86 F7 0D: six contents octets against the directive's five.
    EXPECT_EQ(message_ids(), "C0314W");
    EXPECT_NE(messages().find("for the element 'rsa'."), std::string::npos) << messages();
    gen_value fits{};
    build_gen_value(base, type, &fits, "short", GEN_VALUE_ASSIGNMENT);
    EXPECT_EQ(reinterpret_cast<intptr_t>(fits.datum), 3);
    EXPECT_EQ(message_ids(), "C0314W");
}

// Every mode but 0 marks the value's type for generation with the mode as its level; the
// objects of a class that nothing uses leave the class unmarked.
TEST_F(GeneratedValuesTest, ValueTypesAreMarkedForGeneration) {
    gen_type* g = gen(GK_BOOLEAN);
    for (int mode : {GEN_VALUE_NO_VARIABLE, GEN_VALUE_DEFERRED, GEN_VALUE_ASSIGNMENT}) {
        type_node* t = typed(FORM_BOOLEAN, g);
        gen_value out{};
        build_gen_value(new_value(t, nullptr), t, &out, "b", mode);
        EXPECT_EQ(t->generation_state, mode == GEN_VALUE_NO_VARIABLE ? 0 : mode) << mode;
    }
    type_node* cls = new_type(FORM_CLASS);
    cls->info = type_info_new(0, 0);
    type_node* reference = ref("CLS", cls);
    reference->info = cls->info;
    gen_value out{};
    build_gen_value(new_value(reference, nullptr), reference, &out, "object", GEN_VALUE_ASSIGNMENT);
    EXPECT_EQ(cls->generation_state, 0);
    EXPECT_EQ(reference->generation_state, 0);
}

// REAL values: the form, mantissa, exponent and base; special values have no base.
TEST_F(GeneratedValuesTest, RealValues) {
    gen_type* g = gen(GK_REAL);
    type_node* t = typed(FORM_REAL, g);
    type_node* integer = new_type(FORM_INTEGER);
    struct row {
        int32_t form;
        int32_t base;
    };
    for (row r : {row{REAL_BASE_2, 2}, row{REAL_BASE_10, 10}, row{REAL_PLUS_INFINITY, 0}}) {
        value_node* mantissa = new_value(integer, nullptr);
        mantissa->payload[0].number = num_from_int64(314);
        value_node* exponent = new_value(integer, nullptr);
        exponent->payload[0].number = num_from_int64(-2);
        value_node* value = new_value(t, nullptr);
        value->payload[0].real = new_real_value(r.form, r.base != 0 ? mantissa : nullptr, r.base != 0 ? exponent : nullptr);
        gen_value out{};
        build_gen_value(value, t, &out, "pi", GEN_VALUE_ASSIGNMENT);
        EXPECT_EQ(reinterpret_cast<intptr_t>(out.datum), r.form);
        EXPECT_EQ(out.extra, r.base);
        if (r.base != 0) {
            EXPECT_EQ(std::string(num_to_text(static_cast<num_value*>(out.data))), "314");
            EXPECT_EQ(std::string(num_to_text(static_cast<num_value*>(out.data2))), "-2");
        } else {
            EXPECT_EQ(out.data, nullptr);
        }
    }
}

// Character strings: a text for the 8-bit kinds (a Quadruple in UTF-8), the UCS
// characters for BMPString, UniversalString and ONECHAR kinds.
TEST_F(GeneratedValuesTest, CharacterStringValues) {
    auto plain = [](const char* text) {
        string_pieces* cell = new_record<string_pieces>();
        cell->piece = piece(text);
        string_value* value = new_record<string_value>();
        value->kind = 0;
        value->first.pieces = cell;
        return value;
    };
    // The generated value of a string value of the type.
    auto built = [&](type_node* type, string_value* payload) {
        value_node* value = new_value(type, nullptr);
        value->payload[0].string = payload;
        gen_value out{};
        build_gen_value(value, type, &out, "s", GEN_VALUE_ASSIGNMENT);
        return out;
    };
    type_node* ia5_type = typed(FORM_STRING, gen(GK_CHAR_STRING_UNBOUNDED));
    EXPECT_STREQ(static_cast<const char*>(built(ia5_type, plain("abc")).datum), "abc");
    string_value* quadruple = new_record<string_value>();
    quadruple->kind = 3;
    quadruple->first.quadruple = string_char{0, 0, 1, 0};
    EXPECT_STREQ(static_cast<const char*>(built(ia5_type, quadruple).datum), "\xC4\x80");

    type_node* bmp_type = typed(FORM_STRING, gen(GK_BMP_STRING));
    const string_chars* chars = static_cast<const string_chars*>(built(bmp_type, plain("ab")).datum);
    ASSERT_NE(chars, nullptr);
    ASSERT_EQ(chars->count, 2);
    EXPECT_EQ(string_chars_begin(chars)[1].cell, 'b');
    EXPECT_EQ(message_ids(), "");
}

// Queued values: a flagged one fills the next slot of the value array and its
// requester's slot, an unflagged one gets a record of its own; entries beyond the value
// count are dropped; values of forms without generated values are not queued.
TEST_F(GeneratedValuesTest, DeferredValues) {
    gen_type* g = gen(GK_INTEGER);
    g->int_size = 4;
    type_node* t = typed(FORM_INTEGER, g);
    gen_value* first = nullptr;
    gen_value* second = nullptr;
    gen_value* third = nullptr;
    gen_value* dropped = nullptr;
    codegen_defer_value(integer_value(t, 1), &first, "SingleValue constraint", t, 3);
    codegen_defer_value(integer_value(t, 2), &second, nullptr, t, 0);
    codegen_defer_value(integer_value(t, 3), &third, "SValueRange bound", t, 1);
    codegen_defer_value(integer_value(t, 4), &dropped, "SValueRange bound", t, 1);
    type_node* any = new_type(FORM_ANY);
    any->info = type_info_new(0, 0);
    gen_value* never = nullptr;
    codegen_defer_value(new_value(any, nullptr), &never, "x", any, 1);
    EXPECT_EQ(deferred_values_flagged(), 3);
    EXPECT_EQ(deferred_values_unflagged(), 1);

    gen_value_array* values = gen_value_array_new(3);
    int32_t next = 1;
    int32_t count = 3;
    EXPECT_EQ(build_deferred_values(values, &next, &count), 3);
    EXPECT_EQ(next, 3);
    EXPECT_EQ(first, &values->values[1]);
    EXPECT_EQ(third, &values->values[2]);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, &values->values[0]);
    EXPECT_EQ(integer_datum(*second), 2);
    EXPECT_EQ(dropped, nullptr);
    EXPECT_EQ(never, nullptr);
    EXPECT_EQ(first->flags & 0x2000u, 0x2000u);
    EXPECT_EQ(third->flags & 0x2000u, 0u);
    EXPECT_EQ(first->name, nullptr);
    EXPECT_EQ(integer_datum(*first), 1);
    EXPECT_EQ(deferred_values_flagged(), 0);
}

// Unnamed queued values (single-value constraint values, range bounds) take no slot
// of the value array, so they are built whether or not named slots are left: with no
// named value queued at all (next == count), and after the named slots are used up.
TEST_F(GeneratedValuesTest, DeferredUnnamedValuesNeedNoSlot) {
    gen_type* g = gen(GK_INTEGER);
    g->int_size = 4;
    type_node* t = typed(FORM_INTEGER, g);
    struct row {
        int32_t slots;      // value array size
        int32_t named;      // named values queued first
        int32_t built;      // values built
        int32_t next_after; // next free slot afterwards
    };
    for (const row& r : {row{2, 0, 2, 2}, row{3, 1, 3, 3}, row{3, 2, 3, 3}}) {
        SCOPED_TRACE(r.named);
        std::vector<gen_value*> named(size_t(r.named), nullptr);
        for (int32_t i = 0; i < r.named; ++i)
            codegen_defer_value(integer_value(t, 100 + i), &named[size_t(i)], "v", t, 1);
        gen_value* single = nullptr;
        gen_value* bound = nullptr;
        codegen_defer_value(integer_value(t, 7), &single, "SingleValue constraint", t, 0);
        codegen_defer_value(integer_value(t, 30), &bound, "SValueRange bound", t, 0);
        gen_value_array* values = gen_value_array_new(r.slots);
        int32_t next = 2; // the first two slots hold assigned values
        int32_t count = r.slots;
        EXPECT_EQ(build_deferred_values(values, &next, &count), r.built);
        EXPECT_EQ(next, r.next_after);
        ASSERT_NE(single, nullptr);
        ASSERT_NE(bound, nullptr);
        EXPECT_EQ(integer_datum(*single), 7);
        EXPECT_EQ(integer_datum(*bound), 30);
        // A named value queued beyond the free slots is dropped.
        if (r.named == 2) {
            EXPECT_EQ(named[1], nullptr);
        }
    }
}

TEST_F(GeneratedValuesTest, BuiltinTypeValuesUnderNobtypevalues) {
    type_node* seq = new_type(FORM_SEQUENCE);
    value_node* value = new_value(seq, nullptr);
    EXPECT_FALSE(check_builtin_type_value(value, false, "v"));
    set_compat(compat::nobtypevalues);
    set_flag(flag::controlfile, true);
    EXPECT_TRUE(check_builtin_type_value(value, false, "v"));
    EXPECT_TRUE(check_builtin_type_value(value, true, "SingleValue constraint"));
    type_node* reference = ref("T", seq);
    EXPECT_FALSE(check_builtin_type_value(new_value(reference, nullptr), false, "w"));
    EXPECT_EQ(message_ids(), "C0335W C0334E");
}

TEST_F(GeneratedValuesTest, RangeHelpers) {
    type_node* t = new_type(FORM_INTEGER);
    auto cell = [&](int64_t lo, int64_t hi, uint16_t flags, range_cell* next) {
        range_cell* c = new_record<range_cell>();
        c->lower = integer_value(t, lo);
        c->upper = integer_value(t, hi);
        c->flags = static_cast<uint16_t>(flags | RANGE_IS_RANGE);
        c->next = next;
        return c;
    };
    range_cell* positive = cell(0, 10, 0, cell(20, 300, 0, nullptr));
    EXPECT_TRUE(int_ranges_nonnegative(positive));
    EXPECT_EQ(num_to_text(range_max_magnitude(positive)), std::string("300"));
    range_cell* negative = cell(-500, -1, 0, cell(3, 7, 0, nullptr));
    EXPECT_FALSE(int_ranges_nonnegative(negative));
    EXPECT_EQ(num_to_text(range_max_magnitude(negative)), std::string("-500"));
    // Exclusive ends count as the next value inside.
    range_cell* open = cell(-500, 600, RANGE_LOWER_OPEN | RANGE_UPPER_OPEN, nullptr);
    EXPECT_EQ(num_to_text(range_max_magnitude(open)), std::string("599"));
    // A list that comes back on itself is walked once.
    range_cell* loop = cell(1, 2, 0, nullptr);
    loop->next = loop;
    EXPECT_TRUE(int_ranges_nonnegative(loop));
    EXPECT_EQ(num_to_text(range_max_magnitude(loop)), std::string("2"));
    EXPECT_EQ(range_max_magnitude(nullptr), nullptr);
}

TEST_F(GeneratedValuesTest, FormsWithGeneratedValues) {
    for (int form : {FORM_BOOLEAN, FORM_INTEGER, FORM_CHOICE, FORM_OBJECT_IDENTIFIER, FORM_REAL, FORM_USEFUL_TIME,
                     FORM_CLASS, FORM_OPEN_TYPE, FORM_RELATIVE_OID, FORM_TIME, FORM_TYPE_FIELD})
        EXPECT_TRUE(value_form_is_generated(form)) << form;
    for (int form : {FORM_ANY, FORM_ANY_DEFINED_BY, FORM_EXTERNAL, FORM_MACRO_INSTANCE, FORM_REFERENCE})
        EXPECT_FALSE(value_form_is_generated(form)) << form;
    set_compat(compat::noPdusForDefaultSettingsOfTypeFields);
    EXPECT_FALSE(value_form_is_generated(FORM_TYPE_FIELD));
}

} // namespace
