// The parameter substitution phase: passes over the type and value assignments of every
// module with the generic walkers, whose visitors give each parameterized reference its
// instance, read the text saved because its type depended on parameters, complete the
// actual parameters whose governor depended on other parameters, and recognize
// recursive instantiations on the instantiation stack. Passes repeat while they make
// progress; then what stayed unprocessed is reported, and the dummies never used.
#include "compiler/parse/parameter_substitution.h"

#include <cstdio>
#include <string>

#include "compiler/parse/constraint_parser.h"
#include "compiler/parse/deferred_values.h"
#include "compiler/check/information_object_fields.h"
#include "compiler/check/range_lists.h"
#include "compiler/encoding/encoding_prefixes.h"
#include "compiler/encoding/instruction_gathering.h"
#include "compiler/ast/tree_walkers.h"
#include "compiler/ast/constraint_node.h"
#include "compiler/basic/heap.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/compat_flags.h"
#include "compiler/basic/option_state.h"
#include "compiler/lex/input_stack.h"
#include "compiler/lex/token_state.h"
#include "compiler/parse/instantiation_stack.h"
#include "compiler/ast/module_record.h"
#include "compiler/parse/parameter_text_reread.h"
#include "compiler/parse/parameterized_assignments.h"
#include "compiler/parse/value_parser.h"
#include "compiler/parse/xml_values.h"

const char* instance_context_name = nullptr;

