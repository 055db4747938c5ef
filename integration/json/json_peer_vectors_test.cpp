// The JSON (jer) rows of the peer vectors as a check of the encoder and the decoder: the row's
// value notation is read for the row's type and encoded, and the text must equal the row's as
// parsed JSON (objects as unordered maps, numbers by value, strings after unescaping), as the
// vectors' README asks; the row's text is decoded and the value must equal the one read. Rows
// where the row and this codec's forms differ are listed with the reason; the tests skip,
// saying so, when the vectors are absent.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "integration/ber/peer_vectors_reader.h"
#include "integration/common/peer_row_modules.h"
#include "integration/json/json_text_compare.h"

namespace {

// Rows where the row and X.697 as this codec writes it differ, each with the reason.
struct other_form {
    const char* type;
    const char* value;
    const char* reason;
};
const other_form OTHER_FORMS[] = {
    {"A", "1.0E0",
     "a REAL without JER instructions is written in the type's object form {\"base\":..,\"value\":..}; "
     "the row writes a bare number"},
    {"A", "PLUS-INFINITY", "special REAL values are written as {\"specialValue\":\"INF\"}; the row writes a bare string"},
    {"A", "MINUS-INFINITY",
     "special REAL values are written as {\"specialValue\":\"-INF\"}; the row writes a bare string"},
    {"A", "NOT-A-NUMBER", "special REAL values are written as {\"specialValue\":\"NaN\"}; the row writes a bare string"},
};

// The reason a list gives for a row (by its type and value), or null when it does not list it.
template <size_t N>
const char* listed_reason(const other_form (&list)[N], const peer_row& row) {
    for (const other_form& k : list)
        if (row.type == k.type && row.value == k.value) return k.reason;
    return nullptr;
}

TEST(JsonPeerVectors, EncodingsEqualTheRowsTextAsJson) {
    std::vector<peer_row> rows;
    if (!read_peer_rows({"jer"}, rows))
        GTEST_SKIP() << "the peer vectors are not present (" << peer_vectors_file() << ")";
    json_codec_register();
    const std::string options = "-json -debug -root";
    int equal = 0;
    std::vector<std::string> left_out;
    for (const peer_row& row : rows) {
        std::string where = peer_row_where(row);
        if (const char* reason = listed_reason(OTHER_FORMS, row)) {
            left_out.push_back(where + ": " + reason);
            continue;
        }
        codec_rows_module* m = nullptr;
        const ct_type_entry* type = nullptr;
        int32_t pdu = 0;
        std::string why = peer_row_module(row, options, &m, &type, &pdu);
        if (!why.empty()) {
            left_out.push_back(where + ": " + why);
            continue;
        }
        ASSERT_EQ(vyrSetEncodingRules(&m->world, VYR_JSON), 0) << where;
        vyrSetEncodingFlags(&m->world, 0);
        json_set_options(&m->world, -1, 0);
        std::string got;
        bool encoded = false;
        why = peer_row_encode(row, m, type, pdu, where, &got, &encoded);
        if (!why.empty()) {
            left_out.push_back(where + ": " + why);
            continue;
        }
        if (encoded) {
            std::vector<unsigned char> octets = codec_hex_octets(row.hex.c_str());
            std::string expected(octets.begin(), octets.end());
            json_value a = parse_whole(got);
            json_value b = parse_whole(expected);
            EXPECT_NE(a.kind, json_value::none) << where << ": not JSON: " << got;
            EXPECT_TRUE(a == b) << where << ": value " << row.value << " gives " << got << ", the row " << expected;
            equal += a.kind != json_value::none && a == b;
        }
    }
    std::printf("JSON peer rows encoded equal to their text: %d of %zu\n", equal, rows.size());
    for (const std::string& line : left_out)
        std::printf("  left out: %s\n", line.c_str());
    EXPECT_GT(equal, 0);
}

// Rows whose text this decoder refuses, each with the reason.
const other_form OTHER_DECODINGS[] = {
    {"A", "1.0E0",
     "the REAL type is held in the mixed form: the bare number 1.0 decodes into its binary form, the value "
     "notation 1.0E0 reads into its decimal form; equal as numbers, but the value compare tells the forms apart"},
    {"A", "PLUS-INFINITY",
     "X.697 writes a special REAL value as the object {\"specialValue\":\"INF\"}; the row's bare string is no "
     "REAL form"},
    {"A", "MINUS-INFINITY",
     "X.697 writes a special REAL value as the object {\"specialValue\":\"-INF\"}; the row's bare string is no "
     "REAL form"},
    {"A", "NOT-A-NUMBER",
     "X.697 writes a special REAL value as the object {\"specialValue\":\"NaN\"}; the row's bare string is no "
     "REAL form"},
};

TEST(JsonPeerVectors, DecodingsEqualTheRowsValue) {
    std::vector<peer_row> rows;
    if (!read_peer_rows({"jer"}, rows))
        GTEST_SKIP() << "the peer vectors are not present (" << peer_vectors_file() << ")";
    json_codec_register();
    const std::string options = "-json -debug -root";
    int equal = 0;
    std::vector<std::string> left_out;
    for (const peer_row& row : rows) {
        std::string where = peer_row_where(row);
        if (const char* reason = listed_reason(OTHER_DECODINGS, row)) {
            left_out.push_back(where + ": " + reason);
            continue;
        }
        codec_rows_module* m = nullptr;
        const ct_type_entry* type = nullptr;
        int32_t pdu = 0;
        std::string why = peer_row_module(row, options, &m, &type, &pdu);
        if (!why.empty()) {
            left_out.push_back(where + ": " + why);
            continue;
        }
        VyrGlobal* world = &m->world;
        ASSERT_EQ(vyrSetEncodingRules(world, VYR_JSON), 0) << where;
        vyrSetDecodingFlags(world, 0);
        void* value = nullptr;
        vn_source text{0, reinterpret_cast<intptr_t>(row.value.c_str())};
        int32_t load_rc = vyrIaLoadValueNotation(world, type, &text, &value);
        if (load_rc != 0) {
            left_out.push_back(where + ": the value notation is not read (value/type API code " +
                               std::to_string(load_rc) + ")");
            continue;
        }
        std::vector<unsigned char> octets = codec_hex_octets(row.hex.c_str());
        VyrBuf in{int32_t(octets.size()), octets.data()};
        int32_t decoded_pdu = pdu;
        void* decoded = nullptr;
        int32_t rc = vyrDecode(world, &decoded_pdu, &in, &decoded);
        const char* message = rc != 0 ? vyrGetErrorMsg(world) : nullptr;
        EXPECT_EQ(rc, 0) << where << ": " << std::string(octets.begin(), octets.end()) << ": "
                         << (message ? message : "");
        if (rc == 0) {
            bool same = VyrCmpValue(world, pdu, decoded, value) == 0;
            EXPECT_TRUE(same) << where << ": " << std::string(octets.begin(), octets.end())
                              << " decodes to another value than " << row.value;
            equal += same;
            VyrFreePDU(world, pdu, decoded);
        }
        vyrIaFreeValue(world, type, value);
    }
    std::printf("JSON peer rows decoded equal to their value: %d of %zu\n", equal, rows.size());
    for (const std::string& line : left_out)
        std::printf("  left out: %s\n", line.c_str());
    EXPECT_GT(equal, 0);
}

} // namespace
