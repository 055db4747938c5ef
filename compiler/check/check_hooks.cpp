// Installation of the semantic analysis' services into the hook tables of the tiers
// below it.
#include "compiler/check/check_hooks.h"

#include "compiler/ast/type_resolution.h"
#include "compiler/check/information_object_fields.h"

namespace {

component_record* class_field_quietly(const field_name_cell* path, component_record* fields) {
    return class_field_lookup(path, fields, nullptr, true);
}

value_node* object_field_quietly(const field_name_cell* path, value_node* object) {
    return object_field_path_lookup(path, object, false);
}

} // namespace

void install_check_hooks() {
    field_lookup_hooks.class_field = class_field_quietly;
    field_lookup_hooks.object_field = object_field_quietly;
}
