// The checks of OBJECT IDENTIFIER and RELATIVE-OID values, arc by arc. A component list
// is checked from its first component to its last (a value that begins with a defined
// OBJECT IDENTIFIER value checks that value first), so that each component knows the
// first and second arcs before it: the first arc lies in 0-2, the second in 0-9 under
// itu-t and 0-3 under iso, the third under itu-t recommendation is a letter a-z (1-26).
// NameForms alone get the numbers of the standard names; RELATIVE-OID values given as a
// NumberForm are spliced in. References are followed with a visiting mark on the value
// node, so that values defined by each other are reported as circular.
#include "compiler/check/oid_values.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "compiler/ast/name_table.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/string_pieces.h"
#include "compiler/ast/target_sizes.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/num_value.h"
#include "compiler/basic/option_queries.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/checker_state.h"
#include "compiler/check/string_values.h"
#include "compiler/check/tree_lookups.h"
#include "compiler/check/type_check.h"
#include "compiler/check/value_check.h"
#include "compiler/parse/oid_values.h"

namespace {

// The visiting mark of a reference whose definition is being checked.
constexpr int8_t MARK_VISITING = 2;

// More components than this in one chain, or more nested references, stand for a chain
// that comes back to itself.
constexpr size_t CHAIN_LIMIT = 4096;
constexpr int32_t NESTING_LIMIT = 256;

const char OBJECT_IDENTIFIER_WORD[] = "object identifier";
const char RELATIVE_OID_WORD[] = "relative oid";

// The first and second arcs of the OBJECT IDENTIFIER value being checked (-1: not known).
struct arc_state {
    int64_t first = -1;
    int64_t second = -1;
};
arc_state arcs_now;

// References being followed, bounded.
int32_t nesting = 0;

struct nesting_guard {
    nesting_guard() { ++nesting; }
    ~nesting_guard() { --nesting; }
    nesting_guard(const nesting_guard&) = delete;
    nesting_guard& operator=(const nesting_guard&) = delete;
};

const char* text_of(const name_atom* atom) {
    return atom != nullptr && atom->text != nullptr ? atom->text : "";
}

// A named value node: a value reference (a component node has no name).
bool is_reference(const value_node* value) {
    return value != nullptr && value->name != nullptr;
}

// A reference that stands for nothing: never given a value, or its text set aside unread.
bool names_nothing(const value_node* value) {
    return is_reference(value) &&
           ((value->flags & VALUE_FLAG_UNDEFINED) != 0 || value->payload[0].value == nullptr);
}

// The NameForm and NumberForm of a component: a NumberForm that is a reference to
// nothing and stands alone is the NameForm of the component.
struct component_view {
    name_atom* name;
    value_node* number;
};

component_view view_of(value_node* component) {
    component_view view{component->payload[OID_PAYLOAD_NAME].name, component->payload[OID_PAYLOAD_NUMBER].value};
    if (view.name == nullptr && names_nothing(view.number)) {
        view.name = view.number->name;
        view.number = nullptr;
    }
    return view;
}

// Gives a component the NumberForm of an arc (a new value of the built-in INTEGER type),
// keeping its NameForm.
void add_number_form(value_node* component, name_atom* name, int64_t arc) {
    value_node* number = new_value(predefined_integer, nullptr);
    number->payload[0].number = num_from_int64(arc);
    number->line = component->line;
    component->payload[OID_PAYLOAD_NAME].name = name;
    component->payload[OID_PAYLOAD_NUMBER].value = number;
}

// Moves a RELATIVE-OID NumberForm into the spliced-part slot.
void splice(value_node* component) {
    component->payload[OID_PAYLOAD_RELATIVE].value = component->payload[OID_PAYLOAD_NUMBER].value;
    component->payload[OID_PAYLOAD_NUMBER].value = nullptr;
}

// The magnitude of a number as a 64-bit unsigned value.
uint64_t magnitude_of(const num_value* n) {
    uint64_t m = 0;
    for (int i = 3; i >= 0; --i)
        m = (m << 16) | n->limbs[i];
    return m;
}

// A number for a "%d" of a message: saturated into the 32-bit range.
int32_t int_for_message(const num_value* n) {
    uint64_t m = magnitude_of(n);
    if (n->sign) return m > uint64_t(INT32_MAX) + 1 ? INT32_MIN : int32_t(-int64_t(m));
    return m > uint64_t(INT32_MAX) ? INT32_MAX : int32_t(m);
}

// A number as a 64-bit signed value, saturated.
int64_t int64_of(const num_value* n) {
    uint64_t m = magnitude_of(n);
    if (n->sign) return m > uint64_t(INT64_MAX) ? INT64_MIN : -int64_t(m);
    return m > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(m);
}

// The relaxation marker of relaxed mode: a value silently left alone.
void note_relaxation() {
    if (flag_on(flag::relaxedMode)) counters.relaxed_suppression_seen = true;
}

// A downgradable error of the arc rules: a warning under -allowbadvalues or -allow
// BadValues.
int bad_value_kind() {
    return bad_values_allowed() ? int(ERROR_AS_WARNING) : int(ERROR_PLAIN);
}

// The resolved type of a reference's type (looked up with its messages when it is not
// resolved yet); none when it cannot be resolved.
type_node* reference_builtin(value_node* reference) {
    type_node* type = reference->type;
    if (type == nullptr) return nullptr;
    type_node* resolved = resolve_type(type);
    if (resolved == nullptr && value_check_services.lookup_defined_type != nullptr)
        resolved = value_check_services.lookup_defined_type(type);
    return resolved;
}

// The standard name of a first arc: the first row of the table with the number.
const char* standard_first_arc_name(int64_t arc) {
    for (const well_known_arc* row = well_known_arc_table; row->name != nullptr; ++row)
        if (row->number == arc) return row->name;
    return nullptr;
}

// The standard name of a second arc under the first arc 0 or 1, or none.
const char* standard_second_arc_name(int64_t first, int64_t arc) {
    if ((first != 0 && first != 1) || arc < 0 || arc >= WELL_KNOWN_SECOND_ARCS) return nullptr;
    return well_known_arc_table[first].second_arcs[arc];
}

// Whether a row of the first-arc names has the name and the number.
bool first_arc_name_fits(const char* name, int64_t arc) {
    for (const well_known_arc* row = well_known_arc_table; row->name != nullptr; ++row)
        if (std::strcmp(row->name, name) == 0 && row->number == arc) return true;
    return false;
}

// The letters of the third arc under itu-t recommendation, by their numbers 1-26.
constexpr char LETTER_ARCS[] = " abcdefghijklmnopqrstuvwxyz";

// The number of a one-letter name (1-26), or 0.
int64_t letter_arc(const char* name) {
    if (name == nullptr || name[0] < 'a' || name[0] > 'z' || name[1] != '\0') return 0;
    return std::strchr(LETTER_ARCS, name[0]) - LETTER_ARCS;
}

// The components of a chain, first first, stopping at a leading reference (returned in
// `leading`); false when the chain is longer than any value could be.
bool chain_components(value_node* last, std::vector<value_node*>& components, value_node** leading) {
    *leading = nullptr;
    for (value_node* v = last; v != nullptr; v = v->payload[OID_PAYLOAD_PREVIOUS].value) {
        if (is_reference(v)) {
            *leading = v;
            break;
        }
        if (components.size() >= CHAIN_LIMIT) return false;
        components.push_back(v);
    }
    std::reverse(components.begin(), components.end());
    return true;
}

// The third component of an OBJECT IDENTIFIER value.
int32_t check_third_arc(value_node* component, const char* context) {
    const bool letters = arcs_now.first == 0 && arcs_now.second == 0;
    component_view view = view_of(component);
    if (view.number == nullptr) {
        if (component->payload[OID_PAYLOAD_RELATIVE].value != nullptr) return 1;
        if (letters) {
            int64_t arc = letter_arc(text_of(view.name));
            if (arc == 0) {
                report_error(ERROR_PLAIN, 0, checker.line, msg::A0019E, text_of(view.name));
                return -1;
            }
            add_number_form(component, view.name, arc);
            return 1;
        }
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0020E, 3, text_of(view.name), OBJECT_IDENTIFIER_WORD);
        return -1;
    }
    int64_t arc = 0;
    int32_t result = check_oid_arc(view.number, letters ? 26 : -1, 3, context, &arc);
    if (result == -2) {
        splice(component);
        return 1;
    }
    if (result < 0) return -1;
    if (letters && view.name != nullptr && letter_arc(view.name->text) != arc)
        report_warning(0, checker.line, msg::A0017W, view.name->text, int32_t(arc));
    return 1;
}

