// The registry of the master codec tables and their accessors.
#include "runtime/core/codec_master_tables.h"

namespace {

// The slot count of each table, by table number.
constexpr uint32_t master_slots[MASTER_TABLE_COUNT] = {
    MASTER_KIND_SLOTS,   // 0 XER encoder
    MASTER_KIND_SLOTS,   // 1 XER decoder
    MASTER_KIND_SLOTS,   // 2 E-XER encoder
    MASTER_KIND_SLOTS,   // 3 E-XER decoder
    MASTER_SIMPLE_SLOTS, // 4 E-XER simple-value encoder
    MASTER_SIMPLE_SLOTS, // 5 E-XER simple-value decoder
    MASTER_KIND_SLOTS,   // 6 OER encoder
    MASTER_KIND_SLOTS,   // 7 OER decoder (slot 84 holds its extra function)
    MASTER_TIME_SLOTS,   // 8 OER TIME encoder
    MASTER_TIME_SLOTS,   // 9 OER TIME decoder
    MASTER_TIME_SLOTS,   // 10 PER TIME encoder
    MASTER_TIME_SLOTS,   // 11 PER TIME decoder
    MASTER_KIND_SLOTS,   // 12 JSON encoder
    MASTER_KIND_SLOTS,   // 13 JSON decoder
};

// The answer for a table that no codec family installed (a program that does not link that
// family, such as the compiler's own tests): its words are null, so a table linked from it
// holds no function and the codec entries report the rules as not linked. It is as long as
// the longest table, null word included.
const VyrCodecFn all_null_table[MASTER_KIND_SLOTS + 1] = {};

const VyrCodecFn* installed[MASTER_TABLE_COUNT] = {};

// The copies of the tables that families installed through register_codec_master_copy, each
// as long as the longest table, null word included.
VyrCodecFn copies[MASTER_TABLE_COUNT][MASTER_KIND_SLOTS + 1] = {};

// True for a table number 0-13.
bool valid_id(int32_t id) {
    return id >= 0 && id < MASTER_TABLE_COUNT;
}

} // namespace

uint32_t codec_master_slots(int32_t id) {
    return valid_id(id) ? master_slots[id] : 0;
}

bool register_codec_master_table(int32_t id, const VyrCodecFn* table, uint32_t slots) {
    if (!valid_id(id))
        return false;
    if (table && (slots != master_slots[id] || table[slots] != nullptr))
        return false;
    installed[id] = table;
    return true;
}

bool register_codec_master_copy(int32_t id, const void* functions, uint32_t slots,
                                VyrCodecFn (*word)(const void* functions, uint32_t slot)) {
    if (!valid_id(id) || slots != master_slots[id] || !functions || !word)
        return false;
    VyrCodecFn* copy = copies[id];
    for (uint32_t slot = 0; slot < slots; ++slot)
        copy[slot] = word(functions, slot);
    copy[slots] = nullptr;
    installed[id] = copy;
    return true;
}

const VyrCodecFn* codec_master_table(int32_t id) {
    if (!valid_id(id))
        return nullptr;
    return installed[id] ? installed[id] : all_null_table;
}

const VyrCodecFn* codec_table_xer_enc() { return codec_master_table(MASTER_XER_ENC); }
const VyrCodecFn* codec_table_xer_dec() { return codec_master_table(MASTER_XER_DEC); }
const VyrCodecFn* codec_table_exer_enc() { return codec_master_table(MASTER_EXER_ENC); }
const VyrCodecFn* codec_table_exer_dec() { return codec_master_table(MASTER_EXER_DEC); }
const VyrCodecFn* codec_table_exer_prim_enc() { return codec_master_table(MASTER_EXER_PRIM_ENC); }
const VyrCodecFn* codec_table_exer_prim_dec() { return codec_master_table(MASTER_EXER_PRIM_DEC); }
const VyrCodecFn* codec_table_oer_enc() { return codec_master_table(MASTER_OER_ENC); }
const VyrCodecFn* codec_table_oer_dec() { return codec_master_table(MASTER_OER_DEC); }
const VyrCodecFn* codec_table_oer_time_enc() { return codec_master_table(MASTER_OER_TIME_ENC); }
const VyrCodecFn* codec_table_oer_time_dec() { return codec_master_table(MASTER_OER_TIME_DEC); }
const VyrCodecFn* codec_table_per_time_enc() { return codec_master_table(MASTER_PER_TIME_ENC); }
const VyrCodecFn* codec_table_per_time_dec() { return codec_master_table(MASTER_PER_TIME_DEC); }
const VyrCodecFn* codec_table_json_enc() { return codec_master_table(MASTER_JSON_ENC); }
const VyrCodecFn* codec_table_json_dec() { return codec_master_table(MASTER_JSON_DEC); }
