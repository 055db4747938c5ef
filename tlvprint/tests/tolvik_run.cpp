// Running tolvik as a process for the program tests.
#include "tolvik_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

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

std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

scratch_directory::scratch_directory() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/tolvik-test-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data()))
        throw std::runtime_error("cannot make a scratch directory");
    path_ = name.data();
}

scratch_directory::~scratch_directory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::vector<unsigned char> file_octets(const std::string& path) {
    std::string text = read_all(path);
    return std::vector<unsigned char>(text.begin(), text.end());
}

bool file_exists(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

tolvik_result run_tolvik(const std::vector<std::string>& arguments, const std::string& input,
                         const std::string& directory) {
    scratch_directory io;
    {
        std::ofstream in(io.file("stdin"), std::ios::binary);
        in << input;
    }
    std::string command = "cd " + quoted(directory) + " && " + quoted(TOLVIK_PATH);
    for (const std::string& argument : arguments)
        command += " " + quoted(argument);
    command += " < " + quoted(io.file("stdin")) + " > " + quoted(io.file("stdout")) + " 2>/dev/null";
    int raw = std::system(command.c_str());
    tolvik_result result{};
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::string out = read_all(io.file("stdout"));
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
