// The CSV writer over compiled types: header rows in the full and compact formats, the column
// format, spaces around separators, the PDU-name prefix, absent and chosen components, extra
// records for list elements, recursive types, level limits, the separators it refuses, the
// caller buffer and the text block of vyrIaToText.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "runtime/api/value_api.h"
#include "runtime/core/memory_manager.h"

#include "integration/csv/csv_world.h"
#include "runtime/core/api_frame.h"
#include "runtime/values/text_writers.h"

namespace {

constexpr uint32_t ROW = 1, COLUMN = 2, FULL = 0x10, COMPACT = 0x8, ABSENT = 0x4;

struct written {
    const char* type;
    const char* value;
    csv_options options;
    const char* text;
    uint32_t extra_records;
};

class CsvWriter : public CsvWorld {};

TEST_F(CsvWriter, TablesOfValues) {
    csv_options max_one = csv_with(ROW, FULL);
    max_one.max_list_components = 1;
    csv_options outer_level = csv_with(ROW, FULL);
    outer_level.min_level = 1;
    const written cases[] = {
        {"T", "{ a 5, b TRUE }", csv_with(ROW, FULL), "a,b\n5,TRUE", 0},
        {"T", "{ a 5, b TRUE }", csv_with(ROW, FULL, CSV_FLAG_PDU_NAME), "T_a,b\n5,TRUE", 0},
        {"T", "{ a 5, b TRUE }", csv_with(ROW, ABSENT), "5,TRUE", 0},
        {"T", "{ a 5, b TRUE }", csv_with(ROW, FULL, CSV_FLAG_SPACES), "a , b\n5 , TRUE", 0},
        {"T", "{ a 5, b TRUE }", csv_with(COLUMN, FULL), "a,5\nb,TRUE", 0},
        // An absent OPTIONAL component is an empty column.
        {"Opt", "{ b TRUE }", csv_with(ROW, FULL), "a,b\n,TRUE", 0},
        // A CHOICE has a column per alternative, the chosen one filled.
        {"Alt", "n : 3", csv_with(ROW, FULL), "n,f\n3,", 0},
        {"Alt", "f : FALSE", csv_with(ROW, FULL), "n,f\n,FALSE", 0},
        // The list's first element in the first record, the others in extra records.
        {"Listed", "{ a 5, l { 1, 2, 3 } }", csv_with(ROW, FULL), "a,l\n5,1\n5,2\n5,3", 2},
        {"Listed", "{ a 5, l { 1, 2, 3 } }", max_one, "a,l\n5,1", 0},
        {"Listed", "{ a 5, l { } }", csv_with(ROW, FULL), "a,l\n5,", 0},
        // Sibling lists: every combination, the second list varying fastest.
        {"Pair", "{ x { 1, 2 }, y { 3, 4, 5 } }", csv_with(ROW, FULL), "x,y\n1,3\n1,4\n1,5\n2,3\n2,4\n2,5", 5},
        // A simple-type PDU is named by the PDU.
        {"Count", "7", csv_with(ROW, FULL), "Count\n7", 0},
        {"Outer", "{ id 1, inner { p 2, q FALSE } }", csv_with(ROW, FULL), "id,inner_p,inner_q\n1,2,FALSE", 0},
        {"Outer", "{ id 1, inner { p 2, q FALSE } }", csv_with(ROW, COMPACT), "id,p,q\n1,2,FALSE", 0},
        {"Outer", "{ id 1, inner { p 2, q FALSE } }", csv_with(ROW, COMPACT, CSV_FLAG_PDU_NAME), "Outer_id,p,q\n1,2,FALSE", 0},
        // Columns below the minimum level are left out.
        {"Outer", "{ id 1, inner { p 2, q FALSE } }", outer_level, "inner_p,inner_q\n2,FALSE", 0},
        // The walk of an absent value ends in one empty column where a type entry repeats on
        // the path: the component `next` has an entry of its own (Node held through a
        // pointer), whose own `next` repeats it.
        {"Node", "{ value 1 }", csv_with(ROW, FULL), "value,next_value,next_next\n1,,", 0},
        {"Node", "{ value 1, next { value 2 } }", csv_with(ROW, FULL), "value,next_value,next_next\n1,2,", 0},
    };
    for (const written& c : cases) {
        void* value = value_of(c.type, c.value);
        ASSERT_NE(value, nullptr) << c.value;
        EXPECT_EQ(write(c.type, value, c.options), c.text) << c.type << " " << c.value;
        EXPECT_EQ(vyrIaGetCsvExtraRecordCount(&world), c.extra_records) << c.type << " " << c.value;
    }
}

TEST_F(CsvWriter, DefaultOptionsWithoutAContext) {
    void* value = value_of("T", "{ a 5, b TRUE }");
    EXPECT_EQ(csv_context(&world), nullptr);
    EXPECT_EQ(write_again("T", value), "a,b\n5,TRUE");
    // The options a write settles stay in the context it created.
    EXPECT_EQ(options().header_format, FULL);
    EXPECT_EQ(options().separators & 0xFFFF, uint32_t(',') | uint32_t('_') << 8);
}

TEST_F(CsvWriter, UnsupportedSeparatorsAreRefused) {
    void* value = value_of("T", "{ a 5, b TRUE }");
    csv_options column = csv_with(ROW, FULL);
    column.separators = uint32_t('|') | uint32_t('_') << 8;
    EXPECT_EQ(write("T", value, column), "<84>");
    csv_options header = csv_with(ROW, FULL);
    header.separators = uint32_t(';') | uint32_t('#') << 8;
    EXPECT_EQ(write("T", value, header), "<85>");
    csv_options semicolon = csv_with(ROW, FULL);
    semicolon.separators = uint32_t(';') | uint32_t('.') << 8;
    EXPECT_EQ(write("Outer", value_of("Outer", "{ id 1, inner { p 2, q TRUE } }"), semicolon),
              "id;inner.p;inner.q\n1;2;TRUE");
}

TEST_F(CsvWriter, CallerBuffers) {
    void* value = value_of("T", "{ a 5, b TRUE }");
    csv_options o = csv_with(ROW, FULL);
    vyrIaInitCsv(&world, &o);
    char small[4] = {};
    VyrBuf out{int32_t(sizeof small), reinterpret_cast<unsigned char*>(small)};
    EXPECT_EQ(vyrIaValueToCsv(&world, named("T"), value, &out), 92);
    char room[32] = {};
    out = {int32_t(sizeof room), reinterpret_cast<unsigned char*>(room)};
    ASSERT_EQ(vyrIaValueToCsv(&world, named("T"), value, &out), 0);
    EXPECT_STREQ(room, "a,b\n5,TRUE");
    EXPECT_EQ(out.length, 10);
    // Null value and null type.
    out = {0, nullptr};
    EXPECT_EQ(vyrIaValueToCsv(&world, named("T"), nullptr, &out), 15);
    EXPECT_EQ(vyrIaValueToCsv(&world, nullptr, value, &out), 20);
    EXPECT_EQ(out.value, nullptr);
}

TEST_F(CsvWriter, TextBlockOperation) {
    void* value = value_of("Listed", "{ a 5, l { 1, 2 } }");
    char* text = vyrIaToText(&world, IA_TEXT_CSV, named("Listed"), value);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "a,l\n5,1\n5,2");
    vyrIaFreeText(&world, text);
}

