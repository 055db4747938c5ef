// Tests of permitted alphabets: the default alphabets of the string types, the alphabets
// of FROM operands of types read from small module texts (with their messages), the
// PATTERN constraint check with named character references, and the character-string
// value helpers that the alphabets use.
//
// The type and value checks are not part of this build yet: while they are placeholders
// the tests stand in a type check that only makes the attribute record and a value check
// that accepts the value as written (alphabet_services).
#include "compiler/check/alphabet_constraints.h"

#include <string>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/string_pieces.h"
#include "compiler/ast/type_info.h"
#include "compiler/basic/range_list.h"
#include "compiler/basic/string_arena.h"
#include "compiler/check/checker_state.h"
#include "compiler/check/pattern_expressions.h"
#include "compiler/check/permitted_alphabets.h"
#include "compiler/check/semantic_resets.h"
#include "compiler/check/string_values.h"
#include "compiler/parse/constraint_parser.h"
#include "compiler/parse/tests/type_parser_fixture.h"

namespace {

type_info* record_only(type_node* type, const char*, bool) {
    if (type->info == nullptr) type->info = type_info_new(0, 0);
    return type->info;
}

value_node* as_written(value_node** slot, type_node*, bool, const char*) {
    return *slot;
}

class AlphabetsTest : public TypeParserTest {
protected:
    void SetUp() override {
        TypeParserTest::SetUp();
        constraint_parser_reset();
        alphabet_reset();
        pattern_reset();
        checker_state_reset();
        string_arena_init();
        saved_ = alphabet_services;
        alphabet_services = {record_only, as_written};
        wrong_includes_seen = false;
    }
    void TearDown() override {
        alphabet_services = saved_;
        alphabet_reset();
        pattern_reset();
        checker_state_reset();
        constraint_parser_reset();
        TypeParserTest::TearDown();
    }

    // The first element of the constrained type that the assignment defines.
    static constraint_node* constraint_of(const char* name) {
        type_node* type = defined_type(name);
        if (type == nullptr || type->form != FORM_CONSTRAINED) return nullptr;
        return type->payload[0].constraint;
    }

    // The alphabet that the FROM element of the assignment's type permits, as text of
    // ranges "lo-hi" (codes), or "failed".
    std::string from_alphabet(const char* name) {
        constraint_node* from = constraint_of(name);
        if (from == nullptr || from->kind != CONSTRAINT_FROM) return "no FROM";
        range_list* ranges = nullptr;
        if (permitted_alphabet_of(defined_type(name), from->operand[0].element, &ranges, name) != 0) return "failed";
        return ranges_text(ranges);
    }

    static std::string ranges_text(const range_list* ranges) {
        std::string text;
        for (const range_list* r = ranges; r != nullptr; r = r->next)
            text += (text.empty() ? "" : " ") + std::to_string(r->low) + "-" + std::to_string(r->high);
        return text;
    }

    // A value of the string type holding the text.
    static value_node* text_value(const char* type_name, const char* text) {
        value_node* value = new_value(string_type_by_name(type_name), nullptr);
        value->payload[0].string = make_cstring_value(text);
        return value;
    }

    // A value assignment name ::= text of the string type, bound in the scope.
    static void bind_value(const char* name, const char* type_name, const char* text) {
        value_node* named = new_value(string_type_by_name(type_name), intern_name(name));
        named->payload[0].value = text_value(type_name, text);
        named->flags |= VALUE_FLAG_ASSIGNED;
        bind_name(intern_name(name), BIND_VALUEREFERENCE)->definition = named;
    }

    // A PATTERN element whose value is the text of the string type.
    static constraint_node* pattern_element(const char* type_name, const char* text) {
        constraint_node* element = new_constraint(CONSTRAINT_PATTERN);
        element->operand[0].value = text_value(type_name, text);
        return element;
    }

    int admits(constraint_node* element, const std::string& value) {
        std::vector<uint32_t> codes(value.begin(), value.end());
        return pattern_element_admits(element, codes.data(), int32_t(codes.size()), "v", 1);
    }

