// Tests of the JSON codec over tables built by hand: the lexical readers (numbers, escapes and
// surrogates, the name buffer's limit, unsigned numbers, skipping, REAL forms, token messages),
// REAL held as a double or a float under each JSON REAL form code, INTEGER of any size, native
// integers against their widths, open types, and the entry's PDU number and length-only calls.
// The expected texts are worked out from X.697 and the forms this codec fixes.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/codecs/json/json_codec.h"
#include "runtime/core/codec_master_tables.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/rule_linking.h"
#include "runtime/core/table_access.h"
#include "runtime/core/tests/table_builder.h"
#include "runtime/core/tests/test_world.h"

namespace {

// A world over `table` with the JSON encoder and decoder linked for every kind.
struct JsonWorld {
    TestWorld world;
    explicit JsonWorld(const control_table* table) : world(table) {
        json_codec_register();
        std::vector<int32_t> kinds(CT_KIND_COUNT);
        for (uint32_t k = 0; k < CT_KIND_COUNT; ++k)
            kinds[k] = int32_t(k);
        link_json_encoder(world.get(), uint16_t(CT_KIND_COUNT), kinds.data(), codec_table_json_enc());
        link_json_decoder(world.get(), uint16_t(CT_KIND_COUNT), kinds.data(), codec_table_json_dec());
        world->encodingRules = VYR_JSON;
    }
    ~JsonWorld() { release_link_tables(world.get()); }

