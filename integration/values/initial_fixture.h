// Test fixture over testdata/values/initial.asn: a world with its own options record for
// initial values (starting as the built-in record), values built and printed as value notation
// with white space runs shown as one blank.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "compiler/testing/compiled_world.h"
#include "runtime/api/initial_values.h"
#include "runtime/api/value_api.h"
#include "runtime/core/api_frame.h"
#include "runtime/core/value_layout.h"
#include "runtime/core/world_options.h"
#include "runtime/notation/value_loader.h"
#include "runtime/values/type_queries.h"
#include "runtime/values/whole_values.h"

struct initial_module {
    static constexpr const char* file = "values/initial.asn";
    static constexpr const char* options = "-ber -debug";
};

class InitialWorld : public CompiledWorld<initial_module> {
protected:
    void SetUp() override {
        CompiledWorld::SetUp();
        if (HasFatalFailure())
            return;
        world.encodingFlags |= TRAPPING;
        world.inner->userPrintFunction = [](VyrGlobal*, const char* text) { output += text; };
        options = vyr_default_init_options;
        vyrIaSetInitOptions(&world, &options);
        output.clear();
    }

    // The value notation of `value` of the named type, white space runs shown as one blank.
    std::string print(const char* type_name, void* value) {
        char* text = vyrIaValueToNotationText(&world, named(type_name), value);
        EXPECT_NE(text, nullptr) << type_name;
        std::string compact;
        for (const char* c = text ? text : ""; *c; ++c) {
            bool blank = *c == ' ' || *c == '\n' || *c == '\t';
            if (blank && (compact.empty() || compact.back() == ' '))
                continue;
            compact += blank ? ' ' : *c;
        }
        if (text)
            vyrIaFreeText(&world, text);
        while (!compact.empty() && compact.back() == ' ')
            compact.pop_back();
        return compact;
    }

    // The initial value of a type printed, or "code N" when it cannot be built.
    std::string initial(const char* type_name) {
        void* value = nullptr;
        int32_t rc = vyrIaNewValue(&world, named(type_name), &value);
        if (rc != 0)
            return "code " + std::to_string(rc);
        std::string printed = print(type_name, value);
        EXPECT_EQ(vyrIaFreeValue(&world, named(type_name), value), 0) << type_name;
        return printed;
    }

    // `text` read as a value of the named type and printed as `initial` prints.
    std::string literal(const char* type_name, const char* text) {
        const char* cursor = text;
        void* value = nullptr;
        int32_t rc = parse_value_notation(&world, named(type_name), &cursor, &value);
        if (rc != 0)
            return "code " + std::to_string(rc);
        std::string printed = print(type_name, value);
        vyrIaFreeValue(&world, named(type_name), value);
        return printed;
    }

    // The code of building the initial value (freed again).
    int32_t initial_parses(const char* type_name) {
        void* value = nullptr;
        int32_t rc = vyrIaNewValue(&world, named(type_name), &value);
        if (value)
            vyrIaFreeValue(&world, named(type_name), value);
        return rc;
    }

    // The bits of a BIT STRING value as '0' and '1' characters.
    std::string bits_of(const char* type_name, void* value) {
        uint32_t length = vyrIaGetValueLength(&world, named(type_name), value);
        const unsigned char* data = nullptr;
        void* form = value;
        if (named(type_name)->type_flags & TF_POINTER)
            form = *static_cast<void**>(value);
        // Length-and-pointer form: a 32-bit bit count, then the pointer to the octets.
        data = *reinterpret_cast<unsigned char* const*>(static_cast<unsigned char*>(form) + 8);
        std::string bits;
        for (uint32_t i = 0; i < length && data; ++i)
            bits += (data[i / 8] & (0x80 >> (i % 8))) ? '1' : '0';
        return bits;
    }

    VyrValueInitOptions options{};
    inline static std::string output;
};
