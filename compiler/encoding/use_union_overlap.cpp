// The USE-UNION value-overlap check: a comparator table by E-XER value category decides,
// for two alternatives of a USE-UNION CHOICE, whether their value texts can coincide, and
// the USE-UNION table of the type records the alternatives that clash. The tests read the
// effective constraints of the semantic check (value and size range lists, permitted
// alphabets) as the alternatives' type information holds them.
#include "compiler/basic/option_queries.h"
#include "compiler/encoding/use_union_overlap.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/string_pieces.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/num_value.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/range_list.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/permitted_alphabets.h"
#include "compiler/check/range_lists.h"
#include "compiler/check/value_constraints.h"
#include "compiler/encoding/exer_classify.h"
#include "compiler/encoding/exer_diagnostics.h"
#include "compiler/encoding/exer_instructions.h"
#include "compiler/encoding/exer_records.h"
#include "compiler/encoding/instruction_model.h"
#include "compiler/encoding/xer_pool.h"
#include "compiler/encoding/xml_name_rules.h"
#include "compiler/encoding/xml_names.h"
#include "compiler/parse/oid_arcs.h"

exer_union_state exer_union;

namespace {

enum : int32_t {
    CHECK_CONTENTS_WITHOUT_TYPE = 105001,
    CHECK_NO_RECORD = 105002,
    CHECK_QNAME_WITHOUT_USE_QNAME = 105003,
    CHECK_LIST_CATEGORY = 105004,
    CHECK_TABLE_NOT_USE_UNION = 105005,
};

// The tests of the comparator table.
enum test_id : int32_t {
    T_NONE = 0,
    T_NULL_NULL, T_NULL_BITS, T_NULL_OCTETS, T_NULL_CHARS,
    T_VALUES_OVERLAP, T_NAMES_SHARED, T_BOOL_CHARS,
    T_INT_INT, T_INT_NAMES, T_INT_BITS, T_INT_OCTETS, T_INT_REAL, T_INT_CHARS, T_INT_OID, T_INT_RELOID,
    T_NUMERIC_TIME,
    T_ENUM_ENUM, T_ENUM_CHARS, T_ENUM_OCTETS, T_ENUM_BITS, T_ENUM_OID, T_ENUM_RELOID, T_ENUM_REAL,
    T_BITS_BITS, T_BITS_OCTETS, T_BITS_CHARS, T_REAL_TEXT, T_BITS_RELOID, T_BITS_OID, T_BITS_TIME,
    T_OCTETS_OCTETS, T_OCTETS_CHARS, T_OCTETS_RELOID,
    T_CHARS_ANY, T_CHARS_TIME, T_CHARS_REAL,
    T_OID_RELOID, T_OID_REAL, T_RELOID_REAL,
    T_QNAME, T_LIST_ANY, T_LIST_LIST,
};

// One row of the comparator table.
struct comparator_row {
    int32_t category;
    test_id one_sided;
    test_id same_category;
    std::vector<test_id> pair_tests;
};

// The comparator table, in row order.
const std::vector<comparator_row>& comparator_table() {
    static const std::vector<comparator_row> rows = {
        {EXER_CAT_NULL, T_NONE, T_NULL_NULL, {T_NULL_BITS, T_NULL_OCTETS, T_NULL_CHARS}},
        {EXER_CAT_BOOLEAN, T_NONE, T_VALUES_OVERLAP, {T_NAMES_SHARED, T_NAMES_SHARED, T_BOOL_CHARS}},
        {EXER_CAT_INTEGER, T_NONE, T_INT_INT,
         {T_NAMES_SHARED, T_INT_NAMES, T_INT_BITS, T_INT_OCTETS, T_INT_REAL, T_INT_CHARS, T_INT_OID, T_INT_RELOID,
          T_NUMERIC_TIME}},
        {EXER_CAT_ENUMERATED, T_NONE, T_ENUM_ENUM,
         {T_NAMES_SHARED, T_INT_NAMES, T_ENUM_CHARS, T_ENUM_OCTETS, T_ENUM_BITS, T_ENUM_OID, T_ENUM_RELOID,
          T_ENUM_REAL, T_NUMERIC_TIME}},
        {EXER_CAT_BIT_STRING, T_NONE, T_BITS_BITS,
         {T_INT_BITS, T_BITS_OCTETS, T_BITS_CHARS, T_REAL_TEXT, T_BITS_RELOID, T_ENUM_BITS, T_NULL_BITS, T_BITS_OID,
          T_BITS_TIME}},
        {EXER_CAT_OCTET_STRING, T_NONE, T_OCTETS_OCTETS,
         {T_INT_OCTETS, T_BITS_OCTETS, T_OCTETS_CHARS, T_ENUM_OCTETS, T_REAL_TEXT, T_OCTETS_RELOID, T_NULL_OCTETS}},
        {EXER_CAT_RESTRICTED_STRING, T_CHARS_ANY, T_CHARS_ANY,
         {T_BOOL_CHARS, T_INT_CHARS, T_ENUM_CHARS, T_BITS_CHARS, T_OCTETS_CHARS, T_CHARS_TIME, T_NULL_CHARS,
          T_CHARS_REAL}},
        {EXER_CAT_OBJECT_IDENTIFIER, T_NONE, T_VALUES_OVERLAP, {T_OID_RELOID, T_OID_REAL, T_INT_OID, T_ENUM_OID, T_BITS_OID}},
        {EXER_CAT_RELATIVE_OID, T_NONE, T_VALUES_OVERLAP,
         {T_OID_RELOID, T_RELOID_REAL, T_INT_RELOID, T_OCTETS_RELOID, T_BITS_RELOID, T_ENUM_RELOID}},
        {EXER_CAT_REAL, T_NONE, T_VALUES_OVERLAP,
         {T_INT_REAL, T_OID_REAL, T_RELOID_REAL, T_REAL_TEXT, T_REAL_TEXT, T_ENUM_REAL, T_CHARS_REAL}},
        {EXER_CAT_SEQUENCE, T_QNAME, T_QNAME, {}},
        {EXER_CAT_SEQUENCE_OF, T_LIST_ANY, T_LIST_LIST, {}},
        {EXER_CAT_SET_OF, T_LIST_ANY, T_LIST_LIST, {}},
        {EXER_CAT_TIME, T_NONE, T_VALUES_OVERLAP, {T_CHARS_TIME, T_NUMERIC_TIME, T_NUMERIC_TIME, T_BITS_TIME}},
    };
    return rows;
}

// The row of a category (8 counts as 7), or -1.
int32_t row_of(int32_t category) {
    if (category == EXER_CAT_WIDE_STRING) category = EXER_CAT_RESTRICTED_STRING;
    const auto& rows = comparator_table();
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].category == category) return static_cast<int32_t>(i);
    return -1;
}

