// The printtbl phase and the driver of the control-table builders: the phase stores the
// header of the table in the compiler context's result slot; the driver clears the
// builder state, works out what the model needs, runs the model preparations and the
// builders in their fixed order (later builders rely on indexes that earlier ones
// assigned) and fills the header with the tables, the flags word and the data that the
// init routine reads when vyrinit runs over the table.
#include <cstring>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/type_info.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/pointer_table.h"
#include "compiler/check/generated_model.h"
#include "compiler/outputs/ctable_builder.h"
#include "compiler/outputs/ctable_fields_internal.h"
#include "compiler/outputs/ctable_order.h"
#include "compiler/outputs/output_resets.h"
#include "compiler/outputs/outputs.h"

namespace {

// The number of slots of the model's type list (0 without one).
int32_t model_type_count(const codegen_model* model) {
    return model != nullptr && model->types != nullptr ? model->types->count : 0;
}

// The type in slot i of the model's type list, or none.
gen_type* model_type(const codegen_model* model, int32_t i) {
    return i >= 0 && i < model_type_count(model) ? static_cast<gen_type*>(model->types->slots[i]) : nullptr;
}

// Whether any of the option flags is on.
bool any_flag(std::initializer_list<int> ids) {
    for (int id : ids)
        if (flag_on(id)) return true;
    return false;
}

// A new per-type array of the model's type count, every word -1.
int32_t* new_index_array(int32_t count) {
    if (count <= 0) return nullptr;
    auto* array = static_cast<int32_t*>(getmem(uint32_t(sizeof(int32_t)) * uint32_t(count)));
    for (int32_t i = 0; i < count; ++i)
        array[i] = -1;
    return array;
}

// Returns a per-type array to the heap and forgets it.
void free_index_array(int32_t*& array) {
    if (array != nullptr) freemem(array);
    array = nullptr;
}

// Frees the per-type index arrays of the build (its last step, or on the way out).
void free_index_arrays() {
    for (int32_t** array : {&ct.tag_index, &ct.tag_index2, &ct.block_index, &ct.block_index2, &ct.constraint_run,
                            &ct.bound_run, &ct.first_field, &ct.aux_index, &ct.time_word})
        free_index_array(*array);
    if (ct.type_marks != nullptr) freemem(ct.type_marks);
    ct.type_marks = nullptr;
    ct.type_mark_count = 0;
}

// What a walk over the constraint elements of the model's types found.
struct constraint_scan {
    bool pattern = false;        // a PATTERN constraint
    bool relative_refs = false;  // a relative AtNotation with a level count ("@..x")
    bool user_defined = false;   // a CONSTRAINED BY constraint
    bool single_values = false;  // a single value or contained subtype to compare with
};

// Notes what one constraint element list (and the lists nested in it) holds. The walk
// keeps its own stack, so deeply nested constraints cannot overflow the call stack.
void scan_constraints(constraint_node* first, constraint_scan& scan) {
    std::vector<constraint_node*> pending;
    for (constraint_node* e = first; e != nullptr; e = e->next)
        pending.push_back(e);
    while (!pending.empty()) {
        constraint_node* element = pending.back();
        pending.pop_back();
        auto push_list = [&](constraint_node* list) {
            for (constraint_node* e = list; e != nullptr; e = e->next)
                pending.push_back(e);
        };
        switch (element->kind) {
        case CONSTRAINT_SINGLE_VALUE:
        case CONSTRAINT_CONTAINED_SUBTYPE:
            scan.single_values = true;
            break;
        case CONSTRAINT_PATTERN:
            scan.pattern = true;
            break;
        case CONSTRAINT_USER_DEFINED:
            scan.user_defined = true;
            break;
        case CONSTRAINT_COMPONENT_RELATION:
            for (const at_notation* at = element->operand[1].at_list; at != nullptr; at = at->next)
                if (at->kind == AT_NOTATION_RELATIVE && at->level > 0) scan.relative_refs = true;
            push_list(element->operand[0].element);
            break;
        case CONSTRAINT_SIZE:
        case CONSTRAINT_FROM:
        case CONSTRAINT_WITH_COMPONENT:
        case CONSTRAINT_ALL_EXCEPT:
        case CONSTRAINT_UNION:
        case CONSTRAINT_INTERSECTION:
        case CONSTRAINT_EXCEPT:
        case CONSTRAINT_PARENTHESISED:
            push_list(element->operand[0].element);
            break;
        case CONSTRAINT_WITH_COMPONENTS:
            for (named_constraint* entry = element->operand[0].named; entry != nullptr; entry = entry->next)
                push_list(entry->constraint);
            break;
        case CONSTRAINT_EXTENSIBLE:
            push_list(element->operand[0].element);
            push_list(element->operand[1].element);
            break;
        default:
            break;
        }
    }
}

// Whether a structured type has a component with a DEFAULT value.
bool has_default_component(const gen_type* type) {
    if (type->kind != GK_SET && type->kind != GK_SEQUENCE) return false;
    const structure_info* structure = static_cast<const structure_info*>(type->detail);
    if (structure == nullptr || structure->fields == nullptr) return false;
    for (int32_t i = 0; i < structure->field_count; ++i)
        if ((structure->fields[i].flags & GEN_FIELD_HAS_DEFAULT) != 0) return true;
    return false;
}

// The type marks (CT_MARK_* bits) of a type.
uint8_t type_marks_of(const gen_type* type) {
    using namespace ctable_fields_detail;
    uint8_t marks = 0;
    if (excluded_type(type)) marks |= CT_MARK_EXCLUDED;
    if (no_representation(type)) marks |= CT_MARK_REMOVED;
    if (kind_has_fields(type->kind) && (marks & CT_MARK_EXCLUDED) == 0 && type->detail != nullptr)
        marks |= CT_MARK_LISTS_COMPONENTS;
    return marks;
}

// Step 4: the facts about the model that decide the table-needs bits and some header
// flags. Where the model keeps a flag byte the fact is that byte; the others come from a
// scan of the types:
//   - has_real: the model's REAL byte (a REAL type is present);
//   - has_constraints: the model's constraint-checking byte;
//   - has_pattern: a PATTERN constraint in some type's constraints;
//   - has_relative_refs: a component relation constraint with a relative AtNotation that
//     names a level count ("@..name"), whose levels step 7 counts;
//   - has_user_constraints: a CONSTRAINED BY constraint or a user-constraint record on a type;
//   - compare[0] (the encoders of canonical and PER rules compare values with DEFAULT
//     values): a SET or SEQUENCE component with a DEFAULT value;
//   - compare[1] (automatic open-type handling compares key values with the objects'
//     values): a type with a table or component relation constraint;
//   - compare[2] (the constraint checker compares values): a single-value or
//     contained-subtype constraint, or a DEFAULT value;
//   - table_flag3: the model's mark that a SET, SEQUENCE or CHOICE got the entry of its
//     extension marker, the placeholder component that keeps unknown extensions
//     ("vyrUnknownExt", "vyrUnknownAlt", -relaySafe): the header announces the placeholders
//     with it, so that readers can leave them out of what they show;
//   - table_flag2: the model keeps no such mark; it stays clear.
// The facts come from the first `scanned` types of the list (the types before the
// numbering added the ones it appends). The same walk fills ct.type_marks for every type
// of the list.
void work_out_facts(codegen_model* model, int32_t scanned) {
    ct.facts.has_real = model->has_real != 0;
    ct.facts.has_constraints = model->constraint_checking != 0;
    constraint_scan scan;
    bool defaults = false, relations = false, user_records = false;
    int32_t count = model_type_count(model);
    for (int32_t i = 0; i < count; ++i) {
        gen_type* type = model_type(model, i);
        if (type == nullptr) continue;
        if (i < ct.type_mark_count) ct.type_marks[i] = type_marks_of(type);
        if (i >= scanned) continue;
        if (type->info != nullptr) {
            scan_constraints(type->info->constraints, scan);
            if (type->info->user_constraints != nullptr) user_records = true;
        }
        if (has_default_component(type)) defaults = true;
        if ((type->flags2 & GEN_TYPE2_TABLE_CONSTRAINED) != 0) relations = true;
    }
    ct.facts.has_pattern = scan.pattern;
    ct.facts.has_relative_refs = scan.relative_refs;
    ct.facts.has_user_constraints = scan.user_defined || user_records;
    ct.facts.compare[0] = defaults;
    ct.facts.compare[1] = relations;
    ct.facts.compare[2] = scan.single_values || defaults;
    ct.facts.table_flag2 = false;
    ct.facts.table_flag3 = model->has_extension_marker != 0;
}

// The table-needs bits of step 4.
uint32_t table_needs_bits() {
    uint32_t needs = 0;
    if (ct.facts.has_real) needs |= TABLE_NEEDS_REAL;
    if (flag_on(flag::constraints) && ct.facts.has_constraints) needs |= TABLE_NEEDS_CONSTRAINTS;
    if (ct.facts.has_pattern) needs |= TABLE_NEEDS_PATTERN;
    bool comparing_rules = any_flag({flag::der, flag::cer, flag::cxer, flag::coer, flag::per, flag::uper,
                                     flag::exer, flag::oer});
    if ((comparing_rules && ct.facts.compare[0]) || (flag_on(flag::autoencdec) && ct.facts.compare[1]) ||
        ((flag_on(flag::constraints) || flag_on(flag::userconstraints)) &&
         (ct.facts.compare[1] || ct.facts.compare[2])))
        needs |= TABLE_NEEDS_COMPARATOR;
    if (ide_mode()) needs |= TABLE_NEEDS_IN_ENVIRONMENT;
    return needs;
}

// Step 9: the values of the model in their C representation.
void encode_values(codegen_model* model, module_record* modules) {
    target_ebcdic_flag(model, modules);
    if (model->values != nullptr)
        for (int32_t i = 0; i < model->values->count; ++i)
            value_encode(&model->values->values[i]);
}

// A list's finished block, or null when nothing was appended to it.
void* finished_list(growbuf* buffer) {
    if (buffer->used == 0) {
        growbuf_drop(buffer);
        return nullptr;
    }
    return growbuf_finish(buffer);
}

// Step 22, first part: the init data that the init routine reads instead of the option
// state (the codec collectors of step 21 captured the options, the rules mask and the
// table needs). The lists that a builder left in its buffer (the name-prefix value list,
// the property-settings list) are finished here; one that its builder handed over
// already stays as it is.
void fill_init_data(ctable_init_data& init) {
    if (init.prefix_values == nullptr)
        init.prefix_values = static_cast<const uintptr_t*>(finished_list(&ct.prefix_values));
    if (init.property_settings == nullptr)
        init.property_settings = static_cast<const uint32_t*>(finished_list(&ct.property_settings));
}

} // namespace

