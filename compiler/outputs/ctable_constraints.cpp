// The constraint table builder: turns the effective constraints of every type into the
// control table's constraint runs, the value-range bound entries that PER needs, the
// component-constraint table, the TIME property-settings list and the referenced
// components of component relations.
//
// The build has two passes over the model's types. Pass 1 lays the runs out: it prunes
// each type's constraint tree to what the run-time can check, gives every run its index,
// plans every entry and has the value encoder make, in order, every value an entry will
// point at. Pass 2 writes the planned entries into the table, resolving nested-run
// references and value slots. Planning the entries once, instead of walking the trees a
// second time in step with the first walk, keeps every index that pass 1 handed out equal
// to the position of its run by construction, also when two types share one constraint
// element.
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/target_sizes.h"
#include "compiler/ast/time_settings.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/generated_model.h"
#include "compiler/outputs/ctable_builder.h"
#include "compiler/outputs/ctable_constraints_internal.h"

namespace {

using namespace ctable_constraints_detail;

// ---------------------------------------------------------------------------------------
// Planned entries.

// How the operand of a planned entry is found when pass 2 writes it.
enum class operand_form : uint8_t {
    plain,  // the number or address as planned
    slot,   // the address in pointer slot `a`
    run,    // the first entry of run `a` (an index operand)
    index,  // the entry index `a` (an index operand)
    packed, // low `a`, high `b`; each a number or, when marked, the first entry of a run
};

struct planned_entry {
    uint8_t link;
    uint8_t ckind;
    operand_form form;
    bool a_is_run;
    bool b_is_run;
    int32_t a;
    int32_t b;
    uintptr_t plain;
};

// One run waiting to be laid out: its elements in order with their link codes, and the
// type whose values they constrain.
struct run_item {
    constraint_node* element;
    uint8_t link;
};
struct pending_run {
    int32_t id;
    gen_type* type;
    type_node* node;
    bool in_size;
    std::vector<run_item> items;
};

// A WITH COMPONENTS element as the component-constraint table will write it.
struct component_constraint_plan {
    std::vector<component_item> items;
};

// A SETTINGS element as the property-settings list will write it.
struct settings_plan {
    const constraint_node* element;
};

// The builder's own state; cleared at the start of pass 1.
struct constraint_builder {
    std::vector<planned_entry> entries;
    std::vector<int32_t> run_start; // by run id: the first entry index, -1 until laid out
    std::deque<pending_run> queue;
    std::vector<component_constraint_plan> component_plans;
    std::vector<settings_plan> settings;
    uint32_t component_constraint_count = 0;
    uint32_t property_words = 0;
    std::vector<uint32_t> os400_entries; // entries whose index operand becomes an address
    bool limit_reported = false;
};
constraint_builder builder;

// ---------------------------------------------------------------------------------------
// Small facts about types and options.

// The model's type at index `i`.
gen_type* model_type(const codegen_model* model, int32_t i) {
    return static_cast<gen_type*>(model->types->slots[i]);
}

// The target's 16-bit size word: packed operands put their high half that many bytes up.
uint32_t pack_shift() {
    uint32_t size =
        current_target != nullptr && current_target->short_size != 0 ? current_target->short_size : 2;
    return 8 * size;
}

// True when the target platform name is "OS400" (the whole name).
bool target_is_os400() {
    return current_target != nullptr && current_target->target_name != nullptr &&
           std::strcmp(current_target->target_name, "OS400") == 0;
}

// The type's index in the table, or -1.
int32_t type_index_of(const gen_type* type) {
    return type != nullptr ? type->order : -1;
}

// The name of the module that defines the type, for messages; "" when it has none.
const char* module_name_of(const gen_type* type) {
    if (type == nullptr || type->module == nullptr || type->module->name == nullptr) return "";
    return atom_text(type->module->name);
}

// ---------------------------------------------------------------------------------------
// Laying out entries.

// A new run id (laid out later, when the queue reaches it).
int32_t new_run_id() {
    builder.run_start.push_back(-1);
    return int32_t(builder.run_start.size() - 1);
}

// Appends a planned entry and returns its index. An index beyond 65535 cannot be stored
// in a type entry or a packed operand: the first one is reported and the table is not
// built.
int32_t plan(uint8_t link, uint8_t ckind, operand_form form, int32_t a = 0, int32_t b = 0,
             uintptr_t plain = 0, bool a_is_run = false, bool b_is_run = false,
             const gen_type* type = nullptr) {
    int32_t index = int32_t(builder.entries.size());
    if (index > 65535 && !builder.limit_reported) {
        builder.limit_reported = true;
        ct.constraint_limit_exceeded = true;
        report_error(ERROR_PLAIN, 0, type != nullptr ? type->line : 0, msg::C0924E, module_name_of(type));
    }
    builder.entries.push_back(planned_entry{link, ckind, form, a_is_run, b_is_run, a, b, plain});
    return index;
}

gen_type* current_type = nullptr; // the type whose runs are being laid out (messages)
int32_t time_word_count = 0;       // entries of ct.time_word

// Records the TIME word of the type being laid out: when the SETTINGS element is the one
// that carries the representative settings of the type's fixed form, the index in the
// property-settings list of the number word of its time-of-day setting (the fraction
// digits). `first_word` is the index of the element's first word; the words are counted
// by the list writer's rule (settings_word_count).
void note_time_word(const constraint_node* element, uint32_t first_word) {
    if (current_type == nullptr || current_type->kind != GK_TIME || ct.time_word == nullptr) return;
    int32_t index = current_type->order;
    if (index < 0 || index >= time_word_count || !settings_representative(element)) return;
    uint32_t word = first_word;
    uint32_t count = 0;
    for (const time_settings* s = element->operand[0].settings; s != nullptr && count < 65535;
         s = s->next, ++count) {
        if (s->settings != 0) ++word;
        if (s->number == nullptr) continue;
        if ((s->settings & TIME_KIND_TIME) != 0) {
            if (ct.time_word[index] < 0) ct.time_word[index] = int32_t(word);
            return;
        }
        ++word;
    }
}

// Appends an entry whose operand is the number or address as given; returns its index.
int32_t plan_plain(uint8_t link, uint8_t ckind, uintptr_t value = 0) {
    return plan(link, ckind, operand_form::plain, 0, 0, value, false, false, current_type);
}

// Queues a run of the items; returns its id.
int32_t queue_run(std::vector<run_item> items, gen_type* type, type_node* node, bool in_size) {
    pending_run run;
    run.id = new_run_id();
    run.type = type;
    run.node = node;
    run.in_size = in_size;
    run.items = std::move(items);
    int32_t id = run.id;
    builder.queue.push_back(std::move(run));
    return id;
}

// Queues a chain of elements as one run; returns its id. Each element takes link 1 (3
// before an EXCEPT marker), the last 0.
int32_t queue_chain(constraint_node* chain, gen_type* type, type_node* node, bool in_size) {
    std::vector<run_item> items;
    for (constraint_node* e = chain; e != nullptr; e = e->next) {
        uint8_t link = CL_LAST;
        if (e->next != nullptr) link = e->next->kind == CONSTRAINT_EXCEPT ? CL_EXCEPT : CL_INTERSECTION;
        items.push_back(run_item{e, link});
    }
    return queue_run(std::move(items), type, node, in_size);
}

// Queues one element alone (link 0) as a run; returns its id.
int32_t queue_single(constraint_node* element, gen_type* type, type_node* node, bool in_size) {
    return queue_run({run_item{element, CL_LAST}}, type, node, in_size);
}

void lay_out_element(const pending_run& run, constraint_node* element, uint8_t link);

// The members of a union (link 2, the last with the union's own link) or of an
// intersection (link 1, 3 before an EXCEPT marker, the last with the list's own link),
// written in place.
void lay_out_members(const pending_run& run, constraint_node* list, bool is_union, uint8_t last_link) {
    for (constraint_node* m = list; m != nullptr; m = m->next) {
        uint8_t link = last_link;
        if (m->next != nullptr) {
            if (is_union)
                link = CL_UNION;
            else
                link = m->next->kind == CONSTRAINT_EXCEPT ? CL_EXCEPT : CL_INTERSECTION;
        }
        if (is_union && m->kind == CONSTRAINT_INTERSECTION) {
            // An intersection inside a union is a nested run of its own.
            int32_t nested = queue_chain(m->operand[0].element, run.type, run.node, run.in_size);
            plan(link, CK_NESTED_SET, operand_form::run, nested, 0, 0, false, false, current_type);
            continue;
        }
        lay_out_element(run, m, link);
    }
}

// One permitted-alphabet entry: `element` is the FROM element, or the root or extension
// part of its extensible operand. An element that gives no alphabet gives an entry that
// checks nothing.
void lay_out_alphabet(const pending_run& run, constraint_node* element, uint8_t link) {
    uint8_t ckind = CK_NONE;
    int32_t slot = element != nullptr ? encode_alphabet_entry(run.type, element, &ckind) : -1;
    if (slot < 0 || ckind == CK_NONE) {
        plan_plain(link, CK_NONE);
        return;
    }
    plan(link, ckind, operand_form::slot, slot, 0, 0, false, false, current_type);
}

// FROM: one alphabet entry, or, on an extensible alphabet, the four entries r to r+3.
void lay_out_from(const pending_run& run, constraint_node* element, uint8_t link) {
    constraint_node* operand = element->operand[0].element;
    if (operand != nullptr && operand->kind == CONSTRAINT_EXTENSIBLE && operand->next == nullptr) {
        constraint_node* root = operand->operand[0].element;
        constraint_node* additions = operand->operand[1].element;
        int32_t r = int32_t(builder.entries.size());
        plan(link, CK_ALPHABET_EXTENSIBLE, operand_form::index, r + 1, 0, 0, false, false, current_type);
        plan(link, CK_EXTENSIBLE, operand_form::packed, r + 2, additions != nullptr ? r + 3 : 0, 0, false,
             false, current_type);
        lay_out_alphabet(run, root, link);
        if (additions != nullptr) lay_out_alphabet(run, additions, link);
        return;
    }
    lay_out_alphabet(run, element, link);
}

// WITH COMPONENTS: the entry, the plan of its component constraints, and the runs of
// their value constraints.
void lay_out_with_components(const pending_run& run, constraint_node* element, uint8_t link) {
    uint8_t ckind =
        element->operand[1].full_specification != 0 ? CK_WITH_COMPONENTS_FULL : CK_WITH_COMPONENTS_PARTIAL;
    component_constraint_plan plan_record;
    bool unmatched = false;
    if (!plan_component_constraints(run.type, element, &plan_record.items, queue_value_constraint,
                                    &unmatched)) {
        plan_plain(link, CK_NONE);
        return;
    }
    if (unmatched) report_error(ERROR_FATAL, 0, run.type->line, "%s", msg::C0331S);
    plan(link, ckind, operand_form::plain, 0, 0, builder.component_constraint_count, false, false,
         current_type);
    builder.component_constraint_count += uint32_t(plan_record.items.size());
    builder.component_plans.push_back(std::move(plan_record));
}

// A table constraint: the kind 16 entry and, when the constrained type's class-field path
// resolves, the kind 32 entry with the path.
void lay_out_table(constraint_node* element, uint8_t link) {
    int32_t class_field = table_class_field_index(element);
    int32_t set_index = object_set_index_of(element, ct.model != nullptr ? ct.model->object_sets : nullptr);
    int32_t path_slot = -1;
    std::vector<uint16_t> path = table_path(element);
    if (!path.empty()) {
        // {u16 number of levels, then the field-table index of each level's field}
        uint16_t* record = static_cast<uint16_t*>(getmem(uint32_t((path.size() + 1) * sizeof(uint16_t))));
        record[0] = uint16_t(path.size());
        for (size_t i = 0; i < path.size(); ++i)
            record[i + 1] = path[i];
        path_slot = pointer_slot_new();
        pointer_slot_set(path_slot, record);
    }
    plan(path_slot >= 0 ? uint8_t(CL_INTERSECTION) : link, CK_TABLE, operand_form::packed,
         class_field < 0 ? 0 : class_field, set_index < 0 ? 0 : set_index, 0, false, false, current_type);
    if (path_slot >= 0)
        plan(link, CK_CLASS_FIELD_PATH, operand_form::slot, path_slot, 0, 0, false, false, current_type);
}

// A component relation: its table constraint as a run of its own, the kind 17 entry and
// one entry per AtNotation reference.
void lay_out_relation(const pending_run& run, constraint_node* element, uint8_t link) {
    constraint_node* table = element->operand[0].element;
    int32_t table_run = table != nullptr ? queue_single(table, run.type, run.node, run.in_size) : -1;
    // The kind 17 entry carries the run's link; its references follow it directly, found
    // through its low half.
    int32_t r = int32_t(builder.entries.size());
    at_notation* first = element->operand[1].at_list;
    plan(link, CK_COMPONENT_RELATION, operand_form::packed, r + 1, table_run >= 0 ? table_run : 0, 0, false,
         table_run >= 0, current_type);
    int count = 0;
    for (at_notation* at = first; at != nullptr && count < 65536; at = at->next, ++count) {
        uint8_t at_link = at->next != nullptr ? uint8_t(CL_INTERSECTION) : link;
        reference_plan reference = plan_reference(at);
        if (reference.unmatched)
            report_error(ERROR_FATAL, 0, run.type != nullptr ? run.type->line : 0, "%s", msg::C0331S);
        if (reference.referenced != nullptr && run.type != nullptr)
            ctable_note_referenced_component(run.type, reference.referenced);
        switch (reference.form) {
        case reference_form::absolute:
        case reference_form::relative:
            plan(at_link, reference.form == reference_form::absolute ? CK_REF_ABSOLUTE : CK_REF_RELATIVE,
                 operand_form::packed, reference.component, reference.class_field, 0, false, false,
                 current_type);
            break;
        case reference_form::relative_counted: {
            // {declaration-order field index, class field index, counted levels, level count}
            uint16_t* record = static_cast<uint16_t*>(getmem(4 * sizeof(uint16_t)));
            record[0] = uint16_t(reference.declared);
            record[1] = uint16_t(reference.class_field);
            record[2] = uint16_t(reference.counted_levels);
            record[3] = uint16_t(reference.level);
            int32_t slot = pointer_slot_new();
            pointer_slot_set(slot, record);
            plan(at_link, CK_REF_RELATIVE_LEVELS, operand_form::slot, slot, 0, 0, false, false, current_type);
            break;
        }
        default:
            plan_plain(at_link, CK_NONE);
            break;
        }
    }
}

// The entry kind of a TIME value range.
uint8_t time_range_ckind(const constraint_node* element) {
    switch (time_range_form_of(element)) {
    case time_range_form::time_flag:
        return CK_TIME_RANGE_FIRST; // 27
    case time_range_form::special_lower:
        return 29;
    case time_range_form::special_upper:
        return 30;
    case time_range_form::special_both:
        return CK_TIME_RANGE_LAST; // 31
    default:
        return CK_VALUE_RANGE;
    }
}

// The entries of one element at the current end of the table. Values are encoded in the
// representation of the run's type; without a generated type there is nothing to encode
// them in, and such an element gives an entry that checks nothing.
void lay_out_element(const pending_run& run, constraint_node* element, uint8_t link) {
    bool needs_type = element->kind == CONSTRAINT_SINGLE_VALUE || element->kind == CONSTRAINT_VALUE_RANGE ||
                      element->kind == CONSTRAINT_FROM;
    if (needs_type && run.type == nullptr) {
        plan_plain(link, CK_NONE);
        return;
    }
    switch (element->kind) {
    case CONSTRAINT_SINGLE_VALUE: {
        int32_t slot = encode_single_value(run.type, element, run.in_size);
        plan(link, CK_SINGLE_VALUE, operand_form::slot, slot, 0, 0, false, false, current_type);
        return;
    }
    case CONSTRAINT_CONTAINED_SUBTYPE: {
        gen_type* included = static_cast<gen_type*>(element->operand[1].word);
        int32_t index = type_index_of(included);
        if (index < 0) {
            plan_plain(link, CK_NONE);
            return;
        }
        plan(link, CK_CONTAINED_SUBTYPE, operand_form::index, index, 0, 0, false, false, current_type);
        return;
    }
    case CONSTRAINT_VALUE_RANGE: {
        int32_t kind = run.type != nullptr ? run.type->kind : -1;
        if (kind == GK_HUGE_INTEGER || kind == GK_REAL_MIXED) {
            plan_plain(link, CK_NONE);
            return;
        }
        uint8_t ckind = CK_VALUE_RANGE;
        if (kind == GK_TIME) ckind = time_range_ckind(element);
        int32_t slot = encode_bound_pair(run.type, element, run.in_size);
        plan(link, ckind, operand_form::slot, slot, 0, 0, false, false, current_type);
        return;
    }
    case CONSTRAINT_SIZE: {
        int32_t nested = queue_chain(element->operand[0].element, run.type, run.node, true);
        plan(link, CK_SIZE, operand_form::run, nested, 0, 0, false, false, current_type);
        return;
    }
    case CONSTRAINT_FROM:
        lay_out_from(run, element, link);
        return;
    case CONSTRAINT_WITH_COMPONENT: {
        type_node* element_node = list_element_node(run.node);
        gen_type* element_type = element_node != nullptr ? generated_of(element_node) : nullptr;
        int32_t nested = queue_chain(element->operand[0].element, element_type, element_node, run.in_size);
        plan(link, CK_WITH_COMPONENT, operand_form::run, nested, 0, 0, false, false, current_type);
        return;
    }
    case CONSTRAINT_WITH_COMPONENTS:
        lay_out_with_components(run, element, link);
        return;
    case CONSTRAINT_ALL_EXCEPT:
        plan_plain(CL_ALL_EXCEPT, CK_NONE);
        if (element->operand[0].element != nullptr) lay_out_element(run, element->operand[0].element, link);
        return;
    case CONSTRAINT_UNION:
        lay_out_members(run, element->operand[0].element, true, link);
        return;
    case CONSTRAINT_INTERSECTION:
        lay_out_members(run, element->operand[0].element, false, link);
        return;
    case CONSTRAINT_EXCEPT:
        // The marker takes no entry: the excluded element follows the entry that carries
        // link 3.
        if (element->operand[0].element != nullptr) lay_out_element(run, element->operand[0].element, link);
        return;
    case CONSTRAINT_PARENTHESISED: {
        int32_t nested = queue_chain(element->operand[0].element, run.type, run.node, run.in_size);
        plan(link, CK_NESTED_SET, operand_form::run, nested, 0, 0, false, false, current_type);
        return;
    }
    case CONSTRAINT_USER_DEFINED:
        plan_plain(link, user_constraint_checked(element) ? CK_CONSTRAINED_BY : CK_NONE);
        return;
    case CONSTRAINT_TABLE:
        lay_out_table(element, link);
        return;
    case CONSTRAINT_COMPONENT_RELATION:
        lay_out_relation(run, element, link);
        return;
    case CONSTRAINT_EXTENSIBLE: {
        constraint_node* root = element->operand[0].element;
        constraint_node* additions = element->operand[1].element;
        int32_t root_run = root != nullptr ? queue_chain(root, run.type, run.node, run.in_size) : -1;
        int32_t extension_run =
            additions != nullptr ? queue_chain(additions, run.type, run.node, run.in_size) : -1;
        plan(link, CK_EXTENSIBLE, operand_form::packed, root_run < 0 ? 0 : root_run,
             extension_run < 0 ? 0 : extension_run, 0, root_run >= 0, extension_run >= 0, current_type);
        return;
    }
    case CONSTRAINT_TYPE:
        plan_plain(link, CK_TYPE, uintptr_t(uint32_t(constraining_pdu_number(element))));
        return;
    case CONSTRAINT_PATTERN: {
        int32_t slot = encode_pattern(element);
        plan(link, CK_PATTERN, operand_form::slot, slot, 0, 0, false, false, current_type);
        return;
    }
    case CONSTRAINT_SETTINGS: {
        uint32_t count = settings_count(element);
        plan(link, CK_PROPERTY_SETTINGS, operand_form::packed, int32_t(count),
             int32_t(builder.property_words), 0, false, false, current_type);
        note_time_word(element, builder.property_words);
        builder.property_words += settings_word_count(element);
        builder.settings.push_back(settings_plan{element});
        return;
    }
    default: // exception specifications, contents constraints, directive elements
        plan_plain(link, CK_NONE);
        return;
    }
}

// Lays out the queued runs until the queue is empty.
void drain_queue() {
    while (!builder.queue.empty()) {
        pending_run run = std::move(builder.queue.front());
        builder.queue.pop_front();
        builder.run_start[size_t(run.id)] = int32_t(builder.entries.size());
        for (const run_item& item : run.items)
            lay_out_element(run, item.element, item.link);
    }
}

// ---------------------------------------------------------------------------------------
// The runs of one type.

// Queues the run of the type's top-level elements: link 3 before an EXCEPT marker, 5 for
// a leading property-settings element, 1 before any other successor, 0 for the last.
int32_t queue_top_level(constraint_node* tree, gen_type* type) {
    std::vector<run_item> items;
    for (constraint_node* e = tree; e != nullptr; e = e->next) {
        uint8_t link = CL_LAST;
        if (e->kind == CONSTRAINT_SETTINGS && settings_leading(e))
            link = CL_LEADING;
        else if (e->next != nullptr)
            link = e->next->kind == CONSTRAINT_EXCEPT ? CL_EXCEPT : CL_INTERSECTION;
        items.push_back(run_item{e, link});
    }
    return queue_run(std::move(items), type, type->node, false);
}

// type_skipped of the type at `index` of the model's type list, from its type marks when
// the walk has them (ctable_type_marks).
bool type_skipped_at(const uint8_t* marks, const gen_type* type, int32_t index) {
    if (marks == nullptr) return type_skipped(type);
    if (type->kind < 0 || type->kind >= GK_RUNTIME_KIND_COUNT) return true;
    return (marks[index] & (CT_MARK_EXCLUDED | CT_MARK_REMOVED)) != 0;
}

// Plans the entries of one type: its value-range bound entry, then the run of the
// constraints that are checked (behind a kind 11 entry when the bound entry leads), or
// the run of its first user-defined constraint. `marks` are the walk's type marks (or null).
void lay_out_type(codegen_model* model, int32_t index, const uint8_t* marks) {
    gen_type* type = model_type(model, index);
    if (type == nullptr || type_skipped_at(marks, type, index)) return;
    current_type = type;
    bool checking = model->constraint_checking != 0;
    constraint_node* tree = checking ? effective_tree(type) : nullptr;
    constraint_node* user = nullptr;
    if (checking && tree == nullptr && flag_explicit(flag::userconstraints) &&
        flag_on(flag::userconstraints) && ct.facts.has_user_constraints)
        user = first_user_constraint(type);

    if (bound_wanted()) {
        per_bound bound = per_visible_bound(type);
        if (bound.usable) {
            int32_t slot = encode_bound_numbers(type, bound.lower, bound.upper_usable ? bound.upper : nullptr,
                                                bound.sizes);
            int32_t entry = plan(CL_LEADING, bound.upper_usable ? CK_BOUNDS_LOWER_UPPER : CK_BOUND_LOWER,
                                 operand_form::slot, slot, 0, 0, false, false, type);
            ct.bound_run[index] = entry;
            if (tree != nullptr) {
                // The checker finds the bound first and the constraints in a nested run.
                int32_t wrapper = int32_t(builder.entries.size());
                int32_t nested = queue_top_level(tree, type);
                plan(CL_LAST, CK_NESTED_SET, operand_form::run, nested, 0, 0, false, false, type);
                ct.constraint_run[index] = wrapper;
                drain_queue();
                return;
            }
        }
    }
    if (tree != nullptr) {
        ct.constraint_run[index] = int32_t(builder.entries.size());
        queue_top_level(tree, type);
        drain_queue();
        return;
    }
    if (user != nullptr) {
        ct.constraint_run[index] = int32_t(builder.entries.size());
        queue_single(user, type, type->node, false);
        drain_queue();
    }
}

// Gives ct.constraint_run and ct.bound_run one word per type, -1 each, when the driver
// has not made them.
void ensure_type_arrays(int32_t count) {
    if (count <= 0) return;
    if (ct.constraint_run == nullptr) {
        ct.constraint_run = static_cast<int32_t*>(getmem(uint32_t(count) * sizeof(int32_t)));
        for (int32_t i = 0; i < count; ++i)
            ct.constraint_run[i] = -1;
    }
    if (ct.bound_run == nullptr) {
        ct.bound_run = static_cast<int32_t*>(getmem(uint32_t(count) * sizeof(int32_t)));
        for (int32_t i = 0; i < count; ++i)
            ct.bound_run[i] = -1;
    }
    if (ct.time_word == nullptr) {
        ct.time_word = static_cast<int32_t*>(getmem(uint32_t(count) * sizeof(int32_t)));
        for (int32_t i = 0; i < count; ++i)
            ct.time_word[i] = -1;
        time_word_count = count;
    }
}

// The value of an index operand. Under the OS400 rule the index is later turned into the
// address of the type table plus the index (ctable_constraints_relocate), once the type
// table has its final address; the entry is noted for that.
uintptr_t index_operand(int32_t index, uint32_t entry) {
    if (target_is_os400()) builder.os400_entries.push_back(entry);
    return uintptr_t(uint32_t(index));
}

// The first entry of the run, 0 for an id that names no laid-out run.
int32_t run_index(int32_t id) {
    if (id < 0 || size_t(id) >= builder.run_start.size()) return 0;
    int32_t start = builder.run_start[size_t(id)];
    return start < 0 ? 0 : start;
}

// The operand of a planned entry as the table holds it; `position` is the entry's index.
uintptr_t resolve_operand(const planned_entry& entry, uint32_t position) {
    switch (entry.form) {
    case operand_form::plain:
        return entry.plain;
    case operand_form::slot:
        return reinterpret_cast<uintptr_t>(pointer_slot_get(entry.a));
    case operand_form::run:
        return index_operand(run_index(entry.a), position);
    case operand_form::index:
        return index_operand(entry.a, position);
    case operand_form::packed: {
        uint32_t low = uint32_t(entry.a_is_run ? run_index(entry.a) : entry.a) & 0xFFFFu;
        uint32_t high = uint32_t(entry.b_is_run ? run_index(entry.b) : entry.b) & 0xFFFFu;
        return uintptr_t(low) + (uintptr_t(high) << pack_shift());
    }
    }
    return 0;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Services of the internal header that need the builder's queue.

namespace ctable_constraints_detail {

// A value constraint of WITH COMPONENTS as a run of its own; returns the run's id.
int32_t queue_value_constraint(constraint_node* chain, gen_type* type, type_node* node) {
    return queue_chain(chain, type, node, false);
}

// Forgets everything of the previous build.
void builder_clear() {
    builder = constraint_builder{};
    current_type = nullptr;
}

} // namespace ctable_constraints_detail

// ---------------------------------------------------------------------------------------
// The builder's entry points.

void ctable_constraints_pass1(codegen_model* model) {
    builder_clear();
    if (model == nullptr || model->types == nullptr) return;
    int32_t count = model->types->count;
    ensure_type_arrays(count);
    const uint8_t* marks = ctable_type_marks(model, count);
    for (int32_t i = 0; i < count && !ct.constraint_limit_exceeded; ++i)
        lay_out_type(model, i, marks);
    ct.run_counter = uint16_t(builder.entries.size());
    ct.component_constraint_counter = uint16_t(builder.component_constraint_count);
    ct.property_settings_counter = uint16_t(builder.property_words);
}

void ctable_constraints_pass2(codegen_model*) {
    if (ct.constraint_limit_exceeded || builder.entries.empty()) return;
    growbuf_start(&ct.constraints);
    uint32_t position = 0;
    for (const planned_entry& entry : builder.entries) {
        ct_constraint_entry written{};
        written.link = entry.link;
        written.ckind = entry.ckind;
        written.sub_index = 0;
        written.value = resolve_operand(entry, position++);
        growbuf_append(&ct.constraints, &written, sizeof written);
    }
}

void ctable_build_component_constraints(codegen_model*) {
    if (ct.constraint_limit_exceeded || builder.component_plans.empty()) return;
    growbuf_start(&ct.component_constraints);
    for (const component_constraint_plan& record : builder.component_plans) {
        // The value mode's low bit marks the last component constraint of the element,
        // its high bit a value constraint.
        for (size_t i = 0; i < record.items.size(); ++i) {
            const component_item& item = record.items[i];
            ct_component_constraint written{};
            written.presence = item.presence;
            bool last = i + 1 == record.items.size();
            written.value_mode = uint8_t((item.value_run >= 0 ? 2 : 0) | (last ? 1 : 0));
            written.field_index = uint16_t(item.field_index);
            written.value_run = item.value_run >= 0 ? uint16_t(run_index(item.value_run)) : 0;
            growbuf_append(&ct.component_constraints, &written, sizeof written);
        }
    }
}

void ctable_build_property_settings(codegen_model*) {
    if (ct.constraint_limit_exceeded || builder.settings.empty()) return;
    bool any = false;
    for (const settings_plan& record : builder.settings) {
        for (uint32_t word : settings_words(record.element)) {
            growbuf_append(&ct.property_settings, &word, sizeof word);
            any = true;
        }
    }
    if (!any) return;
    ct.model_table_flags |= 0x10;
    // The list is complete: it is handed over here, and the init routine installs it.
    const uint32_t* list = static_cast<const uint32_t*>(growbuf_finish(&ct.property_settings));
    if (ct.block != nullptr) ct.block->init.property_settings = list;
}

void ctable_constraints_relocate(control_table* header) {
    if (header == nullptr || header->constraint_table == nullptr || builder.os400_entries.empty()) return;
    // The header's tables are blocks of this build; the constraint table is still ours to
    // finish.
    ct_constraint_entry* entries = const_cast<ct_constraint_entry*>(header->constraint_table);
    uintptr_t base = reinterpret_cast<uintptr_t>(header->type_table);
    for (uint32_t position : builder.os400_entries)
        entries[position].value += base;
    builder.os400_entries.clear();
}
