// Targets of ENCODING-CONTROL instructions: reading target lists, checking qualifying
// information, and resolving the targets against the module once all modules are read.
#include "compiler/encoding/encoding_targets.h"

#include <cstring>
#include <string>

#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/string_arena.h"
#include "compiler/directives/absolute_references.h"
#include "compiler/directives/definition_paths.h"
#include "compiler/encoding/exer_keywords.h"
#include "compiler/encoding/instruction_model.h"
#include "compiler/lex/input_stack.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"
#include "compiler/parse/token_expectation.h"

namespace {

// Time and IRI keywords that the lexer gives as tokens, with their universal tags.
int32_t keyword_token_tag(int32_t code) {
    switch (code) {
    case TK_TIME:
        return 14;
    case TK_DATE:
        return 31;
    case TK_TIME_OF_DAY:
        return 32;
    case TK_DATE_TIME:
        return 33;
    case TK_DURATION:
        return 34;
    case TK_OID_IRI:
        return 35;
    case TK_RELATIVE_OID_IRI:
        return 36;
    default:
        return -1;
    }
}

// A new target of the form at the current token, its text saved.
encoding_target* new_target(uint32_t form) {
    auto* target = new_record<encoding_target>();
    target->form = form;
    target->line = current_token.line;
    target->position = save_position();
    return target;
}

// Frees the saved text of a target that is resolved or ignored.
void settle_position(encoding_target* target) {
    if (target->position != nullptr && (target->state & (TARGET_RESOLVED | TARGET_IGNORED))) {
        freemem(target->position);
        target->position = nullptr;
    }
}

// Reads a TypeIdentification: ALL, or [module "."] typereference {"." step} [":" qualifier].
// Returns the identification (the target is ignored on the A1034E/A1035E rules).
type_identification* parse_type_identification(encoding_target* target, bool with_qualifier) {
    auto* id = new_record<type_identification>();
    if (current_token.code == TK_ALL) {
        id->all = 1;
        next_token();
        return id;
    }
    if (current_token.code != TK_TYPEREFERENCE) {
        syntax_error_expecting_text("a modulereference, a typereference, or 'ALL'", EXPECTING_SYNTAX);
        return id;
    }
    module_record* module = module_being_parsed;
    id->path = path_new();
    path_push(id->path, PATH_STEP_NAME, PATH_LEVEL_MODULE, module != nullptr ? module->name : nullptr, 0);
    peek_tokens();
    bool module_form = lookahead[0].code == TK_DOT && lookahead[1].code == TK_TYPEREFERENCE && module != nullptr &&
                       current_token.atom == module->name;
    if (module_form) {
        next_token();
        next_token();
        if (!is_extended_xer_keyword(current_token.atom)) {
            report_error(ERROR_PLAIN, 0, current_token.line, msg::A1034E, atom_text(current_token.atom));
            target->state |= TARGET_IGNORED;
        }
    } else if (is_extended_xer_keyword(current_token.atom)) {
        report_error(ERROR_PLAIN, 0, current_token.line, msg::A1035E, atom_text(current_token.atom));
        target->state |= TARGET_IGNORED;
    }
    path_push(id->path, PATH_STEP_NAME, PATH_LEVEL_ASSIGNMENT, current_token.atom, 0);
    next_token();
    while (current_token.code == TK_DOT) {
        next_token();
        if (current_token.code == TK_TYPEREFERENCE || current_token.code == TK_VALUEREFERENCE) {
            path_push(id->path, PATH_STEP_NAME, PATH_LEVEL_COMPONENT, current_token.atom, 0);
        } else if (current_token.code == TK_ASTERISK) {
            path_push(id->path, PATH_STEP_STAR, PATH_LEVEL_COMPONENT, nullptr, 0);
        } else if (current_token.code == TK_ALL) {
            id->trailing_all = 1;
            next_token();
            break;
        } else {
            syntax_error_expecting_text("an identifier, asterisk, or 'ALL'", EXPECTING_SYNTAX);
            return id;
        }
        next_token();
    }
    if (with_qualifier && current_token.code == TK_COLON) {
        next_token();
        if (id->trailing_all) {
            report_error(ERROR_PLAIN, 0, current_token.line, "%s", msg::A1036E);
            next_token();
        } else if (current_token.code == TK_ALL) {
            id->qualifier = xw_ALL;
            id->trailing_all = 1;
            next_token();
        } else if (current_token.code == TK_VALUEREFERENCE || current_token.code == TK_TYPEREFERENCE) {
            id->qualifier = current_token.atom;
            next_token();
        } else {
            syntax_error_expecting_text("QualifyingInformation", EXPECTING_SYNTAX);
        }
    }
    return id;
}

// A BuiltInTypeIdentification whose keyword is current: its form, its keyword atom and,
// for the types that take it, the qualifying information.
encoding_target* parse_built_in_target(const encoding_instruction* instruction) {
    encoding_target* target = new_target(TARGET_BUILT_IN);
    int32_t form = -1;
    const char* keyword = nullptr;
    bool qualifiable = false;
    bool is_boolean = false;
    bool is_string = false;
    int32_t code = current_token.code;
    auto two_words = [&](int32_t second, int32_t f, const char* text) {
        next_token();
        if (current_token.code != second) {
            syntax_error_expecting(second);
            return;
        }
        form = f;
        keyword = text;
    };
    switch (code) {
    case TK_BOOLEAN:
        form = FORM_BOOLEAN, keyword = "BOOLEAN", qualifiable = is_boolean = true;
        break;
    case TK_INTEGER:
        form = FORM_INTEGER, keyword = "INTEGER", qualifiable = true;
        break;
    case TK_ENUMERATED:
        form = FORM_ENUMERATED, keyword = "ENUMERATED", qualifiable = true;
        break;
    case TK_BIT:
        two_words(TK_STRING, FORM_BIT_STRING, "BIT STRING");
        qualifiable = true;
        break;
    case TK_OCTET:
        two_words(TK_STRING, FORM_OCTET_STRING, "OCTET STRING");
        break;
    case TK_NULL:
        form = FORM_NULL, keyword = "NULL";
        break;
    case TK_SEQUENCE:
    case TK_SET: {
        bool sequence = code == TK_SEQUENCE;
        peek_tokens();
        if (lookahead[0].code == TK_OF) {
            next_token();
            form = sequence ? FORM_SEQUENCE_OF : FORM_SET_OF;
            keyword = sequence ? "SEQUENCE OF" : "SET OF";
        } else {
            form = sequence ? FORM_SEQUENCE : FORM_SET;
            keyword = sequence ? "SEQUENCE" : "SET";
        }
        break;
    }
    case TK_CHOICE:
        form = FORM_CHOICE, keyword = "CHOICE";
        break;
    case TK_EXTERNAL:
        form = FORM_EXTERNAL, keyword = "EXTERNAL";
        break;
    case TK_OBJECT:
        two_words(TK_IDENTIFIER, FORM_OBJECT_IDENTIFIER, "OBJECT IDENTIFIER");
        break;
    case TK_REAL:
        form = FORM_REAL, keyword = "REAL";
        break;
    case TK_INSTANCE:
        two_words(TK_OF, FORM_INSTANCE_OF, "INSTANCE OF");
        break;
    case TK_CHARACTER:
        two_words(TK_STRING, FORM_SEQUENCE, "CHARACTER STRING");
        break;
    case TK_EMBEDDED:
        two_words(TK_PDV, FORM_SEQUENCE, "EMBEDDED PDV");
        break;
    case TK_RELATIVE_OID:
        form = FORM_RELATIVE_OID, keyword = "RELATIVE-OID";
        break;
    default:
        if (keyword_token_tag(code) >= 0 || string_keyword_tag(current_token.atom) >= 0) {
            form = FORM_STRING;
            keyword = keyword_token_tag(code) >= 0 ? token_name(code) : atom_text(current_token.atom);
            qualifiable = is_string = true;
        }
        break;
    }
    if (keyword == nullptr) return target;
    target->data1.number = uint32_t(form);
    target->data2.name = intern_name(keyword);
    next_token();
    if (!qualifiable) return target;
    bool colon = current_token.code == TK_COLON;
    bool qualifier_word = current_token.code == TK_ALL ||
                          (is_boolean && (at_exer_word(xw_true_word) || at_exer_word(xw_false_word)));
    if (!colon && qualifier_word) report_error(ERROR_PLAIN, 0, current_token.line, msg::A0226E, "':'");
    if (!colon && !qualifier_word) return target;
    if (colon) next_token();
    if (current_token.code == TK_ALL) {
        target->data3.name = xw_ALL;
        target->qualifier_is_all = 1;
    } else if (is_boolean && (at_exer_word(xw_true_word) || at_exer_word(xw_false_word))) {
        target->data3.name = current_token.atom;
    } else {
        syntax_error_expecting_text(is_boolean ? "'true', 'false', or 'ALL'" : "'ALL'", EXPECTING_SYNTAX);
        return target;
    }
    next_token();
    if (is_string && instruction->kind != INSTRUCTION_NAMESPACE) {
        report_error(ERROR_PLAIN, 0, target->line, msg::A1020E, keyword);
        target->state |= TARGET_IGNORED;
    } else {
        check_qualifying_information(nullptr, instruction, target->data3.name, keyword);
    }
    return target;
}

// IdentifiersInContext: identifiers, ALL or COMPONENTS, then IN and the context type.
encoding_target* parse_in_context_target() {
    encoding_target* target = new_target(TARGET_IN_CONTEXT);
    if (current_token.code == TK_ALL) {
        target->data1.number = IN_CONTEXT_ALL;
        next_token();
    } else if (current_token.code == TK_COMPONENTS) {
        target->data1.number = IN_CONTEXT_COMPONENTS;
        next_token();
    } else if (current_token.code == TK_VALUEREFERENCE) {
        target->data1.number = IN_CONTEXT_IDENTIFIERS;
        identifier_cell** tail = &target->data2.identifiers;
        for (;;) {
            if (current_token.code != TK_VALUEREFERENCE) {
                syntax_error_expecting_text("an identifier", EXPECTING_SYNTAX);
                return target;
            }
            auto* cell = new_record<identifier_cell>();
            cell->name = current_token.atom;
            cell->line = current_token.line;
            *tail = cell;
            tail = &cell->next;
            next_token();
            if (current_token.code != TK_COMMA) break;
            next_token();
        }
    } else {
        syntax_error_expecting_text("an identifier, 'ALL', or 'COMPONENTS'", EXPECTING_SYNTAX);
        return target;
    }
    if (!at_exer_word(xw_IN)) {
        syntax_error_expecting_text("'IN'", EXPECTING_SYNTAX);
        return target;
    }
    next_token();
    target->data3.identification = parse_type_identification(target, false);
    return target;
}

// ALL IMPORTS FROM modulereference.
encoding_target* parse_imports_target() {
    encoding_target* target = new_target(TARGET_IMPORTS);
    next_token(); // ALL
    expect_token_assume(TK_IMPORTS);
    expect_token_assume(TK_FROM);
    if (current_token.code != TK_TYPEREFERENCE) {
        syntax_error_expecting_text("a modulereference", EXPECTING_SYNTAX);
        return target;
    }
    target->data1.name = current_token.atom;
    next_token();
    return target;
}

// One target of the list, by its first token.
encoding_target* parse_target(const encoding_instruction* instruction) {
    int32_t code = current_token.code;
    if (code == TK_TYPEREFERENCE && string_keyword_tag(current_token.atom) < 0) {
        encoding_target* target = new_target(TARGET_TYPE);
        target->data1.identification = parse_type_identification(target, true);
        if (target->data1.identification->all) target->state |= TARGET_RESOLVED;
        return target;
    }
    if (code == TK_VALUEREFERENCE || code == TK_COMPONENTS) return parse_in_context_target();
    if (code == TK_ALL) {
        peek_tokens();
        if (lookahead[0].code == TK_IMPORTS) return parse_imports_target();
        if ((lookahead[0].code == TK_TYPEREFERENCE || lookahead[0].code == TK_VALUEREFERENCE) &&
            lookahead[0].atom == xw_IN)
            return parse_in_context_target();
        encoding_target* target = new_target(TARGET_TYPE);
        target->data1.identification = parse_type_identification(target, true);
        target->state |= TARGET_RESOLVED;
        return target;
    }
    encoding_target* target = parse_built_in_target(instruction);
    if (target->data2.name == nullptr) {
        freemem(target->position);
        target->position = nullptr;
        syntax_error_expecting_text("target", EXPECTING_SYNTAX);
        return nullptr;
    }
    target->state |= TARGET_RESOLVED;
    return target;
}

// True when a target carries qualifying information (a positive TEXT needs it).
bool target_has_qualifier(const encoding_target* target) {
    if (target->form == TARGET_TYPE)
        return target->data1.identification != nullptr && target->data1.identification->qualifier != nullptr;
    if (target->form == TARGET_BUILT_IN) return target->data3.name != nullptr;
    return false;
}

void resolve_type_target(encoding_target* target, const encoding_instruction* instruction, module_record* module);
void resolve_in_context_target(encoding_target* target, module_record* module);

} // namespace

