// String arena and string builder: short-lived texts (generated names, concatenations,
// formatted fragments) made in a stack-like arena of chunks from the pooled heap.
//
// Allocation is a pointer bump; everything allocated after a mark (a value of `next`)
// is given back at once by arena_release_to. A builder grows one text at the end of the
// arena, across chunk boundaries if it must, and makes it contiguous when finished.
// While a builder is open, nothing else may be allocated from its arena.
//
// The chunks are pooled memory: free_all_memory releases them, and the arena must be
// initialised again (string_arena_init for compiler_string_arena) before further use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

struct arena_chunk;

struct string_arena {
    arena_chunk* chunk;    // current chunk (null before the first)
    char* next;            // next free byte
    char* end;             // end of the current chunk
    uint32_t default_size; // usable bytes of a chunk by default, a multiple of 4
};

struct string_builder {
    char* start;   // start of the text
    char* write;   // write position
    size_t room;   // bytes left in the reserved area
    size_t length; // bytes written so far
    string_arena* arena;
};

// The compiler's arena for short-lived texts, with chunks of 4096 bytes.
extern string_arena compiler_string_arena;

// Clears the arena (without releasing its old chunks, which belong to the heap), rounds
// the default chunk size up to a multiple of 4 (at least 4) and makes the first chunk.
void arena_init(string_arena* arena, uint32_t default_size);
// Initialises compiler_string_arena with chunks of 4096 bytes.
void string_arena_init();

// Returns n bytes rounded up to a multiple of 4, 4-byte aligned and not zeroed; makes a
// new chunk when they do not fit in the current one.
char* arena_alloc(string_arena* arena, size_t n);
// Gives back everything allocated after `mark`, releasing newer chunks to the heap, and
// returns the current chunk. A mark that lies in no chunk of the arena changes nothing.
arena_chunk* arena_release_to(string_arena* arena, const char* mark);

// Reserves the room left in the arena's current chunk and starts an empty text there.
void sb_begin(string_builder* builder, string_arena* arena);
// Adds n bytes (a null pointer only with n == 0).
void sb_append_n(string_builder* builder, const char* bytes, size_t n);
// Adds a 0-terminated text; null adds nothing.
void sb_append(string_builder* builder, const char* text);
// Adds the texts in order, up to the first null one.
void sb_append_texts(string_builder* builder, std::initializer_list<const char*> texts);
// sb_append_list(builder, text, text, ..., nullptr): adds the texts up to the first null.
template <typename... Texts>
void sb_append_list(string_builder* builder, Texts... texts) {
    sb_append_texts(builder, {texts...});
}
// Visits the pieces of an open builder's text from its byte `start` to its end, in order:
// one piece per chunk the text spans (a text that never left its chunk is one piece).
void sb_visit_pieces(const string_builder* builder, size_t start,
                     void (*visit)(const char* bytes, size_t n, void* context), void* context);
// Ends the text: returns it 0-terminated and contiguous, and gives back the unused
// room of the arena.
char* sb_finish(string_builder* builder);

// The concatenation, in compiler_string_arena, of the texts up to the first null one;
// null when the first text is null.
char* arena_concat_texts(std::initializer_list<const char*> texts);
// arena_concat(text, text, ..., nullptr).
template <typename... Texts>
char* arena_concat(Texts... texts) {
    return arena_concat_texts({texts...});
}
// a followed by b (null: nothing) in compiler_string_arena.
char* arena_concat2(const char* a, const char* b);
// A copy of the text in compiler_string_arena; null for null.
char* arena_dup(const char* text);
// A formatted text in compiler_string_arena. "%d", "%ld", "%u", "%X", "%E" (a double),
// "%c" and "%s" take an argument each; after any other percent sign the next character
// is copied unchanged ("%%" gives "%"). Numbers are written in the "C" locale. A null
// format gives the empty text.
char* arena_format(const char* format, ...) __attribute__((format(printf, 1, 2)));
