// Fixture of the BER decoder tests over compiled modules: one compilation of a module of
// testdata/values per test suite, a world over its control table with the BER codec linked,
// and a decode helper that returns the return code, the value printed in ASN.1 value notation
// (VyrPrintPDU) and the message of the call.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "compiler/testing/ctable_fixture.h"
#include "compiler/testing/testdata_text.h"
#include "runtime/api/value_api.h"
#include "runtime/codecs/ber/ber_decoder.h"
#include "runtime/core/api_frame.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/world_lifecycle.h"
#include "runtime/core/world_options.h"
#include "runtime/notation/value_printer.h"

// The text of a module of testdata/values.
inline std::string read_values_module(const char* name) { return testdata_text(std::string("values/") + name); }

// Octets from hexadecimal text; blanks are ignored.
inline std::vector<unsigned char> hex_octets(const std::string& hex) {
    std::vector<unsigned char> out;
    int high = -1;
    for (char c : hex) {
        int v = (c >= '0' && c <= '9') ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
        if (v < 0)
            continue;
        if (high < 0) {
            high = v;
        } else {
            out.push_back(uint8_t(high * 16 + v));
            high = -1;
        }
    }
    return out;
}

// What one decode gave.
struct decode_outcome {
    int32_t rc = -1;
    int32_t pdu = 0;
    std::string value;       // the printed value notation after "::= ", without the line end
    std::string message;     // the call's message (empty on success)
    int32_t consumed = 0;    // vyrGetDecodedByteCount
};

class BerDecodeFixture : public ::testing::Test {
protected:
    // Compiles the module once for the suite (by name in testdata/values).
    static void compile(const char* module, const char* options = "-ber -der -debug") {
        ber_codec_register();
        compilation = new ctable_compilation(read_values_module(module), options);
    }
    static void TearDownTestSuite() {
        delete compilation;
        compilation = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(compilation, nullptr);
        ASSERT_NE(compilation->table, nullptr) << compilation->messages;
        link_value_api();
        ASSERT_EQ(vyrinit(&world, compilation->table), 0);
        world.inner->userPrintFunction = [](VyrGlobal*, const char* text) { printed += text; };
    }
    void TearDown() override { vyrterm(&world); }

    // The PDU number of a named type.
    int32_t pdu(const char* name) const {
        int index = compilation->type_index_named(name);
        for (int n = 1; n <= compilation->table->pdu_count; ++n)
            if (compilation->pdu_type(n) == index)
                return n;
        ADD_FAILURE() << name << " is no PDU";
        return -1;
    }

    // Decodes the octets as PDU `type` (null: PDU number 0, found by its tag) under `rules`
    // with the decoding flags `flags` (trapping off), prints a decoded value and frees it.
    decode_outcome decode(const char* type, const std::string& hex, uint32_t flags = 0, int32_t rules = VYR_BER) {
        decode_outcome out;
        std::vector<unsigned char> octets = hex_octets(hex);
        octets.push_back(0xEE);   // a guard octet behind the input that no decode may take
        EXPECT_EQ(vyrSetEncodingRules(&world, rules), 0);
        world.decodingFlags = flags | TRAPPING;
        out.pdu = type ? pdu(type) : 0;
        VyrBuf input{int32_t(octets.size() - 1), octets.data()};
        void* value = nullptr;
        out.rc = vyrDecode(&world, &out.pdu, &input, &value);
        out.consumed = vyrGetDecodedByteCount(&world);
        if (out.rc == 0) {
            printed.clear();
            EXPECT_EQ(VyrPrintPDU(&world, out.pdu, value), 0);
            std::string text = printed;
            size_t at = text.find("::= ");
            out.value = at == std::string::npos ? text : text.substr(at + 4);
            while (!out.value.empty() && (out.value.back() == '\n' || out.value.back() == ' '))
                out.value.pop_back();
            EXPECT_EQ(VyrFreePDU(&world, out.pdu, value), 0);
        } else {
            EXPECT_EQ(value, nullptr) << "a failed decode hands back no value";
            out.message = vyrGetErrorMsg(&world);
        }
        return out;
    }

    static inline ctable_compilation* compilation = nullptr;
    static inline std::string printed;
    VyrGlobal world{};
};
