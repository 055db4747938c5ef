// Control-table access operations shared by the codecs, printers and the value API: name
// prefixes, sized integers and presence bits, UTF-8 characters and DEFAULT filling.
#include "runtime/core/table_access.h"

#include <cstring>

#include "runtime/core/diagnostics.h"
#include "runtime/core/positions.h"
#include "runtime/core/value_copy.h"
#include "runtime/core/values_match.h"

void raise_through(VyrGlobal* world, int32_t message, const void* argument) {
    if (world && world->errorHandler)
        world->errorHandler(world, message, argument);
    else if (world)
        raise_error(world, message, argument);
}

void raise_through_and_leave(VyrGlobal* world, int32_t message, const void* argument) {
    raise_through(world, message, argument);
    // An error function that returns does not let the operation go on.
    throw VyrError{row_code(message)};
}

void raise_through_or_go_on(VyrGlobal* world, int32_t message, const void* argument) {
    if (world && (!world->errorHandler || world->errorHandler == raise_error) && raise_goes_on(world, message)) {
        raise_or_go_on(world, message, argument);
        return;
    }
    raise_through(world, message, argument);
}

namespace {

// Counts the attribute flags of a flag prefix whose number is below `limit` (all of them for
// a negative limit) and returns the address after the flag bytes.
const unsigned char* scan_flags(const unsigned char* p, int limit, int* count) {
    int flag = 0;
    *count = 0;
    unsigned char first = *p++;
    for (unsigned bit = 0x08; bit != 0; bit >>= 1, ++flag)
        if ((first & bit) && (limit < 0 || flag < limit))
            ++*count;
    bool more = (first & 0x10) != 0;
    while (more) {
        unsigned char byte = *p++;
        for (unsigned bit = 0x40; bit != 0; bit >>= 1, ++flag)
            if ((byte & bit) && (limit < 0 || flag < limit))
                ++*count;
        more = (byte & 0x80) != 0;
    }
    return p;
}

// Skips one base-128 number (it ends with the first octet below 0x80).
const unsigned char* skip_number(const unsigned char* p) {
    while (*p & 0x80)
        ++p;
    return p + 1;
}

} // namespace

const char* name_prefix_skip(const char* name) {
    if (!name)
        return "<anonymous>";
    auto p = reinterpret_cast<const unsigned char*>(name);
    if (p[0] & 0x80)
        return name + 1;
    if (p[0] == 0 || p[0] >= 32)
        return name;
    int count = 0;
    p = scan_flags(p, -1, &count);
    while (count-- > 0)
        p = skip_number(p);
    return reinterpret_cast<const char*>(p);
}

uintptr_t name_prefix_value(const VyrGlobal* world, const char* name, int16_t n) {
    const uintptr_t* list = world && world->inner ? world->inner->namePrefixes : nullptr;
    if (!list || !name)
        return 0;
    auto p = reinterpret_cast<const unsigned char*>(name);
    if (p[0] & 0x80)
        return list[p[0] & 0x7F];
    if (p[0] == 0 || p[0] >= 32)
        return 0;
    int before = 0;
    p = scan_flags(p, n, &before);
    while (before-- > 0)
        p = skip_number(p);
    uint64_t number = 0;
    while (*p & 0x80)
        number = (number << 7) | (*p++ & 0x7F);
    number = (number << 7) | *p;
    return list[number];
}

int name_prefix_bit(const char* name, int16_t n) {
    if (!name || n < 0)
        return 0;
    auto p = reinterpret_cast<const unsigned char*>(name);
    if (p[0] >= 0x80)
        return 1;
    if (p[0] >= 32)
        return 0;
    if (n < 4)
        return (p[0] & (0x08 >> n)) ? 1 : 0;
    if (!(p[0] & 0x10))
        return 0;
    int index = 1 + (n - 4) / 7;
    for (int k = 1; k < index; ++k)
        if (!(p[k] & 0x80))
            return 0;
    return (p[index] & (1u << (6 - (n - 4) % 7))) ? 1 : 0;
}

uint64_t truncation_count_named(const VyrGlobal* world, const ct_type_entry* type) {
    const char* name = type->name;
    // A decode with positions whose caller asks for the whole lists keeps every element.
    if (const VyrPositionContext* context = position_context_of(world); context && context->fullList)
        return NO_TRUNCATION;
    return name_prefix_value(world, name, 3);
}

void store_uint_sized_slow(VyrGlobal* world, void* destination, uint32_t width, uint64_t value, int32_t message) {
    switch (width) {
    case 8:
        std::memcpy(destination, &value, 8);
        return;
    case 4: {
        if (value > 0xFFFFFFFFu)
            raise_through_or_go_on(world, message, &value);
        uint32_t v = uint32_t(value);
        std::memcpy(destination, &v, 4);
        return;
    }
    case 2: {
        if (value > 0xFFFFu)
            raise_through_or_go_on(world, message, &value);
        uint16_t v = uint16_t(value);
        std::memcpy(destination, &v, 2);
        return;
    }
    case 1:
        if (value > 0xFFu)
            raise_through_or_go_on(world, message, &value);
        *static_cast<uint8_t*>(destination) = uint8_t(value);
        return;
    default: {
        int64_t w = width;
        raise_through(world, MSG_UNKNOWN_SIZE, &w);
        return;
    }
    }
}

