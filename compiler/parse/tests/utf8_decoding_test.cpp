// Tests of UTF-8 decoding: one character from a byte sequence (well-formed sequences of
// every length and boundary, and the ill-formed ones: stray continuation bytes, non-
// shortest forms, surrogates, code points beyond 0x10FFFF, truncated sequences), and
// the conversion of a cstring payload.
#include "compiler/parse/utf8_decoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/basic/heap.h"
#include "compiler/ast/string_pieces.h"
#include "compiler/basic/compat_flags.h"
#include "compiler/parse/value_parser.h"
#include "value_reader_fixture.h"

namespace {

struct utf8_case {
    std::vector<unsigned char> bytes;
    bool valid;
    uint32_t code; // the code point, for a valid sequence
};

// Expected code points worked out by hand from the bit patterns of RFC 3629.
const utf8_case utf8_cases[] = {
    // One byte: 0xxxxxxx.
    {{0x00}, true, 0x00},
    {{0x41}, true, 0x41},
    {{0x7F}, true, 0x7F},
    // Two bytes: 110yyyyy 10xxxxxx, 0x80-0x7FF.
    {{0xC2, 0x80}, true, 0x80},
    {{0xC3, 0xA9}, true, 0xE9}, // 00011 101001
    {{0xDF, 0xBF}, true, 0x7FF},
    // Three bytes: 1110zzzz 10yyyyyy 10xxxxxx, 0x800-0xFFFF without surrogates.
    {{0xE0, 0xA0, 0x80}, true, 0x800},
    {{0xE2, 0x82, 0xAC}, true, 0x20AC}, // 0010 000010 101100
    {{0xED, 0x9F, 0xBF}, true, 0xD7FF},
    {{0xEE, 0x80, 0x80}, true, 0xE000},
    {{0xEF, 0xBF, 0xBF}, true, 0xFFFF},
    // Four bytes: 11110uuu 10uuzzzz 10yyyyyy 10xxxxxx, 0x10000-0x10FFFF.
    {{0xF0, 0x90, 0x80, 0x80}, true, 0x10000},
    {{0xF0, 0x9F, 0x98, 0x80}, true, 0x1F600}, // 000 011111 011000 000000
    {{0xF4, 0x8F, 0xBF, 0xBF}, true, 0x10FFFF},
    // Continuation bytes where a character must begin.
    {{0x80}, false, 0},
    {{0xBF, 0x41}, false, 0},
    // Non-shortest forms: each would encode a code point that fits in fewer bytes.
    {{0xC0, 0xAF}, false, 0},             // '/'
    {{0xC1, 0xBF}, false, 0},             // 0x7F
    {{0xE0, 0x80, 0xAF}, false, 0},       // '/'
    {{0xE0, 0x9F, 0xBF}, false, 0},       // 0x7FF
    {{0xF0, 0x80, 0x80, 0xAF}, false, 0}, // '/'
    {{0xF0, 0x8F, 0xBF, 0xBF}, false, 0}, // 0xFFFF
    // Surrogates.
    {{0xED, 0xA0, 0x80}, false, 0}, // 0xD800
    {{0xED, 0xBF, 0xBF}, false, 0}, // 0xDFFF
    // Beyond 0x10FFFF, and the lead bytes of five and six bytes and the two never used.
    {{0xF4, 0x90, 0x80, 0x80}, false, 0},             // 0x110000
    {{0xF7, 0xBF, 0xBF, 0xBF}, false, 0},             // 0x1FFFFF
    {{0xF8, 0x88, 0x80, 0x80, 0x80}, false, 0},       // 0x200000 in five bytes
    {{0xFC, 0x84, 0x80, 0x80, 0x80, 0x80}, false, 0}, // 0x4000000 in six bytes
    {{0xFE}, false, 0},
    {{0xFF}, false, 0},
    // Truncated sequences and continuation bytes of the wrong form.
    {{0xC3}, false, 0},
    {{0xE2, 0x82}, false, 0},
    {{0xF0, 0x9F, 0x98}, false, 0},
    {{0xC3, 0x41}, false, 0},
    {{0xE2, 0x28, 0xA1}, false, 0},
    {{0xF0, 0x9F, 0xC0, 0x80}, false, 0},
};

TEST(Utf8DecodeChar, WellFormedAndIllFormedSequences) {
    for (const utf8_case& c : utf8_cases) {
        std::string label;
        for (unsigned char b : c.bytes)
            label += " " + std::to_string(b);
        SCOPED_TRACE("bytes" + label);
        const unsigned char* begin = c.bytes.data();
        const unsigned char* cursor = begin;
        string_char out{0xAA, 0xAA, 0xAA, 0xAA};
        bool ok = utf8_decode_char(&cursor, begin + c.bytes.size(), &out);
        EXPECT_EQ(ok, c.valid);
        if (c.valid) {
            EXPECT_EQ(cursor, begin + c.bytes.size());
            EXPECT_EQ(out.group, uint8_t(c.code >> 24));
            EXPECT_EQ(out.plane, uint8_t(c.code >> 16));
            EXPECT_EQ(out.row, uint8_t(c.code >> 8));
            EXPECT_EQ(out.cell, uint8_t(c.code));
        } else {
            EXPECT_EQ(cursor, begin); // nothing consumed
            EXPECT_EQ(out.cell, 0xAA);
        }
    }
}

TEST(Utf8DecodeChar, NeverReadsAtOrBeyondTheEnd) {
    const unsigned char bytes[] = {0xE2, 0x82, 0xAC, 0x41};
    const unsigned char* cursor = bytes;
    // The euro sign cut after two bytes by the end bound.
    EXPECT_FALSE(utf8_decode_char(&cursor, bytes + 2, nullptr));
    EXPECT_EQ(cursor, bytes);
    EXPECT_FALSE(utf8_decode_char(&cursor, bytes, nullptr));
    // Without an output the cursor still moves, one character at a time.
    EXPECT_TRUE(utf8_decode_char(&cursor, bytes + 4, nullptr));
    EXPECT_EQ(cursor, bytes + 3);
    EXPECT_TRUE(utf8_decode_char(&cursor, bytes + 4, nullptr));
    EXPECT_EQ(cursor, bytes + 4);
    EXPECT_FALSE(utf8_decode_char(&cursor, bytes + 4, nullptr));
}

class DecodeCstring : public ValueReaderTest {
protected:
    // A cstring payload whose pieces hold the texts in order.
    static string_value* payload_of(const std::vector<std::string>& pieces) {
        auto* payload = new_record<string_value>();
        string_pieces** link = &payload->first.pieces;
        for (const std::string& text : pieces) {
            auto* cell = new_record<string_pieces>();
            cell->piece = new_string_piece(text.data(), text.size());
            *link = cell;
            link = &cell->next;
        }
        return payload;
    }
    static std::vector<uint32_t> codes_of(const string_value* payload) {
        std::vector<uint32_t> codes;
        const string_char* c = string_chars_begin(payload->first.chars);
        for (int32_t i = 0; i < payload->first.chars->count; ++i, ++c)
            codes.push_back(uint32_t(c->group) << 24 | uint32_t(c->plane) << 16 | uint32_t(c->row) << 8 |
                            c->cell);
        return codes;
    }
};

TEST_F(DecodeCstring, NonAsciiTextBecomesFourByteCharacters) {
    string_value* payload = payload_of({"caf\xC3\xA9 \xE2\x82\xAC"});
    decode_cstring_utf8(payload);
    ASSERT_EQ(payload->kind, STRING_VALUE_CHARS);
    EXPECT_EQ(codes_of(payload), (std::vector<uint32_t>{'c', 'a', 'f', 0xE9, ' ', 0x20AC}));
    EXPECT_TRUE(message_ids().empty());
}

TEST_F(DecodeCstring, CharacterSplitBetweenPiecesIsDecodedWhole) {
    // The lexer cuts pieces by lines and by length, so one character may span two pieces.
    string_value* payload = payload_of({"a\xF0\x9F", "\x98\x80", "b"});
    decode_cstring_utf8(payload);
    ASSERT_EQ(payload->kind, STRING_VALUE_CHARS);
    EXPECT_EQ(codes_of(payload), (std::vector<uint32_t>{'a', 0x1F600, 'b'}));
}

TEST_F(DecodeCstring, AsciiTextStaysInPieces) {
    string_value* payload = payload_of({"plain", " text"});
    string_pieces* pieces = payload->first.pieces;
    decode_cstring_utf8(payload);
    EXPECT_EQ(payload->kind, STRING_VALUE_PIECES);
    EXPECT_EQ(payload->first.pieces, pieces);
    EXPECT_TRUE(message_ids().empty());
}

TEST_F(DecodeCstring, IllFormedTextStaysUnconvertedWithC0811) {
    struct Case {
        const char* bytes;
        bool bad_values_allowed;
        const char* id;
    } cases[] = {
        {"ab\xC0\xAF", false, "C0811E"},        // non-shortest '/'
        {"\xED\xA0\x80", false, "C0811E"},      // surrogate
        {"x\xF4\x90\x80\x80", false, "C0811E"}, // beyond 0x10FFFF
        {"\xC3", false, "C0811E"},              // cut short
        {"ab\xC0\xAF", true, "C0811W"},         // -allowbadvalues makes it a warning
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        clear_messages();
        set_flag(flag::allowbadvalues, c.bad_values_allowed);
        string_value* payload = payload_of({c.bytes});
        string_pieces* pieces = payload->first.pieces;
        decode_cstring_utf8(payload);
        EXPECT_EQ(payload->kind, STRING_VALUE_PIECES);
        EXPECT_EQ(payload->first.pieces, pieces);
        EXPECT_EQ(message_ids(), std::vector<std::string>{c.id});
        EXPECT_TRUE(said("An invalid UTF-8 character was encountered inside the cstring value."));
    }
    set_flag(flag::allowbadvalues, false);
}

TEST_F(DecodeCstring, AllowBadValuesKeywordAlsoDowngrades) {
    options.allow_bits |= 1u << allow::BadValues;
    string_value* payload = payload_of({"\xE0\x80\xAF"});
    decode_cstring_utf8(payload);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"C0811W"});
}

} // namespace
