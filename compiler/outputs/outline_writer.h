// The syntax outline writer: two passes over the outline tree of one input file (the
// reference pass fills every item's reference number and reference list, the print pass
// writes one line per printed item) and the pieces of a line that tests check on their own.
//
// A line is "\n" ("\n\n" before a module), the item's number, "|", the item code (with
// ":" and the type code when one applies), "|", the line and the span of further lines,
// "|", the position text, "|", text 1, "|", text 2. The environment's editor reads the
// file, so the layout and the codes are fixed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

struct outline_item;
struct type_node;

// The position text of an item: offset, length, then the carriage-return and UTF-8
// counts when the file has any of them before or inside the item.
std::string outline_position_text(const outline_item* item);

// The type code of a type for the outline (-1: none). `item_code` may change on the
// way: a value set makes it 10, a class turns 10 into 6 and 4 into 5, a dummy reference
// makes it 7.
int outline_type_code(const type_node* type, int* item_code);

// Fills the reference numbers and reference lists of the item and everything below it.
void outline_build(outline_item* item);

// Writes the item's line (when its kind is printed) and then its children, oldest first.
// `source`/`source_size`: the input file's bytes (none without -zdebug), for the text of
// assignments.
void outline_write_node(FILE* out, const outline_item* item, const char* source, long source_size);
