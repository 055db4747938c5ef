// The value references of a module class and the test program over them.
#include "javagen/metadata/java_value_references.h"

#include <string>
#include <vector>

#include "compiler/ast/module_record.h"
#include "compiler/basic/files.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/generated_model.h"
#include "javagen/classes/java_names.h"
#include "javagen/classes/java_type_class.h"
#include "javagen/classes/java_writer.h"
#include "javagen/driver/java_marks.h"
#include "javagen/driver/java_options.h"
#include "javagen/metadata/java_values.h"

namespace {

// A recorded value reference: where its member lives and its place in the model's list.
struct test_value {
    std::string package;
    std::string module_class;
    std::string member;
    std::string module_name;
    std::string value_name;
    int32_t position;
};

struct test_values {
    std::vector<test_value> values;
    bool used = false;
};
test_values recorded;

bool same_module(const module_record* a, const module_record* b) {
    if (a == b) return true;
    if (a == nullptr || b == nullptr) return false;
    return std::string(module_name_text(a)) == module_name_text(b);
}

} // namespace

const module_record* java_value_module(const gen_value& value) {
    if (value.module != nullptr) return value.module;
    if (value.type == nullptr) return nullptr;
    if (java_marks_exist(value.type) && java_marks_of(value.type).module != nullptr)
        return java_marks_of(value.type).module;
    return value.type->module;
}

void java_test_values_reset() {
    recorded = test_values{};
}

void java_write_value_references(FILE* file, module_record* module, const char* module_class, codegen_model* model,
                                 bool takes_unowned) {
    auto belongs = [module, takes_unowned](const gen_value& value) {
        const module_record* owner = java_value_module(value);
        return owner == nullptr ? takes_unowned : same_module(owner, module);
    };
    if (module == nullptr || module->name == nullptr || model == nullptr || model->values == nullptr) return;
    bool testing = java_options.test_given || java_options.ztest_given;
    // The classes of value types made for this module's values, each in its own file.
    bool written = false;
    for (int32_t i = 0; i < model->values->count; ++i) {
        const gen_value& value = model->values->values[i];
        if (value.name == nullptr || value.type == nullptr || !belongs(value)) continue;
        if (!java_marks_exist(value.type)) continue;
        java_type_marks& marks = java_marks_of(value.type);
        if (!marks.value_class || !marks.top_level_class || marks.class_written || marks.class_name == nullptr) continue;
        java_output saved_file = java_current_file;
        bool saved_runtime = java_file_uses_runtime;
        int saved_level = java_level;
        module_record* saved_module = java_current_module;
        java_level = 0;
        java_write_type_class(false, value.type, marks.class_name);
        java_current_file = saved_file;
        java_file_uses_runtime = saved_runtime;
        java_level = saved_level;
        java_current_module = saved_module;
        written = true;
    }
    (void)written;
    bool begun = false;
    std::string package = java_module_package(module);
    // Nested values given by another value reference call its init_ method (-splitvalues).
    java_set_referable_values(model);
    for (int32_t i = 0; i < model->values->count; ++i) {
        const gen_value& value = model->values->values[i];
        if (value.name == nullptr || value.type == nullptr || !belongs(value)) continue;
        const char* member = java_value_name(&value);
        if (member == nullptr) member = value.name;
        if (!begun) {
            java_line(file, "// Value references");
            begun = true;
        }
        java_new_line(file);
        java_write_value(file, &value, member, nullptr);
        if (testing) {
            recorded.values.push_back({package, module_class, member, module_name_text(module), value.name, i});
            recorded.used = true;
        }
    }
    java_set_referable_values(nullptr);
}

