// The static type descriptor of generated classes and the references between descriptors.
#include "javagen/metadata/java_type_descriptor.h"

#include "javagen/metadata/java_time_metadata.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/directive_bits.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/tag_list.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/basic/files.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/num_value.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/range_lists.h"
#include "compiler/codegen/generated_values.h"
#include "compiler/codegen/tag_distinctness.h"
#include "javagen/classes/java_constructors.h"
#include "javagen/classes/java_kinds.h"
#include "javagen/classes/java_names.h"
#include "javagen/classes/java_type_class.h"
#include "javagen/classes/java_writer.h"
#include "javagen/driver/java_fix_names.h"
#include "javagen/driver/java_literals.h"
#include "javagen/driver/java_marks.h"
#include "javagen/driver/java_options.h"
#include "javagen/driver/java_pending.h"
#include "javagen/metadata/java_exer_descriptors.h"
#include "javagen/metadata/java_constraints.h"
#include "javagen/metadata/java_enum_methods.h"
#include "javagen/metadata/java_permitted_alphabet.h"
#include "javagen/metadata/java_type_metadata.h"
#include "javagen/metadata/java_value_writers.h"
#include "javagen/metadata/java_values.h"

namespace {

const char* const class_names[JAVA_NO_TYPEINFO] = {
    "BitStringInfo",  "ChoiceInfo",          "CollectionInfo",          "ContainerInfo",
    "EmbeddedPDVInfo", "EnumeratedInfo",     "FieldInfo",               "IntegerInfo",
    "KMCStringInfo",  "SequenceFieldInfo",   "SequenceInfo",            "SetInfo",
    "TypeInfo",       "VectorInfo",          "DeferredComponentInfo",   "OpenTypeInfo",
    "ContainingBitStringInfo", "ContainingOctetStringInfo", "TimeInfo", "HugeIntegerInfo",
    "RealInfo",
};

// Nesting of inline descriptors: a descriptor that refers to itself through inline
// descriptors (it cannot, since a recursive type has a class) or a very deep anonymous
// nesting stops at this depth with a reference by name.
constexpr int MAX_INLINE_DEPTH = 64;
int inline_depth = 0;
std::vector<const gen_type*> inlined_types; // the types being written out, outermost first

bool lean() {
    return flag_on(flag::lean) || flag_on(flag::microedition);
}

bool bit_string_kind(int32_t kind) {
    return kind == GK_BIT_STRING_UNBOUNDED || kind == JK_HUGE_BIT_STRING;
}

// The string classes of the known-multiplier character strings.
bool kmc_string_class(const std::string& name) {
    static const char* const names[] = {"NumericString", "PrintableString", "IA5String",
                                        "VisibleString", "UniversalString", "BMPString"};
    for (const char* known : names)
        if (name == known || name == std::string("Huge") + known) return true;
    return false;
}

bool string_kind(int32_t kind) {
    return kind == GK_CHAR_STRING_UNBOUNDED || kind == GK_BMP_STRING || kind == GK_UNIVERSAL_STRING ||
           kind == JK_HUGE_CHAR_STRING || kind == JK_HUGE_BMP_STRING || kind == JK_HUGE_UTF8_STRING;
}

const structure_info* structure_of(const gen_type* type) {
    return static_cast<const structure_info*>(type->detail);
}

bool is_marker(const gen_field& field) {
    return (field.flags & GEN_FIELD_EXTENSION_MARKER) != 0;
}

bool is_userfield(const gen_type* type) {
    return type != nullptr && type->info != nullptr && (type->info->directives[0] & DIR1_USERFIELD) != 0;
}

bool is_removed(const gen_field& field) {
    return field.type == nullptr || field.offset == -1 ||
           (java_marks_exist(field.type) && java_marks_of(field.type).left_out);
}

// The constraint elements of the type's own list (none for a type without record).
const constraint_node* constraints_of(const gen_type* type) {
    return type != nullptr && type->info != nullptr ? type->info->constraints : nullptr;
}

bool has_class_of_its_own(const gen_type* type) {
    if (type == nullptr || !java_marks_exist(type)) return false;
    const java_type_marks& marks = java_marks_of(type);
    return marks.class_name != nullptr && (marks.has_class || marks.top_level_class);
}

// The ASN.1 name of the run-time class that represents a type without a class of its own.
std::string runtime_asn1_name(const gen_type* type) {
    if (string_kind(type->kind) || java_kind_is(type->kind, KIND_CHARACTERS)) {
        if (type->kind == GK_TIME) return "TIME";
        if (type->kind == GK_UTC_TIME) return "UTCTime";
        if (type->kind == GK_GENERALIZED_TIME) return "GeneralizedTime";
        return java_runtime_class_name(type);
    }
    switch (type->kind) {
    case GK_INTEGER:
    case GK_INTEGER_UNSIGNED:
    case GK_HUGE_INTEGER:
        return "INTEGER";
    case GK_BIT_STRING_UNBOUNDED:
    case JK_HUGE_BIT_STRING:
        return "BIT STRING";
    case GK_NULL:
        return "NULL";
    case GK_ENUMERATED:
    case GK_ENUMERATED_UNSIGNED:
        return "ENUMERATED";
    case GK_REAL:
    case GK_REAL_DECIMAL:
    case GK_REAL_MIXED:
        return "REAL";
    case GK_BOOLEAN:
        return "BOOLEAN";
    case GK_OPEN_TYPE:
    case JK_HUGE_OPEN_TYPE:
    case GK_ANY_INLINE:
    case GK_ANY:
    case GK_ANY_LINKED:
    case GK_ANY_DLINKED:
        return "OpenType";
    case GK_SET:
        return "SET";
    case GK_SEQUENCE:
        return "SEQUENCE";
    case GK_CHOICE:
        return "CHOICE";
    case GK_SET_OF_ARRAY:
    case GK_SET_OF_LINKED:
    case GK_SET_OF_UNBOUNDED:
    case GK_SET_OF_DLINKED:
    case JK_HUGE_SET_OF:
        return "SET OF";
    case GK_SEQUENCE_OF_ARRAY:
    case GK_SEQUENCE_OF_LINKED:
    case GK_SEQUENCE_OF_UNBOUNDED:
    case GK_SEQUENCE_OF_DLINKED:
    case JK_HUGE_SEQUENCE_OF:
        return "SEQUENCE OF";
    case GK_OCTET_STRING_UNBOUNDED:
    case JK_HUGE_OCTET_STRING:
        return "OCTET STRING";
    case GK_OID_UNBOUNDED:
    case GK_OID_ENCODED:
    case GK_RELATIVE_OID_ENCODED:
        return "OBJECT IDENTIFIER";
    case GK_UTC_TIME:
        return "UTCTime";
    case GK_GENERALIZED_TIME:
        return "GeneralizedTime";
    case GK_CLASS:
        return "CLASS";
    case GK_VALUE_SET:
        return "ObjectSet";
    case GK_EMBEDDED_PDV:
        return "EMBEDDED PDV";
    case GK_CHARACTER_STRING:
        return "CHARACTER STRING";
    case GK_TIME:
        return "TIME";
    default: return java_runtime_class_name(type);
    }
}

// The named type along the chain of derivations that has a class of its own.
const gen_type* class_type_of(const gen_type* type) {
    for (int depth = 0; type != nullptr && depth < 64; ++depth) {
        if (has_class_of_its_own(type)) return type;
        type = java_derived_from(type);
    }
    return nullptr;
}

// The Java index of the component at the position of the field array: removed components,
// extension markers and USERFIELD components take none.
int32_t java_field_index(const gen_type* type, uint32_t array_index) {
    const structure_info* structure = structure_of(type);
    if (structure == nullptr || structure->fields == nullptr) return static_cast<int32_t>(array_index);
    int32_t index = 0;
    for (int32_t i = 0; i < structure->field_count && static_cast<uint32_t>(i) < array_index; ++i) {
        const gen_field& field = structure->fields[i];
        if (is_marker(field) || is_removed(field) || is_userfield(field.type)) continue;
        ++index;
    }
    return index;
}

// The number of extension additions among the components.
int extension_additions(const gen_type* type) {
    const structure_info* structure = structure_of(type);
    int count = 0;
    for (int32_t i = 0; structure != nullptr && structure->fields != nullptr && i < structure->field_count; ++i) {
        const gen_field& field = structure->fields[i];
        if (!is_marker(field) && !is_removed(field) && (field.flags & GEN_FIELD_EXTENSION) != 0) ++count;
    }
    return count;
}

// The number of alternatives (components that are no extension marker).
int alternative_count(const gen_type* type) {
    const structure_info* structure = structure_of(type);
    int count = 0;
    for (int32_t i = 0; structure != nullptr && structure->fields != nullptr && i < structure->field_count; ++i)
        if (!is_marker(structure->fields[i])) ++count;
    return count;
}

// The constraints argument (the constraint descriptors).
void write_constraints(const gen_type* type, FILE* file, bool comma) {
    java_write_type_constraints(type, file, comma, false);
}

// The value one above (delta 1) or below (delta -1) the number.
void num_add_small(num_value* value, int delta) {
    num_value one{};
    one.limbs[0] = 1;
    one.sign = delta < 0 ? 1 : 0;
    *value = *num_add(value, &one);
}

bool extensible_constraint(const gen_type* type) {
    for (const constraint_node* e = constraints_of(type); e != nullptr; e = e->next)
        if (e->kind == CONSTRAINT_EXTENSIBLE) return true;
    return false;
}

bool integer_kind(int32_t kind) {
    return kind == GK_INTEGER || kind == GK_INTEGER_UNSIGNED || kind == GK_HUGE_INTEGER;
}

// The kinds whose missing lower size bound is written as 0.
bool sized_kind(int32_t kind) {
    return kind == GK_BIT_STRING_UNBOUNDED ||
           (kind >= GK_SET_OF_ARRAY && kind <= GK_OCTET_STRING_UNBOUNDED) ||
           kind == GK_CHAR_STRING_UNBOUNDED || kind == GK_SET_OF_DLINKED || kind == GK_SEQUENCE_OF_DLINKED ||
           kind == GK_BMP_STRING || kind == GK_UNIVERSAL_STRING || kind == JK_HUGE_BIT_STRING ||
           kind == JK_HUGE_OCTET_STRING || kind == JK_HUGE_CHAR_STRING || kind == JK_HUGE_BMP_STRING ||
           kind == JK_HUGE_UTF8_STRING || kind == JK_HUGE_SET_OF || kind == JK_HUGE_SEQUENCE_OF;
}

bool has_named_bits(const gen_type* type) {
    const named_item_table* table = named_number_list(type);
    return (type->kind == GK_BIT_STRING_UNBOUNDED || type->kind == JK_HUGE_BIT_STRING) && table != nullptr &&
           table->count > 0;
}

range_cell* bound_list(const gen_type* type) {
    if (type->info == nullptr) return nullptr;
    return integer_kind(type->kind) ? type->info->root_values : type->info->root_sizes;
}

// The two ends of a list: their texts (empty for MIN, MAX or none) and whether they were MIN / MAX.
struct list_ends {
    std::string lower, upper;
    bool lower_min = false, upper_max = false;
    num_value* low = nullptr;
    num_value* high = nullptr;
};

list_ends ends_of(const gen_type* type, range_cell* list, bool huge) {
    list_ends ends;
    if (list == nullptr) return ends;
    uint16_t marks = int_ranges_bounds(list, &ends.low, &ends.high);
    ends.lower_min = (marks & RANGE_LOWER_MIN) != 0;
    ends.upper_max = (marks & RANGE_UPPER_MAX) != 0;
    bool integer = integer_kind(type->kind);
    auto text = [&](num_value* value) -> std::string {
        if (value == nullptr) return "";
        if (integer || huge) {
            // An unsigned INTEGER above 2^63 - 1 is the Java long with the same bits, as
            // the value classes hold it.
            std::string literal = !huge && type->kind == GK_INTEGER_UNSIGNED
                                      ? java_unsigned_long_literal(value, type->line)
                                      : java_long_literal(value, type->line);
            if (huge && !literal.empty() && literal.back() == 'L') literal.pop_back();
            return literal;
        }
        return size_bound_text(value);
    };
    if (ends.low != nullptr && !ends.lower_min) ends.lower = text(ends.low);
    if (ends.high != nullptr && !ends.upper_max) ends.upper = text(ends.high);
    return ends;
}

size_t cell_count(const range_cell* list) {
    size_t count = 0;
    for (; list != nullptr && count < 1000000; list = list->next)
        if ((list->flags & RANGE_MARKER) == 0) ++count;
    return count;
}

bool bounds_relevant(const gen_type* type) {
    int32_t kind = type->kind;
    if (kind == GK_OID_UNBOUNDED || kind == GK_OID_ENCODED || kind == GK_RELATIVE_OID_ENCODED) return false;
    if ((kind == GK_CHAR_STRING_UNBOUNDED || kind == GK_BMP_STRING || kind == GK_UNIVERSAL_STRING) &&
        java_string_code(type) == 12)
        return false;
    if ((kind == GK_CHAR_STRING_UNBOUNDED || kind == GK_BMP_STRING || kind == GK_UNIVERSAL_STRING) &&
        (java_string_code(type) == 11 || java_string_code(type) == 13))
        return false;
    if (flag_on(flag::per) || flag_on(flag::uper) || flag_on(flag::oer) || flag_on(flag::coer)) return true;
    if (has_named_bits(type) && flag_on(flag::constraints)) return true;
    return (kind == GK_SET_OF_UNBOUNDED || kind == GK_SEQUENCE_OF_UNBOUNDED) && flag_on(flag::exer);
}

} // namespace

