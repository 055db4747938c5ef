// Inputs that no decoder may take as some other value, run under every rule they concern:
// octets that are no well-formed UTF-8 in a UTF8String (overlong forms, surrogates, codes
// above U+10FFFF, octets that start no sequence, a sequence cut short), character references
// to surrogates and beyond U+10FFFF in the XML rules. Each table runs from one buffer and again
// from input in blocks of one octet.
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "integration/common/codec_rows.h"
#include "runtime/codecs/oer/oer_codec.h"
#include "runtime/codecs/per/per_dispatch.h"
#include "runtime/codecs/xer/exer_encoder.h"
#include "runtime/codecs/xer/xer_encoder.h"

namespace {

const char* const MODULE = "IllFormed DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                           "Utf ::= UTF8String\n"
                           "END\n";
const std::string OPTIONS = "-ber -der -per -uper -oer -coer -json -xer -cxer -exer -debug";
constexpr codec_expect DERR = codec_expect::decode_error;

// Rows of the message table that the cases expect.
constexpr int32_t BAD_UTF8 = 135;            // D0120S
constexpr int32_t XML_ILLEGAL_CHARACTER = 174; // D0175E (XER)
constexpr int32_t XML_CHARACTER_REFERENCE = 187; // D0190S (E-XER)
constexpr int32_t XML_DOCUMENT_CHARACTER = 193;  // D0196S (E-XER)

void register_codecs() {
    oer_codec_register();
    per_codec_register();
    xer_codec_register();
    exer_codec_register();
}

// Runs the rows from one buffer and from input in blocks of one octet.
void run_both(const std::vector<codec_row>& rows) {
    register_codecs();
    EXPECT_EQ(run_codec_rows(rows, OPTIONS), 0);
    codec_rows_one_octet_blocks blocks;
    EXPECT_EQ(run_codec_rows(rows, OPTIONS), 0);
}

// The texts of rows built at run time, kept for as long as the rows are used.
class row_texts {
public:
    const char* keep(std::string text) {
        texts_.push_back(std::move(text));
        return texts_.back().c_str();
    }

private:
    std::deque<std::string> texts_;
};

// The octets of a hexadecimal text as a string of raw octets.
std::string raw(const char* hex) {
    std::vector<unsigned char> octets = codec_hex_octets(hex);
    return std::string(octets.begin(), octets.end());
}

// "0C 02 C0 80": the hexadecimal of a length octet before the contents (the contents below 128
// octets), with a tag octet in front when given.
std::string with_length(const char* tag, const std::string& contents) {
    char length[4];
    std::snprintf(length, sizeof length, "%02X", unsigned(contents.size()));
    std::string hex = tag ? std::string(tag) + " " : std::string();
    return hex + length + " " + codec_hex_text(reinterpret_cast<const unsigned char*>(contents.data()),
                                               contents.size());
}

} // namespace

