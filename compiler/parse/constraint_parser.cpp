// The constraint parser's entry points and the set arithmetic of constraints: the
// ConstraintSpec with its extension marker and exception specification, element sets
// (ALL EXCEPT, unions, intersections, EXCEPT, parenthesised sets) and the subtype
// elements (single values, value ranges, SIZE, FROM, INCLUDES and contained subtypes,
// type constraints, PATTERN, SETTINGS). General and inner-type constraints are read by
// general_constraints.cpp and inner_type_constraints.cpp.
#include "compiler/parse/constraint_parser.h"

#include "compiler/parse/constraint_parser_parts.h"
#include "compiler/directives/definition_paths.h"
#include "compiler/directives/directive_records.h"
#include "compiler/check/information_object_fields.h"
#include "compiler/parse/property_settings.h"
#include "compiler/ast/class_syntax.h"
#include "compiler/ast/constraint_node.h"
#include "compiler/basic/heap.h"
#include "compiler/ast/keyword_atoms.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/parse/token_expectation.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/lex/deferred_values.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/outline.h"
#include "compiler/lex/syntax_version.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"
#include "compiler/parse/type_parser.h"
#include "compiler/parse/value_parser.h"

constraint_parser_state constraint_parser;
uint8_t contents_constraint_mark;
uint8_t user_constraints_mark;

