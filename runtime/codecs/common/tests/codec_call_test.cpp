// Tests of the codec call frame: a decode or encode body that raises at each stage of its
// progress, or meets a trapped memory fault, leaves nothing allocated, the output pointer
// null, the error chain and direction as they were and the code of the row; a complete value
// that the checker refuses is freed by walking it; a clean-up that fails itself gives 18.
#include <gtest/gtest.h>

#include <string>

#include "runtime/codecs/common/byte_window.h"
#include "runtime/codecs/common/codec_call.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/tests/counting_allocator.h"
#include "runtime/core/tests/forbidden_page.h"
#include "runtime/core/tests/table_builder.h"
#include "runtime/core/tests/test_world.h"

namespace {

// Where a test body raises.
enum Stage { NOWHERE, BEFORE_INPUT, IN_VALUE, IN_CHECK, FAULT_IN_VALUE, IN_OUTPUT };

struct Scenario {
    const char* name;
    Stage stage;
    int32_t row;            // the row raised
    int32_t code;           // the code the call ends with
};

// The checker of the tests' worlds: refuses every value with row 22 ("Value range").
int32_t refusing_checker(VyrGlobal* world, int32_t, void*, const control_table*) {
    int64_t value = 7;
    raise_error(world, 22, &value);
    return 0;
}

// A decode of an INTEGER of one octet into a four-octet value block of its own.
int32_t decode_body(VyrGlobal* world, codec_call& call) {
    const Scenario& s = *static_cast<const Scenario*>(call.family);
    codec_call_enter(world, call, *call.pdu);
    if (s.stage == BEFORE_INPUT)
        raise_error(world, s.row, nullptr);
    codec_input_begin(world, call);
    codec_storage_begin(world, call);
    byte_input in(world);
    uint8_t octet = in.get();
    auto* value = static_cast<int32_t*>(world->memoryManager->mm_alloc_value(world, sizeof(int32_t), 0));
    *value = octet;
    *call.output = value;
    if (s.stage == IN_VALUE)
        raise_error(world, s.row, nullptr);
    if (s.stage == FAULT_IN_VALUE)
        *value = forbidden_page()[8];
    codec_input_end(world, call);
    if (s.stage == IN_CHECK)
        world->inner->checker.check = refusing_checker;
    codec_value_complete(world, call, 0, *call.pdu, *call.output);
    codec_storage_end(world, call, 0);
    return 0;
}

// An encode of one octet into the memory manager's output.
int32_t encode_body(VyrGlobal* world, codec_call& call) {
    const Scenario& s = *static_cast<const Scenario*>(call.family);
    codec_call_enter(world, call, call.number);
    if (s.stage == BEFORE_INPUT)
        raise_error(world, s.row, nullptr);
    unsigned char* buffer = nullptr;
    int32_t length = 0;
    unsigned char* block = world->memoryManager->mm_begin_encode_output(world, &buffer, &length, 1);
    call.outputBegun = true;
    byte_output out(world);
    out.start(block, uint32_t(length), WINDOW_FORWARD);
    out.put(0x2A);
    if (s.stage == IN_OUTPUT)
        raise_error(world, s.row, nullptr);
    world->memoryManager->mm_end_encode_output(world, out.used(), &call.buffer->value, &call.buffer->length, 0);
    call.outputBegun = false;
    return 0;
}

const codec_call_steps decode_steps{decode_body, nullptr};
const codec_call_steps encode_steps{encode_body, nullptr};

// A world over a table with one INTEGER PDU that carries constraints.
struct CallWorld {
    CountingAllocator counting;
    TableBuilder builder;
    int32_t pdu;
    const control_table* table;
    TestWorld world;
    error_context_node outer{};
    CallWorld()
        : pdu(builder.add_pdu(builder.add_type(TableBuilder::entry(K_INTEGER, 4, "Number")))),
          table(builder.build(CT_NAMES_PRESENT | CT_ALWAYS_SET | CT_CONSTRAINTS)), world(table) {
        world->contextChain = &outer;
        world->internalFlags |= IF_FRONT_TO_BACK;
    }
    // Checks what every way out leaves: the chain, the direction, no per-call bits.
    void expect_world_restored(const char* name) {
        EXPECT_EQ(world->contextChain, &outer) << name;
        EXPECT_TRUE(world->internalFlags & IF_FRONT_TO_BACK) << name;
        EXPECT_FALSE(world->internalFlags & (IF_CHECKER_RUNNING | IF_FAULT_HANDLED)) << name;
    }
};

TEST(CodecCall, ADecodeFreesWhatItBuiltOnEveryWayOut) {
    const Scenario scenarios[] = {
        {"success", NOWHERE, 0, 0},
        {"PDU number before the input", BEFORE_INPUT, 3, 3},
        {"misencoded value", IN_VALUE, 106, 5},
        {"value refused by the checker", IN_CHECK, 22, 17},
        {"memory fault in the value", FAULT_IN_VALUE, 9, 14},
    };
    for (const Scenario& s : scenarios) {
        CallWorld w;
        int live_before = live_blocks;
        unsigned char octets[] = {0x05, 0x00};
        VyrBuf input{2, octets};
        void* output = nullptr;
        int32_t pdu = w.pdu;
        codec_call call;
        uint32_t flags = s.stage == FAULT_IN_VALUE ? uint32_t(ARM_TRAP) : 0u;
        codec_call_open(w.world.get(), call, &decode_steps, true, flags);
        codec_call_input(call, &input, false);
        call.family = const_cast<Scenario*>(&s);
        call.pdu = &pdu;
        call.output = &output;
        EXPECT_EQ(codec_call_run(w.world.get(), call), s.code) << s.name;
        w.expect_world_restored(s.name);
        if (s.code == 0) {
            ASSERT_NE(output, nullptr) << s.name;
            EXPECT_EQ(*static_cast<int32_t*>(output), 5) << s.name;
            EXPECT_EQ(w.world->decodedByteCount, 1) << s.name;
            w.world.mm().mm_free_pdu(w.world.get(), pdu, output, w.table);
        } else {
            EXPECT_EQ(output, nullptr) << s.name;
            EXPECT_EQ(w.world->inner->lastMessageNumber, s.row) << s.name;
        }
        EXPECT_FALSE(call.inputOpen || call.storageBegun) << s.name;
        EXPECT_EQ(live_blocks, live_before) << s.name;
    }
}

TEST(CodecCall, AnEncodeReleasesItsOutputWhenItFails) {
    const Scenario scenarios[] = {
        {"success", NOWHERE, 0, 0},
        {"table version before the output", BEFORE_INPUT, 5, 7},
        {"value too long while writing", IN_OUTPUT, 10, 10},
    };
    for (const Scenario& s : scenarios) {
        CallWorld w;
        int live_before = live_blocks;
        VyrBuf output{0, nullptr};
        codec_call call;
        codec_call_open(w.world.get(), call, &encode_steps, false, 0);
        call.family = const_cast<Scenario*>(&s);
        call.number = w.pdu;
        call.buffer = &output;
        // What an earlier trapped call may have left: a call without the trap starts clean.
        w.world->internalFlags |= IF_FAULT_HANDLED | IF_HANDLER_INSTALLED;
        w.world->errorHandler = nullptr;
        EXPECT_EQ(codec_call_run(w.world.get(), call), s.code) << s.name;
        w.expect_world_restored(s.name);
        EXPECT_FALSE(w.world->internalFlags & IF_HANDLER_INSTALLED) << s.name;
        EXPECT_EQ(w.world->errorHandler, raise_error) << s.name;
        if (s.code == 0) {
            ASSERT_EQ(output.length, 1) << s.name;
            EXPECT_EQ(output.value[0], 0x2A) << s.name;
            vyrFreeBuf(w.world.get(), output.value);
        } else {
            EXPECT_EQ(output.length, 0) << s.name;
        }
        // The memory manager may keep one output block for the next encode (freed with the
        // world); nothing else of the call is left.
        unsigned char* kept = w.world->mm.spareBlock;
        EXPECT_EQ(live_blocks, live_before + (kept ? 1 : 0)) << s.name;
        EXPECT_EQ(w.world->mm.outputList, nullptr) << s.name;
    }
}

TEST(CodecCall, TrappingFollowsArmTrap) {
    CallWorld w;
    codec_call call;
    codec_call_open(w.world.get(), call, &decode_steps, true, DEBUGPDU);
    EXPECT_EQ(call.flags, DEBUGPDU | TRAPPING);
    codec_call_open(w.world.get(), call, &decode_steps, true, ARM_TRAP | TRAPPING);
    EXPECT_EQ(call.flags, ARM_TRAP);
}

// A family clean-up step that fails itself.
void failing_clean_up(VyrGlobal* world, codec_call&, int32_t) {
    raise_error(world, 50, nullptr);
}
const codec_call_steps failing_steps{decode_body, failing_clean_up};

TEST(CodecCall, ACleanUpThatFailsGives18) {
    CallWorld w;
    const Scenario s{"misencoded value", IN_VALUE, 106, 5};
    unsigned char octets[] = {0x05};
    VyrBuf input{1, octets};
    void* output = nullptr;
    int32_t pdu = w.pdu;
    codec_call call;
    codec_call_open(w.world.get(), call, &failing_steps, true, 0);
    codec_call_input(call, &input, true);
    call.family = const_cast<Scenario*>(&s);
    call.pdu = &pdu;
    call.output = &output;
    EXPECT_EQ(codec_call_run(w.world.get(), call), 18);
    w.expect_world_restored("failing clean-up");
    // The storage it could not end is ended by the next call's start; here by hand.
    w.world.mm().mm_free_value_lists(w.world.get(), 0, 0, 0);
    w.world.mm().mm_end_decode_output(w.world.get(), nullptr);
    w.world.mm().mm_free_all_blocks(w.world.get());
}

// A decode that reads two octets of its input and hands back the second.
int32_t two_octets_body(VyrGlobal* world, codec_call& call) {
    codec_call_enter(world, call, *call.pdu);
    codec_input_begin(world, call);
    codec_storage_begin(world, call);
    byte_input in(world);
    in.get();
    uint8_t second = in.get();
    auto* value = static_cast<int32_t*>(world->memoryManager->mm_alloc_value(world, sizeof(int32_t), 0));
    *value = second;
    *call.output = value;
    codec_input_end(world, call);
    codec_value_complete(world, call, 0, *call.pdu, *call.output);
    codec_storage_end(world, call, 0);
    return 0;
}
const codec_call_steps two_octets_steps{two_octets_body, nullptr};

// The decode input of octets in memory takes a short road under the run-time's own memory
// manager; a world whose manager is a copy of the same table takes the full road through its
// slots. Both leave the same: the code, the value, the octets consumed, the caller's record
// (moved past the octets read when the call reads it in place, as it was otherwise), an input
// no longer open, and no block left behind, also when the input ends inside the value.
TEST(CodecCall, TheInputOfOctetsInMemoryEndsAlikeOnBothRoads) {
    struct outcome {
        int32_t code;
        int32_t value;
        int32_t consumed;
        std::ptrdiff_t recordMoved;
        int32_t recordLength;
    };
    for (bool in_place : {false, true}) {
        for (int32_t length : {5, 2, 1}) {
            outcome seen[2]{};
            for (int road = 0; road < 2; ++road) {
                SCOPED_TRACE(std::string(in_place ? "in place" : "copied words") + ", " + std::to_string(length) +
                             " octets, " + (road == 0 ? "own manager" : "copied table"));
                CallWorld w;
                VyrMemoryManager copy = *w.world->memoryManager;
                if (road == 1)
                    w.world->memoryManager = &copy;
                int live_before = live_blocks;
                unsigned char octets[] = {0x11, 0x22, 0x33, 0x44, 0x55};
                VyrBuf input{length, octets};
                void* output = nullptr;
                int32_t pdu = w.pdu;
                codec_call call;
                codec_call_open(w.world.get(), call, &two_octets_steps, true, 0);
                codec_call_input(call, &input, in_place);
                call.pdu = &pdu;
                call.output = &output;
                seen[road].code = codec_call_run(w.world.get(), call);
                w.expect_world_restored("two octets");
                EXPECT_FALSE(w.world->inner->containedValueBits & CV_INPUT_OPEN);
                EXPECT_FALSE(call.inputOpen || call.storageBegun);
                seen[road].consumed = w.world->decodedByteCount;
                seen[road].recordMoved = input.value - octets;
                seen[road].recordLength = input.length;
                if (output) {
                    seen[road].value = *static_cast<int32_t*>(output);
                    w.world.mm().mm_free_pdu(w.world.get(), pdu, output, w.table);
                }
                EXPECT_EQ(live_blocks, live_before);
                w.world->memoryManager = &vyr_memory_manager;
            }
            SCOPED_TRACE(std::string(in_place ? "in place" : "copied words") + ", " + std::to_string(length));
            EXPECT_EQ(seen[0].code, seen[1].code);
            EXPECT_EQ(seen[0].value, seen[1].value);
            EXPECT_EQ(seen[0].consumed, seen[1].consumed);
            EXPECT_EQ(seen[0].recordMoved, seen[1].recordMoved);
            EXPECT_EQ(seen[0].recordLength, seen[1].recordLength);
            if (length >= 2) {
                EXPECT_EQ(seen[0].code, 0);
                EXPECT_EQ(seen[0].value, 0x22);
                EXPECT_EQ(seen[0].consumed, 2);
                EXPECT_EQ(seen[0].recordMoved, in_place ? 2 : 0);
                EXPECT_EQ(seen[0].recordLength, in_place ? length - 2 : length);
            } else {
                EXPECT_NE(seen[0].code, 0);
            }
        }
    }
}

} // namespace
