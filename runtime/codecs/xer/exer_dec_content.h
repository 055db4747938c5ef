// The content readers that the E-XER decoders of strings, octets, bit strings, times, numbers
// kept as octets, REAL and object identifiers share: the element's character content read up to
// its end tag (control characters given as the empty elements X.693 names them by taken as
// those characters), BASE64 and hexadecimal digits, the size bounds of the storage forms, and
// the value blocks that a decoder allocates for a value of a size it learns only at the end.
//
// Every reader is entered in the state of the per-kind decoders (the reader on the value's
// start tag, or `frame->empty` for an empty-element tag) and leaves the reader on the end tag
// that closes the element. Content is gathered first and stored once into a block of its
// final size, so in-place storage is written only up to its own size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/codecs/xer/exer_decoder.h"

// Message rows of the content decoders.
enum : int32_t {
    EXER_ROW_SIZE_VIOLATED = 27,
    EXER_ROW_BAD_OID = 70,
    EXER_ROW_SUBIDENTIFIER = 97,
    EXER_ROW_SIZE_TOO_LONG = 99,
    EXER_ROW_MISENCODED = 106,
    EXER_ROW_HUGE_TOO_LONG = 148,
    EXER_ROW_BAD_UTF8_OCTETS = 135,
    EXER_ROW_STRING_CHARACTER = 174,
    EXER_ROW_NAMED_VALUE = 212,
    EXER_ROW_NAMED_VALUE_FORBIDDEN = 213,
    EXER_ROW_BASE64 = 221,
    EXER_ROW_TIME_TOO_LONG = 223,
    EXER_ROW_REAL_EMPTY_ELEMENT = 238,
    EXER_ROW_REAL_EXPONENT_DECIMAL = 239,
    EXER_ROW_REAL_SPECIAL_DECIMAL = 241,
    EXER_ROW_REAL_SPECIAL = 242,
    EXER_ROW_REAL_EXPONENT_ZEROS = 243,
    EXER_ROW_NEGATIVE_UNSIGNED = 40,
};

// The element's character content. `codes` holds one code point per character, `utf8` the
// same characters as UTF-8; `had_char` is false when the element had no character item at all
// (an empty-element tag, or a start tag directly followed by its end tag).
struct exer_content {
    std::vector<uint32_t> codes;
    std::string utf8;
    bool had_char = false;
};

// Reads the content up to the end tag in whitespace mode `ws_mode` (EXER_WSM_*). A child
// element other than a control character raises row 160.
exer_content exer_read_content(exer_frame* frame, uint16_t ws_mode);
// The whitespace mode the type's instructions ask for (COLLAPSE, else REPLACE, else preserve).
uint16_t exer_string_ws_mode(const exer_frame* frame);
// Drops the leading and trailing spaces a collapsed text may keep.
void exer_trim_collapsed(exer_content* content);
bool exer_is_space(uint32_t code);

// The BASE64 octets of a content: whitespace between the characters is skipped; the text ends
// at the first character that is no BASE64 character (the trailing check then refuses a
// character other than whitespace, row 248). A group that cannot stand as it is raises row 221.
std::vector<unsigned char> exer_base64_octets(exer_frame* frame, const exer_content& content);
// Raises row 248 with the first character from `at` on that is not whitespace.
void exer_trailing_check(exer_frame* frame, const exer_content& content, size_t at);

// Whether the decoding runs without constraint checks (NOCONSTRAIN).
bool exer_unchecked(const exer_frame* frame);
bool exer_modified(const exer_frame* frame);
// The constraint bound of a string or list type (its hard, non-extensible upper bound unless
// the checks are off), or UINT64_MAX.
uint64_t exer_constraint_bound(const exer_frame* frame);
bool exer_size_extensible(const exer_frame* frame);
// Raises row 27 with `count` when `count` passes `bound`, unless the size is extensible.
// True when the value is to be cut to the bound.
bool exer_check_bound(exer_frame* frame, uint64_t count, uint64_t bound);

// A new value block of `size` octets (at least one), zero-filled.
unsigned char* exer_new_value_block(exer_frame* frame, uint64_t size);
// The value's own storage of `size` octets: for a value held by pointer a new block whose
// address goes into the pointer slot, else the frame's place.
unsigned char* exer_sized_place(exer_frame* frame, uint64_t size);
// The DEFAULT-FOR-EMPTY value of the type (in its own storage form), or null.
const unsigned char* exer_default_value(const exer_frame* frame);

// The XML text of the element whose start or empty-element tag is current: the start tag with
// a declaration for every namespace binding in scope (so that the text stands alone), its
// attributes (marked consumed), the content as written and the end tag. The reader is left on
// the element's end tag (or its empty-element tag).
std::string exer_element_text(exer_frame* frame);
// The string an ANY-ATTRIBUTES component keeps for an attribute: the namespace name and a space
// when the name has a prefix, the local name, "=" and the value in its quotes. Marks the
// attribute consumed.
std::string exer_any_attribute_text(exer_attr* attribute);
