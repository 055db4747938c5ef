// The parser of parameterized assignments: the ParameterList with its dummy parameters
// and their scope, the parameterized type, value set, class and object set assignments
// (bound under kind 7) and the parameterized value and object assignments (kind 8),
// with the rules for redefinitions and for records that references made before the
// definition.
#include <cstring>
#include <optional>

#include "compiler/parse/constraint_parser.h"
#include "compiler/ast/constraint_node.h"
#include "compiler/ast/record_children.h"
#include "compiler/basic/heap.h"
#include "compiler/ast/name_table.h"
#include "compiler/parse/token_expectation.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/compat_flags.h"
#include "compiler/basic/option_state.h"
#include "compiler/lex/deferred_values.h"
#include "compiler/lex/input_stack.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/syntax_version.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"
#include "compiler/parse/class_parser.h"
#include "compiler/parse/dummy_scopes.h"
#include "compiler/ast/module_record.h"
#include "compiler/parse/parameter_substitution.h"
#include "compiler/parse/parameterized_assignments.h"
#include "compiler/parse/path_step_guard.h"
#include "compiler/parse/type_parser.h"
#include "compiler/parse/value_parser.h"

namespace {

// Print flag of A0149E: no column and no source line.
constexpr uint32_t PRINT_NO_SOURCE_LINE = 0x01;

// The compilation-wide flag "parameterized references present" starts afresh for the
// body of an assignment, so that the body can be told to hold references; on every
// exit the flag is combined with its value from before.
class body_reference_flag {
public:
    body_reference_flag() : saved_(parameterized_references_present) {
        parameterized_references_present = false;
    }
    ~body_reference_flag() { parameterized_references_present = parameterized_references_present || saved_; }
    body_reference_flag(const body_reference_flag&) = delete;
    body_reference_flag& operator=(const body_reference_flag&) = delete;

