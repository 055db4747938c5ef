// Hexadecimal and text dumps of encodings. Every dump reads only the octets it is given and
// goes out line by line through vyrPrint, the run-time's print routing.
#include "runtime/core/encoding_dump.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "runtime/core/memory_manager.h"
#include "runtime/core/world_options.h"

namespace {

const char upper_hex[] = "0123456789ABCDEF";
// The longest piece of a line that the raw text dump prints at once.
constexpr size_t TEXT_PIECE = 2048;

// Appends an octet as two upper-case hexadecimal digits.
void append_octet(std::string& out, unsigned char octet) {
    out += upper_hex[octet >> 4];
    out += upper_hex[octet & 0xF];
}

// Prints a finished piece of a dump.
void emit(VyrGlobal* world, const std::string& text) { vyrPrint(world, "%s", text.c_str()); }

// With a kind-4 memory manager: the kind and data of a marked object, or 0 for plain memory.
int32_t marked_object(VyrGlobal* world, const unsigned char* data, void** object) {
    const VyrMemoryManager* mm = world->memoryManager;
    if (!mm || mm->kind != 4)
        return 0;
    VyrHandle handle = reinterpret_cast<VyrHandle>(data);
    int32_t kind = mm->mm_marked_kind(world, handle);
    if (kind == MARK_MEMORY_BLOCK || kind == MARK_BUFFER_CHAIN) {
        *object = mm->mm_marked_data(world, handle);
        return *object ? kind : 0;
    }
    return 0;
}

// The plain layout: 32 octets a line, a blank after every fourth.
void plain_dump(VyrGlobal* world, const unsigned char* data, size_t length) {
    std::string line;
    for (size_t i = 0; i < length; ++i) {
        append_octet(line, data[i]);
        size_t position = i % 32 + 1;
        if (position == 32) {
            line += '\n';
            emit(world, line);
            line.clear();
        } else if (position % 4 == 0) {
            line += ' ';
        }
    }
    if (!line.empty()) {
        line += '\n';
        emit(world, line);
    }
}

// The formatted layout: 16 octets a line after their offset, a blank after every pair, then
// the octets as characters.
void formatted_dump(VyrGlobal* world, const unsigned char* data, size_t length) {
    for (size_t offset = 0; offset < length; offset += 16) {
        const size_t k = length - offset < 16 ? length - offset : 16;
        char lead[40];
        std::snprintf(lead, sizeof lead, offset == 0 ? "#   %06zx:   " : "\n#   %06zx:   ", offset);
        std::string line = lead;
        std::string characters;
        for (size_t j = 0; j < k; ++j) {
            unsigned char octet = data[offset + j];
            append_octet(line, octet);
            if (j % 2 == 1 && j != 15 && offset + j != length - 1)
                line += ' ';
            characters += (octet >= 0x20 && octet <= 0x7E) ? char(octet) : '.';
        }
        if (k == 16) {
            line += "    ";
        } else {
            // Pad to the character column: 2 per missing octet, 1 per missing pair, 3.
            size_t width = 2 * (16 - k) + (8 - (k + 1) / 2) + 3;
            line.append(width, ' ');
            line += ' ';
        }
        line += characters;
        emit(world, line);
    }
    if (length > 0)
        emit(world, "\n");
}

// Prints `length` octets of text line by line, without the carriage return before a line
// feed, in pieces of at most 2048 characters.
void raw_text(VyrGlobal* world, const char* text, size_t length) {
    size_t p = 0;
    while (p < length) {
        size_t lf = p;
        while (lf < length && text[lf] != '\n')
            ++lf;
        size_t end = lf;
        if (lf < length && end > p && text[end - 1] == '\r')
            --end;
        size_t n = end - p;
        while (n > TEXT_PIECE) {
            vyrPrint(world, "%.*s", int(TEXT_PIECE), text + p);
            p += TEXT_PIECE;
            n -= TEXT_PIECE;
        }
        if (lf < length) {
            vyrPrint(world, "%.*s\n", int(n), text + p);
            p = lf + 1;
        } else {
            if (n > 0)
                vyrPrint(world, "%.*s", int(n), text + p);
            p = length;
        }
    }
}

// White space of XML content.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Indents a line by two blanks a level.
void indent(VyrGlobal* world, int level) { vyrPrint(world, "%*s", level * 2, ""); }

// Prints the lines of prolog text between leading markups (lines end at a line feed, a
// carriage return or both); lines of blanks only are left out.
void prolog_lines(VyrGlobal* world, const char* text, size_t length) {
    size_t p = 0;
    while (p < length) {
        size_t end = p;
        while (end < length && text[end] != '\n' && text[end] != '\r')
            ++end;
        bool blank = true;
        for (size_t i = p; i < end; ++i)
            blank = blank && is_blank(text[i]);
        if (!blank)
            vyrPrint(world, "%.*s\n", int(end - p), text + p);
        p = end;
        if (p < length && text[p] == '\r')
            ++p;
        if (p < length && text[p] == '\n')
            ++p;
    }
}

// Prints an XML text with its element tree indented, two blanks a level.
void formatted_xml(VyrGlobal* world, const char* text, size_t length) {
    size_t p = 0;
    while (p < length && text[p] != '<')
        ++p;
    if (p == length)
        return;
    // Leading declarations, processing instructions, comments and document type.
    size_t end = 0;
    int32_t kind = XML_START_TAG;
    for (;;) {
        kind = xml_markup_kind(text + p, length - p, &end);
        if (kind != XML_OTHER_MARKUP)
            break;
        xml_print_markup(world, kind, text + p, end);
        vyrPrint(world, "\n");
        size_t next = p + end;
        while (next < length && text[next] != '<')
            ++next;
        prolog_lines(world, text + p + end, next - (p + end));
        if (next == length)
            return;
        p = next;
    }
    // The root element.
    int level = 1;
    xml_print_markup(world, kind, text + p, end);
    p += end;
    if (kind != XML_START_TAG)
        level = 0;
    while (p < length && level > 0) {
        size_t lt = p;
        while (lt < length && text[lt] != '<')
            ++lt;
        bool blank = true;
        for (size_t i = p; i < lt; ++i)
            blank = blank && is_blank(text[i]);
        bool line_break = lt > p && (text[lt - 1] == '\n' || text[lt - 1] == '\r');
        if (lt == length) {
            if (!blank)
                vyrPrint(world, "%.*s", int(lt - p), text + p);
            return;
        }
        kind = xml_markup_kind(text + lt, length - lt, &end);
        if (!blank)
            vyrPrint(world, "%.*s", int(lt - p), text + p);
        else if (kind != XML_CDATA || line_break)
            vyrPrint(world, "\n");
        const bool on_new_line = blank && (kind != XML_CDATA || line_break);
        const bool after_break = blank || line_break;
        switch (kind) {
        case XML_START_TAG:
            if (after_break)
                indent(world, level);
            ++level;
            break;
        case XML_END_TAG:
            --level;
            if (after_break && level != 0)
                indent(world, level);
            break;
        default:
            if (on_new_line || (!blank && line_break))
                indent(world, level);
            break;
        }
        xml_print_markup(world, kind, text + lt, end);
        p = lt + end;
    }
    // Only comments and processing instructions may follow the root element.
    for (;;) {
        while (p < length && text[p] != '<')
            ++p;
        if (p == length || xml_markup_kind(text + p, length - p, &end) != XML_OTHER_MARKUP)
            return;
        vyrPrint(world, "\n");
        xml_print_markup(world, XML_OTHER_MARKUP, text + p, end);
        p += end;
    }
}

// Prints the octets of a chain of several blocks raw: a carriage return at a block's end is
// dropped when the next block starts with a line feed. Ends with a line end.
void raw_chain(VyrGlobal* world, const VyrBufferChainBlock* block, int32_t length) {
    int64_t remaining = length;
    for (; block && remaining > 0; block = block->next) {
        int64_t piece = block->length < remaining ? block->length : remaining;
        if (piece <= 0 || !block->data)
            continue;
        remaining -= piece;
        const char* data = reinterpret_cast<const char*>(block->data);
        size_t n = size_t(piece);
        const VyrBufferChainBlock* next = block->next;
        if (data[n - 1] == '\r' && remaining > 0 && next && next->data && next->length > 0 && next->data[0] == '\n')
            --n;
        size_t p = 0;
        while (p < n) {
            size_t part = n - p < TEXT_PIECE ? n - p : TEXT_PIECE;
            vyrPrint(world, "%.*s", int(part), data + p);
            p += part;
        }
    }
    vyrPrint(world, "\n");
}

} // namespace

