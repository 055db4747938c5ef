// The representation builder's entry: gen_type_for finds or makes the generated type of
// a type node. Reference-like forms take the record of the type they stand for; every
// other node gets a record of its own (shared by the nodes that share its type_info),
// whose kind the kind choice (representation_kinds.cpp) decides. After the kind, the
// builder queues constrained types for the codegen phase's constraint processing and
// checks that the representation is supported by the code being generated.
#include "compiler/codegen/representation_builder.h"

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/directive_bits.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/target_sizes.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_queries.h"
#include "compiler/check/checker_state.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/generated_model_allocators.h"
#include "compiler/check/information_object_fields.h"
#include "compiler/codegen/codegen_phase.h"
#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/generated_values.h"
#include "compiler/codegen/generation_marking.h"
#include "compiler/codegen/representation_internal.h"
#include "compiler/encoding/exer_analysis.h"
#include "compiler/lex/source_lines.h"

bool building_component_type = false;

namespace {

// The deepest chain of alias forms followed before giving up (a chain that comes back on
// itself).
constexpr int ALIAS_DEPTH_LIMIT = 256;

// The attribute record of a node, made from the target's representation word when the
// checks left it without one.
type_info* info_of(type_node* type) {
    if (type->info == nullptr) {
        uint32_t word = current_target != nullptr ? current_target->representation_flags : default_representation_flags;
        type->info = type_info_new(word, 0);
    }
    return type->info;
}

// The node that a reference-like form stands for, or none when the node needs a record
// of its own.
type_node* alias_target(type_node* type, const char* name) {
    switch (type->form) {
    case FORM_SELECTION:
        return resolve_selection_type(type, name);
    case FORM_CLASS_FIELD_TYPE:
        // A field that denotes a type (not an open type) stands for that type.
        if (type_is_open_type(type)) return nullptr;
        return type->payload[1].type;
    case FORM_TYPE_FROM_OBJECT:
        return type->payload[3].type;
    case FORM_PARAMETERIZED:
        return type->payload[0].type;
    case FORM_DUMMY_REFERENCE:
    case FORM_MACRO_INSTANCE:
        return resolve_type(type);
    case FORM_INSTANCE_OF:
        return type->payload[1].type;
    default:
        return nullptr;
    }
}

// The forms that never get a record of their own.
bool is_alias_form(int32_t form) {
    return form == FORM_SELECTION || form == FORM_TYPE_FROM_OBJECT || form == FORM_PARAMETERIZED ||
           form == FORM_DUMMY_REFERENCE || form == FORM_MACRO_INSTANCE || form == FORM_INSTANCE_OF;
}

// Attribute bit of a type_info linked to a helper type under -helperNames.
constexpr uint32_t TYPE_ATTR_HELPER_LINKED = 0x10000000;
// Directive bit that keeps a type out of the helper links (and is cleared on "_HugeInt"
// under -dualheader).
constexpr uint32_t HELPER_LINK_EXCLUDED = 0x80000000;

// The helper type that a record of the kind stands for under -helperNames, or none.
type_node* helper_type_for(const gen_type* record, const type_node* base) {
    switch (record->kind) {
    case GK_OCTET_STRING_UNBOUNDED:
        return predefined_helper_octet_string;
    case GK_CHAR_STRING_UNBOUNDED:
        return base != nullptr && base->form == FORM_STRING && base->payload[0].code == 12
                   ? predefined_helper_utf8_string
                   : predefined_helper_unbounded_string;
    case GK_BMP_STRING:
        return predefined_helper_bmp_string;
    case GK_UNIVERSAL_STRING:
        return predefined_helper_universal_string;
    case GK_HUGE_INTEGER:
        return predefined_helper_huge_integer;
    default:
        return nullptr;
    }
}

// Under -helperNames a record of a string or huge-integer kind is linked to its helper
// type through the UseThis link of its type_info (a derived type_info gets only the
// mark), unless it is the helper itself, has a C name of its own or is excluded.
void link_helper_type(gen_type* record, type_node* type, type_node* base) {
    if (!helper_names_in_force() || record == nullptr) return;
    type_node* helper = helper_type_for(record, base);
    if (helper == nullptr || helper == type) return;
    type_info* info = type->info;
    if (info == nullptr || info == info_of(helper)) return;
    if (info->c_name != nullptr && !lean_in_force()) return;
    if (helper == predefined_helper_huge_integer && flag_on(flag::dualheader))
        info->directives[0] &= ~HELPER_LINK_EXCLUDED;
    if ((info->directives[0] & HELPER_LINK_EXCLUDED) != 0) return;
    helper->info->attributes2 |= TYPE_ATTR2_HELPER_USED;
    // A UseThis link to a type of another form is dropped.
    type_node* linked = static_cast<type_node*>(info->use_this);
    if (linked != nullptr) {
        type_node* linked_base = resolve_type(linked);
        if (linked_base == nullptr || base == nullptr || linked_base->form != base->form) info->use_this = nullptr;
    }
    bool utf8_wide = (record->kind == GK_BMP_STRING || record->kind == GK_UNIVERSAL_STRING) && base != nullptr &&
                     base->form == FORM_STRING && base->payload[0].code == 12;
    bool takes_link = info->derived_from == nullptr;
    if (!takes_link && utf8_wide) {
        type_info* named = find_named_type_info(info);
        uint32_t wide_bit = record->kind == GK_BMP_STRING ? DIR2_BMPSTRING : DIR2_UNIVERSALSTRING;
        takes_link = named == nullptr || (named->directives[1] & wide_bit) == 0;
    }
    if (info->use_this == nullptr && takes_link) {
        info->use_this = helper;
        info->directives[1] |= DIR2_USE_THIS;
        info->explicit_directives[1] &= ~DIR2_USE_THIS;
    }
    info->attributes |= TYPE_ATTR_HELPER_LINKED;
    helper->info->directives[0] |= info->directives[0] & DIR1_ENCODED;
}

// The value-set or object-set node met on the way from the node through references, tags
// and constraint wrappers (resolution looks through it to its governing type), or none.
type_node* value_set_on_path(type_node* type) {
    for (int depth = 0; type != nullptr && depth < ALIAS_DEPTH_LIMIT; ++depth) {
        if (type->form == FORM_VALUE_SET) return type;
        if (type->form != FORM_REFERENCE && type->form != FORM_TAGGED && type->form != FORM_CONSTRAINED) return nullptr;
        type = type->payload[1].type;
    }
    return nullptr;
}

// Steps 3-8 for a node that gets a record of its own.
gen_type* build_own_record(type_node* type, const char* name, bool only_build) {
    type_info* info = info_of(type);

    // A type derived from a contents-constrained type shares its wrapper's structure.
    if (info->derived_from != nullptr && share_contents_wrapper(type)) {
        type->generated = info->generated;
        return type->generated;
    }

    gen_type* generated = gen_type_new(info);
    ++codegen_state.built_types;
    generated->node = type;
    type->generated = generated;
    info->generated = generated;
    generated->module = type->module;
    generated->current_module = current_module();
    generated->tags = type->tags != nullptr ? type->tags : info->tags;
    info->directives[0] &= ~DIR1_PDU;
    if (type->form == FORM_REFERENCE && type->payload[0].name != nullptr &&
        !is_builtin_string_type_name(type->payload[0].name))
        generated->flags |= GEN_TYPE_NAMED_REFERENCE;

    build_request request{};
    request.node = type;
    type_node* value_set = value_set_on_path(type);
    request.base = value_set != nullptr ? value_set : resolve_type(type);
    request.info = info;
    request.generated = generated;
    request.name = name;
    request.only_build = only_build;
    request.directives = info->directives[0];
    request.explicit_directives = info->explicit_directives[0] & info->directives[0];
    if (request.base == nullptr || !choose_representation(request)) {
        report_error(ERROR_PLAIN, 0, builder_line(), "%s", msg::C0322E);
        return generated;
    }

    // UNBOUNDED strings with a contents constraint are wrapped.
    if ((generated->kind == GK_BIT_STRING_UNBOUNDED || generated->kind == GK_OCTET_STRING_UNBOUNDED) &&
        resolve_to_constrained_type(type) != nullptr) {
        build_contents_wrapper(type, only_build);
        if (info->generated != nullptr) generated = info->generated;
        type->generated = generated;
    }

    if (generated->kind != GK_CONTENTS_WRAPPER) link_helper_type(generated, type, request.base);
    apply_java_representation_rules(request, generated);

    // Constrained types go to the constraint processing of the codegen phase.
    if (info->constraints != nullptr && !only_build) {
        bool extensible = (info->directives[0] & DIR1_EXTENSIBLE) != 0;
        bool per = flag_on(flag::per) || flag_on(flag::uper);
        if (flag_on(flag::constraints) || flag_on(flag::autoencdec) || generated->kind == GK_HUGE_INTEGER ||
            (generated->kind == GK_TIME && flag_on(flag::controlfile)) ||
            (per && extensible && !codefile_in_force())) {
            queue_constraint_work(type, generated, name);
            codegen_state.constraint_checking = 1;
            if (!flag_on(flag::constraints)) queue_constraint_types(info->constraints);
        } else if (flag_explicit(flag::userconstraints) && flag_on(flag::userconstraints) &&
                   info->user_constraints != nullptr) {
            codegen_state.constraint_checking = 1;
        }
    }

    // The value that fixes the identification of an EMBEDDED PDV or CHARACTER STRING goes
    // into the table (the PER decoder fills the identification from it) whether or not the
    // type's constraints are prepared: their preparation may drop a constraint whose single
    // values differ from the type in representation.
    if (!only_build && info->constraints != nullptr) {
        identification_fixing fixing{};
        if (identification_fixed_for_encoding(type, &fixing) && fixing.single_value != nullptr &&
            fixing.value_type != nullptr && fixing.single_value->operand[1].word == nullptr)
            codegen_defer_value(fixing.single_value->operand[0].value,
                                reinterpret_cast<gen_value**>(&fixing.single_value->operand[1].word),
                                "SingleValue constraint", fixing.value_type, 1);
    }

    check_unsupported_representation(generated);
    return generated;
}

// Steps 1-8: the record of the node, found or built.
gen_type* build_gen_type(type_node* type, const char* name, bool only_build, int depth) {
    if (type->generated != nullptr) return type->generated;
    if (type->info != nullptr && type->info->generated != nullptr) {
        type->generated = type->info->generated;
        return type->generated;
    }
    if (depth > ALIAS_DEPTH_LIMIT) return nullptr;

    type_node* target = alias_target(type, name);
    if (target != nullptr && target != type) {
        gen_type* generated = build_gen_type(target, name, only_build, depth + 1);
        // A selection whose record is that of its own containing type gets a record of
        // its own instead.
        bool own_container = type->form == FORM_SELECTION && generated != nullptr &&
                             type->payload[1].type != nullptr && generated == type->payload[1].type->generated;
        if (generated != nullptr && !own_container) {
            type->generated = generated;
            return generated;
        }
    } else if (target == nullptr && is_alias_form(type->form)) {
        return nullptr; // the semantic check reported what it stands for
    }

    // A reference to a reference whose record does not exist yet builds that one first.
    if (type->form == FORM_REFERENCE) {
        type_node* referenced = type->payload[1].type;
        if (referenced != nullptr && referenced != type && referenced->form == FORM_REFERENCE &&
            referenced->generated == nullptr)
            build_gen_type(referenced, name, only_build, depth + 1);
        if (type->generated != nullptr) return type->generated;
    }
    return build_own_record(type, name, only_build);
}

} // namespace

