// Equality of two generated values, in the shapes the value builder gives them: the
// code-generation checks and the E-XER analysis use it to find duplicate values.
#include "compiler/naming/generated_value_equality.h"

#include <cstring>

#include "compiler/ast/string_pieces.h"
#include "compiler/basic/num_value.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/string_values.h"
#include "compiler/naming/naming_kinds.h"
#include "compiler/naming/type_sharing.h"

namespace {

// Categories of generated values, by the kind of their type.
enum value_category : int {
    CAT_NULL,
    CAT_BOOLEAN,
    CAT_INTEGER,
    CAT_ENUMERATED,
    CAT_BITS,   // BIT STRING
    CAT_OCTETS, // OCTET STRING
    CAT_STRING, // restricted character strings, BMPString, UniversalString
    CAT_OID,
    CAT_REAL,
    CAT_STRUCTURE,
    CAT_CHOICE,
    CAT_LIST,
    CAT_OPEN,
    CAT_CONTENTS,
    CAT_TIME,
    CAT_CLASS,
    CAT_TYPE,
    CAT_OBJECT_SET,
    CAT_OTHER,
};

// Whether the kind lies in one of the inclusive ranges.
bool in(int32_t kind, std::initializer_list<std::pair<int32_t, int32_t>> ranges) {
    for (const auto& r : ranges)
        if (kind >= r.first && kind <= r.second) return true;
    return false;
}

// The value category of the values of a kind.
value_category category_of(int32_t kind) {
    if (kind == GK_NULL) return CAT_NULL;
    if (kind == GK_BOOLEAN) return CAT_BOOLEAN;
    if (kind == GK_INTEGER || kind == GK_INTEGER_UNSIGNED || kind == GK_HUGE_INTEGER) return CAT_INTEGER;
    if (kind == GK_ENUMERATED || kind == GK_ENUMERATED_UNSIGNED) return CAT_ENUMERATED;
    if (in(kind, {{1, 4}, {33, 34}, {40, 41}})) return CAT_BITS;
    if (in(kind, {{20, 21}, {31, 32}, {38, 39}, {68, 68}})) return CAT_OCTETS;
    if (in(kind, {{22, 25}, {35, 37}, {42, 44}, {53, 54}, {61, 61}})) return CAT_STRING;
    if (in(kind, {{26, 28}, {63, 63}, {74, 74}})) return CAT_OID;
    if (kind == GK_REAL || kind == GK_REAL_DECIMAL || kind == GK_REAL_MIXED) return CAT_REAL;
    if (kind == GK_SET || kind == GK_SEQUENCE || kind == GK_EMBEDDED_PDV || kind == GK_CHARACTER_STRING)
        return CAT_STRUCTURE;
    if (kind == GK_CHOICE) return CAT_CHOICE;
    if (kind_is_list(kind)) return CAT_LIST;
    if (kind == GK_OPEN_TYPE || kind == GK_OPEN_TYPE_DEFER || kind == GK_OPEN_TYPE_OBJHANDLE) return CAT_OPEN;
    if (kind == GK_CONTENTS_WRAPPER) return CAT_CONTENTS;
    if (kind == GK_UTC_TIME || kind == GK_GENERALIZED_TIME || kind == GK_TIME) return CAT_TIME;
    if (kind == GK_CLASS) return CAT_CLASS;
    if (kind == GK_TYPE_FIELD_SETTING) return CAT_TYPE;
    if (kind == GK_VALUE_SET) return CAT_OBJECT_SET;
    return CAT_OTHER;
}

// A pointer-sized number kept in a pointer field.
intptr_t word(const void* p) {
    return reinterpret_cast<intptr_t>(p);
}

// The hexadecimal buffer the value builder keeps for BIT STRING and OCTET STRING
// values: the digit count, then the digits.
struct hex_digits {
    int32_t digits;
    char text[1];
};

// Whether two hexadecimal buffers hold the same digits.
bool same_hex(const void* a, const void* b) {
    if (a == b) return true;
    if (a == nullptr || b == nullptr) return false;
    const hex_digits* x = static_cast<const hex_digits*>(a);
    const hex_digits* y = static_cast<const hex_digits*>(b);
    return x->digits == y->digits && std::memcmp(x->text, y->text, size_t(x->digits)) == 0;
}

// Whether two numbers are both present and equal.
bool same_numbers(const void* a, const void* b) {
    if (a == nullptr || b == nullptr) return false;
    return num_equal(static_cast<const num_value*>(a), static_cast<const num_value*>(b));
}

bool values_equal(const gen_value* a, const gen_value* b, bool strict, int depth);

// Whether the component values of two structure values are equal, field by field
// (the "_vyr_unique_index" component passed over with `skip_unique`).
bool field_values_equal(const gen_value* a, const gen_value* b, bool strict, int depth, bool skip_unique) {
    const structure_info* s = a->type != nullptr ? static_cast<const structure_info*>(a->type->detail) : nullptr;
    if (s == nullptr) return a->datum == b->datum;
    gen_value* const* fa = static_cast<gen_value* const*>(a->datum);
    gen_value* const* fb = static_cast<gen_value* const*>(b->datum);
    if (fa == nullptr || fb == nullptr) return fa == fb;
    for (int32_t i = 0; i < s->field_count; ++i) {
        if (skip_unique && s->fields[i].name != nullptr && std::strcmp(s->fields[i].name, "_vyr_unique_index") == 0)
            continue;
        if (fa[i] == nullptr || fb[i] == nullptr) {
            if (fa[i] != fb[i]) return false;
            continue;
        }
        if (!values_equal(fa[i], fb[i], strict, depth + 1)) return false;
    }
    return true;
}

// gen_values_equal with the nesting depth bounded.
bool values_equal(const gen_value* a, const gen_value* b, bool strict, int depth) {
    if (a == b) return true;
    if (a == nullptr || b == nullptr || (a->flags & 0x8) != 0 || (b->flags & 0x8) != 0) return false;
    if (depth > 1000 || a->type == nullptr || b->type == nullptr) return false;
    value_category category = category_of(a->type->kind);
    if (category != category_of(b->type->kind)) return false;
    int mode = strict ? SHARE_USE_THIS : SHARE_PARAMETER;
    if (!same_c_representation(a->type, b->type, mode, true, strict)) return false;
    switch (category) {
    case CAT_NULL:
        return true;
    case CAT_BOOLEAN:
        return (word(a->datum) != 0) == (word(b->datum) != 0);
    case CAT_INTEGER:
        return same_numbers(a->datum, b->datum);
    case CAT_ENUMERATED: {
        const named_item* x = static_cast<const named_item*>(a->datum);
        const named_item* y = static_cast<const named_item*>(b->datum);
        if (x == nullptr || y == nullptr) return x == y && a->type == b->type;
        if (!num_equal(&x->value, &y->value)) return false;
        if (x->name == nullptr || y->name == nullptr) return x->name == y->name && a->type == b->type;
        return std::strcmp(x->name, y->name) == 0;
    }
    case CAT_BITS:
    case CAT_OCTETS:
        return a->datum == b->datum && same_hex(a->data, b->data);
    case CAT_STRING: {
        string_value* x = static_cast<string_value*>(a->datum);
        string_value* y = static_cast<string_value*>(b->datum);
        if (x == nullptr || y == nullptr) return x == y;
        return string_values_equal(x, y);
    }
    case CAT_OID: {
        if (a->datum != b->datum) return false;
        intptr_t count = word(a->datum);
        if (count <= 0) return true;
        if (a->data == nullptr || b->data == nullptr) return false;
        return std::memcmp(a->data, b->data, size_t(count) * sizeof(uint64_t)) == 0;
    }
    case CAT_REAL:
        return a->datum == b->datum && same_numbers(a->data, b->data) && same_numbers(a->data2, b->data2);
    case CAT_STRUCTURE:
        return field_values_equal(a, b, strict, depth, false);
    case CAT_CHOICE:
        if (a->extra != b->extra) return false;
        return values_equal(static_cast<const gen_value*>(a->datum), static_cast<const gen_value*>(b->datum), strict,
                            depth + 1);
    case CAT_LIST: {
        if (a->datum != b->datum) return false;
        intptr_t count = word(a->datum);
        const gen_value* ia = static_cast<const gen_value*>(a->data);
        const gen_value* ib = static_cast<const gen_value*>(b->data);
        for (intptr_t i = 0; i < count; ++i)
            if (ia == nullptr || ib == nullptr || !values_equal(&ia[i], &ib[i], strict, depth + 1)) return false;
        return true;
    }
    case CAT_OPEN:
        return a->data == b->data && values_equal(static_cast<const gen_value*>(a->data2),
                                                  static_cast<const gen_value*>(b->data2), strict, depth + 1);
    case CAT_CONTENTS:
        if (a->contained != nullptr || b->contained != nullptr)
            return a->contained != nullptr && b->contained != nullptr &&
                   values_equal(a->contained, b->contained, strict, depth + 1);
        return a->datum == b->datum && same_hex(a->data, b->data);
    case CAT_TIME: {
        if (!strict) return false;
        string_value* x = static_cast<string_value*>(a->datum);
        string_value* y = static_cast<string_value*>(b->datum);
        return x != nullptr && y != nullptr && string_values_equal(x, y);
    }
    case CAT_CLASS:
        return strict && field_values_equal(a, b, strict, depth, true);
    case CAT_TYPE:
        return strict && a->datum == b->datum;
    case CAT_OBJECT_SET:
    case CAT_OTHER:
        return false;
    }
    return false;
}

} // namespace

bool gen_values_equal(const gen_value* a, const gen_value* b, bool strict) {
    return values_equal(a, b, strict, 0);
}
