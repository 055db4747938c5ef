// The global option state of the running compilation.
#include "compiler/basic/option_state.h"

option_state options;
