// Contained types of contents constraints in the Java model: the generated copy of a type
// named in CONTAINING gives way to the named type (see java_contained_types.h).
#include "javagen/driver/java_contained_types.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/check/generated_model.h"
#include "javagen/classes/java_kinds.h"
#include "javagen/driver/java_marks.h"

namespace {

// Whether a type of the model is listed among its types (a named type that gets a class).
bool listed(const codegen_model* model, const gen_type* type) {
    for (const slot_vector* types : {model->types, model->alt_types})
        for (int32_t i = 0; types != nullptr && types->slots != nullptr && i < types->count; ++i)
            if (types->slots[i] == type) return true;
    return false;
}

// Whether a constraint list holds only directive elements to which no directive was given.
bool only_empty_directives(const constraint_node* list) {
    int steps = 0;
    for (const constraint_node* element = list; element != nullptr; element = element->next) {
        if (++steps > 64 || element->kind != CONSTRAINT_DIRECTIVES) return false;
        const constraint_directives& d = element->directive;
        if (d.given[0] != 0 || d.given[1] != 0 || d.given[2] != 0 || d.valname != nullptr) return false;
    }
    return true;
}

// Removes the slot that holds the type from a vector; true when there was one.
bool drop_from(slot_vector* types, const gen_type* type) {
    if (types == nullptr || types->slots == nullptr) return false;
    for (int32_t i = 0; i < types->count; ++i) {
        if (types->slots[i] != type) continue;
        for (int32_t k = i + 1; k < types->count; ++k)
            types->slots[k - 1] = types->slots[k];
        --types->count;
        types->slots[types->count] = nullptr;
        return true;
    }
    return false;
}

// Puts the named type in the copy's place in the PDU list; the copy's slot goes when the
// named type is already listed (the list keeps its closing empty slot).
void replace_pdu(slot_list* pdus, const gen_type* copy, gen_type* named) {
    if (pdus == nullptr || pdus->slots == nullptr) return;
    bool present = false;
    for (int32_t i = 0; i < pdus->count; ++i)
        present = present || pdus->slots[i] == named;
    for (int32_t i = 0; i < pdus->count; ++i) {
        if (pdus->slots[i] != copy) continue;
        if (!present) {
            pdus->slots[i] = named;
            present = true;
            continue;
        }
        for (int32_t k = i + 1; k <= pdus->count; ++k)
            pdus->slots[k - 1] = pdus->slots[k];
        --pdus->count;
        --i;
    }
}

// The copies and the named types they stand for.
using copy_map = std::unordered_map<const gen_type*, gen_type*>;

// The named types that took the place of copies in this run, in the order of the model.
std::vector<const gen_type*> merged_types;

// Whether two class names are the same Java name (a hyphen stands for an underscore).
bool same_java_name(const char* a, const char* b) {
    if (a == nullptr || b == nullptr) return false;
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
        if ((*a == '-' ? '_' : *a) != (*b == '-' ? '_' : *b)) return false;
    return *a == *b;
}

// Gives the values reached from a value (components, alternatives, elements, open-type and
// contained values) that are values of a copy the named type, in the shapes the value
// writers read. Each value is walked once; the nesting is bounded.
void retype_values(gen_value* value, const copy_map& named_of, std::unordered_set<const gen_value*>& seen,
                   int depth) {
    if (value == nullptr || depth > 256 || !seen.insert(value).second) return;
    if (auto found = named_of.find(value->type); found != named_of.end()) value->type = found->second;
    const gen_type* type = value->type;
    if (type == nullptr) return;
    switch (type->kind) {
    case GK_SET:
    case GK_SEQUENCE:
    case GK_CLASS:
    case GK_EMBEDDED_PDV:
    case GK_CHARACTER_STRING: {
        const auto* structure = static_cast<const structure_info*>(type->detail);
        auto* const* components = static_cast<gen_value* const*>(value->datum);
        for (int32_t i = 0; structure != nullptr && components != nullptr && i < structure->field_count; ++i)
            retype_values(components[i], named_of, seen, depth + 1);
        break;
    }
    case GK_CHOICE:
        retype_values(static_cast<gen_value*>(value->datum), named_of, seen, depth + 1);
        break;
    case GK_OPEN_TYPE:
    case GK_ANY_INLINE:
    case GK_ANY:
    case GK_ANY_LINKED:
    case GK_ANY_DLINKED:
        retype_values(static_cast<gen_value*>(value->data2), named_of, seen, depth + 1);
        break;
    case GK_CONTENTS_WRAPPER:
        retype_values(value->contained, named_of, seen, depth + 1);
        break;
    default:
        if (java_kind_is(type->kind, KIND_LIST)) {
            intptr_t count = reinterpret_cast<intptr_t>(value->datum);
            auto* items = static_cast<gen_value*>(value->data);
            for (intptr_t i = 0; items != nullptr && i < count; ++i)
                retype_values(&items[i], named_of, seen, depth + 1);
        }
        break;
    }
}

} // namespace

