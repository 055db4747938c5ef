// Reading BER identifier and length octets within a remaining count, stepping over whole TLVs
// (an indefinite-length one up to its end-of-contents octets) and finding the first TLV nested
// in a constructed one.
#include <algorithm>
#include <new>
#include <vector>

#include "runtime/core/api_frame.h"
#include "runtime/core/diagnostics.h"
#include "runtime/tlv/tlv_internal.h"

namespace {

// API codes raised here.
enum : int32_t {
    IA_BAD_ENCODING = 17,       // an identifier or length runs past the data
    IA_LENGTH_PAST_DATA = 35,   // a definite length longer than the data after the header
    IA_NO_END_OF_CONTENTS = 36, // indefinite-length contents without their end-of-contents
    IA_HEADER_PAST_DATA = 38,   // identifier and length octets longer than the data
};

// The mask of the first identifier octet's number bits: six under the OER rules, else five.
unsigned char number_mask(const VyrGlobal* world) {
    return world && (world->encodingRules == VYR_OER || world->encodingRules == VYR_COER) ? 0x3F : 0x1F;
}

// Raises an API code with a TLV address and a remaining count as its arguments.
void raise_at(VyrGlobal* world, int32_t code, const unsigned char* tlv, uint32_t remaining) {
    api_raise_error(world, code, tlv, api_number_word(int32_t(std::min<uint32_t>(remaining, INT32_MAX))));
}
// Raises an API code with two numbers as its arguments.
void raise_numbers(VyrGlobal* world, int32_t code, int64_t first, int64_t second) {
    auto clamp = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    api_raise_error(world, code, api_number_word(clamp(first)), api_number_word(clamp(second)));
}

} // namespace

