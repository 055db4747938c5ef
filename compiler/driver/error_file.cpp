// The error file of -errorfile: messages are held in a temporary stream until the error
// file has been checked against every input, and only then is it opened (see
// error_file.h).
#include "compiler/driver/error_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "compiler/basic/command_line_state.h"
#include "compiler/driver/driver.h"
#include "compiler/basic/file_paths.h"
#include "compiler/basic/files.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"

namespace {

const char* pending_name = nullptr;     // the error file named, not yet opened
const char* pending_argument = nullptr; // the word it was named by
FILE* hold_stream = nullptr;            // the messages issued since it was named
FILE* previous_stream = nullptr;        // the message stream before it was named
int watched_count = 0;
const char* const* watched_words = nullptr;

// A temporary file in $TMPDIR (or /tmp), removed from the directory at once so that
// it disappears with its stream. Failure is the fatal C0321S.
FILE* make_hold_stream() {
    const char* directory = std::getenv("TMPDIR");
    std::string path = std::string(directory != nullptr && *directory != '\0' ? directory : "/tmp") +
                       "/asn1_messages_XXXXXX";
    std::vector<char> name(path.begin(), path.end());
    name.push_back('\0');
    int descriptor = mkstemp(name.data());
    FILE* stream = nullptr;
    int error = errno;
    if (descriptor >= 0) {
        unlink(name.data());
        stream = fdopen(descriptor, "w+");
        error = errno;
        if (stream == nullptr) close(descriptor);
    }
    if (stream == nullptr)
        report_error(ERROR_FATAL, PRINT_NO_LOCATION, 0, msg::C0321S_file, name.data(), std::strerror(error));
    return stream;
}

// Writes the held messages to `target`, releases the hold stream and makes `target`
// the message and output stream (when the hold stream still was).
void release_hold(FILE* target) {
    FILE* hold = hold_stream;
    hold_stream = nullptr;
    if (hold == nullptr) return;
    if (message_stream == hold) message_stream = target;
    if (output_stream == hold) output_stream = target;
    if (target != nullptr) {
        std::fflush(hold);
        std::rewind(hold);
        char buffer[4096];
        size_t count;
        while ((count = std::fread(buffer, 1, sizeof buffer, hold)) > 0)
            std::fwrite(buffer, 1, count, target); // a write error stays on the stream for close_file
    }
    std::fclose(hold);
}

bool same_file_as_error_file(const char* word) {
    return word != nullptr && *word != '\0' && output_overwrites(pending_name, word);
}

// Whether the error file would overwrite a file that the compilation reads: an input of
// any kind, the command file, or a command word that is not an option (an input that a
// fatal message kept from being listed, or the file argument of another option).
bool names_a_read_file() {
    if (same_file_as_error_file(command_file_name)) return true;
    for (const input_file_record* input = asn1_inputs; input != nullptr; input = input->next)
        if (same_file_as_error_file(input->name)) return true;
    for (const data_file_record* file : {data_inputs, schema_inputs})
        for (; file != nullptr; file = file->next)
            if (same_file_as_error_file(file->name)) return true;
    for (int i = 1; i < watched_count; ++i) {
        const char* word = watched_words[i];
        if (word == nullptr || word == pending_argument || word[0] == '-' || word[0] == '/') continue;
        if (same_file_as_error_file(word)) return true;
    }
    return false;
}

// Where the messages go when the error file is refused.
FILE* fallback_stream() {
    return previous_stream != nullptr ? previous_stream : stdout;
}

bool special_name(const char* name) {
    return std::strcmp(name, STDOUT_NAME) == 0 || std::strcmp(name, STDERR_NAME) == 0;
}

} // namespace

void watch_command_words(int word_count, const char* const* words) {
    watched_count = words != nullptr && word_count > 0 ? word_count : 0;
    watched_words = words;
}

void name_error_file(const char* name, const char* argument_word) {
    if (name == nullptr) return;
    if (hold_stream == nullptr) {
        previous_stream = message_stream;
        hold_stream = make_hold_stream();
        message_stream = hold_stream;
        output_stream = hold_stream;
    }
    pending_name = name;
    pending_argument = argument_word;
}

bool error_file_pending() {
    return pending_name != nullptr;
}

void settle_error_file() {
    if (pending_name == nullptr) return;
    const char* name = pending_name;
    FILE* target = nullptr;
    try {
        // Failures are reported into the held messages, which then go where the messages
        // went before the error file was named.
        if (!special_name(name) && names_a_read_file())
            report_error(ERROR_FATAL, PRINT_NO_LOCATION, 0, msg::L0230S, name);
        target = open_output_file(name);
    } catch (...) {
        pending_name = nullptr;
        release_hold(fallback_stream());
        throw;
    }
    pending_name = nullptr;
    release_hold(target != nullptr ? target : fallback_stream());
}

void error_file_reset() {
    if (hold_stream != nullptr) {
        if (message_stream == hold_stream) message_stream = stdout;
        if (output_stream == hold_stream) output_stream = stdout;
        std::fclose(hold_stream);
        hold_stream = nullptr;
    }
    pending_name = nullptr;
    pending_argument = nullptr;
    previous_stream = nullptr;
    watched_count = 0;
    watched_words = nullptr;
}
