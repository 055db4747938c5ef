// Tests of the API's per-call trap (memory faults and jumping-class codes become the call's
// return code) and of the buffer printer of text blocks.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "runtime/core/api_frame.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/fault_trap.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/tests/forbidden_page.h"
#include "runtime/values/tests/api_world.h"

namespace {

int32_t faulting_body(VyrGlobal*, void*) {
    return forbidden_page()[8];
}

// Records the codes that reach the hook.
std::vector<int32_t> hooked;
int32_t recording_hook(VyrGlobal*, int32_t code, const void*, const void*) {
    hooked.push_back(code);
    return code;
}

// A world whose API calls trap (the run-time's TRAPPING bit, which turns trapping off, is
// cleared) and whose hook records the codes.
struct TrappingWorld : ApiWorld {
    TrappingWorld() {
        w.encodingFlags &= ~TRAPPING;
        w.decodingFlags &= ~TRAPPING;
        w.valueApi.errorCallback = recording_hook;
        hooked.clear();
    }
};

int32_t registrations() {
    int32_t n = 0;
    for (thread_registry_entry* e = vyr_trap_list; e; e = e->next)
        ++n;
    return n;
}

TEST(ApiTrap, FaultReturnsTwoOnItsThreadOnly) {
    TrappingWorld faulting;
    TrappingWorld steady;
    std::atomic<bool> fault_done{false};
    std::atomic<bool> steady_inside{false};
    int32_t steady_code = -1;
    int32_t steady_saw = -1;
    struct SteadyArgs {
        std::atomic<bool>* inside;
        std::atomic<bool>* done;
        int32_t* saw;
    } args{&steady_inside, &fault_done, &steady_saw};
    // The steady call stays inside its trap until the other thread's fault has been handled.
    std::thread steady_thread([&] {
        steady_code = api_trapped(
            steady.get(),
            [](VyrGlobal*, void* a) -> int32_t {
                auto* s = static_cast<SteadyArgs*>(a);
                s->inside->store(true);
                while (!s->done->load())
                    std::this_thread::yield();
                *s->saw = registrations();
                return 7;
            },
            &args);
    });
    while (!steady_inside.load())
        std::this_thread::yield();
    int32_t fault_code = -1;
    std::thread fault_thread([&] { fault_code = api_trapped(faulting.get(), faulting_body, nullptr); });
    fault_thread.join();
    fault_done.store(true);
    steady_thread.join();
    EXPECT_EQ(fault_code, 2);
    EXPECT_EQ(faulting->inner->lastApiError, 2);
    EXPECT_EQ(steady_code, 7);
    EXPECT_EQ(steady->inner->lastApiError, 0);
    // The steady call was still registered after the fault; nothing is left afterwards.
    EXPECT_EQ(steady_saw, 1);
    EXPECT_EQ(registrations(), 0);
    // Code 2 is never passed to the hook; both worlds are free for the next call.
    EXPECT_TRUE(hooked.empty());
    EXPECT_EQ(faulting->valueApi.recoveryArmed, 0);
    EXPECT_EQ(faulting->errorJump, nullptr);
}

TEST(ApiTrap, NestedCallFaultEndsTheOuterCall) {
    TrappingWorld world;
    auto outer = [](VyrGlobal* w, void*) -> int32_t {
        api_trapped(w, faulting_body, nullptr);
        return 0;   // not reached
    };
    EXPECT_EQ(api_trapped(world.get(), outer, nullptr), 2);
    EXPECT_EQ(registrations(), 0);
}

int32_t raising_body(VyrGlobal* world, void* code) {
    api_raise_error(world, *static_cast<int32_t*>(code), "detail", nullptr);
    return 0;
}

TEST(ApiTrap, JumpingCodesEndTheCall) {
    struct Case {
        uint32_t flags;
        int32_t code;
        int32_t result;
        std::vector<int32_t> hooked;
    };
    const Case cases[] = {
        // Flag 0x80: a jumping code ends the call; the hook hears of it once.
        {IA_NO_ID_PREFIX, 47, 47, {47}},
        {IA_NO_ID_PREFIX, 17, 17, {17}},
        {IA_NO_ID_PREFIX, 1, 1, {}},
        // Ordinary codes and calls without 0x80 go on.
        {IA_NO_ID_PREFIX, 50, 0, {50}},
        {0, 47, 0, {47}},
        // The quiet class keeps 47 from the hook under 0x100, also when it jumps.
        {IA_NO_ID_PREFIX | IA_QUIET_PROBE, 47, 47, {}},
    };
    for (const Case& c : cases) {
        TrappingWorld world;
        world->valueApi.optionBits = c.flags;
        int32_t code = c.code;
        EXPECT_EQ(api_trapped(world.get(), raising_body, &code), c.result) << c.code;
        EXPECT_EQ(hooked, c.hooked) << c.code;
        EXPECT_EQ(world->inner->lastApiError, c.result == 0 ? c.code : c.result) << c.code;
        EXPECT_EQ(world->valueApi.recoveryArmed, 0);
        EXPECT_EQ(registrations(), 0);
    }
}

TEST(ApiTrap, TrapOffStillEndsJumpingCalls) {
    for (uint32_t flags : {IA_NO_ID_PREFIX | IA_TRAP_NO_HANDLER, uint32_t(IA_NO_ID_PREFIX)}) {
        TrappingWorld world;
        world->valueApi.optionBits = flags;
        if (!(flags & IA_TRAP_NO_HANDLER))
            world->encodingFlags |= TRAPPING;
        int32_t seen = -1;
        auto counting = [](VyrGlobal* w, void* a) -> int32_t {
            *static_cast<int32_t*>(a) = registrations();
            iaapi_longjmp(w, 46);
        };
        EXPECT_EQ(api_trapped(world.get(), counting, &seen), 46);
        EXPECT_EQ(seen, 0);
    }
    // With 0x4000 no trap is set: the call just runs and a raise does not jump.
    TrappingWorld world;
    world->valueApi.optionBits = IA_NO_ID_PREFIX | IA_NO_TRAP;
    int32_t code = 47;
    EXPECT_EQ(api_trapped(world.get(), raising_body, &code), 0);
    EXPECT_EQ(hooked, std::vector<int32_t>{47});
}

TEST(ApiTrap, UnregisteredWorldGivesThree) {
    TrappingWorld world;
    std::recursive_mutex* lock = world->criticalSection;
    world->criticalSection = nullptr;
    bool ran = false;
    auto body = [](VyrGlobal*, void* a) -> int32_t {
        *static_cast<bool*>(a) = true;
        return 0;
    };
    EXPECT_EQ(api_trapped(world.get(), body, &ran), 3);
    EXPECT_FALSE(ran);
    EXPECT_EQ(world->inner->lastApiError, 3);
    world->criticalSection = lock;
    EXPECT_EQ(api_trapped(nullptr, body, &ran), 6);
}

// A text record over a buffer of `capacity` bytes, installed in the world.
struct RecordFixture {
    ApiWorld world;
    ia_text_record record{};
    RecordFixture(uint32_t capacity, uint32_t flags) {
        record.capacity = capacity;
        record.flags = flags;
        record.buffer = static_cast<char*>(vyrGetMemory(world.get(), capacity));
        std::memset(record.buffer, 0, capacity);
        world->valueApi.textRecord = &record;
    }
    ~RecordFixture() {
        world->valueApi.textRecord = nullptr;
        vyrFreeMemory(world.get(), record.buffer);
    }
};

TEST(BufferPrinter, GrowsPastItsCapacity) {
    RecordFixture f(8, 0);
    std::string piece(5000, 'q');
    EXPECT_EQ(api_text_print(f.world.get(), "abc"), 3);
    EXPECT_EQ(api_text_print(f.world.get(), piece.c_str()), 5000);
    EXPECT_EQ(f.record.used, 5003u);
    EXPECT_EQ(f.record.capacity, 5004u + 4096u);
    EXPECT_EQ(std::string(f.record.buffer), "abc" + piece);
}

TEST(BufferPrinter, CallerBufferDoesNotGrow) {
    RecordFixture f(6, IA_CALLER_BUFFER);
    EXPECT_EQ(api_text_print(f.world.get(), "abcde"), 5);
    EXPECT_EQ(api_text_print(f.world.get(), "f"), 0);
    EXPECT_EQ(f.world->inner->lastApiError, 92);
    EXPECT_STREQ(f.record.buffer, "abcde");
    EXPECT_EQ(f.record.capacity, 6u);
}

TEST(BufferPrinter, RawCopyTakesItsLength) {
    RecordFixture f(64, IA_RAW_PENDING);
    f.record.rawLength = 4;
    EXPECT_EQ(api_text_print(f.world.get(), "%d%s-tail"), 4);
    EXPECT_EQ(api_text_print(f.world.get(), "+rest"), 5);
    EXPECT_STREQ(f.record.buffer, "%d%s+rest");
    EXPECT_EQ(f.record.flags & IA_RAW_PENDING, 0u);
}

} // namespace
