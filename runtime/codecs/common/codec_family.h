// One registration per codec family: what a family gives the run-time at start-up, in one
// record. The link operations of the core install from it (the family's encode and decode
// entries, the functions that fill the unused slots of its linked tables, its open-type
// decoder); the control-table builder copies from its master tables (per kind, per E-XER
// simple-value code, per TIME subkind); anything else the family sets up once (its REAL pair,
// its octet operations) runs from `startUp`.
//
// Adding a family is writing its kind tables (kind_table.h) and one codec_family record, and
// calling register_codec_family with it when the program starts:
//
//     const kind_table<oer_enc_fn> oer_encoders = {{...85 rows...}, oer_corrupt};
//     const codec_family_table oer_tables[] = {master_kind_table(MASTER_OER_ENC, oer_encoders), ...};
//     const codec_family oer_family{CODEC_OER, {oer_encode, oer_decode, ...}, oer_tables, 4, nullptr};
//     register_codec_family(oer_family);
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/codecs/common/kind_table.h"
#include "runtime/core/codec_master_tables.h"
#include "runtime/core/rule_linking.h"

// One master table of a family: its number (MASTER_* of codec_master_tables.h), the family's
// typed functions, their count and the reader that turns function i into its table word.
struct codec_family_table {
    int32_t id;
    const void* functions;
    uint32_t slots;
    VyrCodecFn (*word)(const void* functions, uint32_t slot);
};

// The master table of a kind table (85 slots).
template <typename Fn>
constexpr codec_family_table master_kind_table(int32_t id, const kind_table<Fn>& table) {
    return {id, table.rows, CT_KIND_COUNT,
            [](const void* functions, uint32_t slot) { return codec_word(static_cast<const Fn*>(functions)[slot]); }};
}

// The master table of an array of functions (E-XER simple-value codes, TIME subkinds).
template <typename Fn, size_t N>
constexpr codec_family_table master_function_table(int32_t id, const Fn (&functions)[N]) {
    return {id, functions, uint32_t(N),
            [](const void* table, uint32_t slot) { return codec_word(static_cast<const Fn*>(table)[slot]); }};
}

// What a family registers.
struct codec_family {
    int32_t family;                          // CODEC_BER ... CODEC_JSON of rule_linking.h
    VyrCodecModule module;                   // entries, fillers of unused linked slots, open-type decoder
    const codec_family_table* masterTables;  // null when the family has none
    uint32_t masterTableCount;
    void (*startUp)();                       // the family's other start-up work, or null
};

// Registers `family` (a record of static storage: the link operations keep its address):
// its module, its master tables and its start-up work. Returns false, leaving the master
// tables as they were, for a family number outside 0-5 or a master table that does not fit
// its number's slot count; true otherwise. Registering again replaces what was registered.
bool register_codec_family(const codec_family& family);
