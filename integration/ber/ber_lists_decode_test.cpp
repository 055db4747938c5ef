// The BER decoder's SET OF and SEQUENCE OF over a compiled module: lists of 0, 1 and many
// elements in every list form, definite and indefinite lengths (X.690 8.10, 8.12), element
// bounds, in-place arrays that never take more elements than they hold, and the messages of
// malformed lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "integration/ber/ber_value_fixture.h"
#include "integration/common/codec_rows.h"
#include "runtime/codecs/ber/ber_decode_strings.h"
#include "runtime/core/positions.h"
#include "runtime/core/relations.h"

namespace {

class BerLists : public ber_module_suite<BerLists> {
public:
    static ber_values* make() { return new ber_values("ber_lists.asn", true); }
};

constexpr const char* LISTS = "values/ber_lists.asn";

const std::vector<uint8_t> one_two_three = {0x30, 0x09, 0x02, 0x01, 0x01, 0x02, 0x01, 0x02, 0x02, 0x01, 0x03};

// Every list form decodes, prints, reads back and encodes each value to the same octets, with
// definite lengths and with indefinite ones.
TEST_F(BerLists, EveryFormHoldsZeroOneAndManyElements) {
    const std::string options = std::string(codec_rows_default_options()) + " -zemulatecompiler";
    const codec_expect both_ways = codec_expect::round_trip;
    int unencoded = 0;
    for (const char* type : {"Ints", "IntArray", "IntDLinked", "IntHeaded"}) {
        const codec_row rows[] = {
            {"definite empty", LISTS, type, "{ }", codec::ber, "30 00", both_ways, 0, 0, nullptr, "{ }"},
            {"indefinite empty", LISTS, type, "{ }", codec::ber_indefinite, "30 80 00 00", both_ways, 0, 0,
             nullptr, "{ }"},
            {"one element", LISTS, type, "{ 5 }", codec::ber, "30 03 02 01 05", both_ways, 0, 0, nullptr,
             "{ 5 }"},
            {"three elements", LISTS, type, "{ 1, 2, 3 }", codec::ber, "30 09 02 01 01 02 01 02 02 01 03",
             both_ways, 0, 0, nullptr, "{ 1, 2, 3 }"},
            {"indefinite", LISTS, type, "{ 7, 8 }", codec::ber_indefinite, "30 80 02 01 07 02 01 08 00 00",
             both_ways, 0, 0, nullptr, "{ 7, 8 }"},
        };
        unencoded += run_codec_rows(rows, options);
    }
    if (unencoded != 0)
        GTEST_SKIP() << unencoded << " rows decoded but not encoded: no BER encoder is built";
}

// 65 elements take two chunks; they arrive in encoding order.
TEST_F(BerLists, SixtyFiveElementsKeepTheirOrder) {
    std::vector<uint8_t> octets = {0x30, 0x81, 0xC3};
    std::string expected = "{ ";
    for (int i = 0; i < 65; ++i) {
        octets.insert(octets.end(), {0x02, 0x01, uint8_t(i)});
        expected += std::to_string(i) + (i < 64 ? ", " : " }");
    }
    // 65 elements of 3 octets: 195 = 0x81 0xC3 (X.690 8.1.3.5).
    std::string hex = codec_hex_text(std::vector<unsigned char>(octets.begin(), octets.end()));
    int unencoded = 0;
    for (const char* type : {"IntArray", "Ints"}) {
        const codec_row rows[] = {{type, LISTS, type, expected.c_str(), codec::ber, hex.c_str(),
                                   codec_expect::round_trip, 0, 0, nullptr, expected.c_str()}};
        unencoded += run_codec_rows(rows, std::string(codec_rows_default_options()) + " -zemulatecompiler");
    }
    if (unencoded != 0) GTEST_SKIP() << unencoded << " rows decoded but not encoded: no BER encoder is built";
}

TEST_F(BerLists, BoundsAndMalformedLists) {
    const decode_case cases[] = {
        {"three elements for SIZE(0..2)", "Two", one_two_three,
         "error 17: 0063S: Size constraint violated, length of value = 3"},
        {"three elements for SIZE(0..2, ...)", "TwoOrMore", one_two_three, "{ 1, 2, 3 }"},
        {"bad second element",
         "Ints",
         {0x30, 0x05, 0x02, 0x01, 0x01, 0x02, 0x00},
         "error 5: check element #2"},
        {"element with another tag", "Ints", {0x30, 0x03, 0x01, 0x01, 0xFF}, "error 5: 0033E"},
        {"primitive list", "Ints", {0x10, 0x00}, "error "},
        {"end-of-contents where an element starts",
         "Ints",
         {0x30, 0x04, 0x00, 0x00, 0x02, 0x00},
         "error 5: 0058E"},
        {"list length ends inside an element", "Ints", {0x30, 0x02, 0x02, 0x01, 0x05}, "error 5: 0031S"},
        {"element longer than its list",
         "Ints",
         {0x30, 0x83, 0x00, 0x00, 0x05, 0x02, 0x7F, 0x01, 0x02, 0x03},
         "error 5: 0031S"},
        {"missing end-of-contents", "Ints", {0x30, 0x80, 0x02, 0x01, 0x05}, "error "},
    };
    for (const decode_case& c : cases)
        check(*values, c);
    // X.690 11.6: DER sorts SET OF elements; a decoder takes them in any order.
    const codec_row rows[] = {
        {"two elements for SIZE(0..2)", LISTS, "Two", "{ 1, 2 }", codec::ber, "30 06 02 01 01 02 01 02",
         codec_expect::round_trip, 0, 0, nullptr, "{ 1, 2 }"},
        {"SET OF in descending order under DER", LISTS, "Names", "{ 'CDCD'H, 'ABAB'H }", codec::der,
         "31 08 04 02 CD CD 04 02 AB AB", codec_expect::decode_only, 0, 0, nullptr, "{ 'CDCD'H, 'ABAB'H }"},
        {"SET OF in ascending order under DER", LISTS, "Names", "{ 'CDCD'H, 'ABAB'H }", codec::der,
         "31 08 04 02 AB AB 04 02 CD CD", codec_expect::round_trip},
    };
    int unencoded = run_codec_rows(rows, std::string(codec_rows_default_options()) + " -zemulatecompiler");
    if (unencoded != 0)
        GTEST_SKIP() << unencoded << " rows decoded but not encoded: no BER encoder is built";
}

// With DEBUGPDU each element's trace line carries its element number.
TEST_F(BerLists, TraceLinesNumberTheElements) {
    EXPECT_EQ(values->decode_trace("Ints", {0x30, 0x06, 0x02, 0x01, 0x01, 0x02, 0x01, 0x02}),
              "Ints SEQUENCE OF: tag = [UNIVERSAL 16] constructed; length = 6\n"
              "  #1 INTEGER: tag = [UNIVERSAL 2] primitive; length = 1\n"
              "    1\n"
              "  #2 INTEGER: tag = [UNIVERSAL 2] primitive; length = 1\n"
              "    2\n");
}

// Decoded with positions, each element's record carries its element number.
TEST_F(BerLists, ElementPositionsAreNumbered) {
    VyrGlobal& world = values->world();
    int32_t pdu = 1;
    std::vector<uint8_t> octets = one_two_three;
    VyrBuf input{int32_t(octets.size()), octets.data()};
    void* value = nullptr;
    VyrPositionRecord* tree = nullptr;
    vyrSetEncodingRules(&world, VYR_BER);
    vyrSetDecodingFlags(&world, 0);
    ASSERT_EQ(vyrDecodeWithPositions(&world, &pdu, &input, &value, &tree), 0);
    ASSERT_NE(tree, nullptr);
    std::vector<std::pair<uint32_t, uint32_t>> elements; // start and number of each element
    for (VyrPositionRecord* r = tree->firstChild; r != nullptr; r = r->next)
        elements.emplace_back(r->start, r->number);
    EXPECT_EQ(elements, (std::vector<std::pair<uint32_t, uint32_t>>{{2, 1}, {5, 2}, {8, 3}}));
    vyrFreePDUWithPositions(&world, pdu, value, tree);
}

// A count that does not fit the count field (here made one octet wide) is refused.
TEST(BerListCounts, CountWiderThanItsField) {
    ber_values narrow("ber_lists.asn", true, [](const control_table&, std::vector<ct_type_entry>& types) {
        for (ct_type_entry& t : types)
            if (t.kind == K_SEQUENCE_OF_POINTER) t.aux_word = 1;
    });
    std::vector<uint8_t> octets = {0x30, 0x82, 0x03, 0x84};
    for (int i = 0; i < 300; ++i)
        octets.insert(octets.end(), {0x02, 0x01, 0x01});
    check(narrow, {"300 elements", "IntArray", octets, "error 10: 0027S: Size too long: 300"});
    check(narrow, {"2 elements", "IntArray", {0x30, 0x06, 0x02, 0x01, 0x01, 0x02, 0x01, 0x02}, "{ 1, 2 }"});
}

// A type whose name carries an element bound in its prefix (value 3 of the prefix, here the
// world's prefix value 1) keeps that many elements and passes over the rest without a message.
TEST(BerPrefixBound, ElementsBeyondThePrefixBoundArePassedOver) {
    static const char truncated_name[] = "\x01\x01Two"; // prefix flag 3, value number 1
    ber_values truncated("ber_lists.asn", true, [](const control_table&, std::vector<ct_type_entry>& types) {
        for (ct_type_entry& t : types)
            if (t.name != nullptr && std::strcmp(ctable_compilation::skip_name_prefix(t.name), "Two") == 0)
                t.name = truncated_name;
    });
    static const uintptr_t prefix_values[] = {0, 1};
    truncated.world().inner->namePrefixes = prefix_values;
    check(truncated, {"three elements, bound 1", "Two", one_two_three, "{ 1 }"});
}

// Elements gathered in chunks move to their array at the end; a component-relation key that
// an element recorded in a chunk moves with them (here a hand-made chain of two chunks of 8
// data octets, the key at octet 3 of the second).
TEST(BerListRelations, KeysFollowTheMovedElements) {
    ber_values lists("ber_lists.asn", true);
    VyrGlobal& world = lists.world();
    alignas(8) unsigned char memory[2][sizeof(ber_chunk) + 8] = {};
    auto* first = reinterpret_cast<ber_chunk*>(memory[0]);
    auto* second = reinterpret_cast<ber_chunk*>(memory[1]);
    *first = {nullptr, second, 8, 8};
    *second = {first, nullptr, 6, 8};
    ber_chunk_chain chain;
    chain.first = first;
    chain.last = second;
    chain.total = 14;
    unsigned char destination[14] = {};
    unsigned char elsewhere[4] = {};

    relation_push_frame(&world, nullptr);
    relation_save_key(&world, 7, lists.type_named("Ints"), memory[1] + sizeof(ber_chunk) + 3, 2);
    relation_save_key(&world, 8, lists.type_named("Ints"), elsewhere, 0);
    ber_dec_relocate_relations(&world, &chain, destination);
    relation_key* moved = relation_find_key(&world, 0, 7, true);
    relation_key* kept = relation_find_key(&world, 0, 8, true);
    ASSERT_NE(moved, nullptr);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(moved->value, static_cast<void*>(destination + 8 + 3));
    EXPECT_EQ(moved->offset, 2u);
    EXPECT_EQ(kept->value, static_cast<void*>(elsewhere));
    free_relation_state(&world);
}

// An array held inside its parent value takes at most the elements it has room for.
TEST_F(BerLists, InPlaceArrayNeverOverflows) {
    const codec_row rows[] = {{"two elements", LISTS, "Boxed", "{ pair { 1, 2 }, tail 9 }", codec::ber,
                               "30 0B A0 06 02 01 01 02 01 02 81 01 09", codec_expect::round_trip, 0, 0,
                               nullptr, "{ pair { 1, 2 }, tail 9 }"}};
    int unencoded = run_codec_rows(rows, std::string(codec_rows_default_options()) + " -zemulatecompiler");
    check(*values,
          {"three elements",
           "Boxed",
           {0x30, 0x0E, 0xA0, 0x09, 0x02, 0x01, 0x01, 0x02, 0x01, 0x02, 0x02, 0x01, 0x03, 0x81, 0x01, 0x09},
           "error 17: 0063S"});
    if (unencoded != 0) GTEST_SKIP() << unencoded << " rows decoded but not encoded: no BER encoder is built";
}

// A type entry whose bound passes the room of its in-place array (here 5 for an array of 2)
// still gets no third element: the array's room bounds the elements.
TEST(BerInPlaceRoom, BoundAboveTheArrayRoom) {
    ber_values wide_bound("ber_lists.asn", true, [](const control_table&, std::vector<ct_type_entry>& types) {
        for (ct_type_entry& t : types)
            if (t.kind == K_SEQUENCE_OF_INLINE) t.upper_bound = 5;
    });
    check(wide_bound, {"two elements",
                       "Boxed",
                       {0x30, 0x0B, 0xA0, 0x06, 0x02, 0x01, 0x01, 0x02, 0x01, 0x02, 0x81, 0x01, 0x09},
                       "{ pair { 1, 2 }, tail 9 }"});
    check(wide_bound,
          {"three elements",
           "Boxed",
           {0x30, 0x0E, 0xA0, 0x09, 0x02, 0x01, 0x01, 0x02, 0x01, 0x02, 0x02, 0x01, 0x03, 0x81, 0x01, 0x09},
           "error 17: 0063S: Size constraint violated, length of value = 3"});
}

} // namespace

