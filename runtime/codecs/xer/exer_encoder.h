// The E-XER encoder (X.693 extended XML encoding rules, rule id 8): the state of one call (the
// writer), the frame of one value, the value walk that wraps every value in its element (name,
// namespace prefix, PI-OR-COMMENT texts, start tag with its attributes, empty forms,
// DEFAULT-FOR-EMPTY), the per-kind encoders and the simple-content writers that spell the
// characters of a value by its content-form code.
//
// E-XER extends XER: the writer and the frame each begin with the XER record of the same name
// (`out`, `x`), so the XER family's output (xer_put_text, xer_newline, the byte window), its
// value location (frame_follow_pointer), its element names and its error context serve both.
// The column of the current line is the writer's (`out.column`).
//
// One encode runs as: exer_encode (exer_encode_entry.cpp) opens the codec call frame, checks
// the PDU, runs the constraint check, opens the output, writes the prolog and hands the PDU to
// exer_encode_pdu, which collects the namespaces the value uses and calls exer_encode_value
// (exer_value_walk.cpp). The walk names the element, writes the start tag
// (exer_start_tags.cpp), calls the kind's encoder from the world's linked table and writes the
// end tag. The encoders of constructed kinds (exer_encode_constructed.cpp) call the walk again
// for each element child and exer_write_simple_content for attribute values and LIST items.
//
// Every per-kind encoder and simple-content writer takes the frame only, writes only content,
// keeps the column up to date, and fails only through raise_error, which never returns while
// encoding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/codecs/xer/xer_encoder.h"
#include "runtime/core/exer_instructions.h"

// The run-time message rows that the E-XER encoder raises beside the XER ones.
enum : int32_t {
    EXER_ROW_ATTRIBUTE_REPEATED = 215,
    EXER_ROW_EMBED_VALUES = 230,
    EXER_ROW_NAME_CONFLICT = 232,
    EXER_ROW_EMPTY_DEFAULT_FOR_EMPTY = 233,
    EXER_ROW_LIST_WHITESPACE = 235,
    EXER_ROW_USE_ORDER_FIELD = 236,
    EXER_ROW_USE_ORDER_SIZE = 237,
    EXER_ROW_URI = 227,
    EXER_ROW_DECIMAL_EXPONENT = 239,
    EXER_ROW_DECIMAL_MINUS_ZERO = 240,
    EXER_ROW_DECIMAL_SPECIAL = 241,
    EXER_ROW_USE_ORDER_DUPLICATE = 244,
    EXER_ROW_ANY_ATTRIBUTE = 245,
    EXER_ROW_COLLAPSE = 247,
};

// Frame flags (exer_enc_frame::flags).
enum : uint32_t {
    EXF_CONTENTS = 0x1,        // embedded value of a contents constraint
    EXF_ATTRIBUTE = 0x2,       // the value is written inside its parent's start tag
    EXF_TYPE_NAMED = 0x4,      // list items named by their type
    EXF_NAME_DECIDED = 0x8,    // element name already decided
    EXF_LIST_ITEM = 0x10,      // LIST item: no whitespace in strings
    EXF_ANY_ATTRIBUTES = 0x20, // member of an ANY-ATTRIBUTES list
    EXF_VALUE_ONLY = 0x40,     // a writer leaves its integer result in `number`
    EXF_EMBED_PENDING = 0x80,  // an EMBED-VALUES text follows this value
    EXF_NO_LAYOUT = 0x100,     // no line breaks inside
    EXF_START_TAG = 0x200,     // start-tag phase
    EXF_FOLLOW_ANY_ATTR = 0x400,
    EXF_ENDS_LINE = 0x800,     // a CHOICE alternative that ends its line
    EXF_CHILD_WRITTEN = 0x1000,
    EXF_BLANK_CONTENT = 0x2000, // empty content written as a single space (DEFAULT-FOR-EMPTY)
    EXF_NO_CONTROL = 0x4000,    // no control characters written as empty elements
    EXF_EMBED_TEXT = 0x8000,    // a text of an EMBED-VALUES list
};

// Frame modes.
enum : uint8_t { EXM_VALUE = 0, EXM_LIST = 1, EXM_ROOT = 2, EXM_NESTED_PDU = 3 };

