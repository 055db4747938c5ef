// PER open types whose type a component relation names (AUTOMATIC_ENCDEC), ALIGNED (A) and
// UNALIGNED (U), and open-type wrappers of 16K octets and more (X.691 11.2, 11.9.3.8).
//
// Working (bits most significant first; the last octet completed with zero bits). The key id is
// INTEGER (0..15): 4 bits. An open type is an unconstrained length determinant (octet-aligned
// in A) and the complete encoding of its value:
//   Count 7 (INTEGER (0..7)): 111 completed -> E0.
//   IA5String "abc": A 03 61 62 63 (length, 8-bit characters); U 00000011 1100001 1100010
//     1100011 completed -> 03 C3 8B 18.
//   Invoke {id 1, argument Count : 7}: A 0001 padded, 01, E0 -> 10 01 E0;
//     U 0001 00000001 11100000 -> 10 1E 00.
//   Invoke {id 2, argument IA5String : "abc"}: A 20 04 03 61 62 63;
//     U 0010 00000100 00000011 11000011 10001011 00011000 -> 20 40 3C 38 B1 80.
//   LateInvoke {argument Count : 7, id 1}: 01 E0, then 0001 -> 01 E0 10 (A and U).
//     {argument IA5String : "abc", id 2}: A 04 03 61 62 63 20; U 04 03 C3 8B 18 20.
//   OpenInvoke {id 5, argument 'E0'H}: no object of the extensible set has id 5, the octets stay:
//     A 0101 padded, 01, E0 -> 50 01 E0; U 0101 00000001 11100000 -> 50 1E 00.
// Long contents (values built below from a pattern, the working in their comments):
//   Exact (OCTET STRING (SIZE (16384))) is its 16384 octets; as an open type of exactly 16K
//     octets: the fragment header C1, the 16384 octets, then the length 00.
//   Bulk (OCTET STRING) of 69997 octets: C4, 65536 octets, the length 4461 (91 6D), 4461 octets
//     = 70000 octets; as an open type: C4, its first 65536 octets, the length 4464 (91 70), the
//     last 4464 octets.
//   Invoke {id 4, Exact}: A 40 then the wrapper; U 0100 then the wrapper. {id 3, Bulk}: A 30;
//     U 0011.
//   Grown {tag 5, exact}: extension bit 1, tag 0000101, the bitmap length 0 000001, bitmap 10
//     -> 10000101 00000011 0; A: padded 85 03 00, then the wrapper; U: the wrapper follows the
//     17 bits. Grown {tag 5, bulk}: bitmap 01 -> 10000101 00000010 1; A 85 02 80.
//   Invoke {id 5, argument Grown : {tag 5, exact}}: the Grown encoding above is 16389 octets
//     in both variants (A 3 + 16386; U 17 bits + 16386 octets, completed); its wrapper: C1, its
//     first 16384 octets, the length 05, its last 5 octets. A 50 then the wrapper; U 0101.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "integration/common/codec_rows.h"
#include "integration/per/per_fixture.h"
#include "runtime/codecs/per/per_dispatch.h"
#include "runtime/core/tests/counting_allocator.h"
#include "runtime/core/value_layout.h"

