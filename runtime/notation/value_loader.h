// Reading ASN.1 value notation into values: the API entries for value files and typed-in
// values (vyrIaLoadValueNotation, vyrIaStripComments), the recursive parser entry that every
// nested value goes through (parse_value_notation), the scanning conventions the whole
// value-notation parser shares (white space, comments, names, the end of a value), value
// references and the values of OBJHANDLE types that stand for a file.
//
// Parsers take the address of a text cursor (a pointer to the next character of
// NUL-terminated text) and leave it after what they consumed, on success and on failure. They
// return value/type API codes (0 success).
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/core/control_table.h"
#include "runtime/core/world.h"
#include "runtime/values/value_editing.h"

// The span that vyrIaLoadValueNotation reads and updates. On entry `length` is the number of
// characters of text to take (0: NUL-terminated, read in place) or, for a file, the byte offset
// at which reading starts; on return the number of characters left after the parsed value.
// `data` is the text, or the handle of a file marked object.
struct vn_source {
    int32_t length;
    intptr_t data;
};
static_assert(sizeof(vn_source) == 16);

// What vn_make_objhandle_value records: the length, the file (a NUL-terminated name or a marked
// object handle) and the byte offset (read only for kind 65).
struct vn_file_ref {
    int32_t length;
    intptr_t file;
    uint32_t offset;
};
static_assert(sizeof(vn_file_ref) == 24);

// The value/type API codes that the value-notation reader returns.
enum : int32_t {
    VN_NO_MEMORY = 1,
    VN_INVALID_REAL = 6,
    VN_UNSUPPORTED = 12,
    VN_WRONG_TYPE = 20,
    VN_NOT_COMPATIBLE = 22,
    VN_INVALID_NOTATION = 23,
    VN_NOT_MARKED = 31,
    VN_BAD_HANDLE = 32,
    VN_INVALID_LIST = 40,
    VN_BAD_MARKED_DISPLAY = 44,
    VN_CANNOT_OPEN = 45,
    VN_CANNOT_READ = 46,
    VN_OUT_OF_RANGE = 50,
    VN_LIMIT = 71,                  // a REAL text beyond the readers' limits
    VN_TOO_DEEP = 93,               // structured values nested past the run-time's nesting limit
};

// World flag bits the loader sets for the duration of its call.
constexpr uint32_t XF_READING_NOTATION = 0x1000;   // extendedFlags: value notation is being read
constexpr uint32_t IA_LOADING_NOTATION = 0x400;    // API flag word: a load runs
constexpr uint32_t IA_NESTED_CALL = 0x4000;        // API flag word: nested call (no own trap)

// Parses the value notation of `source` as a value of type `type` (a ct_type_entry of the
// world's table) into a new value in *value (null on failure); source->length receives the
// characters left after the value. The caller frees the value with vyrIaFreeValue. A type
// that is no entry of the world's table is refused with 20.
int32_t vyrIaLoadValueNotation(VyrGlobal* world, const void* type, vn_source* source, void** value);
// Advances the span past leading white space and comments (`length` counts the characters
// available).
void vyrIaStripComments(vn_source* span);

// Parses one value of `type` at *cursor into *value (null on failure).
int32_t parse_value_notation(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value);

// The parsers parse_value_notation dispatches to, each with the cursor convention above:
// the simple kinds (parse_value_by_kind), the structures (SEQUENCE, CLASS, EMBEDDED PDV and
// CHARACTER STRING through vn_parse_sequence), SET, CHOICE, the lists (SEQUENCE OF, SET OF)
// and open types (`type_code` 1 for ANY, 26 for an open type).
int32_t parse_value_by_kind(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value);
int32_t vn_parse_sequence(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value);
int32_t vn_parse_set(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value);
int32_t vn_parse_choice(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value);
int32_t vn_parse_list(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value);
int32_t vn_parse_open_type(VyrGlobal* world, const ct_type_entry* type, uint32_t type_code, const char** cursor,
                           void** value);

// ---- What the reader tells a caller that asks ----------------------------------------------------

