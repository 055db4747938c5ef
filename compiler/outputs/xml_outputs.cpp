// What the XML-schema writers share: state, file choice and names, headers, escaping,
// comments, element names and the type that decides the XML form.
#include "compiler/outputs/xml_outputs.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "compiler/ast/builtin_structures.h"
#include "compiler/ast/constraint_node.h"
#include "compiler/ast/directive_bits.h"
#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/class_syntax.h"
#include "compiler/ast/value_node.h"
#include "compiler/check/information_object_fields.h"
#include "compiler/check/tree_lookups.h"
#include "compiler/basic/command_line_state.h"
#include "compiler/basic/file_paths.h"
#include "compiler/basic/files.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/directives/directive_state.h"
#include "compiler/lex/comment_collection.h"
#include "compiler/outputs/listing_xml_names.h"
#include "compiler/outputs/output_banner.h"
#include "compiler/outputs/output_resets.h"
#include "compiler/parse/contents_constraints.h"
#include "compiler/parse/type_parser.h"
#include "compiler/parse/xml_parser.h"

xml_writer_state xml_writer;
xml_output_hooks_table xml_output_hooks;

const char* const xml_control_names[32] = {
    "nul", "soh", "stx", "etx", "eot", "enq", "ack", "bel", "bs",  "",    "",    "vt",  "ff",  "",    "so",  "si",
    "dle", "dc1", "dc2", "dc3", "dc4", "nak", "syn", "etb", "can", "em",  "sub", "esc", "is4", "is3", "is2", "is1",
};

namespace {

// The file names recorded for PDU types: {type, generator mode, file name}.
struct recorded_file {
    const type_node* type;
    xml_generator_mode mode;
    std::string name;
};
std::vector<recorded_file> recorded_files;

constexpr int CHAIN_LIMIT = 10000; // longest chain of wrappers followed

// Makes a text safe inside an XML comment: no "--" (every second dash of a run becomes
// "="), and no dash at the end, where it would run into the closing "-->".
std::string comment_safe(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 1);
    bool previous_dash = false;
    for (char c : text) {
        if (c == '-' && previous_dash) {
            out += '=';
            previous_dash = false;
            continue;
        }
        out += c;
        previous_dash = c == '-';
    }
    if (!out.empty() && out.back() == '-') out += ' ';
    return out;
}

// The abstract syntax's name: the first input file's base name up to its first '.',
// or "_" when that is empty.
std::string abstract_syntax_name() {
    const char* name = asn1_inputs != nullptr ? asn1_inputs->name : nullptr;
    std::string text = name != nullptr ? base_name(name) : "";
    text = text.substr(0, text.find('.'));
    return text.empty() ? "_" : text;
}

// The options summary as a text (empty without the hook).
std::string options_summary_text() {
    if (xml_output_hooks.options_summary == nullptr) return "";
    FILE* scratch = std::tmpfile();
    if (scratch == nullptr) return "";
    xml_output_hooks.options_summary(scratch);
    std::fflush(scratch);
    std::rewind(scratch);
    std::string text;
    char buffer[1024];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, scratch)) > 0)
        text.append(buffer, n);
    std::fclose(scratch);
    return text;
}

bool is_directive_wrapper(const type_node* type) {
    return type->form == FORM_CONSTRAINED && type->payload[0].constraint != nullptr &&
           type->payload[0].constraint->kind == CONSTRAINT_DIRECTIVES;
}

const char* directive_file_of(const constraint_node* element, uint32_t dir2_bit) {
    switch (dir2_bit) {
    case DIR2_DTD:
        return element->directive.dtd_file;
    case DIR2_STYLESHEET:
        return element->directive.stylesheet_file;
    default:
        return element->directive.xsd_file;
    }
}

} // namespace

void xml_schema_reset() {
    xml_writer = xml_writer_state{};
    recorded_files.clear();
}

