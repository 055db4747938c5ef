// The canonical (tag-order) position of a component of a SET or CHOICE of the generated
// model: the type's tag-order list handed to canonical_position_of, with the extension
// marks read from the type's fields.
#include <vector>

#include "compiler/check/generated_model.h"
#include "compiler/check/generated_model_allocators.h"
#include "compiler/check/type_targets.h"

namespace {

// Whether the field with the number is an extension addition; gen_field_index_by_number
// ends the compilation with C0546S when the type has no such field.
bool field_is_extension_addition(const void* context, int32_t component) {
    gen_type* type = static_cast<gen_type*>(const_cast<void*>(context));
    const gen_field* field = gen_field_index_by_number(type, component);
    return field != nullptr && (field->flags & GEN_FIELD_EXTENSION) != 0;
}

} // namespace

int32_t component_canonical_position(gen_type* type, int32_t n) {
    if (type == nullptr || type->tag_order == nullptr || type->tag_order->entries == nullptr) return n;
    const tag_order_list* order = type->tag_order;
    size_t count = order->count_word & 0xFFFFFFu;
    std::vector<tag_order_entry> entries;
    entries.reserve(count);
    for (size_t i = 0; i < count; ++i)
        entries.push_back({order->entries[i].owner, order->entries[i].component, order->entries[i].tag});
    canonical_position_source source{entries.data(), entries.size(), field_is_extension_addition, type};
    return canonical_position_of(source, n);
}
