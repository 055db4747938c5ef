// The type checks of the forms that information objects and parameterization bring:
// ObjectClassFieldType (Class.&field, also the value and object sets taken from the
// objects of a set), TypeFromObject (object.&Type), parameterized references, references
// to dummy parameters and INSTANCE OF.
#include <cstring>

#include "compiler/ast/builtin_structures.h"
#include "compiler/ast/class_syntax.h"
#include "compiler/ast/constraint_node.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/check/checker_state.h"
#include "compiler/check/tree_lookups.h"
#include "compiler/check/type_check.h"
#include "compiler/check/type_check_forms.h"
#include "compiler/check/type_check_services.h"
#include "compiler/parse/parameterized_assignments.h"

namespace {

// The first name of a field path.
const char* path_first_name(const void* path) {
    const field_name_cell* cell = static_cast<const field_name_cell*>(path);
    return cell != nullptr ? atom_text(cell->name) : "";
}

bool is_class(const type_node* type) {
    return type != nullptr && type->form == FORM_CLASS;
}

// The class of an object set (a value set whose governor is a CLASS), or none.
type_node* class_of_object_set(type_node* type) {
    if (type == nullptr || type->form != FORM_VALUE_SET) return nullptr;
    type_node* governor = resolve_type(type->payload[1].type);
    return is_class(governor) ? governor : nullptr;
}

// The class of a type that is a CLASS or an object set of one (`through_set` then set);
// none after "A0362S" for anything else.
type_node* class_or_set_class(type_node* type, bool* through_set, const char* name) {
    if (type_node* set_class = class_of_object_set(type)) {
        *through_set = true;
        return set_class;
    }
    if (is_class(type)) return type;
    report_error(ERROR_PLAIN, 0, checker.line, msg::A0362S, name);
    return nullptr;
}

// Takes the record and resolved type of another node.
type_info* take_from(type_node* type, type_node* source) {
    type->resolved = resolved_type_of(source);
    type->info = source->info;
    return type->info;
}

} // namespace

type_info* check_class_field_type(type_node* type, const char* name) {
    type_node* reference = type->payload[0].type;
    if (reference == nullptr || check_type(reference, name, false) == nullptr) {
        ++type_check_failures;
        return nullptr;
    }
    bool through_set = false;
    type_node* class_type = class_or_set_class(resolved_type_of(reference), &through_set, name);
    if (class_type == nullptr) return nullptr;
    const field_name_cell* path = static_cast<const field_name_cell*>(type->payload[3].word);
    component_record* field = type_check_services.class_field_lookup(path, class_type->payload[0].component,
                                                                     type_name_for_messages(reference), true);
    if (field == nullptr) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0363S, name);
        return nullptr;
    }
    type_node* field_type = field->kind == FIELD_TYPE ? predefined_open_type : field->type;
    if (type->payload[1].type == nullptr) type->payload[1].type = field_type;
    type_node* stored = type->payload[1].type;
    if (stored == nullptr || (stored != field_type && stored != predefined_open_type) ||
        check_type(stored, name, false) == nullptr) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0364S, path_first_name(path));
        return nullptr;
    }
    type_node* stored_resolved = resolved_type_of(stored);
    if (!through_set) {
        if (is_class(stored_resolved) || class_of_object_set(stored_resolved) != nullptr) {
            report_error(ERROR_PLAIN, 0, checker.line, msg::A0480E, name);
            return nullptr;
        }
        return take_from(type, stored);
    }
    if (field->kind == FIELD_FIXED_TYPE_VALUE_SET || field->kind == COMPONENT_NAMED_TYPE) {
        constraint_node* members = type_check_services.object_set_from_objects(reference, path, name);
        if (members == nullptr && field->kind == FIELD_FIXED_TYPE_VALUE_SET) {
            report_error(ERROR_PLAIN, 0, checker.line, msg::A0409E, name);
            return nullptr;
        }
        if (is_class(stored_resolved)) {
            type_node* set = new_type(FORM_VALUE_SET);
            set->payload[0].constraint = members;
            set->payload[1].type = stored;
            set->resolved = set;
            // The objects found are collected in the set's own record, as for a set written
            // out, so that a set that includes this one finds them.
            type_info* collected = members != nullptr ? type_check_services.check_object_set(set, name) : nullptr;
            set->info = collected != nullptr ? collected : stored->info;
            type->resolved = set;
            type->info = set->info;
            return type->info;
        }
        return take_from(type, stored);
    }
    report_error(ERROR_PLAIN, 0, checker.line, msg::A0410E, name);
    return nullptr;
}