    // Whether a parameterized reference was read since the body began.
    bool seen() const { return parameterized_references_present; }

private:
    bool saved_;
};

// The dummy context of the assignment being read: cleared when the scope ends, also when
// an exception leaves the parse (error recovery has ended the scope by then).
class dummy_context_guard {
public:
    dummy_context_guard() = default;
    ~dummy_context_guard() {
        rebind_set_aside();
        current_dummy_list = nullptr;
        current_dummy_mark = nullptr;
    }
    dummy_context_guard(const dummy_context_guard&) = delete;
    dummy_context_guard& operator=(const dummy_context_guard&) = delete;
};

// Whether the type node is a forward placeholder: a reference not bound to anything yet.
bool is_forward_placeholder(const type_node* type) {
    return type != nullptr && type->form == FORM_REFERENCE && (type->flags & TYPE_FLAG_UNBOUND) &&
           type->payload[1].type == nullptr;
}

// One Parameter: [Governor ":"] DummyReference. The dummy, or none when it was dropped.
dummy_parameter* parse_parameter(parameterized_assignment* assignment, const name_binding* mark) {
    // A step of its own, which names nothing, so that the Parameter's governor is not
    // taken for the assignment's type by the directives.
    std::optional<path_step_guard> step;
    if (!compat_flag_on(compat::v4_2nicknames)) step.emplace(PATH_STEP_NONE, PATH_LEVEL_NONE, nullptr);
    type_node* governor = nullptr;
    bool has_governor = true;
    if (current_token.code == TK_TYPEREFERENCE) {
        peek_tokens();
        has_governor = lookahead[0].code != TK_COMMA && lookahead[0].code != TK_RBRACE;
    }
    if (has_governor) {
        governor = parse_type_with_constraints();
        match_token(TK_COLON);
    }
    if (current_token.code != TK_TYPEREFERENCE && current_token.code != TK_VALUEREFERENCE) {
        syntax_error_expecting_text("DummyReference", EXPECTING_SYNTAX);
        return nullptr;
    }
    dummy_parameter* dummy = new_record<dummy_parameter>();
    dummy->name = current_token.atom;
    dummy->governor = governor;
    dummy->assignment = assignment;
    dummy->position = save_position();
    name_binding* existing = dummy->name->binding;
    if (existing != nullptr && existing->kind == BIND_TYPEREFERENCE && binding_made_since(existing, mark)) {
        existing->kind = BIND_DUMMY_PARAMETER;
        existing->definition = dummy;
    } else {
        name_binding* binding = bind_name(dummy->name, BIND_DUMMY_PARAMETER);
        binding->definition = dummy;
    }
    next_token();
    return dummy;
}

// A governor that names an earlier dummy of the list becomes a DummyReference to it (a
// class dummy used as the governor of an object dummy), and that dummy counts as used.
type_node* link_governor(type_node* governor, dummy_parameter* first, const dummy_parameter* before) {
    if (governor == nullptr) return nullptr;
    if (governor->form == FORM_DUMMY_REFERENCE) {
        if (governor->payload[1].dummy != nullptr) governor->payload[1].dummy->used = 1;
        return governor;
    }
    if (governor->form == FORM_CLASS_FIELD_TYPE) {
        governor->payload[0].type = link_governor(governor->payload[0].type, first, before);
        return governor;
    }
    if (governor->form != FORM_REFERENCE) return governor;
    for (dummy_parameter* dummy = first; dummy != nullptr && dummy != before; dummy = dummy->next) {
        if (dummy->name != governor->payload[0].name) continue;
        type_node* reference = new_type(FORM_DUMMY_REFERENCE);
        reference->payload[1].dummy = dummy;
        reference->payload[2].number = governor->line;
        dummy->used = 1;
        return reference;
    }
    return governor;
}

// Whether the constraint tree holds a user-defined constraint (CONSTRAINED BY).
bool constraints_hold_user_constraint(constraint_node* list, int depth);
bool type_holds_user_constraint(type_node* type, int depth);

// Whether the types, constraints and components that a child holds hold a user-defined
// constraint; values (and tags, named numbers, parameters) are not searched.
bool child_holds_user_constraint(const record_child& child, int depth) {
    switch (child.kind) {
    case CHILD_TYPE:
        return type_holds_user_constraint(*child.slot.type, depth);
    case CHILD_CONSTRAINTS:
        return constraints_hold_user_constraint(*child.slot.constraints, depth);
    case CHILD_COMPONENTS:
        for (component_record* c = *child.slot.components; c != nullptr; c = c->next)
            if (type_holds_user_constraint(c->type, depth)) return true;
        return false;
    case CHILD_NAMED_CONSTRAINTS:
        for (named_constraint* entry = *child.slot.named_constraints; entry != nullptr; entry = entry->next)
            if (constraints_hold_user_constraint(entry->constraint, depth)) return true;
        return false;
    default:
        return false;
    }
}

// Whether the search looks into a child of a type: the parts written in the right side.
// It does not follow references, instances and DummyReferences, which lead out of it,
// nor the children derived from others (the expanded component list, the component of a
// named element, the SEQUENCE of INSTANCE OF, a resolved field type), nor the class of
// Class.&field or the governor of a value set.
bool searched_type_child(const type_node* type, const record_child& child) {
    if (child.role != ROLE_PART) return false;
    return child.kind != CHILD_TYPE || (type->form != FORM_CLASS_FIELD_TYPE && type->form != FORM_VALUE_SET);
}

// Whether the type tree (plain references not followed) holds a user-defined constraint.
bool type_holds_user_constraint(type_node* type, int depth) {
    // The parsers bound the nesting of what they read; a tree deeper than this is not
    // one they made, and is not searched further.
    constexpr int DEPTH_LIMIT = 512;
    if (type == nullptr || depth > DEPTH_LIMIT) return false;
    for (const record_child& child : children_of_type(type))
        if (searched_type_child(type, child) && child_holds_user_constraint(child, depth + 1)) return true;
    return false;
}

bool constraints_hold_user_constraint(constraint_node* list, int depth) {
    for (constraint_node* element = list; element != nullptr; element = element->next) {
        switch (element->kind) {
        case CONSTRAINT_USER_DEFINED:
            return true;
        case CONSTRAINT_TABLE: // the object set of a table constraint is not searched
        case CONSTRAINT_COMPONENT_RELATION:
        case CONSTRAINT_EXCEPTION: // nor the types of exception specifications and contents
        case CONSTRAINT_CONTENTS:
            break;
        default:
            for (const record_child& child : children_of_element(element))
                if (child_holds_user_constraint(child, depth + 1)) return true;
            break;
        }
    }
    return false;
}

// Binds the name as kind `kind` to the record, which becomes defined.
name_binding* bind_record(name_atom* name, parameterized_assignment* record) {
    name_binding* binding = bind_name(name, static_cast<binding_kind>(record->kind));
    binding->definition = record;
    binding->module = record->module != nullptr ? record->module->name : nullptr;
    record->flags |= PARAMETERIZED_DEFINED;
    return binding;
}

// Fills the placeholder that references made before the definition with what was read
// into `record`, and reads the references' actual parameters again.
void fill_placeholder(parameterized_assignment* placeholder, parameterized_assignment* record) {
    pending_reference* pending = placeholder->pending;
    uint32_t kept = placeholder->flags & (PARAMETERIZED_FOR_IMPORTED_NAME | PARAMETERIZED_IMPORTED);
    instance_entry* instances = placeholder->instances;
    *placeholder = *record;
    placeholder->pending = pending;
    placeholder->instances = instances;
    placeholder->flags = record->flags | kept | PARAMETERIZED_DEFINED;
    for (dummy_parameter* dummy = placeholder->dummies; dummy != nullptr; dummy = dummy->next)
        dummy->assignment = placeholder;
    reread_pending_references(placeholder);
}

// The redefinition report: A1270W and none under -ignoreRedefinedAssignments (true),
// otherwise A0149E (false).
bool report_redefinition(const name_atom* name, int32_t earlier_line, int32_t line) {
    if (flag_on(flag::ignoreRedefinedAssignments)) {
        report_warning(0, line, msg::A1270W, name->text, earlier_line);
        return true;
    }
    report_error(ERROR_PLAIN, PRINT_NO_SOURCE_LINE, line, msg::A0149E, name->text);
    return false;
}

// Binds a parameterized type assignment that was read into `record` (steps 5 and 6).
name_binding* define_parameterized_type(name_atom* name, parameterized_assignment* record) {
    name_binding* existing = name->binding;
    if (existing != nullptr && existing->kind == BIND_PARAMETERIZED_TYPEREFERENCE) {
        auto* earlier = static_cast<parameterized_assignment*>(existing->definition);
        if (earlier != nullptr && !(earlier->flags & PARAMETERIZED_DEFINED)) {
            fill_placeholder(earlier, record);
            return existing;
        }
        if (earlier != nullptr && !(earlier->flags & PARAMETERIZED_FOR_IMPORTED_NAME)) {
            report_redefinition(name, earlier->line, record->line);
            return nullptr;
        }
    } else if (existing != nullptr && existing->kind == BIND_TYPEREFERENCE) {
        auto* earlier = static_cast<type_node*>(existing->definition);
        if (is_forward_placeholder(earlier)) {
            earlier->flags |= TYPE_FLAG_SUPERSEDED;
        } else {
            report_redefinition(name, earlier != nullptr ? earlier->line : 0, record->line);
            return nullptr;
        }
    } else if (existing != nullptr && existing->kind == BIND_MACROREFERENCE) {
        report_error(ERROR_PLAIN, PRINT_NO_SOURCE_LINE, record->line, msg::A0149E, name->text);
        return nullptr;
    }
    return bind_record(name, record);
}

// Binds a parameterized value assignment that was read into `record`.
name_binding* define_parameterized_value(name_atom* name, parameterized_assignment* record) {
    name_binding* existing = name->binding;
    if (existing != nullptr && existing->kind == BIND_PARAMETERIZED_VALUEREFERENCE) {
        auto* earlier = static_cast<parameterized_assignment*>(existing->definition);
        if (earlier != nullptr && !(earlier->flags & PARAMETERIZED_DEFINED)) {
            fill_placeholder(earlier, record);
            return existing;
        }
        if (report_redefinition(name, earlier != nullptr ? earlier->line : 0, record->line)) return nullptr;
        return existing; // the earlier definition stays in place
    }
    if (existing != nullptr && existing->kind == BIND_VALUEREFERENCE) {
        auto* earlier = static_cast<value_node*>(existing->definition);
        if (earlier != nullptr && earlier->payload[0].value != nullptr &&
            report_redefinition(name, earlier->line, record->line))
            return nullptr;
    }
    return bind_record(name, record);
}

// The ParameterList and, when a Type precedes "::=", the governing type read without the
// dummies in scope; then "::=". The mark of the dummy scope is returned in `mark`.
void parse_list_and_governor(parameterized_assignment* record, bool type_required, name_binding** mark) {
    *mark = current_scope_mark();
    record->dummies = parse_parameter_list(record);
    if (type_required || current_token.code != TK_ASSIGNMENT) {
        set_aside_bindings_since(*mark);
        record->governor = parse_type_with_constraints();
        rebind_set_aside();
    }
    match_token(TK_ASSIGNMENT);
}

} // namespace

