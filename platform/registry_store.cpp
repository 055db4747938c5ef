#include "platform/registry_store.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace {

std::string trimmed(const std::string& text) {
    const char* blanks = " \t\r\n";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return std::string();
    size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

bool same_ascii_case(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace

std::string registry_store_path() {
    const char* named = std::getenv("VYR_REGISTRY_FILE");
    if (named != nullptr && *named != '\0') return named;
    std::string folder;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && *config != '\0') {
        folder = config;
    } else {
        const char* home = std::getenv("HOME");
        folder = std::string(home != nullptr ? home : "") + "/.config";
    }
    return folder + "/Vyr Harvelt/registry.ini";
}

std::string installation_registry_store_path() {
    // The program's own path, as the system knows it (not argv[0], which the caller chooses).
    std::string program(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", &program[0], program.size());
    if (length <= 0 || size_t(length) >= program.size()) return std::string();
    program.resize(size_t(length));
    const size_t programSlash = program.rfind('/');
    if (programSlash == std::string::npos || programSlash == 0) return std::string();
    const std::string folder = program.substr(0, programSlash);
    const size_t folderSlash = folder.rfind('/');
    if (folderSlash == std::string::npos) return std::string();
    return folder.substr(0, folderSlash) + "/registry.ini";
}

std::vector<std::string> registry_store_files() {
    const char* named = std::getenv("VYR_REGISTRY_FILE");
    if (named != nullptr && *named != '\0') return {named};
    std::vector<std::string> files{registry_store_path()};
    const std::string installation = installation_registry_store_path();
    if (!installation.empty()) files.push_back(installation);
    return files;
}

std::string registry_store_holding(const std::vector<std::string>& files, const std::string& key) {
    for (const std::string& file : files)
        if (registry_key_exists_from(file, key)) return file;
    return std::string();
}

bool registry_read_string(const std::string& key, const std::string& value_name, std::string* value) {
    const std::string file = registry_store_holding(registry_store_files(), key);
    return !file.empty() && registry_read_string_from(file, key, value_name, value);
}

bool registry_read_string_from(const std::string& file, const std::string& key, const std::string& value_name,
                               std::string* value) {
    std::ifstream in(file);
    if (!in) return false;
    std::string line;
    bool inKey = false;
    while (std::getline(in, line)) {
        const std::string text = trimmed(line);
        if (text.empty() || text[0] == ';' || text[0] == '#') continue;
        if (text[0] == '[') {
            inKey = text.size() >= 2 && text.back() == ']' && same_ascii_case(trimmed(text.substr(1, text.size() - 2)), key);
            continue;
        }
        if (!inKey) continue;
        const size_t equals = text.find('=');
        if (equals == std::string::npos) continue;
        if (!same_ascii_case(trimmed(text.substr(0, equals)), value_name)) continue;
        std::string found = trimmed(text.substr(equals + 1));
        if (found.size() >= 2 && found.front() == '"' && found.back() == '"') found = found.substr(1, found.size() - 2);
        *value = found;
        return true;
    }
    return false;
}

bool registry_key_exists(const std::string& key) {
    return !registry_store_holding(registry_store_files(), key).empty();
}

bool registry_key_exists_from(const std::string& file, const std::string& key) {
    std::ifstream in(file);
    if (!in) return false;
    const std::string prefix = key + "\\";
    std::string line;
    while (std::getline(in, line)) {
        const std::string text = trimmed(line);
        if (text.size() < 2 || text[0] != '[' || text.back() != ']') continue;
        const std::string path = trimmed(text.substr(1, text.size() - 2));
        if (same_ascii_case(path, key)) return true;
        if (path.size() > prefix.size() && same_ascii_case(path.substr(0, prefix.size()), prefix)) return true;
    }
    return false;
}

std::vector<std::string> registry_sub_keys(const std::string& key) {
    const std::string file = registry_store_holding(registry_store_files(), key);
    return file.empty() ? std::vector<std::string>() : registry_sub_keys_from(file, key);
}

std::vector<std::string> registry_sub_keys_from(const std::string& file, const std::string& key) {
    std::vector<std::string> names;
    std::ifstream in(file);
    if (!in) return names;
    const std::string prefix = key + "\\";
    std::string line;
    while (std::getline(in, line)) {
        const std::string text = trimmed(line);
        if (text.size() < 2 || text[0] != '[' || text.back() != ']') continue;
        const std::string path = trimmed(text.substr(1, text.size() - 2));
        if (path.size() <= prefix.size() || !same_ascii_case(path.substr(0, prefix.size()), prefix)) continue;
        const std::string rest = path.substr(prefix.size());
        const std::string name = rest.substr(0, rest.find('\\'));
        if (name.empty()) continue;
        bool known = false;
        for (const std::string& seen : names) known = known || same_ascii_case(seen, name);
        if (!known) names.push_back(name);
    }
    return names;
}
