// The note of a tool chain's default version in the application's table of the newest
// installations found at start-up.
#include <gtest/gtest.h>

#include "ide/toolchains/default_version_note.h"

namespace {

TEST(DefaultVersionNoteTest, MarksAnEqualOrAnOlderDefaultAndLeavesOtherEntriesAlone) {
    struct Case {
        const char* what;
        const char* found;
        const char* noted;
        bool first;
        bool second;
    };
    const Case cases[] = {
        {"same", "10.1.0", "10.1.0", true, false},
        {"default older", "10.1.0", "9.0.1", false, true},
        {"default newer", "9.0.1", "10.1.0", false, false},
        {"beta before release", "9.0.1", "9.0.1.beta.a", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ToolChainVersionTable table;
        insertToolChainVersion(&table, ProductC, c.found);
        insertToolChainVersion(&table, ProductJava, "5.0");
        noteDefaultProductVersion(&table, ProductC, c.noted);
        EXPECT_EQ(table[ProductC].flags[0], c.first);
        EXPECT_EQ(table[ProductC].flags[1], c.second);
        EXPECT_FALSE(table[ProductJava].flags[0] || table[ProductJava].flags[1]);
    }
    // No entry for the type, or no table: nothing happens.
    ToolChainVersionTable table;
    noteDefaultProductVersion(&table, ProductCpp, "6.1");
    EXPECT_TRUE(table.isEmpty());
    noteDefaultProductVersion(nullptr, ProductCpp, "6.1");
}

} // namespace
