// The parsers of XER encoding instructions: ENCODING-CONTROL sections at the end of a
// module, one instruction with its parameters, and the encoding prefixes of types
// (XER prefixes, and prefixes of unknown encoding references, which are skipped).
#include "compiler/encoding/encoding_prefixes.h"

#include <string>
#include <vector>

#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/recovery.h"
#include "compiler/encoding/encoding_targets.h"
#include "compiler/encoding/exer_keywords.h"
#include "compiler/encoding/instruction_model.h"
#include "compiler/encoding/xer_literals.h"
#include "compiler/lex/char_class.h"
#include "compiler/lex/input_stack.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"
#include "compiler/parse/oid_arcs.h"
#include "compiler/parse/oid_values.h"
#include "compiler/parse/token_expectation.h"
#include "compiler/parse/type_parser.h"
#include "compiler/parse/value_parser.h"

namespace {

const char* const expecting_instruction = "an XER encoding instruction";

// True at END, ENCODING-CONTROL or the end of the file.
bool at_section_end() {
    return current_token.code == TK_END || current_token.code == TK_ENCODING_CONTROL || current_token.code == TK_EOF;
}

// True for the kinds that take no parameters.
bool parameterless(uint32_t kind) {
    switch (kind) {
    case INSTRUCTION_ATTRIBUTE:
    case INSTRUCTION_BASE64:
    case INSTRUCTION_DECIMAL:
    case INSTRUCTION_EMBED_VALUES:
    case INSTRUCTION_LIST:
    case INSTRUCTION_UNTAGGED:
    case INSTRUCTION_USE_NIL:
    case INSTRUCTION_USE_NUMBER:
    case INSTRUCTION_USE_ORDER:
    case INSTRUCTION_USE_QNAME:
    case INSTRUCTION_USE_TYPE:
    case INSTRUCTION_USE_UNION:
        return true;
    default:
        return false;
    }
}

// Reads the word `word` (reported as a syntax error expecting `expected` when absent).
bool expect_word(const name_atom* word, const char* expected) {
    if (at_exer_word(word)) {
        next_token();
        return true;
    }
    syntax_error_expecting_text(expected, EXPECTING_SYNTAX);
    return false;
}

// A quoted string as a UniversalString value; the syntax error expecting `expected`
// when no cstring is current.
value_node* read_quoted(const char* expected) {
    if (current_token.code != TK_CSTRING) {
        syntax_error_expecting_text(expected, EXPECTING_SYNTAX);
        return nullptr;
    }
    return parse_char_string_value(predefined_helper_universal_string);
}

// True when some target of the instruction has the qualifying information ALL.
bool targets_qualified_by_all(const encoding_instruction* instruction) {
    for (const target_cell* t = instruction->targets; t != nullptr; t = t->next) {
        const encoding_target* target = t->target;
        if (target->form == TARGET_BUILT_IN && target->qualifier_is_all) return true;
        if (target->form == TARGET_TYPE && target->data1.identification != nullptr &&
            target->data1.identification->qualifier == xw_ALL)
            return true;
    }
    return false;
}

// "A1040E" when the instruction has a quoted new name and a target qualified by ALL.
void check_new_name_against_all(const encoding_instruction* instruction, int32_t line) {
    if (instruction_new_name(instruction) != nullptr && targets_qualified_by_all(instruction))
        report_error(ERROR_PLAIN, 0, line, msg::A1040E, instruction_name(instruction));
}

// NewName of NAME and TEXT: a quoted string or a keyword. Sets the keyword in A and the
// value in `*value`.
void parse_new_name(encoding_instruction* instruction, value_node** value) {
    int32_t line = current_token.line;
    if (current_token.code == TK_CSTRING) {
        *value = read_quoted("Keyword or NewName");
        if (*value == nullptr) return;
        std::u32string chars = xer_string_chars(*value);
        if (instruction->kind == INSTRUCTION_NAME) {
            if (!chars.empty()) check_ncname(chars, line);
        } else {
            int64_t bad = first_non_xml_char(chars);
            if (bad >= 0) report_error(ERROR_PLAIN, 0, line, msg::A1027E, "'NewName'", unsigned(bad));
        }
        check_new_name_against_all(instruction, line);
        return;
    }
    const name_atom* words[] = {xw_CAPITALIZED, xw_UNCAPITALIZED, xw_UPPERCASED, xw_LOWERCASED};
    for (uint32_t k = 0; k < 4; ++k) {
        if (at_exer_word(words[k])) {
            instruction->a.number = k;
            next_token();
            return;
        }
    }
    syntax_error_expecting_text("Keyword or NewName", EXPECTING_SYNTAX);
}

// FROM or EXCEPT with a URIList, or nothing.
void parse_wildcard(encoding_instruction* instruction) {
    bool from = current_token.code == TK_FROM;
    if (!from && current_token.code != TK_EXCEPT) return;
    next_token();
    auto* wildcard = new_record<wildcard_restriction>();
    instruction->a.wildcard = wildcard;
    uri_cell** tail = from ? &wildcard->from : &wildcard->except;
    if (current_token.code != TK_ABSENT && current_token.code != TK_CSTRING) {
        syntax_error_expecting_text("ABSENT or QuotedURI", EXPECTING_SYNTAX);
        return;
    }
    bool absent_seen = false;
    bool reported = false;
    std::vector<std::u32string> seen;
    while (current_token.code == TK_ABSENT || current_token.code == TK_CSTRING) {
        auto* cell = new_record<uri_cell>();
        int32_t line = current_token.line;
        if (current_token.code == TK_ABSENT) {
            cell->absent = 1;
            if (absent_seen && !reported) {
                report_error(ERROR_PLAIN, 0, line, msg::A1041E, instruction_name(instruction));
                reported = true;
            }
            absent_seen = true;
            next_token();
        } else {
            cell->uri = read_quoted("ABSENT or QuotedURI");
            if (cell->uri == nullptr) return;
            std::u32string text = xer_string_chars(cell->uri);
            for (const std::u32string& earlier : seen) {
                if (earlier == text && !reported) {
                    report_error(ERROR_PLAIN, 0, line, "%s", msg::A1084E);
                    reported = true;
                }
            }
            seen.push_back(text);
        }
        *tail = cell;
        tail = &cell->next;
    }
}

// The namespace "urn:oid:" with the module's object identifier arcs and the module's
// name as prefix; none when the module has no object identifier whose arcs are known.
namespace_spec* namespace_from_module() {
    module_record* module = module_being_parsed;
    if (module == nullptr || module->oid == nullptr) return nullptr;
    std::vector<oid_arc> arcs;
    if (!collect_oid_arcs(module->oid, arcs) || arcs.empty()) return nullptr;
    std::string uri = "urn:oid:";
    for (size_t i = 0; i < arcs.size(); ++i) {
        std::string number;
        if (arcs[i].has_number) {
            number = num_to_text(&arcs[i].number);
        } else if (i == 0 && arcs[i].name != nullptr && top_arc_number(atom_text(arcs[i].name)) >= 0) {
            number = std::to_string(top_arc_number(atom_text(arcs[i].name)));
        } else {
            return nullptr;
        }
        if (i > 0) uri += ".";
        uri += number;
    }
    auto* spec = new_record<namespace_spec>();
    spec->kind = NAMESPACE_FROM_MODULE;
    spec->uri = xer_string_value(uri.c_str());
    spec->prefix = xer_string_value(module_name_text(module));
    return spec;
}

// A quoted URI (checked) and, when `prefix_word` is current, PREFIX and an NCName.
namespace_spec* parse_namespace_given(bool prefix_required) {
    auto* spec = new_record<namespace_spec>();
    spec->kind = NAMESPACE_GIVEN;
    int32_t line = current_token.line;
    spec->uri = read_quoted("URI");
    if (spec->uri == nullptr) return spec;
    check_uri(xer_string_chars(spec->uri), line);
    if (prefix_required || at_exer_word(xw_PREFIX)) {
        if (!expect_word(xw_PREFIX, "PREFIX")) return spec;
        line = current_token.line;
        spec->prefix = read_quoted("Prefix");
        if (spec->prefix != nullptr) check_ncname(xer_string_chars(spec->prefix), line);
    }
    return spec;
}

// GLOBAL-DEFAULTS after its keyword: CONTROL-NAMESPACE or MODIFIED-ENCODINGS.
void parse_global_defaults(encoding_instruction* instruction) {
    module_record* module = module_being_parsed;
    if (at_exer_word(xw_CONTROL_NAMESPACE)) {
        next_token();
        instruction->a.number = GLOBAL_DEFAULTS_CONTROL_NAMESPACE;
        namespace_spec* spec = parse_namespace_given(true);
        instruction->b.name_space = spec;
        if (module != nullptr) module->control_namespace = spec;
    } else if (at_exer_word(xw_MODIFIED_ENCODINGS)) {
        next_token();
        instruction->a.number = GLOBAL_DEFAULTS_MODIFIED_ENCODINGS;
        if (module != nullptr) module->flags |= MODULE_MODIFIED_ENCODINGS;
    } else {
        syntax_error_expecting_text("Default setting", EXPECTING_SYNTAX);
    }
}

// True when the target list names exactly one target (DEFAULT-FOR-EMPTY).
bool single_target(const encoding_instruction* instruction) {
    const target_cell* first = instruction->targets;
    if (first == nullptr) return false;
    if (first->target->state & TARGET_IGNORED) return true;
    if (first->next != nullptr) return false;
    const encoding_target* t = first->target;
    if (t->form == TARGET_TYPE) {
        const type_identification* id = t->data1.identification;
        return id != nullptr && !id->all && (!id->trailing_all || id->qualifier != nullptr);
    }
    if (t->form == TARGET_IN_CONTEXT)
        return t->data1.number == IN_CONTEXT_IDENTIFIERS && t->data2.identifiers != nullptr &&
               t->data2.identifiers->next == nullptr;
    return false;
}

// DEFAULT-FOR-EMPTY AS value: the value is kept as a deferred node over its saved
// position; its tokens are skipped to "]", "[" (the next instruction of a section in
// the bracketed form), an instruction keyword, ENCODING-CONTROL, END or the end of the
// file. Brackets inside braces belong to the value.
void parse_default_for_empty(encoding_instruction* instruction) {
    if (!expect_word(xw_AS, "AS")) return;
    value_node* value = new_value(nullptr, nullptr);
    value->flags |= VALUE_FLAG_DEFERRED;
    value->payload[0].position = save_position();
    instruction->a.value = value;
    int depth = 0;
    for (;;) {
        int32_t code = current_token.code;
        if (code == TK_EOF || code == TK_END || code == TK_ENCODING_CONTROL) break;
        if (depth == 0 && (code == TK_RBRACKET || code == TK_LBRACKET)) break;
        if (depth == 0 && (code == TK_TYPEREFERENCE || code == TK_VALUEREFERENCE) &&
            is_instruction_keyword(current_token.atom))
            break;
        if (code == TK_LBRACE) ++depth;
        if (code == TK_RBRACE && depth > 0) --depth;
        next_token();
    }
}

// The parameters of a kind that has them (after the keyword and, unbracketed in a
// section, after the targets).
void parse_parameters(encoding_instruction* instruction, bool in_section) {
    int32_t line = current_token.line;
    switch (instruction->kind) {
    case INSTRUCTION_ANY_ATTRIBUTES:
    case INSTRUCTION_ANY_ELEMENT:
        parse_wildcard(instruction);
        break;
    case INSTRUCTION_DEFAULT_FOR_EMPTY:
        parse_default_for_empty(instruction);
        break;
    case INSTRUCTION_NAME:
        if (expect_word(xw_AS, "AS")) parse_new_name(instruction, &instruction->b.value);
        break;
    case INSTRUCTION_NAMESPACE:
        if (at_exer_word(xw_AS)) {
            next_token();
            instruction->a.name_space = parse_namespace_given(false);
        } else {
            instruction->a.name_space = namespace_from_module();
            if (instruction->a.name_space == nullptr)
                syntax_error_expecting_text("NamespaceSpecification", EXPECTING_SYNTAX);
        }
        break;
    case INSTRUCTION_PI_OR_COMMENT: {
        if (!expect_word(xw_AS, "AS")) break;
        line = current_token.line;
        instruction->a.value = parse_char_string_value(predefined_helper_universal_string);
        if (instruction->a.value == nullptr) break;
        check_pi_or_comment(xer_string_chars(instruction->a.value), line);
        const name_atom* positions[] = {xw_BEFORE_TAG, xw_AFTER_TAG, xw_BEFORE_VALUE, xw_AFTER_VALUE};
        for (uint32_t p = 0; p < 4; ++p) {
            if (at_exer_word(positions[p])) {
                instruction->b.number = p;
                next_token();
                return;
            }
        }
        syntax_error_expecting_text("Position", EXPECTING_SYNTAX);
        break;
    }
    case INSTRUCTION_TEXT:
        if (at_exer_word(xw_AS)) {
            next_token();
            instruction->b.number = 1;
            parse_new_name(instruction, &instruction->c.value);
        }
        if (!in_section || ((instruction->flags & INSTRUCTION_FLAG_BRACKETED) == 0 && instruction->targets == nullptr))
            report_error(ERROR_PLAIN, 0, line, "%s", msg::A1038E);
        break;
    case INSTRUCTION_WHITESPACE:
        if (at_exer_word(xw_REPLACE)) {
            instruction->a.number = WHITESPACE_REPLACE;
            next_token();
        } else if (at_exer_word(xw_COLLAPSE)) {
            instruction->a.number = WHITESPACE_COLLAPSE;
            next_token();
        } else {
            syntax_error_expecting_text("WhiteSpaceAction", EXPECTING_SYNTAX);
        }
        break;
    default:
        break;
    }
}

// The number of typereferences (plain and parameterized) that the module defines.
uint32_t module_typereference_count(const module_record* module) {
    uint32_t count = 0;
    for (const module_assignment* a = module->assignments; a != nullptr; a = a->next)
        if (a->binding != nullptr &&
            (a->binding->kind == BIND_TYPEREFERENCE || a->binding->kind == BIND_PARAMETERIZED_TYPEREFERENCE))
            ++count;
    return count;
}

// Skips tokens to the end of the sections (END, the end of the file) or, with
// `to_next_section`, also to the next ENCODING-CONTROL.
void skip_section_text(bool to_next_section) {
    while (current_token.code != TK_END && current_token.code != TK_EOF &&
           !(to_next_section && current_token.code == TK_ENCODING_CONTROL))
        next_token();
}

// The instruction assignments of an XER section.
void parse_xer_section_body(encoding_control_section* section) {
    if (at_section_end()) {
        syntax_error_expecting_text(expecting_instruction, EXPECTING_SYNTAX);
        return;
    }
    instruction_cell** tail = &section->instructions;
    bool only_global_defaults = true;
    while (!at_section_end()) {
        encoding_instruction* instruction = parse_encoding_instruction(true, only_global_defaults);
        if (instruction == nullptr) return;
        if (instruction->kind != INSTRUCTION_GLOBAL_DEFAULTS) only_global_defaults = false;
        auto* cell = new_record<instruction_cell>();
        cell->instruction = instruction;
        *tail = cell;
        tail = &cell->next;
    }
}

} // namespace

