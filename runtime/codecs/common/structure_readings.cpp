// Readings of the control table that the codec families share (see structure_readings.h).
#include "runtime/codecs/common/structure_readings.h"

#include "runtime/core/diagnostics.h"

namespace {

// Row 124: "This error cannot happen", with the code 4 of a damaged control table.
constexpr int32_t ROW_CANNOT_HAPPEN = 124;

} // namespace

void table_fault(VyrGlobal* world) {
    int64_t code = 4;
    raise_error(world, ROW_CANNOT_HAPPEN, &code);
}

bool structure_extensible(const ct_type_entry* type) {
    return (type->type_flags & (TF_LOWER_LIMIT | TF_EXTENSIBLE)) != 0;
}

bool relay_safe_table(const VyrGlobal* world) {
    const control_table* table = world->controlTable;
    return table && (table->flags & CT_FIELD_PRINT_DATA);
}

namespace {

// Whether component i has the container's shape: an OPTIONAL root component that is an
// untagged SEQUENCE of two components.
bool container_shaped(VyrGlobal* world, const ct_type_entry* type, uint32_t i) {
    const ct_field_entry* f = table_component(world, type, i);
    const ct_type_entry* t = table_field_type(world, f);
    if (!(f->field_flags & FF_OPTIONAL) || (f->field_flags & FF_AFTER_EXTENSION_MARKER) || t->kind != K_SEQUENCE ||
        t->count != 2 || type_tag_count(world, t) > 1)
        return false;
    const uint16_t* tags = type_tags(world, t);
    return !tags || tags[0] == tag_word(TAG_UNIVERSAL, 16);
}

} // namespace

uint32_t unknown_extension_container(VyrGlobal* world, const ct_type_entry* type) {
    if (type->count == 0)
        return 0;
    // The compiler appends the container after the last component or, when a second root
    // part follows the extension additions, after the additions.
    if (container_shaped(world, type, type->count))
        return type->count;
    uint32_t last_addition = 0;
    for (uint32_t i = type->count; i >= 1 && last_addition == 0; --i)
        if (table_component(world, type, i)->field_flags & FF_AFTER_EXTENSION_MARKER)
            last_addition = i;
    if (last_addition != 0 && last_addition < type->count && container_shaped(world, type, last_addition + 1))
        return last_addition + 1;
    return last_addition;
}
