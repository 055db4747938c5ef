// The compiler's files: the registry of open files, opening inputs and outputs,
// reading lines, checked writes and closes, output directories, the produced-files
// list and the removal of a half-written output after an error.
#include "compiler/basic/files.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

#include "compiler/basic/heap.h"
#include "compiler/basic/command_line_state.h"
#include "compiler/basic/compile_state.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"

open_file_entry* open_files = nullptr;
produced_file* produced_files = nullptr;
const char* current_output_name = nullptr;
FILE* current_output_stream = nullptr;
bool first_output_file_done = false;

static bool is_standard_stream(FILE* stream) {
    return stream == stdout || stream == stderr;
}

static bool is_special_name(const char* name) {
    return std::strcmp(name, STDOUT_NAME) == 0 || std::strcmp(name, STDERR_NAME) == 0 ||
           std::strcmp(name, NOT_CREATED_NAME) == 0;
}

// The name to report for a stream in L0727S.
static std::string reported_name(FILE* stream) {
    const char* name = stream_name(stream);
    return name ? name : "(unknown)";
}

static void report_io_error(const std::string& name, int error) {
    report_error(ERROR_FATAL, 0, 0, msg::L0727S, name.c_str(), std::strerror(error != 0 ? error : EIO));
}

// Removes the stream from the registry and frees its entry; false when it was not
// registered.
static bool unregister_stream(FILE* stream) {
    for (open_file_entry** link = &open_files; *link != nullptr; link = &(*link)->next) {
        open_file_entry* entry = *link;
        if (entry->stream != stream) continue;
        *link = entry->next;
        freemem(entry->name);
        freemem(entry);
        return true;
    }
    return false;
}

// A stream about to be closed stops being the current output, and the message and
// output streams fall back to the standard output rather than keep a closed file.
static void forget_stream(FILE* stream) {
    if (stream == current_output_stream) current_output_stream = nullptr;
    if (stream == message_stream) message_stream = stdout;
    if (stream == output_stream) output_stream = stdout;
}

FILE* open_file(const char* path, const char* mode) {
    if (path == nullptr || mode == nullptr) return nullptr;
    FILE* stream = std::fopen(path, mode);
    if (stream == nullptr) return nullptr;
    open_file_entry* entry = new_record<open_file_entry>();
    char* name = dupstr(path);
    if (entry == nullptr || name == nullptr) {
        std::fclose(stream);
        return nullptr;
    }
    entry->name = name;
    entry->stream = stream;
    entry->next = open_files;
    open_files = entry;
    return stream;
}

// Skips a UTF-8 byte order mark at the start of a freshly opened input; any other
// start is left to be read. False after a read error (reported).
static bool skip_byte_order_mark(FILE* stream, const char* name) {
    static const unsigned char mark[3] = {0xEF, 0xBB, 0xBF};
    int first = std::fgetc(stream);
    if (first != mark[0]) {
        if (first != EOF) std::ungetc(first, stream);
    } else {
        int second = std::fgetc(stream);
        int third = second == mark[1] ? std::fgetc(stream) : EOF;
        if (second == mark[1] && third == mark[2]) return true;
        if (std::fseek(stream, 0, SEEK_SET) != 0) {
            report_io_error(name, errno);
            return false;
        }
    }
    if (std::ferror(stream)) {
        report_io_error(name, errno);
        return false;
    }
    return true;
}

FILE* open_input_file(const char* name) {
    if (name == nullptr) return nullptr;
    const char* opened_name = input_file_name(name);
    if (opened_name == nullptr) return nullptr;
    FILE* stream = open_file(opened_name, "rb");
    int error = errno;
    struct stat info;
    if (stream != nullptr && fstat(fileno(stream), &info) == 0 && S_ISDIR(info.st_mode)) {
        close_file(stream);
        stream = nullptr;
        error = EISDIR;
    }
    if (stream == nullptr) {
        report_error(ERROR_FATAL, 0, 0, msg::L0271S, opened_name, std::strerror(error));
        return nullptr;
    }
    if (!skip_byte_order_mark(stream, opened_name)) return nullptr;
    return stream;
}

// True when the two names denote one file: the same existing file, or else the same
// absolute normalised path.
static bool same_file(const char* a, const char* b) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (fs::exists(a, error) && fs::exists(b, error)) {
        bool same = fs::equivalent(a, b, error);
        if (!error) return same;
    }
    fs::path path_a = fs::absolute(a, error);
    if (error) return false;
    fs::path path_b = fs::absolute(b, error);
    if (error) return false;
    return path_a.lexically_normal() == path_b.lexically_normal();
}

bool output_overwrites(const char* output, const char* input) {
    if (input == nullptr || *input == '\0') return false;
    if (std::strcmp(output, input) == 0 || same_file(output, input)) return true;
    char* opened = input_file_name(input);
    bool clash = opened != nullptr && std::strcmp(opened, input) != 0 && same_file(output, opened);
    freemem(opened);
    return clash;
}

bool check_output_name(const char* name) {
    if (name == nullptr || *name == '\0' || is_special_name(name)) return true;
    bool clash = output_overwrites(name, command_file_name);
    for (const input_file_record* input = asn1_inputs; input != nullptr && !clash; input = input->next)
        clash = output_overwrites(name, input->name);
    if (clash) report_error(ERROR_FATAL, 0, 0, msg::L0230S, name);
    return !clash;
}

