// Outline items: the tree of files, modules, assignments, components, references and
// error messages that the compiler builds during pass 1 when the development
// environment asks for the syntax outline (-zoutlinePrefix).
#pragma once

struct outline_item;

// Item kinds used outside the outline code.
constexpr int OUTLINE_KIND_ERROR_MESSAGE = 19;

// Opens an item of `kind` under the current item and makes it current; returns none
// (null) unless the outline is being built.
outline_item* outline_begin(int kind);

// Closes `item` (and the items still open below it) and links it to `object`: for an
// error message item the message text. A null item is ignored.
void outline_end(outline_item* item, const void* object);
