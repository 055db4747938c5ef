// Speed of the CSV conversions: 10,000 values of a SEQUENCE of a dozen columns (integers, a
// BOOLEAN, strings, an OCTET STRING, an OBJECT IDENTIFIER, a GeneralizedTime, an ENUMERATED, a
// REAL and an absent OPTIONAL component), each written as one CSV record with its header row
// (vyrIaValueToCsv), and the same 10,000 texts read back into values (vyrIaCsvToValue).
#include <cstdint>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/bench_world.h"
#include "compiler/testing/ctable_fixture.h"
#include "runtime/core/api_frame.h"
#include "runtime/core/world_lifecycle.h"
#include "runtime/csv/csv_conversions.h"
#include "runtime/notation/value_loader.h"
#include "runtime/values/whole_values.h"

namespace {

const char* const MODULE_TEXT =
    "Bench DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
    "Colour ::= ENUMERATED { red(0), green(1), blue(2) }\n"
    "Wide ::= SEQUENCE {\n"
    "    number INTEGER, flag BOOLEAN, name IA5String, data OCTET STRING, id OBJECT IDENTIFIER,\n"
    "    stamp GeneralizedTime, colour Colour, ratio REAL, count INTEGER (0..1000), label UTF8String,\n"
    "    note VisibleString OPTIONAL, last INTEGER }\n"
    "END\n";

constexpr int VALUE_COUNT = 10000;

// The compiled table, a world over it and the 10,000 values and their CSV texts.
class csv_values {
public:
    csv_values() : compilation_(MODULE_TEXT, "-ber") {
        error_ = bench_world_init(compilation_, &world_);
        if (!error_.empty())
            return;
        type_ = compilation_.type_named("Wide");
        pdu_ = compilation_.pdu_named("Wide");
        const csv_options o = csv_default_options();   // full header, row format
        vyrIaInitCsv(&world_, &o);
        for (int i = 0; i < VALUE_COUNT; ++i) {
            std::string text = "{ number " + std::to_string(i) + ", flag " + (i % 2 ? "TRUE" : "FALSE") +
                               ", name \"name " + std::to_string(i) + "\", data '0A0B0C'H, id { 1 2 840 " +
                               std::to_string(i) + " }, stamp \"20240131123000Z\", colour green, ratio 1.5, count " +
                               std::to_string(i % 1000) + ", label \"label\", last " + std::to_string(-i) + " }";
            vn_source source{0, reinterpret_cast<intptr_t>(text.c_str())};
            void* value = nullptr;
            if (vyrIaLoadValueNotation(&world_, type_, &source, &value) != 0 || !value) {
                error_ = "value " + std::to_string(i) + " did not load";
                return;
            }
            values_.push_back(value);
        }
        texts_.resize(VALUE_COUNT);
        ready_ = write_all() == VALUE_COUNT;
        if (!ready_)
            error_ = "a value did not convert";
    }
    ~csv_values() {
        for (void* value : values_)
            vyrIaFreeValue(&world_, type_, value);
        if (compilation_.table)
            vyrterm(&world_);
    }
    csv_values(const csv_values&) = delete;
    csv_values& operator=(const csv_values&) = delete;

    // Writes every value as CSV; the number written.
    int write_all() {
        int written = 0;
        for (size_t i = 0; i < values_.size(); ++i) {
            VyrBuf out{0, nullptr};
            if (vyrIaValueToCsv(&world_, type_, values_[i], &out) != 0)
                continue;
            texts_[i].assign(reinterpret_cast<const char*>(out.value), size_t(out.length));
            vyrIaFreeText(&world_, reinterpret_cast<char*>(out.value));
            ++written;
        }
        return written;
    }
    // Reads every text back (each with its header row); the number read.
    int read_all() {
        int read = 0;
        for (const std::string& text : texts_) {
            vyrIaResetCsvInput(&world_);
            VyrBuf in{int32_t(text.size()), reinterpret_cast<unsigned char*>(const_cast<char*>(text.data()))};
            void* value = nullptr;
            if (vyrIaCsvToValue(&world_, pdu_, &in, &value) == 0 && value) {
                vyrIaFreeValue(&world_, type_, value);
                ++read;
            }
        }
        return read;
    }
    bool ready() const { return ready_; }
    const std::string& error() const { return error_; }

private:
    ctable_compilation compilation_;
    VyrGlobal world_{};
    const ct_type_entry* type_ = nullptr;
    int pdu_ = 0;
    std::vector<void*> values_;
    std::vector<std::string> texts_;
    std::string error_;
    bool ready_ = false;
};

csv_values& data() {
    static csv_values values;
    return values;
}

void BM_CsvWrite(benchmark::State& state) {
    csv_values& d = data();
    if (!d.ready()) {
        state.SkipWithError(d.error().c_str());
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(d.write_all());
    state.SetItemsProcessed(state.iterations() * VALUE_COUNT);
}
BENCHMARK(BM_CsvWrite)->Unit(benchmark::kMillisecond);

void BM_CsvRead(benchmark::State& state) {
    csv_values& d = data();
    if (!d.ready()) {
        state.SkipWithError(d.error().c_str());
        return;
    }
    for (auto _ : state) {
        int read = d.read_all();
        if (read != VALUE_COUNT) {
            state.SkipWithError("a record did not read back");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * VALUE_COUNT);
}
BENCHMARK(BM_CsvRead)->Unit(benchmark::kMillisecond);

} // namespace
