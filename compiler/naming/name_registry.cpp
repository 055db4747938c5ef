// The name registry's state, its nodes, the scope stack, registration of names and
// derived names, and the conflict relation between two registered names.
#include "compiler/naming/name_registry.h"

#include <algorithm>
#include <cstring>

#include "compiler/basic/compat_flags.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/string_arena.h"
#include "compiler/naming/name_registry_state.h"

registry_state registry;

uint32_t name_hash(const char* text) {
    uint32_t h = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        uint32_t b = uint32_t(int32_t(static_cast<signed char>(*p)));
        h = (b ^ (h >> 22) ^ (h << 3)) & 0x1FFFFFFu;
    }
    return h;
}

// Empties one table; the table itself stays allocated. Its nodes go with the registry's
// records (chains_clear). The texts stay: the model's slots (and the copies taken from
// them) hold them as the final identifiers, and they go with the compiler heap when the
// compilation ends.
static void free_table(name_node** table) {
    if (table == nullptr) return;
    for (int32_t b = 0; b < NAME_BUCKETS; ++b)
        table[b] = nullptr;
}

// Forgets the scope records of the phase (they go with the registry's blocks, which
// chains_clear gives back) and empties the stack.
static void free_scopes() {
    registry.all_scopes.clear();
    registry.scope_top = nullptr;
    registry.scope_stack.clear();
}

void naming_reset() {
    if (registry.main == nullptr)
        registry.main = static_cast<name_node**>(getmem(uint32_t(sizeof(name_node*) * NAME_BUCKETS)));
    if (registry.secondary == nullptr)
        registry.secondary = static_cast<name_node**>(getmem(uint32_t(sizeof(name_node*) * NAME_BUCKETS)));
    free_table(registry.main);
    free_table(registry.secondary);
    chains_clear();
    free_scopes();
    registry.current = registry.main;
    freemem(registry.prefix);
    const char* prefix = options.name_prefix;
    registry.prefix = c_identifier_dup(prefix != nullptr ? prefix : "");
    registry.prefix_length = int32_t(std::strlen(registry.prefix));
    // The target description gives no maximum identifier length; 31 stands for it then.
    registry.max_identifier_length = 31;
    registry.rename_counter = 1;
    registry.scope_serial = 0;
    registry.builtin = false;
    registry.member_pass = false;
    registry.passes_needed = false;
    registry.objhandle_mentions.clear();
}

void free_registry() {
    free_table(registry.main);
    free_table(registry.secondary);
    chains_clear();
    free_scopes();
    freemem(registry.main);
    freemem(registry.secondary);
    freemem(registry.prefix);
    registry.main = registry.secondary = registry.current = nullptr;
    registry.prefix = nullptr;
    registry.prefix_length = 0;
    registry.objhandle_mentions.clear();
}

bool registry_exists() {
    return registry.current != nullptr;
}

void registry_use_secondary(bool secondary) {
    if (registry.main == nullptr) return;
    registry.current = secondary ? registry.secondary : registry.main;
}

name_node* registry_bucket(int32_t bucket) {
    if (registry.current == nullptr || bucket < 0 || bucket >= NAME_BUCKETS) return nullptr;
    return registry.current[bucket];
}

const char* registry_prefix() {
    return registry.prefix != nullptr ? registry.prefix : "";
}

int32_t registry_max_identifier_length() {
    return registry.max_identifier_length > 0 ? registry.max_identifier_length : 31;
}

bool registry_set_builtin(bool on) {
    bool old = registry.builtin;
    registry.builtin = on;
    return old;
}

bool registry_set_member_pass(bool on) {
    bool old = registry.member_pass;
    registry.member_pass = on;
    return old;
}

bool registry_take_passes_needed() {
    bool needed = registry.passes_needed;
    registry.passes_needed = false;
    return needed;
}

// --- Scopes -------------------------------------------------------------------------------------

naming_scope* naming_scope_push(const char* text) {
    // The record and its name in one piece of the registry's blocks, which the phase
    // gives back as a whole: qualification reads the two together, and the end of the
    // phase reads neither.
    if (text == nullptr) text = "";
    size_t length = std::strlen(text);
    auto* scope = static_cast<naming_scope*>(registry_record(sizeof(naming_scope) + length + 1));
    scope->outer = registry.scope_top;
    scope->name = reinterpret_cast<char*>(scope + 1);
    c_identifier_into(scope->name, text, length);
    scope->name_length = uint32_t(length);
    scope->qualifier_hash = name_hash_joined(name_hash(scope->name), uint32_t('_'), 1);
    scope->objhandle_tag = objhandle_tag_of(scope->name);
    size_t room = scope->outer != nullptr ? scope->outer->qualification_room : 0;
    if (length > 0) room += length + 1;
    scope->qualification_room = uint32_t(room < QUALIFICATION_ROOM_LIMIT ? room : QUALIFICATION_ROOM_LIMIT);
    scope->serial = ++registry.scope_serial;
    registry.all_scopes.push_back(scope);
    registry.scope_stack.push_back(registry.scope_top);
    registry.scope_top = scope;
    return scope;
}

