// Deferred parsing of values: a value whose type is not known yet is saved as a source
// position and skipped, to be parsed when its type is known (restore_position).
#pragma once

#include <cstdint>

struct source_position;

// Saves the position of the value at the current token and skips it with reporting off:
// with `braced`, the "{" ... "}" group and the token after it; otherwise, with
// `simple_value`, one token for NUMBER, BSTRING, HSTRING, CSTRING, TRUE, FALSE,
// MINUS-INFINITY, PLUS-INFINITY and REALNUMBER and "-" with the NUMBER after it (a
// missing NUMBER is reported and assumed); any other value through skip_value ("CHOICE"
// when it starts with an identifier, else "open type" in the later syntax or "ANY").
// The position records the token that follows the value and the two flags.
source_position* defer_value(bool braced, bool simple_value, uint8_t flag);

// From the current "{", reads tokens counting braces until the matching "}" (the
// current token on return) or END, ENCODING-CONTROL or the end of the file. Stopping at
// "::=", END or the end of the file is the syntax error A0270E.
void skip_braced_value();

// Skips a value without braces: "identifier :" and "Type :" prefixes, CONTAINING and
// "{" ... "}" groups, up to the last item (a braced group, identifier, NUMBER, BSTRING,
// HSTRING, CSTRING, NULL, TRUE, FALSE, MINUS-INFINITY, PLUS-INFINITY, REALNUMBER, "-"
// NUMBER, a typereference, or typereference "." identifier). A "}", ",", "::=", END or
// end of file where the value is expected is the syntax error A0308E with `kind`.
void skip_value(const char* kind);
