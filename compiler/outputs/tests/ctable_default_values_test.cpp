// DEFAULT values in the control table, read the way the run-time reads them: the aux word
// after a component's name holds the address of the value in the component type's C
// representation. testdata/values/defaults.asn writes them as named numbers, enumerations,
// named bits and value references; each must hold the number that the name stands for.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "compiler/testing/ctable_suite.h"

namespace {

struct defaults_module {
    static constexpr const char* file = "values/defaults.asn";
    static constexpr const char* options = "-ber";
};

class DefaultValues : public CompiledTableSuite<defaults_module> {
protected:
    void SetUp() override {
        CompiledTableSuite<defaults_module>::SetUp();
        if (HasFatalFailure()) return;
        settings = c->type_named("Settings");
        ASSERT_NE(settings, nullptr);
    }

    // The field entry of the component of that name, or null.
    const ct_field_entry* component(const char* name) const {
        for (uint32_t k = 0; k < settings->count; ++k) {
            const ct_field_entry& f = c->table->field_table[settings->first_index + k];
            if ((f.field_flags & FF_NAME_FIRST) && std::strcmp(reinterpret_cast<const char*>(c->table->aux_table[f.aux_index]), name) == 0)
                return &f;
        }
        return nullptr;
    }
    // The address of the component's DEFAULT value (the aux word after its name).
    const uint8_t* default_of(const ct_field_entry& f) const {
        EXPECT_EQ(f.field_flags & (FF_OPTIONAL | FF_DEFAULT), FF_OPTIONAL | FF_DEFAULT);
        return reinterpret_cast<const uint8_t*>(c->table->aux_table[f.aux_index + 1]);
    }
    const ct_type_entry& type_of(const ct_field_entry& f) const { return c->table->type_table[f.type_index]; }

    const ct_type_entry* settings = nullptr;
};

// INTEGER and ENUMERATED components: the value is an integer of the type's C size.
TEST_F(DefaultValues, NamedNumbersAndEnumerationsHoldTheirNumbers) {
    struct {
        const char* name;
        int64_t number;
    } const cases[] = {
        {"inline", 2},   // INTEGER { two(2) } DEFAULT two
        {"plain", 2},    // INTEGER DEFAULT 2
        {"level", 300},  // Level DEFAULT high
        {"colour", 9},   // Colour DEFAULT blue
        {"size", 4},     // ENUMERATED { small(3), large(4) } DEFAULT large
        {"count", 7},    // DEFAULT seven
        {"byLevel", 2},  // DEFAULT second, second Level ::= two
        {"byColour", 5}, // DEFAULT favourite, favourite Colour ::= green
    };
    for (const auto& want : cases) {
        SCOPED_TRACE(want.name);
        const ct_field_entry* f = component(want.name);
        ASSERT_NE(f, nullptr);
        const uint8_t* value = default_of(*f);
        ASSERT_NE(value, nullptr);
        uint32_t width = type_of(*f).c_size;
        ASSERT_TRUE(width == 1 || width == 2 || width == 4 || width == 8) << width;
        uint64_t stored = 0;
        std::memcpy(&stored, value, width); // little-endian host
        EXPECT_EQ(int64_t(stored), want.number);
    }
}

// BIT STRING components (length in bits, then the octets behind the data pointer): named bits
// give as many bits as the highest named one needs, bit 0 the most significant.
TEST_F(DefaultValues, NamedBitsHoldTheirBits) {
    struct {
        const char* name;
        uint32_t bits;
        uint8_t first_octet;
    } const cases[] = {
        {"flags", 3, 0xA0},   // { a, c }: 101
        {"more", 5, 0x08},    // { q }: 00001
        {"byFlags", 2, 0x40}, // middle Flags ::= { b }: 01
    };
    for (const auto& want : cases) {
        SCOPED_TRACE(want.name);
        const ct_field_entry* f = component(want.name);
        ASSERT_NE(f, nullptr);
        const ct_type_entry& t = type_of(*f);
        ASSERT_EQ(t.kind, uint32_t(K_BIT_STRING_POINTER));
        const uint8_t* value = default_of(*f);
        ASSERT_NE(value, nullptr);
        uint32_t length = 0;
        std::memcpy(&length, value, sizeof length);
        EXPECT_EQ(length, want.bits);
        const uint8_t* data = nullptr;
        std::memcpy(&data, value + t.optional_count, sizeof data);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data[0], want.first_octet);
    }
}

} // namespace
