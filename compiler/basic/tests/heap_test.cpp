// Tests of the pooled heap: size classes and page geometry, zero fill, page order and
// release, reallocation, heap switching, the chunks that pages and blocks are carved
// from, the notice lines and exhaustion.
#include "compiler/basic/heap.h"
#include "compiler/basic/heap_peak.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "compiler/driver/compiler_context.h"
#include "compiler/driver/compiler_library.h"
#include "compiler/driver/driver.h"
#include "compiler/basic/recovery.h"

namespace {

const int BLOCKS_PER_PAGE[HEAP_SIZE_CLASSES + 1] = {0, 500, 1000, 500, 500, 500, 1500, 250, 166, 100, 100};

// Bytes of one page of class n on a 64-bit machine: four header words, then blocks of
// 8n bytes each behind two header words.
size_t page_size(int n) {
    return 32 + size_t(BLOCKS_PER_PAGE[n]) * (8 * n + 16);
}

// Sends the message stream to a temporary file for the lifetime of the object.
class captured_messages {
public:
    captured_messages() : file_(std::tmpfile()), saved_(message_stream) { message_stream = file_; }
    ~captured_messages() {
        message_stream = saved_;
        std::fclose(file_);
    }
    std::string text() {
        std::fflush(file_);
        std::rewind(file_);
        std::string out;
        for (int c; (c = std::fgetc(file_)) != EOF;)
            out += char(c);
        return out;
    }

private:
    FILE* file_;
    FILE* saved_;
};

bool all_bytes(const void* block, size_t n, unsigned char value) {
    const auto* p = static_cast<const unsigned char*>(block);
    for (size_t i = 0; i < n; ++i)
        if (p[i] != value) return false;
    return true;
}

void fill_pattern(void* block, size_t n) {
    auto* p = static_cast<unsigned char*>(block);
    for (size_t i = 0; i < n; ++i)
        p[i] = static_cast<unsigned char>(i % 251 + 1);
}

bool has_pattern(const void* block, size_t n) {
    const auto* p = static_cast<const unsigned char*>(block);
    for (size_t i = 0; i < n; ++i)
        if (p[i] != static_cast<unsigned char>(i % 251 + 1)) return false;
    return true;
}

// Page counts of all ten classes, for "nothing else was touched" checks.
std::vector<int> page_counts() {
    std::vector<int> counts;
    for (int n = 1; n <= HEAP_SIZE_CLASSES; ++n)
        counts.push_back(heap_class_page_count(n));
    return counts;
}

class Heap : public ::testing::Test {
protected:
    void SetUp() override {
        free_all_memory();
        heap_set_system_limit(0);
        baseline_ = heap_system_bytes();
    }
    void TearDown() override {
        heap_set_system_limit(0);
        free_all_memory();
        EXPECT_EQ(heap_system_bytes(), baseline_);
    }
    size_t baseline_ = 0;
};

TEST_F(Heap, ZeroByteRequestGetsTheSharedEmptyBlockAndOneNoticeLine) {
    captured_messages messages;
    void* a = getmem(0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(messages.text(), "getmem(): CALLED WITH A REQUEST TO ALLOCATE 0 BYTES OF MEMORY\n");
    void* b = getmem(0);
    EXPECT_EQ(a, b);
    EXPECT_EQ(page_counts(), std::vector<int>(HEAP_SIZE_CLASSES, 0));
    EXPECT_EQ(heap_large_block_count(), 0u);

    freemem(a); // does nothing and writes nothing
    EXPECT_EQ(messages.text(), "getmem(): CALLED WITH A REQUEST TO ALLOCATE 0 BYTES OF MEMORY\n"
                               "getmem(): CALLED WITH A REQUEST TO ALLOCATE 0 BYTES OF MEMORY\n");
    EXPECT_EQ(getmem(0), a);

    // Growing the shared block gives a real, zeroed block without another notice.
    std::string before = messages.text();
    auto* grown = static_cast<unsigned char*>(reallocmem(a, 24));
    EXPECT_NE(grown, a);
    EXPECT_TRUE(all_bytes(grown, 24, 0));
    EXPECT_EQ(heap_class_page_count(3), 1);
    EXPECT_EQ(messages.text(), before);
}

TEST_F(Heap, RequestSizeChoosesSizeClassOrLargeBlock) {
    struct row {
        uint32_t size;
        int size_class; // 0: large block
    } rows[] = {{1, 1},  {8, 1},   {9, 2},   {16, 2}, {17, 3}, {24, 3},   {25, 4},
                {40, 5}, {41, 6},  {48, 6},  {56, 7}, {57, 8}, {64, 8},   {65, 9},
                {72, 9}, {73, 10}, {80, 10}, {81, 0}, {88, 0}, {4096, 0}, {100000, 0}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.size);
        free_all_memory();
        auto* block = static_cast<unsigned char*>(getmem(r.size));
        EXPECT_TRUE(all_bytes(block, r.size, 0));
        std::memset(block, 0x5A, r.size); // the whole request is writable
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 8, 0u);
        if (r.size_class == 0) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
        }
        std::vector<int> expected(HEAP_SIZE_CLASSES, 0);
        if (r.size_class != 0) expected[r.size_class - 1] = 1;
        EXPECT_EQ(page_counts(), expected);
        EXPECT_EQ(heap_large_block_count(), r.size_class == 0 ? 1u : 0u);
        EXPECT_EQ(heap_system_bytes() - baseline_,
                  r.size_class == 0 ? size_t(r.size) + 32 : page_size(r.size_class));
    }
}

