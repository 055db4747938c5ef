// The one form of every codec family's per-kind tables: one typed function per type kind
// 0-84, in kind order, and the function that serves a kind code outside the table (a corrupt
// control table). A kind that a family does not encode or decode holds the family's refusal
// function (which raises its row), never a null word, so a dispatcher calls what it finds
// without asking first.
//
// The encoder and decoder tables of BER and PER are such tables. The families whose tables
// the control table copies (XER, E-XER, OER, JSON) write theirs the same way and install them
// as master tables with codec_family.h; the control table's init routine hands the words it
// copied to the link operations, and the codec reads a linked slot back with codec_slot of
// core/codec_words.h under the same signature.
#pragma once

#include <cstdint>

#include "runtime/core/codec_words.h"
#include "runtime/core/control_table.h"

template <typename Fn>
struct kind_table {
    static_assert(is_codec_function<Fn>, "a kind table holds functions");
    Fn rows[CT_KIND_COUNT];
    Fn outside;     // serves a kind code of CT_KIND_COUNT or more

    // The function of a kind code.
    constexpr Fn of(uint32_t kind) const { return kind < CT_KIND_COUNT ? rows[kind] : outside; }
};

// True when every row and the outside function are set: a table written with fewer rows than
// kinds leaves the last ones null, which this catches at compile time
// (static_assert(kind_table_complete(table))).
template <typename Fn>
constexpr bool kind_table_complete(const kind_table<Fn>& table) {
    if (!table.outside)
        return false;
    for (uint32_t kind = 0; kind < CT_KIND_COUNT; ++kind) {
        if (!table.rows[kind])
            return false;
    }
    return true;
}
