// The module parser: the ModuleDefinition of X.680 from the module identifier to END.
// The header gives the module's name, object identifier, tagging default and
// extensibility; the body its exports, imports and assignments. A module header may be
// left out under -assignments; modules of Encoding Control Notation are skipped.
#include "compiler/parse/module_parser.h"

#include <cstdio>

#include "compiler/parse/deferred_values.h"
#include "compiler/directives/definition_paths.h"
#include "compiler/directives/directive_application.h"
#include "compiler/directives/directive_parser.h"
#include "compiler/directives/directive_records.h"
#include "compiler/check/checker_state.h"
#include "compiler/check/oid_values.h"
#include "compiler/check/permitted_alphabets.h"
#include "compiler/check/semantic_resets.h"
#include "compiler/basic/heap.h"
#include "compiler/ast/keyword_atoms.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/target_sizes.h"
#include "compiler/ast/value_node.h"
#include "compiler/parse/token_expectation.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/recovery.h"
#include "compiler/encoding/encoding_prefixes.h"
#include "compiler/encoding/instruction_model.h"
#include "compiler/lex/comment_collection.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/outline.h"
#include "compiler/lex/reserved_words.h"
#include "compiler/lex/syntax_version.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"
#include "compiler/parse/assignment_dispatch.h"
#include "compiler/parse/imports_exports.h"
#include "compiler/ast/module_record.h"
#include "compiler/parse/value_parser.h"

bool in_module_header = false;
bool in_module_body = false;
int32_t module_tagging_default = TAGS_EXPLICIT;
bool module_extensibility_implied = false;

