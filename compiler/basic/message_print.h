// Printing of one finished message: the location prefix in the style chosen by
// -messageFormat, the "error "/"warning " word, the text, and in the `vyr` style the
// source line with a caret under the column. Lines are held back until the version
// banner is out, exact repeats are dropped, and after an out-of-memory or internal
// error message the plain path (no repeat filter, no source lines) is taken.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Print flags, also taken by report_error and report_warning.
enum : uint32_t {
    PRINT_NO_COLUMN = 0x01,         // no column and no source line
    PRINT_NO_LINE = 0x02,           // no line number
    PRINT_NO_LOCATION = 0x04,       // no location at all
    PRINT_AT_PREVIOUS_TOKEN = 0x08, // place the message at the previous token's line
    PRINT_NO_LINE_BREAK = 0x10,     // no leading line break for a message without location
    PRINT_AS_ERROR = 0x200,         // print with severity E
    PRINT_AS_WARNING = 0x400,       // print with severity W
};

// Prints `text` (a finished message) for a global line with the print flags. Returns 1 when the line counts
// as printed, 0 when it was not (an exact repeat, or -zoutlineOnly).
int print_message(uint32_t flags, int32_t line, const char* text);

// The location of a message.
struct message_location {
    int32_t line = 0;                 // line within its file; 0: no line number
    int32_t column = -1;              // 0-based column, or -1 for none
    std::string_view file_name;       // as shown
    std::string_view added_extension; // ".asn" or ""
    std::string_view module_name;     // "" when there is none
};

// Carries the print flags into format_message_location and gets bit 0 of `result`
// set once the location is written.
struct location_state {
    uint32_t flags = 0;
    uint32_t result = 0;
};
constexpr uint32_t LOCATION_WRITTEN = 0x01;

// Appends the location prefix (it begins with a line feed, except for a message
// without location under PRINT_NO_LINE_BREAK) in the style of options.message_format.
void format_message_location(location_state& state, std::string& buffer, const message_location& location);

// "vyr", "emacs" and "msvc" give 0, 1 and 2; any other word (or none) is the fatal
// C0712E.
int parse_message_format(const char* word);

// The reverse of parse_message_format; a value other than 0, 1 or 2 is the fatal C0712E.
const char* message_format_name(int value);

// True once C0122S or C0243S was printed: messages go out on the plain path.
bool plain_output();

// Clears the plain-output state; run at the start of every compilation.
void message_print_reset();
