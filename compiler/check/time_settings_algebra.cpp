// The algebra of TIME settings sets: the set that a PropertySettings constraint allows,
// and the union, intersection and EXCEPT of sets, each worked out exactly on the
// alternatives' coordinates (time_alternatives.h) and written back as records, one list
// per Basic kind.
#include <vector>

#include "compiler/ast/value_node.h"
#include "compiler/basic/heap.h"
#include "compiler/check/range_lists.h"
#include "compiler/check/time_alternatives.h"
#include "compiler/check/time_constraints.h"
#include "compiler/check/time_kind_sets.h"
#include "compiler/check/time_settings_internal.h"

using time_alt::alternative;

std::vector<alternative> alternatives_of(const time_kind_set* set) {
    std::vector<alternative> out;
    if (set == nullptr) return out;
    for (list_cell* const& list : set->lists)
        for (const list_cell* c = list; c != nullptr; c = c->next)
            out.push_back(time_alt::from_chain(static_cast<const time_settings*>(c->item)));
    return out;
}

void fill_set(time_kind_set** slot, std::vector<alternative> alternatives) {
    time_alt::simplify(alternatives);
    if (*slot == nullptr)
        *slot = time_kind_set_empty();
    else
        for (list_cell*& list : (*slot)->lists)
            time_settings_free_list(&list);
    time_kind_set* set = *slot;
    set->kinds = 0;
    set->encoding_class = set->date_class = set->time_class = 0;
    set->representative = nullptr;
    for (const alternative& a : alternatives) {
        uint32_t kinds = time_alt::kinds_of(a);
        if (kinds == 0) continue;
        bool one_kind = (kinds & (kinds - 1)) == 0;
        for (time_settings* chain : time_alt::to_chains(a, one_kind ? kinds : TIME_KIND_UNRESTRICTED)) {
            time_kind_set_add(slot, chain);
            time_settings_free_chain(&chain);
        }
    }
    if (time_kind_set_is_full(set)) set->kinds |= TIME_KIND_UNRESTRICTED;
}

bool set_meets(const time_kind_set* set, const alternative& a) {
    if (set == nullptr) return true;
    for (const alternative& s : alternatives_of(set)) {
        bool ok = false;
        time_alt::intersect(s, a, &ok);
        if (ok) return true;
    }
    return false;
}

alternative recurring_alternative(range_cell* recurrences) {
    alternative a;
    a.head = time_alt::PRESENT;
    a.recurring = time_alt::PRESENT;
    a.recurrences = time_alt::number_set::none();
    for (range_cell* c = recurrences; c != nullptr; c = c->next) {
        if (c->flags & RANGE_MARKER) continue;
        time_settings holder{};
        holder.number_ranges = c;
        range_cell* next = c->next;
        c->next = nullptr;
        time_alt::number_set one = time_alt::numbers_of(&holder, 1);
        c->next = next;
        a.recurrences = time_alt::numbers_unite(a.recurrences, one);
        // An unlimited recurrence counts as the largest number.
        if (c->flags & RANGE_UPPER_MAX)
            a.recurrences = time_alt::numbers_unite(a.recurrences, time_alt::number_set::single(0));
    }
    return a;
}

void time_kind_set_from_settings(time_kind_set** slot, time_settings* chain) {
    if (chain == nullptr) return;
    alternative written = time_alt::from_chain(chain);
    bool unrestricted = (chain->settings & TIME_KIND_UNRESTRICTED) != 0;
    bool below_interval = unrestricted || (chain->settings & (TIME_KIND_INTERVAL | TIME_KIND_REC_INTERVAL)) != 0;
    // The parts whose settings apply only to values that have the part: each may also
    // be absent.
    std::vector<alternative> found = {written};
    auto with_absent = [&found](void (*make_absent)(alternative&)) {
        size_t count = found.size();
        for (size_t i = 0; i < count; ++i) {
            alternative a = found[i];
            make_absent(a);
            found.push_back(a);
        }
    };
    if (unrestricted && written.head == time_alt::PRESENT) {
        if (written.recurring == time_alt::PRESENT)
            with_absent([](alternative& a) {
                if (a.head != time_alt::PRESENT) return;
                a.recurring = time_alt::ABSENT;
                a.recurrences = time_alt::number_set{};
            });
        with_absent([](alternative& a) {
            a.head = time_alt::ABSENT;
            a.recurring = time_alt::ANY;
            a.forms = time_alt::ALL_FORMS;
            a.recurrences = time_alt::number_set{};
        });
    }
    if (below_interval) {
        const time_settings* date = time_settings_find_part(chain, TIME_KIND_DATE);
        if (written.date == time_alt::PRESENT && date != nullptr && (date->settings & TIME_DATE_SETTING_BITS) != 0)
            with_absent([](alternative& a) {
                a.date = time_alt::ABSENT;
                a.dates = time_alt::ALL_DATES;
                a.years = time_alt::ALL_YEARS;
                a.year_digits = time_alt::number_set{};
            });
        const time_settings* time = time_settings_find_part(chain, TIME_KIND_TIME);
        if (written.time == time_alt::PRESENT && time != nullptr && (time->settings & TIME_TIME_SETTING_BITS) != 0)
            with_absent([](alternative& a) {
                a.time = time_alt::ABSENT;
                a.times = time_alt::ALL_TIMES;
                a.fraction_digits = time_alt::number_set{};
                a.zones = time_alt::ALL_ZONES;
                a.midnights = time_alt::ALL_MIDNIGHTS;
            });
    }
    std::vector<alternative> all = alternatives_of(*slot);
    all.insert(all.end(), found.begin(), found.end());
    fill_set(slot, all);
}

