// What the TLV reader's files share: the guard that sets API flag 0x100 around a probe, and
// the skip over a TLV that can remember where the indefinite-length TLVs it passed end, so
// that a walk over an encoding scans each of them once.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "runtime/tlv/tlv_reader.h"

namespace tlv_reader {

// Sets API flag 0x100 (quiet probe) for its lifetime and clears it again on every exit unless
// it was set before.
class QuietProbe {
public:
    explicit QuietProbe(VyrGlobal* world);
    ~QuietProbe();
    QuietProbe(const QuietProbe&) = delete;
    QuietProbe& operator=(const QuietProbe&) = delete;

private:
    VyrGlobal* world_;
    bool wasSet_;
};

// Ends of indefinite-length TLVs found so far: the address after each one's end-of-contents
// octets, by the address of its identifier. Valid for any window of the same data that holds
// that end.
using EndCache = std::unordered_map<const unsigned char*, const unsigned char*>;

// ber_skip_tlv with an optional cache of indefinite-length ends (null: none). With `unended`,
// *unended tells whether `tlv` has the indefinite form and the data ends before its
// end-of-contents octets.
const unsigned char* skip_tlv(VyrGlobal* world, const unsigned char* tlv, uint32_t* remaining, EndCache* ends,
                              bool* unended = nullptr);

// The first nested TLV of a constructed `tlv` of `remaining` octets, given `after`, the
// remaining count that the skip over `tlv` left, and `unended`, what that skip said of its
// end-of-contents; *contents gets the contents length: for an indefinite-length TLV the octets
// before its end-of-contents, or to the end of the data when the data ends first. Null when
// there is none.
const unsigned char* first_child_after(VyrGlobal* world, const unsigned char* tlv, uint32_t remaining,
                                       uint32_t after, bool unended, uint32_t* contents);

} // namespace tlv_reader
