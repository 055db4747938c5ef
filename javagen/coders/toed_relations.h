// Open types resolved through information object sets: the relation analysis that the
// set-up of the time-optimized coders runs over the model (which components are keys of a
// component relation, which come before the components they depend on, which types make
// their value the coder's scope), the predicates by which the decoders decide that an open
// type can be decoded automatically, and the writer of the generated lookup code that
// finds the governing type of an open type from the key values decoded before it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct at_notation;
struct codegen_model;
struct constraint_node;
struct gen_field;
struct gen_type;
struct toed_ctx;

// Bits of the relation flags of a type (toed_relation_flags).
enum : uint32_t {
    TOED_RELATION_REACHED = 0x1,  // a component relation reaches the type (it holds a key or a related open type)
    TOED_RELATION_FORWARD = 0x8,  // a related component comes before a key it depends on
    TOED_RELATION_BACKWARD = 0x10, // every key a related component depends on comes before it
    TOED_RELATION_TABLE = 0x20,   // a component has a record together with a table constraint's class field
    TOED_RELATION_INSIDE = 0x40,  // a relation lies in a component type
};

// Bits of the flags of a relation record.
enum : uint16_t {
    TOED_RECORD_KEY = 0x1,      // counted as a key
    TOED_RECORD_FORWARD = 0x8,  // the component comes before a component it depends on
    TOED_RECORD_BACKWARD = 0x10, // it comes after all of them
};

// The relation record of a component that takes part in a component relation.
struct toed_relation_record {
    const gen_field* class_field = nullptr; // the class field of the component's table constraint
    int32_t number = 0;                     // running number in walk order, from 1 per starting type
    int32_t highest = 0;                    // the highest number among the components it refers to
    uint16_t reference_count = 0;           // at-notations whose referenced component has a record
    uint16_t flags = 0;                     // TOED_RECORD_*
    bool completed = false;
};

// The path element that stands for the element being decoded of a SET OF or SEQUENCE OF.
inline constexpr uint16_t TOED_PATH_LIST_ELEMENT = 65535;

// One at-notation reference of a component relation, as the lookup writer uses it.
struct toed_relation_ref {
    std::vector<uint16_t> path;            // component indices from the starting type
    bool optional_on_path = false;         // the path passes a CHOICE alternative or an optional component
    const at_notation* reference = nullptr;
    const gen_field* component = nullptr;  // the referenced component
    const gen_field* class_field = nullptr; // the object class field the component's value must equal
};

// The analysis of the set-up, run at the end of toed_prepare.
void toed_analyse_relations(codegen_model* model);

// The relation flags of the type combined with those of the last type of its reference chain.
uint32_t toed_relation_flags(const gen_type* type);
// The relation record of a component, or none.
const toed_relation_record* toed_relation_record_of(const gen_field* component);
// Whether the decoder of the type makes its value the coder's scope while it decodes it:
// a relation reaches the type and the type is not inside another structured type.
bool toed_needs_scope(const gen_type* type);
// Whether the reference starts from the outermost type of the relation (the coder's scope).
bool toed_relation_uses_scope(const gen_type* enclosing, const at_notation* reference);
// Searches the components below `type` for `target`, appending the indices to the path
// from `level` on; true when found.
bool toed_relation_path(const gen_type* type, const gen_field* target, toed_relation_ref* ref, int level);
// The single key field of an object class (UNIQUE, not OPTIONAL, no type field, not the
// internal index field), or none.
const gen_field* toed_unique_index_field(const gen_type* object_class);
// Whether the lookup code can be written for the open type under the enclosing type.
bool toed_relation_resolvable(const gen_type* enclosing, const gen_type* open_type, const constraint_node* constraint);
// The table constraint of an open type that the decoders use (a component relation or a
// type constraint), or none.
const constraint_node* toed_open_type_constraint(const gen_type* type);
// The generated type that a type constraint (kind 17) on an open type names, or none: also
// none for an information object class, a field setting or an object set, which name no
// type of values.
const gen_type* toed_open_type_fixed_type(const constraint_node* constraint);
// The Java text that names the object set's generated constant.
std::string toed_object_set_reference(const gen_type* set);
// The generated type of the object set of a table constraint (or of the one a component
// relation holds), or none.
const gen_type* toed_constraint_object_set(const constraint_node* constraint);
// Writes the lookup code: the open type value's context (it must have a parent), its
// component relation constraint and the Java variable (an ASN1Type) that receives the
// found type or null.
void toed_write_object_lookup(toed_ctx* ctx, const constraint_node* constraint, const char* result);
// The scope statements of a decoder of a type that needs the scope: the save into a
// variable of the depth and the restore.
void toed_write_scope_save(const toed_ctx* ctx);
void toed_write_scope_restore(const toed_ctx* ctx);
// How a rule's decoder decodes an open type automatically: the interface of the classes
// it can decode, the Java call that decodes the octets as the object given (a text), the
// value's access prefix, whether the value is built as a new object, and whether failures
// are wrapped with the type's name (detailed messages).
struct toed_auto_open_type {
    const char* decodable;
    std::function<std::string(const char* decodable_object)> call;
    const char* prefix;
    bool build_new;
    bool detailed;
};
// Writes the automatic decoding of an open type governed by a component relation whose
// lookup can be written: the lookup, the decoding as the found type, and the opening of
// the block "if (!processed<N>) " in which the caller writes the octets and which it
// closes. False, writing nothing, when the relation cannot be resolved.
bool toed_write_auto_open_type_table(toed_ctx* ctx, const constraint_node* constraint, const toed_auto_open_type& form);
// The same for a rule whose decoder first stores the open type's octets (BER): after them,
// the lookup and the decoding of the stored octets as the found type (the call decodes
// them, reading the value's stored encoding itself).
bool toed_write_auto_open_type_stored(toed_ctx* ctx, const constraint_node* constraint, const toed_auto_open_type& form);
// Clears the analysis (the start of a run).
void toed_relations_reset();
