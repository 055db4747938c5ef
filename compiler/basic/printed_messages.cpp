// Held message lines and the ring of printed messages.
//
// The texts are kept in strings owned here rather than in pooled copies, so that
// forgetting them and the release of the pooled heap need no coordination.
#include "compiler/basic/printed_messages.h"

#include <cstdio>
#include <string>
#include <vector>

#include "compiler/basic/heap.h"
#include "compiler/basic/compile_state.h"
#include "compiler/basic/files.h"

namespace {

struct printed_message {
    std::string message;
    std::string source_line;
    std::string caret_line;
};

std::vector<printed_message> ring; // at most PRINTED_MESSAGE_RING_SIZE entries
size_t oldest = 0;                 // the entry to reuse when the ring is full
bool repeat_check_off = false;     // set by forget_printed_messages
std::vector<std::string> held_lines;

void write_text(const char* text) {
    if (message_stream != nullptr) file_printf(message_stream, "%s", text);
}

} // namespace

void hold_message_line(const char* text) {
    held_lines.emplace_back(text != nullptr ? text : "");
}

void flush_held_lines(bool discard) {
    if (!discard && message_stream != nullptr)
        for (const std::string& line : held_lines)
            std::fprintf(message_stream, "%s", line.c_str());
    held_lines.clear();
}

int print_message_once(uint32_t flags, const char* message, const char* source_line, const char* caret_line) {
    bool with_lines = flags & PRINT_ONCE_WITH_LINES;
    const char* text = message != nullptr ? message : "";
    const char* source = with_lines && source_line != nullptr ? source_line : "";
    const char* caret = with_lines && caret_line != nullptr ? caret_line : "";
    int result = 1;
    if (!repeat_check_off) {
        for (const printed_message& entry : ring)
            if (entry.message == text && entry.source_line == source && entry.caret_line == caret) {
                result = 0;
                break;
            }
        if (result != 0) {
            printed_message entry{text, source, caret};
            if (ring.size() < size_t(PRINTED_MESSAGE_RING_SIZE)) {
                ring.push_back(std::move(entry));
            } else {
                ring[oldest] = std::move(entry);
                oldest = (oldest + 1) % ring.size();
            }
        }
    }
    if (result != 0 && (flags & PRINT_ONCE_WRITE)) {
        write_text(text);
        if (with_lines) {
            write_text(source);
            write_text(caret);
        }
    }
    if (flags & PRINT_ONCE_RELEASE_LINES) {
        if (source_line != nullptr) freemem(const_cast<char*>(source_line));
        if (caret_line != nullptr) freemem(const_cast<char*>(caret_line));
    }
    return result;
}

void forget_printed_messages() {
    ring.clear();
    oldest = 0;
    repeat_check_off = true;
}

void printed_messages_reset() {
    ring.clear();
    oldest = 0;
    repeat_check_off = false;
    held_lines.clear();
}
