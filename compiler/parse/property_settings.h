// The PropertySettings of TIME types: the text of a SETTINGS constraint
// ("Basic=Date Date=YMD Year=Basic") read pair by pair into a chain of `time_settings`
// records, one record per Basic kind that the settings speak of, held by a kind-20
// constraint element. The record bits are those of compiler/ast/time_settings.h.
#pragma once

#include <cstdint>
#include <string>

struct constraint_node;
struct num_value;
struct time_settings;

// Property bits: the properties in the order of the property table (and of the
// property names in messages).
enum : uint32_t {
    PROPERTY_BASIC = 0x1,
    PROPERTY_DATE = 0x2,
    PROPERTY_YEAR = 0x4,
    PROPERTY_TIME = 0x8,
    PROPERTY_LOCAL_OR_UTC = 0x10,
    PROPERTY_INTERVAL_TYPE = 0x20,
    PROPERTY_SE_POINT = 0x40,
    PROPERTY_RECURRENCE = 0x80,
    PROPERTY_MIDNIGHT = 0x100,
};

// Reads the settings string at the current token (SETTINGS current) into a kind-20
// constraint element whose operand is the settings chain; none when the string is
// empty (A0120E) or when no pair of it could be read. The token after the closing
// quote is current on return. Reports A1166E, A1167W, A1223W and A1245E.
constraint_node* parse_property_settings();

// Reads one "Name=Setting" pair at the current token into the chain at `list`; `given`
// holds the properties that earlier pairs set. Returns the property bit of the pair, or
// 0 when its setting was ignored (A1167W) or could not be read.
uint32_t parse_property_setting(time_settings** list, uint32_t given);

// The record of the chain for a Basic kind (TIME_KIND_DATE ... TIME_KIND_REC_INTERVAL):
// an existing record that has or can take the kind, or a new one appended; with
// `move_to_front` the record becomes the head of the chain.
time_settings* settings_record_for(time_settings** list, uint32_t kind, bool move_to_front);

// The names of the properties whose bits are given, in table order, joined by "', '"
// (so that inside the quotes of a message two names read "Date', 'Year"); empty when
// no bit names a property.
std::string property_names(uint32_t bits);

// The setting bits that the text stands for under the property Date, Time,
// Local-or-UTC or Interval-type (a Time setting with a fraction, "HF", "HMF" or "HMSF",
// is recognised by its letters whatever follows them); 0 for any other text or
// property.
uint32_t setting_code(const char* text, uint32_t property);

// The number spelled by a non-empty string of decimal digits whose value is positive and
// fits 64 bits, as a new integer; none for any other text.
num_value* positive_number_text(const char* text);
