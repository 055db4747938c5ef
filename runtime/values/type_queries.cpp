// The value/type API's questions about types that the control table answers alone: PDUs, type
// names and indexes, the components of structures, CHOICEs and lists, named numbers and
// enumerators, tags and value references.
#include "runtime/values/type_queries.h"

#include <cstring>

#include "runtime/core/api_frame.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/table_access.h"
#include "runtime/values/value_representation.h"

namespace {

const ct_type_entry* entry(const void* type) { return static_cast<const ct_type_entry*>(type); }

// The world's control table, or null.
const control_table* table_of(VyrGlobal* world) { return world ? world->controlTable : nullptr; }

// Whether the control table holds type, field and item names.
bool names_held(const control_table* table) { return table && (table->flags & CT_NAMES_PRESENT); }

// The type entry at `index`, or null beyond the table.
const ct_type_entry* type_at(const control_table* table, uint32_t index) {
    return table && table->type_table && index < table->type_count ? &table->type_table[index] : nullptr;
}

// True for the kinds whose components are field entries (SET, SEQUENCE, CHOICE, CLASS).
bool fielded_kind(uint32_t kind) { return kind == K_SET || kind == K_SEQUENCE || kind == K_CHOICE || kind == K_CLASS; }

// True for the kinds whose components are counted by `count` (the fielded kinds, EMBEDDED PDV,
// CHARACTER STRING).
bool counted_kind(uint32_t kind) {
    return fielded_kind(kind) || kind == K_EMBEDDED_PDV || kind == K_CHARACTER_STRING;
}

// True for the kinds with DEFAULT and OPTIONAL components.
bool defaulted_kind(uint32_t kind) {
    return kind == K_SET || kind == K_SEQUENCE || kind == K_CLASS || kind == K_EMBEDDED_PDV ||
           kind == K_CHARACTER_STRING;
}

// True for the list kinds.
bool list_kind(uint32_t kind) { return list_form_of(kind) != list_form::none; }

// True for the INTEGER and BIT STRING kinds that may have named numbers.
bool named_number_kind(uint32_t kind) {
    return kind == K_INTEGER || kind == K_INTEGER_UNSIGNED ||
           (kind >= K_BIT_STRING_WORD && kind <= K_BIT_STRING_INLINE);
}
bool enumerated_kind(uint32_t kind) { return kind == K_ENUMERATED || kind == K_ENUMERATED_UNSIGNED; }

// Field entry i of a structured type, or null when i is not below `count` or the table has no
// such entry.
const ct_field_entry* field_of(const control_table* table, const ct_type_entry* type, uint32_t i) {
    if (!table || !table->field_table || i >= type->count)
        return nullptr;
    return &table->field_table[type->first_index + i];
}

// The name of a field: its first aux word when it has one (flag 2), else null.
const char* field_name_word(const control_table* table, const ct_field_entry* field) {
    if (!(field->field_flags & FF_NAME_FIRST) || !table->aux_table)
        return nullptr;
    return reinterpret_cast<const char*>(table->aux_table[field->aux_index]);
}

// The aux words of a named-item block.
const ct_aux_word* item_block(const control_table* table, const ct_type_entry* type) {
    if (!table || !table->aux_table || type->first_index == 0)
        return nullptr;
    return &table->aux_table[type->first_index];
}

// The position of the (n + 1)-th 0 bit of a bit map of `octets` octets (most significant bit
// of each octet first); -1 when there are fewer.
int64_t nth_clear_bit(const unsigned char* map, uint32_t octets, uint32_t n) {
    for (uint32_t bit = 0; map && bit < octets * 8u; ++bit)
        if (!(map[bit / 8] & (0x80u >> (bit % 8))) && n-- == 0)
            return bit;
    return -1;
}

// The values of a named-number block: their width in octets and whether they are signed.
uint32_t named_value_width(const ct_type_entry* type) {
    if (type->kind >= K_BIT_STRING_WORD && type->kind <= K_BIT_STRING_INLINE)
        return 4;
    uint32_t width = type->aux_word;
    if (width != 1 && width != 2 && width != 4 && width != 8)
        width = type->c_size;
    return width == 1 || width == 2 || width == 8 ? width : 4;
}

// The name of PDU type `type` compared with `name`.
bool type_name_is(const ct_type_entry* type, const char* name) {
    return type->name && std::strcmp(name_prefix_skip(type->name), name) == 0;
}

}  // namespace

