// Context-based names of -helperNames: nested types, and with -helperDefineNames and
// -helperEnumNames member names and named items, named after the types that hold them.
#pragma once

#include <cstdint>

struct codegen_model;

// Visits every named type of the model without a parent once and gives its nested
// unnamed types (recursively) the context name prefix, '_', component identifier (a list
// element: its kind word). Needs the registry of the running fix-name phase.
void give_context_names(codegen_model* model);

// Gives the item in the slot the context name prefix '_' name: its current registration
// is looked up by the slot; a directive-given one is kept; the new text replaces the old
// registration (same scope serial, owner and index) and the old family is derived again
// from it. `kind` is the kind of the new registration.
void give_context_name(const char** slot, const char* prefix, const char* name, int32_t kind);
