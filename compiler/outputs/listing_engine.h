// The output engine of the ASN.1 listings (module listings, the ".gen" directives file
// and the ".spl" split file): a pending segment, the current column and indentation,
// and the line-breaking rule that keeps lines within 79 columns. The notation printers
// (listing_notation.cpp, listing_module.cpp, listing_directives.cpp) write through it.
#pragma once

#include <cstdint>
#include <cstdio>

struct module_record;

// Size of the pending segment; a longer segment is flushed in pieces.
constexpr int LISTING_SEGMENT_SIZE = 4096;
// Lines are broken before this column.
constexpr int LISTING_LINE_LIMIT = 79;

// The printer's state (one per process; listing_reset clears it).
struct listing_state {
    FILE* stream;
    char segment[LISTING_SEGMENT_SIZE];
    int length;         // bytes pending in the segment
    int column;         // column after the pending segment
    int level;          // indentation level (4 columns each)
    bool at_line_start; // nothing printed on the line after the indentation
    bool overflow;      // the segment filled up and its start was flushed already
    bool in_directive;  // inside a "--<" ... ">--" comment
    bool comment_printing; // a comment is being written: continuations start with "--  "
    bool forced_break;     // the next flush starts a new line
    bool combined;         // the listing of all modules after the checks
    bool directives_file;  // writing the header's directive section of the ".gen" file
    module_record* module; // the module being printed
    int32_t tag_default;   // its tag default: 0 EXPLICIT, 1 IMPLICIT, 2 AUTOMATIC
    bool extensibility_implied;
    bool in_value_set;     // printing the elements of a value set or object set
};
extern listing_state listing;

void listing_putc(char character);
// Appends the text; "--<" in it starts a directive comment, ">--" ends one.
void listing_puts(const char* text);
// Writes the pending segment by the line-breaking rule.
void listing_flush();
// Flush, then a line feed and the indentation of the current level.
void listing_newline();
// Blanks up to the column inside the segment, then a flush.
void listing_pad_to(int column);
// Blanks up to the column written straight to the output.
void listing_pad_direct(int column);
bool listing_line_empty();
// Decimal; the most negative 32-bit number is written "-" "--NUMBER TOO SMALL--".
void listing_put_int(int32_t number);
// As listing_puts, with each quotation mark doubled.
void listing_put_cstring(const char* text);
// Writes text straight to the stream, outside the segment (file headers).
void listing_raw(const char* text);

// The module's name table: its own and imported symbol names, to see whether a name is
// defined once (names defined more than once are qualified by their module).
void listing_names_add(const char* name);
int listing_names_count(const char* name);
void listing_names_clear();
// The table's hash of a name: h = c xor (h >> 22 xor h * 8) over its characters, kept to
// its low 25 bits; the bucket is h mod 127.
uint32_t listing_name_hash(const char* name);
