// Definitions of the state of the running compilation.
#include "compiler/basic/compile_state.h"

FILE* message_stream = stdout;
FILE* output_stream = stdout;
int phase_number = 0;
bool finish_done = false;
char banner_text[256] = "";

void write_pending_banner() {
    if (banner_text[0] != '\0' && message_stream != nullptr) {
        std::fputs(banner_text, message_stream);
        banner_text[0] = '\0';
    }
}
