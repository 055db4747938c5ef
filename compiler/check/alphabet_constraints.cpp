// The alphabets of FROM operands (single values, contained subtypes, character ranges,
// ALL EXCEPT and the set operators) with the checks that a permitted alphabet must pass,
// and the check of PATTERN constraints: the value must be a UniversalString or UTF8String
// text, its named character references are replaced by the characters they name, and the
// expression is compiled.
#include "compiler/check/alphabet_constraints.h"

#include <string>
#include <vector>

#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/string_pieces.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/compat_flags.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_queries.h"
#include "compiler/basic/range_list.h"
#include "compiler/check/checker_state.h"
#include "compiler/check/pattern_expressions.h"
#include "compiler/check/permitted_alphabets.h"
#include "compiler/check/string_values.h"
#include "compiler/check/tree_lookups.h"
#include "compiler/check/type_check.h"
#include "compiler/check/value_check.h"
#include "compiler/parse/imports_exports.h"

bool wrong_includes_seen = false;

alphabet_check_services alphabet_services = {check_type, check_value};

namespace {

// Directive word 2 bit that exempts a UTF8String from the lean wide-character rule.
constexpr uint32_t DIRECTIVE2_MARK = 0x80000000u;

// The metacharacters of the regular-expression syntax, escaped where a named character
// reference puts one into an expression.
constexpr char METACHARACTERS[] = "[]^-\\.?*+{}()|#";

// Longest name of a named character reference copied whole.
constexpr size_t NAME_BUFFER = 1024;

bool is_metacharacter(uint32_t c) {
    for (const char* m = METACHARACTERS; *m != '\0'; ++m)
        if (uint32_t(uint8_t(*m)) == c) return true;
    return false;
}

// The alphabet made of the characters of a string value.
range_list* alphabet_of_characters(string_value* payload) {
    range_list* list = nullptr;
    if (payload == nullptr) return nullptr;
    string_chars* chars = string_value_codepoints(payload);
    if (chars == nullptr) return nullptr;
    const string_char* c = string_chars_begin(chars);
    for (int32_t i = 0; i < chars->count; ++i) {
        const uint32_t code = uint32_t(c[i].group) << 24 | uint32_t(c[i].plane) << 16 | uint32_t(c[i].row) << 8 |
                              c[i].cell;
        list = ranges_union(list, range_single(code), true);
    }
    freemem(chars);
    return list;
}

// The value a (possibly named) value stands for; none when it stands for nothing.
value_node* defining_value(value_node* value) {
    if (value == nullptr || (value->flags & VALUE_FLAG_UNDEFINED) != 0) return nullptr;
    return resolve_defining_value(value);
}

// The string payload of a value checked against its own type, or none after a failure
// (a message was given by the checks). `fallback` types a value whose type is a string
// type without a code.
// Above 0 while the operand of ALL EXCEPT is read: the characters it excludes need not be
// characters of the constrained type (those that are not are warned about as an illegal
// subset), so its string values are taken as they were read, without the check of the
// constrained type's characters.
int excluded_operand_depth = 0;

string_value* checked_string(value_node* value, type_node* fallback, const char* name) {
    value_node* defined = defining_value(value);
    if (defined == nullptr) return nullptr;
    type_node* type = defined->type != nullptr ? defined->type : fallback;
    type_node* resolved = type != nullptr ? resolve_type(type) : nullptr;
    if (resolved == nullptr || resolved->form != FORM_STRING) return nullptr;
    if (excluded_operand_depth > 0 && defined->payload[0].string != nullptr) return defined->payload[0].string;
    if (resolved->payload[0].code == 0) type = fallback;
    const int32_t errors = counters.error_count;
    value_node* slot = defined;
    if (alphabet_services.check_value(&slot, type, false, name) == nullptr) return nullptr;
    if (counters.error_count != errors || slot == nullptr) return nullptr;
    return slot->payload[0].string;
}

// The type's own full alphabet (its FROM alphabet when it has one, else its string
// type's), or none.
range_list* full_alphabet_of(type_node* type) {
    return string_type_alphabet(type);
}

// A copy of `ranges` limited to `within` (a copy of `ranges` when `within` is none).
range_list* limited_to(range_list* ranges, range_list* within) {
    if (within == nullptr) return ranges_union(ranges, nullptr, false);
    return ranges_intersect(ranges, within, false);
}

int alphabet_of_element(type_node* type, constraint_node* element, range_list** ranges, const char* name);

// Single values gathered from a constraint list: the top-level single values and those of
// unions, as the included type's list of values.
void single_values_of(constraint_node* elements, std::vector<value_node*>& values) {
    for (constraint_node* e = elements; e != nullptr; e = e->next) {
        if (e->kind == CONSTRAINT_SINGLE_VALUE) values.push_back(e->operand[0].value);
        if (e->kind == CONSTRAINT_UNION || e->kind == CONSTRAINT_PARENTHESISED)
            single_values_of(e->operand[0].element, values);
    }
}

// INCLUDES inside FROM.
int alphabet_of_included(type_node* type, constraint_node* element, range_list** ranges, const char* name) {
    type_node* included = element->operand[0].type;
    if (included == nullptr) return 1;
    type_info* info = alphabet_services.check_type(included, name, false);
    if (info == nullptr) {
        if (included->visit != 0) report_error(ERROR_PLAIN, 0, checker.line, msg::A0026E, name);
        return 1;
    }
    type_node* mine = resolve_type(type);
    type_node* theirs = resolve_type(included);
    if (mine == nullptr || theirs == nullptr || mine->form != theirs->form ||
        (string_type_is_wide(included) && !string_type_is_wide(type))) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0027E, name);
        wrong_includes_seen = true;
        return 1;
    }
    if (info->alphabet == nullptr) info->alphabet = new_record<permitted_alphabet>();
    if (info->alphabet->full == nullptr) {
        info->alphabet->full = string_type_alphabet(included);
        info->alphabet->root = info->alphabet->full;
    }
    std::vector<value_node*> values;
    single_values_of(info->constraints, values);
    if (!values.empty()) {
        range_list* all = nullptr;
        for (value_node* v : values) {
            string_value* text = checked_string(v, type, name);
            if (text == nullptr) {
                ranges_free(all);
                return 1;
            }
            all = ranges_union(all, alphabet_of_characters(text), true);
        }
        *ranges = all;
        return 0;
    }
    if (info->alphabet->full == nullptr) {
        *ranges = nullptr;
        return 0;
    }
    *ranges = limited_to(info->alphabet->full, full_alphabet_of(type));
    return 0;
}

