// The field table and the aux table of the control table: the field-table positions of
// the components of every structured type (declaration order, and the canonical order of a
// SET under the canonical encoding rules), the aux runs of named items, permitted alphabets,
// element names and components with their interning, the 12-byte field entries, and the aux
// words written at exactly the indexes that were handed out.
//
// The aux words are recorded as the indexes are handed out (named items and alphabets
// before the type table, element names and components while the field table is written);
// ctable_build_names writes them behind word 0.
#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/tag_list.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/information_object_fields.h"
#include "compiler/codegen/tag_distinctness.h"
#include "compiler/encoding/exer_diagnostics.h"
#include "compiler/naming/generated_value_equality.h"
#include "compiler/outputs/ctable_fields_internal.h"

using namespace ctable_fields_detail;

namespace {

// Field positions of one build.
struct position_state {
    const codegen_model* model = nullptr;
    std::unordered_map<const structure_info*, int32_t> first_of_structure;
    std::vector<gen_type*> element_types; // list types with an element record, in table order
};
position_state positions;

// A component run already handed out: its DEFAULT value (compared as a value) and index.
struct component_run {
    const gen_value* default_value;
    uint32_t index;
};

// Aux runs of one build.
struct aux_state {
    std::vector<ct_aux_word> words;                              // the words behind word 0
    std::unordered_map<std::string, uint32_t> named_runs;       // named-item runs by content
    std::unordered_map<const void*, uint32_t> alphabet_runs;    // alphabet runs by alphabet record
    std::unordered_map<std::string, std::vector<component_run>> component_runs; // by name, link, form
    std::unordered_set<const gen_field*> name_warned;           // C1276W given once per component
    bool limit_reported = false;
};
aux_state aux;

// The fixed identifications worked out in one build (ctable_fixed_identification), by type.
std::unordered_map<const gen_type*, const void*> fixed_identifications;

// Whether names go into the table (-debug).
bool option_debug() {
    return flag_on(flag::debug);
}
// Whether component names are XML element names (-xer, -cxer, -exer).
bool xml_names() {
    return flag_on(flag::xer) || flag_on(flag::cxer) || flag_on(flag::exer);
}
// The rules under which a SET's components follow the canonical order.
bool canonical_set_order() {
    return flag_on(flag::per) || flag_on(flag::uper) || flag_on(flag::der) || flag_on(flag::cer) ||
           flag_on(flag::cxer) || flag_on(flag::oer) || flag_on(flag::coer);
}
// The rules under which extension additions keep their order after the root.
bool additions_after_root() {
    return flag_on(flag::per) || flag_on(flag::uper) || flag_on(flag::cxer);
}

// A per-type index array of the builder state, allocated with -1 in every word when the
// driver did not allocate it.
void ensure_index_array(int32_t*& array, int32_t count) {
    if (array != nullptr || count <= 0) return;
    array = static_cast<int32_t*>(getmem(uint32_t(count) * uint32_t(sizeof(int32_t))));
    std::fill(array, array + count, -1);
}

// The canonical order of a SET's components: by the smallest tag that leads to each (the
// SET's tag set, in tag order); under PER, UPER and CXER the extension additions follow the
// root in declaration order; components without a tag come last. Indexes into the fields.
std::vector<int32_t> canonical_order(const gen_type* type, const structure_info* s) {
    std::vector<int32_t> order;
    std::vector<uint8_t> taken(size_t(s->field_count), 0);
    bool late_additions = additions_after_root();
    auto is_late = [&](const gen_field& f) { return late_additions && (f.flags & GEN_FIELD_EXTENSION) != 0; };
    const tag_set* set = tag_set_of(type);
    if (set != nullptr && set != empty_tag_set() && set != error_tag_set()) {
        std::vector<tag_set_entry> entries(set->entries, set->entries + tag_set_count(set));
        std::stable_sort(entries.begin(), entries.end(),
                         [](const tag_set_entry& a, const tag_set_entry& b) { return a.tag < b.tag; });
        for (const tag_set_entry& e : entries) {
            int32_t k = int32_t(tag_entry_position(e)) - 1;
            if (e.tag == 0 || k < 0 || k >= s->field_count || taken[size_t(k)] != 0) continue;
            if (removed_field(s->fields[k]) || is_late(s->fields[k])) continue;
            taken[size_t(k)] = 1;
            order.push_back(k);
        }
    }
    for (int pass = 0; pass < 2; ++pass)
        for (int32_t k = 0; k < s->field_count; ++k) {
            const gen_field& f = s->fields[k];
            if (taken[size_t(k)] != 0 || removed_field(f)) continue;
            if (pass == 0 && !is_late(f)) continue; // additions first, then what has no tag
            taken[size_t(k)] = 1;
            order.push_back(k);
        }
    return order;
}

// The number of components of a structure that get field entries.
int32_t kept_count(const structure_info* s) {
    int32_t n = 0;
    for (int32_t i = 0; s != nullptr && s->fields != nullptr && i < s->field_count; ++i)
        if (!removed_field(s->fields[i])) ++n;
    return n;
}

// Whether the field table lists the components of the type.
bool lists_components(const gen_type* type) {
    return type != nullptr && kind_has_fields(type->kind) && !excluded_type(type) && type->detail != nullptr;
}

// lists_components of the type at index i of the numbered list, from its type marks when
// the walk has them (numbered_type_marks).
bool lists_components_at(const uint8_t* marks, const gen_type* type, int32_t i) {
    return marks != nullptr ? (marks[i] & CT_MARK_LISTS_COMPONENTS) != 0 : lists_components(type);
}

// --- Aux runs ------------------------------------------------------------------------------

// Reports an aux index beyond 16 bits once per build.
void note_aux_index(uint32_t index, const gen_type* type) {
    if (index <= 0xFFFF || aux.limit_reported) return;
    aux.limit_reported = true;
    const char* module = type != nullptr && type->module != nullptr ? atom_text(type->module->name) : "";
    report_error(ERROR_PLAIN, 0, type != nullptr ? type->line : 0, msg::C0923E, module);
}

// The index that the next aux word gets.
uint32_t next_aux_index() {
    return uint32_t(aux.words.size()) + 1;
}

// Hands out a new run of words: its index; the counter grows by its size.
uint32_t append_run(const std::vector<ct_aux_word>& words, const gen_type* owner) {
    uint32_t index = next_aux_index();
    aux.words.insert(aux.words.end(), words.begin(), words.end());
    ct.aux_counter = uint16_t(next_aux_index());
    note_aux_index(index, owner);
    return index;
}

// An aux word holding a copy of the name in the compiler heap (0 for none).
ct_aux_word name_word(const char* name) {
    return reinterpret_cast<ct_aux_word>(name != nullptr ? dupstr(name) : nullptr);
}

// Whether the kind keeps named items (INTEGER, BIT STRING, ENUMERATED).
bool kind_has_named_items(int32_t kind) {
    return (kind >= GK_INTEGER && kind <= GK_BIT_STRING_VARYING) || kind == GK_ENUMERATED ||
           kind == GK_INTEGER_UNSIGNED || kind == GK_ENUMERATED_UNSIGNED;
}
// The BIT STRING kinds with named bits, and the ENUMERATED kinds.
bool kind_is_bit_string(int32_t kind) {
    return kind >= GK_BIT_STRING_PADDED_INT && kind <= GK_BIT_STRING_VARYING;
}
bool kind_is_enumerated(int32_t kind) {
    return kind == GK_ENUMERATED || kind == GK_ENUMERATED_UNSIGNED;
}

// The named-item table of a type, or none.
const named_item_table* named_items_of(const gen_type* type) {
    if (!kind_has_named_items(type->kind) || type->detail == nullptr) return nullptr;
    const named_item_table* table = static_cast<const named_item_table*>(type->detail);
    return table->marker == -1 && table->count > 0 && table->items != nullptr ? table : nullptr;
}

// The ASN.1 identifier of a named item (the naming pass gives `name` the C name).
const char* item_identifier(const named_item& item) {
    return item.identifier != nullptr ? item.identifier : item.name;
}

// The byte length of a BIT STRING with named bits: the in-line size of the padded forms,
// else the octets up to the highest named bit.
uint32_t bit_string_bytes(const gen_type* type, const named_item_table* table) {
    if (type->kind == GK_BIT_STRING_PADDED_INT || type->kind == GK_BIT_STRING_PADDED)
        return type->c_size > 0 ? uint32_t(type->c_size) : 0;
    int64_t highest = -1;
    for (uint16_t k = 0; k < table->count; ++k) {
        const num_value* v = &table->items[k].value;
        if (num_byte_size(v, false) > 4) continue; // no bit string reaches that far
        highest = std::max<int64_t>(highest, num_low32(v));
    }
    return highest < 0 ? 0 : uint32_t(highest / 8 + 1);
}

// The aux run of a type's named items: size word, value array, root names (-debug), then
// for extension items their count, value array and names (-debug). Equal runs share.
uint32_t named_item_run(gen_type* type, const named_item_table* table) {
    bool debug = option_debug();
    uint32_t extensions = kind_is_enumerated(type->kind) ? table->extension_count : 0;
    if (extensions > table->count) extensions = table->count;
    uint32_t roots = uint32_t(table->count) - extensions;
    for (uint16_t k = 0; k < table->count; ++k)
        if (!named_number_held(type, table->items[k])) --roots;
    uint32_t size_word = roots;
    // The byte length in the high half marks the bit-map form of the values, which the value
    // encoder writes only for the in-place bits beyond an integer; the other BIT STRING forms
    // keep an array of bit numbers, which readers tell by a high half of 0.
    if (type->kind == GK_BIT_STRING_PADDED) size_word |= bit_string_bytes(type, table) << 16;

    intern_key key(kind_is_bit_string(type->kind) ? 'B' : kind_is_enumerated(type->kind) ? 'E' : 'I');
    key.word(uint32_t(type->c_size));
    key.word(type->int_size);
    key.word(size_word);
    key.word(extensions);
    for (int pass = 0; pass < 2; ++pass)
        for (uint16_t k = 0; k < table->count; ++k) {
            const named_item& item = table->items[k];
            bool extension = extensions > 0 && (item.flags & NAMED_ITEM_EXTENSION) != 0;
            if (extension != (pass == 1) || !named_number_held(type, item)) continue;
            key.raw(&item.value, sizeof item.value);
            if (debug) key.text(item_identifier(item));
        }
    auto found = aux.named_runs.find(key.bytes());
    if (found != aux.named_runs.end()) return found->second;

    // The value encoder's array: root values, then extension values, whose address the
    // slot after the array's holds.
    int32_t slot = encode_named_items(type);
    const void* values = pointer_slot_get(slot);
    const void* extension_values = slot >= 0 ? pointer_slot_get(slot + 1) : nullptr;
    std::vector<ct_aux_word> words;
    words.push_back(size_word);
    words.push_back(reinterpret_cast<ct_aux_word>(values));
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            if (extensions == 0) break;
            words.push_back(extensions);
            words.push_back(reinterpret_cast<ct_aux_word>(extension_values));
        }
        if (!debug) continue;
        for (uint16_t k = 0; k < table->count; ++k) {
            const named_item& item = table->items[k];
            bool extension = extensions > 0 && (item.flags & NAMED_ITEM_EXTENSION) != 0;
            if (extension == (pass == 1) && named_number_held(type, item))
                words.push_back(name_word(item_identifier(item)));
        }
    }
    uint32_t index = append_run(words, type);
    aux.named_runs.emplace(key.bytes(), index);
    return index;
}