void store_int_sized(VyrGlobal* world, void* destination, uint32_t width, int64_t value, int32_t message) {
    auto fits = [&](int64_t low, int64_t high) {
        if (value < low || value > high)
            raise_through_or_go_on(world, message, &value);
    };
    switch (width) {
    case 8:
        std::memcpy(destination, &value, 8);
        return;
    case 4: {
        fits(INT32_MIN, INT32_MAX);
        int32_t v = int32_t(value);
        std::memcpy(destination, &v, 4);
        return;
    }
    case 2: {
        fits(INT16_MIN, INT16_MAX);
        int16_t v = int16_t(value);
        std::memcpy(destination, &v, 2);
        return;
    }
    case 1:
        fits(INT8_MIN, INT8_MAX);
        *static_cast<int8_t*>(destination) = int8_t(value);
        return;
    default: {
        int64_t w = width;
        raise_through(world, MSG_UNKNOWN_SIZE, &w);
        return;
    }
    }
}

uint32_t utf8_lead_octets(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if (lead < 0xC2)
        return 0;
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    if (lead < 0xF5)
        return 4;
    return 0;
}

uint32_t utf8_sequence_decode(const unsigned char* input, size_t available, uint32_t* code) {
    if (!input || available == 0)
        return 0;
    unsigned char lead = input[0];
    uint32_t n = utf8_lead_octets(lead);
    if (n == 0 || n > available)
        return 0;
    if (n == 1) {
        *code = lead;
        return 1;
    }
    // The range of the second octet rules out the overlong forms (E0, F0), the surrogates (ED)
    // and the codes above U+10FFFF (F4); the other continuation octets are 80-BF.
    unsigned char second = input[1];
    unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    if (second < low || second > high)
        return 0;
    uint32_t value = lead & (0x7Fu >> n);
    for (uint32_t i = 1; i < n; ++i) {
        if ((input[i] & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (input[i] & 0x3Fu);
    }
    *code = value;
    return n;
}

int rt_utf8_decode_char(VyrGlobal* world, void* destination, const unsigned char* input, size_t available,
                        uint32_t width, uint32_t* length) {
    if (length)
        *length = 0;
    uint32_t code = 0;
    uint32_t n = utf8_sequence_decode(input, available, &code);
    if (n == 0)
        return 0;
    if (!destination)
        return 0;
    uint64_t wide = code;
    switch (width) {
    case 4:
        std::memcpy(destination, &code, 4);
        break;
    case 2: {
        if (code > 0xFFFF)
            raise_through(world, MSG_CHARACTER_TOO_LONG, &wide);
        uint16_t v = uint16_t(code);
        std::memcpy(destination, &v, 2);
        break;
    }
    case 1:
        if (code > 0xFF)
            raise_through(world, MSG_CHARACTER_TOO_LONG, &wide);
        *static_cast<uint8_t*>(destination) = uint8_t(code);
        break;
    default: {
        int64_t w = width;
        raise_through(world, MSG_UNKNOWN_SIZE, &w);
        return 0;
    }
    }
    if (length)
        *length = n;
    return 1;
}

uint32_t utf8_char_count(const unsigned char* text, size_t length) {
    if (!text || length == 0)
        return 0;
    uint32_t count = 0;
    for (size_t i = 0; i < length; ++count) {
        uint32_t code = 0;
        uint32_t n = utf8_sequence_decode(text + i, length - i, &code);
        if (n == 0)
            return 0;
        i += n;
    }
    return count;
}

void fill_default_values(VyrGlobal* world, const ct_type_entry* type, void* value, int mask_is_octets) {
    const control_table* table = world->typeTable ? world->typeTable : world->controlTable;
    if (!table || !type || !value)
        return;
    auto* base = static_cast<unsigned char*>(value);
    for (uint32_t i = 0; i < type->count; ++i) {
        const ct_field_entry& field = table->field_table[type->first_index + i];
        if ((field.field_flags & (FF_OPTIONAL | FF_DEFAULT)) != (FF_OPTIONAL | FF_DEFAULT))
            continue;
        unsigned char* slot = base + field.offset;
        bool present;
        if (field.presence_bit < 0) {
            // A component without a bit is held through a pointer: present when it is set.
            void* word;
            std::memcpy(&word, slot, sizeof word);
            present = word != nullptr;
        } else if (mask_is_octets) {
            present = test_bit_sized(base, uint32_t(field.presence_bit), 0) != 0;
        } else {
            present = test_bit_sized(base, uint32_t(field.presence_bit), type->aux_word) != 0;
        }
        if (present)
            continue;
        uint32_t at = field.aux_index + ((field.field_flags & FF_NAME_FIRST) ? 1 : 0);
        const void* def = reinterpret_cast<const void*>(table->aux_table[at]);
        const ct_type_entry& ct = table->type_table[field.type_index];
        if (field.presence_bit < 0) {
            // Without a presence bit the filled slot reads as present, so the free walk would
            // release what it points to: the component gets its own copy of the default,
            // allocated like the value's other parts, never the control table's value itself.
            const void* source = field_default_value(world, &field);
            if (!source)
                continue;
            void* block = value;
            uint32_t offset = field.offset;
            cpy_value_into(world, &ct, &block, &offset, source);
            continue;
        }
        // With its presence bit still clear the component stays absent for the free, compare
        // and copy walks, which never reach the default's bytes.
        if (!def)
            continue;
        auto* src = static_cast<const unsigned char*>(def);
        bool bounded = int32_t(ct.upper_bound) >= 0;
        size_t bytes;
        switch (ct.kind) {
        case K_CHAR_STRING_NULLTERM:
            bytes = std::strlen(reinterpret_cast<const char*>(src)) + 1;
            break;
        case K_BIT_STRING_INLINE: case K_ANY_INLINE: case K_OCTET_STRING_INLINE: case K_CHAR_STRING_INLINE: {
            uint64_t n = bounded ? ct.upper_bound : get_uint_sized(src, ct.aux_word);
            if (ct.kind == K_BIT_STRING_INLINE)
                n = (n + 7) / 8;
            bytes = ct.optional_count + size_t(n);
            break;
        }
        case K_SET_OF_INLINE: case K_SEQUENCE_OF_INLINE: {
            uint64_t n = bounded ? ct.upper_bound : get_uint_sized(src, ct.aux_word);
            bytes = ct.optional_count + size_t(ct.count) * size_t(n);
            break;
        }
        case K_OID_ARCS: {
            uint64_t n = bounded ? ct.upper_bound : get_uint_sized(src, 2);
            bytes = ct.optional_count + size_t(ct.aux_word) * size_t(n);
            break;
        }
        case K_SET_OF_LINKED: case K_SEQUENCE_OF_LINKED: case K_OID_LINKED: case K_SET_OF_DLINKED:
        case K_SEQUENCE_OF_DLINKED: {
            // The component refers to the shared DEFAULT value itself; its clear presence bit
            // keeps the walks away from it.
            size_t n = ct.c_size < sizeof def ? ct.c_size : sizeof def;
            std::memcpy(slot, &def, n);
            continue;
        }
        default:
            bytes = ct.c_size;
            break;
        }
        if (bytes)
            std::memcpy(slot, src, bytes);
    }
}

int32_t unknown_enumerator_position(const ct_aux_word* block, bool names_held, bool is_unsigned, bool value_order) {
    if (!block)
        return -1;
    uint32_t roots = uint32_t(block[0] & 0xFFFFFFFFu);
    uint32_t ext_at = 2 + (names_held ? roots : 0);
    uint32_t extensions = uint32_t(block[ext_at]);
    if (names_held) {
        static const char placeholder[] = "vyr-unknown-enumerator";
        for (uint32_t i = 0; i < extensions; ++i) {
            const char* name = reinterpret_cast<const char*>(block[ext_at + 2 + i]);
            if (name && std::strncmp(name, placeholder, sizeof placeholder - 1) == 0)
                return int32_t(i);
        }
        return -1;
    }
    auto word = [is_unsigned](const ct_aux_word pointer, uint32_t i) {
        uint32_t w;
        std::memcpy(&w, reinterpret_cast<const unsigned char*>(pointer) + size_t(i) * 4, 4);
        return is_unsigned ? int64_t(w) : int64_t(int32_t(w));
    };
    if (!block[1] || !block[ext_at + 1] || extensions == 0)
        return -1;
    // The compiler numbers the placeholder with the first negative number that no enumerator
    // of the type uses. So every number from -1 down to the placeholder is listed, and any
    // extension entry of that run that no root and no other entry shares could be it: an
    // enumerator -1 of the type's own is such an entry too. The entries between -1 and the
    // placeholder are the type's own, so of the candidates the placeholder is the lowest,
    // unless the list keeps the definition order, where it was appended last.
    int32_t lowest = -1;
    bool last_is_candidate = false;
    for (int64_t v = -1; v >= -int64_t(roots) - int64_t(extensions); --v) {
        uint32_t uses = 0;
        for (uint32_t i = 0; i < roots; ++i)
            uses += word(block[1], i) == v;
        int32_t at = -1;
        for (uint32_t i = 0; i < extensions; ++i)
            if (word(block[ext_at + 1], i) == v) {
                ++uses;
                at = int32_t(i);
            }
        if (uses == 0)
            break;
        if (uses == 1 && at >= 0) {
            lowest = at;
            if (uint32_t(at) == extensions - 1)
                last_is_candidate = true;
        }
    }
    if (!value_order && last_is_candidate)
        return int32_t(extensions - 1);
    return lowest;
}
