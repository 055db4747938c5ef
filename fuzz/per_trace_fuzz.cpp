// Fuzz target: the encoding-details tracer, vyrPrintPER and vyrPrintXPER, over PER ALIGNED and
// UNALIGNED input for a few compiled specifications (structures, simple types, open types that
// a component relation names, the TIME subtypes, REAL and the time types, lists, the bundled
// sample, extension additions and truncated lists).
//
// The first input byte picks the specification (bits 0-2), the variant (bit 3), the listing
// (bit 4: XML) and the decoding flags (bit 5 VYR_RELAXED, bit 6 STRICT_ENCODING_DECODING_RULES,
// bit 7 AUTOMATIC_ENCDEC); the second byte picks the PDU (bits 0-5) and one of four sets of print
// options (bits 6-7: offsets; type information, comments, names and level numbers; the TIME
// value as one field with hexadecimal bits; the hook form with a record hook). The rest is the
// encoding, in an exactly sized buffer. The listing goes into the discarding sink; a traced
// value is kept and freed.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_world.h"
#include "runtime/codecs/per/per_dispatch.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/world_lifecycle.h"
#include "runtime/core/world_options.h"
#include "runtime/tracer/per_tracer.h"

namespace {

const char* const specifications[] = {
    "values/per_structures.asn", "values/per_simple.asn",  "values/per_relations.asn", "values/per_time.asn",
    "values/ber_simple.asn",     "values/ber_oid_time.asn", "values/per_truncate.asn", "samples/sample.asn",
};
constexpr size_t specification_count = sizeof(specifications) / sizeof(specifications[0]);

const uint32_t print_options[4] = {
    VYR_PRINT_OFFSET,
    VYR_PRINT_TYPE_INFO | VYR_PRINT_COMMENTS | VYR_PRINT_ABSREF | VYR_PRINT_NUMBERS | VYR_PRINT_OFFSET,
    VYR_PRINT_TIME_ENCODING | VYR_HEXBYTES | VYR_SEPARATE_ASN,
    VYR_PRINT_FOR_HOOK | VYR_PRINT_OFFSET,
};

// A record hook that looks at what it is given and lets every record be printed.
uint8_t looking_hook(VyrGlobal*, TraceRecord* record) {
    volatile uint32_t bits = 0;
    for (uint32_t i = 0; i < record->run_count; ++i) bits = bits + record->runs[i].bit_count;
    return 0;
}

const control_table* table(size_t index) {
    static const control_table* tables[specification_count] = {};
    if (tables[index] == nullptr) tables[index] = fuzz_compile(fuzz_testdata(specifications[index]), "-per -uper -debug");
    return tables[index];
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    per_codec_register();
    for (size_t i = 0; i < specification_count; ++i) table(i);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint8_t selector = data[0];
    const control_table* compiled = table((selector & 0x07) % specification_count);
    if (compiled == nullptr || compiled->pdu_count == 0) return 0;
    uint32_t flags = 0;
    if (selector & 0x20) flags |= VYR_RELAXED;
    if (selector & 0x40) flags |= STRICT_ENCODING_DECODING_RULES;
    if (selector & 0x80) flags |= AUTOMATIC_ENCDEC;
    const uint32_t print = print_options[data[1] >> 6];

    VyrGlobal world{};
    fuzz_world_init(&world, compiled);
    if (vyrSetEncodingRules(&world, (selector & 0x08) ? VYR_PER_UNALIGNED : VYR_PER_ALIGNED) == 0) {
        vyrSetDecodingFlags(&world, flags);
        int32_t pdu = int32_t((data[1] & 0x3F) % compiled->pdu_count) + 1;
        std::vector<unsigned char> octets(data + 2, data + size);
        unsigned char empty = 0;
        VyrBuf input{int32_t(octets.size()), octets.empty() ? &empty : octets.data()};
        void* value = nullptr;
        VyrTraceHook hook = (data[1] >> 6) == 3 ? looking_hook : nullptr;
        const int32_t rc = (selector & 0x10) ? vyrPrintXPER(&world, &pdu, &input, &value, print, hook)
                                             : vyrPrintPER(&world, &pdu, &input, &value, print, hook);
        if (rc == 0 && value != nullptr) VyrFreePDU(&world, pdu, value);
    }
    vyrterm(&world);
    return 0;
}
