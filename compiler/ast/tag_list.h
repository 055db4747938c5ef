// The tag list of a type (`short_array`, kept in type_node::tags and copied into the
// type's attribute record): the tag codes of the type, outermost first, each a 16-bit
// code (class << 14) | number, with a 24-bit count. The top eight bits of the count word
// describe the first tag: its primitive/constructed code (1 constructed, 2 primitive,
// 3 either) and the number of octets class of its number (1, 2 or 4).
#pragma once

#include <cstdint>

struct short_array {
    uint16_t* slots;     // none when the count is 0
    uint32_t count_word; // the count in the low 24 bits, then the first tag's fields
};
static_assert(sizeof(short_array) == 16, "short_array layout");

constexpr uint32_t SHORT_ARRAY_COUNT_MASK = 0xFFFFFF;
constexpr uint32_t SHORT_ARRAY_MAX_COUNT = 0xFFFFFF;

// Primitive/constructed codes of a tag.
enum : uint32_t {
    TAG_CONSTRUCTED = 1,
    TAG_PRIMITIVE = 2,
    TAG_EITHER = 3,
};

// The class of a tag code and its number.
inline int32_t tag_code_class(uint16_t code) {
    return code >> 14;
}
inline int32_t tag_code_number(uint16_t code) {
    return code & 0x3FFF;
}
inline uint16_t make_tag_code(int32_t tag_class, int32_t number) {
    return static_cast<uint16_t>((static_cast<uint32_t>(tag_class) << 14) | (static_cast<uint32_t>(number) & 0x3FFF));
}

inline uint32_t short_array_count(const short_array* a) {
    return a != nullptr ? a->count_word & SHORT_ARRAY_COUNT_MASK : 0;
}
// The primitive/constructed code of the first tag (bits 24-25).
inline uint32_t tag_list_form_code(const short_array* a) {
    return a != nullptr ? (a->count_word >> 24) & 3 : 0;
}
inline void set_tag_list_form_code(short_array* a, uint32_t code) {
    a->count_word = (a->count_word & ~(3u << 24)) | ((code & 3) << 24);
}
// The number of octets class of the first tag (bits 26-28).
inline uint32_t tag_list_octets_class(const short_array* a) {
    return a != nullptr ? (a->count_word >> 26) & 7 : 0;
}
inline void set_tag_list_octets_class(short_array* a, uint32_t octets) {
    a->count_word = (a->count_word & ~(7u << 26)) | ((octets & 7) << 26);
}
