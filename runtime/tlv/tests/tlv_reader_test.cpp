// Tests of the BER TLV reader and the TLV queries over BER, CER and DER octets worked out from
// X.690: short and long lengths, indefinite lengths with end-of-contents octets, high tag
// numbers, nested constructed forms, and truncated or over-long data with the API codes that
// reach the error hook.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/api_frame.h"
#include "runtime/core/memory_manager.h"
#include "runtime/tlv/tlv_reader.h"
#include "runtime/values/tests/api_world.h"

namespace {

using Octets = std::vector<unsigned char>;

// One code that reached the API error hook, with its two arguments.
struct Raised {
    int32_t code;
    const void* detail;
    int32_t number;
    bool operator==(const Raised& o) const { return code == o.code && detail == o.detail && number == o.number; }
};
std::vector<Raised> raised;

int32_t record_hook(VyrGlobal*, int32_t code, const void* detail, const void* number) {
    raised.push_back({code, detail, api_number(number)});
    return code;
}

struct TlvReader : ::testing::Test {
    ApiWorld world;
    void SetUp() override {
        raised.clear();
        vyrIaSetErrorHook(world.get(), record_hook);
    }
    // The codes that reached the hook.
    std::vector<int32_t> codes() const {
        std::vector<int32_t> out;
        for (const Raised& r : raised)
            out.push_back(r.code);
        return out;
    }
};

const void* number_word(int32_t n) {
    return api_number_word(n);
}

TEST_F(TlvReader, LengthForms) {
    struct Case {
        const char* name;
        Octets octets;
        int32_t length;
        uint32_t cursor_moved;   // octets the cursor moved (it stays on the last length octet)
    };
    const Case cases[] = {
        {"short form", {0x05}, 5, 0},
        {"short form 127", {0x7F}, 127, 0},
        {"indefinite", {0x80}, -1, 0},
        {"long form one octet", {0x81, 0xC8}, 200, 1},
        {"long form two octets", {0x82, 0x01, 0x00}, 256, 2},
        {"leading zeros", {0x88, 0, 0, 0, 0, 0, 0, 0, 0x05}, 5, 8},
        {"largest 31-bit", {0x84, 0x7F, 0xFF, 0xFF, 0xFF}, 0x7FFFFFFF, 4},
        {"2^31 does not fit", {0x84, 0x80, 0x00, 0x00, 0x00}, 0x7FFFFFFF, 4},
        {"2^32 does not fit", {0x85, 0x01, 0x00, 0x00, 0x00, 0x00}, 0x7FFFFFFF, 5},
        {"0x84 with two octets", {0x84, 0x01, 0x00}, -2, 0},
        {"0x81 alone", {0x81}, -2, 0},
    };
    for (const Case& c : cases) {
        const unsigned char* cursor = c.octets.data();
        uint32_t remaining = uint32_t(c.octets.size());
        EXPECT_EQ(ber_read_length(world.get(), &cursor, &remaining), c.length) << c.name;
        EXPECT_EQ(cursor - c.octets.data(), c.cursor_moved) << c.name;
        EXPECT_EQ(remaining, c.octets.size() - c.cursor_moved) << c.name;
    }
    const unsigned char* cursor = nullptr;
    uint32_t remaining = 0;
    EXPECT_EQ(ber_read_length(world.get(), &cursor, &remaining), -2);
}

TEST_F(TlvReader, IdentifierOctets) {
    struct Case {
        const char* name;
        int32_t rules;
        Octets octets;
        int32_t result;
    };
    const Case cases[] = {
        {"low tag", VYR_BER, {0x02, 0x01, 0x05}, 1},
        {"tag 5 in two octets", VYR_BER, {0x1F, 0x05, 0x00}, 2},
        {"tag 128 in three octets", VYR_BER, {0x9F, 0x81, 0x00, 0x00}, 3},
        {"identifier runs out", VYR_BER, {0x1F, 0x81}, -2},
        {"no length octet", VYR_BER, {0x02}, -2},
        {"no length after long tag", VYR_BER, {0x1F, 0x05}, -2},
        {"OER: 1F is a whole identifier", VYR_OER, {0x1F, 0x05}, 1},
        {"canonical OER: 3F announces more", VYR_COER, {0x3F, 0x05, 0x00}, 2},
    };
    for (const Case& c : cases) {
        world->encodingRules = c.rules;
        const unsigned char* cursor = c.octets.data();
        uint32_t remaining = uint32_t(c.octets.size());
        EXPECT_EQ(ber_skip_tag(world.get(), &cursor, &remaining), c.result) << c.name;
        uint32_t moved = c.result > 0 ? uint32_t(c.result) : 0;
        EXPECT_EQ(cursor, c.octets.data() + moved) << c.name;
        EXPECT_EQ(remaining, c.octets.size() - moved) << c.name;
    }
    world->encodingRules = VYR_BER;
    const unsigned char* cursor = nullptr;
    uint32_t remaining = 3;
    EXPECT_EQ(ber_skip_tag(world.get(), &cursor, &remaining), 0);
}

TEST_F(TlvReader, TagAndLength) {
    struct Case {
        const char* name;
        Octets octets;
        int32_t length;
        uint32_t header;           // where the cursor ends
        uint32_t remaining;
    };
    const Case cases[] = {
        {"definite", {0x30, 0x03, 0x02, 0x01, 0x05}, 3, 2, 3},
        {"indefinite", {0x30, 0x80, 0x02, 0x01, 0x05, 0x00, 0x00}, -1, 2, 5},
        {"long form", {0x04, 0x81, 0x02, 0xAA, 0xBB}, 2, 3, 2},
        {"longer than the data", {0x04, 0x05, 0x01, 0x02}, 5, 2, 0},
        {"length runs out", {0x04, 0x84, 0x01}, -2, 1, 2},
    };
    for (const Case& c : cases) {
        const unsigned char* cursor = c.octets.data();
        uint32_t remaining = uint32_t(c.octets.size());
        EXPECT_EQ(ber_read_tag_length(world.get(), &cursor, &remaining), c.length) << c.name;
        EXPECT_EQ(cursor, c.octets.data() + c.header) << c.name;
        EXPECT_EQ(remaining, c.remaining) << c.name;
    }
    const unsigned char* cursor = cases[0].octets.data();
    uint32_t remaining = 0;
    EXPECT_EQ(ber_read_tag_length(world.get(), &cursor, &remaining), 0);
}

TEST_F(TlvReader, SkipOverDefiniteAndIndefiniteTlvs) {
    struct Case {
        const char* name;
        Octets octets;
        long next;                 // offset of the next TLV, -1 for none
        uint32_t remaining;
    };
    const Case cases[] = {
        {"definite then another", {0x02, 0x01, 0x05, 0x01, 0x01, 0xFF}, 3, 3},
        {"last definite", {0x01, 0x01, 0xFF}, -1, 0},
        {"indefinite then NULL", {0x30, 0x80, 0x02, 0x01, 0x05, 0x00, 0x00, 0x05, 0x00}, 7, 2},
        {"nested indefinite",
         {0x30, 0x80, 0x30, 0x80, 0x02, 0x01, 0x05, 0x00, 0x00, 0x00, 0x00, 0x05, 0x00}, 11, 2},
        {"definite inside indefinite holding 00 00",
         {0x30, 0x80, 0x04, 0x02, 0x00, 0x00, 0x00, 0x00, 0x05, 0x00}, 8, 2},
        {"length past the data", {0x04, 0x09, 0x01, 0x02}, -1, 0},
        {"header only", {0x05, 0x00}, -1, 0},
    };
    for (const Case& c : cases) {
        uint32_t remaining = uint32_t(c.octets.size());
        const unsigned char* next = ber_skip_tlv(world.get(), c.octets.data(), &remaining);
        EXPECT_EQ(next ? next - c.octets.data() : -1, c.next) << c.name;
        EXPECT_EQ(remaining, c.remaining) << c.name;
    }
    EXPECT_TRUE(raised.empty());
}

TEST_F(TlvReader, SkipReportsMissingEndOfContentsAndTruncatedHeader) {
    // 30 80 02 01 05 without end-of-contents octets.
    Octets open = {0x30, 0x80, 0x02, 0x01, 0x05};
    uint32_t remaining = uint32_t(open.size());
    EXPECT_EQ(ber_skip_tlv(world.get(), open.data(), &remaining), nullptr);
    EXPECT_EQ(remaining, 0u);
    EXPECT_EQ(codes(), std::vector<int32_t>{36});
    EXPECT_EQ(world->valueApi.optionBits & IA_QUIET_PROBE, 0u);

    // An indefinite-length header that ends the data lacks its end-of-contents too.
    raised.clear();
    Octets header_only = {0x30, 0x80};
    remaining = uint32_t(header_only.size());
    EXPECT_EQ(ber_skip_tlv(world.get(), header_only.data(), &remaining), nullptr);
    EXPECT_EQ(remaining, 0u);
    EXPECT_EQ(codes(), std::vector<int32_t>{36});

    // A nested identifier cut short: its code 17 is probed quietly, the missing end is reported.
    raised.clear();
    Octets cut = {0x30, 0x80, 0x02};
    remaining = uint32_t(cut.size());
    EXPECT_EQ(ber_skip_tlv(world.get(), cut.data(), &remaining), nullptr);
    EXPECT_EQ(codes(), std::vector<int32_t>{36});
    EXPECT_EQ(world->inner->lastApiError, 36);

    // A truncated header at the top: code 17 with the TLV and its remaining count.
    raised.clear();
    Octets two = {0x02, 0x01, 0x05, 0x04};
    remaining = 1;
    EXPECT_EQ(ber_skip_tlv(world.get(), two.data() + 3, &remaining), nullptr);
    EXPECT_EQ(remaining, 0u);
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0], (Raised{17, two.data() + 3, 1}));

    // A caller's own quiet flag stays set, and nothing reaches the hook.
    raised.clear();
    world->valueApi.optionBits |= IA_QUIET_PROBE;
    remaining = uint32_t(open.size());
    ber_skip_tlv(world.get(), open.data(), &remaining);
    EXPECT_NE(world->valueApi.optionBits & IA_QUIET_PROBE, 0u);
    EXPECT_TRUE(raised.empty());
}

