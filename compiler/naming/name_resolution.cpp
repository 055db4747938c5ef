// Resolution of clashing names in the registry: qualification with the names of
// enclosing scopes, numbering ("_1", "_2" ... oldest first), shortening to the maximum
// identifier length, and the underscore rule of built-in field names.
#include <charconv>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/basic/compat_flags.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/option_state.h"
#include "compiler/naming/name_registry.h"
#include "compiler/naming/name_registry_state.h"

namespace {


// Makes a node that replaces `old` with a new text: same slot, kind, owner, scopes and
// marks; the old node loses its active flag; the new one is inserted and its text written
// through the slot. Returns the new node (its family link still points to itself).
// `text` is a text of the compiler heap that the new node takes; `hash` is its name_hash
// and `length` its length; `chain`, when given, the chain of that text in the old node's
// table.
[[gnu::always_inline]] inline name_node* replace_node_taking(name_node* old, char* text, uint32_t hash, size_t length,
                                                             naming_scope* qualifier, name_chain* chain = nullptr) {
    name_node* node = registry_node_record();
    *node = *old;
    node->text = text;
    node->family_next = node;
    node->bucket_next = nullptr;
    node->qualifier = qualifier;
    node->flags = uint16_t((old->flags & ~(NAME_VISITED | NAME_MARKED)) | NAME_ACTIVE | NAME_PENDING);
    node->text_room = 0;
    node_leaves_use(old);
    registry_insert_hashed(node, hash, length, chain);
    if (node->slot != nullptr) *node->slot = node->text;
    return node;
}

name_node* replace_node(name_node* old, const std::string& text, naming_scope* qualifier) {
    return replace_node_taking(old, dupstr(text.c_str()), name_hash(text.c_str()), text.size(), qualifier);
}

// The member of the family ring after `m`, or none when the ring ends at `start` (or is
// open).
name_node* family_after(name_node* m, const name_node* start) {
    name_node* next = m->family_next;
    return next == start ? nullptr : next;
}

// A text of the compiler heap (cut from the registry's text blocks): the pieces one
// after the other.
char* joined_text(std::initializer_list<std::pair<const char*, size_t>> pieces) {
    size_t length = 0;
    for (const auto& piece : pieces)
        length += piece.second;
    if (length + 1 > UINT32_MAX) { // beyond the heap's blocks: dupstr reports it
        std::string whole;
        for (const auto& piece : pieces)
            whole.append(piece.first, piece.second);
        return dupstr(whole.c_str());
    }
    char* text = registry_text(length);
    char* at = text;
    for (const auto& piece : pieces) {
        std::memcpy(at, piece.first, piece.second);
        at += piece.second;
    }
    *at = '\0';
    return text;
}

// The text of a qualified name: the qualifier, '_' and the text of `old` (of
// `text_length` characters); `room` receives the characters left free in front of the
// new text for the next qualification. A name is qualified scope by scope, each time
// with the old text at its end, so a line of qualifications writes its texts from the
// back of one block: the next text takes the room in front of the old one when there is
// enough and copies only the qualifier; otherwise the text is copied once into a new
// block with `room_wanted` characters free in front of it: what the scopes still ahead
// of the name can put there, so that most lines copy their text only once.
char* qualified_text(const char* qualifier, size_t qualifier_length, name_node* old, size_t text_length,
                     size_t room_wanted, uint32_t* room) {
    size_t step = qualifier_length + 1;
    *room = 0;
    char* joined;
    if (old->text_room >= step) {
        joined = old->text - step;
        *room = uint32_t(old->text_room - step);
        old->text_room = 0; // the room now belongs to the new text
    } else {
        size_t length = step + text_length;
        if (length + room_wanted + 1 > UINT32_MAX)
            return joined_text({{qualifier, qualifier_length}, {"_", 1}, {old->text, text_length}});
        joined = registry_text(room_wanted + length) + room_wanted;
        std::memcpy(joined + step, old->text, text_length + 1);
        *room = uint32_t(room_wanted);
    }
    std::memcpy(joined, qualifier, qualifier_length);
    joined[qualifier_length] = '_';
    return joined;
}

// The characters that qualification with the scope and the scopes around it can still
// put in front of a text, up to QUALIFICATION_ROOM_LIMIT (none without a scope).
size_t qualification_room(const naming_scope* scope) {
    return scope != nullptr ? scope->qualification_room : 0;
}

// Links the new nodes into one family ring, in the order given.
void link_family(const std::vector<name_node*>& nodes) {
    for (size_t i = 0; i < nodes.size(); ++i)
        nodes[i]->family_next = nodes[(i + 1) % nodes.size()];
}

// Whether the node is of the kind.
bool kind_is(const name_node* n, int32_t kind) {
    return n->kind == kind;
}

// Whether the node's conflict check is pending.
bool pending(const name_node* n) {
    return (n->flags & NAME_PENDING) != 0;
}

// The qualifier scope names of a node, outermost first, each followed by '_'.
std::string qualifier_key(const name_node* n) {
    std::string key;
    for (const naming_scope* s = n->qualifier; s != nullptr; s = s->outer)
        key = std::string(s->name) + "_" + key;
    return key;
}

// The family member with the shortest text (the first found on a tie, starting at n).
name_node* shortest_member(name_node* n) {
    name_node* base = n;
    for (name_node* m : name_family(n))
        if (std::strlen(m->text) < std::strlen(base->text)) base = m;
    return base;
}

// Whether the node is a pure reservation (a reserved word without a slot anywhere in its
// family): such a text is never renamed, the names that clash with it are.
bool pure_reservation(name_node* n) {
    if (n->kind != NAME_RESERVED) return false;
    for (name_node* m : name_family(n))
        if (m->slot != nullptr) return false;
    return true;
}

// Takes away the active flag of the node and of every member of its family.
void deactivate_family(name_node* n) {
    for (name_node* m : name_family(n))
        node_leaves_use(m);
}

// A stack in the heap for resolution work that would otherwise call itself once for every
// node of a line of clashing nodes (each waiting for the older one), which a large
// specification makes longer than any call stack holds. Frames 0 .. depth - 1 are in
// use; the places above are kept for reuse.
template <typename Frame>
struct frame_stack {
    std::vector<Frame> frames;
    size_t depth = 0;
};

// Runs the work of `node` and of every node that it has to wait for, depth first, as the
// calls would: `begin` starts a frame for a node, `steps` goes on with the frame on top
// and returns the node whose work comes first (its frame is pushed), or none when the
// frame's work is done (it is popped). An error that ends the compilation on the way
// leaves the stack as it was.
template <typename Frame, typename Begin, typename Steps>
[[gnu::always_inline]] inline void run_frames(frame_stack<Frame>& stack, name_node* node, Begin begin, Steps steps) {
    struct restore {
        frame_stack<Frame>& stack;
        size_t depth;
        ~restore() { stack.depth = depth; }
    } restore_on_exit{stack, stack.depth};
    const size_t base = stack.depth;
    for (name_node* next = node;;) {
        if (next != nullptr) {
            if (stack.depth == stack.frames.size()) stack.frames.emplace_back();
            begin(stack.frames[stack.depth++], next); // may move the frames
        } else if (--stack.depth == base) {
            return;
        }
        next = steps(stack.frames[stack.depth - 1]);
    }
}

// Gives the room of the frames back to the heap once a pass is over.
template <typename Frame>
void release_frames(frame_stack<Frame>& stack) {
    if (stack.depth == 0) std::vector<Frame>().swap(stack.frames);
}

// Links the node, just made, into the ring of the new nodes whose first and last are
// given (both none before the first), in the order made.
void link_new_node(name_node* node, name_node*& first, name_node*& last) {
    if (last != nullptr) {
        last->family_next = node;
        node->family_next = first;
    } else {
        first = node;
    }
    last = node;
}

} // namespace

