// The per-value queues between an encode with positions and the decode that builds its tree:
// the BER encoder queues, for every open type, the PDU number it encoded the value from (0 for
// stored octets) and, for every contents-constrained value, whether it encoded the contained
// value; the BER decoder that builds a tree takes them in order and follows them instead of
// the component relation and the world's contained-value setting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "integration/ber/ber_structures_fixture.h"
#include "runtime/core/positions.h"

namespace {

const char* const QUEUES = R"(Queues DEFINITIONS AUTOMATIC TAGS ::= BEGIN
OP ::= CLASS { &id INTEGER UNIQUE, &Arg }
Ops OP ::= { { &id 1, &Arg INTEGER } | { &id 2, &Arg IA5String } }
Invoke ::= SEQUENCE { id OP.&id ({Ops}), argument OP.&Arg ({Ops}{@id}) }
Pair ::= SEQUENCE {
    first SEQUENCE { id OP.&id ({Ops}), argument OP.&Arg ({Ops}{@.id}) },
    second SEQUENCE { id OP.&id ({Ops}), argument OP.&Arg ({Ops}{@.id}) } }
Inner ::= INTEGER
Wrapped ::= SEQUENCE { inner OCTET STRING (CONTAINING Inner) }
END)";

// Invoke { id 1, argument INTEGER : 7 }: id [0] 01, argument [1] (explicit) 02 01 07.
const char* const INVOKE_ONE = "30 08 80 01 01 A1 03 02 01 07";
// Pair { first { id 2, argument IA5String "abc" }, second { id 1, argument INTEGER 7 } }.
const char* const PAIR = "30 16 A0 0A 80 01 02 A1 05 16 03 61 62 63 A1 08 80 01 01 A1 03 02 01 07";
// Wrapped { inner CONTAINING Inner 5 }: inner [0] 03 02 01 05.
const char* const WRAPPED = "30 05 80 03 02 01 05";

// The world's extended option bit that keeps contained values undecoded.
constexpr uint32_t KEEP_CONTAINED = 0x20;

std::string& printed() {
    static std::string text;
    return text;
}
int collect(VyrGlobal*, const char* text) {
    printed() += text;
    return int(std::string(text).size());
}

