// The INI store of registry values: keys and value names as the Windows programs spell them,
// found without regard to letter case, values trimmed and unquoted.
#include "platform/registry_store.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace {

const char kKey[] = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Vyr Harvelt, Inc.\\Quillet";

std::string writeStore(const std::string& text) {
    char name[] = "/tmp/registry-store-test-XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0) return std::string();
    close(fd);
    std::ofstream(name) << text;
    return name;
}

}  // namespace

TEST(RegistryStore, ReadsValuesOfTheNamedKeyOnly) {
    const std::string file = writeStore(
        "; the environment's keys\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vyr Harvelt, Inc.\\Other]\n"
        "Samples=/wrong\n"
        "  [ hkey_local_machine\\software\\VYR HARVELT, INC.\\quillet ]  \n"
        "# a comment\n"
        "  samples =  \"/opt/quillet samples\"  \r\n"
        "Empty=\n"
        "NoEquals\n"
        "Path=/opt/quillet\n"
        "[Next]\n"
        "Later=1\n");
    ASSERT_FALSE(file.empty());
    struct Case {
        const char* key;
        const char* name;
        bool found;
        const char* value;
    } cases[] = {
        {kKey, "Samples", true, "/opt/quillet samples"},
        {kKey, "SAMPLES", true, "/opt/quillet samples"},
        {kKey, "Empty", true, ""},
        {kKey, "Path", true, "/opt/quillet"},
        {kKey, "NoEquals", false, "untouched"},
        {kKey, "Later", false, "untouched"},  // a value of the next key
        {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Vyr Harvelt, Inc.\\Other", "Samples", true, "/wrong"},
        {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Vyr Harvelt, Inc.", "Samples", false, "untouched"},
    };
    for (const Case& c : cases) {
        std::string value = "untouched";
        EXPECT_EQ(registry_read_string_from(file, c.key, c.name, &value), c.found) << c.key << " " << c.name;
        EXPECT_EQ(value, c.value) << c.key << " " << c.name;
    }
    std::remove(file.c_str());
}

TEST(RegistryStore, TheFileIsNamedByTheVariableOrLiesInTheConfigurationFolder) {
    const std::string file = writeStore("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vyr Harvelt, Inc.\\Quillet]\nSamples=/s\n");
    ASSERT_FALSE(file.empty());
    setenv("VYR_REGISTRY_FILE", file.c_str(), 1);
    EXPECT_EQ(registry_store_path(), file);
    std::string value;
    EXPECT_TRUE(registry_read_string(kKey, "Samples", &value));
    EXPECT_EQ(value, "/s");

    unsetenv("VYR_REGISTRY_FILE");
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(registry_store_path(), "/cfg/Vyr Harvelt/registry.ini");
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", "/home/jdoe", 1);
    EXPECT_EQ(registry_store_path(), "/home/jdoe/.config/Vyr Harvelt/registry.ini");
    EXPECT_FALSE(registry_read_string_from("/nonexistent/registry.ini", kKey, "Samples", &value));
    std::remove(file.c_str());
}

TEST(RegistryStore, SubKeysInTheOrderTheFileFirstNamesThem) {
    const std::string file = writeStore(
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vyr Harvelt, Inc.\\Zeta\\10.1]\nLocation=/z\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vyr Harvelt, Inc.]\nx=1\n"
        "[hkey_local_machine\\software\\vyr harvelt, inc.\\Alpha]\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vyr Harvelt, Inc.\\ZETA\\9.0]\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vyr Harvelt, Inc.Other\\Beta]\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other\\Gamma]\n");
    ASSERT_FALSE(file.empty());
    const std::string root = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Vyr Harvelt, Inc.";
    EXPECT_EQ(registry_sub_keys_from(file, root), (std::vector<std::string>{"Zeta", "Alpha"}));
    EXPECT_EQ(registry_sub_keys_from(file, root + "\\zeta"), (std::vector<std::string>{"10.1", "9.0"}));
    EXPECT_TRUE(registry_sub_keys_from(file, root + "\\Alpha").empty());
    EXPECT_TRUE(registry_sub_keys_from("/nonexistent/registry.ini", root).empty());
    std::remove(file.c_str());
}

