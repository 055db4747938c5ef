// quilletstart run as a program over a registry store the test writes, with stand-ins for the
// environment, the help viewer and the desktop opener that record how they were started.
#include "platform/private_folder.h"
#include "platform/process_start.h"
#include "platform/registry_store.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

const char kQuillet[] = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vyr Harvelt, Inc.\\Quillet]\n";
const char kRegistryMessage[] = "ERROR: Unable to read registry information.\nQuillet may not be installed.\n";
const char kLaunchMessage[] = "ERROR: Unable to launch application.\n";

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << text;
}

// A stand-in program: writes its name, its working folder and one argument per line into
// `record` (through a file moved into place, so that a reader never sees half of it).
void writeStandIn(const std::string& path, const std::string& record) {
    writeFile(path, "#!/bin/sh\n{ echo \"$0\"; pwd; for a in \"$@\"; do echo \"$a\"; done; } > '" + record +
                        ".part'\nmv '" + record + ".part' '" + record + "'\n");
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

struct Outcome {
    int exitCode = -1;
    std::string errors;
};

class Launcher : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        root_ = make_private_folder(temporary_folder_base(), "quilletstart-test-", &error);
        ASSERT_FALSE(root_.empty()) << error;
        install_ = root_ + "/D";
        samples_ = root_ + "/S";
        record_ = root_ + "/record";
        writeStandIn(install_ + "/bin/quillet", record_);
        writeStandIn(install_ + "/bin/assistant", record_);
        writeStandIn(root_ + "/path/xdg-open", record_);
        // A relative PATH entry holding an opener of its own: it must never be taken.
        writeStandIn(root_ + "/work/rel/xdg-open", root_ + "/planted");
        fs::create_directories(root_ + "/work");
    }
    void TearDown() override {
        if (!root_.empty()) fs::remove_all(root_);
    }

    // Runs quilletstart with `arguments` over `store` in root/work; PATH starts with the
    // relative entry "rel", then the opener's folder.
    Outcome launch(const std::vector<std::string>& arguments, const std::string& store) {
        const std::string storeFile = root_ + "/registry.ini";
        writeFile(storeFile, store);
        const std::string errorsFile = root_ + "/errors";
        Outcome result;
        pid_t pid = fork();
        if (pid == 0) {
            int fd = open(errorsFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd < 0 || dup2(fd, 2) < 0 || chdir((root_ + "/work").c_str()) != 0) _exit(127);
            setenv("VYR_REGISTRY_FILE", storeFile.c_str(), 1);
            setenv("PATH", ("rel:" + root_ + "/path:/usr/bin:/bin").c_str(), 1);
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(QUILLETSTART_PATH));
            for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(QUILLETSTART_PATH, argv.data());
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.errors = readFile(errorsFile);
        return result;
    }

    // The stand-in's record once it is written (the launcher does not wait for it); empty when
    // the launcher started nothing.
    std::vector<std::string> started(const Outcome& outcome) {
        if (outcome.exitCode == 0) {
            for (int i = 0; i < 400 && !fs::exists(record_); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        std::vector<std::string> lines;
        std::istringstream in(readFile(record_));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        fs::remove(record_);
        return lines;
    }

    std::string root_, install_, samples_, record_;
};

}  // namespace

TEST_F(Launcher, StartsWhatEachCommandWordNames) {
    const std::string store = std::string(kQuillet) + "Locationm=" + install_ + "\n" +
                              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vyr Harvelt, Inc.\\Quillet]\nSamplesm=" + samples_ + "\n";
    const std::string work = root_ + "/work";
    const std::string opener = root_ + "/path/xdg-open";
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> expected;  // program, working folder, arguments
    } cases[] = {
        {{}, {install_ + "/bin/quillet", work}},
        {{"", "word"}, {install_ + "/bin/quillet", work}},  // nothing before the last blank
        {{"quillethelp"}, {install_ + "/bin/assistant", install_ + "/bin", "-collectionfile", "quillet.qhc"}},
        {{"asn1standards"}, {opener, work, install_ + "/asn1standards"}},
        {{"quilletchanges"}, {opener, work, install_ + "/doc/CHANGES.TXT"}},
        {{"quilletmanuals"}, {opener, work, install_ + "/doc/MANUALS.HTML"}},
        {{"quilletsamples"}, {opener, work, samples_ + "/samples"}},
        {{"quilletsamplesXYZ"}, {opener, work, samples_ + "/samples"}},
        {{"quilletreadme"}, {opener, work, samples_ + "/samples/README.TXT"}},
    };
    for (const Case& c : cases) {
        std::string name;
        for (const std::string& a : c.arguments) name += "[" + a + "]";
        const Outcome result = launch(c.arguments, store);
        EXPECT_EQ(result.exitCode, 0) << name << result.errors;
        EXPECT_EQ(result.errors, "") << name;
        EXPECT_EQ(started(result), c.expected) << name;
    }
}

