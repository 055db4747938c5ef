// Access to the message catalogue. Code refers to a message by its constant in the
// namespace msg (msg::C0122S is the text "C0122S: Out Of Memory."); the texts live
// only in message_catalogue.def.
#pragma once

#include <cstddef>

namespace msg {
#define MESSAGE(id, text) inline constexpr char id[] = #id ": " text;
#define MESSAGE_VARIANT(name, id, text) inline constexpr char name[] = #id ": " text;
#include "compiler/basic/message_catalogue.def"
#undef MESSAGE
#undef MESSAGE_VARIANT
} // namespace msg

// One row of the catalogue.
struct message_row {
    const char* name; // the constant's name: the message id, or the variant's name
    const char* text; // the whole text, beginning with the id
};

extern const message_row message_catalogue[];
extern const size_t message_catalogue_size;

// The first row whose message id (letter, four digits, severity) is `id`, or null.
const message_row* find_message(const char* id);
