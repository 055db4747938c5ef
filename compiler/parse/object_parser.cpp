// Information objects in the default syntax and in a class's defined syntax: the
// object's braces, its settings by field kind, and the matching of the WITH SYNTAX items
// (Literals, Settings, commas and OptionalGroups) against the input.
#include "compiler/parse/object_parser.h"

#include <vector>

#include "compiler/parse/constraint_parser.h"
#include "compiler/parse/deferred_values.h"
#include "compiler/directives/definition_paths.h"
#include "compiler/ast/class_syntax.h"
#include "compiler/basic/heap.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/parse/token_expectation.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/outline.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"
#include "compiler/parse/class_parser.h"
#include "compiler/parse/component_checks.h"
#include "compiler/parse/path_step_guard.h"
#include "compiler/parse/simple_values.h"
#include "compiler/parse/speculative_parse.h"
#include "compiler/parse/token_progress.h"
#include "compiler/parse/value_parser.h"

namespace {

// Outline item kind of field names and Literal words in an object.
constexpr int OUTLINE_KIND_OBJECT_WORD = 14;

// The level of the definition-path step around each field setting.
constexpr uint32_t FIELD_SETTING_PATH_LEVEL = 2;

// The reserved words that a Literal of a defined syntax may be written as (besides a
// typereference): the words of upper-case letters that do not begin a Setting.
const int32_t literal_word_codes[] = {
    TK_STRING,
    TK_OF,
    TK_IMPLICIT,
    TK_ANY,
    TK_IDENTIFIER,
    TK_OPTIONAL,
    TK_DEFAULT,
    TK_COMPONENTS,
    TK_BEGIN,
    TK_EXPLICIT,
    TK_EXPORTS,
    TK_IMPORTS,
    TK_ALL,
    TK_EXCEPT,
    TK_CLASS,
    TK_SYNTAX,
    TK_UNIQUE,
    TK_ABSENT,
    TK_APPLICATION,
    TK_AUTOMATIC,
    TK_BY,
    TK_COMPONENT,
    TK_DEFINED,
    TK_DEFINITIONS,
    TK_FROM,
    TK_INCLUDES,
    TK_MAX,
    TK_MIN,
    TK_PRESENT,
    TK_PRIVATE,
    TK_SIZE,
    TK_TAGS,
    TK_UNIVERSAL,
    TK_WITH,
    TK_ABSTRACT_SYNTAX,
    TK_CONSTRAINED,
    TK_TYPE_IDENTIFIER,
    TK_EXTENSIBILITY,
    TK_IMPLIED,
    TK_PDV,
    TK_UTF8String,
    TK_CONTAINING,
    TK_ENCODED,
};

// The pending list of variable-type settings (newest first), kept by the value parser.
named_value* pending_settings() {
    return static_cast<named_value*>(pending_field_settings);
}
void set_pending_settings(named_value* list) {
    pending_field_settings = list;
}

// Saves the pending list and starts an empty one for an object; puts the saved list back
// when the object is done, also when a syntax error leaves it.
class pending_settings_scope {
public:
    pending_settings_scope() : saved_(pending_settings()) { set_pending_settings(nullptr); }
    ~pending_settings_scope() { set_pending_settings(saved_); }
    pending_settings_scope(const pending_settings_scope&) = delete;
    pending_settings_scope& operator=(const pending_settings_scope&) = delete;

private:
    named_value* saved_;
};

// The text that names the current token in messages: a name's own text, else the
// token's name.
const char* current_token_text() {
    int32_t code = current_token.code;
    if ((is_name_code(code) || is_field_reference(code)) && current_token.atom != nullptr)
        return atom_text(current_token.atom);
    return token_name(code);
}

// Whether the current token can be a Literal word of a defined syntax.
bool current_is_literal_word() {
    int32_t code = current_token.code;
    return code == TK_TYPEREFERENCE || code_in(code, literal_word_codes);
}

// The setting of a variable-type field: read with the "(unparsed)" placeholder as its
// type (so it is kept as text or read without type), noted on the pending list for
// resolve_variable_type_settings. A value set must begin with "{".
value_node* read_variable_type_setting(component_record* field, int32_t line) {
    if (field->kind == FIELD_VARIABLE_TYPE_VALUE_SET && current_token.code != TK_LBRACE) {
        syntax_error_expecting(TK_LBRACE);
        return nullptr;
    }
    type_node* placeholder = unparsed_placeholder();
    value_node* value = parse_value(placeholder);
    // The placeholder's own list of waiting values is not used: the pending list is.
    *deferred_list_slot(placeholder) = nullptr;
    set_pending_settings(new_named_value(value, line, field, pending_settings()));
    return value;
}

// Appends a setting to the chain of a defined-syntax match.
void append_setting(defined_syntax_match* match, value_node* value, int32_t line, component_record* field) {
    named_value* setting = new_named_value(value, line, field, nullptr);
    *match->tail = setting;
    match->tail = &setting->next;
}

// Closes the outline item open for Literal words, linking it to the object.
void close_literal_item(defined_syntax_match* match, const void* object) {
    if (match->literal_item == nullptr) return;
    outline_end(match->literal_item, object);
    match->literal_item = nullptr;
}

// A missing Literal (or comma) of the defined syntax: "A0350E" unless optional.
bool literal_missing(const char* word, bool optional) {
    if (!optional) report_error(ERROR_SYNTAX, 0, current_token.line, msg::A0350E, word);
    return false;
}

// The Setting of a PrimitiveFieldName of the defined syntax.
bool match_field_setting(defined_syntax_match* match, const syntax_item* item, bool optional) {
    component_record* field = find_component(item->datum.name, match->fields);
    if (field == nullptr) return false; // the class reported it (A0346E)
    int position = class_field_position(match->fields, field);
    if (match->seen[position])
        report_error(ERROR_PLAIN, 0, current_token.line, msg::C0352E, atom_text(field->name));
    match->seen[position] = 1;
    close_literal_item(match, field);
    int32_t line = current_token.line;
    value_node* value = nullptr;
    switch (field->kind) {
    case FIELD_TYPE: {
        path_step_guard step(PATH_STEP_NAME, FIELD_SETTING_PATH_LEVEL, field->name);
        value = parse_type_as_value(field->type);
        break;
    }
    case FIELD_FIXED_TYPE_VALUE_SET:
        value = parse_value_set_setting(field->type);
        break;
    case FIELD_VARIABLE_TYPE_VALUE:
    case FIELD_VARIABLE_TYPE_VALUE_SET:
        value = read_variable_type_setting(field, line);
        break;
    default: {
        path_step_guard step(PATH_STEP_NAME, FIELD_SETTING_PATH_LEVEL, field->name);
        if (!optional) {
            value = parse_value(field->type);
        } else if (!speculative_parse_value(field->type, &value)) {
            match->seen[position] = 0;
            return false;
        }
        break;
    }
    }
    append_setting(match, value, line, field);
    match->setting_made = true;
    return true;
}

// The fields' count and marks of an object.
struct field_marks {
    explicit field_marks(const component_record* fields) : marks(size_t(class_field_count(fields)) + 1, 0) {}
    std::vector<uint8_t> marks;
};

} // namespace

