// The value-notation loader over a compiled module (testdata/values/loading.asn): texts and
// value files, comments and byte-order marks, the "name Type ::=" header, value references and
// their type checks, the remainder after a value, and the character strings of
// CharacterStringLists with references.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/testing/compiled_world.h"
#include "compiler/testing/temp_directory.h"
#include "runtime/core/api_frame.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/table_access.h"
#include "runtime/notation/cstring_notation.h"
#include "runtime/notation/type_match.h"
#include "runtime/notation/value_loader.h"
#include "runtime/values/char_string_conversions.h"
#include "runtime/values/type_queries.h"

namespace {

// The hook records each API code with its detail.
struct Reported {
    int32_t code;
    std::string detail;
};
std::vector<Reported> reported;
int32_t record_hook(VyrGlobal*, int32_t code, const void* detail, const void*) {
    reported.push_back({code, detail ? static_cast<const char*>(detail) : ""});
    return code;
}

struct loading_module {
    static constexpr const char* file = "values/loading.asn";
    static constexpr const char* options = "";
};

// The compiled module's world, with a hook that keeps the detail of each raised code.
class Loader : public CompiledWorld<loading_module> {
protected:
    void SetUp() override {
        CompiledWorld<loading_module>::SetUp();
        vyrIaSetErrorHook(&world, record_hook);
        reported.clear();
    }

