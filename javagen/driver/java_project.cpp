// The Java project name, the project class name and the package directories.
#include "javagen/driver/java_project.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/recovery.h"
#include "javagen/driver/java_options.h"

namespace {

bool identifier_start(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '$';
}

bool identifier_part(char c) {
    return identifier_start(c) || std::isdigit(static_cast<unsigned char>(c));
}

[[noreturn]] void invalid_project_name(const char* name) {
    report_error(ERROR_FATAL, PRINT_NO_LOCATION, 0, msg::C0550E, name);
    leave_through_fatal_exit(-1); // not reached: a fatal report leaves by itself
}

// Whether every dot-separated level of the package is a Java identifier.
bool levels_are_identifiers(const char* package) {
    const char* level = package;
    for (;;) {
        const char* dot = std::strchr(level, '.');
        const char* end = dot != nullptr ? dot : level + std::strlen(level);
        if (!is_java_identifier(level, end)) return false;
        if (dot == nullptr) return true;
        level = dot + 1;
    }
}

} // namespace

bool is_java_identifier(const char* begin, const char* end) {
    if (begin == end || !identifier_start(*begin)) return false;
    for (const char* c = begin + 1; c != end; ++c)
        if (!identifier_part(*c)) return false;
    return true;
}

int make_directory(const char* path) {
    if (::mkdir(path, 0777) == 0) return 0;
    int error = errno;
    struct stat info;
    if (error == EEXIST && ::stat(path, &info) == 0 && S_ISDIR(info.st_mode)) return 1;
    report_error(ERROR_FATAL, PRINT_NO_LOCATION, 0, msg::C0552E, path, std::strerror(error));
    return -1;
}

const char* java_package_dir(const char* package, const char* path) {
    size_t length = std::strlen(package);
    if (length == 0 || package[0] == '.') invalid_project_name(package);
    if (std::strchr(package, '\\') != nullptr || std::strchr(package, '/') != nullptr)
        report_error(ERROR_FATAL, PRINT_NO_LOCATION, 0, msg::C0549E, package);
    if (package[length - 1] == '.' || !levels_are_identifiers(package)) invalid_project_name(package);

    std::string directory;
    if (path != nullptr && path[0] != '\0') {
        struct stat info;
        if (::stat(path, &info) != 0 && errno == ENOENT)
            report_error(ERROR_FATAL, PRINT_NO_LOCATION, 0, msg::L0551E, path);
        directory = path;
        if (directory.back() != '/') directory += '/';
    }
    const char* level = package;
    for (;;) {
        const char* dot = std::strchr(level, '.');
        directory.append(level, dot != nullptr ? size_t(dot - level) : std::strlen(level));
        make_directory(directory.c_str());
        if (dot == nullptr) break;
        directory += '/';
        level = dot + 1;
    }
    return dupstr(directory.c_str());
}

const char* java_project_class_name(const char* project) {
    const char* last_dot = std::strrchr(project, '.');
    const char* level = last_dot != nullptr ? last_dot + 1 : project;
    char* class_name = dupstr(level);
    for (char* c = class_name; *c != '\0'; ++c)
        *c = char(std::tolower(static_cast<unsigned char>(*c)));
    class_name[0] = char(std::toupper(static_cast<unsigned char>(class_name[0])));
    java_options.project_class = class_name;
    return level;
}

const char* java_check_project_name(const char* project, const char* path) {
    if (!levels_are_identifiers(project)) invalid_project_name(project);
    const char* directory = java_package_dir(project, path);
    const char* level = java_project_class_name(project);
    if (std::strcmp(java_options.project_class, level) == 0)
        report_warning(PRINT_NO_LOCATION, 0, msg::C0591W, level, level);
    return directory;
}
