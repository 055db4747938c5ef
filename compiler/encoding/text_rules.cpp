// The rules of the TEXT instruction on BOOLEAN, INTEGER, BIT STRING and ENUMERATED
// types: the final character string of each value, the new names that collide with the
// number or digit encodings of the type or with its WHITESPACE instruction, and the
// distinctness of the strings of all values.
#include <string>
#include <vector>

#include "compiler/ast/name_table.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/encoding/exer_keywords.h"
#include "compiler/encoding/final_instructions.h"
#include "compiler/encoding/instruction_model.h"
#include "compiler/encoding/xml_names.h"

namespace {

// White space of XML character data: space, TAB, CR, LF.
bool is_white(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The names of the values of the type (BOOLEAN true and false; the named numbers, bits
// or items of INTEGER, BIT STRING and ENUMERATED), in order; none for other types.
std::vector<name_atom*> values_of(const type_node* resolved) {
    std::vector<name_atom*> values;
    if (resolved == nullptr) return values;
    if (resolved->form == FORM_BOOLEAN) {
        values.push_back(xw_true_word);
        values.push_back(xw_false_word);
    } else if (resolved->form == FORM_INTEGER || resolved->form == FORM_BIT_STRING ||
               resolved->form == FORM_ENUMERATED) {
        for (named_number_cell* c = resolved->payload[0].named_numbers; c != nullptr; c = c->next)
            if (c->entry != nullptr && c->entry->name != nullptr) values.push_back(c->entry->name);
    }
    return values;
}

// True when the text is optional white space, an optional "-", decimal digits and
// optional white space, and not white space alone: it reads as an INTEGER number.
bool reads_as_number(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && is_white(s[i])) ++i;
    size_t start = i;
    if (i < s.size() && s[i] == '-') ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    size_t end = i;
    while (i < s.size() && is_white(s[i])) ++i;
    return i == s.size() && end > start;
}

// True when the text is optional white space, one "0" or "1" and at least one white
// space character: it reads as a BOOLEAN digit.
bool reads_as_boolean_digit(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && is_white(s[i])) ++i;
    if (i >= s.size() || (s[i] != '0' && s[i] != '1')) return false;
    ++i;
    if (i >= s.size()) return false;
    while (i < s.size() && is_white(s[i])) ++i;
    return i == s.size();
}

// The first reason why the string breaks the WHITESPACE action, or none.
const char* whitespace_reason(const std::string& s, bool collapse) {
    if (collapse && !s.empty() && s[0] == ' ') return "leading spaces";
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\n') return "LINE FEED character";
        if (s[i] == '\r') return "CARRIAGE RETURN character";
        if (s[i] == '\t') return "HORIZONTAL TABULATION character";
        if (collapse && s[i] == ' ' && i + 1 < s.size() && s[i + 1] == ' ') return "multiple adjacent space characters";
    }
    if (collapse && !s.empty() && s.back() == ' ') return "trailing spaces";
    return nullptr;
}

// The item's final string for each of its values, compared with the strings collected
// so far; "A1051E" on the first equal pair. False when TEXT was removed.
bool collect_strings(instruction_set* set, const encoding_instruction* text, const std::vector<name_atom*>& names,
                     std::vector<std::pair<name_atom*, std::string>>& seen, const char* type_name, int32_t line) {
    for (name_atom* value : names) {
        std::string final_string = text != nullptr ? text_final_string(text, atom_text(value)) : atom_text(value);
        for (const auto& earlier : seen) {
            if (earlier.second != final_string) continue;
            report_error(ERROR_PLAIN, 0, line, msg::A1051E, "TEXT", atom_text(value), atom_text(earlier.first),
                         type_name);
            remove_kind(set, INSTRUCTION_TEXT);
            return false;
        }
        seen.emplace_back(value, final_string);
    }
    return true;
}

} // namespace

std::string text_final_string(const encoding_instruction* text, const char* value_name) {
    const char* name = value_name != nullptr ? value_name : "";
    if (text == nullptr || !instruction_text_has_as(text)) return name;
    if (value_node* new_name = instruction_new_name(text)) return xer_string_text(new_name);
    return exer_convert_name(name, instruction_new_name_keyword(text));
}

