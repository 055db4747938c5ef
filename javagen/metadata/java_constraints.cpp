#include "javagen/metadata/java_constraints.h"

#include "javagen/metadata/java_time_metadata.h"

#include <cstring>
#include <string>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/directive_bits.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/files.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/num_value.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/range_list.h"
#include "compiler/check/alphabet_constraints.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/generated_model_allocators.h"
#include "compiler/check/table_constraints.h"
#include "compiler/ast/module_record.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/class_syntax.h"
#include "compiler/ast/name_table.h"
#include "javagen/driver/java_marks.h"
#include "compiler/check/pattern_expressions.h"
#include "compiler/check/range_lists.h"
#include "compiler/codegen/generated_values.h"
#include "compiler/outputs/pattern_ref_expand.h"
#include "javagen/classes/java_kinds.h"
#include "javagen/classes/java_names.h"
#include "javagen/classes/java_type_class.h"
#include "javagen/classes/java_writer.h"
#include "javagen/driver/java_literals.h"
#include "javagen/driver/java_options.h"
#include "javagen/driver/java_pending.h"
#include "javagen/metadata/java_permitted_alphabet.h"
#include "javagen/metadata/java_type_descriptor.h"
#include "javagen/metadata/java_type_metadata.h"
#include "javagen/metadata/java_value_writers.h"
#include "javagen/metadata/java_values.h"

