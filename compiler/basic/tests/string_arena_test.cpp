// Tests of the string arena and string builder: allocation sizes and chunks, release to
// a mark, texts built across chunks, concatenation and formatting.
#include "compiler/basic/string_arena.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compiler/basic/heap.h"

namespace {

// Every chunk of an arena with a default size of 64 or more is a large block of the
// heap (64 usable bytes behind a 24-byte header), so chunks are counted as large blocks.
class StringArena : public ::testing::Test {
protected:
    void SetUp() override {
        free_all_memory();
        arena_init(&arena, 64);
    }
    void TearDown() override { free_all_memory(); }
    size_t chunks() { return heap_large_block_count(); }
    size_t room() { return size_t(arena.end - arena.next); }
    string_arena arena{};
};

TEST_F(StringArena, InitRoundsTheChunkSizeUpToAMultipleOfFour) {
    struct row {
        uint32_t requested, usable;
    } rows[] = {{64, 64}, {61, 64}, {4097, 4100}, {1, 4}, {0, 4}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.requested);
        string_arena other{};
        arena_init(&other, r.requested);
        EXPECT_EQ(other.default_size, r.usable);
        EXPECT_EQ(size_t(other.end - other.next), r.usable);
    }
    string_arena_init();
    EXPECT_EQ(compiler_string_arena.end - compiler_string_arena.next, 4096);
}

TEST_F(StringArena, AllocationAdvancesByTheSizeRoundedUpToFour) {
    struct row {
        size_t n, advance;
    } rows[] = {{0, 0}, {1, 4}, {3, 4}, {4, 4}, {5, 8}, {13, 16}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.n);
        char* before = arena.next;
        char* block = arena_alloc(&arena, r.n);
        EXPECT_EQ(block, before);
        EXPECT_EQ(size_t(arena.next - before), r.advance);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 4, 0u);
    }
    EXPECT_EQ(chunks(), 1u);
}

TEST_F(StringArena, RequestThatDoesNotFitGetsAChunkOfItsSizeOrTheDefault) {
    arena_alloc(&arena, 4);
    EXPECT_EQ(room(), 60u);
    char* big = arena_alloc(&arena, 99); // 100 bytes: a chunk of exactly that
    EXPECT_EQ(chunks(), 2u);
    EXPECT_EQ(room(), 0u);
    EXPECT_EQ(arena.next - big, 100);
    arena_alloc(&arena, 1); // the default size again
    EXPECT_EQ(chunks(), 3u);
    EXPECT_EQ(room(), 60u);
}

TEST_F(StringArena, ReleaseToAMarkInTheCurrentChunkOnlyMovesTheNextFreeByte) {
    arena_alloc(&arena, 8);
    char* mark = arena.next;
    arena_chunk* current = arena.chunk;
    arena_alloc(&arena, 8);
    arena_alloc(&arena, 20);
    EXPECT_EQ(arena_release_to(&arena, mark), current);
    EXPECT_EQ(arena.next, mark);
    EXPECT_EQ(chunks(), 1u);
    EXPECT_EQ(arena_alloc(&arena, 4), mark);
}

TEST_F(StringArena, ReleaseToAMarkInAnOlderChunkFreesEveryNewerChunk) {
    arena_alloc(&arena, 4);
    char* first_mark = arena.next;
    arena_chunk* first_chunk = arena.chunk;
    char* first_end = arena.end;
    arena_alloc(&arena, 100);
    char* second_mark = arena.next; // the end of the second chunk
    arena_alloc(&arena, 60);
    arena_alloc(&arena, 200);
    EXPECT_EQ(chunks(), 4u);

    arena_release_to(&arena, second_mark);
    EXPECT_EQ(chunks(), 2u);
    EXPECT_EQ(arena.next, second_mark);
    EXPECT_EQ(room(), 0u);

    EXPECT_EQ(arena_release_to(&arena, first_mark), first_chunk);
    EXPECT_EQ(chunks(), 1u);
    EXPECT_EQ(arena.chunk, first_chunk);
    EXPECT_EQ(arena.next, first_mark);
    EXPECT_EQ(arena.end, first_end);
    EXPECT_EQ(arena_alloc(&arena, 60), first_mark); // the old room is usable again
    EXPECT_EQ(chunks(), 1u);
}

TEST_F(StringArena, ReleaseToAMarkOutsideTheArenaChangesNothing) {
    arena_alloc(&arena, 100);
    arena_alloc(&arena, 8); // a third chunk
    char* next = arena.next;
    char elsewhere[8];
    for (const char* mark : {static_cast<const char*>(nullptr), static_cast<const char*>(elsewhere)}) {
        arena_release_to(&arena, mark);
        EXPECT_EQ(chunks(), 3u);
        EXPECT_EQ(arena.next, next);
    }
}

