// Which warnings and informatory messages are shown: the option flags, the list of
// messages that stay visible in relaxed mode, the user's list (-suppress,
// -ignoreError), the SUPPRESS directives' lists, and the errors that may be
// downgraded to warnings.
#pragma once

#include <cstdint>
#include <vector>

// One cell of a list of message numbers: the four digits of the number, a mark, and
// the link. In the user's list the mark says "an error to downgrade" (and the first
// digit is then shifted by the value of 'A', so that the cell never matches a number
// to suppress). The SUPPRESS directives' lists use the same cells with mark 0.
struct message_number_cell {
    char number[4];
    uint8_t mark;
    message_number_cell* next;
};
constexpr uint8_t MESSAGE_MARK_DOWNGRADE = 1;

// Adds a cell at the head of the user's list. `number` holds at least four characters:
// the message number's four digits; with `downgrade` the first digit is shifted by 'A'
// here unless the caller shifted it already. Returns false (and adds nothing) when
// `number` is null or shorter than four characters. The cells live until
// messages_reset.
bool add_user_message_cell(const char* number, bool downgrade);
const message_number_cell* user_message_list();

// The SUPPRESS lists: the current module's (changed by the module parser and the
// directive code as the current module changes) and the global directives'. The
// cells belong to the caller; null is the empty list.
void set_module_suppress_list(const message_number_cell* head);
void set_global_suppress_list(const message_number_cell* head);
const message_number_cell* module_suppress_list();
const message_number_cell* global_suppress_list();

// Builds the relaxed-mode visible list from the option flags: the 69 warning numbers
// (and the 9 informatory numbers unless -informatorymessages/-noinformatorymessages
// was given explicitly) when -relaxedMode is on and -warningmessages/
// -nowarningmessages was not given explicitly; otherwise the list is empty.
void build_relaxed_list();

// The relaxed-mode visible list, in the order it is searched: ascending by
// message_number_word.
const std::vector<uint32_t>& relaxed_visible_list();

// The four characters of a message number read as a little-endian 32-bit word.
inline uint32_t message_number_word(const char* number) {
    return uint32_t((unsigned char)number[0]) | uint32_t((unsigned char)number[1]) << 8 |
           uint32_t((unsigned char)number[2]) << 16 | uint32_t((unsigned char)number[3]) << 24;
}

// Whether a finished warning or informatory message text is to be suppressed. May
// note `relaxed_suppression_seen` (a message hidden because of relaxed mode).
bool message_is_suppressed(const char* text);

// Whether the user's list marks the message number of `text` as an error to downgrade.
bool user_list_downgrades(const char* text);

// The errors that -ignoreError and relaxed mode may turn into warnings. `number` is
// compared by its first four characters.
constexpr int DOWNGRADABLE_ERROR_COUNT = 14;
bool is_downgradable_error(const char* number);
// The number text of entry `index` (0-13); any other index gives the empty end entry "".
const char* downgradable_error_at(int index);

// Warning-class messages are dropped while this is off; every compilation starts with
// it on.
bool warnings_enabled();
void set_warnings_enabled(bool on);

// Empties the user's list and the relaxed-mode list and forgets the SUPPRESS lists.
void reset_message_suppression();