    alphabet_check_services saved_{};
};

TEST_F(AlphabetsTest, TheDefaultAlphabetsOfTheStringTypes) {
    range_list* printable = string_type_alphabet(string_type_by_name("PrintableString"));
    ASSERT_NE(printable, nullptr);
    EXPECT_EQ(ranges_size(printable), 74u);
    for (char c : std::string(" '()+,-./0123456789:=?AZaz"))
        EXPECT_TRUE(ranges_contain(uint8_t(c), printable)) << c;
    for (char c : std::string("*@!\"#&;<>[]_~"))
        EXPECT_FALSE(ranges_contain(uint8_t(c), printable)) << c;
    EXPECT_EQ(alphabet_bits_per_character(ranges_size(printable)), 7);
    // Asked again, the same list.
    EXPECT_EQ(string_type_alphabet(string_type_by_name("PrintableString")), printable);

    range_list* numeric = string_type_alphabet(string_type_by_name("NumericString"));
    EXPECT_EQ(ranges_text(numeric), "32-32 48-57");
    EXPECT_EQ(alphabet_bits_per_character(ranges_size(numeric)), 4);
    EXPECT_EQ(ranges_text(string_type_alphabet(string_type_by_name("IA5String"))), "0-127");
    EXPECT_EQ(ranges_text(string_type_alphabet(string_type_by_name("VisibleString"))), "32-126");
    EXPECT_EQ(ranges_text(string_type_alphabet(string_type_by_name("BMPString"))), "0-65535");
    EXPECT_EQ(string_type_alphabet(string_type_by_name("UTF8String")), all_characters_range());
    EXPECT_EQ(string_type_alphabet(string_type_by_name("UniversalString")), all_characters_range());
    for (const char* none : {"GeneralString", "TeletexString", "VideotexString", "GraphicString"})
        EXPECT_EQ(string_type_alphabet(string_type_by_name(none)), nullptr) << none;
}

TEST_F(AlphabetsTest, WideStringTypes) {
    EXPECT_TRUE(string_type_is_wide(string_type_by_name("BMPString")));
    EXPECT_TRUE(string_type_is_wide(string_type_by_name("UniversalString")));
    EXPECT_FALSE(string_type_is_wide(string_type_by_name("IA5String")));
    parse_module_text("U ::= UTF8String\n");
    type_node* utf8 = defined_type("U");
    EXPECT_FALSE(string_type_is_wide(utf8));
    utf8->info = type_info_new(0, 0);
    utf8->info->directives[1] = DIRECTIVE2_BMPSTRING;
    EXPECT_TRUE(string_type_is_wide(utf8));
    utf8->info->directives[1] = 0;
    give_flag(flag::lean);
    options.compat_effective[compat::BMPleanUTF8String / 32] |= 1u << (compat::BMPleanUTF8String % 32);
    EXPECT_TRUE(string_type_is_wide(utf8));
    utf8->info->directives[0] = DIRECTIVE1_UNBOUNDED;
    EXPECT_FALSE(string_type_is_wide(utf8));
}

TEST_F(AlphabetsTest, CharacterSetDescriptorsAreShared) {
    parse_module_text("P ::= PrintableString\nQ ::= PrintableString\nN ::= NumericString\nB ::= BMPString\n");
    int32_t bits = 0;
    charset_descriptor* p = string_charset_descriptor(defined_type("P"), &bits);
    EXPECT_EQ(bits, 7);
    charset_descriptor* q = string_charset_descriptor(defined_type("Q"), &bits);
    EXPECT_EQ(p, q);
    charset_descriptor* n = string_charset_descriptor(defined_type("N"), &bits);
    EXPECT_EQ(bits, 4);
    EXPECT_NE(n, p);
    ASSERT_NE(p->alphabet, nullptr);
    EXPECT_EQ(p->alphabet->narrow, 1);
    charset_descriptor* b = string_charset_descriptor(defined_type("B"), &bits);
    EXPECT_EQ(bits, 16);
    EXPECT_EQ(b->alphabet, nullptr);
    // Equal alphabets share one entry.
    range_list* copy = range_new('A', 'Z');
    range_list* again = range_new('A', 'Z');
    alphabet_entry* first = alphabet_intern(&copy, false);
    EXPECT_EQ(alphabet_intern(&again, false), first);
    EXPECT_EQ(again, copy);
    range_list* wide = range_new('A', 'Z');
    EXPECT_NE(alphabet_intern(&wide, true), first);
}

struct from_case {
    const char* text;
    const char* alphabet; // ranges, or "failed"
    std::vector<std::string> ids;
};

TEST_F(AlphabetsTest, AlphabetsOfFromOperands) {
    const from_case cases[] = {
        {"T ::= PrintableString (FROM (\"A\"..\"Z\"))", "65-90", {}},
        {"T ::= PrintableString (FROM (\"Z\"..\"A\"))", "failed", {"A0031E"}},
        {"T ::= PrintableString (FROM (\"AB\"..\"Z\"))", "failed", {"A0453E"}},
        {"T ::= PrintableString (FROM (MIN..\"Z\"))", "failed", {"C0454E"}},
        // A range is limited to the characters of the string type.
        {"T ::= NumericString (FROM (\" \"..\"9\"))", "32-32 48-57", {}},
        {"T ::= IA5String (FROM (\"a\"<..<\"e\"))", "98-100", {}},
        {"T ::= IA5String (FROM (\"abcab\"))", "97-99", {}},
        {"T ::= IA5String (FROM (\"a\"..\"c\" | \"x\"))", "97-99 120-120", {}},
        {"T ::= IA5String (FROM (\"a\"..\"m\" ^ \"k\"..\"z\"))", "107-109", {}},
        {"T ::= IA5String (FROM ((\"a\"..\"z\") EXCEPT \"q\"))", "97-112 114-122", {}},
        // ALL EXCEPT a character the type does not have: warned, the rest stays.
        {"T ::= NumericString (FROM (ALL EXCEPT \"~\"))", "32-32 48-57", {"A0207W"}},
        {"T ::= NumericString (FROM (ALL EXCEPT \" \"))", "48-57", {}},
    };
    for (const from_case& c : cases) {
        SCOPED_TRACE(c.text);
        TearDown();
        SetUp();
        parse_module_text(c.text);
        ASSERT_TRUE(message_ids().empty()) << messages();
        EXPECT_EQ(from_alphabet("T"), c.alphabet);
        EXPECT_EQ(message_ids(), c.ids) << messages();
    }
}

TEST_F(AlphabetsTest, TheWarningNamesTheCharactersOutsideTheType) {
    parse_module_text("T ::= NumericString (FROM (ALL EXCEPT \"~\"))");
    from_alphabet("T");
    EXPECT_NE(messages().find("A0207W: Illegal subset: '~' is not a value of the parent type."), std::string::npos)
        << messages();
}

TEST_F(AlphabetsTest, IncludedTypesInFrom) {
    parse_module_text("L ::= IA5String\n"
                      "T ::= PrintableString (FROM (L))\n"
                      "B ::= BMPString\n"
                      "W ::= IA5String (FROM (B))\n"
                      "I ::= INTEGER\n"
                      "X ::= IA5String (FROM (I))\n");
    ASSERT_TRUE(message_ids().empty()) << messages();
    // The included alphabet limited to the constrained type's.
    EXPECT_EQ(from_alphabet("T"), ranges_text(string_type_alphabet(string_type_by_name("PrintableString"))));
    EXPECT_EQ(from_alphabet("W"), "failed");
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0027E"});
    EXPECT_TRUE(wrong_includes_seen);
    EXPECT_EQ(from_alphabet("X"), "failed");
    EXPECT_EQ(message_ids(), (std::vector<std::string>{"A0027E", "A0027E"}));
}

TEST_F(AlphabetsTest, WhereFromMayStand) {
    parse_module_text("I ::= INTEGER\nG ::= GeneralString\nP ::= PrintableString\nO ::= OID-IRI\n");
    EXPECT_TRUE(check_from_allowed(defined_type("I"), false, "I"));
    EXPECT_FALSE(check_from_allowed(defined_type("G"), false, "G"));
    EXPECT_TRUE(check_from_allowed(defined_type("G"), true, "G"));
    EXPECT_FALSE(check_from_allowed(defined_type("P"), true, "P"));
    EXPECT_TRUE(check_from_allowed(defined_type("O"), false, "O"));
    EXPECT_EQ(message_ids(), (std::vector<std::string>{"A0032E", "A0593E", "A0032E"}));
    EXPECT_NE(messages().find("FROM is used incorrectly with 'I'.  The permitted alphabet subtype constraint"),
              std::string::npos);
}

TEST_F(AlphabetsTest, ChildAlphabetsMustMeetTheParents) {
    parse_module_text("N ::= NumericString\nL ::= IA5String\n");
    type_node* child = defined_type("L");
    child->info = type_info_new(0, 0);
    child->info->alphabet = new_record<permitted_alphabet>();
    child->info->alphabet->full = range_new('a', 'z');
    EXPECT_EQ(check_from_subset(child, defined_type("N"), "L", "N"), nullptr);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0584W"});
    EXPECT_EQ(child->info->alphabet->full, nullptr);
    child->info->alphabet->full = range_new('0', 'z');
    EXPECT_EQ(ranges_text(check_from_subset(child, defined_type("N"), "L", "N")), "48-57");
}

TEST_F(AlphabetsTest, AlphabetsWithoutControlCharacters) {
    bool partial = true;
    type_info* info = type_info_new(0, 0);
    EXPECT_FALSE(alphabet_excludes_controls(info, &partial, STRING_CODE_IA5, 1));
    EXPECT_FALSE(partial);
    EXPECT_TRUE(alphabet_excludes_controls(info, &partial, STRING_CODE_PRINTABLE, 1));
    EXPECT_TRUE(alphabet_excludes_controls(info, &partial, STRING_CODE_OID_IRI, 7));
    EXPECT_FALSE(alphabet_excludes_controls(info, &partial, STRING_CODE_GENERAL, 1));
    // PrintableString has the space but no TAB.
    EXPECT_FALSE(alphabet_excludes_controls(info, &partial, STRING_CODE_PRINTABLE, 4));
    EXPECT_TRUE(alphabet_excludes_controls(info, &partial, STRING_CODE_PRINTABLE, 2));
    // An IA5String whose effective alphabet is the lower-case letters.
    info->alphabet = new_record<permitted_alphabet>();
    info->alphabet->full = range_new('a', 'z');
    EXPECT_TRUE(alphabet_excludes_controls(info, &partial, STRING_CODE_IA5, 1));
    // With the whole IA5 alphabet, a SIZE element leaves the controls in, a single value
    // of letters takes them out.
    info->alphabet->full = nullptr;
    parse_module_text("S ::= IA5String (SIZE (1))\nV ::= IA5String (\"abc\")\n");
    info->constraints = constraint_of("S");
    EXPECT_FALSE(alphabet_excludes_controls(info, &partial, STRING_CODE_IA5, 1));
    info->constraints = constraint_of("V");
    EXPECT_TRUE(alphabet_excludes_controls(info, &partial, STRING_CODE_IA5, 1));
}

TEST_F(AlphabetsTest, PatternConstraintsAreCompiledOnce) {
    parse_module_text("T ::= IA5String\nO ::= ObjectDescriptor\n");
    constraint_node* element = pattern_element("UniversalString", "[a-z]+");
    check_pattern_constraint(defined_type("T"), element, "T");
    ASSERT_EQ(pattern_check_state(element), PATTERN_VALID) << messages();
    EXPECT_EQ(admits(element, "abc"), 1);
    EXPECT_EQ(admits(element, "ABC"), 0);
    // A second check changes nothing and says nothing.
    check_pattern_constraint(defined_type("T"), element, "T");
    EXPECT_TRUE(message_ids().empty());

    constraint_node* on_descriptor = pattern_element("UniversalString", "a");
    check_pattern_constraint(defined_type("O"), on_descriptor, "O");
    EXPECT_EQ(pattern_check_state(on_descriptor), PATTERN_INVALID);
    constraint_node* ia5_value = pattern_element("IA5String", "a");
    check_pattern_constraint(defined_type("T"), ia5_value, "T");
    EXPECT_EQ(pattern_check_state(ia5_value), PATTERN_INVALID);
    constraint_node* reversed = pattern_element("UTF8String", "a#(3,2)");
    check_pattern_constraint(defined_type("T"), reversed, "T");
    EXPECT_EQ(pattern_check_state(reversed), PATTERN_INVALID);
    EXPECT_EQ(message_ids(), (std::vector<std::string>{"A0996E", "A0907E", "A0914E"}));
    // An element that failed its check admits every value.
    EXPECT_EQ(admits(reversed, "zzz"), 1);
}

TEST_F(AlphabetsTest, TheSpacingPatternIsSatisfiedByWellSpacedValues) {
    parse_module_text("T ::= UTF8String\n");
    constraint_node* element = pattern_element("UniversalString", "([^ ]([^ ]| [^ ])*)?");
    check_pattern_constraint(defined_type("T"), element, "T");
    ASSERT_EQ(pattern_check_state(element), PATTERN_VALID);
    EXPECT_TRUE(pattern_negated(element));
    EXPECT_EQ(admits(element, "a b"), 1);
    EXPECT_EQ(admits(element, "a  b"), 0);
    EXPECT_EQ(admits(element, " a"), 0);
}

struct reference_case {
    const char* expression;
    const char* matching;     // a value that satisfies it, or none
    const char* not_matching; // a value that does not, or none
    std::vector<std::string> ids;
};

TEST_F(AlphabetsTest, NamedCharacterReferencesAreExpanded) {
    parse_module_text("N ::= NumericString\nB ::= BMPString\nT ::= IA5String\n");
    bind_value("plus", "IA5String", "+");
    bind_value("ex", "IA5String", "x");
    bind_value("two", "IA5String", "ab");
    const reference_case cases[] = {
        {"\\N{N}+", "12 3", "12a", {}},
        {"x\\N{plus}y", "x+y", "xxy", {}},
        {"[\\N{ex}-z]+", "xyz", "w", {}},
        {"[#\\N{N}]+", "#1 ", "a", {}},
        {"[\\N{N}-z]", nullptr, nullptr, {"A0912E"}},
        {"[a-\\N{N}]", nullptr, nullptr, {"A0912E"}},
        {"\\N{two}", nullptr, nullptr, {"A0908E"}},
        {"\\N{B}", nullptr, nullptr, {"A0909E"}},
        {"\\N{Missing}", nullptr, nullptr, {"A0052E"}},
        // A quantifier group is copied as it stands.
        {"a#(1,2)", "aa", "aaa", {}},
    };
    for (const reference_case& c : cases) {
        SCOPED_TRACE(c.expression);
        forget_messages();
        constraint_node* element = pattern_element("UniversalString", c.expression);
        check_pattern_constraint(defined_type("T"), element, "T");
        EXPECT_EQ(message_ids(), c.ids) << messages();
        EXPECT_EQ(pattern_check_state(element), c.ids.empty() ? PATTERN_VALID : PATTERN_INVALID);
        if (c.matching != nullptr) {
            EXPECT_EQ(admits(element, c.matching), 1);
        }
        if (c.not_matching != nullptr) {
            EXPECT_EQ(admits(element, c.not_matching), 0);
        }
    }
    forget_messages();
    constraint_node* element = pattern_element("UniversalString", "[\\N{N}-z]");
    check_pattern_constraint(defined_type("T"), element, "T");
    EXPECT_NE(messages().find("contains at least one illegal character '\\N{N}'."), std::string::npos) << messages();
}

TEST_F(AlphabetsTest, AValueBeyondTheStepLimitIsReportedNotChecked) {
    parse_module_text("T ::= IA5String\n");
    constraint_node* element = pattern_element("UniversalString", "(((a?)#(0,400))#(0,400))#(0,400)b");
    check_pattern_constraint(defined_type("T"), element, "T");
    ASSERT_EQ(pattern_check_state(element), PATTERN_VALID);
    EXPECT_EQ(admits(element, "aaaac"), -1);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"C1348W"});
    EXPECT_NE(messages().find("The value of 'v' was not checked against the 'PatternConstraint'"),
              std::string::npos);
    EXPECT_EQ(admits(element, "b"), 1);
}