TEST_F(TlvReader, HeaderAndContentsLengths) {
    struct Case {
        const char* name;
        Octets octets;
        int32_t header, contents;
        std::vector<Raised> expected;
    };
    // The data pointers of code 17 are filled in below.
    Case cases[] = {
        {"short", {0x30, 0x03, 0x02, 0x01, 0x05}, 2, 3, {}},
        {"long form", {0x04, 0x82, 0x00, 0x02, 0xAA, 0xBB}, 4, 2, {}},
        {"high tag", {0x9F, 0x81, 0x00, 0x01, 0xFF}, 4, 1, {}},
        {"indefinite", {0x30, 0x80, 0x05, 0x00, 0x00, 0x00}, 2, -1, {}},
        {"contents past the data", {0x04, 0x05, 0x01, 0x02}, 2, 5, {{35, number_word(5), 2}}},
        {"length octets past the data", {0x04, 0x84, 0x01, 0x02}, 6, 0, {{38, number_word(6), 4}, {38, number_word(6), 4}}},
        {"identifier cut short", {0x1F, 0x85}, -2, -2, {{17, nullptr, 2}, {17, nullptr, 2}}},
    };
    for (Case& c : cases) {
        for (Raised& r : c.expected)
            if (r.code == 17)
                r.detail = c.octets.data();
        raised.clear();
        uint32_t size = uint32_t(c.octets.size());
        EXPECT_EQ(ber_header_length(world.get(), c.octets.data(), size), c.header) << c.name;
        EXPECT_EQ(ber_contents_length(world.get(), c.octets.data(), size), c.contents) << c.name;
        EXPECT_EQ(raised, c.expected) << c.name;
    }
    EXPECT_EQ(ber_header_length(world.get(), cases[0].octets.data(), 0), 0);
}

