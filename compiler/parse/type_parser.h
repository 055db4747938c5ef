// The type notation parser: the Type production of X.680/X.681 wherever a type may
// stand (type and value set assignments, components, SEQUENCE OF and SET OF elements,
// tagged types, parameters, class fields). Built-in types that carry nothing of their
// own are the shared predefined nodes; type references are bound through the name table
// (a forward placeholder when the name is not yet defined); constructed types get their
// lists from the component-list parser (component_lists.h). Constraints and directive
// comments that follow a type are read by parse_type_suffix (check/module_local_directives.h).
//
// Every function reads from the current token. Syntax errors are reported through
// report_error and recover as the recovery state says (recovery.h); a function that
// returns a type returns none when it reported an error that returned.
#pragma once

#include <cstdint>

struct type_node;
struct tag_record;
struct name_atom;
struct name_binding;
struct outline_item;
struct captured_line;
struct value_node;
struct constraint_node;
struct named_number_cell;
struct module_record;

// The state of the type parser, cleared by type_parser_reset.
struct type_parser_state {
    uint8_t in_extension;            // the component list being read is past its "..."
    uint16_t extension_state;        // how the last list ended: 1 with its marker, 2 with a second one
    uint16_t component_depth;        // nesting of SET and SEQUENCE lists (ANY DEFINED BY is legal inside)
    int32_t missing_identifier_line; // first NamedType without identifier ...
    module_record* missing_identifier_module; // ... in this module
    int32_t keyword_line;                     // line of the current INTEGER keyword or DefinedType
    int32_t depth;                            // types being read inside one another
};

// Most types that may be read inside one another; one more is the fatal C0299S.
constexpr int32_t TYPE_NESTING_LIMIT = 256;
extern type_parser_state type_parser;

// Clears the parser state; run at the start of a compilation.
void type_parser_reset();

// A Type. A typereference, or in 2008 syntax an identifier followed by ".", is a
// DefinedType; anything else a built-in or selection type.
type_node* parse_type();

// A type followed by its constraints and directive comments.
type_node* parse_type_with_constraints();

// A built-in type by the current token; none after the syntax error A0120E "an ASN.1
// type".
type_node* parse_builtin_type();

// An identifier followed by "<" is a SelectionType; any other identifier is the syntax
// error A0151E; other tokens go to parse_builtin_type.
type_node* parse_builtin_or_selection();

// A DefinedType: a typereference with what follows it, or in 2008 syntax an identifier
// starting a type taken from an object.
type_node* parse_defined_type();

// What follows a typereference that has been read: a MACRO instance, an external
// reference «Module.Type», a field type, a parameterized reference, or a plain reference
// bound by parse_type_reference. `item` is the outline item opened for the name.
type_node* parse_type_after_reference(name_atom* name, outline_item* item);

// The type node that a typereference stands for, by the name's binding (a forward
// placeholder when the name is not yet bound). With `no_parameters` a "{" after the name
// does not start an actual parameter list.
type_node* parse_type_reference(name_atom* name, bool no_parameters);

// An ObjectClassFieldType after the class: "." and the field path; a form-27 node.
type_node* parse_field_type(name_atom* class_name, type_node* class_type, outline_item* item);

// TYPE-IDENTIFIER, ABSTRACT-SYNTAX and ObjectDescriptor read as references by name; in
// 2008 syntax the two classes followed by "." give a field type.
type_node* parse_class_or_type_identifier();

// "[": a tagged type, or in 2008 syntax an encoding prefix.
type_node* parse_tagged_type();

// The tag after "[" up to and including "]": class and number. `line` receives the
// captured line of the tag for messages placed there (none allowed).
tag_record* parse_tag(captured_line** line);

// A SignedNumber as a value of the type ("-" NUMBER, NUMBER); A0369W for -0.
value_node* parse_signed_number(type_node* type);

// "(" SignedNumber or DefinedValue ")" as a value of the type.
value_node* parse_number_or_defined(type_node* type);

// The "(" number ")" after the identifier of a named number, named bit (`bit`: a plain
// NUMBER) or enumeration: an entry of the predefined INTEGER type named `name`, made at
// `line`, holding a SignedNumber in payload 1 or the DefinedValue read in payload 2
// (payload 1 none). None after an error that returned.
value_node* parse_named_entry_number(name_atom* name, int32_t line, bool bit);

// The braced named numbers of INTEGER and named bits of BIT STRING, from "{" to "}".
named_number_cell* parse_named_numbers();
named_number_cell* parse_named_bits();

// INSTANCE OF DefinedObjectClass with an optional table constraint, after INSTANCE.
type_node* parse_instance_of();

// TypeAssignment after the name (the current token is "::="): the type, or a class
// definition, bound to the name in the module. Returns the binding of the name, or none
// when the definition was dropped. `flag` is kept in the binding's user word.
name_binding* parse_type_assignment(name_atom* name, int32_t flag, module_record* module);

// ValueSetTypeAssignment after the name: the governing type, "::=" and the value set;
// the binding, or none.
name_binding* parse_value_set_assignment(name_atom* name, int32_t flag, module_record* module);

// Binds a typereference to its defined type, defined at `line`: a forward placeholder of
// the name is filled in, an imported one becomes local (C0214I). `fresh` (none allowed)
// is set when the binding was made afresh beside an existing definition under
// -ignoreRedefinedAssignments (the caller then drops the definition). Returns the
// binding, or none after A0146E. `flag` is kept in the binding's user word.
name_binding* define_type_name(name_atom* name, type_node* type, int32_t flag, module_record* module,
                               int32_t line, bool* fresh);

// The SEQUENCE OF / SET OF nesting level (counted from `level`) at which a component
// named `name` is found below the type, or 0 when there is none.
int nesting_of_field(type_node* type, const name_atom* name, int level);

// Parses the deferred single values of a constraint tree as values of the constrained
// type, from their saved positions.
void resolve_constraint_values(constraint_node* constraint, type_node* type);
