// The launcher quilletstart: one command word (and for the samples a tool-chain word and a
// version) chooses what to start from the installation that the registry names.
#pragma once

#include <string>
#include <vector>

// The Windows result codes that the launcher adds up into its exit code after a registry
// failure.
constexpr int kRegistryNotFound = 2;          // key or value missing
constexpr int kRegistryNameTooLong = 206;     // a key path that does not fit its buffer
constexpr int kRegistryMoreData = 234;        // a value that does not fit its buffer

// Both buffers of the launcher (terminating NUL included).
constexpr size_t kCommandBufferSize = 2048;
constexpr size_t kKeyBufferSize = 2048;

extern const char kLaunchErrorText[];
extern const char kRegistryErrorText[];

// Runs the launcher over `command_line` (its arguments joined by single blanks) with the
// registry store files `stores` (each key read from the first that holds it); shows its error
// boxes; returns the exit code.
int run_launcher(const std::string& command_line, const std::vector<std::string>& stores);

// The path of `relative` ('/' separated) below `folder` as the disk spells it: a name that is
// not there as written is matched without regard to ASCII letter case, as the installation's
// own file system matches it ("asn1standards" finds the folder "Asn1Standards"). Names that
// match nothing are kept as written.
std::string installed_path(const std::string& folder, const std::string& relative);
