// The master codec tables: for each codec family the read-only arrays of its encoder and
// decoder functions, by type kind (XER, E-XER, OER, JSON), by E-XER simple-value code and by
// TIME subkind (PER, OER). The control-table builder copies from them the functions of the
// codes that a specification uses; the link operations (rule_linking.h) install the copies.
//
// Every table has a fixed slot count and one null word after its last slot. The codec
// families live above the core, so each installs its tables here when it starts up
// (register_codec_master_table), in the way it registers its module with
// register_codec_module. An accessor of a table that no family has installed answers a table
// of the right slot count whose words are all null.
#pragma once

#include <cstdint>

#include "runtime/core/rule_linking.h"

// Slot counts of the master tables (the null word after the slots is not counted).
constexpr uint32_t MASTER_KIND_SLOTS = 85;   // type kinds 0-84
constexpr uint32_t MASTER_SIMPLE_SLOTS = 25; // E-XER simple-value codes 0-24
constexpr uint32_t MASTER_TIME_SLOTS = 54;   // TIME subkinds 0-53

// The master tables, one number each.
enum codec_master_table_id : int32_t {
    MASTER_XER_ENC = 0,
    MASTER_XER_DEC = 1,
    MASTER_EXER_ENC = 2,
    MASTER_EXER_DEC = 3,
    MASTER_EXER_PRIM_ENC = 4,
    MASTER_EXER_PRIM_DEC = 5,
    MASTER_OER_ENC = 6,
    MASTER_OER_DEC = 7,
    MASTER_OER_TIME_ENC = 8,
    MASTER_OER_TIME_DEC = 9,
    MASTER_PER_TIME_ENC = 10,
    MASTER_PER_TIME_DEC = 11,
    MASTER_JSON_ENC = 12,
    MASTER_JSON_DEC = 13,
    MASTER_TABLE_COUNT = 14,
};

// The slot count of a master table; 0 for a number outside 0-13.
uint32_t codec_master_slots(int32_t id);

// Installs a family's table: `table` holds `slots` function words followed by a null word.
// Returns false, and changes nothing, for an unknown table number, a slot count other than
// the table's, or a table whose word after the last slot is not null. A null `table` puts
// the all-null table back.
bool register_codec_master_table(int32_t id, const VyrCodecFn* table, uint32_t slots);

// Installs a copy of a family's table in the registry's own storage: `word(functions, i)` for
// each slot i, then a null word. False, and nothing changes, for an unknown table number or a
// slot count other than the table's. The family's typed tables (codecs/common/codec_family.h)
// come in this way.
bool register_codec_master_copy(int32_t id, const void* functions, uint32_t slots,
                                VyrCodecFn (*word)(const void* functions, uint32_t slot));

// The installed table of a number (the all-null table of its size when none is installed);
// null for a number outside 0-13.
const VyrCodecFn* codec_master_table(int32_t id);

// The accessors, one per table.
const VyrCodecFn* codec_table_xer_enc();
const VyrCodecFn* codec_table_xer_dec();
const VyrCodecFn* codec_table_exer_enc();
const VyrCodecFn* codec_table_exer_dec();
const VyrCodecFn* codec_table_exer_prim_enc();
const VyrCodecFn* codec_table_exer_prim_dec();
const VyrCodecFn* codec_table_oer_enc();
const VyrCodecFn* codec_table_oer_dec();
const VyrCodecFn* codec_table_oer_time_enc();
const VyrCodecFn* codec_table_oer_time_dec();
const VyrCodecFn* codec_table_per_time_enc();
const VyrCodecFn* codec_table_per_time_dec();
const VyrCodecFn* codec_table_json_enc();
const VyrCodecFn* codec_table_json_dec();