// The one character of a range end, or false after a message.
bool range_end_character(value_node* value, type_node* type, const char* name, uint32_t* character) {
    string_value* text = checked_string(value, type, name);
    if (text == nullptr) return false;
    string_chars* chars = string_value_codepoints(text);
    const bool single = chars != nullptr && chars->count == 1;
    if (single) {
        const string_char& c = string_chars_begin(chars)[0];
        *character = uint32_t(c.group) << 24 | uint32_t(c.plane) << 16 | uint32_t(c.row) << 8 | c.cell;
    }
    freemem(chars);
    if (!single) report_error(ERROR_PLAIN, 0, checker.line, msg::A0453E, name);
    return single;
}

// A value range inside FROM: both ends single characters, in order.
int alphabet_of_range(type_node* type, constraint_node* element, range_list** ranges, const char* name) {
    range_endpoint* lower = element->operand[0].endpoint;
    range_endpoint* upper = element->operand[1].endpoint;
    if (lower == nullptr || upper == nullptr) return 1;
    if (lower->kind == ENDPOINT_UNBOUNDED || upper->kind == ENDPOINT_UNBOUNDED) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::C0454E, name);
        return 1;
    }
    uint32_t low = 0;
    uint32_t high = 0;
    if (!range_end_character(lower->value, type, name, &low)) return 1;
    if (!range_end_character(upper->value, type, name, &high)) return 1;
    uint64_t from = low;
    int64_t to = high;
    if (lower->open != 0) ++from;
    if (upper->open != 0) --to;
    if (to < 0 || uint64_t(to) < from) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0031E, name);
        return 1;
    }
    range_list* range = range_new(uint32_t(from), uint32_t(to));
    range_list* within = full_alphabet_of(type);
    *ranges = within == nullptr ? range : ranges_intersect(range, within, false);
    if (within != nullptr) ranges_free(range);
    return 0;
}