// See ctable_order.h. Gives a type entry to every type that a component or a list element of a numbered type
// names but that the numbered list leaves out: the numbering gives no slot to types held
// only through a pointer (linked lists, POINTER types) and the ordering never places some
// records (the list of unknown extensions), yet every field and element of the table must
// name a type entry. Such types are appended after the numbered ones, in the order met,
// each with its position as its order index.
void ctable_number_types(codegen_model* model) {
    slot_vector* list = model->alt_types != nullptr ? model->alt_types : model->types;
    if (list == nullptr || list->slots == nullptr) return;
    pointer_table<gen_type, bool> present;
    std::vector<gen_type*> pending;
    for (int32_t i = 0; i < list->count; ++i) {
        auto* type = static_cast<gen_type*>(list->slots[i]);
        if (type != nullptr && present.insert(type)) pending.push_back(type);
    }
    std::vector<gen_type*> added;
    auto need = [&](gen_type* part) {
        if (part == nullptr || part->kind == GK_VALUE_SET || !present.insert(part)) return;
        added.push_back(part);
        pending.push_back(part);
    };
    // The class of every information object set: the object-set table and the value API
    // name it by its type index, and its fields describe the objects.
    if (model->object_sets != nullptr)
        for (int32_t i = 0; i < model->object_sets->count; ++i) {
            auto* set = static_cast<gen_type*>(model->object_sets->slots[i]);
            auto* base = set != nullptr ? static_cast<gen_type*>(set->detail) : nullptr;
            if (base != nullptr && base->kind == GK_CLASS) need(base);
        }
    while (!pending.empty()) {
        gen_type* type = pending.back();
        pending.pop_back();
        switch (type->kind) {
        case GK_SET: case GK_SEQUENCE: case GK_CHOICE: case GK_CLASS: case GK_EMBEDDED_PDV:
        case GK_CHARACTER_STRING: case GK_CONTENTS_WRAPPER: {
            auto* s = static_cast<structure_info*>(type->detail);
            for (int32_t i = 0; s != nullptr && s->fields != nullptr && i < s->field_count; ++i)
                if (s->fields[i].offset >= 0) need(s->fields[i].type);
            break;
        }
        case GK_SET_OF_ARRAY: case GK_SET_OF_LINKED: case GK_SET_OF_UNBOUNDED: case GK_SEQUENCE_OF_ARRAY:
        case GK_SEQUENCE_OF_LINKED: case GK_SEQUENCE_OF_UNBOUNDED: case GK_SET_OF_DLINKED:
        case GK_SEQUENCE_OF_DLINKED: case GK_SET_OF_DLINKED_PLUS: case GK_SEQUENCE_OF_DLINKED_PLUS:
            need(static_cast<gen_type*>(type->detail));
            break;
        default:
            break;
        }
    }
    if (added.empty()) return;
    int32_t count = list->count + int32_t(added.size());
    auto** slots = static_cast<void**>(getmem(uint32_t(sizeof(void*)) * uint32_t(count)));
    for (int32_t i = 0; i < list->count; ++i)
        slots[i] = list->slots[i];
    void** old_slots = list->slots;
    for (size_t k = 0; k < added.size(); ++k) {
        int32_t index = list->count + int32_t(k);
        slots[index] = added[k];
        added[k]->order = index;
        if (added[k]->info != nullptr) added[k]->info->order_index = index;
    }
    list->slots = slots;
    list->count = count;
    list->capacity = count;
    // A PDU list that is a view of the numbered list from slot 1 follows it to the new
    // slots; a list of its own (the Java generator's) keeps its PDUs: pointing it into the
    // numbered list would make its entries whatever types stand there.
    if (model->pdus != nullptr && model->pdus->count > 0 && model->pdus->slots == old_slots + 1)
        model->pdus->slots = slots + 1;
}

