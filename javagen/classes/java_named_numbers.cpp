// Named numbers, named bits and enumerations.
#include "javagen/classes/java_named_numbers.h"

#include <string>
#include <vector>

#include "compiler/basic/files.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/num_value.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/generated_model.h"
#include "javagen/classes/java_constructors.h"
#include "javagen/classes/java_kinds.h"
#include "javagen/classes/java_names.h"
#include "javagen/classes/java_writer.h"
#include "javagen/driver/java_literals.h"
#include "javagen/driver/java_marks.h"
#include "javagen/driver/java_options.h"
#include "javagen/metadata/java_enum_methods.h"
#include "javagen/metadata/java_value_writers.h"

namespace {

// The column that lists of items keep to.
constexpr size_t LINE_LIMIT = 79;

const char* item_name(const named_item* item) {
    const char* name = java_item_name(item);
    return name != nullptr ? name : item->name;
}

const char* item_identifier(const named_item* item) {
    return item->identifier != nullptr ? item->identifier : item->name;
}

bool bit_string_kind(int32_t kind) {
    switch (kind) {
    case GK_BIT_STRING_PADDED_INT:
    case GK_BIT_STRING_PADDED:
    case GK_BIT_STRING_UNBOUNDED:
    case GK_BIT_STRING_VARYING:
    case GK_BIT_STRING_UNBOUNDED_LINKED:
    case GK_BIT_STRING_VARYING_LINKED:
    case GK_BIT_STRING_UNBOUNDED_DLINKED:
    case GK_BIT_STRING_VARYING_DLINKED:
    case JK_HUGE_BIT_STRING:
        return true;
    default:
        return false;
    }
}

bool integer_kind(int32_t kind) {
    return kind == GK_INTEGER || kind == GK_INTEGER_UNSIGNED || kind == GK_HUGE_INTEGER;
}

// The named items of a type in their order (enumerations: as the class lists them).
std::vector<const named_item*> items_of(const gen_type* type) {
    if (java_kind_is(type->kind, KIND_ENUMERATED)) return java_enumerators(type).items;
    type = java_named_items_owner(type);
    std::vector<const named_item*> items;
    const named_item_table* table = named_number_list(type);
    for (uint16_t i = 0; table != nullptr && i < table->count; ++i)
        items.push_back(&table->items[i]);
    return items;
}

// Whether the list is built in initialiser methods of at most "-splitbigenums" members.
bool split(size_t count) {
    return java_options.big_enum_split > 0 && count > size_t(java_options.big_enum_split);
}

// The instances of the class, one per item: the array cNamedNumbers, built in chunks when
// the list is big.
void write_instances(FILE* file, const std::vector<const named_item*>& items, const char* class_name,
                     const char* javadoc_first_line, const char* visibility, int32_t line) {
    auto instance = [&](const named_item* item) {
        return std::string("new ") + class_name + "(" + java_long_literal(&item->value, line) + ")";
    };
    if (split(items.size())) {
        size_t chunk = size_t(java_options.big_enum_split);
        int chunks = 0;
        for (size_t start = 0; start < items.size(); start += chunk) {
            java_line_printf(file, "private static void _initMembers%d(%s[] members) {", ++chunks, class_name);
            ++java_level;
            for (size_t i = start; i < items.size() && i < start + chunk; ++i)
                java_line_printf(file, "members[%zu] = %s;", i, instance(items[i]).c_str());
            --java_level;
            java_line(file, "}");
            java_new_line(file);
        }
        java_line_printf(file, "private static %s[] _initMembers() {", class_name);
        ++java_level;
        java_line_printf(file, "%s[] members = new %s[%zu];", class_name, class_name, items.size());
        for (int i = 1; i <= chunks; ++i)
            java_line_printf(file, "_initMembers%d(members);", i);
        java_line(file, "return members;");
        --java_level;
        java_line(file, "}");
        java_new_line(file);
        javadoc_internal_use(file, javadoc_first_line, 2, false);
        java_line_printf(file, "%s final static %s cNamedNumbers[] = _initMembers();", visibility, class_name);
        return;
    }
    javadoc_internal_use(file, javadoc_first_line, 2, false);
    java_line_printf(file, "%s final static %s cNamedNumbers[] = {", visibility, class_name);
    ++java_level;
    java_new_line(file);
    size_t column = size_t(java_level) * 4;
    for (size_t i = 0; i < items.size(); ++i) {
        std::string text = instance(items[i]) + (i + 1 < items.size() ? "," : "");
        if (i > 0) {
            if (column + 1 + text.size() > LINE_LIMIT) {
                java_new_line(file);
                column = size_t(java_level) * 4;
            } else {
                file_printf(file, " ");
                ++column;
            }
        }
        file_printf(file, "%s", text.c_str());
        column += text.size();
    }
    --java_level;
    java_line(file, "};");
}

// The names of the enumerators (time-optimized classes).
void write_constant_names(FILE* file, const std::vector<const named_item*>& items) {
    if (split(items.size())) {
        size_t chunk = size_t(java_options.big_enum_split);
        int chunks = 0;
        for (size_t start = 0; start < items.size(); start += chunk) {
            java_line_printf(file, "private static void _initConstantNameList%d(String[] members) {", ++chunks);
            ++java_level;
            for (size_t i = start; i < items.size() && i < start + chunk; ++i)
                java_line_printf(file, "members[%zu] = \"%s\";", i, item_identifier(items[i]));
            --java_level;
            java_line(file, "}");
            java_new_line(file);
        }
        java_line(file, "private static String[] _initConstantNameList() {");
        ++java_level;
        java_line_printf(file, "String[] members = new String[%zu];", items.size());
        for (int i = 1; i <= chunks; ++i)
            java_line_printf(file, "_initConstantNameList%d(members);", i);
        java_line(file, "return members;");
        --java_level;
        java_line(file, "}");
        java_new_line(file);
        javadoc_internal_use(file, " * Constant name list definition", 2, false);
        java_line(file, "public final static String cConstantNameList[] = _initConstantNameList();");
        return;
    }
    javadoc_internal_use(file, " * Constant name list definition", 2, false);
    java_line(file, "public final static String cConstantNameList[] = {");
    ++java_level;
    for (size_t i = 0; i < items.size(); ++i)
        java_line_printf(file, "\"%s\"%s", item_identifier(items[i]), i + 1 < items.size() ? "," : "");
    --java_level;
    java_line(file, "};");
}

void write_enumeration(FILE* file, const gen_type* type, const char* class_name,
                       const std::vector<const named_item*>& items) {
    bool toed = flag_on(flag::toed);
    write_instances(file, items, class_name, " * List of enumerators", toed ? "public" : "private", type->line);
    bool limited = java_options.big_enum_limit > 0 && items.size() > size_t(java_options.big_enum_limit);
    if (limited && !items.empty()) {
        javadoc_internal_use(file, nullptr, 2, false);
        java_line_printf(file, "public static final %s %s = cNamedNumbers[0];", class_name, item_name(items[0]));
    } else {
        for (size_t i = 0; i < items.size(); ++i)
            java_line_printf(file, "public static final %s %s = cNamedNumbers[%zu];", class_name, item_name(items[i]), i);
    }
    if (toed) write_constant_names(file, items);
    java_new_line(file);
    javadoc_internal_use(file, " * Returns the array of enumerators", 1, true);
    file_printf(file, "public %s[] getNamedNumbers()", java_runtime_class_name(type, true).c_str());
    java_braced_statement(file, "return cNamedNumbers;");
    javadoc_line(file, " * Returns the name of this enumerator");
    file_printf(file, "public String name()");
    java_open_brace(file);
    file_printf(file, "int index = indexOf();");
    java_line_printf(file, "return (index < 0 || index >= %zu || cConstantNameList == null) ? null : cConstantNameList[index];",
                     items.size());
    java_close_brace(file);
    std::string first = items.empty() ? "0" : java_long_literal(&items[0]->value, type->line);
    file_printf(file, "protected final static long cFirstNumber = %s;", first.c_str());
    java_line(file, "protected final static boolean cLinearNumbers = false;");
    java_new_line(file);
    java_new_line(file);
    file_printf(file, "public boolean hasLinearNumbers()");
    java_braced_statement(file, "return cLinearNumbers;");
    file_printf(file, "public long getFirstNumber()");
    java_braced_statement(file, "return cFirstNumber;");
    java_write_enum_methods(file, type, class_name, int(items.size()));
}

} // namespace

