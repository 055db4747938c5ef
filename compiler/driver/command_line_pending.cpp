// PENDING: command-line processing (command_line.cpp) replaces this file. The reset
// clears the state that the command line shares with the rest of the compiler; reading
// the command line itself is not available, so every compilation stops there with a
// numbered message and a non-zero status.
#include "compiler/driver/command_line.h"

#include "compiler/driver/command_line_state.h"
#include "compiler/driver/message_catalogue.h"
#include "compiler/driver/messages.h"

const char* listing_file_name = nullptr;

void command_line_reset() {
    asn1_inputs = nullptr;
    command_file_name = nullptr;
    output_prefix = nullptr;
    listing_file_name = nullptr;
}

void process_command_line(int, char**) {
    report_error(ERROR_FATAL, PRINT_NO_LOCATION, 0, msg::C1330S, "process_command_line");
}
