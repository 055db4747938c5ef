// The sample programs of -sampleCode. Each PDU type with sample values gets a class
// "<Type>Sample" in the package "<project>.samples.<module>": one creator per value whose
// body builds the value statement by statement (objects created empty, then setters,
// addElement calls and CHOICE creators in nested blocks), printValue methods that print
// a value in ASN.1 value notation, encodeDecodeAndPrint, which runs a value through the
// project's default coder and back, and main, which does so for every value.
#include "javagen/samples/java_sample_code.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/ast/module_record.h"
#include "compiler/basic/files.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/generated_model.h"
#include "javagen/classes/java_components.h"
#include "javagen/classes/java_constructors.h"
#include "javagen/classes/java_kinds.h"
#include "javagen/classes/java_names.h"
#include "javagen/classes/java_writer.h"
#include "javagen/driver/java_fix_names.h"
#include "javagen/driver/java_marks.h"
#include "javagen/driver/java_options.h"
#include "javagen/driver/java_project.h"
#include "javagen/metadata/java_value_writers.h"
#include "javagen/metadata/java_values.h"

namespace {

// The last dot-separated part of a class name.
std::string last_part(const std::string& cls) {
    size_t dot = cls.rfind('.');
    return dot == std::string::npos ? cls : cls.substr(dot + 1);
}

// The local variable of a value of the class at the current level: the class's last name
// part with its first letter in lower case, "_" and the level.
std::string local_name(const std::string& cls) {
    std::string name = last_part(cls);
    if (!name.empty()) name[0] = char(std::tolower(static_cast<unsigned char>(name[0])));
    return name + "_" + std::to_string(java_level);
}

bool is_structure(int32_t kind) {
    return java_kind_is(kind, KIND_STRUCTURE) && !java_kind_is(kind, KIND_HUGE);
}
bool is_choice(int32_t kind) {
    return java_kind_is(kind, KIND_CHOICE) && !java_kind_is(kind, KIND_HUGE);
}
bool is_list(int32_t kind) {
    return java_kind_is(kind, KIND_LIST) && !java_kind_is(kind, KIND_HUGE);
}
bool is_constructed(int32_t kind) {
    return is_structure(kind) || is_choice(kind) || is_list(kind);
}

const structure_info* structure_of(const gen_type* type) {
    return type != nullptr ? static_cast<const structure_info*>(type->detail) : nullptr;
}

// A component of a SET, SEQUENCE or CHOICE that the class leaves out.
bool left_out(const gen_field& field) {
    return field.type == nullptr || field.offset == -1 || (field.flags & GEN_FIELD_EXTENSION_MARKER) != 0 ||
           (java_marks_exist(field.type) && java_marks_of(field.type).left_out);
}

// The value of a SET or SEQUENCE component, found by the component's name: the value
// builder fills the slots in the field order of the time it runs, and the fields of a SET
// (or the alternatives of a CHOICE) may be put into canonical tag order before or after
// the samples are built. An unnamed component is found by its definition position. None
// for an absent component.
const gen_value* component_value(const gen_value* value, const gen_field* field) {
    const structure_info* structure = structure_of(value->type);
    auto* const* values = static_cast<gen_value* const*>(value->datum);
    if (structure == nullptr || values == nullptr) return nullptr;
    const gen_value* component = nullptr;
    if (field->name != nullptr) {
        for (int32_t i = 0; i < structure->field_count && component == nullptr; ++i)
            if (values[i] != nullptr && values[i]->component_name != nullptr &&
                std::strcmp(values[i]->component_name, field->name) == 0)
                component = values[i];
    } else {
        ptrdiff_t index = (structure->flags & STRUCTURE_REORDERED) != 0 ? field->number : field - structure->fields;
        if (index >= 0 && index < structure->field_count) component = values[index];
    }
    return component != nullptr && component->type != nullptr ? component : nullptr;
}

// The chosen alternative of a CHOICE value and its field, found by the alternative's name
// (see component_value); none when nothing is chosen.
const gen_field* chosen_field(const gen_value* value, const gen_value** chosen) {
    *chosen = static_cast<const gen_value*>(value->datum);
    const auto* field = static_cast<const gen_field*>(value->data);
    const structure_info* structure = structure_of(value->type);
    if (*chosen == nullptr || (*chosen)->type == nullptr || field == nullptr) return nullptr;
    const char* name = (*chosen)->component_name;
    if (name != nullptr && structure != nullptr && structure->fields != nullptr)
        for (int32_t i = 0; i < structure->field_count; ++i)
            if (structure->fields[i].name != nullptr && std::strcmp(structure->fields[i].name, name) == 0)
                return &structure->fields[i];
    return field;
}

// The elements of a SET OF or SEQUENCE OF value.
intptr_t element_count(const gen_value* value) {
    return value->data != nullptr ? reinterpret_cast<intptr_t>(value->datum) : 0;
}
const gen_value* element_at(const gen_value* value, intptr_t i) {
    return &static_cast<const gen_value*>(value->data)[i];
}

// Whether a constructed value has anything to fill in after it was created.
bool has_contents(const gen_value* value) {
    int32_t kind = value->type->kind;
    if (is_list(kind)) return element_count(value) > 0;
    if (!is_structure(kind)) return false;
    return !java_constructor_components(value->type).empty();
}

// The simple value's expression of the initialised-value writer, in the class.
void write_expression(FILE* file, const gen_value* value, const std::string& cls) {
    java_write_value(file, value, nullptr, cls.c_str());
}

void write_contents(FILE* file, const gen_value* value, const std::string& variable);

// With -splitsamplecode a constructed component or list element whose nesting depth is
// within the limit is built by a method of its own, named from the method that holds it,
// "_" and the component's name or "element<n>"; the methods are written after the
// creator, each once.
struct split_method {
    std::string name;
    const gen_value* value;
    std::string cls;
    int depth; // the nesting depth of the value (its holder's components are at 1)
};
struct statement_state {
    std::string method;  // the method being written
    int depth = 0;       // the nesting depth of the values being filled in
    std::vector<split_method> pending;
};
statement_state statements;

bool split_here(const gen_value* value) {
    return flag_on(flag::splitsamplecode) && is_constructed(value->type->kind) &&
           statements.depth <= java_options.sample_split_depth;
}

// Registers the method that builds the value and returns its name.
std::string split_off(const gen_value* value, const std::string& cls, const std::string& part) {
    std::string name = statements.method + "_" + part;
    statements.pending.push_back({name, value, cls, statements.depth});
    return name;
}

// The decoded value of a deferred component or element: its value in the shape of the
// type inside the wrapper (a copy in *copy), or none when the value builder kept no
// contents for it (a constructed value, whose slots the wrapper does not describe).
const gen_value* decoded_value(const gen_value* value, gen_value* copy) {
    const gen_type* content = java_deferred_content(value->type);
    if (content == nullptr || (is_constructed(content->kind) && value->datum == nullptr)) return nullptr;
    *copy = *value;
    copy->type = const_cast<gen_type*>(content);
    return copy;
}

// The block that fills a constructed value of class `cls`: "{", the statements, "}". The
// value is held by `outer_variable`, or, when `source` is given, by a local variable
// declared first and bound to that expression. Nothing when the value is empty.
void write_filled_block(FILE* file, const gen_value* value, const std::string& cls, const std::string& source,
                        const std::string& outer_variable) {
    if (!has_contents(value)) return;
    java_line(file, "{");
    ++java_level;
    std::string variable = outer_variable;
    if (!source.empty()) {
        variable = local_name(cls);
        java_line_printf(file, "%s %s = %s;", cls.c_str(), variable.c_str(), source.c_str());
    }
    ++statements.depth;
    write_contents(file, value, variable);
    --statements.depth;
    --java_level;
    java_line(file, "}");
}

// A CHOICE value as the expression that creates it: "<class>.create<Last>With<Alt>(" and
// the alternative (a simple one written out, a constructed one created empty) and ")".
// Returns the chosen value when it is constructed and has contents (still to be filled
// through getChosenValue), with its class in *alternative_class.
const gen_value* write_choice_creation(FILE* file, const gen_value* value, const std::string& cls,
                                       std::string* alternative_class) {
    const gen_value* chosen = nullptr;
    const gen_field* field = chosen_field(value, &chosen);
    if (field == nullptr) {
        file_printf(file, "new %s()", cls.c_str());
        return nullptr;
    }
    std::string alt_cls = java_component_class(field, value->type, JAVA_NAME_PLAIN, true);
    file_printf(file, "%s.create%sWith%s(", cls.c_str(), last_part(cls).c_str(), java_member_name(field));
    const gen_value* pending = nullptr;
    if (is_constructed(chosen->type->kind) && !is_choice(chosen->type->kind)) {
        file_printf(file, "new %s()", alt_cls.c_str());
        if (has_contents(chosen)) pending = chosen;
    } else if (is_choice(chosen->type->kind)) {
        std::string inner_cls;
        const gen_value* inner = write_choice_creation(file, chosen, alt_cls, &inner_cls);
        if (inner != nullptr) {
            // A CHOICE inside a CHOICE whose alternative is constructed: its contents are
            // filled through two getChosenValue calls.
            *alternative_class = alt_cls + "\n" + inner_cls;
            file_printf(file, ")");
            return inner;
        }
    } else {
        write_expression(file, chosen, alt_cls);
    }
    file_printf(file, ")");
    *alternative_class = alt_cls;
    return pending;
}

// The source expression of a constructed alternative held by the CHOICE `holder`: the
// cast of its getChosenValue(), through every level of CHOICEs inside CHOICEs (the
// classes of the levels, outermost first, separated by line breaks).
std::string chosen_source(const std::string& holder, const std::string& alternative_class) {
    std::vector<std::string> levels;
    size_t start = 0;
    for (size_t split = alternative_class.find('\n'); split != std::string::npos;
         split = alternative_class.find('\n', start)) {
        levels.push_back(alternative_class.substr(start, split - start));
        start = split + 1;
    }
    levels.push_back(alternative_class.substr(start));
    std::string expression = holder;
    for (size_t i = 0; i + 1 < levels.size(); ++i)
        expression = "((" + levels[i] + ")" + expression + ".getChosenValue())";
    return "(" + levels.back() + ")" + expression + ".getChosenValue()";
}
std::string innermost_class(const std::string& alternative_class) {
    size_t split = alternative_class.rfind('\n');
    return split == std::string::npos ? alternative_class : alternative_class.substr(split + 1);
}

// The contained value of an open-type value that is built statement by statement: a
// SET, SEQUENCE or list with contents (other contained values are written whole by the
// open type's expression). Its class in *cls.
const gen_value* open_type_contents(const gen_value* value, std::string* cls) {
    if (!java_kind_is(value->type->kind, KIND_OPEN_TYPE) || java_kind_is(value->type->kind, KIND_HUGE)) return nullptr;
    const auto* contained = static_cast<const gen_value*>(value->data2);
    if (contained == nullptr || contained->type == nullptr) return nullptr;
    int32_t kind = contained->type->kind;
    if (!(is_structure(kind) || is_list(kind)) || !has_contents(contained)) return nullptr;
    *cls = value_class_name(contained->type);
    return contained;
}

// "new <open type class>(new <contained class>())": the open type holding its contained
// value created empty.
void write_open_type_creation(FILE* file, const std::string& cls, const std::string& contained_cls) {
    file_printf(file, "new %s(new %s())", cls.c_str(), contained_cls.c_str());
}

// A CHOICE whose class extends the class of the type it is defined from: the static
// creators belong to that class (and make its objects), so the value is created empty and
// its alternative set.
bool derived_choice(const gen_value* value, const std::string& cls) {
    const gen_type* base = java_derived_from(value->type);
    return base != nullptr && value_class_name(base) != cls;
}

void write_component(FILE* file, const gen_type* owner, const gen_field* field, const gen_value* component,
                     const std::string& parent);

// The block that sets the alternative of a derived CHOICE held by `holder` (an expression
// bound to a local variable first when `bind` is set).
void write_derived_choice_block(FILE* file, const gen_value* value, const std::string& cls, const std::string& holder,
                                bool bind) {
    const gen_value* chosen = nullptr;
    const gen_field* field = chosen_field(value, &chosen);
    if (field == nullptr) return;
    java_line(file, "{");
    ++java_level;
    std::string variable = holder;
    if (bind) {
        variable = local_name(cls);
        java_line_printf(file, "%s %s = %s;", cls.c_str(), variable.c_str(), holder.c_str());
    }
    ++statements.depth;
    write_component(file, value->type, field, chosen, variable);
    --statements.depth;
    --java_level;
    java_line(file, "}");
}

// "<class> <variable> = " and the value, then the statements that fill it.
void write_bound_value(FILE* file, const gen_value* value, const std::string& cls, const std::string& variable) {
    int32_t kind = value->type->kind;
    java_line_printf(file, "%s %s = ", cls.c_str(), variable.c_str());
    if (is_choice(kind) && derived_choice(value, cls)) {
        file_printf(file, "new %s();", cls.c_str());
        write_derived_choice_block(file, value, cls, variable, false);
        return;
    }
    if (is_choice(kind)) {
        std::string alternative_class;
        const gen_value* pending = write_choice_creation(file, value, cls, &alternative_class);
        file_printf(file, ";");
        if (pending != nullptr)
            write_filled_block(file, pending, innermost_class(alternative_class),
                               chosen_source(variable, alternative_class), "");
        return;
    }
    if (is_constructed(kind)) {
        file_printf(file, "new %s();", cls.c_str());
        write_filled_block(file, value, cls, "", variable);
        return;
    }
    std::string contained_cls;
    if (const gen_value* contained = open_type_contents(value, &contained_cls)) {
        write_open_type_creation(file, cls, contained_cls);
        file_printf(file, ";");
        write_filled_block(file, contained, contained_cls,
                           "(" + contained_cls + ")" + variable + ".getDecodedValue()", "");
        return;
    }
    write_expression(file, value, cls);
    file_printf(file, ";");
}

// One component of the SET or SEQUENCE held by `parent`: "set<M>(null)" when absent, else
// set and, for a constructed value, filled through its getter.
void write_component(FILE* file, const gen_type* owner, const gen_field* field, const gen_value* component,
                     const std::string& parent) {
    const char* member = java_member_name(field);
    if (component == nullptr) {
        java_line_printf(file, "%s.set%s(null);", parent.c_str(), member);
        return;
    }
    std::string cls = java_component_class(field, owner, JAVA_NAME_PLAIN, true);
    gen_value decoded;
    if (java_kind_is(component->type->kind, KIND_DEFERRED)) {
        component = decoded_value(component, &decoded);
        if (component == nullptr) {
            java_line_printf(file, "%s.set%s(null);", parent.c_str(), member);
            return;
        }
    }
    int32_t kind = component->type->kind;
    java_line_printf(file, "%s.set%s(", parent.c_str(), member);
    if (split_here(component)) {
        std::string method = split_off(component, cls, java_component_identifier(field));
        file_printf(file, "%s());", method.c_str());
        return;
    }
    if (is_choice(kind) && derived_choice(component, cls)) {
        file_printf(file, "new %s());", cls.c_str());
        write_derived_choice_block(file, component, cls, parent + ".get" + member + "()", true);
        return;
    }
    if (is_choice(kind)) {
        std::string alternative_class;
        const gen_value* pending = write_choice_creation(file, component, cls, &alternative_class);
        file_printf(file, ");");
        if (pending != nullptr)
            write_filled_block(file, pending, innermost_class(alternative_class),
                               chosen_source(parent + ".get" + member + "()", alternative_class), "");
        return;
    }
    if (is_constructed(kind)) {
        file_printf(file, "new %s());", cls.c_str());
        write_filled_block(file, component, cls, parent + ".get" + member + "()", "");
        return;
    }
    std::string contained_cls;
    if (const gen_value* contained = open_type_contents(component, &contained_cls)) {
        write_open_type_creation(file, cls, contained_cls);
        file_printf(file, ");");
        write_filled_block(file, contained, contained_cls,
                           "(" + contained_cls + ")" + parent + ".get" + member + "().getDecodedValue()", "");
        return;
    }
    write_expression(file, component, cls);
    file_printf(file, ");");
}

// The statements that fill the constructed value held by `variable`.
void write_contents(FILE* file, const gen_value* value, const std::string& variable) {
    const gen_type* type = value->type;
    if (is_list(type->kind)) {
        std::string element_cls = java_base_class_name(type);
        // The elements of a list of deferred elements are added as their decoded values.
        const gen_type* element_type = list_element_type(type);
        bool deferred = element_type != nullptr && java_kind_is(element_type->kind, KIND_DEFERRED);
        const char* add = deferred ? "add" : "addElement";
        if (deferred && java_deferred_content(element_type) != nullptr)
            element_cls = value_class_name(java_deferred_content(element_type));
        for (intptr_t i = 0; i < element_count(value); ++i) {
            const gen_value* element = element_at(value, i);
            gen_value decoded;
            if (deferred && element->type != nullptr) element = decoded_value(element, &decoded);
            java_line(file, "{");
            ++java_level;
            std::string name = "element_" + std::to_string(java_level);
            if (element == nullptr || element->type == nullptr)
                java_line_printf(file, "%s %s = null;", element_cls.c_str(), name.c_str());
            else if (split_here(element))
                java_line_printf(file, "%s %s = %s();", element_cls.c_str(), name.c_str(),
                                 split_off(element, element_cls, "element" + std::to_string(i + 1)).c_str());
            else
                write_bound_value(file, element, element_cls, name);
            java_line_printf(file, "%s.%s(%s);", variable.c_str(), add, name.c_str());
            --java_level;
            java_line(file, "}");
        }
        return;
    }
    for (const gen_field* field : java_constructor_components(type)) {
        if (java_userfield_component(field)) continue;
        write_component(file, type, field, component_value(value, field), variable);
    }
}

// The class of a component as the getter gives it: its Java primitive type, or none.
const char* getter_primitive(const gen_field* field) {
    return java_deferred_component(field) ? nullptr : java_primitive_form(field);
}

bool text_string(const gen_type* type) {
    int32_t kind = type->kind;
    return java_kind_is(kind, KIND_CHARACTERS) && !java_kind_is(kind, KIND_HUGE) && kind != GK_UTC_TIME &&
           kind != GK_GENERALIZED_TIME && kind != GK_TIME;
}

// Prints the value of the expression `expr` (of class `cls`, or of the Java primitive
// type `primitive`) of the type; constructed types are printed by their own printValue,
// noted in `nested`.
void write_print_of(FILE* file, const gen_type* type, const std::string& expr, const char* primitive,
                    std::vector<const gen_type*>& nested) {
    int32_t kind = type->kind;
    if (is_constructed(kind)) {
        nested.push_back(type);
        java_line_printf(file, "printValue(%s, s);", expr.c_str());
        return;
    }
    if (primitive != nullptr) {
        java_line_printf(file, "s.print(%s);", expr.c_str());
        return;
    }
    switch (kind) {
    case GK_INTEGER:
    case GK_INTEGER_UNSIGNED:
        java_line_printf(file, "s.print(%s.longValue());", expr.c_str());
        return;
    case GK_BOOLEAN:
        java_line_printf(file, "s.print(%s.booleanValue());", expr.c_str());
        return;
    case GK_REAL:
        java_line_printf(file, "s.print(%s.doubleValue());", expr.c_str());
        return;
    case GK_NULL:
        java_line(file, "s.print(\"NULL\");");
        return;
    default:
        break;
    }
    if (text_string(type)) {
        java_line_printf(file, "s.print(\"\\\"\" + %s.stringValue() + \"\\\"\");", expr.c_str());
        return;
    }
    java_line_printf(file, "s.print(%s);", expr.c_str());
}

// The body of printValue for a value "value" of the type.
void write_print_body(FILE* file, const gen_type* type, const std::string& cls, std::vector<const gen_type*>& nested) {
    int32_t kind = type->kind;
    if (is_list(kind)) {
        const gen_type* element = list_element_type(type);
        std::string element_cls = java_base_class_name(type);
        java_line(file, "s.print(\"{\");");
        java_line(file, "++indentlevel;");
        java_line(file, "for (int _index = 0; _index < value.getSize(); _index++) {");
        ++java_level;
        java_line(file, "newline(s, indentlevel);");
        if (element != nullptr)
            write_print_of(file, element, "((" + element_cls + ")value.getElement(_index))", nullptr, nested);
        java_line(file, "if (_index + 1 < value.getSize())");
        java_line(file, "    s.print(\",\");");
        --java_level;
        java_line(file, "}");
        java_line(file, "newline(s, --indentlevel);");
        java_line(file, "s.print(\"}\");");
        return;
    }
    if (is_choice(kind)) {
        const structure_info* structure = structure_of(type);
        java_line(file, "switch (value.getChosenFlag()) {");
        for (int32_t i = 0; structure != nullptr && structure->fields != nullptr && i < structure->field_count; ++i) {
            const gen_field& field = structure->fields[i];
            if (left_out(field)) continue;
            java_line_printf(file, "case %s.%s_chosen:", cls.c_str(), java_component_identifier(&field));
            ++java_level;
            java_line_printf(file, "s.print(\"%s : \");", field.name != nullptr ? field.name : "");
            write_print_of(file, java_component_type(&field), "value.get" + std::string(java_member_name(&field)) + "()",
                           nullptr, nested);
            java_line(file, "break;");
            --java_level;
        }
        java_line(file, "default:");
        java_line(file, "    s.print(\"<unknown choice>\");");
        java_line(file, "}");
        return;
    }
    if (is_structure(kind)) {
        std::vector<const gen_field*> components = java_constructor_components(type);
        java_line(file, "s.print(\"{\");");
        java_line(file, "++indentlevel;");
        if (!components.empty()) java_line(file, "boolean _comma = false;");
        for (const gen_field* field : components) {
            bool optional = (field->flags & (GEN_FIELD_OPTIONAL | GEN_FIELD_HAS_DEFAULT)) != 0;
            const char* member = java_member_name(field);
            if (optional) {
                java_line_printf(file, "if (value.has%s()) {", member);
                ++java_level;
            }
            java_line(file, "if (_comma) s.print(\",\");");
            java_line(file, "newline(s, indentlevel);");
            java_line_printf(file, "s.print(\"%s \");", field->name != nullptr ? field->name : "");
            write_print_of(file, java_component_type(field), "value.get" + std::string(member) + "()",
                           getter_primitive(field), nested);
            java_line(file, "_comma = true;");
            if (optional) {
                --java_level;
                java_line(file, "}");
            }
        }
        java_line(file, "newline(s, --indentlevel);");
        java_line(file, "s.print(\"}\");");
        return;
    }
    write_print_of(file, type, "value", nullptr, nested);
}

// The Java name of a sample value's creator: "create_<name>_Value" with the value's name
// made a Java identifier, or "createSampleValue" for a value without a name.
std::string creator_name(const gen_value* value) {
    if (value->name == nullptr || value->name[0] == '\0') return "createSampleValue";
    std::string name = value->name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '$') c = '_';
    return "create_" + name + "_Value";
}

