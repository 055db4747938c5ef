// The emission layer: writers, blocks that collect their text, and the declarations of
// temporaries inserted at the head of their blocks.
//
// The declarations of all open blocks form one list, ordered by the position where they
// are inserted; each block keeps the place before which its next declaration goes. A
// block's first declaration goes before the first element the list had when the block
// opened, so walking the list from its end gives the declarations by rising position and,
// within a position, in the order they were made.
#include "javagen/driver/java_emit.h"

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "compiler/basic/string_arena.h"
#include "compiler/encoding/exer_diagnostics.h"

const java_temp_kind java_temp_kinds[JAVA_TEMP_KIND_COUNT] = {
    /*  0 */ {"int", "len"},
    /*  1 */ {"int", "idx"},
    /*  2 */ {nullptr, "temp"},
    /*  3 */ {"int", "indef_tags"},
    /*  4 */ {"int", "total_len"},
    /*  5 */ {"int", "end_pos"},
    /*  6 */ {"int", "field_mask"},
    /*  7 */ {nullptr, "otype"},
    /*  8 */ {"boolean", "processed"},
    /*  9 */ {"ASN1Type", "otype_pdu"},
    /* 10 */ {"AbstractData", "outermost"},
    /* 11 */ {nullptr, "oset"},
    /* 12 */ {nullptr, "infoobj"},
    /* 13 */ {"boolean", "comma"},
    /* 14 */ {nullptr, "source"},
    /* 15 */ {nullptr, "sink"},
    /* 16 */ {nullptr, "encRules"},
    /* 17 */ {"boolean", "_debug"},
    /* 18 */ {"boolean", "extroot"},
    /* 19 */ {"boolean", "_has_extensions"},
    /* 20 */ {"int", "nbits"},
    /* 21 */ {"boolean", "moreFragments"},
    /* 22 */ {"int", "fragmentLength"},
    /* 23 */ {"int", "fragment"},
    /* 24 */ {nullptr, "item"},
    /* 25 */ {nullptr, "bitstream"},
    /* 26 */ {"short", "tag"},
    /* 27 */ {"Coder", "coder"},
    /* 28 */ {nullptr, "stream"},
    /* 29 */ {"Coder", "subcoder"},
    /* 30 */ {nullptr, "content"},
    /* 31 */ {"java.io.StringWriter", "tracebuffer"},
    /* 32 */ {"int", "bitlen"},
    /* 33 */ {"String", "optFields"},
    /* 34 */ {"String", "mandatoryFields"},
    /* 35 */ {"String", "separator"},
    /* 36 */ {"String", "tag"},
    /* 37 */ {"boolean[]", "present"},
    /* 38 */ {nullptr, "reader"},
    /* 39 */ {nullptr, "writer"},
};

java_emit_state java_emitter;

struct java_decl {
    java_decl* next;
    java_decl* previous;
    std::string type;
    bool has_type;
    std::string name;
    std::string initializer;
    bool has_initializer;
    bool in_place;                   // written where it was declared
    std::vector<std::string> extras; // sorted byte-wise
    uint32_t position;               // the owning block's opening position
    int32_t level;                   // the owning block's inner level
};

namespace {

// Check numbers of the layer's internal errors.
enum : int32_t {
    CHECK_CLOSE_WITHOUT_BLOCK = 358,
    CHECK_DECLARATION_WITHOUT_BLOCK = 549,
    CHECK_USED_WITHOUT_BLOCK = 601,
    CHECK_OUTERMOST_WITHOUT_BLOCK = 646,
    CHECK_TEMPORARY_WITHOUT_TYPE = 749,
    CHECK_TEMPORARY_NAME_TOO_LONG = 756,
};

// The longest name a temporary may have.
constexpr size_t TEMPORARY_NAME_LIMIT = 19;

// The collecting state: the text, the declarations (a circular list around `sentinel`,
// their records kept in `records`), the frames of the open blocks.
struct collecting_state {
    std::string text;
    java_decl sentinel{};
    std::deque<java_decl> records;
    std::deque<java_block> frames;
    int64_t lines = 0; // line ends written through the layer
    int64_t mark = 0;  // the count at java_emit_mark
};
collecting_state collecting;

void fail(int32_t check) {
    exer_internal_error(JAVA_EMIT_FILE_CODE, check);
}

void reset_list() {
    collecting.sentinel.next = collecting.sentinel.previous = &collecting.sentinel;
    collecting.records.clear();
}

int64_t count_line_ends(const std::string& text) {
    int64_t count = 0;
    for (char c : text)
        count += c == '\n';
    return count;
}

// Writes text to the collecting buffer or to the file.
void put(const std::string& text) {
    if (text.empty()) return;
    collecting.lines += count_line_ends(text);
    if (java_emitter.block != nullptr) {
        collecting.text += text;
    } else if (java_emitter.file != nullptr) {
        std::fwrite(text.data(), 1, text.size(), java_emitter.file);
    }
}

std::string vformat(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0) return std::string();
    std::string text(size_t(length), '\0');
    std::vsnprintf(text.data(), size_t(length) + 1, format, args);
    return text;
}

