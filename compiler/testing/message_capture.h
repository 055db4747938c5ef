// Test helper shared by the compiler's tests: while it lives, compiler messages go to a
// temporary file whose whole text the test can read back, starting from a clean message
// state (counters, suppression lists, recovery flags, repeat filter, held lines, banner).
#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "compiler/driver/driver.h"
#include "compiler/basic/message_print.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/printed_messages.h"

// The message ids in a text of messages ("A0120E" ...), in order: a letter A, C or L,
// four digits, a severity letter and a colon.
inline std::vector<std::string> message_ids_in(const std::string& text) {
    std::vector<std::string> ids;
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    for (size_t i = 0; i + 6 < text.size(); ++i) {
        const char* p = text.c_str() + i;
        if ((p[0] == 'A' || p[0] == 'C' || p[0] == 'L') && digit(p[1]) && digit(p[2]) && digit(p[3]) &&
            digit(p[4]) && std::string("IWES").find(p[5]) != std::string::npos && p[6] == ':')
            ids.emplace_back(p, 6);
    }
    return ids;
}

class message_capture {
public:
    message_capture() {
        reset_message_state();
        saved_ = message_stream;
        stream_ = std::tmpfile();
        if (stream_ == nullptr) throw std::runtime_error("tmpfile failed");
        message_stream = stream_;
    }
    ~message_capture() {
        message_stream = saved_;
        std::fclose(stream_);
        reset_message_state();
    }
    message_capture(const message_capture&) = delete;
    message_capture& operator=(const message_capture&) = delete;

    // Everything written to the message stream so far.
    std::string text() const {
        std::fflush(stream_);
        std::rewind(stream_);
        std::string all;
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, stream_)) > 0)
            all.append(buffer, n);
        std::fseek(stream_, 0, SEEK_END);
        return all;
    }

    static void reset_message_state() {
        messages_reset();
        message_print_reset();
        printed_messages_reset();
        banner_text[0] = '\0';
    }

private:
    FILE* saved_ = nullptr;
    FILE* stream_ = nullptr;
};
