// The compilations that stop early: compile_main with the stop request set and the
// messages written to a temporary file that is read back.
#include "compiler/driver/compile_through_imports.h"

#include <cstdio>
#include <mutex>

#include "compiler/driver/compile_main.h"
#include "compiler/driver/driver.h"
#include "compiler/basic/messages.h"
#include "platform/process_lock.h"

namespace {

std::string read_all(FILE* stream) {
    std::string text;
    std::fflush(stream);
    std::rewind(stream);
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, stream)) > 0)
        text.append(buffer, n);
    return text;
}

// Puts the stop request back on every exit.
class stop_request_guard {
public:
    stop_request_guard(compile_stop_point stop, FILE* messages, bool with_parameter_substitution,
                       void (*inspect)(module_list_cell*),
                       void (*inspect_model)(codegen_model*, module_record*) = nullptr)
        : saved_(compile_stop) {
        bool at_imports = stop == compile_stop_point::imports_check;
        bool at_directives = stop == compile_stop_point::directive_phase;
        compile_stop = {at_imports, messages, at_imports && with_parameter_substitution, inspect,
                        stop == compile_stop_point::global_check, at_directives, inspect_model};
    }
    ~stop_request_guard() { compile_stop = saved_; }
    stop_request_guard(const stop_request_guard&) = delete;
    stop_request_guard& operator=(const stop_request_guard&) = delete;

private:
    compile_stop_request saved_;
};

// compile_through with the model inspector of every stop point.
imports_check_result run_compile_main(compile_stop_point stop, const std::vector<std::string>& words,
                                      bool with_parameter_substitution, void (*inspect)(module_list_cell* modules),
                                      void (*inspect_model)(codegen_model*, module_record*)) {
    imports_check_result result{1, "", 0, 0, 0};
    FILE* messages = std::tmpfile();
    if (messages == nullptr) {
        result.messages = "compile_through: no temporary file for the messages\n";
        return result;
    }
    std::vector<std::string> owned;
    owned.reserve(words.size() + 1);
    owned.emplace_back("");
    owned.insert(owned.end(), words.begin(), words.end());
    std::vector<char*> pointers;
    for (std::string& word : owned)
        pointers.push_back(word.data());
    pointers.push_back(nullptr);
    {
        std::lock_guard<std::recursive_mutex> lock(process_lock());
        FILE* saved_messages = message_stream;
        FILE* saved_output = output_stream;
        {
            stop_request_guard guard(stop, messages, with_parameter_substitution, inspect, inspect_model);
            result.status = compile_main(nullptr, int(owned.size()), pointers.data());
        }
        result.errors = counters.errors_issued;
        result.warnings = counters.warnings_issued;
        result.infos = counters.infos_issued;
        message_stream = saved_messages;
        output_stream = saved_output;
    }
    result.messages = read_all(messages);
    std::fclose(messages);
    return result;
}

} // namespace

imports_check_result compile_through(compile_stop_point stop, const std::vector<std::string>& words,
                                     bool with_parameter_substitution, void (*inspect)(module_list_cell* modules)) {
    return run_compile_main(stop, words, with_parameter_substitution, inspect, nullptr);
}

imports_check_result compile_through_all_phases(const std::vector<std::string>& words,
                                                void (*inspect_model)(codegen_model*, module_record*)) {
    return run_compile_main(compile_stop_point::all_phases, words, false, nullptr, inspect_model);
}

imports_check_result compile_through_imports(const std::vector<std::string>& words,
                                             bool with_parameter_substitution,
                                             void (*inspect)(module_list_cell* modules)) {
    return compile_through(compile_stop_point::imports_check, words, with_parameter_substitution, inspect);
}

imports_check_result compile_through_global_check(const std::vector<std::string>& words,
                                                  void (*inspect)(module_list_cell* modules)) {
    return compile_through(compile_stop_point::global_check, words, false, inspect);
}