// --- Numbering ----------------------------------------------------------------------------------

namespace {

// One numbering under way: the node, and where its work stands. Numbering a node first
// numbers the older clashing nodes it meets (so that a set of clashing names is numbered
// oldest first) and then each of its new nodes that still clashes, every one of them
// completely before the work goes on.
struct number_frame {
    enum step_kind : uint8_t {
        START,   // nothing done yet
        WALK,    // comparing the members of the base's ring with their older nodes
        RENAME,  // giving the family its numbered texts
        RECHECK, // checking the new nodes for conflicts
    };
    name_node* n;
    name_node* base;       // the family member with the shortest text
    name_node* m;          // the member of the base's ring whose older nodes are walked
    chain_walk older;      // m's older nodes
    name_node* first_new;  // the first of the new nodes, which form a ring of their own
    name_node* next_check; // the next new node to check; none when all were
    step_kind step;
};

// The numberings under way; empty between the calls of rename_with_number.
frame_stack<number_frame> number_stack;

// Begins the frame of the node's numbering.
void number_begin(number_frame& fr, name_node* node) {
    fr.n = node;
    fr.step = number_frame::START;
}

// Goes on with the numbering of the frame's node until another node has to be numbered
// first, which is returned (the work resumes after it); none when the numbering is done.
name_node* number_steps(number_frame& fr) {
    name_node* const n = fr.n;
    switch (fr.step) {
    case number_frame::START: {
        if (!node_active(n) || pure_reservation(n)) return nullptr;
        fr.base = shortest_member(n);
        name_node* base = fr.base;
        bool numbered_before = base->number_suffix > 0;
        if (registry.member_pass || !(!numbered_before || pending(base) || base->qualifier == nullptr)) {
            fr.step = number_frame::RENAME;
            return number_steps(fr);
        }
        // Older clashing names are numbered first, so a set of clashing names is numbered
        // oldest first.
        fr.m = base;
        fr.older = chain_walk(base, chain_walk::LIVE_CANDIDATES);
        fr.step = number_frame::WALK;
    }
        [[fallthrough]];

    case number_frame::WALK:
        for (;;) {
            name_node* x = fr.older.next();
            if (x == nullptr) {
                // The rings of older nodes keep their links: new nodes form rings of their own.
                fr.m = family_after(fr.m, fr.base);
                if (fr.m == nullptr) break;
                fr.older = chain_walk(fr.m, chain_walk::LIVE_CANDIDATES);
                continue;
            }
            if (!node_active(x) || (x->flags & NAME_SUPERSEDED) != 0 || pure_reservation(x)) continue;
            if (!(x->number_suffix == 0 || pending(x) || x->qualifier == nullptr)) continue;
            if (names_conflict(fr.m, x)) return x;
        }
        if (!node_active(n)) return nullptr; // renamed meanwhile through a family member
        fr.base = shortest_member(n);
        fr.step = number_frame::RENAME;
        [[fallthrough]];

    case number_frame::RENAME: {
        name_node* base = fr.base;
        size_t old_length = std::strlen(base->text);
        char digits[16];
        auto converted = std::to_chars(digits, digits + sizeof digits, registry.rename_counter);
        std::string number(digits, converted.ptr);
        int32_t d = int32_t(1 + number.size());
        size_t kept_length = old_length - size_t(base->number_suffix);
        if (kept_length > old_length) kept_length = 0;
        std::string kept(base->text, kept_length);
        if (flag_on(flag::shortenNames)) {
            int32_t max = registry_max_identifier_length();
            int32_t longest = base->longest_suffix;
            if (int32_t(kept.size()) + d + longest > max) {
                int32_t room = max - longest - d;
                if (room < 0) room = 0;
                if (int32_t(kept.size()) > room) kept.resize(size_t(room));
            }
        }
        std::string appended = (!kept.empty() && kept.back() == '_') ? number : "_" + number;
        std::string new_base = kept + appended;
        ++registry.rename_counter;
        int32_t suffix_length = int32_t(appended.size());

        name_node* last_new = nullptr;
        for (name_node* m = base; m != nullptr; m = family_after(m, base)) {
            if (!node_active(m)) continue;
            size_t own = std::strlen(m->text);
            std::string suffix = own > old_length ? std::string(m->text + old_length) : std::string();
            name_node* node = replace_node(m, new_base + suffix, m->qualifier);
            if (m == base) node->number_suffix = int16_t(suffix_length); // '_' and the digits of an int32_t
            link_new_node(node, fr.first_new, last_new);
        }
        if (last_new == nullptr) return nullptr;
        fr.next_check = fr.first_new;
        fr.step = number_frame::RECHECK;
    }
        [[fallthrough]];

    case number_frame::RECHECK:
        // Each new node that still clashes is numbered in turn (check_name_conflicts with
        // rename_with_number as the resolver); the ring of the new nodes keeps its links
        // meanwhile.
        while (name_node* node = fr.next_check) {
            fr.next_check = family_after(node, fr.first_new);
            if (name_conflict_found(node)) return node;
        }
        return nullptr;
    }
    return nullptr;
}

} // namespace

