// The representation builder's entry: gen_type_for finds or makes the generated type of
// a type node. Reference-like forms take the record of the type they stand for; every
// other node gets a record of its own (shared by the nodes that share its type_info),
// whose kind the kind choice (representation_kinds.cpp) decides. After the kind, the
// builder queues constrained types for the codegen phase's constraint processing and
// checks that the representation is supported by the code being generated.
#include "compiler/codegen/representation_builder.h"

#include "compiler/ast/directive_bits.h"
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
#include "compiler/codegen/generation_marking.h"
#include "compiler/codegen/representation_internal.h"
#include "compiler/encoding/exer_analysis.h"
#include "compiler/lex/source_lines.h"

representation_builder_state representation_builder;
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

// Steps 3-8 for a node that gets a record of its own.
gen_type* build_own_record(type_node* type, const char* name, bool only_build) {
    type_info* info = info_of(type);

    // A type derived from a contents-constrained type shares its wrapper's structure.
    if (info->derived_from != nullptr && info->derived_from->generated != nullptr &&
        info->derived_from->generated->kind == GK_CONTENTS_WRAPPER)
        return share_contents_wrapper(type);

    gen_type* generated = gen_type_new(info);
    ++representation_builder.built_count;
    generated->node = type;
    type->generated = generated;
    info->generated = generated;
    generated->module = type->module;
    generated->current_module = current_module();
    generated->tags = type->tags != nullptr ? type->tags : info->tags;
    info->directives[0] &= ~DIR1_PDU;

    build_request request{};
    request.node = type;
    request.base = resolve_type(type);
    request.info = info;
    request.generated = generated;
    request.name = name;
    request.only_build = only_build;
    request.directives = info->directives[0];
    request.explicit_directives = info->explicit_directives[0] & info->directives[0];
    if (request.base == nullptr || !choose_representation(request)) {
        report_error(ERROR_PLAIN, 0, checker.line, "%s", msg::C0322E);
        return generated;
    }

    // UNBOUNDED strings with a contents constraint are wrapped.
    if ((generated->kind == GK_BIT_STRING_UNBOUNDED || generated->kind == GK_OCTET_STRING_UNBOUNDED) &&
        resolve_to_constrained_type(type) != nullptr) {
        gen_type* wrapper = build_contents_wrapper(type, only_build);
        if (wrapper != nullptr) generated = wrapper;
    }

    // Constrained types go to the constraint processing of the codegen phase.
    if (info->constraints != nullptr && !only_build) {
        bool extensible = (info->directives[0] & DIR1_EXTENSIBLE) != 0;
        bool per = flag_on(flag::per) || flag_on(flag::uper);
        if (flag_on(flag::constraints) || flag_on(flag::autoencdec) || generated->kind == GK_HUGE_INTEGER ||
            (generated->kind == GK_TIME && flag_on(flag::controlfile)) ||
            (per && extensible && !codefile_in_force())) {
            queue_constraint_work(type, generated, name);
            representation_builder.constraint_checking = 1;
            if (!flag_on(flag::constraints)) queue_constraint_types(info->constraints);
        } else if (flag_explicit(flag::userconstraints) && flag_on(flag::userconstraints) &&
                   info->user_constraints != nullptr) {
            representation_builder.constraint_checking = 1;
        }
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
    bool nested = representation_builder.nested_in_constructed;
    bool was_new = type->generated == nullptr && (type->info == nullptr || type->info->generated == nullptr);
    gen_type* generated = build_gen_type(type, name, only_build, 0);
    representation_builder.nested_in_constructed = nested;
    if (generated != nullptr && was_new && !only_build && generated->exer_record == nullptr &&
        (type != predefined_unnamed || flag_on(flag::constraints)))
        exer_register_type(type, name);
    return generated;
}

void check_unsupported_representation(gen_type* type) {
    if (type == nullptr) return;
    bool linked = type->kind >= GK_OCTET_STRING_UNBOUNDED_LINKED && type->kind <= GK_ANY_DLINKED;
    if (!linked && type->kind != GK_CHAR_STRING_ONECHAR) return;
    bool soed = flag_on(flag::controlfile) && !lean_in_force();
    if (codefile_in_force()) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::C0310E, "in generating the code file");
        type->flags2 |= GEN_TYPE2_NOT_SUPPORTED;
    } else if (soed && (flag_on(flag::per) || flag_on(flag::uper))) {
        report_downgradable_error(ERROR_PLAIN, 0, checker.line, msg::C0310E, "by PER SOED");
    } else if (soed && (flag_on(flag::xer) || flag_on(flag::cxer))) {
        report_downgradable_error(ERROR_PLAIN, 0, checker.line, msg::C0310E, "by XER SOED");
    }
}

void representation_builder_reset() {
    representation_builder = representation_builder_state{};
    building_component_type = false;
}

bool is_userfield_type(const type_node* type) {
    return type != nullptr && type->info != nullptr && (type->info->directives[0] & DIR1_USERFIELD) != 0;
}