TEST_F(TlvReader, MessagesOfOverlongAndOpenData) {
    // The API's own hook that keeps the message of each code, as the environment shows it.
    vyrIaSetErrorHook(world.get(), vyrIaKeepErrorText);
    struct Case {
        const char* name;
        Octets octets;
        const char* message;
    };
    const Case cases[] = {
        {"length octets past the data", {0x04, 0x84, 0x01, 0x02},
         "\nIA038E: Value misencoded, length of a tag-length pair, 6 (0x6), longer than remaining data "
         "length, 4 (0x4):\n"},
        {"contents past the data", {0x04, 0x05, 0x01, 0x02},
         "\nIA035E: Value misencoded, length, 5 (0x5), longer than remaining data length, 2 (0x2); "
         "continuing as if length were 2:\n"},
    };
    for (const Case& c : cases) {
        ber_contents_length(world.get(), c.octets.data(), uint32_t(c.octets.size()));
        ASSERT_NE(vyrIaGetLastErrorText(world.get()), nullptr) << c.name;
        EXPECT_STREQ(vyrIaGetLastErrorText(world.get()), c.message) << c.name;
    }
    Octets open = {0x30, 0x80, 0x02, 0x01, 0x05};
    uint32_t remaining = uint32_t(open.size());
    ber_skip_tlv(world.get(), open.data(), &remaining);
    EXPECT_STREQ(vyrIaGetLastErrorText(world.get()),
                 "\nIA036E: Value misencoded, expected EOC not found for indefinite length encoding.");
}

