// The readers of scoped directives: "--<ASN1.name ...>--" (the standard directives) and
// "--<VYR.name ...>--" (this compiler's own). The lexer hands each such comment over
// once it has read the scope and its dot; the reader reads up to "end of directives".
// A directive with a target becomes a record filed in the directive tree for later
// application; a vendor directive without a target changes the global settings.
#include <cstdio>
#include <cstring>

#include "compiler/ast/directive_bits.h"
#include "compiler/ast/keyword_atoms.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/target_sizes.h"
#include "compiler/basic/compat_flags.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_queries.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/recovery.h"
#include "compiler/check/global_check.h"
#include "compiler/directives/definition_paths.h"
#include "compiler/directives/directive_flags.h"
#include "compiler/directives/directive_keywords.h"
#include "compiler/directives/directive_parser.h"
#include "compiler/directives/directive_reading.h"
#include "compiler/directives/directive_records.h"
#include "compiler/directives/directive_state.h"
#include "compiler/directives/global_directives.h"
#include "compiler/directives/schema_requests.h"
#include "compiler/lex/comment_collection.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"
#include "compiler/parse/module_parser.h"

bool xsl_requested_by_directive = false;
bool dtd_requested_by_directive = false;
bool xsd_requested_by_directive = false;

namespace {

// Notes that a Stylesheet, DTD or XSD directive (`name`) asks for its writer's output.
void note_schema_request(name_atom* name) {
    directive_state.schema_requested = true;
    (name == kw_Stylesheet ? xsl_requested_by_directive
     : name == kw_DTD      ? dtd_requested_by_directive
                           : xsd_requested_by_directive) = true;
}

constexpr char ABSOLUTE_REFERENCE[] = "Absolute reference";
constexpr char REFERENCE_OR_END[] = "an absolute reference or end of directive";
constexpr char YEARS[] = "1990 or 2008";
constexpr char INDEX_EXPECTED[] = "an index from 0 to 65535";
constexpr char HELPER_LIST_TYPES[] = "an absolute reference, SEQUENCE OF, or \t\t\t\t\t\t\tSET OF";

// The standard directive names; all but PDU are handed over by the vendor reader too.
name_atom* const* const standard_names[] = {
    &kw_Version,          &kw_WorkingSet,    &kw_RetainEncoding, &kw_DeferDecoding, &kw_ConstraintFunction,
    &kw_Nickname,         &kw_ValueInFile,   &kw_FileNamePrefix, &kw_FileNameSuffix, &kw_FileNameExtension,
    &kw_PDU,              &kw_HugeInteger,   &kw_Remove,         &kw_RealRepresentation,
    &kw_AnyTypeTableRef,
};

bool is_standard_name(const name_atom* name) {
    for (name_atom* const* atom : standard_names)
        if (*atom == name) return true;
    return false;
}

// The vendor directives that need a target.
name_atom* const* const target_required[] = {
    &kw_DefineName,      &kw_TYPENAME,        &kw_FIELDNAME,    &kw_VALNAME,      &kw_ExtractType,
    &kw_InlineType,      &kw_ASN1VER,         &kw_FUNCNAME,     &kw_SuspendDecoding, &kw_NoConstrain,
    &kw_DataCallback,    &kw_InfoCallback,    &kw_XEREncodeFunction, &kw_PrintFunctionName,
};

bool requires_target(const name_atom* name) {
    for (name_atom* const* atom : target_required)
        if (*atom == name) return true;
    return false;
}

// The keyword rows that are no vendor directive (module-only, target prefixes and words of
// other code generators).
bool is_vendor_name(const name_atom* name) {
    if (name == nullptr || find_directive_row(name) == nullptr) return false;
    return name != kw_PREFIX && name != kw_C && name != kw_PLI && name != kw_NAMESPACE && name != kw_NONAMESPACE;
}

bool valid_year(int64_t year) {
    return year == 1990 || year == 1994 || year == 1997 || year == 2002 || year == 2008;
}

// The user-function kind (1-9) of a directive naming a user function; 0 for others.
int32_t user_function_kind_of(const name_atom* name) {
    if (name == kw_XEREncodeFunction) return 1;
    if (name == kw_FunctionParameter) return 3;
    if (name == kw_Truncate) return 4;
    if (name == kw_PrintFunctionName) return 5;
    if (name == kw_DataCallback) return 8;
    if (name == kw_InfoCallback) return 9;
    return 0;
}

// An absolute reference, read from the token after the current one (or from the current
// token with `already_read`); none when it names no module.
def_path* read_reference(value_node** oid, bool already_read) {
    int32_t errors = counters.error_count;
    def_path* path = parse_absolute_reference(oid, already_read);
    if (counters.error_count != errors) {
        // The reference was reported: the rest of the directive is passed over.
        while (current_token.code != TK_DIRECTIVE_END && current_token.code != TK_EOF)
            next_token();
        if (path != nullptr) path_free(path);
        return nullptr;
    }
    if (path != nullptr && path->module == nullptr) {
        path_free(path);
        return nullptr;
    }
    return path;
}

directive_record* make_record(uint32_t scope, name_atom* name, def_path* target, value_node* oid) {
    directive_record* record = new_directive();
    set_directive(record, scope, name, target, oid);
    return record;
}

// Reads what is left of a scoped directive up to "end of directives", with one A0120E
// when something is left.
void finish_scoped_directive() {
    if (current_token.code == TK_DIRECTIVE_END || current_token.code == TK_EOF) return;
    report_error(ERROR_PLAIN, 0, current_token.line, msg::A0120E, token_name(TK_DIRECTIVE_END), found_token_text());
    while (current_token.code != TK_DIRECTIVE_END && current_token.code != TK_EOF)
        next_token();
}

// A number that must lie between 0 and the limit of the index directives.
bool read_index(int64_t* index) {
    int32_t line = current_token.line;
    const char* written = current_token.code == TK_NUMBER ? num_to_text_copy(&current_token.number) : nullptr;
    if (!read_number(index, "NUMBER")) return false;
    if (*index > DIRECTIVE_INDEX_LIMIT) {
        report_error(ERROR_PLAIN, 0, line, msg::A0120E, INDEX_EXPECTED, written);
        return false;
    }
    return true;
}

// --- Standard directives ------------------------------------------------------------------

// PDU and Remove: one record per reference.
void read_reference_list(name_atom* name) {
    value_node* oid = nullptr;
    def_path* target = read_reference(&oid, false);
    for (;;) {
        if (target == nullptr) return;
        directive_record* record = make_record(DIRECTIVE_STANDARD, name, target, oid);
        file_directive(record);
        if (name == kw_Remove) directive_tree_insert(&removal_tree, record);
        if (current_token.code != TK_COMMA) return;
        target = read_reference(&oid, false);
    }
}

void read_working_set(int32_t line) {
    next_token();
    if (!at_name()) {
        report_expecting(token_name(TK_TYPEREFERENCE));
        return;
    }
    const char* set_name = current_token.atom->text;
    directive_state.working_set_name = set_name;
    for (;;) {
        value_node* oid = nullptr;
        def_path* target = read_reference(&oid, false);
        if (target == nullptr) return;
        directive_record* record = make_record(DIRECTIVE_STANDARD, kw_WorkingSet, target, oid);
        record->line = line;
        record->value.text = set_name;
        file_directive(record);
        ++directive_state.working_set_entries;
        add_module_to_directive_working_set(target->module);
        if (current_token.code != TK_COMMA) return;
    }
}

void read_real_representation() {
    next_token();
    int32_t line = current_token.line;
    const char* word = current_token.atom != nullptr ? current_token.atom->text : "";
    int32_t representation = std::strcmp(word, "binary") == 0    ? 0
                             : std::strcmp(word, "decimal") == 0 ? 1
                             : std::strcmp(word, "mixed") == 0   ? 2
                                                                 : -1;
    if (current_token.code != TK_VALUEREFERENCE || representation < 0) {
        report_expecting("'binary', 'decimal', or 'mixed'");
        return;
    }
    if (representation == 2 && (lean_in_force() || helper_names_in_force())) {
        report_warning(0, line, msg::C0541W, "'ASN1.RealRepresentation mixed'");
        skip_to_entry_end();
        return;
    }
    next_token();
    if (current_token.code != TK_TYPEREFERENCE) {
        // Without references: the global REAL representation.
        static const uint32_t bits[3] = {DIR1_DOUBLE, DIR1_DECIMAL, DIR1_MIXED};
        global_word(WORD_A) = (global_word(WORD_A) & ~DIR1_FLOATING) | bits[representation];
        global_given(WORD_A) |= bits[representation];
        directive_state.real_representation = representation;
        directive_record* record = make_record(DIRECTIVE_STANDARD, kw_RealRepresentation, nullptr, nullptr);
        record->value.number = representation;
        record->state = DIRECTIVE_APPLIED;
        file_directive(record);
        return;
    }
    value_node* oid = nullptr;
    def_path* target = read_reference(&oid, true);
    for (;;) {
        if (target == nullptr) return;
        directive_record* record = make_record(DIRECTIVE_STANDARD, kw_RealRepresentation, target, oid);
        record->value.number = representation;
        file_directive(record);
        if (current_token.code != TK_COMMA) return;
        target = read_reference(&oid, false);
    }
}

// The directives with one reference and an argument of their own.
void read_standard_with_reference(name_atom* name, int32_t line) {
    value_node* oid = nullptr;
    directive_record* record = nullptr;
    if (name == kw_Version) {
        next_token();
        int32_t year_line = current_token.line;
        const char* written = found_token_text();
        char written_copy[32];
        std::strncpy(written_copy, written, sizeof written_copy - 1);
        written_copy[sizeof written_copy - 1] = '\0';
        int64_t year = 0;
        if (!read_number(&year, "NUMBER")) return;
        if (!valid_year(year)) report_error(ERROR_PLAIN, 0, year_line, msg::A0120E, YEARS, written_copy);
        def_path* target = read_reference(&oid, true);
        if (target == nullptr) return;
        record = make_record(DIRECTIVE_STANDARD, name, target, oid);
        record->value.number = int32_t(year > INT32_MAX ? INT32_MAX : year);
    } else if (name == kw_ConstraintFunction || name == kw_Nickname) {
        scoped_recovery_flag underscores(lexer_mode.underscore_names, true);
        scoped_recovery_flag colons(lexer_mode.colon_names, name == kw_ConstraintFunction);
        def_path* target = read_reference(&oid, false);
        if (target == nullptr) return;
        record = make_record(DIRECTIVE_STANDARD, name, target, oid);
        if (name == kw_ConstraintFunction) {
            if (current_token.code != TK_DIRECTIVE_END) record->value.text = parse_name_or_string("constraint function name");
        } else {
            record->value.text = parse_name_or_string("nickname");
            if (record->value.text == nullptr) {
                path_free(target);
                freemem(record);
                return;
            }
        }
    } else if (name == kw_ValueInFile) {
        def_path* target = read_reference(&oid, false);
        if (target == nullptr) return;
        record = make_record(DIRECTIVE_STANDARD, name, target, oid);
        if (current_token.code == TK_HYPHEN) {
            report_expecting("positive number");
        } else if (current_token.code == TK_NUMBER) {
            int64_t number = 0;
            read_number(&number, "NUMBER");
            record->value.number = int32_t(number > INT32_MAX ? INT32_MAX : number);
        }
    } else if (name == kw_AnyTypeTableRef) {
        def_path* table = read_reference(&oid, false);
        if (table == nullptr) return;
        value_node* target_oid = nullptr;
        def_path* target = read_reference(&target_oid, true);
        if (target == nullptr) return;
        record = make_record(DIRECTIVE_STANDARD, name, target, target_oid);
        record->value.word = table;
        record->second_value.word = oid;
    } else {
        // RetainEncoding, DeferDecoding, HugeInteger.
        def_path* target = read_reference(&oid, false);
        if (target == nullptr) return;
        record = make_record(DIRECTIVE_STANDARD, name, target, oid);
    }
    record->line = line;
    file_directive(record);
}

void read_file_name_directive(name_atom* name) {
    next_token();
    const char* first = parse_string();
    if (first == nullptr) return;
    directive_record* record = make_record(DIRECTIVE_STANDARD, name, nullptr, nullptr);
    record->value.text = first;
    if (name == kw_FileNamePrefix) {
        directive_state.file_name_prefix = first;
    } else if (name == kw_FileNameSuffix) {
        directive_state.file_name_suffix = first;
    } else {
        const char* second = parse_string();
        if (second == nullptr) {
            freemem(record);
            return;
        }
        record->second_value.text = second;
        directive_state.file_name_extensions[0] = first;
        directive_state.file_name_extensions[1] = second;
    }
    file_directive(record);
}

void read_standard_directive(bool name_read) {
    directive_state.standard_seen = true;
    if (!name_read) next_token();
    if (skip_unsupported_directive(UNSUPPORTED_STANDARD_MODE)) return;
    name_atom* name = current_token.atom;
    int32_t line = current_token.line;
    if (!at_name() || !is_standard_name(name)) {
        report_error(ERROR_PLAIN, 0, line, msg::C0489E, found_token_text());
        if (current_token.code == TK_DIRECTIVE_END) return;
        next_token();
        if (current_token.code == TK_DIRECTIVE_END) return;
        value_node* oid = nullptr;
        def_path* target = read_reference(&oid, true);
        if (target == nullptr) return;
        directive_record* record = make_record(DIRECTIVE_STANDARD, name, target, oid);
        record->state = DIRECTIVE_APPLIED; // an unknown directive has no effect
        file_directive(record);
        return;
    }
    if (name == kw_WorkingSet) {
        read_working_set(line);
    } else if (name == kw_RealRepresentation) {
        read_real_representation();
    } else if (name == kw_PDU || name == kw_Remove) {
        read_reference_list(name);
    } else if (name == kw_FileNamePrefix || name == kw_FileNameSuffix || name == kw_FileNameExtension) {
        read_file_name_directive(name);
    } else {
        read_standard_with_reference(name, line);
    }
}

// --- Vendor directives: the targeted form -----------------------------------------------

// The XEREncodeFunction parameter: an optional absolute reference whose
// _FunctionParameter_ record holds the parameter cell that the function shares.
void parse_function_parameter(directive_record* record) {
    if (current_token.code != TK_TYPEREFERENCE) return;
    value_node* oid = nullptr;
    def_path* parameter = read_reference(&oid, true);
    if (parameter == nullptr) return;
    int32_t* cell = nullptr;
    for (directive_node* node = path_directives(parameter); node != nullptr && cell == nullptr; node = node->next_cell)
        if (node->directive != nullptr && node->directive->name == kw_FunctionParameter)
            cell = static_cast<int32_t*>(node->directive->value.word);
    if (cell == nullptr) {
        cell = static_cast<int32_t*>(getmem(sizeof(int32_t)));
        *cell = -1;
        directive_record* shared = make_record(DIRECTIVE_VENDOR, kw_FunctionParameter, path_copy(parameter), oid);
        shared->instance = 1;
        shared->value.word = cell;
        file_directive(shared);
    }
    record->second_value.word = parameter;
    record->third_value.word = cell;
}

// The option that a directive contradicts when it was given explicitly, for C1143W.
struct contradicting_option {
    name_atom* const* atom;
    int flag_id;
    bool flag_off; // the directive contradicts the option turned off
    const char* directive_text;
    const char* option_text;
};
const contradicting_option contradictions[] = {
    {&kw_HelperMacro, flag::helperMacros, true, "VYR.HelperMacro", "noHelperMacro"},
    {&kw_NoHelperMacro, flag::helperMacros, false, "VYR.NoHelperMacro", "helperMacro"},
    {&kw_HelperListAPI, flag::helperListAPI, true, "VYR.HelperListAPI", "noHelperListAPI"},
    {&kw_NoHelperListAPI, flag::helperListAPI, false, "VYR.NoHelperListAPI", "helperListAPI"},
    {&kw_SampleCode, flag::sampleCode, true, "VYR.SampleCode", "noSampleCode"},
};

// C1143W when the directive contradicts an option given explicitly; true then.
bool contradicted_by_option(const name_atom* name, int32_t line) {
    for (const contradicting_option& c : contradictions) {
        if (*c.atom != name || !flag_explicit(c.flag_id)) continue;
        if (flag_on(c.flag_id) == c.flag_off) continue;
        report_warning(0, line, msg::C1143W, c.directive_text, c.option_text);
        return true;
    }
    return false;
}

// The callback directives need the partial-decoding options: C1319W otherwise; true then.
bool callback_without_partial_decoding(const name_atom* name, int32_t line) {
    if ((name != kw_DataCallback && name != kw_InfoCallback) || partial_decoding_enabled()) return false;
    report_warning(0, line, msg::C1319W, name->text, "enablePartialDecode/-partialDecodeOnly");
    return true;
}

// Reads the argument of a targeted vendor directive into the record; false when the
// record is not to be filed.
bool read_targeted_argument(name_atom* name, int32_t line, directive_record* record) {
    if (name == kw_TYPENAME || name == kw_ExtractType) {
        if (name == kw_ExtractType && current_token.code == TK_DIRECTIVE_END) return true;
        record->value.text = parse_name_or_string("type name");
        return record->value.text != nullptr;
    }
    if (name == kw_FIELDNAME || name == kw_VALNAME || name == kw_FUNCNAME || name == kw_UserClass ||
        name == kw_PACKAGE) {
        const char* what = name == kw_FIELDNAME    ? "field name"
                           : name == kw_VALNAME    ? "value name"
                           : name == kw_FUNCNAME   ? "constraint function name"
                           : name == kw_UserClass ? "user class name"
                                                   : "class name with package";
        record->value.text = parse_name_or_string(what);
        return record->value.text != nullptr;
    }
    if (name == kw_DefineName) {
        record->value.text = parse_name_or_string("define name");
        if (record->value.text == nullptr) return false;
        if (compat_flag_on(compat::nodecouplednames)) {
            report_warning(0, line, "%s", ide_mode() ? msg::C0500W_gui : msg::C0500W);
            record->state = DIRECTIVE_APPLIED;
        }
        return true;
    }
    if (int32_t kind = user_function_kind_of(name); kind != 0 && name != kw_Truncate) {
        const char* description = user_function_kinds[kind - 1].text;
        char what[128];
        std::snprintf(what, sizeof what, "%s name", description != nullptr ? description : "function");
        record->value.text = parse_name_or_string(what);
        if (record->value.text == nullptr) return false;
        if (name == kw_XEREncodeFunction) parse_function_parameter(record);
        return true;
    }
    if (name == kw_Truncate) {
        int64_t number = 0;
        if (!read_number(&number, "NUMBER")) return false;
        record->value.number = int32_t(number > INT32_MAX ? INT32_MAX : number);
        return true;
    }
    if (name == kw_CODESEG) {
        int32_t segment = 0;
        if (!read_codeseg_segment(line, &segment)) return false;
        record->value.number = segment;
        return true;
    }
    if (name == kw_UseThis) {
        value_node* oid = nullptr;
        def_path* shared = read_reference(&oid, true);
        if (shared == nullptr) return false;
        record->value.word = shared;
        record->second_value.word = oid;
        directive_state.use_this_present = true;
        return true;
    }
    if (name == kw_OBJECTID) {
        if (current_token.code == TK_NUMBER) {
            int64_t count = 0;
            read_number(&count, "NUMBER");
            if (count < 2) {
                report_error(ERROR_PLAIN, 0, line, msg::C0260E, "value that is equal to 2 or greater");
                count = -1;
            }
            record->value.number = int32_t(count > INT32_MAX ? INT32_MAX : count);
        } else if (current_token.atom == kw_ENCODED) {
            record->second_value.flags = DIR1_ENCODED;
            next_token();
        } else if (current_token.atom == kw_SHORT || current_token.atom == kw_INT || current_token.atom == kw_LONG) {
            record->second_value.flags = find_flag_directive(current_token.atom)->bit;
            next_token();
        } else {
            report_expecting("NUMBER");
            return false;
        }
        return true;
    }
    if (name == kw_ASN1VER) {
        int32_t year_line = current_token.line;
        const char* written = current_token.code == TK_NUMBER ? num_to_text_copy(&current_token.number) : nullptr;
        int64_t year = 0;
        if (!read_number(&year, "NUMBER")) return false;
        if (!valid_year(year)) {
            report_error(ERROR_PLAIN, 0, year_line, msg::A0120E, YEARS, written);
            return false;
        }
        record->value.number = int32_t(year);
        return true;
    }
    if (name == kw_HeaderName) {
        record->value.text = parse_string();
        return record->value.text != nullptr;
    }
    if (name == kw_TypeIndex || name == kw_ObjectSetIndex) {
        int64_t index = 0;
        if (!read_index(&index)) return false;
        record->value.number = int32_t(index);
        int32_t& highest = name == kw_TypeIndex ? directive_state.highest_type_index
                                                : directive_state.highest_object_set_index;
        if (index > highest) highest = int32_t(index);
        return true;
    }
    if (name == kw_Stylesheet || name == kw_DTD || name == kw_XSD) {
        note_schema_request(name);
        if (current_token.code == TK_CSTRING) {
            const char* what = name == kw_Stylesheet ? "stylesheet file name"
                               : name == kw_DTD      ? "DTD file name"
                                                     : "XSD file name";
            record->value.text = parse_name_or_string(what);
        }
        return true;
    }
    if (name == kw_SampleCode || name == kw_NoSampleCode) {
        record->value.number = 1;
        if (current_token.code != TK_DIRECTIVE_END) report_expecting(REFERENCE_OR_END);
        return true;
    }
    if (name == kw_EXTENSIBLE && packed_encoding_rules_given())
        report_warning(0, line, msg::C1298W, "--<VYR.EXTENSIBLE>--", "", "", "--<VYR.EXTENSIBLE>--", "directive");
    return true;
}

void read_targeted_vendor_directive(name_atom* name, int32_t line) {
    if (callback_without_partial_decoding(name, line) || contradicted_by_option(name, line)) {
        skip_to_entry_end();
        return;
    }
    scoped_recovery_flag underscores(lexer_mode.underscore_names, name == kw_FUNCNAME);
    scoped_recovery_flag colons(lexer_mode.colon_names, name == kw_FUNCNAME);
    value_node* oid = nullptr;
    def_path* target = read_reference(&oid, true);
    if (target == nullptr) return;
    directive_record* record = make_record(DIRECTIVE_VENDOR, name, target, oid);
    record->line = line;
    if (!read_targeted_argument(name, line, record)) {
        path_free(target);
        freemem(record);
        return;
    }
    file_directive(record);
}

// --- Vendor directives: the global form --------------------------------------------------

// The names that must be the last word of a global form, and the expectation otherwise.
bool ends_here(const char* expecting) {
    if (current_token.code == TK_DIRECTIVE_END) return true;
    report_expecting(expecting);
    return false;
}

void set_global_bits(directive_word_index word, uint32_t bits, bool set) {
    if (set)
        global_word(word) |= bits;
    else
        global_word(word) &= ~bits;
    global_given(word) |= bits;
}

// SampleCode without a target: an optional mode, then an optional reference.
void read_global_sample_code(int32_t line) {
    if (contradicted_by_option(kw_SampleCode, line)) {
        skip_to_entry_end();
        return;
    }
    int32_t mode = 1;
    int64_t count = 0;
    if (current_token.code == TK_VALUEREFERENCE) {
        const name_atom* word = current_token.atom;
        if (word == kw_values) {
            mode = 3;
        } else if (word == kw_pdus) {
            mode = 2;
        } else if (word == kw_count) {
            mode = 4;
        } else if (word == kw_selection) {
            mode = 5;
            directive_state.selection_requested = true;
        } else {
            report_expecting("'values', 'pdus', 'count' or 'selection'");
            return;
        }
        next_token();
        if (mode == 4) {
            if (current_token.code == TK_COLON) next_token();
            if (current_token.code != TK_NUMBER) {
                report_expecting("a non-negative integer");
                return;
            }
            read_number(&count, "a non-negative integer");
        }
    }
    if (current_token.code == TK_TYPEREFERENCE) {
        value_node* oid = nullptr;
        def_path* target = read_reference(&oid, true);
        if (target == nullptr) return;
        directive_record* record = make_record(DIRECTIVE_VENDOR, kw_SampleCode, target, oid);
        record->line = line;
        record->value.number = mode;
        record->second_value.number = int32_t(count > INT32_MAX ? INT32_MAX : count);
        file_directive(record);
        return;
    }
    if (!ends_here(REFERENCE_OR_END)) return;
    if (mode >= 1 && mode <= 3) {
        set_global_bits(WORD_C, DIR3_SAMPLE_CODE, true);
        directive_state.sample_code_mode = mode;
    } else if (mode == 4) {
        directive_state.sample_code_count = int32_t(count > INT32_MAX ? INT32_MAX : count);
    }
}

void read_helper_list_directive(name_atom* name, int32_t line) {
    bool set = name == kw_HelperListAPI;
    if (contradicted_by_option(name, line)) {
        skip_to_entry_end();
        return;
    }
    if (current_token.code != TK_DIRECTIVE_END) {
        if (!apply_to_builtin_types(DIR2_HELPER_LIST_API, set, true, name, HELPER_LIST_TYPES))
            report_expecting(HELPER_LIST_TYPES);
        return;
    }
    set_global_bits(WORD_B, DIR2_HELPER_LIST_API, set);
    if (!set) set_flag(flag::helperListAPI, false);
}

void read_global_vendor_directive(name_atom* name, int32_t line) {
    flag_words words{&global_word(WORD_A), &global_given(WORD_A), &global_given(WORD_B),
                     &directive_state.objectid_arcs, &directive_state.objectid_arc_size};
    if (is_plain_flag_directive(name)) {
        if (name == kw_EXTENSIBLE && packed_encoding_rules_given())
            report_warning(0, line, msg::C1298W, "--<VYR.EXTENSIBLE>--", "", "", "--<VYR.EXTENSIBLE>--", "directive");
        read_flag_directive_rest(name, line, words);
        return;
    }
    if (parse_builtin_list_directive(name, LIST_FORM_VENDOR)) return;
    if (parse_target_setting(name, line)) return;
    if (name == kw_ENCODABLE) {
        report_expecting("an absolute reference, to a component within a CHOICE, SEQUENCE, or SET type");
    } else if (name == kw_TIMESTRUCT) {
        if (current_token.code == TK_DIRECTIVE_END) {
            for (type_node* type : {predefined_utc_time, predefined_generalized_time}) {
                if (type == nullptr) continue;
                type_info* info = builtin_default_info(type);
                set_builtin_flags2(info, DIR2_TIMESTRUCT, true);
                info->directives[0] &= ~DIR1_NULLTERM;
            }
        } else if (!apply_to_builtin_types(DIR2_TIMESTRUCT, true, true, name, ABSOLUTE_REFERENCE)) {
            report_expecting(ABSOLUTE_REFERENCE);
        }
    } else if (name == kw_Stylesheet || name == kw_DTD || name == kw_XSD) {
        uint32_t bit = name == kw_Stylesheet ? DIR2_STYLESHEET : name == kw_DTD ? DIR2_DTD : DIR2_XSD;
        set_global_bits(WORD_B, bit, true);
        note_schema_request(name);
        const char* file = current_token.code == TK_CSTRING ? parse_string() : nullptr;
        if (name == kw_XSD && !flag_on(flag::zxsd)) directive_state.xsd_file_name = file;
    } else if (name == kw_HelperMacro || name == kw_NoHelperMacro) {
        if (contradicted_by_option(name, line)) {
            skip_to_entry_end();
            return;
        }
        if (!ends_here(REFERENCE_OR_END)) return;
        set_global_bits(WORD_B, DIR2_HELPER_MACRO, name == kw_HelperMacro);
        if (name == kw_NoHelperMacro) set_flag(flag::helperMacros, false);
    } else if (name == kw_HelperListAPI || name == kw_NoHelperListAPI) {
        read_helper_list_directive(name, line);
    } else if (name == kw_SelfCompleteWildcard || name == kw_ExtensibleUseType || name == kw_ExerNumericBoolean) {
        if (!ends_here(REFERENCE_OR_END)) return;
        uint32_t bit = name == kw_SelfCompleteWildcard ? DIR2_SELF_COMPLETE_WILDCARD
                       : name == kw_ExtensibleUseType  ? DIR2_EXTENSIBLE_USE_TYPE
                                                       : DIR2_EXER_NUMERIC_BOOLEAN;
        set_global_bits(WORD_B, bit, true);
    } else if (name == kw_SampleCode) {
        read_global_sample_code(line);
    } else if (name == kw_NoSampleCode || name == kw_NonUnionOpenType) {
        if (!ends_here(REFERENCE_OR_END)) return;
        if (name == kw_NoSampleCode)
            set_global_bits(WORD_C, DIR3_SAMPLE_CODE, false);
        else
            set_global_bits(WORD_C, DIR3_NON_UNION_OPEN_TYPE, true);
    }
    // The other global forms have no effect and file no record.
}

} // namespace