// A component after the third.
int32_t check_later_arc(value_node* component, int32_t index, const char* context) {
    component_view view = view_of(component);
    if (view.number == nullptr) {
        if (component->payload[OID_PAYLOAD_RELATIVE].value != nullptr) return 1;
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0020E, index, text_of(view.name), OBJECT_IDENTIFIER_WORD);
        return -1;
    }
    int64_t arc = 0;
    int32_t result = check_oid_arc(view.number, -1, index, context, &arc);
    if (result == -2) {
        splice(component);
        return 1;
    }
    return result < 0 ? -1 : 1;
}

int32_t check_component(value_node* component, int32_t index, const char* context) {
    switch (index) {
    case 1:
        return check_first_arc(component);
    case 2:
        return check_second_arc(component, context);
    case 3:
        return check_third_arc(component, context);
    default:
        return check_later_arc(component, index, context);
    }
}

// Checks the definition of a reference under the visiting mark; A0003E when the
// reference or its definition carries the mark already.
template <typename Check>
int32_t check_definition(value_node* reference, const char* name, Check check) {
    value_node* defining = reference->payload[0].value;
    if (reference->visit == MARK_VISITING || defining->visit == MARK_VISITING || nesting >= NESTING_LIMIT) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0003E, name);
        return -1;
    }
    nesting_guard guard;
    int8_t saved = reference->visit;
    reference->visit = MARK_VISITING;
    int32_t result = check(defining);
    reference->visit = saved;
    return result;
}

