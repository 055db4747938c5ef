// The name table and the scope chain.
//
// Every name of a compilation is interned once: one `name_atom` per distinct text, so
// that names compare by identity. Each atom carries the chain of its current meanings
// (`name_binding` records, most recent first). A global scope chain remembers the order
// in which bindings were made, so that a scope (a module, a macro definition, a
// parameter list, an input file) is closed by undoing its bindings with `pop_scope`.
#pragma once

#include <cstddef>
#include <cstdint>

struct name_binding;

// One interned text.
struct name_atom {
    name_binding* binding; // the current meaning, or none
    const char* text;      // 0-terminated, kept in the name text arena
    uint32_t hash;         // name_hash of the text
    name_atom* next;       // the following atom of the same bucket
};
static_assert(sizeof(name_atom) == 32, "name_atom layout");

// The text of an atom for messages and listings: "" for none.
inline const char* atom_text(const name_atom* atom) {
    return atom != nullptr && atom->text != nullptr ? atom->text : "";
}

// Binding kinds; binding_kind_name gives their words in messages.
enum binding_kind : int32_t {
    BIND_RESERVED_WORD = 0,
    BIND_TYPEREFERENCE = 1,
    BIND_MACROREFERENCE = 2,
    BIND_VALUEREFERENCE = 3,
    BIND_MODULEREFERENCE = 4,
    BIND_PRODUCTIONREFERENCE = 5,
    BIND_ASTRING = 6,
    BIND_PARAMETERIZED_TYPEREFERENCE = 7,
    BIND_PARAMETERIZED_VALUEREFERENCE = 8,
    BIND_DUMMY_PARAMETER = 9,
    BIND_ENCODING_REFERENCE = 10,
};

// One meaning of a name.
struct name_binding {
    binding_kind kind;
    name_atom* module;      // the module the definition belongs to, or none
    name_binding* shadowed; // the binding of the same atom that this one hides
    name_atom* previous;    // the head of the scope chain before this binding was made
    void* extra;            // a word for the binding's user (0 at creation)
    void* definition;       // what the name stands for, set by the binder
};
static_assert(sizeof(name_binding) == 48, "name_binding layout");

constexpr uint32_t NAME_TABLE_BUCKETS = 1279;   // buckets of a new (empty) table
constexpr uint32_t NAME_TEXT_CHUNK = 1025;       // bytes of one chunk of the text arena
constexpr uint32_t NAME_HASH_MULTIPLIER = 65599; // 0x1003F

// The buckets (name_bucket_count() atom chains; a new atom goes to the front of its
// chain) and the head of the scope chain. Both are made by the initialisers below. The
// table starts with NAME_TABLE_BUCKETS buckets and grows to a larger prime count
// whenever it holds more atoms than buckets; an atom's bucket is its hash modulo the
// count.
extern name_atom** name_buckets;
extern name_atom* scope_head;

// The number of buckets now.
uint32_t name_bucket_count();

// The hash of a text: h = h * 65599 + c over its bytes, each taken as a signed 8-bit
// number, in 32-bit unsigned arithmetic, starting at 0.
uint32_t name_hash(const char* text, size_t length);

// Allocates the empty buckets (NAME_TABLE_BUCKETS of them) and empties the text arena.
void name_table_init();

// The atom of the text (0-terminated, or the first `length` bytes up to any 0 byte):
// the existing one, or a new one holding a copy of the text and no binding.
name_atom* intern_name(const char* text);
name_atom* intern_name(const char* text, size_t length);

// Makes the sentinel atom (text "bogus", never bound, not in the table) and makes it the
// head of the scope chain.
void scope_init();

// The sentinel atom that ends the scope chain.
name_atom* scope_sentinel();

// A new binding of the kind that shadows the atom's current one; the atom becomes the
// head of the scope chain. Module and definition are left for the caller.
name_binding* bind_name(name_atom* atom, binding_kind kind);

// Re-enters a binding made earlier and popped since: its module is cleared, it is linked
// to the current head and, unless it already is current, shadows the current binding.
// The atom becomes the head.
void rebind_name(name_atom* atom, name_binding* binding);

// The first binding of the kind in the atom's chain (current first), or none.
name_binding* find_binding(const name_atom* atom, binding_kind kind);

// As find_binding; when there is none, reports the syntax error A0097E with the kind's
// word and the name, and returns none if the report returns.
name_binding* lookup_binding_or_error(const name_atom* atom, binding_kind kind);

// Called for every binding that pop_scope undoes.
using pop_scope_callback = void (*)(name_atom* atom, name_binding* popped);

// Undoes bindings, most recent first, until the head atom's current binding is `mark`
// (none: down to the sentinel). Each popped binding has its previous and shadowed links
// cleared and is passed to the callbacks that are given. The walk never passes the
// sentinel: a mark that is not on the chain pops everything.
void pop_scope(const name_binding* mark, pop_scope_callback first, pop_scope_callback second);

// The word for a binding kind in messages ("typereference" ...; "name" for others).
const char* binding_kind_name(int32_t kind);
