// The emission layer of the Java generators: every printer, validator and coder method
// that jalvern writes goes through it. It keeps a current output file, an indentation
// level (4 columns a level, written as a tab for every 8 columns and blanks for the
// rest), printf-style writers, and a stack of open blocks. While a block is open the text
// is collected in memory instead of being written, so that the temporaries a block's body
// declares can be put at the head of the block once the body is known; when the
// outermost block closes, the collected text goes to the file with the declarations in
// their places. Misuse is the fatal internal error C1071S with the file code "0013".
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>

struct string_builder;

// The file code of the layer's internal errors.
inline constexpr char JAVA_EMIT_FILE_CODE[] = "0013";

// A row of the temporary-kind table: the Java type (none: the caller gives it) and the
// prefix of the temporary's name.
struct java_temp_kind {
    const char* type;
    const char* prefix;
};
constexpr int JAVA_TEMP_KIND_COUNT = 40;
extern const java_temp_kind java_temp_kinds[JAVA_TEMP_KIND_COUNT];

// A temporary number with only this bit set names the temporary by its prefix alone.
constexpr uint32_t JAVA_TEMP_PREFIX_ONLY = 0x80000000u;

// The extra word of a declaration that was already written in place.
inline const char* const JAVA_DECL_IN_PLACE = reinterpret_cast<const char*>(-1);

struct java_decl;

// A block frame.
struct java_block {
    java_block* enclosing;
    java_decl* insertion; // the declaration before which the block's next one goes
    uint32_t position;    // the text position at opening
    int32_t level;        // the level inside the block
};

// The layer's state.
struct java_emit_state {
    FILE* file = nullptr;       // the current output file
    int32_t level = 0;          // the indentation level
    java_block* block = nullptr; // the current block; none while nothing is collected
    const java_temp_kind* temp_kinds = java_temp_kinds;
};
extern java_emit_state java_emitter;

// The writers. A format may begin with newlines: they are written first, without
// indentation (java_emit and java_emit_ln write the format unchanged).
void java_emit(const char* format, ...) __attribute__((format(printf, 1, 2)));
void java_emit_ln(const char* format, ...) __attribute__((format(printf, 1, 2)));
void java_emit_at(int32_t level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void java_emit_line_at(int32_t level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void java_emit_indented(const char* format, ...) __attribute__((format(printf, 1, 2)));
void java_emit_line(const char* format, ...) __attribute__((format(printf, 1, 2)));
void java_emit_va(const char* format, va_list args);

// Opens a block: "<text>{" as a full line at the current level (no line when the text
// starts with byte 8), the level rises; the first open block starts the collecting.
// Returns the frame.
java_block* java_open_block(const char* text);
// Closes the current block (0013/358 when none is open): the level falls; the outermost
// block writes the collected text with its declarations; then "}<text>" as a full line
// unless the text starts with byte 8.
void java_close_block(const char* text);
// Closes n blocks with an empty text.
void java_close_blocks(int n);
// Whether text was written into the current block since it opened (0013/601 without a
// block); with check_decl 1 also when the block's insertion point is a declaration of
// the block itself.
int java_block_used(int check_decl);
// Opens a bare block "{" and returns 1 when the current block holds text; else 0.
int java_open_scope_if_used();
// The outermost open block (0013/646 without one).
java_block* java_outermost_block();

// A place in the collected text, and the text collected since such a place (a copy in
// the compiler's string arena; `flag` is -1 as the callers pass it).
struct java_text_place {
    uint32_t chunk;
    uint32_t position;
};
void java_text_mark(java_text_place* mark);
const char* java_text_since(const java_text_place& mark, int flag);

// The lines written since a mark: java_emit_mark remembers the emission position,
// java_lines_since_mark counts the line ends written after it (collected or not, the
// declarations inserted at a block's head included).
void java_emit_mark();
int32_t java_lines_since_mark();

// The type text of a temporary (the hint; the kind's type and a hint that starts with
// "["; the kind's type) and its name in *name (the prefix alone for JAVA_TEMP_PREFIX_ONLY,
// else the prefix and the number). A missing type is 0013/749, a name of 20 characters
// or more 0013/756. Both texts live in the compiler's string arena.
const char* java_temp_name(uint32_t number, const char* type_hint, int kind, const char** name);
// Declares a temporary in the block for insertion at its head; returns the name.
const char* java_declare_temp_in(uint32_t number, java_block* block, const char* type_hint, int kind,
                                 const char* initializer);
// Declares a temporary in the current block and writes the declaration line at once.
const char* java_declare_temp(uint32_t number, const char* type_hint, int kind, const char* initializer);
// Records a declaration in a block (0013/549 without one); a declaration of the same name
// in the block is merged with it. `extra` is none, JAVA_DECL_IN_PLACE or a text.
void java_decl_add(java_block* block, const char* type, const char* name, const char* initializer,
                   const char* extra);

// The indentation of a level: a tab for every 8 columns, blanks for the rest.
std::string java_indentation(int level);
// The same to a file, to a string builder, as a text in the string
// arena that starts with a line end, and into a buffer (0-terminated; returns its length).
void java_write_indent(FILE* file, int32_t level);
void sb_append_indent(string_builder* builder, int32_t level);
const char* java_newline_indent(int32_t level);
int indent_fill(char* buffer, int32_t level);

// No block, nothing collected, level 0, the line count at 0 (the start of a run).
void java_emit_reset();
