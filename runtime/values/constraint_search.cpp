// The search readers of the constraint readers: entries of one kind in a constraint list
// (through nested lists and INCLUDES types), the type constraint of an open type, the
// single value for an initial value, and the component constraints that WITH COMPONENT and
// WITH COMPONENTS entries give a component.
#include <cstdint>
#include <vector>

#include "runtime/core/api_frame.h"
#include "runtime/core/memory_manager.h"
#include "runtime/values/constraint_readers.h"
#include "runtime/values/whole_values.h"

namespace {

// Nested lists remembered per list, and the depth of INCLUDES and nested-list descents.
constexpr int NESTED_LISTS_KEPT = 5;
constexpr int SEARCH_DEPTH_LIMIT = 16;
// The most matches one list gives the component walk.
constexpr uint32_t COMPONENT_MATCHES_MAX = 20;

// True for the kinds whose matches a caller steps through one value after the other.
bool iterated_kind(uint8_t kind) {
    return kind == CK_SINGLE_VALUE || kind == CK_WITH_COMPONENT || kind == CK_WITH_COMPONENTS_FULL ||
           kind == CK_WITH_COMPONENTS_PARTIAL;
}

// True when an entry of `kind` answers a search for `wanted` (full and partial WITH
// COMPONENTS answer each other).
bool kinds_match(uint8_t wanted, uint8_t kind) {
    if (wanted == kind) return true;
    bool wanted_components = wanted == CK_WITH_COMPONENTS_FULL || wanted == CK_WITH_COMPONENTS_PARTIAL;
    bool components = kind == CK_WITH_COMPONENTS_FULL || kind == CK_WITH_COMPONENTS_PARTIAL;
    return wanted_components && components;
}

// True when values of the two types are laid out differently, so that a value of one must
// be re-read as a value of the other.
bool layouts_differ(const ct_type_entry* a, const ct_type_entry* b) {
    return a->kind != b->kind || a->c_size != b->c_size || a->aux_word != b->aux_word ||
           ((a->type_flags ^ b->type_flags) & TF_POINTER) != 0;
}

// The search of constraint_find_kind at INCLUDES and nested-list depth `depth`; true when
// found, with *kind and *value set.
bool find_in_list(VyrGlobal* world, const ct_type_entry* type, uint32_t list, uint8_t* kind, uintptr_t* value,
                  uint8_t* combine, ia_converted_value* converted, int depth) {
    const control_table* table = world != nullptr ? world->controlTable : nullptr;
    if (table == nullptr || table->constraint_table == nullptr || list == IA_NO_LIST || depth > SEARCH_DEPTH_LIMIT)
        return false;
    uintptr_t nested[NESTED_LISTS_KEPT];
    int nested_count = 0;
    bool pending = *value != 0;
    for (uint32_t at = list;; ++at) {
        const ct_constraint_entry& e = table->constraint_table[at];
        if (combine != nullptr) *combine = e.link;
        if (e.ckind == CK_NESTED_SET && nested_count < NESTED_LISTS_KEPT) nested[nested_count++] = e.value;
        if (kinds_match(*kind, e.ckind)) {
            if (!iterated_kind(e.ckind) || !pending) {
                *value = e.value;
                *kind = e.ckind;
                return true;
            }
            if (e.value == *value) pending = false;
        }
        if (e.ckind == CK_CONTAINED_SUBTYPE && e.value < table->type_count) {
            const ct_type_entry* included = &table->type_table[e.value];
            if ((included->type_flags & TF_CONSTRAINT_RUN) != 0) {
                uint8_t found_kind = *kind;
                uintptr_t found = pending ? *value : 0;
                if (find_in_list(world, included, included->constraint_index, &found_kind, &found, nullptr, nullptr,
                                 depth + 1)) {
                    if (found != 0 && converted != nullptr && converted->text == nullptr) {
                        if (included == type) return false;
                        if (layouts_differ(included, type)) {
                            char* text = converted->print(world, included, reinterpret_cast<const void*>(found));
                            if (text == nullptr) return false;
                            converted->text = text;
                        }
                    }
                    *value = found;
                    *kind = found_kind;
                    return true;
                }
            }
        }
        if (e.link == CL_LAST || e.link == CL_EXCEPT || e.link == CL_ALL_EXCEPT) break;
    }
    for (int i = 0; i < nested_count; ++i) {
        uintptr_t found = pending ? *value : 0;
        uint8_t found_kind = *kind;
        if (find_in_list(world, type, uint32_t(nested[i]), &found_kind, &found, nullptr, converted, depth + 1)) {
            *value = found;
            *kind = found_kind;
            return true;
        }
    }
    return false;
}

} // namespace

uint32_t list_set_count(const ia_list_set* set) {
    if (set == nullptr) return 0;
    return set->count > IA_LIST_SET_MAX ? IA_LIST_SET_MAX : set->count;
}

bool constraint_find_kind(VyrGlobal* world, const ct_type_entry* type, uint32_t list, uint8_t* kind,
                          uintptr_t* value, uint8_t* combine, ia_converted_value* converted) {
    if (type == nullptr || kind == nullptr || value == nullptr) return false;
    return find_in_list(world, type, list, kind, value, combine, converted, 0);
}

