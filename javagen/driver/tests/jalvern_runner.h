// Test helper of the Java compiler's tests: runs jalvern in process on a command line and
// gives its exit status, its messages and the standard output (the -zdebug trace); the
// files it writes go to a fresh temporary directory that is the working directory while
// the helper lives. Fixtures live in testdata/java/.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "compiler/ast/type_info.h"
#include "compiler/check/generated_model.h"
#include "compiler/driver/compile_main.h"

#include "compiler/testing/message_capture.h"
#include "compiler/testing/temp_directory.h"
#include "javagen/driver/jalvern.h"

// The path of a fixture of testdata/java/.
inline std::string java_fixture(const char* name) {
    return std::string(TESTDATA_DIR) + "/java/" + name;
}

struct jalvern_result {
    int status = -1;
    std::string messages; // the message stream
    std::string output;   // the standard output (trace lines)
    std::vector<std::string> ids() const { return message_ids_in(messages); }
    bool has(const char* id) const {
        for (const std::string& found : ids())
            if (found == id) return true;
        return false;
    }
};

// Everything written to a temporary stream, read from its start.
inline std::string stream_text(FILE* stream) {
    std::fflush(stream);
    std::rewind(stream);
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, stream)) > 0)
        text.append(buffer, n);
    return text;
}

// Runs jalvern with the words (the program name is added in front).
inline jalvern_result run_jalvern(const std::vector<std::string>& words) {
    std::vector<std::string> all = {"jalvern"};
    all.insert(all.end(), words.begin(), words.end());
    std::vector<char*> argv;
    for (std::string& word : all)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    FILE* messages = std::tmpfile();
    jalvern_result result;
    testing::internal::CaptureStdout();
    result.status = jalvern_run(int(all.size()), argv.data(), messages);
    result.output = testing::internal::GetCapturedStdout();
    result.messages = stream_text(messages);
    std::fclose(messages);
    return result;
}

// Runs jalvern with the words and, while the generated model still exists (after the
// Java tree is written), calls the probe with the model.
inline std::function<void(codegen_model*)>& model_probe() {
    static std::function<void(codegen_model*)> probe;
    return probe;
}
inline jalvern_result run_jalvern_with_model(const std::vector<std::string>& words,
                                             std::function<void(codegen_model*)> probe) {
    model_probe() = std::move(probe);
    compile_stop.inspect_model = [](codegen_model* model, module_record*) {
        if (model_probe()) model_probe()(model);
    };
    jalvern_result result = run_jalvern(words);
    compile_stop.inspect_model = nullptr;
    model_probe() = nullptr;
    return result;
}

// The type of the model that a type assignment of the name defines, or none.
inline gen_type* model_type_named(codegen_model* model, const char* name) {
    for (const slot_vector* types : {model->types, model->alt_types})
        for (int32_t i = 0; types != nullptr && i < types->count; ++i) {
            auto* type = static_cast<gen_type*>(types->slots[i]);
            if (type != nullptr && type->info != nullptr && type->info->assigned_name != nullptr &&
                std::strcmp(type->info->assigned_name, name) == 0)
                return type;
        }
    return nullptr;
}

// The component of the name of a SET, SEQUENCE or CHOICE type, or none.
inline gen_field* model_field_named(const gen_type* type, const char* name) {
    auto* structure = type != nullptr ? static_cast<structure_info*>(type->detail) : nullptr;
    for (int32_t i = 0; structure != nullptr && structure->fields != nullptr && i < structure->field_count; ++i)
        if (structure->fields[i].name != nullptr && std::strcmp(structure->fields[i].name, name) == 0)
            return &structure->fields[i];
    return nullptr;
}

// What a writer writes to a file.
inline std::string written_text(const std::function<void(FILE*)>& write) {
    FILE* file = std::tmpfile();
    write(file);
    std::string text = stream_text(file);
    std::fclose(file);
    return text;
}

// The files below a directory, relative to it, sorted.
inline std::vector<std::string> files_below(const std::string& directory) {
    std::vector<std::string> files;
    std::error_code error;
    for (auto& entry : std::filesystem::recursive_directory_iterator(directory, error))
        if (entry.is_regular_file()) files.push_back(std::filesystem::relative(entry.path(), directory).string());
    std::sort(files.begin(), files.end());
    return files;
}

// A test that works in a temporary directory.
class JalvernTest : public ::testing::Test {
protected:
    temp_directory directory{"jalvern_test"};
};