namespace {

void braced(FILE* file, const char* head) {
    java_line(file, head);
    java_open_brace(file);
}

void write_coders(FILE* file) {
    struct rule {
        int flag;
        const char* call;
    };
    const rule rules[] = {{flag::ber, "getBERCoder"},           {flag::cer, "getCERCoder"},
                          {flag::der, "getDERCoder"},           {flag::per, "getPERAlignedCoder"},
                          {flag::uper, "getPERUnalignedCoder"}, {flag::xer, "getXERCoder"},
                          {flag::cxer, "getCXERCoder"},         {flag::exer, "getEXERCoder"},
                          {flag::oer, "getOERCoder"},           {flag::coer, "getCOERCoder"},
                          {flag::json, "getJSONCoder"}};
    bool toed = flag_on(flag::toed);
    java_new_line(file);
    braced(file, "private static void initCoders()");
    java_line(file, "int index = 0;");
    int count = 0;
    for (const rule& r : rules) {
        if (!flag_on(r.flag)) continue;
        if (r.flag == flag::json && !toed) continue;
        if (r.flag == flag::ber) {
            java_line(file, "cCoders[index] = getBERCoder();");
            java_line(file, "cCoders[index++].useDefiniteLengthEncoding();");
            ++count;
            if (!toed) {
                java_line(file, "cCoders[index] = getBERCoder();");
                java_line(file, "cCoders[index++].useIndefiniteLengthEncoding();");
                ++count;
            }
            continue;
        }
        java_line_printf(file, "cCoders[index++] = %s();", r.call);
        ++count;
    }
    java_close_brace(file);
    java_line_printf(file, "private static Coder[] cCoders = new Coder[%d];\n", count);
    java_new_line(file);
    braced(file, "public static Coder[] getCoders()");
    java_line(file, "return cCoders;");
    java_close_brace(file);
}

} // namespace

void java_write_test_program() {
    bool testing = java_options.test_given || java_options.ztest_given;
    if (!recorded.used || !testing) {
        java_test_values_reset();
        return;
    }
    const char* class_name = java_options.test_given ? "Test" : "ZTest";
    const char* directory = java_options.project_dir != nullptr ? java_options.project_dir : ".";
    std::string path = std::string(directory) + "/" + class_name + ".java";
    FILE* file = java_open_file(path, java_options.package_name, false);
    java_file_uses_runtime = true;
    std::string project = std::string(java_options.package_name) + "." + java_options.project_class;
    file_printf(file, "\npublic abstract class %s extends %s {", class_name, java_options.project_class);
    java_level = 1;
    java_new_line(file);
    braced(file, "public static void main(String[] args)");
    java_line(file, "try {");
    ++java_level;
    java_line(file, "setup();");
    java_line(file, "boolean debug = true;");
    java_line(file, "if (args.length == 1 && args[0].equals(\"-nodebug\"))");
    ++java_level;
    java_line(file, "debug = false;");
    --java_level;
    java_line(file, "TestTool testTool = new TestTool(args);");
    java_line(file, "testTool.testValues(cCoders, cTestValues, debug);");
    java_line_printf(file, "%s.deinitialize();", project.c_str());
    java_line(file, "System.exit(testTool.getTestResults());");
    --java_level;
    java_line(file, "} catch(Exception e) {");
    ++java_level;
    java_line(file, "System.out.println(\"Initialization Failed\");");
    java_line(file, "System.exit(1);");
    --java_level;
    java_line(file, "}");
    java_close_brace(file);
    braced(file, "public static void setup()");
    java_line(file, "try {");
    ++java_level;
    java_line_printf(file, "%s.initialize();", project.c_str());
    java_line(file, "initCoders();");
    java_line(file, "initTestValues();");
    --java_level;
    java_line(file, "} catch(Exception e) {");
    ++java_level;
    java_line(file, "System.out.println(\"Initialization Failed\");");
    --java_level;
    java_line(file, "}");
    java_close_brace(file);
    write_coders(file);
    java_line_printf(file, "private static TestValue[] cTestValues = new TestValue[%d];\n", int(recorded.values.size()));
    java_new_line(file);
    braced(file, "private static void initTestValues()");
    java_line(file, "int index = 0;");
    for (const test_value& v : recorded.values) {
        java_line_printf(file, "cTestValues[index] = new TestValue(%s.%s.%s, \"%s.%s.%s\", \"%s.%s\", %d);",
                         v.package.c_str(), v.module_class.c_str(), v.member.c_str(), v.package.c_str(),
                         v.module_class.c_str(), v.member.c_str(), v.module_name.c_str(), v.value_name.c_str(),
                         v.position);
        java_line(file, "++index;");
    }
    java_close_brace(file);
    braced(file, "public static TestValue[] getTestValues()");
    java_line(file, "return cTestValues;");
    java_close_brace(file);
    file_printf(file, "\n}\n");
    java_close_type_file(file);
    java_level = 0;
    java_test_values_reset();
}
