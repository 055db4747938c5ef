// Javadoc blocks and constructors of the generated classes.
#include "javagen/classes/java_constructors.h"

#include <cstring>

#include "compiler/basic/files.h"
#include "compiler/check/generated_model.h"
#include "compiler/naming/name_registry.h"
#include "javagen/classes/java_kinds.h"
#include "javagen/classes/java_names.h"
#include "javagen/classes/java_writer.h"
#include "javagen/driver/java_fix_names.h"
#include "javagen/driver/java_marks.h"
#include "javagen/driver/java_options.h"

namespace {

// The right edge that argument lists keep to.
constexpr size_t LINE_LIMIT = 79;

void javadoc(FILE* file, std::initializer_list<std::string> lines, bool new_line_after = true) {
    java_line(file, "/**");
    for (const std::string& line : lines)
        java_line(file, line.c_str());
    java_line(file, " */");
    if (new_line_after) java_new_line(file);
}

std::string format(const char* pattern, const char* a, const char* b = "", const char* c = "") {
    int length = std::snprintf(nullptr, 0, pattern, a, b, c);
    std::string text(size_t(length), '\0');
    std::snprintf(text.data(), size_t(length) + 1, pattern, a, b, c);
    return text;
}

bool is_optional(const gen_field* component) {
    return (component->flags & (GEN_FIELD_OPTIONAL | GEN_FIELD_HAS_DEFAULT)) != 0;
}

} // namespace

const char* java_primitive_form(const gen_field* component) {
    const gen_type* type = java_component_type(component);
    if (type == nullptr) return nullptr;
    const java_kind_row& row = java_kind(type->kind);
    if ((row.flags & KIND_PRIMITIVE) == 0) return nullptr;
    if (java_marks_exist(type) && java_marks_of(type).has_class) return nullptr;
    if (java_class_owner(type) != nullptr) return nullptr;
    return row.primitive;
}

namespace {

// Writes a list of items after an opening text that ends the current line's start: items
// are separated by ", " and a line is begun before an item that would pass the limit.
void write_list(FILE* file, const std::string& opening, const std::vector<std::string>& items, const char* closing) {
    file_printf(file, "%s", opening.c_str());
    size_t column = size_t(java_level) * 4 + opening.size();
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            file_printf(file, ",");
            ++column;
            if (column + 1 + items[i].size() > LINE_LIMIT) {
                java_level += 2;
                java_new_line(file);
                java_level -= 2;
                column = size_t(java_level + 2) * 4;
            } else {
                file_printf(file, " ");
                ++column;
            }
        }
        file_printf(file, "%s", items[i].c_str());
        column += items[i].size();
    }
    file_printf(file, "%s", closing);
}

} // namespace

void javadoc_class(FILE* file, const char* class_name, const std::string& base_class, const char* module_name,
                   const char* suffix) {
    javadoc(file, {format(" * Define%s the ASN1 Type %s from ASN1 Module %s.", suffix, class_name, module_name),
                   " * @see " + base_class});
}

void javadoc_line(FILE* file, const char* text) {
    javadoc(file, {std::string(text) + "."});
}

void javadoc_internal_use(FILE* file, const char* first_line, int what, bool new_line_after) {
    static const char* const texts[] = {
        " * This class is reserved for internal use and must not be used in the application code.",
        " * This method is reserved for internal use and must not be invoked from the application code.",
        " * This member is reserved for internal use and must not be used in the application code.",
    };
    java_line(file, "/**");
    if (first_line != nullptr) java_line_printf(file, "%s (reserved for internal use).", first_line);
    java_line(file, texts[what >= 0 && what <= 2 ? what : 2]);
    java_line(file, " */");
    if (new_line_after) java_new_line(file);
}

void javadoc_enumerator_lookup(FILE* file) {
    javadoc(file, {" * Returns the enumerator with the specified value or null if the value",
                   " * is not associated with any enumerator.", " *  @param value The value of the enumerator to return.",
                   " *  @return The enumerator with the specified value."});
}

