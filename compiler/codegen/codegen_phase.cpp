// The codegen phase: turns the checked working set into the generated model. It decides
// which type assignments are PDUs (and numbers them), marks what must be generated,
// builds a generated record for every type assignment, drains the queue of constrained
// types, builds the generated values of value assignments and of queued values, drops
// the records that nothing needs, decides the XER names while the generation marks still
// tell what is generated, gives shared contents wrappers that wait for their parts those
// parts, runs the E-XER analysis and the tag and information-object checks, and fills
// the model's lists and flags.
#include "compiler/basic/option_queries.h"
#include "compiler/codegen/codegen_phase.h"

#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/directive_bits.h"
#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/token_place.h"
#include "compiler/ast/target_sizes.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/compat_flags.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/codegen_constraint_values.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/generated_model_allocators.h"
#include "compiler/check/unnamed_field_types.h"
#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/external_substitution.h"
#include "compiler/codegen/generated_values.h"
#include "compiler/codegen/generation_marking.h"
#include "compiler/codegen/object_set_checks.h"
#include "compiler/codegen/representation_builder.h"
#include "compiler/codegen/tag_distinctness.h"
#include "compiler/codegen/xer_type_names.h"
#include "compiler/encoding/exer_analysis.h"

namespace {

bool is_type_assignment(const module_assignment* cell) {
    return cell->binding != nullptr && cell->binding->kind == BIND_TYPEREFERENCE && cell->binding->definition != nullptr;
}
bool is_value_assignment(const module_assignment* cell) {
    return cell->binding != nullptr && cell->binding->kind == BIND_VALUEREFERENCE &&
           cell->binding->definition != nullptr;
}
type_node* type_of(const module_assignment* cell) {
    return static_cast<type_node*>(cell->binding->definition);
}
value_node* value_of(const module_assignment* cell) {
    return static_cast<value_node*>(cell->binding->definition);
}

// The node's codegen flags with the PDU-by-default bit (TYPE_FLAG_REFERENCE).
constexpr uint32_t NODE_PDU_BY_DEFAULT = 0x1;
uint32_t node_flags(const type_node* type) {
    return type->codegen_flags | ((type->flags & TYPE_FLAG_REFERENCE) != 0 ? NODE_PDU_BY_DEFAULT : 0);
}

// What a type's directive words say about PDU: given explicitly, and its value.
struct pdu_directive {
    bool pdu;   // PDU given explicitly
    bool nopdu; // NOPDU given explicitly
};
pdu_directive pdu_directive_of(const type_node* type) {
    const type_info* info = type->info;
    if (info == nullptr || (info->explicit_directives[0] & DIR1_PDU) == 0) return {false, false};
    bool on = (info->directives[0] & DIR1_PDU) != 0;
    return {on, !on};
}

// The module-wide PDU default of the type's module (its directive record): PDU or NOPDU
// given explicitly, or neither.
pdu_directive module_pdu_default(const type_node* type) {
    const module_record* module = type->module;
    const module_attributes* attributes = module != nullptr ? module->attributes : nullptr;
    if (attributes == nullptr || (attributes->later_words[0] & DIR1_PDU) == 0) return {false, false};
    bool on = (attributes->representation_flags & DIR1_PDU) != 0;
    return {on, !on};
}

// The underlying form of a type (through references, tags and wrappers), -1 when it does
// not resolve.
int32_t underlying_form(type_node* type) {
    type_node* resolved = resolve_type(type);
    return resolved != nullptr ? resolved->form : -1;
}

// Walks the constraint wrappers directly over the type (an assignment's own reference node
// leads to its definition) and returns the first directive element that passes `test`.
template <typename Test>
constraint_node* find_directive_element(type_node* type, Test test) {
    for (int depth = 0; type != nullptr && depth < 256; ++depth) {
        if (type->form == FORM_CONSTRAINED) {
            for (constraint_node* e = type->payload[0].constraint; e != nullptr; e = e->next)
                if (e->kind == CONSTRAINT_DIRECTIVES && test(e)) return e;
            type = type->payload[1].type;
        } else if (type->form == FORM_REFERENCE && depth == 0) {
            type = type->payload[1].type; // the assignment's node: its definition
        } else {
            break;
        }
    }
    return nullptr;
}

// The directive element flag that asks for a type to be generated.
constexpr uint32_t DIRECTIVE_ELEMENT_GENERATE = 0x2000;

// The TypeIndex number of the type's own directives, 0 when none.
int32_t type_index_of(type_node* type) {
    constraint_node* e = find_directive_element(type, [](constraint_node* c) { return c->directive.index > 0; });
    return e != nullptr ? e->directive.index : 0;
}

// PDU status of a type assignment.
bool is_pdu(type_node* type) {
    uint32_t flags = node_flags(type);
    if ((flags & CODEGEN_NODE_NEVER_PDU) != 0) return false;
    pdu_directive own = pdu_directive_of(type);
    pdu_directive module = module_pdu_default(type);
    bool candidate;
    if ((flag_on(flag::pdusforopentypes) && (flags & CODEGEN_NODE_OPEN_TYPE_VALUE) != 0) ||
        (flags & CODEGEN_NODE_REQUIRED_PDU) != 0 || own.pdu) {
        candidate = true;
    } else if ((flags & NODE_PDU_BY_DEFAULT) != 0) {
        if (own.nopdu)
            candidate = false;
        else if ((flags & CODEGEN_NODE_PDU_BY_MODULE_DEFAULT) != 0 && (flags & CODEGEN_NODE_OPEN_TYPE_VALUE) == 0)
            candidate = module.pdu;
        else
            candidate = !module.nopdu;
    } else {
        candidate = !own.nopdu && module.pdu;
    }
    if (!candidate) return false;
    if ((flags & CODEGEN_NODE_OPEN_TYPE_VALUE) == 0) {
        if ((flags & CODEGEN_NODE_PDU_VIA_OBJECTS) != 0) return false;
        if (type->module == nullptr || type->module->root == 0) return false;
        int32_t form = underlying_form(type);
        if (form == FORM_CLASS || form == FORM_VALUE_SET) return false;
    }
    return true;
}

// The node flags that make a PDU one that is not (only) there in its own right.
constexpr uint32_t NOT_OWN_RIGHT_FLAGS = CODEGEN_NODE_OPEN_TYPE_VALUE | CODEGEN_NODE_AUTOMATIC |
                                         CODEGEN_NODE_REQUIRED_PDU | CODEGEN_NODE_INNER_ASSIGNMENT;

bool removed_explicitly(const type_node* type) {
    const type_info* info = type->info;
    return info != nullptr && (info->directives[1] & DIR2_REMOVE) != 0 &&
           (info->explicit_directives[1] & DIR2_REMOVE) != 0;
}
bool carries_remove(const type_node* type) {
    return type != nullptr && type->info != nullptr && (type->info->directives[1] & DIR2_REMOVE) != 0;
}

// An information object class that nothing uses: its node was never marked.
bool unused_class(type_node* type) {
    return !compat_flag_on(compat::typedefsForUnusedClasses) && underlying_form(type) == FORM_CLASS &&
           type->generation_state == GENERATION_UNMARKED;
}

// The phase's working state.
struct phase_run {
    module_record* modules = nullptr;
    int32_t pdu_count = 0;            // PDUs marked in the first pass
    int32_t pdus_outside_objects = 0; // PDUs without node flag 0x8 (C0564W)
    int32_t own_right_count = 0;      // PDUs in their own right
    int32_t inner_via_objects = 0;    // PDUs with node flags 0x8 and 0x80
    int32_t next_object_set = 0;
    int32_t value_count = 0;
    codegen_model* model = nullptr;
    std::vector<uint8_t> via_objects_only; // per PDU position
};

// Step 1: the modes and the target.
void set_modes() {
    codegen_state.target = current_target;
    codegen_state.code_file = flag_on(flag::codefile);
    codegen_state.soed = flag_on(flag::controlfile) && !lean_in_force();
    codegen_state.per_soed = codegen_state.soed && (flag_on(flag::per) || flag_on(flag::uper));
    codegen_state.xer_soed = codegen_state.soed && (flag_on(flag::xer) || flag_on(flag::cxer));
}

// Whether the anonymous type of a type field of an object written inside an object set is a
// PDU: unless its own directive or its module's default says NOPDU.
bool anonymous_field_type_is_pdu(const type_node* type) {
    if ((node_flags(type) & CODEGEN_NODE_NEVER_PDU) != 0) return false;
    pdu_directive own = pdu_directive_of(type);
    if (own.pdu || own.nopdu) return own.pdu;
    return !module_pdu_default(type).nopdu;
}

// Generation marking of a type assignment that is not a PDU (first pass).
void mark_non_pdu(phase_run& run, type_node* type) {
    uint32_t flags = node_flags(type);
    pdu_directive own = pdu_directive_of(type);
    pdu_directive module = module_pdu_default(type);
    bool generate =
        find_directive_element(type, [](constraint_node* c) { return (c->flags & DIRECTIVE_ELEMENT_GENERATE) != 0; }) !=
            nullptr ||
        ((flags & CODEGEN_NODE_PDU_BY_MODULE_DEFAULT) != 0 && (flags & NODE_PDU_BY_DEFAULT) != 0 && !own.pdu &&
         !own.nopdu && !module.nopdu) ||
        (flags & CODEGEN_NODE_ALWAYS_GENERATED) != 0;
    if (generate) {
        mark_for_generation(type, false, false, GENERATION_NEEDED);
        return;
    }
    type_node* resolved = resolve_type(type);
    if (resolved == nullptr || resolved->form != FORM_VALUE_SET) return;
    if (!flag_on(flag::nopdusforopentypes)) type->object_set_number = ++run.next_object_set;
    type_node* referred = type->form == FORM_REFERENCE ? type->payload[1].type : nullptr;
    bool derived = referred != nullptr && type->info != nullptr && referred->info != nullptr &&
                   type->info->derived_from == referred->info;
    if (referred != nullptr && (derived || (flags & CODEGEN_NODE_DERIVED_TARGET) != 0))
        mark_for_generation(referred, false, false, GENERATION_NEEDED);
    else
        mark_for_generation(resolved, false, false, GENERATION_NEEDED);
}

// Step 3: PDU marks, generation marks, object-set numbers and the value count.
void first_pass(phase_run& run) {
    for (module_assignment* cell = run.modules->assignments; cell != nullptr; cell = cell->next) {
        if (is_value_assignment(cell)) {
            value_node* value = value_of(cell);
            type_node* type = value->type;
            if (type == nullptr) continue;
            if (type_pdu_mark(type) == 0) mark_constraint_values(type);
            bool wanted = type->info != nullptr && (type->info->directives[0] & DIR1_VALUE) != 0;
            if (wanted && value_form_is_generated(underlying_form(type)) && !carries_remove(type)) ++run.value_count;
            continue;
        }
        if (!is_type_assignment(cell)) continue;
        type_node* type = type_of(cell);
        if (removed_explicitly(type)) continue;
        if (!is_pdu(type)) {
            mark_non_pdu(run, type);
            continue;
        }
        ++run.pdu_count;
        int32_t index = type_index_of(type);
        type->pdu_mark = index >= 1 ? index : run.pdu_count;
        uint32_t flags = node_flags(type);
        if ((flags & CODEGEN_NODE_OPEN_TYPE_VALUE) == 0) ++run.pdus_outside_objects;
        if ((flags & CODEGEN_NODE_OPEN_TYPE_VALUE) != 0 && (flags & CODEGEN_NODE_INNER_ASSIGNMENT) != 0)
            ++run.inner_via_objects;
        pdu_directive own = pdu_directive_of(type);
        pdu_directive module = module_pdu_default(type);
        if ((flags & NOT_OWN_RIGHT_FLAGS) == 0 || own.pdu || (!own.nopdu && module.pdu)) ++run.own_right_count;
        mark_for_generation(type, false, false, GENERATION_NEEDED);
    }
    // The anonymous types of type fields of objects written inside object sets: PDUs through
    // objects only (after the assignments, so that the numbers of those stay as they were).
    for (type_node* type : unnamed_object_field_types()) {
        if (type->pdu_mark != 0 || !anonymous_field_type_is_pdu(type)) continue;
        type->pdu_mark = ++run.pdu_count;
        mark_for_generation(type, false, false, GENERATION_NEEDED);
    }
}

// Step 4.
void warn_multiple_pdus(const phase_run& run) {
    if (!flag_on(flag::designerWarnings) || !(flag_on(flag::per) || flag_on(flag::uper))) return;
    if (run.pdus_outside_objects <= 1) return;
    report_warning(0, 0, "%s", flag_on(flag::zgui) ? msg::C0564W_gui : msg::C0564W);
}

// Whether the module's own directive record gives PDU explicitly (no record: no).
bool module_record_gives_pdu(const type_node* type) {
    const module_attributes* attributes = type->module != nullptr ? type->module->attributes : nullptr;
    return attributes != nullptr && (attributes->later_words[0] & DIR1_PDU) != 0 &&
           (attributes->representation_flags & DIR1_PDU) != 0;
}

// Step 6: the records of the type assignments, the PDU list and the object-set list.
void build_records(phase_run& run) {
    int32_t entered = 0;
    std::vector<gen_type*> object_sets;
    for (module_assignment* cell = run.modules->assignments; cell != nullptr; cell = cell->next) {
        if (!is_type_assignment(cell)) continue;
        type_node* type = type_of(cell);
        if (unused_class(type)) continue;
        bool suppress = compat_flag_on(compat::v5_0_0badnamesfornameditems) && type->info != nullptr &&
                        (type->info->attributes & 0x20) != 0 && (type->info->attributes & 0x40) != 0;
        codegen_state.prefix_suppression = suppress;
        codegen_state.context_name = atom_text(cell->name);
        codegen_state.context_line = type->line;
        if (type->line != 0) set_current_token_line(type->line);
        gen_type* record = gen_type_for(type, atom_text(cell->name), false);
        codegen_state.prefix_suppression = false;
        if (record == nullptr) continue;
        record->line = type->line;
        if (type->pdu_mark == 0) {
            if (type->object_set_number != 0) object_sets.push_back(record);
            continue;
        }
        if (entered >= run.model->pdus->count) continue; // a PDU the first pass did not count
        run.model->pdus->slots[entered++] = record;
        record->flags |= GEN_TYPE_PDU;
        // The TypeIndex number sits on the directive element of the assignment's wrapper;
        // the PDU numbering reads it from the record's type_info.
        int32_t index = type_index_of(type);
        if (index >= 1 && record->info != nullptr && record->info->numeric_value <= 0)
            record->info->numeric_value = index;
        if (type->info != nullptr) type->info->directives[0] |= DIR1_PDU;
        uint32_t flags = node_flags(type);
        pdu_directive own = pdu_directive_of(type);
        if ((flags & NOT_OWN_RIGHT_FLAGS) == 0 || own.pdu)
            record->flags |= GEN_TYPE_PDU_OWN_RIGHT;
        else if (entered != run.own_right_count && !own.nopdu && module_record_gives_pdu(type))
            record->flags |= GEN_TYPE_PDU_OWN_RIGHT;
        if ((flags & CODEGEN_NODE_OPEN_TYPE_VALUE) != 0 && !own.pdu) {
            if ((flags & CODEGEN_NODE_AUTOMATIC) != 0 && record->kind == GK_OPEN_TYPE)
                record->flags2 |= GEN_TYPE2_AUTO_OPEN_PDU;
            else
                run.via_objects_only[size_t(entered - 1)] = 1;
            codegen_state.pdu_via_objects_only = 1;
        }
    }
    for (type_node* type : unnamed_object_field_types()) {
        if (type->pdu_mark == 0 || entered >= run.model->pdus->count) continue;
        gen_type* record = gen_type_for(type, nullptr, false);
        if (record == nullptr) continue;
        run.model->pdus->slots[entered++] = record;
        record->flags |= GEN_TYPE_PDU;
        run.via_objects_only[size_t(entered - 1)] = 1;
        codegen_state.pdu_via_objects_only = 1;
    }
    run.model->pdus->count = entered;
    run.model->object_sets = slot_list_new(int32_t(object_sets.size()));
    for (size_t i = 0; i < object_sets.size(); ++i)
        run.model->object_sets->slots[i] = object_sets[i];
    codegen_state.context_name = nullptr;
}

// Whether the type is a value set or object set of objects of a class.
bool is_object_set_type(type_node* type) {
    type_node* resolved = resolve_type(type);
    if (resolved == nullptr || resolved->form != FORM_VALUE_SET) return false;
    type_node* governor = resolved->payload[1].type != nullptr ? resolve_type(resolved->payload[1].type) : nullptr;
    return governor != nullptr && governor->form == FORM_CLASS;
}

// Step 7: the constrained types queued while the records were built, in queue order. The
// elements of an object set are objects, which have no C representation to compare with
// the set's: they are prepared without that comparison.
void drain_constraint_work() {
    while (codegen_state.constraint_work != nullptr) {
        constraint_work_entry* entry = codegen_state.constraint_work;
        codegen_state.constraint_work = entry->next;
        if (codegen_state.constraint_work == nullptr) codegen_state.constraint_work_end = &codegen_state.constraint_work;
        type_node* type = entry->type;
        if (is_object_set_type(type) && type->info != nullptr) {
            for (constraint_node* e = type->info->constraints; e != nullptr; e = e->next)
                prepare_constraint_values(type, e, false);
        } else {
            prepare_type_constraints(type, type, entry->name);
        }
        freemem(entry);
    }
}

// Step 8: tag checks, unreferenced objects and the generated values of value assignments.
void third_pass(phase_run& run) {
    gen_value_array* values = run.model->values;
    int32_t next = 0;
    for (module_assignment* cell = run.modules->assignments; cell != nullptr; cell = cell->next) {
        if (is_type_assignment(cell)) {
            type_node* type = type_of(cell);
            if (unused_class(type)) continue;
            gen_type* record = type->generated;
            if (record != nullptr) check_type_tags(record, atom_text(cell->name));
            continue;
        }
        if (!is_value_assignment(cell)) continue;
        value_node* value = value_of(cell);
        type_node* type = value->type;
        if (type == nullptr) continue;
        int32_t form = underlying_form(type);
        if (form == FORM_CLASS && (value->flags2 & VALUE_FLAG2_OBJECT_SET_MEMBER) == 0)
            report_warning(0, value->line, msg::C0380I, atom_text(cell->name));
        bool wanted = type->info != nullptr && (type->info->directives[0] & DIR1_VALUE) != 0;
        if (!wanted || !value_form_is_generated(form) || carries_remove(type)) continue;
        if (next >= values->count) continue;
        const char* name = atom_text(cell->name);
        bool naming = flag_on(flag::helperNames) && type->form != FORM_REFERENCE;
        codegen_state.naming_value = naming;
        if (!check_builtin_type_value(value, false, name)) {
            gen_value* slot = &values->values[next++];
            build_gen_value(value, type, slot, name, GEN_VALUE_ASSIGNMENT);
            // The record of a value assignment carries the assignment's name: the naming
            // pass names its C variable, and the value-reference table lists it.
            slot->name = name;
            slot->line = value->line;
            slot->module = value->module;
        } else {
            build_gen_value(value, type, &values->values[next], name, GEN_VALUE_NO_VARIABLE);
            --values->count;
        }
        codegen_state.naming_value = false;
    }
    run.value_count = next;
}

// The records reachable from a record (fields, list elements, value-set bases) get visit
// byte 1 and are noted in `marked`; the walk stops at records that already have it.
void mark_reachable(gen_type* record, std::vector<gen_type*>& marked, int depth) {
    if (record == nullptr || record->visit == 1 || depth > 4000) return;
    record->visit = 1;
    marked.push_back(record);
    switch (record->kind) {
    case GK_SET: case GK_SEQUENCE: case GK_CHOICE: case GK_CLASS: case GK_EMBEDDED_PDV:
    case GK_CHARACTER_STRING: case GK_CONTENTS_WRAPPER: {
        const structure_info* structure = static_cast<const structure_info*>(record->detail);
        if (structure == nullptr || structure->fields == nullptr) break;
        for (int32_t i = 0; i < structure->field_count; ++i)
            mark_reachable(structure->fields[i].type, marked, depth + 1);
        break;
    }
    case GK_VALUE_SET:
        mark_reachable(static_cast<gen_type*>(record->detail), marked, depth + 1);
        break;
    default:
        if (kind_is_list(record->kind)) mark_reachable(static_cast<gen_type*>(record->detail), marked, depth + 1);
        break;
    }
}

// Marks the records that the kept type assignments, the PDUs, the object sets and the
// generated values reach; they are noted in `marked`, whose marks the caller takes away.
void mark_kept_records(phase_run& run, std::vector<gen_type*>& marked) {
    for (module_assignment* cell = run.modules->assignments; cell != nullptr; cell = cell->next)
        if (is_type_assignment(cell)) mark_reachable(type_of(cell)->generated, marked, 0);
    for (slot_list* list : {run.model->pdus, run.model->object_sets})
        if (list != nullptr)
            for (int32_t i = 0; i < list->count; ++i)
                mark_reachable(static_cast<gen_type*>(list->slots[i]), marked, 0);
    gen_value_array* values = run.model->values;
    for (int32_t i = 0; values != nullptr && i < values->count; ++i)
        mark_reachable(values->values[i].type, marked, 0);
}

// Step 10: only the type assignments that are needed stay in the list; the records of
// the others are dropped (those that a kept one reaches stay).
void clean_assignments(phase_run& run) {
    std::vector<type_node*> dropped;
    module_assignment** link = &run.modules->assignments;
    while (*link != nullptr) {
        module_assignment* cell = *link;
        if (!is_type_assignment(cell)) {
            link = &cell->next;
            continue;
        }
        type_node* type = type_of(cell);
        bool value_set = underlying_form(type) == FORM_VALUE_SET;
        bool keep = type->pdu_mark != 0 || type->generation_state == GENERATION_NEEDED ||
                    (type->generation_state == GENERATION_CONTAINED && !value_set);
        if (!keep && underlying_form(type) == FORM_CLASS && type->generation_state == GENERATION_UNMARKED &&
            !compat_flag_on(compat::typedefsForUnusedClasses)) {
            *link = cell->next; // an unused class
            continue;
        }
        // An object set that no table constraint reaches, directly or through the sets and
        // objects that one reaches, is reported also when another set needs it (a set
        // included only in sets that nothing references is kept with them).
        if (value_set && (!keep || is_object_set_type(type))) {
            if ((type->codegen_flags & CODEGEN_NODE_SET_REFERENCED) == 0)
                report_warning(0, type->line, msg::C0381I, atom_text(cell->name));
            keep = true;
        }
        if (keep) {
            link = &cell->next;
            continue;
        }
        dropped.push_back(type);
        *link = cell->next;
    }
    // The visit marks only tell the drops which records something kept still reaches:
    // with nothing to drop, no walk over the kept records is needed. The marks are taken
    // away through the list of marked records, which reads no record's parts again.
    if (dropped.empty()) return;
    std::vector<gen_type*> marked;
    mark_kept_records(run, marked);
    for (type_node* type : dropped)
        drop_gen_type(type);
    for (gen_type* record : marked)
        record->visit = 0;
}

// Step 11: the XER names of the remaining type assignments are decided (while their
// generation marks still tell what is generated), then the reset walk gives the kind-75
// records that wait for the parts of the wrapper they share those parts.
void reset_marks(phase_run& run) {
    for (module_assignment* cell = run.modules->assignments; cell != nullptr; cell = cell->next) {
        if (!is_type_assignment(cell)) continue;
        type_node* type = type_of(cell);
        if (underlying_form(type) == FORM_VALUE_SET) type->generation_state = GENERATION_NEEDED;
        decide_xer_name(type, atom_text(cell->name));
    }
    // Nothing reads the generation marks after this step (the nodes go with the
    // compilation's heap), so the walk, which touches every marked node of the working
    // set once more, runs only when a record waits for its parts. It also clears the
    // marks of the types it reaches, so it runs only once every name is decided.
    if (!shared_wrappers_wait_for_parts()) return;
    for (module_assignment* cell = run.modules->assignments; cell != nullptr; cell = cell->next)
        if (is_type_assignment(cell)) reset_generation_marks(type_of(cell), true);
}

// Step 14: the model's flag bytes and word from the phase state.
void set_model_flags(codegen_model* model) {
    model->constraint_checking = codegen_state.constraint_checking;
    model->pdu_via_objects_only = codegen_state.pdu_via_objects_only;
    model->has_real = codegen_state.has_real;
    model->has_embedded_pdv = codegen_state.has_embedded_pdv;
    model->has_extension_marker = codegen_state.has_extension_marker;
    model->nested_kind_components = codegen_state.nested_kind_components;
    model->nested_kind = codegen_state.nested_kind;
    model->simple_form = codegen_state.simple_form;
    model->nested_kind_algebra = codegen_state.nested_kind_algebra;
    model->removed_type = codegen_state.removed_type;
    model->integer_resized = codegen_state.integer_resized || integer_size_raised();
    model->flags |= codegen_state.model_flags;
}

} // namespace

