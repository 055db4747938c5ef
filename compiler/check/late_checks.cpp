// The small late checks and value services of the semantic analysis: the encoding rule
// that ENCODED BY names, identifiers written as values (named numbers, named bits,
// enumerations and CHOICE alternatives), keywords written with a misspelling, the next
// free number of an enumeration, the encoded length of OBJECT IDENTIFIER values and the
// value of fixed digit fields.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/encoding_oids.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/message_text.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/num_value.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/checker_state.h"
#include "compiler/check/type_targets.h"
#include "compiler/parse/oid_arcs.h"
#include "compiler/parse/token_expectation.h"

namespace {

// --- ENCODED BY --------------------------------------------------------------------------------

// The encoding rules that ENCODED BY may name, by run-time rule id: the name messages
// use and the option that makes the rule's encoder and decoder available.
struct encoding_rule_row {
    int32_t rule_id;
    const char* name;
    const char* option;
    int option_flag;
};
const encoding_rule_row encoding_rule_rows[] = {
    /*  0 */ {ENCODING_RULE_BER, "BER", "-ber", flag::ber},
    /*  1 */ {ENCODING_RULE_PER_ALIGNED, "PER-basic-aligned", "-per", flag::per},
    /*  2 */ {ENCODING_RULE_PER_UNALIGNED, "PER-basic-unaligned", "-uper", flag::uper},
    /*  3 */ {ENCODING_RULE_DER, "DER", "-der", flag::der},
    /*  4 */ {ENCODING_RULE_XER, "XER-basic", "-xer", flag::xer},
    /*  5 */ {ENCODING_RULE_CXER, "XER-canonical", "-cxer", flag::cxer},
    /*  6 */ {ENCODING_RULE_CER, "CER", "-cer", flag::cer},
    /*  7 */ {ENCODING_RULE_EXER, "XER-extended", "-exer", flag::exer},
    /*  8 */ {ENCODING_RULE_OER, "OER", "-oer", flag::oer},
    /*  9 */ {ENCODING_RULE_COER, "OER-canonical", "-coer", flag::coer},
    /* 10 */ {ENCODING_RULE_JSON, "JSON", "-json", flag::json},
};

// The row of the rule id, or none.
const encoding_rule_row* rule_row(int32_t rule_id) {
    for (const encoding_rule_row& row : encoding_rule_rows)
        if (row.rule_id == rule_id) return &row;
    return nullptr;
}

// The arcs of an encoding-rule row: its value is written from its first component, each
// component linking to the next.
std::vector<oid_arc> row_arcs(const encoding_oid* row) {
    std::vector<oid_arc> arcs;
    for (const value_node* c = row->oid; c != nullptr && arcs.size() < 64; c = c->payload[4].value) {
        oid_arc arc{};
        arc.name = c->payload[0].name;
        const value_node* number = c->payload[2].value;
        arc.has_number = number != nullptr && number->payload[0].number != nullptr;
        if (arc.has_number) arc.number = *number->payload[0].number;
        arcs.push_back(arc);
    }
    return arcs;
}

// Whether the arcs of a written value are those of a row: equal numbers, and equal names
// where both have one.
bool same_arcs(const std::vector<oid_arc>& written, const std::vector<oid_arc>& row) {
    if (written.size() != row.size()) return false;
    for (size_t i = 0; i < written.size(); ++i) {
        if (!written[i].has_number || !row[i].has_number) return false;
        if (!num_equal(&written[i].number, &row[i].number)) return false;
        if (written[i].name != nullptr && row[i].name != nullptr && written[i].name != row[i].name) return false;
    }
    return true;
}

// --- Identifiers as values -----------------------------------------------------------------

// Sets the identifier guard of a type for as long as it lives.
class identifier_guard {
public:
    explicit identifier_guard(type_node* type) : type_(type) {
        type_->flags |= TYPE_FLAG_IDENTIFIER_GUARD;
    }
    ~identifier_guard() {
        type_->flags &= ~TYPE_FLAG_IDENTIFIER_GUARD;
    }
    identifier_guard(const identifier_guard&) = delete;
    identifier_guard& operator=(const identifier_guard&) = delete;

private:
    type_node* type_;
};

// Whether the type (or, for a CHOICE, one of its alternatives' types) defines the
// identifier as a named number, named bit or enumeration.
bool defines_identifier(type_node* type, const name_atom* name, int32_t depth) {
    type_node* base = type != nullptr ? resolve_type(type) : nullptr;
    if (base == nullptr || depth > 256 || (base->flags & TYPE_FLAG_IDENTIFIER_GUARD) != 0) return false;
    switch (base->form) {
    case FORM_INTEGER:
    case FORM_BIT_STRING:
    case FORM_ENUMERATED:
        return find_named_number(name, base->payload[0].named_numbers) != nullptr;
    case FORM_CHOICE: {
        identifier_guard guard(base);
        for (component_record* c = base->payload[0].component; c != nullptr; c = c->next)
            if (defines_identifier(c->type, name, depth + 1)) return true;
        return false;
    }
    default:
        return false;
    }
}

bool resolve_identifier(type_node* type, value_node* value, bool report, int32_t depth);

// The identifier names exactly one CHOICE alternative's value: the value becomes a
// CHOICE value of that alternative, whose chosen value stands for the identifier.
bool resolve_in_choice(type_node* choice, type_node* type, value_node* value, bool report, int32_t depth) {
    const name_atom* name = value->name;
    component_record* found = nullptr;
    int defining = 0;
    {
        identifier_guard guard(choice);
        for (component_record* c = choice->payload[0].component; c != nullptr; c = c->next)
            if (defines_identifier(c->type, name, depth + 1)) {
                if (found == nullptr) found = c;
                ++defining;
            }
    }
    int32_t line = value->line > 0 ? value->line : checker.line;
    if (defining > 1) {
        report_error(ERROR_PLAIN, 0, line, msg::A0434E, atom_text(name));
        return true;
    }
    if (found == nullptr) return false; // not defined here: reported by the caller
    report_warning(0, line, msg::A0217W, atom_text(name));
    value_node* chosen = new_value(found->type, value->name);
    chosen->line = value->line;
    chosen->flags = value->flags;
    if (resolve_identifier(found->type, chosen, report, depth + 1)) return true;
    value_node* choice_value = new_value(type, nullptr);
    choice_value->line = value->line;
    choice_value->payload[0].value = chosen;
    choice_value->payload[1].component = found;
    choice_value->payload[2].number32 = value->line;
    value->payload[0].value = choice_value;
    value->flags &= ~VALUE_FLAG_IDENTIFIER;
    return false;
}

// resolve_identifier_value at a depth of nested CHOICE types (bounded); true when the
// identifier stays unresolved.
bool resolve_identifier(type_node* type, value_node* value, bool report, int32_t depth) {
    type_node* base = type != nullptr ? resolve_type(type) : nullptr;
    if (base == nullptr || value == nullptr || value->name == nullptr) return true;
    if ((base->flags & TYPE_FLAG_IDENTIFIER_GUARD) != 0 || depth > 256) return true;
    identifier_guard guard(base);
    const name_atom* name = value->name;
    int32_t line = value->line > 0 ? value->line : checker.line;
    switch (base->form) {
    case FORM_INTEGER:
    case FORM_ENUMERATED:
        if (named_number_cell* cell = find_named_number(name, base->payload[0].named_numbers)) {
            value->payload[0].value = cell->entry;
            value->flags &= ~VALUE_FLAG_IDENTIFIER;
            return false;
        }
        break;
    case FORM_BIT_STRING:
        if (named_number_cell* cell = find_named_number(name, base->payload[0].named_numbers)) {
            report_warning(0, line, msg::A0080W, atom_text(name));
            value->name = nullptr;
            value->flags &= ~VALUE_FLAG_IDENTIFIER;
            value->payload[0].number32 = BIT_STRING_NAMED_BITS;
            value->payload[1].elements = new_list_cell(cell->entry, value->line, nullptr);
            return false;
        }
        break;
    case FORM_CHOICE: {
        // The guard of the CHOICE itself is taken by resolve_in_choice for its search.
        base->flags &= ~TYPE_FLAG_IDENTIFIER_GUARD;
        bool unresolved = resolve_in_choice(base, type, value, report, depth);
        base->flags |= TYPE_FLAG_IDENTIFIER_GUARD;
        if (unresolved || value->payload[0].value != nullptr) return unresolved;
        break;
    }
    default:
        break;
    }
    if (report) report_error(ERROR_PLAIN, 0, line, msg::A0052E, atom_text(name));
    return true;
}

// --- Misspellings ------------------------------------------------------------------------------

// The UTF-8 form of the code points.
std::string utf8_of(const uint32_t* text, size_t length) {
    std::string out;
    for (size_t i = 0; i < length; ++i) {
        uint32_t c = text[i];
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x110000) {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += '?';
        }
    }
    return out;
}

