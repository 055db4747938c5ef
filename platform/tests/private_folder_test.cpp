// Private folders: made afresh with mode 0700, never an existing one, and a clear failure
// where none can be made.
#include "platform/private_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace {

std::string scratchFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp ? tmp : "/tmp") + "/private-folder-test-XXXXXX";
    char buffer[4096];
    pattern.copy(buffer, pattern.size());
    buffer[pattern.size()] = '\0';
    return mkdtemp(buffer) != nullptr ? std::string(buffer) : std::string();
}

}  // namespace

TEST(PrivateFolder, IsNewWithModeSevenHundredAndAFreshNameEachTime) {
    const std::string parent = scratchFolder();
    ASSERT_FALSE(parent.empty());
    std::string error;
    const std::string first = make_private_folder(parent + "/", "quillet.jdoe.4711.", &error);
    const std::string second = make_private_folder(parent, "quillet.jdoe.4711.", &error);
    ASSERT_FALSE(first.empty()) << error;
    ASSERT_FALSE(second.empty()) << error;
    EXPECT_NE(first, second);
    const std::string prefix = parent + "/quillet.jdoe.4711.";
    EXPECT_EQ(first.compare(0, prefix.size(), prefix), 0) << first;
    EXPECT_EQ(first.size(), prefix.size() + 6);
    struct stat info {};
    ASSERT_EQ(stat(first.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    rmdir(first.c_str());
    rmdir(second.c_str());
    rmdir(parent.c_str());
}

TEST(PrivateFolder, FailsWithTheReasonWhereNoneCanBeMade) {
    const std::string parent = scratchFolder();
    ASSERT_FALSE(parent.empty());
    struct Case {
        std::string parent;
        std::string prefix;
    } cases[] = {
        {parent + "/missing", "quillet."},  // no such parent
        {"", "quillet."},                   // no parent named
        {parent, "a/b."},                   // a name that would name a sub-folder
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_TRUE(make_private_folder(c.parent, c.prefix, &error).empty()) << c.parent << " " << c.prefix;
        EXPECT_FALSE(error.empty());
    }
    rmdir(parent.c_str());
}