namespace {

// Outline items of the constraint parser.
constexpr int OUTLINE_CONSTRAINT_ITEM = 10;    // a member of a value set
constexpr int OUTLINE_CONSTRAINT_ELEMENT = 17; // the extension marker of a value set

// What every level of the recursion needs to know about the constraint being read.
struct constraint_context {
    type_node* type; // the constrained (governing) type
    bool general;    // general constraints and an exception specification are admitted
    bool value_set;  // a value set in braces rather than a constraint in parentheses
};

// The dummy-reference flag over one parenthesised constraint: cleared on entry, the
// outer value ORed back on every exit.
class dummy_reference_scope {
public:
    explicit dummy_reference_scope(bool active) : active_(active), saved_(constraint_parser.dummy_reference) {
        if (active_) constraint_parser.dummy_reference = false;
    }
    ~dummy_reference_scope() {
        if (active_) constraint_parser.dummy_reference = constraint_parser.dummy_reference || saved_;
    }
    dummy_reference_scope(const dummy_reference_scope&) = delete;
    dummy_reference_scope& operator=(const dummy_reference_scope&) = delete;

private:
    bool active_;
    bool saved_;
};

// Nested constraints and parenthesised element sets, counted so that input nested
// without end cannot exhaust the stack: one level more than the value parser allows is
// its fatal C0299S.
class nesting_guard {
public:
    nesting_guard() {
        if (depth_ >= VALUE_NESTING_LIMIT)
            report_error(ERROR_FATAL, 0, current_token.line, msg::C0299S, VALUE_NESTING_LIMIT);
        ++depth_;
    }
    ~nesting_guard() { --depth_; }
    nesting_guard(const nesting_guard&) = delete;
    nesting_guard& operator=(const nesting_guard&) = delete;

private:
    static int32_t depth_;
};
int32_t nesting_guard::depth_ = 0;

// The path step that a constraint pushes: popped when the constraint ends, or on the
// way out when an error abandons it.
class constraint_step {
public:
    constraint_step() = default;
    ~constraint_step() {
        if (pushed_) path_pop(current_path);
    }
    constraint_step(const constraint_step&) = delete;
    constraint_step& operator=(const constraint_step&) = delete;
    void push(uint32_t kind, uint32_t level, int32_t number) {
        path_push(current_path, kind, level, nullptr, number);
        pushed_ = true;
    }
    void pop() {
        if (pushed_) path_pop(current_path);
        pushed_ = false;
    }

private:
    bool pushed_ = false;
};

// Whether the assignment being read is a value set assignment (its path step says so).
bool in_value_set_assignment() {
    if (current_path == nullptr) return false;
    for (const path_step* step = current_path->first; step != nullptr; step = step->next)
        if (step->level == PATH_LEVEL_ASSIGNMENT) return step->value_set_assignment != 0;
    return false;
}

// The next member of a set: its own number step on the path.
void next_member_step() {
    path_pop(current_path);
    ++constraint_parser.value_set_member;
    path_push(current_path, PATH_STEP_NUMBER, PATH_LEVEL_COMPONENT, nullptr,
              constraint_parser.value_set_member);
}

bool resolves_to_form(type_node* type, type_form form) {
    type_node* resolved = resolve_type(type);
    return resolved != nullptr && resolved->form == form;
}

// The questions below about the constrained type stop at an ObjectClassFieldType: the
// values and types of a table constraint are read for the field type as it stands.
bool constrained_form_is(type_node* type, type_form form) {
    type_node* resolved = resolve_type_keep_field_types(type);
    return resolved != nullptr && resolved->form == form;
}

bool constrained_type_is_any(type_node* type) {
    type_node* resolved = resolve_type_keep_field_types(type);
    return resolved != nullptr && (resolved->form == FORM_ANY || resolved->form == FORM_ANY_DEFINED_BY);
}

// A table constraint stands where the constrained type is an ObjectClassFieldType (or
// the INSTANCE OF type, whose only constraint is a table constraint).
bool constrains_class_field(type_node* type) {
    type_node* stripped = strip_type_wrappers(type);
    return stripped != nullptr &&
           (stripped->form == FORM_CLASS_FIELD_TYPE || stripped->form == FORM_INSTANCE_OF);
}

// A value of the constrained type. While the type is a SEQUENCE OF or SET OF whose
// element type is not read yet (a constraint between SEQUENCE and OF), the value's text
// is kept for the type parser to read once the element type is there.
value_node* parse_constraint_value(type_node* type) {
    type_node* resolved = resolve_type_keep_field_types(type);
    if (resolved != nullptr && (resolved->form == FORM_SEQUENCE_OF || resolved->form == FORM_SET_OF) &&
        resolved->payload[0].type == nullptr) {
        value_node* value = new_value(type, nullptr);
        value->flags |= VALUE_FLAG_DEFERRED;
        value->payload[0].position = defer_value(current_token.code == TK_LBRACE, true, 0);
        return value;
    }
    return note_dummy_value(parse_value(type));
}

// A type inside a constraint; a DummyReference there is noted for the exception rule.
type_node* parse_constraint_type() {
    type_node* type = parse_type_with_constraints();
    if (type != nullptr && type->form == FORM_DUMMY_REFERENCE) constraint_parser.dummy_reference = true;
    return type;
}

// After a lower bound (a value, or MIN when `min_given`): a ValueRange when "<" or ".."
// follows, else the SingleValue. `bound_type` governs the upper bound.
constraint_node* parse_value_or_range(value_node* lower, bool min_given, type_node* bound_type,
                                      bool integer_bounds) {
    int32_t code = current_token.code;
    if (!min_given && code != TK_LESS && code != TK_RANGE) {
        constraint_node* element = new_constraint(CONSTRAINT_SINGLE_VALUE);
        element->operand[0].value = lower;
        return element;
    }
    uint8_t lower_open = 0;
    if (code == TK_LESS) {
        lower_open = 1;
        next_token();
    }
    match_token(TK_RANGE);
    uint8_t upper_open = 0;
    if (current_token.code == TK_LESS) {
        upper_open = 1;
        next_token();
    }
    range_endpoint* upper;
    if (at_word(TK_MAX)) {
        upper = new_range_endpoint(ENDPOINT_UNBOUNDED, upper_open, nullptr);
        next_token();
    } else {
        upper = new_range_endpoint(ENDPOINT_VALUE, upper_open, parse_constraint_value(bound_type));
    }
    constraint_node* element = new_constraint(CONSTRAINT_VALUE_RANGE);
    element->operand[0].endpoint = min_given ? new_range_endpoint(ENDPOINT_UNBOUNDED, lower_open, nullptr)
                                             : new_range_endpoint(ENDPOINT_VALUE, lower_open, lower);
    element->operand[1].endpoint = upper;
    if (integer_bounds) element->flags |= CONSTRAINT_FLAG_INTEGER_BOUNDS;
    return element;
}

// PATTERN Value: a kind-19 element.
constraint_node* parse_pattern_constraint(type_node* type) {
    next_token();
    value_node* value;
    if (current_token.code == TK_CSTRING) {
        type_node* universal = string_type_by_name("UniversalString");
        value = parse_value(universal != nullptr ? universal : type);
    } else if (current_token.code == TK_VALUEREFERENCE) {
        value = note_dummy_value(parse_value(type));
    } else {
        char* path = path_to_text(current_path, PATH_TEXT_NO_MODULE);
        report_error(ERROR_PLAIN, 0, current_token.line, msg::A0907E, path);
        freemem(path);
        value = parse_value(type);
    }
    if (value != nullptr) value->flags2 |= VALUE_FLAG2_PATTERN;
    constraint_node* element = new_constraint(CONSTRAINT_PATTERN);
    element->operand[0].value = value;
    return element;
}

// A directive comment where a value belongs: C0133E; the comment is passed over.
void skip_misplaced_directive() {
    report_error(ERROR_PLAIN, 0, current_token.line, msg::C0133E);
    while (current_token.code != TK_DIRECTIVE_END && current_token.code != TK_EOF)
        next_token();
    next_token();
}

constraint_node* parse_subtype_element(const constraint_context& context) {
    type_node* type = context.type;
    int32_t code = current_token.code;
    if (code == TK_DIRECTIVE_START) {
        skip_misplaced_directive();
        return nullptr;
    }
    if (at_word(TK_WITH)) return parse_inner_type_constraint(type);
    if (at_word(TK_SIZE)) return parse_size_constraint();
    if (at_word(TK_MIN)) {
        next_token();
        return parse_value_or_range(nullptr, true, type, false);
    }
    if (at_word(TK_FROM)) {
        next_token();
        constraint_node* element = new_constraint(CONSTRAINT_FROM);
        element->operand[0].element = parse_constraint(type, false, false);
        return element;
    }
    if (at_word(TK_INCLUDES)) {
        next_token();
        constraint_node* element = new_constraint(CONSTRAINT_CONTAINED_SUBTYPE);
        element->operand[0].type = parse_constraint_type();
        return element;
    }
    if (at_word(TK_PATTERN)) return parse_pattern_constraint(type);
    if (code == TK_MINUS_INFINITY || code == TK_PLUS_INFINITY)
        return parse_value_or_range(parse_real_value(type), false, type, false);
    if (!constraint_parser.in_table &&
        (type_is_open_type(type) || (constraint_parser.component_type != nullptr &&
                                     type_is_open_type(constraint_parser.component_type)))) {
        constraint_node* element = new_constraint(CONSTRAINT_TYPE);
        element->operand[0].type = parse_constraint_type();
        return element;
    }
    if (code != TK_NULL && starts_type_notation() && !constrained_type_is_any(type)) {
        check_syntax_version(SYNTAX_LATER, "ContainedSubtype without the INCLUDES keyword");
        bool parent_unresolved = !constraint_parser.in_table && resolve_type(type) == nullptr;
        constraint_node* element = new_constraint(CONSTRAINT_CONTAINED_SUBTYPE);
        element->operand[0].type = parse_constraint_type();
        if (parent_unresolved) element->flags |= CONSTRAINT_FLAG_PARENT_UNRESOLVED;
        return element;
    }
    if (at_word(TK_SETTINGS)) return parse_property_settings();
    if (code == TK_NUMBER && constrained_form_is(type, FORM_TIME)) {
        peek_tokens();
        if (lookahead[0].code == TK_RANGE || lookahead[0].code == TK_LESS) {
            // Bounds of a TIME range written as numbers (a recurrence or a year).
            value_node* lower = note_dummy_value(parse_value(predefined_integer));
            return parse_value_or_range(lower, false, predefined_integer, true);
        }
    }
    return parse_value_or_range(parse_constraint_value(type), false, type, false);
}

constraint_node* parse_element_set_spec(const constraint_context& context);

// Elements: a parenthesised ElementSetSpec (later syntax) or a SubtypeElement.
constraint_node* parse_elements(const constraint_context& context) {
    if (current_token.code != TK_LPAREN || !using_2008_syntax()) return parse_subtype_element(context);
    nesting_guard nesting;
    next_token();
    constraint_node* inner;
    {
        dummy_reference_scope dummy(true);
        inner = parse_element_set_spec(context);
    }
    constraint_node* result = inner;
    if (inner != nullptr && (inner->next != nullptr || inner->kind == CONSTRAINT_ALL_EXCEPT ||
                             inner->kind == CONSTRAINT_UNION || inner->kind == CONSTRAINT_INTERSECTION)) {
        result = new_constraint(CONSTRAINT_PARENTHESISED);
        result->operand[0].element = inner;
    }
    match_token(TK_RPAREN);
    return result;
}

// IntersectionElements: Elements [EXCEPT Elements] (EXCEPT under the later syntax).
constraint_node* parse_intersection_elements(const constraint_context& context) {
    constraint_node* element = parse_elements(context);
    if (!using_2008_syntax() || !at_word(TK_EXCEPT)) return element;
    next_token();
    constraint_node* excluded = new_constraint(CONSTRAINT_EXCEPT);
    excluded->operand[0].element = parse_elements(context);
    return append_to_chain(element, excluded);
}

// Operands separated by the separator test, made into a list element of the kind when
// there are several; `between` runs before each operand after the first.
template <typename Operand, typename Separator, typename Between>
constraint_node* parse_operand_list(constraint_kind kind, Operand operand, Separator separator,
                                    Between between) {
    constraint_node* first = operand();
    if (!separator()) return first;
    while (separator()) {
        next_token();
        between();
        first = append_to_chain(first, operand());
    }
    constraint_node* list = new_constraint(kind);
    list->operand[0].element = first;
    return list;
}

// Intersections: IntersectionElements separated by "^" or INTERSECTION (later syntax).
constraint_node* parse_intersections(const constraint_context& context) {
    if (!using_2008_syntax()) return parse_intersection_elements(context);
    return parse_operand_list(
        CONSTRAINT_INTERSECTION, [&] { return parse_intersection_elements(context); },
        [] { return current_token.code == TK_CARET || at_word(TK_INTERSECTION); }, [] {});
}

// Unions: Intersections separated by "|" (and UNION under the later syntax). Each member
// gets its number step on the path, and in a value set assignment its outline item.
constraint_node* parse_unions(const constraint_context& context) {
    bool member_items = context.value_set && in_value_set_assignment();
    auto member = [&] {
        outline_item* item = member_items ? outline_begin(OUTLINE_CONSTRAINT_ITEM) : nullptr;
        constraint_node* element = parse_intersections(context);
        outline_end(item, element);
        return element;
    };
    return parse_operand_list(
        CONSTRAINT_UNION, member,
        [] { return current_token.code == TK_BAR || (using_2008_syntax() && at_word(TK_UNION)); },
        [] { next_member_step(); });
}

// ElementSetSpec: ALL EXCEPT Elements, or Unions.
constraint_node* parse_element_set_spec(const constraint_context& context) {
    if (!at_word(TK_ALL)) return parse_unions(context);
    next_token();
    match_at_word(TK_EXCEPT);
    constraint_node* element = new_constraint(CONSTRAINT_ALL_EXCEPT);
    element->operand[0].element = parse_elements(context);
    return element;
}

// The extension marker of a value set outside a table constraint is an outline item.
void note_extension_marker(const constraint_context& context) {
    if (!context.value_set || constraint_parser.in_table) return;
    outline_item* item = outline_begin(OUTLINE_CONSTRAINT_ELEMENT);
    outline_end(item, nullptr);
}

// The ConstraintSpec of the later syntax, with its extension marker and a following
// exception specification.
constraint_node* parse_constraint_spec(const constraint_context& context) {
    constraint_node* result = nullptr;
    int32_t code = current_token.code;
    if (at_word(TK_CONSTRAINED)) {
        if (code != TK_CONSTRAINED) check_syntax_version(SYNTAX_LATER, "CONSTRAINED");
        if (!context.general) report_error(ERROR_SYNTAX, 0, current_token.line, msg::C0337E);
        constraint_node* element = parse_user_defined_constraint();
        if (context.general) result = element;
    } else if (at_word(TK_CONTAINING) || at_word(TK_ENCODED)) {
        if (code != TK_CONTAINING && code != TK_ENCODED)
            check_syntax_version(SYNTAX_LATER, current_token.atom->text);
        if (!context.general) report_error(ERROR_SYNTAX, 0, current_token.line, msg::C0337E);
        constraint_node* element = parse_contents_constraint(context.type);
        if (context.general) result = element;
    } else if (context.general && code == TK_LBRACE && constrains_class_field(context.type)) {
        result = parse_table_constraint(context.type);
    } else if (code == TK_RBRACE || code == TK_RPAREN) {
        report_error(ERROR_PLAIN, 0, current_token.line, msg::A0439E, "a subtype or general constraint");
        return nullptr;
    } else if (code == TK_EXCLAMATION) {
        report_error(ERROR_PLAIN, 0, current_token.line, msg::A0439E, "a subtype or general constraint");
        if (!context.general) report_error(ERROR_PLAIN, 0, current_token.line, msg::A0438E);
        return parse_exception_spec();
    } else if (code == TK_ELLIPSIS) {
        note_extension_marker(context);
        next_token();
        result = new_constraint(CONSTRAINT_EXTENSIBLE);
        if (current_token.code == TK_COMMA) {
            next_token();
            result->operand[1].element = parse_unions(context);
        }
    } else {
        constraint_node* root = parse_element_set_spec(context);
        if (current_token.code == TK_COMMA) {
            next_token();
            result = new_constraint(CONSTRAINT_EXTENSIBLE);
            result->operand[0].element = root;
            expect_token_assume(TK_ELLIPSIS);
            if (current_token.code == TK_COMMA) {
                next_token();
                result->operand[1].element = parse_element_set_spec(context);
            }
        } else {
            result = root;
        }
    }
    if (context.general && current_token.code == TK_EXCLAMATION) {
        bool admitted = result != nullptr &&
                        (result->kind == CONSTRAINT_USER_DEFINED || result->kind == CONSTRAINT_EXTENSIBLE);
        if (!admitted && !constraint_parser.dummy_reference)
            report_error(ERROR_PLAIN, 0, current_token.line, msg::A0452E);
        result = append_to_chain(result, parse_exception_spec());
    }
    return result;
}

// A user-defined constraint without a function name takes the one that a FUNCNAME or
// ConstraintFunction directive aims at the constrained item; then it gets its copy.
void finish_user_defined_constraint(constraint_node* element) {
    if (element->operand[0].text == nullptr) {
        for (directive_node* node = path_directives(current_path); node != nullptr; node = node->next_cell) {
            directive_record* directive = node->directive;
            if (directive == nullptr ||
                (directive->name != kw_FUNCNAME && directive->name != kw_ConstraintFunction))
                continue;
            element->operand[0].text = directive->value.text;
            directive->state = DIRECTIVE_APPLIED;
            break;
        }
    }
    constraint_node* copy = new_constraint(CONSTRAINT_USER_DEFINED);
    copy->operand[0] = element->operand[0];
    copy->operand[2] = element->operand[2];
    copy->operand[3] = element->operand[3];
    copy->flags = element->flags;
    element->operand[1].element = copy;
}

} // namespace