// A block that its caller fills itself is laid out and counted as getmem's: a small
// request comes from its class page (zeroed, like every block of a page), a large one is
// a large block whose bytes are all writable, given back by freemem and by the release
// of the whole heap; a large block grown by reallocmem keeps what was written.
TEST_F(Heap, UnzeroedBlocksAreCountedAndGivenBackAsOtherBlocks) {
    auto* small = static_cast<unsigned char*>(getmem_unzeroed(40));
    EXPECT_TRUE(all_bytes(small, 40, 0));
    EXPECT_EQ(heap_class_page_count(5), 1);
    EXPECT_EQ(heap_large_block_count(), 0u);
    size_t with_page = heap_system_bytes();

    auto* large = static_cast<unsigned char*>(getmem_unzeroed(5000));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(large) % 16, 0u);
    EXPECT_EQ(heap_large_block_count(), 1u);
    EXPECT_EQ(heap_system_bytes() - with_page, 5000u + 32);
    fill_pattern(large, 5000);
    auto* grown = static_cast<unsigned char*>(reallocmem(large, 6000));
    EXPECT_TRUE(has_pattern(grown, 5000));
    EXPECT_TRUE(all_bytes(grown + 5000, 1000, 0));
    freemem(grown);
    EXPECT_EQ(heap_large_block_count(), 0u);
    EXPECT_EQ(heap_system_bytes(), with_page);

    getmem_unzeroed(70000);
    getmem_unzeroed(100);
    EXPECT_EQ(heap_large_block_count(), 2u);
    free_all_memory();
    EXPECT_EQ(heap_large_block_count(), 0u);
    EXPECT_EQ(heap_system_bytes(), baseline_);
}

// An arena block is a large block like any other: counted, 16-byte aligned, usable from
// its first to its last byte whether or not the system backs it with huge pages, given
// back alone or with the heap; beyond the limit it is the fatal out-of-memory message.
TEST_F(Heap, ArenaBlocksAreLargeBlocksUsableWholeAndGivenBack) {
    const uint32_t sizes[] = {81, 70000, (uint32_t(8) << 20) - 64, (uint32_t(5) << 20) + 12345};
    std::vector<unsigned char*> blocks;
    size_t bytes = 0;
    for (uint32_t size : sizes) {
        SCOPED_TRACE(size);
        auto* block = static_cast<unsigned char*>(getmem_arena_block(size));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
        bytes += size + 32;
        EXPECT_EQ(heap_system_bytes() - baseline_, bytes);
        fill_pattern(block, size);
        blocks.push_back(block);
    }
    EXPECT_EQ(heap_large_block_count(), 4u);
    for (size_t i = 0; i < blocks.size(); ++i)
        EXPECT_TRUE(has_pattern(blocks[i], sizes[i])) << sizes[i];
    freemem(blocks[2]);
    EXPECT_EQ(heap_large_block_count(), 3u);
    EXPECT_EQ(heap_system_bytes() - baseline_, bytes - sizes[2] - 32);
    free_all_memory();
    EXPECT_EQ(heap_system_bytes(), baseline_);

    captured_messages messages;
    heap_set_system_limit(heap_system_bytes() + (size_t(1) << 20));
    bool fatal = false;
    try {
        getmem_arena_block(uint32_t(8) << 20);
    } catch (const fatal_exit_jump&) {
        fatal = true;
    }
    heap_set_system_limit(0);
    EXPECT_TRUE(fatal);
    EXPECT_NE(messages.text().find("C0122S: Out Of Memory."), std::string::npos);
}

// The peak keeps the most held at once through frees and growth; a reset starts it again
// from what is held now.
TEST_F(Heap, ThePeakOfSystemBytesOutlivesTheBlocksThatMadeIt) {
    heap_reset_system_peak();
    EXPECT_EQ(heap_system_peak_bytes(), baseline_);
    void* small = getmem(8);
    void* large = getmem(1000);
    size_t held = heap_system_bytes();
    EXPECT_EQ(held - baseline_, page_size(1) + 1000 + 32);
    freemem(large);
    EXPECT_EQ(heap_system_peak_bytes(), held);
    void* grown = reallocmem(getmem(100), 500);
    EXPECT_EQ(heap_system_peak_bytes(), held); // 500 + 32 beside the small page is less than before
    void* larger = reallocmem(grown, 20000);
    EXPECT_EQ(heap_system_peak_bytes(), heap_system_bytes());
    EXPECT_GT(heap_system_peak_bytes(), held);
    size_t top = heap_system_peak_bytes();
    freemem(larger);
    heap_reset_system_peak();
    EXPECT_EQ(heap_system_peak_bytes(), heap_system_bytes());
    EXPECT_LT(heap_system_peak_bytes(), top);
    freemem(small);
}

