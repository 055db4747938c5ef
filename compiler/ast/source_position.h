// A saved place in the source text: what the input stack records when the compiler will
// come back to a stretch of text (a value whose type is not known yet, a parameterized
// definition, a module re-read by a later phase). Type and value records keep such
// positions, so the record lies with them; the input stack makes and restores them.
#pragma once

#include <cstdint>

struct module_record;

// A saved place in the source: the current token of the moment.
struct source_position {
    int32_t line;           // global line of the token
    const char* file_name;  // the name the input was opened under
    int32_t column;         // offset of the token's first character in its line
    int64_t file_offset;    // offset of the line's start in the input file
    int32_t token_code;     // the token there; defer_value puts the following token's here
    int32_t simple_value;   // defer_value's simple-value flag (0 when saved)
    void* dummy_list;       // the dummy-parameter list in force
    void* dummy_mark;       // its scope mark
    module_record* module;  // the module being parsed
    uint8_t defer_flag;     // defer_value's byte flag (0 when saved)
    uint8_t comment_switch; // comment collection on
    // A copy of the definition path of the moment (a def_path of the directive tier,
    // opaque here), made current again while the text is re-read so that directives
    // aimed inside the text find it; none when no path was being kept.
    void* definition_path;
};
