// Test helper: a compilation that stops early (after the imports check, or after the
// global semantic check) with the standard error stream captured as well, since the
// placeholders of services that this build does not have name the service there.
#pragma once

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "compiler/driver/compile_through_imports.h"
#include "compiler/testing/message_capture.h"
#include "compiler/testing/temp_directory.h"

struct captured_run {
    imports_check_result result;
    std::string error_text; // what was written to the standard error stream
};

inline captured_run run_with_stderr_captured(const std::vector<std::string>& words,
                                             bool with_parameter_substitution = false,
                                             void (*inspect)(module_list_cell* modules) = nullptr,
                                             compile_stop_point stop = compile_stop_point::imports_check) {
    captured_run run;
    std::fflush(stderr);
    FILE* capture = std::tmpfile();
    int saved = dup(fileno(stderr));
    if (capture != nullptr && saved >= 0) dup2(fileno(capture), fileno(stderr));
    run.result = compile_through(stop, words, with_parameter_substitution, inspect);
    std::fflush(stderr);
    if (capture != nullptr && saved >= 0) {
        dup2(saved, fileno(stderr));
        close(saved);
        std::rewind(capture);
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, capture)) > 0)
            run.error_text.append(buffer, n);
    }
    if (capture != nullptr) std::fclose(capture);
    return run;
}

// The ids of the warning and error messages of a compilation's output, in order (the
// informatory ones, such as the closing count, left out).
inline std::vector<std::string> warning_and_error_ids(const std::string& output) {
    std::vector<std::string> ids;
    for (const std::string& id : message_ids_in(output))
        if (id.back() != 'I') ids.push_back(id);
    return ids;
}

// One file compiled through the imports check (messages in the emacs format, relaxed
// mode off), `inspect` seeing the modules at the end.
inline captured_run compile_file_captured(const std::string& path, void (*inspect)(module_list_cell*) = nullptr) {
    return run_with_stderr_captured({"-messageFormat", "emacs", "-norelaxedMode", path}, false, inspect);
}

// The same for a text, written to a file of a temporary directory.
inline captured_run compile_text_captured(const std::string& text, void (*inspect)(module_list_cell*) = nullptr) {
    temp_directory directory("captured_compilation");
    temp_directory::write_file("input.asn", text);
    return compile_file_captured(directory.path() + "/input.asn", inspect);
}
