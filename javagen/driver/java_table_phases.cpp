// jalvern's printtbl, printdtd, printxsl and printxsd phases, the name of a generated type,
// the pruning of constraint lists and the version line of generated XML files.
#include "javagen/driver/java_table_phases.h"

#include <unordered_map>
#include <utility>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/directive_bits.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/num_value.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/generated_model.h"
#include "compiler/codegen/generated_values.h"
#include "compiler/naming/naming_model.h"
#include "compiler/outputs/ctable_order.h"
#include "compiler/outputs/output_banner.h"
#include "compiler/outputs/output_resets.h"
#include "compiler/outputs/outputs.h"
#include "javagen/driver/java_marks.h"

namespace {

bool any_flag(std::initializer_list<int> ids) {
    for (int id : ids)
        if (flag_on(id)) return true;
    return false;
}

// The kinds whose values generated code holds in a Java long.
bool integer_kind(int32_t kind) {
    return kind == GK_INTEGER || kind == GK_INTEGER_UNSIGNED;
}

bool real_kind(int32_t kind) {
    return kind == GK_REAL || kind == GK_REAL_DECIMAL || kind == GK_REAL_MIXED;
}

// Whether generated code can compare with a bound: MIN and MAX always; the bound of an
// INTEGER type when a Java long holds it (an UNSIGNED bound as the long with its bits);
// the bounds of other types always.
bool representable(const gen_type* type, const range_endpoint* endpoint) {
    if (endpoint == nullptr || endpoint->kind == ENDPOINT_UNBOUNDED) return true;
    if (type == nullptr || !integer_kind(type->kind)) return true;
    const value_node* value = value_strip_refs(endpoint->value);
    if (value == nullptr || value->payload[0].number == nullptr) return false;
    return num_byte_size(value->payload[0].number, type->kind == GK_INTEGER_UNSIGNED) <= 8;
}

// Whether the constraints of a referenced type are left unchecked (NoConstrain).
bool unchecked(const type_node* type) {
    return type != nullptr && type->info != nullptr && (type->info->directives[1] & DIR2_NO_CONSTRAIN) != 0;
}

constraint_node* copy_of(const constraint_node* element) {
    constraint_node* copy = new_constraint(element->kind);
    *copy = *element;
    copy->next = nullptr;
    return copy;
}

constraint_node* prune_list(const gen_type* type, constraint_node* first, int depth);

// The pruned form of one element: the element itself when it stays as it is, a copy when
// its operands change, none when it is dropped.
constraint_node* prune_element(const gen_type* type, constraint_node* element, int depth) {
    if (depth > 1000) return element;
    switch (element->kind) {
    case CONSTRAINT_VALUE_RANGE:
        return representable(type, element->operand[0].endpoint) && representable(type, element->operand[1].endpoint)
                   ? element
                   : nullptr;
    case CONSTRAINT_SIZE:
    case CONSTRAINT_FROM:
        return type != nullptr && real_kind(type->kind) ? nullptr : element;
    case CONSTRAINT_CONTAINED_SUBTYPE:
        return unchecked(element->operand[0].type) ? nullptr : element;
    case CONSTRAINT_ALL_EXCEPT:
    case CONSTRAINT_EXCEPT:
    case CONSTRAINT_COMPONENT_RELATION: {
        constraint_node* inner = prune_list(type, element->operand[0].element, depth + 1);
        if (inner == nullptr) return nullptr;
        if (inner == element->operand[0].element) return element;
        constraint_node* copy = copy_of(element);
        copy->operand[0].element = inner;
        return copy;
    }
    case CONSTRAINT_UNION:
    case CONSTRAINT_INTERSECTION: {
        constraint_node* inner = prune_list(type, element->operand[0].element, depth + 1);
        if (inner == nullptr) return nullptr;
        if (inner->next == nullptr && inner->kind == CONSTRAINT_SINGLE_VALUE) return inner;
        if (inner == element->operand[0].element) return element;
        constraint_node* copy = copy_of(element);
        copy->operand[0].element = inner;
        return copy;
    }
    case CONSTRAINT_PARENTHESISED: {
        constraint_node* first = prune_list(type, element->operand[0].element, depth + 1);
        if (first == nullptr) return nullptr;
        constraint_node* second = prune_list(type, element->operand[1].element, depth + 1);
        if (first == element->operand[0].element && second == element->operand[1].element) return element;
        constraint_node* copy = copy_of(element);
        copy->operand[0].element = first;
        copy->operand[1].element = second;
        return copy;
    }
    default:
        return element;
    }
}

// The survivors of a list, linked again; the list itself when every element stays.
constraint_node* prune_list(const gen_type* type, constraint_node* first, int depth) {
    bool unchanged = true;
    constraint_node* pruned_first = nullptr;
    constraint_node** tail = &pruned_first;
    for (constraint_node* e = first; e != nullptr; e = e->next) {
        constraint_node* kept = prune_element(type, e, depth);
        if (kept != e) unchanged = false;
        if (kept == nullptr) continue;
        if (kept == e) kept = copy_of(e);
        *tail = kept;
        tail = &kept->next;
    }
    return unchanged ? first : pruned_first;
}

const char* class_or_c_name(const gen_type* type) {
    if (type == nullptr) return nullptr;
    if (java_marks_exist(type) && java_marks_of(type).class_name != nullptr) return java_marks_of(type).class_name;
    return type->info != nullptr ? type->info->c_name : nullptr;
}

// The Java names of the fields of SET and CHOICE structures, kept by field number while
// the canonical orders move the fields inside their arrays (the names belong to the
// records, which are known by their place in the array).
class field_names_keeper {
public:
    void keep(const gen_type* type) {
        if (type == nullptr || (type->kind != GK_SET && type->kind != GK_CHOICE)) return;
        const structure_info* structure = static_cast<const structure_info*>(type->detail);
        if (structure == nullptr || structure->fields == nullptr || kept_.count(structure) != 0) return;
        std::vector<std::pair<int32_t, java_field_names>>& names = kept_[structure];
        for (int32_t i = 0; i < structure->field_count; ++i)
            names.emplace_back(structure->fields[i].number, java_field_of(&structure->fields[i]));
    }
    void keep_all(const codegen_model* model) {
        for (const slot_vector* types : {model->types, model->alt_types})
            for (int32_t i = 0; types != nullptr && i < types->count; ++i)
                keep(static_cast<const gen_type*>(types->slots[i]));
    }
    // Gives each field of a reordered structure the names of its number again.
    void restore() {
        for (auto& [structure, names] : kept_) {
            if ((structure->flags & STRUCTURE_REORDERED) == 0) continue;
            for (int32_t i = 0; i < structure->field_count; ++i)
                for (const auto& [number, field_names] : names)
                    if (number == structure->fields[i].number) java_field_of(&structure->fields[i]) = field_names;
        }
    }

private:
    std::unordered_map<const structure_info*, std::vector<std::pair<int32_t, java_field_names>>> kept_;
};

} // namespace

