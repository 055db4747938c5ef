// PER string forms that no plain ASN.1 text selects (UTF8String held in 16-bit units, a time
// text held as a NUL-terminated string), reached by patching the compiled type table, and the
// trace lines of string fields.
//
// Working: UTF8String in units "AB" and U+20AC: UTF-8 41 42 E2 82 AC, an octet length of 5
// (X.691 30.6, 11.9) -> 05 41 42 E2 82 AC in both variants.
#include <gtest/gtest.h>

#include <string>

#include "integration/per/per_fixture.h"

namespace {

// Index of the named type in a patched copy (the names of the compiled table).
void patch_named(std::vector<ct_type_entry>& types, const char* name, const std::function<void(ct_type_entry&)>& f) {
    for (ct_type_entry& t : types)
        if (t.name != nullptr && std::strcmp(ctable_compilation::skip_name_prefix(t.name), name) == 0) f(t);
}

TEST(PerStringForms, Utf8StringInSixteenBitUnits) {
    per_codec_register();
    per_world w("per_strings.asn", [](std::vector<ct_type_entry>& types) {
        patch_named(types, "Bmp", [](ct_type_entry& t) { t.kind_datum = 12; });
    });
    // The value is read and freed as a value of the patched entry, which the world knows.
    int32_t pdu = w.pdu_of("Bmp");
    const control_table* table = w.world()->controlTable;
    const ct_type_entry* patched = &table->type_table[table->pdu_table[pdu - 1]];
    for (int32_t rules : {VYR_PER_ALIGNED, VYR_PER_UNALIGNED}) {
        vn_source source{0, reinterpret_cast<intptr_t>("\"AB\xE2\x82\xAC\"")};
        void* value = nullptr;
        ASSERT_EQ(vyrIaLoadValueNotation(w.world(), patched, &source, &value), 0);
        per_result r = w.encode_value(pdu, value, rules);
        vyrIaFreeValue(w.world(), patched, value);
        EXPECT_EQ(r.rc, 0) << r.message;
        EXPECT_EQ(r.hex, "05 41 42 E2 82 AC");
        per_result back = w.decode("Bmp", "05 41 42 E2 82 AC", rules);
        EXPECT_EQ(back.rc, 0) << back.message;
        EXPECT_NE(back.value.find("AB"), std::string::npos) << back.value;
    }
    // C3 28: a lead octet without its continuation.
    per_result bad = w.decode("Bmp", "02 C3 28", VYR_PER_ALIGNED);
    EXPECT_EQ(bad.rc, 5);
    EXPECT_NE(bad.message.find("0120S"), std::string::npos) << bad.message;
    // U+1F600 does not fit a 16-bit unit.
    per_result wide = w.decode("Bmp", "04 F0 9F 98 80", VYR_PER_ALIGNED);
    EXPECT_EQ(wide.rc, 10);
    EXPECT_NE(wide.message.find("0261E"), std::string::npos) << wide.message;
}

TEST(PerStringForms, TimeTextInFragmentsIsRefusedWhenStrict) {
    per_codec_register();
    per_world w("per_strings.asn", [](std::vector<ct_type_entry>& types) {
        patch_named(types, "Gen", [](ct_type_entry& t) {
            t.kind = K_CHAR_STRING_NULLTERM;
            t.kind_datum = 24;
            t.type_flags |= TF_POINTER;
            t.c_size = sizeof(void*);
        });
    });
    per_result strict = w.decode("Gen", "C1 32 30", VYR_PER_ALIGNED, STRICT_ENCODING_DECODING_RULES);
    EXPECT_EQ(strict.rc, 5);
    EXPECT_NE(strict.message.find("0262S"), std::string::npos) << strict.message;
    // One fragment is a text like any other: "20241231235959Z", 15 octets in ALIGNED.
    per_result r = w.decode("Gen", "0F 32 30 32 34 31 32 33 31 32 33 35 39 35 39 5A", VYR_PER_ALIGNED,
                            STRICT_ENCODING_DECODING_RULES);
    EXPECT_EQ(r.rc, 0) << r.message;
    EXPECT_NE(r.value.find("20241231235959Z"), std::string::npos) << r.value;
}

TEST(PerStringForms, TraceShowsEachFieldAndItsLength) {
    per_codec_register();
    per_world w("per_strings.asn");
    codec_rows_module::printed().clear();
    per_result r = w.encode("Octets", "'ABCD'H", VYR_PER_ALIGNED, DEBUGPDU);
    EXPECT_EQ(r.rc, 0) << r.message;
    std::string trace = codec_rows_module::printed();
    EXPECT_NE(trace.find("abcd"), std::string::npos) << trace;
    EXPECT_NE(trace.find("[length = 2.0]"), std::string::npos) << trace;
    codec_rows_module::printed().clear();
    r = w.encode("Ia5", "\"Hi\"", VYR_PER_UNALIGNED, DEBUGPDU);
    EXPECT_EQ(r.rc, 0) << r.message;
    trace = codec_rows_module::printed();
    EXPECT_NE(trace.find("\"Hi\""), std::string::npos) << trace;
    // 2 x 7 bits.
    EXPECT_NE(trace.find("[length = 1.6]"), std::string::npos) << trace;
    // 16384 octets: a fragment of 16K and an empty last piece, numbered from 1.
    codec_rows_module::printed().clear();
    std::string value = "'" + std::string(2 * 16384, 'A') + "'H";
    r = w.encode("Octets", value.c_str(), VYR_PER_ALIGNED, DEBUGPDU);
    EXPECT_EQ(r.rc, 0) << r.message;
    trace = codec_rows_module::printed();
    EXPECT_NE(trace.find("[length = 16384.0 fragment = 1]"), std::string::npos) << trace.substr(0, 400);
    EXPECT_NE(trace.find("[length = 0.0 fragment = 2]"), std::string::npos) << trace.substr(0, 400);
}

} // namespace