    // Encodes PDU `pdu`; the text, or "rc N" for a failure.
    std::string encode(int32_t pdu, void* value, uint32_t flags = 0) {
        VyrBuf out{0, nullptr};
        int32_t rc = json_encode(world.get(), pdu, value, &out, flags);
        if (rc != 0)
            return "rc " + std::to_string(rc);
        std::string text(reinterpret_cast<char*>(out.value), size_t(out.length));
        vyrFreeBuf(world.get(), out.value);
        return text;
    }
    // Decodes `text` as PDU `pdu`; the return code, the value in *value.
    int32_t decode(int32_t pdu, const std::string& text, void** value) {
        std::vector<unsigned char> octets(text.begin(), text.end());
        unsigned char empty = 0;
        VyrBuf in{int32_t(octets.size()), octets.empty() ? &empty : octets.data()};
        *value = nullptr;
        int32_t number = pdu;
        return json_decode(world.get(), &number, &in, value, 0);
    }
};

// A reader over `text`: the input window over the octets, whose end is the end of the value.
struct Reader {
    TestWorld world;
    json_input in{};
    std::string text;
    explicit Reader(const std::string& t) : text(t) {
        byte_input(world.get()).over(reinterpret_cast<unsigned char*>(&text[0]), uint32_t(text.size()));
        in.world = world.get();
        in.inner = world->inner;
        in.inner->errorLine = 1;
        in.endIsEof = true;
        error_context_node bottom{};
        bottom.kind = CTX_BOTTOM;
        frame = bottom;
        world->contextChain = &frame;
        // Value blocks go into the memory manager's lists, as in a decode, and are freed at the end.
        world->memoryManager->mm_begin_decode_output(world.get(), nullptr, 0, 0);
        world->memoryManager->mm_init_blocks(world.get());
    }
    ~Reader() {
        const VyrMemoryManager* mm = world->memoryManager;
        mm->mm_free_value_lists(world.get(), 0, 0, 0);
        mm->mm_end_decode_output(world.get(), nullptr);
        mm->mm_free_all_blocks(world.get());
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    // Runs `f`; the code it raised (0 none).
    template <class F>
    int32_t run(F&& f) {
        return raised_code(f);
    }
    std::string number() const { return reinterpret_cast<const char*>(in.name + JSON_NUMBER_AT); }
    std::string name() const { return reinterpret_cast<const char*>(in.name); }
    error_context_node frame;
};

// The return codes of the rows used below.
int32_t code_of(int32_t row) { return runtime_message_table[row].code; }

} // namespace

// ---- Lexical readers ---------------------------------------------------------------------------

TEST(JsonReaders, NumberTexts) {
    struct Case {
        const char* text;
        bool good;
        const char* read; // the number text kept
    } cases[] = {
        {"1e5", true, "1e5"},   {"-0.25", true, "-0.25"}, {"1.", true, "1."},  {"0E+1", true, "0E+1"},
        {"-0", true, "0"},      {"1.5x", true, "1.5"},    {"1e", false, ""},   {"1e+", false, ""},
        {"01", false, ""},      {"00", false, ""},        {"-", false, ""},    {"1.5.3", false, ""},
    };
    for (const Case& c : cases) {
        Reader r(c.text);
        json_next_token(&r.in);
        int32_t rc = r.run([&] { json_read_number_text(&r.in); });
        if (c.good) {
            EXPECT_EQ(rc, 0) << c.text << ": " << r.world.message();
            EXPECT_EQ(r.number(), c.read) << c.text;
        } else {
            EXPECT_EQ(rc, code_of(316)) << c.text;
            EXPECT_NE(r.world.message().find("0365S: Illegal encoding of REAL"), std::string::npos) << c.text;
        }
    }
    // What follows the number text is the next token.
    Reader r("1.5x");
    json_next_token(&r.in);
    json_read_number_text(&r.in);
    EXPECT_EQ(json_next_token(&r.in), JT_UNKNOWN);
    EXPECT_EQ(r.in.lastOctet, 'x');
}

TEST(JsonReaders, UnsignedNumbersKeepTheirWholeValue) {
    struct Case {
        const char* text;
        int32_t row;        // 0: read
        uint64_t value;
    } cases[] = {
        {"4294967304", 0, 4294967304ull}, // not the 8 of its low 32 bits
        {"0", 0, 0},
        {"18446744073709551615", 0, 18446744073709551615ull},
        {"18446744073709551616", 11, 0},
        {"00", 316, 0},
        {"01", 316, 0},
        {"-1", 40, 0},
    };
    for (const Case& c : cases) {
        Reader r(c.text);
        json_next_token(&r.in);
        uint64_t value = 0;
        int32_t rc = r.run([&] { value = json_read_uint(&r.in); });
        EXPECT_EQ(rc, c.row ? code_of(c.row) : 0) << c.text << ": " << r.world.message();
        if (!c.row) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    // 1.5 reads 1 and leaves the full stop for the next token.
    Reader r("1.5");
    json_next_token(&r.in);
    EXPECT_EQ(json_read_uint(&r.in), 1u);
    EXPECT_EQ(json_next_token(&r.in), JT_UNKNOWN);
    EXPECT_EQ(r.in.lastOctet, '.');
}

TEST(JsonReaders, ShortStringsEscapesAndSurrogates) {
    struct Case {
        const char* text; // after the opening quote
        int32_t row;
        const char* stored;
    } cases[] = {
        {"\\u00e9\"", 0, "\xC3\xA9"},                     // escaped e-acute
        {"\xC3\xA9\"", 0, "\xC3\xA9"},                    // the same raw
        {"\\uD83D\\uDE00\"", 0, "\xF0\x9F\x98\x80"},      // a surrogate pair
        {"\\uDC00\"", 318, ""},                          // a low surrogate without its pair
        {"\\uD83Dx\"", 318, ""},                          // a high surrogate without its pair
        {"\\uD83D\\u0041\"", 318, ""},                    // a second escape outside the low range
        {"\\q\"", 318, ""},
        {"\\u12G4\"", 318, ""},
        {"a\\\"b\\\\c\\/\\n\"", 0, "a\"b\\c/\n"},
        {"\x80\"", 135, ""},
        {"\xC0\x80\"", 135, ""},                          // an overlong NUL
        {"\xED\xA0\x80\"", 135, ""},                      // a surrogate
        {"\xF4\x90\x80\x80\"", 135, ""},                  // above U+10FFFF
        {"\xE2\x82\"", 135, ""},                          // cut by the quote
        {"a\x01" "b\"", 318, ""},                           // a raw control character
    };
    for (const Case& c : cases) {
        Reader r(c.text);
        int32_t rc = r.run([&] { EXPECT_EQ(json_read_short_string(&r.in), 0u); });
        EXPECT_EQ(rc, c.row ? code_of(c.row) : 0) << c.text << ": " << r.world.message();
        if (!c.row) {
            EXPECT_EQ(r.name(), c.stored) << c.text;
        }
    }
    Reader surrogate("\\uD83Dx\"");
    surrogate.run([&] { json_read_short_string(&surrogate.in); });
    EXPECT_NE(surrogate.world.message().find("Illegal surrogate pair"), std::string::npos);

    // 256 octets fit; one more gives the length it would have needed.
    std::string fits(256, 'n');
    Reader r256(fits + "\"");
    EXPECT_EQ(json_read_short_string(&r256.in), 0u);
    EXPECT_EQ(r256.name(), fits);
    Reader r257(fits + "n\"");
    EXPECT_EQ(json_read_short_string(&r257.in), 257u);
    EXPECT_EQ(r257.name(), fits);
}

TEST(JsonReaders, SkippingStopsAtTheStringsOwnQuote) {
    // The string "a\\" ends at its own closing quote: the escaped backslash does not escape it.
    Reader r("\"a\\\\\",\"b\":1");
    ASSERT_EQ(json_next_token(&r.in), JT_STRING);
    json_skip_value(&r.in);
    EXPECT_EQ(json_next_token(&r.in), JT_COMMA);
    EXPECT_EQ(json_next_token(&r.in), JT_STRING);

    // Nested values with brackets inside strings.
    Reader nested("{\"a\":[1,\"}\"],\"b\":{}} ,");
    ASSERT_EQ(json_next_token(&nested.in), JT_BEGIN_OBJECT);
    json_skip_value(&nested.in);
    EXPECT_EQ(json_next_token(&nested.in), JT_COMMA);

    Reader unknown("x");
    json_next_token(&unknown.in);
    EXPECT_EQ(unknown.run([&] { json_skip_value(&unknown.in); }), code_of(318));
}

TEST(JsonReaders, TokensAndTheirMessages) {
    Reader r(" \n  trUe");
    EXPECT_EQ(json_next_token(&r.in), JT_UNKNOWN);
    EXPECT_EQ(r.in.inner->errorLine, 2);
    EXPECT_EQ(r.run([&] { json_token_error(&r.in, JT_BOOLEAN); }), code_of(312));
    EXPECT_NE(r.world.message().find("expecting 'true/false', having 'U'"), std::string::npos) << r.world.message();

    Reader bracket("[1]");
    json_next_token(&bracket.in);
    bracket.run([&] { json_token_error(&bracket.in, JT_BEGIN_OBJECT); });
    EXPECT_NE(bracket.world.message().find("expecting '{', having '['"), std::string::npos)
        << bracket.world.message();
    EXPECT_EQ(bracket.in.inner->errorPosition, 0);

    // The literal is complete after its letters: true directly followed by x is two tokens.
    Reader literal("truex");
    EXPECT_EQ(json_next_token(&literal.in), JT_TRUE);
    EXPECT_EQ(json_next_token(&literal.in), JT_UNKNOWN);
    EXPECT_EQ(json_next_token(&literal.in), JT_END);
}

// The check of stored encodings: one JSON value with white space around it, and nothing else.
TEST(JsonReaders, OneValueInMemory) {
    struct Case {
        const char* text;
        bool one_value;
    } cases[] = {
        {"0", true},
        {" -1.5e+3 ", true},
        {"\"a\\u00e9\\n\xC3\xA9\"", true},
        {"{\"a\":[1,{\"b\":null}],\"c\":true}", true},
        {"[]", true},
        {"{ }", true},
        {"", false},
        {" ", false},
        {"1 2", false},
        {"1x", false},
        {"01", false},
        {"1.", false},
        {"-", false},
        {"1e", false},
        {"[1,]", false},
        {"[1", false},
        {"{\"a\"}", false},
        {"{\"a\":1,}", false},
        {"{1:2}", false},
        {"[1]]", false},
        {"\"a", false},
        {"\"a\x01\"", false},              // a raw control character
        {"\"\xC0\x80\"", false},          // an overlong form
        {"\"\\x\"", false},                // no such escape
        {"\"\\u12G4\"", false},
        {"tru", false},
        {"\x0C\x01\x41", false},           // the BER encoding of the UTF8String "A"
    };
    for (const Case& c : cases)
        EXPECT_EQ(json_text_is_one_value(reinterpret_cast<const unsigned char*>(c.text), std::strlen(c.text)),
                  c.one_value)
            << c.text;
}

TEST(JsonReaders, RealForms) {
    struct Case {
        const char* text;
        int32_t form;       // -1: fails with `row`
        int32_t row;
    } cases[] = {
        {"2.5", 2, 0},
        {"{\"value\":1,\"base\":2}", 0, 0},
        {"{\"base\":10,\"value\":1}", 0, 0},
        {"{\"value\":1}", 1, 0},
        {"{\"value\":1,}", 1, 0},
        {"{\"specialValue\":\"INF\"}", 3, 0},
        {"{\"value\":1,\"specialValue\":\"INF\"}", -1, 316},
        {"{\"base\":2,\"specialValue\":\"INF\"}", -1, 316},
        {"{\"base\":2}", -1, 316},
        {"{\"value\":1,\"value\":2}", -1, 316},
        {"{\"other\":1}", -1, 314},
        {"{\"value\":\"1\"}", -1, 312},
        {"\"1\"", -1, 316},
        {"\"INF\"", 3, 0},                  // a special value as the string alone
        {"\"-INF\"", 3, 0},
        {"\"NaN\"", 3, 0},
        {"\"-0\"", 3, 0},
        {"\"inf\"", -1, 316},
    };
    for (const Case& c : cases) {
        Reader r(c.text);
        json_next_token(&r.in);
        uint32_t length = 0;
        int32_t form = -1;
        int32_t rc = r.run([&] { form = json_read_real(&r.in, &length, 0); });
        if (c.form >= 0) {
            EXPECT_EQ(rc, 0) << c.text << ": " << r.world.message();
            EXPECT_EQ(form, c.form) << c.text;
        } else {
            EXPECT_EQ(rc, code_of(c.row)) << c.text << ": " << r.world.message();
        }
    }
}

TEST(JsonReaders, HexadecimalOctets) {
    struct Case {
        const char* text;   // after the opening quote
        int32_t expected;   // octets the value must have (negative: any)
        uint32_t maximum;
        int32_t row;
        std::vector<unsigned char> octets;
        uint32_t total;     // the count reported through the maximum
    } cases[] = {
        {"0A0B\"", 3, 3, 0, {0x0A, 0x0B, 0x00}, 2},
        {"0A0B0C00\"", 3, 3, 0, {0x0A, 0x0B, 0x0C}, 4},
        {"0A0B0C01\"", 3, 3, 27, {}, 0},
        {"0a0B\"", -1, 0x7FFFFFFF, 0, {0x0A, 0x0B}, 2},
        {"0A0\"", -1, 0x7FFFFFFF, 316, {}, 0},
        {"\\u0030\\u0041\"", -1, 0x7FFFFFFF, 0, {0x0A}, 1},
        {"zz\"", -8, 0x7FFFFFFF, 316, {}, 0},
    };
    for (const Case& c : cases) {
        Reader r(c.text);
        int32_t expected = c.expected;
        uint32_t maximum = c.maximum;
        unsigned char* block = nullptr;
        int32_t rc = r.run([&] { block = json_read_hex_octets(&r.in, nullptr, &expected, &maximum, 0); });
        EXPECT_EQ(rc, c.row ? code_of(c.row) : 0) << c.text << ": " << r.world.message();
        if (c.row == 0) {
            ASSERT_NE(block, nullptr) << c.text;
            EXPECT_EQ(std::vector<unsigned char>(block, block + expected), c.octets) << c.text;
            EXPECT_EQ(maximum, c.total) << c.text;
        }
    }
    Reader octets("zz\"");
    int32_t expected = -8;
    uint32_t maximum = 10;
    octets.run([&] { json_read_hex_octets(&octets.in, nullptr, &expected, &maximum, 0); });
    EXPECT_NE(octets.world.message().find("OCTET STRING"), std::string::npos) << octets.world.message();
}

// Long runs of digits: read in place pair by pair up to an escape, a quote or a bad digit, into
// the chunks of text of unknown length (128 octets each) or into a given area. The octets are
// i mod 251 for i = 0..299, written in lower case, the digits of octet 200 spelt as escapes.
// The bad digit 'g' is character 302 of its string.
TEST(JsonReaders, LongHexadecimalRuns) {
    std::string text;
    std::vector<unsigned char> octets;
    for (int i = 0; i < 300; ++i) {
        unsigned char octet = uint8_t(i % 251);
        octets.push_back(octet);
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", octet);
        if (i == 200)
            text += "\\u0063\\u0038";  // C8 as the escapes of 'c' and '8'
        else
            text += digits;
    }
    {
        Reader r(text + "\"");
        int32_t expected = -1;
        uint32_t maximum = 0x7FFFFFFF;
        unsigned char* block = nullptr;
        ASSERT_EQ(r.run([&] { block = json_read_hex_octets(&r.in, nullptr, &expected, &maximum, 0); }), 0)
            << r.world.message();
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(std::vector<unsigned char>(block, block + expected), octets);
        EXPECT_EQ(maximum, 300u);
    }
    {
        Reader r(text + "\"");
        std::vector<unsigned char> area(302, 0xEE);
        int32_t expected = 300;
        uint32_t maximum = 300;
        ASSERT_EQ(r.run([&] { json_read_hex_octets(&r.in, area.data(), &expected, &maximum, 2); }), 0)
            << r.world.message();
        EXPECT_EQ(std::vector<unsigned char>(area.begin() + 2, area.end()), octets);
        EXPECT_EQ(area[0], 0xEE);
    }
    // A bad digit after a long run is reported where it stands.
    Reader bad(text.substr(0, 2 * 150) + "0g\"");
    int32_t expected = -8;
    uint32_t maximum = 0x7FFFFFFF;
    EXPECT_EQ(bad.run([&] { json_read_hex_octets(&bad.in, nullptr, &expected, &maximum, 0); }), code_of(316));
    EXPECT_EQ(bad.in.inner->errorPosition, 302);
}

TEST(JsonReaders, StringsIntoValueMemory) {
    struct Case {
        const char* text;
        uint32_t maximum;
        uint32_t mode;
        int32_t row;
        const char* stored;
    } cases[] = {
        {"abc\"", 0x7FFFFFFF, 0, 0, "abc"},
        {"abc\"", 2, 0, 27, ""},
        {"abc\"", 2, JSON_STRING_SKIP_EXCESS, 0, "ab"},
        {"a\\\"c\"", 2, JSON_STRING_SKIP_EXCESS, 0, "a\""},
        {"\xC3\xA9\"", 0x7FFFFFFF, 0, 0, "\xE9"},                 // a Latin-1 character as its octet
        {"\xC3\xA9\"", 0x7FFFFFFF, JSON_STRING_UTF8, 0, "\xC3\xA9"},
        {"\\u0100\"", 0x7FFFFFFF, 0, 258, ""},
        {"\\u0100\"", 0x7FFFFFFF, JSON_STRING_UTF8, 0, "\xC4\x80"},
        {"\xE2\x82\xAC\"", 0x7FFFFFFF, 0, 135, ""},
        {"a\\u0000\"", 0x7FFFFFFF, JSON_STRING_NUL_TERMINATED, 114, ""},
    };
    for (const Case& c : cases) {
        Reader r(c.text);
        uint32_t count = c.maximum;
        unsigned char* block = nullptr;
        int32_t rc = r.run([&] { block = json_read_string(&r.in, nullptr, &count, 0, c.mode); });
        EXPECT_EQ(rc, c.row ? code_of(c.row) : 0) << c.text << ": " << r.world.message();
        if (c.row == 0) {
            ASSERT_NE(block, nullptr) << c.text;
            EXPECT_EQ(std::string(reinterpret_cast<char*>(block), count), c.stored) << c.text;
        }
    }
    // Padded into an area of its own.
    Reader padded("ab\"");
    unsigned char area[5];
    uint32_t count = 5;
    json_read_string(&padded.in, area, &count, 0, JSON_STRING_PADDED);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(area), count), "ab   ");
}