void rename_with_number(name_node* n) {
    run_frames(number_stack, n, number_begin, number_steps);
}

void number_all_conflicts() {
    if (registry.current == nullptr) return;
    // Bucket by bucket, each from its head; the counter restarts at every node, also at one
    // out of use, which is passed over.
    for_each_bucket_in_use(
        [](name_node* node) {
            registry.rename_counter = 1;
            check_name_conflicts(node, rename_with_number);
        },
        [] { registry.rename_counter = 1; });
    release_frames(number_stack);
}

// --- Qualification ------------------------------------------------------------------------------

const char* objhandle_tag_of(const char* qualifier_name) {
    static const char* const tags[] = {"_ExternalObjHandle", "_External1994ObjHandle", "_EmbeddedPDVObjHandle",
                                       "_UnrestrictedCharObjHandle", "_External", "_External1994",
                                       "_EmbeddedPDV", "_UnrestrictedChar"};
    // Every tag starts with '_': most qualifiers are told apart by their first character.
    if (qualifier_name == nullptr || qualifier_name[0] != '_') return nullptr;
    for (const char* tag : tags) {
        if (std::strncmp(qualifier_name, tag, std::strlen(tag)) != 0) continue;
        if (std::strcmp(tag, "_UnrestrictedCharObjHandle") == 0) return "_EmbeddedPDVObjHandle";
        if (std::strcmp(tag, "_UnrestrictedChar") == 0) return "_EmbeddedPDV";
        return tag;
    }
    return nullptr;
}

