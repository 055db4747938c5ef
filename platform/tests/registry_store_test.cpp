// The INI store of registry values: keys and value names as the Windows programs spell them,
// found without regard to letter case, values trimmed and unquoted.
#include "platform/registry_store.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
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