void xml_file_header(FILE* stream) {
    file_printf(stream, "<!--\n");
    file_printf(stream, "%s", comment_safe(xml_generated_by_line()).c_str());
    if (flag_on(flag::ztimestamp) && xml_output_hooks.start_time != nullptr)
        file_printf(stream, "\tCreated: %s\n", comment_safe(xml_output_hooks.start_time()).c_str());
    file_printf(stream, "\tAbstract syntax: %s\n", comment_safe(abstract_syntax_name()).c_str());
    std::string summary = options_summary_text();
    if (!summary.empty()) {
        // The summary's own line ends are kept; only a "--" inside a name is changed.
        bool ends_line = summary.back() == '\n';
        if (ends_line) summary.pop_back();
        file_printf(stream, "%s%s", comment_safe(summary).c_str(), ends_line ? "\n" : "");
    }
    file_printf(stream, "  -->\n");
}

const char* xml_escape_char(uint32_t code) {
    static char buffer[24];
    switch (code) {
    case 34:
        return "&quot;";
    case 38:
        return "&amp;";
    case 39:
        return "&apos;";
    case 60:
        return "&lt;";
    case 62:
        return "&gt;";
    default:
        break;
    }
    if (code < 32 || code > 126)
        std::snprintf(buffer, sizeof buffer, "&#x%lX;", static_cast<unsigned long>(code));
    else
        std::snprintf(buffer, sizeof buffer, "%c", static_cast<char>(code));
    return buffer;
}

void xml_comment_lines(FILE* stream, const comment_record* comments, bool line_ends, bool first_empty_allowed) {
    bool previous_empty = !first_empty_allowed;
    for (const comment_record* c = comments; c != nullptr; c = c->next) {
        if (c->text == nullptr) continue;
        std::string text(c->text, c->length > 0 ? size_t(c->length) : std::strlen(c->text));
        // Only the delimiters present are taken off: a "--" comment that ends with its
        // line has no closing "--".
        bool block = text.compare(0, 2, "/*") == 0;
        const char* closing = block ? "*/" : "--";
        text = text.size() >= 2 ? text.substr(2) : "";
        if (text.size() >= 2 && text.compare(text.size() - 2, 2, closing) == 0) text.resize(text.size() - 2);
        text = comment_safe(text);
        if (text.empty() && previous_empty) continue;
        previous_empty = text.empty();
        file_printf(stream, "<!--%s-->%s", text.c_str(), line_ends ? "\n" : "");
    }
}

const char* xml_changed_name(type_node* type) {
    // The node of a type assignment is a reference, under the assignment's own name, to
    // the type it defines: the directives given to the assignment wrap that type. The
    // walk stops at a reference to another type, whose names are not this one's.
    type_node* defined = type != nullptr && type->form == FORM_REFERENCE ? type->payload[1].type : type;
    const char* name = defined != nullptr ? name_directive_text(defined) : nullptr;
    return name != nullptr && name[0] != '\0' ? name : nullptr;
}

std::string pdu_file_base(type_node* type) {
    const char* changed = xml_changed_name(type);
    std::string base = changed != nullptr ? changed : xml_assignment_name(type);
    // A file-base name is a plain file name: no separator, and never "." or "..".
    for (char& c : base)
        if (c == '/' || c == '\\' || c == ':') c = '_';
    if (base.empty() || base == "." || base == "..") base = "_";
    return base;
}

std::string pdu_output_file_name(type_node* type, const char* extension) {
    std::string base = pdu_file_base(type);
    std::string name;
    if (output_directory != nullptr) name = std::string(output_directory) + "/";
    return name + base + extension;
}

bool xml_directive_file_name_allowed(const char* name, const char* directive, int32_t line) {
    bool allowed = name != nullptr && name[0] != '\0' && name[0] != '/' && name[0] != '\\' &&
                   !(std::strlen(name) >= 2 && name[1] == ':');
    for (const char* part = name; allowed && part != nullptr;) {
        const char* end = part + std::strcspn(part, "/\\");
        if (end - part == 2 && part[0] == '.' && part[1] == '.') allowed = false;
        part = *end != '\0' ? end + 1 : nullptr;
    }
    if (!allowed) report_error(ERROR_PLAIN, 0, line, msg::C0948E, name != nullptr ? name : "", directive);
    return allowed;
}