// The string kinds whose permitted alphabet goes to the aux table under PER.
bool kind_is_restricted_string(int32_t kind) {
    return (kind >= GK_CHAR_STRING_PADDED && kind <= GK_CHAR_STRING_UNBOUNDED) ||
           (kind >= GK_CHAR_STRING_VARYING_LINKED && kind <= GK_CHAR_STRING_UNBOUNDED_LINKED) ||
           (kind >= GK_CHAR_STRING_VARYING_DLINKED && kind <= GK_CHAR_STRING_UNBOUNDED_DLINKED) ||
           kind == GK_BMP_STRING || kind == GK_UNIVERSAL_STRING || kind == GK_CHAR_STRING_ONECHAR;
}

// The aux run of a permitted alphabet: the three words that the value encoder made (count,
// character table, index table; or 0x1000, range tree, 0), once per alphabet record.
uint32_t alphabet_run(gen_type* type) {
    const void* alphabet = type->info->alphabet;
    auto found = aux.alphabet_runs.find(alphabet);
    if (found != aux.alphabet_runs.end()) return found->second;
    const ct_aux_word* made = static_cast<const ct_aux_word*>(pointer_slot_get(encode_alphabet_aux(type)));
    std::vector<ct_aux_word> words(3, 0);
    if (made != nullptr) std::copy(made, made + 3, words.begin());
    uint32_t index = append_run(words, type);
    aux.alphabet_runs.emplace(alphabet, index);
    return index;
}