std::string size_bound_text(const num_value* value) {
    if (value == nullptr) return "";
    if (value->sign != 0) return num_to_text(value);
    // Above the range of an int the literal needs "L"; a size cannot exceed 2^32 - 1.
    static const num_value int_max = [] {
        num_value n{};
        n.limbs[0] = 0xFFFF;
        n.limbs[1] = 0x7FFF;
        return n;
    }();
    static const num_value uint_max = [] {
        num_value n{};
        n.limbs[0] = 0xFFFF;
        n.limbs[1] = 0xFFFF;
        return n;
    }();
    if (num_compare(value, &uint_max) > 0) return "4294967295L";
    if (num_compare(value, &int_max) > 0) return std::string(num_to_text(value)) + "L";
    return num_to_text(value);
}

void java_write_range_list(FILE* file, const range_cell* list, int32_t line) {
    java_line(file, "new long[] {");
    ++java_level;
    int singles = 0;
    for (const range_cell* c = list; c != nullptr; c = c->next)
        if (c->flags == 0) ++singles;
    java_line_printf(file, "%d", singles);
    for (const range_cell* c = list; c != nullptr; c = c->next)
        if (c->flags == 0) file_printf(file, ", %s", java_long_literal(bound_number(c->lower), line));
    for (const range_cell* c = list; c != nullptr; c = c->next) {
        if ((c->flags & RANGE_IS_RANGE) == 0 || (c->flags & RANGE_MARKER) != 0) continue;
        if ((c->flags & RANGE_LOWER_MIN) != 0) {
            file_printf(file, ", java.lang.Long.MIN_VALUE");
        } else {
            num_value low = *bound_number(c->lower);
            if ((c->flags & RANGE_LOWER_OPEN) != 0) num_add_small(&low, 1);
            file_printf(file, ", %s", java_long_literal(&low, line));
        }
        if ((c->flags & RANGE_UPPER_MAX) != 0) {
            file_printf(file, ", java.lang.Long.MAX_VALUE");
        } else {
            num_value high = *bound_number(c->upper);
            if ((c->flags & RANGE_UPPER_OPEN) != 0) num_add_small(&high, -1);
            file_printf(file, ", %s", java_long_literal(&high, line));
        }
    }
    --java_level;
    java_line(file, "}");
}

