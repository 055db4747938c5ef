// The values that the constraint and aux builders ask the value encoder for: named-item
// arrays, single values and size numbers, the pairs of bound values of value ranges and of
// the PER-visible bounds, and the flat form of PATTERN automatons. Each goes into a new
// pointer slot whose number the caller keeps.
#include "compiler/outputs/ctable_values_internal.h"

#include <algorithm>
#include <cstring>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/real_value.h"
#include "compiler/ast/target_sizes.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/num_value.h"
#include "compiler/check/alphabet_constraints.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/pattern_expressions.h"
#include "compiler/check/range_lists.h"
#include "compiler/codegen/generated_values.h"

namespace {

constexpr uint32_t POINTER = uint32_t(sizeof(void*));

int32_t slot_holding(const void* address) {
    int32_t slot = pointer_slot_new();
    pointer_slot_set(slot, address);
    return slot;
}

uint8_t* new_block(uint32_t size) {
    return static_cast<uint8_t*>(getmem(size == 0 ? 1 : size));
}

bool integer_kind(int32_t kind) {
    return kind == GK_INTEGER || kind == GK_INTEGER_UNSIGNED;
}

// The width of a bound of the type: its own C size for INTEGER kinds, the width of an
// unconstrained INTEGER (the target's long) for sizes and any other kind.
uint32_t bound_width(const gen_type* type, bool in_size) {
    if (!in_size && type != nullptr && integer_kind(type->kind) && type->c_size > 0) return uint32_t(type->c_size);
    return running_target().long_size;
}

// An integer bound: the number (MIN or MAX when null) in `width` octets; an excluded end
// moves one step inside.
void store_integer_bound(uint8_t* at, const num_value* number, bool upper, bool open, uint32_t width,
                         bool is_unsigned) {
    int64_t v;
    if (number == nullptr) {
        v = upper ? integer_width_max(width, is_unsigned) : integer_width_min(width, is_unsigned);
    } else {
        v = num_as_int64(number);
        if (open) v += upper ? -1 : 1;
    }
    store_integer(at, v, width);
}

// A HUGE INTEGER bound: a value of the type's own layout {length, pointer to octets}.
void store_huge_bound(uint8_t* at, const gen_type* type, const num_value* number) {
    if (number == nullptr) return; // MIN or MAX: no octets
    std::vector<uint8_t> octets = num_twos_complement(number);
    uint8_t* data = new_block(uint32_t(octets.size()));
    std::memcpy(data, octets.data(), octets.size());
    store_integer(at, int64_t(octets.size()), type->int_size);
    store_address(at + type->data_offset, data);
}

// The generated value of a bound or single value, built for the type (value references
// followed, no C size changed).
gen_value* built_value(gen_type* type, value_node* value) {
    if (value == nullptr) return nullptr;
    gen_value* built = static_cast<gen_value*>(getmem(uint32_t(sizeof(gen_value))));
    build_gen_value(value, type != nullptr ? type->node : nullptr, built, "SValueRange bound", GEN_VALUE_NO_VARIABLE);
    if (built->type == nullptr) built->type = type;
    return built;
}

// A text bound (REAL as text, TIME): a new block holding the NUL-terminated text.
const void* text_block(const std::string& text) {
    uint8_t* block = new_block(uint32_t(text.size() + 1));
    std::memcpy(block, text.data(), text.size());
    return block;
}

// True when a value built for `built` can be written as a value of `wanted`: the same kind,
// and no kind with fields (whose value records point into the fields of the type they were
// built for).
bool same_shape(const gen_type* built, const gen_type* wanted) {
    if (built->kind != wanted->kind) return false;
    switch (built->kind) {
    case GK_SET: case GK_SEQUENCE: case GK_CHOICE: case GK_CLASS: case GK_EMBEDDED_PDV: case GK_CHARACTER_STRING:
    case GK_CONTENTS_WRAPPER:
        return false;
    default:
        return true;
    }
}

// Encodes a value in the constrained type's representation even when the type itself has
// no type-table entry; the address a table word holds. A value built for another type of
// the same kind (a value reference of a parent type, held in other C widths) is written
// again as a value of the constrained type.
const void* encode_for_constraint(gen_value* value, gen_type* type) {
    if (value == nullptr) return nullptr;
    if (value->type == nullptr) value->type = type;
    if (type != nullptr && value->type != type && same_shape(value->type, type)) {
        gen_value* copy = static_cast<gen_value*>(getmem(uint32_t(sizeof(gen_value))));
        *copy = *value;
        copy->type = type;
        copy->encoded = nullptr;
        value = copy;
    }
    value_encode(value);
    if (value->encoded == nullptr) value_encode_unlisted(value);
    return encoded_value_address(value);
}

} // namespace

