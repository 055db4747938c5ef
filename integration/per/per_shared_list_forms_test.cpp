// A list type whose storage form a directive on a component changes elsewhere in the module:
// the component's list gets a second type entry, and a value of the list type itself must be
// decoded and checked in the form of its own entry.
//
// Working (X.691 20.6; bits most significant first): Up4 ::= SEQUENCE (SIZE(1..4, ...)) OF
// BOOLEAN. {TRUE}: the extension bit 0, the count 1 as 0 in 2 bits (range 1..4), TRUE as 1 ->
// 0 00 1, completed with zeros -> 10, in both variants (no octet alignment: the count's range
// is below 64K and the count field has no octet of its own). {TRUE, FALSE, TRUE, TRUE}:
// 0 11 1011 -> 76. Holder ::= SEQUENCE { xs Up4 } adds no bits. With the extension bit 1 the
// count is a length octet, octet-aligned only in ALIGNED: {TRUE x 5}: U 1 00000101 11111 ->
// 82 FC; A 1 padded, 05, 11111 -> 80 05 F8. BER (X.690 8.10, 8.2): {TRUE} is 30 03 01 01 FF;
// Holder {xs {TRUE}} is 30 05 A0 03 01 01 FF.
#include <gtest/gtest.h>

#include <string>

#include "integration/common/codec_rows.h"
#include "runtime/codecs/per/per_dispatch.h"

namespace {

constexpr const char* MODULE = "values/shared_lists.asn";
constexpr const char* PER_OPTIONS = "-per -uper -zemulatecompiler";
// The run-time message row of a list count outside the room of its storage form.
constexpr int32_t ROW_SIZE = 27;

TEST(PerSharedListForms, ListTypeDecodesAndChecksBesideAnArrayComponent) {
    per_codec_register();
    const codec_row rows[] = {
        {"one element", MODULE, "Up4", "{ TRUE }", codec::per_unaligned, "10"},
        {"one element", MODULE, "Up4", "{ TRUE }", codec::per_aligned, "10"},
        {"four elements", MODULE, "Up4", "{ TRUE, FALSE, TRUE, TRUE }", codec::per_unaligned, "76"},
        {"five elements", MODULE, "Up4", "{ TRUE, TRUE, TRUE, TRUE, TRUE }", codec::per_unaligned, "82 FC"},
        {"five elements", MODULE, "Up4", "{ TRUE, TRUE, TRUE, TRUE, TRUE }", codec::per_aligned, "80 05 F8"},
        {"array component", MODULE, "Holder", "{ xs { TRUE } }", codec::per_unaligned, "10"},
        {"array component", MODULE, "Holder", "{ xs { TRUE, FALSE, TRUE, TRUE } }", codec::per_aligned, "76"},
        // Five elements are a value of Up4 but do not fit the component's array of four: the
        // count is refused before an element is stored (the value read is not used).
        {"array component, five elements", MODULE, "Holder", "{ xs { TRUE } }", codec::per_aligned, "80 05 F8",
         codec_expect::decode_error, ROW_SIZE},
        {"array component, five elements", MODULE, "Holder", "{ xs { TRUE } }", codec::per_unaligned, "82 FC",
         codec_expect::decode_error, ROW_SIZE},
        {"linked list type", MODULE, "Up4Linked", "{ TRUE }", codec::per_unaligned, "10"},
        {"array of a linked type", MODULE, "LinkedHolder", "{ xs { TRUE } }", codec::per_unaligned, "10"},
        {"array list type", MODULE, "Up4Array", "{ TRUE }", codec::per_unaligned, "10"},
        {"linked of an array type", MODULE, "ArrayHolder", "{ xs { TRUE } }", codec::per_unaligned, "10"},
        {"dlinked list type", MODULE, "Up4Dlinked", "{ TRUE }", codec::per_unaligned, "10"},
        {"unbounded of a dlinked type", MODULE, "DlinkedHolder", "{ xs { TRUE } }", codec::per_unaligned, "10"},
    };
    for (const codec_row& row : rows)
        run_codec_row(row, PER_OPTIONS);
}

TEST(PerSharedListForms, SameValuesUnderBer) {
    const std::string options = std::string(codec_rows_default_options()) + " -zemulatecompiler";
    const codec_row rows[] = {
        {"one element", MODULE, "Up4", "{ TRUE }", codec::ber, "30 03 01 01 FF"},
        {"array component", MODULE, "Holder", "{ xs { TRUE } }", codec::ber, "30 05 A0 03 01 01 FF"},
        {"linked list type", MODULE, "Up4Linked", "{ TRUE }", codec::der, "30 03 01 01 FF"},
        {"array of a linked type", MODULE, "LinkedHolder", "{ xs { TRUE } }", codec::der, "30 05 A0 03 01 01 FF"},
        {"array list type", MODULE, "Up4Array", "{ TRUE }", codec::ber, "30 03 01 01 FF"},
        {"linked of an array type", MODULE, "ArrayHolder", "{ xs { TRUE } }", codec::ber, "30 05 A0 03 01 01 FF"},
        {"dlinked list type", MODULE, "Up4Dlinked", "{ TRUE }", codec::ber, "30 03 01 01 FF"},
        {"unbounded of a dlinked type", MODULE, "DlinkedHolder", "{ xs { TRUE } }", codec::ber, "30 05 A0 03 01 01 FF"},
    };
    for (const codec_row& row : rows)
        run_codec_row(row, options.c_str());
}

// The compare of a linked list held through a pointer (ArrayHolder's xs) tells values apart by
// their elements and by their count, and finds a value equal to itself.
TEST(PerSharedListForms, LinkedComponentHeldThroughAPointerComparesByItsElements) {
    codec_rows_module& m = codec_module_for(MODULE, PER_OPTIONS);
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    const ct_type_entry* type = m.compilation.type_named("ArrayHolder");
    int32_t pdu = m.pdu_of("ArrayHolder");
    ASSERT_NE(type, nullptr);
    ASSERT_NE(pdu, 0);
    auto load = [&](const char* notation) {
        vn_source source{0, reinterpret_cast<intptr_t>(notation)};
        void* value = nullptr;
        EXPECT_EQ(vyrIaLoadValueNotation(&m.world, type, &source, &value), 0) << notation;
        return value;
    };
    void* one_true = load("{ xs { TRUE } }");
    void* one_false = load("{ xs { FALSE } }");
    void* two = load("{ xs { TRUE, TRUE } }");
    void* again = load("{ xs { TRUE } }");
    ASSERT_TRUE(one_true && one_false && two && again);
    EXPECT_EQ(VyrCmpValue(&m.world, pdu, one_true, again), 0);
    EXPECT_EQ(VyrCmpValue(&m.world, pdu, one_true, one_false), 1);
    EXPECT_EQ(VyrCmpValue(&m.world, pdu, one_true, two), 1);
    for (void* value : {one_true, one_false, two, again})
        vyrIaFreeValue(&m.world, type, value);
}

} // namespace