// The value a NumberForm stands for: a reference checked as a value against its own type,
// a plain value followed to the value it stands for; none after a failure.
value_node* number_form_value(value_node* number_form) {
    if (!is_reference(number_form)) return resolve_defining_value(number_form);
    value_node* slot = number_form;
    type_node* own = number_form->type != nullptr ? number_form->type : predefined_integer;
    return check_value(&slot, own, false, text_of(number_form->name));
}

// A reference to an OBJECT IDENTIFIER (`form`) or RELATIVE-OID value, named in messages by
// `word`: -1 after "A0016E" for a reference to nothing (silently when `ignore_undefined`),
// after "A0015E" for a value of another type; otherwise `check` of its definition.
template <typename Check>
int32_t check_reference(value_node* value, type_form form, const char* word, bool ignore_undefined, Check check) {
    const char* name = text_of(value->name);
    if (names_nothing(value)) {
        if (ignore_undefined) {
            note_relaxation();
            return -1;
        }
        record_undefined_name(value->name, checker.line);
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0016E, word, name);
        return -1;
    }
    type_node* resolved = reference_builtin(value);
    if (resolved == nullptr) return -1;
    if (resolved->form != form) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0015E, name, word);
        return -1;
    }
    return check_definition(value, name, check);
}

// Whether the last component of a module identifier is incomplete: no NumberForm, or a
// NumberForm that names nothing or whose text was set aside.
bool incomplete_identifier(value_node* last) {
    if (is_reference(last)) return false;
    value_node* number = last->payload[OID_PAYLOAD_NUMBER].value;
    return number == nullptr || names_nothing(number) || (number->flags & VALUE_FLAG_DEFERRED) != 0;
}

