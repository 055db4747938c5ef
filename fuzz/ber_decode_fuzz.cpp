// Fuzz target: vyrDecode over BER, DER and CER input for a few compiled specifications (the
// bundled sample, open types, component relations, strings, times and OBJECT IDENTIFIERs).
// The first input byte picks the specification, the rules and the decoding flags, the second
// the PDU (0: found by its tag); the rest is the encoding, in an exactly sized buffer. Every
// decoded value is printed with VyrPrintPDU into a discarding sink and freed.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_world.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/world_lifecycle.h"
#include "runtime/core/world_options.h"

namespace {

const fuzz_specification specifications[] = {
    {"samples/sample.asn", "-ber -der -cer"},
    {"values/ber_open_types.asn", "-ber -der -cer -norelaySafe"},
    {"values/ber_relations.asn", "-ber -der -cer"},
    {"values/ber_oid_time.asn", "-ber -der -cer"},
    {"values/ber_strings.asn", "-ber -der -cer"},
};
fuzz_tables tables(specifications);


} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tables.compile_all();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const uint8_t selector = data[0];
    const control_table* compiled = tables.at(selector);
    const int32_t rules[] = {VYR_BER, VYR_DER, VYR_CER};
    uint32_t flags = TRAPPING;
    if (selector & 0x20) flags |= VYR_RELAXED;
    if (selector & 0x40) flags |= AUTOMATIC_ENCDEC;

    VyrGlobal world{};
    fuzz_world_init(&world, compiled);
    if (vyrSetEncodingRules(&world, rules[(selector >> 3) % 3]) == 0) {
        world.decodingFlags = flags;
        int32_t pdu = compiled->pdu_count > 0 ? int32_t(data[1] % (compiled->pdu_count + 1)) : 0;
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