namespace {

// The walk mark of the phase's own walks and of the reporting walk.
constexpr int8_t SUBSTITUTION_MARK = 1;

// Bits of the first directive word of a local-directive element.
constexpr uint32_t DIRECTIVE_EXTRACT_TYPE = 0x40000000;

// The state of the passes.
bool progress = false;
module_record* walk_module = nullptr; // the module whose assignments are walked
type_node* walk_root_type = nullptr;  // the type of the type assignment being walked

// Puts the walkers' visitors and mark back on every exit.
class visitors_installed {
public:
    explicit visitors_installed(const walk_visitor& visitors, int8_t mark)
        : saved_(walk_visitors), saved_mark_(walk_mark) {
        walk_visitors = visitors;
        walk_mark = mark;
    }
    ~visitors_installed() {
        walk_visitors = saved_;
        walk_mark = saved_mark_;
    }
    visitors_installed(const visitors_installed&) = delete;
    visitors_installed& operator=(const visitors_installed&) = delete;

private:
    walk_visitor saved_;
    int8_t saved_mark_;
};

bool substitution_installed() {
    return walk_visitors.on_type == parameter_reference_visitor;
}

bool incomplete_items_ignored() {
    return flag_on(flag::ignoreIncompleteItems);
}

const char* text_of(const name_atom* atom) {
    return atom != nullptr ? atom->text : "";
}

int32_t reference_line(const type_node* reference) {
    return reference->word23.position != nullptr ? reference->word23.position->line : reference->line;
}

int32_t value_reference_line(const value_node* value) {
    parameterized_value_reference* reference = parameterized_reference_of(value);
    return reference != nullptr && reference->position != nullptr ? reference->position->line : value->line;
}

// "A0413E" (or, with -ignoreIncompleteItems, "A0413W"), once per assignment.
void report_undefined_reference(parameterized_assignment* assignment, int32_t line) {
    if (assignment->flags & PARAMETERIZED_UNDEFINED_REPORTED) return;
    assignment->flags |= PARAMETERIZED_UNDEFINED_REPORTED;
    if (incomplete_items_ignored())
        report_warning(0, line, msg::A0413W, text_of(assignment->name));
    else
        report_error(ERROR_PLAIN, 0, line, msg::A0413E, text_of(assignment->name));
}

// Reads a value from saved text for the type; none when the text did not read.
value_node* read_saved_value(value_node* deferred, type_node* type) {
    // A value saved in XML value notation is read by the XML value parser.
    bool xml = (deferred->flags2 & VALUE_FLAG2_XML) != 0;
    value_node* result = nullptr;
    reread_parameter_text(saved_text_of(deferred),
                          [&] { result = xml ? parse_deferred_xml_text(deferred, type) : parse_value(type); });
    return result;
}

// --- Completing actual parameters ----------------------------------------------------

// A parameter read from text inside an instance of another definition names that
// definition's dummies (its text was read in their scope): they become the instance's
// parameters.
void bind_enclosing_dummies(actual_parameter* actual, type_node* governor) {
    actual_parameter* enclosing = actual->enclosing_actuals;
    if (enclosing == nullptr) return;
    if (actual->kind == ACTUAL_TYPE && actual->type != nullptr)
        actual->type = copy_type(actual->type, enclosing, actual->dummies);
    else if (actual->kind == ACTUAL_VALUE && actual->value != nullptr)
        actual->value = copy_value(actual->value, enclosing, actual->dummies, governor);
}

// Reads the parameters of a reference that were saved as text while their dummy's
// governor depended on other parameters, once the governor, instantiated with this
// reference's parameters, is free of them; then walks the parameters. True while some
// parameter is still pending. With `allowed` false nothing is read.
bool complete_actual_parameters(parameterized_assignment* assignment, actual_parameter* actuals,
                                bool allowed) {
    if (!(assignment->flags & PARAMETERIZED_DEFINED)) return true;
    if (assignment->pending != nullptr) reread_pending_references(assignment);
    bool pending = false;
    dummy_parameter* dummy = assignment->dummies;
    for (actual_parameter* actual = actuals; actual != nullptr; actual = actual->next) {
        if (dummy == nullptr) report_error(ERROR_FATAL, 0, current_token.line, "%s", msg::C0411S);
        if (actual->kind == ACTUAL_NOT_READ) {
            if (!allowed) return true;
            if (dummy->governor == nullptr)
                report_error(ERROR_FATAL, 0, current_token.line, "%s", msg::C0411S);
            type_node* governor = copy_type(dummy->governor, actuals, assignment->dummies);
            walk_held_type(governor);
            if (!type_is_parameter_free(governor, true)) {
                pending = true;
            } else {
                bool set =
                    dummy->name != nullptr && !(dummy->name->text[0] >= 'a' && dummy->name->text[0] <= 'z');
                bool read = reread_parameter_text(actual->position, [&] {
                    if (!set) {
                        actual->value = parse_value(governor);
                        actual->kind = ACTUAL_VALUE;
                    } else if (compat_flag_on(compat::ignoreValueSetConstraints)) {
                        parse_value_set(governor);
                        actual->type = governor;
                        actual->kind = ACTUAL_TYPE;
                    } else {
                        type_node* value_set = new_type(FORM_VALUE_SET);
                        value_set->payload[1].type = governor;
                        value_set->payload[0].constraint = parse_value_set(governor);
                        check_dummy_object_set(value_set->payload[0].constraint);
                        actual->type = value_set;
                        actual->kind = ACTUAL_TYPE;
                    }
                });
                if (!read) pending = true;
                if (read) bind_enclosing_dummies(actual, governor);
            }
        }
        if (actual->kind == ACTUAL_TYPE) walk_type(&actual->type);
        if (actual->kind == ACTUAL_VALUE) walk_value(&actual->value);
        dummy = dummy->next;
    }
    return pending;
}

// --- Recursive instantiations -----------------------------------------------------------

// Whether two records stand for one assignment: the same record, or an import's
// placeholder that took the fields of the definition (they share its dummies).
bool same_assignment(const parameterized_assignment* a, const parameterized_assignment* b) {
    return a == b || (a != nullptr && b != nullptr && a->dummies != nullptr && a->dummies == b->dummies);
}

// Whether the assignment is a type (or class) assignment, not a value set or object set.
bool is_type_assignment(const parameterized_assignment* assignment) {
    return assignment->kind == BIND_PARAMETERIZED_TYPEREFERENCE && assignment->governor == nullptr &&
           (assignment->right_side == nullptr || assignment->right_side->form != FORM_VALUE_SET);
}

// Whether the module has an assignment of the name (its names are no longer bound once
// its text has been read).
bool module_assigns(const module_record* module, const name_atom* name) {
    for (const module_assignment* a = module != nullptr ? module->assignments : nullptr; a != nullptr;
         a = a->next)
        if (a->name == name) return true;
    return false;
}

// A name for a TypeReference that is neither bound nor the name of an assignment of the
// module: the base, or the base followed by "-001", "-002" ...
name_atom* free_type_reference_name(const std::string& base, const module_record* module) {
    name_atom* atom = intern_name(base.c_str());
    for (uint32_t suffix = 1; (atom->binding != nullptr || module_assigns(module, atom)) && suffix != 0;
         ++suffix) {
        char number[16];
        std::snprintf(number, sizeof number, "-%03u", suffix);
        atom = intern_name((base + number).c_str());
    }
    return atom;
}

void append_module_assignment(module_record* module, name_atom* name, name_binding* binding) {
    if (module == nullptr) return;
    module_assignment* cell = new_record<module_assignment>();
    cell->name = name;
    cell->binding = binding;
    module_assignment** tail = &module->assignments;
    while (*tail != nullptr)
        tail = &(*tail)->next;
    *tail = cell;
}

// The TypeReference of a recursive instantiation: a type assignment named by the
// assignment, "-" and the instance-context name, for the outer reference's instance,
// appended to the module's assignments; the outer reference's slot gets it.
type_node* make_recursive_type_reference(instantiation_entry* outer, parameterized_assignment* assignment) {
    std::string base = std::string(text_of(assignment->name)) + "-" +
                       (instance_context_name != nullptr ? instance_context_name : "");
    name_atom* name = free_type_reference_name(base, walk_module);
    int32_t line = instantiation_entry_line(outer);
    report_warning(0, line, msg::C0436I, name->text);
    auto* outer_reference = static_cast<type_node*>(outer->reference);
    type_node* reference = new_type(FORM_REFERENCE);
    reference->payload[0].name = name;
    reference->payload[1].type = outer_reference->payload[0].type;
    reference->flags = TYPE_FLAG_REFERENCE | TYPE_FLAG_CREATED | TYPE_FLAG_RECURSIVE_INSTANCE;
    reference->line = line;
    reference->module = walk_module;
    name_binding* binding = bind_name(name, BIND_TYPEREFERENCE);
    binding->definition = reference;
    binding->module = walk_module != nullptr ? walk_module->name : nullptr;
    append_module_assignment(walk_module, name, binding);
    *outer->slot = reference;
    outer->created = reference;
    return reference;
}

// A reference on the stack of the same assignment with equal actual parameters: for a
// type assignment its TypeReference (made on first need); for any other assignment
// "C0457E" once per assignment and none.
type_node* find_recursive_type_instance(type_node* reference) {
    parameterized_assignment* assignment = reference->payload[1].assignment;
    auto* actuals = static_cast<actual_parameter*>(reference->payload[2].word);
    for (int32_t i = instantiation_depth() - 1; i >= 0; --i) {
        instantiation_entry* entry = instantiation_entry_at(i);
        if (entry->kind != INSTANTIATION_TYPE) continue;
        auto* outer = static_cast<type_node*>(entry->reference);
        if (!same_assignment(outer->payload[1].assignment, assignment)) continue;
        if (!actual_parameters_equal(static_cast<actual_parameter*>(outer->payload[2].word), actuals))
            continue;
        if (entry->created != nullptr) return entry->created;
        if (is_type_assignment(assignment)) return make_recursive_type_reference(entry, assignment);
        if (!(assignment->flags & PARAMETERIZED_RECURSION_REPORTED)) {
            assignment->flags |= PARAMETERIZED_RECURSION_REPORTED;
            report_error(ERROR_PLAIN, 0, instantiation_entry_line(entry), "%s", msg::C0457E);
        }
        return nullptr;
    }
    return nullptr;
}

// Whether a value reference repeats an instantiation on the stack ("C0457E" once per
// assignment when it does).
bool find_recursive_value_instance(value_node* value, parameterized_value_reference* reference) {
    for (int32_t i = instantiation_depth() - 1; i >= 0; --i) {
        instantiation_entry* entry = instantiation_entry_at(i);
        if (entry->kind != INSTANTIATION_VALUE) continue;
        parameterized_value_reference* outer =
            parameterized_reference_of(static_cast<value_node*>(entry->reference));
        if (outer == nullptr || !same_assignment(outer->assignment, reference->assignment)) continue;
        if (!actual_parameters_equal(outer->actuals, reference->actuals)) continue;
        parameterized_assignment* assignment = reference->assignment;
        if (!(assignment->flags & PARAMETERIZED_RECURSION_REPORTED)) {
            assignment->flags |= PARAMETERIZED_RECURSION_REPORTED;
            report_error(ERROR_PLAIN, 0, instantiation_entry_line(entry), "%s", msg::C0457E);
        }
        (void)value;
        return true;
    }
    return false;
}

// --- Instances ----------------------------------------------------------------------------

// The right side of a parameterized value set whose governor depended on parameters: the
// set is read when the governor is free of them (once for the assignment when it became
// free without this reference's parameters, else for this reference). None while it
// cannot be read.
type_node* deferred_value_set_instance(parameterized_assignment* assignment, actual_parameter* actuals,
                                       bool* shared) {
    *shared = false;
    walk_type(&assignment->governor);
    bool common = type_is_parameter_free(assignment->governor, true);
    type_node* governor =
        common ? assignment->governor : copy_type(assignment->governor, actuals, assignment->dummies);
    if (!common) walk_held_type(governor);
    if (!type_is_parameter_free(governor, true)) return nullptr;
    constraint_node* set = nullptr;
    bool read = reread_parameter_text(assignment->deferred, [&] { set = parse_value_set(governor); });
    if (!read) return nullptr;
    check_dummy_object_set(set);
    type_node* value_set = new_type(FORM_VALUE_SET);
    value_set->payload[1].type = governor;
    value_set->payload[0].constraint = set;
    if (common) {
        assignment->right_side = value_set;
        assignment->deferred = nullptr;
        *shared = true;
        return value_set;
    }
    value_set->payload[0].constraint = copy_constraint(set, actuals, assignment->dummies, governor);
    return value_set;
}

// Makes the instance of a reference without one, when its parameters are complete.
void instantiate_type_reference(type_node** slot) {
    type_node* reference = *slot;
    parameterized_assignment* assignment = reference->payload[1].assignment;
    auto* actuals = static_cast<actual_parameter*>(reference->payload[2].word);
    if (complete_actual_parameters(assignment, actuals, true)) return;
    type_node* instance = nullptr;
    if (assignment->right_side == nullptr && assignment->deferred != nullptr) {
        bool shared = false;
        instance = deferred_value_set_instance(assignment, actuals, &shared);
        if (instance == nullptr) return;
        if (shared) instance = copy_type(assignment->right_side, actuals, assignment->dummies);
    } else {
        instance = copy_type(assignment->right_side, actuals, assignment->dummies);
    }
    if (instance == nullptr) return;
    instance->visit = 0;
    reference->payload[0].type = instance;
    register_instance(slot);
    progress = true;
}

// The value of a parameterized value assignment for this reference.
value_node* instantiate_value(parameterized_assignment* assignment,
                              parameterized_value_reference* reference) {
    if (assignment->value == nullptr && assignment->deferred != nullptr) {
        walk_type(&assignment->governor);
        if (type_is_parameter_free(assignment->governor, true)) {
            value_node* stand_in = new_value(assignment->governor, nullptr);
            stand_in->flags |= VALUE_FLAG_DEFERRED;
            stand_in->payload[0].word = assignment->deferred;
            value_node* read = read_saved_value(stand_in, assignment->governor);
            if (read == nullptr) return nullptr;
            assignment->value = read;
            assignment->deferred = nullptr;
        } else {
            // The governor depends on the dummies: the text is read for each reference,
            // with the type instantiated by its parameters (copy_value of a deferred value).
            value_node* stand_in = new_value(assignment->governor, nullptr);
            stand_in->flags |= VALUE_FLAG_DEFERRED;
            stand_in->payload[0].word = assignment->deferred;
            value_node* instance = copy_value(stand_in, reference->actuals, assignment->dummies, nullptr);
            return instance != nullptr && !is_saved_value(instance) ? instance : nullptr;
        }
    }
    return copy_value(assignment->value, reference->actuals, assignment->dummies, nullptr);
}

// --- After-visits -----------------------------------------------------------------------

// Whether following `outer` down through tags, constraints, instances, bound dummies and
// encoding prefixes reaches `type`.
bool is_outermost(type_node* outer, const type_node* type) {
    constexpr int STEP_LIMIT = 1024;
    for (int steps = 0; outer != nullptr && steps < STEP_LIMIT; ++steps) {
        if (outer == type) return true;
        switch (outer->form) {
        case FORM_TAGGED:
        case FORM_CONSTRAINED:
            outer = outer->payload[1].type;
            break;
        case FORM_PARAMETERIZED:
        case FORM_DUMMY_REFERENCE:
            outer = outer->payload[0].type;
            break;
        case FORM_ENCODING_PREFIXED:
            outer = outer->payload[4].type;
            break;
        default:
            return false;
        }
    }
    return false;
}

const constraint_node* directive_element(const type_node* type) {
    if (type == nullptr || type->form != FORM_CONSTRAINED) return nullptr;
    const constraint_node* first = type->payload[0].constraint;
    return first != nullptr && first->kind == CONSTRAINT_DIRECTIVES ? first : nullptr;
}

// Whether a local-directive element asks that its parameterized reference keep an
// instance of its own.
bool directive_calls_for_own_instance(const constraint_node* element, bool outermost) {
    if (compat_flag_on(compat::v8_1_2ParamRefSharingWithDirectives)) return true;
    if (element->directive.fieldname != nullptr || element->directive.definename != nullptr) return false;
    bool named =
        element->operand[3].text != nullptr || (element->operand[0].directive_word & DIRECTIVE_EXTRACT_TYPE);
    return !named || !outermost;
}

// A constrained type carrying local directives over a parameterized reference: when
// the directives need the reference's own instance, its uses no longer all agree.
void examine_directive_wrapper(type_node* type) {
    type_node* outer = nullptr;
    instantiation_entry* top = instantiation_entry_at(instantiation_depth() - 1);
    if (top != nullptr && top->kind == INSTANTIATION_TYPE) {
        auto* reference = static_cast<type_node*>(top->reference);
        outer = reference->payload[0].type;
    }
    if (outer == nullptr) outer = walk_root_type;
    bool outermost = is_outermost(outer, type);
    bool calls = false;
    type_node* inside = type;
    for (const constraint_node* element = directive_element(inside); element != nullptr;
         element = directive_element(inside)) {
        if (directive_calls_for_own_instance(element, outermost)) calls = true;
        inside = inside->payload[1].type;
    }
    if (calls && inside != nullptr && inside->form == FORM_PARAMETERIZED) parameterized_instances_of(inside);
}

type_node* after_type_visit(type_node** slot) {
    if (*slot != nullptr) (*slot)->visit = 0;
    if (!substitution_installed()) return *slot;
    instantiation_entry* top = instantiation_entry_at(instantiation_depth() - 1);
    if (top != nullptr && top->kind == INSTANTIATION_TYPE && top->slot == reinterpret_cast<void**>(slot))
        pop_instantiation();
    if (directive_element(*slot) != nullptr) examine_directive_wrapper(*slot);
    return *slot;
}

// A value's type seen through references, tags, constraints and encoding prefixes.
type_node* stripped_type(type_node* type) {
    constexpr int STEP_LIMIT = 1024;
    for (int steps = 0; type != nullptr && steps < STEP_LIMIT; ++steps) {
        switch (type->form) {
        case FORM_REFERENCE:
        case FORM_TAGGED:
        case FORM_CONSTRAINED:
            if (type->payload[1].type == nullptr) return type;
            type = type->payload[1].type;
            break;
        case FORM_ENCODING_PREFIXED:
            type = type->payload[4].type;
            break;
        default:
            return type;
        }
    }
    return type;
}

// Adds the value to the reference's list of values that use its components, once.
void add_component_user(type_node* reference, value_node* value) {
    auto** first = reinterpret_cast<list_cell**>(&reference->payload[3].word);
    for (list_cell* cell = *first; cell != nullptr; cell = cell->next)
        if (cell->item == value) return;
    *first = new_list_cell(value, value->line, *first);
}

value_node* after_value_visit(value_node** slot) {
    value_node* value = *slot;
    if (value != nullptr) value->visit = 0;
    if (!substitution_installed()) return value;
    instantiation_entry* top = instantiation_entry_at(instantiation_depth() - 1);
    if (top != nullptr && top->kind == INSTANTIATION_VALUE && top->slot == reinterpret_cast<void**>(slot))
        pop_instantiation();
    if (value == nullptr) return value;
    type_node* resolved = resolve_type(value->type);
    if (resolved != nullptr && resolved->form == FORM_TYPE_FIELD && value->payload[0].type != nullptr &&
        value->payload[0].type->form == FORM_PARAMETERIZED)
        parameterized_instances_of(value->payload[0].type);
    type_node* stripped = stripped_type(value->type);
    if (stripped != nullptr && stripped->form == FORM_PARAMETERIZED &&
        stripped->payload[1].assignment != nullptr) {
        instance_entry* entry = stripped->payload[1].assignment->instances;
        if (entry != nullptr && entry->uses != nullptr && entry->uses->next != nullptr)
            add_component_user(stripped, value);
    }
    return value;
}

// --- Reporting -------------------------------------------------------------------------

void report_not_processed(int32_t line, const char* what) {
    if (incomplete_items_ignored())
        report_warning(0, line, msg::C0412W, what);
    else
        report_error(ERROR_PLAIN, 0, line, msg::C0412E, what);
}

int report_unresolved_type_parameters(type_node** slot) {
    type_node* type = *slot;
    if (type == nullptr || type->visit == walk_mark || type->form == FORM_REFERENCE) return 1;
    type->visit = walk_mark;
    if (type->form == FORM_PARAMETERIZED && type->payload[0].type == nullptr)
        report_not_processed(reference_line(type), "ParameterizedType");
    if (type->form == FORM_DUMMY_REFERENCE && type->payload[0].type == nullptr) {
        dummy_parameter* dummy = type->payload[1].dummy;
        report_error(ERROR_PLAIN, 0, type->payload[2].number, msg::C0428E,
                     dummy != nullptr ? text_of(dummy->name) : "");
    }
    return 0;
}

// The first field name of a ValueFromObject's field path (cells {field name, next, ...}).
const char* first_field_name(const void* path) {
    struct field_cell_view {
        name_atom* name;
    };
    return path != nullptr ? text_of(static_cast<const field_cell_view*>(path)->name) : "";
}

void report_value_from_object(value_node* value, value_reference_record* reference) {
    // The record of a ValueFromObject: kind, the object, the field path, the position.
    const value_reference_record* record = reference;
    auto* object = static_cast<value_node*>(reference->target);
    value_node* setting = object_field_path_lookup(record->field_path, object, false);
    if (setting != nullptr) {
        // The bound now stands for whatever the object's setting holds: its C integer is
        // sized to hold a long (or a long long for a number that needs it), on this value
        // only, so that other instances keep their own sizes.
        value->payload[0].value = setting;
        int32_t size = bound_int_size(value);
        raise_int_size_for_bound(setting, &size);
        record_bound_int_size(value, size);
        return;
    }
    int32_t line = record->position != nullptr ? record->position->line : value->line;
    type_node* object_class = object != nullptr ? resolve_type(object->type) : nullptr;
    const char* object_name = object != nullptr ? text_of(object->name) : "";
    if (object_class == nullptr || object_class->form != FORM_CLASS)
        report_error(ERROR_PLAIN, 0, line, msg::C0033E, object_name, first_field_name(record->field_path));
    else
        report_error(ERROR_PLAIN, 0, line, msg::A0450E, first_field_name(record->field_path), object_name);
}

int report_unresolved_value_parameters(value_node** slot) {
    value_node* value = *slot;
    if (value == nullptr || value->visit == walk_mark) return 1;
    value->visit = walk_mark;
    if (value->name == nullptr) return 0;
    value_reference_record* reference = value_reference_of(value);
    if (reference == nullptr) return value->name->text[0] == '(' ? 0 : 1;
    if (value->payload[0].value != nullptr) return 0;
    switch (reference->kind) {
    case VALUE_REFERENCE_PARAMETERIZED:
        report_not_processed(value_reference_line(value), "ParameterizedValue");
        break;
    case VALUE_REFERENCE_DUMMY:
        report_not_processed(value->line, "DummyReference");
        break;
    case VALUE_REFERENCE_FROM_OBJECT:
        report_value_from_object(value, reference);
        break;
    default:
        break;
    }
    return 0;
}

// --- The passes ----------------------------------------------------------------------

// The defined type of a typereference binding: the slot of the type that its reference
// node stands for.
type_node** defined_type_slot(name_binding* binding) {
    auto* reference = static_cast<type_node*>(binding->definition);
    if (reference == nullptr) return nullptr;
    if (reference->form == FORM_REFERENCE) return &reference->payload[1].type;
    return reinterpret_cast<type_node**>(&binding->definition);
}

// The parameterized assignment whose reference the type is, or none.
parameterized_assignment* parameterized_assignment_of(const type_node* type) {
    return type != nullptr && type->form == FORM_PARAMETERIZED ? type->payload[1].assignment : nullptr;
}

void mark_not_shareable(const type_node* type) {
    if (parameterized_assignment* assignment = parameterized_assignment_of(type))
        instance_entry_for(assignment)->all_uses_agree = 0;
}

void substitute_value_assignment(name_binding* binding) {
    auto* node = static_cast<value_node*>(binding->definition);
    if (node == nullptr || node->name == nullptr) return;
    if (node->type != nullptr && node->type->form == FORM_PARAMETERIZED) {
        walk_type(&node->type);
        mark_not_shareable(node->type);
    }
    value_node* assigned = node->payload[0].value;
    if (is_saved_value(assigned)) {
        instance_context_name = "DummyType";
        walk_type(&assigned->type);
        if (!saved_value_readable(assigned->type)) return;
        node->type = assigned->type;
        value_node* read = read_saved_value(assigned, assigned->type);
        if (read == nullptr) return;
        node->payload[0].value = read;
        mark_not_shareable(assigned->type);
        // Text that reads as saved text again (a reference to an object that is not
        // defined) has not moved on: another pass would read it the same way for ever.
        if (!is_saved_value(read)) progress = true;
        return;
    }
    instance_context_name = node->name->text;
    walk_value(&node->payload[0].value);
}

void substitute_type_assignment(name_binding* binding, name_atom* name) {
    type_node** slot = defined_type_slot(binding);
    if (slot == nullptr) return;
    instance_context_name = text_of(name);
    walk_root_type = *slot;
    walk_type(slot);
    walk_root_type = nullptr;
    auto* reference = static_cast<type_node*>(binding->definition);
    if (reference->form == FORM_REFERENCE && reference->payload[2].word != nullptr &&
        type_is_parameter_free(*slot, true))
        resolve_deferred_values(reference);
}

void substitution_pass(module_list_cell* modules) {
    for (module_list_cell* cell = modules; cell != nullptr; cell = cell->next) {
        walk_module = cell->module;
        if (walk_module == nullptr) continue;
        // The module's names are bound once for the whole walk: every saved text of the
        // module read again during it then finds them in place, instead of binding and
        // unbinding all of them for each read. (A fatal exit leaves the input pushed; the
        // next compilation starts with an empty input stack.)
        push_input(walk_module);
        // Assignments appended during the pass (TypeReferences of recursive types) are
        // reached when the walk comes to them.
        for (module_assignment* assignment = walk_module->assignments; assignment != nullptr;
             assignment = assignment->next) {
            name_binding* binding = assignment->binding;
            if (binding == nullptr) continue;
            if (binding->kind == BIND_VALUEREFERENCE) substitute_value_assignment(binding);
            if (binding->kind == BIND_TYPEREFERENCE) substitute_type_assignment(binding, assignment->name);
        }
        pop_input();
    }
    walk_module = nullptr;
}

// Walks every type assignment and named value of the modules with the installed visitors.
void walk_all_assignments(module_list_cell* modules) {
    for (module_list_cell* cell = modules; cell != nullptr; cell = cell->next) {
        if (cell->module == nullptr) continue;
        for (module_assignment* assignment = cell->module->assignments; assignment != nullptr;
             assignment = assignment->next) {
            name_binding* binding = assignment->binding;
            if (binding == nullptr) continue;
            if (binding->kind == BIND_TYPEREFERENCE) {
                if (type_node** slot = defined_type_slot(binding)) walk_type(slot);
            } else if (binding->kind == BIND_VALUEREFERENCE) {
                auto* node = static_cast<value_node*>(binding->definition);
                if (node != nullptr) walk_value(&node->payload[0].value);
            }
        }
    }
}

void report_unresolved(module_list_cell* modules) {
    {
        visitors_installed reporting(walk_visitor{report_unresolved_type_parameters, nullptr,
                                                  report_unresolved_value_parameters, nullptr, nullptr},
                                     SUBSTITUTION_MARK);
        walk_all_assignments(modules);
    }
    visitors_installed clearing(walk_visitor{type_visit_once, nullptr, value_visit_once, nullptr, nullptr}, 0);
    walk_all_assignments(modules);
    // The types made for instances get their encoding instructions too.
    if (xer_instruction_mark != 0)
        for (module_list_cell* cell = modules; cell != nullptr; cell = cell->next)
            gather_module_instructions(cell->module);
}

// "A0388W" for every dummy never used by a parameterized assignment whose governor
// resolves and whose right side was read.
void report_unused_dummies(module_list_cell* modules) {
    for (module_list_cell* cell = modules; cell != nullptr; cell = cell->next) {
        if (cell->module == nullptr) continue;
        for (module_assignment* assignment = cell->module->assignments; assignment != nullptr;
             assignment = assignment->next) {
            name_binding* binding = assignment->binding;
            if (binding == nullptr || (binding->kind != BIND_PARAMETERIZED_TYPEREFERENCE &&
                                       binding->kind != BIND_PARAMETERIZED_VALUEREFERENCE))
                continue;
            auto* record = static_cast<parameterized_assignment*>(binding->definition);
            if (record == nullptr || !(record->flags & PARAMETERIZED_DEFINED)) continue;
            if (record->governor != nullptr && resolve_type(record->governor) == nullptr) continue;
            if (record->deferred != nullptr || record->pending != nullptr) continue;
            for (dummy_parameter* dummy = record->dummies; dummy != nullptr; dummy = dummy->next)
                if (!dummy->used)
                    report_warning(0, dummy->position != nullptr ? dummy->position->line : record->line,
                                   msg::A0388W, text_of(dummy->name));
        }
    }
}

// A component whose type is a parameterized reference and which has a DEFAULT value
// gets an expansion of its own (the "all uses agree" flag of its entry is cleared).
void separate_instances_with_default(component_record* component) {
    if (component->type != nullptr && component->type->form == FORM_PARAMETERIZED &&
        component->default_value != nullptr)
        parameterized_instances_of(component->type);
}

} // namespace