// Content-form codes: the slots of the simple-content writer table.
enum : uint32_t {
    EXER_FORM_NUMBER = 0,
    EXER_FORM_IDENTIFIER = 1,
    EXER_FORM_STRING_PTR_BASE64 = 2,
    EXER_FORM_STRING_PTR_TEXT = 3,
    EXER_FORM_OCTETS_BASE64 = 4,
    EXER_FORM_OCTETS_HEX = 5,
    EXER_FORM_STRING_FIXED_BASE64 = 6,
    EXER_FORM_STRING_FIXED_TEXT = 7,
    EXER_FORM_STRING_BASE64 = 8,
    EXER_FORM_STRING_TEXT = 9,
    EXER_FORM_ANY_ELEMENT = 10,
    EXER_FORM_WIDE_BASE64 = 11,
    EXER_FORM_WIDE_TEXT = 12,
    EXER_FORM_SEQUENCE_ANY_ORDER = 13,
    EXER_FORM_QNAME = 14,
    EXER_FORM_SEQUENCE = 15,
    EXER_FORM_ANY_ATTRIBUTES = 16,
    EXER_FORM_LINKED_LIST = 17,
    EXER_FORM_OPEN_BASE64 = 18,
    EXER_FORM_OPEN_HEX = 19,
    EXER_FORM_REAL = 20,
    EXER_FORM_REAL_MODIFIED = 21,
    EXER_FORM_DECIMAL_REAL = 22,
    EXER_FORM_DECIMAL_REAL_MODIFIED = 23,
    EXER_FORM_DECIMAL_REAL_DECIMAL = 24,
    EXER_FORM_COUNT = 25,
};

// One entry of a start tag's attribute-name list.
struct exer_attribute_name {
    std::string uri;
    std::string name;
};

// The state of one exer_encode call (on the entry's stack).
struct exer_writer {
    xer_writer out;                          // output, column, line width, flags
    const exer_instruction_record* set;         // the control table's E-XER instructions
    const void* kinds;                       // the world's linked per-kind encoders (85 words)
    const void* forms;                       // the world's linked simple-content writers (26 words)
    const exer_ns_entry* namespaces;         // the namespace table
    uint32_t namespaceCount;
    const char* defaultUri;                  // the root element's default namespace, or null
    uint8_t* inUse;                          // one bit per namespace entry (most significant first), or null
    bool instanceUsed;                       // a type or nil attribute is written (xsi declared on the root)
    // The URIs that ANY-ATTRIBUTES and USE-QNAME values declared with generated prefixes, in
    // scope; the number of a prefix is its position (registration order).
    std::vector<std::string> generated;
};

struct exer_enc_frame;
using exer_enc_fn = void (*)(exer_enc_frame* frame);

// The frame of one value being written. `x` carries the value location, the type, the field,
// the indentation, the error context (x.node) and the XER writer.
struct exer_enc_frame {
    xer_enc_frame x;
    exer_enc_frame* parent;          // null above the root pseudo-frame
    exer_writer* writer;
    const exer_enc_record* record;   // the type's E-XER record
    const char* componentName;       // the component, alternative or item that the child writes
    uint32_t number;                 // 1-based number of that child (0: none)
    const char* typeName;            // for messages and xsi:type
    const char* prefix;              // element prefix, or null
    const char* elementName;         // null: the value has no element of its own
    uint8_t mode;                    // EXM_*
    uint32_t flags;                  // EXF_*
    const unsigned char* text;       // handed to simple-content writers
    uint64_t textLength;             // text length (bits for bit strings)
    uint32_t unitSize;               // 2 or 4 for wide strings
    exer_enc_frame* embed;           // the pending EMBED-VALUES item frame
    std::vector<exer_attribute_name>* attributes; // the current start tag's attribute names
    std::string qnamePrefix;         // USE-QNAME: the prefix its start tag bound to the URI
    // The item walk of a list frame (exer_next_list_item).
    struct {
        uint64_t count;
        unsigned char* array;     // array forms: the mapped elements
        void* handle;
        void* node;               // linked forms: the next node
        uint32_t elementSize;
    } walk;
};

// Raises a row whose argument is a text. Never returns.
[[noreturn]] void exer_raise_text(VyrGlobal* world, int32_t row, const std::string& text);

