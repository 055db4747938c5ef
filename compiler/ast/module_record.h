// The record of one ASN.1 module and the list of modules in parse order.
//
// The module parser makes and fills these records; the lexer's input stack reads them
// to tell which module holds a line and to switch modules when it re-reads text of
// another module; every later phase works from them. The export and import lists are
// described with the imports and exports resolution (imports_exports.h).
#pragma once

#include <cstdint>

struct name_atom;
struct name_binding;
struct outline_item;
struct comment_record;
struct value_node;
struct symbol_cell;
struct import_group;
struct module_attributes;
struct pair_record;
struct encoding_control_section;
struct namespace_spec;
struct module_list_cell;

// One assignment of a module, in source order.
struct module_assignment {
    name_atom* name;
    name_binding* binding; // the definition's binding
    module_assignment* next;
};

// Bits of module_record::flags.
enum : uint32_t {
    MODULE_MODIFIED_ENCODINGS = 0x1, // GLOBAL-DEFAULTS MODIFIED-ENCODINGS in its XER section
    MODULE_HAS_HEADER = 0x200,       // the module header is present
};

struct module_record {
    name_atom* name;                // the modulereference ("NoModuleName" without a header)
    value_node* oid;                // the DefinitiveIdentifier, or none
    value_node* iri;                // the IRI after the object identifier, or none
    int32_t tagging_default;        // 0 EXPLICIT, 1 IMPLICIT, 2 AUTOMATIC
    symbol_cell* exports;           // exported symbols, none for EXPORTS ALL or no clause
    import_group* imports;          // SymbolsFromModule groups
    module_assignment* assignments; // in source order
    module_attributes* attributes;  // the module-level directive settings
    comment_record* comments;       // comments attached to the module header
    module_assignment* reexported;  // imports that the module passes on, {symbol, binding}
    outline_item* outline;          // the module's outline item
    // Syntax fields of syntax version tracking.
    int32_t syntax_kind;                        // recorded kind: 1 later syntax, 2 1990 syntax
    int32_t external_line;                      // line of an EXTERNAL treated as the later EXTERNAL
    int32_t syntax_line;                        // line of the recorded construct
    const char* syntax_text;                    // the recorded construct's words
    uint8_t syntax_recorded;                    // a version-specific construct has been recorded
    uint8_t external_seen;                      // an EXTERNAL was parsed as the later EXTERNAL
    uint8_t syntax_fixed;                       // the ASN1VER directive decided the syntax
    int32_t end_line;                           // global line after END; 0 while the module is parsed
    name_binding* outer_names;                  // the binding at the head of the scope when the module began
    const char* name_text;                      // the module name's characters, for messages
    uint32_t flags;                             // MODULE_*
    pair_record* encoding_reference;            // the default encoding reference {reference, kind}
    encoding_control_section* encoding_control; // the ENCODING-CONTROL sections
    uint8_t made_from_name;                     // made by a reference that gave no object identifier
    uint8_t extensibility_implied;
    uint8_t exports_all;
    uint8_t imports_present;
    uint8_t root;
    uint8_t later_syntax; // using_2008_syntax() at the end of the module
    namespace_spec* control_namespace; // GLOBAL-DEFAULTS CONTROL-NAMESPACE of its XER section, or none
    // -splitForSharing: the other modules whose types this module's definitions use, the
    // visit bit of the import-cycle search, and the module's own header name once fixed.
    module_list_cell* split_dependencies;
    uint8_t split_visit;
    char* header_name;
};

// One cell of the module list.
struct module_list_cell {
    module_record* module;
    module_list_cell* next;
};

// The modules in parse order (records made by references included), each with its end
// line; none before the first module.
extern module_list_cell* module_list;

// The module being parsed (from the moment its name is known until its end), or the
// module whose text is re-read; none outside modules. Its name text is the module name
// of messages while it is set.
extern module_record* module_being_parsed;

// The binding at the head of the scope chain when the module being parsed began (none:
// the scope was empty): the names bound after it are the module's own. Set by the module
// parser whenever it sets module_being_parsed.
extern name_binding* module_scope_mark;

// One cell of the ROOT module list (filled by the ROOT directive).
struct root_cell {
    name_atom* name;
    root_cell* next;
};

// The ROOT module list: the modules that a ROOT directive names, none without one.
extern root_cell* root_list;

// The name text of a module for messages: its name_text, else its atom's text, else "".
const char* module_name_text(const module_record* module);

// Clears the module list and the module being parsed; run at the start of a
// compilation.
void module_list_reset();
