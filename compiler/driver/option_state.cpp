// The global option state of the running compilation.
#include "compiler/driver/option_state.h"

option_state options;
