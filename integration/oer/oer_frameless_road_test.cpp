// The OER decoder's first attempt without frames: a decode that nothing but its value sees reads
// the common kinds straight into the value and gives the attempt up at anything it finds wrong,
// the input then decoded again with frames. Every row is decoded with the road on and off: the
// same return code, the same value, the same message. A good row must be decoded without the
// attempt being given up, a bad one with exactly one attempt given up. The octets of each good
// row are worked out by hand from X.696 and checked against the encoder too.
//
// Working (X.696). Msg is extensible with nine OPTIONAL or DEFAULT root components (far, flag,
// nothing, bits, twelve, octets, three, items, code): its preamble is two octets, the extension
// bit, then their bits in order. INTEGER (0..255) is one unsigned octet, (0..65535) two,
// (-40000..40000) four two's-complement octets, an unconstrained INTEGER a length octet and its
// shortest two's-complement octets (clause 10); ENUMERATED values 0-127 are one octet, -200 the
// long form 82 FF 38 (clause 11); BOOLEAN TRUE is FF (clause 9); NULL has no octet. A BIT STRING
// of variable size is a length (of the unused-bits octet and the contents), the unused-bits
// count, the bits; of fixed size (12) its two octets alone. An OCTET STRING of variable size is a
// length and the octets, of fixed size (3) the octets; so is a character string of a
// known-multiplier type, and a GeneralizedTime is its characters after a length. A CHOICE is its
// tag, context class 10 with the number in the low six bits (80, 81, 82 ...), then the
// alternative; an extension alternative follows its tag as an open type, a length and its
// encoding. A SEQUENCE OF is a quantity field (length 01, count) and its elements. An extension
// addition sets the extension bit; then the bitmap as the contents of a BIT STRING (02 07 80: one
// addition present) and the addition as an open type. Outer's alternative b is the untagged
// CHOICE Inner: its alternatives' tags stand for it (81 FF is b : c : TRUE).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "integration/common/codec_rows.h"
#include "runtime/codecs/oer/oer_codec.h"
#include "runtime/codecs/oer/oer_decode_frameless.h"
#include "runtime/codecs/per/per_dispatch.h"

