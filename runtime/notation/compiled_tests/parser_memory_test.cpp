// Running out of memory in the value-notation parsers: for a value of each storage family the
// n-th allocation fails, for every n until the parse succeeds; each failure must give code 1,
// leave no value and give back every block the parser had taken.
#include <gtest/gtest.h>

#include <set>

#include "runtime/core/memory_manager.h"
#include "runtime/notation/compiled_tests/parsing_world.h"

namespace {

// The allocator of the test: the world's own functions, with the allocations made through it
// counted and the one numbered `fail_at` (from 0) refused.
struct failing_memory {
    inline static VyrBlockAllocateFn allocate = nullptr;
    inline static VyrBlockFreeFn release = nullptr;
    inline static VyrBlockReallocateFn reallocate = nullptr;
    inline static int fail_at = -1;
    inline static int made = 0;
    inline static std::set<void*> live;

    static void* counted_allocate(VyrGlobal* world, size_t size) {
        if (made++ == fail_at)
            return nullptr;
        void* block = allocate(world, size);
        if (block)
            live.insert(block);
        return block;
    }
    static void counted_free(VyrGlobal* world, void* block) {
        live.erase(block);
        release(world, block);
    }
};

class ParserMemory : public ParsingWorld {
protected:
    void SetUp() override {
        ParsingWorld::SetUp();
        if (HasFatalFailure())
            return;
        vyrGetMemoryFunctions(&world, &failing_memory::allocate, &failing_memory::release,
                              &failing_memory::reallocate);
        ASSERT_NE(failing_memory::allocate, nullptr);
    }
    void TearDown() override {
        vyrSetMemoryFunctions(&world, failing_memory::allocate, failing_memory::release, failing_memory::reallocate);
        ParsingWorld::TearDown();
    }
    // Fails allocation n = 0, 1, ... until the parse of `text` succeeds (at most 64 tries).
    void run_out(const char* name, const char* text) {
        for (int n = 0; n < 64; ++n) {
            failing_memory::fail_at = n;
            failing_memory::made = 0;
            failing_memory::live.clear();
            vyrSetMemoryFunctions(&world, failing_memory::counted_allocate, failing_memory::counted_free,
                                  failing_memory::reallocate);
            void* value = reinterpret_cast<void*>(1);
            int32_t rc = vn_text_to_value(&world, named(name), text, &value);
            vyrSetMemoryFunctions(&world, failing_memory::allocate, failing_memory::release,
                                  failing_memory::reallocate);
            if (rc == 0) {
                EXPECT_GT(n, 0) << name;   // at least one allocation was refused first
                vn_free_value(&world, named(name), value);
                return;
            }
            EXPECT_EQ(rc, VN_NO_MEMORY) << name << " " << text << " failing allocation " << n;
            EXPECT_EQ(value, nullptr) << name;
            EXPECT_TRUE(failing_memory::live.empty()) << name << " " << text << " failing allocation " << n;
        }
        ADD_FAILURE() << name << " " << text << " never succeeded";
    }
};

TEST_F(ParserMemory, EveryFamilyGivesBackWhatItTook) {
    const std::pair<const char*, const char*> cases[] = {
        {"Count", "5"},           {"Held", "5"},
        {"Huge", "-129"},         {"Bits", "'101'B"},
        {"Octets", "'0A0B'H"},    {"OctetsVar", "'0A0B'H"},
        {"Any", "'0500'H"},       {"Open", "'0500'H"},
        {"OidUnbounded", "{1 2 840}"}, {"OidLinked", "{1 2 840}"},
        {"Oid", "{1 2 840}"},     {"Gen", "20240131Z"},
        {"Duration", "P1D"},      {"Text", "\"abc\""},
        {"Counted", "{\"ab\", {4, 1}}"}, {"Bmp", "\"ab\""},
    };
    for (const auto& [name, text] : cases)
        run_out(name, text);
}

} // namespace
