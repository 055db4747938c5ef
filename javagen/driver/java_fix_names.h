// The Java fix-name phase: after the shared fix-name phase has given every type,
// component and value its C identifier, this phase gives the generated Java code its
// identifiers (class names of the types that become classes, member names of components
// and named items, value names, module packages, the "_PDU", "_OSET", "_fn" and
// "__default" forms) through the Java name table, and leaves on the types the marks
// that the class writers read. Also here: the questions about the model that the
// phase and the writers share.
#pragma once

struct module_list_cell;
struct codegen_model;
struct gen_type;

// The phase; runs right after the shared fix-name phase, only while no error is counted.
void java_fix_names(module_list_cell* modules, codegen_model* model);

// Whether a generated type gets a Java class of its own by its kind (SET, SEQUENCE,
// CHOICE and the list kinds always; INTEGER, BIT STRING, ENUMERATED and UNSIGNED forms
// with named items; a contents constraint by its parts) or by a TYPENAME directive.
bool java_needs_class(const gen_type* type);

// The named type of the model that a type refers to (through tags and constraints), or
// none for a type that is no reference to a named type of the model.
const gen_type* java_reference_target(const gen_type* type);
// The type that an import placeholder stands for (the import of a type from a module read
// later), else the type itself.
const gen_type* java_import_definition(const gen_type* type);

// The type whose class a type's class derives from (the named type its type information
// was derived from), or none.
const gen_type* java_derived_from(const gen_type* type);

// The last type along a type's chain of derivations from named types.
const gen_type* java_reference_chain_end(const gen_type* type);

// The named type whose class holds the type (for an inner type with no class of its own,
// the type it was derived from when that has one), or none.
const gen_type* java_class_owner(const gen_type* type);

// Whether a SET, SEQUENCE or CHOICE type has an extension marker.
bool java_type_has_extension_marker(const gen_type* type);

// Whether a type carries the huge mark (kept in outside storage).
bool java_type_is_huge(const gen_type* type);

// Whether a SEQUENCE type is the compiler's EXTERNAL structure.
bool java_type_is_external(const gen_type* type);

// The type that a deferred-component type (c_defer, c_defer_obj, c_huge_defer) holds: the
// record the model keeps for it, else the named type its definition refers to; none for
// another kind, and for a deferred type that is neither (an inline type whose encoding
// only the model keeps).
const gen_type* java_deferred_content(const gen_type* type);

// The container of a contents-constraint type (its BIT STRING or OCTET STRING part), or none.
const gen_type* java_containing_container(const gen_type* type);

// The string code of a character-string or time type (the universal tag number of the
// string or time type it is defined by), 0 for other types.
int java_string_code(const gen_type* type);

// Whether a type is one of the built-in representation types that the compiler makes
// itself (the object identifier, EXTERNAL, EMBEDDED PDV ... structures); they get no class.
bool java_is_builtin_representation(const gen_type* type);

// The ASN.1 name of a type (its reference name), or null.
const char* java_assigned_name(const gen_type* type);