TEST_F(Heap, PagesHoldTheirClassCapacityInAddressOrderAndFullPagesGoToTheFront) {
    for (int n = 1; n <= HEAP_SIZE_CLASSES; ++n) {
        SCOPED_TRACE(n);
        free_all_memory();
        const uint32_t size = 8 * n;
        std::vector<char*> blocks;
        for (int i = 0; i < BLOCKS_PER_PAGE[n]; ++i)
            blocks.push_back(static_cast<char*>(getmem(size)));
        EXPECT_EQ(heap_class_page_count(n), 1);
        EXPECT_EQ(heap_page_used(n, 0), BLOCKS_PER_PAGE[n]);
        EXPECT_EQ(heap_system_bytes() - baseline_, page_size(n));
        EXPECT_EQ(blocks[1] - blocks[0], 8 * n + 16);
        EXPECT_EQ(blocks.back() - blocks.front(), ptrdiff_t(BLOCKS_PER_PAGE[n] - 1) * (8 * n + 16));

        getmem(size); // the first page is full: a second page, behind it
        EXPECT_EQ(heap_class_page_count(n), 2);
        EXPECT_EQ(heap_page_used(n, 0), BLOCKS_PER_PAGE[n]);
        EXPECT_EQ(heap_page_used(n, 1), 1);
        EXPECT_EQ(heap_system_bytes() - baseline_, 2 * page_size(n));
    }
}

TEST_F(Heap, BlocksAreZeroedWhenReused) {
    void* keep = getmem(24); // keeps the page alive
    void* a = getmem(24);
    std::memset(a, 0xAB, 24);
    freemem(a);
    void* b = getmem(24);
    EXPECT_EQ(b, a);
    EXPECT_TRUE(all_bytes(b, 24, 0));

    // A shorter request in the same class gets its whole capacity zeroed, so stale
    // bytes behind the request never resurface through reallocmem.
    std::memset(b, 0xCD, 24);
    freemem(b);
    void* c = getmem(17);
    EXPECT_EQ(c, a);
    auto* grown = static_cast<unsigned char*>(reallocmem(c, 300));
    EXPECT_TRUE(all_bytes(grown, 300, 0));

    void* large = getmem(500);
    std::memset(large, 0xEF, 500);
    freemem(large);
    EXPECT_TRUE(all_bytes(getmem(500), 500, 0));
    freemem(keep);
}

TEST_F(Heap, PageIsGivenBackWhenItsLastBlockReturns) {
    void* a = getmem(80);
    void* b = getmem(80);
    void* c = getmem(80);
    EXPECT_EQ(heap_page_used(10, 0), 3);
    freemem(b);
    freemem(a);
    EXPECT_EQ(heap_page_used(10, 0), 1);
    EXPECT_EQ(heap_hint_page_index(10), 0);
    freemem(c);
    EXPECT_EQ(heap_class_page_count(10), 0);
    EXPECT_EQ(heap_hint_page_index(10), -1);
    EXPECT_EQ(heap_system_bytes(), baseline_);

    getmem(80); // the next request makes a new page
    EXPECT_EQ(heap_class_page_count(10), 1);
    EXPECT_EQ(heap_page_used(10, 0), 1);
}

// Class 10 holds 100 blocks per page; blocks[100 * p + i] lies in the p-th page made.
class HeapPageOrder : public Heap {
protected:
    std::vector<void*> allocate(int count) {
        std::vector<void*> blocks;
        for (int i = 0; i < count; ++i)
            blocks.push_back(getmem(80));
        return blocks;
    }
    std::vector<int> used() {
        std::vector<int> out;
        for (int i = 0; i < heap_class_page_count(10); ++i)
            out.push_back(heap_page_used(10, i));
        return out;
    }
};

