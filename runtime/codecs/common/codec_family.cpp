// The registration of a codec family: its module for the link operations, its master tables
// for the control-table builder and its own start-up work.
#include "runtime/codecs/common/codec_family.h"

bool register_codec_family(const codec_family& family) {
    if (family.family < 0 || family.family >= CODEC_FAMILY_COUNT)
        return false;
    for (uint32_t i = 0; i < family.masterTableCount; ++i) {
        const codec_family_table& table = family.masterTables[i];
        if (codec_master_slots(table.id) == 0 || table.slots != codec_master_slots(table.id) || !table.functions)
            return false;
    }
    register_codec_module(family.family, &family.module);
    for (uint32_t i = 0; i < family.masterTableCount; ++i) {
        const codec_family_table& table = family.masterTables[i];
        register_codec_master_copy(table.id, table.functions, table.slots, table.word);
    }
    if (family.startUp)
        family.startUp();
    return true;
}