// The 22 steps, numbered in the margin; see ctable_builder.h.
control_table* ctable_build(module_record* modules, codegen_model* model) {
    ctable_state_clear();                                       // 1
    if (modules == nullptr) {                                   // 2
        report_warning(PRINT_NO_LOCATION, 0, "%s", msg::C0212I);
        return nullptr;
    }
    if (model == nullptr || model->pdus == nullptr || model->pdus->count <= 0) { // 3
        report_warning(PRINT_NO_LOCATION, 0, "%s", msg::C0213I);
        return nullptr;
    }
    ct.model = model;
    int32_t unnumbered_count = model_type_count(model);
    ct.block = static_cast<ctable_block*>(getmem(uint32_t(sizeof(ctable_block)))); // 5
    ctable_number_types(model);
    ct.type_count = model_type_count(model);                    // 6
    ct.tag_index = new_index_array(ct.type_count);
    ct.tag_index2 = new_index_array(ct.type_count);
    ct.block_index = new_index_array(ct.type_count);
    ct.block_index2 = new_index_array(ct.type_count);
    ct.constraint_run = new_index_array(ct.type_count);
    ct.bound_run = new_index_array(ct.type_count);
    ct.first_field = new_index_array(ct.type_count);
    ct.aux_index = new_index_array(ct.type_count);
    if (ct.type_count > 0) {
        ct.type_marks = static_cast<uint8_t*>(getmem(uint32_t(ct.type_count)));
        ct.type_mark_count = ct.type_count;
    }
    // Step 4 walks the types once they are numbered, to fill the type marks on the way;
    // its facts come from the types the model had before.
    work_out_facts(model, unnumbered_count);                    // 4
    ct.table_needs = table_needs_bits();
    if (ct.facts.has_relative_refs) count_relative_reference_levels(model); // 7
    if (any_flag({flag::per, flag::uper, flag::cxer})) order_choice_alternatives(model); // 8
    encode_values(model, modules);                              // 9
    if (flag_on(flag::exer)) ctable_collect_exer_codecs(model);  // 10: instruction record, root-table bit, sets
    ctable_assign_field_positions(model);                       // 11
    ctable_constraints_pass1(model);                            // 12
    if (ct.constraint_limit_exceeded) {
        // A constraint run index passed 65535 (reported as C0924E): the indexes cannot be
        // stored, so there is no table.
        free_index_arrays();
        return nullptr;
    }
    ct.aux_counter = 1;
    ctable_assign_tag_indexes(model);
    ctable_assign_aux_indexes(model);
    ctable_build_pdus(model);                                   // 13
    ctable_build_types(model);
    ctable_constraints_pass2(model);
    if (any_flag({flag::per, flag::uper, flag::der, flag::cer, flag::cxer, flag::oer, flag::coer})) // 14
        order_set_components(model);
    ctable_build_fields(model);                                 // 15
    ctable_build_component_constraints(model);
    ct.aux_counter = 1;                                         // 16
    ctable_build_property_settings(model);
    ctable_build_names(model);
    if (any_flag({flag::ber, flag::der, flag::cer, flag::oer, flag::coer})) ctable_build_tags(model); // 17
    ctable_build_value_refs(model);                             // 18
    ctable_build_extension_record(model);
    if (model->object_sets != nullptr && model->object_sets->count > 0) ctable_build_object_set_table(model); // 19
    ctable_build_prefix_values(model);                          // 20
    ctable_collect_codecs(model);                               // 21
    control_table* header = &ct.block->header;                  // 22
    ctable_fill_header(model, header);
    ctable_constraints_relocate(header);
    fill_init_data(ct.block->init);
    free_index_arrays();
    return header;
}

