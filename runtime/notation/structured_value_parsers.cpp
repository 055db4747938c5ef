// The value-notation parsers of types that contain other values: SEQUENCE (and the SEQUENCE-like
// CLASS, EMBEDDED PDV and CHARACTER STRING types), SET, CHOICE, SET OF and SEQUENCE OF. Each
// component goes back through parse_value_notation and is stored into the outer value with
// vyrIaPutComponent, which creates the outer value on first use.
#include <cstring>

#include "runtime/core/api_frame.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/notation/simple_value_parsers.h"
#include "runtime/notation/value_loader.h"
#include "runtime/values/type_queries.h"
#include "runtime/values/value_editing.h"
#include "runtime/values/value_representation.h"

namespace {

// The component's name and whether it is unnamed (tables compiled without names).
const char* component_name(VyrGlobal* world, const ct_type_entry* type, uint32_t i) {
    return vyrIaGetComponentName(world, type, i);
}
bool unnamed(VyrGlobal* world, const ct_type_entry* type, uint32_t i) {
    const char* name = component_name(world, type, i);
    return !name || !*name;
}
// Whether component i is called `name` (of `length` characters), exactly.
bool named(VyrGlobal* world, const ct_type_entry* type, uint32_t i, const char* name, size_t length) {
    const char* known = component_name(world, type, i);
    return known && std::strlen(known) == length && std::strncmp(known, name, length) == 0;
}

// Creates the empty structured value unless one exists; 0 or the editor's code.
int32_t ensure_value(VyrGlobal* world, const ct_type_entry* type, void** value) {
    return *value ? 0 : vyrIaPutComponent(world, type, nullptr, 0, value);
}

// Scans an identifier after white space and comments: its first character in *name and its
// length (0, cursor unchanged, when there is none).
size_t scan_identifier(const char** cursor, const char** name) {
    vn_skip_blanks(cursor);
    *name = *cursor;
    return vn_scan_name(cursor, true);
}

// Consumes an optional ":" after white space and comments.
void skip_colon(const char** cursor) {
    const char* p = *cursor;
    vn_skip_blanks(&p);
    if (*p == ':') {
        ++p;
        vn_skip_blanks(&p);
        *cursor = p;
    }
}

// The SET parser's record of the components already given; freed on every exit.
struct seen_guard {
    VyrGlobal* world;
    vn_seen* head = nullptr;
    ~seen_guard() { vn_seen_free(world, head); }
};

// Whether the seen list holds component `index`.
bool seen_holds(const vn_seen* node, int32_t index) {
    for (; node; node = node->next)
        if (node->index == index)
            return true;
    return false;
}

} // namespace

bool vn_component_required(VyrGlobal* world, const ct_type_entry* type, uint32_t i) {
    if (!kind_is_structure(type->kind))
        return true;
    // The field entry read here, not through vyrIaGetComponentField, which answers only for
    // SET, SEQUENCE, CHOICE and CLASS: the data-value-descriptor of an EMBEDDED PDV is optional.
    const control_table* table = world->controlTable;
    const ct_field_entry* field =
        table && table->field_table && i < type->count ? &table->field_table[type->first_index + i] : nullptr;
    return !field || !(field->field_flags & (FF_OPTIONAL | FF_DEFAULT | FF_EXTENSION | FF_GROUP_MEMBER));
}

void vn_seen_free(VyrGlobal* world, vn_seen* head) {
    while (head) {
        vn_seen* next = head->next;
        vyrFreeMemory(world, head);
        head = next;
    }
}

int32_t vn_first_missing(VyrGlobal* world, const ct_type_entry* type, const vn_seen* seen) {
    uint32_t count = vyrIaGetComponentCount(world, type);
    for (uint32_t i = 0; i < count; ++i)
        if (vn_component_required(world, type, i) && !seen_holds(seen, int32_t(i)))
            return int32_t(i);
    return -1;
}

