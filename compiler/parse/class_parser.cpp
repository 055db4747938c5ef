// Information object class definitions: CLASS { FieldSpec, ... }, each field
// specification with its kind, UNIQUE, OPTIONAL and DEFAULT; the DEFAULTs of
// variable-type fields whose type field comes later in the class, read once the whole
// field list is known; and the field-name paths of variable-type fields and of types
// taken from objects.
#include "compiler/parse/class_parser.h"

#include <vector>

#include "compiler/parse/constraint_parser.h"
#include "compiler/directives/definition_paths.h"
#include "compiler/directives/directive_application.h"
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
#include "compiler/basic/recovery.h"
#include "compiler/lex/deferred_values.h"
#include "compiler/lex/input_stack.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/name_text.h"
#include "compiler/lex/comment_collection.h"
#include "compiler/lex/outline.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"
#include "compiler/parse/object_parser.h"
#include "compiler/parse/path_step_guard.h"
#include "compiler/parse/saved_text_reread.h"
#include "compiler/parse/type_parser.h"
#include "compiler/parse/value_parser.h"

namespace {

// Outline item kinds opened here.
constexpr int OUTLINE_KIND_FIELD_SPEC = 8;
constexpr int OUTLINE_KIND_FIELD_PATH = 13;

// The level of the definition-path step around each FieldSpec.
constexpr uint32_t FIELD_SPEC_PATH_LEVEL = 3;

// Whether the current token begins the Type of a FieldSpec.
bool field_type_follows() {
    int32_t code = current_token.code;
    return code == TK_LBRACKET || code == TK_TYPEREFERENCE || is_type_keyword(code);
}

// A new field_name_cell for the current field reference.
field_name_cell* field_name_from_token() {
    field_name_cell* cell = static_cast<field_name_cell*>(getmem(sizeof(field_name_cell)));
    cell->name = current_token.atom;
    cell->line = current_token.line;
    cell->is_type_field = current_token.code == TK_TYPEFIELDREFERENCE ? 1 : 0;
    return cell;
}

// The field of the list that is a type field named by the atom, or none.
component_record* type_field_named(component_record* fields, const name_atom* name) {
    for (component_record* field = fields; field != nullptr; field = field->next)
        if (field->name == name && field->kind == FIELD_TYPE) return field;
    return nullptr;
}

// The Type that a type field's DEFAULT gives, or none.
type_node* default_type_of(const component_record* type_field) {
    return type_field->default_value != nullptr ? type_field->default_value->payload[0].type : nullptr;
}

// "A1074E" when UNIQUE follows a field that is no fixed-type value field; the keyword is
// read when the report left it current.
void refuse_unique(const component_record* spec) {
    if (current_token.code != TK_UNIQUE) return;
    report_error(ERROR_SYNTAX, 0, current_token.line, msg::A1074E, atom_text(spec->name));
    if (current_token.code == TK_UNIQUE) next_token();
}

// The kind and type of a field written with a typefieldreference (&Upper), the name
// having been read.
void read_type_field_kind(component_record* spec) {
    switch (current_token.code) {
    case TK_RBRACE:
    case TK_COMMA:
    case TK_OPTIONAL:
    case TK_DEFAULT:
        spec->kind = FIELD_TYPE;
        spec->type = predefined_type_field;
        return;
    case TK_UNIQUE:
        spec->kind = FIELD_TYPE;
        spec->type = predefined_type_field;
        refuse_unique(spec);
        return;
    case TK_TYPEFIELDREFERENCE:
    case TK_VALUEFIELDREFERENCE:
        spec->kind = FIELD_VARIABLE_TYPE_VALUE_SET;
        spec->type = predefined_type_field;
        spec->field_path = parse_field_name(spec);
        refuse_unique(spec);
        return;
    default:
        break;
    }
    if (field_type_follows()) {
        spec->kind = FIELD_FIXED_TYPE_VALUE_SET;
        spec->type = parse_type_with_constraints();
        refuse_unique(spec);
        return;
    }
    spec->kind = FIELD_TYPE;
    spec->type = predefined_type_field;
    syntax_error_expecting_text("OPTIONAL, DEFAULT, ',', '}', or a Type", EXPECTING_SYNTAX);
}

// The kind and type of a field written with a valuefieldreference (&lower).
void read_value_field_kind(component_record* spec) {
    if (is_field_reference(current_token.code)) {
        spec->kind = FIELD_VARIABLE_TYPE_VALUE;
        spec->type = predefined_open_type;
        spec->field_path = parse_field_name(spec);
        refuse_unique(spec);
        return;
    }
    spec->kind = COMPONENT_NAMED_TYPE;
    spec->type = parse_type_with_constraints();
    if (current_token.code == TK_UNIQUE) {
        spec->flags |= COMPONENT_UNIQUE;
        next_token();
    }
}

// The DEFAULT of a variable-type field whose type field is not known yet, kept as saved
// text in a deferred value of the open type: a braced text is skipped by defer_value,
// any other value is passed over by a throw-away parse without type.
value_node* defer_field_default(const component_record* spec) {
    value_node* value = new_value(predefined_open_type, nullptr);
    value->flags |= VALUE_FLAG_DEFERRED;
    if (current_token.code == TK_LBRACE || spec->kind == FIELD_VARIABLE_TYPE_VALUE_SET) {
        value->payload[0].position = defer_value(true, false, 0);
    } else {
        value->payload[0].position = save_position();
        parse_value(nullptr);
    }
    return value;
}

// The DEFAULT after the keyword DEFAULT, by the field's kind; `deferred` is set when it
// was kept as text for the end of the field list.
value_node* read_field_default(component_record* spec, component_record* fields, bool* deferred) {
    switch (spec->kind) {
    case FIELD_FIXED_TYPE_VALUE_SET:
        return parse_value_set_setting(spec->type);
    case FIELD_VARIABLE_TYPE_VALUE:
    case FIELD_VARIABLE_TYPE_VALUE_SET: {
        const field_name_cell* path = static_cast<const field_name_cell*>(spec->field_path);
        component_record* type_field = path != nullptr ? type_field_named(fields, path->name) : nullptr;
        if (type_field == nullptr) {
            *deferred = true;
            return defer_field_default(spec);
        }
        type_node* governor = default_type_of(type_field);
        if (type_field->default_value == nullptr)
            report_error(ERROR_PLAIN, REPORT_KEEP_OUTPUT, current_token.line, msg::A0738E,
                         atom_text(type_field->name), atom_text(spec->name));
        if (governor == nullptr) governor = spec->type;
        return spec->kind == FIELD_VARIABLE_TYPE_VALUE ? parse_value(governor)
                                                       : parse_value_set_setting(governor);
    }
    default: // fixed-type value and object fields, type fields
        return parse_value(spec->type);
    }
}

// OPTIONAL, DEFAULT or neither after the field's kind and type.
void read_optionality(component_record* spec, component_record* fields, bool* deferred) {
    if (current_is_token(TK_OPTIONAL) != SPELLING_NO_MATCH) {
        spec->flags |= COMPONENT_OPTIONAL;
        spec->default_value = nullptr;
        next_token();
        return;
    }
    if (current_token.code == TK_DEFAULT) {
        if (spec->flags & COMPONENT_UNIQUE)
            report_error(ERROR_PLAIN, 0, current_token.line, msg::A0585E, atom_text(spec->name));
        next_token();
        spec->flags |= COMPONENT_OPTIONAL;
        spec->default_value = read_field_default(spec, fields, deferred);
        return;
    }
    spec->flags &= ~COMPONENT_OPTIONAL;
    spec->default_value = nullptr;
}

// One FieldSpec; `deferred` is set when its DEFAULT was kept as text.
component_record* read_field_spec(component_record* fields, bool* deferred) {
    if (!is_field_reference(current_token.code)) {
        syntax_error_expecting_text("a typefieldreference or a valuefieldreference", EXPECTING_SYNTAX);
        return nullptr;
    }
    outline_item* item = outline_begin(OUTLINE_KIND_FIELD_SPEC);
    name_atom* name = current_token.atom;
    if (find_component(name, fields) != nullptr)
        report_error(ERROR_PLAIN, 0, current_token.line, msg::A0149E, atom_text(name));
    component_record* spec = new_component();
    spec->name = name;
    spec->line = current_token.line;
    path_step_guard step(PATH_STEP_NAME, FIELD_SPEC_PATH_LEVEL, name);
    bool type_reference = current_token.code == TK_TYPEFIELDREFERENCE;
    next_token();
    if (type_reference)
        read_type_field_kind(spec);
    else
        read_value_field_kind(spec);
    read_optionality(spec, fields, deferred);
    step.pop();
    outline_end(item, spec);
    spec->flags |= COMPONENT_CLASS_FIELD;
    return spec;
}

// Reads again, now that the whole field list is known, the DEFAULTs of variable-type
// fields that were kept as text: each by the Type that its type field's DEFAULT gives.
// After a re-read that failed the others are left as they are.
void settle_deferred_defaults(component_record* fields, const std::vector<component_record*>& deferred) {
    for (component_record* spec : deferred) {
        const field_name_cell* path = static_cast<const field_name_cell*>(spec->field_path);
        component_record* type_field = path != nullptr ? type_field_named(fields, path->name) : nullptr;
        if (type_field == nullptr) {
            report_error(ERROR_PLAIN, 0, spec->line, msg::A0344E, atom_text(spec->name));
            continue;
        }
        if (type_field->default_value == nullptr) {
            report_error(ERROR_PLAIN, 0, spec->line, msg::A0738E, atom_text(type_field->name),
                         atom_text(spec->name));
            continue;
        }
        type_node* governor = default_type_of(type_field);
        value_node* saved = spec->default_value;
        if (governor == nullptr || saved == nullptr || !(saved->flags & VALUE_FLAG_DEFERRED)) continue;
        value_node* value = nullptr;
        bool read = reread_saved_text(saved->payload[0].position, [&] {
            value = spec->kind == FIELD_VARIABLE_TYPE_VALUE_SET ? parse_value_set_setting(governor)
                                                                : parse_value(governor);
        });
        if (!read) break;
        spec->default_value = value;
    }
}

} // namespace