TEST_F(TlvReader, ConstructedAndFirstChild) {
    struct Case {
        const char* name;
        Octets octets;
        long child;                // offset of the first nested TLV, -1 for none
        uint32_t contents;
    };
    const Case cases[] = {
        {"definite with a TLV after it", {0x30, 0x06, 0x02, 0x01, 0x05, 0x01, 0x01, 0xFF, 0x04, 0x00}, 2, 6},
        {"indefinite with a TLV after it", {0x30, 0x80, 0x02, 0x01, 0x05, 0x00, 0x00, 0x05, 0x00}, 2, 3},
        {"long-form length", {0x31, 0x81, 0x03, 0x02, 0x01, 0x05}, 3, 3},
        {"empty", {0x30, 0x00, 0x02, 0x01, 0x05}, -1, 0},
        {"contents cut by the data", {0x30, 0x10, 0x02, 0x01, 0x05}, 2, 3},
        // Without end-of-contents octets the contents run to the end of the data.
        {"indefinite without end-of-contents", {0x30, 0x80, 0x02, 0x01, 0x05}, 2, 3},
        {"indefinite ending in contents that look like end-of-contents", {0x30, 0x80, 0x04, 0x02, 0x00, 0x00}, 2, 4},
        {"nested indefinite without end-of-contents", {0x30, 0x80, 0x30, 0x80}, 2, 2},
        {"indefinite header alone", {0x30, 0x80}, -1, 0},
    };
    for (const Case& c : cases) {
        uint32_t remaining = uint32_t(c.octets.size());
        EXPECT_TRUE(ber_is_constructed(world.get(), c.octets.data(), remaining)) << c.name;
        const unsigned char* child = ber_first_child(world.get(), c.octets.data(), &remaining);
        EXPECT_EQ(child ? child - c.octets.data() : -1, c.child) << c.name;
        if (child) {
            EXPECT_EQ(remaining, c.contents) << c.name;
        }
    }
    Octets primitive = {0x04, 0x01, 0x30};
    uint32_t remaining = 3;
    EXPECT_FALSE(ber_is_constructed(world.get(), primitive.data(), remaining));
    EXPECT_FALSE(ber_is_constructed(world.get(), cases[0].octets.data(), 0));
    EXPECT_EQ(ber_first_child(world.get(), primitive.data(), &remaining), nullptr);
}

// SEQUENCE { SEQUENCE { INTEGER 5, BOOLEAN TRUE }, NULL } in DER.
const Octets nested_der = {0x30, 0x0A, 0x30, 0x06, 0x02, 0x01, 0x05, 0x01, 0x01, 0xFF, 0x05, 0x00};
// [1] (constructed, indefinite) { [APPLICATION 31] 00, [128] FF } followed by [PRIVATE 3].
const Octets mixed_ber = {0xA1, 0x80, 0x5F, 0x1F, 0x01, 0x00, 0x9F, 0x81, 0x00, 0x01,
                          0xFF, 0x00, 0x00, 0xC3, 0x00};

