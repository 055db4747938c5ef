// XML names, namespaces and value tables of the E-XER analysis: interned texts, the
// NAME and TEXT name conversions, the namespace table with its prefixes, name lookup
// tables (single, linear, or hashed with the run-time coder's hash) and named-value
// tables. All tables live in the analysis' pools.
#pragma once

#include <cstdint>

#include "compiler/encoding/exer_records.h"

struct num_value;

// Creates the string-interning table of the analysis (part of its reset).
void exer_intern_reset();
// The stored copy of a text equal to `text`, storing a copy on first use; none for none.
const char* exer_intern(const char* text);

// Conversion codes of NAME and TEXT instructions.
enum : uint32_t {
    EXER_NAME_CAPITALIZED = 0,
    EXER_NAME_UNCAPITALIZED = 1,
    EXER_NAME_UPPERCASED = 2,
    EXER_NAME_LOWERCASED = 3,
};
// A new pooled copy of the name with the conversion applied to its ASCII letters.
char* exer_convert_name(const char* name, uint32_t conversion);

// The namespace name that XML binds to the prefix "xml".
inline constexpr char EXER_XML_NAMESPACE_URI[] = "http://www.w3.org/XML/1998/namespace";

// The namespace entry for the URI (none: the absent namespace): an existing entry with
// the same URI is updated (a provisional one takes the prefix and flags, a fixed one the
// flags), else a new one is merged into the namespace pool. The XML namespace always
// gets the prefix "xml" (and C1090W at the line when another prefix was given).
exer_namespace_entry* exer_namespace_entry_for(const char* prefix, const char* given_prefix, const char* uri,
                                               uint16_t flags, int32_t line);

// An interned prefix from the base that no namespace entry's prefix begins with: the
// base itself (when allowed and not empty), then base + "a" ... "z", "aa" ...; "xml" is
// never taken.
const char* exer_unique_prefix(const char* base, bool try_base_first);

// One name of a temporary name list and its value (a position).
struct exer_name_item {
    const char* name;
    uint16_t value;
};

// The hash of a name that the run-time coder uses for hashed lookups.
uint32_t exer_name_hash(const char* name, uint32_t seed);
// The number of seeds a hashed table of n slots tries.
uint32_t exer_seed_limit(uint32_t slots);

// A name lookup over the names: a single entry for one name, a linear list for fewer
// than 10 names or without hashing, else a hashed table with an odd slot count. Fills
// `record` when given, else returns a pooled record.
exer_name_lookup* exer_name_lookup_build(exer_name_lookup* record, const exer_name_item* names, uint32_t count,
                                         bool allow_hashing);

// Kinds of number tables, for the range form rule.
enum : uint32_t {
    EXER_NUMBERS_PLAIN = 0,      // BOOLEAN, BIT STRING, INTEGER
    EXER_NUMBERS_ENUMERATED = 1, // upper limit of form 1 is 4294967295
    EXER_NUMBERS_WIDE_INTEGER = 2, // an INTEGER whose directive word forces form 2
};
// One named value before it is pooled.
struct exer_named_input {
    const char* name;
    num_value* number;
};
// Builds the named-value table of the values (sorted by number when not in ascending
// order), pooled by range form, and appends each name to `names` with its position
// (names must have room for count items).
exer_named_value_table exer_named_value_table_build(exer_named_input* values, uint32_t count, uint32_t numbers_kind,
                                                    exer_name_item* names);
// The range form of sorted numbers.
uint32_t exer_range_form(const exer_named_input* sorted, uint32_t count, uint32_t numbers_kind);

// The BOOLEAN name list: "false" = 0, "true" = 1.
const exer_named_input* exer_boolean_names();