void hex_dump(VyrGlobal* world, const unsigned char* data, size_t length) {
    if (!world || !data || length == 0)
        return;
    if (world->inner && (world->inner->reportFlags & RF_FORMATTED_HEX))
        formatted_dump(world, data, length);
    else
        plain_dump(world, data, length);
}

void vyrPrintHex(VyrGlobal* world, const unsigned char* data, int32_t length) {
    if (!world || !data || length <= 0)
        return;
    void* object = nullptr;
    switch (marked_object(world, data, &object)) {
    case MARK_MEMORY_BLOCK:
        hex_dump(world, static_cast<const unsigned char*>(object), size_t(length));
        return;
    case MARK_BUFFER_CHAIN: {
        const auto* first = static_cast<const VyrBufferChainBlock*>(object);
        const bool several = first->next != nullptr;
        int64_t remaining = length;
        int number = 1;
        for (const VyrBufferChainBlock* block = first; block && remaining > 0; block = block->next, ++number) {
            int64_t piece = block->length < remaining ? block->length : remaining;
            if (piece < 0)
                piece = 0;
            if (several)
                vyrPrint(world, "OSAK block #%d:  %d bytes:\n", number, int32_t(piece));
            hex_dump(world, block->data, size_t(piece));
            remaining -= piece;
        }
        return;
    }
    default:
        hex_dump(world, data, size_t(length));
        return;
    }
}

