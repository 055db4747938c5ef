// The fixture runner: every file testdata/fixtures/<area>/*.asn is compiled through the
// global semantic check (compile_through_global_check: pass 1, the imports check,
// parameter substitution, the working set, the second-pass walks and pass 2), and the
// messages the compiler gives are compared with the expectations written in the fixture
// itself:
//
//   -- expect: A0120E A0226E      messages on this line (several ids separated by blanks)
//   -- expect-next-line: A0120E   messages on the next line (one that cannot carry a comment)
//   -- expect-no-line: C0336I     messages printed without a line number
//   -- expect-status: failed      the compilation fails (or: success)
//   -- options: -1990 -root       more command-line words, before the input files
//   -- next-file                  what follows is a second input file (lines count from 1)
//
// Fixtures are compiled with -norelaxedMode, so that every message shows with its own
// severity, unless their options say -relaxedMode. Every message the compiler prints must
// be expected and every expectation met; the closing summary (C0043I, C0330I) is not
// compared. A fixture that reaches a service
// this build does not have yet is skipped, naming the service.
//
// Fixtures below codegen/ run the whole compilation instead (code generation and the
// phases after it). A later phase that this build does not have yet ("C1330S: The
// compiler phase '...' is not available") ends such a fixture's run without failing it
// (the test notes which phase); C1330S for the codegen phase itself fails. Their
// generated model can be compared with an expected dump (compiler/testing/model_dump.h):
//
//   -- dump: type A kind=12 pdu=1   one line of the expected dump (all such lines in order;
//                                   the text starts after one blank)
//   -- dump-keys: kind pdu          the keys the dump prints (default: all)
//
// or a sibling file <fixture>.dump holding the whole expected dump.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/driver/compile_through_imports.h"
#include "compiler/parse/tests/captured_compilation.h"
#include "compiler/parse/tests/test_input_files.h"
#include "compiler/testing/model_dump.h"

namespace {

namespace fs = std::filesystem;

// One message at a place: the input file (0 first), the line in it (0: no line) and the
// message id.
struct placed_message {
    int file;
    int line;
    std::string id;
    bool operator<(const placed_message& o) const {
        return std::tie(file, line, id) < std::tie(o.file, o.line, o.id);
    }
};

struct fixture {
    std::vector<std::string> file_texts;
    std::vector<std::string> options;
    std::vector<placed_message> expected;
    std::string expected_status; // "", "failed" or "success"
    std::vector<std::string> dump_lines; // the expected model dump, from "-- dump:" lines
    std::vector<std::string> dump_keys;
};

std::vector<std::string> words_of(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    std::string word;
    while (in >> word)
        words.push_back(word);
    return words;
}

// The text after a marker "-- <name>:" on the line, if the line has it.
bool marker_text(const std::string& line, const std::string& name, std::string& rest) {
    std::string marker = "-- " + name + ":";
    size_t at = line.find(marker);
    if (at == std::string::npos) return false;
    rest = line.substr(at + marker.size());
    return true;
}

fixture read_fixture(const fs::path& path) {
    fixture f;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    std::string current;
    int line_number = 0;
    int file_index = 0;
    while (std::getline(in, line)) {
        if (line.find("-- next-file") != std::string::npos) {
            f.file_texts.push_back(current);
            current.clear();
            line_number = 0;
            ++file_index;
            continue;
        }
        ++line_number;
        current += line + "\n";
        std::string rest;
        if (marker_text(line, "expect", rest))
            for (const std::string& id : words_of(rest))
                f.expected.push_back({file_index, line_number, id});
        if (marker_text(line, "expect-next-line", rest))
            for (const std::string& id : words_of(rest))
                f.expected.push_back({file_index, line_number + 1, id});
        if (marker_text(line, "expect-no-line", rest))
            for (const std::string& id : words_of(rest))
                f.expected.push_back({-1, 0, id});
        if (marker_text(line, "expect-status", rest)) {
            std::vector<std::string> w = words_of(rest);
            if (!w.empty()) f.expected_status = w[0];
        }
        if (marker_text(line, "dump", rest)) // one blank after the colon, the rest verbatim
            f.dump_lines.push_back(!rest.empty() && rest[0] == ' ' ? rest.substr(1) : rest);
        if (marker_text(line, "dump-keys", rest))
            for (const std::string& word : words_of(rest))
                f.dump_keys.push_back(word);
        if (marker_text(line, "options", rest))
            for (const std::string& word : words_of(rest))
                f.options.push_back(word);
    }
    f.file_texts.push_back(current);
    return f;
}

// The placed messages of the compiler's output in the emacs format ("file:module:line:col:
// ID: text"); messages without a line ("\"file\" (module): ID: text" or a bare "ID: text")
// get file -1 and line 0. A message at a line of no input file (":line: ID: text", a line
// of the compiler's own definitions) gets file -2, like one of a file the fixture does
// not have: it is never expected.
std::vector<placed_message> messages_of(const std::string& output,
                                        const std::vector<std::string>& file_names) {
    static const std::regex with_line(
        R"(^((?:.+?\.asn)?)(?::[A-Za-z][^:]*)?:(\d+)(?::\d+)?: ([ACL]\d{4}[IWES]):)");
    static const std::regex without_line(R"(^(?:"[^"]*" \([^)]*\): )?([ACL]\d{4}[IWES]):)");
    std::vector<placed_message> found;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        std::smatch m;
        if (std::regex_search(line, m, with_line)) {
            std::string file = fs::path(m[1].str()).filename().string();
            auto at = std::find(file_names.begin(), file_names.end(), file);
            int index = at == file_names.end() ? -2 : int(at - file_names.begin());
            found.push_back({index, std::stoi(m[2].str()), m[3].str()});
        } else if (std::regex_search(line, m, without_line)) {
            std::string id = m[1].str();
            if (id == "C0043I" || id == "C0330I") continue;
            found.push_back({-1, 0, id});
        }
    }
    return found;
}