int32_t vn_open_brace(VyrGlobal* world, const char** cursor) {
    if (vn_at_value_end(nullptr, cursor, false) != 0)
        return api_raise_error(world, VN_INVALID_NOTATION, nullptr, nullptr);
    if (**cursor != '{')
        return api_raise_error(world, VN_INVALID_STRUCTURED, *cursor, nullptr);
    ++*cursor;
    vn_skip_blanks(cursor);
    return 0;
}

int32_t vn_parse_component(VyrGlobal* world, const ct_type_entry* type, uint32_t i, const char** cursor,
                           void** value, list_append_hint* append) {
    const ct_type_entry* component = vyrIaGetComponentType(world, type, i);
    if (!component)
        return api_raise_error(world, VN_UNSUPPORTED, nullptr, nullptr);
    uint32_t saved = world->valueApi.optionBits;
    world->valueApi.optionBits |= VN_IN_STRUCTURE;
    void* inner = nullptr;
    int32_t rc = parse_value_notation(world, component, cursor, &inner);
    world->valueApi.optionBits = saved;
    if (rc == 0) {
        // The parsed holder is the parser's own block, never the caller's storage: it is stored
        // in the ordinary form (the store takes it over) even while the caller has asked for
        // slot-form stores, which copy simple values and would leave the holder behind.
        world->valueApi.optionBits &= ~uint32_t(IA_EDIT_SLOT_FORM);
        rc = append ? vyrIaAppendElement(world, type, inner, value, append)
                    : vyrIaPutComponent(world, type, inner, i, value);
        world->valueApi.optionBits = saved;
        if (rc != 0)
            vn_free_value(world, component, inner);
    }
    return rc;
}

int32_t vn_parse_sequence(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value) {
    const char* start = *cursor;
    int32_t rc = vn_open_brace(world, cursor);
    if (rc != 0)
        return rc;
    const uint32_t n = vyrIaGetComponentCount(world, type);
    uint32_t i = 0;
    while (i < n) {
        const char* step = *cursor;
        int32_t end = vn_at_value_end(nullptr, cursor, true);
        if (end == 1) {
            for (uint32_t j = i; j < n; ++j)
                if (vn_component_required(world, type, j))
                    return vn_raise_component_error(world, VN_MISSING_COMPONENT, component_name(world, type, j),
                                                    start);
            break;
        }
        uint32_t chosen = i;
        if (!unnamed(world, type, i)) {
            const char* name = nullptr;
            size_t length = end == 2 ? 0 : scan_identifier(cursor, &name);
            const char* search_text = name ? name : *cursor;
            if (length == 0) {
                // No identifier: an unnamed component further on may take the value.
                uint32_t j = i;
                while (j < n && !unnamed(world, type, j) && !vn_component_required(world, type, j))
                    ++j;
                if (j >= n || !unnamed(world, type, j))
                    return vn_raise_component_error(world, VN_MISSING_IDENTIFIER, component_name(world, type, i),
                                                    search_text);
                chosen = j;
            } else {
                uint32_t remembered = n;
                uint32_t j = i;
                for (; j < n; ++j) {
                    if (named(world, type, j, name, length))
                        break;
                    bool required = vn_component_required(world, type, j);
                    if (unnamed(world, type, j) && !required) {
                        remembered = j;
                        continue;
                    }
                    if (!required)
                        continue;
                    if (remembered < n)
                        break;
                    if (unnamed(world, type, j))
                        return vn_raise_component_error(world, VN_MISSING_IDENTIFIER,
                                                        component_name(world, type, i), name);
                    return vn_raise_component_error(world, VN_MISSING_COMPONENT, component_name(world, type, j),
                                                    name);
                }
                if (j < n && named(world, type, j, name, length)) {
                    chosen = j;
                } else if (remembered < n) {
                    chosen = remembered;
                    *cursor = name;
                } else {
                    return vn_raise_component_error(world, VN_MISSING_IDENTIFIER, component_name(world, type, i),
                                                    name);
                }
            }
        }
        rc = vn_parse_component(world, type, chosen, cursor, value);
        if (rc != 0) {
            if (vn_component_required(world, type, chosen) || !unnamed(world, type, chosen))
                return rc;
            // An unnamed optional component whose value does not fit stays absent.
            *cursor = step;
        }
        i = chosen + 1;
    }
    if (!vn_peek(cursor, '}'))
        return api_raise_error(world, VN_INVALID_STRUCTURED, start, nullptr);
    rc = ensure_value(world, type, value);
    if (rc != 0)
        return rc;
    ++*cursor;
    return 0;
}

