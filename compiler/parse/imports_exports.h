// Resolution of the IMPORTS and EXPORTS clauses across the parsed modules.
//
// Modules refer to one another in any order and across input files. Every imported
// symbol is bound in the importing module at once: to the definition when the exporting
// module was parsed already, to a placeholder otherwise. The placeholders of a module
// that is not parsed yet hang on a forward reference; after pass 1 `checkfwd` links them
// to the definitions that the later module provided and reports what does not match.
#pragma once

#include <cstdint>

struct module_record;
struct module_assignment;
struct name_atom;
struct name_binding;
struct type_node;
struct value_node;

// A symbol of an EXPORTS list or of the symbol list of an import group.
struct symbol_cell {
    name_atom* name;
    symbol_cell* next;
    int32_t line;
    uint8_t exported_import; // the exported name is itself imported
    uint8_t parameterized;   // written with "{}"
    name_binding* binding;   // import lists: the binding made in the importing module
};

// One SymbolsFromModule group of an IMPORTS clause.
struct import_group {
    value_node* assigned_identifier; // the module's object identifier, or none
    name_atom* module_name;
    symbol_cell* symbols;
    import_group* next;
    int32_t line;            // of a deferred group
    uint8_t deferred;        // the identifier is a value defined later in the import list
    module_record* exporter; // the exporting module when it was parsed before, else none
};

// What an exporting module gives one symbol: its binding kind (BIND_TYPEREFERENCE,
// BIND_MACROREFERENCE, BIND_VALUEREFERENCE, BIND_PARAMETERIZED_TYPEREFERENCE or
// BIND_PARAMETERIZED_VALUEREFERENCE) and the definition, or a placeholder of the kind
// (a type reference node, a value node, a parameterized record) that checkfwd links.
struct imported_entry {
    int32_t kind;
    void* definition;
};

// A symbol that a module imported from a module not parsed yet.
struct forward_symbol {
    name_atom* name;
    imported_entry* entry;
    forward_symbol* next;
    int32_t line; // 0 once a message was given for it
};

// One module that was imported or referenced before it was parsed.
struct forward_reference {
    forward_reference* next;
    name_atom* module_name;
    value_node* assigned_identifier;
    forward_symbol* symbols;
    module_record* module; // once resolved
    int32_t line;
    module_record* importer; // the first module that referred to it
};

// An entry of the register of parsed modules.
struct registered_module {
    registered_module* next;
    value_node* oid;
    module_record* module;
    uint8_t matched; // a forward reference was resolved to it
};

// The modules parsed so far, in parse order, and the forward references of the
// compilation, in the order they were made.
extern registered_module* module_register;
extern forward_reference* forward_references;

// The kind of an imported symbol from its spelling: an upper-case initial gives
// BIND_TYPEREFERENCE (BIND_PARAMETERIZED_TYPEREFERENCE when written with "{}"), any
// other BIND_VALUEREFERENCE (BIND_PARAMETERIZED_VALUEREFERENCE).
int32_t imported_symbol_kind(const symbol_cell* symbol);

// Reads Symbol {"," Symbol} at the current token (each a typereference or identifier,
// optionally followed by "{" "}"). Built-in string types that 1990 modules imported are
// reported (A1162E) and dropped; in an import list a repeated name is kept once. The list
// ends at any other token; a token that is not ';' is then reported and skipped.
symbol_cell* parse_symbol_list(bool exports);

// Reads the SymbolsFromModule groups of an IMPORTS clause and binds their symbols in the
// module's scope; returns the first group.
import_group* parse_import_list(module_record* module);

// Binds each symbol of the list in the importing module's scope (`mode` 0: the normal
// import). `exporter` is the exporting module when it was parsed, else none (the symbols
// then get placeholders on the module's forward reference).
void bind_imported_symbols(name_atom* module_name, symbol_cell* symbols, module_record* exporter,
                           value_node* assigned_identifier, int mode);

// The definition that the exporting module gives the symbol: one of its assignments that
// it exports, else one of its re-exported imports. Otherwise "A0089E" (A0089W under
// -ignoreIncompleteItems) at `line`, and a placeholder entry of the kind. `module_name`
// is the name the importer used.
imported_entry* find_exported(name_atom* module_name, name_atom* symbol, int32_t kind,
                              module_record* exporter, int32_t line);

