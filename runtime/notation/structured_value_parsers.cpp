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

// The comma at `p` (white space and comments aside) when no component or element follows it:
// "}" or the end of the text comes next. Null otherwise.
const char* trailing_comma(const char* p) {
    vn_skip_blanks(&p);
    if (*p != ',')
        return nullptr;
    const char* comma = p++;
    vn_skip_blanks(&p);
    return *p == '}' || *p == '\0' ? comma : nullptr;
}

// The index of the component called `name` (of `length` characters), or -1.
int32_t component_called(VyrGlobal* world, const ct_type_entry* type, const char* name, size_t length) {
    uint32_t n = vyrIaGetComponentCount(world, type);
    for (uint32_t j = 0; j < n; ++j)
        if (named(world, type, j, name, length))
            return int32_t(j);
    return -1;
}

// Reports the fault of the identifier `name` that stands where component i (or a later one)
// was looked for: it names no component; or one before i (given out of order, or twice); or
// a later one, so that the mandatory component `missing` (-1: none known) was left out.
void report_identifier(VyrGlobal* world, const ct_type_entry* type, uint32_t i, const char* name, size_t length,
                       int32_t missing) {
    int32_t known = component_called(world, type, name, length);
    if (known < 0)
        vn_report_fault(world, VN_FAULT_UNKNOWN_IDENTIFIER, name, type, -1, name, length);
    else if (uint32_t(known) < i || missing < 0)
        vn_report_fault(world, VN_FAULT_MISPLACED_IDENTIFIER, name, type, known, name, length);
    else
        vn_report_fault(world, VN_FAULT_MISSING_COMPONENT, name, type, missing, name, length);
}

// Where a structured value ends without what must come: a comma that nothing follows, the end
// of the text (no "}"), or, at `p`, something that is no identifier (a value without its
// identifier, reported for component i).
void report_no_identifier(VyrGlobal* world, const ct_type_entry* type, uint32_t i, const char* step, const char* p) {
    if (const char* comma = trailing_comma(step))
        vn_report_fault(world, VN_FAULT_TRAILING_COMMA, comma, type, -1);
    else if (vn_skip_blanks(&p), *p == '\0')
        vn_report_fault(world, VN_FAULT_BRACES, p, type, -1);
    else
        vn_report_fault(world, VN_FAULT_MISSING_IDENTIFIER, p, type, int32_t(i));
}

// When the caller requires commas and a component or element came last: refuses (39, with
// the fault reported for component i, -1 when no index is known) a value whose next
// significant character is neither "," nor "}" nor the end of the text. 0 otherwise.
int32_t require_comma(VyrGlobal* world, const ct_type_entry* type, int32_t i, bool given, const char* at) {
    if (!given || !vn_commas_required(world))
        return 0;
    vn_skip_blanks(&at);
    if (*at == ',' || *at == '}' || *at == '\0')
        return 0;
    vn_report_fault(world, VN_FAULT_MISSING_COMMA, at, type, i);
    return api_raise_error(world, VN_INVALID_STRUCTURED, at, nullptr);
}

// vn_open_brace for a value of `type`, with its fault reported: nothing, or no "{", where
// the value starts.
int32_t open_brace(VyrGlobal* world, const ct_type_entry* type, const char** cursor) {
    int32_t rc = vn_open_brace(world, cursor);
    if (rc != 0)
        vn_report_fault(world, rc == VN_INVALID_NOTATION ? VN_FAULT_NO_VALUE : VN_FAULT_BRACES, *cursor, type, -1);
    return rc;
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
    if (rc != 0)
        vn_report_component(world, type, i);
    return rc;
}

int32_t vn_parse_sequence(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value) {
    const char* start = *cursor;
    int32_t rc = open_brace(world, type, cursor);
    if (rc != 0)
        return rc;
    const uint32_t n = vyrIaGetComponentCount(world, type);
    uint32_t i = 0;
    bool given = false;   // a component's value came last
    while (i < n) {
        const char* step = *cursor;
        rc = require_comma(world, type, int32_t(i), given, step);
        if (rc != 0)
            return rc;
        int32_t end = vn_at_value_end(nullptr, cursor, true);
        if (end == 1) {
            for (uint32_t j = i; j < n; ++j)
                if (vn_component_required(world, type, j)) {
                    vn_report_fault(world, VN_FAULT_MISSING_COMPONENT, *cursor, type, int32_t(j));
                    return vn_raise_component_error(world, VN_MISSING_COMPONENT, component_name(world, type, j),
                                                    start);
                }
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
                if (j >= n || !unnamed(world, type, j)) {
                    report_no_identifier(world, type, i, step, *cursor);
                    return vn_raise_component_error(world, VN_MISSING_IDENTIFIER, component_name(world, type, i),
                                                    search_text);
                }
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
                    report_identifier(world, type, i, name, length, int32_t(j));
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
                    report_identifier(world, type, i, name, length, -1);
                    return vn_raise_component_error(world, VN_MISSING_IDENTIFIER, component_name(world, type, i),
                                                    name);
                }
            }
        }
        vn_report_mark mark = vn_report_save(world);
        rc = vn_parse_component(world, type, chosen, cursor, value);
        if (rc != 0) {
            if (vn_component_required(world, type, chosen) || !unnamed(world, type, chosen))
                return rc;
            // An unnamed optional component whose value does not fit stays absent.
            vn_report_restore(world, mark);
            *cursor = step;
        } else {
            given = true;
        }
        i = chosen + 1;
    }
    if (!vn_peek(cursor, '}')) {
        // Something after the last component: a comma that nothing follows, a component that
        // does not belong there, or no "}".
        const char* p = *cursor;
        const char* name = nullptr;
        size_t length = trailing_comma(p) ? 0 : scan_identifier(&p, &name);
        if (length > 0)
            report_identifier(world, type, n, name, length, -1);
        else if (const char* comma = trailing_comma(*cursor))
            vn_report_fault(world, VN_FAULT_TRAILING_COMMA, comma, type, -1);
        else
            vn_report_fault(world, VN_FAULT_BRACES, *cursor, type, -1);
        return api_raise_error(world, VN_INVALID_STRUCTURED, start, nullptr);
    }
    rc = ensure_value(world, type, value);
    if (rc != 0)
        return rc;
    ++*cursor;
    return 0;
}