// ---- Facts about one type -------------------------------------------------------------

// A closed interval of integers; a missing end is unbounded.
struct interval {
    const num_value* low;
    const num_value* high;
};
// A closed interval of lengths; high -1 is unbounded.
struct length_range {
    int64_t low;
    int64_t high;
};

int32_t category_of(const gen_type* t) {
    int32_t c = exer_kind_category(t->kind);
    return c == EXER_CAT_WIDE_STRING ? EXER_CAT_RESTRICTED_STRING : c;
}

// restricted(T): notes that constraints were evaluated. A character string whose only
// restriction is the character set of its string type counts as unrestricted here: its
// values include every text of digits and letters that the tests look for.
bool restricted(const gen_type* t) {
    bool r = exer_type_is_restricted(t);
    exer_union.constraints_evaluated = true;
    if (r && (category_of(t) == EXER_CAT_RESTRICTED_STRING) && !(t->info && (t->info->constraints || t->info->alphabet)))
        return false;
    return r;
}

// The effective value list of a type (additions included), or none.
range_cell* value_list(const gen_type* t) {
    if (!t->info) return nullptr;
    range_cell* list = t->info->full_values ? t->info->full_values : t->info->root_values;
    if (!list || range_is_marker(list)) return nullptr;
    return list;
}
// The effective size list of a type, or none.
range_cell* size_list(const gen_type* t) {
    if (!t->info) return nullptr;
    range_cell* list = t->info->full_sizes ? t->info->full_sizes : t->info->root_sizes;
    if (!list || range_is_marker(list)) return nullptr;
    return list;
}

// The value range of an INTEGER-like type as intervals (one unbounded interval without a
// value constraint).
std::vector<interval> value_range(const gen_type* t) {
    std::vector<interval> out;
    range_cell* list = value_list(t);
    if (!list) return {{nullptr, nullptr}};
    exer_union.constraints_evaluated = true;
    for (range_cell* c = list; c; c = c->next) {
        if (c->flags & RANGE_MARKER) continue;
        const num_value* low = (c->flags & RANGE_LOWER_MIN) ? nullptr : bound_number(c->lower);
        const num_value* high = (c->flags & RANGE_UPPER_MAX) ? nullptr : bound_number(cell_upper(c));
        if (low && (c->flags & RANGE_LOWER_OPEN)) low = num_plus(low, 1);
        if (high && (c->flags & RANGE_UPPER_OPEN)) high = num_plus(high, -1);
        out.push_back({low, high});
    }
    if (out.empty()) out.push_back({nullptr, nullptr});
    return out;
}

bool contains(const interval& i, const num_value* n) {
    return (!i.low || num_compare(i.low, n) <= 0) && (!i.high || num_compare(n, i.high) <= 0);
}
bool in_ranges(const std::vector<interval>& ranges, const num_value* n) {
    for (const interval& i : ranges)
        if (contains(i, n)) return true;
    return false;
}
bool intervals_meet(const interval& a, const interval& b) {
    if (a.high && b.low && num_compare(a.high, b.low) < 0) return false;
    if (b.high && a.low && num_compare(b.high, a.low) < 0) return false;
    return true;
}
bool ranges_meet(const std::vector<interval>& a, const std::vector<interval>& b) {
    for (const interval& x : a)
        for (const interval& y : b)
            if (intervals_meet(x, y)) return true;
    return false;
}

// lengths(T): the size range of the type, with `factor` (2: two hexadecimal digits per
// octet).
length_range lengths(const gen_type* t, int64_t factor = 1) {
    range_cell* list = size_list(t);
    if (!list) return {0, -1};
    exer_union.constraints_evaluated = true;
    num_value* low = nullptr;
    num_value* high = nullptr;
    uint16_t marks = int_ranges_bounds(list, &low, &high);
    length_range r{0, -1};
    if (low && !(marks & RANGE_LOWER_MIN)) r.low = num_to_int64(low, 0, 0) * factor;
    if (high && !(marks & RANGE_UPPER_MAX)) r.high = num_to_int64(high, 0, 0) * factor;
    if (r.low < 0) r.low = 0;
    return r;
}
bool lengths_meet(const length_range& a, const length_range& b) {
    if (a.high >= 0 && a.high < b.low) return false;
    if (b.high >= 0 && b.high < a.low) return false;
    return true;
}
bool length_allowed(const length_range& r, int64_t n) {
    return n >= r.low && (r.high < 0 || n <= r.high);
}

