#include "javagen/classes/java_jia_classes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "compiler/ast/module_record.h"
#include "compiler/ast/type_info.h"
#include "compiler/basic/files.h"
#include "compiler/basic/num_value.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/generated_model.h"
#include "compiler/parse/oid_arcs.h"
#include "javagen/classes/java_generate.h"
#include "javagen/classes/java_names.h"
#include "javagen/classes/java_writer.h"
#include "javagen/driver/java_coder_services.h"
#include "javagen/driver/java_emit.h"
#include "javagen/driver/java_marks.h"
#include "javagen/driver/java_options.h"
#include "javagen/metadata/java_permitted_alphabet.h"
#include "javagen/metadata/java_type_descriptor.h"
#include "javagen/metadata/java_value_references.h"

namespace {

const char* class_name_of(const module_record* module) {
    const char* name = java_module_of(module).package_name;
    return name != nullptr ? name : module_name_text(module);
}

bool same_module(const module_record* a, const module_record* b) {
    if (a == b) return true;
    if (a == nullptr || b == nullptr) return false;
    return std::strcmp(module_name_text(a), module_name_text(b)) == 0;
}

std::string literal(const char* text) {
    std::string out = "\"";
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == '"' || *c == '\\') out += '\\';
        out += *c;
    }
    return out + "\"";
}

// The entry of a type with a class of its own, or "".
std::string defined_type_entry(const gen_type* type) {
    if (type == nullptr || type->info == nullptr || type->info->assigned_name == nullptr) return "";
    if (!java_marks_exist(type)) return "";
    const java_type_marks& marks = java_marks_of(type);
    if (marks.class_name == nullptr || !marks.top_level_class || marks.left_out) return "";
    std::string package, name;
    java_type_qname(type, package, name);
    return "new JIA_DefinedType(" + literal(type->info->assigned_name) + ", \"" + package + "." + name + "\")";
}

struct jia_list {
    const char* list_class;    // JIA_DefinedTypes
    const char* entry_class;   // JIA_DefinedType
    const char* method;        // pdu_types
    std::vector<std::string> entries;
};

void write_inline(FILE* file, const jia_list& list, size_t from, size_t to) {
    java_line_printf(file, "new %s(", list.list_class);
    ++java_level;
    java_line_printf(file, "new %s[] {", list.entry_class);
    ++java_level;
    for (size_t i = from; i < to; ++i)
        java_line_printf(file, "%s%s", list.entries[i].c_str(), i + 1 < to ? "," : "");
    --java_level;
    java_line(file, "}");
    --java_level;
    java_line(file, ")");
}

// The list as a constructor argument: inline, or a call of its helper method.
void write_list_argument(FILE* file, const jia_list& list) {
    if (list.entries.size() <= size_t(JIA_INLINE_LIMIT))
        write_inline(file, list, 0, list.entries.size());
    else
        java_line_printf(file, "%s()", list.method);
}

// The helper methods of a long list: one that joins the chunks, one per chunk.
void write_list_methods(FILE* file, const jia_list& list) {
    if (list.entries.size() <= size_t(JIA_INLINE_LIMIT)) return;
    size_t chunks = (list.entries.size() + JIA_INLINE_LIMIT - 1) / JIA_INLINE_LIMIT;
    java_new_line(file);
    java_line_printf(file, "static %s %s() {", list.list_class, list.method);
    ++java_level;
    java_line_printf(file, "%s t = new %s();", list.list_class, list.list_class);
    for (size_t k = 1; k <= chunks; ++k)
        java_line_printf(file, "t.addAll(%s%zu());", list.method, k);
    java_line(file, "return t;");
    --java_level;
    java_line(file, "}\n");
    for (size_t k = 1; k <= chunks; ++k) {
        java_line_printf(file, "static %s %s%zu() {", list.list_class, list.method, k);
        ++java_level;
        java_line(file, "return");
        ++java_level;
        size_t from = (k - 1) * JIA_INLINE_LIMIT;
        size_t to = std::min(list.entries.size(), k * size_t(JIA_INLINE_LIMIT));
        write_inline(file, list, from, to);
        file_printf(file, ";");
        --java_level;
        --java_level;
        java_line(file, "}");
    }
}

