// Test helper for the BER encoder's kind encoders: over a module compiled by ber_values (see
// ber_value_fixture.h), encodes a value given in value notation, or a value built by the test
// in the run-time's layout, as a named type under BER, CER or DER, and gives the encoding as
// upper-case hexadecimal octets separated by blanks, or the message the encode ended with.
//
//     ber_values v("ber_enc_forms.asn");
//     EXPECT_EQ(ber_encode_text(v, "Octets", "'4142'H", VYR_DER), "04 02 41 42");
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "integration/ber/ber_value_fixture.h"
#include "runtime/api/value_api.h"
#include "runtime/codecs/ber/ber_encoder.h"
#include "runtime/core/api_frame.h"
#include "runtime/core/value_layout.h"
#include "runtime/notation/value_loader.h"
#include "runtime/values/whole_values.h"

// A module compiled for the encoder tests: the value layer (value notation, constraint checker)
// is registered first, so that the world links the real constraint checker.
inline ber_values* ber_enc_module(const std::string& file, bool directives = false,
                                  const ber_values::type_patch& patch = {}) {
    link_value_api();
    return new ber_values(file, directives, patch);
}

// For a type patch: the PDU number of the type named `name` in the table being patched, or 0.
inline uint16_t patched_pdu_named(const control_table& table, const std::vector<ct_type_entry>& types,
                                  const char* name) {
    for (uint16_t n = 1; n <= table.pdu_count; ++n) {
        const ct_type_entry& t = types[table.pdu_table[n - 1]];
        if (t.name && std::strcmp(ctable_compilation::skip_name_prefix(t.name), name) == 0) return n;
    }
    return 0;
}

// The encoding of `value` (in the layout of `type`'s PDU) under `rules` with the encoding flags
// `flags`, as hexadecimal text ("length <n>" under DETERMINE_ENC_LENGTH), or
// "error <code>: <message>".
inline std::string ber_encode_value(ber_values& v, const char* type, void* value, int32_t rules, uint32_t flags = 0) {
    VyrGlobal* world = &v.world();
    int32_t pdu = v.pdu_number(type);
    if (pdu < 1) return std::string("no PDU ") + type;
    vyrSetEncodingRules(world, rules);
    vyrSetEncodingFlags(world, flags);
    VyrBuf output{0, nullptr};
    int32_t rc = vyrEncode(world, pdu, value, &output);
    if (rc != 0) {
        const char* message = vyrGetErrorMsg(world);
        return "error " + std::to_string(rc) + ": " + (message != nullptr ? message : "");
    }
    if (flags & DETERMINE_ENC_LENGTH) return "length " + std::to_string(output.length);
    std::string text;
    char octet[4];
    for (int32_t i = 0; i < output.length; ++i) {
        std::snprintf(octet, sizeof octet, i ? " %02X" : "%02X", output.value[i]);
        text += octet;
    }
    vyrFreeBuf(world, output.value);
    return text;
}

// The encoding of the value that `notation` gives for `type` (see ber_encode_value): the
// value is loaded (and freed) in the world of `loader` and encoded in the world of `encoder`,
// two compilations of one module whose value layouts agree.
inline std::string ber_encode_loaded(ber_values& loader, ber_values& encoder, const char* type, const char* notation,
                                     int32_t rules, uint32_t flags = 0) {
    link_value_api();
    VyrGlobal* world = &loader.world();
    const ct_type_entry* entry = loader.type_named(type);
    if (entry == nullptr) return std::string("no type ") + type;
    void* value = nullptr;
    vn_source source{0, reinterpret_cast<intptr_t>(notation)};
    if (vyrIaLoadValueNotation(world, entry, &source, &value) != 0) return std::string("cannot load ") + notation;
    std::string text = ber_encode_value(encoder, type, value, rules, flags);
    vyrIaFreeValue(world, entry, value);
    return text;
}
inline std::string ber_encode_text(ber_values& v, const char* type, const char* notation, int32_t rules,
                                   uint32_t flags = 0) {
    return ber_encode_loaded(v, v, type, notation, rules, flags);
}

// A value of a length-and-pointer or count-and-array form, laid out as `type` says: the
// length in `aux_word` octets at 0, the data (or its pointer) at `optional_count`.
struct counted_value {
    std::vector<unsigned char> bytes;
    counted_value(const ct_type_entry* type, uint64_t length, const void* data_or_pointer, size_t data_size,
                  bool pointer) {
        bytes.assign(std::max<size_t>(type->c_size, type->optional_count + (pointer ? sizeof(void*) : data_size)), 0);
        std::memcpy(bytes.data(), &length, type->aux_word);   // little-endian host: the low octets
        if (pointer)
            store_pointer(bytes.data() + type->optional_count, data_or_pointer);
        else if (data_size > 0)
            std::memcpy(bytes.data() + type->optional_count, data_or_pointer, data_size);
    }
    void* value() { return bytes.data(); }
};

// One row of an encoding table: the type, the value notation, the rules and flags, and the
// octets or "error <code>: <text the message holds>".
struct encode_case {
    const char* label;
    const char* type;
    const char* notation;
    int32_t rules;
    const char* expected;
    uint32_t flags = 0;
};

// Checks one row: the octets exactly, or an error's return code and message text.
inline void check_encoding(const std::string& got, const std::string& expected, const std::string& label) {
    if (expected.rfind("error ", 0) == 0) {
        std::string code = expected.substr(0, expected.find(':'));
        std::string text = expected.substr(expected.find(':') + 2);
        EXPECT_EQ(got.substr(0, code.size()), code) << label << ": " << got;
        EXPECT_NE(got.find(text), std::string::npos) << label << ": " << got;
    } else {
        EXPECT_EQ(got, expected) << label;
    }
}
inline void check(ber_values& v, const encode_case& c) {
    check_encoding(ber_encode_text(v, c.type, c.notation, c.rules, c.flags), c.expected, c.label);
}
