// The scanning conventions that every value-notation parser shares: white space and comments,
// names (identifiers and type references), the end of a value, and the stripping of leading
// comments from a counted span (vyrIaStripComments).
#include <cstring>

#include "runtime/core/char_classes.h"
#include "runtime/notation/value_loader.h"

namespace {

// True for the REAL kinds, where a comma after a number may be a decimal comma.
bool is_real_kind(const ct_type_entry* type) {
    return type && (type->kind == K_REAL || type->kind == K_REAL_DECIMAL || type->kind == K_REAL_MIXED);
}

// True when a name may continue with `c`.
bool name_char(char c) {
    return cc_is_letter(c) || cc_is_digit(c) || c == '-' || c == '_';
}

} // namespace

// Skips white space and comments; a lone character before the end is never a comment start.
void vn_skip_blanks(const char** cursor) {
    const char* p = *cursor;
    for (;;) {
        while (cc_is_space(*p))
            ++p;
        if (p[0] == '-' && p[1] == '-') {
            p += 2;
            // The comment ends after the nearer of "--" and a line feed, or at the end.
            while (*p && *p != '\n' && !(p[0] == '-' && p[1] == '-'))
                ++p;
            if (*p == '\n')
                ++p;
            else if (*p == '-')
                p += 2;
            continue;
        }
        if (p[0] == '/' && p[1] == '*') {
            const char* close = std::strstr(p + 2, "*/");
            p = close ? close + 2 : p + std::strlen(p);
            continue;
        }
        break;
    }
    *cursor = p;
}

// True when the next significant character is `c` (the cursor is left on it).
bool vn_peek(const char** cursor, char c) {
    vn_skip_blanks(cursor);
    return **cursor == c && c != '\0';
}

// Consumes a comma and the blanks after it; false (cursor unchanged) when none follows.
bool vn_skip_comma(const char** cursor) {
    const char* p = *cursor;
    vn_skip_blanks(&p);
    if (*p != ',')
        return false;
    ++p;
    vn_skip_blanks(&p);
    *cursor = p;
    return true;
}

// Scans an identifier (lower-case first letter) or a type reference (upper-case first letter;
// blank + upper-case word, "." and ".&" join the next part). Returns the characters consumed.
size_t vn_scan_name(const char** cursor, bool identifier) {
    const char* start = *cursor;
    const char* p = start;
    vn_skip_blanks(&p);
    if (identifier ? !cc_is_lower(*p) : !cc_is_upper(*p))
        return 0;
    for (;;) {
        while (name_char(*p)) {
            if (p[0] == '-' && p[1] == '-')
                break;
            ++p;
        }
        if (identifier)
            break;
        // Type references: "OCTET STRING", "SEQUENCE OF", "Module.Type", "CLASS.&field".
        if (p[0] == ' ' && cc_is_upper(p[1]) && p[-1] != '-') {
            p += 1;
            continue;
        }
        if (p[0] == '.' && p[1] == '&' && cc_is_letter(p[2])) {
            p += 2;
            continue;
        }
        if (p[0] == '.' && cc_is_letter(p[1])) {
            p += 1;
            continue;
        }
        break;
    }
    if (p[-1] == '-')
        return 0;
    *cursor = p;
    return size_t(p - start);
}

// 2 at the end of the text or a separating comma, 1 at "}", 0 otherwise (see the header).
int32_t vn_at_value_end(const ct_type_entry* type, const char** cursor, bool comma_separates) {
    const char* before = *cursor;
    vn_skip_blanks(cursor);
    char c = **cursor;
    if (c == '\0')
        return 2;
    if (c == ',') {
        if (comma_separates) {
            ++*cursor;
            vn_skip_blanks(cursor);
            const char* probe = *cursor;
            return vn_at_value_end(type, &probe, false) != 0 ? 2 : 0;
        }
        if (is_real_kind(type)) {
            *cursor = before;
            return 0;
        }
        return 2;
    }
    if (c == '}')
        return 1;
    if (is_real_kind(type))
        *cursor = before;
    return 0;
}

// Walks a counted span past white space and comments: "--" ends after the next "--" or a line
// feed, "/*" after the next "*/". With one character left only a line feed can close a "--"
// comment.
void vyrIaStripComments(vn_source* span) {
    if (!span || !span->data || span->length <= 0)
        return;
    const char* p = reinterpret_cast<const char*>(span->data);
    int32_t left = span->length;
    enum { none, dash, block } comment = none;
    while (left > 0) {
        if (comment == dash) {
            if (*p == '\n') {
                comment = none;
            } else if (left >= 2 && p[0] == '-' && p[1] == '-') {
                comment = none;
                ++p, --left;
            }
            ++p, --left;
            continue;
        }
        if (comment == block) {
            if (left >= 2 && p[0] == '*' && p[1] == '/') {
                comment = none;
                ++p, --left;
            }
            ++p, --left;
            continue;
        }
        if (cc_is_space(*p)) {
            ++p, --left;
            continue;
        }
        if (left >= 2 && p[0] == '-' && p[1] == '-') {
            comment = dash;
            p += 2, left -= 2;
            continue;
        }
        if (left >= 2 && p[0] == '/' && p[1] == '*') {
            comment = block;
            p += 2, left -= 2;
            continue;
        }
        break;
    }
    span->data = reinterpret_cast<intptr_t>(p);
    span->length = left;
}
