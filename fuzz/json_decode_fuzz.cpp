// Fuzz target: vyrDecode over JSON text for a few compiled specifications (the JSON value
// types, the decoding types with every string, time and OBJECT IDENTIFIER form, lists, an open
// type that a component relation names and a relay-safe extensible SEQUENCE, the personnel
// record, the BER list forms).
//
// The first input byte picks the specification (bits 0-2), whether the decode builds a
// position tree (bit 3) and the decoding flags (bit 4 CONSTRAIN, bit 5 VYR_RELAXED, bit 6
// STRICT_ENCODING_DECODING_RULES, bit 7 AUTOMATIC_ENCDEC); the second byte picks the PDU (bits
// 0-6) and whether the decode traces (bit 7, DEBUGPDU into the discarding sink). The rest is the
// JSON text, in an exactly sized buffer. A position tree, also that of a failed decode, is
// searched at offsets across the text (the record there and its piece) and freed. Every decoded
// value is printed with VyrPrintPDU into a discarding sink, encoded again as JSON (a refused
// encode is fine) and freed with the new encoding.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_world.h"
#include "runtime/codecs/json/json_family.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/positions.h"
#include "runtime/core/world_lifecycle.h"
#include "runtime/core/world_options.h"
#include "runtime/values/position_index.h"

namespace {

const fuzz_specification specifications[] = {
    {"values/json_values.asn", "-ber -json"},
    {"values/json_decoding.asn", "-ber -json -zemulatecompiler"},
    {"values/ber_personnel.asn", "-ber -json"},
    {"values/ber_lists.asn", "-ber -json -zemulatecompiler"},
    {"values/per_contents.asn", "-ber -json"},
    {"values/ber_structures.asn", "-ber -json -zemulatecompiler"},
    {"values/ber_oid_time.asn", "-ber -json -zemulatecompiler"},
    {"values/ber_string_forms.asn", "-ber -json -zemulatecompiler"},
};
fuzz_tables tables(specifications);


} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    json_codec_register();
    tables.compile_all();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const uint8_t selector = data[0];
    const control_table* compiled = tables.at(selector & 0x07);
    if (compiled == nullptr || compiled->pdu_count == 0)
        return 0;
    uint32_t flags = TRAPPING;
    if (selector & 0x10) flags |= CONSTRAIN;
    if (selector & 0x20) flags |= VYR_RELAXED;
    if (selector & 0x40) flags |= STRICT_ENCODING_DECODING_RULES;
    if (selector & 0x80) flags |= AUTOMATIC_ENCDEC;
    if (data[1] & 0x80) flags |= DEBUGPDU;

    VyrGlobal world{};
    fuzz_world_init(&world, compiled);
    if (vyrSetEncodingRules(&world, VYR_JSON) == 0)
        fuzz_decode_round(&world, int32_t((data[1] & 0x7F) % compiled->pdu_count) + 1, data + 2, size - 2,
                          flags, flags, (selector & 0x08) != 0);
    vyrterm(&world);
    return 0;
}
