// The small items that type and field descriptors start with: the qualified name (QName)
// of a type, the flag words of TypeInfo and FieldInfo, and the accessors that hand the
// type descriptor out; and the questions of which class owns a type's metadata and which
// name identifies a type in XER metadata.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

struct gen_type;
struct gen_field;

// "new QName (<prefix>" with the namespace and the local name as string literals on the
// lines below, closed by ")," (comma) or ")".
void java_write_qname(FILE* file, const char* name_space, const char* local_name, const char* prefix, bool comma);
// The name argument of a type descriptor: "null," with -nodebug; else the module and
// reference name of a named type, or "builtin" and the ASN.1 name of a built-in one.
void java_write_type_qname(FILE* file, const gen_type* type);

// The flag word of a type descriptor (written with a "," after it) and its value.
uint32_t java_typeinfo_flags(const gen_type* type);
void java_write_typeinfo_flags(FILE* file, const gen_type* type);
// The flag word of a field descriptor (with "," when asked) and its value; `extra`
// contributes its bits 0x08 and 0x80.
uint32_t java_fieldinfo_flags(const gen_field* component, uint32_t extra);
void java_write_fieldinfo_flags(const gen_field* component, FILE* file, uint32_t extra, bool comma);

// getTypeInfo() and getStaticTypeInfo(), each returning c_typeinfo.
void java_write_typeinfo_accessors(FILE* file, const char* class_name);

// The ASN.1 name that XER metadata uses for a type: its reference name, else the
// built-in name of its kind (a contents-constrained type by its contained type).
std::string java_type_metadata_name(const gen_type* type);

// The type whose class owns the metadata of a type: the type itself when it is a named
// type with a class of its own, else the type whose class is being written.
const gen_type* owning_class_type(const gen_type* type);
// The type at the end of the type's reference chain, or owning_class_type without one.
const gen_type* list_item_type_class_owner(const gen_type* type);
// The names of the classes enclosing the type, outermost first, joined by "." and ended by
// the type's own class name ("UnrestrCharacterString" outermost is named "EmbeddedPDV").
std::string nested_type_path(const gen_type* type);
// Whether the type is written with the tag of its kind: not a deferred type nor one with
// more than one tag; one without tags; one whose tag is its kind's universal tag.
bool type_has_default_tag(const gen_type* type);
// The number of the outermost type enclosing the type (numbered 1, 2 ... on first use).
int32_t outermost_type_number(const gen_type* type);

// Forgets the outermost-type numbers (the start of a run).
void java_type_metadata_reset();
