// The per-module check: the references of every type assignment resolved, then every
// assignment checked in source order (type assignments through check_type, value
// assignments against their declared types and then as values), which is where circular
// definitions of types and values are reported.
//
// The check of a value assignment comes in two halves: its types (declared type, the
// defining value's type and their compatibility) while the type assignments are checked,
// and the value itself once every type is checked (check_all_values).
#include "compiler/encoding/encoding_prefixes.h"
#include "compiler/encoding/final_instructions.h"
#include "compiler/check/module_check.h"

#include <vector>

#include "compiler/ast/builtin_structures.h"
#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/token_place.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/compat_flags.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_queries.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/check_marks.h"
#include "compiler/check/checker_state.h"
#include "compiler/check/global_check.h"
#include "compiler/check/representation_directives.h"
#include "compiler/check/tags_and_identifiers.h"
#include "compiler/check/type_check.h"
#include "compiler/check/type_compatibility.h"
#include "compiler/check/type_targets.h"
#include "compiler/check/value_check.h"
#include "compiler/lex/name_text.h"

namespace {

// The value assignments whose types passed, waiting for check_all_values, each with
// whether the compatibility of its types gave A1007W already (the value check then does
// not give it again).
struct value_waiting {
    value_node* value;
    bool warned;
};
std::vector<value_waiting> values_to_check;

// The room of the closing clearing of the visit bytes, kept for the next compilation.
std::vector<type_node*> assignment_clearing;

const char* name_of(const name_atom* atom) {
    return atom != nullptr && atom->text != nullptr ? atom->text : "";
}

// The node below tagged and constrained wrappers.
type_node* below_tags_and_constraints(type_node* type) {
    for (int steps = 0; type != nullptr && steps < 10000; ++steps) {
        if (type->form != FORM_TAGGED && type->form != FORM_CONSTRAINED) return type;
        type = type->payload[1].type;
    }
    return type;
}

// A reference that was found referenced but not defined: it has no definition.
bool unbound_reference(const type_node* type) {
    return type != nullptr && type->form == FORM_REFERENCE && type->payload[1].type == nullptr;
}

type_form resolved_form(type_node* type) {
    type_node* resolved = resolve_type(type);
    return resolved != nullptr ? resolved->form : FORM_REFERENCE;
}

// Sets the message position of an assignment for as long as it lives.
class assignment_position {
public:
    assignment_position(int32_t line, const char* name)
        : line_(checker.line), name_(checker.assignment_name), token_line_(current_token_line()),
          top_level_(global_check.top_level) {
        checker.line = line;
        checker.assignment_name = name;
        if (line != 0) set_current_token_line(line);
        global_check.top_level = true;
    }
    ~assignment_position() {
        checker.line = line_;
        checker.assignment_name = name_;
        set_current_token_line(token_line_);
        global_check.top_level = top_level_;
    }
    assignment_position(const assignment_position&) = delete;
    assignment_position& operator=(const assignment_position&) = delete;

private:
    int32_t line_;
    const char* name_;
    int32_t token_line_;
    bool top_level_;
};

bool is_type_assignment(const module_assignment* cell) {
    return cell->binding != nullptr && cell->binding->kind == BIND_TYPEREFERENCE && cell->binding->definition != nullptr;
}
bool is_value_assignment(const module_assignment* cell) {
    return cell->binding != nullptr && cell->binding->kind == BIND_VALUEREFERENCE &&
           cell->binding->definition != nullptr;
}

// Whether a value's declared type resolves to an information object class: the value
// is an information object.
bool is_information_object(value_node* value) {
    return value->type != nullptr && resolved_form(value->type) == FORM_CLASS;
}

// The value checks of a value assignment whose types passed: the value against its
// declared type, then its name against the named numbers or enumerations of that type.
void check_assigned_value(value_node* value, bool warned) {
    type_node* declared = value->type;
    const char* name = name_of(value->name);
    assignment_position position(value->line, name);
    const bool saved_warnings = value_compatibility.warnings_allowed;
    value_compatibility.warnings_allowed = !warned;
    check_value(&value->payload[0].value, declared, false, name);
    value_compatibility.warnings_allowed = saved_warnings;
    type_node* resolved = resolve_type(declared);
    if (resolved == nullptr || value->name == nullptr) return;
    if (resolved->form == FORM_INTEGER && find_named_number(value->name, resolved->payload[0].named_numbers))
        report_warning(0, value->line, msg::A0222W, name);
    else if (resolved->form == FORM_ENUMERATED &&
             find_named_number(value->name, resolved->payload[0].named_numbers))
        report_warning(0, value->line, msg::A0081W, name);
}

} // namespace

