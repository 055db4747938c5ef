// Interning of names, their bindings and the scope chain.
//
// Texts are packed into pooled chunks of NAME_TEXT_CHUNK bytes, so that an atom costs
// one small block; a text that cannot fit in any chunk gets a block of its own.
#include "compiler/ast/name_table.h"

#include <cstring>

#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/ast/token_place.h"

name_atom** name_buckets = nullptr;
name_atom* scope_head = nullptr;

// The bucket counts the table takes as it fills: primes, each about four times the one
// before. A table grows when it holds more atoms than buckets, so that a lookup passes
// about one atom of its chain whatever the size of the input; the last count is kept
// however many atoms follow.
static constexpr uint32_t bucket_counts[] = {NAME_TABLE_BUCKETS, 5119, 20477, 81919, 327689, 1310759};

static uint32_t bucket_count = NAME_TABLE_BUCKETS;
static uint32_t bucket_step = 0;   // index of bucket_count in bucket_counts
static uint64_t bucket_magic = 0;  // 2^64 / bucket_count rounded up, for bucket_of
static uint32_t atom_count = 0;    // atoms in the table

static name_atom* sentinel = nullptr;

// The text arena: the chunk being filled and the room left in it.
static char* chunk_free = nullptr;
static uint32_t chunk_room = 0;

uint32_t name_hash(const char* text, size_t length) {
    uint32_t h = 0;
    for (size_t i = 0; i < length; ++i)
        h = h * NAME_HASH_MULTIPLIER + uint32_t(int32_t(static_cast<int8_t>(text[i])));
    return h;
}

// Sets the bucket count in use.
static void use_bucket_count(uint32_t step) {
    bucket_step = step;
    bucket_count = bucket_counts[step];
    bucket_magic = UINT64_MAX / bucket_count + 1;
}

// The bucket of a hash: hash % bucket_count, by two multiplications instead of a
// division (exact for every 32-bit hash and count).
static inline uint32_t bucket_of(uint32_t hash) {
    uint64_t fraction = bucket_magic * hash;
    return uint32_t((static_cast<unsigned __int128>(fraction) * bucket_count) >> 64);
}

uint32_t name_bucket_count() {
    return bucket_count;
}

void name_table_init() {
    use_bucket_count(0);
    atom_count = 0;
    name_buckets = static_cast<name_atom**>(getmem(bucket_count * sizeof(name_atom*)));
    chunk_free = nullptr;
    chunk_room = 0;
}

// Moves every atom into a table of the next bucket count. Within a new chain the atoms
// of one old chain keep their order. The old array stays in the pooled heap until the
// compilation's memory goes: a late phase may run on a heap of its own, where the block
// must not be freed.
static void grow_buckets() {
    uint32_t old_count = bucket_count;
    name_atom** old_buckets = name_buckets;
    name_atom** buckets =
        static_cast<name_atom**>(getmem(bucket_counts[bucket_step + 1] * uint32_t(sizeof(name_atom*))));
    use_bucket_count(bucket_step + 1);
    name_buckets = buckets;
    for (uint32_t i = 0; i < old_count; ++i) {
        // Reversed first, so that prepending each atom restores the chain's order.
        name_atom* reversed = nullptr;
        for (name_atom* a = old_buckets[i]; a != nullptr;) {
            name_atom* next = a->next;
            a->next = reversed;
            reversed = a;
            a = next;
        }
        for (name_atom* a = reversed; a != nullptr;) {
            name_atom* next = a->next;
            name_atom** bucket = &buckets[bucket_of(a->hash)];
            a->next = *bucket;
            *bucket = a;
            a = next;
        }
    }
}

