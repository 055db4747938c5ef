// The places where a program that runs the compiler's phases with a back end of its own
// (the Java compiler) puts its own parts in place of the library's: its option defaults,
// the handling codes and option values of its own rows, the end of its command line, its
// usage texts and banner, and the phases after the shared fix-name phase. The library
// installs none of them; such a program points `program_hooks` at its table before it
// calls compile_main. A null member keeps the library's behaviour.
#pragma once

#include <cstddef>
#include <string>

struct option_row;
struct codegen_model;
struct parameterized_assignment;
struct name_binding;

struct program_hook_table {
    // --- Command line ----------------------------------------------------------------
    // Puts on the program's default flags and values (in place of apply_option_defaults).
    void (*set_option_defaults)();
    // Carries out the handling code of a row after parse_option has set its flag. `index`
    // is on the option word; the handler advances it over the words it takes. Returns
    // true when it handled the code (the library's handling is then skipped).
    bool (*handle_option)(const option_row& row, const char* word, int word_count, const char* const* words,
                          int& index);
    // Everything after the main pass over the words, the error file and the echo (in place
    // of the library's finishing: lists, missing inputs, file names, combinations).
    void (*finish_command_line)(int word_count);
    // The short usage (`full` false) or the option help; never returns (it leaves through
    // the fatal exit with -1 or -2).
    void (*print_usage)(bool full);
    // The value that the options summary shows after a row of the program's own, or null
    // for the library's choice. `scratch` may hold the text.
    const char* (*summary_value)(const option_row& row, std::string& scratch);

    // --- Start-up --------------------------------------------------------------------
    // Writes the program's two-line banner into the buffer (cut to size - 1 characters).
    void (*banner)(char* buffer, size_t size);
    // Runs at the end of compiler_init, once the command line and the tables are ready.
    void (*after_init)();

    // --- Phases ----------------------------------------------------------------------
    // The directives are applied with the global-check phase number set, so that the
    // checks that belong to the directive phase run while they are applied.
    bool directives_in_global_phase;
    // -syntaxonly ends the run right after the codegen phase, whatever outputs were asked.
    bool syntaxonly_after_codegen;
    // Under -paramtypesuperclass the ROOT-module post-pass hands every parameterized type
    // assignment of every module to this function; a binding it returns (a type
    // assignment of the same name: the superclass type of the instances) joins the
    // working set.
    name_binding* (*parameterized_type_superclass)(parameterized_assignment* assignment);
    // Everything after the shared fix-name phase (names of the program's language, its
    // outputs). Returns 0 on success, 1 on failure; the compilation is finished after it.
    int (*after_fix_names)(codegen_model* model);

    // --- Command line, once more ------------------------------------------------------
    // Takes a -compat word that names one of the program's own behaviours (keywords that
    // the shared table has no row for): applies it and returns true, so that the shared
    // table does not see it; returns false for every other word. Null: none.
    bool (*own_compat_word)(const char* word);
};

// The running program's table, or null for the library.
extern const program_hook_table* program_hooks;
