// The fixture of the TLV listing tests: a world over the built-in table whose listings are
// taken as text blocks (vyrIaToText operation 5, which also shows the messages of the codes
// raised on the way), and what the API error hook saw when a listing is printed directly.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/api/value_api.h"
#include "runtime/codecs/ber/ber_decoder.h"
#include "runtime/core/api_frame.h"
#include "runtime/core/builtin_table.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/world_lifecycle.h"
#include "runtime/tlv/tlv_listing.h"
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

// True when the run-time's BER decoder decodes every universal type the contents texts ask
// for (the contents texts are then decoded values rather than hexadecimal octets).
inline bool ber_decoder_registered() {
    ber_codec_register();
    link_value_api();
    VyrGlobal w{};
    if (vyrinit(&w, builtin_control_table()) != 0)
        return false;
    struct Probe {
        int32_t pdu;
        Octets octets;
    };
    const Probe probes[] = {
        {BUILTIN_BOOLEAN, {0x01, 0x01, 0xFF}},
        {BUILTIN_OCTET_STRING, {0x04, 0x01, 0x00}},
        {BUILTIN_OBJECT_IDENTIFIER, {0x06, 0x01, 0x2A}},
        {BUILTIN_UTF8_STRING, {0x0C, 0x01, 0x41}},
        {BUILTIN_UTC_TIME, {0x17, 0x0B, '9', '1', '0', '5', '0', '6', '2', '3', '4', '5', 'Z'}},
    };
    bool complete = true;
    for (Probe p : probes) {
        VyrBuf input{int32_t(p.octets.size()), p.octets.data()};
        int32_t pdu = p.pdu;
        void* value = nullptr;
        int32_t rc = vyrDecode(&w, &pdu, &input, &value);
        if (rc == 0 && value)
            VyrFreePDU(&w, pdu, value);
        complete = complete && rc == 0;
    }
    vyrterm(&w);
    return complete;
}