// The XML element name of a component: its identifier with a leading hyphen made 'U'; a
// component without identifier takes its type's name, with C1276W once.
const char* xml_element_name(const gen_field& field) {
    const char* name = field.name;
    if (name == nullptr || *name == '\0') {
        const char* type_name = field.type != nullptr && field.type->info != nullptr ? field.type->info->assigned_name
                                                                                   : nullptr;
        if (type_name == nullptr || *type_name == '\0') return name;
        if (aux.name_warned.insert(&field).second) report_warning(0, field.line, msg::C1276W, type_name);
        return type_name;
    }
    if (name[0] != '-') return name;
    std::string text(name);
    text[0] = 'U';
    return dupstr(text.c_str());
}

// Whether the component's DEFAULT value goes to its aux run.
bool default_in_aux(const gen_field& field, const gen_type* owner) {
    return (field.flags & GEN_FIELD_HAS_DEFAULT) != 0 && field.default_value != nullptr &&
           owner->kind != GK_EMBEDDED_PDV && owner->kind != GK_CHARACTER_STRING;
}

// The field-table index of the field that a variable-type value (set) field of a class
// takes its type from. The type fields of a specification share their type entry, so only
// the field's own index tells the run-time where the object's type setting lies.
int32_t linked_field_index(const gen_field& field) {
    const gen_field* linked = field.linked_field;
    return linked != nullptr && !removed_field(*linked) ? linked->position[1] : -1;
}