int32_t vn_parse_set(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value) {
    const char* start = *cursor;
    int32_t rc = open_brace(world, type, cursor);
    if (rc != 0)
        return rc;
    seen_guard seen{world};
    const uint32_t n = vyrIaGetComponentCount(world, type);
    for (;;) {
        const char* step = *cursor;
        rc = require_comma(world, type, -1, seen.head != nullptr, step);
        if (rc != 0)
            return rc;
        int32_t end = vn_at_value_end(nullptr, cursor, true);
        if (end == 1)
            break;
        const char* name = nullptr;
        size_t length = end == 2 ? 0 : scan_identifier(cursor, &name);
        if (length == 0) {
            report_no_identifier(world, type, n, step, *cursor);
            return api_raise_error(world, VN_BAD_SET_IDENTIFIER, start, nullptr);
        }
        uint32_t j = 0;
        while (j < n && !named(world, type, j, name, length))
            ++j;
        if (j >= n) {
            vn_report_fault(world, VN_FAULT_UNKNOWN_IDENTIFIER, name, type, -1, name, length);
            return api_raise_error(world, VN_BAD_SET_IDENTIFIER, name, api_number_word(int32_t(length)));
        }
        if (seen_holds(seen.head, int32_t(j))) {
            vn_report_fault(world, VN_FAULT_MISPLACED_IDENTIFIER, name, type, int32_t(j), name, length);
            return api_raise_error(world, VN_DUPLICATE_COMPONENT, nullptr, api_number_word(int32_t(j)));
        }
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
    if (missing >= 0) {
        vn_report_fault(world, VN_FAULT_MISSING_COMPONENT, *cursor, type, missing);
        return vn_raise_component_error(world, VN_MISSING_COMPONENT, component_name(world, type, uint32_t(missing)),
                                        start);
    }
    ++*cursor;
    return 0;
}

int32_t vn_parse_choice(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value) {
    vn_skip_blanks(cursor);
    const char* start = *cursor;
    const char* name = nullptr;
    size_t length = scan_identifier(cursor, &name);
    if (length == 0) {
        vn_report_fault(world, VN_FAULT_MISSING_IDENTIFIER, start, type, -1);
        return api_raise_error(world, VN_BAD_CHOICE, start, nullptr);
    }
    if (vn_at_value_end(nullptr, cursor, false) != 0) {
        vn_report_fault(world, VN_FAULT_NO_VALUE, *cursor, type, component_called(world, type, name, length), name,
                        length);
        return api_raise_error(world, VN_BAD_CHOICE, start, nullptr);
    }
    skip_colon(cursor);
    const uint32_t n = vyrIaGetComponentCount(world, type);
    for (uint32_t j = 0; j < n; ++j)
        if (named(world, type, j, name, length))
            return vn_parse_component(world, type, j, cursor, value);
    vn_report_fault(world, VN_FAULT_UNKNOWN_IDENTIFIER, name, type, -1, name, length);
    return api_raise_error(world, VN_BAD_CHOICE, start, nullptr);
}

int32_t vn_parse_list(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value) {
    const char* start = *cursor;
    int32_t rc = open_brace(world, type, cursor);
    if (rc != 0)
        return rc;
    // Each element is appended after the last one in constant time: a list of n elements loads
    // in time linear in n.
    list_append_hint append{};
    uint32_t i = 0;
    int32_t end;
    for (;;) {
        const char* step = *cursor;
        rc = require_comma(world, type, int32_t(i), i > 0, step);
        if (rc != 0)
            return rc;
        if ((end = vn_at_value_end(nullptr, cursor, true)) != 0) {
            if (end != 1) {
                const char* comma = trailing_comma(step);
                vn_report_fault(world, comma ? VN_FAULT_TRAILING_COMMA : VN_FAULT_BRACES, comma ? comma : *cursor,
                                type, -1);
            }
            break;
        }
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