// A label of an OID-IRI arc as UTF-8.
void append_utf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | ((c >> 18) & 0x07));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

} // namespace

int32_t check_oid_arc(value_node* number_form, int64_t max, int32_t index, const char* context, int64_t* out) {
    (void)context;
    if (number_form == nullptr) return -1;
    const arc_state saved_arcs = arcs_now;
    const char* reference_name = is_reference(number_form) ? text_of(number_form->name) : "";
    value_node* reached = number_form_value(number_form);
    arcs_now = saved_arcs;
    if (reached == nullptr) return -1;
    type_node* arc_type = number_form->type != nullptr ? number_form->type : reached->type;
    if (arc_type != nullptr) {
        const char* type_name = arc_type->form == FORM_REFERENCE ? text_of(arc_type->payload[0].name) : "";
        check_type(arc_type, type_name, false);
    }
    type_node* resolved = arc_type != nullptr ? resolve_type(arc_type) : nullptr;
    if (resolved != nullptr && resolved->form == FORM_RELATIVE_OID) return -2;
    const num_value* number = reached->payload[0].number;
    if (resolved == nullptr || resolved->form != FORM_INTEGER || number == nullptr) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0075E, reference_name, index);
        return -1;
    }
    if (is_reference(number_form) && number->sign)
        report_error(ERROR_PLAIN, 0, checker.line, msg::A1137E, reference_name);
    if (max == 26) {
        if (number->sign || magnitude_of(number) < 1 || magnitude_of(number) > 26) {
            report_downgradable_error(bad_value_kind(), 0, checker.line, msg::A0076E, int_for_message(number));
            return -1;
        }
    } else if (max >= 0) {
        if (number->sign || magnitude_of(number) > uint64_t(max)) {
            report_downgradable_error(bad_value_kind(), 0, checker.line, msg::A0077E, index, num_to_text(number),
                                      int32_t(max));
            return -1;
        }
    } else if (index == 2 && !number->sign) {
        // Only a second arc from 2^32 - 2^16 on can exceed what the run-time holds.
        uint64_t m = magnitude_of(number);
        if ((m >> 32) != 0 || ((m >> 16) & 0xFFFF) == 0xFFFF) {
            uint64_t largest = current_target != nullptr ? magnitude_of(&current_target->ulong_max) : UINT32_MAX;
            uint64_t limit = largest > 80 ? largest - 80 : 0;
            if (m > limit) {
                report_warning(0, checker.line, "%s", msg::A1304W);
                return -1;
            }
        }
    }
    *out = int64_of(number);
    return 1;
}

int32_t check_first_arc(value_node* component) {
    component_view view = view_of(component);
    if (view.number == nullptr) return -1;
    int64_t arc = 0;
    if (check_oid_arc(view.number, 2, 1, nullptr, &arc) != 1) return -1;
    if (view.name != nullptr && !first_arc_name_fits(view.name->text, arc)) {
        const char* standard = standard_first_arc_name(arc);
        if (standard != nullptr)
            report_warning(0, checker.line, msg::A0073W, standard, view.name->text, int32_t(arc));
    }
    arcs_now.first = arc;
    return 1;
}

