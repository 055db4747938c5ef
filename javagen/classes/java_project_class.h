// The project class: the root of the generated tree, one per run, named by the project
// class name in the project package. It extends the run-time's project class and hands
// out one coder per selected encoding rule.
#pragma once

#include <cstdio>

struct codegen_model;

// Writes the opening line and the members of the project class into the open project
// file; the class is left open (java_generate writes its closing brace).
void java_write_project_class(FILE* file, const char* class_name, codegen_model* model);

// Writes "public static <prefix>Coder get<accessor>Coder()" returning the coder of the
// rule, after a blank line when asked.
void java_write_coder_accessor(FILE* file, const char* class_prefix, const char* rule, const char* accessor,
                               bool blank_line_first);
