// Extended XER mode of the XML Schema writer (printexsd): the target namespace and the
// form defaults, form attributes, attributes, names from NAME instructions, the XML text
// of DEFAULT values and the checks of instructions and namespaces that a schema of this
// writer cannot express.
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/real_value.h"
#include "compiler/ast/string_pieces.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/num_value.h"
#include "compiler/check/generated_model.h"
#include "compiler/codegen/generated_values.h"
#include "compiler/encoding/final_instructions.h"
#include "compiler/encoding/instruction_model.h"
#include "compiler/encoding/xml_names.h"
#include "compiler/outputs/outputs.h"
#include "compiler/outputs/xml_outputs.h"
#include "compiler/outputs/xsd_writer.h"
#include "compiler/parse/imports_exports.h"

namespace {

// The number of an INTEGER or ENUMERATED value.
const num_value* value_number(value_node* value) {
    return value != nullptr ? value->payload[0].number : nullptr;
}

// The text of a double that reads back as the same double.
std::string round_trip_double(double d) {
    char buffer[64];
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*E", digits - 1, d);
        if (std::strtod(buffer, nullptr) == d) return buffer;
    }
    std::snprintf(buffer, sizeof buffer, "%.16E", d);
    return buffer;
}

std::string real_text(const real_value* real) {
    if (real == nullptr) return "can't convert value";
    switch (real->form) {
    case REAL_NOT_A_NUMBER: return "NaN";
    case REAL_MINUS_INFINITY: return "-INF";
    case REAL_MINUS_ZERO: return "-0";
    case REAL_PLUS_INFINITY: return "INF";
    case REAL_ZERO: return "0";
    default: break;
    }
    const num_value* mantissa = real->mantissa != nullptr ? real->mantissa->payload[0].number : nullptr;
    const num_value* exponent = real->exponent != nullptr ? real->exponent->payload[0].number : nullptr;
    if (real->form == REAL_BASE_2 && mantissa != nullptr && exponent != nullptr) {
        num_value m = *mantissa;
        num_value e = *exponent;
        double d = std::ldexp(double(num_to_int64(&m, 0, 0)), int(num_to_int64(&e, 0, 0)));
        return round_trip_double(d);
    }
    if (real->form == REAL_BASE_10 && mantissa != nullptr && exponent != nullptr)
        return std::string(num_to_text(mantissa)) + ".E" + num_to_text(exponent);
    return real->text != nullptr ? real->text : "can't convert value";
}

std::string escaped_chars(const std::u32string& chars) {
    std::string text;
    for (char32_t c : chars) text += xml_escape_char(uint32_t(c));
    return text;
}

int count_balance(gen_type* type, bool attribute) {
    if (type == nullptr || type->node == nullptr) return 0;
    if (type->info != nullptr && type->info->excluded_from_output != 0) return 0;
    if (exsd_is_attribute(type->node) != attribute) return 0;
    if (type->info == nullptr) return -1;
    return exsd_namespace(type->node) != nullptr ? 1 : -1;
}

// The one value that the constraint of a constrained node allows, when it is a single
// value (in parentheses or not) and nothing else; none otherwise.
value_node* single_value_constraint(const constraint_node* list) {
    const constraint_node* only = nullptr;
    for (const constraint_node* e = list; e != nullptr; e = e->next) {
        if (e->kind == CONSTRAINT_DIRECTIVES) continue;
        if (only != nullptr) return nullptr;
        only = e;
    }
    for (int guard = 0; only != nullptr && only->kind == CONSTRAINT_PARENTHESISED && guard < 10000; ++guard)
        only = only->operand[0].element != nullptr && only->operand[0].element->next == nullptr
                   ? only->operand[0].element
                   : nullptr;
    return only != nullptr && only->kind == CONSTRAINT_SINGLE_VALUE ? only->operand[0].value : nullptr;
}

// The value that the type is constrained to, when its innermost constraint (the first
// constrained node on its chain of tags and references) allows one single value.
value_node* single_allowed_value(type_node* type) {
    for (int guard = 0; type != nullptr && guard < 10000; ++guard) {
        if (type->form == FORM_CONSTRAINED) {
            const constraint_node* list = type->payload[0].constraint;
            bool only_directives = true;
            for (const constraint_node* e = list; e != nullptr; e = e->next)
                only_directives = only_directives && e->kind == CONSTRAINT_DIRECTIVES;
            if (!only_directives) return single_value_constraint(list);
        } else if (type->form == FORM_ENCODING_PREFIXED) {
            type = type->payload[4].type;
            continue;
        } else if (type->form != FORM_TAGGED && type->form != FORM_REFERENCE) {
            return nullptr;
        }
        type = type->payload[1].type;
    }
    return nullptr;
}

} // namespace

instruction_set* exsd_instructions(type_node* type) {
    for (int guard = 0; type != nullptr && guard < 10000; ++guard) {
        if (type->info != nullptr) {
            instruction_set* set = final_instructions_for_representation(type, "");
            if (set != nullptr && set->kinds != 0) return set;
        }
        type = wrapped_type(type);
    }
    return nullptr;
}