int32_t check_second_arc(value_node* component, const char* context) {
    const int64_t first = arcs_now.first;
    const int64_t bound = first == 0 ? 9 : first == 1 ? 3 : -1;
    component_view view = view_of(component);
    int64_t arc = 0;
    if (view.number != nullptr) {
        int32_t result = check_oid_arc(view.number, bound, 2, context, &arc);
        if (result == -2) {
            const char* shown = is_reference(view.number) ? text_of(view.number->name) : text_of(view.name);
            splice(component);
            report_error(ERROR_PLAIN, 0, checker.line, msg::A0074E, shown);
            return -1;
        }
        if (result < 0) return -1;
        const char* standard = standard_second_arc_name(first, arc);
        if (view.name != nullptr && standard != nullptr && std::strcmp(standard, view.name->text) != 0)
            report_warning(0, checker.line, msg::A0073W, standard, view.name->text, int32_t(arc));
    } else {
        arc = -1;
        if (first == 0 || first == 1) {
            for (int64_t i = 0; i <= bound; ++i) {
                const char* standard = standard_second_arc_name(first, i);
                if (standard != nullptr && view.name != nullptr && std::strcmp(standard, view.name->text) == 0) {
                    arc = i;
                    break;
                }
            }
        }
        if (arc < 0) {
            report_error(ERROR_PLAIN, 0, checker.line, msg::A0074E, text_of(view.name));
            return -1;
        }
        add_number_form(component, view.name, arc);
    }
    arcs_now.second = arc;
    return 1;
}

int32_t check_oid_value(value_node* value, const char* context, bool module_identifier) {
    if (value == nullptr) return -1;
    if (module_identifier && flag_on(flag::ignoreIncompleteItems) && incomplete_identifier(value)) {
        note_relaxation();
        return -1;
    }
    if (is_reference(value)) {
        return check_reference(value, FORM_OBJECT_IDENTIFIER, OBJECT_IDENTIFIER_WORD,
                               flag_on(flag::ignoreIncompleteItems), [&](value_node* defining) {
                                   return check_oid_value(defining, context, module_identifier);
                               });
    }

    std::vector<value_node*> components;
    value_node* leading = nullptr;
    if (!chain_components(value, components, &leading)) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0003E, context != nullptr ? context : "");
        return -1;
    }
    int32_t before = 0;
    if (leading != nullptr) {
        before = check_oid_value(leading, context, false);
        if (before < 0) return -1;
    } else {
        arcs_now = arc_state{};
    }
    for (size_t i = 0; i < components.size(); ++i) {
        int32_t index = before + int32_t(i) + 1;
        if (check_component(components[i], index, context) < 0) return -1;
    }
    return before + int32_t(components.size());
}

int32_t check_relative_oid_arc(value_node* number_form, int32_t index, bool no_conversion) {
    if (number_form == nullptr) return -1;
    const char* reference_name = is_reference(number_form) ? text_of(number_form->name) : "";
    value_node* reached = number_form_value(number_form);
    if (reached == nullptr) return -1;
    type_node* arc_type = number_form->type != nullptr ? number_form->type : reached->type;
    type_node* resolved = arc_type != nullptr ? resolve_type(arc_type) : nullptr;
    if (resolved != nullptr && resolved->form == FORM_RELATIVE_OID) return -2;
    if (resolved == nullptr || resolved->form != FORM_INTEGER || reached->payload[0].number == nullptr) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0075E, reference_name, index);
        return -1;
    }
    if (no_conversion) return 1;
    return num_to_int32(reached->payload[0].number, NUM_REPORT_UNSIGNED, checker.line);
}

int32_t check_relative_oid_value(value_node* value) {
    if (value == nullptr) return -1;
    if (is_reference(value)) {
        return check_reference(value, FORM_RELATIVE_OID, RELATIVE_OID_WORD, false,
                               [](value_node* defining) { return check_relative_oid_value(defining); });
    }
    std::vector<value_node*> components;
    value_node* leading = nullptr;
    if (!chain_components(value, components, &leading)) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0003E, "");
        return -1;
    }
    int32_t before = 0;
    if (leading != nullptr) {
        before = check_relative_oid_value(leading);
        if (before < 0) return -1;
    }
    for (size_t i = 0; i < components.size(); ++i) {
        value_node* component = components[i];
        int32_t index = before + int32_t(i) + 1;
        component_view view = view_of(component);
        if (view.number != nullptr) {
            int32_t result = check_relative_oid_arc(view.number, index, true);
            if (result == -2) {
                splice(component);
                if (check_relative_oid_value(component->payload[OID_PAYLOAD_RELATIVE].value) < 0) return -1;
            } else if (result < 0) {
                return -1;
            }
            continue;
        }
        value_node* spliced = component->payload[OID_PAYLOAD_RELATIVE].value;
        if (spliced != nullptr) {
            if (check_relative_oid_value(spliced) < 0) return -1;
            continue;
        }
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0020E, index, text_of(view.name), RELATIVE_OID_WORD);
        return -1;
    }
    return before + int32_t(components.size());
}