// The text of a message with two texts put in.
std::string formatted(const char* format, const char* first, const char* second) {
    int size = std::snprintf(nullptr, 0, format, first, second);
    if (size < 0) return format;
    std::vector<char> buffer(size_t(size) + 1);
    std::snprintf(buffer.data(), buffer.size(), format, first, second);
    return std::string(buffer.data(), size_t(size));
}

// The significant bits of a subidentifier, at least 1.
int significant_bits(unsigned __int128 n) {
    int bits = 0;
    while (n != 0) {
        ++bits;
        n >>= 1;
    }
    return bits > 0 ? bits : 1;
}

// The magnitude of a number, its four limbs put together.
unsigned __int128 magnitude_of(const num_value& n) {
    unsigned __int128 m = 0;
    for (int i = 3; i >= 0; --i)
        m = (m << 16) | n.limbs[i];
    return m;
}

} // namespace

encoding_oid* check_encoded_by(constraint_node* element, const char* name, bool report) {
    if (element == nullptr || element->kind != CONSTRAINT_CONTENTS || element->operand[1].value == nullptr)
        return nullptr;
    if (name == nullptr) name = "";
    std::vector<oid_arc> written;
    collect_oid_arcs(element->operand[1].value, written);
    encoding_oid* found = nullptr;
    for (encoding_oid* row = encoding_oids; row != nullptr && found == nullptr; row = row->next)
        if (same_arcs(written, row_arcs(row))) found = row;
    const encoding_rule_row* rule = found != nullptr ? rule_row(found->rule_id) : nullptr;
    if (rule == nullptr) {
        report_warning(0, checker.line, msg::C0673W, name);
        return nullptr;
    }
    if (!flag_on(rule->option_flag)) {
        if (report) {
            if (flag_on(flag::zgui))
                report_warning(0, checker.line, msg::C0674W_gui, name, rule->name);
            else
                report_warning(0, checker.line, msg::C0674W, name, rule->name, rule->option);
        }
    } else {
        found->flag = 0;
    }
    if (report && flag_on(flag::designerWarnings) && element->operand[0].type == nullptr)
        report_warning(0, checker.line, msg::C0675I, name);
    return found;
}

