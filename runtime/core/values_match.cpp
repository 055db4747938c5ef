// values_match: the comparison classes of the type kinds and the comparison of each class.
#include "runtime/core/values_match.h"

#include <cstring>

#include "runtime/core/diagnostics.h"
#include "runtime/core/iso_time.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/octet_text.h"
#include "runtime/core/real_decimal.h"
#include "runtime/core/rule_linking.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_compare.h"
#include "runtime/core/value_layout.h"

namespace {

// Row 60: "Value comparator code not linked or initialized"; row 124 with its code.
constexpr int32_t ROW_NO_COMPARATOR = 60;
constexpr int32_t ROW_CANNOT_HAPPEN = 124;
constexpr int64_t CODE_NO_CLASS = 2002;

// How values of a kind are compared.
enum MatchClass : uint8_t {
    MC_GENERAL = 0,     // the general value comparator
    MC_BYTES,           // the first C-size octets
    MC_INT_BITS,        // a BIT STRING held in an integer
    MC_BIT_ARRAY,       // a BIT STRING held in a fixed bit array
    MC_BOOLEAN,         // the lowest bit of the first octet
    MC_COUNTED,         // {length, octets}
    MC_TEXT,            // a NUL-terminated text
    MC_ARCS,            // {16-bit count, pointer to arcs}
    MC_REAL_TEXT,       // a decimal REAL text
    MC_TIME,            // an ISO 8601 time text
    MC_COMPONENTS,      // SET, SEQUENCE and the embedded forms, component by component
    MC_CHOICE,          // the selected alternative
    MC_NONE,            // not a kind of the value layout
};

// The comparison class of each type kind; kinds 80 and above have none.
constexpr MatchClass match_class_table[CT_KIND_COUNT] = {
    /*  0 INTEGER        */ MC_BYTES,      /*  1 BIT STRING int */ MC_INT_BITS,
    /*  2 BIT STRING arr */ MC_BIT_ARRAY,  /*  3 BIT STRING     */ MC_GENERAL,
    /*  4 BIT STRING     */ MC_GENERAL,    /*  5 NULL           */ MC_BYTES,
    /*  6 ENUMERATED     */ MC_BYTES,      /*  7 REAL double    */ MC_BYTES,
    /*  8 BOOLEAN        */ MC_BOOLEAN,    /*  9 ANY            */ MC_GENERAL,
    /* 10 ANY            */ MC_GENERAL,    /* 11 SET            */ MC_COMPONENTS,
    /* 12 SEQUENCE       */ MC_COMPONENTS, /* 13 CHOICE         */ MC_CHOICE,
    /* 14 SET OF         */ MC_GENERAL,    /* 15 SET OF         */ MC_GENERAL,
    /* 16 SET OF         */ MC_GENERAL,    /* 17 SEQUENCE OF    */ MC_GENERAL,
    /* 18 SEQUENCE OF    */ MC_GENERAL,    /* 19 SEQUENCE OF    */ MC_GENERAL,
    /* 20 OCTET STRING   */ MC_COUNTED,    /* 21 OCTET STRING   */ MC_GENERAL,
    /* 22 char array     */ MC_GENERAL,    /* 23 char string    */ MC_GENERAL,
    /* 24 char text      */ MC_TEXT,       /* 25 char string    */ MC_COUNTED,
    /* 26 OID inline     */ MC_GENERAL,    /* 27 OID linked     */ MC_GENERAL,
    /* 28 OID arcs       */ MC_ARCS,       /* 29 UTCTime        */ MC_BYTES,
    /* 30 GeneralizedTime*/ MC_BYTES,      /* 31 */ MC_GENERAL,
    /* 32 */ MC_GENERAL, /* 33 */ MC_GENERAL, /* 34 */ MC_GENERAL, /* 35 */ MC_GENERAL,
    /* 36 */ MC_GENERAL, /* 37 */ MC_GENERAL, /* 38 */ MC_GENERAL, /* 39 */ MC_GENERAL,
    /* 40 */ MC_GENERAL, /* 41 */ MC_GENERAL, /* 42 */ MC_GENERAL, /* 43 */ MC_GENERAL,
    /* 44 */ MC_GENERAL, /* 45 */ MC_GENERAL, /* 46 */ MC_GENERAL, /* 47 */ MC_GENERAL,
    /* 48 */ MC_GENERAL, /* 49 */ MC_GENERAL, /* 50 */ MC_GENERAL, /* 51 */ MC_GENERAL,
    /* 52 */ MC_GENERAL, /* 53 */ MC_GENERAL, /* 54 */ MC_GENERAL,
    /* 55 INTEGER unsigned */ MC_BYTES,    /* 56 EMBEDDED PDV   */ MC_COMPONENTS,
    /* 57 CHARACTER STRING */ MC_COMPONENTS, /* 58 ENUMERATED unsigned */ MC_BYTES,
    /* 59 REAL text      */ MC_REAL_TEXT,  /* 60 */ MC_GENERAL,
    /* 61 */ MC_GENERAL, /* 62 */ MC_GENERAL,
    /* 63 OBJECT IDENTIFIER */ MC_COUNTED, /* 64 */ MC_GENERAL,
    /* 65 */ MC_GENERAL, /* 66 */ MC_GENERAL, /* 67 */ MC_GENERAL, /* 68 */ MC_GENERAL,
    /* 69 */ MC_GENERAL, /* 70 */ MC_GENERAL, /* 71 */ MC_GENERAL, /* 72 */ MC_GENERAL,
    /* 73 */ MC_GENERAL, /* 74 RELATIVE-OID */ MC_COUNTED, /* 75 */ MC_GENERAL,
    /* 76 */ MC_GENERAL, /* 77 */ MC_GENERAL, /* 78 TIME */ MC_TIME, /* 79 */ MC_BYTES,
    /* 80 */ MC_NONE, /* 81 */ MC_NONE, /* 82 */ MC_NONE, /* 83 */ MC_NONE, /* 84 */ MC_NONE,
};

const control_table* table_of(const VyrGlobal* world) {
    return world->typeTable ? world->typeTable : world->controlTable;
}

// The bound of a bit array in bits, never more than the octets of its C size hold.
uint64_t bit_bound(const ct_type_entry* type, uint32_t octets) {
    uint64_t capacity = 8ull * octets;
    return type->upper_bound < capacity ? type->upper_bound : capacity;
}

// A BIT STRING held in an integer: both integers written big-endian, then compared as bits.
bool match_int_bits(const unsigned char* a, const unsigned char* b, const ct_type_entry* type) {
    uint32_t n = type->c_size > 8 ? 8 : type->c_size;
    if (n == 0)
        return true;
    uint64_t va = uint64_t(get_int_sized(a, n)), vb = uint64_t(get_int_sized(b, n));
    unsigned char xa[8], xb[8];
    for (uint32_t i = 0; i < n; ++i) {
        xa[i] = static_cast<unsigned char>(va >> (8 * (n - 1 - i)));
        xb[i] = static_cast<unsigned char>(vb >> (8 * (n - 1 - i)));
    }
    return bits_equal(xa, xb, bit_bound(type, n));
}

// {length, octets}: time texts for a type with flag 0x2, else the lengths and the octets,
// behind the pointer at the data offset or in place.
bool match_counted(const unsigned char* a, const unsigned char* b, const ct_type_entry* type, VyrGlobal* world) {
    uint32_t data = type->optional_count;
    if (type->type_flags & TF_MARKED_OBJECTS)
        return time_values_differ(world, reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(b)) == 0;
    uint64_t na = get_uint_sized(a, type->aux_word), nb = get_uint_sized(b, type->aux_word);
    if (na != nb)
        return false;
    if (na == 0)
        return true;
    bool pointed = type->upper_bound == 0xFFFFFFFFu || type->kind == K_OCTET_STRING_POINTER ||
                   type->kind == K_CHAR_STRING_POINTER;
    const void* pa = pointed ? load_pointer(a + data) : a + data;
    const void* pb = pointed ? load_pointer(b + data) : b + data;
    if (!pa || !pb)
        return pa == pb;
    return std::memcmp(pa, pb, size_t(na)) == 0;
}

// A NUL-terminated text; UTCTime and GeneralizedTime texts that differ are compared as times.
bool match_text(const char* a, const char* b, const ct_type_entry* type) {
    if (std::strcmp(a, b) == 0)
        return true;
    if (type->kind_datum != 23 && type->kind_datum != 24)
        return false;
    bool utc = type->kind_datum == 23;
    VyrTimeRecord ra{}, rb{};
    if (useful_time_parse(a, utc, &ra) != 0 || useful_time_parse(b, utc, &rb) != 0)
        return false;
    return ra.utc == rb.utc && ra.offset == rb.offset && ra.year == rb.year && ra.month == rb.month &&
           ra.day == rb.day && ra.hour == rb.hour && ra.minute == rb.minute && ra.second == rb.second &&
           ra.millisecond == rb.millisecond;
}

// {16-bit count, pointer to count arcs of `count` octets each}.
bool match_arcs(const unsigned char* a, const unsigned char* b, const ct_type_entry* type) {
    uint16_t na, nb;
    std::memcpy(&na, a, sizeof na);
    std::memcpy(&nb, b, sizeof nb);
    if (na != nb)
        return false;
    if (na == 0)
        return true;
    const void* pa = load_pointer(a + type->optional_count);
    const void* pb = load_pointer(b + type->optional_count);
    if (!pa || !pb)
        return pa == pb;
    return std::memcmp(pa, pb, size_t(na) * type->count) == 0;
}

// Whether an optional or extension component is present in its owner's value.
bool component_present(const unsigned char* owner, const ct_field_entry& field, const ct_type_entry* owner_type,
                       const ct_type_entry& field_type) {
    if (field.presence_bit >= 0)
        return test_bit_sized(owner, uint32_t(field.presence_bit), owner_type->aux_word) != 0;
    if (field_type.type_flags & TF_POINTER)
        return load_pointer(owner + field.offset) != nullptr;
    return true;
}

bool match_components(const unsigned char* a, const unsigned char* b, const ct_type_entry* type, VyrGlobal* world) {
    const control_table* table = table_of(world);
    if (!table || !table->field_table)
        return true;
    for (uint32_t i = 0; i < type->count; ++i) {
        const ct_field_entry& field = table->field_table[type->first_index + i];
        uint16_t flags = field.field_flags;
        if ((flags & FF_DEFAULT) && !(flags & FF_OPTIONAL))
            continue;
        const ct_type_entry& ftype = table->type_table[field.type_index];
        const unsigned char* fa = a + field.offset;
        const unsigned char* fb = b + field.offset;
        if (!(flags & (FF_OPTIONAL | FF_EXTENSION | FF_GROUP_MEMBER))) {
            if (!values_match(fa, fb, &ftype, world, true))
                return false;
            continue;
        }
        bool pa = component_present(a, field, type, ftype);
        bool pb = component_present(b, field, type, ftype);
        if (!pa && !pb)
            continue;
        if (pa && pb) {
            if (!values_match(fa, fb, &ftype, world, true))
                return false;
            continue;
        }
        if (!(flags & FF_DEFAULT))
            return false;
        const void* def = field_default_value(world, &field);
        if (!values_match(pa ? fa : def, pa ? def : fb, &ftype, world, true))
            return false;
    }
    return true;
}

bool match_choice(const unsigned char* a, const unsigned char* b, const ct_type_entry* type, VyrGlobal* world) {
    uint64_t sa = get_uint_sized(a, type->aux_word), sb = get_uint_sized(b, type->aux_word);
    // A selector beyond the alternatives names nothing that could be compared.
    if (sa != sb || sa == 0 || sa > type->count)
        return false;
    const control_table* table = table_of(world);
    if (!table || !table->field_table)
        return false;
    const ct_field_entry& field = table->field_table[type->first_index + sa - 1];
    if ((field.field_flags & FF_DEFAULT) && !(field.field_flags & FF_OPTIONAL))
        return true;
    return values_match(a + type->optional_count, b + type->optional_count, &table->type_table[field.type_index],
                        world, true);
}

bool match_general(const void* a, const void* b, const ct_type_entry* type, VyrGlobal* world) {
    if (!valueComparatorOfType) {
        raise_through(world, ROW_NO_COMPARATOR, nullptr);
        return false;
    }
    value_cursor ca{world, static_cast<unsigned char*>(const_cast<void*>(a)), 0, 0, 0};
    value_cursor cb{world, static_cast<unsigned char*>(const_cast<void*>(b)), 0, 0, 0};
    return valueComparatorOfType(table_of(world), type, &ca, &cb) == 0;
}

// Compares two values that are both present, by the class of the type's kind.
bool match_by_class(const unsigned char* a, const unsigned char* b, const ct_type_entry* type, VyrGlobal* world) {
    MatchClass mc = type->kind < CT_KIND_COUNT ? match_class_table[type->kind] : MC_NONE;
    switch (mc) {
    case MC_BYTES:
        return std::memcmp(a, b, type->c_size) == 0;
    case MC_INT_BITS:
        return match_int_bits(a, b, type);
    case MC_BIT_ARRAY:
        return bits_equal(a, b, bit_bound(type, type->c_size));
    case MC_BOOLEAN:
        return ((a[0] ^ b[0]) & 1) == 0;
    case MC_COUNTED:
        return match_counted(a, b, type, world);
    case MC_TEXT:
        return match_text(reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(b), type);
    case MC_ARCS:
        return match_arcs(a, b, type);
    case MC_REAL_TEXT:
        return real_text_compare(world, reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(b)) == 0;
    case MC_TIME:
        return time_values_differ(world, reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(b)) == 0;
    case MC_COMPONENTS:
        return match_components(a, b, type, world);
    case MC_CHOICE:
        return match_choice(a, b, type, world);
    case MC_GENERAL:
        return match_general(a, b, type, world);
    case MC_NONE:
        break;
    }
    raise_through(world, ROW_CANNOT_HAPPEN, &CODE_NO_CLASS);
    return false;
}

} // namespace