TEST_F(HeapPageOrder, ReleasingTheLastPageClearsTheHintAndAFreedFullPageMovesBehindFullPages) {
    std::vector<void*> blocks = allocate(250); // pages A and B full, C with 50
    EXPECT_EQ(used(), (std::vector<int>{100, 100, 50}));
    for (int i = 200; i < 250; ++i)
        freemem(blocks[i]);
    EXPECT_EQ(used(), (std::vector<int>{100, 100}));
    EXPECT_EQ(heap_hint_page_index(10), -1);

    freemem(blocks[5]); // page A
    EXPECT_EQ(used(), (std::vector<int>{100, 99}));
    EXPECT_EQ(heap_hint_page_index(10), 1);

    // Allocation takes from the last page; filled, it moves to the front.
    EXPECT_EQ(getmem(80), blocks[5]);
    EXPECT_EQ(used(), (std::vector<int>{100, 100}));

    freemem(blocks[7]);   // A again, behind B
    freemem(blocks[150]); // B: already in front of A, which has a free block
    EXPECT_EQ(used(), (std::vector<int>{99, 99}));
    EXPECT_EQ(heap_hint_page_index(10), 0);
    freemem(blocks[8]); // A, found by the walk from the tail, stays the last
    EXPECT_EQ(used(), (std::vector<int>{99, 98}));
    EXPECT_EQ(heap_hint_page_index(10), 1);
}

TEST_F(HeapPageOrder, ReturningIntoAFullHintPageMovesItBehindEveryFullPage) {
    std::vector<void*> blocks = allocate(300); // A, B, C full
    freemem(blocks[0]);                        // A goes to the tail and becomes the hint
    EXPECT_EQ(used(), (std::vector<int>{100, 100, 99}));
    EXPECT_EQ(heap_hint_page_index(10), 2);
    EXPECT_EQ(getmem(80), blocks[0]); // A full again, in front; still the hint
    EXPECT_EQ(used(), (std::vector<int>{100, 100, 100}));
    EXPECT_EQ(heap_hint_page_index(10), 0);

    freemem(blocks[1]); // through the hint: A passes both full pages
    EXPECT_EQ(used(), (std::vector<int>{100, 100, 99}));
    EXPECT_EQ(heap_hint_page_index(10), 2);
    freemem(blocks[250]); // C: moves behind B, in front of A
    EXPECT_EQ(used(), (std::vector<int>{100, 99, 99}));
    EXPECT_EQ(heap_hint_page_index(10), 1);
    freemem(blocks[100]); // B: joins the pages with free blocks, in front of them
    EXPECT_EQ(used(), (std::vector<int>{99, 99, 99}));
    EXPECT_EQ(heap_hint_page_index(10), 0);
}

TEST_F(Heap, BlockOutsideEveryPageIsLeftAloneWithANoticeLine) {
    const std::string notice = "freemem(): ATTEMPT MADE TO FREE A NODE WRONGLY ATTRIBUTED TO SMALL BLOCKS!\n";
    void* a = getmem(16);
    auto* b = static_cast<intptr_t*>(getmem(16));
    freemem(getmem(16)); // the page becomes the class's hint
    std::vector<int> counts = page_counts();

    captured_messages messages;
    alignas(16) intptr_t foreign[4] = {0, -3, 0, 0}; // a class-2 header outside every page
    freemem(&foreign[2]);
    EXPECT_EQ(messages.text(), notice);

    // A pointer into the middle of a block whose bytes look like a class mark.
    b[0] = -3;
    freemem(reinterpret_cast<char*>(b) + 8);
    EXPECT_EQ(messages.text(), notice + notice);

    EXPECT_EQ(page_counts(), counts);
    EXPECT_EQ(heap_page_used(2, 0), 2);
    freemem(a);
    freemem(b);
    EXPECT_EQ(heap_class_page_count(2), 0);
}

TEST_F(Heap, ReallocKeepsContentsAndZeroFillsTheGrownTail) {
    struct row {
        uint32_t from, to;
        uint32_t copied; // bytes of the old block that the new one holds
        int new_class;   // 0: large block
    } rows[] = {
        {10, 20, 16, 3},     // small to small: the old capacity (16) moves
        {20, 5, 5, 1},       // small to smaller small
        {40, 200, 40, 0},    // small to large: 40 bytes, the old capacity
        {33, 100, 40, 0},    // capacity 40, of which bytes 33..39 were zero
        {200, 16, 16, 2},    // large to small
        {100, 3000, 100, 0}, // large to large, growing
        {5000, 300, 300, 0}, // large to large, shrinking
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::to_string(r.from) + " -> " + std::to_string(r.to));
        free_all_memory();
        void* old_block = getmem(r.from);
        fill_pattern(old_block, r.from);
        auto* block = static_cast<unsigned char*>(reallocmem(old_block, r.to));
        uint32_t kept = std::min(r.copied, r.from);
        EXPECT_TRUE(has_pattern(block, kept));
        EXPECT_TRUE(all_bytes(block + kept, r.to - kept, 0));
        std::vector<int> expected(HEAP_SIZE_CLASSES, 0);
        if (r.new_class != 0) expected[r.new_class - 1] = 1;
        EXPECT_EQ(page_counts(), expected); // the old block was given back
        EXPECT_EQ(heap_large_block_count(), r.new_class == 0 ? 1u : 0u);
    }
}