namespace {

// Set while the list of a SIZE element is written: its values are sizes (INTEGER).
bool inside_size = false;

// Lists longer than this are not walked further (a guard against a cycle in the tree).
constexpr int MAX_LIST = 100000;

// The class of an element kind (none for kinds written without a class of their own).
const char* element_class(int kind) {
    switch (kind) {
    case CONSTRAINT_SINGLE_VALUE: return "SingleValueConstraint";
    case CONSTRAINT_CONTAINED_SUBTYPE: return "ContainedConstraint";
    case CONSTRAINT_VALUE_RANGE: return "ValueRangeConstraint";
    case CONSTRAINT_SIZE: return "SizeConstraint";
    case CONSTRAINT_FROM: return "PermittedAlphabetConstraint";
    case CONSTRAINT_WITH_COMPONENT: return "SingleTypeConstraint";
    case CONSTRAINT_WITH_COMPONENTS: return "MultipleTypeConstraint";
    case CONSTRAINT_ALL_EXCEPT: return "AllExcept";
    case CONSTRAINT_UNION: return "Union";
    case CONSTRAINT_INTERSECTION: return "Intersection";
    case CONSTRAINT_EXCEPT: return "Except";
    case CONSTRAINT_PARENTHESISED: return "CompoundConstraint";
    case CONSTRAINT_USER_DEFINED: return "ConstrainedByConstraint";
    case CONSTRAINT_TABLE: return "TableConstraint";
    case CONSTRAINT_COMPONENT_RELATION: return "ComponentRelationConstraint";
    case CONSTRAINT_EXTENSIBLE: return "ExtensibleConstraint";
    case CONSTRAINT_TYPE: return "TypeConstraint";
    case CONSTRAINT_PATTERN: return "PatternConstraint";
    case CONSTRAINT_SETTINGS: return "PropertySettingsConstraint";
    default: return nullptr;
    }
}

// The class of a combiner kind; the plural form (an "s" appended) takes an array.
const char* combiner_class(int combiner) {
    switch (combiner) {
    case JAVA_COMBINE_UNION: return "Union";
    default: return "Intersection";
    }
}

bool integer_kind(int32_t kind) {
    return kind == GK_INTEGER || kind == GK_INTEGER_UNSIGNED;
}

bool enumerated_kind(int32_t kind) {
    return kind == GK_ENUMERATED || kind == GK_ENUMERATED_UNSIGNED;
}

bool real_kind(int32_t kind) {
    return kind == GK_REAL || kind == GK_REAL_DECIMAL || kind == GK_REAL_MIXED;
}

// Whether the element is written (else "null" stands for it in a list). A user-defined
// constraint is written under -userconstraints given explicitly, when its checking class
// has a name.
bool written(const constraint_node* element) {
    if (element == nullptr || element->kind == CONSTRAINT_EXCEPTION || element->kind == CONSTRAINT_CONTENTS)
        return false;
    if (element->kind == CONSTRAINT_USER_DEFINED)
        return flag_explicit(flag::userconstraints) && flag_on(flag::userconstraints) &&
               element->operand[0].text != nullptr && element->operand[0].text[0] != '\0';
    return constraint_is_written(element);
}

// The generated value of a single value or an end point, built for the type when the model
// holds none.
const gen_value* value_for(const gen_type* type, value_node* value, void* built) {
    if (built != nullptr) return static_cast<const gen_value*>(built);
    if (value == nullptr) return nullptr;
    auto* out = static_cast<gen_value*>(getmem(uint32_t(sizeof(gen_value))));
    build_gen_value(value, type != nullptr ? type->node : nullptr, out, "constraint value", GEN_VALUE_NO_VARIABLE);
    if (out->type == nullptr) out->type = const_cast<gen_type*>(type);
    return out;
}

// A value written inside a constraint through the initialised-value writer.
void write_nested_value(FILE* file, const gen_value* value, const char* class_name) {
    java_value_writer_state saved = java_value_writer;
    java_value_writer.nested = true;
    java_value_writer.in_constraint = true;
    java_write_value(file, value, nullptr, class_name);
    java_value_writer = saved;
}

// The class of the end points of a value range.
std::string bound_class(const gen_type* type) {
    if (inside_size) return "com.vyr.asn1.INTEGER";
    return value_class_name(type);
}

// One integer end point: the number in the class, "null" for MIN and MAX.
void write_integer_end(FILE* file, const gen_type* type, const range_endpoint* end, const std::string& cls) {
    const num_value* number = end != nullptr && end->kind != ENDPOINT_UNBOUNDED && end->value != nullptr
                                  ? bound_number(end->value)
                                  : nullptr;
    if (number == nullptr) {
        file_printf(file, "null");
        return;
    }
    if (!inside_size && type != nullptr && type->kind == GK_HUGE_INTEGER) {
        file_printf(file, "new %s(new java.math.BigInteger(\"%s\"))", cls.c_str(), num_to_text(number));
        return;
    }
    bool is_unsigned = !inside_size && type != nullptr && type->kind == GK_INTEGER_UNSIGNED;
    const char* literal = is_unsigned ? java_unsigned_long_literal(number, type->line)
                                      : java_long_literal(number, type != nullptr ? type->line : 0);
    file_printf(file, "new %s(%s)", cls.c_str(), literal);
}

// The end points of a value range on a TIME type. A recurrence range's are the numbers of
// recurrences as INTEGERs; the ends of a time point or duration range are values of the
// type's class built from the value text (its fields for DATE, TIME-OF-DAY, DATE-TIME and
// DURATION, the text for other TIME types). An unbounded end is "null": the class takes
// no argument list without a value.
void write_time_ends(FILE* file, const gen_type* type, const constraint_node* range, const std::string& cls) {
    bool recurrence = (range->flags & CONSTRAINT_FLAG_INTEGER_BOUNDS) != 0;
    for (int i = 0; i < 2; ++i) {
        const range_endpoint* end = range->operand[i].endpoint;
        if (i == 1) file_printf(file, ", ");
        if (end == nullptr || end->kind == ENDPOINT_UNBOUNDED || end->value == nullptr) {
            file_printf(file, "null");
            continue;
        }
        if (recurrence) {
            const num_value* number = bound_number(end->value);
            if (number == nullptr)
                file_printf(file, "null");
            else
                file_printf(file, "new INTEGER(%s)", java_long_literal(number, type->line));
            continue;
        }
        const gen_value* value = value_for(type, end->value, nullptr);
        const char* text = value != nullptr ? static_cast<const char*>(value->datum) : nullptr;
        if (text == nullptr) {
            file_printf(file, "null");
            continue;
        }
        file_printf(file, "new %s(", cls.c_str());
        java_write_time_value_args(file, type, text);
    }
}

// The two end points of a value range, on a new line, "," at the end.
void write_bounds_values(const gen_type* type, FILE* file, const constraint_node* range) {
    const range_endpoint* lower = range->operand[0].endpoint;
    const range_endpoint* upper = range->operand[1].endpoint;
    std::string cls = bound_class(type);
    java_new_line(file);
    int32_t kind = type != nullptr ? type->kind : -1;
    if (!inside_size && real_kind(kind)) {
        for (int i = 0; i < 2; ++i) {
            const range_endpoint* end = i == 0 ? lower : upper;
            if (i == 1) {
                file_printf(file, ",");
                java_new_line(file);
            }
            if (end == nullptr || end->kind == ENDPOINT_UNBOUNDED || end->value == nullptr)
                file_printf(file, "null");
            else
                write_nested_value(file, value_for(type, end->value, nullptr), cls.c_str());
        }
    } else if (!inside_size && kind == GK_TIME) {
        write_time_ends(file, type, range, cls);
    } else if (inside_size || integer_kind(kind) || kind == GK_HUGE_INTEGER) {
        write_integer_end(file, type, lower, cls);
        file_printf(file, ", ");
        write_integer_end(file, type, upper, cls);
    } else {
        file_printf(file, "null, null");
    }
    file_printf(file, ",");
}

// The openness flags of a value range: 1 the lower end is excluded, 2 the upper end.
int range_flags(const constraint_node* range) {
    const range_endpoint* lower = range->operand[0].endpoint;
    const range_endpoint* upper = range->operand[1].endpoint;
    return (lower != nullptr && lower->open != 0 ? 1 : 0) | (upper != nullptr && upper->open != 0 ? 2 : 0);
}

// The class of a value range on a TIME type by the range's category.
const char* time_range_class(const constraint_node* range) {
    if ((range->flags & CONSTRAINT_FLAG_INTEGER_BOUNDS) != 0) return "RecurrenceRangeConstraint";
    for (const range_endpoint* end : {range->operand[0].endpoint, range->operand[1].endpoint}) {
        const gen_value* v = end != nullptr && end->value != nullptr ? value_for(nullptr, end->value, nullptr) : nullptr;
        const char* text = v != nullptr && v->datum != nullptr ? static_cast<const char*>(v->datum) : nullptr;
        if (text != nullptr && (text[0] == 'P' || (text[0] == '-' && text[1] == 'P'))) return "DurationRangeConstraint";
    }
    return "TimePointRangeConstraint";
}

// A single value.
void write_single_value(FILE* file, const gen_type* type, constraint_node* element) {
    value_node* value = element->operand[0].value;
    int32_t kind = type != nullptr ? type->kind : -1;
    if (!inside_size && enumerated_kind(kind)) {
        const gen_value* built = value_for(type, value, element->operand[1].word);
        const named_item* item = built != nullptr ? static_cast<const named_item*>(built->datum) : nullptr;
        java_new_line(file);
        if (item == nullptr)
            file_printf(file, "null");
        else
            java_write_enumerated_value(file, type, nullptr, item->identifier != nullptr ? item->identifier : item->name);
        return;
    }
    if (inside_size || integer_kind(kind)) {
        const num_value* number = value != nullptr ? bound_number(value) : nullptr;
        java_new_line(file);
        if (number == nullptr)
            file_printf(file, "null");
        else
            file_printf(file, "new com.vyr.asn1.INTEGER(%s)",
                        java_long_literal(number, type != nullptr ? type->line : 0));
        return;
    }
    java_new_line(file);
    if (value == nullptr && element->operand[1].word == nullptr) {
        file_printf(file, "null");
        return;
    }
    write_nested_value(file, value_for(type, value, element->operand[1].word), nullptr);
}

// The generated type of a type operand (a contained subtype keeps its generated type in
// operand 1; a type constraint names a type node).
const gen_type* operand_type(const constraint_node* element) {
    if (element->kind == CONSTRAINT_CONTAINED_SUBTYPE && element->operand[1].word != nullptr)
        return static_cast<const gen_type*>(element->operand[1].word);
    type_node* node = element->operand[0].type;
    if (node == nullptr) return nullptr;
    if (node->generated != nullptr) return node->generated;
    if (node->info != nullptr) return node->info->generated;
    return nullptr;
}

// The compiled automaton of a PATTERN element as integers.
void write_pattern(FILE* file, const constraint_node* element) {
    file_printf(file, " new int[] {");
    ++java_level;
    pattern_state* start = pattern_check_state(element) == PATTERN_VALID ? pattern_automaton(element) : nullptr;
    if (start != nullptr) {
        if (start->flat == nullptr) start->flat = flatten_pattern(start, &start->flat_words);
        java_new_line(file);
        for (uint32_t i = 0; i < start->flat_words; ++i) {
            // the words as Java ints (the same 32 bits)
            if (i > 0) {
                file_printf(file, ",");
                if (i % 8 == 0)
                    java_new_line(file);
                else
                    file_printf(file, " ");
            }
            file_printf(file, "%d", int32_t(start->flat[i]));
        }
    }
    --java_level;
    java_line(file, "}");
}

// The permitted alphabet of a FROM element's operand (its root part when extensible).
range_list* from_alphabet(const gen_type* type, const constraint_node* element) {
    constraint_node* operand = element->operand[0].element;
    if (operand != nullptr && operand->kind == CONSTRAINT_EXTENSIBLE) operand = operand->operand[0].element;
    if (operand == nullptr || type == nullptr || type->node == nullptr) return nullptr;
    range_list* ranges = nullptr;
    const char* name = type->info != nullptr && type->info->assigned_name != nullptr ? type->info->assigned_name : "";
    if (permitted_alphabet_of(type->node, operand, &ranges, name) != 0) return nullptr;
    return ranges;
}

// The first CONSTRAINED BY element of a list, searched into intersection members.
constraint_node* first_user_element(constraint_node* list) {
    int count = 0;
    for (constraint_node* e = list; e != nullptr && count < MAX_LIST; e = e->next, ++count) {
        if (e->kind == CONSTRAINT_USER_DEFINED) return e;
        if (e->kind == CONSTRAINT_INTERSECTION) {
            constraint_node* found = first_user_element(e->operand[0].element);
            if (found != nullptr) return found;
        }
    }
    return nullptr;
}

// The named record a type's record is defined from: the defining chain followed to the
// first record with an assigned name.
const type_info* named_defining_record(const type_info* info) {
    const type_info* record = info != nullptr ? info->derived_from : nullptr;
    int guard = 0;
    while (record != nullptr && record->assigned_name == nullptr && record->derived_from != nullptr && guard++ < 1000)
        record = record->derived_from;
    return record;
}

// A ConstraintsRef to the named type the constraints are copied from: the type's own list
// is a single parenthesised element whose inner list is the named record's list.
bool write_constraints_ref(const gen_type* type, FILE* file, bool comma) {
    const type_info* info = type != nullptr ? type->info : nullptr;
    const type_info* named = named_defining_record(info);
    if (named == nullptr || named->constraints == nullptr || named->generated == nullptr) return false;
    const constraint_node* own = info->constraints;
    if (own == nullptr || own->next != nullptr || own->kind != CONSTRAINT_PARENTHESISED ||
        own->operand[0].element != named->constraints)
        return false;
    std::string package;
    std::string name;
    java_type_qname(named->generated, package, name);
    java_line(file, "new ConstraintsRef (");
    ++java_level;
    java_write_qname(file, package.c_str(), name.c_str(), "", false);
    --java_level;
    java_line(file, comma ? ")," : ")");
    return true;
}

// Opens "new <class> (" one level deeper.
void open_class(FILE* file, const char* cls) {
    java_line_printf(file, "new %s (", cls);
    ++java_level;
}

void close_class(FILE* file) {
    --java_level;
    java_line(file, ")");
}

} // namespace

