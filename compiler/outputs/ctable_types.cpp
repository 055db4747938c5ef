// The PDU table and the type table of the control table: one 16-bit type index per PDU,
// and one type entry per generated type of the model, in the model's type order (after
// numbering, the type with PDU number n sits at index n). The type entry copies the C
// layout figures of the model and combines its flags from the model, the constraint and
// field builders' indexes (ct.*) and the options in force; TIME types add their subkinds
// and TIME word, open types the PDU number that fixes their actual type, contents wrappers
// their ENCODED BY rule. The name of a type entry is the optional name prefix (the type's
// Truncate, print-function and XER-name records) followed by the type's reference name
// (with -debug). In the environment's compile mode the definition line of every entry and
// of every information object is kept for the compile result.
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/directive_bits.h"
#include "compiler/ast/encoding_oids.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/kind_in.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/component_constraints.h"
#include "compiler/check/generated_model_allocators.h"
#include "compiler/check/range_lists.h"
#include "compiler/check/representation_directives.h"
#include "compiler/check/string_values.h"
#include "compiler/check/type_targets.h"
#include "compiler/codegen/object_set_checks.h"
#include "compiler/codegen/representation_builder.h"
#include "compiler/encoding/xml_name_rules.h"
#include "compiler/outputs/ctable_builder.h"
#include "compiler/outputs/ctable_constraints_internal.h"
#include "compiler/outputs/outputs.h"