codegen_model* codegen_phase(module_record* modules) {
    phase_run run;
    run.modules = modules;
    if (modules == nullptr) return nullptr;
    substitute_external_types(modules);
    set_modes();
    first_pass(run);
    warn_multiple_pdus(run);

    slot_list* pdus = slot_list_new(run.pdu_count);
    run.model = codegen_model_new(nullptr, pdus, 0);
    run.model->inner_pdus_via_objects = run.inner_via_objects;
    run.via_objects_only.assign(size_t(run.pdu_count), 0);
    codegen_state.built_types = 0;
    build_records(run);
    drain_constraint_work();

    int32_t reserved = deferred_values_flagged();
    run.model->values = gen_value_array_new(run.value_count + reserved);
    if (run.model->values == nullptr) run.model->values = new_record<gen_value_array>();
    int32_t saved_built = codegen_state.built_types;
    third_pass(run);
    int32_t next = run.value_count;
    build_deferred_values(run.model->values, &next, &run.model->values->count);
    run.model->values->count = next; // the slots that hold a value
    codegen_state.built_types = saved_built;

    clean_assignments(run);
    reset_marks(run);
    exer_analysis_phase();

    run.model->types = slot_vector_new(codegen_state.built_types);
    if (flag_on(flag::uniquepdu)) {
        tag_set* set = build_pdu_tag_set(run.model->pdus, run.via_objects_only.data());
        if (set != nullptr && tag_set_count(set) != 0) run.model->pdu_tags = set;
    }
    set_model_flags(run.model);
    if (!(codegen_state.code_file && !flag_on(flag::autoencdec))) check_object_sets(run.model);
    release_shared_values();
    return run.model;
}

