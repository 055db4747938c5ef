// Lists of distinct name texts. The texts are copied, so a list does not depend on the
// life of the caller's text.
#include "compiler/outputs/name_lists.h"

#include <string>
#include <vector>

struct name_list {
    std::vector<std::string> names;
};

bool name_list_contains(const name_list* list, const char* name) {
    if (list == nullptr || name == nullptr) return false;
    for (const std::string& present : list->names)
        if (present == name) return true;
    return false;
}

bool add_new_name(name_list** list, const char* name) {
    if (name == nullptr || name_list_contains(*list, name)) return false;
    if (*list == nullptr) *list = new name_list;
    (*list)->names.emplace_back(name);
    return true;
}

void add_name_once(name_list** list, const char* name) {
    add_new_name(list, name);
}

void name_list_free(name_list** list) {
    delete *list;
    *list = nullptr;
}
