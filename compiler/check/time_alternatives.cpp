// TIME settings alternatives as products of coordinate conditions: reading them from
// chains of settings records and from value shapes, their intersection, difference and
// containment, their normal form, and writing them back as chains of records with one
// setting per property.
#include "compiler/check/time_alternatives.h"

#include <algorithm>

#include "compiler/ast/value_node.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/num_value.h"
#include "compiler/check/range_lists.h"
#include "compiler/check/time_kind_sets.h"

namespace time_alt {

// clang-format off
const uint32_t date_setting_bits[7] = {
    /* 0 Y */ 0x80, /* 1 C */ 0x800, /* 2 YM */ 0x180, /* 3 YD */ 0x280,
    /* 4 YMD */ 0x380, /* 5 YW */ 0x480, /* 6 YWD */ 0x680,
};
const uint32_t year_setting_bits[4] = {
    /* 0 Basic */ 0x1000, /* 1 Proleptic */ 0x2000, /* 2 Negative */ 0x4000, /* 3 Ln */ 0x8000,
};
const uint32_t time_setting_bits[6] = {
    /* 0 H */ 0x80, /* 1 HM */ 0x180, /* 2 HMS */ 0x380,
    /* 3 HFn */ 0xC0, /* 4 HMFn */ 0x1C0, /* 5 HMSFn */ 0x3C0,
};
const uint32_t zone_setting_bits[3] = {/* 0 L */ 0x400, /* 1 Z */ 0x800, /* 2 LD */ 0x1000};
const uint32_t midnight_setting_bits[2] = {/* 0 Start */ 0x4000, /* 1 End */ 0x8000};
const uint32_t itype_setting_bits[4] = {/* 0 SE */ 0xC0, /* 1 SD */ 0x140, /* 2 DE */ 0x180, /* 3 D */ 0x100};
const uint32_t sepoint_setting_bits[3] = {/* 0 Date */ 0x200, /* 1 Time */ 0x400, /* 2 Date-Time */ 0x800};
// clang-format on

namespace {

// The row entry whose bits are exactly `bits`, as a one-bit mask; all of the row for 0,
// nothing for bits that no entry has.
template <size_t N>
uint32_t setting_mask(const uint32_t (&row)[N], uint32_t bits, uint32_t all) {
    if (bits == 0) return all;
    for (size_t i = 0; i < N; ++i)
        if (row[i] == bits) return 1u << i;
    return 0;
}

// The value of a non-negative integer (its four limbs); 0 for none or a negative one.
uint64_t number_of(const num_value* n) {
    if (n == nullptr || n->sign) return 0;
    uint64_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 16) | n->limbs[i];
    return v;
}

// Whether a form of an interval with an SE-point has dates (times, below) in its points.
constexpr bool form_has_date(int form) {
    return form < 9 && (form % 3 == 0 || form % 3 == 2);
}
constexpr bool form_has_time(int form) {
    return form < 9 && (form % 3 == 1 || form % 3 == 2);
}

// The forms that an Interval-type and an SE-point setting allow (0: not set). A duration
// has no SE-point: Interval-type D with an SE-point allows nothing, and an SE-point
// without an Interval-type allows durations too.
uint32_t forms_of(uint32_t itype, uint32_t sepoint) {
    uint32_t types = setting_mask(itype_setting_bits, itype, 0xF);
    uint32_t points = setting_mask(sepoint_setting_bits, sepoint, 0x7);
    uint32_t forms = 0;
    for (int i = 0; i < 3; ++i)
        for (int p = 0; p < 3; ++p)
            if ((types & (1u << i)) && (points & (1u << p))) forms |= 1u << (3 * i + p);
    if ((types & 0x8) && (sepoint == 0 || itype == 0)) forms |= FORM_DURATION;
    return forms;
}

// The state of a part that both conditions allow; `ok` cleared when one wants the part
// present and the other absent.
part_state meet(part_state a, part_state b, bool* ok) {
    if (a == ANY) return b;
    if (b == ANY || a == b) return a;
    *ok = false;
    return a;
}

// Whether some date meets the Date and Year conditions (and some time of day the Time,
// Local-or-UTC and Midnight conditions, below); `may_` tell whether a value of the
// alternative can have, or lack, the part.
bool date_props_hold(const alternative& a) {
    if (a.dates == 0 || a.years == 0) return false;
    return (a.years & ~NUMBERED_YEARS) != 0 || !a.year_digits.empty(YEAR_DIGITS_LOW);
}
bool time_props_hold(const alternative& a) {
    if (a.times == 0 || a.zones == 0 || a.midnights == 0) return false;
    return (a.times & ~NUMBERED_TIMES) != 0 || !a.fraction_digits.empty(FRACTION_DIGITS_LOW);
}
bool may_have_date(const alternative& a) {
    return a.date != ABSENT && date_props_hold(a);
}
bool may_lack_date(const alternative& a) {
    return a.date != PRESENT;
}
bool may_have_time(const alternative& a) {
    return a.time != ABSENT && time_props_hold(a);
}
bool may_lack_time(const alternative& a) {
    return a.time != PRESENT;
}

// The interval forms that some value of the alternative can have.
uint32_t feasible_forms(const alternative& a) {
    uint32_t feasible = 0;
    for (int f = 0; f < 10; ++f) {
        if (!(a.forms & (1u << f))) continue;
        bool ok;
        if (f == 9)
            ok = may_lack_date(a) && may_lack_time(a);
        else
            ok = (form_has_date(f) ? may_have_date(a) : may_lack_date(a)) &&
                 (form_has_time(f) ? may_have_time(a) : may_lack_time(a));
        if (ok) feasible |= 1u << f;
    }
    return feasible;
}

// Lift every condition on the date part (the time part, the interval head, below).
void clear_date_props(alternative& a) {
    a.dates = ALL_DATES;
    a.years = ALL_YEARS;
    a.year_digits = number_set{};
}
void clear_time_props(alternative& a) {
    a.times = ALL_TIMES;
    a.fraction_digits = number_set{};
    a.zones = ALL_ZONES;
    a.midnights = ALL_MIDNIGHTS;
}
void clear_interval_props(alternative& a) {
    a.recurring = ANY;
    a.forms = ALL_FORMS;
    a.recurrences = number_set{};
}

// An alternative that holds nothing.
alternative nothing() {
    alternative a;
    a.head = ABSENT;
    a.date = PRESENT;
    a.dates = 0;
    return a;
}

// The states that a Basic kind imposes.
void kind_states(uint32_t kind, alternative& k) {
    switch (kind) {
    case TIME_KIND_DATE:
        k.head = ABSENT, k.date = PRESENT, k.time = ABSENT;
        break;
    case TIME_KIND_TIME:
        k.head = ABSENT, k.date = ABSENT, k.time = PRESENT;
        break;
    case TIME_KIND_DATE_TIME:
        k.head = ABSENT, k.date = PRESENT, k.time = PRESENT;
        break;
    case TIME_KIND_INTERVAL:
        k.head = PRESENT, k.recurring = ABSENT;
        break;
    case TIME_KIND_REC_INTERVAL:
        k.head = PRESENT, k.recurring = PRESENT;
        break;
    default:
        break;
    }
}

// The one Basic kind of a restricted first record (0 when it names none).
uint32_t record_kind(uint32_t settings) {
    if (settings & TIME_KIND_REC_INTERVAL) return TIME_KIND_REC_INTERVAL;
    if (settings & TIME_KIND_INTERVAL) return TIME_KIND_INTERVAL;
    if (settings & TIME_KIND_DATE_TIME) return TIME_KIND_DATE_TIME;
    if (settings & TIME_KIND_DATE) return TIME_KIND_DATE;
    if (settings & TIME_KIND_TIME) return TIME_KIND_TIME;
    return 0;
}

// The interval head of a chain: the first record of kind 0x10 or 0x20, or an absent
// head part.
const time_settings* find_head(const time_settings* chain) {
    for (const time_settings* r = chain; r != nullptr; r = r->next) {
        if (r->settings & (TIME_KIND_INTERVAL | TIME_KIND_REC_INTERVAL)) return r;
        if ((r->settings & ~TIME_KIND_UNRESTRICTED) == 0 && (r->absent & 96)) return r;
    }
    return nullptr;
}

} // namespace

