// Editing the elements of singly linked SET OF and SEQUENCE OF values (kinds 15 and 18):
// inserting copies or initial values, moving a run of elements, and setting the number of
// elements.
#include "runtime/api/list_editing.h"

#include <cstring>

#include "runtime/api/initial_values.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/value_layout.h"
#include "runtime/values/edit_call.h"
#include "runtime/values/list_nodes.h"
#include "runtime/values/type_queries.h"
#include "runtime/values/value_editing.h"
#include "runtime/values/value_representation.h"
#include "runtime/values/whole_values.h"

namespace {

constexpr uint32_t NO_BOUND = 0xFFFFFFFFu;

const ct_type_entry* entry(const void* type) { return static_cast<const ct_type_entry*>(type); }

// True for the list kinds whose elements these editors insert, move and count (15, 18).
bool singly_linked_list(const ct_type_entry* type) {
    return type && (type->kind == K_SET_OF_LINKED || type->kind == K_SEQUENCE_OF_LINKED);
}

// An initial value of the element type under the caller's constraint path.
int32_t new_initial_value(VyrGlobal* world, const ct_type_entry* element, const void* path, void** value) {
    *value = nullptr;
    return iaapi_new_value(world, element, value, static_cast<const VyrConstraintPath*>(path));
}

// Builds `count` nodes holding copies of `value` (or initial values) as a chain; 0 with the
// chain's ends in *first and *last, or the failing code with nothing left over.
int32_t build_chain(VyrGlobal* world, const linked_list& list, const ct_type_entry* element, const void* value,
                    uint32_t count, const void* path, unsigned char** first, unsigned char** last) {
    *first = *last = nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        void* element_value = nullptr;
        int32_t rc = value ? vyrIaCopyValue(world, element, value, &element_value)
                           : new_initial_value(world, element, path, &element_value);
        unsigned char* node = rc == 0 ? chain_new_node(list) : nullptr;
        if (rc == 0 && !node)
            rc = api_raise_error(world, 1, nullptr, nullptr);
        if (rc == 0) {
            rc = store_value_in_slot(world, element, node + list.type->optional_count, element_value);
            if (rc != 0)
                api_raise_error(world, rc, nullptr, nullptr);
        }
        if (rc != 0) {
            if (element_value)
                vyrIaFreeValue(world, element, element_value);
            if (node)
                vyrFreeMemory(world, node);
            chain_free(list, *first);
            *first = *last = nullptr;
            return rc;
        }
        if (*last)
            store_pointer(*last, node);
        else
            *first = node;
        *last = node;
    }
    return 0;
}

} // namespace

int32_t vyrIaInsertElements(VyrGlobal* world, const void* handle, const void* value, uint32_t index, uint32_t count,
                            void** value_ptr, void** first_new, const void* path) {
    const ct_type_entry* type = entry(handle);
    auto body = [&]() -> int32_t {
        if (first_new)
            *first_new = nullptr;
        if (!value_ptr)
            return edit_fail(world, 15);
        if (!singly_linked_list(type))
            return edit_fail(world, 12);
        uint32_t u = edit_size_upper_bound(world, type);
        unsigned char* form = *value_ptr ? value_form(type, *value_ptr) : nullptr;
        linked_list list{world, type, form};
        uint64_t length = form ? chain_length(list) : 0;
        if (u != NO_BOUND && ((u == 0 && count != 0) || uint64_t(index) + count > u || length + count > u))
            return edit_fail(world, 14, index);
        if (length == 0 && index != 0)
            return edit_fail(world, 14, index);
        const ct_type_entry* element = edit_element_type(world, type);
        if (vyrIaGetAsn1Type(world, element) == IA_UNKNOWN_TYPE)
            return edit_fail(world, 12);
        if (count == 0)
            return 0;
        form = edit_value_form(world, type, value_ptr, sizeof(void*));
        if (!form)
            return edit_fail(world, 1);
        list.form = form;
        unsigned char* first = nullptr;
        unsigned char* last = nullptr;
        int32_t rc = build_chain(world, list, element, value, count, path, &first, &last);
        if (rc != 0)
            return rc;
        // After the node at position index - 1 (at the head for index 0, at the end beyond it).
        unsigned char* after = nullptr;
        if (index > 0) {
            after = chain_node(list, index - 1);
            if (!after)
                for (unsigned char* p = chain_first(list); p; p = static_cast<unsigned char*>(list_node_next(p)))
                    after = p;
        }
        chain_link(list, after, first, last, count);
        if (first_new)
            *first_new = first;
        return 0;
    };
    return run_edit(world, body);
}

