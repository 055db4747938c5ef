// The smaller tables of the control table: value references, information object sets,
// the extension record with its CLASS list, open-type reference list and SET ordering
// list, and the name prefixes of per-type XML naming attributes with their value list.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/representation_directives.h"
#include "compiler/outputs/ctable_fields_internal.h"

using namespace ctable_fields_detail;

namespace {

// The referenced components noted by the constraint builder: per constrained type (by
// type index) the referenced fields, and the constrained types' source lines.
struct open_type_refs {
    std::map<int32_t, std::vector<const gen_field*>> by_type;
    std::map<int32_t, int32_t> lines;
    std::set<const gen_field*> referenced; // every referenced component, whatever its owner
};
open_type_refs refs;

// The name of an object set: its reference name, else the name of the reference that
// defines it, else "Unnamed".
const char* object_set_name(const gen_type* set) {
    if (set->info != nullptr && set->info->assigned_name != nullptr && *set->info->assigned_name != '\0')
        return set->info->assigned_name;
    if (const char* name = ctable_reference_name(set->node)) return name;
    return "Unnamed";
}

// The class of an object set (the set's detail), or none.
const gen_type* class_of_set(const gen_type* set) {
    const gen_type* base = static_cast<const gen_type*>(set->detail);
    return base != nullptr && base->kind == GK_CLASS ? base : nullptr;
}

// The field-table index of a component, found by searching the structured types for the
// component; -1 when no structure holds it.
int32_t field_index_of(const codegen_model* model, const gen_field* field) {
    int32_t count = numbered_type_count(model);
    for (int32_t i = 0; i < count; ++i) {
        const structure_info* s = structure_of_type(numbered_type(model, i));
        if (s == nullptr || s->fields == nullptr || s->field_count <= 0) continue;
        if (field >= s->fields && field < s->fields + s->field_count) return removed_field(*field) ? -1 : field->position[1];
    }
    return -1;
}

// A u16 block in the compiler heap holding the words; none for no words.
const uint16_t* heap_words(const std::vector<uint16_t>& words) {
    if (words.empty()) return nullptr;
    uint16_t* block = static_cast<uint16_t*>(getmem(uint32_t(words.size() * sizeof(uint16_t))));
    std::copy(words.begin(), words.end(), block);
    return block;
}

// The CLASS list: count, then the type index of every CLASS type that has a type index
// and is marked for the value API (bit 2 of the third directive word); none when empty.
const uint16_t* class_list(const codegen_model* model) {
    std::vector<uint16_t> words{0};
    int32_t count = numbered_type_count(model);
    for (int32_t i = 0; i < count; ++i) {
        const gen_type* type = numbered_type(model, i);
        if (type == nullptr || type->kind != GK_CLASS || type_index_of(type) < 0 || type->info == nullptr) continue;
        if ((type->info->directives[2] & 0x4) == 0) continue;
        words.push_back(type_index_word(type));
    }
    if (words.size() == 1) return nullptr;
    words[0] = uint16_t(words.size() - 1);
    return heap_words(words);
}

// The open-type reference list: n, n pairs (type index, offset of its field list), then
// the field lists (count, field indexes); none when nothing was noted.
const uint16_t* open_type_reference_list(const codegen_model* model) {
    if (refs.by_type.empty()) return nullptr;
    size_t n = refs.by_type.size();
    std::vector<uint16_t> words(1 + 2 * n, 0);
    words[0] = uint16_t(n);
    size_t pair = 0;
    for (const auto& [type_index, fields] : refs.by_type) {
        words[1 + 2 * pair] = uint16_t(type_index);
        words[2 + 2 * pair] = uint16_t(words.size());
        words.push_back(uint16_t(fields.size()));
        for (const gen_field* field : fields) {
            int32_t index = field_index_of(model, field);
            if (index < 0) {
                auto line = refs.lines.find(type_index);
                report_error(ERROR_FATAL, 0, line != refs.lines.end() ? line->second : 0, "%s", msg::C0331S);
            }
            words.push_back(uint16_t(index));
        }
        ++pair;
    }
    return heap_words(words);
}

} // namespace

void ctable_note_referenced_component(gen_type* constrained, gen_field* referenced) {
    if (referenced != nullptr) refs.referenced.insert(referenced);
    int32_t index = type_index_of(constrained);
    if (index < 0 || referenced == nullptr) return;
    std::vector<const gen_field*>& fields = refs.by_type[index];
    if (std::find(fields.begin(), fields.end(), referenced) == fields.end()) fields.push_back(referenced);
    refs.lines.emplace(index, constrained->line);
}

bool ctable_component_is_referenced(const gen_field* field) {
    return field != nullptr && refs.referenced.count(field) != 0;
}

void ctable_open_type_refs_clear() {
    refs = open_type_refs{};
}

void ctable_build_value_refs(codegen_model* model) {
    ct.value_ref_count = 0;
    if (model == nullptr || model->values == nullptr || !flag_on(flag::valuerefs)) return;
    for (int32_t i = 0; i < model->values->count; ++i) {
        const gen_value& value = model->values->values[i];
        if (value.name == nullptr) break;
        if (type_index_of(value.type) < 0) continue;
        if (ct.value_ref_count == UINT16_MAX) break; // the count is a 16-bit word
        ct_value_ref_entry entry{};
        entry.name = dupstr(value.name);
        entry.value = encoded_value_address(&value);
        entry.type_index = type_index_word(value.type);
        growbuf_append(&ct.value_refs, &entry, uint32_t(sizeof entry));
        ++ct.value_ref_count;
    }
}

