// The BER encoder's constructed kinds over compiled modules: SET and SEQUENCE with OPTIONAL and
// DEFAULT components, the DER order of SET components (X.690 10.3) and the DER and CER order of
// SET OF elements (X.690 11.6), CHOICE, mandatory extension additions, contents constraints,
// open types, and the unknown extensions that relay-safe tables keep. Every expected octet is
// worked out from X.690.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "integration/ber/ber_enc_fixture.h"
#include "runtime/core/value_layout.h"

namespace {

class BerEncStructures : public ber_module_suite<BerEncStructures> {
public:
    static ber_values* make() { return new ber_values("ber_enc_forms.asn"); }
};

TEST_F(BerEncStructures, SetComponentsInTagOrder) {
    const encode_case cases[] = {
        // X.690 10.3: [0] before [1] whatever the definition order.
        {"DER", "Pair", "{a 5, b 6}", VYR_DER, "31 06 80 01 06 81 01 05"},
        {"CER", "Pair", "{a 5, b 6}", VYR_CER, "31 80 80 01 06 81 01 05 00 00"},
    };
    for (const encode_case& c : cases) check(*values, c);
}

TEST_F(BerEncStructures, SetOfElementsInOrderOfTheirEncodings) {
    const encode_case cases[] = {
        // X.690 11.6: 02 01 01 < 02 01 03 < 02 02 01 00 as octet strings.
        {"DER", "Numbers", "{3, 1, 256}", VYR_DER, "31 0A 02 01 01 02 01 03 02 02 01 00"},
        {"CER", "Numbers", "{3, 1, 256}", VYR_CER, "31 80 02 01 01 02 01 03 02 02 01 00 00 00"},
        {"BER keeps the stored order", "Numbers", "{3, 1, 256}", VYR_BER, "31 0A 02 01 03 02 01 01 02 02 01 00",
         DEFINITE},
        {"one element", "Numbers", "{5}", VYR_DER, "31 03 02 01 05"},
        {"no element", "Numbers", "{}", VYR_DER, "31 00"},
        {"SEQUENCE OF keeps its order", "Sequence", "{3, 1, 256}", VYR_DER, "30 0A 02 01 03 02 01 01 02 02 01 00"},
        {"SEQUENCE OF, CER", "Sequence", "{3, 1}", VYR_CER, "30 80 02 01 03 02 01 01 00 00"},
    };
    for (const encode_case& c : cases) check(*values, c);
}

TEST_F(BerEncStructures, DefaultComponents) {
    const encode_case cases[] = {
        // X.690 11.5: a DEFAULT component equal to its default is left out in DER and CER.
        {"BER keeps defaults", "Defaults", "{a 5, b TRUE, c 1}", VYR_BER, "30 09 02 01 05 01 01 FF 80 01 01", DEFINITE},
        {"DER leaves them out", "Defaults", "{a 5, b TRUE, c 1}", VYR_DER, "30 03 80 01 01"},
        {"CER leaves them out", "Defaults", "{a 5, b TRUE, c 1}", VYR_CER, "30 80 80 01 01 00 00"},
        {"other values stay", "Defaults", "{a 6, b FALSE}", VYR_DER, "30 06 02 01 06 01 01 00"},
        {"absent defaults", "Defaults", "{c 2}", VYR_BER, "30 03 80 01 02", DEFINITE},
    };
    for (const encode_case& c : cases) check(*values, c);
}

TEST_F(BerEncStructures, AbsentOptionalComponents) {
    const encode_case cases[] = {
        {"definite", "Sparse", "{}", VYR_BER, "30 00", DEFINITE},
        {"indefinite", "Sparse", "{}", VYR_BER, "30 80 00 00", INDEFINITE},
        {"one present", "Sparse", "{y TRUE}", VYR_DER, "30 03 01 01 FF"},
        {"both, indefinite", "Sparse", "{x 1, y FALSE}", VYR_BER, "30 80 02 01 01 01 01 00 00 00", INDEFINITE},
    };
    for (const encode_case& c : cases) check(*values, c);
}

TEST_F(BerEncStructures, Choices) {
    const encode_case cases[] = {
        {"integer alternative", "Pick", "n : 5", VYR_DER, "80 01 05"},
        {"text alternative", "Pick", "t : \"hi\"", VYR_CER, "81 02 68 69"},
    };
    for (const encode_case& c : cases) check(*values, c);
    const ct_type_entry* pick = values->type_named("Pick");
    ASSERT_NE(pick, nullptr);
    // The selector counts alternatives from 1: 0 and 3 name none (row 7).
    for (uint32_t selector : {0u, 3u}) {
        std::vector<unsigned char> value(pick->c_size, 0);
        std::memcpy(value.data(), &selector, pick->aux_word);
        check_encoding(ber_encode_value(*values, "Pick", value.data(), VYR_DER), "error 9: 0009S",
                       "selector " + std::to_string(selector));
    }
}

TEST_F(BerEncStructures, MandatoryExtensionAdditions) {
    check(*values, {"all present", "Extended", "{a 1, b 2, c 3}", VYR_DER, "30 09 02 01 01 81 01 02 82 01 03"});
    check(*values, {"no addition", "Extended", "{a 1}", VYR_DER, "30 03 02 01 01"});
    // c present after an absent mandatory b: row 68 names b.
    const ct_type_entry* extended = values->type_named("Extended");
    ASSERT_NE(extended, nullptr);
    const control_table* table = values->world().controlTable;
    const ct_field_entry& b = table->field_table[extended->first_index + 1];
    const ct_field_entry& c = table->field_table[extended->first_index + 2];
    ASSERT_GE(b.presence_bit, 0);
    ASSERT_GE(c.presence_bit, 0);
    std::vector<unsigned char> value(extended->c_size, 0);
    int32_t a = 1, three = 3;
    std::memcpy(value.data() + table->field_table[extended->first_index].offset, &a, sizeof a);
    std::memcpy(value.data() + c.offset, &three, sizeof three);
    uint32_t mask = 0;
    std::memcpy(&mask, value.data(), extended->aux_word);
    // Bit 0 is the mask's most significant bit.
    uint32_t top = 1u << (8 * extended->aux_word - 1);
    mask |= top >> c.presence_bit;
    std::memcpy(value.data(), &mask, extended->aux_word);
    std::string got = ber_encode_value(*values, "Extended", value.data(), VYR_DER);
    check_encoding(got, "error 5: 0088E", "absent b");
    EXPECT_NE(got.find("b"), std::string::npos) << got;
}

TEST_F(BerEncStructures, ContentsConstraint) {
    // The contained INTEGER 5 (02 01 05) is the OCTET STRING's contents.
    check(*values, {"given encoding", "Holder", "'020105'H", VYR_DER, "04 03 02 01 05"});
    check(*values, {"given encoding, CER", "Holder", "'020105'H", VYR_CER, "04 03 02 01 05"});
}

// --- Open types -------------------------------------------------------------------------------------

TEST_F(BerEncStructures, OpenTypes) {
    const ct_type_entry* open = values->type_named("Open");
    ASSERT_NE(open, nullptr);
    ASSERT_EQ(open->kind, uint32_t(K_OPEN_TYPE_51));
    ASSERT_EQ(open->count, 0u);
    unsigned char stored[3] = {0x02, 0x01, 0x05};
    VyrOpenType with_encoding{0, {3, stored}, nullptr};
    // A stored encoding goes out unchanged.
    EXPECT_EQ(ber_encode_value(*values, "Open", &with_encoding, VYR_DER), "02 01 05");
    EXPECT_EQ(ber_encode_value(*values, "Open", &with_encoding, VYR_CER), "02 01 05");
    VyrOpenType nothing{0, {0, nullptr}, nullptr};
    check_encoding(ber_encode_value(*values, "Open", &nothing, VYR_DER), "error 5: 0090E", "nothing");
    // A decoded value of PDU Octets: encoded in place only with AUTOMATIC_ENCDEC.
    unsigned char ab[2] = {'A', 'B'};
    VyrLengthPointer octets{2, ab};
    VyrOpenType decoded{values->pdu_number("Octets"), {0, nullptr}, &octets};
    check_encoding(ber_encode_value(*values, "Open", &decoded, VYR_DER), "error 5: 0141E", "no AUTOMATIC_ENCDEC");
    if (values->world().controlTable->flags & (CT_AUTOENCDEC | CT_CONSTRAINTS)) {
        EXPECT_EQ(ber_encode_value(*values, "Open", &decoded, VYR_DER, AUTOMATIC_ENCDEC), "04 02 41 42");
        VyrOpenType no_pdu{0, {0, nullptr}, &octets};
        check_encoding(ber_encode_value(*values, "Open", &no_pdu, VYR_DER, AUTOMATIC_ENCDEC), "error 5: 0142E",
                       "no PDU number");
        VyrOpenType bad_pdu{999, {0, nullptr}, &octets};
        check_encoding(ber_encode_value(*values, "Open", &bad_pdu, VYR_DER, AUTOMATIC_ENCDEC), "error 44: 0003S",
                       "PDU number out of range");
    }
}

// --- The DER order of SET components decided at run time ---------------------------------------

// The table's order of Mixed is the canonical one (c by its smallest tag [0], then b [2]); with
// the canonical-order flag cleared the encoder sorts the encodings by their outermost tags at
// run time, the constructed bit ignored: b's [2] (A2) before the chosen alternative's [3] (83).
class BerEncRuntimeSetOrder : public ber_module_suite<BerEncRuntimeSetOrder> {
public:
    static ber_values* make() {
        return new ber_values("ber_enc_forms.asn", false, [](const control_table&, std::vector<ct_type_entry>& types) {
            for (ct_type_entry& t : types)
                if (t.kind == K_SET) t.type_flags &= uint16_t(~TF_CANONICAL_ORDER);
        });
    }
};

TEST_F(BerEncRuntimeSetOrder, SortedByOutermostTag) {
    const encode_case cases[] = {
        {"tag order, constructed bit ignored", "Mixed", "{c y : 7, b {v 1}}", VYR_DER, "31 08 A2 03 02 01 01 83 01 07"},
        {"alternative below", "Mixed", "{c x : 7, b {v 1}}", VYR_DER, "31 08 80 01 07 A2 03 02 01 01"},
        {"X.690 example", "Pair", "{a 5, b 6}", VYR_DER, "31 06 80 01 06 81 01 05"},
        // CER keeps the table's order.
        {"CER", "Mixed", "{c y : 7, b {v 1}}", VYR_CER, "31 80 83 01 07 A2 80 02 01 01 00 00 00 00"},
    };
    for (const encode_case& c : cases) check(*values, c);
}

TEST_F(BerEncStructures, SetInTableOrderWithoutRuntimeSort) {
    check(*values, {"compiled order", "Mixed", "{c y : 7, b {v 1}}", VYR_DER, "31 08 83 01 07 A2 03 02 01 01"});
}

// --- Unknown extensions kept by relay-safe tables ----------------------------------------------

class BerEncRelaySafe : public ber_module_suite<BerEncRelaySafe> {
public:
    static ber_values* make() { return new ber_values("ber_relay_safe.asn"); }
};

// Decodes `octets` as `type` and encodes the decoded value again under `rules`.
std::string relay(ber_values& v, const char* type, const std::vector<uint8_t>& octets, int32_t rules, uint32_t flags) {
    std::string encoded;
    std::string failure = v.with_value(type, octets, [&](void* value) {
        encoded = ber_encode_value(v, type, value, rules, flags);
    });
    return failure.empty() ? encoded : failure;
}

TEST_F(BerEncRelaySafe, UnknownAdditionsGoOutUnchanged) {
    // Ext {a 1, b TRUE} with an unknown addition [2] 07 after b.
    EXPECT_EQ(relay(*values, "Ext", {0x30, 0x09, 0x02, 0x01, 0x01, 0x81, 0x01, 0xFF, 0x82, 0x01, 0x07}, VYR_BER,
                    DEFINITE),
              "30 09 02 01 01 81 01 FF 82 01 07");
    EXPECT_EQ(relay(*values, "Ext", {0x30, 0x09, 0x02, 0x01, 0x01, 0x81, 0x01, 0xFF, 0x82, 0x01, 0x07}, VYR_BER,
                    INDEFINITE),
              "30 80 02 01 01 81 01 FF 82 01 07 00 00");
    // Two unknown additions keep their order.
    EXPECT_EQ(relay(*values, "Ext", {0x30, 0x09, 0x02, 0x01, 0x01, 0x83, 0x01, 0x08, 0x84, 0x01, 0x09}, VYR_DER, 0),
              "30 09 02 01 01 83 01 08 84 01 09");
    // An unknown alternative of Alt.
    EXPECT_EQ(relay(*values, "Alt", {0x81, 0x01, 0x05}, VYR_DER, 0), "81 01 05");
}

} // namespace
