// The flag of an option row: its place in the seven flag groups, and the default flags.
#include "compiler/driver/option_flags.h"

#include <cstdio>
#include <cstdlib>

#include "compiler/basic/option_state.h"
#include "compiler/driver/option_table.h"

// Receives the writes meant for rows without a usable flag; nothing reads it.
static uint32_t scratch_word;

int get_flag(const option_row& row, uint32_t*& value_word, uint32_t*& explicit_word, uint32_t& mask) {
    value_word = &scratch_word;
    explicit_word = &scratch_word;
    mask = 0;
    if (row.flag_id == OPTION_NO_FLAG) return 0;
    int id = std::abs(int(row.flag_id));
    if (id >= OPTION_FLAG_ID_LIMIT) {
        std::fputs("command.c:get_flag(): GROUP OF FLAGS IS NOT IMPLEMENTED!!!\n"
                   "You MUST correct the code of get_flags()!!!\n",
                   stdout);
        return 0;
    }
    option_flag_group& group = options.groups[id / 32];
    value_word = &group.value;
    explicit_word = &group.explicit_bits;
    mask = 1u << (id % 32);
    return row.flag_id < 0 ? -1 : 1;
}

void set_option_flag(const option_row& row, int from_command_line) {
    uint32_t* value_word;
    uint32_t* explicit_word;
    uint32_t mask;
    int direction = get_flag(row, value_word, explicit_word, mask);
    if (direction == 0) return;
    if (direction > 0)
        *value_word |= mask;
    else
        *value_word &= ~mask;
    if (from_command_line == 1) *explicit_word |= mask;
}

const int default_option_flags[] = {
    flag::controlfile,
    flag::headerfile,
    flag::sort,
    flag::debug,
    flag::uniquepdu,
    flag::zprune,
    flag::nowarningmessages,
    flag::noinformatorymessages,
    flag::ztimestamp,
    flag::ansi,
    flag::constraints,
    flag::valuerefs,
    flag::relaySafe,
    flag::pdusforcontainingtypes,
    flag::relaxedMode,
};
const int default_option_flag_count = int(sizeof default_option_flags / sizeof default_option_flags[0]);

void set_default_option_flags() {
    for (int id : default_option_flags)
        set_flag(id, true);
    static const int message_flags[] = {flag::nowarningmessages, flag::noinformatorymessages};
    for (int id : message_flags)
        options.groups[id / 32].explicit_bits &= ~(1u << (id % 32));
}
