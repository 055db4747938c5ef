// Test helper shared by the compiler's tests: a fresh temporary directory (made with
// mkdtemp under $TMPDIR or /tmp) that is the working directory while the helper lives,
// and is removed with everything in it afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

class temp_directory {
public:
    explicit temp_directory(const char* stem = "compiler_test") {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + stem + "_XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = buffer.data();
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    ~temp_directory() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    temp_directory(const temp_directory&) = delete;
    temp_directory& operator=(const temp_directory&) = delete;

    // The directory's absolute path.
    const std::string& path() const { return path_; }

    // Writes a file (relative paths are inside the directory), creating its parent folders.
    static void write_file(const std::string& name, const std::string& bytes) {
        std::filesystem::path file(name);
        if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
        std::ofstream out(name, std::ios::binary);
        out << bytes;
        if (!out) throw std::runtime_error("cannot write " + name);
    }

    // The whole content of a file, or the empty text when it cannot be read.
    static std::string read_file(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::string path_;
    std::filesystem::path previous_;
};
