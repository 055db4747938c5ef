// Record pools: chunk sizes and reuse, merging of equal runs (stored, overlapping and
// kept-zero commits), deletion marks with renumbering and index-order visits, and the
// internal errors of broken preconditions.
#include "compiler/encoding/xer_pool.h"

#include <cstring>
#include <vector>

#include "compiler/encoding/tests/exer_fixture.h"

namespace {

// A numbered record of the tests: index word and one payload word.
struct test_record {
    int32_t index;
    int32_t payload;
};

class XerPool : public exer_test {
protected:
    xer_pool* merging() {
        xer_pool* pool = nullptr;
        pool_create(&pool, sizeof(test_record), true, pool_bytes_equal, nullptr, true, 0, 4);
        return pool;
    }
    xer_pool* numbered() {
        xer_pool* pool = nullptr;
        pool_create(&pool, sizeof(test_record), false, nullptr, nullptr, true, 0, 4);
        return pool;
    }
    // Allocates, fills with the payloads and commits all of them.
    test_record* store(xer_pool* pool, std::vector<int32_t> payloads) {
        auto* run = static_cast<test_record*>(pool_alloc(pool, static_cast<int32_t>(payloads.size())));
        for (size_t i = 0; i < payloads.size(); ++i) run[i].payload = payloads[i];
        return static_cast<test_record*>(pool_commit(pool, run, static_cast<int32_t>(payloads.size())));
    }
    static uint32_t used(xer_pool* pool) {
        uint32_t n = 0;
        for (xer_pool_chunk* c = pool->chunks; c; c = c->next) n += c->used;
        return n;
    }
};

TEST_F(XerPool, ChunkCapacityIsTheAllocationOrSixtyFour) {
    struct {
        int32_t n;
        uint32_t capacity;
    } cases[] = {{1, 64}, {63, 64}, {64, 64}, {65, 65}, {100, 100}};
    for (const auto& c : cases) {
        xer_pool* pool = pool_new(sizeof(test_record));
        void* run = pool_alloc(pool, c.n);
        ASSERT_NE(pool->chunks, nullptr);
        EXPECT_EQ(pool->chunks->next, nullptr);
        EXPECT_EQ(pool->chunks->capacity, c.capacity) << c.n;
        EXPECT_EQ(pool->chunks->used, static_cast<uint32_t>(c.n));
        EXPECT_EQ(pool->chunks->free, c.capacity - c.n);
        EXPECT_EQ(run, pool->chunks->data);
    }
}

TEST_F(XerPool, AllocationsReuseTheFullestChunkThatFitsAndAreZeroed) {
    xer_pool* pool = pool_new(sizeof(test_record));
    auto* a = static_cast<test_record*>(pool_alloc(pool, 60)); // chunk A: 4 free
    auto* b = static_cast<test_record*>(pool_alloc(pool, 70)); // no room in A: chunk B of 70, 0 free
    EXPECT_NE(a, b);
    auto* c = static_cast<test_record*>(pool_alloc(pool, 3)); // the fullest that fits: A
    EXPECT_EQ(c, a + 60);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(c[i].payload, 0);
    // The list stays sorted by free count: B (0), A (1).
    ASSERT_NE(pool->chunks, nullptr);
    EXPECT_EQ(pool->chunks->free, 0u);
    ASSERT_NE(pool->chunks->next, nullptr);
    EXPECT_EQ(pool->chunks->next->free, 1u);
    auto* d = static_cast<test_record*>(pool_alloc(pool, 2)); // neither fits: a third chunk of 64
    EXPECT_NE(d, a + 63);
    EXPECT_EQ(pool_live_count(pool), 135);
}

TEST_F(XerPool, CommittingAnEqualRunReturnsTheStoredOneAndGivesEverythingBack) {
    xer_pool* pool = merging();
    test_record* first = store(pool, {7, 8, 9});
    uint32_t before = used(pool);
    test_record* second = store(pool, {7, 8, 9});
    EXPECT_EQ(second, first);
    EXPECT_EQ(used(pool), before);
    // A different run is kept.
    test_record* other = store(pool, {7, 8, 10});
    EXPECT_NE(other, first);
    EXPECT_EQ(used(pool), before + 3);
}

TEST_F(XerPool, AnOverlappingRunKeepsOnlyItsNewTail) {
    xer_pool* pool = merging();
    test_record* x = store(pool, {5});
    auto* run = static_cast<test_record*>(pool_alloc(pool, 2));
    run[0].payload = 5;
    run[1].payload = 5;
    auto* found = static_cast<test_record*>(pool_commit(pool, run, 2));
    EXPECT_EQ(found, x);           // [X, X] starts at the stored X
    EXPECT_EQ(used(pool), 2u);     // one new record kept
    EXPECT_EQ(found[1].payload, 5);
}

TEST_F(XerPool, KeepingFewerRecordsGivesTheRestBack) {
    xer_pool* pool = merging();
    auto* run = static_cast<test_record*>(pool_alloc(pool, 4));
    EXPECT_EQ(pool_commit(pool, run, 0), nullptr);
    EXPECT_EQ(used(pool), 0u);
    run = static_cast<test_record*>(pool_alloc(pool, 4));
    run[0].payload = 1;
    run[1].payload = 2;
    auto* kept = static_cast<test_record*>(pool_commit(pool, run, 2));
    EXPECT_EQ(kept, run);
    EXPECT_EQ(used(pool), 2u);
    // Without merging the same rule gives back what is beyond keep.
    xer_pool* plain = numbered();
    auto* r = pool_alloc(plain, 5);
    EXPECT_EQ(pool_commit(plain, r, 3), r);
    EXPECT_EQ(pool_live_count(plain), 3);
}

TEST_F(XerPool, FindRunCoversChunksInOrderAndNothingForZero) {
    xer_pool* pool = merging();
    test_record* a = store(pool, {1, 2, 3, 4});
    test_record probe[2] = {{0, 3}, {0, 4}};
    EXPECT_EQ(pool_find_run(pool, probe, 2), a + 2);
    EXPECT_EQ(pool_find_run(pool, probe, 0), nullptr);
    test_record missing[1] = {{0, 99}};
    EXPECT_EQ(pool_find_run(pool, missing, 1), nullptr);
}

TEST_F(XerPool, DeletedRecordsAreSkippedAndRenumbered) {
    xer_pool* pool = numbered();
    std::vector<test_record*> records;
    for (int i = 0; i < 5; ++i) records.push_back(store(pool, {i}));
    pool_mark_deleted(pool, records[2]);
    EXPECT_EQ(records[2]->index, -1);
    EXPECT_EQ(pool_live_count(pool), 4);
    pool_renumber(pool);
    static std::vector<std::pair<int32_t, int32_t>> visited;
    visited.clear();
    pool->visit = [](xer_pool*, void* r) {
        auto* t = static_cast<test_record*>(r);
        visited.emplace_back(t->index, t->payload);
    };
    pool_for_each(pool);
    std::vector<std::pair<int32_t, int32_t>> expected = {{0, 0}, {1, 1}, {2, 3}, {3, 4}};
    EXPECT_EQ(visited, expected);
    pool_unmark(pool, records[2]);
    EXPECT_EQ(records[2]->index, 0);
    EXPECT_EQ(pool_live_count(pool), 5);
}

TEST_F(XerPool, ForEachVisitsInIndexOrderAndCallsBeginAndEnd) {
    xer_pool* pool = numbered();
    test_record* a = store(pool, {10});
    test_record* b = store(pool, {20});
    test_record* c = store(pool, {30});
    a->index = 2; // numbered in an order of the caller's
    b->index = 0;
    c->index = 1;
    static std::vector<int32_t> events;
    events.clear();
    pool->begin = [](xer_pool*) { events.push_back(-1); };
    pool->end = [](xer_pool*) { events.push_back(-2); };
    pool->visit = [](xer_pool*, void* r) { events.push_back(static_cast<test_record*>(r)->payload); };
    pool_for_each(pool);
    EXPECT_EQ(events, (std::vector<int32_t>{-1, 20, 30, 10, -2}));
    // An empty pool calls nothing.
    events.clear();
    xer_pool* empty = numbered();
    empty->begin = pool->begin;
    pool_for_each(empty);
    EXPECT_TRUE(events.empty());
}

TEST_F(XerPool, ClearLeavesThePoolEmptyAndUnconfigured) {
    xer_pool* pool = merging();
    store(pool, {1, 2});
    pool_clear(pool);
    EXPECT_EQ(pool->chunks, nullptr);
    EXPECT_EQ(pool->element_size, 0u);
    EXPECT_EQ(pool->merging, 0u);
    EXPECT_EQ(pool->equal, nullptr);
    EXPECT_EQ(pool_live_count(pool), 0);
}

TEST_F(XerPool, OnCommitRunsOnTheKeptRecordsOnly) {
    xer_pool* pool = nullptr;
    pool_create(
        &pool, sizeof(test_record), false, nullptr,
        [](xer_pool*, void* r) { static_cast<test_record*>(r)->payload += 100; }, true, 0, 4);
    auto* run = static_cast<test_record*>(pool_alloc(pool, 3));
    pool_commit(pool, run, 2);
    EXPECT_EQ(run[0].payload, 100);
    EXPECT_EQ(run[1].payload, 100);
    EXPECT_EQ(pool_live_count(pool), 2);
}

TEST_F(XerPool, ANewAllocationCommitsAPendingRunOfAPlainPool) {
    xer_pool* pool = numbered();
    pool_alloc(pool, 2);
    pool_alloc(pool, 1);
    EXPECT_EQ(pool_live_count(pool), 3);
}

TEST_F(XerPool, BrokenPreconditionsAreInternalErrors) {
    EXPECT_EXER_INTERNAL_ERROR(pool_alloc(pool_new(8), 0));
    EXPECT_EXER_INTERNAL_ERROR({
        xer_pool* p = nullptr;
        pool_create(&p, 8, true, nullptr, nullptr, true, 0, 4);
    });
    EXPECT_EXER_INTERNAL_ERROR({
        xer_pool* p = nullptr;
        pool_create(&p, 8, false, nullptr, nullptr, true, 4, 4);
    });
    EXPECT_EXER_INTERNAL_ERROR({
        xer_pool* p = merging();
        pool_alloc(p, 1);
        pool_alloc(p, 1); // a merging pool's pending run was never committed
    });
    EXPECT_EXER_INTERNAL_ERROR({
        xer_pool* p = merging();
        auto* run = static_cast<test_record*>(pool_alloc(p, 2));
        pool_commit(p, run + 1, 1); // not the pending run
    });
    EXPECT_EXER_INTERNAL_ERROR({
        xer_pool* p = numbered();
        void* run = pool_alloc(p, 2);
        pool_commit(p, run, 3); // more than allocated
    });
    EXPECT_EXER_INTERNAL_ERROR({
        xer_pool* p = merging();
        pool_mark_deleted(p, store(p, {1}));
    });
    EXPECT_EXER_INTERNAL_ERROR({
        xer_pool* p = numbered();
        pool_unmark(p, store(p, {1})); // not deleted
    });
}

} // namespace