bool number_set::empty(uint64_t low) const {
    if (all) return false;
    for (const auto& s : spans)
        if (s.second >= low) return false;
    return true;
}

number_set numbers_intersect(const number_set& a, const number_set& b) {
    if (a.all) return b;
    if (b.all) return a;
    number_set r = number_set::none();
    size_t i = 0, j = 0;
    while (i < a.spans.size() && j < b.spans.size()) {
        uint64_t lo = std::max(a.spans[i].first, b.spans[j].first);
        uint64_t hi = std::min(a.spans[i].second, b.spans[j].second);
        if (lo <= hi) r.spans.push_back({lo, hi});
        if (a.spans[i].second < b.spans[j].second)
            ++i;
        else
            ++j;
    }
    return r;
}

number_set numbers_unite(const number_set& a, const number_set& b) {
    if (a.all || b.all) return number_set{};
    std::vector<std::pair<uint64_t, uint64_t>> all = a.spans;
    all.insert(all.end(), b.spans.begin(), b.spans.end());
    std::sort(all.begin(), all.end());
    number_set r = number_set::none();
    for (const auto& s : all) {
        if (!r.spans.empty() && (r.spans.back().second == NUMBER_MAX || s.first <= r.spans.back().second + 1)) {
            r.spans.back().second = std::max(r.spans.back().second, s.second);
            continue;
        }
        r.spans.push_back(s);
    }
    return r;
}