int alphabet_of_element(type_node* type, constraint_node* element, range_list** ranges, const char* name) {
    *ranges = nullptr;
    int result = 1;
    switch (element->kind) {
    case CONSTRAINT_SINGLE_VALUE: {
        string_value* text = checked_string(element->operand[0].value, type, name);
        if (text == nullptr) return 1;
        *ranges = alphabet_of_characters(text);
        result = 0;
        break;
    }
    case CONSTRAINT_CONTAINED_SUBTYPE:
        result = alphabet_of_included(type, element, ranges, name);
        break;
    case CONSTRAINT_VALUE_RANGE:
        result = alphabet_of_range(type, element, ranges, name);
        break;
    case CONSTRAINT_ALL_EXCEPT: {
        range_list* excluded = nullptr;
        if (element->operand[0].element == nullptr) return 1;
        ++excluded_operand_depth;
        const int failed = alphabet_of_element(type, element->operand[0].element, &excluded, name);
        --excluded_operand_depth;
        if (failed != 0) return 1;
        range_list* full = full_alphabet_of(type);
        uint32_t outside = 0;
        if (full != nullptr && ranges_first_outside(excluded, full, &outside)) {
            range_list* foreign = ranges_subtract(excluded, full, false);
            const std::string text = "'" + alphabet_to_text(foreign) + "'";
            ranges_free(foreign);
            report_warning(0, checker.line, msg::A0207W, text.c_str());
        }
        *ranges = ranges_subtract(full != nullptr ? full : all_characters_range(), excluded, false);
        ranges_free(excluded);
        result = 0;
        break;
    }
    case CONSTRAINT_UNION:
    case CONSTRAINT_INTERSECTION: {
        bool first = true;
        range_list* all = nullptr;
        for (constraint_node* member = element->operand[0].element; member != nullptr; member = member->next) {
            if (member->kind == CONSTRAINT_EXCEPT) continue; // belongs to the member before it
            range_list* one = nullptr;
            if (alphabet_of_element(type, member, &one, name) != 0) {
                ranges_free(all);
                return 1;
            }
            if (first)
                all = one;
            else if (element->kind == CONSTRAINT_UNION)
                all = ranges_union(all, one, true);
            else
                all = ranges_intersect(all, one, true);
            first = false;
        }
        *ranges = all;
        result = 0;
        break;
    }
    case CONSTRAINT_PARENTHESISED:
        if (element->operand[0].element == nullptr) return 1;
        result = alphabet_of_element(type, element->operand[0].element, ranges, name);
        break;
    default:
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0031E, name);
        return 1;
    }
    if (result != 0) return result;
    // An EXCEPT that follows the element takes its characters away.
    constraint_node* except = element->next;
    if (*ranges != nullptr && except != nullptr && except->kind == CONSTRAINT_EXCEPT &&
        except->operand[0].element != nullptr) {
        range_list* excluded = nullptr;
        if (alphabet_of_element(type, except->operand[0].element, &excluded, name) != 0) {
            ranges_free(*ranges);
            *ranges = nullptr;
            return 1;
        }
        *ranges = ranges_subtract(*ranges, excluded, true);
    }
    return 0;
}

// The definition that a named character reference names in the current scope.
name_binding* reference_binding(const std::string& name, binding_kind kind) {
    name_atom* atom = intern_name(name.c_str());
    if (name_binding* bound = find_binding(atom, kind)) return bound;
    // The global check runs after the modules' scopes were closed: the name is then one
    // of the assignments or imports of the module being checked.
    module_record* module = checker.top_type != nullptr ? checker.top_type->module : nullptr;
    if (module == nullptr) return nullptr;
    for (module_assignment* a = module->assignments; a != nullptr; a = a->next)
        if (a->name == atom && a->binding != nullptr && a->binding->kind == kind) return a->binding;
    for (import_group* group = module->imports; group != nullptr; group = group->next)
        for (symbol_cell* symbol = group->symbols; symbol != nullptr; symbol = symbol->next)
            if (symbol->name == atom && symbol->binding != nullptr && symbol->binding->kind == kind)
                return symbol->binding;
    return nullptr;
}

// Reports a failed PATTERN check and marks the element.
void pattern_failed(constraint_node* element) {
    element->operand[2].number = PATTERN_INVALID;
}

// The type's permitted characters for a named character reference: its FROM alphabet,
// else its string type's, except for the string types of every character.
range_list* reference_alphabet(type_node* type) {
    if (type->info != nullptr && type->info->alphabet != nullptr && type->info->alphabet->full != nullptr)
        return type->info->alphabet->full;
    const int32_t code = string_type_code(type);
    if (code == STRING_CODE_UTF8 || code == STRING_CODE_UNIVERSAL || code == STRING_CODE_BMP) return nullptr;
    return string_type_alphabet(type);
}

// Appends a character to an expansion, escaped when it is a metacharacter.
void append_escaped(std::vector<uint32_t>& out, uint32_t c) {
    if (is_metacharacter(c)) out.push_back('\\');
    out.push_back(c);
}

