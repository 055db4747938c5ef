// The registry values that the Windows programs read from HKEY_LOCAL_MACHINE, kept here in
// INI-style files. The file named by the environment variable VYR_REGISTRY_FILE is the only
// store when the variable is set. Without it two stores are read: the user's own,
// "Vyr Harvelt/registry.ini" in the user's configuration folder ($XDG_CONFIG_HOME, or
// $HOME/.config when that is unset), then the installation's, "registry.ini" in the folder
// above the running program's folder (what an installer writes: the build writes the one of
// the build tree, so that build/bin/quilletstart finds build/). A key is read from the first
// store that holds it, with all its values and sub-keys; the stores are never mixed within
// one key.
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

// The path of the user's store file (the variable, else the default in the configuration
// folder).
std::string registry_store_path();
// The installation's store: registry.ini in the parent of the running program's folder; empty
// when the program's path cannot be read.
std::string installation_registry_store_path();
// The stores in the order they are read: the variable's file alone, else the user's file and
// the installation's.
std::vector<std::string> registry_store_files();
// Of `files`, the first that holds `key` (its own section or a sub-key's); empty when none
// does.
std::string registry_store_holding(const std::vector<std::string>& files, const std::string& key);

// Reads a string value from the store that holds the key. False when no store holds the key
// or the value is missing; `value` is then left alone.
bool registry_read_string(const std::string& key, const std::string& value_name, std::string* value);
// The same over a given file (tests, and callers that name their own store).
bool registry_read_string_from(const std::string& file, const std::string& key, const std::string& value_name,
                               std::string* value);

// Whether the key is there: a section of that name, or a section of one of its sub-keys (a
// key holds its sub-keys), in any store.
bool registry_key_exists(const std::string& key);
bool registry_key_exists_from(const std::string& file, const std::string& key);

// The names of the direct sub-keys of `key` in the store that holds it, in the order the
// store first names them (a section "[A\\B\\C]" names sub-key "B" of "A" whether or not
// "[A\\B]" is there). Empty when the file or the key is missing.
std::vector<std::string> registry_sub_keys(const std::string& key);
std::vector<std::string> registry_sub_keys_from(const std::string& file, const std::string& key);