void javadoc_bit_string_significant(FILE* file) {
    javadoc(file, {" * Construct Bit String from a byte array and significant bits.",
                   " * @param value the byte array to set this object to.", " * @param sigBits the number of significant bits."});
}

void javadoc_huge_bit_string_significant(FILE* file) {
    javadoc(file, {" * Construct Huge Bit String from a ByteStorage and significant bits.",
                   " * @param value the ByteStorage object to set this object from.",
                   " * @param sigBits the number of significant bits."});
}

void javadoc_bit_string(FILE* file) {
    javadoc(file, {" * Construct Bit String from a byte array.", " * @param value the byte array to set this object to.",
                   " * All bits considered significant."});
}

void javadoc_huge_bit_string(FILE* file) {
    javadoc(file, {" * Construct Huge Bit String from a ByteStorage.",
                   " * @param value the ByteStorage object to set this object from.", " * All bits considered significant."});
}

void javadoc_construct_from(FILE* file, const char* class_name, const char* type_word, const char* parameter) {
    (void)class_name;
    javadoc(file, {format(" * Construct from a %s type.", type_word),
                   format(" * @param %s the %s to set this object to.", parameter, type_word)});
}

void javadoc_pdu_with_coder(FILE* file) {
    javadoc(file, {" * Construct from a PDU with a supplied Coder.", " * @param the PDU to set this object to.",
                   " * @param the Coder supplied to encode the PDU."});
}

void java_write_default_constructor(FILE* file, const char* class_name) {
    file_printf(file, "public %s()", class_name);
    java_line(file, "{");
    java_line(file, "}");
    java_new_line(file);
}

std::string java_parameter_name(const gen_field* component) {
    const java_field_names& names = java_field_of(component);
    if (names.java_name != nullptr) return names.java_name;
    return c_identifier_dup(component->name != nullptr ? component->name : "");
}

std::vector<const gen_field*> java_constructor_components(const gen_type* type) {
    std::vector<const gen_field*> components;
    if (type == nullptr || !java_kind_is(type->kind, KIND_STRUCTURE)) return components;
    const structure_info* structure = static_cast<const structure_info*>(type->detail);
    if (structure == nullptr || structure->fields == nullptr) return components;
    for (int32_t i = 0; i < structure->field_count; ++i) {
        const gen_field* field = &structure->fields[i];
        if (field->type == nullptr || (field->flags & GEN_FIELD_EXTENSION_MARKER) != 0) continue;
        if (java_marks_exist(field->type) && java_marks_of(field->type).left_out) continue;
        components.push_back(field);
    }
    return components;
}

bool java_write_constructor_head(FILE* file, const gen_type* type, const std::vector<const gen_field*>& components,
                                 const char* class_name, int form) {
    bool primitive = false;
    std::vector<std::string> parameters;
    for (const gen_field* component : components) {
        if (form == CONSTRUCT_REQUIRED && is_optional(component)) continue;
        const char* java_primitive = java_primitive_form(component);
        primitive = primitive || java_primitive != nullptr;
        std::string parameter_type = form == CONSTRUCT_PRIMITIVE && java_primitive != nullptr
                                         ? std::string(java_primitive)
                                         : java_component_class(component, type, JAVA_NAME_PLAIN, true);
        parameters.push_back(parameter_type + " " + java_parameter_name(component));
    }
    write_list(file, std::string("public ") + class_name + "(", parameters, ")");
    return primitive;
}

void java_write_constructor_body(FILE* file, const gen_type* type, const std::vector<const gen_field*>& components,
                                 int form, bool extends_generated) {
    java_open_brace(file);
    std::vector<std::string> arguments;
    std::vector<const gen_field*> used;
    for (const gen_field* component : components) {
        if (form == CONSTRUCT_REQUIRED && is_optional(component)) continue;
        used.push_back(component);
        std::string name = java_parameter_name(component);
        if (form == CONSTRUCT_PRIMITIVE && java_primitive_form(component) != nullptr)
            arguments.push_back("new " + java_component_class(component, type, JAVA_NAME_PLAIN, true) + "(" + name + ")");
        else
            arguments.push_back(name);
    }
    if (extends_generated) {
        write_list(file, "super(", arguments, ");");
    } else if (form == CONSTRUCT_PRIMITIVE) {
        write_list(file, "this(", arguments, ");");
    } else {
        for (size_t i = 0; i < used.size(); ++i) {
            if (i > 0) java_new_line(file);
            file_printf(file, "set%s(%s);", java_member_name(used[i]), arguments[i].c_str());
        }
    }
    java_close_brace(file);
}