bool resolve_identifier_value(type_node* type, type_node* value_type, value_node* value, bool report) {
    (void)value_type;
    return resolve_identifier(type, value, report, 0);
}

const char* assume_misspelling(const char* const* const* lists, int list_count, const uint32_t* text,
                               size_t length, bool* replaced) {
    if (replaced != nullptr) *replaced = false;
    if (lists == nullptr || text == nullptr || length >= 32) return nullptr;
    char latin1[32];
    for (size_t i = 0; i < length; ++i)
        latin1[i] = text[i] == 0 || text[i] > 0xFF ? '?' : char(text[i]);
    latin1[length] = '\0';
    for (int l = 0; l < list_count; ++l) {
        for (const char* const* keyword = lists[l]; keyword != nullptr && *keyword != nullptr; ++keyword) {
            if (std::strcmp(*keyword, latin1) == 0) return *keyword;
            if (flag_on(flag::znospellchk) || spelled_too_differently(*keyword, latin1) != 0) continue;
            std::string shown = utf8_of(text, length);
            if (flag_on(flag::designerWarnings)) {
                std::string message = formatted(msg::A0238W, shown.c_str(), *keyword);
                set_message_severity(message, 'E');
                report_error(ERROR_PLAIN, 0, checker.line, "%s", message.c_str());
            } else {
                report_warning(0, checker.line, msg::A0238W, shown.c_str(), *keyword);
            }
            if (replaced != nullptr) *replaced = true;
            return *keyword;
        }
    }
    return nullptr;
}

void next_free_enumeration_number(named_number_cell* enumerators, named_number_cell* enumerator) {
    if (enumerator == nullptr || enumerator->entry == nullptr || enumerator->entry->payload[0].number == nullptr)
        return;
    num_value candidate = *enumerator->entry->payload[0].number;
    // Each step down passes a number that another enumerator uses, so the search ends
    // within as many steps as the list has enumerators.
    for (;;) {
        num_increment(&candidate, -1);
        bool used = false;
        for (named_number_cell* cell = enumerators; cell != nullptr && !used; cell = cell->next) {
            const num_value* n = cell->entry != nullptr ? cell->entry->payload[0].number : nullptr;
            used = cell != enumerator && n != nullptr && num_equal(n, &candidate);
        }
        if (!used) break;
    }
    enumerator->entry->payload[0].number = num_copy(&candidate);
}

int32_t oid_value_encoded_length(value_node* value, bool is_oid) {
    std::vector<oid_arc> arcs;
    if (!collect_oid_arcs(value, arcs)) return -1;
    for (const oid_arc& arc : arcs)
        if (!arc.has_number || arc.number.sign != 0) return -1;
    int32_t octets = 0;
    size_t first = 0;
    if (is_oid && !arcs.empty()) {
        unsigned __int128 combined = 40 * magnitude_of(arcs[0].number);
        if (arcs.size() > 1) combined += magnitude_of(arcs[1].number);
        octets += (significant_bits(combined) + 6) / 7;
        first = arcs.size() > 1 ? 2 : 1;
    }
    for (size_t i = first; i < arcs.size(); ++i)
        octets += (significant_bits(magnitude_of(arcs[i].number)) + 6) / 7;
    return octets;
}

int32_t fixed_digits_value(const char* text, int n) {
    if (text == nullptr || n < 0 || n > 9) return -1;
    int32_t value = 0;
    for (int i = 0; i < n; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}
