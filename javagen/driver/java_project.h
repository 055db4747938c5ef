// The Java project name and the package directories: the -output name becomes the
// package of the generated code and, by its last level, the name of the project class;
// the package levels are made as directories under the -path directory. The checks run
// before any input is read; the class writers make the directories of the module
// packages with the same function.
#pragma once

// Checks the project package (the -output name with '-' replaced by '_'): every
// dot-separated level must be a Java identifier (a letter, '_' or '$', then letters,
// digits, '_' or '$'); otherwise the fatal C0550E. Makes the package directories under
// `path` (none: the working directory) and returns their path. Sets the project class
// name (java_options.project_class): the last level in lower case with its first letter
// in upper case; when that equals the level as written, C0591W.
const char* java_check_project_name(const char* project, const char* path);

// Sets the project class name (java_options.project_class) from the project package
// without any check; returns the package's last level.
const char* java_project_class_name(const char* project);

// Makes the directories of a dot-separated package under `path` (none: the working
// directory), outermost first, and returns the path "<path>/<p1>/.../<pn>" (a pooled
// text). Fatal errors: an empty package, or one that begins or ends with '.', or a level
// that is no Java identifier (C0550E); a '\' or '/' in the package (C0549E); a -path
// directory that does not exist (L0551E); a directory that cannot be made (C0552E).
// No name can make a directory outside `path`.
const char* java_package_dir(const char* package, const char* path);

// Makes one directory (mode 0777 under the user's umask); an existing directory is
// accepted. Any other failure is the fatal C0552E with the path and the system's text.
// Returns 0 when the directory was made, 1 when it existed.
int make_directory(const char* path);

// Whether the text is a Java identifier by the rule above (letters are ASCII letters).
bool is_java_identifier(const char* begin, const char* end);