TEST(JsonReaders, CapturedValues) {
    struct Case {
        const char* text;
        const char* name;   // the member name in the buffer, or null
        const char* captured;
    } cases[] = {
        {"{\"a\":[1,\"]}\\\"\"]} tail", "x", "\"x\":{\"a\":[1,\"]}\\\"\"]}"},
        {"12e3,", nullptr, "12e3"},
        {"\"a\\\\\",", nullptr, "\"a\\\\\""},
        {"null", nullptr, "null"},
        {"[[],{}]", nullptr, "[[],{}]"},
    };
    for (const Case& c : cases) {
        Reader r(c.text);
        if (c.name) {
            std::strcpy(reinterpret_cast<char*>(r.in.name), c.name);
            r.in.nameLength = uint32_t(std::strlen(c.name));
        }
        json_next_token(&r.in);
        unsigned char* block = nullptr;
        uint32_t length = 0;
        int32_t rc = r.run([&] { length = json_capture_value(&r.in, &block); });
        ASSERT_EQ(rc, 0) << c.text << ": " << r.world.message();
        EXPECT_EQ(std::string(reinterpret_cast<char*>(block), length), c.captured) << c.text;
    }
    Reader unknown("x");
    json_next_token(&unknown.in);
    unsigned char* block = nullptr;
    EXPECT_EQ(unknown.run([&] { json_capture_value(&unknown.in, &block); }), code_of(318));
}

