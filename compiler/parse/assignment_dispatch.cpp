// Assignment dispatch: reads the assignments of one module body, choosing the parser of
// each assignment from its first tokens, and resumes with the next assignment after a
// syntax error.
#include "compiler/parse/assignment_dispatch.h"

#include <string>

#include "compiler/directives/definition_paths.h"
#include "compiler/basic/heap.h"
#include "compiler/ast/keyword_atoms.h"
#include "compiler/ast/name_table.h"
#include "compiler/basic/option_queries.h"
#include "compiler/parse/token_expectation.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/recovery.h"
#include "compiler/lex/comment_collection.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/outline.h"
#include "compiler/lex/reserved_words.h"
#include "compiler/lex/source_lines.h"
#include "compiler/lex/syntax_version.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"
#include "compiler/parse/macro_notation.h"
#include "compiler/ast/module_record.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"
#include "compiler/parse/parameterized_assignments.h"
#include "compiler/parse/type_parser.h"
#include "compiler/parse/value_assignment.h"
#include "compiler/parse/xml_values.h"

namespace {


// The one-word built-in type keywords: a redefinition of one of them is an error.
const int32_t builtin_type_keywords[] = {
    /*  0 */ TK_BOOLEAN,
    /*  1 */ TK_ANY,
    /*  2 */ TK_NULL,
    /*  3 */ TK_INTEGER,
    /*  4 */ TK_REAL,
    /*  5 */ TK_EXTERNAL,
    /*  6 */ TK_CHOICE,
    /*  7 */ TK_SET,
    /*  8 */ TK_SEQUENCE,
    /*  9 */ TK_CLASS,
    /* 10 */ TK_ENUMERATED,
    /* 11 */ TK_UTCTime,
    /* 12 */ TK_GeneralizedTime,
    /* 13 */ TK_DATE,
    /* 14 */ TK_TIME,
    /* 15 */ TK_DATE_TIME,
    /* 16 */ TK_DURATION,
    /* 17 */ TK_TIME_OF_DAY,
    /* 18 */ TK_OID_IRI,
    /* 19 */ TK_RELATIVE_OID_IRI,
    /* 20 */ TK_ABSTRACT_SYNTAX,
    /* 21 */ TK_TYPE_IDENTIFIER,
    /* 22 */ TK_GeneralString,
    /* 23 */ TK_GraphicString,
    /* 24 */ TK_ISO646String,
    /* 25 */ TK_IA5String,
    /* 26 */ TK_NumericString,
    /* 27 */ TK_ObjectDescriptor,
    /* 28 */ TK_VisibleString,
    /* 29 */ TK_PrintableString,
    /* 30 */ TK_TeletexString,
    /* 31 */ TK_T61String,
    /* 32 */ TK_UTF8String,
    /* 33 */ TK_VideotexString,
    /* 34 */ TK_BMPString,
    /* 35 */ TK_UniversalString,
};

// The type words that may follow "::=" '<' in an XML value assignment (besides a
// typereference).
const int32_t xml_type_words[] = {
    /*  0 */ TK_BOOLEAN,
    /*  1 */ TK_INTEGER,
    /*  2 */ TK_BIT,
    /*  3 */ TK_OCTET,
    /*  4 */ TK_NULL,
    /*  5 */ TK_OBJECT,
    /*  6 */ TK_REAL,
    /*  7 */ TK_GeneralizedTime,
    /*  8 */ TK_GeneralString,
    /*  9 */ TK_IA5String,
    /* 10 */ TK_ISO646String,
    /* 11 */ TK_NumericString,
    /* 12 */ TK_ObjectDescriptor,
    /* 13 */ TK_PrintableString,
    /* 14 */ TK_T61String,
    /* 15 */ TK_TeletexString,
    /* 16 */ TK_UniversalString,
    /* 17 */ TK_UTCTime,
    /* 18 */ TK_VideotexString,
    /* 19 */ TK_VisibleString,
    /* 20 */ TK_BMPString,
    /* 21 */ TK_UTF8String,
    /* 22 */ TK_DATE,
    /* 23 */ TK_DATE_TIME,
    /* 24 */ TK_DURATION,
    /* 25 */ TK_TIME,
    /* 26 */ TK_TIME_OF_DAY,
    /* 27 */ TK_OID_IRI,
    /* 28 */ TK_RELATIVE_OID_IRI,
};

// The built-in string types that 1990 modules defined for themselves, with the universal
// tag number of the definition "[UNIVERSAL n] IMPLICIT OCTET STRING".
struct builtin_string_redefinition {
    int32_t code;
    int32_t tag;
};
const builtin_string_redefinition string_redefinitions[] = {
    /* 0 */ {TK_UTF8String, 12},
    /* 1 */ {TK_BMPString, 30},
    /* 2 */ {TK_UniversalString, 28},
};

bool at_list_end() {
    int32_t code = current_token.code;
    return code == TK_END || code == TK_ENCODING_CONTROL || code == TK_EOF;
}

// The assignment's step on the current path; a typereference's step is marked as the
// step of a type, class or object-set assignment.
void push_assignment_path(name_atom* name, bool type_name) {
    path_push(current_path, PATH_STEP_NAME, PATH_LEVEL_ASSIGNMENT, name, 0);
    if (path_step* step = path_last_step(current_path)) step->type_reference_assignment = type_name ? 1 : 0;
}

void pop_assignment_path() {
    path_pop(current_path);
}

// After a syntax error: the steps that the abandoned assignment left on the path go.
void empty_path_to_module_level() {
    while (path_last_step(current_path) != nullptr)
        path_pop(current_path);
}

// A redefinition of a built-in type: "UTF8String ::= [UNIVERSAL 12] IMPLICIT OCTET
// STRING" as 1990 modules wrote it is accepted after A1162E; any other is a syntax error.
void parse_builtin_redefinition() {
    const char* name = token_name(current_token.code);
    const builtin_string_redefinition* row = nullptr;
    for (const builtin_string_redefinition& r : string_redefinitions)
        if (r.code == current_token.code) row = &r;
    if (row == nullptr) {
        report_error(ERROR_SYNTAX, 0, current_token.line, msg::A1162E, name);
        return;
    }
    report_downgradable_error(bad_values_allowed() ? int(ERROR_AS_WARNING) : int(ERROR_PLAIN), 0,
                              current_token.line, msg::A1162E, name);
    next_token();
    match_token(TK_ASSIGNMENT);
    match_token(TK_LBRACKET);
    match_token(TK_UNIVERSAL);
    if (current_token.code != TK_NUMBER) {
        syntax_error_expecting_text("a tag number", EXPECTING_SYNTAX);
    } else {
        if (num_low32(&current_token.number) != row->tag || current_token.number.sign != 0 ||
            current_token.number.limbs[2] != 0 || current_token.number.limbs[3] != 0) {
            std::string expected = std::string("the '") + name + "' tag " + std::to_string(row->tag);
            report_error(ERROR_PLAIN, 0, current_token.line, msg::A0120E, expected.c_str(),
                         num_to_text(&current_token.number));
        }
        next_token();
    }
    match_token(TK_RBRACKET);
    match_token(TK_IMPLICIT);
    match_token(TK_OCTET);
    match_token(TK_STRING);
}

// What stands where an assignment must begin but no name does.
void report_misplaced_token(const module_record* module) {
    peek_tokens();
    if (starts_builtin_type() && lookahead[0].code == TK_ASSIGNMENT) {
        parse_builtin_redefinition();
        return;
    }
    if (current_token.code == TK_EXPORTS && module->imports_present) {
        report_error(ERROR_SYNTAX, 0, current_token.line, msg::A0120E, "an assignment statement or 'END'",
                     "EXPORTS.  The 'Exports' clause shall be the first clause in the 'ModuleBody'");
        return;
    }
    syntax_error_expecting_text("an assignment statement or 'END'", EXPECTING_SYNTAX);
}

// Whether a value set assignment may begin at the token after a typereference.
bool value_set_allowed() {
    if (syntax_1990_given()) return false;
    peek_tokens();
    return lookahead[0].code != TK_ASSIGNMENT || lookahead[1].code == TK_LBRACE;
}

bool starts_governor() {
    return starts_type_notation() || current_token.code == TK_TYPE_IDENTIFIER ||
           current_token.code == TK_ABSTRACT_SYNTAX;
}

// Reads one assignment whose name is the current token; returns its binding (none when
// the parser made none) and sets the outline flags.
name_binding* dispatch_assignment(name_atom* name, bool type_name, module_record* module, uint32_t& flags) {
    if (current_token.code == TK_LBRACE && using_2008_syntax()) {
        check_syntax_version(SYNTAX_LATER, "Parameterized assignment");
        flags |= OUTLINE_PARAMETERIZED_ASSIGNMENT;
        if (type_name) {
            flags |= OUTLINE_TYPE_ASSIGNMENT;
            return parse_parameterized_type_assignment(name, module);
        }
        flags |= OUTLINE_VALUE_ASSIGNMENT;
        return parse_parameterized_value_assignment(name, module);
    }
    if (current_token.code == TK_ASSIGNMENT) {
        if (!type_name && xml_value_follows()) {
            flags |= OUTLINE_VALUE_ASSIGNMENT;
            return parse_xml_value_assignment(name, 0);
        }
        if (!type_name)
            report_error(ERROR_PLAIN, PRINT_AT_PREVIOUS_TOKEN, current_token.line, msg::A0083E, name->text,
                         "typereference", "");
        flags |= OUTLINE_TYPE_ASSIGNMENT;
        return parse_type_assignment(name, 0, module);
    }
    if (current_token.code == TK_TYPEREFERENCE && current_token.atom == kw_MACRO) {
        check_syntax_version(SYNTAX_1990, "Macro definition");
        if (syntax_2008_given()) report_warning(0, current_token.line, msg::A0433W, "MACRO");
        flags |= OUTLINE_MACRO_DEFINITION;
        scoped_recovery_flag macro(in_macro_definition, true);
        return parse_macro_definition(name);
    }
    if (type_name) {
        if (value_set_allowed()) {
            if (!starts_governor()) {
                syntax_error_expecting_text("'::=', '{' or an ASN.1 Type", EXPECTING_SYNTAX);
                return nullptr;
            }
            check_syntax_version(SYNTAX_LATER, "Value set assignment");
            if (path_step* step = path_last_step(current_path)) step->value_set_assignment = 1;
            flags |= OUTLINE_VALUE_SET_ASSIGNMENT;
            return parse_value_set_assignment(name, 0, module);
        }
        report_error(ERROR_PLAIN, 0, current_token.line, msg::A0084E, name->text,
                     "valuereference or objectreference");
    }
    flags |= OUTLINE_VALUE_ASSIGNMENT;
    return parse_value_assignment(name, false, module);
}

// Gives the assignment's outline item the flags of what was parsed when the assignment
// ends, also when a syntax error leaves it half read.
struct assignment_item_flags {
    outline_item* item;
    uint32_t flags = 0;
    ~assignment_item_flags() { outline_add_flags(item, flags); }
};

// The comment list of an assignment's definition: the type's or the value's (for a
// parameterized assignment, those of its right side); none for a MACRO definition,
// whose comments are dropped.
comment_record** definition_comments(name_binding* binding) {
    void* definition = binding->definition;
    if (definition == nullptr) return nullptr;
    switch (binding->kind) {
    case BIND_TYPEREFERENCE:
        return &static_cast<type_node*>(definition)->comments;
    case BIND_VALUEREFERENCE:
        return &static_cast<value_node*>(definition)->comments;
    case BIND_PARAMETERIZED_TYPEREFERENCE:
    case BIND_PARAMETERIZED_VALUEREFERENCE: {
        parameterized_assignment* assignment = static_cast<parameterized_assignment*>(definition);
        if (assignment->right_side != nullptr) return &assignment->right_side->comments;
        if (assignment->value != nullptr) return &assignment->value->comments;
        return nullptr;
    }
    default:
        return nullptr;
    }
}

// A parameterized assignment's record keeps the outline item of its assignment.
void record_parameterized_item(name_binding* binding, outline_item* item) {
    if (item == nullptr || binding == nullptr || binding->definition == nullptr) return;
    if (binding->kind == BIND_PARAMETERIZED_TYPEREFERENCE || binding->kind == BIND_PARAMETERIZED_VALUEREFERENCE)
        static_cast<parameterized_assignment*>(binding->definition)->outline = item;
}

// Where the lexer stands, to tell whether a recovery moved on.
struct token_place {
    int32_t line;
    int64_t offset;
    int32_t code;
    bool operator==(const token_place& other) const {
        return line == other.line && offset == other.offset && code == other.code;
    }
};

token_place place_now() {
    return {current_token.line, token_file_offset(false), current_token.code};
}

} // namespace

