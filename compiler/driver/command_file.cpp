// Command files (-commandfile): each line is split into items, which are options and
// input files like the words of the command line.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/basic/heap.h"
#include "compiler/driver/command_line.h"
#include "compiler/basic/command_line_state.h"
#include "compiler/basic/files.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/driver/option_arguments.h"
#include "compiler/driver/option_matching.h"
#include "compiler/basic/option_state.h"
#include "compiler/driver/option_table.h"

namespace {

// Items a line may hold; one more is the fatal C0443S.
constexpr size_t COMMAND_FILE_ITEM_LIMIT = 99;

// The size of one read of read_line; longer lines are read in several pieces.
constexpr int LINE_PIECE_SIZE = 4096 + 2;

bool separates_items(char c) {
    return c == ' ' || c == '\r' || c == '\t' || c == '\n';
}

// Clears the command-file mark on every way out of reading one.
class command_file_mark {
public:
    command_file_mark() { in_command_file = true; }
    ~command_file_mark() { in_command_file = false; }
    command_file_mark(const command_file_mark&) = delete;
    command_file_mark& operator=(const command_file_mark&) = delete;
};

// Reads one whole line (of any length) into `line`; false at the end of the file.
bool read_whole_line(FILE* stream, std::vector<char>& piece, std::string& line) {
    line.clear();
    bool read = false;
    while (read_line(piece.data(), int(piece.size()), stream) != nullptr) {
        read = true;
        line += piece.data();
        if (!line.empty() && line.back() == '\n') break;
    }
    return read;
}

} // namespace

std::vector<std::string> command_file_items(std::string_view line, int line_number, const char* file_name) {
    std::vector<std::string> items;
    bool in_comment = false;
    size_t at = 0;
    while (true) {
        while (at < line.size() && separates_items(line[at]))
            ++at;
        if (at >= line.size()) break;
        std::string item;
        bool quoted = line[at] == '"';
        if (quoted) {
            size_t close = line.find('"', at + 1);
            size_t end = close == std::string_view::npos ? line.size() : close;
            item = line.substr(at + 1, end - at - 1);
            at = close == std::string_view::npos ? line.size() : close + 1;
        } else {
            size_t start = at;
            while (at < line.size() && !separates_items(line[at]))
                ++at;
            item = line.substr(start, at - start);
        }
        if (!quoted && item.compare(0, 2, "--") == 0) {
            if (!in_comment) {
                in_comment = true;
                continue;
            }
            in_comment = false;
            item.erase(0, 2);
        } else if (in_comment) {
            continue;
        }
        if (item.empty()) continue;
        if (items.size() >= COMMAND_FILE_ITEM_LIMIT)
            report_error(ERROR_FATAL, PRINT_NO_LOCATION, 0, msg::C0443S, line_number, file_name);
        items.push_back(std::move(item));
    }
    return items;
}

void read_command_file(const char* name) {
    FILE* stream = open_file(name, "r");
    if (stream == nullptr)
        report_error(ERROR_FATAL, PRINT_NO_LOCATION, 0, msg::C0444S, name, std::strerror(errno));
    command_file_mark mark;
    std::vector<char> piece(LINE_PIECE_SIZE);
    std::string line;
    int line_number = 0;
    while (read_whole_line(stream, piece, line)) {
        ++line_number;
        std::vector<std::string> items = command_file_items(line, line_number, name);
        // The items outlive the line: options keep pointers to their arguments.
        std::vector<const char*> words;
        words.reserve(items.size());
        for (const std::string& item : items)
            words.push_back(dupstr(item.c_str()));
        process_command_file_line(int(words.size()), words.data());
    }
    close_file(stream);
}

void process_command_file_line(int count, const char* const* items) {
    bool prescan = (options.internal & internal_flag::relaxed_prescan) != 0;
    for (int i = 0; i < count; ++i) {
        const char* item = items[i];
        size_t length = std::strlen(item);
        if (prescan) {
            if (length > 3 && begins_option(item) &&
                option_has_code(item + 1, int(length - 1), option_code::norelaxedMode,
                                option_code::znorelaxedMode, option_code::commandfile))
                parse_option(count, items, i, int(length - 1));
            continue;
        }
        if (!begins_option(item)) {
            add_input_word(item);
            continue;
        }
        if (!parse_option(count, items, i, int(length - 1)))
            report_error(ERROR_FATAL, PRINT_NO_LOCATION, 0, msg::L0236S, item);
    }
}
