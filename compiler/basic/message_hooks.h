// What message reporting asks of the tiers above it. Reporting lies below the lexer, the
// outline, the parsers and the library entry, yet a message shows the current source
// line with a caret, names its file and module, becomes an outline item, makes the
// parsers skip to a safe place after a syntax error, and (for a file error) sets the
// library's status. Each of those tiers installs its functions into this table at
// start-up (install_layer_hooks); a slot left empty answers as if no input were open:
// line 0, no line text, no outline item, and a syntax error ends the compilation.
#pragma once

#include <cstdint>

struct outline_item;

struct message_hooks_table {
    // The current input, as the lexer sees it.
    int32_t (*current_line)();           // global line of the current token, 0 with no input
    const char* (*line_text)();          // the current line, or null
    int32_t (*token_offset)();           // the current token's offset in line_text()
    bool (*at_end_of_input)();           // no current line to show
    int32_t (*use_previous_token_line)(); // makes the previous token's line current
    void (*restore_line_state)();        // undoes use_previous_token_line
    bool (*reporting_off)();             // the lexer mutes messages
    bool (*skipping_directive)();        // the lexer skips the rest of a directive
    // Global lines mapped to files and modules.
    int32_t (*local_line)(int32_t global_line);
    const char* (*file_name_at_line)(int32_t global_line);
    const char* (*module_name_at_line)(int32_t global_line);
    // The outline item of an error message, begun when the message is counted.
    outline_item* (*outline_begin_error)();
    void (*outline_end)(outline_item* item, const void* object);
    // After a syntax error has been printed and counted: resumes parsing at the place
    // the recovery state chooses, or leaves through a recovery point.
    void (*recover_from_syntax_error)(outline_item* item, const char* text);
    // After a warning that asks for it: skips the tokens up to the end of the module.
    void (*skip_tokens_past_end)();
    // The first file error of a library compilation: the library returns 132.
    void (*note_file_error)();
};

extern message_hooks_table message_hooks;