int32_t encode_size_number(uint64_t number) {
    uint32_t width = running_target().long_size;
    uint8_t* block = new_block(width);
    store_integer(block, int64_t(number), width);
    return slot_holding(block);
}

int32_t encode_single_value(gen_type* type, constraint_node* element, bool in_size) {
    if (element == nullptr || element->kind != CONSTRAINT_SINGLE_VALUE) return -1;
    value_node* written = element->operand[0].value;
    if (in_size) {
        // bound_number follows value references itself, and knows that a named number
        // holds its own number rather than a further reference.
        num_value* number = bound_number(written);
        if (number == nullptr) return -1;
        return encode_size_number(uint64_t(num_as_int64(number)));
    }
    gen_value* value = static_cast<gen_value*>(element->operand[1].word);
    if (value == nullptr) value = built_value(type, written);
    const void* address = encode_for_constraint(value, type);
    if (address == nullptr) return -1;
    return slot_holding(address);
}

namespace {

// The pair block of a range whose ends are given as numbers (INTEGER kinds, sizes).
int32_t number_pair(gen_type* type, const num_value* lower, bool lower_open, const num_value* upper, bool upper_open,
                    bool with_upper, bool in_size) {
    if (!in_size && type != nullptr && type->kind == GK_HUGE_INTEGER) {
        uint32_t size = uint32_t(std::max(type->c_size, 0));
        uint8_t* block = new_block(2 * size);
        store_huge_bound(block, type, lower);
        if (with_upper) store_huge_bound(block + size, type, upper);
        return slot_holding(block);
    }
    uint32_t width = bound_width(type, in_size);
    bool is_unsigned = in_size || (type != nullptr && type->kind == GK_INTEGER_UNSIGNED);
    uint8_t* block = new_block(2 * width);
    store_integer_bound(block, lower, false, lower_open, width, is_unsigned);
    if (with_upper) store_integer_bound(block + width, upper, true, upper_open, width, is_unsigned);
    return slot_holding(block);
}

// The number of a range endpoint (none for MIN, MAX and a value without a number).
const num_value* endpoint_number(const range_endpoint* end) {
    if (end == nullptr || end->kind == ENDPOINT_UNBOUNDED || end->value == nullptr) return nullptr;
    return bound_number(end->value);
}

} // namespace

int32_t encode_bound_pair(gen_type* type, constraint_node* element, bool in_size) {
    if (type == nullptr || element == nullptr || element->kind != CONSTRAINT_VALUE_RANGE) return -1;
    const range_endpoint* lower = element->operand[0].endpoint;
    const range_endpoint* upper = element->operand[1].endpoint;
    if (in_size || integer_kind(type->kind) || type->kind == GK_HUGE_INTEGER)
        return number_pair(type, endpoint_number(lower), lower != nullptr && lower->open != 0, endpoint_number(upper),
                           upper != nullptr && upper->open != 0, true, in_size);
    auto bound_of = [&](const range_endpoint* end) -> gen_value* {
        if (end == nullptr || end->kind == ENDPOINT_UNBOUNDED) return nullptr;
        return built_value(type, end->value);
    };
    gen_value* low = bound_of(lower);
    gen_value* high = bound_of(upper);
    switch (type->kind) {
    case GK_REAL: {
        bool as_double = type->int_size > running_target().float_size;
        uint32_t width = as_double ? 8 : 4;
        uint8_t* block = new_block(2 * width);
        // MIN and MAX are MINUS-INFINITY and PLUS-INFINITY, the least and the greatest REAL.
        value_real minus;
        minus.form = REAL_MINUS_INFINITY;
        value_real plus;
        plus.form = REAL_PLUS_INFINITY;
        store_real(block, low != nullptr ? real_of(low) : minus, as_double);
        store_real(block + width, high != nullptr ? real_of(high) : plus, as_double);
        return slot_holding(block);
    }
    case GK_REAL_DECIMAL:
    case GK_TIME: {
        uint8_t* block = new_block(2 * POINTER);
        auto text = [&](gen_value* v) -> const void* {
            if (v == nullptr) return nullptr;
            if (type->kind == GK_TIME) return text_block(v->datum != nullptr ? static_cast<const char*>(v->datum) : "");
            return text_block(real_text(real_of(v)));
        };
        store_address(block, text(low));
        store_address(block + POINTER, text(high));
        return slot_holding(block);
    }
    default:
        return -1;
    }
}