bool reading_with_syntax = false;

int class_field_position(const component_record* fields, const component_record* field) {
    int position = 0;
    for (const component_record* f = fields; f != nullptr; f = f->next, ++position)
        if (f == field) return position;
    return -1;
}

int class_field_count(const component_record* fields) {
    int count = 0;
    for (const component_record* f = fields; f != nullptr; f = f->next)
        ++count;
    return count;
}

component_record* parse_field_spec(component_record* fields) {
    bool deferred = false;
    return read_field_spec(fields, &deferred);
}

type_node* parse_class_definition(name_atom* name) {
    if (name != nullptr && !is_upper_word_or_digits(name->text))
        report_error(ERROR_PLAIN, 0, current_token.line, msg::A0338E, atom_text(name));
    type_node* class_type = new_type(FORM_CLASS);
    match_token(TK_CLASS);
    match_token(TK_LBRACE);
    // The comments after "{" on its line went with the "{" to the class's assignment;
    // those between FieldSpecs belong to the field before them.
    component_record* fields = nullptr;
    component_record** tail = &fields;
    std::vector<component_record*> deferred;
    component_record* last = nullptr;
    for (;;) {
        bool default_deferred = false;
        component_record* spec = read_field_spec(fields, &default_deferred);
        if (spec != nullptr) {
            *tail = spec;
            tail = &spec->next;
            if (default_deferred) deferred.push_back(spec);
            last = spec;
        }
        if (current_token.code != TK_COMMA) break;
        if (last != nullptr) {
            collect_trailing_comments();
            set_comment_target(&last->comments);
        }
        last = nullptr;
        next_token();
    }
    if (last != nullptr) set_comment_target(&last->comments);
    class_type->payload[0].component = fields;
    match_token(TK_RBRACE);

    settle_deferred_defaults(fields, deferred);

    if (current_token.code == TK_WITH) {
        class_reset();
        scoped_recovery_flag reading(reading_with_syntax, true);
        next_token();
        expect_token_assume(TK_SYNTAX);
        class_type->payload[2].syntax = parse_with_syntax(class_type);
    }
    return apply_path_directives(class_type);
}

