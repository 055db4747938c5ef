// The classification of the piece of a position record that holds an offset (tag, length,
// contents, preamble, count, prefix, padding, ... by rule family), the extent of a record and
// the search for inserted octets at an offset.
#include <algorithm>

#include "runtime/values/position_internal.h"

namespace position_index {

namespace {

// Part kinds of the classification (the low 16 bits of its result).
enum : uint32_t {
    PK_PER_LEADING = 1, PK_PER_COUNT = 2, PK_PER_EXT_LENGTH = 3, PK_PER_EXT_VALUE = 4, PK_PER_EXT_VALUE_AFTER = 5,
    PK_PER_LENGTH_IN_EXT = 6, PK_PER_EXT_COUNT = 7, PK_PER_EXT_OPEN = 8, PK_PER_PREFIX = 9, PK_PER_LENGTH = 10,
    PK_PER_OPEN = 11, PK_PER_BITS_12 = 12, PK_PER_VALUE = 13, PK_BIT_FIELD = 14, PK_PER_OTHER = 16,
    PK_TAG = 17, PK_LENGTH = 18, PK_CONTENTS = 19, PK_END_OF_CONTENTS = 20, PK_PREFIX_OCTET = 21,
    PK_UNUSED_BITS = 22, PK_XER_FIRST = 23, PK_XER_CONTENT_24 = 24, PK_XER_SECOND_25 = 25, PK_XER_SECOND_26 = 26,
    PK_XER_CONTENT = 27, PK_XER_LAST = 28, PK_XER_SECOND_29 = 29, PK_XER_LAST_30 = 30, PK_XER_CONTENT_31 = 31,
    PK_CHILD = 32, PK_OER_CONTENTS_33 = 33, PK_OER_CONTENTS_34 = 34, PK_OER_LENGTH_ADDED = 35, PK_JSON_36 = 36,
    PK_JSON_VALUE = 37, PK_JSON_FIRST = 38,
};
constexpr uint32_t IRREGULAR = 0x10000;

// Irregular-part marks of a record's (or entry's) flags.
enum : uint32_t {
    MARK_TAG = 0x10, MARK_LENGTH = 0x2000, MARK_CONTENTS = 0x1000, MARK_LEADING = 0x4000, MARK_LAST = 0x8000,
    MARK_PREFIX = 0x10000, MARK_NONE = 0,
};

// The pieces of one record tested in encoding order from a running position: the first piece
// that holds the target ends the test.
struct PieceTest {
    Spot run;
    Spot target;
    bool hit = false;
    uint32_t kind = 0;
    Spot start, end;

