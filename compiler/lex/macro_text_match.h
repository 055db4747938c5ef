// Matching MACRO notation text at the current token start, for the MACRO instance
// parser, which reads the literal strings of a macro's notation directly from the line.
#pragma once

struct macro_literal_table;

// At the current token start (not at the end of the file, not inside a "--" comment):
// the number of the longest literal of the table that matches there, consuming the
// matched text when the match reaches the read position; else the current token's MACRO
// token class, when it has one; else the literal match.
int macro_match_text(const macro_literal_table* table);