void java_write_bounds(FILE* file, const gen_type* type, int context) {
    range_cell* list = bounds_relevant(type) ? bound_list(type) : nullptr;
    if (bounds_relevant(type) && context == 19) {
        java_line(file, "null,");
        return;
    }
    list_ends ends = ends_of(type, list, false);
    bool range_form = (extensible_constraint(type) || has_named_bits(type)) && cell_count(list) > 1;
    bool bounds_form = (!ends.upper.empty() && !ends.lower.empty()) || (!ends.upper.empty() && ends.lower_min) ||
                       (!ends.lower.empty() && ends.upper_max);
    if (list == nullptr || (!range_form && !bounds_form)) {
        if (flag_on(flag::toed))
            java_line(file, "null;");
        else
            java_line(file, context == 13 ? "null" : "null,");
        return;
    }
    java_line(file, "new ", range_form ? "RangeList (" : "Bounds (");
    ++java_level;
    if (!ends.lower.empty())
        java_line_printf(file, "java.lang.Long.valueOf(%s),", ends.lower.c_str());
    else
        java_line(file, sized_kind(type->kind) ? "java.lang.Long.valueOf(0)," : "null,");
    if (!ends.upper.empty())
        java_line_printf(file, "java.lang.Long.valueOf(%s)%s", ends.upper.c_str(), range_form ? "," : "");
    else
        java_line(file, range_form ? "null," : "null");
    if (range_form) java_write_range_list(file, list, type->line);
    --java_level;
    java_line(file, flag_on(flag::toed) ? ");" : context == 13 ? ")" : "),");
}

void java_write_huge_range_list(FILE* file, const range_cell* list) {
    java_line(file, "new java.math.BigInteger[] {");
    ++java_level;
    int singles = 0;
    for (const range_cell* c = list; c != nullptr; c = c->next)
        if (c->flags == 0) ++singles;
    java_line_printf(file, "new java.math.BigInteger(\"%d\")", singles);
    for (const range_cell* c = list; c != nullptr; c = c->next)
        if (c->flags == 0) {
            file_printf(file, ",");
            java_line_printf(file, "new java.math.BigInteger(\"%s\")", num_to_text(bound_number(c->lower)));
        }
    for (const range_cell* c = list; c != nullptr; c = c->next) {
        if ((c->flags & RANGE_IS_RANGE) == 0 || (c->flags & RANGE_MARKER) != 0) continue;
        if ((c->flags & RANGE_LOWER_MIN) != 0) {
            file_printf(file, ", HugeRangeList.MIN_VALUE");
        } else {
            num_value low = *bound_number(c->lower);
            if ((c->flags & RANGE_LOWER_OPEN) != 0) num_add_small(&low, 1);
            file_printf(file, ",");
            java_line_printf(file, "new java.math.BigInteger(\"%s\")", num_to_text(&low));
        }
        if ((c->flags & RANGE_UPPER_MAX) != 0) {
            file_printf(file, ", HugeRangeList.MAX_VALUE");
        } else {
            num_value high = *bound_number(c->upper);
            if ((c->flags & RANGE_UPPER_OPEN) != 0) num_add_small(&high, -1);
            file_printf(file, ", new java.math.BigInteger(\"%s\")", num_to_text(&high));
        }
    }
    --java_level;
    java_line(file, "}");
}

void java_write_huge_bounds(FILE* file, const gen_type* type, int context) {
    if (!flag_on(flag::per) && !flag_on(flag::uper)) {
        if (flag_on(flag::toed))
            java_line(file, "null;");
        else
            java_line(file, context == 19 ? "null" : "null,");
        return;
    }
    range_cell* list = type->info != nullptr ? type->info->root_values : nullptr;
    list_ends ends = ends_of(type, list, true);
    bool range_form = extensible_constraint(type) && cell_count(list) > 1;
    bool bounds_form = (!ends.upper.empty() && !ends.lower.empty()) || (!ends.upper.empty() && ends.lower_min) ||
                       (!ends.lower.empty() && ends.upper_max);
    if (list == nullptr || (!range_form && !bounds_form)) {
        java_line(file, "null");
        return;
    }
    java_line(file, "new ", range_form ? "HugeRangeList (" : "HugeBounds (");
    ++java_level;
    if (!ends.lower.empty())
        java_line_printf(file, "new java.math.BigInteger(\"%s\"),", ends.lower.c_str());
    else
        java_line(file, "null,");
    if (!ends.upper.empty())
        java_line_printf(file, "new java.math.BigInteger(\"%s\")%s", ends.upper.c_str(), range_form ? "," : "");
    else
        java_line(file, range_form ? "null," : "null");
    if (range_form) java_write_huge_range_list(file, list);
    --java_level;
    java_line(file, flag_on(flag::toed) ? ");" : ")");
}

int java_oer_integer_size(const gen_type* type) {
    range_cell* list = type->info != nullptr ? type->info->root_values : nullptr;
    if (list == nullptr || extensible_constraint(type)) return 0;
    num_value* low = nullptr;
    num_value* high = nullptr;
    uint16_t marks = int_ranges_bounds(list, &low, &high);
    if (low == nullptr || high == nullptr || (marks & (RANGE_LOWER_MIN | RANGE_UPPER_MAX)) != 0) return 0;
    bool negative = low->sign != 0;
    int size = num_byte_size(high, !negative);
    if (negative) size = std::max(size, num_byte_size(low, false));
    if (size > 8) return 0;
    if (size >= 5) return 8;
    if (size >= 3) return 4;
    return size;
}

void java_write_oer_integer_size(FILE* file, const gen_type* type, int context) {
    if (!flag_on(flag::oer) && !flag_on(flag::coer)) {
        if (context == 19) file_printf(file, ",");
        return;
    }
    file_printf(file, ",");
    java_line_printf(file, "%d%s", java_oer_integer_size(type), context == 19 ? "," : "");
}

