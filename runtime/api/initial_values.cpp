// Initial values of types (see initial_values.h): the creators, the recursive builder over
// records, choices and lists, and the value-notation texts of simple values.
#include "runtime/api/initial_values.h"

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "runtime/api/value_api.h"
#include "runtime/core/api_frame.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_layout.h"
#include "runtime/notation/value_loader.h"
#include "runtime/values/info_objects.h"
#include "runtime/values/type_queries.h"
#include "runtime/values/value_editing.h"
#include "runtime/values/value_representation.h"
#include "runtime/values/whole_values.h"

const VyrValueInitOptions vyr_default_init_options = {
    0, 1, '0', 1, 0, 1, 0, 1, '0', 0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 2000, 1, 1, 0, 0, 0, 1,
};

char* included_value_text(VyrGlobal* world, const ct_type_entry* included, const void* value) {
    return vyrIaValueToNotationText(world, included, value);
}

void* single_value_from_constraints(VyrGlobal* world, const ct_type_entry* type, const ia_list_set* set) {
    if (world == nullptr || type == nullptr) return nullptr;
    // The lists from the last; in each, the single values one after the other. A value that an
    // included type of another layout gives comes as value notation and is read; a stored
    // value is copied (under the copy's own rules id 8). The first candidate that satisfies the
    // type's constraints is the result.
    for (uint32_t i = list_set_count(set); i-- > 0;) {
        uintptr_t at = 0;
        for (uint32_t tried = 0; tried < IA_LIST_ENTRIES_MAX; ++tried) {
            uint8_t kind = CK_SINGLE_VALUE;
            ia_converted_value converted{included_value_text, nullptr};
            if (!constraint_find_kind(world, type, set->lists[i], &kind, &at, nullptr, &converted) || at == 0) {
                if (converted.text != nullptr) vyrFreeMemory(world, converted.text);
                break;
            }
            void* candidate = nullptr;
            int32_t rc;
            if (converted.text != nullptr) {
                const char* cursor = converted.text;
                rc = parse_value_notation(world, type, &cursor, &candidate);
                vyrFreeMemory(world, converted.text);
            } else {
                int32_t saved_rules = world->encodingRules;
                world->encodingRules = 8;
                rc = vyrIaCopyValue(world, type, reinterpret_cast<const void*>(at), &candidate);
                world->encodingRules = saved_rules;
            }
            if (rc == 0 && candidate != nullptr && vyrIaCheckConstraints(world, type, candidate) == 1)
                return candidate;
            if (candidate != nullptr) vyrIaFreeValue(world, type, candidate);
        }
    }
    return nullptr;
}

namespace {

// API flag word bits of the builder.
enum : uint32_t {
    IA_INIT_BUILD = 0x4103,            // nested call, quiet probes and the builder's own bits
    IA_CHECK_OFF = 0x8000,             // constraint checking is off
    IA_INIT_OPTIONAL = 0x40000,        // OPTIONAL components are built too
    IA_INIT_NO_DEFAULTS = 0x80000,     // DEFAULT components are built from their types
    IA_INIT_NO_NAMED = 0x100000,       // named bits and named numbers are not used
    IA_INIT_NO_INFO_OBJECTS = 0x10000000,
};

// The object-identifier table: value text and IRI text of each row.
struct oid_row {
    const char* value;
    const char* iri;
};
const oid_row oid_table[] = {
    {"{0 0}", "/ITU-T/Recommendation"},
    {"{0 1}", "/ITU-T/question"},
    {"{0 2}", "/ITU-T/Administration"},
    {"{0 3}", "/ITU-T/Network-Operator"},
    {"{0 4}", "/ITU-T/Identified-Organization"},
    {"{0 5}", "/ITU-T/R-Recommentation"},
    {"{1 0}", "/ISO/Standard"},
    {"{1 1}", "/ISO/Registration-Authority"},
    {"{1 2}", "/ISO/Member-Body"},
    {"{1 3}", "/ISO/Identified-Organization"},
    {"{2 0}", "/Joint-ISO-ITU-T"},
    {"{2 16}", "/Joint-ISO-ITU-T/Country"},
    {"{2 17}", "/Joint-ISO-ITU-T/Registration-Procedures"},
};
constexpr int32_t OID_ROWS = int32_t(sizeof oid_table / sizeof oid_table[0]);

// The process-wide generator of 15-bit random numbers.
uint32_t random_state = 1;
int32_t random15() {
    random_state = random_state * 1103515245u + 12345u;
    return int32_t((random_state >> 16) & 0x7FFF);
}

// One node of the recursion path: the structured types on the way from the root, newest first.
struct recursion_node {
    recursion_node* next;
    const ct_type_entry* type;
    bool revisited;
};

bool structured_kind(uint32_t kind) {
    return (kind >= K_SET && kind <= K_SEQUENCE_OF_POINTER) || kind == K_SET_OF_DLINKED ||
           kind == K_SEQUENCE_OF_DLINKED || kind == K_CLASS || kind == K_SET_OF_DLINKED_HEAD ||
           kind == K_SEQUENCE_OF_DLINKED_HEAD;
}

// Two entries count as one type for the recursion limit.
bool same_type(const ct_type_entry* a, const ct_type_entry* b) {
    if (a == b)
        return true;
    uint16_t flags = uint16_t(a->type_flags ^ b->type_flags);
    return a->kind == b->kind && a->first_index == b->first_index && a->count == b->count &&
           a->upper_bound == b->upper_bound && a->constraint_index == b->constraint_index && a->c_size == b->c_size &&
           a->aux_word == b->aux_word && a->optional_count == b->optional_count && (flags == 0 || flags == 1);
}

struct builder {
    VyrGlobal* world;
    const VyrValueInitOptions* options;

    bool checking() const { return !(world->valueApi.optionBits & IA_CHECK_OFF); }
    bool api(uint32_t bit) const { return (world->valueApi.optionBits & bit) != 0; }

    // The number of nodes of the type on the recursion path; *first gets the newest one.
    int32_t occurrences(const recursion_node* path, const ct_type_entry* type, recursion_node** first) const {
        int32_t n = 0;
        *first = nullptr;
        for (const recursion_node* node = path; node; node = node->next)
            if (same_type(node->type, type)) {
                if (!*first)
                    *first = const_cast<recursion_node*>(node);
                ++n;
            }
        return n;
    }
    // True when a structured type may not be entered any more.
    bool limit_reached(const recursion_node* path, const ct_type_entry* type) const {
        if (!type || !structured_kind(type->kind))
            return false;
        if (!path)
            return options->recursion_limit <= 0;
        recursion_node* first = nullptr;
        return occurrences(path, type, &first) >= options->recursion_limit;
    }

