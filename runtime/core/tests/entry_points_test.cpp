// Tests of vyrEncode and vyrDecode: dispatch by rules to the linked entries, the placeholder
// codes of rules that are unknown, unavailable or not linked, argument refusals, the flag
// words passed and restored, the caller buffer's alignment, the report sections, the encoding
// length, the length of a BER TLV and the decoder's state getters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/entry_points.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/tests/codec_fixtures.h"
#include "runtime/core/tests/table_builder.h"
#include "runtime/core/world_options.h"

namespace {

// Entries that tell which inner slot the door called.
struct Dispatch {
    static inline int family = -1;
    static inline int direction = -1;
    template <int Family>
    static int32_t encode(VyrGlobal*, int32_t, void*, VyrBuf*, uint32_t) {
        family = Family;
        direction = 0;
        return 0;
    }
    template <int Family>
    static int32_t decode(VyrGlobal*, int32_t*, VyrBuf*, void**, uint32_t) {
        family = Family;
        direction = 1;
        return 0;
    }
};

class EntryPoints : public WithTestCodecs {
protected:
    TableBuilder builder;
    uint16_t mask = 0x7FFF;
    VyrGlobal world{};
    int32_t value = 7;

    void SetUp() override {
        WithTestCodecs::SetUp();
        MaskedInit::mask = 0x0001;
        builder.add_pdu(builder.add_type(TableBuilder::entry(K_INTEGER, 4, "Number")));
        ASSERT_EQ(vyrinit(&world, builder.build(CT_NAMES_PRESENT | CT_ALPHABET_MAPS, MaskedInit::init)), 0);
        ASSERT_EQ(world.encodingRules, VYR_BER);
    }
    void TearDown() override {
        vyrterm(&world);
        WithTestCodecs::TearDown();
    }
    // Points every family's slots at the Dispatch entries and the mask at `mask`.
    void install_dispatch() {
        VyrInnerGlobal* in = world.inner;
        in->berEncode = Dispatch::encode<CODEC_BER>;
        in->berDecode = Dispatch::decode<CODEC_BER>;
        in->perEncode = Dispatch::encode<CODEC_PER>;
        in->perDecode = Dispatch::decode<CODEC_PER>;
        in->xerEncode = Dispatch::encode<CODEC_XER>;
        in->xerDecode = Dispatch::decode<CODEC_XER>;
        in->exerEncode = Dispatch::encode<CODEC_EXER>;
        in->exerDecode = Dispatch::decode<CODEC_EXER>;
        in->oerEncode = Dispatch::encode<CODEC_OER>;
        in->oerDecode = Dispatch::decode<CODEC_OER>;
        in->jsonEncode = Dispatch::encode<CODEC_JSON>;
        in->jsonDecode = Dispatch::decode<CODEC_JSON>;
        in->ruleMaskPointer = reinterpret_cast<const uint8_t*>(&mask);
        in->ruleBitCount = 15;
    }
    std::string message() const { return world.message; }
};

TEST_F(EntryPoints, EachRuleReachesItsEntries) {
    install_dispatch();
    world.internalFlags |= IF_DER_LINKED | IF_CER_LINKED;
    const int families[VYR_RULE_COUNT] = {CODEC_BER, CODEC_PER, CODEC_PER, CODEC_BER, -1, CODEC_XER,
                                          CODEC_XER, CODEC_BER, CODEC_EXER, CODEC_OER, CODEC_OER, CODEC_JSON};
    unsigned char octets[2] = {0x02, 0x00};
    for (int32_t rules = 0; rules < VYR_RULE_COUNT; ++rules) {
        if (rules == VYR_ECN)
            continue;
        world.encodingRules = rules;
        Dispatch::family = -1;
        VyrBuf output{0, nullptr};
        EXPECT_EQ(vyrEncode(&world, 1, &value, &output), 0) << rules;
        EXPECT_EQ(Dispatch::family, families[rules]) << rules;
        EXPECT_EQ(Dispatch::direction, 0);
        Dispatch::family = -1;
        int32_t pdu = 1;
        void* decoded = nullptr;
        VyrBuf input{2, octets};
        EXPECT_EQ(vyrDecode(&world, &pdu, &input, &decoded), 0) << rules;
        EXPECT_EQ(Dispatch::family, families[rules]) << rules;
        EXPECT_EQ(Dispatch::direction, 1);
    }
}

TEST_F(EntryPoints, RulesWithoutTheirLinkOrAvailabilityReport23WithTheirName) {
    install_dispatch();
    struct Case {
        int32_t rules;
        uint16_t mask;
        uint32_t internal;
        const char* name;
    };
    const Case cases[] = {
        {VYR_CXER, 0x7FDF, 0, "CXER"},               // availability bit 5 clear
        {VYR_COER, 0x5FFF, 0, "COER"},               // availability bit 13 clear
        {VYR_DER, 0x7FFF, IF_CER_LINKED, "DER"},     // DER not linked in the BER module
        {VYR_CER, 0x7FFF, IF_DER_LINKED, "CER"},
    };
    for (const Case& c : cases) {
        mask = c.mask;
        world.internalFlags = (world.internalFlags & ~(IF_DER_LINKED | IF_CER_LINKED)) | c.internal;
        world.encodingRules = c.rules;
        Dispatch::family = -1;
        VyrBuf output{0, nullptr};
        EXPECT_EQ(vyrEncode(&world, 1, &value, &output), 23) << c.name;
        EXPECT_EQ(message(), std::string("E0103S: The requested encoding rules were not linked: '") + c.name + "'.\n");
        unsigned char octets[2] = {0x02, 0x00};
        VyrBuf input{2, octets};
        int32_t pdu = 1;
        void* decoded = nullptr;
        EXPECT_EQ(vyrDecode(&world, &pdu, &input, &decoded), 23) << c.name;
        EXPECT_EQ(message(), std::string("D0103S: The requested encoding rules were not linked: '") + c.name + "'.\n");
        EXPECT_EQ(Dispatch::family, -1) << c.name;
    }
    // An entry that was never linked.
    mask = 0x7FFF;
    world.encodingRules = VYR_JSON;
    world.inner->jsonEncode = nullptr;
    VyrBuf output{0, nullptr};
    EXPECT_EQ(vyrEncode(&world, 1, &value, &output), 23);
    EXPECT_EQ(message(), "E0103S: The requested encoding rules were not linked: 'JSON'.\n");
}

TEST_F(EntryPoints, UnknownRulesReport22) {
    for (int32_t rules : {int32_t(VYR_ECN), 12, -1}) {
        world.encodingRules = rules;
        VyrBuf output{0, nullptr};
        EXPECT_EQ(vyrEncode(&world, 1, &value, &output), 22) << rules;
        EXPECT_EQ(message(), "E0100S: Unknown encoding rules were requested, use "
                             "BER/DER/CER/PER/XER/CXER/EXER/OER/COER/JSON only.\n");
    }
    EXPECT_EQ(TestCodecs::encoded.calls, 0);
}

TEST_F(EntryPoints, ArgumentRefusals) {
    VyrBuf output{0, nullptr};
    EXPECT_EQ(vyrEncode(nullptr, 1, &value, &output), 6);
    EXPECT_EQ(vyrEncode(&world, 1, nullptr, &output), 6);
    EXPECT_EQ(message(), "E0006S: Unexpected NULL pointer as argument to encoder/decoder.\n");
    EXPECT_EQ(vyrEncode(&world, 1, &value, nullptr), 6);

    unsigned char octets[2] = {0x02, 0x00};
    VyrBuf input{2, octets};
    VyrBuf empty{2, nullptr};
    int32_t pdu = 1;
    void* decoded = nullptr;
    EXPECT_EQ(vyrDecode(nullptr, &pdu, &input, &decoded), 6);
    EXPECT_EQ(vyrDecode(&world, &pdu, nullptr, &decoded), 6);
    EXPECT_EQ(message(), "D0006S: Unexpected NULL pointer as argument to encoder/decoder.\n");
    EXPECT_EQ(vyrDecode(&world, &pdu, &input, nullptr), 6);
    EXPECT_EQ(vyrDecode(&world, nullptr, &input, &decoded), 6);
    EXPECT_EQ(vyrDecode(&world, &pdu, &empty, &decoded), 6);
    EXPECT_EQ(TestCodecs::encoded.calls + TestCodecs::decoded.calls, 0);

    // A null input value is passed on under OER and in a nested decode.
    install_dispatch();
    world.encodingRules = VYR_OER;
    EXPECT_EQ(vyrDecode(&world, &pdu, &empty, &decoded), 0);
    world.encodingRules = VYR_BER;
    world.inner->nestedCall = 1;
    Dispatch::family = -1;
    EXPECT_EQ(vyrDecode(&world, &pdu, &empty, &decoded), 0);
    EXPECT_EQ(Dispatch::family, CODEC_BER);
    world.inner->nestedCall = 0;
}

TEST_F(EntryPoints, AWorldWithoutControlTableReports20) {
    vyrterm(&world);
    VyrBuf output{0, nullptr};
    EXPECT_EQ(vyrEncode(&world, 1, &value, &output), 20);
    EXPECT_EQ(message(), "E0073S: Attempt made to pass a NULL control table pointer.\n");
    EXPECT_EQ(TestCodecs::encoded.calls, 0);
}

TEST_F(EntryPoints, EncoderFlagsArePassedAndRestored) {
    world.encodingFlags = TRAPPING | DEFINITE;
    std::strcpy(world.message, "old text");
    world.inner->decoderState = 0x5A;
    VyrBuf output{0, nullptr};
    EXPECT_EQ(vyrEncode(&world, 1, &value, &output), 0);
    EXPECT_EQ(TestCodecs::encoded.flags, TRAPPING | DEFINITE);
    EXPECT_EQ(TestCodecs::encoded.pdu, 1);
    EXPECT_EQ(TestCodecs::encoded.value, &value);
    EXPECT_EQ(TestCodecs::encoded.message, "");
    EXPECT_EQ(world.currentMessage, world.message);
    EXPECT_EQ(world.inner->decoderState, 0x50u);
    EXPECT_EQ(world.encodingFlags, TRAPPING | DEFINITE);      // the entry's change is undone

    unsigned char buffer[16];
    VyrBuf caller{16, buffer};
    EXPECT_EQ(vyrEncode(&world, 1, &value, &caller), 0);
    EXPECT_EQ(TestCodecs::encoded.flags, TRAPPING | DEFINITE | BUFFER_PROVIDED);

    TestCodecs::result = 17;
    EXPECT_EQ(vyrEncode(&world, 1, &value, &caller), 17);
    EXPECT_EQ(world.encodingFlags, TRAPPING | DEFINITE);
}

TEST_F(EntryPoints, DecoderFlagsArePassedAndRestored) {
    unsigned char octets[2] = {0x02, 0x00};
    VyrBuf input{2, octets};
    int32_t pdu = 1;
    void* decoded = nullptr;
    world.decodingFlags = TRAPPING | VYR_RELAXED | BUFFER_PROVIDED;
    EXPECT_EQ(vyrDecode(&world, &pdu, &input, &decoded), 0);
    EXPECT_EQ(TestCodecs::decoded.flags, TRAPPING | VYR_RELAXED);     // no caller buffer
    EXPECT_EQ(world.decodingFlags, TRAPPING | VYR_RELAXED | BUFFER_PROVIDED);

    // DER decodes lose VYR_RELAXED.
    static const uint16_t ber_der = 0x0009;
    world.inner->ruleMaskPointer = reinterpret_cast<const uint8_t*>(&ber_der);
    world.internalFlags |= IF_DER_LINKED;
    ASSERT_EQ(vyrSetEncodingRules(&world, VYR_DER), 0);
    EXPECT_EQ(vyrDecode(&world, &pdu, &input, &decoded), 0);
    EXPECT_EQ(TestCodecs::decoded.flags, TRAPPING);
    EXPECT_EQ(TestCodecs::decoded.rules, VYR_DER);

    // A nested decode passes the operation's flags.
    world.inner->nestedCall = 1;
    world.operationFlags = 0x1234;
    EXPECT_EQ(vyrDecode(&world, &pdu, &input, &decoded), 0);
    EXPECT_EQ(TestCodecs::decoded.flags, 0x1234u);
    world.inner->nestedCall = 0;
    EXPECT_EQ(world.decodingFlags, TRAPPING | VYR_RELAXED | BUFFER_PROVIDED);
}

TEST_F(EntryPoints, ACallerBufferStartsAtTheNextMultipleOf8) {
    alignas(8) unsigned char buffer[64];
    unsigned char octets[2] = {0x02, 0x00};
    VyrBuf input{2, octets};
    int32_t pdu = 1;

    void* output = buffer + 4;
    world.decodingLength = 40;
    EXPECT_EQ(vyrDecode(&world, &pdu, &input, &output), 0);
    EXPECT_EQ(TestCodecs::decoded.decodingLength, 36);
    EXPECT_EQ(TestCodecs::decoded.value, buffer + 8);
    EXPECT_EQ(output, buffer + 8);
    EXPECT_TRUE(TestCodecs::decoded.flags & BUFFER_PROVIDED);

    output = buffer;
    world.decodingLength = 40;
    EXPECT_EQ(vyrDecode(&world, &pdu, &input, &output), 0);
    EXPECT_EQ(TestCodecs::decoded.decodingLength, 40);
    EXPECT_EQ(output, buffer);

    // Too small for the move: not decoded.
    output = buffer + 4;
    world.decodingLength = 4;
    TestCodecs::decoded.calls = 0;
    EXPECT_EQ(vyrDecode(&world, &pdu, &input, &output), 1);
    EXPECT_EQ(message(), "D0001S: Output buffer too small; total buffer size: 4.\n");
    EXPECT_EQ(TestCodecs::decoded.calls, 0);
    EXPECT_EQ(output, buffer + 4);
}

// The report sections' view of a call.
struct Reports {
    static inline std::vector<std::string> calls;
    static inline const unsigned char* encoding = nullptr;
    static inline int32_t code = -1;
    static void encoder_begin(VyrGlobal*, int32_t pdu, void*, uint32_t* flags, const unsigned char*, int32_t) {
        calls.push_back("encoder begin " + std::to_string(pdu));
        *flags |= DEFINITE;
    }
    static void encoder_end(VyrGlobal*, int32_t c, const unsigned char* e, int32_t) {
        calls.push_back("encoder end");
        code = c;
        encoding = e;
    }
    static void decoder_begin(VyrGlobal*, const unsigned char* e, int32_t length, uint32_t*) {
        calls.push_back("decoder begin " + std::to_string(length));
        encoding = e;
    }
    static void decoder_end(VyrGlobal*, int32_t c, int32_t pdu, void*) {
        calls.push_back("decoder end " + std::to_string(pdu));
        code = c;
    }
};

// A memory manager whose handle 3 is a memory block holding `block`.
struct BlockManager {
    static inline VyrMemoryManager table;
    static inline unsigned char block[4] = {1, 2, 3, 4};
    static inline uint32_t flagsAsked = 0;
    static int32_t kind(VyrGlobal* w, VyrHandle handle) {
        flagsAsked = w->decodingFlags;
        return handle == 3 ? MARK_MEMORY_BLOCK : 0;
    }
    static void* data(VyrGlobal*, VyrHandle handle) { return handle == 3 ? block : nullptr; }
    static const VyrMemoryManager* make() {
        table = vyr_memory_manager;
        table.mm_marked_kind = kind;
        table.mm_marked_data = data;
        return &table;
    }
};

TEST_F(EntryPoints, ReportSectionsRunAroundTheCall) {
    VyrInnerGlobal* in = world.inner;
    in->reportFlags = 1;
    in->reportEncoderBegin = Reports::encoder_begin;
    in->reportEncoderEnd = Reports::encoder_end;
    in->reportDecoderBegin = Reports::decoder_begin;
    in->reportDecoderEnd = Reports::decoder_end;
    Reports::calls.clear();
    const VyrMemoryManager* own = world.memoryManager;
    world.memoryManager = BlockManager::make();

    VyrBuf output{0, reinterpret_cast<unsigned char*>(uintptr_t(3))};
    TestCodecs::result = 5;
    EXPECT_EQ(vyrEncode(&world, 1, &value, &output), 5);
    EXPECT_TRUE(TestCodecs::encoded.flags & DEFINITE);                // the begin section's change
    EXPECT_EQ(Reports::code, 5);
    EXPECT_EQ(Reports::encoding, BlockManager::block);              // the marked block's data
    EXPECT_TRUE(BlockManager::flagsAsked & SMART_POINTER);
    EXPECT_FALSE(world.decodingFlags & SMART_POINTER);

    TestCodecs::result = 0;
    unsigned char octets[2] = {0x02, 0x00};
    VyrBuf input{2, octets};
    int32_t pdu = 1;
    void* decoded = nullptr;
    EXPECT_EQ(vyrDecode(&world, &pdu, &input, &decoded), 0);
    EXPECT_EQ(Reports::encoding, octets);
    in->nestedCall = 1;
    EXPECT_EQ(vyrDecode(&world, &pdu, &input, &decoded), 0);        // no sections when nested
    in->nestedCall = 0;
    const std::vector<std::string> expected = {"encoder begin 1", "encoder end", "decoder begin 2", "decoder end 1"};
    EXPECT_EQ(Reports::calls, expected);

    in->reportFlags = 0;
    EXPECT_EQ(vyrEncode(&world, 1, &value, &output), 0);
    EXPECT_EQ(Reports::calls.size(), expected.size());
    world.memoryManager = own;
}

TEST_F(EntryPoints, EncodingLengthLeavesTheFlagsAsTheyWere) {
    world.encodingFlags = TRAPPING | DEBUGPDU;
    EXPECT_EQ(vyrDetermineEncodingLength(&world, 1, &value), 2);
    EXPECT_EQ(TestCodecs::encoded.flags, TRAPPING | DETERMINE_ENC_LENGTH);
    EXPECT_EQ(world.encodingFlags, TRAPPING | DEBUGPDU);
    TestCodecs::result = 8;
    EXPECT_EQ(vyrDetermineEncodingLength(&world, 1, &value), 0);
    EXPECT_EQ(world.encodingFlags, TRAPPING | DEBUGPDU);
    EXPECT_EQ(vyrDetermineEncodingLength(nullptr, 1, &value), 0);
}

TEST_F(EntryPoints, DecoderFacts) {
    EXPECT_EQ(vyrGetDecoderState(nullptr), -1);
    EXPECT_EQ(vyrGetDecodedByteCount(nullptr), -1);
    world.inner->decoderState = 0x2B7;
    world.decodedByteCount = 12;
    EXPECT_EQ(vyrGetDecoderState(&world), 7);
    EXPECT_EQ(vyrGetDecodedByteCount(&world), 12);
}

// Each case's octets lie in a block of exactly their length, so that a read past them is
// caught by the address sanitizer.
TEST(BerTlvTotalLength, Cases) {
    struct Case {
        const char* what;
        std::vector<unsigned char> octets;
        int32_t expected;
    };
    const Case cases[] = {
        {"long form, one length octet", {0x30, 0x81, 0x05, 1, 2, 3, 4, 5}, 8},
        {"long form, contents beyond the buffer", {0x30, 0x81, 0x05}, 8},
        {"short form", {0x02, 0x01, 0x05}, 3},
        {"empty contents", {0x04, 0x00}, 2},
        {"indefinite length", {0x30, 0x80, 0x02, 0x01, 0x05, 0x00, 0x00}, 0},
        {"high tag number", {0x1F, 0x81, 0x00, 0x01, 0x41}, 5},
        {"high tag number cut", {0x1F, 0x81}, 0},
        {"high tag number, no subsequent octet", {0x1F}, 0},
        {"no length octet", {0x30}, 0},
        {"length octets cut", {0x30, 0x82, 0x01}, 0},
        {"two length octets", {0x30, 0x82, 0x01, 0x00}, 260},
        {"four length octets", {0x30, 0x84, 0x00, 0x00, 0x01, 0x00}, 262},
        {"five length octets", {0x30, 0x85, 0x00, 0x00, 0x00, 0x01, 0x00}, 0},
        {"reserved length octet 0xFF", {0x30, 0xFF}, 0},
        {"total beyond 32 bits signed", {0x30, 0x84, 0x7F, 0xFF, 0xFF, 0xFF}, 0},
        {"largest total", {0x30, 0x84, 0x7F, 0xFF, 0xFF, 0xF9}, INT32_MAX},
    };
    for (const Case& c : cases) {
        auto* octets = new unsigned char[c.octets.size()];
        std::copy(c.octets.begin(), c.octets.end(), octets);
        VyrBuf buffer{int32_t(c.octets.size()), octets};
        EXPECT_EQ(ber_tlv_total_length(0, &buffer), c.expected) << c.what;
        delete[] octets;
    }
    unsigned char one[1] = {0x02};
    VyrBuf none{0, one};
    VyrBuf negative{-3, one};
    VyrBuf no_value{3, nullptr};
    EXPECT_EQ(ber_tlv_total_length(0, nullptr), 0);
    EXPECT_EQ(ber_tlv_total_length(0, &none), 0);
    EXPECT_EQ(ber_tlv_total_length(0, &negative), 0);
    EXPECT_EQ(ber_tlv_total_length(0, &no_value), 0);
}

} // namespace