int64_t decimal_length(const num_value* n) {
    return static_cast<int64_t>(std::strlen(num_to_text(n)));
}
// The range of the lengths of the decimal texts of the intervals' values.
length_range decimal_lengths(const std::vector<interval>& ranges) {
    length_range r{-1, 0};
    num_value* zero = num_from_int64(0);
    for (const interval& i : ranges) {
        int64_t shortest;
        if (contains(i, zero)) shortest = 1;
        else if (i.low && num_compare(i.low, zero) > 0) shortest = decimal_length(i.low);
        else shortest = decimal_length(i.high);
        int64_t longest = (!i.low || !i.high) ? -1 : std::max(decimal_length(i.low), decimal_length(i.high));
        if (r.low < 0 || shortest < r.low) r.low = shortest;
        if (r.high >= 0) r.high = longest < 0 ? -1 : std::max(r.high, longest);
    }
    if (r.low < 0) r.low = 0;
    return r;
}
length_range decimal_lengths_of(const std::vector<const num_value*>& numbers) {
    if (numbers.empty()) return {0, 0};
    length_range r{-1, 0};
    for (const num_value* n : numbers) {
        int64_t l = decimal_length(n);
        if (r.low < 0 || l < r.low) r.low = l;
        if (l > r.high) r.high = l;
    }
    return r;
}

// The named items of a type's generated record, or none.
const named_item_table* items_of(const gen_type* t) {
    auto* table = static_cast<const named_item_table*>(t->detail);
    int32_t c = category_of(t);
    if (c != EXER_CAT_INTEGER && c != EXER_CAT_ENUMERATED && c != EXER_CAT_BIT_STRING) return nullptr;
    if (!table || table->marker != -1 || table->count == 0) return nullptr;
    return table;
}

bool use_number(const gen_type* t) {
    return category_of(t) == EXER_CAT_ENUMERATED && exer_carries(t, INSTRUCTION_USE_NUMBER);
}

// A named value of a type: its text after TEXT conversion, its number, and whether it
// satisfies the type's constraints.
struct name_fact {
    std::string text;
    const num_value* number;
    bool constrained;
};

// names(T): the named values of a type whose content is named simple values.
std::vector<name_fact> names(const gen_type* t) {
    std::vector<name_fact> out;
    int32_t c = category_of(t);
    instruction_set* set = exer_instruction_set(t);
    if (c == EXER_CAT_BOOLEAN) {
        const exer_named_input* b = exer_boolean_names();
        for (int i = 0; i < 2; ++i) out.push_back({exer_apply_name(set, b[i].name, true), b[i].number, true});
        return out;
    }
    const named_item_table* table = items_of(t);
    if (!table || (set_has(set, INSTRUCTION_USE_NUMBER) && !flag_on(flag::codefile))) return out;
    std::vector<interval> values;
    length_range size{0, -1};
    if (c == EXER_CAT_BIT_STRING) size = lengths(t);
    else values = value_range(t);
    for (uint16_t i = 0; i < table->count; ++i) {
        const named_item& item = table->items[i];
        if (!item.name) continue;
        bool ok = c == EXER_CAT_BIT_STRING ? (size.high < 0 || num_compare(&item.value, num_from_int64_tmp(size.high)) < 0)
                                           : in_ranges(values, &item.value);
        out.push_back({exer_apply_name(set, item.name, true), &item.value, ok});
    }
    return out;
}

// numbers(T): the enumeration numbers of a type carrying USE-NUMBER.
std::vector<name_fact> numbers(const gen_type* t) {
    std::vector<name_fact> out;
    const named_item_table* table = items_of(t);
    if (!table || !use_number(t)) return out;
    std::vector<interval> values = value_range(t);
    for (uint16_t i = 0; i < table->count; ++i)
        out.push_back({num_to_text(&table->items[i].value), &table->items[i].value, in_ranges(values, &table->items[i].value)});
    return out;
}

std::string trimmed(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return std::string();
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}
// The number that a name reads as (white space around allowed), or none.
const num_value* name_number(const std::string& name) {
    std::string t = trimmed(name);
    size_t start = (!t.empty() && t[0] == '-') ? 1 : 0;
    if (t.size() <= start || t.size() > 40) return nullptr;
    for (size_t i = start; i < t.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(t[i]))) return nullptr;
    return num_from_text(t.c_str());
}
bool any_name(const std::vector<name_fact>& list, bool constrained_only, bool (*test)(const std::string&)) {
    for (const name_fact& n : list)
        if ((!constrained_only || n.constrained) && test(n.text)) return true;
    return false;
}
// A test over the names that must hold for the whole list and for the constrained names.
bool all_and_constrained(const std::vector<name_fact>& list, bool (*test)(const std::string&)) {
    return any_name(list, false, test) && any_name(list, true, test);
}
bool has_dot(const std::string& s) {
    return s.find('.') != std::string::npos;
}
bool has_space(const std::string& s) {
    return s.find_first_of(" \t\r\n") != std::string::npos;
}
bool only_of(const std::string& s, const char* set) {
    return s.find_first_not_of(set) == std::string::npos;
}
bool real_like(const std::string& s) {
    return !s.empty() && only_of(s, "0123456789Ee.-+");
}
bool digits_then_z(const std::string& name) {
    std::string t = trimmed(name);
    size_t d = t.find_first_not_of("0123456789");
    return d != std::string::npos && d > 0 && t.find_first_not_of('Z', d) == std::string::npos;
}