void parse_standard_directive() {
    read_standard_directive(false);
    finish_scoped_directive();
}

void parse_vendor_directive() {
    next_token();
    name_atom* name = current_token.atom;
    int32_t line = current_token.line;
    if (at_name() && name != kw_PDU && is_standard_name(name)) {
        read_standard_directive(true);
        finish_scoped_directive();
        return;
    }
    if (at_name() && name == kw_ROOT) {
        directive_state.root_given = true;
        next_token();
        parse_root_module_list();
        finish_scoped_directive();
        return;
    }
    directive_state.other_seen = true;
    if (skip_unsupported_directive(UNSUPPORTED_GLOBAL_MODE)) {
        finish_scoped_directive();
        return;
    }
    bool named = at_name() || (name != nullptr && current_token.code != TK_DIRECTIVE_PARAMETER);
    if (!named || !is_vendor_name(name)) {
        report_error(ERROR_PLAIN, 0, line, msg::C0489E, found_token_text());
        if (current_token.code != TK_DIRECTIVE_END) {
            next_token();
            if (current_token.code == TK_TYPEREFERENCE) {
                value_node* oid = nullptr;
                def_path* target = read_reference(&oid, true);
                if (target != nullptr) path_free(target);
            }
        }
        finish_scoped_directive();
        return;
    }
    next_token();
    if (name == kw_CommentPreservation) {
        const char* word = current_token.atom != nullptr ? current_token.atom->text : "";
        if (std::strcmp(word, "ON") == 0 || std::strcmp(word, "OFF") == 0) {
            set_comment_switch(word[1] == 'N');
            next_token();
        } else {
            report_expecting("\"ON\" or \"OFF\"");
        }
        finish_scoped_directive();
        return;
    }
    bool global_only = name == kw_COPYRIGHT || name == kw_COMMENT || name == kw_LENGTHSIZE ||
                       name == kw_INCLUDES || name == kw_SUPPRESS || name == kw_SHORTENNAMES || name == kw_TARGET;
    bool objectid_global = name == kw_OBJECTID &&
                           (current_token.code == TK_NUMBER || current_token.atom == kw_ENCODED ||
                            current_token.atom == kw_SHORT || current_token.atom == kw_INT || current_token.atom == kw_LONG);
    if (global_only) {
        parse_target_setting(name, line);
    } else if (current_token.code == TK_TYPEREFERENCE && !objectid_global) {
        read_targeted_vendor_directive(name, line);
    } else if (requires_target(name)) {
        report_expecting(ABSOLUTE_REFERENCE);
    } else {
        read_global_vendor_directive(name, line);
    }
    finish_scoped_directive();
}
