// Fuzz target: arbitrary text to the value-notation readers. The first input byte picks a type
// of a small compiled module (recursive type, SEQUENCE with OPTIONAL and DEFAULT, CHOICE,
// SEQUENCE OF, strings, REAL, OBJECT IDENTIFIER, BIT STRING); the rest is loaded with
// vyrIaLoadValueNotation, and the same text goes through the number and REAL readers, the
// cstring and escape readers and vyrIaStripComments. Every value made is freed, so leaks show.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_world.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/world_lifecycle.h"
#include "runtime/notation/cstring_notation.h"
#include "runtime/notation/number_notation.h"
#include "runtime/notation/value_loader.h"
#include "runtime/values/char_string_conversions.h"
#include "runtime/values/whole_values.h"

namespace {

const char* const module_text = R"(FuzzValues DEFINITIONS AUTOMATIC TAGS ::= BEGIN
Tree ::= SEQUENCE { label UTF8String, children SEQUENCE OF Tree OPTIONAL }
Record ::= SEQUENCE {
    id INTEGER, name IA5String OPTIONAL, flag BOOLEAN DEFAULT TRUE,
    ratio REAL OPTIONAL, kind ENUMERATED { a, b, c } DEFAULT a, ... }
Pick ::= CHOICE { n INTEGER, s VisibleString, o OBJECT IDENTIFIER, b BIT STRING, r REAL, t Tree }
Picks ::= SEQUENCE OF Pick
Texts ::= SEQUENCE {
    bmp BMPString, univ UniversalString, octets OCTET STRING, digits NumericString,
    when GeneralizedTime, utc UTCTime, rel RELATIVE-OID }
Named ::= BIT STRING { zero(0), one(1), five(5) }
Id ::= OBJECT IDENTIFIER
Number ::= REAL
Big ::= INTEGER
Word ::= UTF8String
Letters ::= BMPString
total Big ::= 42
arc Id ::= { 1 2 840 }
END
)";

const char* const type_names[] = {"Tree", "Record", "Pick", "Picks", "Texts", "Named",
                                  "Id",   "Number", "Big",  "Word",  "Letters"};
constexpr size_t type_count = sizeof(type_names) / sizeof(type_names[0]);

const control_table* table() {
    static const control_table* compiled = fuzz_compile(module_text, "-ber -der");
    return compiled;
}

// The number readers over the NUL-terminated text (they read up to its NUL).
void read_numbers(VyrGlobal* world, const char* text) {
    const char* cursor = text;
    vn_scan_number(&cursor, true, true);
    cursor = text;
    vn_scan_number(&cursor, false, false);
    int64_t signed_value = 0;
    uint64_t unsigned_value = 0;
    const char* end = nullptr;
    vn_parse_int64(text, &end, &signed_value);
    vn_parse_uint64(text, &end, &unsigned_value);
    try {
        cursor = text;
        vn_real_form(world, &cursor);
        double mantissa = 0, exponent = 0;
        int32_t base = 0;
        cursor = text;
        vn_real_mbe(world, &cursor, &mantissa, &base, &exponent);
        cursor = text;
        vn_decimal_parts(world, &cursor, &mantissa, &exponent, false);
    } catch (...) {
        // These readers run inside an entry's frame in the product; a raised code ends here.
    }
}

// The cstring, tuple and escape readers over the text.
void read_strings(VyrGlobal* world, const ct_type_entry* utf8, const ct_type_entry* bmp, const char* text) {
    const char* end = nullptr;
    uint32_t characters = 0, units = 0;
    for (const ct_type_entry* type : {utf8, bmp}) {
        if (text[0] == '"' && cstring_measure(type, text, &end, &characters, &units) == 0) {
            std::string storage(size_t(units + 1) * char_unit_width(type) + 8, '\0');
            unsigned char* out = reinterpret_cast<unsigned char*>(storage.data());
            cstring_fill(type, &out, text, units, &end);
        }
    }
    if (text[0] == '{') {
        const char* cursor = text + 1;
        uint32_t numbers[5] = {};
        uint32_t count = 0;
        parse_char_tuple(&cursor, numbers, 2, &count);
    }
    if (vyrIaNeedsEscapes(world, text)) {
        VyrIaUnescaped unescaped{};
        if (vyrIaUnescapeText(world, text, &unescaped, false) == 0)
            vyrFreeMemory(world, unescaped.octets);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const control_table* compiled = table();
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);   // NUL-terminated copy
    VyrGlobal world{};
    fuzz_world_init(&world, compiled);

    const ct_type_entry* type = fuzz_type_named(compiled, type_names[data[0] % type_count]);
    vn_source source{0, reinterpret_cast<intptr_t>(text.c_str())};
    void* value = nullptr;
    if (vyrIaLoadValueNotation(&world, type, &source, &value) == 0 && value != nullptr)
        vyrIaFreeValue(&world, type, value);
    // The same text taken by length from a buffer with no NUL behind it, so that a read past
    // the given length is caught.
    std::vector<char> bounded(text.begin(), text.end());
    source = vn_source{int32_t(bounded.size()), reinterpret_cast<intptr_t>(bounded.data())};
    value = nullptr;
    if (!bounded.empty() && vyrIaLoadValueNotation(&world, type, &source, &value) == 0 && value != nullptr)
        vyrIaFreeValue(&world, type, value);

    vn_source span{int32_t(bounded.size()), reinterpret_cast<intptr_t>(bounded.data())};
    vyrIaStripComments(&span);

    read_numbers(&world, text.c_str());
    read_strings(&world, fuzz_type_named(compiled, "Word"), fuzz_type_named(compiled, "Letters"), text.c_str());

    vyrterm(&world);
    return 0;
}
