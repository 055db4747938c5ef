// The entry of the Java back end: decides which files are written, in which order and
// under which directories, and writes the project class, the module classes, one file
// per top-level type class and the compile script.
//
// Output tree of a run (directories are made as needed): the project directory (the
// project package under -path) holds <Project>.java and the compile script (with
// -makeinpath the script goes to the -path directory); each module package (the project
// package and the module's name in lower case, or the module's own package) holds the
// module class and one file per top-level class.
#pragma once

#include <cstdio>
#include <string>

struct module_list_cell;
struct module_record;
struct codegen_model;
struct gen_type;
struct slot_vector;

// Writes the whole Java tree of the model; C0244I and nothing at all without types.
void java_generate(module_list_cell* modules, module_record* root, codegen_model* model);

// Writes one module class file per module.
void java_write_module_classes(module_list_cell* modules, module_record* root, codegen_model* model);

// Opens the file of a top-level class in its module's package directory and writes its
// header with the metadata import.
FILE* java_open_type_file(gen_type* type, const char* class_name);

// Writes the classes of the top-level types of a list.
void java_write_type_classes(slot_vector* types);

// Writes the compile script "<project class in lower case>.bat" into the directory; the
// prefix goes before every pattern.
void java_write_bat_file(module_list_cell* modules, const std::string& directory, const std::string& prefix);

// The directory of a module's package (made once and kept on the module's record).
const char* java_module_directory(module_record* module);
