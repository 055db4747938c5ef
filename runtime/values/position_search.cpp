// The searches of the position index: the record at an offset, the record named by a path
// text (and, when the path names a component that is not in the encoding, where that
// component would begin), and the path text of a record.
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "runtime/core/memory_manager.h"
#include "runtime/values/position_internal.h"

namespace position_index {

namespace {

// Path texts are held in blocks of a multiple of this many octets.
constexpr size_t PATH_BLOCK = 128;

// True when start <= target < end: a target at a piece's end belongs to the next piece.
bool span_holds(Spot start, Spot end, Spot target) {
    return !spot_before(target, start) && spot_before(target, end);
}

// The first record of a chain of candidates (children or a second branch) that is not hidden.
template <class Match>
VyrPositionRecord* first_visible(VyrPositionRecord* chain, Match match) {
    for (VyrPositionRecord* c = chain; c; c = next_sibling(c))
        if (!has(c, POS_HIDDEN) && match(c))
            return c;
    return nullptr;
}

// Searches the visible children of r for `target`; null when none holds it.
VyrPositionRecord* find_in_children(VyrPositionRecord* r, Spot target, std::string* path, Spot* start, Spot* end) {
    for (VyrPositionRecord* c = r->firstChild; c; c = next_sibling(c)) {
        if (has(c, POS_HIDDEN))
            continue;
        if (VyrPositionRecord* found = find_at(c, target, path, start, end))
            return found;
    }
    return nullptr;
}

// True when `target` lies in one of r's inserted-octet entries.
bool in_inserted(const VyrPositionRecord* r, Spot target) {
    for (const VyrInsertedOctets* e = r->inserted; e; e = e->next) {
        Spot from = make_spot(e->octet, e->bit);
        if (span_holds(from, advance(from, e->count, 0), target))
            return true;
    }
    return false;
}

} // namespace

VyrPositionRecord* find_at(VyrPositionRecord* r, Spot target, std::string* path, Spot* start, Spot* end) {
    if (has(r, POS_CONTAINER)) {
        if (path)
            append_element(*path, 0, r->number);
        VyrPositionRecord* found = find_in_children(r, target, path, start, end);
        if (!found && path)
            drop_element(*path);
        return found;
    }
    if (!span_holds(start_of(r), end_of(r), target)) {
        if (!has(r, POS_SECOND_BRANCH))
            return nullptr;
        for (VyrPositionRecord* s = r->next; s; s = next_sibling(s)) {
            Spot from = start_of(s);
            if (!span_holds(from, advance(from, s->length, 0), target))
                continue;
            if (path) {
                append_element(*path, 0, r->number);
                append_element(*path, '~', s->number);
            }
            *start = from;
            *end = end_of(s);
            return s;
        }
        return nullptr;
    }
    if (path)
        append_element(*path, prefix_char(r), r->number);
    if (!in_inserted(r, target))
        if (VyrPositionRecord* found = find_in_children(r, target, path, start, end))
            return found;
    *start = start_of(r);
    *end = end_of(r);
    return r;
}

} // namespace position_index

using namespace position_index;

