// Starting a program as a child process without waiting for it, and the error boxes of the
// programs that have no window of their own.
//
// The program is a path and its arguments a list: nothing goes through a shell or is split at
// blanks, so a folder with a blank in its name is just part of one argument.
#pragma once

#include <string>
#include <vector>

// Starts `program` (an absolute or relative path, never looked up on PATH) with `arguments`
// (argv[1]...), the caller's environment and open files, in `folder` when it is not empty
// (else the caller's current folder). 0 when the program runs; otherwise the system's error
// number (the program is missing or not executable, the folder cannot be entered) and nothing
// runs. The child is not waited for; it is reaped by the system when the caller exits first.
int start_process(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder);

// The first file called `name` that is executable in an absolute folder of $PATH; relative
// entries (including an empty one, which means the current folder) are skipped, so a program
// planted in the current folder is never taken. Empty when there is none.
std::string find_program_on_path(const std::string& name);

// An error box without an owner: "caption: text" on standard error, one line per line of text.
void show_error_box(const std::string& caption, const std::string& text);