inline exer_writer* exer_writer_of(const exer_enc_frame* frame) { return frame->writer; }
inline unsigned char* exer_value(const exer_enc_frame* frame) { return xer_value(&frame->x); }
inline bool exer_compact(const exer_writer* writer) { return xer_compact(&writer->out); }
inline uint32_t& exer_column(exer_enc_frame* frame) { return frame->writer->out.column; }
inline bool exer_no_checks(const exer_writer* writer) { return xer_no_checks(&writer->out); }

// The record of a type index (a zero record when the table has none for it).
const exer_enc_record* exer_record_of(const exer_writer* writer, uint32_t type_index);
// The record of the type entry.
const exer_enc_record* exer_record_of_type(const exer_writer* writer, const ct_type_entry* type);
// The extras of a record, or null.
inline const exer_enc_extras* exer_extras(const exer_enc_record* record) {
    return record ? static_cast<const exer_enc_extras*>(record->texts) : nullptr;
}
inline bool exer_has_default_for_empty(const exer_enc_record* record) {
    const exer_enc_extras* e = exer_extras(record);
    return e && e->default_value;
}

// --- Entry (exer_encode_entry.cpp) -------------------------------------------------------------

// Encodes PDU `pdu` under E-XER: 0 with output set, else the return code with length 0.
int32_t exer_encode(VyrGlobal* world, int32_t pdu, void* value, VyrBuf* output, uint32_t flags);
// Registers the family (entries, per-kind and content-form master tables).
void exer_codec_register();
extern const kind_table<exer_enc_fn> exer_enc_table;
extern const exer_enc_fn exer_simple_enc_table[EXER_FORM_COUNT];
// Writes a PDU value in a fresh frame below `caller` (the root pseudo-frame, or an open type's
// frame whose locator holds the pointer to the value).
void exer_encode_pdu(exer_enc_frame* caller, int32_t pdu, const ct_type_entry* type, const exer_enc_record* record);

// --- Output (exer_output.cpp) ------------------------------------------------------------------

uint32_t exer_write(exer_writer* writer, const char* text, size_t length);
// Writes and adds to the column.
uint32_t exer_put(exer_enc_frame* frame, const char* text, size_t length = 0);
void exer_new_line(exer_enc_frame* frame);
bool exer_line_overflows(const exer_enc_frame* frame, uint64_t n);
uint32_t exer_write_qname(exer_writer* writer, const char* prefix, const char* name);
void exer_write_end_tag(exer_enc_frame* frame);
uint32_t exer_write_amp_escaped(exer_writer* writer, const char* text, size_t length);
void exer_write_pi_or_comment(exer_enc_frame* frame, int position);
// A child frame of `parent` for a value of `type` at `offset` octets into the parent's value.
void exer_child_frame(exer_enc_frame* parent, exer_enc_frame* child, const ct_type_entry* type, uint32_t offset,
                      const exer_enc_record* record);
// Moves the frame's locator to the block its value slot points at; false for a null pointer.
bool exer_follow_pointer(exer_enc_frame* frame, uint32_t extent);
// The length of the element's end tag ("</" prefix ":" name ">"), 0 without an element.
uint64_t exer_end_tag_length(const exer_enc_frame* frame);
// The base of the generated prefixes: the instructions' spare prefix, else the first run of
// lower-case letters other than "xml" with which no prefix of the namespace table begins.
std::string exer_prefix_base(const exer_writer* writer);
// A generated prefix text for number n (the base text followed by n).
std::string exer_generated_prefix_text(const exer_writer* writer, uint32_t n);
// The number of the URI among the generated prefixes in scope; registers it when new
// (*declared false), else *declared true.
uint32_t exer_ns_register(exer_enc_frame* frame, const char* uri, size_t length, bool* declared);
void exer_pop_namespaces(exer_writer* writer, uint32_t n);
// The index of the namespace entry with the URI, or EXER_NO_NAMESPACE.
uint16_t exer_find_namespace(const exer_writer* writer, const char* uri, size_t length);

// --- The value walk (exer_value_walk.cpp) ------------------------------------------------------

