// vyrPrintPER over the values of the codec round trips whose types the tracer walks so far
// (BOOLEAN, INTEGER, huge INTEGER, ENUMERATED, NULL, REAL, BIT STRING, OCTET STRING, the
// character strings, OBJECT IDENTIFIER, ANY, UTCTime, GeneralizedTime, TIME, open types,
// CHOICE, SET OF, SEQUENCE OF, SET and SEQUENCE with their extensions), encoded in PER ALIGNED
// and UNALIGNED: the traced value is the one vyrDecode gives, the records' runs cover every
// bit of the encoding once, in order, and the XML listing is well formed.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "integration/common/round_trip_values.h"
#include "integration/tracer/trace_fixture.h"
#include "runtime/codecs/common/structure_readings.h"
#include "runtime/core/table_access.h"

namespace {

std::string options_for(const char* module) {
    std::string name = module;
    std::string options = "-per -uper -debug";
    if (name == "values/forms.asn") return options;
    if (name == "values/ber_structures.asn") return options + " -zemulatecompiler -norelaySafe";
    return options + " -zemulatecompiler";
}

// Whether the tracer walks every kind of the type's values.
bool walkable(VyrGlobal* world, const ct_type_entry* type, int depth = 0) {
    if (depth > 16) return false;
    const control_table* table = world->controlTable;
    switch (type->kind) {
    case K_INTEGER: case K_INTEGER_UNSIGNED: case K_NULL: case K_ENUMERATED: case K_ENUMERATED_UNSIGNED:
    case K_BOOLEAN:
    case K_REAL: case K_REAL_DECIMAL: case K_REAL_MIXED: case K_UTC_TIME: case K_GENERALIZED_TIME: case K_TIME:
    case K_OPEN_TYPE:
        return true;
    case K_HUGE_INTEGER:
    case K_BIT_STRING_WORD: case K_BIT_STRING_ARRAY: case K_BIT_STRING_POINTER: case K_BIT_STRING_INLINE:
    case K_OCTET_STRING_POINTER: case K_OCTET_STRING_INLINE: case K_OCTET_STRING_ARRAY: case K_BMP_STRING:
    case K_UNIVERSAL_STRING: case K_OID_ENCODED: case K_RELATIVE_OID_ENCODED: case K_CHAR_STRING_PADDED:
    case K_CHAR_STRING_INLINE: case K_CHAR_STRING_NULLTERM: case K_CHAR_STRING_POINTER: case K_OID_ARCS:
    case K_OID_ARCS_POINTER: case K_OID_LINKED: case K_ANY_INLINE: case K_ANY_POINTER:
        return true;
    case K_CONTENTS_CONSTRAINED:
        // the contained value is decoded by a nested decode, whose records the tracer does not
        // see yet; without a contained type only the string is walked
        return type->count < 2;
    case K_SET_OF_INLINE: case K_SET_OF_LINKED: case K_SET_OF_POINTER: case K_SET_OF_DLINKED:
    case K_SET_OF_DLINKED_HEAD: case K_SEQUENCE_OF_INLINE: case K_SEQUENCE_OF_LINKED: case K_SEQUENCE_OF_POINTER:
    case K_SEQUENCE_OF_DLINKED: case K_SEQUENCE_OF_DLINKED_HEAD:
        return truncation_count(world, type) == 0 && walkable(world, &table->type_table[type->first_index], depth + 1);
    case K_CHOICE:
    case K_SET:
    case K_SEQUENCE:
        for (uint32_t i = 0; i < type->count; ++i) {
            const ct_field_entry& f = table->field_table[type->first_index + i];
            if (!walkable(world, &table->type_table[f.type_index], depth + 1)) return false;
        }
        return true;
    default:
        return false;
    }
}

struct span {
    uint32_t offset;
    uint32_t bits;
};
std::vector<span>& spans() {
    static std::vector<span> s;
    return s;
}
uint8_t span_hook(VyrGlobal*, TraceRecord* r) {
    if (r->kind != TR_TOTAL_LENGTH && r->kind != TR_SKIPPED && r->run_count) spans().push_back({r->bit_offset, r->bit_length});
    return 0;
}

TEST(TraceRoundTrips, TracedValuesEqualDecodedOnesAndRunsCoverEveryBit) {
    // One compilation at a time: each works in a directory of its own while it lives.
    std::unique_ptr<trace_world> w;
    std::string module;
    int traced = 0;
    for (const round_trip_value& v : VALUES) {
        if (!w || module != v.module) {
            w.reset();
            module = v.module;
            // per_world finds its module files below testdata/values/
            std::string file = module.substr(std::strlen("values/"));
            w = std::make_unique<trace_world>(file, per_world::type_patch{}, options_for(v.module).c_str());
        }
        const ct_type_entry* type = w->type_named(v.type);
        if (!type || w->pdu_of(v.type) == 0 || !walkable(w->world(), type)) continue;
        for (int32_t rules : {VYR_PER_ALIGNED, VYR_PER_UNALIGNED}) {
            SCOPED_TRACE(std::string(v.type) + " " + v.value + (rules == VYR_PER_ALIGNED ? " ALIGNED" : " UNALIGNED"));
            per_result encoded = w->encode(v.type, v.value, rules);
            ASSERT_EQ(encoded.rc, 0) << encoded.message;
            spans().clear();
            trace_result r = w->trace(v.type, encoded.hex.c_str(), rules, VYR_PRINT_OFFSET, 0, span_hook);
            ASSERT_EQ(r.rc, 0) << r.message << "\n" << r.listing;
            EXPECT_EQ(r.value, w->decode(v.type, encoded.hex.c_str(), rules).value);
            uint32_t at = 0;
            for (const span& s : spans()) {
                EXPECT_EQ(s.offset, at) << r.listing;
                at = s.offset + s.bits;
            }
            EXPECT_EQ(at, 8 * uint32_t(codec_hex_octets(encoded.hex.c_str()).size())) << r.listing;
            // the XML listing of the same encoding is a well-formed document
            w->xml_listing = true;
            trace_result xml = w->trace(v.type, encoded.hex.c_str(), rules, 0);
            w->xml_listing = false;
            ASSERT_EQ(xml.rc, 0) << xml.message;
            EXPECT_NE(xml_well_formed(xml.listing), 0) << xml.listing;
            ++traced;
        }
    }
    EXPECT_GT(traced, 20);
}

} // namespace