gen_type* gen_type_for(type_node* type, const char* name, bool only_build) {
    if (type == nullptr) return nullptr;
    bool nested = codegen_state.nested_in_constructed;
    bool was_new = type->generated == nullptr && (type->info == nullptr || type->info->generated == nullptr);
    gen_type* generated = build_gen_type(type, name, only_build, 0);
    codegen_state.nested_in_constructed = nested;
    if (generated != nullptr && was_new && !only_build && generated->exer_record == nullptr &&
        (type != predefined_unnamed || flag_on(flag::constraints)))
        exer_register_type(type, name);
    return generated;
}

void make_implicit_pointer(gen_type* record) {
    if (record == nullptr || !helper_names_in_force() || codegen_state.building_value || record->by_pointer != 0)
        return;
    type_info* info = record->info;
    if (info == nullptr || (info->directives[0] & DIR1_POINTER) != 0) return;
    switch (record->kind) {
    case 3: case 10: case 11: case 12: case 13: case 16: case 19: case 20: case 25: case 29: case 30: case 51:
    case 53: case 54: case 56: case 57: case 60: case 62: case 63: case 64: case 65: case 74: case 75: case 76:
    case 77:
        break;
    default:
        return;
    }
    info->directives[0] |= DIR1_POINTER;
    record->by_pointer = 1;
    // A derived record without a name of its own is marked as made a pointer here.
    if (info->derived_from != nullptr && info->assigned_name == nullptr) info->attributes |= TYPE_ATTR_IMPLICIT_POINTER;
}

bool helper_type_used(const type_node* helper) {
    return helper != nullptr && helper->info != nullptr && (helper->info->attributes2 & TYPE_ATTR2_HELPER_USED) != 0;
}

int32_t builder_line() {
    return codegen_state.context_line != 0 ? codegen_state.context_line : checker.line;
}

bool is_userfield_type(const type_node* type) {
    return type != nullptr && type->info != nullptr && (type->info->directives[0] & DIR1_USERFIELD) != 0;
}