// The aux run of a component: name (-debug), DEFAULT value address, linked field index.
// Runs with equal names, equal DEFAULT values and the same linked field share; 0 when the
// component has no words.
uint32_t component_aux_run(gen_field& field, const gen_type* owner) {
    bool debug = option_debug();
    bool with_default = default_in_aux(field, owner);
    int32_t linked = linked_field_index(field);
    bool with_link = field.linked_field != nullptr;
    if (!debug && !with_default && !with_link) return 0;

    const char* name = debug ? (xml_names() ? xml_element_name(field) : field.name) : nullptr;
    intern_key key('F');
    key.word(debug ? 1 : 0);
    if (debug) key.text(name);
    key.word(with_default ? 1 : 0);
    key.word(with_default && field.type != nullptr ? field.type->by_pointer : 0);
    key.word(with_link ? uint64_t(int64_t(linked)) : UINT64_MAX);
    std::vector<component_run>& candidates = aux.component_runs[key.bytes()];
    for (const component_run& run : candidates)
        if (!with_default || gen_values_equal(run.default_value, field.default_value, true)) return run.index;

    std::vector<ct_aux_word> words;
    if (debug) words.push_back(name_word(name));
    if (with_default) words.push_back(reinterpret_cast<ct_aux_word>(encoded_value_address(field.default_value)));
    // A link that names no field entry is a negative word, which readers take as none.
    if (with_link) words.push_back(linked >= 0 ? ct_aux_word(linked) : ~ct_aux_word(0));
    uint32_t index = append_run(words, owner);
    candidates.push_back(component_run{field.default_value, index});
    return index;
}

// --- Fixed identification ------------------------------------------------------------------

// The position of the component called `name` in a structure, or -1.
int32_t field_named(const structure_info* s, const char* name) {
    for (int32_t k = 0; s != nullptr && s->fields != nullptr && k < s->field_count; ++k)
        if (s->fields[k].name != nullptr && std::strcmp(s->fields[k].name, name) == 0) return k;
    return -1;
}

// The value of the identification CHOICE `choice` that chooses the alternative `name` with
// the value `chosen` (none for the NULL of "fixed"), encoded; null when the CHOICE has no
// such alternative.
const void* encoded_choice_value(gen_type* choice, const char* name, gen_value* chosen, int32_t line) {
    const structure_info* s = structure_of_type(choice);
    int32_t position = field_named(s, name);
    if (position < 0) return nullptr;
    // The value names its alternative by the field's place when the model was built.
    int32_t built_at = (s->flags & STRUCTURE_REORDERED) != 0 ? s->fields[position].number : position;
    if (built_at < 0 || built_at >= s->field_count) return nullptr;
    gen_value* value = new_record<gen_value>();
    value->type = choice;
    value->data = &s->fields[built_at];
    value->datum = chosen;
    value->extra = position;
    value->line = value->src_line = line;
    value_encode(value);
    return encoded_value_address(value);
}

