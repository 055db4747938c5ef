// Definition of the stand-in option switches (all off).
#include "compiler/core/option_queries.h"

pending_option_switches option_switches;