void vyrPrintEncodedText(VyrGlobal* world, const unsigned char* data, int32_t length, uint8_t formatted) {
    if (!world || !data || length <= 0)
        return;
    void* object = nullptr;
    switch (marked_object(world, data, &object)) {
    case MARK_MEMORY_BLOCK:
        data = static_cast<const unsigned char*>(object);
        break;
    case MARK_BUFFER_CHAIN: {
        const auto* first = static_cast<const VyrBufferChainBlock*>(object);
        if (first->next) {
            raw_chain(world, first, length);
            return;
        }
        data = first->data;
        if (!data)
            return;
        if (first->length < length)
            length = first->length;
        if (length <= 0)
            return;
        break;
    }
    default:
        break;
    }
    const char* text = reinterpret_cast<const char*>(data);
    if (formatted)
        formatted_xml(world, text, size_t(length));
    else
        raw_text(world, text, size_t(length));
}

int32_t xml_markup_kind(const char* text, size_t length, size_t* end) {
    // Finds the next ">" from `from` (the end of the text when there is none).
    auto after_gt = [&](size_t from) {
        while (from < length && text[from] != '>')
            ++from;
        return from < length ? from + 1 : length;
    };
    // Finds `closing` from `from`; the position after it, or the length.
    auto after = [&](size_t from, const char* closing, size_t n) {
        for (size_t i = from; i + n <= length; ++i)
            if (std::string_view(text + i, n) == std::string_view(closing, n))
                return i + n;
        return length;
    };
    char quote = 0;
    for (size_t i = 1; i < length; ++i) {
        char c = text[i];
        if (quote) {
            if (c == quote)
                quote = 0;
            continue;
        }
        switch (c) {
        case '"':
        case '\'':
            quote = c;
            break;
        case '/':
            *end = after_gt(i);
            return i == 1 ? XML_END_TAG : XML_EMPTY_TAG;
        case '>':
            *end = i + 1;
            return XML_START_TAG;
        case '?':
            *end = after_gt(i);
            return XML_OTHER_MARKUP;
        case '!': {
            if (i + 1 < length && text[i + 1] == '-') {
                *end = after(i, "->", 2);
                return XML_OTHER_MARKUP;
            }
            if (i + 1 < length && text[i + 1] == '[') {
                *end = after(i, "]]>", 3);
                return XML_CDATA;
            }
            // A declaration; an internal subset in brackets is skipped.
            size_t j = i + 1;
            char inner_quote = 0;
            int depth = 0;
            for (; j < length; ++j) {
                char d = text[j];
                if (inner_quote) {
                    if (d == inner_quote)
                        inner_quote = 0;
                } else if (d == '"' || d == '\'') {
                    inner_quote = d;
                } else if (d == '[') {
                    ++depth;
                } else if (d == ']') {
                    if (depth > 0)
                        --depth;
                } else if (d == '>' && depth == 0) {
                    break;
                }
            }
            *end = j < length ? j + 1 : length;
            return XML_OTHER_MARKUP;
        }
        default:
            break;
        }
    }
    *end = length;
    return XML_START_TAG;
}

void xml_print_markup(VyrGlobal* world, int32_t kind, const char* text, size_t length) {
    if (kind == XML_OTHER_MARKUP || kind == XML_CDATA) {
        vyrPrint(world, "%.*s", int(length), text);
        return;
    }
    std::string out;
    if (kind == XML_END_TAG) {
        size_t i = 0;
        while (i < length && text[i] != '>' && !is_blank(text[i]))
            out += text[i++];
        out += '>';
        emit(world, out);
        return;
    }
    size_t i = 0;
    while (i < length) {
        char c = text[i];
        if (c == '"' || c == '\'') {
            size_t close = i + 1;
            while (close < length && text[close] != c)
                ++close;
            size_t stop = close < length ? close + 1 : length;
            out.append(text + i, stop - i);
            i = stop;
            continue;
        }
        if (is_blank(c)) {
            size_t run = i;
            while (run < length && is_blank(text[run]))
                ++run;
            char next = run < length ? text[run] : '>';
            i = run;
            if (next == '/' || next == '>')
                break;
            if (next != '=' && next != '"' && next != '\'')
                out += ' ';
            continue;
        }
        if (c == '/' || c == '>')
            break;
        out += c;
        ++i;
    }
    out += kind == XML_EMPTY_TAG ? "/>" : ">";
    emit(world, out);
}
