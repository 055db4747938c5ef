// The working form of TIME settings alternatives: what the records of an alternative
// say, as one condition per coordinate, so that alternatives can be intersected,
// subtracted and compared exactly.
//
// A TIME value is a date, a time of day, a date and time, an interval or a recurring
// interval. Its coordinates are: whether it is an interval, whether it recurs, its
// interval form (Interval-type with SE-point: the ten forms of the table below), its
// recurrence number, whether it has a date part and that part's Date and Year settings,
// whether it has a time part and that part's Time, Local-or-UTC and Midnight settings.
// An alternative is a product: for each part a state (no condition, absent or present)
// and, for each property, the set of settings allowed (a bit mask over the property's
// row of the settings table) with, for the settings that carry a number (Ln, Fn, Rn),
// the set of numbers allowed. A property condition applies only to values that have its
// part; SE-point applies only to intervals that are not durations.
//
// Records and alternatives convert both ways: a chain of records gives one alternative;
// an alternative gives one or more chains (one setting per property each).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

struct time_settings;
struct range_cell;
struct list_cell;

namespace time_alt {

// Largest number: the upper end MAX of number ranges.
constexpr uint64_t NUMBER_MAX = UINT64_MAX;

// A set of numbers: all of the domain, or sorted disjoint inclusive spans.
struct number_set {
    bool all = true;
    std::vector<std::pair<uint64_t, uint64_t>> spans;

    static number_set none() {
        number_set s;
        s.all = false;
        return s;
    }
    static number_set single(uint64_t n) {
        number_set s;
        s.all = false;
        s.spans.push_back({n, n});
        return s;
    }
    // Empty within the domain that starts at `low`.
    bool empty(uint64_t low) const;
    bool operator==(const number_set& o) const { return all == o.all && spans == o.spans; }
};

number_set numbers_intersect(const number_set& a, const number_set& b);
number_set numbers_unite(const number_set& a, const number_set& b);
// a without b within the domain low..MAX.
number_set numbers_subtract(const number_set& a, const number_set& b, uint64_t low);
bool numbers_within(const number_set& a, const number_set& b, uint64_t low);
// The single number of a one-point set.
bool numbers_single(const number_set& s, uint64_t* n);

// The first number of the domain of each number-bearing property.
constexpr uint64_t YEAR_DIGITS_LOW = 1;
constexpr uint64_t FRACTION_DIGITS_LOW = 1;
constexpr uint64_t RECURRENCES_LOW = 0; // 0 stands for Unlimited

// States of a part (and of recurrence).
enum part_state : uint8_t {
    ANY = 0,     // no condition: the values may have the part or not
    ABSENT = 1,  // the values do not have it
    PRESENT = 2, // the values have it, with the settings below
};

// The ten interval forms: Interval-type SE, SD and DE with SE-point Date, Time or
// Date-Time (bit 3 * i + p), and the duration form D (bit 9).
constexpr uint32_t FORM_DURATION = 1u << 9;
constexpr uint32_t ALL_FORMS = 0x3FF;

// The rows of the fixed table of settings per property, and the masks of all settings.
constexpr uint32_t ALL_DATES = 0x7F;      // Y, C, YM, YD, YMD, YW, YWD
constexpr uint32_t ALL_YEARS = 0xF;       // Basic, Proleptic, Negative, Ln
constexpr uint32_t NUMBERED_YEARS = 0x8;  // Ln
constexpr uint32_t ALL_TIMES = 0x3F;      // H, HM, HMS, HFn, HMFn, HMSFn
constexpr uint32_t NUMBERED_TIMES = 0x38; // HFn, HMFn, HMSFn
constexpr uint32_t ALL_ZONES = 0x7;       // L, Z, LD
constexpr uint32_t ALL_MIDNIGHTS = 0x3;   // Start, End

// The settings word bits of entry i of each row.
extern const uint32_t date_setting_bits[7];
extern const uint32_t year_setting_bits[4];
extern const uint32_t time_setting_bits[6];
extern const uint32_t zone_setting_bits[3];
extern const uint32_t midnight_setting_bits[2];
extern const uint32_t itype_setting_bits[4]; // SE, SD, DE, D
extern const uint32_t sepoint_setting_bits[3];

struct alternative {
    part_state head = ANY;      // interval (PRESENT) or not (ABSENT)
    part_state recurring = ANY; // for intervals: recurring (PRESENT) or not (ABSENT)
    uint32_t forms = ALL_FORMS;
    number_set recurrences;     // Rn numbers of recurring intervals
    part_state date = ANY;
    uint32_t dates = ALL_DATES;
    uint32_t years = ALL_YEARS;
    number_set year_digits; // n of Year=Ln
    part_state time = ANY;
    uint32_t times = ALL_TIMES;
    number_set fraction_digits; // n of the Fn settings
    uint32_t zones = ALL_ZONES;
    uint32_t midnights = ALL_MIDNIGHTS;

    bool operator==(const alternative& o) const;
};

// The kinds (2 date, 4 time, 8 date-time, 16 interval, 32 recurring interval) that hold
// at least one value of the alternative; 0 when it holds none.
uint32_t kinds_of(const alternative& a);

// The alternative that a chain of records describes (a settings chain or the shape of a
// value). With `drop_midnight` the Midnight setting of a value's time part is ignored.
alternative from_chain(const time_settings* chain, bool drop_midnight = false);

// a ∩ b; `ok` false when a coordinate leaves nothing.
alternative intersect(const alternative& a, const alternative& b, bool* ok);

// a − b as alternatives that hold values (their union is exactly the difference).
std::vector<alternative> subtract(const alternative& a, const alternative& b);

// True when every value of a is a value of b (a sufficient test, exact for alternatives
// in normal form).
bool within(const alternative& a, const alternative& b);

// Puts the alternative in normal form: interval forms and part states that no value can
// have are dropped, part states that every remaining interval form decides are written.
void normalize(alternative& a);

// Drops alternatives that hold nothing or lie within another, and joins alternatives
// that differ in one coordinate only.
void simplify(std::vector<alternative>& list);

// The alternative restricted to the values of one kind.
alternative restricted_to(const alternative& a, uint32_t kind);

// The chains (one setting per property each) that together describe the alternative;
// `kind` is its one kind, or 1 for an alternative of several kinds.
std::vector<time_settings*> to_chains(const alternative& a, uint32_t kind);

// The number set of a record (its single number, or its ranges less its excluded
// numbers) within the domain that starts at `low`; `all` when it has none of them.
number_set numbers_of(const time_settings* record, uint64_t low);

// Writes a number set into a record: a single number, excluded numbers, or ranges.
void store_numbers(time_settings* record, const number_set& s, uint64_t low);

} // namespace time_alt
