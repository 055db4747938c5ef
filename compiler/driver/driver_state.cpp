// Definitions of the driver's global state.
#include "compiler/driver/driver.h"

compiler_context* current_context = nullptr;
FILE* message_stream = stdout;
FILE* output_stream = stdout;
int phase_number = 0;
bool finish_done = false;
char banner_text[256] = "";

char time_stamp[32] = "";
bool handlers_installed = false;
const char* program_name = "";
int32_t input_counter = 0;
root_cell* root_list = nullptr;
module_record* last_module = nullptr;
module_record* combined_module = nullptr;
codegen_model* current_codegen_model = nullptr;
FILE* listing_file = nullptr;

bool xsl_requested_by_directive = false;
bool dtd_requested_by_directive = false;
bool xsd_requested_by_directive = false;

int32_t sample_value_size_limit = 1024;
int32_t sample_value_depth_limit = 1;

void write_pending_banner() {
    if (banner_text[0] != '\0' && message_stream != nullptr) {
        std::fputs(banner_text, message_stream);
        banner_text[0] = '\0';
    }
}