int32_t codegen_pdu_count(const codegen_model* model) {
    return model != nullptr && model->pdus != nullptr ? model->pdus->count : 0;
}

namespace {

// The own node of the type assignment that a compiler-made reference leads to: the copy
// that a contents constraint makes of the type it names is a reference of its own, over the
// constraint as written, over the reference to the named type (an imported one in another
// module), over that type's assignment. None for an assignment's own node and when the chain
// reaches no assignment (an unnamed contained type).
const type_node* defining_assignment(const type_node* start) {
    if (start == nullptr || start->form != FORM_REFERENCE || (start->flags & TYPE_FLAG_TYPE_ASSIGNMENT) != 0)
        return nullptr;
    const type_node* at = start->payload[1].type;
    for (int depth = 0; at != nullptr && depth < 64; ++depth) {
        if (at->form == FORM_REFERENCE && (at->flags & TYPE_FLAG_TYPE_ASSIGNMENT) != 0) return at;
        if (at->form != FORM_REFERENCE && at->form != FORM_CONSTRAINED) return nullptr;
        at = at->payload[1].type;
    }
    return nullptr;
}

} // namespace

const codegen_pdu_entry* codegen_pdu(const codegen_model* model, int32_t index) {
    static codegen_pdu_entry entry;
    if (index < 0 || index >= codegen_pdu_count(model)) return nullptr;
    const gen_type* record = static_cast<const gen_type*>(model->pdus->slots[index]);
    if (record == nullptr) return nullptr;
    entry.module = record->module;
    entry.type_number = record->order;
    entry.definition_line = record->line;
    entry.flags = record->flags;
    // The copy of a contained type stands where that type is defined, not where the
    // contents constraint names it.
    if (const type_node* assigned = defining_assignment(record->node)) {
        if (assigned->module != nullptr) entry.module = assigned->module;
        if (assigned->line != 0) entry.definition_line = assigned->line;
    }
    return &entry;
}

int32_t codegen_value_count(const codegen_model* model) {
    return model != nullptr && model->values != nullptr ? model->values->count : 0;
}

const codegen_value_entry* codegen_value(const codegen_model* model, int32_t index) {
    static codegen_value_entry entry;
    if (index < 0 || index >= codegen_value_count(model)) return nullptr;
    const gen_value& value = model->values->values[index];
    entry.module = nullptr;
    entry.line = value.line;
    // Value assignments (named) have entries in the control table; queued values do not.
    entry.value_number = value.name != nullptr ? index : -1;
    return &entry;
}

bool codegen_wants_sample_code(const codegen_model* model) {
    return model != nullptr && model->samples != nullptr && model->samples->count > 0;
}