const char* xml_type_element_name(type_node* type) {
    bool allocated = false;
    const char* name = xml_type_name(type, &allocated, nullptr);
    return name != nullptr ? name : "";
}

type_node* xml_ultimate_type(type_node* type, uint32_t flags) {
    for (int guard = 0; type != nullptr && guard < CHAIN_LIMIT; ++guard) {
        type_node* next = nullptr;
        switch (type->form) {
        case FORM_REFERENCE:
            next = type->payload[1].type;
            if (next == nullptr) next = resolve_type_keep_field_types(type);
            break;
        case FORM_TAGGED:
            next = type->payload[1].type;
            break;
        case FORM_CONSTRAINED:
            if ((flags & XML_ULTIMATE_STOP_AT_WRAPPER) != 0) return type;
            next = type->payload[1].type;
            break;
        case FORM_VALUE_SET:
            next = type->payload[1].type;
            break;
        case FORM_ENCODING_PREFIXED:
            if ((flags & XML_ULTIMATE_STOP_AT_PREFIX) != 0) return type;
            next = type->payload[4].type;
            break;
        case FORM_CLASS_FIELD_TYPE:
            // A type field (or variable-type field) is an open type: stop at the field.
            if (type_is_open_type(type)) return type;
            next = type->payload[1].type;
            if (next == nullptr) return type;
            break;
        case FORM_SELECTION:
        case FORM_PARAMETERIZED:
        case FORM_DUMMY_REFERENCE:
        case FORM_TYPE_FROM_OBJECT:
            next = resolve_type_keep_field_types(type);
            if (next == type) return type;
            break;
        default:
            return type;
        }
        type = next;
    }
    return nullptr;
}

type_node* xml_contained_type(type_node* type) {
    for (int guard = 0; type != nullptr && guard < CHAIN_LIMIT; ++guard) {
        if (type->form == FORM_CONSTRAINED) {
            constraint_node* found = find_contents_constraint(type->payload[0].constraint, nullptr);
            if (found != nullptr && found->kind == CONSTRAINT_CONTENTS) {
                // With ENCODED BY the value is an encoding of its own, not XML.
                if (found->operand[1].value != nullptr) return nullptr;
                type_node* contained = found->operand[0].type;
                // The parser wraps the contained type in a node for its local directives,
                // and the checks may refer to that node through a reference they made.
                for (int inner = 0; contained != nullptr && inner < CHAIN_LIMIT; ++inner) {
                    bool directives = contained->form == FORM_CONSTRAINED &&
                                      contained->payload[0].constraint != nullptr &&
                                      contained->payload[0].constraint->kind == CONSTRAINT_DIRECTIVES &&
                                      contained->payload[0].constraint->next == nullptr;
                    bool made = contained->form == FORM_REFERENCE && contained->info != nullptr &&
                                (contained->info->check_flags & TYPE_CHECK_GENERATED) != 0;
                    if ((!directives && !made) || contained->payload[1].type == nullptr) break;
                    contained = contained->payload[1].type;
                }
                return contained;
            }
            type = type->payload[1].type;
        } else if (type->form == FORM_TAGGED || type->form == FORM_REFERENCE) {
            type = type->payload[1].type;
        } else {
            return nullptr;
        }
    }
    return nullptr;
}

bool is_pdu_type(type_node* type) {
    if (type == nullptr || type->pdu_mark == 0) return false;
    if ((type->flags2 & TYPE_FLAG2_BUILTIN) != 0) return false;
    return type->info == nullptr || (type->info->check_flags & TYPE_CHECK_GENERATED) == 0;
}

bool xml_component_skipped(const component_record* component) {
    if (component->kind == COMPONENT_COMPONENTS_OF || component->name == nullptr) return true;
    const type_node* type = component->type;
    // The placeholders for unknown extensions that the compiler adds to extensible types
    // (-relaySafe) hold no part of an XML document.
    if (component == predefined_unknown_ext || component == predefined_unknown_alt ||
        (type != nullptr && (type == predefined_extension || type == predefined_alt_extension)))
        return true;
    return type != nullptr && type->info != nullptr && type->info->excluded_from_output != 0;
}

