// Interned texts, name conversions, the namespace table and its prefixes, name lookup
// tables and named-value tables of the E-XER analysis.
#include "compiler/encoding/xml_names.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/num_value.h"
#include "compiler/basic/strtab.h"
#include "compiler/encoding/exer_diagnostics.h"
#include "compiler/encoding/xer_pool.h"

namespace {

// Check numbers of this file's internal errors.
enum : int32_t {
    CHECK_EMPTY_LOOKUP = 103001,
    CHECK_TOO_MANY_NAMES = 103002,
    CHECK_NAMED_VALUE_WITHOUT_NAME = 103003,
};

constexpr uint32_t INTERN_BUCKETS = 8192;
strtab* intern_table;

// Slot counts must fit the 16-bit slot fields, with 0xFFFF kept as the chain end.
constexpr uint32_t MAX_LOOKUP_NAMES = 0xFFFE;

// Lowercase and uppercase of ASCII letters only, whatever the locale.
char ascii_upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
char ascii_lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// True when some namespace entry's prefix begins with the candidate.
bool prefix_in_use(const std::string& candidate) {
    xer_pool* pool = exer_pools.namespaces;
    if (!pool) return false;
    pool_rewind(pool);
    for (void* r = pool_next(pool); r; r = pool_next(pool)) {
        const auto* e = static_cast<const exer_namespace_entry*>(r);
        if (e->prefix && std::strncmp(e->prefix, candidate.c_str(), candidate.size()) == 0) return true;
    }
    return false;
}

// The letter suffix of a counter: 0 "a", 25 "z", 26 "aa", 27 "ab" ... (shortest first).
std::string letter_suffix(uint64_t counter) {
    std::string s;
    uint64_t n = counter + 1;
    while (n > 0) {
        --n;
        s.insert(s.begin(), static_cast<char>('a' + n % 26));
        n /= 26;
    }
    return s;
}

// The number of names of the list whose home slot is already taken by an earlier name.
uint32_t collisions_for_seed(const exer_name_item* names, uint32_t count, uint32_t slots, uint32_t seed,
                             std::vector<uint8_t>& taken) {
    std::fill(taken.begin(), taken.end(), 0);
    uint32_t collisions = 0;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t home = exer_name_hash(names[i].name, seed) % slots;
        if (taken[home]) ++collisions;
        else taken[home] = 1;
    }
    return collisions;
}

// The lookup record, pooled when none was given.
exer_name_lookup* finish_lookup(exer_name_lookup* record, uint32_t form, void* table) {
    if (record) {
        record->form = form;
        record->table = table;
        return record;
    }
    auto* r = static_cast<exer_name_lookup*>(pool_alloc_checked(exer_pools.lookups, 1));
    r->form = form;
    r->table = table;
    return static_cast<exer_name_lookup*>(pool_commit(exer_pools.lookups, r, 1));
}

// The hashed table of the names (at least 10 of them).
exer_hash_table* build_hashed(const exer_name_item* names, uint32_t count) {
    uint32_t slots = (count % 2 == 1) ? count : count + 1;
    std::vector<uint8_t> taken(slots);
    uint32_t limit = exer_seed_limit(slots);
    uint32_t best_seed = 0;
    uint32_t best = UINT32_MAX;
    for (uint32_t seed = 0; seed < limit; ++seed) {
        uint32_t c = collisions_for_seed(names, count, slots, seed, taken);
        if (c < best) {
            best = c;
            best_seed = seed;
        }
        if (c == 0) break;
    }
    auto* run = static_cast<exer_hash_slot*>(pool_alloc_checked(exer_pools.hash_slots, static_cast<int32_t>(slots)));
    for (uint32_t i = 0; i < slots; ++i) run[i].next = EXER_HASH_CHAIN_END;
    std::vector<uint8_t> placed(count);
    // Names whose home slot is free take it.
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t home = exer_name_hash(names[i].name, best_seed) % slots;
        if (run[home].name) continue;
        run[home].name = names[i].name;
        run[home].value = names[i].value;
        placed[i] = 1;
    }
    // The others take the first free slot and join the chain of their home slot.
    uint32_t free_slot = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (placed[i]) continue;
        while (run[free_slot].name) ++free_slot;
        run[free_slot].name = names[i].name;
        run[free_slot].value = names[i].value;
        uint32_t at = exer_name_hash(names[i].name, best_seed) % slots;
        while (run[at].next != EXER_HASH_CHAIN_END) at = run[at].next;
        run[at].next = static_cast<uint16_t>(free_slot);
    }
    auto* stored = static_cast<exer_hash_slot*>(pool_commit(exer_pools.hash_slots, run, static_cast<int32_t>(slots)));
    auto* table = static_cast<exer_hash_table*>(pool_alloc_checked(exer_pools.hash_tables, 1));
    table->slots = stored;
    table->slot_count = static_cast<uint16_t>(slots);
    table->seed = best_seed;
    return static_cast<exer_hash_table*>(pool_commit(exer_pools.hash_tables, table, 1));
}

} // namespace