// A 0-terminated copy of the text in the arena. A text goes into the current chunk when
// it fits there with its terminator, otherwise into a new chunk; a text longer than a
// chunk gets a block of its own and leaves the current chunk as it is.
static const char* store_text(const char* text, size_t length) {
    size_t need = length + 1;
    char* copy;
    if (need > NAME_TEXT_CHUNK) {
        if (need > UINT32_MAX) need = UINT32_MAX; // getmem fails on it with its own message
        copy = static_cast<char*>(getmem(uint32_t(need)));
    } else {
        if (need > chunk_room) {
            chunk_free = static_cast<char*>(getmem(NAME_TEXT_CHUNK));
            chunk_room = NAME_TEXT_CHUNK;
        }
        copy = chunk_free;
        chunk_free += need;
        chunk_room -= uint32_t(need);
    }
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

name_atom* intern_name(const char* text, size_t length) {
    if (!name_buckets) name_table_init();
    length = strnlen(text, length); // a name ends at its first 0 byte
    uint32_t h = name_hash(text, length);
    name_atom** bucket = &name_buckets[bucket_of(h)];
    for (name_atom* a = *bucket; a; a = a->next)
        if (a->hash == h && std::strncmp(a->text, text, length) == 0 && a->text[length] == '\0') return a;
    name_atom* atom = new_record<name_atom>();
    atom->text = store_text(text, length);
    atom->hash = h;
    atom->next = *bucket;
    *bucket = atom;
    if (++atom_count > bucket_count && bucket_step + 1 < sizeof bucket_counts / sizeof bucket_counts[0])
        grow_buckets();
    return atom;
}

name_atom* intern_name(const char* text) {
    return intern_name(text, std::strlen(text));
}

void scope_init() {
    sentinel = new_record<name_atom>();
    sentinel->text = "bogus";
    sentinel->hash = name_hash("bogus", 5);
    scope_head = sentinel;
}

name_atom* scope_sentinel() {
    return sentinel;
}

name_binding* bind_name(name_atom* atom, binding_kind kind) {
    name_binding* b = new_record<name_binding>();
    b->kind = kind;
    b->shadowed = atom->binding;
    b->previous = scope_head;
    atom->binding = b;
    scope_head = atom;
    return b;
}

void rebind_name(name_atom* atom, name_binding* binding) {
    binding->module = nullptr;
    binding->previous = scope_head;
    if (atom->binding != binding) {
        binding->shadowed = atom->binding;
        atom->binding = binding;
    }
    scope_head = atom;
}

name_binding* find_binding(const name_atom* atom, binding_kind kind) {
    for (name_binding* b = atom->binding; b; b = b->shadowed)
        if (b->kind == kind) return b;
    return nullptr;
}

name_binding* lookup_binding_or_error(const name_atom* atom, binding_kind kind) {
    name_binding* b = find_binding(atom, kind);
    if (!b)
        report_error(ERROR_SYNTAX, 8, current_token_line(), msg::A0097E, binding_kind_name(kind), atom->text);
    return b;
}

void pop_scope(const name_binding* mark, pop_scope_callback first, pop_scope_callback second) {
    while (scope_head && scope_head != sentinel && scope_head->binding != mark) {
        name_atom* atom = scope_head;
        name_binding* popped = atom->binding;
        if (!popped) break; // a broken chain: nothing left that can be undone
        scope_head = popped->previous;
        atom->binding = popped->shadowed;
        popped->previous = nullptr;
        popped->shadowed = nullptr;
        if (first) first(atom, popped);
        if (second) second(atom, popped);
    }
}

const char* binding_kind_name(int32_t kind) {
    static const char* const words[] = {
        /* 0 */ "reserved word",
        /* 1 */ "typereference",
        /* 2 */ "macroreference",
        /* 3 */ "valuereference",
        /* 4 */ "modulereference",
        /* 5 */ "productionreference",
        /* 6 */ "astring",
        /* 7 */ "parameterized typereference",
        /* 8 */ "parameterized valuereference",
        /* 9 */ "dummy parameter",
    };
    if (kind >= 0 && kind < int32_t(sizeof words / sizeof words[0])) return words[kind];
    return "name";
}
