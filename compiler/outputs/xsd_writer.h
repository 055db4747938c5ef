// The XML Schema writer shared by the basic XER schema phase (printxsd, xsd_writer.cpp)
// and its Extended XER mode (printexsd, exsd_mode.cpp): the writer state, the schema
// name registry's records and the functions the two files call of each other.
//
// A schema file names its global types after the ASN.1 types: each global definition is
// an `xsd_type_ref` (the node whose name is used and the node that is written), and each
// distinct use of a base name is a user (`xsd_name_entry`) whose final name may carry
// the module name and a counter to keep equal names of different types apart.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

struct type_node;
struct module_record;
struct component_record;
struct value_node;
struct codegen_model;
struct instruction_set;

// One distinct pair of naming node and written type.
struct xsd_type_ref {
    type_node* naming;      // the node whose name the definition carries
    type_node* written;     // the node whose content the definition holds
    module_record* module;  // the module of the naming node's definition, or none
    const char* name;       // the schema name (a type reference name or a generated name)
    bool generated_name;    // the name was made by the writer (no ASN.1 name)
    xsd_type_ref* next;
};

// One user of a base name in the registry.
struct xsd_name_entry {
    xsd_name_entry* next;
    const char* name;
    xsd_type_ref* record;
    bool defined;           // its global definition was written in the current file
    bool used;              // its final name was handed out
    bool module_qualified;
    int32_t counter;        // 0: no number
};

// Occurrence attributes of an element.
struct xsd_occurs {
    int64_t minimum = -1;   // -1: none
    int64_t maximum = -1;   // -1: none, -2: unbounded
    bool extension = false;
    int32_t version = 0;
};

// Element kinds of xsd_write_element and of exsd_form_attribute.
enum : int {
    XSD_GLOBAL_ELEMENT = 0,
    XSD_COMPONENT_ELEMENT = 1,
    XSD_VALUE_ELEMENT = 2,
};

// The writer state of the running phase.
struct xsd_writer_state {
    bool extended;             // Extended XER mode (printexsd)
    FILE* out;                 // the schema file being written
    const char* file_name;
    int32_t level;             // indentation level
    int32_t errors_at_start;   // error count when the file was opened
    module_record* root;
    codegen_model* model;
    // Extended XER state.
    bool element_form_qualified;
    bool attribute_form_qualified;
    const char* target_namespace; // URI of the first PDU's NAMESPACE instruction, or none
    type_node* first_pdu;
    const char* first_pdu_name;
    const char* prefix;           // "xml" when the target namespace is the XML namespace
};
extern xsd_writer_state xsd;

// The namespace of the maker's schema extensions, bound to the prefix vyr.
extern const char XSD_VYR_NAMESPACE[];

// The writer (xsd_writer.cpp).
void xsd_write_phase(module_record* root);
// Writes one line at the current level; a negative change is applied first, a positive
// one after the line.
void xsd_print(int level_change, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The record of a type node used in a schema (made on first use).
xsd_type_ref* xsd_record_for(type_node* type);
// The final name of a record, queued for a global definition; with the namespace prefix
// in Extended XER mode.
std::string xsd_reference_name(xsd_type_ref* record);
// The content class (0-3) of a type.
int xsd_content_class(type_node* type);
// The type that decides the XML form of a type.
type_node* xsd_ultimate(type_node* type);
// The schema name of a type node, or none for an unnamed type.
const char* xsd_schema_name(type_node* type);

// Extended XER mode (exsd_mode.cpp).
// The final instruction set of a type (the first wrapper that carries one), or none.
instruction_set* exsd_instructions(type_node* type);
bool exsd_is_attribute(type_node* type);
bool exsd_text_flag(type_node* type);
// The namespace URI of a type's NAMESPACE instruction, or none.
const char* exsd_namespace(type_node* type);
// The replacement name of a type's NAME instruction, or none.
std::string exsd_replacement_name(type_node* type);
// The element name of a type: its NAME instruction's name in Extended XER mode, else its
// schema name or built-in XML name.
std::string xsd_element_name(type_node* type);
// The form attribute text of an element or attribute (kinds XSD_*), reporting C1155E.
std::string exsd_form_attribute(type_node* type, int kind, const char* name, int32_t line, bool pdu);
// The names of the instructions of a type that the writer cannot express ("" for none).
std::string exsd_unsupported_instructions(type_node* type);
// C1189E for an element or attribute whose type has instructions the writer cannot express.
void exsd_check_instructions(type_node* type, const char* what, const char* name, int32_t line);
// One xsd:attribute declaration for a component.
void exsd_write_attribute(component_record* component);
// The XML text of a DEFAULT value of the type.
std::string xml_value_text(value_node* value, type_node* type);
// Sets the namespace state for the file whose first PDU is `pdu`.
void exsd_start_file(type_node* pdu, const char* pdu_name);
// The xmlns, targetNamespace and form-default lines of the schema element.
void exsd_write_namespace_lines();
