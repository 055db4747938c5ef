// Speed of the value printer on a large decoded value: a SEQUENCE OF 100,000 SEQUENCEs (an
// INTEGER, a BOOLEAN, an IA5String and an OPTIONAL OCTET STRING, present in every other
// element), laid out in memory as the compiled type entries say and printed as ASN.1 value
// notation through VyrPrintPDU into a sink that only counts the characters.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/bench_world.h"
#include "compiler/driver/layer_hooks.h"
#include "compiler/testing/ctable_fixture.h"
#include "runtime/core/api_frame.h"
#include "runtime/core/value_layout.h"
#include "runtime/core/world_lifecycle.h"
#include "runtime/core/world_options.h"
#include "runtime/notation/value_printer.h"
#include "runtime/values/value_representation.h"

namespace {

const char* const MODULE_TEXT =
    "Bench DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
    "Readings ::= SEQUENCE OF Reading --<LINKED>--\n"
    "Reading ::= SEQUENCE { id INTEGER, valid BOOLEAN, label IA5String, raw OCTET STRING OPTIONAL }\n"
    "END\n";

constexpr int ELEMENT_COUNT = 100000;

// Characters written by the printer since the sink was last emptied.
size_t printed_characters = 0;

// The compiled table, a world over it and the value, built once for every run.
class large_value {
public:
    large_value() : compilation_(MODULE_TEXT, "-ber -debug") {
        error_ = bench_world_init(compilation_, &world_);
        if (!error_.empty())
            return;
        world_.inner->userPrintFunction = [](VyrGlobal*, const char* text) { printed_characters += std::strlen(text); };
        ready_ = build();
    }
    ~large_value() {
        if (compilation_.table != nullptr) vyrterm(&world_);
    }
    large_value(const large_value&) = delete;
    large_value& operator=(const large_value&) = delete;

    // Prints the value once; the printer's return code.
    int32_t print() { return VyrPrintPDU(&world_, pdu_, &head_); }
    bool ready() const { return ready_; }
    const std::string& error() const { return error_; }

private:
    // The PDU number of the named type, 0 when it is none.
    int pdu_of(const char* name) const {
        int index = compilation_.type_index_named(name);
        for (int n = 1; n <= compilation_.table->pdu_count; ++n)
            if (compilation_.pdu_type(n) == index) return n;
        return 0;
    }
    // A zeroed block of n octets that lives as long as the value.
    unsigned char* block(size_t n) {
        storage_.push_back(std::make_unique<uint64_t[]>(n / 8 + 1));
        return reinterpret_cast<unsigned char*>(storage_.back().get());
    }
    // Lays out the list: one node per element, each holding a Reading.
    bool build() {
        const control_table* table = compilation_.table;
        const ct_type_entry* list = compilation_.type_named("Readings");
        const ct_type_entry* reading = compilation_.type_named("Reading");
        pdu_ = pdu_of("Readings");
        if (list == nullptr || reading == nullptr || pdu_ == 0 || list->kind != K_SEQUENCE_OF_LINKED) {
            error_ = "unexpected type entries";
            return false;
        }
        const ct_field_entry* fields = table->field_table + reading->first_index;
        const ct_type_entry& label_type = table->type_table[fields[2].type_index];
        const ct_type_entry& raw_type = table->type_table[fields[3].type_index];
        static const char label[] = "sensor-0042";
        static const unsigned char raw[] = {0xDE, 0xAD, 0xBE, 0xEF, 0x01, 0x02, 0x03, 0x04};
        void** link = &head_;
        for (int i = 0; i < ELEMENT_COUNT; ++i) {
            unsigned char* node = block(list_node_size(list));
            unsigned char* element = node + list->optional_count;
            int32_t id = i;
            std::memcpy(element + fields[0].offset, &id, sizeof id);
            element[fields[1].offset] = uint8_t(i & 1);
            unsigned char* text = element + fields[2].offset;
            if (!write_length_field(&label_type, text, uint32_t(sizeof label - 1))) return false;
            store_pointer(text + label_type.optional_count, label);
            if (i % 2 == 0 && fields[3].presence_bit >= 0) {
                write_presence_bit(reading, element, uint32_t(fields[3].presence_bit), true);
                unsigned char* octets = element + fields[3].offset;
                if (!write_length_field(&raw_type, octets, uint32_t(sizeof raw))) return false;
                store_pointer(octets + raw_type.optional_count, raw);
            }
            *link = node;
            link = reinterpret_cast<void**>(node);
        }
        return true;
    }

    ctable_compilation compilation_;
    VyrGlobal world_{};
    std::vector<std::unique_ptr<uint64_t[]>> storage_;
    void* head_ = nullptr;
    int pdu_ = 0;
    bool ready_ = false;
    std::string error_;
};

void BM_PrintSequenceOfSequences(benchmark::State& state) {
    install_layer_hooks();
    large_value value;
    if (!value.ready()) {
        state.SkipWithError(value.error().c_str());
        return;
    }
    size_t characters = 0;
    for (auto _ : state) {
        printed_characters = 0;
        if (value.print() != 0) {
            state.SkipWithError("the print failed");
            return;
        }
        characters = printed_characters;
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * ELEMENT_COUNT);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(characters));
    state.counters["characters"] = double(characters);
}
BENCHMARK(BM_PrintSequenceOfSequences)->Unit(benchmark::kMillisecond);

} // namespace
