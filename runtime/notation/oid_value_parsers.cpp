// Value-notation parsers of OBJECT IDENTIFIER and RELATIVE-OID values: the arc forms (an
// array inline or behind a pointer, a linked list of arcs) read from "{ arc arc ... }" with
// numbers and name forms, and the encoded forms (contents octets) read from the braced or the
// dotted notation.
#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/char_classes.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/oid_text.h"
#include "runtime/core/value_layout.h"
#include "runtime/notation/number_notation.h"
#include "runtime/notation/simple_value_parsers.h"
#include "runtime/values/value_representation.h"

namespace {

// A name of a name form: lower-case initial, letters, digits, "-" and "_" without "--" and
// without a final "-", ended by the end of text, a blank, "}", "(" or ","; the position after
// it, or null.
const char* vn_arc_name(const char* p) {
    if (!cc_is_lower(*p))
        return nullptr;
    ++p;
    while (cc_is_letter(*p) || cc_is_digit(*p) || *p == '-' || *p == '_') {
        if (p[0] == '-' && p[1] == '-')
            return nullptr;
        ++p;
    }
    if (p[-1] == '-')
        return nullptr;
    if (*p && !cc_is_space(*p) && *p != '}' && *p != '(' && *p != ',')
        return nullptr;
    return p;
}

// Reads the arcs of "{ ... }" (the opening brace optional) into `arcs`; the cursor moves past
// the closing brace. 8 for anything malformed, 50 for an arc beyond 64 bits.
int32_t read_arcs(const char** cursor, std::vector<uint64_t>* arcs) {
    const char* p = *cursor;
    bool braced = *p == '{';
    if (braced)
        ++p;
    for (;;) {
        vn_skip_blanks(&p);
        if (*p == '}' || *p == '\0')
            break;
        int64_t number = 0;
        const char* end = nullptr;
        bool saturated = false;
        if (cc_is_digit(*p)) {
            if (!vn_parse_int64(p, &end, &number, &saturated))
                return VN_BAD_OID;
            p = end;
        } else {
            const char* after = vn_arc_name(p);
            if (!after)
                return VN_BAD_OID;
            p = after;
            vn_skip_blanks(&p);
            if (*p != '(')
                return VN_BAD_OID;
            ++p;
            vn_skip_blanks(&p);
            if (!cc_is_digit(*p) || !vn_parse_int64(p, &end, &number, &saturated))
                return VN_BAD_OID;
            p = end;
            vn_skip_blanks(&p);
            if (*p != ')')
                return VN_BAD_OID;
            ++p;
        }
        if (number < 0)
            return VN_BAD_OID;
        if (saturated) {
            *cursor = p;
            return VN_OUT_OF_RANGE;
        }
        arcs->push_back(uint64_t(number));
    }
    if (*p != '}' || arcs->empty()) {
        *cursor = p;
        return VN_BAD_OID;
    }
    *cursor = p + 1;
    return 0;
}

// 50 when an arc does not fit the `width`-byte field that holds it, else 0.
int32_t arcs_fit(const std::vector<uint64_t>& arcs, uint32_t width) {
    if (width >= 8)
        return 0;
    const uint64_t largest = (uint64_t(1) << (8 * width)) - 1;
    for (uint64_t arc : arcs)
        if (arc > largest)
            return VN_OUT_OF_RANGE;
    return 0;
}

} // namespace