namespace {

constexpr const char* M = "values/per_relations.asn";
constexpr const char* OPTIONS = "-per -uper -debug";
constexpr codec A = codec::per_aligned;
constexpr codec U = codec::per_unaligned;
constexpr uint32_t AUTO = AUTOMATIC_ENCDEC;
// The value-notation reader keeps an open type's value decoded (no encoding made for it), so
// that the encoder must encode it itself.
constexpr uint32_t DECODED = XF_KEEP_OPEN_DECODED;

std::vector<unsigned char> after_bits(const char* bits, const std::vector<unsigned char>& octets);
std::string hex_of(const std::vector<unsigned char>& v);

void run_rows(const std::vector<codec_row>& rows) {
    per_codec_register();
    if (run_codec_rows(rows, OPTIONS) != 0) GTEST_SKIP() << "no PER encoder in this build";
}

TEST(PerOpenTypes, ArgumentTravelsAsTheTypeItsObjectNames) {
    // Each value once as read (the reader stores the argument's encoding, written as it
    // stands) and once kept decoded (encoded as the PDU the value names); decoded under
    // AUTOMATIC_ENCDEC into the PDU that the id's object names.
    std::vector<codec_row> rows;
    struct relation_case {
        const char* pdu;
        const char* value;
        codec rules;
        const char* hex;
    };
    const relation_case cases[] = {
        {"Invoke", "{ id 1, argument Count : 7 }", A, "10 01 E0"},
        {"Invoke", "{ id 1, argument Count : 7 }", U, "10 1E 00"},
        {"Invoke", "{ id 2, argument IA5String : \"abc\" }", A, "20 04 03 61 62 63"},
        {"Invoke", "{ id 2, argument IA5String : \"abc\" }", U, "20 40 3C 38 B1 80"},
        // The key after the open type: its decode waits until the value is complete.
        {"LateInvoke", "{ argument Count : 7, id 1 }", A, "01 E0 10"},
        {"LateInvoke", "{ argument Count : 7, id 1 }", U, "01 E0 10"},
        {"LateInvoke", "{ argument IA5String : \"abc\", id 2 }", A, "04 03 61 62 63 20"},
        {"LateInvoke", "{ argument IA5String : \"abc\", id 2 }", U, "04 03 C3 8B 18 20"},
        // A value without bits (Fixed, INTEGER (5..5)) and NULL travel as the octet 00:
        // A 0111 padded, 01, 00 -> 70 01 00; U 0111 00000001 00000000 -> 70 10 00. NULL: 80 01
        // 00 and 80 10 00. The decoder reads no bits of the 00.
        {"Invoke", "{ id 7, argument Fixed : 5 }", A, "70 01 00"},
        {"Invoke", "{ id 7, argument Fixed : 5 }", U, "70 10 00"},
        {"Invoke", "{ id 8, argument NULL : NULL }", A, "80 01 00"},
        {"Invoke", "{ id 8, argument NULL : NULL }", U, "80 10 00"},
        // An extensible set decodes the ids its objects hold.
        {"OpenInvoke", "{ id 1, argument Count : 7 }", A, "10 01 E0"},
        {"OpenInvoke", "{ id 2, argument IA5String : \"abc\" }", U, "20 40 3C 38 B1 80"},
    };
    for (const relation_case& c : cases) {
        // The decoded value prints with its argument decoded, as it was written.
        rows.push_back({"as read", M, c.pdu, c.value, c.rules, c.hex, codec_expect::round_trip, 0, AUTO, nullptr,
                        c.value});
        rows.push_back({"kept decoded", M, c.pdu, c.value, c.rules, c.hex, codec_expect::round_trip, 0, AUTO,
                        nullptr, c.value, DECODED});
    }
    run_rows(rows);
}

TEST(PerOpenTypes, ProtocolMessagesDecodeTheirProceduresAndTheirIEs) {
    // values/per_procedures.asn: the messages and the IE types lie in modules that are no root
    // modules, and every IE container is an instance of one parameterized field; each instance's
    // relation must look its id up in its own field. Working (ALIGNED):
    //   Procedures-PDU: extension bit 0, the alternative in 1 bit; InitiatingMessage and
    //   SuccessfulOutcome: procedureCode INTEGER (0..255) in one aligned octet, criticality in
    //   2 bits, then the open type: an aligned length and the message's encoding.
    //   A message: extension bit 0, the IE count in 16 aligned bits (SIZE (0..65535)); an IE:
    //   id in 16 aligned bits, criticality 2 bits, the open type.
    //   Session-ID 5 (INTEGER (0..16777215)): the octet count less 1 in 2 bits, 05 -> 00 05.
    //   Cell-ID 7 (INTEGER (0..65535)): 00 07. Cause overload: extension bit 0, index 1 -> 40.
    //   StopRequest {id 0 reject 5, id 1 ignore 7}: 00 00 02 | 00 00 00 02 00 05 |
    //     00 01 40 02 00 07 (15 octets); in initiatingMessage: 00 01 00 0F, then those.
    //   StopResponse {id 2 ignore overload}: 00 00 01 | 00 02 40 01 40 (8 octets); in
    //     successfulOutcome (alternative 1: 01 -> 40): 40 01 00 08, then those.
    constexpr const char* PROCEDURES = "values/per_procedures.asn";
    const char* request =
        "initiatingMessage : { procedureCode 1, criticality reject, value StopRequest : { protocolIEs { "
        "{ id 0, criticality reject, value Session-ID : 5 }, { id 1, criticality ignore, value Cell-ID : 7 } "
        "} } }";
    const char* response =
        "successfulOutcome : { procedureCode 1, criticality reject, value StopResponse : { protocolIEs { "
        "{ id 2, criticality ignore, value Cause : overload } } } }";
    const std::vector<codec_row> rows = {
        {"request", PROCEDURES, "Procedures-PDU", request, A,
         "00 01 00 0F 00 00 02 00 00 00 02 00 05 00 01 40 02 00 07", codec_expect::round_trip, 0, AUTO, nullptr,
         request},
        {"response", PROCEDURES, "Procedures-PDU", response, A, "40 01 00 08 00 00 01 00 02 40 01 40",
         codec_expect::round_trip, 0, AUTO, nullptr, response},
    };
    run_rows(rows);
}

TEST(PerOpenTypes, EmptyWrapperUnderTheCompatibilityBit) {
    // With compatibility bit 0x10 a decoded value without bits other than NULL is wrapped as
    // the length 0 alone: A 0111 padded, 00 -> 70 00; U 0111 00000000 -> 70 00. NULL keeps its
    // octet 00.
    per_codec_register();
    per_world w("per_relations.asn");
    vyrSetExtendedFlags(w.world(), vyrGetExtendedFlags(w.world()) | DECODED);
    w.world()->codecs.berDecoder.compatFlags |= 0x10;
    struct compat_case {
        const char* value;
        int32_t rules;
        const char* hex;
    };
    const compat_case cases[] = {
        {"{ id 7, argument Fixed : 5 }", VYR_PER_ALIGNED, "70 00"},
        {"{ id 7, argument Fixed : 5 }", VYR_PER_UNALIGNED, "70 00"},
        {"{ id 8, argument NULL : NULL }", VYR_PER_ALIGNED, "80 01 00"},
        {"{ id 8, argument NULL : NULL }", VYR_PER_UNALIGNED, "80 10 00"},
    };
    for (const compat_case& c : cases) {
        SCOPED_TRACE(c.value);
        per_result e = w.encode("Invoke", c.value, c.rules, AUTO);
        ASSERT_EQ(e.rc, 0) << e.message;
        EXPECT_EQ(e.hex, c.hex);
    }
}

TEST(PerOpenTypes, LateKeysInListElements) {
    // Each element's open type waits for its own key, found in the element's frame.
    // LateBatch of 20 elements {argument Count : 7, id 1}: the count 20 as one octet (14), then
    // each element: the open type 01 E0 and the id 0001. A: each element starts with an aligned
    // length, so 01 E0 10 twenty times. U: the bits follow each other.
    std::string value = "{";
    std::string aligned = "14";
    std::string bits = "00010100";
    for (int i = 0; i < 20; ++i) {
        value += i ? ", " : " ";
        value += "{ argument Count : 7, id 1 }";
        aligned += " 01 E0 10";
        bits += "00000001" "11100000" "0001";
    }
    value += " }";
    std::string unaligned = hex_of(after_bits(bits.c_str(), {}));
    const std::vector<codec_row> rows = {
        {"array", M, "LateBatch", value.c_str(), A, aligned.c_str(), codec_expect::round_trip, 0, AUTO, nullptr,
         value.c_str()},
        {"array", M, "LateBatch", value.c_str(), U, unaligned.c_str(), codec_expect::round_trip, 0, AUTO, nullptr,
         value.c_str()},
    };
    run_rows(rows);
}

TEST(PerOpenTypes, OctetsStayWhereNoObjectOrNoFlagNamesTheType) {
    const std::vector<codec_row> rows = {
        // Id 5 is no object's id in the extensible set: the argument keeps its octets. (The
        // constraint checker refuses to encode such a value; the decoder accepts it.)
        {"unknown id", M, "OpenInvoke", "{ id 5, argument 'E0'H }", A, "50 01 E0", codec_expect::decode_only, 0, AUTO},
        {"unknown id", M, "OpenInvoke", "{ id 5, argument 'E0'H }", U, "50 1E 00", codec_expect::decode_only, 0, AUTO},
        // Without AUTOMATIC_ENCDEC the octets stay whatever the id.
        {"no flag", M, "Invoke", "{ id 1, argument 'E0'H }", A, "10 01 E0", codec_expect::round_trip, 0, 0, nullptr,
         "{ id 1, argument 'E0'H }"},
        {"no flag", M, "LateInvoke", "{ argument 'E0'H, id 1 }", U, "01 E0 10"},
    };
    run_rows(rows);
}

// An open type whose key comes later is first read as octets and decoded once the key is known;
// the value then holds only the decoded argument, so the call frees the octets. Decoding and
// freeing the value leaves no block behind.
//   LateInvoke { argument Count : 7, id 1 }: the open type 01 E0, then id 0001 -> 01 E0 10 (both
//     variants: the length and the contents fill whole octets).
//   LateInvoke { argument IA5String : "abc", id 2 }: A 04 03 61 62 63 (the wrapper holds the
//     aligned string: length 03 and the octets), id 0010 -> 04 03 61 62 63 20.
//   LateBatch of two { argument Count : 7, id 1 }: A the count 02, then 01 E0 and id 0001 for
//     each element, the next element's length aligned -> 02 01 E0 10 01 E0 10.
//   Invoke { id 1, argument Count : 7 } (key first, decoded at once): A 0001 padded, 01 E0 ->
//     10 01 E0.
// Decodes `octets` as `pdu` under `rules` and `flags`, consuming them all, frees the value and
// expects no block left behind.
void decode_and_free_leave_no_block(per_world& w, const char* pdu_name, std::vector<unsigned char> octets,
                                    int32_t rules, uint32_t flags) {
    VyrGlobal* world = w.world();
    int32_t pdu = w.pdu_of(pdu_name);
    VyrBuf input{int32_t(octets.size()), octets.data()};
    vyrSetEncodingRules(world, rules);
    vyrSetDecodingFlags(world, flags);
    // A first decode settles what the world keeps between calls (a work block for the next).
    void* warm = nullptr;
    VyrBuf first{int32_t(octets.size()), octets.data()};
    ASSERT_EQ(vyrDecode(world, &pdu, &first, &warm), 0) << vyrGetErrorMsg(world);
    EXPECT_EQ(VyrFreePDU(world, pdu, warm), 0);
    CountingAllocator counting;
    void* value = nullptr;
    ASSERT_EQ(vyrDecode(world, &pdu, &input, &value), 0) << vyrGetErrorMsg(world);
    EXPECT_EQ(vyrGetDecodedByteCount(world), int32_t(octets.size()));
    EXPECT_EQ(VyrFreePDU(world, pdu, value), 0);
    EXPECT_EQ(live_blocks, 0);
}

TEST(PerOpenTypes, DecodingAfterLateKeysLeavesNoBlockBehind) {
    per_codec_register();
    per_world w("per_relations.asn");
    struct late_case {
        const char* pdu;
        const char* hex;
        int32_t rules;
    } const cases[] = {
        {"LateInvoke", "01 E0 10", VYR_PER_ALIGNED},
        {"LateInvoke", "01 E0 10", VYR_PER_UNALIGNED},
        {"LateInvoke", "04 03 61 62 63 20", VYR_PER_ALIGNED},
        {"LateBatch", "02 01 E0 10 01 E0 10", VYR_PER_ALIGNED},
        {"Invoke", "10 01 E0", VYR_PER_ALIGNED},
    };
    for (const late_case& c : cases) {
        SCOPED_TRACE(std::string(c.pdu) + " " + c.hex);
        decode_and_free_leave_no_block(w, c.pdu, codec_hex_octets(c.hex), c.rules, AUTO);
    }
}

// --- Failures ------------------------------------------------------------------------------------

class PerOpenTypeErrors : public ::testing::Test {
protected:
    per_world w{"per_relations.asn"};
};

TEST_F(PerOpenTypeErrors, DecodingRefusals) {
    struct refusal {
        const char* what;
        const char* pdu;
        const char* hex;
        int32_t rules;
        uint32_t flags;
        int32_t code;
        int32_t row;
    };
    const refusal cases[] = {
        // Id 6 in a set that is not extensible: no object, no type (row 43, code 44).
        {"closed set", "Invoke", "60 01 E0", VYR_PER_ALIGNED, AUTO, 44, 43},
        {"closed set, key late", "LateInvoke", "01 E0 60", VYR_PER_UNALIGNED, AUTO, 44, 43},
        // An empty open type whose type is known (length 0).
        {"empty", "Invoke", "10 00", VYR_PER_ALIGNED, AUTO, 5, 82},
        // Contents two octets longer than Count needs: 10 03 E0 00 00.
        {"contents too long", "Invoke", "10 03 E0 00 00", VYR_PER_ALIGNED, AUTO, 5, 106},
        // A late key's contents decoded from memory after the key: the IA5String they begin
        // wants five characters that are not in them; the octets after the PDU are not its.
        {"contents too short, key late", "LateInvoke", "01 05 20 41 42 43 44 45", VYR_PER_ALIGNED, AUTO, 4, 45},
    };
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.what);
        per_result r = w.decode(c.pdu, c.hex, c.rules, c.flags);
        EXPECT_EQ(r.rc, c.code) << r.message;
        EXPECT_NE(r.message.find(message_number(c.row)), std::string::npos) << r.message;
    }
    // Traced decodes name the decoded argument; a late key's argument too.
    for (auto [pdu, hex] : {std::pair{"Invoke", "10 01 E0"}, std::pair{"LateInvoke", "01 E0 10"}}) {
        per_result traced = w.decode(pdu, hex, VYR_PER_ALIGNED, AUTO | DEBUGPDU);
        ASSERT_EQ(traced.rc, 0) << traced.message;
        EXPECT_NE(traced.value.find("argument Count : 7"), std::string::npos) << traced.value;
    }
    // Relaxed decoding skips the two surplus octets.
    per_result relaxed = w.decode("Invoke", "10 03 E0 00 00", VYR_PER_ALIGNED, AUTO | VYR_RELAXED);
    ASSERT_EQ(relaxed.rc, 0) << relaxed.message;
    EXPECT_EQ(relaxed.value, "{ id 1, argument Count : 7 }");
    EXPECT_EQ(relaxed.consumed, 5);
}

