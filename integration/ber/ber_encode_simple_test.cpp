// The BER, CER and DER encoder's entry, output and simple kinds over compiled modules:
// INTEGER, ENUMERATED, BOOLEAN, NULL, REAL, OBJECT IDENTIFIER held as arcs, UTCTime and
// GeneralizedTime records and TIME texts, identifier octets of high tag numbers, short and
// long lengths, definite and indefinite framing, the caller's buffer and its alignment, the
// length-only count, output across blocks and the messages of the entry and of these kinds.
// Every expected encoding is worked out from X.690 by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "integration/ber/ber_value_fixture.h"
#include "runtime/api/value_api.h"
#include "runtime/codecs/ber/ber_encoder.h"
#include "runtime/codecs/common/value_forms.h"
#include "runtime/core/api_frame.h"
#include "runtime/core/rule_linking.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_layout.h"
#include "runtime/core/value_services.h"

namespace {

using octets = std::vector<uint8_t>;

// What an encode gave: the return code, the octets (empty on failure) and the message.
struct encoded {
    int32_t rc = -1;
    octets bytes;
    std::string message;
};

// The PDU number of the type named `name` in the world's table (0 when it is none). The world
// may run over a patched copy of the compiled table, which keeps the compiled names.
int32_t pdu_of(ber_values& v, const char* name) {
    const ct_type_entry* compiled = v.type_named(name);
    const control_table* table = v.world().controlTable;
    if (!compiled || !table)
        return 0;
    for (int32_t n = 1; n <= table->pdu_count; ++n) {
        uint16_t index = table->pdu_table[n - 1];
        if (index < table->type_count && table->type_table[index].name == compiled->name)
            return n;
    }
    return 0;
}

// The world's entry of the type named `name` (the patched one when the table was patched).
const ct_type_entry* world_type(ber_values& v, const char* name) {
    int32_t pdu = pdu_of(v, name);
    const control_table* table = v.world().controlTable;
    return pdu ? &table->type_table[table->pdu_table[pdu - 1]] : nullptr;
}

// Patches the compiled table: `change` is applied to the type named `name`.
ber_values::type_patch patch_type(const char* name, std::function<void(ct_type_entry&)> change) {
    return [name, change](const control_table&, std::vector<ct_type_entry>& types) {
        for (auto& type : types)
            if (type.name && std::strcmp(name_prefix_skip(type.name), name) == 0)
                change(type);
    };
}

// Encodes the value at `value` as the PDU `type` under `rules` with the encoding flags `flags`.
encoded encode(ber_values& v, const char* type, void* value, int32_t rules = VYR_BER, uint32_t flags = 0) {
    VyrGlobal& w = v.world();
    encoded result;
    int32_t pdu = pdu_of(v, type);
    if (pdu == 0) {
        result.message = std::string("no PDU ") + type;
        return result;
    }
    vyrSetEncodingRules(&w, rules);
    vyrSetEncodingFlags(&w, flags);
    VyrBuf output{0, nullptr};
    result.rc = vyrEncode(&w, pdu, value, &output);
    if (result.rc == 0 && output.value) {
        result.bytes.assign(output.value, output.value + output.length);
        vyrFreeBuf(&w, output.value);
    } else {
        const char* message = vyrGetErrorMsg(&w);
        result.message = message ? message : "";
        EXPECT_EQ(output.length, 0) << type;
    }
    vyrSetEncodingFlags(&w, 0);
    return result;
}

// The octets of a primitive encoding: identifier octets, a short or long length, contents.
octets tlv(std::initializer_list<uint8_t> identifier, const std::string& contents) {
    octets out(identifier);
    size_t n = contents.size();
    if (n < 128) {
        out.push_back(uint8_t(n));
    } else if (n < 256) {
        out.push_back(0x81);
        out.push_back(uint8_t(n));
    } else {
        out.push_back(0x82);
        out.push_back(uint8_t(n >> 8));
        out.push_back(uint8_t(n));
    }
    out.insert(out.end(), contents.begin(), contents.end());
    return out;
}

// --- INTEGER, ENUMERATED, BOOLEAN, NULL, REAL, tags ----------------------------------------------

class BerEncodeSimple : public ber_module_suite<BerEncodeSimple> {
public:
    static ber_values* make() {
        link_value_api();   // the constraint checker that runs before each encode
        return new ber_values("ber_simple.asn");
    }
};

// An INTEGER value in the C width of its type.
struct integer_case {
    const char* type;
    int64_t value;
    octets expected;
};

// X.690 8.3: the shortest two's complement contents.
TEST_F(BerEncodeSimple, IntegersTakeTheShortestTwosComplement) {
    const integer_case cases[] = {
        {"Int", 0, {0x02, 0x01, 0x00}},
        {"Int", 127, {0x02, 0x01, 0x7F}},
        {"Int", 128, {0x02, 0x02, 0x00, 0x80}},
        {"Int", 256, {0x02, 0x02, 0x01, 0x00}},
        {"Int", -1, {0x02, 0x01, 0xFF}},
        {"Int", -128, {0x02, 0x01, 0x80}},
        {"Int", -129, {0x02, 0x02, 0xFF, 0x7F}},
        {"Int", INT32_MIN, {0x02, 0x04, 0x80, 0x00, 0x00, 0x00}},
        {"Long", INT64_MIN, {0x02, 0x08, 0x80, 0, 0, 0, 0, 0, 0, 0}},
        {"Long", INT64_MAX, {0x02, 0x08, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"Long", -32769, {0x02, 0x03, 0xFF, 0x7F, 0xFF}},
        {"Byte", -128, {0x02, 0x01, 0x80}},
    };
    for (const auto& c : cases) {
        const ct_type_entry* type = values->type_named(c.type);
        ASSERT_NE(type, nullptr);
        unsigned char value[8] = {};
        std::memcpy(value, &c.value, type->c_size);   // little-endian host: the low octets
        for (int32_t rules : {VYR_BER, VYR_DER, VYR_CER}) {
            encoded e = encode(*values, c.type, value, rules);
            EXPECT_EQ(e.rc, 0) << c.type << " " << c.value << ": " << e.message;
            EXPECT_EQ(e.bytes, c.expected) << c.type << " " << c.value << " rules " << rules;
        }
    }
}

// Unsigned values whose top bit is set take a leading 0x00 octet (up to nine octets).
TEST_F(BerEncodeSimple, UnsignedIntegersTakeALeadingZeroOctet) {
    const ct_type_entry* type = values->type_named("Huge");
    ASSERT_NE(type, nullptr);
    ASSERT_EQ(type->kind, K_INTEGER_UNSIGNED);
    const struct {
        uint64_t value;
        octets expected;
    } cases[] = {
        {0, {0x02, 0x01, 0x00}},
        {255, {0x02, 0x02, 0x00, 0xFF}},
        {uint64_t(1) << 63, {0x02, 0x09, 0x00, 0x80, 0, 0, 0, 0, 0, 0, 0}},
        {UINT64_MAX, {0x02, 0x09, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const auto& c : cases) {
        uint64_t value = c.value;
        encoded e = encode(*values, "Huge", &value);
        EXPECT_EQ(e.rc, 0) << e.message;
        EXPECT_EQ(e.bytes, c.expected) << c.value;
    }
}

// X.690 8.2 and 11.1: TRUE is 0xFF in every rule; NULL has no contents; ENUMERATED is 0x0A.
TEST_F(BerEncodeSimple, BooleanNullAndEnumerated) {
    for (int32_t rules : {VYR_BER, VYR_DER, VYR_CER}) {
        unsigned char flag = 0x01;
        EXPECT_EQ(encode(*values, "Flag", &flag, rules).bytes, (octets{0x01, 0x01, 0xFF}));
        flag = 0x07;
        EXPECT_EQ(encode(*values, "Flag", &flag, rules).bytes, (octets{0x01, 0x01, 0xFF}));
        flag = 0x00;
        EXPECT_EQ(encode(*values, "Flag", &flag, rules).bytes, (octets{0x01, 0x01, 0x00}));
        unsigned char nothing[8] = {};
        EXPECT_EQ(encode(*values, "Nothing", nothing, rules).bytes, (octets{0x05, 0x00}));
        int64_t color = 2;
        EXPECT_EQ(encode(*values, "Color", &color, rules).bytes, (octets{0x0A, 0x01, 0x02}));
    }
}

// X.690 8.1.2: tag numbers up to 30 in the first octet, then base 128 after 0x1F.
TEST_F(BerEncodeSimple, HighTagNumbers) {
    const struct {
        const char* type;
        octets expected;
    } cases[] = {
        {"Tag30", {0x9E, 0x01, 0x05}},
        {"Tag31", {0x9F, 0x1F, 0x01, 0x05}},
        {"Tag127", {0x9F, 0x7F, 0x01, 0x05}},
        {"Tag128", {0x9F, 0x81, 0x00, 0x01, 0x05}},
        {"Tag16383", {0x9F, 0xFF, 0x7F, 0x01, 0x05}},
    };
    for (const auto& c : cases) {
        int64_t value = 5;
        for (int32_t rules : {VYR_BER, VYR_DER, VYR_CER}) {
            encoded e = encode(*values, c.type, &value, rules);
            EXPECT_EQ(e.bytes, c.expected) << c.type << " rules " << rules << ": " << e.message;
        }
    }
}

// Explicit tags: definite lengths written from the end (DER, BER by default for these
// types or on request) and indefinite lengths written forward (CER, BER on request).
TEST_F(BerEncodeSimple, ExplicitTagsInBothDirections) {
    int64_t five = 5;
    const octets definite{0xA1, 0x03, 0x02, 0x01, 0x05};
    const octets indefinite{0xA1, 0x80, 0x02, 0x01, 0x05, 0x00, 0x00};
    EXPECT_EQ(encode(*values, "Wrapped", &five, VYR_DER).bytes, definite);
    EXPECT_EQ(encode(*values, "Wrapped", &five, VYR_DER, INDEFINITE).bytes, definite);
    EXPECT_EQ(encode(*values, "Wrapped", &five, VYR_BER, DEFINITE).bytes, definite);
    EXPECT_EQ(encode(*values, "Wrapped", &five, VYR_BER, INDEFINITE).bytes, indefinite);
    EXPECT_EQ(encode(*values, "Wrapped", &five, VYR_CER).bytes, indefinite);
    EXPECT_EQ(encode(*values, "Wrapped", &five, VYR_CER, DEFINITE).bytes, indefinite);

    // [APPLICATION 2] EXPLICIT [3] EXPLICIT BOOLEAN: 0x62 and 0xA3 are both constructed.
    unsigned char yes = 1;
    EXPECT_EQ(encode(*values, "Twice", &yes, VYR_DER).bytes, (octets{0x62, 0x05, 0xA3, 0x03, 0x01, 0x01, 0xFF}));
    EXPECT_EQ(encode(*values, "Twice", &yes, VYR_CER).bytes,
              (octets{0x62, 0x80, 0xA3, 0x80, 0x01, 0x01, 0xFF, 0x00, 0x00, 0x00, 0x00}));
}

// BER without DEFINITE or INDEFINITE takes indefinite lengths unless the type asks for definite.
TEST(BerEncodeDirection, TypeFlagChoosesDefiniteLengths) {
    for (bool definite : {false, true}) {
        link_value_api();
        ber_values v("ber_simple.asn", false, [&](const control_table&, std::vector<ct_type_entry>& types) {
            for (auto& type : types)
                if (definite)
                    type.type_flags |= TF_DEFINITE_LENGTH;
                else
                    type.type_flags &= uint16_t(~TF_DEFINITE_LENGTH);
        });
        int64_t five = 5;
        encoded e = encode(v, "Wrapped", &five, VYR_BER);
        EXPECT_EQ(e.bytes, definite ? octets({0xA1, 0x03, 0x02, 0x01, 0x05})
                                    : octets({0xA1, 0x80, 0x02, 0x01, 0x05, 0x00, 0x00}));
    }
}

// X.690 8.5: REAL contents come from the BER REAL encoder (zero has none; 1 is base 2,
// exponent 0, mantissa 1), here for a REAL held as a double.
TEST(BerEncodeReal, RealGoesThroughTheRealEncoder) {
    link_value_api();
    ber_values v("ber_simple.asn", false, patch_type("Real", [](ct_type_entry& type) {
                     type.kind = K_REAL;
                     type.c_size = 8;
                 }));
    double zero = 0.0, one = 1.0;
    EXPECT_EQ(encode(v, "Real", &zero).bytes, (octets{0x09, 0x00}));
    EXPECT_EQ(encode(v, "Real", &one, VYR_DER).bytes, (octets{0x09, 0x03, 0x80, 0x00, 0x01}));
    EXPECT_EQ(encode(v, "Real", &one, VYR_CER).bytes, (octets{0x09, 0x03, 0x80, 0x00, 0x01}));
}

// The PDU number must name a PDU of the table (row 3, return code 3).
TEST_F(BerEncodeSimple, PduNumbersOutOfRange) {
    VyrGlobal& w = values->world();
    int64_t five = 5;
    vyrSetEncodingRules(&w, VYR_BER);
    for (int32_t pdu : {0, -1, int32_t(w.controlTable->pdu_count) + 1}) {
        VyrBuf output{0, nullptr};
        EXPECT_EQ(vyrEncode(&w, pdu, &five, &output), 3) << pdu;
        EXPECT_NE(std::string(vyrGetErrorMsg(&w)).find("0003S: PDU number not in range: " + std::to_string(pdu)),
                  std::string::npos)
            << vyrGetErrorMsg(&w);
        EXPECT_EQ(output.length, 0);
    }
}

// Kind codes without an encoder (row 2) and outside the table (row 39).
TEST(BerEncodeKinds, UnknownKinds) {
    for (uint32_t kind : {50u, 90u}) {
        link_value_api();
        ber_values v("ber_simple.asn", false, patch_type("Tag30", [&](ct_type_entry& type) { type.kind = kind; }));
        int64_t five = 5;
        encoded e = encode(v, "Tag30", &five, VYR_BER, CONSTRAIN);
        if (kind == 50) {
            EXPECT_EQ(e.rc, 25);
            EXPECT_NE(e.message.find("0002S: Data type has not been implemented yet"), std::string::npos) << e.message;
        } else {
            EXPECT_EQ(e.rc, 15);
            EXPECT_NE(e.message.find("0075S: The control table appears to have been corrupted"), std::string::npos)
                << e.message;
        }
    }
}

// --- The caller's buffer, length counts, blocks -------------------------------------------------

// Encodes Wrapped 5 into a caller's buffer of `size` octets with `flags`; returns the return
// code, the offset of the encoding in the buffer and its length.
struct placed {
    int32_t rc;
    long offset;
    int32_t length;
    octets bytes;
};
placed encode_into(ber_values& v, size_t size, int32_t rules, uint32_t flags) {
    VyrGlobal& w = v.world();
    std::vector<unsigned char> buffer(size, 0xEE);
    int64_t five = 5;
    vyrSetEncodingRules(&w, rules);
    vyrSetEncodingFlags(&w, flags);
    VyrBuf output{int32_t(size), buffer.data()};
    placed p{};
    p.rc = vyrEncode(&w, pdu_of(v, "Wrapped"), &five, &output);
    vyrSetEncodingFlags(&w, 0);
    p.length = output.length;
    p.offset = output.value ? long(output.value - buffer.data()) : -1;
    if (p.rc == 0)
        p.bytes.assign(output.value, output.value + output.length);
    return p;
}

// A definite-length encoding ends at the end of the caller's buffer unless FRONT_ALIGN; an
// indefinite one starts at its front unless BACK_ALIGN.
TEST_F(BerEncodeSimple, CallersBufferAlignment) {
    const octets definite{0xA1, 0x03, 0x02, 0x01, 0x05};
    const octets indefinite{0xA1, 0x80, 0x02, 0x01, 0x05, 0x00, 0x00};
    placed p = encode_into(*values, 16, VYR_DER, 0);
    EXPECT_EQ(p.rc, 0);
    EXPECT_EQ(p.offset, 11);
    EXPECT_EQ(p.bytes, definite);
    p = encode_into(*values, 16, VYR_DER, FRONT_ALIGN);
    EXPECT_EQ(p.offset, 0);
    EXPECT_EQ(p.bytes, definite);
    p = encode_into(*values, 16, VYR_CER, 0);
    EXPECT_EQ(p.offset, 0);
    EXPECT_EQ(p.bytes, indefinite);
    p = encode_into(*values, 16, VYR_CER, BACK_ALIGN);
    EXPECT_EQ(p.offset, 9);
    EXPECT_EQ(p.bytes, indefinite);
    // Exactly the size needed.
    p = encode_into(*values, 5, VYR_DER, 0);
    EXPECT_EQ(p.rc, 0);
    EXPECT_EQ(p.bytes, definite);
}

// One octet too short: row 1 with the buffer's size, and no length.
TEST_F(BerEncodeSimple, CallersBufferTooSmall) {
    for (auto [rules, size] : {std::pair{VYR_DER, size_t(4)}, std::pair{VYR_CER, size_t(6)}}) {
        placed p = encode_into(*values, size, rules, 0);
        EXPECT_EQ(p.rc, 1);
        EXPECT_EQ(p.length, 0);
        EXPECT_NE(std::string(vyrGetErrorMsg(&values->world()))
                      .find("0001S: Output buffer too small; total buffer size: " + std::to_string(size)),
                  std::string::npos)
            << vyrGetErrorMsg(&values->world());
    }
}

// A pointer in the output without BUFFER_PROVIDED is replaced by a block of the run-time.
TEST_F(BerEncodeSimple, PointerWithoutBufferProvidedIsReplaced) {
    VyrGlobal& w = values->world();
    unsigned char mine[8] = {};
    int64_t five = 5;
    vyrSetEncodingRules(&w, VYR_DER);
    VyrBuf output{int32_t(sizeof mine), mine};
    ASSERT_EQ(ber_encode(&w, pdu_of(*values, "Wrapped"), &five, &output, 0), 0) << vyrGetErrorMsg(&w);
    ASSERT_NE(output.value, nullptr);
    EXPECT_NE(output.value, mine);
    EXPECT_EQ(octets(output.value, output.value + output.length), (octets{0xA1, 0x03, 0x02, 0x01, 0x05}));
    vyrFreeBuf(&w, output.value);
}

// DETERMINE_ENC_LENGTH counts without writing; a DER count runs as BER and the rules are DER
// again afterwards.
TEST_F(BerEncodeSimple, LengthOnly) {
    VyrGlobal& w = values->world();
    int64_t five = 5;
    for (int32_t rules : {VYR_BER, VYR_DER, VYR_CER}) {
        vyrSetEncodingRules(&w, rules);
        vyrSetEncodingFlags(&w, DETERMINE_ENC_LENGTH);
        VyrBuf output{0, nullptr};
        ASSERT_EQ(vyrEncode(&w, pdu_of(*values, "Wrapped"), &five, &output), 0) << vyrGetErrorMsg(&w);
        // BER takes indefinite lengths for this type (no definite-length flag).
        EXPECT_EQ(output.length, rules == VYR_DER ? 5 : 7) << rules;
        EXPECT_EQ(output.value, nullptr);
        EXPECT_EQ(vyrGetEncodingRules(&w), rules);
        vyrSetEncodingFlags(&w, 0);
    }
}

// --- OBJECT IDENTIFIER, time types, long contents --------------------------------------------------

class BerEncodeOidTime : public ber_module_suite<BerEncodeOidTime> {
public:
    static ber_values* make() {
        link_value_api();
        return new ber_values("ber_oid_time.asn", true);
    }
};

// The value of an OBJECT IDENTIFIER in the arc form of its type, with the storage it needs.
struct oid_value {
    std::vector<unsigned char> record;   // the value
    std::vector<unsigned char> arcs;     // the arcs behind a pointer (kind 28)
    std::vector<std::vector<unsigned char>> nodes;   // the list nodes (kind 27)

    oid_value(const ct_type_entry* type, const std::vector<uint32_t>& values) {
        uint32_t width = type->aux_word ? type->aux_word : 4;
        uint32_t stride = std::max<uint32_t>(type->count, width);
        record.assign(std::max<size_t>(type->c_size, 64), 0);
        auto put = [&](unsigned char* at, uint32_t v) { std::memcpy(at, &v, std::min<uint32_t>(width, 4)); };
        if (type->kind == K_OID_LINKED) {
            nodes.resize(values.size());
            for (size_t i = 0; i < values.size(); ++i)
                nodes[i].assign(type->optional_count + 8, 0);
            for (size_t i = 0; i < values.size(); ++i) {
                put(nodes[i].data() + type->optional_count, values[i]);
                store_pointer(nodes[i].data(), i + 1 < values.size() ? nodes[i + 1].data() : nullptr);
            }
            store_pointer(record.data(), values.empty() ? nullptr : nodes[0].data());
            return;
        }
        auto count = uint16_t(values.size());
        if (type->kind == K_OID_ARCS_POINTER) {
            arcs.assign(values.size() * stride + 8, 0);
            for (size_t i = 0; i < values.size(); ++i)
                put(arcs.data() + i * stride, values[i]);
            std::memcpy(record.data(), &count, 2);
            store_pointer(record.data() + type->optional_count, arcs.data());
            return;
        }
        // Kind 26: the count and the arcs, in the value or in a block the value points at.
        bool bounded = (type->type_flags & TF_UPPER_BOUND) != 0;
        arcs.assign(type->optional_count + values.size() * stride + 8, 0);
        unsigned char* at = bounded ? record.data() : arcs.data();
        std::memcpy(at, &count, 2);
        for (size_t i = 0; i < values.size(); ++i)
            put(at + type->optional_count + i * stride, values[i]);
        if (!bounded)
            store_pointer(record.data(), arcs.data());
    }
};

// Encodes an OBJECT IDENTIFIER of the arc forms (held by pointer when the type says so).
encoded encode_oid(ber_values& v, const char* name, const std::vector<uint32_t>& arcs, int32_t rules = VYR_BER) {
    const ct_type_entry* type = world_type(v, name);
    oid_value value(type, arcs);
    void* cell = value.record.data();
    if (type->type_flags & TF_POINTER)
        return encode(v, name, &cell, rules, CONSTRAIN);
    return encode(v, name, value.record.data(), rules, CONSTRAIN);
}

// X.690 8.19: the first two arcs make one subidentifier; base 128 with continuation bits.
TEST_F(BerEncodeOidTime, ObjectIdentifierArcs) {
    for (const char* name : {"OidArcs", "OidLinked", "OidCounted"}) {
        const ct_type_entry* type = values->type_named(name);
        ASSERT_NE(type, nullptr);
        ASSERT_TRUE(type->kind == K_OID_ARCS || type->kind == K_OID_LINKED ||
                    type->kind == K_OID_ARCS_POINTER)
            << type->kind;
        for (int32_t rules : {VYR_BER, VYR_DER, VYR_CER}) {
            EXPECT_EQ(encode_oid(*values, name, {1, 2, 840}, rules).bytes, (octets{0x06, 0x03, 0x2A, 0x86, 0x48}))
                << name << " rules " << rules;
            // 2 * 40 + 999 = 1079 = 8 * 128 + 55.
            EXPECT_EQ(encode_oid(*values, name, {2, 999}, rules).bytes, (octets{0x06, 0x02, 0x88, 0x37})) << name;
            EXPECT_EQ(encode_oid(*values, name, {0, 0}, rules).bytes, (octets{0x06, 0x01, 0x00})) << name;
        }
    }
}

// Arcs of 32 bits: 2 * 40 + 4294967215 is 2^32 - 1, five octets in base 128; one more does
// not fit (row 70, code 3).
TEST(BerEncodeOidWide, ThirtyTwoBitArcs) {
    link_value_api();
    ber_values v("ber_oid_time.asn", true, patch_type("OidLinked", [](ct_type_entry& type) { type.aux_word = 4; }));
    EXPECT_EQ(encode_oid(v, "OidLinked", {2, 4294967215u}).bytes, (octets{0x06, 0x05, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F}));
    EXPECT_EQ(encode_oid(v, "OidLinked", {1, 2, 4294967295u}).bytes,
              (octets{0x06, 0x06, 0x2A, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F}));
    encoded e = encode_oid(v, "OidLinked", {2, 4294967216u});
    EXPECT_EQ(e.rc, 10);
    EXPECT_NE(e.message.find("0010S: Bad OBJECT IDENTIFIER: 3"), std::string::npos) << e.message;
}

// Row 70 "Bad OBJECT IDENTIFIER" with the arc count or the failing rule's code.
TEST_F(BerEncodeOidTime, BadObjectIdentifiers) {
    const struct {
        std::vector<uint32_t> arcs;
        const char* appended;
    } cases[] = {
        {{1}, "1"},             // one arc
        {{3, 1}, "0"},          // first arc above 2
        {{0, 40}, "1"},         // second arc above 39 under 0
        {{1, 40}, "1"},
        {{0, 0, 0}, "2"},       // 0 0 then 0
        {{0, 0, 27}, "2"},      // 0 0 then a letter beyond z
    };
    for (const char* name : {"OidLinked", "OidCounted"}) {
        for (const auto& c : cases) {
            encoded e = encode_oid(*values, name, c.arcs);
            EXPECT_EQ(e.rc, 10) << name << " " << c.appended;
            EXPECT_NE(e.message.find(std::string("0010S: Bad OBJECT IDENTIFIER: ") + c.appended), std::string::npos)
                << e.message;
        }
    }
    // {0 0 26} passes.
    EXPECT_EQ(encode_oid(*values, "OidLinked", {0, 0, 26}).bytes, (octets{0x06, 0x02, 0x00, 0x1A}));
}

// More arcs than the bounded record has room for: row 79.
TEST_F(BerEncodeOidTime, BoundedArcCountExceeded) {
    encoded e = encode_oid(*values, "OidArcs", {1, 2, 3, 4});
    EXPECT_EQ(e.rc, 16) << e.message;
    EXPECT_NE(e.message.find("0016S: Size constraint exceeded, length of value = 4"), std::string::npos) << e.message;
}

// A time record of UTCTime or GeneralizedTime, held by pointer when the type says so.
encoded encode_time(ber_values& v, const char* name, const VyrTimeRecord& record, int32_t rules,
                    uint32_t flags = 0) {
    const ct_type_entry* type = v.type_named(name);
    EXPECT_TRUE(type && (type->kind == K_UTC_TIME || type->kind == K_GENERALIZED_TIME));
    VyrTimeRecord copy = record;
    void* cell = &copy;
    if (type->type_flags & TF_POINTER)
        return encode(v, name, &cell, rules, flags | CONSTRAIN);
    return encode(v, name, &copy, rules, flags | CONSTRAIN);
}

// X.690 11.7, 11.8: BER writes the elements that the record's form keeps (the zero seconds,
// and minutes, of a time read without them are left out), DER and CER always the seconds and
// end in Z; a fraction of a second is written without trailing zeros.
TEST_F(BerEncodeOidTime, GeneralizedTimeRecords) {
    VyrTimeRecord t{2016, 1, 18, 13, 44, 0, 0, 0, 1};
    for (int32_t rules : {VYR_BER, VYR_DER, VYR_CER})
        EXPECT_EQ(encode_time(*values, "Gen", t, rules).bytes, tlv({0x18}, "20160118134400Z")) << rules;
    t.form = TIME_FORM_NO_SECONDS;
    EXPECT_EQ(encode_time(*values, "Gen", t, VYR_BER).bytes, tlv({0x18}, "201601181344Z"));
    EXPECT_EQ(encode_time(*values, "Gen", t, VYR_DER).bytes, tlv({0x18}, "20160118134400Z"));
    EXPECT_EQ(encode_time(*values, "Gen", t, VYR_CER).bytes, tlv({0x18}, "20160118134400Z"));
    // A form that no longer fits the fields (seconds set since) writes what the record holds.
    t.second = 7;
    EXPECT_EQ(encode_time(*values, "Gen", t, VYR_BER).bytes, tlv({0x18}, "20160118134407Z"));
    t = VyrTimeRecord{2016, 1, 18, 13, 0, 0, 0, 0, 1, TIME_FORM_NO_SECONDS | TIME_FORM_NO_MINUTES};
    EXPECT_EQ(encode_time(*values, "Gen", t, VYR_BER).bytes, tlv({0x18}, "2016011813Z"));
    EXPECT_EQ(encode_time(*values, "Gen", t, VYR_DER).bytes, tlv({0x18}, "20160118130000Z"));
    t = VyrTimeRecord{2016, 1, 18, 13, 44, 0, 0, 0, 1};
    t.millisecond = 500;
    for (int32_t rules : {VYR_BER, VYR_DER, VYR_CER})
        EXPECT_EQ(encode_time(*values, "Gen", t, rules).bytes, tlv({0x18}, "20160118134400.5Z")) << rules;
    t.millisecond = 120;
    EXPECT_EQ(encode_time(*values, "Gen", t, VYR_DER).bytes, tlv({0x18}, "20160118134400.12Z"));

    // Local time: BER writes it without a zone; DER and CER refuse it (row 8).
    t = VyrTimeRecord{2016, 1, 18, 13, 44, 30, 0, 0, 0};
    EXPECT_EQ(encode_time(*values, "Gen", t, VYR_BER).bytes, tlv({0x18}, "20160118134430"));
    t.offset = -330;
    EXPECT_EQ(encode_time(*values, "Gen", t, VYR_BER).bytes, tlv({0x18}, "20160118134430-0530"));
    for (int32_t rules : {VYR_DER, VYR_CER}) {
        encoded e = encode_time(*values, "Gen", t, rules);
        EXPECT_EQ(e.rc, 12);
        EXPECT_NE(e.message.find("0013S: Time value must be in universal coordinated time format"), std::string::npos)
            << e.message;
    }
}

TEST_F(BerEncodeOidTime, UtcTimeRecords) {
    VyrTimeRecord t{2016, 1, 18, 13, 44, 0, 0, 90, 0};
    EXPECT_EQ(encode_time(*values, "Utc", t, VYR_BER).bytes, tlv({0x17}, "160118134400+0130"));
    t.form = TIME_FORM_NO_SECONDS;
    EXPECT_EQ(encode_time(*values, "Utc", t, VYR_BER).bytes, tlv({0x17}, "1601181344+0130"));
    encoded e = encode_time(*values, "Utc", t, VYR_DER);
    EXPECT_EQ(e.rc, 12) << e.message;
    VyrGlobal& w = values->world();
    uint32_t saved = w.codecs.berDecoder.compatFlags;
    w.codecs.berDecoder.compatFlags = saved | 0x20;
    EXPECT_EQ(encode_time(*values, "Utc", t, VYR_DER).bytes, tlv({0x17}, "160118134400+0130"));
    w.codecs.berDecoder.compatFlags = saved | 0x04;
    t.utc = 1;
    EXPECT_EQ(encode_time(*values, "Utc", t, VYR_DER).bytes, tlv({0x17}, "1601181344Z"));
    w.codecs.berDecoder.compatFlags = saved;
    // Offset 0 without the flag is UTC too; the year is taken modulo 100.
    t = VyrTimeRecord{1999, 12, 31, 23, 59, 59, 0, 0, 0};
    EXPECT_EQ(encode_time(*values, "Utc", t, VYR_CER).bytes, tlv({0x17}, "991231235959Z"));
}

// The range checks of a time record, and NOCONSTRAIN that switches them off.
TEST_F(BerEncodeOidTime, TimeRecordRanges) {
    const struct {
        VyrTimeRecord record;
        const char* message;
    } cases[] = {
        {{2016, 13, 18, 13, 44, 0, 0, 0, 1}, "Month = 13"},
        {{2016, 1, 0, 13, 44, 0, 0, 0, 1}, "Day = 0"},
        {{2016, 1, 18, 24, 44, 0, 0, 0, 1}, "Hour = 24"},
        {{2016, 1, 18, 13, 60, 0, 0, 0, 1}, "Minute = 60"},
        {{2016, 1, 18, 13, 44, 60, 0, 0, 1}, "Second = 60"},
        {{2016, 1, 18, 13, 44, 0, 1000, 0, 1}, "Millisecond = 1000"},
    };
    for (const auto& c : cases) {
        const ct_type_entry* type = values->type_named("Gen");
        VyrTimeRecord copy = c.record;
        void* cell = &copy;
        void* value = (type->type_flags & TF_POINTER) ? static_cast<void*>(&cell) : static_cast<void*>(&copy);
        encoded e = encode(*values, "Gen", value, VYR_DER);
        EXPECT_EQ(e.rc, 12) << c.message;
        EXPECT_NE(e.message.find(std::string("0012S: Out-of-range value in time type. ") + c.message),
                  std::string::npos)
            << e.message;
    }
    // A UTCTime has no milliseconds.
    VyrTimeRecord utc{2016, 1, 18, 13, 44, 0, 5, 0, 1};
    void* cell = &utc;
    void* value = (values->type_named("Utc")->type_flags & TF_POINTER) ? static_cast<void*>(&cell)
                                                                        : static_cast<void*>(&utc);
    encoded e = encode(*values, "Utc", value, VYR_BER);
    EXPECT_EQ(e.rc, 12);
    EXPECT_NE(e.message.find("Millisecond = 5"), std::string::npos) << e.message;
    // Without checks the month 13 is written as it is; a year of five digits never fits.
    VyrTimeRecord odd{2016, 13, 18, 13, 44, 0, 0, 0, 1};
    EXPECT_EQ(encode_time(*values, "Gen", odd, VYR_DER).bytes, tlv({0x18}, "20161318134400Z"));
    odd.year = 10000;
    EXPECT_EQ(encode_time(*values, "Gen", odd, VYR_DER).rc, 12);
}

// A text of a TIME type (held by pointer).
encoded encode_text(ber_values& v, const char* name, const std::string& text, int32_t rules,
                    uint32_t flags = CONSTRAIN) {
    const ct_type_entry* type = v.type_named(name);
    EXPECT_TRUE(type && type->kind == K_TIME);
    std::vector<char> storage(type->optional_count + text.size() + 1, 0);
    std::memcpy(storage.data() + type->optional_count, text.c_str(), text.size() + 1);
    void* cell = storage.data();
    if (type->type_flags & TF_POINTER)
        return encode(v, name, &cell, rules, flags);
    return encode(v, name, storage.data(), rules, flags);
}

// X.690 8.26: DATE, TIME-OF-DAY and DATE-TIME without separators, DURATION without "P".
TEST_F(BerEncodeOidTime, TimeTexts) {
    for (int32_t rules : {VYR_BER, VYR_DER, VYR_CER}) {
        EXPECT_EQ(encode_text(*values, "Day", "2016-01-18", rules).bytes, tlv({0x1F, 0x1F}, "20160118")) << rules;
        EXPECT_EQ(encode_text(*values, "Clock", "13:44:05", rules).bytes, tlv({0x1F, 0x20}, "134405"));
        EXPECT_EQ(encode_text(*values, "Moment", "2016-01-18T13:44:05", rules).bytes,
                  tlv({0x1F, 0x21}, "20160118134405"));
        EXPECT_EQ(encode_text(*values, "Span", "P1Y", rules).bytes, tlv({0x1F, 0x22}, "1Y"));
    }
    EXPECT_EQ(encode_text(*values, "Stamp", "2016-01-18T13:44", VYR_BER).bytes, tlv({0x0E}, "2016-01-18T13:44"));
    // Canonical rules write the standard form: a decimal comma becomes a full stop (also
    // with output blocks smaller than the longest standard form).
    EXPECT_EQ(encode_text(*values, "Stamp", "13:44:05,5", VYR_DER).bytes, tlv({0x0E}, "13:44:05.5"));
    values->world().vyrblock = 64;
    EXPECT_EQ(encode_text(*values, "Stamp", "13:44:05,5", VYR_CER).bytes, tlv({0x0E}, "13:44:05.5"));
    values->world().vyrblock = 0;
    for (int32_t rules : {VYR_BER, VYR_DER}) {
        encoded e = encode_text(*values, "Day", "2016/01/18", rules);
        EXPECT_EQ(e.rc, 12) << rules;
        EXPECT_NE(e.message.find("0012S: Out-of-range value in time type"), std::string::npos) << e.message;
    }
    EXPECT_EQ(encode_text(*values, "Span", "1Y", VYR_BER).rc, 12);
}

// A null pointer where a value is held by pointer: row 71.
TEST_F(BerEncodeOidTime, NullPointerValue) {
    void* cell = nullptr;
    ASSERT_TRUE(values->type_named("Stamp")->type_flags & TF_POINTER);
    encoded e = encode(*values, "Stamp", &cell, VYR_BER, CONSTRAIN);
    EXPECT_EQ(e.rc, 11);
    EXPECT_NE(e.message.find("0011S: Unexpected NULL pointer in input"), std::string::npos) << e.message;
}

// X.690 8.1.3: lengths to 127 in one octet, then 0x81 and 0x82 forms; contents longer than an
// output block cross into the next block in both directions.
TEST_F(BerEncodeOidTime, LengthFormsAndBlocks) {
    VyrGlobal& w = values->world();
    for (size_t n : {size_t(127), size_t(128), size_t(255), size_t(256), size_t(1000)}) {
        std::string text(n, 'x');
        for (size_t i = 0; i < n; ++i)
            text[i] = char('a' + i % 26);
        octets expected = tlv({0x0E}, text);
        for (uint32_t block : {0u, 64u}) {
            w.vyrblock = block;
            EXPECT_EQ(encode_text(*values, "Stamp", text, VYR_BER, CONSTRAIN | DEFINITE).bytes, expected)
                << n << " block " << block;
            EXPECT_EQ(encode_text(*values, "Stamp", text, VYR_BER, CONSTRAIN | INDEFINITE).bytes, expected)
                << n << " block " << block;
        }
        w.vyrblock = 0;
    }
    EXPECT_EQ(tlv({0x0E}, std::string(128, 'a'))[1], 0x81);
}

} // namespace

namespace {

// --- Trace and output files ------------------------------------------------------------------------

std::string& trace_text() {
    static std::string text;
    return text;
}

// With DEBUGPDU every value gets a line with its tags and lengths and a line with its value, in
// encoding order whichever direction the call writes.
TEST_F(BerEncodeSimple, TraceLines) {
    VyrGlobal& w = values->world();
    FILE* stream = nullptr;
    VyrUserPrintFn previous = nullptr;
    vyrGetUserPrintFunction(&w, &stream, &previous);
    vyrSetUserPrintFunction(&w, nullptr, [](VyrGlobal*, const char* text) { trace_text() += text; });
    int64_t five = 5;
    for (int32_t rules : {VYR_DER, VYR_CER}) {
        trace_text().clear();
        encoded e = encode(*values, "Int", &five, rules, DEBUGPDU);
        EXPECT_EQ(e.bytes, (octets{0x02, 0x01, 0x05}));
        EXPECT_EQ(trace_text(), "Int INTEGER: tag = [UNIVERSAL 2] primitive; length = 1\n  5\n") << rules;
    }
    unsigned char yes = 1;
    trace_text().clear();
    EXPECT_EQ(encode(*values, "Flag", &yes, VYR_DER, DEBUGPDU).bytes, (octets{0x01, 0x01, 0xFF}));
    EXPECT_EQ(trace_text(), "Flag BOOLEAN: tag = [UNIVERSAL 1] primitive; length = 1\n  TRUE\n");
    // Two tags: a line for the outer pair, then the value's line one level deeper.
    trace_text().clear();
    encode(*values, "Wrapped", &five, VYR_DER, DEBUGPDU);
    EXPECT_EQ(trace_text(), "tag = [1] constructed; length = 3\n"
                            "  Wrapped INTEGER: tag = [UNIVERSAL 2] primitive; length = 1\n"
                            "    5\n");
    trace_text().clear();
    encode(*values, "Wrapped", &five, VYR_CER, DEBUGPDU);
    EXPECT_EQ(trace_text(), "tag = [1] constructed; length = indef\n"
                            "  Wrapped INTEGER: tag = [UNIVERSAL 2] primitive; length = 1\n"
                            "    5\n");
    trace_text().clear();
    encode(*values, "Twice", &yes, VYR_DER, DEBUGPDU);
    EXPECT_EQ(trace_text(), "tag = [APPLICATION 2] constructed; length = 5\n"
                            "  tag = [3] constructed; length = 3\n"
                            "    Twice BOOLEAN: tag = [UNIVERSAL 1] primitive; length = 1\n"
                            "      TRUE\n");
    vyrSetUserPrintFunction(&w, stream, previous);
}

// A marked output file receives the encoding block by block, written backward (through the
// spool) or forward; the output word stays the file's handle.
TEST_F(BerEncodeOidTime, OutputFile) {
    VyrGlobal& w = values->world();
    std::string text(700, 'q');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = char('A' + i % 23);
    const octets expected = tlv({0x0E}, text);
    const ct_type_entry* type = world_type(*values, "Stamp");
    ASSERT_TRUE(type->type_flags & TF_POINTER);
    std::string name = ::testing::TempDir() + "ber_encode_output_file.ber";
    for (uint32_t flags : {uint32_t(DEFINITE), uint32_t(INDEFINITE)}) {
        w.vyrblock = 64;
        std::vector<char> storage(text.begin(), text.end());
        storage.push_back('\0');
        void* cell = storage.data();
        VyrHandle handle = vyrMarkObject(&w, MARK_FILE, const_cast<char*>(name.c_str()));
        ASSERT_NE(handle, 0);
        vyrSetEncodingRules(&w, VYR_BER);
        vyrSetEncodingFlags(&w, flags | CONSTRAIN);
        VyrBuf output{0, reinterpret_cast<unsigned char*>(handle)};
        EXPECT_EQ(vyrEncode(&w, pdu_of(*values, "Stamp"), &cell, &output), 0) << vyrGetErrorMsg(&w);
        EXPECT_EQ(output.length, int32_t(expected.size()));
        EXPECT_EQ(output.value, reinterpret_cast<unsigned char*>(handle));
        vyrSetEncodingFlags(&w, 0);
        vyrUnmarkObject(&w, handle);
        w.vyrblock = 0;
        std::ifstream in(name, std::ios::binary);
        octets written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(written, expected) << flags;
        std::remove(name.c_str());
    }
}

} // namespace

namespace {

// --- The output layer on its own -------------------------------------------------------------------

// Drives the output writer of a world as an encode call does: output set up by the memory
// manager (run-time blocks, or a caller's buffer), octets written in one direction, output
// completed.
class output_run {
public:
    output_run(VyrGlobal& world, bool forward, std::vector<unsigned char>* buffer) : w_(world), forward_(forward) {
        w_.encodingFlags = 0;
        w_.errorHandler = raise_error;
        if (forward)
            w_.internalFlags |= IF_FRONT_TO_BACK;
        else
            w_.internalFlags &= ~IF_FRONT_TO_BACK;
        VyrBerEncoderFields& f = w_.codecs.berEncoder;
        f = VyrBerEncoderFields{};
        w_.codecs.output = VyrCodecWindow{};
        int32_t length = 0;
        if (buffer) {
            f.bufferMode = 1;
            f.callerBuffer = buffer->data();
            f.callerLength = uint32_t(buffer->size());
            f.outBuffer = buffer->data();
            length = int32_t(buffer->size());
        }
        w_.codecs.output.block =
            w_.memoryManager->mm_begin_encode_output(&w_, &f.outBuffer, &length, forward ? 1 : 0);
        w_.codecs.output.length = uint32_t(length);
        w_.codecs.output.pos = forward ? 0 : w_.codecs.output.length;
    }
    ~output_run() { w_.internalFlags &= ~IF_FRONT_TO_BACK; }
    // Writes a run of octets (the memory order is the output order in both directions).
    void put(const octets& bytes) { ber_put_bytes(&w_, uint32_t(bytes.size()), bytes.data()); }
    // Completes the output and returns the encoding.
    octets finish() {
        VyrBerEncoderFields& f = w_.codecs.berEncoder;
        unsigned char* buffer = f.outBuffer;
        int32_t length = 0;
        w_.memoryManager->mm_end_encode_output(&w_, ber_out_used(&w_), &buffer, &length, 0);
        octets result(buffer, buffer + length);
        if (f.bufferMode == 0)
            vyrFreeBuf(&w_, buffer);
        return result;
    }

private:
    VyrGlobal& w_;
    bool forward_;
};

// Three items written as one group come back in the order of their octets, between what was
// written before and after the group, in both directions, in run-time blocks (of 64 octets,
// so that items cross blocks) and in a caller's buffer.
TEST_F(BerEncodeSimple, OutputGroupsSortTheirItems) {
    VyrGlobal& w = values->world();
    const octets a{0x02, 0x01, 0x03}, b{0x02, 0x01, 0x01}, c{0x02, 0x02, 0x01, 0x00};
    octets built(100, 0x04);
    built[1] = 0x62;   // a 98-octet OCTET STRING: sorts after the INTEGERs
    const octets long_item = built;
    const octets head{0x31, 0x80}, tail{0x00, 0x00};
    octets expected = head;
    for (const octets* item : {&b, &a, &c, &long_item})
        expected.insert(expected.end(), item->begin(), item->end());
    expected.insert(expected.end(), tail.begin(), tail.end());
    for (bool forward : {true, false}) {
        for (bool caller : {false, true}) {
            w.vyrblock = caller ? 0 : 64;
            std::vector<unsigned char> buffer(300, 0xEE);
            output_run run(w, forward, caller ? &buffer : nullptr);
            // Backward writing visits the items last first and writes what follows first.
            const octets* items[] = {&a, &long_item, &b, &c};
            run.put(forward ? head : tail);
            ber_out_group_begin(&w);
            for (int i = 0; i < 4; ++i) {
                if (i > 0)
                    ber_out_group_next(&w);
                run.put(*items[i]);
            }
            ber_out_group_finish(&w, true, 0);
            run.put(forward ? tail : head);
            EXPECT_EQ(run.finish(), expected) << "forward " << forward << " caller " << caller;
            w.vyrblock = 0;
        }
    }
}

// Without sorting the items read in the order in which they were written; with the mask 0x20
// the constructed bit of the first octet does not count.
TEST_F(BerEncodeSimple, OutputGroupsKeepOrderOrIgnoreTheConstructedBit) {
    VyrGlobal& w = values->world();
    const octets x{0xA1, 0x00}, y{0x80, 0x01, 0x07};   // [1] constructed, [0] primitive
    for (bool forward : {true, false}) {
        output_run plain(w, forward, nullptr);
        ber_out_group_begin(&w);
        plain.put(x);
        ber_out_group_next(&w);
        plain.put(y);
        ber_out_group_finish(&w, false, 0);
        // Unsorted items read in the order in which they were written, in both directions.
        EXPECT_EQ(plain.finish(), (octets{0xA1, 0x00, 0x80, 0x01, 0x07})) << forward;
        output_run masked(w, forward, nullptr);
        ber_out_group_begin(&w);
        masked.put(x);
        ber_out_group_next(&w);
        masked.put(y);
        ber_out_group_finish(&w, true, 0x20);
        EXPECT_EQ(masked.finish(), (octets{0x80, 0x01, 0x07, 0xA1, 0x00})) << forward;
    }
}

// The writers' own encodings: base-128 subidentifiers, big-endian numbers, identifier octets
// of every class, lengths at the edges of their forms.
TEST_F(BerEncodeSimple, WriterPrimitives) {
    VyrGlobal& w = values->world();
    for (bool forward : {true, false}) {
        output_run run(w, forward, nullptr);
        const auto step = [&](auto write) { write(); };
        octets expected;
        // Write in encoding order forward; backward in reverse order of the pieces.
        std::vector<std::pair<std::function<void()>, octets>> pieces = {
            {[&] { ber_put_tag(&w, tag_word(TAG_APPLICATION, 5), true); }, {0x65}},
            {[&] { ber_put_tag(&w, tag_word(TAG_PRIVATE, 200), false); }, {0xDF, 0x81, 0x48}},
            {[&] { ber_put_length(&w, 127); }, {0x7F}},
            {[&] { ber_put_length(&w, 128); }, {0x81, 0x80}},
            {[&] { ber_put_length(&w, 256); }, {0x82, 0x01, 0x00}},
            {[&] { ber_put_length(&w, 0x1000000); }, {0x84, 0x01, 0x00, 0x00, 0x00}},
            {[&] { ber_put_base128(&w, 127); }, {0x7F}},
            {[&] { ber_put_base128(&w, 128); }, {0x81, 0x00}},
            {[&] { ber_put_base128(&w, 0xFFFFFFFF); }, {0x8F, 0xFF, 0xFF, 0xFF, 0x7F}},
            {[&] { ber_put_be_int(&w, 3, 0x123456789ull); }, {0x34, 0x56, 0x78, 0x9A}},
            {[&] { ber_put_eocs(&w, 2); }, {0x00, 0x00, 0x00, 0x00}},
        };
        // 0x123456789 in three octets is 45 67 89.
        pieces[9].second = {0x45, 0x67, 0x89};
        for (auto& piece : pieces)
            expected.insert(expected.end(), piece.second.begin(), piece.second.end());
        if (forward)
            for (auto& piece : pieces)
                step(piece.first);
        else
            for (auto it = pieces.rbegin(); it != pieces.rend(); ++it)
                step(it->first);
        EXPECT_EQ(run.finish(), expected) << forward;
    }
    EXPECT_EQ(ber_length_size(127), 1u);
    EXPECT_EQ(ber_length_size(128), 2u);
    EXPECT_EQ(ber_length_size(65536), 4u);
    EXPECT_EQ(base128_size(16383), 2u);
    EXPECT_EQ(base128_size(16384), 3u);
}

// Lists are visited last node first through the work stack.
TEST_F(BerEncodeSimple, ListsVisitedLastFirst) {
    VyrGlobal& w = values->world();
    struct node {
        node* next;
        int value;
    } n3{nullptr, 3}, n2{&n3, 2}, n1{&n2, 1};
    EXPECT_EQ(ber_list_push_all(&w, &n1), 3u);
    EXPECT_EQ(static_cast<node*>(ber_list_pop(&w))->value, 3);
    EXPECT_EQ(static_cast<node*>(ber_list_pop(&w))->value, 2);
    EXPECT_EQ(static_cast<node*>(ber_list_pop(&w))->value, 1);
    EXPECT_EQ(ber_list_push_all(&w, nullptr), 0u);
}

} // namespace

namespace {

// The constraint checker runs before anything is written: a violation ends the call with its
// message and no output; NOCONSTRAIN skips it.
TEST_F(BerEncodeSimple, ConstraintViolationBeforeEncoding) {
    const ct_type_entry* type = values->type_named("Byte");
    ASSERT_NE(type, nullptr);
    ASSERT_GE(type->c_size, 2u);
    int64_t value = 200;
    encoded e = encode(*values, "Byte", &value, VYR_DER);
    EXPECT_EQ(e.rc, 17) << e.message;
    EXPECT_TRUE(e.bytes.empty());
    EXPECT_EQ(encode(*values, "Byte", &value, VYR_DER, CONSTRAIN).bytes, (octets{0x02, 0x02, 0x00, 0xC8}));
}

} // namespace

namespace {

// Runs `body` with the world over a copy of its table header changed by `change`.
void with_header(VyrGlobal& w, const std::function<void(control_table&)>& change, const std::function<void()>& body) {
    const control_table* saved = w.controlTable;
    control_table copy = *saved;
    change(copy);
    w.controlTable = &copy;
    body();
    w.controlTable = saved;
}

// The table's format version must be 15 (row 5); a PDU-table entry of 0xFFFF names no PDU
// (row 3).
TEST_F(BerEncodeSimple, TableVersionAndEmptyPduEntry) {
    VyrGlobal& w = values->world();
    int64_t five = 5;
    with_header(w, [](control_table& t) { t.format_version = 14; }, [&] {
        encoded e = encode(*values, "Int", &five, VYR_BER, CONSTRAIN);
        EXPECT_EQ(e.rc, 7);
        EXPECT_NE(e.message.find("0007S: The files generated by the ASN.1 compiler are incompatible with the "
                                 "runtime library version, 15"),
                  std::string::npos)
            << e.message;
    });
    int32_t pdu = pdu_of(*values, "Int");
    std::vector<uint16_t> pdus(w.controlTable->pdu_table, w.controlTable->pdu_table + w.controlTable->pdu_count);
    pdus[pdu - 1] = CT_NO_TYPE;
    with_header(w, [&](control_table& t) { t.pdu_table = pdus.data(); }, [&] {
        VyrBuf output{0, nullptr};
        vyrSetEncodingFlags(&w, CONSTRAIN);
        EXPECT_EQ(vyrEncode(&w, pdu, &five, &output), 3);
        vyrSetEncodingFlags(&w, 0);
    });
}

// With the extended flag 0x02 the number is a type index counted from 0.
TEST_F(BerEncodeSimple, TypeIndexesInPlaceOfPduNumbers) {
    VyrGlobal& w = values->world();
    const control_table* table = w.controlTable;
    int32_t index = int32_t(table->pdu_table[pdu_of(*values, "Tag30") - 1]);
    int64_t five = 5;
    uint32_t saved = w.extendedFlags;
    w.extendedFlags |= XF_TYPE_INDEX;
    vyrSetEncodingRules(&w, VYR_DER);
    vyrSetEncodingFlags(&w, CONSTRAIN);
    VyrBuf output{0, nullptr};
    ASSERT_EQ(vyrEncode(&w, index, &five, &output), 0) << vyrGetErrorMsg(&w);
    EXPECT_EQ(octets(output.value, output.value + output.length), (octets{0x9E, 0x01, 0x05}));
    vyrFreeBuf(&w, output.value);
    output = VyrBuf{0, nullptr};
    EXPECT_EQ(vyrEncode(&w, int32_t(table->type_count), &five, &output), 3);
    vyrSetEncodingFlags(&w, 0);
    w.extendedFlags = saved;
}

} // namespace

namespace {

// The form of each type kind: primitive, constructed, or settled per value (strings under
// CER); kinds without an encoding have none.
TEST_F(BerEncodeSimple, FormOfEveryKind) {
    VyrGlobal& w = values->world();
    const struct {
        std::vector<uint32_t> kinds;
        int32_t ber;
        int32_t cer;
    } rows[] = {
        {{0, 1, 5, 6, 7, 8, 26, 27, 28, 29, 30, 55, 58, 59, 60, 62, 63, 74, 78}, BER_FORM_PRIMITIVE, BER_FORM_PRIMITIVE},
        {{2, 3, 4, 20, 21, 22, 23, 24, 25, 53, 54, 68, 75}, BER_FORM_PRIMITIVE, BER_FORM_PER_VALUE},
        {{9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 45, 46, 47, 48, 51, 56, 57, 64, 65, 76, 77},
         BER_FORM_CONSTRUCTED,
         BER_FORM_CONSTRUCTED},
        {{31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44}, BER_FORM_CONSTRUCTED, BER_FORM_PER_VALUE},
        {{49, 50, 52, 61, 66, 67, 69, 70, 71, 72, 73, 79, 80, 81, 82, 83, 84}, 0, 0},
    };
    ct_type_entry type{};
    uint32_t seen = 0;
    for (const auto& row : rows) {
        for (uint32_t kind : row.kinds) {
            type.kind = kind;
            w.encodingRules = VYR_DER;
            EXPECT_EQ(ber_form_of_kind(&w, &type), row.ber) << kind;
            w.encodingRules = VYR_CER;
            EXPECT_EQ(ber_form_of_kind(&w, &type), row.cer) << kind;
            ++seen;
        }
    }
    EXPECT_EQ(seen, CT_KIND_COUNT);
    w.encodingRules = VYR_BER;
}

// A DER length count runs as BER but counts the DER form of times (their seconds kept).
TEST_F(BerEncodeOidTime, DerLengthCountKeepsTheDerFormOfTimes) {
    VyrTimeRecord t{2016, 1, 18, 13, 44, 0, 0, 0, 1, TIME_FORM_NO_SECONDS};
    const ct_type_entry* type = values->type_named("Gen");
    void* cell = &t;
    void* value = (type->type_flags & TF_POINTER) ? static_cast<void*>(&cell) : static_cast<void*>(&t);
    VyrGlobal& w = values->world();
    for (auto [rules, length] : {std::pair{VYR_BER, 15}, std::pair{VYR_DER, 17}}) {
        vyrSetEncodingRules(&w, rules);
        vyrSetEncodingFlags(&w, DETERMINE_ENC_LENGTH | CONSTRAIN);
        VyrBuf output{0, nullptr};
        ASSERT_EQ(vyrEncode(&w, pdu_of(*values, "Gen"), value, &output), 0) << vyrGetErrorMsg(&w);
        EXPECT_EQ(output.length, length) << rules;
        EXPECT_EQ(vyrGetEncodingRules(&w), rules);
    }
    vyrSetEncodingFlags(&w, 0);
}

} // namespace

namespace {

// With the flag that asks for the fault trap the call registers its thread and still encodes;
// a failure under the trap ends the call the same way.
TEST_F(BerEncodeSimple, UnderTheFaultTrap) {
    int64_t five = 5;
    EXPECT_EQ(encode(*values, "Wrapped", &five, VYR_DER, ARM_TRAP).bytes, (octets{0xA1, 0x03, 0x02, 0x01, 0x05}));
    VyrGlobal& w = values->world();
    vyrSetEncodingRules(&w, VYR_DER);
    vyrSetEncodingFlags(&w, ARM_TRAP);
    VyrBuf output{0, nullptr};
    EXPECT_EQ(vyrEncode(&w, 0, &five, &output), 3);
    EXPECT_EQ(output.length, 0);
    vyrSetEncodingFlags(&w, 0);
}

} // namespace

namespace {

// A checker that answers with a code instead of raising (the one linked while the value layer
// has registered nothing) ends the call with that code: nothing is encoded unchecked.
TEST(BerEncodeChecker, CheckerAnsweringWithACode) {
    {
        ber_values v("ber_simple.asn");
        // The fixture links the value layer; take it away and link the world's checker anew.
        register_value_services(nullptr);
        link_constraint_checker(&v.world());
        int64_t five = 5;
        encoded e = encode(v, "Int", &five, VYR_DER);
        EXPECT_EQ(e.rc, 35);
        EXPECT_NE(e.message.find("Constraint checker DLL failed"), std::string::npos) << e.message;
        EXPECT_EQ(encode(v, "Int", &five, VYR_DER, CONSTRAIN).bytes, (octets{0x02, 0x01, 0x05}));
    }
    link_value_api();
}

// A caller's buffer with a negative length is refused (row 1) before anything is written.
TEST_F(BerEncodeSimple, NegativeBufferLength) {
    VyrGlobal& w = values->world();
    unsigned char buffer[8];
    int64_t five = 5;
    vyrSetEncodingRules(&w, VYR_DER);
    vyrSetEncodingFlags(&w, CONSTRAIN);
    VyrBuf output{-8, buffer};
    EXPECT_EQ(vyrEncode(&w, pdu_of(*values, "Int"), &five, &output), 1);
    EXPECT_EQ(output.length, 0);
    vyrSetEncodingFlags(&w, 0);
}

// The type name of an encoder's level: a name without a prefix as it stands, a name after its
// prefix (one octet with the top bit set, or flags below 32 with one base-128 number each),
// the kind name (looked up later) for a type without a name of its own.
TEST(BerEncodeNames, LevelsShowTheNameAfterItsPrefix) {
    struct Row {
        const char* name;
        uint16_t flags;
        const char* shown;  // null: the kind name
    } rows[] = {
        {"Pair", 0, "Pair"},
        {"\x81Marked", 0, "Marked"},
        {"\x01\x85\x03Kept", 0, "Kept"},
        {"Hidden", TF_ANONYMOUS, nullptr},
        {nullptr, 0, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name ? row.name : "(none)");
        ct_type_entry type{};
        type.name = row.name;
        type.type_flags = row.flags;
        type.kind = K_SEQUENCE;
        error_context_node node{};
        ber_enc_name_type(&node, &type);
        if (row.shown) {
            ASSERT_NE(node.typeName, nullptr);
            EXPECT_EQ(std::string(node.typeName), row.shown);
        } else {
            EXPECT_EQ(node.typeName, KIND_NAME_LATER);
            EXPECT_EQ(node.codec[CTX_KIND_NAME_TYPE], reinterpret_cast<uintptr_t>(&type));
        }
    }
}

} // namespace
