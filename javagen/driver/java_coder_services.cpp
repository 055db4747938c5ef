// The coder-generation services of the Java generators.
#include "javagen/driver/java_coder_services.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "compiler/ast/directive_bits.h"
#include "compiler/ast/tag_list.h"
#include "compiler/ast/type_info.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/iso_time.h"
#include "compiler/basic/num_value.h"
#include "compiler/check/constraint_state.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/range_lists.h"
#include "compiler/check/size_constraints.h"
#include "compiler/codegen/tag_distinctness.h"
#include "compiler/encoding/exer_diagnostics.h"
#include "javagen/driver/java_emit.h"
#include "javagen/driver/java_literals.h"

namespace {

// Internal-error checks of these services, and the file code of the coder generator's
// literal check.
constexpr int32_t CHECK_INSERT_WITHOUT_LOOKUP = 1029;
constexpr char CODER_FILE_CODE[] = "0010";
constexpr int32_t CHECK_HUGE_LITERAL = 2754;

// The items of a byte array per line.
constexpr int32_t BYTES_PER_LINE = 12;

// The lowest bit in which the two keys differ: the lowest differing nibble, then the
// lowest differing bit inside it.
int lowest_differing_bit(uint32_t a, uint32_t b) {
    uint32_t diff = a ^ b;
    int nibble = 0;
    while (((diff >> (4 * nibble)) & 0xFu) == 0)
        ++nibble;
    int bit = 4 * nibble;
    while (((diff >> bit) & 1u) == 0)
        ++bit;
    return bit;
}

// The number of a range bound, or none.
const num_value* bound_of(value_node* value) {
    return value != nullptr ? bound_number(value) : nullptr;
}

bool is_zero(const num_value* n) {
    return n != nullptr && num_equal(n, &num_zero);
}

} // namespace

bool toed_kind_selected(int32_t kind) {
    switch (kind) {
    case GK_ANY:
    case GK_CHOICE:
    case GK_ANY_LINKED:
    case GK_ANY_DLINKED:
    case GK_OPEN_TYPE:
    case GK_OPEN_TYPE_DEFER:
    case GK_OPEN_TYPE_OBJHANDLE:
        return false;
    default:
        return true;
    }
}

uint32_t* critbit_find(uint32_t key, critbit_tree* tree) {
    critbit_node** slot = &tree->root;
    while (*slot != nullptr) {
        critbit_node* node = *slot;
        if (node->entry[0] == key) return node->entry;
        int bit = lowest_differing_bit(node->entry[0], key);
        slot = &node->child[(node->entry[0] >> bit) & 1u];
    }
    tree->empty_slot = slot;
    return nullptr;
}

uint32_t* critbit_insert(uint32_t key, critbit_tree* tree) {
    if (tree->empty_slot == nullptr) exer_internal_error(JAVA_EMIT_FILE_CODE, CHECK_INSERT_WITHOUT_LOOKUP);
    auto* node = static_cast<critbit_node*>(getmem(sizeof(critbit_node)));
    node->entry[0] = key;
    if (tree->last != nullptr)
        tree->last->next = node;
    else
        tree->head = node;
    tree->last = node;
    *tree->empty_slot = node;
    tree->empty_slot = nullptr;
    return node->entry;
}

std::string java_range_condition(const range_cell* list, const char* variable, int32_t level) {
    std::string var = variable != nullptr ? variable : "";
    num_value* lowest = nullptr;
    num_value* highest = nullptr;
    int_ranges_bounds(const_cast<range_cell*>(list), &lowest, &highest);
    if (lowest != nullptr && highest != nullptr && is_zero(lowest) && is_zero(highest)) return var + " == 0";
    std::vector<std::string> terms;
    for (const range_cell* cell = list; cell != nullptr; cell = cell->next) {
        if (range_is_marker(cell)) continue;
        const num_value* low = bound_of(cell->lower);
        if ((cell->flags & RANGE_IS_RANGE) == 0) {
            if (low != nullptr) terms.push_back("(" + var + " == " + num_to_text(low) + ")");
            continue;
        }
        const num_value* high = bound_of(cell->upper);
        bool test_low = (cell->flags & RANGE_LOWER_MIN) == 0 && low != nullptr && !is_zero(low);
        bool test_high = (cell->flags & RANGE_UPPER_MAX) == 0 && high != nullptr;
        if (test_low && test_high)
            terms.push_back("(" + var + " >= " + num_to_text(low) + " && " + var + " <= " + num_to_text(high) + ")");
        else if (test_low)
            terms.push_back("(" + var + " >= " + num_to_text(low) + ")");
        else if (test_high)
            terms.push_back("(" + var + " <= " + num_to_text(high) + ")");
    }
    if (terms.size() == 1) return terms[0].substr(1, terms[0].size() - 2);
    std::string text;
    for (const std::string& term : terms) {
        if (!text.empty()) text += " ||\n" + java_indentation(level + 1);
        text += term;
    }
    return text;
}