int32_t string_keyword_tag(const name_atom* atom) {
    if (atom == nullptr || atom->text == nullptr) return -1;
    for (const string_type_row& row : string_type_rows)
        if (std::strcmp(row.name, atom->text) == 0) return row.code;
    return -1;
}

const char* identification_text(const type_identification* id) {
    if (id == nullptr || id->all || id->path == nullptr) return "ALL";
    return path_to_text(id->path, PATH_TEXT_NO_MODULE);
}

void parse_target_list(encoding_instruction* instruction) {
    if (current_token.code == TK_COMMA) {
        syntax_error_expecting_text("target", EXPECTING_SYNTAX);
        return;
    }
    target_cell** tail = &instruction->targets;
    while (*tail != nullptr)
        tail = &(*tail)->next;
    bool text = instruction->kind == INSTRUCTION_TEXT && !(instruction->flags & INSTRUCTION_FLAG_NEGATING);
    for (;;) {
        encoding_target* target = parse_target(instruction);
        if (target == nullptr) return;
        if (text && !target_has_qualifier(target))
            report_error(ERROR_PLAIN, PRINT_AT_PREVIOUS_TOKEN, current_token.line, "%s", msg::A1038E);
        // The module's assignments are all read: the target is resolved now where it can
        // be (ALL IMPORTS FROM waits for the list of modules).
        if (!(target->state & (TARGET_IGNORED | TARGET_RESOLVED)) && module_being_parsed != nullptr) {
            if (target->form == TARGET_TYPE)
                resolve_type_target(target, instruction, module_being_parsed);
            else if (target->form == TARGET_IN_CONTEXT)
                resolve_in_context_target(target, module_being_parsed);
        }
        settle_position(target);
        auto* cell = new_record<target_cell>();
        cell->target = target;
        *tail = cell;
        tail = &cell->next;
        if (current_token.code != TK_COMMA) return;
        next_token();
    }
}

