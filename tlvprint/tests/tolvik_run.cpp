// Running tolvik as a process for the program tests.
#include "tolvik_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>

namespace {

// The argument quoted for the shell: in single quotes, each quote written as '\''.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

} // namespace

tolvik_result run_tolvik(const std::vector<std::string>& arguments, const std::string& input,
                         const std::string& directory) {
    temp_directory io("tolvik_run");
    temp_directory::write_file(io.path() + "/stdin", input);
    std::string command = "cd " + quoted(directory) + " && " + quoted(TOLVIK_PATH);
    for (const std::string& argument : arguments)
        command += " " + quoted(argument);
    command += " < " + quoted(io.path() + "/stdin") + " > " + quoted(io.path() + "/stdout") + " 2>/dev/null";
    int raw = std::system(command.c_str());
    tolvik_result result{};
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::string out = temp_directory::read_file(io.path() + "/stdout");
    // The banner: the title, the rights notice with the current year, an empty line.
    size_t first = out.find('\n');
    size_t second = first == std::string::npos ? first : out.find('\n', first + 1);
    if (second != std::string::npos && second + 1 < out.size() && out[second + 1] == '\n') {
        result.banner = out.substr(0, first);
        result.output = out.substr(second + 2);
    } else {
        result.output = out;
    }
    return result;
}

std::string tolvik_usage() {
    return "Usage:  tolvik [-b|-t] <input>  [+off[,num]] [-dec|-hex|-syn]\n"
           "               [-out <output>]  [-notitles]  [-noaddition   ]\n"
           "               [-pad  <byte> ]  [-noshort ]  [-nocdrheaders ]\n"
           "               [-help ]";
}

std::string test_case_name(const char* text) {
    std::string name;
    for (const char* p = text; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}
