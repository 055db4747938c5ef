// The TIME metadata: the settings word of a TIME type's property settings, the numbers of
// the settings that carry one, and the TimeSettings and PER time arguments of its
// descriptor.
#pragma once

#include <cstdint>
#include <cstdio>

struct time_settings;
struct gen_type;
struct num_value;

// The settings word of a list of property-settings records; with `basic` the kind bits of
// the first record are added (Basic=Date 0x01, Time 0x02, Date-Time 0x04, Interval 0x08,
// Rec-Interval 0x10).
uint32_t time_settings_word(const time_settings* cells, bool basic);

// The number of the last record of the list whose settings have a bit of the mask and
// which carries a number; none otherwise.
const num_value* time_setting_number(const time_settings* cells, uint32_t mask);

// "new TimeSettings (" with the word and the numbers of the date part, the time part and
// the interval ("0" when absent), ")".
void java_write_time_settings(const time_settings* cells, FILE* file);

// Begins a line and writes the TimeSettings of a TIME type whose constraint list starts
// with its property settings, else "null".
void java_write_time_settings_arg(FILE* file, const gen_type* type);

// "new PERTime(a, b, c)" from the type's PER time record, "null" when it has none.
void java_write_per_time(const gen_type* type, FILE* file);