// The permitted alphabet of a string type, or none when it permits every character.
const range_list* alphabet_of(const gen_type* t) {
    if (t->info && t->info->alphabet) {
        exer_union.constraints_evaluated = true;
        const permitted_alphabet* a = t->info->alphabet;
        if (a->full || a->root) return a->full ? a->full : a->root;
    }
    return t->node ? string_type_alphabet(t->node) : nullptr;
}
// permits(S, set): the string type permits at least one character of the set.
bool permits(const gen_type* s, const char* set) {
    const range_list* alphabet = alphabet_of(s);
    if (!alphabet) return true;
    for (const char* p = set; *p; ++p)
        if (ranges_contain(static_cast<unsigned char>(*p), alphabet)) return true;
    return false;
}
bool permits_space(const gen_type* s) {
    return permits(s, " \t\r\n");
}
// The type node of a generated type behind its encoding prefixes.
type_node* plain_node(const gen_type* t) {
    type_node* node = t->node;
    for (int guard = 0; node && node->form == FORM_ENCODING_PREFIXED && guard < 64; ++guard) node = node->payload[4].type;
    return node;
}

// Collects the single values of a constraint element (through unions, parentheses and
// extension roots and additions).
void collect_single_values(const constraint_node* element, std::vector<value_node*>& out, int depth) {
    for (; element && depth < 64; element = element->next) {
        switch (element->kind) {
        case CONSTRAINT_SINGLE_VALUE:
            if (element->operand[0].value) out.push_back(element->operand[0].value);
            break;
        case CONSTRAINT_UNION:
        case CONSTRAINT_PARENTHESISED:
            collect_single_values(element->operand[0].element, out, depth + 1);
            break;
        case CONSTRAINT_EXTENSIBLE:
            collect_single_values(element->operand[0].element, out, depth + 1);
            collect_single_values(element->operand[1].element, out, depth + 1);
            break;
        default:
            break;
        }
    }
}

// The bounds of a type's value constraint: the ends of its effective value list, or
// else the single values its constraints name; none without a value constraint.
std::vector<value_node*> value_bounds(const gen_type* t) {
    std::vector<value_node*> out;
    if (range_cell* list = value_list(t)) {
        for (range_cell* c = list; c; c = c->next) {
            if (c->flags & RANGE_MARKER) continue;
            if (c->lower && !(c->flags & RANGE_LOWER_MIN)) out.push_back(c->lower);
            if (c->upper && !(c->flags & RANGE_UPPER_MAX)) out.push_back(c->upper);
        }
    } else if (t->info && t->info->constraints) {
        collect_single_values(t->info->constraints, out, 0);
    }
    return out;
}

// valid(S, text): the text is a value of the string type: its characters are permitted,
// its length is allowed, and a temporary string value of it satisfies the type's
// constraints.
bool valid(const gen_type* s, const std::string& text) {
    exer_union.constraints_evaluated = true;
    if (!length_allowed(lengths(s), static_cast<int64_t>(text.size()))) return false;
    const range_list* alphabet = alphabet_of(s);
    for (char ch : text)
        if (alphabet && !ranges_contain(static_cast<unsigned char>(ch), alphabet)) return false;
    type_node* node = plain_node(s);
    if (!node || !s->info || !s->info->constraints) return true;
    value_node* value = new_value(node, nullptr);
    value->payload[0].string = make_cstring_value(text.c_str());
    return value_satisfies_constraints(value, node, "USE-UNION");
}
// 1 when some constrained name of t is a valid text of s (it becomes the overlapping
// text), else 0.
int32_t name_valid_in(const std::vector<name_fact>& list, const gen_type* s) {
    for (const name_fact& n : list)
        if (n.constrained && valid(s, n.text)) {
            exer_union.overlap_text = exer_intern(n.text.c_str());
            return 1;
        }
    return 0;
}

// ---- The tests ------------------------------------------------------------------------

int32_t null_vs_lengths(const gen_type* b) {
    int64_t factor = category_of(b) == EXER_CAT_OCTET_STRING ? 2 : 1;
    return lengths(b, factor).low > 0 ? 0 : 2;
}

// True when two OBJECT IDENTIFIER or RELATIVE-OID values have the same arcs (numbers
// known).
bool same_arcs(value_node* x, value_node* y) {
    std::vector<oid_arc> ax;
    std::vector<oid_arc> ay;
    if (!collect_oid_arcs(x, ax) || !collect_oid_arcs(y, ay) || ax.size() != ay.size()) return false;
    for (size_t i = 0; i < ax.size(); ++i)
        if (!ax[i].has_number || !ay[i].has_number || !num_equal(&ax[i].number, &ay[i].number)) return false;
    return true;
}

// values-overlap: 2 when either type is unrestricted or has no value constraint, or a
// bound of a's value constraint satisfies b's constraints.
int32_t values_overlap(const gen_type* a, const gen_type* b) {
    if (!restricted(a) || !restricted(b)) return 2;
    std::vector<value_node*> bounds = value_bounds(a);
    if (bounds.empty() || value_bounds(b).empty()) return 2;
    int32_t c = category_of(a);
    if (c == EXER_CAT_OBJECT_IDENTIFIER || c == EXER_CAT_RELATIVE_OID) {
        std::vector<value_node*> others = value_bounds(b);
        for (value_node* v : bounds)
            for (value_node* w : others)
                if (same_arcs(v, w)) return 2;
        return 0;
    }
    type_node* node = plain_node(b);
    for (value_node* v : bounds)
        if (node && value_satisfies_constraints(v, node, "USE-UNION")) return 2;
    return 0;
}

