// The JSON family as its users see it: its registration and the options of a world's JSON
// encoder (indentation step and option bits). The codec's own records and functions are in
// json_codec.h.
#pragma once

#include <cstdint>

#include "runtime/core/world.h"

// ---- JSON options -------------------------------------------------------------------------------

// The JSON options live in the inner record's JSON mode word (linkTables.jsonMode), which
// linking the JSON encoder sets to 2: its low 16 bits are the indentation step (signed; a
// negative step writes compact output), its high 16 bits the option bits below.
inline int32_t json_indent_step(const VyrGlobal* world) {
    return int16_t(world->inner->linkTables.jsonMode & 0xFFFF);
}
inline uint32_t json_option_bits(const VyrGlobal* world) { return world->inner->linkTables.jsonMode >> 16; }

// Option bits of the JSON options.
enum : uint32_t {
    JSON_ABSENT_AS_NULL = 0x1,      // absent OPTIONAL members are written as null
    JSON_ABSENT_DEFAULTS = 0x2,     // absent DEFAULT members are written with their default
    JSON_ESCAPE_NON_ASCII = 0x4,    // every character above U+007F as a \u escape
    JSON_COMPACT = 0x8,             // no line breaks and no indentation
};

// Sets the JSON options of a world that has the JSON encoder linked: the indentation step (a
// negative step writes compact output) and the option bits. False for a world without one.
bool json_set_options(VyrGlobal* world, int32_t indentation_step, uint32_t option_bits);

// Registers the JSON family (its entries, master tables and unused-slot functions). Safe to
// call more than once.
void json_codec_register();

