// The CSV reader over compiled types: records read back with the formats and separators
// detected from the text, fixed options, the kept header of following records, empty cells,
// column names that do not match, recursive types and the counted input text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "integration/csv/csv_world.h"
#include "runtime/core/api_frame.h"
#include "runtime/core/entry_points.h"
#include "runtime/notation/value_loader.h"

namespace {

constexpr uint32_t ROW = 1, COLUMN = 2, FULL = 0x10, COMPACT = 0x8, ABSENT = 0x4;

class CsvReader : public CsvWorld {
protected:
    void SetUp() override {
        CsvWorld::SetUp();
        vyrIaSetErrorHook(&world, vyrIaKeepErrorText);
    }
    std::string last_error() {
        const char* text = vyrIaGetLastErrorText(&world);
        return text ? text : "";
    }
    // Reads `text` as `name` with every option 0 (a fresh context) and compares the value
    // with the one of `notation`.
    void expect_detected(const char* name, const char* text, const char* notation) {
        vyrIaInitCsv(&world, nullptr);
        void* value = nullptr;
        ASSERT_EQ(read(name, text, &value), 0) << text << " " << last_error();
        EXPECT_EQ(this->notation(name, value), this->notation(name, value_of(name, notation))) << text;
    }
};

TEST_F(CsvReader, DetectsTheCompactHeaderRowFormatAndSeparator) {
    expect_detected("T", "a,b\n5,TRUE", "{ a 5, b TRUE }");
    csv_options o = options();
    EXPECT_EQ(o.header_format, COMPACT);
    EXPECT_EQ(o.record_format, ROW);
    EXPECT_EQ(o.separators & 0xFF, uint32_t(','));
    EXPECT_EQ(vyrGetDecodedByteCount(&world), 10);
}

TEST_F(CsvReader, DetectedForms) {
    struct detected {
        const char* type;
        const char* text;
        const char* notation;
        uint32_t record_format;
        uint32_t header_format;
    };
    const detected cases[] = {
        {"T", "a;b\n7;FALSE", "{ a 7, b FALSE }", ROW, COMPACT},
        {"T", "a,5\nb,TRUE", "{ a 5, b TRUE }", COLUMN, COMPACT},
        {"T", "T_a,b\n5,TRUE", "{ a 5, b TRUE }", ROW, COMPACT},
        {"Outer", "id,inner_p,inner_q\n1,2,FALSE", "{ id 1, inner { p 2, q FALSE } }", ROW, FULL},
        {"Outer", "id,p,q\n1,2,FALSE", "{ id 1, inner { p 2, q FALSE } }", ROW, COMPACT},
        {"Listed", "a,l\n5,1", "{ a 5, l { 1 } }", ROW, COMPACT},
        {"Alt", "n,f\n,TRUE", "f : TRUE", ROW, COMPACT},
        {"Count", "Count\n42", "42", ROW, COMPACT},
    };
    for (const detected& c : cases) {
        SCOPED_TRACE(c.text);
        expect_detected(c.type, c.text, c.notation);
        EXPECT_EQ(options().record_format, c.record_format);
        EXPECT_EQ(options().header_format, c.header_format);
    }
    // Spaces around the separators are noticed.
    expect_detected("T", "a , b\n5 , TRUE", "{ a 5, b TRUE }");
    EXPECT_EQ(options().csv_flags & CSV_FLAG_SPACES, uint32_t(CSV_FLAG_SPACES));
}

TEST_F(CsvReader, FixedOptions) {
    csv_options full = csv_with(ROW, FULL);
    vyrIaInitCsv(&world, &full);
    void* value = nullptr;
    ASSERT_EQ(read("Outer", "id,inner_p,inner_q\n1,2,FALSE", &value), 0);
    EXPECT_EQ(notation("Outer", value), notation("Outer", value_of("Outer", "{ id 1, inner { p 2, q FALSE } }")));
    // A header without one: the data row alone.
    csv_options absent = csv_with(ROW, ABSENT);
    vyrIaInitCsv(&world, &absent);
    ASSERT_EQ(read("T", "9,TRUE", &value), 0);
    EXPECT_EQ(notation("T", value), notation("T", value_of("T", "{ a 9, b TRUE }")));
}

TEST_F(CsvReader, ANameThatDoesNotMatchTheHeader) {
    vyrIaSetErrorHook(&world, vyrIaKeepErrorText);
    csv_options full = csv_with(ROW, FULL);
    vyrIaInitCsv(&world, &full);
    EXPECT_EQ(read("T", "a,c\n5,TRUE"), 79);
    const char* text = vyrIaGetLastErrorText(&world);
    ASSERT_NE(text, nullptr);
    EXPECT_NE(std::strstr(text, "CSV header: c"), nullptr) << text;
    EXPECT_EQ(csv_context(&world)->header_length, 0u);
    // A full header format without a header separator.
    csv_options no_separator = csv_with(ROW, FULL);
    no_separator.separators = ',';
    vyrIaInitCsv(&world, &no_separator);
    EXPECT_EQ(read("T", "a,b\n5,TRUE"), 78);
}

TEST_F(CsvReader, KeptHeaderReadsADataRowAlone) {
    vyrIaInitCsv(&world, nullptr);
    const std::string first = "a,b\n5,TRUE";
    ASSERT_EQ(read("T", first), 0);
    EXPECT_EQ(csv_context(&world)->header_length, 4u);
    void* value = nullptr;
    const std::string second = "7,FALSE";
    ASSERT_EQ(read("T", second, &value), 0);
    EXPECT_EQ(notation("T", value), notation("T", value_of("T", "{ a 7, b FALSE }")));
    EXPECT_EQ(vyrGetDecodedByteCount(&world), 7);
    // Forgotten, the header no longer applies: the row is read against the type again.
    vyrIaResetCsvInput(&world);
    EXPECT_EQ(csv_context(&world)->header_text, nullptr);
    // A header set by the caller.
    const char header[] = "a,b\n";
    vyrIaSetCsvInput(&world, header, 4);
    ASSERT_EQ(read("T", "8,TRUE", &value), 0);
    EXPECT_EQ(notation("T", value), notation("T", value_of("T", "{ a 8, b TRUE }")));
}

TEST_F(CsvReader, EmptyCells) {
    // The first component of a record may be empty: nothing is stored for it.
    void* value = nullptr;
    vyrIaInitCsv(&world, nullptr);
    ASSERT_EQ(read("Opt", "a,b\n,TRUE", &value), 0);
    EXPECT_EQ(notation("Opt", value), notation("Opt", value_of("Opt", "{ b TRUE }")));
    // A mandatory component after one that gave a value is parsed from its empty cell.
    vyrIaInitCsv(&world, nullptr);
    EXPECT_EQ(read("Rev", "b,a\nTRUE,"), 10);
}

TEST_F(CsvReader, RecursiveTypeWithDetection) {
    // With every option 0 the detection and the read of a recursive type come to an end.
    vyrIaInitCsv(&world, nullptr);
    void* value = nullptr;
    ASSERT_EQ(read("Node", "value,next_value,next_next\n1,2,", &value), 0);
    EXPECT_EQ(notation("Node", value), notation("Node", value_of("Node", "{ value 1, next { value 2 } }")));
    vyrIaInitCsv(&world, nullptr);
    ASSERT_EQ(read("Node", "value,next_value,next_next\n1,,", &value), 0);
    EXPECT_EQ(notation("Node", value), notation("Node", value_of("Node", "{ value 1 }")));
    // A cell where the recursion was cut off holds no value.
    vyrIaInitCsv(&world, nullptr);
    EXPECT_EQ(read("Node", "value,next_value,next_next\n1,2,3"), 83);
}

TEST_F(CsvReader, CountedTextIsNeverReadPastItsLength) {
    // The record lies in a buffer without a terminating NUL: only `length` characters are read.
    const char text[] = {'a', ',', 'b', '\n', '5', ',', 'T', 'R', 'U', 'E', 'X'};
    vyrIaInitCsv(&world, nullptr);
    VyrBuf in{10, reinterpret_cast<unsigned char*>(const_cast<char*>(text))};
    void* value = nullptr;
    ASSERT_EQ(vyrIaCsvToValue(&world, pdu_number("T"), &in, &value), 0);
    values.push_back({named("T"), value});
    EXPECT_EQ(vyrGetDecodedByteCount(&world), 10);
    // A byte-order mark counts among the consumed characters.
    vyrIaInitCsv(&world, nullptr);
    std::string with_mark = "\xEF\xBB\xBF" "a,b\n5,TRUE";
    ASSERT_EQ(read("T", with_mark), 0);
    EXPECT_EQ(vyrGetDecodedByteCount(&world), 13);
    // No text.
    in = {0, nullptr};
    EXPECT_EQ(vyrIaCsvToValue(&world, 1, &in, &value), 23);
}

TEST_F(CsvReader, PduChosenFromTheText) {
    vyrIaInitCsv(&world, nullptr);
    std::string text = "Outer_id,p,q\n1,2,TRUE";
    VyrBuf in{int32_t(text.size()), reinterpret_cast<unsigned char*>(text.data())};
    void* value = nullptr;
    ASSERT_EQ(vyrIaCsvToValue(&world, 0, &in, &value), 0);
    values.push_back({named("Outer"), value});
    EXPECT_EQ(notation("Outer", value), notation("Outer", value_of("Outer", "{ id 1, inner { p 2, q TRUE } }")));
    // A text given with length 0 names no PDU.
    in.length = 0;
    EXPECT_EQ(vyrIaCsvToValue(&world, 0, &in, &value), 20);
}

// What the writer gives, the reader takes back (with the options the writer used).
TEST_F(CsvReader, RoundTrips) {
    struct trip {
        const char* type;
        const char* notation;
        csv_options options;
    };
    const trip cases[] = {
        {"T", "{ a -3, b FALSE }", csv_with(ROW, FULL)},
        {"T", "{ a -3, b FALSE }", csv_with(COLUMN, FULL)},
        {"T", "{ a -3, b FALSE }", csv_with(ROW, COMPACT, CSV_FLAG_SPACES)},
        {"Outer", "{ id 4, inner { p 5, q TRUE } }", csv_with(ROW, FULL, CSV_FLAG_PDU_NAME)},
        {"Alt", "n : 12", csv_with(ROW, FULL)},
        {"Node", "{ value 1, next { value 2 } }", csv_with(ROW, FULL)},
        {"Wide",
         "{ number 1, flag TRUE, name \"x y\", data '0A0B'H, id { 1 2 840 }, stamp \"20240131123000Z\", "
         "colour green, ratio 1.5, count 7, label \"z\", last 9 }",
         csv_with(ROW, FULL)},
    };
    for (const trip& c : cases) {
        void* value = value_of(c.type, c.notation);
        std::string text = write(c.type, value, c.options);
        SCOPED_TRACE(text);
        vyrIaResetCsvInput(&world);
        void* back = nullptr;
        ASSERT_EQ(read(c.type, text, &back), 0) << last_error();
        EXPECT_EQ(notation(c.type, back), notation(c.type, value));
    }
}

// A column name whose parenthesised annotation names no PDU ends the record with 79; what was
// read up to there is freed (the sanitizer build sees a leak otherwise).
TEST_F(CsvReader, BadAnnotationAfterPartOfTheRecord) {
    const std::string header = "id,name,flag,inner_p,inner_q_n,inner_q_s,inner_q_o(inner_q_r,kind\n";
    csv_options full = csv_with(ROW, FULL);
    vyrIaInitCsv(&world, &full);
    EXPECT_EQ(read("Record", header + "0,\"x\",TRUE,2,,,1.2.3,,b"), 79);
    vyrIaInitCsv(&world, nullptr);
    EXPECT_NE(read("Record", header + "0,\"x\",TRUE,2,,,1.2.3,,bF5"), 0);
    // The same record with a proper header reads.
    vyrIaInitCsv(&world, &full);
    void* value = nullptr;
    ASSERT_EQ(read("Record", "id,name,flag,inner_p,inner_q_n,inner_q_s,inner_q_o,inner_q_r,kind\n0,\"x\",TRUE,2,,,1.2.3,,b",
                   &value), 0) << last_error();
    EXPECT_EQ(notation("Record", value),
              notation("Record", value_of("Record", "{ id 0, name \"x\", flag TRUE, inner { p 2, q o : { 1 2 3 } }, kind b }")));
}

// An open type holding a decoded value: its columns are those of the value's PDU, named with
// the PDU in parentheses after the open type's name; the reader takes the PDU from the
// annotation (a name or a number) and reads its columns.
TEST_F(CsvReader, AnnotatedOpenTypes) {
    world.extendedFlags |= XF_KEEP_OPEN_DECODED;
    void* value = value_of("Carrier", "{ id 1, val Arg : { p 1, q TRUE } }");
    ASSERT_NE(value, nullptr);
    const std::string text = write("Carrier", value, csv_with(ROW, FULL));
    EXPECT_EQ(text, "id,val(Arg)_p,val(Arg)_q\n1,1,TRUE");
    void* back = nullptr;
    ASSERT_EQ(read("Carrier", text, &back), 0) << last_error();
    EXPECT_EQ(notation("Carrier", back), notation("Carrier", value));
    const std::string number = std::to_string(pdu_number("Arg"));
    vyrIaInitCsv(&world, nullptr);
    ASSERT_EQ(read("Carrier", "id,val(" + number + ")_p,val(" + number + ")_q\n1,1,TRUE", &back), 0) << last_error();
    EXPECT_EQ(notation("Carrier", back), notation("Carrier", value));
    csv_options full = csv_with(ROW, FULL);
    vyrIaInitCsv(&world, &full);
    EXPECT_EQ(read("Carrier", "id,val(Nothing)_p,val(Nothing)_q\n1,1,TRUE"), 79);
    EXPECT_EQ(read("Carrier", "id,val(0)_p,val(0)_q\n1,1,TRUE"), 79);
}

} // namespace
