// The type class skeleton: every ASN.1 type that gets a Java class is written by it. A
// top-level class opens its own file; a nested class continues its parent's file. The
// skeleton writes the Javadoc and the class line with its base class and interfaces,
// dispatches on the kind (java_kinds.h) to the member writers, and ends the class with
// its metadata or coder methods and the PDU and encodability methods.
#pragma once

#include <cstdio>
#include <string>

struct gen_type;

// The longest name a nested class file may reach before C1258W.
constexpr int JAVA_CLASS_FILE_NAME_LIMIT = 255;

// Writes the top-level class of a type (in nested mode only its inner classes).
void java_write_type_class(bool nested_mode, gen_type* type, const char* class_name);

// Writes the nested class of an inner type into the parent's file.
void java_write_nested_class(FILE* file, gen_type* type, const char* class_name);

// Sets the level to 0, starts the file name length at 5, opens the type's file and writes
// the class head; returns the file.
FILE* java_begin_type_class(gen_type* type, const char* keyword, const char* class_name, const std::string& base_class,
                            const char* type_parameter);

// The Javadoc and the class line; the level rises by one.
void java_write_class_head(FILE* file, gen_type* type, const char* keyword, const char* class_name,
                           const std::string& base_class, const char* type_parameter);

// The class end: metadata or coder methods, the PDU and encodability methods, the
// closing line.
void java_end_type_class(gen_type* type, const char* class_name);

// The -toed interfaces list of a class (" implements ..."), or "" when the class needs
// neither an encoder nor a decoder.
std::string java_interfaces_list(const gen_type* type);

// The member writers' part of the skeleton: writes the nested class of a component's,
// alternative's or element's type when it is an inner type of the owner (once), otherwise
// takes the member type's relation marks into the writer's state. Returns whether a
// class was written.
bool java_write_member_class(FILE* file, const gen_type* owner, gen_type* member);
// Clears the class-written marks of the member types of a type (after its last member).
void java_clear_member_marks(const gen_type* owner);
// The type whose class is being written (the innermost open class), or none.
const gen_type* java_current_class_type();
// Whether the skeleton writes only inner classes (the class itself is written elsewhere).
bool java_inner_classes_only();

// Clears the skeleton's state (the start of a run).
void java_type_class_reset();
