// quilletstart over the build tree as a user runs it after the build: no registry store of
// their own, so the build tree's registry.ini names the installation. Every word starts what it
// names from the build tree: the real environment and the real help viewer with the manual
// (each offscreen, seen by what it leaves in the user's folders), and through the desktop's
// opener (a stand-in that records its argument) the standards folder, the release notes, the
// index of the manuals, the samples folder and the samples' overview, each checked to be there
// with what a user looks for in it.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/private_folder.h"

namespace fs = std::filesystem;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Waits up to `seconds` for `path` to be there.
bool appears(const std::string& path, int seconds) {
    for (int i = 0; i < seconds * 20; ++i) {
        if (fs::exists(path)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return fs::exists(path);
}

class BuildTree : public ::testing::Test {
protected:
    void SetUp() override {
        build_ = fs::path(QUILLETSTART_PATH).parent_path().parent_path().string();
        std::string error;
        root_ = make_private_folder(temporary_folder_base(), "quilletstart-build-tree-", &error);
        ASSERT_FALSE(root_.empty()) << error;
        fs::create_directories(root_ + "/path");
        fs::create_directories(root_ + "/config");
        fs::create_directories(root_ + "/data");
        opened_ = root_ + "/opened";
        std::ofstream(root_ + "/path/xdg-open")
            << "#!/bin/sh\nprintf '%s\\n' \"$1\" > '" << opened_ << ".part'\nmv '" << opened_ << ".part' '" << opened_
            << "'\n";
        fs::permissions(root_ + "/path/xdg-open", fs::perms::owner_all);
    }
    void TearDown() override {
        // What a word started runs in the launcher's process group, which ends with the test.
        for (pid_t group : groups_) kill(-group, SIGKILL);
        if (!root_.empty()) fs::remove_all(root_);
    }

    // Runs quilletstart with `word` (none when empty) in a process group of its own, without a
    // registry store of the user's, offscreen; its exit code.
    int launch(const std::string& word) {
        const pid_t pid = fork();
        if (pid == 0) {
            setpgid(0, 0);
            unsetenv("VYR_REGISTRY_FILE");
            setenv("HOME", root_.c_str(), 1);
            setenv("XDG_CONFIG_HOME", (root_ + "/config").c_str(), 1);
            setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), 1);
            setenv("XDG_CACHE_HOME", (root_ + "/cache").c_str(), 1);
            setenv("XDG_RUNTIME_DIR", root_.c_str(), 1);
            setenv("TMPDIR", root_.c_str(), 1);
            setenv("PATH", (root_ + "/path:/usr/bin:/bin").c_str(), 1);
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            setenv("QUILLET_CLOSE_AFTER_MS", "500", 1);
            const int quiet = open("/dev/null", O_WRONLY);
            if (chdir(root_.c_str()) != 0 || quiet < 0 || dup2(quiet, 1) < 0) _exit(127);
            std::vector<char*> argv{const_cast<char*>(QUILLETSTART_PATH)};
            if (!word.empty()) argv.push_back(const_cast<char*>(word.c_str()));
            argv.push_back(nullptr);
            execv(QUILLETSTART_PATH, argv.data());
            _exit(127);
        }
        groups_.push_back(pid);
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The path the opener was handed (its record written once), empty when it was not started.
    std::string openedPath() {
        if (!appears(opened_, 10)) return std::string();
        std::string line = readFile(opened_);
        fs::remove(opened_);
        if (!line.empty() && line.back() == '\n') line.pop_back();
        return line;
    }

    std::string build_, root_, opened_;
    std::vector<pid_t> groups_;
};

}  // namespace

