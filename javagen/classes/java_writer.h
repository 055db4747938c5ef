// The line writer of the Java class writers and the files they write: a line is begun
// (a line end, then the indentation of the current level), not ended; the indentation is
// 4 columns a level, written as one tab for every 8 columns and blanks for the rest.
// Every generated file starts with the same header (notice, abstract syntax, project,
// time, version, options comment, package and imports); the import of the run-time
// package is blanked out again when the file never named one of its classes.
#pragma once

#include <cstdio>
#include <string>

#include "javagen/driver/java_emit.h" // java_indentation

// The indentation level of the line writer.
extern int java_level;

// The file being written and what its header left for the fix-up at its end.
struct java_output {
    FILE* stream = nullptr;
    const char* name = nullptr; // for messages
    long import_position = 0;   // where "import com.vyr.asn1.*;" stands, 0 for none
};

// The file being written, and the mark that it named a class of the com.vyr.asn1
// package (set by the naming functions, cleared when the file is closed).
extern java_output java_current_file;
extern bool java_file_uses_runtime;

// Begins a line: a line end and the indentation of the current level.
void java_new_line(FILE* file);
// Begins a line and writes the texts on it (null texts are skipped).
void java_line(FILE* file, const char* text, const char* second = nullptr, const char* third = nullptr);
// Begins a line and writes the formatted text on it.
void java_line_printf(FILE* file, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Writes the formatted text on the current line, then begins a new line.
void java_printf_new_line(FILE* file, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Begins a line with "{", raises the level and begins a line at the new level.
void java_open_brace(FILE* file);
// Lowers the level, begins a line with "}" and begins a new line at the same level.
void java_close_brace(FILE* file);
// java_open_brace, the formatted statement on the new line, java_close_brace.
void java_braced_statement(FILE* file, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The notice line of the generated files.
const char* copyright_line();

// Writes the file header: notice, COMMENT box, abstract syntax, project, creation time
// (unless -noztimestamp), version, options comment, package line and imports (the
// metadata import when asked, the coder imports under -toed). Leaves the level at 0 and
// keeps the position of the run-time import in java_current_file.
void java_write_file_header(FILE* file, const char* package, bool with_metadata);

// Opens a generated file (text output; a fatal message when it cannot be opened), makes
// it the current file, writes its header and returns it.
FILE* java_open_file(const std::string& path, const char* package, bool with_metadata);

// Blanks the run-time import with 22 blanks when the file never named a run-time class,
// clears the mark and closes the file.
void java_close_type_file(FILE* file);

// The text made safe for a Java comment: "*/" cannot close it and "\u" cannot start a
// Unicode escape.
std::string java_comment_safe(const std::string& text);