const void* fixed_identification_of(const gen_type* type) {
    if (type == nullptr || (type->kind != GK_EMBEDDED_PDV && type->kind != GK_CHARACTER_STRING) ||
        type->node == nullptr)
        return nullptr;
    identification_fixing fixing{};
    if (!identification_fixed_for_encoding(type->node, &fixing)) return nullptr;
    const structure_info* s = structure_of_type(type);
    if (s == nullptr || s->fields == nullptr || s->field_count < 1) return nullptr;
    gen_type* choice = s->fields[0].type;
    if (choice == nullptr || choice->kind != GK_CHOICE) return nullptr;
    gen_value* given = fixing.single_value != nullptr
                           ? static_cast<gen_value*>(fixing.single_value->operand[1].word)
                           : nullptr;
    if (fixing.alternative != nullptr) {
        if (std::strcmp(fixing.alternative, "fixed") == 0)
            return encoded_choice_value(choice, "fixed", nullptr, type->line);
        return given != nullptr ? encoded_choice_value(choice, "syntaxes", given, type->line) : nullptr;
    }
    // One value of the identification itself: it must choose syntaxes or fixed.
    const gen_field* alternative = given != nullptr ? static_cast<const gen_field*>(given->data) : nullptr;
    if (alternative == nullptr || alternative->name == nullptr) return nullptr;
    if (std::strcmp(alternative->name, "syntaxes") != 0 && std::strcmp(alternative->name, "fixed") != 0)
        return nullptr;
    value_encode(given);
    return encoded_value_address(given);
}

// The aux run of the identification component of a type with a fixed identification: its
// name (-debug), then the address of the fixed value. Never shared with the run of the same
// component in the types that do not fix it.
uint32_t fixed_identification_aux_run(const gen_field& field, const gen_type* owner, const void* fixed) {
    std::vector<ct_aux_word> words;
    if (option_debug()) words.push_back(name_word(xml_names() ? xml_element_name(field) : field.name));
    words.push_back(reinterpret_cast<ct_aux_word>(fixed));
    return append_run(words, owner);
}

// --- Field entries -------------------------------------------------------------------------

// The extension-group parity carried from component to component of one type.
struct group_parity {
    bool parity = false;
    bool previous_in_group = false;
};

// The field flags of a component.
uint16_t field_flags(const gen_field& field, const gen_type* owner, group_parity& groups) {
    uint16_t flags = 0;
    bool no_rep = no_representation(field.type);
    if ((field.flags & GEN_FIELD_OPTIONAL) != 0 && !no_rep) flags |= FF_OPTIONAL;
    if (option_debug()) flags |= FF_NAME_FIRST;
    bool pdv = owner->kind == GK_EMBEDDED_PDV || owner->kind == GK_CHARACTER_STRING;
    if (((field.flags & GEN_FIELD_HAS_DEFAULT) != 0 && !pdv) || no_rep) flags |= FF_DEFAULT;
    if (no_rep) flags &= uint16_t(~FF_OPTIONAL);
    // 0x0010 copies the model's nested-kind mark; the run-time reads it as "a component
    // relation references this component" (the decoders keep such values as keys), so a
    // referenced component carries it too.
    if ((field.flags & 0x100) != 0 || ctable_component_is_referenced(&field)) flags |= FF_RELATION_KEY;
    if ((field.flags & 0x1) != 0) flags |= FF_UNNAMED;
    if ((field.flags & 0x800) != 0) flags |= FF_UNIQUE;
    if (owner->kind == GK_CLASS) {
        if ((field.flags & 0x80) != 0) flags |= FF_EXTENSION;
        if ((field.flags & 0x40) != 0) flags |= FF_GROUP_MEMBER;
        return flags;
    }
    bool addition = (field.flags & GEN_FIELD_EXTENSION) != 0 && (field.flags & GEN_FIELD_EXTENSION_MARKER) == 0;
    if (!addition) return flags;
    if (owner->kind == GK_CHOICE) return uint16_t(flags | FF_EXTENSION);
    if ((field.flags & GEN_FIELD_VERSION_BRACKET) == 0) {
        // A stand-alone addition: the next group starts with the bit set again.
        groups.previous_in_group = false;
        return uint16_t(flags | FF_EXTENSION);
    }
    bool starts_group = (field.flags & GEN_FIELD_GROUP_FIRST) != 0 || !groups.previous_in_group;
    if (starts_group) groups.parity = groups.previous_in_group ? !groups.parity : true;
    groups.previous_in_group = true;
    flags |= FF_GROUP_MEMBER;
    if (groups.parity) flags |= FF_EXTENSION;
    return flags;
}