void naming_scope_reenter(naming_scope* scope) {
    registry.scope_stack.push_back(registry.scope_top);
    registry.scope_top = scope;
}

naming_scope* naming_list_advance() {
    if (registry.scope_top == nullptr) return nullptr;
    naming_scope* popped = registry.scope_top;
    naming_scope* restored = nullptr;
    if (!registry.scope_stack.empty()) {
        restored = registry.scope_stack.back();
        registry.scope_stack.pop_back();
    }
    registry.scope_top = restored;
    if (restored != nullptr && (popped->flags & SCOPE_SHARED_STRUCTURE) != 0)
        restored->flags |= SCOPE_SHARED_STRUCTURE;
    return restored;
}

naming_scope* node_scope(const name_node* node) {
    // The scopes of the phase are kept in the order of their serials, from 1.
    int32_t serial = node->scope_serial;
    if (serial <= 0 || size_t(serial) > registry.all_scopes.size()) return nullptr;
    return registry.all_scopes[size_t(serial) - 1];
}

naming_scope* naming_scope_top() {
    return registry.scope_top;
}

// --- Registration -------------------------------------------------------------------------------

name_node* name_node_new(const char* text, const char** slot, int32_t kind, naming_scope* scope, bool prefixed) {
    name_node* node = registry_node_record();
    std::memset(static_cast<void*>(node), 0, sizeof(name_node));
    // The text goes into the registry's text blocks (it lives as long as the compiler heap,
    // like every identifier the model keeps) rather than into a heap block of its own.
    const char* from = text != nullptr ? text : "";
    size_t length = std::strlen(from);
    if (length + 1 > UINT32_MAX) {
        node->text = dupstr(from); // beyond the heap's blocks: dupstr reports it
    } else {
        node->text = registry_text(length);
        std::memcpy(node->text, from, length + 1);
    }
    node->slot = slot;
    if (slot != nullptr) *slot = node->text;
    node->scope_serial = scope != nullptr ? scope->serial : 0;
    node->qualifier = scope;
    node->family_next = node;
    node->index = -1;
    node->kind = int8_t(kind);
    node->flags = NAME_PENDING | NAME_ACTIVE;
    if (prefixed) node->flags |= NAME_PREFIXED;
    node->bucket = -1;
    return node;
}

void registry_insert(name_node* node) {
    // name_hash and the length in one pass over the text.
    uint32_t h = 0;
    const char* p = node->text;
    for (; *p != '\0'; ++p) {
        uint32_t b = uint32_t(int32_t(static_cast<signed char>(*p)));
        h = (b ^ (h >> 22) ^ (h << 3)) & 0x1FFFFFFu;
    }
    registry_insert_hashed(node, h, size_t(p - node->text));
}

void registry_insert_hashed(name_node* node, uint32_t hash, size_t length, name_chain* chain) {
    name_node** table = node->secondary != 0 ? registry.secondary : registry.main;
    if (table == nullptr) return;
    node->text_hash = hash;
    node->text_length = uint32_t(length);
    int32_t bucket = int32_t(hash % NAME_BUCKETS);
    node->bucket = int16_t(bucket);
    node->bucket_next = table[bucket];
    table[bucket] = node;
    chain_insert(node, hash, chain);
}

name_node* register_name(const char* text, const char** slot, int32_t kind, naming_scope* scope, bool is_named_item,
                         bool allow_prefix, int32_t secondary_mark, gen_type* owner, int32_t index) {
    char* mark = compiler_string_arena.next;
    const char* identifier = c_identifier_in_arena(text != nullptr ? text : "");
    if (!is_named_item) slot = nullptr;
    bool prefixed = registry.prefix_length > 0 && allow_prefix &&
                    (is_named_item || compat_flag_on(compat::oldnamesmanglingwithprefix));
    if (prefixed) identifier = arena_concat2(registry.prefix, identifier);
    name_node* node = name_node_new(identifier, slot, kind, scope, prefixed);
    node->secondary = secondary_mark != 0 ? 1 : 0;
    node->owner = owner;
    node->index = index;
    if (registry.builtin) node->flags |= NAME_BUILTIN;
    if (scope != nullptr) scope->last_node = node;
    registry_insert(node);
    arena_release_to(&compiler_string_arena, mark);
    return node;
}

name_node* register_name_slot(const char* text, const char** slot, int32_t kind, naming_scope* scope,
                              bool is_named_item, bool allow_prefix) {
    return register_name(text, slot, kind, scope, is_named_item, allow_prefix, 0);
}

// The member of the base's family that precedes the base in the ring: the last member.
static name_node* family_last(name_node* base) {
    name_node* last = base;
    while (last->family_next != base)
        last = last->family_next;
    return last;
}