std::string listing(const std::vector<placed_message>& messages, const std::vector<std::string>& file_names) {
    std::string text;
    for (const placed_message& m : messages) {
        std::string file = m.file >= 0 && m.file < int(file_names.size()) ? file_names[m.file]
                           : m.file == -1                                 ? "(no line)"
                                                                          : "(other file)";
        text += "  " + file + ":" + std::to_string(m.line) + " " + m.id + "\n";
    }
    return text.empty() ? "  (none)\n" : text;
}

// The service that a placeholder named, when the output says one was reached.
bool missing_service(const std::string& text, std::string& service) {
    static const std::regex internal(R"(Internal error: (.*) (?:is|are) not available in this build)");
    static const std::regex stderr_form(R"(internal: (.*) is not available in this build)");
    static const std::regex phase(R"(C1330S: The compiler phase '([^']*)' is not available)");
    std::smatch m;
    if (std::regex_search(text, m, internal) || std::regex_search(text, m, stderr_form) ||
        std::regex_search(text, m, phase)) {
        service = m[1].str();
        return true;
    }
    return false;
}

fs::path fixtures_root() {
    return fs::path(TESTDATA_DIR) / "fixtures";
}

std::vector<fs::path> fixture_files() {
    std::vector<fs::path> files;
    std::error_code error;
    if (!fs::is_directory(fixtures_root(), error)) return files;
    for (auto it = fs::recursive_directory_iterator(fixtures_root(), error); it != fs::recursive_directory_iterator();
         it.increment(error)) {
        if (it->is_regular_file() && it->path().extension() == ".asn") files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// A temporary directory for the inputs of one fixture, removed at the end.
class temporary_directory {
public:
    temporary_directory() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/fixture_XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()) != nullptr) path_ = buffer.data();
    }
    ~temporary_directory() {
        std::error_code error;
        if (!path_.empty()) fs::remove_all(path_, error);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// True for the fixtures that run the whole compilation (those below codegen/).
bool runs_all_phases(const fs::path& source) {
    fs::path relative = fs::relative(source, fixtures_root());
    return !relative.empty() && *relative.begin() == "codegen";
}

// The phase named by a "C1330S: The compiler phase '...' is not available" message.
bool unavailable_phase(const std::string& text, std::string& phase) {
    static const std::regex pattern(R"(C1330S: The compiler phase '([^']*)' is not available)");
    std::smatch m;
    if (!std::regex_search(text, m, pattern)) return false;
    phase = m[1].str();
    return true;
}

// The dump taken by the model inspector of the running fixture, and the keys it prints.
std::string model_dump_text;
bool model_dumped = false;
std::vector<std::string> model_dump_keys;
void take_model_dump(codegen_model* model, module_record* combined) {
    model_dump_text = dump_codegen_model(model, combined, model_dump_keys);
    model_dumped = true;
}

// The expected dump of the fixture: its "-- dump:" lines, else the sibling .dump file;
// false when it has neither.
bool expected_dump(const fs::path& source, const fixture& f, std::string& text) {
    if (!f.dump_lines.empty()) {
        for (const std::string& line : f.dump_lines)
            text += line + "\n";
        return true;
    }
    fs::path sibling = source;
    sibling.replace_extension(".dump");
    std::ifstream in(sibling, std::ios::binary);
    if (!in) return false;
    std::ostringstream content;
    content << in.rdbuf();
    text = content.str();
    return true;
}

class FixtureTest : public ::testing::TestWithParam<fs::path> {};

TEST_P(FixtureTest, MessagesMatchTheExpectations) {
    const fs::path& source = GetParam();
    fixture f = read_fixture(source);
    temporary_directory directory;
    ASSERT_FALSE(directory.path().empty());

    std::vector<std::string> words = {"-messageFormat", "emacs"};
    if (std::find(f.options.begin(), f.options.end(), "-relaxedMode") == f.options.end())
        words.push_back("-norelaxedMode");
    words.insert(words.end(), f.options.begin(), f.options.end());
    std::vector<std::string> file_names;
    for (size_t i = 0; i < f.file_texts.size(); ++i) {
        std::string name = source.stem().string() + (i == 0 ? "" : "_" + std::to_string(i + 1)) + ".asn";
        file_names.push_back(name);
        fs::path input = directory.path() / name;
        std::ofstream(input, std::ios::binary) << f.file_texts[i];
        words.push_back(input.string());
    }

    bool all_phases = runs_all_phases(source);
    captured_run run;
    std::string late_phase;
    if (all_phases) {
        model_dump_text.clear();
        model_dumped = false;
        model_dump_keys = f.dump_keys;
        run.result = compile_through_all_phases(words, take_model_dump);
        if (unavailable_phase(run.result.messages, late_phase)) {
            ASSERT_NE(late_phase, "codegen") << "the codegen phase is not available:\n" << run.result.messages;
            std::cout << "[ NOTE     ] " << source.filename().string() << " ran up to the phase '" << late_phase
                      << "', which this build does not have yet\n";
        }
    } else {
        run = run_with_stderr_captured(words, false, nullptr, compile_stop_point::global_check);
    }
    std::string service;
    if (late_phase.empty() &&
        (missing_service(run.result.messages, service) || missing_service(run.error_text, service))) {
        GTEST_SKIP() << source.filename().string() << " needs " << service
                     << ", which this build does not have yet";
    }

    std::vector<placed_message> actual = messages_of(run.result.messages, file_names);
    if (!late_phase.empty())
        actual.erase(std::remove_if(actual.begin(), actual.end(),
                                    [](const placed_message& m) { return m.id == "C1330S"; }),
                     actual.end());
    std::vector<placed_message> expected = f.expected;
    std::sort(actual.begin(), actual.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listing(actual, file_names), listing(expected, file_names))
        << "compiler output:" << run.result.messages;
    if (f.expected_status == "failed") {
        EXPECT_EQ(run.result.status, 1) << run.result.messages;
    } else if (f.expected_status == "success" && late_phase.empty()) {
        EXPECT_EQ(run.result.status, 0) << run.result.messages;
    }
    std::string dump;
    if (all_phases && expected_dump(source, f, dump)) {
        ASSERT_TRUE(model_dumped) << "no generated model was built:\n" << run.result.messages;
        EXPECT_EQ(model_dump_text, dump) << "compiler output:" << run.result.messages;
    }
}

// The test name of a fixture: its path below testdata/fixtures with every character that
// is not a letter or digit turned into '_'.
std::string fixture_name(const ::testing::TestParamInfo<fs::path>& info) {
    return test_name_of(fs::relative(info.param, fixtures_root()).replace_extension().string());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureTest, ::testing::ValuesIn(fixture_files()), fixture_name);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FixtureTest);

} // namespace
