// The character-class table (one row per octet, the rows are in char_classes.def).
#include "runtime/notation/char_classes.h"

namespace {
constexpr uint16_t ASCII = CC_ASCII, CONTROL = CC_CONTROL, DIGIT = CC_DIGIT, LOWER = CC_LOWER,
                   GRAPHIC = CC_GRAPHIC, PRINTABLE = CC_PRINTABLE, PUNCT = CC_PUNCT, SPACE = CC_SPACE,
                   UPPER = CC_UPPER, HEX = CC_HEX, BLANK = CC_BLANK, URI = CC_URI;
} // namespace

#define CHAR_CLASS(bits) uint16_t(bits),
const uint16_t char_class_table[256] = {
#include "runtime/notation/char_classes.def"
};
#undef CHAR_CLASS
