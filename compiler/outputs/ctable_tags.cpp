// The tag table of the control table: every type's own tag list and the component tag
// block of each SET, SEQUENCE, CHOICE, EMBEDDED PDV and CHARACTER STRING, interned so that
// equal lists and blocks are stored once, the PDU tag list at the end, and the SET ordering
// list that takes the blocks of the types marked for it once the indexes passed 16 bits.
//
// The indexes are laid out in one walk over the types in table order (tag list first,
// then the block of each type); the walk also records the words, so the table that
// ctable_build_tags writes is exactly the layout that the indexes describe.
#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/tag_list.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/codegen/tag_distinctness.h"
#include "compiler/outputs/ctable_fields_internal.h"

using namespace ctable_fields_detail;

namespace {

// The state of one build's tag layout.
struct tag_layout {
    const codegen_model* model = nullptr;
    std::unordered_map<std::string, uint32_t> interned;          // tag lists and blocks
    std::vector<uint16_t> words;                                  // the tag table before the PDU list
    std::unordered_map<std::string, uint32_t> ordering_interned;  // entries of the SET ordering list
    std::vector<uint16_t> ordering_words;
    bool limit_reported = false;
};
tag_layout layout;

// The options under which the tag table is built (and the SET ordering list with it).
bool tag_rules_selected() {
    return flag_on(flag::ber) || flag_on(flag::der) || flag_on(flag::cer) || flag_on(flag::oer) || flag_on(flag::coer);
}

// A per-type index array of the builder state, allocated with -1 in every word when the
// driver did not allocate it.
void ensure_index_array(int32_t*& array, int32_t count) {
    if (array != nullptr || count <= 0) return;
    array = static_cast<int32_t*>(getmem(uint32_t(count) * uint32_t(sizeof(int32_t))));
    std::fill(array, array + count, -1);
}

// One pair of a pair list: the tag word and the number it leads to.
struct tag_pair {
    uint16_t tag;
    uint16_t number;
};

// The pairs of a tag set (the entry for unknown extensions, tag 0, left out), in tag order.
std::vector<tag_pair> pairs_of_set(const tag_set* set) {
    std::vector<tag_pair> pairs;
    if (set == nullptr || set == empty_tag_set() || set == error_tag_set()) return pairs;
    uint32_t n = tag_set_count(set);
    for (uint32_t k = 0; k < n; ++k) {
        const tag_set_entry& entry = set->entries[k];
        if (entry.tag == 0) continue;
        pairs.push_back(tag_pair{entry.tag, uint16_t(tag_entry_position(entry))});
    }
    std::stable_sort(pairs.begin(), pairs.end(), [](const tag_pair& a, const tag_pair& b) { return a.tag < b.tag; });
    return pairs;
}

// Renumbers the pairs of a SET or CHOICE to the decoders' count of field entries. A tag set
// numbers the components by declaration (the field's number plus one); the table holds the
// field entries in the order of the structure's field array (tag order for CHOICEs and SETs
// under PER and canonical XER) and a SET's in canonical order under DER and CER, which each
// field's second position gives.
void renumber_to_table_order(std::vector<tag_pair>& pairs, const structure_info* s) {
    if (s == nullptr || s->fields == nullptr) return;
    int32_t first = -1, last = -1, kept = 0;
    for (int32_t i = 0; i < s->field_count; ++i) {
        if (removed_field(s->fields[i])) continue;
        ++kept;
        if (first < 0 || s->fields[i].position[0] < first) first = s->fields[i].position[0];
        if (s->fields[i].position[0] > last) last = s->fields[i].position[0];
    }
    // Nothing to do before the field entries were placed (every kept field at one place).
    if (first < 0 || (kept > 1 && first == last)) return;
    for (tag_pair& p : pairs) {
        const int32_t number = int32_t(p.number) - 1;
        for (int32_t i = 0; i < s->field_count; ++i) {
            const gen_field& f = s->fields[i];
            if (f.number != number || removed_field(f) || f.position[1] < 0) continue;
            p.number = uint16_t(f.position[1] - first + 1);
            break;
        }
    }
}

// Whether the type is a SET or CHOICE whose tag set is known.
bool has_tag_set(const gen_type* type) {
    const tag_set* set = tag_set_of(type);
    return set != nullptr && set != empty_tag_set() && set != error_tag_set() && tag_set_count(set) > 0;
}

// The number of components of a structure that have field entries.
int32_t kept_components(const structure_info* s) {
    int32_t n = 0;
    if (s != nullptr && s->fields != nullptr)
        for (int32_t i = 0; i < s->field_count; ++i)
            if (!removed_field(s->fields[i])) ++n;
    return n;
}

// Whether the type's generated record has component tag information: a SET or CHOICE with
// a tag set, or a SEQUENCE, EMBEDDED PDV or CHARACTER STRING with components.
bool has_component_tags(const gen_type* type) {
    switch (type->kind) {
    case GK_SET:
    case GK_CHOICE: return has_tag_set(type);
    case GK_SEQUENCE:
    case GK_EMBEDDED_PDV:
    case GK_CHARACTER_STRING: return kept_components(structure_of_type(type)) > 0;
    default: return false;
    }
}

// The own pair list of a SEQUENCE component: its first tag leading to the component; the
// tags of the alternatives of an untagged CHOICE, each leading to the component; nothing for
// an untagged open type or ANY.
std::vector<tag_pair> component_pairs(const gen_field& field) {
    std::vector<tag_pair> pairs;
    const gen_type* type = field.type;
    if (type == nullptr) return pairs;
    if (short_array_count(type->tags) > 0 && type->tags->slots != nullptr) {
        pairs.push_back(tag_pair{type->tags->slots[0], uint16_t(field.number + 1)});
        return pairs;
    }
    if (type->kind == GK_CHOICE) {
        // Every tag that starts an alternative starts this component.
        pairs = pairs_of_set(tag_set_of(type));
        for (tag_pair& p : pairs) p.number = uint16_t(field.number + 1);
    }
    return pairs;
}

// The mark of the model's type flag word (bit 30) that asks for the SET ordering list; the
// type table reads the same bit for its 0x800 mark of the optional-component count.
constexpr uint32_t TYPE_FLAG_ORDERING_LIST = 0x40000000;

// Whether the model marks the type for the SET ordering list.
bool marked_for_ordering(const gen_type* type) {
    bool kind = type->kind == GK_SET || type->kind == GK_SEQUENCE || type->kind == GK_EMBEDDED_PDV ||
                type->kind == GK_CHARACTER_STRING;
    return kind && (type->flags & TYPE_FLAG_ORDERING_LIST) != 0;
}

// Reports the 16-bit limit of pair-list indexes once per build.
void report_index_limit(const gen_type* type) {
    if (layout.limit_reported) return;
    layout.limit_reported = true;
    const char* module = type->module != nullptr ? atom_text(type->module->name) : "";
    report_error(ERROR_PLAIN, 0, type->line, msg::C0923E, module);
}

// Interns a list of words (relative form `key`): the index of an equal earlier list, or
// the running index, with the words appended. The first `index_words` words are offsets
// from the list's own start and become tag-table indexes.
uint32_t intern_words(const intern_key& key, const std::vector<uint32_t>& words, int32_t index_words,
                      const gen_type* type) {
    auto found = layout.interned.find(key.bytes());
    if (found != layout.interned.end()) return found->second;
    uint32_t start = ct.tag_counter;
    for (size_t k = 0; k < words.size(); ++k) {
        uint32_t w = words[k];
        if (int32_t(k) < index_words) {
            w += start;
            if (w > 0xFFFF) report_index_limit(type);
        }
        layout.words.push_back(uint16_t(w));
    }
    ct.tag_counter += uint32_t(words.size());
    layout.interned.emplace(key.bytes(), start);
    return start;
}

// The own tag list of a type: count, then the tags outermost first.
uint32_t intern_tag_list(const gen_type* type) {
    uint32_t n = short_array_count(type->tags);
    if (type->tags == nullptr || type->tags->slots == nullptr) n = 0;
    intern_key key('T');
    std::vector<uint32_t> words;
    words.push_back(n);
    key.word(n);
    for (uint32_t k = 0; k < n; ++k) {
        words.push_back(type->tags->slots[k]);
        key.word(type->tags->slots[k]);
    }
    return intern_words(key, words, 0, type);
}

// Appends a pair list (count, then pairs) to the words and the key.
void append_pairs(const std::vector<tag_pair>& pairs, std::vector<uint32_t>& words, intern_key& key) {
    words.push_back(uint32_t(pairs.size()));
    key.word(pairs.size());
    for (const tag_pair& p : pairs) {
        words.push_back(p.tag);
        words.push_back(p.number);
        key.word(p.tag);
        key.word(p.number);
    }
}

// The component tag block of a type in the tag table.
uint32_t intern_block(const gen_type* type) {
    std::vector<uint32_t> words;
    if (type->kind == GK_SET || type->kind == GK_CHOICE) {
        intern_key key('C');
        std::vector<tag_pair> pairs = pairs_of_set(tag_set_of(type));
        // Both a SET's components and a CHOICE's alternatives may stand in canonical order
        // among the field entries, which the decoders count.
        renumber_to_table_order(pairs, structure_of_type(type));
        append_pairs(pairs, words, key);
        return intern_words(key, words, 0, type);
    }
    // SEQUENCE, EMBEDDED PDV, CHARACTER STRING: one index word per component, the
    // extension word, then each component's own pair list.
    const structure_info* s = structure_of_type(type);
    std::vector<const gen_field*> fields;
    for (int32_t i = 0; i < s->field_count; ++i)
        if (!removed_field(s->fields[i])) fields.push_back(&s->fields[i]);
    int32_t n = int32_t(fields.size());
    intern_key key('S');
    words.assign(size_t(n), 0);
    if (type->ext_count != 0) {
        int32_t extension_word = type->count - type->userfields_before - type->ext_count + 1;
        words.push_back(uint32_t(extension_word));
        key.word(uint32_t(extension_word));
    }
    for (int32_t k = 0; k < n; ++k) {
        words[size_t(k)] = uint32_t(words.size());
        key.word(words[size_t(k)]);
        append_pairs(component_pairs(*fields[size_t(k)]), words, key);
    }
    return intern_words(key, words, n, type);
}

// The entry of a type in the SET ordering list: per component its tag word (0 for an
// untagged component), then, for a type with the EXTENSIBLE mark, the number of root
// components plus one.
uint32_t intern_ordering(const gen_type* type) {
    const structure_info* s = structure_of_type(type);
    std::vector<uint16_t> words;
    for (int32_t i = 0; s != nullptr && i < s->field_count; ++i) {
        const gen_field& field = s->fields[i];
        if (removed_field(field)) continue;
        uint16_t tag = 0;
        for (const tag_pair& p : component_pairs(field))
            if (p.number == uint16_t(field.number + 1) && short_array_count(field.type->tags) > 0) {
                tag = p.tag;
                break;
            }
        words.push_back(tag);
    }
    if ((type->flags & GEN_TYPE_EXTENSIBLE) != 0) words.push_back(uint16_t(type->count - type->ext_count + 1));
    intern_key key('O');
    key.raw(words.data(), words.size() * sizeof(uint16_t));
    auto found = layout.ordering_interned.find(key.bytes());
    if (found != layout.ordering_interned.end()) return found->second;
    uint32_t start = ct.set_ordering_counter;
    layout.ordering_words.insert(layout.ordering_words.end(), words.begin(), words.end());
    ct.set_ordering_counter += uint32_t(words.size());
    layout.ordering_interned.emplace(key.bytes(), start);
    return start;
}

// Switches to the second index variant once the running index passed 16 bits.
void note_running_index() {
    if (ct.tag_counter > 0xFFFF) ct.second_variant = true;
}

} // namespace

