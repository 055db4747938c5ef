// Definitions of the driver's global state.
#include "compiler/driver/driver.h"
#include "compiler/driver/program_hooks.h"

const program_hook_table* program_hooks = nullptr;

compiler_context* current_context = nullptr;

char time_stamp[32] = "";
bool handlers_installed = false;
const char* program_name = "";
int32_t input_counter = 0;
module_record* last_module = nullptr;
module_record* combined_module = nullptr;
codegen_model* current_codegen_model = nullptr;
FILE* listing_file = nullptr;

int32_t sample_value_size_limit = 1024;
int32_t sample_value_depth_limit = 1;
