// The value-form helpers over type entries that the real compiler writes: values are laid out
// by hand as the entries say (presence masks, CHOICE selectors, linked lists, OBJECT
// IDENTIFIER contents, REAL, TIME and open-type records) and read back through the helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "compiler/testing/ctable_fixture.h"
#include "compiler/testing/testdata_text.h"
#include "runtime/values/value_representation.h"

namespace {

// One compilation shared by the tests of this file.
class CompiledForms : public ::testing::Test {
protected:
    static void SetUpTestSuite() { compilation = new ctable_compilation(testdata_text("values/forms.asn"), "-ber -per"); }
    static void TearDownTestSuite() {
        delete compilation;
        compilation = nullptr;
    }
    void SetUp() override { ASSERT_NE(compilation->table, nullptr) << compilation->messages; }

    const ct_type_entry* named(const char* name) {
        const ct_type_entry* t = compilation->type_named(name);
        EXPECT_NE(t, nullptr) << name;
        return t;
    }
    const control_table* table() { return compilation->table; }

    static ctable_compilation* compilation;
};
ctable_compilation* CompiledForms::compilation = nullptr;

// A zeroed, pointer-aligned block of n octets.
struct block {
    explicit block(size_t n) : words((n + 7) / 8 + 1, 0) {}
    unsigned char* data() { return reinterpret_cast<unsigned char*>(words.data()); }
    std::vector<uint64_t> words;
};

struct mask_case {
    const char* type;
    uint16_t width;
    uint32_t bit;
    std::vector<uint8_t> image;  // the mask's octets in memory after setting the bit
};

// Each case sets one presence bit and checks the mask octets in memory: integer masks are
// little-endian integers whose most significant bit is bit 0; a 5-octet mask is an octet array.
TEST_F(CompiledForms, PresenceBitsLandWhereTheMaskWidthSays) {
    const mask_case cases[] = {
        {"S8", 1, 0, {0x80}},
        {"S8", 1, 7, {0x01}},
        {"S16", 2, 0, {0x00, 0x80}},
        {"S16", 2, 15, {0x01, 0x00}},
        {"S40", 5, 9, {0x00, 0x40, 0x00, 0x00, 0x00}},
        {"S40", 5, 39, {0x00, 0x00, 0x00, 0x00, 0x01}},
    };
    for (const mask_case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " bit " + std::to_string(c.bit));
        const ct_type_entry* type = named(c.type);
        ASSERT_NE(type, nullptr);
        ASSERT_EQ(type->aux_word, c.width);
        block value(type->c_size);
        unsigned char* record = value.data();
        write_presence_bit(type, record, c.bit, true);
        EXPECT_EQ(std::vector<uint8_t>(record, record + c.width), c.image);
        for (uint32_t i = 0; i < type->count; ++i) {
            const ct_field_entry& field = table()->field_table[type->first_index + i];
            bool expected = uint32_t(field.presence_bit) == c.bit;
            EXPECT_EQ(presence_bit_is_set(type, record, uint32_t(field.presence_bit)), expected) << i;
            EXPECT_EQ(structure_component_presence(table(), type, record, i),
                      expected ? component_presence::present : component_presence::absent)
                << i;
            component_ref ref = component_at(table(), type, record, i);
            EXPECT_EQ(ref.code, COMPONENT_OK);
            EXPECT_EQ(ref.address, expected ? record + field.offset : nullptr) << i;
        }
        // No bit lies beyond the mask's octets.
        EXPECT_FALSE(presence_bit_is_set(type, record, 8u * c.width));
        write_presence_bit(type, record, c.bit, false);
        EXPECT_EQ(std::vector<uint8_t>(record, record + c.width), std::vector<uint8_t>(c.width, 0));
    }
}

TEST_F(CompiledForms, ComponentBeyondTheFieldCountIsRefused) {
    const ct_type_entry* type = named("S8");
    block value(type->c_size);
    EXPECT_EQ(component_at(table(), type, value.data(), 8).code, COMPONENT_NOT_THERE);
    EXPECT_EQ(component_at(table(), named("R"), value.data(), 0).code, COMPONENT_NO_COMPONENTS);
}

struct selector_case {
    uint16_t selector;
    int alternative;  // 0-based index of the chosen alternative, -1 none
};

