// Gathering encoding instructions: the phase that settles the control namespace, the
// per-module walk over every type occurrence that computes the XER instructions in
// force (control-section targets, instructions inherited through references, encoding
// prefixes; later assignments override earlier ones, NOT removes), attaches them to
// the tree as instruction sets on encoding-prefixed nodes, and checks them.
#include "compiler/encoding/instruction_gathering.h"
#include "compiler/parse/parameterized_assignments.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/compile_state.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/directives/definition_paths.h"
#include "compiler/directives/directive_phase.h"
#include "compiler/encoding/encoding_instructions.h"
#include "compiler/encoding/encoding_prefixes.h"
#include "compiler/encoding/encoding_targets.h"
#include "compiler/encoding/exer_keywords.h"
#include "compiler/encoding/final_instructions.h"
#include "compiler/encoding/instruction_checks.h"
#include "compiler/encoding/instruction_model.h"

namespace {

// The visit byte of a node while the gathering walk is inside it: a value no other walk
// leaves behind (the tree walkers leave their pass numbers, parameter substitution 1).
constexpr int8_t VISIT_GATHERING = 71;
// Nesting the walk follows before it gives up (a guard against runaway recursion in
// specifications whose references loop through forms the cycle test does not see).
constexpr int WALK_DEPTH_LIMIT = 400;

// Mode bits of the walk.
enum : uint32_t {
    MODE_DEFINITION = 1,
    MODE_COMPONENT = 2,
    MODE_IMPORTED = 4,
    MODE_INNER_REFERENCE = 8,
    MODE_GOVERNOR = 16,
    MODE_PARAMETERIZED_BODY = 32,
    MODE_ACTUAL_PARAMETER = 64,
};

// One step of the walk's current path.
struct walk_step {
    uint32_t kind; // PATH_STEP_NAME, PATH_STEP_STAR, PATH_STEP_NUMBER
    name_atom* name;
    int32_t number;
};

struct walk_path {
    name_atom* module = nullptr;
    std::vector<walk_step> steps;
};

namespace_spec* control_namespace = nullptr;
value_node* asn1_namespace = nullptr;
int walk_depth = 0;

// True when a USERFIELD or Remove directive takes the type at the path out of the
// encoding (its instructions are not gathered and its component is not checked).
bool not_encoded(type_node* t, const walk_path& path) {
    def_path* p = path_new();
    path_push(p, PATH_STEP_NAME, PATH_LEVEL_MODULE, path.module, 0);
    bool first = true;
    for (const walk_step& s : path.steps) {
        path_push(p, s.kind, first ? PATH_LEVEL_ASSIGNMENT : PATH_LEVEL_COMPONENT, s.name, s.number);
        first = false;
    }
    bool result = type_has_userfield_or_remove(t, p);
    path_free(p);
    return result;
}

// True while the driver runs the gathering phase (or an on-demand walk).
bool gathering_phase() {
    return phase_number == PHASE_ENCODING_INSTRUCTIONS;
}

// The text of the walk's path without its module ("T.a.*"), for messages.
std::string path_text(const walk_path& path) {
    std::string text;
    for (const walk_step& s : path.steps) {
        if (!text.empty()) text += ".";
        if (s.kind == PATH_STEP_STAR)
            text += "*";
        else if (s.kind == PATH_STEP_NUMBER)
            text += "#" + std::to_string(s.number);
        else
            text += atom_text(s.name);
    }
    return text;
}

// The type assignments of the compilation by their defining type: a reference in
// the tree points to the type that its name defines, and the walk needs the
// assignment (its slot and its module) to attach instructions there.
std::unordered_map<const type_node*, type_node*> definition_owners;

// Notes the module's type assignments by their defining types.
void note_definition_owners(module_record* module) {
    if (module == nullptr) return;
    for (module_assignment* a = module->assignments; a != nullptr; a = a->next) {
        if (a->binding == nullptr || a->binding->kind != BIND_TYPEREFERENCE) continue;
        auto* reference = static_cast<type_node*>(a->binding->definition);
        if (reference == nullptr || reference->form != FORM_REFERENCE || reference->payload[1].type == nullptr)
            continue;
        definition_owners.emplace(reference->payload[1].type, reference);
    }
}

// The assignment node (form 0) of the type assignment that a reference names, or none.
type_node* assignment_of(const type_node* reference) {
    type_node* target = reference->payload[1].type;
    if (target == nullptr) return nullptr;
    auto found = definition_owners.find(target);
    if (found != definition_owners.end()) return found->second;
    return target->form == FORM_REFERENCE && target->module != nullptr ? target : nullptr;
}

// True when a reference stands for one of the compiler's built-in type nodes (string
// and time types, EXTERNAL, EMBEDDED PDV, CHARACTER STRING ...) rather than for a type
// assignment of the specification.
bool stands_for_builtin(const type_node* reference) {
    const type_node* r = reference;
    for (int guard = 0; r != nullptr && r->form == FORM_REFERENCE && guard < 64; ++guard) {
        if (assignment_of(r) != nullptr) return false;
        r = r->payload[1].type;
        if (r != nullptr && (r->module == nullptr || (r->flags2 & TYPE_FLAG2_BUILTIN))) return true;
    }
    return false;
}

// The form a type shows for built-in targets: through tags, constraints and prefixes,
// and through references that stand for built-in nodes.
const type_node* built_in_node(type_node* t) {
    for (int guard = 0; t != nullptr && guard < 64; ++guard) {
        switch (t->form) {
        case FORM_TAGGED:
        case FORM_CONSTRAINED:
            t = t->payload[1].type;
            break;
        case FORM_ENCODING_PREFIXED:
            t = t->payload[4].type;
            break;
        case FORM_REFERENCE:
            if (!stands_for_builtin(t)) return nullptr;
            t = t->payload[1].type;
            break;
        default:
            return t;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------
// Adding instructions to a set.

// The qualifier set that a qualifier expands to on the type.
name_cell* expand_qualifier(const name_atom* qualifier, type_node* type) {
    if (qualifier == nullptr) return nullptr;
    name_cell* set = nullptr;
    if (qualifier == xw_ALL) {
        type_node* resolved = type != nullptr ? resolve_type(type) : nullptr;
        if (resolved != nullptr && resolved->form == FORM_BOOLEAN) {
            name_set_add(&set, xw_false_word);
            name_set_add(&set, xw_true_word);
            return set;
        }
        if (resolved != nullptr &&
            (resolved->form == FORM_INTEGER || resolved->form == FORM_BIT_STRING || resolved->form == FORM_ENUMERATED)) {
            for (named_number_cell* c = resolved->payload[0].named_numbers; c != nullptr; c = c->next)
                if (c->entry != nullptr && c->entry->name != nullptr) name_set_add(&set, c->entry->name);
            return set;
        }
    }
    name_set_add(&set, const_cast<name_atom*>(qualifier));
    return set;
}

// Removes the names (all of them with `all`) from a qualifier set.
void remove_names(name_cell** from, const name_cell* names, bool all) {
    if (all) {
        name_set_free(*from);
        *from = nullptr;
        return;
    }
    for (const name_cell* n = names; n != nullptr; n = n->next)
        name_set_remove(from, n->name);
}

// Merges a positive instruction into a final set (a later assignment of a kind replaces
// the earlier one for the same values).
void merge_instruction(type_node* type, instruction_set* set, encoding_instruction* instruction,
                       const name_atom* qualifier) {
    name_cell* expansion = expand_qualifier(qualifier, type);
    bool merged = false;
    uint32_t kind = instruction->kind;
    for (instruction_item** link = &set->items; *link != nullptr;) {
        instruction_item* item = *link;
        if (item->instruction->kind != kind) {
            link = &item->next;
            continue;
        }
        bool item_qualified = item->qualifiers != nullptr;
        bool new_qualified = expansion != nullptr;
        bool covers = kind < INSTRUCTION_NAME || kind > INSTRUCTION_PI_OR_COMMENT ||
                      (kind != INSTRUCTION_PI_OR_COMMENT && item_qualified == new_qualified) ||
                      (kind == INSTRUCTION_PI_OR_COMMENT && item->instruction->b.number == instruction->b.number);
        if (!covers) {
            link = &item->next;
            continue;
        }
        if (!(item_qualified && new_qualified)) {
            item->instruction = instruction;
            name_set_free(item->qualifiers);
            item->qualifiers = name_set_copy(expansion);
            merged = true;
        } else if (instructions_equal(item->instruction, instruction)) {
            for (const name_cell* n = expansion; n != nullptr; n = n->next)
                name_set_add(&item->qualifiers, n->name);
            merged = true;
        } else {
            remove_names(&item->qualifiers, expansion, qualifier == xw_ALL);
            if (item->qualifiers == nullptr) {
                if (merged) {
                    *link = item->next;
                    freemem(item);
                    continue;
                }
                item->instruction = instruction;
                item->qualifiers = name_set_copy(expansion);
                merged = true;
            }
        }
        link = &item->next;
    }
    if (!merged) {
        auto* item = new_record<instruction_item>();
        item->instruction = instruction;
        item->qualifiers = name_set_copy(expansion);
        item->next = set->items;
        set->items = item;
    }
    name_set_free(expansion);
    set->kinds |= instruction_kind_bit(kind);
}

// Applies a negating instruction (NOT, ELEMENT) to a final set.
void negate_instruction(instruction_set* set, const encoding_instruction* instruction, const name_atom* qualifier,
                        type_node* type) {
    uint32_t kind = instruction->kind;
    if (kind == INSTRUCTION_UNTAGGED) {
        if (instruction->flags & INSTRUCTION_FLAG_ELEMENT)
            set->flags |= SET_ELEMENT_NEGATION;
        else
            set->flags &= ~SET_ELEMENT_NEGATION;
    }
    name_cell* expansion = expand_qualifier(qualifier, type);
    for (instruction_item** link = &set->items; *link != nullptr;) {
        instruction_item* item = *link;
        if (item->instruction->kind == kind) {
            if (qualifier != nullptr && item->qualifiers != nullptr) {
                remove_names(&item->qualifiers, expansion, qualifier == xw_ALL);
                if (item->qualifiers != nullptr) {
                    link = &item->next;
                    continue;
                }
            }
            *link = item->next;
            name_set_free(item->qualifiers);
            freemem(item);
            continue;
        }
        link = &item->next;
    }
    name_set_free(expansion);
    if (find_item_of_kind(set->items, kind) == nullptr) set->kinds &= ~instruction_kind_bit(kind);
}

// Adds an instruction to the set of a type: a pending set keeps items in descending
// kind order; a final set merges or negates.
void add_instruction(type_node* type, instruction_set* set, encoding_instruction* instruction,
                     const name_atom* qualifier, bool final, const char* text) {
    if (!final) {
        instruction_item** link = &set->items;
        while (*link != nullptr && (*link)->instruction->kind >= instruction->kind)
            link = &(*link)->next;
        auto* item = new_record<instruction_item>();
        item->instruction = instruction;
        if (qualifier != nullptr) name_set_add(&item->qualifiers, const_cast<name_atom*>(qualifier));
        item->next = *link;
        *link = item;
        set->kinds |= instruction_kind_bit(instruction->kind);
        return;
    }
    if (instruction->flags & INSTRUCTION_FLAG_NEGATING) {
        negate_instruction(set, instruction, qualifier, type);
        return;
    }
    if (qualifier != nullptr && !check_qualifying_information(type, instruction, qualifier, text)) return;
    merge_instruction(type, set, instruction, qualifier);
}

// ---------------------------------------------------------------------------------
// Matching control-section targets.

bool steps_equal(const path_step* written, const walk_step& current) {
    if (written->kind == PATH_STEP_STAR) return current.kind == PATH_STEP_STAR;
    return current.kind != PATH_STEP_STAR && written->name == current.name && written->name != nullptr;
}

// Number of steps of a written identification path (its typereference and components).
size_t written_length(const type_identification* id) {
    size_t n = 0;
    for (const path_step* s = id->path->first; s != nullptr; s = s->next)
        ++n;
    return n;
}

// True when the written path is a prefix of the current path.
bool path_prefix_matches(const type_identification* id, const walk_path& path) {
    if (id->path == nullptr || id->path->module != path.module) return false;
    size_t i = 0;
    for (const path_step* s = id->path->first; s != nullptr; s = s->next, ++i)
        if (i >= path.steps.size() || !steps_equal(s, path.steps[i])) return false;
    return true;
}

// The qualifying information of a target that matches the type at the current path;
// `matched` tells whether it matched.
const name_atom* target_matches(const encoding_target* target, type_node* type, const type_node* parent,
                                const walk_path& path, uint32_t mode, const module_record* imported_from,
                                bool* matched) {
    *matched = false;
    switch (target->form) {
    case TARGET_TYPE: {
        const type_identification* id = target->data1.identification;
        if (id == nullptr) return nullptr;
        if (id->all) {
            *matched = (mode & MODE_DEFINITION) != 0 && path.steps.size() == 1;
            return id->qualifier;
        }
        if (!path_prefix_matches(id, path)) return nullptr;
        size_t length = written_length(id);
        if (!id->trailing_all || id->qualifier != nullptr)
            *matched = length == path.steps.size();
        else
            *matched = length + 1 == path.steps.size();
        return id->qualifier;
    }
    case TARGET_BUILT_IN: {
        const type_node* node = built_in_node(type);
        if (node == nullptr) return nullptr;
        int32_t form = int32_t(target->data1.number);
        const char* keyword = atom_text(target->data2.name);
        if (form == FORM_STRING) {
            int32_t tag = string_keyword_tag(target->data2.name);
            bool string_form = node->form == FORM_STRING || node->form == FORM_USEFUL_TIME || node->form == FORM_TIME;
            *matched = string_form && int32_t(node->payload[0].code) == tag;
        } else if (form == FORM_SEQUENCE) {
            *matched = node->form == FORM_SEQUENCE && std::string(keyword) == "SEQUENCE" &&
                       !stands_for_builtin(type);
            if (std::string(keyword) != "SEQUENCE") *matched = node->form == FORM_SEQUENCE && stands_for_builtin(type);
        } else {
            *matched = node->form == form;
            if (*matched && target->data3.name != nullptr && (form == FORM_INTEGER || form == FORM_BIT_STRING))
                *matched = node->payload[0].named_numbers != nullptr;
        }
        return target->data3.name;
    }
    case TARGET_IN_CONTEXT: {
        const type_identification* id = target->data3.identification;
        if (id == nullptr || path.steps.empty()) return nullptr;
        size_t remaining = 0;
        if (id->all) {
            if (parent == nullptr) return nullptr;
            remaining = 1;
        } else {
            if (!path_prefix_matches(id, path)) return nullptr;
            size_t length = written_length(id);
            if (path.steps.size() <= length) return nullptr;
            remaining = path.steps.size() - length;
        }
        const walk_step& last = path.steps.back();
        switch (target->data1.number) {
        case IN_CONTEXT_IDENTIFIERS:
            if (remaining == 1 && last.kind == PATH_STEP_NAME)
                for (const identifier_cell* c = target->data2.identifiers; c != nullptr; c = c->next)
                    if (c->name == last.name) *matched = true;
            break;
        case IN_CONTEXT_ALL:
            *matched = remaining >= 1;
            break;
        default:
            *matched = remaining == 1;
            break;
        }
        return nullptr;
    }
    case TARGET_IMPORTS:
        *matched = imported_from != nullptr && imported_from->name == target->data1.name;
        return nullptr;
    default:
        return nullptr;
    }
}

void match_section_targets(type_node* type, const type_node* parent, module_record* module,
                           encoding_control_section* section, instruction_set* set, const walk_path& path,
                           uint32_t mode, const module_record* imported_from, const std::string& text) {
    if (!(mode & (MODE_IMPORTED | MODE_INNER_REFERENCE)) && module_has_modified_encodings(module))
        set->flags |= SET_MODIFIED_ENCODINGS;
    if (section == nullptr) return;
    auto consider = [&](encoding_instruction* instruction, encoding_target* target) {
        if (target->state & TARGET_IGNORED) return;
        if ((mode & MODE_GOVERNOR) && target->form != TARGET_BUILT_IN && target->form != TARGET_IMPORTS) return;
        bool matched = false;
        const name_atom* qualifier = target_matches(target, type, parent, path, mode, imported_from, &matched);
        if (matched) add_instruction(type, set, instruction, qualifier, true, text.c_str());
    };
    if (section->index != nullptr && !path.steps.empty() && path.steps[0].kind == PATH_STEP_NAME) {
        for (index_cell* c = target_index_bucket(section, path.steps[0].name); c != nullptr; c = c->next)
            consider(c->instruction, c->target);
        return;
    }
    for (instruction_cell* c = section->instructions; c != nullptr; c = c->next)
        for (target_cell* t = c->instruction->targets; t != nullptr; t = t->next)
            consider(c->instruction, t->target);
}

// ---------------------------------------------------------------------------------
// Prefix instructions.

void collect_prefixes(type_node* t, std::vector<type_node*>& prefixes) {
    for (int guard = 0; t != nullptr && guard < 256; ++guard) {
        if (t->form == FORM_TAGGED || t->form == FORM_CONSTRAINED) {
            t = t->payload[1].type;
        } else if (t->form == FORM_ENCODING_PREFIXED) {
            collect_prefixes(t->payload[4].type, prefixes);
            prefixes.push_back(t);
            return;
        } else {
            return;
        }
    }
}

// The refused pairs of prefix instructions: "A1086E" for each pair present.
void check_prefix_combinations(const std::vector<encoding_instruction*>& prefixes, int32_t line) {
    auto find = [&](uint32_t kind, int element) -> encoding_instruction* {
        encoding_instruction* found = nullptr;
        for (encoding_instruction* i : prefixes) {
            if (i->kind != kind) continue;
            bool is_element = (i->flags & INSTRUCTION_FLAG_ELEMENT) != 0;
            bool negating = (i->flags & INSTRUCTION_FLAG_NEGATING) != 0;
            if (element == 1 && !is_element) continue;
            if (element == 0 && (is_element || negating)) continue;
            if (element < 0 && negating) continue;
            found = i;
        }
        return found;
    };
    encoding_instruction* name = find(INSTRUCTION_NAME, -1);
    encoding_instruction* any_attributes = find(INSTRUCTION_ANY_ATTRIBUTES, -1);
    encoding_instruction* any_element = find(INSTRUCTION_ANY_ELEMENT, -1);
    encoding_instruction* attribute = find(INSTRUCTION_ATTRIBUTE, -1);
    encoding_instruction* untagged = find(INSTRUCTION_UNTAGGED, 0);
    encoding_instruction* element = find(INSTRUCTION_UNTAGGED, 1);
    const std::pair<encoding_instruction*, encoding_instruction*> pairs[] = {
        {name, any_attributes},    {name, any_element},    {name, untagged},
        {element, any_attributes}, {element, any_element}, {element, attribute},
    };
    for (const auto& p : pairs) {
        if (p.first == nullptr || p.second == nullptr) continue;
        report_error(ERROR_PLAIN, 0, p.first->line, msg::A1086E, instruction_name(p.first),
                     instruction_location(p.first, p.first->line).c_str(), instruction_name(p.second),
                     instruction_location_relative(p.first, p.second, p.first->line).c_str());
    }
    (void)line;
}

// Adds the instructions of t's XER prefixes (inner first) to the set; "A1086E" for
// the pairs of prefix instructions that may not be combined.
void add_prefixed_instructions(type_node* t, instruction_set* set, bool final) {
    std::vector<type_node*> prefixes;
    collect_prefixes(t, prefixes);
    std::vector<encoding_instruction*> combined;
    for (type_node* p : prefixes) {
        encoding_instruction* instruction = prefix_instruction(p);
        if (instruction == nullptr) continue;
        add_instruction(t, set, instruction, nullptr, final, "");
        switch (instruction->kind) {
        case INSTRUCTION_ANY_ATTRIBUTES:
        case INSTRUCTION_ANY_ELEMENT:
        case INSTRUCTION_ATTRIBUTE:
        case INSTRUCTION_NAME:
        case INSTRUCTION_UNTAGGED:
            combined.push_back(instruction);
            break;
        default:
            break;
        }
    }
    if (combined.size() > 1) check_prefix_combinations(combined, t->line);
}

// ---------------------------------------------------------------------------------
// Attaching sets.

// Puts the set on t: t's own prefix node, or a new one put in the slot in front of t.
type_node* attach_instruction_set(type_node** slot, type_node* t, instruction_set* set, bool final,
                                  module_record* module) {
    type_node* node = t;
    if (t->form != FORM_ENCODING_PREFIXED) {
        node = new_type(FORM_ENCODING_PREFIXED);
        node->module = t->module != nullptr ? t->module : module;
        node->line = t->line;
        node->visit = t->visit;
        node->flags |= t->flags & (TYPE_FLAG_NOT_ENCODED | TYPE_FLAG_INSTRUCTIONS_SETTLED);
        node->payload[4].type = t;
        *slot = node;
        // The assignment whose definition t was now has the new node as its definition.
        auto owner = definition_owners.find(t);
        if (owner != definition_owners.end()) definition_owners.emplace(node, owner->second);
    }
    if (final) {
        node->payload[2].word = set;
        node->flags |= TYPE_FLAG_FINAL_INSTRUCTIONS;
    } else {
        node->payload[3].word = set;
        node->flags |= TYPE_FLAG_INSTRUCTIONS_SETTLED;
    }
    return node;
}

// The compiler's own nodes (INTEGER, BOOLEAN ... written without anything else) are
// shared by every place that writes the keyword alone: they carry no marks of a walk.
bool shared_node(const type_node* t) {
    return t->module == nullptr;
}

// Marks t as visited by the gathering walk (final).
void mark_final(type_node* t) {
    if (!shared_node(t)) t->flags |= TYPE_FLAG_FINAL_INSTRUCTIONS;
}

// True for no set, or one without kinds and without MODIFIED-ENCODINGS.
bool set_is_empty(const instruction_set* set) {
    return set == nullptr || (set->kinds == 0 && !(set->flags & SET_MODIFIED_ENCODINGS));
}

struct walk_context {
    module_record* module;
    encoding_control_section* section;
    walk_path path;
    int32_t line = 0; // the line of the occurrence being walked (messages are placed there)
    // While a reference to a type assignment of another module is collected: that
    // module (ALL IMPORTS FROM targets of the section name it).
    const module_record* imported_from = nullptr;
};

instruction_set* apply_walk(walk_context& context, type_node** slot, type_node* parent, uint32_t mode);

// True when a parameterized reference among the components of `base` (through tags,
// constraints and prefixes, and nested SEQUENCE, SET, CHOICE and list types written in
// place) has an instance that no walk has reached yet: after parameter substitution a type
// visited before is walked through again for it.
bool holds_unwalked_instance(const type_node* base, int depth) {
    if (base == nullptr || depth > 32) return false;
    auto below = [](const type_node* t) {
        for (int guard = 0; t != nullptr && guard < 64; ++guard) {
            if (t->form == FORM_TAGGED || t->form == FORM_CONSTRAINED) t = t->payload[1].type;
            else if (t->form == FORM_ENCODING_PREFIXED) t = t->payload[4].type;
            else break;
        }
        return t;
    };
    auto unwalked = [&](const type_node* t) {
        const type_node* b = below(t);
        if (b == nullptr) return false;
        if (b->form == FORM_PARAMETERIZED)
            return b->payload[0].type != nullptr && !(b->payload[0].type->flags & TYPE_FLAG_FINAL_INSTRUCTIONS);
        return holds_unwalked_instance(b, depth + 1);
    };
    switch (base->form) {
    case FORM_SEQUENCE:
    case FORM_SET:
    case FORM_CHOICE:
        for (const component_record* c = base->payload[0].component; c != nullptr; c = c->next)
            if (c->kind == COMPONENT_NAMED_TYPE && unwalked(c->type)) return true;
        return false;
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF:
        return unwalked(base->payload[0].type);
    default:
        return false;
    }
}

// The set for t: a copy of the inherited set (without the NAME and NAMESPACE that apply
// to the referenced type itself, for a definition or a named component), the targets
// of the section and t's own prefixes; attached when it differs from the inherited set.
instruction_set* collect_type_instructions(walk_context& context, type_node** slot, type_node* t, type_node* base,
                                           const type_node* parent, instruction_set* inherited, uint32_t mode,
                                           const std::string& text) {
    if (t->form == FORM_ENCODING_PREFIXED && (t->flags & TYPE_FLAG_FINAL_INSTRUCTIONS) && prefix_final_set(t))
        return prefix_final_set(t);
    if (mode & MODE_PARAMETERIZED_BODY) {
        // A parameterized type's body: the targets of the section that reach into it are kept
        // as a pending set, which every instance (a copy of the body) applies when it is
        // walked; the body itself, whose formal parameters stand for no type yet, is settled.
        instruction_set* pending = new_instruction_set();
        match_section_targets(t, parent, context.module, context.section, pending, context.path, mode,
                              context.imported_from, text);
        if (mode & MODE_DEFINITION) {
            // A NAME or NAMESPACE of the parameterized type itself: an instance is always
            // written under the name of what references it, which replaces them.
            instruction_set* kept = copy_instruction_set(pending, true);
            free_instruction_set(pending);
            pending = kept != nullptr ? kept : new_instruction_set();
        }
        if (pending->kinds != 0) {
            attach_instruction_set(slot, t, pending, false, context.module);
            return pending;
        }
        free_instruction_set(pending);
        if (!shared_node(t)) t->flags |= TYPE_FLAG_INSTRUCTIONS_SETTLED;
        return inherited;
    }
    instruction_set* set = inherited != nullptr
                               ? copy_instruction_set(inherited, (mode & (MODE_DEFINITION | MODE_COMPONENT)) != 0)
                               : new_instruction_set();
    set->flags &= ~SET_CHECK_DONE;
    if (t == base && base->form == FORM_REFERENCE && !stands_for_builtin(base) &&
        !(mode & (MODE_DEFINITION | MODE_COMPONENT)))
        mode |= MODE_INNER_REFERENCE;
    if (!gathering_phase() && t->form == FORM_ENCODING_PREFIXED && (t->flags & TYPE_FLAG_INSTRUCTIONS_SETTLED) &&
        prefix_pending_set(t) != nullptr) {
        // An instance's copy of a body node: the targets the body's walk kept apply here,
        // after the instructions inherited from the type it now stands for.
        instruction_set* pending = prefix_pending_set(t);
        for (instruction_item* item = pending->items; item != nullptr; item = item->next) {
            if (!set_has(pending, item->instruction->kind)) continue;
            if (item->qualifiers == nullptr)
                add_instruction(t, set, item->instruction, nullptr, true, text.c_str());
            for (name_cell* q = item->qualifiers; q != nullptr; q = q->next)
                add_instruction(t, set, item->instruction, q->name, true, text.c_str());
        }
        set->flags |= pending->flags & SET_MODIFIED_ENCODINGS;
        t->payload[3].word = nullptr;
        t->flags &= ~TYPE_FLAG_INSTRUCTIONS_SETTLED;
    }
    match_section_targets(t, parent, context.module, context.section, set, context.path, mode,
                          context.imported_from, text);
    add_prefixed_instructions(t, set, true);
    if (!instruction_sets_equal(set, inherited, true) && !set_is_empty(set)) {
        attach_instruction_set(slot, t, set, true, context.module);
        mark_final(t);
        return set;
    }
    free_instruction_set(set);
    mark_final(t);
    return inherited;
}

// Walks the components of a SEQUENCE, SET or CHOICE, or the element of a SEQUENCE OF or
// SET OF; notes on the parent's set the components with DEFAULT values.
void walk_components(walk_context& context, type_node* base, instruction_set* set, uint32_t mode) {
    uint32_t inherited_bits = mode & (MODE_GOVERNOR | MODE_PARAMETERIZED_BODY);
    switch (base->form) {
    case FORM_SEQUENCE:
    case FORM_SET:
    case FORM_CHOICE: {
        int32_t position = 0;
        for (component_record* c = base->payload[0].component; c != nullptr; c = c->next) {
            if (c->kind != COMPONENT_NAMED_TYPE || c->type == nullptr) continue;
            ++position;
            context.path.steps.push_back(
                c->name != nullptr ? walk_step{PATH_STEP_NAME, c->name, 0} : walk_step{PATH_STEP_NUMBER, nullptr, position});
            int32_t saved_line = context.line;
            if (c->line > 0) context.line = c->line;
            instruction_set* own =
                apply_walk(context, &c->type, base, (c->name != nullptr ? uint32_t(MODE_COMPONENT) : 0u) | inherited_bits);
            context.line = saved_line;
            context.path.steps.pop_back();
            if (set != nullptr && set != empty_instruction_set() &&
                (c->default_value != nullptr ||
                 (set_has(own, INSTRUCTION_UNTAGGED) && own != nullptr && (own->flags & SET_COMPONENT_DEFAULT))))
                set->flags |= SET_COMPONENT_DEFAULT;
        }
        break;
    }
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF: {
        if (base->payload[0].type == nullptr) break;
        component_record* named = base->payload[1].component;
        context.path.steps.push_back(walk_step{PATH_STEP_STAR, nullptr, 0});
        apply_walk(context, &base->payload[0].type, base,
                   (named != nullptr && named->name != nullptr ? uint32_t(MODE_COMPONENT) : 0u) | inherited_bits);
        context.path.steps.pop_back();
        break;
    }
    default:
        break;
    }
}

// Walks the definition of the assignment that a reference names, in the assignment's
// own module and section; returns the definition's set.
instruction_set* walk_definition(walk_context& context, type_node* assignment, uint32_t mode) {
    module_record* module = assignment->module != nullptr ? assignment->module : context.module;
    walk_context inner{module, module_xer_section(module), walk_path{}, assignment->line};
    inner.path.module = module->name;
    inner.path.steps.push_back(walk_step{PATH_STEP_NAME, assignment->payload[0].name, 0});
    uint32_t inner_mode = MODE_DEFINITION | (module != context.module ? uint32_t(MODE_IMPORTED) : 0u) | (mode & MODE_GOVERNOR);
    instruction_set* set = apply_walk(inner, &assignment->payload[1].type, nullptr, inner_mode);
    type_node* definition = assignment->payload[1].type;
    if (definition != nullptr)
        assignment->flags |= definition->flags & (TYPE_FLAG_INSTRUCTIONS_SETTLED | TYPE_FLAG_FINAL_INSTRUCTIONS);
    return set;
}

// The final set of the alternative that a selection type selects: "A0124S" when the
// selected type is no CHOICE, "A0126S" when it has no such alternative (both end the
// compilation); none when the CHOICE is not known.
instruction_set* selected_alternative_set(type_node* selection, const std::string& text, int32_t line) {
    type_node* choice = selection->payload[1].type != nullptr ? resolve_type(selection->payload[1].type) : nullptr;
    if (choice == nullptr) return nullptr;
    if (choice->form != FORM_CHOICE)
        report_error(ERROR_FATAL, 0, line, msg::A0124S, text.c_str());
    for (component_record* c = choice->payload[0].component; c != nullptr; c = c->next)
        if (c->kind == COMPONENT_NAMED_TYPE && c->name == selection->payload[0].name && c->type != nullptr)
            return final_instruction_set(c->type);
    report_error(ERROR_FATAL, 0, line, msg::A0126S, text.c_str(), atom_text(selection->payload[0].name));
    return nullptr;
}

// The walk over one type occurrence (the type in `slot`): its set, inherited through
// references and selections, collected from the section and its prefixes, attached in
// the slot when it differs, its components walked and the set checked. Returns the set
// in force, or none.
instruction_set* apply_walk(walk_context& context, type_node** slot, type_node* parent, uint32_t mode) {
    type_node* t = slot != nullptr ? *slot : nullptr;
    if (t == nullptr || walk_depth > WALK_DEPTH_LIMIT) return nullptr;
    // Step 1: the base through tags, constraints and prefixes.
    type_node* base = t;
    instruction_set* noted = nullptr;
    constraint_node* contents = nullptr; // a contents constraint that names a contained type
    for (int guard = 0; base != nullptr && guard < 256; ++guard) {
        if (base->form == FORM_CONSTRAINED && contents == nullptr)
            for (constraint_node* e = base->payload[0].constraint; e != nullptr && contents == nullptr; e = e->next)
                if (e->kind == CONSTRAINT_CONTENTS && e->operand[0].type != nullptr) contents = e;
        if (base->form == FORM_TAGGED || base->form == FORM_CONSTRAINED) {
            base = base->payload[1].type;
        } else if (base->form == FORM_ENCODING_PREFIXED) {
            if (noted == nullptr) noted = prefix_final_set(base);
            base = base->payload[4].type;
        } else {
            break;
        }
    }
    if (base == nullptr) return nullptr;
    // A wrapper visited before gives the set found on it; a type visited before (a
    // reference met again, an assignment's node used as another's definition) is
    // collected again for this place, without walking its components again.
    bool visited = (t->flags & TYPE_FLAG_FINAL_INSTRUCTIONS) != 0 ||
                   ((t->flags & TYPE_FLAG_INSTRUCTIONS_SETTLED) != 0 && gathering_phase());
    // A wrapper (a tag, a constraint) over a parameterized reference, visited in the gathering
    // phase, is walked again once parameter substitution has made the reference's instance.
    if (visited && t != base && base->form == FORM_PARAMETERIZED && !gathering_phase() &&
        base->payload[0].type != nullptr && !(base->payload[0].type->flags & TYPE_FLAG_FINAL_INSTRUCTIONS))
        visited = false;
    if (visited && t != base) return noted != nullptr ? noted : final_instruction_set(base);
    if (t->visit == VISIT_GATHERING || base->visit == VISIT_GATHERING) return noted;
    int8_t saved_visit = t->visit;
    int8_t saved_base_visit = base->visit;
    t->visit = VISIT_GATHERING;
    base->visit = VISIT_GATHERING;
    ++walk_depth;
    std::string text = (mode & MODE_GOVERNOR) ? std::string(type_name_for_messages(t)) : path_text(context.path);
    if (!shared_node(t) && not_encoded(t, context.path)) t->flags |= TYPE_FLAG_NOT_ENCODED;

    instruction_set* inherited = nullptr;
    const module_record* saved_imported = context.imported_from;
    context.imported_from = nullptr;
    if (base->form == FORM_SELECTION) {
        inherited = selected_alternative_set(base, text, context.line);
    } else if (base->form == FORM_REFERENCE && !stands_for_builtin(base)) {
        type_node* assignment = assignment_of(base);
        if (assignment != nullptr && assignment->module != nullptr && assignment->module != context.module)
            context.imported_from = assignment->module;
        // The assignment's own node may stand in the slot (a definition that is a
        // plain reference points to the assignment it names), alone or below this
        // occurrence's own prefixes, tags and constraints (`[ATTRIBUTE] QN`): it is then
        // marked as walked by this very call, and was not on the walk before it.
        if (assignment != nullptr && (assignment == t || assignment == base || assignment->visit != VISIT_GATHERING))
            inherited = walk_definition(context, assignment, mode);
    } else if (base->form == FORM_PARAMETERIZED && !gathering_phase() && base->payload[0].type != nullptr) {
        walk_context inner{context.module, nullptr, context.path, context.line};
        inherited = apply_walk(inner, &base->payload[0].type, parent, mode | MODE_ACTUAL_PARAMETER);
    } else if (base->form == FORM_DUMMY_REFERENCE) {
        // A formal parameter: the actual parameter it stands for brings its own set; without
        // one (a body not yet instantiated) the type is settled for a later walk.
        if (base->payload[0].type == nullptr) {
            t->flags |= TYPE_FLAG_INSTRUCTIONS_SETTLED;
        } else {
            walk_context inner{context.module, nullptr, context.path, context.line};
            inherited = apply_walk(inner, &base->payload[0].type, parent, mode | MODE_ACTUAL_PARAMETER);
        }
    }

    instruction_set* set = collect_type_instructions(context, slot, t, base, parent, inherited, mode, text);
    context.imported_from = saved_imported;
    if (!visited || (!gathering_phase() && holds_unwalked_instance(base, 0))) {
        if (contents != nullptr) {
            context.path.steps.push_back(walk_step{PATH_STEP_STAR, nullptr, 0});
            apply_walk(context, &contents->operand[0].type, *slot, mode & (MODE_GOVERNOR | MODE_PARAMETERIZED_BODY));
            context.path.steps.pop_back();
        }
        walk_components(context, base, set, mode);
    }
    if (!(mode & (MODE_ACTUAL_PARAMETER | MODE_PARAMETERIZED_BODY)) &&
        check_instruction_set(*slot, const_cast<type_node*>(parent), set, text.c_str(), context.line) &&
        set_has(set, INSTRUCTION_DEFAULT_FOR_EMPTY))
        parse_default_for_empty_value(*slot, set);

    --walk_depth;
    base->visit = saved_base_visit;
    t->visit = saved_visit;
    if (*slot != t) (*slot)->visit = saved_visit;
    return set;
}

// "C1042E" for each module whose control namespace differs from the first one's.
void check_control_namespaces(module_list_cell* modules) {
    module_record* reference = nullptr;
    for (module_list_cell* m = modules; m != nullptr; m = m->next) {
        module_record* module = m->module;
        if (module == nullptr || module->control_namespace == nullptr) continue;
        if (reference == nullptr) {
            reference = module;
            continue;
        }
        const namespace_spec* a = reference->control_namespace;
        const namespace_spec* b = module->control_namespace;
        if (xer_string_chars(a->uri) != xer_string_chars(b->uri) ||
            xer_string_chars(a->prefix) != xer_string_chars(b->prefix))
            report_error(ERROR_PLAIN, PRINT_NO_LOCATION, 0, msg::C1042E, module_name_text(reference),
                         module_name_text(module));
    }
}

// The governor of a value assignment, unless it is a plain reference to a type of the
// specification (whose own assignment is walked): built-in and imported-types targets
// apply to it, and messages name the type.
void walk_value_governor(module_record* module, encoding_control_section* section, name_atom* name,
                         value_node* value) {
    if (value == nullptr || value->type == nullptr || (value->flags & VALUE_FLAG_IMPORTED)) return;
    if (value->module != nullptr && value->module != module) return;
    type_node* governor = value->type;
    if (governor->form == FORM_REFERENCE && !stands_for_builtin(governor)) return;
    type_node* resolved = resolve_type(governor);
    if (resolved != nullptr && resolved->form == FORM_CLASS) return;
    walk_context context{module, section, walk_path{}, value->line};
    context.path.module = module->name;
    context.path.steps.push_back(walk_step{PATH_STEP_NAME, name, 0});
    walk_depth = 0;
    apply_walk(context, &value->type, nullptr, MODE_GOVERNOR);
}

// The body of a parameterized type assignment, walked once in the gathering phase when the
// module's section has targets: those that reach into the body are kept on it for its
// instances (a copy of the body made by parameter substitution carries them).
void walk_parameterized_body(module_record* module, encoding_control_section* section, name_atom* name,
                             parameterized_assignment* assignment) {
    if (section == nullptr || !gathering_phase() || assignment == nullptr || assignment->right_side == nullptr)
        return;
    if (assignment->module != nullptr && assignment->module != module) return;
    type_node* resolved = resolve_type(assignment->right_side);
    if (resolved == nullptr || resolved->form == FORM_CLASS) return;
    walk_context context{module, section, walk_path{}, assignment->right_side->line};
    context.path.module = module->name;
    context.path.steps.push_back(walk_step{PATH_STEP_NAME, name, 0});
    walk_depth = 0;
    apply_walk(context, &assignment->right_side, nullptr, MODE_DEFINITION | MODE_PARAMETERIZED_BODY);
}

} // namespace

void apply_instructions_on_demand(type_node** slot) {
    if (slot == nullptr || *slot == nullptr) return;
    module_record* module = (*slot)->module;
    if (module == nullptr) return;
    int saved_phase = phase_number;
    phase_number = PHASE_ENCODING_INSTRUCTIONS;
    walk_context context{module, module_xer_section(module), walk_path{}, (*slot)->line};
    context.path.module = module->name;
    const char* name = type_name_for_messages(*slot);
    context.path.steps.push_back(walk_step{PATH_STEP_NAME, intern_name(name != nullptr ? name : ""), 0});
    walk_depth = 0;
    apply_walk(context, slot, nullptr, MODE_DEFINITION);
    phase_number = saved_phase;
}

void gather_module_instructions(module_record* module) {
    if (module == nullptr) return;
    // The walks of the modules run in list order: the first one notes the assignments of
    // every module (references lead across modules), each notes its own again (a walk
    // of a single module, or assignments made since).
    if (module_list != nullptr && module == module_list->module)
        for (module_list_cell* m = module_list; m != nullptr; m = m->next)
            note_definition_owners(m->module);
    else
        note_definition_owners(module);
    encoding_control_section* section = module_xer_section(module);
    resolve_section_targets(section, module_list, module);
    for (module_assignment* a = module->assignments; a != nullptr; a = a->next) {
        name_binding* binding = a->binding;
        if (binding == nullptr) continue;
        if (binding->kind == BIND_VALUEREFERENCE) {
            walk_value_governor(module, section, a->name, static_cast<value_node*>(binding->definition));
            continue;
        }
        if (binding->kind == BIND_PARAMETERIZED_TYPEREFERENCE) {
            walk_parameterized_body(module, section, a->name, static_cast<parameterized_assignment*>(binding->definition));
            continue;
        }
        if (binding->kind != BIND_TYPEREFERENCE) continue;
        auto* reference = static_cast<type_node*>(binding->definition);
        if (reference == nullptr) continue;
        if (reference->form != FORM_REFERENCE) {
            report_error(ERROR_PLAIN, 0, reference->line, "%s", msg::C0002E);
            continue;
        }
        if (reference->module != module || reference->payload[1].type == nullptr) continue;
        type_node* resolved = resolve_type(reference->payload[1].type);
        if (resolved != nullptr && resolved->form == FORM_CLASS) continue;
        walk_context context{module, section, walk_path{}, reference->line};
        context.path.module = module->name;
        context.path.steps.push_back(walk_step{PATH_STEP_NAME, a->name, 0});
        walk_depth = 0;
        apply_walk(context, &reference->payload[1].type, nullptr, MODE_DEFINITION);
        type_node* definition = reference->payload[1].type;
        if (definition != nullptr)
            reference->flags |= definition->flags & (TYPE_FLAG_INSTRUCTIONS_SETTLED | TYPE_FLAG_FINAL_INSTRUCTIONS);
    }
}

instruction_set* component_set_in_context(module_record* module, const std::vector<instruction_path_step>& steps,
                                          type_node** slot, type_node* parent, const char* text) {
    if (module == nullptr || slot == nullptr || *slot == nullptr) return nullptr;
    encoding_control_section* section = module_xer_section(module);
    if (section == nullptr) return nullptr;
    walk_path path;
    path.module = module->name;
    for (const instruction_path_step& step : steps) path.steps.push_back(walk_step{step.kind, step.name, step.number});
    instruction_set* set = copy_instruction_set(final_instruction_set(*slot), false);
    if (set == nullptr) set = new_instruction_set();
    set->flags &= ~SET_CHECK_DONE;
    match_section_targets(*slot, parent, module, section, set, path, MODE_COMPONENT, nullptr, text != nullptr ? text : "");
    return set;
}

void attach_final_set(type_node** slot, instruction_set* set) {
    if (slot == nullptr || *slot == nullptr) return;
    type_node* t = *slot;
    attach_instruction_set(slot, t, set, true, t->module);
}

void instruction_gathering_reset() {
    definition_owners.clear();
    control_namespace = nullptr;
    asn1_namespace = nullptr;
    walk_depth = 0;
}

void gather_encoding_instructions(module_list_cell* modules) {
    control_namespace = nullptr;
    if (xer_instruction_mark != 0) {
        check_control_namespaces(modules);
        for (module_list_cell* m = modules; m != nullptr; m = m->next)
            gather_module_instructions(m->module);
    }
    empty_instruction_set()->flags |= SET_CHECK_DONE;
    asn1_namespace = xer_string_value("urn:oid:2.1.5.2.0.1");
    if (modules == nullptr) return;
    for (module_list_cell* m = modules; m != nullptr && control_namespace == nullptr; m = m->next)
        if (m->module != nullptr) control_namespace = m->module->control_namespace;
    if (control_namespace == nullptr && modules->module != nullptr) {
        auto* spec = new_record<namespace_spec>();
        spec->kind = NAMESPACE_GIVEN;
        spec->uri = asn1_namespace;
        spec->prefix = xer_string_value("asn1");
        modules->module->control_namespace = spec;
        control_namespace = spec;
    }
    namespace_registry_start(control_namespace);
}

namespace_spec* compilation_control_namespace() {
    return control_namespace;
}

value_node* asn1_namespace_value() {
    return asn1_namespace;
}

instruction_set* final_instruction_set(type_node* type) {
    type_node* t = type;
    for (int guard = 0; t != nullptr && guard < 256; ++guard) {
        switch (t->form) {
        case FORM_ENCODING_PREFIXED:
            if (prefix_final_set(t) != nullptr) return prefix_final_set(t);
            t = t->payload[4].type;
            break;
        case FORM_REFERENCE: {
            type_node* assignment = assignment_of(t);
            t = assignment != nullptr && assignment != t ? assignment->payload[1].type : t->payload[1].type;
            break;
        }
        case FORM_TAGGED:
        case FORM_CONSTRAINED:
        case FORM_CLASS_FIELD_TYPE:
            t = t->payload[1].type;
            break;
        case FORM_PARAMETERIZED:
        case FORM_DUMMY_REFERENCE:
            t = t->payload[0].type;
            break;
        default:
            return nullptr;
        }
    }
    return nullptr;
}
