// Fuzz target: vyrDecode over E-XER documents for a few compiled specifications (the E-XER
// decoder's row modules: simple types, root elements that differ only by namespace,
// MODIFIED-ENCODINGS, SET and SEQUENCE with attributes, USE-NIL, UNTAGGED components, an
// extensible type with a holder of unknown extensions, CHOICE with USE-TYPE and USE-UNION,
// lists in every storage form, under LIST and UNTAGGED; the E-XER encoder's row modules; value
// lists; open types tied to their keys by component relations, decoded under AUTOMATIC_ENCDEC,
// also from the XML documents that BASE64 open types hold; contents given as octets and
// decoded through BER or E-XER; SEQUENCE types with DEFAULT-FOR-EMPTY values; UNTAGGED value
// lists).
//
// The first input byte picks the specification (bits 0-3) and the decoding flags (bit 4 the
// flag 0x10000 that skips unknown elements and attributes; bit 5 CONSTRAIN, that is
// NOCONSTRAIN; bit 6 STRICT_ENCODING_DECODING_RULES; bit 7 AUTOMATIC_ENCDEC); the second byte
// picks the PDU (bits 0-5; 0 for the one the root element names), the position tree (bit 6,
// vyrDecodeWithPositions) and the trace (bit 7, DEBUGPDU into the discarding sink). The rest
// is the document, in an exactly sized buffer. Every decoded value is printed with
// VyrPrintPDU into a discarding sink, encoded again as E-XER (a refused encode is fine) and
// freed with the new encoding. A position tree, also that of a failed decode, is searched at
// offsets across the document (the record there and its piece) before it is freed.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_world.h"
#include "runtime/codecs/ber/ber_decoder.h"
#include "runtime/codecs/xer/exer_decoder.h"
#include "runtime/codecs/xer/exer_encoder.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/positions.h"
#include "runtime/values/position_index.h"
#include "runtime/core/world_lifecycle.h"
#include "runtime/core/world_options.h"

namespace {

const fuzz_specification specifications[] = {
    {"values/exer_constructed.asn", "-exer -debug"},
    {"values/exer_constructed.asn", "-exer -debug -zemulatecompiler"},
    {"values/exer_decode.asn", "-exer -debug"},
    {"values/exer_decode_ns.asn", "-exer -debug"},
    {"values/exer_modified.asn", "-exer -debug"},
    {"values/exer_rows.asn", "-exer -debug"},
    {"values/exer_namespaces.asn", "-exer -debug"},
    {"values/exer_items.asn", "-exer -debug"},
    {"values/per_relations.asn", "-exer -debug -autoencdec"},
    {"values/exer_automatic.asn", "-exer -ber -debug -autoencdec"},
    {"values/exer_default_for_empty.asn", "-exer -debug"},
    {"values/exer_untagged_value_lists.asn", "-exer -debug"},
    {"values/exer_untagged_unions.asn", "-exer -debug"},
};
fuzz_tables tables(specifications);


} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    exer_codec_register();
    ber_codec_register(); // the ENCODED BY rules of contents constraints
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
    if (selector & 0x10) flags |= EXER_SKIP_UNKNOWN;
    if (selector & 0x20) flags |= CONSTRAIN;
    if (selector & 0x40) flags |= STRICT_ENCODING_DECODING_RULES;
    if (selector & 0x80) flags |= AUTOMATIC_ENCDEC;
    if (data[1] & 0x80) flags |= DEBUGPDU;

    VyrGlobal world{};
    fuzz_world_init(&world, compiled);
    if (vyrSetEncodingRules(&world, VYR_EXER) == 0) {
        world.decodingFlags = flags;
        int32_t pdu = int32_t((data[1] & 0x3F) % (compiled->pdu_count + 1));
        std::vector<unsigned char> octets(data + 2, data + size);
        VyrBuf input{int32_t(octets.size()), octets.empty() ? nullptr : octets.data()};
        void* value = nullptr;
        VyrPositionRecord* tree = nullptr;
        const bool positions = (data[1] & 0x40) != 0;
        const int32_t rc = positions ? vyrDecodeWithPositions(&world, &pdu, &input, &value, &tree)
                                     : vyrDecode(&world, &pdu, &input, &value);
        // The tree (also that of a failed decode) is searched at offsets across the document:
        // the record there and its piece. After a successful decode every octet up to the end
        // of the root element lies in a piece of the record found there, and that piece holds
        // the offset.
        if (tree != nullptr) {
            const size_t step = octets.size() / 16 + 1;
            const uint64_t covered = rc == 0 ? uint64_t(tree->start) + tree->length : 0;
            for (size_t offset = 0; offset < octets.size(); offset += step) {
                VyrPositionRecord* found = nullptr;
                uint32_t byte = uint32_t(offset), bit = 0, end_byte = 0, end_bit = 0;
                uint32_t kind = 0;
                if (vyrPositionFindAtOffset(&world, tree, &found, &byte, &bit, &end_byte, &end_bit, nullptr) == 0 &&
                    found) {
                    byte = uint32_t(offset);
                    bit = 0;
                    kind = vyrPositionPartKind(&world, found, &byte, &bit, &end_byte, &end_bit);
                }
                if (offset < covered && (kind == 0 || byte > offset || end_byte <= offset))
                    __builtin_trap();
            }
        }
        if (rc == 0 && value != nullptr) {
            VyrPrintPDU(&world, pdu, value);
            world.encodingFlags = flags & ~(DEBUGPDU | EXER_SKIP_UNKNOWN);
            VyrBuf output{0, nullptr};
            if (vyrEncode(&world, pdu, value, &output) == 0 && output.value != nullptr)
                vyrFreeBuf(&world, output.value);
            if (positions)
                vyrFreePDUWithPositions(&world, pdu, value, tree);
            else
                VyrFreePDU(&world, pdu, value);
        } else if (tree) {
            vyrFreePositionTree(&world, tree);
        }
    }
    vyrterm(&world);
    return 0;
}