namespace {

// The members of a type's member list in the order written: list order; for an extensible
// ENUMERATED the root and the extension enumerators merged by ascending value (on equal
// values the extension enumerator first).
std::vector<const named_item*> list_members(const gen_type* type, int32_t& additions) {
    additions = 0;
    std::vector<const named_item*> members;
    if (java_kind_is(type->kind, KIND_ENUMERATED)) {
        java_enumeration enumeration = java_enumerators(type);
        if (!enumeration.extensible) return enumeration.items;
        std::vector<const named_item*> root, extension;
        for (const named_item* item : enumeration.items)
            ((item->flags & NAMED_ITEM_EXTENSION) != 0 ? extension : root).push_back(item);
        additions = static_cast<int32_t>(extension.size());
        size_t r = 0, e = 0;
        while (r < root.size() || e < extension.size()) {
            bool take_extension = r == root.size() ||
                                  (e < extension.size() && num_compare(&extension[e]->value, &root[r]->value) <= 0);
            members.push_back(take_extension ? extension[e++] : root[r++]);
        }
        return members;
    }
    const named_item_table* table = named_number_list(type);
    for (uint16_t i = 0; table != nullptr && i < table->count; ++i)
        members.push_back(&table->items[i]);
    return members;
}

// The type whose list goes into _initMemberList methods (at most one a class) and its members.
const gen_type* deferred_list_type = nullptr;
std::vector<const named_item*> deferred_members;
uint32_t deferred_entry_count = 0;

const char* member_asn1_name(const named_item* item) {
    const char* name = item->identifier != nullptr ? item->identifier : item->name;
    return name != nullptr ? name : "none";
}

void write_member_element(FILE* file, const gen_type* type, const named_item* item) {
    java_line_printf(file, "\"%s\",", member_asn1_name(item));
    java_line(file, java_long_literal(&item->value, type->line));
}

// The member-list argument of BitStringInfo, IntegerInfo, HugeIntegerInfo and
// ContainingBitStringInfo ("null" without a list), and of EnumeratedInfo with its two
// numbers after it (the extension enumerators and the first enumerator's constant).
void write_member_list(const gen_type* type, FILE* file, bool comma, bool enumerated = false) {
    int32_t additions = 0;
    std::vector<const named_item*> members = list_members(type, additions);
    if (members.empty()) {
        if (enumerated) {
            java_line(file, "null,");
            java_line(file, "0,");
            java_line(file, "null");
        } else {
            java_line(file, comma ? "null," : "null");
        }
        return;
    }
    bool hashed = members.size() > 50 && !flag_on(flag::microedition) &&
                  (flag_on(flag::xer) || flag_on(flag::cxer) || flag_on(flag::exer));
    java_line(file, hashed ? "new HashMapMemberList (" : "new MemberList (");
    ++java_level;
    int32_t split = java_options.big_enum_split;
    if (split > 0 && members.size() > static_cast<size_t>(split) && deferred_list_type == nullptr) {
        java_line(file, "_initMemberList()");
        deferred_list_type = type;
        deferred_members = members;
        const named_item_table* table = named_number_list(type);
        deferred_entry_count = table != nullptr ? table->count : static_cast<uint32_t>(members.size());
    } else {
        java_line(file, "new MemberListElement[] {");
        ++java_level;
        for (size_t i = 0; i < members.size(); ++i) {
            java_line(file, "new MemberListElement (");
            ++java_level;
            write_member_element(file, type, members[i]);
            --java_level;
            java_line(file, i + 1 < members.size() ? ")," : ")");
        }
        --java_level;
        java_line(file, "}");
    }
    --java_level;
    if (enumerated) {
        java_line(file, "),");
        java_line_printf(file, "%d,", additions);
        const char* constant = java_item_name(members.front()) != nullptr ? java_item_name(members.front())
                                                                          : members.front()->name;
        // Qualified by the class that holds the enumerators unless that is the class written.
        const gen_type* owner = java_named_items_owner(type);
        if ((java_derived_from(type) != nullptr || inline_depth > 0) && owner != java_current_class_type())
            java_line_printf(file, "%s.%s", java_type_class_name(owner, JAVA_NAME_PLAIN).c_str(), constant);
        else
            java_line(file, constant);
    } else {
        java_line(file, comma ? ")," : ")");
    }
}

// The _initMemberList methods of the deferred list: groups of -splitbigenums members each.
void write_member_list_init(FILE* file) {
    if (deferred_list_type == nullptr) return;
    int32_t limit = java_options.big_enum_split;
    size_t count = deferred_members.size();
    uint32_t groups = deferred_entry_count > 0 ? (deferred_entry_count - 1) / static_cast<uint32_t>(limit) + 1 : 0;
    java_new_line(file);
    for (uint32_t g = 0; g < groups; ++g) {
        file_printf(file, "private static void _initMemberList%u(MemberListElement[] members) {", g);
        ++java_level;
        for (size_t i = size_t(g) * size_t(limit); i < size_t(g + 1) * size_t(limit) && i < count; ++i) {
            java_line_printf(file, "members[%zu] = new MemberListElement(", i);
            ++java_level;
            write_member_element(file, deferred_list_type, deferred_members[i]);
            --java_level;
            java_line(file, ");");
        }
        --java_level;
        java_line(file, "}");
        java_new_line(file);
    }
    file_printf(file, "private static MemberListElement[] _initMemberList() {");
    ++java_level;
    java_line_printf(file, "MemberListElement[] members = new MemberListElement[%zu];", count);
    for (uint32_t g = 0; g < groups; ++g)
        java_line_printf(file, "_initMemberList%u(members);", g);
    java_line(file, "return members;");
    --java_level;
    java_line(file, "}");
    java_new_line(file);
    deferred_list_type = nullptr;
    deferred_members.clear();
}

// The types whose field descriptors go into init_field methods, in the order met, and the
// running numbers of the methods referred to and defined within one class.
std::vector<const gen_type*> split_queue;
int init_field_referenced = 0;
int init_field_defined = 0;
// The types whose tag decoders are written as init_decoder methods, and the two counters.
std::vector<const gen_type*> decoder_split_queue;
int init_decoder_referenced = 0;
int init_decoder_defined = 0;

int32_t split_limit() {
    return java_options.typeinfo_split_limit > 0 ? java_options.typeinfo_split_limit : 200;
}

const char* field_info_prefix(const gen_type* owner) {
    return owner->kind == GK_CHOICE ? "" : owner->kind == GK_CLASS ? "InfoObject" : "Sequence";
}

// The flags of a component for its field descriptor: 8 for an extension addition of a
// CHOICE; for other additions 0x80 inside version brackets, plus 8 outside brackets or
// while the bracket parity is set (it flips with each change of the group bit).
struct addition_flags {
    bool parity = false;
    bool started = false;
    bool last_group = false;
    uint32_t next(const gen_type* owner, const gen_field& field) {
        if ((field.flags & GEN_FIELD_EXTENSION) == 0) return 0;
        if (owner->kind == GK_CHOICE) return 8;
        bool brackets = (field.flags & GEN_FIELD_VERSION_BRACKET) != 0;
        bool group = (field.flags & GEN_FIELD_ALTERNATE) != 0;
        if (started && group != last_group) parity = !parity;
        started = true;
        last_group = group;
        uint32_t flags = brackets ? 0x80 : 0;
        if (!brackets || parity) flags |= 8;
        return flags;
    }
};

// One field descriptor without its closing parenthesis.
void write_field_info(FILE* file, const gen_type* owner, const gen_field& field, int32_t index, uint32_t flags) {
    java_line(file, "new ", field_info_prefix(owner), "FieldInfo (");
    ++java_level;
    const gen_type* type = field.type;
    if (type != nullptr && type->kind == GK_TYPE_FIELD_SETTING) {
        // A type field of an information object class holds any type.
        java_line(file, "new TypeInfoRef (");
        ++java_level;
        java_write_qname(file, "com.vyr.asn1", "ASN1Type", "", false);
        --java_level;
        java_line(file, "),");
    } else {
        java_write_typeinfo_ref(file, type, true);
    }
    if (field.name != nullptr && flag_on(flag::debug))
        java_line_printf(file, "\"%s\",", field.name);
    else
        java_line(file, "null,");
    if (is_userfield(type))
        java_line(file, "-1,");
    else
        java_line_printf(file, "%d,", index);
    java_write_fieldinfo_flags(&field, file, flags, owner->kind != GK_CHOICE);
    if (owner->kind != GK_CHOICE) {
        const char* constant = java_field_of(&field).default_name;
        if (field.default_value == nullptr || constant == nullptr) {
            java_line(file, "null");
        } else if (inline_depth > 0) {
            // The DEFAULT member belongs to the class of the component's own structure,
            // which is not the class whose descriptor takes the fields in.
            const gen_type* holder = class_type_of(owner);
            const gen_type* outer = java_current_class_type();
            if (holder != nullptr) {
                java_line_printf(file, "%s.%s", java_type_class_name(holder, JAVA_NAME_PLAIN).c_str(), constant);
            } else {
                const char* outer_name =
                    outer != nullptr && java_marks_exist(outer) ? java_marks_of(outer).class_name : nullptr;
                if (outer_name != nullptr)
                    java_line_printf(file, "%s.%s", outer_name, constant);
                else
                    java_line(file, constant);
            }
        } else {
            java_line(file, constant);
        }
    }
    --java_level;
}

bool written_component(const gen_field& field) {
    return !is_marker(field) && !is_removed(field);
}

// The named type whose structure information a type made from a defining type shares: the
// wrapped types (reference, tag, constraint) followed to the first whose record has an
// assigned name and whose generated type holds the same structure information; none for
// a type without the mark or for a parameterized instance.
const gen_type* defining_named_type(const gen_type* type) {
    if (type == nullptr || (type->flags2 & GEN_TYPE2_FROM_DEFINING) == 0 || type->detail == nullptr)
        return nullptr;
    if (type->info != nullptr && (type->info->check_flags & TYPE_CHECK_INSTANCE) != 0) return nullptr;
    const type_node* node = type->node;
    for (int guard = 0; node != nullptr && guard < 1000; ++guard) {
        if (node->form != FORM_REFERENCE && node->form != FORM_TAGGED && node->form != FORM_CONSTRAINED)
            return nullptr;
        const type_node* inner = node->payload[1].type;
        if (inner == nullptr || inner == node) return nullptr;
        const type_info* info = inner->info;
        const gen_type* generated = inner->generated != nullptr ? inner->generated
                                    : info != nullptr           ? info->generated
                                                                : nullptr;
        if (info != nullptr && info->assigned_name != nullptr && generated != nullptr && generated != type &&
            generated->detail == type->detail && java_marks_exist(generated) &&
            java_marks_of(generated).class_name != nullptr)
            return generated;
        node = inner;
    }
    return nullptr;
}

// Whether a component's type record carries constraints of its own; the field descriptors
// are then written out rather than shared.
bool component_constrained(const gen_type* type) {
    const structure_info* structure = structure_of(type);
    for (int32_t i = 0; structure != nullptr && structure->fields != nullptr && i < structure->field_count;
         ++i) {
        const gen_type* field = structure->fields[i].type;
        if (field != nullptr && field->info != nullptr && field->info->constraints != nullptr) return true;
    }
    return false;
}

// A FieldsRef (which 1) or TagDecodersRef (which 2) to the named type that a type made from
// a defining type shares its components with: "new <class> (" and the named type's QName.
bool write_ref_argument(const gen_type* type, FILE* file, int which, bool comma) {
    const gen_type* named = defining_named_type(type);
    if (named == nullptr) return false;
    if (which == 1 && component_constrained(type)) return false;
    std::string package;
    std::string name;
    java_type_qname(named, package, name);
    java_line_printf(file, "new %s (", which == 1 ? "FieldsRef" : "TagDecodersRef");
    ++java_level;
    java_write_qname(file, package.c_str(), name.c_str(), "", false);
    --java_level;
    java_line(file, comma ? ")," : ")");
    return true;
}

// The identification that the constraints of an EMBEDDED PDV or CHARACTER STRING type fix:
// the alternative ("syntaxes" or "fixed") and the value given for it, counted over every
// constraint that fixes one.
struct pdv_identification {
    int count = 0;
    const char* alternative = nullptr;
    value_node* value = nullptr;      // the value constraint of "syntaxes", or none
    const gen_value* built = nullptr; // the alternative's value taken from a whole CHOICE value
};

const int MAX_CONSTRAINT_DEPTH = 64;

const char* entry_name(const named_constraint* entry) {
    return entry != nullptr && entry->name != nullptr ? atom_text(entry->name) : "";
}

// The single value of a value constraint (a list of one, parenthesised or not), or none.
value_node* single_value_of(const constraint_node* list, int depth) {
    if (list == nullptr || list->next != nullptr || depth > MAX_CONSTRAINT_DEPTH) return nullptr;
    if (list->kind == CONSTRAINT_PARENTHESISED) return single_value_of(list->operand[0].element, depth + 1);
    return list->kind == CONSTRAINT_SINGLE_VALUE ? list->operand[0].value : nullptr;
}

const gen_field* field_named(const gen_type* type, const char* name) {
    const structure_info* structure = structure_of(type);
    for (int32_t i = 0; structure != nullptr && structure->fields != nullptr && i < structure->field_count;
         ++i)
        if (structure->fields[i].name != nullptr && std::strcmp(structure->fields[i].name, name) == 0)
            return &structure->fields[i];
    return nullptr;
}

// The elements of the constraint list of the component "identification".
void scan_identification(const constraint_node* list, const gen_type* identification,
                         pdv_identification& found, int depth) {
    if (depth > MAX_CONSTRAINT_DEPTH) return;
    for (const constraint_node* e = list; e != nullptr; e = e->next) {
        switch (e->kind) {
        case CONSTRAINT_PARENTHESISED:
        case CONSTRAINT_INTERSECTION:
            scan_identification(e->operand[0].element, identification, found, depth + 1);
            break;
        case CONSTRAINT_WITH_COMPONENTS:
            for (const named_constraint* n = e->operand[0].named; n != nullptr; n = n->next) {
                const char* name = entry_name(n);
                if (std::strcmp(name, "fixed") == 0 &&
                    (n->presence == PRESENCE_PRESENT || n->constraint != nullptr)) {
                    ++found.count;
                    found.alternative = "fixed";
                } else if (std::strcmp(name, "syntaxes") == 0 &&
                           single_value_of(n->constraint, 0) != nullptr) {
                    ++found.count;
                    found.alternative = "syntaxes";
                    found.value = single_value_of(n->constraint, 0);
                }
            }
            break;
        case CONSTRAINT_SINGLE_VALUE: {
            // A value of the identification CHOICE itself.
            if (e->operand[0].value == nullptr || identification == nullptr) break;
            auto* out = static_cast<gen_value*>(getmem(uint32_t(sizeof(gen_value))));
            build_gen_value(e->operand[0].value, identification->node, out, "constraint value",
                            GEN_VALUE_NO_VARIABLE);
            const auto* chosen = static_cast<const gen_field*>(out->data);
            if (chosen == nullptr || chosen->name == nullptr) break;
            if (std::strcmp(chosen->name, "fixed") != 0 && std::strcmp(chosen->name, "syntaxes") != 0) break;
            ++found.count;
            found.alternative = chosen->name;
            found.built = static_cast<const gen_value*>(out->datum);
            break;
        }
        default:
            break;
        }
    }
}

void scan_pdv_constraints(const constraint_node* list, const gen_type* identification,
                          pdv_identification& found, int depth) {
    if (depth > MAX_CONSTRAINT_DEPTH) return;
    for (const constraint_node* e = list; e != nullptr; e = e->next) {
        if (e->kind == CONSTRAINT_PARENTHESISED || e->kind == CONSTRAINT_INTERSECTION)
            scan_pdv_constraints(e->operand[0].element, identification, found, depth + 1);
        else if (e->kind == CONSTRAINT_WITH_COMPONENTS)
            for (const named_constraint* n = e->operand[0].named; n != nullptr; n = n->next)
                if (std::strcmp(entry_name(n), "identification") == 0 && n->constraint != nullptr)
                    scan_identification(n->constraint, identification, found, depth + 1);
    }
}

// The fixed identification of an EMBEDDED PDV or CHARACTER STRING descriptor: the value of
// the identification CHOICE when exactly one constraint fixes its alternative to "syntaxes"
// or "fixed", else "null".
void write_pdv_identification(const gen_type* type, FILE* file) {
    const gen_field* identification = field_named(type, "identification");
    const gen_type* choice = identification != nullptr ? identification->type : nullptr;
    pdv_identification found;
    scan_pdv_constraints(constraints_of(type), choice, found, 0);
    const gen_field* alternative =
        found.count == 1 && choice != nullptr ? field_named(choice, found.alternative) : nullptr;
    if (alternative == nullptr) {
        java_line(file, "null");
        return;
    }
    const char* cls = "com.vyr.asn1.EmbeddedPDV.Identification";
    java_line_printf(file, "%s.createIdentificationWith%s (", cls, java_member_name(alternative));
    ++java_level;
    java_new_line(file);
    if (std::strcmp(found.alternative, "fixed") == 0) {
        file_printf(file, "com.vyr.asn1.Null.VALUE");
    } else {
        const gen_value* value = found.built;
        if (value == nullptr && found.value != nullptr && alternative->type != nullptr) {
            auto* out = static_cast<gen_value*>(getmem(uint32_t(sizeof(gen_value))));
            build_gen_value(found.value, alternative->type->node, out, "constraint value",
                            GEN_VALUE_NO_VARIABLE);
            if (out->type == nullptr) out->type = alternative->type;
            value = out;
        }
        java_value_writer_state saved = java_value_writer;
        java_value_writer.nested = true;
        java_value_writer.in_constraint = true;
        java_write_value(file, value, nullptr, "com.vyr.asn1.EmbeddedPDV.Identification.Syntaxes");
        java_value_writer = saved;
    }
    --java_level;
    file_printf(file, ")");
}

// The components of a structured type: "new Fields (" with the field descriptors inline,
// or, for a type with more components than the split limit, calls of init_field methods.
void write_fields(const gen_type* type, FILE* file) {
    if (write_ref_argument(type, file, 1, true)) return;
    const structure_info* structure = structure_of(type);
    java_line(file, "new Fields (");
    ++java_level;
    java_line(file, "new ", field_info_prefix(type), "FieldInfo[] {");
    ++java_level;
    int32_t components = 0;
    for (int32_t i = 0; structure != nullptr && structure->fields != nullptr && i < structure->field_count; ++i)
        if (written_component(structure->fields[i])) ++components;
    bool split = components > split_limit();
    if (split) split_queue.push_back(type);
    addition_flags additions;
    int32_t index = 0;
    bool first = true;
    for (int32_t i = 0; structure != nullptr && structure->fields != nullptr && i < structure->field_count; ++i) {
        const gen_field& field = structure->fields[i];
        if (!written_component(field)) continue;
        uint32_t flags = additions.next(type, field);
        if (!first) {
            if (split)
                file_printf(file, ",");
            else
                java_line(file, "),");
        }
        first = false;
        if (split)
            java_line_printf(file, "init_field%d()", init_field_referenced++);
        else
            write_field_info(file, type, field, index, flags);
        if (!is_userfield(field.type)) ++index;
    }
    if (!split && !first) java_line(file, ")");
    --java_level;
    java_line(file, "}");
    --java_level;
    java_line(file, "),");
}

// The init_field methods of the split types, in the order they were met.
void write_field_init_methods(FILE* file) {
    for (size_t q = 0; q < split_queue.size(); ++q) {
        const gen_type* type = split_queue[q];
        const structure_info* structure = structure_of(type);
        addition_flags additions;
        int32_t index = 0;
        for (int32_t i = 0; structure != nullptr && structure->fields != nullptr && i < structure->field_count; ++i) {
            const gen_field& field = structure->fields[i];
            if (!written_component(field)) continue;
            uint32_t flags = additions.next(type, field);
            java_line_printf(file, "private static %sFieldInfo init_field%d() { return", field_info_prefix(type),
                             init_field_defined++);
            ++java_level;
            write_field_info(file, type, field, index, flags);
            java_line(file, ");");
            --java_level;
            java_line(file, "}");
            if (!is_userfield(field.type)) ++index;
        }
    }
    split_queue.clear();
}

// The tag decoders of the runs of components of a SEQUENCE, EMBEDDED PDV or CHARACTER
// STRING: "new TagDecoders (" with one decoder a run, or, for a type with more runs than the
// split limit, calls of init_decoder methods written after the descriptor; "null" for a
// type without runs.
void write_tag_decoders(const gen_type* type, FILE* file, bool comma) {
    std::vector<tag_set*> runs = sequence_run_tag_sets(const_cast<gen_type*>(type));
    if (!runs.empty() && write_ref_argument(type, file, 2, comma)) return;
    if (runs.empty()) {
        java_line(file, comma ? "null," : "null");
        return;
    }
    // split with the fields (written just before), or for the number of decoders
    bool split = static_cast<int32_t>(runs.size()) > split_limit() ||
                 std::find(split_queue.begin(), split_queue.end(), type) != split_queue.end();
    java_line(file, "new TagDecoders (");
    ++java_level;
    java_line(file, "new TagDecoder[] {");
    ++java_level;
    for (size_t i = 0; i < runs.size(); ++i) {
        bool last = i + 1 == runs.size();
        if (split)
            java_line_printf(file, "init_decoder%d()%s", init_decoder_referenced++, last ? "" : ",");
        else
            java_write_tag_decoder(file, runs[i], type, !last);
    }
    --java_level;
    java_line(file, "}");
    --java_level;
    java_line(file, comma ? ")," : ")");
    if (split) decoder_split_queue.push_back(type);
}

// The init_decoder methods of the types whose tag decoders were split.
void write_decoder_init_methods(FILE* file) {
    for (const gen_type* type : decoder_split_queue) {
        for (tag_set* run : sequence_run_tag_sets(const_cast<gen_type*>(type))) {
            java_line_printf(file, "private static TagDecoder init_decoder%d() { return", init_decoder_defined++);
            ++java_level;
            java_write_tag_decoder(file, run, type, false);
            file_printf(file, ";");
            --java_level;
            java_line(file, "}");
        }
    }
    decoder_split_queue.clear();
}

bool exer_applies(const gen_type* type) {
    return flag_on(flag::exer) && type->exer_record != nullptr;
}

// The E-XER arguments of a CHOICE or SET descriptor: the element decoder of its content
// and, for a SET, the decoder of its attributes.
void write_exer_collection_decoders(const gen_type* type, FILE* file) {
    if (!exer_applies(type)) return;
    file_printf(file, ",");
    if (type->kind == GK_SET) {
        java_write_set_xtag_decoder(type, file);
        file_printf(file, ",");
        java_write_attribute_xtag_decoder(type, file);
    } else {
        java_write_choice_xtag_decoder(type, file);
    }
}

// The E-XER arguments of a SEQUENCE descriptor: the position of the first root component
// that follows the extension additions, the decoder of the USE-ORDER form and the decoders
// of the components.
void write_exer_sequence_decoders(const gen_type* type, FILE* file) {
    if (!exer_applies(type)) return;
    file_printf(file, ",");
    const structure_info* structure = structure_of(type);
    int32_t count = structure != nullptr ? structure->field_count : 0;
    int32_t after = type->ext_count == 0 ? 0 : count - type->userfields_before - type->ext_count + 1;
    java_line_printf(file, "%d,", after);
    java_write_set_xtag_decoder(type, file);
    file_printf(file, ",");
    java_write_xtag_decoders(type, file);
}

// The deferred (underlying) type of a deferred-component wrapper, or none.
const gen_type* deferred_type(const gen_type* type) {
    return java_deferred_content(type);
}

// Whether an untagged open type decoded automatically: one type or component relation
// constraint (an extension marker may follow) and no mark against checking.
bool automatic_open_type(const gen_type* type) {
    if (!flag_on(flag::autoencdec)) return false;
    const constraint_node* first = constraints_of(type);
    if (first == nullptr) return false;
    const constraint_node* next = first->next;
    if (next != nullptr && (next->kind != CONSTRAINT_EXTENSIBLE || next->next != nullptr)) return false;
    if (first->kind != CONSTRAINT_TYPE && first->kind != CONSTRAINT_COMPONENT_RELATION) return false;
    return type->info == nullptr || (type->info->directives[1] & DIR2_NO_CONSTRAIN) == 0;
}

void write_type_name_qname(FILE* file, const gen_type* type, bool comma) {
    std::string package, name;
    java_type_qname(type, package, name);
    java_write_qname(file, package.c_str(), name.c_str(), "", comma);
}

} // namespace

