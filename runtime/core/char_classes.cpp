// The character-class table (one row per octet, the rows are in char_classes.def).
#include "runtime/core/char_classes.h"

namespace {
constexpr uint16_t ASCII = CHR_ASCII, CONTROL = CHR_CONTROL, DIGIT = CHR_DIGIT, LOWER = CHR_LOWER,
                   GRAPHIC = CHR_GRAPHIC, PRINTABLE = CHR_PRINTABLE, PUNCT = CHR_PUNCT, SPACE = CHR_SPACE,
                   UPPER = CHR_UPPER, HEX = CHR_HEX, BLANK = CHR_BLANK, URI = CHR_URI;
} // namespace

#define CHAR_CLASS(bits) uint16_t(bits),
const uint16_t value_char_classes[256] = {
#include "runtime/core/char_classes.def"
};
#undef CHAR_CLASS
