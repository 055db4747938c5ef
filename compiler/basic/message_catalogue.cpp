// The message catalogue as a table, for lookups by id.
#include "compiler/basic/message_catalogue.h"

#include <cstring>

const message_row message_catalogue[] = {
#define MESSAGE(id, text) {#id, msg::id},
#define MESSAGE_VARIANT(name, id, text) {#name, msg::name},
#include "compiler/basic/message_catalogue.def"
#undef MESSAGE
#undef MESSAGE_VARIANT
};

const size_t message_catalogue_size = sizeof message_catalogue / sizeof message_catalogue[0];

// Every text begins with its six-character id and ": ", and a message's main wording
// comes before its variants, so the first row whose text starts with the id followed
// by ':' is the main one. Anything but a six-character id (null, shorter, longer)
// finds nothing.
const message_row* find_message(const char* id) {
    if (id == nullptr || strnlen(id, 7) != 6) return nullptr;
    for (const message_row& row : message_catalogue)
        if (std::memcmp(row.text, id, 6) == 0 && row.text[6] == ':') return &row;
    return nullptr;
}