std::string lower(std::string text) {
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

const char* module_class_of(const module_record* module) {
    const char* name = java_module_of(module).package_name;
    return name != nullptr ? name : module_name_text(module);
}

} // namespace

void java_write_value_statements(FILE* file, const gen_value* value, const char* variable, const char* class_name) {
    if (value == nullptr || value->type == nullptr) {
        java_line_printf(file, "%s %s = null;", class_name != nullptr ? class_name : "AbstractData", variable);
        return;
    }
    std::string cls = class_name != nullptr ? class_name : value_class_name(value->type);
    write_bound_value(file, value, cls, variable);
}

namespace {

// "public static <class> <method>()" with the braced statements that build the value into
// "<class>_value" and return it; `depth` is the nesting depth of the value (0 for a
// sample value itself).
void write_value_method(FILE* file, const gen_value* value, const std::string& cls, const std::string& method,
                        int depth) {
    java_line_printf(file, "public static %s %s()", cls.c_str(), method.c_str());
    java_line(file, "{");
    ++java_level;
    std::string local = last_part(cls);
    if (!local.empty()) local[0] = char(std::tolower(static_cast<unsigned char>(local[0])));
    local += "_value";
    statement_state saved = statements;
    statements.method = method;
    statements.depth = depth;
    statements.pending.clear();
    java_write_value_statements(file, value, local.c_str(), cls.c_str());
    std::vector<split_method> pending = statements.pending;
    statements = saved;
    java_line_printf(file, "return %s;", local.c_str());
    --java_level;
    java_line(file, "}");
    java_new_line(file);
    // The methods of the values that this one left to methods of their own.
    for (const split_method& split : pending) {
        java_line(file, "/**");
        java_line_printf(file, " * Create %s Value", split.name.c_str());
        java_line(file, " */");
        write_value_method(file, split.value, split.cls, split.name, split.depth);
    }
}

} // namespace