// --- OID-IRI ---------------------------------------------------------------------------

namespace {

// The Unicode labels of the first three arcs of an OID-IRI: each row a list of labels
// naming one arc; the lists end with none.
const char* const FIRST_ARC_ITU[] = {"ITU-T", "ITU-R", nullptr};
const char* const FIRST_ARC_ISO[] = {"ISO", "IEC", nullptr};
const char* const FIRST_ARC_JOINT[] = {"Joint-ISO-ITU-T", nullptr};
const char* const* const FIRST_ARC_ROWS[] = {FIRST_ARC_ITU, FIRST_ARC_ISO, FIRST_ARC_JOINT, nullptr};

const char* const ITU_RECOMMENDATION[] = {"Recommendation", nullptr};
const char* const ITU_ADMINISTRATION[] = {"Administration", nullptr};
const char* const ITU_NETWORK_OPERATOR[] = {"Network-Operator", nullptr};
const char* const ITU_IDENTIFIED_ORGANIZATION[] = {"Identified-Organization", nullptr};
const char* const ITU_R_RECOMMENDATION[] = {"R-Recommendation", nullptr};
// Row 0 is arc 0; every later row is its index plus one (arc 1 has no label).
const char* const* const SECOND_ARC_ITU_ROWS[] = {ITU_RECOMMENDATION, ITU_ADMINISTRATION, ITU_NETWORK_OPERATOR,
                                                  ITU_IDENTIFIED_ORGANIZATION, ITU_R_RECOMMENDATION, nullptr};

const char* const ISO_STANDARD[] = {"Standard", nullptr};
const char* const ISO_REGISTRATION_AUTHORITY[] = {"Registration-Authority", nullptr};
const char* const ISO_MEMBER_BODY[] = {"Member-Body", nullptr};
const char* const ISO_IDENTIFIED_ORGANIZATION[] = {"Identified-Organization", nullptr};
const char* const* const SECOND_ARC_ISO_ROWS[] = {ISO_STANDARD, ISO_REGISTRATION_AUTHORITY, ISO_MEMBER_BODY,
                                                  ISO_IDENTIFIED_ORGANIZATION, nullptr};

// The row of a label table that the label names (exactly, or as a close misspelling
// after A0238W), or -1.
int32_t label_row(const char* const* const* rows, const uint32_t* label, int32_t count, const char** replacement) {
    if (value_check_services.assume_misspelling == nullptr) return -1;
    return value_check_services.assume_misspelling(rows, label, count, replacement);
}

bool is_digit_char(uint32_t c) {
    return c >= '0' && c <= '9';
}

// The unreserved IRI characters other than digits: ASCII letters, '-', '.', '_', '~' and
// the ranges of ucschar.
bool is_label_char(uint32_t c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
    if (c == '-' || c == '.' || c == '_' || c == '~') return true;
    if ((c >= 0xA0 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFEF)) return true;
    if (c >= 0x10000 && c < 0xE0000) return (c & 0xFFFF) <= 0xFFFD;
    return c >= 0xE1000 && c <= 0xEFFFD;
}

// States of the walk over the characters of an OID-IRI text.
enum iri_state : int {
    IRI_LEADING_SOLIDUS = 1, // expects the "/" that starts an OID-IRI
    IRI_ARC_START = 2,
    IRI_LEADING_ZERO = 3,    // a "0" that began the arc
    IRI_NUMBER = 4,          // digits of a numeric arc
    IRI_ZERO_DIGITS = 5,     // digits after a leading zero: only a label may follow
    IRI_LABEL = 6,
};

constexpr uint32_t END_OF_ARC = '/';

} // namespace

