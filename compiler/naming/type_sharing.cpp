// Type sharing before names are given: the UseThis directive, automatic sharing of
// types without a name of their own, and the comparison of two types' C
// representations that both rely on.
#include "compiler/naming/type_sharing.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/ast/directive_bits.h"
#include "compiler/ast/module_record.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/basic/compat_flags.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/model_rules.h"
#include "compiler/basic/num_value.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/generated_model_allocators.h"
#include "compiler/ast/constraint_node.h"
#include "compiler/directives/absolute_references.h"
#include "compiler/directives/definition_paths.h"
#include "compiler/directives/directive_records.h"
#include "compiler/naming/name_registry.h"
#include "compiler/naming/naming_kinds.h"
#include "compiler/naming/naming_model.h"
#include "compiler/naming/naming_state.h"

namespace {

// Whether two texts are equal (two missing texts are).
bool texts_equal(const char* a, const char* b) {
    if (a == nullptr || b == nullptr) return a == b;
    return std::strcmp(a, b) == 0;
}

// The reference name of the type, or none.
const char* reference_name(const gen_type* type) {
    return type != nullptr && type->info != nullptr ? type->info->assigned_name : nullptr;
}

// Whether the directive word (0-2) of the type has the bit.
bool carries(const gen_type* type, int word, uint32_t bit) {
    return type != nullptr && type->info != nullptr && (type->info->directives[word] & bit) != 0;
}

// The first ancestor (the type itself included) that has a reference name.
const gen_type* named_ancestor(const gen_type* type) {
    for (const type_info* info = type->info; info != nullptr; info = info->derived_from)
        if (info->assigned_name != nullptr && info->generated != nullptr) return info->generated;
    return type;
}

// Marks both types as under comparison for the life of one comparison step.
class comparison_mark {
public:
    comparison_mark(const gen_type* a, const gen_type* b) : a_(naming_of(a)), b_(naming_of(b)) {
        a_->comparing = b_->comparing = true;
    }
    ~comparison_mark() { a_->comparing = b_->comparing = false; }
    comparison_mark(const comparison_mark&) = delete;
    comparison_mark& operator=(const comparison_mark&) = delete;

private:
    naming_info* a_;
    naming_info* b_;
};

// Whether two structures have the same components: count, presence and extension
// flags, names (automatic mode compares them last) and component types.
bool same_fields(gen_type* a, gen_type* b, int mode, bool relaxed, bool allow_inline) {
    const structure_info* sa = static_cast<const structure_info*>(a->detail);
    const structure_info* sb = static_cast<const structure_info*>(b->detail);
    if (sa == sb) return true;
    if (sa == nullptr || sb == nullptr || sa->field_count != sb->field_count) return false;
    const uint32_t kept = GEN_FIELD_OPTIONAL | GEN_FIELD_EXTENSION | GEN_FIELD_HAS_DEFAULT;
    for (int32_t i = 0; i < sa->field_count; ++i) {
        gen_field& fa = sa->fields[i];
        gen_field& fb = sb->fields[i];
        if ((fa.flags & kept) != (fb.flags & kept)) return false;
        if (mode == SHARE_AUTOMATIC) {
            // Automatic sharing copies the names instead of comparing them.
        } else if (!texts_equal(fa.name, fb.name)) {
            return false;
        }
        if (fa.type != fb.type && !same_c_representation(fa.type, fb.type, mode, relaxed, allow_inline))
            return false;
    }
    if (mode == SHARE_AUTOMATIC)
        for (int32_t i = 0; i < sa->field_count; ++i)
            if (!texts_equal(sa->fields[i].name, sb->fields[i].name)) return false;
    return true;
}

// Whether two named-item tables hold the same items (count, values and names).
bool same_named_items(const gen_type* a, const gen_type* b) {
    const named_item_table* ta = static_cast<const named_item_table*>(a->detail);
    const named_item_table* tb = static_cast<const named_item_table*>(b->detail);
    if (ta == tb) return true;
    if (ta == nullptr || tb == nullptr || ta->count != tb->count) return false;
    for (uint16_t i = 0; i < ta->count; ++i) {
        if (!num_equal(&ta->items[i].value, &tb->items[i].value)) return false;
        if (!texts_equal(ta->items[i].name, tb->items[i].name)) return false;
    }
    return true;
}

} // namespace

