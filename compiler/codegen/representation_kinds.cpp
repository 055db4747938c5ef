// The kind choice of the representation builder: for the form of a type (reached through
// references, tags and constraint wrappers) and its effective representation directives,
// the type-kind code of its C representation, with the sizes that follow from it (C size
// of scalars, size bound, length and count fields, element records of lists) and the
// representation warnings (C1093W, C1092W, C1282W, C0258W/E, A1292W, C0289W, C0277W,
// C0487E).
#include <cinttypes>
#include <cstdio>

#include "compiler/ast/builtin_structures.h"
#include "compiler/ast/directive_bits.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/target_sizes.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/model_rules.h"
#include "compiler/basic/num_value.h"
#include "compiler/basic/option_queries.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/generated_model_allocators.h"
#include "compiler/check/range_lists.h"
#include "compiler/codegen/real_constraints.h"
#include "compiler/codegen/c_sizes.h"
#include "compiler/codegen/generated_values.h"
#include "compiler/codegen/real_constraints.h"
#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/representation_builder.h"
#include "compiler/codegen/representation_internal.h"

namespace {

// Universal tag numbers of the string types that have forms of their own.
constexpr int32_t TAG_UTF8_STRING = 12;
constexpr int32_t TAG_UNIVERSAL_STRING = 28;
constexpr int32_t TAG_BMP_STRING = 30;
// Type codes of the useful time types (form 22).
constexpr int32_t CODE_UTC_TIME = 23;
// The largest OBJECTID arc count.
constexpr int32_t OBJECTID_LIMIT = 32767;
// The longest texts of the useful time types written as NULLTERM strings
// ("YYMMDDhhmmss+hhmm" and "YYYYMMDDhhmmss.fff+hhmm").
constexpr int32_t UTC_TIME_MAX_LENGTH = 17;
constexpr int32_t GENERALIZED_TIME_MAX_LENGTH = 23;

bool per_options() {
    return flag_on(flag::per) || flag_on(flag::uper);
}
// Whether PER, OER or time-optimized code is generated (strings and TIME then keep their
// constraint data instead of a plain tag number).
bool per_oer_or_toed() {
    return per_options() || flag_on(flag::oer) || flag_on(flag::coer) || flag_on(flag::toed);
}

// The list form of a kind chosen by LINKED or DLINKED: {plain, LINKED, DLINKED}.
int32_t linked_form(uint32_t directives, int32_t plain, int32_t linked, int32_t dlinked) {
    if (directives & DIR1_DLINKED) return dlinked;
    if (directives & DIR1_LINKED) return linked;
    return plain;
}

// The message name of the type ("" without one).
const char* message_name(const build_request& r) {
    return r.name != nullptr ? r.name : "";
}

// The bound of a record as its 32-bit field takes it.
int32_t bound_field(const size_bound& bound) {
    if (!bound.present) return -1;
    return bound.upper > INT32_MAX ? INT32_MAX : static_cast<int32_t>(bound.upper);
}

// The VARYING rule of an extensible size: C1093W and UNBOUNDED, or under -compat
// usevaryingforextensible C1092W and VARYING. True when VARYING stays.
bool varying_survives_extensible_size(const build_request& r) {
    bool extensible = (r.directives & DIR1_EXTENSIBLE) != 0;
    if (!extensible || (r.directives & DIR1_POINTER) != 0) return true;
    if (compat_flag_on(compat::usevaryingforextensible)) {
        report_warning(0, builder_line(), msg::C1092W, message_name(r));
        return true;
    }
    if (r.explicit_directives & DIR1_VARYING) report_warning(0, builder_line(), msg::C1093W, message_name(r));
    return false;
}

// The three kinds of one representation: plain, LINKED and DLINKED.
struct kind_family {
    int32_t plain, linked, dlinked;
};

// The VARYING or UNBOUNDED form of a string (with its LINKED and DLINKED variants), the
// length field.
void choose_length_form(build_request& r, uint32_t d, const size_bound& bound, kind_family varying_kinds,
                        kind_family unbounded_kinds) {
    gen_type* g = r.generated;
    bool varying = (d & DIR1_VARYING) != 0 && varying_survives_extensible_size(r);
    const kind_family& family = varying ? varying_kinds : unbounded_kinds;
    g->kind = linked_form(d, family.plain, family.linked, family.dlinked);
    set_length_field(g, bound, running_target().long_size);
}

// --- INTEGER -----------------------------------------------------------------------------

// The smallest of 1, 2, 4 and 8 bytes that holds the value.
int32_t power_of_two_size(const num_value* n, bool is_unsigned) {
    int bytes = num_byte_size(n, is_unsigned);
    return bytes <= 1 ? 1 : bytes <= 2 ? 2 : bytes <= 4 ? 4 : 8;
}

void choose_integer(build_request& r) {
    gen_type* g = r.generated;
    const target_sizes& t = running_target();
    range_cell* values = r.info->root_values != nullptr ? r.info->root_values : r.info->full_values;
    num_value* low = nullptr;
    num_value* high = nullptr;
    if (values != nullptr && !range_is_marker(values)) int_ranges_bounds(values, &low, &high);
    bool nonnegative = values != nullptr && !range_is_marker(values) && int_ranges_nonnegative(values);
    bool extensible = (r.directives & DIR1_EXTENSIBLE) != 0;

    if (r.directives & DIR1_HUGE) {
        g->kind = GK_HUGE_INTEGER;
        g->c_size = t.pointer_size;
        g->bound = nonnegative ? 0 : -1;
        size_bound none{};
        set_length_field(g, none, lean_in_force() || helper_names_in_force() ? 4 : 2);
        if (low != nullptr && high != nullptr) {
            num_value* width = num_subtract(high, low);
            bool is_255 = width->sign == 0 && width->limbs[0] == 255 && width->limbs[1] == 0 &&
                          width->limbs[2] == 0 && width->limbs[3] == 0;
            g->count = is_255 ? 0x100 : num_byte_size(width, true);
        }
        if (per_options() && (low == nullptr || low->sign != 0 || !num_equal(low, &num_zero)))
            codegen_state.model_flags |= MODEL_HUGE_NONZERO_LOWER;
        int64_t unused = -1;
        build_named_items(r, &unused);
        return;
    }

    bool forbidden_by_user = r.info->user_constraints != nullptr;
    bool nonnegative_range = values != nullptr && !range_is_marker(values) && int_ranges_nonnegative(values);
    g->kind = nonnegative_range && !extensible && !compat_flag_on(compat::nouint) && !forbidden_by_user
                  ? GK_INTEGER_UNSIGNED
                  : GK_INTEGER;
    bool is_unsigned = g->kind == GK_INTEGER_UNSIGNED;

    // Under PER a bound beyond the target's long long cannot be handled.
    if (per_options())
        for (num_value* bound : {low, high})
            if (bound != nullptr && num_byte_size(bound, is_unsigned) > t.long_long_size)
                report_error(ERROR_PLAIN, 0, builder_line(), msg::C0487E, num_to_text(bound));

    // Under -lean a range that needs five bytes or more asks for LONGLONG (HUGE beyond it).
    if (lean_in_force() && (r.directives & DIR1_INTEGER_SIZES) == 0) {
        num_value* widest = range_max_magnitude(values);
        int bytes = widest != nullptr ? num_byte_size(widest, is_unsigned) : 0;
        if (bytes > t.long_long_size) {
            r.info->directives[0] |= DIR1_HUGE;
            r.directives |= DIR1_HUGE;
            choose_integer(r);
            return;
        }
        if (bytes >= 5) {
            r.info->directives[0] |= DIR1_LONGLONG;
            r.directives |= DIR1_LONGLONG;
        }
    }

    const char* name = nullptr;
    int32_t size = is_unsigned ? int_directive_ctype_unsigned(r.directives, &name, false)
                               : int_directive_ctype(r.directives, &name, false);
    // A bound that needs more octets than the size in force (the default LONG is 4 octets)
    // would be truncated: unless the user chose the size, the range asks for LONGLONG (HUGE
    // beyond it).
    if (size != 0 && (r.explicit_directives & DIR1_INTEGER_SIZES) == 0) {
        int bytes = 0;
        for (num_value* bound : {low, high})
            if (bound != nullptr) bytes = std::max(bytes, num_byte_size(bound, is_unsigned));
        if (bytes > size) {
            uint32_t wider = bytes > t.long_long_size ? DIR1_HUGE : DIR1_LONGLONG;
            r.directives = (r.directives & ~DIR1_INTEGER_SIZES) | wider;
            if (wider == DIR1_HUGE) {
                choose_integer(r);
                return;
            }
            size = is_unsigned ? int_directive_ctype_unsigned(r.directives, &name, false)
                               : int_directive_ctype(r.directives, &name, false);
        }
    }
    // The smallest C size that holds a non-extensible range with both bounds (the size
    // directive's when one is given), in the high half of count.
    if (low != nullptr && high != nullptr && !extensible) {
        int32_t needed = power_of_two_size(low, is_unsigned);
        int32_t upper = power_of_two_size(high, is_unsigned);
        if (upper > needed) needed = upper;
        if (size != 0) needed = size;
        g->count = static_cast<int32_t>(static_cast<uint32_t>(needed) << 16);
    }
    r.size_fixed = size != 0;
    if (size != 0) {
        g->int_size = static_cast<uint16_t>(size);
        g->ctype_name = name;
    } else {
        for (num_value* bound : {low, high})
            if (bound != nullptr) fit_integer_ctype(bound, g, false, is_unsigned);
        if (g->int_size == 0) {
            // No bounds either: the int of the target.
            g->int_size = t.int_size;
            g->ctype_name = is_unsigned ? "unsigned int" : "int";
        } else {
            g->ctype_name = integer_ctype_name(g);
        }
    }
    g->c_size = g->int_size;
    int64_t unused = -1;
    build_named_items(r, &unused);
    g->bound = -1;
}

// --- BIT STRING --------------------------------------------------------------------------

// Whether the node is the type of a component of the extension structure that the
// compiler adds to extensible types under -relaySafe (its extMask BIT STRING): such a
// type is the compiler's own, so no designer warning is given about it.
bool relay_safe_part(const type_node* node) {
    if (node == nullptr || predefined_extension == nullptr) return false;
    for (const component_record* c = predefined_extension->payload[0].component; c != nullptr; c = c->next)
        if (c->type == node) return true;
    return false;
}

void choose_bit_string(build_request& r) {
    gen_type* g = r.generated;
    const target_sizes& t = running_target();
    size_bound bound = size_bound_of(r.info);
    int64_t highest_bit = -1;
    build_named_items(r, &highest_bit);
    // The named-item table sized the bound; the size constraint decides it from here.
    g->bound = -1;
    g->value_size = g->detail != nullptr ? g->value_size : 0;

    if (!bound.constrained && flag_on(flag::designerWarnings) && !relay_safe_part(r.node))
        report_warning(0, builder_line(), msg::A1292W, message_name(r));

    if (bound.present && highest_bit >= 0 && bound.upper < highest_bit) {
        if (building_component_type && r.name != nullptr)
            report_warning(0, builder_line(), msg::C0258W, r.name);
        else if (r.name == nullptr)
            report_warning(0, builder_line(), "%s", msg::C0258W_unnamed_type);
        else if ((options.allow_bits >> allow::namedBitThatExceedsConstraint) & 1u)
            report_warning(0, builder_line(), msg::C0258W_named_type, r.name);
        else
            report_error(ERROR_FATAL, 0, builder_line(), msg::C0258E, r.name);
    }

    uint32_t directives = r.directives;
    if (bound.is_max) {
        // MAX counts as no bound: PADDED, and VARYING of one fixed length, are dropped.
        const char* dropped = nullptr;
        if (r.explicit_directives & DIR1_PADDED)
            dropped = "PADDED";
        else if ((r.explicit_directives & DIR1_VARYING) && bound.fixed)
            dropped = "VARYING";
        if (dropped != nullptr) {
            report_warning(0, builder_line(), msg::C1282W, dropped, message_name(r));
            directives = (directives & ~(DIR1_PADDED | DIR1_VARYING)) | DIR1_UNBOUNDED;
        }
    }

    if ((directives & DIR1_PADDED) && bound.present) {
        int64_t bytes = (bound.upper + 7) / 8;
        g->bound = bound_field(bound);
        if (bytes <= 4) {
            g->kind = GK_BIT_STRING_PADDED_INT;
            g->c_size = bound.upper <= 8 ? t.char_size : round_to_ctype_size(static_cast<int32_t>(bytes), t.long_long_size);
            g->ctype_name = ctype_unsigned_name(g->c_size, t.long_size);
        } else {
            // The bits in place: one octet for every eight of the fixed length.
            g->kind = GK_BIT_STRING_PADDED;
            g->c_size = bytes > INT32_MAX ? INT32_MAX : static_cast<int32_t>(bytes);
        }
        return;
    }
    g->bound = bound_field(bound);
    choose_length_form(r, directives, bound,
                       {GK_BIT_STRING_VARYING, GK_BIT_STRING_VARYING_LINKED, GK_BIT_STRING_VARYING_DLINKED},
                       {GK_BIT_STRING_UNBOUNDED, GK_BIT_STRING_UNBOUNDED_LINKED, GK_BIT_STRING_UNBOUNDED_DLINKED});
    if (highest_bit >= 0) {
        if (g->int_size != 4 && !compat_flag_on(compat::useUShortForBitStringsWithNamedBits)) {
            size_bound none{};
            set_length_field(g, none, t.long_size);
        }
        if (!bound.present && g->kind == GK_BIT_STRING_UNBOUNDED &&
            compat_flag_on(compat::badUnboundedBitStringsWithNamedBits) && !compat_flag_on(compat::paddedfornamedbits)) {
            size_bound named{};
            named.present = true;
            named.upper = highest_bit + 1;
            set_length_field(g, named, t.long_size);
        }
    }
}

// --- OCTET STRING and character strings --------------------------------------------------

void choose_octet_string(build_request& r) {
    gen_type* g = r.generated;
    size_bound bound = size_bound_of(r.info);
    uint32_t d = r.directives;
    g->bound = bound_field(bound);
    if (d & DIR1_PADDED) {
        // The octets in place, as many as the fixed length.
        g->kind = GK_OCTET_STRING_PADDED;
        if (bound.present) g->c_size = g->bound;
        return;
    }
    choose_length_form(r, d, bound,
                       {GK_OCTET_STRING_VARYING, GK_OCTET_STRING_VARYING_LINKED, GK_OCTET_STRING_VARYING_DLINKED},
                       {GK_OCTET_STRING_UNBOUNDED, GK_OCTET_STRING_UNBOUNDED_LINKED,
                        GK_OCTET_STRING_UNBOUNDED_DLINKED});
}

void choose_character_string(build_request& r, int32_t tag) {
    gen_type* g = r.generated;
    const target_sizes& t = running_target();
    size_bound bound = size_bound_of(r.info);
    uint32_t d = r.directives;
    uint32_t d2 = r.info->directives[1];
    // Under -lean a UTF8String without a representation of its own is UNBOUNDED.
    if (tag == TAG_UTF8_STRING && lean_in_force() && (r.explicit_directives & DIR1_STRING_REPRESENTATION) == 0) {
        d = (d & ~DIR1_STRING_REPRESENTATION) | DIR1_UNBOUNDED;
        if (compat_flag_on(compat::BMPleanUTF8String)) d2 |= DIR2_BMPSTRING;
    }
    g->bound = bound_field(bound);
    if (!per_oer_or_toed()) g->detail = reinterpret_cast<void*>(static_cast<intptr_t>(tag));

    if (d & DIR1_ONECHAR) {
        g->kind = GK_CHAR_STRING_ONECHAR;
        g->c_size = tag == TAG_UNIVERSAL_STRING ? 4 : tag == TAG_BMP_STRING ? 2 : t.char_size;
        return;
    }
    bool plain_utf8 = tag == TAG_UTF8_STRING && (d & (DIR1_VARYING | DIR1_PADDED | DIR1_NULLTERM)) == 0;
    if (tag == TAG_UNIVERSAL_STRING || (plain_utf8 && (d2 & DIR2_UNIVERSALSTRING))) {
        g->kind = GK_UNIVERSAL_STRING;
        set_length_field(g, bound, t.long_size);
        return;
    }
    if (tag == TAG_BMP_STRING || (plain_utf8 && (d2 & DIR2_BMPSTRING))) {
        g->kind = GK_BMP_STRING;
        set_length_field(g, bound, t.long_size);
        return;
    }
    if (d & DIR1_PADDED) {
        g->kind = GK_CHAR_STRING_PADDED;
        if (bound.present && tag == TAG_UTF8_STRING && !compat_flag_on(compat::charutf8string) &&
            !compat_flag_on(compat::badpaddedutf8string)) {
            int64_t bytes = bound.upper * 6;
            g->bound = bytes > INT32_MAX ? INT32_MAX : static_cast<int32_t>(bytes);
        }
        // The characters in place, padded with blanks to the fixed length.
        if (bound.present) g->c_size = g->bound;
        return;
    }
    if (d & DIR1_NULLTERM) {
        g->kind = linked_form(d, GK_CHAR_STRING_NULLTERM, GK_CHAR_STRING_NULLTERM_LINKED,
                              GK_CHAR_STRING_NULLTERM_DLINKED);
        if (bound.present && g->bound < INT32_MAX) g->bound += 1;
        // In place, the characters and their terminator.
        if (bound.present && g->kind == GK_CHAR_STRING_NULLTERM) g->c_size = g->bound;
        return;
    }
    choose_length_form(r, d, bound,
                       {GK_CHAR_STRING_VARYING, GK_CHAR_STRING_VARYING_LINKED, GK_CHAR_STRING_VARYING_DLINKED},
                       {GK_CHAR_STRING_UNBOUNDED, GK_CHAR_STRING_UNBOUNDED_LINKED, GK_CHAR_STRING_UNBOUNDED_DLINKED});
}

void choose_useful_time(build_request& r) {
    gen_type* g = r.generated;
    bool utc = r.base->payload[0].code == CODE_UTC_TIME;
    bool as_text = (r.directives & DIR1_NULLTERM) != 0 ||
                   ((lean_in_force() || helper_names_in_force()) && (r.info->directives[1] & DIR2_TIMESTRUCT) == 0);
    if (!as_text) {
        g->kind = utc ? GK_UTC_TIME : GK_GENERALIZED_TIME;
        return;
    }
    g->kind = GK_CHAR_STRING_NULLTERM;
    size_bound bound = size_bound_of(r.info);
    int32_t longest = bound.present ? bound_field(bound) : utc ? UTC_TIME_MAX_LENGTH : GENERALIZED_TIME_MAX_LENGTH;
    g->bound = longest < INT32_MAX ? longest + 1 : longest;
}

// --- OBJECT IDENTIFIER and RELATIVE-OID --------------------------------------------------

void choose_object_identifier(build_request& r, bool relative) {
    gen_type* g = r.generated;
    const target_sizes& t = running_target();
    uint32_t d = r.directives;
    int32_t arcs = r.info->objectid_arcs;
    // The Java compiler keeps every arc count (its run-time has no such limit).
    if (arcs > OBJECTID_LIMIT && !model_rules.java_rules) {
        report_warning(0, builder_line(), msg::C0289W, arcs, message_name(r), OBJECTID_LIMIT);
        arcs = OBJECTID_LIMIT;
        r.info->objectid_arcs = arcs;
    }
    // The size of one arc: the arc size directive, else an int.
    const char* arc_name = nullptr;
    int32_t arc_size = int_directive_ctype_unsigned(d & (DIR1_SHORT | DIR1_INT | DIR1_LONG), &arc_name, true);
    if (arc_size == 0) {
        arc_size = t.int_size;
        arc_name = "unsigned int";
    }
    if (d & DIR1_LINKED) {
        g->kind = GK_OID_LINKED;
        g->int_size = static_cast<uint16_t>(arc_size);
        g->ctype_name = arc_name;
    } else if (d & DIR1_ARRAY) {
        g->kind = GK_OID_ARRAY;
        g->int_size = static_cast<uint16_t>(arc_size);
        g->ctype_name = arc_name;
        g->count = arc_size;
        g->bound = arcs > 0 ? arcs : -1;
        g->c_size = arcs > 0 ? arc_size * arcs : 0;
    } else if ((d & DIR1_UNBOUNDED) && !lean_in_force()) {
        g->kind = GK_OID_UNBOUNDED;
        g->int_size = static_cast<uint16_t>(arc_size);
        g->ctype_name = arc_name;
    } else {
        g->kind = relative ? GK_RELATIVE_OID_ENCODED : GK_OID_ENCODED;
        size_bound none{};
        set_length_field(g, none, t.long_size);
    }
}

// --- ENUMERATED, REAL --------------------------------------------------------------------

void choose_enumerated(build_request& r) {
    gen_type* g = r.generated;
    bool negative = false;
    for (named_number_cell* cell = r.base->payload[0].named_numbers; cell != nullptr; cell = cell->next) {
        num_value* n = bound_number(cell->entry);
        if (n != nullptr && n->sign != 0) negative = true;
    }
    bool marker = r.base->payload[2].number != EXTENSIBILITY_NONE;
    g->kind = !negative && !marker ? GK_ENUMERATED_UNSIGNED : GK_ENUMERATED;
    g->ctype_name = "enum";
    int64_t unused = -1;
    build_named_items(r, &unused);
    g->c_size = g->bound;
}

void choose_real(build_request& r) {
    gen_type* g = r.generated;
    const target_sizes& t = running_target();
    uint32_t d = r.directives;
    if (d & DIR1_FLOAT) {
        g->kind = GK_REAL;
        g->c_size = t.float_size;
        g->int_size = t.float_size;
        g->ctype_name = "float";
    } else if (d & DIR1_DECIMAL) {
        g->kind = GK_REAL_DECIMAL;
        g->c_size = t.pointer_size;
        g->ctype_name = "char";
    } else if (d & DIR1_MIXED) {
        g->kind = GK_REAL_MIXED;
    } else if ((r.explicit_directives & DIR1_DOUBLE) == 0 && real_is_decimal_only(g)) {
        // Every value has base 10: the DECIMAL text form.
        g->kind = GK_REAL_DECIMAL;
        g->c_size = t.pointer_size;
        g->ctype_name = "char";
    } else {
        g->kind = GK_REAL;
        g->c_size = t.double_size;
        g->int_size = t.double_size;
        g->ctype_name = "double";
        // A REAL whose components constraint allows base 10 only is DECIMAL text.
        if ((r.explicit_directives & DIR1_DOUBLE) == 0 && r.info->constraints != nullptr && real_is_decimal_only(g)) {
            g->kind = GK_REAL_DECIMAL;
            g->c_size = t.pointer_size;
            g->int_size = 0;
            g->ctype_name = "char";
        }
    }
    codegen_state.has_real = 1;
    if (g->kind == GK_REAL && r.info->constraints != nullptr) {
        if (flag_on(flag::oer) || flag_on(flag::coer)) real_oer_form(g);
        if (flag_on(flag::json)) real_json_form(g);
    }
    // The IEEE 754 forms the OER and JSON encoders may use go into the count word.
    if (flag_on(flag::oer) || flag_on(flag::coer)) real_oer_form(g);
    if (flag_on(flag::json)) real_json_form(g);
}

// --- Lists -------------------------------------------------------------------------------

void choose_list(build_request& r, bool set_of) {
    gen_type* g = r.generated;
    const target_sizes& t = running_target();
    uint32_t d = r.directives;
    type_node* element = r.base->payload[0].type;
    // The element is built first; the list's record already exists, so a list that
    // contains itself finds it.
    gen_type* element_record =
        gen_type_for(element, set_of ? "the Type specified in SET OF Type" : "the Type specified in SEQUENCE OF Type",
                     r.only_build);
    g->detail = element_record;
    if (element_record == g) g->flags2 |= GEN_TYPE2_SELF_ELEMENT;
    if ((d & DIR1_DLINKED_PLUS) != 0 && element_record != g) make_implicit_pointer(element_record);
    size_bound bound = size_bound_of(r.info);
    g->bound = bound_field(bound);

    if (d & DIR1_DLINKED_PLUS)
        g->kind = set_of ? GK_SET_OF_DLINKED_PLUS : GK_SEQUENCE_OF_DLINKED_PLUS;
    else if (d & DIR1_DLINKED)
        g->kind = set_of ? GK_SET_OF_DLINKED : GK_SEQUENCE_OF_DLINKED;
    else if (d & DIR1_LINKED)
        g->kind = set_of ? GK_SET_OF_LINKED : GK_SEQUENCE_OF_LINKED;
    else if (d & DIR1_UNBOUNDED)
        g->kind = set_of ? GK_SET_OF_UNBOUNDED : GK_SEQUENCE_OF_UNBOUNDED;
    else
        g->kind = set_of ? GK_SET_OF_ARRAY : GK_SEQUENCE_OF_ARRAY;

    if (g->kind == GK_SET_OF_DLINKED || g->kind == GK_SEQUENCE_OF_DLINKED)
        g->data_offset = static_cast<uint16_t>(2 * t.pointer_size);
    if ((g->kind == GK_SET_OF_UNBOUNDED || g->kind == GK_SEQUENCE_OF_UNBOUNDED) && element_record != nullptr &&
        element_record != g)
        element_record->flags2 |= GEN_TYPE2_UNBOUNDED_ELEMENT;

    int32_t element_size = element_record != nullptr && element_record != g ? element_record->c_size : 0;
    g->count = element_size;
    if ((g->kind == GK_SET_OF_ARRAY || g->kind == GK_SEQUENCE_OF_ARRAY) && bound.present && element_size > 0) {
        // The in-line array must fit the target's structure size limit.
        int64_t limit = t.max_size_t > 0 ? t.max_size_t : INT32_MAX;
        int64_t total = bound.upper * element_size;
        if (total > limit) {
            int64_t cut = limit / element_size;
            report_warning(0, builder_line(), msg::C0277W, static_cast<long>(cut), static_cast<long>(bound.upper));
            g->bound = static_cast<int32_t>(cut);
            total = cut * element_size;
        }
        g->c_size = static_cast<int32_t>(total);
    }

    // The structure that holds a named element.
    component_record* named = r.base->payload[1].component;
    if (named != nullptr && named->name != nullptr) {
        structure_info* holder = new_record<structure_info>();
        holder->owner = g;
        holder->fields = gen_field_array_new(1);
        holder->field_count = 1;
        holder->share_count = 1;
        holder->state = 0xFFFF;
        holder->fields[0].name = named->name->text;
        holder->fields[0].type = element_record;
        holder->fields[0].line = named->line;
        g->element_struct = holder;
    }
    set_length_field(g, bound, t.long_size);
}

// --- Others ------------------------------------------------------------------------------

void choose_any(build_request& r) {
    gen_type* g = r.generated;
    const target_sizes& t = running_target();
    g->kind = GK_ANY;
    if (flag_on(flag::zemulatecompiler)) g->kind = linked_form(r.directives, GK_ANY, GK_ANY_LINKED, GK_ANY_DLINKED);
    g->c_size = t.pointer_size;
    if (helper_names_in_force()) {
        g->int_size = t.int_size;
        g->ctype_name = "unsigned int";
    } else {
        g->int_size = lean_in_force() ? 4 : t.long_size;
        g->ctype_name = compat_flag_on(compat::noulength) ? "long" : "unsigned long";
    }
}

void choose_open_type(build_request& r) {
    gen_type* g = r.generated;
    uint32_t d2 = r.info->directives[1];
    g->kind = GK_OPEN_TYPE;
    if (d2 & DIR2_DEFER_DECODING) g->kind = (r.directives & DIR1_OBJHANDLE) ? GK_OPEN_TYPE_OBJHANDLE : GK_OPEN_TYPE_DEFER;
    g->c_size = 0;
    g->data_offset = 0;
    open_type_record* record = new_record<open_type_record>();
    record->mark = OPEN_TYPE_RECORD_MARK;
    g->detail = record;
}

void choose_time(build_request& r) {
    gen_type* g = r.generated;
    g->kind = GK_TIME;
    r.info->directives[0] |= DIR1_POINTER | DIR1_NULLTERM;
    g->by_pointer = 1;
    g->bound = -1;
    g->ctype_name = "char";
    g->c_size = running_target().pointer_size;
    g->int_size = static_cast<uint16_t>(lean_in_force() ? 4 : running_target().long_size);
    if (!per_oer_or_toed()) g->detail = reinterpret_cast<void*>(static_cast<intptr_t>(r.base->payload[0].code));
}

// The node inside a wrapper (reference, tag, constraint) whose record a structured type
// shares, or none when the node is the structure itself.
type_node* wrapped_node(type_node* node) {
    switch (node->form) {
    case FORM_REFERENCE:
    case FORM_TAGGED:
    case FORM_CONSTRAINED:
        return node->payload[1].type;
    default:
        return nullptr;
    }
}

// A wrapper of a named structured type (a tagged or constrained reference, a reference
// to a reference) takes over the structure information of the type it wraps, built
// first when needed; the structure itself (or a wrapper of the bare structure) gets its
// own field array.
void build_or_share_fields(build_request& r) {
    type_node* inner = wrapped_node(r.node);
    bool inner_is_wrapper = inner != nullptr && inner != r.node && wrapped_node(inner) != nullptr;
    if (inner_is_wrapper) {
        gen_type* source = gen_type_for(inner, r.name, r.only_build);
        if (source != nullptr && source != r.generated && source->kind == r.generated->kind &&
            source->detail != nullptr) {
            take_over_structure(r.generated, source);
            return;
        }
    }
    build_field_array(r);
}

} // namespace