uint16_t range_check_flags(const range_cell* list, num_value** low, num_value** high, int mode) {
    num_value* lowest = nullptr;
    num_value* highest = nullptr;
    uint16_t marks = int_ranges_bounds(const_cast<range_cell*>(list), &lowest, &highest);
    uint16_t flags = marks & (RANGE_LOWER_MIN | RANGE_UPPER_MAX);
    if (lowest == nullptr) flags |= RANGE_LOWER_MIN;
    if (highest == nullptr) flags |= RANGE_UPPER_MAX;
    bool bounded = (flags & (RANGE_LOWER_MIN | RANGE_UPPER_MAX)) == 0;
    bool single = bounded && num_equal(lowest, highest);
    if ((mode & 1) != 0) {
        if ((flags & RANGE_UPPER_MAX) == 0 && is_zero(highest)) single = true;
        if ((flags & RANGE_LOWER_MIN) == 0 && is_zero(lowest)) flags |= RANGE_LOWER_MIN;
    }
    if (!single) flags |= 1;
    if (low != nullptr) *low = lowest;
    if (high != nullptr) *high = highest;
    return flags;
}

bool ranges_are_bounded(const range_cell* list, int mode) {
    if (list == nullptr || range_is_marker(list)) return false;
    for (const range_cell* cell = list; cell != nullptr; cell = cell->next) {
        if ((cell->flags & RANGE_IS_RANGE) == 0) continue;
        bool no_lower = (cell->flags & RANGE_LOWER_MIN) != 0;
        bool no_upper = (cell->flags & RANGE_UPPER_MAX) != 0;
        if (no_lower && no_upper) return false;
        if ((mode & 1) != 0 && no_upper && is_zero(bound_of(cell->lower))) return false;
    }
    return true;
}

bool range_is_single_value(const range_cell* range, int mode) {
    if (range == nullptr) return false;
    if ((range->flags & RANGE_IS_RANGE) == 0) return true;
    const num_value* low = (range->flags & RANGE_LOWER_MIN) == 0 ? bound_of(range->lower) : nullptr;
    const num_value* high = (range->flags & RANGE_UPPER_MAX) == 0 ? bound_of(range->upper) : nullptr;
    if (low != nullptr && high != nullptr && num_equal(low, high)) return true;
    if ((mode & 1) != 0 && (range->flags & (RANGE_UPPER_OPEN | RANGE_UPPER_MAX)) == 0) return is_zero(high);
    return false;
}

const char* java_integer_literal(const num_value* number, const gen_type* type, uint32_t flags) {
    if (type != nullptr && type->kind == GK_HUGE_INTEGER) exer_internal_error(CODER_FILE_CODE, CHECK_HUGE_LITERAL);
    int size = type != nullptr && type->c_size > 4 ? type->c_size : 4;
    if ((flags & 1u) != 0) size = 4;
    java_value_cell cell{};
    cell.number = num_copy(number != nullptr ? number : &num_zero);
    cell.flags = VALUE_CELL_FIT | (type != nullptr && type->kind == GK_INTEGER_UNSIGNED ? VALUE_CELL_UNSIGNED : 0u);
    cell.size = size;
    cell.line = type != nullptr ? type->line : 0;
    number_fit_declared(&cell);
    return java_int_text(cell);
}

std::vector<uint8_t> oid_contents_octets(const std::vector<uint64_t>& arcs, bool is_oid, int32_t max_length) {
    std::vector<uint64_t> subidentifiers;
    size_t first = 0;
    if (is_oid && arcs.size() >= 2) {
        uint64_t top = arcs[0] == 1 ? 40 : arcs[0] == 2 ? 80 : 0;
        subidentifiers.push_back(top + arcs[1]);
        first = 2;
    }
    for (size_t i = first; i < arcs.size(); ++i)
        subidentifiers.push_back(arcs[i]);
    std::vector<uint8_t> octets;
    for (uint64_t value : subidentifiers) {
        uint8_t groups[10];
        int count = 0;
        do {
            groups[count++] = uint8_t(value & 0x7Fu);
            value >>= 7;
        } while (value != 0);
        while (count > 0) {
            --count;
            octets.push_back(uint8_t(groups[count] | (count > 0 ? 0x80u : 0u)));
        }
    }
    if (max_length > 0 && octets.size() > size_t(max_length)) octets.resize(size_t(max_length));
    return octets;
}

