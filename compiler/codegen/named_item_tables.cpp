// Named-item tables of the representation builder: the named numbers of an INTEGER, the
// enumerations of an ENUMERATED type and the named bits of a BIT STRING become one table
// entry each (gen_type::detail), ordered and sized for the type's kind. ENUMERATED types
// under PER also get the designer warning A1293W about enumerator values that PER never
// transmits.
#include <algorithm>
#include <vector>

#include "compiler/ast/name_table.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/num_value.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/generated_model_allocators.h"
#include "compiler/check/range_lists.h"
#include "compiler/codegen/generated_values.h"
#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/representation_builder.h"
#include "compiler/codegen/representation_internal.h"

namespace {

// The value of an entry as a 64-bit number when its magnitude fits, for the power-of-two
// test of A1293W; false when it does not.
bool small_value(const num_value& n, int64_t* out) {
    uint64_t magnitude = 0;
    for (int limb = 3; limb >= 0; --limb) magnitude = (magnitude << 16) | n.limbs[limb];
    if (magnitude > static_cast<uint64_t>(INT64_MAX)) return false;
    *out = n.sign != 0 ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    return true;
}

// Whether the entries already stand in the order reorder_enumerations makes: the root
// enumerations before the extension additions, each group by value. Equal neighbours count
// as ordered, since the exchange below swaps only an entry that must come strictly first.
bool in_enumeration_order(const named_item_table* table) {
    const named_item* items = table->items;
    for (int32_t i = 1; i < table->count; ++i) {
        bool before_extension = (items[i - 1].flags & NAMED_ITEM_EXTENSION) != 0;
        bool extension = (items[i].flags & NAMED_ITEM_EXTENSION) != 0;
        if (before_extension != extension) {
            if (before_extension) return false;
            continue;
        }
        if (num_compare(&items[i].value, &items[i - 1].value) < 0) return false;
    }
    return true;
}

// PER and time-optimized orders put the root enumerations first, each group by value. The
// entries are mostly in that order already (a linear test then leaves them as they are);
// otherwise each place takes the first entry that must come before all the others.
void reorder_enumerations(named_item_table* table) {
    if (in_enumeration_order(table)) return;
    named_item* items = table->items;
    for (int32_t i = 0; i < table->count; ++i)
        for (int32_t j = i + 1; j < table->count; ++j) {
            bool i_extension = (items[i].flags & NAMED_ITEM_EXTENSION) != 0;
            bool j_extension = (items[j].flags & NAMED_ITEM_EXTENSION) != 0;
            if ((!j_extension && i_extension) ||
                (i_extension == j_extension && num_compare(&items[j].value, &items[i].value) < 0))
                std::swap(items[i], items[j]);
        }
}

// A1293W for a non-extensible ENUMERATED whose values start at 0 and end at a value v with
// v + 1 a power of two, when v is not the last index: PER encodes the index in b bits, so
// the larger values are never transmitted.
void check_enumerator_numbering(const build_request& r, const named_item_table* table) {
    if (!(flag_explicit(flag::designerWarnings) && flag_on(flag::designerWarnings))) return;
    if (table->count == 0 || table->extension_count != 0) return;
    if (r.base->payload[3].byte != 0 || r.info->derived_from != nullptr) return;
    int64_t first = 0;
    if (!small_value(table->items[0].value, &first) || first != 0) return;
    int32_t largest_index = 0;
    for (int32_t i = 1; i < table->count; ++i)
        if (num_compare(&table->items[i].value, &table->items[largest_index].value) > 0) largest_index = i;
    int64_t v = 0;
    if (!small_value(table->items[largest_index].value, &v) || v < 0 || v >= INT32_MAX) return;
    int64_t n = table->count;
    int32_t b = n <= 256 || flag_on(flag::uniquepdu) ? per_index_bits(n) : 16;
    bool power_of_two = ((v + 1) & v) == 0;
    if (power_of_two && v != n - 1)
        report_warning(0, builder_line(), msg::A1293W, r.name != nullptr ? r.name : "", b, static_cast<int>(v),
                       table->items[largest_index].name);
}

// value_size and bound of ENUMERATED and BIT STRING from the value of larger magnitude
// among the smallest and the largest.
void size_by_magnitude(gen_type* g, const num_value& smallest, const num_value& largest) {
    num_value low = smallest;
    num_value high = largest;
    num_value low_magnitude = low;
    low_magnitude.sign = 0;
    num_value high_magnitude = high;
    high_magnitude.sign = 0;
    const num_value& chosen = num_compare(&low_magnitude, &high_magnitude) > 0 ? low : high;
    bool is_unsigned = high.sign == 0;
    g->value_size = static_cast<int16_t>(num_byte_size(&chosen, is_unsigned));
    num_value magnitude = chosen;
    magnitude.sign = high.sign != 0 ? 1 : 0;
    if (magnitude.limbs[0] == 0 && magnitude.limbs[1] == 0 && magnitude.limbs[2] == 0 && magnitude.limbs[3] == 0)
        magnitude.sign = 0;
    uint32_t report = g->kind == GK_ENUMERATED_UNSIGNED ? NUM_REPORT_UNSIGNED : 0;
    g->bound = num_to_int32(&magnitude, report, builder_line());
}

} // namespace