    const ct_type_entry* type(const char* name) { return named(name); }
    // Loads `text` (read in place) as a value of `type_name` and frees the value at once.
    int32_t load(const char* type_name, const char* text) {
        vn_source source{0, reinterpret_cast<intptr_t>(text)};
        void* value = nullptr;
        int32_t rc = vyrIaLoadValueNotation(&world, type(type_name), &source, &value);
        if (rc == 0) {
            EXPECT_NE(value, nullptr) << text;
            vn_free_value(&world, type(type_name), value);
        } else {
            EXPECT_EQ(value, nullptr) << text;
        }
        return rc;
    }
};

// The INTEGER field of a value of Count, whatever its width.
int64_t count_value(const ct_type_entry* type, const void* value) {
    return get_int_sized(value, type->c_size);
}

TEST_F(Loader, ValueReferencesAloneAfterCommentsHeadersAndByteOrderMarks) {
    const char* texts[] = {
        "five", "  five  ", "-- comment\nfive", "/* a /* b */ five", "x Count ::= five", "\xEF\xBB\xBF" "five",
        "five}",
    };
    for (const char* text : texts) {
        vn_source source{0, reinterpret_cast<intptr_t>(text)};
        void* value = nullptr;
        ASSERT_EQ(vyrIaLoadValueNotation(&world, type("Count"), &source, &value), 0) << text;
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(count_value(type("Count"), value), 5) << text;
        vn_free_value(&world, type("Count"), value);
    }
}

TEST_F(Loader, ReferencesOfEveryKindFamilyAreCopiedWhole) {
    const std::pair<const char*, const char*> cases[] = {
        {"Count", "five"},  {"Flag", "yes"},     {"Colour", "chosen"}, {"Text", "greeting"},
        {"Wide", "euro"},   {"Name", "accent"},  {"Pair", "pair"},
    };
    for (const auto& [type_name, reference] : cases) {
        vn_source source{0, reinterpret_cast<intptr_t>(reference)};
        void* value = nullptr;
        ASSERT_EQ(vyrIaLoadValueNotation(&world, type(type_name), &source, &value), 0) << reference;
        ASSERT_NE(value, nullptr);
        uint32_t index = 0;
        while (std::strcmp(vyrIaGetValueRefName(&world, index), reference) != 0)
            ++index;
        const void* original = vyrIaGetValueRefValue(&world, index);
        EXPECT_NE(value, original) << reference;
        EXPECT_EQ(vyrIaCompareValues(&world, type(type_name), value, original), 0) << reference;
        vn_free_value(&world, type(type_name), value);
    }
}

TEST_F(Loader, NothingWhereAValueMustStandIsCode23) {
    for (const char* text : {"", "-- only a comment", "/* unclosed", "}", " , five", "   \n\t "}) {
        reported.clear();
        EXPECT_EQ(load("Count", text), 23) << text;
        ASSERT_FALSE(reported.empty()) << text;
        EXPECT_EQ(reported.front().code, 23);
    }
    vn_source none{0, 0};
    void* value = reinterpret_cast<void*>(1);
    EXPECT_EQ(vyrIaLoadValueNotation(&world, type("Count"), &none, &value), 23);
    EXPECT_EQ(value, nullptr);
}

// The type must be an entry of the world's own table: a copy of one (as another table would
// hold it), an address inside an entry and the address after the last entry are refused with
// code 20 before the text is read; the value stays null and the flags are as they were.
TEST_F(Loader, TypeEntriesOfAnotherTableAreCode20) {
    const control_table* table = world.controlTable;
    const ct_type_entry copy = *type("Count");
    const ct_type_entry* foreign[] = {
        &copy,
        reinterpret_cast<const ct_type_entry*>(reinterpret_cast<const char*>(type("Count")) + 4),
        table->type_table + table->type_count,
    };
    uint32_t extended = world.extendedFlags;
    uint32_t api = world.valueApi.optionBits;
    for (const ct_type_entry* t : foreign) {
        reported.clear();
        vn_source source{0, reinterpret_cast<intptr_t>("5")};
        void* value = reinterpret_cast<void*>(1);
        EXPECT_EQ(vyrIaLoadValueNotation(&world, t, &source, &value), 20);
        EXPECT_EQ(value, nullptr);
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_EQ(reported.front().code, 20);
        EXPECT_EQ(world.extendedFlags, extended);
        EXPECT_EQ(world.valueApi.optionBits, api);
    }
    // The entry itself is read.
    EXPECT_EQ(load("Count", "5"), 0);
}

TEST_F(Loader, RemainderAfterTheValueAndStrippingIt) {
    const char* text = "five -- done --  /* and more */ \n";
    vn_source source{0, reinterpret_cast<intptr_t>(text)};
    void* value = nullptr;
    ASSERT_EQ(vyrIaLoadValueNotation(&world, type("Count"), &source, &value), 0);
    EXPECT_EQ(source.length, int32_t(std::strlen(text) - 4));
    vn_free_value(&world, type("Count"), value);
    vn_source rest{source.length, reinterpret_cast<intptr_t>(text + 4)};
    vyrIaStripComments(&rest);
    EXPECT_EQ(rest.length, 0);

    // A counted text: only `length` characters are taken.
    const char* longer = "five and more";
    vn_source counted{4, reinterpret_cast<intptr_t>(longer)};
    ASSERT_EQ(vyrIaLoadValueNotation(&world, type("Count"), &counted, &value), 0);
    EXPECT_EQ(counted.length, 0);
    vn_free_value(&world, type("Count"), value);
}

TEST_F(Loader, StripCommentsStopsAtTheFirstSignificantCharacter) {
    struct Case {
        const char* text;
        int32_t left;
    };
    const Case cases[] = {
        {"  -- c -- x", 1}, {"-- c\n x", 1}, {"/* c */x", 1}, {"/* open", 0}, {"-- open", 0},
        {"x", 1},           {"- x", 3},     {"-- a\n-- b --\t/**/ y ", 2},
    };
    for (const Case& c : cases) {
        vn_source span{int32_t(std::strlen(c.text)), reinterpret_cast<intptr_t>(c.text)};
        vyrIaStripComments(&span);
        EXPECT_EQ(span.length, c.left) << c.text;
        EXPECT_EQ(reinterpret_cast<const char*>(span.data), c.text + std::strlen(c.text) - c.left) << c.text;
    }
}

TEST_F(Loader, ReferencesOfAnotherTypeAreRefusedWithTheirName) {
    EXPECT_EQ(load("Count", "yes"), 22);
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported.front().code, 22);
    EXPECT_EQ(reported.front().detail, "yes");
    // A header with nothing after "::=" is no header: the text is parsed from its start, where
    // the identifier stands before more text and so is no reference.
    EXPECT_NE(load("Count", "five Count ::="), 0);
    // A name that is no reference goes to the parser of the kind, which knows no such name.
    EXPECT_EQ(load("Count", "nothing"), 10);
    EXPECT_EQ(load("Count", "five6"), 10);
}