// The header flags from the options in force and the facts of step 4 (CT_* bits).
uint16_t ctable_flags_word(codegen_model*) {
    uint16_t flags = CT_ALWAYS_SET | CT_ALPHABET_MAPS;
    bool ber = flag_on(flag::ber), per = flag_on(flag::per), uper = flag_on(flag::uper), der = flag_on(flag::der);
    if (flag_on(flag::debug)) flags |= CT_NAMES_PRESENT;
    if (!ber && !der) flags |= CT_NO_BER_DER;
    if (!per && !uper) flags |= CT_NO_PER;
    if (der && !ber && !per) flags |= CT_DER_ONLY;
    if (uper && !ber && !per && !der) flags |= CT_UPER_ONLY;
    if ((flag_on(flag::constraints) && ct.facts.has_constraints) ||
        (flag_explicit(flag::userconstraints) && flag_on(flag::userconstraints) && ct.facts.has_user_constraints))
        flags |= CT_CONSTRAINTS;
    if (ct.facts.table_flag2) flags |= CT_MODEL_FLAG2;
    if (flag_on(flag::spartan)) flags |= CT_SPARTAN;
    if (ct.facts.table_flag3) flags |= CT_FIELD_PRINT_DATA;
    if (flag_on(flag::lean)) flags |= CT_LEAN;
    if (flag_on(flag::autoencdec)) flags |= CT_AUTOENCDEC;
    return flags;
}

