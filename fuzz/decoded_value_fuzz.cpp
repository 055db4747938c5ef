// Fuzz target: a decoded value through everything that reads one. An encoding is decoded with
// its position tree over one of a few compiled specifications (the bundled sample, values
// nested through lists, recursion and contained values, the X.509 module of the public corpus
// with the certificate serial number held as a huge integer, and the LTE RRC module of the
// benchmark inputs; the last two only when they are present beside the checkout), and the
// value then goes through: the leaves of its position tree (path texts, extents, the piece at
// each leaf's start, the record at an offset) with the display text of each leaf's value, the
// value printer, the resolved value notation, the CSV writer (every record, then the first one
// alone, read back), and the encoder under the same rules. Everything printed goes into a
// discarding sink; the value, its tree and the new encoding are freed, so leaks show.
//
// The first input byte picks the specification (bits 0-1), its rules (bits 2-4, modulo the
// rules the specification is compiled for) and the decoding flags (bit 5 VYR_RELAXED, bit 6
// AUTOMATIC_ENCDEC); the second the PDU: below the specification's count of featured PDUs
// (named below, such as Certificate) the featured one, then 0 for "found by its tag" (BER
// family; PDU 1 under PER), then each PDU by number. The rest is the encoding.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_world.h"
#include "runtime/api/value_api.h"
#include "runtime/codecs/per/per_dispatch.h"
#include "runtime/core/api_frame.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/positions.h"
#include "runtime/core/table_access.h"
#include "runtime/core/world_lifecycle.h"
#include "runtime/core/world_options.h"
#include "runtime/csv/csv_conversions.h"
#include "runtime/notation/display_text.h"
#include "runtime/values/position_index.h"
#include "runtime/values/type_queries.h"