bool has_no_lowercase(name_atom* name) {
    if (name == nullptr || name->text == nullptr) return false;
    for (const char* p = name->text; *p != 0; ++p)
        if (*p >= 'a' && *p <= 'z') return false;
    return true;
}

bool module_has_modified_encodings(const module_record* module) {
    return module != nullptr && (module->flags & MODULE_MODIFIED_ENCODINGS) != 0;
}

encoding_instruction* parse_encoding_instruction(bool in_section, bool only_global_defaults_before) {
    auto* instruction = new_record<encoding_instruction>();
    instruction->line = current_token.line;
    xer_instruction_mark = 1;
    if (at_exer_word(xw_NOT)) {
        instruction->flags |= INSTRUCTION_FLAG_NEGATING;
        next_token();
    }
    bool bracketed = false;
    if (in_section && current_token.code == TK_LBRACKET) {
        if (instruction->flags & INSTRUCTION_FLAG_NEGATING) {
            syntax_error_expecting_text(expecting_instruction, EXPECTING_SYNTAX);
            return nullptr;
        }
        bracketed = true;
        instruction->flags |= INSTRUCTION_FLAG_BRACKETED;
        next_token();
        if (at_exer_word(xw_NOT)) {
            instruction->flags |= INSTRUCTION_FLAG_NEGATING;
            next_token();
        }
    }
    instruction->line = current_token.line;
    bool name_token = current_token.code == TK_TYPEREFERENCE || current_token.code == TK_VALUEREFERENCE;
    int32_t kind = name_token ? instruction_kind_of_word(current_token.atom) : -1;
    if (kind < 0) {
        syntax_error_expecting_text(expecting_instruction, EXPECTING_SYNTAX);
        return nullptr;
    }
    instruction->kind = uint32_t(kind);
    bool negating = (instruction->flags & INSTRUCTION_FLAG_NEGATING) != 0;
    if (current_token.atom == xw_ELEMENT) {
        if (negating) report_error(ERROR_PLAIN, 0, current_token.line, "%s", msg::A1037E);
        instruction->flags |= INSTRUCTION_FLAG_NEGATING | INSTRUCTION_FLAG_ELEMENT;
    }
    next_token();

    if (instruction->kind == INSTRUCTION_GLOBAL_DEFAULTS) {
        if (!in_section) {
            report_error(ERROR_SYNTAX, 0, instruction->line, msg::A1030E, "GLOBAL-DEFAULTS");
            return instruction;
        }
        if (!only_global_defaults_before) {
            report_error(ERROR_SYNTAX, 0, instruction->line, "%s", msg::A1032E);
            return instruction;
        }
        if (negating) {
            report_error(ERROR_SYNTAX, 0, instruction->line, msg::A1031E, "GLOBAL-DEFAULTS");
            return instruction;
        }
        parse_global_defaults(instruction);
        if (bracketed) match_token(TK_RBRACKET);
        return instruction;
    }
    if (parameterless(instruction->kind)) {
        if (bracketed) match_token(TK_RBRACKET);
        if (in_section) parse_target_list(instruction);
        return instruction;
    }
    if (in_section && !bracketed) parse_target_list(instruction);
    int32_t after_targets = current_token.line;
    if (!negating) parse_parameters(instruction, in_section);
    if (bracketed) {
        match_token(TK_RBRACKET);
        parse_target_list(instruction);
        if (!negating && instruction->kind == INSTRUCTION_NAME) check_new_name_against_all(instruction, instruction->line);
        if (!negating && instruction->kind == INSTRUCTION_TEXT && instruction->b.number != 0)
            check_new_name_against_all(instruction, instruction->line);
    }
    if (in_section && instruction->kind == INSTRUCTION_DEFAULT_FOR_EMPTY && !negating && !single_target(instruction))
        report_error(ERROR_PLAIN, 0, bracketed ? current_token.line : after_targets, "%s", msg::A1021E);
    return instruction;
}

