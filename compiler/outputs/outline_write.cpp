// The syntax outline phase: writes the outline tree of every input file, to its own
// file "<prefix>-<n>.outl" when -zoutlinePrefix gave a prefix, else to the message output.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "compiler/basic/command_line_state.h"
#include "compiler/basic/compile_state.h"
#include "compiler/basic/file_paths.h"
#include "compiler/basic/option_state.h"
#include "compiler/lex/outline.h"
#include "compiler/outputs/outline_writer.h"
#include "compiler/outputs/outputs.h"

namespace {

const char RULE[] = "=============================\n";

// The bytes of an input file as it lies on disk (offsets of items count from its first
// byte); `ok` false when it cannot be read. Failures print their message only under
// -zdebug, where the bytes give the texts of assignments.
std::vector<char> read_source(const char* name, FILE* messages, bool report, bool& ok) {
    std::vector<char> bytes;
    ok = false;
    char* path = input_file_name(name);
    FILE* in = path != nullptr ? std::fopen(path, "rb") : nullptr;
    long size = -1;
    if (in != nullptr && std::fseek(in, 0, SEEK_END) == 0) {
        size = std::ftell(in);
        if (std::fseek(in, 0, SEEK_SET) != 0) size = -1;
    }
    if (size < 0) {
        if (report) std::fputs("Finding size failed.\n", messages);
        if (in != nullptr) std::fclose(in);
        return bytes;
    }
    bytes.resize(size_t(size));
    if (size > 0 && std::fread(bytes.data(), 1, size_t(size), in) != size_t(size)) {
        if (report) std::fputs("Read failed.\n", messages);
        bytes.clear();
        std::fclose(in);
        return bytes;
    }
    std::fclose(in);
    ok = true;
    return bytes;
}

// Number of carriage returns in the file before `offset`.
int32_t carriage_returns_before(const std::vector<int64_t>& positions, int64_t offset) {
    return int32_t(std::lower_bound(positions.begin(), positions.end(), offset) - positions.begin());
}

// The line reader folds CR LF into LF, so the lexer never sees the carriage returns that
// the outline's position texts count: they are counted from the file's bytes instead.
void count_carriage_returns(outline_item* item, const std::vector<int64_t>& positions) {
    item->cr_start = carriage_returns_before(positions, item->start_offset);
    item->cr_end = carriage_returns_before(positions, item->end_offset);
    for (outline_item* child = outline_first_child(item); child != nullptr; child = outline_next_child(child))
        count_carriage_returns(child, positions);
}

// Keeps the messages silent while the outline is written, also when a fatal report
// leaves the writer early.
struct outline_writing_state {
    outline_writing_state() { options.internal |= internal_flag::outline_writing; }
    ~outline_writing_state() { options.internal &= ~internal_flag::outline_writing; }
    outline_writing_state(const outline_writing_state&) = delete;
    outline_writing_state& operator=(const outline_writing_state&) = delete;
};

} // namespace

void outline_write() {
    if (!(options.internal & internal_flag::outline_requested)) return;
    FILE* messages = message_stream != nullptr ? message_stream : stdout;
    const char* prefix = options.outline_prefix;
    bool to_files = prefix != nullptr && *prefix != '\0';
    if (!to_files) {
        std::fputs(RULE, messages);
        std::fputs("Prining ASN.1 syntax outline:\n", messages);
        std::fputs(RULE, messages);
    }
    bool written = false;
    for (input_file_record* input = asn1_inputs; input != nullptr; input = input->next) {
        outline_item* item = input->outline;
        if (item == nullptr || item->number == nullptr || item->last_child == nullptr) continue;
        outline_writing_state silent;
        bool debug = flag_on(flag::zdebug);
        bool readable = false;
        std::vector<char> source =
            input->name != nullptr ? read_source(input->name, messages, debug, readable) : std::vector<char>();
        if (readable) {
            std::vector<int64_t> positions;
            for (size_t at = 0; at < source.size(); ++at)
                if (source[at] == '\r') positions.push_back(int64_t(at));
            count_carriage_returns(item, positions);
        }
        bool have_source = debug && readable;
        FILE* out = messages;
        if (to_files) {
            std::string name = std::string(prefix) + "-" + item->number + ".outl";
            out = std::fopen(name.c_str(), "wb");
            if (out == nullptr) continue;
        }
        outline_build(item);
        outline_write_node(out, item, have_source ? source.data() : nullptr, long(source.size()));
        if (to_files)
            std::fclose(out);
        written = true;
    }
    if (!to_files) {
        if (!written) std::fputs("NO OUTLINE CREATED!", messages);
        std::fputs("\n", messages);
        std::fputs(RULE, messages);
    }
    std::fflush(messages);
}
