// Table constraints checked end to end: testdata/values/table_checks.asn compiled by the real
// compiler, values BER-decoded (with and without automatic open-type decoding) from octets
// worked out by hand (X.690), then judged by VyrCheckConstraints with and without strict
// checking.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "integration/ber/ber_value_fixture.h"
#include "runtime/api/value_api.h"
#include "runtime/core/api_frame.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/table_access.h"
#include "runtime/values/value_representation.h"

namespace {

struct TableRow {
    const char* type;
    std::vector<uint8_t> ber;
    uint32_t decode_flags;   // decoding flags of the decode (AUTOMATIC_ENCDEC or 0)
    uint32_t check_flags;    // flags in force during VyrCheckConstraints
    int32_t code;            // VyrCheckConstraints' result (69: row 34, the table constraint)
    const char* path;        // the failing value's path (PDU number, component, 0 its own frame)
};

constexpr uint32_t AUTO = AUTOMATIC_ENCDEC;
constexpr uint32_t STRICT = STRICT_CONSTRAINT_CHECKING;

const TableRow rows[] = {
    // Key ::= KIND.&id ({Kinds}): 1 and 2 are identifiers of objects, 3 is not.
    {"Key", {0x02, 0x01, 0x01}, 0, STRICT, 0, ""},
    {"Key", {0x02, 0x01, 0x02}, 0, STRICT, 0, ""},
    {"Key", {0x02, 0x01, 0x03}, 0, 0, 0, ""},
    {"Key", {0x02, 0x01, 0x03}, 0, STRICT, 69, "1.0"},
    // Message { id 1, value INTEGER: 5 }: [0] 01, [1] { 02 01 05 }.
    {"Message", {0x30, 0x08, 0x80, 0x01, 0x01, 0xA1, 0x03, 0x02, 0x01, 0x05}, 0, STRICT, 0, ""},
    {"Message", {0x30, 0x08, 0x80, 0x01, 0x01, 0xA1, 0x03, 0x02, 0x01, 0x05}, AUTO, STRICT, 0, ""},
    // Message { id 2, value IA5String: "a" }.
    {"Message", {0x30, 0x08, 0x80, 0x01, 0x02, 0xA1, 0x03, 0x16, 0x01, 0x61}, AUTO, STRICT, 0, ""},
    // Message { id 3, ... }: no object has identifier 3; accepted unless checking is strict.
    {"Message", {0x30, 0x08, 0x80, 0x01, 0x03, 0xA1, 0x03, 0x02, 0x01, 0x05}, 0, 0, 0, ""},
    {"Message", {0x30, 0x08, 0x80, 0x01, 0x03, 0xA1, 0x03, 0x02, 0x01, 0x05}, 0, STRICT, 69, "2.1.0"},
};

TEST(TableChecksCompiled, KeysMatchObjectsOfTheSet) {
    link_value_api();
    ber_values v("table_checks.asn");
    VyrGlobal& world = v.world();
    for (const TableRow& row : rows) {
        const control_table* table = world.controlTable;
        int index = int(v.type_named(row.type) - table->type_table);
        int32_t pdu = 0;
        for (int n = 1; n <= table->pdu_count; ++n)
            if (table->pdu_table[n - 1] == index)
                pdu = n;
        ASSERT_GT(pdu, 0) << row.type;
        vyrSetEncodingRules(&world, VYR_BER);
        vyrSetDecodingFlags(&world, row.decode_flags);
        std::vector<uint8_t> copy = row.ber;
        VyrBuf input{int32_t(copy.size()), copy.data()};
        void* value = nullptr;
        int32_t number = pdu;
        ASSERT_EQ(vyrDecode(&world, &number, &input, &value), 0)
            << row.type << " case " << (&row - rows) << ": " << vyrGetErrorMsg(&world);
        world.decodingFlags = row.check_flags;
        world.extendedFlags |= XF_CHECK_PATHS;
        EXPECT_EQ(VyrCheckConstraints(&world, number, value), row.code) << row.type << " case " << (&row - rows);
        if (row.code) {
            EXPECT_EQ(std::string(world.message), row.path)
                << row.type;
        }
        world.decodingFlags = 0;
        world.extendedFlags &= ~XF_CHECK_PATHS;
        EXPECT_EQ(VyrFreePDU(&world, number, value), 0);
    }
}

// Fixed ::= KIND.&Type (INTEGER): decoded automatically the open type holds INTEGER 7 under
// the constraint's PDU number and passes; relabelled as another PDU it violates the type
// constraint (row 41, code 66).
TEST(TableChecksCompiled, OpenTypeHoldsTheConstrainedType) {
    link_value_api();
    ber_values v("table_checks.asn");
    VyrGlobal& world = v.world();
    const control_table* table = world.controlTable;
    auto pdu_of = [&](const char* name) {
        int index = int(v.type_named(name) - table->type_table);
        for (int n = 1; n <= table->pdu_count; ++n)
            if (table->pdu_table[n - 1] == index)
                return n;
        return 0;
    };
    int32_t number = pdu_of("Fixed");
    int32_t word = pdu_of("Word");
    ASSERT_GT(number, 0);
    ASSERT_GT(word, 0);
    vyrSetEncodingRules(&world, VYR_BER);
    vyrSetDecodingFlags(&world, AUTOMATIC_ENCDEC);
    std::vector<uint8_t> octets = {0x02, 0x01, 0x07};
    VyrBuf input{int32_t(octets.size()), octets.data()};
    void* value = nullptr;
    ASSERT_EQ(vyrDecode(&world, &number, &input, &value), 0) << vyrGetErrorMsg(&world);
    const ct_type_entry* type = v.type_named("Fixed");
    unsigned char* form = value_form(type, value);
    open_type_parts parts{};
    ASSERT_TRUE(read_open_type(type, form, &parts));
    ASSERT_NE(parts.decoded, nullptr);
    EXPECT_EQ(parts.encoding, nullptr);
    EXPECT_EQ(VyrCheckConstraints(&world, number, value), 0);

    open_type_layout layout = open_type_layout_of(type);
    int64_t held = parts.pdu;
    store_int_sized(&world, form, layout.pdu_width, word, 0);
    world.extendedFlags |= XF_CHECK_PATHS;
    EXPECT_EQ(VyrCheckConstraints(&world, number, value), 66);
    EXPECT_EQ(std::string(world.message), std::to_string(number) + ".0");
    EXPECT_EQ(world.values.violationNumber, word);
    world.extendedFlags &= ~XF_CHECK_PATHS;
    store_int_sized(&world, form, layout.pdu_width, held, 0);
    EXPECT_EQ(VyrFreePDU(&world, number, value), 0);
}

} // namespace