void for_each_objhandle_mention(const char* tag, void (*visit)(name_node* node, void* data), void* data) {
    for (const registry_state::objhandle_mention& mention : registry.objhandle_mentions)
        if (std::strcmp(mention.tag, tag) == 0) visit(mention.node, data);
}

namespace {

// Whether n must give way to the older node x of equal text (step 1 of qualification).
bool must_give_way(const name_node* n, const name_node* x) {
    bool ignore_nick = compat_flag_on(compat::ignoreNicknamesInConflictResolution);
    if (kind_is(n, NAME_VALUE) &&
        (kind_is(x, NAME_VALUE) || kind_is(x, NAME_RESERVED) || (x->flags & NAME_VALUES_YIELD) != 0))
        return true;
    if (kind_is(n, NAME_CONSTANT)) return true;
    if (kind_is(n, NAME_FIELD)) {
        if (kind_is(x, NAME_RESERVED)) return true;
        if (kind_is(x, NAME_CONSTANT) && (x->flags & NAME_BY_DIRECTIVE) != 0) return true;
        if (kind_is(x, NAME_FIELD) && x->owner == n->owner && (x->index != n->index || ignore_nick)) return true;
    }
    return false;
}

// Of two active nodes with the same slot, the one that stays; the other loses its
// active flag with its family.
void reduce_same_slot(name_node* n, name_node* x) {
    name_node* loser;
    if (n->qualifier != nullptr && x->qualifier != nullptr)
        loser = qualifier_key(n) <= qualifier_key(x) ? x : n;
    else if (n->qualifier != nullptr)
        loser = x;
    else if (x->qualifier != nullptr)
        loser = n;
    else
        loser = n; // x is the older one
    deactivate_family(loser);
}

} // namespace