void java_write_permitted_alphabet(const gen_type* type, FILE* file, const range_list* alphabet) {
    bool universal = java_string_class_index(type) == 28;
    uint32_t row = 0;
    if (alphabet == nullptr || ranges_same_row(alphabet, &row)) {
        java_line(file, universal ? "new WidePermittedAlphabet (" : "new PermittedAlphabet (");
        ++java_level;
        java_write_char_ranges_literal(alphabet, file, universal, universal);
        if (universal) java_line_printf(file, "%u", alphabet != nullptr ? alphabet->low & ~0xFFu : 0);
        close_class(file);
        return;
    }
    java_line(file, "new MultiplanePermittedAlphabet (");
    ++java_level;
    pa_tree_node* tree = pa_tree_build(alphabet);
    java_new_line(file);
    java_write_pa_tree(tree, file);
    pa_tree_free(tree);
    close_class(file);
}

namespace {

// The generated type of a table constraint's object set, or null.
const gen_type* set_of_table(const constraint_node* table) {
    type_node* node = table_type_of(table);
    if (node == nullptr) return nullptr;
    if (node->generated != nullptr) return node->generated;
    if (node->info != nullptr && node->info->generated != nullptr) return node->info->generated;
    type_node* resolved = resolve_type(node);
    if (resolved != nullptr && resolved->generated != nullptr) return resolved->generated;
    return resolved != nullptr && resolved->info != nullptr ? resolved->info->generated : nullptr;
}

// The index of the table's column among the fields of the object class (the order of the
// class's field descriptors), 0 when the column is not found.
int32_t table_column_index(const constraint_node* table, const gen_type* set) {
    component_record* column = table_class_field(table);
    const gen_field* field = column != nullptr ? gen_field_of(column) : nullptr;
    const gen_type* object_class = set != nullptr ? static_cast<const gen_type*>(set->detail) : nullptr;
    if (field == nullptr || object_class == nullptr || object_class->kind != GK_CLASS) return 0;
    const structure_info* fields = static_cast<const structure_info*>(object_class->detail);
    for (int32_t i = 0; fields != nullptr && fields->fields != nullptr && i < fields->field_count; ++i)
        if (&fields->fields[i] == field) return i;
    return 0;
}

} // namespace