TEST(JsonReaders, ObjectIdentifierArcs) {
    struct Case {
        const char* text;
        int32_t position;
        int32_t row;
        int64_t argument;   // of row 180
        uint64_t value;
    } cases[] = {
        {"iso.3\"", 0, 0, 0, 1},
        {"iso(1).3\"", 0, 0, 0, 1},
        {"iso(5)\"", 0, 180, 0, 0},
        {"3\"", 0, 180, 0, 0},
        {"40\"", 2, 180, 1, 0},
        {"39\"", 2, 0, 0, 39},
        {"b\"", 3, 0, 0, 2},
        {"data\"", 1, 0, 0, 9},
        {"member-body\"", 2, 0, 0, 2},
        {"iso (1)\"", 0, 180, 0, 0},
        {"nobody\"", 0, 180, 0, 0},
        {"nobody\"", 1, 316, 0, 0},
        {"name\"", 4, 316, 0, 0},
        {"x9(77)\"", 4, 0, 0, 77},
        {"18446744073709551616\"", 4, 11, 0, 0},
    };
    for (const Case& c : cases) {
        Reader r(c.text);
        uint64_t value = 0;
        int32_t rc = r.run([&] { value = json_read_oid_arc(&r.in, c.position); });
        EXPECT_EQ(rc, c.row ? code_of(c.row) : 0) << c.text << ": " << r.world.message();
        if (c.row == 0) {
            EXPECT_EQ(value, c.value) << c.text;
        } else if (c.row == 180) {
            EXPECT_NE(r.world.message().find("OBJECT IDENTIFIER: " + std::to_string(c.argument)), std::string::npos)
                << c.text << ": " << r.world.message();
        }
    }
    // The octet that ended the arc tells whether another follows.
    Reader two("1.2\"");
    EXPECT_EQ(json_read_oid_arc(&two.in, 0), 1u);
    EXPECT_EQ(two.in.name[0], '.');
    EXPECT_EQ(json_read_oid_arc(&two.in, 2), 2u);
    EXPECT_EQ(two.in.name[0], 0);
}

