// The final XER instructions of each type in pass 2: the set that code generation reads
// (cached in the type's attribute record), its reconciliation with the representation
// directives, namespace registration, the checks that waited for settled constraints,
// the DEFAULT-FOR-EMPTY value check, and the end-of-pass clean-up.
#include "compiler/encoding/final_instructions.h"

#include <cstring>
#include <string>

#include "compiler/ast/directive_bits.h"
#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/real_value.h"
#include "compiler/ast/constraint_node.h"
#include "compiler/ast/target_sizes.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/checker_state.h"
#include "compiler/check/string_values.h"
#include "compiler/check/type_check.h"
#include "compiler/check/value_check.h"
#include "compiler/check/value_constraints.h"
#include "compiler/encoding/instruction_checks.h"
#include "compiler/encoding/instruction_gathering.h"
#include "compiler/encoding/instruction_model.h"

namespace {

// The URI of the ASN.1 namespace, which names the empty-element tags of special values.
constexpr char ASN1_NAMESPACE_URI[] = "urn:oid:2.1.5.2.0.1";

// Reference chains are short; the bound only protects against a cycle.
constexpr int CHAIN_LIMIT = 256;

// The module-wide directive word B of the type's module (0 without one).
uint32_t module_word_b(const type_node* type) {
    const module_record* module = type != nullptr ? type->module : nullptr;
    return module != nullptr && module->attributes != nullptr ? module->attributes->later_flags[0] : 0;
}

// True when the SEQUENCE, SET or CHOICE has an extension marker (or the representation
// says it is extensible).
bool type_is_extensible(const type_node* resolved, const type_info* info) {
    if (info != nullptr && (info->directives[0] & DIR1_EXTENSIBLE)) return true;
    if (resolved == nullptr) return false;
    if (resolved->form != FORM_SEQUENCE && resolved->form != FORM_SET && resolved->form != FORM_CHOICE) return false;
    return resolved->payload[2].number == EXTENSIBILITY_MARKER || resolved->word23.extension_state != 0;
}

// Drops a word-B directive from the record (value and explicit mask).
void drop_directive_b(type_info* info, uint32_t bit) {
    info->directives[1] &= ~bit;
    info->explicit_directives[1] &= ~bit;
}

// The reconciliation of the final set with the representation directives of the type
// and of its module.
void reconcile_directives(type_node* type, type_node* resolved, instruction_set* set, const char* name) {
    type_info* info = type->info;
    int32_t line = checker.line;
    if (set_has(set, INSTRUCTION_DECIMAL)) {
        uint32_t given = info->explicit_directives[0];
        const char* directive = (given & DIR1_FLOAT) ? "FLOAT" : (given & DIR1_DOUBLE) ? "DOUBLE" : (given & DIR1_MIXED) ? "MIXED" : nullptr;
        if (directive != nullptr) report_warning(0, line, msg::C1014W, directive, name, "DECIMAL");
        info->directives[0] = (info->directives[0] & ~DIR1_FLOATING) | DIR1_DECIMAL;
        info->explicit_directives[0] &= ~(DIR1_FLOAT | DIR1_DOUBLE | DIR1_MIXED);
    }
    uint32_t module_b = module_word_b(type);
    if (set != nullptr && (info->explicit_directives[1] & DIR2_SELF_COMPLETE_WILDCARD) &&
        !set_has(set, INSTRUCTION_ANY_ELEMENT)) {
        report_error(ERROR_PLAIN, 0, line, msg::C0042E, name, "is", "SelfCompleteWildcard");
        drop_directive_b(info, DIR2_SELF_COMPLETE_WILDCARD);
    } else if (set_has(set, INSTRUCTION_ANY_ELEMENT) && (module_b & DIR2_SELF_COMPLETE_WILDCARD)) {
        info->directives[1] |= DIR2_SELF_COMPLETE_WILDCARD;
    }
    bool extensible = type_is_extensible(resolved, info);
    if ((info->explicit_directives[1] & DIR2_EXTENSIBLE_USE_TYPE) &&
        (!extensible || (set != nullptr && !set_has(set, INSTRUCTION_USE_TYPE)))) {
        report_warning(0, line, msg::C1240W, name);
        drop_directive_b(info, DIR2_EXTENSIBLE_USE_TYPE);
    } else if (extensible && set_has(set, INSTRUCTION_USE_TYPE) && (module_b & DIR2_EXTENSIBLE_USE_TYPE)) {
        info->directives[1] |= DIR2_EXTENSIBLE_USE_TYPE;
    }
    if (extensible && set_has(set, INSTRUCTION_USE_UNION)) {
        report_error(ERROR_PLAIN, 0, line, msg::C1239E, name);
        remove_kind(set, INSTRUCTION_USE_UNION);
    }
    bool boolean = resolved != nullptr && resolved->form == FORM_BOOLEAN;
    if ((info->explicit_directives[1] & DIR2_EXER_NUMERIC_BOOLEAN) && !boolean) {
        report_warning(0, line, msg::A1058W, "NumericExerBoolean", name, "this type is not a boolean type");
        drop_directive_b(info, DIR2_EXER_NUMERIC_BOOLEAN);
    } else if (boolean && (module_b & DIR2_EXER_NUMERIC_BOOLEAN)) {
        info->directives[1] |= DIR2_EXER_NUMERIC_BOOLEAN;
    }
}

// The final set of the alternative a selection type selects, or none.
instruction_set* selected_set(type_node* selection, const char* name) {
    type_node* choice = selection->payload[1].type != nullptr ? resolve_type(selection->payload[1].type) : nullptr;
    if (choice == nullptr || choice->form != FORM_CHOICE) return nullptr;
    for (component_record* c = choice->payload[0].component; c != nullptr; c = c->next)
        if (c->kind == COMPONENT_NAMED_TYPE && c->name == selection->payload[0].name && c->type != nullptr)
            return final_instructions_for_representation(c->type, name);
    return nullptr;
}

// The uncached final set of the type by its form.
instruction_set* compute_final_set(type_node* type, const char* name) {
    switch (type->form) {
    case FORM_SELECTION:
        return selected_set(type, name);
    case FORM_REFERENCE:
    case FORM_TAGGED:
    case FORM_CONSTRAINED:
    case FORM_PARAMETERIZED:
    case FORM_DUMMY_REFERENCE:
        return final_instruction_set(type);
    case FORM_ENCODING_PREFIXED: {
        final_instructions_for_representation(type->payload[4].type, name);
        instruction_set* set = prefix_final_set(type);
        // A set that never went through the checks is not one code generation may read.
        if (set != nullptr && set != empty_instruction_set() && !(set->flags & SET_CHECK_DONE)) {
            type->payload[2].word = empty_instruction_set();
            set = empty_instruction_set();
        }
        return set;
    }
    default:
        return nullptr;
    }
}

// The first node below a copied reference through plain references, tags and
// prefixes that is a shared-instance reference or a parameterized reference, or none.
type_node* instance_below(type_node* reference) {
    type_node* t = reference->payload[1].type;
    for (int guard = 0; t != nullptr && guard < CHAIN_LIMIT; ++guard) {
        if (t->form == FORM_PARAMETERIZED || (t->form == FORM_REFERENCE && (t->flags & TYPE_FLAG_SHARED_INSTANCE)))
            return t;
        if (t->form == FORM_REFERENCE || t->form == FORM_TAGGED)
            t = t->payload[1].type;
        else if (t->form == FORM_ENCODING_PREFIXED)
            t = t->payload[4].type;
        else
            return nullptr;
    }
    return nullptr;
}

// The bookkeeping of the distinct instructions met along the types of an assignment
// (step 3 of the final set).
void note_instructions(type_node* type, instruction_set* set) {
    if (set != nullptr)
        for (instruction_item* item = set->items; item != nullptr; item = item->next)
            if (set_has(set, item->instruction->kind)) xer_item_list_add(item->instruction);
    if (type->form == FORM_PARAMETERIZED || (type->form == FORM_REFERENCE && (type->flags & TYPE_FLAG_SHARED_INSTANCE))) {
        xer_item_list_save(type);
        return;
    }
    if (type->form == FORM_REFERENCE && (type->flags & TYPE_FLAG_CREATED)) {
        if (type_node* instance = instance_below(type))
            retarget_instance_targets(instance, type);
        else
            xer_item_set_clear(true);
    }
}

// NAMESPACE items: registered; the ASN.1 namespace for qualified items ("A1085E"); not
// the control namespace beside ATTRIBUTE ("A1087E").
void check_namespaces(instruction_set* set, const char* name, int32_t line) {
    for (instruction_item* item = xer_find_instruction(set, nullptr, INSTRUCTION_NAMESPACE);
         item != nullptr && set_has(set, INSTRUCTION_NAMESPACE);
         item = xer_find_instruction(set, item, INSTRUCTION_NAMESPACE)) {
        encoding_instruction* i = item->instruction;
        namespace_spec* spec = instruction_namespace(i);
        if (spec == nullptr) continue;
        if (spec->registered == nullptr) spec->registered = register_namespace(spec);
        std::string uri = xer_string_text(spec->uri);
        bool wrong = false;
        if (item->qualifiers != nullptr && uri != ASN1_NAMESPACE_URI) {
            report_error(ERROR_PLAIN, 0, line, msg::A1085E, instruction_location(i, line).c_str(), name);
            wrong = true;
        } else if (item->qualifiers == nullptr && set_has(set, INSTRUCTION_ATTRIBUTE)) {
            namespace_spec* control = compilation_control_namespace();
            if (control != nullptr && xer_string_text(control->uri) == uri) {
                report_error(ERROR_PLAIN, 0, line, msg::A1087E, instruction_location(i, line).c_str(), name);
                wrong = true;
            }
        }
        if (wrong) {
            remove_kind(set, INSTRUCTION_NAMESPACE);
            return;
        }
    }
}

// The character-encodable test with settled constraints: restricted strings and times
// are character data whatever their alphabet (characters outside it are escaped), and
// so are REAL values; `undecided` tells that the answer rests on an assumption the
// constraints could not settle.
bool encodable_now(type_node* type, instruction_set* set, bool* undecided) {
    *undecided = false;
    bool unconstrained = false;
    bool encodable = is_character_encodable(type, set, &unconstrained, false);
    if (!unconstrained) return encodable;
    type_node* resolved = resolve_type(type);
    if (resolved == nullptr || resolved->form == FORM_REAL || type->info == nullptr) return true;
    bool partial = false;
    alphabet_excludes_controls(type->info, &partial, 0, 1);
    *undecided = partial;
    return true;
}

// "A1064E" (or the downgradable "A1078E" when the alphabet was undecidable) for a kind
// on a type that is not character-encodable; the kind is removed unless downgradable.
void require_encodable(type_node* type, instruction_set* set, uint32_t kind, const char* article, const char* name,
                       int32_t line) {
    if (!set_has(set, kind)) return;
    bool undecided = false;
    bool encodable = encodable_now(type, set, &undecided);
    encoding_instruction* i = xer_instruction_value(set, kind);
    if (undecided && !encodable) {
        report_downgradable_error(ERROR_PLAIN, 0, line, msg::A1078E, name, article, instruction_kind_keyword(kind),
                                  instruction_location(i, line).c_str());
        return;
    }
    if (encodable) return;
    report_error(ERROR_PLAIN, 0, line, msg::A1064E, name, article, instruction_kind_keyword(kind),
                 instruction_location(i, line).c_str());
    remove_kind(set, kind);
}

// True when the REAL type is constrained to the base 10 through an inner constraint
// on its component "base" (on the type or on a type it is derived from).
bool base_restricted_to_ten(type_node* type) {
    type_node* t = type;
    for (int guard = 0; t != nullptr && guard < CHAIN_LIMIT; ++guard, t = wrapped_type(t)) {
        if (t->form != FORM_CONSTRAINED) continue;
        for (constraint_node* c = t->payload[0].constraint; c != nullptr; c = c->next) {
            if (c->kind != CONSTRAINT_WITH_COMPONENTS) continue;
            for (named_constraint* n = c->operand[0].named; n != nullptr; n = n->next)
                if (n->constraint != nullptr && std::strcmp(atom_text(n->name), "base") == 0) return true;
        }
    }
    return false;
}

// True when a REAL value of the form satisfies the constraints of the record.
bool real_form_allowed(type_info* info, int32_t form) {
    type_node* real = new_type(FORM_REAL);
    *real = *predefined_real;
    real->info = info;
    value_node* value = new_value(predefined_real, nullptr);
    value->payload[0].real = new_real_value(form, nullptr, nullptr);
    return value_satisfies_constraints(value, real, "(internal)");
}

// The attribute record that holds the constraints of the type: its own, or that of the
// type below its prefixes, tags and references; none when no record has any.
type_info* constrained_info(type_node* type) {
    type_node* t = type;
    for (int guard = 0; t != nullptr && guard < CHAIN_LIMIT; ++guard, t = wrapped_type(t))
        if (t->info != nullptr && t->info->constraints != nullptr) return t->info;
    return nullptr;
}

// DECIMAL needs a REAL type without the special values (or with a user-defined
// constraint), with the base restricted to 10 and without minus zero.
bool decimal_constraints_hold(type_node* type) {
    type_info* info = constrained_info(type);
    if (info == nullptr) return false;
    bool user = info->user_constraints != nullptr;
    if (!user)
        for (int32_t form : {REAL_PLUS_INFINITY, REAL_MINUS_INFINITY, REAL_NOT_A_NUMBER})
            if (real_form_allowed(info, form)) return false;
    return base_restricted_to_ten(type) && !real_form_allowed(info, REAL_MINUS_ZERO);
}

// The common part of the deferred checks (ATTRIBUTE, DECIMAL, UNTAGGED,
// DEFAULT-FOR-EMPTY on settled types).
void deferred_common(type_node* type, type_node* resolved, instruction_set* set, const char* name, int32_t line) {
    require_encodable(type, set, INSTRUCTION_ATTRIBUTE, "an", name, line);
    if (set_has(set, INSTRUCTION_DECIMAL) && resolved->form == FORM_REAL) {
        if (!decimal_constraints_hold(type)) {
            encoding_instruction* i = xer_instruction_value(set, INSTRUCTION_DECIMAL);
            report_error(ERROR_PLAIN, 0, line, msg::A1065E, name, "DECIMAL", instruction_location(i, line).c_str(),
                         "values minus zero, MINUS-INFINITY, PLUS-INFINITY, NOT-A-NUMBER and the base to be 10");
            remove_kind(set, INSTRUCTION_DECIMAL);
        }
    }
    require_encodable(type, set, INSTRUCTION_UNTAGGED, "an", name, line);
    require_encodable(type, set, INSTRUCTION_DEFAULT_FOR_EMPTY, "a", name, line);
}

// The checks that waited for settled constraints.
void deferred_checks(type_node* type, instruction_set* set, const char* name, int32_t line) {
    type_node* resolved = resolve_type(type);
    if (resolved == nullptr) return;
    switch (resolved->form) {
    case FORM_SEQUENCE:
        recheck_use_nil(type, resolved, set, name, line);
        check_components_instructions(type, resolved, set, name, line);
        break;
    case FORM_STRING:
    case FORM_USEFUL_TIME:
    case FORM_TIME:
        if (set_has(set, INSTRUCTION_WHITESPACE) && type->info != nullptr) {
            bool partial = false;
            if (!alphabet_excludes_controls(type->info, &partial, 0, 2)) {
                encoding_instruction* i = xer_instruction_value(set, INSTRUCTION_WHITESPACE);
                report_error(ERROR_PLAIN, 0, line, msg::A1065E, name, "WHITESPACE", instruction_location(i, line).c_str(),
                             "HORIZONTAL TABULATION, LINE FEED, and CARRIAGE RETURN characters");
                remove_kind(set, INSTRUCTION_WHITESPACE);
            }
        }
        deferred_common(type, resolved, set, name, line);
        break;
    case FORM_REAL:
        deferred_common(type, resolved, set, name, line);
        break;
    default:
        check_components_instructions(type, resolved, set, name, line);
        break;
    }
    set->flags &= ~SET_DEFERRED;
}

} // namespace

