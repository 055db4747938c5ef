// Outline items: the tree of files, modules, clauses, assignments, components, named
// numbers, references and error messages that the compiler builds during pass 1 when
// the development environment asks for the syntax outline (-zoutlinePrefix). Each item
// keeps its start and end (local lines and byte offsets in its input file) and a link to
// the parsed record it stands for; the outline writer prints the tree.
//
// The parsers open an item around each construct (outline_begin) and close it when the
// construct is read (outline_end). Without an outline request nothing is made and every
// call is a no-op, so the parsers call these functions unconditionally.
#pragma once

#include <cstdint>

struct name_atom;

// Item kinds: the construct that opens the item.
enum : int32_t {
    OUTLINE_KIND_INPUT_FILE = 0,
    OUTLINE_KIND_MODULE = 1,
    OUTLINE_KIND_EXPORTS = 2,
    OUTLINE_KIND_IMPORTS = 3,
    OUTLINE_KIND_ASSIGNMENT = 4,
    OUTLINE_KIND_IMPORT_GROUP = 5,    // SymbolsFromModule
    OUTLINE_KIND_IMPORTED_SYMBOL = 6,
    OUTLINE_KIND_EXPORTED_SYMBOL = 7,
    OUTLINE_KIND_COMPONENT = 8,       // component, alternative, named element, class field
    OUTLINE_KIND_ELEMENT_TYPE = 9,    // unnamed SEQUENCE OF / SET OF element; CONTAINING type
    OUTLINE_KIND_CONSTRAINT_ITEM = 10,
    OUTLINE_KIND_NAMED_NUMBER = 11,   // named number, named bit, enumeration
    OUTLINE_KIND_MODULE_REFERENCE = 12,
    OUTLINE_KIND_TYPE_REFERENCE = 13,
    OUTLINE_KIND_VALUE_REFERENCE = 14,
    OUTLINE_KIND_FIELD_REFERENCE = 15,
    OUTLINE_KIND_IDENTIFIER = 16,
    OUTLINE_KIND_EXTENSION_MARKER = 17, // also elements of constraints
    OUTLINE_KIND_ENCODING_CONTROL = 18,
    OUTLINE_KIND_ERROR_MESSAGE = 19,
};

// Bits of outline_item::flags.
enum : uint32_t {
    OUTLINE_NOT_LINKED = 0x01, // the item holds only its name; no object is linked yet
    // Set on assignment items by the assignment dispatcher.
    OUTLINE_TYPE_ASSIGNMENT = 0x02,
    OUTLINE_VALUE_ASSIGNMENT = 0x04,
    OUTLINE_VALUE_SET_ASSIGNMENT = 0x08,
    OUTLINE_MACRO_DEFINITION = 0x10,
    OUTLINE_PARAMETERIZED_ASSIGNMENT = 0x20,
};

// Offsets above this are stored as this.
constexpr int64_t OUTLINE_OFFSET_LIMIT = 2147483647;

struct outline_item {
    outline_item* previous; // the older sibling (opened before this one)
    outline_item* next;     // the newer sibling
    outline_item* parent;
    outline_item* last_child; // the newest child; the others follow through `previous`
    // The hierarchical number ("1", "1.2", "1.2.5"): an input file's counter, otherwise
    // the number of the enclosing numbered item followed by "." and that item's child
    // count. None for the kinds that are not numbered.
    const char* number;
    // Two texts that the outline writer fills: the number of the item that defines what
    // this item names, and the list of references made inside it.
    const char* reference_number;
    const char* reference_list;
    int32_t kind;
    int32_t child_count; // numbered children made so far
    int32_t start_line;  // local lines (0: not set)
    int32_t end_line;
    int32_t start_offset; // byte offsets in the input file (end: -1 while not set)
    int32_t end_offset;
    int32_t name_length;      // length of the referring name as written, when recorded
    int32_t cr_start;         // carriage returns skipped before the start
    int32_t cr_end;           // ... and before the end
    int32_t utf8_start;       // extra bytes of UTF-8 sequences before the start
    int32_t utf8_end;         // ... and before the end
    uint32_t flags;           // OUTLINE_*
    name_atom* name;          // the name token seen when the item was opened, or none
    const void* object;       // the linked record (see outline_end), or none
};

// The input-file item of the most recent input file, the root of its tree (none before
// the first input file or without an outline request).
outline_item* outline_file_item();

// True while items are made: the outline was requested.
bool outline_active();

// Clears the outline state (no current item, no suppression, file counter 0); part of
// lexer_reset.
void outline_reset();

// Opens an item of `kind` at the current token under the current item and makes it
// current; returns it, or none when no outline is built, when suppression is on (kind
// 19 excepted) or when no numbered item encloses it (kind 0 excepted).
outline_item* outline_begin(int kind);

// Closes `item` (and the items still open below it) and links it to `object`:
//   0 the input-file record (input_file_record*): the record keeps the item
//   1 the module record: the record keeps the item
//   4 the assignment's binding (none after a failed parse): the module's assignment cell
//   8 the component record, which keeps the item
//   11, 16 the value node (named number, enumeration, referenced value), which keeps it
//   12 nothing: a module reference keeps its module name
//   19 the message text: a copy with line feeds made blanks
//   others the record the parser names.
// A null item is ignored; while suppression is on only error items are closed.
void outline_end(outline_item* item, const void* object);

// Adds flags (the assignment flags) to an item; a null item is ignored.
void outline_add_flags(outline_item* item, uint32_t flags);

// Sets the current item's end line (the previous token's) and end offset (the end of the
// previous token): the end of an assignment before its name is defined.
void outline_mark_end();

// Turns an item into a module reference (kind 12) naming `module_name`; it stays linked
// by that name only (the import groups lie above this tier).
void outline_module_reference(outline_item* item, name_atom* module_name);

// When the outline is built, in a module body and not suppressed, and the current token
// is a name bound to a type or a value: makes a closed item of kind 13 (type) or 16
// (value) for it, linked to the binding's definition. Called when a position is saved
// for deferred parsing, so that names inside skipped text still appear.
void outline_reference_at_position();

// The driver's fatal exit during pass 1: when the current item is an error item whose
// message is at least 7 characters long and is not of severity S, suppression is
// cleared and the item closed. Returns true when the outline should then be written.
bool outline_flush_on_error();

// Sets and reads the suppression flag: while it is on (and while saved text is re-read)
// only error items are made.
void set_outline_suppressed(bool on);
bool outline_suppressed();

// Makes the end offset at least the start offset and the end line at least the start
// line.
void normalise_item_end(outline_item* item);

// The children of an item in the order in which they were opened (oldest first), for
// writers and tests: the first child, and the child after `child`.
outline_item* outline_first_child(const outline_item* item);
outline_item* outline_next_child(const outline_item* child);