constraint_node* append_to_chain(constraint_node* chain, constraint_node* element) {
    if (chain == nullptr) return element;
    constraint_node* last = chain;
    while (last->next != nullptr)
        last = last->next;
    last->next = element;
    return chain;
}

type_node* strip_type_wrappers(type_node* type) {
    // A chain of wrappers longer than this can only be a cycle.
    constexpr int WRAPPER_LIMIT = 10000;
    for (int step = 0; type != nullptr && step < WRAPPER_LIMIT; ++step) {
        switch (type->form) {
        case FORM_REFERENCE:
        case FORM_TAGGED:
        case FORM_CONSTRAINED:
            type = type->payload[1].type;
            break;
        default:
            return type;
        }
    }
    return nullptr;
}

value_node* note_dummy_value(value_node* value) {
    if (value == nullptr) return value;
    const value_reference_record* reference = value->payload[3].reference;
    if ((value->type != nullptr && value->type->form == FORM_DUMMY_REFERENCE) ||
        (value->name != nullptr && reference != nullptr && reference->kind == VALUE_REFERENCE_DUMMY))
        constraint_parser.dummy_reference = true;
    return value;
}

constraint_node* parse_constraint(type_node* type, bool general, bool value_set) {
    constraint_context context{type, general, value_set};
    nesting_guard nesting;
    restore_on_exit<int32_t> member(constraint_parser.value_set_member);
    dummy_reference_scope dummy(!value_set);
    constraint_step step;
    if (value_set) {
        match_token(TK_LBRACE);
        constraint_parser.value_set_member = 1;
        step.push(PATH_STEP_NUMBER, PATH_LEVEL_COMPONENT, 1);
    } else {
        match_token(TK_LPAREN);
        constraint_parser.value_set_member = 0;
        step.push(PATH_STEP_NONE, PATH_LEVEL_NONE, 0);
    }

    constraint_node* result = using_2008_syntax() ? parse_constraint_spec(context) : parse_unions(context);

    step.pop();
    if (result != nullptr && result->kind == CONSTRAINT_USER_DEFINED) finish_user_defined_constraint(result);
    if (value_set) {
        match_token(TK_RBRACE);
    } else if (!general) {
        match_token(TK_RPAREN);
    } else if (current_token.code == TK_RPAREN) {
        next_token();
    } else {
        syntax_error_expecting_text("')' or '!'", EXPECTING_SYNTAX);
    }
    return result;
}

