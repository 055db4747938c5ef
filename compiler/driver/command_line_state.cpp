// Definitions of the command-line state shared with the rest of the compiler.
#include "compiler/driver/command_line_state.h"

input_file_record* asn1_inputs = nullptr;
const char* command_file_name = nullptr;
const char* output_prefix = nullptr;
