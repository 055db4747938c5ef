// Test fixture over testdata/values/structured.asn: parses value notation into values of its
// types, prints them back with VyrPrintPDU (white space runs shown as one blank) and keeps the
// API codes raised with their details.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/testing/compiled_world.h"
#include "runtime/core/api_frame.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/world_options.h"
#include "runtime/notation/value_loader.h"
#include "runtime/notation/value_printer.h"
#include "runtime/values/type_queries.h"
#include "runtime/values/value_representation.h"
#include "runtime/values/whole_values.h"

struct structured_module {
    static constexpr const char* file = "values/structured.asn";
    static constexpr const char* options = "-debug -zemulatecompiler";
};

class StructuredWorld : public CompiledWorld<structured_module> {
protected:
    struct Raised {
        int32_t code;
        std::string detail;
        int32_t number;
    };

    void SetUp() override {
        CompiledWorld::SetUp();
        if (HasFatalFailure())
            return;
        world.encodingFlags |= TRAPPING;   // the tests run with trapping off
        world.inner->userPrintFunction = [](VyrGlobal*, const char* text) { output += text; };
        world.valueApi.errorCallback = [](VyrGlobal*, int32_t code, const void* detail, const void* number) {
            details.push_back({code, detail ? static_cast<const char*>(detail) : "", api_number(number)});
            return code;
        };
        details.clear();
        output.clear();
    }

    // The PDU number of a type (0 and a failure when it is none).
    int pdu(const char* name) { return pdu_number(name); }

    // Loads `text` as a value of `type_name` into *value.
    int32_t parse(const char* type_name, const char* text, void** value) {
        vn_source source{0, reinterpret_cast<intptr_t>(text)};
        *value = nullptr;
        return vyrIaLoadValueNotation(&world, named(type_name), &source, value);
    }

    // The printed value notation of `value`, every run of white space shown as one blank.
    std::string print(const char* type_name, void* value) {
        output.clear();
        EXPECT_EQ(VyrPrintPDU(&world, pdu(type_name), value), 0) << type_name;
        std::string compact;
        for (char c : output) {
            bool blank = c == ' ' || c == '\n' || c == '\t';
            if (blank && (compact.empty() || compact.back() == ' '))
                continue;
            compact += blank ? ' ' : c;
        }
        while (!compact.empty() && compact.back() == ' ')
            compact.pop_back();
        return compact;
    }

    // Parses, prints and frees: the printed text, or "code N" when the parse fails.
    std::string round_trip(const char* type_name, const char* text) {
        void* value = nullptr;
        int32_t rc = parse(type_name, text, &value);
        if (rc != 0) {
            EXPECT_EQ(value, nullptr) << text;
            return "code " + std::to_string(rc);
        }
        std::string printed = print(type_name, value);
        EXPECT_EQ(vyrIaFreeValue(&world, named(type_name), value), 0) << text;
        return printed;
    }

    // The first raised code's detail, or "" when nothing was raised.
    std::string first_detail() const { return details.empty() ? "" : details.front().detail; }

    inline static std::string output;
    inline static std::vector<Raised> details;
};