std::string java_oid_byte_array(const std::vector<uint64_t>& arcs, bool is_oid, int32_t max_length, int32_t level) {
    std::vector<uint8_t> octets = oid_contents_octets(arcs, is_oid, max_length);
    std::string text = "{ ";
    for (size_t i = 0; i < octets.size(); ++i) {
        if (i > 0) text += ", ";
        if (i > 0 && i % size_t(BYTES_PER_LINE) == 0) text += "\n" + java_indentation(level + 1);
        char item[16];
        std::snprintf(item, sizeof item, "(byte)0x%02X", unsigned(octets[i]));
        text += item;
    }
    text += "\n" + java_indentation(level) + "}";
    return text;
}

int32_t hex_digits_to_write(int32_t digits, int32_t size) {
    if (size < 1) return digits;
    if (size < digits / 2) return 2 * size;
    return digits;
}

std::string java_byte_array_text(int32_t level, const std::string& value, int32_t length, int32_t size,
                                 bool is_bit_string, bool* padding_changed) {
    int32_t present = int32_t(value.size());
    int32_t digits = 0;
    int32_t unused = 0;
    int32_t declared_digits = 0;
    if (is_bit_string) {
        digits = length >= 1 ? (length + 3) / 4 : 0;
        if (digits > present) digits = present;
        unused = (4 - length % 4) % 4;
        declared_digits = size > 0 ? (size + 3) / 4 : 0;
    } else {
        digits = hex_digits_to_write(present, length);
        if (digits > present) digits = present;
        declared_digits = 2 * size;
    }
    if (digits == 0 && declared_digits <= 0) return "{}";
    std::string text = "{";
    int32_t items = 0;
    auto item = [&](const std::string& piece) {
        if (items > 0) text += ", ";
        if (items > 0 && items % BYTES_PER_LINE == 0) text += "\n" + java_indentation(level + 1);
        text += piece;
        ++items;
    };
    int32_t pairs = digits / 2;
    bool odd = digits % 2 != 0;
    int32_t full_pairs = odd ? pairs : pairs - 1; // the pairs before the last element
    for (int32_t i = 0; i < full_pairs; ++i)
        item("(byte)0x" + value.substr(size_t(2 * i), 2));
    if (digits > 0) {
        size_t last = size_t(2 * full_pairs);
        std::string first_digit = value.substr(last, 1);
        std::string second_digit = odd ? "0" : value.substr(last + 1, 1);
        if (is_bit_string && unused != 0) {
            std::string& masked = odd ? first_digit : second_digit;
            char c = masked[0];
            int nibble = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10
                         : c >= 'a' && c <= 'f' ? c - 'a' + 10 : 0;
            int kept = nibble & ~((1 << unused) - 1);
            if (kept != nibble && padding_changed != nullptr) *padding_changed = true;
            const char* hex = "0123456789ABCDEF";
            masked = std::string(1, hex[kept]);
        }
        item("(byte)0x" + first_digit + second_digit);
    }
    for (int32_t written = (digits + 1) / 2; written < (declared_digits + 1) / 2; ++written)
        item("0x00");
    text += "\n" + java_indentation(level) + "}";
    return text;
}

// --- Tag dispatch ------------------------------------------------------------------------

