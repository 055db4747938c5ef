// The ASN.1 listings: module layout, names, the file header with the captured
// directives, the ".gen" directives file and the ".spl" split file.
#include <cstdio>
#include <cstring>
#include <utility>
#include <set>
#include <string>
#include <vector>

#include "compiler/ast/directive_bits.h"
#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/source_position.h"
#include "compiler/ast/target_sizes.h"
#include "compiler/ast/type_info.h"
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
#include "compiler/outputs/output_resets.h"
#include "compiler/outputs/outputs.h"
#include "compiler/parse/imports_exports.h"
#include "compiler/parse/parameterized_assignments.h"

// The listing file that the compiler's driver opened for the listing phases.
extern FILE* listing_file;

namespace {

constexpr const char* LISTING_VERSION = "10.2";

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
        // PENDING: values written in XML value notation are listed as "name ::= " and the
        // XML element of the value (xml_type_name of outputs/listing_xml_names.h for the
        // element names); until that is written the listing stops here.
        service_not_available("listing of values in XML value notation");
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
        // PENDING: parameterized definitions kept as text (their right side depends on
        // the dummies) are printed by re-reading the input; until then the listing stops.
        service_not_available("listing of a parameterized definition kept as text");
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

// One global setting written as a directive. `vendor_only`: only the directive's
// "VYR." form is read before the first module, so a listing writes it in a comment of
// its own with that prefix (the shared comment is read as unscoped global directives).
struct global_directive {
    std::string text;
    bool vendor_only;
};

const char* size_word(uint32_t size) {
    return (size & DIR1_SHORT) ? "SHORT" : (size & DIR1_LONG) ? "LONG" : "INT";
}

// The target's sizes and limits by directive name, in the order they are written.
struct target_size_row {
    const char* name;
    uint16_t target_sizes::*field;
};
const target_size_row target_size_rows[] = {
    {"CHARSIZE", &target_sizes::char_size},
    {"SHORTSIZE", &target_sizes::short_size},
    {"INTSIZE", &target_sizes::int_size},
    {"LONGSIZE", &target_sizes::long_size},
    {"LONGLONGSIZE", &target_sizes::long_long_size},
    {"CHARENUMSIZE", &target_sizes::char_enum_size},
    {"UCHARENUMSIZE", &target_sizes::uchar_enum_size},
    {"SHORTENUMSIZE", &target_sizes::short_enum_size},
    {"USHORTENUMSIZE", &target_sizes::ushort_enum_size},
    {"LONGENUMSIZE", &target_sizes::long_enum_size},
    {"GENERICENUMSIZE", &target_sizes::generic_enum_size},
    {"FLOATSIZE", &target_sizes::float_size},
    {"DOUBLESIZE", &target_sizes::double_size},
    {"POINTERSIZE", &target_sizes::pointer_size},
};
struct target_limit_row {
    const char* name;
    num_value target_sizes::*field;
    bool minimum; // written "-" and the magnitude
};
const target_limit_row target_limit_rows[] = {
    {"SHORTMAX", &target_sizes::short_max, false},
    {"INTMAX", &target_sizes::int_max, false},
    {"LONGMAX", &target_sizes::long_max, false},
    {"LONGLONGMAX", &target_sizes::long_long_max, false},
    {"USHORTMAX", &target_sizes::ushort_max, false},
    {"UINTMAX", &target_sizes::uint_max, false},
    {"ULONGMAX", &target_sizes::ulong_max, false},
    {"ULONGLONGMAX", &target_sizes::ulong_long_max, false},
    {"SHORTMIN", &target_sizes::short_min, true},
    {"INTMIN", &target_sizes::int_min, true},
    {"LONGMIN", &target_sizes::long_min, true},
    {"LONGLONGMIN", &target_sizes::long_long_min, true},
};
struct target_text_row {
    const char* name;
    const char* target_sizes::*field;
};
const target_text_row target_text_rows[] = {
    {"MANDATORYOPTIONS", &target_sizes::mandatory_options},
    {"OPERATINGSYSTEM", &target_sizes::operating_system},
    {"MACHINETYPE", &target_sizes::machine_type},
    {"RUNTIMEVERSION", &target_sizes::runtime_version},
    {"LLONGSUFFIX", &target_sizes::llong_suffix},
    {"ULLONGSUFFIX", &target_sizes::ullong_suffix},
};

bool same_text(const char* a, const char* b) {
    return std::strcmp(a != nullptr ? a : "", b != nullptr ? b : "") == 0;
}

// TARGET, the sizes, limits, UALIGN, ALIGNMENT and the texts of the target that differ
// from the defaults.
void target_directives(const target_sizes& target, std::vector<global_directive>& out) {
    target_sizes defaults{};
    target_defaults(&defaults);
    if (!same_text(target.target_name, defaults.target_name))
        out.push_back({std::string("TARGET ") + target.target_name, false});
    for (const target_size_row& row : target_size_rows)
        if (target.*row.field != defaults.*row.field)
            out.push_back({std::string(row.name) + " " + std::to_string(target.*row.field), false});
    for (const target_limit_row& row : target_limit_rows) {
        if (num_compare(&(target.*row.field), &(defaults.*row.field)) == 0) continue;
        std::string number = num_to_text(&(target.*row.field));
        // A minimum is read as "-" and a number that the reader negates.
        if (row.minimum) number = number[0] == '-' ? number : "-" + number;
        out.push_back({std::string(row.name) + " " + number, false});
    }
    if (target.unaligned != defaults.unaligned) out.push_back({"UALIGN " + std::to_string(target.unaligned), false});
    bool aligned_as_default = true;
    for (int i = 0; i < 2 * TARGET_ALIGNMENT_POSITIONS; ++i)
        if (target.alignment[i] != defaults.alignment[i]) aligned_as_default = false;
    if (!aligned_as_default) {
        // Row 0 then row 1; the table interleaves them.
        std::string text = "ALIGNMENT ";
        for (int row = 0; row < 2; ++row)
            for (int p = 0; p < TARGET_ALIGNMENT_POSITIONS; ++p)
                text += std::to_string(target.alignment[2 * p + row]) + (row == 1 && p + 1 == TARGET_ALIGNMENT_POSITIONS ? "" : ",");
        out.push_back({text, false});
    }
    for (const target_text_row& row : target_text_rows)
        if (!same_text(target.*row.field, defaults.*row.field))
            out.push_back({std::string(row.name) + " " + quoted_directive_text(target.*row.field), false});
}

// The built-in types of the representation rows, in the order written: the character
// string and time types of the string-type table, then OCTET STRING, BIT STRING, OBJECT
// IDENTIFIER, SEQUENCE OF and SET OF.
std::vector<std::pair<type_node*, const char*>> representation_types() {
    std::vector<std::pair<type_node*, const char*>> types;
    for (int row = 0; row < STRING_TYPE_ROWS; ++row)
        types.emplace_back(string_type_row_node(row), string_type_rows[row].name);
    types.emplace_back(predefined_octet_string, "OCTET STRING");
    types.emplace_back(predefined_bit_string, "BIT STRING");
    type_node* oid = predefined_object_identifier;
    if (oid != nullptr && oid->form == FORM_REFERENCE) oid = oid->payload[1].type;
    types.emplace_back(oid, "OBJECT IDENTIFIER");
    types.emplace_back(predefined_sequence_of, "SEQUENCE OF");
    types.emplace_back(predefined_set_of, "SET OF");
    return types;
}

// True when a directive gave the built-in type the representation bit and it still has it.
bool carries_given(const type_node* type, int word, uint32_t bit) {
    return type != nullptr && type->info != nullptr && (type->info->directives[word] & bit) != 0 &&
           (type->info->explicit_directives[word] & bit) != 0;
}

// The representation rows: each word with the built-in types that a directive gave it
// ("NULLTERM IA5String, VisibleString"); ENCODED, given only to OBJECT IDENTIFIER, is
// "OBJECTID ENCODED".
void representation_directives(std::vector<global_directive>& out) {
    static const std::pair<uint32_t, const char*> rows[] = {
        {DIR1_ONECHAR, "ONECHAR"},   {DIR1_POINTER, "POINTER"},   {DIR1_VARYING, "VARYING"},
        {DIR1_PADDED, "PADDED"},     {DIR1_NULLTERM, "NULLTERM"}, {DIR1_UNBOUNDED, "UNBOUNDED"},
        {DIR1_ARRAY, "ARRAY"},       {DIR1_LINKED, "LINKED"},     {DIR1_DLINKED_PLUS, "DLINKED-PLUS"},
        {DIR1_ENCODED, "ENCODED"},   {DIR1_DLINKED, "DLINKED"},
    };
    bool oid_fixed = directive_state.objectid_arcs != 0 || (global_given(WORD_B) & DIR2_OBJECTID_SIZE) != 0;
    std::vector<std::pair<type_node*, const char*>> types = representation_types();
    for (const auto& row : rows) {
        if (row.first == DIR1_UNBOUNDED && !listing_directives.unbounded_representation_lines) continue;
        if (row.first == DIR1_ENCODED) {
            if ((global_given(WORD_A) & DIR1_ENCODED) && (global_word(WORD_A) & DIR1_ENCODED))
                out.push_back({"OBJECTID ENCODED", false});
            continue;
        }
        std::string names;
        for (const auto& type : types) {
            if (type.second == std::string("OBJECT IDENTIFIER") && oid_fixed) continue;
            if (!carries_given(type.first, 0, row.first)) continue;
            names += names.empty() ? std::string(" ") : std::string(", ");
            names += type.second;
        }
        if (!names.empty()) out.push_back({row.second + names, false});
    }
}

// Every global setting that differs from the defaults, as directives, in the order
// written.
std::vector<global_directive> global_directive_texts() {
    std::vector<global_directive> out;
    const uint32_t word_a = global_word(WORD_A);
    const uint32_t given_a = global_given(WORD_A);
    const uint32_t words[3] = {word_a, global_word(WORD_B), global_word(WORD_C)};
    const uint32_t given[3] = {given_a, global_given(WORD_B), global_given(WORD_C)};
    const target_sizes& target = running_target();
    if (directive_state.comment != nullptr)
        out.push_back({"COMMENT " + quoted_directive_text(directive_state.comment), false});
    if (target.pragmas != nullptr) {
        std::string text = "PRAGMA ";
        for (const pragma_cell* cell = target.pragmas; cell != nullptr; cell = cell->next)
            text += quoted_directive_text(cell->text) + (cell->next != nullptr ? "," : "");
        out.push_back({text, false});
    }
    if (directive_state.objectid_arcs > 0)
        out.push_back({"OBJECTID " + std::to_string(directive_state.objectid_arcs), false});
    if (given[1] & DIR2_OBJECTID_SIZE)
        out.push_back({std::string("OBJECTID ") + size_word(directive_state.objectid_arc_size), false});
    if (target.length_size != 0) out.push_back({std::string("LENGTHSIZE ") + size_word(uint32_t(target.length_size)), false});
    if ((given_a & DIR1_DLINKED_PLUS) && (word_a & DIR1_DLINKED_PLUS)) out.push_back({"DLINKED-PLUS", false});
    if (directive_state.codeseg_given) out.push_back({"CODESEG " + std::to_string(target.codeseg_value), false});
    // TIMESTRUCT without a list gives both useful time types the structure.
    bool utc_structured = carries_given(predefined_utc_time, 1, DIR2_TIMESTRUCT);
    bool generalized_structured = carries_given(predefined_generalized_time, 1, DIR2_TIMESTRUCT);
    if (utc_structured && generalized_structured)
        out.push_back({"TIMESTRUCT", true});
    else if (utc_structured || generalized_structured)
        out.push_back({utc_structured ? "TIMESTRUCT UTCTime" : "TIMESTRUCT GeneralizedTime", true});
    if (given[1] & DIR2_DTD) out.push_back({"DTD", true});
    if (given[1] & DIR2_STYLESHEET) out.push_back({"Stylesheet", true});
    if (given[1] & DIR2_XSD) out.push_back({"XSD", true});
    // HelperMacro ... ExtensibleUseType; NonUnionOpenType is written after SampleCode.
    std::vector<std::string> flags;
    const uint32_t flag_given[3] = {0, given[1] & ~uint32_t(DIR2_BMPSTRING | DIR2_UNIVERSALSTRING), 0};
    directive_flag_texts(words, flag_given, flags);
    for (const std::string& flag : flags) out.push_back({flag, true});
    if (given[2] & DIR3_SAMPLE_CODE) {
        std::string text = (words[2] & DIR3_SAMPLE_CODE) ? "SampleCode" : "NoSampleCode";
        if ((words[2] & DIR3_SAMPLE_CODE) && directive_state.sample_code_mode == 2) text += " pdus";
        if ((words[2] & DIR3_SAMPLE_CODE) && directive_state.sample_code_mode == 3) text += " values";
        out.push_back({text, true});
    }
    if (directive_state.sample_code_count > 0)
        out.push_back({"SampleCode count:" + std::to_string(directive_state.sample_code_count), true});
    if ((given[2] & DIR3_NON_UNION_OPEN_TYPE) && (words[2] & DIR3_NON_UNION_OPEN_TYPE))
        out.push_back({"NonUnionOpenType", true});
    if (directive_state.shortennames_given)
        out.push_back({"SHORTENNAMES " + std::to_string(directive_state.shortennames_length), false});
    if (given[1] & DIR2_HELPER_DEFAULT_POINTER) {
        out.push_back({"POINTER", false});
    } else if (given_a & DIR1_POINTER) {
        out.push_back({(word_a & DIR1_POINTER) ? "POINTER" : "NOPOINTER", false});
    }
    if (directive_state.suppressed != nullptr) {
        // The list holds the last number given first: written in the order given. Each
        // is the four digits kept of the message's name, as a number (a number with a
        // leading zero draws a warning when it is read again).
        std::vector<std::string> numbers;
        for (message_number_cell* cell = directive_state.suppressed; cell != nullptr; cell = cell->next) {
            int number = 0;
            for (char digit : cell->number)
                number = number * 10 + (digit >= '0' && digit <= '9' ? digit - '0' : 0);
            numbers.insert(numbers.begin(), std::to_string(number));
        }
        std::string text = "SUPPRESS ";
        for (size_t i = 0; i < numbers.size(); ++i)
            text += (i > 0 ? ", " : "") + numbers[i];
        out.push_back({text, false});
    }
    target_directives(target, out);
    representation_directives(out);
    // The other local-directive rows of the global word (the representation rows, and
    // ENCODED, DLINKED-PLUS and POINTER written above, are not repeated).
    std::vector<std::string> rows;
    uint32_t written = DIR1_ONECHAR | DIR1_POINTER | DIR1_VARYING | DIR1_PADDED | DIR1_NULLTERM | DIR1_UNBOUNDED |
                       DIR1_ARRAY | DIR1_LINKED | DIR1_DLINKED_PLUS | DIR1_ENCODED | DIR1_DLINKED;
    directive_row_texts(word_a, given_a, written, rows);
    for (const std::string& row : rows) out.push_back({row, false});
    return out;
}

} // namespace

