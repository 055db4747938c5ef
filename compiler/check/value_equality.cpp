// Equality of values written in value notation: whether two value nodes denote the same
// abstract value, compared by the built-in form of their type, with value references
// followed. BIT STRING and OCTET STRING values compare across their bstring, hstring and
// named-bit notations; SET and SET OF values compare without regard to order.
#include "compiler/check/value_equality.h"

#include <cstring>
#include <string>
#include <vector>

#include "compiler/ast/name_table.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/real_value.h"
#include "compiler/ast/string_pieces.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/iso_time.h"
#include "compiler/basic/num_value.h"
#include "compiler/check/range_lists.h"
#include "compiler/check/range_lists_internal.h"
#include "compiler/check/string_values.h"
#include "compiler/check/time_constraints.h"
#include "compiler/check/type_equality.h"
#include "compiler/parse/oid_arcs.h"

namespace {

// Bit of value_node::check_flags: a component of the second SET value already matched.
constexpr uint32_t VALUE_MATCHED = 0x100;

// The deepest nesting of structured values compared.
constexpr int EQUALITY_DEPTH_LIMIT = 200;
int equality_depth = 0;

struct depth_guard {
    depth_guard() { ++equality_depth; }
    ~depth_guard() { --equality_depth; }
};

int32_t form_of(type_node* type) {
    type_node* base = type != nullptr ? resolve_type(type) : nullptr;
    return base != nullptr ? base->form : -1;
}

// The digits of a bit or hex string value (without quotes and radix letter).
std::string digits_of(const string_piece* text) {
    if (text == nullptr) return "";
    std::string all = piece_bytes(text);
    std::string digits;
    for (char c : all)
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')) digits += c;
    return digits;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

// A bstring and an hstring: equal when the bstring has four bits per hex digit and
// each hex digit is the value of its four binary digits.
bool binary_equals_hex(const std::string& bits, const std::string& hex) {
    if (bits.size() != 4 * hex.size()) return false;
    for (size_t i = 0; i < hex.size(); ++i) {
        int v = 0;
        for (size_t j = 0; j < 4; ++j)
            v = v * 2 + (bits[4 * i + j] == '1' ? 1 : 0);
        if (v != hex_digit(hex[i])) return false;
    }
    return true;
}

bool all_zero(const std::string& digits) {
    for (char c : digits)
        if (c != '0') return false;
    return true;
}

// The numbers of the named bits of a named-bit list value.
std::vector<uint64_t> named_bit_numbers(value_node* v) {
    std::vector<uint64_t> numbers;
    for (list_cell* c = v->payload[1].elements; c != nullptr; c = c->next) {
        num_value* n = bound_number(static_cast<value_node*>(c->item));
        if (n != nullptr && !n->sign) numbers.push_back(num_to_uint64(n, 0, 0));
    }
    return numbers;
}

bool contains(const std::vector<uint64_t>& list, uint64_t n) {
    for (uint64_t m : list)
        if (m == n) return true;
    return false;
}

// A named-bit list against another BIT STRING value.
bool named_bits_equal(value_node* named, value_node* other) {
    std::vector<uint64_t> bits = named_bit_numbers(named);
    uint64_t highest = 0;
    for (uint64_t n : bits)
        highest = n > highest ? n : highest;
    int32_t kind = other->payload[0].number32;
    if (kind == BIT_STRING_NAMED_BITS) {
        std::vector<uint64_t> others = named_bit_numbers(other);
        for (uint64_t n : bits)
            if (!contains(others, n)) return false;
        for (uint64_t n : others)
            if (!contains(bits, n)) return false;
        return true;
    }
    std::string digits = digits_of(other->payload[1].text);
    if (kind == BIT_STRING_HSTRING) {
        uint64_t count = 4 * uint64_t(digits.size());
        for (uint64_t n : bits) {
            if (n >= count) return false;
            if (!((hex_digit(digits[n / 4]) >> (3 - n % 4)) & 1)) return false;
        }
        if (bits.empty() ? count != 0 : highest + 1 != count) return false;
        for (uint64_t n = 0; n < count; ++n)
            if (((hex_digit(digits[n / 4]) >> (3 - n % 4)) & 1) && !contains(bits, n)) return false;
        return true;
    }
    for (uint64_t n : bits)
        if (n >= digits.size() || digits[n] == '0') return false;
    if (bits.empty() ? !digits.empty() : highest + 1 != digits.size()) return false;
    for (size_t n = 0; n < digits.size(); ++n)
        if (digits[n] != '0' && !contains(bits, n)) return false;
    return true;
}

bool bit_strings_equal(value_node* a, value_node* b) {
    if (a->payload[2].value != nullptr || b->payload[2].value != nullptr) return true; // CONTAINING
    int32_t ka = a->payload[0].number32;
    int32_t kb = b->payload[0].number32;
    if (kb != BIT_STRING_NAMED_BITS && b->payload[1].text == nullptr && ka != BIT_STRING_NAMED_BITS &&
        all_zero(digits_of(a->payload[1].text)))
        return true;
    if (ka == BIT_STRING_NAMED_BITS) return named_bits_equal(a, b);
    if (kb == BIT_STRING_NAMED_BITS) return named_bits_equal(b, a);
    std::string da = digits_of(a->payload[1].text);
    std::string db = digits_of(b->payload[1].text);
    if (ka != kb) return ka == BIT_STRING_BSTRING ? binary_equals_hex(da, db) : binary_equals_hex(db, da);
    return da == db;
}

bool octet_strings_equal(value_node* a, value_node* b) {
    if (a->payload[2].value != nullptr || b->payload[2].value != nullptr) return true; // CONTAINING
    bool a_binary = a->payload[1].number32 == 1;
    bool b_binary = b->payload[1].number32 == 1;
    std::string da = digits_of(a->payload[0].text);
    std::string db = digits_of(b->payload[0].text);
    if (a_binary != b_binary) return a_binary ? binary_equals_hex(da, db) : binary_equals_hex(db, da);
    return da == db;
}

// Two element values of structured values: references followed, both types stripped to
// their underlying form, which must be the same.
bool elements_equal(value_node* a, value_node* b) {
    a = defining_value(a);
    b = defining_value(b);
    if (a == nullptr || b == nullptr) return a == b;
    type_node* ta = a->type != nullptr ? a->type : nullptr;
    type_node* tb = b->type != nullptr ? b->type : nullptr;
    int32_t fa = form_of(ta), fb = form_of(tb);
    if (fa != fb) return false;
    return values_equal_by_kind(a, b, fa);
}

// The component value of a SEQUENCE or SET value that belongs to the component (by
// its record, its name, or its type for an unnamed component), or none.
value_node* component_value(value_node* value, component_record* component) {
    for (named_value* nv = value->payload[0].components; nv != nullptr; nv = nv->next) {
        if (nv->component == component) return nv->value;
        if (nv->component != nullptr && component->name != nullptr && nv->component->name == component->name)
            return nv->value;
        if (component->name == nullptr && nv->value != nullptr && nv->value->type == component->type)
            return nv->value;
    }
    return nullptr;
}

// The components of a SEQUENCE or SET type, with COMPONENTS OF expanded when the type
// has the expanded list.
component_record* components_of(type_node* type) {
    type_node* base = resolve_type(type);
    if (base == nullptr) return nullptr;
    component_record* expanded = static_cast<component_record*>(base->payload[3].word);
    return expanded != nullptr ? expanded : base->payload[0].component;
}

bool sequences_equal(value_node* a, value_node* b) {
    type_node* type = a->type != nullptr ? a->type : b->type;
    for (component_record* c = components_of(type); c != nullptr; c = c->next) {
        if (c->kind == COMPONENT_COMPONENTS_OF) continue;
        value_node* va = component_value(a, c);
        value_node* vb = component_value(b, c);
        if (va == nullptr) va = c->default_value;
        if (vb == nullptr) vb = c->default_value;
        if (va == nullptr && vb == nullptr) {
            if (c->flags & COMPONENT_OPTIONAL) continue;
            return false;
        }
        if (va == nullptr || vb == nullptr) return false;
        if (!elements_equal(va, vb)) return false;
    }
    return true;
}

bool sets_equal(value_node* a, value_node* b) {
    for (named_value* nv = b->payload[0].components; nv != nullptr; nv = nv->next)
        if (nv->value != nullptr) nv->value->check_flags &= ~VALUE_MATCHED;
    type_node* type = a->type != nullptr ? a->type : b->type;
    component_record* components = components_of(type);
    auto match = [&](value_node* from, value_node* into, bool mark) {
        for (named_value* nv = from->payload[0].components; nv != nullptr; nv = nv->next) {
            component_record* c = nv->component;
            if (c == nullptr) return false;
            value_node* other = component_value(into, c);
            if (other != nullptr && mark) other->check_flags |= VALUE_MATCHED;
            if (other == nullptr) other = c->default_value;
            if (other == nullptr || !elements_equal(nv->value, other)) return false;
        }
        return true;
    };
    if (!match(a, b, true)) return false;
    for (named_value* nv = b->payload[0].components; nv != nullptr; nv = nv->next) {
        if (nv->value == nullptr || (nv->value->check_flags & VALUE_MATCHED)) continue;
        component_record* c = nv->component;
        if (c == nullptr) return false;
        value_node* other = component_value(a, c);
        if (other == nullptr) other = c->default_value;
        if (other == nullptr || !elements_equal(nv->value, other)) return false;
    }
    (void)components;
    return true;
}

bool sequence_ofs_equal(value_node* a, value_node* b) {
    list_cell* x = a->payload[0].elements;
    list_cell* y = b->payload[0].elements;
    for (; x != nullptr && y != nullptr; x = x->next, y = y->next)
        if (!elements_equal(static_cast<value_node*>(x->item), static_cast<value_node*>(y->item))) return false;
    return x == nullptr && y == nullptr;
}

bool set_ofs_equal(value_node* a, value_node* b) {
    std::vector<value_node*> second;
    for (list_cell* y = b->payload[0].elements; y != nullptr; y = y->next)
        second.push_back(static_cast<value_node*>(y->item));
    std::vector<bool> marked(second.size(), false);
    size_t first_count = 0;
    for (list_cell* x = a->payload[0].elements; x != nullptr; x = x->next) {
        ++first_count;
        bool found = false;
        for (size_t i = 0; i < second.size() && !found; ++i)
            if (!marked[i] && elements_equal(static_cast<value_node*>(x->item), second[i])) {
                marked[i] = true;
                found = true;
            }
        if (!found) return false;
    }
    for (size_t i = 0; i < second.size(); ++i) {
        if (marked[i]) continue;
        bool found = false;
        for (list_cell* x = a->payload[0].elements; x != nullptr && !found; x = x->next)
            found = elements_equal(static_cast<value_node*>(x->item), second[i]);
        if (!found) return false;
    }
    (void)first_count;
    return true;
}

bool choices_equal(value_node* a, value_node* b) {
    value_node* ca = defining_value(a->payload[0].value);
    value_node* cb = defining_value(b->payload[0].value);
    if (ca == nullptr || cb == nullptr) return false;
    if (ca->type != nullptr && cb->type != nullptr) {
        type_node* ra = resolve_type(ca->type);
        type_node* rb = resolve_type(cb->type);
        if (ra != nullptr && rb != nullptr && ra->form != rb->form) return false;
    }
    if (ca->type == nullptr || cb->type == nullptr) return false;
    if (ca->type->form != cb->type->form) return false;
    return values_equal_by_kind(ca, cb, form_of(cb->type));
}

bool objects_equal(value_node* a, value_node* b) {
    named_value* x = a->payload[0].components;
    named_value* y = b->payload[0].components;
    for (; x != nullptr && y != nullptr; x = x->next, y = y->next) {
        if (x->component != y->component) return false;
        value_node* vx = defining_value(x->value);
        value_node* vy = defining_value(y->value);
        if (vx == nullptr || vy == nullptr) {
            if (vx != vy) return false;
            continue;
        }
        int32_t fx = vx->type != nullptr ? form_of(vx->type) : -1;
        int32_t fy = vy->type != nullptr ? form_of(vy->type) : -1;
        if (fx != fy) return false;
        if (!values_equal_by_kind(vx, vy, fx)) return false;
    }
    return x == nullptr && y == nullptr;
}

// The text of a plain string value, or the empty text for any other.
std::string plain_text(const string_value* s) {
    if (s == nullptr || s->kind != STRING_VALUE_PIECES) return "";
    int allocated = 0;
    char* joined = join_string_pieces(s->first.pieces, &allocated);
    std::string text = joined != nullptr ? joined : "";
    if (allocated) freemem(joined);
    return text;
}

// UTCTime and GeneralizedTime values: the same text, or texts that denote the same
// instant (the type's tag tells the two forms apart).
bool useful_times_equal(value_node* a, value_node* b) {
    std::string ta = plain_text(a->payload[0].string);
    std::string tb = plain_text(b->payload[0].string);
    if (ta.empty() || tb.empty())
        return a->payload[0].string != nullptr && b->payload[0].string != nullptr &&
               string_values_equal(a->payload[0].string, b->payload[0].string);
    if (ta == tb) return true;
    type_node* base = a->type != nullptr ? resolve_type(a->type) : nullptr;
    bool utc = base != nullptr && base->payload[0].code == 23;
    time_fields fa{}, fb{};
    if (parse_time_fields(ta.c_str(), int32_t(ta.size()), &fa, utc) != 0 ||
        parse_time_fields(tb.c_str(), int32_t(tb.size()), &fb, utc) != 0)
        return false;
    return time_texts_differ(ta.c_str(), tb.c_str(), utc) == 0;
}

} // namespace

bool values_equal(value_node* a, value_node* b) {
    a = defining_value(a);
    b = defining_value(b);
    if (a == nullptr || b == nullptr) return false;
    if (a == b) return true;
    int32_t fa = form_of(a->type);
    int32_t fb = form_of(b->type);
    if (fa != fb) return false;
    return values_equal_by_kind(a, b, fa);
}

bool values_equal_by_kind(value_node* a, value_node* b, int32_t form) {
    a = defining_value(a);
    b = defining_value(b);
    if (a == nullptr || b == nullptr) return a == b;
    if (a == b) return true;
    if (equality_depth >= EQUALITY_DEPTH_LIMIT) return false;
    depth_guard guard;
    switch (form) {
    case FORM_BOOLEAN:
        return (a->payload[0].boolean != 0) == (b->payload[0].boolean != 0);
    case FORM_INTEGER:
    case FORM_ENUMERATED: {
        // Two INTEGER values without a number are equal; enumerations always have one.
        num_value* na = a->payload[0].number;
        num_value* nb = b->payload[0].number;
        if (na == nullptr || nb == nullptr) return form == FORM_INTEGER && na == nb;
        return num_equal(na, nb);
    }
    case FORM_REAL:
        return a->payload[0].real != nullptr && b->payload[0].real != nullptr &&
               real_compare(a->payload[0].real, b->payload[0].real) == 0;
    case FORM_BIT_STRING:
        return bit_strings_equal(a, b);
    case FORM_OCTET_STRING:
        return octet_strings_equal(a, b);
    case FORM_OBJECT_IDENTIFIER:
    case FORM_RELATIVE_OID:
        return oid_values_equal(a, b, false);
    case FORM_USEFUL_TIME:
        return useful_times_equal(a, b);
    case FORM_STRING:
        return a->payload[0].string != nullptr && b->payload[0].string != nullptr &&
               string_values_equal(a->payload[0].string, b->payload[0].string);
    case FORM_SEQUENCE:
        return sequences_equal(a, b);
    case FORM_SEQUENCE_OF:
        return sequence_ofs_equal(a, b);
    case FORM_SET:
        return sets_equal(a, b);
    case FORM_SET_OF:
        return set_ofs_equal(a, b);
    case FORM_CHOICE:
        return choices_equal(a, b);
    case FORM_CLASS:
        return objects_equal(a, b);
    case FORM_TYPE_FIELD:
        return types_equal(a->payload[0].type, b->payload[0].type, false);
    case FORM_CLASS_FIELD_TYPE: {
        int32_t fa = a->type != nullptr ? form_of(a->type) : -1;
        int32_t fb = b->type != nullptr ? form_of(b->type) : -1;
        if (fa != fb || fa == FORM_CLASS_FIELD_TYPE) return fa == fb && fa != FORM_CLASS_FIELD_TYPE;
        return values_equal_by_kind(a, b, fa);
    }
    case FORM_TIME:
        return time_values_equal(a, b);
    default:
        return true;
    }
}

bool oid_values_equal(value_node* a, value_node* b, bool compare_names) {
    std::vector<oid_arc> arcs_a, arcs_b;
    collect_oid_arcs(a, arcs_a);
    collect_oid_arcs(b, arcs_b);
    if (arcs_a.size() != arcs_b.size()) return false;
    for (size_t i = 0; i < arcs_a.size(); ++i) {
        if (!arcs_a[i].has_number || !arcs_b[i].has_number) return false;
        if (num_low32(&arcs_a[i].number) != num_low32(&arcs_b[i].number) ||
            arcs_a[i].number.sign != arcs_b[i].number.sign)
            return false;
        if (compare_names && arcs_a[i].name != nullptr && arcs_b[i].name != nullptr &&
            arcs_a[i].name != arcs_b[i].name)
            return false;
    }
    return true;
}

bool oid_values_equal_named(value_node* a, value_node* b) {
    return oid_values_equal(a, b, true);
}

bool u16_arrays_equal(const void* a, const void* b) {
    if (a == b) return true;
    if (a == nullptr || b == nullptr) return false;
    uint32_t count_a, count_b;
    std::memcpy(&count_a, a, sizeof count_a);
    std::memcpy(&count_b, b, sizeof count_b);
    uint32_t count = count_a & 0xFFFFFF;
    if (count != (count_b & 0xFFFFFF)) return false;
    const unsigned char* items_a = static_cast<const unsigned char*>(a) + sizeof(uint32_t);
    const unsigned char* items_b = static_cast<const unsigned char*>(b) + sizeof(uint32_t);
    return std::memcmp(items_a, items_b, size_t(count) * sizeof(uint16_t)) == 0;
}

bool time_values_equal(value_node* a, value_node* b) {
    a = defining_value(a);
    b = defining_value(b);
    if (a == nullptr || b == nullptr) return a == b;
    string_value* ta = a->payload[0].string;
    string_value* tb = b->payload[0].string;
    if (ta != nullptr && tb != nullptr && string_values_equal(ta, tb)) return true;
    const time_settings* sa = time_value_shape(a);
    const time_settings* sb = time_value_shape(b);
    if (sa == nullptr || sb == nullptr || !time_shapes_match(sa, sb, false)) return false;
    return time_value_compare(a, b) == 0;
}