// Each ill-formed sequence as the contents of a UTF8String under every rule: the tagged
// contents of X.690 8.23, the length and octets of X.691 30 and X.696 27, the JSON string of
// X.697 and the element of X.693. All give D0120S; E-XER names an octet that XML cannot hold
// (FF) as an illegal character of the document.
TEST(IllFormedInputs, Utf8StringsUnderEveryRule) {
    struct utf8_case {
        const char* label;
        const char* octets;
    };
    const utf8_case cases[] = {
        {"overlong NUL", "C0 80"},
        {"overlong U+07FF", "E0 9F BF"},
        {"surrogate U+D800", "ED A0 80"},
        {"above U+10FFFF", "F4 90 80 80"},
        {"five octets", "F8 88 80 80 80"},
        {"FF", "61 FF 62"},
        {"lone continuation octet", "80"},
        {"cut three-octet sequence", "E2 82"},
    };
    row_texts texts;
    std::vector<codec_row> rows;
    for (const utf8_case& c : cases) {
        std::string octets = raw(c.octets);
        bool ff = octets.find('\xFF') != std::string::npos || octets[0] == '\xF8';
        const char* element = texts.keep("<Utf>" + octets + "</Utf>");
        const char* counted = texts.keep(with_length(nullptr, octets));
        rows.push_back({c.label, MODULE, "Utf", "\"a\"", codec::ber, texts.keep(with_length("0C", octets)), DERR,
                        BAD_UTF8});
        for (codec rules : {codec::per_aligned, codec::per_unaligned, codec::oer, codec::coer})
            rows.push_back({c.label, MODULE, "Utf", "\"a\"", rules, counted, DERR, BAD_UTF8});
        rows.push_back({c.label, MODULE, "Utf", "\"a\"", codec::json_compact, texts.keep("\"" + octets + "\""), DERR,
                        BAD_UTF8});
        rows.push_back({c.label, MODULE, "Utf", "\"a\"", codec::xer, element, DERR, BAD_UTF8});
        rows.push_back({c.label, MODULE, "Utf", "\"a\"", codec::cxer, element, DERR, BAD_UTF8});
        rows.push_back({c.label, MODULE, "Utf", "\"a\"", codec::exer, element, DERR,
                        ff ? XML_DOCUMENT_CHARACTER : BAD_UTF8});
    }
    // The boundaries of the well-formed forms pass under every rule.
    const char* const good = "\x7F\xC2\x80\xED\x9F\xBF\xEE\x80\x80\xF4\x8F\xBF\xBF";
    const char* value = "{ {0, 0, 0, 127}, {0, 0, 0, 128}, {0, 0, 215, 255}, {0, 0, 224, 0}, {0, 16, 255, 255} }";
    std::string octets = good;
    rows.push_back({"boundaries", MODULE, "Utf", value, codec::ber, texts.keep(with_length("0C", octets)),
                    codec_expect::decode_only});
    for (codec rules : {codec::per_aligned, codec::per_unaligned, codec::oer, codec::coer})
        rows.push_back({"boundaries", MODULE, "Utf", value, rules, texts.keep(with_length(nullptr, octets)),
                        codec_expect::decode_only});
    rows.push_back({"boundaries", MODULE, "Utf", value, codec::json_compact, texts.keep("\"" + octets + "\""),
                    codec_expect::decode_only});
    for (codec rules : {codec::xer, codec::cxer, codec::exer})
        rows.push_back({"boundaries", MODULE, "Utf", value, rules, texts.keep("<Utf>" + octets + "</Utf>"),
                        codec_expect::decode_only});
    run_both(rows);
}

// A character reference stands for a character: a surrogate and a code above U+10FFFF are
// none, under XER (D0175E) as under E-XER (D0190S). The last character below the surrogates
// and the last one of all pass. (CXER takes no character reference of these at all.)
TEST(IllFormedInputs, CharacterReferencesOfTheXmlRules) {
    struct reference_case {
        const char* label;
        const char* element;
        const char* value; // null: refused
    };
    const reference_case cases[] = {
        {"first surrogate", "<Utf>&#xD800;</Utf>", nullptr},
        {"last surrogate", "<Utf>&#57343;</Utf>", nullptr},
        {"above U+10FFFF", "<Utf>&#x110000;</Utf>", nullptr},
        {"U+D7FF", "<Utf>&#xD7FF;</Utf>", "{ {0, 0, 215, 255} }"},
        {"U+10FFFF", "<Utf>&#x10FFFF;</Utf>", "{ {0, 16, 255, 255} }"},
    };
    std::vector<codec_row> rows;
    for (const reference_case& c : cases) {
        for (codec rules : {codec::xer, codec::exer}) {
            if (c.value)
                rows.push_back({c.label, MODULE, "Utf", c.value, rules, c.element, codec_expect::decode_only});
            else
                rows.push_back({c.label, MODULE, "Utf", "\"a\"", rules, c.element, DERR,
                                rules == codec::exer ? XML_CHARACTER_REFERENCE : XML_ILLEGAL_CHARACTER});
        }
    }
    run_both(rows);
}

