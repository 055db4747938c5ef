// The JSON string reader of the peer vectors: escapes resolve to the UTF-8 octets of the
// characters they stand for; a character beyond FFFF, written as a pair of surrogate escapes,
// is one four-octet sequence (F0 90 88 83 for U+10203), never two three-octet ones.
#include <gtest/gtest.h>

#include <string>

#include "integration/ber/peer_vectors_reader.h"

namespace {

struct json_case {
    const char* label;
    const char* json;   // the JSON text, opening quote first
    const char* octets; // the expected value
};

const json_case CASES[] = {
    {"plain", R"("ab")", "ab"},
    {"escaped quote and line end", R"("a\"b\n")", "a\"b\n"},
    {"two-octet character", R"("\u00e9")", "\xC3\xA9"},
    {"three-octet character", R"("\u20ac")", "\xE2\x82\xAC"},
    {"surrogate pair", R"("1\ud800\ude03Q")", "1\xF0\x90\x88\x83Q"},
    {"last character of the code space", R"("\udbff\udfff")", "\xF4\x8F\xBF\xBF"},
    {"high surrogate without its pair", R"("\ud800x")", "\xED\xA0\x80x"},
};

TEST(PeerVectorsReader, EscapesGiveUtf8) {
    for (const json_case& c : CASES) {
        std::string line = c.json;
        size_t at = 0;
        std::string value;
        ASSERT_TRUE(peer_json_string_at(line, at, value)) << c.label;
        EXPECT_EQ(value, c.octets) << c.label;
        EXPECT_EQ(at, line.size()) << c.label;
    }
}

TEST(PeerVectorsReader, CutEscapeIsRefused) {
    for (const char* json : {R"("\u00)", R"("\ud800\u)", R"("ab)"}) {
        std::string line = json;
        size_t at = 0;
        std::string value;
        EXPECT_FALSE(peer_json_string_at(line, at, value)) << json;
    }
}

} // namespace
