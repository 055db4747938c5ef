// Tests of the UTCTime and GeneralizedTime check: valid and refused texts under BER and the
// canonical rules, the rows and values raised, checks that go on after a returning error
// function, and truncated texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/tests/test_world.h"
#include "runtime/core/useful_time.h"

namespace {

// What the recording error function saw: the rows and their number arguments.
struct Raised {
    int32_t row;
    int64_t value;
};
std::vector<Raised> raised;

void record_error(VyrGlobal*, int32_t message, const void* argument) {
    raised.push_back({message, argument ? *static_cast<const int64_t*>(argument) : -1});
}

// Checks `text` with an error function that returns; the rows raised, in order.
std::vector<int32_t> rows_of(VyrGlobal* world, const std::string& text, int utc) {
    raised.clear();
    world->errorHandler = record_error;
    parse_utc_gen_time(world, text.data(), text.size(), utc);
    std::vector<int32_t> rows;
    for (const Raised& r : raised)
        rows.push_back(r.row);
    return rows;
}

using Rows = std::vector<int32_t>;

TEST(UsefulTime, UtcTimeTexts) {
    TestWorld world;
    struct Case {
        const char* text;
        int32_t rules;
        Rows rows;
    };
    const Case cases[] = {
        {"991231235959Z", VYR_BER, {}},
        {"991231235959Z", VYR_DER, {}},
        {"9912312359Z", VYR_BER, {}},
        {"9912312359Z", VYR_DER, {8}},
        {"9912312359Z", VYR_CER, {8}},
        {"9912312359Z", VYR_CXER, {8}},
        {"9912312359Z", VYR_COER, {8}},
        {"9912312359Z", VYR_OER, {}},
        {"991231235959z", VYR_BER, {}},
        {"991231235959z", VYR_DER, {8}},
        {"991231235959+0130", VYR_BER, {}},
        {"991231235959-05", VYR_BER, {}},
        {"991231235959+0130", VYR_DER, {8}},
        {"991231235959", VYR_BER, {72}},
        {"991231235959Z1", VYR_BER, {72}},
        {"991231235959+2400", VYR_BER, {72}},
        {"991231235959+0160", VYR_BER, {72}},
        {"991231235959+013", VYR_BER, {72}},
        {"991231235959+01300", VYR_BER, {72}},
        {"991331235959Z", VYR_BER, {73}},
        {"990031235959Z", VYR_BER, {73}},
        {"991232235959Z", VYR_BER, {74}},
        {"991231245959Z", VYR_BER, {75}},
        {"991231236059Z", VYR_BER, {76}},
        {"991231235960Z", VYR_BER, {77}},
        {"99123123", VYR_BER, {72}},
        {"991231", VYR_BER, {72, 72}},
        {"", VYR_BER, {72, 72, 72, 72, 72}},
        {"9912", VYR_BER, {72, 72, 72}},
    };
    for (const Case& c : cases) {
        world->encodingRules = c.rules;
        EXPECT_EQ(rows_of(world.get(), c.text, 1), c.rows) << c.text << " rules " << c.rules;
    }
}

TEST(UsefulTime, GeneralizedTimeTexts) {
    TestWorld world;
    struct Case {
        const char* text;
        int32_t rules;
        uint32_t behaviour;
        Rows rows;
    };
    const Case cases[] = {
        {"20240101120000Z", VYR_DER, 0, {}},
        {"20240101120000.5Z", VYR_DER, 0, {}},
        {"20240101120000.50Z", VYR_BER, 0, {}},
        {"20240101120000.50Z", VYR_DER, 0, {8}},
        {"20240101120000,5Z", VYR_BER, 0, {}},
        {"20240101120000,5Z", VYR_DER, 0, {8}},
        {"20240101120000.000Z", VYR_BER, 0, {}},
        {"20240101120000.000Z", VYR_DER, 0, {8}},
        {"20240101120000.Z", VYR_BER, 0, {72}},
        {"20240101120000.Z", VYR_DER, 0, {8}},
        {"20240101120000.123456789012Z", VYR_BER, 0, {}},
        {"20240101120000z", VYR_BER, 0, {}},
        {"20240101120000z", VYR_DER, 0, {8}},
        {"20240101120000z", VYR_DER, BF_LOWER_CASE_Z, {}},
        {"20240101120000", VYR_BER, 0, {}},
        {"20240101120000", VYR_DER, 0, {8}},
        {"2024010112", VYR_BER, 0, {}},
        {"2024010112Z", VYR_DER, 0, {8}},
        {"202401011230Z", VYR_BER, 0, {}},
        {"20240101120000+0100", VYR_BER, 0, {}},
        {"20240101120000+0100", VYR_DER, 0, {8}},
        {"20240101120000-2360", VYR_BER, 0, {72}},
        {"20240101120000Zx", VYR_BER, 0, {72}},
        {"20240101120000x", VYR_BER, 0, {72}},
        {"20241301120000Z", VYR_BER, 0, {73}},
        {"20240100120000Z", VYR_BER, 0, {74}},
    };
    for (const Case& c : cases) {
        world->encodingRules = c.rules;
        world->behaviourFlags = c.behaviour;
        EXPECT_EQ(rows_of(world.get(), c.text, 0), c.rows) << c.text << " rules " << c.rules;
    }
}

TEST(UsefulTime, RangeRowsCarryTheValue) {
    TestWorld world;
    world->encodingRules = VYR_BER;
    rows_of(world.get(), "991231235972Z", 1);
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].row, 77);
    EXPECT_EQ(raised[0].value, 72);
}

