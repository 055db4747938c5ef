// Tests of the OBJECT IDENTIFIER and RELATIVE-OID text conversions: contents octets worked out
// from X.690 8.19 and 8.20, the range rules of the arcs, the output-area rule and truncated or
// damaged contents.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/oid_text.h"
#include "runtime/core/tests/test_world.h"

namespace {

using Octets = std::vector<unsigned char>;

using TextToContents = int32_t (*)(VyrGlobal*, const char*, VyrEncodedObjid*);
using ContentsToText = int32_t (*)(VyrGlobal*, const VyrEncodedObjid*, VyrBuf*);

// Converts through a caller's area of `size` octets; returns the code and the contents.
int32_t to_contents(TextToContents fn, VyrGlobal* world, const char* text, Octets* contents, size_t size = 64) {
    Octets area(size, 0xEE);
    VyrEncodedObjid out{uint16_t(size), area.data()};
    int32_t code = fn(world, text, &out);
    if (code == 0)
        contents->assign(area.begin(), area.begin() + out.length);
    return code;
}

// Converts contents to text through a caller's area of `size` octets.
int32_t to_text(ContentsToText fn, VyrGlobal* world, Octets contents, std::string* text, size_t size = 128,
                int32_t* length = nullptr) {
    std::vector<unsigned char> area(size, 0xEE);
    VyrEncodedObjid in{uint16_t(contents.size()), contents.data()};
    VyrBuf out{int32_t(size), area.data()};
    int32_t code = fn(world, &in, &out);
    if (code == 0)
        *text = std::string(reinterpret_cast<char*>(area.data()));
    if (length)
        *length = out.length;
    return code;
}

TEST(OidText, ObjectIdentifierTextsToContents) {
    TestWorld world;
    struct Case {
        const char* text;
        TextToContents fn;
        int32_t code;
        Octets contents;
    };
    const Case cases[] = {
        // X.690 8.19.5: { 2 999 3 } is 88 37 03.
        {"2.999.3", vyrDottedToEncodedObjid, 0, {0x88, 0x37, 0x03}},
        {"2.999", vyrDottedToEncodedObjid, 0, {0x88, 0x37}},
        {"{ 2 999 3 }", vyrBracesToEncodedObjid, 0, {0x88, 0x37, 0x03}},
        {"1.2.840.113549", vyrDottedToEncodedObjid, 0, {0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D}},
        {"{ 1 2 840 113549 }", vyrBracesToEncodedObjid, 0, {0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D}},
        {"{1 2.840 113549}", vyrDottedToEncodedObjid, 0, {0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D}},
        {"1.3.6.1", vyrDottedToEncodedObjid, 0, {0x2B, 0x06, 0x01}},
        {"0.0.5", vyrDottedToEncodedObjid, 0, {0x00, 0x05}},
        {"00.39", vyrDottedToEncodedObjid, 0, {0x27}},
        {"1.39", vyrDottedToEncodedObjid, 0, {0x4F}},
        {"1.2.18446744073709551615", vyrDottedToEncodedObjid, 0,
         {0x2A, 0x81, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
        // 2 x 40 + (2^64 - 1) needs 65 bits.
        {"2.18446744073709551615", vyrDottedToEncodedObjid, 0,
         {0x82, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x4F}},
        {"1.2.18446744073709551616", vyrDottedToEncodedObjid, 33, {}},
        {"0.0.27", vyrDottedToEncodedObjid, 33, {}},
        {"0.0.0", vyrDottedToEncodedObjid, 33, {}},
        {"0.00.0", vyrDottedToEncodedObjid, 33, {}},
        {"0.40", vyrDottedToEncodedObjid, 33, {}},
        {"1.40", vyrDottedToEncodedObjid, 33, {}},
        {"3.1", vyrDottedToEncodedObjid, 33, {}},
        {"12.1", vyrDottedToEncodedObjid, 33, {}},
        {"1", vyrDottedToEncodedObjid, 10, {}},
        {"{ }", vyrBracesToEncodedObjid, 10, {}},
        {"", vyrDottedToEncodedObjid, 10, {}},
        {"1.2.a", vyrDottedToEncodedObjid, 10, {}},
        {"1.2x", vyrDottedToEncodedObjid, 10, {}},
        {"1,2", vyrDottedToEncodedObjid, 10, {}},
        {"-1.2", vyrDottedToEncodedObjid, 10, {}},
        // X.690 8.20.5: the RELATIVE-OID { 8571 3 2 } is C2 7B 03 02.
        {"8571.3.2", vyrDottedToEncodedRelOid, 0, {0xC2, 0x7B, 0x03, 0x02}},
        {"{ 8571 3 2 }", vyrBracesToEncodedRelOid, 0, {0xC2, 0x7B, 0x03, 0x02}},
        {"43.6.1", vyrDottedToEncodedRelOid, 0, {0x2B, 0x06, 0x01}},
        {"5", vyrDottedToEncodedRelOid, 0, {0x05}},
        {"0", vyrDottedToEncodedRelOid, 0, {0x00}},
        {"{ }", vyrBracesToEncodedRelOid, 0, {}},
        {"", vyrBracesToEncodedRelOid, 10, {}},
        {"18446744073709551616", vyrDottedToEncodedRelOid, 33, {}},
    };
    for (const Case& c : cases) {
        Octets contents;
        EXPECT_EQ(to_contents(c.fn, world.get(), c.text, &contents), c.code) << c.text;
        if (c.code == 0) {
            EXPECT_EQ(contents, c.contents) << c.text;
        }
    }
}

TEST(OidText, FirstSubidentifierOf2_999Is1079) {
    TestWorld world;
    Octets contents;
    ASSERT_EQ(to_contents(vyrDottedToEncodedObjid, world.get(), "2.999", &contents), 0);
    ASSERT_EQ(contents.size(), 2u);
    EXPECT_EQ(((contents[0] & 0x7F) << 7) | contents[1], 1079);
    std::string text;
    ASSERT_EQ(to_text(vyrEncodedObjidToDotted, world.get(), contents, &text), 0);
    EXPECT_EQ(text, "2.999");
}

TEST(OidText, ContentsToTextInEveryMode) {
    TestWorld world;
    struct Case {
        Octets contents;
        ContentsToText fn;
        int32_t code;
        const char* text;
    };
    const Case cases[] = {
        {{0x2B, 0x06, 0x01}, vyrEncodedObjidToDotted, 0, "1.3.6.1"},
        {{0x2B, 0x06, 0x01}, vyrEncodedObjidToBraces, 0, "{ 1 3 6 1 }"},
        {{0x2B, 0x06, 0x01}, vyrEncodedRelOidToDotted, 0, "43.6.1"},
        {{0x2B, 0x06, 0x01}, vyrEncodedRelOidToBraces, 0, "{ 43 6 1 }"},
        {{0x88, 0x37, 0x03}, vyrEncodedObjidToDotted, 0, "2.999.3"},
        {{0x00}, vyrEncodedObjidToDotted, 0, "0.0"},
        {{0x4F}, vyrEncodedObjidToDotted, 0, "1.39"},
        {{0x50}, vyrEncodedObjidToDotted, 0, "2.0"},
        {{0xC2, 0x7B, 0x03, 0x02}, vyrEncodedRelOidToBraces, 0, "{ 8571 3 2 }"},
        // Octets 0x80 at the start of a subidentifier are accepted.
        {{0x2B, 0x80, 0x06}, vyrEncodedObjidToDotted, 0, "1.3.6"},
        {{0x2A, 0x81, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, vyrEncodedObjidToDotted, 0,
         "1.2.18446744073709551615"},
        {{0x82, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x4F}, vyrEncodedObjidToDotted, 0,
         "2.18446744073709551615"},
        // 2^64 as an ordinary arc, and a first subidentifier whose second arc passes 64 bits.
        {{0x2A, 0x82, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00}, vyrEncodedObjidToDotted, 33, ""},
        {{0x84, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00}, vyrEncodedObjidToDotted, 33, ""},
        // Twelve octets in one subidentifier.
        {{0x2A, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01}, vyrEncodedObjidToDotted,
         33, ""},
        // Truncated contents: the last subidentifier does not end.
        {{0x2B, 0x86}, vyrEncodedObjidToDotted, 5, ""},
        {{0x86}, vyrEncodedRelOidToDotted, 5, ""},
        {{}, vyrEncodedObjidToDotted, 5, ""},
    };
    for (const Case& c : cases) {
        std::string text;
        int32_t length = 0;
        EXPECT_EQ(to_text(c.fn, world.get(), c.contents, &text, 128, &length), c.code) << c.text;
        if (c.code == 0) {
            EXPECT_EQ(text, c.text);
            EXPECT_EQ(length, int32_t(text.size() + 1));
        }
    }
}

TEST(OidText, TextsRoundTripThroughContents) {
    TestWorld world;
    const char* texts[] = {"1.2.840.113549.1.1.11", "2.999.3", "0.9.2342.19200300.100.1.1", "2.25.1"};
    for (const char* dotted : texts) {
        Octets contents;
        ASSERT_EQ(to_contents(vyrDottedToEncodedObjid, world.get(), dotted, &contents), 0);
        std::string text;
        ASSERT_EQ(to_text(vyrEncodedObjidToDotted, world.get(), contents, &text), 0);
        EXPECT_EQ(text, dotted);
    }
}

TEST(OidText, AreasThatAreTooSmall) {
    TestWorld world;
    Octets contents;
    // 1.2.840.113549 needs six octets.
    EXPECT_EQ(to_contents(vyrDottedToEncodedObjid, world.get(), "1.2.840.113549", &contents, 5), 1);
    EXPECT_EQ(to_contents(vyrDottedToEncodedObjid, world.get(), "1.2.840.113549", &contents, 6), 0);
    // "1.3.6.1" and its terminator need eight octets; the area then holds a terminated text.
    const Octets oid = {0x2B, 0x06, 0x01};
    std::string text;
    EXPECT_EQ(to_text(vyrEncodedObjidToDotted, world.get(), oid, &text, 7), 1);
    EXPECT_EQ(to_text(vyrEncodedObjidToDotted, world.get(), oid, &text, 8), 0);
    EXPECT_EQ(text, "1.3.6.1");
    std::vector<unsigned char> area(7, 0xEE);
    VyrEncodedObjid in{3, const_cast<unsigned char*>(oid.data())};
    VyrBuf out{7, area.data()};
    ASSERT_EQ(vyrEncodedObjidToDotted(world.get(), &in, &out), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(area.data())), "1.3.6.");
}

TEST(OidText, AllocatingModeGivesABlockOrNothing) {
    TestWorld world;
    VyrEncodedObjid contents{0, nullptr};
    ASSERT_EQ(vyrDottedToEncodedObjid(world.get(), "2.999.3", &contents), 0);
    ASSERT_EQ(contents.length, 3);
    EXPECT_EQ(Octets(contents.value, contents.value + 4), (Octets{0x88, 0x37, 0x03, 0x00}));
    VyrBuf text{0, nullptr};
    ASSERT_EQ(vyrEncodedObjidToBraces(world.get(), &contents, &text), 0);
    EXPECT_EQ(text.length, 12);
    EXPECT_STREQ(reinterpret_cast<char*>(text.value), "{ 2 999 3 }");
    vyrFreeMemory(world.get(), text.value);
    vyrFreeMemory(world.get(), contents.value);

    // A failure leaves the record empty.
    VyrEncodedObjid failed{0, nullptr};
    EXPECT_EQ(vyrDottedToEncodedObjid(world.get(), "3.1", &failed), 33);
    EXPECT_EQ(failed.length, 0);
    EXPECT_EQ(failed.value, nullptr);

    // A text longer than the work area fails with 1 and hands out no block.
    Octets many;
    for (int i = 0; i < 500; ++i) {
        many.push_back(0x87);
        many.push_back(0x7F);
    }
    VyrEncodedObjid big{uint16_t(many.size()), many.data()};
    VyrBuf long_text{0, nullptr};
    EXPECT_EQ(vyrEncodedRelOidToDotted(world.get(), &big, &long_text), 1);
    EXPECT_EQ(long_text.length, 0);
    EXPECT_EQ(long_text.value, nullptr);
    // Contents longer than the work area likewise.
    std::string arcs;
    for (int i = 0; i < 1100; ++i)
        arcs += "200.";
    VyrEncodedObjid too_long{0, nullptr};
    EXPECT_EQ(vyrDottedToEncodedRelOid(world.get(), arcs.c_str(), &too_long), 1);
    EXPECT_EQ(too_long.value, nullptr);
}

TEST(OidText, MissingArgumentsAndAreas) {
    TestWorld world;
    VyrEncodedObjid contents{0, nullptr};
    EXPECT_EQ(vyrDottedToEncodedObjid(nullptr, "1.2", &contents), 6);
    EXPECT_EQ(vyrDottedToEncodedObjid(world.get(), nullptr, &contents), 6);
    EXPECT_EQ(vyrDottedToEncodedObjid(world.get(), "1.2", nullptr), 6);
    VyrBuf text{0, nullptr};
    EXPECT_EQ(vyrEncodedObjidToDotted(world.get(), nullptr, &text), 6);
    VyrEncodedObjid no_octets{3, nullptr};
    EXPECT_EQ(vyrEncodedObjidToDotted(world.get(), &no_octets, &text), 5);
    // The internal conversions need an area.
    unsigned char octet = 0;
    VyrEncodedObjid no_area{0, &octet};
    EXPECT_EQ(oid_text_to_contents(world.get(), "1.2", &no_area, OID_DOTTED), 11);
    VyrEncodedObjid some{1, &octet};
    VyrBuf empty_area{0, &octet};
    EXPECT_EQ(oid_contents_to_text(world.get(), &some, &empty_area, OID_DOTTED), 11);
    // Text to contents sets the operation to encoding.
    world->operation = OP_DECODE;
    EXPECT_EQ(vyrDottedToEncodedObjid(world.get(), "", &contents), 10);
    EXPECT_EQ(world->operation, OP_ENCODE);
}

} // namespace