namespace {

// One qualification under way: the node, and where its work stands. Qualifying a node
// first qualifies the older clashing nodes it meets and then each of its new nodes that
// still clashes, every one of them completely before the work goes on: the order decides
// the names. The work of those that wait lies on a stack in the heap, so that a long line
// of clashing nodes of one text does not grow the call stack.
struct qualify_frame {
    enum step_kind : uint8_t {
        START,   // nothing done yet
        WALK,    // comparing the members of n's ring with their older nodes
        RENAME,  // giving the family its qualified texts
        RECHECK, // checking the new nodes for conflicts
    };
    name_node* n;
    name_node* f;          // the member of n's ring whose older nodes are walked
    chain_walk older;      // f's older nodes
    name_node* first_new;  // the first of the new nodes, which form a ring of their own
    name_node* next_check; // the next new node to check; none when all were
    step_kind step;
    bool decoupled;
    bool give_way;
};

// The qualifications under way; empty between the calls of qualify_name.
frame_stack<qualify_frame> qualify_stack;

// Begins the frame of the node's qualification.
void qualify_begin(qualify_frame& fr, name_node* node) {
    fr.n = node;
    fr.step = qualify_frame::START;
    fr.give_way = false;
}

// The walk over the older nodes of f, a member of n's ring.
chain_walk qualify_walk(name_node* f, const name_node* n) {
    return chain_walk(f, chain_walk::QUALIFY, false, f == n && (n->flags & NAME_BY_DIRECTIVE) != 0);
}

// Goes on with the qualification of the frame's node until another node has to be
// qualified first, which is returned (the work resumes after it); none when the
// qualification is done.
[[gnu::always_inline]] inline name_node* qualify_steps(qualify_frame& fr) {
    name_node* const n = fr.n;
    switch (fr.step) {
    case qualify_frame::START:
        if (!node_active(n)) return nullptr;
        // The renaming reads the qualifier scope, a record apart from every node: it is
        // fetched while the older nodes are compared.
        if (n->qualifier != nullptr) __builtin_prefetch(n->qualifier);
        fr.decoupled = compat_flag_on(compat::nodecouplednames);
        if (!fr.decoupled) {
            // The ring of n keeps its links while its members are compared: new nodes form
            // rings of their own.
            fr.f = n;
            fr.older = qualify_walk(n, n);
        }
        fr.step = qualify_frame::WALK;
        [[fallthrough]];

    case qualify_frame::WALK:
        while (!fr.decoupled) {
            name_node* x = fr.older.next();
            if (x == nullptr) {
                fr.f = family_after(fr.f, n);
                if (fr.f == nullptr) break;
                fr.older = qualify_walk(fr.f, n);
                continue;
            }
            name_node* f = fr.f;
            // The walk stays in f's chain, whose nodes all hold one text.
            if (!node_active(x) || !node_active(f)) continue;
            if (f == n) {
                if (must_give_way(n, x)) fr.give_way = true;
                if ((kind_is(n, NAME_VALUE) && kind_is(x, NAME_VALUE)) ||
                    (kind_is(n, NAME_FIELD) && kind_is(x, NAME_CONSTANT)) ||
                    (kind_is(x, NAME_FIELD) && (n->flags & NAME_BY_DIRECTIVE) != 0)) {
                    x->flags |= NAME_MARKED;
                    if (kind_is(x, NAME_FIELD)) registry.marked_fields = true;
                }
            }
            if (!compat_flag_on(compat::nosharedtypes) && f->slot != nullptr && x->slot == f->slot) {
                reduce_same_slot(f, x);
                if (!node_active(n)) return nullptr;
                continue;
            }
            if ((names_conflict_inline(f, x) || (x->flags & NAME_MARKED) != 0) && pending(x) &&
                ((x->flags & NAME_BUILTIN) == 0 || kind_is(n, NAME_RESERVED)))
                return x;
        }
        fr.step = qualify_frame::RENAME;
        [[fallthrough]];

    case qualify_frame::RENAME: {
        if (!node_active(n)) return nullptr;
        // The scope that the new node keeps as its qualifier is read below for the room
        // in front of the new text: fetched while the text is made.
        if (n->qualifier != nullptr && n->qualifier->outer != nullptr) __builtin_prefetch(n->qualifier->outer);

        bool value_or_field = kind_is(n, NAME_VALUE) || kind_is(n, NAME_FIELD);
        bool stays = false;
        if (!fr.give_way) {
            if (compat_flag_on(compat::ignoreNicknamesInConflictResolution))
                stays = !fr.decoupled && value_or_field && (n->flags & NAME_MARKED) == 0;
            else
                stays = ((n->flags & NAME_BY_DIRECTIVE) != 0 || !fr.decoupled) && (n->flags & NAME_MARKED) == 0 &&
                        value_or_field;
        }
        if (stays) {
            n->flags &= ~NAME_PENDING;
            return nullptr;
        }
        n->flags &= ~NAME_MARKED;

        // Leading qualifier scopes with an empty name are skipped for the whole family (the
        // kept length spares reading the name, which lies apart from the scope record).
        for (name_node* m = n; m != nullptr; m = family_after(m, n))
            while (m->qualifier != nullptr && m->qualifier->name_length == 0)
                m->qualifier = m->qualifier->outer;
        if (n->qualifier == nullptr) {
            n->flags &= ~NAME_PENDING;
            return nullptr;
        }

        name_node* last_new = nullptr;
        for (name_node* m = n; m != nullptr; m = family_after(m, n)) {
            if (!node_active(m)) continue;
            naming_scope* q = m->qualifier != nullptr ? m->qualifier : n->qualifier;
            naming_scope* next = q->outer;
            bool pass_through = false;
            if (flag_on(flag::helperNames))
                pass_through = (q->flags & SCOPE_PASS_THROUGH) != 0 && q->outer != nullptr;
            // The common case takes the scope's name as it stands; pass-through scopes put the
            // names of their outer scopes in front.
            std::string joined;
            const char* qualifier = q->name;
            size_t qualifier_length = q->name_length;
            uint32_t qualifier_hash = q->qualifier_hash; // of the qualifier and '_'
            if (pass_through) {
                joined = q->name;
                for (naming_scope* s = q; (s->flags & SCOPE_PASS_THROUGH) != 0 && s->outer != nullptr; s = s->outer) {
                    if (s->outer->name[0] != '\0') joined = std::string(s->outer->name) + "_" + joined;
                    next = s->outer->outer;
                }
                qualifier = joined.c_str();
                qualifier_length = joined.size();
                qualifier_hash = name_hash_joined(name_hash(qualifier), uint32_t('_'), 1);
            }
            char* text;
            uint32_t hash;
            uint32_t room = 0;
            name_chain* from = nullptr; // the old text's chain, when the new text ends with it
            size_t old_length = node_text_length(m);
            const char* prefix = node_prefix(m);
            size_t p = prefix != nullptr ? std::strlen(prefix) : 0;
            if (prefix != nullptr && std::strncmp(m->text, prefix, p) == 0) {
                text = joined_text({{prefix, p}, {qualifier, qualifier_length}, {"_", 1},
                                    {m->text + p, old_length - p}});
                hash = name_hash(text);
            } else {
                // The new text ends with the old one, whose hash is known: only the
                // qualifier is hashed.
                hash = name_hash_joined(qualifier_hash, node_text_hash(m), old_length);
                size_t room_wanted =
                    m->text_room >= qualifier_length + 1 ? 0 : qualification_room(next);
                text = qualified_text(qualifier, qualifier_length, m, old_length, room_wanted, &room);
                from = m->chain;
            }
            // The chain that the old text's chain found last for a qualified text is the new
            // text's when both hold the same number of characters with the same hash and
            // begin with the same qualifier: both end with the old text.
            size_t new_length = qualifier_length + 1 + old_length;
            name_chain* known = from != nullptr ? from->qualified : nullptr;
            if (known != nullptr && (known->text_hash != hash || known->text_length != new_length ||
                                     std::memcmp(known->text, qualifier, qualifier_length) != 0))
                known = nullptr;
            name_node* node = replace_node_taking(m, text, hash, new_length, next, known);
            if (from != nullptr) from->qualified = node->chain;
            node->text_room = uint16_t(room); // room_wanted and what is left of it
            if (const char* tag = q->objhandle_tag) registry.objhandle_mentions.push_back({node, tag});
            if ((m->flags & NAME_SHARED_MEMBER) != 0) registry.passes_needed = true;
            link_new_node(node, fr.first_new, last_new);
        }
        if (last_new == nullptr) return nullptr;
        fr.next_check = fr.first_new;
        fr.step = qualify_frame::RECHECK;
    }
        [[fallthrough]];

    case qualify_frame::RECHECK:
        // Each new node that still clashes is qualified in turn (check_name_conflicts
        // with qualify_name as the resolver).
        // The ring of the new nodes keeps its links meanwhile (new nodes form rings of
        // their own).
        while (name_node* node = fr.next_check) {
            fr.next_check = family_after(node, fr.first_new);
            if (pending(node) && name_conflict_found(node)) return node;
        }
        return nullptr;
    }
    return nullptr;
}

} // namespace

