// The Java compiler's rules of the shared model: what jalvern switches on in the library
// at start-up (the settings of compiler/basic/model_rules.h), the folding of the
// representation directives that Java cannot honour, its target description, and the
// split of a directive's class name into package and class.
#pragma once

#include <cstdint>
#include <string>

struct target_sizes;

// The representation flag word as jalvern stores it: POINTER, VARYING, PADDED and
// NULLTERM (0x3C0) are cleared and, when any of them was set, UNBOUNDED (0x400) is set.
uint32_t java_repr_flags(uint32_t word);

// jalvern's target description: pointer 4 bytes, alignment 1 for char, 2 for short and 4
// for every other position, the largest alignment computed over the thirteen pairs, the
// C compiler text "-Zp4 (Microsoft)" and no compiler version. It decides the integer
// sizes that the Java writers test; it lays out no run-time value.
void java_target_description(target_sizes* target);

// Puts the Java rules of the model on for the compilation (the representation filter,
// the target description, the Java kinds and checks of the shared builders).
void java_model_rules_install();

// A class name with a package, "p1.p2.Name", split at its last '.': "p1.p2" and "Name".
// A text beginning with '.' takes the project name as its first package level
// (".util.Helper" in "proj.demo.app" gives "proj.demo.app.util"); a text whose only '.'
// is its first character has the project name as package; a text without '.' is a class
// name without package (empty package).
struct java_class_split {
    std::string package_name;
    std::string class_name;
};
java_class_split java_class_package_split(const std::string& text, const std::string& project);
