// String arena and string builder: chunks from the pooled heap, allocation by pointer
// bump, release to a mark, and texts built across chunk boundaries.
#include "compiler/basic/string_arena.h"

#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstring>
#include <vector>

#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/recovery.h"

// Header of a chunk; its usable bytes follow it. The arena keeps only the current
// chunk's end, so each chunk records the state of the arena in the chunk before it.
struct arena_chunk {
    arena_chunk* previous;
    char* previous_end;  // end of the previous chunk
    char* previous_next; // the arena's next free byte in it when this chunk was made
};
static_assert(sizeof(arena_chunk) == 3 * sizeof(void*));

string_arena compiler_string_arena = {nullptr, nullptr, nullptr, 4096};

namespace {

constexpr uint32_t COMPILER_CHUNK_SIZE = 4096;
// Largest usable size of a chunk: header included, it must fit getmem's 32-bit size.
constexpr size_t LARGEST_CHUNK = (UINT32_MAX - sizeof(arena_chunk)) & ~size_t(3);

[[noreturn]] void out_of_memory() {
    report_error(ERROR_FATAL, 0, 0, "%s", msg::C0122S);
    leave_through_fatal_exit(-1);
}

// n rounded up to a multiple of 4; a size no chunk can hold is out of memory.
size_t round4(size_t n) {
    if (n > LARGEST_CHUNK) out_of_memory();
    return (n + 3) & ~size_t(3);
}

char* chunk_data(arena_chunk* chunk) {
    return reinterpret_cast<char*>(chunk + 1);
}

// True when `p` lies in [low, high] (addresses of possibly different blocks).
bool between(const char* low, const char* p, const char* high) {
    auto a = reinterpret_cast<uintptr_t>(low), x = reinterpret_cast<uintptr_t>(p),
         b = reinterpret_cast<uintptr_t>(high);
    return a <= x && x <= b;
}

// Makes a chunk of max(size, default size) usable bytes the current one.
void new_chunk(string_arena* arena, size_t size) {
    size_t usable = round4(std::max<size_t>({size, arena->default_size, 4}));
    auto* chunk = static_cast<arena_chunk*>(getmem(uint32_t(sizeof(arena_chunk) + usable)));
    chunk->previous = arena->chunk;
    chunk->previous_end = arena->end;
    chunk->previous_next = arena->next;
    arena->chunk = chunk;
    arena->next = chunk_data(chunk);
    arena->end = arena->next + usable;
}

void ensure_chunk(string_arena* arena) {
    if (arena->chunk == nullptr) arena_init(arena, arena->default_size);
}

// Reserves everything from the next free byte to the chunk end for the builder.
void reserve_rest_of_chunk(string_builder* builder) {
    string_arena* arena = builder->arena;
    builder->write = arena->next;
    builder->room = size_t(arena->end - arena->next);
    arena->next = arena->end;
}

// Continues the builder's text in a new chunk with room for at least `needed` bytes.
// The builder grows only when its reserved room is used up, so the new chunk records
// the end of the text's latest piece as the arena's next free byte.
void grow(string_builder* builder, size_t needed) {
    string_arena* arena = builder->arena;
    new_chunk(arena, round4(needed));
    reserve_rest_of_chunk(builder);
}

// Copies the pieces of a text that spans chunks, in order, to `dest`. The last piece
// ends at `write` in `last`; each earlier piece ends where the arena's next free byte
// stood in its chunk when the following chunk was made.
void gather_pieces(const string_builder* builder, arena_chunk* last, char* dest) {
    size_t remaining = builder->length;
    const char* piece_end = builder->write;
    for (arena_chunk* chunk = last; chunk != nullptr && remaining > 0; chunk = chunk->previous) {
        char* data = chunk_data(chunk);
        bool first_piece = between(data, builder->start, piece_end);
        const char* piece_start = first_piece ? builder->start : data;
        size_t n = std::min(size_t(piece_end - piece_start), remaining);
        remaining -= n;
        std::memcpy(dest + remaining, piece_start, n);
        if (first_piece) break;
        piece_end = chunk->previous_next;
    }
}

// Rounds an address in a chunk up to a multiple of 4 (chunk ends are such multiples).
char* align4(char* p) {
    return p + (-reinterpret_cast<uintptr_t>(p) & 3);
}

void append_number(string_builder* builder, const char* first, std::to_chars_result result) {
    sb_append_n(builder, first, size_t(result.ptr - first));
}

// Appends a number in upper case ("BEEF", "1.500000E+00", "INF").
void append_upper(string_builder* builder, char* first, std::to_chars_result result) {
    std::transform(first, result.ptr, first, [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; });
    append_number(builder, first, result);
}

} // namespace

