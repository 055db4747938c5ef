// Building and splitting the command text of a library compilation.
#include "compiler/driver/command_text.h"

#include <cstdio>
#include <cstring>

static const char ERRORFILE_WORD[] = "-errorfile";

// Whether the error-file name needs double quotes to stay one word.
static bool name_needs_quotes(const char* name) {
    if (name[0] == '"') return false;
    for (const char* c = name; *c != '\0'; ++c)
        if (is_command_blank(*c)) return true;
    return false;
}

size_t command_text_capacity(const char* option_text, const char* error_file_name) {
    // "-errorfile", two blanks, two quotes and the terminator.
    return std::strlen(option_text) + std::strlen(error_file_name) + 15;
}

void build_command_text(char* buffer, size_t capacity, const char* option_text, const char* error_file_name) {
    const char* format = name_needs_quotes(error_file_name) ? "%s \"%s\" %s" : "%s %s %s";
    std::snprintf(buffer, capacity, format, ERRORFILE_WORD, error_file_name, option_text);
}

int split_command_words(char* text, char** words, int slots) {
    int count = 1;
    words[0] = nullptr;
    char* p = text;
    for (;;) {
        while (is_command_blank(*p))
            ++p;
        if (*p == '\0') break;
        if (count >= slots - 1) return -1;
        char* word;
        if (*p == '"') {
            word = ++p;
            char* close = std::strchr(p, '"');
            if (close == nullptr) {
                p += std::strlen(p);
            } else {
                *close = '\0';
                p = close + 1;
            }
        } else {
            word = p;
            while (*p != '\0' && !is_command_blank(*p))
                ++p;
            if (*p != '\0') *p++ = '\0';
        }
        words[count++] = word;
    }
    return count;
}
