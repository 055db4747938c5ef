// The CSV cell readers over compiled types: BOOLEAN spellings, calendar dates of
// GeneralizedTime, dotted object identifiers in the arc forms, OCTET STRING print formats
// (TBCD, IP address) with the cell scans, the notation of INTEGER and ENUMERATED cells, and
// OBJHANDLE cells that name a file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "integration/csv/csv_world.h"
#include "runtime/core/api_frame.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/value_layout.h"
#include "runtime/csv/csv_cells.h"
#include "runtime/notation/resolved_notation.h"
#include "runtime/notation/simple_value_parsers.h"
#include "runtime/notation/value_loader.h"
#include "runtime/values/type_queries.h"
#include "runtime/values/value_representation.h"

namespace {

using bytes = std::vector<unsigned char>;

class CsvCells : public CsvWorld {
protected:
    void SetUp() override {
        CsvWorld::SetUp();
        if (HasFatalFailure())
            return;
        vyrIaInitCsv(&world, nullptr);
        world.inner->apiStateBits |= IA_EXTRA_CSV;
    }
    // Parses one cell under the CSV rules; the value is kept and freed at the end of the test.
    int32_t cell(const char* type, const char* text, void** value = nullptr) {
        void* v = nullptr;
        int32_t rc = vn_text_to_value(&world, named(type), text, &v);
        if (v)
            values.push_back({named(type), v});
        if (value)
            *value = v;
        return rc;
    }
    // The octets of an OCTET STRING value of a pointer form (kind 20).
    bytes octets(const char* type, void* value) {
        value_contents c{};
        if (!read_value_contents(named(type), value_form(named(type), value), &c))
            return {};
        return bytes(c.data, c.data + c.length);
    }
    VyrCsvContext* context() { return csv_context(&world); }
};

TEST_F(CsvCells, BooleanSpellings) {
    struct spelling {
        const char* text;
        bool value;
        uint32_t form;
    };
    const spelling cases[] = {
        {"1", true, 0x20}, {"0", false, 0x20}, {"true", true, 0x40},
        {"false", false, 0x40}, {"TRUE", true, 0}, {"FALSE", false, 0},
        // Only four characters of "false" are compared; at the end of the text no fifth is taken.
        {"fals", false, 0x40},
    };
    for (const spelling& c : cases) {
        context()->options.boolean_form = 0x99;
        void* value = nullptr;
        ASSERT_EQ(cell("Flag", c.text, &value), 0) << c.text;
        EXPECT_EQ(read_boolean(value), c.value) << c.text;
        EXPECT_EQ(context()->options.boolean_form, c.form) << c.text;
    }
    EXPECT_EQ(cell("Flag", "yes"), 34);
}

TEST_F(CsvCells, CalendarDates) {
    struct date {
        const char* text;
        int32_t code;
        VyrTimeRecord record;
        uint32_t form;
    };
    const date cases[] = {
        {"01/31/24 12:30:00", 0, {2024, 1, 31, 12, 30, 0, 0, 0, 0}, CSV_TIME_SLASHED},
        // Two-digit years from 40 on are of the 1900s.
        {"01/31/45 12:30:00", 0, {1945, 1, 31, 12, 30, 0, 0, 0, 0}, CSV_TIME_SLASHED},
        {"2024-02-29 08:05:09", 0, {2024, 2, 29, 8, 5, 9, 0, 0, 0}, CSV_TIME_DASHED},
        {"2024-13-01 12:00:00", 7, {}, 0},
        {"2024-01-31", 7, {}, 0},
        {"2024-01-31 24:00:00", 7, {}, 0},
        {"2024-01-31 12-00", 7, {}, 0},
    };
    for (const date& c : cases) {
        SCOPED_TRACE(c.text);
        void* value = nullptr;
        ASSERT_EQ(cell("Gen", c.text, &value), c.code);
        if (c.code != 0)
            continue;
        VyrTimeRecord t{};
        std::memcpy(&t, value_form(named("Gen"), value), sizeof t);
        EXPECT_EQ(t.year, c.record.year);
        EXPECT_EQ(t.month, c.record.month);
        EXPECT_EQ(t.day, c.record.day);
        EXPECT_EQ(t.hour, c.record.hour);
        EXPECT_EQ(t.minute, c.record.minute);
        EXPECT_EQ(t.second, c.record.second);
        EXPECT_EQ(context()->options.time_form, c.form);
    }
}

// The arc forms of OBJECT IDENTIFIER come from the directives of the parser's module.
struct oid_forms_module {
    static constexpr const char* file = "values/parsing.asn";
    static constexpr const char* options = "-ber -debug -zemulatecompiler";
};
class CsvOidCells : public CompiledWorld<oid_forms_module> {
protected:
    void SetUp() override {
        CompiledWorld::SetUp();
        if (HasFatalFailure())
            return;
        world.encodingFlags |= TRAPPING;
        vyrIaInitCsv(&world, nullptr);
        world.inner->apiStateBits |= IA_EXTRA_CSV;
    }
};

TEST_F(CsvOidCells, DottedObjectIdentifiers) {
    for (const char* type : {"OidArray", "OidLinked"}) {
        SCOPED_TRACE(type);
        void* value = nullptr;
        ASSERT_EQ(vn_text_to_value(&world, named(type), "1.2.840", &value), 0);
        const unsigned char* form = value_form(named(type), value);
        ASSERT_EQ(oid_arc_count(named(type), form), 3u);
        const uint64_t expected[] = {1, 2, 840};
        for (uint64_t i = 0; i < 3; ++i) {
            uint64_t arc = 0;
            ASSERT_TRUE(oid_arc(named(type), form, i, &arc));
            EXPECT_EQ(arc, expected[i]);
        }
        vn_free_value(&world, named(type), value);
        for (const char* bad : {"x.1", "{ 1 2 }", ""})
            EXPECT_EQ(vn_text_to_value(&world, named(type), bad, &value), 8) << bad;
    }
}

TEST_F(CsvCells, OctetPrintFormats) {
    void* value = nullptr;
    // TBCD digits, low half first: 1 2 -> 21; # (1011) a (1100) -> CB.
    ASSERT_EQ(cell("TbcdDigits", "12#a", &value), 0);
    EXPECT_EQ(octets("TbcdDigits", value), (bytes{0x21, 0xCB}));
    // Not TBCD: the value-notation parser reads the hexadecimal digits.
    ASSERT_EQ(cell("TbcdDigits", "12", &value), 0);
    EXPECT_EQ(octets("TbcdDigits", value), (bytes{0x21}));
    ASSERT_EQ(cell("IpAddress", "10.0.0.1", &value), 0);
    EXPECT_EQ(octets("IpAddress", value), (bytes{10, 0, 0, 1}));
    ASSERT_EQ(cell("IpAddress", "fe80::1", &value), 0);
    bytes v6(16, 0);
    v6[0] = 0xFE;
    v6[1] = 0x80;
    v6[15] = 1;
    EXPECT_EQ(octets("IpAddress", value), v6);
}

TEST_F(CsvCells, CellScans) {
    struct scan {
        uint32_t format;
        const char* text;
        uint32_t length;
        uint32_t end = 0;   // where the cell ends, when not at `length`
    };
    // No column separator configured: ":" ends an IPv4 cell, IPv6 keeps its colons.
    const scan cases[] = {
        {CSV_OCTETS_IP_ADDRESS, "10.0.0.1:8080", 8},
        {CSV_OCTETS_IP_ADDRESS, "fe80::1", 7},
        {CSV_OCTETS_IP_ADDRESS, "fe80::1,next", 7},
        {CSV_OCTETS_IP_ADDRESS, "10.0:1", 4},
        {CSV_OCTETS_IP_ADDRESS, "fe80::1.2", 0},
        {CSV_OCTETS_TBCD, "12#a", 4},
        {CSV_OCTETS_TBCD, "12x", 0},
        {CSV_OCTETS_BCD, "1234;", 4},
        {CSV_OCTETS_BCD, "12#", 0},
        {CSV_OCTETS_ASCII, "a:b  ,c", 3, 5},
        {CSV_OCTETS_ASCII, "", 0},
        {CSV_OCTETS_TIME_STAMP, "2024-01-31 12:30:00", 19},
        {CSV_OCTETS_TIME_STAMP, "01/31/24", 8},
        {CSV_OCTETS_TIME_STAMP, "20240131123000+0100", 19},
        {CSV_OCTETS_TIME_STAMP, "2024/01/31", 0},
    };
    for (const scan& c : cases) {
        uint32_t format = c.format;
        uint32_t stamp = 0;
        const char* end = nullptr;
        EXPECT_EQ(csv_octet_cell_scan(&world, c.text, &format, &stamp, &end), c.length) << c.text;
        EXPECT_EQ(format, c.length ? c.format : 0u) << c.text;
        EXPECT_EQ(end, c.text + (c.end ? c.end : c.length)) << c.text;
    }
    // The cell end with a configured separator and in the column format.
    context()->options.separators = ';';
    EXPECT_TRUE(csv_field_end(&world, ";x", false));
    EXPECT_FALSE(csv_field_end(&world, ",x", false));
    context()->options.record_format = 2;
    EXPECT_FALSE(csv_field_end(&world, ";x", false));
    EXPECT_TRUE(csv_field_end(&world, "\nx", false));
    context()->options.record_format = 0;
    context()->options.separators = 0;
    context()->options.csv_flags = CSV_FLAG_SPACES;
    EXPECT_TRUE(csv_field_end(&world, "   ,", false));
    EXPECT_TRUE(csv_field_end(&world, ":", false));
    EXPECT_FALSE(csv_field_end(&world, ":", true));
}

TEST_F(CsvCells, IntegerNotation) {
    ASSERT_EQ(cell("Colour", "1"), 0);
    EXPECT_EQ(context()->options.enumerated_form, uint32_t(CSV_ENUMERATED_AS_NUMBER));
    ASSERT_EQ(cell("Colour", "green"), 0);
    EXPECT_EQ(context()->options.enumerated_form, 0u);
    // A type without names leaves the form alone.
    context()->options.enumerated_form = CSV_ENUMERATED_AS_NUMBER;
    ASSERT_EQ(cell("Count", "3"), 0);
    EXPECT_EQ(context()->options.enumerated_form, uint32_t(CSV_ENUMERATED_AS_NUMBER));
}

TEST_F(CsvCells, TimeStampStyles) {
    world.extendedFlags &= ~0x6000u;
    EXPECT_EQ(csv_time_stamp_style(&world, false), uint32_t(CSV_OCTETS_TIME_STAMP));
    EXPECT_EQ(csv_time_stamp_style(&world, true), 0u);
    world.extendedFlags |= 0x2000;
    EXPECT_EQ(csv_time_stamp_style(&world, false), uint32_t(CSV_OCTETS_TIME_STAMP_DASHED));
    EXPECT_EQ(csv_time_stamp_style(&world, true), uint32_t(CSV_TIME_DASHED));
    world.extendedFlags ^= 0x6000;
    EXPECT_EQ(csv_time_stamp_style(&world, true), uint32_t(CSV_TIME_SLASHED));
    world.extendedFlags &= ~0x6000u;
}

// An OBJHANDLE cell names a file: the value refers to it by name, length and offset, the CSV
// text gives the same cell back, and the file is neither opened nor deleted.
TEST_F(CsvCells, ObjhandleFileCells) {
    world.inner->apiStateBits &= ~IA_EXTRA_CSV;
    // The component's type entry is the one the reader and the writer see.
    auto* blob = const_cast<ct_type_entry*>(vyrIaGetComponentType(&world, named("Holder"), 1));
    ASSERT_NE(blob, nullptr);
    const uint16_t saved = blob->type_flags;
    blob->type_flags |= TF_MARKED_OBJECTS;
    const std::string file = testing::TempDir() + "csv_objhandle_data.bin";
    std::FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("0123456789ABCDEF", f);
    std::fclose(f);
    csv_options o = csv_with(1, 0x10);
    vyrIaInitCsv(&world, &o);
    void* value = nullptr;
    const std::string text = "id,blob\n1,VYR-OBJHANDLE-file=" + file + ":10:2";
    ASSERT_EQ(read("Holder", text, &value), 0);
    void* cell = nullptr;
    ASSERT_EQ(vyrIaGetComponentValue(&world, named("Holder"), value, 1, &cell), 0);
    ia_marked_object_info info{};
    ASSERT_EQ(value_marked_object_info(&world, blob, cell, &info), 0);
    EXPECT_EQ(info.length, 10u);
    EXPECT_EQ(std::string(static_cast<const char*>(info.data)), file);
    // An OCTET STRING form keeps no byte offset (open types do): the cell comes back with 0.
    const std::string kept = "id,blob\n1,VYR-OBJHANDLE-file=" + file + ":10:0";
    EXPECT_EQ(write("Holder", value, o), kept);
    ASSERT_EQ(read("Holder", kept, &value), 0);
    EXPECT_EQ(write("Holder", value, o), kept);
    for (const char* bad : {":10", ":x:0", "", ":10:"})
        EXPECT_EQ(read("Holder", "id,blob\n1,VYR-OBJHANDLE-file=x.bin" + std::string(bad)), 44) << bad;
    // Still there, unchanged.
    f = std::fopen(file.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char content[32] = {};
    EXPECT_EQ(std::fread(content, 1, sizeof content - 1, f), 16u);
    std::fclose(f);
    // The file objects are unmarked and their names freed by their owner (the free walk of
    // values leaves marked objects alone), then the values are freed.
    for (auto& [type, v] : values) {
        void* slot = nullptr;
        if (vyrIaGetComponentValue(&world, type, v, 1, &slot) == 0 && slot) {
            unsigned char* form = value_form(blob, slot);
            auto handle = reinterpret_cast<VyrHandle>(load_pointer(form + blob->optional_count));
            if (handle)
                vyrFreeMemory(&world, vyrUnmarkObject(&world, handle));
            store_pointer(form + blob->optional_count, nullptr);
            write_length_field(blob, form, 0);
        }
        vyrIaFreeValue(&world, type, v);
    }
    values.clear();
    blob->type_flags = saved;
    std::remove(file.c_str());
}

} // namespace