component_record* xml_components(type_node* ultimate) {
    if (ultimate == nullptr) return nullptr;
    switch (ultimate->form) {
    case FORM_SEQUENCE:
    case FORM_SET: {
        auto* expanded = static_cast<component_record*>(ultimate->payload[3].word);
        return expanded != nullptr ? expanded : ultimate->payload[0].component;
    }
    case FORM_CHOICE:
        return ultimate->payload[0].component;
    default:
        return nullptr;
    }
}

int xml_list_category(type_node* element_type) {
    type_node* ultimate = xml_ultimate_type(element_type);
    if (ultimate == nullptr) return 3;
    switch (ultimate->form) {
    case FORM_BOOLEAN:
    case FORM_ENUMERATED:
    case FORM_NULL:
    case FORM_CHOICE:
        return xml_value_category(ultimate);
    default:
        return 3;
    }
}

xml_schema_directive xml_find_schema_directive(type_node* type, uint32_t dir2_bit) {
    xml_schema_directive found{false, nullptr};
    for (int guard = 0; type != nullptr && guard < CHAIN_LIMIT; ++guard) {
        if (type->form == FORM_REFERENCE) {
            type = type->payload[1].type;
            continue;
        }
        if (!is_directive_wrapper(type)) break;
        const constraint_node* element = type->payload[0].constraint;
        if ((element->directive.given[1] & dir2_bit) != 0) {
            found.present = true;
            found.file = directive_file_of(element, dir2_bit);
            return found;
        }
        type = type->payload[1].type;
    }
    return found;
}

uint32_t xml_global_directive_word() {
    return global_word(WORD_B);
}

bool xml_identifiers_check() {
    if (type_parser.missing_identifier_line == 0) return true;
    int32_t errors_before = counters.error_count;
    report_downgradable_error(ERROR_FATAL, 0, type_parser.missing_identifier_line, "%s", msg::A0832E);
    return counters.error_count == errors_before;
}

const char* xml_assignment_name(type_node* type) {
    if (type != nullptr && type->form == FORM_REFERENCE && type->payload[0].name != nullptr)
        return type->payload[0].name->text;
    return type != nullptr ? type_name_for_messages(type) : "";
}

std::vector<type_node*> xml_root_pdus() {
    std::vector<type_node*> pdus;
    module_record* root = xml_writer.root;
    for (module_assignment* cell = root != nullptr ? root->assignments : nullptr; cell != nullptr;
         cell = cell->next) {
        if (cell->binding == nullptr || cell->binding->kind != BIND_TYPEREFERENCE || cell->binding->definition == nullptr)
            continue;
        auto* type = static_cast<type_node*>(cell->binding->definition);
        if (is_pdu_type(type)) pdus.push_back(type);
    }
    return pdus;
}

