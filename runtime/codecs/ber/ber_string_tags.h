// The tag numbers the BER string writer and reader both work with: the tags of the segments of
// a constructed BIT STRING or OCTET STRING; the universal tag numbers of string types come from
// the codecs' common value forms.
#pragma once

#include <cstdint>

#include "runtime/codecs/common/value_forms.h"   // DATUM_*: the string datums every family reads
#include "runtime/core/control_table.h"

constexpr uint16_t SEGMENT_TAG_BITS = tag_word(TAG_UNIVERSAL, 3);
constexpr uint16_t SEGMENT_TAG_OCTETS = tag_word(TAG_UNIVERSAL, 4);
