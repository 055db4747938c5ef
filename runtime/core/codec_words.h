// The function words of the codec tables. The table format fixes every slot of a per-kind,
// per-simple-value or per-TIME-subkind table as one pointer-sized function word, whatever the
// signature of the function in it: the master tables that the control-table builder copies
// from, the sets that a control table's init routine hands to the link operations and the
// tables that those operations allocate into the inner record all hold such words.
//
// The codec that calls through a slot knows the slot's real signature. A word is made from a
// typed function with codec_word and turned back into it with codec_function, the one place
// where a word is cast back; every reader of a table goes through codec_function (or
// codec_slot, which reads a slot of an allocated table), so that the signature a family writes
// into its table is the one it reads back.
#pragma once

#include <cstdint>
#include <type_traits>

// One word of a codec table: an erased function pointer.
using VyrCodecFn = void (*)();

static_assert(sizeof(VyrCodecFn) == sizeof(void*), "a function word is pointer-sized");

// True for the types that a function word may hold: pointers to functions.
template <typename Fn>
constexpr bool is_codec_function =
    std::is_pointer_v<Fn> && std::is_function_v<std::remove_pointer_t<Fn>>;

// The word of a typed function (null stays null).
template <typename Fn>
inline VyrCodecFn codec_word(Fn function) {
    static_assert(is_codec_function<Fn>, "only functions go into codec tables");
    return reinterpret_cast<VyrCodecFn>(function);
}

// The typed function of a word: the signature Fn must be the one the word was made from
// (null stays null). This is the only place where a codec word is cast back.
template <typename Fn>
inline Fn codec_function(VyrCodecFn word) {
    static_assert(is_codec_function<Fn>, "a codec word holds a function");
    return reinterpret_cast<Fn>(word);
}

// The typed function in slot `slot` of a table of words (a table that the link operations
// allocated into the inner record, or a master table); null for a null table.
template <typename Fn>
inline Fn codec_slot(const void* table, uint32_t slot) {
    if (!table)
        return nullptr;
    return codec_function<Fn>(static_cast<const VyrCodecFn*>(table)[slot]);
}
