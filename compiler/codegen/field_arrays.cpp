// The field-array builder of the representation builder: the components of SET,
// SEQUENCE, CHOICE, EMBEDDED PDV, CHARACTER STRING and information object class types
// become a structure information record with one gen_field per component, in definition
// order. It numbers the presence bits of optional components, queues DEFAULT values for
// the value builder, sizes the presence mask or the CHOICE selector, and reports A1294W
// and C0557E.
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "compiler/ast/builtin_structures.h"
#include "compiler/ast/directive_bits.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/tag_list.h"
#include "compiler/ast/target_sizes.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/compat_flags.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_queries.h"
#include "compiler/basic/string_arena.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/generated_model_allocators.h"
#include "compiler/check/information_object_fields.h"
#include "compiler/codegen/c_sizes.h"
#include "compiler/codegen/generated_values.h"
#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/representation_builder.h"
#include "compiler/codegen/representation_internal.h"
#include "compiler/naming/representation_names.h"
#include "compiler/parse/component_lists.h"

namespace {

// The message name of an unnamed component: "Field #" and its 1-based number, in a
// pooled text.
const char* unnamed_field_name(int32_t number) {
    char text[32];
    std::snprintf(text, sizeof text, "Field #%" PRId32, number);
    size_t length = std::strlen(text) + 1;
    char* copy = static_cast<char*>(getmem(static_cast<uint32_t>(length)));
    std::memcpy(copy, text, length);
    return copy;
}

// The component list of a structured type: SEQUENCE and SET with COMPONENTS OF expanded.
component_record* components_of(type_node* base) {
    if ((base->form == FORM_SEQUENCE || base->form == FORM_SET) && base->payload[3].component != nullptr)
        return base->payload[3].component;
    return base->payload[0].component;
}

// The entry that the checks add for the extension marker of an extensible structure.
bool is_extension_marker(const component_record* c) {
    return c->name != nullptr && ((predefined_unknown_ext != nullptr && c->name == predefined_unknown_ext->name) ||
                                  (predefined_unknown_alt != nullptr && c->name == predefined_unknown_alt->name));
}

bool is_linked_kind(int32_t kind) {
    return kind >= GK_OCTET_STRING_UNBOUNDED_LINKED && kind <= GK_ANY_DLINKED;
}

bool removed(const component_record* c) {
    return c->type != nullptr && c->type->info != nullptr && (c->type->info->directives[1] & DIR2_REMOVE) != 0;
}

// The unsigned C type name of a presence mask of that many bytes.
const char* mask_type_name(int32_t bytes) {
    const target_sizes& t = running_target();
    if (bytes == t.short_size) return "unsigned short";
    if (bytes == t.int_size) return "unsigned int";
    if (bytes == t.long_size) return "unsigned long";
    return "unsigned char";
}

} // namespace

// The presence-mask size of that many bits, with its C type name.
void size_presence_mask(gen_type* g, int32_t bits) {
    int32_t bytes = (bits + 7) / 8;
    if (lean_in_force()) {
        if (bytes > 4) {
            g->ctype_name = "unsigned char";
        } else if (bytes > 0) {
            bytes = 4;
            g->ctype_name = repr_name(REPR_UINT32);
        }
        g->int_size = static_cast<uint16_t>(bytes);
        return;
    }
    if (bytes > running_target().char_size) bytes = round_to_ctype_size(bytes, 4);
    g->int_size = static_cast<uint16_t>(bytes);
    g->ctype_name = bytes != 0 ? mask_type_name(bytes) : nullptr;
}