namespace {

const gen_type* generated_type_of(type_node* node) {
    for (int depth = 0; node != nullptr && depth < 64; ++depth) {
        if (node->generated != nullptr) return node->generated;
        if (node->info != nullptr && node->info->generated != nullptr) return node->info->generated;
        type_node* resolved = resolve_type(node);
        if (resolved != nullptr && resolved != node) {
            node = resolved;
            continue;
        }
        if (node->form != FORM_TAGGED && node->form != FORM_CONSTRAINED) return nullptr;
        node = node->payload[1].type;
    }
    return nullptr;
}

// The path of component indexes from `owner` down to `field` (the last index is the
// field's own), searched through SET, SEQUENCE and CHOICE components; false when the
// field is not below the owner within the depth bound.
bool component_path(const gen_type* owner, const gen_field* field, std::vector<int32_t>& path, int depth) {
    if (owner == nullptr || depth > 32) return false;
    if (owner->kind != GK_SET && owner->kind != GK_SEQUENCE && owner->kind != GK_CHOICE) return false;
    const structure_info* fields = static_cast<const structure_info*>(owner->detail);
    for (int32_t i = 0; fields != nullptr && fields->fields != nullptr && i < fields->field_count; ++i) {
        path.push_back(i);
        if (&fields->fields[i] == field || component_path(fields->fields[i].type, field, path, depth + 1)) return true;
        path.pop_back();
    }
    return false;
}

// The index among the object class's fields of the class field that the referenced
// component's ObjectClassFieldType names (its last field name), 0 when not found.
int32_t relation_class_field_index(const at_notation_target* target, const gen_type* set) {
    const gen_type* object_class = set != nullptr ? static_cast<const gen_type*>(set->detail) : nullptr;
    if (target == nullptr || target->field_type == nullptr || object_class == nullptr || object_class->kind != GK_CLASS)
        return 0;
    const field_name_cell* path = static_cast<const field_name_cell*>(target->field_type->payload[3].word);
    const char* last = nullptr;
    for (int guard = 0; path != nullptr && guard < 64; path = path->next, ++guard)
        last = path->name != nullptr ? atom_text(path->name) : nullptr;
    if (last == nullptr) return 0;
    if (last[0] == '&') ++last;
    const structure_info* fields = static_cast<const structure_info*>(object_class->detail);
    for (int32_t i = 0; fields != nullptr && fields->fields != nullptr && i < fields->field_count; ++i) {
        const char* name = fields->fields[i].name;
        if (name == nullptr) continue;
        if (name[0] == '&') ++name;
        if (std::strcmp(name, last) == 0) return i;
    }
    return 0;
}

} // namespace

