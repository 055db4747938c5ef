// The TLV queries of the value/type API: the number of TLVs in an encoding and the class, tag
// number and tag text of its n-th TLV, numbering the TLVs in pre-order (a TLV, then the TLVs
// nested in it, then the TLVs that follow it).
#include <cstdio>
#include <cstring>
#include <vector>

#include "runtime/core/api_frame.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/tlv/tlv_internal.h"

namespace {

using namespace tlv_reader;

// API codes raised here.
enum : int32_t {
    IA_OUT_OF_MEMORY = 1,
    IA_BAD_ENCODING = 17,
    IA_BAD_TLV_INDEX = 19,
    IA_BAD_END_OF_CONTENTS = 37,
};

// The names of the universal tags 0-36; tag 15 has none.
const char* const universal_names[] = {
    /*  0 */ "END-OF-CONTENTS", "BOOLEAN", "INTEGER", "BIT STRING", "OCTET STRING",
    /*  5 */ "NULL", "OBJECT IDENTIFIER", "ObjectDescriptor", "EXTERNAL", "REAL",
    /* 10 */ "ENUMERATED", "EMBEDDED PDV", "UTF8String", "RELATIVE-OID", "TIME",
    /* 15 */ nullptr, "SEQUENCE", "SET", "NumericString", "PrintableString",
    /* 20 */ "TeletexString", "VideotexString", "IA5String", "UTCTime", "GeneralizedTime",
    /* 25 */ "GraphicString", "VisibleString", "GeneralString", "UniversalString", "CHARACTER STRING",
    /* 30 */ "BMPString", "DATE", "TIME-OF-DAY", "DATE-TIME", "DURATION",
    /* 35 */ "OID-IRI", "RELATIVE-OID-IRI",
};
constexpr int32_t UNIVERSAL_NAME_COUNT = int32_t(sizeof universal_names / sizeof universal_names[0]);
static_assert(UNIVERSAL_NAME_COUNT == 37);

// One TLV to visit: its address and remaining count.
struct Frame {
    const unsigned char* tlv;
    uint32_t remaining;
};

// Visits the TLVs of an encoding in pre-order until `visit` returns true; returns the frame
// it stopped at (tlv null when the walk ended). The walk keeps its own stack, so deeply nested
// data costs no call depth, and remembers the ends of indefinite-length TLVs, so each is
// scanned once.
template <class Visit>
Frame walk_tlvs(VyrGlobal* world, const unsigned char* octets, uint32_t length, Visit visit) {
    EndCache ends;
    std::vector<Frame> pending{{octets, length}};
    while (!pending.empty()) {
        Frame f = pending.back();
        pending.pop_back();
        if (visit(f))
            return f;
        uint32_t after = f.remaining;
        bool unended = false;
        const unsigned char* next = skip_tlv(world, f.tlv, &after, &ends, &unended);
        uint32_t contents = 0;
        const unsigned char* child = first_child_after(world, f.tlv, f.remaining, after, unended, &contents);
        if (next)
            pending.push_back({next, after});
        if (child)
            pending.push_back({child, contents});
    }
    return {nullptr, 0};
}

// The TLV numbered *n (counted down on the way), or a null frame.
Frame nth_tlv(VyrGlobal* world, const unsigned char* octets, uint32_t length, int32_t* n) {
    if (!octets || length == 0 || !n || *n < 1)
        return {nullptr, 0};
    return walk_tlvs(world, octets, length, [&](const Frame&) {
        if (*n == 1)
            return true;
        --*n;
        return false;
    });
}

// The tag number of the identifier at `tlv`: the low five bits (six under OER) unless they are
// all ones, else the base-128 digits of the further octets. -2 for an identifier that runs
// past the data or a number beyond 31 bits.
int32_t tag_number(const VyrGlobal* world, const unsigned char* tlv, uint32_t remaining) {
    unsigned char mask =
        world && (world->encodingRules == VYR_OER || world->encodingRules == VYR_COER) ? 0x3F : 0x1F;
    if ((tlv[0] & mask) != mask)
        return tlv[0] & mask;
    uint64_t number = 0;
    for (uint32_t i = 1;; ++i) {
        if (i >= remaining)
            return BER_INCOMPLETE;
        number = number * 128 + (tlv[i] & 0x7F);
        if (number > uint64_t(INT32_MAX))
            return BER_INCOMPLETE;
        if (!(tlv[i] & 0x80))
            return int32_t(number);
    }
}

// A copy of `text` in a new block of the world's memory; raises code 1 and gives null when
// none is left.
char* text_block(VyrGlobal* world, const char* text) {
    size_t size = std::strlen(text) + 1;
    auto* block = static_cast<char*>(vyrGetMemory(world, size));
    if (!block) {
        api_raise_error(world, IA_OUT_OF_MEMORY, nullptr, nullptr);
        return nullptr;
    }
    std::memcpy(block, text, size);
    return block;
}

// The length of an API query as a remaining count (0 for none).
uint32_t query_length(int32_t length) {
    return length > 0 ? uint32_t(length) : 0;
}

// True when n names a TLV of the encoding; raises code 19 with n otherwise. n = 1 needs no count.
bool tlv_index_valid(VyrGlobal* world, const unsigned char* octets, int32_t length, int32_t n) {
    if (n == 1)
        return true;
    if (n >= 1 && n <= vyrIaCountTlvs(world, octets, length))
        return true;
    api_raise_error(world, IA_BAD_TLV_INDEX, nullptr, api_number_word(n));
    return false;
}

} // namespace

