// vyrPrintPER over the values of the codec round trips whose types the tracer walks so far
// (BOOLEAN, INTEGER, huge INTEGER, ENUMERATED, NULL, REAL, BIT STRING, OCTET STRING, the
// character strings, OBJECT IDENTIFIER, ANY, UTCTime, GeneralizedTime, TIME, open types,
// CHOICE, SET OF, SEQUENCE OF, SET and SEQUENCE with their extensions, values under contents
// constraints), encoded in PER ALIGNED and UNALIGNED: the traced value is the one vyrDecode
// gives, the records' runs cover every bit of the encoding once, in order (a contained value
// covers its string's contents once more), and the XML listing is well formed.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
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
    case K_CONTENTS_CONSTRAINED: {
        // the string, and the contained value when there is one
        for (uint32_t i = 0; i < type->count; ++i) {
            const ct_field_entry& f = table->field_table[type->first_index + i];
            if (f.type_index >= table->type_count || !walkable(world, &table->type_table[f.type_index], depth + 1))
                return false;
        }
        return true;
    }
    case K_SET_OF_INLINE: case K_SET_OF_LINKED: case K_SET_OF_POINTER: case K_SET_OF_DLINKED:
    case K_SET_OF_DLINKED_HEAD: case K_SEQUENCE_OF_INLINE: case K_SEQUENCE_OF_LINKED: case K_SEQUENCE_OF_POINTER:
    case K_SEQUENCE_OF_DLINKED: case K_SEQUENCE_OF_DLINKED_HEAD:
        return truncation_count(world, type) == NO_TRUNCATION && walkable(world, &table->type_table[type->first_index], depth + 1);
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

// The records that cover bits, in order, and the marks of contained values (bits 0).
struct span {
    uint32_t offset;
    uint32_t bits;
    uint8_t kind;
};
std::vector<span>& spans() {
    static std::vector<span> s;
    return s;
}
uint8_t span_hook(VyrGlobal*, TraceRecord* r) {
    if (r->kind == TR_CONTAINED_BEGIN || r->kind == TR_CONTAINED_END)
        spans().push_back({0, 0, r->kind});
    else if (r->kind != TR_TOTAL_LENGTH && r->kind != TR_SKIPPED && r->run_count)
        spans().push_back({r->bit_offset, r->bit_length, r->kind});
    return 0;
}

// Checks that the spans cover the encoding's bits once, in order, from 0 to `total`: a
// contained value repeats the last bits of its string (its contents), from the record after
// the string's up to the string's end, where the outer value goes on after its end mark.
void expect_covering(const std::vector<span>& all, uint32_t total, const std::string& listing) {
    struct level {
        uint32_t string_start;
        uint32_t string_end;
        bool string_seen;
    };
    std::vector<level> open;
    uint32_t at = 0;
    bool restart = false;
    for (const span& s : all) {
        if (s.kind == TR_CONTAINED_BEGIN) {
            open.push_back({0, 0, false});
            continue;
        }
        if (s.kind == TR_CONTAINED_END) {
            ASSERT_FALSE(open.empty()) << listing;
            ASSERT_TRUE(open.back().string_seen) << listing;
            EXPECT_EQ(at, open.back().string_end) << listing;
            at = open.back().string_end;
            open.pop_back();
            restart = false;
            continue;
        }
        if (restart) {
            // the contained value begins inside its string
            EXPECT_GE(s.offset, open.back().string_start) << listing;
            EXPECT_LT(s.offset, open.back().string_end) << listing;
            at = s.offset;
            restart = false;
        }
        EXPECT_EQ(s.offset, at) << listing;
        at = s.offset + s.bits;
        if (!open.empty() && !open.back().string_seen) {
            open.back().string_seen = true;
            open.back().string_start = s.offset;
            open.back().string_end = at;
            restart = true;
        }
    }
    EXPECT_TRUE(open.empty()) << listing;
    EXPECT_EQ(at, total) << listing;
}

// Values under contents constraints, whose contained values the trace walks at the offsets of
// their strings' contents: in an OCTET STRING and a BIT STRING, before and after another
// field, a contained NULL (one zero octet).
const round_trip_value CONTAINED[] = {
    {"values/per_contents.asn", "Carrier", "{ n 5, wrapped CONTAINING { x 3, y TRUE } }"},
    {"values/per_contents.asn", "Leading", "{ wrapped CONTAINING { x 15, y FALSE }, n 2 }"},
    {"values/per_contents.asn", "Bits", "{ n 1, wrapped CONTAINING { x 0, y TRUE } }"},
    {"values/per_contents.asn", "EmptyBits", "{ n 7, wrapped CONTAINING NULL }"},
    {"values/per_contents.asn", "EmptyOctets", "{ n 0, wrapped CONTAINING NULL }"},
};

TEST(TraceRoundTrips, TracedValuesEqualDecodedOnesAndRunsCoverEveryBit) {
    // One compilation at a time: each works in a directory of its own while it lives.
    std::unique_ptr<trace_world> w;
    std::string module;
    int traced = 0;
    std::vector<round_trip_value> values(std::begin(VALUES), std::end(VALUES));
    values.insert(values.end(), std::begin(CONTAINED), std::end(CONTAINED));
    int contained = 0;
    for (const round_trip_value& v : values) {
        if (!w || module != v.module) {
            w.reset();
            module = v.module;
            // per_world finds its module files below testdata/values/
            std::string file = module.substr(std::strlen("values/"));
            std::string options = options_for(v.module);
            w = std::make_unique<trace_world>(file, naming_contained_pdus(file, options.c_str()), options.c_str());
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
            expect_covering(spans(), 8 * uint32_t(codec_hex_octets(encoded.hex.c_str()).size()), r.listing);
            // the XML listing of the same encoding is a well-formed document
            w->xml_listing = true;
            trace_result xml = w->trace(v.type, encoded.hex.c_str(), rules, 0);
            w->xml_listing = false;
            ASSERT_EQ(xml.rc, 0) << xml.message;
            EXPECT_NE(xml_well_formed(xml.listing), 0) << xml.listing;
            ++traced;
            for (const span& s : spans()) contained += s.kind == TR_CONTAINED_BEGIN;
        }
    }
    EXPECT_GT(traced, 20);
    // every value of the contents table went through a contained value's walk
    EXPECT_EQ(contained, int(2 * std::size(CONTAINED)));
}

} // namespace
