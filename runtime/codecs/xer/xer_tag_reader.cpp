// The XER decoder's readers of the input text: the tag reader (start, end and empty-element
// tags with the name rules, the markup that XER skips and CXER refuses), the document's start,
// character and entity references, UTF-8 continuation octets, the names of control characters
// and the capture of a whole element's text for the relay of unknown extensions.
//
// Every character comes through the input window of the codecs (byte_window.h); the end of the
// input raises "0081S: End of input reached before message was fully decoded" there.
#include <cstring>
#include <string>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "runtime/codecs/common/byte_window.h"
#include "runtime/codecs/xer/xer_decoder.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/table_access.h"

namespace {

// The classes of the 256 octets, looked up once per character of the scans below.
enum : uint8_t { CLASS_SPACE = 1, CLASS_LETTER = 2, CLASS_NAME = 4 };
struct octet_classes {
    uint8_t of[256];
    constexpr octet_classes() : of{} {
        for (int c = 'A'; c <= 'Z'; ++c)
            of[c] = of[c + ('a' - 'A')] = CLASS_LETTER | CLASS_NAME;
        for (int c = '0'; c <= '9'; ++c)
            of[c] = CLASS_NAME;
        of[int('-')] = of[int('_')] = CLASS_NAME;
        of[int(' ')] = of[int('\t')] = of[int('\n')] = of[int('\r')] = CLASS_SPACE;
    }
};
constexpr octet_classes CLASSES{};

bool is_space(uint8_t c) {
    return (CLASSES.of[c] & CLASS_SPACE) != 0;
}
bool is_letter(uint8_t c) {
    return (CLASSES.of[c] & CLASS_LETTER) != 0;
}
bool is_name_char(uint8_t c) {
    return (CLASSES.of[c] & CLASS_NAME) != 0;
}

// Copies the run of name characters at `p`, of at most `end` octets, to `to` and returns its
// length; `to` has room for `end` octets, of which those past the run may be overwritten. With
// SSE2, sixteen octets a step (a letter is an octet whose lower-case form lies in 'a'..'z', a
// range test made as a signed comparison after moving the range's start to -128), the rest
// one at a time.
uint32_t copy_name_run(char* to, const unsigned char* p, uint32_t end) {
    uint32_t i = 0;
#if defined(__SSE2__)
    const __m128i case_bit = _mm_set1_epi8(0x20);
    const __m128i to_letters = _mm_set1_epi8(char(0x80 - 'a'));
    const __m128i letters_end = _mm_set1_epi8(char(-128 + 26));
    const __m128i to_digits = _mm_set1_epi8(char(0x80 - '0'));
    const __m128i digits_end = _mm_set1_epi8(char(-128 + 10));
    const __m128i dash = _mm_set1_epi8('-');
    const __m128i underscore = _mm_set1_epi8('_');
    for (; i + 16 <= end; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), v);
        const __m128i letter =
            _mm_cmplt_epi8(_mm_add_epi8(_mm_or_si128(v, case_bit), to_letters), letters_end);
        const __m128i digit = _mm_cmplt_epi8(_mm_add_epi8(v, to_digits), digits_end);
        const __m128i other = _mm_or_si128(_mm_cmpeq_epi8(v, dash), _mm_cmpeq_epi8(v, underscore));
        const unsigned mask = unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(letter, digit), other)));
        if (mask != 0xFFFFu)
            return i + uint32_t(__builtin_ctz(~mask));
    }
#endif
    for (; i < end && is_name_char(p[i]); ++i)
        to[i] = char(p[i]);
    return i;
}

// The next character straight from the input (no pushed-back character).
uint8_t raw_char(xer_reader* reader) {
    return byte_input(reader->world).get();
}

// Passes the white space from `c` (read already) on and returns the first other character. The
// run that the current block holds is scanned in place rather than character by character
// through the window; the window's own read moves on to the next block (or raises the end of
// the input).
uint8_t skip_space(xer_reader* reader, uint8_t c) {
    byte_input in(reader->world);
    while (is_space(c)) {
        const unsigned char* p = in.here();
        const uint32_t available = in.available();
        uint32_t i = 0;
        // Indentation eight spaces at a time, then character by character.
        static constexpr uint64_t SPACES = 0x2020202020202020ull;
        for (uint64_t word; i + 8 <= available; i += 8) {
            std::memcpy(&word, p + i, 8);
            if (word != SPACES)
                break;
        }
        while (i < available && is_space(p[i]))
            ++i;
        in.advance(i);
        c = raw_char(reader);
    }
    return c;
}