TEST_F(Launcher, FindsTheSamplesFolderOfAToolChainVersion) {
    const std::string vyr = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vyr Harvelt, Inc.\\";
    const std::string chains = std::string(kQuillet) + "Locationm=" + install_ + "\n" + vyr +
                               "Vyr Tessal for C++ (Full Install)\\6.1]\nSamplesm=" + root_ + "/cpp61\n" + vyr +
                               "Vyr Tessal for C (Full Install)\\tessalc]\nSamplesm=" + root_ + "/c\n" + vyr +
                               "Vyr Tessal for C++ (Full Install)]\nSamplesm=" + root_ + "/cpp\n";
    const std::string opener = root_ + "/path/xdg-open";
    const std::string work = root_ + "/work";
    struct Case {
        std::vector<std::string> arguments;
        std::string store;
        std::string folder;
    } cases[] = {
        {{"quilletsamples", "tessalcpp", "6.1"}, chains, root_ + "/cpp61/samples"},
        {{"quilletreadme", "tessalcpp", "6.1"}, chains, root_ + "/cpp61/samples/README.TXT"},
        {{"quilletsamples", "tessalc"}, chains, root_ + "/c/samples"},
        // "Samples" of the environment's key wins over every tool chain.
        {{"quilletsamples", "tessalcpp", "6.1"}, chains + kQuillet + "Samples=" + root_ + "/all\n",
         root_ + "/all/samples"},
    };
    for (const Case& c : cases) {
        const Outcome result = launch(c.arguments, c.store);
        EXPECT_EQ(result.exitCode, 0) << c.arguments[0] << " " << c.arguments[1] << result.errors;
        EXPECT_EQ(started(result), (std::vector<std::string>{opener, work, c.folder})) << c.folder;
    }
}

TEST_F(Launcher, ReportsWhatItCannotStart) {
    const std::string located = std::string(kQuillet) + "Locationm=" + install_ + "\n";
    struct Case {
        std::vector<std::string> arguments;
        std::string store;
        std::string message;
        int exitCode;
    } cases[] = {
        // Key missing: both the opening and the read answer "not found".
        {{}, "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\nLocationm=/x\n", kRegistryMessage, 4},
        {{"quillethelp"}, "", kRegistryMessage, 4},
        // Value missing.
        {{"asn1standards"}, std::string(kQuillet) + "Location=/x\n", kRegistryMessage, 2},
        {{"quilletsamples", "tessaljava", "9.9"}, located, kRegistryMessage, 4},
        {{"unknown"}, located, kLaunchMessage, 1},
        {{"Quillethelp"}, located, kLaunchMessage, 1},  // the words are compared case-sensitively
        // A sub-key name that does not fit the key buffer: a registry failure, nothing overrun.
        {{"quilletsamples", "tessalc", std::string(3000, 'v')}, located, kRegistryMessage, 206 + 2},
        // A folder that does not fit the rest of the command buffer.
        {{}, std::string(kQuillet) + "Locationm=/" + std::string(2100, 'f') + "\n", kRegistryMessage, 234},
        // A folder that fits, but not with the program behind it: nothing starts.
        {{}, std::string(kQuillet) + "Locationm=/" + std::string(2040, 'f') + "\n", kLaunchMessage, 1},
        // The environment is not where the registry says.
        {{}, std::string(kQuillet) + "Locationm=" + root_ + "/nowhere\n", kLaunchMessage, 1},
    };
    for (const Case& c : cases) {
        const std::string name = c.arguments.empty() ? "(empty)" : c.arguments[0];
        const Outcome result = launch(c.arguments, c.store);
        EXPECT_EQ(result.exitCode, c.exitCode) << name;
        EXPECT_EQ(result.errors, c.message) << name;
        EXPECT_TRUE(started(result).empty()) << name;
    }
    EXPECT_FALSE(fs::exists(root_ + "/planted"));
}

// The installation spells its folders and files in its own letter case ("Asn1Standards"); the
// launcher's words reach them as a Windows file system would, and a name that is there as
// written is taken as written.
TEST_F(Launcher, FindsTheInstallationsFoldersInTheirOwnLetterCase) {
    fs::create_directories(install_ + "/Asn1Standards");
    writeFile(install_ + "/Doc/Changes.txt", "changes\n");
    writeFile(install_ + "/Doc/manuals.html", "<html/>\n");
    writeFile(install_ + "/Doc/MANUALS.HTML", "<html/>\n");
    const std::string store = std::string(kQuillet) + "Locationm=" + install_ + "\n";
    const std::string opener = root_ + "/path/xdg-open";
    const std::string work = root_ + "/work";
    struct Case {
        const char* word;
        std::string target;
    } cases[] = {
        {"asn1standards", install_ + "/Asn1Standards"},
        {"quilletchanges", install_ + "/Doc/Changes.txt"},
        {"quilletmanuals", install_ + "/Doc/MANUALS.HTML"},  // there as written: not the other one
    };
    for (const Case& c : cases) {
        const Outcome result = launch({c.word}, store);
        EXPECT_EQ(result.exitCode, 0) << c.word << result.errors;
        EXPECT_EQ(started(result), (std::vector<std::string>{opener, work, c.target})) << c.word;
    }
}

// A folder with a blank in its name: the program in that folder starts, not one planted where
// the name would break at the blank.
TEST_F(Launcher, StartsTheProgramOfAFolderWithABlank) {
    const std::string folder = root_ + "/Vyr Tools";
    writeStandIn(folder + "/bin/quillet", record_);
    writeStandIn(root_ + "/Vyr", root_ + "/planted");
    const std::string store = std::string(kQuillet) + "Locationm=" + folder + "\nSamples=" + folder + "\n";
    Outcome result = launch({}, store);
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(started(result), (std::vector<std::string>{folder + "/bin/quillet", root_ + "/work"}));
    result = launch({"quilletreadme"}, store);
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(started(result),
              (std::vector<std::string>{root_ + "/path/xdg-open", root_ + "/work", folder + "/samples/README.TXT"}));
    EXPECT_FALSE(fs::exists(root_ + "/planted"));
}