void ctable_build_object_set_table(codegen_model* model) {
    // The value encoder's object arrays, one slot per set (ct.object_set_count of them).
    int32_t encoded = ct.object_set_slots != nullptr ? ct.object_set_count : 0;
    if (model == nullptr || model->object_sets == nullptr || model->object_sets->count <= 0) return;
    const slot_list* sets = model->object_sets;
    for (int32_t i = 0; i < sets->count; ++i) {
        const gen_type* set = static_cast<const gen_type*>(sets->slots[i]);
        ct_object_set_entry entry{};
        if (set != nullptr) {
            int32_t slot = i < encoded ? ct.object_set_slots[i] : -1;
            entry.objects = static_cast<ct_object_node*>(const_cast<void*>(pointer_slot_get(slot)));
            entry.class_index = type_index_word(class_of_set(set));
            entry.set_name = dupstr(object_set_name(set));
        } else {
            entry.class_index = CT_NO_TYPE;
            entry.set_name = dupstr("Unnamed");
        }
        growbuf_append(&ct.object_sets, &entry, uint32_t(sizeof entry));
    }
}

void ctable_build_extension_record(codegen_model* model) {
    ct_extension_record* record = new_record<ct_extension_record>();
    record->extension_count = 33;
    record->words[CTX_CLASS_LIST] = class_list(model);
    record->words[CTX_OBJECT_SET_FLAGS] = ct.object_set_flags;
    record->words[CTX_OPEN_TYPE_REFS] = open_type_reference_list(model);
    record->words[CTX_SET_ORDERING] = ctable_set_ordering_list();
    ct.extension = record;
}

namespace {

// Whether a user-function entry is one of the naming records that the name prefixes
// carry: Truncate (kind 3), the print function (4) and the XER name setting (6).
bool prefix_kind(int32_t kind) {
    return kind == GK_BIT_STRING_UNBOUNDED || kind == GK_BIT_STRING_VARYING || kind == GK_ENUMERATED;
}

} // namespace

namespace {

// The number of naming records of the compilation's user-function list that the name-prefix
// value list holds, ahead of the second-root words.
int32_t user_function_prefix_count() {
    int32_t n = 0;
    for (const user_function_entry* e = user_function_list; e != nullptr; e = e->next)
        if (prefix_kind(e->kind)) ++n;
    return n;
}

} // namespace

int32_t ctable_second_root_field(const gen_type* type) {
    if (type == nullptr || type->kind != GK_SEQUENCE || !(flag_on(flag::xer) || flag_on(flag::cxer))) return -1;
    const auto* s = static_cast<const structure_info*>(type->detail);
    int32_t k = 0;
    for (int32_t i = 0; s != nullptr && s->fields != nullptr && i < s->field_count; ++i) {
        const gen_field& f = s->fields[i];
        if (removed_field(f)) continue;
        if ((f.flags & GEN_FIELD_SECOND_ROOT) != 0) return k;
        ++k;
    }
    return -1;
}

int32_t ctable_second_root_value_index(const gen_type* type) {
    if (ctable_second_root_field(type) < 0 || ct.model == nullptr) return -1;
    int32_t rank = user_function_prefix_count();
    for (int32_t i = 0; i < numbered_type_count(ct.model); ++i) {
        const gen_type* t = numbered_type(ct.model, i);
        if (t == type) return rank;
        if (ctable_second_root_field(t) >= 0) ++rank;
    }
    return -1;
}

int32_t ctable_prefix_value_index(const user_function_entry* entry) {
    if (entry == nullptr || !prefix_kind(entry->kind)) return -1;
    int32_t index = 0;
    for (const user_function_entry* e = user_function_list; e != nullptr; e = e->next) {
        if (e == entry) return index;
        if (prefix_kind(e->kind)) ++index;
    }
    return -1;
}

void ctable_build_prefix_values(codegen_model*) {
    // One word per naming record of kinds 3, 4 and 6, in the order of the compilation's
    // list: Truncate's number (the record keeps it plus one), a copy of the print
    // function's name, a copy of the XER name. None: the init data holds null.
    for (const user_function_entry* e = user_function_list; e != nullptr; e = e->next) {
        if (!prefix_kind(e->kind)) continue;
        uintptr_t word = 0;
        if (e->kind == 3)
            word = reinterpret_cast<uintptr_t>(e->function_name) - 1;
        else
            word = reinterpret_cast<uintptr_t>(dupstr(e->function_name != nullptr ? e->function_name : ""));
        growbuf_start(&ct.prefix_values);
        growbuf_append(&ct.prefix_values, &word, uint32_t(sizeof word));
    }
    // Then one word per SEQUENCE with a second root part, in type order: the index of the
    // component that starts it, from which the XER decoders read further root components
    // (flag 5 of the type's name prefix).
    for (int32_t i = 0; ct.model != nullptr && i < numbered_type_count(ct.model); ++i) {
        int32_t field = ctable_second_root_field(numbered_type(ct.model, i));
        if (field < 0) continue;
        uintptr_t word = uintptr_t(field);
        growbuf_start(&ct.prefix_values);
        growbuf_append(&ct.prefix_values, &word, uint32_t(sizeof word));
    }
}