type_node* wrapped_type(type_node* type) {
    if (type == nullptr) return nullptr;
    switch (type->form) {
    case FORM_ENCODING_PREFIXED:
        return type->payload[4].type;
    case FORM_TAGGED:
    case FORM_CONSTRAINED:
    case FORM_REFERENCE:
        return type->payload[1].type;
    default:
        return nullptr;
    }
}

instruction_set* final_instructions_for_representation(type_node* type, const char* name) {
    if (type == nullptr || type->info == nullptr || (type->flags2 & TYPE_FLAG2_BUILTIN)) return nullptr;
    type_info* info = type->info;
    if (info->check_flags & TYPE_CHECK_FINAL_CACHED) return info->final_instructions;
    info->check_flags |= TYPE_CHECK_FINAL_CACHED;
    instruction_set* set = nullptr;
    if (type->visit != VISIT_PROBING) {
        int8_t saved = type->visit;
        type->visit = VISIT_PROBING;
        set = compute_final_set(type, name);
        type->visit = saved;
    }
    info->final_instructions = set;
    note_instructions(type, set);
    // Wrappers and references carry the set of the type they stand for: the
    // directives are reconciled where the set is attached.
    if (type->form == FORM_ENCODING_PREFIXED)
        reconcile_directives(type, resolve_type(type), set, name != nullptr ? name : "");
    return set;
}

void set_final_instructions(type_node* type, instruction_set* set) {
    if (type == nullptr || type->info == nullptr) return;
    type->info->final_instructions = set;
    type->info->check_flags |= TYPE_CHECK_FINAL_CACHED;
}

void check_final_instructions(type_node* type, const char* name) {
    if (type == nullptr || type->form != FORM_ENCODING_PREFIXED) {
        final_instructions_for_representation(type, name);
        return;
    }
    bool first = type->info != nullptr && !(type->info->check_flags & TYPE_CHECK_FINAL_CACHED);
    instruction_set* set = final_instructions_for_representation(type, name);
    if (!first || set == nullptr || set == empty_instruction_set()) return;
    const char* shown = name != nullptr ? name : "";
    int32_t line = checker.line;
    check_namespaces(set, shown, line);
    if (set->flags & SET_DEFERRED) deferred_checks(type, set, shown, line);
    if (set_has(set, INSTRUCTION_DEFAULT_FOR_EMPTY)) check_default_for_empty_value(type, set, shown, line);
}