number_set numbers_subtract(const number_set& a, const number_set& b, uint64_t low) {
    if (b.all) return number_set::none();
    // The complement of b within low..MAX.
    number_set complement = number_set::none();
    uint64_t from = low;
    bool open = true;
    for (const auto& s : b.spans) {
        if (s.second < from) continue;
        if (s.first > from) complement.spans.push_back({from, s.first - 1});
        if (s.second == NUMBER_MAX) {
            open = false;
            break;
        }
        from = s.second + 1;
    }
    if (open) complement.spans.push_back({from, NUMBER_MAX});
    number_set domain = number_set::none();
    domain.spans.push_back({low, NUMBER_MAX});
    return numbers_intersect(numbers_intersect(a, domain), complement);
}

bool numbers_within(const number_set& a, const number_set& b, uint64_t low) {
    return numbers_subtract(a, b, low).empty(low);
}

bool numbers_single(const number_set& s, uint64_t* n) {
    if (s.all || s.spans.size() != 1 || s.spans[0].first != s.spans[0].second) return false;
    *n = s.spans[0].first;
    return true;
}

bool alternative::operator==(const alternative& o) const {
    return head == o.head && recurring == o.recurring && forms == o.forms && recurrences == o.recurrences &&
           date == o.date && dates == o.dates && years == o.years && year_digits == o.year_digits &&
           time == o.time && times == o.times && fraction_digits == o.fraction_digits && zones == o.zones &&
           midnights == o.midnights;
}

uint32_t kinds_of(const alternative& a) {
    uint32_t kinds = 0;
    if (a.head != PRESENT) {
        if (may_have_date(a) && may_lack_time(a)) kinds |= TIME_KIND_DATE;
        if (may_lack_date(a) && may_have_time(a)) kinds |= TIME_KIND_TIME;
        if (may_have_date(a) && may_have_time(a)) kinds |= TIME_KIND_DATE_TIME;
    }
    if (a.head != ABSENT && feasible_forms(a) != 0) {
        if (a.recurring != PRESENT) kinds |= TIME_KIND_INTERVAL;
        if (a.recurring != ABSENT && !a.recurrences.empty(RECURRENCES_LOW)) kinds |= TIME_KIND_REC_INTERVAL;
    }
    return kinds;
}

number_set numbers_of(const time_settings* record, uint64_t low) {
    if (record->number != nullptr) return number_set::single(number_of(record->number));
    // A value's shape lists its components here, not excluded numbers.
    if (record->component_count > 0) return number_set{};
    number_set s;
    if (record->number_ranges != nullptr) {
        s = number_set::none();
        for (const range_cell* c = record->number_ranges; c != nullptr; c = c->next) {
            if (c->flags & RANGE_MARKER) continue;
            num_value* lo = bound_number(c->lower);
            if (lo == nullptr) continue;
            uint64_t from = lo->sign ? 0 : number_of(lo);
            uint64_t to = from;
            if (c->flags & RANGE_IS_RANGE) {
                num_value* hi = bound_number(c->upper);
                to = (c->flags & RANGE_UPPER_MAX) || hi == nullptr ? NUMBER_MAX : (hi->sign ? 0 : number_of(hi));
                if ((c->flags & RANGE_UPPER_OPEN) && to != NUMBER_MAX) {
                    if (to == 0) continue;
                    --to;
                }
                if (c->flags & RANGE_LOWER_OPEN) {
                    if (from == NUMBER_MAX) continue;
                    ++from;
                }
            }
            if (from > to) continue;
            number_set one = number_set::none();
            one.spans.push_back({from, to});
            s = numbers_unite(s, one);
        }
    }
    for (const list_cell* c = record->numbers; c != nullptr; c = c->next) {
        if (c->item == nullptr) continue;
        s = numbers_subtract(s, number_set::single(number_of(static_cast<const num_value*>(c->item))), low);
    }
    if (!s.all) s = numbers_intersect(s, numbers_subtract(number_set{}, number_set::none(), low));
    return s;
}