dummy_parameter* parse_parameter_list(parameterized_assignment* assignment) {
    name_binding* mark = current_scope_mark();
    current_dummy_mark = mark;
    current_dummy_list = nullptr;
    dummy_parameter* first = nullptr;
    dummy_parameter** tail = &first;
    match_token(TK_LBRACE);
    for (;;) {
        dummy_parameter* dummy = parse_parameter(assignment, mark);
        if (dummy != nullptr) {
            *tail = dummy;
            tail = &dummy->next;
            current_dummy_list = first;
        }
        if (current_token.code != TK_COMMA) break;
        next_token();
    }
    match_token(TK_RBRACE);
    for (dummy_parameter* dummy = first; dummy != nullptr; dummy = dummy->next)
        dummy->governor = link_governor(dummy->governor, first, dummy);
    return first;
}

name_binding* parse_parameterized_type_assignment(name_atom* name, module_record* module) {
    parameterized_assignments_present = true;
    check_syntax_version(SYNTAX_LATER, "ParameterizedAssignment");
    parameterized_assignment* record =
        new_parameterized_assignment(BIND_PARAMETERIZED_TYPEREFERENCE, name, module);
    body_reference_flag references;
    dummy_context_guard context;
    name_binding* mark = nullptr;
    parse_list_and_governor(record, false, &mark);
    if (record->governor == nullptr) {
        if (current_token.code == TK_CLASS)
            record->right_side = parse_class_definition(name);
        else
            record->right_side = parse_type_with_constraints();
    } else if (type_is_parameter_free(record->governor, true)) {
        type_node* set = new_type(FORM_VALUE_SET);
        set->payload[1].type = record->governor;
        set->payload[0].constraint = parse_value_set(record->governor);
        check_dummy_object_set(set->payload[0].constraint);
        record->right_side = set;
    } else {
        record->deferred = defer_value(current_token.code == TK_LBRACE, false, 0);
    }
    end_dummy_scope(mark);
    current_dummy_list = nullptr;
    current_dummy_mark = nullptr;
    if (record->right_side != nullptr && record->right_side->form == FORM_DUMMY_REFERENCE)
        report_warning(0, record->line, msg::A0437W, name->text);
    if (references.seen()) record->flags |= PARAMETERIZED_HOLDS_PARAMETERIZED_REFS;
    if (type_holds_user_constraint(record->right_side, 0))
        record->flags |= PARAMETERIZED_HOLDS_CONSTRAINED_BY;
    return define_parameterized_type(name, record);
}

name_binding* parse_parameterized_value_assignment(name_atom* name, module_record* module) {
    parameterized_assignments_present = true;
    check_syntax_version(SYNTAX_LATER, "ParameterizedAssignment");
    parameterized_assignment* record =
        new_parameterized_assignment(BIND_PARAMETERIZED_VALUEREFERENCE, name, module);
    body_reference_flag references;
    dummy_context_guard context;
    name_binding* mark = nullptr;
    parse_list_and_governor(record, true, &mark);
    if (type_is_parameter_free(record->governor, true))
        record->value = parse_value(record->governor);
    else
        record->deferred = defer_value(current_token.code == TK_LBRACE, true, 0);
    end_dummy_scope(mark);
    current_dummy_list = nullptr;
    current_dummy_mark = nullptr;
    if (record->value != nullptr && dummy_of_value(record->value) != nullptr &&
        record->value->payload[0].value == nullptr)
        report_warning(0, record->line, msg::A0437W, name->text);
    if (references.seen()) record->flags |= PARAMETERIZED_HOLDS_PARAMETERIZED_REFS;
    return define_parameterized_value(name, record);
}
