// The fixed names of the C representation, with and without -helperNames.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "compiler/basic/option_state.h"
#include "compiler/naming/representation_names.h"

namespace {

class RepresentationNamesTest : public ::testing::Test {
protected:
    void SetUp() override { options = option_state{}; }
    void TearDown() override { options = option_state{}; }
    static void init(bool helper_names) {
        set_flag(flag::helperNames, helper_names);
        representation_names_init();
    }
};

struct switched_row {
    repr_slot slot;
    const char* with_helper_names;
    const char* without; // none: unset
};
const switched_row switched_rows[] = {
    {REPR_ANY_TAG, "_Any", "_Any"},
    {REPR_ANY, "_Any", "Any"},
    {REPR_OID_TAG, "_OID", "_ObjectID"},
    {REPR_OID, "_OID", "ObjectID"},
    {REPR_RELOID_TAG, "_RelOID", "_VyrRelativeOID"},
    {REPR_RELOID, "_RelOID", "VyrRelativeOID"},
    {REPR_HELPER_BIT_STRING, "_BitStr", nullptr},
    {REPR_HELPER_OCTET_STRING, "_OctStr", nullptr},
    {REPR_HELPER_CHAR_STRING, "_CharStr", nullptr},
    {REPR_HELPER_UNBOUNDED_CHAR_STRING, "_UnbCharStr", nullptr},
    {REPR_HELPER_BMP_STRING, "_BmpStr", nullptr},
    {REPR_HELPER_UNIVERSAL_STRING, "_UnivStr", nullptr},
    {REPR_HELPER_UTF8_STRING, "_UTF8Str", nullptr},
    {REPR_HELPER_HUGE_INTEGER, "_HugeInt", nullptr},
    {REPR_KIND_SEQUENCE, "seq", "sequence"},
    {REPR_KIND_SEQUENCE_OF, "seqof", "seqOf"},
    {REPR_KIND_SET_OF, "setof", "setOf"},
    {REPR_KIND_ENUMERATED, "enum", "enumerated"},
};

TEST_F(RepresentationNamesTest, HelperNamesSwitchTheirSlots) {
    for (bool helper : {false, true}) {
        init(helper);
        for (const switched_row& r : switched_rows) {
            const char* expected = helper ? r.with_helper_names : r.without;
            if (expected == nullptr)
                EXPECT_EQ(repr_name(r.slot), nullptr) << r.slot;
            else
                EXPECT_STREQ(repr_name(r.slot), expected) << r.slot << (helper ? " with" : " without");
        }
    }
}

TEST_F(RepresentationNamesTest, FixedSlotsDoNotDependOnTheOption) {
    const struct {
        repr_slot slot;
        const char* word;
    } rows[] = {
        {REPR_LENGTH, "length"},           {REPR_BIT_MASK, "bit_mask"},
        {REPR_UNKNOWN_ENUMERATOR, "vyr-unknown-enumerator"},
        {REPR_DATA_VALUE_DESCRIPTOR, "data-value-descriptor"},
        {REPR_DATA_VALUE_DESCRIPTOR2, "data-value-descriptor"},
        {REPR_PDV_ENCODED, "encoded"},     {REPR_OPEN_ENCODED, "encoded"},
        {REPR_UINT32, "VYR_UINT32"},       {REPR_INT64, "VYR_INT64"},
        {REPR_TYPE_IDENTIFIER, "TYPE-IDENTIFIER"}, {REPR_CLASS_ID, "&id"},
        {REPR_SUFFIX_PRESENT_BYTE, "_present_byte"}, {REPR_KIND_ANY_DEFINED_BY, "anyDefBy"},
        {REPR_KIND_BAD_TYPE, "badType"},   {REPR_INTERFACE, "interface"},
        {REPR_BUF_EXTENDED, "VyrBufExtended"}, {REPR_EXTERNAL1994_OBJHANDLE_TAG, "_External1994ObjHandle"},
    };
    for (bool helper : {false, true}) {
        init(helper);
        for (const auto& r : rows) EXPECT_STREQ(repr_name(r.slot), r.word) << r.slot;
    }
}

// Every slot but the helper-type ones gets a word; a second run of the initialiser
// clears what the first set under -helperNames.
TEST_F(RepresentationNamesTest, EverySlotIsFilledEachCompilation) {
    init(true);
    init(false);
    std::set<int> unset;
    for (int slot = 0; slot < REPR_NAME_COUNT; ++slot) {
        const char* word = repr_name(repr_slot(slot));
        if (word == nullptr)
            unset.insert(slot);
        else
            EXPECT_GT(std::strlen(word), 0u) << slot;
    }
    std::set<int> helper_slots;
    for (const switched_row& r : switched_rows)
        if (r.without == nullptr) helper_slots.insert(r.slot);
    EXPECT_EQ(unset, helper_slots);
    EXPECT_GE(int(REPR_NAME_COUNT), 200);
}

} // namespace