void store_numbers(time_settings* record, const number_set& s, uint64_t low) {
    record->number = nullptr;
    record->numbers = nullptr;
    record->number_ranges = nullptr;
    if (s.all) return;
    uint64_t n = 0;
    if (numbers_single(s, &n)) {
        record->number = num_from_uint64(n);
        return;
    }
    // A domain less a few numbers: the excluded numbers.
    number_set missing = numbers_subtract(number_set{}, s, low);
    uint64_t count = 0;
    bool finite = true;
    for (const auto& span : missing.spans) {
        if (span.second == NUMBER_MAX || span.second - span.first >= 64) finite = false;
        count += finite ? span.second - span.first + 1 : 0;
    }
    if (finite && count > 0 && count <= 64) {
        for (const auto& span : missing.spans)
            for (uint64_t v = span.first;; ++v) {
                number_list_insert(num_from_uint64(v), &record->numbers);
                if (v == span.second) break;
            }
        return;
    }
    range_cell** tail = &record->number_ranges;
    for (const auto& span : s.spans) {
        range_cell* cell;
        if (span.first == span.second) {
            cell = int_cell(num_from_uint64(span.first), nullptr, RANGE_INTEGER);
        } else if (span.second == NUMBER_MAX) {
            cell = int_cell(num_from_uint64(span.first), num_from_uint64(NUMBER_MAX),
                            RANGE_IS_RANGE | RANGE_INTEGER | RANGE_UPPER_MAX);
        } else {
            cell = int_cell(num_from_uint64(span.first), num_from_uint64(span.second), RANGE_IS_RANGE | RANGE_INTEGER);
        }
        *tail = cell;
        tail = &cell->next;
    }
}

alternative from_chain(const time_settings* chain, bool drop_midnight) {
    alternative a;
    if (chain == nullptr) return a;
    bool unrestricted = (chain->settings & TIME_KIND_UNRESTRICTED) != 0;
    uint32_t kind = unrestricted ? 0 : record_kind(chain->settings);
    bool ok = true;

    const time_settings* head = find_head(chain);
    if (head != nullptr) {
        if ((head->absent & 96) && !(head->settings & (TIME_KIND_INTERVAL | TIME_KIND_REC_INTERVAL))) {
            a.head = ABSENT;
        } else {
            a.head = PRESENT;
            a.forms = forms_of(head->settings & 0x1C0, head->settings & 0xE00);
            if (head->settings & TIME_KIND_REC_INTERVAL) {
                a.recurring = PRESENT;
                if (head->settings & TIME_RECURRENCE_SETTING) a.recurrences = numbers_of(head, RECURRENCES_LOW);
            } else if ((head->absent & TIME_PROPERTY_RECURRENCE) || !unrestricted) {
                a.recurring = ABSENT;
            }
        }
    }
    const time_settings* date = time_settings_find_part(const_cast<time_settings*>(chain), TIME_KIND_DATE);
    if (date != nullptr) {
        if ((date->absent & 6) && !(date->settings & TIME_KIND_DATE)) {
            a.date = ABSENT;
        } else {
            a.date = PRESENT;
            a.dates = setting_mask(date_setting_bits, date->settings & 0xFC0, ALL_DATES);
            a.years = setting_mask(year_setting_bits, date->settings & 0xF000, ALL_YEARS);
            if (a.years & NUMBERED_YEARS) a.year_digits = numbers_of(date, YEAR_DIGITS_LOW);
        }
    }
    const time_settings* time = time_settings_find_part(const_cast<time_settings*>(chain), TIME_KIND_TIME);
    if (time != nullptr) {
        if ((time->absent & 280) && !(time->settings & TIME_KIND_TIME)) {
            a.time = ABSENT;
        } else {
            a.time = PRESENT;
            a.times = setting_mask(time_setting_bits, time->settings & 0x3C0, ALL_TIMES);
            if (a.times & NUMBERED_TIMES) a.fraction_digits = numbers_of(time, FRACTION_DIGITS_LOW);
            a.zones = setting_mask(zone_setting_bits, time->settings & 0x1C00, ALL_ZONES);
            if (!drop_midnight) a.midnights = setting_mask(midnight_setting_bits, time->settings & 0xC000, ALL_MIDNIGHTS);
        }
    }
    if (!unrestricted) {
        if (kind == 0) return nothing();
        alternative k;
        kind_states(kind, k);
        a.head = meet(a.head, k.head, &ok);
        a.recurring = meet(a.recurring, k.recurring, &ok);
        a.date = meet(a.date, k.date, &ok);
        a.time = meet(a.time, k.time, &ok);
        if (!ok) return nothing();
    }
    if (a.head == ABSENT) clear_interval_props(a);
    return a;
}

alternative intersect(const alternative& a, const alternative& b, bool* ok) {
    *ok = true;
    alternative r;
    r.head = meet(a.head, b.head, ok);
    r.recurring = meet(a.recurring, b.recurring, ok);
    r.forms = a.forms & b.forms;
    r.recurrences = numbers_intersect(a.recurrences, b.recurrences);
    r.date = meet(a.date, b.date, ok);
    r.dates = a.dates & b.dates;
    r.years = a.years & b.years;
    r.year_digits = numbers_intersect(a.year_digits, b.year_digits);
    r.time = meet(a.time, b.time, ok);
    r.times = a.times & b.times;
    r.fraction_digits = numbers_intersect(a.fraction_digits, b.fraction_digits);
    r.zones = a.zones & b.zones;
    r.midnights = a.midnights & b.midnights;
    if (*ok) {
        normalize(r);
        *ok = kinds_of(r) != 0;
    }
    return r;
}