TEST_F(BuildTree, TheWordsThatOpenADocumentOrAFolderFindItInTheBuildTree) {
    ASSERT_EQ(launch("asn1standards"), 0);
    EXPECT_EQ(openedPath(), build_ + "/Asn1Standards");
    EXPECT_TRUE(fs::is_regular_file(build_ + "/Asn1Standards/README.TXT"));

    ASSERT_EQ(launch("quilletchanges"), 0);
    ASSERT_EQ(openedPath(), build_ + "/doc/CHANGES.TXT");
    EXPECT_NE(readFile(build_ + "/doc/CHANGES.TXT").find("Quillet 7.5.1 (revision 6907)"), std::string::npos);

    // The index of the manuals: every page it links to is there.
    ASSERT_EQ(launch("quilletmanuals"), 0);
    ASSERT_EQ(openedPath(), build_ + "/doc/MANUALS.HTML");
    const std::string index = readFile(build_ + "/doc/MANUALS.HTML");
    const std::regex link("href=\"([^\"#:]+)[^\"]*\"");
    int links = 0;
    for (auto it = std::sregex_iterator(index.begin(), index.end(), link); it != std::sregex_iterator(); ++it) {
        ++links;
        EXPECT_TRUE(fs::is_regular_file(build_ + "/doc/" + (*it)[1].str())) << (*it)[1].str();
    }
    EXPECT_GE(links, 8);

    ASSERT_EQ(launch("quilletsamples"), 0);
    EXPECT_EQ(openedPath(), build_ + "/samples");
    ASSERT_EQ(launch("quilletreadme"), 0);
    ASSERT_EQ(openedPath(), build_ + "/samples/README.TXT");
    // The overview names every project of the Welcome page; with the shared specifications the
    // build laid each of them out.
    const std::string readme = readFile(build_ + "/samples/README.TXT");
    const struct {
        const char* project;
        const char* specification;  // below ../shared
    } samples[] = {
        {"basic/PersonnelRecord.qlproj", "corpus/asn1/x691_a1.asn"},
        {"standards/lte-rrc/LTE-RRC.qlproj", "bench/rrc_8_6_0.asn"},
        {"standards/nbap/NBAP.qlproj", "corpus/sets/3gpp_nbap_25433"},
        {"standards/s1ap/S1AP.qlproj", "corpus/sets/3gpp_s1ap_36413"},
        {"standards/tap3/TAP3.qlproj", "corpus/sets/gsma_tap3_17102014"},
        {"standards/x2ap/X2AP.qlproj", "corpus/sets/3gpp_x2ap_36423"},
    };
    int missing = 0;
    for (const auto& sample : samples) {
        EXPECT_NE(readme.find(sample.project), std::string::npos) << sample.project;
        const bool shared = fs::exists(std::string(CORPUS_DIR) + "/../" + sample.specification);
        EXPECT_EQ(fs::is_regular_file(build_ + "/samples/" + sample.project), shared) << sample.project;
        missing += shared ? 0 : 1;
    }
    if (missing > 0) std::cout << missing << " sample projects were not laid out: ../shared lacks them.\n";
}

// The plain start runs the environment of the build tree: it opens its window, closes it
// (QUILLET_CLOSE_AFTER_MS) and stores the window's layout in the user's settings file, which
// it does only when the window closes.
TEST_F(BuildTree, ThePlainStartRunsTheEnvironment) {
    ASSERT_EQ(launch(""), 0);
    const std::string settings = root_ + "/config/Vyr Harvelt/Quillet/quillet.ini";
    bool closed = false;
    for (int i = 0; i < 1200 && !closed; ++i) {
        closed = readFile(settings).find("SpecialViews=") != std::string::npos;
        if (!closed) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(closed) << readFile(settings);
}

// quillethelp runs Qt's help viewer from the build tree's bin/ with the manual: the viewer
// opens the collection and makes its own copy of it among the user's data.
TEST_F(BuildTree, QuillethelpRunsTheHelpViewerWithTheManual) {
    if (!fs::exists(build_ + "/bin/assistant")) GTEST_SKIP() << "Qt's help viewer (assistant) is not installed";
    if (!fs::exists(build_ + "/bin/quillet.qhc")) GTEST_SKIP() << "the manual was not built (no qhelpgenerator)";
    ASSERT_EQ(launch("quillethelp"), 0);
    EXPECT_TRUE(appears(root_ + "/data/QtProject/Assistant/quillet.qhc", 60));
}
