// Tests of contained values: the nested decode of a contained encoding into the field after
// its string (other rules than the outer call, the outer input handed back, the string cleared
// or left to the end of the decode), row 257 for an empty encoding and its exceptions, row 307
// for trailing octets under strict rules, the nesting limit across the outer and the contained
// value, how a nested failure ends the outer call; and the nested encode with a second world:
// the encoding placed in the string, an empty encoding made one zero octet, BIT STRING lengths
// (whole octets), a contained type that is no PDU encoded by its type index,
// a failure that ends the outer call, and nothing left behind by the second world.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/contained_values.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/nesting.h"
#include "runtime/core/relations.h"
#include "runtime/core/tests/counting_allocator.h"
#include "runtime/core/tests/stub_codec.h"
#include "runtime/core/tests/table_builder.h"
#include "runtime/core/value_layout.h"
#include "runtime/core/world_lifecycle.h"

namespace {

// A contents-constrained value: the containing string, then the contained value's pointer.
struct Contained {
    VyrLengthPointer string;
    void* decoded;
};

enum : int32_t { P_ALPHA = 1, P_DEEP = 2 };
constexpr int32_t OUTER_RULES = -1;

struct Fixture {
    TableBuilder tb;
    const control_table* table = nullptr;
    uint16_t t_octets, t_bits, t_int, t_deep;

    Fixture() {
        ct_type_entry octets = TableBuilder::entry(K_OCTET_STRING_POINTER, sizeof(VyrLengthPointer));
        octets.aux_word = 4;
        octets.optional_count = offsetof(VyrLengthPointer, value);
        t_octets = tb.add_type(octets);
        octets.kind = K_BIT_STRING_POINTER;
        t_bits = tb.add_type(octets);
        ct_type_entry integer = TableBuilder::entry(K_INTEGER, 4, "Alpha");
        integer.aux_word = 4;
        t_int = tb.add_type(integer);
        t_deep = tb.add_type(TableBuilder::entry(K_SEQUENCE, 8, "Deep"));
        EXPECT_EQ(tb.add_pdu(t_int), P_ALPHA);
        EXPECT_EQ(tb.add_pdu(t_deep), P_DEEP);
    }
    // A descriptor (kind 75) for a string type, the contained PDU and the rules (-1: outer);
    // with `name` the value field carries its name in its first aux word.
    uint16_t descriptor(uint16_t string_type, int32_t pdu, int32_t rules, const char* name = nullptr) {
        uint16_t aux = name ? tb.add_aux({reinterpret_cast<ct_aux_word>(name)}) : 0;
        uint16_t first = tb.add_fields({TableBuilder::field(offsetof(Contained, string), string_type),
                                        TableBuilder::field(offsetof(Contained, decoded), t_int, -1,
                                                            name ? FF_NAME_FIRST : 0, aux)});
        ct_type_entry e = TableBuilder::entry(K_CONTENTS_CONSTRAINED, sizeof(Contained));
        e.upper_bound = uint32_t(rules);
        e.aux_word = uint16_t(pdu);
        e.first_index = first;
        e.count = 2;
        return tb.add_type(e);
    }
};

class ContainedValues : public ::testing::Test {
public:
    CountingAllocator counting;
    Fixture fx;
    VyrGlobal world{};
    uint16_t octetsBer, octetsOuter, octetsOer, octetsPer, octetsDeep, bitsOuter, bitsPer, namedBer, namedXer,
        octetsNoPdu;
    unsigned char outerInput[5] = {9, 9, 9, 9, 9};
    unsigned char* inputData = outerInput;
    uint32_t inputPosition = 3;
    int32_t inputRemaining = 5;
    VyrDecoderInput input{&inputData, &inputPosition, &inputRemaining};

