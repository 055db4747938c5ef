// Permitted alphabets of the restricted character-string types: the default alphabet of
// each string type (built once per compilation), the wide-character question, and the
// shared alphabet entries and character-set descriptors that the code generation numbers.
#include "compiler/check/permitted_alphabets.h"

#include <initializer_list>
#include <utility>

#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/basic/compat_flags.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/option_queries.h"
#include "compiler/basic/range_list.h"
#include "compiler/check/codegen_constraint_values.h"
#include "compiler/check/semantic_resets.h"

namespace {

// The alphabets of the types that have a list of their own, built on first request.
struct alphabet_cache {
    range_list* numeric;
    range_list* printable;
    range_list* ia5;
    range_list* visible;
    range_list* bmp;
    alphabet_entry* entries;
    charset_descriptor* descriptors;
};

alphabet_cache cache;

// The union of the ranges, in the order given, as one new list.
range_list* union_of(std::initializer_list<std::pair<uint32_t, uint32_t>> ranges) {
    range_list* list = nullptr;
    for (const auto& r : ranges)
        list = ranges_union(list, r.first == r.second ? range_single(r.first) : range_new(r.first, r.second), true);
    return list;
}

// The list in the slot, built by `build` when there is none yet.
template <typename Build>
range_list* cached(range_list*& slot, Build build) {
    if (slot == nullptr) slot = build();
    return slot;
}

// The record's directive word (0-2), 0 without a record.
uint32_t directive_word(type_node* type, int word) {
    return type != nullptr && type->info != nullptr ? type->info->directives[word] : 0;
}

} // namespace

void alphabet_reset() {
    cache = alphabet_cache{};
    codegen_constraint_values_reset();
}

int32_t string_type_code(type_node* type) {
    if (type == nullptr) return -1;
    type_node* resolved = resolve_type(type);
    if (resolved == nullptr || resolved->form != FORM_STRING) return -1;
    return int16_t(resolved->payload[0].code);
}

range_list* string_type_alphabet(type_node* type) {
    switch (string_type_code(type)) {
    case STRING_CODE_UTF8:
    case STRING_CODE_UNIVERSAL:
        return all_characters_range();
    case STRING_CODE_NUMERIC:
        return cached(cache.numeric, [] { return union_of({{32, 32}, {'0', '9'}}); });
    case STRING_CODE_PRINTABLE:
        // Space, apostrophe and parentheses, plus to colon, equals sign, question mark
        // and the letters.
        return cached(cache.printable, [] {
            return union_of({{32, 32}, {39, 41}, {43, 58}, {61, 61}, {63, 63}, {65, 90}, {97, 122}});
        });
    case STRING_CODE_IA5:
        return cached(cache.ia5, [] { return union_of({{0, 127}}); });
    case STRING_CODE_VISIBLE:
        return cached(cache.visible, [] { return union_of({{32, 126}}); });
    case STRING_CODE_BMP:
        return cached(cache.bmp, [] { return union_of({{0, 65535}}); });
    default:
        return nullptr;
    }
}

bool string_type_is_wide(type_node* type) {
    const int32_t code = string_type_code(type);
    if (code == STRING_CODE_BMP || code == STRING_CODE_UNIVERSAL) return true;
    if (code != STRING_CODE_UTF8) return false;
    if ((directive_word(type, 1) & (DIRECTIVE2_BMPSTRING | DIRECTIVE2_UNIVERSALSTRING)) != 0) return true;
    return lean_in_force() && compat_flag_on(compat::BMPleanUTF8String) &&
           (directive_word(type, 0) & DIRECTIVE1_UNBOUNDED) == 0;
}

alphabet_entry* alphabet_intern(range_list** slot, bool wide) {
    alphabet_entry** tail = &cache.entries;
    for (alphabet_entry* entry = cache.entries; entry != nullptr; entry = entry->next) {
        if ((entry->wide != 0) == wide && (entry->ranges == *slot || ranges_equal(entry->ranges, *slot))) {
            *slot = entry->ranges;
            return entry;
        }
        tail = &entry->next;
    }
    alphabet_entry* entry = new_record<alphabet_entry>();
    entry->ranges = *slot;
    entry->wide = wide ? 1 : 0;
    *tail = entry;
    return entry;
}

alphabet_entry* alphabet_entries() {
    return cache.entries;
}

int32_t alphabet_bits_per_character(uint64_t count) {
    int32_t bits = 0;
    for (uint64_t rest = count == 0 ? 0 : count - 1; rest != 0; rest >>= 1)
        ++bits;
    return bits;
}

charset_descriptor* string_charset_descriptor(type_node* type, int32_t* bits_per_character) {
    const int32_t code = string_type_code(type);
    const bool wide = string_type_is_wide(type);
    range_list* alphabet = nullptr;
    range_list* default_alphabet = string_type_alphabet(type);
    if (!wide && code != STRING_CODE_UTF8 && default_alphabet != nullptr) {
        if (type->info == nullptr) type->info = type_info_new(0, 0);
        if (type->info->alphabet == nullptr) type->info->alphabet = new_record<permitted_alphabet>();
        permitted_alphabet* record = type->info->alphabet;
        if (record->full == nullptr) record->full = default_alphabet;
        if (record->root == nullptr) record->root = record->full;
        alphabet = record->full;
    }
    charset_descriptor* descriptor = new_record<charset_descriptor>();
    descriptor->string_code = int16_t(code);
    if (alphabet == nullptr) {
        *bits_per_character = code == STRING_CODE_BMP ? 16
                              : code == STRING_CODE_UNIVERSAL ? 32
                              : code == STRING_CODE_UTC_TIME || code == STRING_CODE_GENERALIZED_TIME ? 7
                                                                                                      : 0;
    } else {
        descriptor->alphabet = alphabet_intern(&type->info->alphabet->full, wide);
        if (code != STRING_CODE_UTF8) descriptor->alphabet->narrow = 1;
        *bits_per_character = alphabet_bits_per_character(ranges_size(descriptor->alphabet->ranges));
    }
    charset_descriptor** tail = &cache.descriptors;
    for (charset_descriptor* d = cache.descriptors; d != nullptr; d = d->next) {
        if (d->alphabet == descriptor->alphabet && d->string_code == descriptor->string_code) {
            freemem(descriptor);
            return d;
        }
        tail = &d->next;
    }
    *tail = descriptor;
    return descriptor;
}
