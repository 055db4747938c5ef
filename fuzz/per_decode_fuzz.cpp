// Fuzz target: vyrDecode over PER ALIGNED and UNALIGNED input for a few compiled
// specifications (structures, lists, open types, strings, simple types, open types that a
// component relation names, contents constraints, truncated lists, a relay-safe earlier version
// of an extensible module, EMBEDDED PDV and CHARACTER STRING in the general form and with a fixed
// identification, simple PDUs for position records).
//
// The first input byte picks the specification (bits 0-3), the variant (bit 4) and the decoding
// flags (bit 5 VYR_RELAXED, bit 6 STRICT_ENCODING_DECODING_RULES, bit 7 AUTOMATIC_ENCDEC); the
// second byte picks the PDU (bits 0-5) and whether the decode builds its position tree (bit 6)
// and traces (bit 7, DEBUGPDU into the discarding sink). The rest is the encoding, in an exactly
// sized buffer, decoded three times in one world (the later decodes take the short roads of the
// facts the first one works out). Every decoded value is printed with VyrPrintPDU into a discarding sink, encoded
// again under the same rules and flags (a refused encode is fine) and freed with its tree and
// the new encoding (the tree first).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "compiler/outputs/ctable_builder.h"
#include "fuzz/fuzz_world.h"
#include "runtime/codecs/per/per_dispatch.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/positions.h"
#include "runtime/core/table_access.h"
#include "runtime/core/world_lifecycle.h"
#include "runtime/core/world_options.h"