int java_typeinfo_class(const gen_type* type) {
    if (type == nullptr) return JAVA_NO_TYPEINFO;
    int32_t kind = type->kind;
    switch (kind) {
    case GK_BIT_STRING_UNBOUNDED:
    case JK_HUGE_BIT_STRING:
        return TI_BIT_STRING;
    case GK_CHOICE:
        return TI_CHOICE;
    case GK_SET_OF_ARRAY:
    case GK_SET_OF_LINKED:
    case GK_SET_OF_UNBOUNDED:
    case GK_SEQUENCE_OF_ARRAY:
    case GK_SEQUENCE_OF_LINKED:
    case GK_SEQUENCE_OF_UNBOUNDED:
    case GK_SET_OF_DLINKED:
    case GK_SEQUENCE_OF_DLINKED:
    case JK_HUGE_SET_OF:
    case JK_HUGE_SEQUENCE_OF:
        return TI_CONTAINER;
    case GK_EMBEDDED_PDV:
    case GK_CHARACTER_STRING:
        return TI_EMBEDDED_PDV;
    case GK_ENUMERATED:
    case GK_ENUMERATED_UNSIGNED:
        return TI_ENUMERATED;
    case GK_INTEGER:
    case GK_INTEGER_UNSIGNED:
        return TI_INTEGER;
    case GK_SEQUENCE:
    case GK_CLASS:
        return TI_SEQUENCE;
    case GK_SET:
        return TI_SET;
    case GK_NULL:
    case GK_BOOLEAN:
    case GK_UTC_TIME:
    case GK_GENERALIZED_TIME:
    case GK_TYPE_FIELD_SETTING:
        return TI_TYPE;
    case GK_OPEN_TYPE:
    case JK_HUGE_OPEN_TYPE:
        return automatic_open_type(type) ? TI_OPEN_TYPE : TI_TYPE;
    case GK_ANY_INLINE:
    case GK_ANY:
    case GK_ANY_LINKED:
    case GK_ANY_DLINKED:
        // ANY holds an encoding as an open type does; its descriptor carries its tags.
        return TI_TYPE;
    case GK_OCTET_STRING_UNBOUNDED:
    case GK_OID_UNBOUNDED:
    case GK_OID_ENCODED:
    case GK_RELATIVE_OID_ENCODED:
    case JK_HUGE_OCTET_STRING:
        return TI_VECTOR;
    case GK_OPEN_TYPE_DEFER:
    case GK_OPEN_TYPE_OBJHANDLE:
    case JK_HUGE_DEFERRED:
        return TI_DEFERRED;
    case GK_TIME:
        return TI_TIME;
    case GK_HUGE_INTEGER:
        return TI_HUGE_INTEGER;
    case GK_REAL:
    case GK_REAL_DECIMAL:
    case GK_REAL_MIXED:
        return TI_REAL;
    case GK_CONTENTS_WRAPPER: {
        const gen_type* container = java_containing_container(type);
        bool bits = container != nullptr && bit_string_kind(container->kind);
        if (lean()) return bits ? TI_BIT_STRING : TI_VECTOR;
        return bits ? TI_CONTAINING_BIT_STRING : TI_CONTAINING_OCTET_STRING;
    }
    default:
        break;
    }
    if (string_kind(kind)) return kmc_string_class(java_runtime_class_name(type)) ? TI_KMC_STRING : TI_VECTOR;
    return JAVA_NO_TYPEINFO;
}