void exer_intern_reset() {
    intern_table = strtab_new(INTERN_BUCKETS);
}

const char* exer_intern(const char* text) {
    if (!text) return nullptr;
    if (!intern_table) exer_intern_reset();
    strtab_key key{};
    bool added = strtab_insert(intern_table, text, &key);
    strtab_node* node = strtab_find_by_key(intern_table, key);
    if (added) node->string = dupstr(text); // the caller's text may be a temporary
    return node->string;
}

char* exer_convert_name(const char* name, uint32_t conversion) {
    char* copy = dupstr(name ? name : "");
    switch (conversion) {
    case EXER_NAME_CAPITALIZED:
        copy[0] = ascii_upper(copy[0]);
        break;
    case EXER_NAME_UNCAPITALIZED:
        copy[0] = ascii_lower(copy[0]);
        break;
    case EXER_NAME_UPPERCASED:
        for (char* p = copy; *p; ++p) *p = ascii_upper(*p);
        break;
    case EXER_NAME_LOWERCASED:
        for (char* p = copy; *p; ++p) *p = ascii_lower(*p);
        break;
    default:
        break;
    }
    return copy;
}

exer_namespace_entry* exer_namespace_entry_for(const char* prefix, const char* given_prefix, const char* uri,
                                               uint16_t flags, int32_t line) {
    xer_pool* pool = exer_pools.namespaces;
    exer_namespace_entry* existing = nullptr;
    pool_rewind(pool);
    for (void* r = pool_next(pool); r; r = pool_next(pool)) {
        auto* e = static_cast<exer_namespace_entry*>(r);
        bool same = (!e->uri && !uri) || (e->uri && uri && std::strcmp(e->uri, uri) == 0);
        if (same) {
            existing = e;
            break;
        }
    }
    if (uri && std::strcmp(uri, EXER_XML_NAMESPACE_URI) == 0) {
        flags = static_cast<uint16_t>(flags | EXER_NS_XML);
        prefix = "xml";
        if (given_prefix && std::strcmp(given_prefix, "xml") != 0)
            report_warning(0, line, msg::C1090W, given_prefix, "xml");
    }
    if (!existing) {
        auto* e = static_cast<exer_namespace_entry*>(pool_alloc_checked(pool, 1));
        e->flags = flags;
        e->uri = uri;
        e->prefix = prefix;
        return static_cast<exer_namespace_entry*>(pool_commit(pool, e, 1));
    }
    if (existing->flags & EXER_NS_PROVISIONAL) {
        existing->prefix = exer_intern(prefix);
        existing->flags = flags;
    } else if (existing->flags & EXER_NS_FIXED) {
        existing->flags = flags;
    }
    return existing;
}

const char* exer_unique_prefix(const char* base, bool try_base_first) {
    std::string stem = base ? base : "";
    if (try_base_first && !stem.empty() && stem != "xml" && !prefix_in_use(stem)) return exer_intern(stem.c_str());
    for (uint64_t counter = 0;; ++counter) {
        std::string candidate = stem + letter_suffix(counter);
        if (candidate == "xml") continue;
        if (!prefix_in_use(candidate)) return exer_intern(candidate.c_str());
    }
}

uint32_t exer_name_hash(const char* name, uint32_t seed) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(name ? name : "");
    uint32_t length = static_cast<uint32_t>(std::strlen(reinterpret_cast<const char*>(bytes)));
    uint32_t h = seed + length;
    // Five bytes at a time, then the rest; both steps are h = h * 2 xor byte.
    uint32_t i = 0;
    for (; i + 5 <= length; i += 5)
        h = ((((h * 2 ^ bytes[i]) * 2 ^ bytes[i + 1]) * 2 ^ bytes[i + 2]) * 2 ^ bytes[i + 3]) * 2 ^ bytes[i + 4];
    for (; i < length; ++i) h = h * 2 ^ bytes[i];
    return h;
}

