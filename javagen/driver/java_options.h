// The Java compiler's own option values and run-wide names: what its handling codes read
// from the command line (project name, output path, limits, sample-code mode, debug
// level), the flags as they were given before the test flags were moved out of the flag
// word, and the names that the command line derives (package, project class, project
// directory, abstract syntax name). Cleared at the start of every run
// (java_options_reset); the texts live in the compilation's pooled heap.
#pragma once

#include <cstdint>

// Sample-code modes of -sampleCode.
enum : int {
    SAMPLE_CODE_NONE = 0,
    SAMPLE_CODE_DEFAULT = 1, // -sampleCode without a keyword
    SAMPLE_CODE_PDUS = 2,    // -sampleCode pdus
    SAMPLE_CODE_VALUES = 3,  // -sampleCode values
};

// The smallest method-size limit that -limitmethodsize may set under -toed.
constexpr int32_t METHOD_SIZE_MINIMUM = 100;

struct java_option_values {
    // Values of the options.
    const char* project_name;     // -output, as given ('-' not yet replaced)
    const char* output_path;      // -path, or null
    const char* variable_prefix;  // -prefix: the identifier, "" without one, null when not given
    const char* debug_level;      // -debug: "" (no level), "1" or "2"; null when not given
    int sample_code_mode;         // SAMPLE_CODE_*
    int32_t constructor_limit;    // -limitcons (200)
    int32_t typeinfo_split_limit; // -splittypeinfo (200)
    int32_t sample_split_depth;   // -splitsamplecode (1)
    int32_t method_size_limit;    // -limitmethodsize (0: none)
    int32_t big_enum_split;       // -splitbigenums (0)
    int32_t big_enum_limit;       // -limitbigenums (0)
    bool debug_level2;            // -debug 2: the coder trace
    const char* listing_name;     // the file names given to -listingfile, -modlistingfile,
    const char* gen_name;         // -gendirectives and -keepnames, or null
    // The -compat behaviours of this program's own, which the shared keyword table has no
    // rows for.
    bool compat_v42_reserved_words;   // "v4.2reservedWords", or a release up to 4.2: "enum"
                                      // and "Position" are not reserved
    bool compat_prefix_nested_classes; // "prefixnestedclasses": nested classes take the prefix
    bool compat_old_inner_classes;     // "oldinnerclassreferences": a nested class's enclosing
                                       // class is the last structure that names it
    // The test flags as given, before they were moved out of the flag word.
    bool test_given;
    bool ztest_given;
    bool wtest_given;
    // Names derived by the command line.
    const char* package_name;  // the project name with every '-' replaced by '_'
    const char* project_class; // the last package level, lower case with its first letter upper case
    const char* project_dir;   // the package levels as directories under the output path
    const char* syntax_name;   // the abstract syntax name: the first input's base name in lower case
};

extern java_option_values java_options;

// Clears the values and sets the defaults of the limits.
void java_options_reset();

// The project class name with its first letter in lower case (the compile script's stem).
const char* java_project_stem();
