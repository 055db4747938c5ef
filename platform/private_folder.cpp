#include "platform/private_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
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

namespace {

// The process id of a name "<prefix><digits>.<six characters>"; 0 for any other name.
long stale_candidate_pid(const std::string& name, const std::string& prefix) {
    if (name.compare(0, prefix.size(), prefix) != 0) return 0;
    size_t at = prefix.size();
    long pid = 0;
    const size_t digits = at;
    while (at < name.size() && std::isdigit(static_cast<unsigned char>(name[at])) && at - digits < 10)
        pid = pid * 10 + (name[at++] - '0');
    if (at == digits || at >= name.size() || name[at] != '.' || name.size() - at - 1 != 6) return 0;
    return pid;
}

// Removes every entry of the open folder `folder` (closed here), folders depth first; symbolic
// links are removed as links. False when something could not be removed.
bool remove_contents(int folder, int depth) {
    DIR* listing = fdopendir(folder);
    if (listing == nullptr) {
        close(folder);
        return false;
    }
    bool removed = true;
    while (dirent* entry = readdir(listing)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        struct stat info;
        if (fstatat(dirfd(listing), name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            removed = false;
            continue;
        }
        if (S_ISDIR(info.st_mode)) {
            const int inner = depth < 64 ? openat(dirfd(listing), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW) : -1;
            if (inner < 0 || !remove_contents(inner, depth + 1) || unlinkat(dirfd(listing), name, AT_REMOVEDIR) != 0)
                removed = false;
        } else if (unlinkat(dirfd(listing), name, 0) != 0) {
            removed = false;
        }
    }
    closedir(listing);
    return removed;
}

}  // namespace

int remove_stale_private_folders(const std::string& parent, const std::string& prefix) {
    if (parent.empty() || prefix.empty() || prefix.find('/') != std::string::npos) return 0;
    const int base = open(parent.c_str(), O_RDONLY | O_DIRECTORY);
    if (base < 0) return 0;
    DIR* listing = fdopendir(base);
    if (listing == nullptr) {
        close(base);
        return 0;
    }
    std::vector<std::string> stale;
    while (dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        const long pid = stale_candidate_pid(name, prefix);
        if (pid <= 0 || pid == long(getpid())) continue;
        struct stat info;
        if (fstatat(dirfd(listing), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(info.st_mode) ||
            info.st_uid != getuid())
            continue;
        // A process that runs (or that this user may not signal) keeps its folder.
        if (kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue;
        stale.push_back(name);
    }
    int removed = 0;
    for (const std::string& name : stale) {
        const int folder = openat(dirfd(listing), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
        if (folder < 0) continue;
        if (remove_contents(folder, 0) && unlinkat(dirfd(listing), name.c_str(), AT_REMOVEDIR) == 0) ++removed;
    }
    closedir(listing);
    return removed;
}