// names-shared: 2 when the two types share a name (whole lists and constrained names).
int32_t names_shared(const gen_type* a, const gen_type* b) {
    std::vector<name_fact> na = names(a);
    std::vector<name_fact> nb = names(b);
    if (na.empty() || nb.empty()) return 0;
    bool any = false;
    const char* shared = nullptr;
    for (const name_fact& x : na)
        for (const name_fact& y : nb)
            if (x.text == y.text) {
                any = true;
                if (x.constrained && y.constrained && !shared) shared = exer_intern(x.text.c_str());
            }
    if (!any || !shared) return 0;
    exer_union.overlap_text = shared;
    return 2;
}

int32_t int_names(const gen_type* x, const gen_type* y) {
    std::vector<interval> xr = value_range(x);
    if (use_number(y)) {
        for (const name_fact& n : numbers(y))
            if (n.constrained && in_ranges(xr, n.number)) return 2;
        return 0;
    }
    std::vector<name_fact> ny = names(y);
    if (ny.empty()) return 0;
    if (!names(x).empty() && names_shared(x, y) == 2) return 2;
    bool reads_number = false;
    for (const name_fact& n : ny) reads_number = reads_number || name_number(n.text);
    if (!reads_number) return 0;
    for (const name_fact& n : ny) {
        const num_value* v = n.constrained ? name_number(n.text) : nullptr;
        if (v && in_ranges(xr, v)) {
            exer_union.overlap_text = exer_intern(n.text.c_str());
            return 2;
        }
    }
    return 0;
}

int32_t int_int(const gen_type* a, const gen_type* b) {
    if (ranges_meet(value_range(a), value_range(b))) return 2;
    int32_t r = int_names(a, b);
    return r ? r : int_names(b, a);
}

// The numbers of an ENUMERATED carrying USE-NUMBER meet those of another, or the name
// numbers of one without it.
bool numbers_meet(const std::vector<name_fact>& x, const std::vector<name_fact>& y, bool constrained) {
    for (const name_fact& a : x)
        for (const name_fact& b : y)
            if ((!constrained || (a.constrained && b.constrained)) && num_equal(a.number, b.number)) return true;
    return false;
}
int32_t enum_enum(const gen_type* a, const gen_type* b) {
    bool ua = use_number(a);
    bool ub = use_number(b);
    if (ua && ub) {
        std::vector<name_fact> na = numbers(a);
        std::vector<name_fact> nb = numbers(b);
        return numbers_meet(na, nb, false) && numbers_meet(na, nb, true) ? 2 : 0;
    }
    if (ua != ub) {
        const gen_type* numbered = ua ? a : b;
        const gen_type* named = ua ? b : a;
        std::vector<name_fact> nums = numbers(numbered);
        std::vector<name_fact> as_numbers;
        for (const name_fact& n : names(named))
            if (const num_value* v = name_number(n.text)) as_numbers.push_back({n.text, v, n.constrained});
        return numbers_meet(nums, as_numbers, false) && numbers_meet(nums, as_numbers, true) ? 2 : 0;
    }
    return names_shared(a, b);
}

// enum-bits: the names of a read as bit texts of b.
int32_t enum_bits(const gen_type* a, const gen_type* b) {
    if (use_number(a)) {
        std::vector<const num_value*> ns;
        for (const name_fact& n : numbers(a)) ns.push_back(n.number);
        return lengths_meet(decimal_lengths_of(ns), lengths(b)) ? 1 : 0;
    }
    std::vector<name_fact> na = names(a);
    if (na.empty()) return 0;
    std::vector<name_fact> nb = names(b);
    if (!nb.empty()) {
        if (any_name(na, false, has_space)) return 1;
        for (const name_fact& x : na)
            for (const name_fact& y : nb)
                if (x.text == y.text) return 1;
    }
    length_range lb = lengths(b);
    bool whole = false;
    bool constrained = false;
    for (const name_fact& n : na) {
        if (!only_of(n.text, " \t\r\n01")) continue;
        int64_t count = 0;
        for (char ch : n.text) count += (ch == '0' || ch == '1');
        if (count == 0 || !length_allowed(lb, count)) continue;
        whole = true;
        if (n.constrained) constrained = true;
    }
    return whole && constrained ? 2 : 0;
}

int32_t int_bits(const gen_type* a, const gen_type* b) {
    if (lengths_meet(decimal_lengths(value_range(a)), lengths(b))) return restricted(a) ? 1 : 2;
    return enum_bits(a, b);
}

// The hexadecimal test: some name is white space and hexadecimal digits whose digit count
// is twice an allowed octet length of b.
bool hex_name(const std::vector<name_fact>& list, const gen_type* b, bool constrained) {
    length_range lb = lengths(b, 2);
    for (const name_fact& n : list) {
        if (constrained && !n.constrained) continue;
        if (!only_of(n.text, " \t\r\n0123456789ABCDEFabcdef")) continue;
        int64_t count = 0;
        for (char ch : n.text) count += std::isxdigit(static_cast<unsigned char>(ch)) ? 1 : 0;
        if (count > 0 && count % 2 == 0 && length_allowed(lb, count)) return true;
    }
    return false;
}
int32_t enum_octets(const gen_type* a, const gen_type* b) {
    if (use_number(a)) {
        if (!restricted(b)) return 2;
        std::vector<const num_value*> ns;
        for (const name_fact& n : numbers(a)) ns.push_back(n.number);
        return lengths_meet(decimal_lengths_of(ns), lengths(b, 2)) ? 1 : 0;
    }
    std::vector<name_fact> na = names(a);
    if (na.empty()) return 0;
    return hex_name(na, b, false) && hex_name(na, b, true) ? 2 : 0;
}
int32_t int_octets(const gen_type* a, const gen_type* b) {
    if (!restricted(b)) return 2;
    if (lengths_meet(decimal_lengths(value_range(a)), lengths(b, 2))) return 1;
    return enum_octets(a, b);
}