TEST_F(Loader, ANamedNumberOfTheTypeWinsOverAReference) {
    // "high" is a named number of Level and a value reference of Count: as a Level value it is
    // the named number (parsed by the kind's parser), as a Count value the reference.
    const char* cursor = "high";
    uint32_t index = 0;
    EXPECT_EQ(vn_reference_index(&world, type("Level"), &cursor, &index), 0);
    EXPECT_EQ(index, 0xFFFFFFFFu);
    cursor = "high";
    EXPECT_EQ(vn_reference_index(&world, type("Count"), &cursor, &index), 0);
    EXPECT_NE(index, 0xFFFFFFFFu);
    // "red" is an enumerator of Colour and a reference of Count.
    cursor = "red";
    EXPECT_EQ(vn_reference_index(&world, type("Colour"), &cursor, &index), 0);
    EXPECT_EQ(index, 0xFFFFFFFFu);
    EXPECT_STREQ(cursor, "red");
    cursor = "red";
    EXPECT_EQ(vn_reference_index(&world, type("Count"), &cursor, &index), 0);
    EXPECT_STREQ(vyrIaGetValueRefName(&world, index), "red");
    EXPECT_EQ(vn_name_index(&world, type("Level"), "high", 4), 1);
    EXPECT_EQ(vn_name_index(&world, type("Colour"), "blue", 4), 2);
    EXPECT_EQ(vn_name_index(&world, type("Colour"), "blu", 3), -1);
    EXPECT_EQ(vn_name_index(&world, type("Pair"), "b", 1), 1);
    EXPECT_EQ(vn_name_index(&world, type("Count"), "five", 4), -1);
}

TEST_F(Loader, ValueFilesFromAnOffsetWithCrLfLines) {
    temp_directory directory("vn_loader");
    temp_directory::write_file("value.txt", "-- a value file\r\n\r\nfive");
    temp_directory::write_file("bom.txt", "\xEF\xBB\xBFten five");
    char* name = static_cast<char*>(vyrGetMemory(&world, 16));
    std::strcpy(name, "value.txt");
    VyrHandle handle = vyrMarkObject(&world, 1, name);
    ASSERT_NE(handle, 0);
    vn_source source{0, handle};
    void* value = nullptr;
    ASSERT_EQ(vyrIaLoadValueNotation(&world, type("Count"), &source, &value), 0);
    EXPECT_EQ(source.length, 0);
    EXPECT_EQ(count_value(type("Count"), value), 5);
    vn_free_value(&world, type("Count"), value);

    source = {17, handle};              // after the first line
    ASSERT_EQ(vyrIaLoadValueNotation(&world, type("Count"), &source, &value), 0);
    vn_free_value(&world, type("Count"), value);

    source = {100, handle};             // beyond the end
    EXPECT_EQ(vyrIaLoadValueNotation(&world, type("Count"), &source, &value), 46);
    EXPECT_EQ(value, nullptr);
    vyrFreeMemory(&world, vyrUnmarkObject(&world, handle));

    char* missing = static_cast<char*>(vyrGetMemory(&world, 16));
    std::strcpy(missing, "missing.txt");
    handle = vyrMarkObject(&world, 1, missing);
    source = {0, handle};
    reported.clear();
    EXPECT_EQ(vyrIaLoadValueNotation(&world, type("Count"), &source, &value), 45);
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported.front().detail, "missing.txt");
    vyrFreeMemory(&world, vyrUnmarkObject(&world, handle));
}