bool check_qualifying_information(type_node* type, const encoding_instruction* instruction,
                                  const name_atom* qualifier, const char* type_text) {
    uint32_t kind = instruction->kind;
    const char* q = atom_text(qualifier);
    if (kind != INSTRUCTION_NAME && kind != INSTRUCTION_NAMESPACE && kind != INSTRUCTION_TEXT) {
        report_error(ERROR_PLAIN, 0, instruction->line, msg::A1017E, instruction_name(instruction));
        return false;
    }
    if (type == nullptr) return false;
    type_node* resolved = resolve_type(type);
    if (resolved == nullptr) return true;
    bool all = qualifier == xw_ALL;
    auto has_named = [&](const name_atom* name) {
        for (named_number_cell* c = resolved->payload[0].named_numbers; c != nullptr; c = c->next)
            if (c->entry != nullptr && c->entry->name == name) return true;
        return false;
    };
    switch (resolved->form) {
    case FORM_BOOLEAN:
        if (all || qualifier == xw_true_word || qualifier == xw_false_word) return true;
        report_error(ERROR_PLAIN, 0, instruction->line, msg::A1019E, q, type_text, "ALL', 'true' or 'false");
        return false;
    case FORM_INTEGER:
    case FORM_BIT_STRING:
        if (resolved->payload[0].named_numbers == nullptr) {
            report_error(ERROR_PLAIN, 0, instruction->line, msg::A1018E, q,
                         resolved->form == FORM_INTEGER ? "named numbers" : "named bits", type_text);
            return false;
        }
        if (all || has_named(qualifier)) return true;
        report_error(ERROR_PLAIN, 0, instruction->line, msg::A1018E, q, q, type_text);
        return false;
    case FORM_ENUMERATED:
        if (all || has_named(qualifier)) return true;
        report_error(ERROR_PLAIN, 0, instruction->line, msg::A1018E, q, q, type_text);
        return false;
    case FORM_STRING:
    case FORM_USEFUL_TIME:
    case FORM_TIME:
        if (!all) {
            report_error(ERROR_PLAIN, 0, instruction->line, msg::A1019E, q, type_text, "ALL");
            return false;
        }
        if (kind != INSTRUCTION_NAMESPACE) {
            report_error(ERROR_PLAIN, 0, instruction->line, msg::A1020E, type_text);
            return false;
        }
        return true;
    default:
        report_error(ERROR_PLAIN, 0, instruction->line, msg::A1018E, q, all ? "named values" : q, type_text);
        return false;
    }
}

