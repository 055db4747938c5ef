// The position records that the SEQUENCE, SET and CHOICE decoders make while a decode records
// where each field lies: one record per element, with its start, length, component number,
// type and what became of it.
#include <gtest/gtest.h>

#include "integration/ber/ber_structures_fixture.h"
#include "runtime/codecs/ber/ber_decode_structured.h"
#include "runtime/core/positions.h"

namespace {

struct record_row {
    uint32_t start;
    uint32_t length;
    uint32_t number;
    uint32_t mark;
};

// Decodes with positions and compares the records under the root, in order.
void expect_records(ber_structures& module, const char* type, const std::string& hex,
                    const std::vector<record_row>& rows) {
    std::vector<unsigned char> octets = hex_octets(hex);
    VyrBuf input{int32_t(octets.size()), octets.data()};
    int32_t pdu = module.pdu(type);
    void* value = nullptr;
    VyrPositionRecord* root = nullptr;
    ASSERT_EQ(vyrDecodeWithPositions(module.world(), &pdu, &input, &value, &root), 0)
        << vyrGetErrorMsg(module.world());
    ASSERT_NE(root, nullptr);
    const VyrPositionRecord* record = root->firstChild;
    for (const record_row& r : rows) {
        ASSERT_NE(record, nullptr) << "record for the element at " << r.start;
        EXPECT_EQ(record->start, r.start);
        EXPECT_EQ(record->length, r.length) << "at " << r.start;
        EXPECT_EQ(record->number, r.number) << "at " << r.start;
        EXPECT_EQ(record->flags & (POS_BER_SKIPPED | POS_BER_COMPONENT | POS_BER_CONTAINER), r.mark)
            << "at " << r.start;
        record = record->next;
    }
    EXPECT_EQ(record, nullptr);
    vyrFreePDUWithPositions(module.world(), pdu, value, root);
}

TEST(BerStructurePositions, EachElementGetsItsRecord) {
    ber_structures module(read_values_module("ber_structures.asn"), "-ber -debug -norelaySafe");
    ASSERT_TRUE(module.ready()) << module.messages();
    // Opt { a 5, b 7, c FALSE, d "hi" }: four components after the two header octets.
    expect_records(module, "Opt", "30 0D 02 01 05 80 01 07 81 01 00 16 02 68 69",
                   {{2, 3, 1, POS_BER_COMPONENT},
                    {5, 3, 2, POS_BER_COMPONENT},
                    {8, 3, 3, POS_BER_COMPONENT},
                    {11, 4, 4, POS_BER_COMPONENT}});
    // Ext { a 1 } with an unknown addition: skipped, numbered as the first such element.
    expect_records(module, "Ext", "30 06 02 01 01 85 01 09",
                   {{2, 3, 1, POS_BER_COMPONENT}, {5, 3, 1, POS_BER_SKIPPED}});
    // Pair in DER order: b (component 2) first.
    expect_records(module, "Pair", "31 06 80 01 06 81 01 05",
                   {{2, 3, 2, POS_BER_COMPONENT}, {5, 3, 1, POS_BER_COMPONENT}});
}

} // namespace