// Appends one field entry.
void append_field_entry(const ct_field_entry& entry) {
    growbuf_append(&ct.fields, &entry, uint32_t(sizeof entry));
}

// The number of field entries written so far.
int32_t fields_written() {
    return ct.fields.started ? int32_t(ct.fields.used / sizeof(ct_field_entry)) : 0;
}

// An entry that does not land at the position handed out before is an internal error
// that ends the compilation.
[[noreturn]] void position_mismatch() {
    exer_internal_error(CTABLE_FILE_CODE, 7701);
}

} // namespace

void ctable_assign_field_positions(codegen_model* model) {
    positions = position_state{};
    fixed_identifications.clear();
    positions.model = model;
    ctable_open_type_refs_clear();
    int32_t count = numbered_type_count(model);
    if (ct.type_count < count) ct.type_count = count;
    ensure_index_array(ct.first_field, ct.type_count);
    int32_t counter = 0;
    // The element records of list types come first in the field table.
    for (int32_t i = 0; i < count; ++i) {
        gen_type* type = numbered_type(model, i);
        gen_field* element = element_record_of(type);
        if (element == nullptr) continue;
        element->position[0] = element->position[1] = counter;
        ct.first_field[i] = counter++;
        positions.element_types.push_back(type);
    }
    bool canonical = canonical_set_order();
    const uint8_t* marks = numbered_type_marks(model);
    for (int32_t i = 0; i < count; ++i) {
        gen_type* type = numbered_type(model, i);
        if (!lists_components_at(marks, type, i)) continue;
        structure_info* s = static_cast<structure_info*>(type->detail);
        if (ctable_fixed_identification(type) != nullptr) {
            // Entries of its own, in declaration order: its identification entry carries the
            // fixed value, which the types that share the structure must not see.
            ct.first_field[i] = counter;
            counter += kept_count(s);
            continue;
        }
        auto known = positions.first_of_structure.find(s);
        if (known != positions.first_of_structure.end()) {
            ct.first_field[i] = known->second;
            continue;
        }
        int32_t first = counter;
        positions.first_of_structure.emplace(s, first);
        ct.first_field[i] = first;
        for (int32_t k = 0; s->fields != nullptr && k < s->field_count; ++k) {
            gen_field& f = s->fields[k];
            if (removed_field(f)) {
                f.position[0] = f.position[1] = -1;
                continue;
            }
            f.position[0] = f.position[1] = counter++;
        }
        if (type->kind == GK_CONTENTS_WRAPPER && kept_count(s) == 1) ++counter;
        if (canonical && type->kind == GK_SET && s->fields != nullptr) {
            std::vector<int32_t> order = canonical_order(type, s);
            for (size_t rank = 0; rank < order.size(); ++rank)
                s->fields[order[rank]].position[1] = first + int32_t(rank);
        }
    }
}

const void* ctable_fixed_identification(const gen_type* type) {
    if (type == nullptr || (type->kind != GK_EMBEDDED_PDV && type->kind != GK_CHARACTER_STRING))
        return nullptr;
    auto known = fixed_identifications.find(type);
    if (known != fixed_identifications.end()) return known->second;
    const void* fixed = fixed_identification_of(type);
    fixed_identifications.emplace(type, fixed);
    return fixed;
}

int32_t ctable_element_field_index(const gen_type* type) {
    const gen_field* element = element_record_of(type);
    return element != nullptr ? element->position[0] : -1;
}