TEST_F(Heap, LargeBlockGrownAgainAfterShrinkingHasAZeroTail) {
    void* block = getmem(5000);
    std::memset(block, 0x77, 5000);
    block = reallocmem(block, 100);
    block = reallocmem(block, 5000);
    EXPECT_TRUE(all_bytes(block, 100, 0x77));
    EXPECT_TRUE(all_bytes(static_cast<char*>(block) + 100, 4900, 0));
    EXPECT_EQ(heap_large_block_count(), 1u);
    EXPECT_EQ(heap_system_bytes() - baseline_, 5000u + 32);
    freemem(block);
    EXPECT_EQ(heap_large_block_count(), 0u);
    EXPECT_EQ(heap_system_bytes(), baseline_);
}

TEST_F(Heap, NullArgumentsAndDupstr) {
    freemem(nullptr);
    auto* fresh = static_cast<unsigned char*>(reallocmem(nullptr, 90));
    EXPECT_TRUE(all_bytes(fresh, 90, 0));
    EXPECT_EQ(heap_large_block_count(), 1u);

    EXPECT_EQ(dupstr(nullptr), nullptr);
    captured_messages messages;
    char* empty = dupstr("");
    EXPECT_STREQ(empty, "");
    EXPECT_EQ(heap_class_page_count(1), 1); // one byte, the terminator
    const char* text = "a text longer than eighty bytes, so that its copy is a large block of its own....";
    char* copy = dupstr(text);
    EXPECT_STREQ(copy, text);
    EXPECT_NE(copy, text);
    EXPECT_EQ(heap_large_block_count(), 2u);
    EXPECT_EQ(messages.text(), "");
}

TEST_F(Heap, FreeAllMemoryReleasesEverythingAndOnAnEmptyHeapOnlyResets) {
    free_all_memory();
    EXPECT_EQ(heap_system_bytes(), baseline_);
    EXPECT_EQ(page_counts(), std::vector<int>(HEAP_SIZE_CLASSES, 0));

    for (uint32_t size = 1; size <= 400; size += 3)
        getmem(size);
    freemem(getmem(72)); // leaves a hint in class 9
    EXPECT_GT(heap_large_block_count(), 0u);
    free_all_memory();
    EXPECT_EQ(heap_system_bytes(), baseline_);
    EXPECT_EQ(page_counts(), std::vector<int>(HEAP_SIZE_CLASSES, 0));
    EXPECT_EQ(heap_large_block_count(), 0u);
    for (int n = 1; n <= HEAP_SIZE_CLASSES; ++n)
        EXPECT_EQ(heap_hint_page_index(n), -1);

    EXPECT_TRUE(all_bytes(getmem(64), 64, 0)); // usable afterwards
}

TEST_F(Heap, SavedHeapSurvivesWorkOnAFreshHeapAndSwapsBackAndForth) {
    compiler_context context{};
    auto* kept_small = static_cast<char*>(getmem(24));
    auto* kept_large = static_cast<char*>(getmem(300));
    std::strcpy(kept_small, "kept");
    fill_pattern(kept_large, 300);
    EXPECT_EQ(heap_system_bytes() - baseline_, page_size(3) + (300 + 32));

    save_heap(&context.kept_heap);
    EXPECT_EQ(page_counts(), std::vector<int>(HEAP_SIZE_CLASSES, 0));
    EXPECT_EQ(heap_large_block_count(), 0u);

    auto* work = static_cast<char*>(getmem(24));
    std::strcpy(work, "work");
    getmem(24);
    getmem(1000);
    getmem(2000);

    swap_in_heap(&context.kept_heap); // the kept heap is active
    EXPECT_EQ(heap_page_used(3, 0), 1);
    EXPECT_EQ(heap_large_block_count(), 1u);
    EXPECT_STREQ(kept_small, "kept");
    EXPECT_TRUE(has_pattern(kept_large, 300));
    void* extra = getmem(24); // allocations go to the kept heap now
    EXPECT_EQ(heap_page_used(3, 0), 2);
    freemem(extra);

    heap_state active_before = active_heap;
    heap_state kept_before = context.kept_heap;
    swap_in_heap(&context.kept_heap);
    EXPECT_EQ(heap_page_used(3, 0), 2);
    EXPECT_EQ(heap_large_block_count(), 2u);
    EXPECT_STREQ(work, "work");
    swap_in_heap(&context.kept_heap);
    EXPECT_EQ(std::memcmp(&active_heap, &active_before, sizeof(heap_state)), 0);
    EXPECT_EQ(std::memcmp(&context.kept_heap, &kept_before, sizeof(heap_state)), 0);

    // Release the kept heap (active now) the way the library releases a result, then
    // the work heap: one page and two large blocks remain after the first release.
    free_all_memory();
    EXPECT_EQ(heap_system_bytes() - baseline_, page_size(3) + (1000 + 32) + (2000 + 32));
    swap_in_heap(&context.kept_heap);
    EXPECT_STREQ(work, "work");
    free_all_memory();
    EXPECT_EQ(heap_system_bytes(), baseline_);
}

