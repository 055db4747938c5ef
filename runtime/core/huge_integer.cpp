// Arithmetic and texts of huge integers. Sums and differences are worked one octet wider
// than the longer operand, which always holds the exact result, and then trimmed.
#include "runtime/core/huge_integer.h"

#include <cstring>
#include <vector>

#include "runtime/core/memory_manager.h"
#include "runtime/core/table_access.h"

namespace {

// The operand's octets extended at the front to `width` octets: with 0xFF for a negative
// signed value, else with 0x00.
std::vector<unsigned char> extend(const unsigned char* data, uint32_t length, uint32_t width, bool is_unsigned) {
    bool negative = !is_unsigned && length > 0 && (data[0] & 0x80);
    std::vector<unsigned char> out(width, negative ? 0xFF : 0x00);
    if (length > 0)
        std::memcpy(out.data() + (width - length), data, length);
    return out;
}

// Trims `value` and copies it to the end of buffer (capacity octets). Null when it does not fit.
unsigned char* place_result(std::vector<unsigned char>& value, bool is_unsigned, unsigned char* buffer,
                            uint32_t capacity, uint32_t* length) {
    uint32_t n = hugeint_trim(value.data(), uint32_t(value.size()), is_unsigned);
    if (n > capacity)
        return nullptr;
    unsigned char* start = buffer + (capacity - n);
    std::memcpy(start, value.data(), n);
    *length = n;
    return start;
}

} // namespace

uint32_t hugeint_trim(unsigned char* data, uint32_t length, int is_unsigned) {
    if (!data || length == 0)
        return 0;
    uint32_t skip = 0;
    while (skip + 1 < length) {
        unsigned char lead = data[skip];
        unsigned char next = data[skip + 1];
        bool redundant = is_unsigned ? lead == 0x00
                                     : (lead == 0x00 && next < 0x80) || (lead == 0xFF && next >= 0x80);
        if (!redundant)
            break;
        ++skip;
    }
    if (skip > 0)
        std::memmove(data, data + skip, length - skip);
    return length - skip;
}

unsigned char* hugeint_add(uint32_t length_a, const unsigned char* a, uint32_t length_b, const unsigned char* b,
                           uint32_t* length_out, unsigned char* buffer, int is_unsigned) {
    if (!length_out || !buffer || (length_a && !a) || (length_b && !b))
        return nullptr;
    uint32_t width = (length_a > length_b ? length_a : length_b) + 1;
    std::vector<unsigned char> x = extend(a, length_a, width, is_unsigned);
    std::vector<unsigned char> y = extend(b, length_b, width, is_unsigned);
    unsigned carry = 0;
    for (uint32_t i = width; i-- > 0;) {
        unsigned sum = unsigned(x[i]) + y[i] + carry;
        x[i] = uint8_t(sum);
        carry = sum >> 8;
    }
    return place_result(x, is_unsigned != 0, buffer, *length_out, length_out);
}

unsigned char* hugeint_sub(uint32_t length_a, const unsigned char* a, VyrHugeIntWork* work) {
    if (!work || !work->buffer || (length_a && !a) || (work->lengthB && !work->b))
        return nullptr;
    const bool is_unsigned = work->isUnsigned != 0;
    uint32_t width = (length_a > work->lengthB ? length_a : work->lengthB) + 1;
    std::vector<unsigned char> x = extend(a, length_a, width, is_unsigned);
    std::vector<unsigned char> y = extend(work->b, work->lengthB, width, is_unsigned);
    // x + ~y + 1
    unsigned carry = 1;
    for (uint32_t i = width; i-- > 0;) {
        unsigned sum = unsigned(x[i]) + uint8_t(~y[i]) + carry;
        x[i] = uint8_t(sum);
        carry = sum >> 8;
    }
    if (is_unsigned && (x[0] & 0x80))
        return nullptr;             // a < b
    return place_result(x, is_unsigned, work->buffer, work->capacity, &work->resultLength);
}

char* hugeint_to_hex_text(VyrGlobal* world, uint32_t length, const unsigned char* data, int is_unsigned) {
    if (!world || !world->memoryManager || (length && !data))
        return nullptr;
    auto* text = static_cast<char*>(world->memoryManager->mm_alloc_tracked(world, size_t(length) * 2 + 4));
    static const char digits[] = "0123456789ABCDEF";
    char* p = text;
    *p++ = '0';
    *p++ = 'x';
    if (is_unsigned && length > 0 && (data[0] & 0x80))
        *p++ = '0';
    for (uint32_t i = 0; i < length; ++i) {
        *p++ = digits[data[i] >> 4];
        *p++ = digits[data[i] & 0xF];
    }
    *p = '\0';
    return text;
}

void ctl_integer_bounds(VyrGlobal* world, const ct_type_entry* type, uint32_t* lower_length,
                        const unsigned char** lower_data, uint32_t* upper_length, const unsigned char** upper_data) {
    *lower_length = 0;
    *lower_data = nullptr;
    *upper_length = 0;
    *upper_data = nullptr;
    const control_table* table = world ? world->controlTable : nullptr;
    if (!type || !table || !table->constraint_table)
        return;
    const ct_constraint_entry& entry = table->constraint_table[type->constraint_index];
    if (entry.ckind != CK_BOUNDS_LOWER_UPPER && entry.ckind != CK_BOUND_LOWER)
        return;
    const auto* pair = reinterpret_cast<const unsigned char*>(entry.value);
    if (!pair)
        return;
    auto read_bound = [&](const unsigned char* value, uint32_t* length, const unsigned char** data) {
        *length = uint32_t(get_uint_sized(value, type->aux_word));
        std::memcpy(data, value + type->optional_count, sizeof *data);
    };
    read_bound(pair, lower_length, lower_data);
    if (entry.ckind == CK_BOUNDS_LOWER_UPPER)
        read_bound(pair + type->c_size, upper_length, upper_data);
}
