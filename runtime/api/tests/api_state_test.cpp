// Tests of the API's state in the world: flag words and hook, text blocks, the kept error
// text, the slots and their release when the world ends.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "runtime/api/value_api.h"
#include "runtime/core/api_frame.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/tests/counting_allocator.h"
#include "runtime/core/value_services.h"
#include "runtime/core/world_options.h"
#include "runtime/values/tests/api_world.h"

namespace {

TEST(ApiFlags, NullWorldAnswers) {
    EXPECT_EQ(vyrIaGetFlags(nullptr), 0xFFFFFFFFu);
    EXPECT_EQ(vyrIaSetFlags(nullptr, 1), 6);
    EXPECT_EQ(vyrIaGetExtraFlags(nullptr), 0xFFFFFFFFu);
    EXPECT_EQ(vyrIaSetExtraFlags(nullptr, 1), 6);
    EXPECT_EQ(vyrIaGetErrorHook(nullptr), nullptr);
    VyrGlobal bare{};
    EXPECT_EQ(vyrIaGetExtraFlags(&bare), 0xFFFFFFFFu);
    EXPECT_EQ(vyrIaSetExtraFlags(&bare, 1), 6);
}

TEST(ApiFlags, WordsAndHookAreTheWorlds) {
    ApiWorld world;
    EXPECT_EQ(vyrIaGetFlags(world.get()), 0u);
    EXPECT_EQ(vyrIaSetFlags(world.get(), 0x80 | 0x100), 0);
    EXPECT_EQ(vyrIaGetFlags(world.get()), 0x180u);
    EXPECT_EQ(vyrIaSetExtraFlags(world.get(), IA_EXTRA_CODE17_ORDINARY), 0);
    EXPECT_EQ(vyrIaGetExtraFlags(world.get()), IA_EXTRA_CODE17_ORDINARY);
    // The second word decides whether code 17 ends a call.
    world->valueApi.recoveryArmed = 1;
    EXPECT_EQ(api_raise_error(world.get(), 17, nullptr, nullptr), 17);
    world->valueApi.recoveryArmed = 0;
    vyrIaSetErrorHook(world.get(), vyrIaReportError);
    EXPECT_EQ(vyrIaGetErrorHook(world.get()), vyrIaReportError);
}

TEST(TextBlock, ErrorMessageOperation) {
    ApiWorld world;
    char* text = vyrIaToText(world.get(), IA_TEXT_ERROR_MESSAGE, nullptr, nullptr, 14, nullptr, api_number_word(5));
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "IA014E: Invalid component index into a structured type, 5.\n");
    // Nothing reached the world's own output, and its routing is back.
    EXPECT_EQ(ApiWorld::printed, "");
    vyrPrint(world.get(), "%s", "after");
    EXPECT_EQ(ApiWorld::printed, "after");
    EXPECT_EQ(world->valueApi.textRecord, nullptr);
    vyrIaFreeText(world.get(), text);
}

TEST(TextBlock, UnknownOperationIsEmpty) {
    ApiWorld world;
    char* text = vyrIaToText(world.get(), 99, nullptr, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "");
    vyrIaFreeText(world.get(), text);
    EXPECT_EQ(vyrIaToText(nullptr, 6, nullptr, nullptr), nullptr);
}

// The CSV text of a value without a type: code 20 and no text.
TEST(TextBlock, CsvOperationWithoutATypeGivesNoText) {
    ApiWorld world;
    vyrIaSetErrorHook(world.get(), vyrIaKeepErrorText);
    world->inner->lastApiError = 0;
    EXPECT_EQ(vyrIaToText(world.get(), IA_TEXT_CSV, nullptr, nullptr), nullptr);
    EXPECT_EQ(world->inner->lastApiError, 20);
    // The hook of the world is back after the operation.
    EXPECT_EQ(vyrIaGetErrorHook(world.get()), vyrIaKeepErrorText);
}

// The notation printers print nothing for a null type: an empty text, no code.
TEST(TextBlock, NotationOperationsWithoutATypeGiveAnEmptyText) {
    ApiWorld world;
    for (int32_t operation : {1, 2, 3, 4}) {
        world->inner->lastApiError = 0;
        char* text = vyrIaToText(world.get(), operation, nullptr, nullptr);
        ASSERT_NE(text, nullptr) << operation;
        EXPECT_STREQ(text, "") << operation;
        vyrIaFreeText(world.get(), text);
        EXPECT_EQ(world->inner->lastApiError, 0) << operation;
    }
}

