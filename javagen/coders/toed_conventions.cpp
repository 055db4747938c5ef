// The conventions the rule writers share (see toed_conventions.h).
#include "javagen/coders/toed_conventions.h"

#include <cstring>
#include <string>

#include "compiler/ast/name_table.h"
#include "compiler/ast/type_node.h"
#include "compiler/basic/string_arena.h"
#include "compiler/check/generated_model.h"
#include "javagen/classes/java_kinds.h"
#include "javagen/classes/java_names.h"
#include "javagen/coders/toed_context.h"
#include "javagen/coders/toed_index.h"
#include "javagen/driver/java_fix_names.h"
#include "javagen/driver/java_marks.h"
#include "javagen/driver/java_options.h"

toed_weight_record toed_ber_weights = {{21, 25, 30}, 1, 4};

void toed_ber_weights_reset() {
    toed_ber_weights = toed_weight_record{{21, 25, 30}, 1, 4};
}

int toed_ber_line_weight() {
    return toed_pick_by_debug_level(toed_ber_weights.line_weights);
}

int32_t toed_counted_estimate(const gen_type* type) {
    if (type == nullptr) return 0;
    const gen_type* base = toed_named_base_type(type);
    if (base->kind == GK_EMBEDDED_PDV || base->kind == GK_CHARACTER_STRING || is_external_type(base))
        return 0;
    int32_t estimate = toed_type_weight(type);
    return estimate >= 3 ? estimate : 0;
}

bool toed_calls_own_method(const toed_ctx* ctx, bool encoder) {
    if (ctx == nullptr || ctx->type == nullptr || (ctx->flags & TOED_CTX_OWN_METHOD) != 0) return false;
    const toed_index_entry* entry = toed_lookup(ctx->type);
    if ((entry->flags & (encoder ? TOED_ENTRY_OWN_ENCODER : TOED_ENTRY_OWN_DECODER)) != 0) return true;
    int32_t limit = java_options.method_size_limit;
    if (limit <= 0) return false;
    const gen_type* base = toed_named_base_type(ctx->type);
    if (base->kind == GK_CONTENTS_WRAPPER) return false;
    int64_t weight = int64_t(toed_ber_line_weight()) * toed_counted_estimate(ctx->type);
    return weight >= limit / toed_ber_weights.divisor;
}

namespace {

bool kind_in(int32_t kind, std::initializer_list<int32_t> kinds) {
    for (int32_t k : kinds)
        if (k == kind) return true;
    return false;
}

const gen_field* fields_end(const structure_info* components) {
    return components->fields + components->field_count;
}

bool valid(const structure_info* components) {
    return components != nullptr && components->fields != nullptr && components->field_count > 0;
}

bool in_group(const gen_field* component) {
    return (component->flags & GEN_FIELD_VERSION_BRACKET) != 0;
}

bool parity(const gen_field* component) {
    return (component->flags & GEN_FIELD_ALTERNATE) != 0;
}

} // namespace

int32_t toed_count_present_components(const structure_info* components) {
    int32_t n = 0;
    if (!valid(components)) return 0;
    for (const gen_field* f = components->fields; f != fields_end(components); ++f)
        if (toed_component_generated(f)) ++n;
    return n;
}

const gen_field* toed_next_root_component(const structure_info* components, const gen_field* component) {
    if (!valid(components)) return nullptr;
    const gen_field* f = component != nullptr ? component + 1 : components->fields;
    for (; f < fields_end(components); ++f)
        if (toed_component_generated(f) && (f->flags & GEN_FIELD_EXTENSION) == 0) return f;
    return nullptr;
}

const gen_field* toed_next_extension_addition(const structure_info* components, const gen_field* component) {
    if (!valid(components)) return nullptr;
    const gen_field* f = component != nullptr ? component + 1 : components->fields;
    if (component != nullptr && in_group(component)) {
        // The rest of the group: members with the same parity, and left-out components
        // between them.
        while (f < fields_end(components) &&
               (!toed_component_generated(f) ||
                (in_group(f) && parity(f) == parity(component) && (f->flags & GEN_FIELD_GROUP_FIRST) == 0)))
            ++f;
    }
    while (f < fields_end(components) && !toed_component_generated(f))
        ++f;
    if (f < fields_end(components) && (f->flags & GEN_FIELD_EXTENSION) != 0) return f;
    return nullptr;
}

void toed_mark_new_object(toed_ctx* ctx) {
    if (ctx == nullptr || ctx->type == nullptr) return;
    int32_t kind = ctx->type->kind;
    if (kind == GK_ENUMERATED || kind == GK_ENUMERATED_UNSIGNED) {
        ctx->flags |= TOED_CTX_NEW_OBJECT;
        return;
    }
    if ((ctx->flags & TOED_CTX_PDU) != 0) return;
    if (kind_in(kind, {GK_INTEGER,
                       GK_BOOLEAN,
                       GK_OCTET_STRING_UNBOUNDED,
                       GK_OCTET_STRING_VARYING,
                       GK_CHAR_STRING_PADDED,
                       GK_CHAR_STRING_VARYING,
                       GK_CHAR_STRING_NULLTERM,
                       GK_CHAR_STRING_UNBOUNDED,
                       GK_OCTET_STRING_UNBOUNDED_LINKED,
                       GK_OCTET_STRING_VARYING_LINKED,
                       GK_CHAR_STRING_VARYING_LINKED,
                       GK_CHAR_STRING_NULLTERM_LINKED,
                       GK_CHAR_STRING_UNBOUNDED_LINKED,
                       GK_OCTET_STRING_UNBOUNDED_DLINKED,
                       GK_OCTET_STRING_VARYING_DLINKED,
                       GK_CHAR_STRING_VARYING_DLINKED,
                       GK_CHAR_STRING_NULLTERM_DLINKED,
                       GK_CHAR_STRING_UNBOUNDED_DLINKED,
                       GK_BMP_STRING,
                       GK_UNIVERSAL_STRING,
                       GK_INTEGER_UNSIGNED,
                       GK_CHAR_STRING_ONECHAR,
                       GK_HUGE_INTEGER,
                       GK_OID_ENCODED,
                       GK_RELATIVE_OID_ENCODED}))
        ctx->flags |= TOED_CTX_NEW_OBJECT;
}