// int-chars on the decimal lengths of a's values (or numbers). When b permits white
// space a text of b may pad a decimal text, so b only has to be able to reach a's
// shortest decimal length.
int32_t decimal_texts_vs_chars(const length_range& decimal, const gen_type* b) {
    length_range lb = lengths(b);
    bool digits = permits(b, "0123456789");
    if (permits_space(b)) return (lb.high < 0 || lb.high >= decimal.low) && digits ? 1 : 0;
    return lengths_meet(decimal, lb) && digits ? 1 : 0;
}
int32_t int_chars(const gen_type* a, const gen_type* b) {
    if (!restricted(b)) return 2;
    std::vector<name_fact> na = names(a);
    if (!na.empty() && name_valid_in(na, b)) return 1;
    return decimal_texts_vs_chars(decimal_lengths(value_range(a)), b);
}
int32_t enum_chars(const gen_type* a, const gen_type* b) {
    if (!restricted(b)) return 2;
    if (use_number(a)) {
        std::vector<const num_value*> ns;
        for (const name_fact& n : numbers(a)) ns.push_back(n.number);
        return decimal_texts_vs_chars(decimal_lengths_of(ns), b);
    }
    std::vector<name_fact> na = names(a);
    return na.empty() ? 0 : name_valid_in(na, b);
}
int32_t bool_chars(const gen_type* a, const gen_type* b) {
    if (!restricted(b)) return 2;
    std::vector<name_fact> na = names(a);
    return na.empty() ? 0 : name_valid_in(na, b);
}

// int-real, oid-real, reloid-real and enum-real with USE-NUMBER (a the other type, b the
// REAL); enum-real without USE-NUMBER looks at the names.
int32_t against_real(const gen_type* real) {
    return restricted(real) ? 1 : 2;
}
int32_t enum_real(const gen_type* a, const gen_type* b) {
    if (use_number(a)) return against_real(b);
    std::vector<name_fact> na = names(a);
    if (na.empty()) return 0;
    return all_and_constrained(na, real_like) ? 1 : 0;
}

int32_t numeric_time(const gen_type* a) {
    std::vector<name_fact> na = names(a);
    return !na.empty() && all_and_constrained(na, digits_then_z) ? 1 : 0;
}
int32_t dotted_names(const gen_type* a) {
    if (use_number(a)) return 0;
    return all_and_constrained(names(a), has_dot) ? 1 : 0;
}
// single arcs(T): for a RELATIVE-OID, the values of its value constraint that have
// exactly one arc, as numbers and texts; none for an OBJECT IDENTIFIER.
struct single_arc {
    const num_value* number;
    std::string text;
};

// single arcs(T): for a RELATIVE-OID, the values of its value constraint that have
// exactly one arc, as numbers and texts; none for an OBJECT IDENTIFIER.
std::vector<single_arc> single_arcs(const gen_type* t) {
    std::vector<single_arc> out;
    if (category_of(t) != EXER_CAT_RELATIVE_OID || !t->info || !t->info->constraints) return out;
    exer_union.constraints_evaluated = true;
    std::vector<value_node*> values;
    collect_single_values(t->info->constraints, values, 0);
    for (value_node* v : values) {
        std::vector<oid_arc> arcs;
        if (!collect_oid_arcs(v, arcs) || arcs.size() != 1 || !arcs[0].has_number) continue;
        const num_value* n = num_copy(&arcs[0].number);
        out.push_back({n, num_to_text(n)});
    }
    return out;
}

// The arc test (names): y has names and one of them equals the text of a single arc of x
// (it becomes the overlapping text), contains ".", or reads as a number equal to a single
// arc; `constrained` looks only at the constrained names.
bool arc_test_names(const std::vector<single_arc>& arcs, const std::vector<name_fact>& names_of_y, bool constrained) {
    for (const name_fact& n : names_of_y) {
        if (constrained && !n.constrained) continue;
        if (has_dot(n.text)) return true;
        const num_value* v = name_number(n.text);
        for (const single_arc& arc : arcs) {
            if (n.text == arc.text) {
                exer_union.overlap_text = exer_intern(n.text.c_str());
                return true;
            }
            if (v && num_equal(v, arc.number)) return true;
        }
    }
    return false;
}
bool arc_test_names_both(const gen_type* x, const gen_type* y) {
    std::vector<single_arc> arcs = single_arcs(x);
    std::vector<name_fact> ny = names(y);
    return !ny.empty() && arc_test_names(arcs, ny, false) && arc_test_names(arcs, ny, true);
}
// The arc test (value range): y's value range meets the single arcs of x.
bool arc_test_range(const gen_type* x, const gen_type* y) {
    std::vector<interval> range = value_range(y);
    for (const single_arc& arc : single_arcs(x))
        if (in_ranges(range, arc.number)) return true;
    return false;
}
// The arc test (numbers): y's USE-NUMBER numbers meet the single arcs of x.
bool arc_test_numbers(const gen_type* x, const gen_type* y) {
    std::vector<single_arc> arcs = single_arcs(x);
    for (const name_fact& n : numbers(y))
        for (const single_arc& arc : arcs)
            if (num_equal(n.number, arc.number)) return true;
    return false;
}
// The longest text of the single arcs of x whose texts consist of the characters (all of
// them when `only` is none), 0 when there are none.
int64_t arc_text_bound(const gen_type* x, const char* only) {
    int64_t bound = 0;
    for (const single_arc& arc : single_arcs(x))
        if (!only || only_of(arc.text, only)) bound = std::max(bound, static_cast<int64_t>(arc.text.size()));
    return bound;
}