    int32_t random_length(int32_t option, uint32_t flag) const {
        return (options->flags & flag) ? init_random_between(1, option) : option;
    }

    int32_t parse_text(const ct_type_entry* type, const std::string& text, void** value) {
        const char* cursor = text.c_str();
        return parse_value_notation(world, type, &cursor, value);
    }

    int32_t build(const ct_type_entry* type, void** value, recursion_node* path, VyrConstraintPath constraints);
    int32_t build_record(const ct_type_entry* type, void** value, recursion_node* path,
                         const VyrConstraintPath& constraints);
    int32_t build_choice(const ct_type_entry* type, void** value, recursion_node* path,
                         const VyrConstraintPath& constraints);
    int32_t build_list(const ct_type_entry* type, void** value, recursion_node* path,
                       const VyrConstraintPath& constraints);
    int32_t build_simple(const ct_type_entry* type, void** value, recursion_node* path,
                         const VyrConstraintPath& constraints);
    int32_t build_integer(const ct_type_entry* type, void** value, const VyrConstraintPath& constraints);
    int32_t build_open(const ct_type_entry* type, int32_t pdu, void** value, recursion_node* path);
    int32_t build_free(const ct_type_entry* type, void** value, recursion_node* path);
    int32_t build_contained(const ct_type_entry* type, void** value, recursion_node* path);
    bool objects_usable(const ct_type_entry* container, uint32_t i) const;
    int32_t from_objects(const ct_type_entry* component, void** value, recursion_node* path);
    int32_t from_object(const ct_type_entry* klass, const void* object, const uint32_t* field_path, uint32_t depth,
                        const ct_type_entry* component, void** value, recursion_node* path);
    int32_t value_of_component(const ct_type_entry* container, uint32_t i, const ct_type_entry* component,
                            void** value, recursion_node* path, const VyrConstraintPath& constraints);
    std::string string_text(const ct_type_entry* type, const VyrConstraintPath& constraints, int32_t length);
    std::string time_text(const ct_type_entry* type);
    std::string date_text(const ct_type_entry* type, uint32_t date_class);
    std::string clock_text(const ct_type_entry* type, uint32_t time_class);
    std::string year_text(const ct_type_entry* type, bool century);
    std::string oid_text();
};

// The component path and presence mark that the enclosing constraints give component i.
uint8_t component_path(VyrGlobal* world, const ct_type_entry* type, uint32_t i, uint8_t kind,
                       const VyrConstraintPath& constraints, VyrConstraintPath* out) {
    *out = VyrConstraintPath{};
    out->lists[0] = IA_NO_LIST;
    if (constraints.count == 0)
        return IA_PRESENCE_NONE;
    return component_constraint_lists(world, type, i, kind, &constraints, out);
}

int32_t builder::build(const ct_type_entry* type, void** value, recursion_node* path,
                       VyrConstraintPath constraints) {
    *value = nullptr;
    if (!type)
        return 20;
    if (checking() && (type->type_flags & TF_CONSTRAINT_RUN) && constraints.count < IA_LIST_SET_MAX) {
        constraints.lists[constraints.count++] = type->constraint_index;
        constraints.lists[constraints.count] = IA_NO_LIST;
    }
    if (checking() && constraints.count > 0) {
        void* single = single_value_from_constraints(world, type, &constraints);
        if (single) {
            *value = single;
            return 0;
        }
    }
    recursion_node node{path, type, false};
    recursion_node* here = structured_kind(type->kind) ? &node : path;
    switch (vyrIaGetAsn1Type(world, type)) {
    case IA_SEQUENCE:
    case IA_SET:
    case IA_CLASS:
    case IA_EMBEDDED_PDV:
    case IA_CHARACTER_STRING:
        return build_record(type, value, here, constraints);
    case IA_CHOICE:
        return build_choice(type, value, here, constraints);
    case IA_SEQUENCE_OF:
    case IA_SET_OF:
        return build_list(type, value, here, constraints);
    default:
        return build_simple(type, value, here, constraints);
    }
}

int32_t builder::build_record(const ct_type_entry* type, void** value, recursion_node* path,
                              const VyrConstraintPath& constraints) {
    uint32_t n = vyrIaGetComponentCount(world, type);
    bool stored = false;
    for (uint32_t i = 0; i < n; ++i) {
        const ct_field_entry* field = vyrIaGetComponentField(world, type, i);
        const char* name = vyrIaGetComponentName(world, type, i);
        if (!field || ((field->field_flags & FF_DEFAULT) && !(field->field_flags & FF_OPTIONAL)) ||
            (name && std::strcmp(name, "vyrUnknownExt") == 0))
            continue;
        bool optional = field->field_flags & (FF_OPTIONAL | FF_DEFAULT);
        bool extension = field->field_flags & FF_AFTER_EXTENSION_MARKER;
        VyrConstraintPath inner;
        uint8_t mark = checking() ? component_path(world, type, i, CK_WITH_COMPONENTS_FULL, constraints, &inner)
                                  : (inner = VyrConstraintPath{}, uint8_t(IA_PRESENCE_NONE));
        if (!checking())
            inner.lists[0] = IA_NO_LIST;
        bool build_it;
        if (mark == IA_PRESENCE_PRESENT) {
            build_it = true;
        } else if (mark == IA_PRESENCE_ABSENT && optional) {
            build_it = false;
        } else {
            bool wanted = !optional || !(field->field_flags & FF_OPTIONAL) || (field->field_flags & FF_DEFAULT) ||
                          api(IA_INIT_OPTIONAL);
            build_it = wanted && (!extension || !(options->flags & INIT_NO_EXTENSIONS));
            if (!build_it && mark == IA_PRESENCE_NONE && inner.count > 0)
                build_it = true;
        }
        if (!build_it)
            continue;
        const ct_type_entry* component = vyrIaGetComponentType(world, type, i);
        if (limit_reached(path, component)) {
            if (optional)
                continue;
            recursion_node* first = nullptr;
            if (occurrences(path, component, &first) > 0) {
                if (first->revisited)
                    continue;
                first->revisited = true;
            }
        }
        void* component_value = nullptr;
        int32_t rc = 0;
        bool built = false;
        if ((field->field_flags & FF_DEFAULT) && !api(IA_INIT_NO_DEFAULTS)) {
            uintptr_t default_value = vyrIaGetComponentDefault(world, type, i);
            if (default_value &&
                vyrIaCopyValue(world, component, reinterpret_cast<const void*>(default_value), &component_value) == 0)
                built = true;
            else
                component_value = nullptr;
        }
        if (!built)
            rc = value_of_component(type, i, component, &component_value, path, inner);
        if (rc == 0 && component_value) {
            rc = vyrIaPutComponent(world, type, component_value, i, value);
            if (rc != 0)
                vyrIaFreeValue(world, component, component_value);
            else
                stored = true;
        }
        if (rc != 0) {
            if (*value)
                vyrIaFreeValue(world, type, *value);
            *value = nullptr;
            return rc;
        }
    }
    if (!stored)
        return vyrIaPutComponent(world, type, nullptr, 0, value);
    return 0;
}

int32_t builder::build_choice(const ct_type_entry* type, void** value, recursion_node* path,
                              const VyrConstraintPath& constraints) {
    uint32_t n = vyrIaGetComponentCount(world, type);
    uint32_t start = options->choice_index >= 0 && uint32_t(options->choice_index) < n ? uint32_t(options->choice_index)
                                                                                       : 0;
    int64_t chosen = -1, remembered = -1;
    VyrConstraintPath chosen_path{}, remembered_path{};
    chosen_path.lists[0] = remembered_path.lists[0] = IA_NO_LIST;
    bool restarted = false;
    for (uint32_t i = start; i < n && chosen < 0; ++i) {
        const ct_field_entry* field = vyrIaGetComponentField(world, type, i);
        const char* name = vyrIaGetComponentName(world, type, i);
        VyrConstraintPath inner{};
        inner.lists[0] = IA_NO_LIST;
        uint8_t mark = checking() ? component_path(world, type, i, CK_WITH_COMPONENTS_FULL, constraints, &inner)
                                  : uint8_t(IA_PRESENCE_NONE);
        bool skipped = !field || ((field->field_flags & FF_DEFAULT) && !(field->field_flags & FF_OPTIONAL)) ||
                       (name && std::strcmp(name, "vyrUnknownAlt") == 0) ||
                       limit_reached(path, vyrIaGetComponentType(world, type, i)) ||
                       (mark == IA_PRESENCE_ABSENT && i + 1 < n);
        if (skipped) {
            if (i == start && start != 0 && !restarted) {
                restarted = true;
                i = uint32_t(-1);   // the visit restarts at the first alternative
            }
            continue;
        }
        if (inner.count > 0) {
            chosen = i;
            chosen_path = inner;
        } else if (i + 1 == n) {
            if (remembered >= 0) {
                chosen = remembered;
                chosen_path = remembered_path;
            } else {
                chosen = i;
                chosen_path = inner;
            }
        } else if (remembered < 0) {
            remembered = i;
            remembered_path = inner;
        }
    }
    if (chosen < 0 && remembered >= 0) {
        chosen = remembered;
        chosen_path = remembered_path;
    }
    if (chosen < 0)
        return vyrIaPutComponent(world, type, nullptr, 0, value);
    const ct_type_entry* alternative = vyrIaGetComponentType(world, type, uint32_t(chosen));
    void* alternative_value = nullptr;
    int32_t rc = value_of_component(type, uint32_t(chosen), alternative, &alternative_value, path, chosen_path);
    if (rc == 0) {
        rc = vyrIaPutComponent(world, type, alternative_value, uint32_t(chosen), value);
        if (rc != 0 && alternative_value)
            vyrIaFreeValue(world, alternative, alternative_value);
    }
    if (rc != 0 && *value) {
        vyrIaFreeValue(world, type, *value);
        *value = nullptr;
    }
    return rc;
}

// The element count of a list under SIZE bounds `lower` and `upper`.
int32_t count_under_size(uint32_t lower, uint32_t upper, int32_t option) {
    if (lower != 0)
        return int32_t(lower);
    if (upper == 0)
        return 0;
    return option >= 0 && (upper == IA_NO_SIZE_BOUND || uint32_t(option) <= upper) ? option : 1;
}

int32_t builder::build_list(const ct_type_entry* type, void** value, recursion_node* path,
                            const VyrConstraintPath& constraints) {
    int32_t n = options->list_count;
    if (checking() && vyrIaHasLowerBound(world, type)) {
        uint32_t upper = type_size_is_extensible(world, type) ? IA_NO_SIZE_BOUND : vyrIaGetUpperBound(world, type);
        n = count_under_size(vyrIaGetLowerBound(world, type), upper, options->list_count);
    } else if (checking() && constraints.count > 0) {
        n = count_under_size(lists_size_bound(world, type, 0, &constraints),
                             lists_size_bound(world, type, 1, &constraints), options->list_count);
    }
    const ct_type_entry* element = vyrIaGetComponentType(world, type, 0);
    if (n <= 0 || !element || limit_reached(path, element))
        return vyrIaPutComponent(world, type, nullptr, 0, value) == 0 ? 0 : edit_value_form(world, type, value, 0)
                                                                              ? 0
                                                                              : 1;
    VyrConstraintPath inner{};
    inner.lists[0] = IA_NO_LIST;
    if (checking())
        component_path(world, type, 0, CK_WITH_COMPONENT, constraints, &inner);
    for (int32_t i = 0; i < n; ++i) {
        void* element_value = nullptr;
        int32_t rc = value_of_component(type, 0, element, &element_value, path, inner);
        if (rc == 0) {
            rc = vyrIaPutComponent(world, type, element_value, uint32_t(i), value);
            if (rc != 0 && element_value)
                vyrIaFreeValue(world, element, element_value);
        }
        if (rc != 0) {
            if (*value)
                vyrIaFreeValue(world, type, *value);
            *value = nullptr;
            return rc;
        }
    }
    return 0;
}

bool bit_string_kind(uint32_t k) { return (k >= 1 && k <= 4) || k == 33 || k == 34 || k == 40 || k == 41; }
bool octet_string_kind(uint32_t k) {
    return k == 20 || k == 21 || k == 31 || k == 32 || k == 38 || k == 39 || k == 68;
}
bool char_string_kind(uint32_t k) {
    return (k >= 22 && k <= 25) || (k >= 35 && k <= 37) || (k >= 42 && k <= 44) || k == 53 || k == 54;
}

std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...) {
    char buffer[128];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(buffer, sizeof buffer, pattern, args);
    va_end(args);
    return buffer;
}

