// Display texts of values of the types that the compiler builds from testdata/values/display.asn:
// named numbers and enumerators with and without names, every simple kind family as the
// compiler lays it out, the CSV forms of enumerations and of OCTET STRING types that name a
// print function of their own, and open-type components.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "integration/values/display_fixture.h"
#include "runtime/core/api_frame.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/world_options.h"
#include "runtime/csv/csv_options.h"
#include "runtime/notation/display_text.h"
#include "runtime/notation/type_match.h"
#include "runtime/values/type_queries.h"

namespace {

// The {length, pointer} layout the compiler gives strings, bit strings and encoded OBJECT
// IDENTIFIERs with a 32-bit length.
struct length_pointer {
    uint32_t length;
    const void* data;
};

// The display text, or "<null>" and the API code.
std::string show(VyrGlobal* world, const ct_type_entry* type, const void* value) {
    if (!type)
        return "<no type>";
    world->inner->lastApiError = 0;
    char* text = vyrIaValueToDisplay(world, type, value);
    if (!text)
        return "<null> " + std::to_string(world->inner->lastApiError);
    std::string copy = text;
    vyrIaFreeText(world, text);
    return copy;
}

// Makes the world convert in CSV mode with `enumerated_form` and `octet_string_form`.
void csv_mode(VyrGlobal* world, uint32_t enumerated_form, uint32_t octet_string_form) {
    if (!world->inner->csvContext) {
        world->inner->csvContext = vyrGetMemory(world, sizeof(VyrCsvContext));
        std::memset(world->inner->csvContext, 0, sizeof(VyrCsvContext));
    }
    auto* context = static_cast<VyrCsvContext*>(world->inner->csvContext);
    context->world = world;
    context->options = csv_default_options();
    context->options.enumerated_form = enumerated_form;
    context->options.octet_string_form = octet_string_form;
    vyrIaSetExtraFlags(world, IA_EXTRA_CSV);
}

TEST(CompiledDisplay, NamedNumbersAndEnumerators) {
    CompiledDisplayWorld world;
    ASSERT_TRUE(world.ready());
    const ct_type_entry* num = world.type("Num");
    const ct_type_entry* color = world.type("Color");
    ASSERT_TRUE(num && color);
    ASSERT_EQ(num->aux_word, 4);
    ASSERT_EQ(color->aux_word, 4);
    int32_t five = 5, minus_one = -1, seven = 7;
    uint32_t green = 1, nine = 9;
    EXPECT_EQ(show(world.get(), num, &five), "five");
    EXPECT_EQ(show(world.get(), num, &minus_one), "minusOne");
    EXPECT_EQ(show(world.get(), num, &seven), "7");
    EXPECT_EQ(show(world.get(), color, &green), "green");
    EXPECT_EQ(show(world.get(), color, &nine), "9");
    // CSV mode: names unless the enumerated form asks for numbers.
    csv_mode(world.get(), 0, 0);
    EXPECT_EQ(show(world.get(), num, &five), "five");
    csv_mode(world.get(), CSV_ENUMERATED_AS_NUMBER, 0);
    EXPECT_EQ(show(world.get(), num, &five), "5");
    EXPECT_EQ(show(world.get(), color, &green), "1");
}

TEST(CompiledDisplay, WithoutNamesNumbersAreShown) {
    CompiledDisplayWorld world("-ber -nodebug");
    ASSERT_TRUE(world.ready());
    // PDU 1 is Num, PDU 3 is Color.
    int32_t five = 5;
    uint32_t green = 1;
    EXPECT_EQ(show(world.get(), world.pdu(1), &five), "5");
    EXPECT_EQ(show(world.get(), world.pdu(3), &green), "1");
}

TEST(CompiledDisplay, SimpleKindsAsTheCompilerLaysThemOut) {
    CompiledDisplayWorld world;
    ASSERT_TRUE(world.ready());
    VyrGlobal* w = world.get();
    for (const char* name : {"Bits", "Octets", "Ia5", "Printable", "Utf8", "Bmp", "Universal", "Oid", "RelOid",
                             "Loose"}) {
        const ct_type_entry* t = world.type(name);
        ASSERT_NE(t, nullptr) << name;
        ASSERT_EQ(t->aux_word, 4) << name;
        ASSERT_EQ(t->optional_count, offsetof(length_pointer, data)) << name;
    }
    unsigned char yes = 1;
    EXPECT_EQ(show(w, world.type("Flag"), &yes), "TRUE");
    EXPECT_EQ(show(w, world.type("Nothing"), &yes), "NULL");

    const unsigned char nine_bits[] = {0xAA, 0x80};
    length_pointer bits{9, nine_bits};
    EXPECT_EQ(show(w, world.type("Bits"), &bits), "101010101");
    const unsigned char octets[] = {0x0A, 0xFF};
    length_pointer two{2, octets};
    EXPECT_EQ(show(w, world.type("Octets"), &two), "0AFF");
    EXPECT_EQ(show(w, world.type("Loose"), &two), "0AFF");

    length_pointer ia5{4, "a\r\nb"};
    EXPECT_EQ(show(w, world.type("Ia5"), &ia5), "{\"a\",{0,13},{0,10},\"b\"}");
    length_pointer quote{3, "a\"b"};
    EXPECT_EQ(show(w, world.type("Printable"), &quote), "\"a\"\"b\"");
    length_pointer utf8{4, "x\xC3\xA9y"};
    EXPECT_EQ(show(w, world.type("Utf8"), &utf8), "{\"x\",{0,0,0,233},\"y\"}");
    const uint16_t bmp[] = {'O', 'K'};
    length_pointer bmp_value{2, bmp};
    EXPECT_EQ(show(w, world.type("Bmp"), &bmp_value), "\"OK\"");
    const uint32_t universal[] = {0x20AC};
    length_pointer universal_value{1, universal};
    EXPECT_EQ(show(w, world.type("Universal"), &universal_value), "{0,0,32,172}");

    const unsigned char oid[] = {0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D};   // 1.2.840.113549
    length_pointer oid_value{6, oid};
    EXPECT_EQ(show(w, world.type("Oid"), &oid_value), "{ 1 2 840 113549 }");
    const unsigned char relative[] = {0x03, 0x07};
    length_pointer relative_value{2, relative};
    EXPECT_EQ(show(w, world.type("RelOid"), &relative_value), "{ 3 7 }");

    VyrTimeRecord record{2024, 1, 31, 23, 59, 59, 0, 0, 0};
    EXPECT_EQ(show(w, world.type("Utc"), &record), "\"240131235959Z\"");
    EXPECT_EQ(show(w, world.type("Gen"), &record), "\"20240131235959.000\"");
    const char* moment = "2024-01-31T23:59:59";
    EXPECT_EQ(show(w, world.type("Moment"), &moment), "\"2024-01-31T23:59:59\"");
}

TEST(CompiledDisplay, RealHugeAndFixedSizeBits) {
    CompiledDisplayWorld world;
    ASSERT_TRUE(world.ready());
    VyrGlobal* w = world.get();
    // REAL is the selector form (kind 60): selector 0 and a double.
    const ct_type_entry* ratio = world.type("Ratio");
    ASSERT_NE(ratio, nullptr);
    ASSERT_EQ(ratio->kind, uint32_t(K_REAL_MIXED));
    struct {
        uint32_t selector;
        uint32_t pad;
        double number;
    } real{0, 0, 1.5};
    ASSERT_EQ(ratio->optional_count, offsetof(decltype(real), number));
    EXPECT_EQ(show(w, ratio, &real), "{ mantissa 3, base 2, exponent -1 }");
    vyrSetExtendedFlags(w, 0x40);
    EXPECT_EQ(show(w, ratio, &real), "1.5E+0");
    vyrSetExtendedFlags(w, 0);

    // The HUGE directive keeps the INTEGER as its contents octets.
    const ct_type_entry* huge = world.type("Huge");
    ASSERT_NE(huge, nullptr);
    ASSERT_EQ(huge->kind, uint32_t(K_HUGE_INTEGER));
    struct {
        uint16_t length;
        const unsigned char* data;
    } big{6, reinterpret_cast<const unsigned char*>("\x01\x23\x45\x67\x89\xAB")};
    ASSERT_EQ(huge->optional_count, offsetof(decltype(big), data));
    EXPECT_EQ(show(w, huge, &big), "0x0123456789ab");

    // BIT STRING (SIZE(12)) keeps its 16-bit length: all of its 12 bits are shown.
    const ct_type_entry* fixed = world.type("FixedBits");
    ASSERT_NE(fixed, nullptr);
    struct {
        uint16_t bits;
        const unsigned char* data;
    } twelve{12, reinterpret_cast<const unsigned char*>("\xA5\xF0")};
    ASSERT_EQ(fixed->optional_count, offsetof(decltype(twelve), data));
    EXPECT_EQ(show(w, fixed, &twelve), "101001011111");
}

// The OCTET STRING types that name one of the run-time's print functions use its form in CSV
// mode; a conversion of such a type that fails is an error (87 BCD, 91 time stamp).
TEST(CompiledDisplay, CsvOctetStringsFollowTheTypesPrintFunction) {
    CompiledDisplayWorld world;
    ASSERT_TRUE(world.ready());
    VyrGlobal* w = world.get();
    length_pointer text{2, "AB"};
    const unsigned char bad_bcd[] = {0xAB};
    length_pointer bcd{1, bad_bcd};
    EXPECT_EQ(show(w, world.type("AsciiOctets"), &text), "4142");
    csv_mode(w, 0, 0);
    EXPECT_EQ(show(w, world.type("AsciiOctets"), &text), "AB");
    EXPECT_EQ(show(w, world.type("Octets"), &text), "4142");
    EXPECT_EQ(show(w, world.type("BcdOctets"), &bcd), "<null> 87");
    EXPECT_EQ(show(w, world.type("StampOctets"), &text), "<null> 91");
    // The option alone falls back to hexadecimal when its conversion fails.
    csv_mode(w, 0, CSV_OCTETS_BCD);
    EXPECT_EQ(show(w, world.type("Octets"), &bcd), "AB");
    const unsigned char digits[] = {0x12, 0x34};
    length_pointer good{2, digits};
    EXPECT_EQ(show(w, world.type("Octets"), &good), "1234");
    EXPECT_EQ(show(w, world.type("AsciiOctets"), &text), "AB");
}

// The open-type component of Holder shows its encoding; without one it has no text.
TEST(CompiledDisplay, OpenTypeComponents) {
    CompiledDisplayWorld world;
    ASSERT_TRUE(world.ready());
    const ct_type_entry* holder = world.type("Holder");
    ASSERT_NE(holder, nullptr);
    const control_table* table = world->controlTable;
    const ct_type_entry* body = &table->type_table[table->field_table[holder->first_index + 1].type_index];
    ASSERT_EQ(body->kind, uint32_t(K_OPEN_TYPE));
    ASSERT_EQ(body->count, 0u);
    const unsigned char encoding[] = {0x02, 0x01, 0x05};
    VyrOpenType with{1, {3, const_cast<unsigned char*>(encoding)}, nullptr};
    VyrOpenType without{0, {0, nullptr}, nullptr};
    EXPECT_EQ(show(world.get(), body, &with), "020105");
    EXPECT_EQ(show(world.get(), body, &without), "<null> 0");
}

} // namespace