uint32_t ber_nth_tag_class(VyrGlobal* world, const unsigned char* octets, uint32_t length, int32_t* n) {
    Frame f = nth_tlv(world, octets, length, n);
    return f.tlv ? uint32_t(f.tlv[0] >> 6) : BER_NO_CLASS;
}

int32_t ber_nth_tag_number(VyrGlobal* world, const unsigned char* octets, uint32_t length, int32_t* n) {
    Frame f = nth_tlv(world, octets, length, n);
    return f.tlv ? tag_number(world, f.tlv, f.remaining) : -1;
}

int32_t vyrIaCountTlvs(VyrGlobal* world, const unsigned char* octets, int32_t length) {
    if (!octets || length < 1)
        return 0;
    int32_t count = 0;
    walk_tlvs(world, octets, uint32_t(length), [&](const Frame&) {
        ++count;
        return false;
    });
    return count;
}

uint32_t vyrIaGetTlvClass(VyrGlobal* world, const unsigned char* octets, int32_t length, int32_t n) {
    if (!octets || length < 1)
        return BER_NO_CLASS;
    if (!tlv_index_valid(world, octets, length, n))
        return BER_NO_CLASS;
    return ber_nth_tag_class(world, octets, query_length(length), &n);
}

int32_t vyrIaGetTlvTagNumber(VyrGlobal* world, const unsigned char* octets, int32_t length, int32_t n) {
    if (!octets || length < 1) {
        api_raise_error(world, IA_BAD_ENCODING, nullptr, nullptr);
        return -1;
    }
    if (!tlv_index_valid(world, octets, length, n))
        return -1;
    int32_t number = ber_nth_tag_number(world, octets, query_length(length), &n);
    if (number == BER_INCOMPLETE) {
        api_raise_error(world, IA_BAD_ENCODING, nullptr, nullptr);
        return -1;
    }
    return number;
}

char* vyrIaGetTlvTagText(VyrGlobal* world, const unsigned char* octets, int32_t length) {
    if (!octets || length < 1)
        return nullptr;
    int32_t number = vyrIaGetTlvTagNumber(world, octets, length, 1);
    if (number < 0)
        return nullptr;
    uint32_t tag_class = octets[0] >> 6;
    if (tag_class == 0 && number < UNIVERSAL_NAME_COUNT && universal_names[number]) {
        if (number == 0 && !(length >= 2 && octets[1] == 0)) {
            api_raise_error(world, IA_BAD_END_OF_CONTENTS, nullptr, nullptr);
            return nullptr;
        }
        return text_block(world, universal_names[number]);
    }
    const char* class_text = tag_class == 1 ? "APPLICATION " : tag_class == 3 ? "PRIVATE " : "";
    char text[32];
    std::snprintf(text, sizeof text, "[%s%d]", class_text, int(number));
    return text_block(world, text);
}
