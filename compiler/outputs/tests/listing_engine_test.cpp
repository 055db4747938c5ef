// The listing printer's output engine: indentation, line breaking, continuation lines,
// numbers, quoted texts and the name table's hash.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

#include "compiler/outputs/listing_engine.h"
#include "compiler/outputs/output_resets.h"

namespace {

// An engine writing into a temporary file, read back as text.
class listing_engine : public ::testing::Test {
protected:
    void SetUp() override {
        listing_reset();
        stream_ = std::tmpfile();
        ASSERT_NE(stream_, nullptr);
        listing.stream = stream_;
    }
    void TearDown() override {
        listing_reset();
        if (stream_ != nullptr) std::fclose(stream_);
        stream_ = nullptr;
    }
    std::string text() {
        listing_flush();
        std::fflush(stream_);
        std::string out;
        std::rewind(stream_);
        int c;
        while ((c = std::fgetc(stream_)) != EOF)
            out += char(c);
        return out;
    }
    // Each segment given, flushed after it.
    void segments(std::initializer_list<const char*> parts) {
        for (const char* part : parts) {
            listing_puts(part);
            listing_flush();
        }
    }
    FILE* stream_ = nullptr;
};

TEST_F(listing_engine, indentation_uses_tabs_of_eight_then_blanks) {
    struct row {
        int level;
        const char* expected;
    };
    // level x 4 columns: (level x 4) / 8 tabs and (level x 4) mod 8 blanks.
    const row rows[] = {{0, "\nx"}, {1, "\n    x"}, {2, "\n\tx"}, {3, "\n\t    x"}, {4, "\n\t\tx"}};
    for (const row& r : rows) {
        SetUp();
        listing.level = r.level;
        listing_newline();
        listing_puts("x");
        EXPECT_EQ(text(), r.expected) << "level " << r.level;
        TearDown();
    }
}

TEST_F(listing_engine, segments_on_one_line_are_joined_by_one_blank) {
    segments({"A", "::=", "INTEGER"});
    EXPECT_EQ(text(), "A ::= INTEGER");
    EXPECT_EQ(listing.column, 13);
}

TEST_F(listing_engine, a_segment_that_would_reach_column_79_moves_to_a_continuation_line) {
    // 7 segments of 10 characters: the line holds "aaaaaaaaaa" plus six blank-joined
    // segments = 76 columns; the seventh would end at 87, so it starts a new line indented
    // four columns deeper than the level (level 1: 4 + 4 blanks).
    listing.level = 1;
    listing_newline();
    for (int i = 0; i < 7; ++i) {
        listing_puts(std::string(10, char('a' + i)).c_str());
        listing_flush();
    }
    std::string expected = "\n    aaaaaaaaaa bbbbbbbbbb cccccccccc dddddddddd eeeeeeeeee ffffffffff\n        gggggggggg";
    EXPECT_EQ(text(), expected);
    EXPECT_EQ(listing.column, 18);
}

TEST_F(listing_engine, continuation_inside_a_comment_starts_with_two_dashes_and_two_blanks) {
    listing_newline();
    listing.comment_printing = true;
    listing_puts("--<");
    listing_puts(std::string(70, 'x').c_str());
    listing_puts(" |");
    listing_flush();
    listing_puts("POINTER>--");
    listing_flush();
    // "--<" + 70 x + " |" fills 75 columns; the next segment goes to a line of its own
    // that starts with "--  " instead of four blanks.
    EXPECT_EQ(text(), "\n--<" + std::string(70, 'x') + " |\n--  POINTER>--");
}

TEST_F(listing_engine, a_segment_too_long_for_any_line_stays_on_the_current_line) {
    listing_newline();
    segments({"X ::="});
    std::string long_text(80, 'q');
    segments({long_text.c_str()});
    EXPECT_EQ(text(), "\nX ::= " + long_text);
}

TEST_F(listing_engine, a_forced_break_starts_a_new_line) {
    listing_newline();
    segments({"PRAGMA"});
    listing.forced_break = true;
    segments({"\"x\""});
    EXPECT_EQ(text(), "\nPRAGMA\n    \"x\"");
    EXPECT_FALSE(listing.forced_break);
}

TEST_F(listing_engine, integers_and_the_most_negative_number) {
    listing_put_int(-42);
    listing_flush();
    listing_put_int(INT32_MIN);
    EXPECT_EQ(text(), "-42 ---NUMBER TOO SMALL--");
}

TEST_F(listing_engine, quoted_text_doubles_each_quotation_mark) {
    listing_puts("\"");
    listing_put_cstring("say \"hi\"");
    listing_puts("\"");
    EXPECT_EQ(text(), "\"say \"\"hi\"\"\"");
}

TEST_F(listing_engine, pad_to_fills_the_segment_with_blanks) {
    listing_puts("a");
    listing_pad_to(4);
    listing_puts("INTEGER");
    EXPECT_EQ(text(), "a    INTEGER");
}

TEST_F(listing_engine, a_full_segment_is_flushed_and_the_rest_follows_directly) {
    listing_newline();
    std::string big(LISTING_SEGMENT_SIZE + 10, 'z');
    listing_puts(big.c_str());
    EXPECT_EQ(text(), "\n" + big);
}

TEST_F(listing_engine, line_empty_only_at_line_start_with_nothing_pending) {
    listing_newline();
    EXPECT_TRUE(listing_line_empty());
    listing_puts("x");
    EXPECT_FALSE(listing_line_empty());
}

TEST(listing_names, hash_follows_the_shift_and_xor_rule) {
    // "a": 97. "ab": 98 xor ((97 >> 22) xor 97 * 8) = 98 xor 776 = 874.
    EXPECT_EQ(listing_name_hash("a"), 97u);
    EXPECT_EQ(listing_name_hash("ab"), 874u);
    // The value is kept to 25 bits.
    EXPECT_LT(listing_name_hash("AVeryLongTypeReferenceNameThatShiftsFarEnough"), 1u << 25);
}

TEST(listing_names, counts_names_added_more_than_once) {
    listing_reset();
    listing_names_add("T");
    listing_names_add("U");
    listing_names_add("T");
    EXPECT_EQ(listing_names_count("T"), 2);
    EXPECT_EQ(listing_names_count("U"), 1);
    EXPECT_EQ(listing_names_count("V"), 0);
    listing_names_clear();
    EXPECT_EQ(listing_names_count("T"), 0);
}

} // namespace
