// The Java generation driver: the project class, the module classes, the type classes
// and the compile script, in this order.
#include "javagen/classes/java_generate.h"
#include "javagen/classes/java_jia_classes.h"

#include <cctype>
#include <cstring>

#include "compiler/ast/module_record.h"
#include "compiler/ast/type_info.h"
#include "compiler/basic/files.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/generated_model.h"
#include "javagen/classes/java_kinds.h"
#include "javagen/classes/java_names.h"
#include "javagen/classes/java_project_class.h"
#include "javagen/classes/java_type_class.h"
#include "javagen/classes/java_writer.h"
#include "javagen/coders/toed_index.h"
#include "javagen/driver/java_fix_names.h"
#include "javagen/driver/java_marks.h"
#include "javagen/driver/java_options.h"
#include "javagen/driver/java_pending.h"
#include "javagen/driver/java_project.h"
#include "javagen/metadata/java_relation_keys.h"
#include "javagen/metadata/java_values.h"
#include "javagen/metadata/java_value_references.h"
#include "javagen/metadata/java_type_metadata.h"
#include "javagen/metadata/java_value_writers.h"

namespace {

// Every batch-file line starts with the nine arguments of the script.
const char BAT_ARGUMENTS[] = "%1 %2 %3 %4 %5 %6 %7 %8 %9 ";

std::string lower(const char* text) {
    std::string folded = text != nullptr ? text : "";
    for (char& c : folded)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

// A path with its separators written as the batch file writes them.
std::string backslashes(std::string text) {
    for (char& c : text)
        if (c == '/') c = '\\';
    return text;
}

// A package as directories of the batch file.
std::string package_path(std::string text) {
    for (char& c : text)
        if (c == '.') c = '\\';
    return text;
}

gen_type* type_at(slot_vector* types, int32_t i) {
    return static_cast<gen_type*>(types->slots[i]);
}

int32_t type_count(const slot_vector* types) {
    return types != nullptr && types->slots != nullptr ? types->count : 0;
}

// The module class name of a module: its Java package-name slot, else its name.
const char* module_class_name(const module_record* module) {
    const char* name = java_module_of(module).package_name;
    return name != nullptr ? name : module_name_text(module);
}

// The module that holds a type's class: the one kept on the type, else the module of the
// list whose identification matches the current module.
module_record* module_of_type(gen_type* type, module_list_cell* modules) {
    java_type_marks& marks = java_marks_of(type);
    if (marks.module != nullptr) return marks.module;
    module_record* found = type->module;
    if (found == nullptr) {
        for (module_list_cell* cell = modules; cell != nullptr && found == nullptr; cell = cell->next)
            if (java_current_module != nullptr && cell->module != nullptr &&
                std::strcmp(module_name_text(cell->module), module_name_text(java_current_module)) == 0)
                found = cell->module;
    }
    marks.module = found;
    return found;
}

module_list_cell* generated_modules = nullptr;

void clear_written_marks(slot_vector* types) {
    for (int32_t i = 0; i < type_count(types); ++i) {
        gen_type* type = type_at(types, i);
        if (type == nullptr) continue;
        java_marks_of(type).class_written = false;
        if (const gen_type* content = java_deferred_content(type)) java_marks_of(content).class_written = false;
    }
}

// Whether a type of a list gets its class written, and its class name.
bool selected_for_class(gen_type* type) {
    if (!java_marks_exist(type)) return false;
    const java_type_marks& marks = java_marks_of(type);
    return marks.top_level_class && marks.class_name != nullptr && type->order >= 0 && !marks.left_out;
}

// Marks every ENUMERATED type whose class another type's class extends (an alias of
// the type, or a constrained form of it): such a class cannot be final.
void mark_extended_enumerations(slot_vector* types) {
    for (int32_t i = 0; i < type_count(types); ++i) {
        const gen_type* type = type_at(types, i);
        if (type == nullptr || !java_marks_exist(type)) continue;
        const java_type_marks& marks = java_marks_of(type);
        if (marks.class_name == nullptr || marks.left_out || !(marks.top_level_class || marks.has_class)) continue;
        const gen_type* base = java_derived_from(type);
        if (base != nullptr && base != type && java_kind_is(base->kind, KIND_ENUMERATED))
            java_marks_of(const_cast<gen_type*>(base)).extended = true;
    }
}

} // namespace

const char* java_module_directory(module_record* module) {
    java_module_marks& marks = java_module_of(module);
    if (marks.directory == nullptr) {
        std::string package = java_module_package(module);
        marks.directory = java_package_dir(package.c_str(), java_options.output_path);
    }
    return marks.directory;
}

FILE* java_open_type_file(gen_type* type, const char* class_name) {
    module_record* module = module_of_type(type, generated_modules);
    std::string package = module != nullptr ? java_module_package(module) : java_options.package_name;
    std::string directory = module != nullptr ? java_module_directory(module) : java_options.project_dir;
    return java_open_file(directory + "/" + class_name + ".java", package.c_str(), true);
}

void java_write_type_classes(slot_vector* types) {
    for (int32_t i = 0; i < type_count(types); ++i) {
        gen_type* type = type_at(types, i);
        if (type == nullptr) continue;
        if (selected_for_class(type)) {
            java_write_type_class(false, type, java_marks_of(type).class_name);
            continue;
        }
        if (!java_marks_exist(type)) continue;
        const java_type_marks& marks = java_marks_of(type);
        if (marks.top_level_class && type->order >= 0 && !marks.left_out && marks.class_name == nullptr)
            report_error(ERROR_FATAL, 0, 0, "%s", msg::C0278S);
    }
}

void java_write_module_classes(module_list_cell* modules, module_record* root, codegen_model* model) {
    module_record* saved = java_current_module;
    for (module_list_cell* cell = modules; cell != nullptr; cell = cell->next) {
        module_record* module = cell->module;
        if (module == nullptr) continue;
        std::string package = java_module_package(module);
        std::string directory = java_module_directory(module);
        java_level = 1;
        const char* class_name = module_class_name(module);
        FILE* file = java_open_file(directory + "/" + class_name + ".java", package.c_str(), false);
        file_printf(file, "\npublic abstract class %s extends ASN1Module {\n", class_name);
        java_file_uses_runtime = true;
        java_level = 1;
        java_new_line(file);
        java_current_module = module;
        if (model->object_sets != nullptr && model->object_sets->count > 0) java_write_module_object_sets(file, model);
        bool values_wanted = java_options.test_given || java_options.ztest_given || flag_on(flag::valuerefs);
        if (model->values != nullptr && model->values->count > 0 && values_wanted)
            java_write_value_references(file, module, class_name, model, cell == modules);
        file_printf(file, "\n}\n");
        java_close_type_file(file);
    }
    java_level = 0;
    java_current_module = saved != nullptr ? saved : root;
}

void java_write_bat_file(module_list_cell* modules, const std::string& directory, const std::string& prefix) {
    std::string path = directory + (directory.empty() ? "" : "/") + java_project_stem() + ".bat";
    FILE* file = open_output_file(path.c_str());
    file_printf(file, "%s%s*.java\n", BAT_ARGUMENTS, prefix.c_str());
    std::string project_class = lower(java_options.project_class);
    size_t package_dots = 0;
    for (const char* c = java_options.package_name; c != nullptr && *c != '\0'; ++c)
        package_dots += *c == '.';
    for (module_list_cell* cell = modules; cell != nullptr; cell = cell->next) {
        module_record* module = cell->module;
        if (module == nullptr) continue;
        std::string name = lower(module_class_name(module));
        if (name == project_class) {
            file_printf(file, "if exist %s%s%s*.class ", prefix.c_str(), name.c_str(), "\\");
            file_printf(file, "del %s%s%s*.class\n", prefix.c_str(), name.c_str(), "\\");
        }
        file_printf(file, "%s", BAT_ARGUMENTS);
        const char* explicit_package = java_module_of(module).explicit_package;
        if (explicit_package != nullptr) {
            file_printf(file, "..");
            for (size_t i = 0; i < package_dots; ++i)
                file_printf(file, "%s..", "\\");
            file_printf(file, "%s%s%s*.java\n", "\\", package_path(explicit_package).c_str(), "\\");
        } else {
            file_printf(file, "%s%s%s*.java\n", prefix.c_str(), name.c_str(), "\\");
        }
        if (java_module_of(module).holds_sample_values)
            file_printf(file, "%s%ssamples%s%s%s*.java\n", BAT_ARGUMENTS, prefix.c_str(), "\\", name.c_str(), "\\");
    }
    close_file(file);
}

void java_generate(module_list_cell* modules, module_record* root, codegen_model* model) {
    if (type_count(model->types) == 0 && model->alt_types == nullptr) {
        report_warning(0, 0, "%s", msg::C0244I);
        return;
    }
    generated_modules = modules;
    java_type_class_reset();
    java_value_writers_reset();
    java_test_values_reset();
    java_type_metadata_reset();
    java_mark_relation_keys(model);
    java_level = 0;
    java_current_module = root;
    const char* project_dir = java_options.project_dir != nullptr ? java_options.project_dir : ".";
    std::string project_path = std::string(project_dir) + "/" + java_options.project_class + ".java";
    FILE* project = java_open_file(project_path, java_options.package_name, true);
    clear_written_marks(model->types);
    clear_written_marks(model->alt_types);
    toed_index_reset();
    if (flag_on(flag::toed)) toed_prepare(model);
    java_write_project_class(project, java_options.project_class, model);
    // The project class stays open while the other files are written; it is the current
    // file again when its closing brace is written.
    java_output project_output = java_current_file;
    bool project_uses_runtime = java_file_uses_runtime;
    java_write_module_classes(modules, root, model);
    mark_extended_enumerations(model->types);
    mark_extended_enumerations(model->alt_types);
    java_write_type_classes(model->types);
    java_write_type_classes(model->alt_types);
    java_current_file = project_output;
    java_file_uses_runtime = project_uses_runtime;
    file_printf(project, "\n}\n");
    java_close_type_file(project);
    java_level = 0;

    if (model->samples != nullptr)
        for (int32_t i = 0; i < model->samples->count; ++i) {
            const gen_type* type = model->samples->values[i].type;
            if (type != nullptr && type->module != nullptr) java_module_of(type->module).holds_sample_values = true;
        }
    if (flag_on(flag::makeinpath)) {
        std::string prefix = backslashes(java_options.project_dir != nullptr ? java_options.project_dir : "");
        const char* root_path = java_options.output_path != nullptr ? java_options.output_path : ".";
        java_write_bat_file(modules, root_path, prefix.empty() ? prefix : prefix + "\\");
    } else {
        java_write_bat_file(modules, project_dir, "");
    }
    java_write_test_program();
    if (flag_on(flag::jiaapi)) {
        jia_write_project_class(model, modules);
        jia_write_module_class(modules, model);
    }
}