size_bound size_bound_of(const type_info* info) {
    size_bound result{};
    if (info == nullptr) return result;
    range_cell* sizes = info->root_sizes != nullptr ? info->root_sizes : info->full_sizes;
    if (sizes == nullptr || range_is_marker(sizes)) return result;
    result.constrained = true;
    num_value* low = nullptr;
    num_value* high = nullptr;
    uint16_t marks = int_ranges_bounds(sizes, &low, &high);
    if (high == nullptr) return result;
    // The magnitude of the bound (a size is never negative).
    uint64_t upper = 0;
    for (int limb = 3; limb >= 0; --limb) upper = (upper << 16) | high->limbs[limb];
    if (high->sign != 0) return result;
    uint64_t max_value = compat_flag_on(compat::v8_7BitStringsWithMAXUpperBound) ? 2147483647u : 0;
    if ((marks & RANGE_UPPER_MAX) != 0 || (max_value != 0 && upper == max_value) || upper >= 0xFFFFFFFFull ||
        (compat_flag_on(compat::noulength) && upper >= 0x7FFFFFFFull)) {
        result.is_max = true;
        return result;
    }
    result.present = true;
    result.upper = static_cast<int64_t>(upper);
    result.fixed = low != nullptr && num_equal(low, high);
    return result;
}