namespace {

// The tag number of an alternative written as a context-specific tagged type, or -1.
int64_t context_tag_number(const component_record* c) {
    const type_node* t = c->type;
    if (t == nullptr || t->form != FORM_TAGGED || t->payload[0].tag == nullptr) return -1;
    const tag_record* tag = t->payload[0].tag;
    if (tag->tag_class != TAG_CONTEXT || tag->number == nullptr || tag->number->payload[0].number == nullptr)
        return -1;
    const num_value* n = tag->number->payload[0].number;
    if (n->sign != 0 || n->limbs[2] != 0 || n->limbs[3] != 0) return -1;
    return (int64_t(n->limbs[1]) << 16) | n->limbs[0];
}

// A1294W: a non-extensible CHOICE whose alternatives all carry context tags from 0 up to
// t, t + 1 a power of two and t not the last index, has selector values that PER never
// sends.
void check_choice_tag_numbering(const build_request& r, component_record* list, int32_t n) {
    if (!flag_on(flag::designerWarnings) || !(flag_on(flag::per) || flag_on(flag::uper))) return;
    if (r.base->payload[2].number == EXTENSIBILITY_MARKER || n == 0) return;
    int64_t smallest = INT64_MAX;
    int64_t largest = -1;
    const component_record* with_largest = nullptr;
    for (component_record* c = list; c != nullptr; c = c->next) {
        if (c->kind == COMPONENT_COMPONENTS_OF) continue;
        int64_t number = context_tag_number(c);
        if (number < 0) return;
        if (number < smallest) smallest = number;
        if (number > largest) {
            largest = number;
            with_largest = c;
        }
    }
    if (smallest != 0 || with_largest == nullptr) return;
    int32_t b = n <= 256 || flag_on(flag::uniquepdu) ? per_index_bits(n) : 16;
    if (((largest + 1) & largest) == 0 && largest != n - 1)
        report_warning(0, builder_line(), msg::A1294W, r.name != nullptr ? r.name : "", b, static_cast<int>(largest),
                       with_largest->name != nullptr ? with_largest->name->text : "");
}

} // namespace

