// State that the command line derives from its words and that other parts of the
// compiler read: the ASN.1 input files in command-line order, the name given to
// -commandfile and the base name of generated files. The command-line code fills it
// (and clears it at the start of every compilation); the compiler's files read it to
// name outputs and to refuse an output that would overwrite an input.
#pragma once

#include <cstdint>

struct outline_item;

// One ASN.1 input file of the command line (the driver's `input_files`).
struct input_file_record {
    const char* name;        // as given; opened under input_file_name(name)
    input_file_record* next; // the next input in command-line order
    int32_t end_line;        // global line after the file's last line, set by pass 1
    outline_item* outline;   // the file's outline item, when an outline is requested
};

extern input_file_record* asn1_inputs; // first input file, or null
extern const char* command_file_name;  // the name given to -commandfile, or null
extern const char* output_prefix;      // base name of generated files, or null
