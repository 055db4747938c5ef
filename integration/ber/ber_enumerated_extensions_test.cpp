// An extensible ENUMERATED whose table also lists the placeholder for unknown values among
// the extension entries: the printer and the value interface find it wherever it lies, so
// the last real extension (magenta) keeps its name and the placeholder is no item.
#include <gtest/gtest.h>

#include <string>

#include "integration/common/codec_rows.h"
#include "runtime/values/type_queries.h"

namespace {

constexpr const char* SHADES = R"(Shades DEFINITIONS ::= BEGIN
Shade ::= ENUMERATED { red(5), green(1), blue(3), ..., cyan(10), magenta(11) }
END)";
// Compiled for PER as well, the table sorts the placeholder (-1) before cyan and magenta.
const std::string OPTIONS = std::string(codec_rows_default_options()) + " -per";

// X.690 8.4: the enumerator's number as an INTEGER's contents; 11 is 0B, 10 is 0A.
const codec_row SHADE_ROWS[] = {
    {"last extension", SHADES, "Shade", "magenta", codec::ber, "0A 01 0B"},
    {"first extension", SHADES, "Shade", "cyan", codec::der, "0A 01 0A"},
    {"root", SHADES, "Shade", "green", codec::ber, "0A 01 01"},
};

TEST(BerEnumeratedExtensions, ExtensionsPrintByName) {
    EXPECT_EQ(run_codec_rows(SHADE_ROWS, OPTIONS), 0);
}

TEST(BerEnumeratedExtensions, ValueInterfaceListsRealEnumeratorsOnly) {
    codec_rows_module& m = codec_module_for(SHADES, OPTIONS);
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    const ct_type_entry* shade = m.compilation.type_named("Shade");
    ASSERT_NE(shade, nullptr);
    VyrGlobal* world = &m.world;
    ASSERT_EQ(iaapi_enumerator_count(world, shade), 5u);
    std::string extensions;
    for (uint32_t i = 3; i < 5; ++i) {
        const char* name = iaapi_named_item_name(world, shade, i);
        int64_t value = 0;
        ASSERT_NE(name, nullptr) << i;
        ASSERT_TRUE(iaapi_enumerator_value(world, shade, i, &value)) << i;
        extensions += std::string(name) + "(" + std::to_string(value) + ") ";
    }
    EXPECT_EQ(extensions, "cyan(10) magenta(11) ");
}

} // namespace