// Reads a tag's name from its first character `c` and the tag's end; `kind` is start or end.
void read_name(xer_reader* reader, uint8_t c, uint8_t kind) {
    VyrGlobal* world = reader->world;
    if (!is_letter(c))
        xer_dec_raise_plain(world, XER_ROW_TAG_NAME_EXPECTED);
    char* name = reader->name;
    uint32_t n = 0;
    while (is_name_char(c)) {
        if (n == XER_NAME_LIMIT) {
            name[n] = '\0';
            xer_dec_raise_unsigned(world, XER_ROW_TAG_NAME_TOO_LONG, XER_NAME_LIMIT);
        }
        name[n++] = char(c);
        // The characters of the name that the current block holds, up to the limit, scanned
        // and copied in place.
        byte_input in(world);
        const unsigned char* p = in.here();
        const uint32_t room = XER_NAME_LIMIT - n;
        const uint32_t end = in.available() < room ? in.available() : room;
        const uint32_t i = copy_name_run(name + n, p, end);
        n += i;
        in.advance(i);
        c = raw_char(reader);
    }
    name[n] = '\0';
    reader->nameLength = n;
    if (name[n - 1] == '-')
        xer_dec_raise_text(world, XER_ROW_TAG_NAME_INVALID, name);
    if (!reader->canonical && is_space(c))
        c = skip_space(reader, c);
    if (c == '/') {
        if (kind != XER_TAG_START)
            xer_dec_raise_plain(world, XER_ROW_TAG_SYNTAX);
        kind = XER_TAG_EMPTY;
        c = raw_char(reader);
    }
    if (c != '>')
        xer_dec_raise_plain(world, XER_ROW_TAG_SYNTAX);
    reader->tagKind = kind;
    reader->ended = 1;
    xer_dec_reader* own = xer_dec_reader_of(reader);
    own->previousTagStart = own->tagStart;
    own->previousTagEnd = own->tagEnd;
    own->tagStart = own->pendingStart;
    own->tagEnd = byte_input(world).position();
}

// Reads the rest of a tag whose "<" has been read (at input offset `start`) when the current
// block holds it whole and it needs no more than its characters: name ">", "/" name ">" or
// name "/>", with a name of at most XER_NAME_LIMIT characters that starts with a letter and
// does not end in '-'. Leaves the reader and the input as they were and returns false for every
// other text (white space in the tag, markup, a tag cut by the end of the block, a faulty tag),
// which the character-by-character reading then takes.
bool read_rest_of_tag(xer_reader* reader, uint64_t start) {
    byte_input in(reader->world);
    const unsigned char* p = in.here();
    const uint32_t available = in.available();
    if (available < 2)
        return false;
    const uint32_t first = p[0] == '/' ? 1 : 0;
    if (!is_letter(p[first]))
        return false;
    const uint32_t room = available - first < XER_NAME_LIMIT ? available - first : XER_NAME_LIMIT;
    const uint32_t n = copy_name_run(reader->name, p + first, room);
    // The name must end inside the block and the limit, before the tag's end.
    if (n == room || p[first + n - 1] == '-')
        return false;
    uint32_t end = first + n;
    uint8_t kind = first == 1 ? XER_TAG_END : XER_TAG_START;
    if (p[end] == '/' && kind == XER_TAG_START && end + 1 < available && p[end + 1] == '>') {
        kind = XER_TAG_EMPTY;
        ++end;
    } else if (p[end] != '>') {
        return false;
    }
    reader->name[n] = '\0';
    reader->nameLength = n;
    reader->tagKind = kind;
    reader->ended = 1;
    xer_dec_reader* own = xer_dec_reader_of(reader);
    own->previousTagStart = own->tagStart;
    own->previousTagEnd = own->tagEnd;
    own->tagStart = start;
    in.advance(end + 1);
    own->tagEnd = in.position();
    return true;
}

// The hook through which the arc reader of object identifiers moves on.
void read_tag_hook(xer_reader* reader, int mode) {
    xer_read_tag(reader, mode);
}

} // namespace

