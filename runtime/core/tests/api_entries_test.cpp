// Tests of the small API entries over the built-in control table: the PDU number of a type
// handle and the refusals of vyrIaEncodeValue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/api_frame.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/world_options.h"
#include "runtime/values/tests/api_world.h"

namespace {

TEST(PduNumber, OfEveryPduTypeAndOfNoType) {
    ApiWorld world;
    const control_table* table = world->controlTable;
    ASSERT_NE(table, nullptr);
    ASSERT_GT(table->pdu_count, 0);
    for (int32_t n = 1; n <= table->pdu_count; ++n) {
        uint16_t index = table->pdu_table[n - 1];
        if (index == CT_NO_TYPE)
            continue;
        int32_t found = vyrIaGetPduNumber(world.get(), &table->type_table[index]);
        // The first PDU whose type this is.
        int32_t first = 1;
        while (table->pdu_table[first - 1] != index)
            ++first;
        EXPECT_EQ(found, first) << n;
    }
    const auto* inside = reinterpret_cast<const char*>(&table->type_table[1]) + 4;
    EXPECT_EQ(vyrIaGetPduNumber(world.get(), inside), 0);
    EXPECT_EQ(vyrIaGetPduNumber(world.get(), &table->type_table[table->type_count]), 0);
    EXPECT_EQ(vyrIaGetPduNumber(world.get(), nullptr), 0);
    EXPECT_EQ(vyrIaGetPduNumber(nullptr, &table->type_table[1]), 0);
}

std::vector<std::string> details;
int32_t detail_hook(VyrGlobal*, int32_t code, const void* detail, const void*) {
    details.push_back(std::to_string(code) + ":" + (detail ? static_cast<const char*>(detail) : "-"));
    return code;
}

TEST(EncodeValue, Refusals) {
    ApiWorld world;
    details.clear();
    vyrIaSetErrorHook(world.get(), detail_hook);
    const control_table* table = world->controlTable;
    int32_t value = 5;
    VyrBuf out{0, nullptr};
    EXPECT_EQ(vyrIaEncodeValue(world.get(), nullptr, &value, &out), 20);
    EXPECT_EQ(vyrIaEncodeValue(world.get(), &table->type_table[table->pdu_table[1]], nullptr, &out), 15);
    EXPECT_EQ(vyrIaEncodeValue(world.get(), &table->type_table[table->pdu_table[1]], &value, nullptr), 64);
    EXPECT_EQ(details, (std::vector<std::string>{"20:-", "15:-", "64:-"}));
    EXPECT_EQ(out.value, nullptr);
}

TEST(EncodeValue, EncoderFailureGivesSixteenWithTheDiagnostic) {
    ApiWorld world;
    details.clear();
    vyrIaSetErrorHook(world.get(), detail_hook);
    const control_table* table = world->controlTable;
    uint32_t extended = world->extendedFlags;
    uint32_t encoding = world->encodingFlags;
    int32_t value = 5;
    VyrBuf out{0, nullptr};
    // No codec is linked in this build of the built-in table: the encoder reports its rules.
    EXPECT_EQ(vyrIaEncodeValue(world.get(), &table->type_table[table->pdu_table[1]], &value, &out), 16);
    ASSERT_EQ(details.size(), 1u);
    EXPECT_EQ(details[0], "16:" + std::string(vyrGetErrorMsg(world.get())));
    EXPECT_EQ(details[0], "16:E0102S:The requested encoding rules are not implemented for the SOED yet: 'BER'.\n");
    EXPECT_EQ(world->extendedFlags, extended);
    EXPECT_EQ(world->encodingFlags, encoding);
    EXPECT_EQ(out.value, nullptr);
}

} // namespace
