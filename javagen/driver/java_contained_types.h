// Contained types of contents constraints in the Java model. The checks register the type
// named in CONTAINING under a generated name ("TypeForValue1") as the PDU that contained
// values are coded as: a reference to a constrained wrapper that carries the directives
// given to the contained type. Where that wrapper holds nothing but an empty directive
// element over a reference to a named type, the copy is the named type itself; in Java it
// gets no class of its own, and the named type takes its place in the model: it becomes
// the PDU, with the coder methods of a PDU, and the contents-constraint types hold it.
#pragma once

struct codegen_model;
struct gen_type;

// The named type of the model that a type stands for when it is the generated copy of a
// contained type (a type the checks made, referring to a wrapper without constraints or
// directives of its own over a plain reference to a named type), or none.
const gen_type* java_contained_copy_target(const codegen_model* model, const gen_type* type);

// Puts the named types in the place of their copies: in the contents-constraint types, in
// the PDU list (once; a copy of a type that is already a PDU leaves the list) and with the
// copy's PDU marks; the copies leave the model's type lists. Runs before the Java names
// are fixed.
void java_merge_contained_copies(codegen_model* model);

// A named type that took a copy's place is named in code of the contents-constraint types,
// which are often nested classes named after their component ("shade OCTET STRING
// (CONTAINING Shade)" makes a nested class Shade): where a nested class of its module has
// its name, the type is named with its package, so that no nested class hides it. Runs
// after the Java names are fixed.
void java_qualify_contained_types(const codegen_model* model);