    void SetUp() override {
        StubCodec::reset();
        StubCodec::register_families(false);
        octetsBer = fx.descriptor(fx.t_octets, P_ALPHA, VYR_BER);
        octetsOuter = fx.descriptor(fx.t_octets, P_ALPHA, OUTER_RULES);
        octetsOer = fx.descriptor(fx.t_octets, P_ALPHA, VYR_OER);
        octetsPer = fx.descriptor(fx.t_octets, P_ALPHA, VYR_PER_ALIGNED);
        octetsDeep = fx.descriptor(fx.t_octets, P_DEEP, OUTER_RULES);
        bitsOuter = fx.descriptor(fx.t_bits, P_ALPHA, OUTER_RULES);
        bitsPer = fx.descriptor(fx.t_bits, P_ALPHA, VYR_PER_UNALIGNED);
        namedBer = fx.descriptor(fx.t_octets, P_ALPHA, VYR_BER, "payload");
        namedXer = fx.descriptor(fx.t_octets, P_ALPHA, VYR_XER, "payload");
        octetsNoPdu = fx.descriptor(fx.t_octets, 0, OUTER_RULES);
        fx.table = fx.tb.build(CT_NAMES_PRESENT | CT_ALWAYS_SET | CT_CONSTRAINTS, StubCodec::init);
        ASSERT_EQ(vyrinit(&world, fx.table), 0);
        ASSERT_EQ(world.encodingRules, VYR_BER);
        // The outer decode has its input open, as a codec entry leaves it.
        decoder_input_begin(&world, &inputData, &inputRemaining);
    }
    void TearDown() override {
        free_deferred_values(&world);
        world.memoryManager->mm_free_all_blocks(&world);
        vyrterm(&world);
        EXPECT_EQ(live_blocks, 0);
        StubCodec::unregister_families();
    }
    const ct_type_entry* type(uint16_t index) { return &fx.table->type_table[index]; }

