// Readings of the control table that the codec families share (see structure_readings.h).
#include "runtime/codecs/common/structure_readings.h"

#include "runtime/core/diagnostics.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_layout.h"

namespace {

// Row 124: "This error cannot happen", with the code 4 of a damaged control table.
constexpr int32_t ROW_CANNOT_HAPPEN = 124;

} // namespace

void table_fault(VyrGlobal* world) {
    int64_t code = 4;
    raise_error(world, ROW_CANNOT_HAPPEN, &code);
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

bool size_constraint_extensible(const VyrGlobal* world, const ct_type_entry* type) {
    const control_table* table = world->controlTable;
    if (!(type->type_flags & TF_LOWER_LIMIT) || !(type->type_flags & (TF_CONSTRAINT_RUN | TF_BOUND_ENTRY)) ||
        table == nullptr || table->constraint_table == nullptr)
        return false;
    uint32_t runs[8] = {type->constraint_index};
    uint32_t pending = 1;
    for (int visited = 0; pending > 0 && visited < 16; ++visited) {
        const ct_constraint_entry* e = &table->constraint_table[runs[--pending]];
        for (int steps = 0; steps < 64; ++steps, ++e) {
            if (e->ckind == CK_SIZE && table->constraint_table[e->value].ckind == CK_EXTENSIBLE)
                return true;
            if (e->ckind == CK_NESTED_SET && pending < 8)
                runs[pending++] = uint32_t(e->value);
            if (e->link == CL_LAST)
                break;
        }
    }
    return false;
}

bool component_present(const ct_type_entry* type, const ct_field_entry* field, const unsigned char* value) {
    if (field_removed(field))
        return false;
    if (!(field->field_flags & (FF_OPTIONAL | FF_AFTER_EXTENSION_MARKER)))
        return true;
    if (field->presence_bit < 0)
        return load_pointer(value + field->offset) != nullptr;
    return test_bit_sized(value, uint32_t(field->presence_bit), type->aux_word) != 0;
}

uint32_t extension_presence_check(VyrGlobal* world, const ct_type_entry* type, const unsigned char* value,
                                  error_context_node* frame) {
    const uint32_t count = type->count;
    uint32_t cut = count;           // 0-based index of the first component left out
    uint32_t last_first = count;    // the first component of the last addition
    bool last_set_cut = false;      // that addition is a group that set the cut
    for (uint32_t i = 0; i < count;) {
        const ct_field_entry* f = table_component(world, type, i + 1);
        uint16_t marks = f->field_flags & FF_AFTER_EXTENSION_MARKER;
        if (marks == 0) {
            ++i;
            continue;
        }
        // One addition, or a group: the run of components with the same marks.
        uint32_t end = i + 1;
        if (marks & FF_GROUP_MEMBER)
            while (end < count && (table_component(world, type, end + 1)->field_flags & FF_AFTER_EXTENSION_MARKER) == marks)
                ++end;
        bool present = false;
        bool set_cut = false;
        for (uint32_t k = i; k < end; ++k) {
            const ct_field_entry* g = table_component(world, type, k + 1);
            if (component_present(type, g, value)) {
                present = true;
            } else if (field_mandatory(g) && k < cut) {
                if (marks & FF_GROUP_MEMBER) {
                    if (!set_cut) {
                        cut = k;
                        set_cut = true;
                    }
                } else {
                    cut = k;
                }
            }
        }
        if (present && end > cut) {
            const ct_field_entry* at = table_component(world, type, cut + 1);
            int32_t number = int32_t(cut + 1);
            if (frame) {
                frame->name = table_field_name(world, at);
                frame->number = number;
            }
            raise_error(world, set_cut ? 86 : 68, &number);
            throw VyrError{runtime_message_table[set_cut ? 86 : 68].code};
        }
        last_first = i;
        last_set_cut = set_cut;
        i = end;
    }
    return last_set_cut ? last_first : cut;
}

bool bit_string_has_named_bits(const VyrGlobal* world, uint32_t index) {
    const control_table* table = world ? world->controlTable : nullptr;
    if (index == 0 || !table || !table->aux_table)
        return false;
    return (table->aux_table[index] & 0xFFFF) != 0;
}

uint32_t relay_extension_container(VyrGlobal* world, const ct_type_entry* type) {
    if (!structure_extensible(type) || !relay_safe_table(world))
        return 0;
    uint32_t m = unknown_extension_container(world, type);
    if (m == 0)
        return 0;
    const ct_type_entry* holder = table_field_type(world, table_component(world, type, m));
    if (holder->kind != K_SEQUENCE || holder->count != 2)
        return 0;
    const ct_type_entry* mask = table_field_type(world, table_component(world, holder, 1));
    return mask->kind == K_BIT_STRING_POINTER ? m : 0;
}

void visit_kept_extensions(VyrGlobal* world, const ct_type_entry* holder, const unsigned char* value,
                           void (*visit)(void* context, const unsigned char* data, uint64_t length), void* context) {
    const ct_field_entry* mask_field = table_component(world, holder, 1);
    const ct_field_entry* list_field = table_component(world, holder, 2);
    const ct_type_entry* mask = table_field_type(world, mask_field);
    const ct_type_entry* list = table_field_type(world, list_field);
    const control_table* table = world->controlTable;
    if (list->first_index >= table->type_count)
        table_fault(world);
    const ct_type_entry* element = &table->type_table[list->first_index];
    uint64_t mask_bits = get_uint_sized(value + mask_field->offset, mask->aux_word);
    auto* mask_data = static_cast<const unsigned char*>(load_pointer(value + mask_field->offset + mask->optional_count));
    uint32_t element_size = list->count ? list->count : element->c_size;
    const unsigned char* list_at = value + list_field->offset;
    uint64_t index = 0;
    auto kept = [&](const unsigned char* item) {
        bool keep = index >= mask_bits || !mask_data || (mask_data[index / 8] & (0x80 >> (index % 8)));
        ++index;
        if (keep)
            visit(context, static_cast<const unsigned char*>(load_pointer(item + element->optional_count)),
                  get_uint_sized(item, element->aux_word));
    };
    switch (list->kind) {
    case K_SET_OF_POINTER:
    case K_SEQUENCE_OF_POINTER: {
        uint64_t n = get_uint_sized(list_at, list->aux_word);
        auto* array = static_cast<const unsigned char*>(load_pointer(list_at + list->optional_count));
        if (n > 0 && array == nullptr)
            raise_error(world, 71, nullptr);
        for (uint64_t i = 0; i < n; ++i)
            kept(array + i * element_size);
        return;
    }
    case K_SET_OF_LINKED:
    case K_SEQUENCE_OF_LINKED:
        for (auto* node = static_cast<const unsigned char*>(load_pointer(list_at)); node != nullptr;
             node = static_cast<const unsigned char*>(load_pointer(node)))
            kept(node + list->optional_count);
        return;
    default:
        table_fault(world);
    }
}