void normalize(alternative& a) {
    if (a.head != ABSENT) {
        uint32_t feasible = feasible_forms(a);
        bool intervals = feasible != 0;
        bool recurring_possible = a.recurring != ABSENT && !a.recurrences.empty(RECURRENCES_LOW);
        bool plain_possible = a.recurring != PRESENT;
        if (!recurring_possible && a.recurring == ANY) a.recurring = ABSENT;
        if (!recurring_possible && !plain_possible) intervals = false;
        if (!intervals && a.head == ANY) {
            a.head = ABSENT;
        } else {
            a.forms = feasible;
        }
    }
    if (a.head == ABSENT) clear_interval_props(a);
    if (a.recurring != PRESENT) a.recurrences = number_set{};
    if (a.head == PRESENT && a.forms != 0) {
        if (a.forms == FORM_DURATION) {
            a.date = ANY;
            a.time = ANY;
        } else {
            bool all_date = true, no_date = true, all_time = true, no_time = true;
            for (int f = 0; f < 10; ++f) {
                if (!(a.forms & (1u << f))) continue;
                bool d = form_has_date(f), t = form_has_time(f);
                all_date = all_date && d;
                no_date = no_date && !d;
                all_time = all_time && t;
                no_time = no_time && !t;
            }
            if (a.date == ANY && all_date) a.date = PRESENT;
            if (a.date == ANY && no_date) a.date = ABSENT;
            if (a.time == ANY && all_time) a.time = PRESENT;
            if (a.time == ANY && no_time) a.time = ABSENT;
        }
    }
    if (!(a.years & NUMBERED_YEARS)) a.year_digits = number_set{};
    if ((a.years & NUMBERED_YEARS) && a.year_digits.empty(YEAR_DIGITS_LOW)) {
        a.years &= ~NUMBERED_YEARS;
        a.year_digits = number_set{};
    }
    if (!a.year_digits.all) a.year_digits = numbers_intersect(a.year_digits, numbers_subtract(number_set{}, number_set::none(), YEAR_DIGITS_LOW));
    if (!(a.times & NUMBERED_TIMES)) a.fraction_digits = number_set{};
    if ((a.times & NUMBERED_TIMES) && a.fraction_digits.empty(FRACTION_DIGITS_LOW)) {
        a.times &= ~NUMBERED_TIMES;
        a.fraction_digits = number_set{};
    }
    if (!a.fraction_digits.all)
        a.fraction_digits = numbers_intersect(a.fraction_digits, numbers_subtract(number_set{}, number_set::none(), FRACTION_DIGITS_LOW));
    if (a.date != PRESENT) clear_date_props(a);
    if (a.time != PRESENT) clear_time_props(a);
}

std::vector<alternative> subtract(const alternative& a, const alternative& b) {
    bool ok = false;
    intersect(a, b, &ok);
    if (!ok) return {a};
    std::vector<alternative> out;
    bool whole = false;
    alternative base = a;
    normalize(base);
    auto add = [&](alternative t) {
        normalize(t);
        if (kinds_of(t) == 0) return;
        if (t == base) whole = true;
        out.push_back(t);
    };
    // Guards: a coordinate of b applies only to the values that have its part.
    auto interval = [](alternative& t) {
        if (t.head == ABSENT) return false;
        t.head = PRESENT;
        return true;
    };
    auto recurring = [&](alternative& t) {
        if (!interval(t) || t.recurring == ABSENT) return false;
        t.recurring = PRESENT;
        return true;
    };
    auto dated = [](alternative& t) {
        if (t.date == ABSENT) return false;
        t.date = PRESENT;
        return true;
    };
    auto timed = [](alternative& t) {
        if (t.time == ABSENT) return false;
        t.time = PRESENT;
        return true;
    };

    if (b.head == PRESENT && a.head != PRESENT) {
        alternative t = a;
        t.head = ABSENT;
        clear_interval_props(t);
        add(t);
    }
    if (b.head == ABSENT && a.head != ABSENT) {
        alternative t = a;
        t.head = PRESENT;
        add(t);
    }
    if (b.recurring == PRESENT) {
        alternative t = a;
        if (interval(t) && t.recurring != PRESENT) {
            t.recurring = ABSENT;
            add(t);
        }
    }
    if (b.recurring == ABSENT) {
        alternative t = a;
        if (recurring(t)) add(t);
    }
    if (b.forms != ALL_FORMS) {
        alternative t = a;
        if (interval(t)) {
            t.forms &= ~b.forms;
            add(t);
        }
    }
    if (!b.recurrences.all) {
        alternative t = a;
        if (recurring(t)) {
            t.recurrences = numbers_subtract(a.recurrences, b.recurrences, RECURRENCES_LOW);
            add(t);
        }
    }
    if (b.date == PRESENT && a.date != PRESENT) {
        alternative t = a;
        t.date = ABSENT;
        clear_date_props(t);
        add(t);
    }
    if (b.date == ABSENT && a.date != ABSENT) {
        alternative t = a;
        t.date = PRESENT;
        add(t);
    }
    if (b.dates != ALL_DATES) {
        alternative t = a;
        if (dated(t)) {
            t.dates &= ~b.dates;
            add(t);
        }
    }
    if (b.years != ALL_YEARS || !b.year_digits.all) {
        alternative t = a;
        if (dated(t)) {
            t.years &= ~b.years;
            add(t);
        }
        alternative u = a;
        if (dated(u) && !b.year_digits.all) {
            u.years &= b.years & NUMBERED_YEARS;
            u.year_digits = numbers_subtract(a.year_digits, b.year_digits, YEAR_DIGITS_LOW);
            add(u);
        }
    }
    if (b.time == PRESENT && a.time != PRESENT) {
        alternative t = a;
        t.time = ABSENT;
        clear_time_props(t);
        add(t);
    }
    if (b.time == ABSENT && a.time != ABSENT) {
        alternative t = a;
        t.time = PRESENT;
        add(t);
    }
    if (b.times != ALL_TIMES || !b.fraction_digits.all) {
        alternative t = a;
        if (timed(t)) {
            t.times &= ~b.times;
            add(t);
        }
        alternative u = a;
        if (timed(u) && !b.fraction_digits.all) {
            u.times &= b.times & NUMBERED_TIMES;
            u.fraction_digits = numbers_subtract(a.fraction_digits, b.fraction_digits, FRACTION_DIGITS_LOW);
            add(u);
        }
    }
    if (b.zones != ALL_ZONES) {
        alternative t = a;
        if (timed(t)) {
            t.zones &= ~b.zones;
            add(t);
        }
    }
    if (b.midnights != ALL_MIDNIGHTS) {
        alternative t = a;
        if (timed(t)) {
            t.midnights &= ~b.midnights;
            add(t);
        }
    }
    if (whole) return {base};
    simplify(out);
    return out;
}

