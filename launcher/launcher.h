// The launcher quilletstart: one command word (and for the samples a tool-chain word and a
// version) chooses what to start from the installation that the registry names.
#pragma once

#include <string>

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
// registry store file `store`; shows its error boxes; returns the exit code.
int run_launcher(const std::string& command_line, const std::string& store);