bool same_c_representation(gen_type* a, gen_type* b, int mode, bool relaxed, bool allow_inline) {
    if (a == b) return true;
    if (a == nullptr || b == nullptr) return false;
    if (naming_of(a)->comparing || naming_of(b)->comparing) return false;
    comparison_mark mark(a, b);
    if (carries(a, 1, DIR2_REMOVE) != carries(b, 1, DIR2_REMOVE)) return false;
    bool excluded_a = (naming_of(a)->phase_flags & NAMING_EXCLUDED) != 0;
    bool excluded_b = (naming_of(b)->phase_flags & NAMING_EXCLUDED) != 0;
    if (excluded_a != excluded_b) return false;
    if (flag_on(flag::splitForSharing) && a->module != b->module) return false;
    const gen_type* na = named_ancestor(a);
    const gen_type* nb = named_ancestor(b);
    if (!relaxed && na != nb && !texts_equal(reference_name(na), reference_name(nb))) return false;
    bool inline_a = carries(a, 0, DIR1_INLINE_TYPE);
    bool inline_b = carries(b, 0, DIR1_INLINE_TYPE);
    if (inline_a || inline_b) {
        if (compat_flag_on(compat::badSharingForTypesWithInlineTypeDir)) return false;
        if (!(compat_flag_on(compat::ignoreInlineTypeDirForSharedTypes) && !relaxed) &&
            !(inline_a && inline_b && allow_inline))
            return false;
    }
    bool pointer_a = a->by_pointer != 0 || carries(a, 0, DIR1_POINTER);
    bool pointer_b = b->by_pointer != 0 || carries(b, 0, DIR1_POINTER);
    if (pointer_a != pointer_b) return false;
    if (a->kind != b->kind) return false;
    if (mode == SHARE_AUTOMATIC && !compat_flag_on(compat::v5_2typesharing) && reference_name(b) != nullptr &&
        named_ancestor(b) == b)
        return false;
    if (mode != SHARE_AUTOMATIC && !relaxed) {
        if (!texts_equal(na->info != nullptr ? na->info->typename_text : nullptr,
                         nb->info != nullptr ? nb->info->typename_text : nullptr))
            return false;
    }
    if (kind_is_list(a->kind)) {
        gen_type* ea = static_cast<gen_type*>(a->detail);
        gen_type* eb = static_cast<gen_type*>(b->detail);
        if (ea == a || eb == b) return ea == a && eb == b;
        return ea == eb || same_c_representation(ea, eb, mode, relaxed, allow_inline);
    }
    if (kind_has_structure_info(a->kind)) return same_fields(a, b, mode, relaxed, allow_inline);
    if (kind_has_named_items(a) || kind_has_named_items(b)) {
        if (!kind_has_named_items(a) || !kind_has_named_items(b)) return false;
        return same_named_items(a, b);
    }
    return a->c_size == b->c_size && a->bound == b->bound && a->int_size == b->int_size;
}

