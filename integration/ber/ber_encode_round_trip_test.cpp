// Value round trips under BER, CER and DER over the modules of testdata/values: each value,
// read from value notation, is encoded, the encoder's own octets are decoded, and the decoded
// value must compare equal with the one read (VyrCmpValue) and print as value notation that
// reads back equal. The values cover every type kind and representation the modules hold:
// numbers of every width, REAL, BOOLEAN, NULL, ENUMERATED, tagged types, OBJECT IDENTIFIER and
// RELATIVE-OID in each form, IRIs, useful and ISO 8601 times, bit, octet and character strings
// in their fixed, varying, padded and NUL-terminated forms, lists in every layout, SEQUENCE,
// SET and CHOICE with optional, default and extension components.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "integration/common/codec_rows.h"

namespace {

// Directives (list, string and arc layouts) take effect under the emulation option, which
// forms.asn (whose LINKED directive it refuses) is compiled without. The structures are
// compiled without relay-safe extension containers (see the disabled test below).
std::string options_for(const char* module) {
    std::string name = module;
    std::string options = codec_rows_default_options();
    if (name == "values/forms.asn") return options;
    if (name == "values/ber_structures.asn") return options + " -zemulatecompiler -norelaySafe";
    return options + " -zemulatecompiler";
}

struct round_trip_value {
    const char* module;
    const char* type;
    const char* value;
};

const round_trip_value VALUES[] = {
    {"values/ber_simple.asn", "Int", "0"},
    {"values/ber_simple.asn", "Int", "-129"},
    {"values/ber_simple.asn", "Int", "2147483647"},
    {"values/ber_simple.asn", "Byte", "-128"},
    {"values/ber_simple.asn", "Long", "-9223372036854775808"},
    {"values/ber_simple.asn", "Huge", "18446744073709551615"},
    {"values/ber_simple.asn", "Flag", "FALSE"},
    {"values/ber_simple.asn", "Nothing", "NULL"},
    {"values/ber_simple.asn", "Color", "green"},
    {"values/ber_simple.asn", "Grade", "high"},
    {"values/ber_simple.asn", "Tag16383", "7"},
    {"values/ber_simple.asn", "Wrapped", "5"},
    {"values/ber_simple.asn", "Twice", "TRUE"},
    {"values/ber_simple.asn", "Record", "{ a 3 }"},
    {"values/ber_simple.asn", "Oid", "{ 1 3 6 1 4 1 99999 }"},
    {"values/ber_simple.asn", "Rel", "{ 8 571 2 }"},
    {"values/ber_simple.asn", "Real", "{ mantissa 5, base 2, exponent -5 }"},
    {"values/ber_simple.asn", "Real", "MINUS-INFINITY"},
    {"values/ber_simple.asn", "Real", "0"},
    {"values/ber_lists.asn", "Ints", "{ 1, 2, 3 }"},
    {"values/ber_lists.asn", "Ints", "{ }"},
    {"values/ber_lists.asn", "IntArray", "{ 4, 5 }"},
    {"values/ber_lists.asn", "IntDLinked", "{ 6, 7 }"},
    {"values/ber_lists.asn", "IntHeaded", "{ 8, 9, 10 }"},
    {"values/ber_lists.asn", "Two", "{ 1, 2 }"},
    {"values/ber_lists.asn", "TwoOrMore", "{ 1, 2 }"},
    {"values/ber_lists.asn", "Boxed", "{ pair { 1, 2 }, tail 9 }"},
    {"values/ber_lists.asn", "Names", "{ '01'H, 'ABCD'H, ''H }"},
    {"values/ber_oid_time.asn", "Oid", "{ 2 999 3 }"},
    {"values/ber_oid_time.asn", "OidArcs", "{ 1 2 840 }"},
    {"values/ber_oid_time.asn", "OidLinked", "{ 1 2 840 113549 }"},
    {"values/ber_oid_time.asn", "OidCounted", "{ 0 9 2342 }"},
    {"values/ber_oid_time.asn", "Rel", "{ 5 6 }"},
    {"values/ber_oid_time.asn", "Iri", "\"/ISO/Member-Body\""},
    {"values/ber_oid_time.asn", "RelIri", "\"Member-Body/US\""},
    {"values/ber_oid_time.asn", "Utc", "\"991231235959Z\""},
    {"values/ber_oid_time.asn", "Gen", "\"20241231235959Z\""},
    {"values/ber_oid_time.asn", "Day", "\"2024-12-31\""},
    {"values/ber_oid_time.asn", "Moment", "\"2024-12-31T23:59:59\""},
    {"values/ber_oid_time.asn", "Clock", "\"23:59:58\""},
    {"values/ber_oid_time.asn", "Span", "\"P1Y2M\""},
    {"values/ber_strings.asn", "Bits", "'1011'B"},
    {"values/ber_strings.asn", "Bits", "''B"},
    {"values/ber_strings.asn", "Flags", "{ read, exec }"},
    {"values/ber_strings.asn", "SmallFlags", "{ b }"},
    {"values/ber_strings.asn", "Octets", "'DEADBEEF'H"},
    {"values/ber_strings.asn", "Ia5", "\"hello\""},
    {"values/ber_strings.asn", "Utf8", "\"caf\xC3\xA9\""},
    {"values/ber_strings.asn", "Bmp", "\"AB\""},
    {"values/ber_strings.asn", "Universal", "\"xyz\""},
    {"values/ber_string_forms.asn", "Varying", "'1010'B"},
    {"values/ber_string_forms.asn", "Padded20", "'10100000000000000001'B"},
    {"values/ber_string_forms.asn", "Octets5", "'0102'H"},
    {"values/ber_string_forms.asn", "Fixed4", "'01020304'H"},
    {"values/ber_string_forms.asn", "Visible8", "\"ABCDEFGH\""},
    {"values/ber_string_forms.asn", "Visible1to8", "\"abc\""},
    {"values/ber_string_forms.asn", "Text", "\"nul-term\""},
    {"values/ber_string_forms.asn", "Huge", "-123456789012345678901234567890"},
    {"values/ber_string_forms.asn", "Named", "{ name \"abc\", number 5 }"},
    {"values/ber_structures.asn", "Opt", "{ a 1, b 2, c FALSE, d \"x\" }"},
    {"values/ber_structures.asn", "Opt", "{ a 1 }"},
    {"values/ber_structures.asn", "AllOpt", "{ }"},
    {"values/ber_structures.asn", "Ext", "{ a 1, b 2 }"},
    {"values/ber_structures.asn", "Alt", "i : 5"},
    {"values/ber_structures.asn", "ExtAlt", "b : TRUE"},
    {"values/ber_structures.asn", "TaggedAlt", "s : \"hi\""},
    {"values/ber_structures.asn", "Nested", "{ c y : NULL, z 3 }"},
    {"values/ber_structures.asn", "Root2", "{ a 1, b 2, c 3, d 4 }"},
    {"values/ber_structures.asn", "Grp", "{ a 1, b 2, c 3, d 4 }"},
    {"values/ber_structures.asn", "GrpSet", "{ a 1, e 5 }"},
    {"values/forms.asn", "S8", "{ c0 1, c7 7 }"},
    {"values/forms.asn", "S40", "{ c39 39 }"},
    {"values/forms.asn", "C3", "z : '00'H"},
    {"values/forms.asn", "L15", "{ 3, 1, 2 }"},
    {"values/forms.asn", "O63", "{ 1 2 3 }"},
    {"values/forms.asn", "OS", "'FF'H"},
    {"values/forms.asn", "IA", "\"abc\""},
    {"values/forms.asn", "BS", "'101'B"},
    {"values/forms.asn", "BMP", "\"Zz\""},
    {"values/forms.asn", "HI", "-12345678901234567890"},
    {"values/forms.asn", "GT", "\"20240101000000Z\""},
    {"values/forms.asn", "UT", "\"240101000000Z\""},
};

TEST(BerEncodeRoundTrips, EveryValueComesBackEqualUnderBerCerAndDer) {
    std::vector<std::string> labels;
    labels.reserve(std::size(VALUES));
    for (const round_trip_value& v : VALUES)
        labels.push_back(std::string(v.type) + " " + v.value);
    int unencoded = 0;
    // Rules inside the module loop: each module is compiled once.
    for (size_t i = 0; i < std::size(VALUES); ++i)
        for (codec rules : {codec::ber, codec::ber_indefinite, codec::cer, codec::der})
            unencoded += run_codec_row({labels[i].c_str(), VALUES[i].module, VALUES[i].type, VALUES[i].value,
                                        rules, "", codec_expect::any_octets},
                                       options_for(VALUES[i].module));
    if (unencoded != 0) GTEST_SKIP() << unencoded << " rows not encoded: no BER encoder is built";
}

// In a relay-safe table the unknown-extension container of a SEQUENCE with a second root part
// sits between the additions and that part; { a 1, b 2, c 3, d 4 } of Root2 (X.690 8.9:
// 30 0C, then 02 01 01, [0] 80 01 02, [1] 81 01 03, [2] 82 01 04) decodes into a, b, c and d.
TEST(BerEncodeRoundTrips, SecondRootPartAfterAnAdditionInARelaySafeTable) {
    const codec_row rows[] = {{"Root2", "values/ber_structures.asn", "Root2", "{ a 1, b 2, c 3, d 4 }", codec::ber,
                               "30 0C 02 01 01 80 01 02 81 01 03 82 01 04"}};
    run_codec_rows(rows, codec_rows_default_options());
}

} // namespace