    // Tests a piece of `bytes` octets and `bits` bits at the running position: on a hit records
    // `kind` (with IRREGULAR when `flags` has `mark`) and returns true; else moves on.
    bool piece(int64_t bytes, int64_t bits, uint32_t k, uint32_t flags, uint32_t mark) {
        if (hit)
            return true;
        Spot from = run;
        Spot to = advance(run, uint64_t(std::max<int64_t>(bytes, 0)), uint64_t(std::max<int64_t>(bits, 0)));
        if (!spot_before(target, from) && spot_before(target, to)) {
            hit = true;
            kind = k | ((mark && (flags & mark)) ? IRREGULAR : 0);
            start = from;
            end = to;
            return true;
        }
        run = to;
        return false;
    }
    // Tests a piece that ends at `to` (an empty piece when the running position is past it).
    bool piece_to(Spot to, uint32_t k, uint32_t flags, uint32_t mark) {
        if (hit)
            return true;
        if (spot_before(to, run))
            to = run;
        uint64_t bits = (to.byte - run.byte) * 8 + to.bit - run.bit;
        return piece(int64_t(bits / 8), int64_t(bits % 8), k, flags, mark);
    }
    // Octets from the running position to `to` (0 when past it).
    int64_t octets_to(Spot to) const {
        return spot_before(run, to) ? int64_t(to.byte - run.byte) : 0;
    }
};

// Flag tests of sub-part entries; a null entry or one with POS_PART_LIST_END ends a list.
inline bool entry_has(const VyrPositionPart* e, uint32_t bits) {
    return (e->flags & bits) != 0;
}
inline bool list_ended(const VyrPositionPart* e) {
    return !e || entry_has(e, POS_PART_LIST_END);
}
// The 16-bit piece length held in sizes[low] (low octet) and sizes[low + 1].
inline uint32_t u16_of(const uint8_t* sizes, int low) {
    return uint32_t(sizes[low]) | uint32_t(sizes[low + 1]) << 8;
}

// BER: the contents of a primitive piece with the unused-bits count (flag 4). `flags` are the
// piece's own, `contents` the octets of contents and prefix, `unused`/`prefix` sizes C and D.
bool ber_bit_string(PieceTest& t, uint32_t flags, int64_t contents, uint32_t unused, uint32_t prefix) {
    bool with_prefix = (flags & 8) != 0;
    if (with_prefix && t.piece(prefix, 0, PK_PREFIX_OCTET, flags, MARK_PREFIX))
        return true;
    uint32_t r = with_prefix ? (8 - unused % 8) % 8 : 0;
    if (t.piece(contents - (r != 0 ? 1 : 0), r, PK_CONTENTS, flags, MARK_CONTENTS))
        return true;
    return r != 0 && t.piece(0, 8 - r, PK_UNUSED_BITS, flags, MARK_NONE);
}

// BER: classifies sub-part entries from *it within `budget` octets; returns true when the
// search is over (a hit, or an entry that is neither primitive nor constructed).
bool ber_entries(PieceTest& t, const VyrPositionPart*& it, int64_t budget) {
    while (budget > 0 && !list_ended(it)) {
        const VyrPositionPart* e = it;
        it = it->next;
        uint32_t f = e->flags;
        int64_t tag = e->sizes[0], length = e->sizes[1], prefix = e->sizes[3], eoc = e->sizes[4];
        if (f & 4) {
            if (t.piece(tag, 0, PK_TAG, f, MARK_TAG) || t.piece(length, 0, PK_LENGTH, f, MARK_LENGTH))
                return true;
            bool with_prefix = (f & 8) != 0;
            uint32_t r = with_prefix ? (8 - e->sizes[2] % 8) % 8 : 0;
            if (with_prefix && t.piece(prefix, 0, PK_PREFIX_OCTET, f, MARK_PREFIX))
                return true;
            if (t.piece(int64_t(e->length) - (r != 0 ? prefix : 0), r, PK_CONTENTS, f, MARK_CONTENTS))
                return true;
            if (r != 0 && t.piece(0, 8 - r, PK_UNUSED_BITS, f, MARK_NONE))
                return true;
            budget -= tag + length + e->length + (with_prefix ? prefix : 0);
        } else if (f & 2) {
            if (t.piece(tag, 0, PK_TAG, f, MARK_TAG) || t.piece(length, 0, PK_LENGTH, f, MARK_LENGTH))
                return true;
            if (!list_ended(it)) {
                if (ber_entries(t, it, e->length))
                    return true;
            } else if (t.piece(e->length, 0, PK_CONTENTS, f, MARK_CONTENTS)) {
                return true;
            }
            if ((f & 1) && t.piece(eoc, 0, PK_END_OF_CONTENTS, f, MARK_LAST))
                return true;
            budget -= tag + length + e->length + ((f & 1) ? eoc : 0);
        } else {
            return true;
        }
    }
    return t.hit;
}

// BER, DER and CER: tag, length, then the contents of a primitive record (with the prefix
// octet and unused bits of a BIT STRING) or, for a constructed one, its end-of-contents
// octets and its segments.
void classify_ber(PieceTest& t, const VyrPositionRecord* r) {
    uint32_t f = r->flags;
    int64_t a = r->sizes[0], b = r->sizes[1], c = r->sizes[2], d = r->sizes[3], e = r->sizes[4];
    int64_t length = r->length;
    if (t.piece(a, 0, PK_TAG, f, MARK_TAG) || t.piece(b, 0, PK_LENGTH, f, MARK_LENGTH))
        return;
    if (!(f & 2)) {
        if (!(f & 4)) {
            t.piece(length - a - b, 0, PK_CONTENTS, f, MARK_CONTENTS);
            return;
        }
        int64_t contents = length - a - b - ((f & 8) ? d : 0);
        ber_bit_string(t, f, contents, uint32_t(c), uint32_t(d));
        return;
    }
    if (f & 1) {
        // The end-of-contents octets lie at the record's end, apart from the running position.
        PieceTest eoc = t;
        eoc.run = advance(start_of(r), uint64_t(std::max<int64_t>(length - e, 0)), 0);
        if (eoc.piece(2, 0, PK_END_OF_CONTENTS, f, MARK_LAST)) {
            t = eoc;
            return;
        }
    }
    int64_t budget = length - a - b - ((f & 1) ? e : 0);
    if (!r->parts) {
        if (budget > 0)
            t.piece(budget, 0, PK_CONTENTS, f, MARK_CONTENTS);
        return;
    }
    const VyrPositionPart* it = r->parts;
    ber_entries(t, it, budget);
}

// PER: the kind of a value piece (step 5 of the record, or of an entry with `after` the
// marker x for entries).
uint32_t per_value_kind(uint32_t f, bool e, bool entry, bool x) {
    if (f & (0x20 | 0x40))
        return e ? PK_PER_EXT_OPEN : PK_PER_OPEN;
    if (f & (0x200 | 0x400))
        return PK_PER_BITS_12;
    if (f & 0x80) {
        if (!e)
            return PK_PER_VALUE;
        return entry && x ? PK_PER_EXT_VALUE_AFTER : PK_PER_EXT_VALUE;
    }
    return PK_PER_OTHER;
}

// True when piece bits `f` put the PER classification into the extension state.
bool per_extension_state(uint32_t f) {
    return (f & 0x300) == 0x300 || (f & 0x180) == 0x180;
}

// PER: leading piece, count, prefix and length, the value, then the sub-part entries with the
// extension state and the marker that the extension additions carry along.
void classify_per(PieceTest& t, const VyrPositionRecord* r) {
    uint32_t f = r->flags;
    bool e = false, x = false;
    if ((f & 1) && t.piece(0, r->sizes[3], PK_PER_LEADING, f, MARK_LEADING))
        return;
    if ((f & 0x100) && t.piece(0, r->sizes[4], (f & 0x200) ? PK_PER_EXT_COUNT : PK_PER_COUNT, f, MARK_LAST))
        return;
    e = per_extension_state(f);
    if (f & (2 | 4 | 8 | 16)) {
        if ((f & (4 | 16)) && t.piece(0, r->sizes[2], PK_PER_PREFIX, f, MARK_PREFIX))
            return;
        uint32_t k = !e ? PK_PER_LENGTH : !(f & 0x80) ? PK_PER_LENGTH_IN_EXT : PK_PER_EXT_LENGTH;
        if (t.piece(0, r->sizes[1], k, f, MARK_LENGTH))
            return;
    }
    if (f & (0x20 | 0x40 | 0x80 | 0x200 | 0x400 | 0x80000)) {
        if ((f & (0x40 | 0x400)) && t.piece(0, r->sizes[2], PK_PER_PREFIX, f, MARK_PREFIX))
            return;
        if (t.piece_to(end_of(r), per_value_kind(f, e, false, false), f, MARK_CONTENTS))
            return;
        if (e && (f & 0x80))
            x = true;
    }
    for (const VyrPositionPart* p = r->parts; !list_ended(p); p = p->next) {
        uint32_t pf = p->flags;
        if ((pf & 1) && t.piece(0, p->sizes[3], PK_PER_LEADING, pf, MARK_LEADING))
            return;
        if ((pf & 0x100) && t.piece(0, p->sizes[4], (pf & 0x200) ? PK_PER_EXT_COUNT : PK_PER_COUNT, pf, MARK_LAST))
            return;
        if (per_extension_state(pf))
            e = true;
        if (pf & (2 | 4 | 8 | 16)) {
            if ((pf & (4 | 16)) && t.piece(0, p->sizes[2], PK_PER_PREFIX, pf, MARK_PREFIX))
                return;
            uint32_t k = !e ? PK_PER_LENGTH : (x || !(pf & 0x80)) ? PK_PER_LENGTH_IN_EXT : PK_PER_EXT_LENGTH;
            if (t.piece(0, p->sizes[1], k, pf, MARK_LENGTH))
                return;
        }
        if (pf & 0x806E0) {
            if ((pf & (0x40 | 0x400)) && t.piece(0, p->sizes[2], PK_PER_PREFIX, pf, MARK_PREFIX))
                return;
            if (t.piece(p->length, p->sizes[0], per_value_kind(pf, e, true, x), pf, MARK_CONTENTS))
                return;
            if (e && (pf & 0x80))
                x = true;
        }
    }
}

// XER and E-XER: the kind of a second piece.
uint32_t xer_second_kind(uint32_t f) {
    return (f & 16) ? PK_XER_SECOND_25 : !(f & 0x100) ? PK_XER_SECOND_26 : PK_XER_SECOND_29;
}

// XER and E-XER: first piece (start tag), second piece, content and last piece (end tag),
// then the sub-part entries.
void classify_xer(PieceTest& t, const VyrPositionRecord* r) {
    uint32_t f = r->flags;
    uint32_t first = u16_of(r->sizes, 0), second = u16_of(r->sizes, 2), last = u16_of(r->sizes, 4);
    int64_t used = 0;
    if (f & 2) {
        if (t.piece(first, 0, PK_XER_FIRST, f, MARK_LENGTH))
            return;
        used += first;
    }
    if (f & (0x10 | 0x40 | 0x100)) {
        if (t.piece(second, 0, xer_second_kind(f), f, MARK_LEADING))
            return;
        used += second;
    }
    // Gap entries (white space skipped between child elements) lie inside the content and
    // are no pieces of their own: a record with only them reads as one without entries.
    if (!position_has_sub_parts(r)) {
        int64_t content = int64_t(r->length) - used - ((f & (0x80 | 0x200)) ? last : 0);
        uint32_t k = (f & 0x40000) ? PK_XER_CONTENT_24 : !(f & 0x400) ? PK_XER_CONTENT : PK_XER_CONTENT_31;
        if (t.piece(content, 0, k, f, MARK_CONTENTS))
            return;
    }
    if ((f & (0x80 | 0x200)) && t.piece(last, 0, (f & 0x400) ? PK_XER_LAST_30 : PK_XER_LAST, f, MARK_LAST))
        return;
    for (const VyrPositionPart* p = r->parts; !list_ended(p); p = p->next) {
        uint32_t pf = p->flags;
        if ((pf & 2) && t.piece(u16_of(p->sizes, 0), 0, PK_XER_FIRST, pf, MARK_LENGTH))
            return;
        if ((pf & (0x10 | 0x40 | 0x100)) && t.piece(u16_of(p->sizes, 2), 0, xer_second_kind(pf), pf, MARK_LEADING))
            return;
        if ((pf & 32) &&
            t.piece(p->length, 0, (pf & 0x400) ? PK_XER_CONTENT_31 : PK_XER_CONTENT, pf, MARK_CONTENTS))
            return;
        if ((pf & (0x80 | 0x200)) &&
            t.piece(u16_of(p->sizes, 4), 0, (pf & 0x400) ? PK_XER_LAST_30 : PK_XER_LAST, pf, MARK_LAST))
            return;
    }
}

// OER: tag, length (with its addition), prefix octet and contents, then the bit maps and
// length-prefixed pieces of the sub-part entries. OER marks no part irregular.
void classify_oer(PieceTest& t, const VyrPositionRecord* r) {
    uint32_t f = r->flags;
    int64_t a = r->sizes[0], b = r->sizes[1], e = r->sizes[4];
    if (f & 32) {
        bool length_tested = false;
        if ((f & 0x200) && t.piece(a, 0, PK_TAG, f, MARK_NONE))
            return;
        if ((f & 0x200) && (f & 2)) {
            if (t.piece(b, 0, PK_LENGTH, f, MARK_NONE))
                return;
            length_tested = true;
        }
        if (f & 0x400) {
            if (t.piece(b + e, 0, PK_OER_LENGTH_ADDED, f, MARK_NONE))
                return;
        } else if (!length_tested && (f & 2) && t.piece(b, 0, PK_LENGTH, f, MARK_NONE)) {
            return;
        }
        if ((f & 8) && t.piece(1, 0, PK_PREFIX_OCTET, f, MARK_NONE))
            return;
        if (t.piece_to(end_of(r), PK_CONTENTS, f, MARK_NONE))
            return;
    }
    if ((f & 0x8000000) && (f & 0x200) && t.piece(a, 0, PK_TAG, f, MARK_NONE))
        return;
    if ((f & POS_PREFIX_B) && (f & 2) && t.piece(b, 0, PK_LENGTH, f, MARK_NONE))
        return;
    bool z = false;
    for (const VyrPositionPart* p = r->parts; !list_ended(p); p = p->next) {
        uint32_t pf = p->flags;
        int64_t unused = p->sizes[2];
        if ((pf & 0x80) && !(pf & 32)) {
            bool single = false;
            if (pf & 2) {
                if (t.piece(p->sizes[1], 0, PK_PER_EXT_LENGTH, pf, MARK_NONE) ||
                    t.piece(1, 0, PK_PREFIX_OCTET, pf, MARK_NONE))
                    return;
                z = true;
            } else if (pf & 1) {
                if (t.piece(0, 1, PK_PER_LEADING, pf, MARK_NONE))
                    return;
                single = true;
            }
            int64_t bits = int64_t(p->length) * 8 - unused - (single ? 1 : 0);
            if (t.piece(0, bits, (pf & 2) ? PK_PER_EXT_VALUE : PK_PER_VALUE, pf, MARK_NONE))
                return;
            if (unused && t.piece(0, unused, PK_UNUSED_BITS, pf, MARK_NONE))
                return;
        } else if ((pf & 0x80) && (pf & 32)) {
            if (t.piece(p->sizes[1], 0, PK_PER_LENGTH_IN_EXT, pf, MARK_NONE) ||
                t.piece(0, int64_t(p->sizes[0]) * 8 - unused, PK_PER_EXT_VALUE_AFTER, pf, MARK_NONE))
                return;
            if (unused && t.piece(0, unused, PK_UNUSED_BITS, pf, MARK_NONE))
                return;
            if (t.piece(int64_t(p->length) - p->sizes[0], 0, PK_OER_CONTENTS_34, pf, MARK_NONE))
                return;
        } else if (pf & 32) {
            if ((pf & 2) && t.piece(p->sizes[1], 0, z ? PK_PER_LENGTH_IN_EXT : PK_PER_LENGTH, pf, MARK_NONE))
                return;
            if (t.piece(p->length, 0, z ? PK_OER_CONTENTS_34 : PK_OER_CONTENTS_33, pf, MARK_NONE))
                return;
        }
    }
}

// JSON: the second piece's kind and mark by the first of its selecting flags that is set.
struct JsonSecond {
    uint32_t flag, kind, mark;
};
constexpr JsonSecond json_second[] = {
    /* kind 39 */ {0x1, 39, 0x100},   /* 40 */ {0x4, 40, 0x200},   /* 41 */ {0x8, 41, 0x400},
    /* kind 42 */ {0x10, 42, 0x800},  /* 43 */ {0x40, 43, 0x4000}, /* 44 */ {0x80, 44, 0x8000},
    /* kind 36 */ {0x100, PK_JSON_36, 0},
};

// Tests the JSON second piece of `octets` octets; kind 36 is always irregular.
bool json_second_piece(PieceTest& t, uint32_t f, int64_t octets) {
    for (const JsonSecond& s : json_second) {
        if (!(f & s.flag))
            continue;
        if (s.kind == PK_JSON_36) {
            if (t.piece(octets, 0, PK_JSON_36, f, MARK_NONE)) {
                t.kind |= IRREGULAR;
                return true;
            }
            return false;
        }
        return t.piece(octets, 0, s.kind, f, s.mark);
    }
    return false;
}

// JSON: first piece, second piece, the value, then the sub-part entries.
void classify_json(PieceTest& t, const VyrPositionRecord* r) {
    uint32_t f = r->flags;
    if ((f & 2) && t.piece(u16_of(r->sizes, 0), 0, PK_JSON_FIRST, f, MARK_LENGTH))
        return;
    if ((f & 0x1DD) && json_second_piece(t, f, u16_of(r->sizes, 2)))
        return;
    if (!r->parts && (f & 32) && t.piece_to(end_of(r), PK_JSON_VALUE, f, MARK_CONTENTS))
        return;
    for (const VyrPositionPart* p = r->parts; !list_ended(p); p = p->next) {
        uint32_t pf = p->flags;
        if ((pf & 2) && t.piece(u16_of(p->sizes, 0), 0, PK_JSON_FIRST, pf, MARK_LENGTH))
            return;
        if ((pf & 0x1DD) && json_second_piece(t, pf, u16_of(p->sizes, 2)))
            return;
        if ((pf & 32) && t.piece(p->length, 0, PK_JSON_VALUE, pf, MARK_CONTENTS))
            return;
    }
}

// The encoding-rules id that a family selects, or -2 for none.
int32_t rules_of_family(uint32_t family) {
    switch (family) {
    case POS_FAMILY_BER: return VYR_BER;
    case POS_FAMILY_PER: return VYR_PER_ALIGNED;
    case POS_FAMILY_XER: return VYR_XER;
    case POS_FAMILY_EXER: return VYR_EXER;
    case POS_FAMILY_OER: return VYR_OER;
    case POS_FAMILY_JSON: return VYR_JSON;
    case POS_FAMILY_BITS: return int32_t(0xFFFFFFFF);
    default: return -2;
    }
}

} // namespace

Spot end_of(const VyrPositionRecord* r) {
    uint32_t family = family_of(r);
    uint32_t bits = r->startBit;
    if (family == POS_FAMILY_PER || family == POS_FAMILY_BITS)
        bits += r->sizes[0];
    return make_spot(uint64_t(r->start) + r->length, bits);
}

uint32_t classify(const VyrPositionRecord* r, Spot target, Spot* start, Spot* end) {
    if (has(r, POS_CONTAINER)) {
        for (const VyrPositionRecord* c = r->firstChild; c; c = next_sibling(c)) {
            if (c->start < target.byte)
                continue;
            *start = start_of(c);
            *end = make_spot(uint64_t(c->start) + c->length, c->startBit);
            return PK_CHILD | (has(c, MARK_CONTENTS) ? IRREGULAR : 0);
        }
        return 0;
    }
    PieceTest t;
    t.run = start_of(r);
    t.target = target;
    switch (family_of(r)) {
    case POS_FAMILY_BER: classify_ber(t, r); break;
    case POS_FAMILY_PER: classify_per(t, r); break;
    case POS_FAMILY_XER:
    case POS_FAMILY_EXER: classify_xer(t, r); break;
    case POS_FAMILY_OER: classify_oer(t, r); break;
    case POS_FAMILY_JSON: classify_json(t, r); break;
    case POS_FAMILY_BITS: t.piece(r->length, r->sizes[0], PK_BIT_FIELD, r->flags, MARK_CONTENTS); break;
    default: break;
    }
    if (!t.hit)
        return 0;
    *start = t.start;
    *end = t.end;
    return t.kind;
}

} // namespace position_index

