// Test fixture of the value-notation parser tests over testdata/values/parsing.asn: a world
// over the compiled module in which values are parsed through vn_text_to_value (kept and freed
// at the end of the test) or loaded through vyrIaLoadValueNotation, and tables of texts that
// must be refused with a code are checked in one place.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "compiler/testing/compiled_world.h"
#include "runtime/notation/simple_value_parsers.h"
#include "runtime/notation/value_loader.h"
#include "runtime/values/value_representation.h"

struct parsing_module {
    static constexpr const char* file = "values/parsing.asn";
    static constexpr const char* options = "-ber -debug -zemulatecompiler";
};

// One text that a type must refuse with `code`.
struct refused_text {
    const char* type;
    const char* text;
    int32_t code;
};

class ParsingWorld : public CompiledWorld<parsing_module> {
protected:
    void TearDown() override {
        for (auto& [type, value] : values)
            vn_free_value(&world, type, value);
        CompiledWorld::TearDown();
    }

    // Parses `text` as a value of `name`; the value is freed at the end of the test. Returns
    // the code; *value receives the value (null on failure, which must leave none).
    int32_t parse(const char* name, const char* text, void** value = nullptr) {
        const ct_type_entry* t = named(name);
        void* v = reinterpret_cast<void*>(1);
        int32_t rc = vn_text_to_value(&world, t, text, &v);
        if (rc == 0) {
            EXPECT_NE(v, nullptr) << text;
            values.push_back({t, v});
        } else {
            EXPECT_EQ(v, nullptr) << text;
        }
        if (value)
            *value = rc == 0 ? v : nullptr;
        return rc;
    }
    // Loads `text` through vyrIaLoadValueNotation (the value is freed at once).
    int32_t load(const char* name, const char* text) {
        vn_source source{0, reinterpret_cast<intptr_t>(text)};
        void* value = nullptr;
        int32_t rc = vyrIaLoadValueNotation(&world, named(name), &source, &value);
        if (value)
            vn_free_value(&world, named(name), value);
        return rc;
    }
    // The form of a parsed value (after the pointer holder of pointer-held types).
    const unsigned char* form(const char* name, void* value) { return value_form(named(name), value); }
    // Each text is refused with its code.
    template <size_t N>
    void expect_refused(const refused_text (&cases)[N]) {
        for (const refused_text& c : cases)
            EXPECT_EQ(parse(c.type, c.text), c.code) << c.type << " " << c.text;
    }

    std::vector<std::pair<const ct_type_entry*, void*>> values;
};