// ---- PDUs and types ---------------------------------------------------------------------------

uint32_t vyrIaGetPduCount(VyrGlobal* world) {
    const control_table* table = table_of(world);
    if (!table || !table->pdu_table)
        return 0;
    uint32_t n = 0;
    for (uint32_t i = 0; i < table->pdu_count; ++i)
        n += table->pdu_table[i] != CT_NO_TYPE;
    return n;
}

const ct_type_entry* vyrIaGetTypeHandle(VyrGlobal* world, uint32_t pdu) {
    const control_table* table = table_of(world);
    if (!table || !table->pdu_table || pdu < 1 || pdu > table->pdu_count || table->pdu_table[pdu - 1] == CT_NO_TYPE)
        return nullptr;
    return type_at(table, table->pdu_table[pdu - 1]);
}

const ct_type_entry* vyrIaFindPduByName(VyrGlobal* world, const char* name) {
    const control_table* table = table_of(world);
    if (!table || !name)
        return nullptr;
    if (!names_held(table)) {
        api_raise_error(world, 58, nullptr, nullptr);
        return nullptr;
    }
    for (uint32_t i = 0; table->pdu_table && i < table->pdu_count; ++i) {
        if (table->pdu_table[i] == CT_NO_TYPE)
            continue;
        const ct_type_entry* type = type_at(table, table->pdu_table[i]);
        if (type && type_name_is(type, name))
            return type;
    }
    return nullptr;
}

const char* vyrIaGetTypeName(VyrGlobal* world, const void* handle) {
    const control_table* table = table_of(world);
    const ct_type_entry* type = entry(handle);
    if (!type)
        return nullptr;
    if (type->kind == K_OPEN_TYPE_DEFERRED || type->kind == K_OPEN_TYPE_HANDLE) {
        const ct_type_entry* fixed = vyrIaGetTypeHandle(world, type->first_index);
        // A fixed type that is itself such an open type has no further name to give.
        if (!fixed || fixed->kind == K_OPEN_TYPE_DEFERRED || fixed->kind == K_OPEN_TYPE_HANDLE)
            return nullptr;
        return vyrIaGetTypeName(world, fixed);
    }
    if ((type->type_flags & TF_ANONYMOUS) || !type->name)
        return nullptr;
    if (!names_held(table))
        return "";
    return name_prefix_skip(type->name);
}

uint32_t iaapi_type_index(VyrGlobal* world, const void* type) {
    const control_table* table = table_of(world);
    for (uint32_t i = 0; table && table->type_table && i < table->type_count; ++i)
        if (&table->type_table[i] == type)
            return i;
    return 0xFFFFFFFFu;
}

bool vyrIaHasInfoObjectSupport(VyrGlobal* world) {
    const control_table* table = table_of(world);
    return table && (table->flags & CT_CONSTRAINTS);
}

// ---- Components -------------------------------------------------------------------------------

uint32_t vyrIaGetComponentCount(VyrGlobal* world, const void* handle) {
    const control_table* table = table_of(world);
    const ct_type_entry* type = entry(handle);
    if (!type || !table)
        return 0;
    uint32_t kind = type->kind;
    if (counted_kind(kind)) {
        uint32_t count = type->count;
        // The placeholder component that keeps unknown extensions is hidden unless asked for.
        if (count > 0 && (table->flags & CT_FIELD_PRINT_DATA) && (type->type_flags & TF_LOWER_LIMIT) &&
            !(world->extendedFlags & XF_CHECK_PATHS) && names_held(table)) {
            const ct_field_entry* last = field_of(table, type, count - 1);
            const char* name = last ? field_name_word(table, last) : nullptr;
            if (name && (std::strcmp(name, "vyrUnknownExt") == 0 || std::strcmp(name, "vyrUnknownAlt") == 0))
                --count;
        }
        return count;
    }
    if (named_number_kind(kind) || enumerated_kind(kind))
        return iaapi_enumerator_count(world, type);
    if (list_kind(kind))
        return type->kind_datum != 0 ? 1 : 0;
    return 0;
}