namespace tlv_reader {

QuietProbe::QuietProbe(VyrGlobal* world) : world_(world), wasSet_(world && (world->valueApi.optionBits & IA_QUIET_PROBE)) {
    if (world_)
        world_->valueApi.optionBits |= IA_QUIET_PROBE;
}

QuietProbe::~QuietProbe() {
    if (world_ && !wasSet_)
        world_->valueApi.optionBits &= ~IA_QUIET_PROBE;
}

namespace {

// Remembers the end of an indefinite-length TLV (a cache that cannot grow is simply not used).
void remember(EndCache* ends, const unsigned char* tlv, const unsigned char* end) {
    if (!ends)
        return;
    try {
        ends->emplace(tlv, end);
    } catch (const std::bad_alloc&) {
    }
}

// Skips the contents of an indefinite-length TLV that start at *cursor (*remaining octets to
// the end of the data), nested TLVs included, up to and past its end-of-contents octets.
// Returns false when the data ends first. Nested indefinite-length TLVs are followed with a
// depth count rather than by recursion, so the depth of the data costs no stack.
bool skip_indefinite_contents(VyrGlobal* world, const unsigned char*& cursor, uint32_t& remaining, EndCache* ends) {
    std::vector<const unsigned char*> open;    // identifiers of the nested TLVs still open
    for (;;) {
        if (remaining >= 2 && cursor[0] == 0 && cursor[1] == 0) {
            cursor += 2;
            remaining -= 2;
            if (open.empty())
                return true;
            remember(ends, open.back(), cursor);
            open.pop_back();
            continue;
        }
        if (remaining == 0)
            return false;
        if (ends) {
            auto known = ends->find(cursor);
            if (known != ends->end() && known->second <= cursor + remaining) {
                remaining -= uint32_t(known->second - cursor);
                cursor = known->second;
                continue;
            }
        }
        const unsigned char* tlv = cursor;
        uint32_t left = remaining;
        int32_t length = ber_read_tag_length(world, &cursor, &left);
        if (length == BER_INCOMPLETE) {
            raise_at(world, IA_BAD_ENCODING, tlv, remaining);
            remaining = 0;
            return false;
        }
        remaining = left;
        if (remaining == 0)
            return false;
        if (length == BER_INDEFINITE) {
            try {
                open.push_back(tlv);
            } catch (const std::bad_alloc&) {
                return false;
            }
            continue;
        }
        uint32_t n = std::min<uint32_t>(uint32_t(length), remaining);
        cursor += n;
        remaining -= n;
    }
}

} // namespace

const unsigned char* skip_tlv(VyrGlobal* world, const unsigned char* tlv, uint32_t* remaining, EndCache* ends,
                              bool* unended) {
    if (unended)
        *unended = false;
    if (!remaining)
        return nullptr;
    if (!tlv || *remaining == 0) {
        *remaining = 0;
        return nullptr;
    }
    if (ends) {
        auto known = ends->find(tlv);
        if (known != ends->end() && known->second <= tlv + *remaining) {
            *remaining -= uint32_t(known->second - tlv);
            return *remaining ? known->second : nullptr;
        }
    }
    const unsigned char* cursor = tlv;
    uint32_t left = *remaining;
    int32_t length = ber_read_tag_length(world, &cursor, &left);
    if (length == BER_INCOMPLETE) {
        raise_at(world, IA_BAD_ENCODING, tlv, *remaining);
        *remaining = 0;
        return nullptr;
    }
    // An indefinite-length header that ends the data lacks its end-of-contents as surely as
    // contents that run to the end of the data do.
    bool found = left > 0;
    if (length != BER_INDEFINITE) {
        if (!found) {
            *remaining = 0;
            return nullptr;
        }
        uint32_t n = std::min<uint32_t>(uint32_t(length), left);
        left -= n;
        *remaining = left;
        return left ? cursor + n : nullptr;
    }
    if (found) {
        QuietProbe quiet(world);
        found = skip_indefinite_contents(world, cursor, left, ends);
    }
    if (!found) {
        if (unended)
            *unended = true;
        api_raise_error(world, IA_NO_END_OF_CONTENTS, nullptr, nullptr);
        *remaining = 0;
        return nullptr;
    }
    remember(ends, tlv, cursor);
    *remaining = left;
    return left ? cursor : nullptr;
}

const unsigned char* first_child_after(VyrGlobal* world, const unsigned char* tlv, uint32_t remaining,
                                       uint32_t after, bool unended, uint32_t* contents) {
    *contents = 0;
    if (!tlv || remaining == 0 || !(tlv[0] & 0x20))
        return nullptr;
    int32_t header = ber_header_length(world, tlv, remaining);
    if (header <= 0)
        return nullptr;
    const unsigned char* cursor = tlv;
    uint32_t left = remaining;
    bool indefinite = ber_read_tag_length(world, &cursor, &left) == BER_INDEFINITE;
    int64_t length = int64_t(remaining) - header - (indefinite && !unended ? 2 : 0) - int64_t(after);
    if (length <= 0)
        return nullptr;
    *contents = uint32_t(length);
    return tlv + header;
}

} // namespace tlv_reader

using namespace tlv_reader;

int32_t ber_skip_tag(VyrGlobal* world, const unsigned char** cursor, uint32_t* remaining) {
    if (!cursor || !*cursor || !remaining || *remaining == 0)
        return 0;
    const unsigned char* p = *cursor;
    uint32_t n = 1;
    unsigned char mask = number_mask(world);
    if ((p[0] & mask) == mask) {
        for (;;) {
            if (n >= *remaining)
                return BER_INCOMPLETE;
            if (!(p[n++] & 0x80))
                break;
        }
    }
    if (n >= *remaining)
        return BER_INCOMPLETE;
    *cursor += n;
    *remaining -= n;
    return int32_t(n);
}

