// What the Java compiler keeps about the generated model besides the model's own fields:
// the Java names that its fix-name phase writes (class names of types, member names of
// components and named items, value names, module packages) and the marks that the
// phase and the class writers set on types. The records are made on first use and live
// for one run (java_marks_reset); the texts live in the compilation's pooled heap.
#pragma once

#include <cstdint>

struct gen_type;
struct gen_field;
struct gen_value;
struct named_item;
struct module_record;

// The number of generated type kinds the Java compiler knows (0-93).
constexpr int JAVA_KIND_COUNT = 94;

struct java_type_marks {
    const char* class_name = nullptr;        // the Java class name (the out slot of the phase)
    const char* second_class_name = nullptr; // an alias class name (instances under another module)
    bool has_class = false;                  // the type is written as a class of its own
    bool top_level_class = false;            // ... in a file of its own
    bool value_class = false;                // a class made for a named value's anonymous type
    bool used_as_object_set = false;         // the element type of an information object set
    bool refer_by_qualified_name = false;    // the class is named with its package in generated code
    bool given_name = false;                 // the class name came from a TYPENAME directive
    bool default_class_name = false;         // named after its run-time class
    bool class_requested = false;            // a TYPENAME directive asked for a class
    bool visited = false;                    // visit mark of the phase's walks
    bool members_named = false;              // java_name_members ran for the type
    bool derived_type = false;               // a type that the checks derived from another's definition
    gen_type* enclosing_class = nullptr;     // the class that holds the nested class
    module_record* module = nullptr;         // the module whose package holds the class
    const char* alias_name = nullptr;        // name of an instance generated under another module
    module_record* alias_module = nullptr;
    // Marks of the class writers.
    bool class_written = false;
    bool abstract_class = false;
    bool not_encodable = false;
    bool instance_of = false;
    bool object_set_class = false; // an information object class with an object-set class
    bool left_out = false;         // left out of the generated classes
    bool extended = false;         // another type's class extends this class
};

struct java_field_names {
    const char* java_name = nullptr;    // the member name (the component's Java-name slot)
    const char* default_name = nullptr; // the name of the DEFAULT value's member
    const char* member_name = nullptr;  // the name part of generated members (getX, setX)
    bool reuses_class = false;          // an optional component that reuses its type's enclosing class
};

struct java_module_marks {
    const char* package_name = nullptr;     // the module's Java class name (the package-name slot)
    const char* explicit_package = nullptr; // a package given by a PACKAGE directive
    const char* directory = nullptr;        // the package directory once made
    bool holds_sample_values = false;
};

// The records of a type, a field, a module; made on first use. None gives a scratch
// record that nothing keeps.
java_type_marks& java_marks_of(const gen_type* type);
java_field_names& java_field_of(const gen_field* field);
java_module_marks& java_module_of(const module_record* module);
// The Java name slots of a value and of a named number, bit or enumerator.
const char*& java_value_name(const gen_value* value);
const char*& java_item_name(const named_item* item);

// Whether the record of a type exists (a type the phase never touched has none).
bool java_marks_exist(const gen_type* type);

// The per-kind qualify marks: the kinds whose run-time class name equals a generated
// class name are written with their package.
extern bool java_kind_qualified[JAVA_KIND_COUNT];

// Forgets every record and mark (the start of a run).
void java_marks_reset();