bool within(const alternative& a, const alternative& b) {
    if (kinds_of(a) == 0) return true;
    auto state_within = [](part_state x, part_state y) { return y == ANY || x == y; };
    if (!state_within(a.head, b.head) || !state_within(a.date, b.date) || !state_within(a.time, b.time))
        return false;
    if (a.head != ABSENT && b.head != ABSENT) {
        if (!state_within(a.recurring, b.recurring)) return false;
        if ((a.forms & ~b.forms) != 0) return false;
        if (a.recurring != ABSENT && !numbers_within(a.recurrences, b.recurrences, RECURRENCES_LOW)) return false;
    }
    if (a.date == PRESENT) {
        if ((a.dates & ~b.dates) != 0 || (a.years & ~b.years) != 0) return false;
        if ((a.years & NUMBERED_YEARS) && !numbers_within(a.year_digits, b.year_digits, YEAR_DIGITS_LOW))
            return false;
    }
    if (a.time == PRESENT) {
        if ((a.times & ~b.times) != 0 || (a.zones & ~b.zones) != 0 || (a.midnights & ~b.midnights) != 0)
            return false;
        if ((a.times & NUMBERED_TIMES) && !numbers_within(a.fraction_digits, b.fraction_digits, FRACTION_DIGITS_LOW))
            return false;
    }
    return true;
}

namespace {

// Joins y into x when the two differ in one coordinate only; true when joined.
bool join(alternative& x, const alternative& y) {
    int differences = 0;
    alternative joined = x;
    auto state = [&](part_state& j, part_state xs, part_state ys) {
        if (xs == ys) return;
        ++differences;
        // Present with no further condition, and absent: no condition at all.
        j = ANY;
    };
    auto mask = [&](uint32_t& j, uint32_t xm, uint32_t ym) {
        if (xm == ym) return;
        ++differences;
        j = xm | ym;
    };
    auto numbers = [&](number_set& j, const number_set& xn, const number_set& yn) {
        if (xn == yn) return;
        ++differences;
        j = numbers_unite(xn, yn);
    };
    state(joined.head, x.head, y.head);
    state(joined.recurring, x.recurring, y.recurring);
    mask(joined.forms, x.forms, y.forms);
    numbers(joined.recurrences, x.recurrences, y.recurrences);
    state(joined.date, x.date, y.date);
    mask(joined.dates, x.dates, y.dates);
    mask(joined.years, x.years, y.years);
    numbers(joined.year_digits, x.year_digits, y.year_digits);
    state(joined.time, x.time, y.time);
    mask(joined.times, x.times, y.times);
    numbers(joined.fraction_digits, x.fraction_digits, y.fraction_digits);
    mask(joined.zones, x.zones, y.zones);
    mask(joined.midnights, x.midnights, y.midnights);
    if (differences != 1) return false;
    // A state may only be joined when neither side carries conditions under it.
    alternative bare_x = x, bare_y = y;
    if (x.head != y.head || x.recurring != y.recurring) {
        if (!(bare_x.forms == ALL_FORMS && bare_x.recurrences.all)) return false;
    }
    if (x.date != y.date && (x.dates != ALL_DATES || x.years != ALL_YEARS || !x.year_digits.all)) return false;
    if (x.time != y.time &&
        (x.times != ALL_TIMES || x.zones != ALL_ZONES || x.midnights != ALL_MIDNIGHTS || !x.fraction_digits.all))
        return false;
    // Two numbered masks joined keep their number conditions only when those agree.
    if (x.years != y.years && !(x.year_digits == y.year_digits)) return false;
    if (x.times != y.times && !(x.fraction_digits == y.fraction_digits)) return false;
    normalize(joined);
    x = joined;
    return true;
}

} // namespace

