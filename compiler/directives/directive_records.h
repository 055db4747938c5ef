// Directive records and the directive tree: every directive read becomes a record, and
// records with a target are filed by the steps of their absolute reference, so that the
// directives aimed at the current definition path are found in time proportional to the
// depth of the path. A second tree of the same shape holds only the Remove directives.
//
// Records and nodes live in the compiler heap; the listings of later phases read them.
#pragma once

#include <cstddef>
#include <cstdint>

struct name_atom;
struct value_node;
struct def_path;
struct actual_parameter;
struct message_number_cell;

// Scopes of a directive.
enum : uint32_t {
    DIRECTIVE_STANDARD = 0, // ASN1. (and the Remove directives made for incomplete definitions)
    DIRECTIVE_VENDOR = 1,   // VYR., every unscoped directive, the function name of CONSTRAINED BY
};

// States of a directive.
enum : uint8_t {
    DIRECTIVE_NOT_APPLIED = 0,
    DIRECTIVE_APPLIED = 1, // applied or consumed
    DIRECTIVE_INDEXED = 2, // consumed by the index pass
};

// An argument of a directive: a number, a text, a flag word or a record, by directive.
union directive_argument {
    void* word;
    const char* text;
    int32_t number;
    uint32_t flags;
};
static_assert(sizeof(directive_argument) == sizeof(void*), "directive_argument layout");

// One directive as read (zeroed, made with the current line).
struct directive_record {
    uint32_t scope;                     // DIRECTIVE_STANDARD or DIRECTIVE_VENDOR
    name_atom* name;                    // PDU, TYPENAME, Remove ...
    def_path* target;                   // the absolute reference, none without one
    value_node* module_oid;             // written after the reference, or none
    actual_parameter* instance_context; // the actual parameter being read when filed, or none
    uint8_t state;                      // DIRECTIVE_NOT_APPLIED ...
    uint8_t local;                      // made from a positional directive: lookups skip it
    uint8_t instance;                   // filed in a parameterized-instance context or in CONSTRAINED BY
    int32_t line;                       // where the directive was written
    directive_argument value;           // the directive's argument
    directive_argument second_value;    // a further argument (a second text, a count)
    directive_argument third_value;     // a further argument
};
static_assert(sizeof(directive_record) == 72, "directive_record layout");
static_assert(offsetof(directive_record, name) == 8 && offsetof(directive_record, target) == 16 &&
                  offsetof(directive_record, module_oid) == 24 &&
                  offsetof(directive_record, instance_context) == 32 &&
                  offsetof(directive_record, state) == 40 && offsetof(directive_record, line) == 44 &&
                  offsetof(directive_record, value) == 48,
              "directive_record layout");

// A node of a directive tree, or a cell of a node's chain of further directives aimed at
// the same path (a cell uses only next_cell and directive). The first level holds the
// module names, each further level one step of an absolute reference, keyed by the
// step's name atom (a number step by the atom of its decimal text, a star step by "*").
struct directive_node {
    name_atom* key;
    directive_node* next_sibling;
    directive_node* first_child;
    directive_node* next_cell;
    directive_record* directive; // the first directive aimed at the node's path, or none
};
static_assert(sizeof(directive_node) == 40, "directive_node layout");

// The first-level key of directives without an absolute reference.
constexpr char DIRECTIVES_WITHOUT_TARGET_KEY[] = "===WithoutAbsRef===";
// The key below a parameterized assignment's node that holds the directives of its
// actual parameters.
constexpr char ACTUAL_PARAMETER_LIST_KEY[] = "(ACTUAL_PARAMLIST)";

// The two trees: every directive, and the Remove directives alone.
extern directive_node* directive_tree;
extern directive_node* removal_tree;

// Set by the parser while it reads an actual parameter under -gendirectives or
// -keepnames: records filed meanwhile belong to that instance.
extern actual_parameter* directive_parameter_context;
// Raised when a record was filed in an actual-parameter context.
extern uint8_t instance_directives_exist;
// Raised by the lookup (in the directive phase) when a local ENCODABLE directive that
// was already applied stands at the path: components then get names made from paths.
extern uint8_t path_derived_names_wanted;
// In the directive phase: the node keyed ACTUAL_PARAMETER_LIST_KEY below the node
// that the last lookup reached with all its steps, or none.
extern directive_node* actual_parameter_directives;

// A zeroed directive record holding the current line.
directive_record* new_directive();

// Fills a record: scope (DIRECTIVE_STANDARD or DIRECTIVE_VENDOR), name, target path and
// module OID.
void set_directive(directive_record* record, uint32_t scope, name_atom* name, def_path* target,
                   value_node* module_oid);

// Files a record in the tree whose root is in `root`: under the module name of its
// target and one level per step, or under DIRECTIVES_WITHOUT_TARGET_KEY without a
// target. A second directive of the same name at the same path is not filed when the
// record is TYPENAME or the directive phase runs.
void directive_tree_insert(directive_node** root, directive_record* record);

// Files a record in the directive tree.
void file_directive(directive_record* record);

// The first node or cell of the tree that holds a directive aimed exactly at the path
// and not local, or none; the caller walks on through next_cell. A step named
// "&field" is also matched by the key "field", a step with a position also by its
// number, a star step by "*"; none steps are passed over. While path_marking is on, the
// result is instead the deepest node reached by a step that is not marked.
directive_node* path_directives_in(directive_node* tree, const def_path* path);

// path_directives_in on the directive tree.
directive_node* path_directives(const def_path* path);

// Adds the message number (its four digits, as in "0120") at the head of a suppression
// list unless the list already holds it; true when it was added. Anything but four
// digits adds nothing.
bool suppression_list_add_unique(message_number_cell** list, const char* number);
