// Fuzz target: vyrDecode over XER and CXER input for a few compiled specifications (the XER
// decoder's rows module with every simple type, components matched by name, extensible types
// with a holder of unknown extensions, lists in their storage forms and a truncated list; the
// XER encoder's rows module with strings, identifiers, times and an open type; the personnel
// record of X.693 Annex A; the BER modules of lists and strings in their storage forms).
//
// The first input byte picks the specification (bits 0-3), the rules (bit 4: XER or CXER) and
// the decoding flags (bit 5 CONSTRAIN, that is NOCONSTRAIN; bit 6 STRICT_ENCODING_DECODING_RULES;
// bit 7 AUTOMATIC_ENCDEC); the second byte picks the PDU (bits 0-6) and the trace (bit 7,
// DEBUGPDU into the discarding sink). The rest is the document, in an exactly sized buffer.
// Every decoded value is printed with VyrPrintPDU into a discarding sink, encoded again under
// the same rules (a refused encode is fine) and freed with the new encoding.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_world.h"
#include "runtime/codecs/xer/xer_encoder.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/world_lifecycle.h"
#include "runtime/core/world_options.h"

namespace {

const fuzz_specification specifications[] = {
    {"values/xer_decode.asn", "-xer -cxer -debug"},
    {"values/xer_decode.asn", "-xer -cxer -debug -zemulatecompiler"},
    {"values/xer_rows.asn", "-xer -cxer -debug"},
    {"values/xer_personnel.asn", "-xer -cxer -debug"},
    {"values/ber_lists.asn", "-xer -cxer -debug -zemulatecompiler"},
    {"values/ber_strings.asn", "-xer -cxer -debug -zemulatecompiler"},
    {"values/ber_oid_time.asn", "-xer -cxer -debug -zemulatecompiler"},
};
fuzz_tables tables(specifications);


} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    xer_codec_register();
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
    if (selector & 0x20) flags |= CONSTRAIN;
    if (selector & 0x40) flags |= STRICT_ENCODING_DECODING_RULES;
    if (selector & 0x80) flags |= AUTOMATIC_ENCDEC;
    if (data[1] & 0x80) flags |= DEBUGPDU;

    VyrGlobal world{};
    fuzz_world_init(&world, compiled);
    if (vyrSetEncodingRules(&world, (selector & 0x10) ? VYR_CXER : VYR_XER) == 0)
        fuzz_decode_round(&world, int32_t((data[1] & 0x7F) % compiled->pdu_count) + 1, data + 2, size - 2,
                          flags, flags & ~DEBUGPDU, false);
    vyrterm(&world);
    return 0;
}