void simplify(std::vector<alternative>& list) {
    std::vector<alternative> kept;
    for (alternative a : list) {
        normalize(a);
        if (kinds_of(a) != 0) kept.push_back(a);
    }
    for (bool changed = true; changed;) {
        changed = false;
        for (size_t i = 0; i < kept.size() && !changed; ++i)
            for (size_t j = 0; j < kept.size() && !changed; ++j) {
                if (i == j) continue;
                if (within(kept[j], kept[i]) || join(kept[i], kept[j])) {
                    kept.erase(kept.begin() + long(j));
                    changed = true;
                }
            }
    }
    list = kept;
}

alternative restricted_to(const alternative& a, uint32_t kind) {
    alternative k;
    kind_states(kind, k);
    bool ok = true;
    alternative r = a;
    r.head = meet(r.head, k.head, &ok);
    r.recurring = meet(r.recurring, k.recurring, &ok);
    r.date = meet(r.date, k.date, &ok);
    r.time = meet(r.time, k.time, &ok);
    if (!ok) return nothing();
    if (r.head == ABSENT) clear_interval_props(r);
    normalize(r);
    return r;
}

namespace {

// The settings bits of each member of a mask (one entry of 0 for a full mask).
template <size_t N>
std::vector<uint32_t> members(const uint32_t (&row)[N], uint32_t mask, uint32_t all) {
    if (mask == all) return {0};
    std::vector<uint32_t> out;
    for (size_t i = 0; i < N; ++i)
        if (mask & (1u << i)) out.push_back(row[i]);
    return out;
}

// Interval-type and SE-point settings that together cover the forms.
std::vector<std::pair<uint32_t, uint32_t>> form_settings(uint32_t forms) {
    if (forms == ALL_FORMS) return {{0, 0}};
    std::vector<std::pair<uint32_t, uint32_t>> out;
    uint32_t covered = 0;
    for (int p = 0; p < 3; ++p) {
        uint32_t column = (1u << p) | (1u << (3 + p)) | (1u << (6 + p)) | FORM_DURATION;
        if ((forms & column) == column) {
            out.push_back({0, sepoint_setting_bits[p]});
            covered |= column;
        }
    }
    for (int i = 0; i < 3; ++i) {
        uint32_t row = 7u << (3 * i);
        if ((forms & row) == row && (covered & row) != row) {
            out.push_back({itype_setting_bits[i], 0});
            covered |= row;
        }
    }
    for (int f = 0; f < 10; ++f) {
        if (!(forms & (1u << f)) || (covered & (1u << f))) continue;
        if (f == 9)
            out.push_back({itype_setting_bits[3], 0});
        else
            out.push_back({itype_setting_bits[f / 3], sepoint_setting_bits[f % 3]});
    }
    return out;
}

// The property when some setting bits of it are set, else 0.
uint32_t given_of(uint32_t bits, uint32_t property) {
    return bits != 0 ? property : 0;
}

} // namespace

