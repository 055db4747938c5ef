// The GDMO name-map files: -gdmoin lists names that generated code must treat as taken
// (plain names) and references whose C names the caller wants to learn (Module.Type,
// Module.value); -gdmoout writes, after naming, the final C identifier of every entry.
#pragma once

#include <cstdint>

struct codegen_model;

// One name read from the -gdmoin file, in file order.
struct gdmo_entry {
    gdmo_entry* next;
    void* definition;       // the type_node or value_node a qualified reference names, or none
    int32_t binding_kind;   // BIND_TYPEREFERENCE or BIND_VALUEREFERENCE for a qualified reference
    const char* module;     // the module name of a qualified reference
    const char* name;       // the plain name, or the name after the '.'
    const char* identifier; // a plain name's final C identifier (the registry writes it)
};

// Reads the file named by -gdmoin: the optional --<SHORT n>-- header, then the entries;
// "C0484E" for every token that cannot begin or continue an entry. Plain names are
// registered (kind 0, in an empty scope) with the underscore tail as a derived name.
// Needs a registry. No result.
void gdmo_read_names();

// Writes the file named by -gdmoout from the entry list: the external name and the
// header file name, then one line per entry ("C0485E" for a reference without a C name).
// Returns the close status of the file (0 when it closed cleanly).
int gdmo_write_names(codegen_model* model);

// The entries read, in file order (none before gdmo_read_names).
gdmo_entry* gdmo_entries();

// Releases the entry list (the end of the fix-name phase).
void gdmo_release();
