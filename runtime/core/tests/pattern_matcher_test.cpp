// Tests of the PATTERN matcher over flat forms written by hand from the layout of
// pattern_matcher.h: single characters, ranges compared as unsigned codes, any character, word
// boundaries, loops, alternatives and counted repetitions; the refusal of damaged forms; the
// length of a form read from its words; the limits that end a pathological match; and the
// run-time's matcher entry and PATTERN check with their codes and diagnostics.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/core/pattern_constraint.h"
#include "runtime/core/pattern_matcher.h"
#include "runtime/core/rule_linking.h"
#include "runtime/core/tests/test_world.h"

namespace {

constexpr uint32_t A = PATTERN_ACCEPT;
using Words = std::vector<uint32_t>;
using Codes = std::vector<uint32_t>;

Codes codes_of(const std::string& text) {
    Codes codes;
    for (unsigned char c : text)
        codes.push_back(c);
    return codes;
}

// a
const Words one_a = {1, PATTERN_CHARACTER, A, 'a', 0};
// [a-c]*: state 0 enters the class (state 1) or ends; state 1 reads a class character and
// goes back.
const Words class_loop = {2, PATTERN_EMPTY, 1, PATTERN_EMPTY, A, 0, PATTERN_RANGE, 0, 'a', 'c', 0};
// x#(2,3): state 0 is the repetition (body state 2, then the end); state 2 reads x and goes to
// state 1, which ends one pass.
const Words x_two_or_three = {3, PATTERN_REPEAT_HEAD, 2, A, 2, 3, 0, PATTERN_REPEAT_TAIL, 0, 0,
                              PATTERN_CHARACTER, 1, 'x', 0};
// \b[a-z]
const Words boundary_letter = {2, PATTERN_WORD_BOUNDARY, 1, 0, PATTERN_RANGE, A, 'a', 'z', 0};
// a\bb and a\b-
const Words a_boundary_b = {3, PATTERN_CHARACTER, 1, 'a', 0, PATTERN_WORD_BOUNDARY, 2, 0, PATTERN_CHARACTER, A, 'b', 0};
const Words a_boundary_dash = {3, PATTERN_CHARACTER, 1, 'a', 0, PATTERN_WORD_BOUNDARY, 2, 0,
                               PATTERN_CHARACTER, A, '-', 0};
// a|b
const Words a_or_b = {3, PATTERN_EMPTY, 1, PATTERN_EMPTY, 2, 0, PATTERN_CHARACTER, A, 'a', 0,
                      PATTERN_CHARACTER, A, 'b', 0};
// one character of any code
const Words any = {1, PATTERN_ANY, A, 0};
// [{0,1,0,0}-{0,16,255,255}]: the planes above the first
const Words upper_planes = {1, PATTERN_RANGE, A, 0x10000, 0x10FFFF, 0};
// codes from 0x80000000 up, which a signed comparison would take for negative
const Words high_codes = {1, PATTERN_RANGE, A, 0x80000000u, 0xFFFFFFFFu, 0};
// [{0,0,4,0}-{0,0,4,255}]*: Cyrillic letters
const Words cyrillic_loop = {2, PATTERN_EMPTY, 1, PATTERN_EMPTY, A, 0, PATTERN_RANGE, 0, 0x400, 0x4FF, 0};
// (((a?)#(0,400))#(0,400))#(0,400)b: nested repetitions whose counters grow without reading
const Words tangle = {
    8,
    PATTERN_REPEAT_HEAD, 1, 7, 0, 400, 0,
    PATTERN_REPEAT_HEAD, 2, 6, 0, 400, 0,
    PATTERN_REPEAT_HEAD, 3, 5, 0, 400, 0,
    PATTERN_CHARACTER, 4, 'a', PATTERN_EMPTY, 4, 0,
    PATTERN_REPEAT_TAIL, 2, 0,
    PATTERN_REPEAT_TAIL, 1, 0,
    PATTERN_REPEAT_TAIL, 0, 0,
    PATTERN_CHARACTER, A, 'b', 0,
};

TEST(PatternMatcher, FlatFormsAgainstValues) {
    struct Case {
        const Words* words;
        Codes value;
        bool matches;
    };
    const Case cases[] = {
        {&one_a, codes_of("a"), true},
        {&one_a, codes_of(""), false},
        {&one_a, codes_of("ab"), false},
        {&class_loop, codes_of(""), true},
        {&class_loop, codes_of("cabba"), true},
        {&class_loop, codes_of("abd"), false},
        {&x_two_or_three, codes_of("xx"), true},
        {&x_two_or_three, codes_of("xxx"), true},
        {&x_two_or_three, codes_of("x"), false},
        {&x_two_or_three, codes_of("xxxx"), false},
        {&x_two_or_three, codes_of(""), false},
        {&boundary_letter, codes_of("a"), true},        // a boundary at position 0 before a letter
        {&a_boundary_b, codes_of("ab"), false},         // none between two letters
        {&a_boundary_dash, codes_of("a-"), true},
        {&a_or_b, codes_of("a"), true},
        {&a_or_b, codes_of("b"), true},
        {&a_or_b, codes_of("ab"), false},
        {&any, Codes{0xE9}, true},
        {&any, Codes{}, false},
        {&upper_planes, Codes{0x1F600}, true},
        {&upper_planes, Codes{0xFFFF}, false},
        {&high_codes, Codes{0xFFFFFFF0u}, true},
        {&high_codes, Codes{0x7FFFFFFF}, false},
        {&tangle, codes_of("b"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(*c.words) + " " + testing::PrintToString(c.value));
        EXPECT_TRUE(pattern_flat_valid(c.words->data(), c.words->size()));
        EXPECT_EQ(pattern_match_flat(c.words->data(), c.words->size(), c.value.data(), c.value.size(), 0),
                  c.matches ? PATTERN_MATCHES : PATTERN_DOES_NOT_MATCH);
    }
}

TEST(PatternMatcher, DamagedFormsAreRefused) {
    const Words damaged[] = {
        {1},                                  // a state without its closing word
        {1, PATTERN_CHARACTER, A},            // a transition cut short
        {1, 9, A, 0},                         // no such kind
        {1, PATTERN_CHARACTER, 1, 'a', 0},    // target beyond the states
        {1, PATTERN_CHARACTER, A, 'a', 0, 0}, // a word left over
        {2, PATTERN_REPEAT_TAIL, 1, 0, PATTERN_EMPTY, A, 0}, // a tail to a state that is no head
        {1, PATTERN_REPEAT_HEAD, 0, A, 3, 2, 0},              // minimum above maximum
        {1, PATTERN_REPEAT_HEAD, A, A, 0, 1, 0},              // a body that is no state
        {5, 0, 0},                                            // more states than words
        {PATTERN_ACCEPT},
    };
    const uint32_t value[] = {'a'};
    for (const Words& words : damaged) {
        SCOPED_TRACE(testing::PrintToString(words));
        EXPECT_FALSE(pattern_flat_valid(words.data(), words.size()));
        EXPECT_EQ(pattern_match_flat(words.data(), words.size(), value, 1, 0), PATTERN_MALFORMED);
    }
    // No words, or no states, is the empty expression.
    EXPECT_EQ(pattern_match_flat(nullptr, 0, nullptr, 0, 0), PATTERN_MATCHES);
    const uint32_t none[] = {0};
    EXPECT_EQ(pattern_match_flat(none, 1, value, 1, 0), PATTERN_DOES_NOT_MATCH);
}

// The control table holds a flat form without its length: it is read from the words.
TEST(PatternMatcher, TheExtentOfAFormIsReadFromItsWords) {
    for (const Words* words : {&one_a, &class_loop, &x_two_or_three, &a_boundary_b, &a_or_b, &tangle}) {
        Words followed = *words;
        followed.insert(followed.end(), {99, 98, 97});         // whatever lies behind the form
        size_t count = 0;
        EXPECT_TRUE(pattern_flat_extent(followed.data(), &count));
        EXPECT_EQ(count, words->size());
    }
    size_t count = 7;
    EXPECT_TRUE(pattern_flat_extent(nullptr, &count));
    EXPECT_EQ(count, 0u);
    const uint32_t empty[] = {0};
    EXPECT_TRUE(pattern_flat_extent(empty, &count));
    EXPECT_EQ(count, 1u);
    const uint32_t unknown_kind[] = {1, 9, A, 0};
    EXPECT_FALSE(pattern_flat_extent(unknown_kind, &count));
    const uint32_t accept_as_count[] = {A};
    EXPECT_FALSE(pattern_flat_extent(accept_as_count, &count));
}

// The counters of the nested repetitions make millions of pairs live at the first position:
// the match ends at the limit of live pairs even when the caller allows any number of steps.
TEST(PatternMatcher, APathologicalFormEndsAtItsLimits) {
    const Codes value = codes_of("aaaac");
    EXPECT_EQ(pattern_match_flat(tangle.data(), tangle.size(), value.data(), value.size(), 0), PATTERN_STEP_LIMIT);
    EXPECT_EQ(pattern_match_flat(tangle.data(), tangle.size(), value.data(), value.size(), UINT64_MAX),
              PATTERN_STEP_LIMIT);
    EXPECT_EQ(pattern_match_flat(tangle.data(), tangle.size(), value.data(), value.size(), 1000), PATTERN_STEP_LIMIT);
}

TEST(PatternMatch, RunTimeEntryCodes) {
    TestWorld world;
    const Codes abc = codes_of("abc");
    const Codes abd = codes_of("abd");
    EXPECT_EQ(pattern_match(world.get(), class_loop.data(), abc.data(), abc.size()), PATTERN_MATCH_OK);
    EXPECT_EQ(pattern_match(world.get(), class_loop.data(), abd.data(), abd.size()), PATTERN_MATCH_FAILS);
    const Codes tangled = codes_of("aac");
    EXPECT_EQ(pattern_match(world.get(), tangle.data(), tangled.data(), tangled.size()), PATTERN_MATCH_LIMIT);
    const uint32_t unknown_kind[] = {1, 9, A, 0};
    EXPECT_EQ(pattern_match(world.get(), unknown_kind, abc.data(), abc.size()), PATTERN_MATCH_MALFORMED);
    const uint32_t bad_target[] = {1, PATTERN_CHARACTER, 5, 'a', 0};
    EXPECT_EQ(pattern_match(world.get(), bad_target, abc.data(), 1), PATTERN_MATCH_MALFORMED);
    // No pattern is the empty expression.
    EXPECT_EQ(pattern_match(world.get(), nullptr, nullptr, 0), PATTERN_MATCH_OK);
    EXPECT_EQ(pattern_match(world.get(), nullptr, abc.data(), 1), PATTERN_MATCH_FAILS);
}

// A world whose PATTERN matcher is linked, and the entry of a flat form.
struct CheckWorld {
    TestWorld world;
    CheckWorld() { link_pattern_matcher(world.get()); }
    static ct_constraint_entry entry(const uint32_t* words) {
        return ct_constraint_entry{CL_LAST, CK_PATTERN, 0, reinterpret_cast<uintptr_t>(words)};
    }
    // The return code of the check (that of the raised row), 0 when it passes.
    int32_t text(const ct_constraint_entry& e, const void* data, size_t count, uint32_t unit, bool utf8 = false) {
        return world.call([&] { pattern_constraint_check_text(world.get(), &e, data, count, unit, utf8); });
    }
};

TEST(PatternCheck, CharactersOfEveryWidth) {
    CheckWorld w;
    const ct_constraint_entry cyrillic = CheckWorld::entry(cyrillic_loop.data());
    const ct_constraint_entry abc = CheckWorld::entry(class_loop.data());
    const ct_constraint_entry planes = CheckWorld::entry(upper_planes.data());
    const std::string octets = "cab";
    const uint16_t bmp[] = {0x416, 0x443, 0x43A};           // Жук
    const uint16_t mixed[] = {0x416, 'z'};
    const uint32_t universal[] = {0x1F600};
    const std::string utf8 = "\xD0\x96\xD1\x83\xD0\xBA";   // Жук
    struct Case {
        const ct_constraint_entry* entry;
        const void* data;
        size_t count;
        uint32_t unit;
        bool utf8;
        int32_t code;       // 0, or the code of the raised row
    };
    const Case cases[] = {
        {&abc, octets.data(), 3, 1, false, 0},
        {&abc, "abd", 3, 1, false, 17},                     // row 151: no match
        {&cyrillic, bmp, 3, 2, false, 0},
        {&cyrillic, mixed, 2, 2, false, 17},
        {&planes, universal, 1, 4, false, 0},
        {&cyrillic, utf8.data(), utf8.size(), 1, true, 0},
        {&cyrillic, utf8.data(), 1, 1, true, 5},             // row 135: a sequence cut short
        {&abc, "ab", 2, 3, false, 15},                       // row 101: no such unit size
        {&abc, nullptr, 2, 1, false, 11},                    // row 71: characters without data
        {&abc, nullptr, 0, 1, false, 0},                     // the empty value
    };
    for (const Case& c : cases) {
        EXPECT_EQ(w.text(*c.entry, c.data, c.count, c.unit, c.utf8), c.code)
            << c.count << " units of " << c.unit << ": " << w.world.message();
    }
    EXPECT_EQ(w.world.message(), "E0011S: Unexpected NULL pointer in input.\n");
}

TEST(PatternCheck, RowsOfTheCheck) {
    CheckWorld w;
    const Codes abd = codes_of("abd");
    const ct_constraint_entry abc = CheckWorld::entry(class_loop.data());
    EXPECT_EQ(w.world.call([&] { pattern_constraint_check(w.world.get(), &abc, abd.data(), abd.size()); }), 17);
    EXPECT_EQ(w.world.message(), "E0162S: Pattern constraint violated.\n");
    // The empty expression (no flat form) takes only the empty value.
    const ct_constraint_entry empty = CheckWorld::entry(nullptr);
    EXPECT_EQ(w.world.call([&] { pattern_constraint_check(w.world.get(), &empty, nullptr, 0); }), 0);
    EXPECT_EQ(w.world.call([&] { pattern_constraint_check(w.world.get(), &empty, abd.data(), 1); }), 17);
    // An entry of another kind, or words that are no flat form: row 124.
    const ct_constraint_entry size{CL_LAST, CK_SIZE, 0, 0};
    EXPECT_EQ(w.world.call([&] { pattern_constraint_check(w.world.get(), &size, abd.data(), 1); }), 18);
    const uint32_t unknown_kind[] = {1, 9, A, 0};
    const ct_constraint_entry damaged = CheckWorld::entry(unknown_kind);
    EXPECT_EQ(w.world.call([&] { pattern_constraint_check(w.world.get(), &damaged, abd.data(), 1); }), 18);
    EXPECT_EQ(w.world.message(), "E0056S: This error cannot happen; inform Vyr, code = 23.\n");
    // The limit of work: row 315.
    const Codes tangled = codes_of("aac");
    const ct_constraint_entry tangled_entry = CheckWorld::entry(tangle.data());
    EXPECT_EQ(w.world.call([&] { pattern_constraint_check(w.world.get(), &tangled_entry, tangled.data(), 3); }), 10);
    EXPECT_EQ(w.world.message(), "E0364S: Implementation restriction exceeded by a PATTERN match of this value.\n");
    // Without a linked matcher: row 152.
    w.world->inner->patternMatcher = nullptr;
    EXPECT_EQ(w.world.call([&] { pattern_constraint_check(w.world.get(), &abc, abd.data(), 1); }), 101);
    EXPECT_EQ(w.world.message(), "E0163S: Pattern constraint checker not linked or initialized.\n");
}

} // namespace
