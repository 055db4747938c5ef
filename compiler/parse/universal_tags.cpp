// The ruling on tags of class UNIVERSAL written in a specification: invalid ASN.1
// (A0305E, downgradable), except that under -allow universaltags an IMPLICIT tag that
// restates a type's own universal tag is dropped (A0307W), and OCTET STRING or CHARACTER
// STRING tagged with the number of a newer string type becomes that type (A1163W).
#include <cstdint>

#include "compiler/ast/builtin_structures.h"
#include "compiler/basic/num_value.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/compat_flags.h"
#include "compiler/basic/option_state.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/token_state.h"
#include "compiler/parse/captured_line_view.h"
#include "compiler/parse/component_checks.h"

namespace {

// No universal tag of its own.
constexpr int32_t NO_UNIVERSAL_TAG = 100;

// The universal tag number of each type form, indexed by form; 100 for forms without one.
constexpr int32_t universal_tag_by_form[TYPE_FORM_COUNT] = {
    /*  0 reference */ 100,
    /*  1 selection */ 100,
    /*  2 tagged */ 100,
    /*  3 constrained */ 100,
    /*  4 BOOLEAN */ 1,
    /*  5 INTEGER */ 2,
    /*  6 BIT STRING */ 3,
    /*  7 OCTET STRING */ 4,
    /*  8 NULL */ 5,
    /*  9 SEQUENCE */ 16,
    /* 10 SEQUENCE OF */ 16,
    /* 11 SET */ 17,
    /* 12 SET OF */ 17,
    /* 13 CHOICE */ 100,
    /* 14 ANY */ 100,
    /* 15 ANY DEFINED BY */ 100,
    /* 16 OBJECT IDENTIFIER */ 6,
    /* 17 character string */ 100,
    /* 18 ENUMERATED */ 10,
    /* 19 REAL */ 9,
    /* 20 EXTERNAL */ 8,
    /* 21 MACRO instance */ 100,
    /* 22 UTCTime, GeneralizedTime */ 100,
    /* 23 CLASS */ 100,
    /* 24 open type */ 100,
    /* 25 type field */ 100,
    /* 26 value set */ 100,
    /* 27 Class.&field */ 100,
    /* 28 object.&Type */ 100,
    /* 29 parameterized reference */ 100,
    /* 30 dummy reference */ 100,
    /* 31 INSTANCE OF */ 100,
    /* 32 RELATIVE-OID */ 13,
    /* 33 encoding-prefixed */ 100,
    /* 34 TIME */ 100,
};

// The first row of the string table whose type a tag of the number makes of OCTET
// STRING or CHARACTER STRING: the rows from UTF8String on.
constexpr int FIRST_RETAGGABLE_ROW = 10;

// Whether the form carries a string-type or time-type code.
bool coded_form(type_form form) {
    return form == FORM_STRING || form == FORM_USEFUL_TIME || form == FORM_TIME;
}

// The universal tag number of a tagged type as written: the code of a reference to a
// string or time type, the tag of the built-in type a predefined reference stands for,
// else by the node's form.
int32_t own_universal_tag(type_node* type) {
    if (type == nullptr) return NO_UNIVERSAL_TAG;
    if (type->form != FORM_REFERENCE) return universal_tag_by_form[type->form];
    type_node* resolved = resolve_type(type);
    if (resolved == nullptr) return NO_UNIVERSAL_TAG;
    if (coded_form(resolved->form)) return resolved->payload[0].code;
    if (type == predefined_object_identifier || type == predefined_relative_oid || type == predefined_any)
        return universal_tag_by_form[resolved->form];
    return NO_UNIVERSAL_TAG;
}

// The row (from UTF8String on) whose code is the number, or -1.
int retaggable_row(int64_t number) {
    for (int row = FIRST_RETAGGABLE_ROW; row < STRING_TYPE_ROWS; ++row)
        if (string_type_rows[row].code == number && string_type_row_reference(row) != nullptr) return row;
    return -1;
}

// The tag's number when it is a plain number that fits, else -1.
int64_t tag_number(const tag_record* tag) {
    if (tag->number == nullptr || tag->number->payload[0].number == nullptr) return -1;
    const num_value* n = tag->number->payload[0].number;
    if (n->sign != 0 || n->limbs[3] != 0 || n->limbs[2] != 0) return -1;
    return int64_t(n->limbs[1]) << 16 | n->limbs[0];
}

bool universal_tags_allowed() {
    return ((options.allow_bits >> allow::universaltags) & 1u) != 0;
}

bool bad_values_allowed() {
    return flag_on(flag::allowbadvalues) || ((options.allow_bits >> allow::BadValues) & 1u) != 0;
}

} // namespace

int check_universal_tag(tag_record* tag, type_node** slot, captured_line* position) {
    if (tag->tag_class != TAG_UNIVERSAL) return 0;
    int64_t number = tag_number(tag);
    if (number == 8) return 0;
    int32_t line = position != nullptr ? position->line : current_token.line;
    if (universal_tags_allowed() && tag->implicit != 0 && number >= 0) {
        type_node* type = *slot;
        bool octets = type == predefined_octet_string || (type != nullptr && type->form == FORM_OCTET_STRING);
        bool characters = type != nullptr && type == predefined_character_string;
        if (octets || characters) {
            int32_t own = octets ? 4 : 29;
            if (number == own) {
                captured_line_view view(position);
                report_warning(0, line, msg::A0307W, int(number), "  The tag will be ignored.");
                return 1;
            }
            int row = retaggable_row(number);
            if (row >= 0) {
                captured_line_view view(position);
                report_warning(0, line, msg::A1163W, int(number),
                               octets ? "OCTET STRING" : "CHARACTER STRING", string_type_rows[row].name);
                *slot = string_type_row_reference(row);
                return 1;
            }
        } else {
            int32_t own = own_universal_tag(type);
            if (own < NO_UNIVERSAL_TAG && own == number) {
                captured_line_view view(position);
                report_warning(0, line, msg::A0307W, int(number), "  The tag will be ignored.");
                return 1;
            }
        }
    }
    captured_line_view view(position);
    int kind = bad_values_allowed() ? int(ERROR_AS_RELAXED_WARNING) : int(ERROR_PLAIN);
    report_downgradable_error(kind, 0, line, msg::A0305E);
    return 0;
}