void build_field_array(build_request& r) {
    gen_type* g = r.generated;
    type_node* base = r.base;
    bool choice = base->form == FORM_CHOICE;
    bool klass = base->form == FORM_CLASS;
    bool sequence_or_set = !choice && !klass;
    component_record* list = components_of(base);

    int32_t n = 0;
    for (component_record* c = list; c != nullptr; c = c->next)
        if (c->kind != COMPONENT_COMPONENTS_OF) ++n;

    structure_info* s = new_record<structure_info>();
    s->owner = g;
    s->share_count = 1;
    s->state = 0xFFFE;
    s->field_count = n;
    s->fields = gen_field_array_new(n);
    g->detail = s;
    g->count = n;

    // 1. The component types, with their message names.
    bool saved_component = building_component_type;
    int32_t i = 0;
    for (component_record* c = list; c != nullptr; c = c->next) {
        if (c->kind == COMPONENT_COMPONENTS_OF) continue;
        const char* name = c->name != nullptr ? c->name->text : unnamed_field_name(i + 1);
        gen_field& f = s->fields[i];
        building_component_type = true;
        codegen_state.nested_in_constructed = true;
        f.type = gen_type_for(c->type, name, r.only_build);
        building_component_type = saved_component;
        if (!klass) make_implicit_pointer(f.type);
        if ((c->flags & COMPONENT_EXTENSION_ADDITION) != 0 && !is_userfield_type(c->type) && !is_extension_marker(c))
            g->flags |= GEN_TYPE_EXTENSION_ADDITION;
        ++i;
    }

    // 2-4. The entries, presence bits and DEFAULT values.
    int32_t bits = 0;
    int32_t optional_count = 0;
    bool untagged_choice = false;
    bool in_group = false;
    bool alternate = false;
    bool first_extension_seen = false;
    int32_t extension_additions = 0;
    int32_t extension_flagged = -1; // index of the first extension component that is not USERFIELD
    int32_t userfields_before = 0;
    int32_t extension_count = 0;
    component_record* userfield_in_group = nullptr;
    i = 0;
    for (component_record* c = list; c != nullptr; c = c->next) {
        if (c->kind == COMPONENT_COMPONENTS_OF) continue;
        gen_field& f = s->fields[i];
        const char* identifier = c->name != nullptr ? c->name->text : nullptr;
        if (identifier != nullptr && klass && identifier[0] == '&') ++identifier;
        f.name = identifier;
        f.number = i;
        f.line = c->line;
        f.index = klass ? i : 0;
        f.offset = 0;
        type_info* info = c->type != nullptr ? c->type->info : nullptr;
        // The C name a FIELDNAME directive gives the component, else its type's C name.
        if (info != nullptr && info->fieldname != nullptr) {
            f.c_name = info->fieldname;
            f.flags |= GEN_FIELD_OWN_C_NAME;
        } else {
            f.c_name = info != nullptr ? info->c_name : nullptr;
        }
        f.c_name2 = f.c_name;
        c->generated_owner = s;
        c->index = i;
        bool userfield = is_userfield_type(c->type);
        bool marker = is_extension_marker(c);
        bool extension = (c->flags & COMPONENT_EXTENSION_ADDITION) != 0 && !marker;
        if (marker) {
            f.flags |= GEN_FIELD_EXTENSION_MARKER;
            if ((c->flags & COMPONENT_EXTENSION_ADDITION) != 0) f.flags |= GEN_FIELD_EXTENSION;
            if (!klass) codegen_state.has_extension_marker = 1;
        }

        if (identifier == nullptr) f.flags |= GEN_FIELD_UNNAMED;
        if ((c->flags & COMPONENT_OPTIONAL) != 0 || c->default_value != nullptr) f.flags |= GEN_FIELD_OPTIONAL;
        if (extension) f.flags |= GEN_FIELD_EXTENSION;
        if ((c->flags & COMPONENT_AFTER_SECOND_MARKER) != 0 && !extension && !marker) f.flags |= GEN_FIELD_SECOND_ROOT;
        if (c->flags & COMPONENT_GROUP_FIRST) in_group = true;
        if (in_group && extension) f.flags |= GEN_FIELD_VERSION_BRACKET;
        if (in_group && extension && (c->flags & COMPONENT_GROUP_FIRST) != 0) f.flags |= GEN_FIELD_GROUP_FIRST;
        if (in_group && extension && userfield) userfield_in_group = c;
        if (c->flags & COMPONENT_GROUP_LAST) in_group = false;
        if (klass && (c->flags & COMPONENT_UNIQUE) != 0) f.flags |= GEN_FIELD_UNIQUE;
        if (klass && (c->kind == FIELD_FIXED_TYPE_VALUE_SET || c->kind == FIELD_VARIABLE_TYPE_VALUE_SET)) {
            type_node* field_base = c->type != nullptr ? resolve_type(c->type) : nullptr;
            if (c->kind == FIELD_FIXED_TYPE_VALUE_SET && field_base != nullptr && field_base->form == FORM_CLASS)
                f.flags |= GEN_FIELD_POINTER;
            else
                f.flags |= GEN_FIELD_SHORT;
        }
        if (klass && (f.flags & GEN_FIELD_UNIQUE) != 0 && g->unique_field == nullptr) g->unique_field = &f;
        if (choice && extension) {
            // Clear on the first extension addition, then alternately set and clear.
            if (first_extension_seen) alternate = !alternate;
            first_extension_seen = true;
            if (alternate) f.flags |= GEN_FIELD_ALTERNATE;
        }
        if (extension && !klass) codegen_state.model_flags |= MODEL_EXTENSION_ADDITION;
        if (extension && !userfield) ++extension_additions;
        if (extension) {
            if (extension_flagged < 0 && !userfield) extension_flagged = extension_count;
            ++extension_count;
            if (extension_flagged < 0 && userfield) ++userfields_before;
        }
        if (choice && c->type != nullptr) {
            type_node* t = c->type;
            type_node* resolved = resolve_type(t);
            if (t->form != FORM_TAGGED && resolved != nullptr && resolved->form == FORM_CHOICE) untagged_choice = true;
        }

        // Presence bits (not in a CHOICE, whose selector tells what is present).
        const gen_type* ft = f.type;
        bool by_pointer = ft != nullptr && ft->by_pointer != 0;
        int32_t kind = ft != nullptr ? ft->kind : 0;
        if (removed(c)) {
            f.flags |= GEN_FIELD_OPTIONAL;
            f.flags &= ~GEN_FIELD_HAS_DEFAULT;
        } else if (!choice) {
            bool optional = (f.flags & GEN_FIELD_OPTIONAL) != 0;
            bool gets_bit = false;
            if (optional) {
                ++optional_count;
                bool short_field = (f.flags & GEN_FIELD_SHORT) != 0 && !compat_flag_on(compat::v4_2badvaluesettypes);
                bool generated_default = c->default_value != nullptr && info != nullptr &&
                                         (info->directives[0] & DIR1_DEFAULTVALUE) != 0;
                gets_bit = short_field || generated_default ||
                           (!by_pointer && (f.flags & GEN_FIELD_EXTENSION_MARKER) == 0 && !is_linked_kind(kind) &&
                            !userfield);
            } else if (extension) {
                gets_bit = compat_flag_on(compat::extensionwithmask) || (!by_pointer && !is_linked_kind(kind) && !userfield);
            }
            if (gets_bit) f.slot = static_cast<uint16_t>(bits++);
        }

        // DEFAULT values go to the value builder.
        if (c->default_value != nullptr && !removed(c)) {
            f.flags |= GEN_FIELD_HAS_DEFAULT;
            if (info != nullptr && (info->directives[0] & DIR1_DEFAULTVALUE) != 0 && c->type != nullptr) {
                type_node* field_base = resolve_type(c->type);
                bool open = field_base != nullptr && (field_base->form == FORM_OPEN_TYPE || type_is_open_type(c->type));
                bool value_set_setting = field_base != nullptr && field_base->form == FORM_TYPE_FIELD &&
                                         c->default_value->type != nullptr &&
                                         !compat_flag_on(compat::noPdusForDefaultSettingsOfTypeFields);
                if (!value_set_setting)
                    codegen_defer_value(c->default_value, &f.default_value,
                                        identifier != nullptr ? identifier : unnamed_field_name(i), c->type,
                                        open ? 3 : 1);
            }
        }
        ++i;
    }

    // Variable-type value (set) fields of a class name the field that gives their type.
    if (klass)
        for (component_record* c = list; c != nullptr; c = c->next) {
            if (c->kind != FIELD_VARIABLE_TYPE_VALUE && c->kind != FIELD_VARIABLE_TYPE_VALUE_SET) continue;
            if (c->field_path == nullptr || c->index < 0 || c->index >= n) continue;
            component_record* named =
                class_field_lookup(static_cast<const field_name_cell*>(c->field_path), list, nullptr, false);
            if (named != nullptr && named->index >= 0 && named->index < n)
                s->fields[c->index].linked_field = &s->fields[named->index];
        }

    // 5. SEQUENCE marks, extension counts.
    if (base->form == FORM_SEQUENCE && optional_count > 1 && !untagged_choice) g->flags2 |= GEN_TYPE2_OWNER_COPY;
    if (extension_additions > 0) g->bound = extension_additions;
    g->ext_count = static_cast<uint16_t>(extension_flagged < 0 ? 0 : extension_count - extension_flagged);
    g->userfields_before = static_cast<uint16_t>(userfields_before);
    if (untagged_choice) g->flags |= GEN_TYPE_UNTAGGED_CHOICE;

    // 6. A1294W.
    if (choice) check_choice_tag_numbering(r, list, n);

    // 7. USERFIELD extension additions inside version brackets cannot be encoded.
    if (userfield_in_group != nullptr && sequence_or_set)
        report_error(ERROR_FATAL, 0, userfield_in_group->line, "%s", msg::C0557E);

    // 8. The selector of a CHOICE, the presence mask of the others.
    if (choice) {
        int32_t selector = lean_in_force() ? 4 : round_to_ctype_size(num_byte_size(num_from_int64_tmp(n), false), 4);
        g->int_size = static_cast<uint16_t>(selector);
        g->ctype_name = ctype_signed_name(selector, 8);
    } else {
        size_presence_mask(g, bits);
    }
    s->state = 0xFFFF;
}