name_node* add_derived_name(const char* suffix, int32_t kind, naming_scope* scope, name_node* base) {
    int32_t suffix_length = int32_t(std::strlen(suffix));
    name_node* last = family_last(base);
    name_node* raised = base;
    char* mark = compiler_string_arena.next;
    const char* text;
    if (compat_flag_on(compat::extranameshortening)) {
        text = arena_concat2(last->text, suffix);
        for (name_node* m = base;; m = m->family_next) {
            m->longest_suffix = int16_t(std::min(m->longest_suffix + suffix_length, NAME_SUFFIX_LIMIT));
            if (m == last) break;
        }
        raised = last;
    } else {
        text = arena_concat2(base->text, suffix);
    }
    name_node* node = name_node_new(text, nullptr, kind, scope, (base->flags & NAME_PREFIXED) != 0);
    arena_release_to(&compiler_string_arena, mark);
    node->secondary = base->secondary;
    if (kind == NAME_CONSTANT) node->flags |= base->flags & NAME_BY_DIRECTIVE;
    if (registry.builtin) node->flags |= NAME_BUILTIN;
    // Append to the family: after the last member, before the base.
    last->family_next = node;
    node->family_next = base;
    registry_insert(node);
    if (raised->longest_suffix < suffix_length) raised->longest_suffix = int16_t(std::min(suffix_length, NAME_SUFFIX_LIMIT));
    return node;
}

void reserve_directive_name(const char** slot, bool is_constant) {
    if (!registry_exists() || slot == nullptr || *slot == nullptr) return;
    name_node* node = name_node_new(*slot, slot, is_constant ? NAME_CONSTANT : NAME_RESERVED, nullptr, false);
    registry_insert(node);
}

name_node* find_registered_name(const char** slot) {
    if (registry.current == nullptr || slot == nullptr || *slot == nullptr) return nullptr;
    int32_t bucket = int32_t(name_hash(*slot) % NAME_BUCKETS);
    for (name_node* node = registry.current[bucket]; node != nullptr; node = node->bucket_next)
        if (node->slot == slot && node_active(node)) return node;
    return nullptr;
}

// --- The conflict relation ----------------------------------------------------------------------

bool names_conflict(const name_node* a, const name_node* b) {
    return names_conflict_inline(a, b);
}

// Whether the older node x takes part in the comparison with n.
[[gnu::always_inline]] static inline bool compared(const name_node* n, const name_node* x) {
    if ((x->flags & NAME_SUPERSEDED) != 0) return false;
    if (node_active(x)) return true;
    if (compat_flag_on(compat::badnameconflicts)) return true;
    if (n->kind == NAME_CONSTANT && x->kind == NAME_CONSTANT && !compat_flag_on(compat::nodecouplednames)) return true;
    return !compat_flag_on(compat::badConflictingEnumeratedNames) && kind_in<NAME_GLOBAL, NAME_CONSTANT>(n->kind) &&
           kind_in<NAME_GLOBAL, NAME_CONSTANT>(x->kind);
}

// Only nodes of equal text can conflict, so the older nodes of the node's bucket that are
// compared are those of its same-text chain, and of them only those that the kind rules
// let conflict with it.
// Whether an inactive older node can take part in the comparison with n (see compared).
static bool inactive_compared(const name_node* n) {
    return compat_flag_on(compat::badnameconflicts) || kind_in<NAME_GLOBAL, NAME_CONSTANT>(n->kind);
}

// name_conflict_found, in place in both of its entry points.
[[gnu::always_inline]] static inline bool conflict_found(name_node* node) {
    if (!node_active(node)) return false;
    // A node with no older node in its chain (both of its lists end at once; its owner list
    // is a part of them) meets nothing there: many texts, most new qualified ones among
    // them, are the only one of their chain.
    if (node->chain != nullptr && (node->same_next != nullptr || node->cross_next != nullptr)) {
        // The inactive nodes are passed over when none of them can be compared: after
        // many qualifications most nodes of a chain are inactive.
        chain_walk older(node, inactive_compared(node) ? chain_walk::CANDIDATES : chain_walk::LIVE_CANDIDATES);
        for (name_node* x = older.next(); x != nullptr; x = older.next())
            if (compared(node, x) && names_conflict_inline(node, x)) return true;
    }
    if (registry.current == registry.secondary && registry.main != nullptr && node->bucket >= 0) {
        const name_chain* main_chain = chain_find(false, node->bucket, node->text);
        if (main_chain == nullptr) return false;
        chain_walk main_nodes(main_chain, node);
        for (name_node* x = main_nodes.next(); x != nullptr; x = main_nodes.next())
            if (x != node && compared(node, x) && names_conflict_inline(node, x)) return true;
    }
    return false;
}

bool name_conflict_found(name_node* node) {
    return conflict_found(node);
}

bool check_name_conflicts(name_node* node, name_resolver resolver) {
    if (!conflict_found(node)) return true;
    resolver(node);
    return false;
}

void registry_file_reset() {
    // The tables lived in the heap of an earlier compilation, which is gone: forget them.
    registry = registry_state();
}

std::vector<name_node*> name_family(name_node* node) {
    std::vector<name_node*> members;
    name_node* m = node;
    do {
        members.push_back(m);
        m = m->family_next;
    } while (m != node && m != nullptr);
    return members;
}
