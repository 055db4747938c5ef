// The BER decoder's readers used on their own over an open input window: the count of the
// PDU's definite length, end-of-contents pairs, skipping whole encodings (deep indefinite
// nesting included), the header builder, the NUL replacement, the subidentifier reader and the
// shared number helpers.
#include <string>

#include "integration/ber/ber_decode_fixture.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/trace.h"
#include "runtime/core/value_layout.h"

namespace {

class BerReaders : public BerDecodeFixture {
protected:
    static void SetUpTestSuite() { compile("ber_simple.asn"); }

    // Opens the input window on the octets, as a decode call does.
    void open(const std::vector<unsigned char>& octets) {
        if (opened)
            ber_dec_input_end(&world, &data);   // a test may open the window again
        input = octets;
        input.push_back(0xEE);
        world.encodingRules = VYR_BER;
        world.errorHandler = raise_error;
        world.operation = OP_DECODE;
        world.direction = 1;
        world.currentMessage = world.message;
        world.internalFlags &= ~(IF_RELAXED | IF_PRINT_DIAGNOSTICS);
        world.codecs.berDecoder.pduRemaining = -1;
        data = input.data();
        length = int32_t(octets.size());
        ber_dec_input_begin(&world, &data, &length);
        opened = true;
    }
    void TearDown() override {
        if (opened)
            ber_dec_input_end(&world, &data);
        BerDecodeFixture::TearDown();
    }
    // Runs a reader; returns the return code it raised, or 0.
    template <class Body>
    int32_t raised(Body body) {
        try {
            body();
        } catch (const VyrError& e) {
            return e.code;
        }
        return 0;
    }
    uint32_t position() const { return ber_dec_input_position(&world); }