TEST_F(CsvWriter, OptionRecordAndFlags) {
    csv_options o = csv_with(ROW, COMPACT);
    o.max_list_components = 0;   // becomes 50
    ASSERT_NE(vyrIaInitCsv(&world, &o), nullptr);
    EXPECT_EQ(options().max_list_components, 50u);
    vyrIaSetCsvFlags(&world, CSV_FLAG_SPACES);
    EXPECT_EQ(vyrIaGetCsvFlags(&world), uint32_t(CSV_FLAG_SPACES));
    EXPECT_EQ(write_again("T", value_of("T", "{ a 1, b FALSE }")), "a , b\n1 , FALSE");
    // The same type again: the same-type flag is set only while a conversion runs.
    EXPECT_EQ(write_again("T", value_of("T", "{ a 2, b TRUE }")), "a , b\n2 , TRUE");
    EXPECT_EQ(vyrIaGetCsvFlags(&world), uint32_t(CSV_FLAG_SPACES));
}

// A marked output file: the text is written to the file that the handle names, or to the
// stream set with vyrIaSetCsvUserData.
TEST_F(CsvWriter, MarkedOutputFiles) {
    void* value = value_of("T", "{ a 5, b TRUE }");
    csv_options o = csv_with(ROW, FULL);
    vyrIaInitCsv(&world, &o);
    const std::string file = testing::TempDir() + "csv_writer_output.csv";
    std::string name = file;
    VyrHandle handle = vyrMarkObject(&world, 1, name.data());
    ASSERT_NE(handle, VyrHandle(0));
    VyrBuf out{0, reinterpret_cast<unsigned char*>(handle)};
    ASSERT_EQ(vyrIaValueToCsv(&world, named("T"), value, &out), 0);
    auto content = [&]() {
        std::string text;
        if (std::FILE* f = std::fopen(file.c_str(), "rb")) {
            char buffer[256];
            size_t n = std::fread(buffer, 1, sizeof buffer, f);
            text.assign(buffer, n);
            std::fclose(f);
        }
        return text;
    };
    EXPECT_EQ(content(), "a,b\n5,TRUE");
    // Through the caller's stream, which the writer leaves open.
    std::FILE* stream = std::fopen(file.c_str(), "wb");
    ASSERT_NE(stream, nullptr);
    std::fputs("head:", stream);
    vyrIaSetCsvUserData(&world, stream);
    ASSERT_EQ(vyrIaValueToCsv(&world, named("T"), value, &out), 0);
    std::fclose(stream);
    vyrIaSetCsvUserData(&world, nullptr);
    EXPECT_EQ(content(), "head:a,b\n5,TRUE");
    vyrUnmarkObject(&world, handle);
    std::remove(file.c_str());
}