TEST(KeptErrorText, EachErrorReplacesTheText) {
    ApiWorld world;
    vyrIaSetErrorHook(world.get(), vyrIaKeepErrorText);
    EXPECT_EQ(vyrIaGetLastErrorText(world.get()), nullptr);
    api_raise_error(world.get(), 14, nullptr, api_number_word(5));
    ASSERT_NE(vyrIaGetLastErrorText(world.get()), nullptr);
    EXPECT_STREQ(vyrIaGetLastErrorText(world.get()), "IA014E: Invalid component index into a structured type, 5.\n");
    api_raise_error(world.get(), 4, "xyz", nullptr);
    EXPECT_STREQ(vyrIaGetLastErrorText(world.get()), "IA004E: Invalid NULL-type value: xyz.\n");
    // Code 1 is never reported: the text stays.
    api_raise_error(world.get(), 1, nullptr, nullptr);
    EXPECT_STREQ(vyrIaGetLastErrorText(world.get()), "IA004E: Invalid NULL-type value: xyz.\n");
    EXPECT_EQ(ApiWorld::printed, "");
    // With flag bit 27 the kept text is printed as well, verbatim.
    vyrIaSetFlags(world.get(), IA_PRINT_KEPT_TEXT);
    api_raise_error(world.get(), 4, "%s%s", nullptr);
    EXPECT_STREQ(vyrIaGetLastErrorText(world.get()), "IA004E: Invalid NULL-type value: %s%s.\n");
    EXPECT_EQ(ApiWorld::printed, "IA004E: Invalid NULL-type value: %s%s.\n");
}

TEST(ApiSlots, FoundByKeyAndCreatedOnRequest) {
    ApiWorld world;
    EXPECT_EQ(api_slot(world.get(), 3, false), nullptr);
    void** three = api_slot(world.get(), 3, true);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(*three, nullptr);
    void** four = api_slot(world.get(), 4, true);
    ASSERT_NE(four, nullptr);
    EXPECT_NE(three, four);
    EXPECT_EQ(api_slot(world.get(), 3, false), three);
    EXPECT_EQ(api_slot(world.get(), 3, true), three);
    EXPECT_EQ(api_slot(nullptr, 3, true), nullptr);
    // A world that keeps something has the value layer's release registered.
    ASSERT_NE(value_services(), nullptr);
    EXPECT_EQ(value_services()->releaseApiState, release_api_slots);
}

// Puts a node list of `count` nodes of `size` bytes into slot `key`; with `blocks`, each node
// holds a block as its second word.
void fill_list(VyrGlobal* world, uint32_t key, int count, bool blocks) {
    void** slot = api_slot(world, key, true);
    ASSERT_NE(slot, nullptr);
    for (int i = 0; i < count; ++i) {
        auto** node = static_cast<void**>(vyrGetMemory(world, 2 * sizeof(void*)));
        node[0] = *slot;
        node[1] = blocks ? vyrGetMemory(world, 10) : nullptr;
        *slot = node;
    }
}

TEST(ApiSlots, ReleaseFreesEveryBlock) {
    CountingAllocator counting;
    VyrGlobal* world;
    {
        ApiWorld api_world;
        world = api_world.get();
        int before = live_blocks;
        vyrIaSetErrorHook(world, vyrIaKeepErrorText);
        api_raise_error(world, 4, "xyz", nullptr);
        fill_list(world, 0, 2, false);
        fill_list(world, IA_SLOT_INTERNED_WORDS, 3, true);
        fill_list(world, IA_SLOT_PRINTED_TYPES, 2, false);
        fill_list(world, IA_SLOT_REFERENCED_TYPES, 1, false);
        world->inner->csvContext = vyrGetMemory(world, 64);
        world->valueApi.unsetMarker = world;
        EXPECT_GT(live_blocks, before);
        release_api_slots(world);
        EXPECT_EQ(live_blocks, before);
        EXPECT_EQ(world->valueApi.cachedData, nullptr);
        EXPECT_EQ(world->valueApi.errorCallback, nullptr);
        EXPECT_EQ(world->valueApi.unsetMarker, nullptr);
        EXPECT_EQ(world->inner->csvContext, nullptr);
        EXPECT_EQ(vyrIaGetLastErrorText(world), nullptr);
    }
}

TEST(ApiSlots, WorldEndLeavesNothingBehind) {
    CountingAllocator counting;
    {
        ApiWorld world;
        vyrIaSetErrorHook(world.get(), vyrIaKeepErrorText);
        api_raise_error(world.get(), 14, nullptr, api_number_word(5));
        fill_list(world.get(), IA_SLOT_INTERNED_WORDS, 2, true);
        world->inner->csvContext = vyrGetMemory(world.get(), 64);
    }
    EXPECT_EQ(live_blocks, 0);
}

} // namespace