namespace {

struct object_walk {
    std::vector<value_node*> objects;
    std::vector<const void*> seen;
    bool extensible = false;
    int depth = 0;
};

bool first_visit(object_walk& walk, const void* node) {
    if (std::find(walk.seen.begin(), walk.seen.end(), node) != walk.seen.end()) return false;
    walk.seen.push_back(node);
    return true;
}

void walk_set_elements(constraint_node* chain, object_walk& walk);

void walk_set(type_node* set_type, object_walk& walk) {
    type_node* set = set_type != nullptr ? resolve_type(set_type) : nullptr;
    if (set == nullptr || set->form != FORM_VALUE_SET || walk.depth >= 64 || !first_visit(walk, set)) return;
    ++walk.depth;
    walk_set_elements(set->payload[0].constraint, walk);
    --walk.depth;
}

void walk_set_elements(constraint_node* chain, object_walk& walk) {
    for (constraint_node* e = chain; e != nullptr; e = e->next) {
        if (!first_visit(walk, e)) return;
        switch (e->kind) {
        case CONSTRAINT_SINGLE_VALUE:
            if (e->operand[0].value != nullptr) walk.objects.push_back(e->operand[0].value);
            break;
        case CONSTRAINT_CONTAINED_SUBTYPE:
            walk_set(e->operand[0].type, walk);
            break;
        case CONSTRAINT_UNION:
        case CONSTRAINT_PARENTHESISED:
            walk_set_elements(e->operand[0].element, walk);
            break;
        case CONSTRAINT_EXTENSIBLE:
            walk.extensible = true;
            walk_set_elements(e->operand[0].element, walk); // the root only
            break;
        case CONSTRAINT_EXCEPTION:
            walk.extensible = true;
            break;
        default:
            break;
        }
    }
}

// The table constraint element (kind 13) on the wrappers of a type, or none.
constraint_node* table_constraint_of(type_node* type) {
    for (int guard = 0; type != nullptr && guard < CHAIN_LIMIT; ++guard) {
        if (type->form == FORM_CONSTRAINED) {
            for (constraint_node* e = type->payload[0].constraint; e != nullptr; e = e->next) {
                if (e->kind == CONSTRAINT_TABLE) return e;
                if (e->kind == CONSTRAINT_COMPONENT_RELATION && e->operand[0].element != nullptr &&
                    e->operand[0].element->kind == CONSTRAINT_TABLE)
                    return e->operand[0].element;
            }
            type = type->payload[1].type;
        } else if (type->form == FORM_TAGGED || type->form == FORM_REFERENCE) {
            type = type->payload[1].type;
        } else {
            break;
        }
    }
    return nullptr;
}

// The field path of the ObjectClassFieldType under the wrappers, or none.
field_name_cell* field_path_of(type_node* type) {
    type_node* field = xml_ultimate_type(type);
    return field != nullptr && field->form == FORM_CLASS_FIELD_TYPE
               ? static_cast<field_name_cell*>(field->payload[3].word)
               : nullptr;
}

} // namespace

xml_object_set_types xml_collect_object_set_types(type_node* type) {
    xml_object_set_types result{false, false, {}, ""};
    constraint_node* table = table_constraint_of(type);
    field_name_cell* path = field_path_of(type);
    if (table == nullptr || path == nullptr) return result;
    result.has_table = true;
    const constraint_node* set = table->operand[0].element;
    if (set != nullptr && set->kind == CONSTRAINT_CONTAINED_SUBTYPE && set->operand[0].type != nullptr &&
        set->operand[0].type->form == FORM_REFERENCE && set->operand[0].type->payload[0].name != nullptr)
        result.set_name = atom_text(set->operand[0].type->payload[0].name);
    object_walk walk;
    walk_set_elements(table->operand[0].element, walk);
    result.extensible = walk.extensible;
    for (value_node* member : walk.objects) {
        value_node* object = resolve_defining_value(member);
        if (object == nullptr) continue;
        value_node* setting = object_field_path_lookup(path, object, false);
        // A type field's setting holds its type.
        type_node* found = setting != nullptr ? setting->payload[0].type : nullptr;
        if (found != nullptr && std::find(result.types.begin(), result.types.end(), found) == result.types.end())
            result.types.push_back(found);
    }
    return result;
}

void xml_record_file(type_node* type, xml_generator_mode mode, const std::string& file_name) {
    for (recorded_file& r : recorded_files)
        if (r.type == type && r.mode == mode) {
            r.name = file_name;
            return;
        }
    recorded_files.push_back({type, mode, file_name});
}

const char* xml_recorded_file(const type_node* type, xml_generator_mode mode) {
    for (const recorded_file& r : recorded_files)
        if (r.type == type && r.mode == mode) return r.name.c_str();
    return nullptr;
}