void ctable_assign_aux_indexes(codegen_model* model) {
    aux = aux_state{};
    ct.aux_counter = 1;
    int32_t count = numbered_type_count(model);
    if (ct.type_count < count) ct.type_count = count;
    ensure_index_array(ct.aux_index, ct.type_count);
    bool per = flag_on(flag::per) || flag_on(flag::uper);
    const uint8_t* marks = numbered_type_marks(model);
    for (int32_t i = 0; i < count; ++i) {
        gen_type* type = numbered_type(model, i);
        if (type == nullptr) continue;
        if (marks != nullptr ? (marks[i] & CT_MARK_REMOVED) != 0 : no_representation(type)) continue;
        if (const named_item_table* table = named_items_of(type)) {
            ct.aux_index[i] = int32_t(named_item_run(type, table));
            continue;
        }
        if (per && kind_is_restricted_string(type->kind) && type->info != nullptr && type->info->alphabet != nullptr)
            ct.aux_index[i] = int32_t(alphabet_run(type));
    }
}

void ctable_build_fields(codegen_model* model) {
    if (positions.model != model || ct.first_field == nullptr) ctable_assign_field_positions(model);
    bool debug = option_debug();
    // Element records of list types: their names (-debug) are aux runs of their own.
    for (gen_type* list : positions.element_types) {
        gen_field* element = element_record_of(list);
        if (element->position[0] != fields_written()) position_mismatch();
        uint32_t name_index = 0;
        if (debug) name_index = append_run({name_word(element->name)}, list);
        element->aux_index = int32_t(name_index);
        ct_field_entry entry{};
        entry.offset = uint32_t(element->offset > 0 ? element->offset : 0);
        entry.type_index = type_index_word(element->type);
        entry.presence_bit = -1;
        entry.aux_index = uint16_t(name_index);
        entry.field_flags = debug ? FF_NAME_FIRST : 0;
        append_field_entry(entry);
    }
    int32_t count = numbered_type_count(model);
    const uint8_t* marks = numbered_type_marks(model);
    for (int32_t i = 0; i < count; ++i) {
        gen_type* type = numbered_type(model, i);
        if (!lists_components_at(marks, type, i) || ct.first_field[i] != fields_written()) continue;
        structure_info* s = static_cast<structure_info*>(type->detail);
        const void* fixed = ctable_fixed_identification(type);
        // The entries in table order: declaration order, or the canonical order of a SET.
        std::vector<gen_field*> fields;
        for (int32_t k = 0; s->fields != nullptr && k < s->field_count; ++k)
            if (!removed_field(s->fields[k])) fields.push_back(&s->fields[k]);
        if (fixed == nullptr)
            std::stable_sort(fields.begin(), fields.end(), [](const gen_field* a, const gen_field* b) {
                return a->position[1] < b->position[1];
            });
        group_parity groups;
        for (gen_field* f : fields) {
            uint32_t aux_index;
            if (fixed != nullptr) {
                // An own run (see ctable_assign_field_positions): the shared fields keep their
                // positions and aux runs.
                aux_index = f == &s->fields[0] ? fixed_identification_aux_run(*f, type, fixed)
                                               : component_aux_run(*f, type);
            } else {
                if (f->position[1] != fields_written()) position_mismatch();
                aux_index = component_aux_run(*f, type);
                f->aux_index = int32_t(aux_index);
            }
            ct_field_entry entry{};
            entry.offset = uint32_t(f->offset);
            entry.type_index = type_index_word(f->type);
            entry.presence_bit = f->slot == GEN_FIELD_NO_SLOT ? int16_t(-1) : int16_t(f->slot);
            entry.aux_index = uint16_t(aux_index);
            entry.field_flags = field_flags(*f, type, groups);
            append_field_entry(entry);
        }
        if (type->kind == GK_CONTENTS_WRAPPER && fields.size() == 1) {
            // Room for the decoded value: only the offset behind the encoded one.
            const gen_field* only = fields[0];
            ct_field_entry entry{};
            int32_t size = only->type != nullptr ? only->type->c_size : 0;
            entry.offset = uint32_t(only->offset + (size > 0 ? size : 0));
            append_field_entry(entry);
        }
    }
}

void ctable_build_names(codegen_model*) {
    growbuf_start(&ct.aux);
    ct_aux_word zero = 0;
    growbuf_append(&ct.aux, &zero, uint32_t(sizeof zero));
    if (!aux.words.empty())
        growbuf_append(&ct.aux, aux.words.data(), uint32_t(aux.words.size() * sizeof(ct_aux_word)));
}

void ctable_fields_reset() {
    positions = position_state{};
    aux = aux_state{};
    fixed_identifications.clear();
    ctable_tags_reset();
    ctable_open_type_refs_clear();
}