uint32_t exer_seed_limit(uint32_t slots) {
    if (slots >= 513) return 2;
    uint32_t shifted = slots << ((slots >> 4) & 31);
    uint32_t limit = shifted ? 16384 / shifted : 0;
    return limit > 2 ? limit : 2;
}

exer_name_lookup* exer_name_lookup_build(exer_name_lookup* record, const exer_name_item* names, uint32_t count,
                                         bool allow_hashing) {
    if (count == 0) exer_internal_error(EXER_FILE_CODE, CHECK_EMPTY_LOOKUP);
    if (count > MAX_LOOKUP_NAMES) exer_internal_error(EXER_FILE_CODE, CHECK_TOO_MANY_NAMES);
    if (count == 1) {
        auto* e = static_cast<exer_lookup_entry*>(pool_alloc_checked(exer_pools.lookup_entries, 1));
        e->name = names[0].name;
        e->value = names[0].value;
        return finish_lookup(record, EXER_LOOKUP_SINGLE, pool_commit(exer_pools.lookup_entries, e, 1));
    }
    if (count < 10 || !allow_hashing) {
        auto* run = static_cast<exer_lookup_entry*>(
            pool_alloc_checked(exer_pools.lookup_entries, static_cast<int32_t>(count)));
        for (uint32_t i = 0; i < count; ++i) {
            run[i].name = names[i].name;
            run[i].value = names[i].value;
        }
        auto* entries =
            static_cast<exer_lookup_entry*>(pool_commit(exer_pools.lookup_entries, run, static_cast<int32_t>(count)));
        auto* list = static_cast<exer_lookup_list*>(pool_alloc_checked(exer_pools.lookup_lists, 1));
        list->entries = entries;
        list->count = count;
        return finish_lookup(record, EXER_LOOKUP_LINEAR, pool_commit(exer_pools.lookup_lists, list, 1));
    }
    return finish_lookup(record, EXER_LOOKUP_HASHED, build_hashed(names, count));
}

uint32_t exer_range_form(const exer_named_input* sorted, uint32_t count, uint32_t numbers_kind) {
    if (count == 0) return 0;
    const num_value* low = sorted[0].number;
    const num_value* high = sorted[count - 1].number;
    num_value* count_value = num_from_int64_tmp(count);
    if (num_compare(low, &num_zero) >= 0 && num_compare(high, count_value) < 0) return 0;
    if (numbers_kind == EXER_NUMBERS_WIDE_INTEGER) return 2;
    num_value* min32 = num_from_int64(INT32_MIN);
    num_value* max32 = num_from_int64(numbers_kind == EXER_NUMBERS_ENUMERATED ? int64_t{UINT32_MAX} : INT32_MAX);
    bool fits = num_compare(low, min32) >= 0 && num_compare(high, max32) <= 0;
    freemem(min32);
    freemem(max32);
    return fits ? 1 : 2;
}

exer_named_value_table exer_named_value_table_build(exer_named_input* values, uint32_t count, uint32_t numbers_kind,
                                                    exer_name_item* names) {
    exer_named_value_table table{};
    if (count == 0) return table;
    for (uint32_t i = 0; i < count; ++i)
        if (!values[i].name) exer_internal_error(EXER_FILE_CODE, CHECK_NAMED_VALUE_WITHOUT_NAME);
    bool ascending = true;
    for (uint32_t i = 1; i < count && ascending; ++i)
        ascending = num_compare(values[i - 1].number, values[i].number) <= 0;
    if (!ascending)
        std::stable_sort(values, values + count, [](const exer_named_input& a, const exer_named_input& b) {
            return num_compare(a.number, b.number) < 0;
        });
    table.range_form = exer_range_form(values, count, numbers_kind);
    table.count = count;
    xer_pool* pool = exer_pools.named_values[table.range_form];
    auto* run = static_cast<exer_named_value*>(pool_alloc_checked(pool, static_cast<int32_t>(count)));
    for (uint32_t i = 0; i < count; ++i) {
        run[i].number = values[i].number;
        run[i].name = values[i].name;
        if (names) {
            names[i].name = exer_intern(values[i].name);
            names[i].value = static_cast<uint16_t>(i);
        }
    }
    table.values = static_cast<exer_named_value*>(pool_commit(pool, run, static_cast<int32_t>(count)));
    return table;
}

const exer_named_input* exer_boolean_names() {
    static num_value false_number = num_zero;
    static num_value true_number = num_one;
    static exer_named_input names[2] = {{"false", &false_number}, {"true", &true_number}};
    return names;
}