bool type_find_constraint(VyrGlobal* world, const ct_type_entry* type, uint8_t kind, uintptr_t* value) {
    if (type == nullptr || (type->type_flags & (TF_CONSTRAINT_RUN | TF_BOUND_ENTRY)) == 0) return false;
    uint8_t found_kind = kind;
    *value = 0;
    return constraint_find_kind(world, type, type->constraint_index, &found_kind, value, nullptr, nullptr);
}

bool lists_find_constraint(VyrGlobal* world, const ct_type_entry* type, uint8_t kind, uintptr_t* value,
                           const ia_list_set* set) {
    for (uint32_t i = list_set_count(set); i-- > 0;) {
        uint8_t found_kind = kind;
        uintptr_t found = 0;
        if (constraint_find_kind(world, type, set->lists[i], &found_kind, &found, nullptr, nullptr) && found != 0) {
            *value = found;
            return true;
        }
    }
    return false;
}

uintptr_t lists_type_constraint(VyrGlobal* world, const ct_type_entry* type, const ia_list_set* set) {
    uintptr_t value = 0;
    return lists_find_constraint(world, type, CK_TYPE, &value, set) ? value : 0;
}

uint32_t component_presence_entry(VyrGlobal* world, const ct_type_entry* type, uint32_t component, uint32_t entry,
                                  uint8_t kind, uint8_t* presence, bool* absent_seen) {
    const control_table* table = world != nullptr ? world->controlTable : nullptr;
    if (table == nullptr || type == nullptr || table->component_constraint_table == nullptr) return IA_NO_LIST;
    const ct_component_constraint* entries = table->component_constraint_table;
    uint32_t field = uint32_t(type->first_index) + component;
    bool choice = type->kind == K_CHOICE;
    bool only_absent = true;
    for (uint32_t i = entry, n = 0; n < IA_LIST_ENTRIES_MAX; ++i, ++n) {
        const ct_component_constraint& c = entries[i];
        if (c.field_index == field) {
            uint8_t p = c.presence;
            if (p == IA_PRESENCE_OPTIONAL && choice) p = IA_PRESENCE_PRESENT;
            if (presence != nullptr) *presence = p;
            if (p == IA_PRESENCE_ABSENT && absent_seen != nullptr) *absent_seen = true;
            return (c.value_mode & 0x2) != 0 ? c.value_run : IA_NO_LIST;
        }
        if (c.presence != IA_PRESENCE_ABSENT) only_absent = false;
        if (c.value_mode & 0x1) break;
    }
    // A full specification leaves out the components that are absent.
    if (kind == CK_WITH_COMPONENTS_FULL && !(choice && only_absent)) {
        if (presence != nullptr) *presence = IA_PRESENCE_ABSENT;
        if (absent_seen != nullptr) *absent_seen = true;
    }
    return IA_NO_LIST;
}

uint8_t component_constraint_lists(VyrGlobal* world, const ct_type_entry* type, uint32_t component, uint8_t kind,
                                   const ia_list_set* set, ia_list_set* out) {
    uint8_t recorded = IA_PRESENCE_NONE;
    uint32_t collected = 0;
    bool absent = false;
    uint32_t count = list_set_count(set);
    for (uint32_t i = 0; i < count && collected < IA_LIST_SET_MAX && !absent; ++i) {
        std::vector<uint32_t> inner;
        uintptr_t value = 0;
        uint8_t previous_link = CL_INTERSECTION;
        std::vector<uintptr_t> seen;
        for (uint32_t matches = 0; matches < COMPONENT_MATCHES_MAX; ++matches) {
            uint8_t found_kind = kind;
            uint8_t link = CL_LAST;
            if (!constraint_find_kind(world, type, set->lists[i], &found_kind, &value, &link, nullptr)) break;
            // A WITH COMPONENT list index 0 ends the list; component entry 0 is the table's first
            // WITH COMPONENTS list and is read, but a value met twice ends the walk.
            if (kind == CK_WITH_COMPONENT && value == 0) break;
            bool repeated = false;
            for (uintptr_t v : seen) repeated = repeated || v == value;
            if (repeated) break;
            seen.push_back(value);
            uint32_t list = IA_NO_LIST;
            if (kind == CK_WITH_COMPONENT) {
                list = uint32_t(value);
            } else {
                uint8_t presence = IA_PRESENCE_NONE;
                list = component_presence_entry(world, type, component, uint32_t(value), found_kind, &presence,
                                                &absent);
                if ((presence == IA_PRESENCE_ABSENT || presence == IA_PRESENCE_PRESENT) &&
                    (recorded == IA_PRESENCE_NONE || previous_link == CL_INTERSECTION))
                    recorded = presence;
            }
            if (list != IA_NO_LIST) inner.push_back(list);
            if (absent) break;
            previous_link = link;
        }
        for (auto it = inner.rbegin(); it != inner.rend() && collected < IA_LIST_SET_MAX; ++it)
            out->lists[collected++] = *it;
    }
    out->count = collected;
    return recorded;
}