void resolve_module_references(module_assignment* assignments) {
    type_node* saved_top = checker.top_type;
    for (module_assignment* cell = assignments; cell != nullptr; cell = cell->next) {
        if (!is_type_assignment(cell)) continue;
        type_node* node = static_cast<type_node*>(cell->binding->definition);
        if (node->form != FORM_REFERENCE || (node->flags & TYPE_FLAG_CREATED)) continue;
        checker.top_type = node;
        assignment_position position(node->line, name_of(cell->name));
        resolve_type_targets(node->payload[1].type, name_of(cell->name));
        type_node* right = node->payload[1].type;
        if (node->resolved == nullptr && right != nullptr && right->info != nullptr) {
            // A right-hand side checked already (the built-in INTEGER once a value of the
            // module header was checked against it): the node is resolved here, and
            // check_type will not come back to it, so it takes its tag list first, as
            // check_type gives every node it checks.
            if (compute_tag_list(node, name_of(cell->name)) == nullptr) continue;
            derive_reference_info(node, right->info);
        }
    }
    checker.top_type = saved_top;
}

void check_type_assignment(type_node* type) {
    const char* name =
        type != nullptr && type->form == FORM_REFERENCE ? name_of(type->payload[0].name) : checker.assignment_name;
    if (type == nullptr || type->form != FORM_REFERENCE) {
        report_error(ERROR_PLAIN, 0, checker.line, "%s", msg::C0002E);
        return;
    }
    assignment_position position(type->line, name);
    type_node* reached = below_tags_and_constraints(type->payload[1].type);
    if (unbound_reference(reached)) {
        type->flags |= TYPE_FLAG_UNBOUND;
        report_warning(0, type->line, msg::A0256W, "", name_of(reached->payload[0].name));
        return;
    }
    if (check_type(type, name, true) == nullptr && type->visit == 1)
        report_error(ERROR_PLAIN, 0, type->line, msg::A0003E, name);
    // A class given by a reference to another class: its name must be an
    // objectclassreference (a class defined in place was checked by its parser).
    type_node* right = type->payload[1].type;
    if (right != nullptr && right->form != FORM_CLASS && resolved_form(type) == FORM_CLASS &&
        !is_upper_word_or_digits(name))
        report_error(ERROR_PLAIN, 0, type->line, msg::A0338E, name);
}

void check_value_assignment(value_node* value) {
    if (value == nullptr) return;
    const char* assignment = name_of(value->name);
    assignment_position position(value->line, assignment);
    if (value->name == nullptr) report_error(ERROR_FATAL, 0, value->line, msg::A0071S, "");
    type_node* declared = value->type;
    type_node* reached = below_tags_and_constraints(declared);
    if (unbound_reference(reached)) {
        report_warning(0, value->line, msg::A0256W, "", name_of(reached->payload[0].name));
        return;
    }
    const char* name = declared != nullptr && declared->form == FORM_REFERENCE
                           ? name_of(declared->payload[0].name)
                           : assignment;
    if (declared != nullptr && check_type(declared, name, true) == nullptr && declared->visit == 1)
        report_error(ERROR_PLAIN, 0, value->line, msg::A0004E, assignment);
    if (declared != nullptr && declared->form != FORM_REFERENCE && declared->info != nullptr)
        for (int i = 0; i < 3; ++i)
            declared->info->alternate_directives[i] = declared->info->directives[i];
    if (declared != nullptr) apply_representation_defaults(declared, name, false);

    value_node* defining = value->payload[0].value;
    type_node* defining_type = defining != nullptr ? defining->type : nullptr;
    // Like A0003E and A0004E, A0005E names a circular definition: it is given when the
    // type's check failed while the type was still being checked.
    if (defining_type != nullptr && check_type(defining_type, assignment, true) == nullptr &&
        defining_type->visit == 1)
        report_error(ERROR_PLAIN, 0, value->line, msg::A0005E, assignment);
    if (declared != nullptr && defining_type != nullptr && resolved_form(declared) == FORM_ENUMERATED &&
        resolved_form(defining_type) == FORM_ENUMERATED && !types_compatible(declared, defining_type, false)) {
        if (!bad_values_allowed()) {
            report_error(ERROR_PLAIN, 0, value->line, msg::A1006E, assignment);
            return;
        }
        report_warning(0, value->line, msg::A1007W, assignment);
    }
    value_compatibility.warned = false;
    if (declared != nullptr && defining_type != nullptr && declared->resolved != nullptr &&
        defining_type->resolved != nullptr) {
        if (!check_value_assignment_types(declared, defining_type, assignment, name, &value->payload[0].value))
            return;
        if (value_needs_retyping(declared, defining_type, value->payload[0].value, false, 0))
            value->payload[0].value = copy_value_for_type(value->payload[0].value, declared);
    }
    values_to_check.push_back(value_waiting{value, value_compatibility.warned});
}