namespace {

// Model type flag bit 30: the type (or the root of its type-information chain) asks for
// the SET ordering list once the tag indexes passed 16 bits.
constexpr uint32_t GEN_TYPE_SET_ORDERING = 0x40000000;

// The type of slot i of the model's type list (none past the end).
gen_type* model_type(const codegen_model* model, int32_t i) {
    if (model == nullptr || model->types == nullptr || i < 0 || i >= model->types->count) return nullptr;
    return static_cast<gen_type*>(model->types->slots[i]);
}

// The value of a per-type index array at i, or -1 when the array or the entry is missing.
int32_t index_at(const int32_t* array, int32_t i) {
    return array != nullptr && i >= 0 && i < ct.type_count ? array[i] : -1;
}

// Whether PER or UPER is among the selected rules.
bool per_selected() {
    return flag_on(flag::per) || flag_on(flag::uper);
}

// Whether OER or canonical OER is among the selected rules.
bool oer_selected() {
    return flag_on(flag::oer) || flag_on(flag::coer);
}

// Restricted character-string kinds (length-plus-characters representations of the
// string types whose universal tag the entry carries).
bool restricted_string_kind(int32_t kind) {
    return kind_in<GK_CHAR_STRING_PADDED, GK_CHAR_STRING_VARYING, GK_CHAR_STRING_NULLTERM,
                    GK_CHAR_STRING_UNBOUNDED, GK_CHAR_STRING_VARYING_LINKED, GK_CHAR_STRING_NULLTERM_LINKED,
                    GK_CHAR_STRING_UNBOUNDED_LINKED, GK_CHAR_STRING_VARYING_DLINKED,
                    GK_CHAR_STRING_NULLTERM_DLINKED, GK_CHAR_STRING_UNBOUNDED_DLINKED, GK_BMP_STRING,
                    GK_UNIVERSAL_STRING, GK_CHAR_STRING_ONECHAR>(kind);
}

// String and time kinds whose kind datum is the universal tag number of the type.
bool tagged_string_kind(int32_t kind) {
    return restricted_string_kind(kind) || kind == GK_TIME;
}

// The list kinds (SET OF and SEQUENCE OF in every representation).
bool list_kind(int32_t kind) {
    return kind_in<GK_SET_OF_ARRAY, GK_SET_OF_LINKED, GK_SET_OF_UNBOUNDED, GK_SEQUENCE_OF_ARRAY,
                          GK_SEQUENCE_OF_LINKED, GK_SEQUENCE_OF_UNBOUNDED, GK_SET_OF_DLINKED,
                          GK_SEQUENCE_OF_DLINKED, GK_SET_OF_DLINKED_PLUS, GK_SEQUENCE_OF_DLINKED_PLUS>(kind);
}

// The structured kinds whose components get field entries.
bool structured_kind(int32_t kind) {
    return kind_in<GK_SET, GK_SEQUENCE, GK_CHOICE, GK_CLASS, GK_EMBEDDED_PDV, GK_CHARACTER_STRING,
                          GK_CONTENTS_WRAPPER>(kind);
}

// The kinds whose named items (named numbers, enumerations, named bits) go to the aux table.
bool named_item_kind(int32_t kind) {
    return kind_in<GK_INTEGER, GK_BIT_STRING_PADDED_INT, GK_BIT_STRING_PADDED, GK_BIT_STRING_UNBOUNDED,
                          GK_BIT_STRING_VARYING, GK_ENUMERATED, GK_INTEGER_UNSIGNED, GK_ENUMERATED_UNSIGNED>(kind);
}

// The structure info of a structured type, or none.
const structure_info* structure_of(const gen_type* type) {
    return structured_kind(type->kind) ? static_cast<const structure_info*>(type->detail) : nullptr;
}

// The named-item table of an INTEGER, ENUMERATED or BIT STRING, or none.
const named_item_table* named_items_of(const gen_type* type) {
    if (!named_item_kind(type->kind) || type->detail == nullptr) return nullptr;
    const named_item_table* table = static_cast<const named_item_table*>(type->detail);
    return table->marker == -1 ? table : nullptr;
}

// The element type of a list type, or none.
const gen_type* element_of(const gen_type* type) {
    return list_kind(type->kind) ? static_cast<const gen_type*>(type->detail) : nullptr;
}

// The effective list of a constraint's ranges: the root list, else the full list; none
// when neither holds a range (a marker list stands for no range).
const range_cell* effective_ranges(const range_cell* root, const range_cell* full) {
    const range_cell* list = root != nullptr ? root : full;
    return list != nullptr && !range_is_marker(list) ? list : nullptr;
}

// Whether the type has an effective size range (the PER-visible size constraint of the
// semantic check).
bool has_size_range(const gen_type* type) {
    return type->info != nullptr && effective_ranges(type->info->root_sizes, type->info->full_sizes) != nullptr;
}

// Whether the type has a size or value range of its own (lower limit to observe); a
// restricted string only counts its size range.
bool has_range(const gen_type* type) {
    const type_info* info = type->info;
    if (info == nullptr) return false;
    if (has_size_range(type)) return true;
    return !restricted_string_kind(type->kind) && effective_ranges(info->root_values, info->full_values) != nullptr;
}

// The name text of a type with -debug: its reference name, or for a type without one the
// name of the type it was derived from; none for a type the compiler made itself and for
// names that begin with a left parenthesis.
const char* name_text_of(const gen_type* type) {
    if (!flag_on(flag::debug) || type->info == nullptr) return nullptr;
    const type_info* info = type->info;
    if ((info->check_flags & TYPE_CHECK_GENERATED) != 0) return nullptr;
    const char* name = info->assigned_name;
    for (const type_info* from = info->derived_from; (name == nullptr || *name == '\0') && from != nullptr;
         from = from->derived_from)
        name = from->assigned_name;
    if (name == nullptr || *name == '(') return nullptr;
    // An open type defined by an object-set reference, without a name of its own, has none.
    if (type->kind == GK_OPEN_TYPE && info->assigned_name == nullptr) return nullptr;
    return name;
}

// Whether a restricted string type is one of the known-multiplier character string types of
// PER (NumericString, PrintableString, VisibleString, IA5String, UniversalString, BMPString).
bool known_multiplier_string(const gen_type* type) {
    if (type->kind == GK_BMP_STRING || type->kind == GK_UNIVERSAL_STRING) return true;
    switch (type_string_tag(const_cast<gen_type*>(type))) {
    case 18: case 19: case 22: case 26: case 28: case 30:
        return true;
    default:
        return false;
    }
}

// The two ends of a non-extensible range list with finite bounds (X.696 8.2: an extensible
// constraint is not OER-visible); false when there are none.
bool oer_visible_bounds(const gen_type* type, const range_cell* list, num_value** low, num_value** high) {
    const type_info* info = type->info;
    if (info == nullptr || list == nullptr || range_is_marker(list)) return false;
    if ((info->directives[0] & DIR1_EXTENSIBLE) != 0) return false;
    uint16_t marks = int_ranges_bounds(const_cast<range_cell*>(list), low, high);
    return *low != nullptr && *high != nullptr && (marks & (RANGE_LOWER_MIN | RANGE_UPPER_MAX)) == 0;
}

// The octets of an INTEGER that OER writes without a length determinant (X.696 10.3, 10.4):
// 1, 2, 4 or 8 for an OER-visible range inside an unsigned (lower bound 0 or more) or a
// signed field of that width; 0 for an integer that takes a length determinant.
uint32_t oer_integer_octets(const gen_type* type) {
    num_value* low = nullptr;
    num_value* high = nullptr;
    if (!oer_visible_bounds(type, type->info != nullptr ? type->info->root_values : nullptr, &low, &high)) return 0;
    bool is_unsigned = low->sign == 0;
    int bytes = std::max(num_byte_size(low, is_unsigned), num_byte_size(high, is_unsigned));
    return bytes <= 1 ? 1 : bytes <= 2 ? 2 : bytes <= 4 ? 4 : bytes <= 8 ? 8 : 0;
}

// Whether a BIT STRING, OCTET STRING or known-multiplier character string has one fixed
// OER-visible size, which OER writes without a length determinant (X.696 16.2, 17.1, 27.2).
bool oer_fixed_size(const gen_type* type) {
    int32_t kind = type->kind;
    bool strings =
        kind_in<GK_BIT_STRING_PADDED_INT, GK_BIT_STRING_PADDED, GK_BIT_STRING_UNBOUNDED,
                       GK_BIT_STRING_VARYING, GK_OCTET_STRING_UNBOUNDED, GK_OCTET_STRING_VARYING>(kind) ||
        (kind_in<GK_CHAR_STRING_PADDED, GK_CHAR_STRING_VARYING, GK_CHAR_STRING_NULLTERM,
                        GK_CHAR_STRING_UNBOUNDED, GK_BMP_STRING, GK_UNIVERSAL_STRING>(kind) &&
         known_multiplier_string(type));
    num_value* low = nullptr;
    num_value* high = nullptr;
    return strings && type->info != nullptr &&
           oer_visible_bounds(type, type->info->root_sizes, &low, &high) && num_equal(low, high);
}

// Whether a name is no usable name for the run-time: none, empty, or beginning with an
// underscore.
bool anonymous_name(const char* name) {
    return name == nullptr || *name == '\0' || *name == '_';
}

// The naming attributes of a type that go into its name prefix: flags 3, 4 and 6 for the
// type's Truncate, print-function and XER-name records, and flag 5 for the start of a
// SEQUENCE's second root part, each with its index in the name-prefix value list; `further`
// receives the type information's number of further flag bytes. 0 when the type has none of
// them.
uint32_t naming_attributes_of(const gen_type* type, uint32_t values[CT_PREFIX_FLAG_COUNT], int& further) {
    further = 0;
    uint32_t attributes = 0;
    const user_function_record* record = type->info != nullptr ? type->info->user_functions : nullptr;
    for (int kind : {3, 4, 6}) {
        if (record == nullptr || (record->kinds & (1u << kind)) == 0) continue;
        int32_t index = ctable_prefix_value_index(record->entries[kind]);
        if (index < 0) continue;
        attributes |= 1u << kind;
        values[kind] = uint32_t(index);
    }
    if (attributes != 0) further = std::max(0, int(record->widest_group));
    int32_t second_root = ctable_second_root_value_index(type);
    if (second_root >= 0) {
        attributes |= 1u << 5;
        values[5] = uint32_t(second_root);
    }
    return attributes;
}

// The name of a type entry: prefix and name text in one new block, or none when the type
// has neither. `anonymous` is set when the type has no usable name.
const char* entry_name(const gen_type* type, bool& anonymous) {
    uint32_t values[CT_PREFIX_FLAG_COUNT] = {};
    int further = 0;
    uint32_t attributes = naming_attributes_of(type, values, further);
    std::string prefix = attributes != 0 ? ctable_name_prefix(attributes, values, further) : std::string();
    const char* text = name_text_of(type);
    anonymous = anonymous_name(text);
    // The copy made for the type of a contents constraint stays anonymous (no PDU of its
    // own name beside the contained type's), but holds the contained type's reference as its
    // text: the XML element of a contained value is named by it. A built-in contained type
    // has none and keeps its built-in name.
    if (text == nullptr && flag_on(flag::debug) && type->info != nullptr) {
        const char* contained = exer_contained_copy_name(type);
        if (contained != nullptr && *contained != '\0') text = contained;
    }
    if (prefix.empty() && text == nullptr) return nullptr;
    if (text == nullptr) text = "";
    size_t length = prefix.size() + std::strlen(text);
    char* block = static_cast<char*>(getmem(uint32_t(length + 1)));
    std::memcpy(block, prefix.data(), prefix.size());
    std::memcpy(block + prefix.size(), text, std::strlen(text));
    return block;
}

// The number of root components that are OPTIONAL or DEFAULT (not extension additions)
// and whose type has a representation.
uint16_t optional_root_components(const structure_info* structure) {
    uint16_t count = 0;
    if (structure == nullptr || structure->fields == nullptr) return 0;
    for (int32_t i = 0; i < structure->field_count; ++i) {
        const gen_field& field = structure->fields[i];
        if (field.offset < 0) continue; // removed
        if ((field.flags & GEN_FIELD_OPTIONAL) != 0 && (field.flags & GEN_FIELD_EXTENSION) == 0) ++count;
    }
    return count;
}

// Whether the type information, or one along the chain it derives from, belongs to the
// outermost type of a component relation (the type checks mark it there).
bool holds_relation(const type_info* info) {
    for (int depth = 0; info != nullptr && depth < 256; ++depth, info = info->derived_from)
        if ((info->check_flags & TYPE_CHECK_RELATION) != 0) return true;
    return false;
}

// The type flags of an entry (see the TF_* bits), from the model, the builder's indexes
// and the options in force. Marked-object storage (0x0002) follows the OBJHANDLE (NOCOPY)
// bit of the type's representation word; the model keeps no attributes for the
// representation attributes that 0x0008, 0x1000 and 0x4000 copy: those bits stay clear.
uint16_t type_flags_of(const gen_type* type, int32_t index, const ct_type_entry& entry, bool anonymous) {
    uint16_t flags = 0;
    int32_t kind = type->kind;
    const type_info* info = type->info;
    if (type->by_pointer != 0) flags |= TF_POINTER;
    if (info != nullptr && (info->directives[0] & DIR1_OBJHANDLE) != 0) flags |= TF_MARKED_OBJECTS;
    bool restricted = restricted_string_kind(kind);
    if (has_range(type)) flags |= TF_LOWER_LIMIT;
    // SET, SEQUENCE and CHOICE have no range; for them the bit copies the EXTENSIBLE bit of
    // the representation word, which readers test before they hide the placeholder of
    // unknown extensions (header flag 0x1000) at the end of the components.
    if (info != nullptr && kind_in<GK_SET, GK_SEQUENCE, GK_CHOICE>(kind) &&
        (info->directives[0] & DIR1_EXTENSIBLE) != 0)
        flags |= TF_LOWER_LIMIT;
    // Upper bound: the bound read as a signed number is not negative (above 0 for the
    // NULLTERM strings and HUGE INTEGER, whose 0 means none); a restricted string only
    // with an effective size range.
    int32_t bound = int32_t(entry.upper_bound);
    bool zero_is_none = kind_in<GK_CHAR_STRING_NULLTERM, GK_CHAR_STRING_NULLTERM_LINKED,
                                       GK_CHAR_STRING_NULLTERM_DLINKED, GK_HUGE_INTEGER>(kind);
    if ((zero_is_none ? bound > 0 : bound >= 0) && (!restricted || has_size_range(type))) flags |= TF_UPPER_BOUND;
    if (anonymous) flags |= TF_ANONYMOUS;
    int32_t run = index_at(ct.constraint_run, index);
    int32_t bound_run = index_at(ct.bound_run, index);
    if (bound_run >= 0) flags |= TF_BOUND_ENTRY;
    if (run >= 0 && run < 65535) {
        bool checked = flag_on(flag::constraints);
        bool user = flag_explicit(flag::userconstraints) && flag_on(flag::userconstraints) && info != nullptr &&
                    info->user_constraints != nullptr;
        bool relation = flag_on(flag::autoencdec) && (type->flags2 & GEN_TYPE2_TABLE_CONSTRAINED) != 0;
        if (checked || user || relation) flags |= TF_CONSTRAINT_RUN;
    }
    // Semi-constrained under PER: a lower limit without an upper bound; of the restricted
    // strings only the known-multiplier types count.
    if (per_selected() && (flags & TF_LOWER_LIMIT) != 0 && (flags & TF_UPPER_BOUND) == 0 &&
        (!restricted || known_multiplier_string(type))) {
        if (kind_in<GK_BIT_STRING_UNBOUNDED, GK_BIT_STRING_VARYING, GK_OCTET_STRING_UNBOUNDED,
                           GK_OCTET_STRING_VARYING, GK_BMP_STRING, GK_UNIVERSAL_STRING>(kind) ||
            ((list_kind(kind) || restricted) && (flags & TF_BOUND_ENTRY) == 0))
            flags |= TF_SEMI_CONSTRAINED;
    }
    // Component relations: the outermost type of a relation (its type information, or one
    // it derives from, holds the relation) opens the run-time's relation frame, in which the
    // key fields are recorded; a structured type inside it that the relation reaches is a
    // level that AtNotation references step through. The run-time opens no frame for a type
    // that carries both flags, so the outermost type carries the frame flag alone.
    if (info != nullptr && kind_in<GK_SET, GK_SEQUENCE, GK_CHOICE>(kind)) {
        // A type that takes over another's components (a tagged reference to it) is that
        // type's value as well.
        const structure_info* structure = structure_of(type);
        const gen_type* owner = structure != nullptr ? structure->owner : nullptr;
        if (holds_relation(info) || (owner != nullptr && owner != type && holds_relation(owner->info)))
            flags |= TF_RELATION_SCOPE;
        else if ((info->relation_word & TYPE_RELATION_MARK) != 0)
            flags |= TF_RELATION_LEVEL;
    }
    if (kind_in<GK_SET, GK_SEQUENCE, GK_CHOICE>(kind) && type->bound >= 1) flags |= TF_EXTENSIBLE;
    if (kind == GK_ENUMERATED || kind == GK_ENUMERATED_UNSIGNED) {
        const named_item_table* items = named_items_of(type);
        if (items != nullptr && items->extension_count > 0) flags |= TF_EXTENSIBLE;
    }
    if (kind == GK_SET) flags |= TF_CANONICAL_ORDER;
    // Strings of one fixed OER-visible size: OER writes them without a length determinant.
    if (oer_selected() && oer_fixed_size(type)) flags |= TF_FIXED_SIZE;
    // EMBEDDED PDV and CHARACTER STRING whose identification an inner subtype fixes.
    if (ctable_fixed_identification(type) != nullptr) flags |= TF_INNER_SUBTYPE;
    return flags;
}

// The TIME words of a TIME type's entry: `count` its subkind, `first_index` the subkinds
// of its date and time-of-day parts (the date part's in the high octet: subkinds are
// below 54, so both fit the 16-bit word), `upper_bound` its TIME word sign-extended
// (0xFFFFFFFF when the constraint builder recorded none).
void set_time_words(const gen_type* type, int32_t index, ct_type_entry& entry) {
    ctable_time_subkinds subkinds = ctable_time_subkinds_of(type);
    entry.count = subkinds.subkind;
    entry.first_index = uint16_t(((subkinds.date & 0xFF) << 8) | (subkinds.time & 0xFF));
    entry.upper_bound = uint32_t(int32_t(int16_t(index_at(ct.time_word, index))));
}

// The word of an open type (kinds 51, 64, 65) that fixes its actual type: the PDU number
// that the model's open-type record keeps for an actual type that is a defined type, else
// the PDU number that a type constraint on the open type names; 0 when neither fixes one
// (the actual type then comes from a table constraint at run time).
// The PDU number of the type that a field whose decoding is deferred holds, 0 when that type
// is no PDU.
uint16_t deferred_field_pdu(const gen_type* type) {
    const gen_type* named = deferred_field_type(type);
    for (int32_t n = 0; named != nullptr && ct.model != nullptr && ct.model->pdus != nullptr &&
                        n < ct.model->pdus->count && n < 0xFFFF;
         ++n)
        if (ct.model->pdus->slots[n] == named) return uint16_t(n + 1);
    return 0;
}

uint16_t open_type_fixed_pdu(const gen_type* type) {
    if (type->kind == GK_OPEN_TYPE_DEFER || type->kind == GK_OPEN_TYPE_OBJHANDLE) {
        if (uint16_t pdu = deferred_field_pdu(type)) return pdu;
    }
    const auto* record = static_cast<const open_type_record*>(type->detail);
    if (record != nullptr && record->mark == OPEN_TYPE_RECORD_MARK && record->pdu_number > 0 &&
        record->pdu_number <= 0xFFFF)
        return uint16_t(record->pdu_number);
    if (type->info == nullptr) return 0;
    const constraint_node* element = constraint_find(type->info->constraints, CONSTRAINT_TYPE);
    if (element == nullptr) return 0;
    int32_t number = ctable_constraints_detail::constraining_pdu_number(element);
    return number > 0 && number <= 0xFFFF ? uint16_t(number) : 0;
}

// The first word of a contents-constrained type's contained-type record: the run-time id
// of the encoding rules that ENCODED BY names, 0xFFFFFFFF when the constraint names none
// (or a rule the run-time does not know) or the type has no contents record.
uint32_t contents_rule_word(const gen_type* type) {
    const contents_record* record = type->info != nullptr ? contents_record_of(type->info) : nullptr;
    if (record == nullptr || record->encoding_rule == nullptr) return 0xFFFFFFFFu;
    return uint32_t(record->encoding_rule->rule_id);
}

// The entry of one model type.
ct_type_entry type_entry(const gen_type* type, int32_t index) {
    ct_type_entry entry{};
    int32_t kind = type->kind;
    entry.kind = uint32_t(kind);
    entry.upper_bound = uint32_t(type->bound);
    // A type's tag indexes stand in the first variant, or in the second once the running
    // index passed 65535.
    int32_t tag = index_at(ct.tag_index, index);
    if (tag < 0) tag = index_at(ct.tag_index2, index);
    entry.tag_index = tag >= 0 ? uint32_t(tag) : 0;

    int32_t block = index_at(ct.block_index, index);
    if (block < 0) block = index_at(ct.block_index2, index);
    if (block >= 0) {
        entry.kind_datum = uint32_t(block);
    } else if (tagged_string_kind(kind)) {
        entry.kind_datum = uint32_t(type_string_tag(const_cast<gen_type*>(type)));
    } else if (list_kind(kind) && type->element_struct != nullptr) {
        int32_t field = index_at(ct.first_field, index);
        if (field >= 0) entry.kind_datum = uint32_t(field + 1);
    }

    // A TIME value and a NULLTERM string held through a pointer take as many octets as their
    // text, so their entries say 1. An in-line NULLTERM string takes the room that its owner
    // reserves for it (the bound with the NUL): copies and decodes of the value as a PDU of
    // its own stay inside a block of that size.
    entry.c_size = uint32_t(type->c_size);
    if (kind == GK_TIME || (kind == GK_CHAR_STRING_NULLTERM && (type->by_pointer != 0 || type->c_size < 1)))
        entry.c_size = 1;
    entry.count = uint32_t(type->count);
    if (kind_in<GK_SET, GK_SEQUENCE, GK_EMBEDDED_PDV, GK_CHARACTER_STRING>(kind))
        entry.count = uint32_t(int32_t(int16_t(type->count)));
    // Under OER the high half of an INTEGER's count is the octet count of its fixed-size form.
    if (oer_selected() && kind_in<GK_INTEGER, GK_INTEGER_UNSIGNED, GK_HUGE_INTEGER>(kind))
        entry.count = (entry.count & 0xFFFFu) | (oer_integer_octets(type) << 16);
    entry.aux_word = type->int_size;
    entry.optional_count = type->data_offset;
    if (kind_in<GK_SET, GK_SEQUENCE, GK_EMBEDDED_PDV, GK_CHARACTER_STRING>(kind)) {
        entry.optional_count = optional_root_components(structure_of(type));
        if (ct.second_variant && (type->flags & GEN_TYPE_SET_ORDERING) != 0) entry.optional_count |= 0x800;
    }

    if (named_item_kind(kind)) {
        int32_t aux = index_at(ct.aux_index, index);
        entry.first_index = aux > 0 ? uint16_t(aux) : 0;
    } else if (structured_kind(kind)) {
        int32_t field = index_at(ct.first_field, index);
        entry.first_index = field >= 0 ? uint16_t(field) : 0;
    } else if (list_kind(kind)) {
        const gen_type* element = element_of(type);
        entry.first_index = element != nullptr && element->order >= 0 ? uint16_t(element->order) : 0;
    } else if (restricted_string_kind(kind) && kind != GK_CHAR_STRING_ONECHAR) {
        int32_t aux = index_at(ct.aux_index, index);
        entry.first_index = per_selected() && aux > 0 ? uint16_t(aux) : 0;
    } else if (kind == GK_TIME) {
        set_time_words(type, index, entry);
    } else if (kind_in<GK_OPEN_TYPE, GK_OPEN_TYPE_DEFER, GK_OPEN_TYPE_OBJHANDLE>(kind)) {
        entry.first_index = open_type_fixed_pdu(type);
    }
    if (kind == GK_CONTENTS_WRAPPER) entry.upper_bound = contents_rule_word(type);

    int32_t bound_run = index_at(ct.bound_run, index);
    int32_t run = index_at(ct.constraint_run, index);
    if (bound_run >= 0)
        entry.constraint_index = uint16_t(bound_run);
    else if (run >= 0 && run < 65535)
        entry.constraint_index = uint16_t(run);

    bool anonymous = false;
    entry.name = entry_name(type, anonymous);
    entry.type_flags = type_flags_of(type, index, entry, anonymous);
    return entry;
}

// The type-location table of the environment's compile mode (see outputs.h).
ctable_type_locations locations;
bool locations_built = false;

// The lines of the object-reference entries that follow the type entries: one per
// information object of the object-set table, set by set in the order of the objects
// arrays (the value pass lists the same members of the same sets). Sets whose objects
// the value pass leaves out (model->extra 2, no set node) give none.
std::vector<int> object_reference_lines(const codegen_model* model) {
    std::vector<int> lines;
    const slot_list* sets = model != nullptr ? model->object_sets : nullptr;
    if (sets == nullptr || model->extra == 2) return lines;
    for (int32_t i = 0; i < sets->count; ++i) {
        const gen_type* set = static_cast<const gen_type*>(sets->slots[i]);
        if (set == nullptr || set->node == nullptr) continue;
        for (const value_node* member : object_set_members(set->node))
            if (member != nullptr) lines.push_back(ctable_object_line(member, set->line));
    }
    return lines;
}

} // namespace