// The open-type record of Invoke's argument in a value read from notation.
VyrOpenType* argument_of(VyrGlobal* world, const ct_type_entry* type, void* value) {
    const ct_field_entry& f = world->controlTable->field_table[type->first_index + 1];
    return reinterpret_cast<VyrOpenType*>(static_cast<unsigned char*>(value) + f.offset);
}
int32_t saved_pdu = 0;
void save_pdu(VyrGlobal* world, const ct_type_entry* type, void* value) {
    saved_pdu = argument_of(world, type, value)->pduNum;
}
void undo_pdu(VyrGlobal* world, const ct_type_entry* type, void* value) {
    argument_of(world, type, value)->pduNum = saved_pdu;
}
void no_pdu(VyrGlobal* world, const ct_type_entry* type, void* value) {
    save_pdu(world, type, value);
    argument_of(world, type, value)->pduNum = 0;
}
void pdu_beyond_the_table(VyrGlobal* world, const ct_type_entry* type, void* value) {
    save_pdu(world, type, value);
    argument_of(world, type, value)->pduNum = 999;
}

TEST(PerOpenTypes, EncodingRefusals) {
    // CONSTRAIN keeps the constraint checker, which would refuse these values first, out of
    // the way.
    const std::vector<codec_row> rows = {
        // A decoded value with its PDU number but no AUTOMATIC_ENCDEC (row 88).
        {"no flag", M, "Invoke", "{ id 1, argument Count : 7 }", A, "", codec_expect::encode_error, 88, 0, nullptr,
         nullptr, DECODED},
        // A decoded value without PDU number under AUTOMATIC_ENCDEC (row 89).
        {"no number", M, "Invoke", "{ id 1, argument Count : 7 }", U, "", codec_expect::encode_error, 89,
         AUTO | CONSTRAIN, no_pdu, nullptr, DECODED, undo_pdu},
        // A PDU number that names no type (row 43, code 44).
        {"number beyond the table", M, "Invoke", "{ id 1, argument Count : 7 }", A, "", codec_expect::encode_error,
         43, AUTO | CONSTRAIN, pdu_beyond_the_table, nullptr, DECODED, undo_pdu},
    };
    run_rows(rows);
}