void java_write_field_info_ref(const at_notation* relation, FILE* file) {
    const at_notation_target* target = relation != nullptr ? at_notation_target_of(relation) : nullptr;
    const gen_field* field =
        target != nullptr && target->component != nullptr ? gen_field_of(target->component) : nullptr;
    // The type the AtNotation's path starts in; when the front end's node carries no
    // generated type, the type whose class is being written (the outermost one).
    const gen_type* owner = target != nullptr ? generated_type_of(target->outer_type) : nullptr;
    std::vector<int32_t> path;
    if (field != nullptr && owner != nullptr && !component_path(owner, field, path, 0)) path.clear();
    if (field != nullptr && path.empty()) {
        // From the class being written outward through its enclosing classes.
        owner = java_current_class_type();
        for (int depth = 0; owner != nullptr && depth < 64; ++depth) {
            path.clear();
            if (component_path(owner, field, path, 0)) break;
            owner = java_marks_exist(owner) ? java_marks_of(owner).enclosing_class : nullptr;
        }
    }
    if (owner == nullptr || field == nullptr || path.empty()) {
        java_line(file, "null, // problem: no parent type was found");
        return;
    }
    bool nested = path.size() > 1;
    java_line(file, nested ? "new NestedFieldInfoRef (" : "new FieldInfoRef (");
    ++java_level;
    std::string package;
    std::string name;
    java_type_qname(owner, package, name);
    java_write_qname(file, package.c_str(), name.c_str(), "", true);
    if (nested) {
        java_line(file, "new int [] {");
        for (size_t i = 0; i < path.size(); ++i) file_printf(file, i == 0 ? "%d" : ", %d", path[i]);
        file_printf(file, "}");
    } else {
        java_line_printf(file, "%d", path[0]);
    }
    --java_level;
    java_line(file, "),");
}