void exer_encode_value(exer_enc_frame* frame);
// Writes a value as simple content (an attribute value, a LIST item, an EMBED-VALUES text).
void exer_write_simple_content(exer_enc_frame* frame);
bool exer_value_is_empty(exer_enc_frame* frame);
void exer_check_empty_value(exer_enc_frame* frame);
bool exer_kind_may_be_empty(const exer_enc_frame* frame);
bool exer_equals_default_for_empty(exer_enc_frame* frame);
// The type name of a type entry (reference name, or the builtin element name).
const char* exer_type_name(const VyrGlobal* world, const ct_type_entry* type);
// The identifier of a component's field entry, or null.
const char* exer_field_name(VyrGlobal* world, const ct_field_entry* field);
// The element name a component or alternative gets: the record's NAME text, else the identifier.
const char* exer_component_xml_name(const exer_enc_record* record, const char* identifier);
// The prefix of a record's namespace for an element (null in the default namespace) or, with
// `attribute`, always when it has one.
const char* exer_namespace_prefix(const exer_writer* writer, const exer_enc_record* record, bool attribute);
// Runs the per-kind encoder of the frame's type.
void exer_run_kind(exer_enc_frame* frame);
// Runs the simple-content writer of a content-form code.
void exer_run_form(exer_enc_frame* frame, uint32_t form);

// --- Start tags (exer_start_tags.cpp) ----------------------------------------------------------

// Writes the start tag; true when the element needs nothing more (empty-element tag written).
bool exer_write_start_tag(exer_enc_frame* frame);
// Writes the attribute components of a SET or SEQUENCE into the open start tag; true when the
// element gets no element content.
bool exer_write_attributes(exer_enc_frame* frame);
uint32_t exer_write_namespace_decl(exer_writer* writer, const char* prefix, const char* uri);
// Marks the namespaces the PDU's value uses.
void exer_collect_namespaces(exer_enc_frame* frame);
// Appends an attribute name to the frame's list; row 215 when it is there already.
void exer_record_attribute_name(exer_enc_frame* frame, const char* uri, size_t uri_length, const char* name,
                                size_t name_length);
void exer_free_attribute_names(exer_enc_frame* frame);
// The instance namespace prefix ("xsi" unless the table names another).
const char* exer_instance_prefix(const exer_writer* writer);
// The index of the default alternative of a USE-TYPE or USE-UNION CHOICE (0-based).
uint32_t exer_default_alternative(const exer_enc_record* record);
// The URI (none when absent) and the name of a USE-QNAME value (a SEQUENCE of an optional uri
// and a name); false when the value has no name.
bool exer_qname_parts(exer_enc_frame* frame, std::string* uri, bool* has_uri, std::string* name);
// Writes the start-tag part of a USE-QNAME value: the declaration of its URI with a generated
// prefix (none when a prefix of the table or of an enclosing element is bound to it) and the
// prefix chosen, kept in the frame for the content.
void exer_qname_start_tag(exer_enc_frame* frame);
// The prefix bound in scope to a URI: a declared prefix of the namespace table, else a
// generated one; "" when none is.
std::string exer_qname_prefix_in_scope(exer_enc_frame* frame, const std::string& uri);
// Declares, in the open start tag of a LIST whose items are USE-QNAME values, the URI of every
// item (each once, with a generated prefix unless a prefix is in scope for it).
void exer_declare_list_qnames(exer_enc_frame* frame);
// Writes the next text of the pending EMBED-VALUES list.
void exer_write_embedded_text(exer_enc_frame* frame);
// True when a SET or SEQUENCE value written with its attributes leaves no element content.
bool exer_no_element_content(exer_enc_frame* frame);

// --- Content writers and checks (exer_content_writers.cpp) -------------------------------------

void exer_write_bit_digits(exer_enc_frame* frame, const unsigned char* bits, uint64_t count, bool named);
bool exer_named_bits_known(exer_enc_frame* frame, const unsigned char* bits, uint64_t count);
void exer_write_named_bits(exer_enc_frame* frame, const unsigned char* bits, uint64_t count);
// The identifier of a named value (named number, named bit, enumeration item), or null.
const char* exer_named_item_text(const exer_enc_record* record, int64_t key);
void exer_check_string_chars(exer_enc_frame* frame, const unsigned char* text, uint64_t length, uint32_t* blanks,
                             bool final);
