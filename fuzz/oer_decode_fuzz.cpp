// Fuzz target: vyrDecode over basic and canonical OER input for a few compiled modules
// (the OER structures, lists in every storage form, simple types, strings, open types, the
// TIME subtypes, the personnel record of X.696 Annex A, a relay-safe earlier version of an
// extensible module, truncated lists, open types that a component relation names, contents
// constraints, EMBEDDED PDV and CHARACTER STRING in the general form and with a fixed
// identification).
//
// The first input byte picks the module (bits 0-3), the rules (bit 4: canonical) and the
// decoding flags (bit 5 VYR_RELAXED, bit 6 STRICT_ENCODING_DECODING_RULES, bit 7
// AUTOMATIC_ENCDEC); the second byte picks the PDU (bits 0-6) and the trace (bit 7, DEBUGPDU
// into the discarding sink). The rest is the encoding, in an exactly sized buffer. Every
// decoded value is printed with VyrPrintPDU into a discarding sink, encoded again under the
// same rules and flags (a refused encode is fine) and freed with the new encoding.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_world.h"
#include "runtime/codecs/oer/oer_codec.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/world_lifecycle.h"
#include "runtime/core/world_options.h"

namespace {

const fuzz_specification modules[] = {
    {"values/oer_structures.asn", "-oer -coer"},
    {"values/oer_lists.asn", "-oer -coer -zemulatecompiler"},
    {"values/oer_simple.asn", "-oer -coer"},
    {"values/oer_open.asn", "-oer -coer"},
    {"values/oer_time.asn", "-oer -coer"},
    {"values/oer_personnel.asn", "-oer -coer"},
    {"values/per_relay_v1.asn", "-oer -coer"},
    {"values/per_truncate.asn", "-oer -coer"},
    {"values/per_relations.asn", "-oer -coer"},
    {"values/per_contents.asn", "-oer -coer"},
    {"values/ber_strings.asn", "-oer -coer"},
    {"values/ber_lists.asn", "-oer -coer -zemulatecompiler"},
    {"values/per_fixed_identification.asn", "-oer -coer"},
};
fuzz_tables tables(modules);


} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    oer_codec_register();
    tables.compile_all();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const uint8_t selector = data[0];
    const control_table* compiled = tables.at(selector & 0x0F);
    if (compiled == nullptr || compiled->pdu_count == 0)
        return 0;
    uint32_t flags = TRAPPING;
    if (selector & 0x20) flags |= VYR_RELAXED;
    if (selector & 0x40) flags |= STRICT_ENCODING_DECODING_RULES;
    if (selector & 0x80) flags |= AUTOMATIC_ENCDEC;
    if (data[1] & 0x80) flags |= DEBUGPDU;

    VyrGlobal world{};
    fuzz_world_init(&world, compiled);
    if (vyrSetEncodingRules(&world, (selector & 0x10) ? VYR_COER : VYR_OER) == 0)
        fuzz_decode_round(&world, int32_t((data[1] & 0x7F) % compiled->pdu_count) + 1, data + 2, size - 2,
                          flags, flags, false);
    vyrterm(&world);
    return 0;
}