void append_assignment(module_assignment*** tail, name_atom* name, name_binding* definition) {
    // Cells that a MACRO instance appended while the assignment was read lie after the
    // tail: the new cell goes after them.
    while (**tail != nullptr)
        *tail = &(**tail)->next;
    module_assignment* cell = new_record<module_assignment>();
    cell->name = name;
    cell->binding = definition;
    **tail = cell;
    *tail = &cell->next;
}

void add_unique(number_set_cell** set, int32_t number) {
    number_set_cell** link = set;
    for (; *link != nullptr; link = &(*link)->next)
        if ((*link)->number == number) return;
    number_set_cell* cell = new_record<number_set_cell>();
    cell->number = number;
    *link = cell;
}

bool starts_builtin_type() {
    return code_in(current_token.code, builtin_type_keywords);
}

bool xml_value_follows() {
    peek_tokens();
    if (lookahead[0].code != TK_LESS) return false;
    return lookahead[1].code == TK_TYPEREFERENCE || code_in(lookahead[1].code, xml_type_words);
}

void parse_assignments(module_assignment** tail, module_record* module) {
    scoped_recovery_flag armed(recovery_state.next_assignment_armed, true);
    scoped_recovery_flag skip(recovery_state.skip_assignment_on_error, true);
    bool header = (module->flags & MODULE_HAS_HEADER) != 0;
    outline_item* item = nullptr;
    bool recovered = false;
    token_place recovery_place{};
    for (;;) {
        try {
            while (!at_list_end()) {
                outline_end(item, nullptr);
                item = outline_begin(OUTLINE_KIND_ASSIGNMENT);
                int32_t code = current_token.code;
                if (code != TK_TYPEREFERENCE && code != TK_VALUEREFERENCE) {
                    token_place before = place_now();
                    report_misplaced_token(module);
                    if (place_now() == before) next_token();
                    continue;
                }
                if (!header && code == TK_TYPEREFERENCE && at_module_header()) break;
                name_atom* name = current_token.atom;
                bool type_name = code == TK_TYPEREFERENCE;
                push_assignment_path(name, type_name);
                next_token();
                note_comment_reference(true);
                assignment_item_flags item_flags{item};
                name_binding* definition = dispatch_assignment(name, type_name, module, item_flags.flags);
                if (definition != nullptr) {
                    append_assignment(&tail, name, definition);
                    set_comment_target(definition_comments(definition));
                }
                pop_assignment_path();
                outline_end(item, definition);
                record_parameterized_item(definition, item);
                item = nullptr;
            }
            break;
        } catch (const next_assignment_jump&) {
            empty_path_to_module_level();
            // A recovery that stopped where the previous one did would start the same
            // failing assignment again: one token is passed over then.
            token_place here = place_now();
            if (recovered && here == recovery_place && !at_list_end()) next_token();
            recovered = true;
            recovery_place = place_now();
        }
    }
    outline_end(item, nullptr);
}