int32_t builder::build_simple(const ct_type_entry* type, void** value, recursion_node* path,
                              const VyrConstraintPath& constraints) {
    const ct_type_entry* base = type;
    if (type->kind == K_CONTENTS_CONSTRAINED) {
        if (build_contained(type, value, path) == 0)
            return 0;
        // The base string type is the type of the entry's first field, the encoded form.
        const ct_field_entry* encoded = contained_encoded_field(world->controlTable, type);
        base = encoded && encoded->type_index < world->controlTable->type_count
                   ? &world->controlTable->type_table[encoded->type_index]
                   : nullptr;
        if (!base)
            return 12;
    }
    uint32_t kind = base->kind;
    if (kind == K_INTEGER || kind == K_INTEGER_UNSIGNED || kind == K_HUGE_INTEGER)
        return build_integer(type, value, constraints);
    if (kind == K_OPEN_TYPE_DEFERRED || kind == K_OPEN_TYPE_HANDLE)
        return build_open(type, int32_t(base->first_index), value, path);
    if (kind == K_OPEN_TYPE) {
        uintptr_t pdu = checking() ? lists_type_constraint(world, base, &constraints) : 0;
        if (pdu)
            return build_open(type, int32_t(pdu), value, path);
        return parse_text(type, "", value);
    }

    int32_t length = 1;
    if (bit_string_kind(kind))
        length = random_length(options->bit_string_length, INIT_RANDOM_BIT_LENGTH);
    else if (octet_string_kind(kind))
        length = random_length(options->octet_string_length, INIT_RANDOM_OCTET_LENGTH);
    else if (char_string_kind(kind))
        length = random_length(options->char_string_length, INIT_RANDOM_CHAR_LENGTH);
    uint32_t size_upper = IA_NO_SIZE_BOUND;
    bool size_extensible = type_size_is_extensible(world, base);
    if (checking()) {
        if (vyrIaHasLowerBound(world, base)) {
            length = int32_t(vyrIaGetLowerBound(world, base));
            if (!size_extensible)
                size_upper = vyrIaGetUpperBound(world, base);
        } else if (constraints.count > 0) {
            uint32_t lower = lists_size_bound(world, base, 0, &constraints);
            uint32_t upper = lists_size_bound(world, base, 1, &constraints);
            if (lower == 0 && upper != 0)
                length = int32_t(std::min<uint32_t>(uint32_t(std::max(length, 0)), upper));
            else
                length = int32_t(lower);
        }
    }
    if (kind == K_BIT_STRING_WORD || kind == K_BIT_STRING_ARRAY) {
        uint32_t fixed = fixed_bit_length(world, base);
        length = fixed != IA_NO_SIZE_BOUND ? int32_t(fixed) : int32_t(base->c_size * 8);
    } else if (kind == K_CHAR_STRING_PADDED && size_upper != IA_NO_SIZE_BOUND) {
        length = int32_t(size_upper);
    }
    bool named_bits = !(options->flags & INIT_NO_NAMED_BITS) && !api(IA_INIT_NO_NAMED);
    uint32_t named_count = bit_string_kind(kind) ? iaapi_enumerator_count(world, base) : 0;
    if (bit_string_kind(kind) && named_bits && named_count > 0) {
        int64_t last = -1;
        for (uint32_t i = 0; i < named_count; ++i) {
            int64_t bit = 0;
            if (iaapi_named_number_value(world, base, i, &bit) && bit > last)
                last = bit;
        }
        bool capped = !size_extensible && size_upper != 0 && size_upper != IA_NO_SIZE_BOUND &&
                      (uint32_t(length) == size_upper || uint64_t(last) >= size_upper);
        if (last + 1 > length && !capped && last < 0x10000)
            length = int32_t(last + 1);
    }
    if (octet_string_kind(kind))
        length = kind == K_OCTET_STRING_ARRAY ? int32_t(base->upper_bound) * 2 : length * 2;
    if (length < 0)
        length = 0;

    std::string text;
    switch (kind) {
    case K_BIT_STRING_WORD:
    case K_BIT_STRING_ARRAY:
    case K_BIT_STRING_POINTER:
    case K_BIT_STRING_INLINE:
    case K_BIT_STRING_LINKED_POINTER:
    case K_BIT_STRING_LINKED_INLINE:
    case K_BIT_STRING_DLINKED_POINTER:
    case K_BIT_STRING_DLINKED_INLINE: {
        std::string bits(size_t(length), (options->flags & INIT_BITS_ONE) ? '1' : '0');
        if (named_bits)
            for (uint32_t i = 0; i < named_count; ++i) {
                int64_t bit = 0;
                if (iaapi_named_number_value(world, base, i, &bit) && bit >= 0 && bit < length)
                    bits[size_t(bit)] = '1';
            }
        text = "'" + bits + "'B";
        break;
    }
    case K_NULL: text = "NULL"; break;
    case K_ENUMERATED:
    case K_ENUMERATED_UNSIGNED: {
        uint32_t count = iaapi_enumerator_count(world, base);
        uint32_t index = options->enumerator_index >= 0 && uint32_t(options->enumerator_index) < count
                             ? uint32_t(options->enumerator_index)
                             : 0;
        const char* name = iaapi_named_item_name(world, base, index);
        text = name ? name : "";
        break;
    }
    case K_REAL:
    case K_REAL_DECIMAL:
    case K_REAL_MIXED: {
        int32_t whole = options->real_integer_part, fraction = options->real_fraction_part;
        if (options->flags & INIT_RANDOM_REAL) {
            whole = init_random_between(1, whole);
            fraction = init_random_between(1, fraction);
        }
        text = kind == K_REAL && fraction == 0 ? format("%d", int(whole)) : format("%d.%d", int(whole), int(fraction));
        break;
    }
    case K_BOOLEAN: text = (options->flags & INIT_BOOLEAN_TRUE) ? "TRUE" : "FALSE"; break;
    // An ANY holds a whole encoding: a NULL (05 00), so that the new value encodes and decodes.
    case K_ANY_INLINE: case K_ANY_POINTER: case K_ANY_LINKED: case K_ANY_DLINKED: text = "'0500'H"; break;
    case K_OCTET_STRING_POINTER:
    case K_OCTET_STRING_INLINE:
    case K_OCTET_STRING_LINKED_POINTER:
    case K_OCTET_STRING_LINKED_INLINE:
    case K_OCTET_STRING_DLINKED_POINTER:
    case K_OCTET_STRING_DLINKED_INLINE:
    case K_OCTET_STRING_ARRAY: {
        text = "'";
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", unsigned(options->octet_fill) & 0xFF);
        for (int32_t i = 0; i < length / 2; ++i)
            text += hex;
        text += "'H";
        break;
    }
    case K_CHAR_STRING_PADDED:
    case K_CHAR_STRING_INLINE:
    case K_CHAR_STRING_NULLTERM:
    case K_CHAR_STRING_POINTER:
    case K_UTC_TIME:
    case K_GENERALIZED_TIME:
    case K_CHAR_STRING_LINKED_INLINE:
    case K_CHAR_STRING_LINKED_NULLTERM:
    case K_CHAR_STRING_LINKED_POINTER:
    case K_CHAR_STRING_DLINKED_INLINE:
    case K_CHAR_STRING_DLINKED_NULLTERM:
    case K_CHAR_STRING_DLINKED_POINTER:
    case K_BMP_STRING: case K_UNIVERSAL_STRING: {
        uint32_t tag = base->kind_datum;
        if (kind == K_UTC_TIME || tag == 23)
            text = format("%02d%02d%02d%02d%02d%02dZ", int(options->year % 100), int(options->month),
                          int(options->day), int(options->hours), int(options->minutes), int(options->seconds));
        else if (kind == K_GENERALIZED_TIME || tag == 24)
            text = format("%04d%02d%02d%02d%02d%02d", int(options->year), int(options->month), int(options->day),
                          int(options->hours), int(options->minutes), int(options->seconds));
        else if (tag == 35) {
            int32_t row = options->oid_iri_index >= 0 && options->oid_iri_index < OID_ROWS ? options->oid_iri_index : 7;
            text = oid_table[row].iri;
        } else if (tag == 36)
            text = "Registration-Authority";
        else
            text = string_text(base, constraints, length);
        break;
    }
    case K_OID_ARCS: case K_OID_LINKED: case K_OID_ARCS_POINTER: case K_OID_ENCODED: text = oid_text(); break;
    case K_RELATIVE_OID_ENCODED: text = "{0 0}"; break;
    case K_TYPE_FIELD_SETTING: text = ""; break;
    case K_TIME: {
        text = time_text(base);
        if (text.empty())
            return 12;
        break;
    }
    default: return 12;
    }
    return parse_text(type, text, value);
}

