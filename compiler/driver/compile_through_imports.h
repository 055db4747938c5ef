// A compilation that stops after pass 1 and the imports check, for tests and tools: the
// fixture tests and the corpus test read what the parsers report without reaching a
// phase that this build may not have yet.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct module_list_cell;

struct imports_check_result {
    int status;           // compile_main's result: 0 success, 1 failed
    std::string messages; // everything written to the message stream
    int32_t errors;       // error messages issued
    int32_t warnings;     // warning messages issued
    int32_t infos;        // informatory messages issued
};

// Runs compile_main on the command-line words (options and input files, without the
// program-name slot) under the process lock, through pass 1 and checkfwd (and, with
// `with_parameter_substitution`, the parameter substitution phase), with the messages
// captured. `inspect`, when given, sees the module list at the end, while the records
// still exist.
imports_check_result compile_through_imports(const std::vector<std::string>& words,
                                             bool with_parameter_substitution = false,
                                             void (*inspect)(module_list_cell* modules) = nullptr);