using namespace position_index;

uint32_t vyrPositionPartKind(VyrGlobal* world, VyrPositionRecord* record, uint32_t* byte, uint32_t* bit,
                             uint32_t* end_byte, uint32_t* end_bit) {
    if (!world || !record || !byte || !bit)
        return 0;
    if (world->extendedFlags & 0x800) {
        int32_t rules = rules_of_family(family_of(record));
        if (rules != -2)
            world->encodingRules = rules;
    }
    Spot start, end;
    uint32_t piece = classify(record, make_spot(*byte, *bit), &start, &end);
    if (piece == 0)
        return 0;
    *byte = byte_out(start.byte);
    *bit = start.bit;
    if (end_byte)
        *end_byte = byte_out(end.byte);
    if (end_bit)
        *end_bit = end.bit;
    return piece;
}

uint32_t vyrPositionInnermostAt(VyrGlobal* world, VyrPositionRecord* record, uint32_t* byte, uint32_t* bit,
                                uint32_t limit_byte, uint32_t limit_bit) {
    if (!world || !record || !byte || !bit)
        return 0;
    Spot at = make_spot(*byte, *bit);
    Spot limit = make_spot(limit_byte, limit_bit);
    for (VyrPositionRecord* r = record; r; r = parent_of(r)) {
        for (const VyrInsertedOctets* e = r->inserted; e && e->octet <= limit_byte; e = e->next) {
            Spot from = make_spot(e->octet, e->bit);
            Spot to = advance(from, e->count, 0);
            if (spot_before(at, to) && spot_before(from, limit)) {
                *byte = byte_out(from.byte);
                *bit = from.bit;
                return e->count;
            }
        }
    }
    return 0;
}

int32_t vyrPositionExtent(VyrGlobal* world, VyrPositionRecord* record, uint32_t* start_byte, uint32_t* start_bit,
                          uint32_t* end_byte, uint32_t* end_bit) {
    if (!world || !record)
        return POS_BAD_ARGUMENT;
    Spot end = end_of(record);
    if (has(record, POS_CONTAINER) && record->firstChild) {
        const VyrPositionRecord* last = record->firstChild;
        while (next_sibling(last))
            last = next_sibling(last);
        end = make_spot(uint64_t(last->start) + last->length, record->startBit);
    }
    if (start_byte)
        *start_byte = record->start;
    if (start_bit)
        *start_bit = record->startBit;
    if (end_byte)
        *end_byte = byte_out(end.byte);
    if (end_bit)
        *end_bit = end.bit;
    return POS_OK;
}