namespace {

struct specification {
    const char* file;
    const char* options;
    // Mark the EMBEDDED PDV and CHARACTER STRING types as having a fixed identification; give
    // the contents-constrained types the number of the PDU they contain.
    enum { as_compiled, fixed_identification, contained_pdus } patch;
};
const specification specifications[] = {
    {"values/per_structures.asn", "-per -uper", specification::as_compiled},
    {"values/ber_personnel.asn", "-per -uper", specification::as_compiled},
    {"values/per_strings.asn", "-per -uper", specification::as_compiled},
    {"values/per_simple.asn", "-per -uper", specification::as_compiled},
    {"values/ber_lists.asn", "-per -uper", specification::as_compiled},
    {"values/per_relations.asn", "-per -uper", specification::as_compiled},
    {"values/per_contents.asn", "-per -uper", specification::as_compiled},
    {"values/per_contents.asn", "-per -uper", specification::contained_pdus},
    {"values/per_truncate.asn", "-per -uper", specification::as_compiled},
    {"values/per_relay_v1.asn", "-per -uper", specification::as_compiled},
    {"values/per_fixed_identification.asn", "-per -uper", specification::as_compiled},
    {"values/per_fixed_identification.asn", "-per -uper", specification::fixed_identification},
    {"values/per_positions.asn", "-per -uper", specification::as_compiled},
};
constexpr size_t specification_count = sizeof(specifications) / sizeof(specifications[0]);

// A copy of a compiled table whose contents-constrained types hold the number of the PDU whose
// type they contain (the table builder leaves it 0; a type that no PDU names keeps 0). Kept for
// the whole run.
const control_table* with_contained_pdus(const control_table* compiled) {
    static ctable_block block{};
    static std::vector<ct_type_entry> types;
    block = *reinterpret_cast<const ctable_block*>(compiled);
    types.assign(compiled->type_table, compiled->type_table + compiled->type_count);
    for (ct_type_entry& t : types) {
        if (t.kind != K_CONTENTS_CONSTRAINED || t.count < 2)
            continue;
        const uint16_t contained = compiled->field_table[t.first_index + 1].type_index;
        for (int n = 1; n <= compiled->pdu_count; ++n)
            if (compiled->pdu_table[n - 1] == contained)
                t.aux_word = uint16_t(n);
    }
    block.header.type_table = types.data();
    return &block.header;
}

// A copy of a compiled table in which the EMBEDDED PDV and CHARACTER STRING types are marked as
// having a fixed identification: the `fixed` alternative, kept behind the name of each type's
// identification component. The compiler does not mark such types yet, so the copy stands in
// for a table that does. Kept for the whole run.
struct fixed_identification_table {
    ctable_block block;
    std::vector<ct_type_entry> types;
    std::vector<ct_field_entry> fields;
    std::vector<ct_aux_word> aux;
    std::vector<std::vector<unsigned char>> fixed_values;
};

const control_table* with_fixed_identification(const control_table* compiled) {
    constexpr uint64_t FIXED_ALTERNATIVE = 6;  // the sixth identification alternative
    static fixed_identification_table copy{};
    copy.block = *reinterpret_cast<const ctable_block*>(compiled);
    copy.types.assign(compiled->type_table, compiled->type_table + compiled->type_count);
    // The field table up to the last entry of a structured type; the aux table up to the last
    // word that a field's name or another type's data takes (the tables carry no counts).
    uint32_t field_count = 0, aux_count = 0;
    for (const ct_type_entry& t : copy.types) {
        if (t.kind == K_SET || t.kind == K_SEQUENCE || t.kind == K_CHOICE || t.kind == K_EMBEDDED_PDV ||
            t.kind == K_CHARACTER_STRING) {
            field_count = std::max<uint32_t>(field_count, t.first_index + t.count);
            for (uint32_t j = 0; j < t.count; ++j)
                aux_count = std::max<uint32_t>(aux_count, compiled->field_table[t.first_index + j].aux_index + 1u);
        } else {
            aux_count = std::max<uint32_t>(aux_count, t.first_index + t.count);
        }
    }
    copy.fields.assign(compiled->field_table, compiled->field_table + field_count);
    copy.aux.assign(compiled->aux_table, compiled->aux_table + aux_count);
    // Room for every fixed value first: the aux words point into these buffers.
    copy.fixed_values.reserve(copy.types.size());
    for (ct_type_entry& t : copy.types) {
        if ((t.kind != K_EMBEDDED_PDV && t.kind != K_CHARACTER_STRING) || t.count == 0)
            continue;
        t.type_flags |= TF_INNER_SUBTYPE;
        ct_field_entry& id = copy.fields[t.first_index];
        const ct_type_entry& choice = compiled->type_table[id.type_index];
        copy.fixed_values.emplace_back(choice.c_size, 0);
        store_uint_sized(nullptr, copy.fixed_values.back().data(), choice.aux_word, FIXED_ALTERNATIVE, 99);
        // The name, then the address of the fixed value (types that share their fields, as
        // Fixed and Syntaxes do, move the same entry again).
        const ct_aux_word name = copy.aux[id.aux_index];
        const uint16_t at = uint16_t(copy.aux.size());
        copy.aux.push_back(name);
        copy.aux.push_back(reinterpret_cast<ct_aux_word>(copy.fixed_values.back().data()));
        id.aux_index = at;
    }
    copy.block.header.type_table = copy.types.data();
    copy.block.header.field_table = copy.fields.data();
    copy.block.header.aux_table = copy.aux.data();
    return &copy.block.header;
}

// The control tables, compiled on first use.
const control_table* table(size_t index) {
    static const control_table* tables[specification_count] = {};
    if (tables[index] == nullptr) {
        const specification& s = specifications[index];
        tables[index] = fuzz_compile(fuzz_testdata(s.file), s.options);
        if (s.patch == specification::fixed_identification)
            tables[index] = with_fixed_identification(tables[index]);
        else if (s.patch == specification::contained_pdus)
            tables[index] = with_contained_pdus(tables[index]);
    }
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
    const control_table* compiled = table((selector & 0x0F) % specification_count);
    if (compiled == nullptr || compiled->pdu_count == 0)
        return 0;
    const int32_t rules[] = {VYR_PER_ALIGNED, VYR_PER_UNALIGNED};
    uint32_t flags = TRAPPING;
    if (selector & 0x20) flags |= VYR_RELAXED;
    if (selector & 0x40) flags |= STRICT_ENCODING_DECODING_RULES;
    if (selector & 0x80) flags |= AUTOMATIC_ENCDEC;
    if (data[1] & 0x80) flags |= DEBUGPDU;
    const bool positions = (data[1] & 0x40) != 0;

    VyrGlobal world{};
    fuzz_world_init(&world, compiled);
    // Three rounds in one world: the first works out the per-type facts that the decoder keeps
    // in the world's records, the later ones take the short roads that those facts open.
    if (vyrSetEncodingRules(&world, rules[(selector >> 4) % 2]) == 0)
        for (int round = 0; round < 3; ++round)
            fuzz_decode_round(&world, int32_t((data[1] & 0x3F) % compiled->pdu_count) + 1, data + 2, size - 2,
                              flags, flags, positions);
    vyrterm(&world);
    return 0;
}