// A value whose OCTET STRING and BIT STRING have display texts past a million characters
// (two hexadecimal digits an octet, one character a bit) and whose list makes two extra
// records: the streamed write hands the same text as the API's whole one, in pieces none of
// which holds a long leaf whole.
TEST_F(CsvWriter, LongLeavesAreWrittenInPiecesWithTheSameText) {
    std::string notation = "{ a 7, l { 1, 2, 3 }, blob '";
    for (int i = 0; i < 1200000; ++i)
        notation += "0123456789ABCDEF"[i % 16];
    notation += "'H, bits '";
    for (int i = 0; i < 300000; ++i)
        notation += "5A"[i % 2];
    notation += "'H }";
    void* value = value_of("Long", notation.c_str());
    ASSERT_NE(value, nullptr);
    const csv_options options = csv_default_options();
    std::string whole = write("Long", value, options);
    ASSERT_GT(whole.size(), 3 * (1200000 + 1200000));
    struct collected {
        std::string text;
        size_t longest = 0;
    } pieces;
    vyrIaInitCsv(&world, &options);
    ASSERT_EQ(csv_write_value_pieces(
                  &world, named("Long"), value,
                  [](void* to, const char* characters, size_t length) {
                      auto* c = static_cast<collected*>(to);
                      EXPECT_EQ(std::strlen(characters), length);
                      c->text.append(characters, length);
                      c->longest = std::max(c->longest, length);
                  },
                  &pieces),
              0);
    EXPECT_EQ(pieces.text, whole);
    EXPECT_LE(pieces.longest, TEXT_SINK_PIECE);
    EXPECT_EQ(vyrIaGetCsvExtraRecordCount(&world), 2u);
}

} // namespace