// Texts built in an arena of 64-byte chunks; `room` is what the current chunk has left
// when the builder starts.
TEST_F(StringArena, BuilderReturnsTheWholeTextContiguousWhereverItsPiecesLie) {
    struct row {
        const char* what;
        size_t room;
        std::vector<size_t> appends;
        size_t chunks;    // chunks afterwards
        size_t room_left; // in the current chunk afterwards
        bool in_place;    // the text stays where it started
    } rows[] = {
        {"fits in the reserved room", 60, {20}, 1, 36, true},
        {"fills the room: the terminator goes to a new chunk", 12, {12}, 2, 44, false},
        {"spans two chunks, copied behind the last piece", 12, {10, 10}, 2, 28, false},
        {"spans three chunks, copied into a chunk of its own", 12, {100}, 4, 0, false},
        {"many appends over four chunks", 8, {30, 30, 30, 30, 30}, 5, 0, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        free_all_memory();
        arena_init(&arena, 64);
        arena_alloc(&arena, 64 - r.room);
        char* mark = arena.next;

        string_builder builder;
        sb_begin(&builder, &arena);
        std::string expected;
        for (size_t n : r.appends) {
            std::string piece;
            for (size_t i = 0; i < n; ++i)
                piece += char('a' + (expected.size() + i) % 26);
            sb_append_n(&builder, piece.data(), piece.size());
            expected += piece;
        }
        char* text = sb_finish(&builder);
        EXPECT_EQ(std::string(text), expected);
        EXPECT_EQ(text == mark, r.in_place);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(text) % 4, 0u);
        EXPECT_EQ(arena.next, text + (expected.size() + 1 + 3) / 4 * 4);
        EXPECT_EQ(chunks(), r.chunks);
        EXPECT_EQ(room(), r.room_left);

        arena_release_to(&arena, mark);
        EXPECT_EQ(chunks(), 1u);
        EXPECT_EQ(room(), r.room);
    }
}

TEST_F(StringArena, BuilderAppendsTextsAndLists) {
    string_builder builder;
    sb_begin(&builder, &arena);
    sb_append(&builder, "one");
    sb_append(&builder, nullptr);
    sb_append_n(&builder, "two-and-more", 3);
    sb_append_n(&builder, nullptr, 0);
    sb_append_list(&builder, ", ", "three", "", "four", nullptr);
    sb_append_list(&builder, "|", nullptr, "not this");
    EXPECT_STREQ(sb_finish(&builder), "onetwo, threefour|");

    sb_begin(&builder, &arena);
    EXPECT_STREQ(sb_finish(&builder), "");
}

class CompilerStringArena : public ::testing::Test {
protected:
    void SetUp() override {
        free_all_memory();
        string_arena_init();
    }
    void TearDown() override { free_all_memory(); }
};

TEST_F(CompilerStringArena, ConcatenationsAndCopies) {
    EXPECT_STREQ(arena_concat("ab", "", "cd", "ef", nullptr), "abcdef");
    EXPECT_STREQ(arena_concat("x", nullptr, "y"), "x");
    EXPECT_EQ(arena_concat(nullptr), nullptr);
    EXPECT_EQ(arena_concat(), nullptr);

    const char* first = "first";
    char* copy = arena_concat2(first, nullptr);
    EXPECT_STREQ(copy, "first");
    EXPECT_NE(copy, first);
    EXPECT_STREQ(arena_concat2("ab", "cd"), "abcd");
    EXPECT_STREQ(arena_concat2(nullptr, "cd"), "cd");

    char* dup = arena_dup(first);
    EXPECT_STREQ(dup, "first");
    EXPECT_NE(dup, first);
    EXPECT_EQ(arena_dup(nullptr), nullptr);

    // Longer than a chunk: the texts come back whole.
    std::string a(3000, 'a'), b(3000, 'b'), c(3000, 'c');
    EXPECT_EQ(std::string(arena_concat(a.c_str(), b.c_str(), c.c_str(), nullptr)), a + b + c);
    EXPECT_EQ(std::string(arena_dup((a + b).c_str())), a + b);
    EXPECT_EQ(std::string(arena_concat2(c.c_str(), a.c_str())), c + a);
}

TEST_F(CompilerStringArena, FormatConversions) {
    std::string long_text(5000, 'z');
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat"
#pragma GCC diagnostic ignored "-Wformat-extra-args"
#pragma GCC diagnostic ignored "-Wformat-zero-length"
#pragma GCC diagnostic ignored "-Wformat-overflow"
    // Only the listed conversions take an argument; other characters after a percent
    // sign are copied, and a percent sign at the very end is dropped.
    struct row {
        const char* got;
        const char* expected;
    } rows[] = {
        {arena_format("n=%d;", -17), "n=-17;"},
        {arena_format("%d", 2147483647), "2147483647"},
        {arena_format("%ld", -2147483647L - 1), "-2147483648"},
        {arena_format("%u", 4294967295u), "4294967295"},
        {arena_format("%X/%X", 0xBEEFu, 0u), "BEEF/0"},
        {arena_format("%E", 1.5), "1.500000E+00"},
        {arena_format("%E", 12345.678), "1.234568E+04"},
        {arena_format("%E", -0.00025), "-2.500000E-04"},
        {arena_format("%E", 0.0), "0.000000E+00"},
        {arena_format("%E", 1e100), "1.000000E+100"},
        {arena_format("[%c]", 'Q'), "[Q]"},
        {arena_format("%s|%s|%s", "ab", "", static_cast<const char*>(nullptr)), "ab||(null)"},
        {arena_format("100%%"), "100%"},
        {arena_format("%q%l%"), "ql"},
        {arena_format(""), ""},
        {arena_format(nullptr), ""},
    };
#pragma GCC diagnostic pop
    for (const row& r : rows)
        EXPECT_STREQ(r.got, r.expected);
    EXPECT_EQ(std::string(arena_format("<%s>", long_text.c_str())), "<" + long_text + ">");
}

} // namespace
