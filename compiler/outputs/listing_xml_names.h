// The names that the XML value notation of the ASN.1 listing gives types; the XML value
// parser uses them to know which tag a type expects.
#pragma once

struct type_node;
struct module_record;

// The XML element name of a type: the type reference's name, or for a built-in type its
// XML name ("BOOLEAN", "INTEGER", "BIT_STRING", "SEQUENCE_OF", "TIME_OF_DAY", ...).
// `allocated` says whether the caller frees the text; `module` receives the module of a
// reference.
const char* xml_type_name(type_node* type, bool* allocated, module_record** module);