type_info* check_type_from_object(type_node* type, const char* name) {
    value_node* object = type->payload[0].value;
    if (object == nullptr || object->type == nullptr) {
        report_error(ERROR_PLAIN, 0, object != nullptr ? object->line : checker.line, msg::A0052E,
                     object != nullptr ? atom_text(object->name) : name);
        return nullptr;
    }
    type_check_services.check_value(&type->payload[0].value, object->type, true, atom_text(object->name));
    object = type->payload[0].value;
    if (object == nullptr) return nullptr;
    bool through_set = false;
    type_node* class_type = class_or_set_class(resolve_type(object->type), &through_set, name);
    if (class_type == nullptr) return nullptr;
    const field_name_cell* path = static_cast<const field_name_cell*>(type->payload[1].word);
    component_record* field = type_check_services.class_field_lookup(path, class_type->payload[0].component,
                                                                     nullptr, true);
    value_node* setting = through_set ? nullptr : type_check_services.object_field_path_lookup(path, object, true);
    if (!through_set && setting == nullptr) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0392S, name);
        return nullptr;
    }
    if (field != nullptr && field->kind != FIELD_TYPE) {
        if (setting != nullptr && setting->payload[0].type == nullptr &&
            (field->kind == FIELD_FIXED_TYPE_VALUE_SET || field->kind == FIELD_VARIABLE_TYPE_VALUE_SET))
            return nullptr;
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0394E, name);
        return nullptr;
    }
    type_node* setting_type = setting != nullptr ? setting->payload[0].type : field != nullptr ? field->type : nullptr;
    if (setting_type == nullptr) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0392S, name);
        return nullptr;
    }
    type_node* stored = type->payload[3].type;
    if (stored == nullptr) {
        type->payload[3].type = setting_type;
        stored = setting_type;
    } else {
        type_node* a = stored;
        type_node* b = setting_type;
        if (a->form == FORM_REFERENCE && a->payload[1].type != nullptr) a = a->payload[1].type;
        if (a->form == FORM_ENCODING_PREFIXED) a = a->payload[4].type;
        if (b->form == FORM_REFERENCE && b->payload[1].type != nullptr) b = b->payload[1].type;
        if (a != b && stored != setting_type) {
            report_error(ERROR_PLAIN, 0, checker.line, msg::A0393S, name);
            return nullptr;
        }
    }
    type_info* stored_info = check_type(stored, name, false);
    if (stored_info == nullptr) {
        ++type_check_failures;
        return nullptr;
    }
    type->resolved = resolved_type_of(stored);
    type->info = derive_type_attributes(stored_info, type->tags, type);
    type->info->held_record = stored_info->held_record;
    if (through_set && type_check_services.object_set_from_objects(resolve_type(object->type), path, name) == nullptr) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0364S, path_first_name(path));
        return nullptr;
    }
    return type->info;
}

void check_instance_governors(type_node* type, const char* name) {
    parameterized_assignment* assignment = type->payload[1].assignment;
    if (assignment == nullptr) return;
    actual_parameter* actuals = static_cast<actual_parameter*>(type->payload[2].word);
    dummy_parameter* dummy = assignment->dummies;
    for (actual_parameter* a = actuals; a != nullptr && dummy != nullptr; a = a->next, dummy = dummy->next)
        type_check_services.check_parameter_governor(a, dummy, atom_text(assignment->name), name);
}

