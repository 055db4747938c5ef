// Resolution of the IMPORTS and EXPORTS clauses across the parsed modules.
#pragma once

#include <cstdint>

struct module_record;
struct name_atom;
struct name_binding;
struct value_node;

// Resolves the imported and exported symbols of every parsed module; with `resolve`
// false (errors were counted in pass 1) only the bookkeeping that later phases need is
// done.
void checkfwd(bool resolve);

// For a GDMO input: marks every type that the module "GDMO-Referenced-Types-And-Values"
// imports and that is in the working set.
void mark_gdmo_imported_types(module_record* gdmo_module);

// An external reference Module.symbol of the kind (a binding kind): "A0248E" for the
// current module, "A0482E" for a symbol that the current module's IMPORTS do not name;
// then the symbol's binding in the imported module, in the registered module of that
// name, or through a forward reference to a module not read yet.
name_binding* external_reference(name_atom* module, name_atom* symbol, int32_t kind,
                                 value_node* assigned_identifier, int32_t line);
