// Value references of types held through a pointer and of linked forms, over
// testdata/values/references.asn compiled with -zemulatecompiler: the table keeps each value at
// the level of a pointer-flag block, and loading, CharacterStringLists, copying, comparing,
// printing and freeing must read it so. NUL-terminated UTF8String texts with a SIZE bound read
// back by their octets, not by the character bound.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "compiler/testing/compiled_world.h"
#include "runtime/core/api_frame.h"
#include "runtime/core/world_options.h"
#include "runtime/notation/resolved_notation.h"
#include "runtime/notation/type_match.h"
#include "runtime/notation/value_loader.h"
#include "runtime/notation/value_printer.h"
#include "runtime/values/char_string_conversions.h"
#include "runtime/values/type_queries.h"
#include "runtime/values/value_representation.h"
#include "runtime/values/whole_values.h"

namespace {

struct references_module {
    static constexpr const char* file = "values/references.asn";
    static constexpr const char* options = "-ber -constraints -zemulatecompiler";
};

class References : public CompiledWorld<references_module> {
protected:
    void SetUp() override {
        CompiledWorld::SetUp();
        if (HasFatalFailure())
            return;
        world.encodingFlags |= TRAPPING;   // the tests run with trapping off
        world.inner->userPrintFunction = [](VyrGlobal*, const char* text) { output += text; };
    }
    // Loads `text` as a value of `type_name`; the value (its slot) is freed at the end of the test.
    void* load(const char* type_name, const char* text) {
        vn_source source{0, reinterpret_cast<intptr_t>(text)};
        void* value = nullptr;
        EXPECT_EQ(vyrIaLoadValueNotation(&world, named(type_name), &source, &value), 0) << text;
        if (value)
            loaded.push_back({named(type_name), value});
        return value;
    }
    // The printer's text of a value of PDU `type_name` given as its slot.
    std::string print(const char* type_name, void* value) {
        output.clear();
        EXPECT_EQ(VyrPrintPDU(&world, compilation->pdu_named(type_name), value), 0) << type_name;
        return output;
    }
    // The octets of a character-string value given as its slot.
    std::string octets(const char* type_name, const void* value) {
        value_contents c{};
        const ct_type_entry* t = named(type_name);
        if (!read_value_contents(t, value_form(t, value), &c) || !c.data)
            return "(none)";
        return std::string(reinterpret_cast<const char*>(c.data), size_t(c.length));
    }
    void TearDown() override {
        for (auto& [type, value] : loaded)
            EXPECT_EQ(vyrIaFreeValue(&world, type, value), 0);
        CompiledWorld::TearDown();
    }
    std::vector<std::pair<const ct_type_entry*, void*>> loaded;
    inline static std::string output;
};

// Each reference loads as a value of its type, prints back its value, copies and compares
// equal to its copy and to the same value written out, and differs from another value.
TEST_F(References, LoadPrintCopyCompareAndFree) {
    struct row {
        const char* type;
        const char* reference;
        const char* written;  // the same value in value notation, or null
        const char* other;    // a different value, or null
        const char* printed;
    } rows[] = {
        {"Text", "greeting", "\"hello\"", "\"world\"", "value Text ::= \"hello\"\n"},
        {"Held", "heldAccents", "\"\xC3\xA9\xC3\xA9\"", "\"\xC3\xA9\"",
         "value Held ::= {{0, 0, 0, 233}, {0, 0, 0, 233}}\n"},
        {"Numbers", "numbers", nullptr, nullptr, "value Numbers ::= \n{\n  1,\n  2,\n  3\n}\n"},
        {"HeldPair", "heldPair", nullptr, nullptr, "value HeldPair ::= \n{\n  a 3,\n  b TRUE\n}\n"},
        {"Path", "path", "{ 1 2 840 }", "{ 1 2 841 }", "value Path ::= { 1 2 840 }  -- path --\n"},
        {"HeldPath", "heldPath", "{ 1 3 6 }", "{ 1 3 7 }", "value HeldPath ::= { 1 3 6 }  -- heldPath --\n"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.reference);
        void* by_name = load(r.type, r.reference);
        ASSERT_NE(by_name, nullptr);
        EXPECT_EQ(print(r.type, by_name), r.printed);
        void* copy = nullptr;
        ASSERT_EQ(vyrIaCopyValue(&world, named(r.type), by_name, &copy), 0);
        EXPECT_EQ(vyrIaCompareValues(&world, named(r.type), copy, by_name), 0);
        EXPECT_EQ(print(r.type, copy), r.printed);
        EXPECT_EQ(vyrIaFreeValue(&world, named(r.type), copy), 0);
        if (!r.written)
            continue;
        void* written = load(r.type, r.written);
        void* other = load(r.type, r.other);
        ASSERT_NE(written, nullptr);
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(vyrIaCompareValues(&world, named(r.type), by_name, written), 0);
        EXPECT_NE(vyrIaCompareValues(&world, named(r.type), by_name, other), 0);
    }
}

// An object identifier is printed with the name of the reference of the same value, read where
// the table keeps it (the first node of a linked form, the arcs of a pointer-held one); another
// value gets no name.
TEST_F(References, ObjectIdentifiersNameTheirReference) {
    struct row {
        const char* type;
        const char* text;
        const char* printed;
    } rows[] = {
        {"Path", "{ 1 2 840 }", "value Path ::= { 1 2 840 }  -- path --\n"},
        {"Path", "{ 1 2 841 }", "value Path ::= { 1 2 841 }\n"},
        {"Path", "{ 1 2 }", "value Path ::= { 1 2 }\n"},
        {"HeldPath", "{ 1 3 6 }", "value HeldPath ::= { 1 3 6 }  -- heldPath --\n"},
        {"HeldPath", "{ 1 3 6 1 }", "value HeldPath ::= { 1 3 6 1 }\n"},
    };
    for (const row& r : rows) {
        void* value = load(r.type, r.text);
        ASSERT_NE(value, nullptr) << r.text;
        EXPECT_EQ(print(r.type, value), r.printed);
    }
}

// The permitted single values of a pointer-held type print as a value set: the table keeps
// them at the level of a pointer-flag block.
TEST_F(References, PointerHeldSingleValuesPrintAsAValueSet) {
    const ct_type_entry* colours = named("Colours");
    ASSERT_EQ(vyrIaGetPermittedValueCount(&world, colours), 2u);
    output.clear();
    print_value_set_resolved(&world, colours, 0);
    EXPECT_EQ(output, "{\n    \"red\" |\n    \"blue\"\n  }");
}

// A reference named inside a CharacterStringList gives its characters, held through a pointer
// or not; UTF-8 storage counts the reference's octets.
TEST_F(References, CharacterStringListsTakePointerHeldReferences) {
    void* text = load("Text", "{ greeting, \"!\", other }");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(octets("Text", text), "hello!world");
    void* held = load("Held", "{ heldAccents }");
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(octets("Held", held), "\xC3\xA9\xC3\xA9");
}

// A SIZE-bounded UTF8String reads back all its octets: two two-octet characters are four
// octets, although the bound allows two characters.
TEST_F(References, BoundedUtf8TextsReadByTheirOctets) {
    void* value = load("Held", "\"\xC3\xA9\xC3\xA9\"");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(octets("Held", value), "\xC3\xA9\xC3\xA9");
    // The value reference, read where the table keeps it.
    for (uint32_t i = 0; i < vyrIaGetValueRefCount(&world); ++i) {
        if (std::strcmp(vyrIaGetValueRefName(&world, i), "heldAccents") != 0)
            continue;
        const ct_type_entry* type = vyrIaGetValueRefType(&world, i);
        value_contents c{};
        ASSERT_TRUE(read_value_contents(type, vyrIaGetValueRefValue(&world, i), &c));
        EXPECT_EQ(c.length, 4u);
    }
}

} // namespace