TEST_F(TlvReader, CountClassAndNumberInPreOrder) {
    struct Case {
        const char* name;
        Octets octets;
        std::vector<uint32_t> classes;
        std::vector<int32_t> numbers;
    };
    const Case cases[] = {
        {"definite", {0x30, 0x03, 0x02, 0x01, 0x05}, {0, 0}, {16, 2}},
        {"indefinite: end-of-contents is no TLV", {0x30, 0x80, 0x02, 0x01, 0x05, 0x00, 0x00}, {0, 0}, {16, 2}},
        {"nested DER", nested_der, {0, 0, 0, 0, 0}, {16, 16, 2, 1, 5}},
        {"classes and high tags", mixed_ber, {2, 1, 2, 3}, {1, 31, 128, 3}},
    };
    for (const Case& c : cases) {
        int32_t length = int32_t(c.octets.size());
        ASSERT_EQ(vyrIaCountTlvs(world.get(), c.octets.data(), length), int32_t(c.classes.size())) << c.name;
        for (size_t i = 0; i < c.classes.size(); ++i) {
            int32_t n = int32_t(i + 1);
            EXPECT_EQ(vyrIaGetTlvClass(world.get(), c.octets.data(), length, n), c.classes[i]) << c.name << n;
            EXPECT_EQ(vyrIaGetTlvTagNumber(world.get(), c.octets.data(), length, n), c.numbers[i]) << c.name << n;
        }
    }
    EXPECT_TRUE(raised.empty());
    int32_t n = 4;
    EXPECT_EQ(ber_nth_tag_number(world.get(), nested_der.data(), uint32_t(nested_der.size()), &n), 1);
    EXPECT_EQ(n, 1);
}

TEST_F(TlvReader, QueriesRefuseBadIndexAndData) {
    int32_t length = int32_t(nested_der.size());
    EXPECT_EQ(vyrIaGetTlvClass(world.get(), nested_der.data(), length, 0), 4u);
    EXPECT_EQ(vyrIaGetTlvClass(world.get(), nested_der.data(), length, 6), 4u);
    EXPECT_EQ(vyrIaGetTlvTagNumber(world.get(), nested_der.data(), length, -3), -1);
    EXPECT_EQ(raised, (std::vector<Raised>{{19, nullptr, 0}, {19, nullptr, 6}, {19, nullptr, -3}}));

    raised.clear();
    EXPECT_EQ(vyrIaGetTlvClass(world.get(), nullptr, 5, 1), 4u);
    EXPECT_EQ(vyrIaGetTlvClass(world.get(), nested_der.data(), 0, 1), 4u);
    EXPECT_TRUE(raised.empty());
    EXPECT_EQ(vyrIaCountTlvs(world.get(), nullptr, 5), 0);
    EXPECT_EQ(vyrIaCountTlvs(world.get(), nested_der.data(), 0), 0);
    EXPECT_EQ(vyrIaGetTlvTagNumber(world.get(), nullptr, 5, 1), -1);
    Octets cut = {0x1F, 0x85};
    EXPECT_EQ(vyrIaGetTlvTagNumber(world.get(), cut.data(), 2, 1), -1);
    // A tag number beyond 31 bits is no number.
    Octets huge = {0x1F, 0x88, 0x80, 0x80, 0x80, 0x00, 0x00};
    EXPECT_EQ(vyrIaGetTlvTagNumber(world.get(), huge.data(), int32_t(huge.size()), 1), -1);
    EXPECT_EQ(codes(), (std::vector<int32_t>{17, 17, 17}));
}

TEST_F(TlvReader, OerIdentifierTakesSixBits) {
    Octets octets = {0x1F, 0x05};
    world->encodingRules = VYR_OER;
    EXPECT_EQ(vyrIaGetTlvTagNumber(world.get(), octets.data(), 2, 1), 31);
    world->encodingRules = VYR_BER;
    Octets ber = {0x1F, 0x05, 0x00};
    EXPECT_EQ(vyrIaGetTlvTagNumber(world.get(), ber.data(), 3, 1), 5);
}