// Writes the formatted text at a level: its leading line ends first, then the
// indentation, the rest, and a line end for the line writers.
void write_at(int32_t level, bool line, const char* format, va_list args) {
    size_t newlines = 0;
    while (format[newlines] == '\n')
        ++newlines;
    put(std::string(newlines, '\n'));
    put(java_indentation(level));
    put(vformat(format + newlines, args));
    if (line) put("\n");
}

void line_at(int32_t level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void line_at(int32_t level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    write_at(level, true, format, args);
    va_end(args);
}

// The declaration line written at a block's head.
std::string declaration_text(const java_decl& d) {
    if (!d.has_type) return java_indentation(d.level) + d.name + "\n";
    std::string text = java_indentation(d.level) + d.type + " " + d.name;
    if (d.has_initializer) text += " = " + d.initializer;
    return text + ";\n";
}

// Writes the collected text with the declarations in their places and forgets both.
void flush_collected() {
    std::string out;
    const std::string& text = collecting.text;
    size_t written = 0;
    bool after_declarations = false;
    auto write_text = [&](size_t end) {
        if (end <= written) return;
        if (after_declarations) out += "\n";
        after_declarations = false;
        out.append(text, written, end - written);
        written = end;
    };
    for (java_decl* d = collecting.sentinel.previous; d != &collecting.sentinel; d = d->previous) {
        if (d->in_place) continue;
        size_t at = d->position < text.size() ? d->position : text.size();
        write_text(at);
        out += declaration_text(*d);
        after_declarations = true;
    }
    write_text(text.size());
    // The declarations and the blank line after them are new lines of output.
    collecting.lines += count_line_ends(out) - count_line_ends(text);
    collecting.text.clear();
    reset_list();
    if (java_emitter.file != nullptr && !out.empty()) std::fwrite(out.data(), 1, out.size(), java_emitter.file);
}

bool starts_with_backspace(const char* text) {
    return text != nullptr && text[0] == '\b';
}

java_decl* merge_target(java_block* block, const char* name) {
    for (java_decl* d = block->insertion; d != nullptr && d != &collecting.sentinel && d->position == block->position;
         d = d->next)
        if (d->name == name) return d;
    return nullptr;
}

} // namespace

void java_emit_va(const char* format, va_list args) {
    put(vformat(format, args));
}

void java_emit(const char* format, ...) {
    va_list args;
    va_start(args, format);
    java_emit_va(format, args);
    va_end(args);
}

void java_emit_ln(const char* format, ...) {
    va_list args;
    va_start(args, format);
    java_emit_va(format, args);
    va_end(args);
    put("\n");
}

void java_emit_at(int32_t level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    write_at(level, false, format, args);
    va_end(args);
}

void java_emit_line_at(int32_t level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    write_at(level, true, format, args);
    va_end(args);
}

void java_emit_indented(const char* format, ...) {
    va_list args;
    va_start(args, format);
    write_at(java_emitter.level, false, format, args);
    va_end(args);
}

void java_emit_line(const char* format, ...) {
    va_list args;
    va_start(args, format);
    write_at(java_emitter.level, true, format, args);
    va_end(args);
}

java_block* java_open_block(const char* text) {
    if (!starts_with_backspace(text)) line_at(java_emitter.level, "%s{", text != nullptr ? text : "");
    ++java_emitter.level;
    if (java_emitter.block == nullptr) {
        collecting.text.clear();
        reset_list();
    }
    collecting.frames.push_back(java_block{java_emitter.block, collecting.sentinel.next,
                                           uint32_t(collecting.text.size()), java_emitter.level});
    java_emitter.block = &collecting.frames.back();
    return java_emitter.block;
}

void java_close_block(const char* text) {
    java_block* block = java_emitter.block;
    if (block == nullptr) fail(CHECK_CLOSE_WITHOUT_BLOCK);
    --java_emitter.level;
    java_emitter.block = block->enclosing;
    collecting.frames.pop_back();
    if (java_emitter.block == nullptr) flush_collected();
    if (!starts_with_backspace(text)) line_at(java_emitter.level, "}%s", text != nullptr ? text : "");
}

void java_close_blocks(int n) {
    for (int i = 0; i < n; ++i)
        java_close_block("");
}

int java_block_used(int check_decl) {
    java_block* block = java_emitter.block;
    if (block == nullptr) fail(CHECK_USED_WITHOUT_BLOCK);
    if (collecting.text.size() > block->position) return 1;
    if (check_decl == 0) return 0;
    java_decl* d = block->insertion;
    return d != nullptr && d != &collecting.sentinel && d->position == block->position ? 1 : 0;
}

int java_open_scope_if_used() {
    if (java_block_used(0) == 0) return 0;
    java_open_block("");
    return 1;
}

