// Tests of the PATTERN compiler and of matching compiled expressions: values against compiled
// expressions (a table of cases), the messages of bad expressions with their codes, the flat
// form the run-time reads (its layout worked out by hand for small expressions), and the
// bounds: long values without deep recursion, deep nesting of groups refused, and a
// pathological expression reported at the step limit. The matcher's own tests over flat
// forms are the run-time's (runtime/core/tests/pattern_matcher_test.cpp).
#include "compiler/check/pattern_expressions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "compiler/basic/heap.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/range_list.h"
#include "compiler/check/semantic_resets.h"
#include "compiler/testing/message_capture.h"
#include "runtime/core/pattern_matcher.h"

namespace {

// Code points of a text: ASCII characters one by one; "\u{...}" is not used, wider
// characters are appended by the tests themselves.
std::vector<uint32_t> codes_of(const std::string& text) {
    std::vector<uint32_t> codes;
    for (unsigned char c : text)
        codes.push_back(c);
    return codes;
}

class PatternTest : public ::testing::Test {
protected:
    void SetUp() override {
        options = option_state{};
        capture_ = std::make_unique<message_capture>();
        pattern_reset();
    }
    void TearDown() override {
        capture_.reset();
        pattern_reset();
        free_all_memory();
    }

    // Compiles the expression; the code is returned and the automaton kept.
    int compile(const std::vector<uint32_t>& expression, bool quiet = false) {
        start_ = nullptr;
        negated_ = false;
        return compile_pattern(expression.data(), int32_t(expression.size()), &start_, quiet, 7, "T", &negated_);
    }
    int compile(const std::string& expression, bool quiet = false) { return compile(codes_of(expression), quiet); }

    int match(const std::vector<uint32_t>& value) {
        return match_pattern(start_, value.data(), int32_t(value.size()));
    }
    int match(const std::string& value) { return match(codes_of(value)); }

    // Starts the capture of messages afresh (the old capture goes first, so that the
    // message stream it had taken over is given back before the new one takes it).
    void fresh_capture() {
        capture_.reset();
        capture_ = std::make_unique<message_capture>();
    }

    std::vector<std::string> ids() const { return message_ids_in(capture_->text()); }
    std::string messages() const { return capture_->text(); }

