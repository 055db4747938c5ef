// Names of the compiler's files: the pieces of a path (directory, base name,
// extension), default extensions, the name under which an input is opened and the
// names of the output files, built from the command line, the -output directory or
// prefix and the last input's name.
//
// Paths are read with both '/' and '\\' as separators; joined paths use '/'. Every
// returned name that is not a pointer into an argument is a new text in the pooled
// heap of the compilation.
#pragma once

#include <cstddef>

// Special output names.
inline constexpr char STDOUT_NAME[] = "(stdout)";
inline constexpr char STDERR_NAME[] = "(stderr)";
inline constexpr char NOT_CREATED_NAME[] = "-- file was not created --";

// The directory of -output (without a trailing separator; "" for the root), or null
// when -output gave none; output_is_directory is true when -output named a directory
// and false when it named a file-name prefix. Set by set_output_directory.
extern char* output_directory;
extern bool output_is_directory;

// The last '/' or '\\' of the path, or null (also for a null path).
const char* last_separator(const char* path);

// The text after the last separator (the whole path when there is none).
const char* base_name(const char* path);

// The text after the last '.' of the base name, or null when the base name has no
// '.'; its length goes to *length when length is not null.
const char* extension_of(const char* path, size_t* length);

// A copy of the base name cut at its first '.'; *extension (when not null) points
// into `name` after that '.', or is null. With no name: a copy of output_prefix (or
// null when there is none).
char* strip_extension(const char* name, const char** extension);

// A copy of the path up to and including its last separator, or null without one.
char* directory_part(const char* path);

// The name with the extension joined: an extension that begins with '.' is a suffix
// joined as it stands without that '.' (spec and "._BinaryReader.h" give
// spec_BinaryReader.h); any other extension is joined after a '.'. A null or empty
// extension gives a copy of the name.
char* append_extension(const char* name, const char* extension);

// The name cut at `dot` (a pointer at a '.' inside name; null: the last '.' of the
// base name) with the extension joined as append_extension does. A name without
// that '.' gets the extension appended.
char* replace_extension(const char* name, const char* extension, const char* dot);

// The name (its base name with strip_directory) with a default extension: a name
// without extension, or the -output value itself, gets it appended; a name given by
// the user keeps its extension unless that is exactly "asn" or "ASN"; a derived name
// always has its extension replaced. A null or empty extension leaves the name as it is.
char* apply_default_extension(const char* name, const char* extension, bool strip_directory,
                              bool given_by_user);

// The name under which an input file is opened: ".asn" is appended when the base
// name has no '.' (not in IDE mode and not for the -gdmoin file); a final '.' is
// dropped; any other name is used unchanged.
char* input_file_name(const char* name);

// The name of an output file: NOT_CREATED_NAME when not enabled; "-" and "+" give
// STDOUT_NAME and STDERR_NAME; a name that begins with a separator or a drive letter
// and ':' is used unchanged; another given name gets the default extension and the
// output directory; without a given name the -output prefix or the last input's base
// name is used. A file name that would overwrite an input or the command file is the
// fatal L0230S.
char* output_file_name(bool enabled, const char* given_name, const char* default_extension);

// Takes the -output value (options.output_value) apart: a value that ends with a
// separator or names an existing directory is the output directory; any other value
// is a file-name prefix whose directory part (if any) is the output directory. The
// output directory is created (make_directories). Nothing happens without a value.
void set_output_directory();

// The header file of a module. "(stdout)" when the given header name is the standard
// output; under -splitForSharing the name kept in the module's record (*kept_name),
// built on first use from the module's base name with the extension "h"; otherwise
// the given name.
const char* header_name_of_module(const char* module_base_name, char** kept_name, const char* given,
                                  bool split_for_sharing);

// True when `name` is the GDMO input file (-gdmoin); such a name is shown as it is.
bool is_gdmo_input_file(const char* name);
