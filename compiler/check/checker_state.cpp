// The run-wide state of the semantic checker.
#include "compiler/check/checker_state.h"

checker_state checker = {0, nullptr, nullptr, true, false, false, nullptr, nullptr, nullptr, nullptr};

void checker_state_reset() {
    checker = checker_state{};
    checker.object_context = true;
}
