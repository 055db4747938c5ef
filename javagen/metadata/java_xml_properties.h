// The XML properties of a PDU class: which XSL style sheet and which DTD an XML encoding of
// its values names, kept in the class's static c_xmlProperties with getXMLProperties().
#pragma once

#include <cstdio>
#include <string>

struct gen_type;

// The style sheet (DTD) path of the type, "" for none: a Stylesheet (DTD) directive's file
// placed by xml_rel_path, else the module's package directory, the type name and ".xsl"
// (".dtd"); none unless "-xsl" ("-dtd") or a directive asks for it and the type is a
// named PDU.
std::string java_xsl_path(const gen_type* type);
std::string java_dtd_path(const gen_type* type);

// The path of a file a directive names ('\' separates the levels): a name that begins
// with '\' is the path itself; a name with a directory part goes into that directory
// under the project package of the output tree, whose levels are made; a plain name goes
// into the module's package directory. "" when the name is refused (a directory part with
// a ".." level or a '/') or the module has no directory.
std::string xml_rel_path(const char* name, const gen_type* type);

// The path with every backslash turned into a slash.
std::string slash_path(const std::string& path);

// The c_xmlProperties field and its accessor; nothing when neither file is wanted (the
// type's directive with its option, or `force`).
void java_write_xml_properties(FILE* file, const gen_type* type, bool force);