void java_write_component_relations(const at_notation* list, const gen_type* set, FILE* file) {
    int guard = 0;
    for (const at_notation* at = list; at != nullptr && guard < 65536; at = at->next, ++guard) {
        java_line(file, "new ComponentRelation (");
        ++java_level;
        java_line_printf(file, "%d,", relation_class_field_index(at_notation_target_of(at), set));
        java_write_field_info_ref(at, file);
        java_line_printf(file, "%d", at->kind == AT_NOTATION_ABSOLUTE ? 1 : 0);
        --java_level;
        java_line(file, at->next != nullptr ? ")," : ")");
    }
}

void java_write_object_set_ref(const gen_type* set, FILE* file) {
    const char* name = set != nullptr && java_marks_exist(set) ? java_marks_of(set).class_name : nullptr;
    if (set == nullptr) {
        file_printf(file, "null,");
        return;
    }
    if (name == nullptr || name[0] == '\0') {
        // A set without a name of its own is written in place.
        java_write_object_set_value(file, set, static_cast<const gen_type*>(set->detail), nullptr, 0, nullptr);
        file_printf(file, ",");
        return;
    }
    const module_record* module = java_marks_of(set).module != nullptr ? java_marks_of(set).module : set->module;
    const char* module_class = module != nullptr && java_module_of(module).package_name != nullptr
                                   ? java_module_of(module).package_name
                                   : module != nullptr ? module_name_text(module) : "";
    if (module != nullptr && module != java_current_module)
        file_printf(file, "%s.", java_module_package(module).c_str());
    file_printf(file, "%s.%s,", module_class, name);
}