bool toed_metadata_in_parent(const gen_type* type) {
    if (type == nullptr || !java_marks_exist(type)) return true;
    const auto& marks = java_marks_of(type);
    return !(marks.class_name != nullptr && (marks.has_class || marks.top_level_class));
}

namespace {

// The XML form of a built-in type's display name, or none when it is written as it stands.
const char* xml_form_of(const std::string& display) {
    struct row {
        const char* display;
        const char* element;
    };
    static const row rows[] = {
        {"SET OF", "SET_OF"},
        {"SEQUENCE OF", "SEQUENCE_OF"},
        {"BIT STRING", "BIT_STRING"},
        {"OCTET STRING", "OCTET_STRING"},
        {"RELATIVE-OID", "RELATIVE_OID"},
        {"OBJECT IDENTIFIER", "OBJECT_IDENTIFIER"},
        {"EMBEDDED PDV", "SEQUENCE"},
        {"EmbeddedPDV", "SEQUENCE"},
        {"CHARACTER STRING", "SEQUENCE"},
        {"UnrestrCharacterString", "SEQUENCE"},
        {"External", "SEQUENCE"},
        {"INSTANCE OF", "SEQUENCE"},
        {"TYPE-IDENTIFIER.&Type", "OPEN_TYPE"},
    };
    for (const row& r : rows)
        if (display == r.display) return r.element;
    return nullptr;
}

} // namespace

const char* toed_xml_type_name(const gen_type* type) {
    if (type == nullptr) return "";
    std::string display = java_type_display_name(type);
    if (const char* element = xml_form_of(display)) return element;
    if (display == "ContentsConstraint") {
        // The XER name of the carrying string type.
        const gen_type* container = java_containing_container(type);
        bool bits =
            container != nullptr &&
            kind_in(container->kind,
                    {GK_BIT_STRING_PADDED_INT, GK_BIT_STRING_PADDED, GK_BIT_STRING_UNBOUNDED,
                     GK_BIT_STRING_VARYING, GK_BIT_STRING_UNBOUNDED_LINKED, GK_BIT_STRING_VARYING_LINKED,
                     GK_BIT_STRING_UNBOUNDED_DLINKED, GK_BIT_STRING_VARYING_DLINKED, JK_HUGE_BIT_STRING});
        return bits ? "BIT_STRING" : "OCTET_STRING";
    }
    bool open = kind_in(type->kind, {GK_ANY_INLINE, GK_ANY, GK_ANY_LINKED, GK_ANY_DLINKED, GK_OPEN_TYPE,
                                     GK_OPEN_TYPE_DEFER, GK_OPEN_TYPE_OBJHANDLE});
    if (open && type->info != nullptr && !toed_metadata_in_parent(type)) return "OPEN_TYPE";
    // A helper name (no type reference begins with "_") stands for the built-in type.
    if (!display.empty() && display[0] == '_') {
        if (type->kind == GK_OID_ENCODED) return "OBJECT_IDENTIFIER";
        if (type->kind == GK_RELATIVE_OID_ENCODED) return "RELATIVE_OID";
    }
    return arena_dup(display.c_str());
}

bool toed_made_for_constraint(const gen_type* type) {
    const type_node* node = type != nullptr ? type->node : nullptr;
    if (node == nullptr || node->form != FORM_REFERENCE || node->payload[0].name == nullptr) return false;
    return std::strncmp(atom_text(node->payload[0].name), "TypeForValue", 12) == 0;
}

const char* toed_contained_element_name(const gen_type* type) {
    if (type == nullptr) return "";
    if (const gen_type* named = java_derived_from(type)) return toed_xml_type_name(named);
    // The contained type's node is the reference that the compiler made for the constraint
    // ("TypeForValue" and a number) to the type as written: the first reference after it,
    // through tags and constraints, names the type. A bounded walk.
    const type_node* node = type->node;
    bool made = false;
    for (int steps = 0; node != nullptr && steps < 64; ++steps) {
        if (node->form == FORM_REFERENCE) {
            const char* name = node->payload[0].name != nullptr ? atom_text(node->payload[0].name) : nullptr;
            bool first_made = steps == 0 && name != nullptr && std::strncmp(name, "TypeForValue", 12) == 0;
            if (name != nullptr && !first_made) return name;
            made = made || first_made;
        } else if (node->form != FORM_TAGGED && node->form != FORM_CONSTRAINED) {
            break;
        }
        node = node->payload[1].type;
    }
    if (made) {
        // A type written in the constraint itself: the built-in type's name, in its XML form.
        const char* builtin = gen_kind_runtime_name(storage_kind_stand_in(type->kind));
        if (builtin != nullptr && *builtin != '\0') {
            if (const char* element = xml_form_of(builtin)) return element;
            return builtin;
        }
    }
    return toed_xml_type_name(type);
}
