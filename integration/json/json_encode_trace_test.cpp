// Trace lines of the JSON encoder (DEBUGPDU) over testdata/values/json_positions.asn: a line for
// the PDU and one for every value, a constructed value's line before its parts and its parts
// one level deeper, each simple value with the octets of its JSON text and its value on the
// next line, and the total length. A failed encode ends with the line of the value that failed.
// The lengths are counted in the JSON texts the rows expect.
#include <gtest/gtest.h>

#include <string>

#include "integration/common/codec_rows.h"
#include "integration/common/round_trip_values.h"
#include "integration/json/json_round_trip_options.h"
#include "runtime/values/value_representation.h"

namespace {

const char* const P = "values/json_positions.asn";
const std::string OPTIONS = "-ber -json -debug -zemulatecompiler";

struct trace_case {
    const char* name;
    const char* type;
    const char* value;
    int32_t step;           // JSON indentation step (-1 compact)
    const char* text;       // the encoding
    const char* trace;      // the lines after the PDU line's "#<pdu> "
};

const trace_case trace_cases[] = {
    {"members and a list", "Duo", "{ id 7, tags { 1, 22 } }", -1, "{\"id\":7,\"tags\":[1,22]}",
     "Duo SEQUENCE\n"
     "  id INTEGER [length = 1]\n    7\n"
     "  tags SEQUENCE OF\n"
     "    #1 INTEGER [length = 1]\n      1\n"
     "    #2 INTEGER [length = 2]\n      22\n"
     "Total encoded length = 22\n"},
    // Indented: the line feeds and indentation count in the total only.
    {"indented", "Duo", "{ id 7, tags { 1, 22 } }", 2, "{\n  \"id\":7,\n  \"tags\":[\n    1,\n    22\n  ]\n}\n",
     "Duo SEQUENCE\n"
     "  id INTEGER [length = 1]\n    7\n"
     "  tags SEQUENCE OF\n"
     "    #1 INTEGER [length = 1]\n      1\n"
     "    #2 INTEGER [length = 2]\n      22\n"
     "Total encoded length = 43\n"},
    // A string's escape counts in its length ("a\"b" is 6 octets); a UTF8String shows its
    // octets, the nested SEQUENCE its members a level deeper.
    {"nested, escapes, UTF-8", "Record", "{ id -5, name \"a\"\"b\", inner { flag TRUE, note \"\xC3\xA9\" } }", -1,
     "{\"id\":-5,\"name\":\"a\\\"b\",\"inner\":{\"flag\":true,\"note\":\"\xC3\xA9\"}}",
     "Record SEQUENCE\n"
     "  id INTEGER [length = 2]\n    -5\n"
     "  name IA5String [length = 6]\n    \"a\"b\"\n"
     "  inner SEQUENCE\n"
     "    flag BOOLEAN [length = 4]\n      TRUE\n"
     "    note UTF8String [length = 4]\n      0xc3a9\n"
     "Total encoded length = 57\n"},
    // The CHOICE's line gives the alternative's index from 0.
    {"alternative", "Pick", "s : \"q\"", -1, "{\"s\":\"q\"}",
     "Pick CHOICE [index = 1]\n  s IA5String [length = 3]\n    \"q\"\nTotal encoded length = 9\n"},
    // 1.25 = 5 x 2^-2.
    {"binary REAL", "Ratio", "1.25", -1, "{\"base\":2,\"value\":1.25E0}",
     "Ratio REAL [length = 25]\n  5 * 2^-2\nTotal encoded length = 25\n"},
    {"special REAL", "Ratio", "PLUS-INFINITY", -1, "{\"specialValue\":\"INF\"}",
     "Ratio REAL [length = 22]\n  PLUS-INFINITY\nTotal encoded length = 22\n"},
    {"octets", "Blob", "'01AB'H", -1, "\"01AB\"", "Blob OCTET STRING [length = 6]\n  0x01ab\nTotal encoded length = 6\n"},
    {"bits", "Bits", "'101'B", -1, "{\"value\":\"A0\",\"length\":3}",
     "Bits BIT STRING [length = 25]\n  0xa0\nTotal encoded length = 25\n"},
    // The ENUMERATED line shows the number of the identifier written.
    {"enumerated", "Colour", "green", -1, "\"green\"", "Colour ENUMERATED [length = 7]\n  5\nTotal encoded length = 7\n"},
    {"object identifier", "Oid", "{ 1 2 840 }", -1, "\"1.2.840\"",
     "Oid OBJECT IDENTIFIER [length = 9]\n  { 1 2 840 }\nTotal encoded length = 9\n"},
    {"null", "Nothing", "NULL", -1, "null", "Nothing NULL [length = 4]\n  NULL\nTotal encoded length = 4\n"},
    {"boolean", "Flag", "FALSE", -1, "false", "Flag BOOLEAN [length = 5]\n  FALSE\nTotal encoded length = 5\n"},
    {"empty list", "Numbers", "{}", -1, "[]", "Numbers SEQUENCE OF\nTotal encoded length = 2\n"},
};

bool tracing_on(const VyrGlobal* world) { return (world->internalFlags & IF_TRACING) != 0; }

codec_rows_module& trace_module() {
    ber_codec_register();
    json_codec_register();
    return codec_module_for(P, OPTIONS);
}

// Encodes `value` (of `type`) under DEBUGPDU; the return code, the text and the lines printed.
int32_t traced_encode(codec_rows_module& m, const ct_type_entry* type, int32_t pdu, void* value, int32_t step,
                      std::string* text) {
    VyrGlobal* world = &m.world;
    json_set_options(world, step, 0);
    vyrSetEncodingFlags(world, DEBUGPDU);
    codec_rows_module::printed().clear();
    VyrBuf out{0, nullptr};
    int32_t rc = vyrEncode(world, pdu, value, &out);
    vyrSetEncodingFlags(world, 0);
    json_set_options(world, 2, 0);
    if (rc == 0)
        *text = std::string(reinterpret_cast<const char*>(out.value), size_t(out.length));
    vyrFreeBuf(world, out.value);
    (void)type;
    return rc;
}

} // namespace

