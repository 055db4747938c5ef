// Lists of more elements than the encoder keeps the places of in place (16), in each storage
// form, and a canonical SET OF of as many whose elements the encoder writes in sorted order.
//
// Working (X.696 20.6, 10.3): the count is a quantity field, a length octet 01 and the count
// (17 = 11, 20 = 14), whatever the SIZE (X.696 20.6 has no fixed count); each INTEGER (0..255) element is one unsigned octet. Under canonical OER
// (X.696 20.6 with X.690 11.6 order) a SET OF writes its elements in the ascending order of their
// encodings, so { 19, 18, ..., 0 } is written 00 01 ... 13.
#include <gtest/gtest.h>

#include <string>

#include "integration/common/codec_rows.h"
#include "runtime/codecs/oer/oer_codec.h"

namespace {

constexpr const char* MODULE =
    "--<ASN1.PDU LongLists.Linked>--\n"
    "--<ASN1.PDU LongLists.Array>--\n"
    "--<ASN1.PDU LongLists.Dlinked>--\n"
    "--<ASN1.PDU LongLists.Unordered>--\n"
    "LongLists DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
    "Linked ::= SEQUENCE --<LINKED>-- OF INTEGER (0..255)\n"
    "Array ::= SEQUENCE --<ARRAY>-- (SIZE (1..32)) OF INTEGER (0..255)\n"
    "Dlinked ::= SEQUENCE --<DLINKED>-- OF INTEGER (0..255)\n"
    "Unordered ::= SET OF INTEGER (0..255)\n"
    "END\n";
constexpr const char* OPTIONS = "-oer -coer -zemulatecompiler";

// "{ first, first+step, ... }" of `count` numbers, and their octets as spaced hexadecimal.
std::string numbers(int first, int step, int count) {
    std::string text = "{ ";
    for (int i = 0; i < count; ++i)
        text += (i ? ", " : "") + std::to_string(first + i * step);
    return text + " }";
}
std::string octets(int first, int step, int count) {
    std::string text;
    char two[4];
    for (int i = 0; i < count; ++i) {
        std::snprintf(two, sizeof two, "%02X", first + i * step);
        text += (i ? " " : "") + std::string(two);
    }
    return text;
}

TEST(OerLongLists, ListsPastTheInPlaceRoomEncodeEveryElementInOrder) {
    oer_codec_register();
    const std::string up17 = numbers(0, 1, 17), up17_octets = "01 11 " + octets(0, 1, 17);
    const std::string down20 = numbers(19, -1, 20), up20_octets = "01 14 " + octets(0, 1, 20);
    const std::string down20_octets = "01 14 " + octets(19, -1, 20);
    const codec_row rows[] = {
        {"linked, 17", MODULE, "Linked", up17.c_str(), codec::oer, up17_octets.c_str()},
        {"array, 17", MODULE, "Array", up17.c_str(), codec::oer, up17_octets.c_str()},
        {"dlinked, 17", MODULE, "Dlinked", up17.c_str(), codec::coer, up17_octets.c_str()},
        {"SET OF, basic OER keeps the order", MODULE, "Unordered", down20.c_str(), codec::oer,
         down20_octets.c_str()},
        {"SET OF, canonical OER sorts", MODULE, "Unordered", down20.c_str(), codec::coer, up20_octets.c_str(),
         codec_expect::encode_only},
    };
    for (const codec_row& row : rows)
        run_codec_row(row, OPTIONS);
}

} // namespace