namespace {

// A new block of the world's memory holding `text`, sized to a multiple of the path block;
// null when none is left.
char* path_block(VyrGlobal* world, const std::string& text) {
    size_t size = (text.size() / PATH_BLOCK + 1) * PATH_BLOCK;
    auto* block = static_cast<char*>(vyrGetMemory(world, size));
    if (!block)
        return nullptr;
    std::memcpy(block, text.c_str(), text.size() + 1);
    return block;
}

// The path text of a record (see vyrPositionPathText), element by element from the root. The
// climb takes one step per level through the parent links; only a record without a parent
// (one of the root's chain, of a second branch, or linked by hand) is placed by walking back
// over the records in front of it in its chain.
std::string path_of(VyrPositionRecord* record) {
    std::vector<std::pair<char, uint32_t>> elements;    // from the record up
    VyrPositionRecord* cur = record;
    for (;;) {
        elements.emplace_back(prefix_char(cur), cur->number);
        if (cur->parent) {
            cur = cur->parent;
            continue;
        }
        VyrPositionRecord* first = first_of_chain(cur);
        VyrPositionRecord* owner = first->back;
        if (!owner) {
            if (first != cur)
                elements.emplace_back(prefix_char(first), first->number);
            break;
        }
        if (owner->firstChild == first) {
            cur = owner;
        } else if (has(owner, POS_SECOND_BRANCH) && owner->next == first) {
            elements.back().first = '~';
            cur = owner;
        } else {
            break;
        }
    }
    std::string text;
    for (auto it = elements.rbegin(); it != elements.rend(); ++it)
        append_element(text, it->first, it->second);
    return text;
}

// One element of a path text: an optional prefix character, the digits (none read as 0, a
// number too large for 32 bits as the largest one) and the separator after them.
struct PathElement {
    char prefix = 0;
    uint32_t number = 0;
};
PathElement read_element(const char*& p, bool allow_prefix) {
    PathElement e;
    if (allow_prefix && (*p == '-' || *p == '^' || *p == '+' || *p == '~'))
        e.prefix = *p++;
    uint64_t n = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        n = n > UINT32_MAX ? n : n * 10 + uint64_t(*p - '0');
    e.number = n > UINT32_MAX ? UINT32_MAX : uint32_t(n);
    if (*p)
        ++p;
    return e;
}

// True when record r meets the flag requirement of a prefix character.
bool meets_prefix(const VyrPositionRecord* r, char prefix) {
    bool a = has(r, POS_PREFIX_A), b = has(r, POS_PREFIX_B);
    switch (prefix) {
    case '-': return a && b;
    case '^':
    case '~': return a && !b;
    case '+': return b && !a;
    default: return true;
    }
}

// Placements of the nearest-component search.
enum Placement { AT_START = 1, INSIDE = 2, AFTER = 3, BEFORE_EXTENSIONS = 4, EXER_ATTRIBUTES = 5 };
struct Nearest {
    VyrPositionRecord* record = nullptr;
    int placement = 0;
};

// The field entry of component n (1-based) of a structured type, null outside 1 to count.
const ct_field_entry* field_of(const VyrGlobal* world, const ct_type_entry* t, uint32_t n) {
    const control_table* table = world->controlTable;
    if (!table || !table->field_table || n < 1 || n > t->count)
        return nullptr;
    return &table->field_table[t->first_index + n - 1];
}
const ct_type_entry* type_of_field(const VyrGlobal* world, const ct_field_entry* f) {
    const control_table* table = world->controlTable;
    if (!f || !table || f->type_index >= table->type_count)
        return nullptr;
    return &table->type_table[f->type_index];
}
bool is_extension_addition(const ct_field_entry* f) {
    return f && (f->field_flags & (FF_EXTENSION | FF_GROUP_MEMBER));
}

// The first record from `x` on whose number is at least n, or the last one, with placement 1
// or 3.
Nearest first_at_least(VyrPositionRecord* x, uint32_t n) {
    for (;; x = next_sibling(x)) {
        if (x->number >= n)
            return {x, AT_START};
        if (!next_sibling(x))
            return {x, AFTER};
    }
}
Nearest placed(VyrPositionRecord* x, uint32_t n) {
    return {x, x->number >= n ? AT_START : AFTER};
}

Nearest nearest_per(const VyrGlobal* world, VyrPositionRecord* m, const ct_type_entry* t, uint32_t n) {
    VyrPositionRecord* c = m->firstChild;
    auto child_is_extension = [&](const VyrPositionRecord* x) {
        return is_extension_addition(field_of(world, t, x->number));
    };
    auto bit_field_back = [](Nearest r) {
        if (r.record && family_of(r.record) == POS_FAMILY_BITS && r.record->back)
            r.record = r.record->back;
        return r;
    };
    if (is_extension_addition(field_of(world, t, n))) {
        VyrPositionRecord* x = c;
        while (x && !child_is_extension(x))
            x = next_sibling(x);
        if (!x)
            return bit_field_back({last_of_chain(c), AFTER});
        while (x->number < n && next_sibling(x))
            x = next_sibling(x);
        return bit_field_back(placed(x, n));
    }
    if (child_is_extension(c))
        return m->parts ? Nearest{m, BEFORE_EXTENSIONS} : bit_field_back({c, AFTER});
    for (VyrPositionRecord* x = c;; x = next_sibling(x)) {
        if (child_is_extension(x))
            return bit_field_back({x->back, AFTER});
        if (x->number >= n)
            return bit_field_back({x, AT_START});
        if (!next_sibling(x))
            return bit_field_back({x, AFTER});
    }
}

Nearest nearest_exer(const VyrGlobal* world, VyrPositionRecord* m, const ct_type_entry* t, uint32_t n,
                     const char* rest) {
    const ct_type_entry* wanted = type_of_field(world, field_of(world, t, n));
    if (exer_property_word(world, wanted) & (0x1 | 0x4))
        return {m, EXER_ATTRIBUTES};
    uint32_t parent_word = exer_property_word(world, t);
    uint32_t a = (parent_word & 0x20) ? 1 : 0;
    if (n == a)
        return {m, INSIDE};
    VyrPositionRecord* x = m->firstChild;
    while (x && has(x, POS_OWN_POSITION))
        x = next_sibling(x);
    if (!x)
        return {m, INSIDE};
    if (a == 1) {
        VyrPositionRecord* reached = x;
        x = next_sibling(x);
        if (!x)
            return {reached->firstChild ? reached->firstChild : reached, AFTER};
    }
    if ((parent_word & 0x800) && n == a + 1) {
        uint32_t k = read_element(rest, true).number;
        if (!wanted || k < 1 || k > wanted->count)
            return {};
        for (uint32_t i = 1; i < k; ++i) {
            if (!next_sibling(x))
                return {x, AFTER};
            x = next_sibling(x);
        }
        return {x, AT_START};
    }
    return first_at_least(x, n);
}

// Where component n (not in the encoding) stands under m, the deepest record matched; `rest`
// is the path after the failed element.
Nearest nearest_component(const VyrGlobal* world, VyrPositionRecord* m, uint32_t n, const char* rest) {
    const ct_type_entry* t = m->type;
    if (!t)
        return {};
    switch (t->kind) {
    case K_SET:
    case K_SEQUENCE:
    case K_EMBEDDED_PDV:
    case K_CHARACTER_STRING: {
        if (n < 1 || n > t->count)
            return {};
        if (!m->firstChild)
            return {m, INSIDE};
        switch (family_of(m->firstChild)) {
        case POS_FAMILY_BER:
        case POS_FAMILY_XER:
        case POS_FAMILY_OER:
        case POS_FAMILY_JSON:
            return first_at_least(m->firstChild, n);
        case POS_FAMILY_PER:
            return nearest_per(world, m, t, n);
        case POS_FAMILY_EXER:
            return nearest_exer(world, m, t, n, rest);
        default:
            return {m, AFTER};
        }
    }
    case K_SET_OF_INLINE:
    case K_SET_OF_LINKED:
    case K_SET_OF_POINTER:
    case K_SEQUENCE_OF_INLINE:
    case K_SEQUENCE_OF_LINKED:
    case K_SEQUENCE_OF_POINTER:
    case K_SET_OF_DLINKED_HEAD:
    case K_SEQUENCE_OF_DLINKED_HEAD:
        if (n == 0)
            return {};
        if (!m->firstChild)
            return {m, INSIDE};
        return first_at_least(m->firstChild, n);
    default:
        return {m, AFTER};
    }
}

// a - b, or 0 when b is larger.
uint64_t minus(uint64_t a, uint64_t b) {
    return a > b ? a - b : 0;
}

// The start of placement (x, p).
Spot placement_start(const VyrPositionRecord* x, int p) {
    uint32_t family = family_of(x);
    Spot start = start_of(x);
    if (p == AT_START)
        return start;
    uint32_t second = uint32_t(x->sizes[2]) | uint32_t(x->sizes[3]) << 8;
    bool any_piece = has(x, POS_ANY_PIECE);
    Spot whole = make_spot(uint64_t(x->start) + x->length, x->startBit);
    switch (family) {
    case POS_FAMILY_BER:
    case POS_FAMILY_OER: {
        if (p != INSIDE || !any_piece)
            return whole;
        uint64_t header = uint64_t(x->sizes[0]) + x->sizes[1];
        for (const VyrPositionPart* e = x->parts; e; e = e->next)
            header += uint64_t(e->sizes[0]) + e->sizes[1];
        return make_spot(x->start + header, x->startBit);
    }
    case POS_FAMILY_PER: {
        Spot end = end_of(x);
        if (const VyrPositionRecord* n = next_sibling(x); n && family_of(n) == POS_FAMILY_BITS)
            end = advance(end, n->length, n->sizes[0]);
        if (p != INSIDE && p != BEFORE_EXTENSIONS)
            return end;
        Spot at = start, piece_start, piece_end;
        bool first = true;
        for (;;) {
            uint32_t piece = classify(x, at, &piece_start, &piece_end);
            if (piece == 0)
                return first ? end : at;
            if ((piece & 0xFFFF) == 13 || !spot_before(at, piece_end))
                return at;
            at = piece_end;
            first = false;
        }
    }
    case POS_FAMILY_EXER:
        if (p == EXER_ATTRIBUTES) {
            const VyrPositionRecord* c = x->firstChild;
            if (c && has(c, POS_OWN_POSITION))
                return start_of(c);
            if (any_piece)
                return make_spot(minus(uint64_t(x->start) + second, has(x, 64) ? 2 : 1), x->startBit);
            return c ? make_spot(minus(c->start, 1), x->startBit) : start;
        }
        [[fallthrough]];
    case POS_FAMILY_XER:
    case POS_FAMILY_JSON:
        if (p == INSIDE && any_piece)
            return make_spot(uint64_t(x->start) + second, x->startBit);
        return whole;
    default:
        return start;
    }
}

} // namespace