// The forward reference of the module of that name and identifier (a reference without
// identifier matches only one without), made and appended to the list when missing.
forward_reference* forward_reference_for(name_atom* module_name, value_node* assigned_identifier,
                                         int32_t line);

// The entry of the symbol on the forward reference, made with a placeholder of the kind
// when missing.
imported_entry* forward_entry(forward_reference* reference, name_atom* symbol, int32_t kind, int32_t line);

// Resolves an external reference «Module.symbol» of the kind (a binding kind) written in
// the body of the current module: "A0248E" for the module itself, "A0482E" (A0482W
// under -ignoreIncompleteItems) for a symbol that the IMPORTS clause does not name; then
// the entry that the imported module, or the registered module of that name, gives the
// symbol, or for a module not read yet a placeholder on the module's forward reference
// (checkfwd links it). The entry's kind is that of the definition found. Never null.
imported_entry* external_reference(name_atom* module_name, name_atom* symbol, int32_t kind,
                                   value_node* assigned_identifier, int32_t line);

// True when the two object identifier values denote the same identifier, compared arc by
// arc (value references followed; an arc whose number cannot be found does not compare).
// With `reporting`, arcs whose numbers agree but whose identifiers differ (apart from the
// synonyms of the top arcs) give "A0252W" naming that module. `names_differ`, when given,
// is set when such an arc was met.
bool compare_module_oids(value_node* a, value_node* b, const module_record* reporting, bool* names_differ);

// The arcs of an OBJECT IDENTIFIER value as text, separated by blanks ("iso(1) 2 3"),
// in the pooled heap.
const char* oid_value_text(value_node* oid);

// The module registered under the object identifier, or none.
module_record* module_name_by_oid(value_node* oid);

// The registered module of that name whose identifier matches (a module or a reference
// without identifier matches any), or none.
module_record* find_registered_module(name_atom* name, value_node* oid);

// Adds a module to the register: "A0205W" for a module of the same name and the same
// (or no) identifier, "A0261E" for two names with equal identifiers.
void register_module(value_node* oid, module_record* module);

// The start of a module body: the symbols that earlier modules imported from this module
// before it was parsed must not name a MACRO ("C0093E").
void check_forward_references_to(module_record* module);

// The end-of-module checks of the module body, in the order the module parser calls
// them: the export list, the unresolved typereferences of the assignments ("A0091E"),
// the re-exported imports, and the imports of earlier modules from this module.
void check_exports(module_record* module);
void check_unresolved_types(module_record* module);
void collect_reexported_imports(module_record* module);
void check_import_export_use(module_record* module);

// Called for every binding of the module that is unbound at the end of its body: a name
// that is still not defined gives "A0256W" (or is taken as a misspelt built-in type,
// "A1277W").
void check_unbound_name(name_atom* atom, name_binding* binding);

// Binds the module's imported symbols again (a re-read of its text while another module
// is being parsed).
void rebind_module_imports(module_record* module);

// Binds the names that a module imports and defines (its assignments), so that its text
// can be re-read while another module is being parsed.
void bind_module_names(module_record* module);

// The resolution phase after pass 1: links every placeholder of a forward reference to
// the definition that the later module provided and reports what does not match. With
// `final` false (errors were counted in pass 1) only the linking is done.
void checkfwd(bool final);

// The module that imports the symbol whose placeholder `placeholder` is (a type reference
// still unbound) from a module that no input holds, the line of that import and the name of
// the missing module; none for any other node. Meaningful once checkfwd(true) has looked for
// every module.
module_record* missing_module_importer(const type_node* placeholder, int32_t* line, name_atom** missing);

// For a GDMO input: every type that the module "GDMO-Referenced-Types-And-Values"
// imports and that is in the working set (a type assignment of the list
// `working_set`) gets TYPE_ATTR2_GDMO_IMPORTED in its attribute record, made when the
// type has none. Value and parameterized imports, and types left out of the working
// set, are not marked.
void mark_gdmo_imported_types(module_record* gdmo_module, module_assignment* working_set);

// Clears the register, the forward references and the other lists of this file.
void imports_exports_reset();
