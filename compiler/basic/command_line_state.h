// State that the command line derives from its words and that other parts of the
// compiler read: the ASN.1 input files in command-line order, the encoded-data and
// XSL/DTD files, the words of -zcompat and -allow, the name given to -commandfile, the
// base name and the names of the generated files. The command-line code fills it (and
// clears it at the start of every compilation, command_line_reset); the compiler's files
// read it to name outputs and to refuse an output that would overwrite an input.
#pragma once

#include <cstdint>
#include <vector>

struct outline_item;

// One ASN.1 input file of the command line (the driver's `input_files`).
struct input_file_record {
    const char* name;        // as given; opened under input_file_name(name)
    input_file_record* next; // the next input in command-line order
    int32_t end_line;        // global line after the file's last line, set by pass 1
    outline_item* outline;   // the file's outline item, when an outline is requested
};

// Kinds of the encoded-data and XSL/DTD files, chosen by the word's suffix.
enum data_file_kind : int32_t {
    DATA_FILE_BER = 1,
    DATA_FILE_PER = 2,
    DATA_FILE_UPER = 3,
    DATA_FILE_DER = 4,
    DATA_FILE_XER = 6,
    DATA_FILE_CXER = 7,
    DATA_FILE_CER = 8,
    DATA_FILE_EXER = 9, // .exer and .xml
    DATA_FILE_OER = 10,
    DATA_FILE_COER = 11,
    DATA_FILE_JSON = 12,
    DATA_FILE_CSV = 13,
    SCHEMA_FILE_XSL = -1,
    SCHEMA_FILE_DTD = -2,        // a system DTD
    SCHEMA_FILE_PUBLIC_DTD = -3, // a public DTD
};

// One encoded-data file (kinds 1-13) or XSL/DTD file (kinds -1 to -3).
struct data_file_record {
    const char* name;
    data_file_record* next; // in command-line order
    int32_t kind;           // data_file_kind
};

// One word given to -zcompat or -allow.
struct option_word_cell {
    const char* word;
    option_word_cell* next; // in command-line order
};

extern input_file_record* asn1_inputs;  // first input file, or null
extern int32_t asn1_input_count;        // number of ASN.1 input files (set once all are known)
extern data_file_record* data_inputs;   // encoded-data files, or null
extern data_file_record* schema_inputs; // at most one XSL and one DTD file, or null
extern option_word_cell* compat_words;  // the -zcompat words; kept for the options summary
extern option_word_cell* allow_words;   // the -allow words; emptied once resolved
extern int32_t compat_release;          // the oldest release named by a -zcompat word, or 0
extern bool in_command_file;            // a command file is being read
extern const char* command_file_name;   // the name given to -commandfile, or null
extern const char* output_prefix;       // base name of generated files, or null
extern std::vector<bool> hidden_marks;  // per command word: a hidden option or its argument

// Names of the generated files, fixed once the command line is read. A disabled output
// is named NOT_CREATED_NAME (file_paths.h); null before the command line is read.
extern const char* control_file_name;    // the control table's C source
extern const char* code_file_name;       // the code file of other programs
extern const char* header_file_name;     // the header file
extern const char* reader_header_name;   // the binary reader's header
extern const char* listing_file_name;    // -listingfile / -modlistingfile of other programs
extern const char* xsd_output_name;      // -zxsd
extern const char* exer_xsd_output_name; // -zexsd
extern const char* removal_file_name;    // directive-removal file (-gendirectives, -keepnames)
extern const char* gen_file_name;        // .gen file (-gendirectives, -keepnames)
extern const char* split_file_name;      // split-for-sharing file