TEST_F(TlvReader, TagTexts) {
    struct Case {
        Octets octets;
        const char* text;          // null: no text
    };
    const Case cases[] = {
        {{0x9F, 0x1F, 0x00}, "[31]"},
        {{0x9F, 0x81, 0x00, 0x00}, "[128]"},
        {{0x9F, 0x81, 0x80, 0x00, 0x00}, "[16384]"},
        {{0x0F, 0x00}, "[15]"},
        {{0x00, 0x00}, "END-OF-CONTENTS"},
        {{0x41, 0x00}, "[APPLICATION 1]"},
        {{0xC3, 0x00}, "[PRIVATE 3]"},
        {{0x82, 0x00}, "[2]"},
        {{0x02, 0x01, 0x05}, "INTEGER"},
        {{0x24, 0x80, 0x00, 0x00}, "OCTET STRING"},
        {{0x1F, 0x24, 0x00}, "RELATIVE-OID-IRI"},
        {{0x1F, 0x25, 0x00}, "[37]"},
        {{0x1E, 0x00}, "BMPString"},
        {{0x9F}, nullptr},
    };
    for (const Case& c : cases) {
        char* text = vyrIaGetTlvTagText(world.get(), c.octets.data(), int32_t(c.octets.size()));
        if (!c.text) {
            EXPECT_EQ(text, nullptr);
            continue;
        }
        ASSERT_NE(text, nullptr) << c.text;
        EXPECT_STREQ(text, c.text);
        vyrIaFreeText(world.get(), text);
    }
    EXPECT_EQ(codes(), std::vector<int32_t>{17});
    raised.clear();
    Octets bad_eoc = {0x00, 0x01};
    EXPECT_EQ(vyrIaGetTlvTagText(world.get(), bad_eoc.data(), 2), nullptr);
    EXPECT_EQ(codes(), std::vector<int32_t>{37});
    EXPECT_EQ(vyrIaGetTlvTagText(world.get(), bad_eoc.data(), 0), nullptr);
}

TEST_F(TlvReader, TagTextWithoutMemory) {
    VyrBlockAllocateFn allocate = nullptr;
    VyrBlockFreeFn free = nullptr;
    VyrBlockReallocateFn reallocate = nullptr;
    vyrGetMemoryFunctions(world.get(), &allocate, &free, &reallocate);
    vyrSetMemoryFunctions(world.get(), [](VyrGlobal*, size_t) -> void* { return nullptr; }, free, reallocate);
    Octets integer = {0x02, 0x01, 0x05};
    Octets context = {0x82, 0x00};
    // Code 1 never reaches the hook; it is the call's last API code.
    EXPECT_EQ(vyrIaGetTlvTagText(world.get(), integer.data(), 3), nullptr);
    EXPECT_EQ(world->inner->lastApiError, 1);
    world->inner->lastApiError = 0;
    EXPECT_EQ(vyrIaGetTlvTagText(world.get(), context.data(), 2), nullptr);
    EXPECT_EQ(world->inner->lastApiError, 1);
    vyrSetMemoryFunctions(world.get(), allocate, free, reallocate);
    EXPECT_TRUE(raised.empty());
}

TEST_F(TlvReader, DeeplyNestedIndefiniteData) {
    // 100000 levels of 30 80 closed by as many 00 00: one walk over the data, no call depth.
    constexpr size_t depth = 100000;
    Octets octets;
    for (size_t i = 0; i < depth; ++i) {
        octets.push_back(0x30);
        octets.push_back(0x80);
    }
    octets.insert(octets.end(), 2 * depth, 0x00);
    int32_t length = int32_t(octets.size());
    EXPECT_EQ(vyrIaCountTlvs(world.get(), octets.data(), length), int32_t(depth));
    EXPECT_EQ(vyrIaGetTlvTagNumber(world.get(), octets.data(), length, int32_t(depth)), 16);
    uint32_t remaining = uint32_t(octets.size());
    EXPECT_EQ(ber_skip_tlv(world.get(), octets.data(), &remaining), nullptr);
    EXPECT_EQ(remaining, 0u);
    EXPECT_TRUE(raised.empty());
}

} // namespace
