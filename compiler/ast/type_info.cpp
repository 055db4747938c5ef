// Making, deriving and merging type attribute records, and the look-ups of a type's
// C name along the chain of records it was derived from.
#include "compiler/ast/type_info.h"

#include "compiler/basic/heap.h"
#include "compiler/basic/option_queries.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/token_place.h"

type_info* type_info_new(uint32_t directives1, int32_t objectid_arcs) {
    type_info* info = new_record<type_info>();
    info->directives[0] = directives1;
    info->objectid_arcs = objectid_arcs;
    info->numeric_value = -1;
    info->line = current_token_line();
    return info;
}

type_info* derive_type_attributes(const type_info* parent, short_array* extra, const type_node* node) {
    if (!parent) {
        type_info* info = type_info_new(0, 0);
        info->tags = extra;
        return info;
    }
    type_info* info = new_record<type_info>();
    // Fields inherited as they are.
    info->root_values = parent->root_values;
    info->full_values = parent->full_values;
    info->excluded_values = parent->excluded_values;
    info->alphabet = parent->alphabet;
    info->root_sizes = parent->root_sizes;
    info->saved_root_sizes = parent->saved_root_sizes;
    info->full_sizes = parent->full_sizes;
    info->constraints = parent->constraints;
    info->user_constraints = parent->user_constraints;
    info->contents = parent->contents;
    info->time_settings = parent->time_settings;
    for (int i = 0; i < 3; ++i)
        info->explicit_directives[i] = parent->explicit_directives[i];
    info->objectid_arcs = parent->objectid_arcs;
    info->codeseg = parent->codeseg;
    info->typename_text = parent->typename_text;
    info->valname = parent->valname;
    info->fieldname = parent->fieldname;
    info->definename = parent->definename;
    info->data_callback = parent->data_callback;
    info->info_callback = parent->info_callback;
    info->sample_code_flags = parent->sample_code_flags;
    info->sample_code_count = parent->sample_code_count;
    info->nesting_level = parent->nesting_level;

    info->tags = extra;
    info->line = current_token_line();

    if (parent->assigned_name || parent->derived_from)
        info->derived_from = const_cast<type_info*>(parent);
    else if (parent->base)
        info->base = const_cast<type_info*>(parent);

    const uint32_t* words = parent->directives;
    if (parent->alternate_directives[0] != 0 && !compat_flag_set(COMPAT_V4_1_TYPESHARING))
        words = parent->alternate_directives;
    for (int i = 0; i < 3; ++i)
        info->directives[i] = words[i];

    info->numeric_value = node && node->form == FORM_REFERENCE ? -1 : parent->numeric_value;

    if (parent->user_functions) {
        info->user_functions = parent->user_functions;
        info->inherited_user_functions = 1;
    }
    if (!parent->assigned_name || compat_flag_set(COMPAT_V5_2_SHARING)) info->use_this = parent->use_this;

    info->attributes = parent->attributes & TYPE_ATTR_INHERITED;
    return info;
}

void merge_type_flags(type_info** slot, uint32_t permitted, uint32_t flags, uint32_t explicit_bits) {
    type_info* info = *slot;
    if (info) {
        uint32_t& word = info->directives[0];
        const uint32_t explicit_word = info->explicit_directives[0];
        word &= explicit_word;
        bool new_has_group = (flags & DIRECTIVE1_EXCLUSIVE_REPRESENTATION) != 0;
        if (new_has_group && ((word & DIRECTIVE1_EXCLUSIVE_REPRESENTATION) ||
                              (helper_names_in_force() && (explicit_word & DIRECTIVE1_DLINKED_PLUS))))
            flags &= ~DIRECTIVE1_EXCLUSIVE_REPRESENTATION;
        word |= flags & ~explicit_word;
    } else {
        info = type_info_new(flags, 0);
        *slot = info;
    }
    info->explicit_directives[0] |= explicit_bits;
    info->directives[0] &= permitted;
    info->explicit_directives[0] &= permitted;
}

type_info* find_named_type_info(type_info* info) {
    for (type_info* r = info; r; r = r->derived_from) {
        if (r->c_name && r->c_name[0] && !(r->attributes2 & TYPE_ATTR2_HIDE_C_NAME)) return r;
        if (r->assigned_name) return r;
    }
    return nullptr;
}

const char* type_info_c_name(const type_info* info) {
    for (const type_info* r = info; r; r = r->derived_from) {
        if (r->c_name || (r->assigned_name && !(r->attributes & TYPE_ATTR_NAME_NOT_C_NAME)))
            return r->c_name && r->c_name[0] ? r->c_name : r->assigned_name;
    }
    return nullptr;
}