namespace {

// Value references match only when the DEFAULT values of their components have equal display
// texts; an empty text (that of the empty OCTET STRING) is a text like any other.
TEST(CompiledDisplay, DefaultValuesAreComparedByTheirDisplayTexts) {
    ctable_compilation c("M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                         "Empty1 ::= SEQUENCE { o OCTET STRING DEFAULT ''H }\n"
                         "Empty2 ::= SEQUENCE { o OCTET STRING DEFAULT ''H }\n"
                         "One ::= SEQUENCE { o OCTET STRING DEFAULT '01'H }\n"
                         "Two ::= SEQUENCE { o OCTET STRING DEFAULT '01'H }\n"
                         "END\n",
                         "-ber");
    ASSERT_NE(c.table, nullptr) << c.messages;
    VyrGlobal world{};
    ASSERT_EQ(vyrinit(&world, c.table), 0);
    EXPECT_EQ(vyrIaValueRefMatches(&world, c.type_named("Empty1"), c.type_named("Empty2")), 0);
    EXPECT_EQ(vyrIaValueRefMatches(&world, c.type_named("One"), c.type_named("Two")), 0);
    EXPECT_EQ(vyrIaValueRefMatches(&world, c.type_named("Empty1"), c.type_named("One")), 2);
    vyrterm(&world);
}

} // namespace