namespace {

// Outline item kinds of the module parser.
enum : int {
    OUTLINE_MODULE = 1,
    OUTLINE_EXPORTS = 2,
    OUTLINE_IMPORTS = 3,
    OUTLINE_ENCODING_CONTROL = 18,
};

// The counter of made-up module names "Dummy_<n>".
uint16_t dummy_name_counter = 0;

// Set by parse_module when it took over a record that a reference had made before the
// module was read; the body's root rule reads it.
bool record_taken_over = false;

const char NO_MODULE_NAME[] = "NoModuleName";

// A typereference that spells one of the words (exactly or as an accepted misspelling).
bool spells_word(name_atom* atom, name_atom* word) {
    if (atom == nullptr || word == nullptr) return false;
    return atom == word || spelling_match(word->text, atom->text, false) != SPELLING_NO_MATCH;
}

bool spells_module_definitions_word(name_atom* atom) {
    return spells_word(atom, kw_DEFINITIONS) || spells_word(atom, kw_ENCODING_DEFINITIONS) ||
           spells_word(atom, kw_LINK_DEFINITIONS);
}

// A module header starts at the current token (for a file of assignments without header).
bool header_follows() {
    return current_token.code == TK_DEFINITIONS || at_module_header();
}

void push_module_path(name_atom* name) {
    path_push(current_path, PATH_STEP_NAME, PATH_LEVEL_MODULE, name, 0);
}

void pop_module_path() {
    path_pop(current_path);
}

// The binding at the head of the scope chain now: the mark to which a scope opened now
// is closed again.
name_binding* scope_mark_now() {
    return scope_head != nullptr ? scope_head->binding : nullptr;
}

// The records that references (the ROOT directive) made before their modules were read.
module_list_cell* reference_records = nullptr;

bool made_by_reference(const module_record* module) {
    for (const module_list_cell* cell = reference_records; cell != nullptr; cell = cell->next)
        if (cell->module == module) return true;
    return false;
}

// The record of the new module: a record that a reference made for this name and
// identifier is taken over when no module took it yet; when one did, the reference is
// ambiguous ("A0306E") and the module gets a record of its own. Modules read before are
// never taken over: a second module of a name is a redefinition, which the register
// reports.
module_record* record_for_module(name_atom* name, value_node* oid) {
    record_taken_over = false;
    for (module_list_cell* cell = module_list; cell != nullptr; cell = cell->next) {
        module_record* known = cell->module;
        if (known == nullptr || known->name != name || !made_by_reference(known)) continue;
        bool matches = oid != nullptr
                           ? known->made_from_name || (known->oid != nullptr &&
                                                       compare_module_oids(known->oid, oid, nullptr, nullptr))
                           : known->oid == nullptr;
        if (!matches) continue;
        if (known->assignments == nullptr && known->end_line == 0) {
            if (known->oid == nullptr) known->oid = oid;
            record_taken_over = true;
            return known;
        }
        report_warning(PRINT_AS_WARNING, current_token.line, msg::A0306E, module_name_text(known));
        break;
    }
    module_record* module = new_record<module_record>();
    module->name = name;
    module->oid = oid;
    return module;
}

// The encoding-reference default of the header (later syntax): "XER INSTRUCTIONS".
void parse_encoding_reference_default(module_record* module) {
    peek_tokens();
    bool instructions_next =
        lookahead[0].code == TK_INSTRUCTIONS ||
        (is_name_code(lookahead[0].code) && lookahead[0].atom != nullptr &&
         lookahead[0].atom->text != nullptr &&
         spelling_match(token_name(TK_INSTRUCTIONS), lookahead[0].atom->text, false) != SPELLING_NO_MATCH);
    if (instructions_next) {
        if (current_token.code != TK_TYPEREFERENCE || !has_no_lowercase(current_token.atom)) {
            syntax_error_expecting_text("an encodingreference", EXPECTING_ERROR);
        } else {
            pair_record* reference = encoding_reference_of(current_token.atom);
            if (encoding_reference_kind(reference) != ENCODING_REFERENCE_XER)
                report_warning(0, current_token.line, msg::A1139W, current_token.atom->text,
                               module_name_text(module));
            module->encoding_reference = reference;
        }
        next_token();
        expect_token_assume(TK_INSTRUCTIONS);
    } else if (current_is_token(TK_INSTRUCTIONS) != SPELLING_NO_MATCH) {
        report_error(ERROR_PLAIN, 0, current_token.line, msg::A0082E, "'encoding reference'");
        next_token();
    }
}

// The TagDefault of the header.
void parse_tag_default(module_record* module) {
    bool later = using_2008_syntax();
    int32_t tagging = -1;
    if (current_token.code == TK_EXPLICIT)
        tagging = TAGS_EXPLICIT;
    else if (current_token.code == TK_IMPLICIT)
        tagging = TAGS_IMPLICIT;
    else if (later && current_token.code == TK_AUTOMATIC)
        tagging = TAGS_AUTOMATIC;
    if (tagging >= 0) {
        if (tagging == TAGS_AUTOMATIC) check_syntax_version(SYNTAX_LATER, "AUTOMATIC TAGS");
        module->tagging_default = tagging;
        next_token();
        expect_token_assume(TK_TAGS);
        return;
    }
    module->tagging_default = TAGS_EXPLICIT;
    if (current_is_token(TK_TAGS) != SPELLING_NO_MATCH) {
        report_error(ERROR_PLAIN, 0, current_token.line, msg::A0082E,
                     later ? "'EXPLICIT', 'IMPLICIT' or 'AUTOMATIC'" : "'EXPLICIT' or 'IMPLICIT'");
        next_token();
    }
}

// Whether -per or -uper was given on the command line (not merely on by default, when no
// encoding rule is chosen).
bool per_option_given() {
    return (flag_explicit(flag::per) && flag_on(flag::per)) ||
           (flag_explicit(flag::uper) && flag_on(flag::uper));
}

// EXTENSIBILITY IMPLIED (later syntax).
void parse_extension_default(module_record* module) {
    if (current_token.code == TK_EXTENSIBILITY) {
        check_syntax_version(SYNTAX_LATER, "EXTENSIBILITY IMPLIED");
        module->extensibility_implied = 1;
        next_token();
        expect_token_assume(TK_IMPLIED);
        if (per_option_given())
            report_warning(0, current_token.line, msg::C1298W, "EXTENSIBILITY IMPLIED", " for module ",
                           module_name_text(module), "EXTENSIBILITY IMPLIED", "keywords");
    } else if (current_token.code == TK_IMPLIED) {
        report_error(ERROR_PLAIN, 0, current_token.line, msg::A0082E, "EXTENSIBILITY");
        module->extensibility_implied = 1;
        next_token();
    }
}

// Whether the current token is ENCODING-DEFINITIONS or LINK-DEFINITIONS written as a
// typereference: the header of a module of Encoding Control Notation.
bool at_ecn_header_word() {
    if (current_token.code != TK_TYPEREFERENCE) return false;
    return spells_word(current_token.atom, kw_ENCODING_DEFINITIONS) ||
           spells_word(current_token.atom, kw_LINK_DEFINITIONS);
}

// The root rule of the end of a module body.
void settle_root(module_record* module, bool last_input_file) {
    if (module->root != 0) return;
    if (record_taken_over)
        module->root = 1;
    else if (module_list != nullptr)
        module->root = flag_on(flag::root) ? 1 : 0;
    else
        module->root = (last_input_file && current_token.code == TK_EOF) || flag_on(flag::root) ? 1 : 0;
}

// EXPORTS ... ; at the start of the body.
void parse_exports_clause(module_record* module) {
    if (current_is_token(TK_EXPORTS) == SPELLING_NO_MATCH) {
        module->exports_all = 1;
        return;
    }
    outline_item* item = outline_begin(OUTLINE_EXPORTS);
    next_token();
    if (current_token.code == TK_ALL) {
        module->exports_all = 1;
        next_token();
    } else if (current_token.code != TK_SEMICOLON) {
        module->exports = parse_symbol_list(true);
        module->exports_all = 0;
    }
    expect_token_assume(TK_SEMICOLON);
    outline_end(item, nullptr);
}

// IMPORTS ... ; a syntax error inside the list resumes after the clause.
void parse_imports_clause(module_record* module) {
    if (current_is_token(TK_IMPORTS) == SPELLING_NO_MATCH) return;
    outline_item* item = outline_begin(OUTLINE_IMPORTS);
    next_token();
    module->imports_present = 1;
    try {
        scoped_recovery_flag armed(recovery_state.next_assignment_armed, true);
        scoped_recovery_flag skip(recovery_state.skip_assignment_on_error, true);
        scoped_recovery_flag clause(recovery_state.skip_clause_on_error, true);
        if (current_token.code != TK_SEMICOLON) parse_import_list(module);
        expect_token_assume(TK_SEMICOLON);
    } catch (const next_assignment_jump&) {
        // The error recovery has skipped past the clause's ";" (or to an assignment that
        // plainly starts when the ";" is missing).
    }
    outline_end(item, nullptr);
}

// The module identifiers of a ROOT directive ends at "end of directives".
bool at_directive_end() {
    return current_token.code == TK_DIRECTIVE_END || current_token.code == TK_EOF;
}

} // namespace