bool java_has_application_named_numbers(const gen_type* type) {
    if (type == nullptr || (type->kind != GK_INTEGER && type->kind != GK_INTEGER_UNSIGNED)) return false;
    if (java_marks_exist(type) && (java_marks_of(type).has_class || java_marks_of(type).top_level_class)) return false;
    const named_item_table* table = static_cast<const named_item_table*>(type->detail);
    return table != nullptr && table->marker == -1 && table->count > 0;
}

void java_write_application_named_numbers(FILE* file, const gen_type* type) {
    if (!java_has_application_named_numbers(type)) return;
    const named_item_table* table = static_cast<const named_item_table*>(type->detail);
    java_line(file, table->count == 1 ? "// Application named number definition."
                                      : "// Application named numbers definitions.");
    for (uint16_t i = 0; i < table->count; ++i) {
        num_value value = table->items[i].value;
        java_line_printf(file, "public static final int %s = %d;", item_name(&table->items[i]),
                         num_to_int32(&value, 0, type->line));
    }
    java_new_line(file);
}

void java_write_first_enumerator(FILE* file, const gen_type* type) {
    std::vector<const named_item*> items = items_of(type);
    std::string cls = java_type_class_name(type, JAVA_NAME_PLAIN);
    file_printf(file, "%s.%s;", cls.c_str(), items.empty() ? "null" : item_name(items[0]));
}