std::string java_write_sample_creator(FILE* file, const gen_value* value, bool first) {
    std::string cls = value_class_name(value->type);
    std::string method = creator_name(value);
    java_line(file, "/**");
    if (first)
        java_line(file, " * Create Sample Value");
    else
        java_line_printf(file, " * Create %s Value", value->name != nullptr ? value->name : "Sample");
    java_line(file, " */");
    write_value_method(file, value, cls, method, 0);
    return method;
}

void java_write_sample_print_method(FILE* file, const gen_type* type, std::vector<std::string>& written) {
    std::vector<const gen_type*> pending = {type};
    while (!pending.empty()) {
        const gen_type* next = pending.front();
        pending.erase(pending.begin());
        std::string cls = value_class_name(next);
        bool known = false;
        for (const std::string& done : written)
            known = known || done == cls;
        if (known) continue;
        written.push_back(cls);
        java_line(file, "/**");
        java_line_printf(file, " * Print %s value in ASN.1 value notation", java_comment_safe(cls).c_str());
        java_line(file, " */");
        java_line_printf(file, "public static void printValue(%s %s, PrintStream s)", cls.c_str(), "value");
        java_line(file, "{");
        ++java_level;
        std::vector<const gen_type*> nested;
        write_print_body(file, next, cls, nested);
        --java_level;
        java_line(file, "}");
        java_new_line(file);
        pending.insert(pending.end(), nested.begin(), nested.end());
    }
}

