// Compilations that stop early, for tests and tools: after pass 1 and the imports check
// (what the parsers report), or after the global semantic check (what the parsers and
// the checks report), without reaching the phases that prepare and write outputs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct module_list_cell;
struct module_record;
struct codegen_model;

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

// Where compile_through stops.
enum class compile_stop_point {
    imports_check, // after pass 1 and checkfwd (and parameter substitution when asked)
    global_check,  // after the pass2 phase: every phase before code generation
    directive_phase, // after the applying-directives phase, before the working set
    all_phases,      // no stop: code generation and the later phases run as well
};

// Runs compile_main on the words under the process lock up to the stop point, with the
// messages captured (with_parameter_substitution counts only for the imports check).
// `inspect`, when given, sees the module list at the stop, while the records still
// exist (a compilation that failed earlier does not reach it).
imports_check_result compile_through(compile_stop_point stop, const std::vector<std::string>& words,
                                     bool with_parameter_substitution = false,
                                     void (*inspect)(module_list_cell* modules) = nullptr);

// compile_through to the global check.
imports_check_result compile_through_global_check(const std::vector<std::string>& words,
                                                  void (*inspect)(module_list_cell* modules) = nullptr);

// Runs compile_main on the words under the process lock through every phase (no stop),
// with the messages captured; `inspect_model`, when given, sees the generated model and
// the working set's module record once at the end of a compilation that built a model.
imports_check_result compile_through_all_phases(const std::vector<std::string>& words,
                                                void (*inspect_model)(codegen_model* model,
                                                                      module_record* combined) = nullptr);
