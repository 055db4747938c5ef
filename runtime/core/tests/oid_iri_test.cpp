// Tests of the OID-IRI and RELATIVE-OID-IRI check: leading arcs, arc characters (ASCII and
// UTF-8 labels), the rows and excerpts of faults, and the three ways a fault is reported.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/oid_iri.h"
#include "runtime/core/tests/test_world.h"

namespace {

// Checks with IRI_KEEP_ERROR; the result and the row kept.
struct Outcome {
    int32_t result;
    int32_t row;
};
Outcome check(VyrGlobal* world, const std::string& text, uint32_t flags) {
    world->memoryErrorCode = 0;
    int32_t result = oid_iri_check(world, text.data(), text.size(), flags | IRI_KEEP_ERROR);
    return {result, world->memoryErrorCode};
}

TEST(OidIri, Texts) {
    TestWorld world;
    world->operation = OP_ENCODE;
    struct Case {
        std::string text;
        uint32_t flags;
        int32_t row;                // 0: valid
    };
    const Case cases[] = {
        {"/ITU-T/Recommendation/X/680", IRI_ABSOLUTE, 0},
        {"/ITU-T/Recommendation/0", IRI_ABSOLUTE, 288},
        {"/ITU-T/Recommendation/27", IRI_ABSOLUTE, 288},
        {"/ITU-T/Recommendation/26", IRI_ABSOLUTE, 0},
        {"/ITU-T/Recommendation/07", IRI_ABSOLUTE, 288},
        {"/ITU-T/Recommendation/x", IRI_ABSOLUTE, 288},
        {"/0/0/Z/1", IRI_ABSOLUTE, 0},
        {"/ITU-T/Recommendation", IRI_ABSOLUTE, 0},
        {"/ITU-T/Recommendation/", IRI_ABSOLUTE, 287},
        {"/ITU-T/Administration/208", IRI_ABSOLUTE, 0},
        {"/ITU-T/Network-Operator/5", IRI_ABSOLUTE, 0},
        {"/ITU-T/Standard", IRI_ABSOLUTE, 288},
        {"/ISO/Member-Body/840", IRI_ABSOLUTE, 0},
        {"/ISO/Identified-Organization/6", IRI_ABSOLUTE, 0},
        {"/ISO/39", IRI_ABSOLUTE, 0},
        {"/ISO/10/1", IRI_ABSOLUTE, 0},
        {"/ISO/40", IRI_ABSOLUTE, 288},
        {"/ISO/05", IRI_ABSOLUTE, 288},
        {"/ISO//1", IRI_ABSOLUTE, 287},
        {"/ISO/", IRI_ABSOLUTE, 287},
        {"/ISO", IRI_ABSOLUTE, 0},
        {"/Joint-ISO-ITU-T/Example", IRI_ABSOLUTE, 0},
        {"/2/999/1", IRI_ABSOLUTE, 0},
        {"/2//1", IRI_ABSOLUTE, 287},
        {"/Example/a_b.c~d-e", IRI_ABSOLUTE, 0},
        {"/Example/01", IRI_ABSOLUTE, 288},
        {"/Example/0", IRI_ABSOLUTE, 0},
        {"/Example/0a", IRI_ABSOLUTE, 0},
        {"/Example/a b", IRI_ABSOLUTE, 288},
        {"/Example/a\tb", IRI_ABSOLUTE, 288},
        {"/Example/", IRI_ABSOLUTE, 287},
        {"//Example", IRI_ABSOLUTE, 287},
        {"Example", IRI_ABSOLUTE, 287},
        {"/", IRI_ABSOLUTE, 287},
        {"", IRI_ABSOLUTE, 287},
        // UTF-8 labels: U+00E9, U+4E2D, U+1F600 (plane 1) are ucschar; U+FDD0 is not.
        {"/Example/caf\xC3\xA9", IRI_ABSOLUTE, 0},
        {"/Example/\xE4\xB8\xAD", IRI_ABSOLUTE, 0},
        {"/Example/\xF0\x9F\x98\x80", IRI_ABSOLUTE, 0},
        {"/Example/\xEF\xB7\x90", IRI_ABSOLUTE, 288},
        {"/Example/\xC2\x9F", IRI_ABSOLUTE, 288},        // U+009F, a control character
        {"/Example/\xC3", IRI_ABSOLUTE, 288},            // truncated sequence
        {"/Example/\xE4\xB8", IRI_ABSOLUTE, 288},
        {"/Example/\xA9", IRI_ABSOLUTE, 288},            // continuation octet first
        {"/Example/\xC0\xAF", IRI_ABSOLUTE, 288},        // overlong "/"
        {"/Example/\xED\xA0\x80", IRI_ABSOLUTE, 288},    // a surrogate
        {"/Example/\xF4\x90\x80\x80", IRI_ABSOLUTE, 288},  // above U+10FFFF
        // RELATIVE-OID-IRI
        {"a/b/0", IRI_RELATIVE, 0},
        {"x", IRI_RELATIVE, 0},
        {"/x", IRI_RELATIVE, 287},
        {"x/", IRI_RELATIVE, 287},
        {"x//y", IRI_RELATIVE, 287},
        {"00", IRI_RELATIVE, 288},
        {"", IRI_RELATIVE, 287},
    };
    for (const Case& c : cases) {
        Outcome o = check(world.get(), c.text, c.flags);
        EXPECT_EQ(o.result, c.row == 0 ? 0 : -1) << c.text;
        EXPECT_EQ(o.row, c.row) << c.text;
    }
}

TEST(OidIri, ExcerptsOfLongPieces) {
    std::string piece;
    for (int i = 0; i < 300; ++i)
        piece += char('a' + i % 26);
    char out[128];
    struct Case {
        size_t length;
        size_t fault;
        std::string expected;
    };
    const Case cases[] = {
        {127, 100, piece.substr(0, 127)},
        {128, 123, piece.substr(0, 124) + "..."},
        {300, 124, "..." + piece.substr(64, 121) + "..."},      // 176 follow the fault
        {300, 176, "..." + piece.substr(116, 121) + "..."},     // exactly 124 follow
        {300, 177, "..." + piece.substr(300 - 124)},            // 123 follow
    };
    for (const Case& c : cases) {
        oid_iri_excerpt(piece.data(), c.length, c.fault, out, sizeof out);
        EXPECT_EQ(std::string(out), c.expected) << c.length << " " << c.fault;
        EXPECT_LE(std::string(out).size(), 127u);
    }
}

TEST(OidIri, ReportingWays) {
    TestWorld world;
    world->operation = OP_DECODE;
    world->direction = 1;
    const std::string bad = "/Example/a b";
    // Kept: the row and the arc's excerpt.
    EXPECT_EQ(oid_iri_check(world.get(), bad.data(), bad.size(), IRI_ABSOLUTE | IRI_KEEP_ERROR), -1);
    EXPECT_EQ(world->memoryErrorCode, 288);
    EXPECT_STREQ(static_cast<const char*>(world->errorValuePointer), "a b");
    // Raised with the excerpt.
    EXPECT_EQ(world.call([&] { oid_iri_check(world.get(), bad.data(), bad.size(), IRI_ABSOLUTE); }), 5);
    EXPECT_EQ(world.message(), "D0335E: Invalid arc in the OID internationalized resource identifier value: 'a b'.\n");
    const std::string empty_arc = "/ISO//1";
    EXPECT_EQ(world.call([&] { oid_iri_check(world.get(), empty_arc.data(), empty_arc.size(), IRI_ABSOLUTE); }), 5);
    EXPECT_EQ(world.message(),
              "D0334E: Invalid OID internationalized resource identifier value: '/ISO//1'.\n");
    // Handed to the error function without an excerpt.
    static int32_t handed_row;
    static const void* handed_argument;
    handed_row = 0;
    handed_argument = &handed_row;
    world->errorHandler = [](VyrGlobal*, int32_t message, const void* argument) {
        handed_row = message;
        handed_argument = argument;
    };
    world->internalFlags |= IF_OID_IRI_NO_EXCERPT;
    EXPECT_EQ(oid_iri_check(world.get(), bad.data(), bad.size(), IRI_ABSOLUTE), -1);
    EXPECT_EQ(handed_row, 288);
    EXPECT_EQ(handed_argument, nullptr);
    // Outside encoding and decoding no excerpt is made.
    world->operation = OP_CHECK;
    EXPECT_EQ(oid_iri_check(world.get(), bad.data(), bad.size(), IRI_ABSOLUTE | IRI_KEEP_ERROR), -1);
    EXPECT_EQ(world->errorValuePointer, nullptr);
    // A long text is shown cut around the fault.
    world->operation = OP_ENCODE;
    std::string long_arc(200, 'x');
    long_arc[150] = '#';
    std::string text = "/Example/" + long_arc;
    EXPECT_EQ(oid_iri_check(world.get(), text.data(), text.size(), IRI_ABSOLUTE | IRI_KEEP_ERROR), -1);
    EXPECT_EQ(std::string(static_cast<const char*>(world->errorValuePointer)),
              "..." + long_arc.substr(200 - 124));
}

TEST(OidIri, EveryPrefixIsCheckedWithinItsLength) {
    TestWorld world;
    world->operation = OP_ENCODE;
    const std::string text = "/ITU-T/Recommendation/X/680/caf\xC3\xA9";
    for (size_t n = 0; n <= text.size(); ++n) {
        std::vector<char> copy(text.begin(), text.begin() + n);
        int32_t result = oid_iri_check(world.get(), copy.data(), copy.size(), IRI_ABSOLUTE | IRI_KEEP_ERROR);
        const char last = n > 0 ? text[n - 1] : '\0';
        // Invalid: too short, an empty last arc, a second arc that is a part of
        // "Recommendation" (n 8 to 20), a truncated UTF-8 sequence.
        bool expected_valid = n >= 2 && last != '/' && !(n >= 8 && n <= 20) && n != text.size() - 1;
        EXPECT_EQ(result == 0, expected_valid) << n;
    }
}

} // namespace