void qualify_name(name_node* node) {
    run_frames(qualify_stack, node, qualify_begin, qualify_steps);
}

namespace {

// One node of the qualification pass.
void qualify_visit(name_node* node, bool ignore_nick) {
    if (!pending(node) || (node->flags & NAME_VISITED) != 0) return;
    // A chain carries directive-given names only while the registry does: the flag of the
    // registry, at hand, spares reading the chain of every node of the pass.
    if (!ignore_nick && registry.directive_names && node->chain != nullptr && node->chain->directive_names) {
        // Directive-given names of equal text: the first of each owner's run of
        // fields stays, of the other kinds only the first; their texts are kept.
        std::vector<name_node*> kept_fields;
        bool other_kept = false;
        chain_walk same_text(node, chain_walk::LIVE, true);
        for (name_node* x = same_text.next(); x != nullptr; x = same_text.next()) {
            if (!node_active(x) || (x->flags & NAME_BY_DIRECTIVE) == 0) continue;
            if (std::strcmp(x->text, node->text) != 0) continue;
            if (kind_is(x, NAME_FIELD)) {
                bool seen = false;
                for (name_node* k : kept_fields)
                    seen = seen || k->owner == x->owner;
                if (seen)
                    node_leaves_use(x);
                else
                    kept_fields.push_back(x);
            } else if (other_kept) {
                node_leaves_use(x);
            } else {
                other_kept = true;
            }
        }
    }
    check_name_conflicts(node, qualify_name);
    node->flags |= NAME_VISITED;
}

} // namespace