namespace {

// The largest single request the counting allocator below was asked for, and how many.
size_t largest_request = 0;
int requests = 0;
void* counting_allocate(size_t size) {
    largest_request = std::max(largest_request, size);
    ++requests;
    return std::malloc(size);
}

// A list whose definite length claims nearly 2^31 octets while only two elements follow: the
// decoder allocates for the elements as they arrive, so nothing near the claimed size is ever
// requested, and the end of the input is reported (X.690 8.1.3.5: the length counts contents
// octets, it promises nothing about the number of elements).
TEST_F(BerLists, AClaimedHugeListAllocatesOnlyForWhatArrives) {
    VyrGlobal& world = values->world();
    VyrAllocateFn saved_allocate = world.allocate;
    VyrAllocateFn saved_raw = world.mm.rawAllocate;
    world.allocate = counting_allocate;
    world.mm.rawAllocate = counting_allocate;
    const std::vector<uint8_t> claimed = {0x30, 0x84, 0x7F, 0xFF, 0xFF, 0xF0, 0x02, 0x01, 0x01, 0x02, 0x01, 0x02};
    for (const char* type : {"Ints", "IntArray", "IntDLinked", "IntHeaded"}) {
        largest_request = 0;
        requests = 0;
        std::string outcome = values->decode(type, claimed);
        EXPECT_EQ(outcome.rfind("error 4: D0081S", 0), 0u) << type << ": " << outcome;
        EXPECT_LT(largest_request, size_t(1) << 16) << type;
        EXPECT_LT(requests, 64) << type;
    }
    world.allocate = saved_allocate;
    world.mm.rawAllocate = saved_raw;
}

}  // namespace