    std::vector<unsigned char> input;
    unsigned char* data = nullptr;
    int32_t length = 0;
    bool opened = false;
};

// A definite PDU length bounds every reader: the octet past it raises row 138 with the number
// of octets wanted beyond the end.
TEST_F(BerReaders, PduLengthBoundsTheReaders) {
    open(hex_octets("01 02 03 04 05 06"));
    world.codecs.berDecoder.pduRemaining = 2;
    EXPECT_EQ(ber_dec_get_byte(&world), 1);
    EXPECT_EQ(ber_dec_get_byte(&world), 2);
    EXPECT_EQ(raised([&] { ber_dec_get_byte(&world); }), 18);
    EXPECT_EQ(std::string(world.message).rfind("D0122S: End of input reached before PDU was fully decoded; "
                                               "additional bytes expected: 1", 0), 0u) << world.message;
    world.codecs.berDecoder.pduRemaining = 1;
    unsigned char copy[4] = {};
    EXPECT_EQ(raised([&] { ber_dec_copy_octets(&world, copy, 4); }), 18);
    EXPECT_NE(std::string(world.message).find("expected: 3"), std::string::npos) << world.message;
    EXPECT_EQ(copy[0], 0) << "nothing is copied past the bound";
}

// Octets that the current block holds inside the PDU's definite length are copied or passed in
// one step: what is copied, where the input stands and what is left of the PDU length after it,
// at the bounds and one past them (row 138 with the octets wanted beyond the PDU's end, the
// memory manager's end-of-input message past the input).
TEST_F(BerReaders, CopyAndSkipAtTheBounds) {
    struct Case {
        const char* name;
        int32_t pdu_remaining;
        int32_t read_first;
        int32_t n;
        bool skip;
        int32_t code;                // return code raised, 0 for none
        const char* copied;          // octets copied (copy rows without error)
        uint32_t position_after;
        int32_t remaining_after;
    };
    const Case cases[] = {
        {"copy the whole input", -1, 0, 5, false, 0, "01 02 03 04 05", 5, -1},
        {"copy the rest after two", -1, 2, 3, false, 0, "03 04 05", 5, -1},
        {"copy one past the input", -1, 2, 4, false, 4, "", 0, 0},
        {"copy up to the PDU length", 3, 1, 3, false, 0, "02 03 04", 4, 0},
        {"copy one inside the PDU length", 3, 0, 2, false, 0, "01 02", 2, 1},
        {"copy one past the PDU length", 3, 1, 4, false, 18, "", 0, 0},
        {"skip up to the PDU length", 4, 0, 4, true, 0, "", 4, 0},
        {"skip the rest of the input", -1, 1, 4, true, 0, "", 5, -1},
        {"skip one past the PDU length", 2, 0, 3, true, 18, "", 0, 0},
        {"skip one past the input", -1, 3, 3, true, 4, "", 0, 0},
    };
    for (const Case& c : cases) {
        open(hex_octets("01 02 03 04 05"));
        for (int32_t i = 0; i < c.read_first; ++i)
            ber_dec_get_byte(&world);
        world.codecs.berDecoder.pduRemaining = c.pdu_remaining;
        unsigned char copy[8] = {};
        int32_t returned = 0;
        int32_t code = raised([&] {
            returned = c.skip ? ber_dec_skip_octets(&world, c.n) : ber_dec_copy_octets(&world, copy, c.n);
        });
        EXPECT_EQ(code, c.code) << c.name;
        if (code == 18) {
            int32_t beyond = c.n - c.pdu_remaining;
            EXPECT_NE(std::string(world.message).find("expected: " + std::to_string(beyond)), std::string::npos)
                << c.name << ": " << world.message;
            EXPECT_EQ(copy[0], 0) << c.name << ": nothing is copied past the bound";
        }
        if (code != 0)
            continue;
        EXPECT_EQ(returned, c.n) << c.name;
        EXPECT_EQ(position(), c.position_after) << c.name;
        EXPECT_EQ(world.codecs.berDecoder.pduRemaining, c.remaining_after) << c.name;
        if (!c.skip) {
            EXPECT_EQ(std::vector<unsigned char>(copy, copy + c.n), hex_octets(c.copied)) << c.name;
        }
    }
}

// Header octets are taken from the window without the general reader's calls; the PDU's
// definite length still bounds them: 30 82 01 00 is four header octets (X.690 8.1.3.5: two
// length octets after 82), so a PDU length of three leaves the last one short by 1.
TEST_F(BerReaders, HeaderOctetsAreCountedOffThePduLength) {
    open(hex_octets("30 82 01 00"));
    world.codecs.berDecoder.pduRemaining = 4;
    uint16_t tag = 0;
    uint8_t constructed = 0;
    int32_t value_length = 0;
    uint8_t indefinite = 0;
    EXPECT_EQ(ber_dec_identifier(&world, &tag, &constructed), 1);
    EXPECT_EQ(constructed, 1);
    EXPECT_EQ(ber_dec_length(&world, &value_length, &indefinite), 3);
    EXPECT_EQ(value_length, 256);
    EXPECT_EQ(world.codecs.berDecoder.pduRemaining, 0) << "every header octet is counted";

    open(hex_octets("30 82 01 00"));
    world.codecs.berDecoder.pduRemaining = 3;
    EXPECT_EQ(ber_dec_identifier(&world, &tag, &constructed), 1);
    EXPECT_EQ(raised([&] { ber_dec_length(&world, &value_length, &indefinite); }), 18);
    EXPECT_NE(std::string(world.message).find("additional bytes expected: 1"), std::string::npos) << world.message;
}

// The test that lets the string readers copy primitive contents straight into the value: the
// current input block holds the next n octets and the PDU's definite length allows them.
TEST_F(BerReaders, WindowHoldsWhatMayBeTakenWhole) {
    struct Case {
        const char* name;
        int32_t pdu_remaining;
        int32_t read_first;
        int32_t n;
        bool holds;
    };
    const Case cases[] = {
        {"the whole input", -1, 0, 4, true},
        {"one past the input", -1, 0, 5, false},
        {"the rest after two", -1, 2, 2, true},
        {"one past the rest after two", -1, 2, 3, false},
        {"nothing", -1, 4, 0, true},
        {"a negative count", -1, 0, -1, false},
        {"inside the PDU length", 3, 0, 3, true},
        {"past the PDU length", 3, 0, 4, false},
    };
    for (const Case& c : cases) {
        open(hex_octets("01 02 03 04"));
        world.codecs.berDecoder.pduRemaining = c.pdu_remaining;
        for (int32_t i = 0; i < c.read_first; ++i)
            ber_dec_get_byte(&world);
        EXPECT_EQ(ber_dec_window_holds(&world, c.n), c.holds) << c.name;
    }
}

// The input's own end is the memory manager's message.
TEST_F(BerReaders, EndOfInput) {
    open(hex_octets("01 02"));
    unsigned char copy[3] = {};
    EXPECT_EQ(raised([&] { ber_dec_copy_octets(&world, copy, 3); }), 4);
    EXPECT_EQ(raised([&] { ber_dec_skip_octets(&world, 9); }), 4);
}

TEST_F(BerReaders, EndOfContentsPairs) {
    open(hex_octets("00 00 00 00 02"));
    int32_t eoc = 3;
    EXPECT_EQ(ber_dec_eocs(&world, &eoc), 4);
    EXPECT_EQ(eoc, 1) << "the third pair is not there";
    EXPECT_EQ(position(), 4u) << "the octet after the pairs is not consumed";
}

// Skipping walks headers without recursion: ten thousand nested indefinite lengths pass.
TEST_F(BerReaders, SkipsDeepIndefiniteNesting) {
    const int depth = 10000;
    std::vector<unsigned char> octets;
    for (int i = 0; i < depth; ++i) {
        octets.push_back(0x30);
        octets.push_back(0x80);
    }
    octets.insert(octets.end(), {0x04, 0x01, 0xAA});
    for (int i = 0; i < depth; ++i) {
        octets.push_back(0x00);
        octets.push_back(0x00);
    }
    octets.insert(octets.end(), {0x05, 0x00});
    open(octets);
    int32_t skipped = 0;
    EXPECT_EQ(raised([&] { skipped = ber_dec_skip_tlv(&world, false, 0, 0); }), 0) << world.message;
    EXPECT_EQ(skipped, 4 * depth + 3);
    EXPECT_EQ(ber_dec_get_byte(&world), 0x05);
}

TEST_F(BerReaders, SkipsAfterAHeaderWasRead) {
    // A definite encoding whose header was read: its contents.
    open(hex_octets("AA BB CC 01"));
    EXPECT_EQ(ber_dec_skip_tlv(&world, true, 3, 0), 3);
    EXPECT_EQ(ber_dec_get_byte(&world), 0x01);
}

TEST_F(BerReaders, SkipsTheRestOfAnIndefiniteEncoding) {
    open(hex_octets("02 01 05 A0 80 05 00 00 00 00 00 01"));
    EXPECT_EQ(ber_dec_skip_tlv(&world, true, -1, 1), 11);
    EXPECT_EQ(ber_dec_get_byte(&world), 0x01);
}

// Identifier and length readers on their own: counts of octets and the values read.
TEST_F(BerReaders, IdentifierAndLengthOctets) {
    open(hex_octets("BF 81 48 82 01 2C 43 05 A1 80 1F 7F 81 05"));
    uint16_t tag = 0;
    uint8_t constructed = 0;
    int32_t length = 0;
    uint8_t indefinite = 0;
    EXPECT_EQ(ber_dec_identifier(&world, &tag, &constructed), 3);
    EXPECT_EQ(tag, 0x8000 | 200);
    EXPECT_EQ(constructed, 1);
    EXPECT_EQ(ber_dec_length(&world, &length, &indefinite), 3);
    EXPECT_EQ(length, 300);
    EXPECT_EQ(ber_dec_identifier(&world, &tag, &constructed), 1);
    EXPECT_EQ(tag, 0x4003);
    EXPECT_EQ(constructed, 0);
    EXPECT_EQ(ber_dec_length(&world, &length, &indefinite), 1);
    EXPECT_EQ(length, 5);
    EXPECT_EQ(ber_dec_identifier(&world, &tag, &constructed), 1);
    EXPECT_EQ(tag, 0x8001);
    EXPECT_EQ(ber_dec_length(&world, &length, &indefinite), 1);
    EXPECT_EQ(length, -1);
    EXPECT_EQ(indefinite, 1);
    EXPECT_EQ(ber_dec_identifier(&world, &tag, &constructed), 2);
    EXPECT_EQ(tag, 127);
    EXPECT_EQ(ber_dec_length(&world, &length, &indefinite), 2);
    EXPECT_EQ(length, 5);
}

// More than 130 recorded header octets: row 123.
TEST_F(BerReaders, RecordedHeaderIsBounded) {
    std::vector<unsigned char> octets = {0x1F};
    for (int i = 0; i < 200; ++i)
        octets.push_back(0x80);
    octets.push_back(0x01);
    open(octets);
    unsigned char record[BER_HEADER_RECORD_SIZE] = {};
    world.codecs.berDecoder.headerOctets = record;
    world.codecs.berDecoder.headerCount = 0;
    world.internalFlags |= IF_BER_RECORD_HEADER | IF_RELAXED;
    uint16_t tag = 0;
    uint8_t constructed = 0;
    EXPECT_EQ(raised([&] { ber_dec_identifier(&world, &tag, &constructed); }), 10);
    EXPECT_EQ(std::string(world.message).rfind("D0055E: Tag encoding has too many leading nonsignificant octets: 130", 0),
              0u) << world.message;
    world.internalFlags &= ~(IF_BER_RECORD_HEADER | IF_RELAXED);
    world.codecs.berDecoder.headerOctets = nullptr;
}

TEST(BerHeaderBuilder, WritesHeadersEndingAtTheGivenPlace) {
    struct Row {
        uint16_t tag;
        int32_t length;
        uint8_t constructed;
        uint8_t indefinite;
        std::vector<unsigned char> expected;
    } rows[] = {
        {0x8000 | 200, 300, 1, 0, {0xBF, 0x81, 0x48, 0x82, 0x01, 0x2C}},
        {0x4003, 5, 0, 0, {0x43, 0x05}},
        {0x8001, -1, 1, 1, {0xA1, 0x80}},
        {0x0002, 127, 0, 0, {0x02, 0x7F}},
        {0x0004, 128, 0, 0, {0x04, 0x81, 0x80}},
        {0xC000 | 30, 0, 0, 0, {0xDE, 0x00}},
        {0xC000 | 31, 0, 0, 0, {0xDF, 0x1F, 0x00}},
        {0x0010, 0x1000000, 1, 0, {0x30, 0x84, 0x01, 0x00, 0x00, 0x00}},
    };
    for (const Row& row : rows) {
        unsigned char buffer[16] = {};
        int32_t n = ber_dec_build_header(nullptr, row.tag, row.length, buffer, buffer + 16, row.constructed,
                                         row.indefinite);
        ASSERT_EQ(size_t(n), row.expected.size()) << row.tag;
        EXPECT_EQ(std::vector<unsigned char>(buffer + 16 - n, buffer + 16), row.expected) << row.tag;
    }
    unsigned char small[2];
    EXPECT_EQ(ber_dec_build_header(nullptr, 0x8000 | 200, 300, small, small + 2, 1, 0), 0) << "no room: nothing written";
}

TEST(BerNulReplacement, TakesTheRarestOctetValue) {
    unsigned char text[] = {'A', 0x00, 0x7F, 'B', 0x00};
    ber_dec_replace_nuls(text, sizeof text);
    EXPECT_EQ(text[1], 0x7E);
    EXPECT_EQ(text[4], 0x7E);
    unsigned char plain[] = {'A', 'B'};
    ber_dec_replace_nuls(plain, sizeof plain);
    EXPECT_EQ(plain[0], 'A');
}

// Subidentifiers (X.690 8.19.2, 8.19.4).
TEST_F(BerReaders, Subidentifiers) {
    open(hex_octets("81 00 06 90 80 80 80 00 80 01"));
    uint32_t arc = 0, second = 0;
    EXPECT_EQ(ber_dec_subid(&world, 0, 2, &arc, &second), 2);
    EXPECT_EQ(arc, 2u);
    EXPECT_EQ(second, 48u);
    EXPECT_EQ(ber_dec_subid(&world, 1, 0, &arc, &second), 0);
    EXPECT_EQ(arc, 48u);
    EXPECT_EQ(ber_dec_subid(&world, 2, 1, &arc, &second), 1);
    EXPECT_EQ(arc, 6u);
    EXPECT_EQ(raised([&] { ber_dec_subid(&world, 2, 5, &arc, &second); }), 10);
    EXPECT_EQ(std::string(world.message).rfind("D0025E: Sub-identifier too long: 33", 0), 0u) << world.message;
    EXPECT_EQ(raised([&] { ber_dec_subid(&world, 0, 2, &arc, &second); }), 5);
    EXPECT_EQ(std::string(world.message).rfind("D0024E: Sub-identifier needlessly long", 0), 0u) << world.message;
}

TEST_F(BerReaders, SubidentifierWithRelaxedDecoding) {
    open(hex_octets("80 01 85"));
    world.internalFlags |= IF_RELAXED;
    uint32_t arc = 9, second = 9;
    EXPECT_EQ(ber_dec_subid(&world, 0, 2, &arc, &second), 2);
    EXPECT_EQ(arc, 0u);
    EXPECT_EQ(second, 1u);
    // A subidentifier cut off by its length.
    EXPECT_EQ(raised([&] { ber_dec_subid(&world, 2, 1, &arc, &second); }), 5);
    EXPECT_EQ(std::string(world.message).rfind("D0037E", 0), 0u) << world.message;
    world.internalFlags &= ~IF_RELAXED;
}

TEST(BerNumberHelpers, SignedBigEndianAndBitLength) {
    const unsigned char minus_two[] = {0xFF, 0xFE};
    const unsigned char big[] = {0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const unsigned char small[] = {0x80};
    EXPECT_EQ(read_signed_be(minus_two, 2), -2);
    EXPECT_EQ(read_signed_be(big, 8), INT64_MAX);
    EXPECT_EQ(read_signed_be(small, 1), -128);
    EXPECT_EQ(read_signed_be(small, 0), 0);
    EXPECT_EQ(bit_length(0), 0u);
    EXPECT_EQ(bit_length(1), 1u);
    EXPECT_EQ(bit_length(0x7F), 7u);
    EXPECT_EQ(bit_length(0x80), 8u);
    EXPECT_EQ(bit_length(UINT64_MAX), 64u);
}

} // namespace

namespace {

// The nested entry decodes one complete encoding held in memory as the PDU named; a number
// that names no PDU is refused before anything is read.
TEST_F(BerReaders, OpenTypeEntry) {
    open(hex_octets("00"));
    ber_dec_input_end(&world, &data);
    opened = false;
    world.memoryManager->mm_begin_decode_output(&world, nullptr, 0, 0);
    std::vector<unsigned char> octets = hex_octets("02 01 05 AA");
    unsigned char* at = octets.data();
    int32_t left = int32_t(octets.size());
    int32_t number = pdu("Int");
    void* value = nullptr;
    world.decodedByteCount = 77;
    EXPECT_EQ(raised([&] { ber_decode_open_type(&world, &number, &at, &left, &value, 0); }), 0) << world.message;
    EXPECT_EQ(world.decodedByteCount, 77) << "the running call's count is not the open type's";
    EXPECT_EQ(number, pdu("Int"));
    EXPECT_EQ(left, 1);
    EXPECT_EQ(at, octets.data() + 3);
    ASSERT_NE(value, nullptr);
    int32_t stored = 0;
    std::memcpy(&stored, value, sizeof stored);
    EXPECT_EQ(stored, 5);
    world.memoryManager->mm_end_decode_output(&world, nullptr);
    EXPECT_EQ(VyrFreePDU(&world, number, value), 0);

    number = 9999;
    at = octets.data();
    left = int32_t(octets.size());
    EXPECT_EQ(raised([&] { ber_decode_open_type(&world, &number, &at, &left, &value, 0); }), 44);
    EXPECT_EQ(std::string(world.message).rfind("D0003S: PDU number not in range for an open type: 9999", 0), 0u)
        << world.message;
    EXPECT_EQ(at, octets.data());
}

// An open-type PDU number from a position queue or an information object is range-checked.
TEST_F(BerReaders, OpenTypePduNumbersAreChecked) {
    open(hex_octets("00"));
    EXPECT_EQ(raised([&] { ber_dec_checked_open_type_pdu(&world, 0); }), 44);
    EXPECT_EQ(raised([&] { ber_dec_checked_open_type_pdu(&world, -5); }), 44);
    EXPECT_EQ(raised([&] { ber_dec_checked_open_type_pdu(&world, compilation->table->pdu_count + 1); }), 44);
    EXPECT_EQ(ber_dec_checked_open_type_pdu(&world, pdu("Flag")), compilation->type_named("Flag"));
}

} // namespace

namespace {

// A type kind that no decoder handles reaching the dispatcher: row 124 with code 4.
TEST_F(BerReaders, KindWithoutDecoder) {
    open(hex_octets("01 02 03"));
    error_context_node bottom{};
    world.contextChain = &bottom;
    for (uint32_t kind : {uint32_t(K_ANY_INLINE), 49u, 50u, 52u, 61u, 66u, 67u, 69u, 73u, 79u, 84u}) {
        ct_type_entry type = *compilation->type_named("Int");
        type.kind = kind;
        int64_t dummy = 0;
        decode_context context{};
        context.world = &world;
        context.type = &type;
        context.block = &dummy;
        context.remaining = -1;
        EXPECT_EQ(raised([&] { ber_dec_value(&context, 0x0002, 1, 0, 0); }), 18) << kind;
        EXPECT_EQ(std::string(world.message).rfind("D0056S: This error cannot happen; inform Vyr, code = 4", 0), 0u)
            << world.message;
        world.contextChain = &bottom;
    }
    world.contextChain = nullptr;
}

} // namespace

namespace {

// The call's temporary blocks: 8-octet aligned zeroed pieces, a new block when one is full,
// and a release back to a cursor that frees the blocks made after it.
TEST_F(BerReaders, TemporaryBlocks) {
    open(hex_octets("00"));
    world.memoryManager->mm_init_blocks(&world);
    VyrBerDecoderFields& f = world.codecs.berDecoder;
    f.tempChain = nullptr;
    f.tempUseCount = 1;
    auto* first = static_cast<unsigned char*>(ber_dec_temp_alloc(&world, 3));
    auto* second = static_cast<unsigned char*>(ber_dec_temp_alloc(&world, 5));
    EXPECT_EQ(second - first, 8) << "pieces start 8 octets apart";
    EXPECT_EQ(second[4], 0);
    void* mark = ber_dec_temp_cursor(&world);
    void* chain = f.tempChain;
    auto* large = static_cast<unsigned char*>(ber_dec_temp_alloc(&world, 6000));
    EXPECT_NE(f.tempChain, chain) << "6000 octets do not fit the first block";
    large[5999] = 1;
    ber_dec_temp_release(&world, mark);
    EXPECT_EQ(f.tempChain, chain);
    EXPECT_EQ(ber_dec_temp_cursor(&world), mark);
    auto* again = static_cast<unsigned char*>(ber_dec_temp_alloc(&world, 5));
    EXPECT_EQ(again, second + 8);
    ber_dec_temp_end(&world);
    EXPECT_EQ(f.tempChain, nullptr);
    EXPECT_EQ(f.tempUseCount, 0);
    world.memoryManager->mm_free_all_blocks(&world);
}

} // namespace

namespace {

// While tracing, an encoding passed over gets its line.
TEST_F(BerReaders, SkippedEncodingIsTraced) {
    open(hex_octets("04 01 AA 05 00"));
    world.internalFlags |= IF_TRACING | IF_FRONT_TO_BACK;
    ber_trace_start(&world);
    printed.clear();
    EXPECT_EQ(ber_dec_skip_tlv(&world, false, 0, 0), 3);
    EXPECT_EQ(printed, "*SKIPPED*\n  <skipped>\n");
    release_temp_block(&world);
    world.internalFlags &= ~(IF_TRACING | IF_FRONT_TO_BACK);
}

} // namespace

namespace {

// A deferred open-type field decoded as its contained type under IGNORE_DEFER_DECODING: the
// PDU number of the contained type goes into the value's first word and the contained value
// into a block the decoded word addresses; a PDU number that names no PDU is refused.
TEST_F(BerReaders, DeferredOpenTypeDecodedAsItsType) {
    open(hex_octets("02 01 05 02 01 06"));
    error_context_node bottom{};
    world.contextChain = &bottom;
    world.decodingFlags |= IGNORE_DEFER_DECODING;
    const ct_type_entry* integer = compilation->type_named("Int");
    ct_type_entry open_type{};
    open_type.kind = K_OPEN_TYPE_DEFERRED;
    open_type.c_size = 32;
    open_type.tag_index = integer->tag_index;
    open_type.first_index = uint16_t(pdu("Int"));
    alignas(8) unsigned char block[32];
    std::memset(block, 0xAB, sizeof block);
    decode_context context{};
    context.world = &world;
    context.type = &open_type;
    context.block = block;
    context.remaining = -1;
    uint16_t tag = 0;
    int32_t length = 0, eoc = 0;
    uint8_t constructed = 0;
    ber_dec_tag_length(&world, &tag, &length, &eoc, &constructed, 0);
    int32_t consumed = -1;
    EXPECT_EQ(raised([&] { consumed = ber_dec_value(&context, tag, length, eoc, constructed); }), 0) << world.message;
    EXPECT_EQ(consumed, 1);
    int32_t number = 0, value = 0;
    void* held = nullptr;
    std::memcpy(&number, block, sizeof number);
    std::memcpy(&held, block + offsetof(VyrOpenType, decoded), sizeof held);
    EXPECT_EQ(number, pdu("Int"));
    ASSERT_NE(held, nullptr);
    std::memcpy(&value, held, sizeof value);
    EXPECT_EQ(value, 5);
    world.memoryManager->mm_free_pointer(&world, held);
    EXPECT_EQ(block[8], 0) << "the encoding words are cleared";

    open_type.first_index = 9999;
    context = decode_context{};
    context.world = &world;
    context.type = &open_type;
    context.block = block;
    context.remaining = -1;
    ber_dec_tag_length(&world, &tag, &length, &eoc, &constructed, 0);
    EXPECT_EQ(raised([&] { ber_dec_value(&context, tag, length, eoc, constructed); }), 44);
    EXPECT_EQ(std::string(world.message).rfind("D0003S: PDU number not in range for an open type: 9999", 0), 0u)
        << world.message;
    world.decodingFlags &= ~IGNORE_DEFER_DECODING;
    world.contextChain = nullptr;
}

} // namespace

// The header reader's usual cases (a one-octet identifier and a length of one to three
// octets) and their edges: the PDU's definite length or the input ending inside the header,
// the recorded header array filling up inside it, and the octets recorded when there is room.
TEST_F(BerReaders, ShortHeaderReadWithItsBounds) {
    struct Case {
        const char* name;
        const char* octets;
        int32_t pdu_remaining;
        int32_t recorded_before;   // -1: no header recorded
        int32_t code;              // raised, or 0
        const char* message;       // start of the message raised
        uint16_t tag;
        int32_t length;
        int32_t eoc;
        uint32_t recorded_after;
        int32_t read = 2;          // header octets read
    };
    const Case cases[] = {
        {"primitive, definite", "02 01 05", -1, -1, 0, "", 0x0002, 1, 0, 0},
        {"constructed, indefinite", "A1 80 00 00", -1, -1, 0, "", 0x8001, -1, 1, 0},
        {"PDU length ends after the identifier", "02 01 05", 1, -1, 18,
         "D0122S: End of input reached before PDU was fully decoded; additional bytes expected: 1", 0, 0, 0, 0},
        {"PDU length holds the header exactly", "30 00", 2, -1, 0, "", 0x0010, 0, 0, 0},
        {"recorded, with room", "30 80 00 00", -1, 0, 0, "", 0x0010, -1, 1, 2},
        {"recorded array full after the identifier", "02 01 05", -1, int32_t(BER_HEADER_RECORD_SIZE) - 1, 10,
         "D0055E: Tag encoding has too many leading nonsignificant octets: 130", 0, 0, 0, 0},
        // X.690 8.1.3.5: the long form, one or two length octets after 81 or 82 (BER lets a
        // length that the short form could hold be written long), more through the full reader.
        {"one length octet", "04 81 C8", -1, -1, 0, "", 0x0004, 200, 0, 0, 3},
        {"one length octet, short value", "04 81 05", -1, -1, 0, "", 0x0004, 5, 0, 0, 3},
        {"two length octets", "30 82 01 2C", -1, -1, 0, "", 0x0010, 300, 0, 0, 4},
        {"three length octets", "30 83 01 00 00", -1, -1, 0, "", 0x0010, 65536, 0, 0, 5},
        {"PDU length holds the long header exactly", "30 82 01 00", 4, -1, 0, "", 0x0010, 256, 0, 0, 4},
        {"PDU length ends inside the length octets", "30 82 01 00", 3, -1, 18,
         "D0122S: End of input reached before PDU was fully decoded; additional bytes expected: 1", 0, 0, 0, 0},
        {"input ends inside the length octets", "30 82 01", -1, -1, 4, "D0081S: End of input reached", 0, 0, 0, 0},
        {"input ends after the long form's first octet", "04 81", -1, -1, 4, "D0081S: End of input reached", 0, 0,
         0, 0},
        {"recorded long header, with room", "30 82 01 00", -1, 0, 0, "", 0x0010, 256, 0, 4, 4},
        {"recorded long header filling the array", "30 82 01 00", -1, int32_t(BER_HEADER_RECORD_SIZE) - 4, 0, "",
         0x0010, 256, 0, 4, 4},
        {"recorded array full inside the long header", "30 82 01 00", -1, int32_t(BER_HEADER_RECORD_SIZE) - 3, 10,
         "D0055E: Tag encoding has too many leading nonsignificant octets: 130", 0, 0, 0, 0},
        {"primitive, indefinite", "04 80 00 00", -1, -1, 5,
         "D0051S: Found primitive encoding with indefinite length", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(hex_octets(c.octets));
        world.codecs.berDecoder.pduRemaining = c.pdu_remaining;
        unsigned char record[BER_HEADER_RECORD_SIZE] = {};
        if (c.recorded_before >= 0) {
            world.codecs.berDecoder.headerOctets = record;
            world.codecs.berDecoder.headerCount = uint32_t(c.recorded_before);
            world.internalFlags |= IF_BER_RECORD_HEADER;
        }
        uint16_t tag = 0;
        int32_t value_length = 0;
        int32_t eoc = 0;
        uint8_t constructed = 0;
        int32_t octets = 0;
        int32_t code = raised([&] { octets = ber_dec_tag_length(&world, &tag, &value_length, &eoc, &constructed, 0); });
        world.internalFlags &= ~IF_BER_RECORD_HEADER;
        uint32_t recorded = world.codecs.berDecoder.headerCount;
        world.codecs.berDecoder.headerOctets = nullptr;
        EXPECT_EQ(code, c.code);
        if (c.code != 0) {
            EXPECT_EQ(std::string(world.message).rfind(c.message, 0), 0u) << world.message;
            continue;
        }
        EXPECT_EQ(octets, c.read);
        EXPECT_EQ(position(), uint32_t(c.read));
        EXPECT_EQ(tag, c.tag);
        EXPECT_EQ(value_length, c.length);
        EXPECT_EQ(eoc, c.eoc);
        EXPECT_EQ(constructed, (hex_octets(c.octets)[0] & 0x20) ? 1 : 0);
        if (c.pdu_remaining >= 0) {
            EXPECT_EQ(world.codecs.berDecoder.pduRemaining, c.pdu_remaining - c.read);
        }
        if (c.recorded_before >= 0) {
            EXPECT_EQ(recorded, uint32_t(c.recorded_before + c.read));
            for (int32_t i = 0; i < c.read; ++i)
                EXPECT_EQ(record[c.recorded_before + i], hex_octets(c.octets)[size_t(i)]) << i;
        }
    }
}
