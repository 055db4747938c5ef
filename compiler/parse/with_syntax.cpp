// The SyntaxList of WITH SYNTAX: Literals, PrimitiveFieldNames, commas and
// OptionalGroups, read into syntax_item chains and checked against the rules of X.681
// clause 10 as they are read: every field used once and every mandatory field present,
// optional fields only inside OptionalGroups, and no OptionalGroup whose absence would
// make the next Literal or Setting ambiguous.
//
// The ambiguity checks keep a stack of group heads: the items of the OptionalGroups
// that immediately precede the position being read. An item outside any group empties
// it; an OptionalGroup leaves its items on it, except that from its first Literal or
// comma on the stack is set aside for the rest of the group and the items stacked up to
// and including that Literal or comma come back at its "]".
#include <cstdint>
#include <vector>

#include "compiler/ast/class_syntax.h"
#include "compiler/basic/heap.h"
#include "compiler/ast/name_table.h"
#include "compiler/parse/token_expectation.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/recovery.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/name_text.h"
#include "compiler/lex/reserved_words.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"
#include "compiler/parse/class_parser.h"
#include "compiler/parse/token_progress.h"

namespace {

// The reserved words that cannot be Literals although they are words of upper-case
// letters: they would be taken for the start of a Setting. Each gives "A0340E" and
// still becomes a Literal.
const int32_t refused_literal_words[] = {
    TK_BOOLEAN,  TK_INTEGER,   TK_BIT,      TK_OCTET,          TK_NULL,          TK_SEQUENCE,   TK_SET,
    TK_CHOICE,   TK_EXTERNAL,  TK_OBJECT,   TK_TRUE,           TK_FALSE,         TK_ENUMERATED, TK_REAL,
    TK_INSTANCE, TK_CHARACTER, TK_EMBEDDED, TK_MINUS_INFINITY, TK_PLUS_INFINITY,
};

// One entry of the group-head stack: a stacked Literal, comma or PrimitiveFieldName.
struct group_head {
    int32_t kind;            // SYNTAX_LITERAL, SYNTAX_FIELD_NAME or SYNTAX_COMMA
    name_atom* atom;         // the Literal's word or the field's name; none for a comma
    component_record* field; // the field of a PrimitiveFieldName
};

// The group heads, newest last.
std::vector<group_head> group_heads;

// The deepest nesting of OptionalGroups that a SyntaxList may have: a "[" deeper than
// this is refused as though "]" had been missing, so that no input can exhaust the
// stack (objects are matched against the list by the same recursion).
constexpr int OPTIONAL_GROUP_DEPTH_LIMIT = 64;

// What the reader of one SyntaxList keeps.
struct syntax_list_reader {
    component_record* fields;
    std::vector<uint8_t> used; // one mark per field, in field order
    int group_depth = 0;       // OptionalGroups open
};

// Whether the current token is a word: a typereference or a reserved word.
bool current_is_word_token() {
    if (current_token.code == TK_TYPEREFERENCE) return current_token.atom != nullptr;
    const reserved_word* word = reserved_word_of(current_token.atom);
    return word != nullptr && word->code == current_token.code;
}

syntax_item* new_syntax_item(int32_t kind) {
    syntax_item* item = static_cast<syntax_item*>(getmem(sizeof(syntax_item)));
    item->kind = kind;
    return item;
}

// Whether Settings of the two fields could be taken for one another: both type fields,
// both value fields (fixed or variable type) or both value set fields.
bool settings_ambiguous(const component_record* a, const component_record* b) {
    auto category = [](int32_t kind) {
        switch (kind) {
        case FIELD_TYPE:
            return 1;
        case COMPONENT_NAMED_TYPE:
        case FIELD_VARIABLE_TYPE_VALUE:
            return 2;
        case FIELD_FIXED_TYPE_VALUE_SET:
        case FIELD_VARIABLE_TYPE_VALUE_SET:
            return 3;
        default:
            return 0;
        }
    };
    int category_a = category(a->kind);
    return category_a != 0 && category_a == category(b->kind);
}

// Compares an item that is no OptionalGroup with the stacked group heads, newest first.
void check_literal_order(const syntax_item* item, const component_record* field) {
    for (auto head = group_heads.rbegin(); head != group_heads.rend(); ++head) {
        switch (item->kind) {
        case SYNTAX_LITERAL:
            if (head->kind == SYNTAX_LITERAL && head->atom == item->datum.name)
                report_error(ERROR_PLAIN, REPORT_KEEP_OUTPUT, current_token.line, msg::A0202E,
                             atom_text(item->datum.name));
            break;
        case SYNTAX_COMMA:
            if (head->kind == SYNTAX_COMMA)
                report_error(ERROR_PLAIN, REPORT_KEEP_OUTPUT, current_token.line, msg::A0202E, ",");
            break;
        case SYNTAX_FIELD_NAME:
            if (head->kind != SYNTAX_FIELD_NAME) {
                report_error(ERROR_PLAIN, 0, current_token.line, "%s", msg::A0342E);
                return;
            }
            if (field != nullptr && head->field != nullptr && settings_ambiguous(field, head->field))
                report_error(ERROR_PLAIN, 0, current_token.line, msg::A0349E, atom_text(field->name),
                             atom_text(head->field->name));
            break;
        default:
            break;
        }
    }
}

syntax_item* parse_syntax_item(syntax_list_reader& reader, bool in_group, component_record** field_out);

// A Literal of the current word; read.
syntax_item* literal_item() {
    syntax_item* item = new_syntax_item(SYNTAX_LITERAL);
    item->datum.name =
        current_token.atom != nullptr ? current_token.atom : intern_name(token_name(current_token.code));
    check_literal_order(item, nullptr);
    next_token();
    return item;
}

// A PrimitiveFieldName of the current field reference; read. None after "A0346E".
syntax_item* field_name_item(syntax_list_reader& reader, bool in_group, component_record** field_out) {
    name_atom* name = current_token.atom;
    component_record* field = find_component(name, reader.fields);
    if (field == nullptr) {
        report_error(ERROR_SYNTAX, 0, current_token.line, msg::A0346E, atom_text(name));
        return nullptr;
    }
    int position = class_field_position(reader.fields, field);
    if (reader.used[size_t(position)])
        report_error(ERROR_PLAIN, 0, current_token.line, msg::A0347E, atom_text(name));
    reader.used[size_t(position)] = 1;
    bool absent_allowed = (field->flags & COMPONENT_OPTIONAL) != 0;
    if (!in_group && absent_allowed && flag_on(flag::designerWarnings))
        report_warning(0, current_token.line, msg::A0587W, atom_text(name));
    if (in_group && !absent_allowed)
        report_error(ERROR_PLAIN, 0, current_token.line, msg::A0348E, atom_text(name));
    syntax_item* item = new_syntax_item(SYNTAX_FIELD_NAME);
    item->datum.name = name;
    check_literal_order(item, field);
    *field_out = field;
    next_token();
    return item;
}

// "[" items "]": an OptionalGroup, whose datum is its first item.
syntax_item* parse_optional_group(syntax_list_reader& reader) {
    syntax_item* group = new_syntax_item(SYNTAX_OPTIONAL_GROUP);
    next_token();
    syntax_item** tail = &group->datum.group;
    bool set_aside = false;
    std::vector<group_head> saved;
    bool has_field_or_group = false;
    while (current_token.code != TK_RBRACKET) {
        if (current_token.code == TK_EOF || current_token.code == TK_END) break;
        token_place place = token_place::current();
        component_record* field = nullptr;
        syntax_item* item = parse_syntax_item(reader, true, &field);
        if (item == nullptr) {
            if (place.is_current()) {
                if (current_token.code == TK_RBRACE) break;
                next_token();
            }
            continue;
        }
        *tail = item;
        tail = &item->next;
        if (item->kind == SYNTAX_OPTIONAL_GROUP) {
            has_field_or_group = true;
            continue;
        }
        if (item->kind == SYNTAX_FIELD_NAME) has_field_or_group = true;
        if (set_aside) {
            group_heads.clear();
            continue;
        }
        group_heads.push_back({item->kind, item->datum.name, field});
        if (item->kind == SYNTAX_LITERAL || item->kind == SYNTAX_COMMA) {
            saved.swap(group_heads);
            group_heads.clear();
            set_aside = true;
        }
    }
    if (set_aside) group_heads.swap(saved);
    if (!has_field_or_group) report_error(ERROR_PLAIN, 0, current_token.line, "%s", msg::A0343E);
    match_token(TK_RBRACKET);
    return group;
}

// One item of a SyntaxList at the current token; none when the token is refused (the
// report recovers, or, when it returns, the caller passes over the token).
syntax_item* parse_syntax_item(syntax_list_reader& reader, bool in_group, component_record** field_out) {
    *field_out = nullptr;
    int32_t code = current_token.code;
    switch (code) {
    case TK_COMMA: {
        syntax_item* item = new_syntax_item(SYNTAX_COMMA);
        check_literal_order(item, nullptr);
        next_token();
        return item;
    }
    case TK_LBRACKET: {
        if (reader.group_depth >= OPTIONAL_GROUP_DEPTH_LIMIT) {
            syntax_error_expecting(TK_RBRACKET);
            return nullptr;
        }
        ++reader.group_depth;
        syntax_item* group = parse_optional_group(reader);
        --reader.group_depth;
        return group;
    }
    case TK_RBRACKET:
        report_error(ERROR_SYNTAX, 0, current_token.line, msg::A0340E, "]");
        return nullptr;
    case TK_TYPEFIELDREFERENCE:
    case TK_VALUEFIELDREFERENCE:
        return field_name_item(reader, in_group, field_out);
    default:
        break;
    }
    if (code_in(code, refused_literal_words)) {
        report_error(ERROR_PLAIN, 0, current_token.line, msg::A0340E, token_name(code));
        return literal_item();
    }
    if (current_is_word_token()) {
        if (is_upper_word(current_token.atom->text)) return literal_item();
        report_error(ERROR_SYNTAX, 0, current_token.line, msg::A0340E, atom_text(current_token.atom));
        return nullptr;
    }
    syntax_error_expecting_text("'[', ']', a Literal, or a PrimitiveFieldName", EXPECTING_SYNTAX);
    return nullptr;
}

// "{" and the items of a SyntaxList up to its "}" (which stays current); the group-head
// stack is emptied after every item that is no OptionalGroup and at the end.
syntax_item* read_syntax_items(syntax_list_reader& reader) {
    syntax_item* first = nullptr;
    syntax_item** tail = &first;
    // Nested OptionalGroups may open or close together: "[[" and "]]" are two brackets.
    scoped_recovery_flag plain_brackets(lexer_mode.plain_brackets, true);
    match_token(TK_LBRACE);
    while (current_token.code != TK_RBRACE) {
        if (current_token.code == TK_EOF || current_token.code == TK_END) break;
        token_place place = token_place::current();
        component_record* field = nullptr;
        syntax_item* item = parse_syntax_item(reader, false, &field);
        if (item == nullptr) {
            if (place.is_current()) next_token();
            continue;
        }
        *tail = item;
        tail = &item->next;
        if (item->kind != SYNTAX_OPTIONAL_GROUP) group_heads.clear();
    }
    group_heads.clear();
    return first;
}

} // namespace

syntax_item* parse_with_syntax(type_node* class_type) {
    syntax_list_reader reader;
    reader.fields = class_type->payload[0].component;
    reader.used.assign(size_t(class_field_count(reader.fields)), 0);
    syntax_item* first = read_syntax_items(reader);
    int position = 0;
    for (component_record* field = reader.fields; field != nullptr; field = field->next, ++position) {
        if (reader.used[size_t(position)]) continue;
        if (field->flags & COMPONENT_OPTIONAL)
            report_warning(0, current_token.line, msg::A0536W, atom_text(field->name));
        else
            report_error(ERROR_PLAIN, 0, current_token.line, msg::A0345E, atom_text(field->name));
    }
    match_token(TK_RBRACE);
    return first;
}

void class_reset() {
    group_heads.clear();
    reading_with_syntax = false;
}