const char* vyrIaGetComponentName(VyrGlobal* world, const void* handle, uint32_t i) {
    const control_table* table = table_of(world);
    const ct_type_entry* type = entry(handle);
    if (!type || !table)
        return nullptr;
    uint32_t kind = type->kind;
    if (counted_kind(kind)) {
        const ct_field_entry* field = field_of(table, type, i);
        if (!field)
            return nullptr;
        if ((field->field_flags & FF_UNNAMED) || !(field->field_flags & FF_NAME_FIRST))
            return "";
        const char* name = field_name_word(table, field);
        return name ? name : "";
    }
    if (named_number_kind(kind) || enumerated_kind(kind))
        return iaapi_named_item_name(world, type, i);
    if (list_kind(kind)) {
        if (type->kind_datum == 0 || !table->field_table)
            return "";
        const char* name = field_name_word(table, &table->field_table[type->kind_datum - 1]);
        return name ? name : "";
    }
    return nullptr;
}

const ct_field_entry* vyrIaGetComponentField(VyrGlobal* world, const void* handle, uint32_t i) {
    const ct_type_entry* type = entry(handle);
    if (!type || !fielded_kind(type->kind))
        return nullptr;
    return field_of(table_of(world), type, i);
}

const ct_type_entry* vyrIaGetComponentType(VyrGlobal* world, const void* handle, uint32_t i) {
    const control_table* table = table_of(world);
    const ct_type_entry* type = entry(handle);
    if (!type || !table)
        return nullptr;
    if (list_kind(type->kind))
        return type_at(table, type->first_index);
    if (!counted_kind(type->kind))
        return nullptr;
    const ct_field_entry* field = field_of(table, type, i);
    if (!field || field_is_removed(field->field_flags))
        return nullptr;
    return type_at(table, field->type_index);
}

bool vyrIaComponentHasDefault(VyrGlobal* world, const void* handle, uint32_t i) {
    const ct_type_entry* type = entry(handle);
    if (!type || !defaulted_kind(type->kind))
        return false;
    const ct_field_entry* field = field_of(table_of(world), type, i);
    return field && (field->field_flags & FF_DEFAULT);
}

uintptr_t vyrIaGetComponentDefault(VyrGlobal* world, const void* handle, uint32_t i) {
    const control_table* table = table_of(world);
    if (!vyrIaComponentHasDefault(world, handle, i) || !table->aux_table)
        return 0;
    const ct_field_entry* field = field_of(table, entry(handle), i);
    uint32_t at = field->aux_index + ((field->field_flags & FF_NAME_FIRST) ? 1 : 0);
    ct_aux_word word = table->aux_table[at];
    const ct_type_entry* component = type_at(table, field->type_index);
    if (!component)
        return word;
    uint32_t kind = component->kind;
    bool by_pointer = (component->type_flags & TF_POINTER) || kind == K_SET_OF_LINKED ||
                      kind == K_SEQUENCE_OF_LINKED || kind == K_OID_LINKED || kind == K_SET_OF_DLINKED ||
                      kind == K_SEQUENCE_OF_DLINKED;
    if (!by_pointer)
        return word;
    // The caller expects a slot that holds the pointer: keep one word per pointer in slot 1,
    // as long as the world's API data lives.
    void** head = api_slot(world, IA_SLOT_INTERNED_WORDS, true);
    if (!head)
        return 0;
    struct kept_word {
        kept_word* next;
        ct_aux_word* word;
    };
    for (kept_word* k = static_cast<kept_word*>(*head); k; k = k->next)
        if (*k->word == word)
            return reinterpret_cast<uintptr_t>(k->word);
    auto* kept = static_cast<kept_word*>(vyrGetMemory(world, sizeof(kept_word)));
    auto* cell = static_cast<ct_aux_word*>(vyrGetMemory(world, sizeof(ct_aux_word)));
    if (!kept || !cell) {
        if (kept)
            vyrFreeMemory(world, kept);
        if (cell)
            vyrFreeMemory(world, cell);
        return 0;
    }
    *cell = word;
    kept->word = cell;
    kept->next = static_cast<kept_word*>(*head);
    *head = kept;
    return reinterpret_cast<uintptr_t>(cell);
}

