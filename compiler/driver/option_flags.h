// Access to the flag that an option row controls: where its bit lives in the option
// state, setting or clearing it when the option is given, and the flags that are on
// before any option is read.
#pragma once

#include <cstdint>

struct option_row;

// Finds the flag of `row`: points `value_word` and `explicit_word` at the words of its
// group and sets `mask` to its bit. Returns +1 for a row that sets the flag, -1 for one
// that clears it, and 0 for a row without a flag, whose words then point at a scratch
// word and whose mask is 0. A flag id beyond 222 is a fault of the table: the assertion
// text is printed on the standard output and the row is treated as having no flag.
int get_flag(const option_row& row, uint32_t*& value_word, uint32_t*& explicit_word, uint32_t& mask);

// Sets (or, for a negative id, clears) the row's flag; with `from_command_line` 1 the
// flag is also marked as given explicitly. A row without a flag changes nothing.
void set_option_flag(const option_row& row, int from_command_line);

// The flags that are on before the command line is read, in no particular order.
extern const int default_option_flags[];
extern const int default_option_flag_count;

// Puts the default flags on and clears the explicit marks of the two message flags
// (-nowarningmessages and -noinformatorymessages).
void set_default_option_flags();