uint8_t xer_next_char(xer_reader* reader) {
    if (reader->pushedBack) {
        uint8_t c = reader->pushedBack;
        reader->pushedBack = 0;
        return c;
    }
    return raw_char(reader);
}

void xer_read_tag(xer_reader* reader, int mode) {
    VyrGlobal* world = reader->world;
    reader->read_tag = read_tag_hook;
    if (mode == XER_READ_NAME) {
        // The "<" and the name's first character have been read.
        uint64_t at = byte_input(world).position();
        xer_dec_reader_of(reader)->pendingStart = at >= 2 ? at - 2 : 0;
        read_name(reader, reader->current, XER_TAG_START);
        return;
    }
    uint8_t c = xer_next_char(reader);
    for (;;) {
        if (mode > XER_READ_CHARACTER && is_space(c)) {
            if (reader->canonical)
                xer_cxer_violation(world, cxer_reason::whitespace);
            // After its first character the reader holds no pushed-back one: the rest comes
            // straight from the input.
            c = skip_space(reader, c);
        }
        if (c != '<') {
            reader->current = c;
            reader->tagKind = XER_TAG_NONE;
            reader->ended = 0;
            return;
        }
        {
            uint64_t at = byte_input(world).position();
            xer_dec_reader_of(reader)->pendingStart = at >= 1 ? at - 1 : 0;
            if (read_rest_of_tag(reader, xer_dec_reader_of(reader)->pendingStart))
                return;
        }
        c = raw_char(reader);
        if (c == '/') {
            read_name(reader, raw_char(reader), XER_TAG_END);
            return;
        }
        if (c == '!' && reader->canonical)
            xer_cxer_violation(world, cxer_reason::prolog);
        // Under CXER "<?" is no tag name.
        if ((c != '!' && c != '?') || reader->canonical) {
            read_name(reader, c, XER_TAG_START);
            return;
        }
        xer_skip_markup(reader, c);
        if (mode == XER_READ_CONTENT)
            xer_dec_raise_plain(world, XER_ROW_UNEXPECTED_COMMENT);
        if (mode == XER_READ_CHARACTER) {
            reader->current = ' ';
            reader->tagKind = XER_TAG_NONE;
            reader->ended = 0;
            return;
        }
        c = xer_next_char(reader);
    }
}

void xer_skip_markup(xer_reader* reader, uint8_t first) {
    VyrGlobal* world = reader->world;
    // The markup's own "<" and ">" are counted from the opening "<" on: an internal DTD subset
    // in brackets is skipped whole.
    int32_t depth = 1;
    uint8_t closer = 0;             // '-' for a comment, ']' for CDATA, 0 for the others
    uint8_t c = raw_char(reader);
    if (first == '!' && c == '-') {
        closer = '-';
        if (raw_char(reader) != '-')
            xer_dec_raise_plain(world, XER_ROW_COMMENT_EXPECTED);
        c = raw_char(reader);
    } else if (first == '!' && c == '[') {
        closer = ']';
        c = raw_char(reader);
    }
    uint32_t run = 0;               // the closing characters directly before c
    for (;;) {
        if (c == '<') {
            ++depth;
        } else if (c == '>') {
            --depth;
            if (depth == 0) {
                if (closer == 0)
                    return;
                if (run == 2)
                    return;
                if (closer == '-' || run > 2)
                    xer_dec_raise_plain(world, XER_ROW_COMMENT_EXPECTED);
                // A CDATA section goes on past a ">" that does not close it.
                depth = 1;
            }
        }
        run = (closer != 0 && c == closer) ? run + 1 : 0;
        c = raw_char(reader);
    }
}

