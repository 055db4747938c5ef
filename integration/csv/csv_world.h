// Test fixture of the CSV conversions over testdata/values/csv.asn: values loaded from value
// notation (freed at the end of the test), written as CSV with given options, and CSV records
// read back.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "compiler/testing/compiled_world.h"
#include "runtime/api/value_api.h"
#include "runtime/csv/csv_conversions.h"
#include "runtime/notation/value_loader.h"
#include "runtime/values/whole_values.h"

struct csv_module {
    static constexpr const char* file = "values/csv.asn";
    static constexpr const char* options = "-ber";
};

// Options with the separators ',' and '_', a row or column format and a header format.
inline csv_options csv_with(uint32_t record_format, uint32_t header_format, uint32_t flags = 0) {
    csv_options o = csv_default_options();
    o.record_format = record_format;
    o.header_format = header_format;
    o.csv_flags = flags;
    return o;
}

class CsvWorld : public CompiledWorld<csv_module> {
protected:
    void SetUp() override {
        CompiledWorld::SetUp();
        if (!HasFatalFailure())
            world.encodingFlags |= TRAPPING;   // the tests run with trapping off
    }
    void TearDown() override {
        for (auto& [type, value] : values)
            vyrIaFreeValue(&world, type, value);
        CompiledWorld::TearDown();
    }

    // The value of `name` in value notation; freed at the end of the test.
    void* value_of(const char* name, const char* notation) {
        vn_source source{0, reinterpret_cast<intptr_t>(notation)};
        void* value = nullptr;
        EXPECT_EQ(vyrIaLoadValueNotation(&world, named(name), &source, &value), 0) << name << " " << notation;
        if (value)
            values.push_back({named(name), value});
        return value;
    }
    // The CSV text of the value with `options` (the context is set up with them), or "<code>".
    std::string write(const char* name, void* value, const csv_options& options) {
        vyrIaInitCsv(&world, &options);
        return write_again(name, value);
    }
    // The CSV text with the context as it stands.
    std::string write_again(const char* name, void* value) {
        VyrBuf out{0, nullptr};
        int32_t rc = vyrIaValueToCsv(&world, named(name), value, &out);
        if (rc != 0)
            return "<" + std::to_string(rc) + ">";
        std::string text(reinterpret_cast<const char*>(out.value), size_t(out.length));
        vyrIaFreeText(&world, reinterpret_cast<char*>(out.value));
        return text;
    }
    // Reads one record of `text` as a value of `name`: the code; *value receives the value
    // (kept and freed at the end of the test).
    int32_t read(const char* name, const std::string& text, void** value = nullptr) {
        VyrBuf in{int32_t(text.size()), reinterpret_cast<unsigned char*>(const_cast<char*>(text.c_str()))};
        void* out = reinterpret_cast<void*>(1);
        int32_t rc = vyrIaCsvToValue(&world, pdu_number(name), &in, &out);
        if (rc == 0 && out)
            values.push_back({named(name), out});
        if (rc != 0) {
            EXPECT_EQ(out, nullptr);
        }
        if (value)
            *value = rc == 0 ? out : nullptr;
        return rc;
    }
    // The value as value notation (the value printer of the API), for comparing read values.
    std::string notation(const char* name, void* value) {
        char* text = vyrIaValueToNotationText(&world, named(name), value);
        std::string s = text ? text : "<none>";
        vyrIaFreeText(&world, text);
        return s;
    }
    csv_options options() {
        csv_options o{};
        vyrIaGetCsvOptions(&world, &o);
        return o;
    }

    std::vector<std::pair<const ct_type_entry*, void*>> values;
};