bool exsd_is_attribute(type_node* type) {
    instruction_set* set = exsd_instructions(type);
    return set_has(set, INSTRUCTION_ATTRIBUTE) || set_has(set, INSTRUCTION_ANY_ATTRIBUTES);
}

bool exsd_text_flag(type_node* type) {
    instruction_set* set = exsd_instructions(type);
    return set_has(set, INSTRUCTION_TEXT) || set_has(set, INSTRUCTION_ATTRIBUTE) || set_has(set, INSTRUCTION_LIST);
}

const char* exsd_namespace(type_node* type) {
    encoding_instruction* instruction = xer_instruction_value(exsd_instructions(type), INSTRUCTION_NAMESPACE);
    if (instruction == nullptr || instruction_negating(instruction)) return nullptr;
    namespace_spec* spec = instruction_namespace(instruction);
    if (spec == nullptr || spec->uri == nullptr) return nullptr;
    std::string uri = xer_string_text(spec->uri);
    return exer_intern(uri.c_str());
}

std::string exsd_replacement_name(type_node* type) {
    encoding_instruction* instruction = xer_instruction_value(exsd_instructions(type), INSTRUCTION_NAME);
    if (instruction == nullptr) return "";
    value_node* name = instruction_new_name(instruction);
    return name != nullptr ? xer_string_text(name) : "";
}

std::string exsd_form_attribute(type_node* type, int kind, const char* name, int32_t line, bool pdu) {
    const char* ns = kind == XSD_VALUE_ELEMENT ? nullptr : exsd_namespace(type);
    bool attribute = kind != XSD_GLOBAL_ELEMENT && kind != XSD_VALUE_ELEMENT && exsd_is_attribute(type);
    bool qualified_default = attribute ? xsd.attribute_form_qualified : xsd.element_form_qualified;
    const char* what = kind == XSD_GLOBAL_ELEMENT ? "type" : kind == XSD_COMPONENT_ELEMENT ? "field" : "value";
    const char* first = xsd.first_pdu_name != nullptr ? xsd.first_pdu_name : "";
    if (ns != nullptr && (xsd.target_namespace == nullptr || std::strcmp(ns, xsd.target_namespace) != 0)) {
        report_error(ERROR_PLAIN, REPORT_KEEP_OUTPUT, line,
                     msg::C1155E,
                     what, name, first);
    } else if (xsd.target_namespace != nullptr && ns == nullptr && pdu) {
        report_error(ERROR_PLAIN, REPORT_KEEP_OUTPUT, line,
                     msg::C1155E,
                     "type", name, first);
    }
    if (kind == XSD_GLOBAL_ELEMENT && pdu) return "";
    if (ns == nullptr && qualified_default) return " form=\"unqualified\"";
    if (ns != nullptr && !qualified_default) return " form=\"qualified\"";
    return "";
}

std::string exsd_unsupported_instructions(type_node* type) {
    instruction_set* set = exsd_instructions(type);
    if (set == nullptr) return "";
    uint32_t kinds = set->kinds & ~(instruction_kind_bit(INSTRUCTION_ATTRIBUTE) |
                                    instruction_kind_bit(INSTRUCTION_NAME) |
                                    instruction_kind_bit(INSTRUCTION_NAMESPACE));
    std::string list;
    for (uint32_t bit = 0; bit < 32; ++bit) {
        if ((kinds & (1u << bit)) == 0) continue;
        const char* keyword = bit <= 20 ? instruction_kind_keyword(bit) : nullptr;
        if (!list.empty()) list += ", ";
        list += keyword != nullptr ? keyword : "unknown instruction";
    }
    return list;
}

void exsd_check_instructions(type_node* type, const char* what, const char* name, int32_t line) {
    std::string list = exsd_unsupported_instructions(type);
    if (list.empty()) return;
    report_error(ERROR_PLAIN, REPORT_KEEP_OUTPUT, line,
                 msg::C1189E,
                 what, name, list.c_str());
}

void exsd_write_attribute(component_record* component) {
    type_node* type = component->type;
    std::string name = atom_text(component->name);
    std::string replacement = exsd_replacement_name(type);
    if (!replacement.empty()) name = replacement;
    exsd_check_instructions(type, "attribute", name.c_str(), component->line);
    type_node* u = xsd_ultimate(type);
    std::string type_name;
    if (u != nullptr && u->form == FORM_STRING && xsd_content_class(type) == 1) {
        type_name = "xsd:string";
    } else {
        type_name = xsd_reference_name(xsd_record_for(type));
    }
    bool optional = (component->flags & (COMPONENT_OPTIONAL | COMPONENT_EXTENSION_ADDITION)) != 0 ||
                    component->default_value != nullptr;
    std::string use = optional ? "" : " use=\"required\"";
    std::string value;
    if (component->default_value != nullptr) {
        // A type that allows the default value only fixes the attribute's value.
        std::string text = xml_value_text(component->default_value, type);
        value_node* single = single_allowed_value(type);
        bool fixed = single != nullptr && text != "can't convert value" && xml_value_text(single, type) == text;
        value = (fixed ? " fixed=\"" : " default=\"") + text + "\"";
    }
    std::string form = exsd_form_attribute(type, XSD_COMPONENT_ELEMENT, name.c_str(), component->line, false);
    xsd_print(0, "<xsd:attribute name=\"%s\" type=\"%s\"%s%s%s/>", name.c_str(), type_name.c_str(), use.c_str(),
              value.c_str(), form.c_str());
}