int32_t builder::build_integer(const ct_type_entry* type, void** value, const VyrConstraintPath& constraints) {
    uint32_t kind = type->kind;
    bool is_unsigned = kind == K_INTEGER_UNSIGNED || (kind == K_HUGE_INTEGER && type->upper_bound == 0);
    uint32_t size = type->c_size == 1 || type->c_size == 2 || type->c_size == 4 ? type->c_size : 8;
    int64_t cmin = size == 8 ? INT64_MIN : -(int64_t(1) << (8 * size - 1));
    int64_t cmax = size == 8 ? INT64_MAX : (int64_t(1) << (8 * size - 1)) - 1;
    uint64_t umax = size == 8 ? UINT64_MAX : (uint64_t(1) << (8 * size)) - 1;

    // Named numbers first.
    uint32_t named = iaapi_enumerator_count(world, type);
    if (named > 0 && !(options->flags & INIT_NO_NAMED_NUMBERS) && !api(IA_INIT_NO_NAMED)) {
        uint32_t start = options->named_number_index >= 0 && uint32_t(options->named_number_index) < named
                             ? uint32_t(options->named_number_index)
                             : 0;
        for (uint32_t pass = 0; pass < 2; ++pass) {
            for (uint32_t i = pass == 0 ? start : 0; i < named; ++i) {
                int64_t number = 0;
                if (!iaapi_named_number_value(world, type, i, &number))
                    continue;
                std::string text = is_unsigned || kind == K_HUGE_INTEGER
                                       ? (number < 0 && kind == K_HUGE_INTEGER ? format("%" PRId64, number)
                                                                               : format("%" PRIu64, uint64_t(number)))
                                       : format("%" PRId64, number);
                void* candidate = nullptr;
                if (parse_text(type, text, &candidate) != 0 || !candidate)
                    continue;
                if (!checking() || vyrIaCheckConstraints(world, type, candidate) == 1) {
                    *value = candidate;
                    return 0;
                }
                vyrIaFreeValue(world, type, candidate);
            }
            if (start == 0)
                break;
        }
    }

    bool path = checking() && constraints.count > 0;
    ia_bound path_lower{}, path_upper{};
    bool has_path_lower = path && lists_integer_bound(world, type, 0, &path_lower, &constraints);
    bool has_path_upper = path && lists_integer_bound(world, type, 1, &path_upper, &constraints);
    bool path_lower_usable = has_path_lower && (path_lower.is_unsigned || path_lower.value != cmin);

    auto option_value = [&]() -> int64_t {
        int64_t v = options->integer_value;
        if (options->flags & INIT_RANDOM_INTEGER) {
            int32_t minimum = options->integer_minimum;
            if (is_unsigned && minimum < 0)
                minimum = 0;
            v = init_random_between(minimum, options->integer_value);
        }
        if (is_unsigned && v < 0)
            v = 0;
        return v;
    };
    auto below_path_upper = [&]() -> int64_t {
        int64_t v = option_value();
        return v > path_upper.value ? path_upper.value : v;
    };
    auto end_of_range = [&](const ia_bound& b) {
        return b.is_unsigned ? uint64_t(b.value) == umax : (b.value == cmin || b.value == cmax);
    };

    int64_t number = 0;
    bool has_lower = checking() && vyrIaHasLowerBound(world, type);
    bool has_upper = checking() && vyrIaHasUpperBound(world, type);
    if (has_lower) {
        ia_bound lower{};
        vyrIaGetIntegerLowerBound(world, type, &lower);
        if (lower.is_unsigned && lower.value != 0) {
            number = lower.value;
        } else if (lower.is_unsigned) {
            is_unsigned = true;
            number = has_upper ? 0 : option_value();
        } else if (lower.value != cmin) {
            number = lower.value;
        } else if (path_lower_usable) {
            number = path_lower.value;
        } else if (!has_upper) {
            number = lower.value;
        } else {
            ia_bound upper{};
            vyrIaGetIntegerUpperBound(world, type, &upper);
            if (!end_of_range(upper))
                number = upper.value;
            else if (has_path_upper)
                number = below_path_upper();
            else
                number = option_value();
        }
    } else if (has_upper) {
        number = has_path_lower ? path_lower.value : (is_unsigned ? 0 : cmin);
    } else if (path_lower_usable) {
        number = path_lower.value;
    } else if (has_path_upper) {
        number = below_path_upper();
    } else {
        number = option_value();
    }
    std::string text = number < 0 ? format("%" PRId64, number) : format("%" PRIu64, uint64_t(number));
    return parse_text(type, text, value);
}