// See ctable_builder.h.
std::string ctable_name_prefix(uint32_t attributes, const uint32_t values[CT_PREFIX_FLAG_COUNT], int further) {
    std::string prefix;
    if (attributes == 0) return prefix;
    // Flags 0-3 sit in the first byte at 0x08 down to 0x01; every further byte carries
    // the next seven flags at 0x40 down to 0x01.
    further = std::clamp(further, 0, (CT_PREFIX_FLAG_COUNT - 4 + 6) / 7);
    for (int flag = 4; flag < CT_PREFIX_FLAG_COUNT; ++flag)
        if ((attributes >> flag) & 1u) further = std::max(further, (flag - 4) / 7 + 1);
    uint8_t first = 0;
    for (int flag = 0; flag < 4; ++flag)
        if ((attributes >> flag) & 1u) first |= uint8_t(0x08 >> flag);
    if (further > 0) first |= 0x10;
    prefix += char(first);
    for (int b = 0; b < further; ++b) {
        uint8_t byte = b + 1 < further ? 0x80 : 0x00;
        for (int bit = 0; bit < 7; ++bit) {
            int flag = 4 + 7 * b + bit;
            if (flag < CT_PREFIX_FLAG_COUNT && ((attributes >> flag) & 1u)) byte |= uint8_t(0x40 >> bit);
        }
        prefix += char(byte);
    }
    // The values of the set flags, in flag order, as base-128 numbers, most significant
    // group first, every byte but the last with 0x80.
    for (int flag = 0; flag < CT_PREFIX_FLAG_COUNT; ++flag) {
        if (((attributes >> flag) & 1u) == 0) continue;
        append_base128(prefix, values[flag]);
    }
    return prefix;
}