encoding_control_section* parse_encoding_control_sections() {
    module_record* module = module_being_parsed;
    encoding_control_section* first = nullptr;
    encoding_control_section** tail = &first;
    // A syntax error abandons the sections (there is no next assignment to go on with):
    // the rest of the text up to END is skipped.
    scoped_recovery_flag in_construct(recovery_state.in_construct, true);
    scoped_recovery_flag armed(recovery_state.construct_armed, true);
    try {
        while (current_token.code == TK_ENCODING_CONTROL) {
            next_token();
            if (current_token.code != TK_TYPEREFERENCE || !has_no_lowercase(current_token.atom)) {
                syntax_error_expecting_text("an encodingreference", EXPECTING_SYNTAX);
                break;
            }
            if (current_token.atom == xw_TAG) {
                report_error(ERROR_SYNTAX, 0, current_token.line, "%s", msg::A1016E);
                break;
            }
            pair_record* reference = encoding_reference_of(current_token.atom);
            for (encoding_control_section* s = first; s != nullptr; s = s->next)
                if (s->reference == reference) {
                    report_error(ERROR_PLAIN, 0, current_token.line, msg::A1033E, atom_text(current_token.atom));
                    break;
                }
            auto* section = new_record<encoding_control_section>();
            section->reference = reference;
            *tail = section;
            tail = &section->next;
            int32_t line = current_token.line;
            name_atom* name = current_token.atom;
            next_token();
            if (encoding_reference_kind(reference) != ENCODING_REFERENCE_XER) {
                report_warning(0, line, msg::A1141W, atom_text(name));
                section->skipped = save_position();
                skip_section_text(true);
                continue;
            }
            parse_xer_section_body(section);
            if (module != nullptr) build_target_index(section, module_typereference_count(module));
        }
    } catch (const construct_jump&) {
        skip_section_text(false);
    }
    return first;
}

type_node* parse_xer_prefixed_type(pair_record* reference) {
    type_node* node = new_type(FORM_ENCODING_PREFIXED);
    node->payload[0].word = reference;
    node->line = current_token.line;
    node->payload[1].word = parse_encoding_instruction(false, false);
    match_token(TK_RBRACKET);
    node->payload[4].type = parse_type_with_constraints();
    return node;
}

type_node* skip_unknown_prefixed_type(pair_record* reference) {
    type_node* node = new_type(FORM_ENCODING_PREFIXED);
    node->payload[0].word = reference;
    node->line = current_token.line;
    node->payload[1].position = save_position();
    const char* reference_text = reference != nullptr ? atom_text(reference->first) : "";
    if (current_token.code == TK_TYPEREFERENCE || current_token.code == TK_VALUEREFERENCE)
        report_warning(0, current_token.line, msg::A1140W, atom_text(current_token.atom), reference_text);
    else
        report_warning(0, current_token.line, msg::A1140W_unnamed, reference_text);
    while (current_token.code != TK_RBRACKET && !at_section_end())
        next_token();
    match_token(TK_RBRACKET);
    node->payload[4].type = parse_type_with_constraints();
    return node;
}