void xer_read_prolog(xer_reader* reader, bool nested) {
    VyrGlobal* world = reader->world;
    if (reader->canonical || nested) {
        xer_read_tag(reader, XER_READ_SKIP);
        return;
    }
    uint8_t c = raw_char(reader);
    while (is_space(c))
        c = raw_char(reader);
    if (c != '<')
        xer_dec_raise_plain(world, XER_ROW_START_TAG);
    c = raw_char(reader);
    if (c != '?') {
        reader->current = c;
        xer_read_tag(reader, XER_READ_NAME);
        return;
    }
    // The declaration as the encoder writes it; where the template has a space the input may
    // have one or more whitespace characters.
    static const char declaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    const char* t = declaration + 2;
    c = raw_char(reader);
    while (*t != '?') {
        if (*t == ' ') {
            if (!is_space(c))
                xer_dec_raise_plain(world, XER_ROW_START_TAG);
            while (is_space(c))
                c = raw_char(reader);
            ++t;
            continue;
        }
        if (c != uint8_t(*t))
            xer_dec_raise_plain(world, XER_ROW_START_TAG);
        c = raw_char(reader);
        ++t;
    }
    while (is_space(c))
        c = raw_char(reader);
    if (c != '?' || raw_char(reader) != '>')
        xer_dec_raise_plain(world, XER_ROW_START_TAG);
    xer_dec_reader_of(reader)->declared = 1;
    xer_read_tag(reader, XER_READ_SKIP);
}

uint32_t xer_read_reference(xer_reader* reader) {
    VyrGlobal* world = reader->world;
    uint8_t c = raw_char(reader);
    if (c == '#') {
        if (reader->canonical)
            xer_cxer_violation(world, cxer_reason::escape);
        uint64_t value = 0;
        uint32_t digits = 0;
        c = raw_char(reader);
        if (c == 'x') {
            for (c = raw_char(reader);; c = raw_char(reader)) {
                int32_t d = (c >= '0' && c <= '9') ? c - '0'
                            : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                            : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                                                     : -1;
                if (c == '\n')
                    xer_dec_raise_plain(world, XER_ROW_ESCAPE);
                if (d < 0)
                    break;
                if (value > 0x0FFFFFFF)
                    xer_dec_raise(world, XER_ROW_INTEGER_TOO_LONG_SIGNED, int64_t(value));
                value = value * 16 + uint32_t(d);
                ++digits;
            }
        } else {
            for (; c >= '0' && c <= '9'; c = raw_char(reader)) {
                if (value > 429496729 || (value == 429496729 && c >= '6'))
                    xer_dec_raise(world, XER_ROW_INTEGER_TOO_LONG_SIGNED, int64_t(value));
                value = value * 10 + uint32_t(c - '0');
                ++digits;
            }
        }
        if (c != ';' || digits == 0)
            xer_dec_raise_plain(world, XER_ROW_ESCAPE);
        reader->current = uint8_t(value & 0xFF);
        if (value == 9 || value == 10 || value == 13 || (value >= 0x20 && value <= 0xD7FF) ||
            (value >= 0xE000 && value <= 0xFFFD) || (value >= 0x10000 && value <= 0x10FFFF))
            return uint32_t(value);
        raise_error(world, 174, &value);
        throw VyrError{runtime_message_table[174].code};
    }
    // The three entities that X.693 lets stand for "&", "<" and ">".
    static const char* const names[] = {"amp;", "lt;", "gt;"};
    static const uint8_t chars[] = {'&', '<', '>'};
    for (uint32_t e = 0, at = 0; e < 3;) {
        if (c == uint8_t(names[e][at])) {
            if (names[e][at] == ';') {
                reader->current = chars[e];
                return chars[e];
            }
            ++at;
            c = raw_char(reader);
            continue;
        }
        // The next entity with the same characters so far, compared at the same place.
        uint32_t next = e + 1;
        while (next < 3 && std::strncmp(names[next], names[e], at) != 0)
            ++next;
        e = next;
    }
    xer_dec_raise_plain(world, XER_ROW_ESCAPE);
}

uint32_t xer_read_utf8_tail(xer_reader* reader, unsigned char* out, uint32_t* code) {
    VyrGlobal* world = reader->world;
    unsigned char sequence[4];
    sequence[0] = reader->current;
    uint32_t n = utf8_lead_octets(sequence[0]);
    if (n < 2)
        xer_dec_raise_plain(world, 135);
    for (uint32_t i = 1; i < n; ++i) {
        xer_read_tag(reader, XER_READ_CONTENT);
        if (reader->tagKind != XER_TAG_NONE || (reader->current & 0xC0) != 0x80)
            xer_dec_raise_plain(world, 135);
        sequence[i] = reader->current;
    }
    uint32_t value = 0;
    if (utf8_sequence_decode(sequence, n, &value) != n)
        xer_dec_raise_plain(world, 135);
    if (out)
        std::memcpy(out, sequence, n);
    if (code)
        *code = value;
    return n;
}