uint32_t exer_write_base64(exer_writer* writer, const unsigned char* data, size_t length);
// Writes escaped character text (UTF-8 octets): "&amp;", "&lt;", "&gt;" always; in attributes
// also "&quot;" and TAB, LF, CR as character references; other control characters as empty
// elements in element content, row 174 where they cannot be.
void exer_write_escaped_text(exer_enc_frame* frame, const unsigned char* text, uint64_t length);
void exer_oid_arc_check(VyrGlobal* world, int position, uint64_t arc, uint64_t* first_arcs);

// Simple-content writers (by content-form code).
void exer_put_number(exer_enc_frame* frame);
void exer_put_identifier(exer_enc_frame* frame);
void exer_put_string_base64(exer_enc_frame* frame);
void exer_put_string_text(exer_enc_frame* frame);
void exer_put_octets_base64(exer_enc_frame* frame);
void exer_put_octets_hex(exer_enc_frame* frame);
void exer_put_wide_base64(exer_enc_frame* frame);
void exer_put_wide_text(exer_enc_frame* frame);
void exer_put_any_element(exer_enc_frame* frame);
void exer_put_any_attribute(exer_enc_frame* frame);
void exer_put_qname(exer_enc_frame* frame);
void exer_put_real(exer_enc_frame* frame);
void exer_put_real_modified(exer_enc_frame* frame);
void exer_put_decimal_real(exer_enc_frame* frame);
void exer_put_decimal_real_modified(exer_enc_frame* frame);
void exer_put_decimal_real_decimal(exer_enc_frame* frame);
void exer_enc_unsupported(exer_enc_frame* frame);

// --- Per-kind encoders --------------------------------------------------------------------------

// exer_encode_simple.cpp
void exer_enc_integer(exer_enc_frame* frame);
void exer_enc_enumerated(exer_enc_frame* frame);
void exer_enc_boolean(exer_enc_frame* frame);
void exer_enc_null(exer_enc_frame* frame);
void exer_enc_bits_fixed(exer_enc_frame* frame);
void exer_enc_bits_counted(exer_enc_frame* frame);
void exer_enc_real(exer_enc_frame* frame);
void exer_enc_real_text(exer_enc_frame* frame);
void exer_enc_mixed_real(exer_enc_frame* frame);
void exer_enc_octets(exer_enc_frame* frame);
void exer_enc_fixed_string(exer_enc_frame* frame);
void exer_enc_string(exer_enc_frame* frame);
void exer_enc_wide_string(exer_enc_frame* frame);
void exer_enc_oid_array(exer_enc_frame* frame);
void exer_enc_encoded_oid(exer_enc_frame* frame);
void exer_enc_time(exer_enc_frame* frame);
void exer_enc_any(exer_enc_frame* frame);
// Writes the stored octets of an ANY or open type (XML as it stands, else hexadecimal under
// flag 0x10000000, else row 106).
void exer_write_stored_octets(exer_enc_frame* frame, const unsigned char* octets, uint64_t length);
void exer_enc_open_type(exer_enc_frame* frame);
void exer_enc_huge_integer(exer_enc_frame* frame);
// exer_encode_constructed.cpp
void exer_enc_sequence(exer_enc_frame* frame);
void exer_enc_choice(exer_enc_frame* frame);
void exer_enc_counted_list(exer_enc_frame* frame);
void exer_enc_linked_list(exer_enc_frame* frame);
// A BIT or OCTET STRING with a contents constraint: the contained value's element without
// ENCODED BY, else the container's octets (made by a nested encoder from the contained value
// when only that is given).
void exer_enc_contents(exer_enc_frame* frame);
// A field whose decoding is deferred (kinds 64, 65) that keeps its value's encoding: the named
// type's complete E-XER element, written as the field's element (the walk writes no tags
// around the field).
void exer_enc_deferred(exer_enc_frame* frame);
// A field whose decoding is deferred that holds no encoding: under IGNORE_DEFER_DECODING its
// decoded value is written as a value of the named type in the field's place (true); row 90
// without that flag, row 71 without a decoded value. False when the field keeps an encoding.
bool exer_enc_deferred_value(exer_enc_frame* frame);
// Steps through a list's items: the item frame moves to the next item; false at the end. The
// list frame's `number` counts the items (0 before the first call).
bool exer_next_list_item(exer_enc_frame* list, exer_enc_frame* item);
