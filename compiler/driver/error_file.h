// The error file named by -errorfile. The library puts -errorfile in front of the
// command line, before any input file is known, so the file cannot be checked against
// the inputs when it is named. It is therefore opened only once the command line has
// been read (or when the command line ends with a fatal message): until then the
// messages are held in a temporary stream, and the error file is refused with the fatal
// L0230S when it names an input file, the command file, or another word of the command
// line. An input file is never truncated by the error file.
#pragma once

// The command words that the error file must not name (besides the known inputs); the
// array must outlive the command-line processing.
void watch_command_words(int word_count, const char* const* words);

// Names the error file (`name` as output_file_name made it; `argument_word` is the
// command word it came from, which is not compared with it). From now on the messages
// are held until settle_error_file. A later call replaces the name.
void name_error_file(const char* name, const char* argument_word);

// Whether an error file was named and is not settled yet.
bool error_file_pending();

// Settles a pending error file: checks it against the inputs, opens it and makes it the
// message stream and the output stream, with the held messages written first. A clash
// is the fatal L0230S and an open failure the fatal L0272S; either way the held messages
// and the fatal message go where the messages went before the error file was named (the
// standard output).
void settle_error_file();

// Forgets a pending error file (releasing the held messages) for a new compilation.
void error_file_reset();