int32_t xer_control_char_code(const char* name) {
    // X.693's names of the control characters, sorted for the lookup.
    static const struct {
        const char* name;
        int32_t code;
    } names[] = {
        {"ack", 6},  {"bel", 7},  {"bs", 8},   {"can", 24}, {"dc1", 17}, {"dc2", 18}, {"dc3", 19}, {"dc4", 20},
        {"dle", 16}, {"em", 25},  {"enq", 5},  {"eot", 4},  {"esc", 27}, {"etb", 23}, {"etx", 3},  {"ff", 12},
        {"is1", 31}, {"is2", 30}, {"is3", 29}, {"is4", 28}, {"nak", 21}, {"nul", 0},  {"si", 15},  {"so", 14},
        {"soh", 1},  {"stx", 2},  {"sub", 26}, {"syn", 22}, {"vt", 11},
    };
    size_t low = 0, high = sizeof names / sizeof names[0];
    while (low < high) {
        size_t mid = (low + high) / 2;
        int cmp = std::strcmp(name, names[mid].name);
        if (cmp == 0)
            return names[mid].code;
        if (cmp < 0)
            high = mid;
        else
            low = mid + 1;
    }
    return -1;
}

std::string xer_capture_element_text(xer_reader* reader) {
    VyrGlobal* world = reader->world;
    std::string out = "<";
    out += reader->name;
    if (reader->tagKind == XER_TAG_EMPTY) {
        out += "/>";
    } else {
        out += ">";
        int32_t depth = 1;
        bool after_start = true;    // what stands before the text: a start tag (or the element's)
        bool after_end = false;
        while (depth > 0) {
            uint8_t c = raw_char(reader);
            if (c != '<') {
                if (!is_space(c) && after_end)
                    xer_dec_raise_plain(world, XER_ROW_TAG_SYNTAX);
                out += char(c);
                if (!is_space(c))
                    after_start = false, after_end = false;
                continue;
            }
            out += '<';
            c = raw_char(reader);
            if (c == '!') {
                if (reader->canonical)
                    xer_cxer_violation(world, cxer_reason::prolog);
                // Markup is copied up to its ">".
                out += '!';
                for (c = raw_char(reader); c != '>'; c = raw_char(reader)) {
                    if (c == '<' || c == '/')
                        xer_dec_raise_plain(world, XER_ROW_TAG_SYNTAX);
                    out += char(c);
                }
                out += '>';
                continue;
            }
            if (c == '>' || c == '?')
                xer_dec_raise_plain(world, XER_ROW_TAG_NAME_EXPECTED);
            bool end = c == '/';
            bool empty = false;
            bool text_before = !after_start && !after_end;
            out += char(c);
            for (c = raw_char(reader); c != '>'; c = raw_char(reader)) {
                if (c == '<')
                    xer_dec_raise_plain(world, XER_ROW_TAG_SYNTAX);
                if (c == '/') {
                    if (end)
                        xer_dec_raise_plain(world, XER_ROW_TAG_SYNTAX);
                    out += '/';
                    c = raw_char(reader);
                    if (c != '>')
                        xer_dec_raise_plain(world, XER_ROW_TAG_SYNTAX);
                    empty = true;
                    break;
                }
                out += char(c);
            }
            out += '>';
            if (end) {
                --depth;
                after_end = true;
                after_start = false;
            } else if (!empty) {
                // Text may not stand between two start tags.
                if (text_before)
                    xer_dec_raise_plain(world, XER_ROW_TAG_SYNTAX);
                ++depth;
                after_start = true;
                after_end = false;
            } else {
                // An empty-element child: what follows may be text or tags.
                after_start = true;
                after_end = false;
            }
        }
    }
    return out;
}

uint32_t xer_capture_element(xer_reader* reader, unsigned char** text) {
    VyrGlobal* world = reader->world;
    std::string out = xer_capture_element_text(reader);
    const VyrMemoryManager* mm = world->memoryManager;
    void* block = mm->mm_alloc_value(world, out.size(), 0);
    auto* at = static_cast<unsigned char*>(mm->mm_block_address(world, block));
    std::memcpy(at, out.data(), out.size());
    *text = at;
    return uint32_t(out.size());
}
