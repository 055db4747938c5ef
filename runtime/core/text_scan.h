// A small scanner of value-notation text shared by the readers of REAL values written in
// braces ({ mantissa m, base b, exponent e }): blanks and "--" comments between the parts.
#pragma once

// Skips white space and comments at *cursor: a comment starts with "--" and ends after the
// first line feed or at the next "--", whichever comes first (with neither, the cursor stays just
// after the opening "--"). True when the cursor is not null and its next character is `c`.
bool skip_space_and_comments(const char** cursor, char c);