bool vyrIaIsComponentOptional(VyrGlobal* world, const void* handle, uint32_t i) {
    const ct_type_entry* type = entry(handle);
    if (!type || !defaulted_kind(type->kind))
        return false;
    const ct_field_entry* field = field_of(table_of(world), type, i);
    return field && (field->field_flags & (FF_OPTIONAL | FF_DEFAULT));
}

bool iaapi_component_removed(VyrGlobal* world, const void* handle, uint32_t i) {
    const ct_type_entry* type = entry(handle);
    if (!type || !(type->kind == K_SET || type->kind == K_SEQUENCE || type->kind == K_CHOICE))
        return false;
    const ct_field_entry* field = field_of(table_of(world), type, i);
    return field && field_is_removed(field->field_flags);
}

bool vyrIaIsExtensionAddition(VyrGlobal* world, const void* handle, uint32_t i) {
    const ct_type_entry* type = entry(handle);
    if (!type || type->kind == K_CLASS || !counted_kind(type->kind))
        return false;
    const ct_field_entry* field = field_of(table_of(world), type, i);
    return field && (field->field_flags & FF_AFTER_EXTENSION_MARKER);
}

uint32_t vyrIaFieldIndex(VyrGlobal* world, const void* field) {
    const control_table* table = table_of(world);
    if (!table || !field || !table->field_table)
        return 0xFFFFFFFFu;
    const ct_field_entry* f = static_cast<const ct_field_entry*>(field);
    for (uint32_t t = 0; t < table->type_count; ++t) {
        const ct_type_entry& type = table->type_table[t];
        if (!fielded_kind(type.kind) || type.count == 0)
            continue;
        const ct_field_entry* first = &table->field_table[type.first_index];
        if (f >= first && f < first + type.count)
            return uint32_t(f - first);
    }
    return 0xFFFFFFFFu;
}

const char* vyrIaGetFieldName(VyrGlobal* world, const void* field) {
    const control_table* table = table_of(world);
    if (!table || !field || !table->aux_table)
        return nullptr;
    return reinterpret_cast<const char*>(table->aux_table[static_cast<const ct_field_entry*>(field)->aux_index]);
}

// ---- Named numbers, enumerators, tags ---------------------------------------------------------

namespace {

// Where the unknown-enumerator placeholder lies among the extension entries, -1 nowhere.
int32_t placeholder_at(VyrGlobal* world, const ct_type_entry* type, const ct_aux_word* block) {
    if (!enumerated_kind(type->kind) || !(type->type_flags & TF_EXTENSIBLE))
        return -1;
    const control_table* table = table_of(world);
    return unknown_enumerator_position(block, names_held(table), type->kind == K_ENUMERATED_UNSIGNED,
                                       !table || enumerations_in_value_order(table));
}

// The extension entry of extension item j: the entries after the placeholder move up by one.
uint32_t extension_entry(VyrGlobal* world, const ct_type_entry* type, const ct_aux_word* block, uint32_t j) {
    int32_t placeholder = placeholder_at(world, type, block);
    return placeholder >= 0 && j >= uint32_t(placeholder) ? j + 1 : j;
}

} // namespace

uint32_t iaapi_enumerator_count(VyrGlobal* world, const ct_type_entry* type) {
    const ct_aux_word* block = type ? item_block(table_of(world), type) : nullptr;
    if (!block)
        return 0;
    uint32_t roots = uint32_t(block[0] & 0xFFFF);
    if (!enumerated_kind(type->kind))
        return roots;
    roots = uint32_t(block[0]);
    if (!(type->type_flags & TF_EXTENSIBLE))
        return roots;
    // The extension word counts the unknown-enumerator placeholder too, which is no item.
    uint32_t names = names_held(table_of(world)) ? roots : 0;
    uint32_t extensions = uint32_t(block[2 + names]);
    return roots + extensions - (placeholder_at(world, type, block) >= 0 ? 1 : 0);
}