type_info* check_parameterized(type_node* type, const char* name, bool top_level) {
    type_node* instance = type->payload[0].type;
    parameterized_assignment* assignment = type->payload[1].assignment;
    const char* used_name = top_level ? name : "inline";
    const char* assignment_name = assignment != nullptr ? atom_text(assignment->name) : used_name;
    actual_parameter* actuals = static_cast<actual_parameter*>(type->payload[2].word);
    bool relation = false;
    for (actual_parameter* a = actuals; a != nullptr; a = a->next) {
        type_node* actual = a->kind == ACTUAL_TYPE ? a->type : nullptr;
        if (actual == nullptr || actual->form != FORM_CONSTRAINED) continue;
        for (constraint_node* e = actual->payload[0].constraint; e != nullptr; e = e->next)
            if (e->kind == CONSTRAINT_COMPONENT_RELATION) relation = true;
    }
    if (relation)
        type_checks.instance_relation = true;
    else
        type_checks.enclosing = type;
    check_instance_governors(type, used_name);
    if (type->line > 0) checker.line = type->line;
    if (instance == nullptr) return nullptr;
    const char* saved_family = type_checks.family_name;
    type_checks.family_name = assignment_name;
    type_info* info = check_type(instance, assignment_name, false);
    type_checks.family_name = saved_family;
    if (relation) type_checks.instance_relation = false;
    if (info == nullptr) {
        ++type_check_failures;
        return nullptr;
    }
    type->resolved = resolved_type_of(instance);
    type->info = info->user_functions != nullptr ? derive_wrapped_info(info, type) : info;
    return type->info;
}

type_info* check_dummy_reference(type_node* type, const char* name) {
    type_node* actual = type->payload[0].type;
    if (actual == nullptr) return nullptr;
    type_info* info = check_type(actual, name, false);
    if (info == nullptr) {
        ++type_check_failures;
        return nullptr;
    }
    type->resolved = resolved_type_of(actual);
    type->info = info->user_functions != nullptr ? derive_wrapped_info(info, type) : info;
    return type->info;
}

type_info* check_instance_of(type_node* type, const char* name) {
    type_node* class_reference = type->payload[0].type;
    if (class_reference == nullptr || check_type(class_reference, name, false) == nullptr) {
        ++type_check_failures;
        return nullptr;
    }
    if (!is_class(resolved_type_of(class_reference))) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0362S, name);
        return nullptr;
    }
    // The class, followed through references, tags, constraints and encoding prefixes,
    // must be TYPE-IDENTIFIER.
    bool type_identifier = false;
    type_node* t = class_reference;
    for (int guard = 0; t != nullptr && guard < 256 && !type_identifier; ++guard) {
        if (t == predefined_type_identifier) type_identifier = true;
        if (t->form == FORM_REFERENCE) {
            if (t->payload[0].name != nullptr && std::strncmp(t->payload[0].name->text, "TYPE-IDENTIFIER", 16) == 0 &&
                t->payload[1].type == predefined_type_identifier)
                type_identifier = true;
            t = t->payload[1].type;
        } else if (t->form == FORM_TAGGED || t->form == FORM_CONSTRAINED) {
            t = t->payload[1].type;
        } else if (t->form == FORM_ENCODING_PREFIXED) {
            t = t->payload[4].type;
        } else {
            break;
        }
    }
    if (!type_identifier) report_error(ERROR_PLAIN, 0, checker.line, msg::A0924E, type_name_for_messages(class_reference));
    type_node* sequence = type->payload[1].type;
    if (sequence == nullptr || check_type(sequence, name, false) == nullptr) {
        ++type_check_failures;
        return nullptr;
    }
    return take_from(type, sequence);
}