FILE* open_output_file(const char* name) {
    if (name == nullptr) return nullptr;
    if (std::strcmp(name, STDOUT_NAME) == 0) return stdout;
    if (std::strcmp(name, STDERR_NAME) == 0) return stderr;
    if (!check_output_name(name)) return nullptr;
    if (char* directory = directory_part(name)) {
        make_directories(directory);
        freemem(directory);
    }
    FILE* stream = open_file(name, "w");
    if (stream == nullptr) {
        report_error(ERROR_FATAL, 0, 0, msg::L0272S, name, std::strerror(errno));
        return nullptr;
    }
    if (options.file_list_name != nullptr) add_produced_file(name);
    return stream;
}

int close_file(FILE* stream) {
    if (stream == nullptr) return -1;
    std::string name = reported_name(stream);
    if (is_standard_stream(stream)) {
        errno = 0;
        if (std::fflush(stream) != 0 || std::ferror(stream)) {
            report_io_error(name, errno);
            return -1;
        }
        return 0;
    }
    bool had_error = std::ferror(stream) != 0;
    int earlier_error = errno;
    unregister_stream(stream);
    forget_stream(stream);
    errno = 0;
    int closed = std::fclose(stream);
    int close_error = errno;
    if (had_error || closed != 0) {
        report_io_error(name, had_error ? earlier_error : close_error);
        return -1;
    }
    return 0;
}

void close_input(FILE* stream) {
    if (stream != nullptr) close_file(stream);
}

void close_all_files() {
    while (open_files != nullptr) {
        open_file_entry* entry = open_files;
        open_files = entry->next;
        if (!is_standard_stream(entry->stream)) {
            forget_stream(entry->stream);
            std::fclose(entry->stream);
        }
        freemem(entry->name);
        freemem(entry);
    }
    current_output_stream = nullptr;
}

int file_printf(FILE* stream, const char* format, ...) {
    if (stream == nullptr || format == nullptr) return -1;
    va_list args;
    va_start(args, format);
    errno = 0;
    int written = std::vfprintf(stream, format, args);
    int error = errno;
    va_end(args);
    if (std::ferror(stream)) report_io_error(reported_name(stream), error);
    return written;
}

char* read_line(char* buffer, int size, FILE* stream) {
    if (buffer == nullptr || size <= 0) return nullptr;
    buffer[0] = '\0';
    if (stream == nullptr) return nullptr;
    int limit = size - 2;
    int count = 0;
    errno = 0;
    while (count < limit) {
        int c = std::fgetc(stream);
        if (c == EOF) break;
        if (c == '\r') {
            int next = std::fgetc(stream);
            if (next != '\n' && next != EOF) std::ungetc(next, stream);
            c = '\n';
        }
        buffer[count++] = char(c);
        if (c == '\n') break;
    }
    buffer[count] = '\0';
    if (std::ferror(stream)) {
        report_io_error(reported_name(stream), errno);
        return nullptr;
    }
    return count > 0 ? buffer : nullptr;
}

void discard_output_file() {
    const char* name = current_output_name;
    FILE* stream = current_output_stream;
    current_output_name = nullptr;
    current_output_stream = nullptr;
    if (name == nullptr || is_special_name(name) || is_standard_stream(stream)) return;
    if (stream != nullptr) {
        unregister_stream(stream);
        forget_stream(stream);
        std::fclose(stream);
    }
    std::remove(name);
}

// Ensures one directory; false after a fatal L1013E that did not end the compilation.
static bool ensure_directory(const std::string& directory) {
    struct stat info;
    if (stat(directory.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return true;
        report_error(ERROR_FATAL, 0, 0, msg::L1013E, directory.c_str(), "File exists");
        return false;
    }
    int error = errno;
    if (error == ENOENT) {
        if (mkdir(directory.c_str(), 0777) == 0) return true;
        error = errno;
        if (error == EEXIST) return true;
    }
    report_error(ERROR_FATAL, 0, 0, msg::L1013E, directory.c_str(), std::strerror(error));
    return false;
}

void make_directories(const char* path) {
    if (path == nullptr || *path == '\0') return;
    std::string whole(path);
    bool drive_only = whole.size() == 2 && whole[1] == ':';
    if (drive_only) return;
    const char* separator = last_separator(path);
    size_t cut = separator ? size_t(separator - path) : 0;
    bool follows_drive = cut == 2 && whole[1] == ':';
    if (separator != nullptr && cut > 0 && !follows_drive) {
        if (!ensure_directory(whole.substr(0, cut))) return;
    }
    if (separator == nullptr || separator[1] != '\0') ensure_directory(whole);
}

int add_produced_file(const char* name) {
    if (name == nullptr) return 0;
    produced_file** link = &produced_files;
    for (; *link != nullptr; link = &(*link)->next)
        if (std::strcmp((*link)->name, name) == 0) return 0;
    produced_file* entry = new_record<produced_file>();
    char* copy = dupstr(name);
    if (entry == nullptr || copy == nullptr) return 1;
    entry->name = copy;
    *link = entry;
    return 0;
}

void free_produced_files() {
    while (produced_files != nullptr) {
        produced_file* entry = produced_files;
        produced_files = entry->next;
        freemem(entry->name);
        freemem(entry);
    }
}

const char* stream_name(FILE* stream) {
    if (stream == nullptr) return nullptr;
    if (stream == stdout) return STDOUT_NAME;
    if (stream == stderr) return STDERR_NAME;
    for (open_file_entry* entry = open_files; entry != nullptr; entry = entry->next)
        if (entry->stream == stream) return entry->name;
    return nullptr;
}

bool is_directory(const char* path) {
    struct stat info;
    return path != nullptr && stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

void files_reset() {
    open_files = nullptr;
    produced_files = nullptr;
    current_output_name = nullptr;
    current_output_stream = nullptr;
    output_directory = nullptr;
    output_is_directory = false;
    first_output_file_done = false;
}
