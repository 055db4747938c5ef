// The settings word and numbers of TIME property settings, and the TimeSettings that the
// descriptors of the useful time types carry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/ast/time_settings.h"
#include "compiler/basic/num_value.h"
#include "javagen/driver/tests/jalvern_runner.h"
#include "javagen/metadata/java_time_metadata.h"

namespace {

time_settings record(uint32_t settings, time_settings* next = nullptr, num_value* number = nullptr) {
    time_settings t{};
    t.settings = settings;
    t.next = next;
    t.number = number;
    return t;
}

TEST(TimeSettingsWord, TheUsefulTypesAndBasicBits) {
    // DATE: Date=YMD (0x80, 0x100, 0x200 give 0x20, 0x40, 0x100), Year=Basic (0x1000 gives
    // 0x400), Basic=Date 0x01: 0x561.
    time_settings date = record(TIME_SETTINGS_DATE);
    EXPECT_EQ(time_settings_word(&date, true), 0x561u);
    EXPECT_EQ(time_settings_word(&date, false), 0x560u);
    // TIME-OF-DAY: Time=HMS (0x4000, 0x8000, 0x10000), Local (0x40000), Basic=Time 0x02.
    time_settings time = record(TIME_SETTINGS_TIME_OF_DAY);
    EXPECT_EQ(time_settings_word(&time, true), 0x5C002u);
    // DATE-TIME: both parts; Basic=Date-Time gives 0x04 only.
    time_settings time_part = record(TIME_SETTINGS_TIME_OF_DAY);
    time_settings date_time = record(TIME_SETTINGS_DATE | TIME_KIND_DATE_TIME, &time_part);
    EXPECT_EQ(time_settings_word(&date_time, true), 0x5C564u);
    EXPECT_EQ(time_settings_word(&date_time, true) & 0x1Fu, 0x04u);
    // DURATION: Interval-type=D (0x100 gives 0x200000), Basic=Interval 0x08.
    time_settings duration = record(TIME_SETTINGS_DURATION);
    EXPECT_EQ(time_settings_word(&duration, true), 0x200008u);
    // A record marked as contributing no basic bits.
    time_settings unrestricted = record(TIME_SETTINGS_DATE | TIME_KIND_UNRESTRICTED);
    EXPECT_EQ(time_settings_word(&unrestricted, true) & 0x1Fu, 0u);
}

TEST(TimeSettingsWord, TheNumberOfTheLastRecordOfAGroup) {
    num_value three{{3, 0, 0, 0}, 0, 0};
    num_value five{{5, 0, 0, 0}, 0, 0};
    // Time=HMSF3 in the time part; a number in the date part does not count for it.
    time_settings fraction = record(TIME_SETTINGS_TIME_OF_DAY, nullptr, &three);
    time_settings date = record(TIME_SETTINGS_DATE, &fraction, &five);
    const num_value* n = time_setting_number(&date, TIME_KIND_TIME);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->limbs[0], 3);
    EXPECT_EQ(time_setting_number(&date, TIME_KIND_DATE)->limbs[0], 5);
    EXPECT_EQ(time_setting_number(&date, TIME_KIND_REC_INTERVAL), nullptr);
}

class TimeDescriptors : public JalvernTest {};

TEST_F(TimeDescriptors, TheUsefulTypesCarryTheirSettings) {
    temp_directory::write_file("m.asn", "M DEFINITIONS ::= BEGIN\nB ::= DATE\nC ::= TIME-OF-DAY\nD ::= DATE-TIME\n"
                                        "E ::= DURATION\nEND\n");
    jalvern_result result = run_jalvern({"-output", "proj", "-path", ".", "m.asn"});
    EXPECT_EQ(result.status, 0) << result.messages;
    const std::pair<const char*, unsigned> rows[] = {
        {"proj/m/B.java", 0x561}, {"proj/m/C.java", 0x5C002}, {"proj/m/D.java", 0x5C564}, {"proj/m/E.java", 0x200008}};
    for (const auto& r : rows) {
        std::string text = temp_directory::read_file(r.first);
        std::string word = "new TimeSettings (";
        size_t at = text.find(word);
        ASSERT_NE(at, std::string::npos) << r.first << "\n" << text;
        EXPECT_NE(text.find(std::to_string(r.second) + ",", at), std::string::npos) << r.first << "\n" << text;
        // No PER time record without the PER coders: the last argument is null.
        EXPECT_NE(text.find("),\n\tnull\n"), std::string::npos) << r.first << "\n" << text;
    }
}

// With the PER coders the record names the PER form of the type and of its date and time
// parts: DATE-ENCODING (7), TIME-OF-DAY-ENCODING (21), DATE-TIME-ENCODING (33, of those
// two), DURATION-INTERVAL-ENCODING (37); a TIME without settings has none (the generic form).
TEST_F(TimeDescriptors, ThePerCodersGetThePerForm) {
    temp_directory::write_file("m.asn", "M DEFINITIONS ::= BEGIN\nB ::= DATE\nC ::= TIME-OF-DAY\nD ::= DATE-TIME\n"
                                        "E ::= DURATION\nF ::= TIME\nEND\n");
    jalvern_result result = run_jalvern({"-per", "-output", "proj", "-path", ".", "m.asn"});
    EXPECT_EQ(result.status, 0) << result.messages;
    const std::pair<const char*, const char*> rows[] = {{"proj/m/B.java", "new PERTime(7, 7, 0)"},
                                                        {"proj/m/C.java", "new PERTime(21, 0, 21)"},
                                                        {"proj/m/D.java", "new PERTime(33, 7, 21)"},
                                                        {"proj/m/E.java", "new PERTime(37, 0, 0)"},
                                                        {"proj/m/F.java", "null\n"}};
    for (const auto& r : rows) {
        std::string text = temp_directory::read_file(r.first);
        size_t at = text.find("new TimeInfo");
        ASSERT_NE(at, std::string::npos) << r.first << "\n" << text;
        EXPECT_NE(text.find(r.second, at), std::string::npos) << r.first << "\n" << text;
        if (std::string(r.second) == "null\n") {
            EXPECT_EQ(text.find("PERTime("), std::string::npos) << text;
        }
    }
}

} // namespace