TEST_F(Loader, AJumpingCodeEndsTheCallAndReleasesItsFile) {
    // With API flag 0x80 a missing file leaves the call through the trap: the code comes back,
    // reported once, with the file name, and the flags are restored.
    temp_directory directory("vn_loader_jump");
    temp_directory::write_file("present.txt", "five");
    uint32_t api = world.valueApi.optionBits;
    world.valueApi.optionBits |= API_JUMP_ON_FATAL;
    char* missing = static_cast<char*>(vyrGetMemory(&world, 16));
    std::strcpy(missing, "absent.txt");
    VyrHandle handle = vyrMarkObject(&world, 1, missing);
    vn_source source{0, handle};
    void* value = nullptr;
    EXPECT_EQ(vyrIaLoadValueNotation(&world, type("Count"), &source, &value), 45);
    EXPECT_EQ(value, nullptr);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].code, 45);
    EXPECT_EQ(reported[0].detail, "absent.txt");
    EXPECT_EQ(world.valueApi.optionBits, api | API_JUMP_ON_FATAL);
    EXPECT_EQ(world.valueApi.recoveryArmed, 0);
    vyrFreeMemory(&world, vyrUnmarkObject(&world, handle));
    world.valueApi.optionBits = api;
}

TEST_F(Loader, FlagsAreRestoredAfterEveryCall) {
    uint32_t extended = world.extendedFlags;
    uint32_t api = world.valueApi.optionBits;
    load("Count", "five");
    load("Count", "yes");
    load("Count", "");
    EXPECT_EQ(world.extendedFlags, extended);
    EXPECT_EQ(world.valueApi.optionBits, api);
}

TEST_F(Loader, CharacterStringListsTakeReferencesOfTheirType) {
    const ct_type_entry* text = type("Text");
    const char* list = "{ greeting, \"!\", {0, 7} }";
    const char* end = nullptr;
    uint32_t characters = 0, units = 0;
    ASSERT_EQ(cslist_measure(&world, text, list, &end, &characters, &units), 0);
    EXPECT_EQ(characters, 4u);
    EXPECT_EQ(units, 4u);
    EXPECT_EQ(end, list + std::strlen(list));
    unsigned char storage[8] = {};
    unsigned char* out = storage;
    const char* fill_end = end;
    ASSERT_EQ(cslist_fill(&world, text, &out, list, characters, units, &fill_end), 0);
    EXPECT_EQ(out - storage, 4);
    EXPECT_EQ(std::memcmp(storage, "hi!\x07", 4), 0);

    // UTF-8 storage counts octets: the reference's two octets and one more.
    const ct_type_entry* name = type("Name");
    const char* utf8_list = "{ accent, \"x\" }";
    ASSERT_EQ(cslist_measure(&world, name, utf8_list, &end, &characters, &units), 0);
    EXPECT_EQ(units, 3u);
    out = storage;
    fill_end = end;
    ASSERT_EQ(cslist_fill(&world, name, &out, utf8_list, characters, units, &fill_end), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(storage), size_t(out - storage)), "\xC3\xA9x");

    // A reference of another string type is refused.
    const char* wrong = "{ euro }";
    EXPECT_EQ(cslist_measure(&world, text, wrong, &end, &characters, &units), 22);
    // A name that is no reference is no item.
    const char* unknown = "{ nobody }";
    EXPECT_EQ(cslist_measure(&world, text, unknown, &end, &characters, &units), 40);
}

TEST_F(Loader, ComponentErrorsCarryTheNameAndACutText) {
    EXPECT_EQ(vn_raise_component_error(&world, 24, "alpha", "x y"), 24);
    EXPECT_EQ(vn_raise_component_error(&world, 24, nullptr, "z"), 24);
    std::string long_text(2000, 'q');
    EXPECT_EQ(vn_raise_component_error(&world, 24, "name", long_text.c_str()), 24);
    ASSERT_EQ(reported.size(), 3u);
    EXPECT_EQ(reported[0].detail, "alpha#x y");
    EXPECT_EQ(reported[1].detail, "#z");
    EXPECT_EQ(reported[2].detail.size(), 1023u);
    EXPECT_EQ(reported[2].detail.substr(0, 6), "name#q");
}

} // namespace
