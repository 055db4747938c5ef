// The members of SET OF and SEQUENCE OF classes: the nested class of an inner element
// type and the typed element methods (add, set, get, insert, remove, the encoding methods
// of deferred elements, createInstance). Without -toed the elements live in the run-time
// base class and are reached through its element methods; with -toed through its list
// `elements` itself.
#pragma once

#include <cstdio>

struct gen_type;

void java_write_list_members(FILE* file, const gen_type* type);