    pattern_state* start_ = nullptr;
    bool negated_ = false;
    std::unique_ptr<message_capture> capture_;
};

struct match_case {
    const char* expression;
    const char* value;
    bool matches;
};

TEST_F(PatternTest, ValuesMatchTheExpressionsAsWritten) {
    const match_case cases[] = {
        // The empty expression matches only the empty value.
        {"", "", true},
        {"", "a", false},
        {"a*", "", true},
        {"a*", "aaaa", true},
        {"a+", "", false},
        {"a+", "a", true},
        {"(a|b)#(2,3)", "ab", true},
        {"(a|b)#(2,3)", "aba", true},
        {"(a|b)#(2,3)", "a", false},
        {"(a|b)#(2,3)", "abab", false},
        {"\\bfoo\\b", "foo", true},
        {"a\\bb", "ab", false},
        {"(a*)*", "aaa", true},
        {"(a*)*", "aaab", false},
        {"[^a]", "b", true},
        {"[^a]", "a", false},
        // '#' takes one digit: a once, then the character 2.
        {"a#12", "a2", true},
        {"a#12", "aaaaaaaaaaaa", false},
        {"a#(2,)", "a", false},
        {"a#(2,)", "aaaaa", true},
        {"a#(,2)", "", true},
        {"a#(,2)", "aaa", false},
        {"a#()b", "b", true},
        {"a#0b", "b", true},
        {"a#0b", "ab", false},
        // A '{' that starts no complete Quadruple is itself.
        {"x{a", "x{a", true},
        {"x{1,2}", "x{1,2}", true},
        {"(|a)b", "b", true},
        {"(|a)b", "ab", true},
        {"a|", "", true},
        {"a|", "a", true},
        {"\\N", "N", true},
        {"\\.", ".", true},
        {"\\.", "x", false},
        {".", "x", true},
        {"\\d+", "0123", true},
        {"\\d+", "01a", false},
        {"\\w", "_", false},
        {"\\w\\w\\w", "aZ9", true},
        {"[a-c]x", "bx", true},
        {"[a-c]x", "dx", false},
        {"[\\d-]", "-", true},
        {"[\\d-]", "5", true},
        {"[-a]", "-", true},
        {"[]a]", "]", true},
        {"[a-]", "-", true},
        {"[\\b]", "_", true},
        {"[\\b]", "a", false},
        {"[\\ra]", "\r", true},
        {"[\\t]", "\t", true},
        {"\\t\\r", "\t\r", true},
        {"(a#(1,2)b)#(2)", "abaab", true},
        {"(a#(1,2)b)#(2)", "ab", false},
        {"(a#(1,2)b)#(2)", "aaabab", false},
        // A quantifier's exit lies between whole passes of its piece, never inside a loop
        // of the piece that comes back to the piece's first state.
        {"(a*b)*", "aa", false},
        {"(a*b)*", "aab", true},
        {"(a*b)*", "abaab", true},
        {"(a*b)*", "", true},
        {"(a*b)?", "aa", false},
        {"(a*b)?", "aab", true},
        // Repetitions of a piece that may be empty.
        {"(a?)#3", "", true},
        {"(a?)#3", "aa", true},
        {"(a?)#3", "aaaa", false},
        {"(a?)#(2,)", "", true},
        {"((a|b)#(1,3)c)+", "abcbbbcac", true},
        {"((a|b)#(1,3)c)+", "abbbbc", false},
        {"[{0,0,0,0}-{255,255,255,255}]", "q", true},
        {"[^{0,0,0,0}-{255,255,255,255}]", "q", false},
        {"[^{0,0,0,0}-{255,255,255,255}]", "", false},
        {"[^ ]", " ", false},
    };
    for (const match_case& c : cases) {
        SCOPED_TRACE(std::string(c.expression) + " against \"" + c.value + "\"");
        ASSERT_EQ(compile(c.expression), PATTERN_OK) << messages();
        EXPECT_FALSE(negated_);
        EXPECT_EQ(match(c.value), c.matches ? PATTERN_MATCHES : PATTERN_DOES_NOT_MATCH);
    }
    EXPECT_TRUE(ids().empty()) << messages();
}

TEST_F(PatternTest, CharactersBeyondTheBasicPlaneAndQuadruples) {
    ASSERT_EQ(compile("[^a]"), PATTERN_OK);
    EXPECT_EQ(match(std::vector<uint32_t>{0x10000}), PATTERN_MATCHES);
    EXPECT_EQ(match(std::vector<uint32_t>{0xFFFFFFFF}), PATTERN_MATCHES);
    ASSERT_EQ(compile("{0,0,1,0}"), PATTERN_OK);
    EXPECT_EQ(match(std::vector<uint32_t>{256}), PATTERN_MATCHES);
    EXPECT_EQ(match(std::vector<uint32_t>{1}), PATTERN_DOES_NOT_MATCH);
    ASSERT_EQ(compile("[{0,0,4,0}-{0,0,4,255}]+"), PATTERN_OK);
    EXPECT_EQ(match(std::vector<uint32_t>{0x410, 0x44F}), PATTERN_MATCHES);
    EXPECT_EQ(match(std::vector<uint32_t>{0x410, 0x500}), PATTERN_DOES_NOT_MATCH);
    // '.' leaves out the line-ending characters 10 to 13 only.
    ASSERT_EQ(compile("."), PATTERN_OK);
    for (uint32_t c : {10u, 11u, 12u, 13u})
        EXPECT_EQ(match(std::vector<uint32_t>{c}), PATTERN_DOES_NOT_MATCH) << c;
    for (uint32_t c : {9u, 14u, 0x1F600u})
        EXPECT_EQ(match(std::vector<uint32_t>{c}), PATTERN_MATCHES) << c;
    // A written expression may hold characters of any plane.
    ASSERT_EQ(compile(std::vector<uint32_t>{0x1F600, '+'}), PATTERN_OK);
    EXPECT_EQ(match(std::vector<uint32_t>{0x1F600, 0x1F600}), PATTERN_MATCHES);
}

// The written expression of no leading, trailing or doubled space is kept as its
// complement: a value satisfies the constraint when it does not match what is kept.
TEST_F(PatternTest, TheSpacingExpressionIsKeptAsItsComplement) {
    ASSERT_EQ(compile("([^ ]([^ ]| [^ ])*)?"), PATTERN_OK);
    EXPECT_TRUE(negated_);
    const std::pair<const char*, bool> satisfied[] = {
        {"a b", true}, {"", true}, {"ab", true}, {"a  b", false}, {" a", false}, {"a ", false}, {" ", false},
    };
    for (const auto& s : satisfied) {
        SCOPED_TRACE(s.first);
        const bool matches = match(s.first) == PATTERN_MATCHES;
        EXPECT_EQ(matches != negated_, s.second);
    }
    // Any other spelling is compiled as written.
    ASSERT_EQ(compile("([^ ]([^ ]| [^ ])*)"), PATTERN_OK);
    EXPECT_FALSE(negated_);
}

struct error_case {
    std::string expression;
    int code;
    const char* id;
    const char* text; // a part of the message
};

TEST_F(PatternTest, BadExpressionsAreReportedWithTheirCodes) {
    const std::string e_acute(1, '\xE9');
    const error_case cases[] = {
        {"a#(3,2)", PATTERN_COUNTERS_REVERSED, "A0914E", "\"#(3,2)\" is less than the first counter"},
        {"a)b", PATTERN_ILLEGAL_CHARACTER, "A0912E", "applied to the type 'T' contains at least one illegal character ')'"},
        {"*a", PATTERN_ILLEGAL_CHARACTER, "A0912E", "character '*'"},
        {"a|+", PATTERN_ILLEGAL_CHARACTER, "A0912E", "character '+'"},
        {"?", PATTERN_ILLEGAL_CHARACTER, "A0912E", "character '?'"},
        {"#", PATTERN_ILLEGAL_CHARACTER, "A0912E", "character '#'"},
        {"a]", PATTERN_ILLEGAL_CHARACTER, "A0912E", "character ']'"},
        {"[a-\\d]", PATTERN_CLASS_ESCAPE_IN_RANGE, "A0912E", "character '\\d'"},
        {"[\\w-z]", PATTERN_CLASS_ESCAPE_IN_RANGE, "A0912E", "character '\\w'"},
        {"{0,0,1,256}", PATTERN_QUADRUPLE_RANGE, "A0430E", "The number for the Cell in a Quadruple must be in the range from 0 to 255."},
        {"[{300,0,0,0}]", PATTERN_QUADRUPLE_RANGE, "A0430E", "the Group in a Quadruple"},
        {"(ab", PATTERN_PAREN_EXPECTED, "A0120E", "expecting ')' in a regular expression but found end of regular expression."},
        {"a#(2", PATTERN_PAREN_EXPECTED, "A0120E", "expecting ')' in a regular expression"},
        {"a#(2,x)", PATTERN_PAREN_EXPECTED, "A0120E", "but found 'x'"},
        {"a#x", PATTERN_COUNTER_EXPECTED, "A0120E",
         "expecting a counter 'n' from the operator \"#n\" or \"#(n)\" or \"#(n,m)\" in a regular expression but found 'x'."},
        {"a#", PATTERN_COUNTER_EXPECTED, "A0120E", "but found end of regular expression."},
        {"a#" + e_acute, PATTERN_COUNTER_EXPECTED, "A0120E", "but found UCS-4 0x000000E9 character."},
        {"a#(2147483648)", PATTERN_COUNTER_TOO_LARGE, "A0913E", "The counter '2147483648' specified"},
        {"a#(1,99999999999999999999)", PATTERN_COUNTER_TOO_LARGE, "A0913E", "'99999999999999999999'"},
        {"[ab", PATTERN_UNEXPECTED_END, "A0911E",
         "Unexpected end of a regular expression in the 'PatternConstraint' applied to the type 'T'."},
        {"\\", PATTERN_UNEXPECTED_END, "A0911E", "Unexpected end"},
        {"[a\\", PATTERN_UNEXPECTED_END, "A0911E", "Unexpected end"},
    };
    for (const error_case& c : cases) {
        SCOPED_TRACE(c.expression);
        fresh_capture();
        EXPECT_EQ(compile(c.expression), c.code);
        EXPECT_EQ(start_, nullptr);
        EXPECT_EQ(ids(), std::vector<std::string>{c.id});
        EXPECT_NE(messages().find(c.text), std::string::npos) << messages();
    }
}

TEST_F(PatternTest, QuietCompilationGivesTheCodeWithoutMessages) {
    EXPECT_EQ(compile("a#(3,2)", true), PATTERN_COUNTERS_REVERSED);
    EXPECT_EQ(compile("[ab", true), PATTERN_UNEXPECTED_END);
    EXPECT_TRUE(ids().empty()) << messages();
}

TEST_F(PatternTest, CountersUpToTheLimitAreAccepted) {
    ASSERT_EQ(compile("a#(0,2147483647)"), PATTERN_OK) << messages();
    EXPECT_EQ(match(std::string(1000, 'a')), PATTERN_MATCHES);
}

TEST_F(PatternTest, GroupsNestUpToTheLimit) {
    const int depth = PATTERN_MAX_GROUP_DEPTH;
    ASSERT_EQ(compile(std::string(depth, '(') + "a" + std::string(depth, ')')), PATTERN_OK) << messages();
    EXPECT_EQ(match("a"), PATTERN_MATCHES);
    EXPECT_EQ(compile(std::string(depth + 1, '(') + "a" + std::string(depth + 1, ')')), PATTERN_TOO_DEEP);
    EXPECT_EQ(ids(), std::vector<std::string>{"C1347E"});
    // Far deeper text is refused the same way, without exhausting the stack.
    fresh_capture();
    EXPECT_EQ(compile(std::string(200000, '(')), PATTERN_TOO_DEEP);
    EXPECT_EQ(ids(), std::vector<std::string>{"C1347E"});
}

// Flat forms worked out by hand from the layout (pattern_matcher.h).
TEST_F(PatternTest, TheFlatFormNumbersStatesFromTheStart) {
    const uint32_t A = PATTERN_ACCEPT;
    struct flat_case {
        const char* expression;
        std::vector<uint32_t> words;
    };
    const flat_case cases[] = {
        {"a", {1, PATTERN_CHARACTER, A, 'a', 0}},
        {"[a-c]", {1, PATTERN_RANGE, A, 'a', 'c', 0}},
        {"ab", {2, PATTERN_CHARACTER, 1, 'a', 0, PATTERN_CHARACTER, A, 'b', 0}},
        {"\\b", {1, PATTERN_WORD_BOUNDARY, A, 0}},
        {"[{0,0,0,0}-{255,255,255,255}]", {1, PATTERN_ANY, A, 0}},
        // The head and tail come after the piece in the chain; numbering starts at the
        // head, the start state, and goes round.
        {"a#(2,3)",
         {3, PATTERN_REPEAT_HEAD, 2, A, 2, 3, 0, PATTERN_REPEAT_TAIL, 0, 0, PATTERN_CHARACTER, 1, 'a', 0}},
        {"a#(1,)",
         {3, PATTERN_REPEAT_HEAD, 2, A, 1, PATTERN_UNBOUNDED, 0, PATTERN_REPEAT_TAIL, 0, 0, PATTERN_CHARACTER, 1,
          'a', 0}},
        {"a|b", {3, PATTERN_EMPTY, 1, PATTERN_EMPTY, 2, 0, PATTERN_CHARACTER, A, 'a', 0, PATTERN_CHARACTER, A, 'b', 0}},
        // '*' puts its own state in front of the piece: a loop back to it and an exit.
        {"a*", {2, PATTERN_EMPTY, 1, PATTERN_EMPTY, A, 0, PATTERN_CHARACTER, 0, 'a', 0}},
        {"[^b]", {1, PATTERN_RANGE, A, 0, 'a', PATTERN_RANGE, A, 'c', 0xFFFFFFFF, 0}},
    };
    for (const flat_case& c : cases) {
        SCOPED_TRACE(c.expression);
        ASSERT_EQ(compile(c.expression), PATTERN_OK) << messages();
        uint32_t count = 0;
        uint32_t* words = flatten_pattern(start_, &count);
        ASSERT_NE(words, nullptr);
        EXPECT_EQ(std::vector<uint32_t>(words, words + count), c.words);
        EXPECT_TRUE(pattern_flat_valid(words, count));
    }
    ASSERT_EQ(compile(""), PATTERN_OK);
    uint32_t count = 5;
    EXPECT_EQ(flatten_pattern(start_, &count), nullptr);
    EXPECT_EQ(count, 0u);
}

// A value of 300,000 characters is matched by position, not by a recursion per
// character: loops, alternatives and counted repetitions alike.
TEST_F(PatternTest, LongValuesNeedNoDeepStack) {
    std::string value;
    for (int i = 0; i < 300000; ++i)
        value += char('a' + i % 3);
    for (const char* expression : {"[a-c]*", "(a|b|c)*", "(abc)+", "((a|b)c?)*", "(abc)#(100000)", ".*c"}) {
        SCOPED_TRACE(expression);
        ASSERT_EQ(compile(expression), PATTERN_OK);
        EXPECT_EQ(match(value), PATTERN_MATCHES);
        EXPECT_EQ(match(value + "d"), PATTERN_DOES_NOT_MATCH);
    }
}

// Counted repetitions nested in one another keep many counter values alive at once; the
// match gives up at the step limit and says so, instead of running on.
TEST_F(PatternTest, APathologicalExpressionStopsAtTheStepLimit) {
    ASSERT_EQ(compile("(((a?)#(0,400))#(0,400))#(0,400)b"), PATTERN_OK);
    EXPECT_EQ(match("aaaac"), PATTERN_STEP_LIMIT);
    // The same expression answers at once when the value leads straight to the end.
    EXPECT_EQ(match("b"), PATTERN_MATCHES);
}

TEST_F(PatternTest, TheStepLimitIsTheCallersWhenGiven) {
    ASSERT_EQ(compile("(a|b)*c"), PATTERN_OK);
    uint32_t count = 0;
    uint32_t* words = flatten_pattern(start_, &count);
    const std::vector<uint32_t> value = codes_of(std::string(100, 'a') + "c");
    EXPECT_EQ(pattern_match_flat(words, count, value.data(), value.size(), 50), PATTERN_STEP_LIMIT);
    EXPECT_EQ(pattern_match_flat(words, count, value.data(), value.size(), 0), PATTERN_MATCHES);
    EXPECT_EQ(pattern_default_step_limit(4, 10), PATTERN_MIN_STEP_LIMIT);
    EXPECT_EQ(pattern_default_step_limit(100, 10000000), 100 * PATTERN_STEPS_PER_STATE_AND_CHARACTER * 10000001);
    EXPECT_EQ(pattern_default_step_limit(0xFFFFFFFE, SIZE_MAX), UINT64_MAX);
}

TEST_F(PatternTest, TheFullAlphabetIsTheSharedEveryCharacterList) {
    range_list* all = full_alphabet();
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all, all_characters_range());
    EXPECT_EQ(all->low, 0u);
    EXPECT_EQ(all->high, 0xFFFFFFFFu);
    EXPECT_EQ(all->next, nullptr);
}

TEST_F(PatternTest, WordCharacters) {
    for (char c : {'0', '9', 'A', 'Z', 'a', 'z'})
        EXPECT_TRUE(is_word_character(c)) << c;
    for (uint32_t c : {uint32_t('/'), uint32_t(':'), uint32_t('@'), uint32_t('['), uint32_t('`'), uint32_t('{'), uint32_t('_'), 0xE9u})
        EXPECT_FALSE(is_word_character(c)) << c;
}

} // namespace