// ---- REAL as a double or a float ---------------------------------------------------------------

namespace {

// A table of one REAL PDU of C size `size` and JSON REAL form `form`.
struct RealTable {
    TableBuilder builder;
    const control_table* table;
    RealTable(uint32_t size, uint32_t form) {
        ct_type_entry e = TableBuilder::entry(K_REAL, size, "R");
        e.count = form << 24;
        builder.add_pdu(builder.add_type(e));
        table = builder.build();
    }
};

std::string encode_double(uint32_t form, double value) {
    RealTable t(8, form);
    JsonWorld w(t.table);
    w.world->inner->linkTables.jsonMode = uint32_t(uint16_t(-1)); // compact
    return w.encode(1, &value);
}

} // namespace

TEST(JsonReal, DoublesByFormCode) {
    const double largest = DBL_MAX;
    const double infinity = HUGE_VAL;
    struct Case {
        uint32_t form;
        double value;
        const char* text;
    } cases[] = {
        {0, 0.0, "{\"base\":2,\"value\":0}"},
        {0, 1.5, "{\"base\":2,\"value\":1.5E0}"},
        {1, 1.5, "{\"value\":1.5E0}"},
        {5, -1.5, "{\"value\":-1.5E0}"},
        {2, 100, "1.0E2"},
        {6, -0.00125, "-1.25E-3"},
        {2, 0.1, "1.0E-1"},
        {2, 1.0 / 3, "3.333333333333333E-1"},
        {2, 0.1 + 0.2, "3.0000000000000004E-1"}, // "%.15E" would not read back
        {0, -0.0, "{\"specialValue\":\"-0\"}"},
        {0, infinity, "{\"specialValue\":\"INF\"}"},
        {1, -infinity, "{\"specialValue\":\"-INF\"}"},
        {0, std::nan(""), "{\"specialValue\":\"NaN\"}"},
        // The largest double is a number like any other.
        {0, largest, "{\"base\":2,\"value\":1.7976931348623157E308}"},
        {1, -largest, "{\"value\":-1.7976931348623157E308}"},
        {2, largest, "1.7976931348623157E308"},
        // Beside bare numbers the special values are X.697's strings.
        {2, infinity, "\"INF\""},
        {2, -infinity, "\"-INF\""},
        {2, std::nan(""), "\"NaN\""},
        {2, -0.0, "\"-0\""},
        {6, -0.0, "{\"specialValue\":\"-0\"}"},
        {3, 1.5, "rc 25"},          // a form code without a JSON text: message 2
    };
    for (const Case& c : cases)
        EXPECT_EQ(encode_double(c.form, c.value), c.text) << "form " << c.form << " value " << c.value;
}

