// The single value constraint (entry kind 1): whether the value being checked equals the
// value that the compiler stored with the entry. Equality is deep and crosses representations:
// the stored value is in the representation of the constraint type, which differs from the
// value's own while the constraints of an INCLUDES type apply. Besides its answer the
// evaluation leaves the message row and argument that describe the value, for the report that
// the list evaluation raises when the answer counts as a violation.
#include <cstring>

#include "runtime/constraints/check_compare.h"
#include "runtime/constraints/constraint_checker.h"
#include "runtime/core/iso_time.h"
#include "runtime/core/real_decimal.h"
#include "runtime/core/real_values.h"
#include "runtime/core/table_access.h"
#include "runtime/core/values_match.h"
#include "runtime/values/value_representation.h"

namespace {

// Message rows of the single value report.
constexpr int32_t ROW_SIGNED = 15;
constexpr int32_t ROW_UNSIGNED = 16;
constexpr int32_t ROW_DOUBLE = 17;
constexpr int32_t ROW_REAL_TEXT = 18;
constexpr int32_t ROW_TEXT = 19;
constexpr int32_t ROW_TEXT_IRI = 20;
constexpr int32_t ROW_PLAIN = 21;
constexpr int32_t ROW_NULL = 71;
constexpr int32_t ROW_HUGE_LENGTH = 106;

// Results of one comparison: equal, not equal, or not applicable (counts as satisfied in
// either polarity).
enum class outcome { equal, differ, not_applicable };

struct eval_state {
    const control_table* table;
    error_frame* frame;
    VyrGlobal* world;
    bool top;       // the value itself (arguments prepared), not a component or element
};

uint8_t answer(const eval_state& s, outcome o) {
    if (o == outcome::not_applicable)
        return s.world->values.constraintInverted ? 0 : 1;
    return o == outcome::equal ? 1 : 0;
}

bool is_signed_integer(uint32_t kind) { return kind == K_INTEGER || kind == K_ENUMERATED; }
bool is_integer(uint32_t kind) { return is_signed_integer(kind) || kind == K_INTEGER_UNSIGNED || kind == K_ENUMERATED_UNSIGNED; }
bool is_bit_string(uint32_t kind) { return kind >= K_BIT_STRING_WORD && kind <= K_BIT_STRING_INLINE; }
bool is_octet_string(uint32_t kind) {
    return kind == K_OCTET_STRING_POINTER || kind == K_OCTET_STRING_INLINE || kind == K_OCTET_STRING_ARRAY;
}
bool is_string(uint32_t kind) {
    return (kind >= K_CHAR_STRING_PADDED && kind <= K_CHAR_STRING_POINTER) || kind == K_BMP_STRING ||
           kind == K_UNIVERSAL_STRING;
}
bool is_oid(uint32_t kind) {
    return kind == K_OID_ARCS || kind == K_OID_LINKED || kind == K_OID_ARCS_POINTER ||
           kind == K_OID_ENCODED || kind == K_RELATIVE_OID_ENCODED;
}
bool is_set_of(uint32_t kind) {
    return kind == K_SET_OF_INLINE || kind == K_SET_OF_LINKED || kind == K_SET_OF_POINTER ||
           kind == K_SET_OF_DLINKED || kind == K_SET_OF_DLINKED_HEAD;
}
bool is_structured(uint32_t kind) { return kind_is_structured(kind); }

// The row of a text argument: 20 for OID-IRI texts, else 19.
int32_t text_row(const ct_type_entry* type) {
    return type->kind_datum == 35 || type->kind_datum == 36 ? ROW_TEXT_IRI : ROW_TEXT;
}

// The answer for missing data of the value itself: the frame's `result_if_null` under
// incomplete values, otherwise row 71 raised.
uint8_t missing_value(error_frame* frame) { return check_null_value(frame); }

// The type entry of a type index.
const ct_type_entry* type_at(const control_table* table, uint32_t index) {
    return index < table->type_count ? &table->type_table[index] : nullptr;
}

// Huge INTEGER equality (the value's side normalised; the constraint side as stored, or
// normalised across signedness).
outcome compare_huge(const eval_state& s, const ct_type_entry* vtype, const void* vform, const ct_type_entry* ctype,
                     const void* cform) {
    value_contents v{};
    value_contents c{};
    if (!read_value_contents(vtype, vform, &v) || v.length == 0 || !v.data || v.length > 0xFFFFFFFFull) {
        raise_through(s.world, ROW_HUGE_LENGTH, nullptr);
        return outcome::differ;
    }
    if (!read_value_contents(ctype, cform, &c) || c.length == 0 || !c.data || c.length > 0xFFFFFFFFull)
        return outcome::differ;
    bool value_unsigned = vtype->upper_bound == 0;
    bool constraint_unsigned = ctype->upper_bound == 0;
    uint32_t vl = uint32_t(v.length);
    uint32_t cl = uint32_t(c.length);
    const unsigned char* vd = v.data;
    const unsigned char* cd = c.data;
    hugeint_skip_redundant(&vl, &vd, value_unsigned);
    bool equal;
    if (!s.top) {
        // A component: the constraint side loses one leading zero octet in unsigned mode.
        if (value_unsigned && cl > 1 && cd[0] == 0) {
            ++cd;
            --cl;
        }
        equal = vl == cl && std::memcmp(vd, cd, vl) == 0;
        return equal ? outcome::equal : outcome::differ;
    }
    if (value_unsigned == constraint_unsigned) {
        equal = vl == cl && std::memcmp(vd, cd, vl) == 0;
    } else if (value_unsigned) {
        equal = !(cd[0] & 0x80);
        if (equal) {
            hugeint_skip_redundant(&cl, &cd, 1);
            equal = vl == cl && std::memcmp(vd, cd, vl) == 0;
        }
    } else {
        equal = !(vd[0] & 0x80);
        if (equal) {
            hugeint_skip_redundant(&vl, &vd, 1);
            equal = vl == cl && std::memcmp(vd, cd, vl) == 0;
        }
    }
    uint8_t result = equal ? 1 : 0;
    if (result == s.world->values.constraintInverted) {
        s.world->values.violationArgument = set_violation_hex(s.world, vl, vd, value_unsigned);
        s.world->values.violationRow = ROW_TEXT_IRI;
    }
    return equal ? outcome::equal : outcome::differ;
}

// REAL equality through the linked REAL comparison (a text on both sides: the decimal text
// comparison). An unreadable text raises the pending message.
outcome compare_real(const eval_state& s, const ct_type_entry* vtype, const void* vform, const ct_type_entry* ctype,
                     const void* cform) {
    VyrGlobal* world = s.world;
    if (s.top) {
        real_contents r = read_real(vtype, vform);
        if (vtype->kind == K_REAL_DECIMAL) {
            world->values.violationRow = ROW_REAL_TEXT;
            world->values.violationArgument = r.text;
        } else {
            world->errorRealValue = r.number;
            world->values.violationRow = ROW_DOUBLE;
            world->values.violationArgument = &world->errorRealValue;
        }
    }
    int32_t code;
    if (vtype->kind == K_REAL_DECIMAL && ctype->kind == K_REAL_DECIMAL) {
        real_contents a = read_real(vtype, vform);
        real_contents b = read_real(ctype, cform);
        if (!a.text || !b.text)
            return outcome::differ;
        code = real_text_compare(world, a.text, b.text);
    } else {
        if (s.top && ctype->kind == K_REAL_MIXED)
            return outcome::equal;
        auto compare = world->inner ? reinterpret_cast<decltype(&real_bound_check)>(world->inner->realBoundCheck)
                                    : nullptr;
        if (!compare)
            return outcome::differ;
        code = compare(world, vform, cform, vtype, ctype, s.top ? 2 : 0);
    }
    if (code == 4) {
        check_raise_pending(world);
        return outcome::differ;
    }
    return code == 0 ? outcome::equal : outcome::differ;
}

// Character strings and OCTET STRINGs across their forms.
outcome compare_strings(const ct_type_entry* vtype, const void* vform, const ct_type_entry* ctype, const void* cform) {
    string_units a{};
    string_units b{};
    if (!read_string_units(vtype, vform, &a) || !read_string_units(ctype, cform, &b))
        return outcome::differ;
    if (a.unit == 1 && b.unit == 1) {
        if (vtype->kind == K_CHAR_STRING_PADDED)
            return fixed_string_differ(vform, vtype, cform, ctype) ? outcome::differ : outcome::equal;
        if (ctype->kind == K_CHAR_STRING_PADDED)
            return fixed_string_differ(cform, ctype, vform, vtype) ? outcome::differ : outcome::equal;
        return a.count == b.count && (a.count == 0 || std::memcmp(a.data, b.data, a.count) == 0) ? outcome::equal
                                                                                                : outcome::differ;
    }
    if (a.unit == 1)
        return narrow_wide_differ(a.data, a.count, vtype, b.data, b.count, ctype) ? outcome::differ : outcome::equal;
    if (b.unit == 1)
        return narrow_wide_differ(b.data, b.count, ctype, a.data, a.count, vtype) ? outcome::differ : outcome::equal;
    if (a.count != b.count)
        return outcome::differ;
    if (a.unit == b.unit)
        return a.count == 0 || std::memcmp(a.data, b.data, a.count * a.unit) == 0 ? outcome::equal : outcome::differ;
    const unsigned char* u16 = a.unit == 2 ? a.data : b.data;
    const unsigned char* u32 = a.unit == 2 ? b.data : a.data;
    return wide_units_differ(reinterpret_cast<const uint16_t*>(u16), reinterpret_cast<const uint32_t*>(u32), a.count)
               ? outcome::differ
               : outcome::equal;
}

// Prepares the text argument of a string value that failed (top level).
void string_argument(const eval_state& s, const ct_type_entry* vtype, const void* vform, bool counts) {
    VyrGlobal* world = s.world;
    if (vtype->kind == K_CHAR_STRING_NULLTERM) {
        world->values.violationRow = text_row(vtype);
        world->values.violationArgument = vform;
        return;
    }
    if (!counts)
        return;
    if (vtype->kind == K_CHAR_STRING_PADDED) {
        set_violation_text(world, ROW_TEXT, static_cast<const char*>(vform), vtype->upper_bound);
    } else if (vtype->kind == K_CHAR_STRING_INLINE || vtype->kind == K_CHAR_STRING_POINTER) {
        string_units u{};
        if (read_string_units(vtype, vform, &u))
            set_violation_text(world, text_row(vtype), reinterpret_cast<const char*>(u.data), u.count);
    }
}

outcome compare_value(const eval_state& s, const ct_type_entry* vtype, const void* vform, const ct_type_entry* ctype,
                      const void* cform);

// The form of a constraint-side value at the top level: the entry's address, or for a linked
// form held without the pointer flag (whose address is its first node) a holder of that node.
const void* top_constraint_form(const ct_type_entry* ctype, uintptr_t address, void** holder) {
    uint32_t k = ctype->kind;
    bool linked = k == K_SEQUENCE_OF_LINKED || k == K_SET_OF_LINKED || k == K_SEQUENCE_OF_DLINKED ||
                  k == K_SET_OF_DLINKED || k == K_OID_LINKED;
    if (linked && !(ctype->type_flags & TF_POINTER)) {
        *holder = reinterpret_cast<void*>(address);
        return holder;
    }
    return reinterpret_cast<const void*>(address);
}

// A component or element pair: structured ones through a nested evaluation with the
// constraint side in `violationArgument`, the others by the simple rules. Missing data of a
// component is skipped under incomplete values, otherwise row 71.
outcome compare_component(const eval_state& s, const ct_type_entry* vtype, const void* vslot,
                          const ct_type_entry* ctype, const void* cslot, uint32_t index, bool element) {
    VyrGlobal* world = s.world;
    if (is_structured(vtype->kind)) {
        if (element && is_set_of(vtype->kind))
            return outcome::not_applicable;
        if (!element && is_set_of(vtype->kind))
            return outcome::equal;
        if (world->values.containedMode == CONTAINED_INCLUDES)
            world->values.containedType = int32_t(ctype - s.table->type_table);
        world->values.violationArgument = cslot;
        uint8_t r = constraint_eval(s.table, vtype, index, vslot, s.frame);
        world->values.violationRow = ROW_PLAIN;
        world->values.violationArgument = nullptr;
        return r ? outcome::equal : outcome::differ;
    }
    const void* vform = value_form(vtype, vslot);
    const void* cform = value_form(ctype, cslot);
    if (!vform || !cform) {
        if (check_incomplete_values(world))
            return outcome::equal;
        raise_through(world, ROW_NULL, nullptr);
        return outcome::differ;
    }
    eval_state inner = s;
    inner.top = false;
    outcome o = compare_value(inner, vtype, vform, ctype, cform);
    world->values.violationRow = ROW_PLAIN;
    return o;
}

// The open-type component pair: equal when the value side has no decoded value; otherwise the
// PDU numbers must agree and the decoded values match.
outcome compare_open_types(const eval_state& s, const ct_type_entry* vtype, const void* vform,
                           const ct_type_entry* ctype, const void* cform) {
    VyrOpenType a{};
    VyrOpenType b{};
    void* decoded = open_type_fields(vform, vtype, &a);
    if (!decoded)
        return outcome::equal;
    open_type_fields(cform, ctype, &b);
    if (a.pduNum != b.pduNum || !b.decoded)
        return outcome::differ;
    const control_table* table = s.table;
    uint32_t index = CT_NO_TYPE;
    if (s.world->values.checkerOptions & CHECK_PDU_IS_TYPE_INDEX)
        index = uint32_t(a.pduNum);
    else if (a.pduNum >= 1 && a.pduNum <= table->pdu_count)
        index = table->pdu_table[a.pduNum - 1];
    const ct_type_entry* type = index != CT_NO_TYPE ? type_at(table, index) : nullptr;
    if (!type)
        return outcome::differ;
    return values_match(a.decoded, b.decoded, type, s.world, true) ? outcome::equal : outcome::differ;
}

// Two integers of either signedness: equal only when the signed side is not negative or both
// are signed, and the numbers agree.
outcome compare_integers(const ct_type_entry* vtype, const void* vform, const ct_type_entry* ctype, const void* cform) {
    bool vs = is_signed_integer(vtype->kind);
    bool cs = is_signed_integer(ctype->kind);
    if (vs && cs)
        return get_int_sized(vform, vtype->aux_word) == get_int_sized(cform, ctype->aux_word) ? outcome::equal
                                                                                          : outcome::differ;
    if (!vs && !cs)
        return get_uint_sized(vform, vtype->aux_word) == get_uint_sized(cform, ctype->aux_word) ? outcome::equal
                                                                                            : outcome::differ;
    int64_t s = vs ? get_int_sized(vform, vtype->aux_word) : get_int_sized(cform, ctype->aux_word);
    uint64_t u = vs ? get_uint_sized(cform, ctype->aux_word) : get_uint_sized(vform, vtype->aux_word);
    return s >= 0 && uint64_t(s) == u ? outcome::equal : outcome::differ;
}

// The simple kinds (every kind but the structured ones), by the value's kind.
outcome compare_value(const eval_state& s, const ct_type_entry* vtype, const void* vform, const ct_type_entry* ctype,
                      const void* cform) {
    VyrGlobal* world = s.world;
    const uint32_t vk = vtype->kind;
    const uint32_t ck = ctype->kind;
    const uint8_t inverted = world->values.constraintInverted;
    if (is_integer(vk)) {
        if (ck == K_HUGE_INTEGER)
            return outcome::not_applicable;
        if (s.top) {
            bool is_unsigned = vk == K_INTEGER_UNSIGNED || vk == K_ENUMERATED_UNSIGNED;
            check_set_violation(world, is_unsigned ? ROW_UNSIGNED : ROW_SIGNED,
                                is_unsigned ? int64_t(get_uint_sized(vform, vtype->aux_word))
                                            : get_int_sized(vform, vtype->aux_word));
        }
        return is_integer(ck) ? compare_integers(vtype, vform, ctype, cform) : outcome::differ;
    }
    switch (vk) {
    case K_BOOLEAN:
        if (s.top)
            check_set_violation(world, ROW_SIGNED, int8_t(*static_cast<const unsigned char*>(vform)));
        return *static_cast<const unsigned char*>(vform) == *static_cast<const unsigned char*>(cform) ? outcome::equal
                                                                                                      : outcome::differ;
    case K_HUGE_INTEGER:
        if (ck != K_HUGE_INTEGER)
            return outcome::not_applicable;
        return compare_huge(s, vtype, vform, ctype, cform);
    case K_REAL: case K_REAL_DECIMAL:
        return compare_real(s, vtype, vform, ctype, cform);
    case K_BIT_STRING_WORD: case K_BIT_STRING_ARRAY: case K_BIT_STRING_POINTER: case K_BIT_STRING_INLINE:
        if (s.top)
            world->values.violationRow = ROW_PLAIN;
        if (!is_bit_string(ck))
            return outcome::differ;
        return fixed_bits_differ(world, vform, vtype, cform, ctype) ? outcome::differ : outcome::equal;
    case K_OCTET_STRING_POINTER: case K_OCTET_STRING_INLINE: case K_OCTET_STRING_ARRAY: {
        if (s.top)
            world->values.violationRow = ROW_PLAIN;
        value_contents a{};
        value_contents b{};
        if (!is_octet_string(ck) || !read_value_contents(vtype, vform, &a) || !read_value_contents(ctype, cform, &b))
            return outcome::differ;
        if (a.length != b.length)
            return outcome::differ;
        return a.length == 0 || (a.data && b.data && std::memcmp(a.data, b.data, a.length) == 0) ? outcome::equal
                                                                                              : outcome::differ;
    }
    case K_CHAR_STRING_PADDED: case K_CHAR_STRING_INLINE:
    case K_CHAR_STRING_NULLTERM: case K_CHAR_STRING_POINTER:
    case K_BMP_STRING: case K_UNIVERSAL_STRING: {
        if (s.top)
            world->values.violationRow = ROW_PLAIN;
        outcome o = is_string(ck) ? compare_strings(vtype, vform, ctype, cform) : outcome::differ;
        if (s.top)
            string_argument(s, vtype, vform, uint8_t(o == outcome::equal) == inverted);
        return o;
    }
    case K_TIME: {
        value_contents a{};
        value_contents b{};
        bool readable = ck == K_TIME && read_value_contents(vtype, vform, &a) && read_value_contents(ctype, cform, &b);
        outcome o = readable && time_values_differ(world, reinterpret_cast<const char*>(a.data),
                                                   reinterpret_cast<const char*>(b.data)) == 0
                        ? outcome::equal
                        : outcome::differ;
        if (s.top && uint8_t(o == outcome::equal) == inverted) {
            world->values.violationRow = ROW_TEXT_IRI;
            world->values.violationArgument = a.data;
        }
        return o;
    }
    case K_OID_ARCS: case K_OID_LINKED: case K_OID_ARCS_POINTER:
    case K_OID_ENCODED: case K_RELATIVE_OID_ENCODED: {
        outcome o;
        if (!is_oid(ck)) {
            o = outcome::differ;
        } else if (vk == ck && (vk == K_OID_ENCODED || vk == K_RELATIVE_OID_ENCODED)) {
            value_contents a{};
            value_contents b{};
            bool readable = read_value_contents(vtype, vform, &a) && read_value_contents(ctype, cform, &b);
            o = readable && a.length == b.length && (a.length == 0 || (a.data && b.data && !std::memcmp(a.data, b.data, a.length)))
                    ? outcome::equal
                    : outcome::differ;
        } else {
            o = oid_arcs_differ(world, vform, vtype, cform, ctype) ? outcome::differ : outcome::equal;
        }
        if (s.top && uint8_t(o == outcome::equal) == inverted)
            set_violation_oid(world, vtype, vform);
        return o;
    }
    case K_OPEN_TYPE:
        if (s.top || ck != K_OPEN_TYPE)
            return outcome::equal;
        return compare_open_types(s, vtype, vform, ctype, cform);
    default:
        if (s.top)
            world->values.violationRow = ROW_PLAIN;
        return outcome::equal;
    }
}

// Whether component i of a structure is present in its record.
bool component_present(const ct_type_entry* type, const ct_field_entry& field, const unsigned char* record) {
    if (field.presence_bit >= 0)
        return test_bit_sized(record, uint32_t(field.presence_bit), type->aux_word) != 0;
    uint32_t word;
    std::memcpy(&word, record + field.offset, 4);
    return word != 0;
}

// SET and SEQUENCE: component by component, absent DEFAULT components replaced by their
// default value.
outcome compare_structures(const eval_state& s, const ct_type_entry* vtype, const unsigned char* vform,
                           const ct_type_entry* ctype, const unsigned char* cform, uint32_t index) {
    const control_table* table = s.table;
    for (uint32_t i = 0; i < vtype->count && i < ctype->count; ++i) {
        const ct_field_entry& vf = table->field_table[vtype->first_index + i];
        const ct_field_entry& cf = table->field_table[ctype->first_index + i];
        if (field_is_removed(vf.field_flags))
            continue;
        const void* vslot = vform + vf.offset;
        const void* cslot = cform + cf.offset;
        if (field_presence_varies(vf.field_flags)) {
            bool vp = component_present(vtype, vf, vform);
            bool cp = component_present(ctype, cf, cform);
            if (!vp && !cp)
                continue;
            if (vp != cp) {
                if (!vp && cf.presence_bit < 0 && check_incomplete_values(s.world))
                    continue;
                bool is_default = (vf.field_flags & FF_OPTIONAL) && (vf.field_flags & FF_DEFAULT);
                if (!is_default)
                    return outcome::differ;
                if (!vp)
                    vslot = field_default_value(s.world, &vf);
                else
                    cslot = field_default_value(s.world, &cf);
                if (!vslot || !cslot)
                    return outcome::differ;
            }
        }
        const ct_type_entry* vt = type_at(table, vf.type_index);
        const ct_type_entry* ct = type_at(table, cf.type_index);
        if (!vt || !ct)
            return outcome::differ;
        if (answer(s, compare_component(s, vt, vslot, ct, cslot, index, false)) == 0)
            return outcome::differ;
    }
    s.world->values.violationRow = ROW_PLAIN;
    return outcome::equal;
}

// SEQUENCE OF and its array and linked forms, element by element.
outcome compare_lists(const eval_state& s, const ct_type_entry* vtype, const void* vform, const ct_type_entry* ctype,
                      const void* cform, uint32_t index) {
    const ct_type_entry* ve = type_at(s.table, vtype->first_index);
    const ct_type_entry* ce = type_at(s.table, ctype->first_index);
    if (!ve || !ce)
        return outcome::differ;
    if (!type_is_checked(ve))
        return outcome::equal;
    // A huge INTEGER against a native INTEGER makes the whole list not applicable.
    if ((ve->kind == K_HUGE_INTEGER) != (ce->kind == K_HUGE_INTEGER))
        return outcome::not_applicable;
    list_form form = list_form_of(vtype->kind);
    if (form == list_form::inline_array || form == list_form::pointer_array ||
        vtype->kind == K_SEQUENCE_OF_DLINKED_HEAD) {
        uint64_t n = list_element_count(vtype, vform);
        if (n != list_element_count(ctype, cform))
            return outcome::differ;
        if (form != list_form::inline_array && form != list_form::pointer_array)
            goto linked;
        for (uint64_t i = 0; i < n; ++i) {
            const void* a = list_element(vtype, vform, i);
            const void* b = list_element(ctype, cform, i);
            if (!a || !b)
                return outcome::differ;
            outcome o = compare_component(s, ve, a, ce, b, index, true);
            if (o == outcome::not_applicable)
                return o;
            if (o == outcome::differ)
                return o;
        }
        return outcome::equal;
    }
linked:
    {
        const unsigned char* a = static_cast<const unsigned char*>(list_first_node(vtype, vform));
        const unsigned char* b = static_cast<const unsigned char*>(list_first_node(ctype, cform));
        if (!a && check_incomplete_values(s.world))
            return s.frame->result_if_null ? outcome::equal : outcome::differ;
        while (a && b) {
            outcome o = compare_component(s, ve, a + vtype->optional_count, ce, b + ctype->optional_count, index, true);
            if (o != outcome::equal)
                return o;
            a = static_cast<const unsigned char*>(list_node_next(a));
            b = static_cast<const unsigned char*>(list_node_next(b));
        }
        return !a && !b ? outcome::equal : outcome::differ;
    }
}

} // namespace