namespace {

// Whether the project class has a default coder: some encoding rule was selected (the
// rules that the project class's coder accessors are written for).
bool project_has_default_coder() {
    return flag_on(flag::ber) || (flag_explicit(flag::per) && flag_on(flag::per)) || flag_on(flag::der) ||
           flag_on(flag::uper) || flag_on(flag::cer) || flag_on(flag::xer) || flag_on(flag::cxer) ||
           flag_on(flag::exer) || flag_on(flag::oer) || flag_on(flag::coer) || flag_on(flag::json);
}

} // namespace

void java_write_sample_encode_decode(FILE* file, const std::string& type_class) {
    if (!project_has_default_coder()) {
        // Without an encoding rule the project has no coder: the value is printed and the
        // run fails as a coder that cannot encode it would.
        java_line(file, "System.out.println(\"\\n--------------- Test run \" + run + \"---------------\");");
        java_line(file, "System.out.println(\"\\nEncoder input value:\\n\");");
        java_line(file, "System.out.print(value);");
        java_line(file, "System.out.println(\"\\nEncoding not supported for the value\");");
        java_line(file, "return 1;");
        return;
    }
    static const char* const head[] = {
        "ByteArrayInputStream source;",
        "ByteArrayOutputStream sink;",
        "byte[] encoding = null;",
        "boolean passed = true;",
        "",
        "/* Print input value using AbstractData.toString() method*/",
        "System.out.println(\"\\n--------------- Test run \" + run + \"---------------\");",
        "System.out.println(\"\\nEncoder input value:\\n\");",
        "System.out.print(value);",
        "",
        "/* Encode the value */",
        "sink = new ByteArrayOutputStream();",
        "try {",
        "    System.out.print(\"\\n\\tTracing Information from Encoder...\\n\\n\");",
        "    coder.encode(value, sink);",
        "    encoding = sink.toByteArray();",
        "    System.out.print(\"\\nPDU successfully encoded, in \" + encoding.length + \" bytes:\\n\");",
        "    if ((coder instanceof XERCoder)",
        "        || (coder instanceof CXERCoder)",
        "        || (coder instanceof EXERCoder)) {",
        "        System.out.write(encoding, 0, encoding.length);",
        "    } else {",
        "        HexTool.printHex(encoding);",
        "    }",
        "} catch(EncodeFailedException e) {",
        "    System.out.println(\"Encoding failed with return code = \" + e.getMessage());",
        "    passed = false;",
        "} catch(EncodeNotSupportedException e) {",
        "    System.out.println(\"Encoding not supported for the value\");",
        "    passed = false;",
        "}",
        "if (!passed)",
        "    return 1;",
        "",
        "/* Decode the PDU that was just encoded */",
        "source = new ByteArrayInputStream(encoding);",
    };
    java_line_printf(file, "Coder coder = %s.%s.getDefaultCoder();", java_options.package_name,
                     java_options.project_class);
    for (const char* line : head)
        java_line(file, line);
    java_line_printf(file, "%s decoded = null;", type_class.c_str());
    java_line(file, "try {");
    java_line(file, "    System.out.print(\"\\n\\tTracing Information from Decoder...\\n\\n\");");
    java_line_printf(file, "    decoded = (%s)coder.decode(source, value);", type_class.c_str());
    static const char* const tail[] = {
        "    System.out.print(\"\\nPDU successfully decoded.\\n\");",
        "} catch (DecodeFailedException e) {",
        "    System.out.println(\"Decoding failed with return code = \" + e.getMessage());",
        "    passed = false;",
        "} catch (DecodeNotSupportedException e) {",
        "    System.out.println(\"Decoding not supported for the value\");",
        "    passed = false;",
        "}",
        "if (!passed)",
        "    return 1;",
        "",
        "/* Print decoded value using sample printValue() method */",
        "System.out.print(\"\\n\\tDecoded PDU...\\n\\n\");",
        "printValue(decoded, System.out);",
        "System.out.print(\"\\n\");",
        "return 0;",
    };
    for (const char* line : tail)
        java_line(file, line);
}