    // A contained value whose string holds `octets` (a block of the world) of `length` units.
    Contained holding(const std::vector<unsigned char>& octets, uint32_t length) {
        auto* data = static_cast<unsigned char*>(world_alloc(&world, octets.empty() ? 1 : octets.size()));
        if (!octets.empty())
            std::memcpy(data, octets.data(), octets.size());
        return Contained{{length, data}, nullptr};
    }
    // Decodes the contained value; the code a raise gives, or the returned code.
    int32_t decode(uint16_t descriptor, Contained& value) {
        try {
            return decode_contained_value(&world, type(descriptor), input, &value, 0, 0, 0);
        } catch (const VyrError& error) {
            return error.code;
        }
    }
    void release(Contained& value) {
        world_free(&world, value.string.value);
        world_free(&world, value.decoded);
        value = Contained{};
    }
};

TEST_F(ContainedValues, TheDecodedValueGoesIntoTheNextField) {
    world.decodingFlags |= CONSTRAIN;
    Contained value = holding({2, 0x01, 0x2C}, 3);
    unsigned char* octets = value.string.value;
    EXPECT_EQ(decode(octetsOer, value), 0);
    ASSERT_NE(value.decoded, nullptr);
    EXPECT_EQ(*static_cast<int32_t*>(value.decoded), 300);
    EXPECT_EQ(StubCodec::lastPdu, P_ALPHA);
    EXPECT_EQ(StubCodec::lastRules, VYR_OER);
    EXPECT_EQ(StubCodec::lastInput, (std::vector<unsigned char>{2, 0x01, 0x2C}));
    EXPECT_NE(StubCodec::lastInput.data(), octets);
    // The outer call's rules are back; with CONSTRAIN the string was cleared at once.
    EXPECT_EQ(world.encodingRules, VYR_BER);
    EXPECT_EQ(world.inner->nestedCall, 0);
    EXPECT_EQ(value.string.length, 0u);
    EXPECT_EQ(value.string.value, nullptr);
    EXPECT_EQ(world.inner->call.deferredRegions, nullptr);
    EXPECT_EQ(world.lastReturnCode, 0);
    release(value);
}

// The region clears the string and frees the octets it pointed at: once the string is cleared
// nothing else holds them.
TEST_F(ContainedValues, WithoutConstrainTheStringIsClearedWhenTheDecodeEnds) {
    Contained value = holding({1, 0x2A}, 2);
    EXPECT_EQ(decode(octetsOuter, value), 0);
    EXPECT_EQ(StubCodec::lastRules, VYR_BER);
    ASSERT_NE(world.inner->call.deferredRegions, nullptr);
    EXPECT_NE(world.inner->containedValueBits & CV_REGION_RECORDED, 0u);
    EXPECT_EQ(value.string.length, 2u);
    world_free(&world, value.decoded);
    int before = live_blocks;
    free_deferred_values(&world);
    EXPECT_EQ(value.string.length, 0u);
    EXPECT_EQ(value.string.value, nullptr);
    // The octets' block is gone (the region's node stays with the memory manager, which frees
    // its tracked blocks at the end of the call).
    EXPECT_EQ(live_blocks, before - 1);
}

TEST_F(ContainedValues, TheOuterInputIsHandedBack) {
    world.decodingFlags |= CONSTRAIN;
    Contained value = holding({1, 7}, 2);
    EXPECT_EQ(decode(octetsBer, value), 0);
    EXPECT_EQ(inputData, outerInput);
    EXPECT_EQ(inputRemaining, 5);
    EXPECT_EQ(inputPosition, 3u);
    EXPECT_NE(world.inner->containedValueBits & CV_INPUT_OPEN, 0u);
    EXPECT_EQ(world.inner->call.pendingInput, nullptr);
    release(value);
}

// An empty BIT STRING under PER is taken, outside strict decoding, as a peer's exact bits of an
// empty encoding.
TEST_F(ContainedValues, AnEmptyEncodingIsRow257ExceptUnderOerAndForBitsUnderPer) {
    const struct {
        const char* what;
        uint16_t ContainedValues::*descriptor;
        int32_t outer;
        int32_t code;
        bool strict = false;
    } cases[] = {
        {"BER named", &ContainedValues::octetsBer, VYR_BER, 5},
        {"outer BER", &ContainedValues::octetsOuter, VYR_BER, 5},
        {"OER named", &ContainedValues::octetsOer, VYR_BER, 0},
        {"outer OER", &ContainedValues::octetsOuter, VYR_OER, 0},
        {"outer canonical OER", &ContainedValues::octetsOuter, VYR_COER, 0},
        {"OCTET STRING under PER", &ContainedValues::octetsPer, VYR_BER, 5},
        {"BIT STRING under PER", &ContainedValues::bitsPer, VYR_BER, 0},
        {"BIT STRING under BER", &ContainedValues::bitsOuter, VYR_BER, 5},
        // A complete PER encoding is never empty: strict decoding refuses the empty string.
        {"BIT STRING under PER, strict", &ContainedValues::bitsPer, VYR_BER, 5, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        world.decodingFlags = CONSTRAIN | (c.strict ? STRICT_ENCODING_DECODING_RULES : 0u);
        world.encodingRules = c.outer;
        world.message[0] = '\0';
        Contained value = holding({}, 0);
        EXPECT_EQ(decode(this->*c.descriptor, value), c.code);
        if (c.code) {
            EXPECT_NE(std::string(world.message).find("0260E: Length of encoded data of ContentsConstraint is 0"),
                      std::string::npos)
                << world.message;
            EXPECT_EQ(value.decoded, nullptr);
        } else {
            ASSERT_NE(value.decoded, nullptr);
            EXPECT_EQ(*static_cast<int32_t*>(value.decoded), 0);
        }
        world_free(&world, value.string.value);
        world_free(&world, value.decoded);
    }
}

TEST_F(ContainedValues, TrailingOctetsAreRow307UnderStrictRules) {
    world.decodingFlags |= CONSTRAIN;
    struct Case {
        const char* what;
        uint16_t ContainedValues::*descriptor;
        std::vector<unsigned char> octets;
        uint32_t length;
        bool strict;
        int32_t code;
    };
    const Case cases[] = {
        {"trailing octet, strict", &ContainedValues::octetsOuter, {1, 5, 0xFF}, 3, true, 5},
        {"trailing octet, not strict", &ContainedValues::octetsOuter, {1, 5, 0xFF}, 3, false, 0},
        {"exact, strict", &ContainedValues::octetsOuter, {1, 5}, 2, true, 0},
        {"bits filling the octets, strict", &ContainedValues::bitsOuter, {1, 5}, 16, true, 0},
        {"bits beyond the encoding, strict", &ContainedValues::bitsOuter, {1, 5, 0}, 24, true, 5},
        {"bits not a multiple of 8 outside PER", &ContainedValues::bitsOuter, {1, 5}, 12, true, 5},
        // Under PER too the string holds whole octets (X.691 11.1): exact bits are read when
        // not strict, and refused when strict.
        {"bits not a multiple of 8 under PER, strict", &ContainedValues::bitsPer, {1, 5}, 13, true, 5},
        {"bits not a multiple of 8 under PER, not strict", &ContainedValues::bitsPer, {1, 5}, 13, false, 0},
        {"bits filling the octets under PER, strict", &ContainedValues::bitsPer, {1, 5}, 16, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world.decodingFlags = c.strict ? (world.decodingFlags | STRICT_ENCODING_DECODING_RULES)
                                       : (world.decodingFlags & ~STRICT_ENCODING_DECODING_RULES);
        world.message[0] = '\0';
        Contained value = holding(c.octets, c.length);
        EXPECT_EQ(decode(this->*c.descriptor, value), c.code);
        if (c.code)
            EXPECT_NE(std::string(world.message).find("0355S: The length of the containing BIT/OCTET STRING"),
                      std::string::npos)
                << world.message;
        else
            EXPECT_EQ(*static_cast<int32_t*>(value.decoded), 5);
        world_free(&world, c.code ? value.string.value : nullptr);
        world_free(&world, value.decoded);
    }
}

TEST_F(ContainedValues, TheNestingLimitSpansTheOuterAndTheContainedValue) {
    world.decodingFlags |= CONSTRAIN;
    // 60 levels outside: 4 more inside fit the limit of 64, 5 do not.
    world.inner->call.valueNestingDepth = 60;
    Contained fits = holding({4, 0, 0, 0, 0}, 5);
    EXPECT_EQ(decode(octetsDeep, fits), 0);
    EXPECT_EQ(world.inner->call.valueNestingDepth, 60);
    release(fits);
    Contained deep = holding({5, 0, 0, 0, 0, 0}, 6);
    EXPECT_EQ(decode(octetsDeep, deep), 109);
    EXPECT_NE(std::string(world.message).find("0185E"), std::string::npos) << world.message;
    EXPECT_EQ(world.inner->call.valueNestingDepth, 60);
    EXPECT_EQ(world.lastReturnCode, 109);
    release(deep);
}

TEST_F(ContainedValues, TheNestedDecodeSeesTheOuterPath) {
    world.decodingFlags |= CONSTRAIN;
    error_context_node bottom{};
    bottom.kind = CTX_BOTTOM;
    bottom.name = "outer";
    error_context_node innermost{};
    innermost.outer = &bottom;
    innermost.name = "contents";
    innermost.number = 4;
    world.contextChain = &innermost;
    // The outer call is itself nested: its bottom node leads on to the enclosing call's path.
    error_context_node enclosing{};
    world.inner->outerContextChain = &enclosing;
    Contained value = holding({1, 1}, 2);
    EXPECT_EQ(decode(octetsOuter, value), 0);
    EXPECT_EQ(StubCodec::lastNodeKind, CTX_NESTED_PDU);
    EXPECT_EQ(StubCodec::lastNodeNumber, P_ALPHA);
    EXPECT_EQ(StubCodec::lastOuterChain, &innermost);
    // Everything is put back.
    EXPECT_EQ(innermost.kind, CTX_FIELDS);
    EXPECT_EQ(innermost.number, 4);
    EXPECT_EQ(bottom.outer, nullptr);
    EXPECT_EQ(world.inner->outerContextChain, &enclosing);
    EXPECT_EQ(world.contextChain, &innermost);
    world.contextChain = nullptr;
    world.inner->outerContextChain = nullptr;
    release(value);
}

// An error inside the contained value names the inner path, then the outer one.
TEST_F(ContainedValues, AnErrorInsideShowsTheInnerPathThenTheOuterOne) {
    world.decodingFlags |= CONSTRAIN;
    world.direction = 1;
    error_context_node bottom{};
    bottom.kind = CTX_BOTTOM;
    error_context_node outer{};
    outer.outer = &bottom;
    outer.name = "contents";
    error_context_node innermost{};
    innermost.outer = &outer;
    world.contextChain = &innermost;
    StubCodec::ownPath = true;
    Contained value = holding({3, 1}, 2);          // the count runs past the encoding
    EXPECT_EQ(decode(octetsOuter, value), 4);
    std::string message = world.message;
    EXPECT_EQ(message, "D0081S: End of input reached before message was fully decoded; check field 'inner' of "
                       "PDU #1 of field 'contents' of PDU #1.\n");
    EXPECT_EQ(world.contextChain, &innermost);
    world.contextChain = nullptr;
    release(value);
}

TEST_F(ContainedValues, XmlPositionsReachTheNestedDecodeOnly) {
    world.decodingFlags |= CONSTRAIN;
    world.inner->errorLine = 7;
    world.inner->errorPosition = 8;
    struct Case {
        const char* what;
        uint16_t ContainedValues::*descriptor;
        int32_t line;
        int32_t position;
    };
    const Case cases[] = {
        {"outer rules", &ContainedValues::octetsOuter, 12, 34},
        {"BER named", &ContainedValues::octetsBer, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Contained value = holding({1, 1}, 2);
        EXPECT_EQ(decode_contained_value(&world, type(this->*c.descriptor), input, &value, 0, 12, 34), 0);
        EXPECT_EQ(StubCodec::lastErrorLine, c.line);
        EXPECT_EQ(StubCodec::lastErrorPosition, c.position);
        EXPECT_EQ(world.inner->errorLine, 7);
        EXPECT_EQ(world.inner->errorPosition, 8);
        release(value);
    }
}

TEST_F(ContainedValues, ANestedFailureEndsTheOuterCallUnlessABerDecodeGoesOn) {
    world.decodingFlags |= CONSTRAIN;
    world.internalFlags |= IF_PRINT_DIAGNOSTICS;
    struct Case {
        const char* what;
        uint16_t ContainedValues::*descriptor;
        int32_t code;
        int32_t row;
        bool returns;
    };
    const Case cases[] = {
        {"BER named, row not fatal", &ContainedValues::octetsBer, 5, 12, true},
        {"outer rules, row not fatal", &ContainedValues::octetsOuter, 5, 12, false},
        {"BER named, fatal row", &ContainedValues::octetsBer, 4, 45, false},
        {"BER named, code 18", &ContainedValues::octetsBer, 18, 12, false},
        {"OER named", &ContainedValues::octetsOer, 5, 12, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StubCodec::failWith = c.code;
        StubCodec::failRow = c.row;
        Contained value = holding({1, 1}, 2);
        int32_t code = -1;
        bool thrown = false;
        try {
            code = decode_contained_value(&world, type(this->*c.descriptor), input, &value, 0, 0, 0);
        } catch (const VyrError& error) {
            thrown = true;
            code = error.code;
        }
        EXPECT_EQ(thrown, !c.returns);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(world.lastReturnCode, c.code);
        EXPECT_EQ(value.decoded, nullptr);
        world_free(&world, value.string.value);
    }
}

class ContainedEncode : public ContainedValues {
protected:
    VyrGlobal second{};
    // Encodes `number` as the contained value; the code of a failure, or 0.
    int32_t encode(uint16_t descriptor, Contained& value, int32_t* number) {
        value.decoded = number;
        try {
            encode_contained_value(&world, &second, type(descriptor), reinterpret_cast<unsigned char*>(&value));
            return 0;
        } catch (const VyrError& error) {
            return error.code;
        }
    }
};

TEST_F(ContainedEncode, TheEncodingIsPlacedInTheString) {
    int before = live_blocks;
    Contained value{};
    int32_t number = 42;
    EXPECT_EQ(encode(octetsOuter, value, &number), 0);
    EXPECT_EQ(value.string.length, 2u);
    ASSERT_NE(value.string.value, nullptr);
    EXPECT_EQ(value.string.value[0], 1);
    EXPECT_EQ(value.string.value[1], 42);
    const VyrContainedEncoding& last = world.inner->relations.lastContainedEncoding;
    EXPECT_EQ(last.place, value.string.value);
    EXPECT_EQ(last.length, 2u);
    world_free(&world, value.string.value);
    // The second world is gone with everything it allocated.
    EXPECT_EQ(live_blocks, before);
}

TEST_F(ContainedEncode, AnEmptyEncodingBecomesOneZeroOctetExceptUnderOer) {
    struct Case {
        const char* what;
        uint16_t ContainedValues::*descriptor;
        int32_t outer;
        uint32_t length;
    };
    const Case cases[] = {
        {"BER", &ContainedValues::octetsBer, VYR_BER, 1},
        {"outer rules BER", &ContainedValues::octetsOuter, VYR_BER, 1},
        {"OER named", &ContainedValues::octetsOer, VYR_BER, 0},
        {"outer rules OER", &ContainedValues::octetsOuter, VYR_OER, 0},
        // A BIT STRING holds the complete encoding too: one zero octet, 8 bits.
        {"BIT STRING", &ContainedValues::bitsOuter, VYR_BER, 8},
        {"BIT STRING under PER", &ContainedValues::bitsPer, VYR_BER, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world.encodingRules = c.outer;
        Contained value{};
        int32_t zero = 0;
        EXPECT_EQ(encode(this->*c.descriptor, value, &zero), 0);
        EXPECT_EQ(value.string.length, c.length);
        ASSERT_NE(value.string.value, nullptr);
        if (c.length) {
            EXPECT_EQ(value.string.value[0], 0);
        }
        world_free(&world, value.string.value);
    }
}

// The string holds the complete encoding (X.691 11.1): the padding of the last octet counts, so
// the length is 8 bits per octet whatever bits the nested encoder left unused.
TEST_F(ContainedEncode, ABitStringLengthCountsWholeOctets) {
    const uint16_t ContainedValues::*descriptors[] = {&ContainedValues::bitsOuter, &ContainedValues::bitsPer};
    for (const uint16_t ContainedValues::*descriptor : descriptors) {
        StubCodec::unusedBits = 3;
        Contained value{};
        int32_t number = 42;
        EXPECT_EQ(encode(this->*descriptor, value, &number), 0);
        EXPECT_EQ(value.string.length, 16u);
        world_free(&world, value.string.value);
    }
}

// A descriptor that names PDU 0 (the contained type is no PDU of the table) has the contained
// value encoded by its type index; a PDU number stays one even when the outer world takes type
// indexes.
TEST_F(ContainedEncode, AContainedTypeThatIsNoPduIsNamedByItsTypeIndex) {
    struct Case {
        const char* what;
        uint16_t descriptor;
        bool outer_by_index;
        int32_t pdu;
        bool by_index;
    };
    const Case cases[] = {
        {"no PDU", octetsNoPdu, false, fx.t_int, true},
        {"a PDU", octetsOuter, false, P_ALPHA, false},
        {"a PDU, outer by index", octetsOuter, true, P_ALPHA, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world.extendedFlags = c.outer_by_index ? (world.extendedFlags | XF_TYPE_INDEX)
                                               : (world.extendedFlags & ~XF_TYPE_INDEX);
        Contained value{};
        int32_t number = 42;
        EXPECT_EQ(encode(c.descriptor, value, &number), 0);
        EXPECT_EQ(StubCodec::lastEncodePdu, c.pdu);
        EXPECT_EQ(StubCodec::lastEncodeByIndex, c.by_index);
        ASSERT_EQ(value.string.length, 2u);
        EXPECT_EQ(value.string.value[1], 42);
        world_free(&world, value.string.value);
    }
    world.extendedFlags &= ~XF_TYPE_INDEX;
}

TEST_F(ContainedEncode, ANestedFailureEndsTheOuterCallWithItsMessage) {
    int before = live_blocks;
    Contained value{};
    int32_t negative = -1;
    EXPECT_EQ(encode(octetsOuter, value, &negative), 17);
    EXPECT_STREQ(world.message, "stub: negative values are not encoded");
    EXPECT_EQ(world.lastReturnCode, 17);
    EXPECT_EQ(value.string.value, nullptr);
    EXPECT_EQ(live_blocks, before);
}

TEST_F(ContainedEncode, TheNestedEncodeSeesTheOuterPath) {
    // Under BER the innermost node of the outer path carries the value field's name.
    error_context_node innermost{};
    innermost.name = "outer";
    innermost.number = 2;
    world.contextChain = &innermost;
    struct Case {
        const char* what;
        uint16_t ContainedValues::*descriptor;
        int32_t code;
        const char* name;
        intptr_t kind;
    };
    const Case cases[] = {
        {"BER: the value field's name", &ContainedValues::namedBer, 0, "payload", CTX_FIELDS},
        {"BER without a name", &ContainedValues::octetsBer, 0, nullptr, CTX_FIELDS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StubCodec::reset();
        Contained value{};
        int32_t number = 1;
        EXPECT_EQ(encode(this->*c.descriptor, value, &number), c.code);
        EXPECT_STREQ(StubCodec::lastOuterName, c.name);
        EXPECT_EQ(StubCodec::lastOuterKind, c.kind);
        EXPECT_EQ(StubCodec::lastOuterPdu, &world.pduNumber);
        EXPECT_STREQ(innermost.name, "outer");
        EXPECT_EQ(innermost.kind, CTX_FIELDS);
        world_free(&world, value.string.value);
    }
    // Under XER the innermost node stands for the nested PDU while the encode runs.
    register_codec_module(CODEC_XER, &StubCodec::other);
    link_xer_encoder(&world, 0, nullptr, nullptr);
    StubCodec::reset();
    Contained value{};
    int32_t number = 1;
    EXPECT_EQ(encode(namedXer, value, &number), 0);
    EXPECT_STREQ(StubCodec::lastOuterName, "outer");
    EXPECT_EQ(StubCodec::lastOuterKind, CTX_NESTED_PDU);
    EXPECT_EQ(innermost.kind, CTX_FIELDS);
    EXPECT_EQ(innermost.number, 2);
    world_free(&world, value.string.value);
    register_codec_module(CODEC_XER, nullptr);
    world.contextChain = nullptr;
}

// A nested decode leaves the world as it found it, but for the message, the memory manager's
// state, the BER decoder's counters and the relation bookkeeping.
TEST_F(ContainedValues, RestoringAfterANestedDecodeKeepsWhatTheNestedCallOwns) {
    VyrGlobal saved = world;
    world.encodingRules = VYR_OER;
    world.decodingFlags ^= STRICT_ENCODING_DECODING_RULES;
    world.operationFlags = 0x1234;
    world.pduNumber = 77;
    world.contextChain = reinterpret_cast<error_context_node*>(&saved);
    std::strcpy(world.message, "nested message");
    world.decoderCounters.word[1] = 5;
    world.mm.used = 999;
    world.inner->relations.relationFrameCounter = 6;
    restore_after_nested_decode(&world, saved);
    EXPECT_EQ(world.encodingRules, saved.encodingRules);
    EXPECT_EQ(world.decodingFlags, saved.decodingFlags);
    EXPECT_EQ(world.operationFlags, saved.operationFlags);
    EXPECT_EQ(world.pduNumber, saved.pduNumber);
    EXPECT_EQ(world.contextChain, saved.contextChain);
    EXPECT_STREQ(world.message, "nested message");
    EXPECT_EQ(world.decoderCounters.word[1], 5);
    EXPECT_EQ(world.mm.used, 999u);
    EXPECT_EQ(world.inner->relations.relationFrameCounter, 6);
    world.mm.used = saved.mm.used;
    world.inner->relations.relationFrameCounter = 0;
}

// While a trace runs: contents in other rules than the traced ones are decoded by their own
// decoder, captured, between the tracer's two notices when it prints other rules' traces;
// contents in the traced rules go through the tracer's own decode.
struct TracerSpy {
    static inline std::vector<int32_t> brackets;
    static inline int decodes = 0;
    static inline bool detached = false;
    static void bracket(VyrGlobal* world, int32_t closing) {
        brackets.push_back(closing);
        detached = world->tracerHooks == nullptr;
    }
    static int32_t decode(VyrGlobal*, int32_t*, VyrBuf*, void** output) {
        ++decodes;
        *output = nullptr;
        return 0;
    }
};

TEST_F(ContainedValues, WhileATraceRunsNestedDecodesAreCapturedOrTraced) {
    world.decodingFlags |= CONSTRAIN;
    const struct {
        const char* what;
        uint16_t ContainedValues::*descriptor;
        uint8_t trace_other;
        std::vector<int32_t> brackets;
        int tracer_decodes;
    } cases[] = {
        {"other rules, their trace shown", &ContainedValues::octetsOer, 1, {0, 1}, 0},
        {"other rules, their trace not shown", &ContainedValues::octetsOer, 0, {}, 0},
        {"the traced rules: the tracer decodes", &ContainedValues::octetsOuter, 1, {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VyrTracerHooks hooks{};
        hooks.traceOther = c.trace_other;
        hooks.bracket = TracerSpy::bracket;
        hooks.decode = TracerSpy::decode;
        world.tracerHooks = &hooks;
        TracerSpy::brackets.clear();
        TracerSpy::decodes = 0;
        int before = StubCodec::decodes;
        Contained value = holding({2, 0x01, 0x2C}, 3);
        EXPECT_EQ(decode(this->*c.descriptor, value), 0);
        EXPECT_EQ(TracerSpy::brackets, c.brackets);
        EXPECT_EQ(TracerSpy::decodes, c.tracer_decodes);
        EXPECT_EQ(StubCodec::decodes - before, 1 - c.tracer_decodes);
        // the notices come with the hook record in place; the capture ends with the decode
        if (!c.brackets.empty()) {
            EXPECT_FALSE(TracerSpy::detached);
        }
        EXPECT_EQ(hooks.capture, 0);
        EXPECT_EQ(world.tracerHooks, &hooks);
        world.tracerHooks = nullptr;
        release(value);
    }
}

} // namespace
