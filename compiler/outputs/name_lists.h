// Lists of distinct names kept by the XML-schema writers (template names, names already
// warned about) and used by the parameter substitution for the names of its triples.
#pragma once

struct name_list; // a list of distinct name texts, in order of addition

// Appends the name to the list unless an equal text is already there.
void add_name_once(name_list** list, const char* name);
// Appends the name when it is new: true when it was added, false when an equal text was
// already there (a warn-once list answers whether to warn).
bool add_new_name(name_list** list, const char* name);
// Whether an equal text is in the list.
bool name_list_contains(const name_list* list, const char* name);
// Frees the list and empties it.
void name_list_free(name_list** list);