void java_write_constraint(FILE* file, const gen_type* type, constraint_node* element) {
    int guard = 0;
    while (pattern_ref_marked(element) && guard++ < 8)
        element = pattern_ref_expand(element);
    if (!written(element)) {
        java_line(file, "null");
        return;
    }
    int kind = element->kind;
    bool own_class = kind != CONSTRAINT_EXCEPT && kind != CONSTRAINT_UNION && kind != CONSTRAINT_INTERSECTION &&
                     kind != CONSTRAINT_ALL_EXCEPT;
    const char* cls = element_class(kind);
    if (kind == CONSTRAINT_VALUE_RANGE && !inside_size && type != nullptr && type->kind == GK_TIME)
        cls = time_range_class(element);
    if (kind == CONSTRAINT_ALL_EXCEPT) own_class = true;
    if (own_class && cls != nullptr) open_class(file, cls);
    switch (kind) {
    case CONSTRAINT_SINGLE_VALUE:
        write_single_value(file, type, element);
        break;
    case CONSTRAINT_CONTAINED_SUBTYPE:
    case CONSTRAINT_TYPE: {
        const gen_type* operand = operand_type(element);
        if (operand != nullptr)
            java_write_typeinfo_ref(file, operand, false);
        else
            java_line(file, "null");
        break;
    }
    case CONSTRAINT_VALUE_RANGE:
        java_line(file, "new AbstractBounds(");
        ++java_level;
        write_bounds_values(type, file, element);
        java_line_printf(file, "%d", range_flags(element));
        close_class(file);
        break;
    case CONSTRAINT_SIZE: {
        bool saved = inside_size;
        inside_size = true;
        java_write_constraint_list(file, type, element->operand[0].element, JAVA_COMBINE_SIZE);
        inside_size = saved;
        break;
    }
    case CONSTRAINT_FROM: {
        range_list* alphabet = from_alphabet(type, element);
        java_write_permitted_alphabet(type, file, alphabet);
        break;
    }
    case CONSTRAINT_WITH_COMPONENT: {
        const gen_type* element_type = list_element_type(type);
        java_write_constraint_list(file, element_type, element->operand[0].element, JAVA_COMBINE_INTERSECTION);
        break;
    }
    case CONSTRAINT_WITH_COMPONENTS: {
        bool full = element->operand[1].full_specification != 0;
        java_line(file, "new InnerTypeConstraint[] {");
        ++java_level;
        java_write_inner_type_constraints(element->operand[0].named, file, type, full);
        --java_level;
        java_line(file, "},");
        java_line_printf(file, "%d\t// %sSpecification", full ? 0 : 1, full ? "Full" : "Partial");
        break;
    }
    case CONSTRAINT_ALL_EXCEPT:
    case CONSTRAINT_EXCEPT:
        java_write_constraint(file, type, element->operand[0].element);
        break;
    case CONSTRAINT_UNION:
        java_write_constraint_list(file, type, element->operand[0].element, JAVA_COMBINE_UNION);
        break;
    case CONSTRAINT_INTERSECTION:
        java_write_constraint_list(file, type, element->operand[0].element, JAVA_COMBINE_INTERSECTION);
        break;
    case CONSTRAINT_PARENTHESISED: {
        constraint_node* first = element->operand[0].element;
        constraint_node* second = first != nullptr ? first->next : nullptr;
        if (second != nullptr && second->kind != CONSTRAINT_EXCEPTION) {
            open_class(file, "Except");
            java_write_constraint(file, type, first);
            file_printf(file, ",");
            java_write_constraint(file, type, second);
            close_class(file);
        } else {
            java_write_constraint(file, type, first);
        }
        break;
    }
    case CONSTRAINT_USER_DEFINED:
        // the user's checking class, named after the function the compiler named
        java_line_printf(file, "new %s()", element->operand[0].text);
        break;
    case CONSTRAINT_TABLE:
        java_new_line(file);
        java_write_object_set_ref(set_of_table(element), file);
        file_printf(file, "%d", table_column_index(element, set_of_table(element)));
        break;
    case CONSTRAINT_COMPONENT_RELATION: {
        constraint_node* table = element->operand[0].element;
        if (table != nullptr)
            java_write_constraint(file, type, table);
        else
            java_line(file, "null");
        file_printf(file, ",");
        java_line(file, "new ComponentRelations (");
        ++java_level;
        java_line(file, "new ComponentRelation[] {");
        ++java_level;
        java_write_component_relations(element->operand[1].at_list, set_of_table(table), file);
        --java_level;
        java_line(file, "}");
        --java_level;
        java_line(file, ")");
        break;
    }
    case CONSTRAINT_EXTENSIBLE: {
        constraint_node* root = element->operand[0].element;
        constraint_node* additions = element->operand[1].element;
        if (root != nullptr)
            java_write_constraint_list(file, type, root, JAVA_COMBINE_INTERSECTION);
        else
            java_line(file, "null");
        file_printf(file, ",");
        if (additions != nullptr)
            java_write_constraint_list(file, type, additions, JAVA_COMBINE_INTERSECTION);
        else
            java_line(file, "null");
        break;
    }
    case CONSTRAINT_PATTERN:
        write_pattern(file, element);
        break;
    case CONSTRAINT_SETTINGS:
        java_new_line(file);
        java_write_time_settings(element->operand[0].settings, file);
        break;
    default:
        java_line(file, "null");
        break;
    }
    if (own_class && cls != nullptr) close_class(file);
}