const char* java_typeinfo_class_name(int number) {
    return number >= 0 && number < JAVA_NO_TYPEINFO ? class_names[number] : nullptr;
}

void java_type_qname(const gen_type* type, std::string& package, std::string& name) {
    const gen_type* named = class_type_of(type);
    if (named != nullptr) {
        const java_type_marks& marks = java_marks_of(named);
        const module_record* module = marks.module != nullptr ? marks.module : named->module;
        package = module != nullptr ? java_module_package(module) : "";
        name = marks.enclosing_class != nullptr ? nested_type_path(named) : marks.class_name;
        return;
    }
    package = "com.vyr.asn1";
    name = runtime_asn1_name(type);
}

void java_write_tags(const gen_type* type, FILE* file) {
    bool userfield = is_userfield(type);
    if (type->kind == GK_VALUE_SET || userfield) {
        java_line(file, "new Tags (null),");
        return;
    }
    uint32_t count = short_array_count(type->tags);
    java_line(file, "new Tags (");
    ++java_level;
    bool any = false;
    for (uint32_t i = 0; i < count && type->tags->slots != nullptr; ++i)
        any = any || type->tags->slots[i] != 0;
    if (!any) {
        java_line(file, "null");
    } else {
        java_line(file, "new short[] {");
        ++java_level;
        bool first = true;
        for (uint32_t i = 0; i < count; ++i) {
            uint16_t word = type->tags->slots[i];
            if (word == 0) continue;
            if (!first) file_printf(file, ",");
            first = false;
            java_line_printf(file, "%s0x%04x", (word & 0x8000) != 0 ? "(short)" : "", word);
        }
        --java_level;
        java_line(file, "}");
    }
    if (flag_on(flag::exer) && type->exer_record != nullptr) {
        file_printf(file, ",");
        java_write_xtags(type, file);
    }
    --java_level;
    java_line(file, "),");
}