void ctable_assign_tag_indexes(codegen_model* model) {
    layout = tag_layout{};
    layout.model = model;
    ct.tag_counter = 0;
    ct.set_ordering_counter = 0;
    ct.second_variant = false;
    int32_t count = numbered_type_count(model);
    if (ct.type_count < count) ct.type_count = count;
    ensure_index_array(ct.tag_index, ct.type_count);
    ensure_index_array(ct.tag_index2, ct.type_count);
    ensure_index_array(ct.block_index, ct.type_count);
    ensure_index_array(ct.block_index2, ct.type_count);
    bool ordering_rules = tag_rules_selected();
    for (int32_t i = 0; i < count; ++i) {
        gen_type* type = numbered_type(model, i);
        if (type == nullptr) continue;
        bool second = ct.second_variant;
        uint32_t list = intern_tag_list(type);
        ct.tag_index[i] = int32_t(list);
        if (second) ct.tag_index2[i] = int32_t(list);
        note_running_index();
        if (!has_component_tags(type)) continue;
        second = ct.second_variant;
        if (second && ordering_rules && marked_for_ordering(type)) {
            // The block goes to the SET ordering list instead of the tag table.
            uint32_t entry = intern_ordering(type);
            ct.block_index[i] = int32_t(entry);
            ct.block_index2[i] = int32_t(entry);
            continue;
        }
        uint32_t block = intern_block(type);
        ct.block_index[i] = int32_t(block);
        if (second) ct.block_index2[i] = int32_t(block);
        note_running_index();
    }
}