field_name_cell* parse_field_name(const component_record* spec) {
    field_name_cell* first = field_name_from_token();
    field_name_cell* last = first;
    next_token();
    while (current_token.code == TK_DOT && !last->is_type_field) {
        next_token();
        if (!is_field_reference(current_token.code)) {
            syntax_error_expecting_text("a typefieldreference or an objectfieldreference", EXPECTING_SYNTAX);
            break;
        }
        last->next = field_name_from_token();
        last = last->next;
        next_token();
    }
    if (!last->is_type_field) {
        if (spec == nullptr)
            report_error(ERROR_PLAIN, REPORT_KEEP_OUTPUT, current_token.line, "%s", msg::A0401E);
        else
            report_error(ERROR_PLAIN, REPORT_KEEP_OUTPUT, current_token.line, msg::A0344E,
                         atom_text(spec->name));
    }
    return first;
}

type_node* parse_type_from_object(name_atom* name, value_node* object, def_path* path) {
    // The object's name has its outline item from the caller (an identifier use); the
    // path is the caller's business.
    (void)path;
    type_node* type = new_type(FORM_TYPE_FROM_OBJECT);
    type->payload[0].value = object != nullptr ? object : resolve_value_reference(name, nullptr);
    match_token(TK_DOT);
    outline_item* item = outline_begin(OUTLINE_KIND_FIELD_PATH);
    if (!is_field_reference(current_token.code)) {
        syntax_error_expecting_text("a fieldreference", EXPECTING_SYNTAX);
        outline_end(item, nullptr);
        return type;
    }
    field_name_cell* path_cells = parse_field_name(nullptr);
    type->payload[1].word = path_cells;
    outline_end(item, path_cells);
    field_name_cell* second = nullptr;
    field_name_cell** tail = &second;
    bool first = true;
    while (current_token.code == TK_DOT) {
        next_token();
        if (!is_field_reference(current_token.code)) {
            syntax_error_expecting_text(first ? "a fieldreference"
                                              : "an objectfieldreference or an objectsetfieldreference",
                                        EXPECTING_SYNTAX);
            break;
        }
        outline_item* reference_item = outline_begin(OUTLINE_KIND_FIELD_REFERENCE);
        field_name_cell* cell = field_name_from_token();
        *tail = cell;
        tail = &cell->next;
        next_token();
        outline_end(reference_item, cell);
        first = false;
    }
    type->payload[2].word = second;
    return type;
}
