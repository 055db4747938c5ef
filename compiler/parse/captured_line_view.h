// A captured source line made current for the lifetime of the view, so that a message
// reported about an earlier place shows that place's line and column; the line state of
// the moment is put back on every way out.
#pragma once

#include "compiler/lex/lexer.h"

class captured_line_view {
public:
    explicit captured_line_view(captured_line* line) : line_(line) {
        if (line_ != nullptr) swap_line(line_);
    }
    ~captured_line_view() {
        if (line_ != nullptr) swap_line(line_);
    }
    captured_line_view(const captured_line_view&) = delete;
    captured_line_view& operator=(const captured_line_view&) = delete;

private:
    captured_line* line_;
};
