// Test helper: a compilation that stops early (after the imports check, or after the
// global semantic check) with the standard error stream captured as well, since the
// placeholders of services that this build does not have name the service there.
#pragma once

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "compiler/driver/compile_through_imports.h"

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
