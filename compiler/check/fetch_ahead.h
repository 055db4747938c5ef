// The fetches ahead of the semantic check's walks over component lists live with the
// syntax-tree records they fetch, where the generic walkers use them too.
#pragma once

#include "compiler/ast/fetch_ahead.h"
