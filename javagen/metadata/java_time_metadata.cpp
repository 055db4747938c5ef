// The TIME metadata of the type descriptors.
#include "javagen/metadata/java_time_metadata.h"

#include <string>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/time_settings.h"
#include "compiler/ast/type_info.h"
#include "compiler/basic/files.h"
#include "compiler/basic/num_value.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/time_kind_sets.h"
#include "javagen/classes/java_writer.h"

namespace {

// The value bits of one record mapped to the bits of the settings word, by the group the
// record describes.
struct bit_map {
    uint32_t from;
    uint32_t to;
};
constexpr bit_map DATE_BITS[] = {{0x80, 0x20},    {0x100, 0x40},   {0x200, 0x100},  {0x400, 0x80},  {0x800, 0x200},
                                 {0x1000, 0x400}, {0x2000, 0x800}, {0x4000, 0x1000}, {0x8000, 0x2000}};
constexpr bit_map TIME_BITS[] = {{0x40, 0x20000},   {0x80, 0x4000},    {0x100, 0x8000},
                                 {0x200, 0x10000},  {0x400, 0x40000},  {0x800, 0x80000},
                                 {0x1000, 0x100000}, {0x4000, 0x10000000}, {0x8000, 0x20000000}};

// The reference number of the interval's recurrence setting: a recurrence without a
// number, or with this one, is unbounded.
constexpr uint32_t RECURRENCE_REFERENCE = 0;

uint32_t record_word(const time_settings* cell) {
    uint32_t flags = cell->settings;
    uint32_t word = 0;
    if (flags & TIME_KIND_DATE)
        for (const bit_map& m : DATE_BITS)
            if (flags & m.from) word |= m.to;
    if (flags & TIME_KIND_TIME)
        for (const bit_map& m : TIME_BITS)
            if (flags & m.from) word |= m.to;
    if (flags & (TIME_KIND_INTERVAL | TIME_KIND_REC_INTERVAL)) {
        if (flags & 0x40) word |= 0x400000;
        if (flags & 0x80) word |= 0x800000;
        if (flags & 0x100) word |= 0x200000;
        if (flags & 0xA00) word |= 0x1000000;
        if (flags & 0xC00) word |= 0x2000000;
        if (flags & 0x1000) {
            bool reference = cell->number == nullptr ||
                             (cell->number->limbs[0] == RECURRENCE_REFERENCE && cell->number->limbs[1] == 0 &&
                              cell->number->limbs[2] == 0 && cell->number->limbs[3] == 0 && cell->number->sign == 0);
            word |= reference ? 0x4000000 : 0x8000000;
        }
    }
    return word;
}

// A list of records that comes back to itself is read up to the record it meets again.
constexpr int MAX_RECORDS = 4096;

std::string number_text(const num_value* n) {
    if (n == nullptr) return "0";
    uint64_t magnitude = 0;
    for (int i = 3; i >= 0; --i)
        magnitude = (magnitude << 16) | n->limbs[i];
    if (magnitude > 0x7FFFFFFF) magnitude = 0x7FFFFFFF;
    return (n->sign != 0 && magnitude != 0 ? "-" : "") + std::to_string(magnitude);
}

} // namespace

uint32_t time_settings_word(const time_settings* cells, bool basic) {
    uint32_t word = 0;
    int count = 0;
    for (const time_settings* c = cells; c != nullptr && count < MAX_RECORDS; c = c->next, ++count)
        word |= record_word(c);
    if (basic && cells != nullptr && (cells->settings & TIME_KIND_UNRESTRICTED) == 0) {
        uint32_t kinds = cells->settings;
        if (kinds & TIME_KIND_DATE) word |= 0x01;
        if (kinds & TIME_KIND_DATE_TIME)
            word = (word & ~uint32_t(0x03)) | 0x04;
        else if (kinds & TIME_KIND_TIME)
            word |= 0x02;
        if (kinds & TIME_KIND_INTERVAL) word |= 0x08;
        if (kinds & TIME_KIND_REC_INTERVAL) word |= 0x10;
    }
    return word;
}

const num_value* time_setting_number(const time_settings* cells, uint32_t mask) {
    const num_value* found = nullptr;
    int count = 0;
    for (const time_settings* c = cells; c != nullptr && count < MAX_RECORDS; c = c->next, ++count)
        if ((c->settings & mask) != 0 && c->number != nullptr) found = c->number;
    return found;
}

void java_write_time_settings(const time_settings* cells, FILE* file) {
    file_printf(file, "new TimeSettings (");
    ++java_level;
    java_line_printf(file, "%u,", static_cast<unsigned>(time_settings_word(cells, true)));
    java_line_printf(file, "%s,", number_text(time_setting_number(cells, TIME_KIND_DATE)).c_str());
    java_line_printf(file, "%s,", number_text(time_setting_number(cells, TIME_KIND_TIME)).c_str());
    java_line_printf(file, "%s", number_text(time_setting_number(cells, TIME_KIND_REC_INTERVAL)).c_str());
    --java_level;
    java_line(file, ")");
}

void java_write_time_settings_arg(FILE* file, const gen_type* type) {
    java_new_line(file);
    const constraint_node* first = type != nullptr && type->info != nullptr ? type->info->constraints : nullptr;
    if (first != nullptr && first->kind == CONSTRAINT_SETTINGS && first->operand[0].settings != nullptr) {
        java_write_time_settings(first->operand[0].settings, file);
        return;
    }
    file_printf(file, "null");
}

void java_write_per_time(const gen_type* type, FILE* file) {
    // The PER form of the type (0: none fixed, the generic form) and the forms of its date
    // and time-of-day parts, as the front end chose them from the property settings. Only
    // the PER, OER and time-optimized coders read it.
    bool read = flag_on(flag::per) || flag_on(flag::uper) || flag_on(flag::oer) || flag_on(flag::coer) ||
                flag_on(flag::toed);
    const time_kind_set* settings =
        read && type != nullptr && type->kind == GK_TIME && type->info != nullptr ? type->info->time_settings : nullptr;
    if (settings == nullptr || settings->encoding_class == 0) {
        file_printf(file, "null");
        return;
    }
    file_printf(file, "new PERTime(%d, %d, %d)", int(settings->encoding_class), int(settings->date_class),
                int(settings->time_class));
}