namespace {

constexpr int32_t CHECK_ALTERNATIVE_WITHOUT_TAG = 1028;

bool has_own_tag(const gen_type* type) {
    return short_array_count(type->tags) != 0;
}

const structure_info* structure_of_type(const gen_type* type) {
    if (type == nullptr) return nullptr;
    switch (type->kind) {
    case GK_SET:
    case GK_SEQUENCE:
    case GK_CHOICE:
        return static_cast<const structure_info*>(type->detail);
    default:
        return nullptr;
    }
}

bool is_untagged_choice(const gen_type* type) {
    const structure_info* alternatives = structure_of_type(type);
    return type->kind == GK_CHOICE && !has_own_tag(type) && alternatives != nullptr && alternatives->field_count > 0;
}

// The tag set of a type, computed on demand; none for the two sentinels.
const tag_set* usable_tag_set(const gen_type* type) {
    if (type->tag_set == nullptr) compute_tag_set(const_cast<gen_type*>(type));
    const tag_set* set = tag_set_of(type);
    if (set == empty_tag_set() || set == error_tag_set()) return nullptr;
    return set;
}

// Adds the tag and its flag-word bits to the entry and the table's flags.
void add_tag(std::vector<toed_tag_item>& tags, uint32_t& flags, uint16_t tag, uint32_t word) {
    uint32_t flag_byte = word >> 24;
    tags.push_back(toed_tag_item{static_cast<uint8_t>(flag_byte & 0x3), tag});
    flags |= (flag_byte & 0x3) | (((flag_byte >> 2) & 0xF) << 2);
}

// The tags of every alternative of an untagged CHOICE: an alternative's own tag, or the
// tags of a nested untagged CHOICE's alternatives through its tag set.
void gather_alternative_tags(const gen_type* choice, std::vector<toed_tag_item>& tags, uint32_t& flags) {
    const structure_info* alternatives = structure_of_type(choice);
    for (int32_t i = 0; i < alternatives->field_count; ++i) {
        const gen_field& alternative = alternatives->fields[i];
        if ((alternative.flags & GEN_FIELD_EXTENSION_MARKER) != 0 || !toed_field_is_coded(&alternative)) continue;
        const gen_type* type = alternative.type;
        if (has_own_tag(type)) {
            add_tag(tags, flags, type->tags->slots[0], (type->tags->count_word >> 24) << 24);
            continue;
        }
        const tag_set* inner = usable_tag_set(type);
        uint32_t count = tag_set_count(inner);
        if (count == 0) exer_internal_error(JAVA_EMIT_FILE_CODE, CHECK_ALTERNATIVE_WITHOUT_TAG);
        for (uint32_t k = 0; k < count; ++k) {
            if (inner->entries[k].tag == 0) exer_internal_error(JAVA_EMIT_FILE_CODE, CHECK_ALTERNATIVE_WITHOUT_TAG);
            add_tag(tags, flags, inner->entries[k].tag, inner->entries[k].word);
        }
    }
}

toed_tag_item* arena_items(const std::vector<toed_tag_item>& tags) {
    auto* items = static_cast<toed_tag_item*>(getmem(static_cast<uint32_t>(sizeof(toed_tag_item) * (tags.size() + 1))));
    std::copy(tags.begin(), tags.end(), items);
    return items;
}

} // namespace

bool toed_field_is_coded(const gen_field* field) {
    const gen_type* type = field->type;
    if (type == nullptr) return false;
    if (type->info == nullptr) return true;
    return (type->info->directives[0] & DIR1_USERFIELD) == 0 && (type->info->directives[1] & DIR2_REMOVE) == 0;
}

bool choice_has_untagged_alternative(const gen_type* type) {
    const tag_set* set = type != nullptr ? usable_tag_set(type) : nullptr;
    uint32_t count = tag_set_count(set);
    for (uint32_t i = 0; i < count; ++i)
        if (set->entries[i].tag == 0) return true;
    return false;
}

std::vector<gen_field*> sorted_fields(const structure_info* structure) {
    std::vector<gen_field*> fields;
    for (int32_t i = 0; structure != nullptr && structure->fields != nullptr && i < structure->field_count; ++i)
        fields.push_back(&structure->fields[i]);
    std::stable_sort(fields.begin(), fields.end(),
                     [](const gen_field* a, const gen_field* b) { return a->position[1] < b->position[1]; });
    return fields;
}