uint32_t tag_list_extension_index(const tag_set* set, const gen_type* type) {
    uint32_t count = tag_set_count(set);
    if (set == nullptr || set == empty_tag_set() || set == error_tag_set() || set->entries == nullptr) return 0;
    for (uint32_t i = 0; i < count; ++i) {
        const tag_set_entry& entry = set->entries[i];
        if (entry.tag != 0) continue;
        // The entry for unknown extensions: it stands at the extension marker, so the
        // position that follows the root components is the one of the first addition.
        const structure_info* structure = type != nullptr ? structure_of(type) : nullptr;
        if (structure == nullptr || structure->fields == nullptr) return tag_entry_position(entry);
        for (int32_t f = 0; f < structure->field_count; ++f) {
            const gen_field& field = structure->fields[f];
            if (!is_marker(field) && (field.flags & GEN_FIELD_EXTENSION) != 0)
                return static_cast<uint32_t>(java_field_index(type, static_cast<uint32_t>(f))) + 1;
        }
        return static_cast<uint32_t>(java_field_index(type, static_cast<uint32_t>(structure->field_count))) + 1;
    }
    return 0;
}

void java_write_tag_decoder(FILE* file, const tag_set* set, const gen_type* type, bool comma) {
    uint32_t count = tag_set_count(set);
    bool absent = set == nullptr || set == empty_tag_set() || set == error_tag_set() || set->entries == nullptr;
    bool tagged = false;
    for (uint32_t i = 0; !absent && i < count; ++i)
        tagged = tagged || set->entries[i].tag != 0;
    if (absent || !tagged) {
        java_line(file, comma ? "null," : "null");
        return;
    }
    uint32_t extension = tag_list_extension_index(set, type);
    java_line(file, extension != 0 ? "new ExtensibleTagDecoder (" : "new TagDecoder (");
    ++java_level;
    java_line(file, "new TagDecoderElement[] {");
    ++java_level;
    bool first = true;
    for (int pass = 0; pass < 2; ++pass) {
        for (uint32_t i = 0; i < count; ++i) {
            const tag_set_entry& entry = set->entries[i];
            if (entry.tag == 0) continue;
            bool negative = (entry.tag & 0x8000) != 0;
            if (negative != (pass == 0)) continue;
            if (!first) file_printf(file, ",");
            first = false;
            uint32_t position = tag_entry_position(entry);
            int32_t index = type != nullptr && position > 0 ? java_field_index(type, position - 1)
                                                            : static_cast<int32_t>(position) - 1;
            java_line_printf(file, "new TagDecoderElement((short)0x%04x, %d)", entry.tag, index);
        }
    }
    --java_level;
    java_line(file, "}");
    if (extension != 0) {
        file_printf(file, ",");
        java_line_printf(file, "%u", extension - 1);
    }
    --java_level;
    java_line(file, comma ? ")," : ")");
}