void arena_init(string_arena* arena, uint32_t default_size) {
    arena->chunk = nullptr;
    arena->next = arena->end = nullptr;
    arena->default_size = uint32_t(round4(std::max<uint32_t>(default_size, 4)));
    new_chunk(arena, arena->default_size);
}

void string_arena_init() {
    arena_init(&compiler_string_arena, COMPILER_CHUNK_SIZE);
}

char* arena_alloc(string_arena* arena, size_t n) {
    ensure_chunk(arena);
    size_t size = round4(n);
    if (size > size_t(arena->end - arena->next)) new_chunk(arena, size);
    char* block = arena->next;
    arena->next += size;
    return block;
}

arena_chunk* arena_release_to(string_arena* arena, const char* mark) {
    arena_chunk* chunk = arena->chunk;
    if (chunk == nullptr || mark == nullptr) return chunk;
    if (between(chunk_data(chunk), mark, arena->next)) {
        arena->next = const_cast<char*>(mark);
        return chunk;
    }
    // Find the older chunk that holds the mark before releasing anything.
    arena_chunk* holder = nullptr;
    for (arena_chunk* c = chunk; c->previous != nullptr; c = c->previous) {
        if (between(chunk_data(c->previous), mark, c->previous_end)) {
            holder = c->previous;
            break;
        }
    }
    if (holder == nullptr) return chunk;
    while (arena->chunk != holder) {
        arena_chunk* newest = arena->chunk;
        arena->chunk = newest->previous;
        arena->end = newest->previous_end;
        freemem(newest);
    }
    arena->next = const_cast<char*>(mark);
    return arena->chunk;
}

void sb_begin(string_builder* builder, string_arena* arena) {
    ensure_chunk(arena);
    if (arena->next == arena->end) new_chunk(arena, arena->default_size);
    builder->arena = arena;
    builder->start = arena->next;
    builder->length = 0;
    reserve_rest_of_chunk(builder);
}

void sb_append_n(string_builder* builder, const char* bytes, size_t n) {
    size_t fits = std::min(n, builder->room);
    if (fits > 0) std::memcpy(builder->write, bytes, fits);
    builder->write += fits;
    builder->room -= fits;
    builder->length += fits;
    if (fits == n) return;
    grow(builder, n - fits);
    std::memcpy(builder->write, bytes + fits, n - fits);
    builder->write += n - fits;
    builder->room -= n - fits;
    builder->length += n - fits;
}

void sb_append(string_builder* builder, const char* text) {
    if (text != nullptr) sb_append_n(builder, text, std::strlen(text));
}

void sb_append_texts(string_builder* builder, std::initializer_list<const char*> texts) {
    for (const char* text : texts) {
        if (text == nullptr) break;
        sb_append(builder, text);
    }
}