TEST(JsonEncodeTrace, LinesOfEachValue) {
    codec_rows_module& m = trace_module();
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    ASSERT_EQ(vyrSetEncodingRules(&m.world, VYR_JSON), 0);
    for (const trace_case& c : trace_cases) {
        SCOPED_TRACE(c.name);
        const ct_type_entry* type = m.compilation.type_named(c.type);
        int32_t pdu = m.pdu_of(c.type);
        void* value = codec_load_value(m, type, c.value, c.type, "value");
        ASSERT_NE(value, nullptr);
        std::string text;
        ASSERT_EQ(traced_encode(m, type, pdu, value, c.step, &text), 0) << vyrGetErrorMsg(&m.world);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(codec_rows_module::printed(), "#" + std::to_string(pdu) + " " + c.trace);
        EXPECT_FALSE(tracing_on(&m.world));
        vyrIaFreeValue(&m.world, type, value);
    }
    // Without DEBUGPDU nothing is printed.
    const ct_type_entry* type = m.compilation.type_named("Duo");
    void* value = codec_load_value(m, type, "{ id 7 }", "Duo", "value");
    ASSERT_NE(value, nullptr);
    codec_rows_module::printed().clear();
    VyrBuf out{0, nullptr};
    ASSERT_EQ(vyrEncode(&m.world, m.pdu_of("Duo"), value, &out), 0);
    vyrFreeBuf(&m.world, out.value);
    EXPECT_EQ(codec_rows_module::printed(), "");
    vyrIaFreeValue(&m.world, type, value);
}

// A failed encode prints the line of the value that failed, with its length unknown, and
// no total; the trace is off afterwards.
TEST(JsonEncodeTrace, FailedValueEndsTheTrace) {
    codec_rows_module& m = trace_module();
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    ASSERT_EQ(vyrSetEncodingRules(&m.world, VYR_JSON), 0);
    const ct_type_entry* type = m.compilation.type_named("Record");
    int32_t pdu = m.pdu_of("Record");
    void* value = codec_load_value(m, type, "{ id 1, name \"x\", inner { flag TRUE, note \"a\" } }", "Record", "value");
    ASSERT_NE(value, nullptr);
    // The note's one octet becomes a lone continuation octet (row 135).
    const ct_field_entry* inner_field = table_component(&m.world, type, 3);
    const ct_type_entry* inner_type = table_field_type(&m.world, inner_field);
    const ct_field_entry* note_field = table_component(&m.world, inner_type, 2);
    const ct_type_entry* note_type = table_field_type(&m.world, note_field);
    const unsigned char* inner = value_form(inner_type, value_form(type, value) + inner_field->offset);
    value_contents c{};
    ASSERT_TRUE(read_value_contents(note_type, value_form(note_type, inner + note_field->offset), &c));
    ASSERT_EQ(c.length, 1u);
    const_cast<unsigned char*>(c.data)[0] = 0x80;
    std::string text;
    EXPECT_EQ(traced_encode(m, type, pdu, value, -1, &text), runtime_message_table[135].code);
    EXPECT_EQ(codec_rows_module::printed(), "#" + std::to_string(pdu) +
                                                " Record SEQUENCE\n"
                                                "  id INTEGER [length = 1]\n    1\n"
                                                "  name IA5String [length = 3]\n    \"x\"\n"
                                                "  inner SEQUENCE\n"
                                                "    flag BOOLEAN [length = 4]\n      TRUE\n"
                                                "    note UTF8String [length = ???]\n");
    EXPECT_FALSE(tracing_on(&m.world));
    vyrIaFreeValue(&m.world, type, value);
}

// Every value of the round-trip table encodes under DEBUGPDU to the text it has without it; the
// trace starts with the PDU's line and ends with the total, the text's length.
TEST(JsonEncodeTrace, EveryRoundTripValue) {
    for (const round_trip_value& v : VALUES) {
        json_round_trip_value c(v);
        SCOPED_TRACE(c.where);
        ASSERT_NE(c.value, nullptr);
        VyrGlobal* world = c.world;
        int32_t pdu = c.pdu;
        void* value = c.value;
        json_set_options(world, -1, 0);
        VyrBuf plain{0, nullptr};
        ASSERT_EQ(vyrEncode(world, pdu, value, &plain), 0) << vyrGetErrorMsg(world);
        std::string expected(reinterpret_cast<const char*>(plain.value), size_t(plain.length));
        vyrFreeBuf(world, plain.value);
        std::string text;
        ASSERT_EQ(traced_encode(*c.module, c.type, pdu, value, -1, &text), 0) << vyrGetErrorMsg(world);
        EXPECT_EQ(text, expected);
        const std::string& trace = codec_rows_module::printed();
        const std::string total = "Total encoded length = " + std::to_string(expected.size()) + "\n";
        EXPECT_EQ(trace.rfind("#" + std::to_string(pdu) + " ", 0), 0u) << trace;
        ASSERT_GE(trace.size(), total.size()) << trace;
        EXPECT_EQ(trace.substr(trace.size() - total.size()), total) << trace;
        EXPECT_FALSE(tracing_on(world));
    }
}
