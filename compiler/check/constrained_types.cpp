// The check of constrained types (form 3): the inner type first, then the contained type
// of a contents constraint, then the effective constraint of the node. A directive
// element carrying ENCODABLE or DeferDecoding turns the node into an open type that holds
// a reference to the inner type (made when the inner type is not a plain reference to a
// user-defined type, and named after the place it stands in); a Truncate directive whose
// number exceeds what the type can hold is dropped.
#include <string>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/directive_bits.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/num_value.h"
#include "compiler/check/checker_state.h"
#include "compiler/check/tags_and_identifiers.h"
#include "compiler/check/type_check.h"
#include "compiler/check/type_check_forms.h"
#include "compiler/check/type_check_services.h"

namespace {

constexpr int32_t TRUNCATE_LIMIT = 16384;

// Contained types of contents constraints being checked (the outermost one marks its
// record as a contained type).
uint32_t contained_depth = 0;

// Whether a directive element gives the bit of the word switched on.
bool gives(const constraint_node* element, int word, uint32_t bit) {
    return element != nullptr && element->kind == CONSTRAINT_DIRECTIVES &&
           (element->directive.given[word] & bit) != 0 && (element->operand[word].directive_word & bit) != 0;
}

bool gives_encodable(const constraint_node* element) {
    return gives(element, 0, DIR1_ENCODABLE) || gives(element, 1, DIR2_DEFER_DECODING);
}

// Whether a directive element gives nothing at all.
bool gives_nothing(const constraint_node* element) {
    return element->kind == CONSTRAINT_DIRECTIVES && element->directive.given[0] == 0 &&
           element->directive.given[1] == 0 && element->directive.given[2] == 0;
}

// The plain reference to a user-defined type below directive wrappers that give nothing
// more and below dummy references; none when the inner type is something else.
type_node* plain_user_reference(type_node* inner) {
    type_node* t = inner;
    for (int guard = 0; t != nullptr && guard < 256; ++guard) {
        if (t->form == FORM_CONSTRAINED && t->payload[0].constraint != nullptr &&
            t->payload[0].constraint->next == nullptr && gives_nothing(t->payload[0].constraint))
            t = t->payload[1].type;
        else if (t->form == FORM_DUMMY_REFERENCE)
            t = t->payload[0].type;
        else
            break;
    }
    if (t == nullptr || t->form != FORM_REFERENCE) return nullptr;
    if (is_builtin_string_type_name(t->payload[0].name) || (t->flags2 & TYPE_FLAG2_BUILTIN) != 0) return nullptr;
    return t;
}

// The enclosing name of generated names: the family of the instance being expanded, else
// the current assignment.
const char* enclosing_name() {
    if (type_checks.family_name != nullptr) return type_checks.family_name;
    return checker.assignment_name != nullptr ? checker.assignment_name : "";
}

// A reference to undefined below tags and constraints.
bool refers_to_undefined(type_node* type) {
    type_node* t = type;
    for (int guard = 0; t != nullptr && guard < 256 && (t->form == FORM_TAGGED || t->form == FORM_CONSTRAINED);
         ++guard)
        t = t->payload[1].type;
    return t != nullptr && t->form == FORM_REFERENCE && (t->flags & TYPE_FLAG_UNDEFINED_REFERENCE) != 0;
}

// The contained type of a contents constraint.
void check_contained_type(constraint_node* element) {
    type_node* contained = element->operand[0].type;
    if (contained == nullptr) return;
    bool enclosing_undefined =
        type_checks.enclosing != nullptr && (type_checks.enclosing->flags & TYPE_FLAG_UNDEFINED_REFERENCE) != 0;
    if (!enclosing_undefined) {
        ++contained_depth;
        const char* name = "the Type specified in the ContentsConstraint";
        type_info* info = check_type(contained, name, false);
        type_check_services.apply_representation_defaults(contained, name, false);
        if (info != nullptr && contained_depth == 1) info->relation_word |= TYPE_RELATION_CONTAINED;
        --contained_depth;
    }
    if (refers_to_undefined(contained)) {
        type_node* reference = contained;
        while (reference->form != FORM_REFERENCE)
            reference = reference->payload[1].type;
        if (type_checks.enclosing != nullptr) type_checks.enclosing->flags |= TYPE_FLAG_UNDEFINED_REFERENCE;
        report_warning(0, checker.line, msg::A0256W, "", atom_text(reference->payload[0].name));
    }
}

// C0590W and the Truncate attribute dropped when its number exceeds 16384 or the upper
// bound of a size constraint that is not extensible.
void check_truncate(const constraint_node* element, type_info* info, const char* name) {
    if (info == nullptr || !gives(element, 1, DIR2_TRUNCATE)) return;
    int32_t number = element->directive.numeric_value;
    bool too_large = number > TRUNCATE_LIMIT;
    if (!too_large && info->root_sizes != nullptr && (info->directives[0] & DIR1_EXTENSIBLE) == 0) {
        num_value* lowest = nullptr;
        num_value* highest = nullptr;
        uint16_t marks = type_check_services.int_ranges_bounds(info->root_sizes, &lowest, &highest);
        if ((marks & 16) == 0 && highest != nullptr && num_compare(num_from_int64_tmp(number), highest) > 0)
            too_large = true;
    }
    if (!too_large) return;
    report_warning(0, checker.line, msg::C0590W, name, number);
    info->directives[1] &= ~DIR2_TRUNCATE;
    info->explicit_directives[1] &= ~DIR2_TRUNCATE;
}

// The nearest tag written on the way to the open type: 1 when the inner type is tagged.
uint8_t nearest_tag_byte(type_node* inner) {
    type_node* t = inner;
    for (int guard = 0; t != nullptr && guard < 256; ++guard) {
        if (t->form == FORM_TAGGED) return 1;
        if (t->form == FORM_CONSTRAINED || t->form == FORM_REFERENCE)
            t = t->payload[1].type;
        else
            break;
    }
    return 0;
}

// Step 6: the node becomes an open type holding the reference.
type_info* make_encodable_open_type(type_node* type, type_node* held, bool made_new, const char* path_name,
                                    type_node* inner, type_info* info) {
    info->held_record = inner->info;
    if (made_new) {
        std::string text;
        type_info* inner_info = inner->info;
        if (inner_info != nullptr && inner_info->encodable_name != nullptr) {
            text = std::string(inner_info->encodable_name) + "-encodable";
        } else if (std::string(path_name).find('&') != std::string::npos) {
            text = std::string(enclosing_name()) + "-" + type_check_services.type_category_word(inner) + "-encodable";
        } else {
            text = std::string(path_name[0] == '(' ? path_name + 1 : path_name) + "-encodable";
        }
        held->payload[0].name = intern_name(text.c_str());
        held->module = inner->module;
        held->flags2 |= TYPE_FLAG2_NEEDS_NAME;
        info->encodable_name = dupstr(text.c_str());
    }
    held->flags2 |= TYPE_FLAG2_ENCODABLE_WRAPPER;
    type->form = FORM_OPEN_TYPE;
    type->payload[0].type = held;
    type->payload[1].type = nullptr;
    type->payload[2].byte = nearest_tag_byte(inner);
    type->resolved = type;
    type->info = info;
    check_type(held, "", false);
    type_node* held_resolved = held->resolved;
    if (held_resolved != nullptr && held_resolved->form != FORM_CLASS && held_resolved->form != FORM_VALUE_SET)
        held->flags |= TYPE_FLAG_REFERENCE | TYPE_FLAG_VALUE_TYPE;
    if (made_new && held->info == nullptr)
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0425E, atom_text(held->payload[0].name));
    else if (held->info != nullptr)
        held->info->check_flags |= TYPE_CHECK_ENCODABLE_HOLDER;
    return info;
}

} // namespace