// A value of `type` built with an empty constraint path (open-type and contained values).
int32_t builder::build_free(const ct_type_entry* type, void** value, recursion_node* path) {
    VyrConstraintPath empty{};
    empty.lists[0] = IA_NO_LIST;
    return build(type, value, path, empty);
}

int32_t builder::build_open(const ct_type_entry* type, int32_t pdu, void** value, recursion_node* path) {
    const ct_type_entry* inner_type = vyrIaGetTypeHandle(world, uint32_t(pdu));
    if (!inner_type || limit_reached(path, inner_type))
        return parse_text(type, "", value);
    void* inner = nullptr;
    int32_t rc = build_free(inner_type, &inner, path);
    if (rc != 0)
        return rc;
    rc = vyrIaSetEncodedContents(world, type, pdu, inner, value);
    if (rc != 0)
        vyrIaFreeValue(world, inner_type, inner);
    return rc;
}

// A contents-constrained type that keeps a decoded contained value (two fields) holds an initial
// value of the contained type there: the type of the PDU number the entry names, or, when the
// contained type is no PDU (number 0), the type of the decoded-value field itself. Non-zero when
// the type keeps no decoded value, the contained type may not be entered any more, or the value
// cannot be built or stored; the caller then builds the value from the base type.
int32_t builder::build_contained(const ct_type_entry* type, void** value, recursion_node* path) {
    const control_table* table = world->controlTable;
    const ct_field_entry* decoded = contained_decoded_field(table, type);
    if (!decoded)
        return 15;
    const ct_type_entry* contained = nullptr;
    if (type->aux_word != 0)
        contained = vyrIaGetTypeHandle(world, type->aux_word);
    else if (decoded->type_index < table->type_count)
        contained = &table->type_table[decoded->type_index];
    if (!contained || limit_reached(path, contained))
        return 15;
    void* inner = nullptr;
    int32_t rc = build_free(contained, &inner, path);
    if (rc != 0)
        return rc;
    rc = vyrIaSetContainedValue(world, type, inner, value);
    if (rc != 0) {
        vyrIaFreeValue(world, contained, inner);
        if (*value)
            vyrIaFreeValue(world, type, *value);
        *value = nullptr;
    }
    return rc;
}

