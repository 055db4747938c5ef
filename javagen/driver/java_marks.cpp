// The Java compiler's records about the generated model, kept in maps keyed by the
// model's records.
#include "javagen/driver/java_marks.h"

#include <unordered_map>

bool java_kind_qualified[JAVA_KIND_COUNT];

namespace {

std::unordered_map<const gen_type*, java_type_marks> type_marks;
std::unordered_map<const gen_field*, java_field_names> field_names;
std::unordered_map<const module_record*, java_module_marks> module_marks;
std::unordered_map<const void*, const char*> value_names;
std::unordered_map<const void*, const char*> item_names;

template <typename Record, typename Key>
Record& record_of(std::unordered_map<const Key*, Record>& map, const Key* key) {
    if (key == nullptr) {
        static Record scratch;
        scratch = Record{};
        return scratch;
    }
    return map[key];
}

} // namespace

java_type_marks& java_marks_of(const gen_type* type) {
    return record_of(type_marks, type);
}

java_field_names& java_field_of(const gen_field* field) {
    return record_of(field_names, field);
}

java_module_marks& java_module_of(const module_record* module) {
    return record_of(module_marks, module);
}

const char*& java_value_name(const gen_value* value) {
    return value_names[value];
}

const char*& java_item_name(const named_item* item) {
    return item_names[item];
}

bool java_marks_exist(const gen_type* type) {
    return type_marks.count(type) != 0;
}

void java_marks_reset() {
    type_marks.clear();
    field_names.clear();
    module_marks.clear();
    value_names.clear();
    item_names.clear();
    for (bool& mark : java_kind_qualified)
        mark = false;
}