java_block* java_outermost_block() {
    java_block* block = java_emitter.block;
    if (block == nullptr) fail(CHECK_OUTERMOST_WITHOUT_BLOCK);
    while (block->enclosing != nullptr)
        block = block->enclosing;
    return block;
}

void java_text_mark(java_text_place* mark) {
    mark->chunk = 0;
    mark->position = uint32_t(collecting.text.size());
}

const char* java_text_since(const java_text_place& mark, int flag) {
    (void)flag;
    if (mark.position >= collecting.text.size()) return arena_dup("");
    return arena_dup(collecting.text.substr(mark.position).c_str());
}

void java_emit_mark() {
    collecting.mark = collecting.lines;
}

int32_t java_lines_since_mark() {
    return int32_t(collecting.lines - collecting.mark);
}

const char* java_temp_name(uint32_t number, const char* type_hint, int kind, const char** name) {
    const java_temp_kind& row = java_emitter.temp_kinds[kind >= 0 && kind < JAVA_TEMP_KIND_COUNT ? kind : 2];
    const char* type = nullptr;
    if (type_hint != nullptr && type_hint[0] == '[' && row.type != nullptr)
        type = arena_concat2(row.type, type_hint);
    else if (type_hint != nullptr)
        type = type_hint;
    else
        type = row.type;
    if (type == nullptr) fail(CHECK_TEMPORARY_WITHOUT_TYPE);
    const char* text = number == JAVA_TEMP_PREFIX_ONLY
                           ? arena_dup(row.prefix)
                           : arena_format("%s%d", row.prefix, int(number & ~JAVA_TEMP_PREFIX_ONLY));
    if (std::strlen(text) > TEMPORARY_NAME_LIMIT) fail(CHECK_TEMPORARY_NAME_TOO_LONG);
    *name = text;
    return type;
}

void java_decl_add(java_block* block, const char* type, const char* name, const char* initializer,
                   const char* extra) {
    if (block == nullptr) fail(CHECK_DECLARATION_WITHOUT_BLOCK);
    if (java_decl* known = merge_target(block, name)) {
        if (extra == JAVA_DECL_IN_PLACE) return;
        if (extra == nullptr) {
            known->extras.clear();
        } else {
            auto at = known->extras.begin();
            while (at != known->extras.end() && std::strcmp(at->c_str(), extra) < 0)
                ++at;
            if (at == known->extras.end() || *at != extra) known->extras.insert(at, extra);
        }
        if (initializer != nullptr) {
            known->initializer = initializer;
            known->has_initializer = true;
        }
        return;
    }
    collecting.records.emplace_back();
    java_decl* d = &collecting.records.back();
    d->has_type = type != nullptr;
    if (type != nullptr) d->type = type;
    d->name = name;
    d->has_initializer = initializer != nullptr;
    if (initializer != nullptr) d->initializer = initializer;
    d->in_place = extra == JAVA_DECL_IN_PLACE;
    if (extra != nullptr && extra != JAVA_DECL_IN_PLACE) d->extras.push_back(extra);
    d->position = block->position;
    d->level = block->level;
    java_decl* before = block->insertion;
    d->next = before;
    d->previous = before->previous;
    before->previous->next = d;
    before->previous = d;
    for (java_block* b = java_emitter.block; b != nullptr && b != block; b = b->enclosing)
        if (b->insertion == before) b->insertion = d;
    block->insertion = d;
}

const char* java_declare_temp_in(uint32_t number, java_block* block, const char* type_hint, int kind,
                                 const char* initializer) {
    const char* name = nullptr;
    const char* type = java_temp_name(number, type_hint, kind, &name);
    java_decl_add(block, type, name, initializer, nullptr);
    return name;
}

const char* java_declare_temp(uint32_t number, const char* type_hint, int kind, const char* initializer) {
    const char* name = nullptr;
    const char* type = java_temp_name(number, type_hint, kind, &name);
    java_decl_add(java_emitter.block, type, name, initializer, JAVA_DECL_IN_PLACE);
    if (initializer != nullptr)
        java_emit_line("%s %s = %s;", type, name, initializer);
    else
        java_emit_line("%s %s;", type, name);
    return name;
}

std::string java_indentation(int level) {
    int columns = level > 0 ? level * 4 : 0;
    return std::string(size_t(columns / 8), '\t') + std::string(size_t(columns % 8), ' ');
}

void java_write_indent(FILE* file, int32_t level) {
    std::string text = java_indentation(level);
    std::fwrite(text.data(), 1, text.size(), file);
}

void sb_append_indent(string_builder* builder, int32_t level) {
    std::string text = java_indentation(level);
    sb_append_n(builder, text.data(), text.size());
}

const char* java_newline_indent(int32_t level) {
    return arena_dup(("\n" + java_indentation(level)).c_str());
}

int indent_fill(char* buffer, int32_t level) {
    std::string text = java_indentation(level);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return int(text.size());
}

void java_emit_reset() {
    java_emitter = java_emit_state{};
    collecting.text.clear();
    collecting.frames.clear();
    reset_list();
    collecting.lines = 0;
    collecting.mark = 0;
}