FILE* open_jia_file(const std::string& directory, const std::string& class_name, const char* package) {
    FILE* file = java_open_file(directory + "/" + class_name + ".java", package, true);
    file_printf(file, "import com.vyr.jiaapi.*;\n\n");
    file_printf(file, "public class %s {\n", class_name.c_str());
    java_level = 1;
    java_file_uses_runtime = false;
    return file;
}

// A number as 16-bit limbs, least significant first, without leading zero limbs.
using limbs = std::vector<uint32_t>;

limbs limbs_of(const num_value& number) {
    limbs out(std::begin(number.limbs), std::end(number.limbs));
    while (!out.empty() && out.back() == 0)
        out.pop_back();
    return out;
}

// Appends the subidentifier of X.690 8.19.2: the number in base 128, most significant
// group first, bit 8 set on every octet but the last. The number may have any size.
void append_subidentifier(std::vector<uint8_t>& octets, limbs number) {
    std::vector<uint8_t> groups; // least significant first
    do {
        uint32_t remainder = 0;
        for (size_t i = number.size(); i-- > 0;) {
            uint32_t current = (remainder << 16) | number[i];
            number[i] = current >> 7;
            remainder = current & 0x7F;
        }
        while (!number.empty() && number.back() == 0)
            number.pop_back();
        groups.push_back(uint8_t(remainder));
    } while (!number.empty());
    for (size_t i = groups.size(); i-- > 0;)
        octets.push_back(uint8_t(groups[i] | (i > 0 ? 0x80 : 0)));
}

// The contents octets of the module's object identifier (X.690 8.19: the first two arcs
// joined as 40 * first + second, which can pass 64 bits), or false when it has none or an
// arc without a number or below zero.
bool module_oid_octets(const module_record* module, std::vector<uint8_t>& octets) {
    if (module->oid == nullptr) return false;
    std::vector<oid_arc> found;
    if (!collect_oid_arcs(module->oid, found) || found.empty()) return false;
    for (const oid_arc& arc : found)
        if (!arc.has_number || arc.number.sign != 0) return false;
    size_t next = 0;
    if (found.size() >= 2) {
        limbs top = limbs_of(found[0].number);
        limbs second = limbs_of(found[1].number);
        limbs joined;
        uint32_t carry = 0;
        for (size_t i = 0; i < std::max(top.size(), second.size()) || carry != 0; ++i) {
            uint32_t sum = carry + (i < top.size() ? top[i] * 40 : 0) + (i < second.size() ? second[i] : 0);
            joined.push_back(sum & 0xFFFF);
            carry = sum >> 16;
        }
        while (!joined.empty() && joined.back() == 0)
            joined.pop_back();
        append_subidentifier(octets, joined);
        next = 2;
    }
    for (size_t i = next; i < found.size(); ++i)
        append_subidentifier(octets, limbs_of(found[i].number));
    return true;
}

// "{ (byte)0x2A, ... }": twelve octets a line, the closing brace on a line of its own.
void write_octets(FILE* file, const std::vector<uint8_t>& octets) {
    file_printf(file, "{ ");
    for (size_t i = 0; i < octets.size(); ++i) {
        if (i > 0) file_printf(file, ", ");
        if (i > 0 && i % 12 == 0) file_printf(file, "\n%s", java_indentation(java_level + 1).c_str());
        file_printf(file, "(byte)0x%02X", unsigned(octets[i]));
    }
    file_printf(file, "\n%s}", java_indentation(java_level).c_str());
}

} // namespace

