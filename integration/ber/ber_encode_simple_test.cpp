// The BER, CER and DER encoder's entry, output and simple kinds over compiled modules:
// INTEGER, ENUMERATED, BOOLEAN, NULL, REAL, OBJECT IDENTIFIER held as arcs, UTCTime and
// GeneralizedTime records and TIME texts, identifier octets of high tag numbers, short and
// long lengths, definite and indefinite framing, the caller's buffer and its alignment, the
// length-only count, output across blocks and the messages of the entry and of these kinds.
// Every expected encoding is worked out from X.690 by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "integration/ber/ber_value_fixture.h"
#include "runtime/ber/ber_encoder.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_layout.h"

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
    static ber_values* make() { return new ber_values("ber_simple.asn"); }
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
        ber_values v("ber_simple.asn", false, [&](const control_table&, std::vector<ct_type_entry>& types) {
            for (auto& type : types)
                if (definite)
                    type.type_flags |= TF_ATTR_BIT3;
                else
                    type.type_flags &= uint16_t(~TF_ATTR_BIT3);
        });
        int64_t five = 5;
        encoded e = encode(v, "Wrapped", &five, VYR_BER);
        EXPECT_EQ(e.bytes, definite ? octets({0xA1, 0x03, 0x02, 0x01, 0x05})
                                    : octets({0xA1, 0x80, 0x02, 0x01, 0x05, 0x00, 0x00}));
    }
}

// X.690 8.5: REAL contents come from the core's REAL encoder (zero has none; 1 is base 2,
// exponent 0, mantissa 1), here for a REAL held as a double.
TEST(BerEncodeReal, RealGoesThroughTheRealEncoder) {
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
    static ber_values* make() { return new ber_values("ber_oid_time.asn", true); }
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
        if (type->kind == K_OID_27) {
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
        if (type->kind == K_OID_28) {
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
        ASSERT_TRUE(type->kind == K_OID_26 || type->kind == K_OID_27 || type->kind == K_OID_28) << type->kind;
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

// X.690 11.7, 11.8: zero seconds are left out in BER only; DER and CER end in Z; a
// fraction of a second is written without trailing zeros.
TEST_F(BerEncodeOidTime, GeneralizedTimeRecords) {
    VyrTimeRecord t{2016, 1, 18, 13, 44, 0, 0, 0, 1};
    EXPECT_EQ(encode_time(*values, "Gen", t, VYR_BER).bytes, tlv({0x18}, "201601181344Z"));
    EXPECT_EQ(encode_time(*values, "Gen", t, VYR_DER).bytes, tlv({0x18}, "20160118134400Z"));
    EXPECT_EQ(encode_time(*values, "Gen", t, VYR_CER).bytes, tlv({0x18}, "20160118134400Z"));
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
    // Canonical rules write the standard form: a decimal comma becomes a full stop.
    EXPECT_EQ(encode_text(*values, "Stamp", "13:44:05,5", VYR_DER).bytes, tlv({0x0E}, "13:44:05.5"));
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