int32_t ber_read_length(VyrGlobal*, const unsigned char** cursor, uint32_t* remaining) {
    if (!cursor || !*cursor || !remaining || *remaining == 0)
        return BER_INCOMPLETE;
    const unsigned char* p = *cursor;
    if (p[0] == 0x80)
        return BER_INDEFINITE;
    if (p[0] < 0x80)
        return p[0];
    uint32_t k = p[0] & 0x7F;
    if (k >= *remaining)
        return BER_INCOMPLETE;
    uint64_t value = 0;
    for (uint32_t i = 1; i <= k; ++i)
        value = std::min<uint64_t>(value * 256 + p[i], uint64_t(BER_LENGTH_TOO_LONG) + 1);
    *cursor += k;
    *remaining -= k;
    return value > uint64_t(BER_LENGTH_TOO_LONG) ? BER_LENGTH_TOO_LONG : int32_t(value);
}

int32_t ber_read_tag_length(VyrGlobal* world, const unsigned char** cursor, uint32_t* remaining) {
    if (!cursor || !*cursor || !remaining || *remaining == 0)
        return 0;
    int32_t tag = ber_skip_tag(world, cursor, remaining);
    if (tag <= 0)
        return tag;
    int32_t length = ber_read_length(world, cursor, remaining);
    if (length == BER_INCOMPLETE)
        return length;
    // Past the last length octet.
    *cursor += 1;
    *remaining -= 1;
    if (length == BER_INDEFINITE || uint32_t(length) <= *remaining)
        return length;
    *remaining = 0;
    return length < 0 ? BER_LENGTH_TOO_LONG : length;
}

const unsigned char* ber_skip_tlv(VyrGlobal* world, const unsigned char* tlv, uint32_t* remaining) {
    return skip_tlv(world, tlv, remaining, nullptr);
}

int32_t ber_header_length(VyrGlobal* world, const unsigned char* tlv, uint32_t remaining) {
    if (!tlv || remaining == 0)
        return 0;
    const unsigned char* cursor = tlv;
    uint32_t left = remaining;
    int32_t tag = ber_skip_tag(world, &cursor, &left);
    if (tag == BER_INCOMPLETE) {
        raise_at(world, IA_BAD_ENCODING, tlv, remaining);
        return BER_INCOMPLETE;
    }
    int32_t header = tag + 1 + (cursor[0] > 0x80 ? cursor[0] & 0x7F : 0);
    if (uint32_t(header) > remaining)
        raise_numbers(world, IA_HEADER_PAST_DATA, header, remaining);
    return header;
}

int32_t ber_contents_length(VyrGlobal* world, const unsigned char* tlv, uint32_t remaining) {
    int32_t header = ber_header_length(world, tlv, remaining);
    if (header == BER_INCOMPLETE)
        return BER_INCOMPLETE;
    if (header == 0 || uint32_t(header) > remaining)
        return 0;
    const unsigned char* cursor = tlv;
    uint32_t left = remaining;
    int32_t length = ber_read_tag_length(world, &cursor, &left);
    if (length == BER_INCOMPLETE) {
        raise_at(world, IA_BAD_ENCODING, tlv, remaining);
        return BER_INCOMPLETE;
    }
    if (length >= 0 && uint32_t(length) > remaining - uint32_t(header))
        raise_numbers(world, IA_LENGTH_PAST_DATA, length, int64_t(remaining) - header);
    return length;
}

bool ber_is_constructed(VyrGlobal*, const unsigned char* tlv, uint32_t remaining) {
    return tlv && remaining != 0 && (tlv[0] & 0x20) != 0;
}

const unsigned char* ber_first_child(VyrGlobal* world, const unsigned char* tlv, uint32_t* remaining) {
    if (!remaining)
        return nullptr;
    if (!tlv || *remaining == 0 || !(tlv[0] & 0x20))
        return nullptr;
    uint32_t after = *remaining;
    bool unended = false;
    {
        QuietProbe quiet(world);
        skip_tlv(world, tlv, &after, nullptr, &unended);
    }
    uint32_t contents = 0;
    const unsigned char* child = first_child_after(world, tlv, *remaining, after, unended, &contents);
    *remaining = contents;
    return child;
}