name_atom* made_up_module_name() {
    char text[32];
    std::snprintf(text, sizeof text, "Dummy_%d", int(dummy_name_counter));
    ++dummy_name_counter;
    return intern_name(text);
}

name_atom* parse_module_identifier() {
    int32_t code = current_token.code;
    if (code == TK_DEFINITIONS ||
        (code == TK_TYPEREFERENCE && spells_module_definitions_word(current_token.atom))) {
        report_error(ERROR_PLAIN, 0, current_token.line, "%s", msg::A0094E);
        return made_up_module_name();
    }
    if (code == TK_TYPEREFERENCE) {
        name_atom* name = current_token.atom;
        next_token();
        return name;
    }
    if (code == TK_LBRACE) {
        report_error(ERROR_PLAIN, 0, current_token.line, "%s", msg::A0086E);
        return made_up_module_name();
    }
    if (code == TK_VALUEREFERENCE) {
        name_atom* name = current_token.atom;
        report_error(ERROR_PLAIN, 0, current_token.line, msg::A0228E, name->text);
        next_token();
        return name;
    }
    peek_tokens();
    bool end_near = code == TK_EOF;
    for (const lookahead_slot& slot : lookahead)
        end_near = end_near || slot.code == TK_EOF;
    if (!end_near) {
        report_error(ERROR_PLAIN, 0, current_token.line, "%s", msg::A0086E);
        next_token();
        return made_up_module_name();
    }
    // Stray tokens at the end of the file: reported once, and the file is read to its end
    // so that no further module is looked for.
    report_error(ERROR_PLAIN, 0, current_token.line, msg::A0120E, "modulereference", token_name(code));
    while (current_token.code != TK_EOF)
        next_token();
    return nullptr;
}