// Expands the named character references of the expression; false after a failure
// (reported, or a name with a character above 255, which fails without a message).
bool expand_references(const std::vector<uint32_t>& in, std::vector<uint32_t>& out, const char* type_name) {
    int32_t depth = 0;        // inside a bracket expression
    size_t set_start = 0;     // where the current bracket expression's members begin in `in`
    bool truncation_said = false;
    for (size_t i = 0; i < in.size(); ++i) {
        const uint32_t c = in[i];
        // A quantifier group "#(...)" is copied as it stands.
        if (c == '#' && i + 1 < in.size() && in[i + 1] == '(') {
            while (i < in.size() && in[i] != ')')
                out.push_back(in[i++]);
            if (i < in.size()) out.push_back(in[i]);
            continue;
        }
        if (c == '[') {
            ++depth;
            out.push_back(c);
            if (i + 1 < in.size() && in[i + 1] == '^') {
                out.push_back('^');
                ++i;
            }
            set_start = i + 1;
            continue;
        }
        if (c == ']' && depth > 0) {
            --depth;
            out.push_back(c);
            continue;
        }
        const bool reference = c == '\\' && i + 2 < in.size() && in[i + 1] == 'N' && in[i + 2] == '{';
        if (c == '\\' && !reference) {
            out.push_back(c);
            if (i + 1 < in.size()) out.push_back(in[++i]);
            continue;
        }
        if (!reference) {
            out.push_back(c);
            continue;
        }
        // \N{name}
        size_t j = i + 3;
        std::string name;
        bool wide = false;
        while (j < in.size() && in[j] != '}') {
            if (in[j] > 255) wide = true;
            if (name.size() < NAME_BUFFER) name += char(in[j]);
            ++j;
        }
        if (j - (i + 3) > NAME_BUFFER && !truncation_said) {
            report_warning(0, checker.line, msg::C0177W, name.c_str());
            truncation_said = true;
        }
        if (wide) return false;
        const size_t reference_start = i;
        i = j < in.size() ? j : in.size() - 1; // on the closing brace
        const std::string written = "'\\N{" + name + "}'";
        if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') {
            name_binding* binding = reference_binding(name, BIND_VALUEREFERENCE);
            value_node* value = binding != nullptr ? defining_value(static_cast<value_node*>(binding->definition))
                                                   : nullptr;
            type_node* value_type = value != nullptr ? resolve_type(value->type) : nullptr;
            std::vector<uint32_t> characters;
            if (value != nullptr && value_type != nullptr && value_type->form == FORM_STRING &&
                value->payload[0].string != nullptr) {
                string_chars* chars = string_value_codepoints(value->payload[0].string);
                for (int32_t k = 0; chars != nullptr && k < chars->count; ++k) {
                    const string_char& ch = string_chars_begin(chars)[k];
                    characters.push_back(uint32_t(ch.group) << 24 | uint32_t(ch.plane) << 16 |
                                         uint32_t(ch.row) << 8 | ch.cell);
                }
                freemem(chars);
            }
            if (characters.size() != 1) {
                report_error(ERROR_PLAIN, 0, checker.line, msg::A0908E, name.c_str(), type_name);
                return false;
            }
            append_escaped(out, characters[0]);
            continue;
        }
        name_binding* binding = reference_binding(name, BIND_TYPEREFERENCE);
        if (binding == nullptr || binding->definition == nullptr) {
            report_error(ERROR_PLAIN, 0, checker.line, msg::A0052E, name.c_str());
            return false;
        }
        type_node* referenced = static_cast<type_node*>(binding->definition);
        const int32_t errors = counters.error_count;
        if (alphabet_services.check_type(referenced, name.c_str(), true) == nullptr) {
            if (counters.error_count == errors) report_error(ERROR_PLAIN, 0, checker.line, msg::C0910E, name.c_str());
            return false;
        }
        range_list* alphabet = reference_alphabet(referenced);
        if (alphabet == nullptr) {
            report_error(ERROR_PLAIN, 0, checker.line, msg::A0909E, name.c_str(), type_name);
            return false;
        }
        if (alphabet->next == nullptr && alphabet->low == alphabet->high) {
            append_escaped(out, alphabet->low);
            continue;
        }
        if (depth > 0) {
            // Inside brackets the set may not be the end of a range.
            const bool hyphen_after = i + 1 < in.size() && in[i + 1] == '-' && !(i + 2 < in.size() && in[i + 2] == ']');
            const bool hyphen_before = reference_start > 0 && in[reference_start - 1] == '-' &&
                                       !(reference_start > 1 && in[reference_start - 2] == '\\') &&
                                       reference_start - 1 != set_start;
            if (hyphen_after || hyphen_before) {
                report_error(ERROR_PLAIN, 0, checker.line, msg::A0912E, type_name, written.c_str());
                return false;
            }
        }
        if (depth == 0) out.push_back('[');
        for (const range_list* r = alphabet; r != nullptr; r = r->next) {
            append_escaped(out, r->low);
            if (r->high != r->low) {
                out.push_back('-');
                append_escaped(out, r->high);
            }
        }
        if (depth == 0) out.push_back(']');
    }
    return true;
}

} // namespace