namespace {

constexpr const char* MODULE =
    "--<ASN1.PDU Frameless.Outer>--\n"
    "Frameless DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
    "Msg ::= SEQUENCE {\n"
    "  small INTEGER (0..255), wide INTEGER (-40000..40000), free INTEGER,\n"
    "  colour ENUMERATED { red, green, blue }, far ENUMERATED { low(-200), high(300) } OPTIONAL,\n"
    "  flag BOOLEAN DEFAULT FALSE, nothing NULL OPTIONAL,\n"
    "  bits BIT STRING (SIZE (2..20)) OPTIONAL, twelve BIT STRING (SIZE (12)) OPTIONAL,\n"
    "  octets OCTET STRING (SIZE (1..8)) OPTIONAL, three OCTET STRING (SIZE (3)) OPTIONAL,\n"
    "  pick Pick, items SEQUENCE (SIZE (1..4)) OF Item OPTIONAL,\n"
    "  code OCTET STRING (SIZE (2..300)) --<UNBOUNDED>-- OPTIONAL,\n"
    "  ..., later INTEGER (0..255) OPTIONAL }\n"
    "Item ::= SEQUENCE { id INTEGER (0..65535), note OCTET STRING OPTIONAL }\n"
    "Pick ::= CHOICE { none NULL, item Item, count INTEGER (0..7), ..., more BOOLEAN }\n"
    "Forms ::= SEQUENCE {\n"
    "  held Item --<POINTER>-- OPTIONAL,\n"
    "  array SEQUENCE --<UNBOUNDED>-- (SIZE (0..4)) OF INTEGER (0..255),\n"
    "  dlinked SEQUENCE --<DLINKED>-- (SIZE (0..4)) OF BOOLEAN,\n"
    "  plus SEQUENCE --<DLINKED-PLUS>-- (SIZE (0..4)) OF BOOLEAN,\n"
    "  vbits BIT STRING (SIZE (1..16)) --<VARYING>--,\n"
    "  voct OCTET STRING (SIZE (1..4)) --<VARYING>--,\n"
    "  boxed SEQUENCE --<ARRAY>-- (SIZE (0..2)) OF INTEGER (0..255),\n"
    "  outer Outer,\n"
    "  pi INTEGER (0..9) --<POINTER>-- OPTIONAL, pe ENUMERATED { x, y } --<POINTER>-- OPTIONAL,\n"
    "  pb BOOLEAN --<POINTER>-- OPTIONAL, pc Inner --<POINTER>-- OPTIONAL }\n"
    "Outer ::= CHOICE { a [0] INTEGER (0..255), b Inner }\n"
    "Inner ::= CHOICE { c [1] BOOLEAN, d [2] NULL }\n"
    "Items ::= SEQUENCE OF Item\n"
    "Nulls ::= SEQUENCE OF NULL\n"
    "Sparse ::= CHOICE { a [5] BOOLEAN, b [1] NULL }\n"
    "Texts ::= SEQUENCE {\n"
    "  v VisibleString, u UTF8String (SIZE (1..4)), f PrintableString (SIZE (3)),\n"
    "  n IA5String (SIZE (0..6)) --<NULLTERM>--, w IA5String (SIZE (0..6)) --<VARYING>--,\n"
    "  z IA5String --<NULLTERM>--, t GeneralizedTime }\n"
    "END\n";
constexpr const char* OPTIONS = "-oer -coer -zemulatecompiler";
// Without -zemulatecompiler the strings are held through pointers and the lists linked.
constexpr const char* PLAIN_MODULE =
    "FramelessPlain DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
    "Plain ::= SEQUENCE { v VisibleString, u UTF8String, o OCTET STRING, b BIT STRING,\n"
    "  l SEQUENCE OF INTEGER (0..9) }\n"
    "END\n";
constexpr const char* PLAIN_OPTIONS = "-oer -coer";

// The two modules of the rows: type Plain is the second's.
struct modules {
    codec_rows_module main{MODULE, OPTIONS};
    codec_rows_module plain{PLAIN_MODULE, PLAIN_OPTIONS};
    codec_rows_module& of(const char* type) { return std::string(type) == "Plain" ? plain : main; }
};

// Turns the road off for as long as it lives.
struct road_off {
    road_off() { oer_frameless_road_enable(false); }
    ~road_off() { oer_frameless_road_enable(true); }
    road_off(const road_off&) = delete;
    road_off& operator=(const road_off&) = delete;
};

struct decoded {
    int32_t rc = 0;
    std::string text;       // the value printed, or the message
    uint64_t givenUp = 0;   // attempts given up during the decode
    int32_t consumed = 0;   // the octets the decode consumed
};

decoded decode(codec_rows_module& m, int32_t rules, const char* type, const std::string& hex) {
    vyrSetEncodingRules(&m.world, rules);
    vyrSetDecodingFlags(&m.world, 0);
    std::vector<unsigned char> input = codec_hex_octets(hex.c_str());
    VyrBuf in{int32_t(input.size()), input.data()};
    int32_t pdu = m.pdu_of(type);
    void* value = nullptr;
    decoded d;
    uint64_t before = oer_frameless_attempts_given_up();
    d.rc = vyrDecode(&m.world, &pdu, &in, &value);
    d.givenUp = oer_frameless_attempts_given_up() - before;
    d.consumed = m.world.decodedByteCount;
    if (d.rc == 0) {
        d.text = codec_folded_print(codec_print(m, pdu, value));
        EXPECT_EQ(VyrFreePDU(&m.world, pdu, value), 0);
    } else {
        d.text = vyrGetErrorMsg(&m.world);
        EXPECT_EQ(value, nullptr);
    }
    return d;
}

struct good_row {
    const char* label;
    int32_t rules;
    const char* type;
    const char* value;
    const char* hex;
};

const good_row GOOD_ROWS[] = {
    {"mandatory parts", VYR_OER, "Msg", "{ small 5, wide -1, free 300, colour blue, pick none : NULL }",
     "00 00 05 FF FF FF FF 02 01 2C 02 80"},
    {"every root part", VYR_OER, "Msg",
     "{ small 255, wide 40000, free -129, colour red, far low, flag TRUE, nothing NULL, bits '1010'B,"
     " twelve 'ABC'H, octets 'DEAD'H, three '010203'H, pick item : { id 513 },"
     " items { { id 1, note 'FF'H }, { id 2 } } }",
     "7F 80 FF 00 00 9C 40 02 FF 7F 00 82 FF 38 FF 02 04 A0 AB C0 02 DE AD 01 02 03 81 00 02 01"
     " 01 02 80 00 01 01 FF 00 00 02"},
    {"every root part, canonical", VYR_COER, "Msg",
     "{ small 255, wide 40000, free -129, colour red, far low, flag TRUE, nothing NULL, bits '1010'B,"
     " twelve 'ABC'H, octets 'DEAD'H, three '010203'H, pick item : { id 513 },"
     " items { { id 1, note 'FF'H }, { id 2 } } }",
     "7F 80 FF 00 00 9C 40 02 FF 7F 00 82 FF 38 FF 02 04 A0 AB C0 02 DE AD 01 02 03 81 00 02 01"
     " 01 02 80 00 01 01 FF 00 00 02"},
    {"an extension addition", VYR_OER, "Msg", "{ small 1, wide 0, free 0, colour green, pick count : 7, later 9 }",
     "80 00 01 00 00 00 00 01 00 01 82 07 02 07 80 01 09"},
    {"an extension alternative", VYR_OER, "Msg", "{ small 1, wide 0, free 0, colour green, pick more : TRUE }",
     "00 00 01 00 00 00 00 01 00 01 83 01 FF"},
    {"other forms", VYR_OER, "Forms",
     "{ held { id 7 }, array { 1, 2 }, dlinked { TRUE, FALSE }, plus { FALSE }, vbits '11'B, voct 'AA'H,"
     " boxed { 9 }, outer b : c : TRUE }",
     "80 00 00 07 01 02 01 02 01 02 FF 00 01 01 00 02 06 C0 01 AA 01 01 09 81 FF"},
    {"empty lists", VYR_COER, "Forms",
     "{ array {}, dlinked {}, plus {}, vbits '1'B, voct 'BB'H, boxed {}, outer a : 5 }",
     "00 01 00 01 00 01 00 02 07 80 01 BB 01 00 80 05"},
    {"values held through pointers", VYR_OER, "Forms",
     "{ array {}, dlinked {}, plus {}, vbits '1'B, voct 'BB'H, boxed {}, outer a : 5, pi 3, pe y, pb TRUE,"
     " pc d : NULL }",
     "78 01 00 01 00 01 00 02 07 80 01 BB 01 00 80 05 03 01 FF 82"},
    {"a CHOICE as the PDU", VYR_OER, "Outer", "b : d : NULL", "82"},
    {"a list as the PDU", VYR_OER, "Items", "{ { id 3 }, { id 4, note ''H } }", "01 02 00 00 03 80 00 04 00"},
    // Tags that are not at the places of their numbers in the CHOICE's sorted tag list.
    {"a tag past the list", VYR_OER, "Sparse", "a : TRUE", "85 FF"},
    {"a tag inside the list", VYR_OER, "Sparse", "b : NULL", "81"},
    {"texts", VYR_OER, "Texts", "{ v \"Hi\", u \"ab\", f \"ABC\", n \"xyz\", w \"q\", z \"\", t \"20250101120005Z\" }",
     "02 48 69 02 61 62 41 42 43 03 78 79 7A 01 71 00 0F 32 30 32 35 30 31 30 31 31 32 30 30 30 35 5A"},
    {"texts held through pointers", VYR_COER, "Plain", "{ v \"Hi\", u \"ab\", o 'FF'H, b '1'B, l { 1, 2 } }",
     "02 48 69 02 61 62 01 FF 02 07 80 01 02 01 02"},
    {"empty texts held through pointers", VYR_OER, "Plain", "{ v \"\", u \"\", o ''H, b ''B, l {} }",
     "00 00 00 01 00 01 00"},
};

// The storage forms of the parts the rows read: the strings of Msg whose size the proof tests from
// the type's record, and the components of Forms, each but the last (whose kind's own decoder
// reads it under a frame) read by a reader of the road.
TEST(OerFramelessRoad, FormsHoldEveryListAndStringForm) {
    codec_rows_module m(MODULE, OPTIONS);
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    const control_table* table = m.compilation.table;
    const ct_type_entry* forms = m.compilation.type_named("Forms");
    ASSERT_NE(forms, nullptr);
    const struct {
        const char* component;
        uint32_t kind;
        bool pointer;
    } parts[] = {
        {"held", K_SEQUENCE, true},
        {"array", K_SEQUENCE_OF_POINTER, false},
        {"dlinked", K_SEQUENCE_OF_DLINKED, false},
        {"plus", K_SEQUENCE_OF_DLINKED_HEAD, false},
        {"vbits", K_BIT_STRING_INLINE, false},
        {"voct", K_OCTET_STRING_INLINE, false},
        {"boxed", K_SEQUENCE_OF_INLINE, false},
        {"outer", K_CHOICE, false},
        {"pi", K_INTEGER_UNSIGNED, true},
        {"pe", K_ENUMERATED_UNSIGNED, true},
        {"pb", K_BOOLEAN, true},
        {"pc", K_CHOICE, true},
    };
    const ct_type_entry* msg = m.compilation.type_named("Msg");
    ASSERT_NE(msg, nullptr);
    ASSERT_GE(msg->count, 14u);
    EXPECT_EQ(table->type_table[table->field_table[msg->first_index + 7].type_index].kind,
              uint32_t(K_BIT_STRING_POINTER));
    EXPECT_EQ(table->type_table[table->field_table[msg->first_index + 13].type_index].kind,
              uint32_t(K_OCTET_STRING_POINTER));
    ASSERT_EQ(forms->count, 12u);
    for (uint32_t i = 0; i < 12; ++i) {
        const ct_type_entry& part = table->type_table[table->field_table[forms->first_index + i].type_index];
        EXPECT_EQ(part.kind, parts[i].kind) << parts[i].component;
        EXPECT_EQ((part.type_flags & TF_POINTER) != 0, parts[i].pointer) << parts[i].component;
    }
    // Texts: v and z held through pointers, n and z NUL-terminated, w with a length, t a time
    // record (read by its own decoder); Plain's v and u of the POINTER form.
    const ct_type_entry* texts = m.compilation.type_named("Texts");
    ASSERT_NE(texts, nullptr);
    const uint32_t text_kinds[] = {K_CHAR_STRING_NULLTERM, K_CHAR_STRING_NULLTERM, K_CHAR_STRING_NULLTERM,
                                   K_CHAR_STRING_NULLTERM, K_CHAR_STRING_INLINE,   K_CHAR_STRING_NULLTERM,
                                   K_GENERALIZED_TIME};
    ASSERT_EQ(texts->count, 7u);
    for (uint32_t i = 0; i < 7; ++i)
        EXPECT_EQ(table->type_table[table->field_table[texts->first_index + i].type_index].kind, text_kinds[i]) << i;
    EXPECT_NE(table->type_table[table->field_table[texts->first_index].type_index].type_flags & TF_POINTER, 0);
    codec_rows_module p(PLAIN_MODULE, PLAIN_OPTIONS);
    ASSERT_TRUE(p.alive) << p.compilation.messages;
    const ct_type_entry* plain = p.compilation.type_named("Plain");
    ASSERT_NE(plain, nullptr);
    const control_table* plain_table = p.compilation.table;
    for (uint32_t i = 0; i < 2; ++i)
        EXPECT_EQ(plain_table->type_table[plain_table->field_table[plain->first_index + i].type_index].kind,
                  uint32_t(K_CHAR_STRING_POINTER))
            << i;
}

TEST(OerFramelessRoad, GoodOctetsDecodeOnTheRoadAsWithFrames) {
    oer_codec_register();
    modules both;
    ASSERT_TRUE(both.main.alive) << both.main.compilation.messages;
    ASSERT_TRUE(both.plain.alive) << both.plain.compilation.messages;
    for (const good_row& row : GOOD_ROWS) {
        codec_rows_module& m = both.of(row.type);
        ASSERT_NE(m.pdu_of(row.type), 0) << row.label;
        const ct_type_entry* type = m.compilation.type_named(row.type);
        ASSERT_NE(type, nullptr) << row.label;
        void* value = codec_load_value(m, type, row.value, row.label, "value");
        ASSERT_NE(value, nullptr) << row.label;
        std::string expected = codec_folded_print(codec_print(m, m.pdu_of(row.type), value));
        vyrSetEncodingRules(&m.world, row.rules);
        VyrBuf out{0, nullptr};
        ASSERT_EQ(vyrEncode(&m.world, m.pdu_of(row.type), value, &out), 0)
            << row.label << ": " << vyrGetErrorMsg(&m.world);
        EXPECT_EQ(codec_hex_text(out.value, size_t(out.length)), codec_hex_text(codec_hex_octets(row.hex)))
            << row.label;
        vyrFreeBuf(&m.world, out.value);
        VyrFreePDU(&m.world, m.pdu_of(row.type), value);

        decoded frameless = decode(m, row.rules, row.type, row.hex);
        decoded framed;
        {
            road_off off;
            framed = decode(m, row.rules, row.type, row.hex);
        }
        EXPECT_EQ(frameless.rc, 0) << row.label << ": " << frameless.text;
        EXPECT_EQ(frameless.givenUp, 0u) << row.label;
        EXPECT_EQ(frameless.text, expected) << row.label;
        EXPECT_EQ(framed.rc, 0) << row.label << ": " << framed.text;
        EXPECT_EQ(framed.text, expected) << row.label;

        // Octets after the value stay unread on both roads.
        size_t length = codec_hex_octets(row.hex).size();
        decoded followed = decode(m, row.rules, row.type, std::string(row.hex) + " AA BB");
        decoded followed_framed;
        {
            road_off off;
            followed_framed = decode(m, row.rules, row.type, std::string(row.hex) + " AA BB");
        }
        EXPECT_EQ(followed.rc, 0) << row.label << ": " << followed.text;
        EXPECT_EQ(followed.givenUp, 0u) << row.label;
        EXPECT_EQ(followed.text, expected) << row.label;
        EXPECT_EQ(followed.consumed, int32_t(length)) << row.label;
        EXPECT_EQ(followed_framed.consumed, int32_t(length)) << row.label;
    }
}

struct bad_row {
    const char* label;
    int32_t rules;
    const char* type;
    const char* hex;
};

TEST(OerFramelessRoad, BadOctetsGiveTheAttemptUpWithTheMessageOfTheFramedDecode) {
    oer_codec_register();
    modules both;
    ASSERT_TRUE(both.main.alive) << both.main.compilation.messages;
    ASSERT_TRUE(both.plain.alive) << both.plain.compilation.messages;
    const bad_row rows[] = {
        {"cut inside wide", VYR_OER, "Msg", "00 00 05 FF FF"},
        {"a length of 80", VYR_OER, "Msg", "00 00 05 00 00 00 00 80"},
        {"an integer of no octets", VYR_OER, "Msg", "00 00 05 00 00 00 00 00 00 80"},
        {"no enumerator 5", VYR_OER, "Msg", "00 00 05 00 00 00 00 01 00 05 80"},
        {"wide above its range", VYR_OER, "Msg", "00 00 05 00 00 C3 50 01 00 00 80"},
        {"eight unused bits", VYR_OER, "Msg", "08 00 05 00 00 00 00 01 00 00 02 08 A0 80"},
        {"unused bits with no contents", VYR_OER, "Msg", "08 00 05 00 00 00 00 01 00 00 01 01 80"},
        {"nine octets in SIZE (1..8)", VYR_OER, "Msg",
         "02 00 05 00 00 00 00 01 00 00 09 01 02 03 04 05 06 07 08 09 80"},
        {"a long length under canonical rules", VYR_COER, "Msg", "02 00 05 00 00 00 00 01 00 00 81 01 AA 80"},
        {"an INTEGER needlessly long", VYR_COER, "Msg", "00 00 05 00 00 00 00 02 00 01 00 80"},
        {"an ENUMERATED needlessly long", VYR_COER, "Msg", "00 00 05 00 00 00 00 01 00 82 00 01 80"},
        {"BOOLEAN 01 under canonical rules", VYR_COER, "Msg", "20 00 05 00 00 00 00 01 00 00 01 80"},
        {"five items in SIZE (1..4)", VYR_OER, "Msg",
         "00 80 05 00 00 00 00 01 00 00 80 01 05 00 00 01 00 00 02 00 00 03 00 00 04 00 00 05"},
        {"an item cut short", VYR_OER, "Msg", "00 80 05 00 00 00 00 01 00 00 80 01 02 00 00 01 00"},
        {"an unknown tag of Outer", VYR_OER, "Outer", "85 00"},
        {"array count beyond the input", VYR_OER, "Forms", "00 01 04 01 02"},
        {"an addition bitmap of no bits", VYR_OER, "Msg", "80 00 01 00 00 00 00 01 00 01 82 07 00"},
        {"a list count of nine octets", VYR_OER, "Items", "09 00 00 00 00 00 00 00 00 01"},
        // Sizes below their SIZE, which the decoder keeps and the check refuses; the second of
        // each is tested with what the first left in the type's record.
        {"code of one octet", VYR_OER, "Msg", "00 40 05 00 00 00 00 01 00 00 80 01 AA"},
        {"bits of one bit", VYR_OER, "Msg", "08 00 05 00 00 00 00 01 00 00 02 07 80 80"},
        {"code of one octet again", VYR_OER, "Msg", "00 40 05 00 00 00 00 01 00 00 80 01 AA"},
        {"bits of one bit again", VYR_OER, "Msg", "08 00 05 00 00 00 00 01 00 00 02 07 80 80"},
        {"no enumerator 3", VYR_OER, "Msg", "00 00 05 00 00 00 00 01 00 03 80"},
        {"wide below its range", VYR_OER, "Msg", "00 00 05 FF FF 00 00 01 00 00 80"},
        {"five octets in SIZE (1..4)", VYR_OER, "Texts", "02 48 69 05 61 62 63 64 65 41 42 43 00 00 00 00"},
        {"no UTF-8", VYR_OER, "Texts", "02 48 69 02 C3 28 41 42 43 00 00 00 00"},
        {"seven characters in SIZE (0..6)", VYR_OER, "Texts",
         "02 48 69 01 61 41 42 43 07 61 62 63 64 65 66 67 00 00 00"},
        {"cut inside the time", VYR_OER, "Texts", "02 48 69 01 61 41 42 43 00 00 00 0F 32 30"},
        {"no UTF-8 through a pointer", VYR_OER, "Plain", "00 02 C3 28 00 01 00 01 00"},
        {"a text cut short", VYR_OER, "Plain", "05 48 69"},
        // Elements of no octets: only the count's limit stops the list.
        {"a list count above 2^31 - 1", VYR_OER, "Nulls", "04 80 00 00 00"},
    };
    for (const bad_row& row : rows) {
        codec_rows_module& m = both.of(row.type);
        ASSERT_NE(m.pdu_of(row.type), 0) << row.label;
        decoded frameless = decode(m, row.rules, row.type, row.hex);
        decoded framed;
        {
            road_off off;
            framed = decode(m, row.rules, row.type, row.hex);
        }
        EXPECT_NE(frameless.rc, 0) << row.label;
        EXPECT_EQ(frameless.givenUp, 1u) << row.label;
        EXPECT_EQ(framed.givenUp, 0u) << row.label;
        EXPECT_EQ(frameless.rc, framed.rc) << row.label;
        EXPECT_EQ(frameless.text, framed.text) << row.label;
    }
}

// Every good row cut after each of its octets, and with each octet altered in its lowest bit, its
// highest bit, all its bits and all but its highest: whatever the road finds, the decode ends with
// the code, the value or the message of the decode with frames, and an attempt that ends in an
// error is given up.
TEST(OerFramelessRoad, EveryCutAndAlteredOctetDecodesAsWithFrames) {
    oer_codec_register();
    modules both;
    ASSERT_TRUE(both.main.alive) << both.main.compilation.messages;
    ASSERT_TRUE(both.plain.alive) << both.plain.compilation.messages;
    size_t inputs = 0, failures = 0;
    for (const good_row& row : GOOD_ROWS) {
        codec_rows_module& m = both.of(row.type);
        std::vector<unsigned char> octets = codec_hex_octets(row.hex);
        std::vector<std::vector<unsigned char>> variants;
        for (size_t cut = 1; cut < octets.size(); ++cut)
            variants.emplace_back(octets.begin(), octets.begin() + long(cut));
        for (size_t i = 0; i < octets.size(); ++i)
            for (unsigned mask : {0x01u, 0x80u, 0xFFu, 0x7Fu}) {
                variants.push_back(octets);
                variants.back()[i] = uint8_t(variants.back()[i] ^ mask);
            }
        for (const std::vector<unsigned char>& input : variants) {
            std::string hex = codec_hex_text(input);
            decoded frameless = decode(m, row.rules, row.type, hex);
            decoded framed;
            {
                road_off off;
                framed = decode(m, row.rules, row.type, hex);
            }
            ++inputs;
            failures += frameless.rc != 0 ? 1 : 0;
            EXPECT_EQ(frameless.rc, framed.rc) << row.label << ": " << hex;
            EXPECT_EQ(frameless.text, framed.text) << row.label << ": " << hex;
            EXPECT_EQ(frameless.givenUp, frameless.rc != 0 ? 1u : 0u) << row.label << ": " << hex;
        }
    }
    // Most cuts and many alterations are errors; some alterations are other good values.
    EXPECT_GT(failures, inputs / 2);
    EXPECT_LT(failures, inputs);
}

// The RRC messages of the benchmark folder beside the corpus (../shared/bench), decoded from
// UNALIGNED PER and encoded in basic and canonical OER: each encoding whole, cut after each of its
// octets, with each bit flipped and each octet replaced by 00, FF, 80, 7F and 81 decodes with the
// road on as with it off (the same code, and the same value printed or the same message).
TEST(OerFramelessRoad, RrcMessagesCutAndAlteredDecodeAsWithFrames) {
    const std::string folder = std::string(CORPUS_DIR) + "/../bench/";
    auto text_of = [](const std::string& path) {
        std::ifstream in(path);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    };
    std::string module = text_of(folder + "rrc_8_6_0.asn");
    std::istringstream lines(text_of(folder + "rrc_8_6_0.uper.msgs"));
    if (module.empty() || lines.str().empty())
        GTEST_SKIP() << "the RRC module and messages are not present in " << folder;
    std::vector<std::pair<std::string, std::vector<unsigned char>>> messages;
    std::string directives, line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string type, hex;
        ASSERT_TRUE(words >> type >> hex) << line;
        messages.push_back({type, codec_hex_octets(hex.c_str())});
        directives += "--<ASN1.PDU EUTRA-RRC-Definitions." + type + ">--\n";
    }
    per_codec_register();
    oer_codec_register();
    codec_rows_module m(directives + module, "-root -uper -oer -coer");
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    auto decode_octets = [&m](int32_t rules, int32_t pdu, std::vector<unsigned char> octets) {
        vyrSetEncodingRules(&m.world, rules);
        VyrBuf in{int32_t(octets.size()), octets.data()};
        void* value = nullptr;
        std::pair<int32_t, std::string> result{vyrDecode(&m.world, &pdu, &in, &value), ""};
        if (result.first == 0) {
            result.second = codec_print(m, pdu, value);
            VyrFreePDU(&m.world, pdu, value);
        } else {
            result.second = vyrGetErrorMsg(&m.world);
        }
        return result;
    };
    size_t inputs = 0, failures = 0;
    for (const auto& [type, uper] : messages) {
        std::string c_name = type;
        for (char& c : c_name)
            c = c == '-' ? '_' : c;
        int32_t pdu = m.compilation.pdu_named(type.c_str());
        if (pdu == 0)
            pdu = m.compilation.pdu_named(c_name.c_str());
        ASSERT_NE(pdu, 0) << type;
        for (int32_t rules : {VYR_OER, VYR_COER}) {
            vyrSetEncodingRules(&m.world, VYR_PER_UNALIGNED);
            std::vector<unsigned char> octets = uper;
            VyrBuf in{int32_t(octets.size()), octets.data()};
            int32_t number = pdu;
            void* value = nullptr;
            ASSERT_EQ(vyrDecode(&m.world, &number, &in, &value), 0) << type << ": " << vyrGetErrorMsg(&m.world);
            vyrSetEncodingRules(&m.world, rules);
            VyrBuf out{0, nullptr};
            ASSERT_EQ(vyrEncode(&m.world, pdu, value, &out), 0) << type << ": " << vyrGetErrorMsg(&m.world);
            VyrFreePDU(&m.world, pdu, value);
            std::vector<unsigned char> oer(out.value, out.value + out.length);
            vyrFreeBuf(&m.world, out.value);
            std::vector<std::vector<unsigned char>> variants{oer};
            for (size_t cut = 1; cut < oer.size(); ++cut)
                variants.emplace_back(oer.begin(), oer.begin() + long(cut));
            for (size_t i = 0; i < oer.size(); ++i) {
                for (uint32_t bit = 0; bit < 8; ++bit) {
                    variants.push_back(oer);
                    variants.back()[i] = uint8_t(variants.back()[i] ^ (1u << bit));
                }
                for (unsigned octet : {0x00u, 0xFFu, 0x80u, 0x7Fu, 0x81u}) {
                    variants.push_back(oer);
                    variants.back()[i] = uint8_t(octet);
                }
            }
            for (const std::vector<unsigned char>& input : variants) {
                auto frameless = decode_octets(rules, pdu, input);
                std::pair<int32_t, std::string> framed;
                {
                    road_off off;
                    framed = decode_octets(rules, pdu, input);
                }
                ++inputs;
                failures += frameless.first != 0 ? 1 : 0;
                ASSERT_EQ(frameless.first, framed.first) << type << ": " << codec_hex_text(input);
                ASSERT_EQ(frameless.second, framed.second) << type << ": " << codec_hex_text(input);
            }
        }
    }
    EXPECT_GT(failures, inputs / 4);
    EXPECT_LT(failures, inputs);
}

} // namespace
