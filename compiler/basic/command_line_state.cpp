// Definitions of the command-line state shared with the rest of the compiler.
#include "compiler/basic/command_line_state.h"

input_file_record* asn1_inputs = nullptr;
int32_t asn1_input_count = 0;
data_file_record* data_inputs = nullptr;
data_file_record* schema_inputs = nullptr;
option_word_cell* compat_words = nullptr;
option_word_cell* allow_words = nullptr;
int32_t compat_release = 0;
bool in_command_file = false;
const char* command_file_name = nullptr;
const char* output_prefix = nullptr;
std::vector<bool> hidden_marks;

const char* control_file_name = nullptr;
const char* code_file_name = nullptr;
const char* header_file_name = nullptr;
const char* reader_header_name = nullptr;
const char* listing_file_name = nullptr;
const char* xsd_output_name = nullptr;
const char* exer_xsd_output_name = nullptr;
const char* removal_file_name = nullptr;
const char* gen_file_name = nullptr;
const char* split_file_name = nullptr;