// The value as VyrPrintPDU prints it, blanks folded.
std::string print_folded(VyrGlobal* world, int32_t pdu, void* value) {
    printed().clear();
    VyrPrintPDU(world, pdu, value);
    std::string out;
    bool blank = false;
    for (char ch : printed()) {
        bool space = ch == ' ' || ch == '\n' || ch == '\t';
        if (space && !blank && !out.empty()) out += ' ';
        if (!space) out += ch;
        blank = space;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

class BerPositionQueues : public ::testing::Test {
protected:
    void SetUp() override {
        module = std::make_unique<ber_structures>(QUEUES);
        ASSERT_TRUE(module->ready()) << module->messages();
        world = module->world();
        world->printHook = collect;
    }
    void TearDown() override { clear_context(); }

    // Frees the marks of every queue and empties the test's context.
    void clear_context() {
        world->inner->positionContext = nullptr;
        for (auto& list : context.segments)
            for (auto* mark = static_cast<VyrSegmentMark*>(list.head); mark;) {
                auto* next = mark->next;
                vyrFreeMemory(world, mark);
                mark = next;
            }
        context = VyrPositionContext{};
    }

    // Queues `words` (alone) on list `list` of an emptied context, as an encode would have
    // left them.
    void queue(int list, const std::vector<uintptr_t>& words) {
        clear_context();
        VyrPositionContext::SegmentList& l = context.segments[list];
        VyrSegmentMark** tail = reinterpret_cast<VyrSegmentMark**>(&l.head);
        for (uintptr_t w : words) {
            auto* mark = static_cast<VyrSegmentMark*>(world_alloc_zeroed(world, sizeof(VyrSegmentMark)));
            mark->word = w;
            *tail = mark;
            tail = &mark->next;
        }
        l.cursor = l.head;
    }

    // Decodes `hex` as `type` with positions inside the test's context; the value printed.
    std::string decode(const char* type, const char* hex, uint32_t flags) {
        std::vector<unsigned char> octets = hex_octets(hex);
        VyrBuf input{int32_t(octets.size()), octets.data()};
        int32_t pdu = module->pdu(type);
        void* value = nullptr;
        VyrPositionRecord* tree = nullptr;
        vyrSetDecodingFlags(world, flags);
        world->inner->positionContext = &context;
        int32_t code = vyrDecodeWithPositions(world, &pdu, &input, &value, &tree);
        world->inner->positionContext = nullptr;
        std::string out = code == 0 ? print_folded(world, pdu, value) : std::string("code ") + std::to_string(code) +
                                                                             ": " + vyrGetErrorMsg(world);
        if (value) VyrFreePDU(world, pdu, value);
        vyrFreePositionTree(world, tree);
        return out;
    }

    // Decodes `hex` as `type` (no positions, the decoding and extended flags given), encodes
    // the value again inside the test's context with the recording callback under the encoding
    // flags given, and gives back the words queued on `list`. Written backward, the encoding
    // must be the input again.
    std::vector<uintptr_t> encoded_marks(const char* type, const char* hex, uint32_t decoding, uint32_t encoding,
                                         int list, uint32_t extended = 0) {
        std::vector<unsigned char> octets = hex_octets(hex);
        VyrBuf input{int32_t(octets.size()), octets.data()};
        int32_t pdu = module->pdu(type);
        EXPECT_NE(pdu, 0) << type;
        void* value = nullptr;
        vyrSetDecodingFlags(world, decoding);
        uint32_t saved = world->extendedFlags;
        world->extendedFlags |= extended;
        EXPECT_EQ(vyrDecode(world, &pdu, &input, &value), 0) << vyrGetErrorMsg(world);
        world->extendedFlags = saved;
        vyrSetEncodingFlags(world, encoding & INDEFINITE ? encoding : encoding | DEFINITE);
        VyrBuf output{0, nullptr};
        clear_context();
        context.recordCallback = position_record_segment;
        world->inner->positionContext = &context;
        EXPECT_EQ(vyrEncode(world, pdu, value, &output), 0) << vyrGetErrorMsg(world);
        world->inner->positionContext = nullptr;
        if (!(encoding & INDEFINITE)) {
            EXPECT_EQ(std::vector<unsigned char>(output.value, output.value + output.length), octets);
        }
        vyrFreeBuf(world, output.value);
        VyrFreePDU(world, pdu, value);
        std::vector<uintptr_t> words;
        for (auto* mark = static_cast<VyrSegmentMark*>(context.segments[list].head); mark; mark = mark->next)
            words.push_back(mark->word);
        return words;
    }

    std::unique_ptr<ber_structures> module;
    VyrGlobal* world = nullptr;
    VyrPositionContext context{};
};

// The encoder queues one word per open type in encoding order, whichever way it writes: the
// PDU number of a value encoded from its decoded form, 0 for stored octets.
TEST_F(BerPositionQueues, TheEncoderQueuesWhatEachOpenTypeWasWrittenFrom) {
    for (uint32_t direction : {0u, uint32_t(INDEFINITE)}) {
        std::vector<uintptr_t> decoded = encoded_marks("Pair", PAIR, AUTOMATIC_ENCDEC, AUTOMATIC_ENCDEC | direction,
                                                       POS_MARKS_OPEN_TYPES);
        ASSERT_EQ(decoded.size(), 2u) << direction;
        EXPECT_NE(decoded[0], 0u);
        EXPECT_NE(decoded[1], 0u);
        EXPECT_NE(decoded[0], decoded[1]) << "IA5String first, INTEGER second";
        EXPECT_EQ(encoded_marks("Invoke", INVOKE_ONE, AUTOMATIC_ENCDEC, AUTOMATIC_ENCDEC | direction,
                                POS_MARKS_OPEN_TYPES),
                  std::vector<uintptr_t>{decoded[1]})
            << direction;
        EXPECT_EQ(encoded_marks("Pair", PAIR, 0, direction, POS_MARKS_OPEN_TYPES), (std::vector<uintptr_t>{0, 0}))
            << direction;
        EXPECT_TRUE(encoded_marks("Pair", PAIR, 0, direction, POS_MARKS_CONTAINED).empty()) << direction;
    }
}

// The decoder that builds a tree takes one word per open type: a PDU number decodes the open
// type as that PDU, 0 keeps the octets, whatever the component relation says; without a queue
// the relation decides.
TEST_F(BerPositionQueues, TheQueuedPduNumberDecidesOverTheRelation) {
    std::vector<uintptr_t> numbers =
        encoded_marks("Pair", PAIR, AUTOMATIC_ENCDEC, AUTOMATIC_ENCDEC, POS_MARKS_OPEN_TYPES);
    ASSERT_EQ(numbers.size(), 2u);
    uintptr_t ia5 = numbers[0], integer = numbers[1];
    struct row {
        const char* type;
        const char* hex;
        std::vector<uintptr_t> queued;
        const char* printed;
    } rows[] = {
        {"Invoke", INVOKE_ONE, {}, "value Invoke ::= { id 1, argument INTEGER : 7 }"},
        {"Invoke", INVOKE_ONE, {0}, "value Invoke ::= { id 1, argument '020107'H }"},
        {"Invoke", INVOKE_ONE, {integer}, "value Invoke ::= { id 1, argument INTEGER : 7 }"},
        {"Pair", PAIR, {0, integer},
         "value Pair ::= { first { id 2, argument '1603616263'H }, second { id 1, argument INTEGER : 7 } }"},
        {"Pair", PAIR, {ia5, 0},
         "value Pair ::= { first { id 2, argument IA5String : \"abc\" }, second { id 1, argument '020107'H } }"},
    };
    clear_context();
    for (const row& r : rows) {
        queue(POS_MARKS_OPEN_TYPES, r.queued);
        EXPECT_EQ(decode(r.type, r.hex, AUTOMATIC_ENCDEC), r.printed) << r.type << " " << r.queued.size();
    }
}

// A contents-constrained value: the encoder queues 1 when it encoded the contained value, 0
// when it wrote the stored string; the decoder follows the queued word over the world's
// setting that keeps contained values undecoded.
TEST_F(BerPositionQueues, TheQueuedChoiceDecidesWhetherAContainedValueIsDecoded) {
    EXPECT_EQ(encoded_marks("Wrapped", WRAPPED, 0, 0, POS_MARKS_CONTAINED), std::vector<uintptr_t>{1});
    EXPECT_EQ(encoded_marks("Wrapped", WRAPPED, 0, 0, POS_MARKS_CONTAINED, KEEP_CONTAINED),
              std::vector<uintptr_t>{0});
    clear_context();
    std::string decoded = decode("Wrapped", WRAPPED, 0);
    world->extendedFlags |= KEEP_CONTAINED;
    std::string kept = decode("Wrapped", WRAPPED, 0);
    world->extendedFlags &= ~KEEP_CONTAINED;
    ASSERT_NE(decoded, kept);
    queue(POS_MARKS_CONTAINED, {0});
    EXPECT_EQ(decode("Wrapped", WRAPPED, 0), kept);
    world->extendedFlags |= KEEP_CONTAINED;
    queue(POS_MARKS_CONTAINED, {1});
    EXPECT_EQ(decode("Wrapped", WRAPPED, 0), decoded);
    world->extendedFlags &= ~KEEP_CONTAINED;
}

} // namespace