TEST_F(Heap, ZeroFilledContextHoldsAnEmptyHeap) {
    void* mine = getmem(24);
    std::strcpy(static_cast<char*>(mine), "mine");
    compiler_context context{}; // its kept heap is all zero
    swap_in_heap(&context.kept_heap);
    EXPECT_EQ(page_counts(), std::vector<int>(HEAP_SIZE_CLASSES, 0));
    EXPECT_TRUE(all_bytes(getmem(24), 24, 0));
    EXPECT_EQ(heap_page_used(3, 0), 1);
    free_all_memory();
    swap_in_heap(&context.kept_heap);
    EXPECT_STREQ(static_cast<char*>(mine), "mine");
    EXPECT_EQ(heap_page_used(3, 0), 1);
}

TEST_F(Heap, SwapResultHeapActsOnlyForAResultHeapContext) {
    compiler_context context{};
    compiler_context* saved_context = current_context;
    getmem(24);
    save_heap(&context.kept_heap); // the context keeps the class-3 page

    struct row {
        bool set_context;
        uint32_t flags;
        bool swaps;
    } rows[] = {{false, CTX_RESULT_HEAP, false},
                {true, 0, false},
                {true, CTX_IDE_MODE, false},
                {true, CTX_RESULT_HEAP, true}};
    for (const row& r : rows) {
        SCOPED_TRACE(int(&r - rows));
        current_context = r.set_context ? &context : nullptr;
        context.flags = r.flags;
        swap_result_heap();
        EXPECT_EQ(heap_class_page_count(3), r.swaps ? 1 : 0);
        swap_result_heap();
        EXPECT_EQ(heap_class_page_count(3), 0);
    }
    current_context = saved_context;
    swap_in_heap(&context.kept_heap);
    free_all_memory();
}

// Under the address sanitizer every page and block comes from the system allocator.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool CHUNKS_IN_USE = false;
#else
constexpr bool CHUNKS_IN_USE = true;
#endif

// Blocks of every kind that a chunk can hold: small blocks of every class, large blocks
// of several capacity classes, up to the largest that a chunk holds.
const uint32_t MIXED_SIZES[] = {8, 24, 48, 80, 81, 100, 200, 1000, 4000, 20000, HEAP_LARGEST_CHUNK_BLOCK};

// Allocates about `bytes` in blocks of MIXED_SIZES, each filled with `fill`.
std::vector<std::pair<unsigned char*, uint32_t>> fill_heap(size_t bytes, unsigned char fill) {
    std::vector<std::pair<unsigned char*, uint32_t>> blocks;
    size_t total = 0;
    for (size_t i = 0; total < bytes; ++i) {
        uint32_t size = MIXED_SIZES[i % (sizeof MIXED_SIZES / sizeof MIXED_SIZES[0])];
        auto* block = static_cast<unsigned char*>(getmem(size));
        std::memset(block, fill, size);
        blocks.push_back({block, size});
        total += size;
    }
    return blocks;
}

// A small heap holds one chunk; a big one about one per 2 MiB that it holds; the release
// gives every chunk back, keeping at most 128 MiB mapped for the next heaps.
TEST_F(Heap, ChunksGrowWithTheHeapAndGoWithItsRelease) {
    if (!CHUNKS_IN_USE) GTEST_SKIP() << "no chunks under the address sanitizer";
    EXPECT_EQ(heap_chunk_count(), 0u);
    getmem(16);
    getmem(500);
    getmem(HEAP_LARGEST_CHUNK_BLOCK);
    EXPECT_EQ(heap_chunk_count(), 1u);
    free_all_memory();
    EXPECT_EQ(heap_chunk_count(), 0u);

    const size_t MB = size_t(1) << 20;
    fill_heap(20 * MB, 0x11);
    size_t held = heap_system_bytes() - baseline_;
    EXPECT_GE(held, 20 * MB);
    // Capacity rounding (at most an eighth) and chunk headers are the only overhead.
    EXPECT_GE(heap_chunk_count(), held / (2 * MB));
    EXPECT_LE(heap_chunk_count(), held / (2 * MB) * 9 / 8 + 2);
    free_all_memory();
    EXPECT_EQ(heap_chunk_count(), 0u);
    EXPECT_LE(heap_spare_chunk_count(), 64u);
    EXPECT_GT(heap_spare_chunk_count(), 0u);
}

// Pieces given back are taken again: rounds of allocating and giving back the same
// blocks keep the heap at the chunks of its first round.
TEST_F(Heap, GivenBackPiecesAreReusedSoRepeatedRoundsDoNotGrowTheHeap) {
    if (!CHUNKS_IN_USE) GTEST_SKIP() << "no chunks under the address sanitizer";
    getmem(8); // keeps a chunk alive between the rounds
    size_t chunks = 0;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        auto blocks = fill_heap(size_t(3) << 20, 0x22);
        if (round == 0) chunks = heap_chunk_count();
        EXPECT_EQ(heap_chunk_count(), chunks);
        for (size_t i = blocks.size(); i-- > 0;)
            freemem(blocks[i].first);
    }
}