TEST_F(AlphabetsTest, StringValueHelpers) {
    string_value tuple{};
    tuple.kind = STRING_VALUE_TUPLE;
    tuple.first.tuple[0] = 3;
    tuple.first.tuple[1] = 2;
    EXPECT_TRUE(string_values_equal(&tuple, make_cstring_value("2")));
    EXPECT_FALSE(string_values_equal(&tuple, make_cstring_value("3")));
    EXPECT_TRUE(string_values_equal(make_cstring_value("ab"), make_cstring_value("ab")));
    EXPECT_EQ(string_value_length(&tuple), 1);
    EXPECT_EQ(string_value_length(make_cstring_value("abc")), 3);

    string_piece* e_acute = utf8_from_char(233, utf8_length_of(233));
    ASSERT_NE(e_acute, nullptr);
    EXPECT_EQ(std::string(piece_bytes(e_acute), 2), "\xC3\xA9");
    EXPECT_EQ(utf8_from_char(0xD800, 3), nullptr);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"C0044E"});
    EXPECT_EQ(char_to_text('a'), "a");
    EXPECT_EQ(char_to_text(9), "{0, 0, 0, 9}");
    EXPECT_EQ(char_to_text(0x01020304), "{ 1, 2, 3, 4 }");

    string_value quadruple{};
    quadruple.kind = STRING_VALUE_QUADRUPLE;
    quadruple.first.quadruple = string_char{0, 0, 1, 65};
    bool allocated = false;
    uint32_t row = 0;
    string_value_to_cstring(&quadruple, &allocated, &row, "v", false);
    EXPECT_EQ(row, 0x100u);
    EXPECT_EQ(message_ids(), (std::vector<std::string>{"C0044E", "A0138E"}));
}