constraint_node* parse_value_set(type_node* type) {
    return parse_constraint(type, false, true);
}

constraint_node* parse_size_constraint() {
    next_token();
    constraint_node* element = new_constraint(CONSTRAINT_SIZE);
    element->operand[0].element = parse_constraint(predefined_integer, true, false);
    return element;
}

constraint_node* parse_exception_spec() {
    next_token(); // past "!"
    peek_tokens();
    int32_t code = current_token.code;
    constraint_node* element = new_constraint(CONSTRAINT_EXCEPTION);
    bool dotted = lookahead[0].code == TK_DOT;
    // The ExceptionIdentification starts with a type at '[', at any type keyword, or at a
    // typereference that is not a value of another module.
    bool type_form = code == TK_LBRACKET || is_type_keyword(code) ||
                     (code == TK_TYPEREFERENCE && !(dotted && lookahead[1].code != TK_TYPEREFERENCE));
    if (type_form) {
        type_node* type = parse_constraint_type();
        expect_token_assume(TK_COLON);
        element->operand[0].type = type;
        element->operand[1].value = note_dummy_value(parse_value(type));
        return element;
    }
    bool value_form = code == TK_NUMBER || code == TK_HYPHEN || code == TK_VALUEREFERENCE ||
                      (code == TK_TYPEREFERENCE && dotted && lookahead[1].code == TK_VALUEREFERENCE);
    if (!value_form) {
        report_error(ERROR_PLAIN, 0, current_token.line, msg::A0439E, "an ExceptionIdentification");
        return element;
    }
    value_node* value = note_dummy_value(parse_value(predefined_integer));
    element->operand[1].value = value;
    if (value != nullptr && !resolves_to_form(value->type, FORM_INTEGER))
        report_error(ERROR_PLAIN, 0, current_token.line, msg::A0036E, "INTEGER");
    return element;
}

inner_constraint_deferral* inner_constraint_deferral_of(const type_node* selection) {
    if (selection == nullptr || selection->form != FORM_SELECTION) return nullptr;
    return static_cast<inner_constraint_deferral*>(selection->payload[2].word);
}

void constraint_parser_reset() {
    constraint_parser = constraint_parser_state{};
    contents_constraint_mark = 0;
    user_constraints_mark = 0;
}