const char* iaapi_named_item_name(VyrGlobal* world, const ct_type_entry* type, uint32_t i) {
    const control_table* table = table_of(world);
    const ct_aux_word* block = type ? item_block(table, type) : nullptr;
    if (!block || i >= iaapi_enumerator_count(world, type))
        return nullptr;
    if (!names_held(table))
        return "";
    uint32_t roots = enumerated_kind(type->kind) ? uint32_t(block[0]) : uint32_t(block[0] & 0xFFFF);
    // Extension enumerators follow the root names, their count and their value pointer.
    ct_aux_word word =
        i < roots ? block[2 + i] : block[2 + roots + 2 + extension_entry(world, type, block, i - roots)];
    return reinterpret_cast<const char*>(word);
}

bool iaapi_enumerator_value(VyrGlobal* world, const ct_type_entry* type, uint32_t i, int64_t* value) {
    const control_table* table = table_of(world);
    const ct_aux_word* block = type ? item_block(table, type) : nullptr;
    if (!block || !enumerated_kind(type->kind) || i >= iaapi_enumerator_count(world, type))
        return false;
    uint32_t roots = uint32_t(block[0]);
    const unsigned char* values;
    if (i < roots) {
        values = reinterpret_cast<const unsigned char*>(block[1]);
    } else {
        uint32_t names = names_held(table) ? roots : 0;
        values = reinterpret_cast<const unsigned char*>(block[2 + names + 1]);
        i = extension_entry(world, type, block, i - roots);
    }
    if (!values)
        return false;
    uint32_t word;
    std::memcpy(&word, values + size_t(i) * 4, 4);
    *value = type->kind == K_ENUMERATED ? int64_t(int32_t(word)) : int64_t(word);
    return true;
}

bool iaapi_enumerator_named(VyrGlobal* world, const ct_type_entry* type, const char* name, int64_t* value) {
    const control_table* table = table_of(world);
    const ct_aux_word* block = type ? item_block(table, type) : nullptr;
    if (!block || !enumerated_kind(type->kind) || !name)
        return false;
    uint32_t count = iaapi_enumerator_count(world, type);
    uint32_t roots = uint32_t(block[0]);
    bool names = names_held(table);
    for (uint32_t i = 0; i < count; ++i) {
        const char* item = "";
        if (names)
            item = reinterpret_cast<const char*>(
                i < roots ? block[2 + i] : block[2 + roots + 2 + extension_entry(world, type, block, i - roots)]);
        if (item && item[0] == name[0] && std::strcmp(item, name) == 0 && iaapi_enumerator_value(world, type, i, value))
            return true;
    }
    return false;
}

bool iaapi_enumerator_listed(VyrGlobal* world, const ct_type_entry* type, int64_t value) {
    const ct_aux_word* block = type ? item_block(table_of(world), type) : nullptr;
    if (!block || !enumerated_kind(type->kind))
        return false;
    // The roots come first among the items (an unknown-enumerator placeholder is never one).
    uint32_t roots = uint32_t(block[0]);
    if (const auto* values = reinterpret_cast<const unsigned char*>(block[1])) {
        auto root = [&](uint32_t i) {
            uint32_t word;
            std::memcpy(&word, values + size_t(i) * 4, 4);
            return type->kind == K_ENUMERATED ? int64_t(int32_t(word)) : int64_t(word);
        };
        // Enumerators numbered from 0 in their order hold each value at its own place.
        if (value >= 0 && uint64_t(value) < roots && root(uint32_t(value)) == value)
            return true;
        for (uint32_t i = 0; i < roots; ++i)
            if (root(i) == value)
                return true;
    }
    if (!(type->type_flags & TF_EXTENSIBLE))
        return false;
    uint32_t count = iaapi_enumerator_count(world, type);
    for (uint32_t i = roots; i < count; ++i) {
        int64_t item = 0;
        if (iaapi_enumerator_value(world, type, i, &item) && item == value)
            return true;
    }
    return false;
}