// The CHOICE's 2-byte selector: 0 chooses nothing, 3 the third alternative (z), 4 is past the
// three alternatives and 0xFFFF reads as a negative selector.
TEST_F(CompiledForms, ChoiceSelectorNamesTheAlternative) {
    const ct_type_entry* type = named("C3");
    ASSERT_EQ(type->kind, uint32_t(K_CHOICE));
    ASSERT_EQ(type->aux_word, 2);
    ASSERT_EQ(type->count, 3u);
    const selector_case cases[] = {{0, -1}, {1, 0}, {3, 2}, {4, -1}, {0xFFFF, -1}};
    for (const selector_case& c : cases) {
        SCOPED_TRACE(c.selector);
        block value(type->c_size);
        std::memcpy(value.data(), &c.selector, 2);
        const ct_field_entry* chosen = choice_alternative(table(), type, value.data());
        for (uint32_t i = 0; i < 3; ++i) {
            component_ref ref = component_at(table(), type, value.data(), i);
            if (int(i) == c.alternative) {
                EXPECT_EQ(chosen, &table()->field_table[type->first_index + i]);
                EXPECT_EQ(ref.code, COMPONENT_OK);
                EXPECT_EQ(ref.address, value.data() + type->optional_count);
                EXPECT_EQ(ref.address, value.data() + chosen->offset);
            } else {
                EXPECT_EQ(ref.code, COMPONENT_NOT_THERE) << i;
                EXPECT_EQ(ref.address, nullptr);
            }
        }
        if (c.alternative < 0) {
            EXPECT_EQ(chosen, nullptr);
        }
    }
    EXPECT_EQ(choice_selector(type, "\xFF\xFF"), -1);
    // The third alternative is the OCTET STRING.
    block value(type->c_size);
    ASSERT_TRUE(write_choice_selector(type, value.data(), 3));
    EXPECT_EQ(value.data()[0], 0x03);
    EXPECT_EQ(value.data()[1], 0x00);
    component_ref ref = component_at(table(), type, value.data(), 2);
    ASSERT_NE(ref.type, nullptr);
    EXPECT_EQ(ref.type->kind, uint32_t(K_OCTET_STRING_POINTER));
    EXPECT_FALSE(write_choice_selector(type, value.data(), 0x8000));
}

// A linked SET OF: a null slot is the empty list; two hand-made nodes are its elements 0 and 1.
TEST_F(CompiledForms, LinkedListElementsFollowTheNextLinks) {
    const ct_type_entry* type = named("L15");
    ASSERT_EQ(type->kind, uint32_t(K_SET_OF_LINKED));
    void* slot = nullptr;
    EXPECT_EQ(list_element_count(type, &slot), 0u);
    EXPECT_EQ(list_element(type, &slot, 0), nullptr);
    EXPECT_EQ(list_first_node(type, &slot), nullptr);
    EXPECT_EQ(component_at(table(), type, &slot, 0).code, COMPONENT_NOT_THERE);

    block first(list_node_size(type)), second(list_node_size(type));
    int32_t five = 5, seven = 7;
    std::memcpy(first.data() + type->optional_count, &five, 4);
    std::memcpy(second.data() + type->optional_count, &seven, 4);
    store_pointer(first.data(), second.data());
    slot = first.data();
    EXPECT_EQ(list_element_count(type, &slot), 2u);
    EXPECT_EQ(list_element(type, &slot, 0), first.data() + type->optional_count);
    EXPECT_EQ(list_element(type, &slot, 1), second.data() + type->optional_count);
    EXPECT_EQ(list_element(type, &slot, 2), nullptr);
    component_ref ref = component_at(table(), type, &slot, 1);
    ASSERT_EQ(ref.code, COMPONENT_OK);
    ASSERT_NE(ref.type, nullptr);
    EXPECT_EQ(get_int_sized(ref.address, ref.type->aux_word), 7);
}

// The compiler keeps an OBJECT IDENTIFIER as BER contents octets through a pointer: {1 2 840
// 113549} is 2A 86 48 86 F7 0D (X.690 8.19: 1 x 40 + 2, then base-128 subidentifiers).
TEST_F(CompiledForms, EncodedObjectIdentifierThroughAPointer) {
    const ct_type_entry* type = named("O63");
    ASSERT_EQ(type->kind, uint32_t(K_OID_ENCODED));
    ASSERT_EQ(type->upper_bound, 0xFFFFFFFFu);
    EXPECT_EQ(type->type_flags & TF_UPPER_BOUND, 0);
    EXPECT_FALSE(encoded_oid_is_inline(type));
    static const unsigned char contents[] = {0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D};
    block value(type->c_size);
    ASSERT_TRUE(write_length_field(type, value.data(), 6));
    store_pointer(value.data() + type->optional_count, contents);
    value_contents got{};
    ASSERT_TRUE(read_value_contents(type, value.data(), &got));
    EXPECT_EQ(got.length, 6u);
    EXPECT_EQ(got.data, contents);
}

// REAL with a selector: 0 holds a double, 1 a pointer to a text.
TEST_F(CompiledForms, MixedRealHoldsADoubleOrAText) {
    const ct_type_entry* type = named("R");
    ASSERT_EQ(type->kind, uint32_t(K_REAL_MIXED));
    block value(type->c_size);
    double number = 2.5;
    std::memcpy(value.data() + type->optional_count, &number, sizeof number);
    real_contents r = read_real(type, value.data());
    EXPECT_EQ(r.form, real_form::binary);
    EXPECT_EQ(r.number, 2.5);

    static const char text[] = "PLUS_INFINITY";
    value.data()[0] = 1;
    store_pointer(value.data() + type->optional_count, text);
    r = read_real(type, value.data());
    EXPECT_EQ(r.form, real_form::text);
    EXPECT_EQ(r.text, text);

    value.data()[0] = 2;
    EXPECT_EQ(read_real(type, value.data()).form, real_form::none);
}