namespace {

// Shares `other` with the representative; true when it was shared.
bool try_share(gen_type* representative, gen_type* other, int mode) {
    bool allow_inline = !flag_on(flag::helperNames) && !cplusplus_names_in_force();
    if (!same_c_representation(representative, other, mode, true, allow_inline)) return false;
    naming_info* o = naming_of(other);
    o->representative = representative;
    o->sharing_state |= SHARING_SHARED;
    naming_info* r = naming_of(representative);
    if (r->sharing_state == 0) r->sharing_state = SHARING_REPRESENTATIVE;
    return true;
}

// The directive element that gives the type its UseThis target, through its chain of
// constraint wrappers (bounded, so that a malformed chain ends), or none.
const constraint_node* use_this_directive(const type_node* type) {
    for (int i = 0; type != nullptr && type->form == FORM_CONSTRAINED && i < 10000; ++i) {
        for (const constraint_node* e = type->payload[0].constraint; e != nullptr; e = e->next)
            if (e->kind == CONSTRAINT_DIRECTIVES && (e->directive.given[1] & DIR2_USE_THIS) != 0) return e;
        type = type->payload[1].type;
    }
    return nullptr;
}

// The node that carries the type's UseThis directive: the type's node, or the type a
// type reference stands for (bounded, so that a cycle ends).
type_node* use_this_holder(type_node* node) {
    for (int i = 0; node != nullptr && i < 10000; ++i) {
        if (use_this_directive(node) != nullptr) return node;
        if (node->form != FORM_REFERENCE) return nullptr;
        node = node->payload[1].type;
    }
    return nullptr;
}

// The generated type of the model built for the node (its own record's, or one whose node
// or type information is the node's), or none.
gen_type* generated_for(type_node* node, const slot_vector* types) {
    if (node->info != nullptr && node->info->generated != nullptr) return node->info->generated;
    for (int32_t i = 0; types != nullptr && i < types->count; ++i) {
        gen_type* g = static_cast<gen_type*>(types->slots[i]);
        if (g == nullptr || g->node == nullptr) continue;
        if (g->node == node || (node->info != nullptr && g->info == node->info)) return g;
        // A type assignment's record stands for the type its reference names.
        if (g->node->form == FORM_REFERENCE && g->node->payload[1].type == node) return g;
    }
    // A reference stands for the type it names.
    if (node->form == FORM_REFERENCE && node->payload[1].type != nullptr && node->payload[1].type != node)
        return generated_for(node->payload[1].type, types);
    return nullptr;
}

// The generated type that the type's UseThis directive names, or none.
gen_type* use_this_target_of(const gen_type* type, const slot_vector* types) {
    type_node* holder = use_this_holder(type->node);
    if (holder == nullptr) return nullptr;
    type_node* named = follow_use_this(holder);
    if (named == holder && type->module != nullptr) {
        // The directive's target is not resolved yet: resolve it in the type's module.
        type_node** target = nullptr;
        resolve_use_this_target(type->module->assignments, holder, &target);
        if (target != nullptr && *target != nullptr) named = *target;
    }
    if (named == nullptr || named == holder) return nullptr;
    return generated_for(named, types);
}

// "C0567W" for a UseThis directive that was not applied: the texts of the directive's
// two references (empty when the directive cannot be found), at its line.
void usethis_rejected(const gen_type* type) {
    type_node* holder = use_this_holder(type->node);
    const constraint_node* e = holder != nullptr ? use_this_directive(holder) : nullptr;
    const directive_record* record = e != nullptr ? e->directive.use_this_record : nullptr;
    const char* first = record != nullptr && record->target != nullptr ? path_to_text(record->target, PATH_TEXT_FULL) : "";
    const char* second =
        e != nullptr && e->directive.use_this_path != nullptr ? path_to_text(e->directive.use_this_path, PATH_TEXT_FULL) : "";
    report_warning(0, record != nullptr ? record->line : type->line, msg::C0567W, first, second);
}

// The texts of a UseThis directive's two references: the type it is aimed at and the
// type it names (empty when the directive cannot be found).
struct use_this_texts {
    const char* source = "";
    const char* target = "";
    int32_t line = 0;
};
use_this_texts use_this_texts_of(const gen_type* type) {
    use_this_texts texts;
    texts.line = type->line;
    type_node* holder = use_this_holder(type->node);
    const constraint_node* e = holder != nullptr ? use_this_directive(holder) : nullptr;
    const directive_record* record = e != nullptr ? e->directive.use_this_record : nullptr;
    if (record != nullptr && record->target != nullptr) texts.source = path_to_text(record->target, PATH_TEXT_FULL);
    if (record != nullptr) texts.line = record->line;
    if (e != nullptr && e->directive.use_this_path != nullptr)
        texts.target = path_to_text(e->directive.use_this_path, PATH_TEXT_FULL);
    return texts;
}

// Whether a node is marked for removal: by its attribute record or by a directive
// element of its chain of constraint wrappers.
bool node_removal_marked(const type_node* node) {
    for (int i = 0; node != nullptr && i < 10000; ++i) {
        if (node->info != nullptr && (node->info->directives[1] & DIR2_REMOVE) != 0) return true;
        if (node->form != FORM_CONSTRAINED) return false;
        for (const constraint_node* e = node->payload[0].constraint; e != nullptr; e = e->next)
            if (e->kind == CONSTRAINT_DIRECTIVES && (e->directive.given[1] & e->operand[1].directive_word & DIR2_REMOVE) != 0)
                return true;
        node = node->payload[1].type;
    }
    return false;
}

// Whether the generated type, or a component of it, is marked for removal.
bool removal_marked(const gen_type* type) {
    if (carries(type, 1, DIR2_REMOVE)) return true;
    if (!kind_has_structure_info(type->kind) || type->detail == nullptr) return false;
    const structure_info* s = static_cast<const structure_info*>(type->detail);
    for (int32_t i = 0; s->fields != nullptr && i < s->field_count; ++i)
        if (s->fields[i].type != nullptr && carries(s->fields[i].type, 1, DIR2_REMOVE)) return true;
    return false;
}

// One step of a UseThis chain: the node that the directive held by `holder` names,
// resolved in the module's assignments when it is not yet; none when it names nothing.
type_node* use_this_step(type_node* holder, module_record* module) {
    const constraint_node* e = holder != nullptr ? use_this_directive(holder) : nullptr;
    if (e == nullptr) return nullptr;
    if (e->directive.use_this_target != nullptr) {
        type_node* named = *static_cast<type_node**>(e->directive.use_this_target);
        if (named != nullptr) return named;
    }
    type_node** target = nullptr;
    if (module != nullptr) resolve_use_this_target(module->assignments, holder, &target);
    return target != nullptr ? *target : nullptr;
}

// The Java compiler's checks of a UseThis directive before it is applied: the final
// target (a target with a UseThis directive of its own is followed), "C0569W" when the
// targets lead back to a type on the way, "C0279W" when a target or a component of the
// final one is marked for removal, "C0568W" when the reference names no type of the
// model. None (after the message) when the directive cannot be applied.
gen_type* checked_use_this_target(gen_type* type, const slot_vector* types) {
    // The chain by the directives' reference texts: a chain that comes back to a type on
    // the way is circular (the reference resolution names nothing for it).
    {
        std::vector<use_this_texts> directives;
        for (int32_t i = 0; types != nullptr && i < types->count; ++i) {
            gen_type* other = static_cast<gen_type*>(types->slots[i]);
            if (other != nullptr && carries(other, 1, DIR2_USE_THIS)) directives.push_back(use_this_texts_of(other));
        }
        use_this_texts own = use_this_texts_of(type);
        std::vector<std::string> chain = {own.source};
        std::string next = own.target;
        for (size_t steps = 0; !next.empty() && steps <= directives.size(); ++steps) {
            if (std::find(chain.begin(), chain.end(), next) != chain.end()) {
                const char* name =
                    type->info != nullptr && type->info->assigned_name != nullptr ? type->info->assigned_name : own.source;
                report_warning(0, own.line, msg::C0569W, name);
                return nullptr;
            }
            chain.push_back(next);
            std::string following;
            for (const use_this_texts& d : directives)
                if (next == d.source) following = d.target;
            next = following;
        }
    }
    type_node* holder = use_this_holder(type->node);
    std::vector<const type_node*> path = {holder, type->node};
    std::vector<const gen_type*> visited = {type};
    module_record* module = type->module;
    type_node* final_node = nullptr;
    for (int steps = 0; holder != nullptr && steps < 10000; ++steps) {
        type_node* next = use_this_step(holder, module);
        if (next == nullptr) break;
        if (next == holder) {
            final_node = holder; // a type that names itself represents itself
            break;
        }
        gen_type* next_type = generated_for(next, types);
        bool seen_type = false;
        for (const gen_type* seen : visited)
            seen_type = seen_type || (next_type != nullptr && seen == next_type);
        for (const type_node* seen : path)
            seen_type = seen_type || seen == next || seen == use_this_holder(next);
        if (seen_type) {
            use_this_texts texts = use_this_texts_of(type);
            const char* name =
                type->info != nullptr && type->info->assigned_name != nullptr ? type->info->assigned_name : texts.source;
            report_warning(0, texts.line, msg::C0569W, name);
            return nullptr;
        }
        path.push_back(next);
        if (next_type != nullptr) visited.push_back(next_type);
        final_node = next;
        if (node_removal_marked(next)) break;
        type_node* next_holder = use_this_holder(next);
        if (next_holder == nullptr) break;
        if (next_holder != next) path.push_back(next_holder);
        holder = next_holder;
        if (next->module != nullptr) module = next->module;
    }
    gen_type* target = final_node != nullptr ? generated_for(final_node, types) : nullptr;
    if (final_node != nullptr && (node_removal_marked(final_node) || (target != nullptr && removal_marked(target)))) {
        use_this_texts texts = use_this_texts_of(type);
        report_warning(0, texts.line, msg::C0279W, texts.source, texts.target);
        return nullptr;
    }
    if (target == nullptr) {
        use_this_texts texts = use_this_texts_of(type);
        report_warning(0, texts.line, msg::C0568W, texts.source, texts.target);
        return nullptr;
    }
    return target;
}

// Takes a UseThis directive off a type that keeps its own representation.
void drop_use_this(gen_type* type) {
    naming_info* n = naming_of(type);
    n->use_this_target = nullptr;
    n->representative = nullptr;
    n->sharing_state = 0;
    type->info->directives[1] &= ~DIR2_USE_THIS;
    type->info->explicit_directives[1] &= ~DIR2_USE_THIS;
}

// UseThis: every type whose UseThis directive names another type shares that type's
// representation when it is the same; otherwise "C0567W" and the type keeps its own.
// Under the Java compiler's rules the directive's target is checked first.
void share_by_use_this(codegen_model* model) {
    slot_vector* types = model->types;
    if (types == nullptr) return;
    if (model_rules.java_rules) {
        // The targets are settled for every directive before any is applied, so that a
        // chain is followed through directives not yet cleared.
        std::vector<std::pair<gen_type*, gen_type*>> settled;
        for (int32_t i = 0; i < types->count; ++i) {
            gen_type* type = static_cast<gen_type*>(types->slots[i]);
            if (type == nullptr || !carries(type, 1, DIR2_USE_THIS)) continue;
            settled.emplace_back(type, checked_use_this_target(type, types));
        }
        for (const auto& [type, target] : settled)
            if (target == nullptr)
                drop_use_this(type);
            else
                naming_of(type)->use_this_target = target;
    }
    for (int32_t i = 0; i < types->count; ++i) {
        gen_type* type = static_cast<gen_type*>(types->slots[i]);
        if (type == nullptr || !carries(type, 1, DIR2_USE_THIS)) continue;
        naming_info* n = naming_of(type);
        if (n->use_this_target == nullptr) n->use_this_target = use_this_target_of(type, types);
        gen_type* target = n->use_this_target;
        if (target == nullptr) continue;
        if (target == type) {
            n->sharing_state = SHARING_REPRESENTATIVE;
            n->phase_flags |= NAMING_TYPEDEF_NEEDED;
            continue;
        }
        if (n->representative == nullptr) n->representative = target;
        if (try_share(target, type, SHARE_USE_THIS)) continue;
        usethis_rejected(type);
        n->use_this_target = nullptr;
        n->representative = nullptr;
        n->sharing_state = 0;
        type->info->directives[1] &= ~DIR2_USE_THIS;
        type->info->explicit_directives[1] &= ~DIR2_USE_THIS;
    }
}

// The parameterized definition a type node is an instance of (through references and
// constraint wrappers, bounded), or none.
const void* definition_key_of(const type_node* node) {
    for (int i = 0; node != nullptr && i < 10000; ++i) {
        if (node->form == FORM_PARAMETERIZED) return node->payload[1].assignment;
        if (node->form != FORM_REFERENCE && node->form != FORM_CONSTRAINED) return nullptr;
        node = node->payload[1].type;
    }
    return nullptr;
}

// Instances of one parameterized definition share one representation when they can: the
// first instance of each definition represents the group; an instance that differs
// dissolves the group (a UseThis type is rejected instead).
void share_parameter_instances(codegen_model* model) {
    if (compat_flag_on(compat::noparamtypesharing)) return;
    slot_vector* types = model->types;
    if (types == nullptr) return;
    struct group {
        const void* key;
        gen_type* representative;
    };
    std::vector<group> groups;
    for (int32_t i = 0; i < types->count; ++i) {
        gen_type* type = static_cast<gen_type*>(types->slots[i]);
        if (type == nullptr || type->info == nullptr || carries(type, 0, DIR1_INLINE_TYPE)) continue;
        naming_info* n = naming_of(type);
        if (n->representative != nullptr) continue;
        if (compat_flag_on(compat::v5_2noextraparamref) && type->info->derived_from != nullptr) continue;
        const void* key = definition_key_of(type->node);
        if (key == nullptr) continue;
        group* found = nullptr;
        for (group& g : groups)
            if (g.key == key) found = &g;
        if (found == nullptr) {
            groups.push_back({key, type});
            n->sharing_state = SHARING_REPRESENTATIVE;
            n->phase_flags |= NAMING_TYPEDEF_NEEDED | NAMING_IN_SHARING_LIST;
            continue;
        }
        if (found->representative == nullptr || found->representative == type) continue;
        if (try_share(found->representative, type, SHARE_PARAMETER)) {
            n->sharing_state |= SHARING_BY_INSTANCE;
            continue;
        }
        if (carries(type, 1, DIR2_USE_THIS)) {
            usethis_rejected(type);
            continue;
        }
        // The group is dissolved: its members keep their own representations.
        for (int32_t k = 0; k < i; ++k) {
            gen_type* earlier = static_cast<gen_type*>(types->slots[k]);
            if (earlier == nullptr || definition_key_of(earlier->node) != key) continue;
            naming_info* e = naming_of(earlier);
            if (carries(earlier, 1, DIR2_USE_THIS)) continue;
            e->representative = nullptr;
            e->sharing_state = 0;
        }
        found->representative = nullptr;
    }
}

// Whether a type takes part in automatic sharing.
bool sharing_candidate(gen_type* type) {
    if (type == nullptr || type->info == nullptr) return false;
    naming_info* n = naming_of(type);
    if (n->representative != nullptr) return false;
    if (reference_name(type) != nullptr) return false;
    if (type->info->derived_from != nullptr) return false;
    if ((type->flags & GEN_TYPE_NAMED_REFERENCE) != 0) return false;
    if (carries(type, 1, DIR2_REMOVE)) return false;
    if ((n->phase_flags & NAMING_EXCLUDED) != 0) return false;
    if (carries(type, 0, DIR1_INLINE_TYPE) && !compat_flag_on(compat::badSharingForTypesWithInlineTypeDir))
        return false;
    const char* base = name_group_of(type->kind).base;
    if (std::strcmp(base, "_struct") == 0)
        return type->kind == GK_OID_ENCODED || type->kind == GK_RELATIVE_OID_ENCODED;
    return kind_is_compound(type);
}

// Automatic sharing: types without a name of their own share the first earlier type of
// their group with the same C representation.
void share_automatically(codegen_model* model) {
    if (compat_flag_on(compat::v5_1typesharing) && !flag_on(flag::helperNames)) return;
    slot_vector* types = model->types;
    if (types == nullptr) return;
    std::vector<std::vector<gen_type*>> buckets(NAME_COUNTER_COUNT);
    for (int32_t i = 0; i < types->count; ++i) {
        gen_type* type = static_cast<gen_type*>(types->slots[i]);
        if (!sharing_candidate(type)) continue;
        name_counter group = name_group_of(type->kind).counter;
        if (group == COUNTER_SEQ) group = COUNTER_SET;
        bool shared = false;
        for (gen_type* entry : buckets[size_t(group)]) {
            if (try_share(entry, type, SHARE_AUTOMATIC)) {
                naming_of(type)->phase_flags |= NAMING_SHARED_MEMBER;
                shared = true;
                break;
            }
        }
        if (!shared) buckets[size_t(group)].push_back(type);
    }
}

} // namespace