TEST(UsefulTime, RaisedThroughTheDiagnostics) {
    TestWorld world;
    world->encodingRules = VYR_DER;
    const std::string text = "9912312359Z";
    EXPECT_EQ(world.call([&] { parse_utc_gen_time(world.get(), text.data(), text.size(), 1); }), 12);
    EXPECT_EQ(world->inner->lastMessageNumber, 8);
    EXPECT_EQ(world.message(), "E0013S: Time value must be in universal coordinated time format and must end with 'Z'.\n");
    world->encodingRules = VYR_BER;
    const std::string month = "991331235959Z";
    EXPECT_EQ(world.call([&] { parse_utc_gen_time(world.get(), month.data(), month.size(), 1); }), 12);
    EXPECT_EQ(world.message(), "E0012S: Out-of-range value in time type. Month = 13.\n");
    EXPECT_EQ(world.call([&] { parse_utc_gen_time(world.get(), nullptr, 0, 1); }), 12);
    EXPECT_EQ(world->inner->lastMessageNumber, 72);
}

TEST(UsefulTime, OnlyTheGivenLengthIsRead) {
    TestWorld world;
    world->encodingRules = VYR_BER;
    // The valid text continues past the length given: only its first 10 octets are looked at.
    const char text[] = "991231235959Z";
    raised.clear();
    world->errorHandler = record_error;
    parse_utc_gen_time(world.get(), text, 10, 1);
    EXPECT_EQ(raised.size(), 1u);
    // Every prefix of a valid text is checked without reading beyond it.
    const std::string full = "20240101120000.5+0130";
    for (size_t n = 0; n < full.size(); ++n) {
        std::vector<char> copy(full.begin(), full.begin() + n);
        raised.clear();
        parse_utc_gen_time(world.get(), copy.data(), copy.size(), 0);
        bool valid_prefix = n == 10 || n == 12 || n == 14 || n == 16 || n == 19;
        EXPECT_EQ(raised.empty(), valid_prefix) << n;
    }
}

TEST(UsefulTime, ReadDigits) {
    const std::string text = "12a";
    const char* p = text.data();
    int32_t value = 0;
    EXPECT_EQ(read_digits(&p, text.data() + text.size(), 2, &value), 1);
    EXPECT_EQ(value, 12);
    EXPECT_EQ(p, text.data() + 2);
    EXPECT_EQ(read_digits(&p, text.data() + text.size(), 1, &value), -1);
    EXPECT_EQ(p, text.data() + 2);
    p = text.data();
    EXPECT_EQ(read_digits(&p, text.data() + 1, 2, &value), -1);
    EXPECT_EQ(p, text.data());
}

} // namespace