void java_write_typeinfo_args(const gen_type* type, FILE* file, int number) {
    ++java_level;
    java_write_tags(type, file);
    write_type_name_qname(file, type, true);
    const gen_type* named = type;
    if (number == TI_DEFERRED && deferred_type(type) != nullptr) named = deferred_type(type);
    java_write_type_qname(file, named);
    java_write_typeinfo_flags(file, type);
    if (number != TI_CONTAINING_BIT_STRING && number != TI_CONTAINING_OCTET_STRING)
        write_constraints(type, file, number != TI_TYPE);
    switch (number) {
    case TI_BIT_STRING: {
        const gen_type* bits = type->kind == GK_CONTENTS_WRAPPER ? java_containing_container(type) : type;
        java_write_bounds(file, bits != nullptr ? bits : type, 0);
        write_member_list(bits != nullptr ? bits : type, file, false);
        break;
    }
    case TI_CHOICE:
    case TI_SET:
        write_fields(type, file);
        java_line_printf(file, "%d,", extension_additions(type));
        java_write_tag_decoder(file, tag_set_of(type), type, false);
        write_exer_collection_decoders(type, file);
        break;
    case TI_CONTAINER: {
        const gen_type* element = static_cast<const gen_type*>(type->detail);
        const char* element_name = nullptr;
        java_write_bounds(file, type, 0);
        if (element != nullptr) {
            java_write_typeinfo_ref(file, element, element_name != nullptr);
        } else {
            java_line(file, "null");
        }
        break;
    }
    case TI_EMBEDDED_PDV:
        write_fields(type, file);
        write_tag_decoders(type, file, true);
        write_pdv_identification(type, file);
        break;
    case TI_ENUMERATED:
        write_member_list(type, file, false, true);
        break;
    case TI_INTEGER:
        java_write_bounds(file, type, 0);
        write_member_list(type, file, false);
        // The OER size is the last argument; without OER the list ends after the members.
        java_write_oer_integer_size(file, type, 0);
        break;
    case TI_KMC_STRING:
        java_write_bounds(file, type, 0);
        java_write_pa_info(file, type);
        break;
    case TI_SEQUENCE:
        write_fields(type, file);
        java_line_printf(file, "%d,", extension_additions(type));
        write_tag_decoders(type, file, false);
        write_exer_sequence_decoders(type, file);
        break;
    case TI_VECTOR:
        java_write_bounds(file, type, 13);
        break;
    case TI_DEFERRED: {
        const gen_type* deferred = deferred_type(type);
        if (deferred != nullptr)
            java_write_typeinfo_ref(file, deferred, false);
        else
            java_line(file, "null");
        break;
    }
    case TI_OPEN_TYPE:
        java_write_type_constraints(type, file, false, true);
        break;
    case TI_CONTAINING_BIT_STRING:
    case TI_CONTAINING_OCTET_STRING: {
        const gen_type* container = java_containing_container(type);
        const structure_info* structure = structure_of(type);
        const gen_type* contained =
            structure != nullptr && structure->fields != nullptr && structure->field_count > 1 ? structure->fields[1].type
                                                                                               : nullptr;
        write_constraints(container != nullptr ? container : type, file, true);
        java_write_bounds(file, container != nullptr ? container : type, 0);
        if (number == TI_CONTAINING_BIT_STRING) write_member_list(container != nullptr ? container : type, file, true);
        if (contained == nullptr || contained == container)
            java_line(file, "null,");
        else
            java_write_typeinfo_ref(file, contained, true);
        java_line(file, "");
        java_write_encoded_by(type, file, false);
        break;
    }
    case TI_TIME:
        java_write_time_settings_arg(file, type);
        file_printf(file, ",");
        java_new_line(file);
        java_write_per_time(type, file);
        break;
    case TI_HUGE_INTEGER:
        java_write_bounds(file, type, 19);
        write_member_list(type, file, false);
        java_write_oer_integer_size(file, type, 19);
        if (!flag_on(flag::oer) && !flag_on(flag::coer)) java_line(file, "0,");
        java_write_huge_bounds(file, type, 19);
        break;
    case TI_REAL:
        // The form the values are kept in: 0 double, 1 decimal text, 2 either.
        java_line_printf(file, "%d", type->kind == GK_REAL_DECIMAL ? 1 : type->kind == GK_REAL_MIXED ? 2 : 0);
        break;
    default:
        break;
    }
    --java_level;
}

void java_write_typeinfo_ref(FILE* file, const gen_type* type, bool comma) {
    int number = java_typeinfo_class(type);
    if (number == JAVA_NO_TYPEINFO) {
        java_line(file, comma ? "null," : "null");
        return;
    }
    java_line(file, "new TypeInfoRef (");
    ++java_level;
    const gen_type* named = class_type_of(type);
    bool same_as_named = named != nullptr && (named == type || (type->info != nullptr && named->info != nullptr &&
                                                                 type->info->constraints == nullptr &&
                                                                 type->tags == named->tags));
    // A recursive type (a tagged use of a CHOICE inside itself) is written out twice along
    // one path and then named: written out to the depth limit, the descriptors of such a
    // type pass the size that javac allows for a class's initializer.
    int repeats = 0;
    for (const gen_type* open : inlined_types)
        repeats += open == type;
    if (!same_as_named && inline_depth < MAX_INLINE_DEPTH && repeats < 2) {
        ++inline_depth;
        inlined_types.push_back(type);
        java_line(file, "new ", java_typeinfo_class_name(number), " (");
        java_write_typeinfo_args(type, file, number);
        java_line(file, ")");
        inlined_types.pop_back();
        --inline_depth;
    } else if (flag_on(flag::microedition) && java_kind_is(type->kind, KIND_ENUMERATED) && named != nullptr) {
        std::string package, name;
        java_type_qname(type, package, name);
        java_line_printf(file, "%s.%s.getStaticTypeInfo()", package.c_str(), name.c_str());
    } else {
        write_type_name_qname(file, type, false);
    }
    --java_level;
    java_line(file, comma ? ")," : ")");
}

void java_write_type_metadata(FILE* file, const gen_type* type) {
    int number = java_typeinfo_class(type);
    if (number == JAVA_NO_TYPEINFO) return;
    const char* class_name = java_marks_exist(type) ? java_marks_of(type).class_name : nullptr;
    if (class_name == nullptr) return;
    const char* info_class = java_typeinfo_class_name(number);
    javadoc_line(file, " * Initialize the type descriptor");
    file_printf(file, "private static final %s c_typeinfo = new %s (", info_class, info_class);
    inline_depth = 0;
    inlined_types.clear();
    deferred_list_type = nullptr;
    deferred_members.clear();
    split_queue.clear();
    decoder_split_queue.clear();
    init_field_referenced = 0;
    init_field_defined = 0;
    init_decoder_referenced = 0;
    init_decoder_defined = 0;
    java_write_typeinfo_args(type, file, number);
    java_line(file, ");");
    java_new_line(file);
    if (!split_queue.empty()) {
        write_field_init_methods(file);
        java_new_line(file);
    }
    if (!decoder_split_queue.empty()) {
        write_decoder_init_methods(file);
        java_new_line(file);
    }
    write_member_list_init(file);
    java_write_typeinfo_accessors(file, class_name);
    if (java_kind_is(type->kind, KIND_ENUMERATED)) java_write_unknown_enumerator_methods(file, type, class_name);
    if (type->kind == GK_CHOICE && java_type_has_extension_marker(type) && java_derived_from(type) == nullptr) {
        javadoc_line(file, " * Check the current selection on unknown extension");
        file_printf(file, "public final boolean hasUnknownExtension()");
        java_braced_statement(file, "return getChosenFlag() > %d;", alternative_count(type));
    }
}

void java_write_oset_typeinfo(FILE* file, const gen_type* class_type, const char* set_class_name) {
    javadoc_line(file, " * Initialize the type descriptor");
    file_printf(file, "private static final ContainerInfo c_typeinfo = new ContainerInfo (");
    ++java_level;
    java_line(file, "null,");
    std::string package, name;
    java_type_qname(class_type, package, name);
    std::string set_name = name + "_OSET";
    if (set_class_name != nullptr) {
        size_t dot = name.rfind('.');
        set_name = (dot == std::string::npos ? "" : name.substr(0, dot + 1)) + set_class_name;
    }
    java_write_qname(file, package.c_str(), set_name.c_str(), "", true);
    java_write_type_qname(file, class_type);
    java_line(file, "0,");
    java_line(file, "null,");
    java_line(file, "null,");
    java_write_typeinfo_ref(file, class_type, false);
    --java_level;
    java_line(file, ");");
    java_new_line(file);
    java_write_typeinfo_accessors(file, set_class_name != nullptr ? set_class_name : name.c_str());
}

void java_write_named_bit_list(FILE* file, const gen_type* type) {
    write_member_list(type, file, false);
    file_printf(file, ";");
    write_member_list_init(file);
}