// A character list whose items refer to each other: the loop is reported and the rest
// converted.
TEST_F(AlphabetsTest, CircularCharacterListsAreReported) {
    value_node* a = new_value(string_type_by_name("IA5String"), intern_name("a"));
    value_node* b = new_value(string_type_by_name("IA5String"), intern_name("b"));
    auto list_of = [](value_node* item, const char* text) {
        string_value* list = new_record<string_value>();
        list->kind = STRING_VALUE_LIST;
        string_list_cell* first = new_record<string_list_cell>();
        first->kind = STRING_ITEM_VALUE;
        first->item = item;
        string_list_cell* second = new_record<string_list_cell>();
        second->kind = STRING_ITEM_TEXT;
        string_pieces* pieces = new_record<string_pieces>();
        pieces->piece = new_string_piece(text, 1);
        second->item = pieces;
        first->next = second;
        list->first.items = first;
        value_node* value = new_value(string_type_by_name("IA5String"), nullptr);
        value->payload[0].string = list;
        return value;
    };
    a->payload[0].value = list_of(b, "x");
    b->payload[0].value = list_of(a, "y");
    string_chars* chars = string_value_codepoints(a->payload[0].value->payload[0].string);
    ASSERT_NE(chars, nullptr);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0003E"});
    // b (its own reference to a stops there), then a.s text.
    std::string text;
    for (int32_t i = 0; i < chars->count; ++i)
        text += char(string_chars_begin(chars)[i].cell);
    EXPECT_EQ(text, "xyx");
}

} // namespace
