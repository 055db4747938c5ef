// Tests of the API code table and of the messages that the reporter prints.
#include <gtest/gtest.h>

#include <string>

#include "runtime/core/api_frame.h"
#include "runtime/core/diagnostics.h"
#include "runtime/values/tests/api_world.h"

namespace {

TEST(ApiErrorText, KnownAndUnknownCodes) {
    struct Case {
        int32_t code;
        const char* text;
    };
    const Case cases[] = {
        {0, "Success"},
        {14, "Invalid component index into structured type"},
        {73, "Invalid \"00\" tag is detected in BER/DER encoding"},
        {90, "Failed to convert OCTET STRING value to/from IP addtress"},
        {91, "Failed to convert OCTET STRING value to/from time stamp"},
        {92, "Unknown error code"},
        {93, "Value nested deeper than the nesting limit"},
        {94, "Unknown error code"},
        {1000, "Unknown error code"},
        {-1, "Unknown error code"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(vyrApiErrorText(nullptr, c.code), c.text) << c.code;
}

TEST(ApiMessages, IdPrefixOfEveryCode) {
    for (int32_t code = 0; code < IA_CODE_COUNT; ++code) {
        char id[16];
        std::snprintf(id, sizeof id, "IA%03d", int(code));
        for (bool detail : {false, true}) {
            std::string message = api_message(code, detail);
            EXPECT_EQ(message.compare(0, 5, id), 0) << message;
            EXPECT_EQ(message.compare(6, 2, ": "), 0) << message;
            EXPECT_NE(std::string("ISE").find(message[5]), std::string::npos) << message;
        }
    }
    EXPECT_EQ(api_message(94, true), nullptr);
    EXPECT_EQ(api_message(-1, false), nullptr);
}

struct ReportCase {
    const char* name;
    uint32_t flags;
    int32_t code;
    const char* detail;
    int32_t number;
    std::string expected;
};

const std::string long_detail = std::string(100, 'a') + std::string(100, 'b');

const ReportCase report_cases[] = {
    {"number", 0, 14, nullptr, 5, "IA014E: Invalid component index into a structured type, 5.\n"},
    {"nesting limit", 0, 93, nullptr, 64, "IA093E: Value nested deeper than the nesting limit of 64 levels.\n"},
    {"nesting without its limit", 0, 93, nullptr, 0, "IA093E: Value nested deeper than the nesting limit.\n"},
    {"number without id", IA_NO_ID_PREFIX, 14, nullptr, 5, "Invalid component index into a structured type, 5.\n"},
    {"no detail", 0, 14, nullptr, 0, "IA014E: Invalid component index into a structured type.\n"},
    {"newline first, none after", 0, 36, nullptr, 0,
     "\nIA036E: Value misencoded, expected EOC not found for indefinite length encoding."},
    {"newline first", 0, 18, nullptr, 0, "\nIA018E: Contents of value misencoded.\n"},
    {"short detail", 0, 4, "xyz", 0, "IA004E: Invalid NULL-type value: xyz.\n"},
    {"30 characters stay on the line", 0, 4, "123456789012345678901234567890", 0,
     "IA004E: Invalid NULL-type value: 123456789012345678901234567890.\n"},
    {"31 characters start a line", 0, 4, "1234567890123456789012345678901", 0,
     "IA004E: Invalid NULL-type value: \n1234567890123456789012345678901.\n"},
    {"length given", 0, 4, "abcdef", 3, "IA004E: Invalid NULL-type value: abc.\n"},
    {"code 40 starts a line", 0, 40, "a", 0,
     "IA040E: Invalid CharacterStringList value or value for a control character: \na.\n"},
    {"200 characters cut", 0, 4, long_detail.c_str(), 0,
     "IA004E: Invalid NULL-type value: \n" + std::string(72, 'a') + "... .\n"},
    {"separators and comments", 0, 4, "a\n  -- c --b\tc /* x */ d", 0, "IA004E: Invalid NULL-type value: a b c d.\n"},
    {"comment to end of line", 0, 4, "x -- note\ny", 0, "IA004E: Invalid NULL-type value: x y.\n"},
    {"detail is no format", 0, 4, "%s%n%d", 0, "IA004E: Invalid NULL-type value: %s%n%d.\n"},
    {"number for a text", 0, 4, nullptr, 7, "IA004E: Invalid NULL-type value: 7.\n"},
    {"component name and text", 0, 41, "age#{ a 1 }", 0,
     "IA041E: Missing mandatory component 'age' in SET or SEQUENCE value notation: \n{ a 1 }\n"},
    {"component name, newline dropped", 0, 41, "age#\n{ a 1 }", 0,
     "IA041E: Missing mandatory component 'age' in SET or SEQUENCE value notation: \n{ a 1 }\n"},
    {"component name only", 0, 41, "age#", 0,
     "IA041E: Missing mandatory component 'age' in SET or SEQUENCE value notation.\n"},
    {"no component name", 0, 42, "{ b 2 }", 0,
     "IA042E: Missing identifier in SET or SEQUENCE value notation: \n{ b 2 }\n"},
    {"diagnostic as detail", 0, 16, "E0037E: Value misencoded or length wrong for value.\n", 0,
     "IA016E: Error in encoding the value: Value misencoded or length wrong for value.\n"},
    {"empty diagnostic", 0, 16, "", 0, "IA016E: Error in encoding the value: \n"},
    {"constraint text verbatim", 0, 74, "E0061S: Single value constraint violated", 0,
     "IA074E: E0061S: Single value constraint violated.\n"},
    {"premature end", 0, 17, "x", 4, "\nIA017E: Value misencoded, premature end of encoding encountered.\n"},
    {"unknown code", 0, 500, nullptr, 0, "Unknown error code\n"},
};

class ReportText : public ::testing::TestWithParam<ReportCase> {};

TEST_P(ReportText, PrintsTheMessage) {
    const ReportCase& c = GetParam();
    ApiWorld world;
    world->valueApi.optionBits = c.flags;
    EXPECT_EQ(vyrIaReportError(world.get(), c.code, c.detail, api_number_word(c.number)), c.code);
    EXPECT_EQ(ApiWorld::printed, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Codes, ReportText, ::testing::ValuesIn(report_cases),
                         [](const ::testing::TestParamInfo<ReportCase>& info) {
                             std::string name;
                             for (char ch : std::string(info.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

TEST(ReportText, LengthMessagesTakeTheirNumbers) {
    ApiWorld world;
    vyrIaReportError(world.get(), 35, api_number_word(300), api_number_word(10));
    EXPECT_EQ(ApiWorld::printed, "\nIA035E: Value misencoded, length, 300 (0x12c), longer than remaining data length, "
                                 "10 (0xa); continuing as if length were 10:\n");
    ApiWorld::printed.clear();
    vyrIaReportError(world.get(), 38, api_number_word(5), api_number_word(3));
    EXPECT_EQ(ApiWorld::printed, "\nIA038E: Value misencoded, length of a tag-length pair, 5 (0x5), longer than "
                                 "remaining data length, 3 (0x3):\n");
}

// The excerpt of code 17 shows the rest of the record that the TLV listing reads.
TEST(ReportText, PrematureEndShowsTheRecordRest) {
    ApiWorld world;
    unsigned char input[60];
    for (int i = 0; i < 60; ++i)
        input[i] = static_cast<unsigned char>(0xA0 + i);
    ia_text_record record{};
    record.listingInput = input;
    record.listingLength = 60;
    world->valueApi.textRecord = &record;
    const char* at = reinterpret_cast<const char*>(input + 10);
    // 50 octets remain: 38 are shown (76 digits), then "...".
    vyrIaReportError(world.get(), 17, at, api_number_word(4));
    EXPECT_EQ(ApiWorld::printed,
              "\nIA017E: Value misencoded, premature end of encoding encountered. Last invalid record is:\n"
              "AAABACADAEAFB0B1B2B3B4B5B6B7B8B9BABBBCBDBEBFC0C1C2C3C4C5C6C7C8C9CACBCCCDCECF..."
              "\n");
    // With 58 octets excluded the offset lies beyond what is listed: the number counts.
    ApiWorld::printed.clear();
    record.listingExcluded = 58;
    vyrIaReportError(world.get(), 17, at, api_number_word(3));
    EXPECT_EQ(ApiWorld::printed, "\nIA017E: Value misencoded, premature end of encoding encountered. Last invalid "
                                 "record is:\nAAABAC\n");
    // A detail outside the encoding shows nothing more.
    ApiWorld::printed.clear();
    vyrIaReportError(world.get(), 17, "elsewhere", api_number_word(3));
    EXPECT_EQ(ApiWorld::printed, "\nIA017E: Value misencoded, premature end of encoding encountered.\n");
    world->valueApi.textRecord = nullptr;
}

TEST(WrapDetail, CutsAtSeventyTwo) {
    EXPECT_EQ(api_wrap_detail(long_detail.c_str(), long_detail.size()), std::string(72, 'a') + "... ");
    std::string exact(72, 'x');
    EXPECT_EQ(api_wrap_detail(exact.c_str(), exact.size()), exact);
    // A separator after a full line leaves the blank and then cuts.
    std::string more = exact + "\nyz";
    EXPECT_EQ(api_wrap_detail(more.c_str(), more.size()), exact + " ... ");
    EXPECT_EQ(api_wrap_detail("/* open", 7), " ");
    EXPECT_EQ(api_wrap_detail(nullptr, 3), "");
}

} // namespace