uint8_t constraint_eval(const control_table* table, const ct_type_entry* type, uint32_t index, const void* slot,
                        error_frame* frame) {
    VyrGlobal* world = frame->world;
    eval_state s{table, frame, world, true};
    // The constraint type: the INCLUDES type while its constraints apply, else the value's own.
    const ct_type_entry* ctype = type;
    if (world->values.containedMode == CONTAINED_INCLUDES) {
        const ct_type_entry* included = type_at(table, uint32_t(world->values.containedType));
        if (included)
            ctype = included;
    }
    const uint32_t vk = type->kind;
    const uint32_t ck = ctype->kind;
    if (world->values.containedMode == CONTAINED_INCLUDES) {
        if ((ck >= K_OCTET_STRING_LINKED_POINTER && ck <= K_CHAR_STRING_DLINKED_POINTER) ||
            ((ck == K_INTEGER || ck == K_INTEGER_UNSIGNED) && vk == K_HUGE_INTEGER) ||
            (ck == K_HUGE_INTEGER && vk != K_HUGE_INTEGER))
            return answer(s, outcome::not_applicable);
    }
    const void* nested = world->values.violationArgument;
    const void* vform = slot ? value_form(type, slot) : nullptr;
    if (!vform)
        return missing_value(frame);
    if (!is_structured(vk)) {
        const ct_constraint_entry& entry = table->constraint_table[index];
        void* holder = nullptr;
        const void* cform = top_constraint_form(ctype, entry.value, &holder);
        if (!cform)
            return answer(s, outcome::equal);
        return answer(s, compare_value(s, type, vform, ctype, cform));
    }
    // Structured values: the two types must be of one kind.
    if (vk != ck)
        return answer(s, outcome::not_applicable);
    world->values.violationRow = ROW_PLAIN;
    void* holder = nullptr;
    const void* cform;
    if (nested) {
        cform = value_form(ctype, nested);
    } else {
        cform = top_constraint_form(ctype, table->constraint_table[index].value, &holder);
    }
    world->values.violationArgument = nullptr;
    if (!cform)
        return missing_value(frame);
    if (is_set_of(vk))
        return answer(s, outcome::not_applicable);
    const auto* v = static_cast<const unsigned char*>(vform);
    const auto* c = static_cast<const unsigned char*>(cform);
    outcome o;
    if (vk == K_SET || vk == K_SEQUENCE) {
        o = compare_structures(s, type, v, ctype, c, index);
    } else if (vk == K_CHOICE) {
        int64_t selector = choice_selector(type, v);
        if (selector < 1 || selector > int64_t(type->count)) {
            o = outcome::equal;
        } else if (choice_selector(ctype, c) != selector) {
            o = outcome::differ;
        } else {
            const ct_field_entry& vf = table->field_table[type->first_index + selector - 1];
            const ct_field_entry& cf = table->field_table[ctype->first_index + selector - 1];
            const ct_type_entry* vt = type_at(table, vf.type_index);
            const ct_type_entry* ct = type_at(table, cf.type_index);
            o = vt && ct ? compare_component(s, vt, v + vf.offset, ct, c + cf.offset, index, false) : outcome::differ;
            if (o == outcome::not_applicable)
                o = answer(s, o) ? outcome::equal : outcome::differ;
        }
    } else {
        o = compare_lists(s, type, v, ctype, c, index);
    }
    world->values.violationRow = ROW_PLAIN;
    return answer(s, o);
}