// The faults that a report names (VyrNotationReport::fault).
enum : int32_t {
    VN_FAULT_NONE = 0,
    VN_FAULT_BAD_VALUE = 1,             // a value that does not read as a value of its type
    VN_FAULT_UNKNOWN_IDENTIFIER = 2,    // an identifier that names no component (or alternative)
    VN_FAULT_MISPLACED_IDENTIFIER = 3,  // a component given before one it follows, or twice
    VN_FAULT_MISSING_COMPONENT = 4,     // a mandatory component left out
    VN_FAULT_MISSING_IDENTIFIER = 5,    // a value without the identifier that must stand before it
    VN_FAULT_TRAILING_COMMA = 6,        // a comma with no component or element after it
    VN_FAULT_MISSING_COMMA = 7,         // two components or elements without a comma between them
    VN_FAULT_BRACES = 8,                // no "{" where a structured value starts, or no "}" where it ends
    VN_FAULT_NO_VALUE = 9,              // nothing (the end, "}" or ",") where a value must stand
};
// The components around a fault that a report keeps, innermost first.
constexpr uint32_t VN_REPORT_DEPTH = 32;

// What the value-notation reader tells a caller that publishes a report in the world's inner
// record (`notationReport`) around vyrIaLoadValueNotation: the first fault a parser met, where
// it stands in the text and in which component, so that the caller can name the line, the
// column and the component. The reader's codes, messages and results are the same with a
// report as without one, except for `commasRequired`.
struct VyrNotationReport {
    // Set by the caller: the components of a SET or SEQUENCE value, and the elements of a
    // list, must be separated by commas; a value that lacks one is refused with code 39 (the
    // text from where the comma belongs). Clear, the comma may be left out.
    bool commasRequired;
    // Filled by the reader (VN_FAULT_NONE and zeros when it met no fault):
    int32_t fault;
    uint32_t offset;                    // characters from the start of the text to the fault
    const ct_type_entry* type;          // the structured type whose value holds the fault, or
                                        // the type of the value that does not read
    int32_t component;                  // the component concerned (0-based), -1 none
    uint32_t identifierOffset;          // the identifier found at the fault (length 0: none)
    uint32_t identifierLength;
    // The components whose values hold the fault, innermost first: the structured type and the
    // component's index (an element's index for a list). `depth` counts them all; the first
    // VN_REPORT_DEPTH are kept.
    uint32_t depth;
    struct {
        const ct_type_entry* type;
        uint32_t component;
    } path[VN_REPORT_DEPTH];
    // The reader's own: the fault's place and identifier while it reads (turned into offsets
    // when the load ends).
    const char* at;
    const char* identifier;
};

// The report that the world's caller published, or null.
VyrNotationReport* vn_report(VyrGlobal* world);
// Records a fault of `type`'s value at `at` (with the identifier `identifier` of `length`
// characters there, or none) unless one is recorded already; nothing without a report.
void vn_report_fault(VyrGlobal* world, int32_t fault, const char* at, const ct_type_entry* type, int32_t component,
                     const char* identifier = nullptr, size_t length = 0);
// Adds component `i` of `type` to the path of a recorded fault (a failure passing out of the
// component's value); nothing without a report.
void vn_report_component(VyrGlobal* world, const ct_type_entry* type, uint32_t i);
// The state of a report before a parse that may fail without failing the whole (a tentative
// parse), and putting it back after such a failure.
struct vn_report_mark {
    int32_t fault;
    uint32_t depth;
};
vn_report_mark vn_report_save(VyrGlobal* world);
void vn_report_restore(VyrGlobal* world, vn_report_mark mark);
// Whether the caller requires commas between components and elements.
bool vn_commas_required(VyrGlobal* world);

// ---- Structured, open-type and contained values ------------------------------------------------

// The API codes of the structured, open-type and contained value parsers.
enum : int32_t {
    VN_BAD_OPEN_TYPE = 9,           // no value, or a bad literal, after an open type's type
    VN_BAD_SET_IDENTIFIER = 24,     // no identifier, or an unknown one, in a SET value
    VN_DUPLICATE_COMPONENT = 25,    // a SET component given twice (number: its index)
    VN_OPEN_TYPE_NOT_ENCODED = 26,  // the value of an open type cannot be encoded
    VN_BAD_CHOICE = 28,             // no or an unknown alternative name
    VN_NO_CONTAINED_TYPE = 33,      // CONTAINING for a type that names no contained type
    VN_INVALID_STRUCTURED = 39,     // missing "{" or "}", or a trailing comma
    VN_MISSING_COMPONENT = 41,      // a mandatory component is missing ("name#text")
    VN_MISSING_IDENTIFIER = 42,     // no identifier where one is required ("name#text")
    VN_BAD_ENCODED_TYPE = 43,       // a type other than OCTET STRING before an encoded form
};
// extendedFlags bit: open-type values keep their decoded value instead of being encoded.
constexpr uint32_t XF_KEEP_OPEN_DECODED = 0x10;

