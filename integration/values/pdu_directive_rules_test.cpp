// A PDU directive on a type that other types hold only by pointer (a SEQUENCE OF that is the
// element of another SEQUENCE OF): the type is a PDU under its name, its PDU number is the
// index of its own entry, and its values travel under every rule.
//
// Working for A { 1, 2 } (SEQUENCE OF INTEGER): BER and DER 30 06 02 01 01 02 01 02 (X.690
// 8.10, 8.3); CER writes the constructed value with an indefinite length: 30 80 ... 00 00.
// PER (X.691 20, 12.2.6): an unconstrained count 02, then each INTEGER as an unconstrained
// whole number, its length and its octet: 02 01 01 01 02, the same in both variants. OER
// (X.696 8.6, 10.4): the quantity's length 01 and the quantity 02, then each INTEGER with its
// length: 01 02 01 01 01 02. JSON: the array [1,2].
#include <gtest/gtest.h>

#include "compiler/testing/ctable_fixture.h"
#include "integration/common/codec_rows.h"
#include "runtime/codecs/json/json_family.h"
#include "runtime/codecs/oer/oer_codec.h"
#include "runtime/codecs/per/per_dispatch.h"

namespace {

constexpr const char* MODULE = "--<VYR.PDU Foo.A>--\n"
                               "Foo DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                               "A ::= SEQUENCE OF INTEGER\n"
                               "B ::= SEQUENCE OF A\n"
                               "END\n";
constexpr const char* OPTIONS = "-ber -der -cer -per -uper -oer -coer -debug";

TEST(PduDirectiveRules, ATypeHeldByPointerIsAPduUnderItsName) {
    ctable_compilation compilation(MODULE, OPTIONS);
    ASSERT_NE(compilation.table, nullptr) << compilation.messages;
    EXPECT_EQ(compilation.pdu_named("A"), 1);
    EXPECT_EQ(compilation.pdu_named("B"), 2);
    for (int n = 1; n <= compilation.table->pdu_count; ++n) {
        const ct_type_entry* entry = compilation.type(uint32_t(compilation.pdu_type(n)));
        ASSERT_NE(entry, nullptr) << "PDU " << n;
        EXPECT_NE(entry->name, nullptr) << "PDU " << n << " names an entry without a name";
    }
}

TEST(PduDirectiveRules, ItsValuesTravelUnderEveryRule) {
    per_codec_register();
    oer_codec_register();
    json_codec_register();
    const codec_row rows[] = {
        {"BER", MODULE, "A", "{ 1, 2 }", codec::ber, "30 06 02 01 01 02 01 02"},
        {"DER", MODULE, "A", "{ 1, 2 }", codec::der, "30 06 02 01 01 02 01 02"},
        {"CER", MODULE, "A", "{ 1, 2 }", codec::cer, "30 80 02 01 01 02 01 02 00 00"},
        {"PER aligned", MODULE, "A", "{ 1, 2 }", codec::per_aligned, "02 01 01 01 02"},
        {"PER unaligned", MODULE, "A", "{ 1, 2 }", codec::per_unaligned, "02 01 01 01 02"},
        {"OER", MODULE, "A", "{ 1, 2 }", codec::oer, "01 02 01 01 01 02"},
        {"COER", MODULE, "A", "{ 1, 2 }", codec::coer, "01 02 01 01 01 02"},
        {"JSON", MODULE, "A", "{ 1, 2 }", codec::json_compact, "[1,2]"},
        {"B holds A", MODULE, "B", "{ { 1 }, { } }", codec::der, "30 07 30 03 02 01 01 30 00"},
    };
    EXPECT_EQ(run_codec_rows(rows, OPTIONS), 0);
}

} // namespace