TEST(JsonReal, FloatsAndTheirDecoding) {
    RealTable t(4, 0);
    JsonWorld w(t.table);
    w.world->inner->linkTables.jsonMode = uint32_t(uint16_t(-1));
    float f = 0.1f;
    EXPECT_EQ(w.encode(1, &f), "{\"base\":2,\"value\":1.0E-1}");
    struct Case {
        const char* text;
        int32_t rc;
        float value;
    } cases[] = {
        {"1e39", code_of(128), 0},
        {"1e-50", 0, 0.0f},
        {"2.5", 0, 2.5f},
        {"{\"specialValue\":\"INF\"}", 0, HUGE_VALF},
        {"{\"specialValue\":\"-INF\"}", 0, -HUGE_VALF},
        {"3.4028234663852886E38", 0, FLT_MAX},
        {"3.4028236E38", code_of(128), 0}, // rounds beyond the largest float
    };
    for (const Case& c : cases) {
        void* value = nullptr;
        EXPECT_EQ(w.decode(1, c.text, &value), c.rc) << c.text << ": " << w.world.message();
        if (c.rc == 0 && value) {
            float got;
            std::memcpy(&got, value, 4);
            EXPECT_EQ(got, c.value) << c.text;
        }
        if (value)
            w.world->memoryManager->mm_free_pdu(w.world.get(), 1, value, t.table);
    }
    // A double field takes the infinity for INF, the largest double for its number, minus zero
    // for "-0", +0 for the number -0.
    RealTable d(8, 0);
    JsonWorld dw(d.table);
    struct DoubleCase {
        const char* text;
        double value;
        bool negative;
    } doubles[] = {
        {"{\"specialValue\":\"INF\"}", HUGE_VAL, false},
        {"\"-INF\"", -HUGE_VAL, true},
        {"1.7976931348623157E308", DBL_MAX, false},
        {"{\"specialValue\":\"-0\"}", 0.0, true},
        {"-0", 0.0, false},
    };
    for (const DoubleCase& c : doubles) {
        void* value = nullptr;
        ASSERT_EQ(dw.decode(1, c.text, &value), 0) << c.text << ": " << dw.world.message();
        double got;
        std::memcpy(&got, value, 8);
        EXPECT_EQ(got, c.value) << c.text;
        EXPECT_EQ(std::signbit(got), c.negative) << c.text;
        dw.world->memoryManager->mm_free_pdu(dw.world.get(), 1, value, d.table);
    }
}

