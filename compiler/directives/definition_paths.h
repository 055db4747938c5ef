// Definition paths: the module name and the steps (assignment, component, element,
// named number) that lead to the item being parsed or walked. The parsers push a step
// when they enter an item and pop it when they leave, pushing a "none" step where a
// level contributes no name so that every pop stays balanced; directives find their
// targets by comparing the current path with their absolute references, which have
// the same shape (`Module.PDU.body.*.code`).
//
// Paths and steps live in the compiler heap; the listings of later phases read them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

struct name_atom;
struct type_info;
struct value_node;

// Step kinds.
enum : uint32_t {
    PATH_STEP_NAME = 0,
    PATH_STEP_NUMBER = 1,
    PATH_STEP_NAMED_POSITION = 2, // a component name that also carries its position
    PATH_STEP_STAR = 3,           // the element of a SET OF or SEQUENCE OF, or a contained type
    PATH_STEP_NONE = 4,           // a placeholder that contributes nothing
};

// Step levels.
enum : uint32_t {
    PATH_LEVEL_NONE = 0, // of none steps
    PATH_LEVEL_MODULE = 1,
    PATH_LEVEL_ASSIGNMENT = 2, // also star steps
    PATH_LEVEL_COMPONENT = 3,  // components, elements, value-set members
    PATH_LEVEL_NAMED_NUMBER = 4,
};

// One step of a path (zeroed when made).
struct path_step {
    uint32_t kind;  // PATH_STEP_*
    uint32_t level; // PATH_LEVEL_*
    path_step* next;
    name_atom* name;   // kinds 0 and 2
    int32_t number;    // kinds 1 and 2: the 1-based position
    uint8_t removable; // the item here may carry the Remove directive (directive walks)
    uint8_t marked;    // pushed while path_marking was on
    // On the step of an assignment, set by the assignment parser:
    uint8_t type_reference_assignment; // a type, class or object-set assignment
    uint8_t value_set_assignment;      // a value-set assignment
};
static_assert(sizeof(path_step) == 32, "path_step layout");
static_assert(offsetof(path_step, next) == 8 && offsetof(path_step, name) == 16 &&
                  offsetof(path_step, number) == 24 && offsetof(path_step, removable) == 28,
              "path_step layout");

// A definition path or absolute reference.
struct def_path {
    name_atom* module; // the first item: the module's name, none until set
    path_step* first;  // none for a path that names only a module
};
static_assert(sizeof(def_path) == 16, "def_path layout");

// The path of the item being parsed or walked; one for the whole compilation.
extern def_path* current_path;

// While set (by the directive and Remove walks), pushed steps are marked.
extern uint8_t path_marking;

// The kind of the last step that path_to_text wrote (PATH_STEP_NONE when it wrote no
// step); the Remove messages read it.
extern uint32_t path_text_last_kind;

// An empty path in the compiler heap.
def_path* path_new();

// Makes a fresh empty path the current path for as long as the holder lives (a walk with
// a path of its own); on every exit the steps left on it are popped and the previous
// current path is put back.
class scoped_current_path {
public:
    scoped_current_path();
    ~scoped_current_path();
    scoped_current_path(const scoped_current_path&) = delete;
    scoped_current_path& operator=(const scoped_current_path&) = delete;

private:
    def_path path_;
    def_path* saved_;
};

// Level 1: sets the module name when it is still empty (otherwise nothing). Other
// levels: appends a step with these fields, marked when path_marking is on.
void path_push(def_path* path, uint32_t kind, uint32_t level, name_atom* name, int32_t number);

// Removes the last step; with no step, clears the module name.
void path_pop(def_path* path);

// A new path with the same module name and copies of all steps; none for none.
def_path* path_copy(const def_path* path);

// The last step, or none.
path_step* path_last_step(const def_path* path);

// Frees the steps and the record (none is accepted).
void path_free(def_path* path);

// Frees a path that holds at most one step (none is accepted).
void path_release(def_path* path);

// The text of the path in the compiler's string arena: the module name, then per step
// ".name", ".number", ".*" or nothing for a none step.
char* path_text_arena(const def_path* path);

// Writes path_text_arena to the file and gives the arena back.
void path_print(FILE* file, const def_path* path);

// Modes of path_to_text.
enum : int {
    PATH_TEXT_FULL = 0,         // Module.T.a.*.b
    PATH_TEXT_TO_REMOVABLE = 1, // stops before the first removable step
    PATH_TEXT_ASSIGNMENT = 2,   // Module.T
    PATH_TEXT_NAME = 3,         // T-a--b, a name made from the path
    PATH_TEXT_NO_MODULE = 4,    // T.a.*.b
};

// A new heap text of the path, its length exact. A path without a module name gives
// "unknown" (none in mode 3); a path of the module alone gives the module's name in the
// modes that write it, "unknown" in mode 4 and none in mode 3; in mode 3 a path of
// exactly two steps whose second is a star step gives none.
char* path_to_text(const def_path* path, int mode);

// Parses a written absolute reference: ModuleReference { "." ( identifier |
// typereference | field reference | number | "*" ) } [ "{" ObjectIdentifierValue "}" ].
// Unless `already_read`, the token after the directive name is read first. Returns the
// path (an empty one after a stray leading "."; none at the end of the directive
// comment) with the module's OBJECT IDENTIFIER value in `out_oid` (none without one);
// the token after the reference is current.
def_path* parse_absolute_reference(value_node** out_oid, bool already_read);

// The absolute reference of a named type for the type listing: the module name, the
// enclosing item's name (and position) when the type was extracted from another item,
// and the type's own name, as level-2 steps; none for a type without its own name and
// module, excluded from output, or made by the compiler. Clears current_path.
def_path* path_of_named_type(type_info* info);