void java_write_sample_main(FILE* file, const std::vector<std::string>& creators) {
    java_line(file, "int run = 0;");
    java_line(file, "int failures = 0;");
    java_new_line(file);
    for (const std::string& creator : creators)
        java_line_printf(file, "failures += encodeDecodeAndPrint(%s(), ++run);", creator.c_str());
    java_line(file, "newline(System.out, 0);");
    java_line(file, "if (failures > 0)");
    java_line(file, "    System.out.println(failures + \" values failed.\");");
    java_line(file, "else");
    java_line(file, "    System.out.println(\"All values encoded and decoded successfully.\");");
}

void java_write_sample_code(const gen_value_array* samples) {
    if (samples == nullptr || samples->count <= 0) return;
    std::string root = std::string(java_options.package_name) + ".samples";
    java_package_dir(root.c_str(), java_options.output_path);
    // The distinct types of the samples in the order of their first value.
    std::vector<const gen_type*> types;
    for (int32_t i = 0; i < samples->count; ++i) {
        const gen_type* type = samples->values[i].type;
        if (type == nullptr || type->module == nullptr) continue;
        // A PDU without a class of its own has no nested classes to build its components
        // with; nor has an EMBEDDED PDV or CHARACTER STRING class, whose components are the
        // run-time class's fixed structure.
        if (java_kind(type->kind).top_level == WRITE_NO_CLASS && java_derived_from(type) == nullptr) continue;
        if (type->kind == GK_EMBEDDED_PDV || type->kind == GK_CHARACTER_STRING) continue;
        bool known = false;
        for (const gen_type* seen : types)
            known = known || seen == type;
        if (!known) types.push_back(type);
    }
    module_record* saved_module = java_current_module;
    int saved_level = java_level;
    for (const gen_type* type : types) {
        // The sample imports the package of its type's module: classes of that module are
        // named plainly, those of other modules with their package.
        java_current_module = type->module;
        java_level = 0;
        // The values are of the class that the type's values take (the defining type's
        // class for a type defined as another); the sample is named after the type.
        std::string qualified = java_qualified_name(type);
        std::string type_class = value_class_name(type);
        std::string sample_class = last_part(qualified) + "Sample";
        std::string package = root + "." + lower(module_class_of(type->module));
        const char* directory = java_package_dir(package.c_str(), java_options.output_path);
        std::string path = std::string(directory) + "/" + sample_class + ".java";
        FILE* file = open_output_file(path.c_str());
        java_current_file = java_output{};
        java_current_file.stream = file;
        java_current_file.name = path.c_str();
        file_printf(file, "package %s;\n\n", package.c_str());
        file_printf(file, "import java.util.Enumeration;\n");
        file_printf(file, "import java.io.PrintStream;\n");
        file_printf(file, "import java.io.ByteArrayInputStream;\n");
        file_printf(file, "import java.io.ByteArrayOutputStream;\n");
        file_printf(file, "import com.vyr.asn1.*;\n");
        file_printf(file, "import com.vyr.util.*;\n");
        file_printf(file, "import %s.*;\n", java_module_package(type->module).c_str());
        javadoc_class(file, last_part(qualified).c_str(), qualified, module_name_text(type->module), " sample code for");
        file_printf(file, "public class %s extends SampleUtil {\n", sample_class.c_str());
        ++java_level;
        java_line(file, "/**");
        java_line(file, " * The default constructor. The class is not instantiable");
        java_line(file, " */");
        java_line_printf(file, "private %s() {}\n", sample_class.c_str());
        std::vector<std::string> creators;
        for (int32_t i = 0; i < samples->count; ++i) {
            const gen_value* value = &samples->values[i];
            if (value->type != type) continue;
            creators.push_back(java_write_sample_creator(file, value, creators.empty()));
        }
        std::vector<std::string> printed;
        java_write_sample_print_method(file, type, printed);
        java_line(file, "/**");
        java_line(file, " * Encode, decode and print the value");
        java_line(file, " */");
        java_line_printf(file, "public static int encodeDecodeAndPrint(%s value, int run)", type_class.c_str());
        java_line(file, "{");
        ++java_level;
        java_write_sample_encode_decode(file, type_class);
        --java_level;
        java_line(file, "}");
        java_new_line(file);
        java_line(file, "public static void main(String[] arg)");
        java_line(file, "{");
        ++java_level;
        java_write_sample_main(file, creators);
        --java_level;
        java_line(file, "}");
        --java_level;
        file_printf(file, "\n}\n");
        java_current_file = java_output{};
        java_file_uses_runtime = false;
        close_file(file);
    }
    java_current_module = saved_module;
    java_level = saved_level;
}