void java_order_fields_canonically(gen_type* type) {
    field_names_keeper keeper;
    keeper.keep(type);
    order_fields_canonically(type);
    keeper.restore();
}

void printtbl(module_record* combined, codegen_model* model) {
    ctl_reset();
    if (combined == nullptr) {
        report_warning(PRINT_NO_LOCATION, 0, "%s", msg::C0212I);
        return;
    }
    if (model == nullptr || model->pdus == nullptr || model->pdus->count <= 0) return;
    ctable_number_types(model);
    field_names_keeper keeper;
    keeper.keep_all(model);
    if (any_flag({flag::per, flag::uper, flag::cxer})) order_choice_alternatives(model);
    count_relative_reference_levels(model);
    if (any_flag({flag::per, flag::uper, flag::der, flag::cer, flag::cxer, flag::oer, flag::coer}))
        order_set_components(model);
    keeper.restore();
}

void printdtd(module_record* combined) {
    print_dtd(combined);
}

void printxsl(module_record* combined) {
    print_xsl(combined);
}

void printxsd_write(module_record* combined) {
    print_xsd(combined);
}

void printxsd(module_record* combined) {
    printxsd_write(combined);
}

void ctl_reset() {
    ctable_reset();
}

const char* java_gen_type_name(const gen_type* type, const gen_type** source) {
    const gen_type* named = type;
    for (int depth = 0; named != nullptr && depth < 64 && class_or_c_name(named) == nullptr; ++depth) {
        const type_info* from = named->info != nullptr ? named->info->derived_from : nullptr;
        named = from != nullptr ? from->generated : nullptr;
    }
    if (source != nullptr) *source = named != nullptr ? named : type;
    const naming_info* naming = naming_of(type);
    bool shares = naming != nullptr && naming->representative != nullptr && naming->representative != type &&
                  (naming->phase_flags & NAMING_KEEPS_OWN_NAME) == 0;
    if (shares) {
        if (const char* name = class_or_c_name(naming->representative)) return name;
    }
    const char* own = class_or_c_name(type);
    if (own != nullptr) return own;
    return named != nullptr ? class_or_c_name(named) : nullptr;
}

constraint_node* prune_constraint(const gen_type* type, constraint_node* constraint) {
    return prune_list(type, constraint, 0);
}

constraint_node* constraint_reduce(const gen_type* type, constraint_node* constraint) {
    return prune_constraint(type, constraint);
}

void print_version_line(FILE* file, const char* format) {
    std::fprintf(file, format, JAVA_COMPILER_BANNER.product, JAVA_COMPILER_BANNER.version);
}
