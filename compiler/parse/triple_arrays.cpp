// Growable arrays of triples {first word, second word, list of names}, used by the
// listing writer to collect the names under which an item appears.
#include <cstring>

#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/parse/parameter_substitution.h"

namespace {

constexpr uint32_t FIRST_CAPACITY = 8;

// Adds the name to the list unless an equal text is already there.
void add_name_once(name_list_cell** list, const char* name) {
    name_list_cell** tail = list;
    for (; *tail != nullptr; tail = &(*tail)->next)
        if (std::strcmp((*tail)->name, name) == 0) return;
    name_list_cell* cell = new_record<name_list_cell>();
    cell->name = name;
    *tail = cell;
}

// Room for one more entry: the capacity doubles when the array is full. The new size is
// checked against the limit before anything is allocated, so that no count wraps.
void make_room(triple_array* array) {
    if (array->count < array->capacity) return;
    uint32_t capacity = array->capacity == 0 ? FIRST_CAPACITY : array->capacity;
    if (array->capacity != 0) {
        if (array->capacity > TRIPLE_ARRAY_LIMIT / 2) report_error(ERROR_FATAL, 0, 0, "%s", msg::C0122S);
        capacity = array->capacity * 2;
    }
    auto bytes = uint64_t(capacity) * sizeof(triple_entry);
    if (bytes > UINT32_MAX) report_error(ERROR_FATAL, 0, 0, "%s", msg::C0122S);
    array->entries = static_cast<triple_entry*>(reallocmem(array->entries, uint32_t(bytes)));
    array->capacity = capacity;
}

} // namespace

triple_entry* append_triple(triple_array* array, void* first, void* second, const char* name) {
    triple_entry* entry = nullptr;
    for (uint32_t i = 0; array->entries != nullptr && i < array->count && entry == nullptr; ++i)
        if (array->entries[i].first == first && array->entries[i].second == second)
            entry = &array->entries[i];
    if (entry == nullptr) {
        make_room(array);
        entry = &array->entries[array->count];
        *entry = triple_entry{first, second, nullptr};
        ++array->count;
    }
    if (name != nullptr) add_name_once(&entry->names, name);
    return entry;
}