// Whether component i of `container` takes its value from an information object set: objects
// are in use and the component's type carries a table or component relation constraint.
bool builder::objects_usable(const ct_type_entry* container, uint32_t i) const {
    return !api(IA_INIT_NO_INFO_OBJECTS) && checking() && vyrIaHasInfoObjectSupport(world) &&
           (vyrIaHasRelationConstraint(world, container, i) || vyrIaHasTableConstraint(world, container, i));
}

// The value of component (alternative, element) i of `container`: from the first object of its
// object set that yields one, else built from its type under `constraints`.
int32_t builder::value_of_component(const ct_type_entry* container, uint32_t i, const ct_type_entry* component,
                                 void** value, recursion_node* path, const VyrConstraintPath& constraints) {
    if (component && objects_usable(container, i)) {
        int32_t rc = from_objects(component, value, path);
        if (rc != 15)
            return rc;
        *value = nullptr;
    }
    return build(component, value, path, constraints);
}

// The value that the first object of the component's object set gives through the class field
// path of its table constraint; 15 when the path is missing or no object yields a value.
int32_t builder::from_objects(const ct_type_entry* component, void** value, recursion_node* path) {
    *value = nullptr;
    int32_t set = vyrIaTypeObjectSet(world, component);
    if (set < 0)
        return 15;
    const ct_type_entry* klass = vyrIaGetObjectSetClass(world, uint32_t(set));
    uint32_t* field_path = vyrIaClassFieldPath(world, component);
    int32_t rc = 15;
    if (klass && field_path)
        for (const ct_object_node* node = vyrIaGetObjectSetObjects(world, uint32_t(set)); node && rc == 15;
             node = node->next)
            rc = from_object(klass, node->value, field_path, 0, component, value, path);
    if (field_path)
        vyrIaFreeText(world, reinterpret_cast<char*>(field_path));
    return rc;
}

// Step `depth` of the class field path in `object` of class `klass`: a value field's setting is
// copied, a type field's type gets an initial value stored into the open-type component, and
// object and object-set fields are followed to their objects. 15 when the object yields nothing.
int32_t builder::from_object(const ct_type_entry* klass, const void* object, const uint32_t* field_path,
                             uint32_t depth, const ct_type_entry* component, void** value, recursion_node* path) {
    const control_table* table = world->controlTable;
    if (!object || !klass || klass->kind != K_CLASS || depth >= field_path[0] || !table->field_table)
        return 15;
    uint32_t index = field_path[1 + depth];
    if (index < klass->first_index || index >= uint32_t(klass->first_index) + klass->count)
        return 15;
    const ct_field_entry& field = table->field_table[index];
    if (field.type_index >= table->type_count)
        return 15;
    const ct_type_entry* field_type = &table->type_table[field.type_index];
    const auto* record = static_cast<const unsigned char*>(object);
    component_presence presence = structure_component_presence(table, klass, record, index - klass->first_index);
    if (presence == component_presence::absent || presence == component_presence::removed)
        return 15;
    const unsigned char* setting = record + field.offset;
    switch (vyrIaGetFieldCategory(world, &field)) {
    case IA_FIELD_FIXED_TYPE_VALUE:
    case IA_FIELD_VARIABLE_TYPE_VALUE:
        if (vyrIaCopyValue(world, field_type, setting, value) == 0)
            return 0;
        *value = nullptr;
        return 15;
    case IA_FIELD_TYPE: {
        uint32_t kind = component->kind;
        int32_t pdu = int32_t(get_uint_sized(setting, 2));
        const ct_type_entry* named_type = vyrIaGetTypeHandle(world, uint32_t(pdu));
        if ((kind != K_OPEN_TYPE && kind != K_OPEN_TYPE_DEFERRED && kind != K_OPEN_TYPE_HANDLE) ||
            !named_type || limit_reached(path, named_type))
            return 15;
        return build_open(component, pdu, value, path);
    }
    case IA_FIELD_OBJECT: {
        const void* inner = (field_type->type_flags & TF_POINTER) ? load_pointer(setting) : setting;
        return from_object(field_type, inner, field_path, depth + 1, component, value, path);
    }
    case IA_FIELD_OBJECT_SET: {
        int32_t rc = 15;
        for (const ct_object_node* node = static_cast<const ct_object_node*>(load_pointer(setting)); node && rc == 15;
             node = node->next)
            rc = from_object(field_type, node->value, field_path, depth + 1, component, value, path);
        return rc;
    }
    default:
        return 15;
    }
}

