// PENDING: the phases of a compilation that come after pass 1 and the imports check:
// the semantic phases,
// code generation, naming and the outputs. Each placeholder
// replaces the function of the header named above it until its subsystem is built; it
// stops the compilation with "C1330S: The compiler phase '%s' is not available in this
// build." (a fatal message, so compiler_compile returns a non-zero status). Queries
// answer what is true while nothing they ask about can exist.
#include "compiler/check/semantic_phases.h"
#include "compiler/codegen/codegen_phase.h"
#include "compiler/driver/working_set.h"
#include "compiler/naming/naming.h"
#include "compiler/outputs/outputs.h"
#include "compiler/ast/module_record.h"

#include "compiler/driver/compile_main.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/unavailable_service.h"
#include "compiler/basic/recovery.h"
#include "compiler/ast/name_table.h"
#include "compiler/basic/compile_state.h"

namespace {

[[noreturn]] void phase_not_available(const char* phase) {
    report_error(ERROR_FATAL, DRIVER_MESSAGE_FLAGS, 0, msg::C1330S, phase);
    leave_through_fatal_exit(-1); // not reached: a fatal report does not return
}

} // namespace


// PENDING: outputs (outputs/outputs.h).
void prepare_helper_type_list(codegen_model*) {
    phase_not_available("helper names");
}