TEST(RegistryStore, AKeyIsThereWithItsOwnSectionOrASubKeySection) {
    const std::string file = writeStore(
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vyr Harvelt, Inc.\\Empty]\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vyr Harvelt, Inc.\\Tessal\\6.1]\nSamplesm=/s\n");
    ASSERT_FALSE(file.empty());
    const std::string root = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Vyr Harvelt, Inc.";
    struct Case {
        std::string key;
        bool there;
    } cases[] = {
        {root + "\\Empty", true},         {root + "\\empty", true},   {root + "\\Tessal\\6.1", true},
        {root + "\\Tessal", true},        {root, true},               {root + "\\Tessal\\6", false},
        {root + "\\Tess", false},         {root + "\\Empty\\x", false},
    };
    for (const Case& c : cases) EXPECT_EQ(registry_key_exists_from(file, c.key), c.there) << c.key;
    EXPECT_FALSE(registry_key_exists_from("/nonexistent/registry.ini", root));
    std::remove(file.c_str());
}

// Without the variable, a key is read from the user's store when that holds it and from the
// installation's (registry.ini above the program's folder: the build tree's, which the build
// writes with the build folder as Locationm) otherwise, never half from each.
TEST(RegistryStore, TheInstallationsStoreAnswersForTheKeysTheUsersStoreLacks) {
    const std::string installation = std::string(BUILD_TREE_DIR) + "/registry.ini";
    EXPECT_EQ(installation_registry_store_path(), installation);
    const std::string named = writeStore("");
    ASSERT_FALSE(named.empty());
    setenv("VYR_REGISTRY_FILE", named.c_str(), 1);
    EXPECT_EQ(registry_store_files(), (std::vector<std::string>{named}));
    unsetenv("VYR_REGISTRY_FILE");

    char folder[] = "/tmp/registry-store-test-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    setenv("XDG_CONFIG_HOME", folder, 1);
    const std::string user = std::string(folder) + "/Vyr Harvelt/registry.ini";
    EXPECT_EQ(registry_store_files(), (std::vector<std::string>{user, installation}));
    std::filesystem::create_directories(std::string(folder) + "/Vyr Harvelt");
    const std::string chain = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Vyr Harvelt, Inc.\\Vyr Tessal for C (Full Install)\\10.1";
    struct Case {
        const char* userStore;
        const char* name;
        bool found;
        std::string value;
    } cases[] = {
        // No user store: the installation's keys.
        {nullptr, "Locationm", true, BUILD_TREE_DIR},
        {nullptr, "Samples", true, BUILD_TREE_DIR},
        // The user's key wins, and only its own values count.
        {"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vyr Harvelt, Inc.\\Quillet]\nLocationm=/mine\n", "Locationm", true, "/mine"},
        {"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vyr Harvelt, Inc.\\Quillet]\nLocationm=/mine\n", "Samples", false, "untouched"},
        // A user store with other keys only leaves this one to the installation.
        {"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vyr Harvelt, Inc.\\Vyr Tessal for C (Full Install)\\10.1]\nLocationm=/c\n",
         "Locationm", true, BUILD_TREE_DIR},
    };
    for (const Case& c : cases) {
        std::remove(user.c_str());
        if (c.userStore != nullptr) std::ofstream(user) << c.userStore;
        std::string value = "untouched";
        EXPECT_EQ(registry_read_string(kKey, c.name, &value), c.found) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
    }
    std::string value;
    EXPECT_TRUE(registry_read_string(chain, "Locationm", &value));
    EXPECT_EQ(value, "/c");
    EXPECT_TRUE(registry_key_exists(kKey));
    EXPECT_EQ(registry_sub_keys("HKEY_LOCAL_MACHINE\\SOFTWARE\\Vyr Harvelt, Inc.\\Vyr Tessal for C (Full Install)"),
              (std::vector<std::string>{"10.1"}));
    unsetenv("XDG_CONFIG_HOME");
    std::remove(user.c_str());
    std::remove(named.c_str());
    std::filesystem::remove_all(folder);
}
