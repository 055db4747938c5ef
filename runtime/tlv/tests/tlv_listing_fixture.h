// The fixture of the TLV listing tests: a world over the built-in table whose listings are
// taken as text blocks (vyrIaToText operation 5, which also shows the messages of the codes
// raised on the way), and what the API error hook saw when a listing is printed directly.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/builtin_table.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/world_lifecycle.h"
#include "runtime/tlv/tlv_listing.h"
#include "runtime/values/api_frame.h"
#include "runtime/values/tests/api_world.h"

using Octets = std::vector<unsigned char>;

struct TlvListing : ::testing::Test {
    ApiWorld world;
    inline static std::vector<int32_t> codes;

    static int32_t record_code(VyrGlobal*, int32_t code, const void*, const void*) {
        codes.push_back(code);
        return code;
    }
    void SetUp() override { codes.clear(); }

    // The listing of `octets` with the TLV flag word `flags`, as operation 5 of vyrIaToText
    // prints it (messages of raised codes included).
    std::string listing(Octets octets, uint32_t flags = 0) { return listing_in_place(octets, flags); }
    // The same over the caller's octets (which the repair mode changes in place).
    std::string listing_in_place(Octets& octets, uint32_t flags) {
        vyrIaSetFlags(world.get(), flags);
        VyrBuf buffer{int32_t(octets.size()), octets.data()};
        char* text = vyrIaToText(world.get(), IA_TEXT_TLV_LISTING, nullptr, &buffer);
        vyrIaSetFlags(world.get(), 0);
        std::string out = text ? text : "<null>";
        vyrIaFreeText(world.get(), text);
        return out;
    }
    // The same for a text given as characters (flag 0x4 added).
    std::string text_listing(const std::string& text, uint32_t flags = 0) {
        Octets chars(text.begin(), text.end());
        return listing(chars, flags | TLV_HEX_TEXT_INPUT);
    }
    // Prints through vyrIaPrintTlv with the recording hook; returns what was printed.
    std::string print_tlv(uint32_t flags, tlv_input* input) {
        vyrIaSetErrorHook(world.get(), record_code);
        ApiWorld::printed.clear();
        vyrIaPrintTlv(world.get(), flags, input);
        vyrIaSetErrorHook(world.get(), nullptr);
        return ApiWorld::printed;
    }
};

// True when a BER decoder is registered with the run-time (the contents texts are then
// decoded values rather than hexadecimal octets).
inline bool ber_decoder_registered() {
    VyrGlobal w{};
    if (vyrinit(&w, builtin_control_table()) != 0)
        return false;
    unsigned char octets[] = {0x01, 0x01, 0xFF};
    VyrBuf input{3, octets};
    int32_t pdu = BUILTIN_BOOLEAN;
    void* value = nullptr;
    int32_t rc = vyrDecode(&w, &pdu, &input, &value);
    if (rc == 0 && value)
        VyrFreePDU(&w, pdu, value);
    vyrterm(&w);
    return rc != 23;
}
