// The Java compiler's option values and run-wide names.
#include "javagen/driver/java_options.h"

#include <cctype>
#include <cstring>

#include "compiler/basic/heap.h"

java_option_values java_options;

void java_options_reset() {
    java_options = java_option_values{};
    java_options.constructor_limit = 200;
    java_options.typeinfo_split_limit = 200;
    java_options.sample_split_depth = 1;
}

const char* java_project_stem() {
    const char* name = java_options.project_class != nullptr ? java_options.project_class : "";
    char* stem = dupstr(name);
    if (stem[0] != '\0') stem[0] = char(std::tolower(static_cast<unsigned char>(stem[0])));
    return stem;
}