bool values_match(const void* a, const void* b, const ct_type_entry* type, VyrGlobal* world, bool dereference) {
    if (!type || !world)
        return a == b;
    const void* mapped = nullptr;
    if (dereference && (type->type_flags & TF_POINTER)) {
        if (!a || !b)
            return a == b;
        a = load_pointer(a);
        const void* pointer = load_pointer(b);
        if (pointer && world->memoryManager)
            mapped = world->memoryManager->mm_map_address(world, 0, const_cast<void*>(pointer), type->c_size);
        b = mapped ? mapped : pointer;
    }
    bool result;
    if (!a || !b) {
        result = a == b;
    } else {
        try {
            result = match_by_class(static_cast<const unsigned char*>(a), static_cast<const unsigned char*>(b),
                                    type, world);
        } catch (...) {
            if (mapped)
                world->memoryManager->mm_release_mapping(world, const_cast<void*>(mapped));
            throw;
        }
    }
    if (mapped)
        world->memoryManager->mm_release_mapping(world, const_cast<void*>(mapped));
    return result;
}

const void* field_default_value(const VyrGlobal* world, const ct_field_entry* field) {
    const control_table* table = world ? table_of(world) : nullptr;
    if (!table || !field || !table->aux_table || field->aux_index == 0)
        return nullptr;
    uint32_t at = uint32_t(field->aux_index) + ((field->field_flags & FF_NAME_FIRST) ? 1 : 0);
    const ct_aux_word* slot = &table->aux_table[at];
    const ct_type_entry& type = table->type_table[field->type_index];
    uint32_t kind = type.kind;
    if ((type.type_flags & TF_POINTER) || kind == K_SET_OF_LINKED || kind == K_SEQUENCE_OF_LINKED ||
        kind == K_OID_LINKED || kind == K_SET_OF_DLINKED || kind == K_SEQUENCE_OF_DLINKED)
        return slot;
    return reinterpret_cast<const void*>(*slot);
}
