// The driver of the global semantic check (the pass2 phase): the module identifiers and
// the identifiers of the modules they import from, the references of every type
// assignment, the recursion walks, the per-module check of every assignment, the
// circular-reference rerun, and the closing warnings about names referenced but never
// defined. It also owns the per-compilation reset of the checker's state.
#include <cctype>
#include <vector>

#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/target_sizes.h"
#include "compiler/ast/token_place.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/encoding/encoding_prefixes.h"
#include "compiler/encoding/final_instructions.h"
#include "compiler/check/iso_time_values.h"
#include "compiler/check/check_marks.h"
#include "compiler/check/checker_state.h"
#include "compiler/check/global_check.h"
#include "compiler/check/idle_type_trees.h"
#include "compiler/check/information_object_fields.h"
#include "compiler/check/module_check.h"
#include "compiler/check/oid_values.h"
#include "compiler/check/recursive_types.h"
#include "compiler/check/representation_directives.h"
#include "compiler/check/semantic_phases.h"
#include "compiler/check/semantic_resets.h"
#include "compiler/check/type_check.h"
#include "compiler/check/value_check.h"
#include "compiler/parse/imports_exports.h"

user_function_kind user_function_kinds[USER_FUNCTION_KIND_COUNT];
global_check_state global_check;

namespace {

// The rows of the user-function kinds.
constexpr user_function_kind USER_FUNCTION_KIND_ROWS[USER_FUNCTION_KIND_COUNT] = {
    /* 0 */ {"user-defined XER encoding formatter", 0x100000},
    /* 1 */ {"user-defined XER encoding formatter parameter", 0x200000},
    /* 2 */ {"user function parameter", 0x400000},
    /* 3 */ {nullptr, 0x1000},
    /* 4 */ {"user-defined print function", 0x400},
    /* 5 */ {nullptr, 0},
    /* 6 */ {nullptr, 0},
    /* 7 */ {"user-defined data callback function", 2},
    /* 8 */ {"user-defined info callback function", 0x200},
};

// The mark with which the recursion walks start at each type assignment.
constexpr int32_t RECURSION_MARK = 6;

// The biggest tag number the tag checks accept.
constexpr int32_t MAX_TAG_NUMBER = 16383;

bool is_type_assignment(const module_assignment* cell) {
    return cell->binding != nullptr && cell->binding->kind == BIND_TYPEREFERENCE && cell->binding->definition != nullptr;
}

const char* name_of(const name_atom* atom) {
    return atom != nullptr && atom->text != nullptr ? atom->text : "";
}

bool no_errors() {
    return counters.error_count == 0;
}

// Copies the target's default directive word and C integer limits into the working copies.
void copy_target_limits() {
    const target_sizes* target = current_target;
    if (target == nullptr) return;
    global_check.representation_flags = target->representation_flags;
    const num_value* limits[TARGET_LIMIT_COUNT] = {
        &target->short_max, &target->int_max,  &target->long_max,  &target->long_long_max,
        &target->short_min, &target->int_min,  &target->long_min,  &target->long_long_min,
        &target->ushort_max, &target->uint_max, &target->ulong_max, &target->ulong_long_max};
    for (int i = 0; i < TARGET_LIMIT_COUNT; ++i)
        global_check.limits[i] = *limits[i];
}

// The identifier of each module and of each module it imports from, at the line of each.
void check_module_identifiers() {
    for (module_list_cell* m = module_list; m != nullptr; m = m->next) {
        module_record* module = m->module;
        if (module->oid != nullptr) {
            if (module->oid->line != 0) set_current_token_line(module->oid->line);
            check_oid_value(module->oid, nullptr, true);
        }
        for (import_group* group = module->imports; group != nullptr; group = group->next) {
            if (group->assigned_identifier == nullptr) continue;
            if (group->assigned_identifier->line != 0) set_current_token_line(group->assigned_identifier->line);
            check_oid_value(group->assigned_identifier, nullptr, true);
        }
    }
}

// The definitions of the type assignments, in their order.
std::vector<type_node*> assigned_types(module_assignment* list) {
    std::vector<type_node*> types;
    for (module_assignment* cell = list; cell != nullptr; cell = cell->next)
        if (is_type_assignment(cell)) types.push_back(static_cast<type_node*>(cell->binding->definition));
    return types;
}

// The recursion walks of every type assignment: components that lead back to their type
// are marked (and COMPONENTS OF expanded), then recursion that no OPTIONAL component
// breaks is reported; the visit bytes are cleared afterwards for the checks.
// The tree of each assignment is cleared between its two walks, as the recursion check
// needs, unless a survey of all the trees found every node idle and no TypeFromObject:
// then the marking walk puts back every byte it sets, the recursion check puts the
// nodes it enters back to idle (it leaves no tree but through an object), and the nodes
// they add (pointer and tag wrappers) start idle, so each clearing would find every node
// of its tree idle already.
void check_recursive_types(module_assignment* list) {
    const bool trees_idle = type_trees_idle(assigned_types(list));
    for (module_assignment* cell = list; cell != nullptr; cell = cell->next) {
        if (!is_type_assignment(cell)) continue;
        type_node* type = static_cast<type_node*>(cell->binding->definition);
        checker.assignment_name = name_of(cell->name);
        checker.line = type->line;
        if (type->line != 0) set_current_token_line(type->line);
        mark_recursive_components(type, RECURSION_MARK, false, false, false);
        if (!trees_idle) clear_visit_marks(type);
        check_recursion_and_clear(type, RECURSION_MARK);
    }
    checker.assignment_name = nullptr;
}

// The closing warnings: every name referenced but never defined.
void report_undefined_references() {
    for (undefined_reference* entry = checker.undefined_references; entry != nullptr; entry = entry->next) {
        if (entry->defined || entry->name == nullptr) continue;
        const char* name = name_of(entry->name);
        bool type_reference = std::isupper(static_cast<unsigned char>(name[0])) != 0;
        report_warning(PRINT_NO_COLUMN, entry->line, msg::A0256W,
                       type_reference ? "DefinedType' or macro '" : "DefinedValue' '", name);
    }
}

} // namespace

void pass2_phase(module_record* combined) {
    if (combined == nullptr) return;
    int32_t saved_line = current_token_line();
    global_check.circular_pending = false;
    global_check.circular_first_pass = true;
    copy_target_limits();
    check_module_identifiers();
    resolve_module_references(combined->assignments);
    check_recursive_types(combined->assignments);
    check_module(combined);
    while (global_check.circular_pending && no_errors()) {
        if (!global_check.circular_first_pass) report_error(ERROR_FATAL, 0, 0, "%s", msg::A0069S);
        global_check.circular_first_pass = false;
        global_check.circular_pending = false;
        recheck_deferred_types(combined->assignments);
        append_pending_assignments(&combined->assignments);
    }
    if (xer_instruction_mark != 0) finish_encoding_instructions();
    report_undefined_references();
    set_current_token_line(saved_line);
}

void global_check_reset() {
    global_check = global_check_state{};
    global_check.circular_first_pass = true;
    global_check.max_tag_number = MAX_TAG_NUMBER;
    for (int i = 0; i < USER_FUNCTION_KIND_COUNT; ++i)
        user_function_kinds[i] = USER_FUNCTION_KIND_ROWS[i];
}

void semantic_reset() {
    checker_state_reset();
    global_check_reset();
    type_checks_reset();
    representation_directives_reset();
    value_checks_reset();
    object_fields_reset();
    iso_time_values_reset();
}
