// Tests of the fault trap and the thread registry. Only the calls made here with ARM_TRAP
// install the handler; every other test of the run-time runs with trapping off.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "runtime/core/fault_trap.h"
#include "runtime/core/tests/forbidden_page.h"
#include "runtime/core/tests/test_world.h"

namespace {

int32_t faulting_body(VyrGlobal*, void*) {
    return forbidden_page()[16];
}

int32_t raising_body(VyrGlobal* world, void*) {
    raise_error(world, 106, nullptr);
    return 0;
}

int32_t registered_count() {
    std::lock_guard<std::recursive_mutex> guard(process_lock());
    int32_t n = 0;
    for (thread_registry_entry* e = vyr_trap_list; e; e = e->next)
        ++n;
    return n;
}

int32_t counting_body(VyrGlobal*, void* argument) {
    *static_cast<int32_t*>(argument) = registered_count();
    return 0;
}

TEST(FaultTrap, UntrappedCallsRegisterNothing) {
    TestWorld world;
    int32_t seen = -1;
    EXPECT_EQ(run_trapped(world.get(), 0, counting_body, &seen), 0);
    EXPECT_EQ(seen, 0);
    EXPECT_FALSE(world->internalFlags & IF_HANDLER_INSTALLED);
    EXPECT_EQ(run_trapped(world.get(), 0, raising_body, nullptr), 5);
    EXPECT_EQ(world.message(), "E0037E: Value misencoded or length wrong for value.\n");
    EXPECT_EQ(run_trapped(nullptr, 0, raising_body, nullptr), 6);
}

TEST(FaultTrap, ArmedCallRegistersWhileItRuns) {
    TestWorld world;
    int32_t seen = -1;
    EXPECT_EQ(run_trapped(world.get(), ARM_TRAP, counting_body, &seen), 0);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(registered_count(), 0);
    EXPECT_EQ(run_trapped(world.get(), ARM_TRAP, raising_body, nullptr), 5);
    EXPECT_EQ(registered_count(), 0);
}

TEST(FaultTrap, OtherExceptionsLeaveTheRegistryClean) {
    TestWorld world;
    auto throwing = [](VyrGlobal*, void*) -> int32_t { throw VyrApiError{47}; };
    EXPECT_THROW(run_trapped(world.get(), ARM_TRAP, throwing, nullptr), VyrApiError);
    EXPECT_EQ(registered_count(), 0);
}

TEST(FaultTrap, FaultBecomesCodeFourteen) {
    TestWorld world;
    world->direction = 1;
    EXPECT_EQ(run_trapped(world.get(), ARM_TRAP, faulting_body, nullptr), 14);
    EXPECT_EQ(world.message(), "D0014S: A memory-violation error occurred, signal 11.\n");
    EXPECT_TRUE(world->internalFlags & IF_FAULT_HANDLED);
    EXPECT_EQ(registered_count(), 0);
    // The next call clears the bit and runs normally.
    EXPECT_EQ(run_trapped(world.get(), ARM_TRAP, raising_body, nullptr), 5);
    EXPECT_FALSE(world->internalFlags & IF_FAULT_HANDLED);
}

TEST(FaultTrap, NestedCallOnTheSameThread) {
    TestWorld outer;
    static TestWorld* inner_world = nullptr;
    TestWorld inner;
    inner_world = &inner;
    static int32_t inner_code = 0;
    static int32_t during = 0;
    auto outer_body = [](VyrGlobal*, void*) -> int32_t {
        during = registered_count();
        inner_code = run_trapped(inner_world->get(), ARM_TRAP, faulting_body, nullptr);
        return registered_count();
    };
    EXPECT_EQ(run_trapped(outer.get(), ARM_TRAP, outer_body, nullptr), 1);
    EXPECT_EQ(during, 1);
    EXPECT_EQ(inner_code, 14);
    EXPECT_EQ(inner.message(), "E0014S: A memory-violation error occurred, signal 11.\n");
    EXPECT_EQ(outer.message(), "");
    EXPECT_EQ(registered_count(), 0);
}

TEST(FaultTrap, TwoThreadsOnlyTheFaultingOneFails) {
    TestWorld faulting, working;
    static std::atomic<int> arrived{0};
    arrived = 0;
    auto wait_both = [] {
        arrived++;
        while (arrived < 2)
            std::this_thread::yield();
    };
    static void (*wait)() = nullptr;
    wait = +wait_both;
    int32_t fault_code = -1, work_code = -1;
    std::thread a([&] {
        fault_code = run_trapped(faulting.get(), ARM_TRAP,
                                 [](VyrGlobal* w, void* p) -> int32_t {
                                     wait();
                                     return faulting_body(w, p);
                                 },
                                 nullptr);
    });
    std::thread b([&] {
        work_code = run_trapped(working.get(), ARM_TRAP,
                                [](VyrGlobal*, void*) -> int32_t {
                                    wait();
                                    return registered_count() >= 1 ? 0 : 99;
                                },
                                nullptr);
    });
    a.join();
    b.join();
    EXPECT_EQ(fault_code, 14);
    EXPECT_EQ(faulting.message(), "E0014S: A memory-violation error occurred, signal 11.\n");
    EXPECT_EQ(work_code, 0);
    EXPECT_EQ(working.message(), "");
    EXPECT_FALSE(working->internalFlags & IF_FAULT_HANDLED);
    EXPECT_EQ(registered_count(), 0);
}

TEST(ThreadRegistry, LockAndRemoval) {
    thread_registry_entry* head = nullptr;
    thread_registry_entry entry{};
    EXPECT_FALSE(thread_world_register(nullptr, &entry, &head));
    TestWorld world;
    world->criticalSection = nullptr;
    EXPECT_FALSE(thread_world_register(world.get(), &entry, &head));
    EXPECT_EQ(head, nullptr);
    world->criticalSection = &process_lock();
    thread_registry_entry first{}, second{};
    ASSERT_TRUE(thread_world_register(world.get(), &first, &head));
    ASSERT_TRUE(thread_world_register(world.get(), &second, &head));
    EXPECT_EQ(head, &second);
    EXPECT_EQ(second.next, &first);
    EXPECT_EQ(first.link, &second.next);
    EXPECT_EQ(first.world, world.get());
    // The newest entry of the thread goes first, whatever entry is passed.
    EXPECT_TRUE(thread_world_register(nullptr, &first, &head));
    EXPECT_EQ(head, &first);
    EXPECT_EQ(first.link, &head);
    EXPECT_TRUE(thread_world_register(nullptr, nullptr, &head));
    EXPECT_EQ(head, nullptr);
    EXPECT_TRUE(thread_list_update(world.get(), &entry, &head));
    EXPECT_TRUE(thread_list_update(nullptr, &entry, &head));
    EXPECT_EQ(head, nullptr);
}

TEST(ThreadRegistry, ArmedCallWithoutLockGivesNineteen) {
    TestWorld world;
    world->criticalSection = nullptr;
    EXPECT_EQ(run_trapped(world.get(), ARM_TRAP, raising_body, nullptr), 19);
    EXPECT_EQ(world.message(), "E0005S: Global data access serialization error.\n");
}

} // namespace