// The SET parser's record of a component already given (newest first).
struct vn_seen {
    vn_seen* next;
    int32_t index;
};
// Frees the nodes of a seen list.
void vn_seen_free(VyrGlobal* world, vn_seen* head);
// The first mandatory component (in component order) not in `seen`, or -1.
int32_t vn_first_missing(VyrGlobal* world, const ct_type_entry* type, const vn_seen* seen);
// Whether component i must be given: none of the field flags OPTIONAL, DEFAULT, extension
// addition or group member, for the structure kinds; always for the other kinds.
bool vn_component_required(VyrGlobal* world, const ct_type_entry* type, uint32_t i);
// Consumes "{" and the white space and comments after it: 23 when the value ends where it must
// start, 39 when something else stands there.
int32_t vn_open_brace(VyrGlobal* world, const char** cursor);
// Parses the value of component (or element) i of `type` and stores it into the outer value in
// *value (created on first use). With `append` the value is the list's next element, appended
// in constant time (vyrIaAppendElement; i is then the hint's count).
int32_t vn_parse_component(VyrGlobal* world, const ct_type_entry* type, uint32_t i, const char** cursor,
                           void** value, list_append_hint* append = nullptr);
// Stores the parsed value `inner` of PDU `pdu` into the open-type value in *value: decoded (with
// `keep_decoded` or the world's keep-decoded option) or encoded with the world's rules. The
// inner value is taken over (freed on failure).
int32_t vn_store_open_type(VyrGlobal* world, const ct_type_entry* type, int32_t pdu, void* inner, void** value,
                           bool keep_decoded);
// Whether the text at *cursor spells `candidate` (white space, comments and commas aside); the
// cursor is moved past the matched text on a match.
bool vn_type_text_matches(const char* candidate, const char** cursor);

// ---- Scanning ----------------------------------------------------------------------------------

// Skips white space, "--" comments (ended by "--" or a line feed) and "/*" comments.
void vn_skip_blanks(const char** cursor);
// vn_skip_blanks, then true when the next character is `c`.
bool vn_peek(const char** cursor, char c);
// Consumes a comma (and the white space and comments after it) when it is the next significant
// character.
bool vn_skip_comma(const char** cursor);
// Scans an identifier (`identifier`) or a type reference; the characters from the old cursor
// (skipped white space included), 0 with the cursor unchanged when none.
size_t vn_scan_name(const char** cursor, bool identifier);
// Whether the value ends at *cursor: 2 end of text or a separating comma, 1 "}", 0 otherwise.
int32_t vn_at_value_end(const ct_type_entry* type, const char** cursor, bool comma_separates);

// ---- Names and references ----------------------------------------------------------------------

// Looks up a value reference at *cursor: 0 with *value null when there is none; 0 with the
// (copied, with `copy`) value when found; 22 for an incompatible type; a copy's code.
int32_t vn_value_reference(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value,
                           bool copy);
// The value-reference lookup of vn_value_reference without the copy: 0 with the reference's
// index in *index (0xFFFFFFFF when the name is no reference) and the cursor after the name; 22
// for an incompatible type.
int32_t vn_reference_index(VyrGlobal* world, const ct_type_entry* type, const char** cursor, uint32_t* index);
// The marked-object kind of a handle (0: no marked object), asked as every marked-object
// query of the reader is: with the decoding flags' SMART_POINTER bit set for the query.
int32_t vn_marked_kind(VyrGlobal* world, intptr_t handle);
// Frees a value that a parser built (or a reference's copy), of type `type`.
void vn_free_value(VyrGlobal* world, const ct_type_entry* type, void* value);
// The index of the component, named number, enumerator or named bit called `name` (of
// `length` characters), or -1.
int32_t vn_name_index(VyrGlobal* world, const ct_type_entry* type, const char* name, size_t length);
int32_t vn_named_number_index(VyrGlobal* world, const ct_type_entry* type, const char* name, size_t length);
// Raises `code` with the argument "component#text" (cut to 1023 characters) and returns it.
int32_t vn_raise_component_error(VyrGlobal* world, int32_t code, const char* component, const char* text);

// ---- OBJHANDLE values --------------------------------------------------------------------------

// Tries the OBJHANDLE file form at *cursor: 0 with *value null when the text is not of it.
int32_t vn_objhandle_file_value(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value);
// Builds the value of an OBJHANDLE type from a file reference (mode 0: `file` is a handle;
// mode 1: a name to mark unless it is already a handle).
int32_t vn_make_objhandle_value(VyrGlobal* world, const ct_type_entry* type, const vn_file_ref* ref, int32_t mode,
                                void** value);
