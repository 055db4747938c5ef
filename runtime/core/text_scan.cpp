// Skipping blanks and comments in value-notation text.
#include "runtime/core/text_scan.h"

#include <cstring>

namespace {

bool is_white(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

bool skip_space_and_comments(const char** cursor, char c) {
    if (!cursor || !*cursor)
        return false;
    const char* p = *cursor;
    for (;;) {
        while (is_white(*p))
            ++p;
        if (p[0] != '-' || p[1] != '-')
            break;
        p += 2;
        const char* line_end = std::strchr(p, '\n');
        const char* dashes = std::strstr(p, "--");
        if (line_end && (!dashes || line_end < dashes))
            p = line_end + 1;
        else if (dashes)
            p = dashes + 2;
        else
            break;      // neither follows: the cursor stays after the opening "--"
    }
    *cursor = p;
    return *p == c;
}
