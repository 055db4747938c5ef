// Names of the compiler's files: path pieces, default extensions, input names and
// output names (see file_paths.h).
#include "compiler/basic/file_paths.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "compiler/basic/heap.h"
#include "compiler/basic/command_line_state.h"
#include "compiler/basic/files.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"

char* output_directory = nullptr;
bool output_is_directory = false;

// A copy of the text in the pooled heap (null only when memory ran out and the
// fatal message did not end the compilation).
static char* heap_copy(std::string_view text) {
    if (text.size() >= UINT32_MAX) {
        report_error(ERROR_FATAL, 0, 0, "%s", msg::C0122S);
        return nullptr;
    }
    char* copy = static_cast<char*>(getmem(uint32_t(text.size() + 1)));
    if (copy) std::memcpy(copy, text.data(), text.size());
    return copy;
}

static bool is_separator(char c) {
    return c == '/' || c == '\\';
}

// True for a name that begins with a drive letter and ':'.
static bool has_drive(const char* name) {
    char c = name[0];
    return ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) && name[1] == ':';
}

// directory '/' name, or the name alone when there is no directory.
static std::string join_directory(const char* directory, std::string_view name) {
    if (directory == nullptr) return std::string(name);
    std::string joined(directory);
    joined += '/';
    joined += name;
    return joined;
}

const char* last_separator(const char* path) {
    if (path == nullptr) return nullptr;
    const char* last = nullptr;
    for (const char* p = path; *p != '\0'; ++p)
        if (is_separator(*p)) last = p;
    return last;
}

const char* base_name(const char* path) {
    const char* separator = last_separator(path);
    return separator ? separator + 1 : path;
}

const char* extension_of(const char* path, size_t* length) {
    const char* base = base_name(path);
    const char* dot = base ? std::strrchr(base, '.') : nullptr;
    if (length) *length = dot ? std::strlen(dot + 1) : 0;
    return dot ? dot + 1 : nullptr;
}

char* strip_extension(const char* name, const char** extension) {
    if (extension) *extension = nullptr;
    if (name == nullptr) return output_prefix ? heap_copy(output_prefix) : nullptr;
    const char* base = base_name(name);
    const char* dot = std::strchr(base, '.');
    if (dot == nullptr) return heap_copy(base);
    if (extension) *extension = dot + 1;
    return heap_copy(std::string_view(base, size_t(dot - base)));
}

char* directory_part(const char* path) {
    const char* separator = last_separator(path);
    if (separator == nullptr) return nullptr;
    return heap_copy(std::string_view(path, size_t(separator - path) + 1));
}

// The stem with the extension joined as append_extension describes.
static std::string joined_extension(std::string_view stem, const char* extension) {
    std::string joined(stem);
    if (extension == nullptr || *extension == '\0') return joined;
    if (extension[0] != '.') joined += '.';
    joined += extension[0] == '.' ? extension + 1 : extension;
    return joined;
}

char* append_extension(const char* name, const char* extension) {
    return heap_copy(joined_extension(name ? name : "", extension));
}

char* replace_extension(const char* name, const char* extension, const char* dot) {
    if (name == nullptr) name = "";
    if (dot == nullptr) {
        dot = std::strrchr(base_name(name), '.');
        if (dot == nullptr) return append_extension(name, extension);
    }
    return heap_copy(joined_extension(std::string_view(name, size_t(dot - name)), extension));
}

char* apply_default_extension(const char* name, const char* extension, bool strip_directory,
                              bool given_by_user) {
    if (name == nullptr) name = "";
    const char* used = strip_directory ? base_name(name) : name;
    if (extension == nullptr || *extension == '\0') return heap_copy(used);
    size_t length = 0;
    const char* own = extension_of(used, &length);
    bool is_output_value = options.output_value != nullptr && std::strcmp(name, options.output_value) == 0;
    if (own == nullptr || is_output_value) return append_extension(used, extension);
    if (given_by_user) {
        bool is_asn = length == 3 && (std::strcmp(own, "asn") == 0 || std::strcmp(own, "ASN") == 0);
        if (!is_asn) return heap_copy(used);
    }
    return replace_extension(used, extension, own - 1);
}

char* input_file_name(const char* name) {
    if (name == nullptr) return nullptr;
    size_t length = std::strlen(name);
    if (length > 0 && name[length - 1] == '.') return heap_copy(std::string_view(name, length - 1));
    bool unchanged = std::strchr(base_name(name), '.') != nullptr || ide_mode() ||
                     (options.gdmo_input_name != nullptr && std::strcmp(name, options.gdmo_input_name) == 0);
    if (unchanged) return heap_copy(name);
    return heap_copy(std::string(name) + ".asn");
}

// The name the derived output names start from: the last ASN.1 input's name, or the
// output prefix when there is no input (only an error file can be named then).
static const char* last_input_name() {
    const char* last = nullptr;
    for (const input_file_record* input = asn1_inputs; input != nullptr; input = input->next)
        last = input->name;
    if (last == nullptr) last = output_prefix ? output_prefix : "_";
    return last;
}

char* output_file_name(bool enabled, const char* given_name, const char* default_extension) {
    if (!enabled) return heap_copy(NOT_CREATED_NAME);
    char* name = nullptr;
    if (given_name != nullptr) {
        if (std::strcmp(given_name, "-") == 0) return heap_copy(STDOUT_NAME);
        if (std::strcmp(given_name, "+") == 0) return heap_copy(STDERR_NAME);
        if (is_separator(given_name[0]) || has_drive(given_name)) {
            name = heap_copy(given_name);
        } else {
            name = apply_default_extension(given_name, default_extension, false, true);
            if (name != nullptr && output_directory != nullptr)
                name = heap_copy(join_directory(output_directory, name));
        }
    } else if (options.output_value != nullptr && !output_is_directory) {
        name = apply_default_extension(options.output_value, default_extension, false, false);
    } else {
        std::string base =
            join_directory(output_is_directory ? output_directory : nullptr, base_name(last_input_name()));
        if (base == "-") return heap_copy(STDOUT_NAME);
        name = apply_default_extension(base.c_str(), default_extension, false, false);
    }
    if (name != nullptr && !check_output_name(name)) return nullptr;
    return name;
}

void set_output_directory() {
    const char* value = options.output_value;
    if (value == nullptr) return;
    size_t length = std::strlen(value);
    if (length > 0 && is_separator(value[length - 1])) {
        output_directory = heap_copy(std::string_view(value, length - 1));
        output_is_directory = true;
    } else if (is_directory(value)) {
        output_directory = heap_copy(value);
        output_is_directory = true;
    } else {
        output_directory = directory_part(value);
        if (output_directory != nullptr) output_directory[std::strlen(output_directory) - 1] = '\0';
        output_is_directory = false;
    }
    if (output_directory != nullptr) make_directories(output_directory);
}

const char* header_name_of_module(const char* module_base_name, char** kept_name, const char* given,
                                  bool split_for_sharing) {
    if (given != nullptr && std::strcmp(given, STDOUT_NAME) == 0) return STDOUT_NAME;
    if (!split_for_sharing || kept_name == nullptr) return given;
    if (*kept_name == nullptr) *kept_name = apply_default_extension(module_base_name, "h", false, false);
    return *kept_name;
}

bool is_gdmo_input_file(const char* name) {
    return name != nullptr && options.gdmo_input_name != nullptr &&
           std::strcmp(name, options.gdmo_input_name) == 0;
}