value_node* parse_definitive_identifier(value_node** iri) {
    if (iri != nullptr) *iri = nullptr;
    value_node* oid = nullptr;
    if (current_token.code == TK_LBRACE) {
        oid = parse_oid_value(predefined_object_identifier, true);
    } else if (current_token.code == TK_VALUEREFERENCE) {
        if (syntax_mode_is_auto())
            check_syntax_version(SYNTAX_1990, "Defined value in module object identifier");
        else
            report_warning(0, current_token.line, "%s", msg::A0324W);
        oid = parse_defined_value(predefined_object_identifier);
    }
    if (oid != nullptr && current_token.code == TK_CSTRING && iri != nullptr) {
        *iri = parse_value(string_type_by_name("OID-IRI"));
        if (*iri != nullptr) {
            // The check reports at the checker's line: that of the IRI.
            const int32_t saved_line = checker.line;
            checker.line = (*iri)->line;
            check_oid_iri_text(*iri, STRING_CODE_OID_IRI, "module identification");
            checker.line = saved_line;
        }
    }
    return oid;
}

value_node* parse_assigned_identifier() {
    if (current_token.code == TK_LBRACE) return parse_oid_value(predefined_object_identifier, false);
    if (current_token.code != TK_VALUEREFERENCE) return nullptr;
    peek_tokens();
    const lookahead_slot& next = lookahead[0];
    if (next.code == TK_COMMA || next.code == TK_FROM || next.code == TK_LBRACE) return nullptr;
    if (next.code == TK_TYPEREFERENCE && next.atom != nullptr &&
        (next.atom == kw_FROM ||
         spelling_match(token_name(TK_FROM), next.atom->text, false) != SPELLING_NO_MATCH))
        return nullptr;
    return parse_defined_value(predefined_object_identifier);
}

module_record* parse_module(bool last_input_file) {
    outline_item* item = outline_begin(OUTLINE_MODULE);
    bool header = !flag_on(flag::assignments) || header_follows();
    name_atom* name;
    if (header) {
        name = parse_module_identifier();
        if (name == nullptr) {
            outline_end(item, nullptr);
            return nullptr;
        }
    } else {
        name = intern_name(NO_MODULE_NAME);
    }

    place_comments(false, current_token.code);
    push_module_path(name);
    module_being_parsed = nullptr;
    module_scope_mark = nullptr;
    clear_syntax_fields();
    name_binding* mark = scope_mark_now();

    value_node* oid = nullptr;
    value_node* iri = nullptr;
    if (header) {
        in_module_header = true;
        oid = using_2008_syntax() ? parse_definitive_identifier(&iri) : parse_assigned_identifier();
        if (at_ecn_header_word()) {
            next_token();
            if (current_token.code == TK_ASSIGNMENT) {
                report_warning(WARNING_SKIP_TO_END, current_token.line, msg::C1281W, name->text);
                in_module_header = false;
                pop_module_path();
                pop_scope(mark, nullptr, nullptr);
                outline_end(item, nullptr);
                return nullptr;
            }
            expect_token_assume(TK_ASSIGNMENT);
        }
    }

    module_record* module = record_for_module(name, oid);
    module->iri = iri;
    if (header) module->flags |= MODULE_HAS_HEADER;
    module->outer_names = mark;
    module->outline = item;
    module_being_parsed = module;
    module_scope_mark = mark;
    copy_syntax_fields(module);
    module->name_text = name->text;
    in_module_header = true;
    register_module(module->oid, module);

    if (!header) {
        module->tagging_default = TAGS_AUTOMATIC;
        module->extensibility_implied = 0;
    } else {
        expect_token_assume(TK_DEFINITIONS);
        if (using_2008_syntax()) parse_encoding_reference_default(module);
        parse_tag_default(module);
        if (using_2008_syntax()) parse_extension_default(module);
    }

    module_tagging_default = module->tagging_default;
    module_extensibility_implied = module->extensibility_implied != 0;
    module->attributes = module_defaults_new();
    read_module_directive_comments(module->attributes);
    apply_module_directives(module);
    apply_target_to_predefined();

    if (header) expect_token_assume(TK_ASSIGNMENT);
    parse_module_body(module, last_input_file, mark);

    set_comment_target(&module->comments);
    name_binding* binding = bind_name(name, BIND_MODULEREFERENCE);
    binding->module = name;
    binding->definition = module;
    in_module_header = false;
    module->later_syntax = using_2008_syntax() ? 1 : 0;
    apply_module_directives(module);
    pop_module_path();
    outline_end(item, module);
    module_being_parsed = nullptr;
    module_scope_mark = nullptr;
    return module;
}

