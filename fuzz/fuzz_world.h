// Shared set-up of the fuzz targets: compiles an ASN.1 module once through the compiler
// library (the control table lives for the whole run), and makes worlds over such tables
// whose printed output is discarded.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/core/control_table.h"
#include "runtime/core/world.h"

// Compiles `asn1_text` with the compiler options `options` and returns the control table, or
// stops the program with the compiler's messages when no table comes out (a broken fuzz set-up
// must not run silently). The table is kept until the program ends.
const control_table* fuzz_compile(const std::string& asn1_text, const char* options);

// The text of TESTDATA_DIR/<relative>; stops the program when the file cannot be read.
std::string fuzz_testdata(const char* relative);

// Sets up `world` over `table` (value layer and BER codec linked) with a print hook and a
// user print function that discard their text; stops the program when vyrinit fails.
void fuzz_world_init(VyrGlobal* world, const control_table* table);

// The type entry named `name` (after its name prefix) in `table`; stops the program when the
// table has none.
const ct_type_entry* fuzz_type_named(const control_table* table, const char* name);
