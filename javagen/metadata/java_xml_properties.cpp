#include "javagen/metadata/java_xml_properties.h"

#include <cstring>

#include "compiler/ast/directive_bits.h"
#include "compiler/ast/type_info.h"
#include "compiler/basic/files.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/generated_model.h"
#include "compiler/outputs/xml_outputs.h"
#include "javagen/classes/java_constructors.h"
#include "javagen/classes/java_generate.h"
#include "javagen/classes/java_writer.h"
#include "javagen/driver/java_marks.h"
#include "javagen/driver/java_options.h"
#include "javagen/driver/java_project.h"
#include "javagen/metadata/java_permitted_alphabet.h"

namespace {

uint32_t type_directive_word(const gen_type* type) {
    return type != nullptr && type->info != nullptr ? type->info->directives[1] : 0;
}

module_record* module_of(const gen_type* type) {
    if (type == nullptr) return nullptr;
    if (java_marks_exist(type) && java_marks_of(type).module != nullptr) return java_marks_of(type).module;
    return type->module;
}

bool named_pdu(const gen_type* type) {
    return type != nullptr && type->info != nullptr && type->info->assigned_name != nullptr &&
           (type->flags & GEN_TYPE_PDU) != 0;
}

std::string xml_path(const gen_type* type, uint32_t option, uint32_t bit, const char* extension) {
    bool asked = flag_on(option) || (type_directive_word(type) & bit) != 0 || (xml_global_directive_word() & bit) != 0;
    if (!asked || !named_pdu(type)) return "";
    if (type->node != nullptr) {
        xml_schema_directive directive = xml_find_schema_directive(type->node, bit);
        if (directive.present && directive.file != nullptr && directive.file[0] != '\0') {
            std::string path = xml_rel_path(directive.file, type);
            if (!path.empty()) return path;
        }
    }
    module_record* module = module_of(type);
    if (module == nullptr) return "";
    return std::string(java_module_directory(module)) + "\\" + type->info->assigned_name + extension;
}

// Whether a directory part may be placed under the output tree: no ".." level, no '/'.
bool acceptable_directory(const std::string& directory) {
    if (directory.find('/') != std::string::npos) return false;
    size_t start = 0;
    for (;;) {
        size_t end = directory.find('\\', start);
        std::string level = directory.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (level == "..") return false;
        if (end == std::string::npos) return true;
        start = end + 1;
    }
}

void write_string(FILE* file, const std::string& text) {
    java_write_string_literal(file, reinterpret_cast<const unsigned char*>(text.c_str()), uint32_t(text.size()));
}

} // namespace

std::string slash_path(const std::string& path) {
    std::string result = path;
    for (char& c : result)
        if (c == '\\') c = '/';
    return result;
}

std::string xml_rel_path(const char* name, const gen_type* type) {
    if (name == nullptr || name[0] == '\0') return "";
    if (name[0] == '\\') return name;
    const char* last = std::strrchr(name, '\\');
    if (last != nullptr) {
        std::string directory(name, size_t(last - name));
        if (!acceptable_directory(directory)) return "";
        // The package and the directory part, its dots taken as levels as in a package
        // name; the output root is left as given.
        std::string below = std::string(java_options.package_name != nullptr ? java_options.package_name : "") + "\\" +
                            directory;
        for (char& c : below)
            if (c == '.') c = '\\';
        std::string path;
        const char* root = java_options.output_path;
        if (root != nullptr && root[0] != '\0') {
            path = root;
            if (path.back() != '/' && path.back() != '\\') path += '/';
        }
        // make every level below the root
        size_t start = 0;
        for (;;) {
            size_t end = below.find('\\', start);
            std::string level = below.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!level.empty()) {
                path += level;
                make_directory(slash_path(path).c_str());
                path += "\\";
            }
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return path + (last + 1);
    }
    module_record* module = module_of(type);
    if (module == nullptr) return "";
    return std::string(java_module_directory(module)) + "\\" + name;
}

std::string java_xsl_path(const gen_type* type) {
    return xml_path(type, flag::xsl, DIR2_STYLESHEET, ".xsl");
}

std::string java_dtd_path(const gen_type* type) {
    return xml_path(type, flag::dtd, DIR2_DTD, ".dtd");
}

void java_write_xml_properties(FILE* file, const gen_type* type, bool force) {
    uint32_t word = type_directive_word(type);
    bool xsl_wanted = force || ((word & DIR2_STYLESHEET) != 0 && flag_on(flag::xsl));
    bool dtd_wanted = force || ((word & DIR2_DTD) != 0 && flag_on(flag::dtd));
    if (!xsl_wanted && !dtd_wanted) return;
    std::string xsl = xsl_wanted ? java_xsl_path(type) : "";
    std::string dtd = dtd_wanted ? java_dtd_path(type) : "";
    javadoc_line(file, " * Initialize XML properties");
    file_printf(file, "private static XMLProperties c_xmlProperties = new XMLProperties (");
    ++java_level;
    if (!xsl.empty()) {
        java_line(file, "new com.vyr.util.XMLStylesheet(");
        ++java_level;
        write_string(file, slash_path(xsl));
        --java_level;
        java_line(file, "),");
    } else {
        java_line(file, "null,");
    }
    if (!dtd.empty()) {
        java_line(file, "new com.vyr.util.XMLDoctype(");
        ++java_level;
        write_string(file, type->info->assigned_name);
        file_printf(file, ",");
        write_string(file, slash_path(dtd));
        file_printf(file, ",");
        java_line(file, "com.vyr.util.XMLDoctype.cSYSTEM");
        --java_level;
        java_line(file, ")");
    } else {
        java_line(file, "null");
    }
    --java_level;
    java_line(file, ");");
    java_new_line(file);
    javadoc_line(file, " * Get the XML properties");
    file_printf(file, "public Object getXMLProperties()");
    java_braced_statement(file, "return c_xmlProperties;");
}