int32_t vyrPositionPathText(VyrGlobal* world, VyrPositionRecord* record, char** text) {
    if (text)
        *text = nullptr;
    if (!world || !record || !text)
        return POS_BAD_ARGUMENT;
    try {
        *text = path_block(world, path_of(record));
    } catch (const std::bad_alloc&) {
        *text = nullptr;
    }
    return *text ? POS_OK : POS_NO_MEMORY;
}

int32_t vyrPositionFindAtOffset(VyrGlobal* world, VyrPositionRecord* root, VyrPositionRecord** out, uint32_t* byte,
                                uint32_t* bit, uint32_t* end_byte, uint32_t* end_bit, char** path) {
    if (out)
        *out = nullptr;
    if (path)
        *path = nullptr;
    if (!world || !root || !byte || !bit)
        return POS_BAD_ARGUMENT;
    Spot start, end;
    VyrPositionRecord* found = nullptr;
    try {
        std::string text;
        found = find_at(root, make_spot(*byte, *bit), path ? &text : nullptr, &start, &end);
        if (found && path) {
            *path = path_block(world, text);
            if (!*path)
                return POS_NO_MEMORY;
        }
    } catch (const std::bad_alloc&) {
        return POS_NO_MEMORY;
    }
    if (!found)
        return POS_OK;
    if (out)
        *out = found;
    *byte = byte_out(start.byte);
    *bit = start.bit;
    if (end_byte)
        *end_byte = byte_out(end.byte);
    if (end_bit)
        *end_bit = end.bit;
    return POS_OK;
}

