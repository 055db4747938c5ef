// The run-wide state of the semantic checker that the checks read and set around their
// work: where messages are placed and whom they name, what is being checked, and the
// list of names referenced but never defined. Cleared by semantic_reset at the start of
// every compilation.
#pragma once

#include <cstdint>

struct name_atom;
struct type_node;

// A name referenced but not defined, for the closing "A0256W".
struct undefined_reference {
    name_atom* name;
    const char* assignment; // the assignment that referenced it, or none
    uint8_t defined;        // set when a definition was found after all
    undefined_reference* next;
    int32_t line; // where it was referenced
};

struct checker_state {
    int32_t line;                // the current line of messages
    const char* assignment_name; // the current assignment, named by messages
    type_node* top_type;         // the type of the current top-level type assignment
    bool object_context;         // clear while an information object is checked: the
                                 // messages of the tree look-ups are then withheld
    bool in_class;               // a CLASS is being checked
    bool object_set_check;       // an object set is checked for being empty
    // The last object set reported empty, and the assignment it was reported in.
    const char* last_empty_set;
    const char* last_empty_set_assignment;
    undefined_reference* undefined_references; // in the order met
    const char* field_path; // the field path that messages name ("a.1.b"), or none
};

extern checker_state checker;

// The start of a compilation: everything cleared, the object-context flag set.
void checker_state_reset();