// Fills the header from the finished tables; a table whose builder never started stays
// null, the tag table is kept only for the rules that use tags.
void ctable_fill_header(codegen_model* model, control_table* header) {
    header->init_routine = ctable_init_routine;
    bool tags = any_flag({flag::ber, flag::der, flag::cer, flag::oer, flag::coer});
    header->pdu_tag_list_start = tags ? ct.pdu_tag_list_start : 0;
    header->format_version = CT_FORMAT_VERSION;
    header->flags = ctable_flags_word(model);
    int32_t pdu_count = model->pdus != nullptr ? model->pdus->count : 0;
    header->pdu_count = uint16_t(pdu_count);
    header->type_count = uint16_t(model_type_count(model));
    void* pdus = growbuf_finish(&ct.pdus);
    header->pdu_table = pdu_count > 0 ? static_cast<const uint16_t*>(pdus) : nullptr;
    header->type_table = static_cast<const ct_type_entry*>(growbuf_finish(&ct.types));
    header->field_table = static_cast<const ct_field_entry*>(growbuf_finish(&ct.fields));
    header->aux_table = static_cast<const ct_aux_word*>(growbuf_finish(&ct.aux));
    void* tag_table = growbuf_finish(&ct.tags);
    header->tag_table = tags ? static_cast<const uint16_t*>(tag_table) : nullptr;
    header->constraint_table = static_cast<const ct_constraint_entry*>(growbuf_finish(&ct.constraints));
    header->component_constraint_table =
        static_cast<const ct_component_constraint*>(growbuf_finish(&ct.component_constraints));
    header->value_ref_table = static_cast<const ct_value_ref_entry*>(growbuf_finish(&ct.value_refs));
    header->value_ref_count = ct.value_ref_count;
    if (header->value_ref_count == 0) header->value_ref_table = nullptr;
    void* sets = growbuf_finish(&ct.object_sets);
    bool has_sets = model->object_sets != nullptr && model->object_sets->count > 0;
    header->object_set_table = has_sets ? static_cast<ct_object_set_entry*>(sets) : nullptr;
    header->object_set_count = has_sets ? uint16_t(model->object_sets->count) : 0;
}