// --- Wrappers of 16K octets and more ---------------------------------------------------------------

// Octets of a pattern that shows a misplaced or dropped octet.
std::vector<unsigned char> pattern(size_t n) {
    std::vector<unsigned char> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<unsigned char>((i * 7 + i / 251) & 0xFF);
    return v;
}

std::vector<unsigned char> joined(std::initializer_list<std::vector<unsigned char>> parts) {
    std::vector<unsigned char> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
std::vector<unsigned char> slice(const std::vector<unsigned char>& v, size_t from, size_t to) {
    return std::vector<unsigned char>(v.begin() + long(from), v.begin() + long(to));
}

// `bits` ("0100") followed by `octets`, packed most significant bit first and completed with
// zero bits: the UNALIGNED working, where the wrapper follows the leading fields directly.
std::vector<unsigned char> after_bits(const char* bits, const std::vector<unsigned char>& octets) {
    std::vector<unsigned char> out;
    uint32_t used = 8;
    auto put = [&](int bit) {
        if (used == 8) {
            out.push_back(0);
            used = 0;
        }
        if (bit) out.back() |= static_cast<unsigned char>(0x80 >> used);
        ++used;
    };
    for (const char* p = bits; *p; ++p) put(*p == '1');
    for (unsigned char o : octets)
        for (int k = 7; k >= 0; --k) put((o >> k) & 1);
    return out;
}

std::string hex_of(const std::vector<unsigned char>& v) { return codec_hex_text(v); }

// The wrapper of contents of 16384 to 16511 octets: one 16K fragment (C1), then the rest
// behind its one-octet length.
std::vector<unsigned char> short_tail_wrapper(const std::vector<unsigned char>& contents) {
    size_t rest = contents.size() - 16384;
    EXPECT_LT(rest, 128u);
    return joined({{0xC1}, slice(contents, 0, 16384), {static_cast<unsigned char>(rest)},
                   slice(contents, 16384, contents.size())});
}

struct long_values {
    std::vector<unsigned char> exact = pattern(16384);
    std::vector<unsigned char> bulk = pattern(69997);
    // Exact is its octets; its wrapper is one 16K fragment and the closing length 0.
    std::vector<unsigned char> exact_wrapper = joined({{0xC1}, exact, {0x00}});
    // Bulk's own encoding (70000 octets), then its wrapper.
    std::vector<unsigned char> bulk_encoding =
        joined({{0xC4}, slice(bulk, 0, 65536), {0x91, 0x6D}, slice(bulk, 65536, bulk.size())});
    std::vector<unsigned char> bulk_wrapper =
        joined({{0xC4}, slice(bulk_encoding, 0, 65536), {0x91, 0x70}, slice(bulk_encoding, 65536, 70000)});
    std::string exact_notation = "'" + hex_digits(exact) + "'H";
    std::string bulk_notation = "'" + hex_digits(bulk) + "'H";

    static std::string hex_digits(const std::vector<unsigned char>& v) {
        std::string h = hex_of(v);
        std::string out;
        for (char c : h)
            if (c != ' ') out += c;
        return out;
    }
};

TEST(PerOpenTypes, LongWrappersTravelInFragments) {
    static const long_values v;
    ASSERT_EQ(v.bulk_encoding.size(), 70000u);
    struct long_case {
        const char* pdu;
        std::string value;
        std::string aligned;
        std::string unaligned;
    };
    const long_case cases[] = {
        {"Invoke", "{ id 4, argument Exact : " + v.exact_notation + " }", hex_of(joined({{0x40}, v.exact_wrapper})),
         hex_of(after_bits("0100", v.exact_wrapper))},
        {"Invoke", "{ id 3, argument Bulk : " + v.bulk_notation + " }", hex_of(joined({{0x30}, v.bulk_wrapper})),
         hex_of(after_bits("0011", v.bulk_wrapper))},
        {"Grown", "{ tag 5, exact " + v.exact_notation + " }", hex_of(joined({{0x85, 0x03, 0x00}, v.exact_wrapper})),
         hex_of(after_bits("10000101000000110", v.exact_wrapper))},
        {"Grown", "{ tag 5, bulk " + v.bulk_notation + " }", hex_of(joined({{0x85, 0x02, 0x80}, v.bulk_wrapper})),
         hex_of(after_bits("10000101000000101", v.bulk_wrapper))},
        // A wrapper of 16K octets and more inside another wrapper.
        {"Invoke", "{ id 5, argument Grown : { tag 5, exact " + v.exact_notation + " } }",
         hex_of(joined({{0x50}, short_tail_wrapper(joined({{0x85, 0x03, 0x00}, v.exact_wrapper}))})),
         hex_of(after_bits("0101", short_tail_wrapper(after_bits("10000101000000110", v.exact_wrapper))))},
    };
    std::vector<codec_row> rows;
    for (const long_case& c : cases) {
        rows.push_back({"long, aligned", M, c.pdu, c.value.c_str(), A, c.aligned.c_str(), codec_expect::round_trip, 0,
                        AUTO, nullptr, nullptr, DECODED});
        rows.push_back({"long, unaligned", M, c.pdu, c.value.c_str(), U, c.unaligned.c_str(), codec_expect::round_trip,
                        0, AUTO, nullptr, nullptr, DECODED});
    }
    run_rows(rows);
}

// Open-type contents in several fragments are gathered into a block that grows with each
// fragment; the blocks it outgrows are given back as it grows, so a value kept as octets and
// freed leaves nothing behind. Invoke { id 3, argument Bulk } in ALIGNED: 30 (id 3 in 4 bits,
// padding), then the wrapper C4 + 65536 octets, 91 70 + 4464 octets.
TEST(PerOpenTypes, GatheredFragmentsLeaveNoBlockBehind) {
    static const long_values v;
    per_codec_register();
    per_world w("per_relations.asn");
    decode_and_free_leave_no_block(w, "Invoke", joined({{0x30}, v.bulk_wrapper}), VYR_PER_ALIGNED, 0);
}

TEST(PerOpenTypes, FragmentHeadersOfLongWrappers) {
    // The wrapper's own headers where the working puts them: C1 then 00 after 16384 octets;
    // C4 then 91 70 after 65536 octets. A: behind the leading octets 40 / 85 03 00.
    static const long_values v;
    per_codec_register();
    per_world w("per_relations.asn");
    // The argument is read as a decoded value, which the encoder encodes into its wrapper.
    vyrSetExtendedFlags(w.world(), vyrGetExtendedFlags(w.world()) | DECODED);
    struct header_case {
        const char* pdu;
        std::string value;
        uint32_t flags;
        size_t lead;                                 // octets before the wrapper
        std::vector<std::pair<size_t, std::string>> octets;  // offset in the wrapper, octets there
    };
    const header_case cases[] = {
        {"Invoke", "{ id 4, argument Exact : " + v.exact_notation + " }", AUTO, 1, {{0, "C1"}, {16385, "00"}}},
        {"Invoke", "{ id 3, argument Bulk : " + v.bulk_notation + " }", AUTO, 1, {{0, "C4 C4"}, {65537, "91 70"}}},
        {"Grown", "{ tag 5, exact " + v.exact_notation + " }", 0, 3, {{0, "C1"}, {16385, "00"}}},
        {"Grown", "{ tag 5, bulk " + v.bulk_notation + " }", 0, 3, {{0, "C4 C4"}, {65537, "91 70"}}},
    };
    for (const header_case& c : cases) {
        SCOPED_TRACE(c.pdu);
        per_result e = w.encode(c.pdu, c.value.c_str(), VYR_PER_ALIGNED, c.flags);
        ASSERT_EQ(e.rc, 0) << e.message;
        std::vector<unsigned char> got = codec_hex_octets(e.hex.c_str());
        for (const auto& [offset, expected] : c.octets) {
            std::vector<unsigned char> want = codec_hex_octets(expected.c_str());
            ASSERT_LE(c.lead + offset + want.size(), got.size());
            EXPECT_EQ(hex_of(slice(got, c.lead + offset, c.lead + offset + want.size())), expected)
                << "at wrapper offset " << offset;
        }
        // Asked for its length only, the encoder counts the same octets; traced, it writes them.
        per_result counted = w.encode(c.pdu, c.value.c_str(), VYR_PER_ALIGNED, c.flags | DETERMINE_ENC_LENGTH);
        ASSERT_EQ(counted.rc, 0) << counted.message;
        EXPECT_EQ(counted.hex, "length " + std::to_string(got.size()));
        per_result traced = w.encode(c.pdu, c.value.c_str(), VYR_PER_ALIGNED, c.flags | DEBUGPDU);
        ASSERT_EQ(traced.rc, 0) << traced.message;
        EXPECT_EQ(traced.hex, e.hex);
    }
}

TEST(PerOpenTypes, MisgroupedFragmentsOfAnOpenTypeAreRefusedUnderStrictRules) {
    // Invoke {id 4, ...} whose wrapper holds two fragments of 16K: 40, C1, 16384 octets, C1,
    // 16384 octets, 00. A fragment after a fragment shorter than 64K is refused under strict
    // rules (row 255); without them the contents are 32768 octets where Exact takes 16384, and
    // the surplus fragment is refused as unread contents (row 106).
    static const long_values v;
    per_codec_register();
    per_world w("per_relations.asn");
    std::vector<unsigned char> input = joined({{0x40, 0xC1}, v.exact, {0xC1}, v.exact, {0x00}});
    std::string hex = hex_of(input);
    per_result strict = w.decode("Invoke", hex.c_str(), VYR_PER_ALIGNED, AUTO | STRICT_ENCODING_DECODING_RULES);
    EXPECT_EQ(strict.rc, 5) << strict.message;
    EXPECT_NE(strict.message.find(message_number(255)), std::string::npos) << strict.message;
    per_result lax = w.decode("Invoke", hex.c_str(), VYR_PER_ALIGNED, AUTO);
    EXPECT_EQ(lax.rc, 5) << lax.message;
    EXPECT_NE(lax.message.find(message_number(106)), std::string::npos) << lax.message;
}

} // namespace