void time_kind_set_union(time_kind_set** slot, time_kind_set* set) {
    if (set == nullptr || set->kinds == 0) return;
    if (time_kind_set_is_full(*slot)) return;
    if (time_kind_set_is_full(set)) {
        time_kind_set_free(slot);
        *slot = time_kind_set_full();
        return;
    }
    std::vector<alternative> all = alternatives_of(*slot);
    std::vector<alternative> more = alternatives_of(set);
    all.insert(all.end(), more.begin(), more.end());
    fill_set(slot, all);
}

int time_kind_set_intersect(time_kind_set** slot, time_kind_set* set) {
    if (set == nullptr) return 1;
    if (set->kinds == 0) {
        time_kind_set_free(slot);
        *slot = time_kind_set_empty();
        return 0;
    }
    if (*slot == nullptr || time_kind_set_is_full(*slot)) {
        time_kind_set_free(slot);
        *slot = time_kind_set_copy(set);
        return 1;
    }
    if ((*slot)->kinds == 0) return 0;
    std::vector<alternative> met;
    std::vector<alternative> other = alternatives_of(set);
    for (const alternative& a : alternatives_of(*slot))
        for (const alternative& b : other) {
            bool ok = false;
            alternative both = time_alt::intersect(a, b, &ok);
            if (ok) met.push_back(both);
        }
    fill_set(slot, met);
    return (*slot)->kinds != 0 ? 1 : 0;
}

void time_kind_set_subtract(time_kind_set** slot, time_kind_set* set) {
    if (set == nullptr || set->kinds == 0) return;
    if (*slot == nullptr || time_kind_set_is_full(set)) {
        time_kind_set_free(slot);
        *slot = time_kind_set_empty();
        return;
    }
    if ((*slot)->kinds == 0) return;
    std::vector<alternative> removed = alternatives_of(set);
    std::vector<alternative> left;
    for (const alternative& a : alternatives_of(*slot)) {
        std::vector<alternative> pieces = {a};
        for (const alternative& b : removed) {
            std::vector<alternative> next;
            for (const alternative& piece : pieces)
                for (const alternative& rest : time_alt::subtract(piece, b))
                    next.push_back(rest);
            time_alt::simplify(next);
            pieces = next;
        }
        left.insert(left.end(), pieces.begin(), pieces.end());
    }
    fill_set(slot, left);
}

void time_kind_set_normalize(time_kind_set* set) {
    if (set == nullptr) return;
    time_kind_set* slot = set;
    fill_set(&slot, alternatives_of(set));
}

time_kind_set* time_settings_from_recurrence(time_kind_set* set, range_cell* recurrences) {
    if (set == nullptr || recurrences == nullptr || range_is_marker(recurrences)) return nullptr;
    alternative recurring = recurring_alternative(recurrences);
    std::vector<alternative> met;
    for (const alternative& a : alternatives_of(set)) {
        bool ok = false;
        alternative both = time_alt::intersect(a, recurring, &ok);
        if (ok) met.push_back(both);
    }
    if (met.empty()) return nullptr;
    time_kind_set* result = nullptr;
    fill_set(&result, met);
    if (result->kinds == 0) {
        time_kind_set_free(&result);
        return nullptr;
    }
    return result;
}