// The PDU table (ct.pdus): the type index of each PDU in PDU order (CT_NO_TYPE when the
// index does not fit), then, with object sets, the model's word for them.
void ctable_build_pdus(codegen_model* model) {
    int32_t pdu_count = model != nullptr && model->pdus != nullptr ? model->pdus->count : 0;
    growbuf_start(&ct.pdus);
    for (int32_t i = 0; i < pdu_count; ++i) {
        const gen_type* type = static_cast<const gen_type*>(model->pdus->slots[i]);
        uint16_t word = type != nullptr && type->order >= 0 && type->order < 0xFFFF ? uint16_t(type->order) : CT_NO_TYPE;
        growbuf_append(&ct.pdus, &word, sizeof word);
    }
    if (model != nullptr && model->object_sets != nullptr && model->object_sets->count > 0) {
        // The type index that the model keeps for its information object sets.
        uint16_t word = uint16_t(model->extra);
        growbuf_append(&ct.pdus, &word, sizeof word);
    }
}

// The type table (ct.types): one entry per slot of the model's type list; in the
// environment's compile mode also the definition line of every entry.
void ctable_build_types(codegen_model* model) {
    int32_t count = model != nullptr && model->types != nullptr ? model->types->count : 0;
    growbuf_start(&ct.types);
    bool keep_lines = ide_mode();
    int* lines = keep_lines && count > 0 ? static_cast<int*>(getmem(uint32_t(sizeof(int)) * uint32_t(count))) : nullptr;
    for (int32_t i = 0; i < count; ++i) {
        const gen_type* type = model_type(model, i);
        ct_type_entry entry{};
        if (type != nullptr) entry = type_entry(type, i);
        else entry.upper_bound = 0xFFFFFFFFu, entry.type_flags = TF_ANONYMOUS;
        growbuf_append(&ct.types, &entry, sizeof entry);
        if (lines != nullptr) lines[i] = type != nullptr ? type->line : 0;
    }
    if (keep_lines) {
        std::vector<int> objects = object_reference_lines(model);
        int* object_lines = nullptr;
        if (!objects.empty()) {
            object_lines = static_cast<int*>(getmem(uint32_t(sizeof(int)) * uint32_t(objects.size())));
            std::copy(objects.begin(), objects.end(), object_lines);
        }
        locations = ctable_type_locations{count, lines, int(objects.size()), object_lines};
        locations_built = true;
    }
}

// See ctable_builder.h.
void ctable_types_reset() {
    locations = ctable_type_locations{};
    locations_built = false;
}

// See outputs.h.
const ctable_type_locations* ctable_type_location_table() {
    return locations_built ? &locations : nullptr;
}