void java_write_constructors(FILE* file, const gen_type* type, const char* class_name, bool extends_generated) {
    std::vector<const gen_field*> components = java_constructor_components(type);
    if (components.empty()) return;
    int32_t optional = 0;
    int32_t required = 0;
    for (const gen_field* component : components)
        ++(is_optional(component) ? optional : required);
    int32_t limit = java_options.constructor_limit;
    if (int32_t(components.size()) <= limit) {
        javadoc_line(file, " * Construct with AbstractData components");
        bool primitive = java_write_constructor_head(file, type, components, class_name, CONSTRUCT_ABSTRACT_DATA);
        java_write_constructor_body(file, type, components, CONSTRUCT_ABSTRACT_DATA, extends_generated);
        if (primitive) {
            javadoc_line(file, " * Construct with components");
            java_write_constructor_head(file, type, components, class_name, CONSTRUCT_PRIMITIVE);
            java_write_constructor_body(file, type, components, CONSTRUCT_PRIMITIVE, extends_generated);
        }
    }
    if (optional > 0 && required > 0 && required <= limit) {
        javadoc_line(file, " * Construct with required components");
        java_write_constructor_head(file, type, components, class_name, CONSTRUCT_REQUIRED);
        java_write_constructor_body(file, type, components, CONSTRUCT_REQUIRED, extends_generated);
    }
}

void java_write_time_constructors(FILE* file, const gen_type* type, const char* class_name) {
    auto constructor = [file, class_name](const char* parameters, const char* more_parameters, const char* call) {
        file_printf(file, "public %s(%s", class_name, parameters);
        if (more_parameters != nullptr) {
            java_level += 4;
            java_line(file, more_parameters);
            java_level -= 4;
        }
        file_printf(file, ")");
        java_braced_statement(file, "super(%s);", call);
    };
    auto from_string = [file, class_name]() {
        javadoc_line(file, " * Construct from a string");
        file_printf(file, "public %s(String value)", class_name);
        ++java_level;
        java_line(file, "throws com.vyr.util.BadTimeFormatException");
        --java_level;
        java_braced_statement(file, "super(value);");
    };
    switch (java_string_class_index(type)) {
    case 14:
        javadoc_construct_from(file, class_name, "String", "value");
        constructor("String value", nullptr, "value");
        java_new_line(file);
        javadoc_construct_from(file, class_name, "char[]", "value");
        constructor("char[] value", nullptr, "value");
        break;
    case 31:
        javadoc_line(file, " * Construct from date components");
        constructor("int year, int month, int day", nullptr, "year, month, day");
        from_string();
        break;
    case 32:
        javadoc_line(file, " * Construct from time of day components");
        constructor("int hour, int minute, int second", nullptr, "hour, minute, second");
        from_string();
        break;
    case 33:
        javadoc_line(file, " * Construct from date time components");
        constructor("int year, int month, int day,", "int hour, int minute, int second",
                    "year, month, day, hour, minute, second");
        from_string();
        break;
    case 34:
        javadoc_line(file, " * Construct from years, months etc. components");
        constructor("int years, int months, int days,",
                    "int hours, int minutes, int seconds, Fractional_part fractional_part",
                    "years, months, days, hours, minutes, seconds, fractional_part");
        javadoc_line(file, " * Construct from weeks component");
        constructor("int weeks, Fractional_part fractional_part", nullptr, "weeks, fractional_part");
        from_string();
        break;
    default:
        break;
    }
}