int32_t per_index_bits(int64_t n) {
    if (n < 2) return 0;
    int32_t bits = 0;
    for (uint64_t v = static_cast<uint64_t>(n - 1); v != 0; v >>= 1) ++bits;
    return bits;
}

void build_named_items(build_request& r, int64_t* highest_bit) {
    *highest_bit = -1;
    gen_type* g = r.generated;
    int32_t form = r.base->form;
    bool enumerated = form == FORM_ENUMERATED;
    int32_t n = 0;
    for (named_number_cell* cell = r.base->payload[0].named_numbers; cell != nullptr; cell = cell->next) ++n;
    if (n == 0) {
        if (form != FORM_INTEGER) g->bound = -1;
        return;
    }
    named_item_table* table = named_item_table_new(n);
    int32_t i = 0;
    for (named_number_cell* cell = r.base->payload[0].named_numbers; cell != nullptr && i < n; cell = cell->next, ++i) {
        value_node* entry = cell->entry;
        named_item& item = table->items[i];
        item.name = entry->name != nullptr ? entry->name->text : "";
        item.identifier = item.name;
        num_value* number = bound_number(entry);
        item.value = number != nullptr ? *number : num_zero;
        if (entry->module != nullptr && !(enumerated && codegen_state.prefix_suppression)) {
            item.module = entry->module;
            item.flags |= NAMED_ITEM_MODULE;
        }
        if (enumerated && (entry->flags & VALUE_FLAG_EXTENSION_ADDITION) != 0) {
            item.flags |= NAMED_ITEM_EXTENSION;
            ++table->extension_count;
        }
    }
    named_item* begin = table->items;
    named_item* end = table->items + n;
    if (form == FORM_BIT_STRING)
        std::stable_sort(begin, end,
                         [](const named_item& a, const named_item& b) { return num_compare(&a.value, &b.value) < 0; });
    if (enumerated && (flag_on(flag::per) || flag_on(flag::uper) || flag_on(flag::toed))) reorder_enumerations(table);
    if (enumerated) check_enumerator_numbering(r, table);
    g->detail = table;

    // The smallest and the largest value.
    const num_value* smallest = &begin->value;
    const num_value* largest = &begin->value;
    for (named_item* item = begin; item != end; ++item) {
        if (num_compare(&item->value, smallest) < 0) smallest = &item->value;
        if (num_compare(&item->value, largest) > 0) largest = &item->value;
    }
    if (form == FORM_INTEGER) {
        bool is_unsigned = g->kind == GK_INTEGER_UNSIGNED;
        if (g->kind == GK_INTEGER || is_unsigned) {
            bool fixed = r.size_fixed;
            num_value low = *smallest;
            num_value high = *largest;
            fit_integer_ctype(&low, g, fixed, is_unsigned);
            fit_integer_ctype(&high, g, fixed, is_unsigned);
            if (!fixed) {
                if (integer_ctype_name(g) != nullptr) g->ctype_name = integer_ctype_name(g);
                g->c_size = g->int_size;
            }
        }
        return;
    }
    size_by_magnitude(g, *smallest, *largest);
    if (form == FORM_BIT_STRING) {
        int64_t bit = -1;
        if (small_value(*largest, &bit)) *highest_bit = bit;
    }
}