void print_global_directives(bool directives_file) {
    std::vector<global_directive> directives = global_directive_texts();
    if (directives.empty()) return;
    if (directives_file) {
        for (const global_directive& d : directives)
            listing_raw(("\n--<VYR." + d.text + ">--").c_str());
        return;
    }
    std::vector<std::string> shared;
    for (const global_directive& d : directives)
        if (!d.vendor_only) shared.push_back(d.text);
    if (!shared.empty()) {
        listing_newline();
        print_directive_comment(shared);
    }
    for (const global_directive& d : directives) {
        if (!d.vendor_only) continue;
        listing_newline();
        print_directive_comment({"VYR." + d.text});
    }
}

namespace {

bool directive_printed_before(std::set<std::string>& printed, const std::string& text) {
    return !printed.insert(text).second;
}

// The text of a captured directive, without the comment brackets.
std::string captured_directive_text(const directive_record* d) {
    std::string text = d->scope == DIRECTIVE_STANDARD ? "ASN1." : "VYR.";
    text += atom_text(d->name);
    text += " ";
    if (d->target != nullptr) {
        char* path = path_to_text(d->target, PATH_TEXT_FULL);
        if (path != nullptr) {
            text += path;
            freemem(path);
        }
    }
    // The name that a naming directive gives, as it is written: a nickname plain, the
    // names of the maker's directives in quotation marks.
    static const char* const quoted_names[] = {"TYPENAME", "FIELDNAME", "VALNAME", "FUNCNAME", "UserClass",
                                               "DefineName", "ExtractType"};
    const char* name = atom_text(d->name);
    if (d->scope == DIRECTIVE_STANDARD && std::strcmp(name, "Nickname") == 0 && d->value.text != nullptr) {
        text += " ";
        text += d->value.text;
    } else if (d->scope == DIRECTIVE_VENDOR && d->value.text != nullptr) {
        for (const char* quoted : quoted_names)
            if (std::strcmp(name, quoted) == 0) {
                text += " \"";
                text += d->value.text;
                text += "\"";
            }
    }
    return text;
}

// Writes one captured directive unless it was written already; true when it was not used.
bool print_captured_directive(const directive_record* d, std::set<std::string>& printed, bool split_header) {
    if (d == nullptr || d->local) return false;
    std::string text = captured_directive_text(d);
    if (directive_printed_before(printed, text)) return false;
    bool used = d->state == DIRECTIVE_APPLIED || (split_header && d->state == DIRECTIVE_INDEXED);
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
    listing_raw((std::string("-- ASN.1 compiler version: ") + LISTING_VERSION + " \n--\n").c_str());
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

// The whole directives file's content on a stream.
void write_directives_content(FILE* stream) {
    listing_header(stream, false);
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
    write_directives_content(stream);
    if (stream != stdout) close_file(stream);
    name_pairs_free();
}

void print_spl_file(codegen_model*) {
    listing_reset();
    FILE* stream = open_output_file(split_file_name != nullptr ? split_file_name : STDOUT_NAME);
    if (stream == nullptr) return;
    listing_header(stream, true);
    listing_raw("\n-- Split-specific directives:\n\n");
    // PENDING: the TypeIndex and Preserve lines of the types that get a header of their
    // own under -splitForSharing (from the code-generation model's personal-header marks).
    if (stream != stdout) close_file(stream);
    service_not_available("TypeIndex and Preserve lines of the split file");
}
