// Names inside a type: fields and presence members, CHOICE alternatives, enumerators,
// named numbers and bits, the derived constants ("_present", "_present_byte",
// "_chosen", "_byte") and the members of unnamed nested types. Every name goes into the
// name registry with the model slot that receives it, in the scope on top of the stack.
#pragma once

struct gen_type;
struct gen_field;
struct naming_scope;

// Names the members of one type once (dispatching by kind), in the current scope.
void name_type_members(gen_type* type);
// The kind-specific parts.
void name_struct_fields(gen_type* type, naming_scope* scope);
void name_choice_alternatives(gen_type* type, naming_scope* scope);
void name_enumerators(gen_type* type, naming_scope* scope);
void name_named_numbers(gen_type* type, naming_scope* scope);

// With -helperNames: a component whose type carries HelperMacro while its parent does
// not, and whose type is no defined type, gets "C1154W" and loses the directive bit.
void check_helper_macro(const gen_field& field, const gen_type* parent, const char* scope_name);