// int-oid and int-reloid (a the INTEGER, b the OBJECT IDENTIFIER or RELATIVE-OID).
int32_t int_oid(const gen_type* a, const gen_type* b, bool with_range) {
    if (!restricted(a) && !restricted(b)) return 2;
    if (arc_test_names_both(b, a)) return 2;
    return with_range && arc_test_range(b, a) ? 2 : 0;
}
int32_t enum_reloid(const gen_type* a, const gen_type* b) {
    if (!use_number(a) && any_name(names(a), false, has_dot)) return 1;
    if (!restricted(a) && !restricted(b)) return 2;
    bool holds = use_number(a) ? arc_test_numbers(b, a) : arc_test_names_both(b, a);
    return holds ? 2 : 0;
}
int32_t bits_reloid(const gen_type* a, const gen_type* b) {
    if (!restricted(a) && !restricted(b)) return 2;
    std::vector<name_fact> na = names(a);
    if (!na.empty()) {
        if (any_name(na, false, has_dot)) return 1;
        return arc_test_names_both(b, a) ? 2 : 0;
    }
    return lengths(a).low >= arc_text_bound(b, "01") ? 1 : 0;
}
int32_t octets_reloid(const gen_type* a, const gen_type* b) {
    return lengths(a, 2).low >= arc_text_bound(b, nullptr) ? 1 : 0;
}

int32_t bits_octets(const gen_type* a, const gen_type* b) {
    if (!restricted(b)) return 2;
    std::vector<name_fact> na = names(a);
    if (!na.empty() && hex_name(na, b, false) && hex_name(na, b, true)) return 1;
    return lengths_meet(lengths(a), lengths(b, 2)) ? 1 : 0;
}
// bits-chars and octets-chars: a's texts are digits of the set, `factor` per unit.
int32_t digits_vs_chars(const gen_type* a, const gen_type* b, int64_t factor, const char* digits, bool name_step) {
    if (!restricted(b)) return 2;
    if (name_step) {
        std::vector<name_fact> na = names(a);
        if (!na.empty() && name_valid_in(na, b)) return 1;
    }
    length_range la = lengths(a, factor);
    length_range lb = lengths(b);
    if (permits_space(b)) {
        // White space may pad a's digits: b only has to reach a's shortest length.
        if (lb.high >= 0 && lb.high < la.low) return 0;
    } else if (!lengths_meet(la, lb)) {
        return 0;
    }
    return permits(b, digits) ? 1 : 0;
}

// bits-bits and octets-octets: two texts of one kind coincide when the two types share a
// length (restricted() notes the constraint evaluation).
int32_t same_strings(const gen_type* a, const gen_type* b) {
    if (!restricted(a) || !restricted(b)) return 2;
    return values_overlap(a, b) == 2 && lengths_meet(lengths(a), lengths(b)) ? 2 : 0;
}

int32_t chars_any(const gen_type* a, const gen_type* b) {
    if (!restricted(a)) return 2;
    if (category_of(b) != EXER_CAT_RESTRICTED_STRING) return 1;
    if (!restricted(b)) return 2;
    if (values_overlap(a, b) == 0) return 0;
    return lengths_meet(lengths(a), lengths(b)) ? 2 : 0;
}

// Runs one test on (a, b).
int32_t run_test(test_id test, gen_type* a, gen_type* b) {
    switch (test) {
    case T_NONE: return 0;
    case T_NULL_NULL: return 2;
    case T_NULL_BITS: case T_NULL_OCTETS: case T_NULL_CHARS:
        return null_vs_lengths(category_of(a) == EXER_CAT_NULL ? b : a);
    case T_VALUES_OVERLAP: return values_overlap(a, b);
    case T_NAMES_SHARED: return names_shared(a, b);
    case T_BOOL_CHARS: return bool_chars(a, b);
    case T_INT_INT: return int_int(a, b);
    case T_INT_NAMES: return int_names(a, b);
    case T_INT_BITS: return int_bits(a, b);
    case T_INT_OCTETS: return int_octets(a, b);
    case T_INT_REAL: case T_OID_REAL: case T_RELOID_REAL: return against_real(b);
    case T_INT_CHARS: return int_chars(a, b);
    case T_INT_OID: return int_oid(a, b, false);
    case T_INT_RELOID: return int_oid(a, b, true);
    case T_NUMERIC_TIME: case T_BITS_TIME: return numeric_time(a);
    case T_ENUM_ENUM: return enum_enum(a, b);
    case T_ENUM_CHARS: return enum_chars(a, b);
    case T_ENUM_OCTETS: return enum_octets(a, b);
    case T_ENUM_BITS: return enum_bits(a, b);
    case T_ENUM_OID: case T_BITS_OID: return dotted_names(a);
    case T_ENUM_RELOID: return enum_reloid(a, b);
    case T_ENUM_REAL: return enum_real(a, b);
    case T_BITS_BITS: case T_OCTETS_OCTETS: return same_strings(a, b);
    case T_BITS_OCTETS: return bits_octets(a, b);
    case T_BITS_CHARS: return digits_vs_chars(a, b, 1, "01", true);
    case T_OCTETS_CHARS: return digits_vs_chars(a, b, 2, "0123456789ABCDEFabcdef", false);
    case T_REAL_TEXT: return (!restricted(a) && !restricted(b)) ? 2 : 1;
    case T_BITS_RELOID: return bits_reloid(a, b);
    case T_OCTETS_RELOID: return octets_reloid(a, b);
    case T_CHARS_ANY: return chars_any(a, b);
    case T_CHARS_TIME:
        if (!restricted(a)) return 2;
        return permits(a, "0123456789") && permits(a, "Z") ? 1 : 0;
    case T_CHARS_REAL:
        if (!restricted(a)) return 2;
        return permits(a, "0123456789.") ? 1 : 0;
    case T_OID_RELOID: {
        const gen_type* oid = category_of(a) == EXER_CAT_OBJECT_IDENTIFIER ? a : b;
        const gen_type* rel = oid == a ? b : a;
        if (restricted(oid)) return 1;
        return restricted(rel) ? 1 : 2;
    }
    case T_QNAME:
        if (!exer_carries(a, INSTRUCTION_USE_QNAME)) exer_internal_error(EXER_FILE_CODE, CHECK_QNAME_WITHOUT_USE_QNAME);
        return 0;
    case T_LIST_ANY: {
        int32_t c = category_of(a);
        if (c != EXER_CAT_SEQUENCE_OF && c != EXER_CAT_SET_OF) exer_internal_error(EXER_FILE_CODE, CHECK_LIST_CATEGORY);
        return 1;
    }
    case T_LIST_LIST: return values_overlap(a, b) == 2 ? 1 : 0;
    }
    return 0;
}

