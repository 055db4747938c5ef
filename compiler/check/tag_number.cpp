// The tag number check: the tag of a tagged type becomes its 16-bit tag code
// ((class << 14) | number) once the number is known to be an INTEGER from 0 to 16383,
// and a tag of class UNIVERSAL is held to the universal tag the type already has.
#include "compiler/check/tag_number.h"

#include "compiler/ast/tag_list.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/num_value.h"
#include "compiler/basic/option_queries.h"
#include "compiler/check/checker_state.h"
#include "compiler/check/member_checks.h"
#include "compiler/check/tags_and_identifiers.h"
#include "compiler/check/tree_lookups.h"

namespace {

constexpr int32_t MAX_TAG_NUMBER = 16383;

// An error that -allowbadvalues (or -allow BadValues) turns into a warning.
int downgradable_kind() {
    return bad_values_allowed() ? int(ERROR_AS_WARNING) : int(ERROR_PLAIN);
}

// The tag number as a 32-bit number when the value is an INTEGER from 0 to 16383;
// -1 otherwise.
int32_t tag_number_of(value_node* value) {
    if (value == nullptr || value->payload[0].number == nullptr) return -1;
    type_node* governor = resolve_type(value->type);
    if (governor == nullptr || governor->form != FORM_INTEGER) return -1;
    const num_value* number = value->payload[0].number;
    if (number->overflow) return -1;
    num_value* limit = num_from_int64_tmp(MAX_TAG_NUMBER);
    if (num_compare(number, &num_zero) < 0 || num_compare(number, limit) > 0) return -1;
    return num_low32(number);
}

// True for the universal tag numbers of the types defined as an IMPLICIT tag over an
// associated SEQUENCE: EXTERNAL (8), EMBEDDED PDV (11) and CHARACTER STRING (29).
bool defines_associated_type(int32_t number) {
    return number == 8 || number == 11 || number == 29;
}

} // namespace

int32_t check_tag_number(type_node* tagged, const char* name, bool* not_computed) {
    *not_computed = true;
    const tag_record* tag = tagged->payload[0].tag;
    if (tag == nullptr) return 0;
    value_node* value = resolve_defining_value(tag->number);
    if (value == nullptr) return 0;
    int32_t number = tag_number_of(value);
    if (number < 0) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0047E, name);
        return 0;
    }
    type_node* builtin = resolve_type(tagged->payload[1].type);
    if (builtin == nullptr) return 0;
    uint16_t code = make_tag_code(tag->tag_class, number);

    switch (tag->tag_class) {
    case TAG_APPLICATION:
        note_application_tag(tagged->module, code, name);
        *not_computed = false;
        return code;
    case TAG_CONTEXT:
    case TAG_PRIVATE:
        *not_computed = false;
        return code;
    default:
        break;
    }

    // UNIVERSAL: [UNIVERSAL 8], [UNIVERSAL 11] and [UNIVERSAL 29] IMPLICIT SEQUENCE are
    // how EXTERNAL, EMBEDDED PDV and CHARACTER STRING themselves are defined over their
    // associated types. A specification that writes such a definition is warned; the
    // compiler's own definitions of those types (checked when a specification uses them)
    // are not.
    if (defines_associated_type(number) && tag->implicit && builtin->form == FORM_SEQUENCE) {
        if ((tagged->flags2 & TYPE_FLAG2_BUILTIN) == 0) report_warning(0, checker.line, msg::A0307W, number, "");
        *not_computed = false;
        return code;
    }
    int32_t expected = universal_tag_of(builtin);
    if (expected == number) {
        *not_computed = false;
        return code;
    }
    if (expected == NO_UNIVERSAL_TAG) {
        if (builtin->form == FORM_CHOICE) {
            report_downgradable_error(downgradable_kind(), 0, checker.line, msg::A0048E, name);
            *not_computed = false;
            return code;
        }
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0048E, name);
        return 0;
    }
    report_downgradable_error(downgradable_kind(), 0, checker.line, msg::A0049E, name, expected);
    *not_computed = false;
    return code;
}