void take_over_structure(gen_type* record, gen_type* source) {
    auto* s = static_cast<structure_info*>(source->detail);
    record->detail = s;
    record->count = source->count;
    if (s->share_count < 0xFFFF) ++s->share_count;
    record->flags |= source->flags & (GEN_TYPE_EXTENSION_ADDITION | GEN_TYPE_UNTAGGED_CHOICE);
    record->flags2 |= (source->flags2 & GEN_TYPE2_OWNER_COPY) | GEN_TYPE2_FROM_DEFINING;
    record->bound = source->bound;
    record->ext_count = source->ext_count;
    record->userfields_before = source->userfields_before;
    if (record->kind == GK_CHOICE) {
        record->int_size = source->int_size;
        record->ctype_name = source->ctype_name;
        return;
    }
    resize_shared_presence_mask(record);
}

void resize_shared_presence_mask(gen_type* record) {
    auto* s = static_cast<structure_info*>(record->detail);
    if (s == nullptr || record->kind == GK_CHOICE) return;
    // The presence mask of the shared fields: optional components that are not removed
    // and have a DEFAULT value or a type held neither by POINTER nor as a USERFIELD.
    int32_t bits = 0;
    for (int32_t i = 0; i < s->field_count && s->fields != nullptr; ++i) {
        const gen_field& f = s->fields[i];
        if ((f.flags & GEN_FIELD_OPTIONAL) == 0 || f.offset == -1) continue;
        const type_info* info = f.type != nullptr ? f.type->info : nullptr;
        bool pointer_or_userfield = info != nullptr && (info->directives[0] & (DIR1_POINTER | DIR1_USERFIELD)) != 0;
        bool removed_field = info != nullptr && (info->directives[1] & DIR2_REMOVE) != 0;
        if (removed_field) continue;
        if ((f.flags & GEN_FIELD_HAS_DEFAULT) != 0 || !pointer_or_userfield) ++bits;
    }
    size_presence_mask(record, bits);
}