// Kinds 26 and 28: the arcs into an array of `count`-byte elements with a 16-bit arc count.
int32_t vn_parse_oid_arcs(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value) {
    *value = nullptr;
    std::vector<uint64_t> arcs;
    const char* p = *cursor;
    int32_t rc = read_arcs(&p, &arcs);
    *cursor = p;
    if (rc != 0)
        return rc;
    uint32_t element = type->count ? type->count : type->aux_word;
    uint32_t width = type->aux_word ? type->aux_word : element;
    uint64_t count = type->upper_bound != 0xFFFFFFFFu ? type->upper_bound : arcs.size();
    if (arcs.size() > count || arcs.size() > 0xFFFF || element == 0 || width > element)
        return VN_BAD_OID;
    if (arcs_fit(arcs, width) != 0)
        return VN_OUT_OF_RANGE;
    unsigned char* block = nullptr;
    unsigned char* array = nullptr;
    if (type->kind == K_OID_ARCS) {
        size_t size = type->optional_count + count * element;
        block = vn_zeroed_block(world, size);
        if (!block)
            return VN_NO_MEMORY;
        array = block + type->optional_count;
    } else {
        if (type->optional_count + sizeof(void*) > type->c_size)
            return VN_WRONG_TYPE;
        block = vn_zeroed_block(world, type->c_size);
        array = vn_zeroed_block(world, count * element);
        if (!block || !array) {
            vyrFreeMemory(world, block);
            vyrFreeMemory(world, array);
            return VN_NO_MEMORY;
        }
        store_pointer(block + type->optional_count, array);
    }
    for (size_t i = 0; i < arcs.size(); ++i)
        vn_store_unsigned_checked(world, array + i * element, width, arcs[i]);
    uint16_t n = uint16_t(arcs.size());
    std::memcpy(block, &n, sizeof n);
    *value = block;
    return 0;
}

// Kind 27: one node per arc (`data_offset` + `count` bytes), linked in order, in a cell.
int32_t vn_parse_oid_list(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value) {
    *value = nullptr;
    std::vector<uint64_t> arcs;
    const char* p = *cursor;
    int32_t rc = read_arcs(&p, &arcs);
    *cursor = p;
    if (rc != 0)
        return rc;
    uint32_t width = type->aux_word;
    if (width == 0 || width > type->count)
        return VN_WRONG_TYPE;
    if (arcs_fit(arcs, width) != 0)
        return VN_OUT_OF_RANGE;
    unsigned char* cell = vn_zeroed_block(world, sizeof(void*));
    if (!cell)
        return VN_NO_MEMORY;
    unsigned char* last = nullptr;
    for (uint64_t arc : arcs) {
        size_t size = size_t(type->optional_count) + type->count;
        unsigned char* node = vn_zeroed_block(world, size);
        if (!node) {
            vn_release_value(world, type, cell);
            return VN_NO_MEMORY;
        }
        vn_store_unsigned_checked(world, node + type->optional_count, width, arc);
        if (last)
            store_pointer(last, node);
        else
            store_pointer(cell, node);
        last = node;
    }
    *value = cell;
    return 0;
}

// Kinds 63 and 74: the braced or dotted text converted into contents octets.
int32_t vn_parse_oid_encoded(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value) {
    *value = nullptr;
    bool relative = type->kind == K_RELATIVE_OID_ENCODED;
    int32_t bad = relative ? VN_BAD_RELATIVE_OID : VN_BAD_ENCODED_OID;
    const char* p = *cursor;
    std::string text;
    const char* after = p;
    if (*p == '{') {
        const char* close = std::strchr(p, '}');
        if (!close)
            return bad;
        after = close + 1;
    } else if (cc_is_digit(*p)) {
        while (cc_is_digit(*after) || *after == '.')
            ++after;
    } else {
        return VN_BAD_ENCODED_OID;
    }
    text.assign(p, size_t(after - p));
    VyrEncodedObjid contents{0, nullptr};
    int32_t rc = 0;
    if (*p == '{')
        rc = relative ? vyrBracesToEncodedRelOid(world, text.c_str(), &contents)
                      : vyrBracesToEncodedObjid(world, text.c_str(), &contents);
    else
        rc = relative ? vyrDottedToEncodedRelOid(world, text.c_str(), &contents)
                      : vyrDottedToEncodedObjid(world, text.c_str(), &contents);
    if (rc != 0 || contents.length == 0 || !contents.value) {
        vyrFreeMemory(world, contents.value);
        // The conversion's "no memory" (8) is no fault of the text.
        return rc == 8 ? VN_NO_MEMORY : bad;
    }
    *cursor = after;
    // The contents go into the value's own form, which keeps its own copy.
    struct holder_guard {
        VyrGlobal* world;
        unsigned char* block;
        ~holder_guard() { vyrFreeMemory(world, block); }
    } guard{world, contents.value};
    return vn_store_value_octets(world, type, contents.value, contents.length, value);
}