type_info* check_constrained_type(type_node* type, const char* name) {
    constraint_node* element = type->payload[0].constraint;
    type_node* inner = type->payload[1].type;
    const bool encodable = gives_encodable(element);

    type_node* held = nullptr;
    bool made_new = false;
    std::string path_name;
    std::vector<type_node*> saved_stack;
    const uint32_t saved_depth = type_checks.nesting_depth;
    const bool saved_wrapper = type_checks.directive_wrapper;
    const uint32_t saved_constrained = type_checks.constrained_depth;
    if (encodable) {
        held = plain_user_reference(inner);
        if (held == nullptr) {
            held = new_type(FORM_REFERENCE);
            held->flags &= ~TYPE_FLAG_UNBOUND;
            held->payload[1].type = inner;
            held->line = type->line;
            made_new = true;
            if (type_checks.element_name != nullptr)
                path_name = std::string("(") + type_checks.element_name;
            else
                path_name = std::string("(") + enclosing_name() + "-" + type_check_services.type_category_word(inner);
        }
        type_checks.nesting_depth = 0;
        reset_constructed_stack_for(saved_stack, name);
        type_checks.directive_wrapper = false;
    }
    if (element != nullptr && element->kind == CONSTRAINT_DIRECTIVES) {
        if (gives(element, 1, DIR2_NO_CONSTRAIN)) type_checks.directive_wrapper = true;
    } else if (element != nullptr && element->kind != CONSTRAINT_USER_DEFINED) {
        ++type_checks.constrained_depth;
    }

    type_info* inner_info = check_type(inner, name, false);

    const bool nested_constrained = saved_constrained != 0; // inside another constrained type
    type_checks.constrained_depth = saved_constrained;
    type_checks.directive_wrapper = saved_wrapper;
    if (encodable) {
        type_checks.nesting_depth = saved_depth;
        reset_constructed_stack_for(saved_stack);
    }
    if (inner_info == nullptr) {
        ++type_check_failures;
        if (encodable) {
            const char* shown = made_new ? path_name.c_str() + 1 : name;
            report_warning(0, checker.line, msg::C1247W, shown);
        }
        return nullptr;
    }

    for (constraint_node* e = element; e != nullptr; e = e->next)
        if (e->kind == CONSTRAINT_CONTENTS) check_contained_type(e);

    type->resolved = resolved_type_of(inner);
    type_info* info = type_check_services.derive_constrained_info(type, name, nested_constrained ? 1u : 0u);
    if (info == nullptr) {
        // The constraint yields nothing: the node becomes a copy of its inner type.
        if (element != nullptr) element->later_3 = 65535;
        *type = *inner;
        return type->info;
    }
    type->info = info;
    if (encodable) info = make_encodable_open_type(type, held, made_new, path_name.c_str(), inner, info);
    check_truncate(element, info, name);
    return info;
}
