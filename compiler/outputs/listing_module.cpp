// The ASN.1 listings: module layout, names, the file header with the captured
// directives, the ".gen" directives file and the ".spl" split file.
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "compiler/ast/directive_bits.h"
#include "compiler/ast/keyword_atoms.h"
#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/source_position.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/command_line_state.h"
#include "compiler/basic/files.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/message_print.h"
#include "compiler/basic/message_suppression.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_queries.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/unavailable_service.h"
#include "compiler/directives/definition_paths.h"
#include "compiler/directives/directive_records.h"
#include "compiler/directives/directive_state.h"
#include "compiler/directives/written_directives.h"
#include "compiler/encoding/instruction_model.h"
#include "compiler/outputs/listing_engine.h"
#include "compiler/outputs/listing_printer.h"
#include "compiler/outputs/output_banner.h"
#include "compiler/outputs/output_resets.h"
#include "compiler/outputs/outputs.h"
#include "compiler/parse/imports_exports.h"
#include "compiler/parse/parameterized_assignments.h"

// The listing file that the compiler's driver opened for the listing phases.
extern FILE* listing_file;

namespace {

bool module_imports(const module_record* module, const name_atom* name) {
    if (module == nullptr) return false;
    for (import_group* g = module->imports; g != nullptr; g = g->next)
        for (symbol_cell* s = g->symbols; s != nullptr; s = s->next)
            if (s->name == name) return true;
    return false;
}

// Fills the name table with the module's own symbols and, per module, its imports.
void fill_names(module_record* module) {
    listing_names_clear();
    for (module_assignment* a = module->assignments; a != nullptr; a = a->next)
        listing_names_add(atom_text(a->name));
    if (listing.combined) return;
    for (import_group* g = module->imports; g != nullptr; g = g->next)
        for (symbol_cell* s = g->symbols; s != nullptr; s = s->next)
            listing_names_add(atom_text(s->name));
}

// The right side of a type assignment: the type the assignment's reference is bound to.
type_node* assigned_type(type_node* definition) {
    if (definition != nullptr && definition->form == FORM_REFERENCE && (definition->flags & TYPE_FLAG_ALIAS) == 0)
        return definition->payload[1].type;
    if (definition != nullptr && definition->form == FORM_REFERENCE) return definition->payload[1].type;
    return definition;
}

// Type assignments that the compiler made itself are not listed: their name node (the
// reference bound by the assignment) is marked as built in or created.
bool skipped_type(const name_atom* name, type_node* definition) {
    const char* text = atom_text(name);
    if (text[0] == '-') return true;
    if (definition == nullptr || assigned_type(definition) == nullptr) return true;
    if ((definition->flags2 & TYPE_FLAG2_BUILTIN) != 0) return true;
    if ((definition->flags & TYPE_FLAG_CREATED) != 0) return true;
    return false;
}

void print_dummies(dummy_parameter* dummy) {
    listing_puts("{");
    for (; dummy != nullptr; dummy = dummy->next) {
        if (dummy->governor != nullptr) {
            print_type(dummy->governor);
            listing_puts(" : ");
        }
        listing_puts(atom_text(dummy->name));
        if (dummy->next != nullptr) listing_puts(",");
    }
    listing_puts("}");
}

void print_type_assignment(const name_atom* name, type_node* definition) {
    if (skipped_type(name, definition)) return;
    type_node* type = assigned_type(definition);
    listing_newline();
    listing_puts(atom_text(name));
    if (type->form == FORM_VALUE_SET) {
        // A value set or object set: governor ::= { elements }.
        listing_flush();
        print_type(type->payload[1].type);
        listing_puts(" ::= ");
        listing_puts("{");
        bool saved = listing.in_value_set;
        listing.in_value_set = true;
        print_constraint(type->payload[0].constraint, false, " |");
        listing.in_value_set = saved;
        listing_puts("}");
        return;
    }
    listing_puts(" ::= ");
    print_type(type);
}

void print_value_assignment(const name_atom* name, value_node* definition) {
    if (definition == nullptr) return;
    value_node* value = definition->name != nullptr && (definition->flags & VALUE_FLAG_DEFERRED) == 0
                            ? definition->payload[0].value
                            : definition;
    if (((definition->flags2 | (value != nullptr ? value->flags2 : 0)) & VALUE_FLAG2_XML) != 0) {
        // An XMLValueAssignment: the name, a blank, "::= " and the XML element of the value.
        listing_newline();
        listing_puts(atom_text(name));
        listing_flush();
        listing_puts("::= ");
        print_xml_value(value, definition->type);
        return;
    }
    listing_newline();
    listing_puts(atom_text(name));
    listing_flush();
    print_type(definition->type);
    listing_puts(" ::= ");
    print_value(value, definition->type);
}

void print_parameterized_assignment(const name_atom* name, parameterized_assignment* assignment) {
    if (assignment == nullptr || listing.combined) return;
    listing_newline();
    listing_puts(atom_text(name));
    listing_flush();
    print_dummies(assignment->dummies);
    listing_flush();
    if (assignment->governor != nullptr) {
        print_type(assignment->governor);
        listing_flush();
    }
    listing_puts("::= ");
    if (assignment->right_side != nullptr) {
        if (assignment->right_side->form == FORM_VALUE_SET) {
            listing_puts("{");
            bool saved = listing.in_value_set;
            listing.in_value_set = true;
            print_constraint(assignment->right_side->payload[0].constraint, false, " |");
            listing.in_value_set = saved;
            listing_puts("}");
        } else {
            print_type(assignment->right_side);
        }
    } else if (assignment->value != nullptr) {
        print_value(assignment->value, assignment->governor);
    } else {
        // A right side whose type depends on the dummies is kept as text until each
        // reference instantiates it: copied from the input.
        print_saved_value_text(assignment->deferred);
    }
}

std::string root_module_names() {
    std::string text;
    for (root_cell* cell = root_list; cell != nullptr; cell = cell->next) {
        if (!text.empty()) text += ",";
        text += atom_text(cell->name);
    }
    return text;
}

// Longest section text copied from the input.
constexpr long SECTION_TEXT_LIMIT = 1 << 22;

// The next token of a section's text: a quoted string whole, or a run of non-blank
// characters; empty at the end of the input (or of the limit).
std::string next_section_token(FILE* input, long& budget) {
    int c = std::fgetc(input);
    while (c != EOF && budget-- > 0 && (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'))
        c = std::fgetc(input);
    std::string token;
    if (c == EOF || budget <= 0) return token;
    if (c == '"') {
        token += '"';
        for (c = std::fgetc(input); c != EOF && budget-- > 0; c = std::fgetc(input)) {
            token += char(c);
            if (c == '"') {
                int d = std::fgetc(input);
                if (d != '"') {
                    if (d != EOF) std::ungetc(d, input);
                    return token;
                }
                token += '"';
            }
        }
        return std::string(); // the string does not end
    }
    for (; c != EOF && budget-- > 0; c = std::fgetc(input)) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') break;
        token += char(c);
    }
    return token;
}

// A section of an encoding reference other than XER: its text copied from the input,
// one token per line, up to "END" or the next "ENCODING-CONTROL".
void print_copied_section(const encoding_control_section* section) {
    const source_position* position = section->skipped;
    FILE* input = position != nullptr && position->file_name != nullptr ? std::fopen(position->file_name, "rb")
                                                                       : nullptr;
    bool good = input != nullptr &&
                std::fseek(input, long(position->file_offset + position->column), SEEK_SET) == 0;
    long budget = SECTION_TEXT_LIMIT;
    while (good) {
        std::string token = next_section_token(input, budget);
        if (token.empty()) {
            good = false;
            break;
        }
        if (token == "END" || token == "ENCODING-CONTROL") break;
        listing_newline();
        listing_puts(token.c_str());
    }
    if (input != nullptr) std::fclose(input);
    if (!good) report_error(ERROR_FATAL, 0, 0, "%s", msg::C0440S);
}

// The module's ENCODING-CONTROL sections.
void print_encoding_control(const encoding_control_section* sections) {
    for (const encoding_control_section* section = sections; section != nullptr; section = section->next) {
        const name_atom* name = section->reference != nullptr ? section->reference->first : nullptr;
        listing_puts("ENCODING-CONTROL ");
        listing_puts(atom_text(name));
        ++listing.level;
        if (section->reference != nullptr && section->reference->second == ENCODING_REFERENCE_XER) {
            // Each instruction on its own line, with its targets.
            for (const instruction_cell* cell = section->instructions; cell != nullptr; cell = cell->next) {
                listing_newline();
                print_xer_instruction(cell->instruction, true);
            }
        } else {
            print_copied_section(section);
        }
        --listing.level;
        listing_newline();
    }
}

} // namespace

void print_reference(const name_atom* name, const module_record* defined_in) {
    const char* text = atom_text(name);
    const module_record* current = listing.module;
    bool other_module = defined_in != nullptr && current != nullptr && defined_in != current &&
                        defined_in->name != current->name;
    bool qualify = false;
    if (other_module) {
        bool imported = listing.combined || module_imports(current, name);
        qualify = !imported || listing_names_count(text) > 1;
    }
    if (!qualify) {
        listing_puts(text);
        return;
    }
    std::string qualified = listing.combined ? std::string(text) + "-" + module_name_text(defined_in)
                                             : std::string(module_name_text(defined_in)) + "." + text;
    listing_puts(qualified.c_str());
}

void print_assignments(module_assignment* assignments) {
    for (module_assignment* a = assignments; a != nullptr; a = a->next) {
        name_binding* binding = a->binding;
        if (binding == nullptr || binding->definition == nullptr) continue;
        switch (binding->kind) {
        case BIND_TYPEREFERENCE:
            print_type_assignment(a->name, static_cast<type_node*>(binding->definition));
            break;
        case BIND_VALUEREFERENCE:
            print_value_assignment(a->name, static_cast<value_node*>(binding->definition));
            break;
        case BIND_MACROREFERENCE:
            listing_newline();
            listing_puts("-- Listing of MACRO ");
            listing_puts(atom_text(a->name));
            listing_puts(" suppressed");
            break;
        case BIND_PARAMETERIZED_TYPEREFERENCE:
        case BIND_PARAMETERIZED_VALUEREFERENCE:
            print_parameterized_assignment(a->name, static_cast<parameterized_assignment*>(binding->definition));
            break;
        default:
            break;
        }
    }
}

// The module: header line, DEFINITIONS, EXPORTS, IMPORTS, assignments and END.
void print_module_asn1(module_record* module, bool whole_set, bool write_header) {
    if (module == nullptr) return;
    listing_reset();
    listing.stream = listing_file != nullptr ? listing_file : stdout;
    listing.combined = whole_set;
    listing.module = module;
    listing.tag_default = module->tagging_default;
    listing.extensibility_implied = module->extensibility_implied != 0;
    (void)write_header;
    fill_names(module);

    if (write_header) {
        // The root lines: -root, the ROOT module list, the global settings and the
        // directives file that a listing compiled again would include.
        bool written = false;
        if (flag_on(flag::root) && module_list != nullptr) {
            listing_raw(whole_set ? "\n-- ROOT" : "\n--<ROOT>--");
            written = true;
        }
        if (root_list != nullptr) {
            listing_raw(whole_set ? "\n-- ROOT " : "\n--<ROOT ");
            listing_raw(root_module_names().c_str());
            if (!whole_set) listing_raw(">--");
            written = true;
            print_global_directives(false);
            if (flag_on(flag::gendirectives) || flag_on(flag::keepnames)) {
                listing_flush();
                listing_raw("\n--<VYR.INCLUDES \"");
                listing_raw(gen_file_name != nullptr ? gen_file_name : "");
                listing_raw("\">--");
            }
        }
        listing_flush();
        if (written || !listing.at_line_start) listing_newline();
    }
    listing_puts(module_name_text(module));
    if (module->oid != nullptr) {
        listing_flush();
        print_oid_value(module->oid->name != nullptr ? module->oid->payload[0].value : module->oid);
    }
    listing_newline();
    listing_puts("DEFINITIONS ");
    static const char* const defaults[] = {"EXPLICIT TAGS ", "IMPLICIT TAGS ", "AUTOMATIC TAGS "};
    if (module->encoding_reference != nullptr && module->encoding_reference->first != nullptr) {
        listing_puts(atom_text(module->encoding_reference->first));
        listing_puts(" INSTRUCTIONS ");
    }
    if (module->tagging_default >= 0 && module->tagging_default <= 2) listing_puts(defaults[module->tagging_default]);
    if (module->extensibility_implied && !whole_set) listing_puts("EXTENSIBILITY IMPLIED ");
    listing_puts("::=");
    listing_newline();
    listing_puts("BEGIN");
    ++listing.level;
    listing_newline();
    if (!whole_set && !module->exports_all) {
        if (module->exports == nullptr) {
            listing_puts("EXPORTS;");
        } else {
            listing_puts("EXPORTS ");
            for (symbol_cell* s = module->exports; s != nullptr; s = s->next) {
                listing_puts(atom_text(s->name));
                if (s->parameterized) listing_puts("{}");
                listing_puts(s->next != nullptr ? "," : ";");
                listing_flush();
            }
        }
    }
    if (!whole_set && module->imports != nullptr) {
        listing_newline();
        listing_puts("IMPORTS");
        ++listing.level;
        for (import_group* g = module->imports; g != nullptr; g = g->next) {
            listing_newline();
            for (symbol_cell* s = g->symbols; s != nullptr; s = s->next) {
                listing_puts(atom_text(s->name));
                if (s->parameterized) listing_puts("{}");
                if (s->next != nullptr) listing_puts(",");
                listing_flush();
            }
            listing_newline();
            listing_puts("FROM ");
            listing_puts(atom_text(g->module_name));
            if (g->assigned_identifier != nullptr) {
                listing_flush();
                value_node* oid = g->assigned_identifier;
                if (oid->name != nullptr && oid->payload[0].value == nullptr)
                    listing_puts(atom_text(oid->name));
                else
                    print_oid_value(oid);
            }
            if (g->next == nullptr) listing_puts(";");
        }
        --listing.level;
    }
    print_assignments(module->assignments);
    --listing.level;
    listing_newline();
    print_encoding_control(module->encoding_control);
    listing_puts("END");
    listing_newline();
    listing_newline();
    listing_flush();
    listing_names_clear();
    std::fflush(listing.stream);
}

namespace {

bool directive_printed_before(std::set<std::string>& printed, const std::string& text) {
    return !printed.insert(text).second;
}

// The text of a captured directive, without the comment brackets.
// The argument that a captured directive takes before its absolute reference: the year
// of Version, the representation of RealRepresentation, the name of WorkingSet, the
// kind of SampleCode ("pdus", "values", "count:" and the count, "selection"); "" for
// the others.
std::string leading_argument(const directive_record* d) {
    const char* name = atom_text(d->name);
    if (d->scope == DIRECTIVE_STANDARD) {
        if (std::strcmp(name, "Version") == 0) return std::to_string(d->value.number);
        if (std::strcmp(name, "RealRepresentation") == 0) {
            static const char* const words[] = {"binary", "decimal", "mixed"};
            return d->value.number >= 0 && d->value.number <= 2 ? words[d->value.number] : "";
        }
        if (std::strcmp(name, "WorkingSet") == 0) return d->value.text != nullptr ? d->value.text : "DefaultWSName";
        return "";
    }
    if (std::strcmp(name, "SampleCode") == 0) {
        switch (d->value.number) {
        case 2: return "pdus";
        case 3: return "values";
        case 4: return "count:" + std::to_string(d->second_value.number);
        case 5: return "selection";
        default: return "";
        }
    }
    return "";
}

// The text of a captured directive, without the comment brackets.
std::string captured_directive_text(const directive_record* d) {
    std::string text = d->scope == DIRECTIVE_STANDARD ? "ASN1." : "VYR.";
    text += atom_text(d->name);
    std::string argument = leading_argument(d);
    if (!argument.empty()) text += " " + argument;
    if (d->target != nullptr) {
        char* path = path_to_text(d->target, PATH_TEXT_FULL);
        if (path != nullptr) {
            text += " ";
            text += path;
            freemem(path);
        }
    }
    // The name that a naming directive gives, as it is written: a nickname plain, the
    // names of the maker's directives in quotation marks.
    static const char* const quoted_names[] = {"TYPENAME",   "FIELDNAME",   "VALNAME",          "FUNCNAME",
                                               "UserClass",  "DefineName",  "ExtractType",      "PrintFunctionName"};
    const char* name = atom_text(d->name);
    if (d->scope == DIRECTIVE_STANDARD && std::strcmp(name, "Nickname") == 0 && d->value.text != nullptr) {
        text += " ";
        text += d->value.text;
    } else if (d->scope == DIRECTIVE_VENDOR && d->value.text != nullptr) {
        for (const char* quoted : quoted_names)
            if (std::strcmp(name, quoted) == 0) text += " " + quoted_directive_text(d->value.text);
    }
    // The number or word that follows the reference.
    static const char* const numbered[] = {"CODESEG", "Truncate", "TypeIndex", "ObjectSetIndex"};
    if (d->scope == DIRECTIVE_VENDOR) {
        for (const char* word : numbered)
            if (std::strcmp(name, word) == 0) text += " " + std::to_string(d->value.number);
        if (std::strcmp(name, "OBJECTID") == 0) {
            uint32_t flags = d->second_value.flags;
            if (flags & DIR1_ENCODED)
                text += " ENCODED";
            else if (flags & (DIR1_SHORT | DIR1_INT | DIR1_LONG))
                text += (flags & DIR1_SHORT) ? " SHORT" : (flags & DIR1_LONG) ? " LONG" : " INT";
            else if (d->value.number > 0)
                text += " " + std::to_string(d->value.number);
        }
    }
    return text;
}

// The directives that the split file's own section writes: index numbers and Preserve.
bool split_section_directive(const directive_record* d) {
    return d->scope == DIRECTIVE_VENDOR &&
           (d->name == kw_TypeIndex || d->name == kw_ObjectSetIndex || d->name == kw_Preserve);
}

// Writes one captured directive unless it was written already; true when it was not used.
bool print_captured_directive(const directive_record* d, std::set<std::string>& printed, bool split_header) {
    if (d == nullptr || d->local) return false;
    bool used = d->state == DIRECTIVE_APPLIED || (split_header && d->state == DIRECTIVE_INDEXED);
    if (split_header && used && split_section_directive(d)) return false;
    std::string text = captured_directive_text(d);
    if (directive_printed_before(printed, text)) return false;
    std::string line = std::string("\n--") + (used ? "" : " ") + "<" + text + ">" + (used ? "" : " ") + "--";
    if (!used) line += " -- WARNING: could not use the directive";
    listing_raw(line.c_str());
    return !used;
}

// Walks the directive tree and writes every captured directive once; true when one was
// not used.
bool print_captured_directives(directive_node* node, std::set<std::string>& printed, bool split_header, int depth) {
    bool unused = false;
    for (; node != nullptr && depth < 1000; node = node->next_sibling) {
        for (directive_node* cell = node; cell != nullptr; cell = cell->next_cell)
            if (print_captured_directive(cell->directive, printed, split_header)) unused = true;
        if (print_captured_directives(node->first_child, printed, split_header, depth + 1)) unused = true;
    }
    return unused;
}

// The file header of the directives file and of the split file.
void listing_header(FILE* stream, bool split_file) {
    listing.stream = stream;
    const char* comment = directive_state.comment;
    if (comment != nullptr) {
        size_t length = std::strlen(comment);
        size_t dashes = length + (length % 2);
        std::string padded = comment;
        if (length % 2 != 0) padded += " ";
        std::string line(dashes, '-');
        std::string banner = "---" + line + "---\n-- " + padded + " --\n---" + line + "---\n";
        listing_raw(banner.c_str());
    }
    listing_raw("--\n");
    listing_raw(listing_version_lines().c_str());
    listing_raw("\n-- Directives captured from the ASN.1 input:\n");
    print_global_directives(true);
    bool root_written = false;
    if (flag_on(flag::root) && module_list != nullptr && !split_file) {
        listing_raw("\n--<VYR.ROOT>--");
        root_written = true;
    }
    if (directive_state.working_set_name == nullptr && root_list != nullptr) {
        int mode = directive_state.working_set_mode;
        const char* head = mode == WORKING_SET_ROOT_DIRECTIVE ? "\n--<VYR.ROOT "
                           : (mode == WORKING_SET_ALL_MODULES || mode == WORKING_SET_DIRECTIVES)
                               ? "\n--<ASN1.WorkingSet DefaultWSName "
                               : nullptr;
        if (head != nullptr) {
            listing_raw(head);
            listing_raw(root_module_names().c_str());
            listing_raw(">--");
            root_written = true;
        }
    }
    if (!root_written && !directive_state.standard_seen && !directive_state.other_seen) listing_raw("\n-- none ");
    std::set<std::string> printed;
    bool unused = print_captured_directives(directive_tree, printed, split_file, 0);
    if (unused) report_warning(PRINT_NO_LOCATION | PRINT_NO_COLUMN, 0, "%s", msg::C0064I);
}

// The whole directives file's content on a stream, with the header of the split file
// when `split_file`.
void write_directives_content(FILE* stream, bool split_file) {
    listing_header(stream, split_file);
    listing_raw("\n");
    if (flag_on(flag::gendirectives)) listing_raw(write_generated_directives(module_list).c_str());
    if (flag_on(flag::keepnames)) listing_raw(write_kept_names_directives(module_list).c_str());
    std::fflush(stream);
}

} // namespace

void print_gen_file(codegen_model*) {
    listing_reset();
    FILE* stream = open_output_file(gen_file_name != nullptr ? gen_file_name : STDOUT_NAME);
    if (stream == nullptr) return;
    write_directives_content(stream, false);
    if (stream != stdout) close_file(stream);
    name_pairs_free();
}

void print_spl_file(codegen_model*) {
    listing_reset();
    FILE* stream = open_output_file(split_file_name != nullptr ? split_file_name : STDOUT_NAME);
    if (stream == nullptr) return;
    write_directives_content(stream, true);
    listing_raw("\n-- Split-specific directives:\n\n");
    // The section names the types that get a header of their own (TypeIndex) and the
    // unnamed types kept whole for sharing (Preserve). Those are choices of a generator
    // that writes one header per shared type; no generator of this system writes such
    // headers, so no type has one and the section stays empty.
    std::fflush(stream);
    if (stream != stdout) close_file(stream);
    name_pairs_free();
}