// Blocks of a chunk that held other data before (a spare chunk of an earlier heap, a
// piece given back) come zero-filled like fresh ones.
TEST_F(Heap, BlocksFromReusedChunksAndPiecesAreZeroed) {
    if (!CHUNKS_IN_USE) GTEST_SKIP() << "no chunks under the address sanitizer";
    fill_heap(size_t(8) << 20, 0xAA);
    free_all_memory();
    ASSERT_GT(heap_spare_chunk_count(), 0u);
    auto blocks = fill_heap(size_t(8) << 20, 0);
    for (auto& b : blocks)
        std::memset(b.first, 0xBB, b.second);
    free_all_memory();
    // Taken the other way round, so that block boundaries fall elsewhere in the chunks.
    for (size_t i = 0, total = 0; total < (size_t(8) << 20); ++i) {
        const size_t n = sizeof MIXED_SIZES / sizeof MIXED_SIZES[0];
        uint32_t size = MIXED_SIZES[n - 1 - i % n];
        auto* block = static_cast<unsigned char*>(i % 2 ? getmem(size) : reallocmem(nullptr, size));
        ASSERT_TRUE(all_bytes(block, size, 0)) << "block " << i << " of " << size << " bytes";
        total += size;
    }
}

// The kept heap owns its chunks: the work heap's release, the reuse of its chunks by the
// next work heap and a kept block given back while the work heap is active leave every
// other kept block as it was; a given-back kept block is not reused by the work heap.
TEST_F(Heap, KeptHeapChunksSurviveTheWorkHeapAndAreNotSharedWithIt) {
    compiler_context context{};
    auto kept = fill_heap(size_t(6) << 20, 0x5C);
    // Between two other large blocks, so that giving it back while another heap is
    // active touches no list head.
    auto* given_back = static_cast<unsigned char*>(getmem(1000));
    kept.push_back({static_cast<unsigned char*>(getmem(1000)), 1000});
    std::memset(kept.back().first, 0x5C, 1000);
    save_heap(&context.kept_heap);

    for (int round = 0; round < 3; ++round) {
        fill_heap(size_t(6) << 20, 0xE7);
        free_all_memory(); // the work heap's chunks become spares for the next round
    }
    auto work = fill_heap(size_t(6) << 20, 0x3A);
    freemem(given_back); // a kept block, given back while the work heap is active
    for (int i = 0; i < 50; ++i) {
        auto* block = static_cast<unsigned char*>(getmem(1000));
        if (CHUNKS_IN_USE) {
            EXPECT_NE(block, given_back);
        }
        std::memset(block, 0x3A, 1000);
        work.push_back({block, 1000});
    }
    for (auto& b : kept)
        ASSERT_TRUE(all_bytes(b.first, b.second, 0x5C)) << b.second;

    // The kept heap's release leaves the work heap's blocks alone.
    swap_in_heap(&context.kept_heap);
    free_all_memory();
    swap_in_heap(&context.kept_heap);
    fill_heap(size_t(6) << 20, 0x99); // reuses the kept heap's chunks
    for (auto& b : work)
        ASSERT_TRUE(all_bytes(b.first, b.second, 0x3A)) << b.second;
}

// Releasing a heap gives back exactly what it still holds: its pages and its large
// blocks as they last were (grown or shrunk in place, moved, also while another heap was
// active), without a block of it that was given back while another heap was active, and
// without the other heap's blocks.
TEST_F(Heap, EachHeapsReleaseGivesBackExactlyTheBytesItStillHolds) {
    // The system allocator would move the block grown while the work heap is active.
    if (!CHUNKS_IN_USE) GTEST_SKIP() << "no chunks under the address sanitizer";
    compiler_context context{};
    getmem(24);
    void* grown = reallocmem(getmem(1000), 1010);
    void* shrunk = reallocmem(getmem(4000), 2500);
    void* moved = reallocmem(getmem(200), 9000);
    void* given_back = getmem(3000);
    void* grown_elsewhere = getmem(1000);
    getmem(2000);
    ASSERT_NE(grown, nullptr);
    ASSERT_NE(shrunk, nullptr);
    ASSERT_NE(moved, nullptr);
    const size_t kept_bytes = page_size(3) + (1010 + 32) + (2500 + 32) + (9000 + 32) + (2000 + 32);
    EXPECT_EQ(heap_large_block_count(), 6u);
    EXPECT_EQ(heap_system_bytes() - baseline_, kept_bytes + (3000 + 32) + (1000 + 32));
    save_heap(&context.kept_heap);

    getmem(500);
    getmem(16);
    freemem(given_back);
    EXPECT_EQ(reallocmem(grown_elsewhere, 1040), grown_elsewhere); // within its capacity
    EXPECT_EQ(heap_large_block_count(), 1u);
    EXPECT_EQ(heap_system_bytes() - baseline_, kept_bytes + (1040 + 32) + page_size(2) + (500 + 32));
    free_all_memory();
    EXPECT_EQ(heap_system_bytes() - baseline_, kept_bytes + (1040 + 32));

    swap_in_heap(&context.kept_heap);
    EXPECT_EQ(heap_large_block_count(), 5u);
    free_all_memory();
    EXPECT_EQ(heap_system_bytes(), baseline_);
    EXPECT_EQ(heap_large_block_count(), 0u);
}

