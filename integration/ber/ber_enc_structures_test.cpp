// The BER encoder's constructed kinds over compiled modules: SET and SEQUENCE with OPTIONAL and
// DEFAULT components, the DER order of SET components (X.690 10.3) and the DER and CER order of
// SET OF elements (X.690 11.6), CHOICE, mandatory extension additions, contents constraints,
// open types, and the unknown extensions that relay-safe tables keep. Every expected octet is
// worked out from X.690.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "integration/ber/ber_enc_fixture.h"
#include "runtime/api/value_api.h"
#include "runtime/core/positions.h"
#include "runtime/core/value_layout.h"

namespace {

// Decodes `octets` as `type` and encodes the decoded value again under `rules`.
std::string relay(ber_values& v, const char* type, const std::vector<uint8_t>& octets, int32_t rules, uint32_t flags) {
    std::string encoded;
    std::string failure = v.with_value(type, octets, [&](void* value) {
        encoded = ber_encode_value(v, type, value, rules, flags);
    });
    return failure.empty() ? encoded : failure;
}

class BerEncStructures : public ber_module_suite<BerEncStructures> {
public:
    static ber_values* make() { return ber_enc_module("ber_enc_forms.asn"); }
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

// A value of the SET or SEQUENCE `type` whose INTEGER components `numbers` (1-based component
// number, value) are present; the presence mask is an integer whose bit 0 is its most
// significant bit.
std::vector<unsigned char> structure_value(ber_values& v, const char* type_name,
                                           std::initializer_list<std::pair<uint32_t, int32_t>> numbers) {
    const ct_type_entry* type = v.type_named(type_name);
    const control_table* table = v.world().controlTable;
    std::vector<unsigned char> value(type->c_size, 0);
    for (const auto& n : numbers) {
        const ct_field_entry& f = table->field_table[type->first_index + n.first - 1];
        std::memcpy(value.data() + f.offset, &n.second, sizeof n.second);
        if (f.presence_bit < 0) continue;
        uint32_t mask = 0;
        std::memcpy(&mask, value.data(), type->aux_word);
        mask |= (1u << (8 * type->aux_word - 1)) >> f.presence_bit;
        std::memcpy(value.data(), &mask, type->aux_word);
    }
    return value;
}

TEST_F(BerEncStructures, MandatoryExtensionAdditions) {
    check(*values, {"all present", "Extended", "{a 1, b 2, c 3}", VYR_DER, "30 09 02 01 01 81 01 02 82 01 03"});
    check(*values, {"no addition", "Extended", "{a 1}", VYR_DER, "30 03 02 01 01"});
    const ct_type_entry* extended = values->type_named("Extended");
    ASSERT_NE(extended, nullptr);
    ASSERT_TRUE(extended->aux_word == 1 || extended->aux_word == 2 || extended->aux_word == 4);
    // c present after an absent mandatory b: row 68 names b.
    std::vector<unsigned char> value = structure_value(*values, "Extended", {{1, 1}, {3, 3}});
    std::string got = ber_encode_value(*values, "Extended", value.data(), VYR_DER, CONSTRAIN);
    check_encoding(got, "error 5: 0088E", "absent b");
    EXPECT_NE(got.find("\"b\""), std::string::npos) << got;
}

TEST_F(BerEncStructures, MandatoryComponentsOfAdditionGroups) {
    check(*values, {"group and d", "Grouped", "{a 1, b 2, d 4}", VYR_DER, "30 09 02 01 01 81 01 02 83 01 04"});
    // The group is present through c while its mandatory b is absent: row 86 names b.
    std::vector<unsigned char> in_group = structure_value(*values, "Grouped", {{1, 1}, {3, 3}});
    std::string got = ber_encode_value(*values, "Grouped", in_group.data(), VYR_DER, CONSTRAIN);
    check_encoding(got, "error 5: 0095E", "b absent inside its group");
    EXPECT_NE(got.find("\"b\""), std::string::npos) << got;
    // The group is absent as a whole (with its mandatory b) and d follows: an addition group
    // may be absent, so no row; a, then d as [3].
    std::vector<unsigned char> after = structure_value(*values, "Grouped", {{1, 1}, {4, 4}});
    EXPECT_EQ(ber_encode_value(*values, "Grouped", after.data(), VYR_DER, CONSTRAIN), "30 06 02 01 01 83 01 04");
    // Without a later addition the absent group is no fault.
    std::vector<unsigned char> root = structure_value(*values, "Grouped", {{1, 1}});
    EXPECT_EQ(ber_encode_value(*values, "Grouped", root.data(), VYR_DER, CONSTRAIN), "30 03 02 01 01");
}

TEST_F(BerEncStructures, SetOfOctetStringsInOrderOfTheirEncodings) {
    // 04 00 < 04 01 01 < 04 02 00 00 (X.690 11.6), under DER and CER.
    check(*values, {"DER", "Texts", "{'01'H, ''H, '0000'H}", VYR_DER, "31 09 04 00 04 01 01 04 02 00 00"});
    check(*values, {"CER", "Texts", "{'01'H, ''H, '0000'H}", VYR_CER, "31 80 04 00 04 01 01 04 02 00 00 00 00"});
    check(*values, {"BER", "Texts", "{'01'H, ''H, '0000'H}", VYR_BER, "31 09 04 01 01 04 00 04 02 00 00", DEFINITE});
}

TEST_F(BerEncStructures, LengthOnly) {
    // Counting keeps CER's DEFAULT omission (30 80 80 01 01 00 00, 7 octets) but not its removal
    // of trailing 0 bits (03 03 00 80 00, 5 octets, where CER writes 03 02 07 80).
    check(*values, {"CER defaults", "Defaults", "{a 5, b TRUE, c 1}", VYR_CER, "length 7", DETERMINE_ENC_LENGTH});
    check(*values, {"CER named bits", "Flags", "'1000000000000000'B", VYR_CER, "length 5", DETERMINE_ENC_LENGTH});
    check(*values, {"CER named bits written", "Flags", "'1000000000000000'B", VYR_CER, "03 02 07 80"});
    // 24 80, 04 82 03 E8 and 1000 octets, 04 01 and 1 octet, 00 00: 1011 octets.
    check(*values, {"CER segments", "Octets", ("'" + std::string(2002, 'B') + "'H").c_str(), VYR_CER,
                    "length 1011", DETERMINE_ENC_LENGTH});
}

TEST_F(BerEncStructures, TracingLeavesTheOctetsAlone) {
    check(*values, {"DER", "Defaults", "{a 6, b FALSE, c 1}", VYR_DER, "30 09 02 01 06 01 01 00 80 01 01", DEBUGPDU});
    check(*values, {"CER", "Numbers", "{3, 1}", VYR_CER, "31 80 02 01 01 02 01 03 00 00", DEBUGPDU});
    check(*values, {"strings", "Octets", "'4142'H", VYR_BER, "04 02 41 42", DEBUGPDU | INDEFINITE});
}

TEST_F(BerEncStructures, SortedElementsWithPositions) {
    link_value_api();
    VyrGlobal* world = &values->world();
    const ct_type_entry* numbers = values->type_named("Numbers");
    void* value = nullptr;
    vn_source source{0, reinterpret_cast<intptr_t>("{3, 1, 256}")};
    ASSERT_EQ(vyrIaLoadValueNotation(world, numbers, &source, &value), 0);
    vyrSetEncodingRules(world, VYR_DER);
    vyrSetEncodingFlags(world, 0);
    VyrBuf output{0, nullptr};
    VyrPositionRecord* tree = nullptr;
    ASSERT_EQ(vyrEncodeWithPositions(world, values->pdu_number("Numbers"), value, &output, &tree), 0)
        << vyrGetErrorMsg(world);
    // The sorted encoding, and a tree whose three elements lie where the sorted octets put them.
    const unsigned char expected[12] = {0x31, 0x0A, 0x02, 0x01, 0x01, 0x02, 0x01, 0x03, 0x02, 0x02, 0x01, 0x00};
    ASSERT_EQ(output.length, 12);
    EXPECT_EQ(std::memcmp(output.value, expected, 12), 0);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->length, 12u);
    std::vector<uint32_t> starts;
    for (VyrPositionRecord* r = tree->firstChild; r != nullptr; r = r->next) starts.push_back(r->start);
    EXPECT_EQ(starts, (std::vector<uint32_t>{2, 5, 8}));
    vyrFreePositionTree(world, tree);
    vyrFreeBuf(world, output.value);
    vyrIaFreeValue(world, numbers, value);
}

TEST_F(BerEncStructures, AnyWritesItsStoredEncoding) {
    const ct_type_entry* any = values->type_named("Anything");
    ASSERT_NE(any, nullptr);
    ASSERT_EQ(any->kind, uint32_t(K_ANY_POINTER));
    unsigned char stored[5] = {0x30, 0x03, 0x02, 0x01, 0x07};
    counted_value v(any, 5, stored, 0, true);
    EXPECT_EQ(ber_encode_value(*values, "Anything", v.value(), VYR_DER), "30 03 02 01 07");
    EXPECT_EQ(ber_encode_value(*values, "Anything", v.value(), VYR_CER), "30 03 02 01 07");
    counted_value empty(any, 0, nullptr, 0, true);
    check_encoding(ber_encode_value(*values, "Anything", empty.value(), VYR_DER), "error 5: 0089E", "empty ANY");
}

// The compiled table names no contained PDU for a contents constraint (the entry's width word
// is 0), and Inner, referenced by the constraint, is no PDU; the suite puts in the PDU number of
// Count, an INTEGER like Inner, as a table that records the contained PDU has it.
class BerEncContained : public ber_module_suite<BerEncContained> {
public:
    static ber_values* make() {
        return ber_enc_module("ber_enc_forms.asn", false, [](const control_table& table, std::vector<ct_type_entry>& types) {
            uint16_t inner_pdu = patched_pdu_named(table, types, "Count");
            for (ct_type_entry& t : types)
                if (t.kind == K_CONTENTS_CONSTRAINED) t.aux_word = inner_pdu;
        });
    }
};

TEST_F(BerEncContained, ContainedValues) {
    // Decoded with the contained value (the string is cleared), encoded again: the contained
    // INTEGER 5 (02 01 05) becomes the OCTET STRING's contents by a nested encode under the
    // same rules.
    const std::vector<uint8_t> holding = {0x30, 0x05, 0x04, 0x03, 0x02, 0x01, 0x05};
    EXPECT_EQ(relay(*values, "Holding", holding, VYR_DER, 0), "30 05 04 03 02 01 05");
    EXPECT_EQ(relay(*values, "Holding", holding, VYR_CER, 0), "30 80 04 03 02 01 05 00 00");
    const std::vector<uint8_t> three_hundred = {0x30, 0x06, 0x04, 0x04, 0x02, 0x02, 0x01, 0x2C};
    EXPECT_EQ(relay(*values, "Holding", three_hundred, VYR_BER, INDEFINITE), "30 80 04 04 02 02 01 2C 00 00");
    // The holder is put back after each encode: encoding the same value twice gives the same.
    std::string twice;
    std::string failure = values->with_value("Holding", holding, [&](void* value) {
        std::string first = ber_encode_value(*values, "Holding", value, VYR_DER);
        twice = first + " | " + ber_encode_value(*values, "Holding", value, VYR_DER);
    });
    EXPECT_EQ(failure + twice, "30 05 04 03 02 01 05 | 30 05 04 03 02 01 05");
}

TEST_F(BerEncStructures, ContentsConstraintKeptAsOctets) {
    // Decoded keeping the container (extended flag 0x20): its octets go out as they are.
    const std::vector<uint8_t> holding = {0x30, 0x05, 0x04, 0x03, 0x02, 0x01, 0x05};
    VyrGlobal& world = values->world();
    uint32_t saved = world.extendedFlags;
    world.extendedFlags |= 0x20;
    EXPECT_EQ(relay(*values, "Holding", holding, VYR_DER, 0), "30 05 04 03 02 01 05");
    EXPECT_EQ(relay(*values, "Holding", holding, VYR_CER, 0), "30 80 04 03 02 01 05 00 00");
    world.extendedFlags = saved;
}

// --- Open types -------------------------------------------------------------------------------------

TEST_F(BerEncStructures, OpenTypes) {
    const ct_type_entry* open = values->type_named("Open");
    ASSERT_NE(open, nullptr);
    ASSERT_EQ(open->kind, uint32_t(K_OPEN_TYPE));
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

// Deferred-decoding open types: Wrapped ([6] EXPLICIT INTEGER) and Retagged ([5] INTEGER, its
// tag in place of the referenced type's) made kind 64 over the PDU Count (INTEGER), as the
// DeferDecoding directive makes them.
class BerEncDeferred : public ber_module_suite<BerEncDeferred> {
public:
    static ber_values* make() {
        return ber_enc_module("ber_enc_forms.asn", false, [](const control_table& table, std::vector<ct_type_entry>& types) {
            uint16_t count_pdu = patched_pdu_named(table, types, "Count");
            for (ct_type_entry& t : types) {
                if (t.name == nullptr) continue;
                const char* name = ctable_compilation::skip_name_prefix(t.name);
                bool wrapped = std::strcmp(name, "Wrapped") == 0;
                if (!wrapped && std::strcmp(name, "Retagged") != 0) continue;
                t.kind = K_OPEN_TYPE_DEFERRED;
                t.c_size = sizeof(VyrOpenType);
                t.count = 0;
                t.aux_word = 0;
                t.type_flags = 0;
                t.first_index = count_pdu;
                t.optional_count = wrapped ? 0 : 1;
            }
        });
    }
};

TEST_F(BerEncDeferred, StoredEncodings) {
    unsigned char stored[3] = {0x02, 0x01, 0x05};
    VyrOpenType value{0, {3, stored}, nullptr};
    // The stored encoding brings the INTEGER tag; the frame adds the explicit [6] around it.
    EXPECT_EQ(ber_encode_value(*values, "Wrapped", &value, VYR_DER), "A6 03 02 01 05");
    EXPECT_EQ(ber_encode_value(*values, "Wrapped", &value, VYR_CER), "A6 80 02 01 05 00 00");
    // Retagged: [5] replaces the stored identifier, the stored length and contents follow.
    EXPECT_EQ(ber_encode_value(*values, "Retagged", &value, VYR_DER), "85 01 05");
    EXPECT_EQ(ber_encode_value(*values, "Retagged", &value, VYR_CER), "85 01 05");
    unsigned char sequence[5] = {0x30, 0x03, 0x02, 0x01, 0x07};
    VyrOpenType constructed{0, {5, sequence}, nullptr};
    // The stored identifier's constructed bit gives the form of the replacing tag.
    EXPECT_EQ(ber_encode_value(*values, "Retagged", &constructed, VYR_DER), "A5 03 02 01 07");
}

TEST_F(BerEncDeferred, DecodedValues) {
    // The decoder keeps the referenced INTEGER in a block that the record's decoded word
    // addresses; a null word is refused with row 71.
    int32_t five = 5;
    VyrOpenType value{0, {0, nullptr}, &five};
    check_encoding(ber_encode_value(*values, "Wrapped", &value, VYR_DER), "error 5: 0143E", "no IGNORE_DEFER_DECODING");
    EXPECT_EQ(ber_encode_value(*values, "Wrapped", &value, VYR_DER, IGNORE_DEFER_DECODING), "A6 03 02 01 05");
    EXPECT_EQ(ber_encode_value(*values, "Wrapped", &value, VYR_BER, IGNORE_DEFER_DECODING | INDEFINITE),
              "A6 80 02 01 05 00 00");
    EXPECT_EQ(ber_encode_value(*values, "Retagged", &value, VYR_DER, IGNORE_DEFER_DECODING), "85 01 05");
    VyrOpenType empty{0, {0, nullptr}, nullptr};
    EXPECT_EQ(ber_encode_value(*values, "Wrapped", &empty, VYR_DER, IGNORE_DEFER_DECODING).rfind("error", 0), 0u);
}

// --- The DER order of SET components decided at run time ---------------------------------------

// The table's order of Mixed is the canonical one (c by its smallest tag [0], then b [2]); with
// the canonical-order flag cleared the encoder sorts the encodings by their outermost tags at
// run time, the constructed bit ignored: b's [2] (A2) before the chosen alternative's [3] (83).
class BerEncRuntimeSetOrder : public ber_module_suite<BerEncRuntimeSetOrder> {
public:
    static ber_values* make() {
        return ber_enc_module("ber_enc_forms.asn", false, [](const control_table&, std::vector<ct_type_entry>& types) {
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
    // The values are loaded through an unchanged compilation of the module, whose value
    // interface reads the SET in its compiled order.
    link_value_api();
    ber_values plain("ber_enc_forms.asn");
    for (const encode_case& c : cases)
        check_encoding(ber_encode_loaded(plain, *values, c.type, c.notation, c.rules, c.flags), c.expected, c.label);
}

TEST_F(BerEncStructures, SetInTableOrderWithoutRuntimeSort) {
    check(*values, {"compiled order", "Mixed", "{c y : 7, b {v 1}}", VYR_DER, "31 08 83 01 07 A2 03 02 01 01"});
}

// --- The list forms -------------------------------------------------------------------------------

class BerEncLists : public ber_module_suite<BerEncLists> {
public:
    static ber_values* make() { return ber_enc_module("ber_lists.asn", true); }
};

TEST_F(BerEncLists, EveryListForm) {
    const encode_case cases[] = {
        {"linked", "Ints", "{1, 2, 3}", VYR_DER, "30 09 02 01 01 02 01 02 02 01 03"},
        {"linked, forward", "Ints", "{1, 2, 3}", VYR_BER, "30 80 02 01 01 02 01 02 02 01 03 00 00", INDEFINITE},
        {"array by pointer", "IntArray", "{1, 2, 3}", VYR_DER, "30 09 02 01 01 02 01 02 02 01 03"},
        {"array by pointer, CER", "IntArray", "{1, 2}", VYR_CER, "30 80 02 01 01 02 01 02 00 00"},
        {"doubly linked", "IntDLinked", "{1, 2, 3}", VYR_DER, "30 09 02 01 01 02 01 02 02 01 03"},
        {"head record", "IntHeaded", "{1, 2, 3}", VYR_DER, "30 09 02 01 01 02 01 02 02 01 03"},
        {"head record, forward", "IntHeaded", "{1, 2}", VYR_CER, "30 80 02 01 01 02 01 02 00 00"},
        {"empty", "Ints", "{}", VYR_DER, "30 00"},
        // The array inside Boxed, [0] IMPLICIT under automatic tags.
        {"array in the value", "Boxed", "{pair {1, 2}, tail 3}", VYR_DER, "30 0B A0 06 02 01 01 02 01 02 81 01 03"},
        {"array in the value, forward", "Boxed", "{pair {1, 2}, tail 3}", VYR_BER,
         "30 80 A0 80 02 01 01 02 01 02 00 00 81 01 03 00 00", INDEFINITE},
        // SET OF OCTET STRING in a linked list, sorted written backward and forward.
        {"sorted linked list", "Names", "{'0202'H, '01'H}", VYR_DER, "31 07 04 01 01 04 02 02 02"},
        {"sorted linked list, CER", "Names", "{'0202'H, '01'H}", VYR_CER, "31 80 04 01 01 04 02 02 02 00 00"},
    };
    for (const encode_case& c : cases) check(*values, c);
}

TEST_F(BerEncLists, ArrayInsideTheValueHoldsItsBound) {
    link_value_api();
    VyrGlobal* world = &values->world();
    const ct_type_entry* boxed = values->type_named("Boxed");
    ASSERT_NE(boxed, nullptr);
    const ct_field_entry& pair_field = world->controlTable->field_table[boxed->first_index];
    const ct_type_entry& pair = world->controlTable->type_table[pair_field.type_index];
    ASSERT_EQ(pair.kind, uint32_t(K_SEQUENCE_OF_INLINE));
    void* value = nullptr;
    vn_source source{0, reinterpret_cast<intptr_t>("{pair {1, 2}, tail 3}")};
    ASSERT_EQ(vyrIaLoadValueNotation(world, boxed, &source, &value), 0);
    // A count of 3 in an array of 2: refused even under NOCONSTRAIN (X.680 SIZE(0..2)).
    unsigned char* count = static_cast<unsigned char*>(value) + pair_field.offset;
    uint64_t three = 3, two = 2;
    std::memcpy(count, &three, pair.aux_word);
    check_encoding(ber_encode_value(*values, "Boxed", value, VYR_DER, CONSTRAIN), "error 16: 0016S", "three of two");
    std::memcpy(count, &two, pair.aux_word);
    EXPECT_EQ(vyrIaFreeValue(world, boxed, value), 0);
}

// --- Unknown extensions kept by relay-safe tables ----------------------------------------------

class BerEncRelaySafe : public ber_module_suite<BerEncRelaySafe> {
public:
    static ber_values* make() { return ber_enc_module("ber_relay_safe.asn"); }
};

TEST_F(BerEncRelaySafe, UnknownAdditionsGoOutUnchanged) {
    // Ext {a 1, b TRUE} (automatic tags [0], [1]) with an unknown addition [2] 07 after b.
    EXPECT_EQ(relay(*values, "Ext", {0x30, 0x09, 0x80, 0x01, 0x01, 0x81, 0x01, 0xFF, 0x82, 0x01, 0x07}, VYR_BER,
                    DEFINITE),
              "30 09 80 01 01 81 01 FF 82 01 07");
    EXPECT_EQ(relay(*values, "Ext", {0x30, 0x09, 0x80, 0x01, 0x01, 0x81, 0x01, 0xFF, 0x82, 0x01, 0x07}, VYR_BER,
                    INDEFINITE),
              "30 80 80 01 01 81 01 FF 82 01 07 00 00");
    // Two unknown additions keep their order.
    EXPECT_EQ(relay(*values, "Ext", {0x30, 0x09, 0x80, 0x01, 0x01, 0x83, 0x01, 0x08, 0x84, 0x01, 0x09}, VYR_DER, 0),
              "30 09 80 01 01 83 01 08 84 01 09");
    // An unknown alternative of Alt.
    EXPECT_EQ(relay(*values, "Alt", {0x81, 0x01, 0x05}, VYR_DER, 0), "81 01 05");
}

} // namespace