int32_t vn_parse_set(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value) {
    const char* start = *cursor;
    int32_t rc = vn_open_brace(world, cursor);
    if (rc != 0)
        return rc;
    seen_guard seen{world};
    const uint32_t n = vyrIaGetComponentCount(world, type);
    for (;;) {
        int32_t end = vn_at_value_end(nullptr, cursor, true);
        if (end == 1)
            break;
        const char* name = nullptr;
        size_t length = end == 2 ? 0 : scan_identifier(cursor, &name);
        if (length == 0)
            return api_raise_error(world, VN_BAD_SET_IDENTIFIER, start, nullptr);
        uint32_t j = 0;
        while (j < n && !named(world, type, j, name, length))
            ++j;
        if (j >= n)
            return api_raise_error(world, VN_BAD_SET_IDENTIFIER, name, api_number_word(int32_t(length)));
        if (seen_holds(seen.head, int32_t(j)))
            return api_raise_error(world, VN_DUPLICATE_COMPONENT, nullptr, api_number_word(int32_t(j)));
        auto* node = static_cast<vn_seen*>(vyrGetMemory(world, sizeof(vn_seen)));
        if (!node)
            return api_raise_error(world, VN_NO_MEMORY, nullptr, nullptr);
        *node = vn_seen{seen.head, int32_t(j)};
        seen.head = node;
        rc = vn_parse_component(world, type, j, cursor, value);
        if (rc != 0)
            return rc;
    }
    rc = ensure_value(world, type, value);
    if (rc != 0)
        return rc;
    int32_t missing = vn_first_missing(world, type, seen.head);
    if (missing >= 0)
        return vn_raise_component_error(world, VN_MISSING_COMPONENT, component_name(world, type, uint32_t(missing)),
                                        start);
    ++*cursor;
    return 0;
}

int32_t vn_parse_choice(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value) {
    vn_skip_blanks(cursor);
    const char* start = *cursor;
    const char* name = nullptr;
    size_t length = scan_identifier(cursor, &name);
    if (length == 0 || vn_at_value_end(nullptr, cursor, false) != 0)
        return api_raise_error(world, VN_BAD_CHOICE, start, nullptr);
    skip_colon(cursor);
    const uint32_t n = vyrIaGetComponentCount(world, type);
    for (uint32_t j = 0; j < n; ++j)
        if (named(world, type, j, name, length))
            return vn_parse_component(world, type, j, cursor, value);
    return api_raise_error(world, VN_BAD_CHOICE, start, nullptr);
}

int32_t vn_parse_list(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value) {
    const char* start = *cursor;
    int32_t rc = vn_open_brace(world, cursor);
    if (rc != 0)
        return rc;
    // Each element is appended after the last one in constant time: a list of n elements loads
    // in time linear in n.
    list_append_hint append{};
    uint32_t i = 0;
    int32_t end;
    while ((end = vn_at_value_end(nullptr, cursor, true)) == 0) {
        if (type->kind_datum != 0) {
            // The element's name may stand before it.
            const char* name;
            scan_identifier(cursor, &name);
        }
        rc = vn_parse_component(world, type, i, cursor, value, &append);
        if (rc != 0)
            return rc;
        ++i;
    }
    if (end != 1)
        return api_raise_error(world, VN_INVALID_STRUCTURED, start, nullptr);
    if (i == 0) {
        rc = vyrIaPutComponent(world, type, nullptr, 0, value);
        if (rc != 0)
            return rc;
    }
    ++*cursor;
    return 0;
}
