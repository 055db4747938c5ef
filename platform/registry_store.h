// The registry values that the Windows programs read from HKEY_LOCAL_MACHINE, kept here in an
// INI-style file. The file is named by the environment variable VYR_REGISTRY_FILE; without it
// it is "Vyr Harvelt/registry.ini" in the user's configuration folder ($XDG_CONFIG_HOME, or
// $HOME/.config when that is unset).
//
// A key is a section whose name is the whole key path, a value a "name=value" line below it:
//
//     [HKEY_LOCAL_MACHINE\SOFTWARE\Vyr Harvelt, Inc.\Quillet]
//     Samples=/opt/quillet
//
// Key paths and value names are compared without regard to ASCII letter case, as the registry
// compares them. Blanks around names and values are dropped; a value in double quotes loses
// them. Lines starting with ';' or '#' are comments. A missing or unreadable file holds no
// values.
#pragma once

#include <string>
#include <vector>

// The path of the store file (the variable, else the default).
std::string registry_store_path();

// Reads a string value. False when the file, the key or the value is missing; `value` is then
// left alone.
bool registry_read_string(const std::string& key, const std::string& value_name, std::string* value);
// The same over a given file (tests, and callers that name their own store).
bool registry_read_string_from(const std::string& file, const std::string& key, const std::string& value_name,
                               std::string* value);

// Whether the key is there: a section of that name, or a section of one of its sub-keys (a
// key holds its sub-keys). False when the file is missing.
bool registry_key_exists(const std::string& key);
bool registry_key_exists_from(const std::string& file, const std::string& key);

// The names of the direct sub-keys of `key`, in the order the store first names them (a
// section "[A\\B\\C]" names sub-key "B" of "A" whether or not "[A\\B]" is there). Empty
// when the file or the key is missing.
std::vector<std::string> registry_sub_keys(const std::string& key);
std::vector<std::string> registry_sub_keys_from(const std::string& file, const std::string& key);
