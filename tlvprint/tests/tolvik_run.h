// Runs the tolvik program as a process: arguments, standard input, working directory; returns
// its standard output and exit status. Also the expected texts that every run shares.
#pragma once

#include <string>
#include <vector>

struct tolvik_result {
    std::string output;     // standard output, the three banner lines removed
    std::string banner;     // the first line of standard output
    int status;
};

// Runs build/bin/tolvik in `directory` with `arguments` (passed as they are, no shell
// expansion) and `input` on its standard input.
tolvik_result run_tolvik(const std::vector<std::string>& arguments, const std::string& input = "",
                         const std::string& directory = TESTDATA_DIR "/tlvprint");

// The usage text of the program (without the line breaks that follow it).
std::string tolvik_usage();

// A new empty directory under $TMPDIR (or /tmp), removed with everything in it when the
// object goes.
class scratch_directory {
public:
    scratch_directory();
    ~scratch_directory();
    scratch_directory(const scratch_directory&) = delete;
    scratch_directory& operator=(const scratch_directory&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// The octets of a file; empty when it cannot be read.
std::vector<unsigned char> file_octets(const std::string& path);
// True when the path names an existing file.
bool file_exists(const std::string& path);