void java_write_named_numbers(FILE* file, const gen_type* type, const char* class_name) {
    int32_t kind = type->kind;
    bool enumerated = java_kind_is(kind, KIND_ENUMERATED);
    if (!enumerated && !integer_kind(kind) && !bit_string_kind(kind)) {
        report_error(ERROR_FATAL, 0, type->line, "%s", msg::C0129S);
        return;
    }
    std::vector<const named_item*> items = items_of(type);
    if (kind == GK_INTEGER || kind == GK_INTEGER_UNSIGNED || enumerated) {
        java_line_printf(file, "public static final class %s {", java_value_class_name(class_name));
        ++java_level;
        for (const named_item* item : items)
            java_line_printf(file, "public static final long %s = %s;", item_name(item),
                             java_long_literal(&item->value, type->line));
        --java_level;
        java_line(file, "}");
        java_new_line(file);
    } else if (bit_string_kind(kind)) {
        for (const named_item* item : items) {
            num_value bit = item->value;
            java_line_printf(file, "public static final int %s = %d;", item_name(item), num_to_int32(&bit, 0, type->line));
        }
        java_new_line(file);
        // Values of a type with named bits that differ only in trailing 0 bits are the same
        // value (the encoding rules add and remove them).
        javadoc_line(file, " * Returns whether the type has a named bit list or has none");
        file_printf(file, "public boolean hasNamedBits()");
        java_braced_statement(file, "return true;");
    }
    java_line(file, "// Named list definitions.");
    java_new_line(file);
    if (enumerated) {
        write_enumeration(file, type, class_name, items);
        return;
    }
    if (integer_kind(kind) && split(items.size())) {
        write_instances(file, items, class_name, " * List of named numbers", flag_on(flag::toed) ? "public" : "private",
                        type->line);
        java_new_line(file);
    }
}