int32_t vyrIaMoveElements(VyrGlobal* world, const void* handle, void** value_ptr, uint32_t first, uint32_t last,
                          uint32_t dest) {
    const ct_type_entry* type = entry(handle);
    auto body = [&]() -> int32_t {
        if (!singly_linked_list(type))
            return edit_fail(world, 12);
        if (!value_ptr || !*value_ptr)
            return edit_fail(world, 15);
        if (last < first)
            return edit_fail(world, 14, last);
        unsigned char* form = value_form(type, *value_ptr);
        if (!form)
            return edit_fail(world, 15);
        linked_list list{world, type, form};
        uint32_t n = last == first ? 1 : last - first;
        unsigned char* before = nullptr;
        unsigned char* run_first = chain_node(list, first, &before);
        if (!run_first)
            return edit_fail(world, 14, first);
        unsigned char* run_last = chain_node(list, first + n - 1);
        if (!run_last)
            return edit_fail(world, 14, last);
        if (dest == first)
            return 0;
        // The destination counts positions in the list without the run.
        uint64_t remaining = chain_length(list) - n;
        if (dest > remaining)
            return edit_fail(world, 14, last);
        chain_unlink(list, before, run_first, run_last, n);
        unsigned char* after = dest == 0 ? nullptr : chain_node(list, dest - 1);
        chain_link(list, after, run_first, run_last, n);
        return 0;
    };
    return run_edit(world, body);
}

int32_t vyrIaReplaceElements(VyrGlobal* world, const void* handle, uint32_t* count, void** value_ptr,
                             void** first_new, const void* path) {
    const ct_type_entry* type = entry(handle);
    auto body = [&]() -> int32_t {
        if (first_new)
            *first_new = nullptr;
        if (!singly_linked_list(type))
            return edit_fail(world, 12);
        if (!count || !value_ptr)
            return edit_fail(world, 15);
        uint32_t n = *count;
        uint32_t u = edit_size_upper_bound(world, type);
        if (u != NO_BOUND && n > u)
            return edit_fail(world, 14, n);
        const ct_type_entry* element = edit_element_type(world, type);
        if (vyrIaGetAsn1Type(world, element) == IA_UNKNOWN_TYPE)
            return edit_fail(world, 12);
        unsigned char* form = edit_value_form(world, type, value_ptr, sizeof(void*));
        if (!form)
            return edit_fail(world, 1);
        linked_list list{world, type, form};
        uint64_t length = chain_length(list);
        if (length > n) {
            unsigned char* before = nullptr;
            unsigned char* cut = chain_node(list, n, &before);
            unsigned char* end = cut;
            while (list_node_next(end))
                end = static_cast<unsigned char*>(list_node_next(end));
            chain_unlink(list, before, cut, end, length - n);
            chain_free(list, cut);
            *count = 0;
            return 0;
        }
        uint32_t missing = uint32_t(n - length);
        *count = 0;
        if (missing == 0)
            return 0;
        unsigned char* first = nullptr;
        unsigned char* last = nullptr;
        int32_t rc = build_chain(world, list, element, nullptr, missing, path, &first, &last);
        if (rc != 0)
            return rc;
        unsigned char* after = length ? chain_node(list, length - 1) : nullptr;
        chain_link(list, after, first, last, missing);
        *count = missing;
        if (first_new)
            *first_new = first;
        return 0;
    };
    return run_edit(world, body);
}
