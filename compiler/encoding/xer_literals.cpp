// The literal checks of XER encoding instructions (URIs, NCNames, processing
// instructions and comments) and the XML character classes they use.
#include "compiler/encoding/xer_literals.h"

#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"

namespace {

struct char_range {
    char32_t low;
    char32_t high;
};

template <size_t N>
bool in_ranges(char32_t c, const char_range (&ranges)[N]) {
    for (const char_range& r : ranges)
        if (c >= r.low && c <= r.high) return true;
    return false;
}

// Character classes of ASCII text.
bool ascii_letter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool ascii_digit(char32_t c) {
    return c >= '0' && c <= '9';
}
bool hex_digit(char32_t c) {
    return ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// The ASCII lower-case form of a character.
char32_t lower(char32_t c) {
    return c >= 'A' && c <= 'Z' ? c + 32 : c;
}
// True when the text has "xml" (in any case) at `at`.
bool starts_with_xml(const std::u32string& text, size_t at) {
    return text.size() >= at + 3 && lower(text[at]) == 'x' && lower(text[at + 1]) == 'm' &&
           lower(text[at + 2]) == 'l';
}
// True for the characters XML allows in a document.
bool xml_char(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}
// True for the characters of an XML name after its first (':' included).
bool name_char(char32_t c) {
    return xml_letter(c) || xml_digit(c) || c == '.' || c == '-' || c == '_' || c == ':' || xml_combining(c) ||
           xml_extender(c);
}

// A processing instruction at `at` ("<?" already seen): the target, then any XML
// characters up to "?>". The position after it, or npos.
size_t processing_instruction_end(const std::u32string& text, size_t at) {
    size_t i = at + 2;
    if (i >= text.size() || !(xml_letter(text[i]) || text[i] == '_' || text[i] == ':')) return std::u32string::npos;
    if (starts_with_xml(text, i)) return std::u32string::npos;
    while (i < text.size() && name_char(text[i]))
        ++i;
    for (; i + 1 < text.size(); ++i) {
        if (text[i] == '?' && text[i + 1] == '>') return i + 2;
        if (!xml_char(text[i])) return std::u32string::npos;
    }
    return std::u32string::npos;
}

// A comment at `at` ("<!--" already seen): XML characters without "--", then "-->".
size_t comment_end(const std::u32string& text, size_t at) {
    for (size_t i = at + 4; i + 1 < text.size(); ++i) {
        if (text[i] == '-' && text[i + 1] == '-') {
            if (i + 2 < text.size() && text[i + 2] == '>') return i + 3;
            return std::u32string::npos;
        }
        if (!xml_char(text[i])) return std::u32string::npos;
    }
    return std::u32string::npos;
}

} // namespace

// The classes of XML 1.0 names: ASCII exactly; beyond ASCII the blocks of letters,
// digits, combining characters and extenders of the Latin, Greek, Cyrillic, Armenian,
// Hebrew, Arabic, Indic, Thai, Lao, Georgian, Hangul, kana and CJK scripts.
bool xml_letter(char32_t c) {
    static const char_range letters[] = {
        {0x41, 0x5A},     {0x61, 0x7A},     {0xC0, 0xD6},     {0xD8, 0xF6},     {0xF8, 0x131},
        {0x134, 0x13E},   {0x141, 0x148},   {0x14A, 0x17E},   {0x180, 0x1C3},   {0x1CD, 0x1F0},
        {0x1F4, 0x1F5},   {0x1FA, 0x217},   {0x250, 0x2A8},   {0x2BB, 0x2C1},   {0x386, 0x386},
        {0x388, 0x38A},   {0x38C, 0x38C},   {0x38E, 0x3A1},   {0x3A3, 0x3CE},   {0x3D0, 0x3D6},
        {0x3DA, 0x3DA},   {0x3DC, 0x3DC},   {0x3DE, 0x3DE},   {0x3E0, 0x3E0},   {0x3E2, 0x3F3},
        {0x401, 0x40C},   {0x40E, 0x44F},   {0x451, 0x45C},   {0x45E, 0x481},   {0x490, 0x4C4},
        {0x4C7, 0x4C8},   {0x4CB, 0x4CC},   {0x4D0, 0x4EB},   {0x4EE, 0x4F5},   {0x4F8, 0x4F9},
        {0x531, 0x556},   {0x559, 0x559},   {0x561, 0x586},   {0x5D0, 0x5EA},   {0x5F0, 0x5F2},
        {0x621, 0x63A},   {0x641, 0x64A},   {0x671, 0x6B7},   {0x6BA, 0x6BE},   {0x6C0, 0x6CE},
        {0x6D0, 0x6D3},   {0x6D5, 0x6D5},   {0x6E5, 0x6E6},   {0x905, 0x939},   {0x93D, 0x93D},
        {0x958, 0x961},   {0x985, 0x9B9},   {0xA05, 0xA39},   {0xA85, 0xAB9},   {0xB05, 0xB39},
        {0xB85, 0xBB9},   {0xC05, 0xC39},   {0xC85, 0xCB9},   {0xD05, 0xD39},   {0xE01, 0xE2E},
        {0xE30, 0xE30},   {0xE32, 0xE33},   {0xE40, 0xE45},   {0xE81, 0xEAE},   {0xEB0, 0xEB0},
        {0xEB2, 0xEB3},   {0xEBD, 0xEBD},   {0xEC0, 0xEC4},   {0xF40, 0xF69},   {0x10A0, 0x10C5},
        {0x10D0, 0x10F6}, {0x1100, 0x11F9}, {0x1E00, 0x1E9B}, {0x1EA0, 0x1EF9}, {0x1F00, 0x1FFC},
        {0x2126, 0x2126}, {0x212A, 0x212B}, {0x212E, 0x212E}, {0x2180, 0x2182}, {0x3007, 0x3007},
        {0x3021, 0x3029}, {0x3041, 0x3094}, {0x30A1, 0x30FA}, {0x3105, 0x312C}, {0x4E00, 0x9FA5},
        {0xAC00, 0xD7A3},
    };
    return in_ranges(c, letters);
}

bool xml_digit(char32_t c) {
    static const char_range digits[] = {
        {0x30, 0x39},   {0x660, 0x669}, {0x6F0, 0x6F9}, {0x966, 0x96F}, {0x9E6, 0x9EF}, {0xA66, 0xA6F},
        {0xAE6, 0xAEF}, {0xB66, 0xB6F}, {0xBE7, 0xBEF}, {0xC66, 0xC6F}, {0xCE6, 0xCEF}, {0xD66, 0xD6F},
        {0xE50, 0xE59}, {0xED0, 0xED9}, {0xF20, 0xF29},
    };
    return in_ranges(c, digits);
}

bool xml_combining(char32_t c) {
    static const char_range combining[] = {
        {0x300, 0x345}, {0x360, 0x361}, {0x483, 0x486}, {0x591, 0x5C4}, {0x64B, 0x652}, {0x670, 0x670},
        {0x6D6, 0x6ED}, {0x901, 0x903}, {0x93C, 0x94D}, {0x951, 0x954}, {0x962, 0x963}, {0x981, 0x983},
        {0x9BC, 0x9E3}, {0xA02, 0xA4D}, {0xA70, 0xA71}, {0xA81, 0xA83}, {0xABC, 0xACD}, {0xB01, 0xB03},
        {0xB3C, 0xB57}, {0xB82, 0xB83}, {0xBBE, 0xBD7}, {0xC01, 0xC03}, {0xC3E, 0xC56}, {0xC82, 0xC83},
        {0xCBE, 0xCD6}, {0xD02, 0xD03}, {0xD3E, 0xD57}, {0xE31, 0xE31}, {0xE34, 0xE3A}, {0xE47, 0xE4E},
        {0xEB1, 0xEB1}, {0xEB4, 0xEBC}, {0xEC8, 0xECD}, {0xF18, 0xF19}, {0xF35, 0xF39}, {0xF3E, 0xF3F},
        {0xF71, 0xF84}, {0xF86, 0xFB9}, {0x20D0, 0x20E1}, {0x302A, 0x302F}, {0x3099, 0x309A},
    };
    return in_ranges(c, combining);
}

bool xml_extender(char32_t c) {
    static const char_range extenders[] = {
        {0xB7, 0xB7},   {0x2D0, 0x2D1}, {0x387, 0x387},   {0x640, 0x640},   {0xE46, 0xE46},
        {0xEC6, 0xEC6}, {0x3005, 0x3005}, {0x3031, 0x3035}, {0x309D, 0x309E}, {0x30FC, 0x30FE},
    };
    return in_ranges(c, extenders);
}

int64_t first_non_xml_char(const std::u32string& text) {
    for (char32_t c : text)
        if (!xml_char(c)) return int64_t(c);
    return -1;
}

bool check_uri(const std::u32string& text, int32_t line) {
    static const std::u32string marks = U"-;/?:@&=+$,_.!~*'()%#";
    bool ok = !text.empty();
    for (size_t i = 0; ok && i < text.size(); ++i) {
        char32_t c = text[i];
        ok = c < 0x80 && (ascii_letter(c) || ascii_digit(c) || marks.find(c) != std::u32string::npos);
    }
    if (ok) {
        size_t colon = text.find(U':');
        if (colon == 0) {
            ok = false;
        } else if (colon != std::u32string::npos) {
            bool separator_before = text.find_first_of(U"/#?") < colon;
            bool scheme = ascii_letter(text[0]);
            for (size_t i = 1; scheme && i < colon; ++i)
                scheme = ascii_letter(text[i]) || ascii_digit(text[i]) || text[i] == '+' || text[i] == '-' ||
                         text[i] == '.';
            ok = separator_before || (scheme && colon + 1 < text.size());
        }
    }
    if (ok) {
        size_t hashes = 0;
        for (size_t i = 0; ok && i < text.size(); ++i) {
            if (text[i] == '#') ok = ++hashes <= 1;
            if (text[i] == '%') ok = i + 2 < text.size() && hex_digit(text[i + 1]) && hex_digit(text[i + 2]);
        }
    }
    if (!ok) report_error(ERROR_PLAIN, 0, line, "%s", msg::A1029E);
    return ok;
}

bool check_ncname(const std::u32string& text, int32_t line) {
    if (text.empty()) {
        report_error(ERROR_PLAIN, 0, line, "%s", msg::A1026E);
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        bool ok = i == 0 ? (c == '_' || xml_letter(c))
                         : (c == '.' || c == '-' || c == '_' || xml_letter(c) || xml_digit(c) || xml_combining(c) ||
                            xml_extender(c));
        if (!ok) {
            report_error(ERROR_PLAIN, 0, line, msg::A1027E, "NCName", unsigned(c));
            return false;
        }
    }
    if (starts_with_xml(text, 0)) report_warning(0, line, "%s", msg::A1028W);
    return true;
}

bool check_pi_or_comment(const std::u32string& text, int32_t line) {
    bool ok = text.size() >= 5;
    for (size_t at = 0; ok && at < text.size();) {
        size_t end = std::u32string::npos;
        if (text.compare(at, 2, U"<?") == 0)
            end = processing_instruction_end(text, at);
        else if (text.compare(at, 4, U"<!--") == 0)
            end = comment_end(text, at);
        ok = end != std::u32string::npos;
        at = end;
    }
    if (!ok) report_error(ERROR_PLAIN, 0, line, "%s", msg::A1039E);
    return ok;
}