void check_object(value_node* object) {
    if (object == nullptr || object->type == nullptr) return;
    const char* name = name_of(object->name);
    assignment_position position(object->line, name);
    bool saved_context = checker.object_context;
    bool saved_unnamed = value_checks.unnamed_object;
    checker.object_context = false;
    value_checks.unnamed_object = false;
    if (check_type(object->type, name, true) != nullptr) check_value(&object->payload[0].value, object->type, false, name);
    checker.object_context = saved_context;
    value_checks.unnamed_object = saved_unnamed;
}

void check_all_values(module_record*) {
    std::vector<value_waiting> waiting;
    waiting.swap(values_to_check);
    for (const value_waiting& entry : waiting)
        check_assigned_value(entry.value, entry.warned);
}

void check_assignments(module_assignment* list) {
    for (module_assignment* cell = list; cell != nullptr; cell = cell->next) {
        if (is_type_assignment(cell)) {
            type_node* type = static_cast<type_node*>(cell->binding->definition);
            if (type->visit == 0) checker.top_type = type;
            global_check.type_assignment_checked = true;
            checker.assignment_name = name_of(cell->name);
            check_type_assignment(type);
            if (xer_instruction_mark != 0) xer_item_set_clear(false);
            global_check.type_assignment_checked = false;
            if (!compat_flag_on(compat::v5_1extrapointer)) global_check.extra_pointer = false;
        } else if (is_value_assignment(cell)) {
            value_node* value = static_cast<value_node*>(cell->binding->definition);
            if (is_information_object(value) && !global_check.second_run) check_object(value);
        }
    }
    for (module_assignment* cell = list; cell != nullptr; cell = cell->next) {
        if (!is_value_assignment(cell)) continue;
        value_node* value = static_cast<value_node*>(cell->binding->definition);
        if (is_information_object(value)) continue;
        global_check.value_assignment_checked = true;
        check_value_assignment(value);
        global_check.value_assignment_checked = false;
    }
    for (module_assignment* cell = list; cell != nullptr; cell = cell->next) {
        if (is_type_assignment(cell)) {
            clear_check_marks(static_cast<type_node*>(cell->binding->definition));
        } else if (is_value_assignment(cell)) {
            value_node* value = static_cast<value_node*>(cell->binding->definition);
            if (value->type != nullptr && value->type->form != FORM_REFERENCE) clear_check_marks(value->type);
            if (is_information_object(value)) {
                bool saved_context = checker.object_context;
                checker.object_context = false;
                clear_object_marks(value);
                checker.object_context = saved_context;
            }
        }
    }
    checker.top_type = nullptr;
}

void check_module(module_record* module) {
    if (module == nullptr) return;
    values_to_check.clear();
    if (xer_instruction_mark != 0) xer_item_set_clear(false);
    if (predefined_real_sequence != nullptr) {
        bool saved = global_check.top_level;
        global_check.top_level = false;
        check_type(predefined_real_sequence, "real", false);
        global_check.top_level = saved;
    }
    check_assignments(module->assignments);
    for (int run = 0; run < 2; ++run) {
        if (!global_check.second_run_request[run]) continue;
        global_check.second_run = true;
        global_check.second_run_marker[run] = true;
        check_assignments(module->assignments);
        global_check.second_run_marker[run] = false;
        global_check.second_run = false;
    }
    if (xer_instruction_mark != 0) recheck_components_of(module);
    check_all_values(module);
    if (xer_instruction_mark != 0) xer_item_sets_release();
    scope_cleanup(&module->assignments);
    // The helper-names walk (duplicate_external) belongs to a mode that no option row of
    // these compilers turns on.
    // The visit bytes of every assignment's tree go back to 0; the trees share most of
    // their nodes (every reference leads into the tree it names), so one batch walks each
    // node once.
    visit_clearing_batch clearing(assignment_clearing);
    for (module_assignment* cell = module->assignments; cell != nullptr; cell = cell->next) {
        if (is_type_assignment(cell)) {
            clearing.add(static_cast<type_node*>(cell->binding->definition));
        } else if (is_value_assignment(cell)) {
            value_node* value = static_cast<value_node*>(cell->binding->definition);
            if (value->type != nullptr && value->type->form != FORM_REFERENCE) clearing.add(value->type);
        }
    }
}

void recheck_deferred_types(module_assignment* list) {
    for (module_assignment* cell = list; cell != nullptr; cell = cell->next) {
        if (!is_type_assignment(cell)) continue;
        type_node* type = static_cast<type_node*>(cell->binding->definition);
        if (type->form != FORM_REFERENCE || type->resolved != nullptr) continue;
        module_assignment single = *cell;
        single.next = nullptr;
        resolve_module_references(&single);
        checker.assignment_name = name_of(cell->name);
        check_type_assignment(type);
        clear_check_marks(type);
    }
}

void append_pending_assignments(module_assignment** list) {
    scope_cleanup(list);
}