toed_tag_index* toed_build_tag_index(const gen_type* type, const gen_type* generated) {
    const structure_info* structure = structure_of_type(generated);
    if (structure == nullptr || type == nullptr) return nullptr;
    auto* index = static_cast<toed_tag_index*>(getmem(sizeof(toed_tag_index)));
    int32_t field_count = structure->fields != nullptr ? structure->field_count : 0;
    index->entries =
        static_cast<toed_tag_entry*>(getmem(static_cast<uint32_t>(sizeof(toed_tag_entry) * (field_count + 1))));
    uint32_t flags = 0;
    int32_t count = 0;
    for (int32_t i = 0; i < field_count; ++i) {
        const gen_field& field = structure->fields[i];
        if (!toed_field_is_coded(&field) || (field.flags & GEN_FIELD_EXTENSION_MARKER) != 0) continue;
        if (!is_untagged_choice(field.type)) continue;
        if (choice_has_untagged_alternative(field.type)) {
            index->open_component = &field;
            continue;
        }
        std::vector<toed_tag_item> tags;
        gather_alternative_tags(field.type, tags, flags);
        index->entries[count++] = toed_tag_entry{arena_items(tags), &field, static_cast<int32_t>(tags.size())};
    }
    const tag_set* own = usable_tag_set(type);
    uint32_t items = tag_set_count(own);
    for (uint32_t k = 0; k < items && count < field_count; ++k) {
        const tag_set_entry& item = own->entries[k];
        if (item.tag == 0) continue;
        uint32_t position = tag_entry_position(item);
        const gen_field* field = nullptr;
        for (int32_t i = 0; i < field_count && field == nullptr; ++i) {
            const gen_field& candidate = structure->fields[i];
            if (candidate.type == nullptr) continue;
            uint32_t at = candidate.type->tag_position > 0 ? static_cast<uint32_t>(candidate.type->tag_position)
                                                           : static_cast<uint32_t>(i + 1);
            if (at == position) field = &candidate;
        }
        if (field == nullptr || !toed_field_is_coded(field) || is_untagged_choice(field->type)) continue;
        std::vector<toed_tag_item> tags;
        add_tag(tags, flags, item.tag, item.word);
        index->entries[count++] = toed_tag_entry{arena_items(tags), field, 1};
    }
    index->entry_count = count;
    index->flags = flags;
    return index;
}

bool struct_needs_tag_dispatch(const structure_info* structure) {
    int32_t coded = 0;
    int32_t needing = 0;
    for (int32_t i = 0; structure != nullptr && structure->fields != nullptr && i < structure->field_count; ++i) {
        const gen_field& field = structure->fields[i];
        if (!toed_field_is_coded(&field)) continue;
        ++coded;
        if (!has_own_tag(field.type) || (field.flags & GEN_FIELD_EXTENSION_MARKER) != 0) ++needing;
    }
    return coded > 1 && needing > 0;
}

// --- Literal writers ---------------------------------------------------------------------

std::string java_time_args(const char* text, bool generalized) {
    time_fields fields{};
    if (text != nullptr)
        parse_time_value_text(text, static_cast<int32_t>(std::strlen(text)), generalized, &fields);
    char buffer[160];
    if (generalized)
        std::snprintf(buffer, sizeof buffer, "%d, %d, %d, %d, %d, %d, %d, %d, %s", fields.year, fields.month,
                      fields.day, fields.hour, fields.minute, fields.second, fields.zone_offset, fields.milliseconds,
                      fields.utc != 0 ? "true" : "false");
    else
        std::snprintf(buffer, sizeof buffer, "%d, %d, %d, %d, %d, %d, %d", fields.year, fields.month, fields.day,
                      fields.hour, fields.minute, fields.second, fields.zone_offset);
    return buffer;
}

void java_write_time_args(FILE* out, const char* text, bool generalized) {
    std::fputs(java_time_args(text, generalized).c_str(), out);
}

void java_write_oid_byte_array(FILE* out, const std::vector<uint64_t>& arcs, bool is_oid, int32_t max_length,
                               int32_t level) {
    std::fputs(java_oid_byte_array(arcs, is_oid, max_length, level).c_str(), out);
}

int32_t java_write_byte_array(FILE* out, int32_t level, const std::string& value, int32_t length, int32_t size,
                              bool is_bit_string, const char* suffix) {
    const char* tail = suffix != nullptr ? suffix : "";
    if (length == 0) {
        std::fprintf(out, "{}%s", tail);
        return value.empty() ? 0 : 1;
    }
    bool padding_changed = false;
    std::fprintf(out, "%s%s", java_byte_array_text(level, value, length, size, is_bit_string, &padding_changed).c_str(),
                 tail);
    return length;
}

bool toed_needs_constraint_check(const gen_type* type, int mode) {
    if (type == nullptr || type->info == nullptr) return false;
    const type_info* info = type->info;
    if ((info->directives[0] & DIRECTIVE1_EXTENSIBLE) == 0) return false;
    if (mode != 1) return true;
    return info->root_sizes != nullptr || constraint_has_size(info->constraints);
}