bool text_string_conflicts(type_node* type, instruction_set* set, const encoding_instruction* text,
                           const char* value_name, const char* type_name, int32_t line) {
    type_node* resolved = resolve_type(type);
    if (resolved == nullptr) return true;
    std::string s = text_final_string(text, value_name);
    switch (resolved->form) {
    case FORM_INTEGER:
        if (reads_as_number(s)) {
            report_error(ERROR_PLAIN, 0, line, msg::A1075E, value_name, type_name, "INTEGER");
            return false;
        }
        break;
    case FORM_BOOLEAN:
        if (reads_as_boolean_digit(s)) {
            report_error(ERROR_PLAIN, 0, line, msg::A1075E, value_name, type_name, "BOOLEAN");
            return false;
        }
        break;
    case FORM_BIT_STRING: {
        const char* reason = nullptr;
        if (!s.empty() && s[0] == '0')
            reason = "the value commences with a \"0\" (DIGIT ZERO)";
        else if (!s.empty() && s[0] == '1')
            reason = "the value commences with a \"1\" (DIGIT ONE)";
        else
            for (char c : s)
                if (is_white(c)) reason = "the value contains a white-space character";
        if (reason != nullptr) {
            report_error(ERROR_PLAIN, 0, line, msg::A1138E, value_name, type_name, reason);
            return false;
        }
        if (s.empty()) {
            report_error(ERROR_PLAIN, 0, line, msg::A1075E, value_name, type_name, "BIT STRING");
            return false;
        }
        break;
    }
    default:
        break;
    }
    if (set_has(set, INSTRUCTION_WHITESPACE)) {
        encoding_instruction* w = xer_instruction_value(set, INSTRUCTION_WHITESPACE);
        bool collapse = instruction_whitespace_action(w) == WHITESPACE_COLLAPSE;
        if (const char* reason = whitespace_reason(s, collapse)) {
            report_error(ERROR_PLAIN, 0, line, msg::A1082E, value_name, type_name, reason,
                         collapse ? "COLLAPSE" : "REPLACE", instruction_location(w, line).c_str());
            remove_kind(set, INSTRUCTION_WHITESPACE);
        }
    }
    return true;
}

void check_text(type_node* type, instruction_set* set, const char* name, int32_t line) {
    if (!set_has(set, INSTRUCTION_TEXT)) return;
    type_node* resolved = resolve_type(type);
    const char* type_name = name != nullptr ? name : "";
    std::vector<name_atom*> without_text = values_of(resolved);
    std::vector<std::pair<name_atom*, std::string>> seen;
    name_atom* last_value = nullptr;
    for (instruction_item* item = xer_find_instruction(set, nullptr, INSTRUCTION_TEXT);
         item != nullptr && set_has(set, INSTRUCTION_TEXT); item = xer_find_instruction(set, item, INSTRUCTION_TEXT)) {
        encoding_instruction* text = item->instruction;
        int32_t at = line > 0 ? line : text->line;
        std::vector<name_atom*> names;
        for (name_cell* q = item->qualifiers; q != nullptr; q = q->next) names.push_back(q->name);
        if (instruction_text_has_as(text) && !names.empty()) {
            // A new name is examined against the encodings of the type for its first value.
            if (!text_string_conflicts(type, set, text, atom_text(names[0]), type_name, at)) {
                remove_kind(set, INSTRUCTION_TEXT);
                return;
            }
            if (instruction_new_name(text) != nullptr && names.size() > 1) {
                report_error(ERROR_PLAIN, 0, at, msg::A1051E, "TEXT", atom_text(names[0]), atom_text(names[1]),
                             type_name);
                remove_kind(set, INSTRUCTION_TEXT);
                return;
            }
            if (resolved != nullptr && resolved->form == FORM_BOOLEAN && instruction_new_name(text) != nullptr) {
                std::string s = xer_string_text(instruction_new_name(text));
                if ((s == "0" && names[0] == xw_true_word) || (s == "1" && names[0] == xw_false_word)) {
                    report_error(ERROR_PLAIN, 0, at, msg::A1051E, "TEXT", "true", "false", type_name);
                    remove_kind(set, INSTRUCTION_TEXT);
                    return;
                }
            }
        }
        for (name_atom* value : names) {
            for (auto it = without_text.begin(); it != without_text.end(); ++it)
                if (*it == value) {
                    without_text.erase(it);
                    break;
                }
            last_value = value;
        }
        if (!collect_strings(set, text, names, seen, type_name, at)) return;
    }
    if (!set_has(set, INSTRUCTION_TEXT) || without_text.empty()) return;
    encoding_instruction* first = xer_instruction_value(set, INSTRUCTION_TEXT);
    int32_t at = line > 0 ? line : first->line;
    if (!(set->flags & SET_MODIFIED_ENCODINGS)) {
        for (name_atom* value : without_text)
            report_error(ERROR_PLAIN, 0, at, msg::A1076E, atom_text(last_value), type_name, atom_text(value));
        remove_kind(set, INSTRUCTION_TEXT);
        return;
    }
    collect_strings(set, nullptr, without_text, seen, type_name, at);
}
