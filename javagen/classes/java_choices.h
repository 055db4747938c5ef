// The members of CHOICE classes and of constrained open types. A CHOICE class names its
// alternatives with "_chosen" constants (numbered in definition order, or by canonical
// tag order under -per and -uper), and gives each alternative typed factory, has, get
// and set methods; the run-time base class keeps the chosen number and value. An open
// type constrained by a component relation gets a "Constrained" class whose enumeration
// names the types that the constraining object set can carry.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

struct gen_type;

void java_write_choice_constants(FILE* file, const gen_type* type);
// With -toed and -der, for an untagged CHOICE: getTag() of the chosen alternative.
void java_write_choice_get_tag(FILE* file, const gen_type* type);
void java_write_choice_members(FILE* file, const gen_type* type, const char* class_name);
// The static factory methods of every alternative, returning the class: the constructors
// of a CHOICE class that extends the class of the type it is derived from, so that its
// values are made of its own class.
void java_write_choice_factories(FILE* file, const gen_type* type, const char* class_name);

// The classes of the types that the object set constraining an open type can carry
// (class names without package and outer classes, each once), and their descriptor
// expressions.
struct java_open_type_choice {
    std::string name;       // the class name without package and outer classes
    std::string qualified;  // the class as generated code names it
    bool own_class = false; // a generated class, which carries a type descriptor
};
std::vector<java_open_type_choice> java_open_type_choices(const gen_type* type);
// The members of the "Constrained" class of an open type with a component relation.
void java_write_constrained_open_type(FILE* file, const gen_type* type, const char* class_name);
