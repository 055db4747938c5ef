// The texts that name types, classes and members in generated Java: the class writers
// never spell a name themselves. The functions turn the names that the Java fix-name
// phase wrote into the texts of generated code, qualify them where a plain name would be
// ambiguous, and note that the file being written uses the run-time package.
#pragma once

#include <string>

struct gen_type;
struct gen_field;
struct module_record;

// Flags of java_type_name.
enum : int {
    JAVA_NAME_PLAIN = 0,
    JAVA_NAME_UNQUALIFIED = 1, // never qualified (a class named inside its own file)
};

// The component's member name: its Java name with every '-' as '_' and the first letter
// in upper case ("last-name" gives "Last_name"); made once and kept.
const char* java_member_name(const gen_field* component);

// The run-time base class of the type's kind, with the package where a generated class
// has the same name and the Huge, X and RelaySafe forms where -relaySafe asks for them;
// "InstanceOf" for an INSTANCE OF type, the string class of character-string and TIME
// kinds, the containing class of a contents-constrained type, "illegal" for kinds
// without a class. `for_named_numbers` leaves out the relay-safe prefixes (the result
// type of an enumeration's getNamedNumbers). Marks the file as using the run-time package.
std::string java_runtime_class_name(const gen_type* type, bool for_named_numbers = false);

// The index into the string-class tables: the type's string code, with UTF8String made
// 11 (8-bit) for c_unbnd_char and c_huge_char, 13 (32-bit) for c_4byte_char, 12 otherwise.
int java_string_class_index(const gen_type* type);

// The Java class (or primitive type) that represents the type: the class of the named
// type that owns it when `prefer_owner` is set, else its own class, qualified when it is
// an inner class or lies in another package than the current module's; "External" for the
// EXTERNAL type; the run-time class for types without a class of their own.
std::string java_type_name(const gen_type* type, int flags, bool prefer_owner);
std::string java_type_class_name(const gen_type* type, int flags);
std::string java_type_plain_name(const gen_type* type, int flags);

// Package, enclosing classes and class name of a type joined by '.'.
std::string java_qualified_name(const gen_type* type);

// The class of a component as a parameter or field type: a deferred component's
// contained class (with `unwrap_deferred`), the class with "_OSET" for an object-set
// field, "ASN1Type" for a type field, else the class of its type.
std::string java_component_class(const gen_field* component, const gen_type* owner, int flags,
                                 bool unwrap_deferred);

// The package of a module: its explicit package, or the project package, "." and the
// module's Java class name in lower case.
std::string java_module_package(const module_record* module);

// The module whose package holds the classes being written, and the type whose class a
// naming question is asked in (none outside a class).
extern module_record* java_current_module;

// The type whose class a type's class extends (its defining named type), or none.
const gen_type* java_derived_from(const gen_type* type);

// The type the component's class comes from: the type inside a deferred-component wrapper,
// else the component's type.
const gen_type* java_component_type(const gen_field* component);

// The ASN.1 name of a type for generated comments, traces and exception contexts: its
// reference name (or that of the named type it refers to); else, for the character-string
// and time kinds, the name of its string or time type; else the built-in notation of its
// kind ("INTEGER", "SEQUENCE OF" ...).
std::string java_type_display_name(const gen_type* type);