void xml_run_per_pdu_phase(module_record* root, const xml_per_pdu_phase& phase) {
    xml_writer.mode = phase.mode;
    xml_writer.root = root;
    const bool all_pdus = phase.option_given || (xml_global_directive_word() & phase.directive_bit) != 0;
    constexpr uint64_t LARGE_BYTES = 1048576;
    constexpr int LARGE_FILES = 16;
    int files = 0;
    uint64_t bytes = 0;
    for (module_assignment* cell = root != nullptr ? root->assignments : nullptr; cell != nullptr;
         cell = cell->next) {
        if (cell->binding == nullptr || cell->binding->kind != BIND_TYPEREFERENCE || cell->binding->definition == nullptr)
            continue;
        auto* type = static_cast<type_node*>(cell->binding->definition);
        xml_schema_directive directive = xml_find_schema_directive(type, phase.directive_bit);
        if (directive.present) {
            if (!is_pdu_type(type)) {
                report_warning(0, type->line, phase.not_pdu_format, atom_text(cell->name));
                continue;
            }
            // Without a file name the file is named after the type's file-base name.
            std::string file = directive.file != nullptr ? directive.file : pdu_file_base(type) + phase.extension;
            if (!xml_directive_file_name_allowed(file.c_str(), phase.directive_name, type->line)) continue;
            phase.write_pdu(type, file.c_str());
            continue;
        }
        if (!all_pdus || !is_pdu_type(type)) continue;
        bytes += phase.write_pdu(type, pdu_output_file_name(type, phase.extension).c_str());
        ++files;
        if (files > LARGE_FILES && bytes > LARGE_BYTES && !xml_writer.large_output_warned) {
            xml_writer.large_output_warned = true;
            if (flag_on(flag::zgui))
                report_warning(PRINT_NO_LOCATION, 0, msg::C0577W_gui, phase.kind, phase.gui_kind, phase.global_directive,
                               phase.global_directive, phase.kind, phase.kind);
            else
                report_warning(PRINT_NO_LOCATION, 0, msg::C0577W, phase.option, phase.global_directive, phase.kind,
                               phase.global_directive, phase.kind, phase.kind);
        }
    }
    xml_writer.large_output_warned = false;
}

const char* xml_base_type_name(type_node* type, bool underscore) {
    type_node* u = xml_ultimate_type(type);
    if (u == nullptr) return underscore ? "UNKNOWN" : "UNKNOWN BASE TYPE";
    switch (u->form) {
    case FORM_BOOLEAN: return "BOOLEAN";
    case FORM_INTEGER: return "INTEGER";
    case FORM_BIT_STRING: return underscore ? "BIT_STRING" : "BIT STRING";
    case FORM_OCTET_STRING: return underscore ? "OCTET_STRING" : "OCTET STRING";
    case FORM_NULL: return "NULL";
    case FORM_SEQUENCE: return "SEQUENCE";
    case FORM_SEQUENCE_OF: return underscore ? "SEQUENCE_OF" : "SEQUENCE OF";
    case FORM_SET: return "SET";
    case FORM_SET_OF: return underscore ? "SET_OF" : "SET OF";
    case FORM_CHOICE: return "CHOICE";
    case FORM_ANY:
    case FORM_ANY_DEFINED_BY: return "ANY";
    case FORM_OBJECT_IDENTIFIER: return underscore ? "OBJECT_IDENTIFIER" : "OBJECT IDENTIFIER";
    case FORM_STRING:
    case FORM_USEFUL_TIME:
    case FORM_TIME: {
        const char* name = string_type_name(u->payload[0].code);
        if (!underscore || std::strchr(name, '-') == nullptr) return name;
        static std::string scratch;
        scratch = name;
        for (char& c : scratch)
            if (c == '-') c = '_';
        return intern_name(scratch.c_str())->text;
    }
    case FORM_ENUMERATED: return "ENUMERATED";
    case FORM_REAL: return "REAL";
    case FORM_EXTERNAL: return "EXTERNAL";
    case FORM_MACRO_INSTANCE: return "MACRO";
    case FORM_CLASS: return "CLASS";
    case FORM_OPEN_TYPE: return "OPENTYPE";
    case FORM_TYPE_FIELD: return "TYPETYPE";
    case FORM_VALUE_SET: return "VALUESET";
    case FORM_CLASS_FIELD_TYPE: return "CLASSFIELD";
    case FORM_TYPE_FROM_OBJECT: return "FROMOBJECT";
    case FORM_INSTANCE_OF: return "instanceof";
    case FORM_RELATIVE_OID: return underscore ? "RELATIVE_OID" : "RELATIVE-OID";
    default: return underscore ? "UNKNOWN" : "UNKNOWN BASE TYPE";
    }
}