namespace {

// A specification: where its text comes from, its compiler options, the rules it is decoded
// under and the PDUs the second byte names first.
struct specification {
    const char* name;
    std::string (*text)();
    const char* options;
    std::vector<int32_t> rules;
    std::vector<const char*> featured;
};

// The text of a file, or "" when it is not there.
std::string file_text(const std::string& path) {
    std::ifstream in(path);
    if (!in) return "";
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The X.509 module with the certificate serial number held as a huge integer (serial numbers
// of real certificates pass 64 bits).
std::string x509_text() {
    std::string module = file_text(std::string(CORPUS_DIR) + "/asn1/rfc5280.asn");
    const std::string serial = "CertificateSerialNumber  ::=  INTEGER";
    size_t at = module.find(serial);
    if (at != std::string::npos) module.insert(at + serial.size(), " --<HUGE>--");
    return module;
}

std::string rrc_text() {
    return file_text(std::string(BENCH_DIR) + "/rrc_8_6_0.asn");
}
std::string sample_text() {
    return fuzz_testdata("samples/sample.asn");
}
std::string nested_text() {
    return fuzz_testdata("values/nested_lists.asn");
}

const specification specifications[] = {
    {"sample", sample_text, "-ber -der -cer -per -uper", {VYR_BER, VYR_DER, VYR_CER, VYR_PER_ALIGNED, VYR_PER_UNALIGNED}, {}},
    {"nested lists", nested_text, "-ber -der -cer -per -uper", {VYR_BER, VYR_DER, VYR_CER, VYR_PER_ALIGNED, VYR_PER_UNALIGNED},
     {"Grid", "Name", "Arrays", "Tree", "Nest", "Holder"}},
    {"X.509", x509_text, "-ber -der -root", {VYR_BER, VYR_DER}, {"Certificate", "CertificateList"}},
    {"RRC", rrc_text, "-root -per -uper", {VYR_PER_UNALIGNED, VYR_PER_ALIGNED},
     {"PCCH-Message", "BCCH-BCH-Message", "BCCH-DL-SCH-Message", "DL-DCCH-Message", "UL-DCCH-Message",
      "DL-CCCH-Message", "UL-CCCH-Message"}},
};
constexpr size_t specification_count = sizeof(specifications) / sizeof(specifications[0]);

// A compiled specification: its table (null when its text is absent) and the PDU numbers of
// its featured types.
struct compiled_specification {
    const control_table* table = nullptr;
    std::vector<int32_t> featured;
};

compiled_specification compiled[specification_count];

// The PDU number of the type named `name`, 0 when no PDU has it.
int32_t pdu_named(const control_table* table, const char* name) {
    for (int32_t n = 1; n <= int32_t(table->pdu_count); ++n) {
        uint16_t index = table->pdu_table[n - 1];
        if (index < table->type_count && table->type_table[index].name &&
            std::string(name_prefix_skip(table->type_table[index].name)) == name)
            return n;
    }
    return 0;
}

// Walks one leaf as asncheck's leaf listing does, and asks the index about its start.
void visit_leaf(VyrGlobal* world, const VyrPositionLeaf* leaf, void* root) {
    char* path = nullptr;
    vyrPositionPathText(world, leaf->record, &path);
    if (path) vyrFreeMemory(world, path);
    if (leaf->type && leaf->value)
        if (char* text = vyrIaValueToDisplay(world, leaf->type, leaf->value)) vyrIaFreeText(world, text);
    uint32_t start = 0, start_bit = 0, end = 0, end_bit = 0;
    vyrPositionExtent(world, leaf->record, &start, &start_bit, &end, &end_bit);
    uint32_t byte = start, bit = start_bit;
    vyrPositionPartKind(world, leaf->record, &byte, &bit, nullptr, nullptr);
    byte = start;
    bit = start_bit;
    VyrPositionRecord* found = nullptr;
    char* found_path = nullptr;
    vyrPositionFindAtOffset(world, static_cast<VyrPositionRecord*>(root), &found, &byte, &bit, nullptr, nullptr,
                            &found_path);
    if (found_path) vyrFreeMemory(world, found_path);
}

// The CSV of the value: every record into the discarding sink, then the header and the first
// record alone in memory, read back and freed.
void csv_round(VyrGlobal* world, int32_t pdu, const ct_type_entry* type, void* value) {
    csv_options options = csv_default_options();
    vyrIaInitCsv(world, &options);
    csv_write_value_text(world, type, value);
    options.max_list_components = 1;
    vyrIaInitCsv(world, &options);
    VyrBuf first{0, nullptr};
    if (vyrIaPduValueToCsv(world, pdu, value, &first) != 0 || first.value == nullptr)
        return;
    VyrBuf in{first.length, first.value};
    void* back = nullptr;
    if (vyrIaCsvToValue(world, pdu, &in, &back) == 0 && back) VyrFreePDU(world, pdu, back);
    vyrIaFreeText(world, reinterpret_cast<char*>(first.value));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    per_codec_register();
    for (size_t i = 0; i < specification_count; ++i) {
        std::string text = specifications[i].text();
        if (text.empty()) {
            std::fprintf(stderr, "fuzz set-up: the %s specification is not present; its inputs are skipped\n",
                         specifications[i].name);
            continue;
        }
        compiled[i].table = fuzz_compile(text, specifications[i].options);
        for (const char* name : specifications[i].featured)
            if (int32_t n = pdu_named(compiled[i].table, name)) compiled[i].featured.push_back(n);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const uint8_t selector = data[0];
    const specification& spec = specifications[selector & 3];
    const compiled_specification& c = compiled[selector & 3];
    if (!c.table || c.table->pdu_count == 0)
        return 0;
    const int32_t rules = spec.rules[((selector >> 2) & 7) % spec.rules.size()];
    const bool per = rules == VYR_PER_ALIGNED || rules == VYR_PER_UNALIGNED;
    int32_t pdu;
    size_t pick = data[1];
    if (pick < c.featured.size())
        pdu = c.featured[pick];
    else if (pick == c.featured.size())
        pdu = per ? 1 : 0;
    else
        pdu = int32_t((pick - c.featured.size() - 1) % c.table->pdu_count) + 1;

    VyrGlobal world{};
    fuzz_world_init(&world, c.table);
    if (vyrSetEncodingRules(&world, rules) == 0) {
        world.decodingFlags = TRAPPING | ((selector & 0x20) ? uint32_t(VYR_RELAXED) : 0u) |
                              ((selector & 0x40) ? uint32_t(AUTOMATIC_ENCDEC) : 0u);
        std::vector<unsigned char> octets(data + 2, data + size);
        VyrBuf input{int32_t(octets.size()), octets.empty() ? nullptr : octets.data()};
        void* value = nullptr;
        VyrPositionRecord* tree = nullptr;
        if (vyrDecodeWithPositions(&world, &pdu, &input, &value, &tree) == 0 && value) {
            world.decodingFlags = TRAPPING;
            const ct_type_entry* type = vyrIaGetTypeHandle(&world, uint32_t(pdu));
            if (tree) vyrPositionLeaves(&world, tree, type, value, visit_leaf, tree);
            VyrPrintPDU(&world, pdu, value);
            if (char* text = vyrIaToText(&world, IA_TEXT_VALUE_NOTATION, type, value, 0, nullptr, nullptr))
                vyrIaFreeText(&world, text);
            csv_round(&world, pdu, type, value);
            world.encodingFlags = TRAPPING;
            VyrBuf out{0, nullptr};
            if (vyrEncode(&world, pdu, value, &out) == 0 && out.value) vyrFreeBuf(&world, out.value);
        }
        if (value) VyrFreePDU(&world, pdu, value);
        if (tree) vyrFreePositionTree(&world, tree);
    }
    vyrterm(&world);
    return 0;
}
