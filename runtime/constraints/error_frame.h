// The constraint checker's error frame, for the checks that need the frame alone: the one
// definition lives with the checker's shared interface.
#pragma once

#include "runtime/constraints/constraint_checker.h"