bool ctable_block_in_ordering_list(int32_t type) {
    if (!ct.second_variant || ct.block_index2 == nullptr || type < 0 || type >= ct.type_count) return false;
    gen_type* record = numbered_type(layout.model, type);
    return record != nullptr && ct.block_index2[type] >= 0 && tag_rules_selected() && marked_for_ordering(record);
}

void ctable_build_tags(codegen_model* model) {
    if (layout.model != model || ct.tag_index == nullptr) ctable_assign_tag_indexes(model);
    growbuf_start(&ct.tags);
    if (!layout.words.empty())
        growbuf_append(&ct.tags, layout.words.data(), uint32_t(layout.words.size() * sizeof(uint16_t)));
    ct.pdu_tag_list_start = -1;
    const tag_set* pdu_tags = model != nullptr ? static_cast<const tag_set*>(model->pdu_tags) : nullptr;
    std::vector<tag_pair> pairs = pairs_of_set(pdu_tags);
    if (pdu_tags != nullptr && pdu_tags != empty_tag_set() && pdu_tags != error_tag_set()) {
        ct.pdu_tag_list_start = int32_t(ct.tags.used / sizeof(uint16_t));
        std::vector<uint16_t> words;
        words.push_back(uint16_t(pairs.size()));
        for (const tag_pair& p : pairs) {
            words.push_back(p.tag);
            words.push_back(p.number);
        }
        growbuf_append(&ct.tags, words.data(), uint32_t(words.size() * sizeof(uint16_t)));
    }
}

const uint16_t* ctable_set_ordering_list() {
    if (!ct.second_variant || !tag_rules_selected() || layout.ordering_words.empty()) return nullptr;
    uint32_t bytes = uint32_t(layout.ordering_words.size() * sizeof(uint16_t));
    uint16_t* list = static_cast<uint16_t*>(getmem(bytes));
    std::copy(layout.ordering_words.begin(), layout.ordering_words.end(), list);
    return list;
}

void ctable_tags_reset() {
    layout = tag_layout{};
}
