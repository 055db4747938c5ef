// REAL range lists: the order of REAL values, the REAL union of a cell into a list, the
// bounds of a list, containment and the pairwise intersection of two lists.
#include <algorithm>
#include <string>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/real_value.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/num_value.h"
#include "compiler/check/checker_state.h"
#include "compiler/check/effective_constraints.h"
#include "compiler/check/range_lists.h"
#include "compiler/check/range_lists_internal.h"
#include "compiler/check/tree_lookups.h"

namespace {

// The special values that stand for absent bounds. They live outside the pooled heap,
// so that they outlast every compilation.
real_value minus_infinity = {REAL_MINUS_INFINITY, nullptr, nullptr, nullptr};
real_value not_a_number = {REAL_NOT_A_NUMBER, nullptr, nullptr, nullptr};

const real_value* real_of(value_node* v) {
    value_node* d = v != nullptr ? defining_value(v) : nullptr;
    return d != nullptr ? d->payload[0].real : nullptr;
}

bool is_finite(const real_value* v) {
    return v->form == REAL_BASE_2 || v->form == REAL_BASE_10;
}

const num_value* part(value_node* v) {
    return v != nullptr ? v->payload[0].number : nullptr;
}

// -1, 0 or 1: the sign of a finite value or a zero.
int real_sign(const real_value* v) {
    if (!is_finite(v)) return 0;
    const num_value* m = part(v->mantissa);
    if (m == nullptr) return 0;
    if (m->sign) return -1;
    return num_equal(m, &num_zero) ? 0 : 1;
}

// The decimal digits of |m| without trailing zeros, and the exponent raised for each
// zero dropped.
void decimal_digits(const real_value* v, std::string* digits, int64_t* exponent) {
    const num_value* m = part(v->mantissa);
    const num_value* e = part(v->exponent);
    num_value* magnitude = num_abs(m != nullptr ? m : &num_zero);
    *digits = num_to_text(magnitude);
    *exponent = e != nullptr ? (e->sign ? -int64_t(num_to_uint64(num_abs(e), 0, 0))
                                        : int64_t(num_to_uint64(const_cast<num_value*>(e), 0, 0)))
                             : 0;
    while (digits->size() > 1 && digits->back() == '0') {
        digits->pop_back();
        ++*exponent;
    }
}

// Compares two non-zero finite values of one sign by magnitude.
int magnitude_compare(const real_value* a, const real_value* b) {
    if (a->form == REAL_BASE_10 && b->form == REAL_BASE_10) {
        std::string da, db;
        int64_t ea, eb;
        decimal_digits(a, &da, &ea);
        decimal_digits(b, &db, &eb);
        int64_t oa = int64_t(da.size()) + ea, ob = int64_t(db.size()) + eb;
        if (oa != ob) return oa < ob ? -1 : 1;
        size_t n = std::max(da.size(), db.size());
        da.resize(n, '0');
        db.resize(n, '0');
        int c = da.compare(db);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    if (a->form == REAL_BASE_2 && b->form == REAL_BASE_2) {
        num_value* ma = num_abs(part(a->mantissa) != nullptr ? part(a->mantissa) : &num_zero);
        num_value* mb = num_abs(part(b->mantissa) != nullptr ? part(b->mantissa) : &num_zero);
        const num_value* ea = part(a->exponent);
        const num_value* eb = part(b->exponent);
        int64_t xa = ea != nullptr ? num_to_int64(const_cast<num_value*>(ea), 0, 0) : 0;
        int64_t xb = eb != nullptr ? num_to_int64(const_cast<num_value*>(eb), 0, 0) : 0;
        if (xa > xb) {
            int64_t shift = std::min<int64_t>(xa - xb, 64);
            ma = num_shift_left(ma, int(shift));
            if (ma->overflow) return 1;
        } else if (xb > xa) {
            int64_t shift = std::min<int64_t>(xb - xa, 64);
            mb = num_shift_left(mb, int(shift));
            if (mb->overflow) return -1;
        }
        return num_compare(ma, mb);
    }
    // Values of different bases: compared through their nearest doubles.
    auto approx = [](const real_value* v) {
        const num_value* mantissa = part(v->mantissa);
        const num_value* exponent = part(v->exponent);
        double m = mantissa != nullptr ? double(num_to_int64(const_cast<num_value*>(mantissa), 0, 0)) : 0.0;
        double e = exponent != nullptr ? double(num_to_int64(const_cast<num_value*>(exponent), 0, 0)) : 0.0;
        double base = v->form == REAL_BASE_10 ? 10.0 : 2.0;
        double x = m < 0 ? -m : m;
        for (int i = 0; i < 400 && e > 0; ++i, --e)
            x *= base;
        for (int i = 0; i < 400 && e < 0; ++i, ++e)
            x /= base;
        return x;
    };
    double x = approx(a), y = approx(b);
    return x < y ? -1 : x > y ? 1 : 0;
}

// The base of a finite value (2 or 10), or 0 for a special value or none.
int base_of(value_node* v) {
    const real_value* r = real_of(v);
    if (r == nullptr) return 0;
    return r->form == REAL_BASE_2 ? 2 : r->form == REAL_BASE_10 ? 10 : 0;
}

// An interval of a REAL list: ends with their exclusive marks (a single value is a
// closed interval of one point).
struct real_span {
    const real_value* low;
    const real_value* high;
    bool low_open, high_open;
    value_node* low_value;
    value_node* high_value;
};

bool span_of(const range_cell* c, real_span* s) {
    s->low_value = c->lower;
    s->high_value = cell_upper(c);
    s->low = real_of(s->low_value);
    s->high = real_of(s->high_value);
    if (s->low == nullptr || s->high == nullptr) return false;
    bool range = (c->flags & RANGE_IS_RANGE) != 0;
    s->low_open = range && (c->flags & RANGE_LOWER_OPEN);
    s->high_open = range && (c->flags & RANGE_UPPER_OPEN);
    return true;
}

// True when the interval holds no value: equal ends with one excluded, or the open
// intervals between minus zero and zero and between PLUS-INFINITY and NOT-A-NUMBER.
bool span_is_empty(const real_span& s) {
    int c = real_compare(s.low, s.high);
    if (c > 0) return true;
    if (c == 0) return s.low_open || s.high_open;
    if (s.low_open && s.high_open) {
        if (s.low->form == REAL_MINUS_ZERO && s.high->form == REAL_ZERO) return true;
        if (s.low->form == REAL_PLUS_INFINITY && s.high->form == REAL_NOT_A_NUMBER) return true;
    }
    return false;
}

range_cell* cell_of(const real_span& s) {
    if (real_compare(s.low, s.high) == 0) return range_cell_make(s.low_value, nullptr, 0);
    uint16_t flags = RANGE_IS_RANGE;
    if (s.low_open) flags |= RANGE_LOWER_OPEN;
    if (s.high_open) flags |= RANGE_UPPER_OPEN;
    return range_cell_make(s.low_value, s.high_value, flags);
}

// A span's lower end against another's: at equal values a closed end comes first.
bool lower_before(const real_span& a, const real_span& b) {
    int c = real_compare(a.low, b.low);
    if (c != 0) return c < 0;
    return !a.low_open && b.low_open;
}

} // namespace

int real_compare(const real_value* a, const real_value* b) {
    if (a == b) return 0;
    if (a == nullptr || b == nullptr) return a == nullptr ? -1 : 1;
    if (a->form == REAL_NOT_A_NUMBER || b->form == REAL_NOT_A_NUMBER)
        return a->form == b->form ? 0 : a->form == REAL_NOT_A_NUMBER ? 1 : -1;
    if (a->form == REAL_MINUS_INFINITY || b->form == REAL_MINUS_INFINITY)
        return a->form == b->form ? 0 : a->form == REAL_MINUS_INFINITY ? -1 : 1;
    if (a->form == REAL_PLUS_INFINITY || b->form == REAL_PLUS_INFINITY)
        return a->form == b->form ? 0 : a->form == REAL_PLUS_INFINITY ? 1 : -1;
    bool a_zero = a->form == REAL_ZERO || a->form == REAL_MINUS_ZERO;
    bool b_zero = b->form == REAL_ZERO || b->form == REAL_MINUS_ZERO;
    if (a_zero && b_zero) {
        if (a->form == b->form) return 0;
        return a->form == REAL_MINUS_ZERO ? -1 : 1;
    }
    int sa = a_zero ? 0 : real_sign(a);
    int sb = b_zero ? 0 : real_sign(b);
    if (sa != sb) return sa < sb ? -1 : 1;
    if (sa == 0) return 0;
    int m = magnitude_compare(a, b);
    return sa < 0 ? -m : m;
}

std::string real_value_text(const real_value* v) {
    if (v == nullptr) return "";
    switch (v->form) {
    case REAL_NOT_A_NUMBER:
        return "NOT-A-NUMBER";
    case REAL_MINUS_INFINITY:
        return "MINUS-INFINITY";
    case REAL_PLUS_INFINITY:
        return "PLUS-INFINITY";
    case REAL_MINUS_ZERO:
        return "-0";
    case REAL_ZERO:
        return "0";
    default:
        break;
    }
    if (v->text != nullptr) return v->text;
    std::string m = part(v->mantissa) != nullptr ? num_to_text(part(v->mantissa)) : "0";
    std::string e = part(v->exponent) != nullptr ? num_to_text(part(v->exponent)) : "0";
    return "{" + m + ", " + (v->form == REAL_BASE_2 ? "2" : "10") + ", " + e + "}";
}

void real_union(range_cell** head, range_cell* cell, constraint_node* source) {
    if (!(cell->flags & RANGE_MARKER)) {
        int low_base = base_of(cell->lower);
        int high_base = (cell->flags & RANGE_IS_RANGE) ? base_of(cell->upper) : 0;
        if (low_base != 0 && high_base != 0 && low_base != high_base)
            report_error(ERROR_FATAL, 0, checker.line, msg::A0561E);
        check_range_order(cell, FORM_REAL, source);
        int base = low_base != 0 ? low_base : high_base;
        for (range_cell* c = *head; c != nullptr && base != 0; c = c->next) {
            if (c->flags & RANGE_MARKER) continue;
            int other = base_of(c->lower);
            if (other == 0 && (c->flags & RANGE_IS_RANGE)) other = base_of(c->upper);
            if (other != 0 && other != base) report_error(ERROR_FATAL, 0, checker.line, msg::A0560E);
        }
    }
    real_span added{};
    bool usable = !(cell->flags & RANGE_MARKER) && span_of(cell, &added);
    if (!usable || span_is_empty(added)) {
        if (*head == nullptr) *head = range_marker();
        return;
    }
    std::vector<real_span> spans;
    for (range_cell* c = *head; c != nullptr; c = c->next) {
        real_span s{};
        if (!(c->flags & RANGE_MARKER) && span_of(c, &s)) spans.push_back(s);
    }
    spans.push_back(added);
    std::stable_sort(spans.begin(), spans.end(), lower_before);
    std::vector<real_span> merged;
    for (const real_span& s : spans) {
        if (!merged.empty()) {
            real_span& last = merged.back();
            int c = real_compare(s.low, last.high);
            bool joins = c < 0 || (c == 0 && !(s.low_open && last.high_open));
            if (joins) {
                int h = real_compare(s.high, last.high);
                if (h > 0) {
                    last.high = s.high;
                    last.high_value = s.high_value;
                    last.high_open = s.high_open;
                } else if (h == 0) {
                    last.high_open = last.high_open && s.high_open;
                }
                continue;
            }
        }
        merged.push_back(s);
    }
    range_cell* first = nullptr;
    range_cell** tail = &first;
    for (const real_span& s : merged) {
        range_cell* c = cell_of(s);
        *tail = c;
        tail = &c->next;
    }
    *head = first;
}

uint16_t real_ranges_bounds(range_cell* list, real_value** lowest, real_value** highest) {
    const real_value* low = nullptr;
    const real_value* high = nullptr;
    uint16_t marks = 0;
    bool any = false;
    for (range_cell* c = list; c != nullptr; c = c->next) {
        if (c->flags & RANGE_MARKER) continue;
        real_span s{};
        if (!span_of(c, &s)) continue;
        if (!any || real_compare(s.low, low) < 0) {
            low = s.low;
            marks = uint16_t((marks & ~RANGE_LOWER_OPEN) | (s.low_open ? RANGE_LOWER_OPEN : 0));
        }
        if (!any || real_compare(s.high, high) > 0) {
            high = s.high;
            marks = uint16_t((marks & ~RANGE_UPPER_OPEN) | (s.high_open ? RANGE_UPPER_OPEN : 0));
        }
        any = true;
    }
    *lowest = const_cast<real_value*>(low != nullptr ? low : &minus_infinity);
    *highest = const_cast<real_value*>(high != nullptr ? high : &not_a_number);
    return marks;
}

bool real_value_in_ranges(const real_value* v, range_cell* list) {
    for (range_cell* c = list; c != nullptr; c = c->next) {
        if (c->flags & RANGE_MARKER) continue;
        real_span s{};
        if (!span_of(c, &s)) continue;
        if (is_finite(v) && is_finite(s.low) && v->form != s.low->form)
            report_error(ERROR_FATAL, 0, checker.line, msg::A0559E);
        int lc = real_compare(v, s.low);
        if (lc < 0) return false;
        if (lc == 0) return !s.low_open;
        if (c->flags & RANGE_IS_RANGE) {
            int hc = real_compare(v, s.high);
            if (hc < 0 || (hc == 0 && !s.high_open)) return true;
        }
    }
    return false;
}

bool real_cell_within(const range_cell* cell, range_cell* list) {
    real_span s{};
    if (!span_of(cell, &s)) return true;
    for (range_cell* c = list; c != nullptr; c = c->next) {
        real_span p{};
        if ((c->flags & RANGE_MARKER) || !span_of(c, &p)) continue;
        int lc = real_compare(s.low, p.low);
        int hc = real_compare(s.high, p.high);
        bool low_in = lc > 0 || (lc == 0 && (!p.low_open || s.low_open));
        bool high_in = hc < 0 || (hc == 0 && (!p.high_open || s.high_open));
        if (low_in && high_in) return true;
    }
    return false;
}

range_cell* real_range_cell(constraint_node* element, range_cell* bounds, bool mark_unbounded) {
    range_endpoint* ends[2] = {element->operand[0].endpoint, element->operand[1].endpoint};
    if (ends[0] == nullptr || ends[1] == nullptr) return nullptr;
    real_value* defaults[2] = {nullptr, nullptr};
    uint16_t marks = real_ranges_bounds(bounds, &defaults[0], &defaults[1]);
    const uint16_t open_flag[2] = {RANGE_LOWER_OPEN, RANGE_UPPER_OPEN};
    const uint16_t unbounded_flag[2] = {RANGE_LOWER_MIN, RANGE_UPPER_MAX};
    value_node* values[2] = {nullptr, nullptr};
    uint16_t flags = RANGE_IS_RANGE;
    for (int i = 0; i < 2; ++i) {
        if (ends[i]->kind == ENDPOINT_UNBOUNDED) {
            values[i] = new_value(predefined_real, nullptr);
            values[i]->payload[0].real = defaults[i];
            flags |= marks & open_flag[i];
            if (mark_unbounded) flags |= unbounded_flag[i];
        } else {
            values[i] = ends[i]->value;
            if (ends[i]->open) flags |= open_flag[i];
        }
    }
    return range_cell_make(values[0], values[1], flags);
}

range_cell* real_ranges_intersect(range_cell** slot, range_cell* other) {
    if (*slot == nullptr) {
        *slot = range_list_copy(other);
        return *slot;
    }
    if (other == nullptr) return *slot;
    if (range_is_marker(*slot) || range_is_marker(other)) {
        *slot = range_marker();
        return *slot;
    }
    range_cell* first = nullptr;
    range_cell** tail = &first;
    for (range_cell* a = *slot; a != nullptr; a = a->next) {
        real_span sa{};
        if (!span_of(a, &sa)) continue;
        for (range_cell* b = other; b != nullptr; b = b->next) {
            real_span sb{};
            if (!span_of(b, &sb)) continue;
            real_span r{};
            int lc = real_compare(sa.low, sb.low);
            const real_span& lo = lc > 0 || (lc == 0 && sa.low_open) ? sa : sb;
            r.low = lo.low;
            r.low_value = lo.low_value;
            r.low_open = lo.low_open;
            int hc = real_compare(sa.high, sb.high);
            const real_span& hi = hc < 0 || (hc == 0 && sa.high_open) ? sa : sb;
            r.high = hi.high;
            r.high_value = hi.high_value;
            r.high_open = hi.high_open;
            if (span_is_empty(r)) continue;
            range_cell* c = cell_of(r);
            *tail = c;
            tail = &c->next;
        }
    }
    *slot = first != nullptr ? first : range_marker();
    return *slot;
}