void qualify_all_names() {
    if (registry.current == nullptr) return;
    bool ignore_nick = compat_flag_on(compat::ignoreNicknamesInConflictResolution);
    if (registry.directive_names) {
        // A node out of use may start the pass over directive-given names of its chain.
        for (int32_t b = 0; b < NAME_BUCKETS; ++b)
            for (name_node* node = registry.current[b]; node != nullptr; node = node->bucket_next)
                qualify_visit(node, ignore_nick);
    } else {
        // Nothing is done for a node out of use: it is passed over unread.
        for_each_bucket_in_use([ignore_nick](name_node* node) { qualify_visit(node, ignore_nick); }, [] {});
    }
    release_frames(qualify_stack);
}

// --- Built-in field names -----------------------------------------------------------------------

void rename_with_underscore(name_node* node) {
    std::string text = std::string("_") + node->text;
    char* copy = dupstr(text.c_str());
    node->text = copy;
    node->text_hash = name_hash(copy);
    node->text_length = uint32_t(text.size());
    if (node->slot != nullptr) *node->slot = copy;
    chain_text_changed(node);
}

// --- Shortening ---------------------------------------------------------------------------------

namespace {

// Whether the character is a lowercase vowel.
bool lower_vowel(char c) {
    return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u';
}

// The words of the text after `start` (runs separated by '_'), as [begin, end) pairs.
std::vector<std::pair<size_t, size_t>> words_of(const std::string& text, size_t start) {
    std::vector<std::pair<size_t, size_t>> words;
    size_t i = start;
    while (i < text.size()) {
        while (i < text.size() && text[i] == '_')
            ++i;
        size_t begin = i;
        while (i < text.size() && text[i] != '_')
            ++i;
        if (i > begin) words.emplace_back(begin, i);
    }
    return words;
}

// Takes letters out of the words of `text` after `start`, one word at a time (first word
// first), until the text is at most `limit` long; `drop` says whether a letter at a
// position of its word may go. Returns whether the text fits.
template <typename Drop>
bool squeeze_words(std::string& text, size_t start, size_t limit, Drop drop) {
    size_t word = 0;
    while (text.size() > limit) {
        auto words = words_of(text, start);
        if (word >= words.size()) return false;
        auto [begin, end] = words[word];
        std::string kept;
        for (size_t i = begin; i < end; ++i)
            if (!drop(text, begin, end, i)) kept += text[i];
        text = text.substr(0, begin) + kept + text.substr(end);
        ++word;
    }
    return true;
}

} // namespace