int32_t count_leading_digits(const char* text, int32_t length) {
    int32_t n = 0;
    while (n < length && text[n] >= '0' && text[n] <= '9')
        ++n;
    return n;
}

uint64_t iri_digits_value(const uint32_t* chars, int32_t count) {
    uint64_t value = 0;
    for (int32_t i = 0; i < count; ++i) {
        uint64_t digit = (chars[i] & 0xFF) - '0';
        if (value > (UINT64_MAX - digit) / 10) return UINT64_MAX;
        value = value * 10 + digit;
    }
    return value;
}

int32_t check_numeric_iri_arc(int32_t index, iri_arcs* arcs, uint64_t number) {
    switch (index) {
    case 1:
        if (number > 2) return 1;
        break;
    case 2:
        if ((arcs->arc[0] == 0 || arcs->arc[0] == 1) && number > 39) return 1;
        break;
    case 3:
        if (arcs->arc[0] == 0 && arcs->arc[1] == 0 && (number < 1 || number > 26)) return 1;
        break;
    default:
        return 0;
    }
    arcs->arc[index - 1] = number > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(number);
    return 0;
}

int32_t check_label_iri_arc(int32_t index, iri_arcs* arcs, const uint32_t* label, int32_t count,
                            const char** replacement) {
    *replacement = nullptr;
    switch (index) {
    case 1: {
        int32_t row = label_row(FIRST_ARC_ROWS, label, count, replacement);
        arcs->arc[0] = row >= 0 ? row : -1;
        return 0;
    }
    case 2: {
        const int64_t first = arcs->arc[0];
        if (first == 0) {
            int32_t row = label_row(SECOND_ARC_ITU_ROWS, label, count, replacement);
            arcs->arc[1] = row < 0 ? 1 : row == 0 ? 0 : row + 1;
            return 0;
        }
        if (first == 1) {
            int32_t row = label_row(SECOND_ARC_ISO_ROWS, label, count, replacement);
            if (row < 0) return 1;
            arcs->arc[1] = row;
            return 0;
        }
        arcs->arc[1] = 1;
        return 0;
    }
    case 3:
        if (arcs->arc[0] == 0 && arcs->arc[1] == 0) {
            uint32_t c = count == 1 ? label[0] : 0;
            if (c >= 'a' && c <= 'z') {
                arcs->arc[2] = c - 'a' + 1;
            } else if (c >= 'A' && c <= 'Z') {
                arcs->arc[2] = c - 'A' + 1;
            } else {
                return 1;
            }
            return 0;
        }
        arcs->arc[2] = -1;
        return 0;
    default:
        return 0;
    }
}