namespace {

// The type at the end of an identification's path in the module, or none. (The
// resolution runs on a copy: it may put position steps into the path it follows.)
type_node* identified_type(const type_identification* id, module_record* module) {
    if (id == nullptr || id->all || id->path == nullptr) return nullptr;
    resolved_item item{};
    def_path* copy = path_copy(id->path);
    bool found = path_resolve_in_module(copy, &item, 0, module);
    path_free(copy);
    return found ? item.type : nullptr;
}

// The node below tags, constraints, encoding prefixes and references.
type_node* peeled(type_node* t) {
    for (int guard = 0; t != nullptr && guard < 256; ++guard) {
        if (t->form == FORM_TAGGED || t->form == FORM_CONSTRAINED || t->form == FORM_REFERENCE)
            t = t->payload[1].type;
        else if (t->form == FORM_ENCODING_PREFIXED)
            t = t->payload[4].type;
        else
            return t;
    }
    return nullptr;
}

// True when following the path meets a parameterized typereference or reference (or a
// dummy parameter) before its end: such a target names a type that parameter
// substitution has yet to make, and is left for later without a warning.
bool stops_at_parameterized(const type_identification* id, module_record* module) {
    const path_step* first = id != nullptr && id->path != nullptr ? id->path->first : nullptr;
    if (first == nullptr || module == nullptr) return false;
    type_node* current = nullptr;
    for (module_assignment* a = module->assignments; a != nullptr && current == nullptr; a = a->next) {
        if (a->name != first->name || a->binding == nullptr) continue;
        if (a->binding->kind == BIND_PARAMETERIZED_TYPEREFERENCE) return true;
        if (a->binding->kind != BIND_TYPEREFERENCE) return false;
        current = static_cast<type_node*>(a->binding->definition);
    }
    for (const path_step* step = first->next;; step = step->next) {
        type_node* t = peeled(current);
        if (t == nullptr) return false;
        if (t->form == FORM_PARAMETERIZED || t->form == FORM_DUMMY_REFERENCE) return true;
        if (step == nullptr) return false;
        current = nullptr;
        if (t->form == FORM_SEQUENCE_OF || t->form == FORM_SET_OF) {
            current = step->kind == PATH_STEP_STAR ? t->payload[0].type : nullptr;
        } else if (t->form == FORM_SEQUENCE || t->form == FORM_SET || t->form == FORM_CHOICE) {
            for (component_record* c = t->payload[0].component; c != nullptr && current == nullptr; c = c->next)
                if (c->kind == COMPONENT_NAMED_TYPE && c->name == step->name) current = c->type;
        }
        if (current == nullptr) return false;
    }
}

// The first component step of the path that names a component reached only through a
// COMPONENTS OF of its SEQUENCE or SET (not written in the type), or none; `owner`
// receives the text of the path up to that step.
const path_step* step_not_textually_present(const type_identification* id, module_record* module,
                                            std::string* owner) {
    const path_step* first = id->path->first;
    if (first == nullptr) return nullptr;
    def_path head{id->path->module, nullptr};
    path_step single = *first;
    single.next = nullptr;
    head.first = &single;
    resolved_item item{};
    if (!path_resolve_in_module(&head, &item, 0, module)) return nullptr;
    type_node* current = item.type;
    *owner = atom_text(first->name);
    for (const path_step* step = first->next; step != nullptr && current != nullptr; step = step->next) {
        type_node* resolved = resolve_type(current);
        if (resolved == nullptr) return nullptr;
        if (resolved->form == FORM_SEQUENCE_OF || resolved->form == FORM_SET_OF) {
            if (step->kind != PATH_STEP_STAR) return nullptr;
            current = resolved->payload[0].type;
            *owner += ".*";
            continue;
        }
        if (resolved->form != FORM_SEQUENCE && resolved->form != FORM_SET && resolved->form != FORM_CHOICE)
            return nullptr;
        if (step->kind != PATH_STEP_NAME) return nullptr;
        type_node* next = nullptr;
        bool through_components_of = false;
        for (component_record* c = resolved->payload[0].component; c != nullptr && next == nullptr; c = c->next) {
            if (c->kind == COMPONENT_COMPONENTS_OF) through_components_of = true;
            if (c->kind == COMPONENT_NAMED_TYPE && c->name == step->name) next = c->type;
        }
        if (next == nullptr) return through_components_of ? step : nullptr;
        current = next;
        *owner += std::string(".") + atom_text(step->name);
    }
    return nullptr;
}

// True for SEQUENCE, SET, CHOICE, SEQUENCE OF and SET OF.
bool is_context_form(const type_node* t) {
    if (t == nullptr) return false;
    switch (t->form) {
    case FORM_SEQUENCE:
    case FORM_SET:
    case FORM_CHOICE:
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF:
        return true;
    default:
        return false;
    }
}

// True when the SEQUENCE, SET or CHOICE has a component of the name.
bool has_component(type_node* t, const name_atom* name) {
    for (component_record* c = t->payload[0].component; c != nullptr; c = c->next)
        if (c->name == name) return true;
    return false;
}

// Reports the warning for the target and marks it ignored.
void ignore(encoding_target* target, const char* message, const char* a = nullptr, const char* b = nullptr) {
    if (a == nullptr)
        report_warning(0, target->line, "%s", message);
    else
        report_warning(0, target->line, message, a, b);
    target->state |= TARGET_IGNORED;
}

// Resolves a TypeIdentification in the module: "A1022W" (ignored) when it names
// nothing, the qualifying-information rules when it has some.
void resolve_type_target(encoding_target* target, const encoding_instruction* instruction, module_record* module) {
    type_identification* id = target->data1.identification;
    type_node* type = identified_type(id, module);
    if (type == nullptr) {
        if (!stops_at_parameterized(id, module)) ignore(target, msg::A1022W);
        return;
    }
    std::string owner;
    if (const path_step* missing = step_not_textually_present(id, module, &owner)) {
        report_warning(0, target->line, msg::A1023W, atom_text(missing->name), owner.c_str());
        target->state |= TARGET_IGNORED;
        return;
    }
    if (id->trailing_all && id->qualifier == nullptr && !is_context_form(resolve_type(type))) {
        ignore(target, msg::A1022W);
        return;
    }
    if (id->qualifier != nullptr &&
        !check_qualifying_information(type, instruction, id->qualifier, identification_text(id))) {
        target->state |= TARGET_IGNORED;
        return;
    }
    target->state |= TARGET_RESOLVED;
}

// Resolves the context type of an IdentifiersInContext and checks its identifiers
// ("A1022W", "A1024W", "A1025W" ignore the target).
void resolve_in_context_target(encoding_target* target, module_record* module) {
    type_identification* id = target->data3.identification;
    if (id == nullptr) {
        target->state |= TARGET_IGNORED;
        return;
    }
    if (id->all) {
        target->state |= TARGET_RESOLVED;
        return;
    }
    type_node* type = identified_type(id, module);
    type_node* resolved = type != nullptr ? resolve_type(type) : nullptr;
    if (type == nullptr) {
        if (!stops_at_parameterized(id, module)) ignore(target, msg::A1022W);
        return;
    }
    if (!is_context_form(resolved)) {
        ignore(target, msg::A1025W);
        return;
    }
    if (target->data1.number == IN_CONTEXT_IDENTIFIERS) {
        if (resolved->form == FORM_SEQUENCE_OF || resolved->form == FORM_SET_OF) {
            syntax_error_expecting_text("'ALL' or 'COMPONENTS'", EXPECTING_ERROR);
            target->state |= TARGET_IGNORED;
            return;
        }
        // A context type written as a reference does not contain the components
        // textually: they are those of the type it names.
        bool written_as_reference = type->form == FORM_REFERENCE || type->form == FORM_PARAMETERIZED;
        for (identifier_cell* c = target->data2.identifiers; c != nullptr; c = c->next) {
            if (!has_component(resolved, c->name)) {
                report_warning(0, c->line, msg::A1024W, atom_text(c->name));
                target->state |= TARGET_IGNORED;
            } else if (written_as_reference) {
                report_warning(0, c->line, msg::A1023W, atom_text(c->name), identification_text(id));
                target->state |= TARGET_IGNORED;
            }
        }
        if (target->state & TARGET_IGNORED) return;
    }
    target->state |= TARGET_RESOLVED;
}

} // namespace

void resolve_section_targets(encoding_control_section* section, module_list_cell* modules, module_record* module) {
    if (section == nullptr) return;
    for (instruction_cell* c = section->instructions; c != nullptr; c = c->next) {
        for (target_cell* t = c->instruction->targets; t != nullptr; t = t->next) {
            encoding_target* target = t->target;
            if (target->state & (TARGET_IGNORED | TARGET_RESOLVED)) continue;
            switch (target->form) {
            case TARGET_TYPE:
                resolve_type_target(target, c->instruction, module);
                break;
            case TARGET_IN_CONTEXT:
                resolve_in_context_target(target, module);
                break;
            case TARGET_IMPORTS: {
                bool found = false;
                for (module_list_cell* m = modules; m != nullptr && !found; m = m->next)
                    found = m->module != nullptr && m->module->name == target->data1.name;
                if (!found) {
                    report_warning(0, target->line, msg::A0204W, atom_text(target->data1.name));
                    target->state |= TARGET_IGNORED;
                } else {
                    target->state |= TARGET_RESOLVED;
                }
                break;
            }
            default:
                target->state |= TARGET_RESOLVED;
                break;
            }
            settle_position(target);
        }
    }
}
