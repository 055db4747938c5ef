// Fuzz target: vyrDecode over PER ALIGNED and UNALIGNED input for a few compiled
// specifications (structures, lists, open types, strings, simple types). The first input byte
// picks the specification, the variant and the decoding flags, the second the PDU; the rest is
// the encoding, in an exactly sized buffer. Every decoded value is printed with VyrPrintPDU
// into a discarding sink and freed.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_world.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/world_lifecycle.h"
#include "runtime/core/world_options.h"
#include "runtime/per/per_dispatch.h"

namespace {

struct specification {
    const char* file;
    const char* options;
};
const specification specifications[] = {
    {"values/per_structures.asn", "-per -uper"},
    {"values/ber_personnel.asn", "-per -uper"},
    {"values/per_strings.asn", "-per -uper"},
    {"values/per_simple.asn", "-per -uper"},
    {"values/ber_lists.asn", "-per -uper"},
};
constexpr size_t specification_count = sizeof(specifications) / sizeof(specifications[0]);

// The control tables, compiled on first use.
const control_table* table(size_t index) {
    static const control_table* tables[specification_count] = {};
    if (tables[index] == nullptr)
        tables[index] = fuzz_compile(fuzz_testdata(specifications[index].file), specifications[index].options);
    return tables[index];
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    per_codec_register();
    for (size_t i = 0; i < specification_count; ++i)
        table(i);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const uint8_t selector = data[0];
    const control_table* compiled = table(selector % specification_count);
    if (compiled == nullptr || compiled->pdu_count == 0)
        return 0;
    const int32_t rules[] = {VYR_PER_ALIGNED, VYR_PER_UNALIGNED};
    uint32_t flags = TRAPPING;
    if (selector & 0x20) flags |= VYR_RELAXED;
    if (selector & 0x40) flags |= STRICT_ENCODING_DECODING_RULES;

    VyrGlobal world{};
    fuzz_world_init(&world, compiled);
    if (vyrSetEncodingRules(&world, rules[(selector >> 3) % 2]) == 0) {
        world.decodingFlags = flags;
        int32_t pdu = int32_t(data[1] % compiled->pdu_count) + 1;
        std::vector<unsigned char> octets(data + 2, data + size);
        VyrBuf input{int32_t(octets.size()), octets.empty() ? nullptr : octets.data()};
        void* value = nullptr;
        if (vyrDecode(&world, &pdu, &input, &value) == 0 && value != nullptr) {
            VyrPrintPDU(&world, pdu, value);
            VyrFreePDU(&world, pdu, value);
        }
    }
    vyrterm(&world);
    return 0;
}
