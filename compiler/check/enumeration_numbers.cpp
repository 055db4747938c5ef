// The numbering of ENUMERATED items written without a number (X.680 2008: a root item
// takes the smallest number not used by another item; an extension addition must also
// exceed every number of the root and of the additions written before it).
#include "compiler/check/effective_constraints.h"

#include "compiler/basic/num_value.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"

namespace {

// Whether an item other than `item` holds the number.
bool used_by_another(const named_number_cell* items, const named_number_cell* item, const num_value* number) {
    for (const named_number_cell* cell = items; cell != nullptr; cell = cell->next) {
        if (cell == item) continue;
        const num_value* n = cell->entry->payload[0].number;
        if (n != nullptr && num_equal(n, number)) return true;
    }
    return false;
}

} // namespace

void next_enumeration_number(named_number_cell* item, named_number_cell* items, num_value* counter) {
    if ((item->entry->flags & VALUE_FLAG_EXTENSION_ADDITION) != 0) {
        // Above every root number and every addition written before it.
        bool before = true;
        for (const named_number_cell* cell = items; cell != nullptr; cell = cell->next) {
            if (cell == item) before = false;
            const value_node* entry = cell->entry;
            bool addition = (entry->flags & VALUE_FLAG_EXTENSION_ADDITION) != 0;
            if ((addition && !before) || entry->payload[0].number == nullptr) continue;
            if (num_compare(entry->payload[0].number, counter) >= 0) {
                integer_copy(entry->payload[0].number, counter);
                num_increment(counter, 1);
            }
        }
    }
    while (used_by_another(items, item, counter))
        num_increment(counter, 1);
    item->entry->payload[0].number = num_copy(counter);
    item->entry->flags |= VALUE_FLAG_NUMBER_IMPLIED;
    num_increment(counter, 1);
}
