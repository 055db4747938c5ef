// The message catalogue as a table, for lookups by id.
#include "compiler/driver/message_catalogue.h"

#include <cstring>

const message_row message_catalogue[] = {
#define MESSAGE(id, text) {#id, msg::id},
#define MESSAGE_VARIANT(name, id, text) {#name, msg::name},
#include "compiler/driver/message_catalogue.def"
#undef MESSAGE
#undef MESSAGE_VARIANT
};

const size_t message_catalogue_size = sizeof message_catalogue / sizeof message_catalogue[0];

const message_row* find_message(const char* id) {
    for (const message_row& row : message_catalogue)
        if (std::strncmp(row.text, id, 6) == 0 && std::strlen(id) == 6) return &row;
    return nullptr;
}