// ---- INTEGER ------------------------------------------------------------------------------------

TEST(JsonInteger, HugeIntegersAreStoredAsTwosComplementOctets) {
    struct Case {
        bool is_signed;
        const char* text;
        std::vector<unsigned char> octets;
    } cases[] = {
        {true, "0", {0x00}},        {true, "255", {0x00, 0xFF}}, {true, "-1", {0xFF}},
        {true, "-128", {0xFF, 0x80}}, {false, "255", {0xFF}},    {true, "128", {0x00, 0x80}},
        {true, "65536", {0x01, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        TableBuilder builder;
        ct_type_entry e = TableBuilder::entry(K_HUGE_INTEGER, 16, "H");
        e.upper_bound = c.is_signed ? 1 : 0;
        e.aux_word = 4;
        e.optional_count = 8;
        builder.add_pdu(builder.add_type(e));
        const control_table* table = builder.build();
        JsonWorld w(table);
        void* value = nullptr;
        ASSERT_EQ(w.decode(1, c.text, &value), 0) << c.text << ": " << w.world.message();
        auto* form = static_cast<unsigned char*>(value);
        uint32_t length;
        std::memcpy(&length, form, 4);
        unsigned char* data;
        std::memcpy(&data, form + 8, sizeof data);
        EXPECT_EQ(std::vector<unsigned char>(data, data + length), c.octets) << c.text;
        // And back to the same number.
        w.world->inner->linkTables.jsonMode = uint32_t(uint16_t(-1));
        EXPECT_EQ(w.encode(1, value), c.text);
        w.world->memoryManager->mm_free_pdu(w.world.get(), 1, value, table);
    }
}

TEST(JsonInteger, NativeWidths) {
    struct Case {
        uint32_t kind;
        uint16_t width;
        const char* text;
        int32_t row;
        int64_t value;
    } cases[] = {
        {K_INTEGER_UNSIGNED, 1, "300", 11, 0}, {K_INTEGER_UNSIGNED, 1, "255", 0, 255},
        {K_INTEGER, 1, "200", 10, 0},          {K_INTEGER, 1, "-128", 0, -128},
        {K_INTEGER, 4, "-0", 0, 0},            {K_INTEGER_UNSIGNED, 4, "-0", 40, 0},
        {K_INTEGER, 4, "1.0", 312, 0},         {K_INTEGER, 8, "-9223372036854775808", 0, INT64_MIN},
        {K_INTEGER, 8, "9223372036854775808", 11, 0},
    };
    for (const Case& c : cases) {
        TableBuilder builder;
        ct_type_entry e = TableBuilder::entry(c.kind, c.width, "I");
        e.aux_word = c.width;
        builder.add_pdu(builder.add_type(e));
        const control_table* table = builder.build();
        JsonWorld w(table);
        void* value = nullptr;
        int32_t rc = w.decode(1, c.text, &value);
        EXPECT_EQ(rc, c.row ? code_of(c.row) : 0) << c.text << ": " << w.world.message();
        if (c.row == 0 && value) {
            int64_t got = c.kind == K_INTEGER ? get_int_sized(value, c.width) : int64_t(get_uint_sized(value, c.width));
            EXPECT_EQ(got, c.value) << c.text;
        }
        if (value)
            w.world->memoryManager->mm_free_pdu(w.world.get(), 1, value, table);
    }
    // White space after the value is read but not counted: one octet consumed.
    TableBuilder builder;
    ct_type_entry e = TableBuilder::entry(K_INTEGER, 4, "I");
    e.aux_word = 4;
    builder.add_pdu(builder.add_type(e));
    const control_table* table = builder.build();
    JsonWorld w(table);
    void* value = nullptr;
    ASSERT_EQ(w.decode(1, "1 \n", &value), 0);
    EXPECT_EQ(w.world->decodedByteCount, 1);
    w.world->memoryManager->mm_free_pdu(w.world.get(), 1, value, table);
}

// ---- The entry ----------------------------------------------------------------------------------

TEST(JsonEntry, PduNumbersAndLengthOnly) {
    TableBuilder builder;
    ct_type_entry e = TableBuilder::entry(K_INTEGER, 4, "I");
    e.aux_word = 4;
    uint16_t t = builder.add_type(e);
    builder.add_pdu(t);
    builder.add_pdu(t);
    const control_table* table = builder.build();
    JsonWorld w(table);
    int32_t value = -42;
    VyrBuf out{7, nullptr};
    EXPECT_EQ(json_encode(w.world.get(), 0, &value, &out, 0), 3);
    EXPECT_EQ(out.length, 0);
    EXPECT_EQ(json_encode(w.world.get(), 3, &value, &out, 0), 3);

    EXPECT_EQ(w.encode(1, &value), "-42\n");
    w.world->encodingFlags |= DETERMINE_ENC_LENGTH;
    VyrBuf measured{0, nullptr};
    EXPECT_EQ(json_encode(w.world.get(), 1, &value, &measured, 0), 0);
    EXPECT_EQ(measured.length, 4);
    EXPECT_EQ(measured.value, nullptr);
}

TEST(JsonEntry, OpenTypes) {
    TableBuilder builder;
    ct_type_entry integer = TableBuilder::entry(K_INTEGER, 4, "I");
    integer.aux_word = 4;
    uint16_t int_type = builder.add_type(integer);
    uint16_t open = builder.add_type(TableBuilder::entry(K_OPEN_TYPE, sizeof(VyrOpenType), "O"));
    builder.add_pdu(int_type);
    builder.add_pdu(open);
    const control_table* table = builder.build(CT_NAMES_PRESENT | CT_ALWAYS_SET | CT_CONSTRAINTS);
    JsonWorld w(table);
    w.world->inner->linkTables.jsonMode = uint32_t(uint16_t(-1));
    int32_t five = 5;
    const char text[] = "[1,2]";
    VyrOpenType record{};
    // Stored text is written unchanged.
    record.encoded.length = 5;
    record.encoded.value = reinterpret_cast<unsigned char*>(const_cast<char*>(text));
    EXPECT_EQ(w.encode(2, &record), "[1,2]");
    // A decoded value needs AUTOMATIC_ENCDEC.
    record = VyrOpenType{};
    record.pduNum = 1;
    record.decoded = &five;
    EXPECT_EQ(w.encode(2, &record), "rc " + std::to_string(code_of(88)));
    EXPECT_EQ(w.encode(2, &record, AUTOMATIC_ENCDEC), "5");
    // Neither text nor value.
    record = VyrOpenType{};
    EXPECT_EQ(w.encode(2, &record), "rc " + std::to_string(code_of(82)));
}

TEST(JsonEntry, EveryKindHasAFunction) {
    json_codec_register();
    const VyrCodecFn* encoders = codec_table_json_enc();
    const VyrCodecFn* decoders = codec_table_json_dec();
    for (uint32_t k = 0; k < CT_KIND_COUNT; ++k) {
        EXPECT_NE(encoders[k], nullptr) << "encoder of kind " << k;
        EXPECT_NE(decoders[k], nullptr) << "decoder of kind " << k;
    }
}