std::string builder::string_text(const ct_type_entry* type, const VyrConstraintPath& constraints, int32_t length) {
    uint32_t code = vyrIaGetAsn1Type(world, type);
    uint32_t character = uint32_t(code == IA_NUMERIC_STRING ? options->numeric_fill : options->char_fill);
    alphabet_fill_char_or_zero(world, type, &character);
    if (checking())
        permitted_fill_char(world, type, &character, &constraints);
    uint32_t width = code == IA_BMP_STRING ? 2
                     : (code == IA_UNIVERSAL_STRING || code == IA_UTF8_STRING || code == IA_OID_IRI ||
                        code == IA_RELATIVE_OID_IRI)
                         ? 4
                         : 1;
    if (length <= 0)
        return "\"\"";
    bool printable = width == 1 ? (character >= 32 && character != 127) : (character >= 32 && character <= 126);
    if (printable)
        return "\"" + std::string(size_t(length), char(character)) + "\"";
    std::string tuple = width == 1 ? format("{%u,%u}", character / 16, character % 16)
                                   : format("{%u,%u,%u,%u}", character >> 24, (character >> 16) & 0xFF,
                                            (character >> 8) & 0xFF, character & 0xFF);
    if (length == 1)
        return tuple;
    std::string text = "{";
    for (int32_t i = 0; i < length; ++i)
        text += (i ? "," : "") + tuple;
    return text + "}";
}

std::string builder::oid_text() {
    int32_t row = options->oid_index >= 0 && options->oid_index < OID_ROWS ? options->oid_index : 0;
    std::string text = oid_table[row].value;
    if (!(options->flags & INIT_RANDOM_OID))
        return text;
    text.pop_back();   // the closing brace
    int32_t arcs = init_random_between(1, options->oid_arc_count);
    for (int32_t i = 0; i < arcs; ++i) {
        int32_t top = i == 0 && row == 0 && options->oid_arc_value >= 27 ? 26 : options->oid_arc_value;
        text += format(" %d", int(init_random_between(1, top)));
    }
    return text + "}";
}

std::string builder::year_text(const ct_type_entry* type, bool century) {
    uint32_t digits = 0;
    uint32_t form = time_property_settings(world, type, IA_TIME_PART_YEAR, &digits);
    bool large = form & 0x100;
    int32_t m = large ? int32_t(digits) - (century ? 2 : 0) : (century ? 2 : 4);
    if (m < 1)
        m = 1;
    if (form & 0x80)
        return "-" + std::string(size_t(m - 1), '0') + "1";
    if (large)
        return "+1" + std::string(size_t(m - 1), '0');
    // A type whose settings give no year form (the useful types) writes the year as Basic does.
    if ((form & 0x20) || form == 0)
        return century ? format("%02d", int(options->year / 100)) : format("%04d", int(options->year));
    return std::string(size_t(m), '0');
}

std::string builder::date_text(const ct_type_entry* type, uint32_t c) {
    switch (c) {
    case 1: case 2: return year_text(type, true) + "C";
    case 3: case 4: return year_text(type, false);
    case 5: case 6: return year_text(type, false) + format("-%02d", int(options->month));
    case 7: case 8: return year_text(type, false) + format("-%02d-%02d", int(options->month), int(options->day));
    case 9: case 10: return year_text(type, false) + "-001";
    case 11: case 12: return year_text(type, false) + "-W01";
    case 13: case 14: return year_text(type, false) + "-W01-1";
    default: return "";
    }
}

std::string builder::clock_text(const ct_type_entry* type, uint32_t c) {
    if (c < 15 || c > 32)
        return "";
    uint32_t n = (c - 15) % 9;   // position within the nine time-of-day forms
    std::string text = n < 3   ? format("%02d", int(options->hours))
                       : n < 6 ? format("%02d:%02d", int(options->hours), int(options->minutes))
                               : format("%02d:%02d:%02d", int(options->hours), int(options->minutes),
                                        int(options->seconds));
    uint32_t digits = 0;
    if (type->upper_bound != 0xFFFFFFFFu && time_property_settings(world, type, IA_TIME_PART_FRACTION, &digits))
        text += "." + (digits == 0 ? std::string("0") : std::string(size_t(digits), '0'));
    if (n % 3 == 1)
        text += "Z";
    else if (n % 3 == 2)
        text += "+00";
    return text;
}

std::string builder::time_text(const ct_type_entry* type) {
    uint32_t c = type->count & 0xFFFF;
    if (c == 0) {
        switch (type->kind_datum) {
        case 31: c = 7; break;
        case 32: c = 21; break;
        case 33: c = 33; break;
        case 34: c = 37; break;
        default: return "00";
        }
    }
    if (c < 1 || c > 53)
        return "";
    if (c <= 14)
        return date_text(type, c);
    if (c <= 32)
        return clock_text(type, c);
    uint32_t date_class = (type->count & 0xFFFF) == 0 ? 0 : uint32_t(type->first_index >> 8);
    uint32_t time_class = (type->count & 0xFFFF) == 0 ? 0 : uint32_t(type->first_index & 0xFF);
    auto point = [&]() -> std::string {
        bool date_only_forms = (date_class >= 1 && date_class <= 6) || date_class == 11 || date_class == 12;
        if ((date_class == 0 && time_class == 0) || (time_class != 0 && date_only_forms))
            return date_text(type, 7) + "T" + clock_text(type, 21);
        if (time_class == 0)
            return date_text(type, date_class);
        if (date_class == 0)
            return clock_text(type, time_class);
        return date_text(type, date_class) + "T" + clock_text(type, time_class);
    };
    if (c == 33)
        return point();
    if (c == 37)
        return "P0Y";
    uint32_t base = c >= 44 ? c - 10 : c;
    std::string text;
    if (base <= 36)
        text = point() + "/" + point();
    else if (base == 37)
        text = "P0Y";
    else if (base <= 40)
        text = point() + "/P0Y";
    else
        text = "P0Y/" + point();
    if (c >= 44) {
        uint32_t digits = 0;
        uint32_t recurrence = time_property_settings(world, type, IA_TIME_PART_RECURRENCE, &digits);
        if (recurrence == 0x100000 || digits == 0)
            text = "R/" + text;
        else if (digits == 1)
            text = "R1/" + text;
        else
            text = "R1" + std::string(size_t(digits - 1), '0') + "/" + text;
    }
    return text;
}