int permitted_alphabet_of(type_node* type, constraint_node* element, range_list** ranges, const char* name) {
    *ranges = nullptr;
    if (element == nullptr) return 1;
    // A UTF8String held in wide characters under -lean with BMPleanUTF8String.
    if (string_type_code(type) == STRING_CODE_UTF8 && type->info != nullptr &&
        (type->info->directives[1] & DIRECTIVE2_BMPSTRING) == 0 && lean_in_force() &&
        compat_flag_on(compat::BMPleanUTF8String) && (type->info->directives[1] & DIRECTIVE2_MARK) == 0 &&
        (type->info->directives[0] & DIRECTIVE1_UNBOUNDED) == 0)
        type->info->directives[1] |= DIRECTIVE2_BMPSTRING;
    return alphabet_of_element(type, element, ranges, name);
}

void check_pattern_constraint(type_node* type, constraint_node* element, const char*) {
    if (element == nullptr || pattern_check_state(element) != PATTERN_NOT_CHECKED) return;
    const char* type_name = type_name_for_messages(type);
    const int32_t code = string_type_code(type);
    if (code < 0 || code == STRING_CODE_OBJECT_DESCRIPTOR || code == STRING_CODE_OID_IRI ||
        code == STRING_CODE_RELATIVE_OID_IRI) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0996E, type_name);
        pattern_failed(element);
        return;
    }
    value_node* written = element->operand[0].value;
    if (written == nullptr || (written->flags & VALUE_FLAG_UNDEFINED) != 0) {
        pattern_failed(element);
        return;
    }
    value_node* value = defining_value(written);
    if (value == nullptr) {
        pattern_failed(element);
        return;
    }
    type_node* value_type = value->type != nullptr ? resolve_type_or_die(value->type) : nullptr;
    const int32_t value_code =
        value_type != nullptr && value_type->form == FORM_STRING ? int16_t(value_type->payload[0].code) : -1;
    string_value* text = value->payload[0].string;
    if ((value_code != STRING_CODE_UNIVERSAL && value_code != STRING_CODE_UTF8) || text == nullptr ||
        (text->kind != STRING_VALUE_PIECES && text->kind != STRING_VALUE_CHARS)) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0907E, type_name);
        pattern_failed(element);
        return;
    }
    std::vector<uint32_t> expression;
    {
        string_chars* chars = string_value_codepoints(text);
        for (int32_t i = 0; chars != nullptr && i < chars->count; ++i) {
            const string_char& c = string_chars_begin(chars)[i];
            expression.push_back(uint32_t(c.group) << 24 | uint32_t(c.plane) << 16 | uint32_t(c.row) << 8 | c.cell);
        }
        freemem(chars);
    }
    std::vector<uint32_t> expanded;
    if (!expand_references(expression, expanded, type_name)) {
        pattern_failed(element);
        return;
    }
    pattern_state* start = nullptr;
    bool negated = false;
    if (compile_pattern(expanded.data(), int32_t(expanded.size()), &start, false, checker.line, type_name,
                        &negated) != PATTERN_OK) {
        pattern_failed(element);
        return;
    }
    element->operand[1].word = start;
    element->operand[2].number = PATTERN_VALID;
    element->operand[3].number = negated ? 1 : 0;
}

int pattern_element_admits(const constraint_node* element, const uint32_t* codes, int32_t count,
                           const char* name, int32_t line) {
    if (element == nullptr || pattern_check_state(element) != PATTERN_VALID) return 1;
    const int result = match_pattern(pattern_automaton(element), codes, count);
    if (result == PATTERN_MATCHES || result == PATTERN_DOES_NOT_MATCH)
        return (result == PATTERN_MATCHES) != pattern_negated(element) ? 1 : 0;
    pattern_state* start = pattern_automaton(element);
    uint32_t states = 0;
    for (pattern_state* s = start; s != nullptr;) {
        ++states;
        s = s->next;
        if (s == start) break;
    }
    report_warning(0, line, msg::C1348W, name != nullptr ? name : "",
                   static_cast<unsigned long long>(pattern_default_step_limit(states, size_t(count < 0 ? 0 : count))));
    return -1;
}

permitted_alphabet* alphabet_record_for(range_list* ranges) {
    permitted_alphabet* record = new_record<permitted_alphabet>();
    record->root = ranges;
    record->full = ranges;
    return record;
}
