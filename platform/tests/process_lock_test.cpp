// The process lock is one object, recursive, and excludes other threads.
#include "platform/process_lock.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

TEST(ProcessLock, IsOneRecursiveLockThatExcludesOtherThreads) {
    std::recursive_mutex& a = process_lock();
    EXPECT_EQ(&a, &process_lock());

    std::lock_guard<std::recursive_mutex> outer(a);
    {
        std::lock_guard<std::recursive_mutex> inner(process_lock()); // re-entry does not deadlock
    }
    std::atomic<bool> taken{true};
    std::thread other([&] {
        taken = process_lock().try_lock();
        if (taken) process_lock().unlock();
    });
    other.join();
    EXPECT_FALSE(taken.load());
}
