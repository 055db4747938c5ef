// The suppression lists that SUPPRESS directives fill (the global one and each
// module's): one cell per message number, the number kept as its four digits.
#include <cstring>

#include "compiler/directives/directive_records.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_suppression.h"

bool suppression_list_add_unique(message_number_cell** list, const char* number) {
    if (list == nullptr || number == nullptr) return false;
    for (int i = 0; i < 4; ++i)
        if (number[i] < '0' || number[i] > '9') return false;
    if (number[4] != '\0') return false;
    for (const message_number_cell* cell = *list; cell != nullptr; cell = cell->next)
        if (cell->mark == 0 && std::memcmp(cell->number, number, 4) == 0) return false;
    message_number_cell* cell = new_record<message_number_cell>();
    std::memcpy(cell->number, number, 4);
    cell->next = *list;
    *list = cell;
    return true;
}