value_node* parse_value_set_setting(type_node* governor) {
    value_node* value = new_value(predefined_type_field, nullptr);
    type_node* set = new_type(FORM_VALUE_SET);
    set->payload[1].type = governor;
    value->payload[0].type = set;
    set->payload[0].constraint = parse_constraint(governor, false, true);
    return value;
}

value_node* parse_object_value(type_node* type, type_node* resolved_class) {
    value_node* object = new_value(type, nullptr);
    pending_settings_scope pending;
    match_token(TK_LBRACE);
    bool defined_syntax = resolved_class->payload[2].syntax != nullptr;
    named_value* settings = defined_syntax
                                ? parse_defined_syntax_object(resolved_class)
                                : parse_default_syntax_object(resolved_class->payload[0].component);
    object->payload[0].components = settings;
    if (pending_settings() != nullptr) resolve_variable_type_settings(resolved_class, settings);
    if (defined_syntax && current_token.code != TK_RBRACE)
        report_error(ERROR_SYNTAX, 0, current_token.line, msg::A0448E, current_token_text());
    match_token(TK_RBRACE);
    return object;
}

named_value* parse_field_setting(component_record* fields, uint8_t* seen) {
    if (!is_field_reference(current_token.code)) {
        syntax_error_expecting_text("a typefieldreference or a valuefieldreference", EXPECTING_SYNTAX);
        return nullptr;
    }
    component_record* field = find_component(current_token.atom, fields);
    if (field == nullptr) {
        report_error(ERROR_PLAIN, 0, current_token.line, msg::A0353E, atom_text(current_token.atom));
        return nullptr;
    }
    int position = class_field_position(fields, field);
    if (seen[position]) report_error(ERROR_PLAIN, 0, current_token.line, msg::A0156E, atom_text(field->name));
    int32_t line = current_token.line;
    outline_item* item = outline_begin(OUTLINE_KIND_OBJECT_WORD);
    next_token();
    outline_end(item, field);
    seen[position] = 1;
    value_node* value = nullptr;
    switch (field->kind) {
    case FIELD_FIXED_TYPE_VALUE_SET:
        value = parse_value_set_setting(field->type);
        break;
    case FIELD_VARIABLE_TYPE_VALUE:
    case FIELD_VARIABLE_TYPE_VALUE_SET:
        value = read_variable_type_setting(field, line);
        break;
    default: {
        path_step_guard step(PATH_STEP_NAME, FIELD_SETTING_PATH_LEVEL, field->name);
        value = parse_value(field->type);
        break;
    }
    }
    return new_named_value(value, line, field, nullptr);
}