// Keeps the types that are not excluded from the outputs, in order, and gives each its
// new index in the type record and its type information.
void renumber_types(codegen_model* model) {
    if (model == nullptr || model->types == nullptr) return;
    slot_vector* types = model->types;
    int32_t kept = 0;
    for (int32_t i = 0; i < types->count; ++i) {
        gen_type* type = static_cast<gen_type*>(types->slots[i]);
        if (type == nullptr || (type->info != nullptr && type->info->excluded_from_output != 0)) continue;
        types->slots[kept] = type;
        type->order = kept;
        if (type->info != nullptr) type->info->order_index = kept;
        ++kept;
    }
    for (int32_t i = kept; i < types->count; ++i)
        types->slots[i] = nullptr;
    types->count = kept;
}

// The list of types that get generated access names (-helperNames with -controlfile): the
// types that the outputs keep, numbered afresh, so that the table's type indexes and the
// generated names agree.
void prepare_helper_type_list(codegen_model* model) {
    renumber_types(model);
}

// The printtbl phase: builds the table and leaves the header (or null) in the context.
void printtbl_phase(compiler_context* context, module_record* combined, codegen_model* model) {
    control_table* header = ctable_build(combined, model);
    // Word 0 of the compiler context is its result slot.
    if (context != nullptr) *reinterpret_cast<void**>(context) = header;
}

// The per-compilation reset of the builder: its state and the type-location table.
void ctable_reset() {
    ctable_state_clear();
    ctable_types_reset();
}