const gen_type* java_contained_copy_target(const codegen_model* model, const gen_type* type) {
    if (model == nullptr || type == nullptr || type->info == nullptr || type->node == nullptr) return nullptr;
    const type_info* info = type->info;
    if ((info->check_flags & TYPE_CHECK_GENERATED) == 0 || info->typename_text != nullptr) return nullptr;
    const type_node* node = type->node;
    if (node->form != FORM_REFERENCE) return nullptr;
    const type_node* wrapper = node->payload[1].type;
    if (wrapper == nullptr || wrapper->form != FORM_CONSTRAINED || !only_empty_directives(wrapper->payload[0].constraint))
        return nullptr;
    // The contained type as written: a plain reference to a defined type (not the name of a
    // built-in string type), reached through the references that stand for it.
    const type_node* written = wrapper->payload[1].type;
    if (written == nullptr || written->form != FORM_REFERENCE || is_builtin_string_type_name(written->payload[0].name))
        return nullptr;
    const type_node* step = written;
    for (int depth = 0; step != nullptr && step->form == FORM_REFERENCE && depth < 64; ++depth) {
        const gen_type* named = step->generated;
        if (named != nullptr && named != type && named->kind == type->kind && named->info != nullptr &&
            named->info->assigned_name != nullptr && (named->info->check_flags & TYPE_CHECK_GENERATED) == 0 &&
            listed(model, named))
            return named;
        step = step->payload[1].type;
    }
    return nullptr;
}

void java_merge_contained_copies(codegen_model* model) {
    merged_types.clear();
    if (model == nullptr) return;
    // The copies are the contained parts of the contents-constraint types, which then hold
    // the named types in their place. The copies are handled in the order of the model, so
    // that the PDU list comes out the same in every run.
    copy_map named_of;
    std::vector<std::pair<gen_type*, gen_type*>> in_order;
    for (const slot_vector* types : {model->types, model->alt_types})
        for (int32_t i = 0; types != nullptr && types->slots != nullptr && i < types->count; ++i) {
            auto* type = static_cast<gen_type*>(types->slots[i]);
            if (type == nullptr || type->kind != GK_CONTENTS_WRAPPER) continue;
            auto* parts = static_cast<structure_info*>(type->detail);
            if (parts == nullptr || parts->fields == nullptr || parts->field_count < 2) continue;
            gen_type* contained = parts->fields[1].type;
            auto found = named_of.find(contained);
            gen_type* named = found != named_of.end() ? found->second
                                                      : const_cast<gen_type*>(java_contained_copy_target(model, contained));
            if (named == nullptr) continue;
            if (found == named_of.end()) in_order.emplace_back(contained, named);
            named_of[contained] = named;
            parts->fields[1].type = named;
        }
    if (named_of.empty()) return;
    // Contained values are values of the named type.
    std::unordered_set<const gen_value*> seen;
    for (int32_t i = 0; model->values != nullptr && i < model->values->count; ++i)
        retype_values(&model->values->values[i], named_of, seen, 0);
    for (const auto& [copy, named] : in_order) {
        if (std::find(merged_types.begin(), merged_types.end(), named) == merged_types.end()) merged_types.push_back(named);
        named->flags |= copy->flags & (GEN_TYPE_PDU | GEN_TYPE_PDU_OWN_RIGHT);
        replace_pdu(model->pdus, copy, named);
        drop_from(model->types, copy);
        drop_from(model->alt_types, copy);
        // The copy's node stands for the named type in what later finds types by their nodes
        // (the contained types of the sample values).
        if (copy->node != nullptr && copy->node->generated == copy) copy->node->generated = named;
        if (copy->info != nullptr && copy->info->generated == copy) copy->info->generated = named;
    }
}

void java_qualify_contained_types(const codegen_model* model) {
    if (model == nullptr || merged_types.empty()) return;
    for (const gen_type* named : merged_types) {
        if (!java_marks_exist(named)) continue;
        java_type_marks& marks = java_marks_of(named);
        if (marks.class_name == nullptr || marks.refer_by_qualified_name || marks.enclosing_class != nullptr) continue;
        const module_record* module = marks.module != nullptr ? marks.module : named->module;
        for (const slot_vector* types : {model->types, model->alt_types})
            for (int32_t i = 0; types != nullptr && types->slots != nullptr && i < types->count; ++i) {
                const auto* type = static_cast<const gen_type*>(types->slots[i]);
                if (type == nullptr || type == named || !java_marks_exist(type)) continue;
                const java_type_marks& other = java_marks_of(type);
                if (other.enclosing_class == nullptr || !same_java_name(other.class_name, marks.class_name)) continue;
                const module_record* where = other.module != nullptr ? other.module : type->module;
                if (where == module) marks.refer_by_qualified_name = true;
            }
    }
}