// A contents-constrained type stands for its contained type.
gen_type* standing_type(gen_type* t) {
    if (exer_kind_category(t->kind) != EXER_CAT_CONTENTS) return t;
    gen_type* contained = exer_contained_of(t);
    if (!contained) exer_internal_error(EXER_FILE_CODE, CHECK_CONTENTS_WITHOUT_TYPE);
    return contained;
}

// True when the alternative takes no part in the comparison.
bool left_out(const gen_field* f) {
    return !f || exer_type_excluded(f->type) || (f->type->node && (f->type->node->flags & TYPE_FLAG_NOT_ENCODED));
}

} // namespace

int32_t exer_category_compare(gen_type* a, gen_type* b) {
    a = standing_type(a);
    b = standing_type(b);
    int32_t ra = row_of(exer_kind_category(a->kind));
    int32_t rb = row_of(exer_kind_category(b->kind));
    if (ra < 0 || rb < 0) return 0;
    const auto& rows = comparator_table();
    if (ra == rb) return run_test(rows[ra].same_category, a, b);
    for (test_id t : rows[ra].pair_tests)
        for (test_id u : rows[rb].pair_tests)
            if (t == u) return ra < rb ? run_test(t, a, b) : run_test(t, b, a);
    int32_t result = 0;
    if (rows[ra].one_sided != T_NONE) {
        result = run_test(rows[ra].one_sided, a, b);
        if (result == 2) return 2;
    }
    if (rows[rb].one_sided != T_NONE) result = std::max(result, run_test(rows[rb].one_sided, b, a));
    return result;
}

int32_t exer_union_compare(const gen_field* a, const gen_field* b) {
    exer_union.overlap_text = nullptr;
    exer_union.constraints_evaluated = false;
    if (left_out(a) || left_out(b)) return 0;
    if (!a->type->exer_record || !b->type->exer_record) exer_internal_error(EXER_FILE_CODE, CHECK_NO_RECORD);
    if (a->type == b->type) return 3;
    int32_t r = exer_category_compare(a->type, b->type);
    if (r > 0) return r + 1;
    return exer_union.constraints_evaluated && lean_in_force() ? 1 : 0;
}

exer_use_union_table* exer_union_table(gen_type* type) {
    if (exer_kind_category(type->kind) != EXER_CAT_CHOICE || !exer_carries(type, INSTRUCTION_USE_UNION))
        exer_internal_error(EXER_FILE_CODE, CHECK_TABLE_NOT_USE_UNION);
    auto* record = static_cast<exer_type_record*>(type->exer_record);
    structure_info* s = exer_structure_of(type);
    std::vector<int32_t> positions;
    int32_t live = 0;
    for (int32_t i = 0; s && i < s->field_count; ++i) {
        const gen_field* x = &s->fields[i];
        if (left_out(x)) continue;
        ++live;
        bool clashes = false;
        for (int32_t j = 0; j < s->field_count; ++j) {
            const gen_field* y = &s->fields[j];
            if (j == i || left_out(y)) continue;
            int32_t r = exer_union_compare(x, y);
            if (r > 0 && !clashes) {
                clashes = true;
                positions.push_back(i);
            }
            if (!record) continue;
            bool worse = r > record->use_union_result ||
                         (r > 0 && r == record->use_union_result && !record->use_union_text && exer_union.overlap_text);
            if (worse) {
                record->use_union_result = r;
                record->use_union_pair[0] = const_cast<gen_field*>(x);
                record->use_union_pair[1] = const_cast<gen_field*>(y);
                record->use_union_text = exer_union.overlap_text;
            }
        }
    }
    if (positions.empty()) {
        if (record) record->property_flags |= EXER_SAFE_UNION;
        return nullptr;
    }
    if (static_cast<int32_t>(positions.size()) == live) return nullptr;
    exer_position_entry* entries = exer_position_run(positions.data(), static_cast<uint32_t>(positions.size()));
    auto* table = static_cast<exer_use_union_table*>(pool_alloc_checked(exer_pools.use_union_tables, 1));
    table->count = static_cast<uint32_t>(positions.size());
    table->entries = entries;
    return static_cast<exer_use_union_table*>(pool_commit(exer_pools.use_union_tables, table, 1));
}