void check_oid_iri_text(value_node* value, uint16_t type_code, const char* name) {
    string_value* payload = value != nullptr ? value->payload[0].string : nullptr;
    if (payload == nullptr) return;
    if (name == nullptr) name = "";
    const char* type_name = string_type_name(type_code);
    const bool full_iri = type_code == 35;
    std::vector<uint32_t> chars;
    if (string_chars* decoded = string_value_codepoints(payload)) {
        const string_char* c = string_chars_begin(decoded);
        for (int32_t i = 0; i < decoded->count; ++i)
            chars.push_back(uint32_t(c[i].group) << 24 | uint32_t(c[i].plane) << 16 | uint32_t(c[i].row) << 8 |
                            c[i].cell);
        freemem(decoded);
    }

    iri_arcs arcs{{-1, -1, -1}};
    int state = full_iri ? IRI_LEADING_SOLIDUS : IRI_ARC_START;
    int32_t arc_index = 0;  // arcs completed
    size_t arc_start = 0;   // where the current arc began
    bool invalid_arc_reported = false;
    bool replaced = false;
    const char* replacements[3] = {nullptr, nullptr, nullptr};
    size_t starts[3] = {0, 0, 0};
    size_t ends[3] = {0, 0, 0};

    // An arc ends: checks the first three arcs of an OID-IRI.
    auto complete_arc = [&](size_t end, bool label) {
        ++arc_index;
        if (arc_index <= 3) {
            starts[arc_index - 1] = arc_start;
            ends[arc_index - 1] = end;
        }
        if (!full_iri || arc_index > 3 || invalid_arc_reported) return;
        int32_t invalid = 0;
        const uint32_t* first = chars.data() + arc_start;
        int32_t count = int32_t(end - arc_start);
        if (label) {
            const char* replacement = nullptr;
            invalid = check_label_iri_arc(arc_index, &arcs, first, count, &replacement);
            if (replacement != nullptr) {
                replacements[arc_index - 1] = replacement;
                replaced = true;
            }
        } else {
            invalid = check_numeric_iri_arc(arc_index, &arcs, iri_digits_value(first, count));
        }
        if (invalid != 0) {
            report_downgradable_error(bad_value_kind(), 0, checker.line, msg::C1268E, arc_index, type_name, name);
            invalid_arc_reported = true;
        }
    };

    for (size_t i = 0; i <= chars.size(); ++i) {
        const bool at_end = i == chars.size();
        const uint32_t c = at_end ? END_OF_ARC : chars[i];
        const bool arc_ends = at_end || c == END_OF_ARC;
        bool admitted = true;
        switch (state) {
        case IRI_LEADING_SOLIDUS:
            admitted = !at_end && c == '/';
            state = IRI_ARC_START;
            break;
        case IRI_ARC_START:
            arc_start = i;
            if (c == '0' && !arc_ends)
                state = IRI_LEADING_ZERO;
            else if (is_digit_char(c))
                state = IRI_NUMBER;
            else if (is_label_char(c))
                state = IRI_LABEL;
            else
                admitted = false; // an empty arc, or a character no arc may hold
            break;
        case IRI_LEADING_ZERO:
        case IRI_NUMBER:
            if (arc_ends) {
                complete_arc(i, false);
                state = IRI_ARC_START;
            } else if (is_digit_char(c)) {
                if (state == IRI_LEADING_ZERO) state = IRI_ZERO_DIGITS;
            } else if (is_label_char(c)) {
                state = IRI_LABEL;
            } else {
                admitted = false;
            }
            break;
        case IRI_ZERO_DIGITS:
            if (is_label_char(c) && !arc_ends)
                state = IRI_LABEL;
            else if (!is_digit_char(c) || arc_ends)
                admitted = false;
            break;
        case IRI_LABEL:
            if (arc_ends) {
                complete_arc(i, true);
                state = IRI_ARC_START;
            } else if (!is_digit_char(c) && !is_label_char(c)) {
                admitted = false;
            }
            break;
        }
        if (!admitted) {
            report_error(ERROR_PLAIN, 0, checker.line, msg::C1269E, type_name, name);
            break;
        }
        if (at_end) break;
    }

    if (!replaced) {
        if (value_check_services.string_value_flatten != nullptr)
            value_check_services.string_value_flatten(payload, value->line);
        return;
    }
    // A label taken as a misspelling: the text is rebuilt from its first three arcs, the
    // third running on to the end of the text.
    std::string text;
    for (int32_t a = 0; a < std::min<int32_t>(arc_index, 3); ++a) {
        text += '/';
        if (replacements[a] != nullptr) {
            text += replacements[a];
            if (a == 2)
                for (size_t i = ends[a]; i < chars.size(); ++i)
                    append_utf8(text, chars[i]);
            continue;
        }
        size_t end = a == 2 ? chars.size() : ends[a];
        for (size_t i = starts[a]; i < end; ++i)
            append_utf8(text, chars[i]);
    }
    string_value* rebuilt = make_cstring_value(text.c_str());
    rebuilt->first.pieces->utf8 = 1;
    value->payload[0].string = rebuilt;
}
