// The late checks and value services: the encoding rule of ENCODED BY (C0673W, C0674W,
// C0675I), identifiers written as values (A0052E, A0080W, A0217W, A0434E), keywords
// written with a misspelling (A0238W), the next free enumeration number, the encoded
// length of OBJECT IDENTIFIER values and fixed digit fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/encoding_oids.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/basic/num_value.h"
#include "compiler/check/tests/type_targets_fixture.h"

namespace {

using targets_testing::assignments;
using targets_testing::module;
using targets_testing::resolve_module_text;
using targets_testing::resolved_module;

// --- ENCODED BY ------------------------------------------------------------------------------

struct encoded_by_case {
    const char* title;
    const char* constraint; // of OCTET STRING
    std::vector<std::string> options;
    bool report;
    std::vector<std::string> expected;
    int32_t rule; // the rule id found, -1 for none
    const char* text; // a part of the message text, or none
};

class EncodedBy : public ::testing::TestWithParam<encoded_by_case> {};

TEST_P(EncodedBy, NamesTheRuleOrReportsIt) {
    const encoded_by_case& c = GetParam();
    // The rule id of the row found (-1: none); the row goes with the compilation's heap.
    static int32_t found;
    static bool looked;
    found = -1;
    looked = false;
    static bool report;
    report = c.report;
    resolved_module result = resolve_module_text(
        module(std::string("T ::= OCTET STRING (") + c.constraint + ")"), c.options, [](assignments& all) {
            looked = true;
            type_node* t = all.right("T");
            ASSERT_EQ(t->form, FORM_CONSTRAINED);
            checker.line = all.types["T"]->line;
            encoding_oid* row = check_encoded_by(t->payload[0].constraint, "T", report);
            found = row != nullptr ? row->rule_id : -1;
        });
    ASSERT_TRUE(looked) << result.messages;
    EXPECT_EQ(result.ids, c.expected) << result.messages;
    EXPECT_EQ(found, c.rule);
    if (c.text != nullptr) {
        EXPECT_NE(result.messages.find(c.text), std::string::npos) << result.messages;
    }
}

const char* const der = "{joint-iso-itu-t asn1(1) ber-derived(2) distinguished-encoding(1)}";

INSTANTIATE_TEST_SUITE_P(
    Cases, EncodedBy,
    ::testing::Values(
        encoded_by_case{"DerWithoutItsOption", "CONTAINING INTEGER ENCODED BY {joint-iso-itu-t asn1(1) ber-derived(2) "
                                               "distinguished-encoding(1)}",
                        {"-ber"}, true, {"C0674W"}, ENCODING_RULE_DER,
                        "the encoding rule 'DER' was not specified when ASN.1-compiling.  Use the '-der' command line "
                        "option to turn it on."},
        encoded_by_case{"DerWithItsOption", "CONTAINING INTEGER ENCODED BY {joint-iso-itu-t asn1(1) ber-derived(2) "
                                            "distinguished-encoding(1)}",
                        {"-der"}, true, {}, ENCODING_RULE_DER, nullptr},
        encoded_by_case{"NumbersOnly", "CONTAINING INTEGER ENCODED BY {2 1 3 0 1}", {"-uper"}, true, {},
                        ENCODING_RULE_PER_UNALIGNED, nullptr},
        encoded_by_case{"UnalignedPerWithoutItsOption", "CONTAINING INTEGER ENCODED BY {2 1 3 0 1}", {"-per"}, true,
                        {"C0674W"}, ENCODING_RULE_PER_UNALIGNED, "'PER-basic-unaligned'"},
        encoded_by_case{"CanonicalPerIsNoRuleOfTheList", "CONTAINING INTEGER ENCODED BY {2 1 3 1 0}", {"-per"}, true,
                        {"C0673W"}, -1, "ContentsConstraint for 'T' does not match any of the permitted encoding rules"},
        encoded_by_case{"AnUnknownRuleIsReportedEvenUnasked", "CONTAINING INTEGER ENCODED BY {2 1 3 1 0}", {}, false,
                        {"C0673W"}, -1, nullptr},
        encoded_by_case{"AMissingOptionIsNotReportedUnasked", "CONTAINING INTEGER ENCODED BY {2 1 1}", {"-der"}, false,
                        {}, ENCODING_RULE_BER, nullptr},
        // Without a rule option the compiler takes BER, PER, XER, DER and CER.
        encoded_by_case{"TheDefaultRules", "CONTAINING INTEGER ENCODED BY {2 1 2 1}", {}, true, {}, ENCODING_RULE_DER,
                        nullptr},
        encoded_by_case{"AnArcNamedOtherwiseIsNoMatch",
                        "CONTAINING INTEGER ENCODED BY {joint-iso-itu-t asn1(1) ber-derived(2) other(1)}", {"-der"},
                        true, {"C0673W"}, -1, nullptr},
        encoded_by_case{"InTheEnvironment", "CONTAINING INTEGER ENCODED BY {2 1 2 0}", {"-zgui", "-ber"}, true, {"C0674W"},
                        ENCODING_RULE_CER, "check the corresponding encoder/decoder box"},
        encoded_by_case{"EncodedByAloneUnderDesignerWarnings", "ENCODED BY {2 1 6 0}", {"-oer", "-designerWarnings"},
                        true, {"C0675I"}, ENCODING_RULE_OER, "since \"ENCODED BY\" was used without \"CONTAINING\""},
        encoded_by_case{"EncodedByAloneWithoutDesignerWarnings", "ENCODED BY {2 1 6 0}", {"-oer"}, true, {},
                        ENCODING_RULE_OER, nullptr},
        encoded_by_case{"NoEncodedBy", "CONTAINING INTEGER", {}, true, {}, -1, nullptr}),
    [](const ::testing::TestParamInfo<encoded_by_case>& info) { return std::string(info.param.title); });

TEST(EncodedByRows, AGivenOptionClearsTheRowsFlag) {
    static encoding_oid* found;
    found = nullptr;
    resolve_module_text(module(std::string("T ::= OCTET STRING (CONTAINING INTEGER ENCODED BY ") + der + ")"), {"-der"},
                        [](assignments& all) {
                            for (encoding_oid* row = encoding_oids; row != nullptr; row = row->next)
                                row->flag = 1;
                            found = check_encoded_by(all.right("T")->payload[0].constraint, "T", true);
                            ASSERT_NE(found, nullptr);
                            EXPECT_EQ(found->flag, 0);
                            for (encoding_oid* row = encoding_oids; row != nullptr; row = row->next)
                                if (row != found) {
                                    EXPECT_EQ(row->flag, 1);
                                }
                        });
    EXPECT_NE(found, nullptr);
}

// --- Identifiers as values ---------------------------------------------------------------

// A value of the type written as the bare identifier.
value_node* identifier_value(type_node* type, const char* identifier) {
    value_node* v = new_value(type, intern_name(identifier));
    v->flags |= VALUE_FLAG_IDENTIFIER;
    v->line = 2;
    return v;
}

const char* const identifier_types = "E ::= ENUMERATED { red, green }\n"
                                     "I ::= INTEGER { low(1), high(9) }\n"
                                     "B ::= BIT STRING { flag(0), mark(3) }\n"
                                     "C ::= CHOICE { a E, b INTEGER }\n"
                                     "D ::= CHOICE { a E, b ENUMERATED { red } }\n"
                                     "R ::= CHOICE { a R, b NULL }\n"
                                     "N ::= CHOICE { x CHOICE { y I }, z BOOLEAN }";

TEST(IdentifierValues, AnEnumerationAndANamedNumberStandForTheirEntries) {
    resolved_module result = resolve_module_text(module(identifier_types), {}, [](assignments& all) {
        value_node* green = identifier_value(all.types["E"], "green");
        EXPECT_FALSE(resolve_identifier_value(all.types["E"], nullptr, green, true));
        ASSERT_NE(green->payload[0].value, nullptr);
        EXPECT_EQ(green->payload[0].value->name, intern_name("green"));
        EXPECT_EQ(green->flags & VALUE_FLAG_IDENTIFIER, 0u);
        value_node* high = identifier_value(all.types["I"], "high");
        EXPECT_FALSE(resolve_identifier_value(all.types["I"], nullptr, high, true));
        ASSERT_NE(high->payload[0].value, nullptr);
        EXPECT_EQ(high->payload[0].value->name, intern_name("high"));
    });
    EXPECT_TRUE(result.ids.empty()) << result.messages;
}

TEST(IdentifierValues, ABareNamedBitBecomesANamedBitListWithA0080W) {
    resolved_module result = resolve_module_text(module(identifier_types), {}, [](assignments& all) {
        value_node* mark = identifier_value(all.types["B"], "mark");
        EXPECT_FALSE(resolve_identifier_value(all.types["B"], nullptr, mark, true));
        EXPECT_EQ(mark->name, nullptr);
        EXPECT_EQ(mark->payload[0].number32, BIT_STRING_NAMED_BITS);
        ASSERT_NE(mark->payload[1].elements, nullptr);
        EXPECT_EQ(static_cast<value_node*>(mark->payload[1].elements->item)->name, intern_name("mark"));
        EXPECT_EQ(mark->payload[1].elements->next, nullptr);
    });
    EXPECT_EQ(result.ids, std::vector<std::string>{"A0080W"}) << result.messages;
    EXPECT_NE(result.messages.find("NamedBit 'mark' should be within {}."), std::string::npos) << result.messages;
}

TEST(IdentifierValues, AChoiceValueWithoutItsAlternativeIsAssumedWithA0217W) {
    resolved_module result = resolve_module_text(module(identifier_types), {}, [](assignments& all) {
        value_node* red = identifier_value(all.types["C"], "red");
        EXPECT_FALSE(resolve_identifier_value(all.types["C"], nullptr, red, true));
        value_node* choice = red->payload[0].value;
        ASSERT_NE(choice, nullptr);
        EXPECT_EQ(choice->name, nullptr);
        ASSERT_NE(choice->payload[1].component, nullptr);
        EXPECT_EQ(choice->payload[1].component->name, intern_name("a"));
        value_node* chosen = choice->payload[0].value;
        ASSERT_NE(chosen, nullptr);
        ASSERT_NE(chosen->payload[0].value, nullptr);
        EXPECT_EQ(chosen->payload[0].value->name, intern_name("red"));
        // Two levels of CHOICE: the inner alternative's number is found too.
        value_node* high = identifier_value(all.types["N"], "high");
        EXPECT_FALSE(resolve_identifier_value(all.types["N"], nullptr, high, true));
        ASSERT_NE(high->payload[0].value, nullptr);
        EXPECT_EQ(high->payload[0].value->payload[1].component->name, intern_name("x"));
    });
    // The two levels of N give the same message at the same line, which is printed once.
    EXPECT_EQ(result.ids, (std::vector<std::string>{"A0217W", "A0217W"})) << result.messages;
    EXPECT_NE(result.messages.find("The identifier 'red' is missing from the value and is assumed."),
              std::string::npos)
        << result.messages;
}

TEST(IdentifierValues, AnIdentifierOfSeveralAlternativesIsAmbiguous) {
    resolved_module result = resolve_module_text(module(identifier_types), {}, [](assignments& all) {
        value_node* red = identifier_value(all.types["D"], "red");
        EXPECT_TRUE(resolve_identifier_value(all.types["D"], nullptr, red, true));
        EXPECT_EQ(red->payload[0].value, nullptr);
    });
    EXPECT_EQ(result.ids, std::vector<std::string>{"A0434E"}) << result.messages;
    EXPECT_NE(result.messages.find("The choice value 'red' is ambiguously defined."), std::string::npos)
        << result.messages;
}

TEST(IdentifierValues, AnUnknownIdentifierIsNotDefined) {
    resolved_module result = resolve_module_text(module(identifier_types), {}, [](assignments& all) {
        value_node* blue = identifier_value(all.types["E"], "blue");
        EXPECT_TRUE(resolve_identifier_value(all.types["E"], nullptr, blue, true));
        // Unasked, nothing is said.
        EXPECT_TRUE(resolve_identifier_value(all.types["E"], nullptr, identifier_value(all.types["E"], "blue"), false));
        // A CHOICE that contains itself is searched once.
        value_node* none = identifier_value(all.types["R"], "none");
        EXPECT_TRUE(resolve_identifier_value(all.types["R"], nullptr, none, true));
        EXPECT_EQ(all.right("R")->flags & TYPE_FLAG_IDENTIFIER_GUARD, 0u);
    });
    EXPECT_EQ(result.ids, (std::vector<std::string>{"A0052E", "A0052E"})) << result.messages;
    EXPECT_NE(result.messages.find("'blue' is not defined."), std::string::npos) << result.messages;
    EXPECT_EQ(result.lines_of("A0052E"), (std::vector<int>{2, 2})) << result.messages;
}

// --- Misspellings ----------------------------------------------------------------------------

std::vector<uint32_t> code_points(const char* text) {
    std::vector<uint32_t> out;
    for (const char* p = text; *p != '\0'; ++p)
        out.push_back(static_cast<unsigned char>(*p));
    return out;
}

const char* const arc_words[] = {"iso", "itu-t", "joint-iso-itu-t", nullptr};
const char* const more_words[] = {"recommendation", nullptr};
const char* const* const keyword_lists[] = {arc_words, more_words};

TEST_F(TypeTargetNodes, AnExactKeywordIsTakenSilently) {
    std::vector<uint32_t> text = code_points("itu-t");
    bool replaced = true;
    EXPECT_STREQ(assume_misspelling(keyword_lists, 2, text.data(), text.size(), &replaced), "itu-t");
    EXPECT_FALSE(replaced);
    EXPECT_TRUE(ids().empty()) << messages();
}

TEST_F(TypeTargetNodes, AMisspeltKeywordIsAssumedWithA0238W) {
    std::vector<uint32_t> text = code_points("recomendation");
    bool replaced = false;
    EXPECT_STREQ(assume_misspelling(keyword_lists, 2, text.data(), text.size(), &replaced), "recommendation");
    EXPECT_TRUE(replaced);
    EXPECT_EQ(ids(), std::vector<std::string>{"A0238W"}) << messages();
    EXPECT_NE(messages().find("'recomendation' is assumed to be a misspelling of 'recommendation'."),
              std::string::npos)
        << messages();
}

TEST_F(TypeTargetNodes, UnderDesignerWarningsAMisspellingIsAnError) {
    set_flag(flag::designerWarnings, true);
    std::vector<uint32_t> text = code_points("joint-iso-itu");
    bool replaced = false;
    EXPECT_STREQ(assume_misspelling(keyword_lists, 2, text.data(), text.size(), &replaced), "joint-iso-itu-t");
    set_flag(flag::designerWarnings, false);
    EXPECT_EQ(ids(), std::vector<std::string>{"A0238E"}) << messages();
    EXPECT_EQ(counters.error_count, 1);
}

TEST_F(TypeTargetNodes, CharactersBeyondLatin1AreShownInUtf8AndCompareAsQuestionMarks) {
    std::vector<uint32_t> text = code_points("recommendatio");
    text.push_back(0x3B1); // Greek alpha
    bool replaced = false;
    EXPECT_STREQ(assume_misspelling(keyword_lists, 2, text.data(), text.size(), &replaced), "recommendation");
    EXPECT_NE(messages().find("'recommendatio\xCE\xB1' is assumed"), std::string::npos) << messages();
}

TEST_F(TypeTargetNodes, LongOrUnlikeTextsMatchNoKeyword) {
    std::vector<uint32_t> long_text(32, 'i');
    bool replaced = true;
    EXPECT_EQ(assume_misspelling(keyword_lists, 2, long_text.data(), long_text.size(), &replaced), nullptr);
    EXPECT_FALSE(replaced);
    std::vector<uint32_t> other = code_points("administration");
    EXPECT_EQ(assume_misspelling(keyword_lists, 2, other.data(), other.size(), &replaced), nullptr);
    EXPECT_TRUE(ids().empty()) << messages();
}

// --- Enumeration numbers ---------------------------------------------------------------------

named_number_cell* enumeration(std::vector<std::pair<const char*, int64_t>> items) {
    named_number_cell* head = nullptr;
    named_number_cell** tail = &head;
    for (auto& [name, number] : items) {
        named_number_cell* cell = new_record<named_number_cell>();
        cell->entry = new_value(predefined_integer, intern_name(name));
        cell->entry->payload[0].number = num_from_int64(number);
        *tail = cell;
        tail = &cell->next;
    }
    return head;
}

int64_t number_of(named_number_cell* cell) {
    return num_to_int64(cell->entry->payload[0].number, 0, 0);
}

TEST_F(TypeTargetNodes, TheNextFreeNumberIsTheLargestUnusedOneBelow) {
    named_number_cell* list = enumeration({{"a", 5}, {"b", 4}, {"c", 2}, {"d", 5}});
    named_number_cell* d = list->next->next->next;
    next_free_enumeration_number(list, d);
    EXPECT_EQ(number_of(d), 3);
    named_number_cell* low = enumeration({{"a", 0}, {"b", 1}, {"c", 1}});
    named_number_cell* c = low->next->next;
    next_free_enumeration_number(low, c);
    EXPECT_EQ(number_of(c), -1);
    // The other entries keep their numbers.
    EXPECT_EQ(number_of(low), 0);
    EXPECT_EQ(number_of(low->next), 1);
}

// --- OBJECT IDENTIFIER lengths and digit fields -------------------------------------------------

struct oid_length_case {
    std::vector<int64_t> arcs;
    bool is_oid;
    int32_t octets;
};

class OidLengths : public TypeTargetNodes, public ::testing::WithParamInterface<oid_length_case> {};

TEST_P(OidLengths, CountTheContentsOctets) {
    value_node* last = nullptr;
    for (int64_t arc : GetParam().arcs)
        last = make_oid_component(nullptr, num_from_int64(arc), last);
    EXPECT_EQ(oid_value_encoded_length(last, GetParam().is_oid), GetParam().octets);
}

INSTANTIATE_TEST_SUITE_P(Cases, OidLengths,
                         ::testing::Values(
                             // 1.2 -> 42; 840 -> 2 octets; 113549 -> 3 octets
                             oid_length_case{{1, 2, 840, 113549}, true, 6},
                             // 2.999 -> 1079, two octets
                             oid_length_case{{2, 999, 3}, true, 3},
                             oid_length_case{{0, 0}, true, 1},
                             oid_length_case{{2, 1, 127, 128}, true, 4},
                             // a negative arc has no encoding
                             oid_length_case{{1, 3, -1}, true, -1},
                             oid_length_case{{8571, 3, 2}, false, 4},
                             oid_length_case{{0}, false, 1}));

TEST_F(TypeTargetNodes, AnOidArcOfSixtyFourBitsTakesTenOctets) {
    value_node* last = make_oid_component(nullptr, num_from_int64(2), nullptr);
    last = make_oid_component(nullptr, num_from_uint64(UINT64_MAX), last);
    // 80 + (2^64 - 1) needs 65 bits: ten octets.
    EXPECT_EQ(oid_value_encoded_length(last, true), 10);
    EXPECT_EQ(oid_value_encoded_length(last, false), 1 + 10);
}

TEST_F(TypeTargetNodes, AnOidWithAnArcWithoutNumberHasNoLength) {
    value_node* last = make_oid_component(intern_name("iso"), nullptr, nullptr);
    EXPECT_EQ(oid_value_encoded_length(last, true), -1);
}

TEST(FixedDigits, AreReadOrRefused) {
    EXPECT_EQ(fixed_digits_value("20230517", 4), 2023);
    EXPECT_EQ(fixed_digits_value("0517", 2), 5);
    EXPECT_EQ(fixed_digits_value("12a4", 4), -1);
    EXPECT_EQ(fixed_digits_value("12", 4), -1); // the terminator is no digit
    EXPECT_EQ(fixed_digits_value("", 0), 0);
    EXPECT_EQ(fixed_digits_value("999999999", 9), 999999999);
    EXPECT_EQ(fixed_digits_value("1234567890", 10), -1); // beyond what the result holds
    EXPECT_EQ(fixed_digits_value(nullptr, 2), -1);
}

} // namespace
