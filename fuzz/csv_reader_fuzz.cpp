// Fuzz target: arbitrary text to the CSV reader. The first input byte picks a type of a small
// compiled module (a recursive type, a SEQUENCE with OPTIONAL components and nesting, a CHOICE,
// a SEQUENCE OF, OCTET STRING print formats, dates and object identifiers, an open type whose
// columns name the PDU it holds) and the options:
// every option 0 (the formats and separators detected from the text) or one of three fixed
// option sets. The rest is read with vyrIaCsvToValue from a counted buffer with no NUL behind
// it, so that a read past the given length is caught; a second record is read against the kept
// header. Every value read is written back as CSV and freed, so leaks show.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_world.h"
#include "runtime/core/api_frame.h"
#include "runtime/core/world_lifecycle.h"
#include "runtime/csv/csv_conversions.h"
#include "runtime/notation/value_loader.h"
#include "runtime/values/whole_values.h"

namespace {

const char* const module_text = R"(--<VYR.PrintFunctionName FuzzCsv.Tbcd "vyrPrintOctetAsTBCDString">--
--<VYR.PrintFunctionName FuzzCsv.Ip "vyrPrintOctetAsIPAddress">--
FuzzCsv DEFINITIONS AUTOMATIC TAGS ::= BEGIN
Node ::= SEQUENCE { value INTEGER, next Node OPTIONAL, more SEQUENCE OF Node OPTIONAL } --<PDU>--
Record ::= SEQUENCE {
    id INTEGER, name IA5String OPTIONAL, flag BOOLEAN DEFAULT TRUE,
    inner SEQUENCE { p INTEGER, q Pick OPTIONAL }, kind ENUMERATED { a, b, c } }
Pick ::= CHOICE { n INTEGER, s VisibleString, o OBJECT IDENTIFIER, r REAL }
Picks ::= SEQUENCE OF Pick
Tbcd ::= OCTET STRING
Ip ::= OCTET STRING
Cells ::= SEQUENCE { ip Ip, tbcd Tbcd, when GeneralizedTime, bits BIT STRING, list SEQUENCE OF INTEGER }
OPEN ::= CLASS { &id INTEGER UNIQUE, &Type } WITH SYNTAX { ID &id TYPE &Type }
o1 OPEN ::= { ID 1 TYPE Arg }
o2 OPEN ::= { ID 2 TYPE INTEGER }
Opens OPEN ::= { o1 | o2 }
Carrier ::= SEQUENCE { id OPEN.&id ({Opens}), val OPEN.&Type ({Opens}{@id}) }
Arg ::= SEQUENCE { p INTEGER, q BOOLEAN }
END
)";

const char* const type_names[] = {"Node", "Record", "Pick", "Picks", "Cells", "Carrier"};
constexpr size_t type_count = sizeof(type_names) / sizeof(type_names[0]);

const control_table* table() {
    static const control_table* compiled = fuzz_compile(module_text, "-ber");
    return compiled;
}

// Option set k: 0 every option 0 (detection), 1 row format with a full header, 2 column
// format with a compact header, 3 row format without a header and ';' between columns.
csv_options option_set(uint32_t k) {
    if (k == 0)
        return csv_options{};
    csv_options o = csv_default_options();
    if (k == 3)
        o.separators = uint32_t(';') | (uint32_t('_') << 8);
    o.record_format = k == 2 ? 2 : 1;
    o.header_format = k == 1 ? 0x10 : k == 2 ? 0x8 : 0x4;
    return o;
}

// Reads one record from a counted copy of `text` and writes what it read back as CSV.
void read_and_write(VyrGlobal* world, int32_t pdu, const ct_type_entry* type, const std::vector<char>& text) {
    VyrBuf in{int32_t(text.size()), reinterpret_cast<unsigned char*>(const_cast<char*>(text.data()))};
    void* value = nullptr;
    if (text.empty() || vyrIaCsvToValue(world, pdu, &in, &value) != 0 || !value)
        return;
    VyrBuf out{0, nullptr};
    if (vyrIaValueToCsv(world, type, value, &out) == 0)
        vyrIaFreeText(world, reinterpret_cast<char*>(out.value));
    vyrIaFreeValue(world, type, value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const control_table* compiled = table();
    VyrGlobal world{};
    fuzz_world_init(&world, compiled);
    world.encodingFlags |= TRAPPING;   // faults are for the fuzzer to see
    world.extendedFlags |= XF_KEEP_OPEN_DECODED;   // open types keep the value read into them

    const ct_type_entry* type = fuzz_type_named(compiled, type_names[data[0] % type_count]);
    const int32_t pdu = vyrIaGetPduNumber(&world, type);
    const csv_options options = option_set((data[0] / type_count) % 4);
    vyrIaInitCsv(&world, &options);
    // The record, then a second one against the header the first left behind; both in buffers
    // with no NUL behind their last character.
    std::vector<char> first(data + 1, data + size);
    read_and_write(&world, pdu, type, first);
    size_t line = 0;
    while (line < first.size() && first[line] != '\n')
        ++line;
    if (line + 1 < first.size()) {
        std::vector<char> second(first.begin() + std::ptrdiff_t(line) + 1, first.end());
        read_and_write(&world, pdu, type, second);
    }
    vyrterm(&world);
    return 0;
}