void set_length_field(gen_type* generated, const size_bound& bound, int32_t default_size) {
    int32_t size = 0;
    if (bound.present) {
        size = length_field_size(bound.upper);
    } else {
        const target_sizes& t = running_target();
        if (current_target != nullptr && current_target->length_size != 0)
            size = int_directive_ctype_unsigned(static_cast<uint32_t>(current_target->length_size), nullptr, true);
        else if (compat_flag_on(compat::badlengthdirectives))
            size = int_directive_ctype_unsigned(t.representation_flags, nullptr, true);
        if (lean_in_force() || helper_names_in_force() || ide_mode()) size = 4;
        if (size == 0) size = default_size;
    }
    generated->int_size = static_cast<uint16_t>(size);
    generated->ctype_name = length_field_type(size);
}

bool choose_representation(build_request& r) {
    gen_type* g = r.generated;
    size_bound sizes = size_bound_of(r.info);
    if (sizes.present && sizes.fixed) g->flags2 |= GEN_TYPE2_FIXED_LENGTH;
    switch (r.base->form) {
    case FORM_BOOLEAN:
        g->kind = GK_BOOLEAN;
        g->c_size = running_target().char_size;
        return true;
    case FORM_NULL:
        g->kind = GK_NULL;
        g->c_size = running_target().char_size;
        return true;
    case FORM_INTEGER:
        choose_integer(r);
        return true;
    case FORM_BIT_STRING:
        choose_bit_string(r);
        return true;
    case FORM_OCTET_STRING:
        choose_octet_string(r);
        return true;
    case FORM_STRING:
        choose_character_string(r, r.base->payload[0].code);
        return true;
    case FORM_USEFUL_TIME:
        choose_useful_time(r);
        return true;
    case FORM_OBJECT_IDENTIFIER:
    case FORM_RELATIVE_OID:
        choose_object_identifier(r, r.base->form == FORM_RELATIVE_OID);
        return true;
    case FORM_ENUMERATED:
        choose_enumerated(r);
        return true;
    case FORM_REAL:
        choose_real(r);
        return true;
    case FORM_SEQUENCE:
        if (r.base == predefined_embedded_pdv_structure || r.base == predefined_embedded_pdv_structure_objhandle)
            g->kind = GK_EMBEDDED_PDV;
        else if (r.base == predefined_character_string_structure ||
                 r.base == predefined_character_string_structure_objhandle)
            g->kind = GK_CHARACTER_STRING;
        else
            g->kind = GK_SEQUENCE;
        if (g->kind != GK_SEQUENCE) codegen_state.has_embedded_pdv = 1;
        build_or_share_fields(r);
        return true;
    case FORM_EXTERNAL:
        // EXTERNAL is laid out as its SEQUENCE.
        if (predefined_external_encoded == nullptr) return false;
        r.base = predefined_external_encoded;
        g->kind = GK_SEQUENCE;
        build_field_array(r);
        return true;
    case FORM_SET:
        g->kind = GK_SET;
        build_or_share_fields(r);
        return true;
    case FORM_CHOICE:
        g->kind = GK_CHOICE;
        build_or_share_fields(r);
        return true;
    case FORM_CLASS:
        g->kind = GK_CLASS;
        build_or_share_fields(r);
        return true;
    case FORM_SEQUENCE_OF:
        choose_list(r, false);
        return true;
    case FORM_SET_OF:
        choose_list(r, true);
        return true;
    case FORM_ANY:
    case FORM_ANY_DEFINED_BY:
        choose_any(r);
        return true;
    case FORM_OPEN_TYPE:
    case FORM_CLASS_FIELD_TYPE:
        choose_open_type(r);
        return true;
    case FORM_TYPE_FIELD:
        // The setting of a type field is the PDU number of the type it names, held as a
        // short integer (as the settings of value set fields are).
        g->kind = GK_TYPE_FIELD_SETTING;
        g->c_size = running_target().short_size;
        g->int_size = g->c_size;
        return true;
    case FORM_VALUE_SET:
        g->kind = GK_VALUE_SET;
        g->detail = gen_type_for(r.base->payload[1].type, r.name, r.only_build);
        return true;
    case FORM_TIME:
        choose_time(r);
        return true;
    default:
        return false;
    }
}

const gen_type* deferred_field_type(const gen_type* type) {
    if (type == nullptr || (type->kind != GK_OPEN_TYPE_DEFER && type->kind != GK_OPEN_TYPE_OBJHANDLE)) return nullptr;
    // The open type stands below the field's tags.
    const type_node* node = type->node;
    for (int steps = 0; node != nullptr && node->form == FORM_TAGGED && steps < 64; ++steps) node = node->payload[1].type;
    const type_node* held = node != nullptr && node->form == FORM_OPEN_TYPE ? node->payload[0].type : nullptr;
    // A directive written on the field (OBJHANDLE, for one) puts a reference of the field's own
    // and a directive wrapper in front of the defined type: those have no generated type, so
    // the walk goes through them to the first node that has one.
    for (int steps = 0; held != nullptr && steps < 64; ++steps) {
        if (held->generated != nullptr) return held->generated;
        if (held->info != nullptr && held->info->generated != nullptr) return held->info->generated;
        if (held->form != FORM_REFERENCE && held->form != FORM_CONSTRAINED) return nullptr;
        held = held->payload[1].type;
    }
    return nullptr;
}
