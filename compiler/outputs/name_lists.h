// Lists of distinct names kept by the XML-schema writers and used by the parameter
// substitution for the names of its triples.
#pragma once

struct name_list; // a list of distinct name texts

// Appends the name to the list unless an equal text is already there.
void add_name_once(name_list** list, const char* name);
