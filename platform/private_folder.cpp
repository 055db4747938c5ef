#include "platform/private_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <vector>

std::string temporary_folder_base() {
    const char* named = getenv("TMPDIR");
    return named != nullptr && *named != '\0' ? std::string(named) : std::string("/tmp");
}

std::string make_private_folder(const std::string& parent, const std::string& prefix, std::string* error) {
    if (parent.empty() || prefix.find('/') != std::string::npos) {
        if (error != nullptr) *error = parent.empty() ? "no parent folder is named" : "the folder name holds a '/'";
        return std::string();
    }
    std::string pattern = parent;
    if (pattern.empty() || pattern.back() != '/') pattern += '/';
    pattern += prefix;
    pattern += "XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) {
        if (error != nullptr) *error = std::strerror(errno);
        return std::string();
    }
    return std::string(buffer.data());
}