void java_write_constraint_list(FILE* file, const gen_type* type, constraint_node* list, int combiner) {
    if (list != nullptr && list->kind == CONSTRAINT_PARENTHESISED && list->next == nullptr &&
        (list->flags & CONSTRAINT_FLAG_EXPANDED_PATTERN) == 0 &&
        list->operand[0].element != nullptr && list->operand[0].element->kind != CONSTRAINT_EXCEPT)
        list = list->operand[0].element;
    int count = 0;
    int guard = 0;
    for (constraint_node* e = list; e != nullptr && e->kind != CONSTRAINT_EXCEPTION && guard < MAX_LIST;
         e = e->next, ++guard)
        if (e->kind != CONSTRAINT_EXCEPT) ++count;
    if (count == 0) {
        java_line(file, "null");
        return;
    }
    const char* cls = combiner_class(combiner);
    if (count == 2) {
        open_class(file, cls);
    } else if (count > 2) {
        java_line_printf(file, "new %ss (", cls);
        ++java_level;
        java_line(file, "new Constraints[] {");
        ++java_level;
    }
    bool first = true;
    guard = 0;
    for (constraint_node* e = list; e != nullptr && e->kind != CONSTRAINT_EXCEPTION && guard < MAX_LIST;
         e = e->next, ++guard) {
        if (e->kind == CONSTRAINT_EXCEPT) continue;
        if (!first) file_printf(file, ",");
        first = false;
        constraint_node* next = e->next;
        bool except = next != nullptr && next->kind == CONSTRAINT_EXCEPT;
        if (except) open_class(file, "Except");
        java_write_constraint(file, type, e);
        if (except) {
            file_printf(file, ",");
            java_write_constraint(file, type, next->operand[0].element);
            close_class(file);
        }
    }
    if (count > 2) {
        --java_level;
        java_line(file, "}");
        close_class(file);
    } else if (count == 2) {
        close_class(file);
    }
}

void java_write_type_constraints(const gen_type* type, FILE* file, bool comma, bool always) {
    const char* end = comma ? "," : "";
    int32_t kind = type != nullptr ? type->kind : -1;
    int whole = -1;
    if (kind == GK_CHAR_STRING_UNBOUNDED || kind == GK_BMP_STRING || kind == GK_UNIVERSAL_STRING)
        whole = known_multiplier_string_index(type);
    const type_info* info = type != nullptr ? type->info : nullptr;
    constraint_node* list = info != nullptr ? info->constraints : nullptr;
    bool checking_off = info != nullptr && (info->directives[1] & DIR2_NO_CONSTRAIN) != 0;
    bool userfield = info != nullptr && (info->directives[0] & DIR1_USERFIELD) != 0;
    bool constraints_on = flag_on(flag::constraints);
    if (userfield || (constraints_on && !always && checking_off)) {
        java_line_printf(file, "null%s", end);
        return;
    }
    if (!constraints_on && !always) {
        constraint_node* user = flag_explicit(flag::userconstraints) && flag_on(flag::userconstraints)
                                    ? first_user_element(list)
                                    : nullptr;
        if (user == nullptr) {
            java_line_printf(file, "null%s", end);
            return;
        }
        list = user;
    }
    const char* whole_class = whole >= 0 ? java_string_class(whole) : nullptr;
    if (list == nullptr) {
        if (whole_class != nullptr) {
            java_line(file, "new PermittedAlphabetConstraint (");
            ++java_level;
            java_line_printf(file, "%sPAInfo.pa", whole_class);
            --java_level;
            java_line_printf(file, ")%s", end);
        } else {
            java_line_printf(file, "null%s", end);
        }
        return;
    }
    if (write_constraints_ref(type, file, comma)) return;
    if (whole_class != nullptr) open_class(file, "Intersection");
    java_write_constraint_list(file, type, list, JAVA_COMBINE_INTERSECTION);
    if (whole_class != nullptr) {
        file_printf(file, ",");
        java_line(file, "new PermittedAlphabetConstraint (");
        ++java_level;
        java_line_printf(file, "%sPAInfo.pa", whole_class);
        close_class(file);
        close_class(file);
    }
    file_printf(file, "%s", end);
}