void jia_write_project_class(codegen_model* model, module_list_cell* modules) {
    std::string class_name = std::string("JIA") + java_options.project_class;
    FILE* file = open_jia_file(java_options.project_dir != nullptr ? java_options.project_dir : ".", class_name,
                               java_options.package_name);
    jia_list pdus{"JIA_DefinedTypes", "JIA_DefinedType", "pdu_types", {}};
    for (int32_t i = 0; model != nullptr && model->pdus != nullptr && i < model->pdus->count; ++i) {
        std::string entry = defined_type_entry(static_cast<const gen_type*>(model->pdus->slots[i]));
        if (!entry.empty()) pdus.entries.push_back(entry);
    }
    java_line(file, "public static JIA_Project jia_project = new JIA_Project(");
    ++java_level;
    write_list_argument(file, pdus);
    file_printf(file, ",");
    java_line(file, "new JIA_Modules(");
    ++java_level;
    java_line(file, "new JIA_Module[] {");
    ++java_level;
    bool first = true;
    for (module_list_cell* cell = modules; cell != nullptr; cell = cell->next) {
        if (cell->module == nullptr) continue;
        if (!first) file_printf(file, ",");
        first = false;
        java_line_printf(file, "%s.JIA%s.jia_module", java_module_package(cell->module).c_str(),
                         class_name_of(cell->module));
    }
    --java_level;
    java_line(file, "}");
    --java_level;
    java_line(file, ")");
    --java_level;
    java_line(file, ");");
    write_list_methods(file, pdus);
    file_printf(file, "\n}\n");
    java_close_type_file(file);
    java_level = 0;
}

void jia_write_module_class(module_list_cell* modules, codegen_model* model) {
    bool values_wanted = java_options.test_given || java_options.ztest_given || flag_on(flag::valuerefs);
    for (module_list_cell* cell = modules; cell != nullptr; cell = cell->next) {
        module_record* module = cell->module;
        if (module == nullptr) continue;
        std::string class_name = std::string("JIA") + class_name_of(module);
        std::string package = java_module_package(module);
        FILE* file = open_jia_file(java_module_directory(module), class_name, package.c_str());
        jia_list types{"JIA_DefinedTypes", "JIA_DefinedType", "defined_types", {}};
        for (const slot_vector* list : {model->types, model->alt_types})
            for (int32_t i = 0; list != nullptr && i < list->count; ++i) {
                const auto* type = static_cast<const gen_type*>(list->slots[i]);
                if (type == nullptr || !java_marks_exist(type)) continue;
                const module_record* owner =
                    java_marks_of(type).module != nullptr ? java_marks_of(type).module : type->module;
                if (!same_module(owner, module)) continue;
                std::string entry = defined_type_entry(type);
                if (!entry.empty()) types.entries.push_back(entry);
            }
        jia_list values{"JIA_ValueReferences", "JIA_ValueReference", "defined_values", {}};
        // the value references that the module class holds
        for (int32_t i = 0; values_wanted && model->values != nullptr && i < model->values->count; ++i) {
            const gen_value& value = model->values->values[i];
            if (value.name == nullptr || value.type == nullptr) continue;
            const module_record* owner = java_value_module(value);
            if (owner == nullptr ? cell != modules : !same_module(owner, module)) continue;
            const char* member = java_value_name(&value);
            if (member == nullptr) member = value.name;
            values.entries.push_back("new JIA_ValueReference(" + literal(value.name) + ", " + class_name_of(module) +
                                     "." + member + ")");
        }
        java_line(file, "public static JIA_Module jia_module = new JIA_Module(");
        ++java_level;
        const char* name = module_name_text(module);
        java_write_string_literal(file, reinterpret_cast<const unsigned char*>(name), uint32_t(std::strlen(name)));
        file_printf(file, ",");
        static const char* const modes[] = {"JIA_Module.MODE_TAGGING_EXPLICIT,", "JIA_Module.MODE_TAGGING_IMPLICIT,",
                                            "JIA_Module.MODE_TAGGING_AUTOMATIC,"};
        int32_t mode = module->tagging_default >= 0 && module->tagging_default <= 2 ? module->tagging_default : 0;
        java_line(file, modes[mode]);
        java_line(file, module->extensibility_implied != 0 ? "true," : "false,");
        write_list_argument(file, types);
        file_printf(file, ",");
        write_list_argument(file, values);
        std::vector<uint8_t> octets;
        if (module_oid_octets(module, octets)) {
            file_printf(file, ",");
            java_line(file, "new ObjectIdentifier(");
            java_file_uses_runtime = true;
            ++java_level;
            java_line(file, "new byte[] ");
            write_octets(file, octets);
            --java_level;
            java_line(file, ")");
        }
        --java_level;
        java_line(file, ");");
        write_list_methods(file, types);
        write_list_methods(file, values);
        file_printf(file, "\n}\n");
        java_close_type_file(file);
        java_level = 0;
    }
}