int32_t vyrPositionFindByPath(VyrGlobal* world, const char* path, VyrPositionRecord* root, VyrPositionRecord** out,
                              uint32_t* start_byte, uint32_t* start_bit) {
    if (out)
        *out = nullptr;
    if (!world || !path || !*path || !root || !out || (!start_byte != !start_bit) ||
        !has(root, POS_SECOND_BRANCH))
        return POS_BAD_ARGUMENT;
    const char* p = path;
    if (read_element(p, false).number != root->number)
        return POS_NO_PATH;
    VyrPositionRecord* current = root;
    while (*p) {
        PathElement e = read_element(p, true);
        VyrPositionRecord* chain = e.prefix == '~' && has(current, POS_SECOND_BRANCH) ? current->next
                                                                                       : current->firstChild;
        VyrPositionRecord* next = first_visible(chain, [&](const VyrPositionRecord* c) {
            return c->number == e.number && meets_prefix(c, e.prefix);
        });
        if (next) {
            current = next;
            continue;
        }
        if (e.prefix)
            return POS_PARTIAL;
        Nearest near = nearest_component(world, current, e.number, p);
        if (!near.record)
            return POS_PARTIAL;
        *out = current;
        if (start_byte) {
            Spot at = placement_start(near.record, near.placement);
            *start_byte = byte_out(at.byte);
            *start_bit = at.bit;
        }
        return POS_PARTIAL;
    }
    *out = current;
    if (start_byte) {
        *start_byte = current->start;
        *start_bit = current->startBit;
    }
    return POS_OK;
}
