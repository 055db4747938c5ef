// OBJECT IDENTIFIER, RELATIVE-OID and OID-IRI values checked arc by arc, on values built
// as the value parser builds them: the results, the messages, the NumberForms given to
// standard NameForms, RELATIVE-OID values spliced in, and the text of OID-IRI values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/ast/predefined_types.h"
#include "compiler/ast/string_pieces.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/oid_values.h"
#include "compiler/check/tests/type_check_fixture.h"
#include "compiler/check/tests/value_check_fixture.h"
#include "compiler/parse/oid_values.h"

namespace {

std::string ids_of(const std::string& messages) {
    std::string ids;
    for (const std::string& id : message_ids_in(messages))
        ids += (ids.empty() ? "" : " ") + id;
    return ids;
}

class OidValues : public ValueCheckNodesTest {
protected:
    static value_node* reference(const char* name, type_node* type, value_node* value) {
        return named(name, type, value);
    }
    static value_node* integer(int64_t n) { return ValueCheckNodesTest::integer(predefined_integer, n); }
    // The components of a chain, first first.
    static std::vector<value_node*> components(value_node* last) {
        std::vector<value_node*> all;
        for (value_node* c = last; c != nullptr && c->name == nullptr; c = c->payload[OID_PAYLOAD_PREVIOUS].value)
            all.insert(all.begin(), c);
        return all;
    }
    static int64_t number_of(value_node* component) {
        value_node* number = component->payload[OID_PAYLOAD_NUMBER].value;
        return number != nullptr && number->payload[0].number != nullptr ? num_low32(number->payload[0].number) : -1;
    }
    // The messages since the last forget_messages.
    std::string messages() { return RecordsTest::messages().substr(mark_); }
    void forget_messages() {
        mark_ = RecordsTest::messages().size();
        printed_messages_reset();
    }

private:
    size_t mark_ = 0;
};

struct oid_case {
    std::vector<ParseTest::arc> arcs;
    int32_t result;
    const char* ids;
};

class OidArcRules : public OidValues, public ::testing::WithParamInterface<oid_case> {};

TEST_P(OidArcRules, GiveTheirResultAndMessages) {
    const oid_case& c = GetParam();
    value_node* last = nullptr;
    for (const ParseTest::arc& a : c.arcs)
        last = make_oid_component(a.first != nullptr ? intern_name(a.first) : nullptr,
                                  a.second >= 0 ? num_from_int64(a.second) : nullptr, last);
    EXPECT_EQ(check_oid_value(last, "o", false), c.result) << messages();
    EXPECT_EQ(ids_of(messages()), c.ids) << messages();
}

const oid_case oid_cases[] = {
    {{{"iso", 1}, {nullptr, 2}}, 2, ""},
    {{{nullptr, 1}, {nullptr, 4}}, -1, "A0077E"},
    {{{nullptr, 0}, {nullptr, 9}}, 2, ""},
    {{{nullptr, 0}, {nullptr, 10}}, -1, "A0077E"},
    {{{nullptr, 3}, {nullptr, 1}}, -1, "A0077E"},
    {{{"itu-t", 0}, {"recommendation", 0}, {"x", 24}, {nullptr, 3}}, 4, ""},
    {{{nullptr, 0}, {nullptr, 0}, {nullptr, 27}}, -1, "A0076E"},
    {{{nullptr, 0}, {nullptr, 0}, {nullptr, 0}}, -1, "A0076E"},
    {{{nullptr, 0}, {nullptr, 1}, {nullptr, 27}}, 3, ""},
    {{{"itu-t", 0}, {"recommendation", 0}, {"b", 3}}, 3, "A0017W"},
    {{{"joint-iso-itu-t", 2}, {nullptr, 100}}, 2, ""},
    {{{nullptr, 2}, {nullptr, 4294967295}}, -1, "A1304W"},
    {{{nullptr, 2}, {nullptr, 4294967216}}, -1, "A1304W"},
    {{{nullptr, 2}, {nullptr, 4294967215}}, 2, ""},
    {{{nullptr, 2}, {nullptr, 4294967296}}, -1, "A1304W"},
    {{{nullptr, 1}, {nullptr, 2}, {nullptr, 4294967296}}, 3, ""}, // only the second arc is limited
    {{{"ccitt", 0}, {nullptr, 1}}, 2, ""},
    {{{"joint-iso-ccitt", 2}, {nullptr, 1}}, 2, ""},
    {{{"itu-t", 1}, {nullptr, 2}}, 2, "A0073W"},
    {{{"foo", 1}, {nullptr, 2}}, 2, "A0073W"},
    {{{"iso", 1}, {"member", 2}}, 2, "A0073W"},
    {{{"iso", 1}, {"member-body", 2}}, 2, ""},
    {{{"itu-t", 0}, {"whatever", 5}}, 2, ""}, // arc 5 has no standard name
    {{{"iso", 1}, {"nonsense", -1}}, -1, "A0074E"},
    {{{"joint-iso-itu-t", 2}, {"asn1", -1}}, -1, "A0074E"},
    {{{"itu-t", 0}, {"recommendation", 0}, {"qq", -1}}, -1, "A0019E"},
    {{{"iso", 1}, {"standard", 0}, {"foo", -1}}, -1, "A0020E"},
    {{{"iso", 1}, {nullptr, 2}, {nullptr, 840}, {"bar", -1}}, -1, "A0020E"},
    {{{"itu-t", -1}, {nullptr, 0}}, -1, ""}, // a first arc without number is wrong, silently
    {{{nullptr, 1}, {nullptr, 4}, {nullptr, 99}}, -1, "A0077E"}, // the components after a failure are left
};

INSTANTIATE_TEST_SUITE_P(Arcs, OidArcRules, ::testing::ValuesIn(oid_cases));

// Standard NameForms alone get the NumberForm of their names.
TEST_F(OidValues, StandardNameFormsGetTheirNumbers) {
    value_node* last = oid({{"iso", 1}, {"member-body", -1}, {nullptr, 840}});
    EXPECT_EQ(check_oid_value(last, "o", false), 3) << messages();
    EXPECT_EQ(number_of(components(last)[1]), 2);

    value_node* letters = oid({{"itu-t", 0}, {"recommendation", 0}, {"q", -1}, {nullptr, 5}});
    EXPECT_EQ(check_oid_value(letters, "o", false), 4) << messages();
    EXPECT_EQ(number_of(components(letters)[2]), 17);
    EXPECT_EQ(ids_of(messages()), "");
}

// A value that begins with a defined OBJECT IDENTIFIER value counts its components: the
// arcs after it are checked as the third and later ones.
TEST_F(OidValues, LeadingValueCountsItsComponents) {
    value_node* base = reference("base", predefined_object_identifier, oid({{"itu-t", 0}, {"recommendation", 0}}));
    value_node* last = oid({{nullptr, 27}}, base);
    EXPECT_EQ(check_oid_value(last, "o", false), -1);
    EXPECT_EQ(ids_of(messages()), "A0076E");
    forget_messages();
    value_node* fine = oid({{nullptr, 26}, {"any", -1}}, base);
    EXPECT_EQ(check_oid_value(fine, "o", false), -1);
    EXPECT_EQ(ids_of(messages()), "A0020E") << messages();
}

TEST_F(OidValues, ReferencesAreFollowed) {
    value_node* defined = reference("x", predefined_object_identifier, oid({{"iso", 1}, {nullptr, 3}, {nullptr, 6}}));
    EXPECT_EQ(check_oid_value(defined, "o", false), 3);
    EXPECT_EQ(defined->visit, 0) << "the visiting mark is taken away";

    value_node* undefined = new_value(predefined_object_identifier, intern_name("nowhere"));
    EXPECT_EQ(check_oid_value(undefined, "o", false), -1);
    value_node* integer_value = reference("i", predefined_integer, integer(5));
    EXPECT_EQ(check_oid_value(integer_value, "o", false), -1);
    EXPECT_EQ(ids_of(messages()), "A0016E A0015E") << messages();
    EXPECT_NE(messages().find("The object identifier value 'nowhere' is not defined."), std::string::npos);
    EXPECT_NE(messages().find("Value 'i' must be an object identifier value."), std::string::npos);
}

TEST_F(OidValues, ValuesDefinedByEachOtherAreCircular) {
    value_node* a = new_value(predefined_object_identifier, intern_name("a"));
    value_node* b = new_value(predefined_object_identifier, intern_name("b"));
    a->flags |= VALUE_FLAG_ASSIGNED;
    b->flags |= VALUE_FLAG_ASSIGNED;
    a->payload[0].value = oid({{nullptr, 1}}, b);
    b->payload[0].value = oid({{nullptr, 2}}, a);
    EXPECT_EQ(check_oid_value(a, "a", false), -1);
    EXPECT_EQ(ids_of(messages()), "A0003E") << messages();
    EXPECT_EQ(a->visit, 0);
    EXPECT_EQ(b->visit, 0);
}

TEST_F(OidValues, IncompleteModuleIdentifiersAreIgnoredOnRequest) {
    value_node* incomplete = oid({{"iso", 1}, {"standard", 0}, {"unknown", -1}});
    give_flag(flag::ignoreIncompleteItems, true);
    EXPECT_EQ(check_oid_value(incomplete, nullptr, true), -1);
    value_node* undefined = new_value(predefined_object_identifier, intern_name("nowhere"));
    EXPECT_EQ(check_oid_value(undefined, nullptr, true), -1);
    EXPECT_EQ(ids_of(messages()), "");
    give_flag(flag::ignoreIncompleteItems, false);
    EXPECT_EQ(check_oid_value(incomplete, nullptr, true), -1);
    EXPECT_EQ(ids_of(messages()), "A0020E");
}

TEST_F(OidValues, NumberFormsGivenByReferences) {
    value_node* negative = reference("negative", predefined_integer, integer(-5));
    value_node* last = make_oid_component(nullptr, nullptr, oid({{nullptr, 1}, {nullptr, 2}}));
    last->payload[OID_PAYLOAD_NUMBER].value = negative;
    EXPECT_EQ(check_oid_value(last, "o", false), 3);
    EXPECT_EQ(ids_of(messages()), "A1137E") << messages();

    forget_messages();
    value_node* flag = reference("flag", predefined_boolean, new_value(predefined_boolean, nullptr));
    value_node* wrong = make_oid_component(nullptr, nullptr, oid({{nullptr, 1}, {nullptr, 2}}));
    wrong->payload[OID_PAYLOAD_NUMBER].value = flag;
    EXPECT_EQ(check_oid_value(wrong, "o", false), -1);
    EXPECT_NE(messages().find("A0075E: 'flag' is component #3 of an object identifier value"), std::string::npos)
        << messages();
}

// A RELATIVE-OID value given as a NumberForm is spliced in; in the second arc it is not
// allowed.
TEST_F(OidValues, RelativeOidNumberFormsAreSpliced) {
    value_node* relative = reference("r", predefined_relative_oid, oid({{nullptr, 5}, {nullptr, 6}}));
    value_node* third = make_oid_component(nullptr, nullptr, oid({{nullptr, 1}, {nullptr, 2}}));
    third->payload[OID_PAYLOAD_NUMBER].value = relative;
    value_node* last = make_oid_component(nullptr, num_from_int64(7), third);
    EXPECT_EQ(check_oid_value(last, "o", false), 4) << messages();
    EXPECT_EQ(third->payload[OID_PAYLOAD_RELATIVE].value, relative);
    EXPECT_EQ(third->payload[OID_PAYLOAD_NUMBER].value, nullptr);

    value_node* second = make_oid_component(nullptr, nullptr, oid({{nullptr, 1}}));
    second->payload[OID_PAYLOAD_NUMBER].value = relative;
    EXPECT_EQ(check_oid_value(second, "o", false), -1);
    EXPECT_EQ(ids_of(messages()), "A0074E") << messages();
}

TEST_F(OidValues, RelativeOidValues) {
    EXPECT_EQ(check_relative_oid_value(oid({{nullptr, 5}, {"named", 6}, {nullptr, 100000}})), 3);
    EXPECT_EQ(ids_of(messages()), "");

    EXPECT_EQ(check_relative_oid_value(oid({{nullptr, 5}, {"alone", -1}})), -1);
    EXPECT_NE(messages().find("A0020E: NameForm not allowed for component 2 'alone' of the relative oid value."),
              std::string::npos)
        << messages();

    forget_messages();
    value_node* inner = reference("inner", predefined_relative_oid, oid({{nullptr, 1}, {nullptr, 2}}));
    value_node* spliced = make_oid_component(nullptr, nullptr, oid({{nullptr, 9}}));
    spliced->payload[OID_PAYLOAD_NUMBER].value = inner;
    EXPECT_EQ(check_relative_oid_value(spliced), 2);
    EXPECT_EQ(spliced->payload[OID_PAYLOAD_RELATIVE].value, inner);

    value_node* flag = reference("flag", predefined_boolean, new_value(predefined_boolean, nullptr));
    value_node* wrong = make_oid_component(nullptr, nullptr, nullptr);
    wrong->payload[OID_PAYLOAD_NUMBER].value = flag;
    EXPECT_EQ(check_relative_oid_value(wrong), -1);
    value_node* wrong_reference = reference("oid", predefined_object_identifier, oid({{nullptr, 1}, {nullptr, 2}}));
    EXPECT_EQ(check_relative_oid_value(wrong_reference), -1);
    value_node* undefined = new_value(predefined_relative_oid, intern_name("nowhere"));
    EXPECT_EQ(check_relative_oid_value(undefined), -1);
    EXPECT_EQ(ids_of(messages()), "A0075E A0015E A0016E") << messages();
    EXPECT_NE(messages().find("Value 'oid' must be an relative oid value."), std::string::npos);
}

TEST_F(OidValues, RelativeArcsConvertOnRequest) {
    EXPECT_EQ(check_relative_oid_arc(integer(77), 1, true), 1);
    EXPECT_EQ(check_relative_oid_arc(integer(77), 1, false), 77);
    value_node* relative = reference("r", predefined_relative_oid, oid({{nullptr, 5}}));
    EXPECT_EQ(check_relative_oid_arc(relative, 1, true), -2);
}

// --- OID-IRI ---------------------------------------------------------------------------

struct numeric_arc_case {
    int32_t index;
    int64_t first;
    int64_t second;
    uint64_t number;
    bool valid;
};

class NumericIriArcs : public ::testing::TestWithParam<numeric_arc_case> {};

TEST_P(NumericIriArcs, FollowTheRulesOfTheFirstThreeArcs) {
    const numeric_arc_case& c = GetParam();
    iri_arcs arcs{{c.first, c.second, -1}};
    EXPECT_EQ(check_numeric_iri_arc(c.index, &arcs, c.number) == 0, c.valid);
    if (c.valid && c.index <= 3) {
        EXPECT_EQ(arcs.arc[c.index - 1], int64_t(c.number));
    }
}

const numeric_arc_case numeric_arc_cases[] = {
    {1, -1, -1, 0, true},   {1, -1, -1, 2, true},     {1, -1, -1, 3, false},  {2, 0, -1, 39, true},
    {2, 0, -1, 40, false},  {2, 1, -1, 40, false},    {2, 2, -1, 4000, true}, {2, -1, -1, 4000, true},
    {3, 0, 0, 1, true},     {3, 0, 0, 26, true},      {3, 0, 0, 0, false},    {3, 0, 0, 27, false},
    {3, 0, 1, 27, true},    {3, 1, 0, 0, true},       {4, 0, 0, 99999, true},
};

INSTANTIATE_TEST_SUITE_P(Arcs, NumericIriArcs, ::testing::ValuesIn(numeric_arc_cases));

std::vector<uint32_t> codes(const char* text) {
    std::vector<uint32_t> out;
    for (const char* p = text; *p != '\0'; ++p)
        out.push_back(static_cast<unsigned char>(*p));
    return out;
}

TEST_F(OidValues, LabelArcs) {
    auto label = [](int32_t index, iri_arcs& arcs, const char* text) {
        std::vector<uint32_t> chars = codes(text);
        const char* replacement = nullptr;
        return check_label_iri_arc(index, &arcs, chars.data(), int32_t(chars.size()), &replacement);
    };
    iri_arcs arcs{{-1, -1, -1}};
    EXPECT_EQ(label(1, arcs, "Joint-ISO-ITU-T"), 0);
    EXPECT_EQ(arcs.arc[0], 2);
    EXPECT_EQ(label(1, arcs, "IEC"), 0);
    EXPECT_EQ(arcs.arc[0], 1);
    EXPECT_EQ(label(1, arcs, "Something"), 0);
    EXPECT_EQ(arcs.arc[0], -1) << "any other label leaves the first arc unknown";

    arcs = iri_arcs{{0, -1, -1}};
    EXPECT_EQ(label(2, arcs, "Administration"), 0);
    EXPECT_EQ(arcs.arc[1], 2);
    EXPECT_EQ(label(2, arcs, "R-Recommendation"), 0);
    EXPECT_EQ(arcs.arc[1], 5);
    EXPECT_EQ(label(2, arcs, "Recommendation"), 0);
    EXPECT_EQ(arcs.arc[1], 0);
    EXPECT_EQ(label(2, arcs, "Question"), 0);
    EXPECT_EQ(arcs.arc[1], 1) << "any other label under 0 counts as arc 1";

    arcs = iri_arcs{{1, -1, -1}};
    EXPECT_EQ(label(2, arcs, "Identified-Organization"), 0);
    EXPECT_EQ(arcs.arc[1], 3);
    EXPECT_NE(label(2, arcs, "Question"), 0) << "under 1 only the rows' labels are arcs";

    arcs = iri_arcs{{2, -1, -1}};
    EXPECT_EQ(label(2, arcs, "ASN1"), 0);
    EXPECT_EQ(arcs.arc[1], 1);

    arcs = iri_arcs{{0, 0, -1}};
    EXPECT_EQ(label(3, arcs, "x"), 0);
    EXPECT_EQ(arcs.arc[2], 24);
    EXPECT_EQ(label(3, arcs, "X"), 0);
    EXPECT_EQ(arcs.arc[2], 24);
    EXPECT_NE(label(3, arcs, "xy"), 0);
    arcs = iri_arcs{{0, 1, -1}};
    EXPECT_EQ(label(3, arcs, "xy"), 0);
    EXPECT_EQ(ids_of(messages()), "");
}

TEST(IriDigits, ValueAndLeadingDigits) {
    std::vector<uint32_t> digits = codes("0042");
    EXPECT_EQ(iri_digits_value(digits.data(), 4), 42u);
    std::vector<uint32_t> huge = codes("99999999999999999999999");
    EXPECT_EQ(iri_digits_value(huge.data(), int32_t(huge.size())), UINT64_MAX);
    EXPECT_EQ(count_leading_digits("2024-06", 7), 4);
    EXPECT_EQ(count_leading_digits("12345", 3), 3);
    EXPECT_EQ(count_leading_digits("x1", 2), 0);
}

// A label of the first three arcs taken as a misspelling of a table label gives A0238W
// and the value's text is rebuilt from its arcs; without one the text is flattened.
TEST_F(OidValues, MisspelledLabelsRebuildTheText) {
    value_node* value = new_value(predefined_unnamed, nullptr);
    value->payload[0].string = make_cstring_value("/iso/member-body/840/1");
    check_oid_iri_text(value, 35, "v");
    EXPECT_EQ(ids_of(messages()), "A0238W A0238W") << messages();
    int joined = 0;
    char* text = join_string_pieces(value->payload[0].string->first.pieces, &joined);
    EXPECT_STREQ(text, "/ISO/Member-Body/840/1");
    EXPECT_EQ(value_check_testing::calls.flattened, 0);

    value_node* plain = new_value(predefined_unnamed, nullptr);
    plain->payload[0].string = make_cstring_value("/ISO/Member-Body/840");
    check_oid_iri_text(plain, 35, "p");
    EXPECT_EQ(value_check_testing::calls.flattened, 1);
}

TEST_F(OidValues, IriMessagesNameTheTypeAndTheValue) {
    value_node* value = new_value(predefined_unnamed, nullptr);
    value->payload[0].string = make_cstring_value("/ISO/Foo");
    check_oid_iri_text(value, 35, "v");
    EXPECT_NE(messages().find("C1268E: Invalid arc #2 in the OID-IRI value 'v'."), std::string::npos) << messages();
    value_node* relative = new_value(predefined_unnamed, nullptr);
    relative->payload[0].string = make_cstring_value("a//b");
    check_oid_iri_text(relative, 36, "r");
    EXPECT_NE(messages().find("C1269E: Invalid RELATIVE-OID-IRI value 'r'."), std::string::npos) << messages();

    forget_messages();
    give_flag(flag::allowbadvalues, true);
    value_node* allowed = new_value(predefined_unnamed, nullptr);
    allowed->payload[0].string = make_cstring_value("/5");
    check_oid_iri_text(allowed, 35, "a");
    EXPECT_EQ(ids_of(messages()), "C1268W");
}

} // namespace