int parameter_reference_visitor(type_node** slot) {
    type_node* type = *slot;
    if (type == nullptr || type->visit == walk_mark || type->form == FORM_REFERENCE) return 1;
    if (type->form != FORM_PARAMETERIZED) {
        type->visit = walk_mark;
        return 0;
    }
    if (type->payload[0].type != nullptr) {
        push_instantiation(INSTANTIATION_TYPE, reinterpret_cast<void**>(slot));
        type->visit = walk_mark;
        return 0;
    }
    parameterized_assignment* assignment = type->payload[1].assignment;
    if (assignment == nullptr) return 1;
    if (!(assignment->flags & PARAMETERIZED_DEFINED)) {
        report_undefined_reference(assignment, reference_line(type));
        return 1;
    }
    if (type_node* recursive = find_recursive_type_instance(type)) {
        *slot = recursive;
        progress = true;
        return 1;
    }
    instantiate_type_reference(slot);
    return 1;
}

int substitute_value_parameters(value_node** slot) {
    value_node* value = *slot;
    if (value == nullptr || value->visit == walk_mark) return 1;
    if (is_saved_value(value)) {
        walk_type(&value->type);
        if (!saved_value_readable(value->type)) return 1;
        value_node* read = read_saved_value(value, value->type);
        if (read == nullptr) return 1;
        *slot = read;
        // Text that reads as saved text again (a reference to an object that is not
        // defined) has not moved on: counting it as progress would repeat the passes
        // for ever.
        if (is_saved_value(read)) return 1;
        progress = true;
        value = read;
    }
    if (value->name == nullptr) {
        value->visit = walk_mark;
        return 0;
    }
    value_reference_record* head = value_reference_of(value);
    if (head == nullptr) {
        if (value->name->text[0] != '(') return 1; // a reference to a defined value
        value->visit = walk_mark;
        return 0;
    }
    parameterized_value_reference* reference = parameterized_reference_of(value);
    if (reference == nullptr) {
        value->visit = walk_mark;
        return 0;
    }
    if (value->payload[0].value != nullptr) {
        push_instantiation(INSTANTIATION_VALUE, reinterpret_cast<void**>(slot));
        value->visit = walk_mark;
        return 0;
    }
    parameterized_assignment* assignment = reference->assignment;
    if (assignment == nullptr) return 1;
    if (!(assignment->flags & PARAMETERIZED_DEFINED)) {
        report_undefined_reference(assignment, value_reference_line(value));
        return 1;
    }
    if (find_recursive_value_instance(value, reference)) {
        value_node* null_value = new_value(predefined_null, nullptr);
        null_value->line = value->line;
        *slot = null_value;
        progress = true;
        return 1;
    }
    if (complete_actual_parameters(assignment, reference->actuals, true)) return 1;
    value_node* instance = instantiate_value(assignment, reference);
    if (instance == nullptr) return 1;
    instance->visit = 0;
    value->payload[0].value = instance;
    progress = true;
    return 1;
}

void parameter_substitution_phase(module_list_cell* modules) {
    visitors_installed substitution(walk_visitor{parameter_reference_visitor, after_type_visit,
                                                 substitute_value_parameters, after_value_visit,
                                                 separate_instances_with_default},
                                    SUBSTITUTION_MARK);
    while (parameterized_references_present) {
        progress = false;
        substitution_pass(modules);
        if (counters.error_count != 0) return;
        if (!progress) break;
    }
    instance_context_name = nullptr;
    if (parameterized_references_present || parameterized_assignments_present || value_from_object_present)
        report_unresolved(modules);
    report_unused_dummies(modules);
}

void walk_held_type(type_node*& type) {
    auto** slot = new_record<type_node*>();
    *slot = type;
    walk_type(slot);
    type = *slot;
}

void parameter_substitution_reset() {
    instantiation_stack_reset();
    range_lists_reset(); // the C integer sizes raised on bounds
    instance_table = nullptr; // its memory went with the heap of the previous compilation
    instance_context_name = nullptr;
    progress = false;
    walk_module = nullptr;
    walk_root_type = nullptr;
}