// The creators' common body: options installed, API flags set for the build and restored.
} // namespace

int32_t iaapi_new_value(VyrGlobal* world, const void* handle, void** value_out, const VyrConstraintPath* path) {
    const ct_type_entry* type = static_cast<const ct_type_entry*>(handle);
    if (!world)
        return 6;
    if (!value_out)
        return api_raise_error(world, 15, nullptr, nullptr);
    struct call {
        const ct_type_entry* type;
        void** value_out;
        VyrConstraintPath path;
    } c{type, value_out, {}};
    c.path.lists[0] = IA_NO_LIST;
    if (path) {
        c.path = *path;
        if (c.path.count > IA_LIST_SET_MAX)
            c.path.count = IA_LIST_SET_MAX;
    }
    int32_t rc = api_trapped(
        world,
        [](VyrGlobal* w, void* argument) -> int32_t {
            call& c = *static_cast<call*>(argument);
            uint32_t saved = w->valueApi.optionBits;
            if (!w->valueApi.initOptions)
                w->valueApi.initOptions = const_cast<VyrValueInitOptions*>(&vyr_default_init_options);
            const auto* options = static_cast<const VyrValueInitOptions*>(w->valueApi.initOptions);
            if (options->flags & INIT_OPTIONAL_COMPONENTS)
                w->valueApi.optionBits |= IA_INIT_OPTIONAL;
            if (options->flags & INIT_NO_DEFAULT_VALUES)
                w->valueApi.optionBits |= IA_INIT_NO_DEFAULTS;
            w->valueApi.optionBits |= IA_INIT_BUILD;
            *c.value_out = nullptr;
            builder b{w, options};
            int32_t code = b.build(c.type, c.value_out, nullptr, c.path);
            w->valueApi.optionBits = saved;
            if (code != 0 && *c.value_out) {
                vyrIaFreeValue(w, c.type, *c.value_out);
                *c.value_out = nullptr;
            }
            return code;
        },
        &c);
    if (rc != 0)
        return api_raise_error(world, rc, nullptr, nullptr);
    return 0;
}


void vyrIaSeedInitRandom(uint32_t seed) { random_state = seed; }

int32_t init_random_between(int32_t minimum, int32_t maximum) {
    if (maximum <= minimum)
        return minimum;
    int64_t r = random15();
    int64_t result = int64_t(minimum) + (r * (int64_t(maximum) - minimum)) / 32768;
    if (result < minimum || result > maximum || result == 2147483647)
        return 1;
    return int32_t(result);
}

void vyrIaSetInitOptions(VyrGlobal* world, const VyrValueInitOptions* options) {
    if (world && options)
        world->valueApi.initOptions = const_cast<VyrValueInitOptions*>(options);
}

int32_t vyrIaNewPduValue(VyrGlobal* world, int32_t pdu_number, void** value_out) {
    if (!world)
        return 6;
    const ct_type_entry* type = pdu_number > 0 ? vyrIaGetTypeHandle(world, uint32_t(pdu_number)) : nullptr;
    if (!type)
        return api_raise_error(world, 20, nullptr, nullptr);
    return iaapi_new_value(world, type, value_out, nullptr);
}

int32_t vyrIaNewValue(VyrGlobal* world, const void* type, void** value_out) {
    if (!world)
        return 6;
    if (!type)
        return api_raise_error(world, 20, nullptr, nullptr);
    return iaapi_new_value(world, static_cast<const ct_type_entry*>(type), value_out, nullptr);
}

int32_t vyrIaNewComponentValue(VyrGlobal* world, const void* type, uint32_t index, void** value_out,
                               const void* path) {
    if (!world)
        return 6;
    const ct_type_entry* component = vyrIaGetComponentType(world, type, index);
    if (!component)
        return api_raise_error(world, 20, nullptr, nullptr);
    return iaapi_new_value(world, component, value_out, static_cast<const VyrConstraintPath*>(path));
}

void vyrIaCollectPathConstraints(VyrGlobal* world, const void* handle, int32_t depth, const int32_t* index_path,
                                 VyrConstraintPath* path) {
    if (!world || !path || !index_path)
        return;
    const ct_type_entry* type = static_cast<const ct_type_entry*>(handle);
    VyrConstraintPath current = *path;
    if (current.count > IA_LIST_SET_MAX)
        current.count = IA_LIST_SET_MAX;
    // One level per index; the walk is bounded by the index path's count.
    for (; type && depth >= 0 && depth < index_path[0]; ++depth) {
        int32_t i = index_path[depth + 1];
        uint32_t code = vyrIaGetAsn1Type(world, type);
        uint8_t kind;
        if (code == IA_CHARACTER_STRING || code == IA_CHOICE || code == IA_CLASS || code == IA_EMBEDDED_PDV ||
            code == IA_SEQUENCE || code == IA_SET) {
            kind = CK_WITH_COMPONENTS_FULL;
            if (i < 0 || uint32_t(i) >= vyrIaGetComponentCount(world, type))
                break;
        } else if (code == IA_SEQUENCE_OF || code == IA_SET_OF) {
            kind = CK_WITH_COMPONENT;
        } else {
            break;
        }
        if (i < 0)
            break;
        if ((type->type_flags & TF_CONSTRAINT_RUN) && current.count < IA_LIST_SET_MAX) {
            current.lists[current.count++] = type->constraint_index;
            current.lists[current.count] = IA_NO_LIST;
        }
        VyrConstraintPath next{};
        next.lists[0] = IA_NO_LIST;
        uint32_t index = kind == CK_WITH_COMPONENT ? 0 : uint32_t(i);
        component_path(world, type, index, kind, current, &next);
        current = next;
        type = vyrIaGetComponentType(world, type, index);
    }
    *path = current;
}