std::string xml_value_text(value_node* value, type_node* type) {
    value = value_strip_refs(value);
    type_node* u = xsd_ultimate(type);
    if (value == nullptr || u == nullptr) return "can't convert value";
    switch (u->form) {
    case FORM_BOOLEAN:
        return value->payload[0].boolean != 0 ? "true" : "false";
    case FORM_INTEGER: {
        const num_value* n = value_number(value);
        return n != nullptr ? num_to_text(n) : "can't convert value";
    }
    case FORM_ENUMERATED:
        if (value->name != nullptr) return atom_text(value->name);
        return "can't convert value";
    case FORM_NULL:
        return "";
    case FORM_REAL:
        return real_text(value->payload[0].real);
    case FORM_OCTET_STRING:
        if (value->payload[0].text != nullptr && value->payload[1].word == nullptr) {
            const string_piece* piece = value->payload[0].text;
            return std::string(piece_bytes(piece), size_t(piece->length));
        }
        return "can't convert value";
    case FORM_BIT_STRING:
        if (value->payload[0].number32 == BIT_STRING_BSTRING && value->payload[1].text != nullptr) {
            const string_piece* piece = value->payload[1].text;
            return std::string(piece_bytes(piece), size_t(piece->length));
        }
        if (value->payload[0].number32 == BIT_STRING_HSTRING && value->payload[1].text != nullptr) {
            const string_piece* piece = value->payload[1].text;
            std::string bits;
            for (int i = 0; i < piece->length; ++i) {
                char c = piece_bytes(piece)[i];
                int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                          : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
                if (digit < 0) continue;
                for (int b = 3; b >= 0; --b) bits += ((digit >> b) & 1) != 0 ? '1' : '0';
            }
            return bits;
        }
        return "can't convert value";
    case FORM_STRING:
    case FORM_USEFUL_TIME:
    case FORM_TIME:
        // Every character-string value is escaped, a UTF8String one too: the text stands
        // inside an attribute value.
        return escaped_chars(xer_string_chars(value));
    case FORM_OBJECT_IDENTIFIER:
    case FORM_RELATIVE_OID: {
        // The arcs of the "iso(1) 2 3" form: the number in parentheses, or the bare number.
        std::string words = oid_value_text(value);
        std::string text;
        size_t i = 0;
        while (i < words.size()) {
            size_t end = words.find(' ', i);
            if (end == std::string::npos) end = words.size();
            std::string word = words.substr(i, end - i);
            size_t open = word.find('(');
            if (open != std::string::npos) word = word.substr(open + 1, word.size() - open - 2);
            if (!word.empty()) text += (text.empty() ? "" : ".") + word;
            i = end + 1;
        }
        return text;
    }
    default:
        return "can't convert value";
    }
}

void exsd_start_file(type_node* pdu, const char* pdu_name) {
    xsd.first_pdu = pdu;
    xsd.first_pdu_name = pdu_name;
    xsd.target_namespace = exsd_namespace(pdu);
    xsd.prefix = nullptr;
    if (xsd.target_namespace != nullptr && std::strcmp(xsd.target_namespace, EXER_XML_NAMESPACE_URI) == 0)
        xsd.prefix = "xml";
}

void exsd_write_namespace_lines() {
    if (xsd.target_namespace != nullptr) {
        std::fprintf(xsd.out, "        xmlns%s%s=\"%s\"\n", xsd.prefix != nullptr ? ":" : "",
                     xsd.prefix != nullptr ? xsd.prefix : "", xsd.target_namespace);
        std::fprintf(xsd.out, "        targetNamespace=\"%s\"\n", xsd.target_namespace);
    }
    if (xsd.element_form_qualified) std::fputs("        elementFormDefault=\"qualified\"\n", xsd.out);
    if (xsd.attribute_form_qualified) std::fputs("        attributeFormDefault=\"qualified\"\n", xsd.out);
}

void print_exsd(module_record* combined, codegen_model* model) {
    xsd = xsd_writer_state{};
    xsd.extended = true;
    xsd.model = model;
    int element_balance = 0;
    int attribute_balance = 0;
    if (model != nullptr && model->types != nullptr) {
        for (int32_t i = 0; i < model->types->count; ++i) {
            auto* type = static_cast<gen_type*>(model->types->slots[i]);
            if (type == nullptr) continue;
            if (type->info == nullptr) {
                --element_balance;
                continue;
            }
            if (type->info->excluded_from_output != 0 || type->node == nullptr) continue;
            if (exsd_is_attribute(type->node)) {
                attribute_balance += count_balance(type, true);
            } else {
                element_balance += count_balance(type, false);
            }
        }
    }
    xsd.element_form_qualified = element_balance > 0;
    xsd.attribute_form_qualified = attribute_balance > 0;
    xsd_write_phase(combined);
}