bool iaapi_named_number_value(VyrGlobal* world, const ct_type_entry* type, uint32_t i, int64_t* value) {
    const ct_aux_word* block = type ? item_block(table_of(world), type) : nullptr;
    if (!block || !named_number_kind(type->kind) || i >= iaapi_enumerator_count(world, type))
        return false;
    const unsigned char* values = reinterpret_cast<const unsigned char*>(block[1]);
    if (!values)
        return false;
    uint32_t map_octets = uint32_t(block[0] >> 16) & 0xFFFF;
    // Only the in-line octet-array form keeps its named bits as a map of 0 bits; the other
    // BIT STRING forms note the octets up to their highest bit but keep a values array.
    if (map_octets != 0 && type->kind == K_BIT_STRING_ARRAY) {
        int64_t bit = nth_clear_bit(values, map_octets, i);
        if (bit < 0)
            return false;
        *value = bit;
        return true;
    }
    uint32_t width = named_value_width(type);
    const unsigned char* at = values + size_t(i) * width;
    bool is_signed = type->kind == K_INTEGER;
    *value = is_signed ? get_int_sized(at, width) : int64_t(get_uint_sized(at, width));
    return true;
}

int64_t vyrIaGetNamedNumberValue(VyrGlobal* world, const void* handle, uint32_t i) {
    const ct_type_entry* type = entry(handle);
    if (!type || !(named_number_kind(type->kind) || enumerated_kind(type->kind)))
        return INT64_C(0x7FFFFFFFFFFFFFFF);
    int64_t value = 0;
    bool found = enumerated_kind(type->kind) ? iaapi_enumerator_value(world, type, i, &value)
                                             : iaapi_named_number_value(world, type, i, &value);
    return found ? value : 0x7FFFFFFF;
}

int32_t iaapi_named_value32(VyrGlobal* world, const void* handle, uint32_t i) {
    const ct_type_entry* type = entry(handle);
    if (!type || !(named_number_kind(type->kind) || enumerated_kind(type->kind)))
        return 0x7FFFFFFF;
    return int32_t(vyrIaGetNamedNumberValue(world, handle, i));
}

uint32_t vyrIaGetTagCount(VyrGlobal* world, const void* handle) {
    const control_table* table = table_of(world);
    if (!handle || !table || !table->tag_table)
        return 0;
    return table->tag_table[entry(handle)->tag_index];
}

uint32_t vyrIaGetTagNumber(VyrGlobal* world, const void* handle, uint32_t i) {
    const control_table* table = table_of(world);
    if (!handle || !table || !table->tag_table || i >= vyrIaGetTagCount(world, handle))
        return 0;
    return table->tag_table[entry(handle)->tag_index + i + 1] & 0x3FFFu;
}

uint32_t vyrIaGetTagClass(VyrGlobal* world, const void* handle, uint32_t i) {
    const control_table* table = table_of(world);
    if (!handle || !table || !table->tag_table || i >= vyrIaGetTagCount(world, handle))
        return 0;
    return uint32_t(table->tag_table[entry(handle)->tag_index + i + 1]) >> 14;
}

// ---- Value references -------------------------------------------------------------------------

uint32_t vyrIaGetValueRefCount(VyrGlobal* world) {
    const control_table* table = table_of(world);
    return table && table->value_ref_table ? table->value_ref_count : 0;
}

const char* vyrIaGetValueRefName(VyrGlobal* world, uint32_t i) {
    return i < vyrIaGetValueRefCount(world) ? world->controlTable->value_ref_table[i].name : nullptr;
}

const void* vyrIaGetValueRefValue(VyrGlobal* world, uint32_t i) {
    return i < vyrIaGetValueRefCount(world) ? world->controlTable->value_ref_table[i].value : nullptr;
}

const ct_type_entry* vyrIaGetValueRefType(VyrGlobal* world, uint32_t i) {
    if (i >= vyrIaGetValueRefCount(world))
        return nullptr;
    return type_at(world->controlTable, world->controlTable->value_ref_table[i].type_index);
}
