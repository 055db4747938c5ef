// Test-only control of the placeholder lexer view (lexer_view_placeholder.cpp): lets a
// test describe an open input (a current line, a token, a file and a module) for the
// message printer. Production code never includes this header. It goes away with the
// placeholder when the lexer and the input stack are built.
#pragma once

#include <cstdint>
#include <string>

struct placeholder_input {
    int32_t current_line = 0;        // global line of the current token
    bool has_line = false;           // a current line exists
    std::string line_text;           // the current line (with its line end)
    int32_t token_offset = 0;        // current token's offset in line_text
    bool at_end = true;              // the input has been read to its end
    int32_t previous_line = 0;       // the previous token's line ...
    std::string previous_line_text;  // ... its text ...
    int32_t previous_offset = 0;     // ... and the previous token's offset in it
    std::string file_name;           // the file that holds every line
    std::string module_name;         // the module that holds every line
    bool reporting_off = false;      // the lexer mutes messages
    bool skipping_directive = false; // directive-skipping mode
    bool end_of_directives = false;  // the current token is "end of directives"
};

// Makes the placeholder describe `input`; placeholder_input{} (or the reset) describes
// "no input open". The reset also turns warnings on.
void placeholder_set_input(const placeholder_input& input);
void placeholder_reset_input();