void sb_visit_pieces(const string_builder* builder, size_t start,
                     void (*visit)(const char* bytes, size_t n, void* context), void* context) {
    // The pieces are found from the last one backwards, as gather_pieces finds them.
    struct piece {
        const char* bytes;
        size_t n;
    };
    std::vector<piece> pieces;
    size_t remaining = builder->length;
    const char* piece_end = builder->write;
    for (arena_chunk* chunk = builder->arena->chunk; chunk != nullptr && remaining > 0; chunk = chunk->previous) {
        char* data = chunk_data(chunk);
        bool first_piece = between(data, builder->start, piece_end);
        const char* piece_start = first_piece ? builder->start : data;
        size_t n = std::min(size_t(piece_end - piece_start), remaining);
        remaining -= n;
        pieces.push_back({piece_end - n, n});
        if (first_piece) break;
        piece_end = chunk->previous_next;
    }
    size_t skip = start;
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) {
        if (skip >= it->n) {
            skip -= it->n;
            continue;
        }
        visit(it->bytes + skip, it->n - skip, context);
        skip = 0;
    }
}

char* sb_finish(string_builder* builder) {
    sb_append_n(builder, "", 1); // the terminator, counted in length from here on
    string_arena* arena = builder->arena;
    arena_chunk* last = arena->chunk;
    char* text;
    if (between(chunk_data(last), builder->start, arena->end)) {
        text = builder->start;
    } else {
        size_t size = round4(builder->length);
        char* after_used = align4(builder->write);
        if (size <= size_t(arena->end - after_used)) {
            text = after_used;
        } else {
            arena->next = builder->write;
            new_chunk(arena, size);
            text = arena->next;
        }
        gather_pieces(builder, last, text);
    }
    arena->next = text + round4(builder->length);
    return text;
}

char* arena_concat_texts(std::initializer_list<const char*> texts) {
    if (texts.size() == 0 || *texts.begin() == nullptr) return nullptr;
    string_builder builder;
    sb_begin(&builder, &compiler_string_arena);
    sb_append_texts(&builder, texts);
    return sb_finish(&builder);
}

char* arena_concat2(const char* a, const char* b) {
    string_builder builder;
    sb_begin(&builder, &compiler_string_arena);
    sb_append(&builder, a);
    sb_append(&builder, b);
    return sb_finish(&builder);
}

char* arena_dup(const char* text) {
    if (text == nullptr) return nullptr;
    size_t n = std::strlen(text) + 1;
    return static_cast<char*>(std::memcpy(arena_alloc(&compiler_string_arena, n), text, n));
}

char* arena_format(const char* format, ...) {
    string_builder builder;
    sb_begin(&builder, &compiler_string_arena);
    va_list args;
    va_start(args, format);
    char number[40];
    char* const last = number + sizeof number;
    for (const char* p = format; p != nullptr && *p != '\0'; ++p) {
        if (*p != '%') {
            size_t run = std::strcspn(p, "%");
            sb_append_n(&builder, p, run);
            p += run - 1;
            continue;
        }
        char conversion = *++p;
        if (conversion == '\0') break;
        switch (conversion) {
        case 'd':
            append_number(&builder, number, std::to_chars(number, last, va_arg(args, int)));
            break;
        case 'u':
            append_number(&builder, number, std::to_chars(number, last, va_arg(args, unsigned)));
            break;
        case 'X':
            append_upper(&builder, number, std::to_chars(number, last, va_arg(args, unsigned), 16));
            break;
        case 'E':
            append_upper(&builder, number,
                         std::to_chars(number, last, va_arg(args, double), std::chars_format::scientific, 6));
            break;
        case 'c': {
            char c = char(va_arg(args, int));
            sb_append_n(&builder, &c, 1);
            break;
        }
        case 's': {
            const char* text = va_arg(args, const char*);
            sb_append(&builder, text != nullptr ? text : "(null)");
            break;
        }
        case 'l':
            if (p[1] == 'd') {
                ++p;
                append_number(&builder, number, std::to_chars(number, last, va_arg(args, long)));
                break;
            }
            [[fallthrough]];
        default:
            sb_append_n(&builder, &conversion, 1);
            break;
        }
    }
    va_end(args);
    return sb_finish(&builder);
}