named_value* parse_default_syntax_object(component_record* fields) {
    field_marks seen(fields);
    int field_count = count_value_components(fields);
    named_value* settings = nullptr;
    named_value** tail = &settings;
    int read = 0;
    bool first = true;
    while (current_token.code != TK_RBRACE) {
        token_place place = token_place::current();
        named_value* setting = parse_field_setting(fields, seen.marks.data());
        if (setting != nullptr) {
            *tail = setting;
            tail = &setting->next;
            ++read;
        } else {
            syntax_error_expecting_text(first ? "a value" : "a value for one of the fields of the CLASS",
                                        EXPECTING_ERROR);
            if (place.is_current() && current_token.code != TK_RBRACE && current_token.code != TK_EOF)
                next_token();
        }
        first = false;
        if (current_token.code == TK_COMMA) {
            if (read >= field_count) report_error(ERROR_SYNTAX, 0, current_token.line, msg::A0290E, "OBJECT");
            if (current_token.code == TK_COMMA) next_token();
            continue;
        }
        if (current_token.code == TK_RBRACE) break;
        peek_tokens();
        if (current_token.code != TK_ASSIGNMENT && lookahead[0].code != TK_ASSIGNMENT &&
            lookahead[1].code != TK_ASSIGNMENT)
            syntax_error_expecting_text("a comma or '}'", EXPECTING_ERROR);
        break;
    }
    int counter = 0;
    check_missing_values(fields, seen.marks.data(), &counter);
    return settings;
}

named_value* parse_defined_syntax_object(type_node* class_type) {
    component_record* fields = class_type->payload[0].component;
    field_marks seen(fields);
    defined_syntax_match match{};
    match.fields = fields;
    match.seen = seen.marks.data();
    match.tail = &match.settings;
    for (const syntax_item* item = class_type->payload[2].syntax; item != nullptr; item = item->next)
        match_syntax_item(&match, item, false);
    close_literal_item(&match, nullptr);
    return match.settings;
}

bool match_syntax_item(defined_syntax_match* match, const syntax_item* item, bool optional) {
    switch (item->kind) {
    case SYNTAX_LITERAL:
        if (current_is_literal_word() && current_token.atom == item->datum.name) {
            if (match->literal_item == nullptr) match->literal_item = outline_begin(OUTLINE_KIND_OBJECT_WORD);
            next_token();
            return true;
        }
        return literal_missing(atom_text(item->datum.name), optional);
    case SYNTAX_COMMA:
        if (current_token.code == TK_COMMA) {
            next_token();
            return true;
        }
        return literal_missing(",", optional);
    case SYNTAX_FIELD_NAME:
        return match_field_setting(match, item, optional);
    case SYNTAX_OPTIONAL_GROUP: {
        bool saved = match->setting_made;
        match->setting_made = false;
        const syntax_item* first = item->datum.group;
        bool present = first != nullptr && match_syntax_item(match, first, true);
        if (present) {
            for (const syntax_item* rest = first->next; rest != nullptr; rest = rest->next)
                match_syntax_item(match, rest, false);
            if (!match->setting_made)
                report_error(ERROR_PLAIN, REPORT_KEEP_OUTPUT, current_token.line, "%s", msg::A0360E);
        }
        if (!match->setting_made) match->setting_made = saved;
        return present;
    }
    default:
        return false;
    }
}