namespace {

TEST(PerOpenTypes, DeferredOpenTypesAreRefusedBothWays) {
    // The open types of deferred fields (kinds 64 and 65) have no PER codec: encoding and
    // decoding them fail with row 2 rather than guess a form. Invoke's argument is made one
    // here (its fixed type: Count).
    per_codec_register();
    int32_t count_pdu = per_world("per_relations.asn").pdu_of("Count");
    ASSERT_GT(count_pdu, 0);
    for (uint32_t kind : {uint32_t(K_OPEN_TYPE_DEFERRED), uint32_t(K_OPEN_TYPE_HANDLE)}) {
        SCOPED_TRACE(kind);
        per_world w("per_relations.asn", [&](std::vector<ct_type_entry>& types) {
            for (ct_type_entry& t : types)
                if (t.kind == K_OPEN_TYPE) {
                    t.kind = kind;
                    t.first_index = uint16_t(count_pdu);
                }
        });
        per_result d = w.decode("Invoke", "10 01 E0", VYR_PER_ALIGNED);
        EXPECT_EQ(d.rc, runtime_message_table[2].code) << d.message;
        EXPECT_NE(d.message.find(message_number(2)), std::string::npos) << d.message;
        vyrSetEncodingRules(w.world(), VYR_PER_ALIGNED);
        per_result e = w.encode("Invoke", "{ id 1, argument 7 }", VYR_PER_ALIGNED);
        EXPECT_EQ(e.rc, runtime_message_table[2].code) << e.message;
        EXPECT_NE(e.message.find(message_number(2)), std::string::npos) << e.message;
    }
}

} // namespace