void parse_module_body(module_record* module, bool last_input_file, name_binding* scope_mark) {
    bool header = (module->flags & MODULE_HAS_HEADER) != 0;
    if (header) expect_token_assume(TK_BEGIN);
    in_module_header = false;
    check_forward_references_to(module);
    in_module_body = true;

    parse_exports_clause(module);
    parse_imports_clause(module);

    module_assignment** tail = &module->assignments;
    while (*tail != nullptr)
        tail = &(*tail)->next;
    parse_assignments(tail, module);
    resolve_module_values(module);
    resolve_deferred_object_references(module);
    in_module_body = false;

    if (current_token.code == TK_ENCODING_CONTROL) {
        outline_item* item = outline_begin(OUTLINE_ENCODING_CONTROL);
        module->encoding_control = parse_encoding_control_sections();
        outline_end(item, nullptr);
    }

    if (header) {
        expect_token_assume(TK_END);
    } else if (current_token.code == TK_END) {
        report_error(ERROR_PLAIN, 0, current_token.line, "%s", msg::A0575E);
        next_token();
    }

    check_exports(module);
    check_unresolved_types(module);
    if (using_2008_syntax()) collect_reexported_imports(module);
    check_import_export_use(module);
    settle_root(module, last_input_file);
    pop_scope(scope_mark, check_unbound_name, nullptr);
}

module_record* find_or_make_module(module_list_cell** cell_out, name_atom* name, value_node* oid) {
    module_list_cell** link = &module_list;
    for (; *link != nullptr; link = &(*link)->next) {
        module_record* known = (*link)->module;
        if (known == nullptr || known->name != name) continue;
        bool matches =
            known->oid == nullptr || oid == nullptr || compare_module_oids(known->oid, oid, nullptr, nullptr);
        if (!matches) continue;
        if (known->oid == nullptr && oid != nullptr) {
            known->oid = oid;
            known->made_from_name = 0;
        }
        if (cell_out != nullptr) *cell_out = *link;
        return known;
    }
    module_record* module = new_record<module_record>();
    module->name = name;
    module->name_text = name != nullptr ? name->text : nullptr;
    module->oid = oid;
    module->made_from_name = oid == nullptr ? 1 : 0;
    module_list_cell* cell = new_record<module_list_cell>();
    cell->module = module;
    *link = cell;
    if (cell_out != nullptr) *cell_out = cell;
    module_list_cell* reference = new_record<module_list_cell>();
    reference->module = module;
    reference->next = reference_records;
    reference_records = reference;
    return module;
}

void parse_root_module_list() {
    if (at_directive_end()) {
        set_flag(flag::root, true);
        return;
    }
    for (;;) {
        name_atom* name = parse_module_identifier();
        if (name == nullptr) return;
        value_node* oid =
            current_token.code == TK_LBRACE ? parse_oid_value(predefined_object_identifier, true) : nullptr;
        module_list_cell* cell = nullptr;
        module_record* module = find_or_make_module(&cell, name, oid);
        module->root = 1;
        root_cell* root = new_record<root_cell>();
        root->name = name;
        root_cell** link = &root_list;
        while (*link != nullptr)
            link = &(*link)->next;
        *link = root;
        // The module is recorded as a target of the directive: a path naming the module.
        def_path* path = path_new();
        path_push(path, PATH_STEP_NAME, PATH_LEVEL_MODULE, name, 0);
        directive_record* target = new_directive();
        set_directive(target, 1, kw_ROOT, path, oid);
        file_directive(target);
        if (current_token.code != TK_COMMA) return;
        next_token();
        if (at_directive_end()) {
            report_error(ERROR_SYNTAX, 0, current_token.line, msg::A0120E, "modulereference",
                         "end of directives");
            return;
        }
    }
}

const char* module_oid_text(const module_record* module) {
    if (module == nullptr || module->oid == nullptr) return nullptr;
    return oid_value_text(module->oid);
}

void module_parser_reset() {
    in_module_header = false;
    in_module_body = false;
    module_tagging_default = TAGS_EXPLICIT;
    module_extensibility_implied = false;
    dummy_name_counter = 0;
    record_taken_over = false;
    reference_records = nullptr;
    imports_exports_reset();
    // The parsers' definition path starts empty: steps left by the previous compilation
    // went with its heap.
    definition_paths_reset();
}
