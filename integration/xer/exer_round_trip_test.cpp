// Value round trips under E-XER: each value, read from value notation, is encoded, the
// encoder's own text is decoded (also from input in blocks of one octet), and the decoded
// value must compare equal with the one read and print as value notation that reads back
// equal. The values are those of the round-trip table whose types hold only kinds that the
// E-XER decoder reads, and fixtures that use the encoding instructions of SET, SEQUENCE,
// CHOICE and lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "integration/common/codec_rows.h"
#include "integration/common/round_trip_values.h"
#include "runtime/codecs/common/structure_readings.h"
#include "runtime/codecs/xer/exer_decoder.h"
#include "runtime/codecs/xer/exer_encoder.h"
#include "runtime/values/value_representation.h"

namespace {

// The same compile options as the BER round trips, for E-XER.
std::string options_for(const char* module) {
    std::string name = module;
    std::string options = "-exer -debug";
    if (name == "values/forms.asn") return options;
    if (name == "values/ber_structures.asn") return options + " -zemulatecompiler -norelaySafe";
    return options + " -zemulatecompiler";
}

const char* EXER_FIXTURE = "values/exer_constructed.asn";

struct fixture_value {
    const char* type;
    const char* value;
};
const fixture_value FIXTURES[] = {
    {"Rec", "{ a -5, b TRUE, c blue }"},
    {"St", "{ a 1, b FALSE, c NULL }"},
    {"Opt", "{}"},
    {"Ext", "{ a 1, b TRUE }"},
    {"Attr", "{ id 7, flag FALSE, v 1 }"},
    {"Nil", "{ a 3 }"},
    {"Nil", "{ v 9 }"},
    {"Nil", "{}"},
    {"Wrap", "{ inner { x 1, y 2 }, tail 3 }"},
    {"Ordered", "{ order { c, a, b }, a 1, b TRUE, c 2 }"},
    {"Ch", "n : NULL"},
    {"ChEmpty", "opts : {}"},
    {"ChEmpty", "opts : { p -1 }"},
    {"AnyAttrs", "{ attrs {}, v 1 }"},
    {"QN", "{ uri \"urn:x\", name \"item\" }"},
    {"QN", "{ name \"local\" }"},
    {"Embed", "{ texts { \"x\", \" y&z \", \"\" }, a 1, b 2 }"},
    {"ChExt", "b : TRUE"},
    {"Typed", "i : 5"},
    {"Typed", "b : FALSE"},
    {"Union", "i : -12"},
    {"Union", "b : TRUE"},
    {"Ints", "{ 1, -2, 3 }"},
    {"Items", "{}"},
    {"Nums", "{ 10, 20, 30 }"},
    {"IntArray", "{ 4, 5 }"},
    {"IntDLinked", "{ 4, 5 }"},
    {"IntHeaded", "{ 4, 5, 6 }"},
    {"Boxed", "{ pair { 1 }, tail 2 }"},
    {"Bag", "{ nums { 1, 2, 3 }, tail 4 }"},
    {"Bag", "{ nums {}, tail 4 }"},
    {"Recs", "{ { a 1 }, { a 2, b FALSE } }"},
};

// Lists whose items the encoder writes as their own markup (value lists) or in an element of
// their type (TEXT, USE-NUMBER, NULL, renamed items).
const char* ITEMS_FIXTURE = "values/exer_items.asn";
const fixture_value ITEM_FIXTURES[] = {
    {"Colors", "{ red, blue, green }"},
    {"Colors", "{}"},
    {"Flags", "{ TRUE, FALSE }"},
    {"Alts", "{ i : 4, s : \"x\", s : \"\" }"},
    {"Nulls", "{ NULL, NULL }"},
    {"TextColors", "{ green, red }"},
    {"NumColors", "{ blue }"},
    {"Upper", "{ 1, 2 }"},
    {"Renamed", "{ 3 }"},
};

// Runs every value of the shared table and of the fixture; returns the number run.
int run_all() {
    int run = 0;
    for (const round_trip_value& v : VALUES) {
        codec_rows_module& m = codec_module_for(v.module, options_for(v.module));
        if (!m.alive)
            continue;
        const ct_type_entry* type = m.compilation.type_named(v.type);
        if (!type) {
            ADD_FAILURE() << "no type " << v.type << " in " << v.module;
            continue;
        }
        std::string label = std::string(v.type) + " " + v.value;
        run_codec_row({label.c_str(), v.module, v.type, v.value, codec::exer, "", codec_expect::any_octets},
                      options_for(v.module));
        ++run;
    }
    for (const char* options : {"-exer -debug", "-exer -debug -zemulatecompiler"}) {
        codec_rows_module& m = codec_module_for(EXER_FIXTURE, options);
        if (!m.alive) {
            ADD_FAILURE() << m.compilation.messages;
            continue;
        }
        for (const fixture_value& v : FIXTURES) {
            const ct_type_entry* type = m.compilation.type_named(v.type);
            if (!type) {
                ADD_FAILURE() << "no type " << v.type;
                continue;
            }
            std::string label = std::string(v.type) + " " + v.value + " (" + options + ")";
            run_codec_row({label.c_str(), EXER_FIXTURE, v.type, v.value, codec::exer, "", codec_expect::any_octets},
                          options);
            ++run;
        }
    }
    codec_rows_module& items = codec_module_for(ITEMS_FIXTURE, "-exer -debug");
    if (!items.alive)
        ADD_FAILURE() << items.compilation.messages;
    for (const fixture_value& v : ITEM_FIXTURES) {
        if (!items.alive)
            break;
        std::string label = std::string(v.type) + " " + v.value;
        run_codec_row({label.c_str(), ITEMS_FIXTURE, v.type, v.value, codec::exer, "", codec_expect::any_octets},
                      "-exer -debug");
        ++run;
    }
    return run;
}

TEST(ExerRoundTrips, EveryValueComesBackEqual) {
    exer_codec_register();
    EXPECT_EQ(run_all(), int(sizeof VALUES / sizeof VALUES[0] + 2 * (sizeof FIXTURES / sizeof FIXTURES[0]) +
                             sizeof ITEM_FIXTURES / sizeof ITEM_FIXTURES[0]));
}

TEST(ExerRoundTrips, EveryValueComesBackEqualFromOneOctetBlocks) {
    exer_codec_register();
    codec_rows_one_octet_blocks blocks;
    run_all();
}

} // namespace
