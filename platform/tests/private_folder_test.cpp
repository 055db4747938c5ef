// Private folders: made afresh with mode 0700, never an existing one, and a clear failure
// where none can be made.
#include "platform/private_folder.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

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

// What a crash leaves: the folder of a process of this user that no longer runs goes with its
// contents; a link inside is removed, not what it names; the folders of running processes and
// names of another form stay.
TEST(PrivateFolder, StaleFoldersOfEndedProcessesAreRemoved) {
    const std::string parent = scratchFolder();
    ASSERT_FALSE(parent.empty());
    // A process id that no process has any more: a child that has ended and been waited for.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(0);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    const std::string ended = std::to_string(child);
    const std::string running = std::to_string(getppid());

    const std::string stale = parent + "/quillet.jdoe." + ended + ".Ab12Cd";
    ASSERT_EQ(mkdir(stale.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((stale + "/vyrSampleP").c_str(), 0700), 0);
    std::ofstream(stale + "/vyrGuiError-P.log") << "log";
    std::ofstream(stale + "/vyrSampleP/p.asn") << "instructions";
    const std::string outside = parent + "/kept.txt";
    std::ofstream(outside) << "not ours";
    ASSERT_EQ(symlink(outside.c_str(), (stale + "/link").c_str()), 0);
    ASSERT_EQ(symlink(parent.c_str(), (stale + "/vyrSampleP/up").c_str()), 0);

    const std::string live = parent + "/quillet.jdoe." + running + ".Zz99Yy";
    const std::string otherForm = parent + "/quillet.jdoe." + ended + ".short";
    const std::string otherPrefix = parent + "/quillet.ann." + ended + ".Ab12Cd";
    for (const std::string& folder : {live, otherForm, otherPrefix})
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0) << folder;

    EXPECT_EQ(remove_stale_private_folders(parent, "quillet.jdoe."), 1);
    struct stat info {};
    EXPECT_NE(lstat(stale.c_str(), &info), 0);
    EXPECT_EQ(stat(outside.c_str(), &info), 0);
    for (const std::string& folder : {live, otherForm, otherPrefix}) {
        EXPECT_EQ(stat(folder.c_str(), &info), 0) << folder;
        rmdir(folder.c_str());
    }
    EXPECT_EQ(remove_stale_private_folders(parent + "/missing", "quillet.jdoe."), 0);
    unlink(outside.c_str());
    rmdir(parent.c_str());
}
