// The tag numbers the BER string writer and reader both work with: the tags of the segments of
// a constructed BIT STRING or OCTET STRING, and the universal tag numbers (a string type's kind
// datum) that change how a string's characters are checked or converted.
#pragma once

#include <cstdint>

#include "runtime/core/control_table.h"

constexpr uint16_t SEGMENT_TAG_BITS = tag_word(TAG_UNIVERSAL, 3);
constexpr uint16_t SEGMENT_TAG_OCTETS = tag_word(TAG_UNIVERSAL, 4);
constexpr uint32_t DATUM_UTF8 = 12;
constexpr uint32_t DATUM_UTC_TIME = 23;
constexpr uint32_t DATUM_GENERALIZED_TIME = 24;
constexpr uint32_t DATUM_OID_IRI = 35;
constexpr uint32_t DATUM_RELATIVE_OID_IRI = 36;
