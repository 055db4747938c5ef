// Java names of types, classes and members in generated code.
#include "javagen/classes/java_names.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "compiler/ast/module_record.h"
#include "compiler/ast/type_info.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/generated_model.h"
#include "javagen/classes/java_kinds.h"
#include "javagen/classes/java_writer.h"
#include "javagen/driver/java_fix_names.h"
#include "javagen/driver/java_marks.h"
#include "javagen/driver/java_options.h"

module_record* java_current_module = nullptr;

namespace {

std::string lower(const char* text) {
    std::string folded = text != nullptr ? text : "";
    for (char& c : folded)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

bool extensible(const gen_type* type) {
    return (type->flags & GEN_TYPE_EXTENSIBLE) != 0 || java_type_has_extension_marker(type);
}


// The class name of a type that has a class of its own, or null.
const char* own_class(const gen_type* type) {
    if (type == nullptr || !java_marks_exist(type)) return nullptr;
    const java_type_marks& marks = java_marks_of(type);
    return marks.has_class || marks.top_level_class ? marks.class_name : nullptr;
}

} // namespace

const char* java_member_name(const gen_field* component) {
    java_field_names& names = java_field_of(component);
    if (names.member_name != nullptr) return names.member_name;
    const char* source = names.java_name != nullptr ? names.java_name : component->name;
    char* name = dupstr(source != nullptr ? source : "");
    for (char* c = name; *c != '\0'; ++c)
        if (*c == '-') *c = '_';
    name[0] = char(std::toupper(static_cast<unsigned char>(name[0])));
    names.member_name = name;
    return name;
}

int java_string_class_index(const gen_type* type) {
    int code = java_string_code(type);
    if (code != 12) return code;
    if (type->kind == GK_CHAR_STRING_UNBOUNDED || type->kind == JK_HUGE_CHAR_STRING) return 11;
    if (type->kind == GK_UNIVERSAL_STRING) return 13;
    return 12;
}

std::string java_runtime_class_name(const gen_type* type, bool for_named_numbers) {
    java_file_uses_runtime = true;
    const java_kind_row& row = java_kind(type->kind);
    if (java_marks_exist(type) && java_marks_of(type).instance_of) return "InstanceOf";
    switch (row.base_rule) {
    case BASE_STRING: {
        const char* name = java_string_class(java_string_class_index(type));
        return name != nullptr ? name : row.base_class != nullptr ? row.base_class : "illegal";
    }
    case BASE_HUGE_STRING: {
        const char* name = java_huge_string_class(java_string_class_index(type));
        return name != nullptr ? name : "illegal";
    }
    case BASE_CONTAINING: {
        const gen_type* container = java_containing_container(type);
        int container_kind = container != nullptr ? container->kind : GK_OCTET_STRING_UNBOUNDED;
        if (container_kind == JK_HUGE_BIT_STRING) return "HugeContainingBitString";
        return java_kind_is(container_kind, KIND_NAMED_ITEMS) ? "ContainingBitString" : "ContainingOctetString";
    }
    case BASE_ILLEGAL:
        return "illegal";
    case BASE_FIXED:
        break;
    }
    std::string name;
    if (java_kind_qualified[type->kind]) name += "com.vyr.asn1.";
    bool relay_safe = flag_on(flag::relaySafe) && !for_named_numbers && extensible(type);
    bool structure = type->kind == GK_SET || type->kind == GK_SEQUENCE || type->kind == GK_CHOICE;
    bool enumeration = java_kind_is(type->kind, KIND_ENUMERATED);
    if (relay_safe && structure && java_type_is_huge(type)) name += "Huge";
    // The text rules keep an unknown enumerator by its name: XER, and JSON as well.
    if (relay_safe && enumeration && (flag_on(flag::xer) || flag_on(flag::cxer) || flag_on(flag::json))) name += "X";
    if (relay_safe && (structure || enumeration)) name += "RelaySafe";
    return name + row.base_class;
}

std::string java_module_package(const module_record* module) {
    const java_module_marks& marks = java_module_of(module);
    if (marks.explicit_package != nullptr) return marks.explicit_package;
    std::string package = java_options.package_name != nullptr ? java_options.package_name : "";
    const char* name = marks.package_name != nullptr ? marks.package_name : module_name_text(module);
    return package + "." + lower(name);
}

std::string java_qualified_name(const gen_type* type) {
    std::vector<const char*> parts;
    const gen_type* level = type;
    const gen_type* outermost = nullptr;
    for (int depth = 0; level != nullptr && depth < 8; ++depth) {
        const char* name = own_class(level);
        if (name == nullptr) break;
        parts.push_back(name);
        outermost = level;
        level = java_marks_of(level).enclosing_class;
    }
    // The identification types inside EMBEDDED PDV and CHARACTER STRING are the run-time's
    // own nested classes, whatever class holds the value.
    if (parts.size() > 1 && (outermost->kind == GK_EMBEDDED_PDV || outermost->kind == GK_CHARACTER_STRING)) {
        std::string text = "EmbeddedPDV";
        for (auto it = parts.rbegin() + 1; it != parts.rend(); ++it)
            text += "." + std::string(*it);
        return text;
    }
    std::string text;
    const java_type_marks& marks = java_marks_of(type);
    module_record* module = marks.module != nullptr ? marks.module : type->module;
    if (module != nullptr) text = java_module_package(module);
    for (auto it = parts.rbegin(); it != parts.rend(); ++it)
        text += (text.empty() ? "" : ".") + std::string(*it);
    return text;
}

std::string java_type_name(const gen_type* type, int flags, bool prefer_owner) {
    if (type == nullptr) return "AbstractData";
    type = java_import_definition(type);
    const gen_type* named = type;
    if (prefer_owner) {
        const gen_type* owner = java_class_owner(type);
        if (owner != nullptr) named = owner;
    }
    const char* name = own_class(named);
    if (name == nullptr) {
        if (type->kind == GK_SEQUENCE && java_type_is_external(type)) return "External";
        return java_runtime_class_name(type);
    }
    java_file_uses_runtime = true;
    const java_type_marks& marks = java_marks_of(named);
    module_record* module = marks.module != nullptr ? marks.module : named->module;
    bool other_package = module != nullptr && java_current_module != nullptr &&
                         java_module_package(module) != java_module_package(java_current_module);
    bool inner = marks.enclosing_class != nullptr;
    if ((flags & JAVA_NAME_UNQUALIFIED) == 0 && (other_package || marks.refer_by_qualified_name || inner))
        return java_qualified_name(named);
    return name;
}

std::string java_type_class_name(const gen_type* type, int flags) {
    return java_type_name(type, flags, true);
}

std::string java_type_plain_name(const gen_type* type, int flags) {
    return java_type_name(type, flags, false);
}

const gen_type* java_component_type(const gen_field* component) {
    const gen_type* content = java_deferred_content(component->type);
    return content != nullptr ? content : component->type;
}

std::string java_component_class(const gen_field* component, const gen_type* owner, int flags,
                                 bool unwrap_deferred) {
    (void)owner;
    const gen_type* type = unwrap_deferred ? java_component_type(component) : component->type;
    if (type == nullptr) return "AbstractData";
    if (type->kind == GK_VALUE_SET) {
        const char* name = own_class(type);
        return std::string(name != nullptr ? name : "InfoObjectSet") + "_OSET";
    }
    if (type->kind == GK_TYPE_FIELD_SETTING) {
        java_file_uses_runtime = true;
        return "ASN1Type";
    }
    return java_type_class_name(type, flags);
}

std::string java_type_display_name(const gen_type* type) {
    if (type == nullptr) return "";
    if (const char* name = java_assigned_name(type)) return name;
    if (const gen_type* named = java_reference_target(type))
        if (const char* name = java_assigned_name(named)) return name;
    if (java_kind_is(type->kind, KIND_CHARACTERS)) {
        // The universal string and time types by their tag numbers.
        static const struct {
            int code;
            const char* name;
        } strings[] = {{7, "ObjectDescriptor"}, {12, "UTF8String"},    {14, "TIME"},          {18, "NumericString"},
                       {19, "PrintableString"}, {20, "TeletexString"}, {21, "VideotexString"}, {22, "IA5String"},
                       {23, "UTCTime"},         {24, "GeneralizedTime"}, {25, "GraphicString"}, {26, "VisibleString"},
                       {27, "GeneralString"},   {28, "UniversalString"}, {30, "BMPString"},     {31, "DATE"},
                       {32, "TIME-OF-DAY"},     {33, "DATE-TIME"},     {34, "DURATION"},      {35, "OID-IRI"},
                       {36, "RELATIVE-OID-IRI"}};
        int code = java_string_code(type);
        for (const auto& row : strings)
            if (row.code == code) return row.name;
    }
    const char* notation = gen_kind_runtime_name(type->kind);
    return notation != nullptr ? notation : java_kind(type->kind).default_class;
}
