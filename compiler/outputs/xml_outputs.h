// What the XML-schema writers share: the DTD writer, the XSL style-sheet writer and the
// XSD writers (basic and Extended XER). The writer state and its reset, the choice of the
// types that get a file and the file names, the comment header of every file, escaping,
// ASN.1 comments as XML comments, element names of types and the type that decides the
// XML form of a type.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct type_node;
struct component_record;
struct module_record;
struct comment_record;
struct name_list;

// What the running generator writes.
enum xml_generator_mode : int32_t {
    XML_MODE_STYLESHEET = 0,
    XML_MODE_DTD = 1,
    XML_MODE_XSD = 2,
};

// The writer state shared by the four generators (one per process; xml_schema_reset,
// declared in output_resets.h, clears it).
struct xml_writer_state {
    xml_generator_mode mode;
    bool extended_xer;         // set by the Extended XER phase, cleared by the basic XSD phase
    module_record* root;       // the module passed to the running phase
    FILE* output;              // the file being written
    int32_t current_line;      // source line given to DTD elements created next
    int32_t current_component_line; // line of the component being walked, 0 outside components
    bool large_output_warned;  // C0577W was issued in the running phase
};
extern xml_writer_state xml_writer;

// Services of the driver that the writers use (the driver installs them at start-up;
// with a slot empty the header leaves the item out).
struct xml_output_hooks_table {
    // Writes the summary of the options and file names of the command line in its
    // tab-indented form, starting with "\tOptions and file names specified:".
    void (*options_summary)(FILE* stream);
    // The time the compilation started, as ctime gives it without its line end.
    const char* (*start_time)();
};
extern xml_output_hooks_table xml_output_hooks;

// The product version written in the header of every file.
extern const char* const XML_HEADER_VERSION;

// Writes the comment header that starts every DTD, style sheet and XSD file.
void xml_file_header(FILE* stream);

// The escaped text of one character code: the five XML entities, "&#x%lX;" for codes
// below 32 and above 126, otherwise the character itself. The text lives in a static
// buffer that the next call overwrites.
const char* xml_escape_char(uint32_t code);

// Writes the ASN.1 comments of the list (delimiters included) as XML comments with no
// "--" inside, each followed by a line end when `line_ends`. A comment that becomes
// empty is written only when the one before it was not empty (the first one when
// `first_empty_allowed`).
void xml_comment_lines(FILE* stream, const comment_record* comments, bool line_ends, bool first_empty_allowed);

// The file name of a per-PDU file: the output directory (when one is set), the type's
// file-base name made a plain file name (no directory part), and the extension.
std::string pdu_output_file_name(type_node* type, const char* extension);

// Whether a file name given by a directive may be written: true for a relative name
// that does not climb out of its directory with "..". Otherwise reports C0948E naming
// the directive (`directive`, e.g. "DTD") at the line and returns false.
bool xml_directive_file_name_allowed(const char* name, const char* directive, int32_t line);

// The element name of a type: in Extended XER mode a NAME instruction's replacement
// name, otherwise xml_type_name (the type reference name or the built-in type's XML
// name). The text lives in the compiler heap.
const char* xml_type_element_name(type_node* type);

// Flags of xml_ultimate_type.
enum : uint32_t {
    XML_ULTIMATE_STOP_AT_WRAPPER = 1, // stop at the first constrained-type wrapper
    XML_ULTIMATE_STOP_AT_PREFIX = 2,  // stop at an encoding-prefixed type
};
// The type that decides the XML form of a type: references, selections, tags,
// constrained-type wrappers, fields and value sets followed to their types; none when
// the type does not resolve.
type_node* xml_ultimate_type(type_node* type, uint32_t flags = 0);

// The type that a contents constraint (CONTAINING without ENCODED BY) on the type, or on a
// constrained node on its chain of tags and references, names; none otherwise.
type_node* xml_contained_type(type_node* type);

// Whether the type node of a type assignment is a PDU that the user defined (not a type
// the compiler made itself).
bool is_pdu_type(type_node* type);

// Whether a component is left out of every model: removed from generated output, a
// COMPONENTS OF entry, or without identifier.
bool xml_component_skipped(const component_record* component);

// The components of a SEQUENCE or SET (the list with COMPONENTS OF expanded) or the
// alternatives of a CHOICE, given its ultimate type; none for other forms.
component_record* xml_components(type_node* ultimate);

// The XML value category of the element type of a list (1 values without wrapper, 3
// delimited items, 4 decided by the next tag); 3 for forms without a category.
int xml_list_category(type_node* element_type);

// A directive of the DTD, Stylesheet or XSD kind found on a type: on the type or on a
// constrained-type wrapper on its chain of references.
struct xml_schema_directive {
    bool present;
    const char* file; // the file the directive names, or none
};
// `dir2_bit` is DIR2_DTD, DIR2_STYLESHEET or DIR2_XSD.
xml_schema_directive xml_find_schema_directive(type_node* type, uint32_t dir2_bit);

// The second global directive word (DIR2_* bits of the global directives, such as the
// global DTD and Stylesheet directives).
uint32_t xml_global_directive_word();

// The A0832E check that every generator makes before writing a file: true when the file
// may be written (no component identifier is missing, or the error was downgraded).
bool xml_identifiers_check();

// The name of the assignment whose type node is `type` in the root module, or the name
// used for messages.
const char* xml_assignment_name(type_node* type);

// The types that the field of an open type or ObjectClassFieldType takes in the objects
// of the object set its table constraint names: unique, in object order; object-set
// references are followed and unions walked; an extension or exception marks the set
// extensible and only its root is walked. `type` is the constrained type (the wrappers
// are searched for the table constraint).
struct xml_object_set_types {
    bool has_table;   // a table constraint names an object set
    bool extensible;  // the set is extensible
    std::vector<type_node*> types;
    std::string set_name; // the object set's reference name ("" for a set written in place)
};
xml_object_set_types xml_collect_object_set_types(type_node* type);

// The PDU types among the type assignments of the root module of the running phase, in
// order.
std::vector<type_node*> xml_root_pdus();

// The per-PDU phases (DTD and XSL): which types get a file and how large output is
// reported.
struct xml_per_pdu_phase {
    uint32_t directive_bit;     // DIR2_DTD or DIR2_STYLESHEET
    const char* extension;      // ".dtd", ".xsl"
    const char* directive_name; // "DTD", "Stylesheet" (for C0948E)
    const char* not_pdu_format; // C0944W, C0820W
    bool all_pdus;              // the option or global directive is in force
    // C0577W arguments: the file kind ("DTD"/"XSL"), option, global directive, and the
    // GUI wording of the file kind.
    const char* kind;
    const char* option;
    const char* global_directive;
    const char* gui_kind;
    // Writes one file for the PDU and returns its size in bytes.
    uint64_t (*write_pdu)(type_node* type, const char* file_name);
};
// Walks the type assignments of the root module in order and writes the files.
void xml_run_per_pdu_phase(module_record* root, const xml_per_pdu_phase& phase);

// The file names written for PDU types in this compilation: the last one recorded for a
// type and generator, or none.
void xml_record_file(type_node* type, xml_generator_mode mode, const std::string& file_name);
const char* xml_recorded_file(const type_node* type, xml_generator_mode mode);

// The built-in name of a type's ultimate form ("BOOLEAN", "BIT STRING", ...), or, with
// `underscore`, its underscore form ("BIT_STRING", ...).
const char* xml_base_type_name(type_node* type, bool underscore);

// The control-character names of the DTD and XSD models, for codes 0-31 ("nul" ...); the
// empty text for tab, line feed and carriage return.
extern const char* const xml_control_names[32];
