// Simple-value texts over the types the compiler builds from testdata/values/display.asn, and
// what the value printer does with the compiled print-function types: a compiled table keeps
// the functions by name (header flag 0x0002), so the printer writes those values itself.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "integration/values/display_fixture.h"
#include "runtime/api/value_api.h"
#include "runtime/core/api_frame.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/world_options.h"
#include "runtime/notation/simple_value_text.h"

namespace {

struct length_pointer {
    uint32_t length;
    const void* data;
};

std::string text_of(VyrGlobal* world, const ct_type_entry* type, const void* value) {
    if (!type)
        return "<no type>";
    char* text = simple_value_text(world, type, value);
    if (!text)
        return "<null>";
    std::string copy = text;
    vyrFreeMemory(world, text);
    return copy;
}

std::string printed;

TEST(CompiledSimpleValueText, TextsOfTheCompiledForms) {
    CompiledDisplayWorld world;
    ASSERT_TRUE(world.ready());
    VyrGlobal* w = world.get();
    int32_t five = 5;
    uint32_t blue = 2;
    EXPECT_EQ(text_of(w, world.type("Num"), &five), "5");
    EXPECT_EQ(text_of(w, world.type("Color"), &blue), "2");
    const unsigned char nine_bits[] = {0xAA, 0x80};
    length_pointer bits{9, nine_bits};
    EXPECT_EQ(text_of(w, world.type("Bits"), &bits), "'10101010 1'B");
    length_pointer ab{2, "AB"};
    EXPECT_EQ(text_of(w, world.type("AsciiOctets"), &ab), "'4142'H");
    length_pointer ia5{3, "a\rb"};
    EXPECT_EQ(text_of(w, world.type("Ia5"), &ia5), "{\"a\",{0,13},\"b\"}");
    const uint16_t bmp[] = {0x00E9};
    length_pointer bmp_value{1, bmp};
    EXPECT_EQ(text_of(w, world.type("Bmp"), &bmp_value), "{0,0,0,233}");
    const unsigned char oid[] = {0x2A, 0x86, 0x48};
    length_pointer oid_value{3, oid};
    EXPECT_EQ(text_of(w, world.type("Oid"), &oid_value), "{ 1 2 840 }");
    VyrTimeRecord record{2024, 1, 2, 3, 4, 5, 7, 0, 0};
    EXPECT_EQ(text_of(w, world.type("Gen"), &record), "\"20240102030405.007\"");
    struct {
        uint16_t length;
        const unsigned char* data;
    } huge{5, reinterpret_cast<const unsigned char*>("\xFF\x7F\xFF\xFF\xFF")};
    EXPECT_EQ(text_of(w, world.type("Huge"), &huge), "-2147483649");
}

TEST(CompiledSimpleValueText, CompiledPrintFunctionTypesArePrintedByThePrinter) {
    CompiledDisplayWorld world;
    ASSERT_TRUE(world.ready());
    VyrGlobal* w = world.get();
    ASSERT_NE(w->controlTable->flags & CT_ALWAYS_SET, 0);
    link_value_api();   // registers the value printer behind VyrPrintPDU
    vyrSetUserPrintFunction(w, nullptr, [](VyrGlobal*, const char* text) { printed += text; });
    printed.clear();
    // AsciiOctets is PDU 10.
    ASSERT_EQ(world.pdu(10), world.type("AsciiOctets"));
    length_pointer ab{2, "AB"};
    EXPECT_EQ(VyrPrintPDU(w, 10, &ab), 0);
    EXPECT_EQ(printed, "value AsciiOctets ::= '4142'H\n");
}

} // namespace