int32_t encode_bound_numbers(gen_type* type, const num_value* lower, const num_value* upper, bool in_size) {
    if (type == nullptr) return -1;
    return number_pair(type, lower, false, upper, false, upper != nullptr, in_size);
}

bool named_number_held(const gen_type* type, const named_item& item) {
    if (type->kind != GK_INTEGER && type->kind != GK_INTEGER_UNSIGNED) return true;
    int size = type->c_size;
    if (size < 1 || size > 8) return true;
    bool is_unsigned = type->kind == GK_INTEGER_UNSIGNED;
    if (is_unsigned && item.value.sign) return false;
    return num_byte_size(&item.value, is_unsigned) <= size;
}

int32_t encode_named_items(gen_type* type) {
    if (type == nullptr) return -1;
    const named_item_table* table = static_cast<const named_item_table*>(type->detail);
    int32_t kind = type->kind;
    bool bit_string = kind == GK_BIT_STRING_PADDED_INT || kind == GK_BIT_STRING_PADDED || kind == GK_BIT_STRING_UNBOUNDED ||
                      kind == GK_BIT_STRING_VARYING;
    bool enumerated = kind == GK_ENUMERATED || kind == GK_ENUMERATED_UNSIGNED;
    if (!bit_string && !enumerated && !integer_kind(kind)) return -1;
    if (table == nullptr || table->marker != -1 || table->items == nullptr || table->count == 0) return -1;
    std::vector<const named_item*> root;
    std::vector<const named_item*> extension;
    for (uint16_t i = 0; i < table->count; ++i)
        if (named_number_held(type, table->items[i]))
            ((table->items[i].flags & NAMED_ITEM_EXTENSION) != 0 ? extension : root).push_back(&table->items[i]);
    const target_sizes& t = running_target();
    if (kind == GK_BIT_STRING_PADDED) {
        // Named bits beyond an integer: an octet array in which every named bit is 0.
        uint32_t size = uint32_t(std::max(type->c_size, 1));
        uint8_t* mask = new_block(size);
        std::memset(mask, 0xFF, size);
        for (const named_item* item : root) {
            int64_t bit = num_as_int64(&item->value);
            if (bit >= 0 && uint64_t(bit) < uint64_t(size) * 8) mask[bit / 8] &= uint8_t(~(0x80 >> (bit % 8)));
        }
        int32_t slot = slot_holding(mask);
        slot_holding(nullptr); // no extension items
        return slot;
    }
    uint32_t width = enumerated ? (t.generic_enum_size != 0 ? t.generic_enum_size : uint32_t(type->c_size))
                     : bit_string ? t.int_size
                                  : uint32_t(std::max(type->c_size, 1));
    // One block: the root values, then the extension values.
    size_t total = root.size() + extension.size();
    uint8_t* block = new_block(uint32_t(total) * width);
    for (size_t i = 0; i < total; ++i) {
        const named_item* item = i < root.size() ? root[i] : extension[i - root.size()];
        store_integer(block + i * width, num_as_int64(&item->value), width);
    }
    int32_t slot = slot_holding(block);
    slot_holding(extension.empty() ? nullptr : block + root.size() * width);
    return slot;
}

int32_t encode_pattern(constraint_node* element) {
    if (element == nullptr || element->kind != CONSTRAINT_PATTERN) return -1;
    if (pattern_check_state(element) != PATTERN_VALID) return -1;
    pattern_state* start = pattern_automaton(element);
    if (start == nullptr) return slot_holding(nullptr); // the empty expression
    if (start->flat == nullptr) start->flat = flatten_pattern(start, &start->flat_words);
    return slot_holding(start->flat);
}