void share_types(codegen_model* model) {
    if (model == nullptr) return;
    naming_state.naming_mode = SHARE_USE_THIS;
    share_by_use_this(model);
    naming_state.naming_mode = SHARE_PARAMETER_INSTANCE;
    share_parameter_instances(model);
    naming_state.naming_mode = SHARE_AUTOMATIC;
    if (!compat_flag_on(compat::nosharedtypes)) share_automatically(model);
    naming_state.naming_mode = 0;
    if (model_rules.share_through_collections) {
        share_through_collections(model);
        share_types_finish(model);
    }
}

namespace {

bool is_collection(const gen_type* type) {
    return type != nullptr && kind_is_list(type->kind);
}

// The element of a list type; none for a list whose element record is the list itself.
gen_type* element_of_list(const gen_type* type) {
    gen_type* element = static_cast<gen_type*>(type->detail);
    return element != type ? element : nullptr;
}

// The end of the type's representative chain.
gen_type* chain_end(gen_type* type) {
    std::vector<const gen_type*> seen;
    gen_type* at = type;
    for (;;) {
        seen.push_back(at);
        gen_type* next = naming_of(at)->representative;
        if (next == nullptr || next == at) return at;
        if (std::find(seen.begin(), seen.end(), next) != seen.end()) return at;
        at = next;
    }
}

// One propagation pass over the types; true when a representative changed.
bool propagate_once(slot_vector* types) {
    bool changed = false;
    for (int32_t i = 0; i < types->count; ++i) {
        gen_type* type = static_cast<gen_type*>(types->slots[i]);
        if (!is_collection(type) || type->info == nullptr) continue;
        gen_type* representative = naming_of(type)->representative;
        if (representative == nullptr || representative == type || !is_collection(representative)) continue;
        std::vector<const gen_type*> visited = {type, representative};
        gen_type* element = element_of_list(type);
        gen_type* counterpart = element_of_list(representative);
        while (is_collection(element) && is_collection(counterpart) && element != counterpart) {
            if (std::find(visited.begin(), visited.end(), element) != visited.end()) break;
            visited.push_back(element);
            naming_info* n = naming_of(element);
            // A named list keeps its own representation; an element with a representative
            // already chosen keeps it.
            if (reference_name(element) != nullptr || element->info == nullptr ||
                element->info->assigned_name != nullptr || n->representative != nullptr)
                break;
            if (!same_c_representation(counterpart, element, SHARE_AUTOMATIC, false, false)) break;
            n->representative = chain_end(counterpart);
            n->phase_flags |= NAMING_SHARED_MEMBER;
            changed = true;
            element = element_of_list(element);
            counterpart = element_of_list(counterpart);
        }
    }
    return changed;
}

} // namespace

void share_through_collections(codegen_model* model) {
    if (model == nullptr || model->types == nullptr) return;
    // Each pass gives at least one type a representative, which it then keeps.
    for (int32_t pass = 0; pass <= model->types->count; ++pass)
        if (!propagate_once(model->types)) break;
}

void share_types_finish(codegen_model* model) {
    if (model == nullptr || model->types == nullptr) return;
    for (int32_t i = 0; i < model->types->count; ++i) {
        gen_type* type = static_cast<gen_type*>(model->types->slots[i]);
        if (type == nullptr) continue;
        naming_info* n = naming_of(type);
        if (n->representative == nullptr || n->representative == type) continue;
        n->representative = chain_end(n->representative);
    }
}
