// What the files of the TLV listing share: the printing helpers that count the columns of a
// line, the padding and CDR header skips, the contents-text printer and the guards that set
// and restore bits of the API flag word.
#pragma once

#include <cstdint>

#include "runtime/core/api_frame.h"
#include "runtime/tlv/tlv_listing.h"

namespace tlv_listing {

// Nesting deeper than this is not walked: a constructed TLV at this depth is shown with its
// contents octets like a primitive one, so that deep data costs bounded stack.
constexpr int32_t MAX_LISTING_DEPTH = 256;
// True when the TLVs nested in a TLV at `level` are walked.
constexpr bool walks_nested(int32_t level) {
    return level + 1 < MAX_LISTING_DEPTH;
}

// The line width that the shortened hexadecimal contents and contents texts run to.
constexpr int32_t HEX_LINE_WIDTH = 75;
constexpr int32_t TEXT_LINE_WIDTH = 79;
// The longest contents shown when shortening is off by the limit's value, and the default limit.
constexpr int32_t LONGEST_CONTENTS = 1024;
constexpr uint32_t DEFAULT_CHOP_LIMIT = 35;
// The smallest shortening limit used when the line already reaches the line width.
constexpr int32_t SMALLEST_LIMIT = 4;

struct WalkDecoder;

// Keeps one private decoder world for the contents texts of a walk over `world` while it
// lives, instead of one per contents text; releases it at the end of the walk.
class DecoderScope {
public:
    explicit DecoderScope(VyrGlobal* world);
    ~DecoderScope();
    DecoderScope(const DecoderScope&) = delete;
    DecoderScope& operator=(const DecoderScope&) = delete;

private:
    WalkDecoder* own_;
    WalkDecoder* outer_;
};

// The API flag word of the world.
inline uint32_t tlv_flags(const VyrGlobal* world) {
    return world->valueApi.optionBits;
}

// Frees a text block of the API (vyrIaFreeText) when it goes out of scope, also when a raised
// error leaves the function early.
class TextScope {
public:
    TextScope(VyrGlobal* world, char* text) : world_(world), text_(text) {}
    ~TextScope() { vyrIaFreeText(world_, text_); }
    TextScope(const TextScope&) = delete;
    TextScope& operator=(const TextScope&) = delete;

private:
    VyrGlobal* world_;
    char* text_;
};

// Sets bits of the API flag word for its lifetime; restores the previous word on every exit.
class FlagScope {
public:
    FlagScope(VyrGlobal* world, uint32_t bits) : world_(world), saved_(world->valueApi.optionBits) {
        world->valueApi.optionBits |= bits;
    }
    ~FlagScope() { world_->valueApi.optionBits = saved_; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    VyrGlobal* world_;
    uint32_t saved_;
};

// Prints a formatted piece through vyrPrint and returns the number of characters it holds.
int tlv_emit(VyrGlobal* world, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Prints `indent` spaces, the octets as two upper-case hexadecimal digits each (no separators)
// and `suffix`; nothing for no octets. Returns the characters written.
int tlv_print_hex_octets(VyrGlobal* world, const unsigned char* octets, uint32_t count, int32_t indent,
                         const char* suffix);

// Prints `number` right-aligned in `width` columns (never cut); returns the characters written.
int tlv_print_right_aligned(VyrGlobal* world, uint64_t number, int32_t width);

// Prints a contents text shortened to the line that starts at `column`: whole with flag 0x8,
// or (up to 1024 characters) for time, REAL and INTEGER types; else cut to the limit with its
// last three characters "...".
void tlv_print_contents_text(VyrGlobal* world, const char* text, const char* type_name, int32_t column);

// Prints the contents text of a TLV at `level` (for a constructed TLV only when the text is a
// fallback for misencoded contents) after `lead`, on a line that has reached `column`.
// Returns true when the text fell back because of a misencoding (the marker is cleared).
bool tlv_print_node_contents(VyrGlobal* world, const unsigned char* tlv, uint32_t remaining, int32_t level,
                             const char* name, int32_t column, const char* lead);

// Skips a run of pad octets at the cursor (the world's pad byte, or 00/FF runs when automatic
// padding detection is on), printing a note and the octets. Returns the octets skipped.
uint32_t tlv_skip_padding(VyrGlobal* world, const unsigned char** cursor, uint32_t* remaining);

// Skips `n` octets of a CDR header of the kind "file" or "record" when more than `n` remain,
// printing a note and the octets. True when it skipped.
bool tlv_skip_cdr_header(VyrGlobal* world, int32_t n, const unsigned char** cursor, uint32_t* remaining,
                         const char* kind);

// True when up to three TLVs at each level from `tlv` have readable identifiers and lengths
// and definite lengths within the data (the probe of the length repair).
bool tlv_check_structure(VyrGlobal* world, const unsigned char* tlv, uint32_t remaining);

// The octets after a TLV's header up to the end of the TLV: for a definite length the contents
// (cut to the data), for the indefinite form everything to the TLV's end (its end-of-contents
// octets included, found with a quiet skip). `hl` is the header length, within `remaining`.
uint32_t tlv_octets_after_header(VyrGlobal* world, const unsigned char* tlv, uint32_t remaining, int32_t hl,
                                 int32_t length);

} // namespace tlv_listing