// TIME is held through a pointer to its ISO 8601 text.
TEST_F(CompiledForms, TimeTextThroughThePointerFlag) {
    const ct_type_entry* type = named("T");
    ASSERT_EQ(type->kind, uint32_t(K_TIME));
    ASSERT_TRUE(type->type_flags & TF_POINTER);
    EXPECT_EQ(type->kind_datum, 14u);
    static const char text[] = "2026-12-17";
    const void* slot = text;
    EXPECT_EQ(value_form(type, &slot), reinterpret_cast<const unsigned char*>(text));
    value_contents got{};
    ASSERT_TRUE(read_value_contents(type, value_form(type, &slot), &got));
    EXPECT_EQ(got.length, 10u);
    const void* none = nullptr;
    EXPECT_EQ(value_form(type, &none), nullptr);
}

// An open type of the default layout: PDU number, {length, encoding}, decoded value.
TEST_F(CompiledForms, OpenTypeRecordOfTheDefaultLayout) {
    const ct_type_entry* type = named("OT");
    ASSERT_EQ(type->kind, uint32_t(K_OPEN_TYPE));
    ASSERT_EQ(type->count, 0u);
    open_type_layout layout = open_type_layout_of(type);
    EXPECT_EQ(layout.pdu_width, 4u);
    EXPECT_EQ(layout.encoding_at, 8u);
    EXPECT_EQ(layout.decoded_at, 24u);
    static const unsigned char encoding[] = {0x02, 0x01, 0x05};
    int32_t decoded = 5;
    VyrOpenType record{3, {3, const_cast<unsigned char*>(encoding)}, &decoded};
    open_type_parts parts{};
    ASSERT_TRUE(read_open_type(type, &record, &parts));
    EXPECT_EQ(parts.pdu, 3);
    EXPECT_EQ(parts.length, 3);
    EXPECT_EQ(parts.encoding, encoding);
    EXPECT_EQ(parts.decoded, &decoded);
}

struct pointer_string_case {
    const char* type;
    uint32_t kind;
    uint16_t width;      // of the length field
    uint32_t length;     // stored length (bits for BIT STRING, characters for BMPString)
};

// The {length, pointer} forms that the compiler chooses by default: the length field has the
// type's width and the data pointer lies at the data offset.
TEST_F(CompiledForms, LengthAndPointerForms) {
    const pointer_string_case cases[] = {
        {"OS", K_OCTET_STRING_POINTER, 4, 3},
        {"IA", K_CHAR_STRING_POINTER, 2, 5},
        {"BS", K_BIT_STRING_POINTER, 2, 12},
        {"BMP", K_BMP_STRING, 4, 2},
        {"HI", K_HUGE_INTEGER, 2, 9},
    };
    static const unsigned char data[16] = {0x01, 0x02, 0x03};
    for (const pointer_string_case& c : cases) {
        SCOPED_TRACE(c.type);
        const ct_type_entry* type = named(c.type);
        ASSERT_NE(type, nullptr);
        ASSERT_EQ(type->kind, c.kind);
        ASSERT_EQ(type->aux_word, c.width);
        block value(type->c_size);
        ASSERT_TRUE(write_length_field(type, value.data(), c.length));
        // The length's octets, little-endian in the type's width.
        std::vector<uint8_t> expected(c.width, 0);
        expected[0] = uint8_t(c.length);
        EXPECT_EQ(std::vector<uint8_t>(value.data(), value.data() + c.width), expected);
        store_pointer(value.data() + type->optional_count, data);
        value_contents got{};
        ASSERT_TRUE(read_value_contents(type, value.data(), &got));
        EXPECT_EQ(got.length, c.length);
        EXPECT_EQ(got.data, data);
    }
    // A 2-octet length field cannot hold 65536.
    block value(16);
    EXPECT_FALSE(write_length_field(named("IA"), value.data(), 0x10000));
}

struct zone_case {
    const char* type;
    int16_t offset;
    uint8_t utc;
    time_zone_form expected;
};

// The time record's zone: the UTC flag wins, then a non-zero difference; without either a
// UTCTime is UTC and a GeneralizedTime local time.
TEST_F(CompiledForms, TimeRecordZones) {
    const zone_case cases[] = {
        {"GT", 0, 1, time_zone_form::utc},      {"GT", 60, 0, time_zone_form::offset},
        {"GT", -90, 0, time_zone_form::offset}, {"GT", 0, 0, time_zone_form::local},
        {"UT", 0, 0, time_zone_form::utc},      {"UT", 120, 0, time_zone_form::offset},
    };
    for (const zone_case& c : cases) {
        const ct_type_entry* type = named(c.type);
        ASSERT_NE(type, nullptr);
        ASSERT_EQ(type->c_size, sizeof(VyrTimeRecord));
        VyrTimeRecord record{2026, 12, 17, 10, 30, 0, 0, c.offset, c.utc};
        EXPECT_EQ(time_zone_of(type, &record), c.expected) << c.type << " " << c.offset;
    }
}

} // namespace