std::vector<time_settings*> to_chains(const alternative& source, uint32_t kind) {
    alternative a = kind == TIME_KIND_UNRESTRICTED ? source : restricted_to(source, kind);
    normalize(a);
    std::vector<time_settings*> chains;
    if (kinds_of(a) == 0) return chains;
    bool unrestricted = kind == TIME_KIND_UNRESTRICTED;
    // An interval condition without a head record: intervals and the rest apart.
    if (unrestricted && a.head == ANY && (a.forms != ALL_FORMS || a.recurring != ANY || !a.recurrences.all)) {
        alternative intervals = a, others = a;
        intervals.head = PRESENT;
        others.head = ABSENT;
        clear_interval_props(others);
        for (const alternative& part : {intervals, others}) {
            uint32_t kinds = kinds_of(part);
            if (kinds == 0) continue;
            bool one_kind = (kinds & (kinds - 1)) == 0;
            for (time_settings* c : to_chains(part, one_kind ? kinds : TIME_KIND_UNRESTRICTED))
                chains.push_back(c);
        }
        return chains;
    }
    if (unrestricted && a.head == PRESENT && a.recurring == ANY && !a.recurrences.all) {
        alternative recurring = a, plain = a;
        recurring.recurring = PRESENT;
        plain.recurring = ABSENT;
        plain.recurrences = number_set{};
        for (time_settings* c : to_chains(recurring, TIME_KIND_UNRESTRICTED))
            chains.push_back(c);
        for (time_settings* c : to_chains(plain, TIME_KIND_UNRESTRICTED))
            chains.push_back(c);
        return chains;
    }
    std::vector<std::pair<uint32_t, uint32_t>> heads = {{0, 0}};
    if (a.head == PRESENT) heads = form_settings(a.forms);
    std::vector<uint32_t> dates = {0}, years = {0}, times = {0}, zones = {0}, midnights = {0};
    if (a.date == PRESENT) {
        dates = members(date_setting_bits, a.dates, ALL_DATES);
        years = members(year_setting_bits, a.years, a.year_digits.all ? ALL_YEARS : 0);
    }
    if (a.time == PRESENT) {
        times = members(time_setting_bits, a.times, a.fraction_digits.all ? ALL_TIMES : 0);
        zones = members(zone_setting_bits, a.zones, ALL_ZONES);
        midnights = members(midnight_setting_bits, a.midnights, ALL_MIDNIGHTS);
    }
    bool date_time = kind == TIME_KIND_DATE_TIME;
    for (const auto& h : heads)
        for (uint32_t d : dates)
            for (uint32_t y : years)
                for (uint32_t t : times)
                    for (uint32_t z : zones)
                        for (uint32_t m : midnights) {
                            time_settings* first = nullptr;
                            time_settings** tail = &first;
                            auto append = [&](time_settings* r) {
                                *tail = r;
                                tail = &r->next;
                            };
                            if (a.head == ABSENT && unrestricted) {
                                time_settings* r = time_settings_new(0);
                                r->absent = TIME_PROPERTY_INTERVAL_TYPE | TIME_PROPERTY_SE_POINT | TIME_PROPERTY_RECURRENCE;
                                append(r);
                            } else if (a.head == PRESENT) {
                                bool rec = a.recurring == PRESENT;
                                time_settings* r =
                                    time_settings_new((rec ? TIME_KIND_REC_INTERVAL : TIME_KIND_INTERVAL) | h.first | h.second);
                                r->given = given_of(h.first, TIME_PROPERTY_INTERVAL_TYPE) |
                                           given_of(h.second, TIME_PROPERTY_SE_POINT);
                                if (rec && !a.recurrences.all) {
                                    r->settings |= TIME_RECURRENCE_SETTING;
                                    r->given |= TIME_PROPERTY_RECURRENCE;
                                    store_numbers(r, a.recurrences, RECURRENCES_LOW);
                                }
                                if (unrestricted && a.recurring == ABSENT) r->absent = TIME_PROPERTY_RECURRENCE;
                                append(r);
                            }
                            bool date_implied = kind == TIME_KIND_TIME;
                            if (a.date == ABSENT && !date_implied) {
                                time_settings* r = time_settings_new(0);
                                r->absent = TIME_PROPERTY_DATE | TIME_PROPERTY_YEAR;
                                append(r);
                            } else if (a.date == PRESENT) {
                                time_settings* r = time_settings_new(TIME_KIND_DATE | (date_time ? uint32_t(TIME_KIND_DATE_TIME) : 0u) | d | y);
                                r->given = given_of(d, TIME_PROPERTY_DATE) | given_of(y, TIME_PROPERTY_YEAR);
                                if (y == 0x8000) store_numbers(r, a.year_digits, YEAR_DIGITS_LOW);
                                append(r);
                            }
                            bool time_implied = kind == TIME_KIND_DATE;
                            if (a.time == ABSENT && !time_implied) {
                                time_settings* r = time_settings_new(0);
                                r->absent = TIME_PROPERTY_TIME | TIME_PROPERTY_LOCAL_OR_UTC | TIME_PROPERTY_MIDNIGHT;
                                append(r);
                            } else if (a.time == PRESENT) {
                                time_settings* r = time_settings_new(TIME_KIND_TIME | t | z | m);
                                r->given = given_of(t, TIME_PROPERTY_TIME) | given_of(z, TIME_PROPERTY_LOCAL_OR_UTC) |
                                           given_of(m, TIME_PROPERTY_MIDNIGHT);
                                if (t & 0x40) store_numbers(r, a.fraction_digits, FRACTION_DIGITS_LOW);
                                append(r);
                            }
                            if (first == nullptr) append(time_settings_new(0));
                            if (unrestricted)
                                first->settings |= TIME_KIND_UNRESTRICTED;
                            else
                                first->basic_given = 1;
                            chains.push_back(first);
                        }
    return chains;
}

} // namespace time_alt
