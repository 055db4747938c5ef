// Resolution of the IMPORTS and EXPORTS clauses across the parsed modules.
#pragma once

struct module_record;

// Resolves the imported and exported symbols of every parsed module; with `resolve`
// false (errors were counted in pass 1) only the bookkeeping that later phases need is
// done.
void checkfwd(bool resolve);

// For a GDMO input: marks every type that the module "GDMO-Referenced-Types-And-Values"
// imports and that is in the working set.
void mark_gdmo_imported_types(module_record* gdmo_module);
