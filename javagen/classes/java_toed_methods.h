// The members of time-optimized classes ("-toed") that take the place of the run-time's
// walk over the type descriptor: the effective-constraint constants and the tag table,
// the value printer, validate(), equality, the list helpers, clone, the unknown enumerator
// of an extensible enumeration, component access and hashCode. The class skeleton calls
// java_write_toed_class_members at each class end.
#pragma once

#include <cstdio>

struct gen_type;

// Everything below for one class, in this order: the constants and tag table, the
// printer and validate methods, equality, list helpers, clone, the unique key, component
// access and hashCode. A class that derives from another generated class inherits them.
void java_write_toed_class_members(FILE* file, gen_type* type, const char* class_name);

// The methods of the class (without the constants).
void java_write_toed_class_methods(FILE* file, const gen_type* type, const char* class_name);
void java_write_hash_code(FILE* file, const gen_type* type);
void java_write_clone(FILE* file, const gen_type* type, const char* class_name);

// The effective-constraint constants ("_cBounds_", "_cEPAInfo_", "_cTmInfo_",
// "_cBitList_" with the suffix) and the `__Tag` table of one class.
void java_write_type_constants_entry(FILE* file, const gen_type* type, const char* suffix);

// printValue (and toString and getTypeName for a PDU).
void java_write_printer_methods(FILE* file, const gen_type* type);

// validate() and the constants it compares with, when -constraints was given on the
// command line and the type has something to check.
void java_write_validators(FILE* file, const gen_type* type);
// Whether a value of the type has anything that validate() checks.
bool type_needs_validation(const gen_type* type);