// Shortens the node's family so that every member fits the maximum identifier length.
static void shorten_family(name_node* n) {
    int32_t max = registry_max_identifier_length();
    name_node* base = shortest_member(n);
    size_t base_length = std::strlen(base->text);
    int32_t extra = 0;
    std::vector<name_node*> members = name_family(base);
    for (name_node* m : members) {
        int32_t diff = int32_t(std::strlen(m->text)) - int32_t(base_length);
        if (diff > extra) extra = diff;
    }
    if (base->longest_suffix > extra) extra = base->longest_suffix;
    if (int32_t(base_length) + extra <= max) return;
    size_t limit = max - extra > 0 ? size_t(max - extra) : 0;
    std::string text = base->text;
    size_t start = node_prefix(base) != nullptr ? std::strlen(node_prefix(base)) : 0;
    if (start > text.size()) start = 0;
    bool fits = squeeze_words(text, start, limit, [](const std::string& t, size_t begin, size_t, size_t i) {
        return i != begin && lower_vowel(t[i]);
    });
    if (!fits)
        fits = squeeze_words(text, start, limit, [](const std::string& t, size_t begin, size_t end, size_t i) {
            return i != begin && i + 1 != end && t[i] >= 'a' && t[i] <= 'z';
        });
    bool cut = false;
    if (!fits && text.size() > limit) {
        text.resize(limit);
        cut = true;
    }
    std::vector<name_node*> renamed;
    for (name_node* m : members) {
        if (!node_active(m)) continue;
        std::string suffix = std::strlen(m->text) > base_length ? std::string(m->text + base_length) : "";
        name_node* node = replace_node(m, text + suffix, m->qualifier);
        if (m == base && cut && base->number_suffix > 0) node->number_suffix = 0;
        renamed.push_back(node);
    }
    if (!renamed.empty()) link_family(renamed);
}

void shorten_all_names() {
    if (registry.current == nullptr) return;
    int32_t max = registry_max_identifier_length();
    for (int32_t b = 0; b < NAME_BUCKETS; ++b) {
        for (name_node* node = registry.current[b]; node != nullptr; node = node->bucket_next) {
            if (!node_active(node) || node->slot == nullptr) continue;
            if (int32_t(std::strlen(node->text)) + node->longest_suffix > max) shorten_family(node);
        }
    }
}