namespace {

// The compatibility switches of the time types: a length constrained to 11..22 with 8-bit
// characters in both variants (0x01), and zero seconds left out (0x02 GeneralizedTime).
//   "991231235959Z" under 0x01: length 13 - 11 = 2 in 4 bits (range 12) 0010, then the octets;
//     ALIGNED pads after the length: 20 39 39 ..; UNALIGNED does not: 23 93 93 13 .. 95 A0.
//   "20241231235900Z" under 0x02: "202412312359Z", 13 characters: 0D 32 30 .. 5A.
TEST(PerStringForms, TimeSwitches) {
    per_codec_register();
    per_world w("per_strings.asn");
    w.world()->codecs.berDecoder.compatFlags = 0x01;
    struct row {
        const char* type;
        const char* value;
        int32_t rules;
        const char* hex;
    };
    const row constrained[] = {
        {"Utc", "\"991231235959Z\"", VYR_PER_ALIGNED, "20 39 39 31 32 33 31 32 33 35 39 35 39 5A"},
        {"Utc", "\"991231235959Z\"", VYR_PER_UNALIGNED, "23 93 93 13 23 33 13 23 33 53 93 53 95 A0"},
    };
    for (const row& r : constrained) {
        per_result got = w.encode(r.type, r.value, r.rules);
        EXPECT_EQ(got.rc, 0) << got.message;
        EXPECT_EQ(got.hex, r.hex);
        per_result back = w.decode(r.type, r.hex, r.rules);
        EXPECT_EQ(back.rc, 0) << back.message;
        EXPECT_NE(back.value.find("991231235959Z"), std::string::npos) << back.value;
    }
    w.world()->codecs.berDecoder.compatFlags = 0x02;
    per_result got = w.encode("Gen", "\"20241231235900Z\"", VYR_PER_ALIGNED);
    EXPECT_EQ(got.rc, 0) << got.message;
    EXPECT_EQ(got.hex, "0D 32 30 32 34 31 32 33 31 32 33 35 39 5A");
    w.world()->codecs.berDecoder.compatFlags = 0;
}

} // namespace

namespace {

// Sizes that the encoding cannot carry are refused rather than sent wrong: a value for
// SIZE(0) that is not empty (nothing would be sent), a length outside the constrained range
// of a type without a bounded representation (the length field could not hold it), a time text
// longer than the 11..22 switch allows. The values are read as the unconstrained type of the
// same form and encoded as the constrained one.
TEST(PerStringForms, SizesTheEncodingCannotCarryAreRefused) {
    per_codec_register();
    per_world w("per_strings.asn");
    struct row {
        const char* read_as;
        const char* value;
        const char* encode_as;
    };
    const row rows[] = {
        {"Bits", "'1'B", "Bits0"},
        {"Octets", "'AB'H", "Octets0"},
        {"Octets", "'0102030405'H", "Octets1to4"},
        {"Octets", "''H", "Octets1to4"},
        {"Ia5", "\"ABCDEFGHIJK\"", "Capitals"},
    };
    for (const row& r : rows) {
        void* value = w.load(r.read_as, r.value);
        ASSERT_NE(value, nullptr);
        for (int32_t rules : {VYR_PER_ALIGNED, VYR_PER_UNALIGNED}) {
            per_result got = w.encode_value(w.pdu_of(r.encode_as), value, rules);
            EXPECT_EQ(got.rc, 17) << r.encode_as << " " << r.value << ": " << got.hex;
            EXPECT_NE(got.message.find("0063S"), std::string::npos) << got.message;
        }
        w.release(r.read_as, value);
    }
    // 20241231235959.5-0130: 21 characters, and with milliseconds 23.
    w.world()->codecs.berDecoder.compatFlags = 0x01;
    per_result fits = w.encode("Gen", "\"20241231235959.5-0130\"", VYR_PER_ALIGNED);
    EXPECT_EQ(fits.rc, 0) << fits.message;
    per_result longer = w.encode("Gen", "\"20241231235959.123-0130\"", VYR_PER_ALIGNED);
    EXPECT_EQ(longer.rc, 12) << longer.hex;
    w.world()->codecs.berDecoder.compatFlags = 0;
}

} // namespace