// An arena block with a mapping of its own grows and shrinks like any large block: the
// contents kept, the grown tail zero, counted as a large block of its size.
TEST_F(Heap, MappedArenaBlocksKeepTheirContentsThroughReallocation) {
    const uint32_t MB = uint32_t(1) << 20;
    struct row {
        uint32_t from, to;
    } rows[] = {
        {3 * MB, 3 * MB + MB / 2}, // within its mapping
        {3 * MB, 5 * MB},          // beyond it
        {5 * MB, 3 * MB},          // into a smaller mapping
        {3 * MB, 200000},          // down to a block of the system allocator
        {3 * MB, 1000},            // down to a chunk's piece
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::to_string(r.from) + " -> " + std::to_string(r.to));
        free_all_memory();
        auto* block = static_cast<unsigned char*>(getmem_arena_block(r.from));
        fill_pattern(block, r.from);
        EXPECT_EQ(heap_system_bytes() - baseline_, size_t(r.from) + 32);
        auto* moved = static_cast<unsigned char*>(reallocmem(block, r.to));
        uint32_t kept = std::min(r.from, r.to);
        EXPECT_TRUE(has_pattern(moved, kept));
        EXPECT_TRUE(all_bytes(moved + kept, r.to - kept, 0));
        EXPECT_EQ(heap_system_bytes() - baseline_, size_t(r.to) + 32);
        EXPECT_EQ(heap_large_block_count(), 1u);
        freemem(moved);
        EXPECT_EQ(heap_system_bytes(), baseline_);
    }
}

// An arena mapping given back is kept for the next arena block of its size, which a later
// compilation takes without faulting its memory in again; one of another size is new.
TEST_F(Heap, AGivenBackArenaMappingServesTheNextBlockOfItsSize) {
    if (!CHUNKS_IN_USE) GTEST_SKIP() << "no mappings of their own under the address sanitizer";
    const uint32_t size = (uint32_t(8) << 20) - 64;
    auto* first = static_cast<unsigned char*>(getmem_arena_block(size));
    fill_pattern(first, size);
    free_all_memory();
    auto* again = static_cast<unsigned char*>(getmem_arena_block(size));
    EXPECT_EQ(again, first);
    EXPECT_EQ(heap_system_bytes() - baseline_, size_t(size) + 32);
    std::memset(again, 0x42, size); // usable whole
    auto* other = static_cast<unsigned char*>(getmem_arena_block(size / 2));
    EXPECT_NE(other, first);
    fill_pattern(other, size / 2);
    EXPECT_TRUE(all_bytes(again, size, 0x42));
    freemem(again);
    freemem(other);
    EXPECT_EQ(heap_large_block_count(), 0u);
}

TEST_F(Heap, ExhaustionIsTheFatalOutOfMemoryMessage) {
    void* large = getmem(100);
    fill_pattern(large, 100);
    // Each request fails because the system allocator may hand out only `room` more
    // bytes; a request that wrapped round to a small size would fit in a megabyte.
    const size_t MB = size_t(1) << 20;
    struct row {
        const char* what;
        void* block;
        uint32_t size;
        size_t room;
    } rows[] = {
        {"largest request", nullptr, UINT32_MAX, MB},
        {"request whose rounding would wrap", nullptr, UINT32_MAX - 6, MB},
        {"new page", nullptr, 8, 0},
        {"large block", nullptr, 81, 0},
        {"large block grown", large, 100000, 0},
        {"large block grown within its piece", large, 110, 0},
        {"grown to the largest size", large, UINT32_MAX, MB},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        captured_messages messages;
        heap_set_system_limit(heap_system_bytes() + r.room);
        bool fatal = false;
        try {
            r.block ? reallocmem(r.block, r.size) : getmem(r.size);
        } catch (const fatal_exit_jump&) {
            fatal = true;
        }
        heap_set_system_limit(0);
        EXPECT_TRUE(fatal);
        EXPECT_NE(messages.text().find("C0122S: Out Of Memory."), std::string::npos);
    }
    // The block whose growth failed is still owned by the heap and intact.
    EXPECT_EQ(heap_large_block_count(), 1u);
    EXPECT_TRUE(has_pattern(large, 100));
    EXPECT_EQ(page_counts(), std::vector<int>(HEAP_SIZE_CLASSES, 0));
}

} // namespace
