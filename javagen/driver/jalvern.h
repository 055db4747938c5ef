// jalvern: the console ASN.1-to-Java compiler. One run compiles the ASN.1 input files of
// its command line with the compiler's shared front end (its own option rows, defaults,
// usage and banner are put in place through the program hooks) and hands the checked
// modules and the generated model to the Java back end. The exit status is 0 for a run
// without errors, a -syntaxonly stop and the option help, 1 otherwise.
#pragma once

#include <cstdio>

struct codegen_model;

// Runs one compilation: words[0] is the program name, words 1 to count - 1 the command
// line. Messages go to `messages` (null: the standard output). Returns the exit status.
int jalvern_run(int count, char** words, FILE* messages = nullptr);

// Makes the running program the Java compiler: its option table, its program hooks, the
// texts that the listing and schema writers print. Done by jalvern_run; idempotent.
void install_java_program();

// Under this mark (the program's main sets it) a crash signal of the run ends it with
// "C0243S: COMPILER ERROR #22." and status 1, unless -zdebug is given.
extern bool java_crash_handlers_wanted;

// The phases after the shared fix-name phase: the Java names, the listings of the
// directives, the value numbers, the Java tree. Returns 0 or 1.
int java_after_fix_names(codegen_model* model);

// Whether -test finds no testable value in the model (C1261E is then fatal).
bool no_testable_values(codegen_model* model);
